#include "platform/engine/prefs/PreferenceStore.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/SaveFolderLock.h"
#include "platform/engine/prefs/StoreFileAside.h"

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
// A disk that is full or fails a write: it may take the next one.
bool refusedWrite(int code) { return code == SQLITE_FULL || code == SQLITE_IOERR; }

struct BrokenStore : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The rows of a statement's first column, as text.
std::vector<std::string> column(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        if (broken(primaryCode(db))) throw BrokenStore(sqlite3_errmsg(db));
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    const int code = primaryCode(db);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (broken(code)) throw BrokenStore(why);
        throw std::runtime_error(why);  // busy, read-only, ...: the caller tells them apart by the code
    }
    return out;
}

// Whether the file is a store the game can use: undamaged, its preferences a table keyed by text,
// nothing that runs on a write (a trigger can drop or change what the game saves) and no views.
// Empty when it is; else what is wrong. A file that cannot be read just now (busy, or a store
// whose log cannot be read from here) throws std::runtime_error.
std::string unusable(sqlite3* db) {
    try {
        std::vector<std::string> check = column(db, "PRAGMA quick_check;");
        if (check != std::vector<std::string>{"ok"})
            return "it is damaged (" + (check.empty() ? std::string("no answer") : check.front()) + ")";
        for (const std::string& what : column(db, "SELECT type || ' \"' || name || '\"' FROM sqlite_master WHERE type IN ('trigger', 'view');"))
            return "it holds the " + what + ", which a store of saved progress never has";
        std::vector<std::string> kind = column(db, "SELECT type FROM sqlite_master WHERE name = 'prefs';");
        if (kind.empty()) return "";  // a fresh file: the table is made next
        if (kind.front() != "table") return "its \"prefs\" is a " + kind.front() + ", not a table";
        // PRAGMA table_info: cid, name, type, notnull, dflt_value, pk.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs);", -1, &st, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
        bool keyed = false, valued = false;
        int keys = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const unsigned char* type = sqlite3_column_text(st, 2);
            std::string t = type ? reinterpret_cast<const char*>(type) : "";
            for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const int pk = sqlite3_column_int(st, 5);
            keys += pk > 0;
            if (name == "key" && pk == 1 && t == "TEXT") keyed = true;
            if (name == "value") valued = true;
        }
        sqlite3_finalize(st);
        if (!keyed || keys != 1 || !valued) return "its \"prefs\" table is not keyed by a text \"key\" with a \"value\" beside it";
        return "";
    } catch (const BrokenStore& e) {
        return e.what();
    }
}

// A file the store opens must be a plain file: a FIFO would hang the open, a link would have
// SQLite write wherever it leads. Empty when it is (or is not there at all); else what it is.
std::string notPlain(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (ec || !fs::exists(st) || fs::is_regular_file(st)) return "";
    const char* kind = fs::is_symlink(st)     ? "a link"
                       : fs::is_fifo(st)      ? "a FIFO"
                       : fs::is_directory(st) ? "a folder"
                       : fs::is_socket(st)    ? "a socket"
                                              : "a device";
    return file.filename().string() + " is " + kind + ", not a plain file";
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

// What a refused open or set-up was: the file is closed and `error` says why.
PreferenceStore::Opened PreferenceStore::closeAs(sqlite3*& db, Opened kind, std::string& error) {
    if (error.empty()) error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    db = nullptr;
    return kind;
}

// What the last call on `db` refused, told by SQLite's code, else `otherwise`.
PreferenceStore::Opened PreferenceStore::classify(sqlite3*& db, Opened otherwise, std::string& error) {
    const int code = primaryCode(db);
    if (broken(code)) return closeAs(db, Opened::Broken, error);
    if (busy(code)) return closeAs(db, Opened::Busy, error);
    if (refusedWrite(code) && otherwise == Opened::Unwritable) return closeAs(db, Opened::Full, error);
    return closeAs(db, otherwise, error);
}

// Opens the file for reading and writing with the table in place. Reading the schema and the
// rows is what tells a file that is not a store from one that is merely busy.
PreferenceStore::Opened PreferenceStore::openWritable(const fs::path& file, sqlite3*& db, std::string& error) {
    const Opened opened = openChecked(file, db, error);
    return opened == Opened::Ok ? setUpWritable(db, error) : opened;
}

// The file opened and checked, before anything writes to it: what a trigger does, or a damaged
// page, is not something to build on.
PreferenceStore::Opened PreferenceStore::openChecked(const fs::path& file, sqlite3*& db, std::string& error) {
    db = nullptr;
    for (const fs::path& f : {file, storeCompanion(file, "-wal")})
        if (error = notPlain(f); !error.empty()) return Opened::Broken;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return classify(db, Opened::Unwritable, error);
    sqlite3_busy_timeout(db, kOpenBusyMillis);
    try {
        if (error = unusable(db); !error.empty()) return closeAs(db, Opened::Broken, error);
    } catch (const std::runtime_error& e) {
        error = e.what();
        return classify(db, Opened::Unwritable, error);
    }
    return Opened::Ok;
}

// The checked file made ready to write: its journal, its table, and no other program holding
// its write lock. Closed when that is refused.
PreferenceStore::Opened PreferenceStore::setUpWritable(sqlite3*& db, std::string& error) {
    if (!exec(db, "PRAGMA journal_mode=WAL;", error) || !exec(db, "PRAGMA synchronous=FULL;", error))
        return classify(db, Opened::Unwritable, error);
    if (!exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);", error))
        return classify(db, Opened::Unwritable, error);
    // A table of that name with other columns is someone else's file.
    if (!exec(db, "SELECT key, value FROM prefs LIMIT 0;", error)) return classify(db, Opened::Broken, error);
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = "the file is read-only";
        return closeAs(db, Opened::Unwritable, error);
    }
    // Another program holding the write lock (in either journal mode) would refuse every save of
    // the run: it is waited for here, as a lock on the whole file is.
    if (!exec(db, "BEGIN IMMEDIATE;", error)) return classify(db, Opened::Unwritable, error);
    exec(db, "ROLLBACK;", error);
    error.clear();
    return Opened::Ok;
}

