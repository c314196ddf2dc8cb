/*
 * Turns a goods-code range and optional criteria into a query on st.goods and lists the result in
 * a grid where rows are ticked and given quantities. A table entry decides which filters, buttons
 * and columns a form gets; the form keeps a reference to that entry. Data runs from bringIn()
 * through bringInGoods() to append(), which writes grid cells; rows() later parses those cells
 * back, so the grid itself is the working state. ok() packs the rows into variant maps with
 * batchRowsArgument(), and batchRowsFrom() unpacks them by the same keys.
 */
#include "trade/goodsbatch.h"

#include "framework/lookup.h"
#include "framework/registry.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/dialogparts.h"
#include "trade/tradedoc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::trade {

using store::Decimal;
using store::Result;
using store::uiText;

namespace {

// The forms and the registry's factories refer to these entries without copying them, so the table
// must keep static lifetime. Fields left out of an entry take the defaults of BatchPickKind: no
// criteria, no user columns, no mark-all buttons, an editable quantity.
const BatchPickKind kBatchPicks[] = {
    {QStringLiteral("qtgoodadd"), "本次報價數", "Quantity", false},
    {QStringLiteral("ipgoodadd"), "本次進貨數", "Quantity", true},
    {QStringLiteral("pogoodadd"), "本次請購數", "Quantity", false},
    // The transfer's pick: its quantity is the out-warehouse's stock, set by the form.
    {QStringLiteral("ogoodadd"), "本次數量", "Quantity", true,
     {BatchCriterion::KindRange, BatchCriterion::Size, BatchCriterion::MainSupplier, BatchCriterion::MakerCode, BatchCriterion::Barcode,
      BatchCriterion::UserFields},
     true, true, true},
};

// Settings string 2: the goods user fields' show flags and eight-character captions.
constexpr int kUserShown = 220;
// Eight characters for each of five fields: the third field's caption starts at 180 + 8 * 2 = 196,
// and the fifth ends at 219, just before the show flags.
constexpr int kUserCaption = 180;

// The grid's fixed columns, in the order of the header captions. Columns is their count, 7, and so
// also the index of the first user column; a new fixed column goes before it and needs a caption
// in the constructor and a cell in append().
enum Column { Tick, Code, Name, OnHand, Quantity, Unit, ListPrice, Columns };

} // namespace

