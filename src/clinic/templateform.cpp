/*
 * Builds the template screen and registers the windows that serve it. The form holds no data of
 * its own: toolbar, navigator, bound fields and the three line grids work on the cursors of one
 * TemplateRecord. The query and browse windows answer with a number, which goToAnswer() turns into
 * a move of that record; the doctor and calendar windows answer with a value written into its
 * header while editing. These paths end in refreshForm(), and the refreshed signal rewrites the
 * doctor's name. Windows are found through the registry by name, so the names opened here must
 * match those registered at the end.
 */
#include "clinic/templateform.h"

#include "clinic/listpicker.h"
#include "clinic/visitwindows.h"
#include "core/messages.h"
#include "core/numberpictures.h"
#include "core/textsplit.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "masters/staffpickers.h"
#include "schema/rg.h"
#include "store/cursor.h"
#include "store/store.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vn::clinic {

using store::Status;

namespace {

// Toolbar, navigator and bound fields all name this one view; a field bound to another would not
// follow the record the navigator moves.
const QString kHeader = QStringLiteral("illsample_v");
// Shared by the form's own function and its registry entry, so the two cannot drift apart.
constexpr framework::MenuPosition kTemplateFunction{17, 6};

// One grid column as the constructor's page loop reads it: quantity gives it the configured
// quantity picture, and shows makes it a name computed from the row's code instead of a field read
// from the line.
struct Column {
    const char* field;
    const char* caption;
    bool quantity = false;
    bool shows = false;
};
const Column kDiagnoses[] = {{"line_no", "項次"}, {"icdno", "ICD"}, {"icdname", "診斷名稱", false, true}, {"rem", "備註"}};
const Column kTreatments[] = {{"line_no", "項次"}, {"cono", "處置療程NO"}, {"coname", "處置療程名稱", false, true}, {"tradeqty", "用量", true},
                              {"position", "部位"}};
// Two columns here are computed from the same code, goodname and unit; the field name passed to
// lineCodeName() tells them apart.
const Column kMedicines[] = {{"line_no", "項次"}, {"goodno", "藥品編號"}, {"goodname", "藥品名稱", false, true}, {"dose", "用量", true},
                             {"unit", "單位", false, true}, {"dayqty", "天數"}, {"takeqty", "頻次"}, {"rem", "用法"}, {"pkno", "序"}};

// `cgsamsfmt1` ("病例範本帶入處理"): a template number, typed or picked
// among the templates of the visit's doctor (its argument).
class TemplateChooser : public framework::StdForms {
public:
    TemplateChooser(framework::FormEnv& env, const QString& doctor) : StdForms(env, QStringLiteral("cgsamsfmt1")), m_doctor(doctor.trimmed())
    {
        setWindowTitle(QStringLiteral("病例範本帶入處理"));
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        m_number = new framework::FGetKey(QStringLiteral("tradeno"), this, QStringLiteral("範例單號"));
        m_number->rule().pshowform = QString();   // the doctor's list opens from "..."
        m_number->rule().pshowselect = QStringLiteral("illsample");
        m_number->rule().pshowkey = QStringLiteral("tradeno");
        // The same width as the answer built by the OK button, so a typed number is not cut there.
        m_number->text1()->setMaxLength(10);
        row->addWidget(m_number, 1);
        auto* pick = new QPushButton(QStringLiteral("..."), this);
        pick->setObjectName(QStringLiteral("cmdpick"));
        row->addWidget(pick);
        layout->addLayout(row);
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("確定"), this);
        ok->setObjectName(QStringLiteral("cmdok"));
        auto* cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setObjectName(QStringLiteral("cmdcancel"));
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(pick, &QPushButton::clicked, this, [this] { pickTemplate(); });
        connect(ok, &QPushButton::clicked, this, [this] {
            const QString typed = m_number->text1()->text();
            // The answer is a fixed ten characters: A12 goes back as A12 followed by seven blanks.
            // A blank entry goes back as an empty string, which a caller can tell from the NOSHOW
            // of a cancel.
            pkeyvalue = typed.trimmed().isEmpty() ? QString() : typed.left(10).leftJustified(10);
            release();
        });
        connect(cancel, &QPushButton::clicked, this, [this] {
            pkeyvalue = QStringLiteral("NOSHOW");
            release();
        });
    }
    void setNumber(const QString& n) { m_number->text1()->setText(n); }
    // seekcgsam1: the doctor's templates; a cancel empties the field.
    void pickTemplate()
    {
        auto rows = doctorTemplates(env().store, m_doctor);
        if (!rows) {
            core::msgbox(g(), rows.message());
            return;
        }
        // Turns the rows around, since the picker takes one list per column: rows (T1, d1, …) and
        // (T2, d2, …) become columns (T1, T2), (d1, d2) and so on. The count of five must match
        // both the SELECT in doctorTemplates() and the five captions below.
        QList<QStringList> columns(5);
        for (const QStringList& r : *rows)
            for (int c = 0; c < 5; ++c)
                columns[c].append(r.value(c));
        const QString chosen = pickFromList(env(), QStringLiteral("seekcgsam1"), QStringLiteral("病例範本單號瀏覽視窗"),
                                            {QStringLiteral("範例單號"), QStringLiteral("建立日期"), QStringLiteral("範例名稱"),
                                             QStringLiteral("醫師代號"), QStringLiteral("醫師名稱")},
                                            columns, 0, QString(), true);
        m_number->text1()->setText(chosen.trimmed());
    }

protected:
    void afterStart(const QVariantList&) override
    {
        // The value 3 is one of the two that TemplateForm::editing() counts as editing.
        pcondflag = 3;
        // Set before the user can act, so the answer stays NOSHOW unless the OK button replaces
        // it.
        pkeyvalue = QStringLiteral("NOSHOW");
        refreshForm();
    }

private:
    QString m_doctor;
    framework::FGetKey* m_number;
};

} // namespace

