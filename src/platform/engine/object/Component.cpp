/*
 * Carries out what a component needs from its pool, its handle table and its world. Calls such as
 * invoke and prefs go through object_ unchecked, so they need an attached object. Destruction
 * removes the handle, after which it resolves to null.
 */
#include "platform/engine/object/Component.h"

#include "platform/engine/object/ComponentPool.h"
#include "platform/engine/object/ComponentType.h"
#include "platform/engine/object/World.h"

namespace dune {

SceneObject* Collision::gameObject() const { return other.get(); }

void* Component::operator new(std::size_t size) { return ComponentPool::allocate(size); }
void Component::operator delete(void* p, std::size_t size) noexcept { ComponentPool::release(p, size); }

// Object, handle, type and started state keep their defaults, so a copy begins unattached.
Component::Component(const Component& other) : enabled_(other.enabled_) {}

Component::~Component() {
    if (SlotTable* table = SlotTable::issuerOf(handle_.bits())) table->remove(handle_.bits());
}

World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag changes, as there is no world to tell.
    if (object_) world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy() && !destroyed_; }

std::string Component::typeName() const { return type_ ? type_->name : typeid(*this).name(); }

void Component::invoke(float seconds, std::function<void()> action) { world().invoke(*this, seconds, std::move(action)); }

PreferenceStore& Component::prefs() const { return world().prefs(); }

}  // namespace dune
