// The garage reports its achievements on every frame while their conditions hold. A report of
// an achievement already unlocked is answered from memory: measured against its floor, the
// identifier found among the catalogue's (at most twenty) by plain comparison, and beside a
// first unlock, which writes the achievements table and commits it to disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/social/LocalGameServices.h"
#include "platform/social/SocialSetup.h"
#include "services/AchievementResource.h"

using namespace dune;

namespace {

struct SignedInClient {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dunebolt-bench-social-" + std::to_string(::getpid()));
    Engine engine;
    LocalGameServices* client;
    SignedInClient() {
        std::filesystem::remove_all(dir);
        std::string error;
        engine.setPrefs(PreferenceStore::open(dir, error));
        client = &installLocalGameServices(engine, SocialMode::Ok, AchievementResource::catalogue());
        client->activate(engine);
        social::authenticateLocalUser(engine, nullptr);
    }
    ~SignedInClient() { std::filesystem::remove_all(dir); }
};

void BM_ReportOfAnUnlockedAchievement(benchmark::State& state) {
    SignedInClient s;
    const SocialCallback done = [](bool) {};
    social::reportProgress(s.engine, AchievementResource::achievement_coined_it, 100.0, done);
    for (auto _ : state) social::reportProgress(s.engine, AchievementResource::achievement_coined_it, 100.0, done);
}
BENCHMARK(BM_ReportOfAnUnlockedAchievement);

void BM_AchievementIdCompareFloor(benchmark::State& state) {
    std::vector<std::string> ids;
    for (auto& a : AchievementResource::catalogue()) ids.push_back(a.id);
    const std::string wanted = AchievementResource::achievement_coined_it;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wanted.data());
        benchmark::DoNotOptimize(std::find(ids.begin(), ids.end(), wanted) != ids.end());
    }
    state.counters["catalogue"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_AchievementIdCompareFloor);

void BM_FirstUnlockWritesTheTable(benchmark::State& state) {
    SignedInClient s;
    const SocialCallback done = [](bool) {};
    long n = 0;
    for (auto _ : state) {
        s.client->setCatalogue({});  // any identifier is accepted: each iteration a new first unlock
        social::reportProgress(s.engine, "bench_" + std::to_string(n++), 100.0, done);
        if (!s.engine.prefs().commit()) state.SkipWithError(s.engine.prefs().lastError().c_str());  // as the frame's end commits it
    }
}
BENCHMARK(BM_FirstUnlockWritesTheTable)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
