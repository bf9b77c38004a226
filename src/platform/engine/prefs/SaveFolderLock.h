#pragma once
// One running game per save folder: an exclusive lock on the folder itself, held for the life
// of the preference store. The operating system drops it when the process ends, however it
// ends, so a crashed game never keeps the next one out. Locking the folder rather than a file
// in it works on a read-only folder too.
#include <filesystem>
#include <memory>
#include <string>

namespace dune {

class SaveFolderLock {
public:
    enum class Outcome {
        Held,
        InUse,
        Unavailable
    };
    // Takes the lock on `folder` (which must exist). InUse: another running game holds it.
    // Unavailable: the folder cannot be locked at all (`error` says why); the caller goes on
    // without a lock rather than refusing to start.
    static std::unique_ptr<SaveFolderLock> acquire(const std::filesystem::path& folder, Outcome& outcome, std::string& error);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

private:
    explicit SaveFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace dune
