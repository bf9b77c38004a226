#pragma once
// Routes mouse and touch pointers to the widgets under them. A press goes to the topmost
// widget that catches pointers, and from there to the nearest button, slider or hold target
// on it or its parents. A button clicks when the same pointer is released over it again; a
// press that started elsewhere never clicks it, and a finger sliding onto a button does not
// press it. Sliders follow their pointer. Hold targets (pedals) belong to the finger over
// them: a finger that went down on one or beside one holds whichever hold target it is over
// as it slides, and lets go of the one it slides off. A press inside a drag target (a
// carousel) that moves further than kDragStart becomes a drag of that target, and its button
// no longer clicks; one that neither drags nor clicks is a tap on the target.
#include <vector>

#include "platform/engine/object/Handles.h"
#include "platform/engine/base/Types.h"

namespace dune {

class UiLayout;
class Component;
class Button;
class SceneObject;

class PointerRouter {
public:
    void down(const UiLayout& layout, int pointer, Vec2 p);
    void move(const UiLayout& layout, int pointer, Vec2 p);
    void up(const UiLayout& layout, int pointer, Vec2 p);
    // Lets go of everything (focus lost, scene unloading).
    void cancelAll();
    // The real time (seconds) of the events routed next: swipe speeds are measured on it.
    void setClock(double seconds) { now_ = seconds; }
    bool isDown(int pointer) const;
    // Whether the pointer presses a widget or drags one (not only roams beside them).
    bool takes(int pointer) const;
    // Whether a pointer holds a hold target on this object (pedals show it).
    bool holdsObject(const SceneObject& object) const;
    size_t activePresses() const { return presses_.size(); }
    static constexpr float kDragStart = 14;      // screen pixels
    static constexpr double kSwipeWindow = 0.1;  // seconds of movement a swipe's speed is taken over

private:
    // Roam: a finger on no control now that takes the hold target it slides onto.
    enum class Kind {
        None,
        Button,
        Slider,
        Hold,
        Roam
    };
    struct Sample {
        double t;
        Vec2 p;
    };
    struct Press {
        int pointer;
        Kind kind;
        Handle<Component> target;
        Handle<Component> drag;   // the drag target around the press, if any
        Handle<SceneObject> hit;  // the topmost object under the press when it went down
        Vec2 start{0}, last{0};
        bool dragging = false;
        std::vector<Sample> track;  // the drag's recent positions, in reference units
    };
    struct Target {
        Kind kind;
        Component* component = nullptr;
    };
    static Target handlerAt(const UiLayout& layout, Vec2 p);
    static Component* dragTargetAt(const UiLayout& layout, Vec2 p);
    static float unitsPerPixel(const UiLayout& layout, Component& dragTarget);
    static void dragSlider(const UiLayout& layout, Component& slider, Vec2 p);
    void slideOnto(const UiLayout& layout, Press& press, Vec2 p);
    Vec2 swipeVelocity(const Press& press) const;
    void release(const Press& press);
    int holders(const Handle<Component>& target) const;
    std::vector<Press> presses_;
    double now_ = 0;
};

}  // namespace dune
