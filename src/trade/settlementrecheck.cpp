/*
 * Rebuilds, for a range of documents and a range of returns, the amounts and marks that
 * settlements keep by increments, computing them afresh from the stored settlement rows. A table
 * entry picks the settlement kind, and from that kind's table names three UPDATE statements are
 * built: paid and discount sums, then open balance and closed mark, then the offset fields of
 * returns. They run in that order in one save transaction, with progress and cancel steps between
 * them. The outcome carries counts and two flags, which feed both the log entry and the message
 * shown to the user.
 */
#include "trade/settlementrecheck.h"

#include "core/changelog.h"
#include "store/cancel.h"
#include "store/savetransaction.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/settlement.h"

namespace vn::trade {

using store::Status;

namespace {

// The accessors receivablesRecheck() and payablesRecheck() pick these entries by position, so the
// receivables entry must stay first and the payables entry second. The first word of each caption
// is also reused in the log detail, so a caption needs a space after its noun.
const RecheckKind kRechecks[] = {
    {.name = "chkcashin",
     .captionZh = "客戶應收沖帳檢核",
     .captionEn = "Receivables settlement recheck",
     .settlement = "cashin",
     .documents = {"銷貨單號 從", "seekoutp", "outp", "outpn"},
     .returns = {"銷退單號 從", "seekoutpback", "outback", "outbn"}},
    {.name = "chkcashout",
     .captionZh = "廠商應付沖帳檢核",
     .captionEn = "Payables settlement recheck",
     .settlement = "cashout",
     .documents = {"進貨單號 從", "seekinp", "inp", "inpn"},
     .returns = {"進退單號 從", "seekibp", "inpback", "inpbn"}},
};

// The unqualified name a correlated subquery calls a table by ("st.outp" -> "outp").
QString bare(const char* qualified)
{
    // For a name without a dot, indexOf gives -1, so mid(0) returns the name whole.
    const QString t = QLatin1String(qualified);
    return t.mid(t.indexOf(u'.') + 1);
}

// The number of decimals the SQL rounds a field to. With no status to return, it falls back to 4
// when the field's rule cannot be read, whereas widthsFit() fails in that case.
int decimalsOf(const store::Store& st, const char* table, const char* field)
{
    auto f = ruleField(st, table, field);
    return f ? (*f)->decimals : 4;
}

// Only the first stored row of a number settles (see the header).
QString firstOfNumber(const char* table)
{
    // Picks the row with the lowest row identity among those sharing a number. The condition sits
    // inside the summing subquery, not in the UPDATE's own WHERE, so a second row with the same
    // number is still written, but from no settlement rows: its sums become 0.
    const QString rid = store::Dialect::rowIdentity();
    return QStringLiteral("%1.%2 = (SELECT min(o.%2) FROM %3 o WHERE o.tradeno = %1.tradeno)").arg(bare(table), rid, QLatin1String(table));
}

// Cuts a typed bound to 10 characters, then drops trailing blanks, so "A001  " becomes "A001". The
// SQL parameters and the log detail both go through it, so the log shows the range that was really
// used.
QString number(const QString& typed)
{
    QString n = typed.left(10);
    while (n.endsWith(u' '))
        n.chop(1);
    return n;
}

// The embedded store keeps a value wider than its field, so the written
// fields are looked at after the statements; the server refuses it itself.
Status widthsFit(store::Store& st, const char* table, const QStringList& fields, const char* lo, const char* hi, const QVariantMap& params)
{
    if (st.engine() != store::Engine::SQLite)
        return Status::ok();
    QStringList cases, any;
    QList<const store::FieldDef*> defs;
    for (int i = 0; i < fields.size(); ++i) {
        auto f = ruleField(st, table, qPrintable(fields[i]));
        if (!f)
            return f.status();
        defs << *f;
        // With 8 integer digits, for example, the test becomes abs(field) >= 1e8, so 99999999.99
        // passes and 100000000 is refused. The sign does not matter.
        const int digits = store::Decimal::integerDigitsOf((*f)->width, (*f)->decimals);
        const QString wide = QStringLiteral("abs(%1) >= 1e%2").arg(fields[i]).arg(digits);
        cases << QStringLiteral("WHEN %1 THEN %2").arg(wide).arg(i);
        any << wide;
    }
    // The CASE answers the position in `fields` of the first field that is too wide, which leads
    // back to its definition in `defs` for the message. No row at all means every value in the
    // range fits.
    auto q = st.scalar(QStringLiteral("SELECT CASE %1 END FROM %2 WHERE tradeno >= :%3 AND tradeno <= :%4 AND (%5) LIMIT 1")
                           .arg(cases.join(u' '), QLatin1String(table), QLatin1String(lo), QLatin1String(hi), any.join(QStringLiteral(" OR "))),
                       params);
    if (!q)
        return q.status();
    return q->isValid() ? defs.value(q->toInt(), defs.first())->tooWide(st.english()) : Status::ok();
}

} // namespace

// The entry's settlement name must be one that settlementKind() knows, because the nullptr it
// gives for an unknown name would be dereferenced here.
const SettlementKind& RecheckKind::kind() const { return *settlementKind(QLatin1String(settlement)); }
const RecheckKind& receivablesRecheck() { return kRechecks[0]; }
const RecheckKind& payablesRecheck() { return kRechecks[1]; }

// Two digits, documents then returns: "10" means the documents were worked through but the returns
// were not. They tell how far the run got, not what remained stored after a failure.
QString RecheckOutcome::code() const
{
    return QString(documentsWritten ? u'1' : u'0') + QString(returnsWritten ? u'1' : u'0');
}

// The caller relies on the order: the second statement reads what the first wrote, and the
// parameters are :dlo/:dhi for documents and :rlo/:rhi for returns.
QStringList settlementRecheckStatements(const store::Store& st, const RecheckKind& recheck)
{
    const SettlementKind& k = recheck.kind();
    const QString documents = QLatin1String(k.documents);
    const QString doc = bare(k.documents);
    const QString returns = QLatin1String(k.returns);
    const QString ret = bare(k.returns);
    const QString headers = QLatin1String(k.of->headerTable);
    // A settlement's rows count while its header is stored.
    const QString stored = QStringLiteral("EXISTS (SELECT 1 FROM %1 h WHERE h.cashino = a.cashino)").arg(headers);
    // An aggregate without GROUP BY yields one row even when nothing matches, so a document no
    // settlement names gets 0 in both fields. Rows of tpay 100, tdis 5 and tpay 50, tdis 0 give
    // discount 5 and moneypay 150 - 5 = 145.
    const QString amounts =
        QStringLiteral("UPDATE %1 SET (discount, moneypay) = (SELECT round(coalesce(sum(a.tdis), 0), %4), "
                       "round(coalesce(sum(a.tpay), 0) - coalesce(sum(a.tdis), 0), %5) FROM %2 a WHERE a.tradeno = %3.tradeno AND %6 AND %7) "
                       "WHERE tradeno >= :dlo AND tradeno <= :dhi")
            .arg(documents, QLatin1String(k.of->lineTable), doc)
            .arg(decimalsOf(st, k.documents, "discount"))
            .arg(decimalsOf(st, k.documents, "moneypay"))
            .arg(stored, firstOfNumber(k.documents));
    // This has to be a statement of its own: within one UPDATE the right-hand sides would still
    // see the old paid and discount values. The WHERE leaves alone rows whose balance and mark
    // already agree.
    const QString balance = openBalanceSql(decimalsOf(st, k.documents, "unpay"));
    const QString balances = QStringLiteral("UPDATE %1 SET unpay = %2, clsmark = %3 WHERE tradeno >= :dlo AND tradeno <= :dhi "
                                            "AND (unpay <> %2 OR clsmark <> %3)")
                                 .arg(documents, balance, closedMarkSql());
    // One look at the offsets per return decides every field.
    auto ofReturn = [&](QString sql) { return sql.replace(QLatin1String("tamount"), ret + QStringLiteral(".tamount")); };
    // Both lists grow in step, since the UPDATE pairs them by position. `tamount` is qualified
    // with the return's table because the expressions end up inside a subquery over the
    // settlement's return rows.
    QStringList fields, values;
    for (const ReturnOffsetField& f : returnOffsetFields()) {
        fields << QLatin1String(f.field);
        // An open return owes its whole total: its open balance with nothing paid.
        const QString open = f.open ? QLatin1String(f.open) : QStringLiteral("round(tamount, %1)").arg(decimalsOf(st, k.returns, "unpay"));
        values << QStringLiteral("CASE WHEN count(*) > 0 THEN %1 ELSE %2 END").arg(ofReturn(QLatin1String(f.offset)), ofReturn(open));
    }
    // Only ticked rows (cashmark not 0) count as an offset. As count(*) gives a row even for none,
    // a return without an offset is reset to open instead of being set to null.
    const QString marks = QStringLiteral("UPDATE %1 SET (%2) = (SELECT %3 FROM %4 a WHERE a.tradeno = %5.tradeno AND a.cashmark <> 0 AND %6 AND %7) "
                                         "WHERE tradeno >= :rlo AND tradeno <= :rhi")
                              .arg(returns, fields.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), QLatin1String(k.returnLines), ret,
                                   stored, firstOfNumber(k.returns));
    return {amounts, balances, marks};
}

