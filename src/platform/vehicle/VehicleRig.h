#pragma once
// The Bullet side of one car: a raycast vehicle on the car's body, its wheel rays (which skip
// triggers, the car itself and layers the car does not collide with) and the touches of its
// wheels, reported to the physics as contacts of the car.
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"

namespace dune {

struct WheelSettings;

class WheelRays : public btVehicleRaycaster {
public:
    WheelRays(PhysicsWorld& world, const btRigidBody* chassis, int chassisLayer)
        : world_(world), chassis_(chassis), layer_(chassisLayer) {}
    struct Hit {
        const btCollisionObject* object = nullptr;
        int part = -1;
        btVector3 point{0, 0, 0}, normal{0, 1, 0};
    };
    void beginStep(size_t wheels);
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    const std::vector<Hit>& hits() const { return hits_; }
    void setLayer(int layer) { layer_ = layer; }

private:
    PhysicsWorld& world_;
    const btRigidBody* chassis_;
    int layer_;
    std::vector<Hit> hits_;
    size_t next_ = 0;
};

class VehicleRig : public btRaycastVehicle, public ContactSource {
public:
    VehicleRig(PhysicsWorld& world, RigidBody& body, const btVehicleTuning& tuning, std::unique_ptr<WheelRays> rays);
    ~VehicleRig() override;

    // Steps only while the body is simulated; its rays are remembered for the contacts.
    void updateAction(btCollisionWorld* world, btScalar step) override;
    void collectContacts(std::vector<ExternalContact>& out) override;
    WheelRays& rays() { return *rays_; }
    bool steppedLastTime() const { return stepped_; }

private:
    PhysicsWorld& world_;
    Handle<RigidBody> body_;
    std::unique_ptr<WheelRays> rays_;
    bool stepped_ = false;
};

}  // namespace dune
