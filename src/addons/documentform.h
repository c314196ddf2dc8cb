#pragma once
// The one-header document screens of the add-ons (`preout`, `scbook`): the
// document layout with its toolbar (command menu and navigator) over one
// view, code fields with their pickers, read-only fields shown beside
// them, buttons that open other screens (enabled only while those are
// registered), the browse list's answer, and the opening with a customer.
// A subclass builds its fields with these calls and keeps its own logic.

#include "framework/fieldtable.h"
#include "framework/stdforms.h"

#include <QHash>
#include <functional>

class QLineEdit;
class QPushButton;

namespace vn::store {
class DocumentEngine;
class DocumentSet;
struct ViewDef;
}

namespace vn::framework {
class CmdMenu;
class DocumentLayout;
class FGetKey;
class FPointer;
}

namespace vn::addons {

class AddonDocumentForm : public framework::StdForms {
    Q_OBJECT
public:
    AddonDocumentForm(framework::FormEnv& env, const QString& name, const QString& caption);
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    framework::FPointer* pointer() const { return m_pointer; }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    // The read-only fields by their names.
    QLineEdit* info(const QString& name) const { return m_info.value(name); }
    // Fills the read-only fields from the current record.
    virtual void showInfo() = 0;

protected:
    // The toolbar over `view` keyed by `mainField`, bound to `engine`;
    // the navigator's browse button opens `browseList`. Called once, first.
    void buildToolbar(const QString& view, const QString& mainField, store::DocumentEngine& engine, const QString& browseList,
                      std::function<void()> browse);
    // The code field of a Lookup row bound to the view, with its picker;
    // leaving it refreshes the read-only fields. The main field is the
    // document number. The caller places it.
    framework::FGetKey* codeField(const framework::HeaderField& f, const QString& caption);
    // A read-only field shown beside the one added last.
    QLineEdit* addInfo(const QString& name, const QString& caption);
    // A helper button; `opens` names the screen it opens, or is empty.
    QPushButton* addButton(const QString& name, const QString& caption, const QString& opens, const std::function<void()>& click);
    // The number field typed only while adding under typed numbering; the
    // buttons and the browse list enabled while their screens are registered.
    void enableOpeners(bool typedNumbers);
    // The browse list's answer: the document moved to, refreshed; false
    // when none was chosen. `answer` is the hand-over variable.
    bool browseTo(const store::ViewDef& rows, QString& answer);
    // Opened with (pad, bar, customer): a new document for the customer,
    // when adding is allowed; the focus then on `focus`.
    bool startForCustomer(const QVariantList& args, const QString& focus);

    framework::DocumentLayout* m_layout = nullptr;
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    QWidget* m_number = nullptr;
    QHash<QString, QLineEdit*> m_info;

private:
    QString m_view, m_mainField, m_browseList;
    store::DocumentSet* m_set = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;
};

} // namespace vn::addons
