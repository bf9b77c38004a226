/*
 * Turns the fields of a JSON command into scene objects, components and typed values, throwing
 * CommandError when one is missing, malformed or matches nothing. Searches by type, tag or layer
 * look first at what is already built, and build the waiting parts only when that gives no active
 * match, then search again. Lookups by name build only when a waiting part could change the
 * answer. A query can therefore change the scene by building parts of it, and pointers found
 * before a build are looked up afresh afterwards.
 */
#include "app/automation/ObjectAddress.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/Registry.h"

namespace dune {
namespace {

// Accepts null so that callers can filter a list without a check of their own. Templates are left
// out because they are patterns for copies, not part of the running scene.
bool isLive(const Component* c) { return c && !c->object()->isDestroyed() && !c->object()->isTemplate(); }

// A course's levels are built when first active; a query sees the scene as it would be built
// whole: what it may reach among the parts still waiting is built first (asleep while inactive).
bool buildWaitingParts(Engine& engine) {
    // False tells the caller that nothing was built, so a second search would find the same as the
    // first.
    if (!engine.scene().hasDeferred()) return false;
    engine.buildAllContents();
    return true;
}

// Whether an object whose contents wait stands ahead of `found` in the scene's order (or any does,
// when nothing was found).
bool waitsAhead(Engine& engine, const SceneObject* found) {
    // With A, B (waiting) and C in order, finding C gives true and finding A gives false. The
    // match is tested before its own waiting state, so finding B gives false: B's contents come
    // after it.
    for (auto& o : engine.scene().objects()) {
        if (o.get() == found) return false;
        if (engine.scene().isDeferred(*o)) return true;
    }
    return true;
}

// The object itself, its contents built when they still wait.
SceneObject& withContents(Engine& engine, SceneObject& o) {
    if (engine.scene().isDeferred(o)) engine.buildContents(o);
    return o;
}

// Prefers an object active in the hierarchy; else the first that matched.
template <class Pred>
SceneObject* firstObjectBuilt(Engine& engine, Pred pred) {
    // Keeps the first inactive match while the walk goes on, since an active one may still follow.
    SceneObject* fallback = nullptr;
    for (auto& o : engine.scene().objects()) {
        if (o->isTemplate() || o->isDestroyed() || !pred(*o)) continue;
        if (o->activeInHierarchy()) return o.get();
        if (!fallback) fallback = o.get();
    }
    return fallback;
}
template <class Pred>
SceneObject* firstObject(Engine& engine, Pred pred) {
    // An active match ends the search without building anything. An inactive one is not final,
    // because a waiting part may hold an active match, so the whole search is repeated after the
    // build.
    SceneObject* o = firstObjectBuilt(engine, pred);
    if ((!o || !o->activeInHierarchy()) && buildWaitingParts(engine)) o = firstObjectBuilt(engine, pred);
    return o;
}

Component* firstComponentBuilt(Engine& engine, std::string_view typeName) {
    Component* fallback = nullptr;
    for (Component* c : engine.liveComponents()) {
        // Types are compared by registered name, exactly and with no regard to base types.
        if (!isLive(c) || !c->type() || c->type()->name != typeName) continue;
        if (c->object()->activeInHierarchy()) return c;
        if (!fallback) fallback = c;
    }
    return fallback;
}

}  // namespace

Component* findComponentOfType(Engine& engine, std::string_view typeName) {
    Component* c = firstComponentBuilt(engine, typeName);
    if ((!c || !c->object()->activeInHierarchy()) && buildWaitingParts(engine)) c = firstComponentBuilt(engine, typeName);
    return c;
}

Component& componentOfType(Engine& engine, const std::string& typeName) {
    if (Component* c = findComponentOfType(engine, typeName)) return *c;
    // Tells a mistyped type name from a real type that this scene simply does not have.
    if (!Registry::global().find(typeName)) throw CommandError("there is no component type \"" + typeName + "\"");
    throw CommandError("no " + typeName + " component in scene \"" + engine.scene().name() + "\"");
}

SceneObject& objectOfRef(Engine& engine, const std::string& ref) {
    size_t dot = ref.find('.');
    // Both sides of the first dot must be non-empty: "Class." and ".member" are refused. Later
    // dots stay in the member, so "A.b.c" asks A for a field "b.c".
    if (dot == std::string::npos || dot == 0 || dot + 1 == ref.size())
        throw CommandError("a ref is written \"Class.member\", not \"" + ref + "\"");
    std::string cls = ref.substr(0, dot), member = ref.substr(dot + 1);
    Component& c = componentOfType(engine, cls);
    const FieldInfo* f = c.type()->field(member);
    if (!f) throw CommandError(cls + " has no field \"" + member + "\"");
    // Only reference fields carry a target function; for a plain value the message gives the
    // field's kind instead.
    if (!f->target) throw CommandError(cls + "." + member + " is a " + f->kind + ", not a reference to an object");
    SceneObject* o = f->target(c);
    if (!o) throw CommandError(cls + "." + member + " on \"" + c.object()->path() + "\" is not wired to an object");
    return withContents(engine, *o);
}

SceneObject& addressedObject(Engine& engine, const Json& cmd) {
    // The first field present decides, in the order ref, name, tag, layer, component. The others
    // are ignored, and a failed lookup does not fall through to the next.
    if (cmd.contains("ref")) return objectOfRef(engine, stringField(cmd, "ref"));
    if (cmd.contains("name")) {
        std::string name = stringField(cmd, "name");
        // A path goes through its root; a bare name is the first of that name in the whole scene.
        if (engine.scene().hasDeferred()) {
            const size_t slash = name.find('/');
            if (slash == std::string::npos) {
                // The contents of a waiting object follow it in the scene's order: only one that
                // waits ahead of the first object of that name could hold an earlier one.
                if (waitsAhead(engine, engine.scene().findByName(name))) buildWaitingParts(engine);
            } else {
                // For "Menu/Play" the roots called "Menu" are built, and other roots stay waiting.
                // The loop does not stop at the first, as several roots may share a name.
                for (SceneObject* root : engine.scene().roots())
                    if (root->name() == std::string_view(name).substr(0, slash)) withContents(engine, *root);
            }
        }
        // Scene objects win over templates of the same name.
        if (SceneObject* o = engine.scene().findByName(name)) return withContents(engine, *o);
        if (SceneObject* t = engine.scene().findTemplate(name)) return *t;
        throw CommandError("no object \"" + name + "\" in scene \"" + engine.scene().name() + "\"");
    }
    if (cmd.contains("tag")) {
        std::string tag = stringField(cmd, "tag");
        if (SceneObject* o = firstObject(engine, [&](const SceneObject& o) { return o.tag() == tag; })) return withContents(engine, *o);
        throw CommandError("no object tagged \"" + tag + "\" in scene \"" + engine.scene().name() + "\"");
    }
    if (cmd.contains("layer")) {
        std::string layer = stringField(cmd, "layer");
        // An unknown layer gives a negative index and ends in the same error as a layer with no
        // objects.
        int index = Layers::find(layer);
        SceneObject* o = index < 0 ? nullptr : firstObject(engine, [&](const SceneObject& o) { return o.layer() == index; });
        if (o) return withContents(engine, *o);
        throw CommandError("no object on layer \"" + layer + "\" in scene \"" + engine.scene().name() + "\"");
    }
    if (cmd.contains("component")) return withContents(engine, *componentOfType(engine, stringField(cmd, "component")).object());
    throw CommandError("the command names no object (give one of ref, name, tag, layer, component)");
}

SceneObject& addressedTemplate(Engine& engine, const std::string& refOrName) {
    size_t dot = refOrName.find('.');
    // A dot alone does not make a ref, since a template's own name may contain one. Only a
    // registered type before the dot does, and then the text is not tried as a name.
    if (dot != std::string::npos && Registry::global().find(refOrName.substr(0, dot))) return objectOfRef(engine, refOrName);
    if (SceneObject* t = engine.scene().findTemplate(refOrName)) return *t;
    if (buildWaitingParts(engine))
        if (SceneObject* t = engine.scene().findTemplate(refOrName)) return *t;
    throw CommandError("no template \"" + refOrName + "\" in scene \"" + engine.scene().name() + "\"");
}

// The reference points into `cmd`, so it must not outlive it. A field holding null counts as
// present and is left to the callers' type checks.
const Json& requireField(const Json& cmd, const char* field) {
    auto it = cmd.find(field);
    if (it == cmd.end()) throw CommandError(std::string("missing field \"") + field + "\"");
    return *it;
}

std::string stringField(const Json& cmd, const char* field) {
    const Json& v = requireField(cmd, field);
    if (!v.is_string()) throw CommandError(std::string("field \"") + field + "\" must be a string, got " + jsonExcerpt(v));
    return v.get<std::string>();
}

bool boolField(const Json& cmd, const char* field) {
    const Json& v = requireField(cmd, field);
    if (!v.is_boolean()) throw CommandError(std::string("field \"") + field + "\" must be true or false, got " + jsonExcerpt(v));
    return v.get<bool>();
}

double numberField(const Json& cmd, const char* field) {
    const Json& v = requireField(cmd, field);
    if (!v.is_number()) throw CommandError(std::string("field \"") + field + "\" must be a number, got " + jsonExcerpt(v));
    return v.get<double>();
}

float floatField(const Json& cmd, const char* field) {
    const double v = numberField(cmd, field);
    // Tested while still a double: 1e39 is a valid JSON number but beyond the largest float, about
    // 3.4e38, and converting it would be undefined.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw CommandError(std::string("field \"") + field + "\" must be a number within the range of a float, got " + jsonExcerpt(cmd[field]));
    return static_cast<float>(v);
}

int intField(const Json& cmd, const char* field) {
    const Json& v = requireField(cmd, field);
    if (!v.is_number_integer()) throw CommandError(std::string("field \"") + field + "\" must be an integer, got " + jsonExcerpt(v));
    // Unsigned values are compared as unsigned, because 18446744073709551615 read as int64_t would
    // become -1 and pass. Signed ones are checked at both ends, so -3000000000 is refused too.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                               : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        throw CommandError(std::string("field \"") + field + "\" must be a 32-bit integer, got " + jsonExcerpt(v));
    return static_cast<int>(v.get<int64_t>());
}

}  // namespace dune
