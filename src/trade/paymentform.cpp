/*
 * Builds the window in which payments to suppliers are settled against purchases and returns, and
 * the small cheque window opened from it. The settlement object holds the document: one header
 * cursor and two sets of lines, purchases first and returns second. Toolbar, record pointer, grids
 * and buttons act on that document, and the form is then refreshed to show the result. The cheque
 * window receives the same header cursor and writes its fields straight into it, so both windows
 * work on one record.
 */
#include "trade/documentkinds.h"
#include "trade/paymentform.h"

#include "framework/browselist.h"
#include "trade/tradebrowse.h"

#include "core/messages.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/documentlayout.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "masters/stockreportforms.h"
#include "trade/documentquery.h"
#include "trade/payables.h"
#include "trade/tradedoc.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vn::trade {

using store::Status;

namespace {

// The views this form edits, as its document kind names them.
QString headerView() { return QLatin1String(kPaymentKind.headerView); }
QString lineView() { return QLatin1String(kPaymentKind.lineView); }

using framework::HeaderField;
using enum framework::FieldEntry;

// Leaving one of the five typed amounts recomputes the total.
const HeaderField kHeader[] = {
    {"cashino", "沖帳序號", Lookup, "seekcashout", "cashout", "cashino"},
    {"datadate", "沖帳日期", Date},
    {"supno", "廠商代號", Lookup, "seeksup", "sup", "supno"},
    {"monthsec", "帳款月份"},
    {"cashpay", "本次付現", Amount},
    {"checkpay", "期票金額", Amount},
    {"dispay", "折讓金額", Amount},
    {"prepay", "預付金額", Amount},
    {"backpay", "退貨金額", Amount},
    {"totpay", "沖帳總計"},
    {"curtype", "幣        別"},
    {"exrate", "匯率NT$"},
    {"checkno", "票據號碼"},
    {"cashdate", "兌現日期"},
    {"paybank", "付款銀行"},
    {"deptno", "部門代號", Lookup, "seekdept", "dept", "deptno"},
    {"caseno", "專案代號", Lookup, "seekcase", "case", "caseno"},
    {"remark", "備        註"},
};

} // namespace

