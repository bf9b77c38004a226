/*
 * Steps one car's raycast vehicle with the Bullet world and keeps what each wheel's ray hit.
 * updateAction clears the stored hits, the base update then casts through WheelRays, which files
 * results in cast order, and collectContacts pairs them with the wheels in contact. The rig
 * registers with the world when built and unregisters when destroyed, so the world must outlive
 * it.
 */
#include "platform/vehicle/VehicleRig.h"

#include "platform/engine/physics/PhysicsEntry.h"
#include "platform/engine/physics/RayRefine.h"

namespace dune {
namespace {

struct WheelRayFilter : ExactRayCallback {
    WheelRayFilter(const btVector3& from, const btVector3& to, const btCollisionObject* self, uint32_t layers)
        : ExactRayCallback(from, to), self(self), layers(layers) {}
    const btCollisionObject* self;
    uint32_t layers;  // the layers the car collides with
    bool wants(const btCollisionObject* o) const override {
        if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        if (layers == ~0u) return true;  // a car that meets every layer need not look
        PhysicsEntry* e = PhysicsEntry::of(o);
        const int layer = e ? e->layer() : -1;
        // An object with no entry, or a layer outside 0..31, has no bit in the mask and counts as
        // hit; the range test also keeps the shift valid.
        return layer < 0 || layer >= 32 || ((layers >> layer) & 1u);
    }
};

}  // namespace

void WheelRays::beginStep(size_t wheels) {
    hits_.assign(wheels, Hit{});
    next_ = 0;
}

// The vehicle casts one ray per wheel, in wheel order, on each of its updates.
void* WheelRays::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    WheelRayFilter cb(from, to, chassis_, world_.layerMask(layer_));
    world_.bullet().rayTest(from, to, cb);
    // Counted before a miss returns, so a wheel in the air still uses its slot and later hits stay
    // with their own wheels.
    size_t index = next_++;
    if (!cb.hasHit()) return nullptr;
    result.m_distFraction = cb.m_closestHitFraction;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    if (index < hits_.size()) hits_[index] = {cb.m_collisionObject, cb.part, result.m_hitPointInWorld, result.m_hitNormalInWorld};
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

// The base is initialised before rays_ takes ownership, so rays.get() still gives the pointer
// there.
VehicleRig::VehicleRig(PhysicsWorld& world, RigidBody& body, const btVehicleTuning& tuning, std::unique_ptr<WheelRays> rays)
    : btRaycastVehicle(tuning, body.bulletBody(), rays.get()), world_(world), body_(handleTo(body)), rays_(std::move(rays)) {
    setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
    world_.bullet().addAction(this);
    world_.addContactSource(this);
}

VehicleRig::~VehicleRig() {
    world_.bullet().removeAction(this);
    world_.removeContactSource(this);
}

void VehicleRig::updateAction(btCollisionWorld* world, btScalar step) {
    RigidBody* rb = body_.get();
    // The base vehicle keeps a raw body pointer, so stepping stops once the component is gone,
    // leaves the simulation or has a different Bullet body.
    stepped_ = rb && rb->inSimulation() && rb->bulletBody() == getRigidBody();
    rays_->beginStep(stepped_ ? getNumWheels() : 0);
    if (!stepped_) return;
    if (SceneObject* o = rb->object()) rays_->setLayer(o->layer());
    btRaycastVehicle::updateAction(world, step);
}

void VehicleRig::collectContacts(std::vector<ExternalContact>& out) {
    if (!stepped_) return;
    for (int i = 0; i < getNumWheels(); ++i) {
        if (!getWheelInfo(i).m_raycastInfo.m_isInContact) continue;
        const auto& h = rays_->hits()[i];
        if (!h.object) continue;
        out.push_back({getRigidBody(), h.object, h.part, toVec(h.point), toVec(h.normal)});
    }
}

}  // namespace dune
