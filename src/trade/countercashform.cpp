/*
 * Builds the counter payment dialog and runs its exchange with the caller through one shared
 * `CounterCashCall`. The constructor lays out the rows the settings allow, then `afterStart`
 * receives the call and fills the fields from it. Leaving a cash or redeemed-points field parses
 * the text into the call, recalculates through the countercash functions and repaints every field.
 * Confirming repeats those steps before it fills `taken` and sets `confirmed`; nothing is stored
 * from here.
 */
#include "trade/countercashform.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/registry.h"
#include "store/texts.h"
#include "trade/traderules.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

using store::Decimal;
using store::uiText;

namespace {

// The row's `name` becomes the widget's object name, which is the key `field()` searches by, so
// renaming one here means renaming it in every lookup below.
struct FieldRow {
    const char* name;
    const char* caption;
    bool pointsOnly;
};
const FieldRow kFields[] = {{"tamount", "應收", false},       {"unpaid", "未收", false},          {"cash", "收現", false},
                            {"change", "找零金額", false},    {"cutpoint", "扣點點數", true},     {"cutmoney", "點數折扣", true},
                            {"pointqty", "目前可用點數", true}, {"addpoint", "加點點數", true}};

} // namespace

CounterCashForm::CounterCashForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("getmoney"))
{
    const bool en = env.g.english();
    setWindowTitle(QStringLiteral("結帳收款視窗"));
    // With `CustomizeWindowHint` and only the title hint there is no close button in the title
    // bar, which leaves the two buttons as the visible ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_amountDecimals = documentDecimals(env.g).amount;
    const bool points = env.g.getNmark(QStringLiteral("5"), m5_159_points, 1) == u"1";
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const FieldRow& f : kFields) {
        // The setting is read here because the call arrives only in `afterStart`. A skipped row
        // has no widget, so `field()` answers null for it and later code has to test for that.
        if (f.pointsOnly && !points)
            continue;
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(f.name));
        edit->setAlignment(Qt::AlignRight);
        form->addRow(QString::fromUtf8(f.caption), edit);
    }
    layout->addLayout(form);
    const QString name = QStringLiteral("cash");
    for (const char* n : {"tamount", "unpaid", "change", "pointqty"})
        if (QLineEdit* e = field(QLatin1String(n)))
            e->setReadOnly(true);
    if (QLineEdit* e = field(QStringLiteral("cutmoney")))
        e->setReadOnly(env.g.getNmark(QStringLiteral("5"), 202, 1) != u"1");
    if (QLineEdit* e = field(QStringLiteral("addpoint")))
        e->setReadOnly(env.g.getNmark(QStringLiteral("5"), 201, 1) != u"1");
    connect(field(name), &QLineEdit::editingFinished, this, [this]() { cashLeft(); });
    if (QLineEdit* e = field(QStringLiteral("cutpoint")))
        connect(e, &QLineEdit::editingFinished, this, [this]() { pointsLeft(); });
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(uiText(en, "確定(&Y)", "OK (&Y)"), this);
    ok->setObjectName(QStringLiteral("okbtn"));
    auto* no = new QPushButton(uiText(en, "取消(&N)", "Cancel (&N)"), this);
    no->setObjectName(QStringLiteral("cancelbtn"));
    connect(ok, &QPushButton::clicked, this, [this]() { confirm(); });
    connect(no, &QPushButton::clicked, this, [this]() { cancel(); });
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addLayout(buttons);
}

QLineEdit* CounterCashForm::field(const QString& name) const { return findChild<QLineEdit*>(name); }

void CounterCashForm::afterStart(const QVariantList& args)
{
    // The pointer is borrowed: the caller owns the call and must keep it alive while the dialog is
    // open. Without an argument it is null, and `confirm()` then answers false.
    m_call = args.value(0).value<CounterCashCall*>();
    setMode(framework::ScreenMode::Editing);
    if (m_call)
        m_call->confirmed = false;
    showValues();
}

