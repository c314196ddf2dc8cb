/*
 * Reads and writes the service desk's two record series, messages in `cr.svevent` and to-dos in
 * `cr.wkmsg`. Most functions serve both: a `DeskSeries` or a `BoardTable` picks the table, the
 * numbering and the field names. For the boards, `readBoard` lists open items, `readBoardRow`
 * fetches one whole record, and a `FollowUp` holds its values as read beside the edited ones until
 * `save` writes the difference. `writeSingleMessage` creates a message without a form, from the
 * caller's contact data, a new number and one insert. Both writers run inside `runSaveTransaction`
 * and add their log entry only after it succeeded.
 */
#include "addons/servicedesk/servicedesk.h"

#include "core/changelog.h"
#include "core/cp950.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/savetransaction.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vn::addons {

using store::Result;
using store::Status;

namespace {

const core::NumberingKind& numberingOf(DeskSeries series)
{
    return series == DeskSeries::Message ? kMessageNumbering : kTodoNumbering;
}

QString deskText(const char* text) { return QString::fromUtf8(text); }

// The document setup shared by messages and to-dos; the series decides only the view, the held
// table and the numbering.
store::DocumentKind deskKind(const core::Globals& g, DeskSeries series)
{
    store::DocumentKind kind;
    kind.headerView = series == DeskSeries::Message ? QStringLiteral("svevent_v") : QStringLiteral("wkmsg_v");
    kind.numberField = QStringLiteral("tradeno");
    kind.heldTables = {series == DeskSeries::Message ? QStringLiteral("cr.svevent") : QStringLiteral("cr.wkmsg")};
    // Edits meet another station's change to the same record as a conflict.
    kind.refuseChangedElsewhere = true;
    // The numbering callback keeps this pointer, so the `Globals` object must outlive the returned
    // kind.
    const core::Globals* globals = &g;
    // A number taken for a save that failed stays used.
    kind.failedNumber = store::DocumentKind::FailedNumber::StaysUsed;
    // The number follows the record's own `tradedate`, not today's date, so the header must hold
    // its date before a number is taken.
    kind.numbering = [globals, series](store::Store& st, store::NumberStep step, const QString&,
                                       const store::Cursor& header) -> Result<QString> {
        return deskNumber(st, *globals, series, step, header.value(QStringLiteral("tradedate")).toDate());
    };
    return kind;
}

} // namespace

QString emptyDateMessage(DeskSeries series)
{
    // The first character is a code for the message display. `deskNumber` cuts it off with
    // `mid(1)`, and `trimmed` then removes the full-width blank after it.
    return series == DeskSeries::Message ? deskText("X　服務日期未輸入") : deskText("X　建檔日期未輸入");
}

QChar deskNumberingMode(const core::Globals& g, DeskSeries series) { return core::numberingMode(g, numberingOf(series)); }

// Gives the next number of a series. Under mode 1 the answer is an empty string and not a failure,
// so a caller that must have a number has to test for blank, as `writeSingleMessage` does.
Result<QString> deskNumber(store::Store& st, const core::Globals& g, DeskSeries series, store::NumberStep step, const QDate& date)
{
    const QChar mode = deskNumberingMode(g, series);
    if (mode == u'1')
        return QString();
    // Modes 2 and 3 need a date. While a number is only previewed, a missing date just leaves the
    // number blank; when it is really taken, the same gap is a failure with the message for that
    // series.
    if ((mode == u'2' || mode == u'3') && !date.isValid()) {
        if (step == store::NumberStep::Preview)
            return QString();
        return Result<QString>::fail(emptyDateMessage(series).mid(1).trimmed());
    }
    return core::nextDocumentNumber(st, g, numberingOf(series), step, date);
}

store::DocumentKind messageKind(const core::Globals& g) { return deskKind(g, DeskSeries::Message); }
store::DocumentKind todoKind(const core::Globals& g) { return deskKind(g, DeskSeries::Todo); }

// ---- callers ----------------------------------------------------------------------

