// What keeping ghosts costs a run: level 13 driven headless by the autopilot with the course's
// recorder on (as every run is) against the same run with it switched off, in one run; and the
// recorder's own work for a minute of samples.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "course/CourseGhost.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/StaticState.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/ghost/GhostCodec.h"

namespace {

// state.range(0): 1 with the recorder, 0 without.
void BM_AutopilotLevel13Recording(benchmark::State& state) {
    dune::Log::setEchoToStderr(false);
    dune::AppOptions options;
    options.headless = true;
    // A folder of its own: never the player's saves (nor a running game's).
    char folder[] = "/tmp/dunebolt-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder for the saves");
        return;
    }
    options.profileDir = folder;
    for (auto _ : state) {
        dune::StaticState::resetAll();
        std::string error;
        auto session = dune::GameSession::create(options, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        session->engine().setPrefs(dune::PreferenceStore::inMemory());
        dune::AutopilotRun run(session->engine(), 1, 13);
        if (!run.open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (auto* ghost = session->engine().findComponent<dune::CourseGhost>()) ghost->setEnabled(state.range(0) != 0);
        run.pressPlay();
        while (run.running()) session->engine().frame(1.0f / 30.0f);
        if (!run.result().finished) state.SkipWithError("the autopilot did not finish level 13");
        session.reset();
    }
}
BENCHMARK(BM_AutopilotLevel13Recording)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// A minute of samples coded as a recording codes them, and the memory they take.
void BM_GhostRecorderMinute(benchmark::State& state) {
    dune::GhostSample s;
    size_t held = 0;
    for (auto _ : state) {
        dune::ghostcodec::Encoder e;
        for (int i = 0; i < 60 * dune::GhostRun::kSampleRate; ++i) {
            s.position += dune::Vec3(0.01f, 0, 0.6f);
            s.spin = std::fmod(s.spin + 1.7f, 6.28318f);
            e.add(s);
        }
        benchmark::DoNotOptimize(e.samples());
        held = e.bytesHeld();
    }
    state.counters["bytes_held"] = static_cast<double>(held);
}
BENCHMARK(BM_GhostRecorderMinute)->Unit(benchmark::kMicrosecond);

}  // namespace
