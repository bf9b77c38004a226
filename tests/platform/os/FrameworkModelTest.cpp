/*
 * Checks the parts that take the place of a phone when the game runs in a test or on a desktop.
 * One bridge answers calls by class and method name and throws HostError for what it does not
 * accept, another turns a share intent into a toast, and the scripted system turns an opened
 * address into an engine event.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/os/FrameworkModel.h"
#include "platform/os/OsSetup.h"
#include "platform/os/ScriptedOperatingSystem.h"
#include "platform/engine/ui/Toasts.h"
#include "screens/ShareIntent.h"

using namespace dune;

TEST(FrameworkModel, RefusesWhatTheFrameworkWouldRefuse) {
    Engine engine;
    ScriptedHostBridge bridge(engine);
    EXPECT_THROW(bridge.findClass("android.content.Nope"), HostError);
    HostClass intent = bridge.findClass("android.content.Intent");
    EXPECT_THROW(bridge.getStatic(intent, "EXTRA_NOPE"), HostError);
    EXPECT_THROW(bridge.newObject("android.app.Activity"), HostError);
    HostObject i = bridge.newObject("android.content.Intent");
    EXPECT_THROW(bridge.call(i, "putExtra", {std::string("only a name")}), HostError);
    EXPECT_THROW(bridge.call(i, "setFlags", {1}), HostError);
    HostObject activity = bridge.getStaticObject(bridge.findClass(HostBridge::kPlayerClass), "currentActivity");
    // startActivity takes an intent object, not text. The refused call must leave no trace either,
    // which the empty started() list confirms at the end.
    EXPECT_THROW(bridge.call(activity, "startActivity", {std::string("not an intent")}), HostError);
    // Setters hand back the intent itself.
    EXPECT_EQ(std::get<HostObject>(bridge.callWithResult(i, "setType", {std::string("text/plain")})), i);
    EXPECT_TRUE(bridge.started().empty());
}

TEST(FrameworkModel, OnTheDesktopASharedTextBecomesAToast) {
    Engine engine;  // headless: no clipboard to copy to
    DesktopHostBridge bridge(engine);
    // The toast shows the address only; the title passed here does not appear in it.
    startShareIntent(bridge, "Dunebolt", "https://store.example.invalid/store/apps/details?id=x");
    ASSERT_EQ(Toasts::of(engine).shown().size(), 1u);
    EXPECT_EQ(Toasts::of(engine).shown()[0].text, "Share: https://store.example.invalid/store/apps/details?id=x");
}

TEST(ScriptedOs, OpenedAddressesBecomeEvents) {
    Engine engine;
    auto scripted = installScriptedOs(engine);
    std::vector<nlohmann::json> seen;
    // The listener is added before the address is opened. No frame runs before the check, so the
    // event has to be delivered inside openURL itself.
    engine.events().addListener([&](const nlohmann::json& e) { seen.push_back(e); });
    os::openURL(engine, "https://a.invalid/?q=1");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (nlohmann::json{{"event", "url"}, {"url", "https://a.invalid/?q=1"}}));
    EXPECT_EQ(scripted.os.openedUrls().size(), 1u);
    os::setSleepTimeout(engine, os::kSleepNever);
    // Quitting only raises a flag in the engine's app state, so the test carries on and can read
    // it.
    os::quit(engine);
    EXPECT_EQ(engine.app().sleepTimeout, -1);
    EXPECT_TRUE(engine.app().quitRequested);
}
