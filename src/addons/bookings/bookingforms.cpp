/*
 * Builds the booking entry form, the search by staff and period and the print window, and
 * registers them with their query, list and picker windows. The entry form edits one
 * BookingDocument through the shared toolbar; a query answers with a booking number, which the
 * form then moves to. Windows open one another by registry name, so a name passed to openModal
 * must match one registered at the end. Rows and names come from the functions of bookings.cpp,
 * and typed dates pass through the globals' dateFromText before they reach a query.
 */
#include "addons/bookings/bookingforms.h"

#include "addons/points/recheckforms.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "framework/rightbutton.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::addons {

using store::Status;

namespace {

// The toolbar and the entry fields are both built on this view, so it has to stay the same as the
// headerView set in bookingKind().
const QString kView = QStringLiteral("scbook_v");

using framework::HeaderField;
using enum framework::FieldEntry;

// "%1" in a caption stands for the industry word.
const HeaderField kFields[] = {
    {"tradeno", "預約單號", Lookup, "seekscbook", "scbook", "tradeno"},
    {"ctmno", "客戶代號", Lookup, "seekctm", "ctm", "ctmno"},
    {"ssalesno", "服務人員", Lookup, "seeksales", "sales", "salesno"},
    {"cono", "%1代號", Lookup, "seekcourse", "course", "cono"},
    {"datadate", "建檔日期", Date},
    {"bdatadate", "預約日期", Date},
    {"ttime", "預約時間"},
    {"spkno", "訂  購  序"},
    {"salcno", "訂購單號", Lookup, "seekcosalc", "cosalc", "salcno"},
    {"serrem", "服務內容"},
    {"sernote", "注意事項"},
};

} // namespace

// The base class is constructed before m_doc, which is why session() can already be used in the
// initializer list.
ScbookForm::ScbookForm(framework::FormEnv& env)
    : AddonDocumentForm(env, QStringLiteral("scbook"), QStringLiteral("預約單建立管理系統")), m_doc(std::make_unique<BookingDocument>(env.g, session()))
{
    buildToolbar(kView, QStringLiteral("tradeno"), *m_doc, QStringLiteral("lookscbookbrs"), [this]() { browse(); });
    // In numbering mode '1' save() refuses a new booking without a number, so the cursor starts in
    // tradeno; in the other modes it starts at the customer.
    m_cmdmenu->afterNew = [this]() {
        enableButtons();
        refreshForm();
        focusObject(m_doc->numberingMode() == u'1' ? QStringLiteral("tradeno") : QStringLiteral("ctmno"));
    };
    m_cmdmenu->seekprg = [this]() { query(); };
    // The print window opens only if pscbook is registered. `this->env()` is needed because the
    // constructor's parameter `env` hides the member function of that name.
    m_cmdmenu->printprg = [this]() {
        if (this->env().registry && this->env().registry->contains(QStringLiteral("pscbook")))
            this->env().registry->openModal(this->env(), QStringLiteral("pscbook"));
    };
    QWidget* box = m_layout->body();
    // Without an industry word in the globals 療程 stands in, so the caption "%1代號" becomes "療程代號".
    const QString industry = g()._xglname.isEmpty() ? QStringLiteral("療程") : g()._xglname;
    m_layout->addFields(
        kFields,
        [&](const HeaderField& f) -> QWidget* {
            const QString field = f.fieldName();
            const QString caption = f.captionText().replace(QStringLiteral("%1"), industry);
            // Coded fields leave here with their picker; the options below apply only to plain
            // entries.
            if (f.entry == Lookup)
                return codeField(f, caption);
            auto* entry = framework::entryField(box, kView, f, caption);
            if (f.entry == Date)
                entry->options().penablecalendar = true;
            // Stored phrases are offered for serrem alone; sernote is a plain entry.
            if (field == u"serrem")
                entry->options().penablephrase = true;
            // Five characters leave room for a time such as 09:30.
            if (field == u"ttime")
                entry->text1()->setMaxLength(5);
            return entry;
        },
        {},
        [&](const HeaderField& f, QWidget*) {
            // Display fields are added after the code they explain. Their names are the ones
            // showInfo() looks up in m_info, so a name changed here must be changed there too.
            const QString field = f.fieldName();
            if (field == u"ctmno") {
                addInfo(QStringLiteral("ctmname"), QStringLiteral("客戶名稱"));
                addInfo(QStringLiteral("tel1"), QStringLiteral("客戶電話"));
            } else if (field == u"ssalesno") {
                addInfo(QStringLiteral("salesname"), QStringLiteral("人員名稱"));
            } else if (field == u"cono") {
                addInfo(QStringLiteral("coname"), industry + QStringLiteral("名稱"));
            }
        });
    addButton(QStringLiteral("searchbtn"), QStringLiteral("預約查詢"), QStringLiteral("scbooksearch"), [this]() { search(); });
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH04");
    m_layout->setFooter(help);
    // The openers depend on the numbering mode, so they are set again after each mode change, as
    // well as after a new record and at the start.
    connect(this, &StdForms::modeChanged, this, [this](int) { enableButtons(); });
}

