#pragma once
#include <filesystem>

namespace engine {

/// An exclusive advisory lock on a file, held until destruction. The system drops it when
/// the process ends in any way (kill -9 included), so a stale lock never blocks a start.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Creates `file` when needed and locks it; false when another process holds it.
    /// A file system without locks counts as success (nothing to share it with).
    bool Acquire(const std::filesystem::path& file);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
