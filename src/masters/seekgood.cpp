/*
 * Turns the shared picker into the goods picker: the constructor names the view and its four
 * columns, and openData, once the base has opened the list, fits the grid with a delegate joining
 * name and size, a quantity format and, by setting, a hidden stock column.
 */
#include "masters/seekgood.h"

#include "framework/fielddisplay.h"
#include "masters/goodssettings.h"
#include "store/cursor.h"

#include <QHeaderView>

namespace vn::masters {

QString NameSizeDelegate::shownText(const QModelIndex& index) const
{
    // Name "Tea " with size " 500g" shows as "Tea 500g"; a blank size adds no trailing blank.
    const QString name = index.data().toString().trimmed();
    const QString size = index.sibling(index.row(), m_size).data().toString().trimmed();
    return size.isEmpty() ? name : name + u' ' + size;
}

void NameSizeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    FieldDelegate::initStyleOption(option, index);
    // Set after the base call, which fills in the option and would otherwise overwrite the joined
    // text.
    option->text = shownText(index);
}

SeekGood::SeekGood(framework::FormEnv& env)
    : PickerForm(env, QStringLiteral("貨品查詢視窗"), QStringLiteral("goods_sv"),
                 {{QStringLiteral("goodno"), QStringLiteral("貨品代號")},
                  {QStringLiteral("goodname"), QStringLiteral("貨品名稱／貨品規格")},
                  {QStringLiteral("unit"), QStringLiteral("單位")},
                  {QStringLiteral("quantity"), QStringLiteral("目前庫存量")}})
{
    resize(720, 420);
}

store::Status SeekGood::openData()
{
    if (store::Status s = PickerForm::openData(); !s)
        return s;
    store::Cursor* c = list();
    QTableView* grid = showgrid()->grid1();
    const int name = c->fieldIndex(QStringLiteral("goodname"));
    // The view does not own a column delegate, so the grid is made its parent. The size index must
    // be a column of the same model.
    grid->setItemDelegateForColumn(name, new NameSizeDelegate(grid, c->fieldIndex(QStringLiteral("gsize"))));
    const int qty = c->fieldIndex(QStringLiteral("quantity"));
    if (auto* d = dynamic_cast<framework::FieldDelegate*>(grid->itemDelegate()))
        d->setPicture(qty, quantityPicture(g()));
    if (g().getNmark(QStringLiteral("5"), m5_155_stock, 1) == u"0") {
        // Without stock the name takes the stock column's room.
        const int width = grid->columnWidth(name) + grid->columnWidth(qty);
        // The sum is taken before hiding, because a hidden column reports width 0.
        grid->setColumnHidden(qty, true);
        grid->setColumnWidth(name, width);
    }
    return store::Status::ok();
}

} // namespace vn::masters
