// Track props: breakables, pushables, the thrower and the rotators.
#include "course/CourseTestKit.h"
#include "course/Force.h"
#include "course/Hit.h"
#include "course/Rotators.h"
#include "course/Throw.h"
#include "platform/engine/physics/RigidBody.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// Each test passes open() its own builder. The builders capture local pointers by reference and
// fill them while the scene loads, so those pointers are usable once open() has returned.
class Props : public CourseTest {
protected:
    // A failed ASSERT_TRUE leaves this helper, not the calling test, which would then go on with
    // its pointers still null.
    void open(std::function<void(Engine&)> build) {
        scenes->add("Props", std::move(build));
        ASSERT_TRUE(engine.loadSceneNow("Props"));
    }
    Collision hitAt(const Vec3& relativeVelocity) {
        Collision c;
        c.relativeVelocity = relativeVelocity;
        return c;
    }
    // The comparison yields 0 or 1, so n grows by one per matching event. The count covers the
    // test so far, not the last step: the thrower test reads 1 and later 3.
    int spawnsOf(const std::string& name) const {
        int n = 0;
        for (auto& e : eventsOf("spawn")) n += e["template"] == name;
        return n;
    }
};

TEST_F(Props, ABreakableBreaksAboveTenUnitsPerSecondOnly) {
    Hit* crate = nullptr;
    SceneObject* debris = nullptr;
    open([&](Engine& e) {
        debris = e.createTemplate("Debris");
        SceneObject* o = e.createObject("Crate");
        o->setPosition({2, 3, 4});
        o->setRotation(quatFromEulerDegrees({0, 30, 0}));
        crate = o->addComponent<Hit>();
        crate->DestroyedObject = debris;
    });
    // The speed is the length of the vector: sqrt(36 + 64) = 10. The limit itself must leave the
    // crate whole.
    crate->onCollisionEnter(hitAt({6, 0, -8}));  // exactly 10
    step();
    ASSERT_NE(engine.scene().findByName("Crate"), nullptr);
    EXPECT_EQ(spawnsOf("Debris"), 0);
    // Just over the limit and straight down, so neither the direction nor the sign of the velocity
    // may matter.
    crate->onCollisionEnter(hitAt({0, -10.01f, 0}));
    crate->onCollisionEnter(hitAt({30, 0, 0}));  // the same frame: breaks once
    step();
    EXPECT_EQ(engine.scene().findByName("Crate"), nullptr);
    ASSERT_EQ(spawnsOf("Debris"), 1);
    // The debris takes over the crate's pose: x = 2 from its position and 30 degrees of yaw from
    // its rotation, which the event gives as Euler angles.
    auto spawn = eventsOf("spawn").back();
    EXPECT_NEAR(spawn["position"][0].get<float>(), 2, 1e-4f);
    EXPECT_NEAR(spawn["rotation"][1].get<float>(), 30, 1e-3f);
}

TEST_F(Props, ABreakableWithoutDebrisSimplyDisappears) {
    Hit* crate = nullptr;
    open([&](Engine& e) { crate = e.createObject("Crate")->addComponent<Hit>(); });
    // Called directly, without a collision. DestroyedObject was never set, so the crate must go
    // without a spawn event.
    crate->DestroyIt();
    step();
    EXPECT_EQ(engine.scene().findByName("Crate"), nullptr);
    EXPECT_TRUE(eventsOf("spawn").empty());
}

TEST_F(Props, ATouchPushesBackwardsAndTurnsGravityOn) {
    RigidBody* body = nullptr;
    Force* force = nullptr;
    open([&](Engine& e) {
        SceneObject* o = e.createObject("Barrel");
        body = o->addComponent<RigidBody>();
        // Gravity starts off, so the check below passes only if the touch switched it on.
        body->useGravity = false;
        body->mass = 10;
        force = o->addComponent<Force>();
    });
    force->onMouseDown();
    step(1, 1.0f / 120);
    EXPECT_TRUE(body->useGravity);
    EXPECT_LT(body->velocity().z, 0);  // pushed against its facing (+z)
}

TEST_F(Props, TheThrowerLaunchesOneBallPerPress) {
    SceneObject* ball = nullptr;
    open([&](Engine& e) {
        ball = e.createTemplate("Ball");
        // Without gravity nothing bends the flight, so the velocity read at the end is still that
        // of the launch.
        ball->addComponent<RigidBody>()->useGravity = false;
        SceneObject* cannon = e.createObject("Cannon");
        cannon->setRotation(quatFromEulerDegrees({0, 90, 0}));
        cannon->addComponent<Throw>()->ball = ball;
    });
    engine.queueInput([](InputState& in) { in.pressButton("Fire1"); });
    step(10);  // held: one throw
    EXPECT_EQ(spawnsOf("Ball"), 1);
    // Release and press get a step each, so the thrower sees the button up for a frame before it
    // goes down again. Two rounds add two balls to the first: 3.
    for (int i = 0; i < 2; ++i) {
        engine.queueInput([](InputState& in) { in.releaseButton("Fire1"); });
        step();
        engine.queueInput([](InputState& in) { in.pressButton("Fire1"); });
        step();
    }
    EXPECT_EQ(spawnsOf("Ball"), 3);
    // The copy flies at throwPower along the cannon's facing (+x after the turn).
    SceneObject* copy = nullptr;
    // The template carries the same name as its copies, so it has to be skipped, as do destroyed
    // balls. Of several live copies the last in the list is taken.
    for (auto& o : engine.scene().objects())
        if (o->name() == "Ball" && !o->isTemplate() && !o->isDestroyed()) copy = o.get();
    ASSERT_NE(copy, nullptr);
    Vec3 v = copy->getComponent<RigidBody>()->velocity();
    EXPECT_NEAR(v.x, 10, 0.05f);
    EXPECT_NEAR(v.z, 0, 0.05f);
}

TEST_F(Props, RotatorsTurnAtTheirRatesAndStandStillAtGameSpeedZero) {
    SceneObject *tube = nullptr, *turntable = nullptr, *fan = nullptr;
    open([&](Engine& e) {
        tube = e.createObject("Tube");
        tube->addComponent<tubeRotaion>();
        turntable = e.createObject("Turntable");
        turntable->addComponent<CarRotation>();
        fan = e.createObject("Fan");
        fan->addComponent<FanRotate>();
        e.createObject("Manager")->addComponent<GameManager1>();
    });
    // 30 frames of 1/60 s make 0.5 s, so -10 degrees means a rate of -20 per second for the tube
    // and the turntable, and 50 means 100 per second for the fan.
    step(30, 1.0f / 60);  // half a second
    EXPECT_NEAR(eulerDegreesFromQuat(tube->localRotation()).x, -10, 1e-2f);
    EXPECT_NEAR(eulerDegreesFromQuat(turntable->localRotation()).z, -10, 1e-2f);
    EXPECT_NEAR(eulerDegreesFromQuat(fan->localRotation()).z, 50, 1e-2f);
    // Compared exactly, without a tolerance: at time scale 0 the rotation may not drift even by a
    // rounding error.
    const Quat before = fan->localRotation();
    engine.time().timeScale = 0;
    step(30);
    EXPECT_EQ(fan->localRotation(), before);
}

}  // namespace
