// What a start costs: the UI fonts baked against the same atlas read back from the cache, and a
// whole offscreen start of the garage to its first frame as a process of its own, with the heap
// reserved in 2 MB pages (app/HeapPages) and without. The whole autopilot run has its own file
// (AutopilotBench.cpp).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <imgui.h>

#include "platform/engine/ui/UiFonts.h"
#include "support/ChildProcess.h"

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

// The game started offscreen on the garage, its first frame drawn, and ended: real time, with
// the process's CPU time and page faults as counters. The two arguments are best run interleaved
// (--benchmark_repetitions=N --benchmark_enable_random_interleaving=true), as the machine's load
// moves between runs.
void BM_OffscreenGarageStartProcess(benchmark::State& state) {
    const bool heapPages = state.range(0) != 0;
    const fs::path profile = fs::temp_directory_path() / ("dunebolt-bench-start-" + std::to_string(::getpid()));
    const std::vector<std::string> args = {(benchwork::binaryDir() / "dunebolt").string(), "--offscreen", "--scene", "SelectCarScene",
                                           "--frames", "1", "--profile", profile.string()};
    double cpuMs = 0, faults = 0;
    for (auto _ : state) {
        std::string error;
        const pid_t pid = benchwork::startQuiet(args, {{"DUNEBOLT_HEAP_PAGES", heapPages ? "1" : "0"}}, error);
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(error.empty() ? "the game did not start and end well" : error.c_str());
            break;
        }
        cpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        faults += static_cast<double>(usage.ru_minflt + usage.ru_majflt);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    fs::remove_all(profile, ec);
}
BENCHMARK(BM_OffscreenGarageStartProcess)->ArgName("heap_pages")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
