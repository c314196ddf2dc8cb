/*
 * Builds a bulk sending window from a BulkDesign: filters on top, the working list in a grid, then
 * the message and its buttons. The rows live in a cursor of the data session, which afterStart
 * opens before anything else uses it; rows() reads them out as BulkRow values and showRows()
 * replaces them. A search fills the list through these, and send() takes a copy of it, hands that
 * to the engine and shows it again afterwards. New and resumed runs both pass through
 * runWithProgress, which supplies the hooks and holds m_running; the buttons and the close event
 * test that flag, because events are still handled during a run.
 */
#include "addons/messaging/bulkwindow.h"

#include "core/messages.h"
#include "framework/entryfields.h"
#include "framework/matchlist.h"
#include "framework/progresswindow.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/datasession.h"
#include "store/store.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <thread>

namespace vn::addons {

namespace {

// Grid columns, from 1: the master's code (a lookup cell), its name,
// telephone, fax and address, the number or mail address to send to, the
// tick, and what the last run made of the row.
enum Column { Code = 1, Name, Tel, Fax, Address, Target, Tick, Outcome };

// The parent owns the field. A limit of 0 or less leaves its length free.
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

// One rule serves both range boxes and the grid's code column, so the three offer the same picker.
// The order name is the party with an n added: "ctm" gives "ctmn".
framework::LookupSpec masterLookup(const BulkDesign& d)
{
    framework::LookupSpec rule;
    rule.pshowform = d.picker;
    rule.pshowselect = d.party;
    rule.pshowkey = d.codeField;
    rule.pshoworder = d.party + u'n';
    return rule;
}

// The cursor is opened under this name, looked up by it and named to the grid by it, so all three
// must take it from here. The form "smsgctm" gives "smsgctm_list".
QString listAlias(const BulkDesign& d) { return d.form + QStringLiteral("_list"); }

// The working list: the master's shown fields, the tick and the outcome,
// over a query that reads no row; rows come only from the window.
store::ViewDef listView(const BulkDesign& d)
{
    // The channel and the party change only field widths here; the number and order of the fields
    // are the same for every design.
    const bool mail = d.channel == SendChannel::Mail;
    const bool customers = d.party == u"ctm";
    store::ViewDef v;
    v.database = QStringLiteral("st");
    v.name = listAlias(d);
    v.baseTable = d.master;
    v.where = QStringLiteral("1 = 0");
    auto field = [](const QString& name, const char* type, const QString& expression = {}) {
        store::ViewField f;
        f.name = name;
        f.expression = expression;
        f.type = store::FieldDef::of(name, type);
        return f;
    };
    // The order is that of Column. The captions and widths in openList and the values in showRows
    // are matched to these fields by position alone, so a field added or moved here must be added
    // or moved there too.
    v.fields = {field(d.codeField, "C(10)"),
                field(d.nameField, "C(50)"),
                field(QStringLiteral("tel1"), "C(20)"),
                field(QStringLiteral("fax1"), "C(20)"),
                field(QStringLiteral("addressc"), customers ? "C(60)" : "C(50)"),
                field(d.targetField, mail ? "C(50)" : "C(20)"),
                field(QStringLiteral("sendmark"), "L", QStringLiteral("0")),
                field(QStringLiteral("outcome"), "M", QStringLiteral("''"))};
    return v;
}

} // namespace

// Builds the controls only; lists and default values are filled in by afterStart. A control the
// design does not ask for is not made and its pointer stays null, which is why the later methods
// test m_staff, m_kind, m_month and m_subject before use.
BulkWindow::BulkWindow(framework::FormEnv& env, const BulkDesign& design) : StdForms(env, design.form), m_design(design)
{
    setWindowTitle(design.title);
    function = design.function;
    const bool customers = design.party == u"ctm";
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    layout->addLayout(filters);
    m_range = new framework::PChoiceW(QStringLiteral("pchoice_w1"), this);
    m_range->slabel1()->setText(design.rangeCaption);
    m_range->setMaximumWidth(380);
    for (framework::BGetKey* key : {m_range->xbeginno(), m_range->xendno()}) {
        key->rule = masterLookup(design);
        key->setMaximumWidth(140);
        framework::limitBytes(key, 10);
    }
    // Each filter takes the next free grid row, so one that the design leaves out makes no gap.
    // The label uses row and the field beside it row++, so the label has to be added first.
    int row = 0;
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_range);
    if (!customers)
        rangeRow->addWidget(new QLabel(QStringLiteral("(空白表全部)"), this));
    rangeRow->addStretch();
    filters->addLayout(rangeRow, row++, 0, 1, 4);
    if (design.staffFilter) {
        // The staff in code order, "code name"; a code may also be typed.
        m_staff = new QComboBox(this);
        m_staff->setObjectName(QStringLiteral("salesno"));
        m_staff->setEditable(true);
        m_staff->setMaximumWidth(220);
        filters->addWidget(new QLabel(QStringLiteral("業務代號"), this), row, 0);
        filters->addWidget(m_staff, row++, 1);
    }
    m_postal = box(this, QStringLiteral("areano"), 10);
    filters->addWidget(new QLabel(QStringLiteral("郵遞區號"), this), row, 0);
    filters->addWidget(m_postal, row++, 1);
    m_address = box(this, QStringLiteral("addressc"), 60);
    filters->addWidget(new QLabel(QStringLiteral("地        址 從"), this), row, 0);
    filters->addWidget(m_address, row++, 1, 1, 3);
    if (design.kindFilter) {
        m_kind = new QComboBox(this);
        m_kind->setObjectName(QStringLiteral("ckindno"));
        filters->addWidget(new QLabel(QStringLiteral("客戶類別"), this), row, 0);
        filters->addWidget(m_kind, row++, 1);
    }
    if (design.monthFilter) {
        m_month = box(this, QStringLiteral("birthmonth"), 2);
        auto* monthRow = new QHBoxLayout;
        monthRow->addWidget(m_month);
        monthRow->addWidget(new QLabel(QStringLiteral("(1-12)"), this));
        monthRow->addStretch();
        filters->addWidget(new QLabel(QStringLiteral("生日月份"), this), row, 0);
        filters->addLayout(monthRow, row++, 1);
    }
    // Short codes get short boxes; the address takes the rest of the row.
    for (QWidget* w : std::initializer_list<QWidget*>{m_postal, m_kind, m_month})
        if (w)
            w->setMaximumWidth(w == m_month ? 48 : 140);
    // The last column takes the spare width, which keeps the short boxes beside their captions.
    filters->setColumnStretch(3, 1);

