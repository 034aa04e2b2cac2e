/*
 * Takes a non-blocking exclusive flock on an opened descriptor and keeps that descriptor as the
 * mark of ownership until release or destruction.
 */
#include "engine/storage/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

FileLock::~FileLock() { Release(); }

bool FileLock::Acquire(const std::filesystem::path& file) {
    Release();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // read-only or odd directory: the database open reports it
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close can change it; other lock failures return true with held()
        // still false.
        bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return !busy;
    }
    fd_ = fd;
    return true;
}

void FileLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
