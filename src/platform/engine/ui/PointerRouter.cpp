/*
 * Turns presses of numbered pointers into button clicks, slider values, holds, drags and taps on
 * UI components. down() records a Press whose kind and target come from what lies under the
 * pointer; move() may turn it into a drag or slide it onto another hold target; up() and
 * cancelAll() end it through release(). Several pointers can be down at once, and holders() counts
 * those on one hold target, so that a second finger does not start the hold again. Presses keep
 * handles, not pointers, and a target that has gone is skipped.
 */
#include "platform/engine/ui/PointerRouter.h"

#include <algorithm>

#include "platform/engine/object/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/PointerDragTarget.h"
#include "platform/engine/ui/PointerHoldTarget.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

// Walks from the object hit up through its parents, so a press on a button's label reaches the
// button. The first enabled control found wins, and the walk ends with the object that carries the
// Canvas.
PointerRouter::Target PointerRouter::handlerAt(const UiLayout& layout, Vec2 p) {
    const UiNode* hit = layout.hitTest(p);
    if (!hit) return {};
    for (SceneObject* o = hit->object; o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* b = dynamic_cast<Button*>(c.get())) {
                // A button that is not interactable swallows the press.
                return b->interactable ? Target{Kind::Button, b} : Target{};
            }
            if (auto* s = dynamic_cast<Slider*>(c.get())) return s->interactable ? Target{Kind::Slider, s} : Target{};
            if (dynamic_cast<PointerHoldTarget*>(c.get())) return {Kind::Hold, c.get()};
        }
        if (o->getComponent<Canvas>()) break;
    }
    return {};
}

// The same walk, but it passes over buttons, so a list is found even when the press lands on a
// button inside it.
Component* PointerRouter::dragTargetAt(const UiLayout& layout, Vec2 p) {
    const UiNode* hit = layout.hitTest(p);
    if (!hit) return nullptr;
    for (SceneObject* o = hit->object; o; o = o->parent()) {
        for (auto& c : o->components())
            if (c->enabled() && dynamic_cast<PointerDragTarget*>(c.get())) return c.get();
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

// At 2 pixels per canvas unit this is 0.5, so a 30 pixel move counts as 15 units. A target without
// a layout node falls back to 1.
float PointerRouter::unitsPerPixel(const UiLayout& layout, Component& dragTarget) {
    const UiNode* n = layout.find(&dragTarget.gameObject());
    return n && n->pixelScale > 0 ? 1.0f / n->pixelScale : 1.0f;
}

void PointerRouter::dragSlider(const UiLayout& layout, Component& c, Vec2 p) {
    auto& slider = static_cast<Slider&>(c);
    const UiNode* n = layout.find(&slider.gameObject());
    if (!n) return;
    float w = n->screenMax.x - n->screenMin.x;
    if (w <= 0) return;
    // Across a slider from x = 100 to 300, a pointer at 150 sets 0.25. A pointer beyond the ends
    // passes a value below 0 or above 1 to setValue().
    slider.setValue((p.x - n->screenMin.x) / w);
}

int PointerRouter::holders(const Handle<Component>& target) const {
    return static_cast<int>(std::count_if(presses_.begin(), presses_.end(), [&](const Press& p) {
        return p.kind == Kind::Hold && p.target.bits() == target.bits();
    }));
}

bool PointerRouter::isDown(int pointer) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer == pointer; });
}

// Unlike isDown(), this leaves out roaming presses, which have no control to act on. A press
// inside a drag target counts, even between its buttons.
bool PointerRouter::takes(int pointer) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer == pointer && p.kind != Kind::Roam; });
}

bool PointerRouter::holdsObject(const SceneObject& object) const {
    for (const Press& p : presses_)
        if (p.kind == Kind::Hold)
            if (Component* c = p.target.get(); c && &c->gameObject() == &object) return true;
    return false;
}

void PointerRouter::down(const UiLayout& layout, int pointer, Vec2 p) {
    if (isDown(pointer)) up(layout, pointer, p);  // a lost release: finish the old press first
    Target t = handlerAt(layout, p);
    // Sliders and hold targets use the pointer's movement themselves, so a list around them must
    // not scroll with it.
    Component* drag = t.kind == Kind::Slider || t.kind == Kind::Hold ? nullptr : dragTargetAt(layout, p);
    const UiNode* hit = layout.hitTest(p);
    Press press{pointer, t.component ? t.kind : Kind::Roam, t.component ? t.component->handle() : Handle<Component>{},
                drag ? drag->handle() : Handle<Component>{}, hit ? hit->object->handle() : Handle<SceneObject>{}, p, p};
    if (drag) press.kind = t.component ? t.kind : Kind::None;  // inside a carousel a finger drags, it does not roam
    // Counted before the press joins the list, as it would otherwise count itself.
    const bool firstHolder = press.kind == Kind::Hold && holders(press.target) == 0;
    presses_.push_back(press);
    switch (press.kind) {
        case Kind::None:
        case Kind::Roam: break;
        case Kind::Button: static_cast<Button*>(t.component)->pressed = true; break;
        case Kind::Slider:
            static_cast<Slider*>(t.component)->dragging = true;
            dragSlider(layout, *t.component, p);
            break;
        case Kind::Hold:
            if (firstHolder) dynamic_cast<PointerHoldTarget*>(t.component)->setPointerHeld(true);
            break;
    }
}

