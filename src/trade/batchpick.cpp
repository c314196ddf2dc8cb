/*
 * Lets a user collect candidate goods in a work table, tick rows, type quantities and hand the
 * rows back to the screen that opened the window. The work table holds the data and the grid is a
 * view of it: bringIn appends rows from the database, fillGrid copies the table to the grid, and
 * readGrid copies ticks and quantities back. readGrid therefore has to run before the grid is
 * rebuilt or an answer is made. The answer travels in pkeyvalue as a list of maps, which
 * batchRowsOfAnswer turns back into typed rows for the caller.
 */
#include "trade/batchpick.h"

#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/registry.h"
#include "masters/customerprintforms.h"
#include "masters/stockreports.h"
#include "store/decimal.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::trade {

using reporting::ReportTable;
using store::Decimal;
using store::FieldDef;
using store::Status;

namespace {

// The goods columns a candidate carries, in the work table's order after chktype.
const char* const kGoodsColumns[] = {"goodno", "goodname", "quantity", "unit", "listprice", "cost",
                                     "punit1", "punit2", "pquan1", "pquan2", "scost"};

// GridColumns stands last and so counts the seven columns before it. The header labels in the
// constructor follow this same order, so a column added here needs its label at the same place.
enum GridColumn { Tick, Code, Name, OnHand, Quantity, Unit, ListPrice, GridColumns };

} // namespace

// Builds a new table at each call, which is how quit() drops the rows. bringIn looks up its field
// types here by name, so a width changed here also changes how the query's result is typed.
ReportTable batchWorkTable()
{
    return ReportTable({FieldDef::of("chktype", "N(1)"), FieldDef::of("goodno", "C(20)"), FieldDef::of("goodname", "C(40)"),
                        FieldDef::of("quantity", "N(13,3)"), FieldDef::of("tradeqty", "N(13,3)"), FieldDef::of("unit", "C(4)"),
                        FieldDef::of("listprice", "N(14,4)"), FieldDef::of("cost", "N(14,4)"), FieldDef::of("punit1", "C(4)"),
                        FieldDef::of("punit2", "C(4)"), FieldDef::of("pquan1", "N(10,4)"), FieldDef::of("pquan2", "N(10,4)"),
                        FieldDef::of("scost", "N(14,4)"), FieldDef::of("saleprice2", "N(14,4)"), FieldDef::of("saleprice", "N(14,4)")});
}

