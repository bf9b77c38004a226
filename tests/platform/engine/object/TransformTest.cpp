// World transforms follow every change of an object's own transform, of an ancestor's and of its
// parent, however often they were read before (the engine keeps them between changes).
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"

using namespace dune;

namespace {

// The order matters: a point is scaled first, then turned, then moved. With scale 2, a quarter
// turn about y and position (10, 0, 5), the point (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2),
// then (10, 0, 3).
Mat4 local(const SceneObject& o) {
    return glm::scale(glm::translate(Mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()), o.localScale());
}
// The world matrix worked out from the local values up the chain, without the engine.
Mat4 expectedWorld(const SceneObject& o) { return o.parent() ? expectedWorld(*o.parent()) * local(o) : local(o); }
// Rotations are multiplied on their own, parent on the left, rather than taken out of the matrix:
// a scaled ancestor above a turned child puts shear into the matrix.
Quat expectedRotation(const SceneObject& o) { return o.parent() ? expectedRotation(*o.parent()) * o.localRotation() : o.localRotation(); }

// glm indexes a matrix by column first, so a[3] is the translation.
void expectNear(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << "column " << c << " row " << r;
}

// The members are initialised in the order they are declared, so the engine must come first and
// each parent before its child.
struct Chain {
    Engine engine;
    SceneObject* root = engine.createObject("Root");
    SceneObject* other = engine.createObject("Other");
    SceneObject* mid = engine.createObject("Mid", root);
    SceneObject* leaf = engine.createObject("Leaf", mid);
    Chain() {
        root->setLocalPosition({10, 0, 5});
        mid->setLocalPosition({0, 2, 0});
        mid->setLocalRotation(glm::angleAxis(0.5f, Vec3(0, 1, 0)));
        // The turn of the middle object makes this offset depend on it: (1, 0, 3) turned by 0.5
        // rad becomes about (2.32, 0, 2.15), which puts the leaf near (12.32, 2, 7.15) in the
        // world.
        leaf->setLocalPosition({1, 0, 3});
        other->setLocalPosition({-4, 1, 0});
        other->setLocalRotation(glm::angleAxis(-1.0f, Vec3(1, 0, 0)));
    }
};

TEST(Transform, WorldValuesFollowEveryChangeUpTheChainAfterTheyWereRead) {
    const Quat turn = glm::angleAxis(1.2f, glm::normalize(Vec3(0.3f, 1, 0.2f)));
    const std::vector<std::pair<const char*, std::function<void(Chain&)>>> changes = {
        {"root moved", [](Chain& c) { c.root->setLocalPosition({3, -1, 8}); }},
        {"root turned", [&](Chain& c) { c.root->setLocalRotation(turn); }},
        {"root scaled", [](Chain& c) { c.root->setLocalScale({2, 1, 0.5f}); }},
        {"root placed by the simulation", [&](Chain& c) { c.root->setWorldPoseFromSimulation({7, 7, 7}, turn); }},
        {"middle placed in the world", [](Chain& c) { c.mid->setPosition({0, 0, 0}); }},
        {"middle turned in the world", [&](Chain& c) { c.mid->setRotation(turn); }},
        {"middle moved to another parent, keeping its world pose", [](Chain& c) { c.mid->setParent(c.other); }},
        {"middle moved to another parent, keeping its local pose", [](Chain& c) { c.mid->setParent(c.other, false); }},
        {"middle made a root", [](Chain& c) { c.mid->setParent(nullptr, false); }},
        {"leaf moved", [](Chain& c) { c.leaf->setLocalPosition({0, 9, 0}); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A new chain for each case keeps one change from hiding what another failed to refresh.
        Chain c;
        // Without these reads nothing would be kept yet, and a change that forgot to mark the leaf
        // as out of date would still pass.
        for (int i = 0; i < 2; ++i) {  // read (and kept) before the change
            c.leaf->worldMatrix();
            c.leaf->position();
            c.leaf->rotation();
        }
        const uint64_t before = c.leaf->worldVersion();
        change(c);
        EXPECT_NE(c.leaf->worldVersion(), before) << "what was derived from the old pose is worked out again";
        // Reading the version must not raise it, or everything derived from the pose would be
        // worked out again at each look.
        EXPECT_EQ(c.leaf->worldVersion(), c.leaf->worldVersion());
        for (SceneObject* o : {c.root, c.mid, c.leaf}) {
            SCOPED_TRACE(o->name());
            expectNear(o->worldMatrix(), expectedWorld(*o));
            const Quat r = o->rotation(), e = expectedRotation(*o);
            // q and -q are the same rotation, so the dot product may be 1 or -1; only its size is
            // compared.
            EXPECT_NEAR(std::fabs(glm::dot(r, e)), 1.0f, 1e-5f);
            const Vec3 p = o->position(), ep = Vec3(expectedWorld(*o)[3]);
            EXPECT_NEAR(glm::length(p - ep), 0.0f, 1e-4f);
        }
    }
}

TEST(Transform, ASpawnedCopyAndAChildCreatedLaterHaveTheirOwnWorldValues) {
    Chain c;
    c.leaf->worldMatrix();  // kept on the original
    SceneObject* copy = c.engine.spawn(*c.mid, {50, 0, 0}, glm::angleAxis(2.0f, Vec3(0, 1, 0)));
    // This stops the test before children()[0] is read from an empty list.
    ASSERT_EQ(copy->children().size(), 1u);
    expectNear(copy->worldMatrix(), expectedWorld(*copy));
    expectNear(copy->children()[0]->worldMatrix(), expectedWorld(*copy->children()[0]));
    expectNear(c.leaf->worldMatrix(), expectedWorld(*c.leaf));

    // The new child hangs under a leaf whose world matrix has just been read, so it must start
    // from the parent's kept pose without taking it for its own.
    SceneObject* late = c.engine.createObject("Late", c.leaf);
    late->setLocalPosition({0, 0, 1});
    expectNear(late->worldMatrix(), expectedWorld(*late));
}

}  // namespace
