/*
 * Runs the screen where registrations are entered, browsed and deleted, standing between the
 * widgets and RegistrationBook. Data goes from the row to the widgets through entry() and
 * showEntry(), and back through readEntry() and entryToSave() to the book, which saves through the
 * cursor named kView. The mode in pcondflag decides what can be typed or clicked. The toolbar
 * saves and deletes through hooks set in the constructor, which share m_pending (numbers a failed
 * save has already taken) and m_deleting (the number being deleted). openData() has to open the
 * cursor before an entry can be shown or saved.
 */
#include "clinic/registrationform.h"
#include "core/messages.h"

#include "clinic/age.h"
#include "clinic/listpicker.h"
#include "clinic/timeslots.h"
#include "core/settingpositions.h"
#include "clinic/clinicscreens.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/documentlayout.h"
#include "framework/fielddisplay.h"
#include "framework/fpointer.h"
#include "framework/registry.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentquery.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::clinic {

namespace {

// What stands beside a field: nothing, a "..." button that opens a list or query window, or a
// calendar button that opens the date picker.
enum class Button { None, Dots, Calendar };

// The form's entry fields as a table: field, caption, width, its button.
struct EntryField {
    // Also the column name in the table and the key of m_fields, so it has to match a name in
    // registrationFields(); the widgets' object names are built from it too.
    const char* field;
    const char* caption;
    int row, column;
    Button button;
};

// The order here is the order in which the fields are added to the layout. Several fields, such as
// amount, regdate and srno, are fetched from m_fields by name and used without a null test, so
// taking one out of this table would crash the form.
const EntryField kEntries[] = {
    {"tradeno", "掛號單號", 0, 0, Button::None},   {"datadate", "建檔日期", 0, 1, Button::Calendar},
    {"regdate", "掛號日期", 0, 2, Button::Calendar}, {"ctmno", "病歷編號", 1, 0, Button::Dots},
    {"salesno", "醫師代號", 1, 1, Button::Dots},     {"hrno", "時        段", 1, 2, Button::Dots},
    {"idtype", "身  份  別", 2, 0, Button::Dots},    {"regtype", "掛  號  別", 2, 1, Button::Dots},
    {"distype", "優  待  別", 2, 2, Button::Dots},   {"cmtype", "科        別", 3, 0, Button::Dots},
    {"dctype", "種        類", 3, 1, Button::Dots},  {"regno", "診        號", 3, 2, Button::None},
    {"helthno", "健保卡號", 4, 0, Button::None},     {"srno", "就醫序號", 4, 1, Button::None},
    {"regpeople", "看診人數", 4, 2, Button::None},   {"regprice", "掛  號  費", 5, 0, Button::None},
    {"saleprice", "服務獎金", 5, 1, Button::None},   {"deposit", "押        金", 5, 2, Button::None},
    {"emprice", "急        診", 6, 0, Button::None},  {"amount", "實收合計", 6, 1, Button::None},
    {"freason", "免收原因", 6, 2, Button::None},     {"regrem", "掛號囑咐", 7, 0, Button::Dots},
};

// Order matters: the first two go into the 掛號類別 group and the other five into 狀態註記. The loop that
// builds the boxes counts to 7, so a mark added here needs that count changed as well.
const char* kMarks[][2] = {{"firstmk", "初診"}, {"rptmk", "看報告"}, {"arrmark", "報到"}, {"trmark", "看診"},
                           {"paymark", "結帳"}, {"medmark", "領藥"}, {"cancelmk", "取消"}};

// Read-only labels filled by refreshDisplays(), laid out four to a row; the loop that builds them
// counts to 8.
const char* kDisplays[][2] = {{"ctmname", "姓        名"}, {"birthdate", "出生日期"}, {"age", "年        齡"}, {"idno", "身份證號"},
                              {"tel1", "電        話"},   {"sex", "性        別"},     {"salesname", "醫師名稱"}, {"regtime", "時        間"}};

// Returns the single value the query finds for the key bound as :k. A blank key returns empty text
// without a query, and a failed query gives empty text too, so the caller cannot tell a failure
// from an empty answer.
QString lookupText(store::Store& st, const char* sql, const QString& key)
{
    if (key.trimmed().isEmpty())
        return {};
    auto v = st.scalar(QLatin1String(sql), {{QStringLiteral("k"), key.trimmed()}});
    return v ? v->toString() : QString();
}

// The cursor's name in the session. openData() opens it under this name, and the toolbar, the
// record pointer and registrations() are given the same one.
const QString kView = QStringLiteral("ctmreg_e");

} // namespace

