#pragma once
// Clips its object's children to its own rectangle, in drawing and in hit-testing alike: what
// scrolls out of a carousel's window is cut at its edge and cannot be pressed there.
#include "platform/engine/object/Component.h"

namespace dune {

class RectMask : public Component {
public:
    template <class B>
    static void describe(B&) {}
};

}  // namespace dune
