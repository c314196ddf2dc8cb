/*
 * Saves and shows the accounting settings. The form loads the program values and the setting
 * positions into its fields, gathers them again on confirm and hands them to
 * `saveAccountingSettings`, which needs no widgets. That function checks the entries, splices them
 * into the setting strings held in the globals, writes the settings file and logs a start and an
 * end line. When the write fails it puts the strings back, and the form stays open with the
 * message.
 */
#include "accounting/accountingsettings.h"

#include "core/changelog.h"
#include "core/cp950.h"
#include "core/settingsfile.h"
#include "store/texts.h"
#include "settings/setstmark.h"
#include "settings/systemsettings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Status;

namespace {

// The length string 0 is brought to before splicing: one of 380 characters gets 20 zeros added,
// one of 410 loses its last 10.
constexpr int kString0Length = 400;

void logStep(const core::Globals& g, const char* command)
{
    // The change log never fails its caller; a lost line does not stop a save.
    (void)core::insertlog(g, QString::fromUtf16(settings::kSystemSettingsCaption), QString(), QString::fromUtf8(command), QString());  // logged
}

} // namespace

// A failed status carries the message to show. The start line is logged first and the end line
// last, so a start without an end in the change log marks a save that did not go through.
Status saveAccountingSettings(core::Globals& g, const settings::PositionTable& table, const settings::FormValues& values)
{
    logStep(g, "g參數設定-START");
    g.tempBase = settings::temporaryFolder(values.value(QStringLiteral("_xtemppath")).toString());
    g._xbkdisk = values.value(QStringLiteral("_xbkdisk")).toString().trimmed();
    g._xbkdir = values.value(QStringLiteral("_xbkdir")).toString().trimmed();
    // The colour is taken only when the caller supplies it; a caller without one leaves the
    // current colour alone instead of setting it to 0.
    if (values.contains(QStringLiteral("_xformrgb")))
        g._xformrgb = values.value(QStringLiteral("_xformrgb")).toInt();
    if (const QString problem = settings::entryProblem(table, values, g.english()); !problem.isEmpty())
        return Status::fail(u'S' + problem);

    // Copies of the five setting strings, taken before string 0 is resized, so that a failed write
    // can undo the resizing as well as the splicing.
    QHash<QChar, QByteArray> before;
    for (QChar c : {QChar(u' '), QChar(u'0'), QChar(u'2'), QChar(u'3'), QChar(u'4')})
        before.insert(c, *g.markString(c));
    // A reference into the globals: the new length is in effect at once, and the splicing below
    // can rely on string 0 reaching all 400 positions.
    QByteArray& string0 = *g.markString(u'0');
    string0 = string0.left(kString0Length).leftJustified(kString0Length, '0');
    settings::spliceValues(g, table, values);
    if (Status saved = core::saveSettings(g); !saved) {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            *g.markString(it.key()) = it.value();
        return saved;
    }
    logStep(g, "g參數設定-END");
    return Status::ok();
}

SetGaMark::SetGaMark(framework::FormEnv& env, const settings::SettingsHooks* hooks)
    : PositionForm(env, QStringLiteral("setmark"), QStringLiteral("setgamark")), m_hooks(hooks)
{
    setWindowTitle(QString::fromUtf16(settings::kSystemSettingsCaption));
    function = framework::MenuPosition{18, 5};
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("cmdok"));
    ok->setIcon(QIcon(QStringLiteral(":/jpg/setup01.png")));
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("cmdcancel"));
    cancel->setText(store::uiText(g().english(), "離開", "Quit"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The cast relies on the base form having a vertical box as its layout; the button row goes
    // below what that layout already holds.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(cancel, &QPushButton::clicked, this, &SetGaMark::quit);
}

// When the form cannot be built, nothing is loaded and the mode stays as it was, so editing does
// not start.
void SetGaMark::load()
{
    if (!buildForm(QString()))
        return;
    // The three folders live in the globals and not in the setting strings, so they are added by
    // hand, padded to 30 characters.
    m_loaded.insert(QStringLiteral("_xtemppath"), g().tempBase.leftJustified(30));
    m_loaded.insert(QStringLiteral("_xbkdisk"), g()._xbkdisk.leftJustified(30));
    m_loaded.insert(QStringLiteral("_xbkdir"), g()._xbkdir.leftJustified(30));
    showLoaded();
    // The colour has no field of its own here; it is held aside and added again by
    // `currentValues`, so a save writes it back unchanged.
    m_rgb = g()._xformrgb;
    setMode(framework::ScreenMode::Editing);
}

settings::FormValues SetGaMark::currentValues() const
{
    settings::FormValues v = PositionForm::currentValues();
    v.insert(QStringLiteral("_xformrgb"), m_rgb);
    return v;
}

// Runs the password check before the save, so a refusal there changes neither the globals nor the
// file.
bool SetGaMark::confirm()
{
    const settings::FormValues v = currentValues();
    if (v.value(QStringLiteral("m40_password")).toInt() == 1 && m_hooks && m_hooks->passwordSwitchProblem)
        if (const QString problem = m_hooks->passwordSwitchProblem(env().store, g()); !problem.isEmpty()) {
            core::msgbox(g(), u'W' + problem);
            return false;
        }
    if (Status s = saveAccountingSettings(g(), m_table, v); !s) {
        // A message that already starts with "S" is shown as it is; others get "W" put in front.
        core::msgbox(g(), s.message().startsWith(u'S') ? s.message() : u'W' + s.message());
        return false;
    }
    core::msgbox(g(), QStringLiteral("S系統參數更新完成"));
    release();
    return true;
}

} // namespace vn::accounting
