/*
 * Builds the visit window on top of one VisitRecord and turns clicks, key events and window
 * answers into calls on that record. The constructor creates the record first, binds the toolbar
 * to it, then builds header, pages and buttons; the buttons come last because some are placed
 * inside header fields found by name. Widgets read and write the record's header cursor, and
 * handlers that change the entry first check that the form is editing. Other windows are opened by
 * name and give back a QVariant, where an empty or no-show answer leaves the entry as it was. Most
 * handlers end in refreshForm, and the refreshed signal brings the computed age and doctor name up
 * to date.
 */
#include "clinic/visitform.h"

#include "clinic/visitwindows.h"
#include "core/messages.h"
#include "core/numberpictures.h"
#include "core/textsplit.h"
#include "courses/customerfield.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fielddisplay.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/store.h"
#include "trade/documentquery.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vn::clinic {

using store::Status;

namespace {

// The header fields, memos and attachment entries bind to this view, and the toolbar and the
// record pointer are given the same name. The number field "tradeno" is likewise the main key of
// both, so a change here has to suit them all.
const QString kHeader = QStringLiteral("visias_v");
// The same position is used by the two right checks below and by the form's own function member,
// so the checks made before opening and the form itself refer to one entry.
constexpr framework::MenuPosition kVisitFunction{17, 5};

using framework::HeaderField;
using enum framework::FieldEntry;

// The header as a user reads it.
const HeaderField kHeaderFields[] = {
    {"tradeno", "看診單號", Lookup, "seekvisias", "visias", "tradeno"},
    {"ctmno", "病歷號碼", Lookup, "seekctm", "ctm", "ctmno"},
    {"ctmname", "姓        名", Text},
    {"sex", "性        別", Sex},
    {"birthdate", "出生日期", Date},
    {"age", "年        齡", Computed},
    {"tel", "電        話", Text},
    {"rtradeno", "掛號單號", Lookup, "seekctmreg", "ctmreg", "tradeno"},
    {"regdate", "掛號日期", Date},
    {"datadate", "看診日期", Date},
    {"tradetime", "看診時間", Text},
    {"salesno", "醫師代號", Lookup, "seeksales1", "sales", "salesno"},
    {"salesname", "醫師名稱", Computed},
    {"clsmk", "結案", Closed},
    {"clsdate", "結案日期", Shown},
    {"chgdate", "異動日期", Shown},
    {"psalesno", "異動人員", Shown},
    {"ctradeno", "訂單單號", Shown},
};

// A page's line columns; a computed one shows a name looked up by the
// line's code.
using framework::LineColumn;
using Pic = framework::ColumnPicture;
// The column marked computed has no stored text of its own to show: its field name goes to
// VisitRecord::lineName, so it must be one that lineCodeName knows, as icdname is here.
const LineColumn kDiagnosisColumns[] = {
    {"line_no", "項次", Pic::Text, false, true},
    {"icdno", "ICD", Pic::Text, false, true},
    {"icdname", "診斷名稱", Pic::Text, true},
    {"rem", "備註", Pic::Text, false, true},
};
// The code column must carry the name pageCode gives for the page, since buildPages compares the
// two to decide which column gets the lookup.
const LineColumn kTreatmentColumns[] = {
    {"line_no", "項次", Pic::Text, false, true},
    {"cono", "處置療程NO", Pic::Text, false, true},
    {"coname", "處置療程名稱", Pic::Text, true},
    {"tradeqty", "用量", Pic::Quantity, false, true},
    {"position", "部位", Pic::Text, false, true},
};
// Two columns are looked up here, goodname and unit, both from the line's goodno, so a changed
// code changes both. The pkno column has neither the computed flag nor the last flag that the
// typed columns carry.
const LineColumn kMedicineColumns[] = {
    {"line_no", "項次", Pic::Text, false, true},
    {"goodno", "藥品編號", Pic::Text, false, true},
    {"goodname", "藥品名稱", Pic::Text, true},
    {"dose", "用量", Pic::Quantity, false, true},
    {"unit", "單位", Pic::Text, true},
    {"dayqty", "天數", Pic::Text, false, true},
    {"takeqty", "頻次", Pic::Text, false, true},
    {"rem", "用法", Pic::Text, false, true},
    {"pkno", "序"},
};

// Removes blanks at both ends, which suits patient and doctor numbers. Registration numbers go
// through core::rtrim instead, because their leading blank is part of the key.
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

} // namespace

