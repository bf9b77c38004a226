// A component kept for the lookups of every step answers as getComponent<T> does: on the object
// asked about, the first T there, through other Ts added later, and nothing once it is gone,
// even where a new object takes the old one's place in memory.
#include <gtest/gtest.h>

#include "platform/engine/object/FoundComponent.h"
#include "platform/engine/runtime/Engine.h"

using namespace dune;

namespace {

struct Pedal : Component {};
struct Mirror : Component {};

TEST(FoundComponent, AnswersAsTheLookupItKeeps) {
    Engine engine;
    SceneObject* car = engine.createObject("Car");
    SceneObject* other = engine.createObject("Other");
    car->addComponent<Mirror>();
    FoundComponent<Pedal> found;
    EXPECT_EQ(found.on(nullptr), nullptr);
    EXPECT_EQ(found.on(car), nullptr);  // none yet
    auto* first = car->addComponent<Pedal>();
    EXPECT_EQ(found.on(car), first);
    car->addComponent<Pedal>();  // a later one does not take the first one's place
    EXPECT_EQ(found.on(car), first);
    auto* onOther = other->addComponent<Pedal>();
    EXPECT_EQ(found.on(other), onOther);
    EXPECT_EQ(found.on(car), first);

    // Gone with its object; whatever comes next is looked up afresh.
    engine.destroy(car);
    engine.frame(1.0f / 60);
    for (int i = 0; i < 8; ++i) {
        SceneObject* next = engine.createObject("Next");
        EXPECT_EQ(found.on(next), nullptr) << "a component of a freed object was handed out";
        auto* pedal = next->addComponent<Pedal>();
        EXPECT_EQ(found.on(next), pedal);
        engine.destroy(next);
        engine.frame(1.0f / 60);
    }
}

}  // namespace
