/*
 * Keeps a clinic visit: its header, three pages of lines and its attachments. VisitRecord wraps a
 * DocumentSet, which owns the cursors and the save; a caller opens the record, goes to a visit or
 * starts one, edits through the cursors and saves. During a save or delete the set calls back
 * effects(), which writes what lies outside those cursors. Chosen files wait in m_chosen until
 * then and are dropped on moving, undoing, saving or removing. A stored visit can also be turned
 * into a course order.
 */
#include "clinic/visit.h"

#include "clinic/age.h"
#include "core/changelog.h"
#include "core/cp950.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "courses/courseorder.h"
#include "settings/addonsettings.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "trade/documentkinds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QTime>

namespace vn::clinic {

using store::Cursor;
using store::Decimal;
using store::Result;
using store::RowState;
using store::Status;
using store::Store;

namespace {

// What the shared code needs to know about one page of lines. The names are put into SQL text as
// they stand, so they must remain constants of the program.
struct PageSpec {
    const char* view;
    const char* table;
    // The header field that holds the highest line key given out on this page; enterLineKey() and
    // replaceLines() raise it.
    const char* counter;
    // The column with the line's code. Template lines where it is blank are not copied, and
    // lineName() looks names up by it.
    const char* code;
    const char* templateTable;
    // The fields a copy carries, beside the visit's number and date.
    const char* fields;
};

// The order must follow the values of VisitPage: pageOf() uses the page as an index here, and
// visitKind() adds the line sets in this order, which lines() relies on. Each field list must be
// separated by exactly a comma and one blank and must contain pkno, because replaceLines() splits
// it and looks that name up.
const PageSpec kPages[3] = {
    {"vitemm_v", "rg.vitemm", "imaxnom", "icdno", "rg.isitemm", "line_no, icdno, rem, pkno"},
    {"vitemh_v", "rg.vitemh", "imaxnoh", "cono", "rg.isitemh", "line_no, cono, tradeqty, position, pkno"},
    {"vitem_v", "rg.vitem", "imaxno", "goodno", "rg.isitem", "line_no, goodno, dose, dayqty, takeqty, rem, pkno"},
};

const PageSpec& pageOf(VisitPage p) { return kPages[int(p)]; }

// Only trailing blanks are dropped. A leading blank stays, since it can be part of a number.
QString text(const QVariant& v) { return core::rtrim(v.toString()); }
// Shortens a text to a column's width as core::leftCp950 measures it, not by QString's length, and
// drops blanks left at the end.
QString cut(const QString& s, int width) { return core::rtrim(core::leftCp950(s, width)); }
// Names a numbered header field: "attfile" and 3 give "attfile3".
QString fieldN(const char* base, int row) { return QLatin1String(base) + QString::number(row); }

// What is left of a stored name once every folder part is removed: never
// a path, never empty, never "." or "..".
QString bareName(const QString& name)
{
    QString n = name;
    // Both separators count on every platform, since a stored name may come from another one:
    // "C:\docs\a.pdf" and "docs/a.pdf" both become "a.pdf".
    const int cutAt = std::max(n.lastIndexOf(u'/'), n.lastIndexOf(u'\\'));
    if (cutAt >= 0)
        n = n.mid(cutAt + 1);
    n = n.trimmed();
    // Null characters go before the test for an empty name, so a name made only of them gets the
    // default too.
    n.remove(QChar(0));
    if (n.isEmpty() || n == u"." || n == u"..")
        n = QStringLiteral("attachment");
    return n;
}

} // namespace

const char* pageView(VisitPage page) { return pageOf(page).view; }
const char* pageCounter(VisitPage page) { return pageOf(page).counter; }
const char* pageCode(VisitPage page) { return pageOf(page).code; }

// Gives the last closed day, with two special answers. No value means that nothing is closed; a
// value holding an invalid date means that no closing date is set, and then only undated visits
// count as closed. In day mode with today 10 March and a setting of "003" the answer is 7 March: a
// visit of the 7th is closed and one of the 8th is open. A setting that is not a number reads as 0
// and closes nothing.
std::optional<QDate> visitCutoff(const core::Globals& g)
{
    if (g.getNmark(QStringLiteral("5"), core::m5_281_visitclose, 1) == u"0") {
        // No days close nothing: the stored default "000" would otherwise
        // freeze every visit dated today or earlier.
        const int days = g.getNmark(QStringLiteral("5"), core::m5_282_closedays, 3).trimmed().toInt();
        if (days <= 0)
            return std::nullopt;
        return g._xtoday.addDays(-days);
    }
    const std::optional<QDate> date = settings::visitCloseDate(g);
    // A missing closing date becomes a present but invalid QDate and not an empty optional,
    // because visitClosed() would take the latter as "nothing is closed" and skip its test for
    // undated visits.
    return date && date->isValid() ? date : std::optional<QDate>(QDate());
}

// The cutoff day itself is closed. The test for an undated visit must come before the comparison,
// and an invalid cutoff closes no dated visit.
bool visitClosed(const core::Globals& g, const QDate& visitDate)
{
    const std::optional<QDate> cutoff = visitCutoff(g);
    if (!cutoff)
        return false;
    // An empty date is earlier than every date.
    if (!visitDate.isValid())
        return true;
    return cutoff->isValid() && visitDate <= *cutoff;
}

QString closedMessage() { return QStringLiteral("S 看診日期小於關帳日期，不可修改"); }

// Describes the visit to the DocumentSet: its views, number field, tables to hold and numbering.
// The callback for the extra writes is not set here, because it needs a VisitRecord; the
// constructor adds it.
store::DocumentKind visitKind(const core::Globals& g)
{
    store::DocumentKind k;
    k.headerView = QStringLiteral("visias_v");
    k.numberField = QStringLiteral("tradeno");
    for (const PageSpec& p : kPages)
        k.lineSets.append({QLatin1String(p.view), QStringLiteral("tradeno")});
    // The header is held so that two stations never start visits for one
    // registration; the registration and the attachments are written too.
    k.heldTables = {QStringLiteral("rg.visias"), QStringLiteral("rg.ctmreg"), QStringLiteral("rg.vxattach")};
    k.refuseChangedElsewhere = true;
    k.numbering = trade::documentNumbering(g, kVisitNumbering, QStringLiteral("datadate"));
    k.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return k;
}

namespace {

// The kinds a visit may hold. Each is one a viewer shows and none can
// carry a program or a script the desktop would run: no vector pictures
// (SVG may hold script), no web pages, no macro-enabled office documents.
enum class Family { None, Picture, Pdf, Text, Office };

// Sorts a MIME type into a family by its name. Whatever is not listed falls to None, so a new kind
// is refused until it is added here.
Family familyOf(const QMimeType& t)
{
    const QString n = t.name();
    for (const char* picture : {"image/jpeg", "image/png", "image/gif", "image/bmp", "image/tiff", "image/webp", "image/heif"})
        if (n == QLatin1String(picture))
            return Family::Picture;
    if (n == u"application/pdf")
        return Family::Pdf;
    if (n == u"text/plain" || n == u"text/csv")
        return Family::Text;
    // This test has to come before the office prefixes:
    // "application/vnd.ms-excel.sheet.macroEnabled.12" begins with "application/vnd.ms-excel" and
    // would otherwise pass as an office document.
    if (n.contains(QLatin1String("macroEnabled"), Qt::CaseInsensitive))
        return Family::None;
    // These are compared as prefixes, so the entries ending in a dot cover a whole group, such as
    // "application/vnd.oasis.opendocument.text".
    for (const char* office : {"application/msword", "application/vnd.ms-excel", "application/vnd.ms-powerpoint",
                               "application/vnd.openxmlformats-officedocument.", "application/vnd.oasis.opendocument.",
                               "application/rtf", "text/rtf"})
        if (n.startsWith(QLatin1String(office)))
            return Family::Office;
    return Family::None;
}

} // namespace

// Gives the MIME name of an accepted file, or an empty text for a refused one. Name and content
// need only agree on the family: "scan.png" with JPEG bytes gives image/jpeg, while "report.pdf"
// with PNG bytes is refused. "photo" without a suffix and with PNG bytes gives image/png.
QString acceptedAttachmentKind(const QString& fileName, const QByteArray& bytes)
{
    const QMimeDatabase db;
    const QMimeType content = db.mimeTypeForData(bytes);
    // A name with a suffix must name an accepted kind of the content's
    // family, since the desktop picks the program by the name (a suffix
    // this system does not know may be a program's elsewhere); a name
    // without one leaves the kind to the content.
    const QString bare = bareName(fileName);
    // MatchExtension judges by the name alone and touches no file, which matters because the bytes
    // may come from the database.
    const QMimeType named = db.mimeTypeForFile(bare, QMimeDatabase::MatchExtension);
    const bool namesKind = !QFileInfo(bare).suffix().isEmpty();
    const Family byName = namesKind ? familyOf(named) : Family::None;
    if (namesKind && byName == Family::None)
        return {};
    // Office documents are containers (zip, compound file): the content
    // says which container, the name which document it holds.
    if (content.name() == u"application/zip" || content.name() == u"application/x-ole-storage")
        return byName == Family::Office ? named.name() : QString();
    const Family byContent = familyOf(content);
    if (byContent == Family::None || (namesKind && byName != byContent))
        return {};
    // Plain text is told apart from csv by its name only.
    return byContent == Family::Text && namesKind ? named.name() : content.name();
}

// The callback is added before the description is moved into the set. It captures this object, so
// the record must stay at its address as long as the set lives; the set is a member and goes with
// it.
VisitRecord::VisitRecord(core::Globals& g, store::DataSession& session) : m_g(g), m_session(session)
{
    store::DocumentKind k = visitKind(g);
    k.effects = [this](Store& st, const QString& number, int direction) { return effects(st, number, direction); };
    m_set = std::make_unique<store::DocumentSet>(session, std::move(k));
}

VisitRecord::~VisitRecord() = default;

Cursor& VisitRecord::header() const { return *m_set->header(); }
// The page's value is also the index of its line set, which holds because visitKind() adds the
// sets in the order of kPages.
Cursor& VisitRecord::lines(VisitPage page) const { return *m_set->lines(int(page)); }

// Chosen files are checked separately because they live only in memory. Replacing an attachment by
// another file of the same name leaves the header's text as it was, and the set alone might see no
// change.
bool VisitRecord::hasPending() const
{
    if (m_set->hasPending())
        return true;
    for (const Chosen& c : m_chosen)
        if (c.changed)
            return true;
    return false;
}

Status VisitRecord::open()
{
    if (Status s = m_set->open(); !s)
        return s;
    // Selected after the whole set is open, so that the header is the current work area when this
    // returns.
    m_session.select(QStringLiteral("visias_v"));
    return Status::ok();
}

// Chosen files are dropped before moving, or the next save would write them under the number of
// another visit. They are gone even when the move fails.
Status VisitRecord::goTo(const QString& number)
{
    m_chosen = {};
    m_editing = false;
    return m_set->goTo(number);
}

void VisitRecord::undo()
{
    m_chosen = {};
    m_editing = false;
    m_set->undo();
}

// True when the user has to type the visit number. Only mode 0 numbers by itself, and save() then
// lets a new visit through without a number.
bool VisitRecord::typedNumbers() const
{
    return core::numberingMode(m_g, kVisitNumbering) != u'0';
}

Status VisitRecord::startNew() { return startNew(QTime::currentTime().toString(QStringLiteral("HH:mm"))); }

Status VisitRecord::startNew(const QString& time)
{
    if (Status s = m_set->appendNew(); !s)
        return s;
    return newDefaults(time);
}

// Fills the current header row, so the new row must already have been appended. Files chosen for
// the visit shown before are dropped here as well.
Status VisitRecord::newDefaults(const QString& time)
{
    m_chosen = {};
    m_editing = false;
    return header().setValues({{QStringLiteral("sex"), 1}, {QStringLiteral("datadate"), m_g._xtoday}, {QStringLiteral("tradetime"), time}});
}

// Gives the lowest visit number that names the registration, or an empty text when there is none.
// A blank number is answered at once, since it would match visits made without a registration.
Result<QString> VisitRecord::visitOfRegistration(const QString& rtradeno)
{
    // A number is a key as stored: a leading blank (a serial number without
    // its letter) is part of it, only trailing blanks are not.
    const QString number = core::rtrim(rtradeno);
    if (number.trimmed().isEmpty())
        return QString();
    auto q = m_session.store().exec(QStringLiteral("SELECT tradeno FROM rg.visias WHERE rtradeno = :r ORDER BY tradeno LIMIT 1"),
                                    {{QStringLiteral("r"), number}});
    if (!q)
        return q.status();
    return q->next() ? text(q->value(0)) : QString();
}

// The order matters: patientLeft() reads the ctmno set just before it, and registrationLeft()
// reads the rtradeno. A blank doctor leaves the header's salesno alone. When a step fails, the
// values set before it stay in the header.
Status VisitRecord::fillForRegistration(const QString& rtradeno, const QString& ctmno, const QString& doctor)
{
    if (Status s = header().setValue(QStringLiteral("ctmno"), ctmno.trimmed()); !s)
        return s;
    if (Status s = patientLeft(); !s)
        return s;
    QVariantMap v{{QStringLiteral("rtradeno"), core::rtrim(rtradeno)}};
    if (!doctor.trimmed().isEmpty())
        v.insert(QStringLiteral("salesno"), doctor.trimmed());
    if (Status s = header().setValues(v); !s)
        return s;
    return registrationLeft();
}

// Takes the patient's data from the caller and does not look into st.ctm, unlike patientLeft(), so
// a number that is not on file raises no error here.
Status VisitRecord::fillForPatient(const QString& ctmno, const QString& name, const QDate& birth, int sex, const QString& phone)
{
    return header().setValues({{QStringLiteral("ctmno"), ctmno.trimmed()},
                               {QStringLiteral("ctmname"), cut(name, 30)},
                               {QStringLiteral("birthdate"), birth},
                               {QStringLiteral("sex"), sex},
                               {QStringLiteral("tel"), cut(phone, 20)}});
}

// When the filling fails, the new row stays appended; the caller has to undo it or let the user go
// on with it.
Status VisitRecord::startForRegistration(const QString& rtradeno, const QString& ctmno, const QString& doctor, const QString& time)
{
    if (Status s = startNew(time); !s)
        return s;
    return fillForRegistration(rtradeno, ctmno, doctor);
}

Status VisitRecord::startForPatient(const QString& ctmno, const QString& name, const QDate& birth, int sex, const QString& phone,
                                    const QString& time)
{
    if (Status s = startNew(time); !s)
        return s;
    return fillForPatient(ctmno, name, birth, sex, phone);
}

// Brings over the registration's date once its number is entered. A blank or unknown number is no
// error and leaves regdate as it is; a registration without a date empties it.
Status VisitRecord::registrationLeft()
{
    const QString no = text(header().value(QStringLiteral("rtradeno")));
    if (no.isEmpty())
        return Status::ok();
    auto reg = m_session.store().exec(QStringLiteral("SELECT regdate FROM rg.ctmreg WHERE tradeno = :r"), {{QStringLiteral("r"), no}});
    if (!reg)
        return reg.status();
    if (!reg->next())
        return Status::ok();
    return header().setValue(QStringLiteral("regdate"), reg->value(0).toString().isEmpty() ? QDate() : reg->value(0).toDate());
}

// For display only: a failed query looks the same as an unknown doctor, and both give an empty
// text.
QString VisitRecord::doctorName() const
{
    const QString no = text(header().value(QStringLiteral("salesno")));
    if (no.isEmpty())
        return {};
    auto v = m_session.store().scalar(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), no}});
    return v ? text(*v) : QString();
}

