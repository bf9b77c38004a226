#pragma once
// The engine log: debug, info, warning and error lines, to every listener and, from a chosen
// level up, to stderr. The terminal shows info and up by default (the game's debug lines with
// --verbose); listeners such as the QA console receive every line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dune {

enum class LogLevel {
    Debug,
    Info,
    Warning,
    Error
};

class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void debug(std::string_view text);
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Returns an id for removeListener.
    static int addListener(Listener listener);
    static void removeListener(int id);

    // Lines are always delivered to listeners; stderr echo can be muted (tests, automation).
    static void setEchoToStderr(bool echo);
    // The lowest level echoed to stderr (Info unless set).
    static void setStderrLevel(LogLevel level);
    static LogLevel stderrLevel();
    static const char* levelName(LogLevel level);
};

// Collects log lines while alive; handy in tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(LogLevel level) const;

private:
    int id_;
    std::vector<Line> lines_;
};

}  // namespace dune
