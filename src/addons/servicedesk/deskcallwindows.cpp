/*
 * Builds the windows for telephone work: identifying an unknown caller, dialling by keypad or
 * search, dialling from a given list of numbers, and leaving a message. Widgets are made once in a
 * constructor, and afterStart resets or refills them from the opening arguments. The caller search
 * runs through pickCaller, dialling through dialFrom and message writing through writeMessage, and
 * these helpers show their own messages, so the forms mostly just act on the result. The unknown
 * caller window also remembers in pstemp which master was searched last, and its later buttons
 * depend on that.
 */
#include "addons/servicedesk/deskcallwindows.h"

#include "addons/servicedesk/deskwindows.h"
#include "core/globals.h"
#include "framework/dateedit.h"
#include "framework/lookup.h"
#include "framework/matchlist.h"
#include "framework/registry.h"
#include "masters/customers.h"
#include "store/store.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::addons {

namespace {

QString utf(const char* t) { return QString::fromUtf8(t); }

// The object name identifies the widget independently of its caption; the parent owns the button,
// so callers need not delete it.
QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(utf(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A byte count of 0 means no length limit, which the read-only boxes use since nobody types into
// them.
QLineEdit* line(QWidget* parent, const char* name, int bytes)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (bytes > 0)
        framework::limitBytes(e, bytes);
    return e;
}

// The staff code, the reply date and the message, in rows of `grid` from `row`.
MessageFields messageFields(framework::StdForms& form, QGridLayout* grid, int row)
{
    // Occupies three rows and three columns of the grid, from `row` to `row` + 2. The widgets
    // belong to the form; the returned struct merely points at them and must not be used after the
    // form is gone.
    MessageFields m;
    m.staff = new framework::FGetKey(QStringLiteral("fgetsales"), &form, utf("轉交業務"));
    m.staff->rule().pshowform = QStringLiteral("seeksales");
    m.staff->rule().pshowselect = QStringLiteral("sales");
    m.staff->rule().pshowkey = QStringLiteral("salesno");
    m.staff->rule().pshoworder = QStringLiteral("salesn");
    m.staff->rule().pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    m.staff->text1()->setMaxLength(10);
    m.staffName = new QLabel(&form);
    m.staffName->setObjectName(QStringLiteral("salesname"));
    QLabel* name = m.staffName;
    // The lambda holds the address of the store, not the local `form` reference. The label is the
    // connection's context object, so the connection ends with the label.
    store::Store* st = &form.env().store;
    QObject::connect(m.staff->text1(), &framework::LookupEdit::validated, name,
                     [name, st](const QString& v) { name->setText(staffName(*st, v)); });
    grid->addWidget(m.staff, row, 0, 1, 2);
    grid->addWidget(m.staffName, row, 2);
    m.reply = framework::makeDateEdit(&form, QStringLiteral("svokdate"), form.g().dateFormat());
    // An invalid QDate stands for "no reply date". messageOf reads the box back through
    // dateOrBlank, the counterpart of this call.
    framework::setDateOrBlank(m.reply, QDate());
    grid->addWidget(new QLabel(utf("預計回覆日期"), &form), row + 1, 0);
    grid->addWidget(m.reply, row + 1, 1);
    m.memo = new QPlainTextEdit(&form);
    m.memo->setObjectName(QStringLiteral("askmemo"));
    m.memo->setMinimumHeight(80);
    grid->addWidget(new QLabel(utf("留言"), &form), row + 2, 0, Qt::AlignTop);
    grid->addWidget(m.memo, row + 2, 1, 1, 2);
    return m;
}

// Captioned boxes, one a row from `row`; answers the next free row.
int captionedRows(QWidget* form, QGridLayout* grid, int row, std::initializer_list<std::pair<const char*, QLineEdit*>> boxes)
{
    // The row count comes back so that the message fields can follow directly: five boxes from row
    // 0 answer 5, and messageFields then takes rows 5 to 7.
    for (const auto& [caption, box] : boxes) {
        grid->addWidget(new QLabel(utf(caption), form), row, 0);
        grid->addWidget(box, row, 1, 1, 2);
        ++row;
    }
    return row;
}

// The message written after its refusals, each shown; true when stored.
bool writeMessage(framework::StdForms& form, const SingleMessage& m)
{
    // Refusals are tested before anything is stored, and their text goes to msgbox as it stands. A
    // store failure carries no prefix letter, so "W" is put in front of it below.
    if (const QString refused = singleMessageRefusal(form.g(), m); !refused.isEmpty()) {
        core::msgbox(form.g(), refused);
        return false;
    }
    auto n = writeSingleMessage(form.env().store, form.g(), m, QDateTime::currentDateTime());
    if (!n) {
        core::msgbox(form.g(), QStringLiteral("W") + n.message());
        return false;
    }
    core::msgbox(form.g(), utf("S 留言完成!"));
    return true;
}

// Fills in just the staff code, reply date and text that both message windows share. The calling
// form must still set the party's kind, code and name before writing. The message text is taken
// untrimmed, so its line breaks and spacing survive.
SingleMessage messageOf(const MessageFields& f)
{
    SingleMessage m;
    m.salesno = f.staff->text1()->text().trimmed();
    m.svokdate = framework::dateOrBlank(f.reply);
    m.askmemo = f.memo->toPlainText();
    return m;
}

// The master's form on a record: modeless forms stay open after this window closes.
void openMaster(framework::StdForms& form, PartyKind kind, const QString& code)
{
    // Without a registry, or when the master's form isn't registered, nothing opens and no message
    // appears; the work done before this call stands either way.
    framework::ScreenRegistry* r = form.env().registry;
    const QString name = kind == PartyKind::Customer ? QStringLiteral("ctm") : QStringLiteral("sup");
    if (!r || !r->contains(name))
        return;
    const framework::MenuPosition f = masterFunction(kind);
    // Pad and bar come first because they are the master's own menu position, the pair whose
    // rights addCaller also asks about; the code follows as the record to show.
    const QVariantList args{f.pad, f.bar, code};
    if (r->entry(name)->modality == framework::Modality::Modeless)
        (void)r->open(form.env(), name, args);  // unused
    else
        (void)r->openModal(form.env(), name, args);  // unused
}

// The record picked from a caller search, or nullopt (nothing found: the
// message shown; the list cancelled).
std::optional<QString> pickCaller(framework::StdForms& form, PartyKind kind, const CallerCriteria& c)
{
    // Blank criteria would match nothing anyway, so the store isn't asked, and the user sees the
    // same message as for an unsuccessful search.
    if (c.blank()) {
        core::msgbox(form.g(), utf("S查無資料"));
        return std::nullopt;
    }
    const framework::MatchSet set = callerMatches(form.env().store, kind, c);
    // Probes for a first match before opening the list, so that a search without results ends in a
    // message and not in an empty list window.
    auto any = framework::anyOf(form.env().store, set);
    if (!any) {
        core::msgbox(form.g(), QStringLiteral("W") + any.message());
        return std::nullopt;
    }
    if (!*any) {
        core::msgbox(form.g(), utf("S查無資料"));
        return std::nullopt;
    }
    const QString key = framework::openMatchList(form, kind == PartyKind::Customer ? QStringLiteral("lookctm") : QStringLiteral("looksup"), set)
                            .toString();
    // A blank key and one starting with "NOSHOW" both mean that no record was chosen. The user
    // gets no message in that case, and the calling form leaves its boxes as they were.
    if (key.trimmed().isEmpty() || key.startsWith(QStringLiteral("NOSHOW")))
        return std::nullopt;
    return key.trimmed();
}

} // namespace

// The name label is filled by the lookup's validated signal and not by its text, so it is emptied
// explicitly along with the code; otherwise the previous staff name could stay beside an empty
// box.
void MessageFields::clear()
{
    staff->text1()->clear();
    staffName->clear();
    framework::setDateOrBlank(reply, QDate());
    memo->clear();
}

// Keeps two outcomes apart: a failed request is shown here, while a plain false from requestDial
// is passed on without a message. A null server also answers false. The pointer is borrowed for
// the call; the form keeps ownership.
bool dialFrom(framework::StdForms& form, DialServer* server, const QString& text)
{
    if (!server)
        return false;
    auto r = requestDial(*server, form.g(), text, QDateTime::currentDateTime());
    if (!r) {
        core::msgbox(form.g(), QStringLiteral("S ") + r.message());
        return false;
    }
    return *r;
}

// ---- tunknow -------------------------------------------------------------------------------

UnknownCallerForm::UnknownCallerForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("tunknow"))
{
    setWindowTitle(utf("未知來電通知視窗"));
    // CustomizeWindowHint turns off the default title bar controls and the title alone is added
    // back, so the title bar offers no close button and the user leaves by the buttons below.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    function = framework::MenuPosition{27, 6};
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_incoming = line(this, "incoming", 0);
    // Read-only because this is the number that rang: the phone list, the new record and the
    // message of an unidentified caller take it from this box.
    m_incoming->setReadOnly(true);
    m_code = line(this, "code", 10);
    m_name = line(this, "name", 50);
    m_tel = line(this, "tel", 20);
    m_address = line(this, "address", 60);
    const int row = captionedRows(this, grid, 0,
                                  {{"來電號碼", m_incoming}, {"代號", m_code}, {"名稱", m_name}, {"電話", m_tel}, {"公司地址", m_address}});
    // Starts at the row that captionedRows answered, so a box added to the list above moves the
    // message fields down by itself.
    m_message = messageFields(*this, grid, row);
    auto* buttons = new QHBoxLayout;
    QPushButton* b;
    b = button(this, "ctmbtn", "查客戶");
    connect(b, &QPushButton::clicked, this, [this] { search(PartyKind::Customer); });
    buttons->addWidget(b);
    b = button(this, "supbtn", "查廠商");
    connect(b, &QPushButton::clicked, this, [this] { search(PartyKind::Supplier); });
    buttons->addWidget(b);
    b = button(this, "clearbtn", "清除");
    connect(b, &QPushButton::clicked, this, &UnknownCallerForm::clear);
    buttons->addWidget(b);
    b = button(this, "groupbtn", "加入電話群組");
    connect(b, &QPushButton::clicked, this, [this] { (void)addToPhoneGroup(); });  // shown
    buttons->addWidget(b);
    b = button(this, "newctmbtn", "新增客戶");
    connect(b, &QPushButton::clicked, this, [this] { (void)addNew(PartyKind::Customer); });  // shown
    buttons->addWidget(b);
    b = button(this, "newsupbtn", "新增廠商");
    connect(b, &QPushButton::clicked, this, [this] { (void)addNew(PartyKind::Supplier); });  // shown
    buttons->addWidget(b);
    b = button(this, "msgbtn", "留言");
    connect(b, &QPushButton::clicked, this, [this] { (void)leaveMessage(); });  // shown
    buttons->addWidget(b);
    b = button(this, "exitbtn", "離開");
    connect(b, &QPushButton::clicked, this, &UnknownCallerForm::leave);
    buttons->addWidget(b);
    layout->addLayout(buttons);
    // Every way out lets the caller-ID poll go on.
    connect(this, &StdForms::released, this, [this] { g()._xtelstatus = 0; });
}

