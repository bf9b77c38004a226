// What a start costs beyond the scene: the UI fonts baked against the same atlas read back from
// the cache; and a whole headless autopilot run of a 29 s level in process (session, course
// load, the drive, the end), to set beside BM_LoadCourseScene, the course load alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>

#include <imgui.h>

#include "app/AppOptions.h"
#include "app/AutopilotMode.h"
#include "app/GameSession.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/StaticState.h"
#include "platform/engine/ui/UiFonts.h"

namespace {

namespace fs = std::filesystem;

const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

void bakeOnce(benchmark::State& state, const fs::path& cacheFolder) {
    ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
    auto fonts = dune::UiFonts::bakeInto(*atlas, kRegular, kBold, cacheFolder);
    if (fonts.empty() || !atlas->IsBuilt()) state.SkipWithError("the fonts did not bake");
    benchmark::DoNotOptimize(atlas->TexPixelsAlpha8);
    IM_DELETE(atlas);
}

bool haveFonts(benchmark::State& state) {
    if (fs::exists(kRegular) && fs::exists(kBold)) return true;
    state.SkipWithError("no DejaVu fonts");
    return false;
}

void BM_FontAtlasBake(benchmark::State& state) {
    if (!haveFonts(state)) return;
    for (auto _ : state) bakeOnce(state, {});
}
BENCHMARK(BM_FontAtlasBake)->Unit(benchmark::kMillisecond);

void BM_FontAtlasFromCache(benchmark::State& state) {
    if (!haveFonts(state)) return;
    const fs::path folder = fs::temp_directory_path() / ("dunebolt-bench-fonts-" + std::to_string(::getpid()));
    bakeOnce(state, folder);  // the first start bakes and keeps the atlas
    for (auto _ : state) bakeOnce(state, folder);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_FontAtlasFromCache)->Unit(benchmark::kMillisecond);

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

void BM_AutopilotRunLevel13(benchmark::State& state) {
    dune::Log::setEchoToStderr(false);
    NullBuffer sink;
    std::ostream out(&sink);
    dune::AppOptions options;
    options.headless = true;
    options.autopilot = true;
    options.car = 1;
    options.level = 13;
    for (auto _ : state) {
        dune::StaticState::resetAll();
        std::string error;
        auto session = dune::GameSession::create(options, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (dune::runAutopilotLevel(*session, out) != 0) state.SkipWithError("the autopilot did not finish level 13");
        session.reset();
    }
}
BENCHMARK(BM_AutopilotRunLevel13)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
