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

StatementResult* StatementResult::of(QSqlQuery& query)
{
    return dynamic_cast<StatementResult*>(const_cast<QSqlResult*>(query.result()));
}

} // namespace vn::store
