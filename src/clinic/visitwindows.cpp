/*
 * Builds the windows around the visit record: the patient's history, the print window, the pickers
 * and the query and browse lists, and registers them by name for the framework to open. The two
 * forms hold only widgets and state; the rows come from the free functions below, which take a
 * store and return either data or a failed status. The history reads a patient's visits once on
 * opening, then reads the lines of a visit when it is shown. Printing gathers header and lines in
 * a single query and hands them to the report. Windows answer their caller through `pkeyvalue`,
 * set before `release()`.
 */
#include "trade/traderules.h"
#include "clinic/visitwindows.h"

#include "clinic/printforms.h"
#include "clinic/visitform.h"
#include "core/cp950.h"
#include "core/messages.h"
#include "core/numberpictures.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "framework/browselist.h"
#include "framework/picker.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "schema/rg.h"
#include "store/dialect.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/viewdef.h"
#include "trade/documentqueryforms.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::clinic {

using store::Result;
using store::Status;

namespace {

// The forms here and the screens registered at the end carry this same menu position, the one the
// visit record opens from. A new window that shows visits needs it too, or it would stand under a
// different function.
constexpr framework::MenuPosition kVisitFunction{17, 5};

// Drops trailing blanks only, so a number padded to its column width, "A001      ", becomes "A001"
// while leading blanks stay. A null gives an empty string.
QString text(const QVariant& v) { return core::rtrim(v.toString()); }

// One grid page, found by the numeric value of VisitPage, so the entries must stand in the order
// of that enumeration: diagnoses, treatments, medicines.
struct PageQuery {
    // Headings parted by "|". Their number is also how many columns are read from each row, so a
    // heading and a selected column must be added or removed together, at the same place.
    const char* captions;
    // Takes the visit number as `:n`. The name tables are joined with LEFT JOIN, so a line whose
    // code has no entry there still appears, with an empty name, and `_rid` keeps the lines in
    // stored order.
    const char* sql;
};

// Each page's grid columns and the one query that reads them, names joined.
const PageQuery kPageQueries[3] = {
    {"項次|ICD|診斷名稱|備註",
     "SELECT l.line_no, l.icdno, COALESCE(i.icdname, ''), l.rem FROM rg.vitemm l LEFT JOIN oi.icd i ON i.icdno = l.icdno"
     " WHERE l.tradeno = :n ORDER BY l._rid"},
    {"項次|處置療程NO|處置療程名稱|用量|部位",
     "SELECT l.line_no, l.cono, COALESCE(c.coname, ''), l.tradeqty, l.position FROM rg.vitemh l LEFT JOIN oi.course c ON c.cono = l.cono"
     " WHERE l.tradeno = :n ORDER BY l._rid"},
    {"項次|藥品編號|藥品名稱|用量|單位|天數|頻次|用法|序",
     "SELECT l.line_no, l.goodno, COALESCE(g.goodname, ''), l.dose, COALESCE(g.unit, ''), l.dayqty, l.takeqty, l.rem, l.pkno"
     " FROM rg.vitem l LEFT JOIN st.goods g ON g.goodno = l.goodno WHERE l.tradeno = :n ORDER BY l._rid"},
};

// The patient's history: the visit list, the five pages of the visit on
// show, and the choice handed back (`lcTradeno_select`).
class HistoryForm : public framework::StdForms {
public:
    // Only builds the widgets; the visits are read in openData(). `pkeyvalue` starts as a null
    // string, which differs from both answers the buttons give: a number of ten characters or
    // "NOSHOW".
    HistoryForm(framework::FormEnv& env, const QString& ctmno) : StdForms(env, QStringLiteral("lookhvisias")), m_ctmno(ctmno)
    {
        setWindowTitle(QStringLiteral("歷史看診紀錄"));
        function = kVisitFunction;
        pkeyvalue = QString();
        auto* layout = new QVBoxLayout(this);
        m_list = new QTableWidget(this);
        m_list->setObjectName(QStringLiteral("grdvisias"));
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The column count has to be set before the labels, since a table widget labels only
        // columns it already has. The eight headings stand in the order of the cells that
        // openData() writes.
        m_list->setColumnCount(8);
        m_list->setHorizontalHeaderLabels({QStringLiteral("看診單號"), QStringLiteral("日期"), QStringLiteral("時間"), QStringLiteral("掛號單號"),
                                           QStringLiteral("醫生代號"), QStringLiteral("主診"), QStringLiteral("處置"), QStringLiteral("備註")});
        m_list->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(m_list, 1);
        m_pages = new QTabWidget(this);
        const char* captions[] = {"主診斷(A)", "處置(P)", "藥品(P)"};
        for (int p = 0; p < 3; ++p) {
            auto* page = new QWidget(m_pages);
            auto* v = new QVBoxLayout(page);
            m_grids[p] = new QTableWidget(page);
            m_grids[p]->setObjectName(QStringLiteral("grdpage%1").arg(p + 1));
            m_grids[p]->setEditTriggers(QAbstractItemView::NoEditTriggers);
            m_grids[p]->setColumnCount(int(visitPageCaptions(VisitPage(p)).size()));
            m_grids[p]->setHorizontalHeaderLabels(visitPageCaptions(VisitPage(p)));
            v->addWidget(m_grids[p], 1);
            // Diagnoses and treatments have a text under their grid, kept at index 0 and 1. The
            // medicines page has none; index 2 belongs to the remark tab built further down.
            if (p < 2) {
                if (p == 0)
                    v->addWidget(new QLabel(QStringLiteral("CC / HPI"), page));
                m_texts[p] = new QPlainTextEdit(page);
                m_texts[p]->setReadOnly(true);
                m_texts[p]->setMaximumHeight(70);
                v->addWidget(m_texts[p]);
            }
            m_pages->addTab(page, QString::fromUtf8(captions[p]));
        }
        auto* attach = new QWidget(m_pages);
        auto* grid = new QGridLayout(attach);
        grid->addWidget(new QLabel(QStringLiteral("檢查名稱"), attach), 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("說明欄"), attach), 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("檔案路徑"), attach), 0, 3);
        // Counts from 1 because grid row 0 holds the headings, and because openAttachment() and
        // storedCopy() expect numbers from 1. The fields are stored from 0, hence `row - 1`.
        for (int row = 1; row <= kAttachmentRows; ++row) {
            grid->addWidget(new QLabel(QStringLiteral("%1.").arg(row), attach), row, 0);
            for (int c = 0; c < 3; ++c) {
                auto* e = new QLineEdit(attach);
                e->setReadOnly(true);
                m_attach[row - 1][c] = e;
                grid->addWidget(e, row, c + 1);
            }
            auto* open = new QPushButton(QStringLiteral("瀏覽"), attach);
            open->setObjectName(QStringLiteral("open%1").arg(row));
            // `row` is captured by value, so each button keeps its own number after the loop has
            // moved on.
            connect(open, &QPushButton::clicked, this, [this, row]() { openAttachment(row); });
            grid->addWidget(open, row, 4);
        }
        m_pages->addTab(attach, QStringLiteral("附件"));
        auto* remarkPage = new QWidget(m_pages);
        auto* rv = new QVBoxLayout(remarkPage);
        m_texts[2] = new QPlainTextEdit(remarkPage);
        m_texts[2]->setReadOnly(true);
        rv->addWidget(m_texts[2]);
        m_pages->addTab(remarkPage, QStringLiteral("備註"));
        layout->addWidget(m_pages, 2);
        auto* buttons = new QHBoxLayout;
        // The buttons run public methods, so the same actions can be called without the buttons.
        // The caption also forms the object name: "cmd" followed by the caption.
        const std::pair<const char*, void (HistoryForm::*)()> actions[] = {
            {"查詢", &HistoryForm::showCurrent}, {"清除", &HistoryForm::clearPages}, {"複製", &HistoryForm::choose}, {"結束", &HistoryForm::end}};
        for (const auto& [caption, action] : actions) {
            auto* b = new QPushButton(QString::fromUtf8(caption), this);
            b->setObjectName(QStringLiteral("cmd") + QString::fromUtf8(caption));
            connect(b, &QPushButton::clicked, this, action);
            buttons->addWidget(b);
        }
        buttons->addStretch(1);
        layout->addLayout(buttons);
        resize(1100, 680);
    }

    QTableWidget* list() const { return m_list; }
    QTableWidget* grid(VisitPage p) const { return m_grids[int(p)]; }
    QString pageText(int i) const { return m_texts[i]->toPlainText(); }

    // Puts the visit of the current list row on the pages. Texts and attachment names come from
    // the visits already in memory, while the three grids are queried anew each time, so they show
    // the lines as stored now.
    void showCurrent()
    {
        const int row = m_list->currentRow();
        // With an empty list the current row is -1, and nothing on the pages changes.
        if (row < 0 || row >= m_visits.size())
            return;
        const HistoryVisit& v = m_visits[row];
        // Remembered apart from the list's current row, so that opening an attachment follows the
        // visit on the pages even after the user has moved to another row.
        m_shownVisit = v.tradeno;
        m_texts[0]->setPlainText(v.desc1);
        m_texts[1]->setPlainText(v.desc2);
        m_texts[2]->setPlainText(v.remark);
        for (int r = 0; r < kAttachmentRows; ++r) {
            // `value(r)` gives an empty string past the end of the list, so a visit with fewer
            // entries than rows simply leaves the field blank.
            m_attach[r][0]->setText(v.chkname.value(r));
            m_attach[r][1]->setText(v.exp.value(r));
            m_attach[r][2]->setText(v.attfile.value(r));
        }
        for (int p = 0; p < 3; ++p) {
            auto rows = visitPageRows(env().store, v.tradeno, VisitPage(p));
            if (!rows) {
                core::msgbox(g(), rows.message());
                return;
            }
            fill(m_grids[p], *rows);
        }
    }
    // Empties the pages but leaves the list and its current row alone, so the user can still
    // choose or show a visit afterwards. With no visit on show, storedCopy() answers with its
    // message of a missing file.
    void clearPages()
    {
        m_shownVisit.clear();
        for (QPlainTextEdit* t : m_texts)
            t->clear();
        for (auto& row : m_attach)
            for (QLineEdit* e : row)
                e->clear();
        for (QTableWidget* t : m_grids)
            t->setRowCount(0);
    }
    // Hands back the visit of the current list row, which need not be the one on the pages. The
    // number is padded to ten characters, "A001" becoming "A001" and six blanks; with no current
    // row the answer is ten blanks. The value must be set before release().
    void choose()
    {
        const int row = m_list->currentRow();
        pkeyvalue = row >= 0 && row < m_visits.size() ? m_visits[row].tradeno.leftJustified(10) : QString(10, u' ');
        release();
    }
    // Leaves without a choice. The marker "NOSHOW" lets the caller tell this from choose() with no
    // row, which returns blanks.
    void end()
    {
        pkeyvalue = QStringLiteral("NOSHOW");
        release();
    }
    // `row` counts from 1, as the buttons pass it. A failure is shown as a message and nothing is
    // opened.
    void openAttachment(int row)
    {
        // The copy of the stored file, never a path named by the record.
        auto copy = storedCopy(row);
        if (!copy) {
            core::msgbox(g(), copy.message());
            return;
        }
        env().desktop.openFile(*copy, 0);
    }
    // Finds the file by the number of the visit on show and the attachment row. The path in the
    // third field serves only as wording in the message. `row` must lie between 1 and
    // kAttachmentRows, as it indexes the fields unchecked.
    Result<QString> storedCopy(int row)
    {
        const QString missing = QStringLiteral("W附件") + m_attach[row - 1][2]->text() + QStringLiteral("不存在,無法開啟");
        if (m_shownVisit.isEmpty())
            return Result<QString>::fail(missing);
        return storedAttachmentCopy(env().store, g(), m_temp, m_shownVisit, row, missing);
    }

