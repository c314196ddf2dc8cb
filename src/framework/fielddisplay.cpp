#include "framework/fielddisplay.h"

#include "core/pictures.h"
#include "store/cursor.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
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

void fitColumns(QTableView* grid)
{
    if (!grid->model())
        return;
    constexpr int rowsLooked = 50;
    constexpr int widest = 400;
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
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
        source = proxy->mapToSource(source);
        model = proxy->sourceModel();
    }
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
    QStyledItemDelegate::initStyleOption(option, index);
    const auto text = numberCell(index);
    if (!text)
        return;
    option->text = *text;
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace vn::framework