// Opens an existing store only to read it. A store in WAL mode whose folder cannot be written
// has no shared-memory file to read through; it is then read as a file nothing else changes,
// which holds while this game keeps the folder.
PreferenceStore::Opened PreferenceStore::openReadOnly(const fs::path& file, sqlite3*& db, std::string& error, fs::path& scratch) {
    db = nullptr;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        error = "there is no saved progress yet";
        return Opened::Unwritable;
    }
    for (const fs::path& f : {file, storeCompanion(file, "-wal")})
        if (error = notPlain(f); !error.empty()) return Opened::Broken;
    // Saves still in the write-ahead log, without the shared-memory file SQLite reads the log
    // through, which a read-only folder cannot get: the file and its log are read from a copy
    // in a folder of this run's own, where SQLite can make one.
    fs::path source = file;
    if (fs::exists(storeCompanion(file, "-wal"), ec) && !fs::exists(storeCompanion(file, "-shm"), ec)) {
        std::string tmpl = (fs::temp_directory_path(ec) / "dunebolt-saves-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) {
            scratch = tmpl;
            std::error_code copied;
            fs::copy_file(file, scratch / file.filename(), copied);
            if (!copied) fs::copy_file(storeCompanion(file, "-wal"), storeCompanion(scratch / file.filename(), "-wal"), copied);
            if (!copied) source = scratch / file.filename();
        }
    }
    for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        std::string uri = "file:" + uriPath(source) + (source == file ? query : "");
        error.clear();
        int rc = sqlite3_open_v2(uri.c_str(), &db, source == file ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kOpenBusyMillis);
            try {
                if (error = unusable(db); !error.empty()) {
                    sqlite3_close(db);
                    db = nullptr;
                    return Opened::Broken;
                }
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
            if (error.empty() && exec(db, "SELECT key, value FROM prefs LIMIT 0;", error)) return Opened::Ok;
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

// The disk refused to write at the start: the file is opened as it is, its saved values read
// when it has any, and setUp() makes the table and the write statement with a later commit.
PreferenceStore::Opened PreferenceStore::openFull(const fs::path& file, sqlite3*& db, std::string& error) {
    db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        return Opened::Unwritable;
    }
    sqlite3_busy_timeout(db, kOpenBusyMillis);
    return Opened::Ok;
}

bool PreferenceStore::setUp(std::string& error) {
    if (setUp_) return true;
    if (!exec(db_, "PRAGMA journal_mode=WAL;", error) || !exec(db_, "PRAGMA synchronous=FULL;", error) ||
        !exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);", error) || !prepare(error))
        return false;
    setUp_ = true;
    return true;
}

std::unique_ptr<PreferenceStore> PreferenceStore::memoryFallback(const std::string& why) {
    auto store = inMemory();
    // A non-empty reason makes keepsChanges() false. A store from inMemory() has none, so its
    // commits run normally against the memory database.
    store->whyNotKept_ = why;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const fs::path& directory, std::string& error) {
    Opening opening(directory);
    while (!opening.done()) opening.step();
    return opening.take(error);
}

PreferenceStore::Opening::Opening(fs::path directory) : directory_(std::move(directory)), file_(directory_ / kFileName) {}

