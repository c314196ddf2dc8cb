/*
 * Packs a document line into a fixed-width call string, lets the user change its factors in a
 * small form, and packs the new quantity and factors into an answer string. quantityCall and
 * readQuantityCall are mirror images and must agree on every width. The form reads the call in
 * afterStart, previews with trial, and on ok puts the answer in pkeyvalue before it releases;
 * cancel releases with the answer set at construction. The kFactors table ties factor numbers 1 to
 * 5 to line fields and settings positions for both the arithmetic and the display.
 */
#include "trade/quantitycalculator.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "framework/registry.h"
#include "store/texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

using store::uiText;

namespace {

// Positions of settings string 3 for each factor: its name and its decimals.
struct Factor {
    const char* field;
    // A name takes four positions and its decimals the one after it, so pquan1 has its name at 2
    // to 5 and its decimals at 6, and pquan2 starts at 7.
    int namePos;
    int decimalsPos;
    int width;
    int maxDecimals;
};
// Indexed by factor number minus 1. This order is not that of the call string, where the three
// pqty values come before the pquan ones.
const Factor kFactors[] = {
    {"pquan1", 2, 6, 10, 4}, {"pquan2", 7, 11, 10, 4}, {"pqty1", 12, 16, 13, 3}, {"pqty2", 17, 21, 13, 3}, {"pqty4", 22, 26, 13, 3},
};

// Takes a factor from 1 to 5. A setting that is blank or no number gives 0, and one above the
// maximum is cut: 6 for pquan1 gives 4.
int factorDecimals(const core::Globals& g, int factor)
{
    const Factor& f = kFactors[factor - 1];
    return std::clamp(g.getNmark(QStringLiteral("3"), f.decimalsPos, 1).toInt(), 0, f.maxDecimals);
}

// Text in `width` code-page positions, left-aligned.
QString fixedText(const QString& text, int width)
{
    // Padding is counted on the encoded bytes, not on characters: three Chinese characters take
    // six positions, so a width of 20 leaves 14 blanks.
    const QString cut = core::leftCp950(text, width);
    return cut + QString(width - int(core::toCp950(cut).size()), u' ');
}

// Pads but does not cut, so a value has to fit its width or the fields behind it move.
QString number(const Decimal& d, int width, int decimals) { return d.toString(decimals).rightJustified(width, u' '); }

// Positions count from 1 as in the settings, while mid counts from 0: position 21 with width 13
// reads bytes 20 to 32. Text that is no number counts as 0.
Decimal numberAt(const QByteArray& bytes, int pos, int width)
{
    return Decimal::parse(core::fromCp950(bytes.mid(pos - 1, width)).trimmed()).value_or(Decimal(0));
}

// Returns a reference, so the same lookup serves reading and assigning. A name that matches none
// of the tests ends at pquan2.
Decimal& valueOf(QuantityLine& l, const QString& field)
{
    if (field == u"pqty1")
        return l.pqty1;
    if (field == u"pqty2")
        return l.pqty2;
    if (field == u"pqty4")
        return l.pqty4;
    if (field == u"pquan1")
        return l.pquan1;
    return l.pquan2;
}

} // namespace

bool factorShown(const core::Globals& g, int factor)
{
    return !g.getNmark(QStringLiteral("3"), kFactors[factor - 1].namePos, 4).trimmed().isEmpty();
}

// The fields start at 1, 21, 34, 47, 60, 70, 80, 84, 88, 92 and 105. The lambdas take factor
// numbers, so pqty1 asks for 3 and pquan1 for 1.
QString quantityCall(const core::Globals& g, const QuantityLine& l, bool multiplying)
{
    const int q = documentDecimals(g).quantity;
    auto dq = [&](int factor) { return multiplying ? factorDecimals(g, factor) : q; };
    auto df = [&](int factor) { return multiplying ? factorDecimals(g, factor) : 4; };
    return fixedText(l.goods, 20) + number(l.pqty1, 13, dq(3)) + number(l.pqty2, 13, dq(4)) + number(l.pqty4, 13, dq(5))
        + number(l.pquan1, 10, df(1)) + number(l.pquan2, 10, df(2)) + fixedText(l.punit1, 4) + fixedText(l.punit2, 4) + fixedText(l.unit, 4)
        + number(l.tradeqty, 13, q) + QString::number(l.mode).left(1);
}