// Builds the toolbar, the fields, the marks and the displays, and connects them. The order counts:
// m_fields has to be filled before signals and event filters are attached by field name, and
// refreshed and modeChanged are connected last, once the widget maps their slots walk through are
// complete.
RegistrationForm::RegistrationForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("ctmreg")), m_book(std::make_unique<RegistrationBook>(env.store, env.g))
{
    setWindowTitle(QStringLiteral("看診掛號管理系統"));
    function = framework::MenuPosition{17, 4};
    pxytype = 2;
    auto* layout = new framework::DocumentLayout(*this, 3);
    m_cmd = new framework::CmdMenu(*this, this);
    m_cmd->ptablename = kView;
    m_cmd->pitemtables = {};
    m_cmd->pmainfield = QStringLiteral("tradeno");
    // Fills the blank row of a new registration with today's date and a previewed number, which
    // stays blank if the preview fails. Clearing m_pending keeps numbers taken for an earlier
    // entry from being put on this one.
    m_cmd->afterNew = [this] {
        store::Cursor* c = registrations();
        Registration r;
        r.datadate = g()._xtoday;
        auto n = m_book->previewNumber();
        r.tradeno = n ? *n : QString();
        tell(c->setValues(r.values()));
        m_pending = {};
        m_sequenceLocked = !m_book->typedSequence();
    };
    m_cmd->beforeSave = [this] {
        // Told at once, the fields keeping what was typed: amounts that are
        // no numbers, a number, doctor or slot refused (checked again under
        // the lock inside the save).
        const bool adding = pcondflag == framework::ScreenMode::Adding;
        // entryToSave() blanks a number that is merely previewed, so the check sees a typed number
        // or one already taken, not the preview.
        const Registration r = entryToSave(adding);
        store::Status s = m_book->checkAmounts(r);
        if (s)
            s = m_book->check(r, adding, false);
        return tell(s);
    };
    // The toolbar's save is the book's, through this screen's row.
    m_cmd->saveDocument = [this]() -> store::Result<QString> {
        const bool adding = pcondflag == framework::ScreenMode::Adding;
        Registration r = entryToSave(adding);
        store::Cursor* row = registrations();
        // The book changes r as it works: it sets the numbers and their taken flags, which is why
        // r is worth keeping when the save fails. A missing cursor becomes a failure with an empty
        // message.
        const store::Status s = row ? m_book->save(*row, r, adding) : store::Status::fail(QString());
        m_pending = s ? Registration() : r;   // a failed save keeps the numbers it took
        if (!s)
            return s;
        return r.tradeno;
    };
    // With the setting m113_nocontinue at "1" the question is not put and the answer is no;
    // otherwise the user's Yes decides.
    m_cmd->askContinue = [this] {
        return g().getmark(framework::m113_nocontinue, 1) != u"1"
            && core::msgbox(g(), store::uiText(g().english(), "Y存檔完畢!是否繼續", "YSave success! To continue")) == core::Answer::Yes;
    };
    // Notes the number while the row still exists, because the check inside the transaction and
    // the change-log entry after the delete both need it. The visit is looked up here so that a
    // refusal is shown before the delete starts.
    m_cmd->beforeDelete = [this] {
        m_deleting = entry().tradeno;
        auto visit = m_book->visitOf(m_deleting);
        if (!tell(visit.status()))
            return false;
        if (!visit->isEmpty())
            return tell(store::Status::fail(QStringLiteral("S 看診單 [ %1 ] 已使用此掛號單, 不可刪除 (可勾選取消)").arg(visit->trimmed())));
        return true;
    };
    // The same question again, now inside the delete's transaction: a visit stored since
    // beforeDelete ran would otherwise be left pointing to a deleted registration.
    m_cmd->inDelete = [this](store::Store&) { return m_book->deleteCheck(m_deleting); };
    m_cmd->seekprg = [this] { seaClick(); };
    m_cmd->printprg = [this] { prnClick(); };
    m_cmd->cAdjPrgname = QString();
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = kView;
    m_pointer->pmainkey = QStringLiteral("tradeno");
    m_pointer->pitemtables = {};
    m_pointer->pviewdbf = true;
    m_pointer->browseHandler = [this] { browseClick(); };
    layout->setToolbar(m_cmd, m_pointer);
    // Save and delete go through the screen, for the change log after them.
    disconnect(m_cmd->savebtn(), &QPushButton::clicked, nullptr, nullptr);
    connect(m_cmd->savebtn(), &QPushButton::clicked, this, [this] { (void)saveClick(); });  // shown
    // Disconnecting with a null receiver drops each handler the button's click had before, so one
    // click runs delClick() alone and the delete is not carried out twice. The save button above
    // is treated the same way.
    disconnect(m_cmd->delbtn(), &QPushButton::clicked, nullptr, nullptr);
    connect(m_cmd->delbtn(), &QPushButton::clicked, this, [this] { (void)delClick(); });  // shown

    QWidget* body = layout->body();
    for (const EntryField& e : kEntries) {
        auto* holder = new QWidget(body);
        holder->setObjectName(QLatin1String(e.field));
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(QString::fromUtf8(e.caption), holder);
        caption->setMinimumWidth(64);
        row->addWidget(caption);
        auto* edit = new QLineEdit(holder);
        edit->setObjectName(QStringLiteral("txt") + QLatin1String(e.field));
        // showEntry() and readEntry() walk this map, so a field inserted here is shown and read
        // back without further code.
        m_fields.insert(QLatin1String(e.field), edit);
        row->addWidget(edit, 1);
        if (e.button != Button::None) {
            const bool dots = e.button == Button::Dots;
            auto* b = new QPushButton(dots ? QStringLiteral("...") : QString(), holder);
            b->setObjectName(QStringLiteral("cmd") + QLatin1String(e.field));
            if (dots) {
                framework::fitToCaption(b);
            } else {
                b->setIcon(QIcon(env.picturesDir() + QStringLiteral("/calendar.png")));
                b->setToolTip(QStringLiteral("萬年曆"));
                b->setFixedSize(26, 24);
            }
            const QString f = QLatin1String(e.field);
            // The field name and button kind are captured by value because the click comes long
            // after the loop has ended. Calendar buttons are sorted out first, then the three
            // fields with windows of their own; the remaining fields go to usedValuesClick().
            connect(b, &QPushButton::clicked, this, [this, f, kind = e.button] {
                if (!editing())
                    return;   // the buttons act only while adding or editing
                if (kind == Button::Calendar)
                    calendarClick(f);
                else if (f == u"hrno")
                    slotClick();
                else if (f == u"salesno")
                    doctorClick();
                else if (f == u"ctmno")
                    patientLeft();
                else
                    usedValuesClick(f);
            });
            row->addWidget(b);
            m_dots.append(b);
        }
        layout->addField(holder);
    }
    // The total is worked out from the fees by feesLeft(), never typed; applyEditing() keeps this
    // field read-only in each mode.
    m_fields.value(QStringLiteral("amount"))->setReadOnly(true);
    // These are the four fields lookupWindowOf() knows. A field added there also needs the filter
    // here, or F2 and double-click will not reach eventFilter().
    for (const char* f : {"tradeno", "ctmno", "salesno", "hrno"})
        m_fields.value(QLatin1String(f))->installEventFilter(this);
    connect(m_fields.value(QStringLiteral("regdate")), &QLineEdit::editingFinished, this, &RegistrationForm::dateLeft);
    for (const char* f : {"regprice", "saleprice", "deposit"})
        connect(m_fields.value(QLatin1String(f)), &QLineEdit::editingFinished, this, &RegistrationForm::feesLeft);
    connect(m_fields.value(QStringLiteral("ctmno")), &QLineEdit::editingFinished, this, &RegistrationForm::refreshDisplays);
    connect(m_fields.value(QStringLiteral("salesno")), &QLineEdit::editingFinished, this, &RegistrationForm::refreshDisplays);
    // The slot is rewritten by slotCode() first, so that the time shown by refreshDisplays() is
    // looked up with the text now standing in the field.
    connect(m_fields.value(QStringLiteral("hrno")), &QLineEdit::editingFinished, this, [this] {
        QLineEdit* h = m_fields.value(QStringLiteral("hrno"));
        h->setText(slotCode(h->text()));
        refreshDisplays();
    });

    auto* below = new QWidget(this);
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    auto* marks = new QHBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("掛號類別"), below);
    auto* kindsRow = new QHBoxLayout(kinds);
    auto* states = new QGroupBox(QStringLiteral("狀態註記"), below);
    auto* statesRow = new QHBoxLayout(states);
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kMarks[i][1]), i < 2 ? kinds : states);
        box->setObjectName(QStringLiteral("chk") + QLatin1String(kMarks[i][0]));
        (i < 2 ? kindsRow : statesRow)->addWidget(box);
        m_marks.insert(QLatin1String(kMarks[i][0]), box);
    }
    marks->addWidget(kinds);
    marks->addWidget(states, 1);
    belowLayout->addLayout(marks);
    auto* shown = new QGroupBox(QStringLiteral("病患資料"), below);
    auto* shownGrid = new QGridLayout(shown);
    // Each display takes two grid columns, caption then value. For i = 5 (sex) the row is 5 / 4 =
    // 1, the caption goes to column (5 % 4) * 2 = 2 and the value to column 3.
    for (int i = 0; i < 8; ++i) {
        auto* value = new QLabel(shown);
        value->setObjectName(QStringLiteral("lbl") + QLatin1String(kDisplays[i][0]));
        value->setMinimumWidth(120);
        value->setFrameShape(QFrame::StyledPanel);
        shownGrid->addWidget(new QLabel(QString::fromUtf8(kDisplays[i][1]), shown), i / 4, (i % 4) * 2);
        shownGrid->addWidget(value, i / 4, (i % 4) * 2 + 1, 1, 1);
        shownGrid->setColumnStretch((i % 4) * 2 + 1, 1);
        m_displays.insert(QLatin1String(kDisplays[i][0]), value);
    }
    belowLayout->addWidget(shown);
    belowLayout->addStretch(1);
    layout->setLines(below);
    connect(this, &StdForms::refreshed, this, &RegistrationForm::showEntry);
    connect(this, &StdForms::modeChanged, this, &RegistrationForm::applyEditing);
}

