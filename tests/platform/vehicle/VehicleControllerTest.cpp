/*
 * Tests the VehicleController alone, feeding pedal and steering values straight in through
 * setDriverInput() instead of holding buttons. A typical test loads a DrivingWorld, lets the car
 * settle for half a second, sets an input and runs the engine, then reads speed, heading or
 * contacts. An input stays in force until the next call replaces it, so one call can cover many
 * frames. Tests that need a special starting state register their own scene and look the
 * controller up through the engine, since the world's car and controller pointers are filled only
 * by load().
 */
#include <gtest/gtest.h>

#include "platform/vehicle/VehicleTestRig.h"

using namespace dune;
using dune::test::DrivingWorld;

namespace {

// Keeps a copy of each contact as it begins, so a test can check both what was hit and how often.
struct ContactLog : Component {
    std::vector<Collision> hits;
    void onCollisionEnter(const Collision& c) override { hits.push_back(c); }
};

TEST(VehicleController, DrivesForwardThenBrakesToRest) {
    DrivingWorld w;
    w.load();
    w.run(0.5f);  // settle on the springs
    EXPECT_TRUE(w.controller->engineRunning);
    EXPECT_EQ(w.controller->wheelsTouching(), 4);
    const float z0 = w.car->position().z;
    // The arguments are throttle, brake, steer and handbrake.
    w.controller->setDriverInput(1, 0, 0, 0);
    w.run(3);
    const float fwd = w.controller->forwardSpeed();
    EXPECT_GT(fwd, 15.0f);
    EXPECT_GT(w.car->position().z - z0, 20.0f);
    EXPECT_NEAR(std::abs(w.car->position().x), 0.0f, 0.5f) << "drives straight";
    EXPECT_GT(w.car->up().y, 0.98f) << "stays flat";
    // forwardSpeed() and the body velocity are in m/s, so the factor 3.6 gives km/h: 15 m/s would
    // read as 54.
    EXPECT_NEAR(w.controller->speed, glm::length(w.body().velocity()) * 3.6f, 1.5f) << "the default speed value is km/h";
    EXPECT_GT(w.controller->gear(), 1);

    w.controller->setDriverInput(0, 1, 0, 0);
    float t = w.runUntil([&] { return w.controller->forwardSpeed() < 0.5f; }, 6);
    EXPECT_LT(t, 4.0f) << "brakes bring it down from " << fwd << " m/s";
    // The brake has to be released here. Held at a standstill it drives the car backwards, as the
    // next test shows, and the check for rest would fail.
    w.controller->setDriverInput(0, 0, 0, 0);
    w.run(2);
    EXPECT_LT(glm::length(w.body().velocity()), 0.2f) << "and it stays at rest";
}

TEST(VehicleController, BrakePedalReversesFromStandstill) {
    DrivingWorld w;
    w.load();
    w.run(0.5f);
    w.controller->setDriverInput(0, 1, 0, 0);
    w.run(2);
    EXPECT_LT(w.controller->forwardSpeed(), -2.0f);
}

TEST(VehicleController, SteersLeftAndRight) {
    struct Case {
        const char* side;
        // Multiplying a measured value by this sign lets one set of bounds serve both sides: a
        // left turn of -30 degrees becomes 30.
        float sign;  // of the heading change (positive: turned right, toward +x)
    };
    for (const Case& c : {Case{"right", 1}, Case{"left", -1}}) {
        DrivingWorld w;
        w.load();
        w.run(0.5f);
        w.controller->setDriverInput(1, 0, 0, 0);
        // The car picks up speed going straight first, because steering has no effect on the
        // heading of a standing car.
        w.run(1);
        w.controller->setDriverInput(1, 0, c.sign, 0);
        w.run(1.5f);
        EXPECT_GT(w.heading() * c.sign, 20.0f) << c.side;
        EXPECT_GT(w.car->position().x * c.sign, 1.0f) << c.side;
        EXPECT_GT(w.controller->steeringAngle() * c.sign, 0.0f) << c.side;
        EXPECT_GT(w.car->up().y, 0.9f) << c.side << ": stable in the turn";
    }
}

TEST(VehicleController, WithoutControlOrEngineItDoesNotDrive) {
    struct Case {
        const char* what;
        std::function<void(DrivingWorld&)> apply;
    };
    const Case cases[] = {
        {"control flag clear", [](DrivingWorld& w) { w.controller->canControl = false; }},
        {"engine off", [](DrivingWorld& w) { w.controller->killEngine(); }},
        {"controller disabled", [](DrivingWorld& w) { w.controller->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        DrivingWorld w;
        w.load();
        w.run(0.5f);
        c.apply(w);
        // Gas and right steer are both applied, so a car that still obeyed would show up in its
        // speed as well as its heading.
        w.controller->setDriverInput(1, 0, 1, 0);
        w.run(2);
        EXPECT_LT(glm::length(w.body().velocity()), 0.3f) << c.what;
        EXPECT_NEAR(w.heading(), 0.0f, 1.0f) << c.what;
    }
}

TEST(VehicleController, DisablingWhileDrivingStopsTheDrive) {
    DrivingWorld w;
    w.load();
    w.run(0.5f);
    w.controller->setDriverInput(1, 0, 0, 0);
    w.run(2);
    const float before = w.controller->forwardSpeed();
    // The throttle input is left at 1, so the loss of speed comes from disabling the controller
    // and not from lifting the pedal.
    w.controller->setEnabled(false);
    w.run(2);
    EXPECT_LT(w.controller->forwardSpeed(), before - 0.5f) << "rolls out, no longer driven";
    EXPECT_GT(w.controller->forwardSpeed(), 5.0f) << "without braking hard";
}

// A disabled controller must still hold up its car. It is disabled while the scene is being built,
// so it never gets a step in the enabled state.
TEST(VehicleController, ACarStoredWithItsControllerDisabledStandsOnItsWheels) {
    DrivingWorld w;
    w.scenes->add("Parked", [&](Engine& e) {
        SceneObject* ground = e.createObject("Ground");
        ground->setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {100, 1, 100};
        SceneObject* car = e.createObject("Car");
        car->setPosition({0, 1.2f, 0});
        car->addComponent<RigidBody>();
        car->addComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.0f};
        car->addComponent<VehicleController>()->setEnabled(false);
    });
    w.engine.setSceneSource(w.scenes);
    w.engine.loadSceneNow("Parked");
    w.run(1.5f);
    auto* vc = w.engine.findComponent<VehicleController>();
    EXPECT_EQ(vc->wheelsTouching(), 4);
    // The ground's top is at 0 and the chassis box is 0.6 high, so a car lying on its belly would
    // sit at about 0.3. More than 0.6 means the wheels carry it.
    EXPECT_GT(vc->gameObject().position().y, 0.6f) << "the chassis rides above the ground";
}

TEST(VehicleController, EngineStartsAfterItsStartUpAndToggles) {
    DrivingWorld w;
    w.load();
    // The car comes out of load() with its engine running, so it is stopped first to watch a full
    // start.
    w.controller->killEngine();
    w.controller->engineStartTime = 0.5f;
    w.controller->startStopEngine();
    EXPECT_TRUE(w.controller->engineStarting);
    EXPECT_FALSE(w.controller->engineRunning);
    w.controller->startStopEngine();  // pressing again while starting changes nothing
    EXPECT_TRUE(w.controller->engineStarting);
    // 0.3 s is short of the 0.5 s start time. The second run brings the total to 0.6 s, past it.
    w.run(0.3f);
    EXPECT_FALSE(w.controller->engineRunning);
    w.run(0.3f);
    EXPECT_TRUE(w.controller->engineRunning);
    EXPECT_FALSE(w.controller->engineStarting);
    // Once running, the same call stops the engine at once, with no delay like the one at the
    // start.
    w.controller->startStopEngine();
    EXPECT_FALSE(w.controller->engineRunning);
}

TEST(VehicleController, RunEngineAtAwakeDecidesTheStartingState) {
    DrivingWorld w;
    w.scenes->add("Off", [&](Engine& e) {
        SceneObject* car = e.createObject("Car");
        car->addComponent<RigidBody>();
        // Set inside the scene builder, before the car wakes up; changed after loading it would
        // come too late to decide the starting state.
        car->addComponent<VehicleController>()->runEngineAtAwake = false;
    });
    w.engine.setSceneSource(w.scenes);
    w.engine.loadSceneNow("Off");
    EXPECT_FALSE(w.engine.findComponent<VehicleController>()->engineRunning);
}

// Drops the car onto a raised slab and checks that the contact is reported although only the
// wheels, not the chassis box, come to rest on it.
TEST(VehicleController, WheelsLandingOnABodyReportTheContact) {
    DrivingWorld w;
    SceneObject* plane = nullptr;
    w.load({0, 3, 0}, [&](Engine& e) {
        plane = e.createObject("Plane");
        plane->setLayer(Layers::nameToLayer("Plane"));
        plane->setPosition({0, 1, 0});
        plane->addComponent<BoxCollider>()->size = {20, 0.4f, 20};
    });
    auto* log = w.car->addComponent<ContactLog>();
    w.run(1.5f);
    ASSERT_FALSE(log->hits.empty());
    EXPECT_EQ(log->hits[0].gameObject(), plane);
    EXPECT_EQ(log->hits[0].otherCollider.get(), plane->getComponent<BoxCollider>());
    EXPECT_EQ(log->hits[0].gameObject()->layerName(), "Plane");
    // The slab is centred at 1 and 0.4 thick, so its top is at 1.2. The chassis box reaches 0.3
    // below its centre, so anything above 1.5 leaves a gap beneath it.
    EXPECT_GT(w.car->position().y, 1.2f + 0.3f) << "it stands on its wheels, the chassis clear of the plane";
    // Four wheels land, yet the body counts as one contact, and staying on it adds no further
    // entry.
    EXPECT_EQ(log->hits.size(), 1u) << "resting on it reports nothing more";
}

TEST(VehicleController, SameInputsGiveTheSameTrajectory) {
    auto drive = [](DrivingWorld& w) {
        std::vector<Vec3> path;
        for (int i = 0; i < 240; ++i) {
            // The comparisons turn into 0 or 1: gas from frame 21 on, right steer in frames 101 to
            // 159 and handbrake in 141 to 149, so the slide begins and ends inside the turn.
            w.controller->setDriverInput(i > 20, 0, i > 100 && i<160, i> 140 && i < 150);
            w.engine.frame(1.0f / 60);
            path.push_back(w.car->position());
        }
        return path;
    };
    DrivingWorld a, b;
    a.load();
    b.load();
    const auto first = drive(a);
    // Positions are compared exactly, without a tolerance, so a difference in the last bit of any
    // of the 240 frames fails the test.
    EXPECT_EQ(first, drive(b)) << "two runs side by side";
    // Loading runs the scene builder again, which points a.car and a.controller at the new objects
    // before drive() uses them.
    a.engine.loadSceneNow("Drive");  // a restart of the same scene
    EXPECT_EQ(first, drive(a)) << "a restarted scene";
}

TEST(VehicleController, SpeedValueFollowsThePluggedRule) {
    DrivingWorld w;
    w.load();
    w.body().setVelocity({0, 0, 10});
    // 2.5 differs from the default 3.6, so a controller that ignored the rule would be caught: 10
    // m/s gives 25 instead of 36.
    w.controller->speedRule = ([](const Vec3& v) { return std::optional<float>(glm::length(v) * 2.5f); });
    w.engine.frame(1.0f / 60);
    EXPECT_NEAR(w.controller->speed, glm::length(w.body().velocity()) * 2.5f, 0.6f);
    // An arbitrary mark that no computed speed would match here; it survives only if an empty
    // result writes nothing.
    w.controller->speed = 77;
    w.controller->speedRule = ([](const Vec3&) { return std::optional<float>(); });
    w.run(0.2f);
    EXPECT_EQ(w.controller->speed, 77) << "no value from the rule leaves the speed as it was";
}

TEST(VehicleController, LayoutStepRunsOnlyWhileTheDriverHasTheCar) {
    DrivingWorld w;
    w.load();
    // Everything is hidden by hand first, so a button seen active later must have been switched on
    // by the layout step.
    for (ControlButton* b : {w.gas, w.brake, w.left, w.right, w.handbrake}) b->gameObject().setActive(false);
    w.controller->canControl = false;
    w.run(0.1f);
    EXPECT_FALSE(w.gas->gameObject().activeSelf());
    w.controller->canControl = true;
    w.run(0.1f);
    for (ControlButton* b : {w.gas, w.brake, w.left, w.right, w.handbrake})
        EXPECT_TRUE(b->gameObject().activeSelf()) << b->gameObject().name() << ": the default layout shows all five";

    int calls = 0;
    // With a rule plugged in, the rule does the layout; the counter tells whether the step ran at
    // all.
    w.controller->layoutRule = [&](VehicleController& c) {
        ++calls;
        c.leftButton->setActive(false);
    };
    w.run(0.1f);
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(w.left->gameObject().activeSelf());
    w.controller->useOnScreenButtons = false;
    // Reset after the flag is cleared, so calls counted from here on would come only from a car
    // that no longer uses the buttons.
    calls = 0;
    w.run(0.1f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
