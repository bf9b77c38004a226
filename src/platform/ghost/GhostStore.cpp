/*
 * Holds ghosts twice: in maps that answer the reads, and in a SQLite schema attached as `ghosts`
 * to the progress store's connection. Construction goes in a fixed order: choose the file, attach
 * it, check it, create missing tables, load the rows through the codec. A store that fails the
 * check is detached and moved aside, and an empty one takes its place. Later changes go to memory
 * first and then to the write queue, so a failed write leaves the session's ghosts as they are.
 */
#include "platform/ghost/GhostStore.h"

#include <sqlite3.h>

#include <set>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/prefs/StoreFileAside.h"

namespace fs = std::filesystem;

namespace dune {

namespace {

// The tables exactly as this game makes them; a store holding anything else is not used.
constexpr const char* kRuns =
    "CREATE TABLE runs (level INTEGER NOT NULL, car INTEGER NOT NULL, version INTEGER NOT NULL, clock INTEGER NOT NULL, "
    "finish_ms INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY (level, car))";
// Keyed by level alone, so a second shared ghost of a level replaces the first even when it drove
// another car.
constexpr const char* kShared =
    "CREATE TABLE shared (level INTEGER PRIMARY KEY, version INTEGER NOT NULL, data BLOB NOT NULL)";
constexpr const char* kSettings = "CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

bool exec(sqlite3* db, const std::string& sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

}  // namespace

GhostStore::GhostStore(PreferenceStore& prefs, GhostLimits limits)
    : prefs_(prefs), db_(prefs.database()), prefsSerial_(prefs.serial()), limits_(limits) {
    // Without a connection nothing is attached: ghosts live in the maps alone and no write is
    // queued.
    if (!db_) return;
    // Progress kept in memory (tests, tools, a run that could open no file) keeps its ghosts there too.
    const fs::path& progress = prefs.file();
    const bool onDisk = progress.is_absolute();
    if (onDisk && prefs.keepsChanges()) file_ = progress.parent_path() / kFileName;
    else if (onDisk) {
        // A read-only save folder: show the kept ghosts if there are any, keep nothing new.
        std::error_code ec;
        fs::path f = progress.parent_path() / kFileName;
        // Left empty when there is no file, so the attach below uses memory instead of trying to
        // make one here.
        if (fs::is_regular_file(f, ec)) file_ = f;
    }
    std::string error;
    std::error_code ec;
    // symlink_status looks at the entry itself, so even a link to a good store is turned away. A
    // missing file passes, as a new store starts that way.
    if (!file_.empty() && fs::exists(fs::symlink_status(file_, ec)) && !fs::is_regular_file(fs::symlink_status(file_, ec))) {
        // A pipe or a link where the store should be: never opened (a pipe would hang the start).
        moveAsideAndStartAfresh("it is not a regular file");
        return;
    }
    if (!attach(file_.empty() ? std::string(":memory:") : file_.string(), error)) {
        if (!file_.empty() && fs::is_regular_file(file_, ec)) {
            moveAsideAndStartAfresh(error);
            return;
        }
        Log::error("Ghosts: cannot open " + file_.string() + " (" + error + "); this run's ghosts are not kept");
        file_.clear();
        if (!attach(":memory:", error)) return;
    }
    // Must come before create, which would otherwise add tables to a database that belongs to
    // something else. A new store passes: its version is 0 and it has no tables.
    if (!check(error)) {
        moveAsideAndStartAfresh(error);
        return;
    }
    if (!create(error)) {
        // Cannot be written (a read-only folder): what is there still shows.
        Log::debug("Ghosts: " + error);
    }
    load();
}

// The path is bound as a parameter, so a quote in a folder name cannot break the statement. The
// other SQL here relies on the schema name `ghosts`.
bool GhostStore::attach(const std::string& where, std::string& error) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS ghosts", -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, where.c_str(), static_cast<int>(where.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    if (!ok) error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    attached_ = ok;
    return ok;
}

// Whether the attached file is a ghost store this game can use: whole, of a known version, and
// holding only this game's own tables as it makes them.
bool GhostStore::check(std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA ghosts.quick_check", -1, &st, nullptr) != SQLITE_OK) {
        error = std::string("it cannot be read: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return false;
    }
    int rc = sqlite3_step(st);
    // A whole database gives the single row "ok". When the step gives no row, the error text
    // becomes the verdict and fails the comparison too.
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(st, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                              : std::string(sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    if (verdict != "ok") {
        error = "it is damaged: " + verdict;
        return false;
    }
    if (sqlite3_prepare_v2(db_, "PRAGMA ghosts.user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        int version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (version != 0 && version != kSchemaVersion) {
            error = "it is of version " + std::to_string(version) + ", this game keeps version " + std::to_string(kSchemaVersion);
            return false;
        }
    } else {
        sqlite3_finalize(st);
    }
    if (sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM ghosts.sqlite_master", -1, &st, nullptr) != SQLITE_OK) {
        error = std::string("its tables cannot be listed: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return false;
    }
    // SQLite keeps the text of each CREATE statement but drops the schema prefix, so a table made
    // as ghosts.runs is listed with exactly the text of kRuns. The comparison is by character:
    // changing even a space in one of the constants makes existing stores fail here and be moved
    // aside.
    const std::set<std::pair<std::string, std::string>> known{
        {"runs", kRuns}, {"shared", kShared}, {"settings", kSettings}};
    bool ok = true;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        const std::string type = text(0), name = text(1), sql = text(2);
        // SQLite makes these indexes itself, for the two-column key of runs and the text key of
        // settings. The integer key of shared is the rowid and needs none.
        if (type == "index" && name.rfind("sqlite_autoindex_", 0) == 0) continue;
        if (type != "table" || !known.count({name, sql})) {
            error = "it holds a " + type + " \"" + name + "\" this game does not make";
            ok = false;
        }
    }
    sqlite3_finalize(st);
    return ok;
}

bool GhostStore::create(std::string& error) {
    sqlite3_stmt* st = nullptr;
    std::set<std::string> have;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM ghosts.sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* t = sqlite3_column_text(st, 0)) have.insert(reinterpret_cast<const char*>(t));
    sqlite3_finalize(st);
    // The names are known ones, as check ran first or the store is new, so three means complete.
    // Returning before any write lets a complete store in a read-only folder pass.
    if (have.size() == 3) return true;
    std::string sql = "BEGIN;";
    // create + 13 skips the 13 characters of "CREATE TABLE ", so kShared becomes "CREATE TABLE
    // ghosts.shared (level ...". The constants must keep that exact beginning.
    auto add = [&](const char* name, const char* create) {
        // "CREATE TABLE x" in the attached schema is "CREATE TABLE ghosts.x".
        if (!have.count(name)) sql += std::string("CREATE TABLE ghosts.") + (create + 13) + ";";
    };
    add("runs", kRuns);
    add("shared", kShared);
    add("settings", kSettings);
    sql += "PRAGMA ghosts.user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
    if (exec(db_, sql, error)) return true;
    std::string ignored;
    // A statement that fails after BEGIN leaves the transaction open on the connection the
    // progress uses too. `ignored` takes this result so that `error` keeps the first cause.
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK;", ignored);
    error = "cannot make its tables in " + (file_.empty() ? std::string("memory") : file_.string()) + ": " + error;
    return false;
}

// Each query stands alone: if one table is missing, its prepare fails and the others still load. A
// blob pointer lasts only until the next step, so each row is decoded inside the loop.
void GhostStore::load() {
    sqlite3_stmt* st = nullptr;
    int broken = 0;
    if (sqlite3_prepare_v2(db_, "SELECT level, car, version, data FROM ghosts.runs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(st, 3));
            std::string error;
            auto run = ghostcodec::decode({data, static_cast<size_t>(sqlite3_column_bytes(st, 3))}, limits_, error);
            // The bytes carry their own level and car; a row filed under other numbers counts as
            // broken. Broken rows stay in the file.
            if (!run || run->level != sqlite3_column_int(st, 0) || run->car != sqlite3_column_int(st, 1)) {
                ++broken;
                continue;
            }
            best_[{run->level, run->car}] = std::move(*run);
        }
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db_, "SELECT level, data FROM ghosts.shared", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(st, 1));
            std::string error;
            auto run = ghostcodec::decode({data, static_cast<size_t>(sqlite3_column_bytes(st, 1))}, limits_, error);
            if (!run || run->level != sqlite3_column_int(st, 0)) {
                ++broken;
                continue;
            }
            shared_[run->level] = std::move(*run);
        }
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db_, "SELECT value FROM ghosts.settings WHERE key = 'show'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        showGhosts_ = sqlite3_column_int64(st, 0) != 0;
    sqlite3_finalize(st);
    if (broken)
        Log::error("Ghosts: " + std::to_string(broken) + " ghost(s) in " + file_.string() +
                   " cannot be read and are not shown; a new best run replaces them");
}

// Detaches first so that SQLite lets go of the file before it is moved. That may fail when nothing
// was attached yet, as for a file that is not regular, and the failure is ignored.
void GhostStore::moveAsideAndStartAfresh(const std::string& why) {
    std::string ignored;
    exec(db_, "DETACH DATABASE ghosts;", ignored);
    attached_ = false;
    std::string where = ":memory:";
    if (!file_.empty()) {
        fs::path aside;
        std::string moveWhy;
        if (moveStoreAside(file_, aside, moveWhy)) {
            Log::error("Ghosts: " + file_.string() + " cannot be used (" + why + "); it was moved aside as " + aside.string() +
                       " and the ghosts start afresh");
            where = file_.string();
        } else {
            Log::error("Ghosts: " + file_.string() + " cannot be used (" + why + ") nor moved aside (" + moveWhy +
                       "); this run's ghosts are not kept");
            file_.clear();
        }
    }
    std::string error;
    // The part after the comma runs only when the first attach failed: file_ is cleared, then
    // memory is tried. If that fails too, the ghosts stay in the maps alone.
    if (!attach(where, error) && !(file_.clear(), attach(":memory:", error))) return;
    if (!create(error)) Log::error("Ghosts: " + error);
}

// The pointer leads into the map: a later offer kept for the same level and car overwrites the run
// it points at.
const GhostRun* GhostStore::best(int level, int car) const {
    auto it = best_.find({level, car});
    return it == best_.end() ? nullptr : &it->second;
}

const GhostRun* GhostStore::shared(int level) const {
    auto it = shared_.find(level);
    return it == shared_.end() ? nullptr : &it->second;
}

size_t GhostStore::samplesHeld() const {
    size_t n = 0;
    for (auto& [key, run] : best_) n += run.samples.size();
    for (auto& [key, run] : shared_) n += run.samples.size();
    return n;
}

// Encodes now and captures copies, not `this`, so the queued write needs neither the run nor this
// object when it runs.
void GhostStore::queueRow(const char* table, int level, int car, const GhostRun& run) {
    if (!attached_) return;
    std::vector<uint8_t> data = ghostcodec::encode(run);
    const bool runs = std::string(table) == "runs";
    const int clock = run.clock;
    // Rounds to the nearest millisecond: 12.3456 s gives 12346.
    const long long finishMs = static_cast<long long>(run.finishTime * 1000.0f + 0.5f);
    const std::string where = file_.string();
    prefs_.queueWrite([=, data = std::move(data)](sqlite3* db, std::string& error) {
        // Both statements share one numbering, so 1, 3 and 6 are bound alike for either and the
        // rest only for runs.
        const char* sql = runs ? "INSERT OR REPLACE INTO ghosts.runs (level, car, version, clock, finish_ms, data) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                               : "INSERT OR REPLACE INTO ghosts.shared (level, version, data) VALUES (?1, ?3, ?6)";
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_int(st, 1, level);
            if (runs) {
                sqlite3_bind_int(st, 2, car);
                sqlite3_bind_int(st, 4, clock);
                sqlite3_bind_int64(st, 5, finishMs);
            }
            sqlite3_bind_int(st, 3, ghostcodec::kVersion);
            sqlite3_bind_blob(st, 6, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        std::string why = ok ? "" : sqlite3_errmsg(db);
        sqlite3_finalize(st);
        if (ok) return true;
        // The progress of the same frame is written all the same; only when the whole
        // transaction is gone (a full disk) is the lot tried again with the next change.
        if (sqlite3_get_autocommit(db)) {
            error = "writing the ghost of level " + std::to_string(level) + ": " + why;
            return false;
        }
        // The transaction is still open here, so the row is given up and true lets the rest
        // commit. The run stays in memory for this session.
        Log::error("Ghosts: the ghost of level " + std::to_string(level) + " was not written to " + where + " (" + why + ")");
        return true;
    });
}

// An equal run does not replace the kept one. With 40 clock seconds each, a finish at 40.2 s beats
// one at 40.7 s. The map changes at once, so best() returns the new run before its row is written.
bool GhostStore::offer(const GhostRun& run) {
    if (run.empty() || run.level < 1 || run.car < 1) return false;
    const GhostRun* kept = best(run.level, run.car);
    if (kept && !run.beats(*kept)) return false;
    best_[{run.level, run.car}] = run;
    queueRow("runs", run.level, run.car, run);
    return true;
}

// The latest shared run wins, however slow, as beats() is not asked. The car is not a column of
// this table; it travels inside the coded bytes.
void GhostStore::setShared(const GhostRun& run) {
    if (run.empty()) return;
    shared_[run.level] = run;
    queueRow("shared", run.level, run.car, run);
}

// An unchanged setting queues nothing. A failed write follows the rule of queueRow: false when the
// whole transaction is gone, else a log line and true.
void GhostStore::setShowGhosts(bool on) {
    if (on == showGhosts_) return;
    showGhosts_ = on;
    if (!attached_) return;
    prefs_.queueWrite([on](sqlite3* db, std::string& error) {
        std::string why;
        if (exec(db, std::string("INSERT OR REPLACE INTO ghosts.settings (key, value) VALUES ('show', ") + (on ? "1" : "0") + ")",
                 why))
            return true;
        if (sqlite3_get_autocommit(db)) {
            error = "writing the ghost setting: " + why;
            return false;
        }
        Log::error("Ghosts: the ghost setting was not written (" + why + ")");
        return true;
    });
}

}  // namespace dune