// Reads one row of five texts per template. The left join keeps a template whose doctor has no
// staff row, giving it an empty name instead of dropping it. Column order is part of the contract,
// because pickTemplate() addresses the values by position. No templates gives an empty list, not a
// failure.
store::Result<QList<QStringList>> doctorTemplates(store::Store& st, const QString& salesno)
{
    auto q = st.readForwards(QStringLiteral("SELECT t.tradeno, t.datadate, t.spname, t.salesno, COALESCE(s.salesname, '') FROM rg.illsample t"
                                            " LEFT JOIN st.sales s ON s.salesno = t.salesno WHERE t.salesno = :d ORDER BY t.tradeno"),
                             {{QStringLiteral("d"), salesno.trimmed()}});
    if (!q)
        return q.status();
    QList<QStringList> out;
    while (q->next()) {
        QStringList row;
        // Only trailing blanks go, so stored padding does not reach the picker while leading
        // blanks survive.
        for (int i = 0; i < 5; ++i)
            row.append(core::rtrim(q->value(i).toString()));
        out.append(row);
    }
    // next() returns false both at the end of the rows and on a read error; without this check a
    // broken read would pass for a shorter list.
    if (Status s = st.readStatus(*q); !s)
        return s;
    return out;
}

// Wires the record, toolbar and navigator together, then builds the header fields and one tab per
// VisitPage. No data is read through the record here; openData() opens it later, so the callbacks
// set up below fetch their cursors when they run and must not keep them from construction.
TemplateForm::TemplateForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("cgsample")), m_record(std::make_unique<TemplateRecord>(env.g, session())),
      m_cmd(new framework::CmdMenu(*this, this)), m_pointer(new framework::FPointer(*this, this))
{
    setWindowTitle(QStringLiteral("病例範本管理系統"));
    function = kTemplateFunction;
    pxytype = 2;
    auto* layout = new framework::DocumentLayout(*this, 3);
    m_cmd->ptablename = kHeader;
    // Each grid picks its table with int(p.page), so this order has to follow the values of
    // VisitPage.
    m_cmd->pitemtables = {QStringLiteral("isitemm_v"), QStringLiteral("isitemh_v"), QStringLiteral("isitem_v")};
    m_cmd->pmainfield = QStringLiteral("tradeno");
    m_cmd->potom = true;
    m_cmd->bind(*m_record);
    // On a new template the number field takes input only if the record says numbers are typed.
    // The field is looked up by name at that moment, so renaming it would silently leave this
    // without effect.
    m_cmd->afterNew = [this]() {
        const bool typed = m_record->typedNumbers();
        if (auto* key = findChild<framework::FGetKey*>(QStringLiteral("tradeno")))
            key->text1()->setEnabled(typed);
        refreshForm();
    };
    m_cmd->seekprg = [this]() { query(); };
    m_cmd->printprg = [] {};   // templates print nothing
    m_pointer->ptablename = kHeader;
    m_pointer->pmainkey = QStringLiteral("tradeno");
    // Taken from the toolbar's list, which must therefore be filled first; both then move and save
    // the same line tables.
    m_pointer->pitemtables = m_cmd->pitemtables;
    m_pointer->browseHandler = [this]() { browse(); };
    layout->setToolbar(m_cmd, m_pointer);
    QWidget* box = layout->body();
    auto* number = new framework::FGetKey(QStringLiteral("tradeno"), box, QStringLiteral("範例單號"));
    number->rule().pshowform = QStringLiteral("seekcgsam");
    number->rule().pshowselect = QStringLiteral("illsample");
    number->rule().pshowkey = QStringLiteral("tradeno");
    number->rule().pmainkey = true;
    number->text1()->bind(kHeader, QStringLiteral("tradeno"));
    layout->addField(number);
    auto* date = new framework::GetKey(QStringLiteral("datadate"), box, QStringLiteral("建立日期"));
    date->text1()->bind(kHeader, QStringLiteral("datadate"));
    layout->addField(date);
    auto* name = new framework::GetKey(QStringLiteral("spname"), box, QStringLiteral("範例名稱"));
    name->text1()->bind(kHeader, QStringLiteral("spname"));
    layout->addField(name);
    auto* doctor = new framework::FGetKey(QStringLiteral("salesno"), box, QStringLiteral("醫師代碼"));
    doctor->rule().pshowform = QStringLiteral("seeksales2");
    doctor->rule().pshowselect = QStringLiteral("sales");
    doctor->rule().pshowkey = QStringLiteral("salesno");
    doctor->text1()->bind(kHeader, QStringLiteral("salesno"));
    // A newly entered doctor code changes the name beside it, and that label is only rewritten on
    // a refresh.
    connect(doctor->text1(), &framework::LookupEdit::validated, this, [this](const QString&) { refreshForm(); });
    layout->addField(doctor);
    auto* doctorRow = new QWidget(box);
    auto* h = new QHBoxLayout(doctorRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("醫師名稱"), doctorRow));
    m_doctor = new QLabel(doctorRow);
    m_doctor->setObjectName(QStringLiteral("salesnamevalue"));
    m_doctor->setFrameShape(QFrame::StyledPanel);
    h->addWidget(m_doctor, 1);
    layout->addField(doctorRow);

    auto* pages = new QTabWidget(this);
    // Read once per form, so a change of the configured pictures shows when the screen is next
    // opened.
    const core::NumberPictures pictures = core::numberPictures(g());
    // What the loop needs for one tab. A null text means the page has no memo under its grid, as
    // for the medicines; the other two bind theirs to desc1 and desc2 of the header.
    struct Page { VisitPage page; const char* caption; const Column* columns; int count; const char* text; };
    const Page list[] = {{VisitPage::Diagnoses, "主診斷(A)", kDiagnoses, int(std::size(kDiagnoses)), "desc1"},
                         {VisitPage::Treatments, "處置(P)", kTreatments, int(std::size(kTreatments)), "desc2"},
                         {VisitPage::Medicines, "藥品(P)", kMedicines, int(std::size(kMedicines)), nullptr}};
    for (const Page& p : list) {
        auto* page = new QWidget(pages);
        auto* v = new QVBoxLayout(page);
        // The object name counts from one: the page with value 0 gets xbrowse1.
        auto* grid = new framework::XBrowse(*this, page, QStringLiteral("xbrowse%1").arg(int(p.page) + 1));
        grid->pbrowselect = m_cmd->pitemtables[int(p.page)];
        QString mask;
        QList<framework::GridColumn> columns;
        for (int i = 0; i < p.count; ++i) {
            const Column& c = p.columns[i];
            const QString field = QLatin1String(c.field);
            framework::GridColumn col{field, QString::fromUtf8(c.caption)};
            if (c.quantity)
                col.picture = pictures.cQtypic;
            // The name is worked out from the code in the same row each time the cell is asked
            // for, so it follows a changed code without being stored. Page and field are captured
            // by value because the loop's variables are gone by then. A row outside the cursor, as
            // with an empty grid, yields an empty value.
            if (c.shows)
                col.shows = [this, page = p.page, field](int row) -> QVariant {
                    store::Cursor& l = m_record->lines(page);
                    if (row < 0 || row >= l.reccount())
                        return {};
                    return lineCodeName(this->env().store, field, l.valueAt(row, l.fieldIndex(QLatin1String(pageCode(page)))).toString());
                };
            // Only the column holding the page's code opens a lookup.
            if (field == QLatin1String(pageCode(p.page)))
                col.lookup = visitLineLookup(p.page);
            // One character per column, in column order: 0 for computed names and for pkno, 1 for
            // the rest. The diagnoses give 1101, the medicines 110101110. Adding or moving a
            // column changes the mask with it, as both come from this loop.
            mask += c.shows || field == u"pkno" ? u'0' : u'1';
            columns.append(col);
        }
        grid->pbrowmark = mask;
        grid->setColumns(columns);
        // Tells the record which line was entered, but only while editing. The grid counts records
        // from 1 and the record's lines from 0, so record 3 becomes row 2; a record number of 0
        // means there is no line and is skipped.
        connect(grid, &framework::XBrowse::afterRowColChange, this, [this, grid, page = p.page](int) {
            if (editing() && grid->pnowrecno > 0)
                tell(m_record->lineEntered(page, grid->pnowrecno - 1));
        });
        v->addWidget(grid, 1);
        if (p.text) {
            if (p.page == VisitPage::Diagnoses)
                v->addWidget(new QLabel(QStringLiteral("CC / HPI"), page));
            auto* memo = new framework::TextGet(QLatin1String(p.text), page);
            memo->options.penablephrase = true;
            memo->setMaximumHeight(90);
            memo->bind(kHeader, QLatin1String(p.text));
            v->addWidget(memo);
        }
        pages->addTab(page, QString::fromUtf8(p.caption));
    }
    layout->setLines(pages);
    auto* doctorButton = new QPushButton(QStringLiteral("醫師..."), this);
    doctorButton->setObjectName(QStringLiteral("cmddoctor"));
    connect(doctorButton, &QPushButton::clicked, this, &TemplateForm::doctorQuery);
    layout->addHelper(doctorButton);
    auto* calendarButton = new QPushButton(QStringLiteral("萬年曆"), this);
    calendarButton->setObjectName(QStringLiteral("cmdcalendar"));
    connect(calendarButton, &QPushButton::clicked, this, &TemplateForm::calendar);
    layout->addHelper(calendarButton);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    layout->setFooter(help);
    // The label is bound to no field, so this connection is what keeps it in step with the record
    // after a move, an edit or a picked doctor.
    connect(this, &StdForms::refreshed, this, [this] { m_doctor->setText(m_record->doctorName()); });
}

