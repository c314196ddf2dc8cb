#pragma once
// The supplier master `sup` ("廠商基本資料管理系統") and the staff master
// `sales` ("員工基本資料管理系統"): a typed code over the table itself,
// row-buffered, with the document toolbar and the navigator. Both open on
// a passed code (the first record when it is not on file), hold the
// caller-ID poll (`_xtelstatus` 1) while open and give it back on a save and
// on close, refuse a blank code at save and a delete while records use the
// key. New fills the creation or start date with the working date; the
// dates carry a calendar button that works while adding or editing.
// The supplier's mail, SMS, message and dial buttons answer the add-on's
// message while that add-on is switched off (settings 5:93, 5:51, 5:1).
//
// Windows of other areas (`supssfmt`'s list, `looksupbrs`, `salessfmt`,
// `looksalesbrs`, `getaddr`, `addmail`, `addmsg2`, `addmsg`, `callout`,
// `goodspg`) are opened by name; their buttons are disabled while no such
// screen exists.

#include "framework/stdforms.h"

#include <array>

class QLineEdit;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class DocumentLayout;
class FPointer;
}

namespace vn::masters {

class PartyForm : public framework::StdForms {
    Q_OBJECT
public:
    store::Cursor* table() const;
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    // Goes to `code` (exact), or to the first record.
    void locate(const QString& code);
    // The address button of address field `field`: appends what getaddr answers.
    void addressClick(const QString& field);
    // The calendar button of date field `field`: only while adding or editing.
    void calendarClick(const QString& field);

protected:
    struct Design {
        QString name;            // form and table: "sup", "sales"
        QString caption;
        QString keyField;        // "supno"
        QString keyCaption;
        QString picker;          // "seeksup"
        QString lookupTable;     // "sup"
        QString lookupTag;       // "supn"
        QString master;          // "st.sup"
        QString blankMessage;
        QString dateField;       // filled with the working date by New
        bool keyOrder = true;    // false: stored order
    };
    PartyForm(framework::FormEnv& env, Design design);
    // The fields: (field, caption) pairs shown as entry fields; check boxes
    // and memos are added by the screens through addCheck / addMemo.
    void addFields(const QList<std::pair<const char*, const char*>>& fields);
    void addCheck(const char* field, const char* caption);
    void addMemo(const char* field, const char* caption);
    // An option group whose options store 1, 2, …; and a spinner over 0..max.
    void addOptions(const char* field, const char* caption, const QStringList& options);
    void addSpin(const char* field, const char* caption, int max);
    // A picture-path field with its preview.
    void addImage(const char* field, const char* caption);
    // A calendar button ("cale_<field>") beside date field `field`.
    void addCalendar(const QString& field);
    // A helper button under the fields; one that belongs to a field stands beside it.
    QPushButton* addButton(const QString& name, const QString& caption, const QString& opens = {});
    QPushButton* addFieldButton(const QString& field, const QString& name, const QString& caption);
    QStringList m_addressFields;
    bool editing() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;
    // Sets the address buttons on or off.
    void addressButtons(bool on);

private:
    Design m_design;
    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;
    framework::DocumentLayout* m_regions;
};

class SupForm : public PartyForm {
    Q_OBJECT
public:
    explicit SupForm(framework::FormEnv& env);
    // "複製": from the supplier supcopy answers.
    void copyClick();
    // The dial list of the current supplier; "S 未輸入任何電話可以撥號" when empty.
    QStringList dialNumbers() const;
    void dialClick();
    void mailClick();
    void smsClick();
    void messageClick();
    void searchClick();
    // The short name on leaving the name.
    void nameLeft();
    // An address key (F4..F7) in address field `field`.
    void addressKeyPressed(const QString& field, int key);
};

class SalesForm : public PartyForm {
    Q_OBJECT
public:
    explicit SalesForm(framework::FormEnv& env);
    void searchClick();
    // The photo enlarged (`goodspg`, also on a double-click on the picture).
    void photoZoom();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

} // namespace vn::masters
