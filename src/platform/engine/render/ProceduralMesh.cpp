#include "platform/engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/engine/render/MeshBuilder.h"
#include "platform/engine/render/MeshRenderer.h"

namespace dune {

namespace {

constexpr float kPi = 3.14159265f;
using Builder = MeshBuilder;

// Three sides are the fewest that enclose a solid, and 128 caps the cost. Curves and loops scale
// the clamped value by their angle, so they can exceed it: 128 over 360 degrees gives a curve 512
// steps.
int clampSegments(int s) { return std::clamp(s, 3, 128); }

void ramp(Builder& b, Vec3 s) {
    Vec3 h = s * 0.5f;
    Vec3 bl0(-h.x, -h.y, -h.z), br0(h.x, -h.y, -h.z), bl1(-h.x, -h.y, h.z), br1(h.x, -h.y, h.z);
    Vec3 tl1(-h.x, h.y, h.z), tr1(h.x, h.y, h.z);
    // Perpendicular to the slope's direction (0, s.y, s.z). With height 3 and length 4 it is (0,
    // 0.8, -0.6), and slopeLen is 5, so the texture runs in true metres up the incline, not along
    // the floor.
    Vec3 slopeN = glm::normalize(Vec3(0, s.z, -s.y));
    float slopeLen = std::sqrt(s.y * s.y + s.z * s.z);
    b.quad(bl0, br0, tr1, tl1, slopeN, {0, 0}, {s.x, 0}, {s.x, slopeLen}, {0, slopeLen});
    b.quad(bl0, br0, br1, bl1, {0, -1, 0});
    b.quad(bl1, br1, tr1, tl1, {0, 0, 1});
    b.tri(bl0, bl1, tl1, {-1, 0, 0});
    b.tri(br0, br1, tr1, {1, 0, 0});
}

// A round solid along an axis: radius, length, segments; caps shaded separately (wheel hubs).
void cylinderAlong(Builder& b, int axis, float radius, float length, int seg, Vec3 capShade = Vec3(1), float hubRadius = 0) {
    auto at = [&](float a, float along, float r) {
        float c = std::cos(a) * r, s = std::sin(a) * r;
        if (axis == 1) return Vec3(c, along, s);
        return Vec3(along, c, s);  // axis x
    };
    Vec3 ax = axis == 1 ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    float h = length * 0.5f;
    Vec3 bodyShade = b.shade;
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
        Vec3 mid = at((a0 + a1) * 0.5f, 0, 1);
        float u0 = radius * a0, u1 = radius * a1;
        // The caps of the previous slice left their own shade in the builder, so the body's has to
        // be put back.
        b.shade = bodyShade;
        b.quad(at(a0, -h, radius), at(a1, -h, radius), at(a1, h, radius), at(a0, h, radius), mid, {u0, 0}, {u1, 0}, {u1, length}, {u0, length});
        for (int side : {-1, 1}) {
            Vec3 c = ax * (h * side);
            // A hub splits the cap into a ring in body shade and a fan in cap shade. The fan's tip
            // stands proud by 2% of the length: 0.006 on a wheel 0.3 wide.
            if (hubRadius > 0) {
                b.shade = bodyShade;
                b.quad(at(a0, h * side, radius), at(a1, h * side, radius), at(a1, h * side, hubRadius), at(a0, h * side, hubRadius), ax * float(side));
                b.shade = capShade;
                b.tri(c + ax * (0.02f * side * length), at(a0, h * side, hubRadius), at(a1, h * side, hubRadius), ax * float(side));
            } else {
                b.shade = capShade;
                b.tri(c, at(a0, h * side, radius), at(a1, h * side, radius), ax * float(side));
            }
        }
    }
    b.shade = bodyShade;
}

void sphere(Builder& b, float r, int seg) {
    // Half as many rings as segments keeps the facets roughly square at the equator: 16 segments
    // give 8 rings. Two is the least that leaves a pole row at both ends.
    int rings = std::max(2, seg / 2);
    auto P = [&](int i, int j) {
        float th = kPi * j / rings, ph = 2 * kPi * i / seg;
        return Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)) * r;
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            Vec3 a = P(i, j), c = P(i + 1, j), d = P(i + 1, j + 1), e = P(i, j + 1);
            Vec3 out = (a + c + d + e) * 0.25f;
            // At the top pole a and c coincide, at the bottom d and e do, so those rows take one
            // triangle per slice where a quad would have an empty half.
            if (j == 0) b.tri(a, d, e, out);
            else if (j == rings - 1) b.tri(a, c, d, out);
            else b.quad(a, c, d, e, out);
        }
}

