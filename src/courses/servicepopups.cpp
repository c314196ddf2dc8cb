/*
 * Two small popups over the order form that opened them, one for ten staff codes and one for ten
 * unit bonuses. Each takes the caller's mode and form as arguments in afterStart, then reads and
 * writes the caller's own cursors directly: the header for staff, the current line for bonuses. An
 * edit is therefore written to the cursor as soon as its field is left, and the button only closes
 * the window. After a write both refill their widgets from the cursor, so the screen shows what
 * was actually kept. Input is open only in modes 1 and 3 with a current row.
 */
#include "courses/servicepopups.h"

#include "courses/cooutpform.h"
#include "masters/goodssettings.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::courses {

namespace {

// The first slot's field carries no number: slot 1 of "aprice" is "aprice", slot 2 is "aprice2",
// slot 10 is "aprice10". The same names serve as widget object names and cursor fields.
QString slotField(const char* prefix, int slot)
{
    const QString name = QLatin1String(prefix);
    return slot == 1 ? name : name + QString::number(slot);
}

// The popup's window: no close box, the one button the only way out.
QPushButton* closeButton(framework::StdForms& form, QVBoxLayout* layout, const QString& caption)
{
    form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* close = new QPushButton(caption, &form);
    close->setObjectName(QStringLiteral("closebtn"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    return close;
}

// Besides being read-only, closed fields refuse focus, so Tab and clicks pass over them.
void allowInput(const QList<QLineEdit*>& edits, bool input)
{
    for (QLineEdit* e : edits) {
        e->setReadOnly(!input);
        e->setFocusPolicy(input ? Qt::StrongFocus : Qt::NoFocus);
    }
}

} // namespace

MoreSales::MoreSales(framework::FormEnv& env) : StdForms(env, QStringLiteral("moresales"))
{
    setWindowTitle(QStringLiteral("服務人員輸入視窗"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    for (int slot = 1; slot <= 10; ++slot) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(slotField("ssalesno", slot));
        edit->setMaxLength(10);
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("salesname%1").arg(slot));
        name->setMinimumWidth(90);
        name->setFrameShape(QFrame::StyledPanel);
        // Two blocks of five rows, four grid columns each. The integer division comes before the
        // multiplication: slot 7 gives row 1 and column 6 / 5 * 4 = 4.
        const int row = (slot - 1) % 5, col = (slot - 1) / 5 * 4;
        grid->addWidget(new QLabel(QStringLiteral("服務人員%1").arg(slot), this), row, col);
        grid->addWidget(edit, row, col + 1);
        grid->addWidget(new QLabel(QStringLiteral("/"), this), row, col + 2);
        grid->addWidget(name, row, col + 3);
        // Appended in slot order, which is what lets the other methods index both lists with slot
        // - 1.
        m_codes.append(edit);
        m_names.append(name);
        // Fires on Return and when focus leaves. Refilling the field with setText does not raise
        // it, so showValues cannot loop back into setStaff.
        connect(edit, &QLineEdit::editingFinished, this, [this, slot, edit] { setStaff(slot, edit->text()); });
    }
    connect(closeButton(*this, layout, QStringLiteral("確定")), &QPushButton::clicked, this, &MoreSales::closeClick);
}

void MoreSales::afterStart(const QVariantList& args)
{
    m_callerMode = args.value(0).toInt();
    // Null when the argument is absent or another kind of object; the popup then shows blanks and
    // accepts nothing.
    m_caller = qobject_cast<CooutpForm*>(args.value(1).value<QObject*>());
    setMode(m_callerMode);
    allowInput(m_codes, (m_callerMode == 1 || m_callerMode == 3) && m_caller && m_caller->service().header().hasCurrent());
    showValues();
}

// Reads every slot afresh from the header and looks up a name for each code present. A code
// without a match in st.sales keeps its text and gets an empty name.
void MoreSales::showValues()
{
    for (int slot = 1; slot <= 10; ++slot) {
        const store::Cursor* h = m_caller ? &m_caller->service().header() : nullptr;
        const QString code = h && h->hasCurrent() ? h->value(slotField("ssalesno", slot)).toString().trimmed() : QString();
        m_codes[slot - 1]->setText(code);
        QString name;
        if (!code.isEmpty())
            if (auto found = env().store.scalar(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), code}}))
                name = found->toString().trimmed();
        m_names[slot - 1]->setText(name);
    }
}