// The settlement is created in the initializer list because the command menu binds to it in the
// body. It needs the session of the base form, which is constructed first, and the settlement kind
// "cashout" must exist, since the lookup's result is dereferenced unchecked.
PaymentForm::PaymentForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("cashout")),
      m_payment(std::make_unique<Settlement>(session(), env.g, *settlementKind(QStringLiteral("cashout"))))
{
    setWindowTitle(QStringLiteral("進貨應付沖帳管理系統"));
    pxytype = 2;
    auto* regions = new framework::DocumentLayout(*this, 3);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = headerView();
    // The record pointer below gets the same header and line views. Both lists must stay alike, or
    // moving and editing would work on different tables.
    m_cmdmenu->pitemtables = {lineView(), QStringLiteral("cashotrb_v")};
    m_cmdmenu->pmainfield = QStringLiteral("cashino");
    m_cmdmenu->potom = true;
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->pdelask = false;
    // The settlement's own delete takes the stored payment back.
    m_cmdmenu->bind(*m_payment);
    // The form asks its own question here, with pdelask switched off above. Any answer but Yes
    // gives false.
    m_cmdmenu->beforeDelete = [this]() { return core::msgbox(g(), QStringLiteral("Y確定刪除本筆資料")) == core::Answer::Yes; };
    m_cmdmenu->seekprg = [this]() {
        if (!this->env().registry)
            return;
        bool started = false;
        // `started` tells a query window that could not be opened from one that was closed without
        // a choice. In either case the current payment stays as it is.
        const QString answer = this->env().registry->openModal(this->env(), QStringLiteral("cashoutsfmt"), {}, &started).toString();
        if (!started || isNoShow(answer))
            return;
        cCashino = answer;
        tell(m_payment->document().goTo(answer.trimmed()));
        refreshForm();
    };
    // Printing passes the number of the payment that is current when the button is used, and does
    // nothing where the print screen is not registered.
    m_cmdmenu->printprg = [this]() {
        framework::FormEnv& e = this->env();
        if (e.registry && e.registry->contains(QStringLiteral("pcashout")))
            e.registry->openModal(e, QStringLiteral("pcashout"), {m_payment->document().header()->value(QStringLiteral("cashino"))});
    };
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = headerView();
    m_pointer->pitemtables = {lineView(), QStringLiteral("cashotrb_v")};
    // The browse button lists every payment in `lookcashobrs`; a pick becomes current.
    m_pointer->browseHandler = [this]() {
        // The number is blanked to its width of ten before the list opens, so the previous one
        // does not linger. An empty pick returns before goTo, and the document stays on its
        // record.
        cCashino = QString(10, u' ');
        cCashino = framework::openBrowseList(*this, QStringLiteral("lookcashobrs"), paymentBrowseSet());
        if (cCashino.trimmed().isEmpty())
            return;
        tell(m_payment->document().goTo(cCashino.trimmed()));
        refreshForm();
    };
    // This is decided once, during construction, so the list must be registered before the form is
    // created for its button to be on.
    m_pointer->browbtn()->setOn(env.registry && env.registry->contains(QStringLiteral("lookcashobrs")));
    regions->setToolbar(m_cmdmenu, m_pointer);

    QWidget* box = regions->body();
    QWidget* dateField = nullptr;
    // The callback builds one widget for each kHeader entry, and the entry's kind decides which: a
    // lookup field, or a plain entry with extra wiring for dates and amounts.
    regions->addFields(kHeader, [&](const HeaderField& f) -> QWidget* {
        const QString field = f.fieldName();
        if (f.entry == Lookup)
            return framework::lookupField(box, headerView(), f, f.captionText(), field == u"cashino");
        auto* entry = framework::entryField(box, headerView(), f, f.captionText());
        // The table has one Date entry, datadate, and it must keep exactly one. With none,
        // dateField would stay null and the calendar button below would have no layout to join;
        // with two, the last would take over both pointers.
        if (f.entry == Date) {
            entry->text1()->options.penablecalendar = true;
            m_date = entry->text1();
            dateField = entry;
        }
        if (f.entry == Amount)
            connect(entry->text1(), &framework::EntryEdit::editingFinished, this, [this] { amountLeft(); });
        return entry;
    });

    auto* pages = new QTabWidget(this);
    auto* purchases = new framework::XBrowse(*this, pages, QStringLiteral("xbrowse1"));
    purchases->pbrowselect = lineView();
    // The purchase's date, total and open amount are read, not typed.
    purchases->pbrowmark = QStringLiteral("100011");
    // An empty setting counts as 0 decimals. The resulting picture is shared by the amount columns
    // of both grids, so they show the same number of decimals.
    const QString decimals = g().getmark(m252_amountdec, 1);
    const QString amounts = core::getimk(14, decimals.isEmpty() ? QChar(u'0') : decimals.at(0));
    purchases->setColumns({{QStringLiteral("tradeno"), QStringLiteral("進貨單號")},
                           {QStringLiteral("tradedate"), QStringLiteral("進貨日期")},
                           {QStringLiteral("tamount"), QStringLiteral("進貨金額"), std::nullopt, amounts},
                           {QStringLiteral("unpay"), QStringLiteral("目前未付額"), std::nullopt, amounts},
                           {QStringLiteral("tdis"), QStringLiteral("本筆折讓金額"), std::nullopt, amounts},
                           {QStringLiteral("tpay"), QStringLiteral("沖帳總額(含折讓)"), std::nullopt, amounts}});
    pages->addTab(purchases, QStringLiteral("進貨沖帳明細"));
    auto* returns = new framework::XBrowse(*this, pages, QStringLiteral("xbrowse2"));
    returns->pbrowselect = QStringLiteral("cashotrb_v");
    // Each digit stands for one column in the order of setColumns, here letting the return number
    // and the settle mark be typed. A column added or moved needs its digit changed too, and the
    // same holds for the purchase grid above.
    returns->pbrowmark = QStringLiteral("100001");
    returns->setColumns({{QStringLiteral("tradeno"), QStringLiteral("退貨單號")},
                         {QStringLiteral("tradedate"), QStringLiteral("退貨日期")},
                         {QStringLiteral("otradeno"), QStringLiteral("進貨單號")},
                         {QStringLiteral("pono"), QStringLiteral("採購單號")},
                         {QStringLiteral("tamount"), QStringLiteral("退貨金額"), std::nullopt, amounts},
                         {QStringLiteral("cashmark"), QStringLiteral("是否沖帳")}});
    pages->addTab(returns, QStringLiteral("進退沖帳明細"));
    regions->setLines(pages);
    // A number typed into a row shows its document's values once the row or column changes.
    for (auto [grid, set] : {std::pair{purchases, 0}, std::pair{returns, 1}})
        connect(grid, &framework::XBrowse::afterRowColChange, this, [this, set = set](int) {
            // Set 0 is the purchase lines and set 1 the return lines, in the order the grids are
            // paired above. The mode test keeps mere browsing through the rows from touching the
            // lines.
            if (pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing)
                tell(showDocumentValues(session().store(), *m_payment->document().lines(set)));
        });

    // The supplier query window, while adding or editing: a supplier picked
    // there goes into the supplier field, which then checks it as typed.
    auto* supplierQuery = new QPushButton(QStringLiteral("....."), this);
    supplierQuery->setObjectName(QStringLiteral("supquery"));
    supplierQuery->setToolTip(QStringLiteral("廠商資料查詢視窗"));
    connect(supplierQuery, &QPushButton::clicked, this, [this, box] {
        framework::FormEnv& e = this->env();
        // The button stays visible in every mode, so the mode is tested at the click, together
        // with whether the query window is registered at all.
        if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !e.registry || !e.registry->contains(QStringLiteral("supssfmt")))
            return;
        const QVariant v = e.registry->openModal(e, QStringLiteral("supssfmt"));
        // An invalid result and a no-show answer both become an empty code, which leaves the
        // supplier already entered untouched.
        const QString code = v.isValid() && !isNoShow(v.toString()) ? v.toString().trimmed() : QString();
        if (code.isEmpty())
            return;
        tell(m_payment->document().header()->setValue(QStringLiteral("supno"), code));
        refreshForm();
        // The field is found by its object name, so the focus step depends on the lookup field
        // being named after its column. If none is found, the supplier is still set and only the
        // focus is not moved.
        if (auto* key = box->findChild<framework::FGetKey*>(QStringLiteral("supno")))
            key->text1()->setFocus();
    });
    m_load = new QPushButton(QStringLiteral("代入帳款"), this);
    m_load->setObjectName(QStringLiteral("loadbtn"));
    m_load->setToolTip(QStringLiteral("按左鍵,可自動抓取未沖帳資料"));
    m_spread = new QPushButton(QStringLiteral("自動沖帳"), this);
    m_spread->setObjectName(QStringLiteral("spreadbtn"));
    m_spread->setToolTip(QStringLiteral("按左鍵,自動沖帳"));
    auto* chequeButton = new QPushButton(QStringLiteral("票據明細"), this);
    chequeButton->setObjectName(QStringLiteral("chequebtn"));
    chequeButton->setToolTip(QStringLiteral("應付票據輸入視窗"));
    // A picture with a caption and no action of its own.
    auto* received = new QPushButton(QStringLiteral("本次收款"), this);
    received->setObjectName(QStringLiteral("paidbtn"));
    received->setFlat(true);
    received->setFocusPolicy(Qt::NoFocus);
    // The month calendar, beside the payment date, sets it while adding or editing.
    auto* calendar = new QPushButton(dateField);
    calendar->setObjectName(QStringLiteral("calebtn"));
    calendar->setIcon(QIcon(env.picturesDir() + QStringLiteral("/calendar.png")));
    calendar->setFocusPolicy(Qt::NoFocus);
    connect(calendar, &QPushButton::clicked, this, [this] {
        // 1 and 3 are the adding and editing modes. In other modes a click does nothing.
        if (pcondflag != 1 && pcondflag != 3)
            return;
        m_date->pick();
        refreshForm();
    });
    dateField->layout()->addWidget(calendar);
    for (QPushButton* b : {supplierQuery, m_load, m_spread, chequeButton, received})
        regions->addHelper(b);
    connect(chequeButton, &QPushButton::clicked, this, [this] { cheque(); });
    connect(m_load, &QPushButton::clicked, this, [this] { loadOpen(); });
    connect(m_spread, &QPushButton::clicked, this, [this] { spread(); });
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH19");
    regions->setFooter(help);
}