// Letter case is ignored, so "OGOODADD" finds the transfer's entry. The pointer leads into the
// static table and stays valid.
const BatchPickKind* batchPickKind(const QString& name)
{
    for (const BatchPickKind& k : kBatchPicks)
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// A shorthand that fills only the range and the name; the other criteria stay blank and add no
// condition.
Result<QList<BatchPickRow>> bringInGoods(store::Store& st, const QString& from, const QString& to, const QString& nameFilter)
{
    BatchCriteria c;
    c.from = from;
    c.to = to;
    c.name = nameFilter;
    return bringInGoods(st, c);
}

// Builds the condition piece by piece and binds each typed value as a parameter, so typed text
// does not become part of the SQL. The result is read completely into a list before it is
// returned; a failed query returns its status instead.
Result<QList<BatchPickRow>> bringInGoods(store::Store& st, const BatchCriteria& c)
{
    // The code range is the one condition that is always present, so each further test can simply
    // be joined with AND.
    QString where = QStringLiteral("goodno >= :f AND goodno <= :t");
    QVariantMap values{{QStringLiteral("f"), c.from.trimmed()}, {QStringLiteral("t"), c.to.trimmed()}};
    const store::Dialect& d = st.dialect();
    // Each entry that is not blank adds its test, its value bound.
    auto test = [&](const QString& entry, const QString& param, const QString& sql) {
        if (entry.trimmed().isEmpty())
            return;
        where += QStringLiteral(" AND ") + sql;
        values.insert(param, entry.trimmed());
    };
    // Name and size use the dialect's contains test; supplier, maker's code and barcode must equal
    // the trimmed entry. Each parameter name must differ from the others, because all values share
    // one map.
    test(c.name, QStringLiteral("n"), d.containsSql(QStringLiteral("goodname"), QStringLiteral(":n")));
    test(c.size, QStringLiteral("sz"), d.containsSql(QStringLiteral("gsize"), QStringLiteral(":sz")));
    test(c.supplier, QStringLiteral("su"), QStringLiteral("supno = :su"));
    test(c.makerCode, QStringLiteral("mk"), QStringLiteral("sgoodno = :mk"));
    test(c.barcode, QStringLiteral("bc"), QStringLiteral("gbarcode = :bc"));
    // The to-kind alone switches this test on. With a blank from-kind and "B" as to-kind the range
    // still applies, with blank text as its lower end; a from-kind without a to-kind is ignored.
    if (!c.kindTo.trimmed().isEmpty()) {
        where += QStringLiteral(" AND kindno >= :kf AND kindno <= :kt");
        values.insert(QStringLiteral("kf"), c.kindFrom.trimmed());
        values.insert(QStringLiteral("kt"), c.kindTo.trimmed());
    }
    // The position in the list picks the column, so blank entries must keep their place. With the
    // entries "", "red" only udcname2 is tested, bound as :u2. Entries past the fifth are ignored.
    for (int k = 0; k < c.userFields.size() && k < 5; ++k) {
        const QString param = QStringLiteral("u%1").arg(k + 1);
        test(c.userFields[k], param, d.beginsWithSql(QStringLiteral("udcname%1").arg(k + 1), u':' + param));
    }
    auto q = st.exec(QStringLiteral("SELECT goodno, goodname, quantity, unit, listprice, udcname1, udcname2, udcname3, udcname4, udcname5 "
                                    "FROM st.goods WHERE %1 ORDER BY goodno").arg(where), values);
    if (!q)
        return q.status();
    QList<BatchPickRow> out;
    while (q->next()) {
        BatchPickRow r;
        // Code, name, unit and user fields are trimmed here, so later comparisons and cells do not
        // carry the blanks around stored text.
        r.goodno = q->value(0).toString().trimmed();
        r.goodname = q->value(1).toString().trimmed();
        r.quantity = decimalOf(q->value(2));
        r.unit = q->value(3).toString().trimmed();
        r.listprice = decimalOf(q->value(4));
        r.userFields.reserve(5);
        // Result columns 5 to 9 are udcname1 to udcname5. All five are kept in order, shown or
        // not, because append() finds a user field by its number.
        for (int k = 5; k < 10; ++k)
            r.userFields << q->value(k).toString().trimmed();
        r.tradeqty = Decimal(0);
        out.append(std::move(r));
    }
    return out;
}

// An aggregate without grouping gives one row even when the table is empty; its null values then
// read as empty strings, so both bounds come back blank rather than as a failure.
Result<std::pair<QString, QString>> goodsCodeBounds(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT MIN(goodno), MAX(goodno) FROM st.goods"));
    if (!q)
        return q.status();
    if (!q->next())
        return std::pair<QString, QString>();
    return std::pair{q->value(0).toString().trimmed(), q->value(1).toString().trimmed()};
}

// The list is closed up: fields not shown leave no gap, so a position here is not the field's
// number and the field name has to be kept with the caption. With flags 0,1,0,0,1 the result is
// udcname2 with the caption from 188 and udcname5 with the caption from 212.
QList<UserColumn> goodsUserColumns(const core::Globals& g)
{
    QList<UserColumn> out;
    for (int k = 0; k < 5; ++k)
        if (g.get2mark(kUserShown + k, 1) == u"1")
            out.append({QStringLiteral("udcname%1").arg(k + 1), g.get2mark(kUserCaption + 8 * k, 8).trimmed()});
    return out;
}

// Works as goodsCodeBounds() does, on the goods kinds: blank bounds when there are none.
Result<std::pair<QString, QString>> kindCodeBounds(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT MIN(kindno), MAX(kindno) FROM st.gkind"));
    if (!q)
        return q.status();
    if (!q->next())
        return std::pair<QString, QString>();
    return std::pair{q->value(0).toString().trimmed(), q->value(1).toString().trimmed()};
}

// Unticked rows are included with chktype 0, so whoever reads the answer must test the tick. The
// user fields are not passed on. Quantities and price travel as Decimal values inside the
// variants, not as text.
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

// The inverse of batchRowsArgument(); a key renamed in one must be renamed in the other. An
// invalid answer, or the empty list of a cancelled form, gives no rows.
QList<BatchPickRow> batchRowsFrom(const QVariant& answer)
{
    QList<BatchPickRow> out;
    for (const QVariant& v : answer.toList()) {
        const QVariantMap m = v.toMap();
        BatchPickRow r;
        // Only the value 1 counts as ticked; a missing key or another number leaves the row
        // unticked.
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

// Builds the window from the table entry. The entry is held by reference and read again in
// append(), so it must outlive the form. Nothing is read from the goods table here; the range is
// filled in afterStart().
GoodsBatchPickForm::GoodsBatchPickForm(framework::FormEnv& env, const BatchPickKind& kind) : StdForms(env), m_kind(kind)
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "貨品基本檔整批代入", "Bring in goods"));
    auto* layout = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    // Both code fields get the same lookup rule on the goods file; the returned edit is what the
    // form reads and what bringIn() checks.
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
    // The member's further criteria, as data: entry name, caption, width.
    auto* more = new QGridLayout;
    int placed = 0;
    auto entry = [&](const QString& name, const QString& caption, int width, bool hidden = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(width);
        auto* label = new QLabel(caption, this);
        // The buddy link is also how showUserFieldEntries() finds the label that belongs to an
        // entry.
        label->setBuddy(e);
        more->addWidget(label, placed / 3, 2 * (placed % 3));
        more->addWidget(e, placed / 3, 2 * (placed % 3) + 1);
        ++placed;
        label->setHidden(hidden);
        e->setHidden(hidden);
        m_criteria.insert(name, e);
    };
    // The order in the table entry is the order on screen. A kind range adds two entries and the
    // user fields add five.
    for (BatchCriterion c : kind.criteria) {
        switch (c) {
        case BatchCriterion::KindRange:
            entry(QStringLiteral("kindfrom"), QStringLiteral("貨品類別從"), 10);
            entry(QStringLiteral("kindto"), QStringLiteral("至"), 10);
            break;
        case BatchCriterion::Size: entry(QStringLiteral("gsize"), QStringLiteral("規        格"), 40); break;
        case BatchCriterion::MainSupplier: entry(QStringLiteral("supno"), QStringLiteral("主供應商"), 10); break;
        case BatchCriterion::MakerCode: entry(QStringLiteral("sgoodno"), QStringLiteral("原廠貨號"), 25); break;
        case BatchCriterion::Barcode: entry(QStringLiteral("gbarcode"), QStringLiteral("條碼編號"), 25); break;
        case BatchCriterion::UserFields:
            // Hidden until 自訂欄位; each labelled by its caption, else 自定(Cn).
            for (int k = 1; k <= 5; ++k) {
                const QString caption = env.g.get2mark(kUserCaption + 8 * (k - 1), 8).trimmed();
                entry(QStringLiteral("udc%1").arg(k), caption.isEmpty() ? QStringLiteral("自定(C%1)").arg(k) : caption, 20, true);
            }
            break;
        }
    }
    auto* bring = new QPushButton(uiText(en, "資料代入", "Bring in"), this);
    bring->setObjectName(QStringLiteral("bringin"));
    connect(bring, &QPushButton::clicked, this, [this]() { bringIn(); });
    range->addWidget(bring);
    if (kind.criteria.contains(BatchCriterion::UserFields)) {
        auto* own = new QPushButton(QStringLiteral("自訂欄位"), this);
        own->setObjectName(QStringLiteral("udcbtn"));
        connect(own, &QPushButton::clicked, this, &GoodsBatchPickForm::showUserFieldEntries);
        range->addWidget(own);
    }
    if (kind.markAll) {
        for (const auto& [name, caption, ticked] : {std::tuple{"allbtn", "全選", true}, {"nonebtn", "取消", false}}) {
            auto* b = new QPushButton(QString::fromUtf8(caption), this);
            b->setObjectName(QLatin1String(name));
            // Copied to a plain variable because a C++17 lambda cannot capture a structured
            // binding.
            const bool on = ticked;
            connect(b, &QPushButton::clicked, this, [this, on]() { tickAll(on); });
            range->addWidget(b);
        }
    }
    layout->addLayout(range);
    if (placed > 0)
        layout->addLayout(more);
    // Must come before the grid is made, since the number of user columns sets its width. Without
    // the option the list stays empty and the grid has the seven fixed columns.
    if (kind.userColumns)
        m_userColumns = goodsUserColumns(env.g);
    m_list = new QTableWidget(0, Columns + int(m_userColumns.size()), this);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setHorizontalHeaderLabels({uiText(en, "選擇", "Pick"), uiText(en, "貨品代號", "Code"), uiText(en, "貨品名稱", "Name"),
                                       uiText(en, "目前庫存", "In stock"), uiText(en, kind.quantityCaptionZh, kind.quantityCaptionEn),
                                       uiText(en, "單位", "Unit"), uiText(en, "標準售價", "List price")});
    for (int i = 0; i < m_userColumns.size(); ++i)
        m_list->setHorizontalHeaderItem(Columns + i, new QTableWidgetItem(m_userColumns[i].caption));
    layout->addWidget(m_list);
    auto [okButton, cancelButton] = addOkCancel(this, layout, en);
    connect(okButton, &QPushButton::clicked, this, &GoodsBatchPickForm::ok);
    connect(cancelButton, &QPushButton::clicked, this, &GoodsBatchPickForm::cancel);
    // Beside "取消" that unticks every row, the window's cancel shows a close picture.
    if (kind.markAll) {
        cancelButton->setText(QString());
        cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
        cancelButton->setToolTip(uiText(en, "離開", "Close"));
    }
    // The answer that stands until ok() replaces it: no rows.
    pkeyvalue = QVariantList();
}

