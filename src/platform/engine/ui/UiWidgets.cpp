/*
 * Keeps widget values in range and runs the commands wired to buttons and sliders.
 */
#include "platform/engine/ui/UiWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object/SceneObject.h"

namespace dune {

void Image::setFillAmount(float v) {
    // std::clamp would let NaN through, as its comparisons with NaN are all false.
    if (std::isnan(v)) v = 0;
    fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

void Button::click() {
    if (!object() || !gameObject().activeInHierarchy() || !enabled() || !interactable) return;
    runCommands(onClick);
}

void Slider::setValue(float v) {
    if (std::isnan(v)) v = 0;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value_) return;
    // Stored first, so the commands read the new value.
    value_ = v;
    runCommands(onValueChanged);
}

}  // namespace dune
