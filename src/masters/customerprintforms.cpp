/*
 * Builds the customer print windows and turns what their boxes hold into report jobs. The print
 * bar calls a form's run(), which reads the boxes through selection(), selects the rows and passes
 * a ReportJob to output(), or leaves selecting and printing to outputQuery(). Between
 * beginSelection() and endSelection() the shared store carries a cancel watch whose ticks drive
 * the progress window, so the two calls belong together. Start values are set partly in
 * constructors and partly in afterStart(), whose overrides call the base first. The label form
 * puts an editing window between selection and printing, and both work on the same candidate list.
 */
#include "masters/customerprintforms.h"

#include "core/messages.h"
#include "framework/controls.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/exportscript.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "store/store.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::masters {

using framework::OpKey;
using framework::PChoiceW;
using store::Status;

// Tries ISO text first and the slashed form second. Blank and unreadable text both come back as an
// invalid date, so callers cannot tell the two apart.
QDate dateOfBox(const QLineEdit* box)
{
    const QString t = box->text().trimmed();
    if (t.isEmpty())
        return {};
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
    return d;
}

// Writes the form that dateOfBox() tries first, so a date set here reads back unchanged. An
// invalid date empties the box.
void setDateBox(QLineEdit* box, const QDate& date) { box->setText(date.isValid() ? date.toString(Qt::ISODate) : QString()); }

namespace {

// The kinds of st!ckind in code order, after a blank entry (all kinds).
void fillKinds(store::Store& st, QComboBox* combo)
{
    // Clearing first lets a form refill its combo at every opening without doubling the entries.
    // If the query fails, only the blank entry is left.
    combo->clear();
    combo->addItem(QString());
    auto q = st.exec(QStringLiteral("SELECT ckindno FROM st.ckind ORDER BY ckindno"));
    while (q && q->next())
        combo->addItem(q->value(0).toString());
}

// Returns the single date a statement yields, whether the statement asks for a maximum or a
// minimum; PBirthForm uses it for both. A failed statement, or an empty table whose aggregate is
// null, gives an invalid date, which setDateBox() shows as a blank box.
QDate maxDate(store::Store& st, const QString& sql)
{
    auto v = st.scalar(sql);
    return v && v->isValid() ? QDate::fromString(v->toString(), Qt::ISODate) : QDate();
}

// Blank or non-numeric text counts as 0, because toInt() answers 0 when it cannot convert.
int boxNumber(const QLineEdit* box) { return box->text().trimmed().toInt(); }

} // namespace

// ---- the common window --------------------------------------------------------

CustomerPrintForm::CustomerPrintForm(framework::FormEnv& env, const QString& name, const QString& caption)
    : StdForms(env, name), m_reports(env.reports), m_bar(new framework::PrtSeter(*this, this)), m_fields(new QFormLayout)
{
    setWindowTitle(caption);
    // CustomizeWindowHint with only the title hint added leaves out the system close button, so
    // the window has to be left through its own controls.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_fields);
    layout->addWidget(m_bar);
    // The callback runs only when the bar fires it, after construction, and so reaches the derived
    // form's run(). The status is dropped here, so a run() that fails has to show the failure
    // itself.
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        // Failures have been shown by the output routines.
        (void)run(mode, from, to, prg);  // shown
    };
    // The tick is a replaceable hook. beginSelection() tests it before each call, so an empty one
    // turns the progress window off without touching the cancel watch.
    selectionTick = [this](store::CancelFlag& flag) { showProgress(flag); };
}

CustomerPrintForm::~CustomerPrintForm() = default;

// Starts a watched selection: makes a new cancel flag, ticks once and hands flag and tick to the
// store. endSelection() has to follow, since the tick keeps a pointer to this form.
void CustomerPrintForm::beginSelection()
{
    // A new flag for each selection keeps an earlier cancel from stopping the next one. The tick
    // holds its own share of it, so the flag outlives the reset in endSelection() for as long as
    // the tick exists.
    m_cancel = std::make_shared<store::CancelFlag>();
    auto tick = [this, flag = m_cancel] {
        if (selectionTick)
            selectionTick(*flag);
    };
    // Ticking before any statement runs creates the progress window now, so its half second counts
    // from the start of the selection.
    tick();
    env().store.setCancelWatch({m_cancel, tick, 50});
}

void CustomerPrintForm::endSelection()
{
    // The watch goes first: a tick arriving after the progress window was dropped would create a
    // new one.
    env().store.setCancelWatch({});
    m_progress.reset();
    m_cancel.reset();
}