    m_list = new framework::XBrowse(*this, this);
    // The grid is tied to the list by name; the cursor itself is opened later, in openList.
    m_list->pbrowselect = listAlias(design);
    m_list->pbrowmark = QStringLiteral("10000110");
    // The list takes rows by code and drops them; it neither inserts nor copies.
    m_list->scmdbtn1()->hide();
    m_list->scmdbtn3()->hide();
    // Only a committed code has a follow-up: codeLeft fills the rest of the row from the master.
    // Commits in other columns stay as the grid made them.
    connect(m_list, &framework::XBrowse::cellCommitted, this, [this](int recno, int column) {
        if (column == Code)
            codeLeft(recno);
    });
    auto* listButtons = new QHBoxLayout;
    QPushButton* b = commandButton(this, QStringLiteral("selectall"), QStringLiteral("全選"));
    b->setToolTip(QStringLiteral("全選/全不選"));
    // Clicks still arrive while a run handles events, so each button tests m_running itself.
    // Without the test the list could be rebuilt, or the window released, in the middle of a run.
    connect(b, &QPushButton::clicked, this, [this] {
        if (!m_running)
            selectAll();
    });
    listButtons->addWidget(b);
    listButtons->addStretch();
    layout->addLayout(listButtons);
    layout->addWidget(m_list, 1);

    auto* message = new QGridLayout;
    row = 0;
    // Only mail has a subject. For SMS m_subject stays null and send() passes an empty string in
    // its place.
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
    connect(b, &QPushButton::clicked, this, [this] {
        if (!m_running)
            (void)search();  // shown
    });
    buttons->addWidget(b);
    b = commandButton(this, QStringLiteral("sendbtn"), design.sendCaption);
    connect(b, &QPushButton::clicked, this, [this] {
        if (!m_running)
            (void)send();  // shown
    });
    buttons->addWidget(b);
    // Kept as a member because search() moves the focus here when it finds no rows.
    m_exit = commandButton(this, QStringLiteral("exitbtn"), QStringLiteral("結束作業"));
    connect(m_exit, &QPushButton::clicked, this, [this] {
        if (!m_running)
            release();
    });
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    resize(1000, 640);
}

