/*
 * Keeps integer preferences in memory and saves them to one SQLite file in batches. Opening takes
 * the folder lock, then tries a writable file, a read-only one, a fresh file in place of a broken
 * one, and at last memory alone. Reads are answered from the loaded map, while writes go to that
 * map and to a list of changes. commit() puts those changes and the queued table writes into one
 * transaction and forgets them only once it has succeeded. The destructor makes a last commit
 * before it closes the connection.
 */
#include "platform/engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/engine/core/Log.h"
#include "platform/engine/prefs/SaveFolderLock.h"

namespace dune {
namespace fs = std::filesystem;

namespace {
// How long opening waits for another program that keeps the file locked, and how long a commit
// waits during play (a frame must not stall on it).
constexpr int kOpenBusyMillis = 5000;
constexpr int kCommitBusyMillis = 200;

// Atomic, so stores made on different threads still get different serials.
std::atomic<std::uint64_t> g_serial{0};

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    // The message must be copied before it is freed, as it belongs to SQLite. When there is none,
    // the connection's own last error is used.
    error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

// The low byte of an extended code is its primary code, so variants need no cases of their own:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff = 5, SQLITE_BUSY. A null connection means SQLite
// could not allocate one.
int primaryCode(sqlite3* db) { return db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_NOMEM; }

bool busy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }
bool broken(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

std::string timestamp() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// A file name as an SQLite URI path: the characters that would end or escape the path, escaped.
std::string uriPath(const fs::path& file) {
    std::string out;
    for (char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            // Each escaped character becomes % and its two hex digits: '?' is 0x3F and turns into
            // %3F. '%' itself has to be escaped too, or a name that holds "%41" would be read as
            // "A".
            out += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            out += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// A name beside the file that no earlier broken store holds: those are kept, never overwritten.
fs::path asideName(const fs::path& file) {
    std::error_code ec;
    fs::path base = file;
    base += ".broken-" + timestamp();
    fs::path aside = base;
    // The time counts whole seconds, so two files set aside within the same second would share a
    // name; the second one gets "-1" added.
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = base;
        aside += "-" + std::to_string(n);
    }
    return aside;
}

// Moves the file and its -wal / -shm companions aside; false when the file could not be moved.
bool moveAside(const fs::path& file, fs::path& aside, std::string& error) {
    aside = asideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // SQLite finds these companions by the database's name plus the suffix, so they take the new
    // name as well. Left behind, they would lie next to the fresh store. A companion that fails to
    // move does not undo the move of the main file.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file;
        side += suffix;
        fs::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignored;
        if (fs::exists(side, ignored)) fs::rename(side, sideAside, ignored);
    }
    return true;
}

std::string inUseMessage(const fs::path& file, const std::string& why) {
    return "the save file " + file.string() + " is in use by another program (" + why +
           "); close that program and start the game again";
}
}  // namespace

fs::path PreferenceStore::defaultDirectory() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "dunebolt";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/dunebolt";
    // The last resort when neither variable gives a usable path: a folder under the working
    // directory.
    return fs::current_path() / "dunebolt-data";
}

