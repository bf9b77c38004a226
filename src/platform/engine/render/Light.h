#pragma once
// The sun: a directional light shining along its object's +z, with a shadow map, plus the
// scene's ambient light, fog and sky gradient. The first active light is the sun.
#include "platform/engine/object/Component.h"

namespace dune {

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.1f;
    bool shadows = true;
    float shadowDistance = 120;  // metres around the camera's focus that receive shadows
    Color ambientColor{0.42f, 0.48f, 0.6f, 1};
    float ambientIntensity = 1;
    Color skyTopColor{0.22f, 0.45f, 0.85f, 1};
    Color skyHorizonColor{0.78f, 0.88f, 0.97f, 1};
    Color fogColor{0.74f, 0.84f, 0.95f, 1};
    float fogStart = 150;
    float fogEnd = 900;
    template <class B>
    static void describe(B& b) {
        b.field("color", &Light::color)
            .field("intensity", &Light::intensity)
            .field("shadows", &Light::shadows)
            .field("shadowDistance", &Light::shadowDistance)
            .field("ambientColor", &Light::ambientColor)
            .field("ambientIntensity", &Light::ambientIntensity)
            .field("skyTopColor", &Light::skyTopColor)
            .field("skyHorizonColor", &Light::skyHorizonColor)
            .field("fogColor", &Light::fogColor)
            .field("fogStart", &Light::fogStart)
            .field("fogEnd", &Light::fogEnd);
    }
    // Unit vector the light travels along (world).
    Vec3 direction() const;
};

}  // namespace dune
