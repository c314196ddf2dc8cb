/*
 * Keeps the rules for two cheque registers, received and issued, through one body of code: a
 * ChequeRegister supplies the table, party and wording that differ, and the functions build their
 * SQL from it. Saves and deletes are refused by looking for duplicate numbers and for a settlement
 * that carries the cheque. Batch cashing runs in two steps: dueCheques lists the candidates, and
 * cashCheques takes the ticked ones back, checks them against the table under a lock and cashes
 * all or none. The reports share one select builder that fills a PreparedReport, to which each
 * report adds its variables and layout name. The bank account rules at the end reuse the same
 * duplicate check.
 */
#include "addons/cheques/cheques.h"

#include "addons/cashbook/cashbook.h"

#include "core/settingpositions.h"
#include "core/words.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QHash>
#include <QSqlQuery>

namespace vn::addons {

using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }
QString text(const char* s) { return QLatin1String(s); }

// Returns null when the catalog lacks the table or the field, so callers must test the result
// before using it.
const FieldDef* fieldOf(const store::Store& st, const QString& table, const QString& field)
{
    const store::TableDef* t = st.catalog().table(table);
    return t ? t->field(field) : nullptr;
}

// Two values of one field equal as stored: texts without trailing blanks,
// numbers by value, dates and marks as such.
bool sameValue(const FieldDef& f, const QVariant& a, const QVariant& b)
{
    // Both sides go through the field's own conversion first, so an edited text and a stored
    // number can be compared. A value that cannot be converted counts as different, which makes
    // refuseChequeSave treat the field as changed.
    auto ca = f.coerce(a), cb = f.coerce(b);
    if (!ca || !cb)
        return false;
    switch (f.type) {
    case store::FieldType::C:
    case store::FieldType::M: {
        QString x = ca->toString(), y = cb->toString();
        // Only blanks at the end are dropped: "A12  " equals "A12", while " A12" does not.
        while (x.endsWith(u' '))
            x.chop(1);
        while (y.endsWith(u' '))
            y.chop(1);
        return x == y;
    }
    case store::FieldType::N:
        return ca->value<Decimal>() == cb->value<Decimal>();
    case store::FieldType::D:
        return ca->toDate() == cb->toDate();
    case store::FieldType::L:
        return ca->toBool() == cb->toBool();
    case store::FieldType::I:
        return ca->toInt() == cb->toInt();
    }
    return false;
}

// Builds the failure for both refusals. The settlement's kind comes from the register in the
// chosen language, and its number tells the user which document to open. The Chinese kind is read
// as UTF-8, the English one as Latin-1.
Status carriedRefusal(bool english, const ChequeRegister& reg, const QString& checkno, const QString& settlement, bool deleting)
{
    const QString kind = english ? text(reg.settlementEn) : QString::fromUtf8(reg.settlementZh);
    if (deleting)
        return Status::fail(store::uiText(english, "S票據 %1 由%2 %3 登錄,請由該單據刪除",
                                          "SThe cheque %1 belongs to the %2 %3; delete it there")
                                .arg(checkno, kind, settlement));
    return Status::fail(store::uiText(english, "S票據 %1 由%2 %3 登錄,金額、日期、對象、單號、銀行及外地不可在此變更",
                                      "SThe cheque %1 belongs to the %2 %3; its amount, dates, party, numbers, bank and out-of-town mark "
                                      "are changed there")
                            .arg(checkno, kind, settlement));
}

// The print variables that hold the decimals for quantities, prices and amounts, read from the
// settings at the positions named in the trade constants. Each report starts its variables from
// this map.
QVariantMap decimalsOf(const core::Globals& g)
{
    QVariantMap v;
    for (auto [name, pos] : {std::pair{"cQtydec", trade::m250_qtydec}, {"cPridec", trade::m251_pricedec}, {"cAmodec", trade::m252_amountdec}})
        v.insert(QLatin1String(name), g.getmark(pos, 1));
    return v;
}