// Only a right string that begins with "0" refuses. An empty string does not begin with "0" and so
// counts as allowed.
bool mayUseVisits(const core::Globals& g) { return !core::functionRight(g, kVisitFunction.pad, kVisitFunction.bar).startsWith(u'0'); }

// Printing needs the use right and also looks at the sixth character, since mid counts from 0.
// With "111110" the first character passes but the sixth is "0", so printing is refused; with
// "111" mid gives an empty string, which differs from "0", so printing is allowed.
bool mayPrintVisits(const core::Globals& g)
{
    const QString right = core::functionRight(g, kVisitFunction.pad, kVisitFunction.bar);
    return !right.startsWith(u'0') && right.mid(5, 1) != u"0";
}

// The record is made in the initializer list because the toolbar is bound to it in the body. The
// order of the build calls matters: buildHeader fills m_fields and m_shown, buildButtons looks up
// m_fields and asks m_pointer for its browse button, and showNames uses the labels in m_shown
// without a null check, so it is connected at the end.
VisitForm::VisitForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("visias")), m_record(std::make_unique<VisitRecord>(env.g, session()))
{
    setWindowTitle(QStringLiteral("看診管理系統"));
    function = kVisitFunction;
    pxytype = 2;
    auto* layout = new framework::DocumentLayout(*this, 4);
    m_cmd = new framework::CmdMenu(*this, this);
    m_cmd->ptablename = kHeader;
    m_cmd->pitemtables = {QStringLiteral("vitemm_v"), QStringLiteral("vitemh_v"), QStringLiteral("vitem_v")};
    m_cmd->pmainfield = QStringLiteral("tradeno");
    m_cmd->potom = true;
    m_cmd->pviewdbf = true;
    m_cmd->bind(*m_record);
    // The number field can be typed in only when visit numbers are typed, and the cursor then
    // starts there. Otherwise the number is the previewed one, so entry starts at the patient
    // number.
    m_cmd->afterNew = [this]() {
        const bool typed = m_record->typedNumbers();
        if (auto* key = qobject_cast<framework::FGetKey*>(field(QStringLiteral("tradeno"))))
            key->text1()->setEnabled(typed);
        refreshForm();
        focusObject(typed ? QStringLiteral("form1.tradeno.text1") : QStringLiteral("form1.ctmno.text1"));
    };
    // Always answers true: the closing rule is not tested here but in the record's mayEdit, which
    // beginEdit expects to have passed.
    m_cmd->beforeEdit = [this]() {
        m_record->beginEdit();
        return true;
    };
    // The message box answers 6 for Yes. Any other answer gives false, so a dialog that ends
    // without Yes does not confirm the delete.
    m_cmd->beforeDelete = [this]() {
        return core::msgbox(g(), QStringLiteral("Y是否確定刪除?")) == 6;
    };
    m_cmd->pdelask = false;
    m_cmd->askContinue = [this]() { return core::msgbox(g(), QStringLiteral("Y存檔完成,是否繼續")) == 6; };
    m_cmd->saveFailureText = QStringLiteral("S存檔不成功,請重存!");
    m_cmd->seekprg = [this]() { query(); };
    m_cmd->printprg = [this]() { print(); };
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = kHeader;
    m_pointer->pmainkey = QStringLiteral("tradeno");
    // Taken from the toolbar rather than listed again, so pointer and toolbar work on the same
    // three line views. The toolbar's list must therefore be set before this line.
    m_pointer->pitemtables = m_cmd->pitemtables;
    m_pointer->browseHandler = [this]() { browse(); };
    layout->setToolbar(m_cmd, m_pointer);
    buildHeader();
    buildPages();
    buildButtons();
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    layout->setFooter(help);
    connect(this, &StdForms::refreshed, this, &VisitForm::showNames);
}

