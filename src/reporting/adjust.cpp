/*
 * Builds the adjustment windows from data: the functions in adjustrows make AdjustDef rows,
 * registerAdjustDialogs enters such rows in the screen registry, and AdjustPanel turns one row
 * into radio buttons with an OK button. OK runs perform, which resolves the checked item to a
 * layout file or a script and hands its path to AdjustActions. A row's report function is called
 * at that moment, so it sees the choice, check box and settings as they are on that press.
 * AdjustDialog wraps the same panel in a modal window for callers that hold a ReportSession.
 */
#include "reporting/adjust.h"

#include "reporting/adjustform.h"
#include "reporting/exportscript.h"
#include "framework/registry.h"
#include "core/settingpositions.h"
#include "store/texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vn::reporting {

namespace adjustrows {

using Item = AdjustItem;
using Report = AdjustReport;

const QString kReportItem = QStringLiteral("報表格式調整(Report)");
const QString kScreenItem = QStringLiteral("欄位名稱調整(Screen)");
const QString kExportItem = QStringLiteral("匯出程式調整(Export)");

// Gives the same target whatever the window's state; the name is copied into the closure, so
// `layout` need not outlive the call.
Report fixed(const char* layout, bool label)
{
    const QString name = QString::fromLatin1(layout);
    return [name, label](const AdjustState&) { return AdjustTarget{name, label}; };
}

// Choices count from 1 and are clamped to the list: with three layouts, choice 2 gives index 1 and
// choice 5 gives index 2. At least one layout is required, because std::clamp needs a lower bound
// that is not above the upper one.
Report byChoice(std::initializer_list<const char*> layouts)
{
    QStringList names;
    for (const char* l : layouts)
        names.append(QString::fromLatin1(l));
    return [names](const AdjustState& st) {
        return AdjustTarget{names.value(std::clamp(st.choice, 1, int(names.size())) - 1)};
    };
}

// Compares one position of a settings string with the map's values in order, and the first match
// decides the layout. Without globals the value is empty, which normally leads to the fallback.
// The closure keeps the raw `const char*` pointers of the map and the fallback, so these must stay
// valid as long as the row is used, as string literals do.
Report bySetting(const char* string, int pos, const QList<QPair<const char*, const char*>>& map, const char* fallback)
{
    const QString k = QString::fromLatin1(string);
    return [k, pos, map, fallback](const AdjustState& st) {
        const QString v = st.g ? st.g->getNmark(k, pos, 1) : QString();
        for (const auto& [value, layout] : map)
            if (v == QLatin1String(value))
                return AdjustTarget{QString::fromLatin1(layout)};
        return AdjustTarget{QString::fromLatin1(fallback)};
    };
}

// Only a setting of "0" gives the plain name; any other value, or no globals, appends a 2, so
// "abc" becomes "abc2".
Report byVariant(const char* layout)
{
    const QString name = QString::fromLatin1(layout);
    return [name](const AdjustState& st) {
        const bool standard = st.g && st.g->getNmark(QStringLiteral("3"), m3_253_rptvariant, 1) == u"0";
        return AdjustTarget{standard ? name : name + u'2'};
    };
}

// A null `choiceTitle` leaves the title AdjustDef starts with, and an empty `choices` makes the
// panel leave out the choice box.
AdjustDef reportWindow(const char* name, Report report, QStringList choices, const char* choiceTitle)
{
    AdjustDef d;
    d.name = QString::fromLatin1(name);
    d.caption = QStringLiteral("調整處理視窗");
    d.items = {{kReportItem, Item::Report}, {kScreenItem, Item::Screen}, {kExportItem, Item::Export}};
    d.report = std::move(report);
    d.choices = std::move(choices);
    if (choiceTitle)
        d.choiceTitle = QString::fromUtf8(choiceTitle);
    return d;
}

AdjustDef screenOnly(const char* name, const char* caption)
{
    AdjustDef d;
    d.name = QString::fromLatin1(name);
    d.caption = QString::fromUtf8(caption);
    d.items = {{kScreenItem, Item::Screen}, {kScreenItem, Item::Screen}};
    // These rows have no Export item, the one use of the argument, so it is not passed on.
    d.passesArgument = false;
    return d;
}

AdjustDef dataEntry(const char* name, const char* caption, const char* reportCaption, Report report)
{
    AdjustDef d;
    d.name = QString::fromLatin1(name);
    d.caption = QString::fromUtf8(caption);
    d.items = {{QString::fromUtf8(reportCaption), Item::Report}, {kScreenItem, Item::Screen}};
    d.report = std::move(report);
    d.passesArgument = false;
    return d;
}

// The export script is found through `host` instead of the caller's argument: a host "abc" leads
// to the script "ex_abc". The window opens on its second item, Screen.
AdjustDef documentPrint(const char* name, const char* host)
{
    AdjustDef d;
    d.name = QString::fromLatin1(name);
    d.caption = QStringLiteral("調整劃面");
    d.host = QString::fromLatin1(host);
    d.items = {{kExportItem, Item::Export}, {kScreenItem, Item::Screen}};
    d.defaultItem = 2;
    d.passesArgument = false;
    return d;
}

} // namespace adjustrows