// Expects the incoming number as the first argument; a missing one reads as an empty string.
// pstemp goes to 0, meaning that no master has been searched for this call yet. _xtelstatus is 1
// from here until the released handler set up in the constructor puts it back to 0.
void UnknownCallerForm::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    pstemp = 0;
    m_incoming->setText(args.value(0).toString().trimmed());
    for (QLineEdit* e : {m_code, m_name, m_tel, m_address})
        e->clear();
    m_message.clear();
    g()._xtelstatus = 1;
}

void UnknownCallerForm::search(PartyKind kind)
{
    // 1 stands for the customer master and 2 for the supplier master. addToPhoneGroup and
    // leaveMessage read this later to know which master the code box refers to.
    pstemp = kind == PartyKind::Customer ? 1 : 2;
    const CallerCriteria c{m_code->text(), m_name->text(), m_tel->text(), m_address->text()};
    const std::optional<QString> picked = pickCaller(*this, kind, c);
    if (!picked)
        return;
    const bool customer = kind == PartyKind::Customer;
    // The pick yields just a code, so the record is read again for the boxes; ORDER BY _rid
    // settles on the earliest record if the code occurs twice. The column order must match the
    // value indexes below.
    auto q = env().store.exec(customer ? QStringLiteral("SELECT ctmno, ctmname, tel1, addressc FROM st.ctm WHERE ctmno = :c ORDER BY _rid")
                                       : QStringLiteral("SELECT supno, supname, tel1, addressc FROM st.sup WHERE supno = :c ORDER BY _rid"),
                              {{QStringLiteral("c"), *picked}});
    if (!q || !q->next())
        return;
    m_code->setText(q->value(0).toString());
    m_name->setText(q->value(1).toString());
    m_tel->setText(q->value(2).toString());
    m_address->setText(q->value(3).toString());
}

