/*
 * Opens an SDL window with its GL context, plugs the UI, input, sound and render systems into the
 * engine, and runs the event, present and shutdown side of the game loop. The opening is cut into
 * parts with a fixed order, run straight through or one step call at a time, since later parts use
 * what earlier ones made: input and renderer take the UI, and the renderer needs a current
 * context. The engine owns the systems; the pointers kept here are cleared through onDestroyed, so
 * they can turn null between calls. Window events pass sizes on to the systems and focus and
 * visibility to AppState.
 */
#include "platform/engine/runtime/SdlPresentation.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/engine/render/Gl.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneTouch.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/render/GlShader.h"
#include "platform/engine/render/PngWriter.h"
#include "platform/engine/render/SceneRenderer.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/engine/ui/UiSystem.h"

namespace dune {

// Runs the opening parts in one go. An early return drops p, and its destructor releases whatever
// was opened so far. The renderer is told to wait for its programs here, while the stepped start
// passes false and finishes them in later steps.
std::unique_ptr<SdlPresentation> SdlPresentation::open(Engine& engine, const PresentationOptions& options, std::string& error) {
    auto p = begin(engine, options, error);
    if (!p || !p->openWindow(error) || !p->openContext(error)) return nullptr;
    p->openDevices();
    if (!p->addRenderer(error, true)) return nullptr;
    return p;
}

std::unique_ptr<SdlPresentation> SdlPresentation::begin(Engine& engine, const PresentationOptions& options, std::string& error) {
    // SDL reads the driver choice as its video starts, so this has to come before
    // SDL_InitSubSystem. The last argument replaces a value already in the environment.
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: SDL video would not start: ") + SDL_GetError();
        return nullptr;
    }
    // Made only after SDL's video has started, because the destructor quits that subsystem: the
    // failed return above has nothing to balance.
    std::unique_ptr<SdlPresentation> p(new SdlPresentation(engine, options));
    // First, so that the fonts bake while the window and its GL context come up.
    p->ui_ = engine.addSystem(std::make_unique<UiSystem>(true));
    p->ui_->setSceneTouch(touchSceneUnder);
    // The callback keeps the object's address, which stays the same when the unique_ptr is moved
    // to the caller. The destructor clears the callback before the object goes.
    SdlPresentation* self = p.get();
    // Whichever goes first, the engine (with its systems) or this presentation, the other lets go.
    self->ui_->onDestroyed = [self] { self->ui_ = nullptr; };
    return p;
}

bool SdlPresentation::openWindow(std::string& error) {
    const PresentationOptions& options = options_;
#ifdef __EMSCRIPTEN__
    const bool gles = true;  // WebGL 2
#else
    const bool gles = options.gles;
#endif
    // The GL attributes shape the window's pixel format as well as the context, so they are set
    // before SDL_CreateWindow. The version asked for is 3.0 with ES and 3.3 with the core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Holds the same condition as the window flag, offscreen winning over fullscreen, because
    // setFullscreen compares against it.
    fullscreen_ = options.fullscreen && !options.offscreen;
    // Sides under 64 are raised: a request for 10 by 720 opens as 64 by 720.
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(64, options.width),
                               std::max(64, options.height), flags);
    if (!window_) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return false;  // the destructor stops SDL's video
    }
    return true;
}

