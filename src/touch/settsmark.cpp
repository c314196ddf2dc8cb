/*
 * Builds the touch settings form with its confirm and quit buttons, fills it on load and saves it
 * on confirm. The form must be built before its values are shown; confirming releases it only once
 * saveTouchSettings has succeeded.
 */
#include "touch/settsmark.h"

#include "framework/controls.h"
#include "store/texts.h"
#include "touch/touchsettings.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

namespace vn::touch {

SetTsMark::SetTsMark(framework::FormEnv& env)
    : PositionForm(env, QStringLiteral("settsmark"), QStringLiteral("settsmark"))
{
    setWindowTitle(QStringLiteral("觸控前台參數設定"));
    function = kTouchSettingsFunction;
    auto* buttons = new QHBoxLayout;
    auto* ok = new framework::SCmdBtn(QStringLiteral("command1"), this, QString());
    ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    ok->setToolTip(QStringLiteral("確定"));
    auto* cancel = new framework::SCmdBtn(QStringLiteral("command2"), this, QString());
    cancel->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    cancel->setToolTip(QStringLiteral("放棄"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(cancel, &QPushButton::clicked, this, &SetTsMark::quit);
}

void SetTsMark::load()
{
    // When the form can't be built, no values are shown and Editing mode is not set.
    if (!buildForm(QString()))
        return;
    showLoaded();
    setMode(framework::ScreenMode::Editing);
}

bool SetTsMark::confirm()
{
    if (store::Status s = saveTouchSettings(g(), m_table, currentValues()); !s) {
        // A message starting with S goes to msgbox unchanged; another gets W in front, so "abc"
        // becomes "Wabc".
        core::msgbox(g(), s.message().startsWith(u'S') ? s.message() : u'W' + s.message());
        return false;
    }
    core::msgbox(g(), store::uiText(g().english(), "S觸控參數更新完成,請關閉本系統,重新進入",
                                    "SThe touch settings are saved; please close the program and start it again"));
    // Reached only after a successful save; a refused one has already returned false without
    // releasing the form.
    release();
    return true;
}

} // namespace vn::touch