// Runs at every tick of a selection. The first tick creates the window and later ones reuse it
// until endSelection() drops it; a click on its cancel button is passed on to the store through
// the flag.
void CustomerPrintForm::showProgress(store::CancelFlag& flag)
{
    const bool english = g().english();
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(store::uiText(english, "資料選取中,請稍待...", "Selecting the data, please wait..."),
                                                       store::uiText(english, "取消", "Cancel"), 0, 0, this);
        m_progress->setWindowTitle(windowTitle());
        // Nothing else may start a statement while this one runs.
        m_progress->setWindowModality(Qt::ApplicationModal);
        // Selections that finish within 500 milliseconds never show the window, which avoids a
        // flicker on short ones.
        m_progress->setMinimumDuration(500);
        // The range is 0 to 0, so the setValue(0) below is already at the maximum. With auto reset
        // left on, every tick would count as finished and reset the window.
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
    }
    m_progress->setValue(0);   // shows the window once the selection has taken half a second
    // Handles waiting events so that a click on the cancel button is delivered before the next
    // line asks for it.
    QCoreApplication::processEvents();
    if (m_progress->wasCanceled())
        flag.cancel();
}

// Adds a from/to pair of code boxes. With `staff` set, the lookup rule of both boxes is pointed at
// the staff picker; otherwise they keep the rule PChoiceW gave them.
PChoiceW* CustomerPrintForm::codeRange(const QString& name, const QString& caption, bool staff)
{
    auto* r = new PChoiceW(name, this);
    r->slabel1()->setText(caption);
    if (staff)
        for (framework::BGetKey* b : {r->xbeginno(), r->xendno()}) {
            b->rule.pshowform = QStringLiteral("seeksales");
            b->rule.pshowselect = QStringLiteral("sales");
            b->rule.pshowkey = QStringLiteral("salesno");
            b->rule.pshoworder = QStringLiteral("salesn");
        }
    // These are defaults for the two ends. Several forms set the first one back to 0 after this
    // call, which still comes before prefill() because that waits for afterStart().
    r->xbeginno()->pdispvalue = 1;
    r->xendno()->pdispvalue = 2;
    m_fields->addRow(r);
    // Only ranges listed here are prefilled in afterStart(), so a PChoiceW built without this
    // helper would be passed over.
    m_ranges.append(r);
    return r;
}

QLineEdit* CustomerPrintForm::box(const QString& name, const QString& caption)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    m_fields->addRow(caption, e);
    return e;
}

// Adds a group of choices numbered from 1, in the order of `captions`, with the first one chosen.
// For PCtmForm captions[2] is option 3, so value() answers 3 for it. The run() methods compare
// these numbers, so reordering the captions changes what gets printed. With `beside` the group
// goes into that row, otherwise it takes a row of its own.
OpKey* CustomerPrintForm::options(const QString& name, const QString& caption, const QStringList& captions, QBoxLayout* beside)
{
    auto* o = new OpKey(name, this, int(captions.size()));
    o->setTitle(caption);
    for (int i = 0; i < captions.size(); ++i)
        o->option(i + 1)->setText(captions[i]);
    o->setValue(1);
    if (beside)
        beside->addWidget(o, 1);
    else
        m_fields->addRow(o);
    return o;
}

// The row joins the form while still empty, so its place is settled by when this is called and not
// by when it is filled.
QHBoxLayout* CustomerPrintForm::sideBySide()
{
    auto* row = new QHBoxLayout;
    m_fields->addRow(row);
    return row;
}

// Prefilling waits until the form starts, because derived constructors still adjust the ranges
// after codeRange() has returned.
void CustomerPrintForm::afterStart(const QVariantList&)
{
    for (PChoiceW* r : m_ranges)
        r->prefill();
}

Status CustomerPrintForm::output(reporting::ReportJob& job, int mode, const QString& layout, int frompage, int topage,
                                 const QString& exportprg)
{
    return reporting::xReport2(reports(), job, mode, layout, frompage, topage, exportprg);
}

