#pragma once
// Keeps its object's rectangle inside its parent's, `margin` canvas units from each edge: a
// widget placed beside something in the middle of a wide screen (an arrow by the garage's car)
// slides in from the edge on a narrower one instead of leaving it.
#include "platform/engine/object/Component.h"

namespace dune {

class KeepInside : public Component {
public:
    float margin = 20;
    template <class B>
    static void describe(B& b) {
        b.field("margin", &KeepInside::margin);
    }
};

}  // namespace dune
