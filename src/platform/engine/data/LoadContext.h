#pragma once
// What a field reader may ask of the scene being loaded.
#include <functional>
#include <string>

namespace dune {

class SceneObject;

class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Runs `resolve` once every object of the scene exists (references are wired then).
    // Errors it throws are reported at the field that asked for it.
    virtual void later(std::function<void()> resolve) = 0;
    // An object of the hierarchy by slash path from a root, or by unique name; null if none.
    virtual SceneObject* findObject(const std::string& ref) = 0;
    // A template by name (or path inside a template); null if none.
    virtual SceneObject* findTemplate(const std::string& ref) = 0;
};

}  // namespace dune
