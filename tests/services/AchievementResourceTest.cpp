/*
 * Checks the achievement catalogue for its size, the form and uniqueness of its identifiers and
 * its first and last entries, then that the same constants can be looked up by name through the
 * registry.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/data/Registry.h"
#include "platform/os/BuildSettings.h"
#include "services/AchievementResource.h"

using namespace dune;

TEST(AchievementResource, TenDistinctIdentifiersFromTheBuildListedForTheConsole) {
    const auto all = AchievementResource::catalogue();
    ASSERT_EQ(all.size(), 10u);
    std::set<std::string> ids;
    for (auto& a : all) {
        EXPECT_TRUE(std::regex_match(a.id, std::regex("[A-Za-z0-9]{18}"))) << "the services' form: " << a.id;
        EXPECT_FALSE(a.title.empty());
        ids.insert(a.id);
    }
    // A set drops duplicates, so ten entries left means that no two achievements share an
    // identifier.
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_EQ(all.front().id, AchievementResource::achievement_groovy);
    EXPECT_EQ(all.back().id, AchievementResource::achievement_expert_rider);

    const ClassStatics* statics = Registry::global().findStatics("AchievementResource");
    ASSERT_NE(statics, nullptr);
    const StaticInfo* invincile = statics->member("achievement_invincile");
    ASSERT_NE(invincile, nullptr);
    EXPECT_EQ(invincile->get(), AchievementResource::achievement_invincile);
    // The registry exposes the identifier for reading only: a write must throw rather than change
    // it.
    EXPECT_THROW(invincile->set("x"), FieldError);
    EXPECT_NE(statics->member("achievement_richling"), nullptr);
}
