#pragma once
// What a field reader may ask of the scene being loaded.
#include <functional>
#include <string>
#include <string_view>

namespace dune {

class SceneObject;

class LoadContext {
public:
    // Wires the reference held at `slot` to what `ref` names; throws when it names nothing.
    using RefResolver = void (*)(void* slot, std::string_view ref, LoadContext& ctx);

    virtual ~LoadContext() = default;
    // Runs `resolve` once every object of the scene exists (references are wired then).
    // Errors it throws are reported at the field that asked for it.
    virtual void later(std::function<void()> resolve) = 0;
    // The same for one reference by name, the scene data's commonest kind: `resolve(slot, ref)`
    // runs once every object exists. A loader may keep these cheaper than a closure each.
    virtual void laterRef(RefResolver resolve, void* slot, std::string_view ref) {
        later([resolve, slot, ref = std::string(ref), this] { resolve(slot, ref, *this); });
    }
    // An object of the hierarchy by slash path from a root, or by unique name; null if none.
    virtual SceneObject* findObject(std::string_view ref) = 0;
    // A template by name (or path inside a template); null if none.
    virtual SceneObject* findTemplate(std::string_view ref) = 0;
};

}  // namespace dune