void registerAdjustDialogs(framework::ScreenRegistry& registry, const std::vector<AdjustDef>& dialogs)
{
    // The closure captures its own copy of the row, so the registered screen does not depend on
    // `dialogs` staying alive.
    for (const AdjustDef& def : dialogs)
        registry.add(def.name, [def](framework::FormEnv& env) { return std::make_unique<AdjustForm>(env, def); }, def.function);
}

// Ignores case and trims the sought name but not the rows' names. The pointer refers into
// `dialogs` and is valid only while that vector is unchanged; no match gives null.
const AdjustDef* findAdjustDialog(const std::vector<AdjustDef>& dialogs, const QString& name)
{
    for (const auto& d : dialogs)
        if (d.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// The name is replaced because screenScriptPath derives the script from it; the caption and items
// of the screenOnly row stay.
AdjustDef generalAdjustDialog(const QString& cAdjPrgname)
{
    AdjustDef d = adjustrows::screenOnly("scr_stdadj", "調整視窗");
    // The Screen item edits the script the toolbar named.
    d.name = cAdjPrgname.trimmed().toLower();
    return d;
}

AdjustPanel::AdjustPanel(ReportSession& s, AdjustDef def, const QString& argument, AdjustActions& actions,
                         QWidget* parent)
    : QWidget(parent), m_s(s), m_def(std::move(def)), m_actions(actions)
{
    setWindowTitle(m_def.caption);
    setArgument(argument);

    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("調  整  項  目"), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    lay->addWidget(title);
    auto* itemsBox = new QGroupBox(this);
    itemsBox->setObjectName(QStringLiteral("Opkey1"));
    auto* itemsLay = new QVBoxLayout(itemsBox);
    m_items = new QButtonGroup(this);
    for (int i = 0; i < int(m_def.items.size()); ++i) {
        auto* b = new QRadioButton(m_def.items[i].caption, itemsBox);
        // Ids count from 1, matching setItem, defaultItem and the bounds in perform; QButtonGroup
        // uses -1 for no checked button.
        m_items->addButton(b, i + 1);
        // A hidden item still takes its id, so the numbers of the items after it do not shift.
        if (m_def.items[i].hidden)
            b->hide();
        itemsLay->addWidget(b);
    }
    lay->addWidget(itemsBox);
    if (!m_def.choices.isEmpty()) {
        auto* box = new QGroupBox(m_def.choiceTitle, this);
        box->setObjectName(QStringLiteral("Opkey2"));
        auto* boxLay = new QVBoxLayout(box);
        // Created only for rows with choices, so choice and setChoice test the pointer first.
        m_choices = new QButtonGroup(this);
        for (int i = 0; i < m_def.choices.size(); ++i) {
            auto* b = new QRadioButton(m_def.choices[i], box);
            m_choices->addButton(b, i + 1);
            auto* row = new QHBoxLayout;
            row->addWidget(b);
            // `notes` may be shorter than `choices`; the remaining choices get no label.
            if (i < m_def.notes.size())
                row->addWidget(new QLabel(m_def.notes[i], box));
            boxLay->addLayout(row);
        }
        lay->addWidget(box);
        setChoice(1);
    }
    if (!m_def.checkCaption.isEmpty()) {
        m_check = new QCheckBox(m_def.checkCaption, this);
        lay->addWidget(m_check);
    }
    const QDir pictures(s.pictureFolder());
    auto* ok = new QPushButton(QIcon(pictures.filePath(QStringLiteral("vnsure.bmp"))), QString(), this);
    ok->setObjectName(QStringLiteral("Scmdbtn1"));
    ok->setToolTip(store::uiText(m_s.globals().english(), "確定", "OK"));
    // Without a usable picture the button would be blank, so it shows its caption instead.
    if (ok->icon().isNull())
        ok->setText(store::uiText(m_s.globals().english(), "確定", "OK"));
    auto* close = new QPushButton(QIcon(pictures.filePath(m_def.closePicture)), QString(), this);
    close->setObjectName(QStringLiteral("Scmdbtn2"));
    close->setToolTip(store::uiText(m_s.globals().english(), "結束", "Close"));
    if (close->icon().isNull())
        close->setText(store::uiText(m_s.globals().english(), "結束", "Close"));
    connect(ok, &QPushButton::clicked, this, &AdjustPanel::perform);
    connect(close, &QPushButton::clicked, this, &AdjustPanel::closeRequested);
    auto* buttons = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    if (QFileInfo::exists(pictures.filePath(QStringLiteral("vnwork.gif")))) {
        auto* movie = new QMovie(pictures.filePath(QStringLiteral("vnwork.gif")), QByteArray(), image);
        image->setMovie(movie);
        movie->start();
    }
    buttons->addWidget(image);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    lay->addLayout(buttons);
    // Has to follow the creation of the buttons, since setItem looks the button up by id.
    setItem(m_def.defaultItem);
}

// The value kept here names the export script. A row that does not pass its argument uses `host`,
// whatever the caller gave.
void AdjustPanel::setArgument(const QString& argument)
{
    m_pfuture2 = m_def.passesArgument ? argument.trimmed() : m_def.host;
}

int AdjustPanel::item() const { return m_items->checkedId(); }
// A number without a button leaves the selection as it was.
void AdjustPanel::setItem(int value)
{
    if (auto* b = m_items->button(value))
        b->setChecked(true);
}
// With no choice box or nothing checked the answer is 1; checkedId gives -1 in the second case and
// std::max lifts it.
int AdjustPanel::choice() const { return m_choices ? std::max(1, m_choices->checkedId()) : 1; }
void AdjustPanel::setChoice(int value)
{
    if (m_choices)
        if (auto* b = m_choices->button(value))
            b->setChecked(true);
}
bool AdjustPanel::checked() const { return m_check && m_check->isChecked(); }
void AdjustPanel::setChecked(bool on)
{
    if (m_check)
        m_check->setChecked(on);
}

// An existing script found by findScript wins; otherwise the path it would have in the script
// folder is built, so callers have a path to test and to show in a message.
QString AdjustPanel::scriptPath(const QString& name) const
{
    const QString found = findScript(m_s.scriptFolder(), name);
    return found.isEmpty() ? QDir(m_s.scriptFolder()).filePath(name + QLatin1String(kScriptExtension)) : found;
}

QString AdjustPanel::screenScriptPath() const { return scriptPath(m_def.name); }
QString AdjustPanel::exportScriptPath() const { return scriptPath(QStringLiteral("ex_") + m_pfuture2); }

void AdjustPanel::editAndCompile(const QString& path, bool compile)
{
    if (compile)
        editAndCompileScript(m_s, m_actions, path);
    else
        m_actions.edit(m_s, path);
}

// Compiles the file as it is on disk once the edit call has returned, so the order edit, message,
// compile matters. A successful compile shows no further message.
void editAndCompileScript(ReportSession& s, AdjustActions& actions, const QString& path)
{
    actions.edit(s, path);
    s.msgbox(QStringLiteral("S請按確定鈕開始編譯程式!"));
    // A script the user did not save is not there to compile.
    if (!QFileInfo::exists(path))
        return;
    if (auto st = compileScript(path, s.globals().english()); !st)
        s.msgbox(QStringLiteral("W") + st.message());
}

// Acts on the checked item and leaves the window open. With nothing checked item() is -1 and
// nothing happens; otherwise id 2 means items[1].
void AdjustPanel::perform()
{
    const int i = item();
    if (i < 1 || i > int(m_def.items.size()))
        return;
    // The path as the messages name it: the scripts folder of the program folder.
    auto shown = [this](const QString& path) {
        return QDir(m_s.globals().home).relativeFilePath(path);
    };
    switch (m_def.items[i - 1].item) {
    case AdjustItem::None: return;
    case AdjustItem::Report: {
        if (!m_def.report)
            return;
        AdjustState st{&m_s.globals(), choice(), checked()};
        const AdjustTarget target = m_def.report(st);
        if (target.name.isEmpty())
            return;
        // Some reports are produced by a script rather than a layout; these are edited and
        // compiled instead of going to the designer.
        if (target.script) {
            editAndCompile(scriptPath(target.name), true);
            return;
        }
        // Unlike a screen or export script, a layout that is not found is not refused: the
        // designer gets a path in the layout folder, ending in .vnl for a label and .vnr
        // otherwise.
        QString path = findLayoutFile(m_s.layoutFolder(), target.name);
        if (path.isEmpty())
            path = QDir(m_s.layoutFolder()).filePath(target.name + (target.label ? QStringLiteral(".vnl") : QStringLiteral(".vnr")));
        QVariantMap vars;
        if (!target.cPtype.isEmpty())
            vars.insert(QStringLiteral("cPtype"), target.cPtype);
        m_actions.design(m_s, path, vars);
        return;
    }
    case AdjustItem::Screen: {
        const QString path = screenScriptPath();
        // Tested before editing, so a missing script ends with a message and the editor is not
        // opened on it.
        if (!QFileInfo::exists(path)) {
            m_s.msgbox(QStringLiteral("S欄位名稱調整檔(") + shown(path) + QStringLiteral("),不存在"));
            return;
        }
        editAndCompile(path, !m_def.screenWithoutCompile);
        return;
    }
    case AdjustItem::Export: {
        const QString path = exportScriptPath();
        if (!QFileInfo::exists(path)) {
            m_s.msgbox(QStringLiteral("S匯出檔(") + shown(path) + QStringLiteral("),不存在"));
            return;
        }
        editAndCompile(path, true);
        return;
    }
    }
}

AdjustDialog::AdjustDialog(ReportSession& s, AdjustDef def, const QString& argument, AdjustActions& actions,
                           QWidget* parent)
    : QDialog(parent ? parent : s.parentWidget())
{
    setModal(true);
    // No close box: the dialog is left through its close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // `def` is moved into the panel here, so the title below is read from the panel and not from
    // `def`.
    m_panel = new AdjustPanel(s, std::move(def), argument, actions, this);
    setWindowTitle(m_panel->windowTitle());
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_panel);
    // Only the close button is tied to accept, so several items can be adjusted in one opening.
    connect(m_panel, &AdjustPanel::closeRequested, this, &QDialog::accept);
}

// Blocks until the dialog is closed. `actions` is declared before the dialog, so it is destroyed
// after the panel that works with it.
void openAdjustDialog(ReportSession& s, const AdjustDef& def, const QString& argument)
{
    auto actions = desktopAdjustActions();
    AdjustDialog d(s, def, argument, *actions);
    d.exec();
}

} // namespace vn::reporting