// Selects the candidates into a table of their own first and copies them afterwards, so a failed
// query leaves the work table as it was. Rows already in the table are kept, with no check for
// goods already present.
Status bringIn(store::Store& st, ReportTable& work, const BatchQuery& query)
{
    // The fields and the selected columns are built in one loop, so entry n of one describes entry
    // n of the other. The goods code has to stay first in kGoodsColumns, because the line sources
    // replace entry 0 below.
    QList<FieldDef> fields;
    QStringList columns;
    for (const char* c : kGoodsColumns) {
        fields.append(work.fields()[work.column(QString::fromLatin1(c))]);
        columns.append(QStringLiteral("g.") + QLatin1String(c));
    }
    // Codes are compared as text, both ends included: a range from A01 to A03 takes A01, A02 and
    // A03 but not A031, which sorts after A03.
    QVariantMap params{{QStringLiteral("gf"), query.goodsFrom.trimmed()}, {QStringLiteral("gt"), query.goodsTo.trimmed()}};
    QString named;
    // A blank name adds neither the condition nor its parameter. The typed text is bound as a
    // parameter and never becomes part of the SQL.
    if (!query.name.trimmed().isEmpty()) {
        named = QStringLiteral(" AND ") + st.dialect().containsSql(QStringLiteral("g.goodname"), QStringLiteral(":nm"));
        params.insert(QStringLiteral("nm"), query.name.trimmed());
    }
    QString sql;
    if (query.source == BatchSource::Goods) {
        sql = QStringLiteral("SELECT %1 FROM st.goods g WHERE g.goodno >= :gf AND g.goodno <= :gt%2 ORDER BY g.goodno").arg(columns.join(u','), named);
    } else {
        // One row per goods code the customer's lines name; goods no longer on file keep only their code.
        columns[0] = QStringLiteral("l.goodno");
        const QString lines = query.source == BatchSource::SalesLines ? QStringLiteral("st.opitem") : QStringLiteral("st.obitem");
        // DISTINCT works on the lines before the join, so goods on five of the customer's lines
        // come in once. The left join keeps codes with no goods record, but a name filter drops
        // them, since a NULL name matches nothing. "WHERE 1 = 1" is there so that the optional
        // condition can simply be added with AND.
        sql = QStringLiteral("SELECT %1 FROM (SELECT DISTINCT goodno FROM %2 WHERE goodno >= :gf AND goodno <= :gt "
                             "AND tradedate >= :df AND tradedate <= :dt AND ctmno = :c) l "
                             "LEFT JOIN st.goods g ON g.goodno = l.goodno WHERE 1 = 1%3 ORDER BY l.goodno")
                  .arg(columns.join(u','), lines, named);
        params.insert(QStringLiteral("df"), query.dateFrom);
        params.insert(QStringLiteral("dt"), query.dateTo);
        params.insert(QStringLiteral("c"), query.customer.trimmed());
    }
    auto found = masters::selectReportTable(st, sql, params, fields);
    if (!found)
        return found.status();
    // Values are copied by field name, not by position, because the work table has columns the
    // query doesn't select, such as chktype and tradeqty. The first refused value ends the copy,
    // and its status goes to the caller.
    for (int r = 0; r < found->rowCount(); ++r) {
        const int row = work.appendRow();
        for (int c = 0; c < found->columnCount(); ++c)
            if (Status s = work.set(row, found->fields()[c].name, found->value(r, c)); !s)
                return s;
        if (Status s = work.set(row, u"chktype", QVariant::fromValue(Decimal(0))); !s)
            return s;
        // For goods no longer on file this is the empty list price that the left join gave.
        if (Status s = work.set(row, u"saleprice2", found->value(r, QStringLiteral("listprice"))); !s)
            return s;
    }
    return Status::ok();
}

// Gives one entry for each work row, in the same order; batchAnswer relies on this to match rows
// by index. Only a chktype of exactly 1 counts as ticked.
QList<TradeDocument::BatchRow> batchRowsOf(const ReportTable& work)
{
    QList<TradeDocument::BatchRow> rows;
    for (int r = 0; r < work.rowCount(); ++r)
        rows.append({wholeOf(work.value(r, u"chktype")) == 1, work.value(r, u"goodno").toString().trimmed(),
                     decimalOf(work.value(r, u"tradeqty"))});
    return rows;
}

// Works in two passes: the first writes tick, code and quantity as batchRowsOf reads them, the
// second adds the list price. A row with chktype 1, code A01 and quantity 3 becomes a map with
// those three values plus its listprice.
QVariant batchAnswer(const ReportTable& work)
{
    QVariantList rows;
    for (const TradeDocument::BatchRow& r : batchRowsOf(work))
        rows.append(QVariantMap{{QStringLiteral("chktype"), r.ticked ? 1 : 0}, {QStringLiteral("goodno"), r.goods},
                                {QStringLiteral("tradeqty"), QVariant::fromValue(r.quantity)}});
    // The list price as the row holds it, for callers that take it over.
    for (int r = 0; r < work.rowCount() && r < rows.size(); ++r) {
        // toMap() returns a copy, so the changed map has to be stored back in the list.
        QVariantMap m = rows[r].toMap();
        m.insert(QStringLiteral("listprice"), work.value(r, u"listprice"));
        rows[r] = m;
    }
    return rows;
}

// The listprice entry is not read here. An answer that holds no list, or an empty one as after
// quit(), gives no rows, and a map without chktype counts as not ticked.
QList<TradeDocument::BatchRow> batchRowsOfAnswer(const QVariant& answer)
{
    QList<TradeDocument::BatchRow> rows;
    for (const QVariant& v : answer.toList()) {
        const QVariantMap m = v.toMap();
        rows.append({m.value(QStringLiteral("chktype")).toInt() == 1, m.value(QStringLiteral("goodno")).toString().trimmed(),
                     decimalOf(m.value(QStringLiteral("tradeqty")))});
    }
    return rows;
}

// ---- the dialog ------------------------------------------------------------------------