// Prints a query. An export reads all rows into a table first, while the other modes hand over a
// stream that reads as the report goes. `sayWhenEmpty` decides what an empty result does: a
// message and no report, or a report without rows. An export that need not announce emptiness
// skips the probe, as its full read is watched anyway.
Status CustomerPrintForm::outputQuery(const reporting::StoreQuery& query, reporting::ReportJob& job, int mode,
                                      const QString& layout, int frompage, int topage, const QString& exportprg,
                                      bool sayWhenEmpty)
{
    // Finding the first row is the long part of a selection (the rows after
    // it are read in pages by key), so it runs under the progress window
    // and a cancel there prints nothing.
    if (sayWhenEmpty || mode != reporting::PrintExport) {
        // The result holds two answers: `!any` means the selection failed or was cancelled,
        // `!*any` means it ran and found nothing.
        auto any = selected([&] { return queryFindsRows(env().store, query); });
        if (!any) {
            showFailure(any.status());
            return any.status();
        }
        if (!*any && sayWhenEmpty) {
            core::msgbox(nothingFound(g().english()));
            return Status::ok();
        }
    }
    // Declared outside the branch because job.rows points into it until output() has returned.
    std::optional<reporting::ReportTable> whole;
    if (mode == reporting::PrintExport) {
        auto rows = selected([&] { return queryRows(env().store, query); });
        if (!rows) {
            showFailure(rows.status());
            return rows.status();
        }
        whole = std::move(*rows);
        job.rows = &*whole;
    } else {
        job.stream = std::make_shared<reporting::StoreRows>(env().store, query);
    }
    return output(job, mode, layout, frompage, topage, exportprg);
}

// ---- pctm ---------------------------------------------------------------------

PCtmForm::PCtmForm(framework::FormEnv& env) : CustomerPrintForm(env, QStringLiteral("pctm"), QStringLiteral("客戶基本資料列印"))
{
    m_range = codeRange(QStringLiteral("pchoice_w1"), QStringLiteral("客戶代號 從"));
    m_address = box(QStringLiteral("text1"), QStringLiteral("地        址"));
    m_style = options(QStringLiteral("opkey1"), QStringLiteral("列印方式"),
                      {QStringLiteral("一 般"), QStringLiteral("地 址"), QStringLiteral("就 診")});
    m_panel = new framework::PChoiceP(*this, QStringLiteral("pchoice_p1"), this);
    fields()->addRow(m_panel);
    // The panel's device buttons take the older path through runOlder(), while the print bar goes
    // through run().
    m_panel->goprn = [this](int device) { (void)runOlder(device); };  // shown
}

// Code ends are cut to ten characters but not trimmed, whereas the address is trimmed, so an
// address of blanks counts as empty.
CustomerListRange PCtmForm::selection() const
{
    return {m_range->xbeginno()->text().left(10), m_range->xendno()->text().left(10), m_address->text().trimmed()};
}

Status PCtmForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    reporting::ReportJob job;
    job.variables = {{QStringLiteral("cbctmno"), m_range->xbeginno()->text()}, {QStringLiteral("cEctmno"), m_range->xendno()->text()}};
    job.nTotpage = -1;
    return outputQuery(customerListQuery(selection()), job, mode, customerListLayout(m_style->value(), false), frompage, topage,
                       exportprg, false);
}

// Prints the same selection as run(), but from rows read completely beforehand and with a list
// definition beside the layout. `rows` and `list` are locals passed by address, so xReport() has
// to be done with them when it returns.
Status PCtmForm::runOlder(int device)
{
    auto rows = selected([&] { return customerListRows(env().store, selection()); });
    if (!rows) {
        showFailure(rows.status());
        return rows.status();
    }
    reporting::ReportJob job;
    job.rows = &*rows;
    job.variables = {{QStringLiteral("cbctmno"), m_range->xbeginno()->text()}, {QStringLiteral("cEctmno"), m_range->xendno()->text()}};
    job.nTotpage = -1;
    reporting::ListDefinition list = customerListDefinition(g(), m_range->xbeginno()->text(), m_range->xendno()->text());
    return reporting::xReport(reports(), job, device, customerListLayout(m_style->value(), true), 1, &list);
}

// ---- pmebcard -----------------------------------------------------------------