// Looked up by name at each use instead of being kept as a pointer. Callers take null to mean that
// there is no list and return without doing anything.
store::Cursor* BulkWindow::listCursor() const { return session().cursor(listAlias(m_design)); }

// Opens the list's cursor and sets the grid's columns to match it. A cursor that is already there
// counts as success, so a repeated call neither opens a second one nor sets the columns again.
store::Status BulkWindow::openList()
{
    if (listCursor())
        return store::Status::ok();
    auto c = session().openViewDef(listView(m_design), store::Buffering::Table, true, listAlias(m_design));
    if (!c)
        return c.status();
    QList<framework::GridColumn> columns;
    const auto& fields = (*c)->view().fields;
    const QString captions[] = {m_design.codeCaption, m_design.nameCaption, QStringLiteral("電話"), QStringLiteral("傳真"),
                                QStringLiteral("公司地址"), m_design.targetCaption, m_design.tickCaption, QStringLiteral("結果")};
    // Widths that keep every column in sight at the window's width; long
    // names and addresses show in part.
    const int chars[] = {10, 16, 12, 12, 26, 0, 4, 20};
    for (int i = 0; i < fields.size(); ++i) {
        framework::GridColumn col{fields[i].name, captions[i]};
        // The index counts from 0 and Column from 1, so i = 0 is Code and i = 5 is Target.
        if (i + 1 == Code)
            col.lookup = masterLookup(m_design);
        col.chars = chars[i];
        // The 0 in the width table only holds the place of this column; its width depends on the
        // channel, 24 for a mail address and 12 for a number.
        if (i + 1 == Target)
            col.chars = m_design.channel == SendChannel::Mail ? 24 : 12;
        columns.append(col);
    }
    m_list->setColumns(columns);
    return store::Status::ok();
}

// The list comes first because showRows needs its cursor; when it cannot be opened the user is
// told and nothing further is filled in. Unfinished runs are offered last, when the window already
// shows its default filters.
void BulkWindow::afterStart(const QVariantList&)
{
    if (store::Status s = openList(); !s) {
        tell(s);
        return;
    }
    setMode(framework::ScreenMode::Editing);
    showRows({});
    store::Store& st = env().store;
    // The last argument picks the end of the range: 1 for the first box, 2 for the second.
    m_range->xbeginno()->setText(framework::rangeValue(st, m_design.party, m_design.codeField, 1).toString().trimmed());
    m_range->xendno()->setText(framework::rangeValue(st, m_design.party, m_design.codeField, 2).toString().trimmed());
    // Each line shows the code and name but carries the bare code as its data, which filters()
    // reads back. The blank first line carries an empty code and stands for no choice of staff.
    if (m_staff) {
        m_staff->clear();
        m_staff->addItem(QString(), QString());
        // When the query fails the box keeps just its blank line; a code can still be typed, since
        // the box is editable.
        if (auto q = st.exec(QStringLiteral("SELECT salesno, salesname FROM st.sales ORDER BY salesno")))
            while (q->next()) {
                const QString code = q->value(0).toString().trimmed();
                m_staff->addItem(code + QStringLiteral("  ") + q->value(1).toString().trimmed(), code);
            }
        m_staff->setCurrentIndex(0);
    }
    if (m_kind) {
        m_kind->clear();
        m_kind->addItem(QString());
        if (auto q = st.exec(QStringLiteral("SELECT ckindno FROM st.ckind ORDER BY ckindno")))
            while (q->next())
                m_kind->addItem(q->value(0).toString().trimmed());
    }
    // The month is padded to two digits, so March gives "03". The box stays empty when the design
    // does not start with the current month or when the globals hold no valid date.
    if (m_month)
        m_month->setText(m_design.monthStartsNow && g()._xtoday.isValid() ? QStringLiteral("%1").arg(g()._xtoday.month(), 2, 10, QChar(u'0'))
                                                                          : QString());
    offerUnfinished();
}

