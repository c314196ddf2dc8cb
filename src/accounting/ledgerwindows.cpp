/*
 * Builds two windows, one for the year-end carry-forward and one for the ledger import, and leaves
 * the ledger work to the functions they call. Both commands take the same path: work out what
 * would happen, refuse with a message if that fails, ask with the counts found, run, then report.
 * Messages go through core::msgbox with a leading letter, which the windows supply when a failure
 * text lacks it. The year-end window also needs load() to run before its dates and options mean
 * anything.
 */
#include "accounting/ledgerwindows.h"

#include "accounting/ledgerimport.h"
#include "core/globals.h"
#include "store/texts.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::accounting {

namespace {

constexpr int kOk = 1;   // the answer of OK and Yes boxes: 1 OK, 6 Yes

// The parent owns the button, so callers keep the pointer only to place and connect it.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// ---- year-end ---------------------------------------------------------------

YearEndWindow::YearEndWindow(framework::FormEnv& env) : StdForms(env, QStringLiteral("trans"))
{
    setWindowTitle(QStringLiteral("期末結轉開帳處理"));
    // The constructor only builds the widgets. The dates and m_options stay at their defaults
    // until load() fills them.
    function = framework::MenuPosition{15, 1};
    auto* layout = new QVBoxLayout(this);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("期末結轉期間: 從"), this));
    fromDate = new QLineEdit(this);
    fromDate->setObjectName(QStringLiteral("fromdate"));
    // The start date is shown but cannot be typed. It comes from voucherPeriod, and only the end
    // date is the user's choice.
    fromDate->setReadOnly(true);
    period->addWidget(fromDate);
    period->addWidget(new QLabel(QStringLiteral("至"), this));
    toDate = new QDateEdit(this);
    toDate->setObjectName(QStringLiteral("todate"));
    toDate->setCalendarPopup(true);
    toDate->setDisplayFormat(g().dateFormat());
    period->addWidget(toDate);
    layout->addLayout(period);
    auto* stock = new QFormLayout;
    openingStock = new QLabel(this);
    openingStock->setObjectName(QStringLiteral("begvalue"));
    closingStock = new QLabel(this);
    closingStock->setObjectName(QStringLiteral("endvalue"));
    stock->addRow(QStringLiteral("期初存貨"), openingStock);
    stock->addRow(QStringLiteral("期末存貨"), closingStock);
    layout->addLayout(stock);
    layout->addWidget(new QLabel(QStringLiteral("說明:確定會計資料已經拷備留底,執行結轉開帳後,"), this));
    layout->addWidget(new QLabel(QStringLiteral("結轉期間傳票資料自動清除"), this));
    auto* buttons = new QHBoxLayout;
    auto* ok = button(this, "cmdok", store::uiText(env.g.english(), "確定", "OK"));
    auto* cancel = button(this, "cmdcancel", store::uiText(env.g.english(), "離開", "Quit"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(cancel, &QPushButton::clicked, this, &YearEndWindow::quit);
    // editingFinished comes when the user leaves the field or presses Enter, not when
    // refreshPeriod sets the date. Both stock values are cleared first, so a refused plan cannot
    // leave the figures of an earlier date on show. They are worked out only under the periodic
    // option.
    connect(toDate, &QDateEdit::editingFinished, this, [this] {
        openingStock->clear();
        closingStock->clear();
        if (!m_options.periodic)
            return;
        // The constructor's parameter `env` hides the accessor of that name, hence this->env().
        // The parameter itself is not captured and must not be used once the constructor has
        // returned.
        auto plan = planYearEnd(this->env().store, m_options, toDate->date(), [this](const QDate& d) { return g().dateText(d); });
        if (!plan) {
            core::msgbox(g(), plan.message());
            return;
        }
        openingStock->setText(plan->openingStock.toString(2));
        closingStock->setText(plan->closingStock.toString(2));
    });
}

// The options are read first, because the date handler and confirm() both plan with them. If the
// period cannot be read, refreshPeriod shows a message and the window still goes into editing.
void YearEndWindow::load()
{
    m_options = YearEndOptions::fromSettings(g());
    refreshPeriod();
    setMode(framework::ScreenMode::Editing);
}

// With a home of "/data" this is "/data/bak". Only the path is formed here; it is handed to
// runYearEnd.
QString YearEndWindow::backupDir() const { return QDir(g().home).absoluteFilePath(QStringLiteral("bak")); }

void YearEndWindow::refreshPeriod()
{
    auto period = voucherPeriod(env().store);
    if (!period) {
        core::msgbox(g(), u'W' + period.message());
        return;
    }
    fromDate->setText(g().dateText(period->first));
    // Without a valid last date, the end date keeps what it already shows.
    if (period->second.isValid())
        toDate->setDate(period->second);
}

bool YearEndWindow::confirm()
{
    const bool en = g().english();
    // The plan is made afresh from the date now in the field, and this same plan is both shown in
    // the question and passed to runYearEnd, so what the user confirms is what runs.
    auto plan = planYearEnd(env().store, m_options, toDate->date(), [this](const QDate& d) { return g().dateText(d); });
    if (!plan) {
        core::msgbox(g(), plan.message());
        return false;
    }
    if (m_options.periodic) {
        openingStock->setText(plan->openingStock.toString(2));
        closingStock->setText(plan->closingStock.toString(2));
    }
    // The two-argument arg() fills %1 and %2 in one pass and leaves %3 for the count, so the
    // English text can name the count first.
    const QString ask = store::uiText(en, "X確定結轉 %1 至 %2 的傳票 %3 張?", "XCarry forward the %3 vouchers from %1 to %2?")
                            .arg(g().dateText(plan->from), g().dateText(plan->to))
                            .arg(plan->vouchers);
    if (core::msgbox(g(), ask) != kOk)
        return false;
    // The answer is always true, so a run cannot be cancelled from this window.
    auto progress = [this](int step, int steps, const QString& text) {
        core::msgbox(g(), QStringLiteral("C%1 (%2/%3)").arg(text).arg(step).arg(steps));
        return true;
    };
    if (auto s = runYearEnd(g(), env().store, m_options, *plan, backupDir(), progress); !s) {
        // The conditional covers both tests: a text already starting with S or W is shown as it
        // is, and any other gets a W, so "disk full" becomes "Wdisk full".
        core::msgbox(g(), s.message().startsWith(u'S') || s.message().startsWith(u'W') ? s.message() : u'W' + s.message());
        return false;
    }
    core::msgbox(g(), QStringLiteral("S結轉開帳作業完成"));
    // The run changes which vouchers are stored, so the period is read again for the next one.
    refreshPeriod();
    return true;
}

// ---- import -----------------------------------------------------------------

LedgerImportWindow::LedgerImportWindow(framework::FormEnv& env) : StdForms(env, QStringLiteral("gkindi"))
{
    setWindowTitle(QStringLiteral("禾澄會計總帳匯入系統"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("匯入檔案路徑"), this));
    path = new QLineEdit(this);
    path->setObjectName(QStringLiteral("path"));
    path->setMaxLength(250);
    row->addWidget(path);
    auto* browse = button(this, "cmdbrowse", QStringLiteral("瀏覽"));
    row->addWidget(browse);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* go = button(this, "cmdimport", QStringLiteral("匯入"));
    auto* cancel = button(this, "cmdcancel", store::uiText(env.g.english(), "離開", "Quit"));
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The dialog picks folders only, and ledgerSourceFile then adds "ga.db". A file of another
    // name has to be typed.
    connect(browse, &QPushButton::clicked, this, [this] {
        path->setText(QFileDialog::getExistingDirectory(this, QStringLiteral("請選擇欲匯入之資料檔")));
    });
    connect(go, &QPushButton::clicked, this, [this] { (void)importNow(); });  // shown
    connect(cancel, &QPushButton::clicked, this, &LedgerImportWindow::quit);
}

bool LedgerImportWindow::importNow()
{
    const bool en = g().english();
    // importLedger does not ask for this right, so any other caller has to test it too.
    if (!core::hasAdministratorRight(g())) {
        core::msgbox(g(), store::uiText(en, "W您沒有使用本功能的權限", "WYou have no right to use this function"));
        return false;
    }
    const QString file = ledgerSourceFile(path->text());
    // This check supplies the counts for the question and shows faults before asking. importLedger
    // checks the file again by itself, so a large source is read three times in all.
    auto source = checkLedgerSource(file, en);
    if (!source) {
        core::msgbox(g(), source.message());
        return false;
    }
    const QString ask = store::uiText(en, "X匯入將以 %1 取代本系統的傳票 %2 張、科目 %3 筆與傳票編號,是否確定?",
                                      "XThe import replaces this ledger's vouchers, chart and voucher counters by %1 (%2 vouchers, %3 accounts). Go on?")
                            .arg(file)
                            .arg(source->vouchers)
                            .arg(source->accounts);
    if (core::msgbox(g(), ask) != kOk)
        return false;
    // importLedger would cancel on a false answer, but this window always answers true and only
    // shows the count.
    auto progress = [this](qint64 done, qint64 total) {
        core::msgbox(g(), QStringLiteral("C%1/%2").arg(done).arg(total));
        return true;
    };
    if (auto s = importLedger(g(), env().store, file, progress); !s) {
        core::msgbox(g(), s.message().startsWith(u'S') || s.message().startsWith(u'W') ? s.message() : u'W' + s.message());
        return false;
    }
    core::msgbox(g(), QStringLiteral("S匯入存檔成功,請重新進入系統!"));
    // Reached only after a successful import. Every refusal or failure returns earlier, so the
    // path stays in the field for another try.
    release();
    return true;
}

} // namespace vn::accounting
