/*
 * Runs a complete Engine in frames of fixed length and checks what its physics does to objects and
 * reports about them. A test hands load a builder that makes the objects and stores pointers to
 * them in the test's locals; run or engine.frame then moves time on, and the assertions read the
 * live components. Those pointers hold only while the scene they came from is loaded. Recorder
 * components gather the callbacks during the steps, to be read afterwards. Expected values come
 * from simple mechanics, with tolerances for the solver and the step length.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/data/Refs.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/physics/ShapeFactory.h"
#include "platform/engine/render/MeshRenderer.h"

using namespace dune;

namespace {

// Writes down every contact and trigger entry its object hears about.
struct Recorder : Component {
    // Each Collision is copied, because the reference passed to the handler need not outlive the
    // call.
    std::vector<Collision> hits;
    // Names are kept instead of pointers, so the list stays readable after an object has been
    // destroyed.
    std::vector<std::string> triggers;  // name of the other collider's object
    int mouseDowns = 0;
    void onCollisionEnter(const Collision& c) override { hits.push_back(c); }
    void onTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name()); }
    void onMouseDown() override { ++mouseDowns; }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    std::shared_ptr<SceneBuilders> scenes = std::make_shared<SceneBuilders>();

    // The builder stays registered and runs again if "Test" is reloaded, so the locals it captures
    // by reference must still exist then. The ASSERT leaves only this helper when it fails; the
    // calling test goes on.
    void load(std::function<void(Engine&)> build) {
        scenes->add("Test", std::move(build));
        engine.setSceneSource(scenes);
        ASSERT_TRUE(engine.loadSceneNow("Test"));
    }
    void run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so that 0.1 s gives 6 frames
        // even if the float product falls just under 6.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) engine.frame(1.0f / 60);
    }
    static SceneObject* ground(Engine& e, const std::string& layer = "Default") {
        SceneObject* g = e.createObject("Ground");
        // The slab is 1 high and centred at -0.5, which puts its top face at y = 0; the resting
        // heights in these tests count from there.
        g->setPosition({0, -0.5f, 0});
        g->setLayer(Layers::nameToLayer(layer));
        g->addComponent<BoxCollider>()->size = {200, 1, 200};
        return g;
    }
    // The collider keeps its default size, a unit cube, so a box at rest on the ground has its
    // centre at y = 0.5.
    static SceneObject* box(Engine& e, const std::string& name, Vec3 at, float mass = 1) {
        SceneObject* b = e.createObject(name);
        b->setPosition(at);
        b->addComponent<RigidBody>()->mass = mass;
        b->addComponent<BoxCollider>();
        return b;
    }
};

TEST_F(PhysicsTest, DroppedBoxReportsOneContactWithItsImpactVelocity) {
    SceneObject *b = nullptr, *g = nullptr;
    load([&](Engine& e) {
        g = ground(e);
        b = box(e, "Box", {0, 5.5f, 0});  // bottom face 5 m above the ground
        b->addComponent<Recorder>();
        g->addComponent<Recorder>();
    });
    // The fall takes about sqrt(2 * 5 / 9.81) = 1.0 s, which leaves some 1.5 s of rest in which a
    // repeated report would show up.
    run(2.5f);
    auto& boxHits = b->getComponent<Recorder>()->hits;
    ASSERT_EQ(boxHits.size(), 1u) << "a resting box must not report its contact again";
    const Collision& hit = boxHits[0];
    EXPECT_EQ(hit.gameObject(), g);
    EXPECT_EQ(hit.otherCollider.get(), g->getComponent<BoxCollider>());
    // Falling 5 m: about sqrt(2 g h) = 9.9 m/s; the ground moves up relative to the box.
    EXPECT_NEAR(hit.relativeVelocity.y, 9.9f, 0.4f);
    // The normal points from the other collider towards the object that hears of the hit, here
    // from the ground up to the box.
    EXPECT_NEAR(hit.normal.y, 1.0f, 0.05f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    // The other side hears of it too, with the box as the other object.
    auto& groundHits = g->getComponent<Recorder>()->hits;
    ASSERT_EQ(groundHits.size(), 1u);
    EXPECT_EQ(groundHits[0].gameObject(), b);
    // The relative velocity is the other object's minus one's own: the box hears 0 - (-9.9) = 9.9,
    // the ground hears -9.9 - 0.
    EXPECT_NEAR(groundHits[0].relativeVelocity.y, -9.9f, 0.4f);
    EXPECT_NEAR(b->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, FastBallReportsTheSpeedItHitWith) {
    // A thrown ball meets a crate: the contact carries the speed of the throw, not what is left
    // after the solver has already pushed the two apart.
    SceneObject *ball = nullptr, *crate = nullptr;
    load([&](Engine& e) {
        crate = e.createObject("Crate");
        crate->setPosition({0, 1, 10});
        ground(e);
        crate->addComponent<RigidBody>()->mass = 20;
        crate->addComponent<BoxCollider>()->size = {2, 2, 2};
        crate->addComponent<Recorder>();
        ball = e.createObject("Ball");
        ball->setPosition({0, 1, 0});
        auto* rb = ball->addComponent<RigidBody>();
        rb->mass = 5;
        rb->useGravity = false;
        ball->addComponent<SphereCollider>()->radius = 0.3f;
    });
    // The ball's front starts at z = 0.3 and the crate's near face is at z = 9, so they meet after
    // 8.7 / 21.5 = 0.4 s, well within the run.
    ball->getComponent<RigidBody>()->setVelocity({0, 0, 21.5f});
    run(1);
    std::vector<Collision> fromBall;
    // The crate also stands on the ground and may report that contact first, so only hits by the
    // ball are picked out.
    for (const Collision& c : crate->getComponent<Recorder>()->hits)
        if (c.gameObject() == ball) fromBall.push_back(c);
    ASSERT_FALSE(fromBall.empty());
    EXPECT_NEAR(glm::length(fromBall[0].relativeVelocity), 21.5f, 0.5f);
    EXPECT_GT(fromBall[0].relativeVelocity.z, 0) << "the ball moves along +z relative to the crate";
}

TEST_F(PhysicsTest, BouncingAgainReportsAgain) {
    SceneObject* b = nullptr;
    load([&](Engine& e) {
        SceneObject* g = ground(e);
        // Both colliders get a restitution because Bullet by default multiplies the two, and a
        // zero on either side would stop the bounce.
        g->getComponent<BoxCollider>()->restitution = 0.6f;
        b = box(e, "Ball", {0, 3, 0});
        b->getComponent<BoxCollider>()->restitution = 0.6f;
        b->addComponent<Recorder>();
    });
    run(3);
    // The number of bounces depends on the solver; two hits are enough to show that a contact
    // which ended and came back counts anew.
    EXPECT_GE(b->getComponent<Recorder>()->hits.size(), 2u);
}

TEST_F(PhysicsTest, TriggerReportsOneEntryPerEntry) {
    SceneObject *zone = nullptr, *b = nullptr;
    load([&](Engine& e) {
        zone = e.createObject("Zone");
        zone->setPosition({0, 2, 0});
        auto* c = zone->addComponent<BoxCollider>();
        c->isTrigger = true;
        c->size = {4, 4, 4};
        zone->addComponent<Recorder>();
        b = box(e, "Car", {-6, 2, 0});
        b->getComponent<RigidBody>()->useGravity = false;
        b->addComponent<Recorder>();
    });
    auto* rb = b->getComponent<RigidBody>();
    rb->setVelocity({6, 0, 0});
    // The zone spans x from -2 to 2 and the car is 1 wide, so at 6 m/s they overlap from x = -2.5
    // at 0.58 s to x = 2.5 at 1.42 s. After 2 s the car is near x = 6.
    run(2);  // through the zone and out the far side
    EXPECT_EQ(zone->getComponent<Recorder>()->triggers, std::vector<std::string>{"Car"});
    EXPECT_EQ(b->getComponent<Recorder>()->triggers, std::vector<std::string>{"Zone"});
    EXPECT_TRUE(b->getComponent<Recorder>()->hits.empty()) << "a trigger is no contact";
    EXPECT_GT(b->position().x, 4.0f) << "a trigger does not stop what passes";
    // Back in by teleport, out again, in again: two more entries.
    rb->teleport({0, 2, 0}, Quat(1, 0, 0, 0), Vec3(0));
    // Each run between teleports gives the steps time to notice that the overlap began or ended;
    // without the one at x = -10 the next entry would be no new entry.
    run(0.2f);
    rb->teleport({-10, 2, 0}, Quat(1, 0, 0, 0), Vec3(0));
    run(0.2f);
    rb->teleport({0.5f, 2, 0}, Quat(1, 0, 0, 0), Vec3(0));
    run(0.2f);
    EXPECT_EQ(zone->getComponent<Recorder>()->triggers.size(), 3u);
}

TEST_F(PhysicsTest, FrozenBodyStaysPut) {
    SceneObject* b = nullptr;
    load([&](Engine& e) {
        ground(e);
        b = box(e, "Car", {0, 4, 0});
    });
    // The box is still in the air after falling about 0.4 m, so freezing has to stop real motion
    // as well as the velocities set below.
    run(0.3f);
    auto* rb = b->getComponent<RigidBody>();
    rb->setVelocity({5, 0, 3});
    rb->setAngularVelocity({0, 2, 0});
    rb->setConstraints(kFreezeAll);
    Vec3 at = b->position();
    Quat rot = b->rotation();
    // On a body of mass 1 this push would be plain to see if the freeze let any of it through.
    rb->addForce({0, 5000, 0});
    run(2);
    EXPECT_NEAR(glm::distance(b->position(), at), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(b->rotation(), rot)), 1.0f, 1e-5f);
    EXPECT_EQ(rb->velocity(), Vec3(0));
}

TEST_F(PhysicsTest, FreezingOneAxisKeepsTheOthersFree) {
    SceneObject* b = nullptr;
    load([&](Engine& e) { b = box(e, "Slider", {0, 10, 0}); });
    auto* rb = b->getComponent<RigidBody>();
    // Gravity stays on, so the frozen y axis has to hold the body up: left free it would fall
    // about 4.9 m in the second that follows.
    rb->setConstraints(kFreezePositionY | kFreezeRotation);
    rb->setVelocity({2, 0, 0});
    run(1);
    EXPECT_NEAR(b->position().y, 10, 1e-4f);
    EXPECT_NEAR(b->position().x, 2, 0.05f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsNamed) {
    struct Case {
        ForceMode mode;
        Vec3 push;
        float expectedSpeed;  // after one second without gravity, mass 2
    };
    const Case cases[] = {
        {ForceMode::Force, {4, 0, 0}, 2},           // a = F / m for 1 s
        {ForceMode::Acceleration, {4, 0, 0}, 4},    // a for 1 s
        {ForceMode::Impulse, {4, 0, 0}, 2},         // once: dv = J / m
        {ForceMode::VelocityChange, {4, 0, 0}, 4},  // once: dv
    };
    for (const Case& c : cases) {
        SceneObject* b = nullptr;
        // The mass is 2 because with mass 1 Force and Acceleration would give the same speed, and
        // so would Impulse and VelocityChange. Each case loads the scene again, so b must be
        // fetched anew.
        load([&](Engine& e) { b = box(e, "Box", {0, 10, 0}, 2); });
        auto* rb = b->getComponent<RigidBody>();
        rb->setUseGravity(false);
        // A force or acceleration is given again for each frame to last the whole second; an
        // impulse or velocity change is given once, or the speed would grow with the number of
        // frames.
        bool continuous = c.mode == ForceMode::Force || c.mode == ForceMode::Acceleration;
        if (!continuous) rb->addForce(c.push, c.mode);
        // 120 frames of 1/120 s make up the one second that the expected speeds assume.
        for (int i = 0; i < 120; ++i) {
            if (continuous) rb->addForce(c.push, c.mode);
            engine.frame(1.0f / 120);
        }
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 0.05f) << "mode " << static_cast<int>(c.mode);
        EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
    }
}

TEST_F(PhysicsTest, LayerMatrixLetsBodiesPassThrough) {
    SceneObject *ghost = nullptr, *solid = nullptr;
    load([&](Engine& e) {
        ground(e, "Plane");
        ghost = box(e, "Ghost", {0, 2, 0});
        ghost->setLayer(Layers::nameToLayer("Ghost"));
        ghost->addComponent<Recorder>();
        solid = box(e, "Solid", {3, 2, 0});
    });
    // The pair is switched off on the loaded scene's world before its first frame, so no contact
    // between the two can arise beforehand.
    PhysicsWorld::of(engine).setLayerCollision("Ghost", "Plane", false);
    run(1.5f);
    // Free fall for 1.5 s covers about 11 m, so the ghost is far below the plane by now.
    EXPECT_LT(ghost->position().y, -2.0f);
    EXPECT_TRUE(ghost->getComponent<Recorder>()->hits.empty());
    // The box on the default layer still lands, which shows that only the named pair was switched
    // off and not the plane as a whole.
    EXPECT_NEAR(solid->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, TeleportMovesTheBodyAndKeepsTheGivenVelocity) {
    SceneObject* b = nullptr;
    load([&](Engine& e) { b = box(e, "Box", {0, 10, 0}); });
    auto* rb = b->getComponent<RigidBody>();
    rb->setUseGravity(false);
    run(0.1f);
    b->setPosition({50, 20, 0});  // a plain transform write teleports too
    run(0.1f);
    EXPECT_NEAR(b->position().x, 50, 0.01f);
    rb->teleport({0, 5, 0}, quatFromEulerDegrees({0, 90, 0}), {0, 0, 3});
    run(1);
    // The velocity is in world axes: the body now faces along x after its quarter turn, yet 3 m/s
    // for 1 s takes it to z = 3.
    EXPECT_NEAR(b->position().z, 3, 0.05f);
    EXPECT_NEAR(b->position().y, 5, 0.01f);
    EXPECT_NEAR(eulerDegreesFromQuat(b->rotation()).y, 90, 0.5f);
}

TEST_F(PhysicsTest, ChildCollidersAndCentreOfMassMakeOneBody) {
    SceneObject* car = nullptr;
    load([&](Engine& e) {
        ground(e);
        car = e.createObject("Car");
        car->setPosition({0, 3, 0});
        // The collider is listed before the body: it must still end up part of it.
        car->addComponent<BoxCollider>()->size = {2, 0.5f, 4};
        auto* rb = car->addComponent<RigidBody>();
        rb->mass = 1000;
        rb->centerOfMass = {0, -0.4f, 0};
        SceneObject* cabin = e.createObject("Cabin", car);
        cabin->setLocalPosition({0, 0.5f, -0.3f});
        cabin->addComponent<BoxCollider>()->size = {1.6f, 0.5f, 2};
    });
    run(2);
    // Resting on the lower box: its bottom is 0.25 below the object's origin.
    EXPECT_NEAR(car->position().y, 0.25f, 0.03f);
    EXPECT_NEAR(car->rotation().w, 1.0f, 1e-3f);
    auto* rb = car->getComponent<RigidBody>();
    // The offset is taken from the object's origin, not from the shapes, so the centre may lie
    // outside them: 0.25 - 0.4 = -0.15, just under the ground's surface.
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0.25f - 0.4f, 0.03f);
    // A cabin with a collision object of its own would make this 3; its shape has to be part of
    // the car's body.
    EXPECT_EQ(PhysicsWorld::of(engine).bullet().getNumCollisionObjects(), 2);  // ground + the car
}

TEST_F(PhysicsTest, RaycastAndTouchFindTheCollider) {
    SceneObject* target = nullptr;
    load([&](Engine& e) {
        ground(e);
        target = e.createObject("Button3D");
        target->setPosition({0, 2, 10});
        target->addComponent<SphereCollider>()->radius = 1;
        target->addComponent<Recorder>();
    });
    PhysicsWorld& w = PhysicsWorld::of(engine);
    RaycastHit hit;
    ASSERT_TRUE(w.raycast({0, 2, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object.get(), target);
    // The sphere is centred 10 away with radius 1, so the ray meets it at 9 and the normal faces
    // back along -z. The shorter ray of length 5 ends before it.
    EXPECT_NEAR(hit.distance, 9, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1, 0.01f);
    EXPECT_FALSE(w.raycast({0, 2, 0}, {0, 0, 1}, 5, hit));

    // A screen ray through the middle of a camera looking along +z hits it.
    Mat4 view = glm::lookAt(Vec3(0, 2, 0), Vec3(0, 2, 1), Vec3(0, 1, 0));
    Mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9, 0.3f, 1000.0f);
    Vec3 origin, dir;
    // (960, 540) is the middle of a 1920 by 1080 screen, whose 16:9 shape matches the projection,
    // so the ray runs straight along +z.
    PhysicsWorld::screenRay(view, proj, {960, 540}, {1920, 1080}, origin, dir);
    EXPECT_EQ(w.touch(origin, dir), target);
    // touch does two things: it returns the object hit and calls its onMouseDown, once per touch.
    EXPECT_EQ(target->getComponent<Recorder>()->mouseDowns, 1);
    // The sphere fills only about 6 degrees around the centre of the view, while this corner lies
    // more than 30 degrees off.
    PhysicsWorld::screenRay(view, proj, {10, 10}, {1920, 1080}, origin, dir);
    EXPECT_NE(w.touch(origin, dir), target);
}

TEST_F(PhysicsTest, StaticCollidersMovedByHandAndTriggersRidingABodyAreFoundWhereTheyAre) {
    // Static colliders are left alone by the steps (they never move on their own); one that the
    // game moves is found at its new place at once, and a trigger riding on a body goes with it.
    SceneObject *shelf = nullptr, *car = nullptr;
    load([&](Engine& e) {
        ground(e);
        shelf = e.createObject("Shelf");
        shelf->setPosition({0, 3, 0});
        shelf->addComponent<BoxCollider>()->size = {4, 0.2f, 4};
        car = box(e, "Car", {-20, 1, 0});
        car->getComponent<RigidBody>()->useGravity = false;
        SceneObject* sensor = e.createObject("Sensor", car);
        sensor->setLocalPosition({0, 2, 0});
        auto* t = sensor->addComponent<BoxCollider>();
        t->isTrigger = true;
        t->size = {1, 1, 1};
    });
    PhysicsWorld& w = PhysicsWorld::of(engine);
    run(0.5f);
    // No frame runs between this write and the raycasts, so the queries themselves must see the
    // new place.
    shelf->setPosition({10, 3, 0});
    RaycastHit hit;
    ASSERT_TRUE(w.raycast({10, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.object.get(), shelf);
    // The shelf is 0.2 thick and centred at 3, so its top is at 3.1; a unit box resting on it has
    // its centre at 3.6.
    EXPECT_NEAR(hit.point.y, 3.1f, 0.01f);
    ASSERT_TRUE(w.raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NE(hit.object.get(), shelf) << "nothing is left where it was";

    SceneObject* dropped = nullptr;
    dropped = box(engine, "Dropped", {10, 6, 0});
    // This object is made outside a scene load, so it is activated by hand before the frames that
    // should make it fall.
    engine.activateNew(*dropped);
    car->getComponent<RigidBody>()->setVelocity({20, 0, 0});
    run(2);
    EXPECT_NEAR(dropped->position().y, 3.6f, 0.05f) << "a body lands on the moved shelf";
    // 20 m/s for 2 s takes the car from x = -20 to about x = 20, and without gravity it stays at
    // its height.
    ASSERT_GT(car->position().x, 15.0f);
    // The last argument lets the ray report triggers. The sensor's top is at 3.5 and the car's at
    // 1.5, so the ray from above meets the sensor first.
    ASSERT_TRUE(w.raycast({car->position().x, 10, 0}, {0, -1, 0}, 20, hit, ~0u, true));
    EXPECT_EQ(hit.object->name(), "Sensor") << "the trigger came along with its body";
}

TEST_F(PhysicsTest, SceneSwitchAndDestroyLeaveTheWorldClean) {
    SceneObject* b = nullptr;
    load([&](Engine& e) {
        ground(e);
        b = box(e, "Box", {0, 1, 0});
        SceneObject* zone = e.createObject("Zone");
        auto* t = zone->addComponent<SphereCollider>();
        t->isTrigger = true;
    });
    run(0.5f);
    // This reference is good for the current scene only; after the switch below the world is asked
    // for again.
    btDiscreteDynamicsWorld& bw = PhysicsWorld::of(engine).bullet();
    EXPECT_EQ(bw.getNumCollisionObjects(), 3);
    engine.destroy(b);
    run(0.1f);
    EXPECT_EQ(bw.getNumCollisionObjects(), 2);
    // Deactivating an object takes its colliders out; activating puts them back.
    SceneObject* zone = engine.scene().roots()[1];
    zone->setActive(false);
    // The count changes with no frame in between: setActive takes effect in the world at once.
    EXPECT_EQ(bw.getNumCollisionObjects(), 1);
    zone->setActive(true);
    EXPECT_EQ(bw.getNumCollisionObjects(), 2);
    scenes->add("Other", [](Engine& e) { e.createObject("Empty"); });
    ASSERT_TRUE(engine.loadSceneNow("Other"));
    EXPECT_EQ(PhysicsWorld::of(engine).bullet().getNumCollisionObjects(), 0) << "the next scene starts on an empty world";
    run(0.1f);
}

// Every scene gets a fresh world that takes its contacts from the same pools: a scene loaded
// again runs exactly as it did the first time, whatever the worlds before it left behind.
TEST_F(PhysicsTest, ASceneLoadedAgainRunsExactlyAsBefore) {
    std::vector<SceneObject*> boxes;
    load([&](Engine& e) {
        // The builder runs a second time on the reload, and pointers to the first scene's boxes
        // must not stay in the list.
        boxes.clear();
        ground(e);
        // Each box starts 1.1 above the last, leaving gaps of 0.1, and is shifted sideways by its
        // index so that the stack topples: box 5 starts at (0.6, 6.5, 0.2).
        for (int i = 0; i < 12; ++i)  // a tumbling heap: many contacts made and dropped
            boxes.push_back(box(e, "Box" + std::to_string(i), {0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 4)}));
    });
    // Positions are stored frame by frame, 12 to a frame, so index 29 is frame 2, box 5, which is
    // how the failure message below works it out.
    auto trace = [&] {
        std::vector<Vec3> at;
        for (int f = 0; f < 150; ++f) {
            engine.frame(1.0f / 60);
            for (SceneObject* b : boxes) at.push_back(b->position());
        }
        return at;
    };
    const std::vector<Vec3> first = trace();
    ASSERT_TRUE(engine.loadSceneNow("Test"));
    const std::vector<Vec3> second = trace();
    ASSERT_EQ(first.size(), second.size());
    // The floats are compared exactly on purpose: a tolerance would hide the small first
    // difference from which two runs drift apart.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i / boxes.size() << ", box " << i % boxes.size();
}

// A contact handler may destroy, freeze or deactivate what it touched.
TEST_F(PhysicsTest, HandlersMayChangeTheWorld) {
    struct Smasher : Component {
        std::vector<std::string> hits;
        void onCollisionEnter(const Collision& c) override {
            if (SceneObject* o = c.gameObject()) {
                hits.push_back(o->name());
                if (o->name() == "A") o->setActive(false);
                if (o->name() == "B") engine().destroy(o);
            }
            // This runs on each hit, also after the other object was switched off or destroyed,
            // and freezes the hammer in the middle of handling its contacts.
            gameObject().getComponent<RigidBody>()->setConstraints(kFreezeAll);
        }
    };
    SceneObject *a = nullptr, *hammer = nullptr;
    // A is only deactivated, so a plain pointer to it stays good; B is destroyed, and the
    // reference can be asked safely afterwards because it then gives null.
    ObjectRef b;
    Smasher* smasher = nullptr;
    load([&](Engine& e) {
        ground(e);
        a = box(e, "A", {0, 0.5f, 0});
        b = box(e, "B", {0.2f, 0.5f, 1.05f});
        // A and B stand 0.05 apart along z, and the hammer covers z from 0 to 1, so its flat
        // bottom comes down across the gap onto both tops at y = 1.
        hammer = box(e, "Hammer", {0, 3, 0.5f}, 5);
        smasher = hammer->addComponent<Smasher>();
    });
    run(2);
    // The hammer lands on both boxes in the same step: each handler's change takes effect and
    // nothing a later handler of that step reads has been freed.
    ASSERT_GE(smasher->hits.size(), 2u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(b.get(), nullptr) << "B was destroyed";
    auto* body = hammer->getComponent<RigidBody>();
    EXPECT_TRUE(body->isFrozen());
    const Vec3 restingAt = hammer->position();
    run(0.5f);
    // Both boxes have left the world, so nothing holds the hammer up but its freeze.
    EXPECT_EQ(hammer->position(), restingAt) << "a frozen body stays where it was";
}

}  // namespace

namespace {

TEST_F(PhysicsTest, KinematicBodiesFollowTheirObjectAndPushOthers) {
    SceneObject *platform = nullptr, *crate = nullptr;
    load([&](Engine& e) {
        ground(e);
        platform = e.createObject("Pusher");
        platform->setPosition({-3, 1, 0});
        auto* rb = platform->addComponent<RigidBody>();
        rb->isKinematic = true;
        platform->addComponent<BoxCollider>()->size = {1, 2, 4};
        crate = box(e, "Crate", {0, 0.5f, 0});
    });
    for (int i = 0; i < 120; ++i) {
        // The platform moves 0.05 a frame, or 3 m/s. Its front face meets the crate's side when
        // its centre reaches x = -1, at i = 40, and it ends at x = 2.95, with the crate pushed
        // ahead of it.
        platform->setPosition({-3 + i * 0.05f, 1, 0});
        engine.frame(1.0f / 60);
    }
    EXPECT_NEAR(platform->position().y, 1, 1e-4f) << "no gravity on a kinematic body";
    EXPECT_GT(crate->position().x, 2.0f) << "the crate was pushed along";
}

TEST_F(PhysicsTest, MeshCollidersTakeListedTrianglesOrTheObjectsMesh) {
    SceneObject *onTriangles = nullptr, *onMesh = nullptr;
    ShapeFactory::MeshSource real;
    load([&](Engine& e) {
        SceneObject* floor = e.createObject("Floor");
        auto* mc = floor->addComponent<MeshCollider>();
        // Each three points are one triangle, so these six make two triangles that cover a 10 by
        // 10 square at y = 0.
        mc->vertices = {{-5, 0, -5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
        onTriangles = box(e, "A", {0, 2, 0});
        // Without listed points the collider asks the mesh source; here a stand-in for the renderer.
        real = ShapeFactory::setMeshSource([](const SceneObject& o) {
            // The points are local to the object: the slab stands at y = 3, so its surface is
            // there and the box comes to rest at 3.5. Other objects get an empty list, meaning no
            // mesh.
            return o.name() == "Slab" ? std::vector<Vec3>{{-2, 0, -2}, {2, 0, 2}, {2, 0, -2}, {-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}}
                                      : std::vector<Vec3>{};
        });
        SceneObject* slab = e.createObject("Slab");
        slab->setPosition({20, 3, 0});
        slab->addComponent<MeshCollider>();
        onMesh = box(e, "B", {20, 5, 0});
    });
    run(2);
    EXPECT_NEAR(onTriangles->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(onMesh->position().y, 3.5f, 0.05f);
    ShapeFactory::setMeshSource(real);
}

TEST_F(PhysicsTest, MeshColliderOnAProceduralMeshIsSolid) {
    SceneObject* crate = nullptr;
    load([&](Engine& e) {
        SceneObject* block = e.createObject("Block");
        auto* mesh = block->addComponent<MeshRenderer>();
        mesh->mesh = "box";
        mesh->size = {6, 1, 6};
        block->addComponent<MeshCollider>();
        crate = box(e, "Crate", {0, 3, 0});
    });
    run(2);
    // The mesh is 1 high and centred on its object, so its top is at 0.5 and the unit crate rests
    // with its centre at 1.0.
    EXPECT_NEAR(crate->position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, ASpawnedCopyOfALiveBodyIsABodyOfItsOwn) {
    SceneObject* original = nullptr;
    load([&](Engine& e) {
        ground(e);
        original = box(e, "Crate", {0, 0.5f, 0});
    });
    run(0.5f);
    SceneObject* copy = engine.spawn(*original, {5, 3, 0}, Quat(1, 0, 0, 0));
    run(1.5f);
    EXPECT_NEAR(copy->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(original->position().x, 0, 1e-3f) << "the original stays where it was";
    // A copied impl pointer would make both components drive one body, and moving the copy would
    // drag the original along.
    EXPECT_NE(copy->getComponent<RigidBody>()->impl, original->getComponent<RigidBody>()->impl);
}

}  // namespace
