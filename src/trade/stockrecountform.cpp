/*
 * Lays out a row of three buttons, for the stock recount, the ledger import and closing, and
 * registers the dialog as `chkqty` with its menu position.
 */
#include "trade/stockrecountform.h"

#include "core/messages.h"
#include "framework/controls.h"
#include "framework/registry.h"
#include "framework/progresswindow.h"
#include "trade/stockrecount.h"

#include <QHBoxLayout>

namespace vn::trade {

StockRecountForm::StockRecountForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("chkqty"))
{
    setWindowTitle(QStringLiteral("重新計算庫存數"));
    auto* row = new QHBoxLayout(this);
    m_recount = new framework::SCmdBtn(QStringLiteral("command1"), this, QStringLiteral("重新計算庫存"));
    m_import = new framework::SCmdBtn(QStringLiteral("command3"), this, QStringLiteral("禾澄會計總帳匯入"));
    QPushButton* close = new framework::SCmdBtn(QStringLiteral("command2"), this, QStringLiteral("結束"));
    for (QPushButton* b : {m_recount, m_import, close})
        row->addWidget(b);
    // Decided once, at construction: a screen `accin` registered later does not enable the button
    // of a dialog that is already open.
    m_import->setEnabled(env.registry && env.registry->contains(QStringLiteral("accin")));
    connect(m_recount, &QPushButton::clicked, this, [this] { core::msgbox(g(), recount()); });
    connect(m_import, &QPushButton::clicked, this, [this] {
        if (this->env().registry)
            this->env().registry->openModal(this->env(), QStringLiteral("accin"));
    });
    connect(close, &QPushButton::clicked, this, [this] { release(); });
}

// Only returns the text; the click handler shows it. The progress window is local, so it is gone
// before the message box opens.
QString StockRecountForm::recount()
{
    framework::ProgressWindow window(this, QStringLiteral("重新計算庫存,請耐心等待.."));
    return chkqtyRecount(env().store, window.progress(), window.cancel(cancelled));
}

void registerStockRecount(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("chkqty"), [](framework::FormEnv& env) { return std::make_unique<StockRecountForm>(env); },
                 framework::MenuPosition{16, 11});
}

} // namespace vn::trade
