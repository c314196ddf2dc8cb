/*
 * Writes sales into `st.outp` (header) and `st.opitem` (lines) from SQL pieces and bound values
 * that the caller supplies. A single sale goes through `write` or `rewrite`, and both end in
 * `writeLines`, which stamps and costs the lines, closes the sale and applies the kind's effects
 * with +1. `rewrite` and `drop` undo those effects with -1 while the old lines are still stored. A
 * batch must call `takeNumbers`, `writeHeaders` and `writeLines` in that order on one connection,
 * as they share a temporary table. A failure returns at once and undoes nothing, so the caller's
 * transaction has to roll back the earlier steps.
 */
#include "trade/madesale.h"

#include "core/numbering.h"
#include "core/numberingkinds.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/traderules.h"

namespace vn::trade {

using store::Result;
using store::Status;
using store::Store;

namespace {

// The header fields every line of a sale carries, as the sales form stamps them.
const char* const kStamped[] = {"tradedate", "ctmno", "curtype", "exrate"};

// The numbers a batch took, by place, on this connection alone.
const QString kBatchNumbers = QStringLiteral("vn_made_no");

} // namespace

MadeSale::MadeSale(const core::Globals& g, store::DocumentKind kind) : m_g(g), m_kind(std::move(kind)) {}

// Fails in two cases the caller sees alike: the query itself failed, or a stored header already
// has the number.
Status MadeSale::numberFree(Store& st, const QString& tradeno) const
{
    auto inUse = st.scalar(QStringLiteral("SELECT COUNT(*) FROM st.outp WHERE tradeno = :t"), {{QStringLiteral("t"), tradeno}});
    if (!inUse)
        return inUse.status();
    if (inUse->toInt() > 0)
        return Status::fail(store::uiText(m_g.english(), "X 銷貨單號 %1 已存在", "X Sales document number %1 is in use").arg(tradeno));
    return Status::ok();
}

Result<QString> MadeSale::takeNumber(Store& st, const QDate& date) const
{
    // The number and the sale written under it belong to one transaction, so a call outside one is
    // refused before the counter is touched.
    if (st.transactionDepth() == 0)
        return Result<QString>::fail(QStringLiteral("MadeSale::takeNumber: outside a transaction"));
    auto next = core::nextDocumentNumber(st, m_g, kSaleKind.numbering, core::CounterUse::Take, date);
    if (!next)
        return next;
    const QString tradeno = next->trimmed();
    // An empty number is returned as a success without a check, so the caller must test for it
    // before writing.
    if (tradeno.isEmpty())
        return tradeno;
    // A serial the counter checked against the stored sales, under the
    // counter's lock, is free already; a dated number is not checked there.
    if (core::numberingMode(m_g, kSaleKind.numbering) == u'0' && kSaleKind.numbering.checked)
        return tradeno;
    if (Status s = numberFree(st, tradeno); !s)
        return s;
    return tradeno;
}

// `MIN` gives NULL when no header has this number, so a document that is not on file counts as
// unposted, as does a blank `accno`. `deleting` only chooses the wording of the refusal.
Status MadeSale::refusedPosted(Store& st, const QString& tradeno, bool deleting) const
{
    auto accno = st.scalar(QStringLiteral("SELECT MIN(accno) FROM st.outp WHERE tradeno = :t"), {{QStringLiteral("t"), tradeno}});
    if (!accno)
        return accno.status();
    const QString posted = accno->isNull() ? QString() : accno->toString().trimmed();
    if (posted.isEmpty())
        return Status::ok();
    return Status::fail(deleting ? store::uiText(m_g.english(), "X 銷貨單 %1 已拋轉傳票 %2,不可刪除",
                                                 "X Sales document %1 is posted in voucher %2; it cannot be deleted")
                                          .arg(tradeno, posted)
                                 : store::uiText(m_g.english(), "X 銷貨單 %1 已拋轉傳票 %2,不可修改",
                                                 "X Sales document %1 is posted in voucher %2; it cannot be changed")
                                          .arg(tradeno, posted));
}

Status MadeSale::write(Store& st, const QString& tradeno, const SaleSource& source) const
{
    // `fields` and `values` grow in step, so column and expression stay paired. A header field
    // `ctmno` with the expression `x.ctmno` gives "INSERT INTO st.outp (tradeno, ctmno) SELECT :t,
    // x.ctmno FROM ...". The source must yield exactly one row: none would store no header,
    // several would store several.
    QStringList fields{QStringLiteral("tradeno")}, values{QStringLiteral(":t")};
    for (const SaleSource::Field& f : source.header) {
        fields << QLatin1String(f.name);
        values << f.expression;
    }
    QVariantMap p = source.params;
    // The name `t` is reserved for the document number; a source parameter of that name is
    // overwritten here.
    p.insert(QStringLiteral("t"), tradeno);
    if (Status s = st.run(QStringLiteral("INSERT INTO st.outp (%1) SELECT %2 FROM %3")
                              .arg(fields.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), source.from),
                          p);
        !s)
        return s;
    return writeLines(st, tradeno, source);
}

