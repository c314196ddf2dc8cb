/*
 * Three small dialogs follow one course: afterStart reads positional arguments, sets the form mode
 * and fills the edits, and the OK button calls ok(), which releases the form. The point dialog
 * sends each finished edit to a PointMemo, which writes the caller's current row, and then redraws
 * from that row, so typed values are in the row before OK is pressed. The card dialog writes its
 * row only in ok(). The amount dialog has no row and leaves its answer in pkeyvalue.
 */
#include "addons/points/pointpopups.h"

#include "core/pictures.h"
#include "core/settingpositions.h"
#include "core/words.h"
#include "framework/registry.h"
#include "store/cursor.h"
#include "store/store.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::addons {

using store::Status;
using trade::decimalOf;

namespace {

// Positions in settings string "5", read one character at a time; "1" opens the field concerned.
constexpr int m5_201_pointlock = 201, m5_202_redeemlock = 202;

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }

// Grouping commas are dropped first, so "1,250" reads as 1250. Text that does not parse counts as
// 0 and raises no error.
Decimal typed(const QLineEdit* e) { return Decimal::parse(e->text().trimmed().remove(u',')).value_or(Decimal(0)); }

// The popup's rows: label, field of the caller's receipt.
const std::pair<const char*, const char*> kRows[] = {
    {"加點金額", "adamt"}, {"加點點數", "addpoint"}, {"扣點點數", "usepoint"}, {"點數折扣", "upamt"}, {"目前可用點數", "pointqty"}};

// The row travels as a QObject pointer inside the variant. A missing argument or another kind of
// object gives null, so the callers test the result before use.
store::Cursor* rowOf(const QVariant& v) { return qobject_cast<store::Cursor*>(v.value<QObject*>()); }

} // namespace

PointMemo::PointMemo(store::Store& st, const core::Globals& g, store::Cursor* row, int mode) : m_st(st), m_g(g), m_row(row), m_mode(mode) {}

// "pointqty" matches none of the names here, so it stays read-only in every mode; "usepoint" needs
// add or edit mode but no setting.
bool PointMemo::editable(const QString& field) const
{
    if (!editing())
        return false;
    if (field == u"adamt" || field == u"addpoint")
        return m_g.getNmark(QStringLiteral("5"), m5_201_pointlock, 1) == u"1";
    if (field == u"upamt")
        return m_g.getNmark(QStringLiteral("5"), m5_202_redeemlock, 1) == u"1";
    return field == u"usepoint";
}

// Depends on the customer that open() has read. A stoppoint other than 0 ends earning only;
// pointsTyped does not ask this and still converts points to money.
bool PointMemo::collects() const { return trade::pointsOn(m_g) && m_customer.stoppoint == 0; }

// Outside add and edit mode, or without a current row, this succeeds and changes nothing. If the
// customer's points cannot be read, the row is left untouched as well.
Status PointMemo::open(const Decimal& base, const QString& customer)
{
    if (!editing() || !m_row || !m_row->hasCurrent())
        return Status::ok();
    const QString number = m_row->value(QStringLiteral("cashino")).toString();
    auto c = trade::availablePoints(m_st, customer.trimmed(), QStringLiteral("st.cashin"), number);
    if (!c)
        return c.status();
    // Must be set before amountTyped runs, because collects() takes stoppoint from it.
    m_customer = *c;
    return amountTyped(base.rounded(trade::documentDecimals(m_g).amount));
}

// Writes amount and points together so that the pair stays in step. A failed formula does not stop
// the write: the row gets the amount with 0 points, and the failure is returned afterwards. A
// failed write takes precedence over it. The row must not be null here; open() and fieldLeft()
// test that first.
Status PointMemo::amountTyped(const Decimal& amount)
{
    Decimal points(0);
    Status failed = Status::ok();
    if (collects()) {
        // The customer number is taken from the row, not from the customer given to open(); the
        // amount goes in as a double.
        auto earned = trade::earnedPoints(m_g, amount, {{QStringLiteral("lcTemp_ctmno"), m_row->value(QStringLiteral("ctmno")).toString()},
                                                        {QStringLiteral("lnTemp_Aamount"), amount.toDouble()}});
        if (earned)
            points = *earned;
        else
            failed = earned.status();
    }
    if (Status s = m_row->setValues({{QStringLiteral("adamt"), dec(amount)}, {QStringLiteral("addpoint"), dec(points)}}); !s)
        return s;
    return failed;
}

