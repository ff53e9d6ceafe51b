/*
 * Takes an advisory flock on a directory by polling, and keeps the descriptor in _fd while the
 * lock is held. _fd is set only on success, so a failed Take leaves nothing held.
 */
#include "platform/store/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace vx {

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Outcome FolderLock::Take(const std::filesystem::path& dir, int waitMs, std::string& why) {
    // flock treats a second open of the same folder as a rival, so without this a repeated Take
    // would wait on its own lock.
    Release();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return Outcome::NoFolder;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why = std::strerror(errno);
            ::close(fd);
            return Outcome::NoFolder;
        }
        // Checked after a failed try, so a waitMs of 0 still tries once.
        if (std::chrono::steady_clock::now() >= until) {
            why = "another game or save edit holds it";
            ::close(fd);
            return Outcome::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    _fd = fd;
    return Outcome::Taken;
}

void FolderLock::Release() {
    if (_fd < 0) return;
    ::close(_fd);  // closing the only descriptor lets go of the lock
    _fd = -1;
}

}  // namespace vx
