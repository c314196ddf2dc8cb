/*
 * Runs the menu page's two windows and hands their results back as plain values. flavorform() puts
 * a FlavourForm on the screen, lets `run` show it until it closes, and copies the choice out only
 * if it was accepted. Inside the form, a flavour touch or a change of set first updates m_state
 * and then repaints everything through showState(), so the widgets never hold a choice of their
 * own.
 */
#include "touch/tiles/flavourform.h"

#include "touch/fingerrules.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/sales/touchwindows.h"
#include "touch/tiles/buttonrowview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::touch {

// Host and data are kept as references, so both must outlive this object.
MenuPageWindows::MenuPageWindows(QWidget* parent, TouchHost& host, const MenuPageData& data)
    : m_parent(parent), m_host(host), m_data(data)
{
}

// Asks until the text reads as a number of 0 or more, or the window is cancelled. A start of 3
// cancelled answers 3, and a start of 0 cancelled answers 1. What is typed comes back rounded to
// the host's cQtydec decimals.
Decimal MenuPageWindows::qtyadd(const Decimal& start)
{
    // Cancelling keeps the starting quantity (1 when it is 0): only a typed 0
    // takes the touch back.
    const Decimal kept = start.isZero() ? Decimal(1) : start;
    for (;;) {
        // Each round opens a new window, so after a wrong entry the field starts from the kept
        // quantity again, not from the mistyped text.
        FingerWindow w(QStringLiteral("qtyadd"), QStringLiteral("請輸入數量"), m_parent, true);
        QLineEdit* n = w.field(QStringLiteral("qty"), QStringLiteral("數量"), kept.toString(m_host.cQtydec));
        w.finish();
        run(w);
        // `run` returns nothing, so the outcome is read from the dialog itself.
        if (w.result() != QDialog::Accepted)
            return kept;
        const std::optional<Decimal> d = Decimal::parse(n->text().trimmed());
        // Text that is no number and numbers below 0 both end at the message and another round.
        if (d && !(*d < Decimal(0)))
            return d->rounded(m_host.cQtydec);
        m_host.dialogs->tell(QStringLiteral("S 請輸入正確的數量"));
    }
}

// The form works on its own copy of the memo, remark and price, so cancelling drops every touch
// made in it and the answer goes back with nothing filled in.
FlavourAnswer MenuPageWindows::flavorform(const FlavourRequest& request)
{
    FlavourForm form(m_host, m_data, request, m_parent);
    run(form);
    FlavourAnswer a;
    if (form.result() != QDialog::Accepted)
        return a;
    a.confirmed = true;
    a.omemo = form.state().pmemo;
    a.rem = form.state().prem;
    a.addprice = form.state().paddprice;
    return a;
}

FlavourForm::FlavourForm(TouchHost& host, const MenuPageData& data, const FlavourRequest& request, QWidget* parent)
    : QDialog(parent), m_host(host), m_data(data)
{
    setObjectName(QStringLiteral("flavorform"));
    setWindowTitle(request.goodname);
    QFont f = font();
    f.setPointSize(14);
    setFont(f);
    // The earlier choice must be in m_state before showSet(0) below, which passes that state to
    // fillFlavours().
    m_state.pmemo = request.omemo;
    m_state.prem = request.rem;
    m_sets = data.flavourSets(request.tsmno, request.pkno);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(request.goodname, this);
    title->setObjectName(QStringLiteral("caption"));
    QFont tf = f;
    tf.setPointSize(18);
    title->setFont(tf);
    top->addWidget(title, 1);
    m_setName = new QLabel(this);
    m_setName->setObjectName(QStringLiteral("setname"));
    top->addWidget(m_setName);
    outer->addLayout(top);

    // The view takes its number of places from m_state.buttons as it stands now; later fills reuse
    // these places.
    m_view = new ButtonRowView(m_state.buttons, 7, this);
    // Replaces the name that the view's constructor took from the row's role.
    m_view->setObjectName(QStringLiteral("flavorctn"));
    outer->addWidget(m_view, 1);
    connect(m_view, &ButtonRowView::touched, this, [this](int i) { touch(i); });

    m_chosen = new QLabel(this);
    m_chosen->setObjectName(QStringLiteral("stextbox2"));
    m_chosen->setWordWrap(true);
    m_chosen->setFrameShape(QFrame::Panel);
    m_chosen->setFrameShadow(QFrame::Sunken);
    m_chosen->setMinimumHeight(fingerPixels(kFingerMm, this));
    outer->addWidget(m_chosen);

    auto* buttons = new QHBoxLayout;
    const bool english = menuEnglish(host);
    m_prevSet = new QPushButton(english ? QStringLiteral("Previous set") : QStringLiteral("上一組"), this);
    m_prevSet->setObjectName(QStringLiteral("prevset"));
    m_nextSet = new QPushButton(english ? QStringLiteral("Next set") : QStringLiteral("下一組"), this);
    m_nextSet->setObjectName(QStringLiteral("nextset"));
    auto* ok = new QPushButton(english ? QStringLiteral("OK") : QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(english ? QStringLiteral("Cancel") : QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_prevSet);
    buttons->addWidget(m_nextSet);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(m_prevSet, &QPushButton::clicked, this, [this] { showSet(m_set - 1); });
    connect(m_nextSet, &QPushButton::clicked, this, [this] { showSet(m_set + 1); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    fingerFriendly(this);
    resize(1000, 640);
    showSet(0);
}

// A number outside the sets changes nothing, so the previous and next buttons can pass m_set - 1
// and m_set + 1 without checking.
void FlavourForm::showSet(int i)
{
    if (m_sets.isEmpty() || i < 0 || i >= m_sets.size())
        return;
    m_set = i;
    fillFlavours(m_host, m_data, m_state, m_sets[i]);
    showState();
}

// The choice is changed in m_state first; the repaint then brings the buttons and the line of
// chosen names into step with it.
void FlavourForm::touch(int slot)
{
    flavourToggle(m_host, m_data, m_state, slot);
    showState();
}

void FlavourForm::showState()
{
    m_view->show(m_state.buttons);
    m_chosen->setText(m_state.stextbox2);
    // m_set counts from 0 and the label from 1: the second of three sets reads "name (2/3)".
    m_setName->setText(m_sets.isEmpty() ? QString()
                                        : QStringLiteral("%1 (%2/%3)").arg(m_sets.value(m_set)).arg(m_set + 1).arg(m_sets.size()));
    m_prevSet->setVisible(m_sets.size() > 1);
    m_nextSet->setVisible(m_sets.size() > 1);
    // With three sets, "previous" is off at m_set 0 and "next" is off at m_set 2.
    m_prevSet->setEnabled(m_set > 0);
    m_nextSet->setEnabled(m_set + 1 < m_sets.size());
}

} // namespace vn::touch
