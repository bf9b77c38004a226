#pragma once
// The root of a user interface: its RectTransform children are laid out on a reference
// resolution (1920 x 1080) scaled to the window. matchWidthOrHeight 0 scales by width, 1 by
// height, in between blends them (logarithmically, so that both sides stay in proportion).
// Canvases draw over the 3D scene, in increasing sortOrder.
#include "platform/engine/core/Component.h"

namespace dune {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1;
    int sortOrder = 0;
    template <class B>
    static void describe(B& b) {
        b.field("referenceResolution", &Canvas::referenceResolution)
            .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .field("sortOrder", &Canvas::sortOrder);
    }
    // Screen pixels per reference unit for a screen of the given size.
    float scaleFor(Vec2 screen) const;
};

}  // namespace dune
