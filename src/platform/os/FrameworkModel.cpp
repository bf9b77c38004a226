/*
 * Models the host's objects in memory: a handle is just a number, and intents live in a map under
 * it. A caller reads constants and the activity through getStatic(), makes an intent with
 * newObject(), fills it with setter calls, then passes it to the activity's startActivity, which
 * ends in the subclass's deliver(). The two subclasses here either copy the text and show a toast,
 * or emit an event. Unknown classes, fields and methods throw HostError.
 */
#include "platform/os/FrameworkModel.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/Toasts.h"

namespace dune {

namespace {
// Checks both presence and kind, so a missing argument gives the same error as one of the wrong
// type. The message counts from one: index 1 of putExtra is reported as "argument 2". The returned
// reference points into args.
const std::string& stringArg(const HostArgs& args, size_t i, const std::string& method) {
    if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
        throw HostError(method + ": argument " + std::to_string(i + 1) + " must be a string");
    return std::get<std::string>(args[i]);
}
}  // namespace

std::string HostBridge::getStaticString(const HostClass& cls, const std::string& field) {
    HostValue v = getStatic(cls, field);
    if (!std::holds_alternative<std::string>(v)) throw HostError(cls.name + "." + field + " is not a string");
    return std::get<std::string>(v);
}

HostObject HostBridge::getStaticObject(const HostClass& cls, const std::string& field) {
    HostValue v = getStatic(cls, field);
    if (!std::holds_alternative<HostObject>(v)) throw HostError(cls.name + "." + field + " is not an object");
    return std::get<HostObject>(v);
}

HostClass FrameworkModel::findClass(const std::string& name) {
    if (name != kIntentClass && name != kPlayerClass) throw HostError("class not found: " + name);
    return {name};
}

HostObject FrameworkModel::newObject(const std::string& className, const HostArgs& args) {
    if (className != kIntentClass) throw HostError("cannot create an object of class " + className);
    IntentModel intent;
    if (!args.empty()) intent.action = stringArg(args, 0, "Intent(String)");
    // Intents and the activity draw from the same counter, so their handles can't collide. It
    // starts at 1, which leaves 0 for the empty handle.
    HostObject object{nextId_++};
    intents_[object.id] = std::move(intent);
    return object;
}

HostObject FrameworkModel::activity() {
    // Created on first request and then kept, because invoke() recognises the activity by
    // comparing handles.
    if (!activity_) activity_ = HostObject{nextId_++};
    return activity_;
}

HostValue FrameworkModel::getStatic(const HostClass& cls, const std::string& field) {
    if (cls.name == kIntentClass) {
        if (field == "ACTION_SEND") return std::string(kActionSend);
        if (field == "ACTION_VIEW") return std::string(kActionView);
        if (field == "EXTRA_SUBJECT") return std::string(kExtraSubject);
        if (field == "EXTRA_TEXT") return std::string(kExtraText);
    } else if (cls.name == kPlayerClass && field == "currentActivity") {
        return activity();
    }
    throw HostError("no static field " + cls.name + "." + field);
}

const IntentModel* FrameworkModel::intent(HostObject object) const {
    auto it = intents_.find(object.id);
    return it == intents_.end() ? nullptr : &it->second;
}

HostValue FrameworkModel::invoke(HostObject target, const std::string& method, const HostArgs& args) {
    // The first test matters while no activity has been requested: activity_ is then the empty
    // handle too, and an empty target would otherwise compare equal to it.
    if (target && target == activity_) {
        if (method != "startActivity") throw HostError("no method Activity." + method);
        // The order of the tests counts: the size guards args[0], and the kind check guards
        // std::get. intent() then returns null for a handle that isn't in the map, which includes
        // the activity's own.
        if (args.size() != 1 || !std::holds_alternative<HostObject>(args[0]) || !intent(std::get<HostObject>(args[0])))
            throw HostError("startActivity: the argument must be an intent");
        deliver(*intent(std::get<HostObject>(args[0])));
        return {};
    }
    auto it = intents_.find(target.id);
    if (it == intents_.end()) throw HostError("call of " + method + " on an object that does not exist");
    IntentModel& in = it->second;
    if (method == "setAction") {
        in.action = stringArg(args, 0, "setAction");
    } else if (method == "setType") {
        in.type = stringArg(args, 0, "setType");
    } else if (method == "putExtra") {
        // The right side of an assignment is evaluated first since C++17, so a missing or
        // non-string value throws before an entry for the key is added. A repeated key overwrites
        // its earlier value.
        in.extras[stringArg(args, 0, "putExtra")] = stringArg(args, 1, "putExtra");
    } else {
        throw HostError("no method Intent." + method);
    }
    return target;  // the intent's setters return the intent itself
}

void FrameworkModel::call(HostObject target, const std::string& method, const HostArgs& args) {
    invoke(target, method, args);
}

HostValue FrameworkModel::callWithResult(HostObject target, const std::string& method, const HostArgs& args) {
    return invoke(target, method, args);
}

void DesktopHostBridge::deliver(const IntentModel& intent) {
    auto text = intent.extras.find(kExtraText);
    const std::string shared = text == intent.extras.end() ? std::string() : text->second;
    bool copied = false;
    // The clipboard belongs to SDL's video subsystem, so it is tried only when that is running.
    // SDL reports success as 0; otherwise the toast shows the text itself.
    if (!engine_.app().headless && SDL_WasInit(SDL_INIT_VIDEO)) copied = SDL_SetClipboardText(shared.c_str()) == 0;
    Toasts::of(engine_).show(copied ? "Link copied to the clipboard: " + shared : "Share: " + shared);
}

void ScriptedHostBridge::deliver(const IntentModel& intent) {
    nlohmann::json extras = nlohmann::json::object();
    for (auto& [k, v] : intent.extras) extras[k] = v;
    // Emitted before the receiver check, so a refused start still leaves an event with "started"
    // false, while started_ records accepted intents only.
    engine_.events().emit(
        {{"event", "intent"}, {"action", intent.action}, {"type", intent.type}, {"extras", extras}, {"started", receiver_}});
    if (!receiver_) throw HostError("no activity found to handle the intent " + intent.action);
    started_.push_back(intent);
}

HostBridge& hostbridge::current(Engine& engine) {
    if (HostBridge* b = engine.services().get<HostBridge>()) return *b;
    auto contained = std::make_shared<ScriptedHostBridge>(engine);
    // Registering the fallback lets later lookups find the same bridge, and with it the handles
    // already given out.
    engine.services().set<HostBridge>(contained);
    return *contained;
}

void hostbridge::install(Engine& engine, std::shared_ptr<HostBridge> bridge) {
    engine.services().set<HostBridge>(std::move(bridge));
}

}  // namespace dune
