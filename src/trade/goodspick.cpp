/*
 * Finds one goods code from a maker's code, a barcode, a kind or part of a name, and answers it as
 * text of fixed width. GetGoodsForm passes its entries to findGoodsToPick(), which gives either
 * one code or several candidate rows. Several rows are passed as variant maps to GoodsPickList,
 * opened modally under the name "lookgetg", and its answer becomes the first form's answer. Both
 * forms start with a blank answer, so leaving without a choice means no goods.
 */
#include "trade/goodspick.h"

#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/dialogparts.h"
#include "trade/tradedoc.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::trade {

using store::Result;
using store::uiText;

namespace {

// The order is fixed by goodsRows(), which reads the columns by number into the members of
// GoodsPickRow.
const char* const kRowFields = "goodno, goodname, gsize, supno, sgoodno, gbarcode, quantity";

// The condition and order come from the callers in this file as SQL text; the searched value is
// bound as :v, so each condition must use that name. A limit of 0 means no limit.
Result<QList<GoodsPickRow>> goodsRows(store::Store& st, const QString& where, const QString& order, const QString& value, int limit = 0)
{
    QString sql = QStringLiteral("SELECT %1 FROM st.goods WHERE %2 ORDER BY %3").arg(QLatin1String(kRowFields), where, order);
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    auto q = st.exec(sql, {{QStringLiteral("v"), value}});
    if (!q)
        return q.status();
    QList<GoodsPickRow> out;
    while (q->next())
        out.append({q->value(0).toString().trimmed(), q->value(1).toString().trimmed(), q->value(2).toString().trimmed(),
                     q->value(3).toString().trimmed(), q->value(4).toString().trimmed(), q->value(5).toString().trimmed(),
                     decimalOf(q->value(6))});
    return out;
}

} // namespace

// The result has exactly 20 characters: "A100" gets 16 blanks after it, a longer code is cut, and
// an empty code becomes 20 blanks, the sign that nothing was picked. Readers have to trim it.
QString goodsPickAnswer(const QString& code) { return code.left(20).leftJustified(20, u' '); }

// The first entry that is not blank decides, in the order maker's code, barcode, kind, name; the
// others are ignored. An answer with neither code nor rows means nothing was found, which is not a
// failure.
Result<GoodsPickAnswer> findGoodsToPick(store::Store& st, const GoodsPickQuery& query)
{
    GoodsPickAnswer a;
    // The maker's code and the barcode compare the whole field: the first
    // in stored order answers, without a list.
    const std::pair<QString, int> whole[] = {{query.makerCode, 30}, {query.barcode, 25}};
    const char* const wholeFields[] = {"sgoodno", "gbarcode"};
    for (int i = 0; i < 2; ++i) {
        const QString v = whole[i].first.left(whole[i].second).trimmed();
        if (v.isEmpty())
            continue;
        auto rows = goodsRows(st, QStringLiteral("%1 = :v").arg(QLatin1String(wholeFields[i])), QStringLiteral("_rid"), v, 1);
        if (!rows)
            return rows.status();
        if (!rows->isEmpty())
            a.code = rows->first().goodno;
        // Returns even when nothing matched: a maker's code that is not on file does not fall
        // through to the barcode or the name.
        return a;
    }
    // The kind goes before the name and is compared whole; the name is cut to 50 characters and
    // need only be contained. Kind results come in code order, name results in name order with the
    // code settling equal names.
    Result<QList<GoodsPickRow>> rows = QList<GoodsPickRow>();
    if (const QString kind = query.kind.trimmed(); !kind.isEmpty())
        rows = goodsRows(st, QStringLiteral("kindno = :v"), QStringLiteral("goodno"), kind);
    else if (const QString name = query.name.left(50).trimmed(); !name.isEmpty())
        rows = goodsRows(st, st.dialect().containsSql(QStringLiteral("goodname"), QStringLiteral(":v")), QStringLiteral("goodname, goodno"), name);
    else
        return a;
    if (!rows)
        return rows.status();
    // A single match is answered directly and spares the user the list; rows is filled only when
    // there is a real choice.
    if (rows->size() == 1)
        a.code = rows->first().goodno;
    else if (rows->size() > 1)
        a.rows = *rows;
    return a;
}

