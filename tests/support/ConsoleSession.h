#pragma once
// A game run driven through the QA console inside the test process: one line in, the lines it
// wrote (events, then the reply) out, as other tools see them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/automation/AutomationDriver.h"
#include "platform/engine/base/Log.h"

namespace dune::test {

class ConsoleSession {
public:
    using Json = nlohmann::json;

    // A headless console run on `options` (headless and automation are set here).
    // Returns false with the reason when the session cannot be built.
    bool open(AppOptions options, std::string& error) {
        options.headless = true;
        options.automation = true;
        driver_ = std::make_unique<AutomationDriver>(out_);
        session_ = GameSession::create(options, error);
        if (!session_) return false;
        driver_->attach(*session_);
        return true;
    }
    ~ConsoleSession() {
        driver_.reset();
        session_.reset();
        Log::setEchoToStderr(false);
    }

    // Sends one line; returns every line written for it.
    std::vector<Json> send(const std::string& line) {
        out_.str("");
        driver_->handleLine(line);
        std::vector<Json> lines;
        std::istringstream in(out_.str());
        for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l));
        return lines;
    }
    std::vector<Json> send(const Json& cmd) { return send(cmd.dump()); }
    // The reply line alone.
    Json reply(const std::string& line) {
        auto lines = send(line);
        EXPECT_FALSE(lines.empty()) << line;
        return lines.empty() ? Json() : lines.back();
    }
    Json reply(const Json& cmd) { return reply(cmd.dump()); }

    // The events of one kind among the lines.
    static std::vector<Json> events(const std::vector<Json>& lines, const std::string& kind) {
        std::vector<Json> found;
        for (auto& l : lines)
            if (l.value("event", "") == kind) found.push_back(l);
        return found;
    }

    GameSession& session() { return *session_; }

private:
    std::ostringstream out_;
    std::unique_ptr<AutomationDriver> driver_;
    std::unique_ptr<GameSession> session_;
};

}  // namespace dune::test
