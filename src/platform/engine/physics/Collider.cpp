/*
 * Forwards a collider's life-cycle hooks to the BodyRegistry of its physics world; enabling
 * creates the record behind impl, so the disable, destroy and transform hooks do nothing for a
 * collider that has none.
 */
#include "platform/engine/physics/Collider.h"

#include "platform/engine/object/World.h"
#include "platform/engine/physics/BodyRegistry.h"
#include "platform/engine/physics/PhysicsEntry.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace dune {

void Collider::awake() { PhysicsWorld::of(world()); }
void Collider::onEnable() { PhysicsWorld::of(world()).bodies().enableCollider(*this); }
void Collider::onDisable() {
    if (impl) impl->world->bodies().disableCollider(*this);
}
void Collider::onDestroy() {
    if (impl) impl->world->bodies().destroyCollider(*this);
}
void Collider::onTransformSet() {
    if (impl) impl->world->bodies().colliderTransformSet(*this);
}

}  // namespace dune