// Defined here, where RegistrationBook is a complete type, as destroying the pointer that owns it
// requires.
RegistrationForm::~RegistrationForm() = default;

// The code fields' lookup windows.
static const char* lookupWindowOf(const QString& field)
{
    // A field that is not listed gives nullptr, which eventFilter() and lookupClick() take to mean
    // that it has no lookup.
    static const std::pair<const char*, const char*> windows[] = {
        {"tradeno", "seekctmreg"}, {"ctmno", "seekctm"}, {"salesno", "seeksales1"}, {"hrno", "seekrgtime"}};
    for (const auto& [f, w] : windows)
        if (field == QLatin1String(f))
            return w;
    return nullptr;
}

// Turns a plain F2 or a double-click on a code field into a lookup. The event type is tested
// before the cast to QKeyEvent, since other events are not of that class. When lookupClick()
// returns false the event goes on to the edit as usual, so a double-click in a read-only field
// still selects a word.
bool RegistrationForm::eventFilter(QObject* watched, QEvent* e)
{
    const bool f2 = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2
        && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier;
    if (f2 || e->type() == QEvent::MouseButtonDblClick)
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
            if (it.value() == watched && lookupWindowOf(it.key()))
                return lookupClick(it.key());
    return StdForms::eventFilter(watched, e);
}

