// What the window tells the game, as a phone tells an app: in the background the game is
// suspended, out of focus its sound holds; F12 saves a screenshot and says where.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <SDL.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/ui/Toasts.h"
#include "support/TempDir.h"
#include "support/SkipOrFail.h"

using namespace dune;
namespace fs = std::filesystem;

namespace {

void buildEmpty(Engine& e) { e.createObject("Nothing"); }

// Takes the options by value, so audio and size are forced here while the caller's offscreen,
// title and screenshotDir stay as set. Returns null when no presentation could be created, with
// the reason in error, and each test decides what that means.
std::unique_ptr<Presentation> open(Engine& engine, PresentationOptions options, std::string& error) {
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Test", buildEmpty);
    engine.setSceneSource(scenes);
    options.audio = false;
    options.width = 320;
    options.height = 200;
    auto p = Presentation::create(engine, options, error);
    if (p && !engine.loadSceneNow("Test")) error = "the test scene did not load";
    return p;
}

// SDL copies the event into its queue, so the local may go at once. Nothing reaches the game until
// the test calls pumpEvents().
void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

TEST(WindowEvents, MinimizedSuspendsTheGameRestoredResumesItFocusLossHoldsOnlyTheSound) {
    Engine engine;
    PresentationOptions o;
    o.offscreen = true;
    std::string error;
    auto p = open(engine, o, error);
    if (!p) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
    AppState& app = engine.app();

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    p->pumpEvents();
    EXPECT_FALSE(app.focused);
    EXPECT_FALSE(app.suspended());
    EXPECT_TRUE(app.soundHeld());

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    p->pumpEvents();
    EXPECT_TRUE(app.suspended());
    // Taken once the game is suspended, so the 60 frames below, a second's worth, must add nothing
    // at all; that is why the comparison is exact.
    const double time = engine.time().time;
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
    EXPECT_EQ(engine.time().time, time);

    // Both events are needed: restoring ends the suspension, but the sound would stay held while
    // focused is still false from the first event.
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    p->pumpEvents();
    EXPECT_FALSE(app.suspended());
    EXPECT_FALSE(app.soundHeld());
    engine.frame(1.0f / 60);
    EXPECT_GT(engine.time().time, time);

    // Hiding and showing is a second way into and out of the background, and here the focus does
    // not change.
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    p->pumpEvents();
    EXPECT_TRUE(app.suspended());
    pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    p->pumpEvents();
    EXPECT_FALSE(app.suspended());
}

TEST(WindowEvents, F12SavesAScreenshotAndAToastSaysWhere) {
    test::TempDir dir;
    Engine engine;
    PresentationOptions o;
    o.offscreen = true;
    o.screenshotDir = dir.path().string();
    std::string error;
    auto p = open(engine, o, error);
    if (!p) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
    // A frame is run and presented first, so a picture has been drawn before the key asks for one.
    engine.frame(1.0f / 60);
    p->present();

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // Only the scancode is filled in and the keycode stays 0, so the key has to be recognised by
    // its scancode.
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    SDL_PushEvent(&e);
    p->pumpEvents();

    // The test does not know the file's name in advance, so it takes it from the directory, which
    // must hold that one entry.
    std::vector<fs::path> shots;
    for (auto& f : fs::directory_iterator(dir.path())) shots.push_back(f.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    const auto& toasts = Toasts::of(engine).shown();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Screenshot saved: " + shots[0].string());
}

// --- a real window on an X server, with a window manager that minimizes it ---

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Runs a program from the PATH in a child process with its own DISPLAY and its output discarded.
// Returns without waiting for it; the caller ends it with stop(). A failed fork gives -1, which
// stop() ignores.
pid_t start(const std::vector<std::string>& args, const std::string& display) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv;
        // The pointers lead into args, which lives until execvp replaces the process; execvp wants
        // them non-const and ended by a null.
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        // Reached only if execvp failed. _exit leaves without running the exit handlers or
        // flushing the buffers inherited from the test process.
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    // kill() with 0 or -1 would signal the whole process group or every process it may reach, so
    // those values must not get through.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Reaps the child, so no zombie remains and it is really gone when stop() returns.
    waitpid(pid, nullptr, 0);
}

// Pumps the window's events until `done` or `seconds` pass.
bool pumpUntil(Presentation& p, const std::function<bool()>& done, float seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        p.pumpEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(WindowEvents, ARealWindowMinimizedUnderAWindowManagerSuspendsTheGameUntilItIsBack) {
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (!onPath(tool)) DUNE_SKIP_OR_FAIL() << tool << " is not installed (scripts/install-deps installs xvfb, openbox and xdotool)";
    // Spreads runs over displays 90 to 589 so that two at once seldom meet: process 12345 gives
    // 345, so ":435".
    const std::string display = ":" + std::to_string(90 + getpid() % 500);
    pid_t xvfb = start({"Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"}, display);
    bool up = false;
    // Up to 100 tries, 50 ms apart, until the server answers a query; a started process alone does
    // not mean it accepts clients.
    for (int i = 0; i < 100 && !up; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        up = std::system(("DISPLAY=" + display + " xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) == 0;
    }
    if (!up) {
        // GTEST_SKIP returns from the test, so the server must be stopped before it.
        stop(xvfb);
        // A display number another run took meanwhile, not a machine without X: a skip even in CI.
        GTEST_SKIP() << "no X server could be started on " << display;
    }
    pid_t wm = start({"openbox"}, display);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The values are copied because setenv may invalidate what getenv returned. The old pointers
    // are later only tested for null, to tell an unset variable from an empty one.
    const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = oldDriver ? oldDriver : "";
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = oldDisplay ? oldDisplay : "";
    // SDL reads both variables when its video starts, so they must be set before open().
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", display.c_str(), 1);
    {
        // This inner scope destroys the presentation, then the engine, while the X server still
        // runs and before the environment is put back.
        Engine engine;
        PresentationOptions o;
        // xdotool finds the window by this title, so it must match the search below.
        o.title = "Dunebolt window test";
        std::string error;
        auto p = open(engine, o, error);
        if (p) {
            AppState& app = engine.app();
            // The condition is never true, so this pumps events for the full half second.
            pumpUntil(
                *p, [] { return false; }, 0.5f);  // mapped and managed
            const std::string xdo = "DISPLAY=" + display + " xdotool search --name 'Dunebolt window test' ";
            ASSERT_EQ(std::system((xdo + "windowminimize >/dev/null 2>&1").c_str()), 0);
            EXPECT_TRUE(pumpUntil(
                *p, [&] { return app.suspended(); }, 3))
                << "the minimized window did not suspend the game";
            const double time = engine.time().time;
            const long frames = engine.time().frameCount;
            for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
            EXPECT_EQ(engine.time().time, time);
            EXPECT_EQ(engine.time().frameCount, frames);

            ASSERT_EQ(std::system((xdo + "windowactivate >/dev/null 2>&1").c_str()), 0);
            EXPECT_TRUE(pumpUntil(
                *p, [&] { return !app.suspended(); }, 3))
                << "the restored window did not resume the game";
            engine.frame(1.0f / 60);
            // Exactly one more: the 30 frames asked for while minimized were neither counted nor
            // saved up.
            EXPECT_EQ(engine.time().frameCount, frames + 1);
        } else {
            ADD_FAILURE() << "no window on the X server " << display << ": " << error;
        }
    }
    if (oldDriver) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    if (oldDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
    // The window manager is a client of the X server, so it goes first.
    stop(wm);
    stop(xvfb);
}

}  // namespace