// Opens the file for reading and writing with the table in place. Reading the schema and the
// rows is what tells a file that is not a store from one that is merely busy.
PreferenceStore::Opened PreferenceStore::openWritable(const fs::path& file, sqlite3*& db, std::string& error) {
    db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes the message before closing, because it belongs to the connection. SQLite usually hands
    // out a connection even when opening fails, so it is closed here and the caller gets null back
    // with every result but Ok.
    auto fail = [&](Opened kind) {
        if (error.empty()) error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        return kind;
    };
    // Sorts the connection's last error: damage and locks have outcomes of their own, and the rest
    // gets the one the caller names. It has to run before another SQLite call replaces that error.
    auto classify = [&](Opened otherwise) {
        int code = primaryCode(db);
        if (broken(code)) return fail(Opened::Broken);
        if (busy(code)) return fail(Opened::Busy);
        return fail(otherwise);
    };
    if (rc != SQLITE_OK) return classify(Opened::Unwritable);
    // Set before the first statement, since opening alone hardly touches the file and a lock shows
    // up only when the statements run.
    sqlite3_busy_timeout(db, kOpenBusyMillis);
    if (!exec(db, "PRAGMA journal_mode=WAL;", error) || !exec(db, "PRAGMA synchronous=FULL;", error))
        return classify(Opened::Unwritable);
    if (!exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);", error))
        return classify(Opened::Unwritable);
    // A table of that name with other columns is someone else's file.
    if (!exec(db, "SELECT key, value FROM prefs LIMIT 0;", error)) return classify(Opened::Broken);
    // SQLite may open a write-protected file read-only although writing was asked for, and the
    // statements above can still pass when the table exists. Without this check the first commit
    // would be the one to find out.
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = "the file is read-only";
        return fail(Opened::Unwritable);
    }
    return Opened::Ok;
}

// Opens an existing store only to read it. A store in WAL mode whose folder cannot be written
// has no shared-memory file to read through; it is then read as a file nothing else changes,
// which holds while this game keeps the folder.
PreferenceStore::Opened PreferenceStore::openReadOnly(const fs::path& file, sqlite3*& db, std::string& error) {
    db = nullptr;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        error = "there is no saved progress yet";
        return Opened::Unwritable;
    }
    // The plain read-only mode comes first because it respects locks. immutable=1 skips locking
    // and change checks, so it is tried only after a failure that is neither damage nor a lock.
    for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        std::string uri = "file:" + uriPath(file) + query;
        error.clear();
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kOpenBusyMillis);
            if (exec(db, "SELECT key, value FROM prefs LIMIT 0;", error)) return Opened::Ok;
        }
        if (error.empty()) error = db ? sqlite3_errmsg(db) : "out of memory";
        int code = primaryCode(db);
        sqlite3_close(db);
        db = nullptr;
        if (broken(code)) return Opened::Broken;
        if (busy(code)) return Opened::Busy;
    }
    return Opened::Unwritable;
}

