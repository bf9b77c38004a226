/*
 * Marks two cars as bought in a new profile, opens the garage scene through the console and reads
 * each details panel by its path. Cars 2 and 4 are bought and cars 3 and 5 are not, so both looks
 * are checked side by side in one scene.
 */
#include <gtest/gtest.h>

#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

// In the garage's own scene a bought car's details say "OWNED" instead of its price, while a
// car still for sale keeps its price and lock.
TEST(GarageOwnedCar, BoughtCarsShowOwnedAndTheOthersTheirPrice) {
    test::TempDir profile;
    test::ConsoleSession console;
    AppOptions o;
    o.profileDir = (profile / "p").string();
    std::string error;
    ASSERT_TRUE(console.open(o, error)) << error;
    // Written before the scene is loaded, so the garage finds the purchases already stored when it
    // opens.
    console.reply(std::string(R"({"cmd":"prefs.set","key":"Car2Unlock","value":1})"));
    console.reply(std::string(R"({"cmd":"prefs.set","key":"Car4Unlock","value":1})"));
    ASSERT_EQ(console.reply(std::string(R"({"cmd":"load","scene":"SelectCarScene"})"))["ok"], true);

    struct Case {
        int car;
        std::string price;
        bool lockShown;
    };
    for (const Case& c : {Case{2, "OWNED", false}, Case{3, "20000", true}, Case{4, "OWNED", false},
                          Case{5, "30000", true}}) {
        // For car 2 this gives "Canvas/Car2Details", to which the price, coin and lock paths are
        // added. Renaming one of those objects in the scene breaks the lookup.
        const std::string details = "Canvas/Car" + std::to_string(c.car) + "Details";
        Json value = console.reply(Json{{"cmd", "object"}, {"name", details + "/Price/Value"}});
        ASSERT_EQ(value["ok"], true) << value.dump();
        EXPECT_EQ(value["text"], c.price) << "car " << c.car;
        Json coin = console.reply(Json{{"cmd", "object"}, {"name", details + "/Price/CoinIcon"}});
        // The coin icon follows the lock: both are shown beside a price and both are hidden beside
        // "OWNED".
        EXPECT_EQ(coin["active"], c.lockShown) << "car " << c.car;
        Json lock = console.reply(Json{{"cmd", "object"}, {"name", details + "/Lock"}});
        EXPECT_EQ(lock["active"], c.lockShown) << "car " << c.car;
    }
}
