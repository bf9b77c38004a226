#pragma once
// The desktop's operating system: URLs go to xdg-open, started with an argument vector (no
// shell ever sees the address); the application identifier is the build's.
#include <vector>

#include <sys/types.h>

#include "platform/os/OperatingSystem.h"

namespace dune {

class DesktopOperatingSystem : public OperatingSystem {
public:
    ~DesktopOperatingSystem() override;
    void openURL(const std::string& url) override;
    std::string applicationIdentifier() const override;

private:
    void reapFinished();
    std::vector<pid_t> openers_;  // xdg-open processes not yet reaped
};

}  // namespace dune