VisitForm::~VisitForm() = default;

Status VisitForm::openData() { return m_record->open(); }

// Hands over both maps that the build steps filled: the buttons by name, and for some of them the
// window each one opens. It therefore relies on the constructor having finished.
void VisitForm::load()
{
    enableRegisteredOpeners(m_buttons, m_opens);
}

// Starts the form from what the caller passed: position 2 is the patient number, 3 the
// registration number, 5 to 8 the name, birth date, sex and phone, and 9 the doctor. Positions
// past the end of the list read as invalid values, so a list of exactly three arguments gives an
// empty registration number and takes the patient path with a blank name and sex 0.
void VisitForm::afterStart(const QVariantList& args)
{
    if (args.size() < 3)
        return;
    const QString ctmno = trimmed(args.value(2));
    const QString rtradeno = core::rtrim(args.value(3).toString());   // a stored key: its leading blank counts
    // The toolbar's New must succeed before fill runs, because fill writes into the row New has
    // added. When fill is refused its message is shown, but the new entry stays and the form is
    // still refreshed, so the user can complete it by hand.
    auto startNew = [&](const std::function<Status()>& fill) {
        if (!m_cmd->newClick())
            return;
        tell(fill());
        refreshForm();
        focusObject(QStringLiteral("form1.ctmno.text1"));
    };
    // A registration takes precedence over the patient details. Its stored visit is shown if there
    // is one, so opening the same registration twice leads to the same visit; otherwise a new
    // visit is started, but only when a patient number came along. The return at the end keeps
    // this case from falling into the patient path below.
    if (!rtradeno.isEmpty()) {
        auto visit = m_record->visitOfRegistration(rtradeno);
        if (!tell(visit.status()))
            return;
        if (!visit->isEmpty()) {
            goToAnswer(*visit);
            return;
        }
        if (!ctmno.isEmpty())
            startNew([&] { return m_record->fillForRegistration(rtradeno, ctmno, trimmed(args.value(9))); });
        return;
    }
    if (!ctmno.isEmpty())
        startNew([&] {
            return m_record->fillForPatient(ctmno, args.value(5).toString(), args.value(6).toDate(), args.value(7).toInt(),
                                            args.value(8).toString());
        });
}

// Creates one widget for each row of kHeaderFields and files it in m_fields under its field name.
// addButton later searches that map to place a button beside a field.
void VisitForm::buildHeader()
{
    framework::DocumentLayout& layout = *framework::DocumentLayout::of(*this);
    QWidget* box = layout.body();
    layout.addFields(kHeaderFields, [&](const HeaderField& f) -> QWidget* {
        const QString name = f.fieldName();
        const QString caption = f.captionText();
        QWidget* w = nullptr;
        switch (f.entry) {
        case Lookup: {
            auto* key = framework::lookupField(box, kHeader, f, caption, name == u"tradeno");
            // The refresh runs in every mode, but patientLeft writes name, phone, birth date and
            // sex into the header, so it is called only while editing. The registration field
            // below follows the same pattern.
            if (name == u"ctmno")
                connect(key->text1(), &framework::LookupEdit::validated, this, [this](const QString&) {
                    if (editing())
                        tell(m_record->patientLeft());
                    refreshForm();
                });
            if (name == u"rtradeno")
                connect(key->text1(), &framework::LookupEdit::validated, this, [this](const QString&) {
                    if (editing())
                        tell(m_record->registrationLeft());
                    refreshForm();
                });
            // Only the displayed name depends on the doctor number. showNames reads the header and
            // writes nothing to it, so it needs no check for edit mode.
            if (name == u"salesno")
                connect(key->text1(), &framework::LookupEdit::validated, this, [this](const QString&) { showNames(); });
            w = key;
            break;
        }
        case Sex: {
            // One row: the caption and the two options, as tall as a field.
            auto* sex = new framework::OpKey(name, box, 2);
            // A QWidget holds one layout only, and Qt does not install a second while the first
            // exists. The layout OpKey came with must be deleted before the horizontal one is
            // created.
            delete sex->layout();
            sex->setFlat(true);
            auto* h = new QHBoxLayout(sex);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new QLabel(caption, sex));
            sex->option(1)->setText(QStringLiteral("男"));
            sex->option(2)->setText(QStringLiteral("女"));
            h->addWidget(sex->option(1));
            h->addWidget(sex->option(2));
            h->addStretch(1);
            sex->bind(kHeader, name);
            w = sex;
            break;
        }
        case Closed: {
            auto* closed = new framework::ChkBox(name, box, caption);
            closed->bind(kHeader, name);
            w = closed;
            break;
        }
        // The label is kept in m_shown, where showNames looks for it under "age" and "salesname".
        // Another computed field in kHeaderFields would also need a line in showNames to get its
        // text.
        case Computed: {
            w = courses::shownBeside(box, name, caption, 80, m_shown);
            break;
        }
        default: {
            auto* entry = framework::entryField(box, kHeader, f, caption);
            // True only for fields declared Shown, such as the closing and change dates; Text and
            // Date fields reach this same case and stay open to input.
            entry->text1()->setProperty(framework::kNoInput, f.entry == Shown);
            // The age is worked out from these two dates, so it is renewed as soon as either entry
            // is finished, without waiting for a refresh of the whole form.
            if (name == u"datadate" || name == u"birthdate")
                connect(entry->text1(), &QLineEdit::editingFinished, this, &VisitForm::showNames);
            w = entry;
            break;
        }
        }
        m_fields.insert(name, w);
        return w;
    });
}

