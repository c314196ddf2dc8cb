/*
 * Helpers for a customer's return that refers to an earlier sale: one refuses a return already
 * offset by a receipt, one lists the customer's sales, and one takes a sale's lines over into the
 * return being edited. Sales are read by SQL, while changes go only through the document's header
 * and line cursors. The take-over reads the sale completely before it asks the user or changes the
 * document, and ends with the document's own `finishTakeOver`. A step that fails ends the work at
 * once and its status goes back to the caller.
 */
#include "trade/salesreturn.h"

#include "core/settingpositions.h"
#include "masters/stockreports.h"
#include "store/catalog.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/settlement.h"
#include "trade/traderules.h"

namespace vn::trade {

using store::Cursor;
using store::Result;
using store::Status;
using store::uiText;

namespace {

// A null value becomes an empty string, so callers test for null and blank alike with `isEmpty`.
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

store::Store& storeOf(TradeDocument& doc) { return doc.header().session().store(); }

// The fields a return line shares with a sale line, copied as they stand.
const char* const kSaleLineFields[] = {"goodno", "tradeqty", "saleprice", "cost",  "saleprice2", "discrate", "unit",     "punit1",
                                       "punit2", "pquan1",   "pquan2",    "pqty1", "pqty2",      "pqty4",    "rem",      "salcno",
                                       "recpno", "gmark",    "curtype",   "exrate", "tradeno",   "tradedate", "ctmno",   "line_no"};

} // namespace

Result<QString> receiptOffsettingReturn(store::Store& st, const QString& number) { return receiptOffsetting(st, number); }

// An ok status means the return is not refused. A blank number passes without a lookup, a failed
// lookup is returned as a failure instead of counting as "not offset", and an empty receipt number
// means no receipt was found.
Status refusedOffsetReturn(store::Store& st, const QString& number, bool english)
{
    if (number.trimmed().isEmpty())
        return Status::ok();
    auto receipt = receiptOffsettingReturn(st, number.trimmed());
    if (!receipt)
        return receipt.status();
    if (receipt->isEmpty())
        return Status::ok();
    return Status::fail(QStringLiteral("S ") + returnOffsetText(english, number, *receipt));
}

// Lists the sales of the customer in the header, oldest first. The left join keeps sales whose
// customer has no master record. An empty result is a failure, so a successful list has at least
// one row.
Result<QList<QVariantMap>> customerSales(TradeDocument& doc)
{
    store::Store& st = storeOf(doc);
    const bool en = doc.globals().english();
    auto q = st.exec(QStringLiteral("SELECT o.tradeno, o.tradedate, o.ctmno, c.ctmname, o.tamount, o.recpno FROM st.outp o "
                                    "LEFT JOIN st.ctm c ON c.ctmno = o.ctmno WHERE o.ctmno = :c ORDER BY o.tradedate, o.tradeno"),
                     {{QStringLiteral("c"), trimmed(doc.header().value(QStringLiteral("ctmno")))}});
    if (!q)
        return q.status();
    const store::TableDef* outp = st.catalog().table(QStringLiteral("st.outp"));
    QList<QVariantMap> sales;
    while (q->next()) {
        QVariantMap row;
        // The names must stand in the order of the SELECT, because the values are fetched by
        // position.
        const char* names[] = {"tradeno", "tradedate", "ctmno", "ctmname", "tamount", "recpno"};
        for (int i = 0; i < 6; ++i) {
            const store::FieldDef* f = outp ? outp->field(QLatin1String(names[i])) : nullptr;
            // A column without a definition in `st.outp` is taken as trimmed text instead of being
            // converted by its field type.
            row.insert(QLatin1String(names[i]), f ? st.dialect().fromSql(*f, q->value(i)) : QVariant(trimmed(q->value(i))));
        }
        sales.append(row);
    }
    if (sales.isEmpty())
        return Status::fail(uiText(en, "S 銷貨單資料中,並無此客戶的資料", "S This customer has no sales documents"));
    return sales;
}

// With `customerGiven` the header keeps its customer, address, currency and rate and only records
// the sale's number; otherwise these are taken from the sale as well. A blank sale number changes
// nothing and counts as success.
Status takeLinesFromSale(TradeDocument& doc, const QString& saleNumber, bool customerGiven,
                         const std::function<bool(const QString& question)>& ask)
{
    const QString number = saleNumber.trimmed();
    if (number.isEmpty())
        return Status::ok();
    const core::Globals& g = doc.globals();
    const bool en = g.english();
    store::Store& st = storeOf(doc);
    Cursor& h = doc.header();
    Cursor& l = doc.lines();

    // Should several rows carry the number, the one with the lowest `_rid` is used.
    auto sale = st.exec(QStringLiteral("SELECT ctmno, addresss, curtype, exrate FROM st.outp WHERE tradeno = :n ORDER BY _rid LIMIT 1"),
                        {{QStringLiteral("n"), number}});
    if (!sale)
        return sale.status();
    if (!sale->next())
        return Status::fail(uiText(en, "S 無資料", "S No data"));
    const QString customer = trimmed(sale->value(0));
    const QString address = sale->value(1).toString();
    const QString currency = trimmed(sale->value(2));
    const QVariant rate = QVariant::fromValue(decimalOf(sale->value(3)));

    const store::TableDef* saleLines = st.catalog().table(QStringLiteral("st.opitem"));
    if (!saleLines)
        return Status::fail(QStringLiteral("st.opitem"));
    QList<store::FieldDef> fields;
    QStringList columns;
    for (const char* f : kSaleLineFields) {
        const store::FieldDef* d = saleLines->field(QLatin1String(f));
        // Only columns present in both the sale's and the return's lines are copied. `fields` and
        // `columns` grow together, so one index serves both the select list and the copied values.
        if (!d || l.fieldIndex(QLatin1String(f)) < 0)
            continue;
        fields.append(*d);
        columns.append(QLatin1String(f));
    }
    auto copied = masters::selectReportTable(
        st, QStringLiteral("SELECT %1 FROM st.opitem WHERE tradeno = :n ORDER BY line_no, _rid").arg(columns.join(u',')),
        {{QStringLiteral("n"), number}}, fields);
    if (!copied)
        return copied.status();

    // Lines already typed are replaced only when the user agrees.
    if (l.reccount() > 0 && l.state(0) != store::RowState::Deleted && !trimmed(l.valueAt(0, l.fieldIndex(QStringLiteral("goodno")))).isEmpty()) {
        // The first row decides: a single blank row is replaced without a question, one with a
        // goods number is not.
        const QString question = customerGiven ? uiText(en, "Y 目前退貨明細中有資料,是否刪除", "Y The return already has lines; delete them?")
                                               : uiText(en, "Y 目前銷退明細中有資料,是否刪除", "Y The return already has lines; delete them?");
        // A missing `ask` counts as a refusal. The empty message tells the caller there is nothing
        // to report, and header and lines are still untouched here.
        if (!ask || !ask(question))
            return Status::fail(QString());
    }

    QVariantMap header{{QStringLiteral("otradeno"), number}};
    if (!customerGiven) {
        header.insert(QStringLiteral("ctmno"), customer);
        header.insert(QStringLiteral("addresss"), address);
        header.insert(QStringLiteral("curtype"), currency);
        header.insert(QStringLiteral("exrate"), rate);
        // The month is worked out only when it is blank; one already entered is kept.
        if (trimmed(h.value(QStringLiteral("monthsec"))).left(4).isEmpty()) {
            auto closing = st.scalar(QStringLiteral("SELECT debtday FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), customer}});
            if (!closing)
                return closing.status();
            // With the setting at "0", day 31 replaces the customer's own `debtday`: a customer
            // with 25 is then calculated with 31, otherwise with 25.
            const bool ownMonth = g.get2mark(m2_161_retmonth, 1) == u"0";
            QDate date = h.value(QStringLiteral("tradedate")).toDate();
            if (!date.isValid())
                date = g._xtoday;
            header.insert(QStringLiteral("monthsec"), getdebtm(g, ownMonth ? 31 : wholeOf(*closing), date));
        }
    }
    if (Status s = h.setValues(header); !s)
        return s;

    // Running from the last row to the first keeps the numbers of the rows still to visit valid,
    // whether or not a deletion closes the gap. `go` counts rows from 1, `state(0)` above from 0.
    for (int row = l.reccount(); row >= 1; --row) {
        if (Status s = l.go(row); !s)
            return s;
        if (l.state() != store::RowState::Deleted)
            if (Status s = l.deleteCurrent(); !s)
                return s;
    }
    for (int r = 0; r < copied->rowCount(); ++r) {
        if (Status s = l.appendBlank(); !s)
            return s;
        QVariantMap values;
        for (int c = 0; c < columns.size(); ++c)
            values.insert(columns[c], copied->value(r, c));
        if (Status s = l.setValues(values); !s)
            return s;
        // A line sold without a price takes the return's default price; the rest of the line stays as sold.
        if (decimalOf(values.value(QStringLiteral("saleprice"))).isZero()) {
            // The row number is remembered because the price lookup may move the cursor; the
            // values below must land on this same line.
            const int row = l.recno();
            if (Status s = doc.goodsLeft(row, true); !s)
                return s;
            if (Status s = l.go(row); !s)
                return s;
            QVariantMap kept;
            // `saleprice` is not in this list, so the default price survives. A line sold at 0
            // with cost 12 that gets a default price of 20 ends with price 20 and cost 12.
            for (const char* f : {"cost", "saleprice2", "unit", "punit1", "punit2", "pquan1", "pquan2"})
                if (values.contains(QLatin1String(f)))
                    kept.insert(QLatin1String(f), values.value(QLatin1String(f)));
            if (Status s = l.setValues(kept); !s)
                return s;
        }
    }
    // Called once, after the last line is in, so it sees the complete return.
    return doc.finishTakeOver();
}

} // namespace vn::trade
