#pragma once
// Saved progress in the browser: the preference store's folder is a file system that the page
// backs with IndexedDB (web/page.js mounts it and reads it in before the game starts). After
// every frame or console command that committed something to the store, the folder is written
// back, so closing the tab loses nothing.
#include <filesystem>

struct sqlite3;

namespace dune {

class PreferenceStore;

class WebSaves {
public:
    static constexpr const char* kFolder = "/saves";
    // Whether the browser gave the page its storage; false in private modes that refuse it.
    static bool available();
    // Writes the folder back when `store` committed anything since the last call.
    void flushIfChanged(const PreferenceStore& store);

private:
    const sqlite3* db_ = nullptr;
    int changes_ = 0;
};

}  // namespace dune