// The name picks one of the fixed statements and only the code is bound as a value, so no caller
// text enters the SQL. A blank code, an unknown name, a missing record and a failed query all give
// an empty text.
QString lineCodeName(Store& st, const QString& name, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    struct Name { const char* name; const char* sql; };
    static const Name names[] = {{"icdname", "SELECT icdname FROM oi.icd WHERE icdno = :c"},
                                 {"coname", "SELECT coname FROM oi.course WHERE cono = :c"},
                                 {"goodname", "SELECT goodname FROM st.goods WHERE goodno = :c"},
                                 {"unit", "SELECT unit FROM st.goods WHERE goodno = :c"}};
    for (const Name& n : names)
        if (name == QLatin1String(n.name)) {
            auto v = st.scalar(QLatin1String(n.sql), {{QStringLiteral("c"), code.trimmed()}});
            return v ? text(*v) : QString();
        }
    return {};
}

// Rows count from 0 here, and one outside the page gives an empty text. The page decides which
// column holds the code, so asking for "coname" makes sense only on the page whose code is cono.
QString VisitRecord::lineName(VisitPage page, int row, const QString& name) const
{
    const Cursor& c = lines(page);
    if (row < 0 || row >= c.reccount())
        return {};
    return lineCodeName(m_session.store(), name, c.valueAt(row, c.fieldIndex(QLatin1String(pageOf(page).code))).toString());
}