void plane(Builder& b, Vec3 s) {
    float hx = s.x * 0.5f, hz = s.z * 0.5f;
    b.quad({-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, {0, 1, 0}, {-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz});
}

// A slab swept along a path of cross-sections. Each section: centre, across (unit, the track's
// width direction), up (unit, the driving surface's normal) and the distance travelled.
struct Section {
    Vec3 centre, across, up;
    float along;
};

void sweep(Builder& b, const std::vector<Section>& secs, float width, float thickness, bool caps = true) {
    float hw = width * 0.5f;
    auto corners = [&](const Section& s, Vec3 out[4]) {
        out[0] = s.centre - s.across * hw;                     // top left
        out[1] = s.centre + s.across * hw;                     // top right
        out[2] = s.centre + s.across * hw - s.up * thickness;  // bottom right
        out[3] = s.centre - s.across * hw - s.up * thickness;  // bottom left
    };
    for (size_t i = 0; i + 1 < secs.size(); ++i) {
        Vec3 a[4], c[4];
        corners(secs[i], a);
        corners(secs[i + 1], c);
        const Section &s0 = secs[i], &s1 = secs[i + 1];
        Vec3 up = glm::normalize(s0.up + s1.up), across = glm::normalize(s0.across + s1.across);
        float v0 = s0.along, v1 = s1.along;
        b.quad(a[0], a[1], c[1], c[0], up, {0, v0}, {width, v0}, {width, v1}, {0, v1});
        b.quad(a[3], a[2], c[2], c[3], -up);
        b.quad(a[1], a[2], c[2], c[1], across);
        b.quad(a[0], a[3], c[3], c[0], -across);
    }
    if (caps && secs.size() >= 2) {
        Vec3 a[4];
        corners(secs.front(), a);
        Vec3 back = glm::normalize(secs.front().centre - secs[1].centre);
        b.quad(a[0], a[1], a[2], a[3], back);
        corners(secs.back(), a);
        Vec3 fwd = glm::normalize(secs.back().centre - secs[secs.size() - 2].centre);
        b.quad(a[0], a[1], a[2], a[3], fwd);
    }
}

// A flat (or banked) arc starting at the origin heading +z; positive angles turn right (+x).
void curve(Builder& b, const MeshRenderer& r, float bankDeg) {
    float total = glm::radians(std::fabs(r.angle));
    float side = r.angle >= 0 ? 1.0f : -1.0f;
    // Segments count per 90 degrees, rounded up: 16 over 45 degrees gives 8 steps, over 180 gives
    // 32.
    int seg = std::max(2, static_cast<int>(std::ceil(clampSegments(r.segments) * std::fabs(r.angle) / 90.0f)));
    float bank = glm::radians(bankDeg);
    std::vector<Section> secs;
    for (int i = 0; i <= seg; ++i) {
        float t = total * i / seg;
        Vec3 c(side * (r.radius - r.radius * std::cos(t)), 0, r.radius * std::sin(t));
        Vec3 h(side * std::sin(t), 0, std::cos(t));
        Vec3 right = glm::cross(Vec3(0, 1, 0), h);
        // Banking raises the outer edge (away from the turn's centre).
        Vec3 across = right * std::cos(bank) - Vec3(0, 1, 0) * (side * std::sin(bank));
        Vec3 up = glm::normalize(glm::cross(h, across));
        // Tilting drops the inner edge by half the width times sin(bank), so the centre rises by
        // as much. At width 4 and 20 degrees the lift is 0.68 and the outer edge ends at 1.37.
        Vec3 centre = c + Vec3(0, std::fabs(std::sin(bank)) * r.width * 0.5f, 0);  // inner edge stays at y 0
        secs.push_back({centre, across, up, r.radius * t});
    }
    sweep(b, secs, r.width, r.thickness);
}

// A vertical loop starting at the origin heading +z, drifting sideways by 1.3 track widths per
// turn so that its exit passes beside its entry. The track is on the inside.
void loop(Builder& b, const MeshRenderer& r) {
    float total = glm::radians(std::fabs(r.angle));
    int seg = std::max(8, static_cast<int>(clampSegments(r.segments) * total / (kPi / 2)));
    std::vector<Section> secs;
    for (int i = 0; i <= seg; ++i) {
        float t = total * i / seg;
        // A full turn of a track 4 wide shifts it 5.2 sideways, leaving 1.2 between the edges of
        // exit and entry.
        float drift = r.width * 1.3f * t / (2 * kPi);
        Vec3 c(drift, r.radius - r.radius * std::cos(t), r.radius * std::sin(t));
        // Points at the loop's centre: straight up at the bottom, straight down at half a turn,
        // which puts the slab outside.
        Vec3 up(0, std::cos(t), -std::sin(t));
        secs.push_back({c, {1, 0, 0}, up, r.radius * t});
    }
    sweep(b, secs, r.width, r.thickness);
}

// A half pipe along +z: an arc of `angle` degrees across (180: a full half pipe), size.z long.
void pipe(Builder& b, const MeshRenderer& r) {
    float arc = glm::radians(std::fabs(r.angle));
    int seg = std::max(4, clampSegments(r.segments));
    float len = r.size.z, th = r.thickness;
    auto P = [&](float psi, float rad, float z) { return Vec3(rad * std::sin(psi), r.radius - rad * std::cos(psi), z); };
    for (int i = 0; i < seg; ++i) {
        float p0 = -arc / 2 + arc * i / seg, p1 = -arc / 2 + arc * (i + 1) / seg;
        Vec3 in((-std::sin((p0 + p1) / 2)), std::cos((p0 + p1) / 2), 0);
        float u0 = r.radius * p0, u1 = r.radius * p1;
        b.quad(P(p0, r.radius, 0), P(p1, r.radius, 0), P(p1, r.radius, len), P(p0, r.radius, len), in, {u0, 0}, {u1, 0}, {u1, len}, {u0, len});
        b.quad(P(p0, r.radius + th, 0), P(p1, r.radius + th, 0), P(p1, r.radius + th, len), P(p0, r.radius + th, len), -in);
        for (float z : {0.0f, len})
            b.quad(P(p0, r.radius, z), P(p1, r.radius, z), P(p1, r.radius + th, z), P(p0, r.radius + th, z), {0, 0, z > 0 ? 1.0f : -1.0f});
    }
    // Closes the two long rims between the inside and outside skins. At 180 degrees both face
    // straight up.
    for (float p : {-arc / 2, arc / 2}) {
        Vec3 out(std::cos(p) * (p > 0 ? 1.0f : -1.0f), std::sin(std::fabs(p)), 0);
        b.quad(P(p, r.radius, 0), P(p, r.radius + th, 0), P(p, r.radius + th, len), P(p, r.radius, len), out);
    }
}

const std::vector<std::string> kBuiltInKinds = {"box", "ramp", "wedge", "cylinder", "curve", "bank", "loop",
                                                "pipe", "wheel", "sphere", "plane"};

// The map is created on the first call, so a kind can be registered during static initialisation
// in any order.
std::map<std::string, MeshKindBuilder>& registeredKinds() {
    static std::map<std::string, MeshKindBuilder> kinds;
    return kinds;
}

}  // namespace

