#pragma once
// Everything the command line decides about one run of the game. Flags are declared in
// CommandLine.cpp; add a member here and its flag there.
#include <optional>
#include <string>

namespace dune {

struct AppOptions {
    // How the game shows itself.
    bool headless = false;   // no window, no audio device, no drawing
    bool offscreen = false;  // renders every frame into an offscreen surface (screenshots without a display)
    bool fullscreen = false;
    bool gles = false;  // render through an OpenGL ES 3.0 context (the path the browser build takes)
    int width = 1280, height = 720;
    bool sizeGiven = false;  // --size given: a headless run lays its interface out on that screen too

    // The QA console (automation driver): commands from stdin, or from scriptFile when set.
    bool automation = false;
    std::string scriptFile;

    // Scene data and saved progress.
    bool checkData = false;  // validate every scene and exit
    std::string dataDir;     // empty: looked up (DataFolder.h)
    std::string profileDir;  // empty: the player's data folder

    // Where the run starts and how long it lasts.
    std::string scene;           // empty: the first scene of the game
    std::optional<long> frames;  // stop after this many frames
    std::string screenshotFile;  // written after the last frame (needs rendering)
    std::string ghostFile;       // a shared ghost to race (a file saved by SHARE)
    std::optional<int> car;      // 1..5: as if the garage had chosen it
    std::optional<int> level;    // 1..20: as if the carousel had chosen it

    // The autopilot: drive --level with --car and print the outcome, or show every level (--demo).
    bool autopilot = false;
    bool demo = false;
    std::optional<float> reaction;   // the autopilot drives like a person at a keyboard: sees the road this late, steers on/off
    std::optional<unsigned> person;  // ...and like one person of many: taps and reaction jittered from this seed

    // Offline services.
    std::string ads = "on";        // on | off | fail
    std::string social = "ok";     // ok | fail
    bool offlineServices = false;  // the QA console keeps the offline services (cards, toasts) instead of its fakes

    // The terminal: info, warnings and errors; with verbose the game's debug lines too.
    bool verbose = false;

    bool renders() const { return !headless; }
};

}  // namespace dune
