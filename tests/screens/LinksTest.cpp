/*
 * Pins the exact addresses that the store and opt-out links produce, with hosts and identifiers
 * taken from the build settings. It also checks that text placed in a query is percent-encoded,
 * and which garage commands open a link and in what order with the click.
 */
#include <gtest/gtest.h>

#include "platform/os/BuildSettings.h"
#include "platform/os/Urls.h"
#include "screens/GarageFixture.h"
#include "screens/StoreLinks.h"

using namespace dune;
using namespace dune::testkit;

TEST(StoreLinks, TheThreeAddresses) {
    const std::string store(build::storeHost()), app(build::applicationId());
    EXPECT_EQ(links::productPage(app), "https://" + store + "/store/apps/details?id=" + app);
    EXPECT_EQ(links::storeSearch(app), "http://" + store + "/store/search?q=" + app);
    EXPECT_EQ(links::dataOptOut(),
              "https://" + std::string(build::optOutHost()) + "/?token=" + std::string(build::optOutToken()));
    EXPECT_EQ(build::optOutToken().size(), 48u);
}

TEST(StoreLinks, AnIdentifierCannotAddQueryParametersOrFragments) {
    const std::string store(build::storeHost());
    EXPECT_EQ(links::productPage("com.example.game"), "https://" + store + "/store/apps/details?id=com.example.game");
    // The characters &, = and # become %26, %3D and %23, so the whole text stays the value of id.
    EXPECT_EQ(links::productPage("a&b=c#d"), "https://" + store + "/store/apps/details?id=a%26b%3Dc%23d");
    EXPECT_EQ(links::storeSearch("x y&z"), "http://" + store + "/store/search?q=x%20y%26z");
    EXPECT_EQ(urls::percentEncode("com.example_game-2~"), "com.example_game-2~");
    // Encoding works on UTF-8 bytes, so the single letter é gives two escapes.
    EXPECT_EQ(urls::percentEncode("a&q=b#c d/é"), "a%26q%3Db%23c%20d%2F%C3%A9");
}

TEST_F(GarageFixture, MoreGamesOpensTheStoreSearchBeforeTheClickAndPrivacyCommandsDoNotClick) {
    openGarage();
    EventRecorder rec(world.engine);
    garage->MORE_GAMES();
    EXPECT_EQ(rec.kinds(), (std::vector<std::string>{"url", "spawn"}));
    rec.clear();
    garage->Privacy_click();
    garage->privacy_imgg();
    // The second call shows that the command hides the notice rather than toggling it.
    garage->privacy_imgg();
    EXPECT_EQ(rec.kinds(), std::vector<std::string>{"url"});
    EXPECT_EQ(rec.events[0]["url"], links::dataOptOut());
    EXPECT_FALSE(garage->privacy_img->activeSelf());
}
