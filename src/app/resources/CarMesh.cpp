/*
 * Builds a car shell from two extruded side profiles and a handful of boxes, and registers it as a
 * mesh kind. Each measure is a fraction of the renderer's size, so the shell stretches with it on
 * each axis. Colour is state on the builder: a shade applies to what is added after it, so the
 * order of the steps matters.
 */
#include "app/resources/CarMesh.h"

#include <vector>

#include "platform/engine/render/MeshBuilder.h"
#include "platform/engine/render/MeshRenderer.h"

namespace dune {

namespace {

// A low-poly sports car shell, nose towards +z: a wedge-shaped hull, a glass cabin set back.
void carBody(MeshBuilder& b, Vec3 s) {
    float hw = s.x * 0.5f, hh = s.y * 0.5f, hl = s.z * 0.5f;
    float belt = -hh + s.y * 0.52f;  // beltline height
    // Profile points are (z, y) pairs, starting at the tail. The fifth-from-last step down the
    // bonnet ends at the nose, hl.
    std::vector<Vec2> hull = {
        {-hl, -hh + 0.12f * s.y}, {-hl + 0.04f * s.z, belt + 0.04f * s.y}, {hl - 0.3f * s.z, belt}, {hl, -hh + 0.3f * s.y}, {hl - 0.03f * s.z, -hh}, {-hl + 0.05f * s.z, -hh}};
    meshExtrudeProfile(b, hull, hw, hw * 0.94f, -hh, belt + 0.04f * s.y);
    // The windscreen's foot, (hl - 0.3 * s.z, belt), is also a point of the hull, so glass and
    // bonnet meet there.
    std::vector<Vec2> cabin = {
        {-hl + 0.12f * s.z, belt}, {-hl + 0.2f * s.z, hh}, {hl - 0.52f * s.z, hh}, {hl - 0.3f * s.z, belt}};
    b.shade = Vec3(0.22f, 0.26f, 0.34f);
    meshExtrudeProfile(b, cabin, hw * 0.86f, hw * 0.66f, belt, hh);
    // A roof panel in body colour over the glass, and a rear spoiler.
    b.shade = Vec3(1);
    // With hl half of s.z, the z terms add up to -0.1 * s.z.
    meshBox(b, {hw * 1.3f, 0.04f * s.y, 0.3f * s.z}, {0, hh + 0.02f * s.y, -0.04f * s.z - hl + 0.5f * s.z - 0.06f * s.z});
    meshBox(b, {s.x * 0.9f, 0.04f * s.y, 0.1f * s.z}, {0, belt + 0.2f * s.y, -hl + 0.06f * s.z});
    b.shade = Vec3(0.35f);
    // The struts span belt + 0.02 to belt + 0.18 of s.y, which is just where the spoiler's
    // underside begins.
    meshBox(b, {s.x * 0.05f, 0.16f * s.y, 0.03f * s.z}, {-hw * 0.7f, belt + 0.1f * s.y, -hl + 0.06f * s.z});
    meshBox(b, {s.x * 0.05f, 0.16f * s.y, 0.03f * s.z}, {hw * 0.7f, belt + 0.1f * s.y, -hl + 0.06f * s.z});
    // Head and tail lights.
    b.shade = Vec3(2.2f, 2.2f, 1.8f);
    meshBox(b, {s.x * 0.22f, 0.07f * s.y, 0.02f * s.z}, {-hw * 0.62f, -hh + 0.29f * s.y, hl - 0.005f * s.z});
    meshBox(b, {s.x * 0.22f, 0.07f * s.y, 0.02f * s.z}, {hw * 0.62f, -hh + 0.29f * s.y, hl - 0.005f * s.z});
    b.shade = Vec3(1.6f, 0.15f, 0.1f);
    meshBox(b, {s.x * 0.25f, 0.07f * s.y, 0.02f * s.z}, {-hw * 0.62f, belt - 0.05f * s.y, -hl - 0.005f * s.z});
    meshBox(b, {s.x * 0.25f, 0.07f * s.y, 0.02f * s.z}, {hw * 0.62f, belt - 0.05f * s.y, -hl - 0.005f * s.z});
    b.shade = Vec3(1);
}

}  // namespace

void registerCarMesh() {
    registerMeshKind("car_body", [](MeshBuilder& b, const MeshRenderer& r) { carBody(b, r.size); });
}

}  // namespace dune
