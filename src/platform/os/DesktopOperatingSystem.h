#pragma once
// The desktop's operating system: URLs go to xdg-open, started with an argument vector (no
// shell ever sees the address) and with its own output kept off the game's terminal; the
// application identifier is the build's. An address that could not be opened (no opener, no
// browser) is reported back by takeFailures(), and LinkFailureToasts tells the player which.
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/engine/object/EngineSystem.h"
#include "platform/os/OperatingSystem.h"

namespace dune {

class DesktopOperatingSystem : public OperatingSystem {
public:
    explicit DesktopOperatingSystem(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    ~DesktopOperatingSystem() override;
    void openURL(const std::string& url) override;
    std::string applicationIdentifier() const override;

    struct Failure {
        std::string url;
        std::string why;
    };
    // The addresses whose opener could not start or ended in failure since the last call.
    std::vector<Failure> takeFailures();

private:
    struct Opener {
        pid_t pid;
        std::string url;
    };
    void reapFinished();
    std::string opener_;
    std::vector<Opener> openers_;  // openers not yet reaped
    std::vector<Failure> failures_;
};

// Shows a toast naming each address the desktop could not open, as a phone says "no app can
// open this link", and writes a warning line.
class LinkFailureToasts : public EngineSystem {
public:
    explicit LinkFailureToasts(std::weak_ptr<DesktopOperatingSystem> os) : os_(std::move(os)) {}
    void beginGui(World& engine) override;

private:
    std::weak_ptr<DesktopOperatingSystem> os_;
};

}  // namespace dune
