#pragma once
// What the settings screens over a table of named positions share: the
// pages built from the table, the controls loaded from the strings, and
// the current-number fields written to their counters when left.

#include "framework/stdforms.h"
#include "settings/positiontable.h"

namespace vn::framework {
class StdPage;
}

namespace vn::settings {

class PositionForm : public framework::StdForms {
    Q_OBJECT
public:
    PositionForm(framework::FormEnv& env, const QString& formset, const QString& table);

    framework::StdPage* pages() const { return m_pages; }
    const PositionTable& table() const { return m_table; }
    // What the controls hold now.
    virtual FormValues currentValues() const;
    // A counter field of that row name was left: its number is written, or
    // refused with a message and put back.
    bool counterLeft(const QString& name);
    void quit() { release(); }

protected:
    // Reads the table, builds the pages and loads every control; false
    // (the user told) when the table cannot be read.
    bool buildForm(const QString& industryWord);
    void showLoaded() const;

    QString m_tableName;
    PositionTable m_table;
    FormValues m_loaded;
    framework::StdPage* m_pages = nullptr;
};

} // namespace vn::settings