// Every field of the register, then the party's and the account's names,
// as report columns; the select list over `h` (register), `p` (party), `a`
// (account).
struct ReportColumns {
    QList<FieldDef> fields;
    QStringList select;
};
// Fields and select expressions are appended in pairs and must stay in the same order, because the
// n-th field describes the n-th selected value. With `names` set, the party's name and then the
// account's name follow the register's own columns, and the statement must then also contain
// nameJoins for the aliases `p` and `a` to exist.
ReportColumns reportColumns(store::Store& st, const ChequeRegister& reg, bool names)
{
    ReportColumns c;
    if (const store::TableDef* t = st.catalog().table(text(reg.table)))
        for (const FieldDef& f : t->fields) {
            c.fields.append(f);
            c.select << QStringLiteral("h.") + store::Dialect::quoted(f.name);
        }
    if (names) {
        // When the catalog does not know a name field, a text field of fixed width stands in, so
        // the column count still matches the select list.
        const FieldDef* party = fieldOf(st, text(reg.partyTable), text(reg.partyName));
        const FieldDef* bank = fieldOf(st, QStringLiteral("ck.account"), QStringLiteral("accname"));
        c.fields.append(party ? *party : FieldDef::of(text(reg.partyName), "C(60)"));
        // The left joins give NULL when a cheque's party or account is not on file; it is turned
        // into an empty text here.
        c.select << QStringLiteral("COALESCE(p.%1, '')").arg(text(reg.partyName));
        c.fields.append(bank ? *bank : FieldDef::of(QStringLiteral("accname"), "C(30)"));
        c.select << QStringLiteral("COALESCE(a.accname, '')");
    }
    return c;
}

// Each cheque once, whatever its party or account stored twice.
QString nameJoins(const ChequeRegister& reg)
{
    // Grouping by code leaves one row per party and per account before joining. If account 01 is
    // stored twice, as "Main" and "Old", a plain join would list its cheque two times and count
    // its amount double; here min() picks "Main" and the cheque appears once. The left joins keep
    // cheques whose code has no match.
    return QStringLiteral(" LEFT JOIN (SELECT %1, min(%2) AS %2 FROM %3 GROUP BY %1) p ON p.%1 = h.%1"
                          " LEFT JOIN (SELECT accno, min(accname) AS accname FROM ck.account GROUP BY accno) a ON a.accno = h.accno")
        .arg(text(reg.partyField), text(reg.partyName), text(reg.partyTable));
}

// Maps the chosen kind of date to a column of the register. The result goes straight into SQL
// text, so it must remain one of these fixed names and not come from input.
QString dateColumn(ChequeDateKind k)
{
    switch (k) {
    case ChequeDateKind::Cash:
        return QStringLiteral("cashdate");
    case ChequeDateKind::Issue:
        return QStringLiteral("datadate");
    case ChequeDateKind::Expected:
        return QStringLiteral("pcashdate");
    }
    return QStringLiteral("cashdate");
}

QString kindText(ChequeDateKind k)
{
    switch (k) {
    case ChequeDateKind::Cash:
        return QStringLiteral("依兌現日期");
    case ChequeDateKind::Issue:
        return QStringLiteral("依付票日期");
    case ChequeDateKind::Expected:
        return QStringLiteral("依預估兌現日期");
    }
    return {};
}

QString statusChoiceText(ChequeStatusChoice c)
{
    switch (c) {
    case ChequeStatusChoice::Uncashed:
        return QStringLiteral("未兌");
    case ChequeStatusChoice::Cashed:
        return QStringLiteral("已兌");
    case ChequeStatusChoice::All:
        return QStringLiteral("全部");
    }
    return {};
}

// Puts each row's expected date into its cash date.
void expectedIntoCashdate(reporting::ReportTable& t)
{
    // A missing column gives a negative index, and the table is then left as it is. Only the
    // selected rows in memory change; the stored cash date is untouched.
    const int cash = t.column(u"cashdate"), expected = t.column(u"pcashdate");
    if (cash < 0 || expected < 0)
        return;
    for (int r = 0; r < t.rowCount(); ++r)
        t.setTyped(r, cash, t.value(r, expected).toDate());
}

// `capitals`: a further column `capamount`, the amount in capital numerals.
Result<reporting::PreparedReport> selected(store::Store& st, const ChequeRegister& reg, bool names, const QString& where,
                                      const QVariantMap& params, const QString& order, bool capitals = false)
{
    // `where` and `order` become part of the SQL text, so values belong in `params` under the
    // placeholder names used in `where`. Finding no rows is not a failure here: the report comes
    // back with `selected` false, and each caller decides whether that is an error.
    ReportColumns c = reportColumns(st, reg, names);
    if (capitals) {
        c.fields.append(FieldDef::of(QStringLiteral("capamount"), "C(120)"));
        // The database only supplies an empty text for this column, which keeps the select list in
        // step with the fields. The numerals are written in after the rows are read.
        c.select << QStringLiteral("''");
    }
    // All pieces go into one arg() call, which replaces the markers in a single pass; a percent
    // sign inside an inserted piece is therefore not taken for a marker. The join text starts with
    // its own blank, so none is needed after the alias `h`.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 h%3 WHERE %4 ORDER BY %5")
                            .arg(c.select.join(u','), text(reg.table), names ? nameJoins(reg) : QString(), where, order);
    auto rows = masters::selectReportTable(st, sql, params, c.fields);
    if (!rows)
        return rows.status();
    if (capitals) {
        const int amount = rows->column(u"amount"), words = rows->column(u"capamount");
        for (int i = 0; i < rows->rowCount(); ++i)
            rows->setTyped(i, words, core::capprice(rows->value(i, amount).value<Decimal>()));
    }
    reporting::PreparedReport r;
    r.rows = std::move(*rows);
    r.sql = sql;
    r.params = params;
    r.selected = r.rows.rowCount() > 0;
    return r;
}

} // namespace

