#pragma once
// The part of the host framework the game uses, modelled on the desktop: the class
// "android.content.Intent" with the framework's own constant values, and the host activity
// (the player class's "currentActivity") whose "startActivity" hands an intent to
// deliver(). Subclasses decide what starting an intent does.
#include <map>
#include <string>

#include "platform/os/HostBridge.h"

namespace dune {

// An intent as the framework holds it.
struct IntentModel {
    std::string action;
    std::string type;
    std::map<std::string, std::string> extras;
};

class FrameworkModel : public HostBridge {
public:
    static constexpr const char* kIntentClass = "android.content.Intent";
    static constexpr const char* kActionSend = "android.intent.action.SEND";
    static constexpr const char* kActionView = "android.intent.action.VIEW";
    static constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
    static constexpr const char* kExtraText = "android.intent.extra.TEXT";

    HostClass findClass(const std::string& name) override;
    HostObject newObject(const std::string& className, const HostArgs& args = {}) override;
    HostValue getStatic(const HostClass& cls, const std::string& field) override;
    void call(HostObject target, const std::string& method, const HostArgs& args = {}) override;
    HostValue callWithResult(HostObject target, const std::string& method, const HostArgs& args = {}) override;

    const IntentModel* intent(HostObject object) const;

protected:
    // Starts the intent; throws HostError when nothing can receive it.
    virtual void deliver(const IntentModel& intent) = 0;

private:
    HostObject activity();
    HostValue invoke(HostObject target, const std::string& method, const HostArgs& args);
    int nextId_ = 1;
    HostObject activity_;
    std::map<int, IntentModel> intents_;
};

// Desktop: the shared text goes to the clipboard (when a window exists) and a toast says so.
class DesktopHostBridge : public FrameworkModel {
public:
    explicit DesktopHostBridge(Engine& engine) : engine_(engine) {}

protected:
    void deliver(const IntentModel& intent) override;

private:
    Engine& engine_;
};

// Automation and tests: every started intent is an {"event":"intent"} event.
class ScriptedHostBridge : public FrameworkModel {
public:
    explicit ScriptedHostBridge(Engine& engine) : engine_(engine) {}
    // When false, no app receives the intent: the event says "started":false and the start throws.
    void setReceiverAvailable(bool available) { receiver_ = available; }
    const std::vector<IntentModel>& started() const { return started_; }

protected:
    void deliver(const IntentModel& intent) override;

private:
    Engine& engine_;
    bool receiver_ = true;
    std::vector<IntentModel> started_;
};

}  // namespace dune
