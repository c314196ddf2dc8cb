/*
 * Asks for a discount, a tax rate or a cost percentage and hands the outcome back as fixed-width
 * text in pkeyvalue. The constructor builds the fields a kind needs and presets the cancel answer,
 * afterStart() fills in the starting values, and ok() replaces the preset with answer() when that
 * fits. The trial button goes through answer() too, so the price it shows is the one OK returns.
 * The texts are built by free functions that need no window, and a table maps the form names to
 * the kinds.
 */
#include "trade/valuedialogs.h"

#include "core/settingpositions.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

using store::uiText;

QString discountAnswer(const Decimal& base, const Decimal& ratePercent, int priceDecimals)
{
    return valueAnswer({discounted(base, ratePercent, priceDecimals), ratePercent}, {{14, 4}, {10, 4}});
}

// A rate of 5 is answered as "Y" and four blanks before 5.00; 99999.99 is the largest rate the
// eight places hold.
QString rateAnswer(const Decimal& ratePercent) { return valueAnswer({ratePercent}, {{8, 2}}); }

store::Result<QString> costAnswer(store::Store& st, const core::Globals& g, const QString& goods, const Decimal& percent)
{
    // Just these two fixed column names can enter the SQL text; the goods code is bound as a
    // parameter.
    const QString field = g.getmark(m328_costbase, 1) == u"0" ? QStringLiteral("scost") : QStringLiteral("cost");
    auto base = st.scalar(QStringLiteral("SELECT %1 FROM st.goods WHERE goodno = :g").arg(field), {{QStringLiteral("g"), goods.trimmed()}});
    if (!base)
        return base.status();
    // Costs are rounded to the price decimals as well: 12.345 at 100 with two price decimals
    // answers 12.3500.
    return valueAnswer({discounted(decimalOf(*base), percent, documentDecimals(g).price), percent}, {{14, 4}, {10, 4}});
}

ValueDialog::ValueDialog(framework::FormEnv& env, Kind kind, const QString& caption, const QString& resultCaption)
    : StdForms(env), m_kind(kind)
{
    setWindowTitle(caption);
    const bool en = env.g.english();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [&](const QString& name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        form->addRow(label, e);
        return e;
    };
    // m_base and m_result exist for the discount and cost kinds and stay null for the two rate
    // kinds, so code that uses them has to go by the kind or test the pointer.
    if (kind == Kind::Discount || kind == Kind::Cost)
        m_base = edit(QStringLiteral("base"), kind == Kind::Cost ? uiText(en, "成        本", "Cost") : uiText(en, "基準價格", "Base price"));
    m_rate = edit(QStringLiteral("rate"), kind == Kind::TaxRate ? uiText(en, "稅率", "Tax rate")
                                          : kind == Kind::Cost  ? uiText(en, "折        數 ％", "Rate %")
                                                                : uiText(en, "折數 ％", "Rate %"));
    if (kind == Kind::Discount || kind == Kind::Cost) {
        m_result = new QLabel(this);
        m_result->setObjectName(QStringLiteral("result"));
        form->addRow(resultCaption, m_result);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    if (m_result) {
        auto* t = new QPushButton(uiText(en, "試算", "Try"), this);
        connect(t, &QPushButton::clicked, this, &ValueDialog::trial);
        buttons->addWidget(t);
    }
    auto* okButton = new QPushButton(uiText(en, "確定", "OK"), this);
    auto* cancelButton = new QPushButton(uiText(en, "取消", "Cancel"), this);
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &ValueDialog::cancel);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // Cancelled discount and cost dialogs answer empty text, the rate dialogs one blank.
    pkeyvalue = kind == Kind::Discount || kind == Kind::Cost ? QString() : QStringLiteral(" ");
}

