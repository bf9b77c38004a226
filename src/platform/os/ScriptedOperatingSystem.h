#pragma once
// The operating system of the automation driver and the tests: opened URLs become
// {"event":"url","url":...} events and are remembered; nothing leaves the process.
#include <string>
#include <vector>

#include "platform/os/OperatingSystem.h"

namespace dune {

class ScriptedOperatingSystem : public OperatingSystem {
public:
    explicit ScriptedOperatingSystem(Engine& engine) : engine_(engine) {}
    void openURL(const std::string& url) override;
    std::string applicationIdentifier() const override;
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    Engine& engine_;
    std::vector<std::string> opened_;
};

}  // namespace dune