// Reads the controls as they stand, without checking them. A filter whose control was not made
// comes back as an empty string, the same as one left blank. The values are matched to the fields
// of BulkFilters by position.
BulkFilters BulkWindow::filters() const
{
    QString staff;
    if (m_staff) {
        // A chosen line gives its code; a typed one is the code itself.
        const int at = m_staff->findText(m_staff->currentText());
        // The whole text is compared, so a chosen "A01  name" is found and gives "A01", while a
        // typed "A01" matches no line and is used as it is. An empty box finds the blank line and
        // gives its empty code.
        staff = at >= 0 ? m_staff->itemData(at).toString() : m_staff->currentText();
    }
    return {m_range->xbeginno()->text(), m_range->xendno()->text(), staff, m_postal->text(), m_address->text(),
            m_kind ? m_kind->currentText() : QString(), m_month ? m_month->text() : QString()};
}

// The reverse of filters(): values for controls this design lacks are dropped.
void BulkWindow::setFilters(const BulkFilters& f)
{
    m_range->xbeginno()->setText(f.from);
    m_range->xendno()->setText(f.to);
    if (m_staff) {
        // Looks for the code in the lines' data, not in their text. A code not in the list goes
        // into the edit field, from where filters() returns it as typed.
        const int at = m_staff->findData(f.staff.trimmed());
        if (at >= 0)
            m_staff->setCurrentIndex(at);
        else
            m_staff->setEditText(f.staff);
    }
    m_postal->setText(f.postal);
    m_address->setText(f.address);
    // This box is not editable, so a kind that is not among its lines leaves the current choice
    // unchanged.
    if (m_kind)
        m_kind->setCurrentText(f.kind);
    if (m_month)
        m_month->setText(f.month);
}

// Copies the list in the grid's own order; later changes to the copy reach the window only through
// showRows. Without a cursor the result is empty.
QList<BulkRow> BulkWindow::rows()
{
    QList<BulkRow> out;
    store::Cursor* c = listCursor();
    if (!c)
        return out;
    // Column counts from 1 and the cursor's fields from 0, so Target, the sixth, is read as field
    // 5.
    auto text = [c](int row, int column) { return c->valueAt(row, column - 1).toString().trimmed(); };
    for (const int r : m_list->shownRows())
        out.append({text(r, Code), text(r, Name), text(r, Tel), text(r, Fax), text(r, Address), text(r, Target),
                    c->valueAt(r, Tick - 1).toBool(), c->valueAt(r, Outcome - 1).toString()});
    return out;
}

// Replaces the whole list with the given rows. If one cannot be added the user is told and the
// loading stops there, so the rows before it remain in the list.
void BulkWindow::showRows(const QList<BulkRow>& rows)
{
    store::Cursor* c = listCursor();
    if (!c)
        return;
    // The list's query reads no row, so everything in the cursor was appended by the window and
    // reverting leaves it empty.
    c->revert(true);
    const auto& fields = c->view().fields;
    for (const BulkRow& r : rows) {
        // In the order of listView's fields, since the loop below pairs the two by index.
        const QVariant values[] = {r.code, r.name, r.tel, r.fax, r.addressc, r.target, r.ticked, r.outcome};
        QVariantMap map;
        for (int i = 0; i < fields.size(); ++i)
            map.insert(fields[i].name, values[i]);
        // The status is assigned again by the second call, so whichever step failed, s holds its
        // reason when it is told.
        if (store::Status s = c->appendBlank(); !s || !(s = c->setValues(map))) {
            tell(s);
            break;
        }
    }
    if (c->reccount() > 0)
        (void)c->first();  // best-effort
    m_list->refreshValue();
}

// Returns true only when rows were found. A failed search leaves the old list standing, while one
// that finds nothing has already cleared it by the time the message appears.
bool BulkWindow::search()
{
    auto found = searchBulk(env().store, m_design, filters());
    if (!found) {
        core::msgbox(g(), QStringLiteral("W") + found.message());
        return false;
    }
    showRows(*found);
    if (found->isEmpty()) {
        core::msgbox(g(), QStringLiteral("W無此期間資料"));
        m_exit->setFocus();
        return false;
    }
    return true;
}

