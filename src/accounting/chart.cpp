/*
 * Reads and changes the chart of accounts in `ga.items` and holds the checks a change must pass.
 * The account lists come from readAccounts(), which turns rows into Account values in code order.
 * saveChartRange() and addAccount() both load the known kinds, fill a blank kind from the code,
 * run rowFault() and then write inside a transaction. The range save also balances the openings of
 * the whole chart and asks accountUse() before a code may vanish. Failures come back as a Status
 * or Result whose text the caller can show.
 */
#include "accounting/chart.h"

#include "accounting/ledger.h"
#include "masters/stockreports.h"
#include "store/catalog.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/decimalvalue.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace vn::accounting {

using store::Decimal;
using store::Result;
using store::Status;
using store::Store;

namespace {

// A value that is already a Decimal passes as it is, without rounding; others are converted and
// rounded to two places, and what cannot be converted counts as zero. The save rounds once more
// before it adds or stores amounts.
Decimal amountOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return store::decimalOfValue(v).value_or(Decimal(0)).rounded(2);
}

// `where` goes into the SQL as text, so callers pass fixed clauses and bind the values through
// `params`; an empty clause reads the whole table. The column order in the SELECT must match the
// indexes 0 to 5 below.
Result<QList<Account>> readAccounts(Store& st, const QString& where, const QVariantMap& params)
{
    auto q = st.exec(QStringLiteral("SELECT itemno, itemname, short, kindno, remaina, remainb FROM ga.items %1 ORDER BY itemno").arg(where),
                     params);
    if (!q)
        return q.status();
    QList<Account> out;
    while (q->next()) {
        Account a;
        a.itemno = q->value(0).toString();
        a.itemname = q->value(1).toString();
        a.side = q->value(2).toString();
        a.kindno = q->value(3).toString();
        a.remaina = amountOf(q->value(4));
        a.remainb = amountOf(q->value(5));
        out.append(a);
    }
    return out;
}

// The codes are trimmed here because rowFault() looks them up trimmed; a kind padded with blanks
// would otherwise never match.
Result<QSet<QString>> kinds(Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT kindno FROM ga.kind"));
    if (!q)
        return q.status();
    QSet<QString> out;
    while (q->next())
        out.insert(q->value(0).toString().trimmed());
    return out;
}

QString notSaved(bool english) { return store::uiText(english, "S存檔不成功,請重存!", "SThe save failed; please save again!"); }

// Checks one account row as the chart stores it; the refusal text or empty.
QString rowFault(bool en, const Account& a, const QSet<QString>& known)
{
    // The first fault found is the one reported, so a bad code hides a bad side or kind in the
    // same row.
    if (!isAccountCode(a.itemno))
        return store::uiText(en, "S科目代號[%1]格式錯誤,須為 9999-XXX", "SThe account code [%1] does not fit 9999-XXX").arg(a.itemno);
    if (!isAccountSide(a.side))
        return store::uiText(en, "S請以 + 或空白表示借方科目,以 - 表示貸方科目", "SUse + or blank for a debit account, - for a credit account");
    if (!known.contains(a.kindno.trimmed()))
        return store::uiText(en, "S科目[%1]的類別[%2]不在檔內", "SThe kind [%2] of account [%1] is not on file").arg(a.itemno, a.kindno);
    // The name's length counts QString characters, not bytes: 40 Chinese characters pass and 41
    // are refused.
    if (!a.remaina.fits(14, 2) || !a.remainb.fits(14, 2) || a.itemname.size() > 40)
        return store::uiText(en, "S科目[%1]的資料超出欄位範圍", "SA value of account [%1] does not fit its field").arg(a.itemno);
    return {};
}

// The account's values as bound parameters; amounts go in as their exact
// text on the server and as numbers in the file.
QVariantMap accountParams(const Store& st, const Account& a)
{
    // A double cannot hold most cent values exactly, 0.10 for one, so the server gets the decimal
    // text instead.
    const bool server = st.engine() == store::Engine::PostgreSQL;
    // Rounded the same way as in the balance check, so the stored amounts are the ones that were
    // added up there.
    const Decimal ra = a.remaina.rounded(2), rb = a.remainb.rounded(2);
    return {{QStringLiteral("no"), a.itemno},
            {QStringLiteral("name"), a.itemname},
            {QStringLiteral("side"), a.side.trimmed()},
            {QStringLiteral("kind"), a.kindno.trimmed()},
            {QStringLiteral("ra"), server ? QVariant(ra.toString()) : QVariant(ra.toDouble())},
            {QStringLiteral("rb"), server ? QVariant(rb.toString()) : QVariant(rb.toDouble())}};
}

