/*
 * Builds one bulk-sending window from a design record and keeps its working list in m_rows, with
 * the table only a picture of it. Edits go from the table to m_rows through takeEdits, and
 * fillList rebuilds the table from m_rows, so code that changes the rows takes the edits first and
 * refills afterwards. Searching replaces the rows, typing a code looks up a single one, and
 * sending hands them to the engine under a progress window. Opening the window presets the filters
 * and then offers unfinished runs, which go out from their stored job and not from the list.
 */
#include "addons/bulkwindow.h"

#include "core/messages.h"
#include "framework/entryfields.h"
#include "framework/matchlist.h"
#include "framework/progresswindow.h"
#include "framework/registry.h"
#include "store/store.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::addons {

namespace {

// The order is shared by the header labels, the column widths and the values array in fillList, so
// a new column must be added to each of them in the same place. ColumnCount stays last because it
// sizes the table.
enum Column { Code, Name, Tel, Fax, Address, Target, Tick, Outcome, ColumnCount };

// A byte limit of zero or less leaves the box unlimited. The parent owns the box.
QLineEdit* box(QWidget* parent, const QString& name, int bytes)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (bytes > 0)
        framework::limitBytes(e, bytes);
    return e;
}

QPushButton* commandButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// The design is kept by reference and must outlive the window. Boxes for filters the design lacks,
// and the subject box outside mail, are never created and stay null, so later code tests those
// pointers before use.
BulkWindow::BulkWindow(framework::FormEnv& env, const BulkDesign& design) : StdForms(env, design.form), m_design(design)
{
    setWindowTitle(design.title);
    function = design.function;
    const bool customers = design.party == u"ctm";
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    layout->addLayout(filters);
    m_from = box(this, QStringLiteral("codefrom"), 10);
    m_to = box(this, QStringLiteral("codeto"), 10);
    int row = 0;
    filters->addWidget(new QLabel(design.rangeCaption, this), row, 0);
    filters->addWidget(m_from, row, 1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this), row, 2);
    filters->addWidget(m_to, row, 3);
    if (!customers)
        filters->addWidget(new QLabel(QStringLiteral("(空白表全部)"), this), row, 4);
    ++row;
    if (design.staffFilter) {
        m_staff = box(this, QStringLiteral("salesno"), 10);
        filters->addWidget(new QLabel(QStringLiteral("業務代號"), this), row, 0);
        // The row number advances with the last widget of a row, so an absent filter leaves no
        // gap: the postal code sits in row 2 when there is a staff box and in row 1 when there is
        // none.
        filters->addWidget(m_staff, row++, 1);
    }
    m_postal = box(this, QStringLiteral("areano"), 10);
    filters->addWidget(new QLabel(QStringLiteral("郵遞區號"), this), row, 0);
    filters->addWidget(m_postal, row++, 1);
    m_address = box(this, QStringLiteral("addressc"), 60);
    filters->addWidget(new QLabel(QStringLiteral("地        址 從"), this), row, 0);
    filters->addWidget(m_address, row++, 1, 1, 5);
    if (design.kindFilter) {
        m_kind = new QComboBox(this);
        m_kind->setObjectName(QStringLiteral("ckindno"));
        filters->addWidget(new QLabel(QStringLiteral("客戶類別"), this), row, 0);
        filters->addWidget(m_kind, row++, 1);
    }
    if (design.monthFilter) {
        m_month = box(this, QStringLiteral("birthmonth"), 2);
        filters->addWidget(new QLabel(QStringLiteral("生日月份"), this), row, 0);
        filters->addWidget(m_month, row, 1);
        filters->addWidget(new QLabel(QStringLiteral("(1-12)"), this), row++, 2);
    }

    // Short codes get short boxes; the address takes the rest of the row.
    for (QWidget* w : std::initializer_list<QWidget*>{m_from, m_to, m_staff, m_postal, m_kind, m_month})
        if (w)
            w->setMaximumWidth(w == m_month ? 48 : 140);
    // The address box starts in column 1 and spans five columns, so it reaches column 5 and is the
    // one that widens with the window.
    filters->setColumnStretch(5, 1);
    m_list = new QTableWidget(0, ColumnCount, this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setHorizontalHeaderLabels({design.codeCaption, design.nameCaption, QStringLiteral("電話"), QStringLiteral("傳真"),
                                       QStringLiteral("公司地址"), design.targetCaption, design.tickCaption, QStringLiteral("結果")});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->setDefaultSectionSize(22);
    for (const auto& [c, w] : {std::pair{Code, 90}, {Name, 160}, {Tel, 100}, {Fax, 100}, {Address, 220}, {Target, 150}, {Tick, 44}})
        m_list->setColumnWidth(c, w);
    // Runs for user edits only; m_filling shuts out the changes fillList makes itself. A changed
    // code needs a lookup, while a target or tick is just copied into the rows. setCode rebuilds
    // the table and so deletes this item, which must not be touched after that call.
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling)
            return;
        if (item->column() == Code)
            (void)setCode(item->row(), item->text());
        else
            takeEdits();
    });
    auto* listButtons = new QHBoxLayout;
    QPushButton* b = commandButton(this, QStringLiteral("selectall"), QStringLiteral("全選"));
    b->setToolTip(QStringLiteral("全選/全不選"));
    connect(b, &QPushButton::clicked, this, &BulkWindow::selectAll);
    listButtons->addWidget(b);
    b = commandButton(this, QStringLiteral("addrow"), QStringLiteral("新增一行"));
    connect(b, &QPushButton::clicked, this, [this] {
        // Edits are taken before the blank row is appended, since fillList then redraws everything
        // from m_rows. The new row gets its data once a code is typed into it.
        takeEdits();
        m_rows.append(BulkRow{});
        fillList();
    });
    listButtons->addWidget(b);
    b = commandButton(this, QStringLiteral("deleterow"), QStringLiteral("刪除一行"));
    connect(b, &QPushButton::clicked, this, &BulkWindow::deleteRow);
    listButtons->addWidget(b);
    listButtons->addStretch();
    layout->addLayout(listButtons);
    layout->addWidget(m_list, 1);

    auto* message = new QGridLayout;
    row = 0;
    if (design.channel == SendChannel::Mail) {
        m_subject = box(this, QStringLiteral("subject"), 150);
        message->addWidget(new QLabel(QStringLiteral("主旨"), this), row, 0);
        message->addWidget(m_subject, row++, 1);
    }
    m_text = new framework::TextGet(QStringLiteral("sendtext"), this);
    m_text->setMaximumHeight(90);
    message->addWidget(new QLabel(QStringLiteral("發送內容"), this), row, 0, Qt::AlignTop);
    message->addWidget(m_text, row, 1);
    layout->addLayout(message);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    b = commandButton(this, QStringLiteral("searchbtn"), QStringLiteral("查詢資料"));
    connect(b, &QPushButton::clicked, this, [this] { (void)search(); });
    buttons->addWidget(b);
    b = commandButton(this, QStringLiteral("sendbtn"), design.sendCaption);
    connect(b, &QPushButton::clicked, this, [this] { (void)send(); });
    buttons->addWidget(b);
    b = commandButton(this, QStringLiteral("exitbtn"), QStringLiteral("結束作業"));
    connect(b, &QPushButton::clicked, this, [this] { release(); });
    buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(1000, 640);
}