// A finger that holds a pedal or roams beside one takes the hold target it is over now.
void PointerRouter::slideOnto(const UiLayout& layout, Press& press, Vec2 p) {
    Target t = handlerAt(layout, p);
    Component* over = t.kind == Kind::Hold ? t.component : nullptr;
    Component* held = press.kind == Kind::Hold ? press.target.get() : nullptr;
    // Still on the same target, or still roaming over none.
    if (over == held) return;
    // Copied before press.target is overwritten: the old target may be let go only if no other
    // pointer holds it, and that count is right only once this press has moved on.
    const Handle<Component> left = press.target;
    press.kind = over ? Kind::Hold : Kind::Roam;
    press.target = over ? over->handle() : Handle<Component>{};
    if (held && holders(left) == 0) dynamic_cast<PointerHoldTarget*>(held)->setPointerHeld(false);
    // The count is 1 here, where down() tests for 0, because this press is already in the list.
    if (over && holders(press.target) == 1) dynamic_cast<PointerHoldTarget*>(over)->setPointerHeld(true);
}

void PointerRouter::move(const UiLayout& layout, int pointer, Vec2 p) {
    for (auto& press : presses_) {
        if (press.pointer != pointer) continue;
        if (Component* d = press.drag.get()) {
            // Measured from where the press began, so slow movement adds up to a drag too.
            if (!press.dragging && glm::length(p - press.start) > kDragStart) {
                press.dragging = true;
                if (Component* b = press.target.get(); b && press.kind == Kind::Button) static_cast<Button*>(b)->pressed = false;
                press.kind = Kind::None;  // the press is a drag now: no click
                dynamic_cast<PointerDragTarget*>(d)->pointerDragBegin();
                // The track starts at the previous position, not at the press, so the first
                // pointerDrag() carries only the latest step and the widget does not jump by the
                // drag threshold.
                press.track = {{now_, press.last * unitsPerPixel(layout, *d)}};
            }
            if (press.dragging) {
                const float k = unitsPerPixel(layout, *d);
                const Vec2 step = (p - press.last) * k;
                press.track.push_back({now_, p * k});
                // Keep what the swipe's speed is measured over, and one sample before it.
                while (press.track.size() > 2 && now_ - press.track[1].t > kSwipeWindow) press.track.erase(press.track.begin());
                // Pointer y grows downwards and canvas y upwards, so y changes sign: at 2 pixels
                // per unit a move of (10, -20) pixels arrives as (5, 10).
                dynamic_cast<PointerDragTarget*>(d)->pointerDrag(Vec2(step.x, -step.y));
            }
            press.last = p;
        }
        if (press.kind == Kind::Hold || press.kind == Kind::Roam) slideOnto(layout, press, p);
        Component* c = press.target.get();
        if (!c) continue;
        if (press.kind == Kind::Slider) dragSlider(layout, *c, p);
        if (press.kind == Kind::Button) {
            // The pressed tint shows only while the pointer is over its button.
            Target t = handlerAt(layout, p);
            static_cast<Button*>(c)->pressed = t.component == c;
        }
    }
}

// If the last sample lies 60 units to the right of one taken 0.12 s before now, the result is 500
// units per second.
Vec2 PointerRouter::swipeVelocity(const Press& press) const {
    if (press.track.size() < 2) return Vec2(0);
    // From the last sample at least a swipe window before now (or the first) to the last one.
    const Sample& to = press.track.back();
    const Sample* from = &press.track.front();
    for (const Sample& s : press.track)
        if (now_ - s.t >= kSwipeWindow) from = &s;
    // The time runs to now_, not to the last sample, so a short pause before letting go lowers the
    // speed. The minimum avoids dividing by zero when the whole drag fell into one frame.
    const double dt = std::max(now_ - from->t, 1.0 / 60);  // events of one frame share its time
    if (now_ - to.t > kSwipeWindow) return Vec2(0);        // held still before letting go
    const Vec2 v = (to.p - from->p) / static_cast<float>(dt);
    return {v.x, -v.y};
}

// The press must already be out of presses_, so that holders() counts only the other pointers. No
// click or tap is sent from here, which lets cancelAll() use it too.
void PointerRouter::release(const Press& press) {
    if (press.dragging)
        if (Component* d = press.drag.get()) dynamic_cast<PointerDragTarget*>(d)->pointerDragEnd(swipeVelocity(press));
    Component* c = press.target.get();
    if (!c) return;
    switch (press.kind) {
        case Kind::None:
        case Kind::Roam: break;
        case Kind::Button: static_cast<Button*>(c)->pressed = false; break;
        case Kind::Slider: static_cast<Slider*>(c)->dragging = false; break;
        case Kind::Hold:
            if (holders(press.target) == 0) dynamic_cast<PointerHoldTarget*>(c)->setPointerHeld(false);
            break;
    }
}

void PointerRouter::up(const UiLayout& layout, int pointer, Vec2 p) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& x) { return x.pointer == pointer; });
    if (it == presses_.end()) return;
    // Copied, because erasing destroys the entry and release() needs it gone from the list.
    Press press = *it;
    presses_.erase(it);
    release(press);
    if (press.kind == Kind::Button) {
        Component* c = press.target.get();
        // The click needs the release to land on the same button, still interactable; sliding off
        // before letting go cancels it.
        if (c && handlerAt(layout, p).component == c) static_cast<Button*>(c)->click();
    } else if (press.kind == Kind::None && !press.dragging) {
        // A finished drag also has kind None, hence the dragging test above. The object passed on
        // is the one hit when the press began.
        Component* d = press.drag.get();
        SceneObject* hit = press.hit.get();
        if (d && hit) dynamic_cast<PointerDragTarget*>(d)->pointerTap(*hit);
    }
}

void PointerRouter::cancelAll() {
    // The list is emptied before anything is released, so holders() finds no one left and each
    // hold target lets go. Drags still get their end call.
    auto all = std::move(presses_);
    presses_.clear();
    for (auto& p : all) release(p);
}

}  // namespace dune
