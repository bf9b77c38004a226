/*
 * Keeps the local transform as the source of truth and works out world values on demand. Setters
 * store local values, mark the subtree stale through worldChanged and then tell listening
 * components. The next read that needs world values calls refreshWorld, which goes up through the
 * parents first. Changes of activation, parent or components are passed to the world, which takes
 * it from there.
 */
#include "platform/engine/object/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/World.h"
#include "platform/engine/object/Layers.h"

namespace dune {

SceneObject::SceneObject(World& world, std::string name) : host_(&world), name_(std::move(name)) {
    handle_ = ObjectHandle(world.handles().add(this));
}

SceneObject::~SceneObject() {
    // Components are destroyed first, while this object's handle is still registered and its other
    // members still exist.
    components_.clear();
    if (SlotTable* table = SlotTable::issuerOf(handle_.bits())) table->remove(handle_.bits());
}

const std::string& SceneObject::layerName() const { return Layers::layerName(layer_); }

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    host_->objectActivationChanged(*this);
}

void SceneObject::refreshActiveInHierarchy() {
    // Reads the parent's stored flag, so a refresh must start at the top of the changed subtree
    // and work down.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    activeInHierarchy_ = !isTemplate_ && !destroyed_ && activeSelf_ && parentActive;
    for (auto* c : children_) c->refreshActiveInHierarchy();
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // The world pose has to be read before parent_ changes, since both getters go through the
    // parent. Scale isn't captured: the local scale stays, so the world size may change.
    Vec3 wp = position();
    Quat wr = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        isTemplate_ = parent_->isTemplate_;
    }
    worldChanged();
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
    }
    host_->objectActivationChanged(*this);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name && !c->destroyed_) return c;
    return nullptr;
}

SceneObject* SceneObject::findPath(std::string_view path) const {
    const SceneObject* cur = this;
    // For "A/B" the first pass finds A and leaves "B", the second finds B and leaves nothing. An
    // empty path returns this object; a missing part ends the loop with null.
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        cur = cur->findChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void SceneObject::notifyTransformSet() {
    if (!hasTransformListeners_) return;
    for (auto& c : components_)
        if (c->listensToTransform()) c->onTransformSet();
}

void SceneObject::worldChanged() {
    if (worldStale_) return;  // and so are the descendants'
    worldStale_ = true;
    for (auto* c : children_) c->worldChanged();
}

namespace {
// Sharing one counter means no two refreshes, even of different objects, get the same version. The
// first gets 1, so 0 means never refreshed.
uint64_t worldVersions = 0;  // every refresh of any object takes the next one
}

void SceneObject::refreshWorld() const {
    if (parent_) {
        // Asking the parent refreshes any stale ancestor first. An object thus becomes fresh only
        // under fresh ancestors, which the early return in worldChanged relies on.
        world_ = parent_->worldMatrix() * localMatrix();
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
    }
    worldStale_ = false;
    worldVersion_ = ++worldVersions;
}

void SceneObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    worldChanged();
    notifyTransformSet();
}
void SceneObject::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    worldChanged();
    notifyTransformSet();
}
void SceneObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    worldChanged();
    notifyTransformSet();
}

Mat4 SceneObject::localMatrix() const {
    // Scale acts first, then rotation, then translation: with scale 2, no rotation and position x
    // = 3, the local point x = 1 lands at 5.
    Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 SceneObject::worldMatrix() const {
    if (worldStale_) refreshWorld();
    return world_;
}

Vec3 SceneObject::position() const {
    // Needs only the parent's matrix, so this object's own world values can stay stale.
    return parent_ ? Vec3(parent_->worldMatrix() * Vec4(localPosition_, 1)) : localPosition_;
}

Quat SceneObject::rotation() const {
    if (!parent_) return localRotation_;
    if (worldStale_) refreshWorld();
    return worldRotation_;
}

void SceneObject::setPosition(const Vec3& p) {
    // Undoes the parent's transform: under an unrotated, unscaled parent at x = 10, a world x of
    // 12 is stored as 2.
    localPosition_ = parent_ ? Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(p, 1)) : p;
    worldChanged();
    notifyTransformSet();
}

void SceneObject::setRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    worldChanged();
    notifyTransformSet();
}

void SceneObject::setWorldPoseFromSimulation(const Vec3& p, const Quat& q) {
    if (parent_) {
        localPosition_ = Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(p, 1));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        // A root keeps q as given, without normalizing, so the caller should pass a unit
        // quaternion.
        localRotation_ = q;
    }
    worldChanged();
}

Component* SceneObject::attach(std::unique_ptr<Component> component, const ComponentType* type) {
    Component* raw = component.get();
    // Owner and type are set before componentAttached, so the world receives a component that
    // already knows its object.
    raw->object_ = this;
    if (type) raw->type_ = type;
    if (raw->listensToTransform()) hasTransformListeners_ = true;
    components_.push_back(std::move(component));
    host_->componentAttached(*raw);
    return raw;
}

}  // namespace dune
