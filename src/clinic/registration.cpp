/*
 * Converts registrations to and from stored values and carries out their numbering, checks,
 * saving, deleting and cancelling on rg.ctmreg. One field table gives the names, widths and order
 * for the column lists here and for the print sets. A save runs from amount checks through
 * prepare(), which takes the numbers, to a transaction holding the locked check and the write, and
 * ends with saved(). Numbers are taken before that transaction and remembered by flags in the
 * Registration, so the caller should pass the same object again after a refusal. Changes are
 * logged only after they have succeeded.
 */
#include "clinic/registration.h"

#include "core/changelog.h"
#include "core/cp950.h"
#include "core/numbering.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "schema/listviews.h"
#include "schema/rg.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/savetransaction.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/texts.h"

namespace vn::clinic {

using store::Decimal;
using store::Result;
using store::Status;

namespace {

enum class Kind { Text, Money, Date, Mark, Whole };

struct FieldSpec {
    RegistrationField field;
    Kind kind;
};

// The order here is the order of the SELECT list in fieldList(), and load() reads the columns back
// by it. Width 0 marks a field that is not text, and the print definitions rely on that. values()
// and fromValues() name the fields and values() repeats the widths, so a new or widened field must
// be changed there too.
const QList<FieldSpec>& specs()
{
    static const QList<FieldSpec> list = {
        {{"tradeno", "掛號單號", 10}, Kind::Text},   {{"ctmno", "病歷編號", 20}, Kind::Text},
        {{"idtype", "身  份  別", 30}, Kind::Text},  {{"regtype", "掛  號  別", 30}, Kind::Text},
        {{"salesno", "醫師代號", 10}, Kind::Text},   {{"helthno", "健保卡號", 20}, Kind::Text},
        {{"regprice", "掛  號  費", 0}, Kind::Money}, {{"saleprice", "服務獎金", 0}, Kind::Money},
        {{"amount", "實收合計", 0}, Kind::Money},    {{"distype", "優  待  別", 30}, Kind::Text},
        {{"regdate", "掛號日期", 0}, Kind::Date},    {{"regno", "診        號", 10}, Kind::Text},
        {{"regrem", "掛號囑咐", 60}, Kind::Text},    {{"deposit", "押        金", 0}, Kind::Money},
        {{"freason", "免收原因", 60}, Kind::Text},   {{"arrmark", "報到", 0}, Kind::Mark},
        {{"trmark", "看診", 0}, Kind::Mark},         {{"medmark", "領藥", 0}, Kind::Mark},
        {{"paymark", "結帳", 0}, Kind::Mark},        {{"cancelmk", "取消", 0}, Kind::Mark},
        {{"datadate", "建檔日期", 0}, Kind::Date},   {{"cmtype", "科        別", 40}, Kind::Text},
        {{"dctype", "種        類", 40}, Kind::Text}, {{"srno", "就醫序號", 0}, Kind::Whole},
        {{"emprice", "急        診", 0}, Kind::Money}, {{"firstmk", "初診", 0}, Kind::Mark},
        {{"rptmk", "看報告", 0}, Kind::Mark},        {{"regpeople", "看診人數", 0}, Kind::Whole},
        {{"hrno", "時        段", 10}, Kind::Text},
    };
    return list;
}

// An invalid date is stored as an empty text, and dateOf() turns an empty text back into an
// invalid date, so a missing date survives the round trip.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QDate dateOf(const QVariant& v) { return QDate::fromString(v.toString(), Qt::ISODate); }
// Texts are stored right-trimmed at their code-page-950 widths, never half a character.
QString cut(const QString& text, int width) { return core::rtrim(core::leftCp950(text, width)); }

QString fieldList()
{
    QStringList names;
    for (const FieldSpec& s : specs())
        names.append(QLatin1String(s.field.name));
    return names.join(QStringLiteral(", "));
}

Status refused(const QString& message) { return Status::fail(message); }

} // namespace

// With regprice 150, saleprice 50 and deposit 100 the total is 300. emprice is not added.
// prepare() stores this sum as the amount.
Decimal Registration::total() const { return regprice + saleprice + deposit; }

const QList<RegistrationField>& registrationFields()
{
    static const QList<RegistrationField> list = [] {
        QList<RegistrationField> out;
        for (const FieldSpec& s : specs())
            out.append(s.field);
        return out;
    }();
    return list;
}

// The map that goes into the row: texts cut to their field widths, amounts as texts with four
// decimals, dates as ISO text. The row identity is left out, since it selects the row and is not
// one of its fields.
QVariantMap Registration::values() const
{
    auto text = [](const QString& v, int w) { return QVariant(cut(v, w)); };
    return {
        {QStringLiteral("tradeno"), text(tradeno, 10)},   {QStringLiteral("ctmno"), text(ctmno, 20)},
        {QStringLiteral("idtype"), text(idtype, 30)},     {QStringLiteral("regtype"), text(regtype, 30)},
        {QStringLiteral("salesno"), text(salesno, 10)},   {QStringLiteral("helthno"), text(helthno, 20)},
        {QStringLiteral("regprice"), regprice.toString(4)}, {QStringLiteral("saleprice"), saleprice.toString(4)},
        {QStringLiteral("amount"), amount.toString(4)},   {QStringLiteral("distype"), text(distype, 30)},
        {QStringLiteral("regdate"), dateText(regdate)},   {QStringLiteral("regno"), text(regno, 10)},
        {QStringLiteral("regrem"), text(regrem, 60)},     {QStringLiteral("deposit"), deposit.toString(4)},
        {QStringLiteral("freason"), text(freason, 60)},   {QStringLiteral("arrmark"), arrmark},
        {QStringLiteral("trmark"), trmark},               {QStringLiteral("medmark"), medmark},
        {QStringLiteral("paymark"), paymark},             {QStringLiteral("cancelmk"), cancelmk},
        {QStringLiteral("datadate"), dateText(datadate)}, {QStringLiteral("cmtype"), text(cmtype, 40)},
        {QStringLiteral("dctype"), text(dctype, 40)},     {QStringLiteral("srno"), srno},
        {QStringLiteral("emprice"), emprice.toString(4)}, {QStringLiteral("firstmk"), firstmk},
        {QStringLiteral("rptmk"), rptmk},                 {QStringLiteral("regpeople"), regpeople},
        {QStringLiteral("hrno"), text(hrno, 10)},
    };
}

Registration Registration::fromValues(const QVariantMap& v)
{
    // An empty amount is 0; text that is no number stays invalid and the save refuses it.
    auto money = [&](const char* n) {
        const QVariant value = v.value(QLatin1String(n));
        return value.toString().trimmed().isEmpty() ? Decimal(0, 4) : store::StatementResult::decimalOf(value, 4);
    };
    // A missing key reads as an empty text, so a partial map is accepted and leaves the remaining
    // fields blank, zero or without a date.
    auto text = [&](const char* n) { return v.value(QLatin1String(n)).toString(); };
    // A cursor hands N(5,0) as a decimal, a query as a number: both are whole numbers here.
    auto whole = [&](const char* n) {
        const QVariant value = v.value(QLatin1String(n));
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong || value.toString().trimmed().isEmpty())
            return value.toInt();
        // At scale 0 the units are the whole number itself, so a decimal 12 gives 12. A text that
        // is no number becomes 0 here, unlike the amounts, which stay invalid for checkAmounts()
        // to find.
        const Decimal d = store::StatementResult::decimalOf(value, 0);
        return d.isValid() ? int(d.units()) : 0;
    };
    Registration r;
    r.tradeno = text("tradeno");
    r.ctmno = text("ctmno");
    r.idtype = text("idtype");
    r.regtype = text("regtype");
    r.salesno = text("salesno");
    r.helthno = text("helthno");
    r.regprice = money("regprice");
    r.saleprice = money("saleprice");
    r.amount = money("amount");
    r.distype = text("distype");
    r.regdate = dateOf(v.value(QStringLiteral("regdate")));
    r.regno = text("regno");
    r.regrem = text("regrem");
    r.deposit = money("deposit");
    r.freason = text("freason");
    r.arrmark = whole("arrmark");
    r.trmark = whole("trmark");
    r.medmark = whole("medmark");
    r.paymark = whole("paymark");
    r.cancelmk = whole("cancelmk");
    r.datadate = dateOf(v.value(QStringLiteral("datadate")));
    r.cmtype = text("cmtype");
    r.dctype = text("dctype");
    r.srno = whole("srno");
    r.emprice = money("emprice");
    r.firstmk = whole("firstmk");
    r.rptmk = whole("rptmk");
    r.regpeople = whole("regpeople");
    r.hrno = text("hrno");
    // Only a map read from a stored row carries the identity. Without it rowid keeps its initial
    // value, so such a registration cannot be used to address a row for editing, cancelling or
    // deleting.
    if (v.contains(store::Dialect::rowIdentity()))
        r.rowid = v.value(store::Dialect::rowIdentity()).toLongLong();
    return r;
}