void UnknownCallerForm::clear()
{
    // The incoming number and the message fields are left alone, so a new search can start without
    // losing the call or a message already being written.
    for (QLineEdit* e : {m_code, m_name, m_tel, m_address})
        e->clear();
}

bool UnknownCallerForm::addToPhoneGroup()
{
    // Without an incoming number there is nothing to append, and the button does nothing visible.
    if (m_incoming->text().trimmed().isEmpty())
        return false;
    if (pstemp == 1 || pstemp == 2) {
        const PartyKind kind = pstemp == 1 ? PartyKind::Customer : PartyKind::Supplier;
        const store::Status s = addToPhoneList(env().store, g(), kind, m_code->text(), m_incoming->text());
        if (s) {
            // The code is copied out before release(), so that opening the master's form doesn't
            // depend on the boxes once this window has been let go.
            const QString code = m_code->text().trimmed();
            release();
            openMaster(*this, kind, code);
            return true;
        }
        core::msgbox(g(), QStringLiteral("S ") + s.message());
    }
    core::msgbox(g(), nothingForPhoneList());
    return false;
}

bool UnknownCallerForm::addNew(PartyKind kind)
{
    // The kind comes from the button pressed, not from pstemp, so a record can be added without a
    // search first. The values are positional and follow the member order of NewCaller; the
    // incoming number goes last and takes precedence over the typed telephone.
    const NewCaller c{kind, m_code->text(), m_name->text(), m_tel->text(), m_address->text(), m_incoming->text()};
    if (const store::Status s = addCaller(env().store, g(), c); !s) {
        core::msgbox(g(), QStringLiteral("S ") + s.message());
        return false;
    }
    core::msgbox(g(), utf("S 新增完成"));
    const QString code = m_code->text().trimmed();
    release();
    openMaster(*this, kind, code);
    return true;
}