// Defined here, where the settlement is a complete type, as a unique_ptr needs in order to delete
// what it owns.
PaymentForm::~PaymentForm() = default;

Status PaymentForm::openData() { return m_payment->open(); }

// Fetches the open documents into the payment's lines, while adding or editing. The question
// handed over asks whether existing lines may be deleted and loaded again, and only a Yes answers
// true.
void PaymentForm::loadOpen()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    tell(loadPayables(env().store, m_payment->document(), g(),
                      [this] { return core::msgbox(g(), QStringLiteral("Y此沖帳單已有資料,是否刪除重新抓入")) == core::Answer::Yes; }));
    // The refresh runs whatever the status was, so the screen shows what the document holds even
    // after a failed load.
    refreshForm();
}

// Unlike loading, spreading the payment over the lines is limited to a payment being added; a
// click while editing is ignored.
void PaymentForm::spread()
{
    if (pcondflag != framework::ScreenMode::Adding)
        return;
    tell(spreadPayment(env().store, m_payment->document()));
    refreshForm();
}

// Runs when any of the five amount entries is left. Cash 5000, cheque 3000, discount 100,
// prepayment 0 and returns 200 give a total of 8300; the five are added alike, returns included.
void PaymentForm::amountLeft()
{
    store::Cursor& h = *m_payment->document().header();
    // An entry can also lose the focus while the form is only viewing or has no record. Without
    // this test, that would write a total into the header.
    if (!h.hasCurrent() || (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing))
        return;
    // The amounts come from the header cursor and not from the entries, so a typed value must have
    // reached the cursor before this runs.
    Decimal total(0);
    for (const char* f : {"cashpay", "checkpay", "dispay", "prepay", "backpay"})
        total += decimalOf(h.value(QLatin1String(f)));
    tell(h.setValue(QStringLiteral("totpay"), QVariant::fromValue(total)));
    refreshForm();
}

