#pragma once
// Marks a widget the player reads (a heads-up read-out, a panel's stars and score lines): no
// button is laid over it, and toasts move from their usual place at the top to the first place
// clear of every read-out and every button.
#include "platform/engine/object/Component.h"

namespace dune {

class ReadOutArea : public Component {
public:
    template <class B>
    static void describe(B&) {}
};

}  // namespace dune
