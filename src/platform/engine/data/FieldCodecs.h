/*
 * Gives each supported member type a codec that names its kind, shows it as JSON, sets it, reads
 * it during a scene load and remaps the object handles it holds. Plain values are stored at once,
 * and their read() is just set(). References cannot be, as their target is looked up by name in
 * the scene: read() checks the JSON's form and leaves the member's address and the name with
 * laterRef(), whose callback finds the target and fills the member. The list codec applies its
 * element's codec to each entry, so lists work for plain values and references alike.
 */
#pragma once
// How each kind of component field reads from scene data and shows in the automation driver.
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/base/Types.h"
#include "platform/engine/data/LoadContext.h"
#include "platform/engine/data/Refs.h"

namespace dune {

using Json = nlohmann::json;

// Left undefined, so that a member of an unsupported type fails to compile. Enable is there for
// specialisations chosen by a condition, as the one for enums is.
template <class M, class Enable = void>
struct FieldCodec;  // no codec: the member's type cannot be wired

namespace codec {
// Does not return, so the code after a failed check can rely on the JSON having the expected form.
[[noreturn]] void fail(const std::string& expected, const Json& got);
// A number that fits a float (no infinity, nothing beyond +-3.4e38).
float number(const Json& j);
// An integer that fits an int; `expected` names it in the error.
int integer(const Json& j, const std::string& expected = "an integer");
Vec3 vec3(const Json& j);
// A float as the shortest decimal that reads back as the same float (0.1f shows as 0.1).
Json floatJson(float v);
Json vec3Json(const Vec3& v);
Color color(const Json& j);
Json colorJson(const Color& c);  // [r,g,b,a] 0..255
inline void noRemap(...) {}
}  // namespace codec

// Base for values that hold no object handle, which leaves remap() nothing to do. read() goes to
// FieldCodec<M>::set, so a codec built on this must supply set().
template <class M>
struct PlainCodec {
    static void remap(M&, const std::function<ObjectHandle(ObjectHandle)>&) {}
    static void read(M& m, const Json& j, LoadContext&) { FieldCodec<M>::set(m, j); }
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
    static const char* kind() { return "bool"; }
    static Json toJson(bool v) { return v; }
    static void set(bool& m, const Json& j) {
        // Only a JSON boolean passes; 0, 1 and "true" are refused rather than converted.
        if (!j.is_boolean()) codec::fail("true or false", j);
        m = j.get<bool>();
    }
};

template <>
struct FieldCodec<int> : PlainCodec<int> {
    static const char* kind() { return "int"; }
    static Json toJson(int v) { return v; }
    static void set(int& m, const Json& j) { m = codec::integer(j); }
};

template <>
struct FieldCodec<float> : PlainCodec<float> {
    static const char* kind() { return "float"; }
    static Json toJson(float v) { return codec::floatJson(v); }
    static void set(float& m, const Json& j) { m = codec::number(j); }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
    static const char* kind() { return "string"; }
    static Json toJson(const std::string& v) { return v; }
    static void set(std::string& m, const Json& j) {
        if (!j.is_string()) codec::fail("a string", j);
        m = j.get<std::string>();
    }
};

template <>
struct FieldCodec<Vec2> : PlainCodec<Vec2> {
    static const char* kind() { return "vector2"; }
    static Json toJson(const Vec2& v) { return Json::array({codec::floatJson(v.x), codec::floatJson(v.y)}); }
    static void set(Vec2& m, const Json& j) {
        // Both numbers are converted before the assignment, so a throw from either leaves m as it
        // was.
        if (!j.is_array() || j.size() != 2) codec::fail("[x, y]", j);
        m = {codec::number(j[0]), codec::number(j[1])};
    }
};

template <>
struct FieldCodec<Vec3> : PlainCodec<Vec3> {
    static const char* kind() { return "vector"; }
    static Json toJson(const Vec3& v) { return codec::vec3Json(v); }
    static void set(Vec3& m, const Json& j) { m = codec::vec3(j); }
};

template <>
struct FieldCodec<Color> : PlainCodec<Color> {
    static const char* kind() { return "color"; }
    static Json toJson(const Color& c) { return codec::colorJson(c); }
    static void set(Color& m, const Json& j) { m = codec::color(j); }
};

// Enums travel as their number, 2 for an enumerator of value 2, so renumbering an enum changes
// what existing scene data means.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
    static const char* kind() { return "int"; }
    static Json toJson(E v) { return static_cast<int>(v); }
    static void set(E& m, const Json& j) { m = static_cast<E>(codec::integer(j)); }
};

// References are written in scene data as a slash path or a unique object name.
template <class R>
struct RefCodecBase {
    // Shows the target's bare name even if scene data gave a path, and null when the reference has
    // no live target.
    static Json toJson(const R& r) {
        auto* o = r.get();
        return o ? Json(o->name()) : Json(nullptr);
    }
    static void set(R&, const Json&) { throw std::runtime_error("references are wired by scene data only"); }
    static SceneObject* target(const R& r) { return r.get(); }
};

template <>
struct FieldCodec<ObjectRef> : RefCodecBase<ObjectRef> {
    static const char* kind() { return "object"; }
    static void read(ObjectRef& m, const Json& j, LoadContext& ctx) {
        // Null leaves the member as it stands; it does not clear it.
        if (j.is_null()) return;
        if (!j.is_string()) codec::fail("an object path or name", j);
        // The callback captures nothing and gets the member back as an untyped address, which it
        // casts to the type this codec handles. The member must therefore stay at the same address
        // until the references are resolved.
        ctx.laterRef(
            [](void* slot, std::string_view ref, LoadContext& scene) {
                SceneObject* o = scene.findObject(ref);
                // An unknown name surfaces only when the references are resolved, not while the
                // field is read.
                if (!o) throw std::runtime_error("no object \"" + std::string(ref) + "\" in the scene");
                *static_cast<ObjectRef*>(slot) = ObjectRef(o);
            },
            &m, j.get_ref<const std::string&>());
    }
    // Whatever handle fn returns is stored, so fn must hand back the handles it does not want
    // changed.
    static void remap(ObjectRef& m, const std::function<ObjectHandle(ObjectHandle)>& fn) { m.handle = fn(m.handle); }
};