std::unique_ptr<PreferenceStore> PreferenceStore::memoryFallback(const std::string& why) {
    auto store = inMemory();
    // A non-empty reason makes keepsChanges() false. A store from inMemory() has none, so its
    // commits run normally against the memory database.
    store->whyNotKept_ = why;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const fs::path& directory, std::string& error) {
    error.clear();
    std::error_code ec;
    fs::create_directories(directory, ec);
    const fs::path file = directory / kFileName;

    std::unique_ptr<SaveFolderLock> lock;
    // A folder that could not be created is not an error yet: no lock is taken, and the attempts
    // below decide what kind of store results.
    if (fs::is_directory(directory, ec)) {
        SaveFolderLock::Outcome outcome;
        std::string why;
        lock = SaveFolderLock::acquire(directory, outcome, why);
        if (outcome == SaveFolderLock::Outcome::InUse) {
            error = "the save folder " + directory.string() + " is in use by another running game; close that game first" +
                    " (or give this one another folder with --profile)";
            return nullptr;
        }
        if (!lock)
            Log::error("PreferenceStore: the save folder " + directory.string() + " cannot be locked (" + why +
                       "); a second game started on it would not be kept out");
    }

    // Takes over the open connection: from here the store owns it, and its destructor closes it if
    // loading fails. The lock moves into the store only on success, so a memory fallback leaves it
    // behind to be freed when open() returns.
    auto finish = [&](sqlite3* db) -> std::unique_ptr<PreferenceStore> {
        std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, file));
        std::string why;
        if (!store->load(why) || !store->prepare(why)) {
            Log::error("PreferenceStore: " + file.string() + " could not be read (" + why +
                       "); progress is kept in memory for this run");
            return memoryFallback("the save file could not be read (" + why + ")");
        }
        store->lock_ = std::move(lock);
        // Loading is done, so the long wait allowed at opening gives way to the short one for
        // commits during play.
        sqlite3_busy_timeout(db, kCommitBusyMillis);
        return store;
    };

    sqlite3* db = nullptr;
    std::string why;
    Opened opened = openWritable(file, db, why);
    if (opened == Opened::Ok) return finish(db);
    if (opened == Opened::Busy) {
        error = inUseMessage(file, why);
        return nullptr;
    }

    if (opened == Opened::Unwritable) {
        std::string readWhy;
        Opened ro = openReadOnly(file, db, readWhy);
        if (ro == Opened::Busy) {
            error = inUseMessage(file, readWhy);
            return nullptr;
        }
        if (ro == Opened::Ok) {
            auto store = finish(db);
            // finish() may have returned a memory fallback that already has its reason and its log
            // line; neither is to be replaced or repeated.
            if (store->keepsChanges()) {
                store->whyNotKept_ = "the save folder " + directory.string() + " cannot be written (" + why + ")";
                Log::error("PreferenceStore: " + store->whyNotKept_ +
                           "; the saved progress is shown, but changes made in this run cannot be kept");
            }
            return store;
        }
        // Only a broken file goes on to be moved aside. One that cannot be opened for another
        // reason stays where it is, since nothing shows that it is damaged.
        if (ro != Opened::Broken) {
            Log::error("PreferenceStore: " + file.string() + " cannot be opened (" + why +
                       "); progress is kept in memory for this run and cannot be kept");
            return memoryFallback("the save file " + file.string() + " cannot be opened (" + why + ")");
        }
        // The read attempt is the one that found the damage, so its reason goes into the messages
        // below.
        why = readWhy;
    }

    // Not a store: kept beside under another name, and a fresh store takes its place.
    fs::path aside;
    std::string moveWhy;
    if (!moveAside(file, aside, moveWhy)) {
        Log::error("PreferenceStore: " + file.string() + " could not be opened as a store (" + why +
                   ") and could not be moved aside (" + moveWhy + "); progress is kept in memory for this run");
        return memoryFallback("the save file " + file.string() + " is not a store and cannot be replaced");
    }
    std::string fresh;
    if (openWritable(file, db, fresh) != Opened::Ok) {
        Log::error("PreferenceStore: " + file.string() + " could not be opened as a store (" + why + "); moved aside to " +
                   aside.string() + ", and a fresh store could not be created there either (" + fresh +
                   "); progress is kept in memory for this run");
        return memoryFallback("a fresh save file could not be created (" + fresh + ")");
    }
    Log::error("PreferenceStore: " + file.string() + " could not be opened as a store (" + why + "); moved aside to " +
               aside.string() + " and starting a fresh store");
    return finish(db);
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    std::string error;
    exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);", error);
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, ":memory:"));
    // This also catches a failed CREATE TABLE, because the upsert cannot be compiled without its
    // table.
    if (!store->prepare(error)) throw std::runtime_error("PreferenceStore: in-memory store: " + error);
    return store;
}

// The counter is raised before it is read, so the first store gets serial 1, and 0 can stand for
// no store.
PreferenceStore::PreferenceStore(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)), serial_(++g_serial) {}

bool PreferenceStore::load(std::string& error) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs;", -1, &select, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(select, 0);
        // SQLite allows NULL in a TEXT primary key, so a row without a key is skipped. The text is
        // valid only until the next step, and the map keeps a copy.
        if (key) values_[reinterpret_cast<const char*>(key)] = static_cast<int>(sqlite3_column_int64(select, 1));
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(select);
    // The loop also ends on an error, so only SQLITE_DONE means that every row was read. After a
    // failure values_ may be partly filled, and finish() discards the store.
    return rc == SQLITE_DONE;
}

