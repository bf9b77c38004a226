/*
 * Converts field values between JSON and engine types. Readers check the JSON's shape and range
 * first and report a mismatch through fail, which always throws, so the code after a check can
 * rely on it. Writers aim for short, stable output. Command lists are read in two steps: the text,
 * component type and command are checked at once, while the target object is resolved in a
 * callback handed to the LoadContext.
 */
#include "platform/engine/data/FieldCodecs.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/engine/data/JsonText.h"

#include "platform/engine/data/Registry.h"

namespace dune::codec {

void fail(const std::string& expected, const Json& got) {
    throw FieldError("expected " + expected + ", got " + jsonExcerpt(got));
}

float number(const Json& j) {
    if (!j.is_number()) fail("a number", j);
    const double v = j.get<double>();
    // Tested as a double, before narrowing: 1e39 is a valid double but has no float value to
    // convert to.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) fail("a number within the range of a float (+-3.4e38)", j);
    return static_cast<float>(v);
}

int integer(const Json& j, const std::string& expected) {
    // A number written 3.0 is stored as floating point and is refused here, even though its value
    // is whole.
    if (!j.is_number_integer()) fail(expected, j);
    // Unsigned values are compared as unsigned, because a huge one read as signed could wrap:
    // 18446744073709551615 would become -1 and pass.
    const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                             : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                   j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) fail(expected + " within the range of a 32-bit integer", j);
    return static_cast<int>(j.get<std::int64_t>());
}

Vec3 vec3(const Json& j) {
    if (!j.is_array() || j.size() != 3) fail("[x, y, z]", j);
    return {number(j[0]), number(j[1]), number(j[2])};
}

Json floatJson(float v) {
    // JSON has no NaN or infinity, so they are written as null.
    if (!std::isfinite(v)) return nullptr;
    if (v == 0) return 0.0;  // no "-0.0"
    char buf[32];
    // Finds the fewest digits that read back as the same float; 9 are enough for any float. For
    // 0.1f six digits already do, so 0.1 is written instead of 0.10000000149.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return std::strtod(buf, nullptr);
}

Json vec3Json(const Vec3& v) { return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Colours are written "#rrggbb", "#rrggbbaa", or [r, g, b(, a)] with 0..255 channels.
Color color(const Json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            int ch[4] = {0, 0, 0, 255};
            // Runs three times for 7 characters and four times for 9, so alpha keeps its 255 when
            // it is not given. "#ff8000" gives 255, 128, 0, 255.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) fail("a colour \"#rrggbb\"", j);
                ch[i] = hi * 16 + lo;
            }
            return Color::rgba8(ch[0], ch[1], ch[2], ch[3]);
        }
        fail("a colour \"#rrggbb\" or [r, g, b, a]", j);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) fail("a colour \"#rrggbb\" or [r, g, b, a] (0..255)", j);
    // Three channels mean opaque: 255 becomes alpha 1.
    float a = j.size() == 4 ? number(j[3]) : 255.f;
    return {number(j[0]) / 255.f, number(j[1]) / 255.f, number(j[2]) / 255.f, a / 255.f};
}

Json colorJson(const Color& c) {
    // Clamps first, so a channel above 1 is written as 255, then rounds to nearest: 0.5 gives
    // 127.5 and is written as 128.
    auto to8 = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return Json::array({to8(c.r), to8(c.g), to8(c.b), to8(c.a)});
}

}  // namespace dune::codec

namespace dune {

Json FieldCodec<CommandList>::toJson(const CommandList& l) {
    Json a = Json::array();
    for (auto& b : l) {
        SceneObject* o = b.target.get();
        // A target that no longer resolves, or was never set, is written as null.
        a.push_back({{"object", o ? Json(o->name()) : Json(nullptr)}, {"command", b.component + "." + b.command}});
    }
    return a;
}

// [{"object": "Path", "command": "Class.COMMAND"}] or the short form ["Path:Class.COMMAND"]
void FieldCodec<CommandList>::read(CommandList& m, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) codec::fail("a list of {\"object\", \"command\"}", j);
    m.clear();
    // Sized once, before the loop, because the callbacks below keep pointers to the elements;
    // growing the list inside the loop could move them. The caller must likewise leave the list in
    // place until the callbacks have run.
    m.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        std::string object, command;
        const Json& e = j[i];
        // Both keys are checked before they are read, since indexing a const JSON object with a
        // missing key is undefined.
        if (e.is_object() && e.contains("object") && e.contains("command") && e["object"].is_string() && e["command"].is_string()) {
            object = e["object"].get<std::string>();
            command = e["command"].get<std::string>();
        } else if (e.is_string() && e.get<std::string>().find(':') != std::string::npos) {
            // Splits at the first colon: "Menu/Play:Door.OPEN" gives the object "Menu/Play" and
            // the command "Door.OPEN", which is split at its first dot below into Door and OPEN.
            std::string s = e.get<std::string>();
            object = s.substr(0, s.find(':'));
            command = s.substr(s.find(':') + 1);
        } else {
            codec::fail("{\"object\": path, \"command\": \"Class.COMMAND\"}", e);
        }
        size_t dot = command.find('.');
        if (dot == std::string::npos) codec::fail("a command written \"Class.COMMAND\"", e);
        std::string cls = command.substr(0, dot), name = command.substr(dot + 1);
        const ComponentType* type = Registry::global().find(cls);
        // Type and command names depend only on the registry, not on the scene, so a misspelt one
        // fails right away.
        if (!type) throw FieldError("unknown component type \"" + cls + "\" in command \"" + command + "\"");
        if (!type->command(name)) throw FieldError("component " + cls + " has no command \"" + name + "\"");
        CommandBinding* slot = &m[i];
        slot->component = cls;
        slot->command = name;
        // Object and class names are captured by value because they are locals of this pass; ctx
        // is captured by reference and must outlive the callback. Until it runs, the binding has
        // its names but no target.
        ctx.later([slot, object, cls, &ctx] {
            SceneObject* o = ctx.findObject(object);
            if (!o) throw std::runtime_error("no object \"" + object + "\" in the scene");
            bool has = false;
            // Makes sure the object really carries the component the command belongs to before its
            // handle is stored.
            for (auto& c : o->components()) has = has || c->typeName() == cls;
            if (!has) throw std::runtime_error("object \"" + object + "\" has no " + cls + " component");
            slot->target = o->handle();
        });
    }
}

}  // namespace dune
