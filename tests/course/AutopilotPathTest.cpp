// The path's world points and legs follow its level root and its waypoints, however often they
// were asked for before.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "course/AutopilotPath.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"

namespace dune {
namespace {

void expectNear(const Vec3& a, const Vec3& b) { EXPECT_LT(glm::length(a - b), 1e-4f) << a.x << " " << a.y << " " << a.z; }

TEST(AutopilotPath, WorldPointsFollowTheRootAndTheWaypoints) {
    Engine engine;
    SceneObject* world = engine.createObject("World");
    SceneObject* root = engine.createObject("Level", world);
    auto* path = root->addComponent<AutopilotPath>();
    path->waypoints = {{0, 0, 0}, {0, 0, 10}, {5, 1, 20}};
    root->setLocalPosition({100, 2, 0});
    // Worked out afresh from the root's matrix and the current waypoint on each call, so it cannot
    // go stale along with the path's answers.
    auto expected = [&](size_t i) { return Vec3(root->worldMatrix() * Vec4(path->waypoints[i], 1)); };
    auto check = [&] {
        for (size_t i = 0; i < path->size(); ++i) {
            SCOPED_TRACE(i);
            // The first ask comes right after a change and the second with nothing changed; both
            // must give the same point.
            for (int ask = 0; ask < 2; ++ask) expectNear(path->worldPoint(i), expected(i));
        }
        // Stops before the loop below could index past the legs: three waypoints make two.
        ASSERT_EQ(path->worldLegLengths().size(), path->size() - 1);
        for (size_t i = 0; i + 1 < path->size(); ++i)
            EXPECT_NEAR(path->worldLegLengths()[i], glm::length(expected(i + 1) - expected(i)), 1e-4f) << "leg " << i;
    };
    check();
    // Written out as numbers, {0, 0, 10} moved by {100, 2, 0}, so this check does not lean on
    // worldMatrix.
    expectNear(path->worldPoint(1), {100, 2, 10});
    // A quarter turn about y carries +z to +x, so waypoint 1 moves to {110, 2, 0} while the leg
    // lengths stay as they were.
    root->setLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    check();
    world->setLocalPosition({0, -50, 0});  // an ancestor moved
    check();
    path->waypoints[2] = {-3, 0, 4};  // a waypoint changed in place
    check();
    path->waypoints.push_back({1, 1, 1});
    check();
}

}  // namespace
}  // namespace dune