// Fills in the patient's data once the number is entered. A blank number clears name, birth date
// and sex; an unknown one fails and leaves those fields untouched.
Status VisitRecord::patientLeft()
{
    const QString no = text(header().value(QStringLiteral("ctmno")));
    if (no.isEmpty())
        return header().setValues({{QStringLiteral("ctmname"), QString()}, {QStringLiteral("birthdate"), QDate()}, {QStringLiteral("sex"), 0}});
    auto q = m_session.store().exec(QStringLiteral("SELECT ctmname, tel1, birthdate, sex FROM st.ctm WHERE ctmno = :n"), {{QStringLiteral("n"), no}});
    if (!q)
        return q.status();
    if (!q->next())
        return Status::fail(store::uiText(m_g.english(), "此資料不在檔內", "Numbers are not file"));
    QVariantMap v{{QStringLiteral("ctmname"), cut(text(q->value(0)), 30)},
                  {QStringLiteral("birthdate"), q->value(2).toString().isEmpty() ? QDate() : q->value(2).toDate()},
                  {QStringLiteral("sex"), q->value(3).toInt()}};
    // The phone is taken from the patient's record only when the header has none, so a number
    // typed for this visit is kept.
    if (text(header().value(QStringLiteral("tel"))).isEmpty())
        v.insert(QStringLiteral("tel"), cut(text(q->value(1)), 20));
    return header().setValues(v);
}