const ChequeRegister& receivedCheques()
{
    // The initialisers are positional and must follow the member order of ChequeRegister. The
    // object is built on the first call and lives until the program ends, so callers may keep the
    // reference.
    static const ChequeRegister r{"checkin", "ck.checkin", "ctmno", "st.ctm", "ctmname", "wdatadate", "rem", "st.cashin", "收款單",
                                  "receipt", "已兌", "退票"};
    return r;
}

const ChequeRegister& issuedCheques()
{
    static const ChequeRegister r{"checkout", "ck.checkout", "supno", "st.sup", "supname", "indate", "remark", "st.cashout", "付款單",
                                  "payment", "已兌", "作廢"};
    return r;
}

// The fields that a settlement owns once it carries a cheque; refuseChequeSave compares just
// these. Fields outside the list, such as remarks, stay editable in the register.
QStringList settlementFields(const ChequeRegister& reg)
{
    return {QStringLiteral("checkno"), QStringLiteral("cashino"), QStringLiteral("amount"), QStringLiteral("cashdate"), text(reg.partyField),
            QStringLiteral("paybank"), QStringLiteral("outplace")};
}

// The wording of the choice for a status. Any value other than uncashed or cashed gets the
// register's third option, which is "退票" for received cheques and "作廢" for issued ones.
QString statusOption(const ChequeRegister& reg, int outchk)
{
    switch (outchk) {
    case kUncashed:
        return QStringLiteral("未兌");
    case kCashed:
        return QStringLiteral("兌現");
    default:
        return QString::fromUtf8(reg.thirdOption);
    }
}

// Unlike statusOption, the cashed text comes from the register here, and the remaining values read
// "退票" for both registers.
QString statusText(const ChequeRegister& reg, int outchk)
{
    switch (outchk) {
    case kUncashed:
        return QStringLiteral("未兌");
    case kCashed:
        return QString::fromUtf8(reg.cashedText);
    default:
        return QStringLiteral("退票");
    }
}

QDate pcashdate(const QDate& cashdate, int cashday)
{
    // Counts calendar days, so 30 January 2024 with 3 days gives 2 February 2024. Without a valid
    // cash date the result is a null date.
    return cashdate.isValid() ? cashdate.addDays(cashday) : QDate();
}

Result<QString> carryingSettlement(store::Store& st, const ChequeRegister& reg, const QString& cashino, const QString& checkno)
{
    // An empty result means that no settlement carries the cheque, while a failed query returns
    // its status; callers must keep the two apart. Blank numbers and the hand-entry mark are
    // answered without a query, since they cannot name a settlement.
    const QString no = cashino.trimmed(), cheque = checkno.trimmed();
    if (no.isEmpty() || no == kHandEntry || cheque.isEmpty())
        return QString();
    // Both numbers must match one settlement row. A cheque that merely names a settlement, with no
    // such row holding its own number, counts as not carried and stays free to change.
    auto q = st.exec(QStringLiteral("SELECT cashino FROM %1 WHERE cashino = :no AND checkno = :c").arg(text(reg.settlements)),
                     {{QStringLiteral("no"), no}, {QStringLiteral("c"), cheque}});
    if (!q)
        return q.status();
    return q->next() ? trimmed(q->value(0)) : QString();
}

namespace {

// Whether more than one row of `table` holds `code` in `field`, the table
// held so that two stations adding the same code meet here one after the other.
Result<bool> heldTwice(store::Store& st, const QString& table, const char* field, const QString& code)
{
    if (Status s = st.lockTables({table}); !s)
        return s;
    auto n = st.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :c").arg(table, QLatin1String(field)), {{QStringLiteral("c"), code}});
    if (!n)
        return n.status();
    // One row is accepted because it is the record being saved, so that record must already be in
    // the table when this runs. With the code stored once the answer is false, with two rows it is
    // true; called before the write, the count would miss the new row.
    return n->toInt() > 1;
}

} // namespace

