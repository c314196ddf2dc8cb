#pragma once
// The browse lists of the record navigators (`lookctmbrs` and its kin): a
// modal window over every record of the caller's kind at once, sorted by
// one of several columns, with a quick find, that hands the chosen record
// key back to the caller's key variable. It reads only the browse set the
// caller gives it and writes nothing.
//
// The caller (its navigator's browse handler):
//
//   QString key = openBrowseList(form, "lookctmbrs", BrowseList::sortable(set));
//   if (!key.isEmpty()) …move its own record pointer to key…
//
// The browse set is a read-only view over the caller's table (display names
// joined in). The window opens it in its own data session, ordered by the
// current sort choice's field, and reads it a page at a time by that key,
// so it costs the same on a hundred records as on a hundred thousand: the
// grid holds the rows read so far and grows as it scrolls, and its columns
// are fitted to their rows, its headers measured and its current row
// scrolled into view when the window shows, not before. A page carries the
// columns shown (and the sort field); any other field of the set is read
// for a row when a caller asks it of that row. Each
// sort field must be a plain field of the set: sortable() turns a view
// whose fields are expressions (joined names, a date's display text) into
// one whose every field is.
//
// Every gesture is a method a test calls without widgets: setSort(),
// setSortText(), quickFind(), pick(), pickRow(), cancel().

#include "framework/stdforms.h"
#include "store/viewdef.h"

#include <QColor>
#include <QMetaType>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vn::framework {

struct BrowseColumn {
    QString caption;
    QString field;          // a field of the browse set
};

struct BrowseSort {
    QString label;          // shown in the sort box
    QString field;          // the browse set's field the rows are ordered by
    int column = 0;         // the column (index into the columns) it highlights
};

// One member of the family.
struct BrowseListDesign {
    QString title;                  // "客戶基本資料瀏覽"
    QList<BrowseColumn> columns;    // column 1 is the record key
    QList<BrowseSort> sorts;        // the first is the default
    QString quickFindLabel = QStringLiteral("速        查");
};

// What the caller hands the window: its browse set and its key variable.
struct BrowseCall {
    store::ViewDef set;
    // The caller's key variable: blank when the window opens; the picked
    // row's key (column 1, as stored) after a pick; blank after a cancel or
    // a pick with no current row.
    QString key;
};

class BrowseList : public StdForms {
    Q_OBJECT
public:
    BrowseList(FormEnv& env, BrowseListDesign design, BrowseCall* call);
    // A window that builds its browse set itself (a caller that hands over
    // no set); the pick is its return value only.
    BrowseList(FormEnv& env, BrowseListDesign design, store::ViewDef set);

    const BrowseListDesign& design() const { return m_design; }
    // The call of the next start: a window its caller keeps is handed each
    // open's own call before it starts again, and none once it is closed.
    void setCall(BrowseCall* call);
    // The browse set in the current order.
    store::Cursor* list() const;
    QTableView* grid() const { return m_grid; }
    QComboBox* sortBox() const { return m_sortBox; }
    QLineEdit* findField() const { return m_find; }

    // The sort choice in force (index into the sorts), -1 when the box
    // names none of them.
    int sortChoice() const { return m_choice; }
    // A change of the sort choice: orders the set by its field, highlights
    // its column and stands on the first row.
    store::Status setSort(int choice);
    // A text typed in the sort box: the choice of that label, or none (the
    // order stays, nothing is highlighted, the first row is current).
    store::Status setSortText(const QString& label);
    // Quick find: from the first row, the first whose sort key is equal to or
    // greater than the trimmed text; past the last row when every key is
    // smaller; the first row when the text is blank. True when a row is current.
    store::Result<bool> quickFind(const QString& text);

    // Row from 0 that is current, -1 past the last row.
    int currentRow() const;
    // Picks the current row (OK, Enter on the key cell).
    void pick();
    // Double-click on a cell: column (index into the columns) 0 or 1 picks
    // that row, any other does nothing.
    void pickRow(int row, int column);
    void cancel();

    // The colours of a column (index into the columns): header and cells;
    // invalid colours are the grid's normal ones.
    QColor headerColor(int column) const;
    QColor cellColor(int column) const;

    // A view whose every field is a plain column of a derived table of the
    // view's rows (with their row identity), so that any of them can order
    // it. The set must name no parameter.
    static store::ViewDef sortable(const store::ViewDef& set);
    // An SQL expression of a date field's display text in the working date
    // format (main setting 31), for a browse set's field that a date column
    // sorts on: the month-first and day-first formats order by month or day
    // first, the year-first ones chronologically. Empty dates stay empty.
    static QString dateSortSql(const core::Globals& g, const QString& dateExpression);

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    store::Status order(const QString& field);
    void showColumns();
    void focusRow(int column);
    void scrollToCurrent();
    void openAsNew();

    BrowseListDesign m_design;
    std::unique_ptr<BrowseCall> m_ownCall;
    BrowseCall* m_call;
    int m_choice = 0;
    bool m_sortChanged = false;     // from the first change of the sort choice on
    QString m_orderField;
    bool m_fitPending = false;      // columns fitted to their rows when the window shows
    bool m_scrollPending = false;   // the current row scrolled into view when the window shows
    QTableView* m_grid;
    QComboBox* m_sortBox;
    QLineEdit* m_find;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

class ScreenRegistry;

// Registers a member: a modal window with no function of its own (all
// rights). `ownSet`, when given, is the set the window shows when its
// caller hands over none.
void registerBrowseList(ScreenRegistry& registry, const QString& window, const BrowseListDesign& design,
                        std::function<store::ViewDef(FormEnv&)> ownSet = {});

// The caller's side: opens the browse list `window` through the registry
// over `set` and answers the picked key (blank for no pick, and when no
// window of that name is registered).
QString openBrowseList(StdForms& caller, const QString& window, const store::ViewDef& set);
// The same for a caller that opens one list again and again: the window is
// built on the first open and kept in `kept`, and each later open starts it
// again as a new one over its own set (the first sort, no find text, the
// first row current), without building it anew.
QString openBrowseList(StdForms& caller, const QString& window, const store::ViewDef& set, std::unique_ptr<BrowseList>& kept);

} // namespace vn::framework

Q_DECLARE_METATYPE(vn::framework::BrowseCall*)
