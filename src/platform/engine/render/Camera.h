#pragma once
// A view into the scene from its object (looking along the object's +z). The first active and
// enabled camera renders; the others wait. The view keeps the game's left-handed frame: a point
// at the camera's +x is drawn right of the screen's centre, at its +y above it.
#include "platform/engine/object/Component.h"

namespace dune {

class Camera : public Component {
public:
    float fieldOfView = 60;                           // vertical, degrees (on screens at least as wide as kWidestCut)
    static constexpr float kWidestCut = 4.0f / 3.0f;  // narrower screens keep this one's horizontal view
    float nearClip = 0.3f;
    float farClip = 1500;
    Color clearColor{0.53f, 0.74f, 0.93f, 1};
    bool drawSky = true;  // the sky gradient instead of the flat clear colour
    template <class B>
    static void describe(B& b) {
        b.field("fieldOfView", &Camera::fieldOfView)
            .field("nearClip", &Camera::nearClip)
            .field("farClip", &Camera::farClip)
            .field("clearColor", &Camera::clearColor)
            .field("drawSky", &Camera::drawSky);
    }
    // View and projection for a viewport of the given aspect ratio.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
};

}  // namespace dune
