#pragma once
// The user-interface widgets the game drives. Layout and drawing live in the UI system;
// these are the members scene data wires and game code reads and writes.
#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/KnownNames.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/ui/Sprites.h"

namespace dune {

// Rect layout on the canvas (1920 x 1080 reference). Local scale is the object's localScale.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    template <class B>
    static void describe(B& b) {
        b.field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("sizeDelta", &RectTransform::sizeDelta);
    }
};

enum class FillMethod {
    None = 0,
    Horizontal = 1,
    Radial = 2,
    Vertical = 3
};

class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;  // a named procedural sprite ("rounded", "circle", "star", "lock", ...) or empty for a plain rect
    FillMethod fillMethod = FillMethod::None;
    bool raycastTarget = true;  // catches pointers (and so blocks widgets behind it)
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);  // kept within 0..1
    template <class B>
    static void describe(B& b) {
        b.field("color", &Image::color).field("sprite", &Image::sprite, KnownNames{"sprite", isSprite}).field("fillMethod", &Image::fillMethod).field("fillAmount", &Image::fillAmount_).field("raycastTarget", &Image::raycastTarget);
    }

private:
    float fillAmount_ = 1;
};

enum class TextAlign {
    Left = 0,
    Center = 1,
    Right = 2
};

class Text : public Component {
public:
    std::string text;
    float fontSize = 36;
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    template <class B>
    static void describe(B& b) {
        b.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color).field("alignment", &Text::alignment).field("bold", &Text::bold);
    }
};

class Button : public Component {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    CommandList onClick;
    // A click: press and release inside, while active and interactable.
    void click();
    template <class B>
    static void describe(B& b) {
        b.field("interactable", &Button::interactable)
            .field("normalColor", &Button::normalColor)
            .field("pressedColor", &Button::pressedColor)
            .field("disabledColor", &Button::disabledColor)
            .field("onClick", &Button::onClick);
    }
    bool pressed = false;  // held by a pointer now (drawing tint)
};

class Slider : public Component {
public:
    float value() const { return value_; }
    void setValue(float v);  // kept within 0..1; runs onValueChanged when it changes
    CommandList onValueChanged;
    bool interactable = true;
    Color backgroundColor{0.12f, 0.14f, 0.2f, 0.85f};
    Color fillColor{0.23f, 0.85f, 0.45f, 1};
    Color handleColor{1, 1, 1, 1};
    bool dragging = false;  // held by a pointer now
    template <class B>
    static void describe(B& b) {
        b.field("value", &Slider::value_)
            .field("onValueChanged", &Slider::onValueChanged)
            .field("interactable", &Slider::interactable)
            .field("backgroundColor", &Slider::backgroundColor)
            .field("fillColor", &Slider::fillColor)
            .field("handleColor", &Slider::handleColor);
    }

private:
    float value_ = 0;
};

}  // namespace dune