Result<std::optional<Contact>> contactOf(store::Store& st, PartyKind kind, const QString& code)
{
    // A blank code and an unknown code both come back as a success without a contact; only a
    // failed query is an error. Callers can therefore leave their own values alone when nothing
    // was found.
    const QString key = code.trimmed();
    if (key.isEmpty())
        return std::optional<Contact>();
    // Both statements must keep the same column order, because the values are read by position
    // below. A supplier's name thus lands in `ctmname` like a customer's. Should a code occur
    // twice, the lowest `_rid` is used.
    const QString sql = kind == PartyKind::Customer
                            ? QStringLiteral("SELECT ctmname, addressc, tel1, fax1, attention, email FROM st.ctm WHERE ctmno = :k ORDER BY _rid")
                            : QStringLiteral("SELECT supname, addressc, tel1, fax1, attention, email FROM st.sup WHERE supno = :k ORDER BY _rid");
    auto q = st.exec(sql, {{QStringLiteral("k"), key}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<Contact>();
    Contact c;
    c.ctmname = q->value(0).toString();
    c.address = q->value(1).toString();
    c.tel = q->value(2).toString();
    c.fax = q->value(3).toString();
    c.attention = q->value(4).toString();
    c.email = q->value(5).toString();
    return std::optional<Contact>(c);
}

// Sets all six fields at once, so blanks in the contact replace what the row held. The same widths
// stand in `FollowUp::refill` and `writeSingleMessage`; a change of width has to be made in all
// three places.
Status putContact(store::Cursor& row, const Contact& c)
{
    // Each value is cut to the message's own width, as a copy into it would.
    return row.setValues({{QStringLiteral("ctmname"), core::leftCp950(c.ctmname, 50)},
                          {QStringLiteral("address"), core::leftCp950(c.address, 60)},
                          {QStringLiteral("tel"), core::leftCp950(c.tel, 20)},
                          {QStringLiteral("fax"), core::leftCp950(c.fax, 20)},
                          {QStringLiteral("attention"), core::leftCp950(c.attention, 30)},
                          {QStringLiteral("email"), core::leftCp950(c.email, 50)}});
}

QString staffName(store::Store& st, const QString& salesno)
{
    if (salesno.trimmed().isEmpty())
        return {};
    // `min` makes the query return exactly one row, even for a code that is unknown or stored
    // twice. An unknown code and a failed query both give an empty name, so the caller cannot tell
    // them apart.
    auto r = st.scalar(QStringLiteral("SELECT min(salesname) FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), salesno.trimmed()}});
    return r ? r->toString() : QString();
}

// ---- boards ------------------------------------------------------------------------

const BoardTable& messageBoard()
{
    // The entries are positional: table, closing mark, editable fields, staff code fields, series,
    // and the fields shown in the list. Only names in the editable list are ever written by
    // `FollowUp::save`; `psalesno`, for instance, gets its staff name looked up but is not saved
    // from here.
    static const BoardTable b{
        "cr.svevent", "clsmark",
        {"tradedate", "ctmno", "supno", "ctmname", "address", "attention", "tel", "fax", "email", "tsalesno", "salesno",
         "clsmark", "clsdate", "clsdata", "svokdate", "askmemo", "wksos"},
        {"tsalesno", "psalesno", "salesno"},
        DeskSeries::Message,
        {"tradeno", "tradedate", "tradetime", "ctmname", "tel", "askmemo", "salesno", "clsmark", "datatype", "impmark"}};
    return b;
}

const BoardTable& todoBoard()
{
    // Same layout as the message board, with `okmark` as the closing mark. The order of the staff
    // code fields matters too, since `BoardRow::staffNames` is filled in that order.
    static const BoardTable b{
        "cr.wkmsg", "okmark",
        {"kindno", "wksub", "wkmemo", "ntflister", "keepmemo", "okmemo", "tsalesno", "salesno",
         "chsalesno", "pshipdate", "pshiptime", "impmark", "rcdate", "rctime", "msgtype", "okmark", "okdate", "oktime", "wkhour"},
        {"tsalesno", "salesno", "chsalesno"},
        DeskSeries::Todo,
        {"tradeno", "tradedate", "tradetime", "wksub", "kindno", "wkmemo", "salesno", "okmark", "msgtype", "impmark"}};
    return b;
}

namespace {

// The board's SELECT: `fields` of the table with the staff names, under
// `where` (conditions on t.), in date and time order.
Result<QList<BoardRow>> selectBoard(store::Store& st, const BoardTable& board, const QList<const store::FieldDef*>& fields,
                                    const QStringList& where, const QVariantMap& p)
{
    // The column order built here is the one the reading loop counts on: `_rid` first, then the
    // fields, then the staff names. With 10 fields, the fields are columns 1 to 10 and the first
    // staff name is column 11.
    const store::Dialect& d = st.dialect();
    QStringList columns{QStringLiteral("t._rid")};
    for (const store::FieldDef* f : fields)
        columns.append(QStringLiteral("t.") + f->name);
    // A subselect instead of a join keeps one line per record: an unknown staff code gives an
    // empty name rather than losing the record, and a code stored twice does not double it.
    for (const QString& s : board.staffFields)
        columns.append(QStringLiteral("COALESCE((SELECT min(s.salesname) FROM st.sales s WHERE s.salesno = t.%1), '')").arg(s));
    const QString sql = QStringLiteral("SELECT %1 FROM %2 t WHERE %3 ORDER BY t.tradedate, t.tradetime, t._rid")
                            .arg(columns.join(QStringLiteral(", ")), QLatin1String(board.table), where.join(QStringLiteral(" AND ")));
    auto q = st.readForwards(sql, p);
    if (!q)
        return q.status();
    QList<BoardRow> rows;
    const int nFields = int(fields.size());
    while (q->next()) {
        BoardRow r;
        r.rid = q->value(0).toLongLong();
        for (int i = 0; i < nFields; ++i)
            r.values.insert(fields[i]->name, d.fromSql(*fields[i], q->value(i + 1)));
        for (int i = 0; i < board.staffFields.size(); ++i)
            r.staffNames.append(q->value(nFields + 1 + i).toString());
        rows.append(std::move(r));
    }
    // The loop also ends when reading breaks off, so the status is asked afterwards; otherwise a
    // partial list would pass for the whole board.
    if (Status s = st.readStatus(*q); !s)
        return s;
    return rows;
}

} // namespace

Result<QList<BoardRow>> readBoard(store::Store& st, const BoardTable& board, const BoardFilter& filter, const QDate& today)
{
    const store::TableDef* table = st.catalog().table(QLatin1String(board.table));
    if (!table)
        return Result<QList<BoardRow>>::fail(QStringLiteral("%1 ?").arg(QLatin1String(board.table)));
    const store::Dialect& d = st.dialect();
    QList<const store::FieldDef*> fields;
    // A shown field that the catalog does not know is left out of the SELECT, and its value is
    // then simply absent from the row.
    for (const QString& name : board.shown)
        if (const store::FieldDef* f = table->field(name))
            fields.append(f);
    // The list holds open items only: a record whose closing mark is 1 drops out. Each filled
    // filter adds one more condition, and all are joined with AND.
    QStringList where{QStringLiteral("t.%1 <> 1").arg(QLatin1String(board.closedMark))};
    QVariantMap p;
    if (!filter.salesno.trimmed().isEmpty()) {
        where.append(QStringLiteral("t.salesno = :salesno"));
        p.insert(QStringLiteral("salesno"), core::leftCp950(filter.salesno.trimmed(), 10));
    }
    // Adds a "contains" condition, or nothing for a blank filter. The typed text goes in as a
    // bound parameter; only the field and parameter names, fixed in this function, become part of
    // the SQL.
    auto contains = [&](const QString& field, const QString& param, const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        where.append(d.containsSql(QStringLiteral("t.") + field, QLatin1Char(':') + param));
        p.insert(param, t);
    };
    const bool messages = board.series == DeskSeries::Message;
    contains(QStringLiteral("tel"), QStringLiteral("tel"), filter.tel);
    // The two boards share the parameter but not the source: messages search the customer name
    // with `filter.name`, to-dos search the subject with `filter.subject`.
    contains(messages ? QStringLiteral("ctmname") : QStringLiteral("wksub"), QStringLiteral("name"), messages ? filter.name : filter.subject);
    if (!messages)
        contains(QStringLiteral("kindno"), QStringLiteral("kind"), filter.kind);
    if (filter.days > 0) {
        // Exactly that many days old: the items of one day.
        where.append(QStringLiteral("t.tradedate = :agedate"));
        // With `days` = 3 on the 10th, only items dated the 7th are listed, not older ones. Zero
        // or less sets no date condition.
        p.insert(QStringLiteral("agedate"), today.addDays(-filter.days).toString(Qt::ISODate));
    }
    return selectBoard(st, board, fields, where, p);
}

// Reads one record with all the fields of its table, whether open or closed. `FollowUp` needs such
// a row: the rows from `readBoard` carry only the shown fields, so many editable ones would have
// no value to compare with. A record that is gone comes back as an empty optional, not as a
// failure.
Result<std::optional<BoardRow>> readBoardRow(store::Store& st, const BoardTable& board, qint64 rid)
{
    const store::TableDef* table = st.catalog().table(QLatin1String(board.table));
    if (!table)
        return Result<std::optional<BoardRow>>::fail(QStringLiteral("%1 ?").arg(QLatin1String(board.table)));
    QList<const store::FieldDef*> fields;
    for (const store::FieldDef& f : table->fields)
        fields.append(&f);
    auto rows = selectBoard(st, board, fields, {QStringLiteral("t._rid = :rid")}, {{QStringLiteral("rid"), rid}});
    if (!rows)
        return rows.status();
    return rows->isEmpty() ? std::optional<BoardRow>() : std::optional<BoardRow>(rows->first());
}

// Answers the value to put into a field that is still empty, or an invalid QVariant when nothing
// should be filled: the field is not one of the listed dates and times, or it already holds a
// value. `row` must hold the current edits, since the closing mark is read from it.
QVariant entryFill(DeskSeries series, const QString& field, const QVariantMap& row, const QDate& today, const QTime& now)
{
    static const QStringList messageDates{QStringLiteral("tradedate")}, messageTimes{QStringLiteral("tradetime")};
    static const QStringList todoDates{QStringLiteral("tradedate"), QStringLiteral("pshipdate"), QStringLiteral("rcdate"), QStringLiteral("okdate")};
    static const QStringList todoTimes{QStringLiteral("tradetime"), QStringLiteral("pshiptime"), QStringLiteral("rctime"), QStringLiteral("oktime")};
    const bool messages = series == DeskSeries::Message;
    const bool date = (messages ? messageDates : todoDates).contains(field);
    const bool time = (messages ? messageTimes : todoTimes).contains(field);
    if (!date && !time)
        return {};
    // A to-do's closing date and time belong to a finished to-do only.
    if (!messages && (field == u"okdate" || field == u"oktime") && row.value(QStringLiteral("okmark")).toInt() != 1)
        return {};
    const QVariant v = row.value(field);
    if (date)
        return v.toDate().isValid() ? QVariant() : QVariant(today);
    // A time counts as empty when its text is blank; it is then filled with the seconds, such as
    // "09:05:00".
    return v.toString().trimmed().isEmpty() ? QVariant(now.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
}

QString urgencyProperty(int impmark)
{
    // Values from 1 to 9 have their own property; anything else falls back to 0, so 3 gives
    // "prgb3" and 12 gives "prgb0".
    return QStringLiteral("prgb%1").arg(impmark >= 1 && impmark <= 9 ? impmark : 0);
}

// `m_read` copies the values before `m_now` takes them over by move. The members must stay
// declared in that order, or `m_read` would be built from an emptied map.
FollowUp::FollowUp(const BoardTable& board, BoardRow row)
    : m_board(board), m_rid(row.rid), m_read(row.values), m_now(std::move(row.values))
{
}

// Accepts any field name. A field outside the board's editable list is kept among the current
// values but is never reported as changed or saved.
void FollowUp::set(const QString& field, const QVariant& value) { m_now.insert(field, value); }

QStringList FollowUp::changedFields() const
{
    QStringList out;
    // A field counts as changed only if it differs both as a value and as text. A form that hands
    // back the text "1" for a stored number 1 thus causes no update.
    for (const QString& f : m_board.editable)
        if (m_now.value(f) != m_read.value(f) && m_now.value(f).toString() != m_read.value(f).toString())
            out.append(f);
    return out;
}

void FollowUp::setClosed(bool closed, const QDate& today)
{
    set(QLatin1String(m_board.closedMark), closed ? 1 : 0);
    // Closing a message dates it today unless it already has a valid closing date. Reopening
    // leaves that date in place, and a to-do gets only its mark here; its closing date and time
    // come through `enter`.
    if (closed && m_board.series == DeskSeries::Message && !m_now.value(QStringLiteral("clsdate")).toDate().isValid())
        set(QStringLiteral("clsdate"), today);
}

void FollowUp::enter(const QString& field, const QDate& today, const QTime& now)
{
    // Works on the edited values, so a to-do's `okdate` is filled only once `setClosed` has set
    // the mark to 1.
    const QVariant fill = entryFill(m_board.series, field, m_now, today, now);
    if (fill.isValid())
        set(field, fill);
}

Status FollowUp::refill(store::Store& st, PartyKind kind, const QString& code)
{
    auto c = contactOf(st, kind, code);
    if (!c)
        return c.status();
    // An unknown or blank code keeps the contact data as it stands; a found one replaces all six
    // fields, also with blanks.
    if (!*c)
        return Status::ok();
    set(QStringLiteral("ctmname"), core::leftCp950((*c)->ctmname, 50));
    set(QStringLiteral("address"), core::leftCp950((*c)->address, 60));
    set(QStringLiteral("tel"), core::leftCp950((*c)->tel, 20));
    set(QStringLiteral("fax"), core::leftCp950((*c)->fax, 20));
    set(QStringLiteral("attention"), core::leftCp950((*c)->attention, 30));
    set(QStringLiteral("email"), core::leftCp950((*c)->email, 50));
    return Status::ok();
}

// Writes only the changed fields, and only if they still hold in the table what was read. Another
// station's change to a different field of the same record does not stop the save and is not
// overwritten.
Status FollowUp::save(store::Store& st, const core::Globals& g)
{
    const QStringList changed = changedFields();
    if (changed.isEmpty())
        return Status::ok();
    const store::TableDef* table = st.catalog().table(QLatin1String(m_board.table));
    if (!table)
        return Status::fail(QLatin1String(m_board.table));
    const store::Dialect& d = st.dialect();
    QStringList sets, same;
    QVariantMap p{{QStringLiteral("rid"), m_rid}};
    for (int i = 0; i < changed.size(); ++i) {
        const store::FieldDef* f = table->field(changed[i]);
        if (!f)
            continue;
        auto v = f->coerce(m_now.value(f->name), st.english());
        if (!v)
            return v.status();
        // Each changed field gives a new value and an old one. With `tel` and `fax` changed, the
        // update sets "tel = :v0, fax = :v1" under the condition "tel = :o0 AND fax = :o1".
        sets.append(QStringLiteral("%1 = :v%2").arg(f->name).arg(i));
        same.append(QStringLiteral("%1 = :o%2").arg(f->name).arg(i));
        p.insert(QStringLiteral("v%1").arg(i), d.toSql(*f, *v));
        p.insert(QStringLiteral("o%1").arg(i), d.toSql(*f, m_read.value(f->name)));
    }
    // The save's retrying transaction: a deadlock on the server runs the update again.
    const Status saved = store::runSaveTransaction(st, [&]() -> Status {
        auto n = st.runCounted(QStringLiteral("UPDATE %1 SET %2 WHERE _rid = :rid AND %3")
                                   .arg(QLatin1String(m_board.table), sets.join(QStringLiteral(", ")), same.join(QStringLiteral(" AND "))),
                               p);
        if (!n)
            return n.status();
        // No row updated means the record is gone or one of the compared fields differs. The count
        // by `_rid` alone tells the two apart, so that the user gets the fitting message.
        if (*n == 0) {
            auto still = st.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE _rid = :rid").arg(QLatin1String(m_board.table)),
                                   {{QStringLiteral("rid"), m_rid}});
            if (!still)
                return still.status();
            return still->toInt() == 0
                       ? Status::fail(deskText("這筆資料已被其他工作站刪除,未存檔"))
                       : Status::fail(deskText("這筆資料已被其他工作站修改,請重新查詢後再處理"));
        }
        return Status::ok();
    });
    if (!saved)
        return saved;
    core::insertlog(g, m_board.series == DeskSeries::Message ? QStringLiteral("newsvevent") : QStringLiteral("newwkmsg"),
                    m_now.value(QStringLiteral("tradeno")).toString(), QStringLiteral("SAVEBTN"), QStringLiteral("1"));
    // The saved values become the new basis: saving again without edits does nothing, and the next
    // edit is compared with what is now in the table. After a failure this line is not reached and
    // the edits remain pending.
    m_read = m_now;
    return Status::ok();
}

// ---- a message in one step --------------------------------------------------------------

QString singleMessageRefusal(const core::Globals& g, const SingleMessage& m)
{
    // Names the first obstacle only, and an empty string means the message can be written. Mode 1
    // is refused because `deskNumber` would then supply no number. The leading "S" is a code that
    // `writeSingleMessage` cuts off.
    if (deskNumberingMode(g, DeskSeries::Message) == u'1')
        return deskText("S留言單號要設定為流水號");
    if (m.askmemo.trimmed().isEmpty())
        return deskText("S未輸入留言內容");
    if (m.salesno.trimmed().isEmpty())
        return deskText("S未輸入轉交業務");
    return {};
}

Result<QString> writeSingleMessage(store::Store& st, const core::Globals& g, const SingleMessage& m, const QDateTime& now)
{
    if (const QString refused = singleMessageRefusal(g, m); !refused.isEmpty())
        return Result<QString>::fail(refused.mid(1));
    Contact c;
    if (m.kind) {
        auto contact = contactOf(st, *m.kind, m.code);
        if (!contact)
            return contact.status();
        // A code without a contact record is no obstacle: the message is then written with blank
        // contact data.
        c = contact->value_or(Contact{});
    }
    // An address or telephone given by the caller goes before the one on record, even if it is
    // blank; an absent one leaves the record's value.
    if (m.address)
        c.address = *m.address;
    if (m.tel)
        c.tel = *m.tel;
    // Taken once, before the transaction, so that a repeated run of the transaction writes under
    // the same number.
    auto number = deskNumber(st, g, DeskSeries::Message, store::NumberStep::Take, now.date());
    if (!number)
        return number;
    if (number->trimmed().isEmpty())
        return Result<QString>::fail(deskText("單號不可空白"));
    const store::TableDef* table = st.catalog().table(QStringLiteral("cr.svevent"));
    if (!table)
        return Result<QString>::fail(QStringLiteral("cr.svevent"));
    // Without a kind both comparisons are false, and the message is stored with neither a customer
    // nor a supplier code.
    const bool customer = m.kind == PartyKind::Customer, supplier = m.kind == PartyKind::Supplier;
    // The name comes from the caller's `m.name`, not from the contact record, whereas address,
    // telephone, fax, contact person and e-mail come from `c`.
    const QVariantMap values{
        {QStringLiteral("tradeno"), number->trimmed()},
        {QStringLiteral("ctmno"), customer ? m.code.trimmed() : QString()},
        {QStringLiteral("supno"), supplier ? m.code.trimmed() : QString()},
        {QStringLiteral("salesno"), m.salesno.trimmed()},
        {QStringLiteral("svokdate"), m.svokdate},
        {QStringLiteral("askmemo"), m.askmemo},
        {QStringLiteral("ctmname"), core::leftCp950(m.name.trimmed(), 50)},
        {QStringLiteral("tradedate"), now.date()},
        {QStringLiteral("tradetime"), now.time().toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("address"), core::leftCp950(c.address, 60)},
        {QStringLiteral("tel"), core::leftCp950(c.tel, 20)},
        {QStringLiteral("fax"), core::leftCp950(c.fax, 20)},
        {QStringLiteral("attention"), core::leftCp950(c.attention, 30)},
        {QStringLiteral("email"), core::leftCp950(c.email, 50)},
    };
    QStringList names, params;
    QVariantMap p;
    // Column names, placeholders and bound values are built in the same round, so they stay
    // matched whatever order the map yields. The first value its field refuses ends the whole
    // write before anything is inserted.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const store::FieldDef* f = table->field(it.key());
        auto v = f->coerce(it.value(), st.english());
        if (!v)
            return v.status();
        names.append(f->name);
        params.append(QLatin1Char(':') + f->name);
        p.insert(f->name, st.dialect().toSql(*f, *v));
    }
    // The save's retrying transaction; the number is checked with the
    // write: another station may hold it.
    const Status saved = store::runSaveTransaction(st, [&]() -> Status {
        auto stored = st.scalar(QStringLiteral("SELECT count(*) FROM cr.svevent WHERE tradeno = :n"), {{QStringLiteral("n"), number->trimmed()}});
        if (!stored)
            return stored.status();
        if (stored->toInt() > 0)
            return Status::fail(deskText("此編號已存在檔內: ") + number->trimmed());
        return st.run(QStringLiteral("INSERT INTO cr.svevent (%1) VALUES (%2)").arg(names.join(u','), params.join(u',')), p);
    });
    if (!saved)
        return saved;
    core::insertlog(g, QStringLiteral("addmsg"), number->trimmed(), QStringLiteral("SAVEBTN"), QStringLiteral("1"));
    return number->trimmed();
}

namespace {

// `where` and `order` go into the SQL as they stand, so they must be built from fixed text and
// placeholders; what the user typed belongs in `p`.
Result<QList<HistoryRow>> readHistory(store::Store& st, const QString& where, const QString& order, const QVariantMap& p)
{
    const store::TableDef* table = st.catalog().table(QStringLiteral("cr.svevent"));
    if (!table)
        return Result<QList<HistoryRow>>::fail(QStringLiteral("cr.svevent"));
    auto q = st.readForwards(QStringLiteral("SELECT tradedate, tradetime, askmemo, svokdate, salesno, wksos FROM cr.svevent "
                                            "WHERE %1 ORDER BY %2").arg(where, order),
                             p);
    if (!q)
        return q.status();
    const store::Dialect& d = st.dialect();
    const store::FieldDef* date = table->field(QStringLiteral("tradedate"));
    QList<HistoryRow> rows;
    while (q->next()) {
        HistoryRow r;
        r.tradedate = d.fromSql(*date, q->value(0)).toDate();
        r.tradetime = q->value(1).toString();
        r.askmemo = q->value(2).toString();
        // The definition of `tradedate` also serves to convert `svokdate`; both columns are read
        // as dates.
        r.svokdate = d.fromSql(*date, q->value(3)).toDate();
        r.salesno = q->value(4).toString();
        r.wksos = q->value(5).toString();
        rows.append(r);
    }
    if (Status s = st.readStatus(*q); !s)
        return s;
    return rows;
}

} // namespace

Result<QList<HistoryRow>> messageHistory(store::Store& st, PartyKind kind, const QString& code)
{
    const QString field = kind == PartyKind::Customer ? QStringLiteral("ctmno") : QStringLiteral("supno");
    // Newest first; `_rid` settles the order of messages with the same date and time.
    return readHistory(st, field + QStringLiteral(" = :c"), QStringLiteral("tradedate DESC, tradetime DESC, _rid DESC"),
                       {{QStringLiteral("c"), code.trimmed()}});
}

Result<QList<HistoryRow>> messageHistoryByName(store::Store& st, const QString& name)
{
    // Finds names that begin with the text, sorted by name and not by date. A blank name sets no
    // condition and lists every message.
    const QString t = name.trimmed();
    if (t.isEmpty())
        return readHistory(st, QStringLiteral("1 = 1"), QStringLiteral("ctmname, _rid"), {});
    return readHistory(st, st.dialect().beginsWithSql(QStringLiteral("ctmname"), QStringLiteral(":n")), QStringLiteral("ctmname, _rid"),
                       {{QStringLiteral("n"), t}});
}

} // namespace vn::addons
