#pragma once
// Small value types shared by every layer.
#include <cmath>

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
// The inverse of quatFromEulerDegrees (rotation about x, then y, then z), computed from the
// rotation matrix with atan2 so that angles near +-90 degrees about y come back exact.
inline Vec3 eulerDegreesFromQuat(const Quat& q) {
    glm::dmat3 m = glm::mat3_cast(glm::dquat(q.w, q.x, q.y, q.z));  // m[column][row]
    double cy = std::sqrt(m[1][2] * m[1][2] + m[2][2] * m[2][2]);
    double x, y = std::atan2(-m[0][2], cy), z;
    if (cy > 1e-6) {
        x = std::atan2(m[1][2], m[2][2]);
        z = std::atan2(m[0][1], m[0][0]);
    } else {  // straight up or down: only the sum of the other two angles is defined
        x = 0;
        z = std::atan2(-m[1][0], m[1][1]);
    }
    return Vec3(glm::degrees(glm::dvec3(x, y, z)));
}

}  // namespace dune