ScbookForm::~ScbookForm() = default;

Status ScbookForm::openData() { return m_doc->open(); }

// Passes on whether booking numbers are typed by hand, which is mode '1'.
void ScbookForm::enableButtons() { enableOpeners(m_doc->numberingMode() == u'1'); }

// Fills the display fields from the codes of the current header record. One call to bookingNames()
// fetches all four texts, so it is cheap enough to run on each refresh.
void ScbookForm::showInfo()
{
    const store::Cursor& h = m_doc->header();
    // Without a current record the codes are empty and the lookup gives empty names, which clears
    // the display.
    auto v = [&](const char* f) { return h.hasCurrent() ? h.value(QLatin1String(f)).toString() : QString(); };
    auto n = bookingNames(session().store(), v("ctmno"), v("ssalesno"), v("cono"));
    // A failed lookup shows blank names and no message.
    const BookingNames names = n ? *n : BookingNames{};
    const std::pair<const char*, QString> shown[] = {
        {"ctmname", names.customer}, {"tel1", names.telephone}, {"salesname", names.staff}, {"coname", names.course}};
    // value() gives a null pointer for a name that has no field, and such a name is skipped.
    for (const auto& [name, text] : shown)
        if (QLineEdit* e = m_info.value(QLatin1String(name)))
            e->setText(text);
}

// Asks for a booking through the query window and moves the document to the number it answers.
void ScbookForm::query()
{
    if (!env().registry)
        return;
    // Blanked before the window opens, so a query that ends without an answer leaves ten spaces
    // here and not the number of an earlier one.
    cTradeno = QString(10, u' ');
    bool started = false;
    const QString answer = env().registry->openModal(env(), QStringLiteral("scbooksfmt"), {}, &started).toString();
    // Three cases end the query with the record unchanged: the window did not start, it answered
    // the no-show value, or the answer is blank.
    if (!started || trade::isNoShow(answer) || answer.trimmed().isEmpty())
        return;
    cTradeno = answer;
    // The number is trimmed for the move only; cTradeno keeps it as answered. A failed move is
    // reported by tell(), and the form is refreshed either way.
    tell(m_doc->set().goTo(answer.trimmed()));
    refreshForm();
}

// Uses the same view as the registered browse list, so both have the same fields and sort keys.
void ScbookForm::browse() { browseTo(bookingBrowseSet(), cTradeno); }

void ScbookForm::search()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("scbooksearch")))
        return;
    const store::Cursor& h = m_doc->header();
    // The current booking's staff code goes along as the first argument, which
    // ScbookSearchForm::afterStart() puts into its staff field. Without a record an empty code is
    // passed.
    env().registry->openModal(env(), QStringLiteral("scbooksearch"), {h.hasCurrent() ? h.value(QStringLiteral("ssalesno")).toString() : QString()});
}