// Opens the field's lookup window and puts the choice into the field. Returns false if no window
// was opened, and true once one was, even if nothing was chosen, because the key or click has then
// been used up.
bool RegistrationForm::lookupClick(const QString& field)
{
    const char* window = lookupWindowOf(field);
    QLineEdit* edit = m_fields.value(field);
    // The read-only test matters for tradeno, which stays read-only while adding with system-given
    // numbers and while editing, so a lookup cannot replace it.
    if (!window || !edit || edit->isReadOnly() || (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing))
        return false;
    if (!env().registry || !env().registry->contains(QLatin1String(window)))
        return false;
    const QVariant picked = env().registry->openModal(env(), QLatin1String(window), {edit->text(), 0, 0});
    // "NOSHOW" is the window's answer for nothing chosen; without this test the word itself would
    // land in the field.
    if (picked.isValid() && picked.toString() != u"NOSHOW") {
        edit->setText(field == u"hrno" ? slotCode(picked.toString()) : picked.toString().trimmed());
        refreshDisplays();
    }
    edit->setFocus();
    return true;
}

QPushButton* RegistrationForm::button(const QString& name) const { return findChild<QPushButton*>(name); }

store::Cursor* RegistrationForm::registrations() const { return session().cursor(kView); }

bool RegistrationForm::editing() const
{
    return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing;
}