TemplateForm::~TemplateForm() = default;

Status TemplateForm::openData() { return m_record->open(); }

// Returns the text as of the last refresh; it does not ask the record again.
QString TemplateForm::doctorShown() const { return m_doctor->text(); }

// Moves to an answered number, trimmed because answers may come padded to ten characters. If the
// move does not succeed the first template is shown instead, and the screen is redrawn either way.
void TemplateForm::goToAnswer(const QString& number)
{
    if (!m_record->goTo(number.trimmed()))
        tell(m_record->header().first());
    refreshForm();
}

// Blanks cTradeno first, so after a cancel, a blank answer or an unregistered window it holds ten
// blanks, not the number of an earlier query. On success it keeps the answer as given; only the
// copy used for the move is trimmed.
void TemplateForm::query()
{
    cTradeno = QString(10, u' ');
    if (!env().registry || !env().registry->contains(QStringLiteral("cgsamsfmt")))
        return;
    const QString answer = env().registry->openModal(env(), QStringLiteral("cgsamsfmt")).toString();
    if (answer.trimmed().isEmpty() || trade::isNoShow(answer))
        return;
    cTradeno = answer;
    goToAnswer(answer);
}

// Works like query(), but over the sortable browse list. The form owns the list through m_browse,
// so it can outlive this call. A blank key leaves the current template in place.
void TemplateForm::browse()
{
    cTradeno = QString(10, u' ');
    const QString key = framework::openBrowseList(*this, QStringLiteral("lookillsampbrs"), framework::BrowseList::sortable(templateBrowseSet()), m_browse);
    if (key.trimmed().isEmpty())
        return;
    cTradeno = key;
    goToAnswer(key);
}

