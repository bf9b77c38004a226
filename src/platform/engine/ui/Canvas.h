#pragma once
// The root of a user interface: its RectTransform children are laid out on a reference
// resolution (1920 x 1080) scaled to the window, as a phone's interface scales to its screen.
// matchWidthOrHeight 0 scales by width, 1 by height, in between blends them (logarithmically,
// so that both sides stay in proportion). With expand, the whole reference area always fits:
// the canvas scales by whichever side of the screen is shorter in proportion and grows along
// the other (a wide phone gets more width, a tall tablet more height), and matchWidthOrHeight
// is not used. Canvases draw over the 3D scene, in increasing sortOrder.
#include "platform/engine/object/Component.h"

namespace dune {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1;
    bool expand = false;
    int sortOrder = 0;
    template <class B>
    static void describe(B& b) {
        b.field("referenceResolution", &Canvas::referenceResolution)
            .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .field("expand", &Canvas::expand)
            .field("sortOrder", &Canvas::sortOrder);
    }
    // Screen pixels per reference unit for a screen of the given size.
    float scaleFor(Vec2 screen) const;
};

}  // namespace dune
