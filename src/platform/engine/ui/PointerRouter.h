#pragma once
// Routes mouse and touch pointers to the widgets under them. A press goes to the topmost
// widget that catches pointers, and from there to the nearest button, slider or hold target
// on it or its parents. A button clicks when the same pointer is released over it again; a
// press that started elsewhere never clicks it. Sliders follow their pointer; hold targets are
// held while any pointer that pressed them is down. A press inside a drag target (a carousel)
// that moves further than kDragStart becomes a drag of that target, and its button no longer
// clicks.
#include <vector>

#include "platform/engine/core/Handles.h"
#include "platform/engine/core/Types.h"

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
    bool isDown(int pointer) const;
    // Whether a pointer holds a hold target on this object (pedals show it).
    bool holdsObject(const SceneObject& object) const;
    size_t activePresses() const { return presses_.size(); }
    static constexpr float kDragStart = 14;  // screen pixels

private:
    enum class Kind { None, Button, Slider, Hold };
    struct Press {
        int pointer;
        Kind kind;
        Handle<Component> target;
        Handle<Component> drag;  // the drag target around the press, if any
        Vec2 start{0}, last{0}, lastStep{0};
        bool dragging = false;
    };
    struct Target {
        Kind kind;
        Component* component = nullptr;
    };
    static Target handlerAt(const UiLayout& layout, Vec2 p);
    static Component* dragTargetAt(const UiLayout& layout, Vec2 p);
    static float unitsPerPixel(const UiLayout& layout, Component& dragTarget);
    static void dragSlider(const UiLayout& layout, Component& slider, Vec2 p);
    void release(const Press& press);
    int holders(const Handle<Component>& target) const;
    std::vector<Press> presses_;
};

}  // namespace dune
