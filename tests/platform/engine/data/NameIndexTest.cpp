#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/data/NameIndex.h"

using namespace dune;

namespace {

// Past many a growth of the table, every name still finds its own entry and no other.
TEST(NameIndex, KeepsEachNamesEntryAcrossGrowth) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("Object" + std::to_string(i));
    names.push_back("");  // the empty name is a name like another
    NameIndex index;
    for (size_t i = 0; i < names.size(); ++i) index.at(names[i]).count = static_cast<int>(i) + 1;
    for (size_t i = 0; i < names.size(); i += 7) ++index.at(names[i]).roots;
    EXPECT_EQ(index.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const NameIndex::Named* n = index.find(names[i]);
        ASSERT_NE(n, nullptr) << names[i];
        EXPECT_EQ(n->count, static_cast<int>(i) + 1) << names[i];
        EXPECT_EQ(n->roots, i % 7 == 0 ? 1 : 0) << names[i];
    }
    for (const char* missing : {"Object5000", "object1", "Object", "Object12 "}) EXPECT_EQ(index.find(missing), nullptr) << missing;
    EXPECT_EQ(NameIndex().find("Anything"), nullptr);
}

}  // namespace
