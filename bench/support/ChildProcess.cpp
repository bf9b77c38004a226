/*
 * Starts a program with its standard output and error sent to /dev/null and an environment merged
 * from this process's and the caller's, and does not wait for it, so the caller must reap the pid.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace benchwork {

std::filesystem::path binaryDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

pid_t startQuiet(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env, std::string& error) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> added;
    for (const auto& [name, value] : env) added.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        // The '=' check makes the whole name match: replacing A leaves AB=1 alone, as its second
        // character is B.
        for (const auto& [name, value] : env)
            replaced = replaced || (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=');
        if (!replaced) envp.push_back(*e);
    }
    // Pointers are taken only once `added` is full, since its growth could move the strings.
    for (std::string& a : added) envp.push_back(a.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        error = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return -1;
    }
    return pid;
}

}  // namespace benchwork
