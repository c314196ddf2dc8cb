/*
 * Runs the wizard window: the three run buttons share one path, runButton, and differ only in the
 * CarryRun they pass. That path reads the cut-off, has planCarryRun count what would go, asks the
 * question, and on a yes calls runCarry under a progress window. The date is read once and handed
 * to both the plan and the run, so the question and the run speak of the same day. The hooks
 * `cancelled` and `failAt` are read from the form at each run, so they must be set before the
 * button is pressed.
 */
#include "addons/carryforward/carryforwardform.h"

#include "core/globals.h"
#include "framework/controls.h"
#include "framework/dateedit.h"
#include "framework/progresswindow.h"
#include "framework/registry.h"

#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vn::addons {

namespace {

// The msgbox answer that lets a run start; on another answer runButton leaves with an empty string
// and nothing has been written.
constexpr int kYes = 6;

// The window's explanations, in their order.
const char* const kExplanations[] = {
    "說明:請先行做資料備份,再執行此功能",
    "資料結轉後,止日前的進貨,進退,銷貨,銷退,",
    "報價,請購資料自動清除",
    "前期未收轉入銷貨單;前期未付轉進貨單;",
    "期初庫存會轉一張進貨單",
    "資料刪除後,止日前的銷貨單及銷退單資料會清除",
    "資料刪除後,止日前的進貨單及進退單資料會清除",
};

} // namespace

CarryForwardForm::CarryForwardForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("clstran"))
{
    setWindowTitle(QStringLiteral("資料帳款庫存結轉精靈處理"));
    // registerCarryForward passes the same position, so the two change together.
    function = framework::MenuPosition{16, 30};
    auto* layout = new QVBoxLayout(this);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("結轉日期"), this));
    cutoff = framework::makeDateEdit(this, QStringLiteral("enddate"), env.g.dateFormat());
    // The whole date and the calendar button.
    cutoff->setMinimumWidth(cutoff->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);
    dateRow->addWidget(cutoff);
    dateRow->addWidget(new QLabel(QStringLiteral("止"), this));
    dateRow->addStretch();
    layout->addLayout(dateRow);

    auto* notes = new QGroupBox(this);
    auto* notesLayout = new QVBoxLayout(notes);
    for (const char* text : kExplanations)
        notesLayout->addWidget(new QLabel(QString::fromUtf8(text), notes));
    layout->addWidget(notes);

    auto* buttons = new QHBoxLayout;
    carryButton = new framework::SCmdBtn(QStringLiteral("command1"), this, QStringLiteral("執行結轉"));
    salesButton = new framework::SCmdBtn(QStringLiteral("command3"), this, QStringLiteral("銷貨刪除"));
    purchaseButton = new framework::SCmdBtn(QStringLiteral("command4"), this, QStringLiteral("進貨刪除"));
    closeButton = new framework::SCmdBtn(QStringLiteral("command2"), this, QStringLiteral("結束作業"));
    buttons->addStretch();
    for (QPushButton* b : {carryButton, salesButton, purchaseButton, closeButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(carryButton, &QPushButton::clicked, this, [this] { runButton(CarryRun::CarryForward); });
    connect(salesButton, &QPushButton::clicked, this, [this] { runButton(CarryRun::SalesPurge); });
    connect(purchaseButton, &QPushButton::clicked, this, [this] { runButton(CarryRun::PurchasePurge); });
    connect(closeButton, &QPushButton::clicked, this, [this] { release(); });
}

// Puts today's date in as the cut-off, so a run started without touching the field takes in
// documents up to and including today.
void CarryForwardForm::load()
{
    // The working date is the computer's date while the wizard is open.
    g()._xtoday = QDate::currentDate();
    framework::setDateOrBlank(cutoff, g()._xtoday);
    setMode(framework::ScreenMode::Editing);
}

QString CarryForwardForm::backupRoot() const { return QDir(g().home).absoluteFilePath(QStringLiteral("bak")); }

QString CarryForwardForm::runButton(CarryRun run)
{
    const QDate date = framework::dateOrBlank(cutoff);
    if (!date.isValid()) {
        core::msgbox(g(), QStringLiteral("X結轉日期未輸入"));
        return QStringLiteral("X結轉日期未輸入");
    }
    // The plan serves the question only. runCarry gets the run and the date, not the plan, so the
    // counts shown are those at the moment of asking.
    auto plan = planCarryRun(env().store, run, date);
    if (!plan) {
        // 'S' goes in front because the first character of a message tells its kind; the text
        // returned is the same as the one shown.
        tell(store::Status::fail(u'S' + plan.message()));
        return u'S' + plan.message();
    }
    g().nchoice = 0;
    if (core::msgbox(g(), carryQuestion(g(), run, *plan)) != kYes)
        return {};
    // Declared outside the block so that the result outlives the progress window, which is gone
    // before the message is shown.
    CarryOutcome outcome;
    {
        framework::ProgressWindow window(this, QStringLiteral("資料帳款庫存結轉精靈處理"));
        CarryOptions options;
        options.backupRoot = backupRoot();
        // Captures the window by reference, which holds because runCarry returns inside this
        // block. A cancel in the window or a true answer from the form's hook makes it answer
        // false, and that cancels the run.
        options.progress = [&window, this](const QString& text) {
            window.setText(text);
            window.show(0, 0);
            return !window.cancelled() && !(cancelled && cancelled());
        };
        options.cancelled = window.cancel(cancelled);
        options.failAt = failAt;
        outcome = runCarry(g(), env().store, run, date, options);
    }
    core::msgbox(g(), outcome.message);
    // Comes after the message, and what follows reads only the local `outcome`, no member of the
    // form.
    if (outcome.closeWizard)
        release();
    return outcome.message;
}

void registerCarryForward(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("clstran"), [](framework::FormEnv& env) { return std::make_unique<CarryForwardForm>(env); },
                 framework::MenuPosition{16, 30});
}

} // namespace vn::addons
