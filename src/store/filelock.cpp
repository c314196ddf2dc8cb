/*
 * Holds a write lock through an open descriptor: take() first drops any earlier lock, then polls,
 * and closing the descriptor is what gives the lock up.
 */
#include "store/filelock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace vn::store {

FileLock::~FileLock() { release(); }

bool FileLock::take(const QString& path, int waitMs)
{
    release();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (true) {
        // The zeroed fields matter: l_len 0 covers the whole file, and F_OFD_SETLK requires l_pid
        // 0.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fcntl(m_fd, F_OFD_SETLK, &fl) == 0)
            return m_held = true;
        if (waited.elapsed() >= waitMs)
            return false;
        QThread::msleep(50);
    }
}

void FileLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_held = false;
}

} // namespace vn::store
