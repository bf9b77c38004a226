#include "app/GameLoop.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/GameSession.h"

namespace dune {
namespace {
using Clock = std::chrono::steady_clock;
constexpr float kNominalFrame = 1.0f / 60.0f;
// A long stall (a dragged window, a breakpoint) counts as a tenth of a second, not as a leap.
constexpr float kMaxFrame = 0.1f;
}  // namespace

int runGameLoop(GameSession& session) {
    Engine& engine = session.engine();
    const AppOptions& o = session.options();
    if (!engine.loadSceneNow(session.firstScene())) {
        std::cerr << "dunebolt: the scene \"" << session.firstScene() << "\" could not be opened (see the error above)\n";
        return 1;
    }
    std::optional<long> frames = o.frames;
    if (!o.screenshotFile.empty() && !frames) frames = 60;
    // A window runs on real frame time. Runs without one step a nominal 1/60 s: as fast as they
    // can when their length is fixed (--frames), paced to real time otherwise.
    const bool window = session.presentation() && !o.offscreen;
    const bool paced = window || !frames;

    long count = 0;
    auto last = Clock::now();
    while (true) {
        float dt = kNominalFrame;
        if (window) {
            auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, std::min(kMaxFrame, engine.longestSteppedFrame()));
            last = now;
        }
        if (!session.frame(dt)) break;
        if (engine.app().suspended()) {
            // Back from the background, the game goes on where it was: the time away is not a frame.
            last = Clock::now();
            continue;
        }
        ++count;
        if (engine.app().quitRequested) break;
        if (frames && count >= *frames) break;
        if (paced && !window) {
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kNominalFrame)));
            last = Clock::now();
        }
    }

    if (!o.screenshotFile.empty()) {
        std::string error;
        if (!session.presentation() || !session.presentation()->screenshot(o.screenshotFile, error)) {
            std::cerr << "dunebolt: the screenshot " << o.screenshotFile << " could not be written: "
                      << (session.presentation() ? error : "this run does not render (use --offscreen or a window)") << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace dune
