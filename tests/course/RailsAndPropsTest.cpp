// What stands on and beside the road as the courses ship: every prop the courses set on the road
// is still there when the player presses Play, and a car that runs a railed bend wide glances
// off the rail and drives on, neither dropping off nor hanging on the rail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ConsoleSession.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::json;

class Roadside : public ::testing::Test {
protected:
    void SetUp() override {
        dune::AppOptions o;
        o.dataDir = DUNEBOLT_TEST_ASSETS;
        o.profileDir = (profile.path() / "p").string();
        std::string error;
        ASSERT_TRUE(console.open(o, error)) << error;
    }
    Json reply(const Json& cmd) {
        Json r = console.reply(cmd);
        EXPECT_EQ(r["ok"], true) << cmd.dump() << " -> " << r.dump();
        return r;
    }
    void open(int level) {
        reply({{"cmd", "set"}, {"static", "SelectCarManager.car1Play"}, {"value", true}});
        for (int n = 1; n <= 20; ++n)
            reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level" + std::to_string(n) + "_Play"}, {"value", n == level}});
        reply({{"cmd", "load"}, {"scene", "Car1_Level"}});
    }
    void step(int frames) { reply({{"cmd", "step"}, {"frames", frames}, {"dt", 1.0 / 30}}); }

    dune::test::TempDir profile;
    dune::test::ConsoleSession console;
};

Json levelFile(int n) {
    char file[96];
    std::snprintf(file, sizeof file, "%s/levels/level%02d.json", DUNEBOLT_TEST_ASSETS, n);
    std::ifstream in(file);
    return in ? Json::parse(in) : Json();
}

TEST_F(Roadside, EveryPropSetOnTheRoadIsStillThereWhenTheRunStarts) {
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Json doc = levelFile(n);
        ASSERT_TRUE(doc.is_object());
        const Json& root = doc["objects"][0];
        open(n);
        step(90);  // the staging: three seconds before a player presses Play
        for (const Json& group : root["children"]) {
            if (group.value("name", "") != "Props") continue;
            for (const Json& prop : group["children"]) {
                bool body = false;
                for (const Json& c : prop.value("components", Json::array())) body = body || c.value("type", "") == "RigidBody";
                if (!body) continue;
                const std::string path = root["name"].get<std::string>() + "/Props/" + prop["name"].get<std::string>();
                const Json now = console.reply({{"cmd", "object"}, {"name", path}});
                ASSERT_EQ(now["ok"], true) << path << " is gone: " << now.dump();
                EXPECT_NEAR(now["position"][1].get<float>(), prop["position"][1].get<float>(), 0.3f) << path << " fell";
            }
        }
    }
}

constexpr float kDegrees = 3.14159265f / 180;

// Where a car comes to a railed bend of a level and which way it points.
struct BendEntry {
    int level;
    float x, z;  // on the road's middle, a little before the bend
    float yaw;   // the road's heading there
};

// The car comes to the bend at a bend's speed with the gas held and never steers, as a player
// who is late on the keys: it runs wide into the outside rail at some twenty degrees.
TEST_F(Roadside, ACarThatRunsABendWideGlancesOffTheRailAndDrivesOn) {
    // ...and where a bend's rails meet the rails of the road before or after it: a car sliding
    // along the one runs on along the other, never into the end of a rail
    for (const BendEntry& b : {BendEntry{2, 0, 48, 0}, BendEntry{3, 0, 58, 0}, BendEntry{3, 33, 104.6f, 82},
                               BendEntry{3, 112, 104.4f, 80}}) {
        SCOPED_TRACE("level " + std::to_string(b.level));
        open(b.level);
        step(30);
        reply({{"cmd", "click"}, {"name", "PlayButton"}});
        step(1);
        const float speed = 16;
        const float rad = b.yaw * kDegrees;
        reply({{"cmd", "set"},
               {"tag", "Player"},
               {"position", {b.x, 24.8f, b.z}},
               {"rotation", {0, b.yaw, 0}},
               {"velocity", {speed * std::sin(rad), 0, speed * std::cos(rad)}}});
        reply({{"cmd", "hold"}, {"name", "Gas"}, {"down", true}});
        float travelled = 0;
        std::vector<float> last = {b.x, 24.8f, b.z};
        for (int i = 0; i < 90; ++i) {
            step(1);
            const Json car = console.reply({{"cmd", "object"}, {"tag", "Player"}});
            const std::vector<float> p = car["position"].get<std::vector<float>>();
            travelled += std::hypot(p[0] - last[0], p[2] - last[2]);
            last = p;
        }
        reply({{"cmd", "hold"}, {"name", "Gas"}, {"down", false}});
        const Json car = console.reply({{"cmd", "object"}, {"tag", "Player"}});
        const std::vector<float> v = car["velocity"].get<std::vector<float>>();
        EXPECT_GT(car["position"][1].get<float>(), 24.3f) << "the car dropped off the road: " << car.dump();
        // upright: the world's up seen through the car's rotation (R = Rz * Ry * Rx)
        const std::vector<float> e = car["rotation"].get<std::vector<float>>();
        const float a = e[0] * kDegrees, bb = e[1] * kDegrees, c = e[2] * kDegrees;
        const float upY = std::sin(c) * std::sin(bb) * std::sin(a) + std::cos(c) * std::cos(a);
        EXPECT_GT(upY, 0.9f) << "the car tipped onto the rail: " << car.dump();
        EXPECT_GT(std::hypot(v[0], v[2]), 5.0f) << "the car hangs on the rail: " << car.dump();
        EXPECT_GT(travelled, 25.0f) << "the car hardly got on: " << car.dump();
        EXPECT_EQ(console.reply({{"cmd", "get"}, {"static", "GameOver.gameOverValue"}})["value"], false);
    }
}

}  // namespace
