#include "platform/social/LocalAchievementStore.h"

#include <sqlite3.h>

#include "platform/engine/core/Log.h"

namespace dune {

namespace {
void logSqlError(sqlite3* db, const std::string& what) {
    Log::error("Achievements table: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
}  // namespace

LocalAchievementStore::LocalAchievementStore(sqlite3* db) : db_(db) {
    if (!db_) return;
    char* err = nullptr;
    if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY, unlocked_at INTEGER NOT NULL)",
                     nullptr, nullptr, &err) != SQLITE_OK) {
        Log::error(std::string("Achievements table: cannot create it: ") + (err ? err : "unknown error"));
        sqlite3_free(err);
        return;
    }
    if (sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO achievements (id, unlocked_at) VALUES (?1, ?2)", -1, &insert_,
                           nullptr) != SQLITE_OK) {
        logSqlError(db_, "cannot prepare the insert");
        insert_ = nullptr;
    }
    load();
}

LocalAchievementStore::~LocalAchievementStore() {
    if (insert_) sqlite3_finalize(insert_);
}

void LocalAchievementStore::load() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, unlocked_at FROM achievements", -1, &select, nullptr) != SQLITE_OK) {
        logSqlError(db_, "cannot read it");
        return;
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        const unsigned char* id = sqlite3_column_text(select, 0);
        if (id) unlocked_[reinterpret_cast<const char*>(id)] = sqlite3_column_int64(select, 1);
    }
    sqlite3_finalize(select);
}

std::optional<std::int64_t> LocalAchievementStore::unlockedAt(const std::string& id) const {
    auto it = unlocked_.find(id);
    if (it == unlocked_.end()) return std::nullopt;
    return it->second;
}

bool LocalAchievementStore::unlock(const std::string& id, std::int64_t when) {
    if (!unlocked_.emplace(id, when).second) return false;
    if (!insert_) return true;
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert_, 2, when);
    if (sqlite3_step(insert_) != SQLITE_DONE) logSqlError(db_, "cannot record \"" + id + "\"");
    sqlite3_reset(insert_);
    return true;
}

}  // namespace dune
