#pragma once
// The pieces a mesh kind is built from: flat-shaded triangles collected into MeshData, and the
// solids the engine's own kinds share (boxes, extruded side profiles). The game registers kinds
// of its own (registerMeshKind, ProceduralMesh.h) that build with these.
#include <algorithm>
#include <vector>

#include "platform/engine/render/ProceduralMesh.h"

namespace dune {

// Texture coordinates of faces that carry no surface pattern (sides and undersides).
inline constexpr float kNoPattern = -10000.0f;

// Collects flat-shaded triangles. Each face is given the side it faces (an outward hint), and
// its corners are ordered counter-clockwise from there, so no shape has to get winding right.
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& m) : m_(m) {}
    Vec3 shade{1};

    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec2 ua = kNone, Vec2 ub = kNone, Vec2 uc = kNone) {
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-9f) return;  // degenerate
        n /= len;
        if (glm::dot(n, outward) < 0) {
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        m_.vertices.push_back({a, n, ua, shade});
        m_.vertices.push_back({b, n, ub, shade});
        m_.vertices.push_back({c, n, uc, shade});
    }
    // a, b, c, d around the quad's rim.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Vec2 ua = kNone, Vec2 ub = kNone, Vec2 uc = kNone, Vec2 ud = kNone) {
        tri(a, b, c, outward, ua, ub, uc);
        tri(a, c, d, outward, ua, uc, ud);
    }

    static constexpr Vec2 kNone{kNoPattern, kNoPattern};

private:
    MeshData& m_;
};

// A box of `size` about `centre`, texture coordinates in metres on its top face only.
void meshBox(MeshBuilder& b, Vec3 size, Vec3 centre = Vec3(0));
// A convex side profile (z, y) extruded across x, narrower towards the top by the two widths.
void meshExtrudeProfile(MeshBuilder& b, const std::vector<Vec2>& profile, float halfWidthBottom, float halfWidthTop, float yBottom,
                        float yTop);

}  // namespace dune
