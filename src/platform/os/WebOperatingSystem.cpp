/*
 * Answers the engine's operating-system calls in the browser by forwarding URLs to the page and
 * reading the build's identifier.
 */
#include "platform/os/WebOperatingSystem.h"

#include "platform/os/BuildSettings.h"
#include "platform/os/WebPage.h"

namespace dune {

void WebOperatingSystem::openURL(const std::string& url) { webpage::openInNewTab(url); }

std::string WebOperatingSystem::applicationIdentifier() const { return std::string(build::applicationId()); }

}  // namespace dune
