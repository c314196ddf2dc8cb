/*
 * Builds the about window: a picture, five captioned values and two buttons. The constructor lays
 * out the widgets and fills in the web and mail links, while load supplies the texts that depend
 * on the globals and decides whether the adjust button shows. The labels are tied together by
 * object name, which the constructor, load and valueText all use to find them. Clicking a link or
 * button leads to openWeb, openMail, release or adjust, and the first three of these steps need
 * nothing from load.
 */
#include "settings/aboutbox.h"

#include "core/mail.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "reporting/exportscript.h"
#include "settings/companytitle.h"
#include "settings/setstmark.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace vn::settings {

// The title joins the industry wording with an ending chosen by three one-character marks read as
// one text. Industry "0" with marks "0", "0", "1" gives 禾澄醫學美容暨會計整合系統. Any other combination than
// "001" or "010", such as "011", drops the industry wording and gives the general title.
QString productTitle(const core::Globals& g)
{
    const QString industry = g.getmark(core::m339_industry, 1);
    const QString edition = g.getmark(core::m253_editcode1, 1) + g.getmark(core::m262_editcode2, 1)
        + g.getmark(core::m374_editcode3, 1);
    const QString field = industry == u"0" ? QStringLiteral("醫學美容")
        : industry == u"1"                 ? QStringLiteral("課程服務")
                                           : QStringLiteral("服務消費");
    if (edition == u"001")
        return QStringLiteral("禾澄") + field + QStringLiteral("暨會計整合系統");
    if (edition == u"010")
        return QStringLiteral("禾澄") + field + QStringLiteral("管理系統");
    return QStringLiteral("禾澄ERP管理系統");
}

VersView::VersView(framework::FormEnv& env, const SettingsHooks* hooks) : StdForms(env, QStringLiteral("versview")), m_hooks(hooks)
{
    setWindowTitle(QStringLiteral("關於禾澄ERP管理系統"));
    pscrprg = QStringLiteral("scr_versview");
    // openWeb goes through this callable and treats an empty one like a failed opening.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("image1"));
    picture->setPixmap(QPixmap(QStringLiteral(":/jpg/setup01.png")));
    picture->setScaledContents(true);
    grid->addWidget(picture, 0, 0, 1, 2);
    const struct {
        const char* caption;
        const char* name;
    } rows[] = {{"軟體名稱", "product"}, {"版        序", "version"}, {"公司名稱", "company"},
                {"禾澄網站", "web"},     {"與我們聯絡", "mail"}};
    // Row 0 holds the picture. The five values take rows 1 to 5, which leaves line at 6 for the
    // buttons.
    int line = 1;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption), this), line, 0);
        auto* value = new QLabel(this);
        // These names are looked up again below and in load without a null check, so renaming one
        // here means changing it there too.
        value->setObjectName(QLatin1String(r.name));
        grid->addWidget(value, line++, 1);
    }
    auto* web = findChild<QLabel*>(QStringLiteral("web"));
    // The link target is only a placeholder: the label emits linkActivated, and the handler opens
    // the real address.
    web->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(QString::fromUtf16(kMakerWeb)));
    web->setToolTip(QStringLiteral("點此可連結禾澄ERP全球資訊網"));
    connect(web, &QLabel::linkActivated, this, [this] { (void)openWeb(); });  // shown
    auto* mail = findChild<QLabel*>(QStringLiteral("mail"));
    mail->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(QString::fromUtf16(kMakerMail)));
    mail->setToolTip(QStringLiteral("點此可以email連絡禾澄"));
    connect(mail, &QLabel::linkActivated, this, [this] { (void)openMail(); });  // shown
    auto* close = new framework::SCmdBtn(QStringLiteral("command1"), this, QString());
    close->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnclose2.bmp")));
    auto* adjustButton = new framework::SCmdBtn(QStringLiteral("adjbtn"), this, QStringLiteral("調整"));
    grid->addWidget(close, line, 0);
    grid->addWidget(adjustButton, line, 1);
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    connect(adjustButton, &QPushButton::clicked, this, &VersView::adjust);
}

void VersView::load()
{
    findChild<QLabel*>(QStringLiteral("product"))->setText(productTitle(g()));
    findChild<QLabel*>(QStringLiteral("version"))->setText(QStringLiteral("Ver ") + g()._xverno);
    findChild<QLabel*>(QStringLiteral("company"))->setText(companyNameShown(g()));
    findChild<QWidget*>(QStringLiteral("adjbtn"))->setVisible(adjustShown());
}

QString VersView::valueText(const QString& name) const
{
    // An unknown name gives an empty text, just as a blank label does.
    const auto* l = findChild<QLabel*>(name);
    return l ? l->text() : QString();
}

bool VersView::adjustShown() const
{
    // Only the presence of the file in the home folder counts here, not its content, and the user
    // must also have the right to edit settings scripts.
    return QFileInfo::exists(QDir(g().home).filePath(QStringLiteral("sysinit.set"))) && mayEditSettingsScripts(g(), m_hooks);
}

bool VersView::openWeb()
{
    if (openUrl && openUrl(QUrl(QString::fromUtf16(kMakerWeb))))
        return true;
    core::msgbox(g(), QStringLiteral("W網路無法連接或網路未設定完成,請洽硬體管理人員"));
    return false;
}

bool VersView::openMail()
{
    if (core::vnmail(QString::fromUtf16(kMakerMail), QString(), QString(), QString(),
                    [this](const QString& program, const QStringList& arguments) { return env().desktop.startProgram(program, arguments); }))
        return true;
    core::msgbox(g(), QStringLiteral("W電子郵件服務程式未安裝完整,請洽硬體資訊人員"));
    return false;
}

void VersView::adjust()
{
    // Checked again because the file or the right may have changed since load set the button's
    // visibility.
    if (!adjustShown())
        return;
    const QString path = reporting::findScript(env().scriptsDir(), pscrprg);
    if (path.isEmpty()) {
        // No script was found, so the message spells out the path built from the scripts folder,
        // pscrprg and the usual extension.
        const QString shown = QDir(env().scriptsDir()).filePath(pscrprg + QLatin1String(reporting::kScriptExtension));
        core::msgbox(g(), QStringLiteral("S欄位名稱調整檔(") + shown + QStringLiteral("),不存在"));
        return;
    }
    editSettingsScript(env(), actions, path);
}

} // namespace vn::settings
