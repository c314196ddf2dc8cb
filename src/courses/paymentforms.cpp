/*
 * Builds three dialogs around course orders: one takes a payment, one edits the order's instalment
 * plan and one edits the instalment lines of a receipt. The payment dialog keeps a single
 * `m_payment`; leaving a numeric or date field reads the whole entry into it, lets the payment
 * rules adjust it and writes it back to the widgets. The other two bind their grid to a buffered
 * cursor handed in by the opener and send row changes through the instalment rules. Constructors
 * build only the widgets, and `afterStart` then takes the arguments and brings in the data.
 * Registration at the end makes each dialog open by name.
 */
#include "courses/paymentforms.h"

#include "core/messages.h"
#include "core/numberpictures.h"
#include "courses/catalogue.h"
#include "courses/cosalcform.h"
#include "framework/controls.h"
#include "framework/dateedit.h"
#include "framework/documentlayout.h"
#include "framework/fieldtable.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/texts.h"
#include "trade/points.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vn::courses {

using store::Status;
using store::uiText;

namespace {

using framework::HeaderField;
using enum framework::FieldEntry;

// The payment dialog's fields as the user reads them, two to a row; the
// "points" ones are shown only while points are on. The days and the points
// are typed as numbers, not amounts.
const HeaderField kPayFields[] = {
    {"cashino", "沖帳序號", Shown},
    {"datadate", "沖帳日期", Date},
    {"ctmno", "客戶代號", Shown},
    {"ctmname", "客戶名稱", Shown},
    {"monthsec", "帳款月份", Shown},
    {"salcno", "訂單單號", Shown},
    {"tradeno", "銷貨單號", Shown},
    {"curtype", "幣　　別", Shown},
    {"exrate", "匯率NT$", Shown},
    {"tamount", "應收總計", Total},
    {"amount", "金額小計", Total},
    {"tax", "稅        金", Total},
    {"unpaid", "目前未收", Total},
    {"cashpay", "本次收現", Amount},
    {"checkpay", "期票金額", Amount},
    {"dispay", "折讓金額", Amount},
    {"prepay", "預收金額", Amount},
    {"backpay", "退貨金額", Amount},
    {"crdpay", "刷卡金額", Amount},
    {"crdno", "刷卡卡號"},
    {"totpay", "沖帳總計", Total},
    {"checkno", "票據號碼"},
    {"cashdate", "兌現日期", Date},
    {"paybank", "付款銀行"},
    {"paydate", "收票日期", Date},
    {"outplace", "外地", Tick},
    {"cashday", "預計兌現天數"},
    {"pcashdate", "預估兌現日期", Shown},
    {"cutpoint", "扣點點數", Text, {}, {}, {}, "points"},
    {"upamt", "點數折扣", Amount, {}, {}, {}, "points"},
    {"pointqty", "目前可用點數", Shown, {}, {}, {}, "points"},
    {"addpoint", "加點點數", Text, {}, {}, {}, "points"},
};

// Names the fields whose entry kind does not tell that they hold a number. They are right-aligned
// and, where typed, recompute on leaving, but are not limited to the length of the amount picture.
bool counted(const QString& name) { return name == u"cashday" || name == u"cutpoint" || name == u"pointqty" || name == u"addpoint"; }

// A caption and its control in one row of a dialog's header, the captions
// of a column as wide as each other; a control `atOwnWidth` leaves the rest
// of the row empty, another takes it.
QWidget* headerRow(QWidget* parent, const HeaderField& f, QWidget* control, bool atOwnWidth = false)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(f.captionText(), row);
    caption->setObjectName(QStringLiteral("label1"));
    h->addWidget(caption);
    h->addWidget(control, atOwnWidth ? 0 : 1);
    if (atOwnWidth)
        h->addStretch(1);
    return row;
}

// A blank field counts as 0, and so does a widget that is missing or no line edit, which lets
// fields left out of the dialog read as nothing entered. Text that is no number is passed on as a
// failed parse for the caller to refuse.
std::optional<Decimal> numberIn(const QWidget* w)
{
    const auto* e = qobject_cast<const QLineEdit*>(w);
    if (!e)
        return Decimal(0);
    const QString t = e->text().trimmed();
    return Decimal::parse(t.isEmpty() ? QStringLiteral("0") : t);
}

} // namespace

// ---- getcomoney ---------------------------------------------------------------------

