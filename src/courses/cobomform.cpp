/*
 * Wires the package entry screen. build() creates the controls and hangs the form's own steps on
 * the toolbar's hooks; openData() then opens the header and line cursors and binds the controls to
 * them. Edits stay in those cursors until a save, which passes through beforeSave for the checks
 * and the line clean-up, inSave for the work in the store, and askContinue afterwards. The query
 * window, the browse list and the copy dialog hand back a code through cBcono, which is blanked
 * before each use so that an earlier answer is not taken again.
 */
#include "courses/cobomform.h"

#include "core/numberingkinds.h"
#include "courses/catalogue.h"
#include "courses/customerfield.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "masters/goodsmaster.h"
#include "masters/goodssettings.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace vn::courses {

namespace {

// These names serve twice: as view names in the catalogue and as the cursor names that header(),
// lines(), the toolbar, the navigator and the grid look up. The line view is opened with a changed
// definition, yet still under kLines, so all of them find it.
const QString kHeader = QStringLiteral("cobom_v");
const QString kLines = QStringLiteral("cobitem_v");

using framework::FieldEntry;
using framework::HeaderField;

// The package's header; the screen binds its fields when the data opens.
const HeaderField kHeaderFields[] = {
    {"bcono", "套裝代號", FieldEntry::Lookup, "seekcourse2", "cobom", "bcono", {}, "fgetkey1"},
    {"coname", "套裝名稱", FieldEntry::Computed},
    {"unit", "單位", FieldEntry::Computed},
    {"datadate", "建檔日期", FieldEntry::Date},
    {.field = "rem", .caption = "備  註", .entry = FieldEntry::Memo, .span = 3},
};

// The lines with their course's name and unit for the grid (shown, never written).
store::ViewDef linesWithCourses(const store::Store& st)
{
    // Starts from the catalogue's view, or from an empty definition when it has none, and works on
    // a copy so the catalogue's own entry stays as it is.
    const store::ViewDef* v = st.catalog().view(kLines);
    store::ViewDef def = v ? *v : store::ViewDef{};
    // The alias must stay `cobitem`, because the subselects below refer to the line as
    // cobitem.cono.
    def.from = QStringLiteral("oi.cobitem cobitem");
    // A subselect with min() yields one value per line, so a course code stored twice cannot
    // double the line as a join would. A line whose code matches no course gets '' instead of
    // null, which keeps the comparison in showLineCourse() a plain text one.
    for (const auto& [name, column, notation] : {std::tuple{"coname", "coname", "C(100)"}, std::tuple{"unit", "unit", "C(4)"}}) {
        store::ViewField f;
        f.name = QLatin1String(name);
        f.expression = QStringLiteral("coalesce((SELECT min(c.%1) FROM oi.course c WHERE c.cono = cobitem.cono), '')").arg(QLatin1String(column));
        f.type = store::FieldDef::of(f.name, notation);
        def.fields.append(f);
    }
    return def;
}

} // namespace

CobomForm::CobomForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("cobom")), m_cmd(new framework::CmdMenu(*this, this)), m_pointer(new framework::FPointer(*this, this)),
      m_grid(new framework::XBrowse(*this, this))
{
    setWindowTitle(QStringLiteral("套裝療程建立系統"));
    pxytype = 2;
    build();
}

