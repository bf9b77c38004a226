// The garage reports its achievements on every frame while their conditions hold. A report of
// an achievement already unlocked is answered from memory: measured against a plain lookup of
// its identifier in a hash set (the floor) and against a first unlock, which writes to disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <unordered_set>

#include "platform/engine/core/Engine.h"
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

void BM_HashSetLookupFloor(benchmark::State& state) {
    std::unordered_set<std::string> ids;
    for (auto& a : AchievementResource::catalogue()) ids.insert(a.id);
    for (auto _ : state) benchmark::DoNotOptimize(ids.count(AchievementResource::achievement_coined_it));
}
BENCHMARK(BM_HashSetLookupFloor);

void BM_FirstUnlockWritesTheTable(benchmark::State& state) {
    SignedInClient s;
    const SocialCallback done = [](bool) {};
    long n = 0;
    for (auto _ : state) {
        s.client->setCatalogue({});  // any identifier is accepted: each iteration a new first unlock
        social::reportProgress(s.engine, "bench_" + std::to_string(n++), 100.0, done);
    }
}
BENCHMARK(BM_FirstUnlockWritesTheTable)->Iterations(200);

}  // namespace
