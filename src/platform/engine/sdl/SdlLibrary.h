#pragma once
// SDL on the desktop is not linked to the game: it is loaded the first time the game calls one of
// its functions, which is when a run opens its window (or its offscreen surface), its sound
// device or its game controllers. A headless run (the autopilot, the QA console, the tests)
// never loads it, nor the forty-odd display, sound-server and codec libraries it brings along,
// a good share of such a run's start-up. The game calls SDL as usual: SdlLibrary.cpp defines the
// SDL functions the game uses, each forwarding to the loaded library. The browser build links
// SDL in and has none of this.
#include <string>

namespace dune {

struct SdlLibrary {
    // Whether the library has been loaded (by a call that needed it).
    static bool loaded();
    // Why it could not be loaded; empty while it has not been tried or when it was loaded.
    static std::string error();
    // Starts loading it on a thread of its own, for a run that will open a window: mapping SDL
    // and what it brings along then overlaps the rest of the start-up until its first call,
    // which waits for the load to end.
    static void preload();
};

}  // namespace dune
