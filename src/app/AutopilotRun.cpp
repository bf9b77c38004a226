#include "app/AutopilotRun.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "course/Autopilot.h"
#include "course/CarChange.h"
#include "course/LevelCompleted.h"
#include "course/LevelManager.h"
#include "course/LevelTable.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/CrossSceneState.h"
#include "state/PrefKeys.h"

namespace dune {

namespace {
constexpr double kExtraSeconds = 25;
}

std::string autopilotJson(const AutopilotResult& r) {
    nlohmann::ordered_json j;
    j["car"] = r.car;
    j["level"] = r.level;
    j["finished"] = r.finished;
    j["crashed"] = r.crashed;
    j["clock"] = r.clock;
    j["stars"] = r.stars;
    if (r.person) j["person"] = *r.person;
    return j.dump();
}

// Only stores the choice; open checks its range.
AutopilotRun::AutopilotRun(Engine& engine, int car, int level) : engine_(engine) {
    result_.car = car;
    result_.level = level;
}

// A run that reaches this limit ends with both finished and crashed false.
double AutopilotRun::timeLimit() const { return leveltable::targetTime(result_.level) + LevelCompleted::kOneStarMargin + kExtraSeconds; }

bool AutopilotRun::open(std::string& error) {
    if (result_.car < 1 || result_.car > 5 || result_.level < 1 || result_.level > SelectLevelState::kLevels) {
        error = "the autopilot drives cars 1 to 5 on levels 1 to 20, not car " + std::to_string(result_.car) + " on level " +
                std::to_string(result_.level);
        return false;
    }
    // What the garage and the carousel leave behind: one car flag, one level flag, touch steering.
    for (int n = 1; n <= 5; ++n) SelectCarState::carPlay(n) = n == result_.car;
    for (int n = 1; n <= SelectLevelState::kLevels; ++n) SelectLevelState::levelPlay(n) = n == result_.level;
    SelectCarState::Tilt = false;
    SelectCarState::Touch = true;
    const std::string scene = "Car" + std::to_string(result_.car) + "_Level";
    if (!engine_.loadSceneNow(scene)) {
        error = "the course scene \"" + scene + "\" could not be opened";
        return false;
    }
    SceneObject* pilot = engine_.createObject("Autopilot");
    auto* autopilot = pilot->addComponent<Autopilot>();
    if (person_ && !reaction_) reaction_ = kPersonReaction;
    if (reaction_) {
        autopilot->reactionTime = *reaction_;
        autopilot->onOffSteering = true;
        // A person at a keyboard looks a little further up the road and holds a key only while
        // the road is clearly off to that side.
        autopilot->lookAhead = 6;
        autopilot->lookAheadTime = 0.5f;
        autopilot->fullSteerAngle = 30;
        // ...and lets go once it sees the car swinging toward the road.
        autopilot->anticipation = 0.2f;
        // DUNEBOLT_AUTOPILOT_TAP_SHIFT=S lengthens (or, negative, shortens) each tap by S seconds,
        // to see how much the handling depends on an exact hand.
        if (const char* shift = std::getenv("DUNEBOLT_AUTOPILOT_TAP_SHIFT")) autopilot->tapShift = std::strtof(shift, nullptr);
        if (tapShift_) autopilot->tapShift = *tapShift_;
    }
    if (person_) {
        // A person: taps a little longer than planned and never the same twice, sees the road
        // late by a varying amount, and never taps shorter than a person can.
        autopilot->seed = static_cast<int>(*person_);
        autopilot->tapShift = kPersonTapShift;
        autopilot->tapJitter = kPersonTapJitter;
        autopilot->reactionJitter = kPersonReactionJitter;
        autopilot->shortestTap = kPersonShortestTap;
        // Taps it cannot make shorter are made for less of an aim: it presses for a smaller
        // miss than the delayed driver and, as its taps vary, sooner corrects the last one.
        autopilot->fullSteerAngle = kPersonFullSteerAngle;
    }
    engine_.activateNew(*pilot);
    return true;
}

void AutopilotRun::pressPlay() {
    CarChange* staging = engine_.findComponent<CarChange>();
    if (!staging) return;
    SceneObject* play = staging->playButton.get();
    Button* button = play ? play->getComponent<Button>() : nullptr;
    // The button is clicked only if it is visible, enabled and has a handler; otherwise GAME_PLAY
    // is called directly, so the course starts either way.
    if (button && play->activeInHierarchy() && button->interactable && !button->onClick.empty())
        button->click();
    else
        staging->GAME_PLAY();
    playing_ = true;
    // Zero point for gameSeconds, the time limit and the trace's times.
    playedAt_ = engine_.time().time;
}

// Only the exact text "LevelComplete" picks that panel; any other name means the game-over panel.
// Without a manager or a panel object the answer is false.
bool AutopilotRun::panelShown(const char* member) const {
    LevelManager* manager = engine_.findComponent<LevelManager>();
    if (!manager) return false;
    const ObjectRef& panel = std::string(member) == "LevelComplete" ? manager->LevelComplete : manager->GameOverPanel;
    SceneObject* o = panel.get();
    return o && o->activeInHierarchy();
}

// DUNEBOLT_AUTOPILOT_TRACE=1 writes the car's place, speed and steering twice a second to stderr,
// for working on a level's line or a car's handling (=0.1: every 0.1 s).
void AutopilotRun::trace() {
    static const char* setting = std::getenv("DUNEBOLT_AUTOPILOT_TRACE");
    if (!setting) return;
    static const double every = std::atof(setting) > 0 && std::atof(setting) < 1 ? std::atof(setting) : 0.5;
    const double t = engine_.time().time - playedAt_;
    if (t < nextTrace_) return;
    nextTrace_ = t + every;
    SceneObject* car = engine_.findWithTag("Player");
    Autopilot* pilot = engine_.findComponent<Autopilot>();
    auto* controller = car ? car->getComponent<VehicleController>() : nullptr;
    auto* body = car ? car->getComponent<RigidBody>() : nullptr;
    if (!car || !pilot || !controller || !body) return;
    const Vec3 p = car->position(), f = car->forward();
    std::fprintf(stderr,
                 "t %5.2f  pos %7.2f %6.2f %7.1f  fwd %5.2f %5.2f %5.2f  up %5.2f  seg %2d  target %5.1f  v %5.1f  steer %5.2f"
                 "  wheels %5.1f  lock %5.1f  yaw %5.2f  touch %d\n",
                 t, p.x, p.y, p.z, f.x, f.y, f.z, car->up().y, pilot->segment, pilot->targetSpeed, controller->forwardSpeed(),
                 controller->steerInput(), controller->steeringAngle(), controller->steerLock(), body->angularVelocity().y,
                 controller->wheelsTouching());
}

bool AutopilotRun::running() {
    // Before Play there is no start time to measure from, so the run counts as going on and the
    // result is left alone.
    if (!playing_) return true;
    trace();
    result_.gameSeconds = engine_.time().time - playedAt_;
    result_.clock = LevelRunState::TimerClockValue;
    // Either the shared flag or the visible panel counts as a finish. The flag in result_ latches,
    // so the stars are read once, when the finish is first seen.
    if (!result_.finished && (LevelCompletedState::LevelCompleteValue || panelShown("LevelComplete"))) {
        result_.finished = true;
        result_.stars = engine_.prefs().getInt(prefkeys::levelStarValue(result_.level));
    }
    // Checked apart from the finish, so a drive that is polled on past its finish can still record
    // a crash. Clock and gameSeconds also keep updating on such calls.
    if (!result_.crashed && GameOverState::gameOverValue) result_.crashed = true;
    if (result_.finished || result_.crashed) return false;
    return result_.gameSeconds < timeLimit();
}

}  // namespace dune
