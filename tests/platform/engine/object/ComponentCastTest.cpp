// getComponent<T> finds the first component that is a T, whatever the class shapes: the class
// itself, a subclass, a class that is a T through a second base (its T part not at its start),
// and never an unrelated class; asked again and again, the answers stay the same.
#include <gtest/gtest.h>

#include "platform/engine/object/Component.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"

using namespace dune;

namespace {

struct Wheel : Component {};
struct SpareWheel : Wheel {};
struct Horn : Component {};
struct Steerable {  // an interface some components also have
    virtual ~Steerable() = default;
    int lock = 7;
};
struct PaddedSteering : Component, Steerable {
    double padding[3] = {};
};

TEST(ComponentCast, LookupsByTypeFindTheFirstMatchThroughEveryClassShape) {
    Engine engine;
    SceneObject* a = engine.createObject("A");
    SceneObject* b = engine.createObject("B");
    auto* hornA = a->addComponent<Horn>();
    auto* spare = a->addComponent<SpareWheel>();
    auto* wheelA = a->addComponent<Wheel>();
    auto* steering = a->addComponent<PaddedSteering>();
    auto* wheelB = b->addComponent<Wheel>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->getComponent<Horn>(), hornA);
        EXPECT_EQ(a->getComponent<Wheel>(), spare) << "the subclass comes first";
        EXPECT_EQ(a->getComponent<SpareWheel>(), spare);
        EXPECT_EQ(b->getComponent<Wheel>(), wheelB);
        EXPECT_EQ(b->getComponent<SpareWheel>(), nullptr);
        EXPECT_EQ(b->getComponent<Horn>(), nullptr);
        Steerable* s = a->getComponent<Steerable>();
        ASSERT_EQ(s, static_cast<Steerable*>(steering)) << "the interface part, not the start of the object";
        EXPECT_EQ(s->lock, 7);
        EXPECT_EQ(b->getComponent<Steerable>(), nullptr);
        EXPECT_EQ(a->getComponent<Component>(), hornA);
    }
    (void)wheelA;
}

}  // namespace
