/*
 * Keeps a table's open order and rental in the database between touches, and turns an open order
 * into a sales document at check-out. Open orders and rentals share one set of save, load and drop
 * routines, steered by an OrderTables description of their tables and columns. A version read with
 * the order travels in `storedVersion` and is compared again before an open order is replaced.
 * Check-out works out the customer, totals and points first, then stores the sale, the optional
 * receipt and the removal of the table's order in one transaction, and empties the order on the
 * screen last.
 */
#include "touch/sales/touchsave.h"

#include "core/cp950.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "store/documentset.h"
#include "store/savetransaction.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/viewwrite.h"
#include "touch/sales/ordertotals.h"
#include "touch/sales/touchhost.h"
#include "touch/touchsettings.h"
#include "trade/countercash.h"
#include "trade/documentkinds.h"
#include "trade/madesale.h"
#include "trade/points.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QSqlQuery>
#include <variant>

namespace vn::touch {

using store::Decimal;
using store::Result;
using store::Status;
using store::uiText;

namespace {

// ---- the stored form of an order ---------------------------------------------------
// Each column with the member it keeps; the names are fixed here, never
// taken from outside.
template <typename Row>
using Member = std::variant<QString Row::*, Decimal Row::*, int Row::*>;

// Ties a database column to the member it fills. Saving and loading both walk the same lists of
// these, so a column added to a list is written and read from then on, and must exist in each
// table that uses the list.
template <typename Row>
struct Column {
    const char* name;
    Member<Row> member;
};

// The rate shares rate1..rate5 sit in an array; each gets a column of its own.
struct RateColumn {
    const char* name;
    int index;
};

// The lists give the order of the SELECT columns as well, and loading reads the results by
// position. `line_no` and `pkno` are separate on purpose: the first is the shown number, the
// second the key the lines are sorted by on loading. The commission rates are missing here because
// kRates adds them.
const QList<Column<TouchLine>>& lineColumns()
{
    static const QList<Column<TouchLine>> columns{
        {"line_no", &TouchLine::line_no},     {"goodno", &TouchLine::goodno},       {"goodname2", &TouchLine::goodname2},
        {"tradeqty", &TouchLine::tradeqty},   {"tradeqty2", &TouchLine::tradeqty2}, {"wtradeqty", &TouchLine::wtradeqty},
        {"saleprice", &TouchLine::saleprice}, {"saleprice2", &TouchLine::saleprice2}, {"listprice", &TouchLine::listprice},
        {"cost", &TouchLine::cost},           {"stax", &TouchLine::stax},           {"discrate", &TouchLine::discrate},
        {"amount", &TouchLine::amount},       {"gamount", &TouchLine::gamount},     {"oprice", &TouchLine::oprice},
        {"oamount", &TouchLine::oamount},     {"pkno", &TouchLine::pkno},           {"bpkno", &TouchLine::bpkno},
        {"okind", &TouchLine::okind},         {"prodno", &TouchLine::prodno},       {"goodno2", &TouchLine::goodno2},
        {"gnote2", &TouchLine::gnote2},       {"gnote15", &TouchLine::gnote15},     {"rem", &TouchLine::rem},
        {"smemo", &TouchLine::smemo},         {"sizerem", &TouchLine::sizerem},     {"omemo", &TouchLine::omemo},
        {"orem", &TouchLine::orem},           {"oaddpri", &TouchLine::oaddpri},     {"pmemo", &TouchLine::pmemo},
        {"pgrem", &TouchLine::pgrem},         {"paddpri", &TouchLine::paddpri},     {"tsmno", &TouchLine::tsmno},
        {"tskno", &TouchLine::tskno},         {"tsgno", &TouchLine::tsgno},         {"mkdname", &TouchLine::mkdname},
        {"notdis", &TouchLine::notdis},       {"nosmark", &TouchLine::nosmark},     {"prtmark", &TouchLine::prtmark},
        {"datakind", &TouchLine::datakind},   {"discname", &TouchLine::discname},   {"peopleqty", &TouchLine::peopleqty},
        {"pointqty", &TouchLine::pointqty},   {"tunitqty", &TouchLine::tunitqty},   {"pklist1", &TouchLine::pklist1},
        {"pklist2", &TouchLine::pklist2},     {"pklist3", &TouchLine::pklist3},
    };
    return columns;
}

// The rental table holds everything an open order's line has plus two columns. They are added to a
// copy, so the list for open orders stays as it is.
const QList<Column<TouchLine>>& rentalLineColumns()
{
    static const QList<Column<TouchLine>> columns = [] {
        QList<Column<TouchLine>> c = lineColumns();
        c.append({"rentqty", &TouchLine::rentqty});
        c.append({"unitp", &TouchLine::unitp});
        return c;
    }();
    return columns;
}

// A pointer to member can't name an element of an array, so the rates go by index. They follow the
// listed columns in both the INSERT and the SELECT, and loading relies on that position.
const RateColumn kRates[] = {{"rate1", 0}, {"rate2", 1}, {"rate3", 2}, {"rate4", 3}, {"rate5", 4}};

const QList<Column<TouchHeader>>& orderHeaderColumns()
{
    static const QList<Column<TouchHeader>> columns{
        {"tradeno", &TouchHeader::tradeno},     {"deskno", &TouchHeader::deskno},         {"ctmno", &TouchHeader::ctmno},
        {"salesno", &TouchHeader::salesno},     {"sendtype", &TouchHeader::sendtype},     {"recptype", &TouchHeader::recptype},
        {"taxmark", &TouchHeader::taxmark},     {"taxkind", &TouchHeader::taxkind},       {"taxrate", &TouchHeader::taxrate},
        {"taxamount", &TouchHeader::taxamount}, {"taxamount0", &TouchHeader::taxamount0}, {"amount", &TouchHeader::amount},
        {"tax", &TouchHeader::tax},             {"curtype", &TouchHeader::curtype},       {"exrate", &TouchHeader::exrate},
        {"imaxno", &TouchHeader::iMaxno},       {"bmaxno", &TouchHeader::bmaxno},         {"opuser", &TouchHeader::opuser},
    };
    return columns;
}

const QList<Column<TouchHeader>>& rentalHeaderColumns()
{
    static const QList<Column<TouchHeader>> columns{
        {"tradeno", &TouchHeader::tradeno},     {"ctmno", &TouchHeader::ctmno},   {"salesno", &TouchHeader::salesno},
        {"taxkind", &TouchHeader::taxkind},     {"taxrate", &TouchHeader::taxrate}, {"taxamount", &TouchHeader::taxamount},
        {"amount", &TouchHeader::amount},       {"tax", &TouchHeader::tax},       {"imaxno", &TouchHeader::iMaxno},
    };
    return columns;
}

// The two pairs of tables an order lives in.
struct OrderTables {
    const char* header;
    const char* lines;
    const char* tableField;     // the header's field holding the table's code
    const QList<Column<TouchHeader>>& (*headerColumns)();
    const QList<Column<TouchLine>>& (*lineColumns)();
};

// An open order is found by its `deskno` and may carry a different `tradeno`. With table A3 and
// order number 1005, the header is looked up by A3 and its lines by 1005.
const OrderTables kOpenOrder{"oi.toutp", "oi.toitem", "deskno", &orderHeaderColumns, &lineColumns};
// A rental has no column for the table: the table's code is itself the `tradeno`, so header and
// lines are both found by it.
const OrderTables kRental{"oi.trent", "oi.trentitem", "tradeno", &rentalHeaderColumns, &rentalLineColumns};

// Turns a member into a value to bind, by whichever of the three types the variant holds. Text
// loses its outer blanks here and again in take(), so padded and unpadded codes come back alike.
template <typename Row>
QVariant bound(const Row& row, const Member<Row>& m)
{
    if (auto text = std::get_if<QString Row::*>(&m))
        return (row.**text).trimmed();
    if (auto number = std::get_if<Decimal Row::*>(&m))
        return QVariant::fromValue(row.**number);
    return row.*std::get<int Row::*>(m);
}

template <typename Row>
void take(Row& row, const Member<Row>& m, const QVariant& v)
{
    if (auto text = std::get_if<QString Row::*>(&m))
        row.**text = v.toString().trimmed();
    else if (auto number = std::get_if<Decimal Row::*>(&m))
        row.**number = trade::decimalOf(v);
    else
        row.*std::get<int Row::*>(m) = trade::wholeOf(v);
}

// An invalid date becomes a null string rather than a made-up day; loading parses it back to an
// invalid QDate.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

// Column names double as parameter names: for `oi.toutp` with tradeno and amount it yields INSERT
// INTO oi.toutp (tradeno, amount) VALUES (:tradeno, :amount). The map of values must therefore use
// the column names as its keys.
QString insertSql(const char* table, const QStringList& names)
{
    QStringList params;
    for (const QString& n : names)
        params.append(u':' + n);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

Status refuseBlankTable(bool english, const QString& table)
{
    if (table.trimmed().isEmpty())
        return Status::fail(uiText(english, "S 請先選擇桌號", "S Choose a table first"));
    return Status::ok();
}

// Removes the table's order, header and lines, inside the caller's transaction.
Status removeOrder(store::Store& st, const OrderTables& t, const QString& table)
{
    const QVariantMap p{{QStringLiteral("t"), table.trimmed()}};
    // The lines go first because they are found through the header's order number. With the header
    // already gone the inner SELECT would return nothing and the lines would stay behind.
    if (Status s = st.run(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (SELECT tradeno FROM %2 WHERE %3 = :t)")
                              .arg(QLatin1String(t.lines), QLatin1String(t.header), QLatin1String(t.tableField)),
                          p);
        !s)
        return s;
    return st.run(QStringLiteral("DELETE FROM %1 WHERE %2 = :t").arg(QLatin1String(t.header), QLatin1String(t.tableField)), p);
}

// What the table holds now, header and lines, condensed; empty when it
// holds no order. Inside a transaction that holds both tables.
Result<QByteArray> tableVersion(store::Store& st, const OrderTables& t, const QString& table)
{
    // MIN returns one row even when nothing matches, with NULL in it, so a table without an order
    // can be told from a failed query.
    auto number = st.scalar(QStringLiteral("SELECT MIN(tradeno) FROM %1 WHERE %2 = :t").arg(QLatin1String(t.header), QLatin1String(t.tableField)),
                            {{QStringLiteral("t"), table.trimmed()}});
    if (!number)
        return number.status();
    // The empty version equals the `storedVersion` of a newly made TouchOrder, so the first save
    // of a new order passes the comparison as long as the table is still free.
    if (number->isNull())
        return QByteArray();
    auto head = store::storedVersion(st, {{QLatin1String(t.header), QLatin1String(t.tableField)}}, table.trimmed());
    if (!head)
        return head;
    auto lines = store::storedVersion(st, {{QLatin1String(t.lines), QStringLiteral("tradeno")}}, number->toString());
    if (!lines)
        return lines;
    return QByteArray(*head + *lines);
}

// Two stations putting one table's order down one after the other: the
// second took it up before the first stored its own, so it would replace
// lines it never saw.
Status refuseStale(store::Store& st, const OrderTables& t, const QString& table, const QByteArray& read)
{
    // Suppose two stations load version V1. The first saves and the table now holds V2; the second
    // still carries V1, so its save is refused. A failure to read the version is returned as that
    // failure, not reported as a conflict.
    auto now = tableVersion(st, t, table);
    if (!now)
        return now.status();
    return *now == read ? Status::ok() : store::updateConflictStatus(st.english());
}

// The order's tables, held from the save's start, so two stations' saves
// of one table come one after the other.
QStringList orderTables(const OrderTables& t) { return {QLatin1String(t.header), QLatin1String(t.lines)}; }

// `version`, when given, is what the caller read of the table: anything
// else stored there refuses the save; after it, what the save stored.
Status saveOrder(store::Store& st, const OrderTables& t, const TouchOrder& order, const QString& table, QByteArray* version = nullptr)
{
    if (Status s = refuseBlankTable(st.english(), table); !s)
        return s;
    // The new version waits here until the transaction has succeeded. If it went straight into
    // `*version`, an attempt that was rolled back and tried again would compare the table with a
    // version that was never kept.
    QByteArray stored;
    const Status saved = store::runSaveTransaction(st, orderTables(t), [&]() -> Status {
        if (version)
            if (Status s = refuseStale(st, t, table, *version); !s)
                return s;
        // The order is replaced whole, not updated line by line: everything stored for the table
        // is deleted and written anew. Lines taken off the order in memory disappear from the
        // database that way.
        if (Status s = removeOrder(st, t, table); !s)
            return s;
        // The changes go into a copy, so the caller's header keeps its own `deskno` and `tradeno`.
        // An open order without a number takes the table's code: on table A3 a blank `tradeno` is
        // stored as A3, while 1005 stays 1005. A rental takes the table's code in either case,
        // since that is the field it is looked up by.
        TouchHeader header = order.header;
        header.deskno = table.trimmed();
        if (header.tradeno.trimmed().isEmpty() || t.tableField == QLatin1String("tradeno"))
            header.tradeno = table.trimmed();
        // The number must not clash with another table's order.
        auto clash = st.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tradeno = :n").arg(QLatin1String(t.header)),
                               {{QStringLiteral("n"), header.tradeno.trimmed()}});
        if (!clash)
            return clash.status();
        // This table's own header was deleted a few steps earlier in the same transaction, so a
        // row that still has the number belongs to another table. Checking before the delete would
        // count the order against itself. The failure returned here undoes the delete.
        if (clash->toInt() > 0)
            return Status::fail(uiText(st.english(), "S 單號 %1 已由其他桌使用", "S Order number %1 is used by another table").arg(header.tradeno.trimmed()));

        QStringList names;
        QVariantMap values;
        for (const auto& c : t.headerColumns()) {
            names.append(QLatin1String(c.name));
            values.insert(QLatin1String(c.name), bound(header, c.member));
        }
        // The variant in Column holds text, decimals and whole numbers but no dates or times, so
        // these two are added by hand. loadOrder() reads them in the same place, after the listed
        // columns.
        names.append({QStringLiteral("tradedate"), QStringLiteral("tradetime")});
        values.insert(QStringLiteral("tradedate"), dateText(header.tradedate));
        values.insert(QStringLiteral("tradetime"), header.tradetime.isValid() ? header.tradetime.toString(QStringLiteral("HH:mm:ss")) : QString());
        if (Status s = st.run(insertSql(t.header, names), values); !s)
            return s;

        QStringList lineNames{QStringLiteral("tradeno")};
        for (const auto& c : t.lineColumns())
            lineNames.append(QLatin1String(c.name));
        for (const auto& r : kRates)
            lineNames.append(QLatin1String(r.name));
        // The statement is the same for each line, so it is built once and only the bound values
        // change.
        const QString lineSql = insertSql(t.lines, lineNames);
        for (const TouchLine& line : order.lines) {
            QVariantMap v{{QStringLiteral("tradeno"), header.tradeno.trimmed()}};
            for (const auto& c : t.lineColumns())
                v.insert(QLatin1String(c.name), bound(line, c.member));
            for (const auto& r : kRates)
                v.insert(QLatin1String(r.name), QVariant::fromValue(line.rate[r.index]));
            if (Status s = st.run(lineSql, v); !s)
                return s;
        }
        if (!version)
            return Status::ok();
        // Read inside the transaction, while the tables are still held, so it describes exactly
        // what this save wrote and not a later save by another station.
        auto now = tableVersion(st, t, table);
        if (!now)
            return now.status();
        stored = *now;
        return Status::ok();
    });
    // After a failed save the caller keeps the version it had read, which still describes what it
    // knows of the table.
    if (saved && version)
        *version = stored;
    return saved;
}

// Reads an order back with its lines. A table without an order gives an empty optional, which is a
// success; a failed query gives a status. Callers have to tell the two apart before using the
// value.
Result<std::optional<TouchOrder>> loadOrder(store::Store& st, const OrderTables& t, const QString& table)
{
    // Taken before the rows: a save another station stores in between
    // makes this one older than what is read, so the next save is refused
    // rather than replacing lines it did not read.
    auto version = tableVersion(st, t, table);
    if (!version)
        return version.status();
    QStringList names;
    for (const auto& c : t.headerColumns())
        names.append(QLatin1String(c.name));
    auto q = st.exec(QStringLiteral("SELECT %1, tradedate, tradetime FROM %2 WHERE %3 = :t")
                         .arg(names.join(QStringLiteral(", ")), QLatin1String(t.header), QLatin1String(t.tableField)),
                     {{QStringLiteral("t"), table.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<TouchOrder>();
    TouchOrder order;
    int i = 0;
    // `i` runs on through the listed columns to `tradedate` and `tradetime`, so the SELECT above
    // and these reads must keep the same order.
    for (const auto& c : t.headerColumns())
        take(order.header, c.member, q->value(i++));
    order.header.tradedate = QDate::fromString(q->value(i++).toString().trimmed(), Qt::ISODate);
    order.header.tradetime = QTime::fromString(q->value(i).toString().trimmed(), QStringLiteral("HH:mm:ss"));
    // Open orders take the trimmed code the caller asked for. For a rental `deskno` stays empty,
    // as its table has no such column.
    if (t.tableField == QLatin1String("deskno"))
        order.header.deskno = table.trimmed();

    QStringList lineNames;
    for (const auto& c : t.lineColumns())
        lineNames.append(QLatin1String(c.name));
    for (const auto& r : kRates)
        lineNames.append(QLatin1String(r.name));
    // Keys rise as lines are added, so sorting by `pkno` brings the lines back in the order they
    // were keyed. Without it the database could return them in any order.
    auto lines = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE tradeno = :n ORDER BY pkno")
                             .arg(lineNames.join(QStringLiteral(", ")), QLatin1String(t.lines)),
                         {{QStringLiteral("n"), order.header.tradeno}});
    if (!lines)
        return lines.status();
    while (lines->next()) {
        TouchLine line;
        int k = 0;
        for (const auto& c : t.lineColumns())
            take(line, c.member, lines->value(k++));
        for (const auto& r : kRates)
            line.rate[r.index] = trade::decimalOf(lines->value(k++));
        order.lines.append(line);
    }
    // The current line isn't stored. A loaded order starts on its last line, or at -1 when it has
    // no lines.
    order.makeLastCurrent();
    order.storedVersion = *version;
    return std::optional<TouchOrder>(std::move(order));
}

// With a version the order is dropped only if the table still holds what the caller read; without
// one it is dropped whatever it holds. Both run in a transaction that holds the header and line
// tables.
Status dropOrder(store::Store& st, const OrderTables& t, const QString& table, const QByteArray* version = nullptr)
{
    return store::runSaveTransaction(st, orderTables(t), [&]() -> Status {
        if (version)
            if (Status s = refuseStale(st, t, table, *version); !s)
                return s;
        return removeOrder(st, t, table);
    });
}

// ---- check-out ----------------------------------------------------------------------

// The check-out's customer, with the day his month closes on: read once,
// so the sale and its receipt fall in the same month.
struct SaleCustomer {
    QString code;
    int debtday = 0;
};

// A code typed on the screen wins over the walk-in customer from the settings; with neither, the
// check-out stops. Either code must exist in `st.ctm`, so a wrongly set walk-in code is refused
// like a mistyped one.
Result<SaleCustomer> customerOf(store::Store& st, const core::Globals& g, const TouchHost& host)
{
    const bool en = g.english();
    QString code = host.fgetkey2.trimmed();
    if (code.isEmpty())
        code = TouchSettings(g).walkInCustomer();
    if (code.isEmpty())
        return Result<SaleCustomer>::fail(uiText(en, "S 請輸入客戶編號", "S Enter the customer's code"));
    auto found = st.exec(QStringLiteral("SELECT debtday FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), code}});
    if (!found)
        return found.status();
    if (!found->next())
        return Result<SaleCustomer>::fail(uiText(en, "S 客戶 %1 不存在", "S Customer %1 is not on file").arg(code));
    return SaleCustomer{code, trade::wholeOf(found->value(0))};
}

// The order's currency; none: the sale's default one, as a new sale takes it.
QString saleCurrency(const core::Globals& g, const TouchHeader& h)
{
    // The order's own currency comes first, then the setting, then NTD. writeSale() and saleRow()
    // both ask here, so the stored sale and the points formulas see the same one.
    QString currency = h.curtype.trimmed();
    if (currency.isEmpty())
        currency = g.getmark(trade::m335_currency, 3).trimmed();
    return currency.isEmpty() ? QStringLiteral("NTD") : currency;
}

// The sales document of the order: its header and one line per goods line,
// stored by the writer of sales made from other documents.
Status writeSale(store::Store& st, core::Globals& g, const trade::MadeSale& sale, const TouchOrder& order, const Totals& totals,
                 const QString& tradeno, const QString& customer, const QString& monthsec, const QDate& date)
{
    const TouchHeader& h = order.header;
    const Decimal amount = totals.amount;
    // Tax is rounded to a whole number before it is added: amount 200 with tax 10.4 gives tax 10
    // and a total of 210. saleRow(), checkOutOffer() and checkOut() round the same way. If one of
    // them differed, the cash asked for would not match the stored total.
    const Decimal tax = totals.tax.rounded(0);
    trade::SaleSource source;
    // The header's values come from the bound parameters, not from a stored document, so the
    // source is a query of exactly one row to hang them on.
    source.from = QStringLiteral("(SELECT 1 AS one) x");
    source.params = {{QStringLiteral("c"), customer},
                     {QStringLiteral("d"), dateText(date)},
                     // Tax on top of the prices, or none added: the prices include it.
                     {QStringLiteral("taxmark"), int(tax.isZero() ? trade::TaxIncluded : trade::TaxAdded)},
                     {QStringLiteral("amount"), QVariant::fromValue(amount)},
                     {QStringLiteral("tax"), QVariant::fromValue(tax)},
                     {QStringLiteral("tamount"), QVariant::fromValue(amount + tax)},
                     {QStringLiteral("salesno"), h.salesno.trimmed()},
                     {QStringLiteral("sendtype"), h.sendtype.trimmed()},
                     {QStringLiteral("curtype"), saleCurrency(g, h)},
                     {QStringLiteral("exrate"), QVariant::fromValue(h.exrate.isZero() ? Decimal(1) : h.exrate)},
                     {QStringLiteral("monthsec"), monthsec}};
    source.header = {{"ctmno", QStringLiteral(":c")},         {"tradedate", QStringLiteral(":d")},    {"taxmark", QStringLiteral(":taxmark")},
                     {"amount", QStringLiteral(":amount")},   {"tax", QStringLiteral(":tax")},        {"tamount", QStringLiteral(":tamount")},
                     {"salesno", QStringLiteral(":salesno")}, {"sendtype", QStringLiteral(":sendtype")}, {"curtype", QStringLiteral(":curtype")},
                     {"exrate", QStringLiteral(":exrate")},   {"monthsec", QStringLiteral(":monthsec")}};
    source.lineFields = {QStringLiteral("line_no"),  QStringLiteral("goodno"),     QStringLiteral("saleprice"), QStringLiteral("tradeqty"),
                         QStringLiteral("discrate"), QStringLiteral("saleprice2"), QStringLiteral("rem")};
    int number = 0;
    for (const TouchLine& line : order.lines) {
        if (line.goodno.trimmed().isEmpty())
            continue;
        // The remark is trimmed again after being cut to length, because the cut can leave a blank
        // at its end.
        source.lineRows.append({{QStringLiteral("line_no"), ++number},
                                {QStringLiteral("goodno"), line.goodno.trimmed()},
                                {QStringLiteral("saleprice"), QVariant::fromValue(line.saleprice)},
                                {QStringLiteral("tradeqty"), QVariant::fromValue(line.tradeqty)},
                                {QStringLiteral("discrate"), QVariant::fromValue(line.discrate)},
                                {QStringLiteral("saleprice2"), QVariant::fromValue(line.saleprice2)},
                                {QStringLiteral("rem"), core::leftCp950(line.rem.trimmed(), 60).trimmed()}});
    }
    return sale.write(st, tradeno, source);
}

} // namespace

// Passing the address of `storedVersion` both checks it and renews it after success, so the same
// order can be saved repeatedly without loading it again.
Status saveOpenOrder(store::Store& st, TouchOrder& order, const QString& table)
{
    return saveOrder(st, kOpenOrder, order, table, &order.storedVersion);
}
Result<std::optional<TouchOrder>> loadOpenOrder(store::Store& st, const QString& table) { return loadOrder(st, kOpenOrder, table); }
Status dropOpenOrder(store::Store& st, const QString& table) { return dropOrder(st, kOpenOrder, table); }
// Meant for an order the caller has read: it stays in place if another station has stored
// something else for the table since. The overload without `read` makes no such comparison.
Status dropOpenOrder(store::Store& st, const TouchOrder& read, const QString& table) { return dropOrder(st, kOpenOrder, table, &read.storedVersion); }
Status saveRental(store::Store& st, const TouchOrder& rental, const QString& table) { return saveOrder(st, kRental, rental, table); }
Result<std::optional<TouchOrder>> loadRental(store::Store& st, const QString& table) { return loadOrder(st, kRental, table); }
Status dropRental(store::Store& st, const QString& table) { return dropOrder(st, kRental, table); }

namespace {

// The points of an order for a customer, by the points rules (see SalePoints).
Result<SalePoints> pointsOf(store::Store& st, const core::Globals& g, const TouchHost& host, const TotalsCopy& copy,
                            const QString& customer, const Decimal& due, const QVariantMap& document)
{
    SalePoints p;
    // With points switched off, everything stays at its default and the customer's balance isn't
    // read. A customer who doesn't collect still gets the available balance filled in, but earns
    // and redeems nothing.
    p.on = trade::pointsOn(g);
    if (!p.on)
        return p;
    auto held = trade::availablePoints(st, customer);
    if (!held)
        return held.status();
    p.available = held->available;
    p.collects = held->stoppoint == 0;
    if (!p.collects)
        return p;
    // Here each goods line states its own points, and the sign decides the side: 2 pieces at 5
    // points earn 10, 1 piece at -30 redeems 30. Each product is rounded before it is added up.
    // Subtracting the negative keeps `redeemed` a positive number.
    if (copy.qty == QtyRule::Points) {
        for (const TouchLine& l : host.order.lines) {
            if (l.goodno.trimmed().isEmpty())
                continue;
            const Decimal n = (l.tradeqty * l.pointqty).rounded(host.cQtydec);
            if (n.isNegative())
                p.redeemed = p.redeemed - n;
            else
                p.earned = p.earned + n;
        }
        return p;
    }
    // Otherwise the points come from a formula over the amount due, and this way only earns. A
    // formula that fails doesn't stop the sale: its message goes into `notice` and `earned` keeps
    // its default.
    auto earned = trade::earnedPoints(g, trade::earningBase(g, trade::EarningDocument::Sale, {.total = due}),
                                      {{QStringLiteral("outp"), trade::pointScriptRow(document)}});
    if (earned)
        p.earned = *earned;
    else
        p.notice = earned.message();
    return p;
}

// The sale's row as the points formulas read it.
QVariantMap saleRow(const core::Globals& g, const TouchHost& host, const QString& customer, const Totals& totals, const QDate& date)
{
    const Decimal tax = totals.tax.rounded(0);
    // `monthsec` is left blank, so the offer and the check-out feed the points formula the same
    // row; checkOut() fills it in later, for the receipt.
    return {{QStringLiteral("ctmno"), customer},
            {QStringLiteral("tradedate"), dateText(date)},
            {QStringLiteral("curtype"), saleCurrency(g, host.order.header)},
            {QStringLiteral("exrate"), QVariant::fromValue(host.order.header.exrate.isZero() ? Decimal(1) : host.order.header.exrate)},
            {QStringLiteral("amount"), QVariant::fromValue(totals.amount)},
            {QStringLiteral("tax"), QVariant::fromValue(tax)},
            {QStringLiteral("tamount"), QVariant::fromValue(totals.amount + tax)},
            {QStringLiteral("monthsec"), QString()}};
}

} // namespace

// With 210 due and 200 handed over, the message says 10 is missing.
QString cashShortText(bool english, const Decimal& due, const Decimal& cash, int amountDecimals)
{
    return uiText(english, "S 收現金額不足,尚差 %1", "S The cash is %1 short").arg((due - cash).toString(amountDecimals));
}

// Works out what the customer owes and the points involved, without writing anything. It uses the
// same totals, rounding and points helpers as checkOut(), so with the same TotalsCopy and an
// unchanged order both arrive at the same amount.
Result<CheckOutOffer> checkOutOffer(store::Store& st, core::Globals& g, TouchHost& host, const TotalsCopy& copy)
{
    const QDate date = host._xtoday.isValid() ? host._xtoday : g._xtoday;
    const Totals totals = orderTotals(host, copy);
    CheckOutOffer offer;
    offer.due = totals.amount + totals.tax.rounded(0);
    auto customer = customerOf(st, g, host);
    if (!customer)
        return customer.status();
    auto points = pointsOf(st, g, host, copy, customer->code, offer.due, saleRow(g, host, customer->code, totals, date));
    if (!points)
        return points.status();
    offer.points = *points;
    return offer;
}

// Returns the new sale's number. Everything that can be refused without touching the database's
// contents is checked first, then the sale is stored with or without a receipt. `host.order` is
// emptied and `done` filled only after the save has succeeded, so after a failure the order is
// still on the screen and can be tried again.
Result<QString> checkOut(store::Store& st, core::Globals& g, TouchHost& host, const TouchPayment& payment, CheckedOut* done)
{
    const bool en = g.english();
    // writeSale() skips lines without a goods code, so an order of such lines alone would give a
    // sale with no lines.
    const bool anyGoods = std::any_of(host.order.lines.cbegin(), host.order.lines.cend(),
                                      [](const TouchLine& l) { return !l.goodno.trimmed().isEmpty(); });
    if (!anyGoods)
        return Result<QString>::fail(uiText(en, "S 尚未點選任何商品,無法結帳", "S The order has no goods to check out"));
    // The working date of the screen counts, not the computer's clock; the global one steps in
    // when the screen has none.
    const QDate date = host._xtoday.isValid() ? host._xtoday : g._xtoday;
    auto customer = customerOf(st, g, host);
    if (!customer)
        return customer.status();
    // The month the sale falls in depends on the customer's closing day. It is worked out once and
    // given to both the sale and the receipt.
    const QString monthsec = trade::getdebtm(g, customer->debtday, date);
    const Totals totals = orderTotals(host, payment.totals);
    const Decimal due = totals.amount + totals.tax.rounded(0);
    QVariantMap document = saleRow(g, host, customer->code, totals, date);
    auto points = pointsOf(st, g, host, payment.totals, customer->code, due, document);
    if (!points)
        return points.status();
    // Points move only on the receipt: an order that redeems or earns by its
    // lines writes one even when nothing is left to pay.
    const bool linePoints = points->collects && payment.totals.qty == QtyRule::Points
                            && !(points->earned.isZero() && points->redeemed.isZero());
    // When paid at once, an order with 210 due gets a receipt, and so does one with 0 due that
    // redeems 30 points by its lines. One with 0 due and no line points is stored as a sale alone,
    // as is any order not paid at once.
    const bool paying = payment.paidAtOnce && (due > Decimal(0) || linePoints);
    if (paying && g.getmark(core::m243_cashinmode, 1) != u"0")
        return Result<QString>::fail(uiText(en, "S 此功能收款單單號需選擇自動流水號", "S This needs receipts numbered by automatic serial numbers"));
    if (payment.cash && payment.cash->isNegative())
        return Result<QString>::fail(uiText(en, "S收現金額不可為負數", "SThe cash cannot be negative"));
    // No cash given means the exact amount is paid, so only a stated sum is compared. With 210
    // due, 200 is refused and 500 passes, leaving change to give back.
    if (paying && payment.cash && *payment.cash < due)
        return Result<QString>::fail(cashShortText(en, due, *payment.cash, host.cAmodec));

    const trade::MadeSale sale(g, trade::sale(g));
    const QString handNumbered = uiText(en, "S 銷貨單號由使用者輸入,無法結帳", "S Sales documents are numbered by hand; the order cannot be checked out");
    // Everything but the receipt, inside the one retrying transaction of
    // the check-out (the receipt's own when it pays). The sale takes its
    // number there, again on every attempt, so a failed check-out leaves
    // the counter as it was.
    QString tradeno;
    // Works on the store it is handed, so it can run in the receipt's transaction or in one of its
    // own. It must not open a transaction itself. `tradeno` lives outside because the caller needs
    // it afterwards; a repeated attempt overwrites it.
    const auto storeSale = [&](store::Store& s) -> Status {
        // All the tables are held before the number is taken, including those of the open order,
        // so no other station can change the table's order while it becomes a sale.
        if (Status locked = s.lockTables({QStringLiteral("st.outp"), QStringLiteral("st.opitem"), QStringLiteral("st.dgoods"),
                                          QStringLiteral("oi.toutp"), QStringLiteral("oi.toitem")});
            !locked)
            return locked;
        auto next = sale.takeNumber(s, date);
        if (!next)
            return next.status();
        tradeno = *next;
        if (tradeno.isEmpty())
            return Status::fail(handNumbered);
        if (Status w = writeSale(s, g, sale, host.order, totals, tradeno, customer->code, monthsec, date); !w)
            return w;
        // The table is freed in the same transaction as the sale is stored: either both happen or
        // neither. Without a table there is no stored order to remove.
        if (!payment.table.trimmed().isEmpty())
            return removeOrder(s, kOpenOrder, payment.table);
        return Status::ok();
    };

    CheckedOut out;
    out.due = due;
    out.points = *points;
    if (paying) {
        // The counter cash receipt settles what was handed over (never more
        // than is due; the rest is change, noted on the sale's remark) and
        // records the points the sale earns and redeems.
        trade::CounterCash c;
        c.ctmno = customer->code;
        // The sale is new and nothing has been paid on it, so the due, open and unpaid amounts all
        // start at the same figure.
        c.due = due;
        c.openUnpaid = due;
        c.unpaid = due;
        c.cash = payment.cash ? *payment.cash : due;
        c.points = points->on;
        // The receipt wants the stop mark itself, so `collects` is turned back into it: 0
        // collects, 1 doesn't.
        c.stoppoint = points->collects ? 0 : 1;
        c.currentPoints = points->available;
        c.addPoints = points->earned;
        c.cutPoints = points->redeemed;
        trade::counterCashLeft(c);
        document.insert(QStringLiteral("monthsec"), monthsec);
        c.document = document;
        auto taken = trade::confirmCounterCash(c, g);
        if (!taken)
            return taken.status();
        out.cash = c.cash;
        out.change = taken->change;
        // With 210 due and 500 handed over, 210 is kept and 290 is change. Line points need the
        // receipt even when nothing is kept; otherwise control falls through to storing the sale
        // alone.
        if (taken->kept > Decimal(0) || linePoints) {
            // The receipt's save stores the sale first, in its own retrying
            // transaction, and the sale takes its number there: the receipt
            // settles the number taken, and a failed check-out leaves the
            // counter as it was.
            // Sales numbered by hand are refused before the receipt's save,
            // in the check-out's own words: the setting tells, no number
            // need be read for it.
            if (core::numberingMode(g, trade::kSaleKind.numbering) == u'1')
                return Result<QString>::fail(handNumbered);
            // The sale has no number yet. The callback below supplies it once storeSale() has
            // taken one.
            c.tradeno.clear();
            auto receipt = trade::writeCounterCash(g, st, c, *taken, [&](store::Store& s) -> Result<QString> {
                if (Status w = storeSale(s); !w)
                    return w;
                return tradeno;
            });
            if (!receipt)
                return receipt.status();
            out.receipt = *receipt;
            // Reached only when the sale and its receipt are both stored; an earlier reset would
            // lose the order on a failed save.
            host.order = TouchOrder();
            if (done)
                *done = out;
            return tradeno;
        }
    }
    // The way without a receipt: the same storeSale() runs in a transaction of its own.
    if (Status s = store::runSaveTransaction(st, [&] { return storeSale(st); }); !s)
        return s;
    host.order = TouchOrder();
    if (done)
        *done = out;
    return tradeno;
}

} // namespace vn::touch
