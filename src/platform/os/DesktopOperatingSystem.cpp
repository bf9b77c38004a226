#include "platform/os/DesktopOperatingSystem.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/engine/core/Log.h"
#include "platform/os/BuildSettings.h"

extern char** environ;

namespace dune {

DesktopOperatingSystem::~DesktopOperatingSystem() { reapFinished(); }

void DesktopOperatingSystem::reapFinished() {
    std::vector<pid_t> running;
    for (pid_t pid : openers_)
        if (waitpid(pid, nullptr, WNOHANG) == 0) running.push_back(pid);
    openers_ = std::move(running);
}

void DesktopOperatingSystem::openURL(const std::string& url) {
    reapFinished();
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::error("Opening " + url + ": cannot start xdg-open: " + std::strerror(rc));
        return;
    }
    openers_.push_back(pid);
}

std::string DesktopOperatingSystem::applicationIdentifier() const { return std::string(build::applicationId()); }

}  // namespace dune
