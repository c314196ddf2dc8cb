/*
 * Handles a customer's receipt: a header with the amounts received, the documents they settle and
 * the returns they offset. Rows live in cursors owned by the settlement's document set, so it has
 * to be opened before anything else is called. A new receipt gets its defaults, the field handlers
 * then correct the header, loadOpen fills the rows and spread divides the total over them. Finally
 * save checks number, date, voucher and total, and hands the writing to the settlement.
 * writeDocumentReceipt takes the same path without a user, for one document in a session of its
 * own.
 */
#include "trade/receipt.h"

#include "core/messages.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "schema/st_documents.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QSqlQuery>

namespace vn::trade {

using store::Cursor;
using store::Result;
using store::Status;
using store::uiText;

namespace {

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// The code here treats '1' as a number the user types, and '2' and '3' as numbers taken from the
// receipt date.
QChar receiptNumbering(const core::Globals& g)
{
    return core::numberingMode(g, kReceiptKind.numbering);
}

// Every row of `c` that is not marked deleted goes.
Status clearRows(Cursor& c)
{
    // Runs from the last row to the first, so that a row leaving the cursor could not shift those
    // still to be visited. go() counts rows from 1, state() from 0.
    for (int row = c.reccount(); row >= 1; --row) {
        if (c.state(row - 1) == store::RowState::Deleted)
            continue;
        if (Status s = c.go(row); !s)
            return s;
        if (Status s = c.deleteCurrent(); !s)
            return s;
    }
    return Status::ok();
}

// The rows of `c` not marked deleted, as row numbers from 1.
QList<int> liveRows(const Cursor& c)
{
    // Callers that read with valueAt or write with setValueAt must subtract 1 again.
    QList<int> rows;
    for (int row = 0; row < c.reccount(); ++row)
        if (c.state(row) != store::RowState::Deleted)
            rows.append(row + 1);
    return rows;
}

} // namespace

// The result is filled by position, so the order of these fields has to follow the declaration of
// ReceiptAmounts.
ReceiptAmounts receiptAmounts(const Cursor& h)
{
    auto v = [&](const char* f) { return decimalOf(h.value(QLatin1String(f))); };
    return {v("cashpay"), v("checkpay"), v("dispay"), v("prepay"), v("backpay"), v("crdpay"), v("upamt")};
}

// Cash always earns points. Another kind of payment counts only while its setting is "0"; a blank
// or any other value leaves it out. Cash 100, discount 10 set to "0" and card 50 set to "1" give
// 110.
Decimal pointEarningAmount(const core::Globals& g, const ReceiptAmounts& a)
{
    Decimal amount = a.cash;
    const std::pair<int, Decimal> others[] = {{m5_194_ptdiscount, a.discount}, {m5_195_ptpoints, a.points}, {m5_196_ptprepay, a.prepay},
                                              {m5_197_ptcheque, a.cheque},     {m5_198_ptcard, a.card},     {m5_199_ptreturns, a.returns}};
    for (const auto& [pos, value] : others)
        if (g.getNmark(QStringLiteral("5"), pos, 1) == u"0")
            amount += value;
    return amount;
}

// The total includes the discount, and so does each row's tpay. With balances 100 and 50, discount
// 20 and total 120, the first row gets tdis 20 and tpay 100, which leaves 20; the second gets tdis
// 0 and tpay 20. The tpay values add up to 120 again.
void spreadTotal(QList<SpreadRow>& rows, Decimal discount, Decimal total)
{
    Decimal D = discount, T = total;
    for (SpreadRow& r : rows) {
        const Decimal B = r.balance;
        Decimal d, p;
        // The discount covers the whole balance, so nothing is paid on this row. The total still
        // falls by the balance, because the discount is part of it.
        if (D >= B) {
            d = B;
            D -= B;
            T -= B;
            p = Decimal(0);
        } else {
            // The rest of the discount goes here and payment fills up the row: to the full balance
            // while the total reaches that far, otherwise to what is left of the total.
            d = D;
            D = Decimal(0);
            if (T >= B) {
                p = B - d;
                T -= B;
            } else {
                p = T - d;
                T = Decimal(0);
            }
        }
        r.tdis = d;
        r.tpay = d + p;
        // Rows behind this one keep the tdis and tpay they came in with.
        if (T <= Decimal(0))
            break;
    }
}

// Each number is followed by a comma, the last one too: "A1" and "A2" give "A1,A2,". No numbers
// give an empty text.
QString receiptDocumentList(const QStringList& numbers)
{
    QString list;
    for (const QString& n : numbers)
        list += QString(n).remove(u' ') + u',';
    return list;
}

// Finds what a customer can settle: documents whose balance is not 0, and returns with paymark 1.
// The currency matters only when the setting turns it on.
Result<OpenDocuments> openDocuments(store::Store& st, const core::Globals& g, const QString& customer, const QString& month,
                                    const QString& currency)
{
    const QString code = customer.left(10).trimmed();
    const QString period = month.left(10).trimmed();
    const bool byCurrency = g.getmark(m278_currency, 1) == u"1";
    const QString chosen = currency.left(3).trimmed();
    const QString local = g.getmark(m335_currency, 3).trimmed();
    // A document without a currency is in the local one.
    auto qualifies = [&](const QString& docCurrency) {
        if (!byCurrency)
            return true;
        // With local currency NTD, a document without one qualifies when NTD is chosen, and one in
        // USD only when USD is chosen.
        return docCurrency.trimmed().isEmpty() ? chosen == local : docCurrency.trimmed() == chosen;
    };
    // The month is bound only when given, since the queries name :m only in that case.
    QVariantMap params{{QStringLiteral("c"), code}};
    if (!period.isEmpty())
        params.insert(QStringLiteral("m"), period);
    // Both queries must select the number first and the currency second; the currency test is made
    // here on each row, not in the SQL.
    auto list = [&](const QString& sql) -> Result<QStringList> {
        auto q = st.exec(sql, params);
        if (!q)
            return q.status();
        QStringList out;
        while (q->next())
            if (qualifies(q->value(1).toString()))
                out.append(q->value(0).toString().trimmed());
        return out;
    };
    OpenDocuments open;
    auto decimals = openBalanceDecimals(st, "st.outp");
    if (!decimals)
        return decimals.status();
    // Documents are taken up to and including the month, so older open ones come along.
    auto docs = list(QStringLiteral("SELECT tradeno, curtype FROM st.outp WHERE ctmno = :c AND %1 <> 0%2 ORDER BY tradeno")
                         .arg(openBalanceSql(*decimals), period.isEmpty() ? QString() : QStringLiteral(" AND monthsec <= :m")));
    if (!docs)
        return docs.status();
    // Returns have to match the month exactly, unlike the documents above.
    auto rets = list(QStringLiteral("SELECT tradeno, curtype FROM st.outback WHERE ctmno = :c AND paymark = 1%1 ORDER BY tradeno")
                         .arg(period.isEmpty() ? QString() : QStringLiteral(" AND monthsec = :m")));
    if (!rets)
        return rets.status();
    open.documents = *docs;
    open.returns = *rets;
    return open;
}

// Numbers are cut or padded to ten characters and joined by commas, with none at the end, so entry
// n, counted from 0, starts at character 11 × n. Table and field names come from the constant
// receipt kind; the number itself is bound.
Result<QString> getcashtra(store::Store& st, const QString& number)
{
    auto q = st.exec(QStringLiteral("SELECT tradeno FROM %1 WHERE %2 = :no ORDER BY _rid")
                         .arg(QLatin1String(kReceiptKind.lineTable), QLatin1String(kReceiptKind.numberField)),
                     {{QStringLiteral("no"), number.trimmed()}});
    if (!q)
        return q.status();
    QStringList numbers;
    while (q->next())
        numbers.append(q->value(0).toString().left(10).leftJustified(10, u' '));
    return numbers.join(u',');
}

// ---- ReceiptDocument -------------------------------------------------------------

ReceiptDocument::ReceiptDocument(core::Globals& g, store::DataSession& session)
    : m_g(g), m_session(session), m_settlement(std::make_unique<Settlement>(session, g, receiptKind())),
      m_amountDecimals(documentDecimals(g).amount)
{
}

// Defined here because destroying the owned Settlement needs its complete type.
ReceiptDocument::~ReceiptDocument() = default;

// One of these two has to succeed first: the accessors below dereference the cursors of the
// settlement's document without a check.
Status ReceiptDocument::open() { return m_settlement->open(); }
Status ReceiptDocument::openForOneNew() { return m_settlement->openForOneNew(); }

Cursor& ReceiptDocument::header() const { return *m_settlement->document().header(); }
// The line sets are told apart by index alone: 0 documents, 1 returns, 2 instalments.
Cursor& ReceiptDocument::documents() const { return *m_settlement->document().lines(0); }
Cursor& ReceiptDocument::returns() const { return *m_settlement->document().lines(1); }
Cursor& ReceiptDocument::instalments() const { return *m_settlement->document().lines(2); }

// save() drops the leading X and puts an S in its place, so the text has to keep exactly one
// letter in front.
QString ReceiptDocument::noDateText(bool english)
{
    return uiText(english, "X沖帳日期尚未輸入", "XThe settlement date has not been entered");
}

Status ReceiptDocument::startNew()
{
    if (Status s = set().appendNew(); !s)
        return s;
    return newDefaults();
}

// Works on the header row already appended. The currency falls back to NTD when the setting is
// blank, and the rate starts at 1.
Status ReceiptDocument::newDefaults()
{
    const QString currency = m_g.getmark(m335_currency, 3).trimmed();
    QVariantMap values{{QStringLiteral("datadate"), m_g._xtoday},
                       {QStringLiteral("curtype"), currency.isEmpty() ? QStringLiteral("NTD") : currency},
                       {QStringLiteral("exrate"), dec(Decimal(1))}};
    // Blank and ten zeros both mean that no department is set.
    const QString dept = m_g.getmark(m343_dept, 10);
    if (!dept.trimmed().isEmpty() && dept != QStringLiteral("0000000000"))
        values.insert(QStringLiteral("deptno"), dept.trimmed());
    if (Status s = header().setValues(values); !s)
        return s;
    // The date has just been filled in, so a dated number can be previewed at once.
    return dateLeft();
}

// Only a new receipt with dated numbering gets a number here; stored receipts and the other modes
// keep cashino as it is. An invalid date fails, as there is nothing to take the number from.
Status ReceiptDocument::dateLeft()
{
    const QChar mode = receiptNumbering(m_g);
    if (header().state() != store::RowState::Appended || (mode != u'2' && mode != u'3'))
        return Status::ok();
    if (!header().value(QStringLiteral("datadate")).toDate().isValid())
        return Status::fail(noDateText(m_g.english()));
    auto n = set().previewNumber();
    if (!n)
        return n.status();
    return header().setValue(QStringLiteral("cashino"), *n);
}

// Replaces a missing or invalid date with today's and leaves a valid one alone.
Status ReceiptDocument::dateEntered()
{
    if (header().hasCurrent() && !header().value(QStringLiteral("datadate")).toDate().isValid())
        return header().setValue(QStringLiteral("datadate"), m_g._xtoday);
    return Status::ok();
}

// Overwrites totpay, so it has to follow each change to one of the amounts.
Status ReceiptDocument::recomputeTotal()
{
    return header().setValue(QStringLiteral("totpay"), dec(receiptAmounts(header()).total()));
}

Status ReceiptDocument::currencyLeft() { return rateFromCurrency(m_session.store(), header()); }

Status ReceiptDocument::customerLeft(bool picked, bool* keepFocus)
{
    // The caller may pass null. Clearing the flag first means that every early return leaves it
    // false.
    if (keepFocus)
        *keepFocus = false;
    Cursor& h = header();
    const QString typed = trimmed(h.value(QStringLiteral("ctmno"))).left(10);
    if (typed.isEmpty())
        return Status::ok();
    store::Store& st = m_session.store();
    auto q = st.exec(QStringLiteral("SELECT ctmno, enddate FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), typed}});
    if (!q)
        return q.status();
    // A picked code is accepted even when the query finds no row; the end date is then invalid and
    // the expiry test is skipped.
    if (q->next() || picked) {
        const QDate end = q->isValid() ? QDate::fromString(q->value(1).toString(), Qt::ISODate) : QDate();
        const QString validity = m_g.getNmark(QStringLiteral("4"), m4_400_validity, 1);
        // The end date itself still counts as valid, since only an earlier one is expired.
        // Validity "2" refuses the customer, while another value above "0" shows the message and
        // goes on.
        if (m_g.getmark(m357_ctmvalidity, 1) == u"1" && validity > u"0" && end.isValid() && end < m_g._xtoday) {
            const QString text = uiText(m_g.english(), "S該客戶資格已超過有效日期", "SThe customer's validity has expired");
            if (validity == u"2")
                return Status::fail(text);
            core::msgbox(m_g, text);
        }
    } else {
        // Setting "0" turns off the search by card number, so an unknown code fails here.
        if (m_g.getNmark(QStringLiteral("4"), m4_399_cardno, 1) == u"0")
            return Status::fail(QStringLiteral("S") + uiText(m_g.english(), "此資料不在檔內", "Numbers are not file"));
        // A member card number: the field takes its customer's code and is
        // checked again when it is left.
        auto card = st.scalar(QStringLiteral("SELECT ctmno FROM st.ctm WHERE cardno = :c ORDER BY ctmno LIMIT 1"), {{QStringLiteral("c"), typed}});
        if (!card)
            return card.status();
        const QString code = card->isValid() ? trimmed(*card) : QString();
        if (code.isEmpty())
            core::msgbox(m_g, uiText(m_g.english(), "S資料不在檔內", "SNot on file"));
        // A card that is not found empties the field; a known card replaces it with the customer
        // code. In both cases the focus is kept.
        if (Status s = h.setValue(QStringLiteral("ctmno"), code); !s)
            return s;
        if (keepFocus)
            *keepFocus = true;
        if (code.isEmpty())
            return Status::ok();
    }
    // The prepayment balance fills "預收金額" while it is 0, when set so.
    if (m_g.getNmark(QStringLiteral("5"), m5_148_prepayall, 1) == u"1" && decimalOf(h.value(QStringLiteral("prepay"))).isZero())
        return takeWholePrepayment();
    return Status::ok();
}

// A failed query and an unknown customer both give an empty name.
QString ReceiptDocument::customerName() const
{
    auto r = m_session.store().scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :c"),
                                      {{QStringLiteral("c"), trimmed(header().value(QStringLiteral("ctmno")))}});
    return r && r->isValid() ? trimmed(*r) : QString();
}

Status ReceiptDocument::takeWholePrepayment()
{
    auto r = m_session.store().scalar(QStringLiteral("SELECT prepay FROM st.ctm WHERE ctmno = :c"),
                                      {{QStringLiteral("c"), trimmed(header().value(QStringLiteral("ctmno")))}});
    if (!r)
        return r.status();
    // Without a customer row or a stored prepayment the header stays as it was.
    if (!r->isValid() || r->isNull())
        return Status::ok();
    if (Status s = header().setValue(QStringLiteral("prepay"), dec(decimalOf(*r))); !s)
        return s;
    // prepay is one of the amounts of the receipt, so the total has to be worked out again.
    return recomputeTotal();
}

// Replaces the document and return rows with everything open for the customer, month and currency
// in the header.
Status ReceiptDocument::loadOpen(const std::function<bool()>& confirmReplace)
{
    Cursor& docs = documents();
    const QList<int> rows = liveRows(docs);
    // Asks only when the first live row already has a number. A refusal, or no callback at all,
    // leaves everything in place and counts as success.
    if (!rows.isEmpty() && !trimmed(docs.valueAt(rows.first() - 1, docs.fieldIndex(QStringLiteral("tradeno")))).isEmpty())
        if (!confirmReplace || !confirmReplace())
            return Status::ok();
    Cursor& h = header();
    // Read before any row is cleared, so a failed query leaves the present rows untouched.
    auto open = openDocuments(m_session.store(), m_g, trimmed(h.value(QStringLiteral("ctmno"))), h.value(QStringLiteral("monthsec")).toString(),
                              h.value(QStringLiteral("curtype")).toString());
    if (!open)
        return open.status();
    if (Status s = clearRows(docs); !s)
        return s;
    for (const QString& n : open->documents) {
        if (Status s = docs.appendBlank(); !s)
            return s;
        // Amounts start at 0; spread() fills them later.
        if (Status s = docs.setValues({{QStringLiteral("tradeno"), n}, {QStringLiteral("tpay"), dec(Decimal(0))}, {QStringLiteral("tdis"), dec(Decimal(0))}}); !s)
            return s;
    }
    Cursor& rets = returns();
    if (Status s = clearRows(rets); !s)
        return s;
    for (const QString& n : open->returns) {
        if (Status s = rets.appendBlank(); !s)
            return s;
        if (Status s = rets.setValues({{QStringLiteral("tradeno"), n}, {QStringLiteral("cashmark"), false}}); !s)
            return s;
    }
    for (Cursor* rows : {&docs, &rets})
        if (Status s = showDocumentValues(m_session.store(), *rows); !s)
            return s;
    // Appending left each cursor on its newest row. A failed move to the first one does not undo
    // the load.
    if (docs.reccount() > 0)
        [[maybe_unused]] const Status s = docs.first();
    if (rets.reccount() > 0)
        [[maybe_unused]] const Status s = rets.first();
    return Status::ok();
}

// Does nothing without a current row or on a deleted one, so it can be called on an empty list.
Status ReceiptDocument::toggleOffset()
{
    Cursor& rets = returns();
    if (!rets.hasCurrent() || rets.state() == store::RowState::Deleted)
        return Status::ok();
    return rets.setValue(QStringLiteral("cashmark"), !rets.value(QStringLiteral("cashmark")).toBool());
}

// A blank number, an unknown document and a failed query all count as balance 0, and spreadTotal
// then gives that row nothing. If the decimals cannot be read, 3 are used.
Decimal ReceiptDocument::openBalance(const QString& document) const
{
    if (document.trimmed().isEmpty())
        return Decimal(0);
    auto q = m_session.store().exec(QStringLiteral("SELECT tamount, moneypay, discount FROM st.outp WHERE tradeno = :no"),
                                    {{QStringLiteral("no"), document.trimmed()}});
    if (!q || !q->next())
        return Decimal(0);
    auto decimals = openBalanceDecimals(m_session.store(), "st.outp");
    // The qualifier is needed because the member function hides the free function of the same
    // name.
    return trade::openBalance(decimalOf(q->value(0)), decimalOf(q->value(1)), decimalOf(q->value(2)), decimals ? *decimals : 3);
}

// Gives date, total and balance as text, or an empty list for a blank or unknown number. The
// balance uses the amount decimals of the settings, where openBalance() asks the store.
QStringList ReceiptDocument::documentInfo(const QString& document) const
{
    auto q = m_session.store().exec(QStringLiteral("SELECT tradedate, tamount, moneypay, discount FROM st.outp WHERE tradeno = :no"),
                                    {{QStringLiteral("no"), document.trimmed()}});
    if (document.trimmed().isEmpty() || !q || !q->next())
        return {};
    const Decimal total = decimalOf(q->value(1));
    return {q->value(0).toString(), total.toString(m_amountDecimals),
            trade::openBalance(total, decimalOf(q->value(2)), decimalOf(q->value(3)), m_amountDecimals).toString(m_amountDecimals)};
}

// When a number is stored more than once, the row with the lowest _rid is shown.
QStringList ReceiptDocument::returnInfo(const QString& returnNo) const
{
    auto q = m_session.store().exec(QStringLiteral("SELECT tradedate, otradeno, salcno, tamount FROM st.outback WHERE tradeno = :no ORDER BY _rid"),
                                    {{QStringLiteral("no"), returnNo.trimmed()}});
    if (returnNo.trimmed().isEmpty() || !q || !q->next())
        return {};
    return {q->value(0).toString(), trimmed(q->value(1)), trimmed(q->value(2)), decimalOf(q->value(3)).toString(m_amountDecimals)};
}

Status ReceiptDocument::spread()
{
    // Spreading is for a new receipt; a stored one keeps its rows.
    if (header().state() != store::RowState::Appended)
        return Status::ok();
    Cursor& docs = documents();
    const QList<int> rows = liveRows(docs);
    const int number = docs.fieldIndex(QStringLiteral("tradeno"));
    const int tpay = docs.fieldIndex(QStringLiteral("tpay"));
    const int tdis = docs.fieldIndex(QStringLiteral("tdis"));
    QList<SpreadRow> spread;
    // Filled in the order balance, tdis, tpay. The present amounts go in because spreadTotal may
    // stop early and leave the later rows as they are.
    for (int row : rows)
        spread.append({openBalance(trimmed(docs.valueAt(row - 1, number))), decimalOf(docs.valueAt(row - 1, tdis)),
                       decimalOf(docs.valueAt(row - 1, tpay))});
    const ReceiptAmounts a = receiptAmounts(header());
    // Uses totpay from the header, not a fresh sum of the amounts, so recomputeTotal() has to have
    // run after the last change.
    spreadTotal(spread, a.discount, decimalOf(header().value(QStringLiteral("totpay"))));
    // spread[i] belongs to rows[i]; both lists leave out deleted rows, so the loop index is not a
    // row number.
    for (int i = 0; i < rows.size(); ++i) {
        if (Status s = docs.setValueAt(rows[i] - 1, tdis, dec(spread[i].tdis)); !s)
            return s;
        if (Status s = docs.setValueAt(rows[i] - 1, tpay, dec(spread[i].tpay)); !s)
            return s;
    }
    return Status::ok();
}

// Blocks a stored receipt once its settlement has a voucher; a new one passes. save() and remove()
// both ask here first.
Status ReceiptDocument::mayChange() const
{
    if (header().state() == store::RowState::Appended)
        return Status::ok();
    // The stored number is looked up, so a number edited in the header does not hide the voucher.
    const QString number = trimmed(header().oldValue(QStringLiteral("cashino")));
    auto voucher = settlementVoucher(m_session.store(), receiptKind(), number);
    if (!voucher)
        return voucher.status();
    if (!voucher->isEmpty())
        return Status::fail(u'S' + postedSettlementText(m_g.english(), receiptKind(), number, *voucher));
    return Status::ok();
}

Result<QString> ReceiptDocument::save(const std::function<bool()>& confirmTotal)
{
    Cursor& h = header();
    const bool isNew = h.state() == store::RowState::Appended;
    const QChar mode = receiptNumbering(m_g);
    // A stored receipt must keep a number in every mode; a new one needs it beforehand only in
    // mode '1'.
    const bool typedNumber = mode == u'1' || !isNew;
    if (typedNumber && trimmed(h.value(QStringLiteral("cashino"))).isEmpty())
        return Status::fail(uiText(m_g.english(), "S 沖帳單號無法為空白,故不可存檔", "S The receipt number cannot be blank; not saved"));
    // A dated number needs the date it is taken from.
    if (isNew && (mode == u'2' || mode == u'3') && !h.value(QStringLiteral("datadate")).toDate().isValid())
        return Status::fail(u'S' + noDateText(m_g.english()).mid(1));
    if (Status s = mayChange(); !s)
        return s;
    Cursor& docs = documents();
    const int number = docs.fieldIndex(QStringLiteral("tradeno"));
    const int tpay = docs.fieldIndex(QStringLiteral("tpay"));
    QStringList numbers;
    Decimal settled(0);
    for (int row : liveRows(docs)) {
        numbers.append(docs.valueAt(row - 1, number).toString());
        // Each row is rounded before it is added: with no decimals, 10.4 and 10.4 count as 20, not
        // 21.
        settled += decimalOf(docs.valueAt(row - 1, tpay)).rounded(m_amountDecimals);
    }
    if (Status s = h.setValue(QStringLiteral("outplist"), receiptDocumentList(numbers)); !s)
        return s;
    // A difference between rows and total needs a yes, and no callback counts as a no. The empty
    // failure text leaves nothing to show. outplist has been set in the header by then.
    if (settled != decimalOf(h.value(QStringLiteral("totpay"))) && (!confirmTotal || !confirmTotal()))
        return Status::fail(QString());
    // The settlement checks that every row's document is this customer's.
    return m_settlement->save();
}

Result<QString> writeDocumentReceipt(core::Globals& g, store::Store& st, const QVariantMap& values, const QString& tradeno, const Decimal& tpay,
                                     const Decimal& tdis, std::function<Status(store::Store&)> alongside,
                                     std::function<Result<QString>(store::Store&)> made)
{
    // A session of its own: the receipt's cursors live only for this write,
    // so they neither read a stored receipt before it nor this one after.
    store::DataSession session(st);
    ReceiptDocument receipt(g, session);
    if (Status s = receipt.openForOneNew(); !s)
        return s;
    if (Status s = receipt.set().appendNew(); !s)
        return s;
    // Defaults go in before the caller's values, so the latter win where both set a field.
    if (Status s = receipt.newDefaults(); !s)
        return s;
    if (Status s = receipt.header().setValues(values); !s)
        return s;
    // Has to follow the values, as it adds up the amounts they bring; a totpay among them is
    // replaced.
    if (Status s = receipt.recomputeTotal(); !s)
        return s;
    if (Status s = receipt.documents().appendBlank(); !s)
        return s;
    if (Status s = receipt.documents().setValues({{QStringLiteral("tradeno"), tradeno}, {QStringLiteral("tpay"), dec(tpay)},
                                                  {QStringLiteral("tdis"), dec(tdis)}});
        !s)
        return s;
    // Both callbacks have to be handed over before save(); an empty one is left out.
    if (alongside)
        receipt.settlement().saveAlongside(std::move(alongside));
    if (made)
        receipt.settlement().saveFirst(std::move(made));
    // There is no user to ask, so a difference between tpay and the total is accepted.
    return receipt.save([]() { return true; });
}

Status ReceiptDocument::remove()
{
    if (Status s = mayChange(); !s)
        return s;
    return m_settlement->remove();
}

} // namespace vn::trade