protected:
    // Reads the patient's visits and fills the list. A failed read is returned to the framework
    // before any widget is touched; a patient without visits gives an empty list and success.
    Status openData() override
    {
        auto visits = patientVisits(env().store, m_ctmno);
        if (!visits)
            return visits.status();
        m_visits = *visits;
        // Rows must exist before setItem(), which ignores cells outside the table.
        m_list->setRowCount(int(m_visits.size()));
        for (int r = 0; r < m_visits.size(); ++r) {
            const HistoryVisit& v = m_visits[r];
            const QStringList cells{v.tradeno, v.datadate.isValid() ? g().dateText(v.datadate) : QString(), v.tradetime, v.rtradeno,
                                    v.salesno, v.desc1, v.desc2, v.remark};
            for (int c = 0; c < cells.size(); ++c)
                m_list->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        // The first visit becomes current but is not shown yet: the pages stay empty until
        // showCurrent() runs, and no lines are read before that.
        if (!m_visits.isEmpty())
            m_list->setCurrentCell(0, 0);
        return Status::ok();
    }

private:
    // Replaces the whole content. Setting the row count first cuts off the surplus rows of the
    // visit shown before: after five lines, a visit with two leaves two rows.
    static void fill(QTableWidget* t, const QList<QStringList>& rows)
    {
        t->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }

    QString m_ctmno;
    // In the same order as the rows of `m_list`, whose row number is used as the index here.
    // Sorting the list widget on its own would break that link and show or return the wrong visit.
    QList<HistoryVisit> m_visits;
    // Number of the visit on the pages, empty while they are cleared or nothing has been shown.
    QString m_shownVisit;
    QTableWidget* m_list;
    QTabWidget* m_pages;
    std::array<QTableWidget*, 3> m_grids{};
    // 0 and 1 are the texts of the diagnoses and treatments pages (desc1, desc2), 2 the remark.
    std::array<QPlainTextEdit*, 3> m_texts{};
    // First index is the attachment row less one; the second is name, explanation, path.
    std::array<std::array<QLineEdit*, 3>, kAttachmentRows> m_attach{};
    // Holds the folder for attachment copies, passed to storedAttachmentCopy(). A QTemporaryDir
    // deletes its folder when destroyed unless told otherwise, so the copies last no longer than
    // this window.
    std::unique_ptr<QTemporaryDir> m_temp;
};

