/*
 * Keeps a case-record template as one stored document: a header row and three line sets, held
 * together by a store::DocumentSet that templateKind configures. TemplateRecord wraps that set:
 * open comes first, then a row is added or found, edited through the cursors and handed to save.
 * Before the set writes, save checks the number and runs cleanLines, so that the stored lines
 * agree with the header. Save and remove add a change-log entry after success, provided the log
 * setting is on and the log exists.
 */
#include "clinic/templates.h"

#include "core/changelog.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"

namespace vn::clinic {

using store::Cursor;
using store::Result;
using store::RowState;
using store::Status;

namespace {

// Ties a line view to the counter name handed to enterLineKey and to the column whose blank value
// makes cleanLines drop a line.
struct TemplatePage {
    const char* view;
    const char* counter;
    const char* code;
};
// The order is a contract: lineEntered indexes this table with a VisitPage, and templateKind
// appends the line sets in the same order, so lines(page) reaches the matching cursor. Reordering
// one side alone would pair a page with another page's counter.
const TemplatePage kTemplatePages[3] = {
    {"isitemm_v", "imaxnom", "icdno"}, {"isitemh_v", "imaxnoh", "cono"}, {"isitem_v", "imaxno", "goodno"}};

} // namespace

store::DocumentKind templateKind(const core::Globals& g)
{
    store::DocumentKind k;
    k.headerView = QStringLiteral("illsample_v");
    k.numberField = QStringLiteral("tradeno");
    for (const TemplatePage& p : kTemplatePages)
        k.lineSets.append({QLatin1String(p.view), QStringLiteral("tradeno")});
    k.heldTables = {QStringLiteral("rg.illsample")};
    k.refuseChangedElsewhere = true;
    k.numbering = trade::documentNumbering(g, kTemplateNumbering, QStringLiteral("datadate"));
    k.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return k;
}

TemplateRecord::TemplateRecord(core::Globals& g, store::DataSession& session)
    : m_g(g), m_session(session), m_set(std::make_unique<store::DocumentSet>(session, templateKind(g)))
{
}

TemplateRecord::~TemplateRecord() = default;

Status TemplateRecord::open()
{
    if (Status s = m_set->open(); !s)
        return s;
    // Selected after the set has opened, so the session ends up on the header view whatever the
    // opening left selected.
    m_session.select(QStringLiteral("illsample_v"));
    return Status::ok();
}

Cursor& TemplateRecord::header() const { return *m_set->header(); }
Cursor& TemplateRecord::lines(VisitPage page) const { return *m_set->lines(int(page)); }

bool TemplateRecord::typedNumbers() const
{
    // Any mode other than '0' counts as typed, and save then demands a number for a new template
    // too.
    return core::numberingMode(m_g, kTemplateNumbering) != u'0';
}

Status TemplateRecord::startNew()
{
    if (Status s = m_set->appendNew(); !s)
        return s;
    // The append has to succeed first, because the default date goes into the header's current
    // row.
    return newDefaults();
}

Status TemplateRecord::newDefaults() { return header().setValue(QStringLiteral("datadate"), m_g._xtoday); }

Status TemplateRecord::lineEntered(VisitPage page, int row)
{
    return enterLineKey(header(), QLatin1String(kTemplatePages[int(page)].counter), lines(page), row);
}

// A number of nothing but spaces trims to empty and skips the query. A failed query also gives a
// blank name, so callers can't tell it from an unknown doctor.
QString TemplateRecord::doctorName() const
{
    const QString no = header().hasCurrent() ? core::rtrim(header().value(QStringLiteral("salesno")).toString()) : QString();
    if (no.isEmpty())
        return {};
    auto v = m_session.store().scalar(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), no}});
    return v ? core::rtrim(v->toString()) : QString();
}

Status TemplateRecord::goTo(const QString& number) { return m_set->goTo(number); }

// Every line carries the template's date and doctor; lines without a code
// go, and the rest are numbered 1 … n in the order they stand.
Status TemplateRecord::cleanLines()
{
    const QVariant date = header().value(QStringLiteral("datadate"));
    const QVariant doctor = header().value(QStringLiteral("salesno"));
    for (const TemplatePage& p : kTemplatePages) {
        Cursor* c = m_set->lines(QLatin1String(p.view));
        const int code = c->fieldIndex(QLatin1String(p.code));
        // Runs from the last row to the first, so a deletion can't shift a row that is still to be
        // checked.
        for (int row = c->reccount() - 1; row >= 0; --row)
            if (c->state(row) != RowState::Deleted && c->valueAt(row, code).toString().trimmed().isEmpty()) {
                // Rows are counted from 0 here but go counts from 1, hence the added one.
                if (Status s = c->go(row + 1); !s)
                    return s;
                if (Status s = c->deleteCurrent(); !s)
                    return s;
            }
        int number = 0;
        const int line = c->fieldIndex(QStringLiteral("line_no"));
        for (int row = 0; row < c->reccount(); ++row) {
            // Deleted rows can remain in the cursor; skipping them keeps the numbering free of
            // gaps. With codes A, blank, B the middle line goes and A and B become 1 and 2.
            if (c->state(row) == RowState::Deleted)
                continue;
            // A value is written where it differs, so lines that already agree with the header are
            // not touched.
            for (auto [field, value] : {std::pair{line, QVariant(++number)}, std::pair{c->fieldIndex(QStringLiteral("datadate")), date},
                                        std::pair{c->fieldIndex(QStringLiteral("salesno")), doctor}})
                if (c->valueAt(row, field) != value)
                    if (Status s = c->setValueAt(row, field, value); !s)
                        return s;
        }
    }
    return Status::ok();
}

Result<QString> TemplateRecord::save()
{
    Cursor& h = header();
    if (!h.hasCurrent())
        return Result<QString>::fail(QStringLiteral("S 範例單號無法為空白,故不可存檔"));
    // Read before the save, since it describes the row as it was; the number check and the wording
    // of the log entry both depend on it.
    const bool adding = h.state() == RowState::Appended;
    // A blank number passes in one case: a new template whose numbers are not typed, where the
    // set's numbering supplies it.
    if ((typedNumbers() || !adding) && h.value(QStringLiteral("tradeno")).toString().trimmed().isEmpty())
        return Result<QString>::fail(QStringLiteral("S 範例單號無法為空白,故不可存檔"));
    if (Status s = cleanLines(); !s)
        return s;
    auto saved = m_set->save();
    // Logs the number the set returned, which for a new template may have been assigned during the
    // save.
    if (saved && m_g.getmark(core::m104_changelog, 1) == u"1" && core::changeLogExists(m_g))
        core::insertlog(m_g, QStringLiteral("病例範本管理系統"), *saved, store::uiText(m_g.english(), adding ? "新增存檔" : "修改存檔",
                                                                                 adding ? "Add save" : "Edit save"),
                        QString());
    return saved;
}

Status TemplateRecord::remove()
{
    // Number and state are taken before the removal, while the row is still there. The old value
    // names the template as stored, even if the field was edited since; a row that was only
    // appended gets no log entry.
    const QString number = header().hasCurrent() ? core::rtrim(header().oldValue(QStringLiteral("tradeno")).toString()) : QString();
    const bool stored = header().hasCurrent() && header().state() != RowState::Appended;
    Status s = m_set->remove();
    if (s && stored && m_g.getmark(core::m104_changelog, 1) == u"1" && core::changeLogExists(m_g))
        core::insertlog(m_g, QStringLiteral("病例範本管理系統"), number, store::uiText(m_g.english(), "刪除", "Delete"), QString());
    return s;
}

} // namespace vn::clinic
