/*
 * The row identity ends either list, so records with an equal seqno still have a fixed order.
 */
#include "core/counterrecord.h"

#include "store/dialect.h"

namespace vn::core {

QString counterRecordOrder(const QString& counterTable)
{
    const QString rid = store::Dialect::rowIdentity();
    if (counterTable.compare(QLatin1String("ga.seqno"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("seqno, ") + rid;   // tag seqn
    return rid;
}

} // namespace vn::core