// Builds the tabs in order: three line pages from the table below, then attachments, then the
// remark. The line pages are reached by their VisitPage number, which also gives the grid its
// name: Diagnoses is 0 and becomes "xbrowse1", Medicines is 2 and becomes "xbrowse3".
void VisitForm::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pageframe1"));
    const core::NumberPictures pictures = core::numberPictures(g());
    struct Page {
        VisitPage page;
        const char* caption;
        std::span<const LineColumn> columns;
        const char* text;   // the page's memo, or null
        const char* textCaption;
    };
    // A null memo name means the page has no memo, as for medicines. An empty caption still gives
    // a memo but no label above it, as for treatments, so the two cases must not be exchanged: the
    // caption is dereferenced whenever there is a memo.
    const Page pages[] = {
        {VisitPage::Diagnoses, "主診斷(A)", kDiagnosisColumns, "desc1", "CC / HPI"},
        {VisitPage::Treatments, "處置(P)", kTreatmentColumns, "desc2", ""},
        {VisitPage::Medicines, "藥品(P)", kMedicineColumns, nullptr, nullptr},
    };
    for (const Page& p : pages) {
        auto* page = new QWidget(m_pages);
        auto* v = new QVBoxLayout(page);
        auto* grid = new framework::XBrowse(*this, page, QStringLiteral("xbrowse%1").arg(int(p.page) + 1));
        grid->pbrowselect = QLatin1String(pageView(p.page));
        grid->pbrowmark = framework::editMask(p.columns);
        // The page is captured by value because the callback is used long after this loop and its
        // local table are gone. It is asked for a row counted from 0 and a column's field name.
        QList<framework::GridColumn> columns = framework::gridColumns(
            p.columns, pictures, [this, page = p.page](int row, const QString& name) -> QVariant { return m_record->lineName(page, row, name); });
        for (framework::GridColumn& col : columns)
            if (col.field == QLatin1String(pageCode(p.page)))
                col.lookup = visitLineLookup(p.page);
        grid->setColumns(columns);
        // Entering a row gives its line a key if it needs one. The grid counts rows from 1 and the
        // record from 0, so grid row 3 becomes cursor row 2; the test above 0 keeps an empty grid
        // from asking for row -1.
        connect(grid, &framework::XBrowse::afterRowColChange, this, [this, grid, page = p.page](int) {
            if (editing() && grid->pnowrecno > 0)
                tell(m_record->lineEntered(page, grid->pnowrecno - 1));
        });
        m_grids[int(p.page)] = grid;
        v->addWidget(grid, 1);
        if (p.text) {
            if (*p.textCaption)
                v->addWidget(new QLabel(QString::fromUtf8(p.textCaption), page));
            auto* memo = new framework::TextGet(QLatin1String(p.text), page);
            memo->options.penablephrase = true;
            memo->setMaximumHeight(90);
            memo->bind(kHeader, QLatin1String(p.text));
            v->addWidget(memo);
        }
        m_pages->addTab(page, QString::fromUtf8(p.caption));
    }
    // Attachments: twelve rows of name, description, file and two buttons.
    auto* attach = new QWidget(m_pages);
    auto* grid = new QGridLayout(attach);
    grid->addWidget(new QLabel(QStringLiteral("檢查名稱"), attach), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("說明欄"), attach), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("檔案路徑"), attach), 0, 3);
    for (int row = 1; row <= kAttachmentRows; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("%1.").arg(row), attach), row, 0);
        // Header field names are the base plus the row number, so row 3 binds chkname3, exp3 and
        // attfile3. The row loop must start at 1 for these names to match.
        for (auto [base, column] : {std::pair{"chkname", 1}, std::pair{"exp", 2}, std::pair{"attfile", 3}}) {
            auto* entry = new framework::GetKey(QLatin1String(base) + QString::number(row), attach, QString());
            entry->label1()->hide();
            entry->text1()->bind(kHeader, QLatin1String(base) + QString::number(row));
            // The file's name comes from the chosen file, never typed.
            entry->text1()->setProperty(framework::kNoInput, column == 3);
            m_fields.insert(entry->objectName(), entry);
            grid->addWidget(entry, row, column);
        }
        auto* choose = new QPushButton(QStringLiteral("選取"), attach);
        choose->setObjectName(QStringLiteral("choose%1").arg(row));
        // The row is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(choose, &QPushButton::clicked, this, [this, row]() { chooseAttachment(row); });
        auto* open = new QPushButton(QStringLiteral("瀏覽"), attach);
        open->setObjectName(QStringLiteral("open%1").arg(row));
        connect(open, &QPushButton::clicked, this, [this, row]() { openAttachment(row); });
        m_buttons.insert(choose->objectName(), choose);
        m_buttons.insert(open->objectName(), open);
        grid->addWidget(choose, row, 4);
        grid->addWidget(open, row, 5);
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    m_pages->addTab(attach, QStringLiteral("附件"));
    auto* remarkPage = new QWidget(m_pages);
    auto* v = new QVBoxLayout(remarkPage);
    auto* remark = new framework::TextGet(QStringLiteral("remark"), remarkPage);
    remark->options.penablephrase = true;
    remark->bind(kHeader, QStringLiteral("remark"));
    v->addWidget(remark);
    m_pages->addTab(remarkPage, QStringLiteral("備註"));
    framework::DocumentLayout::of(*this)->setLines(m_pages);
}

