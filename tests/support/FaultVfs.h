// An SQLite VFS for tests that fails like a sick device: while installed it is the default VFS
// and passes everything to the real one, except that reads fail with `readError` and writes,
// truncation and shared-memory mapping fail with `writeError` (0: that kind passes). This is
// what a full or failing disk looks like to SQLite, without a real one. With `readOnly` every
// database file opens read-only, as on a read-only file or folder (root ignores permissions).
#pragma once

#include <sqlite3.h>

#include <cstring>

#include "platform/prefs/StoreFault.h"

namespace zantiro::test {

// The write errors a sick device gives, each with the fault a store must report for it.
struct WriteFault {
    int writeError;
    StoreFault fault;
};
// SQLITE_READONLY here is returned by a write on a file that opened normally, unlike the readOnly
// mode, which changes how the file is opened.
inline constexpr WriteFault kWriteFaults[] = {
    {SQLITE_FULL, StoreFault::DiskFull},
    {SQLITE_READONLY, StoreFault::ReadOnly},
    {SQLITE_IOERR_WRITE, StoreFault::Failed},
};

// Wraps the default VFS by copying it and replacing xOpen, which gives each file a method table
// that checks the error codes before calling the real file. The callbacks find the instance
// through current(), so only one may exist at a time. Every connection opened through it must be
// closed before it is destroyed, because open files point at its method table.
class FaultVfs {
public:
    FaultVfs(int readError, int writeError, bool readOnly = false) {
        readOnly_ = readOnly;
        // Looked up before registering, while the default is still the real VFS.
        real_ = sqlite3_vfs_find(nullptr);
        current() = this;
        readError_ = readError;
        writeError_ = writeError;
        // The copy keeps the real entry points for everything but opening, such as deleting files
        // and checking access.
        vfs_ = *real_;
        vfs_.zName = "zantiro-fault";
        // SQLite allocates this many bytes per open file: the File header, followed by the space
        // the real VFS needs for its own.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &FaultVfs::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering it again with 1 makes the real VFS the default once more.
        sqlite3_vfs_register(real_, 1);
        current() = nullptr;
    }
    // Files opened through it fail from now on (or no longer, with 0).
    void setErrors(int readError, int writeError) {
        readError_ = readError;
        writeError_ = writeError;
    }
    // SQLite and current() hold the address of this object, so a copy would not be the installed
    // one.
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

private:
    struct File {
        // Must stay the first member: SQLite passes a pointer to it, which is cast back to File.
        sqlite3_file base;
        sqlite3_file* real;
    };
    // SQLite's callbacks are plain function pointers and can capture nothing, so the instance is
    // kept in a static.
    static FaultVfs*& current() {
        static FaultVfs* v = nullptr;
        return v;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        FaultVfs* self = current();
        File* file = reinterpret_cast<File*>(f);
        // The real file lives in the same allocation, directly behind the header, so it needs no
        // freeing of its own.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        std::memset(file->real, 0, static_cast<size_t>(self->real_->szOsFile));
        // Only the main database is changed; journals and temporary files keep their flags.
        // Read-write and create must go as read-only comes in, since they exclude each other.
        if (self->readOnly_ && (flags & SQLITE_OPEN_MAIN_DB))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        const int rc = self->real_->xOpen(self->real_, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) {
            // A null method table tells SQLite that there is nothing to close.
            file->base.pMethods = nullptr;
            return rc;
        }
        // Copying keeps iVersion, which tells SQLite which of the later methods exist. Each method
        // is then replaced, even those that only pass through, because SQLite hands over the outer
        // File while the real method expects its own. The table is shared by all files; each
        // wrapper finds the right one through real(f).
        self->methods_ = *file->real->pMethods;
        // Ignores the error codes, so real handles are released even while faults are on.
        self->methods_.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = real(f);
            return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
        };
        self->methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            if (current()->readError_) return current()->readError_;
            return real(f)->pMethods->xRead(real(f), p, n, o);
        };
        self->methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            // Returns before the real file is touched, so a failed write leaves its contents
            // unchanged.
            if (current()->writeError_) return current()->writeError_;
            return real(f)->pMethods->xWrite(real(f), p, n, o);
        };
        self->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (current()->writeError_) return current()->writeError_;
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        // Syncing passes even with writeError set; the failure shows at the write or truncation.
        self->methods_.xSync = [](sqlite3_file* f, int flags) {
            return real(f)->pMethods->xSync(real(f), flags);
        };
        self->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        self->methods_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        self->methods_.xUnlock = [](sqlite3_file* f, int l) {
            return real(f)->pMethods->xUnlock(real(f), l);
        };
        self->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        self->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        self->methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        self->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        self->methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
            // Any non-zero writeError gives this one code, which stands for shared memory that
            // could not be grown, as WAL mode needs.
            if (current()->writeError_) return SQLITE_IOERR_SHMSIZE;
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, p);
        };
        self->methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        self->methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        self->methods_.xShmUnmap = [](sqlite3_file* f, int del) {
            return real(f)->pMethods->xShmUnmap(real(f), del);
        };
        self->methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return real(f)->pMethods->xFetch(real(f), o, n, p);
        };
        self->methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), o, p);
        };
        file->base.pMethods = &self->methods_;
        return SQLITE_OK;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    // Every open file's base.pMethods points here.
    sqlite3_io_methods methods_{};
    // Read afresh at each call, so a change reaches files that are already open.
    int readError_ = 0, writeError_ = 0;
    bool readOnly_ = false;
};

}  // namespace zantiro::test
