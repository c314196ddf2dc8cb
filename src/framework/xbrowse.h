#pragma once
// `xbrowse`: the detail grid (placed as `xbrowse1`): the lines of a document
// or the rows of a code table, editable only while the form set is adding or
// editing, with a per-column mask, and three row buttons: insert a blank row
// after the current one, delete the current row, copy the current row to the
// end. Rows are numbered 1, 2, 3 … in `line_no`, or in `no` where a cursor
// has no `line_no`.
//
// Deleted rows are hidden from the grid; the row operations work on the rows
// that are shown, and each one is a method that tests call.

#include "framework/lookup.h"
#include "framework/stdforms.h"

#include <QTableView>
#include <functional>
#include <optional>

class QPushButton;
class QSortFilterProxyModel;
class QStyledItemDelegate;

namespace vn::framework {

// A column of the grid; with `lookup` its cells are edited in a bare
// lookup field (bgetkey) with that table and picker: double-click or F2
// picks, and a code is taken into the row only when its check passes.
struct GridColumn {
    QString field;
    QString caption;
    std::optional<LookupSpec> lookup = std::nullopt;
    // The display picture of a number column (cQtypic, cAmopic …); empty:
    // the field's decimals.
    QString picture = {};
    // The most characters a text cell takes as typed; 0: the field's width.
    int maxLength = 0;
    // Shows what no line field holds (a goods name, a line amount): the
    // value for a cursor row (from 0), a number shown by `picture`. Such a
    // column is read only and names no field (`field` is only its name).
    std::function<QVariant(int row)> shows = {};
    // The column counts among the columns (its number, the mask) but is not shown.
    bool hidden = false;
    // Enter in this column moves down a row (appendkey): past the last row
    // it adds one.
    bool enterMovesDown = false;
    // The width in characters of the value a cell shows in full; 0: from
    // the picture or the field's width.
    int chars = 0;
    // The tool tip of the column's cells and caption; empty: none.
    QString tip = {};
    // An integer column shown as a check box: ticked holds 1, else 0
    // (logical fields always show so).
    bool tick = false;
};

// The cursor's columns followed by the columns that show computed values.
class LineColumns;

// The row buttons of an editable grid: insert a row, delete a row, copy a
// row. Each has its picture and tip (named scmdbtn1 … scmdbtn3), so a grid
// that is no XBrowse shows the same buttons.
enum class RowButton { Insert, Delete, Copy };
QPushButton* rowButton(StdForms& form, RowButton which, QWidget* parent);

class XBrowse : public QWidget, public FormControl {
    Q_OBJECT
public:
    explicit XBrowse(StdForms& form, QWidget* parent = nullptr, const QString& name = QStringLiteral("xbrowse1"));

    QString pbrowselect = QStringLiteral("opitem_v");
    QString pbrowcolname = QStringLiteral("form1.xbrowse1.grid1.column1");
    QString pbrowgrid = QStringLiteral("form1.xbrowse1.grid1");
    QString pbrowmark = QStringLiteral("1111111");
    int pactivecol = 1;
    int pactiverow = 1;
    int pnowrecno = 0;

    // Shows the cursor pbrowselect with these columns (Column1, Column2, …).
    void setColumns(const QList<GridColumn>& columns);
    // Binds the grid again (after the cursor was reopened or pbrowselect changed).
    void bindSource();
    // Shows `cursor` of another screen's session in place of pbrowselect (a
    // dialog that edits its opener's buffered rows); nullptr goes back to
    // pbrowselect. The cursor must outlive the grid's use of it.
    void bindCursor(store::Cursor* cursor);
    // The height of every row, in pixels (25 unless the screen sets it).
    void setRowHeight(int pixels);
    // Grid column n (from 1) as the screen listed it.
    const GridColumn* column(int n) const;
    // The grid column number (from 1) of a field, 0 when it is not listed.
    int columnOf(const QString& field) const;
    // The grid column (from 1) a view index of the grid stands for.
    int columnAt(const QModelIndex& index) const;

    QTableView* grid1() const { return m_grid; }
    // The lookup rule of grid column n (from 1), or nullptr for a plain column.
    const LookupSpec* lookupOf(int column) const;
    // The typing limit of grid column n (from 1), 0 when none is set.
    int maxLengthOf(int column) const;
    // Opens the cell editor of a shown row (from 1) and grid column (from 1)
    // as a double-click would; nullptr when the cell cannot be edited.
    QWidget* editCell(int row, int column);
    // Takes what the open cell editor holds into the row and closes it, as
    // leaving the cell does; false when a lookup cell refused its code (the
    // editor stays open).
    bool commitCell();
    // Opens the picker of a lookup column's cell (F2, double-click) and takes
    // its answer into the row; false when the cell has no picker, cannot be
    // edited, or the picker was cancelled.
    bool pickCell(int row, int column);
    QPushButton* scmdbtn1() const { return m_buttons[0]; }
    QPushButton* scmdbtn2() const { return m_buttons[1]; }
    QPushButton* scmdbtn3() const { return m_buttons[2]; }
    store::Cursor* cursor() const;

    // Grid1.When: applies the mode and the mask; in adding and editing an
    // empty cursor gets one blank row.
    void enterGrid();
    bool isColumnEditable(int column) const;   // column from 1
    bool rowButtonsOn() const;

    // The row buttons. Each does nothing outside adding and editing.
    bool insertRow();
    bool deleteRow();
    bool copyRow();
    // Moving down past the last row in adding or editing adds a row; the
    // current cell moves to it, in `column` (from 1; 0 keeps the column).
    bool appendAtEnd(int column = 0);
    // Down from the current cell: the next row, or a new one past the last.
    bool moveDown(int column = 0);

    // Rows shown (not deleted), as cursor row indices from 0.
    QList<int> shownRows() const;
    // Position (from 1) of the current row among the shown rows; the row
    // count when no row is current.
    int currentPosition() const;
    // Makes the row at a shown position (from 1, kept within the rows) current.
    void goPosition(int position);

    void applyMode(int pcondflag) override;
    void refreshValue() override;

Q_SIGNALS:
    // Grid1.AfterRowColChange: after pactivecol, pactiverow and pnowrecno
    // were stored (screens fill line numbers or look-up texts here).
    void afterRowColChange(int column);
    // A cell's editor gave its value to the row (the cell is being left):
    // the cursor row (record number) and the grid column (from 1). Totals
    // that the value changes are recomputed here.
    void cellCommitted(int recno, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool editingMode() const;
    store::Cursor* m_bound = nullptr;
    // Rewrites the cursor with these rows (every field), in this order.
    bool rewrite(const QList<QVector<QVariant>>& rows);
    void renumber(QList<QVector<QVariant>>& rows) const;
    int numberColumn() const;
    void syncCurrent();
    void sizeColumns();
    // The grid's index of a shown position (from 1) and grid column (from 1).
    QModelIndex cellIndex(int position, int column) const;
    int firstEntryColumn() const;
    void goCell(int position, int column);
    bool appendNumbered();

    StdForms& m_form;
    QTableView* m_grid;
    QSortFilterProxyModel* m_proxy;
    LineColumns* m_lineColumns;
    std::array<QPushButton*, 3> m_buttons{};
    QStyledItemDelegate* m_delegate;
    QList<GridColumn> m_columns;
    bool m_editable = false;
    bool m_changingCell = false;
    bool m_refreshPending = false;
};

} // namespace vn::framework