// Places a button in one of two ways. With no field named, or one that is unknown or has no
// layout, the framework's helper button is made and the picture is not used. Otherwise the button
// becomes a child of the field's widget and joins its layout. Both ways register the button by
// name, so load can handle them alike.
QPushButton* VisitForm::addButton(const QString& name, const QString& caption, const QString& tip, const QString& opens, std::function<void()> click,
                                  const QString& beside, const QString& picture)
{
    QWidget* holder = beside.isEmpty() ? nullptr : m_fields.value(beside);
    if (!holder || !holder->layout()) {
        QPushButton* b = framework::addHelperButton(*this, m_buttons, m_opens, name, caption, opens, click);
        b->setToolTip(tip);
        return b;
    }
    auto* b = new QPushButton(caption, holder);
    b->setObjectName(name);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, std::move(click));
    m_buttons.insert(name, b);
    if (!opens.isEmpty())
        m_opens.insert(name, opens);
    // The picture replaces the caption only when a name was given and the icon is not null;
    // otherwise the button keeps its text and is sized to it. The name has to be tested
    // separately, because with an empty one the path is just the folder.
    const QIcon icon(env().picturesDir() + u'/' + picture);
    if (!picture.isEmpty() && !icon.isNull()) {
        b->setText(QString());
        b->setIcon(icon);
        b->setIconSize(QSize(18, 18));
        b->setFixedSize(26, 24);
    } else {
        framework::fitToCaption(b);
    }
    holder->layout()->addWidget(b);
    return b;
}

