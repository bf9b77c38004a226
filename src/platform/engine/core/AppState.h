#pragma once
// Process-wide platform settings the game changes and the platform systems apply.

namespace dune {

struct AppState {
    float masterVolume = 1;     // the audio listener's volume, 0..1
    bool audioPaused = false;   // every audio source paused
    int sleepTimeout = -2;      // screen sleep timeout: -1 never sleep, -2 system setting
    bool quitRequested = false;
    bool headless = true;       // no window, no audio device, no drawing
    bool framesHeld = false;    // a full-screen card covers the game: its frames stand still (Engine::frame)
    bool emulateTilt = false;   // steering keys / stick drive the device acceleration (tilt steering chosen)
};

}  // namespace dune
