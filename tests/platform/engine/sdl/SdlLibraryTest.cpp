// SDL is loaded by the first run that opens a window or an offscreen surface, never by a
// headless one.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>

#include <SDL.h>

#include "app/AutopilotMode.h"
#include "app/GameSession.h"
#include "platform/engine/sdl/SdlLibrary.h"
#include "support/TempDir.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

bool sdlInProcess() {
    void* h = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// A headless autopilot run, in a fresh process of its own (exit code 0: SDL was never loaded).
void headlessRunInFreshProcess(const std::string& profile) {
    AppOptions o;
    o.headless = true;
    o.autopilot = true;
    o.car = 1;
    o.level = 1;
    o.frames = 60;
    o.profileDir = profile;
    std::string error;
    auto session = GameSession::create(o, error);
    if (!session) std::exit(2);
    std::ostringstream out;
    runAutopilotLevel(*session, out);
    if (out.str().find("\"car\":1") == std::string::npos) std::exit(3);
    // What headless code asks of SDL is answered without it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) std::exit(4);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    session.reset();
    std::exit(SdlLibrary::loaded() || sdlInProcess() ? 1 : 0);
}

TEST(SdlLibrary, AHeadlessRunNeverLoadsItAndAnOffscreenStartDoes) {
    test::TempDir dir;
    // Re-run as a process of its own, where nothing before the run can have loaded SDL.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(headlessRunInFreshProcess((dir / "headless").string()), testing::ExitedWithCode(0), "")
        << "exit 1: a headless run loaded SDL";

    AppOptions o;
    o.offscreen = true;
    o.width = 160;
    o.height = 90;
    o.profileDir = (dir / "offscreen").string();
    std::string error;
    auto session = GameSession::create(o, error);
    if (!session) DUNE_SKIP_OR_FAIL() << "no offscreen rendering here: " << error;
    EXPECT_TRUE(SdlLibrary::loaded());
    EXPECT_TRUE(sdlInProcess());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_TRUE(session->frame(1.0f / 60)) << "a frame through the loaded library";
}

}  // namespace