// The window name given for each button is the same one its handler passes to openWindow or
// openBrowseList. Changing one means changing the other, or the button's state would follow a
// window it does not open. The order button opens none and passes an empty name.
void VisitForm::buildButtons()
{
    m_buttons.insert(QStringLiteral("browbtn"), m_pointer->browbtn());
    m_opens.insert(QStringLiteral("browbtn"), QStringLiteral("lookvisiasbrs"));
    addButton(QStringLiteral("cmdorder"), QStringLiteral("轉訂單"), QStringLiteral("按此鈕可轉訂單"), {}, [this] { toOrder(); });
    addButton(QStringLiteral("cmdhistory"), QStringLiteral("查病歷"), QStringLiteral("按此鈕可查詢病歷資料"), QStringLiteral("lookhvisias"), [this] { copyHistory(); });
    addButton(QStringLiteral("cmdsample"), QStringLiteral("代範例"), QStringLiteral("按此鈕可代入範本"), QStringLiteral("cgsamsfmt1"), [this] { copyTemplate(); });
    addButton(QStringLiteral("cmdgoods"), QStringLiteral("查藥品"), QStringLiteral("按此鈕可查詢藥品資料"), QStringLiteral("goods"), [this] { goods(); });
    addButton(QStringLiteral("cmdctm"), QStringLiteral("基本資料"), QStringLiteral("按此鈕可開啟基本資料"), QStringLiteral("ctm"), [this] { customer(); });
    // Beside their fields: the two queries "...", the registration's search
    // picture and the two dates' calendar pictures.
    addButton(QStringLiteral("cmdctmquery"), QStringLiteral("..."), QStringLiteral("查詢病患資料"), QStringLiteral("ctmsfmt"), [this] { patientQuery(); },
              QStringLiteral("ctmno"));
    addButton(QStringLiteral("cmddoctor"), QStringLiteral("..."), QStringLiteral("查詢醫師資料"), QStringLiteral("salessfmt1"), [this] { doctorQuery(); },
              QStringLiteral("salesno"));
    addButton(QStringLiteral("cmdregquery"), QStringLiteral("掛號查詢"), QStringLiteral("查詢掛號資料"), QStringLiteral("ctmregsfmt"), [this] { registrationQuery(); },
              QStringLiteral("rtradeno"), QStringLiteral("search2.png"));
    addButton(QStringLiteral("cmdregdate"), QStringLiteral("萬年曆"), QStringLiteral("萬年曆"), QStringLiteral("vncalendar"), [this] { calendar(QStringLiteral("regdate")); },
              QStringLiteral("regdate"), QStringLiteral("calendar.png"));
    addButton(QStringLiteral("cmddatadate"), QStringLiteral("萬年曆"), QStringLiteral("萬年曆"), QStringLiteral("vncalendar"), [this] { calendar(QStringLiteral("datadate")); },
              QStringLiteral("datadate"), QStringLiteral("calendar.png"));
}

// Gives the text a computed field shows at the moment, or an empty string for a name that has no
// such label.
QString VisitForm::shown(const QString& name) const
{
    QLabel* l = m_shown.value(name);
    return l ? l->text() : QString();
}

// Without a current record both labels are emptied, so the age and doctor of the record shown
// before do not remain on screen.
void VisitForm::showNames()
{
    store::Cursor& h = m_record->header();
    m_shown.value(QStringLiteral("age"))->setText(h.hasCurrent() ? QString::number(m_record->age()) : QString());
    m_shown.value(QStringLiteral("salesname"))->setText(h.hasCurrent() ? m_record->doctorName() : QString());
}

// A missing registry or an unknown window name gives an invalid QVariant. Callers turn that into
// an empty string or test isValid, so a window that is not registered has the same effect as one
// closed without a choice.
QVariant VisitForm::openWindow(const QString& name, const QVariantList& args)
{
    if (!env().registry || !env().registry->contains(name))
        return {};
    return env().registry->openModal(env(), name, args);
}