GetcomoneyForm::GetcomoneyForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("getmoney"))
{
    const bool en = g().english();
    setWindowTitle(QStringLiteral("結帳收款視窗"));
    // With these flags the title bar carries no close button, which leads the user to the two
    // buttons, each of which sets `pkeyvalue` before closing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_amountDecimals = trade::documentDecimals(g()).amount;
    m_pictures = core::numberPictures(g());
    const core::NumberPictures& pictures = m_pictures;
    auto* layout = new framework::DocumentLayout(*this, 2);
    QWidget* box = layout->body();
    const bool pointsOn = trade::pointsOn(g());
    layout->addFields(
        kPayFields,
        [&](const HeaderField& f) -> QWidget* {
            const QString name = f.fieldName();
            // A tick box carries its own caption, so it goes in without the caption row the other
            // fields get.
            if (f.entry == Tick) {
                auto* c = new QCheckBox(f.captionText(), box);
                c->setObjectName(name);
                m_fields.insert(name, c);
                return c;
            }
            QWidget* w = nullptr;
            // The estimated cashing date is shown, never typed.
            if (f.entry == Date || name == u"pcashdate") {
                QDateEdit* d = framework::makeDateEdit(box, name, g().dateFormat());
                // `pcashdate` is listed as Shown but is built as a date editor so that it looks
                // like the other dates; only fields listed as Date can be typed into.
                d->setEnabled(f.entry == Date);
                // The name is captured by value, because the local it comes from is gone by the
                // time the signal fires.
                connect(d, &QDateEdit::editingFinished, this, [this, name] { fieldLeft(name); });
                w = d;
            } else {
                auto* e = new QLineEdit(box);
                e->setObjectName(name);
                // The widget kind is the same for typed and shown fields; shown ones and totals
                // are read-only, so the user can still select and copy their text.
                const bool typed = f.entry == Text || f.entry == Amount;
                e->setReadOnly(!typed);
                const bool number = f.entry == Amount || f.entry == Total || counted(name);
                if (number)
                    e->setAlignment(Qt::AlignRight);
                if (name == u"crdno")
                    e->setMaxLength(20);
                if (name == u"checkno")
                    e->setMaxLength(10);
                if (name == u"paybank")
                    e->setMaxLength(40);
                // An amount can be no longer than its display picture: a picture of 12 characters
                // lets 12 be typed.
                if (f.entry == Amount || f.entry == Total)
                    e->setMaxLength(pictures.cAmopic.size());
                // Only typed numbers recompute on leaving. Card number, cheque number and bank
                // change no figure and are picked up by the next full read.
                if (typed && number)
                    connect(e, &QLineEdit::editingFinished, this, [this, name] { fieldLeft(name); });
                w = e;
            }
            m_fields.insert(name, w);
            return headerRow(box, f, w);
        },
        [pointsOn](const QString& when) { return when == u"points" && pointsOn; },
        [&](const HeaderField& f, QWidget* row) {
            // This hook is called with each field's row, and only the row of the points earned
            // gets the extra button.
            if (f.field != std::string_view("addpoint"))
                return;
            // The earned-amount popup beside the points earned.
            auto* more = new QPushButton(QStringLiteral("..."), row);
            more->setObjectName(QStringLiteral("command3"));
            more->setToolTip(QStringLiteral("按此件可查看加點金額"));
            more->setMaximumWidth(40);
            row->layout()->addWidget(more);
            m_buttons.insert(QStringLiteral("command3"), more);
            connect(more, &QPushButton::clicked, this, &GetcomoneyForm::earnedAmount);
        });
    // The field builder above made these fields typable by their entry kind, so the settings are
    // applied afterwards: anything but 1 locks the field. The cast gives null for a field that is
    // not there, and the setting is then skipped.
    if (auto* e = qobject_cast<QLineEdit*>(field(QStringLiteral("upamt"))))
        e->setReadOnly(g().getNmark(QStringLiteral("5"), m5_202_redeemlock, 1) != u"1");
    if (auto* e = qobject_cast<QLineEdit*>(field(QStringLiteral("addpoint"))))
        e->setReadOnly(g().getNmark(QStringLiteral("5"), m5_201_pointlock, 1) != u"1");
    // With 5:147 off no prepayment balance is drawn on: the field stays 0.
    if (auto* e = qobject_cast<QLineEdit*>(field(QStringLiteral("prepay"))))
        e->setReadOnly(g().getNmark(QStringLiteral("5"), m5_147_prepay, 1) != u"1");

    auto* bottom = new QWidget(box);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* ok = new QPushButton(uiText(en, "確定(&Y)", "OK (&Y)"), bottom);
    ok->setObjectName(QStringLiteral("command1"));
    ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    auto* no = new QPushButton(uiText(en, "取消(&N)", "Cancel (&N)"), bottom);
    no->setObjectName(QStringLiteral("command2"));
    no->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    m_buttons.insert(QStringLiteral("command1"), ok);
    m_buttons.insert(QStringLiteral("command2"), no);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(no, &QPushButton::clicked, this, &GetcomoneyForm::cancel);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addRow(bottom);
}

