#include "platform/engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/engine/core/Log.h"

namespace dune {
namespace fs = std::filesystem;

namespace {
bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}
}  // namespace

fs::path PreferenceStore::defaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "dunebolt";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/dunebolt";
    return fs::current_path() / "dunebolt-data";
}

sqlite3* PreferenceStore::openValid(const fs::path& file, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema is what detects a file that is not a database.
    if (!exec(db, "PRAGMA journal_mode=WAL;", error) || !exec(db, "PRAGMA synchronous=FULL;", error) ||
        !exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);", error) ||
        !exec(db, "SELECT count(*) FROM prefs;", error)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Opens the file as a store with its statements ready, or null with what was wrong.
std::unique_ptr<PreferenceStore> PreferenceStore::openFile(const fs::path& file, std::string& error) {
    sqlite3* db = openValid(file, error);
    if (!db) return nullptr;
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, file));
    if (!store->prepare(error)) return nullptr;
    return store;
}

// A name beside the file that no earlier broken store holds: those are kept, never overwritten.
static fs::path asideName(const fs::path& file) {
    std::error_code ec;
    fs::path base = file;
    base += ".broken-" + timestamp();
    fs::path aside = base;
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = base;
        aside += "-" + std::to_string(n);
    }
    return aside;
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const fs::path& directory) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    fs::path file = directory / kFileName;
    std::string error;
    if (auto store = openFile(file, error)) return store;

    fs::path aside = asideName(file);
    fs::rename(file, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file;
        side += suffix;
        fs::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignored;
        if (fs::exists(side, ignored)) fs::rename(side, sideAside, ignored);
    }
    std::string fresh;
    auto store = openFile(file, fresh);
    if (!store) {
        Log::error("PreferenceStore: " + file.string() + " could not be opened as a store (" + error +
                   ") and a fresh store could not be created there either (" + fresh + "); progress is kept in memory for this run");
        return inMemory();
    }
    Log::error("PreferenceStore: " + file.string() + " could not be opened as a store (" + error + "); moved aside to " +
               aside.string() + " and starting a fresh store");
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    std::string error;
    exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);", error);
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, ":memory:"));
    if (!store->prepare(error)) throw std::runtime_error("PreferenceStore: in-memory store: " + error);
    return store;
}

PreferenceStore::PreferenceStore(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

bool PreferenceStore::prepare(std::string& error) {
    if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1;", -1, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

PreferenceStore::~PreferenceStore() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

int PreferenceStore::getInt(const std::string& key) const {
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int value = 0;
    if (sqlite3_step(select_) == SQLITE_ROW) value = static_cast<int>(sqlite3_column_int64(select_, 0));
    sqlite3_reset(select_);
    cache_[key] = value;
    return value;
}

void PreferenceStore::setInt(const std::string& key, int value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    // The run goes on with the value either way, so that what the player sees stays consistent;
    // a write the disk refused is said in the log.
    cache_[key] = value;
    if (rc != SQLITE_DONE)
        Log::error("PreferenceStore: writing \"" + key + "\" = " + std::to_string(value) + " to " + file_.string() +
                   " failed (" + sqlite3_errmsg(db_) + "); the value holds for this run only");
}

}  // namespace dune