PMebCardForm::PMebCardForm(framework::FormEnv& env)
    : CustomerPrintForm(env, QStringLiteral("pmebcard"), QStringLiteral("客戶會員卡列印"))
{
    m_paper = options(QStringLiteral("opkey1"), QStringLiteral("紙張格式"), {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙")});
    fields()->addRow(new QLabel(QStringLiteral("1排(9*6)cm, 版面配置(9*6)cm\n2排(9*5cm,前留1.8cm), 版面配置(A4)"), this));
    m_range = codeRange(QStringLiteral("pchoice_w1"), QStringLiteral("客戶代號 從"));
    m_staff = codeRange(QStringLiteral("pchoice_w2"), QStringLiteral("業務代號 從"), true);
    m_staff->xbeginno()->pdispvalue = 0;
    m_dateFrom = box(QStringLiteral("xbegindate"), QStringLiteral("建檔日期 從"));
    m_dateTo = box(QStringLiteral("xenddate"), QStringLiteral("至"));
    // Only the upper end starts with a date. The lower box stays blank, and selection() then
    // passes an invalid date for it.
    setDateBox(m_dateTo, g()._xtoday);
    prtseter()->trsbtn()->hide();
    prtseter()->exportbtn()->hide();
}

MemberCardRange PMebCardForm::selection() const
{
    return {m_range->xbeginno()->text(), m_range->xendno()->text(), m_staff->xbeginno()->text(), m_staff->xendno()->text(),
            dateOfBox(m_dateFrom), dateOfBox(m_dateTo)};
}

// Paper choice 2 takes the A4 layout and any other value the continuous one. An empty selection is
// not announced, since the last argument is false.
Status PMebCardForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    reporting::ReportJob job;
    job.nTotpage = 0;
    return outputQuery(memberCardQuery(selection()), job, mode,
                       m_paper->value() == 2 ? QStringLiteral("rpmebcard2") : QStringLiteral("rpmebcard1"), frompage, topage,
                       exportprg, false);
}

// ---- plabelc ------------------------------------------------------------------

PLabelCForm::PLabelCForm(framework::FormEnv& env)
    : CustomerPrintForm(env, QStringLiteral("plabelc"), QStringLiteral("客戶郵寄標籤列印"))
{
    // The paper sizes stand beside the paper choice, the sort beside the
    // address choice, so the window fits a screen of 768 lines.
    QHBoxLayout* paperRow = sideBySide();
    m_paper = options(QStringLiteral("opkey1"), QStringLiteral("紙張格式"),
                      {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙"), QStringLiteral("自定標籤  "),
                       QStringLiteral("制式標籤"), QStringLiteral("大宗郵件"), QStringLiteral("標籤機(Brother-QL-570)")},
                      paperRow);
    paperRow->addWidget(new QLabel(QStringLiteral("1排(10.10*3.8)cm, 版面配置(10.10*3.8)cm\n2排(10*3.8cm,前留1.8cm), 版面配置(A4)\n"
                                                  "1排(11*7.7)cm, 版面配置(11*7.7)cm\n1排(11*7.4)cm, 版面配置(11*7.4)cm\nA4"),
                                   this));
    m_range = codeRange(QStringLiteral("pchoice_w1"), QStringLiteral("客戶代號 從"));
    m_address = box(QStringLiteral("text1"), QStringLiteral("地        址 從"));
    m_zipFrom = box(QStringLiteral("text2"), QStringLiteral("郵遞區號 從 (空白表全部)"));
    m_zipTo = box(QStringLiteral("text3"), QStringLiteral("至 (空白表全部)"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("combo1"));
    fields()->addRow(QStringLiteral("客戶類別"), m_kind);
    m_sales = new QCheckBox(QStringLiteral("交易客戶"), this);
    m_sales->setObjectName(QStringLiteral("check1"));
    fields()->addRow(m_sales);
    m_salesFrom = box(QStringLiteral("xbegindate"), QStringLiteral("銷貨期間 從"));
    m_salesTo = box(QStringLiteral("xenddate"), QStringLiteral("至"));
    // The period can be edited only while the box above is ticked; salesTicked() keeps the three
    // controls in step.
    m_salesFrom->setEnabled(false);
    m_salesTo->setEnabled(false);
    // Listens to clicked and not toggled, because salesTicked() calls setChecked() itself: that
    // emits toggled but not clicked, so the handler does not call itself again.
    connect(m_sales, &QCheckBox::clicked, this, [this](bool on) { salesTicked(on); });
    QHBoxLayout* choiceRow = sideBySide();
    m_addressChoice = options(QStringLiteral("opkey2"), QStringLiteral("地址選擇"),
                              {QStringLiteral("公司地址"), QStringLiteral("發票地址"), QStringLiteral("送貨一  "),
                               QStringLiteral("送貨二"), QStringLiteral("送貨三")},
                              choiceRow);
    m_sort = options(QStringLiteral("opkey3"), QStringLiteral("排序方式"),
                     {QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"), QStringLiteral("地址"), QStringLiteral("郵遞區號")},
                     choiceRow);
    prtseter()->trsbtn()->hide();
    prtseter()->exportbtn()->hide();
    fillKinds(env.store, m_kind);
    // When no period can be determined, both date boxes simply stay blank.
    if (auto period = salesDocumentPeriod(env.store)) {
        setDateBox(m_salesFrom, period->first);
        setDateBox(m_salesTo, period->second);
    }
    // The review step is a hook that run() calls with the candidates. The form edits that list in
    // place, and only OK, which sets cOkmark to 1, answers true; a form that does not start counts
    // as a cancel.
    review = [this](QList<LabelCandidate>& rows) {
        // `this->env()` is spelled out because the constructor's parameter of the same name hides
        // the accessor and is not captured by the lambda.
        LabelReviewForm form(this->env(), rows);
        if (!form.start())
            return false;
        framework::runModalForm(this->env(), form);
        return form.cOkmark == 1;
    };
}

// Allows the tick only when sales documents exist. A failed check is treated like an empty one:
// the message appears and the tick is taken back.
void PLabelCForm::salesTicked(bool on)
{
    if (on) {
        auto any = anySalesDocument(env().store);
        if (!any || !*any) {
            core::msgbox(QStringLiteral("W無銷貨資料,無法選取此功能"));
            on = false;
        }
    }
    // The click has already changed the box, so this line matters when `on` was turned back to
    // false above.
    m_sales->setChecked(on);
    m_salesFrom->setEnabled(on);
    m_salesTo->setEnabled(on);
}

// The period is read even while its boxes are disabled, and they may still hold their start
// values. Whoever uses the selection has to look at salesOnly before applying the dates.
LabelSelection PLabelCForm::selection() const
{
    LabelSelection s;
    s.from = m_range->xbeginno()->text();
    s.to = m_range->xendno()->text();
    s.address = m_address->text().trimmed();
    s.zipFrom = m_zipFrom->text().trimmed();
    s.zipTo = m_zipTo->text().trimmed();
    s.kind = m_kind->currentText().trimmed();
    s.salesOnly = m_sales->isChecked();
    s.salesFrom = dateOfBox(m_salesFrom);
    s.salesTo = dateOfBox(m_salesTo);
    s.addressChoice = m_addressChoice->value();
    s.sortChoice = m_sort->value();
    return s;
}

// Selects the candidates, lets the user edit them, and turns the edited list into label rows. The
// paper choice then picks the way out: 5 keeps the mode, page range and export script, 6 may run
// the user's script, and the others print a fixed layout.
Status PLabelCForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    auto candidates = selected([&] { return labelCandidates(env().store, selection()); });
    if (!candidates) {
        showFailure(candidates.status());
        return candidates.status();
    }
    // Emptied before the review, so a cancelled run does not leave the labels of the previous one
    // behind.
    m_labels = reporting::ReportTable();
    // A missing hook counts as a cancel. Either way the answer is ok, because a user's cancel is
    // no failure to report.
    if (!review || !review(*candidates))
        return Status::ok();
    m_labels = labelRows(*candidates, m_sort->value());
    reporting::ReportJob job;
    job.rows = &m_labels;
    job.variables = senderVariables(g());
    const int paper = m_paper->value();
    if (paper == 5) {
        job.nTotpage = 0;
        return output(job, mode, labelLayout(5), frompage, topage, exportprg);
    }
    if (paper == 6) {
        // The label-printer script, when the user has one, prints in the
        // export-script sandbox over the labels with the sender block as
        // columns of every row; otherwise the shipped 62 mm tape layout goes
        // to the printer chosen with 印表機設定.
        const QString script = reporting::findScript(reports().scriptFolder(), QStringLiteral("plabelcset"));
        if (!script.isEmpty()) {
            QList<store::FieldDef> fields = m_labels.fields();
            const QVariantMap sender = senderVariables(g());
            // Columns here and values in the row loop below come from the same map, which iterates
            // in key order, so each value lands under its own column. Both loops have to walk the
            // map alike.
            for (auto it = sender.begin(); it != sender.end(); ++it)
                fields.append(store::FieldDef::of(it.key(), "M"));
            reporting::ReportTable rows(fields);
            for (int r = 0; r < m_labels.rowCount(); ++r) {
                QVariantList values = m_labels.row(r);
                for (auto it = sender.begin(); it != sender.end(); ++it)
                    values.append(it.value());
                if (Status s = rows.appendRow(values); !s)
                    return s;
            }
            reporting::ReportJob scriptJob;
            scriptJob.rows = &rows;
            scriptJob.variables = sender;
            Status s = reporting::runExportScript(reports(), scriptJob, script);
            showFailure(s);
            return s;
        }
        // Mode 2 is kept and every other mode becomes 1, so a call with mode 3 goes out as 1.
        return output(job, mode == 2 ? 2 : 1, labelLayout(6), 0, 0, {});
    }
    // Labels print whole: a page range has no effect.
    return output(job, mode == 2 ? 2 : 1, labelLayout(paper), 0, 0, {});
}

// Edits the caller's list through a reference, so that list has to outlive the form. m_rows is the
// real data and the grid a copy of it: take() carries the grid into the list, fill() the list into
// the grid.
LabelReviewForm::LabelReviewForm(framework::FormEnv& env, QList<LabelCandidate>& rows)
    : StdForms(env, QStringLiteral("plabbroc")), m_rows(rows), m_grid(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("客戶標籤列印"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("客 戶 代 號"), QStringLiteral("  客       戶       名       稱"),
                                       QStringLiteral("列印次數"), QStringLiteral(" 地             址"), QStringLiteral("連絡人")});
    auto* buttons = new QHBoxLayout;
    auto add = [&](const char* caption, void (LabelReviewForm::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add("插入", &LabelReviewForm::insertClick);
    add("刪除", &LabelReviewForm::deleteClick);
    add("複製", &LabelReviewForm::copyClick);
    add("確定", &LabelReviewForm::okClick);
    add("取消", &LabelReviewForm::cancelClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    // An empty list offers one blank row to fill in.
    if (m_rows.isEmpty())
        insertCandidateAfter(m_rows, -1);
    fill();
}

// Rebuilds every cell from m_rows and so overwrites whatever was typed; callers run take() first.
// setItem() hands each item to the grid and deletes the one it replaces. The column order has to
// match the numbers used in take().
void LabelReviewForm::fill()
{
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const LabelCandidate& c = m_rows[r];
        const QString cells[] = {c.ctmno, c.ctmname, c.count.toString(), c.address, c.attention};
        for (int col = 0; col < 5; ++col)
            m_grid->setItem(r, col, new QTableWidgetItem(cells[col]));
    }
}

// Copies the cells back into m_rows, bounded by the shorter of list and grid. Codes are stored in
// upper case.
void LabelReviewForm::take()
{
    for (int r = 0; r < m_rows.size() && r < m_grid->rowCount(); ++r) {
        // A cell can lack an item, in which case it reads as empty text.
        auto text = [&](int col) { return m_grid->item(r, col) ? m_grid->item(r, col)->text() : QString(); };
        LabelCandidate& c = m_rows[r];
        c.ctmno = text(0).toUpper();
        c.ctmname = text(1);
        // The count is trimmed before parsing and falls back to 0: " 3 " gives 3, while "abc" or a
        // blank cell gives 0.
        c.count = store::Decimal::parse(text(2).trimmed()).value_or(store::Decimal(0, 0));
        c.address = text(3);
        c.attention = text(4);
    }
}

// take() saves the typed cells before the list changes, since fill() would lose them and
// afterwards rows and grid lines no longer match. Without a current cell currentRow() is -1, the
// same position the constructor passes for an empty list.
void LabelReviewForm::insertClick()
{
    take();
    insertCandidateAfter(m_rows, m_grid->currentRow());
    fill();
}

void LabelReviewForm::deleteClick()
{
    // The edits have to be stored while grid lines and list entries still correspond; after the
    // deletion the following rows have moved up by one.
    take();
    deleteCandidate(m_rows, m_grid->currentRow());
    fill();
}

void LabelReviewForm::copyClick()
{
    // Storing first also means the copy is made from what the user sees, including changes typed
    // since the last fill().
    take();
    copyCandidate(m_rows, m_grid->currentRow());
    fill();
}

// The cells are taken over before the form is released, because the caller goes on with the list
// and never looks at the grid.
void LabelReviewForm::okClick()
{
    take();
    cOkmark = 1;
    release();
}

// Leaves the last typed cells out of the list, but earlier inserts, deletions and copies have
// already changed it. The caller therefore has to drop the list when cOkmark is not 1.
void LabelReviewForm::cancelClick()
{
    cOkmark = 2;
    release();
}

// ---- pmebdi -------------------------------------------------------------------

PMebDiForm::PMebDiForm(framework::FormEnv& env)
    : CustomerPrintForm(env, QStringLiteral("pmebdi"), QStringLiteral("客戶族譜關係明細報表"))
{
    m_range = codeRange(QStringLiteral("pchoice_w1"), QStringLiteral("客戶代號 從"));
    m_range->xbeginno()->pdispvalue = 0;
    m_g1 = box(QStringLiteral("xbeginno"), QStringLiteral("絕對代數 從"));
    m_g2 = box(QStringLiteral("xendno"), QStringLiteral("至"));
    m_limit = box(QStringLiteral("text1"), QStringLiteral("最高代數"));
    m_layout = options(QStringLiteral("opkey1"), QStringLiteral("報表格式"), {QStringLiteral("直式"), QStringLiteral("橫式")});
}

// Offers the whole span of generations found in the customer table: with datingno running from 1
// to 7 the boxes start as 1 and 7, and the limit as 7. A failed query or an empty table gives 0 in
// all three.
void PMebDiForm::afterStart(const QVariantList& args)
{
    CustomerPrintForm::afterStart(args);
    auto q = env().store.exec(QStringLiteral("SELECT min(datingno), max(datingno) FROM st.ctm"));
    int lo = 0, hi = 0;
    if (q && q->next()) {
        lo = q->value(0).toInt();
        hi = q->value(1).toInt();
    }
    m_g1->setText(QString::number(lo));
    m_g2->setText(QString::number(hi));
    m_limit->setText(QString::number(hi));
}

// The generation boxes go through boxNumber(), so a box the user cleared is passed on as 0.
FamilyTreeRange PMebDiForm::selection() const
{
    return {m_range->xbeginno()->text(), m_range->xendno()->text(), boxNumber(m_g1), boxNumber(m_g2), boxNumber(m_limit)};
}

Status PMebDiForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    auto rows = selected([&] { return familyTreeRows(env().store, selection()); });
    if (!rows) {
        showFailure(rows.status());
        return rows.status();
    }
    // Both layouts start from the same rows; the second one regroups them into chains. The result
    // is a local that job.rows points to, so it has to live until output() returns.
    reporting::ReportTable shown = m_layout->value() == 2 ? familyTreeChains(*rows) : *rows;
    reporting::ReportJob job;
    job.rows = &shown;
    job.nTotpage = -1;
    return output(job, mode, m_layout->value() == 2 ? QStringLiteral("rpmebdi2") : QStringLiteral("rpmebdi1"), frompage, topage,
                  exportprg);
}

// ---- pbirth -------------------------------------------------------------------

PBirthForm::PBirthForm(framework::FormEnv& env) : CustomerPrintForm(env, QStringLiteral("pbirth"), QStringLiteral("客戶壽星名冊表"))
{
    m_month = box(QStringLiteral("text1"), QStringLiteral("生日月份 (1-12)"));
    m_month->setMaxLength(2);
    // The mask admits digits only, in two places.
    m_month->setInputMask(QStringLiteral("99"));
    m_d1 = box(QStringLiteral("xbegindate"), QStringLiteral("建檔日期  從"));
    m_d2 = box(QStringLiteral("xenddate"), QStringLiteral("至"));
    m_range = codeRange(QStringLiteral("pchoice_w1"), QStringLiteral("客戶代號  從"));
    m_sex = options(QStringLiteral("opkey1"), QStringLiteral("性        別"),
                    {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("全部")});
    // Replaces the first choice that options() preselects: 3 is the last caption, which covers
    // both sexes.
    m_sex->setValue(3);
}

void PBirthForm::afterStart(const QVariantList& args)
{
    CustomerPrintForm::afterStart(args);
    // Padded to two digits to fill both places of the input mask, so March appears as 03.
    m_month->setText(QStringLiteral("%1").arg(g()._xtoday.month(), 2, 10, QChar(u'0')));
    setDateBox(m_d1, maxDate(env().store, QStringLiteral("SELECT min(datadate) FROM st.ctm")));
    setDateBox(m_d2, maxDate(env().store, QStringLiteral("SELECT max(datadate) FROM st.ctm")));
}

BirthdayRange PBirthForm::selection() const
{
    return {m_month->text(), m_range->xbeginno()->text(), m_range->xendno()->text(), dateOfBox(m_d1), dateOfBox(m_d2),
            m_sex->value()};
}

// The final true makes an empty result show a message in place of an empty report.
Status PBirthForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    reporting::ReportJob job;
    job.nTotpage = -1;
    return outputQuery(birthdayQuery(selection()), job, mode, QStringLiteral("rpbirth"), frompage, topage, exportprg, true);
}

// ---- pctmenddate ----------------------------------------------------------------

PCtmEndDateForm::PCtmEndDateForm(framework::FormEnv& env)
    : CustomerPrintForm(env, QStringLiteral("pctmenddate"), QStringLiteral("客戶有效到期明細報表"))
{
    m_range = codeRange(QStringLiteral("pchoice_w1"), QStringLiteral("客戶代號 從"));
    m_range->xbeginno()->pdispvalue = 0;
    m_staff = codeRange(QStringLiteral("pchoice_w2"), QStringLiteral("業務代號 從"), true);
    m_staff->xbeginno()->pdispvalue = 0;
    m_referrer = box(QStringLiteral("text1"), QStringLiteral("介紹人代號"));
    m_v1 = box(QStringLiteral("xbegindate"), QStringLiteral("有效期限 從"));
    m_v2 = box(QStringLiteral("xenddate"), QStringLiteral("至"));
    m_kind = new QComboBox(this);
    // Being editable, the combo also accepts a kind that is not in the list, so its text may match
    // no customer at all.
    m_kind->setEditable(true);
    fields()->addRow(QStringLiteral("客戶類別"), m_kind);
}

void PCtmEndDateForm::afterStart(const QVariantList& args)
{
    CustomerPrintForm::afterStart(args);
    // Both ends start at today, so an unchanged form asks for a single day.
    setDateBox(m_v1, g()._xtoday);
    setDateBox(m_v2, g()._xtoday);
    fillKinds(env().store, m_kind);
}

ExpiryRange PCtmEndDateForm::selection() const
{
    return {m_range->xbeginno()->text(), m_range->xendno()->text(), m_staff->xbeginno()->text(), m_staff->xendno()->text(),
            m_referrer->text(),          dateOfBox(m_v1),           dateOfBox(m_v2),            m_kind->currentText()};
}

Status PCtmEndDateForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    reporting::ReportJob job;
    job.nTotpage = -1;
    const QString referrer = codeEnd(m_referrer->text());
    // The name is looked up only for the report's variables and does not affect which rows are
    // selected. A failed lookup or an unknown code leaves it blank and printing goes on.
    auto name = env().store.scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :n"), {{QStringLiteral("n"), referrer}});
    job.variables = {{QStringLiteral("cParentno"), referrer},
                     {QStringLiteral("cParentname"), name && name->isValid() ? name->toString() : QString()},
                     {QStringLiteral("cCkindno"), m_kind->currentText().trimmed()},
                     {QStringLiteral("dBdate"), dateOfBox(m_v1)},
                     {QStringLiteral("dEdate"), dateOfBox(m_v2)}};
    return outputQuery(expiryQuery(selection()), job, mode, QStringLiteral("rpctmenddate"), frompage, topage, exportprg, true);
}

