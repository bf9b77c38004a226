#pragma once
// Saved progress in the browser: the preference store's folder is a file system that the page
// backs with IndexedDB (web/page.js mounts it and reads it in before the game starts). After
// every commit that reached the store's file, the folder is written back, so closing the tab
// loses nothing.

namespace dune {

class PreferenceStore;

class WebSaves {
public:
    static constexpr const char* kFolder = "/saves";
    // Whether the browser gave the page its storage; false in private modes that refuse it.
    static bool available();
    // Writes the folder back to IndexedDB after each of `store`'s commits from now on.
    static void flushAfterCommits(PreferenceStore& store);
};

}  // namespace dune
