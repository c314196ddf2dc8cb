#pragma once
// The code tables that customers and documents refer to, each one grid over
// the whole table on the code-table toolbar: customer kinds `ckind`,
// departments `dept` and projects `case`. A save refuses to delete or
// change a code that a stored record still carries, unless another row
// keeps that code. Customer kinds are written by row identity; a 項次 still
// 0 at save takes the row's place in the list.

#include "framework/stdforms.h"

#include <QHash>

namespace vn::framework {
class CmdMenu2;
class ScreenRegistry;
class XBrowse;
} // namespace vn::framework

namespace vn::masters {

struct CodeTableSpec {
    QString formName;       // "ckind"
    QString caption;
    QString view;           // "ckind_v"
    QString master;         // "st.ckind"
    QString keyField;       // "ckindno"
    QList<std::pair<QString, QString>> columns;   // field, heading
    bool adjustable = false;                      // the 調整 button
    // The fields a row needs: a row with any of them blank is dropped at
    // save (none listed: the key field).
    QStringList required = {};
    // A serial that keeps each row's update key unique: a row still at 0
    // takes the largest serial of the grid plus one at save, in the order
    // the grid shows the rows (the copy-row button gives the copy 0).
    QString serialField = {};
    // 項次 still 0 becomes the row's place when the focus enters the first
    // column and, for the rows never entered, at save.
    bool placeNumbers = false;
    QString editMask = {};                        // the grid's pbrowmark
    // Columns edited in a drop-down of the unit names (st!gunit by unit).
    QStringList unitColumns = {};
    QString help = {};                            // the helper bar's topic
    QHash<QString, QString> pictures = {};        // a number column's picture by field
    // Columns edited in a drop-down of these texts that takes typed text too.
    QHash<QString, QStringList> typedChoices = {};
    // Integer columns shown as check boxes (1 ticked, 0 not).
    QStringList tickColumns = {};
    int rowHeight = 0;                            // pixels; 0: the grid's own
    // A code kept by two rows is refused inside the save's transaction
    // (so two stations saving at once cannot store it twice either).
    bool uniqueCodes = false;
};

// Inside a save's transaction: refuses when two rows of `master` keep one
// code in `keyField`, naming the lowest such code.
store::Status refuseDuplicateCodes(store::Store& st, const QString& master, const QString& keyField);

class CodeTableForm : public framework::StdForms {
    Q_OBJECT
public:
    CodeTableForm(framework::FormEnv& env, CodeTableSpec design);
    const CodeTableSpec& design() const { return m_design; }
    store::Cursor* table() const;
    framework::CmdMenu2* cmdmenu() const { return m_cmdmenu; }
    framework::XBrowse* grid() const { return m_grid; }

    // The checks before the save writes: false refuses (the screen's own
    // message shown). Projects: the remark from the memo, the duplicate
    // codes; kinds: a 項次 still 0 takes its place.
    bool prepareSave();
    // The copy-row button: the current row copied to the end and, with a
    // serial, the copy's serial 0 (it takes a new one at save); the focus
    // goes to the copy's first column.
    bool copyRow();

protected:
    store::Status openData() override;
    // Opens the grid's view under its name (a screen may widen it).
    virtual store::Result<store::Cursor*> openTable();

private:
    CodeTableSpec m_design;
    framework::CmdMenu2* m_cmdmenu;
    framework::XBrowse* m_grid;
    QStringList m_leaving;
};

// The lowest code held by more than one row (trimmed; blank codes count
// too), or nothing when every code is unique.
std::optional<QString> duplicateCode(const store::Cursor& grid, const QString& keyField);

// Gives every row of `rows` (cursor rows in the grid's order) whose serial is
// 0 the largest serial among them plus one, moving on by one each time.
store::Status assignSerials(store::Cursor& grid, const QList<int>& rows, const QString& serialField);

// The unit names of st!gunit for the unit drop-downs, blank first, in
// name order.
store::Result<QStringList> unitNames(store::Store& st);

void registerKindScreens(framework::ScreenRegistry& registry);

} // namespace vn::masters