// ---- pctmfirst ------------------------------------------------------------------

PCtmFirstForm::PCtmFirstForm(framework::FormEnv& env)
    : CustomerPrintForm(env, QStringLiteral("pctmfirst"), QStringLiteral("客戶首次消費明細表"))
{
    m_p1 = box(QStringLiteral("xbegindate"), QStringLiteral("查詢期間 從"));
    m_p2 = box(QStringLiteral("xenddate"), QStringLiteral("至"));
    m_range = codeRange(QStringLiteral("pchoice_w1"), QStringLiteral("客戶代號 從"));
    m_range->xbeginno()->pdispvalue = 0;
    m_kind = new QComboBox(this);
    m_kind->setEditable(true);
    fields()->addRow(QStringLiteral("客戶類別"), m_kind);
}

// Sets only the end of the period. The start box is left alone and reads as an invalid date until
// the user fills it in.
void PCtmFirstForm::afterStart(const QVariantList& args)
{
    CustomerPrintForm::afterStart(args);
    setDateBox(m_p2, g()._xtoday);
    fillKinds(env().store, m_kind);
}

FirstPurchaseRange PCtmFirstForm::selection() const
{
    return {dateOfBox(m_p1), dateOfBox(m_p2), m_range->xbeginno()->text(), m_range->xendno()->text(), m_kind->currentText()};
}

// The rows arrive as a finished table and not as a query, so this form tests for emptiness itself
// and calls output() directly, with the same message outputQuery() gives.
Status PCtmFirstForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    auto rows = selected([&] { return firstPurchaseRows(env().store, selection()); });
    if (!rows) {
        showFailure(rows.status());
        return rows.status();
    }
    if (rows->rowCount() == 0) {
        core::msgbox(nothingFound(g().english()));
        return Status::ok();
    }
    reporting::ReportJob job;
    job.rows = &*rows;
    job.nTotpage = -1;
    job.variables = {{QStringLiteral("dBdate"), dateOfBox(m_p1)}, {QStringLiteral("dEdate"), dateOfBox(m_p2)},
                     {QStringLiteral("cCkindno"), m_kind->currentText().trimmed()}};
    return output(job, mode, QStringLiteral("rpctmfirst"), frompage, topage, exportprg);
}

} // namespace vn::masters
