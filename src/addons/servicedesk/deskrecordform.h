#pragma once
// The two record forms of the service desk on one class: the message form
// `svevent` (modeless, maximised) and the to-do form `wkmsg` (modal; its
// third Init argument "ADD" starts a new to-do at once). Each is a table of
// caption → field → entry; the toolbar writes the record through its
// document (numbering, refusals, one transaction), and every step a user
// can take is a method a test calls without clicks.

#include "addons/servicedesk/servicedesk.h"
#include "framework/fieldtable.h"
#include "framework/stdforms.h"
#include "store/documentengine.h"
#include "store/documentset.h"

#include <QHash>

class QLabel;
class QPushButton;
class QWidget;

namespace vn::framework {
class CmdMenu;
class FPointer;
}

namespace vn::addons {

// The codes a service-desk record carries, each looked up in its master:
// a customer, a supplier, a staff member. A code left blank is accepted.
constexpr framework::HeaderField customerCode(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .entry = framework::FieldEntry::Lookup, .picker = "seekctm", .table = "ctm", .key = "ctmno", .order = "ctmn"};
}
constexpr framework::HeaderField supplierCode(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .entry = framework::FieldEntry::Lookup, .picker = "seeksup", .table = "sup", .key = "supno", .order = "supn"};
}
constexpr framework::HeaderField staffCode(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .entry = framework::FieldEntry::Lookup, .picker = "seeksales", .table = "sales", .key = "salesno", .order = "salesn"};
}
// Which of them a code field is: by its master.
inline bool looksUp(const framework::HeaderField& f, const char* table)
{
    return f.table && QLatin1String(f.table) == QLatin1String(table);
}

struct DeskFormDef {
    const char* name;          // form set
    const char* title;
    DeskSeries series;
    framework::MenuPosition function;
    const char* view;          // the editing set
    const char* picker;        // number picker
    const char* query;         // query window
    const char* browse;        // browse list
    const char* print;         // record print, or nullptr
    // The form's fields in their order; the Lookup without a picker is the
    // record's number.
    QList<framework::HeaderField> fields;
};
const DeskFormDef& messageFormDef();
const DeskFormDef& todoFormDef();

// The browse sets of the two lists: every record with its handler's name,
// and a hidden date-then-number key so the date order is the date's.
store::ViewDef messageBrowseSet();
store::ViewDef todoBrowseSet();

class DeskRecordForm : public framework::StdForms {
    Q_OBJECT
public:
    DeskRecordForm(framework::FormEnv& env, const DeskFormDef& def);

    const DeskFormDef& def() const { return m_def; }
    store::DocumentSet& document() { return m_document; }
    store::Cursor* record() const { return m_document.header(); }
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QString nameShown(const QString& staffField) const;

    // Leaving the date while adding under a dated mode: asks on an empty
    // date (false: the focus stays), then previews the number.
    bool dateLeft();
    // Leaving a customer or supplier code: refills the contact fields.
    void codeLeft(PartyKind kind);
    // Leaving a staff code: shows the name.
    void staffLeft(const QString& field);
    // The "....." button: the customer query, then the code field.
    void customerQuery();
    // The closing tick.
    void closedTicked(bool on);
    // Entering an empty date or time field fills it (the to-do's closing
    // date and time only while its tick is set).
    void fieldEntered(const QString& field);
    void search();
    void browse();
    void print();
    // Moves to the record numbered so, or the first.
    void showNumber(const QString& number);

protected:
    store::Status openData() override { return m_document.open(); }
    void load() override;
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showStaffNames();
    void afterNew();
    bool datedMode() const;
    void showFailure(const store::Status& s);

    // The record as the plain set stores it, a save then written to the
    // form's change log.
    class LoggedRecord final : public store::DocumentEngine {
    public:
        LoggedRecord(store::DocumentSet& set, const framework::StdForms& form) : m_set(set), m_form(form) {}
        store::DocumentSet& set() override { return m_set; }
        store::Result<QString> save() override;

    private:
        store::DocumentSet& m_set;
        const framework::StdForms& m_form;
    };

    const DeskFormDef& m_def;
    store::DocumentSet m_document;
    LoggedRecord m_record{m_document, *this};
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    QPushButton* m_queryButton = nullptr;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QLabel*> m_names;
};

} // namespace vn::addons
