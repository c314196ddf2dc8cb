/*
 * Five report windows share a base class that lays out the customer and period ranges, prefills
 * them and runs the output under a progress window that can be cancelled. An output request goes
 * through runOutput to run(), which sets up the watch and calls print(). Each build() reads its
 * filters from the widgets at that moment and passes them with watch() to its report function. The
 * watch is filled only while run() is printing; a build() called at another time gets an empty
 * one.
 */
#include "addons/points/pointreportforms.h"

#include "addons/points/recheckforms.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/progresswindow.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "store/store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace vn::addons {

namespace {
// The customer user fields' captions (settings string 2, eight positions
// each) and the customer dedicated fields' captions (settings string 6,
// twenty each).
constexpr int m2_256_ccap1 = 256, kCustomerCaptionWidth = 8;
constexpr int m6_1_ctmcap1 = 1, kDedicatedCaptionWidth = 20;
} // namespace

QString userFieldCaption(const core::Globals& g, int k)
{
    // A settings string never written holds zeros: no caption either.
    auto caption = [&g](const char* name, int pos, int width) {
        // The zero test also holds for an empty text, since 0 equals 0. A caption made only of
        // zeros, such as "00", counts as blank too, while "A0" is kept.
        const QString c = g.getNmark(QLatin1String(name), pos, width).trimmed();
        return c.count(u'0') == c.size() ? QString() : c;
    };
    // For k = 3 the customer caption starts at 256 + 8 * 2 = 272 and the dedicated one below at 1
    // + 20 * 2 = 41.
    const QString user = caption("2", m2_256_ccap1 + kCustomerCaptionWidth * (k - 1), kCustomerCaptionWidth);
    const QString dedicated = caption("6", m6_1_ctmcap1 + kDedicatedCaptionWidth * (k - 1), kDedicatedCaptionWidth);
    // A filter named after an empty caption would have no label at all.
    return user.isEmpty() || dedicated.isEmpty() ? QStringLiteral("自定(C%1)").arg(k) : dedicated;
}

// An empty periodCaption leaves m_period null, which is how a window without a period is told
// apart later; afterStart and periodRange test for it.
PrepReportWindow::PrepReportWindow(framework::FormEnv& env, const QString& name, const QString& caption, const QString& rangeCaption,
                                   const QString& periodCaption)
    : PreparedReportForm(env, name, caption), m_customers(new framework::PChoiceW(QStringLiteral("pchoice_w1"), this))
{
    m_customers->slabel1()->setText(rangeCaption);
    setCustomerRange(m_customers);
    addRow(QString(), m_customers);
    if (!periodCaption.isEmpty()) {
        m_period = new framework::PChoiceX(QStringLiteral("pchoice_x1"), this);
        m_period->slabel1()->setText(periodCaption);
        addRow(QString(), m_period);
    }
}

void PrepReportWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // Failures have been shown by the output.
    [[maybe_unused]] const store::Status printed = run(mode, frompage, topage, exportprg);
}

store::Status PrepReportWindow::run(int mode, int frompage, int topage, const QString& exportprg)
{
    // The progress window lives on the stack for the whole run, and everything that polls it must
    // be finished before this method returns.
    framework::ProgressWindow window(this, windowTitle());
    const auto stop = window.cancel(cancelled);
    // Shared between the watch and its polling function, which both hold the flag while the
    // statement runs.
    auto flag = std::make_shared<store::CancelFlag>();
    // A cancel pressed before the statement starts keeps it from running.
    if (stop())
        flag->cancel();
    // Must be in place before print(), because build() picks it up through watch(). Each poll
    // turns a cancel from the window or from `cancelled` into the flag.
    m_watch = {flag, [flag, stop] {
                   if (stop())
                       flag->cancel();
               }};
    const store::Status printed = print(mode, frompage, topage, exportprg);
    // Drops the polling function, and with it `stop`, before the progress window it came from is
    // destroyed.
    m_watch = {};
    // Both conditions are needed: a cancel that comes too late to stop a successful print tells
    // nothing, and a failure without a cancel gets no cancel message.
    if (!printed && flag->isSet())
        core::msgbox(g(), QStringLiteral("S") + store::cancelledText(g().english()));
    return printed;
}

// The order matters: prefill() sets the customer range, so the lower bound can be blanked only
// after it. The period starts with an empty lower bound and ends today.
void PrepReportWindow::afterStart(const QVariantList& args)
{
    PreparedReportForm::afterStart(args);
    m_customers->prefill();
    if (lowerBlank)
        m_customers->xbeginno()->setText(QString());
    if (m_period) {
        m_period->xbeginno()->setText(QString());
        m_period->xendno()->setText(g().dateText(g()._xtoday));
    }
}

CodeRange PrepReportWindow::customerRange() const { return {m_customers->xbeginno()->text(), m_customers->xendno()->text()}; }

PeriodRange PrepReportWindow::periodRange() const
{
    // Without a period row the range keeps an empty start and today as its end. With one, both are
    // replaced by the dates parsed from the edits, so today applies only as long as the user
    // leaves the prefilled text.
    PeriodRange r{customerRange(), {}, g()._xtoday};
    if (m_period) {
        r.from = g().dateFromText(m_period->xbeginno()->text().trimmed());
        r.to = g().dateFromText(m_period->xendno()->text().trimmed());
    }
    return r;
}