void CounterCashForm::showValues()
{
    if (!m_call)
        return;
    const CounterCash& c = m_call->cash;
    const std::pair<const char*, QString> values[] = {
        {"tamount", c.due.toString(m_amountDecimals)},  {"unpaid", c.unpaid.toString(m_amountDecimals)},
        {"cash", c.cash.toString(m_amountDecimals)},    {"change", c.change.toString(m_amountDecimals)},
        {"cutpoint", c.cutPoints.toString()},           {"cutmoney", c.cutMoney.toString(m_amountDecimals)},
        {"pointqty", c.currentPoints.toString()},       {"addpoint", c.addPoints.toString()}};
    // `setText` does not emit `editingFinished`, so repainting from inside a field's leave handler
    // does not start that handler again.
    for (const auto& [name, text] : values)
        if (QLineEdit* e = field(QLatin1String(name)))
            e->setText(text);
}

// A row that is not on the form counts as success and leaves `into` alone. Blank text reads as 0,
// while text that fails to parse shows the message and keeps the earlier value.
bool CounterCashForm::readNumber(const QString& name, Decimal& into)
{
    QLineEdit* e = field(name);
    if (!e)
        return true;
    const auto v = Decimal::parse(e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text());
    if (!v) {
        core::msgbox(g(), uiText(g().english(), "S請輸入數字", "SEnter a number"));
        return false;
    }
    into = *v;
    return true;
}

bool CounterCashForm::cashLeft()
{
    if (!m_call || !readNumber(QStringLiteral("cash"), m_call->cash.cash))
        return false;
    counterCashLeft(m_call->cash);
    showValues();
    return true;
}

bool CounterCashForm::pointsLeft()
{
    if (!m_call || !readNumber(QStringLiteral("cutpoint"), m_call->cash.cutPoints))
        return false;
    const store::Status s = counterPointsLeft(m_call->cash, g());
    // Repainted before the status is looked at, so the fields match the call even when the points
    // step fails.
    showValues();
    return showFailure(s);
}

bool CounterCashForm::confirm()
{
    // Both leave steps run again here, so confirming does not depend on `editingFinished` having
    // fired for the last field typed in.
    if (!m_call || !cashLeft())
        return false;
    if (field(QStringLiteral("cutpoint")) && !pointsLeft())
        return false;
    // The editable points figures, when the settings open them.
    if (QLineEdit* e = field(QStringLiteral("addpoint")); e && !e->isReadOnly() && !readNumber(QStringLiteral("addpoint"), m_call->cash.addPoints))
        return false;
    if (QLineEdit* e = field(QStringLiteral("cutmoney")); e && !e->isReadOnly()) {
        if (!readNumber(QStringLiteral("cutmoney"), m_call->cash.cutMoney))
            return false;
        m_call->cash.unpaid = m_call->cash.openUnpaid - m_call->cash.cutMoney;
        counterCashLeft(m_call->cash);
    }
    QString warning;
    auto taken = confirmCounterCash(m_call->cash, g(), &warning);
    if (!taken) {
        core::msgbox(g(), taken.message());
        return false;
    }
    // A warning only informs; the refusal was handled above, and the confirmation goes on after
    // the message.
    if (!warning.isEmpty())
        core::msgbox(g(), warning);
    m_call->taken = *taken;
    // Set only once `taken` is filled, so a caller that finds `confirmed` true can use both.
    m_call->confirmed = true;
    release();
    return true;
}

void CounterCashForm::cancel()
{
    // Amounts already typed stay in `cash`, so the caller has to go by `confirmed` and not by the
    // figures.
    if (m_call)
        m_call->confirmed = false;
    release();
}

void registerCounterCash(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("getmoney"), [](framework::FormEnv& env) { return std::make_unique<CounterCashForm>(env); });
}

} // namespace vn::trade