// Takes the mode and two texts as arguments and lets `openCoursePayment` work out the entry. When
// that fails the message is shown and the widgets are left unfilled.
void GetcomoneyForm::afterStart(const QVariantList& args)
{
    // Without a mode argument the dialog opens with mode 3.
    const int mode = args.value(0).isValid() ? args.value(0).toInt() : 3;
    // Set before anything can fail, so the opener finds this answer unless a payment is confirmed
    // later.
    pkeyvalue = QStringLiteral("N0");
    setMode(framework::ScreenMode::Editing);
    auto opened = openCoursePayment(env().store, g(), mode, args.value(1).toString(), args.value(2).toString());
    if (!opened) {
        core::msgbox(g(), opened.message());
        return;
    }
    m_payment = *opened;
    // A notice is no failure: it is shown first and the payment is then displayed as usual.
    if (!m_payment.notice.isEmpty())
        core::msgbox(g(), m_payment.notice);
    // The popup shows disabled until its window is registered.
    m_buttons.value(QStringLiteral("command3"))->setEnabled(env().registry && env().registry->contains(QStringLiteral("addpointmoney")));
    showValues();
}

// Writes every value from `m_payment`, so it can run after any rule without knowing what that rule
// changed. Setting text from code does not raise `editingFinished`, so showing the values does not
// start another round of `fieldLeft`.
void GetcomoneyForm::showValues()
{
    const CoursePayment& p = m_payment;
    const int a = m_amountDecimals;
    // Amounts use the document's amount decimals, the exchange rate four, and points their own
    // picture, trimmed of its padding. The rate stays blank when no document was found, so that no
    // figure is taken for a real rate.
    const QHash<QString, QString> texts{
        {QStringLiteral("cashino"), p.cashino},       {QStringLiteral("ctmno"), p.ctmno},
        {QStringLiteral("ctmname"), p.ctmname},       {QStringLiteral("monthsec"), p.monthsec},
        {QStringLiteral("salcno"), p.salcno},         {QStringLiteral("tradeno"), p.tradeno},
        {QStringLiteral("curtype"), p.curtype},       {QStringLiteral("exrate"), p.found ? p.exrate.toString(4) : QString()},
        {QStringLiteral("tamount"), p.tamount.toString(a)}, {QStringLiteral("amount"), p.amount.toString(a)},
        {QStringLiteral("tax"), p.tax.toString(a)},   {QStringLiteral("unpaid"), p.unpaid.toString(a)},
        {QStringLiteral("cashpay"), p.cash.toString(a)}, {QStringLiteral("checkpay"), p.cheque.toString(a)},
        {QStringLiteral("dispay"), p.discount.toString(a)}, {QStringLiteral("prepay"), p.prepay.toString(a)},
        {QStringLiteral("backpay"), p.returns.toString(a)}, {QStringLiteral("crdpay"), p.card.toString(a)},
        {QStringLiteral("crdno"), p.crdno},           {QStringLiteral("totpay"), p.total.toString(a)},
        {QStringLiteral("checkno"), p.checkno},       {QStringLiteral("paybank"), p.paybank},
        {QStringLiteral("cashday"), QString::number(p.cashday)},
        {QStringLiteral("cutpoint"), m_pictures.points(p.cutPoints).trimmed()}, {QStringLiteral("upamt"), p.cutMoney.toString(a)},
        {QStringLiteral("pointqty"), m_pictures.points(p.currentPoints).trimmed()},
        {QStringLiteral("addpoint"), m_pictures.points(p.addPoints).trimmed()},
    };
    // A name without a line edit in this dialog is passed over, as the point fields may be absent.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (auto* e = qobject_cast<QLineEdit*>(field(it.key())))
            e->setText(it.value());
    const std::pair<const char*, QDate> dates[] = {
        {"datadate", p.datadate}, {"cashdate", p.cashdate}, {"paydate", p.paydate}, {"pcashdate", p.pcashdate}};
    for (const auto& [name, date] : dates)
        if (auto* d = qobject_cast<QDateEdit*>(field(QLatin1String(name))))
            framework::setDateOrBlank(d, date);
    if (auto* c = qobject_cast<QCheckBox*>(field(QStringLiteral("outplace"))))
        c->setChecked(p.outplace);
}

