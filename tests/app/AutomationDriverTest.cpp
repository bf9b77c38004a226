/*
 * Opens a game session on three small scenes written to a temporary folder, sends it one-line JSON
 * commands and checks the JSON lines that come back. Each test begins with a load, because objects
 * and components can be addressed only once a scene holds them. A component defined here counts
 * what is done to it in described fields, so a test causes something with one command and reads
 * the effect with another. Commands take effect without a frame passing, while key presses and
 * held controls are checked after a step.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/GameSession.h"
#include "app/automation/AutomationDriver.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "state/CrossSceneState.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

// A stand-in for a screen component: a template to spawn, a panel to show, commands to press.
struct Dispenser : Component {
    // Scenes fill these two by name: "Chime" finds a template of the scene, "Canvas/Panel" an
    // object by its path.
    TemplateRef prefab;
    ObjectRef panel;
    int presses = 0;
    bool sawBack = false;
    // Dereferences the template, so every scene object with this component has to name a prefab.
    // The copy appears where this object stands, which is how a test can predict its position.
    void SPAWN() {
        ++presses;
        engine().spawn(*prefab.get(), gameObject().position(), gameObject().rotation());
    }
    void SAY() { Log::debug("Dispenser pressed"); }
    // Only raises the flag; the driver turns it into a quit event and lowers it again.
    void QUIT() { engine().app().quitRequested = true; }
    int touches = 0;
    // Latches: once the key has been seen down the field stays true, so a test can step several
    // frames and still find out that one of them had it.
    void update() override { sawBack = sawBack || engine().input().backDown(); }
    void onMouseDown() override { ++touches; }
    template <class B>
    static void describe(B& b) {
        // These strings, not the C++ names, are what scene files and commands use, as in
        // "TestDispenser.presses".
        b.field("prefab", &Dispenser::prefab).field("panel", &Dispenser::panel).field("presses", &Dispenser::presses).field("sawBack", &Dispenser::sawBack).field("touches", &Dispenser::touches);
        b.command("SPAWN", &Dispenser::SPAWN).command("SAY", &Dispenser::SAY).command("QUIT", &Dispenser::QUIT);
    }
};

class Driver : public ::testing::Test {
protected:
    // The scene files and the component type are in place before the session opens. A failed
    // assertion here also keeps the test body from running on a console that did not open.
    void SetUp() override {
        // The panel starts inactive and carries a tag and a layer, so one object serves every kind
        // of lookup and also shows that inactive objects are found.
        data.write("scenes/Splash.json", R"({"templates": [{"name": "Chime"}], "objects": [
            {"name": "Canvas", "children": [{"name": "Panel", "active": false, "tag": "Finish", "layer": "Plane"}]},
            {"name": "Manager", "position": [1, 2, 3], "components": [{"type": "TestDispenser", "prefab": "Chime", "panel": "Canvas/Panel"}]}]})");
        data.write("scenes/Garage.json", R"({"objects": [{"name": "Car"}]})");
        // Two objects carry the dispenser. A command that names only the component reaches the one
        // on Manager, listed first. Box has a body and a collider and Pedal has neither, which
        // gives the velocity and touch commands a case to accept and one to refuse.
        data.write("scenes/Yard.json", R"({"objects": [
            {"name": "Manager", "components": [{"type": "TestDispenser", "prefab": "Chime"}]},
            {"name": "Box", "position": [0, 1, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
                                                                  {"type": "TestDispenser", "prefab": "Chime"}]},
            {"name": "Pedal", "components": [{"type": "ControlButton"}]},
            {"name": "Start", "components": [{"type": "Button", "onClick": [{"object": "Manager", "command": "TestDispenser.SPAWN"}]}]},
            {"name": "Volume", "components": [{"type": "Slider"}]}],
            "templates": [{"name": "Chime"}]})");
        AppOptions o;
        o.dataDir = data.path().string();
        o.profileDir = (profile / "p").string();
        registerComponent<Dispenser>("TestDispenser");
        std::string error;
        ASSERT_TRUE(console.open(o, error)) << error;
    }
    // Sends one line; returns every line written for it (events, then the reply).
    std::vector<Json> send(const std::string& line) { return console.send(line); }
    Json reply(const std::string& line) { return console.reply(line); }

    // Members are destroyed in reverse order, so the console goes before the folders its session
    // was opened on.
    test::TempDir data, profile;
    test::ConsoleSession console;
};

TEST_F(Driver, BadLinesGetOneFailureReplyEachAndTheDriverGoesOn) {
    // Each pair is a line to send and a fragment its error text must contain.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"this is not json", "not JSON"},
        {"[1, 2]", "JSON object"},
        {R"({"frames": 3})", "missing field \"cmd\""},
        {R"({"cmd": "fly"})", "unknown command \"fly\""},
        {R"({"cmd": "prefs.get"})", "missing field \"key\""},
        {R"({"cmd": "step", "frames": "many"})", "\"frames\""},
        {R"({"cmd": "load", "scene": "Nowhere"})", "Nowhere"},
        {R"({"cmd": "object", "name": "Ghost"})", "Ghost"},
        {R"({"cmd": "object", "ref": "TestDispenser.presses"})", "not a reference"},
        {R"({"cmd": "get", "static": "NoClass.member"})", "NoClass"},
    };
    // With a scene loaded, the later entries fail for their own reason: "TestDispenser.presses"
    // does exist, but it is a number and not a reference.
    reply(R"({"cmd": "load"})");
    for (auto& [line, mention] : bad) {
        SCOPED_TRACE(line);
        Json r = reply(line);
        EXPECT_EQ(r["ok"], false);
        // The default of an empty string makes a reply without an error text fail the search and
        // print itself, instead of throwing.
        EXPECT_NE(r.value("error", "").find(mention), std::string::npos) << r.dump();
    }
    EXPECT_EQ(reply(R"({"cmd": "step"})")["ok"], true) << "the driver goes on";
}

TEST_F(Driver, EventsComeBeforeTheReplyOfTheCommandThatCausedThem) {
    // A load that names no scene opens Splash.
    auto lines = send(R"({"cmd": "load"})");
    ASSERT_EQ(lines.size(), 3u);
    // Compares the whole object, so an extra field in the event would fail too. The outer
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(lines[0], (Json{{"event", "scene"}, {"name", "Splash"}}));
    EXPECT_EQ(lines[1], (Json{{"event", "scene"}, {"loaded", "Splash"}}));
    EXPECT_EQ(lines[2]["ok"], true);

    lines = send(R"({"cmd": "call", "component": "TestDispenser", "command": "SPAWN"})");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "spawn");
    EXPECT_EQ(lines[0]["template"], "Chime");
    EXPECT_EQ(lines[0]["position"], Json::array({1, 2, 3}));
    EXPECT_EQ(lines[1]["ok"], true);

    lines = send(R"({"cmd": "call", "component": "TestDispenser", "command": "SAY"})");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Json{{"event", "log"}, {"level", "debug"}, {"text", "Dispenser pressed"}}));

    lines = send(R"({"cmd": "call", "component": "TestDispenser", "command": "QUIT"})");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Json{{"event", "quit"}}));
    EXPECT_FALSE(console.session().engine().app().quitRequested) << "reported once, then reset";

    // Two scene events and the reply make three, although Splash still held its own objects and
    // the spawned Chime.
    lines = send(R"({"cmd": "load", "scene": "Garage"})");
    ASSERT_EQ(lines.size(), 3u) << "a scene switch reports no destroy per object";
}

TEST_F(Driver, AddressesObjectsByRefNameTagLayerAndComponent) {
    reply(R"({"cmd": "load"})");
    for (const char* address : {R"("ref": "TestDispenser.panel")", R"("name": "Canvas/Panel")", R"("name": "Panel")", R"("tag": "Finish")",
                                R"("layer": "Plane")"}) {
        SCOPED_TRACE(address);
        Json r = reply(std::string(R"({"cmd": "object", )") + address + "}");
        EXPECT_EQ(r["name"], "Panel");
        EXPECT_EQ(r["parent"], "Canvas");
        EXPECT_EQ(r["active"], false);
    }
    Json m = reply(R"({"cmd": "object", "component": "TestDispenser"})");
    EXPECT_EQ(m["name"], "Manager");
    EXPECT_EQ(m["position"], Json::array({1, 2, 3}));
    EXPECT_EQ(m["components"], (Json{{"TestDispenser", true}}));
    // Nothing has been spawned yet, so this reference answers with the template itself.
    EXPECT_EQ(reply(R"({"cmd": "object", "ref": "TestDispenser.prefab"})")["name"], "Chime");
}

TEST_F(Driver, ReadsAndChangesTheGame) {
    reply(R"({"cmd": "load"})");
    EXPECT_EQ(reply(R"({"cmd": "set", "name": "Panel", "active": true, "position": [0, 5, 0], "rotation": [0, 90, 0]})")["ok"], true);
    Json panel = reply(R"({"cmd": "object", "name": "Panel"})");
    EXPECT_EQ(panel["activeInHierarchy"], true);
    EXPECT_EQ(panel["position"], Json::array({0, 5, 0}));
    EXPECT_NEAR(panel["rotation"][1].get<double>(), 90, 1e-3);

    // The command writes the C++ static directly. Statics outlive a session, so the reset at the
    // start of each test is what keeps this choice from leaking into the next one.
    EXPECT_EQ(reply(R"({"cmd": "set", "static": "SelectCarManager.car3Play", "value": true})")["ok"], true);
    EXPECT_TRUE(SelectCarState::car3Play);
    EXPECT_EQ(reply(R"({"cmd": "get", "static": "SelectCarManager.car3Play"})")["value"], true);
    EXPECT_EQ(reply(R"({"cmd": "set", "static": "SelectCarManager.car3Play", "value": 3})")["ok"], false) << "wrong type";

    // The profile folder is new, so a key never written reads as 0.
    EXPECT_EQ(reply(R"({"cmd": "prefs.get", "key": "TotalCoins"})")["value"], 0);
    EXPECT_EQ(reply(R"({"cmd": "prefs.set", "key": "TotalCoins", "value": 20000})")["ok"], true);
    EXPECT_EQ(reply(R"({"cmd": "prefs.get", "key": "TotalCoins"})")["value"], 20000);
    // 3000000000 is above 2147483647, the largest signed 32-bit value, and is refused rather than
    // cut down.
    EXPECT_EQ(reply(R"({"cmd": "prefs.set", "key": "TotalCoins", "value": 3000000000})")["ok"], false) << "32-bit values only";

    reply(R"({"cmd": "call", "component": "TestDispenser", "command": "SPAWN"})");
    reply(R"({"cmd": "call", "component": "TestDispenser", "command": "SPAWN"})");
    // Two presses give two copies; the template is not counted, or this would be 3.
    EXPECT_EQ(reply(R"({"cmd": "count", "template": "Chime"})")["count"], 2);
    EXPECT_EQ(reply(R"({"cmd": "count", "template": "TestDispenser.prefab"})")["count"], 2);
    EXPECT_EQ(reply(R"({"cmd": "get", "component": "TestDispenser", "field": "presses"})")["value"], 2);

    EXPECT_EQ(reply(R"({"cmd": "set", "component": "TestDispenser", "enabled": false})")["ok"], true);
    EXPECT_EQ(reply(R"({"cmd": "get", "component": "TestDispenser", "field": "enabled"})")["value"], false);
    // Has to be enabled again before the key test below, which relies on its update running.
    reply(R"({"cmd": "set", "component": "TestDispenser", "enabled": true})");

    reply(R"({"cmd": "key", "key": "back"})");
    EXPECT_EQ(reply(R"({"cmd": "get", "component": "TestDispenser", "field": "sawBack"})")["value"], false) << "not before the next frame";
    Json stepped = reply(R"({"cmd": "step", "frames": 2, "dt": 0.5})");
    EXPECT_EQ(stepped["ok"], true);
    EXPECT_EQ(reply(R"({"cmd": "get", "component": "TestDispenser", "field": "sawBack"})")["value"], true);
    Json e = reply(R"({"cmd": "engine"})");
    EXPECT_EQ(e["scene"], "Splash");
    // Two frames of 0.5 s make exactly 1.0, which also shows that none of the commands before the
    // step moved the clock.
    EXPECT_EQ(e["time"], 1.0);
    EXPECT_EQ(e["timeScale"], 1);
}

TEST_F(Driver, DrivesBodiesButtonsSlidersAndTouches) {
    ASSERT_EQ(reply(R"({"cmd": "load", "scene": "Yard"})")["ok"], true);
    reply(R"({"cmd": "set", "name": "Box", "position": [0, 10, 0], "velocity": [0, 0, 5]})");
    Json box = reply(R"({"cmd": "object", "name": "Box"})");
    EXPECT_EQ(box["position"], Json::array({0, 10, 0}));
    EXPECT_EQ(box["velocity"], Json::array({0, 0, 5})) << "a teleported body keeps the velocity given";
    reply(R"({"cmd": "set", "name": "Box", "position": [0, 20, 0]})");
    EXPECT_EQ(reply(R"({"cmd": "object", "name": "Box"})")["velocity"], Json::array({0, 0, 0})) << "and stands still when none is";
    EXPECT_EQ(reply(R"({"cmd": "set", "name": "Pedal", "velocity": [1, 0, 0]})")["ok"], false) << "no body to move";

    EXPECT_EQ(reply(R"({"cmd": "touch", "name": "Box"})")["ok"], true);
    EXPECT_EQ(reply(R"({"cmd": "touch", "name": "Pedal"})")["ok"], false) << "no collider";
    // Looked up through Box, because a command by component alone would read Manager's dispenser.
    EXPECT_EQ(console.session().engine().scene().findByName("Box")->getComponent<Dispenser>()->touches, 1);

    EXPECT_EQ(reply(R"({"cmd": "click", "name": "Start"})")["clicked"], true);
    reply(R"({"cmd": "set", "component": "Button", "field": "interactable", "value": false})");
    // A refused click is an answer with a reason, unlike the touch on Pedal, which fails as a
    // command.
    Json dead = reply(R"({"cmd": "click", "name": "Start"})");
    EXPECT_EQ(dead["clicked"], false);
    EXPECT_EQ(dead["reason"], "not interactable");
    EXPECT_EQ(reply(R"({"cmd": "get", "component": "TestDispenser", "field": "presses"})")["value"], 1) << "only the live click pressed";

    // 0.25 has an exact binary form, so it can be compared without a tolerance.
    reply(R"({"cmd": "set", "name": "Volume", "value": 0.25})");
    EXPECT_EQ(reply(R"({"cmd": "object", "name": "Volume"})")["value"], 0.25);

    // One hold lasts through all 30 frames without being sent again, until a second one lets go.
    reply(R"({"cmd": "hold", "name": "Pedal", "down": true})");
    reply(R"({"cmd": "step", "frames": 30})");
    EXPECT_EQ(reply(R"({"cmd": "get", "component": "ControlButton", "field": "pressing"})")["value"], true);
    reply(R"({"cmd": "hold", "name": "Pedal", "down": false})");
    reply(R"({"cmd": "step", "frames": 30})");
    EXPECT_EQ(reply(R"({"cmd": "get", "component": "ControlButton", "field": "pressing"})")["value"], false);
}

}  // namespace
