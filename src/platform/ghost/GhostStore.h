#pragma once
// The player's ghosts: the fastest finished run of each level and car, the ghosts that came
// from a shared link or file (kept apart, one a level), and whether ghosts are shown.
//
// They live in a store of their own beside the saved progress (ghosts.sqlite in the save
// folder), attached to the progress store's connection so that a new best run is written with
// the frame's commits: in the one right after the finish's (the course notices the finish in
// its update, after the physics step that made it). A ghost store that cannot be used
// (damaged, of an unknown version, with tables or triggers it does not know) is moved aside as
// ghosts.sqlite.broken-<time>, one error line is logged and a fresh one is used: the progress
// is never touched by it, and a ghost row that fails to write never holds back the progress.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/ghost/GhostCodec.h"
#include "platform/ghost/GhostRun.h"

struct sqlite3;

namespace dune {

class PreferenceStore;

class GhostStore {
public:
    static constexpr const char* kFileName = "ghosts.sqlite";
    static constexpr int kSchemaVersion = 1;

    GhostStore(PreferenceStore& prefs, GhostLimits limits);
    GhostStore(const GhostStore&) = delete;
    GhostStore& operator=(const GhostStore&) = delete;

    // The progress store this one is attached to (a new profile is a new store).
    std::uint64_t prefsSerial() const { return prefsSerial_; }
    const GhostLimits& limits() const { return limits_; }
    // Where the ghosts are kept; empty when they live in memory.
    const std::filesystem::path& file() const { return file_; }

    const GhostRun* best(int level, int car) const;
    // Keeps a finished run when it beats the kept one for its level and car (or none is
    // kept), queueing its row for the next of the frame's commits; true when it was kept.
    bool offer(const GhostRun& run);

    const GhostRun* shared(int level) const;
    void setShared(const GhostRun& run);

    bool showGhosts() const { return showGhosts_; }
    void setShowGhosts(bool on);

    // Samples held in memory, for the console and the memory figures.
    size_t samplesHeld() const;

private:
    bool attach(const std::string& where, std::string& error);
    bool check(std::string& error);
    bool create(std::string& error);
    void load();
    void moveAsideAndStartAfresh(const std::string& why);
    void queueRow(const char* table, int level, int car, const GhostRun& run);

    PreferenceStore& prefs_;
    sqlite3* db_;
    std::uint64_t prefsSerial_;
    GhostLimits limits_;
    std::filesystem::path file_;
    bool attached_ = false;
    std::map<std::pair<int, int>, GhostRun> best_;
    std::map<int, GhostRun> shared_;
    bool showGhosts_ = true;
};

}  // namespace dune