// Checks in order: the number is not blank, no second row holds it, and no field owned by a
// settlement has changed. `before` holds the old values and is empty for a new cheque, which ends
// the check after the duplicate test. Being called with the new row already written is a
// precondition of that test.
Status refuseChequeSave(store::Store& st, const ChequeRegister& reg, const QVariantMap& before, const QVariantMap& now)
{
    const bool en = st.english();
    const QString number = trimmed(now.value(QStringLiteral("checkno")));
    if (number.isEmpty())
        return Status::fail(store::uiText(en, "S支票號碼不可空白", "SThe cheque number cannot be blank"));
    auto twice = heldTwice(st, text(reg.table), "checkno", number);
    if (!twice)
        return twice.status();
    if (*twice)
        return Status::fail(store::uiText(en, "S此編號已存在檔內", "SThis number already exists within the file") + u' ' + number);
    if (before.isEmpty())
        return Status::ok();
    // The settlement is looked up by the old numbers. If the new ones were used, editing the
    // cheque number or the settlement number would itself hide the link and let the change pass.
    const QString checkno = trimmed(before.value(QStringLiteral("checkno")));
    auto owner = carryingSettlement(st, reg, before.value(QStringLiteral("cashino")).toString(), checkno);
    if (!owner)
        return owner.status();
    if (owner->isEmpty())
        return Status::ok();
    for (const QString& f : settlementFields(reg)) {
        const FieldDef* def = fieldOf(st, text(reg.table), f);
        // A field missing from `now` counts as unchanged, so a caller may pass only part of the
        // record. A field unknown to the catalog is skipped, having no type to compare by. The
        // first difference found is enough to refuse.
        if (def && now.contains(f) && !sameValue(*def, before.value(f), now.value(f)))
            return carriedRefusal(en, reg, checkno, *owner, false);
    }
    return Status::ok();
}

Status refuseChequeDelete(store::Store& st, const ChequeRegister& reg, const QString& cashino, const QString& checkno)
{
    // Takes the cheque's stored numbers. If the lookup itself fails, its status is returned, so
    // the delete does not go ahead on an unanswered question.
    auto owner = carryingSettlement(st, reg, cashino, checkno);
    if (!owner)
        return owner.status();
    return owner->isEmpty() ? Status::ok() : carriedRefusal(st.english(), reg, checkno.trimmed(), *owner, true);
}

// ---- batch cashing -------------------------------------------------------------

namespace {

QString dueSql(const ChequeRegister& reg, bool names)
{
    // The first eight columns are read by position in dueRow, and the two names follow as 8 and 9,
    // so a new column has to be added in all the places that count them. Both forms share this
    // list, which lets cashCheques compare a fresh row with a listed one.
    const QString cols = QStringLiteral("h.%1, h.cashino, h.checkno, h.%2, h.amount, h.cashdate, h.%3, h.accno")
                             .arg(store::Dialect::rowIdentity(), text(reg.partyField), text(reg.secondDate));
    // The plain form serves the check inside cashCheques, where names are not needed and the joins
    // would only cost time under the lock. Rows without a cash date are in neither form, because a
    // comparison with NULL is not true.
    if (!names)
        return QStringLiteral("SELECT %1 FROM %2 h WHERE h.outchk = 1 AND h.cashdate <= :cut ORDER BY h.%3")
            .arg(cols, text(reg.table), store::Dialect::rowIdentity());
    return QStringLiteral("SELECT %1, COALESCE(p.%2, ''), COALESCE(a.accname, '') FROM %3 h%4 "
                          "WHERE h.outchk = 1 AND h.cashdate <= :cut ORDER BY h.cashdate, h.checkno, h.%5")
        .arg(cols, text(reg.partyName), text(reg.table), nameJoins(reg), store::Dialect::rowIdentity());
}

DueCheque dueRow(store::Store& st, const ChequeRegister& reg, const QSqlQuery& q)
{
    const QString t = text(reg.table);
    // Passes the driver's value through the dialect according to the field's type, so amounts and
    // dates have the same form in every DueCheque. Without a field definition the raw value is
    // used.
    auto typed = [&](const char* f, int i) {
        const FieldDef* d = fieldOf(st, t, QLatin1String(f));
        return d ? st.dialect().fromSql(*d, q.value(i)) : q.value(i);
    };
    DueCheque c;
    c.row = q.value(0).toLongLong();
    c.cashino = trimmed(q.value(1));
    c.checkno = trimmed(q.value(2));
    c.party = trimmed(q.value(3));
    c.amount = typed("amount", 4).value<Decimal>();
    c.cashdate = typed("cashdate", 5).toDate();
    c.secondDate = typed(reg.secondDate, 6).toDate();
    c.accno = trimmed(q.value(7));
    return c;
}

// Compares everything that dueRow reads. The party and account names and the tick are left out:
// the second reading does not fill them, so including them would make ticked cheques look changed.
bool sameListed(const DueCheque& a, const DueCheque& b)
{
    return a.row == b.row && a.cashino == b.cashino && a.checkno == b.checkno && a.party == b.party && a.amount == b.amount
           && a.cashdate == b.cashdate && a.secondDate == b.secondDate && a.accno == b.accno;
}

} // namespace

