#pragma once
// The check of a browse list's quick find: in every order the list offers,
// none of the statements a find runs reads the listed table (or a
// partner's) whole or sorts its rows, so a find costs the same on a
// thousand rows as on a million. The plans are read from the embedded
// engine, whose planner tells a whole-table read and a sort apart.

#include "framework/browselist.h"
#include "store/cursor.h"
#include "store/sqlitedriver.h"
#include "store/store.h"
#include "support/planfixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace vn::test {

// The statements that read rows while `work` runs on the store's
// embedded connection.
inline QStringList embeddedReadsOf(store::Store& st, const std::function<void()>& work)
{
    sqlite3* db = dynamic_cast<store::SqliteDriver*>(st.connection().driver())->connection();
    QStringList out;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void* p, void* x) -> int {
            if (static_cast<const char*>(x)[0] == '-')
                return 0;   // a trigger's own statement
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
            const QString text = QString::fromUtf8(sql ? sql : static_cast<const char*>(x));
            sqlite3_free(sql);
            if (text.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)
                || text.trimmed().startsWith(QStringLiteral("WITH"), Qt::CaseInsensitive))
                static_cast<QStringList*>(ctx)->append(text);
            return 0;
        },
        &out);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return out;
}

// A quick find in each sort choice of a started `list`, its plans checked;
// the choices labelled in `unserved` are passed over.
inline void expectFindsByAnIndex(store::Store& st, framework::BrowseList& list, const QStringList& unserved = {})
{
    const framework::BrowseListDesign& design = list.design();
    for (int i = 0; i < design.sorts.size(); ++i) {
        const framework::BrowseSort& sort = design.sorts[i];
        if (unserved.contains(sort.label))
            continue;
        SCOPED_TRACE(sort.label.toStdString());
        ASSERT_TRUE(list.setSort(i));
        const store::ViewField* f = list.list()->view().field(sort.field);
        const store::FieldType type = f ? f->type.type : store::FieldType::C;
        const QString text = sort.kind == framework::SortKind::Date || type == store::FieldType::D ? QStringLiteral("2026")
                             : sort.kind == framework::SortKind::Number || type == store::FieldType::N || type == store::FieldType::I
                                 ? QStringLiteral("5")
                                 : QStringLiteral("M");
        const QStringList reads = embeddedReadsOf(st, [&] {
            auto found = list.quickFind(text);
            ASSERT_TRUE(found) << found.message().toStdString();
        });
        ASSERT_FALSE(reads.isEmpty());
        for (const QString& sql : reads) {
            const QString plan = queryPlan(st, sql);
            // A sort of the page's rows alone (chosen by their identities
            // in key order), or of one key's rows, is no sort of the table.
            const bool pageSorted = sql.contains(QStringLiteral("_rid IN (SELECT"));
            for (const QString& step : plan.split(u'\n')) {
                EXPECT_FALSE(step.contains(QStringLiteral("TEMP B-TREE FOR ORDER BY")) && !pageSorted)
                    << plan.toStdString() << "\n" << sql.toStdString();
                EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN")) && !step.contains(QStringLiteral("INDEX")))
                    << plan.toStdString() << "\n" << sql.toStdString();
            }
        }
    }
}

} // namespace vn::test
