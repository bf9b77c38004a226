#include "app/CacheFolder.h"

#include <cstdlib>

namespace dune {

std::filesystem::path cacheFolder() {
    namespace fs = std::filesystem;
    // A relative XDG_CACHE_HOME is invalid and ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "dunebolt";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache/dunebolt";
    return {};
}

}  // namespace dune
