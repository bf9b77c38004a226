/*
 * Starts one opener process per address and collects its outcome later, without blocking the game.
 * openURL() records each child it starts, reapFinished() polls those children, and takeFailures()
 * hands over what went wrong. LinkFailureToasts drains that list in beginGui and turns each entry
 * into a log warning and a toast.
 */
#include "platform/os/DesktopOperatingSystem.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/engine/base/Log.h"
#include "platform/os/BuildSettings.h"
#include "platform/engine/ui/Toasts.h"

extern char** environ;

namespace dune {

DesktopOperatingSystem::~DesktopOperatingSystem() { reapFinished(); }

void DesktopOperatingSystem::reapFinished() {
    std::vector<Opener> running;
    for (Opener& o : openers_) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child still runs, so such an opener is kept for
        // the next poll and the caller doesn't wait for it.
        pid_t done = waitpid(o.pid, &status, WNOHANG);
        if (done == 0) {
            running.push_back(std::move(o));
        } else if (done == o.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            // With the default opener, an exit status of 3 reads "xdg-open ended with status 3".
            // WEXITSTATUS means something only after WIFEXITED, hence the separate text for a
            // signal.
            failures_.push_back({o.url, WIFEXITED(status) ? opener_ + " ended with status " + std::to_string(WEXITSTATUS(status))
                                                          : opener_ + " was stopped by a signal"});
        }
    }
    openers_ = std::move(running);
}

void DesktopOperatingSystem::openURL(const std::string& url) {
    reapFinished();
    std::vector<char*> argv{opener_.data(), const_cast<char*>(url.c_str()), nullptr};
    // The opener's complaints ("no method available for opening") are not the game's terminal
    // output: the player is told in the game instead.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, so rc, not errno, goes to
    // strerror below.
    int rc = posix_spawnp(&pid, opener_.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        failures_.push_back({url, "cannot start " + opener_ + ": " + std::strerror(rc)});
        return;
    }
    openers_.push_back({pid, url});
}

std::vector<DesktopOperatingSystem::Failure> DesktopOperatingSystem::takeFailures() {
    reapFinished();
    return std::exchange(failures_, {});
}

std::string DesktopOperatingSystem::applicationIdentifier() const { return std::string(build::applicationId()); }

void LinkFailureToasts::beginGui(World& engine) {
    auto os = os_.lock();
    if (!os) return;
    for (const auto& f : os->takeFailures()) {
        Log::warning("Opening " + f.url + ": " + f.why);
        Toasts::of(engine).show("No browser could open " + f.url, 5.0f);
    }
}

}  // namespace dune
