#pragma once
// The clinic's small list windows over a list the caller prepared in
// memory (used values, slots with doctors, years): one grid, OK and quit.
// A pick answers the first column of the row; quit answers `quitValue`.

#include "framework/picker.h"
#include "framework/stdforms.h"
#include "store/viewdef.h"

#include <QStringList>

class QLabel;
class QStandardItemModel;
class QTableView;
class QPushButton;

namespace vn::clinic {

// What a list window shows besides its grid and its OK and quit buttons.
struct ListPickerLook {
    QString heading;            // a heading over the grid, none when empty
    bool pageButtons = false;   // "最前", "上頁", "下頁", "最後" beside OK and quit
};

class ListPickerForm : public framework::StdForms {
    Q_OBJECT
public:
    // `columns` holds one list of texts per column.
    ListPickerForm(framework::FormEnv& env, const QString& name, const QString& caption, const QStringList& headers,
                   const QList<QStringList>& columns, const QString& quitValue, bool pickOnClick, const ListPickerLook& look = {});

    QTableView* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }
    void pick(int row);
    void pickCurrent();
    void quit();
    void setCurrentRow(int row);
    int currentRow() const;
    // The page buttons: the first or last row, or a page up or down with
    // the focus put on the grid.
    void firstRow();
    void pageUp();
    void pageDown();
    void lastRow();
    QLabel* heading() const { return m_heading; }

private:
    void movePage(int pages);

    QStandardItemModel* m_model;
    QTableView* m_grid;
    QPushButton* m_ok;
    QPushButton* m_quit;
    QLabel* m_heading = nullptr;
    QString m_quitValue;
};

// Opens a list window modally (through the env's runModal in tests) and
// answers what it answered.
QString pickFromList(framework::FormEnv& env, const QString& name, const QString& caption, const QStringList& headers,
                     const QList<QStringList>& columns, int currentRow = 0, const QString& quitValue = {}, bool pickOnClick = true,
                     const ListPickerLook& look = {});

// A picker over a list the store makes in one query: `set` opened as a
// local rowset (it sends nothing), with `values` bound by name, shown in
// the framework's showgrid with OK and cancel. Answers the chosen row's
// first column, trimmed, or an empty text when cancelled.
QString pickFromSet(framework::FormEnv& env, const QString& name, const QString& caption, const store::ViewDef& set,
                    const QList<framework::PickerColumn>& columns, const QVariantMap& values = {});

struct UsedValuesPicker;
// The used-values picker of a registration field (lookidtype …): "S 查無資料"
// and nothing when no registration is stored; else its list. Answers the
// value chosen, or an empty text.
QString pickUsedValue(framework::FormEnv& env, const UsedValuesPicker& picker);
// The slot-and-doctor picker lookhrno for a date and a doctor (blank: every
// bookable doctor): "S 查無資料" and nothing when there is no slot. Answers
// the slot chosen, or an empty text.
QString pickSlotDoctor(framework::FormEnv& env, const QDate& regdate, const QString& salesno);

} // namespace vn::clinic
