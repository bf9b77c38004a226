#pragma once
// Reads the data folder's files. The only files scene data may name are regular files inside it
// (no absolute paths, no way out through "..", no link to a file or folder outside it: what a
// name leads to is judged by its real path), of a bounded size.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace dune {

struct DataFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DataFileReader {
public:
    // Largest data file read, in bytes.
    static constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

    explicit DataFileReader(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    // The file a data file's include names, as a path under the folder. `from` is the including
    // file (for the message). Throws DataFileError naming both.
    std::filesystem::path resolve(const std::string& name, const std::string& from) const;
    // The file's text; throws DataFileError naming the file when it is not a regular file inside
    // the folder, is too large or cannot be read.
    std::string read(const std::filesystem::path& file) const;
    // The file's name relative to the folder ("levels/level01.json"), as errors show it.
    std::string label(const std::filesystem::path& file) const;
    // A load starts: what the reader found of the files' real paths is looked up anew (a load
    // finds each folder's once, and reads a file it resolved without checking it again).
    void newLoad() const {
        realFolders_.clear();
        resolved_.clear();
    }

private:
    // The file's real path (links followed); throws when that lies outside the folder.
    std::filesystem::path checkInside(const std::filesystem::path& file, const std::string& what) const;
    // The real path of the file's folder, found once a load, and the file's own name (followed,
    // where the file itself is a link).
    std::filesystem::path realPath(const std::filesystem::path& file, std::error_code& ec) const;
    std::filesystem::path realFolder(const std::filesystem::path& folder, std::error_code& ec) const;
    std::filesystem::path root_;
    std::filesystem::path realRoot_;  // the folder, links followed
    mutable std::unordered_map<std::string, std::filesystem::path> realFolders_;
    mutable std::unordered_map<std::string, std::filesystem::path> resolved_;  // files resolve() checked, their real paths
};

}  // namespace dune
