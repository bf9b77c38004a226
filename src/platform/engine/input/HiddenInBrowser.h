#pragma once
// Marks what means nothing in a browser tab (a button that quits the application): its object
// hides itself when it wakes in the browser build.
#include "platform/engine/object/Component.h"

namespace dune {

class HiddenInBrowser : public Component {
public:
    // Whether this build runs in a browser tab.
    static bool browserBuild();
    void awake() override;
    template <class B>
    static void describe(B&) {}
};

}  // namespace dune
