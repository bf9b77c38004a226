/*
 * Finds the data folder by listing candidates in order and returning the first with a scenes
 * directory inside; the result is the candidate, not its scenes folder. The short findDataFolder
 * supplies the running binary's folder to the long one, which takes it as a parameter. `error` is
 * written only when nothing was found.
 */
#include "app/DataFolder.h"

#include <SDL.h>

#include <cstdlib>

#ifndef DUNEBOLT_INSTALL_DATA_SUBDIR
// Joined to the binary's parent folder, so it must stay relative: an absolute path would replace
// everything before it.
#define DUNEBOLT_INSTALL_DATA_SUBDIR "share/dunebolt"
#endif

namespace dune {
namespace fs = std::filesystem;

std::vector<fs::path> dataFolderCandidates(const std::string& explicitDir, const fs::path& binaryDir) {
    // A named folder is the only candidate, so a mistyped --data fails instead of quietly opening
    // other data.
    if (!explicitDir.empty()) return {fs::path(explicitDir)};
    std::vector<fs::path> places;
    if (const char* env = std::getenv("DUNEBOLT_DATA"); env && *env) places.emplace_back(env);
    if (!binaryDir.empty()) {
        places.push_back(binaryDir / "assets");
        // <prefix>/bin/dunebolt finds <prefix>/share/dunebolt, wherever the prefix was moved.
        places.push_back((binaryDir / ".." / DUNEBOLT_INSTALL_DATA_SUBDIR).lexically_normal());
    }
    return places;
}

fs::path findDataFolder(const std::string& explicitDir, const fs::path& binaryDir, std::string& error) {
    std::vector<fs::path> places = dataFolderCandidates(explicitDir, binaryDir);
    std::string tried;
    for (const fs::path& p : places) {
        // With an error code the test does not throw; a place that cannot be read counts as not
        // found.
        std::error_code ec;
        if (fs::is_directory(p / "scenes", ec)) return p;
        tried += (tried.empty() ? "" : ", ") + (p / "scenes").string();
    }
    if (!explicitDir.empty())
        error = "no scene folder at " + tried + " (--data names the folder that holds scenes/)";
    else
        error = "the game's data was not found (looked for " + (tried.empty() ? std::string("nothing: the binary's folder is unknown") : tried) +
                "); pass --data DIR, the folder that holds scenes/";
    return {};
}

fs::path findDataFolder(const std::string& explicitDir, std::string& error) {
    return findDataFolder(explicitDir, runningBinaryDir(), error);
}

fs::path runningBinaryDir() {
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, SDL is asked instead.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    if (char* base = SDL_GetBasePath()) {
        fs::path p(base);
        // SDL hands over ownership of the string; the path has its own copy by now.
        SDL_free(base);
        return p;
    }
    return {};
}

}  // namespace dune
