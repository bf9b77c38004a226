/*
 * Runs the QA console: JSON command lines come in, and replies and events go out as JSON lines on
 * one stream. run() attaches a session and feeds its input to handleLine, which parses a line,
 * finds the handler in the table and turns exceptions into error replies; WebConsole calls attach,
 * handleLine and detach itself. Log lines and engine events are written as they happen, so those a
 * handler causes come before its reply. Handlers receive the driver as their context and run only
 * while a session is attached.
 */
#include "app/automation/AutomationDriver.h"

#include <istream>
#include <ostream>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/automation/ObjectAddress.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/Registry.h"

namespace dune {

AutomationDriver::AutomationDriver(std::ostream& out) : out_(out) {
    Log::setEchoToStderr(false);
    // Added before the commands are registered, so anything logged from here on goes out as an
    // event.
    logListener_ = Log::addListener([this](LogLevel level, const std::string& text) {
        write({{"event", "log"}, {"level", Log::levelName(level)}, {"text", text}});
    });
    registerAllCommands(table_);
}

AutomationDriver::~AutomationDriver() {
    // Both listeners capture this, so they must be gone before the driver's members are.
    Log::removeListener(logListener_);
    detach();
    Log::setEchoToStderr(true);
}

void AutomationDriver::detach() {
    // The listener is removed through the session's engine, so the session must still be alive
    // here. A second call finds session_ null and does nothing.
    if (session_) session_->engine().events().removeListener(eventListener_);
    session_ = nullptr;
}

void AutomationDriver::attach(GameSession& session) {
    detach();
    session_ = &session;
    // Engine events (spawn, destroy, scene, and the services' url, intent, ad, social...) go out as they are.
    eventListener_ = session.engine().events().addListener([this](const Json& event) { write(event); });
}

namespace {

// Reads one line of at most `max` bytes; the rest of a longer line is skipped, and `tooLong` says
// so. False at the end of input with nothing read.
// A failed read (a file that cannot be read, say a folder) ends the input with `error` set.
bool readLine(std::istream& in, std::string& line, size_t max, bool& tooLong, std::string& error) {
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (;;) {
        int c;
        try {
            // Read from the buffer itself because istream's own read functions by default swallow
            // an exception into badbit, and its text would be lost. The stream's state bits are
            // therefore set by hand.
            c = buf->sbumpc();
        } catch (const std::exception& e) {
            error = e.what();
            in.setstate(std::ios::badbit);
            return false;
        }
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without a newline still counts as a line.
            return any;
        }
        any = true;
        if (c == '\n') return true;
        // With max 4, "abcdef" leaves "abcd" and sets tooLong; reading goes on to the newline, so
        // the next call starts on a fresh line.
        if (line.size() < max)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}

}  // namespace

int AutomationDriver::run(GameSession& session, std::istream& in) {
    attach(session);
    // Comes after attach, so the events of this load are written too.
    if (!session.options().scene.empty()) session.engine().loadSceneNow(session.options().scene);
    std::string line;
    bool tooLong = false;
    inputError_.clear();
    while (readLine(in, line, kMaxLineBytes, tooLong, inputError_)) {
        if (tooLong)
            replyError("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        else
            handleLine(line);
    }
    detach();
    // Only a failed read gives 1; commands that failed do not count.
    return inputError_.empty() ? 0 : 1;
}

void AutomationDriver::replyError(const std::string& error) {
    reportQuit();
    write({{"ok", false}, {"error", error}});
}

void AutomationDriver::write(const Json& line) {
    // Invalid UTF-8 is replaced, where dump would otherwise throw. Newlines inside strings are
    // escaped, so each value stays on one line.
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
        // run() has already turned longer lines away; this covers callers that pass a line
        // directly.
        if (line.size() > kMaxLineBytes) throw CommandError("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        Json cmd;
        try {
            cmd = parseJsonText(line, kMaxLineDepth);
        } catch (const JsonTextError& e) {
            throw CommandError(std::string("not JSON: ") + e.what());
        }
        if (!cmd.is_object()) throw CommandError("a command is a JSON object like {\"cmd\":\"step\"}, got " + jsonExcerpt(cmd));
        std::string name = stringField(cmd, "cmd");
        const CommandHandler* handler = table_.find(name);
        if (!handler) throw CommandError("unknown command \"" + name + "\"");
        if (!session_) throw CommandError("no game is running");
        Json extra = (*handler)(*this, cmd);
        reply = {{"ok", true}};
        // The handler's fields are merged into the reply, so one named "ok" would overwrite the
        // true.
        if (extra.is_object())
            for (auto& [k, v] : extra.items()) reply[k] = v;
    } catch (const std::exception& e) {
        reply = {{"ok", false}, {"error", e.what()}};
    } catch (...) {
        reply = {{"ok", false}, {"error", "the command failed with an unknown error"}};
    }
    // Reported before the reply, which must stay the last line: WebConsole::command takes the last
    // line as the reply.
    reportQuit();
    write(reply);
}

Engine& AutomationDriver::engine() {
    if (!session_) throw CommandError("no game is running");
    return session_->engine();
}

void AutomationDriver::emit(const Json& event) { write(event); }

// Needs an attached session, which handleLine checks before it calls a handler. Quit is looked for
// after each frame, so its event precedes those of the next frame.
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