// Does nothing outside editing, since a picked doctor is written straight into the header row. A
// cancel or blank answer leaves the doctor unchanged, and a failed write is reported by tell().
void TemplateForm::doctorQuery()
{
    if (!editing() || !env().registry || !env().registry->contains(QStringLiteral("salessfmt2")))
        return;
    cSalesno = QString(10, u' ');
    const QString v = env().registry->openModal(env(), QStringLiteral("salessfmt2")).toString();
    if (!v.trimmed().isEmpty() && !trade::isNoShow(v))
        tell(m_record->header().setValue(QStringLiteral("salesno"), v.trimmed()));
    refreshForm();
}

// Opens the calendar on the header's present date. An answer that is no date, such as the text
// NOSHOW, converts to an invalid QDate and leaves the field as it was.
void TemplateForm::calendar()
{
    if (!editing() || !env().registry || !env().registry->contains(QStringLiteral("vncalendar")))
        return;
    const QVariant chosen = env().registry->openModal(env(), QStringLiteral("vncalendar"), {m_record->header().value(QStringLiteral("datadate"))});
    if (chosen.toDate().isValid())
        tell(m_record->header().setValue(QStringLiteral("datadate"), chosen.toDate()));
    refreshForm();
}

// The rows behind browse(): every field of the template table plus the doctor's name. The alias
// illsample is named by the join condition, so the two must change together. A doctor without a
// name shows as empty text, not null.
store::ViewDef templateBrowseSet()
{
    return store::ViewBuilder("rg", "illsample_brs", "rg.illsample")
        .from(QStringLiteral("rg.illsample illsample")
              + framework::BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"),
                                                   QStringLiteral("illsample.salesno")))
        .allFieldsOf(schema::MakeTable_ILLSAMPLE())
        .field(QStringLiteral("salesname"), "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
        .build();
}