// Starts with an empty list and presets the code range to the lowest and highest codes on file. On
// an empty master the query still gives one row of nulls, so both boxes become blank. The
// unfinished runs come last because their questions and sending hold up this method, and the
// filters should be ready by then.
void BulkWindow::afterStart(const QVariantList&)
{
    setMode(3);
    m_rows.clear();
    fillList();
    store::Store& st = env().store;
    const QString sql = QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(m_design.codeField, m_design.master);
    if (auto q = st.exec(sql); q && q->next()) {
        m_from->setText(q->value(0).toString().trimmed());
        m_to->setText(q->value(1).toString().trimmed());
    }
    if (m_kind) {
        m_kind->clear();
        // The blank first entry stands for no kind chosen, and it is what the box shows until the
        // user picks one.
        m_kind->addItem(QString());
        if (auto q = st.exec(QStringLiteral("SELECT ckindno FROM st.ckind ORDER BY ckindno")))
            while (q->next())
                m_kind->addItem(q->value(0).toString().trimmed());
    }
    if (m_month)
        m_month->setText(m_design.monthStartsNow && g()._xtoday.isValid() ? QStringLiteral("%1").arg(g()._xtoday.month(), 2, 10, QChar(u'0'))
                                                                          : QString());
    offerUnfinished();
}

