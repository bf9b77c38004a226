// get, set, prefs.get, prefs.set: class-level members, component fields, object state, saved progress.
#include "app/automation/CoreCommands.h"

#include <nlohmann/json.hpp>

#include "app/automation/ObjectAddress.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {
namespace {

// Splits at the first dot only: "A.b.c" looks up class "A" and member "b.c". The reference points
// into the global registry's entry, so callers read and write the member through its get() and
// set().
const StaticInfo& staticMember(const std::string& path) {
    size_t dot = path.find('.');
    if (dot == std::string::npos) throw CommandError("a static is written \"Class.member\", not \"" + path + "\"");
    std::string cls = path.substr(0, dot), member = path.substr(dot + 1);
    const ClassStatics* statics = Registry::global().findStatics(cls);
    if (!statics) throw CommandError("no class-level members are known for \"" + cls + "\"");
    const StaticInfo* m = statics->member(member);
    if (!m) throw CommandError(cls + " has no class-level member \"" + member + "\"");
    return *m;
}

// The result describes the field for the whole type and holds no value of its own; callers pass
// the component again to get() or set().
const FieldInfo& componentField(const Component& c, const std::string& name) {
    if (!c.type()) throw CommandError("component on \"" + c.object()->path() + "\" is not registered");
    const FieldInfo* f = c.type()->field(name);
    if (!f) throw CommandError(c.type()->name + " has no field \"" + name + "\"");
    return *f;
}

// "static" wins when a command also names a component.
Json get(CommandContext& ctx, const Json& cmd) {
    if (cmd.contains("static")) return {{"value", staticMember(stringField(cmd, "static")).get()}};
    if (cmd.contains("component")) {
        Component& c = ctx.component(cmd);
        std::string field = stringField(cmd, "field");
        // The enabled flag lives on the component itself and not among its type's fields, so it is
        // answered before the field lookup.
        if (field == "enabled") return {{"value", c.enabled()}};
        return {{"value", componentField(c, field).get(c)}};
    }
    throw CommandError("get needs \"static\" or \"component\" with \"field\"");
}

// The shape is checked first, so a wrong length is answered with an excerpt of the value; a bad
// element is left to the codec, whose FieldError is rethrown with the field's name in front.
Vec3 vec3Field(const Json& cmd, const char* field) {
    const Json& v = requireField(cmd, field);
    if (!v.is_array() || v.size() != 3) throw CommandError(std::string("field \"") + field + "\" must be [x, y, z], got " + jsonExcerpt(v));
    try {
        return codec::vec3(v);
    } catch (const FieldError& e) {
        throw CommandError(std::string("field \"") + field + "\": " + e.what());
    }
}

// The field name serves only the error text, to tell which key of the command needed the body.
RigidBody& bodyOf(SceneObject& o, const char* field) {
    auto* rb = o.getComponent<RigidBody>();
    if (!rb) throw CommandError(std::string("object \"") + o.path() + "\" has no RigidBody for \"" + field + "\"");
    return *rb;
}

// Sets the object's state as the game would see it change.
void setObject(SceneObject& o, const Json& cmd) {
    // A new key needs an entry here as well as its own branch below and a place in the message;
    // without the entry, a command holding only that key is turned away.
    static const char* kKnown[] = {"active", "position", "rotation", "localScale", "velocity", "angularVelocity", "value"};
    bool any = false;
    for (const char* k : kKnown) any = any || cmd.contains(k);
    if (!any) throw CommandError("set names nothing to change (active, position, rotation, localScale, velocity, angularVelocity, value)");

    // Keys are applied in this fixed order, whatever their order in the command, and an error
    // stops at the key that raised it: what was applied before stays.
    if (cmd.contains("active")) o.setActive(boolField(cmd, "active"));
    if (cmd.contains("localScale")) o.setLocalScale(vec3Field(cmd, "localScale"));
    const bool moves = cmd.contains("position") || cmd.contains("rotation");
    // Both halves of the pose are read before either is written, so a malformed rotation does not
    // leave the object half moved. The half not given keeps its current value.
    Vec3 position = cmd.contains("position") ? vec3Field(cmd, "position") : o.position();
    Quat rotation = cmd.contains("rotation") ? quatFromEulerDegrees(vec3Field(cmd, "rotation")) : o.rotation();
    auto* body = o.getComponent<RigidBody>();
    if (moves && body) {
        // A teleported body keeps the velocity given with it, and stands still when none is.
        body->teleport(position, rotation, cmd.contains("velocity") ? vec3Field(cmd, "velocity") : Vec3(0));
        // The spin is cleared for the same reason as the velocity; when one is given, the branch
        // further down sets it after the teleport.
        if (!cmd.contains("angularVelocity")) body->setAngularVelocity(Vec3(0));
    } else if (moves) {
        if (cmd.contains("position")) o.setPosition(position);
        if (cmd.contains("rotation")) o.setRotation(rotation);
    }
    // A teleport has already taken the velocity, so this runs only without one. {"velocity": [0,
    // 0, 5]} alone lands here; with a "position" on an object that has a body it does not. With no
    // body, bodyOf answers with an error.
    if (cmd.contains("velocity") && !(moves && body)) bodyOf(o, "velocity").setVelocity(vec3Field(cmd, "velocity"));
    if (cmd.contains("angularVelocity")) bodyOf(o, "angularVelocity").setAngularVelocity(vec3Field(cmd, "angularVelocity"));
    if (cmd.contains("value")) {
        auto* slider = o.getComponent<Slider>();
        if (!slider) throw CommandError("object \"" + o.path() + "\" has no Slider for \"value\"");
        slider->setValue(floatField(cmd, "value"));
    }
}

// The first matching form decides and the rest of the command is ignored: static, then a
// component's "enabled", then its "field", then the object itself. A command with both "enabled"
// and "field" therefore changes only the enabled flag.
Json set(CommandContext& ctx, const Json& cmd) {
    if (cmd.contains("static")) {
        const StaticInfo& m = staticMember(stringField(cmd, "static"));
        m.set(requireField(cmd, "value"));
        // Read back after the write, so the reply shows what the member now holds and not just
        // what was sent.
        return {{"value", m.get()}};
    }
    if (cmd.contains("component") && cmd.contains("enabled")) {
        Component& c = ctx.component(cmd);
        c.setEnabled(boolField(cmd, "enabled"));
        return {};
    }
    if (cmd.contains("component") && cmd.contains("field")) {
        Component& c = ctx.component(cmd);
        const FieldInfo& f = componentField(c, stringField(cmd, "field"));
        f.set(c, requireField(cmd, "value"));
        return {{"value", f.get(c)}};
    }
    setObject(ctx.object(cmd), cmd);
    return {};
}

Json prefsGet(CommandContext& ctx, const Json& cmd) { return {{"value", ctx.engine().prefs().getInt(stringField(cmd, "key"))}}; }

// The key is checked before the store is touched, so a refused key changes nothing. The value is
// set first and then committed; when the commit fails, the set is not undone, which is why the
// error says that the value holds for this run.
Json prefsSet(CommandContext& ctx, const Json& cmd) {
    std::string key = stringField(cmd, "key");
    if (key.empty()) throw CommandError("field \"key\" must not be empty");
    if (!PreferenceStore::validKey(key)) throw CommandError("field \"key\" holds a NUL character, which no saved key may hold");
    PreferenceStore& prefs = ctx.engine().prefs();
    prefs.setInt(key, intField(cmd, "value"));
    // A hand edit is saved at once; a refusal (disk full, read-only, locked) is the reply.
    if (!prefs.commit())
        throw CommandError("\"" + key + "\" holds for this run only: the store refused to save it (" + prefs.lastError() + ")");
    return {};
}

}  // namespace

void registerStateCommands(CommandTable& table) {
    table.add("get", get);
    table.add("set", set);
    table.add("prefs.get", prefsGet);
    table.add("prefs.set", prefsSet);
}

}  // namespace dune