store::Status RegistrationForm::openData()
{
    auto c = session().openViewDef(registrationEditingSet(), store::Buffering::Row, false, kView);
    return c ? store::Status::ok() : c.status();
}

// Reads the cursor's row, not the widgets; what has been typed comes from readEntry(). Without a
// current row it returns a blank registration with rowid -1.
Registration RegistrationForm::entry() const
{
    store::Cursor* c = registrations();
    if (!c || !c->hasCurrent())
        return {};
    QVariantMap v;
    for (const RegistrationField& f : registrationFields())
        v.insert(QLatin1String(f.name), c->value(QLatin1String(f.name)));
    Registration r = Registration::fromValues(v);
    // An appended row has no stored identity yet, so it gets -1, which marks a new registration.
    r.rowid = c->state() == store::RowState::Appended ? -1 : c->rowIdentity();
    return r;
}

// Fewer than four arguments just show the current row. From four on, a new registration starts
// with args[2] as the patient; from seven on, args[4] is the date (a QDate or ISO text), args[5]
// the doctor and args[6] the slot.
void RegistrationForm::afterStart(const QVariantList& args)
{
    showEntry();
    applyEditing();
    if (args.size() >= 4) {
        // Opened with a patient: a new registration for that patient at once.
        if (!newClick())
            return;
        m_fields.value(QStringLiteral("ctmno"))->setText(args.at(2).toString());
        QDate date = g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate();
        if (args.size() >= 7) {
            const QVariant d = args.at(4);
            date = d.typeId() == QMetaType::QDate ? d.toDate() : QDate::fromString(d.toString(), Qt::ISODate);
            m_fields.value(QStringLiteral("salesno"))->setText(args.at(5).toString().trimmed());
            m_fields.value(QStringLiteral("hrno"))->setText(args.at(6).toString().trimmed());
        }
        m_fields.value(QStringLiteral("regdate"))->setText(g().dateText(date));
        // Setting a field's text from code does not emit editingFinished, so the displays have to
        // be refreshed by hand.
        refreshDisplays();
        m_fields.value(QStringLiteral("ctmno"))->setFocus();
    }
}

// Copies the row into the widgets, so text typed but not yet in the row is overwritten. Dates
// travel as ISO text and are turned into the screen's format here; readEntry() turns them back.
void RegistrationForm::showEntry()
{
    const QVariantMap v = entry().values();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QVariant value = v.value(it.key());
        if (it.key() == u"regdate" || it.key() == u"datadate")
            it.value()->setText(g().dateText(QDate::fromString(value.toString(), Qt::ISODate)));
        else
            it.value()->setText(value.toString());
    }
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it)
        it.value()->setChecked(v.value(it.key()).toInt() == 1);
    refreshDisplays();
    applyEditing();
}