// The age on the day of the visit and not today, so an old visit keeps showing the same age.
int VisitRecord::age() const
{
    return getctmage2(header().value(QStringLiteral("datadate")).toDate(), header().value(QStringLiteral("birthdate")).toDate());
}

Status VisitRecord::mayChange() const
{
    if (!header().hasCurrent() || header().state() == RowState::Appended)
        return Status::ok();
    // The stored date is tested, not the one on screen; otherwise moving the date past the cutoff
    // would open a closed visit for changes.
    if (visitClosed(m_g, header().oldValue(QStringLiteral("datadate")).toDate()))
        return Status::fail(closedMessage());
    return Status::ok();
}

// Inside the save's (or the delete's) transaction, under its locks.
Status VisitRecord::effects(Store& st, const QString& number, int direction)
{
    // A negative direction does not by itself mean a delete. m_removing is set only while remove()
    // runs, and without that test any other call with this direction would throw away attachments
    // that are to stay.
    if (direction < 0) {
        if (!m_removing)
            return Status::ok();
        return st.run(QStringLiteral("DELETE FROM rg.vxattach WHERE tradeno = :n"), {{QStringLiteral("n"), number}});
    }
    // Reads the row as stored under the number handed in, not the header cursor. The values are
    // copied before finish() ends the query.
    auto head = st.exec(QStringLiteral("SELECT rtradeno, clsmk FROM rg.visias WHERE tradeno = :n"), {{QStringLiteral("n"), number}});
    if (!head)
        return head.status();
    if (!head->next())
        return Status::fail(QStringLiteral("S存檔不成功,請重存!"));
    const QString rtradeno = text(head->value(0));
    const bool closed = head->value(1).toInt() == 1;
    head->finish();
    // A registration the stored visit already named is not checked again. For a new visit
    // m_readRegistration is empty, so one that names a registration is checked; changing a stored
    // visit from one registration to another is checked too.
    if (!rtradeno.isEmpty() && rtradeno != m_readRegistration) {
        // Two stations ticking one registration: the first visit stored keeps it.
        auto other = st.exec(QStringLiteral("SELECT tradeno FROM rg.visias WHERE rtradeno = :r AND tradeno <> :n ORDER BY tradeno LIMIT 1"),
                             {{QStringLiteral("r"), rtradeno}, {QStringLiteral("n"), number}});
        if (!other)
            return other.status();
        if (other->next())
            return Status::fail(QStringLiteral("S 掛號單 [ %1 ] 已有看診單 [ %2 ]，不可再開新看診單").arg(rtradeno, text(other->value(0))));
    }
    // Closing the visit also marks its registration, in the same transaction, so that the two
    // cannot disagree after a failed save.
    if (closed && !rtradeno.isEmpty())
        if (Status s = st.run(QStringLiteral("UPDATE rg.ctmreg SET trmark = 1 WHERE tradeno = :r"), {{QStringLiteral("r"), rtradeno}}); !s)
            return s;
    // Attachment rows count from 1 and m_chosen from 0. Only rows touched since the visit was
    // loaded are written; the others keep their stored content.
    for (int row = 1; row <= kAttachmentRows; ++row) {
        const Chosen& c = m_chosen[row - 1];
        if (!c.changed)
            continue;
        const QVariantMap key{{QStringLiteral("n"), number}, {QStringLiteral("r"), row}};
        if (Status s = st.run(QStringLiteral("DELETE FROM rg.vxattach WHERE tradeno = :n AND rowno = :r"), key); !s)
            return s;
        // clearAttachment() leaves the row changed with neither name nor bytes, so for a cleared
        // row the delete above is all there is to do.
        if (c.bytes.isEmpty() && c.name.isEmpty())
            continue;
        QVariantMap p = key;
        p.insert(QStringLiteral("f"), cut(c.name, 254));
        // The size of the file itself, not of the Base64 text stored beside it: 3 bytes are kept
        // as 4 characters but recorded as 3.
        p.insert(QStringLiteral("z"), c.bytes.size());
        p.insert(QStringLiteral("h"), c.sha256);
        p.insert(QStringLiteral("c"), c.encoded);
        if (Status s = st.run(QStringLiteral("INSERT INTO rg.vxattach (tradeno, rowno, filename, filesize, sha256, content)"
                                             " VALUES (:n, :r, :f, :z, :h, :c)"),
                              p);
            !s)
            return s;
    }
    return Status::ok();
}

