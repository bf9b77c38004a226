/*
 * Sends each log line to stderr, if echo is on and the level is high enough, and then to the
 * registered listeners. The four level functions go through write(), and all settings and
 * listeners sit in one process-wide state. LogCapture is itself a listener, registered for as long
 * as it lives.
 */
#include "platform/engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace dune {
namespace {
struct LogState {
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    bool echo = true;
    LogLevel echoFrom = LogLevel::Info;
};
LogState& state() {
    // Built on first use, so logging works even from another file's static initializers.
    static LogState s;
    return s;
}
}  // namespace

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "error";
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    // The copy gives fprintf a terminated string, which a string_view need not be, and gives
    // listeners the std::string they take.
    std::string line(text);
    if (s.echo && level >= s.echoFrom) std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    // Copy so that a listener may remove itself while being called.
    auto listeners = s.listeners;
    // Listeners run in ascending id order. One removed by an earlier listener during this loop
    // still gets this line; one added gets the next.
    for (auto& [id, fn] : listeners) fn(level, line);
}

int Log::addListener(Listener listener) {
    LogState& s = state();
    // Ids count up from 1 and are not handed out again after a removal.
    int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Log::removeListener(int id) { state().listeners.erase(id); }
void Log::setEchoToStderr(bool echo) { state().echo = echo; }
void Log::setStderrLevel(LogLevel level) { state().echoFrom = level; }
LogLevel Log::stderrLevel() { return state().echoFrom; }

LogCapture::LogCapture() {
    // The listener holds this object's address, so the destructor has to remove it.
    id_ = Log::addListener([this](LogLevel level, const std::string& text) { lines_.push_back({level, text}); });
}
LogCapture::~LogCapture() { Log::removeListener(id_); }

bool LogCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace dune
