#pragma once
// The game in a browser page: the session on the page's canvas, the browser's frame loop, saved
// progress in IndexedDB, and the QA console and motion sensor reachable from JavaScript.

namespace dune {

struct AppOptions;

// Builds the session and hands the frames to the browser's loop; returns at once (the page
// keeps the game running). Non-zero when the game could not start.
int runWebGame(AppOptions options);

}  // namespace dune
