#pragma once
// Achievements unlocked on this device, kept in a table beside the saved progress
// (achievements: id TEXT PRIMARY KEY, unlocked_at INTEGER seconds since 1970).
// The whole table is read once; after that, asking about an unlocked achievement touches no
// disk. A new unlock is written through the preference store, so it commits with the progress
// of the handler that unlocked it; the table holds no statement of its own open, and the store can close at any time.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace dune {

class PreferenceStore;

class LocalAchievementStore {
public:
    explicit LocalAchievementStore(PreferenceStore& prefs);
    LocalAchievementStore(const LocalAchievementStore&) = delete;
    LocalAchievementStore& operator=(const LocalAchievementStore&) = delete;

    // The preference store this table belongs to (PreferenceStore::serial()).
    std::uint64_t storeSerial() const { return storeSerial_; }
    bool isUnlocked(const std::string& id) const { return unlocked_.count(id) > 0; }
    std::optional<std::int64_t> unlockedAt(const std::string& id) const;
    // Records the first unlock of `id` at `when`; false when it was already unlocked.
    // A write that fails is logged by the store and the unlock is kept for this run.
    bool unlock(const std::string& id, std::int64_t when);
    size_t unlockedCount() const { return unlocked_.size(); }

private:
    void load(PreferenceStore& prefs);
    PreferenceStore& prefs_;
    std::uint64_t storeSerial_;
    std::unordered_map<std::string, std::int64_t> unlocked_;
};

}  // namespace dune
