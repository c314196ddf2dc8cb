/*
 * Does the line editing of a warehouse transfer on the cursors of a trade document made for the
 * variant tran. The stock fill and the bulk pick read with SELECTs, replace or drop lines, append
 * new ones and end in numberLines; scans find their line through lineOf and share the same
 * helpers. The SQL here only reads; edits stay in the cursors for the trade document to save. open
 * has to succeed before the methods that work on the header or lines. A failing step returns its
 * status at once and leaves earlier edits in the cursor.
 */
#include "addons/stocktransfer/stocktransferdoc.h"

#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"

namespace vn::addons {

using store::Cursor;
using store::Decimal;
using store::Result;
using store::RowState;
using store::Status;
using store::uiText;

namespace {
// Codes are compared without padding blanks; a null value gives an empty string.
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }
// Decimal is a type of its own, so it has to be wrapped explicitly to go into a QVariantMap.
QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
// Answers a reference because the trade document cannot be built without a variant: a missing tran
// entry is a programming error for the assertion, not a status for the user.
const trade::TradeVariant& transferVariant()
{
    const trade::TradeVariant* v = trade::tradeVariant(QStringLiteral("tran"));
    Q_ASSERT(v);
    return *v;
}
} // namespace

// The globals and the session are kept by reference and have to outlive this object. The trade
// document is created here but opened only by open.
TransferDocument::TransferDocument(core::Globals& g, store::DataSession& session)
    : m_g(g), m_session(session), m_doc(std::make_unique<trade::TradeDocument>(g, session, transferVariant()))
{
}

TransferDocument::~TransferDocument() = default;

Status TransferDocument::open() { return m_doc->open(); }

// Fills only what is missing: row 3 with line_no 0 gets 3, while a line_no of 7 stays 7.
Status TransferDocument::lineEntered(int row)
{
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    QVariantMap values;
    if (trade::decimalOf(l.value(QStringLiteral("line_no"))).isZero())
        values.insert(QStringLiteral("line_no"), dec(Decimal(row)));
    if (trade::wholeOf(l.value(QStringLiteral("pkno"))) == 0) {
        auto key = m_doc->nextLineKey();
        if (!key)
            return key.status();
        values.insert(QStringLiteral("pkno"), *key);
    }
    // setValues writes to the current row, so the cursor is put back on this one in case fetching
    // the key moved it.
    if (Status s = l.go(row); !s)
        return s;
    // Entering a line that already has both values writes nothing to it.
    return values.isEmpty() ? Status::ok() : l.setValues(values);
}

// The predicate gets no row number: it reads the line the cursor stands on, so callers capture the
// same lines cursor.
Status TransferDocument::dropLines(const std::function<bool()>& drop)
{
    Cursor& l = lines();
    // Runs from the last row up, so a deletion cannot shift a row still to be visited.
    for (int row = l.reccount(); row >= 1; --row) {
        if (Status s = l.go(row); !s)
            return s;
        if (l.state() != RowState::Deleted && drop())
            if (Status s = l.deleteCurrent(); !s)
                return s;
    }
    return Status::ok();
}

// Numbers the lines 1..n in grid order; with `keys` the keys too, the
// header's counter raised to n where it is lower.
Status TransferDocument::numberLines(bool keys)
{
    Cursor& l = lines();
    int n = 0;
    for (int row = 1; row <= l.reccount(); ++row) {
        if (Status s = l.go(row); !s)
            return s;
        // reccount includes deleted rows, which use up no number: with the second of three
        // deleted, the first and third become 1 and 2.
        if (l.state() == RowState::Deleted)
            continue;
        ++n;
        QVariantMap values{{QStringLiteral("line_no"), dec(Decimal(n))}};
        if (keys)
            values.insert(QStringLiteral("pkno"), n);
        if (Status s = l.setValues(values); !s)
            return s;
    }
    // Raised but not lowered: five lines lift a counter of 3 to 5, while a counter of 8 stays 8.
    // It so ends no lower than the highest key just written.
    if (keys && trade::wholeOf(header().value(QStringLiteral("imaxno"))) < n)
        if (Status s = header().setValue(QStringLiteral("imaxno"), n); !s)
            return s;
    // The loop leaves the cursor at the end, so it goes back to the first line; without a live
    // line there is none to go to.
    return n > 0 ? l.first() : Status::ok();
}

