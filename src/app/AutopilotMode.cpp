#include "app/AutopilotMode.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <thread>

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "platform/engine/prefs/PreferenceStore.h"

namespace dune {

namespace {
using Clock = std::chrono::steady_clock;
constexpr float kNominalFrame = 1.0f / 60.0f;
constexpr float kMaxFrame = 0.1f;
// Headless drives step the game in frames of this length: the physics still steps at its own
// fixed rate underneath, only the game logic and the autopilot look less often.
constexpr float kHeadlessFrame = 1.0f / 30.0f;
constexpr double kStagingSeconds = 2.0;  // the demo lets the camera glide in before Play
constexpr double kShowEndSeconds = 3.5;  // and shows the panel before the next level

// The autopilot's runs keep the player's saved progress out of it unless a profile is named.
void useScratchProgress(GameSession& session) {
    if (session.options().profileDir.empty()) session.engine().setPrefs(PreferenceStore::inMemory());
}

// DUNEBOLT_AUTOPILOT_FRAME sets the frames of a run that does not show itself, to see that a
// drive does not depend on the frame rate: seconds (0.0166: 60 frames a second), or "uneven" for
// frames of 1/100 to 1/25 s in a fixed random order.
struct HeadlessFrames {
    float length = kHeadlessFrame;
    bool uneven = false;
    std::minstd_rand order{20261224};
    HeadlessFrames() {
        const char* setting = std::getenv("DUNEBOLT_AUTOPILOT_FRAME");
        if (!setting) return;
        if (std::strcmp(setting, "uneven") == 0) {
            uneven = true;
        } else if (float s = std::strtof(setting, nullptr); s > 0 && s <= kMaxFrame) {
            length = s;
        } else {
            std::cerr << "dunebolt: DUNEBOLT_AUTOPILOT_FRAME=" << setting << " is neither seconds up to " << kMaxFrame
                      << " nor \"uneven\"; frames of " << kHeadlessFrame << " s are used\n";
        }
    }
    float next() { return uneven ? std::uniform_real_distribution<float>(1.0f / 100, 1.0f / 25)(order) : length; }
};

// Frames in real time where the run shows itself, as fast as possible where it does not.
class Pacer {
public:
    explicit Pacer(GameSession& s) : session_(s), shown_(s.presentation() && !s.options().offscreen) {}
    // Runs one frame; false once the window was closed or the game asked to quit.
    bool frame() {
        float dt = headless_.next();
        if (shown_) {
            auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last_).count(), 0.0f,
                            std::min(kMaxFrame, session_.engine().longestSteppedFrame()));
            if (dt <= 0) dt = kNominalFrame;
            last_ = now;
        }
        if (!session_.frame(dt)) return false;
        return !session_.engine().app().quitRequested;
    }

private:
    GameSession& session_;
    bool shown_;
    HeadlessFrames headless_;
    Clock::time_point last_ = Clock::now();
};

// Drives one level to its end, or for `frames` frames after Play when given (past a finish too); false when the
// window closed on the way.
bool drive(GameSession& session, Pacer& pacer, AutopilotRun& run, double stagingSeconds, std::optional<long> frames = {}) {
    Engine& engine = session.engine();
    const double opened = engine.time().time;
    while (engine.time().time - opened < stagingSeconds)
        if (!pacer.frame()) return false;
    run.pressPlay();
    long count = 0;
    do {
        if (!pacer.frame()) return false;
        if (frames && ++count >= *frames) break;
        // With --frames a finish does not end the drive: the frames go on to show the panel's stars.
    } while (run.running() || (frames && run.result().finished));
    return true;
}

}  // namespace

int runAutopilotLevel(GameSession& session, std::ostream& out) {
    useScratchProgress(session);
    const AppOptions& o = session.options();
    AutopilotRun run(session.engine(), o.car.value_or(1), o.level.value_or(1));
    if (o.reaction) run.setReaction(*o.reaction);
    if (o.person) run.setPerson(*o.person);
    std::string error;
    if (!run.open(error)) {
        std::cerr << "dunebolt: " << error << "\n";
        return 2;
    }
    Pacer pacer(session);
    drive(session, pacer, run, 0, o.frames);
    out << autopilotJson(run.result()) << std::endl;
    // --screenshot: the frame the drive ended on (with --frames, a moment of the drive).
    if (!o.screenshotFile.empty()) {
        std::string why = "this run does not render (use --offscreen or a window)";
        if (!session.presentation() || !session.presentation()->screenshot(o.screenshotFile, why)) {
            std::cerr << "dunebolt: the screenshot " << o.screenshotFile << " could not be written: " << why << "\n";
            return 1;
        }
    }
    return run.result().finished ? 0 : 1;
}

int runAutopilotDemo(GameSession& session, std::ostream& out) {
    useScratchProgress(session);
    const AppOptions& o = session.options();
    const int first = o.level.value_or(1);
    for (int level = first; level <= 20; ++level) {
        const int car = o.car.value_or((level - 1) % 5 + 1);
        AutopilotRun run(session.engine(), car, level);
        if (o.reaction) run.setReaction(*o.reaction);
        if (o.person) run.setPerson(*o.person);
        std::string error;
        if (!run.open(error)) {
            std::cerr << "dunebolt: " << error << "\n";
            return 2;
        }
        Pacer pacer(session);
        if (!drive(session, pacer, run, kStagingSeconds)) return 0;
        out << autopilotJson(run.result()) << std::endl;
        const double ended = session.engine().time().time;
        while (session.engine().time().time - ended < kShowEndSeconds)
            if (!pacer.frame()) return 0;
    }
    return 0;
}

}  // namespace dune