Status insertAccount(Store& st, const Account& a)
{
    return st.run(QStringLiteral("INSERT INTO ga.items (itemno, itemname, short, kindno, remaina, remainb) "
                                 "VALUES (:no, :name, :side, :kind, :ra, :rb)"),
                  accountParams(st, a));
}

} // namespace

bool isAccountCode(const QString& itemno)
{
    // The pattern lets blanks through after the dash, so the second test is needed: "1101-A  "
    // passes, while "1101-" followed by three blanks does not. Position 5 is the first character
    // after the dash.
    static const QRegularExpression mask(QStringLiteral("^[0-9]{4}-.{3}$"));
    return mask.match(itemno).hasMatch() && !itemno.mid(5).trimmed().isEmpty();
}

// "1101-001" gives "11". Whether that kind is on file is not asked here; rowFault() checks it
// afterwards.
QString defaultKind(const QString& itemno) { return itemno.left(2); }

bool isAccountSide(const QString& side)
{
    const QString s = side.trimmed();
    return s.isEmpty() || s == QStringLiteral("+") || s == QStringLiteral("-");
}

Result<QList<Account>> accounts(Store& st, const QString& from, const QString& to)
{
    // Only two blank bounds mean the whole chart; a single blank bound is compared as it stands.
    if (from.trimmed().isEmpty() && to.trimmed().isEmpty())
        return readAccounts(st, {}, {});
    return readAccounts(st, QStringLiteral("WHERE itemno >= :f AND itemno <= :t"),
                        {{QStringLiteral("f"), from}, {QStringLiteral("t"), to}});
}

Result<QList<Account>> accountsWithPrefix(Store& st, const QString& prefix)
{
    const QString p = prefix.trimmed();
    if (p.isEmpty())
        return readAccounts(st, {}, {});
    // The length comes from the trimmed prefix, so "110 " compares the first three characters with
    // "110". Comparing with substr instead of LIKE keeps % and _ in a typed prefix ordinary
    // characters.
    return readAccounts(st, QStringLiteral("WHERE substr(itemno, 1, %1) = :p").arg(p.size()), {{QStringLiteral("p"), p}});
}

Result<QString> accountName(Store& st, const QString& itemno)
{
    auto v = st.scalar(QStringLiteral("SELECT itemname FROM ga.items WHERE itemno = :n"), {{QStringLiteral("n"), itemno}});
    if (!v)
        return v.status();
    // A code that is not in the chart gives an empty name and no failure, so the caller cannot
    // tell it from an account with a blank name.
    return v->isNull() ? QString() : v->toString();
}

Result<QString> accountUse(Store& st, const QString& itemno)
{
    const bool en = st.english();
    struct Use { const char* db; const char* table; const char* field; const char* zh; const char* enText; };
    // The order decides which use is named, because the search stops at the first hit. Customers
    // and suppliers can hold an account in two fields, hence two entries each.
    static const Use uses[] = {
        {"ga", "acitem", "itemno", "傳票", "vouchers"},
        {"ga", "cacitem", "itemno", "現金傳票", "cash vouchers"},
        {"ga", "hacitem", "itemno", "歷史傳票", "closed-year vouchers"},
        {"sg", "modeli", "itemno", "分錄模型", "entry models"},
        {"sg", "ctmitem", "itemno1", "客戶科目", "customer accounts"},
        {"sg", "ctmitem", "itemno2", "客戶科目", "customer accounts"},
        {"sg", "supitem", "itemno1", "廠商科目", "supplier accounts"},
        {"sg", "supitem", "itemno2", "廠商科目", "supplier accounts"},
    };
    for (const auto& u : uses) {
        // A table that this database does not have cannot hold a use, and querying it would make
        // the whole check fail.
        if (!st.tableExists(QLatin1String(u.db), QLatin1String(u.table)))
            continue;
        // The table and field names come from the fixed list above and only the code is bound. One
        // row is enough to prove a use.
        auto q = st.exec(QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3 = :n LIMIT 1").arg(QLatin1String(u.db), QLatin1String(u.table), QLatin1String(u.field)),
                         {{QStringLiteral("n"), itemno}});
        if (!q)
            return q.status();
        if (q->next())
            return store::uiText(en, "S科目[%1]已用於%2,不可刪除或修改代號", "SThe account [%1] is used in %2; it cannot be deleted or recoded")
                .arg(itemno.trimmed(), en ? QLatin1String(u.enText) : QString::fromUtf8(u.zh));
    }
    return QString();
}