// Reads the typed fields into `m_payment`; totals and other shown values are not read back, since
// the rules compute them. It stops at the first bad entry, with earlier fields already taken and
// later ones unchanged, so callers must go no further on false.
bool GetcomoneyForm::readAll()
{
    CoursePayment& p = m_payment;
    const std::pair<const char*, Decimal*> numbers[] = {
        {"cashpay", &p.cash},   {"checkpay", &p.cheque}, {"dispay", &p.discount}, {"prepay", &p.prepay},
        {"backpay", &p.returns}, {"crdpay", &p.card},    {"cutpoint", &p.cutPoints}, {"upamt", &p.cutMoney},
        {"addpoint", &p.addPoints}};
    for (const auto& [name, into] : numbers) {
        const auto v = numberIn(field(QLatin1String(name)));
        if (!v || !v->isValid()) {
            core::msgbox(g(), uiText(g().english(), "S請輸入數字", "SEnter a number"));
            // Puts the cursor back in the field that could not be read, as the message does not
            // name it.
            focusObject(QLatin1String(name));
            return false;
        }
        *into = *v;
    }
    const auto days = numberIn(field(QStringLiteral("cashday")));
    // Both ends are allowed: 0 and 999 pass, -1 and 1000 are refused.
    if (!days || *days < Decimal(0) || *days > Decimal(999)) {
        core::msgbox(g(), uiText(g().english(), "S請輸入 0 至 999 的天數", "SEnter a number of days from 0 to 999"));
        return false;
    }
    p.cashday = int(days->toDouble());
    // Used for card number, cheque number and bank, none of which depends on the points setting in
    // the table, so their widgets exist whenever this runs.
    auto text = [this](const char* name) { return qobject_cast<QLineEdit*>(field(QLatin1String(name)))->text().trimmed(); };
    p.crdno = text("crdno");
    p.checkno = text("checkno");
    p.paybank = text("paybank");
    // An empty receipt or cheque date takes the working date again.
    for (auto [name, into] : {std::pair{"datadate", &p.datadate}, std::pair{"cashdate", &p.cashdate}, std::pair{"paydate", &p.paydate}}) {
        const QDate d = framework::dateOrBlank(qobject_cast<QDateEdit*>(field(QLatin1String(name))));
        *into = d.isValid() ? d : g()._xtoday;
    }
    p.outplace = qobject_cast<QCheckBox*>(field(QStringLiteral("outplace")))->isChecked();
    return true;
}

// The whole form is read, not just the field left, because the rules work on all figures together.
// Points to deduct, cashing days or date, and points earned or their discount each have their own
// rule; the receipt and cheque dates need none, and what remains are the payment amounts.
bool GetcomoneyForm::fieldLeft(const QString& name)
{
    if (!readAll())
        return false;
    Status s = Status::ok();
    if (name == u"cutpoint")
        s = coursePaymentPointsLeft(m_payment, g());
    else if (name == u"cashday" || name == u"cashdate")
        coursePaymentDaysLeft(m_payment);
    else if (name == u"addpoint" || name == u"upamt")
        recomputeCoursePayment(m_payment);
    else if (name != u"datadate" && name != u"paydate")
        s = coursePaymentAmountLeft(m_payment, g());
    // Shown before any failure message, so the user reads the message with the figures as the rule
    // left them on the screen.
    showValues();
    return showFailure(s);
}

// Starts from the earning computed for the current entry, lets the popup change it and turns the
// result into points. It does nothing when the entry cannot be read or the popup is not
// registered.
void GetcomoneyForm::earnedAmount()
{
    if (!readAll() || !env().registry || !env().registry->contains(QStringLiteral("addpointmoney")))
        return;
    lnTemp_amount = coursePaymentEarning(g(), m_payment);
    const QVariant answer =
        env().registry->openModal(env(), QStringLiteral("addpointmoney"), {pcondflag, QVariant::fromValue(lnTemp_amount)});
    // Only an answer that really is a Decimal replaces the computed amount; `canConvert` alone
    // could also accept other types. A popup closed without an answer therefore keeps the computed
    // amount.
    if (answer.canConvert<Decimal>() && answer.userType() == qMetaTypeId<Decimal>())
        lnTemp_amount = answer.value<Decimal>();
    showFailure(coursePaymentEarnedFrom(m_payment, g(), lnTemp_amount));
    showValues();
}