// Fills in the widest range, so that an immediate press brings in all codes between the first and
// the last. showFailure() gives true when the status is good, so after a failed read the fields
// are left as they were.
void GoodsBatchPickForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    if (auto bounds = goodsCodeBounds(env().store); showFailure(bounds.status())) {
        m_from->setText(bounds->first);
        m_to->setText(bounds->second);
    }
    // The kind range starts blank to the last kind.
    if (QLineEdit* to = m_criteria.value(QStringLiteral("kindto")))
        if (auto kinds = kindCodeBounds(env().store); showFailure(kinds.status()))
            to->setText(kinds->second);
}

void GoodsBatchPickForm::tickAll(bool ticked)
{
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (QTableWidgetItem* t = m_list->item(r, Tick))
            t->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    if (m_list->rowCount() > 0)
        m_list->setCurrentCell(0, Code);
}

// Reads the flags again at each press. An entry whose flag is not "1" stays hidden and blank;
// forms without these criteria find no entries and do nothing.
void GoodsBatchPickForm::showUserFieldEntries()
{
    for (int k = 1; k <= 5; ++k) {
        QLineEdit* e = m_criteria.value(QStringLiteral("udc%1").arg(k));
        if (!e)
            continue;
        const bool shown = g().get2mark(kUserShown + k - 1, 1) == u"1";
        e->setVisible(shown);
        for (QLabel* label : findChildren<QLabel*>())
            if (label->buddy() == e)
                label->setVisible(shown);
    }
}