// Builds a registration from the widgets, the reverse of showEntry(). A date that cannot be read
// becomes blank, and a ticked mark becomes 1. The row identity has no widget, so it is taken from
// the cursor's row.
Registration RegistrationForm::readEntry() const
{
    QVariantMap v;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.key() == u"regdate" || it.key() == u"datadate") {
            const QDate d = g().dateFromText(it.value()->text());
            v.insert(it.key(), d.isValid() ? d.toString(Qt::ISODate) : QString());
        } else {
            v.insert(it.key(), it.value()->text());
        }
    }
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it)
        v.insert(it.key(), it.value()->isChecked() ? 1 : 0);
    Registration r = Registration::fromValues(v);
    r.rowid = entry().rowid;
    // The numbers an earlier, failed attempt took stay this entry's.
    r.numberTaken = m_pending.numberTaken;
    r.sequenceTaken = m_pending.sequenceTaken;
    // A number already taken wins over whatever the field shows. Say the field shows sequence 7
    // from the preview, the save took 8 and then failed: the retry carries 8 again instead of
    // using up another one.
    if (r.numberTaken)
        r.tradeno = m_pending.tradeno;
    if (r.sequenceTaken)
        r.srno = m_pending.srno;
    return r;
}

// The entry as the book should get it. A previewed number is not reserved, and another user may
// take it first, so it is blanked and the book takes the real one during the save. Typed numbers,
// numbers already taken, and those of a stored registration being edited are left alone.
Registration RegistrationForm::entryToSave(bool adding) const
{
    Registration r = readEntry();
    if (adding && !m_book->typedNumbers() && !r.numberTaken)
        r.tradeno.clear();   // the preview is only shown
    if (adding && !m_book->typedSequence() && !r.sequenceTaken)
        r.srno = 0;
    return r;
}

// Looks up the patient, doctor and slot time for the codes now in the fields, saved or not. A code
// that is blank or not found, or a query that fails, empties its labels, so that details of the
// previous patient do not stay on screen.
void RegistrationForm::refreshDisplays()
{
    store::Store& st = env().store;
    const QString ctmno = m_fields.value(QStringLiteral("ctmno"))->text();
    auto q = st.exec(QStringLiteral("SELECT ctmname, birthdate, age, idno, tel1, sex FROM st.ctm WHERE ctmno = :k"), {{QStringLiteral("k"), ctmno.trimmed()}});
    // Order matters: the result is tested before next() is called on it. The values are then read
    // by position, so they depend on the column order in the SELECT.
    const bool found = q && !ctmno.trimmed().isEmpty() && q->next();
    m_displays.value(QStringLiteral("ctmname"))->setText(found ? q->value(0).toString() : QString());
    m_displays.value(QStringLiteral("birthdate"))->setText(found ? g().dateText(QDate::fromString(q->value(1).toString(), Qt::ISODate)) : QString());
    m_displays.value(QStringLiteral("age"))->setText(found ? q->value(2).toString() : QString());
    m_displays.value(QStringLiteral("idno"))->setText(found ? q->value(3).toString() : QString());
    m_displays.value(QStringLiteral("tel1"))->setText(found ? q->value(4).toString() : QString());
    const int sex = found ? q->value(5).toInt() : 0;
    m_displays.value(QStringLiteral("sex"))->setText(sex == 1 ? QStringLiteral("男") : sex == 2 ? QStringLiteral("女") : QString());
    m_displays.value(QStringLiteral("salesname"))
        ->setText(lookupText(st, "SELECT salesname FROM st.sales WHERE salesno = :k", m_fields.value(QStringLiteral("salesno"))->text()));
    auto time = slotTimeOf(st, m_fields.value(QStringLiteral("hrno"))->text());
    m_displays.value(QStringLiteral("regtime"))->setText(time ? *time : QString());
}

// Sets what can be changed in the current mode: first one rule for all fields, then the exceptions
// for tradeno and srno. The exceptions have to come after the loop, which would otherwise undo
// them.
void RegistrationForm::applyEditing()
{
    const bool on = editing();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setReadOnly(!on || it.key() == u"amount");
    for (QCheckBox* b : m_marks)
        b->setEnabled(on);
    for (QPushButton* b : m_dots)
        b->setEnabled(on);
    QLineEdit* number = m_fields.value(QStringLiteral("tradeno"));
    // The number can be typed only while adding and only when numbers are typed; editing never
    // changes it.
    number->setReadOnly(!(pcondflag == framework::ScreenMode::Adding && m_book->typedNumbers()));
    QLineEdit* seq = m_fields.value(QStringLiteral("srno"));
    // While adding with system-given sequences, srno is read-only on a yellow ground. In the other
    // cases just the colour is removed and the loop's setting stands, so srno can be changed while
    // editing.
    if (m_sequenceLocked && pcondflag == framework::ScreenMode::Adding) {
        seq->setReadOnly(true);
        seq->setStyleSheet(QStringLiteral("background: rgb(255,255,128);"));
    } else {
        seq->setStyleSheet(QString());
    }
    // Print is the print window's, with this form's print right.
    const bool printable = env().registry && env().registry->contains(QStringLiteral("pctmreg"));
    if (!printable)
        m_cmd->prnbtn()->setOn(false);
}