// `pvisias` ("看診資料列印"): the visit number shown, never typed, and the
// print bar.
class VisitPrintForm : public framework::StdForms {
public:
    explicit VisitPrintForm(framework::FormEnv& env)
        : StdForms(env, QStringLiteral("pvisias")), m_number(new QLineEdit(this)), m_bar(new framework::PrtSeter(*this, this))
    {
        setWindowTitle(QStringLiteral("看診資料列印"));
        function = kVisitFunction;
        m_number->setObjectName(QStringLiteral("txttradeno"));
        m_number->setEnabled(false);
        auto* layout = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("看診單號"), m_number);
        layout->addLayout(form);
        layout->addWidget(m_bar);
        // The bar does not print by itself: it calls back here with the output mode, page range
        // and export program, and run() does the work.
        m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) { (void)showFailure(run(mode, from, to, prg)); };  // shown
    }
    // Prints the visit in the number field. The data is read afresh on each call, so a second
    // print reflects changes saved in between.
    Status run(int mode, int frompage, int topage, const QString& exportprg)
    {
        // Asked again although afterStart() disables the bar, because run() is public and can be
        // reached without it. It comes before the query, so nothing is read for a user without the
        // right.
        if (!mayPrintVisits(g()))
            return Status::fail(store::uiText(g().english(), "W您沒有使用本功能的權限", "WYou have no right to use this function"));
        auto set = visitPrintSet(env().store, m_number->text());
        if (!set)
            return set.status();
        // An environment may have no report output; this returns a failure before the pointer is
        // dereferenced below.
        if (!env().reports)
            return Status::fail(QStringLiteral("no report output"));
        reporting::ReportJob job;
        // Only the address is kept, so `set` has to stay alive until xReport2() returns.
        job.rows = &set->lines;
        job.variables = set->values;
        job.variables.insert(trade::layoutDecimals(g()));
        // Added after the header values and the layout decimals, so this entry wins over one of
        // the same name. A blank setting counts as "0", which gives the layout a usable figure.
        job.variables.insert(QStringLiteral("cPridec"), g().getNmark(QStringLiteral("3"), 242, 1).trimmed().isEmpty()
                                                            ? QStringLiteral("0") : g().getNmark(QStringLiteral("3"), 242, 1));
        job.nTotpage = -1;
        return reporting::xReport2(*env().reports, job, mode, QStringLiteral("rpvisiasa4"), frompage, topage, exportprg);
    }

