/*
 * Runs the time-slot plan screen and its two helper windows, one asking for a start time and one
 * for search criteria. The main form keeps the sorted plan numbers in m_numbers and the position
 * shown in m_at; moving, searching, browsing and saving end in move, which loads a plan and passes
 * it to showPlan. Between load and save the widgets themselves hold the data, and plan() reads it
 * back from them. The screen mode decides what may be edited, so it has to be set before showPlan
 * or applyEditing runs. The helper windows answer through pkeyvalue, with "-1" or "NOSHOW" for no
 * choice.
 */
#include "clinic/timeplanform.h"
#include "core/messages.h"

#include "clinic/clinicscreens.h"

#include "framework/browselist.h"

#include "clinic/listpicker.h"
#include "courses/customerfield.h"
#include "framework/documentlayout.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::clinic {

namespace {

using framework::FieldEntry;
using framework::HeaderField;

// A plan's header; the screen shows and reads the fields as typed, the
// save takes them with the slots.
const HeaderField kHeaderFields[] = {
    {.field = "timeno", .caption = "時段編號", .name = "txttimeno"},
    {.field = "datadate", .caption = "建檔日期", .entry = FieldEntry::Date, .name = "txtdatadate"},
    {.field = "rem", .caption = "說　　明", .name = "txtrem", .span = 2},
};

} // namespace

StartTimeForm::StartTimeForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("tstimec")), m_hour(new QLineEdit(this)), m_minute(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("時段資料建立視窗"));
    m_hour->setObjectName(QStringLiteral("txthour"));
    m_minute->setObjectName(QStringLiteral("txtminute"));
    for (QLineEdit* e : {m_hour, m_minute}) {
        // The mask admits digits but not a sensible range, and a field can still be left empty or
        // half filled, so okClick checks the values itself.
        e->setInputMask(QStringLiteral("99"));
        e->setMaximumWidth(40);
    }
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("時間"), this));
    row->addWidget(m_hour);
    row->addWidget(new QLabel(QStringLiteral(":"), this));
    row->addWidget(m_minute);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdok"));
    auto* no = new QPushButton(QStringLiteral("取消"), this);
    no->setObjectName(QStringLiteral("cmdcancel"));
    connect(ok, &QPushButton::clicked, this, [this] { (void)okClick(); });  // shown
    connect(no, &QPushButton::clicked, this, &StartTimeForm::cancelClick);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    // The answer stands at "cancelled" until okClick accepts a time, so a window that ends in some
    // other way changes nothing.
    pkeyvalue = QStringLiteral("-1");
}

bool StartTimeForm::okClick()
{
    const QString h = m_hour->text().trimmed(), m = m_minute->text().trimmed();
    // One message at a time: blanks first, then the hour, and the minute only once the hour is
    // good.
    QString message = h.isEmpty() || m.isEmpty() ? QStringLiteral("S 時間不可為空白") : hourMessage(h);
    if (message.isEmpty())
        message = minuteMessage(m);
    if (!message.isEmpty()) {
        core::msgbox(g(), message);
        return false;
    }
    // Pads both parts to two digits, so 9 and 0 answer "09:00". The colon matters, since
    // applyStart ignores an answer without one.
    pkeyvalue = QStringLiteral("%1:%2").arg(h.toInt(), 2, 10, QLatin1Char('0')).arg(m.toInt(), 2, 10, QLatin1Char('0'));
    release();
    return true;
}

void StartTimeForm::cancelClick()
{
    pkeyvalue = QStringLiteral("-1");
    release();
}

PlanQueryForm::PlanQueryForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("tstimesfmt")), m_number(new QLineEdit(this)), m_text(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("時段資料查詢視窗"));
    m_number->setObjectName(QStringLiteral("txttimeno"));
    m_number->setMaxLength(10);
    m_text->setObjectName(QStringLiteral("txtrem"));
    m_text->setMaxLength(8);
    // One criterion at a time: while one field holds text the other is off.
    connect(m_number, &QLineEdit::textChanged, this, [this](const QString& t) { m_text->setEnabled(t.trimmed().isEmpty()); });
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& t) { m_number->setEnabled(t.trimmed().isEmpty()); });
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("時段編號"), m_number);
    form->addRow(QStringLiteral("說　　明"), m_text);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdok"));
    auto* no = new QPushButton(QStringLiteral("取消"), this);
    no->setObjectName(QStringLiteral("cmdcancel"));
    connect(ok, &QPushButton::clicked, this, &PlanQueryForm::okClick);
    connect(no, &QPushButton::clicked, this, &PlanQueryForm::cancelClick);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    // Starts as "no choice", which seaClick takes as leave the current plan alone.
    pkeyvalue = QStringLiteral("NOSHOW");
}