void ValueDialog::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    const int priceDecimals = documentDecimals(g()).price;
    switch (m_kind) {
    case Kind::Discount:
        m_base->setText(decimalOf(args.value(0)).toString(priceDecimals));
        // Left at 0 this rate yields a price of 0; the other kinds start from a rate that can be
        // accepted as it stands.
        m_rate->setText(Decimal(0).toString(4));
        break;
    case Kind::TaxRate:
        m_rate->setText(QStringLiteral("5.00"));
        break;
    case Kind::DiscountRate:
        m_rate->setText(QStringLiteral("100.00"));
        break;
    case Kind::Cost: {
        m_goods = args.value(0).toString();
        const QString field = g().getmark(m328_costbase, 1) == u"0" ? QStringLiteral("scost") : QStringLiteral("cost");
        auto base = env().store.scalar(QStringLiteral("SELECT %1 FROM st.goods WHERE goodno = :g").arg(field), {{QStringLiteral("g"), m_goods.trimmed()}});
        m_base->setText(base ? decimalOf(*base).toString(4) : QString());
        // Read-only because answer() reads the cost from the store again by m_goods; text typed
        // here would have no effect.
        m_base->setReadOnly(true);
        m_rate->setText(QStringLiteral("100.0000"));
        break;
    }
    }
}

QString ValueDialog::answer()
{
    // Text that is no number counts as 0, in the base as well as in the rate, and does not stop
    // the answer.
    const Decimal rate = Decimal::parse(m_rate->text().trimmed()).value_or(Decimal(0));
    switch (m_kind) {
    case Kind::Discount:
        return discountAnswer(Decimal::parse(m_base->text().trimmed()).value_or(Decimal(0)), rate, documentDecimals(g()).price);
    case Kind::Cost: {
        auto a = costAnswer(env().store, g(), m_goods, rate);
        return a ? *a : QString();
    }
    case Kind::TaxRate:
    case Kind::DiscountRate:
        return rateAnswer(rate);
    }
    return {};
}

void ValueDialog::trial()
{
    if (!m_result)
        return;
    // The widths and decimals must be the ones discountAnswer() and costAnswer() write. The label
    // shows the price with the price decimals, not the answer's four, and is cleared when there is
    // no answer to read.
    const auto values = readValueAnswer(answer(), {{14, 4}, {10, 4}});
    m_result->setText(values ? values->value(0).toString(documentDecimals(g()).price) : QString());
}

bool ValueDialog::ok()
{
    const QString a = answer();
    // A refusal leaves pkeyvalue as it was, so cancelling afterwards still gives the cancel
    // answer.
    if (a.isEmpty()) {
        core::msgbox(g(), uiText(g().english(), "S 數值超出範圍,請重新輸入", "S The value is out of range; please enter again"));
        return false;
    }
    pkeyvalue = a;
    release();
    return true;
}

// Nothing is assigned here: pkeyvalue still holds the constructor's preset.
void ValueDialog::cancel() { release(); }

void registerValueDialogs(framework::ScreenRegistry& registry)
{
    using K = ValueDialog::Kind;
    struct Member {
        const char* name;
        K kind;
        const char* captionZh;
        const char* captionEn;
        const char* resultZh;
        const char* resultEn;
    };
    // Static because the factories registered below keep references to its rows and run after this
    // function has returned.
    static const Member members[] = {
        {"getprice", K::Discount, "輸入折數", "Enter a discount", "單位售價", "Unit price"},
        {"getcqpri", K::Discount, "輸入折數", "Enter a discount", "單位價格", "Unit price"},
        {"getotax", K::TaxRate, "請輸入稅率", "Enter the tax rate", "", ""},
        {"getqtax", K::TaxRate, "請輸入稅率", "Enter the tax rate", "", ""},
        {"getpotax", K::TaxRate, "請輸入稅率", "Enter the tax rate", "", ""},
        {"getitax", K::TaxRate, "請輸入稅率", "Enter the tax rate", "", ""},
        {"getibtax", K::TaxRate, "請輸入稅率", "Enter the tax rate", "", ""},
        {"getobtax", K::TaxRate, "請輸入稅率", "Enter the tax rate", "", ""},
        {"getdiscrate", K::DiscountRate, "請輸入折數", "Enter a discount rate", "", ""},
        {"getcost", K::Cost, "輸入折數", "Enter the cost", "單位成本", "Unit cost"},
    };
    for (const Member& m : members)
        registry.add(QLatin1String(m.name), [&m](framework::FormEnv& e) {
            // The language is read when the dialog is built, not at registration. The rate kinds
            // pass an empty result caption, which the constructor leaves unused.
            return std::make_unique<ValueDialog>(e, m.kind, uiText(e.g.english(), m.captionZh, m.captionEn), uiText(e.g.english(), m.resultZh, m.resultEn));
        });
}

} // namespace vn::trade
