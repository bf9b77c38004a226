#pragma once
// The QA console: JSON commands one a line in, one reply a line out, with the events a command
// caused written before its reply (see the automation protocol in the README).
#include <iosfwd>
#include <string>

#include "app/automation/CommandTable.h"

namespace dune {

class GameSession;

class AutomationDriver : public CommandContext {
public:
    // A command line holds at most this many bytes, and arrays and objects nest at most this
    // deep in it; a longer or deeper line gets an error reply like any bad line.
    static constexpr size_t kMaxLineBytes = 1 << 20;
    static constexpr int kMaxLineDepth = 32;

    // From construction on, log lines go to `out` as log events instead of to stderr.
    explicit AutomationDriver(std::ostream& out);
    ~AutomationDriver() override;
    AutomationDriver(const AutomationDriver&) = delete;
    AutomationDriver& operator=(const AutomationDriver&) = delete;

    // Serves commands until the end of `in`; returns the exit code: 0, or 1 when reading `in`
    // failed (inputError() says why).
    int run(GameSession& session, std::istream& in);
    const std::string& inputError() const { return inputError_; }
    // Handles one input line (exactly one reply). For tests and for run().
    void handleLine(const std::string& line);
    // Serves this session (its events become output lines) until detach(); the session must
    // outlive the attachment.
    void attach(GameSession& session);
    void detach();

    // CommandContext
    Engine& engine() override;
    void emit(const Json& event) override;
    void runFrames(int frames, float dt) override;
    SceneObject& object(const Json& cmd) override;
    Component& component(const Json& cmd) override;
    bool renders() const override;
    Presentation* presentation() override;

private:
    void write(const Json& line);
    void replyError(const std::string& error);
    void reportQuit();

    std::ostream& out_;
    GameSession* session_ = nullptr;
    CommandTable table_;
    int logListener_ = 0;
    int eventListener_ = 0;
    std::string inputError_;
};

}  // namespace dune
