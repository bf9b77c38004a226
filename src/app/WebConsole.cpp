#include "app/WebConsole.h"

#include "app/GameSession.h"

extern "C" void dune_page_event(const char* line);  // web/page.js

namespace dune {

WebConsole::WebConsole(GameSession& session) : driver_(out_) { driver_.attach(session); }

WebConsole::~WebConsole() { driver_.detach(); }

std::string WebConsole::command(const std::string& line) {
    flushEvents();  // whatever the frames wrote comes first
    driver_.handleLine(line);
    std::string written = out_.str();
    out_.str({});
    // Every line but the last is an event; the last one is the reply (none for a blank line).
    std::string reply;
    size_t start = 0;
    while (start < written.size()) {
        size_t end = written.find('\n', start);
        if (end == std::string::npos) end = written.size();
        std::string one = written.substr(start, end - start);
        start = end + 1;
        if (start >= written.size()) reply = std::move(one);
        else if (!one.empty()) dune_page_event(one.c_str());
    }
    return reply;
}

void WebConsole::flushEvents() {
    std::string written = out_.str();
    if (written.empty()) return;
    out_.str({});
    size_t start = 0;
    while (start < written.size()) {
        size_t end = written.find('\n', start);
        if (end == std::string::npos) end = written.size();
        if (end > start) dune_page_event(written.substr(start, end - start).c_str());
        start = end + 1;
    }
}

}  // namespace dune
