#pragma once
// Saved progress in the browser: the preference store's folder lives in memory, and the page
// keeps a copy of its files in IndexedDB (web/saves.js reads it in before the game starts).
// Every commit that reached the store's file is written to that copy before the frame that made
// it is shown, and whatever is left uncommitted is committed when the page is hidden or closed.

namespace dune {

class PreferenceStore;

class WebSaves {
public:
    static constexpr const char* kFolder = "/saves";
    // Whether the browser gave the page its storage; false in private modes that refuse it.
    static bool available();
    // Writes the folder to IndexedDB after each of `store`'s commits from now on. The store's
    // log is folded into its file first, so that a write carries the file and an empty log, not
    // a log that grows with every commit of the run.
    static void writeAfterCommits(PreferenceStore& store);
};

}  // namespace dune
