#pragma once
// A lock on a lock file kept beside the data (made when missing, never
// removed): an open-file-description lock, which other stations on the
// same folder see and which the system lets go of when its holder ends,
// however it ends, so a lock is never left behind stale. Taking it writes
// nothing and waits for no disk.

#include <QString>

namespace vn::store {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `path` for this holder alone, trying again every
    // 50 ms for up to `waitMs` (0: once); false when another holds it then
    // or the file cannot be made.
    bool take(const QString& path, int waitMs = 0);
    bool held() const { return m_held; }
    void release();

private:
    int m_fd = -1;
    bool m_held = false;
};

} // namespace vn::store