protected:
    // The visit number is the first argument. Without one the field stays blank, and
    // visitPrintSet() then supplies an empty header and no lines.
    void afterStart(const QVariantList& args) override
    {
        pcondflag = 3;
        m_number->setText(args.value(0).toString().trimmed());
        // The print right of the visit record, beside its use right.
        if (!mayPrintVisits(g()))
            m_bar->setEnabled(false);
    }

private:
    QLineEdit* m_number;
    framework::PrtSeter* m_bar;
};

} // namespace

// The limit counts bytes of code page 950, where a Chinese character takes two: 100 bytes hold 100
// Latin letters or 50 Chinese characters.
QString cutBytes(const QString& s, int bytes) { return core::leftCp950(s, bytes); }

// Tells a grid page which picker to open, on which table, by which key and in which order. The key
// is the code column of that page: icdno, cono or goodno.
framework::LookupSpec visitLineLookup(VisitPage page)
{
    framework::LookupSpec l;
    switch (page) {
    case VisitPage::Diagnoses:
        l.pshowform = QStringLiteral("seekicd");
        l.pshowselect = QStringLiteral("icd");
        l.pshowkey = QStringLiteral("icdno");
        l.pshoworder = QStringLiteral("icdn");
        break;
    case VisitPage::Treatments:
        l.pshowform = QStringLiteral("seekcourse");
        l.pshowselect = QStringLiteral("course");
        l.pshowkey = QStringLiteral("cono");
        l.pshoworder = QStringLiteral("coursen");
        break;
    case VisitPage::Medicines:
        l.pshowform = QStringLiteral("seekgood");
        l.pshowselect = QStringLiteral("goods");
        l.pshowkey = QStringLiteral("goodno");
        l.pshoworder = QStringLiteral("goodsn");
        break;
    }
    return l;
}