// The number is tried first and must load, otherwise the window stays open for another try. A
// description search ends the window whatever it finds: no match answers "NOSHOW", one match
// answers that plan, and several open a pick list.
void PlanQueryForm::okClick()
{
    const QString number = m_number->text().trimmed();
    if (!number.isEmpty()) {
        auto p = loadPlan(env().store, number);
        if (!p) {
            core::msgbox(g(), store::uiText(g().english(), "S此資料不在檔內", "SNumbers are not file"));
            return;
        }
        // Padded with blanks to ten characters; gotoPlan trims the padding off again before it
        // looks the number up.
        pkeyvalue = number.leftJustified(10, u' ');
        release();
        return;
    }
    const QString text = m_text->text().trimmed();
    pkeyvalue = QStringLiteral("NOSHOW");
    if (!text.isEmpty()) {
        auto found = plansDescribed(env().store, text);
        if (found && found->size() == 1) {
            pkeyvalue = found->first().leftJustified(10, u' ');
        } else if (found && found->size() > 1) {
            // Three parallel columns, one entry per plan in each. A plan that can't be loaded
            // still gets blank date and description entries, because a skipped one would shift
            // later rows against their numbers.
            QList<QStringList> cols(3);
            for (const QString& n : *found) {
                auto p = loadPlan(env().store, n);
                cols[0].append(n);
                cols[1].append(p ? g().dateText(p->datadate) : QString());
                cols[2].append(p ? p->rem : QString());
            }
            // The ten blanks are the answer for a list left without a pick. They differ from
            // "NOSHOW" on purpose: seaClick reacts to blanks by going to the first plan.
            pkeyvalue = pickFromList(env(), QStringLiteral("looktstime"), QStringLiteral("時段資料瀏覽視窗"),
                                     {QStringLiteral("時段編號"), QStringLiteral("建檔日期"), QStringLiteral("說　　明")}, cols, 0, QString(10, u' '), false);
        }
    }
    release();
}

