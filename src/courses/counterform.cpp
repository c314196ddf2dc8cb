/*
 * Draws the counter window and turns what the user does in it into calls on FrontCounter, which
 * holds the customer being served. The event filter sends a field's focus-out to leave() and its
 * F2 or double-click to pick(); both pass FrontCounter's answer to answer(), which shows messages,
 * new text and the loaded customer. A button goes through press(), which tests it before opening
 * its window through the registry. m_skipCheck ties a picker to the focus-out that follows it, so
 * pick() and leave() have to be changed together.
 */
#include "courses/counterform.h"

#include "core/globals.h"
#include "core/numberpictures.h"
#include "core/settingpositions.h"
#include "courses/catalogue.h"
#include "courses/counterlists.h"
#include "framework/matchlist.h"
#include "framework/registry.h"
#include "masters/customerpickers.h"
#include "store/texts.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::courses {

namespace {

// One row describes a search field for both the constructor, which builds the edit from it, and
// pick(), which looks up the picker's registry name.
struct SearchField {
    CounterField field;
    const char* name;
    const char* caption;
    const char* picker;   // nullptr: none
    int width;            // characters
};
// The order here is the order on screen. The three rows with a picker are the same three that
// eventFilter() calls `coded`; a picker added here also needs its field added there, or F2 will
// not reach it.
const SearchField kSearchFields[] = {
    {CounterField::Customer, "ctmno", "客戶代號", "seekctm", 30},
    {CounterField::Name, "ctmname", "客戶名稱", nullptr, 50},
    {CounterField::Address, "address", "客戶地址", nullptr, 60},
    {CounterField::Phone, "tel", "電　　話", nullptr, 20},
    {CounterField::Order, "salcno", "訂購單號", "seekcosalc", 10},
    {CounterField::Course, "cono", "療程代號", "seekcourse", 20},
};

// Each name has to match a key in showCustomer(), otherwise the field stays blank. "ctmno" and
// "ctmname" are also object names of search fields, so use shown() and search() rather than a
// lookup by object name.
const std::pair<const char*, const char*> kShownFields[] = {
    {"ctmno", "目前作業客戶代號"}, {"ctmname", "名　　稱"}, {"tel1", "電　　話"},     {"mobtel", "行　　動"},
    {"addresss", "地　　址"},     {"idno", "身份証號"},     {"stdate", "有效起日"},   {"enddate", "有效止日"},
    {"unpaid", "未收金額"},       {"prepay", "預收餘額"},   {"points", "剩餘點數"},   {"today", "今天日期"},
};

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

} // namespace