BatchPickForm::BatchPickForm(framework::FormEnv& env, const QString& name)
    : StdForms(env, name), m_source(new framework::OpKey(QStringLiteral("choice"), this, name == u"opgoodadd" ? 2 : 3)),
      m_grid(new QTableWidget(this)), m_work(batchWorkTable())
{
    setWindowTitle(QStringLiteral("貨品基本檔整批代入"));
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    // The answer starts as an empty list, so it holds no rows until confirm() fills it.
    pkeyvalue = QVariantList();
    m_source->setTitle(QStringLiteral("資料選擇方式"));
    m_source->option(1)->setText(QStringLiteral("貨品基本檔"));
    m_source->option(2)->setText(QStringLiteral("銷貨資料檔"));
    // The third choice exists only when the window was built with three buttons.
    if (m_source->option(3))
        m_source->option(3)->setText(QStringLiteral("銷退資料檔"));
    m_source->setValue(1);
    auto* form = new QFormLayout;
    form->addRow(m_source);
    // Each range makes two edits and files them in m_fields under their object names, which is how
    // field() finds them later. The loop's own name hides the constructor's parameter inside this
    // lambda.
    auto range = [&](const QString& from, const QString& to, const QString& caption) {
        auto* row = new QHBoxLayout;
        for (const QString& name : {from, to}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
            m_fields.insert(name, e);
            if (name == to)
                row->addWidget(new QLabel(QStringLiteral("至"), this));
            row->addWidget(e);
        }
        form->addRow(caption, row);
    };
    range(QStringLiteral("datefrom"), QStringLiteral("dateto"), QStringLiteral("銷貨日期從"));
    range(QStringLiteral("goodsfrom"), QStringLiteral("goodsto"), QStringLiteral("貨品代號從"));
    // Only this window has the name edit, so field("goodname") is null in the other one and
    // callers have to test for it.
    if (name == u"opgoodadd") {
        auto* goodsName = new QLineEdit(this);
        goodsName->setObjectName(QStringLiteral("goodname"));
        m_fields.insert(QStringLiteral("goodname"), goodsName);
        form->addRow(QStringLiteral("貨品名稱"), goodsName);
    }
    auto* bring = new QPushButton(QStringLiteral("資料代入"), this);
    bring->setObjectName(QStringLiteral("bringin"));
    connect(bring, &QPushButton::clicked, this, [this] { bringInClicked(); });
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumnCount(GridColumns);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("選擇"), QStringLiteral("貨品代號"), QStringLiteral("貨品名稱"), QStringLiteral("目前庫存"),
                                       QStringLiteral("本次出貨數"), QStringLiteral("單位"), QStringLiteral("標準售價")});
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("okbtn"));
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    auto* cancel = new QPushButton(QStringLiteral("放棄"), this);
    cancel->setObjectName(QStringLiteral("quitbtn"));
    connect(cancel, &QPushButton::clicked, this, [this] { quit(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bring);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
}

BatchPickForm::~BatchPickForm() = default;

QLineEdit* BatchPickForm::field(const QString& name) const { return m_fields.value(name); }

// Presets today for both dates and the lowest and highest goods codes, so an unchanged form covers
// the whole goods file. Without an argument the customer is blank.
void BatchPickForm::afterStart(const QVariantList& args)
{
    // Called with the customer of the document.
    cCtmtemp = args.value(0).toString();
    const QDate today = QDate::currentDate();
    masters::setDateBox(field(QStringLiteral("datefrom")), today);
    masters::setDateBox(field(QStringLiteral("dateto")), today);
    auto first = env().store.scalar(QStringLiteral("SELECT min(goodno) FROM st.goods"));
    auto last = env().store.scalar(QStringLiteral("SELECT max(goodno) FROM st.goods"));
    // A failed query or one without a value leaves the box blank.
    field(QStringLiteral("goodsfrom"))->setText(first && first->isValid() ? first->toString().trimmed() : QString());
    field(QStringLiteral("goodsto"))->setText(last && last->isValid() ? last->toString().trimmed() : QString());
}

// The order matters: readGrid() first saves the ticks and quantities typed so far, because
// fillGrid() rebuilds each cell from the work table and would lose them. The grid is refilled
// after a failure too, so both keep the same number of rows.
void BatchPickForm::bringInClicked()
{
    readGrid();
    BatchQuery q;
    // The enum's values are the button numbers from 1, so the choice converts directly. The clamp
    // keeps it within the buttons shown: 0 becomes 1, the goods file.
    q.source = BatchSource(std::clamp(m_source->value(), 1, m_source->buttonCount()));
    if (QLineEdit* n = field(QStringLiteral("goodname")))
        q.name = n->text();
    q.goodsFrom = field(QStringLiteral("goodsfrom"))->text();
    q.goodsTo = field(QStringLiteral("goodsto"))->text();
    q.dateFrom = masters::dateOfBox(field(QStringLiteral("datefrom")));
    q.dateTo = masters::dateOfBox(field(QStringLiteral("dateto")));
    q.customer = cCtmtemp;
    if (Status s = bringIn(env().store, m_work, q); !s)
        core::msgbox(g(), s.message());
    fillGrid();
}

// Grid row r always shows work row r, and readGrid depends on that, so the grid must not be sorted
// on its own. setItem deletes the item it replaces, so refilling leaves no old cells behind.
void BatchPickForm::fillGrid()
{
    m_grid->setRowCount(m_work.rowCount());
    const int qtyDec = g().getmark(m250_qtydec, 1).toInt();
    const int priceDec = g().getmark(m251_pricedec, 1).toInt();
    for (int r = 0; r < m_work.rowCount(); ++r) {
        auto* tick = new QTableWidgetItem;
        // These flags replace the defaults, so the cell can be ticked but its text can't be
        // edited.
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(wholeOf(m_work.value(r, u"chktype")) == 1 ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, Tick, tick);
        auto text = [&](int column, const QString& value, bool editable = false) {
            auto* item = new QTableWidgetItem(value);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, column, item);
        };
        text(Code, m_work.value(r, u"goodno").toString());
        text(Name, m_work.value(r, u"goodname").toString());
        text(OnHand, decimalOf(m_work.value(r, u"quantity")).toString(qtyDec));
        text(Quantity, decimalOf(m_work.value(r, u"tradeqty")).toString(qtyDec), true);
        text(Unit, m_work.value(r, u"unit").toString());
        text(ListPrice, decimalOf(m_work.value(r, u"listprice")).toString(priceDec));
    }
}