Status MadeSale::rewrite(Store& st, const QString& tradeno, const SaleSource& source, bool takeBack, bool knownUnposted) const
{
    // `knownUnposted` skips the voucher check and is only for a caller that has already made it.
    if (!knownUnposted)
        if (Status s = refusedPosted(st, tradeno, false); !s)
            return s;
    // The effects receive nothing but the number, so they must be undone before the old header and
    // lines change. A caller passing false must have taken them back itself, or they count twice
    // after `writeLines`.
    if (takeBack)
        if (Status s = this->takeBack(st, tradeno); !s)
            return s;
    // Each header field gets its own subquery on the source; fields marked `newOnly` keep their
    // stored value. A source without a row would set the others to NULL. The reference points into
    // `m_texts`, so the text must be run before `writeLines` asks for the next one.
    const QString& update = madeText(u'u', source, {}, [&]() -> QString {
        QStringList sets;
        for (const SaleSource::Field& f : source.header)
            if (!f.newOnly)
                sets << QStringLiteral("%1 = (SELECT %2 FROM %3)").arg(QLatin1String(f.name), f.expression, source.from);
        // With no field to change the text is empty, and the UPDATE is skipped below.
        return sets.isEmpty() ? QString() : QStringLiteral("UPDATE st.outp SET %1 WHERE tradeno = :t").arg(sets.join(QStringLiteral(", ")));
    });
    QVariantMap p = source.params;
    p.insert(QStringLiteral("t"), tradeno);
    if (!update.isEmpty())
        if (Status s = st.run(update, p); !s)
            return s;
    // Lines are replaced as a whole, not matched one by one, so anything stored only on an old
    // line is lost unless the source supplies it.
    if (Status s = st.run(QStringLiteral("DELETE FROM st.opitem WHERE tradeno = :t"), {{QStringLiteral("t"), tradeno}}); !s)
        return s;
    return writeLines(st, tradeno, source);
}

// Undoes what `writeLines` applied with +1. A kind without effects has nothing to undo and
// succeeds.
Status MadeSale::takeBack(Store& st, const QString& tradeno) const
{
    return m_kind.effects ? m_kind.effects(st, tradeno, -1) : Status::ok();
}

Status MadeSale::drop(Store& st, const QString& tradeno, bool takenBack) const
{
    // The voucher check comes before the effects are touched, so a refused deletion leaves the
    // sale as it was.
    if (Status s = refusedPosted(st, tradeno, true); !s)
        return s;
    if (!takenBack)
        if (Status s = takeBack(st, tradeno); !s)
            return s;
    for (const char* table : {"st.opitem", "st.outp"})
        if (Status s = st.run(QStringLiteral("DELETE FROM %1 WHERE tradeno = :t").arg(QLatin1String(table)), {{QStringLiteral("t"), tradeno}}); !s)
            return s;
    return Status::ok();
}

// The texts are kept by everything they are made of, so a source built
// alike save after save finds its statement made, and any other source
// gets its own; the few kinds of source a writer serves keep it small.
template<typename Make>
const QString& MadeSale::madeText(QChar which, const SaleSource& source, const QString& cost, Make&& make) const
{
    // The control characters between the parts keep different sources apart: "ab" with "c" and "a"
    // with "bc" would otherwise give the same key. `which` separates the UPDATE from the INSERT of
    // one source. Bound values are left out because they do not change the text.
    QString key;
    key.reserve(source.from.size() + source.lines.size() + 40 * source.header.size() + 16 * source.lineFields.size() + cost.size() + 8);
    key += which;
    key += source.from;
    key += u'\x1f';
    key += source.lines;
    for (const SaleSource::Field& f : source.header) {
        key += u'\x1e';
        key += QLatin1String(f.name);
        key += f.newOnly ? u'\x1d' : u'\x1c';
        key += f.expression;
    }
    key += u'\x1f';
    key += source.lineFields.join(u'\x1e');
    key += u'\x1f';
    key += cost;
    auto it = m_texts.constFind(key);
    if (it == m_texts.cend()) {
        // At 32 texts the whole store is emptied rather than one entry. A returned reference is
        // therefore good only until the next call.
        if (m_texts.size() >= 32)
            m_texts.clear();
        it = m_texts.insert(key, make());
    }
    return *it;
}

// Both names rely on the alias `g` for `st.goods` in the statement around them. The COALESCE gives
// cost 0 when the goods are not on file or have no cost.
QString MadeSale::costOfGoods() const
{
    // One of two fixed names, never taken from outside.
    return m_g.getmark(m328_costbase, 1) == u"0" ? QStringLiteral("COALESCE(g.scost, 0)") : QStringLiteral("COALESCE(g.cost, 0)");
}

