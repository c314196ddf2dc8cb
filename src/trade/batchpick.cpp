#include "trade/batchpick.h"

#include "core/messages.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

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

Result<QList<BatchCandidate>> batchCandidates(store::Store& st, const QString& from, const QString& to, const QString& nameFilter)
{
    QString sql = QStringLiteral("SELECT goodno, goodname, quantity, unit, listprice FROM st.goods WHERE goodno >= :f AND goodno <= :t");
    QVariantMap params{{QStringLiteral("f"), from.trimmed()}, {QStringLiteral("t"), to.trimmed()}};
    if (!nameFilter.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + st.dialect().containsSql(QStringLiteral("goodname"), QStringLiteral(":n"));
        params.insert(QStringLiteral("n"), nameFilter.trimmed());
    }
    auto q = st.exec(sql + QStringLiteral(" ORDER BY goodno"), params);
    if (!q)
        return q.status();
    QList<BatchCandidate> out;
    while (q->next())
        out.append({q->value(0).toString().trimmed(), q->value(1).toString().trimmed(), q->value(3).toString().trimmed(), decimalOf(q->value(2)),
                    decimalOf(q->value(4))});
    return out;
}

BatchPickForm::BatchPickForm(framework::FormEnv& env, bool purchase)
    : StdForms(env, purchase ? QStringLiteral("ipgoodadd") : QStringLiteral("pogoodadd")), m_grid(new QTableWidget(0, 7, this))
{
    setWindowTitle(QStringLiteral("貨品基本檔整批代入"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    range = new framework::PChoiceW(QStringLiteral("pchoice_w1"), this);
    range->slabel1()->setText(QStringLiteral("貨品代號從"));
    int which = 1;
    for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
        key->rule.pshowform = QStringLiteral("seekgood");
        key->rule.pshowselect = QStringLiteral("goods");
        key->rule.pshowkey = QStringLiteral("goodno");
        key->rule.pshoworder = QStringLiteral("goodn");
        key->pdispvalue = which++;
    }
    form->addRow(range);
    if (purchase) {
        nameFilter = new QLineEdit(this);
        nameFilter->setObjectName(QStringLiteral("goodname"));
        form->addRow(QStringLiteral("貨品名稱"), nameFilter);
    }
    layout->addLayout(form);
    auto* bring = new QPushButton(QStringLiteral("資料代入"), this);
    bring->setObjectName(QStringLiteral("command1"));
    layout->addWidget(bring);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("選擇"), QStringLiteral("貨品代號"), QStringLiteral("貨品名稱"), QStringLiteral("目前庫存"),
                                       purchase ? QStringLiteral("本次進貨數") : QStringLiteral("本次請購數"), QStringLiteral("單位"),
                                       QStringLiteral("標準售價")});
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(store::uiText(env.g.english(), "確定", "OK"), this);
    auto* cancel = new QPushButton(store::uiText(env.g.english(), "放棄", "Quit"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(bring, &QPushButton::clicked, this, [this] { bringIn(); });
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { quit(); });
}

void BatchPickForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    setMode(3);
    range->prefill();
}

void BatchPickForm::bringIn()
{
    auto rows = batchCandidates(env().store, range->xbeginno()->text(), range->xendno()->text(), nameFilter ? nameFilter->text() : QString());
    if (!rows) {
        core::msgbox(g(), rows.message());
        return;
    }
    for (const BatchCandidate& c : *rows) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        auto* tick = new QTableWidgetItem;
        tick->setCheckState(Qt::Unchecked);
        m_grid->setItem(r, 0, tick);
        const QStringList cells{c.goods, c.name, c.quantity.toString(), QStringLiteral("0"), c.unit, c.listPrice.toString()};
        for (int i = 0; i < cells.size(); ++i)
            m_grid->setItem(r, i + 1, new QTableWidgetItem(cells[i]));
    }
}

void BatchPickForm::setRow(int row, bool ticked, const Decimal& quantity)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_grid->item(row, 4)->setText(quantity.toString());
}

void BatchPickForm::confirm()
{
    QVariantList rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const auto typed = Decimal::parse(m_grid->item(r, 4)->text().trimmed());
        rows << QVariantMap{{QStringLiteral("chktype"), m_grid->item(r, 0)->checkState() == Qt::Checked ? 1 : 0},
                            {QStringLiteral("goodno"), m_grid->item(r, 1)->text()},
                            {QStringLiteral("tradeqty"), QVariant::fromValue(typed.value_or(Decimal(0)))}};
    }
    pkeyvalue = rows;
    release();
}

void BatchPickForm::quit()
{
    pkeyvalue = QVariantList();
    release();
}

QList<TradeDocument::BatchRow> BatchPickForm::rowsOf(const QVariant& answer)
{
    QList<TradeDocument::BatchRow> out;
    for (const QVariant& v : answer.toList()) {
        const QVariantMap m = v.toMap();
        out.append({m.value(QStringLiteral("chktype")).toInt() == 1, m.value(QStringLiteral("goodno")).toString(),
                    decimalOf(m.value(QStringLiteral("tradeqty")))});
    }
    return out;
}

Result<QList<BatchCandidate>> supplierGoods(store::Store& st, const QString& supplier, const QString& codeBegins, const QString& namePart)
{
    QString sql = QStringLiteral("SELECT g.goodno, g.goodname, g.quantity, g.unit, g.listprice FROM st.goods g WHERE (g.supno = :s OR EXISTS "
                                 "(SELECT 1 FROM st.ipitem l WHERE l.supno = :s AND l.goodno = g.goodno))");
    QVariantMap params{{QStringLiteral("s"), supplier.trimmed()}};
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
    QList<BatchCandidate> out;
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
    cSelsupno = args.value(0).toString().left(10);
    cSelgoodno = QString(20, u' ');
    setMode(3);
    query();
}

void SupplierGoodsForm::query()
{
    auto rows = supplierGoods(env().store, cSelsupno, codeFilter->text(), nameFilter->text());
    if (!rows) {
        core::msgbox(g(), rows.message());
        return;
    }
    m_grid->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r) {
        const BatchCandidate& c = rows->at(r);
        const QStringList cells{c.goods, c.name, c.unit, c.quantity.toString()};
        for (int i = 0; i < cells.size(); ++i)
            m_grid->setItem(r, i, new QTableWidgetItem(cells[i]));
    }
}

void SupplierGoodsForm::pick(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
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

void registerBatchPicks(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("getgoods1"), [](framework::FormEnv& env) { return std::make_unique<SupplierGoodsForm>(env); });
    registry.add(QStringLiteral("ipgoodadd"), [](framework::FormEnv& env) { return std::make_unique<BatchPickForm>(env, true); });
    registry.add(QStringLiteral("pogoodadd"), [](framework::FormEnv& env) { return std::make_unique<BatchPickForm>(env, false); });
}

} // namespace vn::trade
