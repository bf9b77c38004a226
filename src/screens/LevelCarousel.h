#pragma once
// The level carousel: its children (the level buttons, in order) sit side by side, and the
// one nearest the centre is enlarged to focusScale (at least 1.5, which makes it the chosen
// level) while the others stay below 1.5. The player scrolls it by dragging anywhere on its
// band, or by its arrow buttons (PREVIOUS, NEXT; the left and right keys press them), or taps
// a side button to bring it to the centre. A slow drag settles on the button nearest the
// centre when let go; a swipe moves as many buttons as the finger travelled, and at least one.
// It opens on the level chosen last in this run of the game (the lowest flagged level), or on
// startIndex.
#include "platform/engine/object/Component.h"
#include "platform/engine/ui/PointerDragTarget.h"

namespace dune {

class LevelCarousel : public Component, public PointerDragTarget {
public:
    float spacing = 360;      // reference units between neighbouring buttons
    float focusScale = 1.6f;  // the centred button
    float sideScale = 1.0f;   // buttons a whole step or more away
    float settleSpeed = 12;   // how fast it eases towards its resting button (1/s)
    int startIndex = 0;       // the button centred when the screen opens

    static constexpr float kChosenScale = 1.5f;
    static constexpr float kNearMaxScale = 1.45f;  // the largest scale of a button not nearest the centre
    static constexpr float kSwipeSpeed = 1.5f;     // buttons a second at the let-go that make a drag a swipe

    void start() override;
    void update() override;

    // Commands for the arrow buttons.
    void NEXT() { focusIndex(target_ + 1); }
    void PREVIOUS() { focusIndex(target_ - 1); }

    // Brings button `index` (0-based, clamped) towards the centre.
    void focusIndex(int index);
    bool settled() const;
    float position() const { return position_; }
    int targetIndex() const { return target_; }
    int count() const;
    // Lays the buttons out for the current position (done every frame).
    void layout();
    // Scale of a button `distance` steps from the centre, when it is / is not the nearest.
    float scaleFor(float distance, bool nearest) const;

    void pointerDragBegin() override;
    void pointerDrag(Vec2 delta) override;
    void pointerDragEnd(Vec2 velocity) override;
    void pointerTap(SceneObject& hit) override;

    template <class B>
    static void describe(B& b) {
        b.field("spacing", &LevelCarousel::spacing)
            .field("focusScale", &LevelCarousel::focusScale)
            .field("sideScale", &LevelCarousel::sideScale)
            .field("settleSpeed", &LevelCarousel::settleSpeed)
            .field("startIndex", &LevelCarousel::startIndex);
        b.command("NEXT", &LevelCarousel::NEXT).command("PREVIOUS", &LevelCarousel::PREVIOUS);
    }

private:
    int clampIndex(int index) const;
    float position_ = 0;
    int target_ = 0;
    bool dragging_ = false;
    float dragFrom_ = 0;  // the position when the drag began
};

}  // namespace dune