// The fields of the visit table plus the doctor's name, which the table holds only as a number.
// COALESCE turns a missing name into empty text.
store::ViewDef visitBrowseSet()
{
    return store::ViewBuilder("rg", "visias_brs", "rg.visias")
        .from(QStringLiteral("rg.visias visias")
              + framework::BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"),
                                                   QStringLiteral("visias.salesno")))
        .allFieldsOf(schema::MakeTable_VISIAS())
        .field(QStringLiteral("salesname"), "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
        .build();
}

// The columns and sort choices of the browse list. The field names must exist in visitBrowseSet();
// `salesname` comes from its join. Each sort takes its column number from the position in the
// list, so a column can be moved without other changes: datadate, second here, gets number 1 and
// sorts as a date.
framework::BrowseListDesign visitBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("看診資料瀏覽");
    const std::pair<const char*, const char*> columns[] = {{"看診單號", "tradeno"}, {"看診日期", "datadate"}, {"掛號單號", "rtradeno"},
                                                           {"病歷號碼", "ctmno"},   {"姓名", "ctmname"},      {"醫師代號", "salesno"},
                                                           {"醫師名稱", "salesname"}};
    for (const auto& [caption, field] : columns)
        d.columns.append({QString::fromUtf8(caption), QLatin1String(field)});
    // Dates sort by date, not by the text they show.
    for (int column = 0; column < d.columns.size(); ++column)
        d.sorts.append({d.columns[column].caption, d.columns[column].field, column,
                        d.columns[column].field == u"datadate" ? framework::SortKind::Date : framework::SortKind::Text});
    return d;
}

