#pragma once
// The QA console inside the page: the same JSON command lines as on desktop, handed in from
// JavaScript (Module.dunebolt.command(line) returns the reply line), with every event line,
// those of commands and those of the page's own frames, going to the page's event callback.
#include <sstream>
#include <string>

#include "app/automation/AutomationDriver.h"

namespace dune {

class GameSession;

class WebConsole {
public:
    explicit WebConsole(GameSession& session);
    ~WebConsole();
    // Handles one command line; returns its reply line after handing its events to the page.
    std::string command(const std::string& line);
    // Hands the events written since the last call to the page (after each frame).
    void flushEvents();

private:
    std::ostringstream out_;
    AutomationDriver driver_;
};

}  // namespace dune