// Prepares the header and lines, then lets the set store everything in one go and gives back the
// number. Chosen files and the edit flag are cleared only after success, so a failed save can be
// repeated without picking the files again.
Result<QString> VisitRecord::save()
{
    Cursor& h = header();
    if (!h.hasCurrent())
        return Result<QString>::fail(QStringLiteral("S 看診單號未輸入"));
    const bool adding = h.state() == RowState::Appended;
    const bool typed = typedNumbers();
    // Only a new visit under automatic numbering may come without a number, because it gets one
    // during the save.
    if ((typed || !adding) && text(h.value(QStringLiteral("tradeno"))).isEmpty())
        return Result<QString>::fail(QStringLiteral("S 看診單號未輸入"));
    // The registration the stored visit named: keeping it is no new claim on it.
    m_readRegistration = adding ? QString() : text(h.oldValue(QStringLiteral("rtradeno")));
    const QDate visitDate = h.value(QStringLiteral("datadate")).toDate();
    // The lines repeat the visit's date, so a changed date is carried to all live lines. Comparing
    // first keeps lines that already agree from being marked as changed.
    for (const PageSpec& p : kPages) {
        Cursor* c = m_set->lines(QLatin1String(p.view));
        const int date = c->fieldIndex(QStringLiteral("datadate"));
        for (int row = 0; row < c->reccount(); ++row)
            if (c->state(row) != RowState::Deleted && c->valueAt(row, date).toDate() != visitDate)
                if (Status s = c->setValueAt(row, date, visitDate); !s)
                    return s;
    }
    // An edit saved with the tick is dated today. A new visit saved with it keeps a valid closing
    // date already entered and takes today only when there is none.
    const bool ticked = h.value(QStringLiteral("clsmk")).toInt() == 1;
    QVariantMap stamp;
    // The user and the date of change are recorded for edits only; a new visit has not been
    // changed yet.
    if (!adding) {
        stamp.insert(QStringLiteral("psalesno"), cut(m_g._xnowuser, 10));
        stamp.insert(QStringLiteral("chgdate"), m_g._xtoday);
    }
    // The save that closes the visit dates the closing, in add mode too.
    if (ticked && (!adding || !h.value(QStringLiteral("clsdate")).toDate().isValid()))
        stamp.insert(QStringLiteral("clsdate"), m_g._xtoday);
    if (!stamp.isEmpty())
        if (Status s = h.setValues(stamp); !s)
            return s;
    // Brings the header's file names in line with the chosen files before the header is stored.
    // The header keeps at most 60 of the name, while the attachment row has room for 254.
    for (int row = 1; row <= kAttachmentRows; ++row) {
        const Chosen& c = m_chosen[row - 1];
        if (c.changed && h.value(fieldN("attfile", row)).toString() != cut(c.name, 60))
            if (Status s = h.setValue(fieldN("attfile", row), cut(c.name, 60)); !s)
                return s;
    }
    auto saved = m_set->save();
    if (!saved)
        return saved;
    m_chosen = {};
    m_editing = false;
    // Logged after the save because a new visit's number may be known only from its result.
    log(*saved, adding ? "新增存檔" : "修改存檔", adding ? "Add save" : "Edit save");
    return saved;
}

// The number and whether the visit was ever stored are noted first, because the header row is no
// longer there to ask once the set has removed it.
Status VisitRecord::remove()
{
    if (Status s = mayChange(); !s)
        return s;
    const QString number = text(header().oldValue(QStringLiteral("tradeno")));
    const bool stored = header().hasCurrent() && header().state() != RowState::Appended;
    // Tells effects() that this is a real delete. The flag is taken back before the result is
    // looked at, so a failed delete cannot leave it set for the next save.
    m_removing = true;
    Status s = m_set->remove();
    m_removing = false;
    if (!s)
        return s;
    m_chosen = {};
    m_editing = false;
    // A row that was appended but never saved leaves no entry in the change log.
    if (stored)
        log(number, "刪除", "Delete");
    return Status::ok();
}

// Makes sure a line has a key of its own within its page. A key of 0, or one that another live
// line holds, is replaced by the counter plus one: with the counter at 4 the line gets 5 and the
// counter becomes 5. A row out of range or deleted is left alone without an error.
Status enterLineKey(Cursor& header, const QString& counter, Cursor& c, int row)
{
    if (row < 0 || row >= c.reccount() || c.state(row) == RowState::Deleted)
        return Status::ok();
    const int key = c.fieldIndex(QStringLiteral("pkno"));
    const int own = c.valueAt(row, key).toInt();
    bool taken = own == 0;
    for (int other = 0; other < c.reccount() && !taken; ++other)
        taken = other != row && c.state(other) != RowState::Deleted && c.valueAt(other, key).toInt() == own;
    if (!taken)
        return Status::ok();
    const int next = header.value(counter).toInt() + 1;
    // The counter is raised first. If writing the key then fails, a number is skipped, which does
    // no harm, while the other order could give one number to two lines.
    if (Status s = header.setValue(counter, next); !s)
        return s;
    return c.setValueAt(row, key, next);
}

Status VisitRecord::lineEntered(VisitPage page, int row)
{
    return enterLineKey(header(), QLatin1String(pageOf(page).counter), lines(page), row);
}

// Lines marked as deleted do not count, so a visit whose lines were all removed has none, though
// its cursors still hold rows.
bool VisitRecord::hasLines() const
{
    for (int p = 0; p < 3; ++p) {
        const Cursor& c = lines(VisitPage(p));
        for (int row = 0; row < c.reccount(); ++row)
            if (c.state(row) != RowState::Deleted)
                return true;
    }
    return false;
}

