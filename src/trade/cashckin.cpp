/*
 * Shows the cheque fields of the caller's current record in a small window and writes them back to
 * that record on OK. The caller passes its cursor and mode through cashckinArguments, and
 * afterStart unpacks them, sets what can be typed and fills the edits. While editing, the expected
 * clearing date is recalculated from the clearing date and the days. ok() repeats that calculation
 * and then stores all the fields in one call, so the result lies in the cursor and not in the
 * window's answer. Two screens share the class and differ in the name of the amount field.
 */
#include "trade/cashckin.h"

#include "core/messages.h"
#include "framework/fieldtable.h"
#include "framework/registry.h"
#include "store/cursor.h"
#include "store/texts.h"
#include "trade/tradedoc.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

using store::Status;
using store::uiText;

namespace {

using framework::HeaderField;
using enum framework::FieldEntry;

// The clearing date is worked out from the due date and the days: shown,
// never typed.
const HeaderField kFields[] = {
    {"checkno", "票據號碼"},           {"cashdate", "兌現日期", Date},        {"checkpay", "票面金額", Amount},
    {"paybank", "付款銀行"},           {"paydate", "收票日期", Date},         {"cashday", "預計兌現天數"},
    {"pcashdate", "預估兌現日期", Shown},
};

// A date typed or the date worked out.
bool dated(const HeaderField& f) { return f.entry == Date || f.entry == Shown; }

// The caller's field of a row of the window: the amount is named by the caller.
QString nameOf(const HeaderField& f, const QString& amountField)
{
    // The result serves as object name, key in m_edits and field name in the cursor alike. With an
    // amount field of chkpay, checkpay becomes chkpay in all three and the other names stay as
    // they are.
    const QString name = f.fieldName();
    return name == u"checkpay" ? amountField : name;
}

} // namespace

// The cursor travels as a plain QObject pointer, the type afterStart takes out of the variant
// before casting it back. Only the pointer is passed, so the cursor has to outlive the window.
QVariantList cashckinArguments(store::Cursor& header, int mode)
{
    return {QVariant::fromValue(static_cast<QObject*>(&header)), mode};
}

CashCkIn::CashCkIn(framework::FormEnv& env, const QString& name, const QString& amountField)
    : StdForms(env, name), m_amountField(amountField)
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "應收票據輸入視窗", "Received cheque"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const HeaderField& f : kFields) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nameOf(f, m_amountField));
        e->setReadOnly(f.entry == Shown);
        m_edits.insert(nameOf(f, m_amountField), e);
        // Text, amount and worked-out fields get a plain edit; only typed dates go on to the
        // calendar button.
        if (f.entry != Date) {
            form->addRow(f.captionText(), e);
            continue;
        }
        // A calendar beside each date that can be typed.
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(e, 1);
        auto* cale = new QPushButton(QStringLiteral("..."), box);
        cale->setObjectName(QStringLiteral("cale_") + nameOf(f, m_amountField));
        cale->setToolTip(uiText(en, "萬年曆", "Calendar"));
        const QString name = nameOf(f, m_amountField);
        // The button stays visible when the window is read-only, so the click itself tests for
        // editing. The field name is captured by value because the loop variable is gone by then.
        connect(cale, &QPushButton::clicked, this, [this, name]() {
            if (!editing() || !this->env().registry)
                return;
            const QDate d = this->env().registry->openModal(this->env(), QStringLiteral("vncalendar"),
                                                            {QDate::fromString(m_edits[name]->text(), Qt::ISODate)})
                                .toDate();
            // A calendar closed without a valid date leaves the text as it was.
            if (d.isValid())
                m_edits[name]->setText(d.toString(Qt::ISODate));
        });
        row->addWidget(cale);
        form->addRow(f.captionText(), box);
    }
    m_outplace = new QCheckBox(this);
    m_outplace->setObjectName(QStringLiteral("outplace"));
    form->addRow(QStringLiteral("外        地"), m_outplace);
    layout->addLayout(form);
    // The filter notices the focus entering this edit, so that a blank date can be preset.
    m_edits[QStringLiteral("cashdate")]->installEventFilter(this);
    // The clearing date follows the due date and the days, whichever changes.
    connect(m_edits[QStringLiteral("cashday")], &QLineEdit::editingFinished, this, &CashCkIn::cashdayLeft);
    connect(m_edits[QStringLiteral("cashdate")], &QLineEdit::editingFinished, this, &CashCkIn::cashdayLeft);
    auto* okButton = new QPushButton(uiText(en, "確定", "OK"), this);
    okButton->setObjectName(QStringLiteral("okbtn"));
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    layout->addWidget(okButton);
}