// Kinds come in stored order, not sorted by code. Blank ones are dropped, since the form adds its
// own blank choice.
Result<QStringList> goodsKinds(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT kindno FROM st.gkind ORDER BY _rid"));
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        if (const QString k = q->value(0).toString().trimmed(); !k.isEmpty())
            out << k;
    return out;
}

// The keys are those GoodsPickList::afterStart() reads. The quantity goes over as text because it
// is only displayed there.
QVariantList goodsPickRowsArgument(const QList<GoodsPickRow>& rows)
{
    QVariantList out;
    for (const GoodsPickRow& r : rows)
        out << QVariantMap{{QStringLiteral("goodno"), r.goodno},     {QStringLiteral("goodname"), r.goodname},
                           {QStringLiteral("gsize"), r.gsize},         {QStringLiteral("supno"), r.supno},
                           {QStringLiteral("sgoodno"), r.sgoodno},   {QStringLiteral("gbarcode"), r.gbarcode},
                           {QStringLiteral("quantity"), r.quantity.toString()}};
    return out;
}

GetGoodsForm::GetGoodsForm(framework::FormEnv& env) : StdForms(env)
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "貨品資料查詢選擇", "Find goods"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Each text entry reports its changes to criteriaChanged(), which looks at all four criteria.
    auto edit = [&](const char* name, const char* zh, const char* eng, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(width);
        form->addRow(uiText(en, zh, eng), e);
        connect(e, &QLineEdit::textChanged, this, &GetGoodsForm::criteriaChanged);
        return e;
    };
    m_maker = edit("sgoodno", "原廠代號", "Maker's code", 30);
    m_barcode = edit("gbarcode", "條碼編號", "Barcode", 25);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kindno"));
    form->addRow(uiText(en, "貨品類別", "Goods kind"), m_kind);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &GetGoodsForm::criteriaChanged);
    m_name = edit("goodname", "貨品名稱", "Goods name", 50);
    layout->addLayout(form);
    auto [okButton, cancelButton] = addOkCancel(this, layout, en);
    connect(okButton, &QPushButton::clicked, this, &GetGoodsForm::ok);
    connect(cancelButton, &QPushButton::clicked, this, &GetGoodsForm::cancel);
    pkeyvalue = goodsPickAnswer({});
}

void GetGoodsForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    // Adding the first item to an empty combo box changes its current index, so signals are
    // blocked while the list is filled. The blank first item stands for no kind, and it is all
    // there is when the kinds cannot be read.
    m_kind->blockSignals(true);
    m_kind->addItem(QString());
    if (auto kinds = goodsKinds(env().store); showFailure(kinds.status()))
        m_kind->addItems(*kinds);
    m_kind->blockSignals(false);
}

// Lets the user search by one criterion at a time: once one is filled, the empty ones are
// disabled. Typing a barcode disables the other three; clearing it enables all four again.
void GetGoodsForm::criteriaChanged()
{
    QWidget* const all[] = {m_maker, m_barcode, m_kind, m_name};
    const bool filled[] = {!m_maker->text().isEmpty(), !m_barcode->text().isEmpty(), !m_kind->currentText().trimmed().isEmpty(),
                           !m_name->text().isEmpty()};
    const bool any = filled[0] || filled[1] || filled[2] || filled[3];
    for (int i = 0; i < 4; ++i)
        all[i]->setEnabled(!any || filled[i]);
}

