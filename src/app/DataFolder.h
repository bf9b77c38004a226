#pragma once
// Where the game's data (scenes, levels, templates) is: the folder given by --data, else
// DUNEBOLT_DATA, else an "assets" folder next to the binary (a build tree), else the installed
// data folder beside the binary's bin/ (<prefix>/share/dunebolt). Nothing of the source tree
// is compiled in, so an installed or moved game finds its own data.
#include <filesystem>
#include <string>
#include <vector>

namespace dune {

// The folders tried, in order, for a binary in `binaryDir` (empty when unknown).
std::vector<std::filesystem::path> dataFolderCandidates(const std::string& explicitDir, const std::filesystem::path& binaryDir);

// The first candidate that holds a scenes/ folder, or empty with `error` naming every place tried.
std::filesystem::path findDataFolder(const std::string& explicitDir, const std::filesystem::path& binaryDir, std::string& error);

// The same for the running binary.
std::filesystem::path findDataFolder(const std::string& explicitDir, std::string& error);

// The folder of the running binary, or empty when the platform cannot tell.
std::filesystem::path runningBinaryDir();

}  // namespace dune
