#pragma once
// Draws one procedural mesh on its object, in the object's world transform.
// Mesh kinds, by name (fields used in brackets):
//   "box" (size), "ramp" / "wedge" (size: width x height x length, rising along +z),
//   "cylinder" (radius, size.y = height, segments), "sphere" (radius, segments),
//   "plane" (size.x by size.z, facing +y), "curve" (radius, angle, width, thickness: a flat
//   track arc whose top surface starts at the local origin heading +z and turns right around
//   a centre at (radius, 0, 0); a negative angle turns left), "bank" (a curve with its outer
//   edge raised by `bank` degrees, inner edge at y 0), "loop" (radius, width, thickness,
//   angle 360: a vertical loop from the origin heading +z, its exit beside its entry, the
//   track on the inside), "pipe" (radius, angle 180, thickness, size.z long: a half pipe),
//   "wheel" (radius, size.x = tyre width), and the kinds the game registers (registerMeshKind).
// Looks by material name: "plain", "track", "checker", "ground", "metal", "glass", "rubber",
// "emissive", "paint"; each tinted by `color`.
#include <string>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/data/KnownNames.h"
#include "platform/engine/render/Materials.h"
#include "platform/engine/render/ProceduralMesh.h"

namespace dune {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float angle = 90;        // degrees of arc for "curve", "bank", "loop"
    float width = 4;         // track width for "curve", "bank", "loop"
    float thickness = 0.3f;  // track slab thickness
    float bank = 20;         // degrees of banking for "bank"
    int segments = 16;       // tessellation of round kinds
    Color color{1, 1, 1, 1};
    std::string material = "plain";
    bool castShadows = true;
    bool visible = true;

    template <class B>
    static void describe(B& b) {
        b.field("mesh", &MeshRenderer::mesh, KnownNames{"mesh kind", isMeshKind})
            .field("size", &MeshRenderer::size)
            .field("radius", &MeshRenderer::radius)
            .field("angle", &MeshRenderer::angle)
            .field("width", &MeshRenderer::width)
            .field("thickness", &MeshRenderer::thickness)
            .field("bank", &MeshRenderer::bank)
            .field("segments", &MeshRenderer::segments)
            .field("color", &MeshRenderer::color)
            .field("material", &MeshRenderer::material, KnownNames{"material", isMaterial})
            .field("castShadows", &MeshRenderer::castShadows)
            .field("visible", &MeshRenderer::visible);
    }
};

// The triangles of a renderer's mesh in its object's local space, three corners per triangle
// (without the object's scale): what a static triangle-mesh collider is built from.
// An unknown mesh kind gives no triangles and logs one error line naming the object.
std::vector<Vec3> meshTriangles(const MeshRenderer& renderer);

}  // namespace dune