// Opens the cheque window in any mode and passes the mode along, because that window decides
// itself whether its fields can be typed.
void PaymentForm::cheque()
{
    if (!env().registry)
        return;
    // The order of the arguments is the contract with ChequePopup::afterStart: the header first,
    // then the mode. The cursor travels as a QObject pointer and is cast back there, and it
    // remains owned by the payment.
    env().registry->openModal(env(), QStringLiteral("cashckot"),
                              {QVariant::fromValue(static_cast<QObject*>(m_payment->document().header())), pcondflag});
    refreshForm();
}

// Counts calendar days, with no regard to weekends: due on 30 April with 3 days gives 3 May. An
// invalid due date gives a null date.
QDate expectedClearing(const QDate& due, int days)
{
    return due.isValid() ? due.addDays(days) : QDate();
}

namespace {

using framework::HeaderField;
using enum framework::FieldEntry;

// The clearing date is worked out from the due date and the days: shown,
// never typed. The out-of-town mark is typed as Y or N.
const HeaderField kChequeFields[] = {
    {"checkno", "票據號碼"},       {"cashdate", "兌現日期", Date},  {"checkpay", "票面金額", Amount},     {"paybank", "付款銀行"},
    {"paydate", "付票日期", Date}, {"outplace", "外        地"}, {"cashday", "預計兌現天數"}, {"pcashdate", "預估兌現日期", Shown},
};

} // namespace

// Builds one line edit per kChequeFields entry and names it after its field, and that name is how
// the other methods find it. The final read-only state is set once the mode is known.
ChequePopup::ChequePopup(framework::FormEnv& env) : StdForms(env, QStringLiteral("cashckot"))
{
    setWindowTitle(QStringLiteral("應付票據輸入視窗"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const HeaderField& f : kChequeFields) {
        auto* e = new QLineEdit(this);
        e->setObjectName(f.fieldName());
        e->setReadOnly(f.entry == Shown);
        grid->addWidget(new QLabel(f.captionText(), this), row, 0);
        grid->addWidget(e, row++, 1);
        m_fields << e;
    }
    layout->addLayout(grid);
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    layout->addWidget(ok);
    // The window closes only when confirm() succeeds, so after a refused value the typed text is
    // still there to correct.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (confirm())
            release();
    });
}