// Column order matters twice: it is the order on screen, and the sorts below pick their caption
// and field by index. Inserting a column before the end would shift them, for example making the
// date sort point at another field. The doctor's name has no sort.
framework::BrowseListDesign templateBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("病例範本資料瀏覽");
    const std::pair<const char*, const char*> columns[] = {
        {"範例單號", "tradeno"}, {"建立日期", "datadate"}, {"範例名稱", "spname"}, {"醫師代號", "salesno"}, {"醫師名稱", "salesname"}};
    for (const auto& [caption, field] : columns)
        d.columns.append({QString::fromUtf8(caption), QLatin1String(field)});
    d.sorts = {{d.columns[0].caption, d.columns[0].field, 0},
               {d.columns[1].caption, d.columns[1].field, 1, framework::SortKind::Date},
               {d.columns[2].caption, d.columns[2].field, 2},
               {d.columns[3].caption, d.columns[3].field, 3}};
    return d;
}

// Must have run before the form's buttons can open their windows: query() and doctorQuery() check
// the registry and return quietly when a name is absent.
void registerTemplateScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("cgsample"), [](framework::FormEnv& e) { return std::make_unique<TemplateForm>(e); }, kTemplateFunction,
                 framework::Modality::Modal);
    framework::registerBrowseList(registry, QStringLiteral("lookillsampbrs"), templateBrowseDesign());
    // The first argument is the doctor whose templates the chooser offers; called without one, it
    // gets an empty doctor code.
    registry.addWithArguments(QStringLiteral("cgsamsfmt1"), [](framework::FormEnv& e, const QVariantList& args) -> std::unique_ptr<framework::StdForms> {
        return std::make_unique<TemplateChooser>(e, args.value(0).toString());
    });
    // Both names build the same picker, with no doctor passed in. The form's number field opens
    // seekcgsam; the chooser uses the name seekcgsam1 with rows it has read itself.
    for (const char* name : {"seekcgsam", "seekcgsam1"})
        registry.add(QLatin1String(name), [](framework::FormEnv& e) {
            return std::make_unique<framework::PickerForm>(
                e, QStringLiteral("病例範本單號瀏覽視窗"), QStringLiteral("illsample_sv"),
                QList<framework::PickerColumn>{{QStringLiteral("tradeno"), QStringLiteral("範例單號")}, {QStringLiteral("datadate"), QStringLiteral("建立日期")},
                                               {QStringLiteral("spname"), QStringLiteral("範例名稱")}, {QStringLiteral("salesno"), QStringLiteral("醫師代號")}});
        });
    registry.add(QStringLiteral("cgsamsfmt"), [](framework::FormEnv& e) {
        // The kind is dereferenced at once, so documentQueryKind() has to know the name cgsamsfmt.
        return std::make_unique<trade::DocumentQueryForm>(e, *trade::documentQueryKind(QStringLiteral("cgsamsfmt")), QStringLiteral("病例範本查詢處理"),
                                                          QStringLiteral("lookcgsam"));
    });
    registry.add(QStringLiteral("lookcgsam"), [](framework::FormEnv& e) {
        auto list = std::make_unique<trade::DocumentListForm>(
            e, QStringLiteral("病例範本資料瀏覽"),
            QStringList{QStringLiteral("範例單號"), QStringLiteral("建立日期"), QStringLiteral("範例名稱"), QStringLiteral("醫師代號"), QStringLiteral("醫師名稱")},
            QString(10, u' '), 0);
        // The cells pair with the five captions above by position: value0 fills the template name,
        // party and partyName the doctor's code and name.
        list->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("value0"), QStringLiteral("party"), QStringLiteral("partyName")});
        return list;
    });
    // The two differ in their picker and the final flag; doctorQuery() opens salessfmt2, the one
    // limited to doctors.
    registry.add(QStringLiteral("salessfmt1"), [](framework::FormEnv& e) { return std::make_unique<masters::SalesSfmt>(e, QStringLiteral("seeksales1"), false); });
    registry.add(QStringLiteral("salessfmt2"), [](framework::FormEnv& e) { return std::make_unique<masters::SalesSfmt>(e, QStringLiteral("seeksales2"), true); });
}

} // namespace vn::clinic
