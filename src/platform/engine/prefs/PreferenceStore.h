#pragma once
// The persistent integer store: one SQLite table of (key, value) in the save folder.
//
// The store holds its folder for the whole run (SaveFolderLock), so nobody else changes the
// values under it: they are read once at opening and live in memory, and a write is seen by
// the next read at once. Writes reach the disk in commits. The engine commits after each phase
// of a frame's handlers (input, physics steps, updates, GUI) and before a scene switch; a game
// action (a purchase, a finish, an award) is one handler, so its writes are all on disk or none
// is: a kill loses at most the action under way, whole.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dune {

class SaveFolderLock;

class PreferenceStore {
public:
    // Opens (or creates) the store in `directory` and takes the folder. Null, with `error`
    // saying why, when another running game holds the folder or another program keeps the save
    // file locked (for writing too: a write lock is waited for as well). Every other trouble
    // still gives a store, with one error line in the log:
    //  - a file that is not a store the game can use (not a plain file, damaged, a table of
    //    another shape, triggers or views beside it) is moved aside (kept, never deleted) and a
    //    fresh store used; a shared-memory file that is not a plain file is moved aside alone;
    //  - a disk that refuses to write at the start keeps the progress in memory and saves it with
    //    a later change, as a disk that fills during the run does;
    //  - a folder or file that cannot be written gives the saved progress read-only;
    //  - when nothing can be opened at all, progress lives in memory for this run.
    // Stored values other than integers of 32 bits read as the key's default (0), and keys
    // holding a NUL are not read; both are logged once.
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& directory, std::string& error);
    // The same open a part a step, for a start that gives each part a frame of its own: the
    // folder taken, the file opened and checked, set up for writing, its values read. What
    // went otherwise (a folder in use, a file that is not a store, a disk that refuses)
    // is dealt with as open() deals with it, in the step that found it.
    class Opening;
    // A store that lives only in memory (tests, tools).
    static std::unique_ptr<PreferenceStore> inMemory();
    // The player's data folder: $XDG_DATA_HOME/dunebolt when that is an absolute path, else
    // ~/.local/share/dunebolt.
    static std::filesystem::path defaultDirectory();
    static constexpr const char* kFileName = "prefs.sqlite";

    ~PreferenceStore();  // commits what is left, then closes the file and frees the folder
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(const std::string& key) const;  // 0 when never written
    // A key holding a NUL is refused (logged): the file could not tell it from its first part.
    void setInt(const std::string& key, int value);
    static bool validKey(const std::string& key);

    // Writes every change since the last commit (values and queued table rows) in one
    // transaction. True when they are on disk, or when there was nothing to write. A refused
    // commit (disk full, read-only, locked) logs one error line; the values hold for this run,
    // lastError() says why, and the next change tries the whole lot again.
    bool commit();
    bool hasUncommitted() const { return !dirty_.empty() || !queued_.empty(); }
    // Why the last commit did not reach the disk; empty after one that did.
    const std::string& lastError() const { return lastError_; }
    // False for a store whose changes cannot be kept (a read-only folder, or progress in memory
    // because no file could be opened); whyNotKept() says why.
    bool keepsChanges() const { return whyNotKept_.empty(); }
    const std::string& whyNotKept() const { return whyNotKept_; }

    // Other tables of the same file (the offline achievements) write through here, so that
    // their rows land in the same commit as the values of the same frame.
    using TableWrite = std::function<bool(sqlite3* db, std::string& error)>;
    void queueWrite(TableWrite write);

    // Runs after every commit that reached the disk: the one place where saved data becomes
    // durable (a browser build flushes its file system here).
    void setCommitListener(std::function<void()> listener) { commitListener_ = std::move(listener); }

    // Test hook, run at every point where a write happens: each setInt, each row a commit
    // writes, and the final step of a commit. A test ends the process there to act out a crash.
    enum class WritePoint {
        Set,
        Row,
        Commit
    };
    void setWriteProbe(std::function<void(WritePoint)> probe) { probe_ = std::move(probe); }

    // The open database, for reading the other local tables kept beside the preferences.
    sqlite3* database() const { return db_; }
    const std::filesystem::path& file() const { return file_; }
    // Unique among the stores of this process (a new profile is a new store).
    std::uint64_t serial() const { return serial_; }

private:
    enum class Opened {
        Ok,
        Broken,
        Busy,
        Unwritable,
        Full
    };
    PreferenceStore(sqlite3* db, std::filesystem::path file);
    static Opened openWritable(const std::filesystem::path& file, sqlite3*& db, std::string& error);
    static Opened openChecked(const std::filesystem::path& file, sqlite3*& db, std::string& error);
    static Opened setUpWritable(sqlite3*& db, std::string& error);
    static Opened closeAs(sqlite3*& db, Opened kind, std::string& error);
    static Opened classify(sqlite3*& db, Opened otherwise, std::string& error);
    static Opened openReadOnly(const std::filesystem::path& file, sqlite3*& db, std::string& error, std::filesystem::path& scratch);
    static Opened openFull(const std::filesystem::path& file, sqlite3*& db, std::string& error);
    bool setUp(std::string& error);
    static std::unique_ptr<PreferenceStore> memoryFallback(const std::string& why);
    bool load(std::string& error);
    bool prepare(std::string& error);
    bool writeAll(std::string& error);
    void probe(WritePoint point) {
        if (probe_) probe_(point);
    }

    sqlite3* db_;
    std::filesystem::path file_;
    std::unique_ptr<SaveFolderLock> lock_;
    sqlite3_stmt* upsert_ = nullptr;
    std::uint64_t serial_;
    std::unordered_map<std::string, int> values_;  // every key of the file, as this run sees it
    std::map<std::string, int> dirty_;             // written since the last commit that reached the disk
    std::vector<TableWrite> queued_;
    bool attemptDue_ = false;  // a change arrived since the last commit attempt
    std::string lastError_;
    std::string whyNotKept_;
    bool setUp_ = true;              // the file has its table and write statement (a full disk at the start: not yet)
    std::filesystem::path scratch_;  // a read-only store's copy, read where SQLite may keep its index
    std::function<void()> commitListener_;
    std::function<void(WritePoint)> probe_;
};

class PreferenceStore::Opening {
public:
    explicit Opening(std::filesystem::path directory);
    ~Opening();
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
    void step();
    bool done() const { return part_ == Part::Done; }
    // Once done: open()'s answer.
    std::unique_ptr<PreferenceStore> take(std::string& error);

private:
    enum class Part {
        Folder,
        Check,
        SetUp,
        Read,
        Done
    };

    void takeFolder();
    void end(std::unique_ptr<PreferenceStore> store);
    std::unique_ptr<PreferenceStore> keepLock(std::unique_ptr<PreferenceStore> store);
    std::unique_ptr<PreferenceStore> inMemoryFor(const std::string& why);
    std::unique_ptr<PreferenceStore> finish(sqlite3* db, bool ready);
    std::unique_ptr<PreferenceStore> refused(Opened opened, std::string why);

    std::filesystem::path directory_, file_;
    std::unique_ptr<SaveFolderLock> lock_;
    std::filesystem::path scratch_;
    sqlite3* db_ = nullptr;  // opened and not yet a store's
    std::unique_ptr<PreferenceStore> store_;
    std::string error_;
    Part part_ = Part::Folder;
};

}  // namespace dune