// Checks on the rows alone come first, then, inside the transaction, those that need the stored
// chart, and last the writes. Every return before the commit leaves the transaction uncommitted,
// so a new check belongs before the DELETE or must return in the same way.
Status saveChartRange(Store& st, const QString& from, const QString& to, QList<Account> rows, const std::function<void(const QString&)>& notice)
{
    const bool en = st.english();
    auto known = kinds(st);
    if (!known)
        return known.status();
    QList<Account> kept;
    // Works on a copy of each row. The default kind has to be filled in before rowFault() runs: a
    // blank kind on "1101-001" is then checked as "11" instead of being refused.
    for (Account a : rows) {
        if (a.itemno.trimmed().isEmpty())
            continue;
        if (a.kindno.trimmed().isEmpty())
            a.kindno = defaultKind(a.itemno);
        kept.append(a);
    }
    // Sorting puts equal codes side by side, so the next loop finds a duplicate by comparing
    // neighbours only. With no row or one row that loop does nothing.
    std::stable_sort(kept.begin(), kept.end(), [](const Account& a, const Account& b) { return a.itemno < b.itemno; });
    for (int i = 1; i < kept.size(); ++i)
        if (kept[i].itemno == kept[i - 1].itemno)
            return Status::fail(store::uiText(en, "S科目代號[%1]重覆,請修正!!", "SThe account code [%1] is repeated; please correct it!!")
                                    .arg(kept[i].itemno.leftJustified(8, u' ')));
    for (const auto& a : kept)
        if (const QString f = rowFault(en, a, *known); !f.isEmpty())
            return Status::fail(f);
    // Calling an empty std::function throws, and the parameter is empty by default, hence the
    // test.
    if (notice)
        notice(QStringLiteral("C科目重複檢查-OK-餘額借貸檢查--->科目資料回存中!"));

    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // Balance over the accounts outside the range and the rows: exact to the cent.
    auto outside = readAccounts(st, QStringLiteral("WHERE itemno < :f OR itemno > :t"), {{QStringLiteral("f"), from}, {QStringLiteral("t"), to}});
    if (!outside)
        return outside.status();
    // A row may carry a code outside the range that the chart already holds. Its stored amounts
    // must then be left out of the sum, or the account would count twice: once as stored and once
    // as edited.
    QSet<QString> rowCodes;
    for (const auto& a : kept)
        rowCodes.insert(a.itemno);
    // Decimal sums at two places compare exactly, so a difference of 0.01 is found and no
    // tolerance is needed.
    Decimal debit(0, 2), credit(0, 2);
    for (const auto& a : *outside)
        if (!rowCodes.contains(a.itemno)) {
            debit += a.remaina.rounded(2);
            credit += a.remainb.rounded(2);
        }
    for (const auto& a : kept) {
        debit += a.remaina.rounded(2);
        credit += a.remainb.rounded(2);
    }
    // The rows need not balance by themselves. If the other accounts hold 1000.00 debit and 400.00
    // credit, the rows must bring 600.00 more credit than debit.
    if (debit != credit)
        return Status::fail(store::uiText(en, "W期初餘額借貸不平衡,無法存檔,請修正!!", "WThe opening debits and credits do not balance; please correct them!!"));
    if (notice)
        notice(QStringLiteral("C科目重複檢查-ok-餘額借貸檢查-ok-科目資料回存中!"));

    // An account of the range that the rows drop (deleted or recoded) must be unused.
    auto inRange = accounts(st, from, to);
    if (!inRange)
        return inRange.status();
    // A recoded account shows up here under its old code: when "1101-001" becomes "1101-002", the
    // old code is missing from `rowCodes` and must be unused.
    for (const auto& a : *inRange) {
        if (rowCodes.contains(a.itemno))
            continue;
        auto use = accountUse(st, a.itemno);
        if (!use)
            return use.status();
        if (!use->isEmpty())
            return Status::fail(*use);
    }

    // Puts the general save failure text before the store's own message. It serves the writes and
    // the commit; the reads above return their status as it is.
    auto failed = [&](const Status& s) { return Status::fail(notSaved(en) + QStringLiteral("\n") + s.message()); };
    // Clears the whole range, so dropped accounts disappear and the kept ones are written anew
    // below.
    if (auto s = st.run(QStringLiteral("DELETE FROM ga.items WHERE itemno >= :f AND itemno <= :t"), {{QStringLiteral("f"), from}, {QStringLiteral("t"), to}}); !s)
        return failed(s);
    for (const auto& a : kept) {
        // The accounts of the range are already gone, so this can only hit one whose code lies
        // outside it; that account is overwritten.
        auto n = st.runCounted(QStringLiteral("UPDATE ga.items SET itemname = :name, short = :side, kindno = :kind, remaina = :ra, remainb = :rb "
                                              "WHERE itemno = :no"),
                               accountParams(st, a));
        if (!n)
            return failed(n.status());
        // No row updated means the code is not stored, which is the usual case for a row of the
        // range, so it is inserted.
        if (*n == 0)
            if (auto s = insertAccount(st, a); !s)
                return failed(s);
    }
    if (auto s = tx.commit(); !s)
        return failed(s);
    return Status::ok();
}

