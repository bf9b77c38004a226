/*
 * Reduces a screen size to one scale factor for a canvas, raising sides below one to one so that
 * no division or logarithm meets zero.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace dune {

float Canvas::scaleFor(Vec2 screen) const {
    float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    if (expand) return std::min(std::max(1.0f, screen.x) / rw, std::max(1.0f, screen.y) / rh);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(std::max(1.0f, screen.x) / rw), lh = std::log2(std::max(1.0f, screen.y) / rh);
    return std::exp2(lw + (lh - lw) * m);
}

}  // namespace dune