store::ViewDef registrationEditingSet()
{
    return schema::editingSet(QStringLiteral("ctmreg_e"), schema::MakeTable_CTMREG(), QStringLiteral("tradeno"), {}).build();
}

// Gives the counter period for a date, or an empty text for an invalid one. Adding 10000 and
// keeping three digits pads the year: for month 3, day 5 of 2024, ROC years give 113, then 10113,
// then "113", and the result is "1130305". With western years it is "0240305", and ROC year 99
// becomes "099".
QString sequencePeriod(const QDate& date, bool rocYears)
{
    if (!date.isValid())
        return {};
    const int year = rocYears ? date.year() - 1911 : date.year();
    return QString::number(10000 + year).right(3) + QStringLiteral("%1%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Only mode 1 leaves the number to the user. In any other mode prepare() fills in a blank number
// of a new registration.
bool RegistrationBook::typedNumbers() const
{
    return core::numberingMode(m_g, kRegistrationNumbering) == u'1';
}

// The test runs the other way round from typedNumbers(): only the setting "0" lets the system give
// the sequence, and any other value means it is typed.
bool RegistrationBook::typedSequence() const
{
    return m_g.getNmark(QStringLiteral("5"), core::m5_295_visitseq, 1) != u"0";
}

// Asks the counter with Preview, while prepare() asks it with Take. The number to rely on is
// therefore the one in the registration after the save, not the one shown beforehand. In typed
// mode the answer is empty.
Result<QString> RegistrationBook::previewNumber() const
{
    if (typedNumbers())
        return QString();
    return core::nextDocumentNumber(m_st, m_g, kRegistrationNumbering, core::CounterUse::Preview, {});
}

// 0 stands for no suggestion, either because the sequence is typed or because there is no date to
// build the counter period from.
Result<int> RegistrationBook::previewSequence(const QDate& regdate) const
{
    if (typedSequence() || !regdate.isValid())
        return 0;
    auto n = core::getbotn2(m_st, QStringLiteral("rg.rgseqno1"), QStringLiteral("seqno"), {}, core::CounterUse::Preview, {},
                            sequencePeriod(regdate, m_g.rocYears()), 4);
    if (!n)
        return n.status();
    return n->mid(6, 4).toInt();
}

// Checks the number of a new registration and the doctor and slot codes. With `locked` set it must
// run inside the transaction that also writes. Nothing is looked up for the number when editing,
// since the registration's own row would be found.
Status RegistrationBook::check(const Registration& r, bool adding, bool locked)
{
    const bool en = m_g.english();
    // Under the lock no other station stores a registration between the
    // check of the number and the write.
    if (locked)
        if (auto s = m_st.lockTables({QStringLiteral("rg.ctmreg")}); !s)
            return s;
    // A blank number is not looked for: the save takes one, or refuses it.
    if (adding && !r.tradeno.trimmed().isEmpty()) {
        auto held = m_st.scalar(QStringLiteral("SELECT count(*) FROM rg.ctmreg WHERE tradeno = :n"), {{QStringLiteral("n"), r.tradeno.trimmed()}});
        if (!held)
            return held.status();
        if (held->toInt() > 0)
            return refused(store::uiText(en, "S此編號已存在檔內", "SThis number already exists within the file"));
    }
    // Holds a reference into the registration, which is sound because the list is used up within
    // the loop.
    struct Code { const QString& value; const char* sql; };
    for (const Code& c : {Code{r.salesno, "SELECT count(*) FROM st.sales WHERE salesno = :n"},
                          Code{r.hrno, "SELECT count(*) FROM rg.rgtime WHERE hrno = :n"}}) {
        // Doctor and slot are optional: a blank code passes, and only a filled one has to exist in
        // its table.
        if (c.value.trimmed().isEmpty())
            continue;
        auto n = m_st.scalar(QLatin1String(c.sql), {{QStringLiteral("n"), c.value.trimmed()}});
        if (!n)
            return n.status();
        if (n->toInt() == 0)
            return refused(store::uiText(en, "S此資料不在檔內", "SNumbers are not file"));
    }
    return Status::ok();
}

// Completes the registration in place before it is written. The order matters: amounts are checked
// first, so that a mistyped amount does not use up a number.
Status RegistrationBook::prepare(Registration& r, bool adding)
{
    if (auto s = checkAmounts(r); !s)
        return s;
    // numberTaken keeps a second attempt from drawing another number. The blank test alone would
    // not do if the number had been emptied again between the attempts.
    if (r.tradeno.trimmed().isEmpty() && adding && !typedNumbers() && !r.numberTaken) {
        auto n = core::nextDocumentNumber(m_st, m_g, kRegistrationNumbering, core::CounterUse::Take, {});
        // The counter's message gets the kind letter W in front, as messages here begin with one.
        if (!n)
            return refused(u'W' + n.message());
        r.tradeno = *n;
        r.numberTaken = true;
    }
    // Reached with a blank number when numbers are typed, or when an existing registration's
    // number was emptied.
    if (r.tradeno.trimmed().isEmpty())
        return refused(QStringLiteral("S 掛號單號不得為空白,故不可存檔"));
    // The sequence depends on the registration date, so without a valid one none is drawn. As with
    // the number, its flag prevents a second draw after a failed save.
    if (adding && r.regdate.isValid() && !typedSequence() && !r.sequenceTaken) {
        auto n = core::getbotn2(m_st, QStringLiteral("rg.rgseqno1"), QStringLiteral("seqno"), {}, core::CounterUse::Take, {},
                                sequencePeriod(r.regdate, m_g.rocYears()), 4);
        if (!n)
            return refused(u'W' + n.message());
        r.srno = n->mid(6, 4).toInt();
        r.sequenceTaken = true;
    }
    // Replaces whatever amount the caller passed, so the stored amount agrees with its three
    // parts.
    r.amount = r.total();
    return Status::ok();
}

// Run after the transaction has succeeded. Clearing the flags earlier would make a repeated save
// draw new numbers.
void RegistrationBook::saved(Registration& r, bool adding) const
{
    r.numberTaken = r.sequenceTaken = false;
    log(r.tradeno, adding ? "新增存檔" : "修改存檔", adding ? "Add save" : "Edit save");
}

// Saves without a cursor of the caller's: opens a view of just this row and passes it to the other
// save().
Status RegistrationBook::save(Registration& r, bool adding)
{
    const QString failed = store::uiText(m_g.english(), "S存檔不成功!請檢查及重新輸入!(0)", "SSave unsuccessful,please check and re-input!!(0)");
    // The registration's row alone (none when adding).
    store::ViewDef one = registrationEditingSet();
    one.where = store::Dialect::rowIdentity() + QStringLiteral(" = :rid");
    store::DataSession session(m_st);
    // The value for :rid is set before the view that uses it is opened. When adding, -1 selects no
    // stored row and the blank row is appended below.
    session.values.insert(QStringLiteral("rid"), adding ? qint64(-1) : r.rowid);
    auto opened = session.openViewDef(one, store::Buffering::Row, false, QStringLiteral("ctmreg_e"));
    if (!opened)
        return refused(failed + u'\n' + opened.message());
    store::Cursor& c = **opened;
    if (adding) {
        if (auto s = c.appendBlank(); !s)
            return refused(failed + u'\n' + s.message());
    } else if (!c.hasCurrent()) {
        // No row was found under the identity, for example because another station has deleted the
        // registration since it was loaded.
        return refused(failed);
    }
    return save(c, r, adding);
}

// Finds amounts whose text was no number, which fromValues() leaves invalid. `amount` itself is
// not tested, because prepare() recomputes it from amounts that are.
Status RegistrationBook::checkAmounts(const Registration& r) const
{
    for (const store::Decimal* d : {&r.regprice, &r.saleprice, &r.deposit, &r.emprice})
        if (!d->isValid())
            return refused(QStringLiteral("S金額輸入錯誤,請重新輸入"));
    return Status::ok();
}

// Writes through a cursor already standing on the registration's row. The amounts are tested
// before the row or any counter is touched.
Status RegistrationBook::save(store::Cursor& row, Registration& r, bool adding)
{
    if (auto s = checkAmounts(r); !s)
        return s;
    const QString failed = store::uiText(m_g.english(), "S存檔不成功!請檢查及重新輸入!(0)", "SSave unsuccessful,please check and re-input!!(0)");
    if (!row.hasCurrent())
        return refused(failed);
    // The row holds what was typed from here on, so a refusal shows it again.
    if (auto s = row.setValues(r.values()); !s)
        return refused(failed + u'\n' + s.message());
    if (auto s = prepare(r, adding); !s)
        return s;
    // The second transfer is needed because prepare() may have changed the number, the sequence
    // and the amount after the row was first filled.
    if (auto s = row.setValues(r.values()); !s)
        return refused(failed + u'\n' + s.message());
    // Tells a refused check from a failed write. The check's message is shown as it is, while an
    // error after the check gets the general "not saved" text in front.
    bool wrote = false;
    const Status s = store::runSaveTransaction(m_st, [&]() -> Status {
        // The transaction may run this block again after a deadlock, so the flag is reset on each
        // pass. The numbers were taken outside the block and stay the same on a repeat.
        wrote = false;
        if (auto c = check(r, adding, true); !c)
            return c;
        wrote = true;
        return row.tableupdate(false);
    });
    if (!s)
        return wrote ? refused(failed + u'\n' + s.message()) : s;
    // A newly added row gets its identity only through the write, and later edits, cancelling and
    // deleting need it.
    r.rowid = row.rowIdentity();
    saved(r, adding);
    return Status::ok();
}

// Answers the lowest visit number that refers to this registration, or an empty text when there is
// none. A failed query is a failed result, not an empty text, so it cannot be mistaken for "no
// visit".
Result<QString> RegistrationBook::visitOf(const QString& tradeno) const
{
    auto q = m_st.exec(QStringLiteral("SELECT tradeno FROM rg.visias WHERE rtradeno = :n ORDER BY tradeno LIMIT 1"),
                       {{QStringLiteral("n"), tradeno.trimmed()}});
    if (!q)
        return q.status();
    return q->next() ? q->value(0).toString() : QString();
}

// Must run inside the deleting transaction. Both tables are locked so that no visit can be
// attached to the registration between this check and the delete.
Status RegistrationBook::deleteCheck(const QString& tradeno)
{
    if (auto s = m_st.lockTables({QStringLiteral("rg.ctmreg"), QStringLiteral("rg.visias")}); !s)
        return s;
    auto visit = visitOf(tradeno);
    if (!visit)
        return visit.status();
    if (!visit->isEmpty())
        return refused(QStringLiteral("S 看診單 [ %1 ] 已使用此掛號單, 不可刪除 (可勾選取消)").arg(visit->trimmed()));
    return Status::ok();
}

void RegistrationBook::deleted(const QString& tradeno) const { log(tradeno, "刪除", "Delete"); }

// The visit check goes by the registration number, the delete by the row identity, so the
// registration passed in must have been loaded or saved before.
Status RegistrationBook::remove(const Registration& r)
{
    // The delete's retrying transaction: the check and the delete run again whole after a deadlock.
    const Status removed = store::runSaveTransaction(m_st, [&]() -> Status {
        if (auto s = deleteCheck(r.tradeno); !s)
            return s;
        auto n = m_st.runCounted(QStringLiteral("DELETE FROM rg.ctmreg WHERE %1 = :rid").arg(store::Dialect::rowIdentity()),
                                 {{QStringLiteral("rid"), r.rowid}});
        return n ? Status::ok() : n.status();
    });
    if (!removed)
        return removed;
    // Logged outside the transaction, so a repeated block does not leave several entries and a
    // refused delete leaves none.
    deleted(r.tradeno);
    return Status::ok();
}

// Sets the mark alone and keeps the row, without the visit check, so a registration that a visit
// already uses can still be cancelled. The caller's object is not changed and has to be loaded
// again to show the mark.
Status RegistrationBook::cancel(const Registration& r)
{
    auto n = m_st.runCounted(QStringLiteral("UPDATE rg.ctmreg SET cancelmk = 1 WHERE %1 = :rid").arg(store::Dialect::rowIdentity()),
                             {{QStringLiteral("rid"), r.rowid}});
    if (!n)
        return n.status();
    log(r.tradeno, "取消", "Cancel");
    return Status::ok();
}

Result<Registration> RegistrationBook::load(qint64 rowid) const
{
    // The row identity comes first, followed by the fields in table order, so field i is found in
    // column i + 1 below.
    auto q = m_st.exec(QStringLiteral("SELECT %1, %2 FROM rg.ctmreg WHERE %1 = :rid").arg(store::Dialect::rowIdentity(), fieldList()),
                       {{QStringLiteral("rid"), rowid}});
    if (!q)
        return q.status();
    if (!q->next())
        return Result<Registration>::fail(QStringLiteral("S查無資料"));
    QVariantMap v;
    v.insert(store::Dialect::rowIdentity(), q->value(0));
    for (int i = 0; i < specs().size(); ++i)
        v.insert(QLatin1String(specs()[i].field.name), q->value(i + 1));
    return Registration::fromValues(v);
}

Result<Registration> RegistrationBook::find(const QString& tradeno) const
{
    // If several rows share the number, the one with the lowest identity is taken. min() over no
    // rows gives one null value rather than no row, which is why null is tested below.
    auto rid = m_st.scalar(QStringLiteral("SELECT min(%1) FROM rg.ctmreg WHERE tradeno = :n").arg(store::Dialect::rowIdentity()),
                           {{QStringLiteral("n"), tradeno.trimmed()}});
    if (!rid)
        return rid.status();
    if (rid->isNull())
        return Result<Registration>::fail(QStringLiteral("S查無資料"));
    return load(rid->toLongLong());
}

// Writes an entry only when the setting is exactly "1" and the change log exists, and otherwise
// returns silently. It reports nothing back, so logging does not alter the outcome of a completed
// save, delete or cancel.
void RegistrationBook::log(const QString& tradeno, const char* chinese, const char* english) const
{
    if (m_g.getmark(core::m104_changelog, 1) != u"1" || !core::changeLogExists(m_g))
        return;
    core::insertlog(m_g, QStringLiteral("看診掛號管理系統"), tradeno.trimmed(), store::uiText(m_g.english(), chinese, english), QString());
}

} // namespace vn::clinic