Result<QList<DueCheque>> dueCheques(store::Store& st, const ChequeRegister& reg, const QDate& cutoff)
{
    const FieldDef* day = fieldOf(st, text(reg.table), QStringLiteral("cashdate"));
    // The definition of the date column is needed to bind the cutoff in the form the database
    // stores.
    if (!day)
        return Status::fail(QStringLiteral("no table %1").arg(text(reg.table)));
    auto q = st.exec(dueSql(reg, true), {{QStringLiteral("cut"), st.dialect().toSql(*day, cutoff)}});
    if (!q)
        return q.status();
    QList<DueCheque> rows;
    while (q->next()) {
        DueCheque c = dueRow(st, reg, *q);
        // Positions 8 and 9 exist because the query was built with names.
        c.partyName = trimmed(q->value(8));
        c.accname = trimmed(q->value(9));
        rows.append(c);
    }
    return rows;
}

Result<int> cashCheques(store::Store& st, const ChequeRegister& reg, const QList<DueCheque>& listed)
{
    // The pointers refer into `listed`, which is const and outlives this call, so nothing is
    // copied. With nothing ticked the answer is 0 and no transaction or lock is taken.
    QList<const DueCheque*> ticked;
    for (const DueCheque& c : listed)
        if (c.ticked)
            ticked.append(&c);
    if (ticked.isEmpty())
        return 0;
    const bool en = st.english();
    // Opened before the lock and committed only at the very end; a return in between leaves the
    // updates uncommitted, which is what makes the batch all or nothing.
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    const QString table = text(reg.table);
    // Held from the check to the commit: no station changes a cheque between.
    if (Status s = st.lockTables({table}); !s)
        return s;
    // The uncashed cheques as they now stand, read once; every ticked one
    // must be among them as it was listed.
    QDate latest;
    // The latest listed date bounds the second reading: with cheques of 3 and 10 March ticked,
    // uncashed cheques up to 10 March are read. One moved to 12 March meanwhile is then not found,
    // which is right, since its date no longer agrees with the list.
    for (const DueCheque* c : ticked)
        if (c->cashdate.isValid() && (!latest.isValid() || c->cashdate > latest))
            latest = c->cashdate;
    const FieldDef* day = fieldOf(st, table, QStringLiteral("cashdate"));
    auto q = st.exec(dueSql(reg, false), {{QStringLiteral("cut"), st.dialect().toSql(*day, latest)}});
    if (!q)
        return q.status();
    // Keyed by row identity, not by cheque number, so that each ticked cheque is checked against
    // the very row that was listed.
    QHash<qint64, DueCheque> now;
    while (q->next()) {
        DueCheque c = dueRow(st, reg, *q);
        now.insert(c.row, c);
    }
    for (const DueCheque* c : ticked) {
        auto it = now.constFind(c->row);
        // A missing row means the cheque was deleted, is no longer uncashed or has moved past the
        // bound; a row that differs means it was edited. One such cheque stops the whole batch
        // before the first update.
        if (it == now.cend() || !sameListed(*it, *c))
            return Result<int>::fail(store::uiText(en, "S票據 %1 已在他處變更、兌現、退票或刪除,本次未兌現任何票據,請重新查詢",
                                                   "SThe cheque %1 was changed, cashed, bounced or deleted elsewhere; no cheque was "
                                                   "cashed, query again")
                                         .arg(c->checkno));
    }
    int cashed = 0;
    // Limits the parameters of one statement. 1200 ticked cheques go in three updates of 500, 500
    // and 200.
    constexpr int kChunk = 500;
    for (int from = 0; from < ticked.size(); from += kChunk) {
        QStringList marks;
        QVariantMap params;
        for (int i = from; i < std::min<int>(from + kChunk, int(ticked.size())); ++i) {
            // Names restart at r0 in each chunk, matching the parameter map that is made anew for
            // it.
            const QString p = QStringLiteral("r%1").arg(i - from);
            marks << u':' + p;
            params.insert(p, ticked[i]->row);
        }
        // The condition on outchk is repeated so that only rows still uncashed are changed and
        // counted; the count is compared with the ticked total below.
        auto n = st.runCounted(QStringLiteral("UPDATE %1 SET outchk = 2 WHERE outchk = 1 AND %2 IN (%3)")
                                   .arg(table, store::Dialect::rowIdentity(), marks.join(u',')),
                               params);
        if (!n)
            return n.status();
        cashed += *n;
    }
    // Each ticked entry must account for one changed row. The same row ticked twice within a chunk
    // matches IN only once, giving 1 against 2, and the batch is refused instead of being reported
    // wrongly.
    if (cashed != ticked.size())
        return Result<int>::fail(store::uiText(en, "S存檔不成功,請重存!", "SSave failed, please save again!"));
    if (Status s = tx.commit(); !s)
        return s;
    return cashed;
}

