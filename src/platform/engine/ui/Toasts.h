#pragma once
// Short notices ("Link copied", "Achievement unlocked", where a screenshot went), as the phone's
// own toasts. They sit at the top edge of the screen, just under the screens' top bars, where
// they cover none of the panels' buttons, unless a read-out (ReadOutArea) shows there:
// then they go to the bottom edge (or the very top), wherever they cover neither; they count down in real time and are drawn over
// everything in the GUI pass, sized to the screen as the canvases are.
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/base/Types.h"

namespace dune {

class Toasts : public EngineSystem {
public:
    static constexpr float kSeconds = 3.0f;
    // Where the first toast's top edge sits, in units of a 1080-high screen (under a 130-high top bar and the key hints below it).
    static constexpr float kTop = 190;
    struct Toast {
        std::string text;
        float secondsLeft;
    };
    struct Rect {
        Vec2 min, max;  // screen pixels, y down
    };
    // The engine's toasts (added to the engine on first use).
    static Toasts& of(World& engine);
    void show(std::string text, float seconds = kSeconds);
    void clear() { toasts_.clear(); }
    const std::deque<Toast>& shown() const { return toasts_; }
    // Where the toasts were laid out in the last GUI pass (also without a window).
    const std::vector<Rect>& lastRects() const { return rects_; }
    void endGui(World& engine) override;

private:
    float stackTop(World& engine, Vec2 screen, Vec2 stack, float unit) const;
    std::deque<Toast> toasts_;
    std::vector<Rect> rects_;
};

}  // namespace dune