// Mirrors amountTyped: with the add-on off or a failed conversion the row gets the points with 0
// money, and a conversion failure is reported after the write.
Status PointMemo::pointsTyped(const Decimal& points)
{
    Decimal money(0);
    Status failed = Status::ok();
    if (trade::pointsOn(m_g)) {
        auto worth = trade::redeemedMoney(m_g, points);
        if (worth)
            money = *worth;
        else
            failed = worth.status();
    }
    if (Status s = m_row->setValues({{QStringLiteral("usepoint"), dec(points)}, {QStringLiteral("upamt"), dec(money)}}); !s)
        return s;
    return failed;
}

// Tests the "usepoint" stored in the row, not the text in the edit. A failed status means refusal;
// an ok status with text in `warning` means the shortage is allowed but should be told.
Status PointMemo::confirm(QString* warning) const
{
    if (!editing() || !m_row || !m_row->hasCurrent())
        return Status::ok();
    return trade::pointsShortage(m_g, m_customer.available, decimalOf(m_row->value(QStringLiteral("usepoint"))), m_customer.stoppoint, warning);
}

PointMemoForm::PointMemoForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("pointmemo"))
{
    setWindowTitle(QStringLiteral("點數明細輸入視窗"));
    // With only the title hint set, the title bar offers no close button, so the user leaves
    // through the OK button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // A setting may come back empty, and at(0) needs at least one character; '0' stands in for it.
    auto first = [](const QString& mark) { return mark.isEmpty() ? QChar(u'0') : mark.at(0); };
    const QString amounts = core::getimk(14, first(g().getmark(trade::m252_amountdec, 1)));
    const QString points = core::getimk(14, first(g().getNmark(QStringLiteral("4"), trade::m4_398_pointdec, 1)));
    for (const auto& [caption, field] : kRows) {
        auto* e = new QLineEdit(this);
        // The field name serves as object name, as key of m_edits and as argument of editable(),
        // so a renamed row in kRows must be renamed in all these places.
        const QString name = QLatin1String(field);
        e->setObjectName(name);
        e->setAlignment(Qt::AlignRight);
        e->setToolTip(name == u"adamt" || name == u"upamt" ? amounts : points);
        m_edits.insert(name, e);
        form->addRow(QString::fromUtf8(caption), e);
        // `name` is captured by value because the loop variable is gone when the signal arrives.
        connect(e, &QLineEdit::editingFinished, this, [this, name]() { fieldLeft(name); });
    }
    layout->addLayout(form);
    auto* okButton = new QPushButton(QStringLiteral("確定"), this);
    okButton->setObjectName(QStringLiteral("okbtn"));
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    layout->addWidget(okButton);
}

PointMemoForm::~PointMemoForm() = default;

void PointMemoForm::afterStart(const QVariantList& args)
{
    m_row = rowOf(args.value(0));
    const int mode = args.value(1).toInt();
    // Adding and editing are one mode for the form, while PointMemo below receives the caller's
    // mode unchanged.
    setMode(mode == framework::ScreenMode::Adding || mode == framework::ScreenMode::Editing ? framework::ScreenMode::Editing : framework::ScreenMode::Browsing);
    m_memo = std::make_unique<PointMemo>(env().store, g(), m_row, mode);
    // With only a row and a mode there is no earning base, so open() is skipped and the row keeps
    // its amounts.
    if (m_memo->editing() && args.size() > 2)
        showFailure(m_memo->open(args.value(2).value<Decimal>(), args.value(3).toString()));
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        it.value()->setReadOnly(!m_memo->editable(it.key()));
    showRow();
}

void PointMemoForm::showRow()
{
    if (!m_row || !m_row->hasCurrent())
        return;
    // Amounts at the amount decimals, points at the points decimals (4:398).
    const int amounts = trade::documentDecimals(g()).amount;
    // The clamp keeps an odd setting usable: "7" gives 4 decimals, and an empty or non-numeric
    // mark gives 0.
    const int points = qBound(0, g().getNmark(QStringLiteral("4"), trade::m4_398_pointdec, 1).toInt(), 4);
    // Each name must exist in kRows: operator[] would insert a null pointer for an unknown one,
    // and the setText call would crash.
    for (const char* f : {"adamt", "addpoint", "usepoint", "upamt"}) {
        const QString name = QLatin1String(f);
        m_edits[name]->setText(decimalOf(m_row->value(name)).toString(name == u"adamt" || name == u"upamt" ? amounts : points));
    }
    // The available points come from the customer read by open(), not from the row, and are blank
    // when browsing.
    m_edits[QStringLiteral("pointqty")]->setText(m_memo->editing() ? m_memo->customer().available.toString(points) : QString());
}

