#pragma once
// Small value types shared by every layer.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dune {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear colour, 0..1 per channel. Scene data and the automation driver show it as 0..255.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Vec4 vec() const { return {r, g, b, a}; }
    static Color rgba8(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

inline Quat quatFromEulerDegrees(const Vec3& e) { return Quat(glm::radians(e)); }
inline Vec3 eulerDegreesFromQuat(const Quat& q) { return glm::degrees(glm::eulerAngles(q)); }

}  // namespace dune
