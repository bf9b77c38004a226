#include "app/automation/AutomationDriver.h"

#include <istream>
#include <ostream>

#include "app/GameSession.h"
#include "app/automation/ObjectAddress.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/data/Registry.h"

namespace dune {

AutomationDriver::AutomationDriver(std::ostream& out) : out_(out) {
    Log::setEchoToStderr(false);
    logListener_ = Log::addListener([this](LogLevel level, const std::string& text) {
        write({{"event", "log"}, {"level", Log::levelName(level)}, {"text", text}});
    });
    registerAllCommands(table_);
}

AutomationDriver::~AutomationDriver() {
    Log::removeListener(logListener_);
    detach();
    Log::setEchoToStderr(true);
}

void AutomationDriver::detach() {
    if (session_) session_->engine().events().removeListener(eventListener_);
    session_ = nullptr;
}

void AutomationDriver::attach(GameSession& session) {
    detach();
    session_ = &session;
    // Engine events (spawn, destroy, scene, and the services' url, intent, ad, social...) go out as they are.
    eventListener_ = session.engine().events().addListener([this](const Json& event) { write(event); });
}

int AutomationDriver::run(GameSession& session, std::istream& in) {
    attach(session);
    if (!session.options().scene.empty()) session.engine().loadSceneNow(session.options().scene);
    std::string line;
    while (std::getline(in, line)) handleLine(line);
    detach();
    return 0;
}

void AutomationDriver::write(const Json& line) {
    out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out_.flush();
}

void AutomationDriver::reportQuit() {
    if (!session_) return;
    AppState& app = session_->engine().app();
    if (!app.quitRequested) return;
    app.quitRequested = false;  // the console keeps running; a later quit is reported again
    write({{"event", "quit"}});
}

void AutomationDriver::handleLine(const std::string& line) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) return;  // blank lines are no commands
    Json reply;
    try {
        Json cmd;
        try {
            cmd = Json::parse(line);
        } catch (const Json::parse_error& e) {
            throw CommandError(std::string("not JSON: ") + e.what());
        }
        if (!cmd.is_object()) throw CommandError("a command is a JSON object like {\"cmd\":\"step\"}, got " + cmd.dump());
        std::string name = stringField(cmd, "cmd");
        const CommandHandler* handler = table_.find(name);
        if (!handler) throw CommandError("unknown command \"" + name + "\"");
        if (!session_) throw CommandError("no game is running");
        Json extra = (*handler)(*this, cmd);
        reply = {{"ok", true}};
        if (extra.is_object())
            for (auto& [k, v] : extra.items()) reply[k] = v;
    } catch (const std::exception& e) {
        reply = {{"ok", false}, {"error", e.what()}};
    }
    reportQuit();
    write(reply);
}

Engine& AutomationDriver::engine() {
    if (!session_) throw CommandError("no game is running");
    return session_->engine();
}

void AutomationDriver::emit(const Json& event) { write(event); }

void AutomationDriver::runFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        session_->frame(dt);
        reportQuit();
    }
}

SceneObject& AutomationDriver::object(const Json& cmd) { return addressedObject(engine(), cmd); }

Component& AutomationDriver::component(const Json& cmd) { return componentOfType(engine(), stringField(cmd, "component")); }

bool AutomationDriver::renders() const { return session_ && session_->presentation(); }

Presentation* AutomationDriver::presentation() { return session_ ? session_->presentation() : nullptr; }

}  // namespace dune