// Serves both the headings of the grids and, by its length, the number of values visitPageRows()
// reads.
QStringList visitPageCaptions(VisitPage page) { return QString::fromUtf8(kPageQueries[int(page)].captions).split(u'|'); }

// A blank patient number returns an empty list without asking the store, so visits saved without a
// patient are not listed together as one history. Otherwise the visits come in stored order.
Result<QList<HistoryVisit>> patientVisits(store::Store& st, const QString& ctmno)
{
    QList<HistoryVisit> out;
    const QString no = ctmno.trimmed();
    if (no.isEmpty())
        return out;
    // The positions here are the positions read below: eight fixed fields at 0 to 7, then the
    // three attachment groups. Inserting a field means moving the offsets too.
    QStringList fields{QStringLiteral("tradeno"), QStringLiteral("datadate"), QStringLiteral("tradetime"), QStringLiteral("rtradeno"),
                       QStringLiteral("salesno"), QStringLiteral("desc1"), QStringLiteral("desc2"), QStringLiteral("remark")};
    for (const char* base : {"chkname", "exp", "attfile"})
        for (int k = 1; k <= kAttachmentRows; ++k)
            fields.append(QLatin1String(base) + QString::number(k));
    auto q = st.readForwards(QStringLiteral("SELECT %1 FROM rg.visias WHERE ctmno = :c ORDER BY _rid").arg(fields.join(QStringLiteral(", "))),
                             {{QStringLiteral("c"), no}});
    if (!q)
        return q.status();
    while (q->next()) {
        HistoryVisit v;
        v.tradeno = text(q->value(0));
        // An empty date becomes an invalid QDate, which the history list shows as a blank cell.
        v.datadate = q->value(1).toString().isEmpty() ? QDate() : QDate::fromString(q->value(1).toString(), Qt::ISODate);
        v.tradetime = text(q->value(2));
        v.rtradeno = text(q->value(3));
        v.salesno = text(q->value(4));
        // The long texts are cut to 100 bytes for the history, so its pages show their beginning,
        // not the full text of the record.
        v.desc1 = cutBytes(q->value(5).toString(), 100);
        v.desc2 = cutBytes(q->value(6).toString(), 100);
        v.remark = cutBytes(q->value(7).toString(), 100);
        // Names start at 8, explanations one group later, paths two groups later. For k = 0 and
        // kAttachmentRows = N, the indexes are 8, 8 + N and 8 + 2N, that is chkname1, exp1 and
        // attfile1.
        for (int k = 0; k < kAttachmentRows; ++k) {
            v.chkname.append(text(q->value(8 + k)));
            v.exp.append(text(q->value(8 + kAttachmentRows + k)));
            v.attfile.append(text(q->value(8 + 2 * kAttachmentRows + k)));
        }
        out.append(v);
    }
    // next() returns false at the end and on an error alike, so the status is asked before the
    // list is returned; a broken read must not pass for a short history.
    if (Status s = st.readStatus(*q); !s)
        return s;
    return out;
}

// Returns the lines of one page as text, one string per heading. A visit without lines gives an
// empty list, not a failure.
Result<QList<QStringList>> visitPageRows(store::Store& st, const QString& tradeno, VisitPage page)
{
    QList<QStringList> out;
    auto q = st.readForwards(QLatin1String(kPageQueries[int(page)].sql), {{QStringLiteral("n"), tradeno.trimmed()}});
    if (!q)
        return q.status();
    const int n = int(visitPageCaptions(page).size());
    while (q->next()) {
        QStringList row;
        for (int i = 0; i < n; ++i)
            row.append(text(q->value(i)));
        out.append(row);
    }
    if (Status s = st.readStatus(*q); !s)
        return s;
    return out;
}

