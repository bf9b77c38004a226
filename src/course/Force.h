#pragma once
// A pushable prop: a touch or click pushes its body backwards and lets it fall.
#include "platform/engine/object/Component.h"

namespace dune {

class Force : public Component {
public:
    static constexpr float kPush = 600;
    void onMouseDown() override;
    template <class B>
    static void describe(B&) {}
};

}  // namespace dune