bool UnknownCallerForm::leaveMessage()
{
    SingleMessage m = messageOf(m_message);
    m.code = m_code->text();
    m.name = m_name->text();
    // What goes into the message depends on how the caller was identified. After a customer search
    // it carries kind, code and name; after a supplier search the address too. With neither, kind
    // stays empty, and the address and the incoming number are added so that the caller can still
    // be traced.
    if (pstemp == 1) {
        m.kind = PartyKind::Customer;
    } else if (pstemp == 2) {
        m.kind = PartyKind::Supplier;
        m.address = m_address->text();
    } else {
        m.kind = std::nullopt;
        m.address = m_address->text();
        m.tel = m_incoming->text().trimmed();
    }
    // A refused or failed message keeps the window open with everything typed still in place.
    if (!writeMessage(*this, m))
        return false;
    release();
    return true;
}

void UnknownCallerForm::leave() { release(); }

// ---- phonecall -----------------------------------------------------------------------------

PhoneCallForm::PhoneCallForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("phonecall"))
{
    setWindowTitle(utf("電話撥號視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    function = framework::MenuPosition{27, 8};
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(utf("撥出號碼"), this));
    m_number = line(this, "number", 30);
    numberRow->addWidget(m_number, 1);
    left->addLayout(numberRow);
    auto* pad = new QGridLayout;
    // The string is in keypad reading order, three keys to a row: "5" has index 4 and lands in row
    // 1, column 1, while "0" has index 10 and lands in row 3, column 1.
    const char* keys = "123456789*0#";
    for (int i = 0; i < 12; ++i) {
        const QChar k = QLatin1Char(keys[i]);
        auto* b = new QPushButton(QString(k), this);
        // "*" and "#" are spelled out in the object names, giving "keystar" and "keyhash" beside
        // "key0" to "key9".
        b->setObjectName(QStringLiteral("key") + (k == u'*' ? QStringLiteral("star") : k == u'#' ? QStringLiteral("hash") : QString(k)));
        b->setMinimumSize(48, 36);
        connect(b, &QPushButton::clicked, this, [this, k] { key(k); });
        pad->addWidget(b, i / 3, i % 3);
    }
    left->addLayout(pad);
    auto* dialButton = button(this, "dialbtn", "撥號");
    connect(dialButton, &QPushButton::clicked, this, [this] { (void)dial(m_number->text()); });  // shown
    left->addWidget(dialButton);
    auto* criteria = new QGridLayout;
    int row = 0;
    // The order matters: search() reads m_criteria by index as code, name, telephone and address.
    // A box inserted in between would shift the criteria without a compile error.
    for (auto [name, caption, bytes] : {std::tuple{"code", "代號", 10}, std::tuple{"name", "名稱", 50}, std::tuple{"tel", "電話", 20},
                                        std::tuple{"address", "公司地址", 60}}) {
        QLineEdit* e = line(this, name, bytes);
        criteria->addWidget(new QLabel(utf(caption), this), row, 0);
        criteria->addWidget(e, row, 1);
        m_criteria.append(e);
        ++row;
    }
    left->addLayout(criteria);
    auto* searchRow = new QHBoxLayout;
    QPushButton* b = button(this, "ctmbtn", "查客戶");
    connect(b, &QPushButton::clicked, this, [this] { search(PartyKind::Customer); });
    searchRow->addWidget(b);
    b = button(this, "supbtn", "查廠商");
    connect(b, &QPushButton::clicked, this, [this] { search(PartyKind::Supplier); });
    searchRow->addWidget(b);
    b = button(this, "clearbtn", "清除");
    connect(b, &QPushButton::clicked, this, &PhoneCallForm::clear);
    searchRow->addWidget(b);
    b = button(this, "exitbtn", "離開");
    connect(b, &QPushButton::clicked, this, &PhoneCallForm::leave);
    searchRow->addWidget(b);
    left->addLayout(searchRow);
    left->addStretch(1);
    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setHorizontalHeaderLabels({utf("電話"), utf("撥號")});
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Lets eventFilter notice the focus entering the table. The cells stay editable here, unlike
    // in the call-out window, because a number may be typed straight into the list.
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    m_server = std::make_unique<StatusTableDialServer>(statusFolder(env.g), env.g.english());
    resize(760, 460);
    connect(this, &StdForms::released, this, [this] { g()._xtelstatus = 0; });
}

// Opening arguments are ignored; the window starts empty each time, with the cursor in the number
// box ready for typing.
void PhoneCallForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    m_number->clear();
    for (QLineEdit* e : m_criteria)
        e->clear();
    m_list->setRowCount(0);
    m_number->setFocus();
}