// Answers null for a name outside kChequeFields. Callers here use the result unchecked, so
// removing or renaming an entry of that table means changing the names used in afterStart and
// confirm as well.
QLineEdit* ChequePopup::field(const QString& name) const
{
    for (QLineEdit* e : m_fields)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

void ChequePopup::afterStart(const QVariantList& args)
{
    // A missing argument or an object that is not a cursor gives a null header. The window then
    // opens without values, and confirm() writes nothing.
    m_header = qobject_cast<store::Cursor*>(args.value(0).value<QObject*>());
    m_mode = args.value(1).toInt();
    setMode(m_mode);
    const bool editing = m_mode == 1 || m_mode == 3;
    for (const HeaderField& f : kChequeFields) {
        QLineEdit* e = field(f.fieldName());
        // The clearing date stays read-only even while editing. It shows the value stored in the
        // header and does not follow the typing; confirm() works out the new one.
        e->setReadOnly(!editing || f.entry == Shown);
        if (!m_header || !m_header->hasCurrent())
            continue;
        const QVariant v = m_header->value(e->objectName());
        // The value's type decides its text: dates in the display format, decimals as numbers,
        // booleans as Y or N. confirm() reads the same forms back, so a change to one side needs
        // the other.
        e->setText(v.userType() == QMetaType::QDate ? g().dateText(v.toDate())
                   : v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString()
                   : v.userType() == QMetaType::Bool       ? (v.toBool() ? QStringLiteral("Y") : QStringLiteral("N"))
                                                           : v.toString().trimmed());
    }
    // A due date or a date handed over shown empty takes the working date.
    for (const char* f : {"cashdate", "paydate"})
        if (editing && field(QLatin1String(f))->text().trimmed().isEmpty())
            field(QLatin1String(f))->setText(g().dateText(g()._xtoday));
}

// Writes the typed cheque into the payment's header and answers whether the window may close. When
// viewing, or without a record, there is nothing to store and it answers true, so the button
// simply closes the window.
bool ChequePopup::confirm()
{
    if (!m_header || !m_header->hasCurrent() || (m_mode != 1 && m_mode != 3))
        return true;
    const QDate due = masters::typedDate(g(), field(QStringLiteral("cashdate"))->text());
    // Empty or non-numeric text counts as 0 days, which makes the expected clearing date the due
    // date itself.
    const int days = field(QStringLiteral("cashday"))->text().trimmed().toInt();
    // Text that is no number becomes an amount of 0. For the out-of-town mark, "y" and "Y" are
    // true and anything else, blank included, is false.
    QVariantMap values{{QStringLiteral("checkno"), field(QStringLiteral("checkno"))->text().trimmed()},
                       {QStringLiteral("cashdate"), due},
                       {QStringLiteral("checkpay"), QVariant::fromValue(Decimal::parse(field(QStringLiteral("checkpay"))->text().trimmed()).value_or(Decimal(0)))},
                       {QStringLiteral("paybank"), field(QStringLiteral("paybank"))->text().trimmed()},
                       {QStringLiteral("paydate"), masters::typedDate(g(), field(QStringLiteral("paydate"))->text())},
                       {QStringLiteral("outplace"), field(QStringLiteral("outplace"))->text().trimmed().toUpper() == u"Y"},
                       {QStringLiteral("cashday"), days},
                       {QStringLiteral("pcashdate"), expectedClearing(due, days)}};
    // Drops the values the header has no field for, so that setValues gets only known names.
    // erase() already returns the next entry, so the iterator is advanced just for the entries
    // kept.
    for (auto it = values.begin(); it != values.end();)
        it = m_header->fieldIndex(it.key()) < 0 ? values.erase(it) : std::next(it);
    // A refusal is shown to the user and keeps the window open.
    if (Status s = m_header->setValues(values); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    return true;
}

// The names are the ones openModal is called with, so "cashckot" must match the call in
// PaymentForm::cheque. The cheque window gets no menu position, since it needs a payment's header
// to work on.
void registerPaymentScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("cashckot"), [](framework::FormEnv& env) { return std::make_unique<ChequePopup>(env); });
    registry.add(QStringLiteral("cashout"), [](framework::FormEnv& env) { return std::make_unique<PaymentForm>(env); },
                 framework::MenuPosition{4, 4});
}

} // namespace vn::trade
