#pragma once
// Runs a shell command the way a person at a terminal would, and collects what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace dune::test {

struct CommandResult {
    int exitCode = -1;
    std::string out;
};

// `command` as /bin/sh runs it; its standard output (and whatever the command itself redirects
// there) is collected. A command that could not be started reads exit code -1.
inline CommandResult runCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A path as one single-quoted shell word.
inline std::string shellQuoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace dune::test