CounterForm::CounterForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("counter")), m_counter(std::make_unique<FrontCounter>(env.store, env.g))
{
    setWindowTitle(QStringLiteral("櫃檯作業"));
    // No close box: "結束作業" closes the counter.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* page = new QVBoxLayout(this);
    auto* outer = new QHBoxLayout;
    page->addLayout(outer);
    page->addStretch(1);

    auto* searchBox = new QGroupBox(QStringLiteral("查詢資料輸入視窗"), this);
    auto* searchGrid = new QGridLayout(searchBox);
    const bool upper = g().getmark(framework::m80_upper, 1) == u"1";
    int row = 0;
    for (const SearchField& f : kSearchFields) {
        auto* e = new QLineEdit(searchBox);
        e->setObjectName(QLatin1String(f.name));
        e->setMaxLength(f.width);
        e->installEventFilter(this);
        // Only the fields with a picker are turned to upper case. Name, address and phone searches
        // match case for case, so their text stays as typed.
        if (f.picker) {
            e->setToolTip(QStringLiteral("按兩下或 F2 可開啟查詢視窗"));
            if (upper)
                connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                    if (t != t.toUpper()) {
                        // setText() moves the cursor to the end, which would disturb typing in the
                        // middle of a code, so the position is put back. setText() does not emit
                        // textEdited, so this slot does not call itself.
                        const int at = e->cursorPosition();
                        e->setText(t.toUpper());
                        e->setCursorPosition(at);
                    }
                });
        }
        m_search.insert(int(f.field), e);
        searchGrid->addWidget(new QLabel(industryCaption(g(), QString::fromUtf8(f.caption)), searchBox), row, 0);
        searchGrid->addWidget(e, row, 1);
        ++row;
    }

    auto* shownBox = new QGroupBox(QStringLiteral("客戶資料"), this);
    auto* shownGrid = new QGridLayout(shownBox);
    row = 0;
    for (const auto& [name, caption] : kShownFields) {
        auto* e = new QLineEdit(shownBox);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        const QString n = QLatin1String(name);
        if (n == u"unpaid" || n == u"prepay" || n == u"points")
            e->setAlignment(Qt::AlignRight);
        m_shown.insert(n, e);
        shownGrid->addWidget(new QLabel(QString::fromUtf8(caption), shownBox), row, 0);
        shownGrid->addWidget(e, row, 1);
        ++row;
    }

    auto* menuBox = new QWidget(this);
    auto* menu = new QGridLayout(menuBox);
    // A caption over the buttons; it does nothing.
    auto* title = new QPushButton(QStringLiteral("選單查詢"), menuBox);
    title->setObjectName(QStringLiteral("menucaption"));
    title->setFlat(true);
    title->setFocusPolicy(Qt::NoFocus);
    menu->addWidget(title, 0, 0, 1, 2);
    // Maps each button to the form name of its window. The closing button is added to m_buttons
    // later but gets no entry here, as it opens no window.
    QHash<QString, QString> opens;
    int n = 0;
    for (const CounterButton& b : counterButtons()) {
        auto* button = new QPushButton(counterCaption(g(), b), menuBox);
        const QString name = QLatin1String(b.name);
        button->setObjectName(name);
        button->setMinimumHeight(40);
        connect(button, &QPushButton::clicked, this, [this, name] { press(name); });
        m_buttons.insert(name, button);
        opens.insert(name, QLatin1String(b.opens));
        // Two buttons a row, starting below the caption in row 0: n = 0 and 1 fill row 1, n = 2
        // starts row 2.
        menu->addWidget(button, 1 + n / 2, n % 2);
        ++n;
    }
    auto* close = new QPushButton(QStringLiteral("結束作業"), menuBox);
    close->setObjectName(QStringLiteral("closebtn"));
    close->setMinimumHeight(40);
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    m_buttons.insert(QStringLiteral("closebtn"), close);
    // The closing button takes the next free cell: after five buttons that is row 3, column 1. The
    // stretch then goes to the empty row 4, which keeps the buttons together at the top.
    menu->addWidget(close, 1 + n / 2, n % 2);
    menu->setRowStretch(2 + n / 2, 1);
    enableRegisteredOpeners(m_buttons, opens);

    outer->addWidget(searchBox, 3, Qt::AlignTop);
    outer->addWidget(shownBox, 3, Qt::AlignTop);
    outer->addWidget(menuBox, 2, Qt::AlignTop);

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Moving the focus by shortcut is an ordinary leave for the field that had it, so its text is
    // looked up first and a refusal brings the focus back.
    connect(f5, &QShortcut::activated, this, [this] { search(CounterField::Customer)->setFocus(Qt::ShortcutFocusReason); });
    auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(f7, &QShortcut::activated, this, [this] { search(CounterField::Name)->setFocus(Qt::ShortcutFocusReason); });
    resize(1180, 560);
}

CounterForm::~CounterForm() = default;

void CounterForm::afterStart(const QVariantList&)
{
    // The search fields take input: the counter stays in editing mode.
    setMode(framework::ScreenMode::Editing);
    // No customer is loaded yet; this call puts today's date on the screen and leaves the rest
    // blank.
    showCustomer();
    search(CounterField::Customer)->setFocus(Qt::OtherFocusReason);
}

void CounterForm::showCustomer()
{
    const CounterCustomer& c = m_counter->shown();
    const core::NumberPictures p = core::numberPictures(g());
    // Without a customer the amounts stay blank, so that a 0 on screen means a real balance of 0.
    const bool any = !c.ctmno.isEmpty();
    const QHash<QString, QString> values{
        {QStringLiteral("ctmno"), c.ctmno},
        {QStringLiteral("ctmname"), c.ctmname},
        {QStringLiteral("tel1"), c.tel1},
        {QStringLiteral("mobtel"), c.mobtel},
        {QStringLiteral("addresss"), c.addresss},
        {QStringLiteral("idno"), c.idno},
        {QStringLiteral("stdate"), dateText(c.stdate)},
        {QStringLiteral("enddate"), dateText(c.enddate)},
        {QStringLiteral("unpaid"), any ? p.amount(c.unpaid) : QString()},
        {QStringLiteral("prepay"), any ? p.amount(c.prepay) : QString()},
        {QStringLiteral("points"), any ? p.points(c.points) : QString()},
        {QStringLiteral("today"), dateText(g()._xtoday)},
    };
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (QLineEdit* e = m_shown.value(it.key()))
            e->setText(it.value());
}

// The functions capture this form as the parent of the lists they open, so they must not outlive
// it. The trimming matters because a blank answer counts as a cancel.
CounterChoosers CounterForm::choosers()
{
    CounterChoosers c;
    c.customer = [this](const framework::MatchSet& set) { return masters::chooseCustomer(*this, set).trimmed(); };
    c.courseLine = [this](const framework::MatchSet& lines) {
        return framework::openMatchList(*this, QStringLiteral("lookcositem2"), lines).toString().trimmed();
    };
    return c;
}

