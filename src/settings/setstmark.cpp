/*
 * Runs the system settings screen, together with helpers for captions that follow the industry,
 * colour numbers, and the gate and editor for settings scripts. The constructor lays out the
 * buttons; load() builds the pages, adds the program values and wires the controls. The picked
 * colour is held in m_sample, from which currentValues() adds it to the form's values. confirm()
 * asks the password hook, hands the values to saveSystemSettings and releases the form only after
 * a successful save.
 */
#include "settings/setstmark.h"

#include "core/init.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "reporting/adjust.h"
#include "reporting/reportsession.h"
#include "settings/pagebuilder.h"
#include "settings/systemsettings.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vn::settings {

using namespace vn::framework;

void rememberStartupIndustry(SettingsHooks& hooks, const core::Globals& g)
{
    hooks.industryAtStart = g.getmark(core::m339_industry, 1);
}

bool mayEditSettingsScripts(const core::Globals& g, const SettingsHooks* hooks)
{
    // Only an exact "1" counts as passwords on; a blank or other character at the position counts
    // as off.
    if (g.getmark(core::m40_password, 1) != u"1")
        return true;
    // Calling an empty std::function throws, so the hook is tested before it is asked.
    return hooks && hooks->maySetSystem && hooks->maySetSystem(g);
}

void editSettingsScript(framework::FormEnv& env, reporting::AdjustActions* actions, const QString& path)
{
    // The session's report output; a test's environment may bring its own.
    std::unique_ptr<reporting::ReportSession> own;
    // `own` and `desktop` are declared outside their ifs because the references passed on below
    // must stay valid until the editor returns; each is created only when the caller brought none.
    if (!env.reports)
        own = std::make_unique<reporting::ReportSession>(env.g, env.desktop);
    reporting::ReportSession& session = env.reports ? *env.reports : *own;
    std::unique_ptr<reporting::AdjustActions> desktop;
    if (!actions)
        desktop = reporting::desktopAdjustActions();
    reporting::editAndCompileScript(session, actions ? *actions : *desktop, path);
}

QString industryWordOf(const QString& industry)
{
    if (industry == u"1")
        return QStringLiteral("課程");
    if (industry == u"2")
        return QStringLiteral("服務");
    // "0", a blank and unknown values all end here, whereas coursePageCaption gives "0" a caption
    // of its own.
    return QStringLiteral("療程");
}

QString coursePageCaption(const QString& industry)
{
    if (industry == u"0")
        return QStringLiteral("單號設定(醫)");
    if (industry == u"1")
        return QStringLiteral("單號設定(課)");
    if (industry == u"2")
        return QStringLiteral("單號設定(服)");
    return QStringLiteral("單號設定(療)");
}

QString courseSeriesCaption(const PositionRow& row, const QString& industry, const QString& word)
{
    // Compares the item as the table holds it, %w still unexpanded. Plain substitution would
    // double the word for industry "2": "[01]%w服務" would read "[01]服務服務".
    if (industry == u"2" && row.item == u"[01]%w服務")
        return QStringLiteral("[01]服務消費");
    return captionOf(row, word);
}

// Red sits in the lowest byte: 33023 = 255 + 256 * 128 gives red 255, green 128, blue 0. Bits
// above the third byte are ignored.
QColor colourOf(int rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }

int rgbOf(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

SetStMark::SetStMark(FormEnv& env, const SettingsHooks* hooks)
    : PositionForm(env, QStringLiteral("setmark"), QStringLiteral("setstmark")), m_hooks(hooks)
{
    setWindowTitle(QStringLiteral("系統參數設定處理"));
    function = MenuPosition{18, 4};
    chooseColour = [this](const QColor& preset) { return QColorDialog::getColor(preset, this); };
    // The cast is unchecked: the base form must already have installed a QVBoxLayout when this
    // body runs.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* buttons = new QHBoxLayout;
    auto* ok = new SCmdBtn(QStringLiteral("command1"), this, QString());
    ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    ok->setToolTip(QStringLiteral("確定"));
    auto* cancel = new SCmdBtn(QStringLiteral("command2"), this, QString());
    cancel->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    cancel->setToolTip(QStringLiteral("放棄"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(cancel, &QPushButton::clicked, this, &SetStMark::quit);
}

void SetStMark::load()
{
    // A failed Init is only reported; the screen still opens with the globals as they stand.
    if (store::Status s = core::Init(g(), 2); !s)
        core::msgbox(g(), u'W' + s.message());
    const QString industry = m_hooks && m_hooks->industryAtStart ? *m_hooks->industryAtStart : g().getmark(core::m339_industry, 1);
    const QString word = industryWordOf(industry);
    if (!buildForm(word))
        return;
    // Tabs count from 0, so index 6 is the page that the table rows below call 7.
    m_pages->setTabText(6, coursePageCaption(industry));
    for (const PositionRow& row : m_table)
        if (row.page == 7 && row.item.contains(QStringLiteral("%w")))
            if (auto* label = findChild<QWidget*>(row.name + QStringLiteral("_label")))
                static_cast<QLabel*>(label)->setText(courseSeriesCaption(row, industry, word));

    // These three live in globals of their own and not in a settings string, so they are added by
    // hand before showLoaded(). leftJustified pads to 30 characters and never cuts a longer path;
    // the save trims the blanks off again.
    m_loaded.insert(QStringLiteral("_xtemppath"), g().tempBase.leftJustified(30));
    m_loaded.insert(QStringLiteral("_xbkdisk"), g()._xbkdisk.leftJustified(30));
    m_loaded.insert(QStringLiteral("_xbkdir"), g()._xbkdir.leftJustified(30));
    showLoaded();
    // Set even when the form has no sample label, because currentValues() reports m_sample: a
    // confirm without a pick then saves the present colour again.
    m_sample = colourOf(g()._xformrgb);
    if (auto* sample = findChild<QLabel*>(QStringLiteral("_xformrgb_sample"))) {
        QPalette p = sample->palette();
        p.setColor(QPalette::Window, m_sample);
        sample->setPalette(p);
    }
    if (auto* b = findChild<QPushButton*>(QStringLiteral("_xformrgb_button")))
        connect(b, &QPushButton::clicked, this, &SetStMark::pickColour);
    if (auto* code = findChild<FGetKey*>(QStringLiteral("m343_deptno"))) {
        // Must stay a reference: the assignments have to reach the field's own rule, not a copy.
        LookupSpec& rule = code->rule();
        rule.pshowform = QStringLiteral("seekdept");
        rule.pshowselect = QStringLiteral("dept");
        rule.pshowkey = QStringLiteral("deptno");
        rule.pshoworder = QStringLiteral("deptno");
    }
    // The hexadecimal items follow the sales format and [18] at once.
    for (const char* name : {"m282_slipfmt", "m306_hexunit"})
        if (auto* op = findChild<OpKey*>(QLatin1String(name)))
            for (int i = 1; i <= op->buttonCount(); ++i)
                connect(op->option(i), &QRadioButton::toggled, this,
                        [this] { applyVisibility(*this, m_table, takeValues(*this, m_table, m_loaded)); });
    setMode(framework::ScreenMode::Editing);
}

FormValues SetStMark::currentValues() const
{
    FormValues v = PositionForm::currentValues();
    // insert() replaces a value the base class may have collected under this name, so the sample's
    // colour wins.
    v.insert(QStringLiteral("_xformrgb"), rgbOf(m_sample));
    return v;
}

void SetStMark::pickColour()
{
    // The dialog is preset with the colour in the globals, not with an earlier pick. An invalid
    // answer, as from a cancelled dialog, also returns the sample to that colour. The global
    // itself changes only in saveSystemSettings.
    const QColor chosen = chooseColour ? chooseColour(colourOf(g()._xformrgb)) : QColor();
    m_sample = chosen.isValid() ? chosen : colourOf(g()._xformrgb);
    if (auto* sample = findChild<QLabel*>(QStringLiteral("_xformrgb_sample"))) {
        QPalette p = sample->palette();
        p.setColor(QPalette::Window, m_sample);
        sample->setPalette(p);
    }
}

bool SetStMark::confirm()
{
    const FormValues v = currentValues();
    // Asked whenever the box is ticked, also when passwords were on before. It comes ahead of
    // saveSystemSettings, so a refusal here takes over no program value.
    if (v.value(QStringLiteral("m40_password")).toInt() == 1 && m_hooks && m_hooks->passwordSwitchProblem)
        if (const QString problem = m_hooks->passwordSwitchProblem(env().store, g()); !problem.isEmpty()) {
            core::msgbox(g(), u'W' + problem);
            return false;
        }
    if (store::Status s = saveSystemSettings(g(), m_table, v); !s) {
        // Refusals by the save's own checks already begin with their kind letter S; other
        // failures, such as an unwritable settings file, get W in front.
        core::msgbox(g(), s.message().startsWith(u'S') ? s.message() : u'W' + s.message());
        return false;
    }
    core::msgbox(g(), QStringLiteral("S系統參數更新完成,請關閉本系統,重新進入"));
    release();
    return true;
}

} // namespace vn::settings
