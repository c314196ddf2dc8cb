#pragma once
// Which record of a counter table holds a running counter: the first in
// the order of the table's counter tag where it has one (the voucher table
// ga!seqno keeps one record per period, ordered by tag `seqn`), else the
// first stored. Every reader and writer of such a counter takes this one.

#include <QString>

namespace vn::core {

// The ORDER BY list that puts that record first ("seqno, _rid" or "_rid").
QString counterRecordOrder(const QString& counterTable);

} // namespace vn::core
