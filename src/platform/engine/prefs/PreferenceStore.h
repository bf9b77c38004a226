#pragma once
// The persistent integer store: one SQLite table of (key, value). Every setInt is its own
// committed write, so a kill at any moment loses nothing already written.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace dune {

class PreferenceStore {
public:
    // Opens (or creates) the store in `directory`. A file that cannot be opened as a store is
    // moved aside, one error line is logged, and a fresh store is used.
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& directory);
    // A store that lives only in memory (tests, tools).
    static std::unique_ptr<PreferenceStore> inMemory();
    // The player's data folder: $XDG_DATA_HOME/dunebolt, else ~/.local/share/dunebolt.
    static std::filesystem::path defaultDirectory();
    static constexpr const char* kFileName = "prefs.sqlite";

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(const std::string& key) const;  // 0 when never written
    void setInt(const std::string& key, int value);

    // The open database, for other local tables kept beside the preferences (achievements).
    sqlite3* database() const { return db_; }
    const std::filesystem::path& file() const { return file_; }

private:
    PreferenceStore(sqlite3* db, std::filesystem::path file);
    static sqlite3* openValid(const std::filesystem::path& file, std::string& error);
    static std::unique_ptr<PreferenceStore> openFile(const std::filesystem::path& file, std::string& error);
    bool prepare(std::string& error);

    sqlite3* db_;
    std::filesystem::path file_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    mutable std::unordered_map<std::string, int> cache_;  // read-through, written on every set
};

}  // namespace dune