bool RegistrationForm::newClick()
{
    if (!m_cmd->newClick())
        return false;
    // With system-given numbers tradeno is read-only, so typing starts in the next field,
    // datadate.
    m_fields.value(m_book->typedNumbers() ? QStringLiteral("tradeno") : QStringLiteral("datadate"))->setFocus();
    return true;
}

bool RegistrationForm::editClick() { return m_cmd->editClick(); }

// The daily sequence runs per registration date, so a changed date needs a new preview. A date
// that cannot be read leaves the shown sequence as it is.
void RegistrationForm::dateLeft()
{
    if (pcondflag != framework::ScreenMode::Adding)
        return;   // editing a date never renumbers a registration
    const QDate d = g().dateFromText(m_fields.value(QStringLiteral("regdate"))->text());
    if (!d.isValid() || m_book->typedSequence())
        return;
    m_sequenceLocked = true;
    auto n = m_book->previewSequence(d);
    // Shown only, with 0 if the preview fails; entryToSave() sets it back to 0 so that the save
    // takes the real one.
    m_fields.value(QStringLiteral("srno"))->setText(QString::number(n ? *n : 0));
    applyEditing();
}

void RegistrationForm::feesLeft()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    // Uses the same total() as the registration itself. With a fee of 150, a service fee of 50, a
    // deposit of 100 and an emergency fee of 200 it shows 300, since the emergency fee is left
    // out; that is why emprice is not connected to this slot.
    m_fields.value(QStringLiteral("amount"))->setText(readEntry().total().toString(4));
}

void RegistrationForm::patientLeft()
{
    // The "..." beside the patient: the customer query window, cCtmno its answer.
    const QVariant picked = env().registry && env().registry->contains(QStringLiteral("ctmsfmt"))
        ? env().registry->openModal(env(), QStringLiteral("ctmsfmt"), {})
        : QVariant();
    // If the window is not registered, picked is an invalid QVariant, which reads as empty text,
    // so one test covers a missing window and a blank answer.
    const QString number = picked.toString();
    if (!number.trimmed().isEmpty() && number != u"NOSHOW")
        m_fields.value(QStringLiteral("ctmno"))->setText(number.trimmed());
    refreshDisplays();
}

bool RegistrationForm::saveClick()
{
    // The toolbar's save: the book's save through this screen's row.
    return m_cmd->saveClick();
}

void RegistrationForm::abortClick()
{
    // Numbers that a failed save took are given up with the entry: they are not handed back, which
    // leaves a gap in the numbering.
    m_pending = {};
    m_cmd->abortClick();
    showEntry();
}

bool RegistrationForm::delClick()
{
    if (!m_cmd->delClick())
        return false;
    // Logged only after the delete has gone through, and with the number kept in m_deleting, since
    // the row that held it is gone.
    m_book->deleted(m_deleting);
    return true;
}

void RegistrationForm::closeClick() { m_cmd->closeClick(); }

// Takes 0 for the first row, -1 for the previous and 1 for the next; any other value goes to the
// last. Refused outside browsing, so an entry under way is not left.
bool RegistrationForm::move(int where)
{
    if (pcondflag != framework::ScreenMode::Browsing)
        return false;
    switch (where) {
    case 0: return m_pointer->topClick();
    case -1: return m_pointer->backClick();
    case 1: return m_pointer->nextClick();
    default: return m_pointer->endClick();
    }
}