void VisitForm::goToAnswer(const QString& number)
{
    // A visit deleted meanwhile leaves the form on the first visit.
    if (!m_record->goTo(number.trimmed()))
        tell(m_record->header().first());
    refreshForm();
}

// The last answer is cleared before the window opens, so after a cancelled query lcTradeno is
// empty instead of holding an earlier number.
void VisitForm::query()
{
    lcTradeno.clear();
    const QString answer = openWindow(QStringLiteral("visiassfmt")).toString();
    if (answer.trimmed().isEmpty() || trade::isNoShow(answer))
        return;
    lcTradeno = answer;
    goToAnswer(answer);
}

// The answer is preset to ten blanks and replaced only by a real choice, so a cancelled browse
// leaves a blank key and the form stays on its current visit.
void VisitForm::browse()
{
    llcTradeno = QString(10, u' ');
    const QString key = framework::openBrowseList(*this, QStringLiteral("lookvisiasbrs"), framework::BrowseList::sortable(visitBrowseSet()), m_browse);
    if (key.trimmed().isEmpty())
        return;
    llcTradeno = key;
    goToAnswer(key);
}

// With no current record the print window is still opened, with an empty number.
void VisitForm::print()
{
    store::Cursor& h = m_record->header();
    lcTradeno = h.hasCurrent() ? trimmed(h.value(QStringLiteral("tradeno"))) : QString();
    openWindow(QStringLiteral("pvisias"), {lcTradeno});
}

// The mode test comes first, which is why the record can be told true for browsing: 2 is the
// browse state here. The record stamps the visit with the order number and closing, so a refresh
// is needed to show them.
void VisitForm::toOrder()
{
    if (pcondflag != 2)
        return;
    auto order = m_record->convertToOrder(true);
    if (!tell(order.status()))
        return;
    refreshForm();
    core::msgbox(g(), QStringLiteral("S 完成轉訂單"));
}

// The patient number is required because the history window is opened for that patient. The
// question about replacing lines comes only after a visit was chosen and only when some page has
// lines, since the copy replaces all three pages. The refresh follows even a refused copy.
void VisitForm::copyHistory()
{
    if (!editing())
        return;
    const QString ctmno = trimmed(m_record->header().value(QStringLiteral("ctmno")));
    if (ctmno.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 病歷編號未輸入"));
        focusObject(QStringLiteral("form1.ctmno.text1"));
        return;
    }
    lcTradeno_select.clear();
    lcTradeno_select = openWindow(QStringLiteral("lookhvisias"), {QString(), QString(), ctmno}).toString();
    if (lcTradeno_select.trimmed().isEmpty() || trade::isNoShow(lcTradeno_select))
        return;
    if (m_record->hasLines() && core::msgbox(g(), QStringLiteral("Y明細有資料,是否代入歷史病歷資料?")) != 6)
        return;
    tell(m_record->copyFromVisit(lcTradeno_select));
    refreshForm();
}

// Needs the doctor number, which is passed to the template window. The completion message appears
// only if the copy succeeded; when it is refused, tell reports that instead.
void VisitForm::copyTemplate()
{
    if (!editing())
        return;
    cDsalesno = trimmed(m_record->header().value(QStringLiteral("salesno")));
    if (cDsalesno.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 醫生代號未輸入"));
        return;
    }
    cSampleno.clear();
    cSampleno = openWindow(QStringLiteral("cgsamsfmt1"), {cDsalesno}).toString();
    if (cSampleno.trimmed().isEmpty() || trade::isNoShow(cSampleno))
        return;
    if (m_record->hasLines() && core::msgbox(g(), QStringLiteral("Y明細有資料,是否代入範例?")) != 6)
        return;
    if (tell(m_record->copyFromTemplate(cSampleno)))
        core::msgbox(g(), QStringLiteral("S代入完成"));
    refreshForm();
}

void VisitForm::goods()
{
    if (editing())
        openWindow(QStringLiteral("goods"));
}

