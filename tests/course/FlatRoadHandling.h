#pragma once
// One car on a flat road at 15 m/s, steered as a person steers: a key, a finger on the on-screen
// button, or the device tilted, for a given time; then let go. Measures how far the heading
// turned, how soon it settled and whether it swung back past where it settled. The car is the
// course's own template with the game's speed rule and the course's steering buttons (their
// sensitivities read from the course's interface data), so this is what a player feels.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "course/AccelerometerInput.h"
#include "course/VehicleRules.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/StaticState.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/VehicleController.h"
#include "state/CrossSceneState.h"
#include "state/GameActions.h"

namespace dune::flatroad {

enum class SteerBy {
    Keys,
    Finger,
    Tilt,
    TiltKeys
};
inline const char* nameOf(SteerBy s) {
    switch (s) {
        case SteerBy::Keys: return "keys";
        case SteerBy::Finger: return "finger";
        case SteerBy::Tilt: return "tilt";
        case SteerBy::TiltKeys: return "tilt keys";
    }
    return "?";
}

struct Turn {
    float degrees = 0;           // heading turned, from the press to where it settled
    float atRelease = 0;         // heading turned by the moment of letting go
    float settleSeconds = 0;     // from letting go until the heading stays within kSettleBand of its end
    float overshootDegrees = 0;  // how far the heading went past where it ended (swinging back)
    float speed = 0;             // body speed (m/s) at the press
};

inline constexpr float kSpeed = 15;         // m/s
inline constexpr float kSettleBand = 1.0f;  // degrees
inline constexpr float kFrame = 1.0f / 60;

// The course interface's steering and gas buttons: their sensitivities, by action.
inline std::map<std::string, float> courseButtonSensitivities() {
    std::map<std::string, float> out;
    std::ifstream in(std::filesystem::path(DUNEBOLT_TEST_ASSETS) / "templates/course/course_hud.json");
    nlohmann::json hud = nlohmann::json::parse(in);
    std::vector<const nlohmann::json*> todo{&hud};
    while (!todo.empty()) {
        const nlohmann::json* j = todo.back();
        todo.pop_back();
        if (j->is_object()) {
            if (j->value("type", "") == "ControlButton" && j->contains("action") && j->contains("sensitivity"))
                out[(*j)["action"].get<std::string>()] = (*j)["sensitivity"].get<float>();
            for (auto& [k, v] : j->items()) todo.push_back(&v);
        } else if (j->is_array()) {
            for (auto& v : *j) todo.push_back(&v);
        }
    }
    return out;
}

class FlatRoad {
public:
    FlatRoad(int carNumber, SteerBy how) : how_(how) {
        namespace fs = std::filesystem;
        StaticState::resetAll();
        for (int n = 1; n <= 5; ++n) SelectCarState::carPlay(n) = n == carNumber;
        const bool tilt = how == SteerBy::Tilt || how == SteerBy::TiltKeys;
        SelectCarState::Tilt = tilt;
        SelectCarState::Touch = !tilt;
        root_ = fs::temp_directory_path() / ("dunebolt-flat-" + std::to_string(::getpid()) + "-" + std::to_string(carNumber));
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "templates");
        // A copy, not a link: the loader refuses a link that leads out of the data folder.
        std::error_code ec;
        fs::copy(fs::path(DUNEBOLT_TEST_ASSETS) / "templates/cars", root_ / "templates/cars",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        const auto sens = courseButtonSensitivities();
        auto button = [&](const char* name, const char* action) {
            const auto it = sens.find(action);
            return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "ControlButton", "action": ")" + action +
                   R"(", "sensitivity": )" + std::to_string(it == sens.end() ? 5.0f : it->second) + "}]}";
        };
        std::ofstream(root_ / "scenes" / "Flat.json")
            << R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4000, 1, 4000]}]},
          {"name": "Canvas", "children": [)"
            << button("Gas", actions::kGas) << "," << button("Brake", "Brake") << "," << button("Left", actions::kLeft) << ","
            << button("Right", actions::kRight) << "," << button("Handbrake", "Handbrake") << R"(]},
          {"include": "templates/cars/car)"
            << carNumber << R"(.json", "position": [0, 1, -1500],
           "set": {"VehicleController": {"gasButton": "Canvas/Gas", "brakeButton": "Canvas/Brake", "leftButton": "Canvas/Left",
                                         "rightButton": "Canvas/Right", "handbrakeButton": "Canvas/Handbrake"}}},
          {"name": "Tilt", "components": [{"type": "AccelerometerInput", "enabled": false, "right": "Canvas/Right", "left": "Canvas/Left"}]}]})";
        engine.setSceneSource(std::make_shared<SceneFiles>(root_));
        loaded = engine.loadSceneNow("Flat");
        car = engine.findComponent<VehicleController>();
        if (!car) return;
        installCourseVehicleRules(*car);
        body = car->object()->getComponent<RigidBody>();
        gas = car->button(car->gasButton);
        right = car->button(car->rightButton);
        engine.input().setHasAccelerometer(how == SteerBy::Tilt);
        engine.input().setHasPlayerDevices(how == SteerBy::TiltKeys);
        engine.input().setAcceleration({0, 0, -1});
        if (tilt) engine.findComponent<AccelerometerInput>()->setEnabled(true);
    }
    ~FlatRoad() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        StaticState::resetAll();
    }

    // Settles the car on the road, brings it to 15 m/s heading down the road, steers right for
    // `seconds`, lets go and watches the heading for two seconds.
    Turn steerRight(float seconds) {
        Turn t;
        frames(0.5f);
        body->setVelocity({0, 0, kSpeed});
        frames(1.0f);
        t.speed = glm::length(body->velocity());
        const float start = heading();
        steer(true);
        frames(seconds);
        steer(false);
        t.atRelease = heading() - start;
        std::vector<float> after;
        for (float s = 0; s < 2.0f; s += kFrame) {
            frame();
            after.push_back(heading() - start);
        }
        t.degrees = after.back();
        float peak = t.degrees;
        int settled = static_cast<int>(after.size());
        for (int i = static_cast<int>(after.size()) - 1; i >= 0 && std::abs(after[i] - t.degrees) <= kSettleBand; --i) settled = i;
        for (float h : after) peak = std::max(peak, h);
        t.settleSeconds = (settled + 1) * kFrame;
        t.overshootDegrees = peak - t.degrees;
        return t;
    }

    Engine engine;
    bool loaded = false;
    VehicleController* car = nullptr;
    RigidBody* body = nullptr;
    ControlButton *gas = nullptr, *right = nullptr;