PreferenceStore::Opening::~Opening() {
    if (db_) sqlite3_close(db_);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Opening::take(std::string& error) {
    error = error_;
    return done() ? std::move(store_) : nullptr;
}

void PreferenceStore::Opening::step() {
    switch (part_) {
        case Part::Folder:
            part_ = Part::Check;
            takeFolder();
            return;
        case Part::Check: {
            std::string why;
            const Opened opened = openChecked(file_, db_, why);
            part_ = Part::SetUp;
            if (opened != Opened::Ok) end(refused(opened, why));
            return;
        }
        case Part::SetUp: {
            std::string why;
            const Opened opened = setUpWritable(db_, why);
            part_ = Part::Read;
            if (opened != Opened::Ok) end(refused(opened, why));
            return;
        }
        case Part::Read: {
            sqlite3* db = db_;
            db_ = nullptr;
            end(finish(db, true));
            return;
        }
        case Part::Done: return;
    }
}

void PreferenceStore::Opening::end(std::unique_ptr<PreferenceStore> store) {
    store_ = std::move(store);
    part_ = Part::Done;
}

// The folder made and taken for the run, and its shared-memory file looked at. Ends the opening
// when another game holds the folder or the progress must live in memory.
void PreferenceStore::Opening::takeFolder() {
    std::error_code ec;
    fs::create_directories(directory_, ec);
    if (fs::is_directory(directory_, ec)) {
        SaveFolderLock::Outcome outcome;
        std::string why;
        lock_ = SaveFolderLock::acquire(directory_, outcome, why);
        if (outcome == SaveFolderLock::Outcome::InUse) {
            error_ = "the save folder " + directory_.string() + " is in use by another running game; close that game first" +
                     " (or give this one another folder with --profile)";
            return end(nullptr);
        }
        if (!lock_)
            Log::error("PreferenceStore: the save folder " + directory_.string() + " cannot be locked (" + why +
                       "); a second game started on it would not be kept out");
    }

    // The shared-memory file is only SQLite's index of the write-ahead log, made again from the
    // log when missing: one that is not a plain file is moved aside alone, and no save is lost.
    if (std::string odd = notPlain(storeCompanion(file_, "-shm")); !odd.empty()) {
        const fs::path shm = storeCompanion(file_, "-shm");
        const fs::path aside = storeCompanion(brokenStoreName(file_), "-shm");
        std::error_code moved;
        fs::rename(shm, aside, moved);
        if (moved) {
            Log::error("PreferenceStore: " + odd + " and could not be moved aside (" + moved.message() +
                       "); progress is kept in memory for this run");
            return end(inMemoryFor("the save file's " + odd));
        }
        Log::error("PreferenceStore: " + odd + "; moved aside to " + aside.string());
    }
}

// Whatever the store turns out to be, this game keeps the folder for the run.
std::unique_ptr<PreferenceStore> PreferenceStore::Opening::keepLock(std::unique_ptr<PreferenceStore> store) {
    store->lock_ = std::move(lock_);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Opening::inMemoryFor(const std::string& why) { return keepLock(memoryFallback(why)); }

std::unique_ptr<PreferenceStore> PreferenceStore::Opening::finish(sqlite3* db, bool ready) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, file_));
    store->scratch_ = std::move(scratch_);
    std::string why;
    // A file the disk refused to set up at the start may not have its table yet.
    bool table = ready;
    try {
        table = table || !column(db, "SELECT name FROM sqlite_master WHERE name = 'prefs';").empty();
    } catch (const std::runtime_error&) {
    }
    if ((table && !store->load(why)) || (ready && !store->prepare(why))) {
        Log::error("PreferenceStore: " + file_.string() + " could not be read (" + why + "); progress is kept in memory for this run");
        return inMemoryFor("the save file could not be read (" + why + ")");
    }
    store->setUp_ = ready;
    sqlite3_busy_timeout(db, kCommitBusyMillis);
    return keepLock(std::move(store));
}

