#pragma once
// Routes mouse and touch pointers to the widgets under them. A press goes to the topmost
// widget that catches pointers, and from there to the nearest button, slider or hold target
// on it or its parents. A button clicks when the same pointer is released over it again; a
// press that started elsewhere never clicks it. Sliders follow their pointer; hold targets are
// held while any pointer that pressed them is down.
#include <vector>

#include "platform/engine/core/Handles.h"
#include "platform/engine/core/Types.h"

namespace dune {

class UiLayout;
class Component;
class Button;

class PointerRouter {
public:
    void down(const UiLayout& layout, int pointer, Vec2 p);
    void move(const UiLayout& layout, int pointer, Vec2 p);
    void up(const UiLayout& layout, int pointer, Vec2 p);
    // Lets go of everything (focus lost, scene unloading).
    void cancelAll();
    bool isDown(int pointer) const;
    size_t activePresses() const { return presses_.size(); }

private:
    enum class Kind { Button, Slider, Hold };
    struct Press {
        int pointer;
        Kind kind;
        Handle<Component> target;
    };
    struct Target {
        Kind kind;
        Component* component = nullptr;
    };
    static Target handlerAt(const UiLayout& layout, Vec2 p);
    static void dragSlider(const UiLayout& layout, Component& slider, Vec2 p);
    void release(const Press& press);
    int holders(const Handle<Component>& target) const;
    std::vector<Press> presses_;
};

}  // namespace dune