PctmpointForm::PctmpointForm(framework::FormEnv& env)
    : PrepReportWindow(env, QStringLiteral("pctmpoint"), QStringLiteral("客戶點數餘額明細表"), QStringLiteral("客戶代號 從"))
{
    address = new QLineEdit(this);
    address->setObjectName(QStringLiteral("address"));
    addRow(QStringLiteral("地        址"), address);
    areas = new QLineEdit(this);
    areas->setObjectName(QStringLiteral("areas"));
    addRow(QStringLiteral("區  域  別"), areas);
    kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("ckindno"));
    kind->setToolTip(QStringLiteral("(空白表全部)"));
    addRow(QStringLiteral("類        別"), kind);
    staff = new QComboBox(this);
    staff->setObjectName(QStringLiteral("salesno"));
    staff->setToolTip(QStringLiteral("(空白表全部)"));
    addRow(QStringLiteral("業務代號"), staff);
    // The order of creation is the order in userFields, so index k - 1 holds udffld k, and build()
    // hands the texts on in that same order.
    for (int k = 1; k <= 5; ++k) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("udffld%1").arg(k));
        e->setMaxLength(20);
        userFields << e;
        addRow(userFieldCaption(g(), k), e);
    }
}

// The lists are cleared and read again at each start. The blank entry goes in first and thereby
// becomes the current one, so the form opens with no filter on either box.
void PctmpointForm::afterStart(const QVariantList& args)
{
    PrepReportWindow::afterStart(args);
    // The first query selects an empty second column so that one loop serves both boxes. Code "01"
    // with name "Team" gives the label "01 Team"; a kind "A" gives "A", as the outer trim removes
    // the joining space.
    for (auto [box, sql] : {std::pair{kind, "SELECT ckindno, '' FROM st.ckind ORDER BY ckindno"},
                            {staff, "SELECT salesno, salesname FROM st.sales ORDER BY salesno"}}) {
        box->clear();
        box->addItem(QString(), QString());
        // A failed query is not reported here; the box then offers only its blank entry.
        auto q = env().store.exec(QLatin1String(sql));
        while (q && q->next())
            box->addItem(QString(q->value(0).toString().trimmed() + u' ' + q->value(1).toString().trimmed()).trimmed(), q->value(0).toString().trimmed());
    }
}

store::Result<Report> PctmpointForm::build()
{
    // Takes the item data, which is the bare code, and not the label that may also contain a name.
    // The blank entry gives an empty string.
    CustomerPointFilter f{customerRange(), address->text(), areas->text(), kind->currentData().toString(), staff->currentData().toString(), {}};
    for (QLineEdit* e : userFields)
        f.userFields << e->text();
    return customerPointReport(env().store, g(), f, watch());
}

PpointioForm::PpointioForm(framework::FormEnv& env)
    : PrepReportWindow(env, QStringLiteral("ppointio"), QStringLiteral("客戶點數異動明細表"), QStringLiteral("客戶代號 從"),
                       QStringLiteral("查詢期間 從"))
{
    // Read later by afterStart, so setting it after the base constructor is early enough. The
    // other windows keep the lower bound that prefill() sets.
    lowerBlank = true;
}

store::Result<Report> PpointioForm::build() { return pointMovementReport(env().store, g(), periodRange(), watch()); }

PdpreoutForm::PdpreoutForm(framework::FormEnv& env)
    : PrepReportWindow(env, QStringLiteral("pdpreout"), QStringLiteral("期間預收明細報表"), QStringLiteral("客戶代號 從"), QStringLiteral("收款期間 從"))
{
}

store::Result<Report> PdpreoutForm::build() { return periodPrepaymentReport(env().store, g(), periodRange(), watch()); }

// No period caption is passed, so this window has no period row and its build() uses the customer
// range alone.
PctmprepayForm::PctmprepayForm(framework::FormEnv& env)
    : PrepReportWindow(env, QStringLiteral("pctmprepay"), QStringLiteral("客戶預收餘額報表"), QStringLiteral("會員代號 從"))
{
    excludeZero = new QCheckBox(QStringLiteral("排除無餘額"), this);
    excludeZero->setObjectName(QStringLiteral("check1"));
    // Ticked from the beginning, so customers without a balance are excluded unless the user
    // clears the box.
    excludeZero->setChecked(true);
    addRow(QString(), excludeZero);
}

store::Result<Report> PctmprepayForm::build() { return prepaymentBalanceReport(env().store, g(), customerRange(), excludeZero->isChecked(), watch()); }

PprqtyioForm::PprqtyioForm(framework::FormEnv& env)
    : PrepReportWindow(env, QStringLiteral("pprqtyio"), QStringLiteral("客戶預收狀況報表"), QStringLiteral("客戶代號 從"), QStringLiteral("查詢期間 從"))
{
}

store::Result<Report> PprqtyioForm::build() { return prepaymentUseReport(env().store, g(), periodRange(), watch()); }

// Each registered name equals the one its form gives to the base constructor, and the second menu
// number differs for each report.
void registerPointReportScreens(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    using framework::MenuPosition;
    registry.add(QStringLiteral("pctmpoint"), [](FormEnv& e) { return std::make_unique<PctmpointForm>(e); }, MenuPosition{16, 69});
    registry.add(QStringLiteral("ppointio"), [](FormEnv& e) { return std::make_unique<PpointioForm>(e); }, MenuPosition{16, 70});
    registry.add(QStringLiteral("pdpreout"), [](FormEnv& e) { return std::make_unique<PdpreoutForm>(e); }, MenuPosition{16, 15});
    registry.add(QStringLiteral("pctmprepay"), [](FormEnv& e) { return std::make_unique<PctmprepayForm>(e); }, MenuPosition{16, 16});
    registry.add(QStringLiteral("pprqtyio"), [](FormEnv& e) { return std::make_unique<PprqtyioForm>(e); }, MenuPosition{16, 17});
}

} // namespace vn::addons