bool PhoneCallForm::eventFilter(QObject* watched, QEvent* e)
{
    // Entering an empty list gives it a blank row to type a number into.
    if (watched == m_list && e->type() == QEvent::FocusIn && m_list->rowCount() == 0)
        addRow(QString());
    // The event goes on to the base class whether or not a row was added, so the table still
    // receives its focus normally.
    return StdForms::eventFilter(watched, e);
}

void PhoneCallForm::addRow(const QString& tel)
{
    const int r = m_list->rowCount();
    m_list->insertRow(r);
    m_list->setItem(r, 0, new QTableWidgetItem(tel));
    auto* b = new QPushButton(utf("撥號"), m_list);
    b->setObjectName(QStringLiteral("rowdial"));
    // The row is looked up at the moment of the click by finding this button in column 1, so no
    // row number has to be remembered. The text is read then as well, which means that a number
    // edited in the cell is dialled as edited.
    connect(b, &QPushButton::clicked, this, [this, b] {
        for (int i = 0; i < m_list->rowCount(); ++i)
            if (m_list->cellWidget(i, 1) == b && m_list->item(i, 0))
                (void)dial(m_list->item(i, 0)->text());  // shown
    });
    m_list->setCellWidget(r, 1, b);
}

// A row without an item still gives an empty string, so positions in the answer equal row numbers.
QStringList PhoneCallForm::listed() const
{
    QStringList out;
    for (int i = 0; i < m_list->rowCount(); ++i)
        out.append(m_list->item(i, 0) ? m_list->item(i, 0)->text() : QString());
    return out;
}

// Replaces the list instead of adding to it; the old rows go together with their dial buttons.
void PhoneCallForm::fill(const QStringList& numbers)
{
    m_list->setRowCount(0);
    for (const QString& n : numbers)
        addRow(n);
}

void PhoneCallForm::key(QChar k)
{
    // keypad() works out the new text from the present one and the key. Focus then returns from
    // the clicked button to the box, with the cursor at the end, so typing can go on from the
    // keyboard.
    m_number->setText(keypad(m_number->text(), k));
    m_number->setFocus();
    m_number->setCursorPosition(int(m_number->text().size()));
}