template <>
struct FieldCodec<TemplateRef> : RefCodecBase<TemplateRef> {
    static const char* kind() { return "template"; }
    static void read(TemplateRef& m, const Json& j, LoadContext& ctx) {
        if (j.is_null()) return;
        if (!j.is_string()) codec::fail("a template name", j);
        ctx.laterRef(
            [](void* slot, std::string_view ref, LoadContext& scene) {
                // Only templates are searched, so the name of an ordinary scene object does not
                // serve here.
                SceneObject* o = scene.findTemplate(ref);
                if (!o) throw std::runtime_error("no template \"" + std::string(ref) + "\" in the scene");
                *static_cast<TemplateRef*>(slot) = TemplateRef(o);
            },
            &m, j.get_ref<const std::string&>());
    }
    // The reference goes on naming the same template when the object handles around it are
    // remapped.
    static void remap(TemplateRef&, const std::function<ObjectHandle(ObjectHandle)>&) {}
};

// Scene data names the object, and the component is picked from it by type. The way back to an
// object goes through the component, so this codec has its own toJson() and target().
template <class T>
struct FieldCodec<ComponentRef<T>> {
    static const char* kind() { return "component"; }
    static Json toJson(const ComponentRef<T>& r) {
        auto* c = r.get();
        return c ? Json(c->gameObject().name()) : Json(nullptr);
    }
    static void set(ComponentRef<T>&, const Json&) { throw std::runtime_error("references are wired by scene data only"); }
    static SceneObject* target(const ComponentRef<T>& r) {
        auto* c = r.get();
        return c ? c->object() : nullptr;
    }
    static void read(ComponentRef<T>& m, const Json& j, LoadContext& ctx) {
        if (j.is_null()) return;
        if (!j.is_string()) codec::fail("an object path or name", j);
        ctx.laterRef(
            [](void* slot, std::string_view ref, LoadContext& scene) {
                SceneObject* o = scene.findObject(ref);
                // A scene object comes before a template of the same name; the template is tried
                // only when no object is found.
                if (!o) o = scene.findTemplate(ref);
                if (!o) throw std::runtime_error("no object \"" + std::string(ref) + "\" in the scene");
                T* c = o->getComponent<T>();
                if (!c) throw std::runtime_error("object \"" + std::string(ref) + "\" has no component of the expected type");
                *static_cast<ComponentRef<T>*>(slot) = ComponentRef<T>(c);
            },
            &m, j.get_ref<const std::string&>());
    }
    // Remaps by way of the owner: if m points at a component of object A and fn turns A into B, m
    // ends up at B's component of type T. An empty reference is left alone, and so is m when the
    // handle from fn resolves to nothing.
    static void remap(ComponentRef<T>& m, const std::function<ObjectHandle(ObjectHandle)>& fn) {
        T* c = m.get();
        if (!c) return;
        ObjectHandle moved = fn(c->gameObject().handle());
        if (SceneObject* o = moved.get()) m = ComponentRef<T>(o->template getComponent<T>());
    }
};

// Commands bound to a button: [{"object": "Path", "command": "Class.COMMAND"}, ...]
template <>
struct FieldCodec<CommandList> {
    static const char* kind() { return "commands"; }
    static Json toJson(const CommandList& l);
    static void set(CommandList&, const Json&) { throw std::runtime_error("commands are bound by scene data only"); }
    static void read(CommandList& m, const Json& j, LoadContext& ctx);
    static void remap(CommandList& m, const std::function<ObjectHandle(ObjectHandle)>& fn) {
        // Only the target object is exchanged; the rest of each binding stays.
        for (auto& b : m) b.target = fn(b.target);
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    using C = FieldCodec<E>;
    static std::string kindName() { return std::string("list of ") + C::kind(); }
    static const char* kind() {
        // kind() returns a bare pointer, so the text has to outlive the call. Each element type
        // gets one string of its own, such as "list of int".
        static const std::string k = kindName();
        return k.c_str();
    }
    static Json toJson(const std::vector<E>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(C::toJson(e));
        return a;
    }
    static void set(std::vector<E>& m, const Json& j) {
        if (!j.is_array()) codec::fail("a list", j);
        // Filled apart from m, so that a bad entry throws before the old list is touched. For
        // lists of references the element's set() throws, so only an empty list can be set.
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) C::set(out[i], j[i]);
        m = std::move(out);
    }
    static void read(std::vector<E>& m, const Json& j, LoadContext& ctx) {
        // Null is refused here, although a single reference accepts it. A null entry inside a list
        // of references is accepted and leaves that element empty, which keeps the positions of
        // the others.
        if (!j.is_array()) codec::fail("a list", j);
        m.clear();
        m.resize(j.size());  // no reallocation after this: deferred readers hold element addresses
        // Works in place, unlike set(), because deferred references need the final element
        // addresses. A throw partway therefore leaves m partly filled.
        for (size_t i = 0; i < j.size(); ++i) C::read(m[i], j[i], ctx);
    }
    static void remap(std::vector<E>& m, const std::function<ObjectHandle(ObjectHandle)>& fn) {
        for (auto& e : m) C::remap(e, fn);
    }
};

}  // namespace dune