bool SdlPresentation::openContext(std::string& error) {
#ifdef __EMSCRIPTEN__
    const bool gles = true;
#else
    const bool gles = options_.gles;
#endif
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string(gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;  // the destructor closes the window
    }
    // GL calls act on the current context, and the version check below already asks it.
    SDL_GL_MakeCurrent(window_, gl_);
#ifndef __EMSCRIPTEN__  // the browser paces frames itself and WebGL 2 is GLES 3.0 by definition
    // epoxy reports ten times the major version plus the minor, so 33 means 3.3. The number alone
    // is not enough: with ES wanted, a desktop 4.6 context gives 46 and passes the first test, but
    // the second refuses it for its kind.
    const int needed = gles ? 30 : 33;
    if (epoxy_gl_version() < needed || epoxy_is_desktop_gl() == gles) {
        error = std::string("the context is ") + (epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) + "; " +
                (gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is needed";
        return false;
    }
    SDL_GL_SetSwapInterval(options_.vsync && !options_.offscreen ? 1 : 0);
#endif
    // Cleared only once a usable context exists; the destructor sets it again if the engine is
    // still there.
    engine_.app().headless = false;
    return true;
}

void SdlPresentation::openDevices() {
    openInput();
    openSound();
}

// Needs the UI system from begin, as the input system takes a pointer to it. The second argument
// is false for an offscreen run, the same value the headless setup passes.
void SdlPresentation::openInput() {
    SdlPresentation* self = this;
    input_ = engine_.addSystem(std::make_unique<InputSystem>(ui_, !options_.offscreen));
    input_->onDestroyed = [self] { self->input_ = nullptr; };
}

// Returns nothing because sound is optional: when no device opens, the start goes on without an
// audio system. The technical reason goes to the debug log and a plain notice to the info log.
void SdlPresentation::openSound() {
    SdlPresentation* self = this;
    if (options_.audio) {
        std::string audioError;
        if (auto audio = AudioSystem::open(audioError)) {
            audio_ = engine_.addSystem(std::move(audio));
            audio_->onDestroyed = [self] { self->audio_ = nullptr; };
        } else {
            Log::debug(audioError);
            Log::info("no sound device: the game runs silent");
        }
    }
}

// Expects the UI, the input and a current GL context to be in place. With waitForPrograms false,
// the caller still has to finish the shader programs afterwards.
bool SdlPresentation::addRenderer(std::string& error, bool waitForPrograms) {
    auto renderer = SceneRenderer::create(ui_, error, waitForPrograms);
    if (!renderer) return false;
    renderer_ = engine_.addSystem(std::move(renderer));
    renderer_->setPresentsToWindow(!options_.offscreen);
    SdlPresentation* self = this;
    renderer_->onDestroyed = [self] { self->renderer_ = nullptr; };
#ifdef __EMSCRIPTEN__
    // A phone's screen of two or more device pixels per CSS pixel shows no stair steps worth the
    // cost of multisampling every one of them.
    const bool software = emscripten_get_device_pixel_ratio() >= 2;
#else
    // The three names searched for belong to Mesa's rasterizers that run on the CPU, where each
    // extra sample costs processor time.
    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = rendererName.find("llvmpipe") != std::string::npos || rendererName.find("softpipe") != std::string::npos ||
                          rendererName.find("swrast") != std::string::npos;
#endif
    // A positive option wins on either kind of renderer: 2 stays 2. With 0, llvmpipe gets 1 and a
    // GPU gets 4.
    renderer_->setSamples(options_.samples > 0 ? options_.samples : software ? 1
                                                                             : 4);
    // Comes after openInput and after renderer_ is set, because updateSizes passes nothing on
    // while the renderer, the UI or the input is missing.
    updateSizes();
    Log::debug(std::string("display: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
               reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", video driver " + SDL_GetCurrentVideoDriver());
    return true;
}

SdlPresentation::~SdlPresentation() {
    // The engine keeps the systems; while it lives they let go of the context and devices
    // before SDL does, and it stops drawing.
    bool engineAlive = ui_ || input_ || renderer_ || audio_;
    // The renderer goes first, with its context made current, since GL objects can only be freed
    // on a living context. Callbacks are cleared before each shutdown because they point at this
    // object, which the systems outlive. The null checks also serve a start that failed halfway.
    if (renderer_) {
        renderer_->onDestroyed = nullptr;
        if (gl_) SDL_GL_MakeCurrent(window_, gl_);
        renderer_->shutdown();
    }
    if (audio_) {
        audio_->onDestroyed = nullptr;
        audio_->shutdown();
    }
    if (input_) {
        input_->onDestroyed = nullptr;
        input_->shutdown();
    }
    if (ui_) ui_->onDestroyed = nullptr;
    // engine_ is a plain reference and may be used only while the engine lives. A system pointer
    // that is still set is the sign of that, as the callbacks clear them when the systems are
    // destroyed.
    if (engineAlive) engine_.app().headless = true;
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    // Balances the start in begin. SDL counts subsystem starts, so video started elsewhere in the
    // process stays up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Window units and drawable pixels differ on dense screens. A 1280 by 720 window with a 2560 by
// 1440 drawable gives the systems the larger size, a pointer scale of 2 by 2 and a pixel ratio of
// 2.
void SdlPresentation::updateSizes() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    // A drawable without area, or a system that is missing, leaves the previous sizes in force.
    if (dw <= 0 || dh <= 0 || !renderer_ || !ui_ || !input_) return;
    renderer_->setDrawableSize(dw, dh);
    ui_->setScreenSize({static_cast<float>(dw), static_cast<float>(dh)});
    input_->setDrawableSize({static_cast<float>(dw), static_cast<float>(dh)});
    if (ww > 0 && wh > 0) {
        input_->setPointerScale({static_cast<float>(dw) / ww, static_cast<float>(dh) / wh});
        renderer_->setPixelRatio(static_cast<float>(dw) / ww);
#ifdef __EMSCRIPTEN__
        // A page moved to a screen of another pixel ratio chooses its multisampling again.
        if (options_.samples <= 0) renderer_->setSamples(static_cast<float>(dw) / ww >= 2 ? 1 : 4);
#endif
    }
}

// SDL returns 0 on success, and only then does fullscreen_ change, so after a refused switch the
// next toggle asks for the same mode again. Sizes are read again at once, without waiting for the
// window's size event.
void SdlPresentation::setFullscreen(bool on) {
    if (options_.offscreen || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    updateSizes();
}

void SdlPresentation::screenshotToDataFolder() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    // An empty folder option means the working directory. The stamp above has 15 characters and
    // its terminator, which fits the 32 of the buffer.
    std::filesystem::path dir = options_.screenshotDir.empty() ? std::filesystem::path(".") : std::filesystem::path(options_.screenshotDir);
    std::string path = (dir / (std::string("dunebolt-") + stamp + ".png")).string();
    std::string error;
    if (screenshot(path, error)) {
        Log::info("screenshot written to " + path);
        Toasts::of(engine_).show("Screenshot saved: " + path);
    } else {
        Log::error(error);
        Toasts::of(engine_).show("The screenshot could not be saved: " + error, 5.0f);
    }
}

void SdlPresentation::applyAppState() {
    AppState& app = engine_.app();
    int sleep = app.sleepTimeout;
    // SDL is called only when the value differs from the one applied last, though this runs with
    // each pump. -1 keeps the screen awake; another value lets the screen saver come.
    if (sleep != appliedSleep_) {
        appliedSleep_ = sleep;
        if (sleep == -1) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}

// Each event passes the held-frames filter first, then the window's own keys (F11, Alt+Enter,
// F12), and what is left goes to the input system. The queue is emptied even after a close event,
// and the result is worked out at the end.
bool SdlPresentation::pumpEvents() {
    if (!renderer_) return false;  // the engine has gone
    SDL_Event e;
    // Taken after the renderer check, since engine_ must not be touched once the engine is gone.
    AppState& app = engine_.app();
    while (SDL_PollEvent(&e)) {
        // While a full-screen card covers the game (its frames held), presses belong to the card:
        // only releases reach the game, so nothing stays held and nothing behind the card is hit.
        const bool press = e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                           e.type == SDL_CONTROLLERBUTTONDOWN;
        const bool windowKey = e.type == SDL_KEYDOWN &&
                               (e.key.keysym.scancode == SDL_SCANCODE_F11 || e.key.keysym.scancode == SDL_SCANCODE_F12);
        // Releases, motion and window events pass, as do F11 and F12. Alt+Enter is not counted as
        // a window key here, so it is dropped like other presses.
        if (press && app.framesHeld && !windowKey) continue;
        switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_WINDOWEVENT: windowEvent(e.window); break;
            case SDL_KEYDOWN:
                // Only the first press toggles. The repeats of a held F11 fail this test and go on
                // to the input system as ordinary key events.
                if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
                    setFullscreen(!fullscreen_);
                    break;
                }
                // KMOD_ALT covers the left and the right Alt key. Return without Alt falls through
                // to the input system.
                if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
                    (e.key.keysym.mod & KMOD_ALT)) {
                    setFullscreen(!fullscreen_);
                    break;
                }
                if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F12) {
                    screenshotToDataFolder();
                    break;
                }
                if (input_) input_->handleEvent(e);
                break;
            default:
                if (input_) input_->handleEvent(e);
                break;
        }
    }
    applyAppState();
    return !closed_ && !app.quitRequested;
}

