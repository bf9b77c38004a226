#pragma once
// A widget that follows a pointer dragged across it (a scrolling list, a carousel). The UI
// system hands it the drag of a pointer that went down on it or on one of its children and
// moved further than a click would; a child button then gets no click for that press.
#include "platform/engine/core/Types.h"

namespace dune {

class PointerDragTarget {
public:
    virtual ~PointerDragTarget() = default;
    virtual void pointerDragBegin() = 0;
    // Movement since the last call, in canvas reference units.
    virtual void pointerDrag(Vec2 delta) = 0;
    // Released; velocity in reference units per second (a swipe).
    virtual void pointerDragEnd(Vec2 velocity) = 0;
};

}  // namespace dune