void CounterForm::answer(CounterField field, const store::Result<CounterAnswer>& a)
{
    // A failed lookup is reported and changes nothing on the screen.
    if (!tell(a.status()))
        return;
    for (const QString& m : a->messages)
        core::msgbox(g(), m);
    // An empty text clears the field, while no text at all leaves the entry as it is.
    if (a->text)
        search(field)->setText(*a->text);
    if (a->loaded)
        showCustomer();
    // Comes last, after the message boxes are closed, so that the focus ends up in the customer
    // field.
    if (a->focusCustomer)
        search(CounterField::Customer)->setFocus(Qt::OtherFocusReason);
}

bool CounterForm::leave(CounterField field)
{
    // The first leave after a picker passes unchecked, once. The mark names one field, so leaving
    // another field in between does not use it up.
    if (m_skipCheck == int(field)) {
        m_skipCheck = -1;
        return true;
    }
    auto a = m_counter->leave(field, search(field)->text(), choosers());
    answer(field, a);
    // Only a refusal holds the focus. After a store error, which answer() has already reported,
    // the user can still leave the field.
    return !a || !a->refused;
}

void CounterForm::pick(CounterField field)
{
    const SearchField* f = nullptr;
    for (const SearchField& each : kSearchFields)
        if (each.field == field)
            f = &each;
    if (!f || !f->picker || !env().registry || !env().registry->contains(QLatin1String(f->picker)))
        return;
    QLineEdit* e = search(field);
    const QVariant chosen = env().registry->openModal(env(), QLatin1String(f->picker), {e->text(), 5, 20});
    // Set before the answer is looked at, so a cancelled picker also lets the user leave the field
    // once without a check.
    m_skipCheck = int(field);
    const QString key = chosen.toString();
    if (!chosen.isValid() || key == u"NOSHOW" || key.trimmed().isEmpty())
        return;
    // The field shows the trimmed key, while picked() gets the key as the picker returned it.
    // answer() may then replace or clear this text.
    e->setText(key.trimmed());
    answer(field, m_counter->picked(field, key, choosers()));
}

void CounterForm::press(const QString& name)
{
    const CounterButton* b = counterButton(name);
    if (!b)
        return;
    const QString current = m_counter->current();
    const QString refusal = counterRefusal(g(), *b, current);
    // Recognises the refusal for want of a customer by its text, to tell it from a refusal by
    // switch or right, after which the points are still read again.
    const bool blank = b->blankMessage && refusal == QString::fromUtf8(b->blankMessage);
    if (!refusal.isEmpty())
        core::msgbox(g(), refusal);
    else if (env().registry && env().registry->contains(QLatin1String(b->opens)))
        env().registry->openModal(env(), QLatin1String(b->opens), counterArguments(*b, current));
    // The points are read again whether or not the form opened, but not
    // when there was no customer to open it for.
    if (b->rereadsPoints && !blank) {
        // If the reading fails the error is shown, and the fields are then filled with what
        // FrontCounter holds.
        tell(m_counter->rereadPoints());
        showCustomer();
    }
}

bool CounterForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* e = qobject_cast<QLineEdit*>(watched);
    int field = -1;
    // For a watched object that is no line edit, e is null and the loop ends at once, leaving
    // field at -1.
    for (auto it = m_search.constBegin(); it != m_search.constEnd() && e; ++it)
        if (it.value() == e)
            field = it.key();
    if (field >= 0) {
        const auto f = CounterField(field);
        const bool coded = f == CounterField::Customer || f == CounterField::Order || f == CounterField::Course;
        // Another window taking the focus (a picker, a message) is no leave.
        const bool windowChange = event->type() == QEvent::FocusOut
            && (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason
                || static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason);
        // Once the form is released, losing the focus no longer starts a lookup.
        if (event->type() == QEvent::FocusOut && !windowChange && !isReleased()) {
            // The focus change is still under way here, so taking the focus back waits for the
            // event loop. With e as context, the call is dropped if the field is gone by then.
            if (!leave(f))
                QTimer::singleShot(0, e, [e] { e->setFocus(Qt::OtherFocusReason); });
        } else if (coded && (event->type() == QEvent::MouseButtonDblClick
                             || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2))) {
            pick(f);
            // The event stops here, so a double-click does not also select a word in the edit.
            return true;
        }
    }
    return StdForms::eventFilter(watched, event);
}

void registerCounter(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("counter"), [](framework::FormEnv& e) { return std::make_unique<CounterForm>(e); },
                 framework::MenuPosition{kCounterPad, kCounterBar});
    // Registers the list windows as well, so one call to registerCounter() covers the counter and
    // its lists.
    registerCounterLists(registry);
}

} // namespace vn::courses
