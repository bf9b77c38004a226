// What the sound costs the start: every clip made at once (what opening the device did) against
// the longest frame's share of making them a few milliseconds a frame (what it does now), and
// the longest single piece a frame's share may end on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/resources/GameClips.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/ClipLibrary.h"

namespace {

void BM_ClipsAllAtOnce(benchmark::State& state) {
    dune::registerGameClips();
    for (auto _ : state) {
        dune::ClipLibrary lib = dune::ClipLibrary::synthesizeAll();
        benchmark::DoNotOptimize(lib.clips().size());
    }
}
BENCHMARK(BM_ClipsAllAtOnce)->Unit(benchmark::kMillisecond);

// The longest frame's share over the whole making, as the audio system spends it; reported
// as the time of one iteration, with the frames it took as a counter.
void BM_ClipsLongestFrameShare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    dune::registerGameClips();
    for (auto _ : state) {
        dune::ClipLibrary lib = dune::ClipLibrary::toMake();
        double longest = 0;
        int frames = 0;
        for (bool done = false; !done; ++frames) {
            const auto from = Clock::now();
            done = lib.makeFor(dune::AudioSystem::kMakingSecondsPerFrame);
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - from).count());
        }
        state.SetIterationTime(longest);
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_ClipsLongestFrameShare)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