Status addAccount(Store& st, Account a)
{
    const bool en = st.english();
    auto known = kinds(st);
    if (!known)
        return known.status();
    if (a.kindno.trimmed().isEmpty())
        a.kindno = defaultKind(a.itemno);
    // Whatever openings the caller passed are set to zero. A new account therefore cannot upset
    // the chart's balance, and no balance check is needed here.
    a.remaina = Decimal(0, 2);
    a.remainb = Decimal(0, 2);
    if (const QString f = rowFault(en, a, *known); !f.isEmpty())
        return Status::fail(f);
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // Looked up in the same transaction as the insert, so that a code already on file gets its own
    // message instead of a general save failure.
    auto exists = st.scalar(QStringLiteral("SELECT count(*) FROM ga.items WHERE itemno = :n"), {{QStringLiteral("n"), a.itemno}});
    if (!exists)
        return exists.status();
    if (exists->toInt() > 0)
        return Status::fail(store::uiText(en, "S此科目代號已存在無法新增,請修正!", "SThis account code exists already; please correct it!"));
    if (auto s = insertAccount(st, a); !s)
        return Status::fail(notSaved(en) + QStringLiteral("\n") + s.message());
    return tx.commit();
}

Result<Decimal> getitemsv(store::Cursor& c, const QString& field)
{
    const int at = c.fieldIndex(field);
    if (at < 0)
        return Status::fail(QStringLiteral("沒有欄位 ") + field);
    Decimal sum(0);
    // Walks over the stored rows by index, without moving the cursor. Deleted rows are passed
    // over, and values that are not numbers add nothing.
    for (int r = 0; r < c.rowCount(); ++r) {
        if (c.state(r) == store::RowState::Deleted)
            continue;
        const QVariant v = c.valueAt(r, at);
        if (auto d = store::decimalOfValue(v))
            sum += *d;
    }
    // Moving to the first row is tried only when there are records; an empty cursor simply returns
    // the sum of zero.
    if (c.reccount() > 0)
        if (Status s = c.first(); !s)
            return s;
    return sum;
}

Result<ChartPrint> chartPrint(Store& st, const QString& from, const QString& to, bool withBalance, const QString& decimals)
{
    // The catalog's definitions describe the report's fields. Both tables must be known, because
    // the pointers are dereferenced below.
    const store::TableDef* items = st.catalog().table(QStringLiteral("ga.items"));
    const store::TableDef* kind = st.catalog().table(QStringLiteral("ga.kind"));
    if (!items || !kind)
        return Status::fail(QStringLiteral("ga.items"));
    QList<store::FieldDef> fields;
    QStringList select;
    // `fields` and `select` must grow in step: each definition describes the selected column at
    // the same position.
    for (const char* f : {"itemno", "itemname", "short", "kindno", "remaina", "remainb"}) {
        fields.append(*items->field(QLatin1String(f)));
        select.append(QStringLiteral("i.") + store::Dialect::quoted(QLatin1String(f)));
    }
    fields.append(*kind->field(QStringLiteral("kindname")));
    select.append(QStringLiteral("COALESCE(k.kindname, '')"));
    // Grouping gives one row per kind, so a kind stored twice cannot print an account twice. The
    // LEFT JOIN keeps accounts whose kind is not on file, and COALESCE gives them a blank name.
    QString sql = QStringLiteral("SELECT %1 FROM ga.items i LEFT JOIN (SELECT kindno, MIN(kindname) AS kindname FROM ga.kind GROUP BY kindno) k "
                                 "ON k.kindno = i.kindno WHERE i.itemno >= :f AND i.itemno <= :t")
                      .arg(select.join(u", "));
    // An account with 100.00 on both sides nets to zero and is left out, just like one without
    // openings.
    if (withBalance)
        sql += QStringLiteral(" AND i.remaina - i.remainb <> 0");
    sql += QStringLiteral(" ORDER BY i.itemno");
    auto rows = masters::selectReportTable(st, sql, {{QStringLiteral("f"), from}, {QStringLiteral("t"), to}}, fields);
    if (!rows)
        return rows.status();
    ChartPrint p;
    p.rows = std::move(*rows);
    p.variables = {{QStringLiteral("cBitemno"), from},
                   {QStringLiteral("cEitemno"), to},
                   {QStringLiteral("cPtype"), withBalance ? QStringLiteral("有餘額") : QStringLiteral("全部")},
                   {QStringLiteral("cPridec"), decimals}};
    return p;
}

} // namespace vn::accounting
