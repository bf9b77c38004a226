// call, click, key, hold, touch, tilt: what a player's hands do.
#include "app/automation/CoreCommands.h"

#include <nlohmann/json.hpp>

#include "app/automation/ObjectAddress.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/vehicle/ControlButton.h"

namespace dune {
namespace {

// The component is resolved first, then the name is looked up among the commands its type
// registers. The command runs at once, before the reply.
Json call(CommandContext& ctx, const Json& cmd) {
    Component& c = ctx.component(cmd);
    std::string name = stringField(cmd, "command");
    const CommandInfo* command = c.type()->command(name);
    if (!command) throw CommandError(c.type()->name + " has no command \"" + name + "\"");
    command->run(c);
    return {};
}

// Through the button itself, so that hidden or non-interactable buttons stay dead as for a player.
Json click(CommandContext& ctx, const Json& cmd) {
    SceneObject& o = ctx.object(cmd);
    auto* button = o.getComponent<Button>();
    if (!button) throw CommandError("object \"" + o.path() + "\" has no Button");
    // Read before the click, because what the click runs may hide or disable the button; "clicked"
    // tells the state the press met.
    bool live = button->isActiveAndEnabled() && button->interactable;
    button->click();
    Json reply = {{"clicked", live}};
    if (!o.activeInHierarchy())
        reply["reason"] = "not active";
    else if (!button->interactable)
        reply["reason"] = "not interactable";
    else if (!button->enabled())
        reply["reason"] = "button disabled";
    return reply;
}

Json key(CommandContext& ctx, const Json& cmd) {
    std::string k = stringField(cmd, "key");
    Engine& engine = ctx.engine();
    if (k == "back") {
        // Only queued here: the reply goes out before the press takes effect, so a script has to
        // let a frame run before it looks for the result.
        engine.queueInput([](InputState& in) { in.pressBack(); });
    } else if (k == "Fire1") {
        // Down in the next frame, up in the one after.
        engine.queueInput([&engine](InputState& in) {
            // The release is queued from inside the press, which is what puts it one frame later.
            // The outer lambda holds the engine by reference, so the engine must still exist when
            // the press runs.
            in.pressButton("Fire1");
            engine.queueInput([](InputState& next) { next.releaseButton("Fire1"); });
        });
    } else {
        throw CommandError("unknown key \"" + k + "\" (back or Fire1)");
    }
    return {};
}

Json hold(CommandContext& ctx, const Json& cmd) {
    SceneObject& o = ctx.object(cmd);
    bool down = boolField(cmd, "down");
    auto* button = o.getComponent<ControlButton>();
    if (!button) throw CommandError("object \"" + o.path() + "\" has no ControlButton");
    // Applied at once, unlike key and tilt, which go through the input queue. Press and release
    // are two commands, with "down" true and then false.
    button->setHeld(ControlButton::Source::Script, down);
    return {};
}

// The engine's touch on a collider: onMouseDown on the object's live components.
Json touch(CommandContext& ctx, const Json& cmd) {
    SceneObject& o = ctx.object(cmd);
    if (!o.getComponent<Collider>()) throw CommandError("object \"" + o.path() + "\" has no collider to touch");
    if (!o.activeInHierarchy()) throw CommandError("object \"" + o.path() + "\" is not active");
    // A handler may destroy the object or change its component list, so handles are gathered first
    // and the list is not walked while handlers run. Each handle is resolved just before its call:
    // a component that an earlier handler destroyed or disabled is skipped.
    std::vector<Handle<Component>> targets;
    for (auto& c : o.components()) targets.push_back(c->handle());
    for (auto& h : targets)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) c->onMouseDown();
    return {};
}

Json tilt(CommandContext& ctx, const Json& cmd) {
    float x = floatField(cmd, "x");
    // From the next frame on, and it stays until changed.
    ctx.engine().queueInput([x](InputState& in) {
        // Only x is replaced; y and z keep the values they have when the queued change runs.
        Vec3 a = in.acceleration();
        a.x = x;
        in.setAcceleration(a);
    });
    return {};
}

}  // namespace

void registerInputCommands(CommandTable& table) {
    table.add("call", call);
    table.add("click", click);
    table.add("key", key);
    table.add("hold", hold);
    table.add("touch", touch);
    table.add("tilt", tilt);
}

}  // namespace dune
