/*
 * Shows the advanced parameters on the tabbed pages that PositionForm builds, and adds buttons for
 * the message balance and the point formulas. load() must build the form before anything else,
 * because the password box, the pages and the rate lines are looked up by object name. confirm()
 * saves the values of the whole form and releases the screen only when that succeeded. The added
 * buttons act at once and do not save the form.
 */
#include "settings/advmark.h"
#include "core/messages.h"

#include "framework/controls.h"
#include "reporting/exportscript.h"
#include "settings/setstmark.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace vn::settings {

namespace {

// Serves both as the key in m_loaded and as the object name of the line edit, so the two lookups
// in load() must agree.
const QString kPassword = QStringLiteral("m5_73_smspwd");

// A button at the end of the line of the control `lineOf`, or on a line of
// its own at the foot of the page.
void addButton(QWidget* page, framework::SCmdBtn* button, const QString& lineOf = {})
{
    if (!page)
        return;
    QWidget* control = lineOf.isEmpty() ? nullptr : page->findChild<QWidget*>(lineOf);
    // A page may hold several grids. Only the one that lays out the control itself answers
    // indexOf() with 0 or more, and the button must go into that one.
    QGridLayout* grid = nullptr;
    int at = -1;
    if (control)
        for (QGridLayout* g : page->findChildren<QGridLayout*>())
            if (g->indexOf(control) >= 0) {
                grid = g;
                at = g->indexOf(control);
            }
    if (grid) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        // columnCount() is one past the last column, so the button opens a new one: with columns 0
        // to 3 it goes to column 4 of the control's row. A second button in the same grid goes to
        // column 5.
        grid->addWidget(button, row, grid->columnCount());
    } else if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) {
        box->addWidget(button);
    }
}

} // namespace

// hooks may be null; balanceQuery then stays unset and queryBalance() shows its failure text. The
// pointer itself is kept for editFormula(), so the hooks must outlive the screen.
AdvMark::AdvMark(framework::FormEnv& env, const SettingsHooks* hooks)
    : PositionForm(env, QStringLiteral("advmark"), QStringLiteral("advmark")), m_hooks(hooks)
{
    if (hooks)
        balanceQuery = hooks->smsBalance;
    setWindowTitle(QStringLiteral("進階系統參數設定"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* buttons = new QHBoxLayout;
    auto* ok = new framework::SCmdBtn(QStringLiteral("command1"), this, QString());
    ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    auto* quitButton = new framework::SCmdBtn(QStringLiteral("command2"), this, QString());
    quitButton->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quitButton);
    // Relies on the base class having set a QVBoxLayout by now; the cast does not check it.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(quitButton, &QPushButton::clicked, this, &AdvMark::quit);
}

void AdvMark::load()
{
    // Without a form there is nothing to fill, so no buttons are added and the screen does not
    // enter editing mode.
    if (!buildForm(QString()))
        return;
    // The password comes from smsPassword() and not with the other loaded values. It must be in
    // m_loaded before showLoaded() fills the controls, or its box would miss it.
    m_loaded.insert(kPassword, smsPassword(g()));
    if (auto* pwd = findChild<QLineEdit*>(kPassword))
        pwd->setEchoMode(QLineEdit::Password);
    showLoaded();
    auto* sms = new framework::SCmdBtn(QStringLiteral("smsquery"), this, QStringLiteral("簡訊餘額查詢"));
    // No line is named, so the button goes to the foot of the page.
    addButton(findChild<QWidget*>(QStringLiteral("page3")), sms);
    connect(sms, &QPushButton::clicked, this, [this] { (void)queryBalance(); });  // shown
    const struct {
        const char* script;
        const char* rateLine;
    } formulas[] = {{"set_addpoint", "m5_169_earnpoints"}, {"set_cutpoint", "m5_186_redeemamount"}};
    for (const auto& [script, rateLine] : formulas) {
        auto* b = new framework::SCmdBtn(QLatin1String(script), this, QStringLiteral("計算公式設定"));
        addButton(findChild<QWidget*>(QStringLiteral("page14")), b, QLatin1String(rateLine));
        // QLatin1String keeps only a pointer. That is sound here because script points to a string
        // literal, which outlives the button.
        connect(b, &QPushButton::clicked, this, [this, name = QLatin1String(script)] { editFormula(name); });
    }
    setMode(framework::ScreenMode::Editing);
}

void AdvMark::afterStart(const QVariantList& args)
{
    // The third argument is a page number counted from 1: 3 opens index 2. A missing argument,
    // text that is no number, 0 or a number past the last page opens the first page.
    const int page = args.size() >= 3 ? args.at(2).toInt() : 1;
    m_pages->setCurrentIndex(page >= 1 && page <= m_pages->count() ? page - 1 : 0);
}

void AdvMark::keyPressEvent(QKeyEvent* e)
{
    // Only Escape without modifiers quits; any other key is left to the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        quit();
        return;
    }
    PositionForm::keyPressEvent(e);
}

