// Saved progress on a real file: the commit every frame makes when nothing changed (the common
// case, against a plain read as its floor), and the commit of a whole finish (five writes, four
// keys) with its fsync, which a player meets once per action.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "platform/engine/prefs/PreferenceStore.h"

using namespace dune;

namespace {

struct SaveFolder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dunebolt-bench-prefs-" + std::to_string(::getpid()));
    std::unique_ptr<PreferenceStore> store;
    SaveFolder() {
        std::filesystem::remove_all(dir);
        std::string error;
        store = PreferenceStore::open(dir, error);
        store->setInt("TotalCoins", 100);
        store->commit();
    }
    ~SaveFolder() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_FrameCommitWithNothingChanged(benchmark::State& state) {
    SaveFolder f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store->commit());
}
BENCHMARK(BM_FrameCommitWithNothingChanged);

void BM_ReadOfAKeyFloor(benchmark::State& state) {
    SaveFolder f;
    const std::string key = "TotalCoins";
    for (auto _ : state) benchmark::DoNotOptimize(f.store->getInt(key));
}
BENCHMARK(BM_ReadOfAKeyFloor);

void BM_CommitOfAThreeStarFinish(benchmark::State& state) {
    SaveFolder f;
    int coins = 100;
    for (auto _ : state) {
        f.store->setInt("TotalCoins", coins += 250);
        f.store->setInt("Level2StarValue", 3);
        f.store->setInt("Level2Unlock", 1);
        f.store->setInt("Level3Unlock", 1);
        f.store->setInt("TotalCoins", coins += 750);
        if (!f.store->commit()) state.SkipWithError(f.store->lastError().c_str());
    }
}
BENCHMARK(BM_CommitOfAThreeStarFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
