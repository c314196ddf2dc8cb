/*
 * Holds the rules for ICD codes as functions that return a status, leaving it to the caller to
 * show the message or stop. The blank check and the capitals work on the cursor's buffer before
 * anything is written. The uniqueness check counts in the stored table and therefore has to run
 * after the writes, inside the same transaction. The query returns codes alone, without names.
 */
#include "clinic/icdcodes.h"

#include "core/textsplit.h"
#include "masters/references.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSet>

namespace vn::clinic {

using store::Status;

Status icdBlankCheck(const store::Cursor& icd)
{
    const int field = icd.fieldIndex(QStringLiteral("icdno"));
    // Deleted and unchanged rows are passed over, so only a row about to be written can refuse the
    // save.
    for (int row = 0; row < icd.reccount(); ++row)
        if (icd.state(row) != store::RowState::Deleted && icd.state(row) != store::RowState::Clean
            && icd.valueAt(row, field).toString().trimmed().isEmpty())
            return Status::fail(QStringLiteral("S ICD代號無法為空白,故不可存檔"));
    return Status::ok();
}

Status icdUpperCodes(store::Cursor& icd)
{
    const int field = icd.fieldIndex(QStringLiteral("icdno"));
    for (int row = 0; row < icd.reccount(); ++row) {
        // Rows already stored are skipped even when their other fields were edited, so their codes
        // keep their letter case.
        if (icd.state(row) != store::RowState::Appended)
            continue;
        const QString code = icd.valueAt(row, field).toString();
        if (code != code.toUpper())
            if (Status s = icd.setValueAt(row, field, code.toUpper()); !s)
                return s;
    }
    return Status::ok();
}

Status icdUniqueCheck(store::Store& st, const store::Cursor& icd)
{
    // The lock comes before the counting; a count taken first could be outdated by another station
    // before this save commits.
    if (Status s = st.lockTables({QStringLiteral("oi.icd")}); !s)
        return s;
    const int field = icd.fieldIndex(QStringLiteral("icdno"));
    QSet<QString> asked;
    for (int row = 0; row < icd.reccount(); ++row) {
        if (icd.state(row) != store::RowState::Appended && icd.state(row) != store::RowState::Changed)
            continue;
        const QString code = core::rtrim(icd.valueAt(row, field).toString());
        // Two buffer rows with the same code need one query: both are already written, so the
        // first count sees both.
        if (asked.contains(code))
            continue;
        asked.insert(code);
        auto n = st.scalar(QStringLiteral("SELECT count(*) FROM oi.icd WHERE icdno = :c"), {{QStringLiteral("c"), code}});
        if (!n)
            return n.status();
        // The row just written counts itself, so 1 is the normal result and 2 means another row
        // has the same code.
        if (n->toInt() > 1)
            return Status::fail(store::uiText(st.english(), "S此編號已存在檔內", "SThis number already exists within the file") + QStringLiteral(": ") + code);
    }
    return Status::ok();
}

Status icdDeleteCheck(store::Store& st, const QString& icdno)
{
    auto use = masters::firstUse(st, QStringLiteral("oi.icd"), icdno.trimmed());
    if (!use)
        return use.status();
    // The refusal names the code and where it is used, taken from the first use found.
    if (use->any())
        return Status::fail(u'S' + masters::codeInUseMessage(st.english(), icdno.trimmed(), *use));
    return Status::ok();
}

store::Result<QStringList> icdQuery(store::Store& st, const QString& zh, const QString& en)
{
    // Conditions are gathered with their values and joined by AND. With just a Chinese name there
    // is one condition and one bound value; with both blank the WHERE is left out and all codes
    // come back.
    QStringList where;
    QVariantMap p;
    if (!zh.trimmed().isEmpty()) {
        where.append(st.dialect().containsSql(QStringLiteral("icdname"), QStringLiteral(":zh")));
        p.insert(QStringLiteral("zh"), zh.trimmed());
    }
    if (!en.trimmed().isEmpty()) {
        where.append(st.dialect().containsSql(QStringLiteral("eicdname"), QStringLiteral(":en")));
        p.insert(QStringLiteral("en"), en.trimmed());
    }
    auto q = st.readForwards(QStringLiteral("SELECT icdno FROM oi.icd%1 ORDER BY icdno")
                                 .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                             p);
    if (!q)
        return q.status();
    QStringList out;
    // Trailing blanks are removed, so callers that need the ten-character form have to pad the
    // code themselves.
    while (q->next())
        out.append(core::rtrim(q->value(0).toString()));
    if (Status s = st.readStatus(*q); !s)
        return s;
    return out;
}

} // namespace vn::clinic