// The file could not be opened for writing as it is (`opened`, `why`): busy, a disk that is full,
// a folder that cannot be written, or a file that is not a store.
std::unique_ptr<PreferenceStore> PreferenceStore::Opening::refused(Opened opened, std::string why) {
    const fs::path& file = file_;
    sqlite3* db = nullptr;
    if (opened == Opened::Busy) {
        error_ = inUseMessage(file, why);
        return nullptr;
    }
    if (opened == Opened::Full && openFull(file, db, why) == Opened::Ok) {
        // As a disk that fills during the run: the values hold, and each change tries them all again.
        std::string refusedWhy = why;
        auto store = finish(db, false);
        if (store->keepsChanges())
            Log::error("PreferenceStore: " + file.string() + " cannot be written now (" + refusedWhy +
                       "); progress is kept for this run and saved with a later change once the disk takes it");
        return store;
    }

    if (opened == Opened::Unwritable || opened == Opened::Full) {
        std::string readWhy;
        Opened ro = openReadOnly(file, db, readWhy, scratch_);
        if (ro == Opened::Busy) {
            error_ = inUseMessage(file, readWhy);
            return nullptr;
        }
        if (ro == Opened::Ok) {
            auto store = finish(db, true);
            if (store->keepsChanges()) {
                store->whyNotKept_ = "the save folder " + directory_.string() + " cannot be written (" + why + ")";
                Log::error("PreferenceStore: " + store->whyNotKept_ +
                           "; the saved progress is shown, but changes made in this run cannot be kept");
            }
            return store;
        }
        if (ro != Opened::Broken) {
            Log::error("PreferenceStore: " + file.string() + " cannot be opened (" + why +
                       "); progress is kept in memory for this run and cannot be kept");
            return inMemoryFor("the save file " + file.string() + " cannot be opened (" + why + ")");
        }
        why = readWhy;
    }

    // Not a store the game can use: kept beside under another name, and a fresh store takes its place.
    fs::path aside;
    std::string moveWhy;
    if (!moveStoreAside(file, aside, moveWhy)) {
        Log::error("PreferenceStore: " + file.string() + " could not be opened as a store (" + why +
                   ") and could not be moved aside (" + moveWhy + "); progress is kept in memory for this run");
        return inMemoryFor("the save file " + file.string() + " is not a store and cannot be replaced");
    }
    std::string fresh;
    if (openWritable(file, db, fresh) != Opened::Ok) {
        Log::error("PreferenceStore: " + file.string() + " could not be opened as a store (" + why + "); moved aside to " +
                   aside.string() + ", and a fresh store could not be created there either (" + fresh +
                   "); progress is kept in memory for this run");
        return inMemoryFor("a fresh save file could not be created (" + fresh + ")");
    }
    Log::error("PreferenceStore: " + file.string() + " could not be opened as a store (" + why + "); moved aside to " +
               aside.string() + " and starting a fresh store");
    return finish(db, true);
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
    std::vector<std::string> odd;  // rows not read, as the log names them
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(select, 0);
        if (!text) continue;
        const std::string key(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        if (!validKey(key)) {
            odd.push_back("a key holding a NUL (\"" + std::string(key.c_str()) + "\\0...\"), not read");
            continue;
        }
        const sqlite3_int64 v = sqlite3_column_int64(select, 1);
        if (sqlite3_column_type(select, 1) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
            const unsigned char* shown = sqlite3_column_text(select, 1);
            odd.push_back("\"" + key + "\" = " + (shown ? std::string(reinterpret_cast<const char*>(shown)).substr(0, 40) : "NULL") +
                          ", not a 32-bit integer: it reads as 0");
            continue;
        }
        values_[key] = static_cast<int>(v);
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(select);
    if (rc == SQLITE_DONE && !odd.empty()) {
        std::string list;
        for (size_t i = 0; i < odd.size() && i < 5; ++i) list += (i ? "; " : "") + odd[i];
        if (odd.size() > 5) list += "; and " + std::to_string(odd.size() - 5) + " more";
        Log::error("PreferenceStore: " + file_.string() + " holds " + std::to_string(odd.size()) + " value(s) the game does not read: " + list);
    }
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
    sqlite3_finalize(upsert_);
    if (sqlite3_close(db_) != SQLITE_OK) {
        // Some other table still holds a statement on the file: say so, and let the connection
        // close as soon as that statement is finalized.
        Log::error("PreferenceStore: " + file_.string() + " is still in use by an unfinished statement at exit (" +
                   sqlite3_errmsg(db_) + ")");
        sqlite3_close_v2(db_);
    }
    if (!scratch_.empty()) {
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }
}

int PreferenceStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool PreferenceStore::validKey(const std::string& key) { return key.find('\0') == std::string::npos; }

void PreferenceStore::setInt(const std::string& key, int value) {
    if (!validKey(key)) {
        Log::error("PreferenceStore: a key holding a NUL character (\"" + std::string(key.c_str()) + "\\0...\") is not saved");
        return;
    }
    values_[key] = value;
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
        dirty_.clear();
        queued_.clear();
        attemptDue_ = false;
        return false;
    }
    if (!attemptDue_) return false;  // refused before, and nothing new to try again with
    attemptDue_ = false;

    std::string error;
    bool ok = setUp(error) && exec(db_, "BEGIN IMMEDIATE;", error) && writeAll(error);
    if (ok) {
        probe(WritePoint::Commit);
        ok = exec(db_, "COMMIT;", error);
    }
    if (!ok) {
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
    if (commitListener_) commitListener_();
    return true;
}

}  // namespace dune