Status TransferDocument::fillFromStock(const std::function<bool()>& blankWarehouseOk)
{
    const QString warehouse = trimmed(header().value(QStringLiteral("stno")));
    // A missing callback counts as a no. After a yes the query runs with the blank code itself.
    if (warehouse.isEmpty() && !(blankWarehouseOk && blankWarehouseOk()))
        return Status::fail(uiText(m_g.english(), "W請輸入調出庫別", "WEnter the out-warehouse"));
    auto q = m_session.store().exec(QStringLiteral("SELECT goodno, quantity FROM st.dgoods WHERE stno = :w ORDER BY _rid"),
                                    {{QStringLiteral("w"), warehouse}});
    if (!q)
        return q.status();
    // The whole stock list is read before any line is deleted, and a failed query has already
    // returned, leaving the old lines in place.
    QList<std::pair<QString, Decimal>> rows;
    while (q->next())
        rows.append({trimmed(q->value(0)), trade::decimalOf(q->value(1))});
    Cursor& l = lines();
    if (Status s = l.deleteAll(); !s)
        return s;
    for (const auto& [goods, quantity] : rows) {
        if (Status s = l.appendBlank(); !s)
            return s;
        if (Status s = l.setValues({{QStringLiteral("goodno"), goods}, {QStringLiteral("stno"), warehouse}, {QStringLiteral("tradeqty"), dec(quantity)}}); !s)
            return s;
    }
    return numberLines(true);
}

