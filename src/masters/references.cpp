/*
 * Keeps master codes from being removed or renamed while other records hold them. One static table
 * lists, per master, the tables and fields that carry its key, and the checks count rows through
 * it. For a single record, `firstUse` finds the first table that still names the key, and
 * `inUseMessage` words the refusal. For a master edited in a grid, `codesLeaving` collects the old
 * codes while the row changes are still pending, and `refuseCodesInUse` then tests them against
 * the store once the rows are written. A query that fails is passed on as an error, so it is not
 * taken for "not in use".
 */
#include "masters/references.h"

#include "store/cursor.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSet>
#include <array>

namespace vn::masters {

namespace {

// Each master's rows stand together; documents before their lines, so the
// message names the record a user knows first.
constexpr std::array kReferences = std::to_array<KeyReference>({
    // ---- customers
    {"st.ctm", "st.quot", "ctmno", "報價單", "quotations"},
    {"st.ctm", "st.qitem", "ctmno", "報價單明細", "quotation lines"},
    {"st.ctm", "st.outp", "ctmno", "銷貨單", "sales documents"},
    {"st.ctm", "st.outp", "ctmno2", "銷貨單", "sales documents"},
    {"st.ctm", "st.opitem", "ctmno", "銷貨單明細", "sales lines"},
    {"st.ctm", "st.sitem", "ctmno", "銷貨單明細", "sales lines"},
    {"st.ctm", "st.outback", "ctmno", "銷退單", "sales returns"},
    {"st.ctm", "st.obitem", "ctmno", "銷退單明細", "sales return lines"},
    {"st.ctm", "st.preout", "ctmno", "預收款單", "advance receipts"},
    {"st.ctm", "st.cashin", "ctmno", "收款單", "receipts"},
    {"st.ctm", "st.prepo", "ctmno", "採購單", "purchase orders"},
    {"st.ctm", "st.inp", "ctmno", "進貨單", "purchases"},
    {"st.ctm", "st.tran", "ctmno", "調撥單", "transfers"},
    {"st.ctm", "st.tritem", "ctmno", "調撥單明細", "transfer lines"},
    {"st.ctm", "oi.cosalc", "ctmno", "療程訂單", "course orders"},
    {"st.ctm", "oi.cositem", "ctmno", "療程訂單明細", "course order lines"},
    {"st.ctm", "oi.cositem2", "ctmno", "療程訂單明細", "course order lines"},
    {"st.ctm", "oi.coscpay", "ctmno", "療程繳款", "course payments"},
    {"st.ctm", "oi.cooutp", "ctmno", "服務單", "services"},
    {"st.ctm", "oi.coopitem", "ctmno", "服務單明細", "service lines"},
    {"st.ctm", "oi.coopitemg", "ctmno", "服務單明細", "service lines"},
    {"st.ctm", "oi.scbook", "ctmno", "預約", "bookings"},
    {"st.ctm", "oi.cashi", "ctmno", "收支簿", "cash book entries"},
    {"st.ctm", "oi.cgitem", "ctmno", "客戶價格表", "customer price lists"},
    {"st.ctm", "oi.toutp", "ctmno", "桌位點餐", "open table orders"},
    {"st.ctm", "oi.trent", "ctmno", "租借單", "rentals"},
    {"st.ctm", "oi.tsgoods", "ctmno", "借出貨品", "goods on loan"},
    {"st.ctm", "rg.ctmreg", "ctmno", "掛號", "registrations"},
    {"st.ctm", "rg.visias", "ctmno", "看診紀錄", "visits"},
    {"st.ctm", "rg.vitem", "cctmno", "看診紀錄明細", "visit lines"},
    {"st.ctm", "ck.checkin", "ctmno", "應收票據", "cheques received"},
    {"st.ctm", "cr.svevent", "ctmno", "客服紀錄", "service messages"},
    {"st.ctm", "ga.acc", "ctmno", "傳票", "vouchers"},
    {"st.ctm", "ga.acitem", "ctmno", "傳票明細", "voucher lines"},
    {"st.ctm", "ga.cashacc", "ctmno", "現金傳票", "cash vouchers"},
    {"st.ctm", "ga.cacitem", "ctmno", "現金傳票明細", "cash voucher lines"},
    {"st.ctm", "ga.hacc", "ctmno", "歷史傳票", "past vouchers"},
    {"st.ctm", "ga.hacitem", "ctmno", "歷史傳票明細", "past voucher lines"},
    {"st.ctm", "ga.case", "ctmno", "專案", "projects"},
    // ---- customer kinds
    {"st.ckind", "st.ctm", "ckindno", "客戶資料", "customers"},
    // ---- departments
    {"ga.dept", "st.outp", "deptno", "銷貨單", "sales documents"},
    {"ga.dept", "st.outback", "deptno", "銷退單", "sales returns"},
    {"ga.dept", "st.cashin", "deptno", "收款單", "receipts"},
    {"ga.dept", "st.inp", "deptno", "進貨單", "purchases"},
    {"ga.dept", "st.inpback", "deptno", "進退單", "purchase returns"},
    {"ga.dept", "st.cashout", "deptno", "付款單", "payments"},
    {"ga.dept", "st.tran", "deptno", "調撥單", "transfers"},
    {"ga.dept", "oi.cosalc", "deptno", "療程訂單", "course orders"},
    {"ga.dept", "oi.cooutp", "deptno", "服務單", "services"},
    {"ga.dept", "ga.acc", "deptno", "傳票", "vouchers"},
    {"ga.dept", "ga.acitem", "deptno", "傳票明細", "voucher lines"},
    {"ga.dept", "ga.cashacc", "deptno", "現金傳票", "cash vouchers"},
    {"ga.dept", "ga.cacitem", "deptno", "現金傳票明細", "cash voucher lines"},
    {"ga.dept", "ga.hacc", "deptno", "歷史傳票", "past vouchers"},
    {"ga.dept", "ga.hacitem", "deptno", "歷史傳票明細", "past voucher lines"},
    {"ga.dept", "st.usermark", "deptno", "使用者帳號", "user accounts"},
    // ---- projects
    {"ga.case", "st.outp", "caseno", "銷貨單", "sales documents"},
    {"ga.case", "st.outback", "caseno", "銷退單", "sales returns"},
    {"ga.case", "st.cashin", "caseno", "收款單", "receipts"},
    {"ga.case", "st.inp", "caseno", "進貨單", "purchases"},
    {"ga.case", "st.inpback", "caseno", "進退單", "purchase returns"},
    {"ga.case", "st.cashout", "caseno", "付款單", "payments"},
    {"ga.case", "oi.cosalc", "caseno", "療程訂單", "course orders"},
    {"ga.case", "oi.cooutp", "caseno", "服務單", "services"},
    {"ga.case", "oi.cashi", "caseno", "收支簿", "cash book entries"},
    {"ga.case", "ga.acc", "caseno", "傳票", "vouchers"},
    {"ga.case", "ga.acitem", "caseno", "傳票明細", "voucher lines"},
    {"ga.case", "ga.cashacc", "caseno", "現金傳票", "cash vouchers"},
    {"ga.case", "ga.cacitem", "caseno", "現金傳票明細", "cash voucher lines"},
    {"ga.case", "ga.hacc", "caseno", "歷史傳票", "past vouchers"},
    {"ga.case", "ga.hacitem", "caseno", "歷史傳票明細", "past voucher lines"},
    // ---- goods (stock per warehouse not zero is checked beside these rows)
    {"st.goods", "st.qitem", "goodno", "報價單明細", "quotation lines"},
    {"st.goods", "st.opitem", "goodno", "銷貨單明細", "sales lines"},
    {"st.goods", "st.obitem", "goodno", "銷退單明細", "sales return lines"},
    {"st.goods", "st.poitem", "goodno", "請購單明細", "purchase requisition lines"},
    {"st.goods", "st.ipitem", "goodno", "進貨單明細", "purchase lines"},
    {"st.goods", "st.ibitem", "goodno", "進退單明細", "purchase return lines"},
    {"st.goods", "st.tritem", "goodno", "調撥單明細", "transfer lines"},
    {"st.goods", "oi.course", "goodno", "療程項目", "course items"},
    {"st.goods", "oi.coopitemg", "goodno", "服務單用料", "service goods lines"},
    // ---- courses
    {"oi.course", "oi.cositem", "cono", "療程訂單明細", "course order lines"},
    {"oi.course", "oi.cositem2", "cono", "療程訂單明細", "course order lines"},
    {"oi.course", "oi.coopitem", "cono", "服務單明細", "service lines"},
    {"oi.course", "oi.cobom", "bcono", "套裝資料", "packages"},
    {"oi.course", "oi.cobitem", "cono", "套裝明細", "package lines"},
    {"oi.course", "oi.scbook", "cono", "預約", "bookings"},
    {"oi.course", "rg.vitemh", "cono", "看診處置明細", "visit treatment lines"},
    {"oi.course", "rg.isitemh", "cono", "病歷範本處置明細", "template treatment lines"},
    // ---- income-and-expense items
    {"oi.costi", "oi.cashi", "itemno", "收支單明細", "cash book lines"},
    // ---- course kinds
    {"oi.cokind", "oi.course", "cokno", "療程資料", "courses"},
    // ---- suppliers
    {"st.sup", "st.prepo", "supno", "請購單", "purchase requisitions"},
    {"st.sup", "st.poitem", "supno", "請購單明細", "purchase requisition lines"},
    {"st.sup", "st.inp", "supno", "進貨單", "purchases"},
    {"st.sup", "st.ipitem", "supno", "進貨單明細", "purchase lines"},
    {"st.sup", "st.inpback", "supno", "進退單", "purchase returns"},
    {"st.sup", "st.ibitem", "supno", "進退單明細", "purchase return lines"},
    {"st.sup", "st.cashout", "supno", "付款單", "payments"},
    {"st.sup", "ck.checkout", "supno", "應付票據", "cheques issued"},
    // ---- staff
    {"st.sales", "st.quot", "salesno", "報價單", "quotations"},
    {"st.sales", "st.outp", "salesno", "銷貨單", "sales documents"},
    {"st.sales", "st.outback", "salesno", "銷退單", "sales returns"},
    {"st.sales", "st.preout", "salesno", "預收款單", "advance receipts"},
    {"st.sales", "st.prepo", "salesno", "請購單", "purchase requisitions"},
    {"st.sales", "st.inp", "salesno", "進貨單", "purchases"},
    {"st.sales", "st.inpback", "salesno", "進退單", "purchase returns"},
    {"st.sales", "st.tran", "salesno", "調撥單", "transfers"},
    {"st.sales", "oi.cosalc", "salesno", "療程訂單", "course orders"},
    {"st.sales", "oi.cositem", "salesno", "療程訂單明細", "course order lines"},
    {"st.sales", "oi.cooutp", "salesno", "服務單", "services"},
    {"st.sales", "oi.coopitem", "salesno", "服務單明細", "service lines"},
    {"st.sales", "oi.scbook", "ssalesno", "預約", "bookings"},
    {"st.sales", "rg.ctmreg", "salesno", "掛號", "registrations"},
    {"st.sales", "rg.visias", "salesno", "看診紀錄", "visits"},
    // ---- goods kinds
    {"st.gkind", "st.goods", "kindno", "貨品資料", "goods"},
    // ---- warehouses
    {"st.stock", "st.outp", "stno", "銷貨單", "sales documents"},
    {"st.stock", "st.outback", "stno", "銷退單", "sales returns"},
    {"st.stock", "st.inp", "stno", "進貨單", "purchases"},
    {"st.stock", "st.inpback", "stno", "進退單", "purchase returns"},
    {"st.stock", "st.tran", "stno", "調撥單", "transfers"},
    {"st.stock", "st.tran", "istno", "調撥單", "transfers"},
    {"st.stock", "st.tritem", "stno", "調撥單明細", "transfer lines"},
    {"st.stock", "st.tritem", "istno", "調撥單明細", "transfer lines"},
    {"st.stock", "oi.coopitemg", "stno", "服務單用料", "service goods lines"},
    {"st.stock", "st.dgoods", "stno", "分倉庫存", "stock per warehouse", "quantity <> 0"},
    // ---- currencies
    {"st.currency", "st.quot", "curtype", "報價單", "quotations"},
    {"st.currency", "st.outp", "curtype", "銷貨單", "sales documents"},
    {"st.currency", "st.outback", "curtype", "銷退單", "sales returns"},
    {"st.currency", "st.preout", "curtype", "預收款單", "advance receipts"},
    {"st.currency", "st.cashin", "curtype", "收款單", "receipts"},
    {"st.currency", "st.inp", "curtype", "進貨單", "purchases"},
    {"st.currency", "st.inpback", "curtype", "進退單", "purchase returns"},
    {"st.currency", "st.cashout", "curtype", "付款單", "payments"},
    {"st.currency", "st.tran", "curtype", "調撥單", "transfers"},
    {"st.currency", "oi.cosalc", "curtype", "療程訂單", "course orders"},
    {"st.currency", "st.sup", "curtype", "廠商資料", "suppliers"},
    // ---- bank accounts
    {"ck.account", "ck.checkin", "accno", "應收票據", "cheques received"},
    {"ck.account", "ck.checkout", "accno", "應付票據", "cheques issued"},
    // ---- document footers
    {"st.sig", "st.outp", "signo", "銷貨單", "sales documents"},
    // ---- unit names
    {"st.gunit", "st.goods", "unit", "貨品資料", "goods"},
    {"st.gunit", "st.goods", "punit1", "貨品資料", "goods"},
    {"st.gunit", "st.goods", "punit2", "貨品資料", "goods"},
    {"st.gunit", "st.unitchg", "punit1", "單位換算", "unit conversions"},
    {"st.gunit", "st.unitchg", "unit", "單位換算", "unit conversions"},
    {"rg.rgtime", "rg.ctmreg", "hrno", "掛號", "registrations"},
    // ---- disease codes
    {"oi.icd", "rg.vitemm", "icdno", "看診診斷", "visit diagnoses"},
    {"oi.icd", "rg.isitemm", "icdno", "病例範本診斷", "template diagnoses"},
});

// Turns a dotted name into SQL with each part quoted separately: st.ctm becomes schema st and
// table ctm. Quoting the whole name at once would make it one identifier with a dot inside. The
// quotes also matter for the project master `ga.case`, since CASE is an SQL keyword. The name must
// contain a dot.
QString sqlName(const char* qualified)
{
    const QString n = QString::fromLatin1(qualified);
    const qsizetype dot = n.indexOf(u'.');
    return store::Dialect::quoted(n.left(dot)) + u'.' + store::Dialect::quoted(n.mid(dot + 1));
}

// How many rows of `table` (as SQL) hold `key` in `field` (and meet `where`).
store::Result<int> storedCount(store::Store& st, const QString& table, const QString& field, const QString& key,
                               const char* where = nullptr)
{
    // Only the key is bound. Table, field and condition become part of the SQL text, so they have
    // to come from the reference table or from names checked beforehand, as `refuseCodesInUse`
    // does.
    QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :k").arg(table, store::Dialect::quoted(field));
    // The brackets keep a condition containing OR from widening the key test. In the table only
    // the warehouse stock row has one: a `st.dgoods` row with quantity 0 does not hold its
    // warehouse back.
    if (where)
        sql += QStringLiteral(" AND (%1)").arg(QLatin1String(where));
    auto n = st.scalar(sql, {{QStringLiteral("k"), key}});
    if (!n)
        return n.status();
    return n->toInt();
}

} // namespace

// The span views a static array, so it stays valid for the whole run and the caller owns nothing.
std::span<const KeyReference> keyReferences() { return kReferences; }

// Keeps the table's order, which decides what `firstUse` reports. Case is ignored, so "ST.CTM"
// finds the rows of "st.ctm". The schema is required: plain "ctm" matches nothing and gives an
// empty list, which `firstUse` treats as a key without uses. A new table that stores a master's
// key therefore needs its row above, or deletes will not see it.
QList<KeyReference> referencesTo(const QString& master)
{
    QList<KeyReference> out;
    for (const KeyReference& r : kReferences)
        if (master.compare(QLatin1String(r.master), Qt::CaseInsensitive) == 0)
            out.append(r);
    return out;
}

// Stops at the first table with a hit, so the count belongs to that table and field alone and is
// not a total. A customer with 2 quotations and 5 sales documents is reported as 2 quotations,
// because `st.quot` stands first.
store::Result<KeyUse> firstUse(store::Store& st, const QString& master, const QString& key)
{
    KeyUse use;
    // A blank key would match every record whose field was simply left blank, so it counts as
    // unused without a query.
    if (key.trimmed().isEmpty())
        return use;
    // A master that uses two fields of one table has two rows here, such as `ctmno` and `ctmno2`
    // of `st.outp`; each is counted by its own query.
    for (const KeyReference& r : referencesTo(master)) {
        // The key goes in as given, blanks included; trimming was only for the blank test.
        auto n = storedCount(st, sqlName(r.table), QString::fromLatin1(r.field), key, r.where);
        if (!n)
            return n.status();
        if (*n > 0) {
            use.table = QString::fromLatin1(r.table);
            use.zh = QString::fromUtf8(r.zh);
            use.en = QString::fromUtf8(r.en);
            use.count = *n;
            return use;
        }
    }
    // No table named the key: the result goes back as it was constructed, which is the "free to
    // delete" answer and not an error.
    return use;
}

// The industry word replaces 療程 in the Chinese name only; the English name ignores it. With the
// word 課程, 療程訂單明細 reads 課程訂單明細, while 報價單 has nothing to replace and stays as it is.
QString KeyUse::kind(bool english, const QString& industryWord) const
{
    if (english)
        return en;
    const QString word = industryWord.trimmed();
    // `replace` edits in place, so it works on a copy and leaves `zh` untouched for the next call.
    return word.isEmpty() ? zh : QString(zh).replace(QStringLiteral("療程"), word);
}

QString inUseMessage(bool english, const KeyUse& use, const QString& industryWord)
{
    // The two languages place the markers differently: kind is %1 and count is %2 in both, but
    // English puts the count first, as in "Still named by 3 quotations". Keep the numbers when
    // rewording, not the positions.
    return store::uiText(english, "此資料仍有%1 %2 筆使用中,不可刪除!", "Still named by %2 %1; it cannot be deleted!")
        .arg(use.kind(english, industryWord))
        .arg(use.count);
}

// Names the code as well, because a grid save can involve several codes and the user has to know
// which one was refused.
QString codeInUseMessage(bool english, const QString& code, const KeyUse& use, const QString& industryWord)
{
    return store::uiText(english, "代號 [ %1 ] 仍有%2 %3 筆使用中,不可刪除或修改!",
                         "Code [ %1 ] is still named by %3 %2; it cannot be deleted or changed!")
        .arg(code.trimmed(), use.kind(english, industryWord))
        .arg(use.count);
}

// Lists the codes that the pending changes take away: those of deleted rows and the former ones of
// renamed rows. If A is deleted, B is renamed to C and D only gets a new caption, the answer is A
// and B. Each code appears once, in row order.
QStringList codesLeaving(const store::Cursor& grid, const QString& keyField)
{
    QStringList out;
    const int column = grid.fieldIndex(keyField);
    // A grid without the key field yields an empty list, the same answer as a grid where no code
    // leaves.
    if (column < 0)
        return out;
    for (int row = 0; row < grid.reccount(); ++row) {
        const store::RowState state = grid.state(row);
        // Rows in other states, such as new ones, take no stored code away.
        if (state != store::RowState::Deleted && state != store::RowState::Changed)
            continue;
        // The old value is needed, since a renamed row already shows its new code.
        const QString old = grid.oldValueAt(row, column).toString();
        if (old.trimmed().isEmpty() || out.contains(old))
            continue;
        // A changed row counts only if the key itself differs. The comparison is exact, so a
        // difference in trailing blanks also counts as a rename.
        if (state == store::RowState::Deleted || grid.valueAt(row, column).toString() != old)
            out.append(old);
    }
    return out;
}

// Call it after the grid's rows are written, while the caller can still undo them. Before the
// write, the leaving codes would still be found in the master and each would be passed over. It
// changes nothing itself and stops at the first code in use.
store::Status refuseCodesInUse(store::Store& st, const QString& master, const QString& keyField, const QStringList& codes,
                               const QString& industryWord)
{
    // `firstUse` looks masters up by their schema-qualified name, so the name is resolved first.
    // The key field is checked too, since it goes into the SQL text.
    const QString table = store::Dialect::qualifiedTableName(master);
    if (table.isEmpty() || !store::Dialect::isIdentifier(keyField))
        return store::Status::fail(QStringLiteral("no master table %1").arg(master));
    // The Latin-1 bytes are a temporary that lives to the end of this statement; `sqlName` has
    // copied them into its result by then.
    const QString tableSql = sqlName(table.toLatin1().constData());
    for (const QString& code : codes) {
        auto kept = storedCount(st, tableSql, keyField, code);
        if (!kept)
            return kept.status();
        // The master still has a row with this code, so references to it stay valid. This lets two
        // rows swap codes: A and B both count as leaving, yet both are found again after the
        // write.
        if (*kept > 0)
            continue;
        // Passes the resolved table name, not `master`, so that the lookup matches the reference
        // rows.
        auto use = firstUse(st, table, code);
        if (!use)
            return use.status();
        if (use->any())
            return store::Status::fail(codeInUseMessage(st.english(), code, *use, industryWord));
    }
    return store::Status::ok();
}

} // namespace vn::masters