// Works on a copy of the rows: toggleAll changes their ticks and showRows loads them all again,
// which also puts the cursor back on the first row.
void BulkWindow::selectAll()
{
    QList<BulkRow> all = rows();
    toggleAll(all);
    showRows(all);
}

void BulkWindow::deleteRow() { (void)m_list->deleteRow(); }  // shown

// Goes through the grid's own cell editor instead of writing to the cursor, so a code set from
// here passes the same lookup and the same commit as a typed one. The grid counts rows from 1,
// hence row + 1.
bool BulkWindow::setCode(int row, const QString& code)
{
    m_list->enterGrid();
    m_list->goPosition(row + 1);
    QWidget* cell = m_list->editCell(row + 1, Code);
    auto* key = qobject_cast<QLineEdit*>(cell);
    if (!key)
        return false;
    key->setText(code);
    if (m_list->commitCell())
        return true;
    // A refused code stays in no row: the cell, still open, is left blank.
    key->setText(QString());
    (void)m_list->commitCell();  // best-effort
    return false;
}

// Takes the row number as the grid reports it, from 1. Numbers outside the list are ignored, and a
// blank code leaves the other cells as they are.
void BulkWindow::codeLeft(int recno)
{
    store::Cursor* c = listCursor();
    if (!c || recno < 1 || recno > c->reccount())
        return;
    const int r = recno - 1;
    const QString code = c->valueAt(r, Code - 1).toString().trimmed();
    if (code.isEmpty())
        return;
    // Three results are possible: an error, which is shown; success without a row, which leaves
    // the cells unchanged; and a master row, which is copied in.
    auto found = bulkRowOf(env().store, m_design, code);
    if (!found) {
        core::msgbox(g(), QStringLiteral("W") + found.message());
        return;
    }
    if (!found->has_value())
        return;
    const BulkRow& m = **found;
    // The tick and the outcome are left out, so a row keeps both when its code changes.
    const std::pair<int, QString> copied[] = {{Name, m.name}, {Tel, m.tel}, {Fax, m.fax}, {Address, m.addressc}, {Target, m.target}};
    for (const auto& [column, value] : copied)
        if (store::Status s = c->setValueAt(r, column - 1, value); !s) {
            tell(s);
            return;
        }
    m_list->refreshValue();
}

void BulkWindow::closeEvent(QCloseEvent* e)
{
    // The window answers during a run; it closes only after it.
    if (m_running) {
        e->ignore();
        return;
    }
    StdForms::closeEvent(e);
}

// Calls run once, on the window's thread, and then shows its message, whether it succeeded or
// failed. The hooks refer to the local progress window, so run must not keep them after it
// returns. A call made while another run is under way returns without calling run at all.
void BulkWindow::runWithProgress(const std::function<store::Result<BulkOutcome>(const RunHooks&)>& run)
{
    if (m_running)
        return;
    // Puts m_running back to false on every way out of this function, after the closing message as
    // well.
    const QScopedValueRollback busy(m_running, true);
    framework::ProgressWindow progress(this, m_design.title);
    RunHooks hooks;
    const bool mail = m_design.channel == SendChannel::Mail;
    // With 5 recipients the mail text starts at message 1 and, after the last, stays at 5 instead
    // of going to 6. The SMS text counts finished messages, from 0/5 to 5/5.
    hooks.progress = [&progress, mail](int done, int total) {
        // The mail text names the message going out next, from the first.
        progress.setText(mail ? bulkMailProgress(total, std::min(done + 1, total)) : QStringLiteral("發送簡訊 %1/%2").arg(done).arg(total));
        progress.show(done, total);
    };
    hooks.cancelled = [&progress] { return progress.cancelled(); };
    // Each message goes out beside the window's thread, which keeps
    // drawing and answering the cancel button meanwhile; a cancel takes
    // effect before the next recipient.
    hooks.handOver = [](const std::function<std::optional<QString>()>& handOver) {
        std::optional<QString> failure;
        QEventLoop answering;
        std::thread worker([&] {
            failure = handOver();
            // The quit is queued to the thread that owns the loop. If the hand-over ends before
            // exec() has started, the event waits in the queue and ends the loop as soon as it
            // runs, so it is not lost.
            QMetaObject::invokeMethod(&answering, &QEventLoop::quit, Qt::QueuedConnection);
        });
        answering.exec();
        // Joined before failure is read, because the worker writes to it, and before the loop it
        // refers to goes out of scope.
        worker.join();
        return failure;
    };
    // The pause between messages keeps the window answering and can be
    // cut short by cancelling.
    const int delay = mail ? 0 : smsDelaySeconds(g());
    // Without a delay the hook stays unset instead of being set to do nothing: runSendJob takes a
    // set hook as a sign that a pause follows and then commits the previous outcome separately.
    if (delay > 0)
        hooks.before = [&progress, delay](const RecipientRow& row) {
            progress.setText(smsWaitText(row.address));
            QElapsedTimer waited;
            waited.start();
            // Elapsed time is in milliseconds, so a delay of 3 ends at 3000. Cancelling is looked
            // at between rounds of event handling, each limited to 50.
            while (waited.elapsed() < delay * 1000 && !progress.cancelled())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        };
    auto outcome = run(hooks);
    core::msgbox(g(), outcome ? outcome->message : outcome.message());
}

