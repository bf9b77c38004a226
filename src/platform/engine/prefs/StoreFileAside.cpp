/*
 * Frees the path of a store by renaming it. moveStoreAside gets an unused name from
 * brokenStoreName, then gives the side files the same new base through storeCompanion, so the set
 * stays matched.
 */
#include "platform/engine/prefs/StoreFileAside.h"

#include <chrono>

namespace fs = std::filesystem;

namespace dune {

fs::path storeCompanion(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

fs::path brokenStoreName(const fs::path& file) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    fs::path base = file;
    base += ".broken-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    fs::path aside = base;
    std::error_code ec;
    // With base and base-1 taken, this ends at base-2; a failing exists() reads as false and ends
    // it too.
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = base;
        aside += "-" + std::to_string(n);
    }
    return aside;
}

bool moveStoreAside(const fs::path& file, fs::path& aside, std::string& error) {
    aside = brokenStoreName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path side = storeCompanion(file, suffix);
        std::error_code ignored;
        // symlink_status looks at the link itself, so a dangling link is moved too.
        if (fs::exists(fs::symlink_status(side, ignored))) fs::rename(side, storeCompanion(aside, suffix), ignored);
    }
    return true;
}

}  // namespace dune
