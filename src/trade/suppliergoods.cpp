/*
 * Lets the user pick one of a supplier's goods and hands its code back to whoever opened the form.
 * `supplierGoods` reads the matching goods, and the form lists them in a grid that two filter
 * fields narrow. The supplier arrives as the first start argument, and the choice leaves through
 * `pkeyvalue`, set just before the release. Cancelling takes the same way out with 20 blanks in
 * place of a code.
 */
#include "trade/suppliergoods.h"

#include "core/messages.h"
#include "framework/registry.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::trade {

using store::Result;

Result<QList<SupplierGoodsRow>> supplierGoods(store::Store& st, const QString& supplier, const QString& codeBegins, const QString& namePart)
{
    // Goods count as the supplier's when their own record names it or when a line of `st.ipitem`
    // does. EXISTS, unlike a join, keeps goods with many such lines to one row.
    QString sql = QStringLiteral("SELECT g.goodno, g.goodname, g.quantity, g.unit, g.listprice FROM st.goods g WHERE (g.supno = :s OR EXISTS "
                                 "(SELECT 1 FROM st.ipitem l WHERE l.supno = :s AND l.goodno = g.goodno))");
    QVariantMap params{{QStringLiteral("s"), supplier.trimmed()}};
    // A filter of blanks alone adds no condition. Otherwise only the dialect's expression joins
    // the SQL text, and what was typed is bound as a parameter.
    if (!codeBegins.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + st.dialect().beginsWithSql(QStringLiteral("g.goodno"), QStringLiteral(":c"));
        params.insert(QStringLiteral("c"), codeBegins.trimmed());
    }
    if (!namePart.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + st.dialect().containsSql(QStringLiteral("g.goodname"), QStringLiteral(":n"));
        params.insert(QStringLiteral("n"), namePart.trimmed());
    }
    auto q = st.exec(sql + QStringLiteral(" ORDER BY g.goodno"), params);
    if (!q)
        return q.status();
    QList<SupplierGoodsRow> out;
    // The row takes the unit before the quantity while the query selects them the other way round,
    // hence the index order 0, 1, 3, 2, 4.
    while (q->next())
        out.append({q->value(0).toString().trimmed(), q->value(1).toString().trimmed(), q->value(3).toString().trimmed(), decimalOf(q->value(2)),
                    decimalOf(q->value(4))});
    return out;
}

SupplierGoodsForm::SupplierGoodsForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("getgoods1")), codeFilter(new QLineEdit(this)), nameFilter(new QLineEdit(this)),
      m_grid(new QTableWidget(0, 4, this))
{
    setWindowTitle(QStringLiteral("廠商貨品選擇"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    codeFilter->setObjectName(QStringLiteral("goodno"));
    nameFilter->setObjectName(QStringLiteral("goodname"));
    form->addRow(QStringLiteral("貨品代號"), codeFilter);
    form->addRow(QStringLiteral("貨品名稱"), nameFilter);
    layout->addLayout(form);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("貨品代號"), QStringLiteral("貨品名稱"), QStringLiteral("單位"), QStringLiteral("目前庫存")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    auto* find = new QPushButton(store::uiText(env.g.english(), "查詢", "Find"), this);
    auto* ok = new QPushButton(store::uiText(env.g.english(), "確定", "OK"), this);
    auto* cancelButton = new QPushButton(store::uiText(env.g.english(), "取消", "Cancel"), this);
    for (QPushButton* b : {find, ok, cancelButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, [this] { query(); });
    connect(ok, &QPushButton::clicked, this, [this] { pick(m_grid->currentRow()); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
}

void SupplierGoodsForm::afterStart(const QVariantList& args)
{
    // `value(0)` gives an invalid variant when no argument was passed, so the supplier is then
    // empty instead of the access failing.
    cSelsupno = args.value(0).toString().left(10);
    cSelgoodno = QString(20, u' ');
    setMode(framework::ScreenMode::Editing);
    query();
}

// On a failed query the message is shown and the grid keeps its earlier rows.
void SupplierGoodsForm::query()
{
    auto rows = supplierGoods(env().store, cSelsupno, codeFilter->text(), nameFilter->text());
    if (!rows) {
        core::msgbox(g(), rows.message());
        return;
    }
    m_grid->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r) {
        const SupplierGoodsRow& c = rows->at(r);
        const QStringList cells{c.goods, c.name, c.unit, c.quantity.toString()};
        // The table owns its items and deletes the one it replaces, so repeated searches do not
        // pile them up.
        for (int i = 0; i < cells.size(); ++i)
            m_grid->setItem(r, i, new QTableWidgetItem(cells[i]));
    }
}

void SupplierGoodsForm::pick(int row)
{
    // `currentRow` is -1 while no cell is current, so OK on an empty list does nothing and the
    // form stays open.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // Padded to 20 characters, the width of the blank answer: `A100` gets 16 blanks. A longer code
    // is not cut.
    cSelgoodno = m_grid->item(row, 0)->text().leftJustified(20, u' ');
    pkeyvalue = cSelgoodno;
    release();
}

void SupplierGoodsForm::cancel()
{
    cSelgoodno = QString(20, u' ');
    pkeyvalue = cSelgoodno;
    release();
}

void registerSupplierGoods(framework::ScreenRegistry& registry)
{
    // Registered without a menu position, unlike the recount and recheck screens.
    registry.add(QStringLiteral("getgoods1"), [](framework::FormEnv& env) { return std::make_unique<SupplierGoodsForm>(env); });
}

} // namespace vn::trade
