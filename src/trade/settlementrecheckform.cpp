/*
 * Builds the data-check menu and the two settlement recheck windows, and registers them by name. A
 * menu button opens its screen modally through the registry, so the menu knows the other screens
 * only as strings. One form class serves both rechecks: the `RecheckKind` row it is given supplies
 * the captions, pickers and tables, and the form keeps a reference to that row, not a copy. On OK,
 * control passes from the rights check through the four number fields to `recheckSettlements`,
 * whose outcome becomes one message that is both shown and returned.
 */
#include "trade/settlementrecheckform.h"

#include "core/messages.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/progresswindow.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "store/texts.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

namespace {

// The function of the data-check entry "帳款資料檢核"; its tools take its rights.
constexpr framework::MenuPosition kDataCheck{18, 12};

// The caption is set as well as the icon, so a picture that cannot be loaded still leaves a
// readable button. The parent owns the button.
QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& picture, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setIcon(QIcon(picture));
    b->setIconSize(QSize(32, 32));
    b->setMinimumHeight(44);
    return b;
}

// Ties a range control to the table of `r`. Both ends get the same lookup rule and differ only in
// `pdispvalue`: 1 for the beginning, 2 for the end.
void setNumberRange(framework::PChoiceW* range, const RecheckKind::Range& r)
{
    range->slabel1()->setText(QString::fromUtf8(r.caption));
    int which = 1;
    for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
        key->rule = framework::lookupRule(QLatin1String(r.picker), QLatin1String(r.table), QStringLiteral("tradeno"), QLatin1String(r.order));
        key->pdispvalue = which++;
        // A run cuts numbers to ten characters too, so what can be typed here is what gets
        // compared.
        key->setMaxLength(10);
        // A document number is ten characters: room for them, not for the window's width.
        key->setFixedWidth(key->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 12);
    }
}

} // namespace

// ---- chkall -----------------------------------------------------------------------

DataCheckForm::DataCheckForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("chkall"))
{
    setWindowTitle(store::uiText(g().english(), "資料檢核處理", "Data checks"));
    auto* layout = new QVBoxLayout(this);
    struct Tool { const char* button; const char* zh; const char* en; const char* opens; };
    for (const Tool& t : {Tool{"command1", "應收沖帳檢核", "Receivables recheck", "chkcashin"},
                          Tool{"command2", "應付沖帳檢核", "Payables recheck", "chkcashout"},
                          Tool{"command3", "使用額度檢核", "Credit in use recheck", "chkcredit"}}) {
        const QString name = QLatin1String(t.button);
        auto* b = new framework::SCmdBtn(name, this, store::uiText(g().english(), t.zh, t.en));
        b->setMinimumHeight(40);
        b->setFixedWidth(260);
        layout->addWidget(b, 0, Qt::AlignHCenter);
        // Both maps are keyed by the button's name; that shared key is what links a button to the
        // screen it opens.
        m_buttons.insert(name, b);
        m_opens.insert(name, QLatin1String(t.opens));
        // `opens` is captured as a copy of a view on a string literal. The literal outlives the
        // form, while `t` is gone after the loop.
        connect(b, &QPushButton::clicked, this, [this, opens = QLatin1String(t.opens)] {
            if (this->env().registry)
                this->env().registry->openModal(this->env(), opens);
        });
    }
    m_close = pictureButton(this, QStringLiteral("command4"), env.picturesDir() + QStringLiteral("/vnexit.bmp"),
                            store::uiText(g().english(), "離開", "Exit"));
    connect(m_close, &QPushButton::clicked, this, [this] { release(); });
    layout->addWidget(m_close, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Goes backwards through `m_opens`, from the screen to the button's name, then to the button:
// `chkcashout` gives `command2`. A screen that no button opens answers null.
QPushButton* DataCheckForm::button(const QString& opens) const
{
    return m_buttons.value(m_opens.key(opens));
}

void DataCheckForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    enableRegisteredOpeners(m_buttons, m_opens);
}

// ---- chkcashin, chkcashout ----------------------------------------------------------

SettlementRecheckForm::SettlementRecheckForm(framework::FormEnv& env, const RecheckKind& kind)
    : StdForms(env, QStringLiteral("chkqty")), m_kind(kind)
{
    // The form name `chkqty` is also that of the stock recount dialog, registered at position {16,
    // 11}; the function set here is {18, 12}, the same one `run` asks about.
    function = kDataCheck;
    setWindowTitle(store::uiText(g().english(), kind.captionZh, kind.captionEn));
    auto* layout = new QVBoxLayout(this);
    // The object names run against the screen order: the documents, shown on top, are `pchoice_w2`
    // and the returns below are `pchoice_w1`.
    m_documents = new framework::PChoiceW(QStringLiteral("pchoice_w2"), this);
    setNumberRange(m_documents, kind.documents);
    m_returns = new framework::PChoiceW(QStringLiteral("pchoice_w1"), this);
    setNumberRange(m_returns, kind.returns);
    layout->addWidget(m_documents, 0, Qt::AlignLeft);
    layout->addWidget(m_returns, 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    m_ok = pictureButton(this, QStringLiteral("okbtn"), env.picturesDir() + QStringLiteral("/vnsure.bmp"),
                         store::uiText(g().english(), "確定", "OK"));
    QPushButton* close = pictureButton(this, QStringLiteral("exitbtn"), env.picturesDir() + QStringLiteral("/vnexit.bmp"),
                                       store::uiText(g().english(), "離開", "Exit"));
    connect(m_ok, &QPushButton::clicked, this, [this] { (void)run(); });  // shown
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    buttons->addWidget(m_ok);
    buttons->addWidget(close);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

// The constructor has already given both ranges their lookup rules, so each is filled from its own
// table. If the user leaves them untouched, OK covers every number that was on file at opening.
void SettlementRecheckForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    setMode(framework::ScreenMode::Editing);
    m_documents->prefill();
    m_returns->prefill();
}

QString SettlementRecheckForm::run()
{
    // The rights may have changed since the window opened (another log-in).
    if (core::isgetright(g(), kDataCheck.pad, kDataCheck.bar)) {
        // `isgetright` answers true when the right is missing. This branch leaves before the
        // ranges are read, so nothing has been written.
        const QString refused = store::uiText(g().english(), "W您沒有使用本功能的權限", "WYou have no right to use this function");
        core::msgbox(g(), refused);
        return refused;
    }
    // Filled by position: documents from and to, then returns from and to. Swapped pairs would
    // still compile and would recheck the wrong numbers.
    const RecheckNumbers numbers{m_documents->xbeginno()->text(), m_documents->xendno()->text(), m_returns->xbeginno()->text(),
                                 m_returns->xendno()->text()};
    QString message;
    {
        // The inner block ends the progress window's life before the message box opens; `message`
        // is declared outside it to survive.
        framework::ProgressWindow window(this, windowTitle());
        const RecheckOutcome out = recheckSettlements(env().store, g(), m_kind, numbers, window.progress(), window.cancel(cancelled));
        message = recheckMessage(g().english(), out);
    }
    core::msgbox(g(), message);
    return message;
}

void registerSettlementRechecks(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("chkall"), [](framework::FormEnv& e) { return std::make_unique<DataCheckForm>(e); }, kDataCheck);
    // The factory keeps the pointer `k` and each form a reference to the same row, so both rows
    // must outlive the registry and its forms.
    for (const RecheckKind* k : {&receivablesRecheck(), &payablesRecheck()})
        registry.add(QLatin1String(k->name), [k](framework::FormEnv& e) { return std::make_unique<SettlementRecheckForm>(e, *k); }, kDataCheck);
}

} // namespace vn::trade