void PlanQueryForm::cancelClick()
{
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

TimePlanForm::TimePlanForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("tstime")), m_grid(new QTableWidget(0, 6, this))
{
    setWindowTitle(QStringLiteral("時段建立管理系統"));
    function = framework::MenuPosition{44, 2};
    auto* layout = new framework::DocumentLayout(*this, 2);
    QWidget* box = layout->body();
    // Called once per header field, and also sets m_timeno, m_datadate and m_rem. Those pointers
    // are null until this has run, so code that uses them must come after it.
    layout->addFields(kHeaderFields, [&](const HeaderField& f) -> QWidget* {
        const auto [row, h] = courses::captionRow(box, f.fieldName() + QStringLiteral("row"), f.captionText());
        auto* edit = new QLineEdit(row);
        edit->setObjectName(f.controlName());
        h->addWidget(edit, 1);
        if (f.entry == FieldEntry::Date) {
            auto* cal = new QPushButton(QStringLiteral("萬年曆"), row);
            cal->setObjectName(QStringLiteral("cmdcalendar"));
            // The calendar button is not among the buttons applyEditing switches, so the handler
            // tests the mode itself; otherwise a plan that is merely browsed could get a new date
            // on screen. It is written this->env() because the constructor's parameter hides the
            // member function of that name.
            connect(cal, &QPushButton::clicked, this, [this] {
                if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !this->env().registry)
                    return;
                // Opens on the date now in the field. An answer that is not a valid date, such as
                // from a closed calendar, leaves the field as it was.
                const QVariant d = this->env().registry->openModal(this->env(), QStringLiteral("calendar"), {g().dateFromText(m_datadate->text())});
                if (d.typeId() == QMetaType::QDate && d.toDate().isValid())
                    m_datadate->setText(g().dateText(d.toDate()));
            });
            h->addWidget(cal);
        }
        if (f.entry == FieldEntry::Date)
            m_datadate = edit;
        else if (f.fieldName() == u"timeno")
            m_timeno = edit;
        else
            m_rem = edit;
        return row;
    });
    m_timeno->setMaxLength(10);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("序"), QStringLiteral("時 段 代 號"), QStringLiteral("開 放"), QStringLiteral("跨 夜"),
                                       QStringLiteral("時 間"), QStringLiteral("標 示 名 稱")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    layout->setLines(m_grid);
    // The commands stand in one row under the slots, each as wide as the others.
    auto* commands = new QWidget(box);
    auto* bar = new QHBoxLayout(commands);
    bar->setContentsMargins(0, 0, 0, 0);
    // The name becomes the button's object name, by which applyEditing finds it again; a name
    // changed here must be changed there too.
    struct Cmd { const char* name; const char* caption; std::function<void()> click; };
    for (const Cmd& c : {Cmd{"newbtn", "新增", [this] { (void)newClick(); }}, Cmd{"seabtn", "查詢", [this] { seaClick(); }},  // shown
                         Cmd{"editbtn", "修改", [this] { (void)editClick(); }}, Cmd{"delbtn", "刪除", [this] { (void)delClick(); }},  // shown
                         Cmd{"savebtn", "存檔", [this] { (void)saveClick(); }}, Cmd{"abortbtn", "還原", [this] { abortClick(); }},  // shown
                         Cmd{"cmdbuild", "建立時段", [this] { buildClick(); }}, Cmd{"topbtn", "首筆", [this] { (void)move(0); }},  // shown
                         Cmd{"backbtn", "上筆", [this] { (void)move(-1); }}, Cmd{"nextbtn", "下筆", [this] { (void)move(1); }},  // shown
                         Cmd{"endbtn", "末筆", [this] { (void)move(2); }}, Cmd{"browbtn", "瀏覽", [this] { browseClick(); }},  // shown
                         Cmd{"closebtn", "離開", [this] { release(); }}}) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), commands);
        b->setObjectName(QLatin1String(c.name));
        connect(b, &QPushButton::clicked, this, c.click);
        bar->addWidget(b);
    }
    layout->addRow(commands);
}

// Finds the edit by object name, so field("rem") looks for "txtrem". The result is null when no
// such child exists.
QLineEdit* TimePlanForm::field(const QString& name) const { return findChild<QLineEdit*>(QStringLiteral("txt") + name); }
QPushButton* TimePlanForm::button(const QString& name) const { return findChild<QPushButton*>(name); }

// Browsing mode is set before the first plan is shown, because showPlan derives its locks from the
// mode. If the numbers can't be read the list is empty, and the screen shows a blank plan with
// edit and delete off.
void TimePlanForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    setMode(framework::ScreenMode::Browsing);
    auto numbers = planNumbers(env().store);
    m_numbers = numbers ? *numbers : QStringList();
    if (!move(0))
        showPlan({});
    applyEditing();
}

// Turns the widgets back into a plan, the reverse of showPlan. The initializers follow the struct
// order, not the screen order: the description comes before the date, and columns 4 and 5 (time,
// caption) before the check marks of columns 2 and 3. A missing cell reads as empty text, 0 or
// unchecked.
TimePlan TimePlanForm::plan() const
{
    TimePlan p{m_timeno->text(), m_rem->text(), g().dateFromText(m_datadate->text()), {}};
    auto text = [this](int r, int c) { return m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString(); };
    auto mark = [this](int r, int c) { return m_grid->item(r, c) && m_grid->item(r, c)->checkState() == Qt::Checked ? 1 : 0; };
    for (int r = 0; r < m_grid->rowCount(); ++r)
        p.rows.append({text(r, 0).toInt(), text(r, 1), text(r, 4), text(r, 5), mark(r, 2), mark(r, 3)});
    return p;
}