void AdvMark::closeEvent(QCloseEvent* e)
{
    // Closing may also follow a release by confirm() or quit(); the test keeps quit() from running
    // a second time.
    if (!isReleased())
        quit();
    e->accept();
}

void AdvMark::showEvent(QShowEvent* e)
{
    PositionForm::showEvent(e);
    // Inside the main window the screen's frame is the sub-window: it
    // carries the close button.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->windowFlags().testFlag(Qt::WindowCloseButtonHint)) {
        // Qt hides a widget when its window flags change, hence the show() after it. The flag
        // tested above is then set, so a further show event does not repeat this.
        sub->setWindowFlags(sub->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->show();
    }
}

FormValues AdvMark::currentValues() const { return PositionForm::currentValues(); }

bool AdvMark::confirm()
{
    if (store::Status s = saveAddonSettings(g(), m_table, currentValues()); !s) {
        // A message already marked S is shown as it is; any other gets W in front as its kind
        // letter. The screen stays open with the values entered.
        core::msgbox(g(), s.message().startsWith(u'S') ? s.message() : u'W' + s.message());
        return false;
    }
    core::msgbox(g(), QStringLiteral("S進階參數更新完成,請關閉本系統,重新進入"));
    release();
    return true;
}

QString AdvMark::queryBalance()
{
    // Any value but "0" in this mark skips the query: nothing is shown and the answer is empty.
    if (g().getNmark(QStringLiteral("5"), 52, 1) != u"0")
        return {};
    (void)core::msgbox(g(), QStringLiteral("C網頁讀取中...."));  // unused
    const QString message = balanceQuery ? balanceQuery(g()) : QStringLiteral("S 查詢簡訊主機失敗,請檢查是否可上網或是稍候再查詢");
    if (!message.isEmpty())
        core::msgbox(g(), message);
    // The caller gets the text that was shown; an empty one means that no result message appeared.
    return message;
}

void AdvMark::editFormula(const QString& name)
{
    // The right is checked first, so a user without it sees neither the question about a missing
    // script nor the editor.
    if (!mayEditSettingsScripts(g(), m_hooks)) {
        core::msgbox(g(), QStringLiteral("W您沒有系統參數設定的權限"));
        return;
    }
    // An empty result means no such script exists. The path is then put together from the scripts
    // folder, the name and the script extension, and any answer but Yes gives up. No file is
    // written here; the path goes to editSettingsScript() either way.
    QString path = reporting::findScript(env().scriptsDir(), name);
    if (path.isEmpty()) {
        path = QDir(env().scriptsDir()).filePath(name + QLatin1String(reporting::kScriptExtension));
        if (core::msgbox(g(), QStringLiteral("Y點數計算設定檔(") + path + QStringLiteral("),不存在,自動產生設定檔!")) != core::Answer::Yes)
            return;
    }
    editSettingsScript(env(), actions, path);
}

} // namespace vn::settings
