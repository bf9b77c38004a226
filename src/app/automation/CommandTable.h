#pragma once
// The automation driver's commands, by name. Each subsystem's commands live in their own file
// with a registerXxxCommands(CommandTable&) function, listed once in AllCommands.cpp.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dune {

class Engine;
class SceneObject;
class Component;
class Presentation;
using Json = nlohmann::json;

// A bad command: the driver answers {"ok":false,"error":what()} and goes on.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CommandContext {
public:
    virtual ~CommandContext() = default;
    virtual Engine& engine() = 0;
    // Writes an event line now (before the command's reply).
    virtual void emit(const Json& event) = 0;
    // Runs whole frames (as the `step` command does), writing their events.
    virtual void runFrames(int frames, float dt) = 0;
    // The object named by the command's address (ref, name, tag, layer or component); throws CommandError.
    virtual SceneObject& object(const Json& cmd) = 0;
    // The component named by "component" (first active in the hierarchy, else the first); throws.
    virtual Component& component(const Json& cmd) = 0;
    // Whether this run renders (--offscreen) or is headless.
    virtual bool renders() const = 0;
    // The offscreen surface when the run renders, else null.
    virtual Presentation* presentation() = 0;
};

// Returns the reply's extra fields (an object, possibly empty); the driver adds "ok":true.
using CommandHandler = std::function<Json(CommandContext&, const Json& cmd)>;

class CommandTable {
public:
    void add(const std::string& name, CommandHandler handler) { handlers_[name] = std::move(handler); }
    const CommandHandler* find(const std::string& name) const {
        auto it = handlers_.find(name);
        return it == handlers_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, CommandHandler> handlers_;
};

// Every command group of the game, in one list (AllCommands.cpp).
void registerAllCommands(CommandTable& table);

}  // namespace dune
