#include "store/statementdriver.h"

#include <QDate>
#include <QSqlQuery>
#include <QDateTime>

namespace vn::store {

bool StatementDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case Unicode:
    case BLOB:
    case LowPrecisionNumbers: return true;
    default: return false;
    }
}

bool StatementDriver::isNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QDateTime: return v.toDateTime().isNull();
    default: return false;
    }
}

QVariant RawCell::toVariant() const
{
    switch (kind) {
    case Null: return QVariant(QMetaType::fromType<QString>());
    case Integer: return QVariant(qlonglong(integer));
    case Real: return QVariant(real);
    case Blob: return QByteArray(data, size);
    case Text: break;
    }
    return QString::fromUtf8(data, size);
}

StatementResult* StatementResult::of(QSqlQuery& query)
{
    return dynamic_cast<StatementResult*>(const_cast<QSqlResult*>(query.result()));
}

} // namespace vn::store
