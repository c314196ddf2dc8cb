/*
 * Shows the window that starts a recheck of customer balances, for points or for credit according
 * to its Kind. Confirming calls run(), which reads the code range, calls recheckPoints() or
 * recheckCredit() and tells the outcome in a message. The recheck works inside that call and
 * reports back through two callbacks, which update the progress window and pass its cancel on to a
 * shared flag.
 */
#include "addons/points/recheckforms.h"

#include "framework/lookup.h"
#include "framework/progresswindow.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "store/store.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::addons {

using store::Status;

void setCustomerRange(framework::PChoiceW* range)
{
    // The lower field gets 1 and the upper field 2, so the order of the two keys in the loop
    // matters.
    int which = 1;
    for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
        key->rule.pshowform = QStringLiteral("seekctm");
        key->rule.pshowselect = QStringLiteral("ctm");
        key->rule.pshowkey = QStringLiteral("ctmno");
        key->rule.pshoworder = QStringLiteral("ctmn");
        key->pdispvalue = which++;
    }
}

RecheckForm::RecheckForm(framework::FormEnv& env, Kind kind)
    : StdForms(env, kind == Kind::Points ? QStringLiteral("chkpreout") : QStringLiteral("chkcredit")), m_kind(kind)
{
    setWindowTitle(kind == Kind::Points ? QStringLiteral("客戶點數檢核計算") : QStringLiteral("使用額度重新計算檢核"));
    auto* layout = new QVBoxLayout(this);
    m_range = new framework::PChoiceW(QStringLiteral("pchoice_w1"), this);
    m_range->slabel1()->setText(QStringLiteral("客戶代號 從"));
    setCustomerRange(m_range);
    layout->addWidget(m_range);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("確定"), this);
    m_ok->setObjectName(QStringLiteral("okbtn"));
    auto* close = new QPushButton(QStringLiteral("離開"), this);
    close->setObjectName(QStringLiteral("exitbtn"));
    connect(m_ok, &QPushButton::clicked, this, [this]() { (void)run(); });  // shown
    connect(close, &QPushButton::clicked, this, [this]() { release(); });
    buttons->addWidget(m_ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void RecheckForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    setMode(framework::ScreenMode::Editing);
    m_range->prefill();
}

Status RecheckForm::run(std::shared_ptr<store::CancelFlag> cancel)
{
    const RecheckRange r{m_range->xbeginno()->text(), m_range->xendno()->text()};
    framework::ProgressWindow window(this, m_kind == Kind::Points ? QStringLiteral("客戶點數檢核計算中,請耐心等待..")
                                                                   : QStringLiteral("重新計算信用額度,請耐心等待.."));
    // A caller may pass its own flag and so stop the run from outside; the button passes none and
    // gets a new one for each run.
    if (!cancel)
        cancel = std::make_shared<store::CancelFlag>();
    RecheckProgress p;
    p.cancel = cancel;
    // Both callbacks refer to the local window, so `p` must not be used after this function
    // returns. The flag is held by shared pointer instead.
    p.step = [&window, cancel](int done, int total) {
        window.show(done, total);
        if (window.cancelled())
            cancel->cancel();
    };
    p.pump = [&window, cancel]() {
        // The recheck occupies this call until it ends, so pending events are handled here; a
        // click on cancel could otherwise not reach the window in the meantime.
        QApplication::processEvents();
        if (window.cancelled())
            cancel->cancel();
    };
    auto done = m_kind == Kind::Points ? recheckPoints(env().store, g(), r, p) : recheckCredit(env().store, g(), r, p);
    // A cancelled run also comes back as a failure and so ends with this message.
    if (!done) {
        core::msgbox(g(), m_kind == Kind::Points ? QStringLiteral("S存檔不成功!請重存!(0)") : QStringLiteral("S存檔不成功,請重存!"));
        return done.status();
    }
    core::msgbox(g(), m_kind == Kind::Points ? QStringLiteral("S檢核完畢!") : QStringLiteral("S 更新完成"));
    return Status::ok();
}

void registerRecheckScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("chkctmpoint"), [](framework::FormEnv& e) { return std::make_unique<RecheckForm>(e, RecheckForm::Kind::Points); },
                 framework::MenuPosition{16, 71});
    registry.add(QStringLiteral("chkcredit"), [](framework::FormEnv& e) { return std::make_unique<RecheckForm>(e, RecheckForm::Kind::Credit); });
}

} // namespace vn::addons
