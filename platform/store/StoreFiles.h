#pragma once
#include <filesystem>

namespace vx {

/// Where the store's files live, as far as the store needs to know: making the data folder and handing a
/// durable write on to lasting storage. The desktop writes straight to disk (SQLite syncs its own files), so
/// there the hand-over does nothing; a file system kept in memory and saved elsewhere (a browser's) saves
/// there. One implementation per build, in platform/store/backends/<backend>/. Main thread only.
class StoreFiles {
public:
    /// The files of this build's backend, or the ones Use gave.
    static StoreFiles& Get();
    /// Replaces the backend's files (tests); null puts the backend's back.
    static void Use(StoreFiles* files);

    /// Makes `dir` and its parents where missing; false when it does not exist afterwards.
    virtual bool MakeDir(const std::filesystem::path& dir) = 0;
    /// Called after each durable write of the store file `file` (a Save that succeeded): everything written
    /// to it so far must outlive the program once this returns.
    virtual void Persist(const std::filesystem::path& file) = 0;

protected:
    ~StoreFiles() = default;
};

/// The files of this build's backend (each backend defines it once).
StoreFiles& BackendStoreFiles();

}  // namespace vx
