#pragma once
// The benchmarks that run the game (or a bare GL program) as a process of its own.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace benchwork {

// The folder the benchmark binary runs from, where the game's binaries are built beside it.
std::filesystem::path binaryDir();

// Starts args[0] with args, its output dropped and `env` added to (or replacing in) this
// process's environment; the child's pid, or -1 with `error` set.
pid_t startQuiet(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env, std::string& error);

}  // namespace benchwork