// Replaces whatever the screen holds, including unsaved typing, so callers that want to keep edits
// must collect them with plan() first, as applyStart does.
void TimePlanForm::showPlan(const TimePlan& p)
{
    m_timeno->setText(p.timeno);
    m_datadate->setText(g().dateText(p.datadate));
    m_rem->setText(p.rem);
    m_grid->setRowCount(0);
    for (const PlanRow& r : p.rows) {
        const int at = m_grid->rowCount();
        m_grid->insertRow(at);
        // The blanks at positions 2 and 3 stand for the two mark columns, which get a check state
        // instead of text.
        const QString texts[] = {QString::number(r.pkno), r.intvno, QString(), QString(), r.intvtime, r.intvcap};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 2 || c == 3)
                item->setCheckState((c == 2 ? r.useok : r.overday) ? Qt::Checked : Qt::Unchecked);
            m_grid->setItem(at, c, item);
        }
    }
    // New table items are editable by default in Qt, so the flags have to be set again each time
    // the rows are rebuilt.
    applyEditing();
}

void TimePlanForm::applyEditing()
{
    const bool editing = pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing;
    // The number can be typed only while adding. When editing it is the key savePlan updates by,
    // so changing it would address a different plan.
    m_timeno->setReadOnly(pcondflag != framework::ScreenMode::Adding);
    m_datadate->setReadOnly(!editing);
    m_rem->setReadOnly(!editing);
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < 6; ++c)
            if (QTableWidgetItem* it = m_grid->item(r, c)) {
                // Rows can be selected in each mode, while editing adds ticks in columns 2 and 3
                // and typing in column 5. Row number, slot code and time stay locked, since
                // rebuildPlanRows produces them.
                Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (editing && (c == 2 || c == 3))
                    f |= Qt::ItemIsUserCheckable;
                if (editing && c == 5)
                    f |= Qt::ItemIsEditable;
                it->setFlags(f);
            }
    const bool browsing = pcondflag == framework::ScreenMode::Browsing;
    struct Gate { const char* name; bool on; };
    // Here rights 2, 3, 4 and 5 govern add, search, edit and delete. Edit and delete also need a
    // plan on screen (m_at not negative). The names must match existing buttons, as the looked-up
    // pointer is used without a null test.
    for (const Gate& gate : {Gate{"newbtn", browsing && hasRight(2)}, Gate{"seabtn", browsing && hasRight(3)},
                             Gate{"editbtn", browsing && hasRight(4) && m_at >= 0}, Gate{"delbtn", browsing && hasRight(5) && m_at >= 0},
                             Gate{"savebtn", editing}, Gate{"abortbtn", editing}, Gate{"cmdbuild", editing}, Gate{"topbtn", browsing},
                             Gate{"backbtn", browsing}, Gate{"nextbtn", browsing}, Gate{"endbtn", browsing}, Gate{"browbtn", browsing},
                             Gate{"closebtn", browsing}})
        button(QLatin1String(gate.name))->setEnabled(gate.on);
}

bool TimePlanForm::newClick()
{
    if (!hasRight(2))
        return false;
    // Mode first, then the plan, so the fresh rows come up unlocked. m_at keeps its old value,
    // which lets abortClick return to the plan shown before.
    setMode(framework::ScreenMode::Adding);
    showPlan({QString(), QString(), g()._xtoday, newPlanRows()});
    m_timeno->setFocus();
    return true;
}

bool TimePlanForm::editClick()
{
    if (!hasRight(4) || m_at < 0)
        return false;
    setMode(framework::ScreenMode::Editing);
    // The plan is already on screen, so changing the locks is enough; nothing is reloaded from the
    // store.
    applyEditing();
    return true;
}

bool TimePlanForm::saveClick()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return false;
    // A failed save leaves both mode and typing in place, so the user can correct the plan and try
    // again.
    const TimePlan p = plan();
    if (const store::Status s = savePlan(env().store, p, pcondflag == framework::ScreenMode::Adding); !s) {
        // Messages starting with 'S' are written for the user, such as a blank or duplicate
        // number, and appear as they are. Other failures get the general text.
        core::msgbox(g(), s.message().startsWith(u'S') ? s.message()
                                                       : store::uiText(g().english(), "W存檔不成功!請重存!", "WSave unsuccessful,please check and re-save!"));
        return false;
    }
    setMode(framework::ScreenMode::Browsing);
    // The list is read again because a new number belongs at its sorted place. If that read fails
    // the old list stays, and gotoPlan falls back to the first plan for a number it lacks.
    auto numbers = planNumbers(env().store);
    m_numbers = numbers ? *numbers : m_numbers;
    return gotoPlan(p.timeno);
}