bool MoreSales::setStaff(int slot, const QString& text)
{
    // Checked again here because the method can be called without going through the fields; the
    // slot range also protects the list index below.
    if (!m_caller || (m_callerMode != 1 && m_callerMode != 3) || slot < 1 || slot > 10)
        return false;
    store::Cursor& h = m_caller->service().header();
    if (!h.hasCurrent())
        return false;
    const QString code = text.trimmed();
    // A blank code skips the lookup and clears the slot. For other codes, a query that yields no
    // value is refused just like a count of 0.
    if (!code.isEmpty()) {
        auto found = env().store.scalar(QStringLiteral("SELECT COUNT(*) FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), code}});
        if (!found || found->toInt() == 0) {
            core::msgbox(g(), QStringLiteral("W") + store::uiText(g().english(), "此資料不在檔內", "Not on file"));
            // The refused text stays in the field for correction, while the header keeps its
            // previous code.
            m_codes[slot - 1]->setFocus();
            return false;
        }
    }
    const bool ok = showFailure(h.setValue(slotField("ssalesno", slot), code));
    showValues();
    return ok;
}

void MoreSales::closeClick() { release(); }

MoreAprice::MoreAprice(framework::FormEnv& env) : StdForms(env, QStringLiteral("moreaprice"))
{
    setWindowTitle(QStringLiteral("服務獎金輸入視窗"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("服務單位獎金"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("服務獎金總計"), this), 0, 2);
    // Row 0 holds the captions, so slot n sits in grid row n.
    for (int slot = 1; slot <= 10; ++slot) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(slotField("aprice", slot));
        edit->setAlignment(Qt::AlignRight);
        auto* total = new QLabel(this);
        total->setObjectName(QStringLiteral("total%1").arg(slot));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setMinimumWidth(110);
        total->setFrameShape(QFrame::StyledPanel);
        grid->addWidget(new QLabel(QStringLiteral("(%1)").arg(slot), this), slot, 0);
        grid->addWidget(edit, slot, 1);
        grid->addWidget(total, slot, 2);
        m_bonuses.append(edit);
        m_totals.append(total);
        connect(edit, &QLineEdit::editingFinished, this, [this, slot, edit] { setBonus(slot, edit->text()); });
    }
    connect(closeButton(*this, layout, QStringLiteral("確定")), &QPushButton::clicked, this, &MoreAprice::closeClick);
}

void MoreAprice::afterStart(const QVariantList& args)
{
    m_callerMode = args.value(0).toInt();
    m_caller = qobject_cast<CooutpForm*>(args.value(1).value<QObject*>());
    setMode(m_callerMode);
    // Bonuses belong to the order line, so a current line is needed here, not just a header.
    allowInput(m_bonuses, (m_callerMode == 1 || m_callerMode == 3) && m_caller && m_caller->service().lines().hasCurrent());
    showValues();
}

// Without a current line both columns are blank rather than 0. The totals are worked out from the
// line's tradeqty for display only and are never written back; bonuses use the price decimals,
// totals the amount decimals.
void MoreAprice::showValues()
{
    const store::Cursor* l = m_caller ? &m_caller->service().lines() : nullptr;
    const bool has = l && l->hasCurrent();
    const int priceDecimals = g().getmark(masters::m251_pridec, 1).toInt();
    const int amountDecimals = trade::documentDecimals(g()).amount;
    const store::Decimal quantity = has ? trade::decimalOf(l->value(QStringLiteral("tradeqty"))) : store::Decimal(0);
    for (int slot = 1; slot <= 10; ++slot) {
        const store::Decimal bonus = has ? trade::decimalOf(l->value(slotField("aprice", slot))) : store::Decimal(0);
        m_bonuses[slot - 1]->setText(has ? bonus.toString(priceDecimals) : QString());
        m_totals[slot - 1]->setText(has ? trade::lineAmount(quantity, bonus, amountDecimals).toString(amountDecimals) : QString());
    }
}

bool MoreAprice::setBonus(int slot, const QString& text)
{
    if (!m_caller || (m_callerMode != 1 && m_callerMode != 3) || slot < 1 || slot > 10)
        return false;
    store::Cursor& l = m_caller->service().lines();
    if (!l.hasCurrent())
        return false;
    // An emptied field counts as 0, so clearing it stores a zero bonus.
    const auto value = store::Decimal::parse(text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed());
    if (!value) {
        // Text that is not a number is dropped without a message, and the stored bonus comes back
        // into the field.
        showValues();
        return false;
    }
    const bool ok = showFailure(l.setValue(slotField("aprice", slot), QVariant::fromValue(*value)));
    // Runs whether or not the write succeeded: the total follows a new bonus, and a refused one
    // gives way to the stored value.
    showValues();
    return ok;
}

void MoreAprice::closeClick() { release(); }

} // namespace vn::courses
