/*
 * Turns the buffers behind a model entry into a plain EntryModel value, and lists the model
 * numbers in the database. bufferModel reads the document's header and line cursors, so it gives
 * the entry as it stands in memory, while modelNumbers runs its own query and depends on no open
 * document.
 */
#include "accounting/entrymodels.h"

#include "accounting/voucherdocument.h"
#include "store/cursor.h"
#include "store/store.h"

namespace vn::accounting {

using store::Result;

EntryModel bufferModel(const VoucherDocument& model)
{
    EntryModel out;
    const store::Cursor* h = model.header();
    const store::Cursor* c = model.lines();
    // Without a current header row or a line cursor the answer is a blank model with no lines, not
    // an error.
    if (!h || !h->hasCurrent() || !c)
        return out;
    out.modelno = h->value(QStringLiteral("modelno")).toString().trimmed();
    out.mname = h->value(QStringLiteral("mname")).toString().trimmed();
    const int lineNo = c->fieldIndex(QStringLiteral("line_no"));
    const int item = c->fieldIndex(QStringLiteral("itemno"));
    const int debit = c->fieldIndex(QStringLiteral("dbno1"));
    const int credit = c->fieldIndex(QStringLiteral("dbno2"));
    const int party = c->fieldIndex(QStringLiteral("smark"));
    const int remark = c->fieldIndex(QStringLiteral("remark"));
    auto number = [&](int r, int f) {
        const QVariant v = c->valueAt(r, f);
        // A code may arrive as a Decimal or as a plain number; the Decimal path cuts to a whole
        // number, so 2.00 gives 2.
        return v.metaType() == QMetaType::fromType<store::Decimal>() ? int(v.value<store::Decimal>().toDouble()) : v.toInt();
    };
    for (int r = 0; r < c->rowCount(); ++r) {
        // Rows marked deleted still count in rowCount, so they are skipped by state.
        if (c->state(r) == store::RowState::Deleted)
            continue;
        ModelLine l;
        l.lineNo = number(r, lineNo);
        l.itemno = c->valueAt(r, item).toString().trimmed();
        l.debitCode = number(r, debit);
        l.creditCode = number(r, credit);
        l.partyAccount = c->valueAt(r, party).toBool();
        l.remark = c->valueAt(r, remark).toString().trimmed();
        out.lines.append(l);
    }
    return out;
}

Result<QStringList> modelNumbers(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT modelno FROM sg.model ORDER BY modelno"));
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out.append(q->value(0).toString().trimmed());
    return out;
}

} // namespace vn::accounting