// Reads the entry once more, since fields such as the bank do not report on leaving, and hands it
// to `confirmCoursePayment`. The dialog closes only on success.
bool GetcomoneyForm::confirm()
{
    if (!readAll())
        return false;
    QString warning;
    // The question is passed as a callback, so it appears only if the check finds it needed, and
    // only a Yes lets the payment go on.
    auto done = confirmCoursePayment(g(), env().store, m_payment,
                                     [this] { return core::msgbox(g(), overpaymentQuestion(g().english())) == core::Answer::Yes; }, &warning);
    // Tested apart from the result, so a warning is shown whether the payment went through or not.
    if (!warning.isEmpty())
        core::msgbox(g(), warning);
    // Runs before the result is examined, so changes made while confirming are visible also when
    // the dialog stays open.
    showValues();
    if (!done) {
        // The dialog stays open with the entry.
        if (!done.message().isEmpty())
            core::msgbox(g(), done.message());
        return false;
    }
    core::msgbox(g(), coursePaymentDoneText(g().english()));
    // Set before `release`, so that the opener finds the number of the receipt in place of the N0
    // from the start.
    pkeyvalue = m_payment.cashino;
    release();
    return true;
}

// Leaves without calling `confirmCoursePayment`, so the entry is dropped, and answers N0 as at the
// start.
void GetcomoneyForm::cancel()
{
    pkeyvalue = QStringLiteral("N0");
    release();
}

// ---- coscpay -----------------------------------------------------------------------

namespace {

// The plan's inputs: the total it spreads, how many instalments, the first
// due date; none is a field of the order.
const HeaderField kPlanFields[] = {
    {"tamount", "金額總計", Total},
    {"paycount", "期別"},
    {"startdate", "起始日期", Date},
};

using framework::LineColumn;
using Pic = framework::ColumnPicture;
// The order of the columns counts: `cellEntered` knows the line number as column 1 and the due
// date as column 4, counted from 1. Moving or inserting a column before them means changing those
// numbers too.
const LineColumn kPlanColumns[] = {
    {"line_no", "項次", Pic::Number, false, true, 0, "999"},
    {"paynum", "期別", Pic::Text, false, true},
    {"pamount", "金額", Pic::Amount, false, true},
    {"ppaydate", "預計收款日", Pic::Text, false, true},
    {"prem", "備註說明", Pic::Text, false, true},
    {"moneypay", "已沖金額", Pic::Amount},
    {"pkno", "期別序"},
};

// Only closes the form. The edits are already in the cursor the grid is bound to, so there is
// nothing to collect or store here.
QWidget* okButton(framework::StdForms& form, QWidget* parent, const QString& pictures)
{
    auto* ok = new QPushButton(parent);
    ok->setObjectName(QStringLiteral("command1"));
    ok->setText(uiText(form.g().english(), "確定", "OK"));
    ok->setIcon(QIcon(pictures + QStringLiteral("/vnsure.bmp")));
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.release(); });
    return ok;
}

// A value the dialog shows beside its caption, framed, not typed into.
QLabel* shownBox(QWidget* parent, const char* name, int width)
{
    auto* box = new QLabel(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(width);
    box->setFrameShape(QFrame::StyledPanel);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return box;
}

} // namespace

