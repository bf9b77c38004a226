// The game's rules inside the car controller: speed by the chosen car, controls by mode.
#include "course/CourseTestKit.h"
#include "course/VehicleRules.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/CrossSceneState.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// Checks the rules the game plugs into the car controller: a speed value worked out from the
// body's velocity and the chosen car, and a button layout chosen by tilt or touch mode. The speed
// rule is called as a plain function, while the layout tests install the rules on a car with five
// buttons and call layoutRule by hand. Both read the static SelectCarState, so its flags have to
// be set before each call. The last test installs the rules in one of two engines to show that
// they are kept per car.
TEST(SpeedRule, BodySpeedTimesTheHighestChosenCarsFactor) {
    const Vec3 v{0, 6, 8};                          // 10 units per second
    EXPECT_FALSE(courseSpeedValue(v).has_value());  // no car chosen: left as it was
    const float factors[] = {2.5f, 3.0f, 3.5f, 4.0f, 4.5f};
    for (int n = 1; n <= 5; ++n) {
        // Clears the previous pass's car, so each factor is tested with one car chosen.
        SelectCarState::reset();
        SelectCarState::carPlay(n) = true;
        EXPECT_FLOAT_EQ(*courseSpeedValue(v), 10 * factors[n - 1]) << "car " << n;
    }
    SelectCarState::car2Play = true;
    SelectCarState::car4Play = true;
    // The loop leaves car 5 chosen, and it would win. With it cleared, cars 2 and 4 remain and the
    // higher one counts: 10 x 4.0 = 40.
    SelectCarState::car5Play = false;
    EXPECT_FLOAT_EQ(*courseSpeedValue(v), 40);
    SelectCarState::reset();
    SelectCarState::car1Play = true;
    EXPECT_FLOAT_EQ(*courseSpeedValue({60, 0, 0}), 150);  // the top-speed report's threshold
}

// A scene with one car and five buttons, each at its own position, so that a button moved by the
// layout rule can be told from one left at home.
class Layout : public CourseTest {
protected:
    void SetUp() override {
        CourseTest::SetUp();
        scenes->add("Course", [this](Engine& e) {
            car = e.createObject("Car")->addComponent<VehicleController>();
            auto button = [&](const char* name, Vec2 at, Vec2 anchor) {
                SceneObject* o = e.createObject(name);
                auto* rect = o->addComponent<RectTransform>();
                rect->anchoredPosition = at;
                // Equal minimum and maximum anchors pin the button to one point of the screen,
                // which is why anchor() below needs to read only the minimum.
                rect->anchorMin = rect->anchorMax = anchor;
                return o;
            };
            gas = button("Gas", {-170, 200}, {1, 0});
            brake = button("Brake", {-420, 160}, {1, 0});
            left = button("Left", {150, 170}, {0, 0});
            right = button("Right", {400, 170}, {0, 0});
            handbrake = button("Handbrake", {300, 400}, {0, 0});
            car->gasButton = gas;
            car->brakeButton = brake;
            car->leftButton = left;
            car->rightButton = right;
            car->handbrakeButton = handbrake;
        });
        ASSERT_TRUE(engine.loadSceneNow("Course"));
        // The car exists only once the builder has run, so the rules go in after the load, with
        // the buttons already wired and placed.
        installCourseVehicleRules(*car);
    }
    Vec2 at(SceneObject* o) { return o->getComponent<RectTransform>()->anchoredPosition; }
    Vec2 anchor(SceneObject* o) { return o->getComponent<RectTransform>()->anchorMin; }
    VehicleController* car = nullptr;
    SceneObject *gas = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr, *handbrake = nullptr;
};

TEST_F(Layout, TiltShowsGasAndBrakeWithBrakeWhereLeftWas) {
    SelectCarState::Tilt = true;
    SelectCarState::Touch = false;
    car->layoutRule(*car);
    EXPECT_TRUE(gas->activeSelf());
    EXPECT_TRUE(brake->activeSelf());
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_FALSE(handbrake->activeSelf());
    // The left button's home position. The anchor has to move along with it, since the same offset
    // from the right-hand corner would be another place.
    EXPECT_EQ(at(brake), Vec2(150, 170));
    EXPECT_EQ(anchor(brake), Vec2(0, 0));  // on the left steering button's side of the screen
}

TEST_F(Layout, TouchShowsAllFiveWithBrakeBackHomeAndHandbrakeOutOfView) {
    SelectCarState::Tilt = true;
    SelectCarState::Touch = false;
    car->layoutRule(*car);  // moves the brake first
    SelectCarState::Tilt = false;
    SelectCarState::Touch = true;
    // The brake now stands where the left button belongs, so this call has to bring back both its
    // position and its anchor.
    car->layoutRule(*car);
    for (SceneObject* o : {gas, brake, left, right, handbrake}) EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_EQ(at(brake), Vec2(-420, 160));
    EXPECT_EQ(anchor(brake), Vec2(1, 0));
    // The handbrake stays active but is moved away: from the left-hand anchor the builder gave it,
    // x = -800 lies beyond the screen's left edge.
    EXPECT_EQ(at(handbrake), Vec2(-800, 110));
}

TEST(CourseRules, ArePluggedIntoEachCarOfTheCourseAlone) {
    // A course plugs its rules into its own cars; a car elsewhere (another engine, a garage
    // showroom) keeps the package's defaults.
    Engine course, other;
    // Both engines build from the same source, so the install call is the only difference between
    // their cars.
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Cars", [](Engine& e) {
        e.createObject("A")->addComponent<VehicleController>();
        e.createObject("B")->addComponent<VehicleController>();
    });
    course.setSceneSource(scenes);
    other.setSceneSource(scenes);
    ASSERT_TRUE(course.loadSceneNow("Cars"));
    ASSERT_TRUE(other.loadSceneNow("Cars"));
    // The rules are stored on the cars themselves, so the scene must be loaded before this call.
    installCourseVehicleRules(course);
    for (VehicleController* c : course.findComponents<VehicleController>()) {
        EXPECT_TRUE(c->speedRule) << c->gameObject().name();
        EXPECT_TRUE(c->layoutRule) << c->gameObject().name();
    }
    for (VehicleController* c : other.findComponents<VehicleController>()) {
        EXPECT_FALSE(c->speedRule) << c->gameObject().name();
        EXPECT_FALSE(c->layoutRule) << c->gameObject().name();
    }
}

}  // namespace
