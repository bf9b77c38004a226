#pragma once
// Achievements unlocked on this device, kept in a table beside the saved progress
// (achievements: id TEXT PRIMARY KEY, unlocked_at INTEGER seconds since 1970).
// The whole table is read once; after that, asking about an unlocked achievement touches no disk.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace dune {

class LocalAchievementStore {
public:
    explicit LocalAchievementStore(sqlite3* db);
    ~LocalAchievementStore();
    LocalAchievementStore(const LocalAchievementStore&) = delete;
    LocalAchievementStore& operator=(const LocalAchievementStore&) = delete;

    sqlite3* database() const { return db_; }
    bool isUnlocked(const std::string& id) const { return unlocked_.count(id) > 0; }
    std::optional<std::int64_t> unlockedAt(const std::string& id) const;
    // Records the first unlock of `id` at `when`; false when it was already unlocked.
    // A write that fails is logged and the unlock is kept for this run only.
    bool unlock(const std::string& id, std::int64_t when);
    size_t unlockedCount() const { return unlocked_.size(); }

private:
    void load();
    sqlite3* db_;
    sqlite3_stmt* insert_ = nullptr;
    std::unordered_map<std::string, std::int64_t> unlocked_;
};

}  // namespace dune