// Gives the header as named values and the medicine lines as a table. A blank or unknown number
// returns the prepared empty values and no lines, still as success. If several visits share the
// number, the one with the lowest `_rid` is taken, so lines are not repeated for each header.
Result<VisitPrint> visitPrintSet(store::Store& st, const QString& tradeno)
{
    using store::FieldDef;
    QList<FieldDef> defs;
    for (const char* d : {"line_no N(5,1)", "goodno C(20)", "dose N(10,3)", "dayqty N(5,0)", "takeqty N(5,0)", "totweg N(12,3)", "rem C(60)",
                          "pkno I", "tradeno C(10)", "datadate D", "cctmno C(20)", "goodname C(100)", "unit C(20)"}) {
        const QString s = QLatin1String(d);
        // Splits at the first blank: "dose N(10,3)" gives the name "dose" and the type "N(10,3)".
        defs.append(FieldDef::of(s.section(u' ', 0, 0), s.section(u' ', 1).toLatin1().constData()));
    }
    // Every variable exists from the start, with an empty value, so the layout finds the same
    // names whether or not a visit is found.
    VisitPrint out{{{QStringLiteral("cTradeno"), QString()}, {QStringLiteral("ldDatadate"), QDate()}, {QStringLiteral("lcRtradeno"), QString()},
                    {QStringLiteral("lcCtmno"), QString()}, {QStringLiteral("lcCtmname"), QString()}, {QStringLiteral("lcSex"), QString()},
                    {QStringLiteral("lcSalesno"), QString()}, {QStringLiteral("lcSalesname"), QString()}},
                   reporting::ReportTable(defs)};
    const QString number = tradeno.trimmed();
    if (number.isEmpty())
        return out;
    // The header beside every line, and once alone for a visit without lines.
    auto q = st.readForwards(
        QStringLiteral("SELECT v.tradeno, v.datadate, v.rtradeno, v.ctmno, COALESCE(c.ctmname, ''), v.sex, v.salesno, COALESCE(s.salesname, ''),"
                       " l._rid, l.line_no, l.goodno, l.dose, l.dayqty, l.takeqty, l.totweg, l.rem, l.pkno, l.tradeno, l.datadate, l.cctmno,"
                       " COALESCE(g.goodname, ''), COALESCE(g.unit, '')"
                       " FROM rg.visias v LEFT JOIN st.ctm c ON c.ctmno = v.ctmno LEFT JOIN st.sales s ON s.salesno = v.salesno"
                       " LEFT JOIN rg.vitem l ON l.tradeno = v.tradeno LEFT JOIN st.goods g ON g.goodno = l.goodno"
                       " WHERE v._rid = (SELECT min(_rid) FROM rg.visias WHERE tradeno = :n) ORDER BY l._rid"),
        {{QStringLiteral("n"), number}});
    if (!q)
        return q.status();
    bool first = true;
    while (q->next()) {
        // The header repeats on each joined row, so it is taken from the first alone.
        if (first) {
            const int sex = q->value(5).toInt();
            out.values = {{QStringLiteral("cTradeno"), text(q->value(0))},
                          {QStringLiteral("ldDatadate"), q->value(1).toString().isEmpty() ? QDate() : QDate::fromString(q->value(1).toString(), Qt::ISODate)},
                          {QStringLiteral("lcRtradeno"), text(q->value(2))},
                          {QStringLiteral("lcCtmno"), text(q->value(3))},
                          {QStringLiteral("lcCtmname"), text(q->value(4))},
                          {QStringLiteral("lcSex"), sex == 1 ? QStringLiteral("男") : sex == 2 ? QStringLiteral("女") : QString()},
                          {QStringLiteral("lcSalesno"), text(q->value(6))},
                          {QStringLiteral("lcSalesname"), text(q->value(7))}};
            first = false;
        }
        // A null `_rid` of the line means the join found no medicine: the row carries just the
        // header, already taken above, and must not become an empty printed line.
        if (q->value(8).isNull())
            continue;
        QVariantList row;
        // Columns 9 to 21 are the thirteen fields of `defs`, in the same order; 0 to 7 are the
        // header and 8 is the line's `_rid`. A new printed field goes into both lists, and the
        // bound changes with it.
        for (int i = 9; i < 22; ++i)
            row.append(q->value(i));
        if (Status s = out.lines.appendRow(row); !s)
            return s;
    }
    if (Status s = st.readStatus(*q); !s)
        return s;
    return out;
}

