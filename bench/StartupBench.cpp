// What a start costs beyond the scene: the UI fonts baked against the same atlas read back from
// the cache. The whole autopilot run has its own file (AutopilotBench.cpp).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <imgui.h>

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

}  // namespace
