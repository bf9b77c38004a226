#pragma once
// A widget that follows a pointer dragged across it (a scrolling list, a carousel). It catches
// pointers over its whole rectangle, not only over its children. The UI system hands it the
// drag of a pointer that went down on it or on one of its children and moved further than a
// click would; a child button then gets no click for that press. A press on it that neither
// dragged nor clicked a button (a tap between its buttons, or on one that is not pressable
// now) is a tap on it.
#include "platform/engine/base/Types.h"

namespace dune {

class SceneObject;

class PointerDragTarget {
public:
    virtual ~PointerDragTarget() = default;
    virtual void pointerDragBegin() = 0;
    // Movement since the last call, in canvas reference units.
    virtual void pointerDrag(Vec2 delta) = 0;
    // Released; velocity in reference units per second over the drag's last tenth of a second.
    virtual void pointerDragEnd(Vec2 velocity) = 0;
    // A tap on it: `hit` is the topmost object under the pointer (it or one of its children).
    virtual void pointerTap(SceneObject& hit) { (void)hit; }
};

}  // namespace dune
