#pragma once
// The objects of one loaded scene: the hierarchy and the templates outside it.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object/DeferredContent.h"
#include "platform/engine/object/Handles.h"
#include "platform/engine/object/SceneObject.h"

namespace dune {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // All objects, in creation order (parents before their children when loaded from data).
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    std::vector<SceneObject*> roots() const;
    std::vector<SceneObject*> templates() const;

    SceneObject* findByPath(std::string_view path) const;    // "Root/Child" among live hierarchy objects
    SceneObject* findByName(std::string_view name) const;    // first live hierarchy object with this name
    SceneObject* findTemplate(std::string_view name) const;  // a template root by name

    // Held while the object list is walked: the engine adds and frees objects only when no walk
    // is under way (checked in Debug and sanitizer builds).
    class Walk {
    public:
        explicit Walk(const Scene& scene) : scene_(scene) { ++scene_.walks_; }
        ~Walk() { --scene_.walks_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        const Scene& scene_;
    };
    bool walked() const { return walks_ > 0; }

    // Objects whose contents wait for their first activation (DeferredContent).
    bool hasDeferred() const { return !deferred_.empty(); }
    bool isDeferred(const SceneObject& object) const;

private:
    friend class Engine;
    struct Deferred {
        ObjectHandle object;
        std::unique_ptr<DeferredContent> content;
    };
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Deferred> deferred_;
    mutable int walks_ = 0;
};

}  // namespace dune
