#pragma once
// How often SQLite asks the disk to make its writes durable: a file's sync
// and a directory's sync after a file is deleted (a journal, a super-journal),
// counted by a file system of its own that hands every call to the default
// one. Installed as the default before any connection opens, it counts the
// syncs of the store's connections and of a floor's raw connection alike, so
// a floor can show that it syncs as often as the path it stands beside.
//
//   vn::bench::countSyncs();               // first thing in main
//   const long before = vn::bench::syncs();

#include "store/sqlfunctions.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vn::bench {

namespace synccount {

inline std::atomic<long>& counter()
{
    static std::atomic<long> n{0};
    return n;
}

inline sqlite3_vfs*& real()
{
    static sqlite3_vfs* v = nullptr;
    return v;
}

// Our file: the default file system's own file follows it in the same block.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};

inline sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

inline int xClose(sqlite3_file* f)
{
    sqlite3_file* i = in(f);
    const int rc = i->pMethods ? i->pMethods->xClose(i) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
inline int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return in(f)->pMethods->xRead(in(f), p, n, o); }
inline int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) { return in(f)->pMethods->xWrite(in(f), p, n, o); }
inline int xTruncate(sqlite3_file* f, sqlite3_int64 n) { return in(f)->pMethods->xTruncate(in(f), n); }
inline int xSync(sqlite3_file* f, int flags)
{
    counter().fetch_add(1, std::memory_order_relaxed);
    return in(f)->pMethods->xSync(in(f), flags);
}
inline int xFileSize(sqlite3_file* f, sqlite3_int64* n) { return in(f)->pMethods->xFileSize(in(f), n); }
inline int xLock(sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); }
inline int xUnlock(sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); }
inline int xCheckReservedLock(sqlite3_file* f, int* r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); }
inline int xFileControl(sqlite3_file* f, int op, void* a) { return in(f)->pMethods->xFileControl(in(f), op, a); }
inline int xSectorSize(sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); }
inline int xShmMap(sqlite3_file* f, int r, int s, int e, void volatile** p) { return in(f)->pMethods->xShmMap(in(f), r, s, e, p); }
inline int xShmLock(sqlite3_file* f, int o, int n, int fl) { return in(f)->pMethods->xShmLock(in(f), o, n, fl); }
inline void xShmBarrier(sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); }
inline int xShmUnmap(sqlite3_file* f, int d) { return in(f)->pMethods->xShmUnmap(in(f), d); }
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return in(f)->pMethods->xFetch(in(f), o, n, p); }
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return in(f)->pMethods->xUnfetch(in(f), o, p); }

// Our methods for a file whose own methods are of `version` (the shared
// memory and mapping calls exist only from versions 2 and 3).
inline const sqlite3_io_methods* methods(int version)
{
    static const sqlite3_io_methods v[3] = {
        {1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl, xSectorSize,
         xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {2, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl, xSectorSize,
         xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, nullptr, nullptr},
        {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl, xSectorSize,
         xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch}};
    return &v[(version < 1 ? 1 : version > 3 ? 3 : version) - 1];
}

inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    file->inner->pMethods = nullptr;
    f->pMethods = nullptr;
    const int rc = real()->xOpen(real(), name, file->inner, flags, outFlags);
    if (file->inner->pMethods)
        f->pMethods = methods(file->inner->pMethods->iVersion);
    return rc;
}

inline int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    if (syncDir)
        counter().fetch_add(1, std::memory_order_relaxed);
    return real()->xDelete(real(), name, syncDir);
}

} // namespace synccount

// Installs the counting file system as the default; call before any connection opens.
inline void countSyncs()
{
    using namespace synccount;
    static sqlite3_vfs vfs;
    if (real())
        return;
    // Looking up the file system starts the library: the store's settings
    // of it first, so the measured paths run as in the program.
    store::configureSqliteLibrary();
    real() = sqlite3_vfs_find(nullptr);
    if (!real()) {
        std::fprintf(stderr, "bench: no default SQLite file system\n");
        std::exit(1);
    }
    vfs = *real();
    vfs.szOsFile = int(sizeof(File)) + real()->szOsFile;
    vfs.zName = "vn_synccount";
    vfs.pNext = nullptr;
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    // Everything else (access, full names, randomness, time) is the default's own.
    if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK) {
        std::fprintf(stderr, "bench: the counting file system was not registered\n");
        std::exit(1);
    }
}

// The syncs asked for so far in this process.
inline long syncs() { return synccount::counter().load(std::memory_order_relaxed); }

} // namespace vn::bench
