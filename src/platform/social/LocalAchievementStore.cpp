/*
 * Mirrors the achievements table in a map: the constructor reads the rows once, and lookups are
 * then answered from memory. unlock() changes the map first and queues the database write, so a
 * new unlock is visible before it reaches the disk. The table is created by that write, not by the
 * read.
 */
#include "platform/social/LocalAchievementStore.h"

#include <sqlite3.h>

#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"

namespace dune {

namespace {
constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY, unlocked_at INTEGER NOT NULL)";
}  // namespace

LocalAchievementStore::LocalAchievementStore(PreferenceStore& prefs) : prefs_(prefs), storeSerial_(prefs.serial()) {
    load(prefs);
}

void LocalAchievementStore::load(PreferenceStore& prefs) {
    sqlite3* db = prefs.database();
    sqlite3_stmt* select = nullptr;
    // A store that has never unlocked anything has no table yet: nothing to read.
    if (sqlite3_prepare_v2(db, "SELECT id, unlocked_at FROM achievements", -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* id = sqlite3_column_text(select, 0);
        // SQLite lets a TEXT PRIMARY KEY hold NULL, so a row without an id is skipped. The map key
        // copies the text, which the next step would invalidate.
        if (id) unlocked_[reinterpret_cast<const char*>(id)] = sqlite3_column_int64(select, 1);
    }
    if (rc != SQLITE_DONE)
        Log::error("Achievements table in " + prefs.file().string() + ": cannot read it: " + sqlite3_errmsg(db));
    sqlite3_finalize(select);
}

std::optional<std::int64_t> LocalAchievementStore::unlockedAt(const std::string& id) const {
    auto it = unlocked_.find(id);
    if (it == unlocked_.end()) return std::nullopt;
    return it->second;
}

bool LocalAchievementStore::unlock(const std::string& id, std::int64_t when) {
    // emplace leaves an existing entry alone, so a repeated unlock keeps its first time and queues
    // nothing.
    if (!unlocked_.emplace(id, when).second) return false;
    prefs_.queueWrite([id, when](sqlite3* db, std::string& error) {
        char* msg = nullptr;
        if (sqlite3_exec(db, kCreate, nullptr, nullptr, &msg) != SQLITE_OK) {
            error = "creating the achievements table: " + std::string(msg ? msg : sqlite3_errmsg(db));
            sqlite3_free(msg);
            return false;
        }
        sqlite3_stmt* insert = nullptr;
        // OR IGNORE keeps the time of a row already there, and the step still ends in SQLITE_DONE,
        // so a duplicate counts as success.
        bool ok = sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO achievements (id, unlocked_at) VALUES (?1, ?2)", -1, &insert,
                                     nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(insert, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, when);
            ok = sqlite3_step(insert) == SQLITE_DONE;
        }
        // The message is taken before finalize, since a later SQLite call on this connection may
        // replace it.
        if (!ok) error = "recording the achievement \"" + id + "\": " + sqlite3_errmsg(db);
        sqlite3_finalize(insert);
        return ok;
    });
    return true;
}

}  // namespace dune