// ---- reports ------------------------------------------------------------------

Result<ChequePeriod> chequePeriodDefaults(store::Store& st, const ChequeRegister& reg)
{
    // Proposes the widest selection: the first and last cash date in the register, and the lowest
    // and highest code in the party file. The party codes come from the party's own table, so they
    // include parties without cheques.
    ChequePeriod p;
    const FieldDef* day = fieldOf(st, text(reg.table), QStringLiteral("cashdate"));
    auto d = st.exec(QStringLiteral("SELECT min(cashdate), max(cashdate) FROM %1").arg(text(reg.table)));
    if (!d)
        return d.status();
    if (d->next() && day) {
        p.from = st.dialect().fromSql(*day, d->value(0)).toDate();
        p.to = st.dialect().fromSql(*day, d->value(1)).toDate();
    }
    auto c = st.exec(QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(text(reg.partyField), text(reg.partyTable)));
    if (!c)
        return c.status();
    if (c->next()) {
        p.partyFrom = trimmed(c->value(0));
        p.partyTo = trimmed(c->value(1));
    }
    return p;
}

Result<reporting::PreparedReport> chequePeriodReport(store::Store& st, const core::Globals& g, const ChequeRegister& reg, const ChequePeriod& p)
{
    // The chosen kind decides which date column is filtered, and both bounds are inclusive. The
    // bounds are bound with the definition of cashdate whichever column is chosen.
    const QString date = QStringLiteral("h.") + dateColumn(p.kind);
    const FieldDef* day = fieldOf(st, text(reg.table), QStringLiteral("cashdate"));
    if (!day)
        return Status::fail(QStringLiteral("no table %1").arg(text(reg.table)));
    QStringList where{date + QStringLiteral(" >= :df"), date + QStringLiteral(" <= :dt"),
                      QStringLiteral("h.%1 >= :pf AND h.%1 <= :pt").arg(text(reg.partyField))};
    QVariantMap params{{QStringLiteral("df"), st.dialect().toSql(*day, p.from)},
                       {QStringLiteral("dt"), st.dialect().toSql(*day, p.to)},
                       {QStringLiteral("pf"), p.partyFrom.left(10).trimmed()},
                       {QStringLiteral("pt"), p.partyTo.left(10).trimmed()}};
    // The choice for all statuses adds no condition, so cheques of the third status are included
    // here, unlike in chequeAgeingReport.
    if (p.status == ChequeStatusChoice::Uncashed)
        where << QStringLiteral("h.outchk = 1");
    else if (p.status == ChequeStatusChoice::Cashed)
        where << QStringLiteral("h.outchk = 2");
    if (!p.bank.trimmed().isEmpty()) {
        where << QStringLiteral("h.accno = :bank");
        params.insert(QStringLiteral("bank"), p.bank.left(10).trimmed());
    }
    // Compares the text of the table names, so a copy of the register is recognised as well. The
    // answer also picks the variable names and the layout.
    const bool received = QLatin1String(reg.table) == QLatin1String(receivedCheques().table);
    // Received cheques go by the date they were chosen by; issued ones by the sort chosen.
    const ChequeDateKind sort = received ? p.kind : p.sort;
    auto r = selected(st, reg, true, where.join(QStringLiteral(" AND ")), params,
                      QStringLiteral("h.%1, h.checkno, h.%2").arg(dateColumn(sort), store::Dialect::rowIdentity()));
    if (!r)
        return r;
    if (r->rows.rowCount() == 0)
        return Status::fail(store::uiText(g.english(), "W無此資料", "WNo such data"));
    // The rows then carry the expected date under the name cashdate. This comes after the database
    // has sorted them, so it does not alter their order.
    if (p.kind == ChequeDateKind::Expected)
        expectedIntoCashdate(r->rows);
    QVariantMap v = decimalsOf(g);
    v.insert(QStringLiteral("xBdayno"), p.from);
    v.insert(QStringLiteral("xEdayno"), p.to);
    v.insert(received ? QStringLiteral("cBctmno") : QStringLiteral("cBsupno"), p.partyFrom);
    v.insert(received ? QStringLiteral("cEctmno") : QStringLiteral("cEsupno"), p.partyTo);
    v.insert(QStringLiteral("cBankno"), p.bank.trimmed());
    v.insert(QStringLiteral("cType"), statusChoiceText(p.status));
    v.insert(QStringLiteral("cType1"), kindText(p.kind));
    if (!received)
        v.insert(QStringLiteral("cStore"), kindText(p.sort));
    r->variables = v;
    r->layout = received ? QStringLiteral("rpckin") : QStringLiteral("rpckout");
    return r;
}

