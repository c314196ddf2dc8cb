#pragma once
// The batch goods picks of the buying forms, `ipgoodadd` (purchases, with a
// goods-name filter) and `pogoodadd` (requisitions), caption "貨品基本檔整批
// 代入": goods of a code range brought in (each press appends), ticked and
// given quantities; confirm answers the rows, quit none. The calling form
// turns the ticked rows into lines (TradeDocument::insertBatch).

#include "framework/stdforms.h"
#include "store/result.h"
#include "trade/tradedoc.h"

class QLineEdit;
class QTableWidget;

namespace vn::framework {
class PChoiceW;
class ScreenRegistry;
}

namespace vn::trade {

struct BatchCandidate {
    QString goods, name, unit;
    Decimal quantity, listPrice;
};
// The goods from `from` to `to` in code order; a name filter (trimmed,
// case kept) keeps those whose name contains it.
store::Result<QList<BatchCandidate>> batchCandidates(store::Store& st, const QString& from, const QString& to, const QString& nameFilter);

class BatchPickForm : public framework::StdForms {
    Q_OBJECT
public:
    BatchPickForm(framework::FormEnv& env, bool purchase);
    framework::PChoiceW* range;
    QLineEdit* nameFilter = nullptr;   // ipgoodadd only
    QTableWidget* grid() const { return m_grid; }
    // "資料代入"
    void bringIn();
    // Ticks row `row` and types its quantity.
    void setRow(int row, bool ticked, const Decimal& quantity);
    void confirm();
    void quit();
    // What the dialog answers: the rows as the form reads them.
    static QList<TradeDocument::BatchRow> rowsOf(const QVariant& answer);

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_grid;
};

// The supplier's goods for `getgoods1`: those whose main supplier it is or
// that were bought from it, by code, filtered by a code beginning and a
// name part (both optional).
store::Result<QList<BatchCandidate>> supplierGoods(store::Store& st, const QString& supplier, const QString& codeBegins, const QString& namePart);

// `getgoods1` ("廠商貨品選擇"): the supplier's goods with a code and a name
// filter; a pick answers the goods code (also left in `cSelgoodno`),
// cancel twenty blanks.
class SupplierGoodsForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit SupplierGoodsForm(framework::FormEnv& env);
    QLineEdit* codeFilter;
    QLineEdit* nameFilter;
    QTableWidget* grid() const { return m_grid; }
    void query();
    void pick(int row);
    void cancel();
    QString cSelsupno;
    QString cSelgoodno;

protected:
    // The supplier code is the argument.
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_grid;
};

void registerBatchPicks(framework::ScreenRegistry& registry);

} // namespace vn::trade