Status TransferDocument::insertPicked(const QStringList& goods)
{
    // Tested before dropLines, so that an empty pick removes no line.
    if (goods.isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無資料代入", "S Nothing to insert"));
    const QString warehouse = trimmed(header().value(QStringLiteral("stno")));
    Cursor& l = lines();
    if (Status s = dropLines([&l]() { return trimmed(l.value(QStringLiteral("goodno"))).isEmpty()
                                          || trade::decimalOf(l.value(QStringLiteral("tradeqty"))).isZero(); });
        !s)
        return s;
    store::Store& st = m_session.store();
    for (const QString& code : goods) {
        // The stock is a subquery, not a join condition, so goods without a stock row in the
        // out-warehouse still give a row, with NULL as the quantity.
        auto q = st.exec(QStringLiteral("SELECT g.unit, g.punit1, g.punit2, g.pquan1, g.pquan2, g.listprice, "
                                        "(SELECT d.quantity FROM st.dgoods d WHERE d.stno = :w AND d.goodno = g.goodno) "
                                        "FROM st.goods g WHERE g.goodno = :g"),
                         {{QStringLiteral("w"), warehouse}, {QStringLiteral("g"), code}});
        if (!q)
            return q.status();
        // A code not in st.goods is passed over and the remaining ones still go in.
        if (!q->next())
            continue;
        if (Status s = l.appendBlank(); !s)
            return s;
        // Index 6 is the stock subquery, last in the SELECT; 0 to 5 run from unit to listprice. A
        // change to the SELECT list has to be followed here.
        if (Status s = l.setValues({{QStringLiteral("goodno"), code},
                                    {QStringLiteral("tradeqty"), dec(trade::decimalOf(q->value(6)))},
                                    {QStringLiteral("unit"), trimmed(q->value(0))},
                                    {QStringLiteral("punit1"), trimmed(q->value(1))},
                                    {QStringLiteral("punit2"), trimmed(q->value(2))},
                                    {QStringLiteral("pquan1"), dec(trade::decimalOf(q->value(3)))},
                                    {QStringLiteral("pquan2"), dec(trade::decimalOf(q->value(4)))},
                                    {QStringLiteral("saleprice2"), dec(trade::decimalOf(q->value(5)))}});
            !s)
            return s;
    }
    // Kept lines get new keys as well: two kept and three picked end as 1 to 5 in both fields.
    return numberLines(true);
}

// Answers the row counted from 1, or 0 for none, so the result can be tested directly. state and
// valueAt count from 0 and leave the cursor where it is. `goods` has to come trimmed; of several
// matching lines the topmost wins.
int TransferDocument::lineOf(const QString& goods, const QString& inWarehouse) const
{
    const Cursor& l = lines();
    const int g = l.fieldIndex(QStringLiteral("goodno"));
    const int w = l.fieldIndex(QStringLiteral("istno"));
    for (int row = 0; row < l.reccount(); ++row)
        if (l.state(row) != RowState::Deleted && trimmed(l.valueAt(row, g)) == goods && trimmed(l.valueAt(row, w)) == inWarehouse.trimmed())
            return row + 1;
    return 0;
}

Result<QString> TransferDocument::scan(const QString& text, const QString& inWarehouse)
{
    store::Store& st = m_session.store();
    // Cut before trimming, so leading blanks count towards the 25 characters.
    const QString value = text.left(25);
    auto found = st.scalar(QStringLiteral("SELECT goodno FROM st.goods WHERE gbarcode = :v ORDER BY goodno LIMIT 1"),
                           {{QStringLiteral("v"), value.trimmed()}});
    if (!found)
        return found.status();
    QString code = found->isValid() && !found->isNull() ? trimmed(*found) : QString();
    // The barcode goes first; the goods code is tried only when no barcode matched. The blank test
    // is needed because every code begins with an empty prefix, which would answer the lowest code
    // on file.
    if (code.isEmpty() && !value.trimmed().isEmpty()) {
        auto prefix = st.scalar(QStringLiteral("SELECT goodno FROM st.goods WHERE %1 ORDER BY goodno LIMIT 1")
                                    .arg(st.dialect().beginsWithSql(QStringLiteral("goodno"), QStringLiteral(":v"))),
                                {{QStringLiteral("v"), value.trimmed()}});
        if (!prefix)
            return prefix.status();
        code = prefix->isValid() && !prefix->isNull() ? trimmed(*prefix) : QString();
    }
    if (code.isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無此貨品條碼", "S No goods has this barcode"));
    Cursor& l = lines();
    if (Status s = dropLines([&l]() { return trimmed(l.value(QStringLiteral("goodno"))).isEmpty(); }); !s)
        return s;
    // A scan counts in the panel's in-warehouse only: the same goods bound
    // elsewhere keeps its line and its warehouse.
    if (const int row = lineOf(code, inWarehouse)) {
        if (Status s = l.go(row); !s)
            return s;
        if (Status s = l.setValue(QStringLiteral("tradeqty"), dec(trade::decimalOf(l.value(QStringLiteral("tradeqty"))) + Decimal(1))); !s)
            return s;
    } else {
        if (Status s = l.appendBlank(); !s)
            return s;
        // Remembered because lineEntered positions by row number.
        const int added = l.recno();
        if (Status s = l.setValues({{QStringLiteral("goodno"), code}, {QStringLiteral("tradeqty"), dec(Decimal(1))},
                                    {QStringLiteral("istno"), inWarehouse.trimmed()}});
            !s)
            return s;
        // Gives the new line its key, which numberLines(false) below does not set.
        if (Status s = lineEntered(added); !s)
            return s;
    }
    if (Status s = numberLines(false); !s)
        return s;
    return code;
}

Decimal TransferDocument::scannedQuantity(const QString& goods, const QString& inWarehouse) const
{
    const int row = lineOf(goods, inWarehouse);
    // lineOf counts rows from 1, valueAt from 0.
    return row ? trade::decimalOf(lines().valueAt(row - 1, lines().fieldIndex(QStringLiteral("tradeqty")))) : Decimal(0);
}

// Replaces the quantity instead of adding to it. Without a matching line it does nothing and still
// answers ok.
Status TransferDocument::setScannedQuantity(const QString& goods, const QString& inWarehouse, const Decimal& quantity)
{
    const int row = lineOf(goods, inWarehouse);
    if (!row)
        return Status::ok();
    if (Status s = lines().go(row); !s)
        return s;
    return lines().setValue(QStringLiteral("tradeqty"), dec(quantity));
}

Status TransferDocument::copyLine(int row)
{
    Cursor& l = lines();
    if (Status s = l.go(row); !s)
        return s;
    QVariantMap values;
    // Read before appendBlank, which moves the cursor to the new row. line_no and pkno are left
    // out, so the copy does not share its source's key; lineEntered can supply one later.
    for (const char* f : {"goodno", "tradeqty", "istno", "desc2", "unit", "punit1", "punit2", "pquan1", "pquan2", "saleprice2"})
        values.insert(QLatin1String(f), l.value(QLatin1String(f)));
    if (Status s = l.appendBlank(); !s)
        return s;
    if (Status s = l.setValues(values); !s)
        return s;
    return numberLines(false);
}

// Looks each goods code up once and then answers from m_goods, which keeps the grid from querying
// at every repaint. A code not on file is kept too, as two blanks. Entries are not refreshed, so a
// name changed in st.goods after its first display does not show in this object.
QVariant TransferDocument::lineShows(int row, const QString& column) const
{
    const Cursor& l = lines();
    const QString code = trimmed(l.valueAt(row, l.fieldIndex(QStringLiteral("goodno"))));
    if (code.isEmpty())
        return QString();
    auto it = m_goods.constFind(code);
    if (it == m_goods.constEnd()) {
        auto q = m_session.store().exec(QStringLiteral("SELECT goodname, unit FROM st.goods WHERE goodno = :g"), {{QStringLiteral("g"), code}});
        std::pair<QString, QString> shown;
        if (q && q->next())
            shown = {trimmed(q->value(0)), trimmed(q->value(1))};
        it = m_goods.insert(code, shown);
    }
    // Every column other than unit answers the goods name.
    return column == u"unit" ? it->second : it->first;
}

} // namespace vn::addons