void meshBox(MeshBuilder& b, Vec3 size, Vec3 centre) {
    Vec3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) { return centre + Vec3(x * h.x, y * h.y, z * h.z); };
    // Texture coordinates in metres on the top face only: the driving surface.
    b.quad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1), {0, 1, 0}, {0, 0}, {size.x, 0}, {size.x, size.z}, {0, size.z});
    b.quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), {0, -1, 0});
    b.quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), {1, 0, 0});
    b.quad(P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1), P(-1, -1, 1), {-1, 0, 0});
    b.quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), {0, 0, 1});
    b.quad(P(-1, -1, -1), P(1, -1, -1), P(1, 1, -1), P(-1, 1, -1), {0, 0, -1});
}

// A convex side profile (z, y) extruded across x, narrower towards the top by `taper`.
void meshExtrudeProfile(MeshBuilder& b, const std::vector<Vec2>& profile, float halfWidthBottom, float halfWidthTop, float yBottom, float yTop) {
    // Half width at a height, blended from bottom to top and clamped outside that range: 1 to 0.6
    // over y 0 to 1 gives 0.8 at 0.5. The 1e-4 floor avoids dividing by zero when both heights
    // match.
    auto hw = [&](float y) {
        float t = std::clamp((y - yBottom) / std::max(1e-4f, yTop - yBottom), 0.0f, 1.0f);
        return halfWidthBottom + (halfWidthTop - halfWidthBottom) * t;
    };
    Vec2 centroid(0);
    for (auto& p : profile) centroid += p;
    centroid /= static_cast<float>(profile.size());
    const size_t n = profile.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 p0 = profile[i], p1 = profile[(i + 1) % n];
        Vec3 a(-hw(p0.y), p0.y, p0.x), bb(hw(p0.y), p0.y, p0.x), c(hw(p1.y), p1.y, p1.x), d(-hw(p1.y), p1.y, p1.x);
        // Outward is judged from the corners' average, so the points must run around the outline
        // in order and form a convex shape; either direction works. The side fans below rely on
        // the same convexity.
        Vec2 mid = (p0 + p1) * 0.5f - centroid;
        b.quad(a, bb, c, d, Vec3(0, mid.y, mid.x));
    }
    for (float side : {-1.0f, 1.0f})
        for (size_t i = 1; i + 1 < n; ++i) {
            Vec2 p0 = profile[0], p1 = profile[i], p2 = profile[i + 1];
            b.tri({side * hw(p0.y), p0.y, p0.x}, {side * hw(p1.y), p1.y, p1.x}, {side * hw(p2.y), p2.y, p2.x}, {side, 0, 0});
        }
}

