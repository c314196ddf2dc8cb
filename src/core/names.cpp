#include "core/names.h"

#include <QDateTime>
#include <QMutex>

namespace vn::core {

QString uniqueName()
{
    static QMutex mutex;
    static qint64 last = 0;
    // 16 names per millisecond; a burst beyond that borrows from the next
    // milliseconds, so names only ever grow.
    qint64 n = QDateTime::currentMSecsSinceEpoch() * 16;
    {
        QMutexLocker lock(&mutex);
        if (n <= last)
            n = last + 1;
        last = n;
    }
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString out(10, u'0');
    out[0] = u'_';
    for (int i = 9; i >= 1; --i) {
        out[i] = QLatin1Char(digits[n % 36]);
        n /= 36;
    }
    return out;
}

} // namespace vn::core