CoscpayForm::CoscpayForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("coscpay"))
{
    setWindowTitle(QStringLiteral("分期輸入視窗"));
    auto* layout = new framework::DocumentLayout(*this, 3);
    QWidget* box = layout->body();
    layout->addFields(kPlanFields, [&](const HeaderField& f) -> QWidget* {
        QWidget* control = nullptr;
        // The table holds one field of each kind, so the kind is enough to tell them apart; a
        // second one of the same kind would take over the member pointer of the first.
        switch (f.entry) {
        case Total:
            m_total = shownBox(box, f.field, 110);
            m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            control = m_total;
            break;
        case Date:
            m_start = framework::makeDateEdit(box, f.fieldName(), g().dateFormat());
            control = m_start;
            break;
        default:
            m_count = new QLineEdit(QStringLiteral("1"), box);
            m_count->setObjectName(f.fieldName());
            m_count->setMaximumWidth(60);
            control = m_count;
            break;
        }
        return headerRow(box, f, control, true);
    });
    // How far apart the instalments fall, and the button that spreads the total.
    auto* spread = new QWidget(box);
    auto* h = new QHBoxLayout(spread);
    h->setContentsMargins(0, 0, 0, 0);
    // The option group has a fixed four places, one for each period name, so a new period needs a
    // change in both.
    m_period = new framework::OpKey(QStringLiteral("opkey1"), spread, 4, Qt::Horizontal);
    const QStringList names = instalmentPeriodNames();
    // Options count from 1 and the names from 0; the value read later is thus 1 for the first
    // name.
    for (int i = 0; i < names.size(); ++i)
        m_period->option(i + 1)->setText(names[i]);
    m_fill = new QPushButton(QStringLiteral("期別計算"), spread);
    m_fill->setObjectName(QStringLiteral("command2"));
    h->addWidget(m_period);
    h->addWidget(m_fill);
    h->addStretch(1);
    layout->addFieldRow(spread);
    m_grid = new framework::XBrowse(*this, box);
    layout->setLines(m_grid);
    auto* bottom = new QWidget(box);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(okButton(*this, bottom, env.picturesDir()));
    layout->addRow(bottom);
    connect(m_fill, &QPushButton::clicked, this, &CoscpayForm::fill);
    // The row buttons go through the plan's rules.
    for (auto [button, action] : {std::pair{m_grid->scmdbtn1(), &CoscpayForm::insertRow}, std::pair{m_grid->scmdbtn2(), &CoscpayForm::deleteRow},
                                  std::pair{m_grid->scmdbtn3(), &CoscpayForm::copyRow}}) {
        // Removes every handler of the click, including the grid's own. Left in place, it would
        // act on the rows beside the plan's rule, without the key, the line number or the check
        // for collected amounts.
        disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        connect(button, &QPushButton::clicked, this, action);
    }
    // Entering a cell is what completes a row: number, key and due date are filled in as the user
    // moves through the grid.
    connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this](int column) { cellEntered(m_grid->pactiverow, column); });
    resize(900, 460);
}

// Expects the total to spread, the mode and the order's form, in this order.
void CoscpayForm::afterStart(const QVariantList& args)
{
    m_totalValue = trade::decimalOf(args.value(0));
    m_mode = args.value(1).toInt();
    // Any other object gives null. The grid then stays unbound, and every action of this dialog
    // returns at once.
    m_order = qobject_cast<CosalcForm*>(args.value(2).value<QObject*>());
    m_total->setText(m_totalValue.toString(trade::documentDecimals(g()).amount));
    framework::setDateOrBlank(m_start, g()._xtoday);
    // The second option, by month, is the starting choice.
    m_period->setValue(2);
    // A mode that does not allow editing is turned into browsing, whatever number was handed in.
    setMode(editing() ? m_mode : framework::ScreenMode::Browsing);
    m_fill->setVisible(m_mode != framework::ScreenMode::Browsing);
    // The mask and the columns come from the same table, so the two agree column by column.
    m_grid->pbrowmark = framework::editMask(kPlanColumns);
    m_grid->setColumns(framework::gridColumns(kPlanColumns, core::numberPictures(g())));
    // The grid works on the order's own buffered rows, not on a copy, so changes made here are
    // kept or dropped together with the order.
    if (m_order)
        m_grid->bindCursor(&m_order->order().instalments());
    refreshForm();
}

// Hands the count over as typed and a blank date as it is, because `fillInstalments` checks both
// and words the refusals.
void CoscpayForm::fill()
{
    if (!editing() || !m_order)
        return;
    // A cell still open in the editor is written to its row first; otherwise its text could be
    // lost or land in a row of the new plan.
    m_grid->commitCell();
    const int value = m_period->value();
    // Values 1, 3 and 4 are named; 2 and anything unexpected fall to the month.
    const InstalmentPeriod period = value == 1 ? InstalmentPeriod::Week
        : value == 3                           ? InstalmentPeriod::Quarter
        : value == 4                           ? InstalmentPeriod::Year
                                               : InstalmentPeriod::Month;
    CourseOrder& o = m_order->order();
    tell(fillInstalments(env().store, g(), {o.header(), o.instalments()}, m_totalValue, m_count->text(), framework::dateOrBlank(m_start),
                         period, [this] { return core::msgbox(g(), QStringLiteral("Y 明細內已有資料，是否重新代入")) == core::Answer::Yes; }));
    // Runs after a refusal as well, which changed nothing, so the grid simply shows the same rows
    // again.
    refreshForm();
    m_grid->goPosition(1);
}