// The lines under the stored header, stamped and costed, then the cost
// total, the open balance and the sale's effects.
Status MadeSale::writeLines(Store& st, const QString& tradeno, const SaleSource& source) const
{
    const QString cost = costOfGoods();
    QStringList fields{QStringLiteral("tradeno")}, stamped{QStringLiteral(":t")};
    // Adds the header fields and the cost to both lists in step. On the cached path it runs only
    // when the text is first made; after that the two lists stay unfinished and unused.
    auto stamp = [&] {
        for (const char* f : kStamped) {
            fields << QLatin1String(f);
            stamped << QStringLiteral("o.") + QLatin1String(f);
        }
        fields << QStringLiteral("cost");
        stamped << cost;
    };
    QVariantMap p = source.params;
    p.insert(QStringLiteral("t"), tradeno);
    // Lines come either from a query or from rows of values, and the query wins if both are given.
    // With neither, no line is stored but the sale is still closed and its effects applied.
    if (!source.lines.isEmpty()) {
        const QString& insert = madeText(u'i', source, cost, [&]() -> QString {
            stamp();
            QStringList taken;
            for (const QString& f : source.lineFields)
                taken << QStringLiteral("b.") + f;
            // The line query must deliver `goodno` along with the listed fields. The inner join
            // needs the header stored first, or no line is written; the left join keeps lines
            // whose goods are not on file.
            return QStringLiteral("INSERT INTO st.opitem (%1, %2) SELECT %3, %4 FROM (%5) b JOIN st.outp o ON o.tradeno = :t"
                                  " LEFT JOIN st.goods g ON g.goodno = b.goodno")
                .arg(fields.join(QStringLiteral(", ")), source.lineFields.join(QStringLiteral(", ")), stamped.join(QStringLiteral(", ")),
                     taken.join(QStringLiteral(", ")), source.lines);
        });
        if (Status s = st.run(insert, p); !s)
            return s;
    } else if (!source.lineRows.isEmpty()) {
        stamp();
        QStringList bound;
        for (const QString& f : source.lineFields)
            bound << QStringLiteral(":l_") + f;
        // The prefix `l_` keeps line values apart from `:t`, so `goodno` is bound as `:l_goodno`.
        // `lineFields` must contain `goodno`, since the join uses that value. `source.params` is
        // not bound on this path.
        const QString sql = QStringLiteral("INSERT INTO st.opitem (%1, %2) SELECT %3, %4 FROM st.outp o LEFT JOIN st.goods g ON g.goodno = :l_goodno"
                                           " WHERE o.tradeno = :t")
                                .arg(fields.join(QStringLiteral(", ")), source.lineFields.join(QStringLiteral(", ")),
                                     stamped.join(QStringLiteral(", ")), bound.join(QStringLiteral(", ")));
        for (const QVariantMap& row : source.lineRows) {
            QVariantMap v{{QStringLiteral("t"), tradeno}};
            for (const QString& f : source.lineFields)
                v.insert(QStringLiteral("l_") + f, row.value(f));
            if (Status s = st.run(sql, v); !s)
                return s;
        }
    }
    // Closing comes before the effects, which read the sale by its number and so need everything
    // stored.
    if (Status s = closeWrittenSale(st, tradeno); !s)
        return s;
    return m_kind.effects ? m_kind.effects(st, tradeno, +1) : Status::ok();
}

Result<QStringList> MadeSale::takeNumbers(Store& st, const QDate& date, int count) const
{
    if (st.transactionDepth() == 0)
        return Result<QStringList>::fail(QStringLiteral("MadeSale::takeNumbers: outside a transaction"));
    // Clears the table a batch may have left on this connection by stopping before its end.
    if (Status s = st.run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kBatchNumbers)); !s)
        return s;
    if (Status s = st.run(QStringLiteral("CREATE TEMP TABLE %1 (rn INTEGER NOT NULL, tradeno TEXT NOT NULL)").arg(kBatchNumbers)); !s)
        return s;
    // The empty table already exists at this point, so the later batch steps run with a count of 0
    // and write nothing.
    if (count <= 0)
        return QStringList();
    auto taken = core::takeDocumentNumbers(st, m_g, kSaleKind.numbering, date, count);
    if (!taken)
        return taken;
    QStringList numbers;
    for (const QString& n : *taken)
        numbers << n.trimmed();
    // A few hundred rows a statement keeps each within every engine's bound values.
    constexpr int kPerStatement = 300;
    // With 650 numbers the statements take 300, 300 and 50 rows, at two bound values a row.
    for (int from = 0; from < numbers.size(); from += kPerStatement) {
        const int rows = std::min<int>(kPerStatement, int(numbers.size()) - from);
        QVariantList values;
        // `rn` counts from 1 across all statements, so `numbers[0]` has `rn` 1; the batch's own
        // rows must be numbered the same way.
        for (int i = from; i < from + rows; ++i)
            values << i + 1 << numbers[i];
        if (auto q = st.execPositional(QStringLiteral("INSERT INTO %1 (rn, tradeno) VALUES ").arg(kBatchNumbers)
                                           + QStringList(rows, QStringLiteral("(?, ?)")).join(u','),
                                       values);
            !q)
            return q.status();
    }
    return numbers;
}

