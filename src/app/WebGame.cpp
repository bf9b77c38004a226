#include "app/WebGame.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/WebBackKey.h"
#include "app/WebConsole.h"
#include "app/WebGhostLink.h"
#include "app/WebSaves.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/ui/Toasts.h"
#include "state/CrossSceneState.h"

extern "C" {
// web/page.js
void dune_page_set_tilt_mode(int on);
void dune_page_mark(const char* name);
void dune_page_mark_at(const char* name, double ms);
void dune_page_keep_awake(int on);
}

// web/loader.js: the loading bar moves with the start's steps, and goes once the first frame is
// drawn; the page's timeline gets each step as an entry of its own ("dunebolt:start:fonts", ...).
EM_JS(void, dune_start_progress, (double fraction, const char* step), {
    if (Module.duneboltStart) Module.duneboltStart.progress(fraction, UTF8ToString(step));
});
EM_JS(void, dune_start_done, (), {
    if (Module.duneboltStart) Module.duneboltStart.done();
});
EM_JS(void, dune_start_failed, (const char* why), {
    if (Module.duneboltStart) Module.duneboltStart.failed(UTF8ToString(why));
});
EM_JS(void, dune_page_measure, (const char* name, double startMs), {
    performance.measure('dunebolt:' + UTF8ToString(name), {start : startMs});
});

namespace dune {
namespace {

// The start's steps, about: the session's (three of components, engine, four of saves,
// services, five of fonts, window, context, input, sound, renderer, a few of shaders, session), the
// page's saves, the first scene.
constexpr double kStartSteps = 27;
// The first frames after the start that take this long (ms) are entries of the page's timeline.
constexpr double kLongFrameMs = 12;
constexpr int kFramesWatched = 600;

// A long stall (a tab in the background, a slow first frame) counts as a tenth of a second.
constexpr double kMaxFrameSeconds = 0.1;
constexpr const char* kNoStorage =
    "This browser keeps no saved progress for this page (private browsing or no storage space). Playing on without saving.";

struct WebGameState {
    AppOptions options;
    std::unique_ptr<GameSession::Start> start;  // until the session is made
    bool started = false;                       // the first scene is open
    bool shown = false;                         // and its first frame drawn
    int stepsRun = 0;
    int framesWatched = 0;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<WebConsole> console;
    double last = 0;
    bool storageRefused = false;
    bool storageRefusedShown = false;
    bool tiltMode = false;   // as the page was last told
    bool keepAwake = false;  // as the page was last told
    std::string reply;       // the last console reply, read by JavaScript
    std::string drawnScene;  // the scene of the last frame drawn
};
WebGameState* game = nullptr;

void afterGameStep() {
    game->console->flushEvents();
    webbackkey::afterFrame(game->session->engine());
    if (SelectCarState::Tilt != game->tiltMode) dune_page_set_tilt_mode(game->tiltMode = SelectCarState::Tilt);
    // A sleep timeout of "never" is the page's screen wake lock (web/device.js).
    const bool awake = game->session->engine().app().sleepTimeout == -1;
    if (awake != game->keepAwake) dune_page_keep_awake(game->keepAwake = awake);
}

// The browser keeps no saves: one calm message, once the game can show one.
void refuseStorage() {
    if (!game) return;
    game->storageRefused = true;
    if (game->storageRefusedShown || !game->session) return;
    game->storageRefusedShown = true;
    Toasts::of(game->session->engine()).show(kNoStorage, 6.0f);
}

void startFailed(const std::string& why) {
    std::cerr << "dunebolt: " << why << std::endl;
    emscripten_cancel_main_loop();
    dune_start_failed(why.c_str());
}

// What follows the session's own steps: the saves, the console, the first scene.
void startPage() {
    Engine& engine = game->session->engine();
    if (WebSaves::available()) {
        WebSaves::writeAfterCommits(engine.prefs());
    } else {
        engine.setPrefs(PreferenceStore::inMemory());
        refuseStorage();
    }
    if (game->storageRefused) refuseStorage();
    takeGhostFromLink(engine);
    game->console = std::make_unique<WebConsole>(*game->session);
}

// One step of the start a frame, so that none of the page's tasks is long.
void startStep() {
    const double from = emscripten_get_now();
    std::string error, step;
    if (game->start) {
        step = game->start->next();
        if (!game->start->step(error)) return startFailed(error);
        if (game->start->done()) {
            game->session = game->start->take();
            game->start.reset();
            dune_page_mark("session");
        }
    } else if (!game->console) {
        step = "page";
        startPage();
    } else {
        step = "scene";
        if (!game->session->engine().loadSceneNow(game->session->firstScene()))
            return startFailed("the scene \"" + game->session->firstScene() + "\" could not be opened");
        game->started = true;
        game->last = emscripten_get_now() / 1000.0;
    }
    dune_page_measure(("start:" + step).c_str(), from);
    ++game->stepsRun;
    dune_start_progress(std::min(1.0, game->stepsRun / kStartSteps), step.c_str());
}

void frame() {
    if (!game->started) return startStep();
    const double from = emscripten_get_now();
    const double now = from / 1000.0;
    const double dt = std::clamp(now - game->last, 0.0,
                                 std::min(kMaxFrameSeconds, static_cast<double>(game->session->engine().longestSteppedFrame())));
    game->last = now;
    // Out of sight (web/device.js) the game is suspended: no frame, no game time, no waiting
    // for events either (the browser's loop must not block).
    if (game->session->engine().app().suspended()) return;
    // A scene load takes effect at the end of the frame that asked for it: this frame draws
    // the scene that is open now.
    const std::string scene = game->session->engine().scene().name();
    game->session->frame(static_cast<float>(dt));
    afterGameStep();
    // "dunebolt:load:NAME" at the start of the frame at whose end the scene NAME was loaded.
    const std::string& opened = game->session->engine().scene().name();
    if (opened != scene) dune_page_mark_at(("load:" + opened).c_str(), now * 1000.0);
    // The page's timeline shows when the first frame and each scene's first frame were drawn
    // ("dunebolt:frame", "dunebolt:scene:SelectCarScene"): start-up is measured against it.
    if (scene != game->drawnScene) {
        if (game->drawnScene.empty()) dune_page_mark("frame");
        game->drawnScene = scene;
        dune_page_mark(("scene:" + scene).c_str());
    }
    if (!game->shown) {
        game->shown = true;
        dune_start_done();
    }
    // The long frames of the first seconds, with the scene they drew (and the one they loaded).
    if (game->framesWatched < kFramesWatched) {
        ++game->framesWatched;
        if (emscripten_get_now() - from >= kLongFrameMs)
            dune_page_measure(("frame:" + scene + (opened != scene ? " load:" + opened : "")).c_str(), from);
    }
}

}  // namespace

int runWebGame(AppOptions options) {
    dune_page_mark("main");
    options.profileDir = WebSaves::kFolder;
    options.dataDir = "/assets";  // packed into the page's file system by the build
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS && cssWidth >= 1 &&
        cssHeight >= 1) {
        options.width = static_cast<int>(cssWidth);
        options.height = static_cast<int>(cssHeight);
    }
    game = new WebGameState;
    game->options = options;
    game->start = std::make_unique<GameSession::Start>(game->options, true);
    // Every step of the start, then every frame, in the page's frame loop (requestAnimationFrame).
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}

}  // namespace dune

