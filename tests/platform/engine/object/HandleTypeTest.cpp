// A handle names one kind of target. It cannot be built from raw bits or turned into a handle of
// an unrelated class; it widens to a base class, and the one narrowing, handleCast, checks the
// class of the live target.
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/engine/object/Component.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"

using namespace dune;

namespace {

// Wheel and SpareWheel form a chain to widen and narrow along, while Horn sits on a separate
// branch under Component and must be refused.
struct Wheel : Component {};
struct SpareWheel : Wheel {};
struct Horn : Component {};

static_assert(!std::is_constructible_v<Handle<Wheel>, HandleBits>, "raw bits make no handle");
static_assert(!std::is_constructible_v<Handle<Horn>, Handle<Wheel>>, "no handle turns into one of an unrelated class");
static_assert(!std::is_constructible_v<Handle<SpareWheel>, Handle<Wheel>>, "narrowing goes through handleCast only");
static_assert(!std::is_constructible_v<Handle<Component>, ObjectHandle>, "an object's handle is no component's");
static_assert(std::is_convertible_v<Handle<SpareWheel>, Handle<Wheel>>, "a handle widens to its bases");
// handleTo takes the handle's type from the static type of its argument; declval supplies that
// argument without an object, since decltype evaluates nothing.
static_assert(std::is_same_v<decltype(handleTo(std::declval<SpareWheel&>())), Handle<SpareWheel>>);

TEST(HandleTypes, WideningAndCheckedNarrowingNameTheSameLiveComponent) {
    Engine engine;
    SceneObject* car = engine.createObject("Car");
    auto* spare = car->addComponent<SpareWheel>();
    auto* horn = car->addComponent<Horn>();

    // handleTo(*spare) gives a Handle<SpareWheel>, so this line already goes through the widening
    // conversion.
    Handle<Wheel> wheel = handleTo(*spare);
    EXPECT_EQ(wheel.get(), spare);
    Handle<Component> any = wheel;
    EXPECT_EQ(any, spare->handle());
    EXPECT_EQ(handleCast<SpareWheel>(any).get(), spare);
    // Narrowing accepts a target derived from the class asked for: the live object is a
    // SpareWheel, and asking for Wheel succeeds.
    EXPECT_EQ(handleCast<Wheel>(any).get(), spare);
    EXPECT_EQ(handleCast<Horn>(horn->handle()).get(), horn);

    engine.destroy(car);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(wheel);
    EXPECT_FALSE(handleCast<SpareWheel>(any)) << "a handle whose target is gone narrows to an empty one";
}

TEST(HandleTypesDeathTest, NarrowingToAClassTheTargetIsNotIsStoppedOrEmpty) {
    // The threadsafe style starts the test binary afresh for the child process instead of only
    // forking, so the child does not inherit a half-copied set of threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if DUNE_ASSERTS_ON
    EXPECT_DEATH(
        {
            Engine engine;
            auto* horn = engine.createObject("Car")->addComponent<Horn>();
            handleCast<Wheel>(horn->handle());
        },
        "is not of the class asked for");
#else
    // With asserts compiled out the same mismatch must give an empty handle, never one that reads
    // a Horn as a Wheel.
    Engine engine;
    auto* horn = engine.createObject("Car")->addComponent<Horn>();
    EXPECT_FALSE(handleCast<Wheel>(horn->handle()));
    EXPECT_EQ(handleCast<Wheel>(horn->handle()).get(), nullptr);
#endif
}

}  // namespace