// Cuts the encoded bytes, as the widths are code-page positions. numberAt counts from 1 but mid
// from 0, hence 79 for the unit at position 80. A call too short to hold a mode gives mode 0,
// which is not editable, rather than the default 2.
QuantityLine readQuantityCall(const QString& call)
{
    const QByteArray b = core::toCp950(call);
    QuantityLine l;
    l.goods = core::fromCp950(b.left(20)).trimmed();
    l.pqty1 = numberAt(b, 21, 13);
    l.pqty2 = numberAt(b, 34, 13);
    l.pqty4 = numberAt(b, 47, 13);
    l.pquan1 = numberAt(b, 60, 10);
    l.pquan2 = numberAt(b, 70, 10);
    l.punit1 = core::fromCp950(b.mid(79, 4)).trimmed();
    l.punit2 = core::fromCp950(b.mid(83, 4)).trimmed();
    l.unit = core::fromCp950(b.mid(87, 4)).trimmed();
    l.tradeqty = numberAt(b, 92, 13);
    l.mode = core::fromCp950(b.mid(104, 1)).toInt();
    return l;
}

// With 2 of 12, 3 of 4 and 5 loose the result is 24 + 12 + 5 = 41. Rounding comes once, after the
// sum, so decimals of the factors still count.
Decimal threeUnitQuantity(const QuantityLine& l, int quantityDecimals)
{
    return (l.pqty1 * l.pquan1 + l.pqty2 * l.pquan2 + l.pqty4).rounded(quantityDecimals);
}

// Starts from 1, so hidden factors drop out: 3 and 2.5 shown with the rest hidden give 7.5. A
// shown factor of 0 makes the result 0, and with no factor shown it is 1.
Decimal multipliedQuantity(const core::Globals& g, const QuantityLine& l)
{
    QuantityLine factors = l;
    Decimal product(1);
    for (int factor : {3, 1, 4, 2, 5})
        if (factorShown(g, factor))
            product = product * valueOf(factors, QLatin1String(kFactors[factor - 1].field));
    return product.rounded(documentDecimals(g).quantity);
}

QString quantityAnswer(const core::Globals& g, const QuantityLine& in, bool multiplying)
{
    QuantityLine l = in;
    if (!multiplying)
        return valueAnswer({threeUnitQuantity(l, documentDecimals(g).quantity), l.pqty1, l.pqty2, l.pqty4, l.pquan1, l.pquan2},
                           {{13, 3}, {13, 3}, {13, 3}, {13, 3}, {10, 4}, {10, 4}});
    // Hidden factors count, and are kept, as 1.
    for (int factor = 1; factor <= 5; ++factor)
        if (!factorShown(g, factor))
            valueOf(l, QLatin1String(kFactors[factor - 1].field)) = Decimal(1);
    // The widths equal those of the three-unit answer, 1 + 4 × 13 + 2 × 10 = 73 positions; only
    // the decimals follow the settings.
    return valueAnswer({multipliedQuantity(g, l), l.pqty1, l.pqty2, l.pqty4, l.pquan1, l.pquan2},
                       {{13, documentDecimals(g).quantity}, {13, factorDecimals(g, 3)}, {13, factorDecimals(g, 4)}, {13, factorDecimals(g, 5)},
                        {10, factorDecimals(g, 1)}, {10, factorDecimals(g, 2)}});
}

std::optional<QList<Decimal>> readQuantityAnswer(const QString& answer)
{
    return readValueAnswer(answer, {{13, 3}, {13, 3}, {13, 3}, {13, 3}, {10, 4}, {10, 4}});
}

QuantityCalculator::QuantityCalculator(framework::FormEnv& env, const QString& caption, bool multiplying)
    : StdForms(env), m_multiplying(multiplying)
{
    setWindowTitle(caption);
    const bool en = env.g.english();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The entries read as the quantity is worked out: large count ｘ its
    // factor ＋ middle count ｘ its factor ＋ base count, or, multiplying,
    // the product of all of them.
    auto* terms = new QHBoxLayout;
    const QStringList fields{"pqty1", "pquan1", "pqty2", "pquan2", "pqty4"};
    for (int i = 0; i < fields.size(); ++i) {
        // Labels before odd entries are always ｘ, as they join a count to its factor; those before
        // entries 2 and 4 are ＋ unless the form multiplies.
        if (i > 0)
            terms->addWidget(new QLabel(multiplying || i % 2 ? QStringLiteral("ｘ") : QStringLiteral("＋"), this));
        auto* e = new QLineEdit(this);
        e->setObjectName(fields[i]);
        terms->addWidget(e);
        m_inputs.append({fields[i], e});
    }
    layout->addLayout(terms);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("result"));
    form->addRow(uiText(en, "數量", "Quantity"), m_result);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* tryButton = new QPushButton(uiText(en, "試算", "Try"), this);
    tryButton->setObjectName(QStringLiteral("trybtn"));
    auto* okButton = new QPushButton(uiText(en, "確定", "OK"), this);
    okButton->setObjectName(QStringLiteral("okbtn"));
    auto* cancelButton = new QPushButton(uiText(en, "取消", "Cancel"), this);
    connect(tryButton, &QPushButton::clicked, this, &QuantityCalculator::trial);
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &QuantityCalculator::cancel);
    buttons->addWidget(tryButton);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // The cancel answer is set up front. Only a successful ok replaces it, so any other way out
    // keeps it.
    pkeyvalue = multiplying ? QStringLiteral(" N") : QStringLiteral(" ");
}