// Asks for no current row, so it also works on an empty plan and adds the first instalment.
void CoscpayForm::insertRow()
{
    if (!editing() || !m_order)
        return;
    CourseOrder& o = m_order->order();
    tell(appendInstalment({o.header(), o.instalments()}));
    refreshForm();
}

// `recno` names a row only while the cursor has a current one, hence the extra test. The store is
// needed here because collected amounts are checked as stored, not as shown in the grid.
void CoscpayForm::deleteRow()
{
    if (!editing() || !m_order || !m_order->order().instalments().hasCurrent())
        return;
    CourseOrder& o = m_order->order();
    tell(removeInstalment(env().store, g(), {o.header(), o.instalments()}, o.instalments().recno()));
    refreshForm();
}

// The copy goes to the end of the plan, not below its source, and needs a current row to copy
// from.
void CoscpayForm::copyRow()
{
    if (!editing() || !m_order || !m_order->order().instalments().hasCurrent())
        return;
    CourseOrder& o = m_order->order();
    tell(copyInstalment({o.header(), o.instalments()}, o.instalments().recno()));
    refreshForm();
}

// The rule goes by the cursor's record number, so the grid's row is left unused. Other columns are
// passed on as well, with both flags false, since a missing key is given whichever cell is
// entered.
void CoscpayForm::cellEntered(int row, int column)
{
    Q_UNUSED(row);
    if (!editing() || !m_order || !m_order->order().instalments().hasCurrent())
        return;
    CourseOrder& o = m_order->order();
    tell(instalmentEntered({o.header(), o.instalments()}, o.instalments().recno(), column == 1, column == 4));
}

// ---- cashtrd ------------------------------------------------------------------------

namespace {

// The customer whose open instalments the lines take.
const HeaderField kLinesFields[] = {
    {"ctmno", "客戶代號", Shown},
};

// The columns with the first flag set are exactly those `shown` answers for; they come from the
// plan and not from the receipt line. Line number must stay column 1, as the handler in the
// constructor tests for it.
const LineColumn kLineColumns[] = {
    {"line_no", "項次", Pic::Number, false, true, 0, "999"},
    {"salcno", "訂單單號"},
    {"pkno", "分期序"},
    {"orderdate", "訂單日期", Pic::Text, true, false, 10},
    {"paynum", "期別", Pic::Text, true},
    {"ppaydate", "預計收款日", Pic::Text, true, false, 10},
    {"pamount", "金額", Pic::Amount, true},
    {"open", "目前未沖額", Pic::Amount, true},
    {"tpay", "沖帳金額", Pic::Amount, false, true},
    {"recpno", "發票號碼", Pic::Text, false, true},
    {"prem", "說明", Pic::Text, true, false, 30},
};

} // namespace

CashtrdForm::CashtrdForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("cashtrd"))
{
    setWindowTitle(QStringLiteral("分期付款明細"));
    auto* layout = new framework::DocumentLayout(*this, 2);
    QWidget* box = layout->body();
    // The single field fills the left half of the two-wide header, and the hook after it adds the
    // fill button as a field of its own on the right.
    layout->addFields(
        kLinesFields,
        [&](const HeaderField& f) {
            m_customer = shownBox(box, f.field, 120);
            return headerRow(box, f, m_customer, true);
        },
        {}, [&](const HeaderField&, QWidget*) {
            // The open instalments are taken in at the customer's right.
            auto* row = new QWidget(box);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addStretch(1);
            m_fill = new QPushButton(QStringLiteral("未沖分期帶入"), row);
            m_fill->setObjectName(QStringLiteral("command2"));
            h->addWidget(m_fill);
            layout->addField(row);
        });
    layout->addFieldRow(new QLabel(QStringLiteral("分期付款明細"), box));
    m_grid = new framework::XBrowse(*this, box);
    layout->setLines(m_grid);
    auto* bottom = new QWidget(box);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(okButton(*this, bottom, env.picturesDir()));
    layout->addRow(bottom);
    connect(m_fill, &QPushButton::clicked, this, &CashtrdForm::fill);
    // Only the line number column is acted on, and the cursor is tested because this dialog may
    // have been opened without one.
    connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this](int column) {
        if (editing() && column == 1 && m_lines && m_lines->hasCurrent())
            tell(instalmentLineEntered(*m_lines, m_lines->recno()));
    });
    // The shown columns are not part of the line, so they are read again after each committed
    // cell.
    connect(m_grid, &framework::XBrowse::cellCommitted, this, [this](int, int) { lookUp(); });
    resize(1100, 460);
}