// One page's lines replaced by rows read from `table`; each page's counter
// is raised to the highest key copied.
Status VisitRecord::replaceLines(const QString& table, VisitPage page, const QString& where, const QVariantMap& params, const QString& codeFilter)
{
    Cursor& c = lines(page);
    const PageSpec& p = pageOf(page);
    // The table, condition and filter are put into the text and must come from constants; the
    // number is bound. Ordering by row identity copies the lines in the order they were stored.
    auto q = m_session.store().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 ORDER BY %5")
                                        .arg(QLatin1String(p.fields), table, where, codeFilter, store::Dialect::rowIdentity()),
                                    params);
    if (!q)
        return q.status();
    // The old lines go only after the query has succeeded, so an error in reading leaves the page
    // as it was.
    if (Status s = c.deleteAll(); !s)
        return s;
    // Splitting the same text the SELECT was built from keeps names and columns in step: names[i]
    // belongs to column i.
    const QStringList names = QString::fromLatin1(p.fields).split(QStringLiteral(", "));
    // Starts from the present counter so that it is never lowered. With the counter at 5, copied
    // keys up to 3 leave it at 5 and keys up to 8 raise it to 8, so the next line entered gets 9.
    int highest = header().value(QLatin1String(p.counter)).toInt();
    const QString number = text(header().value(QStringLiteral("tradeno")));
    while (q->next()) {
        if (Status s = c.appendBlank(); !s)
            return s;
        // Number and date come from this visit and not from the source; everything else is copied,
        // the line key included.
        QVariantMap v{{QStringLiteral("tradeno"), number}, {QStringLiteral("datadate"), header().value(QStringLiteral("datadate"))}};
        for (int i = 0; i < names.size(); ++i)
            v.insert(names[i], q->value(i));
        highest = std::max(highest, q->value(names.indexOf(QStringLiteral("pkno"))).toInt());
        if (Status s = c.setValues(v); !s)
            return s;
    }
    if (Status s = header().setValue(QLatin1String(p.counter), highest); !s)
        return s;
    // Puts the cursor back on the first line, since appending left it on the last.
    return c.reccount() > 0 ? c.first() : Status::ok();
}

// Copies the texts and all three pages of another visit into the current one; nothing is stored
// until save(). The source is looked up first, so an unknown number fails before any line is
// replaced. An error later on leaves the pages done so far replaced, and undo() brings them back.
Status VisitRecord::copyFromVisit(const QString& tradeno)
{
    const QVariantMap key{{QStringLiteral("n"), tradeno.trimmed()}};
    auto texts = m_session.store().exec(QStringLiteral("SELECT desc1, desc2, remark FROM rg.visias WHERE tradeno = :n"), key);
    if (!texts)
        return texts.status();
    if (!texts->next())
        return Status::fail(QStringLiteral("S查無資料"));
    const QVariantMap header3{{QStringLiteral("desc1"), texts->value(0)}, {QStringLiteral("desc2"), texts->value(1)}, {QStringLiteral("remark"), texts->value(2)}};
    for (int p = 0; p < 3; ++p)
        if (Status s = replaceLines(QLatin1String(kPages[p].table), VisitPage(p), QStringLiteral("tradeno = :n"), key, {}); !s)
            return s;
    return header().setValues(header3);
}

// Copies lines only and leaves the header's texts alone. Template lines with a blank code are
// skipped, and a page for which the template has no lines ends up empty.
Status VisitRecord::copyFromTemplate(const QString& sampleno)
{
    const QVariantMap key{{QStringLiteral("n"), sampleno.trimmed()}};
    for (int p = 0; p < 3; ++p)
        if (Status s = replaceLines(QLatin1String(kPages[p].templateTable), VisitPage(p), QStringLiteral("tradeno = :n"), key,
                                    QStringLiteral(" AND %1 <> ''").arg(QLatin1String(kPages[p].code)));
            !s)
            return s;
    return Status::ok();
}

// Reads the file into memory and notes it for the next save; nothing goes to the database yet.
// m_chosen is touched only after all checks, so a refused file leaves an earlier choice in place.
Status VisitRecord::chooseAttachment(int row, const QString& path)
{
    // The assertion does nothing in release builds, so callers must keep to rows from 1 to
    // kAttachmentRows themselves.
    Q_ASSERT(row >= 1 && row <= kAttachmentRows);
    const QString shown = QFileInfo(path).fileName();
    QFile f(path);
    if (f.size() > kAttachmentLimit)
        return Status::fail(QStringLiteral("W附件 %1 超過 %2 MB,無法存入").arg(shown).arg(kAttachmentLimit / (1024 * 1024)));
    if (!f.open(QIODevice::ReadOnly))
        return Status::fail(QStringLiteral("W附件 %1 無法讀取").arg(shown));
    // Reads one byte more than allowed: a file that grew after the size check is then noticed,
    // while one of exactly the limit still passes.
    QByteArray bytes = f.read(kAttachmentLimit + 1);
    if (bytes.size() > kAttachmentLimit)
        return Status::fail(QStringLiteral("W附件 %1 超過 %2 MB,無法存入").arg(shown).arg(kAttachmentLimit / (1024 * 1024)));
    if (acceptedAttachmentKind(shown, bytes).isEmpty())
        return Status::fail(QStringLiteral("W附件 %1 不是圖片、PDF、文字或文書檔,無法存入").arg(shown));
    Chosen& c = m_chosen[row - 1];
    c.changed = true;
    c.name = shown;
    // The hash is taken of the raw bytes, and storedAttachmentCopy() compares it after decoding.
    // Hash and Base64 are made here, outside the save's transaction, to keep its locks short.
    c.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    c.encoded = QString::fromLatin1(bytes.toBase64());
    // Moved last, because the hash and the Base64 text above still need the bytes.
    c.bytes = std::move(bytes);
    return header().setValue(fieldN("attfile", row), cut(shown, 60));
}

