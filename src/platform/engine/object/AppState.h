#pragma once
// Process-wide platform settings the game changes and the platform systems apply.

namespace dune {

struct AppState {
    float masterVolume = 1;    // the audio listener's volume, 0..1
    bool audioPaused = false;  // every audio source paused
    int sleepTimeout = -2;     // screen sleep timeout: -1 never sleep, -2 system setting
    bool quitRequested = false;
    bool headless = true;     // no window, no audio device, no drawing
    bool framesHeld = false;  // a full-screen card covers the game: its frames stand still (Engine::frame)
    // Set by the platform from its window or page, as a phone tells an app. Out of focus the
    // sound pauses and the game goes on; in the background (minimized, hidden, a hidden tab)
    // the game is suspended: no frames, no game time, no sound, until it is visible again.
    bool focused = true;
    bool visible = true;
    bool suspended() const { return !visible; }
    bool soundHeld() const { return audioPaused || !focused || !visible; }
};

}  // namespace dune