Result<reporting::PreparedReport> chequeAgeingReport(store::Store& st, const core::Globals& g, const QDate& start, ChequeStatusChoice choice)
{
    const ChequeRegister& reg = receivedCheques();
    const FieldDef* day = fieldOf(st, text(reg.table), QStringLiteral("cashdate"));
    if (!day)
        return Status::fail(QStringLiteral("no table ck.checkin"));
    // Only a lower bound is set: cheques due on the start date or at any time after it are taken.
    QString where = QStringLiteral("h.cashdate >= :d");
    if (choice == ChequeStatusChoice::Cashed)
        where += QStringLiteral(" AND h.outchk = 2");
    else if (choice == ChequeStatusChoice::Uncashed)
        where += QStringLiteral(" AND h.outchk = 1");
    else
        where += QStringLiteral(" AND h.outchk <> 3");
    auto r = selected(st, reg, true, where, {{QStringLiteral("d"), st.dialect().toSql(*day, start)}},
                      QStringLiteral("h.cashdate, h.checkno, h.%1").arg(store::Dialect::rowIdentity()));
    if (!r)
        return r;
    if (r->rows.rowCount() == 0)
        return Status::fail(store::uiText(g.english(), "S無此期間資料", "SNo data in this period"));
    QVariantMap v = decimalsOf(g);
    v.insert(QStringLiteral("dInitdate"), start);
    r->variables = v;
    r->layout = QStringLiteral("rpckage");
    return r;
}

// Single gives one run per cheque, and the other types give one run over the whole range. For
// three cheques, Single returns three runs, each with its own variables, while Two returns one run
// with three rows.
Result<QList<reporting::PreparedReport>> signOffRuns(store::Store& st, const core::Globals& g, const QString& from, const QString& to,
                                                SignOffType type)
{
    const ChequeRegister& reg = issuedCheques();
    auto all = selected(st, reg, false, QStringLiteral("h.checkno >= :f AND h.checkno <= :t"),
                        {{QStringLiteral("f"), from.left(10).trimmed()}, {QStringLiteral("t"), to.left(10).trimmed()}},
                        QStringLiteral("h.checkno, h.%1").arg(store::Dialect::rowIdentity()), true);
    if (!all)
        return all.status();
    if (all->rows.rowCount() == 0)
        return Status::fail(store::uiText(g.english(), "W無此資料", "WNo such data"));
    QVariantMap base = decimalsOf(g);
    base.insert(QStringLiteral("cBomdec"), g.get2mark(129, 1));
    QList<reporting::PreparedReport> runs;
    if (type != SignOffType::Single) {
        all->variables = base;
        all->layout = type == SignOffType::Two ? QStringLiteral("rpchksign22") : QStringLiteral("rpcheckout");
        runs.append(*all);
        return runs;
    }
    // One run per cheque: its names and numbers read together with the cheques.
    auto names = st.exec(QStringLiteral("SELECT h.%1, COALESCE(p.supname, ''), COALESCE(a.accname, ''), COALESCE(a.bkaccno, '') FROM %2 h "
                                        "LEFT JOIN (SELECT supno, min(supname) AS supname FROM st.sup GROUP BY supno) p ON p.supno = h.supno "
                                        "LEFT JOIN (SELECT accno, min(accname) AS accname, min(bkaccno) AS bkaccno FROM ck.account GROUP BY accno) a "
                                        "ON a.accno = h.accno WHERE h.checkno >= :f AND h.checkno <= :t ORDER BY h.checkno, h.%1")
                             .arg(store::Dialect::rowIdentity(), text(reg.table)),
                         {{QStringLiteral("f"), from.left(10).trimmed()}, {QStringLiteral("t"), to.left(10).trimmed()}});
    if (!names)
        return names.status();
    const reporting::ReportTable& t = all->rows;
    auto col = [&](const char* f) { return t.column(QString::fromLatin1(f)); };
    // Both results advance together, and the loop ends with the shorter one.
    for (int r = 0; r < t.rowCount() && names->next(); ++r) {
        QVariantMap v = base;
        const QDate issued = t.value(r, col("datadate")).toDate();
        const QDate due = t.value(r, col("cashdate")).toDate();
        const DatePieces ip = datePieces(issued, u'0'), dp = datePieces(due, u'0');
        v.insert(QStringLiteral("lcCheckno"), trimmed(t.value(r, col("checkno"))));
        v.insert(QStringLiteral("lcSupno"), trimmed(t.value(r, col("supno"))));
        v.insert(QStringLiteral("lcSupname"), trimmed(names->value(1)));
        v.insert(QStringLiteral("lcAccno"), trimmed(t.value(r, col("accno"))));
        v.insert(QStringLiteral("lcAccname"), trimmed(names->value(2)));
        v.insert(QStringLiteral("lcBkaccno"), trimmed(names->value(3)));
        v.insert(QStringLiteral("ldDatadate"), issued);
        v.insert(QStringLiteral("lcYear"), ip.year);
        v.insert(QStringLiteral("lcMonth"), ip.month);
        v.insert(QStringLiteral("lcDay"), ip.day);
        v.insert(QStringLiteral("ldCashdate"), due);
        v.insert(QStringLiteral("lcDYear"), dp.year);
        v.insert(QStringLiteral("lcDMonth"), dp.month);
        v.insert(QStringLiteral("lcDDay"), dp.day);
        v.insert(QStringLiteral("lnAmount"), t.value(r, col("amount")));
        // The numerals are made again from the row's amount for the variable; the table's own
        // capamount column serves the layouts that read rows.
        v.insert(QStringLiteral("lcCapamount"), core::capprice(t.value(r, col("amount")).value<Decimal>()));
        v.insert(QStringLiteral("lcRemark"), t.value(r, col("remark")).toString());
        reporting::PreparedReport run;
        run.rows = t;   // each run prints over the whole sign-off table from its first row
        run.variables = v;
        run.layout = QStringLiteral("rpchksign21");
        run.selected = true;
        runs.append(std::move(run));
    }
    return runs;
}

