#pragma once
#include <sqlite3.h>

#include <cstring>

namespace vxtest {

/// A disk that fills up on demand, for the store's tests: while it is installed, every SQLite file goes
/// through it, and while it is full every write that would make a file longer, and every growth of a
/// journal index, fails the way a full disk fails (writes over bytes that already exist still succeed).
/// Install one at a time; the default file system comes back when it is destroyed.
class FullDisk {
public:
    FullDisk() {
        _real = sqlite3_vfs_find(nullptr);
        s_self = this;
        _vfs = *_real;
        _vfs.zName = "vx-full-disk";
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = &Open;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_real, 1);
        s_self = nullptr;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    /// Fills the disk (true) or frees space again (false).
    void SetFull(bool full) { _full = full; }
    /// Writes refused since the disk was installed.
    int Refused() const { return _refused; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the real file lives right after this struct
    };

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static bool Full() { return s_self && s_self->_full; }
    static int Refuse(int code) {
        ++s_self->_refused;
        return code;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        FullDisk* self = static_cast<FullDisk*>(vfs->pAppData);
        File* file = reinterpret_cast<File*>(f);
        std::memset(file, 0, sizeof(File));
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = self->_real->xOpen(self->_real, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) {
            file->base.pMethods = nullptr;
            return rc;
        }
        self->_methods = *file->real->pMethods;
        self->_methods.xClose = &Close;
        self->_methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return Real(f)->pMethods->xRead(Real(f), p, n, at);
        };
        self->_methods.xWrite = &Write;
        self->_methods.xTruncate = &Truncate;
        self->_methods.xSync = [](sqlite3_file* f, int flags) {
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        self->_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return Real(f)->pMethods->xFileSize(Real(f), n);
        };
        self->_methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        self->_methods.xUnlock = [](sqlite3_file* f, int l) {
            return Real(f)->pMethods->xUnlock(Real(f), l);
        };
        self->_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        self->_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        self->_methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        self->_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        self->_methods.xShmMap = &ShmMap;
        self->_methods.xShmLock = [](sqlite3_file* f, int at, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), at, n, flags);
        };
        self->_methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        self->_methods.xShmUnmap = [](sqlite3_file* f, int del) {
            return Real(f)->pMethods->xShmUnmap(Real(f), del);
        };
        // Memory-mapped I/O would write past the checks above.
        self->_methods.iVersion = 2;
        self->_methods.xFetch = nullptr;
        self->_methods.xUnfetch = nullptr;
        file->base.pMethods = &self->_methods;
        return SQLITE_OK;
    }
    static int Close(sqlite3_file* f) {
        const int rc = Real(f)->pMethods->xClose(Real(f));
        f->pMethods = nullptr;
        return rc;
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (Full()) {
            sqlite3_int64 size = 0;
            Real(f)->pMethods->xFileSize(Real(f), &size);
            if (at + n > size) return Refuse(SQLITE_FULL);
        }
        return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 to) {
        if (Full()) {
            sqlite3_int64 size = 0;
            Real(f)->pMethods->xFileSize(Real(f), &size);
            if (to > size) return Refuse(SQLITE_FULL);
        }
        return Real(f)->pMethods->xTruncate(Real(f), to);
    }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        if (Full() && extend) {
            // A region that exists already maps; a new one needs disk space.
            const int rc = Real(f)->pMethods->xShmMap(Real(f), region, size, 0, out);
            if (rc != SQLITE_OK || *out) return rc;
            return Refuse(SQLITE_IOERR_SHMSIZE);
        }
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }

    static inline FullDisk* s_self = nullptr;
    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
    sqlite3_io_methods _methods{};
    bool _full = false;
    int _refused = 0;
};

}  // namespace vxtest