QLineEdit* CashCkIn::edit(const QString& field) const { return m_edits.value(field); }



// A field without an edit is ignored and an invalid date shows as blank. Decimals get two places,
// except the days: 1500 shows as 1500.00, but 30 days as 30.
void CashCkIn::show(const QString& field, const QVariant& value)
{
    QLineEdit* e = m_edits.value(field);
    if (!e)
        return;
    if (field == u"cashdate" || field == u"paydate" || field == u"pcashdate")
        e->setText(value.toDate().toString(Qt::ISODate));
    else if (value.userType() == qMetaTypeId<Decimal>())
        e->setText(value.value<Decimal>().toString(field == u"cashday" ? 0 : 2));
    else
        e->setText(value.toString().trimmed());
}

// The read-only state is set before the record is tested, so it also holds when no cursor or
// current record was passed; the edits then stay as they are.
void CashCkIn::afterStart(const QVariantList& args)
{
    m_header = qobject_cast<store::Cursor*>(args.value(0).value<QObject*>());
    m_callerMode = args.value(1).toInt();
    setMode(m_callerMode);
    // The expected clearing date is left out because it stays read-only in each mode.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        if (it.key() != u"pcashdate")
            it.value()->setReadOnly(!editing());
    m_outplace->setEnabled(editing());
    if (!m_header || !m_header->hasCurrent())
        return;
    for (const HeaderField& f : kFields)
        show(nameOf(f, m_amountField), m_header->value(nameOf(f, m_amountField)));
    m_outplace->setChecked(m_header->value(QStringLiteral("outplace")).toBool());
    // Today goes only into the edit; the record takes it when ok() writes.
    if (editing() && m_edits[QStringLiteral("paydate")]->text().isEmpty())
        m_edits[QStringLiteral("paydate")]->setText(g()._xtoday.toString(Qt::ISODate));
}

bool CashCkIn::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && watched == m_edits.value(QStringLiteral("cashdate")))
        cashdateEntered();
    // The event is passed on, so the edit still handles its own focus change.
    return StdForms::eventFilter(watched, e);
}

void CashCkIn::cashdateEntered()
{
    if (editing() && m_edits[QStringLiteral("cashdate")]->text().trimmed().isEmpty())
        m_edits[QStringLiteral("cashdate")]->setText(g()._xtoday.toString(Qt::ISODate));
}

// 30 January and 5 days give 4 February. Blank or unreadable days count as 0, and an invalid date
// blanks the result. Outside editing the stored date stays on view.
void CashCkIn::cashdayLeft()
{
    if (!editing())
        return;
    const QDate cash = QDate::fromString(m_edits[QStringLiteral("cashdate")]->text().trimmed(), Qt::ISODate);
    const int days = m_edits[QStringLiteral("cashday")]->text().trimmed().toInt();
    m_edits[QStringLiteral("pcashdate")]->setText(cash.isValid() ? cash.addDays(days).toString(Qt::ISODate) : QString());
}

// Needs a cursor with a current record, which ok() checks first. Dates that can't be read are
// stored as invalid dates, and blank or unreadable numbers as 0.
Status CashCkIn::write()
{
    QVariantMap values;
    for (const HeaderField& f : kFields) {
        const QString name = nameOf(f, m_amountField);
        const QString text = m_edits[name]->text().trimmed();
        if (dated(f))
            values.insert(name, QDate::fromString(text, Qt::ISODate));
        else if (name == u"checkno" || name == u"paybank")
            values.insert(name, text);
        else
            values.insert(name, QVariant::fromValue(Decimal::parse(text.isEmpty() ? QStringLiteral("0") : text).value_or(Decimal(0))));
    }
    values.insert(QStringLiteral("outplace"), m_outplace->isChecked());
    return m_header->setValues(values);
}

// Returns false and leaves the window open when the record refuses the values. Outside editing, or
// without a record, it just closes.
bool CashCkIn::ok()
{
    if (editing() && m_header && m_header->hasCurrent()) {
        // Setting a date from the calendar doesn't raise editingFinished, so the expected date is
        // worked out once more before it is stored.
        cashdayLeft();
        if (Status s = write(); !s) {
            core::msgbox(g(), s.message());
            return false;
        }
    }
    pkeyvalue = QVariant();
    release();
    return true;
}

void registerCashCkIn(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("cashckin"), [](framework::FormEnv& env) { return std::make_unique<CashCkIn>(env); });
}

// The same window under a second name, with its amount read from and written to chkpay.
void registerPreoutCkIn(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("preoutckin"),
                 [](framework::FormEnv& env) { return std::make_unique<CashCkIn>(env, QStringLiteral("preoutckin"), QStringLiteral("chkpay")); });
}

} // namespace vn::trade
