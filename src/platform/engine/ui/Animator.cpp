/*
 * Plays key-framed states on a scene object and converts them to and from JSON. play() chooses a
 * state and shows its first pose; update() then advances t_ and writes the sampled pose through
 * apply() until the state's duration is reached. The playing state is held by name and looked up
 * again at each update, so no pointer into `states` outlives a frame. Sampling and duration() need
 * the keys in ascending time order, which the state codec establishes by sorting; code that fills
 * keys itself must do the same.
 */
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/AnimatorCodecs.h"

#include <algorithm>

#include "platform/engine/object/World.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

namespace {
// Eases x from 0 to 1 with zero slope at both ends, so a movement starts and stops gently at each
// key; 0.25 becomes about 0.156.
float smooth(float x) { return x * x * (3 - 2 * x); }
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// With keys at 0 and 0.4 s whose y is -900 and 0, t = 0.1 is a quarter of the span, eased to
// 0.156, which gives y of about -759. No keys give a default key.
AnimatorKey AnimatorState::sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    // The returns above leave t strictly inside the keys' span, so the search ends on a valid
    // index with a.time < t <= b.time. Two keys at the same time thus make a jump: the first ends
    // one movement and the second begins the next.
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const AnimatorKey& a = keys[i - 1];
    const AnimatorKey& b = keys[i];
    float span = b.time - a.time;
    float u = span > 0 ? smooth((t - a.time) / span) : 1.0f;
    AnimatorKey out;
    out.time = t;
    out.position = glm::mix(a.position, b.position, u);
    out.scale = glm::mix(a.scale, b.scale, u);
    out.color = mix(a.color, b.color, u);
    return out;
}

const AnimatorState* Animator::findState(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// Restarts the state even if it is already playing. An unknown name leaves whatever was playing
// untouched.
void Animator::play(const std::string& state) {
    const AnimatorState* s = findState(state);
    if (!s) {
        Log::error("Animator on \"" + (object() ? gameObject().path() : std::string("?")) + "\" has no state \"" + state + "\"");
        return;
    }
    current_ = state;
    t_ = 0;
    playing_ = true;
    // Writes the first pose now, so that the object does not keep its old one until the next
    // update.
    if (object()) apply(*s, 0);
}

void Animator::start() {
    // A state chosen by play() before start() wins over the default.
    if (current_.empty() && !defaultState.empty()) play(defaultState);
}

void Animator::update() {
    if (!playing_) return;
    const AnimatorState* s = findState(current_);
    // The state can have been removed or renamed since play(); playback then just ends.
    if (!s) {
        playing_ = false;
        return;
    }
    const Time& time = world().time();
    t_ += unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    // t_ may overshoot the last key; sample() clamps it, so the final pose is exact whatever the
    // frame length.
    apply(*s, t_);
    if (t_ >= s->duration()) playing_ = false;  // the last pose stays; others may move the object now
}

void Animator::apply(const AnimatorState& s, float t) {
    if (s.keys.empty()) return;
    AnimatorKey k = s.sample(t);
    SceneObject& o = gameObject();
    if (s.animatesPosition) {
        // A 3D object has no anchored position, so its local x and y move instead and its z is
        // kept.
        if (auto* rt = o.getComponent<RectTransform>())
            rt->anchoredPosition = k.position;
        else
            o.setLocalPosition({k.position.x, k.position.y, o.localPosition().z});
    }
    if (s.animatesScale) o.setLocalScale(k.scale);
    if (s.animatesColor) {
        if (auto* img = o.getComponent<Image>()) img->color = k.color;
        else if (auto* txt = o.getComponent<Text>()) txt->color = k.color;
    }
}

// ---------------------------------------------------------------- scene data

Json FieldCodec<AnimatorKey>::toJson(const AnimatorKey& k) {
    return Json{{"time", k.time},
                {"position", FieldCodec<Vec2>::toJson(k.position)},
                {"scale", FieldCodec<Vec3>::toJson(k.scale)},
                {"color", FieldCodec<Color>::toJson(k.color)}};
}

// Writes only the fields present in j and leaves the others as they are in k, which the state
// codec uses to carry values from key to key.
void FieldCodec<AnimatorKey>::set(AnimatorKey& k, const Json& j) {
    if (!j.is_object()) codec::fail("a key {\"time\", \"position\", \"scale\", \"color\"}", j);
    for (auto& [name, v] : j.items()) {
        if (name == "time") k.time = codec::number(v);
        else if (name == "position") FieldCodec<Vec2>::set(k.position, v);
        else if (name == "scale") FieldCodec<Vec3>::set(k.scale, v);
        else if (name == "color") FieldCodec<Color>::set(k.color, v);
        else throw FieldError("unknown animator key field \"" + name + "\" (time, position, scale, color)");
    }
}

Json FieldCodec<AnimatorState>::toJson(const AnimatorState& s) {
    return Json{{"name", s.name},
                {"position", s.animatesPosition},
                {"scale", s.animatesScale},
                {"color", s.animatesColor},
                {"keys", FieldCodec<std::vector<AnimatorKey>>::toJson(s.keys)}};
}

void FieldCodec<AnimatorState>::set(AnimatorState& s, const Json& j) {
    if (!j.is_object()) codec::fail("a state {\"name\", \"keys\", ...}", j);
    for (auto& [name, v] : j.items()) {
        if (name == "name") FieldCodec<std::string>::set(s.name, v);
        else if (name == "position") FieldCodec<bool>::set(s.animatesPosition, v);
        else if (name == "scale") FieldCodec<bool>::set(s.animatesScale, v);
        else if (name == "color") FieldCodec<bool>::set(s.animatesColor, v);
        else if (name == "keys") {
            if (!v.is_array()) codec::fail("a list of keys", v);
            s.keys.clear();
            // Missing values carry over from the previous key.
            AnimatorKey prev;
            // Values carry over in the order the keys are written, not by time, so sorting has to
            // wait until the loop is done. A key without a time takes the previous key's as well.
            for (auto& kj : v) {
                AnimatorKey k = prev;
                FieldCodec<AnimatorKey>::set(k, kj);
                s.keys.push_back(k);
                prev = k;
            }
            // Stable, so that keys sharing a time keep their written order and a jump goes the
            // intended way.
            std::stable_sort(s.keys.begin(), s.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        } else
            throw FieldError("unknown animator state field \"" + name + "\" (name, keys, position, scale, color)");
    }
    // Checked after the loop because the name may stand anywhere in the object; findState()
    // depends on it.
    if (s.name.empty()) throw FieldError("an animator state needs a \"name\"");
}

}  // namespace dune