// The window tells the game what a phone tells an app: focus lost (sound pauses, touches and keys
// end) and background (minimized or hidden: the game is suspended until the window is back).
void SdlPresentation::windowEvent(const SDL_WindowEvent& e) {
    AppState& app = engine_.app();
#ifdef __EMSCRIPTEN__
    // In a page, whether the game is seen is the page's to say: a hidden tab, and also its own
    // prompt to turn the device over the canvas (web/device.js).
    if (e.event == SDL_WINDOWEVENT_HIDDEN || e.event == SDL_WINDOWEVENT_SHOWN) return;
#endif
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: updateSizes(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Focus and visibility are kept apart: a window that only loses focus stays visible,
            // so this case does not suspend the game.
            app.focused = false;
            if (input_) input_->releaseAll();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: app.focused = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimizing can bring both events. The log line is written only when the state
            // changes, while the interruption is passed on for each.
            if (app.visible) Log::debug("window in the background: the game is suspended");
            app.visible = false;
            interrupt();  // before the frame that comes back: the run is paused with no game time gone
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (!app.visible) Log::debug("window back: the game resumes");
            app.visible = true;
            // The window may come back with another size or on another screen, so sizes are read
            // again before the next frame.
            updateSizes();
            break;
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        default: break;
    }
}

void SdlPresentation::waitForEvents(int ms) {
    // With a null event pointer SDL leaves the event in the queue, so the next pumpEvents still
    // receives it.
    SDL_WaitEventTimeout(nullptr, ms);
}