bool PhoneCallForm::dial(const QString& text)
{
    // Blank text is dropped without a message, which covers the empty row that focusing the list
    // creates.
    if (text.trimmed().isEmpty())
        return false;
    return dialFrom(*this, m_server.get(), text);
}

void PhoneCallForm::search(PartyKind kind)
{
    const CallerCriteria c{m_criteria[0]->text(), m_criteria[1]->text(), m_criteria[2]->text(), m_criteria[3]->text()};
    const std::optional<QString> picked = pickCaller(*this, kind, c);
    if (!picked)
        return;
    auto q = env().store.exec(kind == PartyKind::Customer ? QStringLiteral("SELECT mobtel FROM st.ctm WHERE ctmno = :c ORDER BY _rid")
                                                          : QStringLiteral("SELECT mobtel FROM st.sup WHERE supno = :c ORDER BY _rid"),
                              {{QStringLiteral("c"), *picked}});
    // The number box gets the mobile number of the earliest record with this code, the same record
    // numbersOf reads for the list. A failed query or a missing record empties the box, so no
    // earlier caller's number remains ready to dial.
    m_number->setText(q && q->next() ? q->value(0).toString() : QString());
    auto numbers = numbersOf(env().store, kind, *picked);
    if (numbers && !numbers->isEmpty())
        fill(*numbers);
}

// Goes further than the clear button of the unknown caller window: the number to dial and the list
// are emptied along with the criteria.
void PhoneCallForm::clear()
{
    for (QLineEdit* e : m_criteria)
        e->clear();
    m_number->clear();
    m_list->setRowCount(0);
}

void PhoneCallForm::leave() { release(); }

// ---- callout -------------------------------------------------------------------------------