Result<reporting::PreparedReport> chequeFormPrint(store::Store& st, const core::Globals& g, const QString& checkno)
{
    // Uses the layout that signOffRuns takes for its last type, here for one cheque number. A
    // number that is not found is not a failure: the report returns with no rows and `selected`
    // false, so the caller has to look at that.
    auto r = selected(st, issuedCheques(), false, QStringLiteral("h.checkno = :c"), {{QStringLiteral("c"), checkno.left(10).trimmed()}},
                      QStringLiteral("h.%1").arg(store::Dialect::rowIdentity()), true);
    if (!r)
        return r;
    QVariantMap v = decimalsOf(g);
    v.insert(QStringLiteral("cBomdec"), g.get2mark(129, 1));
    r->variables = v;
    r->layout = QStringLiteral("rpcheckout");
    return r;
}

// ---- bank accounts ---------------------------------------------------------

Result<Decimal> accountRate(store::Store& st, const QString& currencyText, const Decimal& rate)
{
    // A rate already entered is kept; only zero asks for the currency's rate. The first three
    // characters of the text serve as the code, so "USD Dollar" looks up "USD".
    if (!rate.isZero())
        return rate;
    const QString code = currencyText.left(3).trimmed();
    auto q = st.exec(QStringLiteral("SELECT exrate FROM st.currency WHERE curtype = :c ORDER BY %1").arg(store::Dialect::rowIdentity()),
                     {{QStringLiteral("c"), code}});
    if (!q)
        return q.status();
    // An unknown currency leaves the rate at zero, without an error. If a code is stored more than
    // once, the row with the lowest identity decides.
    if (!q->next())
        return rate;
    const FieldDef* f = fieldOf(st, QStringLiteral("st.currency"), QStringLiteral("exrate"));
    return f ? st.dialect().fromSql(*f, q->value(0)).value<Decimal>() : rate;
}

// Follows the same order as the cheque check, and likewise expects the account's row to be written
// already, since heldTwice accepts one row with the code.
Status refuseAccountSave(store::Store& st, const QString& accno)
{
    const QString code = accno.trimmed();
    if (code.isEmpty())
        return Status::fail(store::uiText(st.english(), "S帳戶代號不可空白", "SThe account code cannot be blank"));
    auto twice = heldTwice(st, QStringLiteral("ck.account"), "accno", code);
    if (!twice)
        return twice.status();
    if (*twice)
        return Status::fail(store::uiText(st.english(), "S此編號已存在檔內", "SThis number already exists within the file") + u' ' + code);
    return Status::ok();
}

} // namespace vn::addons