// The form is brought into its resting state first; only then may the arguments start a booking
// for a given customer.
void ScbookForm::afterStart(const QVariantList& args)
{
    enableButtons();
    showInfo();
    startForCustomer(args, QStringLiteral("ctmno"));
}

// The widgets take the form as their parent, so Qt deletes them with it and the raw pointers need
// no cleanup.
ScbookSearchForm::ScbookSearchForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("scbooksearch")), m_staff(new QLineEdit(this)), m_staffName(new QLineEdit(this)),
      m_period(new framework::PChoiceX(QStringLiteral("pchoice_x1"), this)), m_list(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("預約查詢視窗"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_staff->setObjectName(QStringLiteral("ssalesno"));
    m_staffName->setReadOnly(true);
    row->addWidget(new QLabel(QStringLiteral("服務人員"), this));
    row->addWidget(m_staff);
    row->addWidget(new QLabel(QStringLiteral("人員名稱"), this));
    row->addWidget(m_staffName);
    layout->addLayout(row);
    m_period->slabel1()->setText(QStringLiteral("查詢期間 從"));
    layout->addWidget(m_period);
    // These six columns stand in the order of the cells array in query(). A new column needs its
    // header here, its cell there and a higher loop bound.
    m_list->setColumnCount(6);
    m_list->setHorizontalHeaderLabels({QStringLiteral("預約單號"), QStringLiteral("日期"), QStringLiteral("時間"), QStringLiteral("客戶名稱"),
                                       QStringLiteral("療程代號"), QStringLiteral("療程名稱")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* queryButton = new QPushButton(QStringLiteral("查詢"), this);
    auto* close = new QPushButton(QStringLiteral("結束"), this);
    connect(queryButton, &QPushButton::clicked, this, &ScbookSearchForm::query);
    connect(close, &QPushButton::clicked, this, [this]() { release(); });
    // Only the staff code is looked up; the empty customer and course codes just yield empty
    // names. An unknown code or a failed lookup clears the name.
    connect(m_staff, &QLineEdit::editingFinished, this, [this]() {
        auto n = bookingNames(this->env().store, {}, m_staff->text(), {});
        m_staffName->setText(n ? n->staff : QString());
    });
    buttons->addWidget(queryButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void ScbookSearchForm::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    // value(0) gives an empty value when the form was opened without arguments, so the staff field
    // is then blank and the search covers all staff.
    m_staff->setText(args.value(0).toString().trimmed());
    // setText() does not emit editingFinished, so the signal is sent by hand to fill in the staff
    // name.
    Q_EMIT m_staff->editingFinished();
    // To the latest booked date on file, so bookings ahead of today show.
    auto last = latestBookedDate(env().store);
    // The later of today and the last booked date is taken. With today at 10 March and the last
    // booking on 25 March the period ends on 25 March; if the last one was on 1 March, or the
    // lookup failed, it ends today.
    const QDate to = last && last->isValid() && *last > g()._xtoday ? *last : g()._xtoday;
    // A blank start leaves the period open towards the past.
    m_period->xbeginno()->setText(QString());
    m_period->xendno()->setText(g().dateText(to));
}

void ScbookSearchForm::query()
{
    // searchBookings() leaves out the lower limit if the start is no valid date, and the staff
    // condition if the code is blank.
    auto rows = searchBookings(env().store, m_staff->text(), g().dateFromText(m_period->xbeginno()->text().trimmed()),
                               g().dateFromText(m_period->xendno()->text().trimmed()));
    if (!showFailure(rows.status()))
        return;
    if (rows->isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 查無資料"));
        return;
    }
    // The row count is set before the cells because setItem() needs an existing row. The table
    // owns the items and deletes an old one when its cell is set again.
    m_list->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r) {
        const BookingRow& b = rows->at(r);
        const QString cells[] = {b.tradeno, g().dateText(b.bdatadate), b.ttime, b.ctmname, b.cono, b.coname};
        for (int c = 0; c < 6; ++c)
            m_list->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // There is at least one row here, since an empty result has returned above.
    m_list->setCurrentCell(0, 0);
}

// Adds a staff range and a course range to the customer range and the period that the base window
// brings along.
PscbookForm::PscbookForm(framework::FormEnv& env)
    : PrepReportWindow(env, QStringLiteral("pscbook"), QStringLiteral("預約資料明細表"), QStringLiteral("客戶代號 從"), QStringLiteral("預約日期 從"))
{
    lowerBlank = true;
    staffRange = new framework::PChoiceW(QStringLiteral("pchoice_w2"), this);
    staffRange->slabel1()->setText(QStringLiteral("服務人員 從"));
    courseRange = new framework::PChoiceW(QStringLiteral("pchoice_w3"), this);
    courseRange->slabel1()->setText((g()._xglname.isEmpty() ? QStringLiteral("療程") : g()._xglname) + QStringLiteral("代號 從"));
    // Each tuple ties a range to its picker window, table, key field and order. The staff range,
    // for example, opens seeksales on the table sales by salesno in the order salesn.
    for (auto [range, form, table, key, order] : {std::tuple{staffRange, "seeksales", "sales", "salesno", "salesn"},
                                                  {courseRange, "seekcourse", "course", "cono", "coursen"}}) {
        // Restarts for each range, so the lower end gets pdispvalue 1 and the upper end 2.
        int which = 1;
        for (framework::BGetKey* k : {range->xbeginno(), range->xendno()}) {
            k->rule.pshowform = QLatin1String(form);
            k->rule.pshowselect = QLatin1String(table);
            k->rule.pshowkey = QLatin1String(key);
            k->rule.pshoworder = QLatin1String(order);
            k->pdispvalue = which++;
        }
        addRow(QString(), range);
    }
}

void PscbookForm::afterStart(const QVariantList& args)
{
    // The base window sets up its own fields first; the period end written below would otherwise
    // be open to being overwritten by it.
    PrepReportWindow::afterStart(args);
    for (framework::PChoiceW* r : {staffRange, courseRange}) {
        // prefill() has to come before the clearing: in the other order, whatever it writes into
        // the lower end would stay. Only the upper end keeps its proposal.
        r->prefill();
        r->xbeginno()->setText(QString());
    }
    auto last = latestBookedDate(env().store);
    // The period ends at the latest booked date, so bookings ahead of today are printed too. With
    // no booking on file, or after a failed lookup, the end is blank.
    period()->xendno()->setText(last && last->isValid() ? g().dateText(*last) : QString());
}

// Turns the window's fields into a BookingReportRange and leaves the selection to bookingReport().
store::Result<Report> PscbookForm::build()
{
    BookingReportRange r;
    r.customers = customerRange();
    r.staff = {staffRange->xbeginno()->text(), staffRange->xendno()->text()};
    r.courses = {courseRange->xbeginno()->text(), courseRange->xendno()->text()};
    r.from = g().dateFromText(period()->xbeginno()->text().trimmed());
    r.to = g().dateFromText(period()->xendno()->text().trimmed());
    // Without a valid end date no query runs; the answer is a report without rows, with the layout
    // and message that bookingReport() uses as well.
    if (!r.to.isValid())
        return Report{{}, {}, QStringLiteral("rpscbook"), QStringLiteral("S 查無資料")};
    // The window's watch goes along so that a long selection can be cancelled.
    return bookingReport(env().store, g(), r, watch());
}

// Only scbook and pscbook get a menu position; the other windows are registered by name alone, to
// be opened from other windows.
void registerBookingScreens(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    registry.add(QStringLiteral("scbook"), [](FormEnv& e) { return std::make_unique<ScbookForm>(e); }, framework::MenuPosition{16, 20});
    registry.add(QStringLiteral("scbooksearch"), [](FormEnv& e) { return std::make_unique<ScbookSearchForm>(e); });
    registry.add(QStringLiteral("pscbook"), [](FormEnv& e) { return std::make_unique<PscbookForm>(e); }, framework::MenuPosition{16, 21});
    registry.add(QStringLiteral("scbooksfmt"), [](FormEnv& e) {
        // The kind is dereferenced at once, so documentQueryKind() must know the name scbooksfmt.
        return std::make_unique<trade::DocumentQueryForm>(e, *trade::documentQueryKind(QStringLiteral("scbooksfmt")), QStringLiteral("預約單據查詢"),
                                                          QStringLiteral("lookscbook"));
    });
    const QStringList captions{QStringLiteral("預約單號"), QStringLiteral("預約日期"), QStringLiteral("客戶代號"),
                               QStringLiteral("客戶名稱"), QStringLiteral("療程代號")};
    // The captions are captured by value because the factory runs after this function has
    // returned.
    registry.add(QStringLiteral("lookscbook"), [captions](FormEnv& e) {
        auto f = std::make_unique<trade::DocumentListForm>(e, QStringLiteral("預約單據瀏覽"), captions, QString(10, u' '));
        // Cells and captions pair up by position: value0 is shown under 預約日期 and value1 under
        // 療程代號.
        f->setCells({QStringLiteral("number"), QStringLiteral("value0"), QStringLiteral("party"), QStringLiteral("partyName"), QStringLiteral("value1")});
        return f;
    });
    registry.add(QStringLiteral("seekscbook"), [](FormEnv& e) {
        auto f = std::make_unique<trade::DocumentListForm>(
            e, QStringLiteral("預約選擇視窗"),
            QStringList{QStringLiteral("預約單號"), QStringLiteral("預約日期"), QStringLiteral("客戶代號"), QStringLiteral("客戶名稱")},
            QStringLiteral("NOSHOW"));
        // Four cells for the four captions above; the course code shown by lookscbook is left out.
        f->setCells({QStringLiteral("number"), QStringLiteral("value0"), QStringLiteral("party"), QStringLiteral("partyName")});
        f->setPicker(trade::documentQueryKind(QStringLiteral("seekscbook")));
        return f;
    });
    framework::BrowseListDesign design;
    design.title = QStringLiteral("預約資料瀏覽");
    design.columns = {{QStringLiteral("預約單號"), QStringLiteral("tradeno")}, {QStringLiteral("建檔日期"), QStringLiteral("datadate")},
                      {QStringLiteral("預約日期"), QStringLiteral("bdatadate")}, {QStringLiteral("預約時間"), QStringLiteral("ttime")},
                      {QStringLiteral("客戶代號"), QStringLiteral("ctmno")}, {QStringLiteral("客戶名稱"), QStringLiteral("ctmname")},
                      {QStringLiteral("療程代號"), QStringLiteral("cono")}, {QStringLiteral("療程名稱"), QStringLiteral("coname")}};
    // The last number is the position of the sorted column in design.columns, counted from 0. It
    // jumps from 4 to 6 because column 5, the customer name, has no sort order. The two dates sort
    // by their key fields datekey and bdatekey instead of the fields shown.
    design.sorts = {{QStringLiteral("預約單號"), QStringLiteral("tradeno"), 0}, {QStringLiteral("建檔日期"), QStringLiteral("datekey"), 1},
                    {QStringLiteral("預約日期"), QStringLiteral("bdatekey"), 2}, {QStringLiteral("預約時間"), QStringLiteral("ttime"), 3},
                    {QStringLiteral("客戶代號"), QStringLiteral("ctmno"), 4},   {QStringLiteral("療程代號"), QStringLiteral("cono"), 6}};
    // The view is built when the factory is called, not at registration.
    framework::registerBrowseList(registry, QStringLiteral("lookscbookbrs"), design, [](FormEnv&) { return bookingBrowseSet(); });
}

} // namespace vn::addons