void CobomForm::build()
{
    m_cmd->ptablename = kHeader;
    m_cmd->pmainfield = QStringLiteral("bcono");
    m_cmd->pitemtables = {kLines};
    m_cmd->potom = true;
    m_cmd->pviewdbf = true;
    m_pointer->ptablename = kHeader;
    m_pointer->pmainkey = QStringLiteral("bcono");
    m_pointer->pitemtables = {kLines};
    m_pointer->potom = true;
    m_pointer->browseHandler = [this] { browseClick(); };
    m_cmd->seekprg = [this] { queryClick(); };
    m_cmd->printprg = [this] {
        if (env().registry)
            env().registry->openModal(env(), QStringLiteral("pcobom"), {header()->value(QStringLiteral("bcono"))});
    };
    // A new package starts with today's date in the cursor; the refresh brings it to the screen
    // before the focus moves to the code.
    m_cmd->afterNew = [this] {
        showFailure(header()->setValue(QStringLiteral("datadate"), g()._xtoday));
        refreshForm();
        focusObject(QStringLiteral("form1.fgetkey1.text1"));
    };
    // The order matters: the checks come first, and the lines are deleted and renumbered only once
    // the save is otherwise accepted, so a refused save leaves the grid as the user had it.
    m_cmd->beforeSave = [this] {
        const QString code = header()->value(QStringLiteral("bcono")).toString();
        if (auto refusal = packageSaveRefusal(code)) {
            core::msgbox(g(), *refusal);
            return false;
        }
        // Checked while adding only: a package being edited is already on file, so the same check
        // would refuse its own code.
        if (pcondflag == framework::ScreenMode::Adding) {
            auto refused = packageCodeRefusal(env().store, g().english(), code);
            if (!showFailure(refused.status()))
                return false;
            // Two layers: the outer result tells whether the lookup worked, the inner optional
            // whether the code is refused. Empty means the code may be used.
            if (*refused) {
                core::msgbox(g(), **refused);
                return false;
            }
        }
        return showFailure(preparePackageLines(*lines(), m_grid->shownRows(), code));
    };
    // The serials were given in the store: the header is read again for its counter.
    m_cmd->askContinue = [this] {
        if (store::Cursor* h = header(); h && h->hasCurrent())
            showFailure(h->requeryRow(h->rowIdentity()).status());
        return askToContinue(g());
    };
    // Two stations can both pass the check in beforeSave with the same new code, so it is repeated
    // here inside the transaction. It must precede the numbering, which works by package code and
    // would otherwise touch the other station's package.
    m_cmd->inSave = [this](store::Store& st) {
        const QString code = header()->value(QStringLiteral("bcono")).toString();
        if (pcondflag == framework::ScreenMode::Adding)
            if (store::Status s = masters::refuseStoredMeanwhile(st, QStringLiteral("oi.cobom"), QStringLiteral("bcono"), code,
                                                                codeOnFileMessage(st.english()));
                !s)
                return s;
        return numberPackageLines(st, code);
    };

    auto* layout = new framework::DocumentLayout(*this, 3);
    layout->setToolbar(m_cmd, m_pointer);
    QWidget* box = layout->body();
    QPushButton* calendar = nullptr;
    layout->addFields(
        kHeaderFields,
        [&](const HeaderField& f) -> QWidget* {
            const QString name = f.fieldName();
            const QString caption = f.captionText();
            switch (f.entry) {
            case FieldEntry::Lookup:
                m_code = framework::lookupField(box, {}, f, caption, true);
                m_code->rule().pshoworder = QStringLiteral("cobomn");
                // Leaving the field runs the check at once; beforeSave repeats it, as the code may
                // have been taken by then.
                connect(m_code->text1(), &framework::LookupEdit::validated, this, [this] { codeLeft(); });
                return m_code;
            case FieldEntry::Computed: {
                // The package's course, shown as it is found.
                const auto [row, h] = captionRow(box, name + QStringLiteral("row"), caption);
                auto* shown = new QLineEdit(row);
                shown->setObjectName(name);
                shown->setEnabled(false);
                h->addWidget(shown, 1);
                (name == u"coname" ? m_name : m_unit) = shown;
                // Any computed field other than coname lands in m_unit, so a third one in
                // kHeaderFields would need its own member here.
                return row;
            }
            case FieldEntry::Memo: {
                const auto [row, h] = captionRow(box, name + QStringLiteral("row"), caption);
                auto* rem = new framework::TextGet(name, row);
                rem->options.penablephrase = true;
                rem->setMaximumHeight(48);
                h->addWidget(rem, 1);
                return row;
            }
            default:
                return framework::entryField(box, {}, f, caption);
            }
        },
        {},
        [&](const HeaderField& f, QWidget* field) {
            // The calendar beside the date.
            if (f.entry != FieldEntry::Date)
                return;
            calendar = new QPushButton(QStringLiteral("..."), field);
            calendar->setObjectName(QStringLiteral("calendarbtn"));
            calendar->setToolTip(QStringLiteral("萬年曆"));
            calendar->setMaximumWidth(30);
            field->layout()->addWidget(calendar);
            connect(calendar, &QPushButton::clicked, this, [this] {
                // The button is also disabled outside adding and editing; this test keeps the date
                // unchanged should a click still arrive.
                if (!editing() || !env().registry)
                    return;
                const QVariant d = env().registry->openModal(env(), QStringLiteral("vncalendar"), {header()->value(QStringLiteral("datadate"))});
                // A calendar closed without a valid date leaves the header's date as it was.
                if (d.toDate().isValid())
                    showFailure(header()->setValue(QStringLiteral("datadate"), d.toDate()));
                refreshForm();
            });
        });

    m_grid->pbrowselect = kLines;
    // One position per column of setColumns() in openData(): the ones fall on line_no, cono,
    // bomqty and bomrem, the zeros on coname, unit and pkno. Adding or moving a column means
    // changing both places.
    m_grid->pbrowmark = QStringLiteral("1101010");
    // Drops the grid's own handlers for this button first; left connected, they would run beside
    // copyLine(), which calls copyRow() itself.
    disconnect(m_grid->scmdbtn3(), nullptr, m_grid, nullptr);
    connect(m_grid->scmdbtn3(), &QPushButton::clicked, this, [this] { copyLine(); });
    connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this] { showLineCourse(); });
    layout->setLines(m_grid);

    m_copy = new QPushButton(QStringLiteral("覆製"), this);
    m_copy->setObjectName(QStringLiteral("copybtn"));
    m_copy->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));
    m_copy->setToolTip(QStringLiteral("按此鈕可拷貝已存在資料"));
    connect(m_copy, &QPushButton::clicked, this, [this] { copyClick(); });
    layout->addHelper(m_copy);
    layout->setFooter(new framework::FHelp(*this, QStringLiteral("fhelp1"), this));
    connect(this, &StdForms::refreshed, this, &CobomForm::showHeaderCourse);
    // `calendar` is captured by value, so this connection has to come after addFields(), whose
    // callback sets the pointer.
    connect(this, &StdForms::modeChanged, this, [this, calendar](int mode) {
        calendar->setEnabled(mode == 1 || mode == 3);
        m_copy->setEnabled(mode == 1 || mode == 3);
    });
}