// A failed search keeps the form open with its entries. Otherwise it closes, and when nothing was
// found the blank answer set by the constructor stands.
void GetGoodsForm::ok()
{
    auto answer = findGoodsToPick(env().store, {m_maker->text(), m_barcode->text(), m_kind->currentText(), m_name->text()});
    if (!showFailure(answer.status()))
        return;
    if (!answer->code.isEmpty()) {
        pkeyvalue = goodsPickAnswer(answer->code);
    } else if (!answer->rows.isEmpty() && env().registry) {
        // The rows are wrapped in a QVariant so that the whole list arrives as the first argument,
        // not as one argument for each row. The picked code comes back padded and is trimmed
        // before it is padded again; a cancelled list gives blanks.
        const QVariant picked = env().registry->openModal(env(), QStringLiteral("lookgetg"), QVariantList{QVariant(goodsPickRowsArgument(answer->rows))});
        pkeyvalue = goodsPickAnswer(picked.toString().trimmed());
    }
    release();
}

void GetGoodsForm::cancel()
{
    pkeyvalue = goodsPickAnswer({});
    release();
}

// Shows the candidates read-only and selects whole rows. A double-click picks only in the code and
// name columns; OK takes the current row, or the first when none is current.
GoodsPickList::GoodsPickList(framework::FormEnv& env) : StdForms(env)
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "貨品資料瀏覽視窗", "Goods"));
    auto* layout = new QVBoxLayout(this);
    const QStringList captions{uiText(en, "貨品代號", "Code"),     uiText(en, "貨品名稱", "Name"),      QStringLiteral("規格"),
                               uiText(en, "主供應商", "Supplier"), uiText(en, "原廠貨號", "Maker's code"), uiText(en, "條碼編號", "Barcode"),
                               uiText(en, "目前庫存", "In stock")};
    m_list = new QTableWidget(0, captions.size(), this);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setHorizontalHeaderLabels(captions);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->installEventFilter(this);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column <= 1)
            pick(row);
    });
    layout->addWidget(m_list);
    auto [okButton, cancelButton] = addOkCancel(this, layout, en);
    connect(okButton, &QPushButton::clicked, this, [this]() { pick(m_list->currentRow() < 0 ? 0 : m_list->currentRow()); });
    connect(cancelButton, &QPushButton::clicked, this, &GoodsPickList::cancel);
    pkeyvalue = goodsPickAnswer({});
}

// Fills the grid from the first argument, in the order of the captions. m_codes receives the code
// of each row in the same order, and pick() relies on that match, so the rows must not be sorted
// or moved.
void GoodsPickList::afterStart(const QVariantList& args)
{
    static const char* const fields[] = {"goodno", "goodname", "gsize", "supno", "sgoodno", "gbarcode", "quantity"};
    const QVariantList rows = args.value(0).toList();
    m_list->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap m = rows[r].toMap();
        m_codes << m.value(QStringLiteral("goodno")).toString();
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(m.value(QLatin1String(fields[c])).toString());
            if (c == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(r, c, item);
        }
    }
    // Makes the first row current, so Enter or OK works without a selection by the user.
    if (!rows.isEmpty())
        m_list->setCurrentCell(0, 0);
}

bool GoodsPickList::eventFilter(QObject* watched, QEvent* e)
{
    // Enter on the code column picks the row.
    if (enterOnFirstColumn(m_list, watched, e)) {
        pick(m_list->currentRow());
        // Reports the key as handled, so the grid does not act on it as well.
        return true;
    }
    return StdForms::eventFilter(watched, e);
}

// A row outside the list is ignored and the form stays open, as when OK is pressed on an empty
// list and row 0 does not exist.
void GoodsPickList::pick(int row)
{
    if (row < 0 || row >= m_codes.size())
        return;
    pkeyvalue = goodsPickAnswer(m_codes[row]);
    release();
}

void GoodsPickList::cancel()
{
    pkeyvalue = goodsPickAnswer({});
    release();
}

// GetGoodsForm::ok() opens the list by the name "lookgetg", so the two must be changed together.
void registerGoodsPick(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("getgoods"), [](framework::FormEnv& e) { return std::make_unique<GetGoodsForm>(e); });
    registry.add(QStringLiteral("lookgetg"), [](framework::FormEnv& e) { return std::make_unique<GoodsPickList>(e); });
}

} // namespace vn::trade