// "adamt" and "usepoint" also recalculate their partner field. "addpoint" and "upamt" are written
// alone, so a later amountTyped or pointsTyped overwrites what was typed there. The redraw runs
// even after a failure, so the edits show what the row really holds.
void PointMemoForm::fieldLeft(const QString& field)
{
    if (!m_memo || !m_memo->editable(field) || !m_row)
        return;
    const Decimal v = typed(m_edits[field]);
    if (field == u"adamt")
        showFailure(m_memo->amountTyped(v));
    else if (field == u"usepoint")
        showFailure(m_memo->pointsTyped(v));
    else
        showFailure(m_row->setValue(field, dec(v)));
    showRow();
}

bool PointMemoForm::ok()
{
    QString warning;
    if (m_memo) {
        const Status s = m_memo->confirm(&warning);
        // A refusal keeps the dialog open for correction; a warning further down is only shown,
        // and the dialog still closes.
        if (!s) {
            core::msgbox(g(), s.message());
            return false;
        }
        if (!warning.isEmpty())
            core::msgbox(g(), warning);
    }
    release();
    return true;
}

CardNoForm::CardNoForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("cardno")), m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("刷卡卡號輸入視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_edit->setObjectName(QStringLiteral("crdno"));
    m_edit->setMaxLength(20);
    form->addRow(QStringLiteral("刷卡卡號"), m_edit);
    layout->addLayout(form);
    auto* okButton = new QPushButton(QStringLiteral("確定"), this);
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    layout->addWidget(okButton);
}

void CardNoForm::afterStart(const QVariantList& args)
{
    m_row = rowOf(args.value(0));
    // Kept for ok(), which writes the row only if the caller was adding or editing.
    m_callerMode = args.value(1).toInt();
    setMode(m_callerMode == framework::ScreenMode::Adding || m_callerMode == framework::ScreenMode::Editing ? framework::ScreenMode::Editing : framework::ScreenMode::Browsing);
    m_edit->setReadOnly(!(m_callerMode == framework::ScreenMode::Adding || m_callerMode == framework::ScreenMode::Editing));
    // cardNumberTail is applied here and again before writing, so the raw typed text is not what
    // ok() stores.
    if (m_row && m_row->hasCurrent())
        m_edit->setText(core::cardNumberTail(m_row->value(QStringLiteral("crdno")).toString()));
}

bool CardNoForm::ok()
{
    // A failed write is shown and leaves the dialog open; in other modes, or without a current
    // row, it just closes.
    if ((m_callerMode == framework::ScreenMode::Adding || m_callerMode == framework::ScreenMode::Editing) && m_row && m_row->hasCurrent())
        if (!showFailure(m_row->setValue(QStringLiteral("crdno"), core::cardNumberTail(m_edit->text()))))
            return false;
    release();
    return true;
}

AddPointMoneyForm::AddPointMoneyForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("addpointmoney")), m_edit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("加點金額瀏覽視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_edit->setObjectName(QStringLiteral("adamt"));
    m_edit->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("加點金額"), m_edit);
    layout->addLayout(form);
    auto* okButton = new QPushButton(QStringLiteral("確定"), this);
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    layout->addWidget(okButton);
}

void AddPointMoneyForm::afterStart(const QVariantList& args)
{
    // The mode is the first argument here, whereas the other two dialogs take a row first and the
    // mode second.
    const int mode = args.value(0).toInt();
    setMode(mode == framework::ScreenMode::Adding || mode == framework::ScreenMode::Editing ? framework::ScreenMode::Editing : framework::ScreenMode::Browsing);
    const Decimal amount = args.value(1).value<Decimal>();
    m_edit->setText(amount.toString(trade::documentDecimals(g()).amount));
    m_edit->setReadOnly(!((mode == framework::ScreenMode::Adding || mode == framework::ScreenMode::Editing) && g().getNmark(QStringLiteral("5"), m5_201_pointlock, 1) == u"1"));
    // Clears any earlier answer, so that a dialog left without ok() does not hand back a stale
    // amount.
    pkeyvalue = QVariant();
}

bool AddPointMoneyForm::ok()
{
    // The answer is read back from the edit, also when that is read-only, so it has the decimals
    // shown rather than those of the argument.
    pkeyvalue = QVariant::fromValue(typed(m_edit));
    release();
    return true;
}

// Each name equals the one its form passes to StdForms.
void registerPointPopups(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("pointmemo"), [](framework::FormEnv& e) { return std::make_unique<PointMemoForm>(e); });
    registry.add(QStringLiteral("cardno"), [](framework::FormEnv& e) { return std::make_unique<CardNoForm>(e); });
    registry.add(QStringLiteral("addpointmoney"), [](framework::FormEnv& e) { return std::make_unique<AddPointMoneyForm>(e); });
}

} // namespace vn::addons