Status MadeSale::writeHeaders(Store& st, const SaleBatch& batch) const
{
    // One query checks the whole batch before any header is written. It names the smallest number
    // in use, and is NULL if all are free.
    auto inUse = st.scalar(QStringLiteral("SELECT MIN(n.tradeno) FROM %1 n JOIN st.outp o ON o.tradeno = n.tradeno").arg(kBatchNumbers));
    if (!inUse)
        return inUse.status();
    if (!inUse->isNull() && !inUse->toString().isEmpty())
        return Status::fail(store::uiText(m_g.english(), "X 銷貨單號 %1 已存在", "X Sales document number %1 is in use").arg(inUse->toString().trimmed()));
    QStringList fields{QStringLiteral("tradeno")}, values{QStringLiteral("n.tradeno")};
    for (const SaleSource::Field& f : batch.header) {
        fields << QLatin1String(f.name);
        values << f.expression;
    }
    // `batch.from` must provide the alias `r` with a column `rn`. A row whose `rn` has no number
    // is left out without an error.
    return st.run(QStringLiteral("INSERT INTO st.outp (%1) SELECT %2 FROM %3 JOIN %4 n ON n.rn = r.rn ORDER BY n.rn")
                      .arg(fields.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), batch.from, kBatchNumbers),
                  batch.params);
}

Status MadeSale::writeLines(Store& st, const SaleBatch& batch) const
{
    QStringList fields{QStringLiteral("tradeno")}, values{QStringLiteral("n.tradeno")};
    for (const char* f : kStamped) {
        fields << QLatin1String(f);
        values << QStringLiteral("o.") + QLatin1String(f);
    }
    // An uncosted batch joins no goods and may bring `cost` among its own line fields; a costed
    // one must not, as the column would be listed twice.
    if (batch.costed) {
        fields << QStringLiteral("cost");
        values << costOfGoods();
    }
    for (const QString& f : batch.lineFields) {
        fields << f;
        values << QStringLiteral("b.") + f;
    }
    const QString goods = batch.costed ? QStringLiteral(" LEFT JOIN st.goods g ON g.goodno = b.goodno") : QString();
    if (Status s = st.run(QStringLiteral("INSERT INTO st.opitem (%1) SELECT %2 FROM (%3) b JOIN %4 n ON n.rn = b.rn"
                                         " JOIN st.outp o ON o.tradeno = n.tradeno%5 ORDER BY n.rn")
                              .arg(fields.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), batch.lines, kBatchNumbers, goods),
                          batch.params);
        !s)
        return s;
    // Limits the updates below to this batch's sales.
    const QString ofBatch = QStringLiteral("tradeno IN (SELECT tradeno FROM %1)").arg(kBatchNumbers);
    // Uncosted lines total no cost: the header keeps what it was written with.
    if (batch.costed)
        if (Status s = st.run(QStringLiteral("UPDATE st.outp SET costamt = (SELECT COALESCE(SUM(l.cost * l.tradeqty), 0) FROM st.opitem l"
                                             " WHERE l.tradeno = outp.tradeno) WHERE %1")
                                  .arg(ofBatch));
            !s)
            return s;
    auto open = ruleField(st, "st.outp", "unpay");
    if (!open)
        return open.status();
    const QString balance = openBalanceSql((*open)->decimals);
    // Only rows whose balance is missing or different are updated. The NULL test is needed because
    // `<>` is never true for NULL.
    if (Status s = setFitting(st, "st.outp", **open, balance, ofBatch + QStringLiteral(" AND (unpay IS NULL OR unpay <> %1)").arg(balance), {}); !s)
        return s;
    if (m_kind.effects) {
        auto q = st.exec(QStringLiteral("SELECT tradeno FROM %1 ORDER BY rn").arg(kBatchNumbers));
        if (!q)
            return q.status();
        // The numbers are read to the end first, so the effects do not write while this query is
        // still being stepped through.
        QStringList numbers;
        while (q->next())
            numbers << q->value(0).toString();
        for (const QString& n : numbers)
            if (Status s = m_kind.effects(st, n, +1); !s)
                return s;
    }
    // Ends the batch: a further `writeHeaders` or `writeLines` needs a new `takeNumbers` first.
    return st.run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kBatchNumbers));
}

} // namespace vn::trade
