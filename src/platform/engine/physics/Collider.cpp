#include "platform/engine/physics/Collider.h"

namespace dune {

struct Collider::Impl {};

void Collider::awake() {}
void Collider::onEnable() {}
void Collider::onDisable() {}
void Collider::onDestroy() {}
void Collider::onTransformSet() {}

}  // namespace dune