store::Cursor* CobomForm::header() const { return session().cursor(kHeader); }
store::Cursor* CobomForm::lines() const { return session().cursor(kLines); }

store::Status CobomForm::openData()
{
    auto h = session().openView(kHeader, store::Buffering::Row, false);
    if (!h)
        return h.status();
    // Table buffering holds changes to many lines together, which the clean-up, the renumbering
    // and "覆製" need, since they touch several rows before anything is saved.
    auto l = session().openViewDef(linesWithCourses(env().store), store::Buffering::Table, false, kLines);
    if (!l)
        return l.status();
    m_code->text1()->bind(kHeader, QStringLiteral("bcono"));
    // These controls are found by object name, which comes from kHeaderFields; renaming a field
    // there without changing it here makes findChild() return null.
    findChild<framework::GetKey*>(QStringLiteral("datadate"))->text1()->bind(kHeader, QStringLiteral("datadate"));
    findChild<framework::TextGet*>(QStringLiteral("rem"))->bind(kHeader, QStringLiteral("rem"));
    framework::LookupSpec course;
    course.pshowform = QStringLiteral("seekcourse");
    course.pshowselect = QStringLiteral("course");
    course.pshowkey = QStringLiteral("cono");
    course.pshoworder = QStringLiteral("coursen");
    m_grid->setColumns({{QStringLiteral("line_no"), QStringLiteral("項次")},
                        {QStringLiteral("cono"), industryCaption(g(), QStringLiteral("療程代號")), course},
                        {QStringLiteral("coname"), industryCaption(g(), QStringLiteral("療程名稱"))},
                        {QStringLiteral("bomqty"), QStringLiteral("數量"), std::nullopt, masters::quantityPicture(g())},
                        {QStringLiteral("unit"), QStringLiteral("單位")},
                        {QStringLiteral("bomrem"), QStringLiteral("說明")},
                        {QStringLiteral("pkno"), QStringLiteral("序")}});
    session().select(kHeader);
    return store::Status::ok();
}

// The constructor sets the design title; here the industry word replaces 療程 in it.
void CobomForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    setWindowTitle(industryCaption(g(), QStringLiteral("套裝療程建立系統")));
    refreshForm();
}

// The name and unit are refreshed in every mode, but the code is checked only while adding. An
// accepted code may still be rewritten to the stored key; a refused one is blanked, which also
// clears the name and unit on refresh.
bool CobomForm::codeLeft()
{
    showHeaderCourse();
    if (pcondflag != framework::ScreenMode::Adding)
        return true;
    auto refused = packageCodeRefusal(env().store, g().english(), header()->value(QStringLiteral("bcono")).toString());
    if (!showFailure(refused.status()))
        return false;
    if (!*refused) {
        // The package takes its course's key as stored.
        const QString typed = header()->value(QStringLiteral("bcono")).toString().trimmed();
        // With a course stored as " 12" and "12" typed, courseKey() gives " 12" and the header
        // takes it, so that exact comparisons on the code match later. When both are equal nothing
        // is written.
        if (const QString key = courseKey(typed); key != typed) {
            showFailure(header()->setValue(QStringLiteral("bcono"), key));
            refreshForm();
        }
        return true;
    }
    core::msgbox(g(), **refused);
    showFailure(header()->setValue(QStringLiteral("bcono"), QString()));
    refreshForm();
    return false;
}

// A course's key as stored for a code shown (a number stored after a
// blank found too); the code itself when none is on file.
QString CobomForm::courseKey(const QString& code)
{
    // A failed lookup is treated like a code not on file: the code comes back unchanged and no
    // message is shown.
    auto onFile = core::codeOnFile(env().store, QStringLiteral("oi.course"), QStringLiteral("cono"), code);
    return onFile && onFile->has_value() ? **onFile : code;
}

