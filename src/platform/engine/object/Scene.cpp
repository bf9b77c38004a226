/*
 * Answers queries by scanning the object list in creation order, so the first match wins. Each
 * scan holds a Walk, which marks the list as in use until the function returns. Hierarchy lookups
 * skip templates and destroyed objects, while template lookups start only from parentless
 * templates.
 */
#include "platform/engine/object/Scene.h"

namespace dune {

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    Walk walk(*this);
    for (auto& o : objects_)
        if (!o->parent() && !o->isTemplate() && !o->isDestroyed()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::templates() const {
    std::vector<SceneObject*> out;
    Walk walk(*this);
    for (auto& o : objects_)
        if (!o->parent() && o->isTemplate()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::findByPath(std::string_view path) const {
    // "Car/Wheel" splits into head "Car" and rest "Wheel"; without a slash, the head is the whole
    // path.
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    Walk walk(*this);
    for (auto& o : objects_) {
        if (o->parent() || o->isTemplate() || o->isDestroyed() || o->name() != head) continue;
        if (slash == std::string_view::npos) return o.get();
        // Roots may share a name, so a miss below one moves on to the next.
        if (auto* found = o->findPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* Scene::findByName(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) return findByPath(name);
    Walk walk(*this);
    for (auto& o : objects_)
        if (!o->isTemplate() && !o->isDestroyed() && o->name() == name) return o.get();
    return nullptr;
}

SceneObject* Scene::findTemplate(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    Walk walk(*this);
    for (auto& o : objects_) {
        if (o->parent() || !o->isTemplate() || o->name() != head) continue;
        if (slash == std::string_view::npos) return o.get();
        // Here the first template with the name decides, even when the rest of the path isn't
        // found below it.
        return o->findPath(name.substr(slash + 1));
    }
    return nullptr;
}

bool Scene::isDeferred(const SceneObject& object) const {
    for (const Deferred& d : deferred_)
        if (d.object.get() == &object) return true;
    return false;
}

}  // namespace dune