private:
    float heading() {
        const Vec3 f = car->simulatedRotation() * Vec3(0, 0, 1);
        float h = glm::degrees(std::atan2(f.x, f.z));
        while (h - lastHeading_ > 180) h -= 360;
        while (h - lastHeading_ < -180) h += 360;
        return lastHeading_ = h;
    }
    void steer(bool on) {
        switch (how_) {
            case SteerBy::Keys:
            case SteerBy::TiltKeys:
                if (on) engine.input().pressButton(actions::kRight);
                else engine.input().releaseButton(actions::kRight);
                break;
            case SteerBy::Finger: right->setHeld(ControlButton::Source::Pointer, on); break;
            case SteerBy::Tilt: engine.input().setAcceleration(on ? Vec3(0.5f, 0, -0.87f) : Vec3(0, 0, -1)); break;
        }
    }
    // A frame with the gas held while the car is below the road speed, as a driver holds a speed.
    void frame() {
        gas->setHeld(ControlButton::Source::Script, glm::dot(body->velocity(), car->simulatedRotation() * Vec3(0, 0, 1)) < kSpeed);
        engine.frame(kFrame);
    }
    void frames(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) frame();
    }
    SteerBy how_;
    std::filesystem::path root_;
    float lastHeading_ = 0;
};

}  // namespace dune::flatroad