RecheckOutcome recheckSettlements(store::Store& st, const core::Globals& g, const RecheckKind& recheck, const RecheckNumbers& numbers,
                                  const std::function<void(int, int)>& progress, const std::function<bool()>& cancelled)
{
    const SettlementKind& k = recheck.kind();
    const bool english = st.english();
    const QVariantMap params{{QStringLiteral("dlo"), number(numbers.documentsFrom)},
                             {QStringLiteral("dhi"), number(numbers.documentsTo)},
                             {QStringLiteral("rlo"), number(numbers.returnsFrom)},
                             {QStringLiteral("rhi"), number(numbers.returnsTo)}};
    const store::SteppedRun run(st, english, 4, progress, cancelled);
    auto step = [&](int done) { return run.step(done); };
    const QStringList statements = settlementRecheckStatements(st, recheck);
    RecheckOutcome out;
    // The body may run more than once, so it starts from a fresh outcome; otherwise flags and
    // counts of an abandoned attempt would carry over. The status is assigned only when the
    // transaction is over.
    out.status = store::runSaveTransaction(st, [&]() -> Status {
        out = RecheckOutcome{};
        // Held as a settlement's save takes them: its header and rows, then
        // the documents and returns it settles.
        if (Status s = st.lockTables({QLatin1String(k.of->headerTable), QLatin1String(k.of->lineTable), QLatin1String(k.returnLines),
                                      QLatin1String(k.documents), QLatin1String(k.returns)});
            !s)
            return s;
        if (Status s = step(0); !s)
            return s;
        // Counted here and not at the second statement, which skips unchanged rows: this one
        // touches every document in the range, so the count is the number rechecked.
        auto counted = st.runCounted(statements[0], params);
        if (!counted)
            return counted.status();
        out.documents = *counted;
        if (Status s = step(1); !s)
            return s;
        if (Status s = st.run(statements[1], params); !s)
            return s;
        // Checked after both document statements, so that the new unpay is covered too, and before
        // the flag is set: a value too wide here reports "00", one among the returns "10".
        if (Status s = widthsFit(st, k.documents, {QStringLiteral("discount"), QStringLiteral("moneypay"), QStringLiteral("unpay")}, "dlo", "dhi", params);
            !s)
            return s;
        out.documentsWritten = true;
        if (Status s = step(2); !s)
            return s;
        auto marked = st.runCounted(statements[2], params);
        if (!marked)
            return marked.status();
        out.returns = *marked;
        if (Status s = widthsFit(st, k.returns, {QStringLiteral("tpay"), QStringLiteral("moneypay"), QStringLiteral("unpay")}, "rlo", "rhi", params); !s)
            return s;
        out.returnsWritten = true;
        return step(3);
    });
    // The last step inside the transaction reports 3 of 4, so completion is reported here, once
    // the transaction has succeeded.
    if (out.status && progress)
        progress(run.steps(), run.steps());
    // Reads like "銷貨單號 A001-A009 (12), 銷退單號 B001-B003 (2)", with the counts in brackets.
    const QString detail = QStringLiteral("%1 %2-%3 (%4), %5 %6-%7 (%8)")
                             .arg(QString::fromUtf8(recheck.documents.caption).section(u' ', 0, 0), number(numbers.documentsFrom),
                                  number(numbers.documentsTo))
                             .arg(out.documents)
                             .arg(QString::fromUtf8(recheck.returns.caption).section(u' ', 0, 0), number(numbers.returnsFrom),
                                  number(numbers.returnsTo))
                             .arg(out.returns);
    // The ranges and counts go to the entry's memo: the note's field is short.
    (void)core::insertlog(g, store::uiText(english, recheck.captionZh, recheck.captionEn), out.status ? QString() : out.code(),
                          QStringLiteral("SAVEBTN"), out.status ? QStringLiteral("1") : QStringLiteral("0"), QString(), QString(),
                          QStringLiteral("DBF"), detail);  // logged
    return out;
}

// A failure with code "10" reads "SSave failed! Please save again!(10)" in English, followed by
// the reason on a new line when there is one.
QString recheckMessage(bool english, const RecheckOutcome& outcome)
{
    if (outcome.status)
        return store::uiText(english, "S存檔完畢!", "SSave completed!");
    const QString reason = outcome.status.message();
    return store::uiText(english, "S存檔不成功!請重存!(", "SSave failed! Please save again!(") + outcome.code() + u')'
        + (reason.isEmpty() ? QString() : u'\n' + reason);
}

} // namespace vn::trade