// The values are given by position, so their order must follow the fields of BulkFilters. A filter
// this window lacks comes out as an empty string, and text is passed on as typed, untrimmed.
BulkFilters BulkWindow::filters() const
{
    return {m_from->text(), m_to->text(), m_staff ? m_staff->text() : QString(), m_postal->text(), m_address->text(),
            m_kind ? m_kind->currentText() : QString(), m_month ? m_month->text() : QString()};
}

// Values for filters this window lacks are dropped. A kind that is not in the drop-down list
// leaves the current choice alone, because the box is not editable. Nothing is searched until
// search is called.
void BulkWindow::setFilters(const BulkFilters& f)
{
    m_from->setText(f.from);
    m_to->setText(f.to);
    if (m_staff)
        m_staff->setText(f.staff);
    m_postal->setText(f.postal);
    m_address->setText(f.address);
    if (m_kind)
        m_kind->setCurrentText(f.kind);
    if (m_month)
        m_month->setText(f.month);
}

// A failed query leaves the present list alone, whereas a query that finds nothing empties it;
// both return false. A successful search replaces the whole list, including rows added by hand.
bool BulkWindow::search()
{
    auto found = searchBulk(env().store, m_design, filters());
    if (!found) {
        core::msgbox(g(), QStringLiteral("W") + found.message());
        return false;
    }
    m_rows = *found;
    fillList();
    if (m_rows.isEmpty()) {
        core::msgbox(g(), QStringLiteral("W無此期間資料"));
        return false;
    }
    return true;
}

void BulkWindow::selectAll()
{
    takeEdits();
    toggleAll(m_rows);
    fillList();
}

void BulkWindow::deleteRow()
{
    // Edits are matched to rows by position, so they must be taken before the removal. Done
    // afterwards, the deleted row's target and tick would land on the row that moved up into its
    // place.
    takeEdits();
    const int r = m_list->currentRow();
    // With no current row the table reports -1, and nothing is removed.
    if (r >= 0 && r < m_rows.size())
        m_rows.removeAt(r);
    fillList();
}

bool BulkWindow::setCode(int row, const QString& code)
{
    // The other rows' targets and ticks are saved first because every path that accepts or rejects
    // the code redraws the table. takeEdits does not read the code column, so the typed code
    // arrives only as this method's argument.
    takeEdits();
    if (row < 0 || row >= m_rows.size())
        return false;
    if (code.trimmed().isEmpty()) {
        // A blank code resets the whole row, its target and tick included, and counts as success.
        m_rows[row] = BulkRow{};
        fillList();
        return true;
    }
    auto found = bulkRowOf(env().store, m_design, code);
    // Two cases end here: the lookup itself failed, or it worked and found no such code. Each has
    // its own message.
    if (!found || !found->has_value()) {
        core::msgbox(g(), found ? QStringLiteral("S此資料不在檔內") : QStringLiteral("W") + found.message());
        m_rows[row].code.clear();
        fillList();
        return false;
    }
    // The looked-up row replaces everything, target included, so the user's tick is carried across
    // by hand.
    const bool ticked = m_rows[row].ticked;
    m_rows[row] = **found;
    m_rows[row].ticked = ticked;
    fillList();
    return true;
}

// Runs a send job to its end behind a progress window and shows its closing message, or the
// error's message if it failed. The hooks refer to the local progress window, so the job must be
// done with them by the time it returns.
void BulkWindow::runWithProgress(const std::function<store::Result<BulkOutcome>(const RunHooks&)>& run)
{
    framework::ProgressWindow progress(this, m_design.title);
    RunHooks hooks;
    const bool mail = m_design.channel == SendChannel::Mail;
    hooks.progress = [&progress, mail](int done, int total) {
        // The mail text takes the total before the count done, the reverse of the other text,
        // where 3 done of 10 reads 3/10.
        progress.setText(mail ? bulkMailProgress(total, done) : QStringLiteral("發送簡訊 %1/%2").arg(done).arg(total));
        progress.show(done, total);
    };
    hooks.cancelled = [&progress] { return progress.cancelled(); };
    // The pause between messages keeps the window answering and can be
    // cut short by cancelling.
    const int delay = mail ? 0 : smsDelaySeconds(g());
    if (delay > 0)
        hooks.before = [&progress, delay](const RecipientRow& row) {
            progress.setText(smsWaitText(row.address));
            QElapsedTimer waited;
            waited.start();
            // The delay is in seconds and the timer in milliseconds, so a delay of 3 waits until
            // 3000 have passed. Handling events inside the loop is what lets a click on cancel be
            // noticed.
            while (waited.elapsed() < delay * 1000 && !progress.cancelled())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        };
    auto outcome = run(hooks);
    core::msgbox(g(), outcome ? outcome->message : outcome.message());
}

