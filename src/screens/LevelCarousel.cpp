/*
 * Turns drags, taps and arrow commands into one fractional position_, from which layout() derives
 * the place and scale of the children. Input either moves position_ directly (a drag) or sets
 * target_, towards which update() eases it. While dragging_ is set the easing stops and
 * focusIndex() does nothing, so the finger alone moves the strip.
 */
#include "screens/LevelCarousel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/ui/UiWidgets.h"
#include "state/CrossSceneState.h"

namespace dune {

int LevelCarousel::count() const { return static_cast<int>(gameObject().children().size()); }

// With no children the upper bound is held at 0 rather than -1, as std::clamp needs its bounds in
// order; the result is then 0.
int LevelCarousel::clampIndex(int index) const { return std::clamp(index, 0, std::max(0, count() - 1)); }

void LevelCarousel::start() {
    int index = startIndex;
    // Counts down so that the last write, the lowest flagged level, wins.
    for (int n = SelectLevelState::kLevels; n >= 1; --n)
        if (SelectLevelState::levelPlay(n)) index = n - 1;
    target_ = clampIndex(index);
    position_ = static_cast<float>(target_);
    layout();
}

void LevelCarousel::focusIndex(int index) {
    if (dragging_) return;
    target_ = clampIndex(index);
}

// The exact comparison works because update() finally assigns the goal itself to position_.
bool LevelCarousel::settled() const { return !dragging_ && position_ == static_cast<float>(target_); }

float LevelCarousel::scaleFor(float distance, bool nearest) const {
    const float d = std::fabs(distance);
    // With focusScale 1.6 this gives 1.6 at the centre, 1.55 at a quarter step and 1.5 at half a
    // step.
    if (nearest) return std::max(kChosenScale, focusScale - (focusScale - kChosenScale) * std::min(1.0f, 2 * d));
    // Continuous towards the switch-over point half a step out, and always below 1.5.
    const float t = std::clamp(2 * (1 - d), 0.0f, 1.0f);
    return sideScale + (kNearMaxScale - sideScale) * t;
}

void LevelCarousel::layout() {
    const auto& buttons = gameObject().children();
    const int nearest = clampIndex(static_cast<int>(std::lround(position_)));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SceneObject* button = buttons[i];
        const float distance = static_cast<float>(i) - position_;
        if (auto* rect = button->getComponent<RectTransform>()) rect->anchoredPosition.x = distance * spacing;
        const float s = scaleFor(distance, static_cast<int>(i) == nearest);
        button->setLocalScale(Vec3(s, s, 1));
    }
}

void LevelCarousel::update() {
    if (!dragging_ && position_ != static_cast<float>(target_)) {
        const float dt = engine().time().unscaledDeltaTime;
        const float goal = static_cast<float>(target_);
        // The factor is capped at 1 so that a long frame lands on the goal instead of overshooting
        // it.
        position_ += (goal - position_) * std::min(1.0f, settleSpeed * dt);
        if (std::fabs(goal - position_) < 0.002f) position_ = goal;
    }
    layout();
}

void LevelCarousel::pointerDragBegin() {
    dragging_ = true;
    dragFrom_ = position_;
}

void LevelCarousel::pointerDrag(Vec2 delta) {
    if (spacing <= 0) return;
    const float last = static_cast<float>(std::max(0, count() - 1));
    // Dragging left raises the position: with spacing 360, a delta of -180 adds half a step. The
    // ends give by 0.4 of a step.
    position_ = std::clamp(position_ - delta.x / spacing, -0.4f, last + 0.4f);
}

void LevelCarousel::pointerDragEnd(Vec2 velocity) {
    dragging_ = false;
    // Buttons a second the strip was moving at the let-go (a finger moving left moves it on).
    const float speed = spacing > 0 ? -velocity.x / spacing : 0;
    if (std::fabs(speed) < kSwipeSpeed) {
        target_ = clampIndex(static_cast<int>(std::lround(position_)));
        return;
    }
    // A swipe: as many buttons as the finger travelled, at least one, in the swipe's direction;
    // one that turned back at its end goes one button back from where the strip is.
    const int dir = speed > 0 ? 1 : -1;
    const float travel = position_ - dragFrom_;
    // Example: begun at 2, now at 2.7 and moving back, the strip rounds to 3 and rests on 2.
    if (travel * dir < 0) {
        target_ = clampIndex(static_cast<int>(std::lround(position_)) + dir);
        return;
    }
    const int steps = std::max(1, static_cast<int>(std::lround(std::fabs(travel))));
    // Example: from 2 to 3.6 is a travel of 1.6, so two steps and target 4. The start is rounded
    // because a drag can begin while the strip is still easing.
    target_ = clampIndex(static_cast<int>(std::lround(dragFrom_)) + dir * steps);
}

void LevelCarousel::pointerTap(SceneObject& hit) {
    for (SceneObject* o = &hit; o; o = o->parent()) {
        // Climbs from the part that was hit to the direct child holding it; a hit outside the
        // children changes nothing.
        if (o->parent() != &gameObject()) continue;
        const auto& buttons = gameObject().children();
        const auto it = std::find(buttons.begin(), buttons.end(), o);
        if (it != buttons.end()) focusIndex(static_cast<int>(it - buttons.begin()));
        return;
    }
}

}  // namespace dune
