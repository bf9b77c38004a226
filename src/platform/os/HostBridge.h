#pragma once
// The engine's interop with the host application framework (on Android, the Java side): class
// handles by name, new objects by class name, static fields, and method calls with or without
// a result. The host activity is the static field "currentActivity" of the engine's player
// class. A call the framework refuses throws HostError, as the framework's exception would.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace dune {

class Engine;

// An object living on the framework's side.
struct HostObject {
    int id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const HostObject&) const = default;
};
using HostValue = std::variant<std::monostate, bool, int, std::string, HostObject>;
using HostArgs = std::vector<HostValue>;

// A framework class, by its qualified name.
struct HostClass {
    std::string name;
};

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // The engine's player class, whose static field "currentActivity" is the host activity.
    static constexpr const char* kPlayerClass = "dune.engine.player.HostPlayer";

    virtual HostClass findClass(const std::string& name) = 0;
    virtual HostObject newObject(const std::string& className, const HostArgs& args = {}) = 0;
    virtual HostValue getStatic(const HostClass& cls, const std::string& field) = 0;
    virtual void call(HostObject target, const std::string& method, const HostArgs& args = {}) = 0;
    virtual HostValue callWithResult(HostObject target, const std::string& method, const HostArgs& args = {}) = 0;

    // Typed reads of a static field; throw HostError when the field holds another kind.
    std::string getStaticString(const HostClass& cls, const std::string& field);
    HostObject getStaticObject(const HostClass& cls, const std::string& field);
};

namespace hostbridge {
// The installed bridge; without one, a scripted one that starts nothing outside.
HostBridge& current(Engine& engine);
void install(Engine& engine, std::shared_ptr<HostBridge> bridge);
}  // namespace hostbridge

}  // namespace dune