void TimePlanForm::abortClick()
{
    setMode(framework::ScreenMode::Browsing);
    // 99 reloads the plan at the current position from the store, which discards the typing.
    // Without a position it tries the first plan, and if nothing loads the screen is cleared.
    if (!move(m_at < 0 ? 0 : 99))
        showPlan({});
}

bool TimePlanForm::delClick()
{
    if (!hasRight(5) || m_at < 0 || pcondflag != framework::ScreenMode::Browsing)
        return false;
    if (core::msgbox(g(), store::uiText(g().english(), "N是否確定刪除?", "NAre you sure you deleted?")) != core::Answer::Yes)
        return false;
    if (const store::Status s = deletePlan(env().store, m_numbers.value(m_at)); !s) {
        (void)showFailure(s);  // shown
        return false;
    }
    // Dropped from the list only after the store has deleted it, so list and tables stay in step.
    // After the last plan goes, move finds an empty list, sets m_at to -1 and the blank plan is
    // shown.
    m_numbers.removeAt(m_at);
    if (!move(0))
        showPlan({});
    return true;
}

// Besides the steps the header lists, 99 means "reload the current position". Returns false when
// there are no plans or the plan can't be loaded.
bool TimePlanForm::move(int where)
{
    if (m_numbers.isEmpty()) {
        m_at = -1;
        return false;
    }
    const int last = int(m_numbers.size()) - 1;
    // Positions are clamped, so stepping past an end stays there: with five plans, next from index
    // 4 gives min(5, 4) = 4. The value 2 is tested before the sum and so means last, not two steps
    // on.
    const int to = where == 0 ? 0 : where == 2 ? last : where == 99 ? qBound(0, m_at, last) : qBound(0, m_at + where, last);
    auto p = loadPlan(env().store, m_numbers[to]);
    if (!p)
        return false;
    // The position changes only once the plan has loaded; after a failure, screen and m_at still
    // belong together.
    m_at = to;
    showPlan(*p);
    return true;
}

// An unknown number leads to the first plan, so true means that some plan is shown, not
// necessarily the one asked for. With an empty list, move resets m_at to -1.
bool TimePlanForm::gotoPlan(const QString& timeno)
{
    const int at = int(m_numbers.indexOf(timeno.trimmed()));
    m_at = at < 0 ? 0 : at;
    return move(99);
}

void TimePlanForm::buildClick()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    applyStart(env().registry->openModal(env(), QStringLiteral("tstimec"), {}).toString());
}

void TimePlanForm::applyStart(const QString& answer)
{
    if (answer.trimmed() == u"-1" || !answer.contains(u':'))
        return;
    // Starts from the screen rather than the store, so ticks and header text not yet saved survive
    // the rebuild.
    TimePlan p = plan();
    // "09:30" gives hour 9 and minute 30. The times and captions are then replaced in p.rows
    // before the grid is filled again.
    rebuildPlanRows(p.rows, answer.section(u':', 0, 0).toInt(), answer.section(u':', 1).toInt());
    showPlan(p);
}

void TimePlanForm::seaClick()
{
    if (pcondflag != framework::ScreenMode::Browsing || !env().registry)
        return;
    // Three kinds of answer come back: "NOSHOW" keeps the current plan, blanks go to the first
    // one, and a padded number is looked up.
    const QString cTimeno = env().registry->openModal(env(), QStringLiteral("tstimesfmt"), {}).toString();
    if (cTimeno.left(6) == u"NOSHOW")
        return;
    // A cancelled match list answers blanks: the first plan.
    if (cTimeno.trimmed().isEmpty() || !gotoPlan(cTimeno))
        (void)move(0);  // shown
}

void TimePlanForm::browseClick()
{
    if (pcondflag != framework::ScreenMode::Browsing)
        return;
    // cTimeno: blank unless a plan was picked; a plan gone meanwhile gives the first one.
    const QString number = framework::openBrowseList(*this, QStringLiteral("looktstimebrs"), framework::BrowseList::sortable(planBrowseSet()));
    if (!number.trimmed().isEmpty())
        (void)gotoPlan(number);  // shown
}

} // namespace vn::clinic