// Called from web/page.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* dunebolt_command(const char* line) {
    using namespace dune;
    if (!game || !game->console) return R"({"ok":false,"error":"the game has not started"})";
    game->reply = game->console->command(line ? line : "");
    afterGameStep();
    return game->reply.c_str();
}

// The acceleration including gravity in m/s^2 along the screen's axes (already turned for the
// screen's orientation), as the browser's device motion reports it.
EMSCRIPTEN_KEEPALIVE void dunebolt_device_motion(double x, double y, double z) {
    using namespace dune;
    if (!game || !game->session) return;
    if (auto* input = game->session->engine().system<InputSystem>())
        input->feedAccelerometer(-Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) / 9.80665f);
}

// The page is being hidden or closed: what the game holds uncommitted is committed now, and so
// written to the browser's storage.
EMSCRIPTEN_KEEPALIVE void dunebolt_commit_saves() {
    using namespace dune;
    if (game && game->session) game->session->engine().commitPrefs();
}

// Whether the game is seen: not while the tab is hidden or the page's prompt to turn the
// device covers it. Out of sight the game is suspended, and a run pauses at once (its sound
// with it), as its pause button would pause it; back in sight the pause panel waits.
EMSCRIPTEN_KEEPALIVE void dunebolt_page_shown(int shown) {
    using namespace dune;
    if (!game || !game->session || !game->console) return;
    AppState& app = game->session->engine().app();
    if (app.visible == (shown != 0)) return;
    app.visible = shown != 0;
    if (Presentation* p = game->session->presentation(); p && !app.visible) p->interrupt();
    afterGameStep();
}

// The player refused the motion sensor: tilt steering says so and the buttons steer.
EMSCRIPTEN_KEEPALIVE void dunebolt_motion_refused() {
    using namespace dune;
    if (!game || !game->session) return;
    if (auto* input = game->session->engine().system<InputSystem>()) input->refuseMotion();
}

// The browser refused to keep the saves (quota, private mode): one calm message, play goes on.
EMSCRIPTEN_KEEPALIVE void dunebolt_storage_refused() { dune::refuseStorage(); }
}
