#pragma once
// A case where only statistics show the planner the better index: a table
// whose two-valued `kind` has an index of its own, and a composite index on
// (no, kind, amount) that covers a narrow range query. Without statistics an
// equality on `kind` looks selective and its index is taken; with them the
// planner knows it matches half the rows and reads the covering index.

#include "store/databasedef.h"
#include "store/store.h"

#include <gtest/gtest.h>

namespace vn::test {

inline store::DatabaseDef planFixture()
{
    return {QStringLiteral("cr"),
            {[] {
                return store::TableBuilder("cr", "lines")
                    .c("kind", 1).c("no", 10).n("amount", 14, 2).m("note")
                    .tag("kind", {"kind"}).tag("nok", {"no", "kind", "amount"})
                    .build();
            }},
            {}};
}

// Fills cr.lines with `rows` rows in one statement: kinds A and B in turn,
// numbers N100001 upwards.
inline QString planFixtureFill(int rows)
{
    return QStringLiteral("INSERT INTO cr.lines (kind, no, amount, note) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END, 'N' || (100000 + i), i * 1.5, 'x' FROM n")
        .arg(rows);
}

// The last hundredth of the numbers, of one kind.
inline QString planFixtureQuery()
{
    return QStringLiteral("SELECT amount FROM cr.lines WHERE kind = 'A' AND no >= 'N109900'");
}

// The planner's plan for `sql` as one text (SQLite's EXPLAIN QUERY PLAN
// details, PostgreSQL's EXPLAIN lines).
inline QString queryPlan(store::Store& st, const QString& sql)
{
    const bool embedded = st.engine() == store::Engine::SQLite;
    auto q = st.exec((embedded ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + sql);
    if (!q) {
        ADD_FAILURE() << "plan: " << q.message().toStdString();
        return {};
    }
    QStringList lines;
    while (q->next())
        lines.append(q->value(embedded ? 3 : 0).toString());
    return lines.join(u'\n');
}

} // namespace vn::test
