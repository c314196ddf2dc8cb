#include "trade/goodsbatch.h"

#include "framework/lookup.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/dialogparts.h"
#include "trade/tradedoc.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::trade {

using store::Decimal;
using store::Result;
using store::uiText;

namespace {

const BatchPickKind kBatchPicks[] = {
    {QStringLiteral("qtgoodadd"), "本次報價數", "Quantity", false},
    {QStringLiteral("ipgoodadd"), "本次進貨數", "Quantity", true},
    {QStringLiteral("pogoodadd"), "本次請購數", "Quantity", false},
};

enum Column { Tick, Code, Name, OnHand, Quantity, Unit, ListPrice, Columns };

} // namespace

const BatchPickKind* batchPickKind(const QString& name)
{
    for (const BatchPickKind& k : kBatchPicks)
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

Result<QList<BatchPickRow>> bringInGoods(store::Store& st, const QString& from, const QString& to, const QString& nameFilter)
{
    QString where = QStringLiteral("goodno >= :f AND goodno <= :t");
    QVariantMap values{{QStringLiteral("f"), from.trimmed()}, {QStringLiteral("t"), to.trimmed()}};
    if (const QString n = nameFilter.trimmed(); !n.isEmpty()) {
        where += QStringLiteral(" AND ") + st.dialect().containsSql(QStringLiteral("goodname"), QStringLiteral(":n"));
        values.insert(QStringLiteral("n"), n);
    }
    auto q = st.exec(QStringLiteral("SELECT goodno, goodname, quantity, unit, listprice FROM st.goods WHERE %1 ORDER BY goodno").arg(where), values);
    if (!q)
        return q.status();
    QList<BatchPickRow> out;
    while (q->next()) {
        BatchPickRow r;
        r.goodno = q->value(0).toString().trimmed();
        r.goodname = q->value(1).toString().trimmed();
        r.quantity = decimalOf(q->value(2));
        r.unit = q->value(3).toString().trimmed();
        r.listprice = decimalOf(q->value(4));
        r.tradeqty = Decimal(0);
        out << r;
    }
    return out;
}

Result<std::pair<QString, QString>> goodsCodeBounds(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT MIN(goodno), MAX(goodno) FROM st.goods"));
    if (!q)
        return q.status();
    if (!q->next())
        return std::pair<QString, QString>();
    return std::pair{q->value(0).toString().trimmed(), q->value(1).toString().trimmed()};
}

QVariantList batchRowsArgument(const QList<BatchPickRow>& rows)
{
    QVariantList out;
    for (const BatchPickRow& r : rows)
        out << QVariantMap{{QStringLiteral("chktype"), r.ticked ? 1 : 0},
                           {QStringLiteral("goodno"), r.goodno},
                           {QStringLiteral("goodname"), r.goodname},
                           {QStringLiteral("quantity"), QVariant::fromValue(r.quantity)},
                           {QStringLiteral("tradeqty"), QVariant::fromValue(r.tradeqty)},
                           {QStringLiteral("unit"), r.unit},
                           {QStringLiteral("listprice"), QVariant::fromValue(r.listprice)}};
    return out;
}

QList<BatchPickRow> batchRowsFrom(const QVariant& answer)
{
    QList<BatchPickRow> out;
    for (const QVariant& v : answer.toList()) {
        const QVariantMap m = v.toMap();
        BatchPickRow r;
        r.ticked = wholeOf(m.value(QStringLiteral("chktype"))) == 1;
        r.goodno = m.value(QStringLiteral("goodno")).toString().trimmed();
        r.goodname = m.value(QStringLiteral("goodname")).toString();
        r.quantity = decimalOf(m.value(QStringLiteral("quantity")));
        r.tradeqty = decimalOf(m.value(QStringLiteral("tradeqty")));
        r.unit = m.value(QStringLiteral("unit")).toString();
        r.listprice = decimalOf(m.value(QStringLiteral("listprice")));
        out << r;
    }
    return out;
}

GoodsBatchPickForm::GoodsBatchPickForm(framework::FormEnv& env, const BatchPickKind& kind) : StdForms(env), m_kind(kind)
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "貨品基本檔整批代入", "Bring in goods"));
    auto* layout = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    auto codeField = [&](const char* name, const char* zh, const char* eng) {
        auto* key = new framework::FGetKey(QLatin1String(name), this, uiText(en, zh, eng));
        key->rule().pshowform = QStringLiteral("seekgood");
        key->rule().pshowselect = QStringLiteral("goods");
        key->rule().pshowkey = QStringLiteral("goodno");
        key->rule().pshoworder = QStringLiteral("goodn");
        range->addWidget(key);
        return key->text1();
    };
    m_from = codeField("fromgood", "貨品代號從", "Goods from");
    m_to = codeField("togood", "至", "to");
    // A right-click on the to-code copies the from-code into it.
    m_to->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_to, &QWidget::customContextMenuRequested, this, [this]() { m_to->setText(m_from->text()); });
    if (kind.nameFilter) {
        m_nameFilter = new QLineEdit(this);
        m_nameFilter->setObjectName(QStringLiteral("goodname"));
        m_nameFilter->setPlaceholderText(uiText(en, "貨品名稱", "Goods name"));
        range->addWidget(m_nameFilter);
    }
    auto* bring = new QPushButton(uiText(en, "資料代入", "Bring in"), this);
    bring->setObjectName(QStringLiteral("bringin"));
    connect(bring, &QPushButton::clicked, this, [this]() { bringIn(); });
    range->addWidget(bring);
    layout->addLayout(range);
    m_list = new QTableWidget(0, Columns, this);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setHorizontalHeaderLabels({uiText(en, "選擇", "Pick"), uiText(en, "貨品代號", "Code"), uiText(en, "貨品名稱", "Name"),
                                       uiText(en, "目前庫存", "In stock"), uiText(en, kind.quantityCaptionZh, kind.quantityCaptionEn),
                                       uiText(en, "單位", "Unit"), uiText(en, "標準售價", "List price")});
    layout->addWidget(m_list);
    auto [okButton, cancelButton] = addOkCancel(this, layout, en);
    connect(okButton, &QPushButton::clicked, this, &GoodsBatchPickForm::ok);
    connect(cancelButton, &QPushButton::clicked, this, &GoodsBatchPickForm::cancel);
    pkeyvalue = QVariantList();
}

void GoodsBatchPickForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    if (auto bounds = goodsCodeBounds(env().store); showFailure(bounds.status())) {
        m_from->setText(bounds->first);
        m_to->setText(bounds->second);
    }
}

bool GoodsBatchPickForm::bringIn()
{
    // A typed code must be on file.
    for (framework::LookupEdit* e : {m_from, m_to})
        if (!e->valid())
            return false;
    auto rows = bringInGoods(env().store, m_from->text(), m_to->text(), m_nameFilter ? m_nameFilter->text() : QString());
    if (!showFailure(rows.status()))
        return false;
    append(*rows);
    return true;
}

void GoodsBatchPickForm::append(const QList<BatchPickRow>& rows)
{
    const Decimals d = documentDecimals(g());
    for (const BatchPickRow& r : rows) {
        const int at = m_list->rowCount();
        m_list->insertRow(at);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
        m_list->setItem(at, Tick, tick);
        m_list->setItem(at, Code, new QTableWidgetItem(r.goodno));
        m_list->setItem(at, Name, new QTableWidgetItem(r.goodname));
        m_list->setItem(at, OnHand, new QTableWidgetItem(r.quantity.toString(d.quantity)));
        m_list->setItem(at, Quantity, new QTableWidgetItem(r.tradeqty.toString(d.quantity)));
        m_list->setItem(at, Unit, new QTableWidgetItem(r.unit));
        m_list->setItem(at, ListPrice, new QTableWidgetItem(r.listprice.toString(d.price)));
    }
}

QList<BatchPickRow> GoodsBatchPickForm::rows() const
{
    QList<BatchPickRow> out;
    auto text = [this](int row, int column) {
        const QTableWidgetItem* item = m_list->item(row, column);
        return item ? item->text() : QString();
    };
    for (int r = 0; r < m_list->rowCount(); ++r) {
        BatchPickRow row;
        row.ticked = m_list->item(r, Tick) && m_list->item(r, Tick)->checkState() == Qt::Checked;
        row.goodno = text(r, Code).trimmed();
        row.goodname = text(r, Name);
        row.quantity = decimalOf(text(r, OnHand));
        row.tradeqty = decimalOf(text(r, Quantity));
        row.unit = text(r, Unit);
        row.listprice = decimalOf(text(r, ListPrice));
        out << row;
    }
    return out;
}

void GoodsBatchPickForm::ok()
{
    pkeyvalue = batchRowsArgument(rows());
    release();
}

void GoodsBatchPickForm::cancel()
{
    m_list->setRowCount(0);
    pkeyvalue = QVariantList();
    release();
}

void registerGoodsBatchPicks(framework::ScreenRegistry& registry)
{
    for (const BatchPickKind& k : kBatchPicks)
        registry.add(k.name, [&k](framework::FormEnv& e) { return std::make_unique<GoodsBatchPickForm>(e, k); });
}

} // namespace vn::trade