// Other code opens these windows by the names given here, so a renamed screen must be renamed
// wherever it is opened.
void registerVisitScreens(framework::ScreenRegistry& registry)
{
    using framework::Modality;
    registry.add(QStringLiteral("visias"), [](framework::FormEnv& e) { return std::make_unique<VisitForm>(e); }, kVisitFunction, Modality::Modal);
    framework::registerBrowseList(registry, QStringLiteral("lookvisiasbrs"), visitBrowseDesign(), {}, kVisitFunction);
    registry.addWithArguments(
        QStringLiteral("lookhvisias"),
        [](framework::FormEnv& e, const QVariantList& args) -> std::unique_ptr<framework::StdForms> {
            // The patient number is the third argument. If the caller passes fewer, it is empty
            // and the history opens with an empty list.
            return std::make_unique<HistoryForm>(e, args.value(2).toString());
        },
        kVisitFunction, Modality::Modal);
    registry.add(QStringLiteral("pvisias"), [](framework::FormEnv& e) { return std::make_unique<VisitPrintForm>(e); }, kVisitFunction, Modality::Modal);
    // The picker: a single click on a number chooses it.
    registry.add(
        QStringLiteral("seekvisias"),
        [](framework::FormEnv& e) {
            auto picker = std::make_unique<framework::PickerForm>(
                e, QStringLiteral("看診資料選擇視窗"), QStringLiteral("visias_sv"),
                QList<framework::PickerColumn>{{QStringLiteral("tradeno"), QStringLiteral("看診單號")}, {QStringLiteral("ctmno"), QStringLiteral("病歷編號")},
                                               {QStringLiteral("ctmname"), QStringLiteral("姓名")},     {QStringLiteral("tel"), QStringLiteral("電話")},
                                               {QStringLiteral("rtradeno"), QStringLiteral("掛號單號")}, {QStringLiteral("datadate"), QStringLiteral("看診日期")}});
            framework::PickerForm* f = picker.get();
            // Only columns 0 and 1, the visit number and the patient number, pick on a click;
            // clicking the name, phone, registration or date does not pick here.
            QObject::connect(f->showgrid()->grid1(), &QAbstractItemView::clicked, f, [f](const QModelIndex& at) {
                if (at.column() <= 1)
                    f->showgrid()->pick(at.row());
            });
            // Turns the marker of a cancelled choice into a null string, so callers need not know
            // it. It works on `released`, when the answer has already been set. The history
            // window, in contrast, passes "NOSHOW" on.
            QObject::connect(f, &framework::StdForms::released, f, [f] {
                if (f->pkeyvalue.toString() == u"NOSHOW")
                    f->pkeyvalue = QString();
            });
            return picker;
        },
        kVisitFunction);
    registry.add(
        QStringLiteral("visiassfmt"),
        [](framework::FormEnv& e) {
            // The query window is given the name of the list screen registered next, so the two
            // names must stay equal.
            return std::make_unique<trade::DocumentQueryForm>(e, *trade::documentQueryKind(QStringLiteral("visiassfmt")),
                                                              QStringLiteral("看診掛號查詢視窗"), QStringLiteral("lookvisias"));
        },
        kVisitFunction);
    registry.add(
        QStringLiteral("lookvisias"),
        [](framework::FormEnv& e) {
            auto list = std::make_unique<trade::DocumentListForm>(
                e, QStringLiteral("看診資料瀏覽"),
                QStringList{QStringLiteral("看診單號"), QStringLiteral("看診日期"), QStringLiteral("病歷號碼"), QStringLiteral("掛號單號"),
                            QStringLiteral("醫師代號")},
                QString(10, u' '), 0);
            // One cell key per heading, in the same order: `party` fills the patient number,
            // `value0` the registration and `value1` the doctor.
            list->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party"), QStringLiteral("value0"), QStringLiteral("value1")});
            return list;
        },
        kVisitFunction);
}

} // namespace vn::clinic