// Checks both codes before any query runs. Returns false for an invalid code or a failed read, in
// both cases with the listed rows untouched; an empty result still returns true.
bool GoodsBatchPickForm::bringIn()
{
    // A typed code must be on file.
    for (framework::LookupEdit* e : {m_from, m_to})
        if (!e->valid())
            return false;
    BatchCriteria c;
    c.from = m_from->text();
    c.to = m_to->text();
    c.name = m_nameFilter ? m_nameFilter->text() : QString();
    // A criterion this form does not offer reads as blank and so adds no condition, which lets one
    // piece of code serve all table entries.
    auto text = [this](const char* name) {
        const QLineEdit* e = m_criteria.value(QLatin1String(name));
        return e ? e->text() : QString();
    };
    c.size = text("gsize");
    c.supplier = text("supno");
    c.makerCode = text("sgoodno");
    c.barcode = text("gbarcode");
    c.kindFrom = text("kindfrom");
    c.kindTo = text("kindto");
    // All five are added even when blank, because bringInGoods() goes by position.
    for (int k = 1; k <= 5; ++k)
        c.userFields << text(qPrintable(QStringLiteral("udc%1").arg(k)));
    auto rows = bringInGoods(env().store, c);
    if (!showFailure(rows.status()))
        return false;
    append(*rows);
    return true;
}

