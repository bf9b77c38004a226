#include "platform/engine/prefs/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dune {

std::unique_ptr<SaveFolderLock> SaveFolderLock::acquire(const std::filesystem::path& folder, Outcome& outcome, std::string& error) {
    // Close-on-exec: a browser started to open a link must not inherit the lock and keep it.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        outcome = Outcome::Unavailable;
        error = std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        outcome = err == EWOULDBLOCK ? Outcome::InUse : Outcome::Unavailable;
        error = std::strerror(err);
        return nullptr;
    }
    outcome = Outcome::Held;
    return std::unique_ptr<SaveFolderLock>(new SaveFolderLock(fd));
}

SaveFolderLock::~SaveFolderLock() { ::close(fd_); }

}  // namespace dune