// Marks the row as changed with nothing in it, which effects() reads as "delete the stored file".
// The header's status can be ignored here, since save() compares the name again and writes it if
// it differs.
void VisitRecord::clearAttachment(int row)
{
    Q_ASSERT(row >= 1 && row <= kAttachmentRows);
    m_chosen[row - 1] = {true, {}, {}, {}, {}};
    [[maybe_unused]] const Status s = header().setValue(fieldN("attfile", row), QString());
}

QString VisitRecord::attachmentName(int row) const { return text(header().value(fieldN("attfile", row))); }

// Fetches a stored attachment, checks it and hands it to attachmentCopy(), which writes it to
// disk. The caller supplies the message for a missing row because only it knows the name shown on
// screen.
Result<QString> storedAttachmentCopy(Store& st, const core::Globals& g, std::unique_ptr<QTemporaryDir>& temp, const QString& tradeno,
                                     int row, const QString& missing)
{
    auto q = st.exec(QStringLiteral("SELECT filename, content, sha256 FROM rg.vxattach WHERE tradeno = :n AND rowno = :r"),
                     {{QStringLiteral("n"), tradeno.trimmed()}, {QStringLiteral("r"), row}});
    if (!q)
        return q.status();
    if (!q->next())
        return Result<QString>::fail(missing);
    const QString name = text(q->value(0));
    const QByteArray bytes = QByteArray::fromBase64(q->value(1).toString().toLatin1());
    // fromBase64() skips characters it does not know and reports no error, so a damaged content is
    // noticed only by its hash.
    if (QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) != text(q->value(2)))
        return Result<QString>::fail(QStringLiteral("W附件 %1 內容已損壞,無法開啟").arg(name));
    return attachmentCopy(g, temp, row, name, bytes);
}

// Writes the bytes to a temporary folder and gives back the path. The folder is made on first use
// and shared by later calls; QTemporaryDir deletes it when destroyed, so the path is good only as
// long as the caller keeps temp.
Result<QString> attachmentCopy(const core::Globals& g, std::unique_ptr<QTemporaryDir>& temp, int row, const QString& name, const QByteArray& bytes)
{
    const QString noFolder = QStringLiteral("W暫存資料夾無法建立,附件無法開啟");
    if (!temp) {
        const QString base = g._xtemppath.trimmed().isEmpty() ? QDir::tempPath() : g._xtemppath.trimmed();
        temp = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vnvisit-XXXXXX"));
        if (!temp->isValid()) {
            // An unusable folder object is dropped, so the next call tries again and does not take
            // it for a working one.
            temp.reset();
            return Result<QString>::fail(noFolder);
        }
    }
    QDir dir(temp->path());
    // Each row has its own subfolder, so two attachments with the same file name do not overwrite
    // each other.
    const QString sub = QString::number(row);
    if (!dir.mkpath(sub))
        return Result<QString>::fail(noFolder);
    // The desktop opens the copy by its name: the name carries the kind the
    // content was checked to be, and the copy is never executable.
    const QString kind = acceptedAttachmentKind(name, bytes);
    if (kind.isEmpty())
        return Result<QString>::fail(QStringLiteral("W附件 %1 不是圖片、PDF、文字或文書檔,無法開啟").arg(name));
    const QMimeType type = QMimeDatabase().mimeTypeForName(kind);
    QString base = bareName(name);
    QString suffix = QFileInfo(base).suffix();
    // The suffix must fit the content: "scan.png" holding a JPEG gets a JPEG suffix instead. A
    // name without a suffix gets the preferred one of its kind.
    if (!type.suffixes().contains(suffix, Qt::CaseInsensitive))
        suffix = type.preferredSuffix();
    // Only the last suffix is cut: "a.b.pdf" leaves "a.b". A dot in first place is kept, so the
    // name never becomes empty.
    if (const qsizetype dot = base.lastIndexOf(u'.'); dot > 0)
        base.truncate(dot);
    const QString target = dir.filePath(sub + u'/' + base + u'.' + suffix);
    // QSaveFile puts the file under its final name only at commit(), so a failed write leaves no
    // half-written copy. The permissions are narrowed to the owner before any content is written.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(bytes) != bytes.size() || !out.commit())
        return Result<QString>::fail(QStringLiteral("W附件 %1 無法寫入暫存資料夾").arg(name));
    return target;
}

// A file chosen since the last save wins over the stored one, so the user sees what would be
// saved; a cleared row counts as missing even while its content is still stored.
Result<QString> VisitRecord::openAttachment(int row)
{
    Q_ASSERT(row >= 1 && row <= kAttachmentRows);
    const QString missing = QStringLiteral("W附件") + attachmentName(row) + QStringLiteral("不存在,無法開啟");
    const Chosen& c = m_chosen[row - 1];
    if (c.changed) {
        if (c.name.isEmpty())
            return Result<QString>::fail(missing);
        return attachmentCopy(m_g, m_temp, row, c.name, c.bytes);
    }
    // A visit not yet saved has no stored attachments. For a stored one the number as read is
    // used, since the one on screen may have been edited.
    if (!header().hasCurrent() || header().state() == RowState::Appended)
        return Result<QString>::fail(missing);
    return storedAttachmentCopy(m_session.store(), m_g, m_temp, text(header().oldValue(QStringLiteral("tradeno"))), row, missing);
}