// Adds below the existing rows and keeps their ticks and typed quantities. With 40 rows listed and
// 10 brought in, the new ones are rows 40 to 49.
void GoodsBatchPickForm::append(const QList<BatchPickRow>& rows)
{
    const Decimals d = documentDecimals(g());
    // A fill brings thousands of rows: they are inserted in one step and
    // the view hears of their cells once, not of each row and each cell.
    const int first = m_list->rowCount();
    int at = first;
    // Done before the signals are blocked: the view must hear of the new rows, or it would not
    // know they exist.
    m_list->setRowCount(at + int(rows.size()));
    QAbstractItemModel* model = m_list->model();
    model->blockSignals(true);
    for (const BatchPickRow& r : rows) {
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
        m_list->setItem(at, Tick, tick);
        m_list->setItem(at, Code, new QTableWidgetItem(r.goodno));
        m_list->setItem(at, Name, new QTableWidgetItem(r.goodname));
        // rows() reads this text back, so the answer holds the figures as shown with the
        // document's decimals.
        m_list->setItem(at, OnHand, new QTableWidgetItem(r.quantity.toString(d.quantity)));
        auto* quantity = new QTableWidgetItem(r.tradeqty.toString(d.quantity));
        if (m_kind.quantityReadOnly)
            quantity->setFlags(quantity->flags() & ~Qt::ItemIsEditable);
        m_list->setItem(at, Quantity, quantity);
        m_list->setItem(at, Unit, new QTableWidgetItem(r.unit));
        m_list->setItem(at, ListPrice, new QTableWidgetItem(r.listprice.toString(d.price)));
        // The user columns from the eighth on, in the order their fields are shown.
        for (int i = 0; i < m_userColumns.size(); ++i) {
            // The last digit of the field name gives the place in userFields: "udcname3" gives 3 -
            // 1 = 2. A row without that field gets a blank cell.
            const int field = m_userColumns[i].field.right(1).toInt() - 1;
            m_list->setItem(at, Columns + i, new QTableWidgetItem(r.userFields.value(field)));
        }
        ++at;
    }
    model->blockSignals(false);
    // Reports the filled block in one signal, needed because the cells were set while signals were
    // blocked. With no new rows there is no valid block, so nothing is sent.
    if (at > first)
        Q_EMIT model->dataChanged(model->index(first, 0), model->index(at - 1, m_list->columnCount() - 1));
}

// Reads what the user sees, including typed quantities. A missing cell counts as blank or
// unticked, and the user columns are not read back, so userFields stays empty.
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

// Takes the rows from the cells and sets the answer before release(), ticked or not.
void GoodsBatchPickForm::ok()
{
    pkeyvalue = batchRowsArgument(rows());
    release();
}

// Empties the grid as well as the answer, so rows() gives nothing after a cancel either.
void GoodsBatchPickForm::cancel()
{
    m_list->setRowCount(0);
    pkeyvalue = QVariantList();
    release();
}

// Each factory captures a reference to its table entry, which is valid after this function returns
// only because the table is static.
void registerGoodsBatchPicks(framework::ScreenRegistry& registry)
{
    for (const BatchPickKind& k : kBatchPicks)
        registry.add(k.name, [&k](framework::FormEnv& e) { return std::make_unique<GoodsBatchPickForm>(e, k); });
}

} // namespace vn::trade