// Runs on every refresh and fills the two disabled fields directly, leaving the cursor untouched.
// No current row, no match or a failed query shows them blank; of several matches the lowest _rid
// counts.
void CobomForm::showHeaderCourse()
{
    store::Cursor* h = header();
    const QString code = h && h->hasCurrent() ? h->value(QStringLiteral("bcono")).toString().trimmed() : QString();
    auto q = env().store.exec(QStringLiteral("SELECT coname, unit FROM oi.course WHERE cono = :c ORDER BY _rid"), {{QStringLiteral("c"), courseKey(code)}});
    const bool found = q && q->next();
    m_name->setText(found ? q->value(0).toString() : QString());
    m_unit->setText(found ? q->value(1).toString() : QString());
}

// Unlike the header's, a line's name and unit are cursor fields, so they are set in the row itself
// for the grid to show.
void CobomForm::showLineCourse()
{
    store::Cursor* l = lines();
    if (!editing() || !l || !l->hasCurrent())
        return;
    const QString code = l->value(QStringLiteral("cono")).toString().trimmed();
    auto q = env().store.exec(QStringLiteral("SELECT coname, unit FROM oi.course WHERE cono = :c ORDER BY _rid"), {{QStringLiteral("c"), courseKey(code)}});
    const bool found = q && q->next();
    const QString name = found ? q->value(0).toString() : QString();
    const QString unit = found ? q->value(1).toString() : QString();
    // Writes only on a difference, so moving across lines that are already right changes nothing
    // in the buffer.
    if (l->value(QStringLiteral("coname")).toString() != name || l->value(QStringLiteral("unit")).toString() != unit)
        showFailure(l->setValues({{QStringLiteral("coname"), name}, {QStringLiteral("unit"), unit}}));
}

// Positions the header on the package, or on the first one when the code is blank, not found or
// the search fails. The lines are then requeried, as they would otherwise still belong to the
// previous package.
void CobomForm::locate(const QString& code)
{
    store::Cursor* h = header();
    if (!h)
        return;
    const QString key = answeredCode(code).trimmed();
    bool found = false;
    if (!key.isEmpty()) {
        auto at = h->locate(QStringLiteral("bcono"), key);
        found = at && *at;
    }
    if (!found)
        framework::showRereadFailure(*this, h->first());
    m_pointer->requeryDetails();
    refreshForm();
}

void CobomForm::queryClick()
{
    // Twenty blanks count as no answer: if the window is cancelled, the test at the end sees an
    // empty code and the current package stays.
    cBcono = QString(20, u' ');
    if (env().registry) {
        const QVariant found = env().registry->openModal(env(), QStringLiteral("cobomsfmt"), {cBcono});
        if (found.isValid())
            cBcono = found.toString();
    }
    session().select(kHeader);
    if (!answeredCode(cBcono).trimmed().isEmpty())
        locate(cBcono);
}

void CobomForm::browseClick()
{
    cBcono = QString(20, u' ');
    const QString picked = framework::openBrowseList(*this, QStringLiteral("lookcobombrs"),
                                                     framework::BrowseList::sortable(packageBrowseSet(env().store)));
    if (!picked.isEmpty())
        cBcono = picked;
    if (!answeredCode(cBcono).trimmed().isEmpty())
        locate(cBcono);
}

bool CobomForm::copyClick()
{
    if (!editing() || !env().registry)
        return false;
    cBcono = QString(20, u' ');
    const QVariant answer = env().registry->openModal(env(), QStringLiteral("cobomcopy"));
    if (answer.isValid())
        cBcono = answer.toString();
    const QString from = answeredCode(cBcono).trimmed();
    if (from.isEmpty())
        return false;
    // Only the cursors change here. The lines arrive with their source's serials and the header
    // with its imaxno, so the two agree: after copying a package whose counter is 5, the next new
    // line gets 6. The package code is stamped on the lines by beforeSave.
    auto copied = copyPackage(env().store, from, *header(), *lines());
    if (!showFailure(copied.status()))
        return false;
    refreshForm();
    return *copied;
}

bool CobomForm::copyLine()
{
    const int back = m_grid->currentPosition();
    if (!m_grid->copyRow())
        return false;
    // Read after copyRow() so that the new row is included; the last row shown is taken to be the
    // copy.
    const QList<int> rows = m_grid->shownRows();
    // The copy is a line of its own: it takes a new serial at save.
    if (!rows.isEmpty())
        showFailure(lines()->setValueAt(rows.last(), lines()->fieldIndex(QStringLiteral("pkno")), 0));
    // Returns to the position held before the copy, so the user stays on the line they were
    // working on.
    m_grid->goPosition(back);
    refreshForm();
    return true;
}

} // namespace vn::courses