// Makes a course order from the stored visit and gives back the order's number. It works only
// while browsing, because it reads the database and would miss changes still on screen; otherwise
// it fails with an empty message.
Result<QString> VisitRecord::convertToOrder(bool browsing)
{
    if (!browsing)
        return Result<QString>::fail(QString());
    // Nobody is asked for an order number here, so the orders must be numbered automatically.
    if (m_g.getNmark(QStringLiteral("2"), core::m2_367_cosalcmode, 1) != u"0")
        return Result<QString>::fail(QStringLiteral("S 訂單單號非流水設定，無法轉訂單"));
    Cursor& h = header();
    if (!h.hasCurrent() || h.state() == RowState::Appended)
        return Result<QString>::fail(QStringLiteral("S 無看診資料,無法轉訂單"));
    Store& st = m_session.store();
    const QString number = text(h.oldValue(QStringLiteral("tradeno")));
    const QString failed = QStringLiteral("S 轉訂單不成功: ");
    auto head = st.exec(QStringLiteral("SELECT ctmno, ctradeno, desc1, salesno FROM rg.visias WHERE tradeno = :n"), {{QStringLiteral("n"), number}});
    if (!head)
        return head.status();
    if (!head->next())
        return Result<QString>::fail(QStringLiteral("S 無看診資料,無法轉訂單"));
    const QString ctmno = text(head->value(0));
    const QString made = text(head->value(1));
    courses::VisitOrder order;
    order.remark = head->value(2).toString();
    order.doctor = text(head->value(3));
    head->finish();
    // Already converted: refused at once, before a number is taken (and
    // again inside the save).
    const QString alreadyMade = QStringLiteral("S 此看診單已轉訂單 [ %1 ],不可再轉");
    // The visit counts as converted only while its order still exists. Once that order has been
    // deleted, the number left in ctradeno does not prevent a new conversion.
    if (!made.isEmpty()) {
        auto held = st.scalar(QStringLiteral("SELECT count(*) FROM oi.cosalc WHERE salcno = :o"), {{QStringLiteral("o"), made}});
        if (!held)
            return held.status();
        if (held->toInt() > 0)
            return Result<QString>::fail(alreadyMade.arg(made));
    }
    // The order's salesperson comes from the patient's record, while the visit's own salesno goes
    // into the order as the doctor.
    auto salesperson = st.exec(QStringLiteral("SELECT salesno FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), ctmno}});
    if (!salesperson)
        return salesperson.status();
    order.ctmno = ctmno;
    order.date = m_g._xtoday;
    order.salesno = salesperson->next() ? text(salesperson->value(0)) : QString();
    salesperson->finish();
    // The outer join keeps a line whose course is no longer on file; its price comes back as null
    // and is entered as 0.
    auto lines = st.exec(QStringLiteral("SELECT h.cono, h.tradeqty, c.listprice FROM rg.vitemh h LEFT JOIN oi.course c ON c.cono = h.cono"
                                        " WHERE h.tradeno = :n ORDER BY h.%1")
                             .arg(store::Dialect::rowIdentity()),
                         {{QStringLiteral("n"), number}});
    if (!lines)
        return lines.status();
    while (lines->next())
        order.lines.append({text(lines->value(0)), store::StatementResult::decimalOf(lines->value(1), 3),
                            lines->value(2).isNull() ? Decimal(0, 4) : store::StatementResult::decimalOf(lines->value(2), 4)});
    lines->finish();
    // The order is saved as its own screen saves one; the visit is stamped
    // and closed inside that save, under its lock, after a last look at
    // whether another station converted it meanwhile.
    auto written = courses::writeVisitOrder(st, m_g, order, [&](Store& s, const QString& made) -> Status {
        // The lock comes before the second look, so that two stations cannot both find the visit
        // unconverted and each make an order.
        if (Status locked = s.lockTables({QStringLiteral("rg.visias")}); !locked)
            return Status::fail(failed + locked.message());
        // Joining the orders applies the same rule as above: a ctradeno without an existing order
        // gives no row and does not stop the conversion.
        auto held = s.scalar(QStringLiteral("SELECT o.salcno FROM rg.visias v JOIN oi.cosalc o ON o.salcno = v.ctradeno"
                                            " WHERE v.tradeno = :n AND v.ctradeno <> ''"),
                             {{QStringLiteral("n"), number}});
        if (!held)
            return held.status();
        if (held->isValid() && !held->isNull())
            return Status::fail(alreadyMade.arg(text(*held)));
        // Runs inside the order's save, so a failure here also fails the order and no order is
        // left without its visit stamped. Here "made" is the new order's number, not the earlier
        // one outside.
        auto stamped = s.runCounted(QStringLiteral("UPDATE rg.visias SET ctradeno = :o, clsmk = 1, clsdate = :d WHERE tradeno = :n"),
                                    {{QStringLiteral("o"), made}, {QStringLiteral("d"), m_g._xtoday}, {QStringLiteral("n"), number}});
        if (!stamped)
            return Status::fail(failed + stamped.message());
        return Status::ok();
    });
    if (!written)
        return written;
    log(number, "轉訂單", "To course order");
    // The stamp and the closing were written past the cursor, so the visit is read again to show
    // them.
    if (Status s = m_set->goTo(number); !s)
        return s;
    return written;
}

// Writes an entry only when the setting is on and the change log exists; otherwise it does nothing
// and says nothing. Its callers call it after the change itself has succeeded.
void VisitRecord::log(const QString& number, const char* chinese, const char* english) const
{
    if (m_g.getmark(core::m104_changelog, 1) != u"1" || !core::changeLogExists(m_g))
        return;
    core::insertlog(m_g, QStringLiteral("看診管理系統"), number, store::uiText(m_g.english(), chinese, english), QString());
}

} // namespace vn::clinic
