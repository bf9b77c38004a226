#pragma once
// What the game asks of the operating system: opening a URL, the application identifier,
// quitting and the screen's sleep timeout. The desktop implementation hands URLs to the
// desktop's opener; the scripted one (automation, tests) reports them as {"event":"url"} events.
#include <memory>
#include <string>

namespace dune {

class Engine;

class OperatingSystem {
public:
    virtual ~OperatingSystem() = default;
    // Hands the address to the system, which opens it in the player's browser or store app.
    virtual void openURL(const std::string& url) = 0;
    // The identifier the platform reports for the running game (on Android its package name).
    virtual std::string applicationIdentifier() const = 0;
};

namespace os {
// The installed implementation; without one, a scripted one that opens nothing outside.
OperatingSystem& current(Engine& engine);
void install(Engine& engine, std::shared_ptr<OperatingSystem> os);

inline void openURL(Engine& engine, const std::string& url) { current(engine).openURL(url); }
inline std::string applicationIdentifier(Engine& engine) { return current(engine).applicationIdentifier(); }

// Asks the application to quit (AppState::quitRequested); the game loop ends the run, the
// automation driver reports it as {"event":"quit"}.
void quit(Engine& engine);

// Screen sleep timeout values (AppState::sleepTimeout).
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;
void setSleepTimeout(Engine& engine, int timeout);
}  // namespace os

}  // namespace dune
