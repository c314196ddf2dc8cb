#pragma once
// How the framework's entry fields and grids show a field's value: a number
// by the display picture the screen gave it (cQtypic, cAmopic and the like)
// or else by its field's decimals, right-aligned; other values as they are.

#include "store/fielddef.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <optional>

class QPushButton;
class QTableView;

namespace vn::store {
class Cursor;
}

namespace vn::framework {

// Whether the field holds a number (N or I).
bool isNumberField(const store::FieldDef& field);
// The text a number field shows for `value`; nullopt for other fields.
// A value that is not a number is shown as it is.
std::optional<QString> numberText(const store::FieldDef& field, const QVariant& value, const QString& picture = {});

// A model that shows a cursor's rows and columns as they stand without
// being a Qt proxy of it: the cursor it shows, or none.
class CursorColumns {
public:
    virtual ~CursorColumns() = default;
    virtual const store::Cursor* shownCursor() const = 0;
};

// The grids' cells: numbers of the cursor under the model (through any
// proxies and CursorColumns) shown by numberText and right-aligned.
class FieldDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The display picture of a cursor column; empty goes back to the decimals.
    void setPicture(int cursorColumn, const QString& picture);
    // The text of a number cell (shown right-aligned); nullopt for a cell
    // that is no number of a cursor.
    std::optional<QString> numberCell(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QHash<int, QString> m_pictures;
};

// The text that stands for a full value of a column: `chars` characters
// when given, else its picture, else the digits its field's width and
// decimals allow, a date, a tick, or as many characters as the field's
// width (`maxLength` when given), a long text at most 30.
QString fullValueText(const store::FieldDef* field, const QString& picture = {}, int chars = 0, int maxLength = 0);
// The width of a grid column that shows that text in full and its caption.
int fullValueWidth(const QTableView& grid, const QString& fullText, const QString& caption);

// A list grid that holds its own items as the framework's grids stand:
// rows 25 high, column c wide enough for `fullValues[c]` (fullValueText)
// and its caption.
void shapeGrid(QTableView& grid, const QStringList& fullValues);

// Sizes a grid's columns to their captions and the first rows (a long list
// is not read for it), none wider than a third of a wide screen.
void fitColumns(QTableView* grid);

// A button beside a field ("..." and the like) takes the room its caption
// needs rather than the style's wide default.
void fitToCaption(QPushButton* button);

} // namespace vn::framework
