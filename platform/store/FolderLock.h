#pragma once
#include <filesystem>
#include <string>

namespace vx {

/// An exclusive hold on a data folder: one game (or one save edit) at a time keeps its progress there, so
/// that two of them never write their own values over each other's. The hold is the kernel's lock on the
/// folder itself, so a game that is killed lets go at once and no stale lock file is left behind.
class FolderLock {
public:
    FolderLock() = default;
    /// Lets go of the folder.
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// How Take went: the folder is held, another process holds it, or it cannot be opened.
    enum class Outcome { Taken, Busy, NoFolder };
    /// Takes the folder (which must exist), waiting up to `waitMs` for a holder to let go; `why` says why
    /// not.
    Outcome Take(const std::filesystem::path& dir, int waitMs, std::string& why);
    /// Lets go (nothing when not held).
    void Release();
    /// True while this holds a folder.
    bool Held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

}  // namespace vx