// True means the run returned an outcome and not an error; it does not say that each message was
// delivered. The edits are taken first so that the targets and ticks on screen are the ones sent.
bool BulkWindow::send()
{
    takeEdits();
    bool ok = false;
    runWithProgress([&](const RunHooks& hooks) {
        auto outcome = startBulkRun(env().store, g(), m_design, m_rows, m_subject ? m_subject->text() : QString(),
                                    m_text->toPlainText(), hooks);
        ok = outcome.isOk();
        return outcome;
    });
    fillList();
    return ok;
}

// Asks about each unfinished job in turn; an answer other than 6, which is yes, leaves that job
// for the next opening. If the jobs cannot be read, the window opens without a question.
void BulkWindow::offerUnfinished()
{
    auto jobs = unfinishedSendJobs(env().store, m_design.form);
    if (!jobs)
        return;
    for (const UnfinishedJob& job : *jobs) {
        const QString head = QStringLiteral("%1 的傳送尚未完成:尚未傳送 %2 筆").arg(job.created).arg(job.counts.pending);
        if (core::msgbox(g(), QStringLiteral("Y") + head + QStringLiteral(",是否繼續傳送?")) != 6)
            continue;
        // Messages cut off while being sent may already have arrived, so sending them again needs
        // its own yes. Declining leaves them out, and the job's pending messages still go.
        if (job.counts.unknown > 0) {
            const QString ask = QStringLiteral("Y有 %1 筆在傳送中斷線,對方可能已經收到。是否再傳送這些筆?").arg(job.counts.unknown);
            if (core::msgbox(g(), ask) == 6) {
                QList<int> seqs;
                if (auto unknown = jobRecipients(env().store, job.jobno, RecipientState::Unknown))
                    for (const RecipientRow& r : *unknown)
                        seqs.append(r.seq);
                (void)resendUnknown(env().store, job.jobno, seqs);
            }
        }
        runWithProgress([&](const RunHooks& hooks) { return runBulkJob(env().store, g(), m_design, job.jobno, hooks); });
    }
}

// Copies targets and ticks back by row position, so it must run while table and rows are still in
// the same order. The loop stops at the shorter of the two, and cells without an item are skipped.
void BulkWindow::takeEdits()
{
    for (int r = 0; r < m_list->rowCount() && r < m_rows.size(); ++r) {
        if (QTableWidgetItem* t = m_list->item(r, Target))
            m_rows[r].target = t->text().trimmed();
        if (QTableWidgetItem* t = m_list->item(r, Tick))
            m_rows[r].ticked = t->checkState() == Qt::Checked;
    }
}

void BulkWindow::fillList()
{
    // Inserting items raises the same change signal as typing. Without this flag the handler would
    // take edits from a half-filled table, or look codes up and start another refill from inside
    // this one.
    m_filling = true;
    m_list->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const BulkRow& row = m_rows[r];
        // The entries follow the Column order. The tick's text is empty because that column shows
        // a check box instead.
        const QString values[] = {row.code, row.name, row.tel, row.fax, row.addressc, row.target, QString(), row.outcome};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(values[c]);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c == Code || c == Target)
                flags |= Qt::ItemIsEditable;
            if (c == Tick) {
                flags |= Qt::ItemIsUserCheckable;
                item->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
            }
            item->setFlags(flags);
            // The table takes ownership of the new item and deletes the one it replaces, so item
            // pointers do not survive a refill.
            m_list->setItem(r, c, item);
        }
    }
    m_filling = false;
}

void registerBulkWindows(framework::ScreenRegistry& registry)
{
    for (const QString& form : bulkForms()) {
        // Each form listed must have a design, since the pointer is used at once for its function.
        // The factory keeps that pointer and makes a window only when called, so the designs must
        // live as long as the registry.
        const BulkDesign* d = bulkDesign(form);
        registry.add(form, [d](framework::FormEnv& e) { return std::make_unique<BulkWindow>(e, *d); }, d->function);
    }
}

} // namespace vn::addons
