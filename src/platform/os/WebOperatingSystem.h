#pragma once
// The browser's operating system: a URL opens in a new tab (the store, more games, privacy
// pages), the application identifier is the build's.
#include "platform/os/OperatingSystem.h"

namespace dune {

class WebOperatingSystem : public OperatingSystem {
public:
    void openURL(const std::string& url) override;
    std::string applicationIdentifier() const override;
};

}  // namespace dune