void SdlPresentation::present() {
    if (options_.offscreen || !renderer_) return;  // offscreen: the frame stays in the frame target
    SDL_GL_MakeCurrent(window_, gl_);
    // The renderer draws into its own frame target. The finished frame is copied to the window's
    // back buffer here, and the swap then shows it.
    renderer_->blitToWindow();
    SDL_GL_SwapWindow(window_);
}

// Reads the renderer's frame target and not the window, so it also works offscreen, where present
// returns early.
bool SdlPresentation::screenshot(const std::string& path, std::string& error) {
    if (!renderer_) {
        error = "screenshot \"" + path + "\": the renderer is gone";
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    int w = 0, h = 0;
    std::vector<unsigned char> px = renderer_->readFrame(w, h);
    return writePng(path, w, h, px, error);
}

void SdlPresentation::interrupt() {
    if (!input_) return;
    // The input goes first, so the sound hold is worked out from the app state that the
    // interruption leaves behind.
    input_->interrupt(engine_);
    if (audio_) audio_->applySoundHold(engine_.app());
}

int SdlPresentation::drawCallsLastFrame() const { return renderer_ ? renderer_->drawCallsLastFrame() : 0; }

void SdlPresentation::leaveGraphicsToProcessEnd() {
    if (renderer_) renderer_->abandon();
}

// ---------------------------------------------------------------- opening a step at a time

class SdlPresentationStart : public PresentationStart {
public:
    // Options are copied because the steps may run long after the caller's object is gone. The
    // engine is held by reference and has to outlive the steps.
    SdlPresentationStart(Engine& engine, const PresentationOptions& options) : engine_(engine), options_(options) {}

    // next_ names the part to run and moves on only after that part has worked. True means that
    // nothing failed, not that the part is finished: fonts and shaders can keep next_ where it is
    // over many calls, so callers loop until done().
    bool step(std::string& error) override {
        switch (next_) {
            case Step::Fonts:
                // The UI first; where its fonts bake a few a step (a page), a step each.
                if (!opened_) {
                    opened_ = SdlPresentation::begin(engine_, options_, error);
                    if (!opened_) return false;
                } else if (opened_->ui_) {
                    opened_->ui_->fonts().bakeStep();
                }
                // While fonts are still baking, next_ stays and the next call bakes another piece.
                // Fonts that do not bake in steps let the first call move straight on to the
                // window.
                if (opened_->ui_ && opened_->ui_->fonts().stepping()) return true;
                next_ = Step::Window;
                return true;
            case Step::Window:
                if (!opened_->openWindow(error)) return fail();
                next_ = Step::Context;
                return true;
            case Step::Context:
                if (!opened_->openContext(error)) return fail();
                next_ = Step::Input;
                return true;
            case Step::Input:
                opened_->openInput();
                next_ = Step::Sound;
                return true;
            case Step::Sound:
                opened_->openSound();
                next_ = Step::Renderer;
                return true;
            case Step::Renderer:
                // False leaves the programs unfinished, so this call need not wait for the driver;
                // the shaders step picks them up.
                if (!opened_->addRenderer(error, false)) return fail();
                // The mesh programs go to the driver ahead of the materials' first showing;
                // only the ones the first frame draws with are checked in the next steps.
                opened_->renderer_->startProgramsAhead();
                next_ = Step::Shaders;
                return true;
            case Step::Shaders:
                // The engine may go between two steps, and its renderer then clears this pointer
                // through onDestroyed.
                if (!opened_->renderer_) {
                    error = "the renderer went while it started";
                    return fail();
                }
                // Where the context cannot tell when the driver is done, a few frames go by
                // first (the browser's GPU process compiles meanwhile), then all are checked.
                // A driver that never says it is done is waited for after a while.
                if (!GlShader::parallelCompile() && ++shaderWaits_ <= kShaderWaitFrames) return true;
                // Calls 1 to 240 use finishFirstPrograms; from call 241 on, finishPrograms takes
                // over, so a silent driver cannot hold the start in polling for good.
                if (++shaderCalls_ > kShaderPolls) {
                    if (!opened_->renderer_->finishPrograms(error)) return fail();
                } else if (!opened_->renderer_->finishFirstPrograms(kFirstPrograms, error)) {
                    return fail();
                }
                // Asked after either path, so the start ends only when the renderer itself reports
                // its first programs finished.
                if (opened_->renderer_->firstProgramsFinished()) next_ = Step::Done;
                return true;
            case Step::Done: return true;
        }
        return true;
    }
    bool done() const override { return next_ == Step::Done; }
    const char* next() const override {
        switch (next_) {
            case Step::Fonts: return "fonts";
            case Step::Window: return "window";
            case Step::Context: return "context";
            case Step::Input: return "input";
            case Step::Sound: return "sound";
            case Step::Renderer: return "renderer";
            case Step::Shaders: return "shaders";
            case Step::Done: return "done";
        }
        return "done";
    }
    // Hands ownership over: the first call after done() gives the presentation, and a later one
    // gives null.
    std::unique_ptr<Presentation> take() override { return done() ? std::move(opened_) : nullptr; }

private:
    enum class Step {
        Fonts,
        Window,
        Context,
        Input,
        Sound,
        Renderer,
        Shaders,
        Done
    };
    // Counted in step calls, which are frames only when the caller runs one step per frame.
    static constexpr int kShaderWaitFrames = 3;
    static constexpr int kFirstPrograms = 8;
    static constexpr int kShaderPolls = 240;
    int shaderWaits_ = 0;
    int shaderCalls_ = 0;
    // Drops the half-opened presentation, whose destructor shuts down its systems and closes
    // context, window and SDL video. The failing call has already filled in the error.
    bool fail() {
        opened_.reset();
        next_ = Step::Fonts;
        return false;
    }
    Engine& engine_;
    PresentationOptions options_;
    // Null before the first step, after a failure and after take(). The steps behind Fonts use it
    // unchecked, relying on that step to have set it.
    std::unique_ptr<SdlPresentation> opened_;
    Step next_ = Step::Fonts;
};

// ---------------------------------------------------------------- entry points

std::unique_ptr<Presentation> Presentation::create(Engine& engine, const PresentationOptions& options, std::string& error) {
    return SdlPresentation::open(engine, options, error);
}

std::unique_ptr<PresentationStart> Presentation::start(Engine& engine, const PresentationOptions& options, std::string&) {
    // Nothing is opened yet, so there is no error to report here. SDL starts within the first step
    // call, which hands back its own error.
    return std::make_unique<SdlPresentationStart>(engine, options);
}

void installHeadlessSystems(Engine& engine) {
    // A UI system already in the engine, from a presentation or an earlier call, makes this do
    // nothing, so no second pair is added.
    if (engine.system<UiSystem>()) return;
    auto* ui = engine.addSystem(std::make_unique<UiSystem>(false));
    ui->setSceneTouch(touchSceneUnder);
    // Added after the UI, whose pointer it takes. AppState::headless is left as it is, since only
    // a presentation changes it in this code.
    engine.addSystem(std::make_unique<InputSystem>(ui, false));
}

}  // namespace dune
