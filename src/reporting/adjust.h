#pragma once
// The adjustment dialogs (`scr_` + a screen's form-set name): one class
// driven by rows that each area declares for its own screens. Each leads the user to three edits of
// the screen it adjusts: its report layouts (the layout designer), its
// screen script (`scr_` + form-set name) and its export script (`ex_` +
// form-set name), both in the scripts folder. The dialog stays open after
// each edit; only its close button ends it.

#include "framework/stdforms.h"
#include "reporting/reportsession.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <initializer_list>
#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::reporting {

enum class AdjustItem { None, Report, Screen, Export };

// What the dialog's state gives for the Report item.
struct AdjustTarget {
    QString name;          // layout or script name
    bool label = false;    // a label layout
    bool script = false;   // a script opened in the editor (then compiled)
    QString cPtype;        // the table title the layout prints (scr_pgoods)
};

struct AdjustState {
    const core::Globals* g = nullptr;
    int choice = 1;        // Opkey2, from 1
    bool checked = false;  // the check box
};

struct AdjustDef {
    QString name;          // the dialog's own name, lower case
    QString caption;
    QString host;          // the designed host (document print windows); else empty
    struct Button { QString caption; AdjustItem item; bool hidden = false; };
    std::vector<Button> items;   // Opkey1
    int defaultItem = 1;
    QString choiceTitle;         // the label beside Opkey2, when there is one
    QStringList choices;         // Opkey2 captions
    QString checkCaption;        // a check box instead of Opkey2
    QStringList notes;           // texts standing beside the choices
    std::function<AdjustTarget(const AdjustState&)> report; // empty: no Report item
    bool screenWithoutCompile = false; // the Screen item only opens the editor
    bool passesArgument = true;  // report windows keep their argument in pfuture2
    QString closePicture = QStringLiteral("vnclose2.bmp");
    // A data-entry form's own dialog: that form's function, whose adjust
    // right the dialog needs whoever opens it; unset, the opener decides.
    std::optional<framework::MenuPosition> function = {};
};

// Each area declares the dialogs of its own screens (its `adjustDialogs()`)
// from the builders below and registers them in its registerScreens.
void registerAdjustDialogs(framework::ScreenRegistry& registry, const std::vector<AdjustDef>& dialogs);
// The dialog of that name in a table (letter case aside), or nullptr.
const AdjustDef* findAdjustDialog(const std::vector<AdjustDef>& dialogs, const QString& name);

using AdjustReport = std::function<AdjustTarget(const AdjustState&)>;

// The shapes the dialogs take, for the areas' tables.
namespace adjustrows {
extern const QString kReportItem;   // "報表格式調整(Report)"
extern const QString kScreenItem;   // "欄位名稱調整(Screen)"
extern const QString kExportItem;   // "匯出程式調整(Export)"
// The Report item opens one layout (a label layout when `label`).
AdjustReport fixed(const char* layout, bool label = false);
// Choice N opens the N-th layout.
AdjustReport byChoice(std::initializer_list<const char*> layouts);
// A setting's character (string `string`, position `pos`) picks the
// layout; any other character the fallback.
AdjustReport bySetting(const char* string, int pos, const QList<QPair<const char*, const char*>>& map, const char* fallback);
// Setting 3:253 "0" opens the standard layout, any other the alternative
// (its name with "2" appended).
AdjustReport byVariant(const char* layout);
// A report window's dialog: Report, Screen and Export, the host's name kept.
AdjustDef reportWindow(const char* name, AdjustReport report, QStringList choices = {}, const char* choiceTitle = nullptr);
// A data-entry screen's dialog with the Screen item only.
AdjustDef screenOnly(const char* name, const char* caption);
// A data-entry screen's dialog with its own Report caption and the Screen item.
AdjustDef dataEntry(const char* name, const char* caption, const char* reportCaption, AdjustReport report);
// A document print window's dialog: Export and Screen, on its designed host.
AdjustDef documentPrint(const char* name, const char* host);
} // namespace adjustrows
// The general dialog the toolbars fall back to: the Screen item on the
// script named `cAdjPrgname`.
AdjustDef generalAdjustDialog(const QString& cAdjPrgname);

// The edits the dialog leads to; the program opens the designer and the
// script editor, a test records.
class AdjustActions {
public:
    virtual ~AdjustActions() = default;
    // Opens the layout (a new one when the file is missing) and returns when
    // the designer is closed.
    virtual void design(ReportSession& s, const QString& layoutPath, const QVariantMap& variables) = 0;
    // Opens the script (empty when missing; saving creates it) and returns
    // when the editor is closed.
    virtual void edit(ReportSession& s, const QString& scriptPath) = 0;
};
std::unique_ptr<AdjustActions> desktopAdjustActions();

// Opens a script in the editor and, when it was saved, asks to compile it
// ("S請按確定鈕開始編譯程式!") and compiles it, showing the first error's line.
void editAndCompileScript(ReportSession& s, AdjustActions& actions, const QString& path);

// The dialog's controls and its OK action, placed on a plain dialog
// (AdjustDialog) or on a form set of the framework (AdjustForm).
class AdjustPanel : public QWidget {
    Q_OBJECT
public:
    // `argument` is what the opener passes (a report window's form-set name).
    AdjustPanel(ReportSession& s, AdjustDef def, const QString& argument, AdjustActions& actions,
                QWidget* parent = nullptr);

    const AdjustDef& definition() const { return m_def; }
    const QString& pfuture2() const { return m_pfuture2; }
    // The opener's argument, for a report window's dialog its host's name.
    void setArgument(const QString& argument);
    int item() const;              // Opkey1, from 1
    void setItem(int value);
    int choice() const;            // Opkey2, from 1
    void setChoice(int value);
    bool checked() const;
    void setChecked(bool on);
    // OK (Scmdbtn1): performs the chosen item.
    void perform();

    // Script paths the items edit.
    QString screenScriptPath() const;
    QString exportScriptPath() const;

Q_SIGNALS:
    // The close button (Scmdbtn2).
    void closeRequested();

private:
    void editAndCompile(const QString& path, bool compile);
    QString scriptPath(const QString& name) const;

    ReportSession& m_s;
    AdjustDef m_def;
    AdjustActions& m_actions;
    QString m_pfuture2;
    QButtonGroup* m_items = nullptr;
    QButtonGroup* m_choices = nullptr;
    QCheckBox* m_check = nullptr;
};

// The dialog on a plain modal window, without a close box.
class AdjustDialog : public QDialog {
    Q_OBJECT
public:
    AdjustDialog(ReportSession& s, AdjustDef def, const QString& argument, AdjustActions& actions,
                 QWidget* parent = nullptr);
    AdjustPanel* panel() const { return m_panel; }

private:
    AdjustPanel* m_panel;
};

// Opens the dialog modally with the argument.
void openAdjustDialog(ReportSession& s, const AdjustDef& def, const QString& argument = {});

} // namespace vn::reporting