QLineEdit* QuantityCalculator::input(const QString& field) const
{
    for (const auto& [f, e] : m_inputs)
        if (f == field)
            return e;
    return nullptr;
}

void QuantityCalculator::afterStart(const QVariantList& args)
{
    m_line = readQuantityCall(args.value(0).toString());
    const int q = documentDecimals(g()).quantity;
    for (int i = 0; i < m_inputs.size(); ++i) {
        const auto& [field, edit] = m_inputs[i];
        const bool factor = field.startsWith(QStringLiteral("pquan"));
        edit->setText(valueOf(m_line, field).toString(factor ? 4 : q));
        edit->setReadOnly(!editable());
        if (m_multiplying) {
            for (int k = 1; k <= 5; ++k)
                if (QLatin1String(kFactors[k - 1].field) == field) {
                    edit->setVisible(factorShown(g(), k));
                    // A hidden entry still gets read by entered(), so it must hold the neutral 1.
                    if (!factorShown(g(), k))
                        edit->setText(QStringLiteral("1"));
                }
        }
    }
    m_result->setText(m_line.tradeqty.toString(q));
}

// Starts from the line of the call, which keeps goods, units and mode; an entry that is no number
// counts as 0.
QuantityLine QuantityCalculator::entered() const
{
    QuantityLine l = m_line;
    for (const auto& [field, edit] : m_inputs)
        valueOf(l, field) = Decimal::parse(edit->text().trimmed()).value_or(Decimal(0));
    return l;
}

// Changes the label only. It calculates with the same functions as ok(), so the preview and the
// answer agree.
void QuantityCalculator::trial()
{
    if (!editable())
        return;
    const QuantityLine l = entered();
    m_result->setText((m_multiplying ? multipliedQuantity(g(), l) : threeUnitQuantity(l, documentDecimals(g()).quantity))
                          .toString(documentDecimals(g()).quantity));
}

bool QuantityCalculator::ok()
{
    if (!editable())
        return false;
    const QString a = quantityAnswer(g(), entered(), m_multiplying);
    // An empty answer means a value did not fit. The form stays open with the entries as typed,
    // and pkeyvalue still holds the cancel answer.
    if (a.isEmpty()) {
        core::msgbox(g(), uiText(g().english(), "S 數值超出範圍,請重新輸入", "S The value is out of range; please enter again"));
        return false;
    }
    pkeyvalue = a;
    release();
    return true;
}

void QuantityCalculator::cancel() { release(); }

void registerQuantityCalculators(framework::ScreenRegistry& registry)
{
    struct Member {
        const char* name;
        const char* zh;
        const char* en;
        bool multiplying;
    };
    // Static because the registered functions keep references to these rows and run after this
    // function has returned.
    static const Member members[] = {
        {"getqtqty", "報價數量計算", "Quotation quantity", false},
        {"getoqty", "出貨數量計算", "Delivery quantity", false},
        {"getoqtyw", "出貨數量計算", "Delivery quantity", true},
        {"getpoqty", "採購數量計算", "Requisition quantity", false},
        {"getiqty", "進貨數量計算", "Purchase quantity", false},
        {"getibqty", "退貨數量計算", "Return quantity", false},
        {"getobqty", "退貨數量計算", "Return quantity", false},
    };
    for (const Member& m : members)
        registry.add(QLatin1String(m.name), [&m](framework::FormEnv& e) {
            // The caption is chosen when the form is made, so it follows the language set at that
            // moment.
            return std::make_unique<QuantityCalculator>(e, uiText(e.g.english(), m.zh, m.en), m.multiplying);
        });
}

} // namespace vn::trade