void VisitForm::customer()
{
    if (!editing())
        return;
    const QString ctmno = trimmed(m_record->header().value(QStringLiteral("ctmno")));
    if (ctmno.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 病歷編號未輸入"));
        return;
    }
    openWindow(QStringLiteral("ctm"), {QString(), QString(), ctmno});
}

// Setting the header value does not count as leaving the field, so patientLeft is called here to
// fetch the patient's details. If "A1" was entered and the chosen "B2" is not on file, patientLeft
// refuses and the number goes back to "A1", which keeps it in line with the name still shown.
void VisitForm::patientQuery()
{
    if (!editing())
        return;
    cCtmno = QString(10, u' ');
    const QVariant v = openWindow(QStringLiteral("ctmsfmt"));
    if (v.isValid() && !trade::isNoShow(v.toString()))
        cCtmno = v.toString();
    if (!cCtmno.trimmed().isEmpty()) {
        store::Cursor& h = m_record->header();
        const QVariant before = h.value(QStringLiteral("ctmno"));
        if (tell(h.setValue(QStringLiteral("ctmno"), cCtmno.trimmed())) && !m_record->patientLeft())
            tell(h.setValue(QStringLiteral("ctmno"), before));   // a number not on file changes nothing
    }
    refreshForm();
    focusObject(QStringLiteral("form1.ctmno.text1"));
}

// Only the number is written; the doctor's name follows from the refresh through showNames. A
// cancelled query leaves ten blanks in cSalesno, and the header is not touched.
void VisitForm::doctorQuery()
{
    if (!editing())
        return;
    cSalesno = QString(10, u' ');
    const QVariant v = openWindow(QStringLiteral("salessfmt1"));
    if (v.isValid() && !trade::isNoShow(v.toString()))
        cSalesno = v.toString();
    if (!cSalesno.trimmed().isEmpty())
        tell(m_record->header().setValue(QStringLiteral("salesno"), cSalesno.trimmed()));
    refreshForm();
    focusObject(QStringLiteral("form1.salesno.text1"));
}

// Only trailing blanks are removed, both from the number passed in and from the answer: " 12  "
// becomes " 12". Trimming both ends would give a different key. registrationLeft must come after
// the number is set, since it takes the registration date from it.
void VisitForm::registrationQuery()
{
    if (!editing())
        return;
    cTradeno1 = core::rtrim(m_record->header().value(QStringLiteral("rtradeno")).toString());
    cTradeno.clear();
    const QVariant v = openWindow(QStringLiteral("ctmregsfmt"), {cTradeno1});
    if (v.isValid() && !trade::isNoShow(v.toString()))
        cTradeno = v.toString();
    if (!cTradeno.trimmed().isEmpty()) {
        tell(m_record->header().setValue(QStringLiteral("rtradeno"), core::rtrim(cTradeno)));
        tell(m_record->registrationLeft());
    }
    refreshForm();
    focusObject(QStringLiteral("form1.rtradeno.text1"));
}

// Serves both date buttons through the field name and opens on the date already entered. An answer
// that is no valid date, as after a cancel, leaves the field unchanged instead of emptying it.
void VisitForm::calendar(const QString& field)
{
    if (!editing())
        return;
    const QVariant chosen = openWindow(QStringLiteral("vncalendar"), {m_record->header().value(field)});
    if (chosen.toDate().isValid())
        tell(m_record->header().setValue(field, chosen.toDate()));
    refreshForm();
}

// The record reads the file's contents now, so the path is not kept here, and nothing is stored
// until the visit is saved.
void VisitForm::chooseAttachment(int row)
{
    if (!editing())
        return;
    const QString path = env().desktop.chooseFile(this, QStringLiteral("請選擇欲匯入之資料檔"), QString());
    if (path.isEmpty())
        return;   // cancelled: the row stays as it was
    tell(m_record->chooseAttachment(row, path));
    refreshForm();
}

// There is no check for edit mode, so attachments can also be viewed while browsing. What the
// desktop gets is the path of the record's temporary copy, not the path the user once chose.
void VisitForm::openAttachment(int row)
{
    auto copy = m_record->openAttachment(row);
    if (!tell(copy.status()))
        return;
    env().desktop.openFile(*copy, 0);
}

} // namespace vn::clinic