bool isClosedMeshKind(const std::string& kind) {
    return kind != "plane" && std::find(kBuiltInKinds.begin(), kBuiltInKinds.end(), kind) != kBuiltInKinds.end();
}

// Registering a name again replaces its builder. A built-in name is accepted, but the built-in
// shape still wins in buildProceduralMesh.
void registerMeshKind(const std::string& kind, MeshKindBuilder build) { registeredKinds()[kind] = std::move(build); }

const std::vector<std::string>& meshKinds() {
    // One shared vector, refilled on each call so that late registrations show up; iterators from
    // an earlier call do not outlast the next.
    static std::vector<std::string> kinds;
    kinds = kBuiltInKinds;
    for (const auto& [name, build] : registeredKinds())
        if (std::find(kinds.begin(), kinds.end(), name) == kinds.end()) kinds.push_back(name);
    return kinds;
}

bool isMeshKind(const std::string& k) {
    return registeredKinds().count(k) || std::find(kBuiltInKinds.begin(), kBuiltInKinds.end(), k) != kBuiltInKinds.end();
}

MeshData buildProceduralMesh(const MeshRenderer& r) {
    MeshData m;
    Builder b(m);
    const std::string& k = r.mesh;
    if (k == "box") meshBox(b, r.size);
    else if (k == "ramp" || k == "wedge") ramp(b, r.size);
    else if (k == "cylinder") cylinderAlong(b, 1, r.radius, r.size.y, clampSegments(r.segments));
    else if (k == "sphere") sphere(b, r.radius, clampSegments(r.segments));
    else if (k == "plane") plane(b, r.size);
    else if (k == "curve") curve(b, r, 0);
    else if (k == "bank") curve(b, r, r.bank);
    else if (k == "loop") loop(b, r);
    else if (k == "pipe") pipe(b, r);
    else if (k == "wheel") cylinderAlong(b, 0, r.radius, r.size.x, clampSegments(r.segments), Vec3(4.0f), r.radius * 0.62f);
    else if (auto it = registeredKinds().find(k); it != registeredKinds().end()) it->second(b, r);
    return m;
}

// Only the name and shape parameters take part, so renderers that differ in colour, material or
// visibility get the same key and can share one mesh. A shape parameter added to MeshRenderer has
// to be added here too, or different shapes would collide.
std::string meshCacheKey(const MeshRenderer& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s|%g,%g,%g|%g|%g|%g|%g|%g|%d", r.mesh.c_str(), r.size.x, r.size.y, r.size.z, r.radius, r.angle,
                  r.width, r.thickness, r.bank, r.segments);
    return buf;
}

}  // namespace dune
