#pragma once
// Runs a piece of a test in a forked child, as a separate run of the game would be: a crash or
// a kill there leaves the test process standing, and whatever the child kept open (files,
// locks) goes away with it as it would with a real process.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace dune::test {

// The status a child ends with when a test hook killed it on purpose.
constexpr int kKilled = 42;

// The child's exit status, or minus the signal that ended it. The child never returns into the
// test framework: it leaves with _exit, without running destructors or flushing anything.
inline int runChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0) return -1000;
    if (pid == 0) _exit(body());
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1001;
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace dune::test
