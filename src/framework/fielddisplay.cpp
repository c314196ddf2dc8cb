/*
 * Turns field values into the text that grids and entry fields show, and sizes grid rows and
 * columns to fit. numberText does the formatting; FieldDelegate reaches it from a cell by walking
 * from the model the view uses down to the store cursor, whose view supplies the field definition.
 * shapeGrid works from sample texts, built by fullValueText and measured by fullValueWidth, while
 * fitColumns measures real rows. The one lasting state is the delegate's map of pictures, keyed by
 * cursor column and not by the grid's column.
 */
#include "framework/fielddisplay.h"

#include "core/pictures.h"
#include "store/cursor.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace vn::framework {

bool isNumberField(const store::FieldDef& field)
{
    return field.type == store::FieldType::N || field.type == store::FieldType::I;
}

std::optional<QString> numberText(const store::FieldDef& field, const QVariant& value, const QString& picture)
{
    if (!isNumberField(field))
        return std::nullopt;
    // A null number shows as blank, not as 0. The empty string still differs from nullopt, so the
    // delegate treats the cell as a number.
    if (!value.isValid() || value.isNull())
        return QString();
    store::Decimal d;
    if (value.metaType() == QMetaType::fromType<store::Decimal>()) {
        d = value.value<store::Decimal>();
    } else {
        bool ok = false;
        const double x = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        d = store::Decimal::fromDouble(x, field.type == store::FieldType::N ? field.decimals : 0);
    }
    if (!picture.trimmed().isEmpty())
        return core::pictureText(d, picture.trimmed());
    return core::pictureText(d, field.type == store::FieldType::N && field.decimals > 0
                                    ? QStringLiteral("9.") + QString(field.decimals, u'9')
                                    : QStringLiteral("9"));
}

QString fullValueText(const store::FieldDef* field, const QString& picture, int chars, int maxLength)
{
    constexpr int kLongestText = 30;
    if (chars > 0)
        return QString(chars, u'0');
    if (!picture.isEmpty())
        return picture;
    if (!field)
        return {};
    switch (field->type) {
    case store::FieldType::N:
    case store::FieldType::I:
        // The decimals are passed as a single character, so they are clamped to 0..9 to stay a
        // digit: 2 becomes '2'.
        return core::getimk(std::max(field->width, 1), QChar(u'0' + std::clamp(field->decimals, 0, 9)));
    case store::FieldType::D:
        return QStringLiteral("0000/00/00");
    case store::FieldType::L:
        return QStringLiteral("00");
    default:
        // With no maxLength, a width of 1 gives 2 characters and a width of 80 gives 30.
        return QString(std::clamp(maxLength > 0 ? maxLength : field->width, 2, kLongestText), u'0');
    }
}

int fullValueWidth(const QTableView& grid, const QString& fullText, const QString& caption)
{
    const QFontMetrics fm(grid.font());
    const QFontMetrics head(grid.horizontalHeader()->font());
    return std::max(fm.horizontalAdvance(fullText) + 2 * fm.averageCharWidth(), head.horizontalAdvance(caption) + 2 * head.averageCharWidth());
}

void shapeGrid(QTableView& grid, const QStringList& fullValues)
{
    QHeaderView* rows = grid.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum has to come down first, because Qt keeps the default section size from falling
    // below it.
    rows->setMinimumSectionSize(std::min(25, rows->minimumSectionSize()));
    rows->setDefaultSectionSize(25);
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int c = 0; c < columns && c < fullValues.size(); ++c)
        grid.setColumnWidth(c, fullValueWidth(grid, fullValues[c], grid.model()->headerData(c, Qt::Horizontal).toString()));
}

void fitColumns(QTableView* grid)
{
    if (!grid->model())
        return;
    constexpr int rowsLooked = 50;
    constexpr int widest = 400;
    // resizeColumnsToContents reads this precision, so it must be set before that call.
    grid->horizontalHeader()->setResizeContentsPrecision(rowsLooked);
    grid->resizeColumnsToContents();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->columnWidth(c) > widest)
            grid->setColumnWidth(c, widest);
}

void FieldDelegate::setPicture(int cursorColumn, const QString& picture)
{
    if (picture.trimmed().isEmpty())
        m_pictures.remove(cursorColumn);
    else
        m_pictures.insert(cursorColumn, picture.trimmed());
}

std::optional<QString> FieldDelegate::numberCell(const QModelIndex& index) const
{
    QModelIndex source = index;
    const QAbstractItemModel* model = index.model();
    // Each index belongs to the proxy it came from, so it is mapped before stepping to that
    // proxy's source model. In a sorted grid, row 0 may end up as source row 7.
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
        source = proxy->mapToSource(source);
        model = proxy->sourceModel();
    }
    // Such a model has no mapToSource; row and column numbers carry over unchanged. If it shows no
    // cursor, the model becomes null and the cast below fails, giving nullopt.
    if (const auto* shown = dynamic_cast<const CursorColumns*>(model)) {
        model = shown->shownCursor();
        source = model ? model->index(source.row(), source.column()) : QModelIndex();
    }
    const auto* cursor = qobject_cast<const store::Cursor*>(model);
    if (!cursor || !source.isValid() || source.column() >= cursor->view().fields.size())
        return std::nullopt;
    const store::FieldDef& field = cursor->view().fields[source.column()].type;
    return numberText(field, model->data(source, Qt::EditRole), m_pictures.value(source.column()));
}

void FieldDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call fills in the text and alignment, so it must run before the number's own
    // replace them.
    QStyledItemDelegate::initStyleOption(option, index);
    const auto text = numberCell(index);
    if (!text)
        return;
    option->text = *text;
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

void fitToCaption(QPushButton* button)
{
    // Only the maximum is set, from the caption at the time of the call; a caption changed later
    // needs another call.
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance(button->text() + u'.') + 16);
}

} // namespace vn::framework