// Expects the cursor of lines, the mode and the customer number. An argument that is no cursor
// leaves `m_lines` null, which the other methods test for.
void CashtrdForm::afterStart(const QVariantList& args)
{
    m_lines = qobject_cast<store::Cursor*>(args.value(0).value<QObject*>());
    m_mode = args.value(1).toInt();
    m_customer->setText(args.value(2).toString().trimmed());
    setMode(editing() ? m_mode : framework::ScreenMode::Browsing);
    // Outside editing the button stays visible but cannot be pressed, unlike the fill button of
    // the plan, which is hidden while browsing.
    m_fill->setEnabled(editing());
    const core::NumberPictures pictures = core::numberPictures(g());
    m_grid->pbrowmark = framework::editMask(kLineColumns);
    // The callback asks `shown` whenever the grid wants a value, so replacing `m_shown` is enough
    // to change the display and the columns need not be set again.
    m_grid->setColumns(framework::gridColumns(kLineColumns, core::numberPictures(g()), [this](int row, const QString& name) { return shown(row, name); }));
    m_grid->bindCursor(m_lines);
    lookUp();
}

// A row beyond the last look-up, or one whose instalment was not found, shows 0 in the two amount
// columns and nothing in the rest. `m_shown` goes by cursor row, so the row given must be the
// cursor's, from 0.
QVariant CashtrdForm::shown(int row, const QString& column) const
{
    if (row < 0 || row >= m_shown.size() || !m_shown[row].found)
        return column == u"pamount" || column == u"open" ? QVariant::fromValue(Decimal(0)) : QVariant();
    const InstalmentShown& s = m_shown[row];
    if (column == u"orderdate")
        return s.orderDate.toString(g().dateFormat());
    if (column == u"paynum")
        return s.paynum;
    if (column == u"ppaydate")
        return s.due.toString(g().dateFormat());
    if (column == u"pamount")
        return QVariant::fromValue(s.amount);
    if (column == u"open")
        return QVariant::fromValue(s.open);
    // What remains is the remark column, the last one this callback serves.
    return s.remark;
}

// The list is cleared first, so a failed query leaves the columns blank instead of showing old
// values beside lines they no longer belong to. `tell` reports a failure, and the result is taken
// only when it says the look-up went well.
void CashtrdForm::lookUp()
{
    m_shown.clear();
    if (m_lines)
        if (auto found = instalmentsShown(env().store, *m_lines); tell(found.status()))
            m_shown = *found;
    refreshForm();
}

// Commits the open cell first, so that the test for existing lines sees what was just typed.
void CashtrdForm::fill()
{
    if (!editing() || !m_lines)
        return;
    m_grid->commitCell();
    // The receipt's document rows are found by name in the session the lines belong to; without
    // them there is no order to look for and the lines stay as they are.
    store::Cursor* documents = m_lines->session().cursor(QStringLiteral("cashtra_v"));
    if (!documents)
        return;
    tell(fillInstalmentLines(env().store, *m_lines, *documents,
                             [this] { return core::msgbox(g(), QStringLiteral("Y此沖帳單已有資料,是否刪除重新抓入")) == core::Answer::Yes; }));
    // The rows have changed, so the old list would describe other lines. This comes before the
    // move to the first row, which then shows the new values.
    lookUp();
    m_grid->goPosition(1);
}

// Each entry is a factory, so every opening gets a new form with no state left from the last one.
// The names are the ones openers pass to the registry.
void registerPaymentScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("getcomoney"), [](framework::FormEnv& env) { return std::make_unique<GetcomoneyForm>(env); });
    registry.add(QStringLiteral("coscpay"), [](framework::FormEnv& env) { return std::make_unique<CoscpayForm>(env); });
    registry.add(QStringLiteral("cashtrd"), [](framework::FormEnv& env) { return std::make_unique<CashtrdForm>(env); });
}

} // namespace vn::courses