CallOutForm::CallOutForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("callout"))
{
    setWindowTitle(utf("電話撥號群組視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    function = framework::MenuPosition{27, 9};
    auto* layout = new QVBoxLayout(this);
    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setHorizontalHeaderLabels({utf("電話"), utf("撥號")});
    // The numbers are handed in by whoever opens the window and are dialled as given, so editing
    // is switched off.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_list);
    auto* exit = button(this, "exitbtn", "離開");
    connect(exit, &QPushButton::clicked, this, [this] { release(); });
    layout->addWidget(exit, 0, Qt::AlignRight);
    m_server = std::make_unique<StatusTableDialServer>(statusFolder(env.g), env.g.english());
    resize(420, 360);
}

void CallOutForm::afterStart(const QVariantList& args)
{
    // The first argument is the list of numbers. QVariant also turns a single string into a list
    // of one, and a missing argument gives an empty table.
    const QStringList numbers = args.value(0).toStringList();
    m_list->setRowCount(0);
    for (const QString& n : numbers) {
        const int r = m_list->rowCount();
        m_list->insertRow(r);
        m_list->setItem(r, 0, new QTableWidgetItem(n));
        auto* b = new QPushButton(utf("撥號"), m_list);
        b->setObjectName(QStringLiteral("rowdial"));
        // A fixed row number is enough here: rows are appended in order and removed just by
        // emptying the whole table, so a button's row can't change during its life.
        connect(b, &QPushButton::clicked, this, [this, r] { (void)dialRow(r); });  // shown
        m_list->setCellWidget(r, 1, b);
    }
}

bool CallOutForm::dialRow(int row)
{
    // item() answers null for a row outside the table, in which case nothing is dialled and false
    // comes back.
    QTableWidgetItem* item = m_list->item(row, 0);
    return item && dialFrom(*this, m_server.get(), item->text());
}

// ---- addmsg --------------------------------------------------------------------------------

AddMessageForm::AddMessageForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("addmsg"))
{
    setWindowTitle(utf("留言記錄視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    function = framework::MenuPosition{27, 7};
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Code and kind are fixed by the opening arguments and therefore read-only; the name stays
    // editable and is read from its box when the message is stored.
    m_code = line(this, "code", 0);
    m_code->setReadOnly(true);
    m_type = line(this, "type", 0);
    m_type->setReadOnly(true);
    m_name = line(this, "name", 50);
    const int row = captionedRows(this, grid, 0, {{"代號", m_code}, {"類別", m_type}, {"名稱", m_name}});
    m_message = messageFields(*this, grid, row);
    auto* buttons = new QHBoxLayout;
    QPushButton* b = button(this, "msgbtn", "留言");
    connect(b, &QPushButton::clicked, this, [this] { (void)leaveMessage(); });  // shown
    buttons->addWidget(b);
    b = button(this, "historybtn", "歷史");
    connect(b, &QPushButton::clicked, this, &AddMessageForm::history);
    buttons->addWidget(b);
    // This button and the SMS one are kept as members because afterStart switches them on or off
    // at each opening.
    m_mail = button(this, "mailbtn", "傳郵件");
    connect(m_mail, &QPushButton::clicked, this, &AddMessageForm::mail);
    buttons->addWidget(m_mail);
    m_sms = button(this, "smsbtn", "傳簡訊");
    connect(m_sms, &QPushButton::clicked, this, &AddMessageForm::sms);
    buttons->addWidget(m_sms);
    b = button(this, "exitbtn", "離開");
    connect(b, &QPushButton::clicked, this, [this] { release(); });
    buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(640, 420);
}

void AddMessageForm::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    const QString type = args.value(0).toString().trimmed();
    // Arguments are kind, code and name in that order. Just the exact text 廠商 makes a supplier;
    // anything else, an empty value included, is taken as a customer. The type box shows the kind
    // decided here, not the text passed in.
    m_kind = type == utf("廠商") ? PartyKind::Supplier : PartyKind::Customer;
    m_codeText = args.value(1).toString().trimmed();
    m_type->setText(m_kind == PartyKind::Supplier ? utf("廠商") : utf("客戶"));
    m_code->setText(m_codeText);
    m_name->setText(args.value(2).toString().trimmed());
    m_message.clear();
    // The mail and SMS windows are another add-on's: off until they are there.
    m_mail->setEnabled(env().registry && env().registry->contains(QStringLiteral("addmail")));
    m_sms->setEnabled(env().registry && env().registry->contains(QStringLiteral("addmsg2")));
}

bool AddMessageForm::leaveMessage()
{
    // The shared fields come from messageOf; kind and code come from the members set at opening,
    // so the message stays tied to the caller the window was opened for.
    SingleMessage m = messageOf(m_message);
    m.kind = m_kind;
    m.code = m_codeText;
    m.name = m_name->text();
    if (!writeMessage(*this, m))
        return false;
    // The window stays on the same caller for a further message.
    m_name->clear();
    m_message.clear();
    return true;
}

void AddMessageForm::history()
{
    // The kind decides both the field by which the history is searched and the wording shown when
    // there is none.
    const bool customer = m_kind == PartyKind::Customer;
    (void)showHistory(*this, customer ? QStringLiteral("ctmno") : QStringLiteral("supno"), m_codeText,
                      customer ? utf("S 無此客戶留言記錄") : utf("S 無此廠商留言記錄"));  // shown
}

void AddMessageForm::mail()
{
    // The add-on's refusal is asked first, so the user learns the reason before any window is
    // tried. The registry is tested again although the button's state already follows it, which
    // keeps the method usable when called directly.
    if (const QString refused = masters::addOnRefusal(g(), masters::AddOn::Mail); !refused.isEmpty()) {
        core::msgbox(g(), refused);
        return;
    }
    if (env().registry && env().registry->contains(QStringLiteral("addmail")))
        env().registry->openModal(env(), QStringLiteral("addmail"), {m_type->text(), m_codeText, m_name->text(), QString()});
}

void AddMessageForm::sms()
{
    if (const QString refused = masters::addOnRefusal(g(), masters::AddOn::Sms); !refused.isEmpty()) {
        core::msgbox(g(), refused);
        return;
    }
    const bool customer = m_kind == PartyKind::Customer;
    // min() makes the query answer exactly one row: the lowest number if several records share the
    // code, or null if none matches. Null and a failed query both reach the SMS window as an empty
    // number.
    auto mob = env().store.scalar(customer ? QStringLiteral("SELECT min(mobtel) FROM st.ctm WHERE ctmno = :c")
                                           : QStringLiteral("SELECT min(mobtel) FROM st.sup WHERE supno = :c"),
                                  {{QStringLiteral("c"), m_codeText}});
    if (env().registry && env().registry->contains(QStringLiteral("addmsg2")))
        env().registry->openModal(env(), QStringLiteral("addmsg2"), {mob ? mob->toString() : QString()});
}

} // namespace vn::addons