bool PreferenceStore::prepare(std::string& error) {
    // Compiled once and reused for each changed key. A new key is inserted, and an existing one
    // takes the new value through excluded.value.
    if (sqlite3_prepare_v2(db_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

PreferenceStore::~PreferenceStore() {
    if (hasUncommitted() && keepsChanges()) {
        attemptDue_ = true;  // a last try for changes an earlier commit could not save
        commit();
    }
    // Comes after the commit, which needs this statement, and before the close, which SQLite
    // refuses while a statement is open. The folder lock is a member and so is freed after this
    // body, once the file has been dealt with.
    sqlite3_finalize(upsert_);
    if (sqlite3_close(db_) != SQLITE_OK) {
        // Some other table still holds a statement on the file: say so, and let the connection
        // close as soon as that statement is finalized.
        Log::error("PreferenceStore: " + file_.string() + " is still in use by an unfinished statement at exit (" +
                   sqlite3_errmsg(db_) + ")");
        sqlite3_close_v2(db_);
    }
}

int PreferenceStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void PreferenceStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    // A key set several times between commits is written once with its last value: 10 and then 15
    // gives a single row of 15.
    dirty_[key] = value;
    attemptDue_ = true;
    probe(WritePoint::Set);
}

void PreferenceStore::queueWrite(TableWrite write) {
    // The write runs during a later commit, and again if that commit fails, so it must be
    // repeatable and whatever it refers to must live that long. It runs inside the store's
    // transaction and must not begin or end one itself.
    queued_.push_back(std::move(write));
    attemptDue_ = true;
}

bool PreferenceStore::writeAll(std::string& error) {
    for (auto& [key, value] : dirty_) {
        // SQLite refuses to bind values to a statement that has been stepped and not reset. The
        // reset after the step also ends the statement, so it does not stay active when the
        // transaction is committed.
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert_, 2, value);
        int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        if (rc != SQLITE_DONE) {
            error = "writing \"" + key + "\": " + sqlite3_errmsg(db_);
            return false;
        }
        probe(WritePoint::Row);
    }
    for (auto& write : queued_) {
        // The first failure ends the whole batch. Nothing is removed from either list here, so
        // commit() can roll back and later try all of it again.
        if (!write(db_, error)) return false;
        probe(WritePoint::Row);
    }
    return true;
}

bool PreferenceStore::commit() {
    if (!hasUncommitted()) {
        lastError_.clear();
        return true;
    }
    if (!keepsChanges()) {
        // Said once when the store opened; every refused write answers with the reason.
        lastError_ = whyNotKept_ + ": changes cannot be kept";
        // Only the pending lists are dropped. values_ keeps the changes, so getInt() still returns
        // them for the rest of the run.
        dirty_.clear();
        queued_.clear();
        attemptDue_ = false;
        return false;
    }
    // With a commit on every frame, a full disk would otherwise mean a new attempt and a new log
    // line each time. After a refusal these calls return false at once until setInt() or
    // queueWrite() brings a change.
    if (!attemptDue_) return false;  // refused before, and nothing new to try again with
    attemptDue_ = false;

    std::string error;
    // IMMEDIATE takes the write lock at the start, so another writer is noticed before any row is
    // written rather than halfway through.
    bool ok = exec(db_, "BEGIN IMMEDIATE;", error) && writeAll(error);
    if (ok) {
        probe(WritePoint::Commit);
        ok = exec(db_, "COMMIT;", error);
    }
    if (!ok) {
        // Autocommit is off only while a transaction is open. If BEGIN failed, or SQLite has
        // already rolled back by itself, there is nothing left to undo. The rollback gets its own
        // error string so that the first cause is the one reported.
        if (!sqlite3_get_autocommit(db_)) {
            std::string ignored;
            exec(db_, "ROLLBACK;", ignored);
        }
        lastError_ = error;
        Log::error("PreferenceStore: saving " + std::to_string(dirty_.size() + queued_.size()) + " change(s) to " +
                   file_.string() + " failed (" + error + "); they hold for this run and are tried again with the next change");
        return false;
    }
    dirty_.clear();
    queued_.clear();
    lastError_.clear();
    // Called after the lists are cleared, so a value the listener sets counts as a new change and
    // waits for the next commit.
    if (commitListener_) commitListener_();
    return true;
}

}  // namespace dune