// Copies only the tick and the quantity, the two things a user can change.
void BatchPickForm::readGrid()
{
    for (int r = 0; r < m_work.rowCount() && r < m_grid->rowCount(); ++r) {
        if (QTableWidgetItem* t = m_grid->item(r, Tick))
            (void)m_work.set(r, u"chktype", QVariant::fromValue(Decimal(t->checkState() == Qt::Checked ? 1 : 0)));  // best-effort
        // A quantity that is no number, or too wide for the column, leaves the row's quantity as it was.
        if (QTableWidgetItem* q = m_grid->item(r, Quantity))
            if (auto d = Decimal::parse(q->text().trimmed()))
                (void)m_work.set(r, u"tradeqty", QVariant::fromValue(*d));  // best-effort
    }
}

// Changes the grid alone; the work table follows at the next readGrid(), from bringInClicked() or
// confirm(). The cells need no null test, because fillGrid() gives each row all its items.
void BatchPickForm::setRow(int row, bool ticked, const QString& quantity)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->item(row, Tick)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_grid->item(row, Quantity)->setText(quantity);
}

// Unticked rows are in the answer too, with chktype 0, so the caller has to select by the tick.
void BatchPickForm::confirm()
{
    readGrid();
    pkeyvalue = batchAnswer(m_work);
    release();
}

// The work table is emptied along with the answer, so work() shows no rows either. The grid is not
// refilled.
void BatchPickForm::quit()
{
    m_work = batchWorkTable();
    pkeyvalue = QVariantList();
    release();
}

void registerBatchPick(framework::ScreenRegistry& registry)
{
    for (const char* name : {"opgoodaddo", "opgoodadd"}) {
        // The lambda keeps its own copy of the name, since it runs long after this loop has ended.
        const QString window = QLatin1String(name);
        registry.add(window, [window](framework::FormEnv& env) { return std::make_unique<BatchPickForm>(env, window); });
    }
}

} // namespace vn::trade
