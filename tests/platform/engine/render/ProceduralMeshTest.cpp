#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine/base/Log.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ProceduralMesh.h"

using namespace dune;

namespace {
MeshRenderer renderer(const std::string& kind) {
    MeshRenderer r;
    r.mesh = kind;
    return r;
}

Vec3 minCorner(const std::vector<Vec3>& t) {
    Vec3 m(1e9f);
    for (auto& p : t) m = glm::min(m, p);
    return m;
}
Vec3 maxCorner(const std::vector<Vec3>& t) {
    Vec3 m(-1e9f);
    for (auto& p : t) m = glm::max(m, p);
    return m;
}
}  // namespace

TEST(ProceduralMesh, EveryKindBuildsFiniteTrianglesWithUnitNormals) {
    for (const std::string& kind : meshKinds()) {
        SCOPED_TRACE(kind);
        MeshRenderer r = renderer(kind);
        r.angle = kind == "loop" ? 360 : kind == "pipe" ? 180
                                                        : 90;
        MeshData m = buildProceduralMesh(r);
        ASSERT_GT(m.triangleCount(), 0u);
        EXPECT_EQ(m.vertices.size() % 3, 0u);
        for (auto& v : m.vertices) {
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        }
        EXPECT_EQ(meshTriangles(r).size(), m.vertices.size());
    }
}

// Collision shapes are built from these triangles, so their extent must match what is drawn.
TEST(ProceduralMesh, ShapesFillTheirDeclaredSize) {
    MeshRenderer box = renderer("box");
    box.size = {8, 0.5f, 30};
    auto t = meshTriangles(box);
    EXPECT_EQ(t.size(), 36u);
    EXPECT_EQ(minCorner(t), Vec3(-4, -0.25f, -15));
    EXPECT_EQ(maxCorner(t), Vec3(4, 0.25f, 15));

    // A ramp rises along +z inside the same box.
    MeshRenderer ramp = renderer("ramp");
    ramp.size = {6, 2, 10};
    auto rt = meshTriangles(ramp);
    EXPECT_EQ(minCorner(rt), Vec3(-3, -1, -5));
    EXPECT_EQ(maxCorner(rt), Vec3(3, 1, 5));
    for (auto& p : rt) {
        if (p.z < -4.9f) {
            EXPECT_FLOAT_EQ(p.y, -1);  // the low end is flat on the base
        }
    }
}

TEST(ProceduralMesh, CurvesStartAtTheOriginAndTurnByTheirAngle) {
    MeshRenderer c = renderer("curve");
    c.radius = 20;
    c.angle = 90;
    c.width = 6;
    c.thickness = 0.5f;
    auto t = meshTriangles(c);
    // A right turn around (20, 0, 0): it starts across x -3..3 and ends across z 17..23 at x 20,
    // its top surface at y 0.
    Vec3 lo = minCorner(t), hi = maxCorner(t);
    EXPECT_NEAR(lo.x, -3, 1e-3f);
    EXPECT_NEAR(hi.x, 20, 1e-3f);
    EXPECT_NEAR(lo.z, 0, 1e-3f);
    EXPECT_NEAR(hi.z, 23, 0.05f);
    EXPECT_NEAR(hi.y, 0, 1e-4f);
    EXPECT_NEAR(lo.y, -0.5f, 1e-4f);

    // A negative angle turns left: a mirror image.
    c.angle = -90;
    auto m = meshTriangles(c);
    EXPECT_NEAR(minCorner(m).x, -20, 1e-3f);
    EXPECT_NEAR(maxCorner(m).x, 3, 1e-3f);

    // Banking raises the outer edge and keeps the inner edge at y 0.
    MeshRenderer b = c;
    b.mesh = "bank";
    b.angle = 90;
    b.bank = 20;
    auto bt = meshTriangles(b);
    EXPECT_NEAR(maxCorner(bt).y, 6 * std::sin(glm::radians(20.0f)), 0.01f);
}

TEST(ProceduralMesh, ALoopRisesToTwiceItsRadiusAndExitsBesideItsEntry) {
    MeshRenderer l = renderer("loop");
    l.radius = 7;
    l.angle = 360;
    l.width = 6;
    auto t = meshTriangles(l);
    EXPECT_NEAR(maxCorner(t).y, 14 + l.thickness, 0.05f);
    EXPECT_GT(maxCorner(t).x, 6 * 1.3f);
}

TEST(ProceduralMesh, UnknownKindsGiveNoTrianglesAndSaySo) {
    MeshRenderer r = renderer("doughnut");
    LogCapture log;
    EXPECT_TRUE(meshTriangles(r).empty());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("doughnut"));
}

// The renderer skips the faces of a closed kind that are turned away from the eye, so each
// closed kind must be watertight (its faces' area-weighted normals cancel out) and wound with
// every face outward (the volume its triangles enclose comes out positive).
TEST(ProceduralMesh, ClosedKindsAreWatertightWithEveryFaceOutward) {
    for (const std::string& kind : meshKinds()) {
        if (!isClosedMeshKind(kind)) continue;
        SCOPED_TRACE(kind);
        MeshRenderer r = renderer(kind);
        r.angle = kind == "loop" ? 360 : kind == "pipe" ? 180
                                                        : 90;
        r.radius = 12;  // as a course's pieces are: a bend far wider than its track
        r.width = 6;
        const MeshData m = buildProceduralMesh(r);
        Vec3 areaNormal(0);
        float volume = 0, area = 0;
        for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
            const Vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position, c = m.vertices[i + 2].position;
            const Vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(n, m.vertices[i].normal), 0) << "triangle " << i / 3 << " is wound against its normal";
            areaNormal += n * 0.5f;
            area += glm::length(n) * 0.5f;
            volume += glm::dot(a, glm::cross(b, c)) / 6;
        }
        EXPECT_LT(glm::length(areaNormal), area * 1e-4f);
        EXPECT_GT(volume, 0);
    }
    EXPECT_FALSE(isClosedMeshKind("plane"));    // one face, seen from both sides
    EXPECT_FALSE(isClosedMeshKind("no_such"));  // and any kind not known to be closed
}