void RegistrationForm::goToNumber(const QString& tradeno)
{
    store::Cursor* c = registrations();
    // The set is read again first, so that registrations stored since it was opened can be found.
    // showFailure() returns true for a good status; a failed read ends the move here.
    if (store::Status s = c->requery(); !showFailure(s))
        return;
    auto found = c->locate(QStringLiteral("tradeno"), tradeno.trimmed());
    // A registration deleted meanwhile: the first one.
    if (!found || !*found || c->value(QStringLiteral("tradeno")).toString().trimmed() != tradeno.trimmed())
        showFailure(c->first());
    refreshForm();
}

void RegistrationForm::seaClick()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("ctmregsfmt")))
        return;
    // cTradeno: what the query window answers; blank or "NOSHOW" is nothing chosen.
    const QString picked = env().registry->openModal(env(), QStringLiteral("ctmregsfmt"), {}).toString();
    if (picked.trimmed().isEmpty() || trade::isNoShow(picked))
        return;
    goToNumber(picked);
}

// Prints the registration of the cursor's row, by its number; text typed in the fields but not
// saved plays no part.
void RegistrationForm::prnClick()
{
    if (!hasRight(6) || !env().registry || !env().registry->contains(QStringLiteral("pctmreg")))
        return;
    (void)env().registry->openModal(env(), QStringLiteral("pctmreg"), {entry().tradeno});  // unused
}

void RegistrationForm::browseClick()
{
    if (pcondflag != framework::ScreenMode::Browsing)
        return;
    // The list returns the chosen registration's number, blank when nothing was chosen;
    // goToNumber() then moves the form's own cursor there.
    const QString key = framework::openBrowseList(*this, QStringLiteral("lookctmregbrs"), framework::BrowseList::sortable(registrationBrowseSet()));
    if (key.trimmed().isEmpty())
        return;
    goToNumber(key);
}

void RegistrationForm::adjustClick() { m_cmd->showClick(); }

// Serves the "..." buttons without a window of their own. A field that has no picker does nothing,
// and an empty choice leaves the field as it was.
void RegistrationForm::usedValuesClick(const QString& field)
{
    const UsedValuesPicker* p = usedValuesPicker(field);
    if (!p)
        return;
    const QString picked = pickUsedValue(env(), *p);
    if (!picked.isEmpty()) {
        m_fields.value(field)->setText(picked);
        m_fields.value(field)->setFocus();
    }
}

// Slots are offered for one date, so a readable registration date has to be in the field first.
// The doctor's code is passed along as typed, and the choice sets the slot alone.
void RegistrationForm::slotClick()
{
    const QDate d = g().dateFromText(m_fields.value(QStringLiteral("regdate"))->text());
    if (!d.isValid()) {
        core::msgbox(g(), QStringLiteral("S 請選擇掛號日期"));
        return;
    }
    const QString picked = pickSlotDoctor(env(), d, m_fields.value(QStringLiteral("salesno"))->text());
    if (!picked.isEmpty()) {
        m_fields.value(QStringLiteral("hrno"))->setText(picked);
        m_fields.value(QStringLiteral("hrno"))->setFocus();
        refreshDisplays();
    }
}

void RegistrationForm::doctorClick()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("seeksales3")))
        return;
    // Opens with 20 blanks rather than the doctor now in the field, unlike F2, which opens
    // seeksales1 with the field's text.
    const QString picked = env().registry->openModal(env(), QStringLiteral("seeksales3"), {QString(20, u' ')}).toString();
    if (!picked.trimmed().isEmpty() && picked != u"NOSHOW") {
        m_fields.value(QStringLiteral("salesno"))->setText(picked.trimmed());
        refreshDisplays();
    }
}

void RegistrationForm::calendarClick(const QString& field)
{
    if (!env().registry || !env().registry->contains(QStringLiteral("calendar")))
        return;
    QLineEdit* e = m_fields.value(field);
    const QVariant d = env().registry->openModal(env(), QStringLiteral("calendar"), {g().dateFromText(e->text())});
    // Anything but a valid date, such as a closed window's answer, leaves the field unchanged.
    if (d.typeId() == QMetaType::QDate && d.toDate().isValid()) {
        e->setText(g().dateText(d.toDate()));
        // Text set from code emits no editingFinished, so the sequence preview for the new date
        // has to be started here.
        if (field == u"regdate")
            dateLeft();
    }
}

} // namespace vn::clinic
