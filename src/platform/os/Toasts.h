#pragma once
// Short notices at the bottom of the screen ("Link copied", "Achievement unlocked"), as the
// phone's own toasts. They count down in real time and are drawn over everything in the GUI pass.
#include <deque>
#include <string>

#include "platform/engine/core/EngineSystem.h"

namespace dune {

class Toasts : public EngineSystem {
public:
    static constexpr float kSeconds = 3.0f;
    struct Toast {
        std::string text;
        float secondsLeft;
    };
    // The engine's toasts (added to the engine on first use).
    static Toasts& of(Engine& engine);
    void show(std::string text, float seconds = kSeconds);
    const std::deque<Toast>& shown() const { return toasts_; }
    void endGui(Engine& engine) override;

private:
    std::deque<Toast> toasts_;
};

}  // namespace dune
