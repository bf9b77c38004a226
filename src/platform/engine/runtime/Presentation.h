#pragma once
// Everything a player sees and hears around the engine: the SDL window (or an offscreen
// surface), the OpenGL renderer, the UI system, input devices and the audio device.
// Headless runs create no Presentation; the UI and input systems still run (see installHeadlessSystems).
#include <memory>
#include <string>

namespace dune {

class Engine;
class Presentation;

struct PresentationOptions {
    bool offscreen = false;  // render into an offscreen surface (no display needed)
    bool fullscreen = false;
    int width = 1280, height = 720;
    bool audio = true;  // open an audio device
    bool vsync = true;
    std::string title = "Dunebolt";
    std::string screenshotDir;  // where F12 writes (the player's data folder)
    bool gles = false;          // an OpenGL ES 3.0 context (the renderer's WebGL 2 path) instead of OpenGL 3.3 core
    int samples = 0;            // multisampling of the frame: 0 picks 4 on a GPU, 1 on a software rasterizer
};

// A presentation opened a step at a time, so that a page can give each step a frame of its
// own and no task of its start is long: the fonts, the window, its GL context, the input and
// sound devices, the renderer (its programs handed to the driver), then the programs checked
// once the driver has them (that step repeats, one program a call). Presentation::create runs
// the same steps at once.
class PresentationStart {
public:
    virtual ~PresentationStart() = default;
    // Runs the next step (or a part of it); false with `error` set when it failed.
    virtual bool step(std::string& error) = 0;
    virtual bool done() const = 0;
    // The step that runs next ("fonts", "window", "context", "input", "sound", "renderer", "shaders").
    virtual const char* next() const = 0;
    // The presentation, once done; null before.
    virtual std::unique_ptr<Presentation> take() = 0;
};

// The game loop with a presentation:
//   auto p = Presentation::create(engine, options, error);   // after the engine, before the first scene
//   while (p->pumpEvents()) {          // window, keys, pointers, pads; false on close or AppState::quitRequested
//       engine.frame(dt);              // input step, physics, update, GUI pass, then the render system draws
//       p->present();                  // shows the frame (offscreen: keeps it for screenshot())
//   }
// Either the engine or the presentation may be destroyed first.
class Presentation {
public:
    // Opens the window / surface and installs the render, UI, input and audio systems into the
    // engine. Returns null with `error` set when no display or GL context can be had.
    static std::unique_ptr<Presentation> create(Engine& engine, const PresentationOptions& options, std::string& error);
    // The same, a step at a time; null with `error` set when the display cannot be had.
    static std::unique_ptr<PresentationStart> start(Engine& engine, const PresentationOptions& options, std::string& error);
    virtual ~Presentation() = default;
    // Pumps window and device events; false once the player closed the window.
    virtual bool pumpEvents() = 0;
    // Sleeps until a window or device event arrives or `ms` milliseconds pass (a suspended game
    // waits here instead of running frames).
    virtual void waitForEvents(int ms) = 0;
    // Presents the frame the engine just rendered.
    virtual void present() = 0;
    // Writes the last rendered frame as PNG.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    virtual int drawCallsLastFrame() const = 0;
    // The platform took the player away mid-game (the window minimized or hidden, a hidden
    // page; AppState::visible already cleared): held inputs let go, the game's interruption
    // button is pressed at once and the sound hold applies without waiting for a frame.
    virtual void interrupt() = 0;
    // The process ends right after the engine and takes the GL context with it: what lives on
    // the context is left to it rather than deleted object by object. Drawing stops.
    virtual void leaveGraphicsToProcessEnd() = 0;
};

// The UI and input systems without a window: layout, pointer routing and the GUI pass run,
// nothing is drawn and no device is opened.
void installHeadlessSystems(Engine& engine);

}  // namespace dune