// Returns whether the engine gave back an outcome, not whether every message went out; the rows
// tell that. If a run is already under way the lambda is not called and the result stays false.
bool BulkWindow::send()
{
    QList<BulkRow> list = rows();
    bool ok = false;
    // The lambda captures locals by reference, which holds because runWithProgress calls it before
    // returning.
    runWithProgress([&](const RunHooks& hooks) {
        auto outcome = startBulkRun(env().store, g(), m_design, list, m_subject ? m_subject->text() : QString(),
                                    m_text->toPlainText(), hooks);
        ok = outcome.isOk();
        return outcome;
    });
    showRows(list);
    return ok;
}

// Asks about each unfinished run of this form in turn. One that is declined is left unchanged in
// the store, so it is offered again at the next opening. If the runs cannot be read, nothing is
// offered.
void BulkWindow::offerUnfinished()
{
    auto jobs = unfinishedSendJobs(env().store, m_design.form);
    if (!jobs)
        return;
    for (const UnfinishedJob& job : *jobs) {
        const QString head = QStringLiteral("%1 的傳送尚未完成:尚未傳送 %2 筆").arg(job.created).arg(job.counts.pending);
        if (core::msgbox(g(), QStringLiteral("Y") + head + QStringLiteral(",是否繼續傳送?")) != core::Answer::Yes)
            continue;
        if (job.counts.unknown > 0) {
            // Recipients who may already have the message are asked about separately from those
            // still waiting. After a no they keep their state, and runSendJob picks up only
            // pending ones, so they get no second message.
            const QString ask = QStringLiteral("Y有 %1 筆在傳送中斷線,對方可能已經收到。是否再傳送這些筆?").arg(job.counts.unknown);
            if (core::msgbox(g(), ask) == core::Answer::Yes) {
                QList<int> seqs;
                if (auto unknown = jobRecipients(env().store, job.jobno, RecipientState::Unknown))
                    for (const RecipientRow& r : *unknown)
                        seqs.append(r.seq);
                // When the ones chosen to go again cannot be put back, the
                // user hears why and the run waits for the next opening,
                // rather than going on without them unseen.
                if (store::Status s = resendUnknown(env().store, job.jobno, seqs); !s) {
                    showFailure(s);
                    continue;
                }
            }
        }
        runWithProgress([&](const RunHooks& hooks) { return runBulkJob(env().store, g(), m_design, job.jobno, hooks); });
    }
}

// The factories keep a pointer to the design and each window a reference to it, so the designs
// must outlive both the registry and the windows. Every name from bulkForms() must have a design,
// since the pointer is used at once.
void registerBulkWindows(framework::ScreenRegistry& registry)
{
    for (const QString& form : bulkForms()) {
        const BulkDesign* d = bulkDesign(form);
        registry.add(form, [d](framework::FormEnv& e) { return std::make_unique<BulkWindow>(e, *d); }, d->function);
    }
}

} // namespace vn::addons
