#pragma once
// The batch goods picks of the sales-return form, `opgoodaddo`, and of the
// sales forms, `opgoodadd` (both "貨品基本檔整批代入"): candidate goods
// brought into a work table from the goods master, or from the customer's
// sales lines (and, for the return, sales-return lines) in a date range,
// one row per goods code, in code order; `opgoodadd` also filters by a
// goods name contained (case-sensitive, "%" and "_" literal). The user
// ticks rows and types quantities; the form turns the ticked rows into lines.
//
// Each "資料代入" appends rows (pressing twice brings the goods twice); a
// new row is unticked with quantity 0, price 0 and `saleprice2` the list
// price. Confirm hands every row back; quit hands none.

#include "core/globals.h"
#include "framework/stdforms.h"
#include "reporting/reportdata.h"
#include "store/result.h"
#include "trade/tradedoc.h"

#include <QDate>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vn::framework {
class OpKey;
class ScreenRegistry;
}
namespace vn::store {
class Store;
}

namespace vn::trade {

enum class BatchSource { Goods = 1, SalesLines = 2, ReturnLines = 3 };

struct BatchQuery {
    BatchSource source = BatchSource::Goods;
    QString goodsFrom, goodsTo;   // both ends included
    QDate dateFrom, dateTo;       // sources 2 and 3
    QString customer;             // sources 2 and 3; blank matches lines without a customer
    QString name;                 // blank: every name; else the goods' name contains it
};

// An empty work table: chktype, goodno, goodname, quantity, tradeqty, unit,
// listprice, cost, punit1, punit2, pquan1, pquan2, scost, saleprice2, saleprice.
reporting::ReportTable batchWorkTable();
// Appends the query's candidates to the work table.
store::Status bringIn(store::Store& st, reporting::ReportTable& work, const BatchQuery& query);
// The rows as the form's batch insertion takes them (ticked or not, goods, quantity).
QList<TradeDocument::BatchRow> batchRowsOf(const reporting::ReportTable& work);
// The same rows as the dialog answers them, and back.
QVariant batchAnswer(const reporting::ReportTable& work);
QList<TradeDocument::BatchRow> batchRowsOfAnswer(const QVariant& answer);

class BatchPickForm : public framework::StdForms {
    Q_OBJECT
public:
    // `name` "opgoodaddo" (three sources) or "opgoodadd" (two, and the name filter).
    explicit BatchPickForm(framework::FormEnv& env, const QString& name = QStringLiteral("opgoodaddo"));
    ~BatchPickForm() override;

    framework::OpKey* sourceChoice() const { return m_source; }
    QLineEdit* field(const QString& name) const;
    QTableWidget* grid() const { return m_grid; }
    const reporting::ReportTable& work() const { return m_work; }

    // "資料代入" with the fields as they stand; a failure is shown.
    void bringInClicked();
    // The grid's tick and quantity of a row (from 0).
    void setRow(int row, bool ticked, const QString& quantity);
    void confirm();
    void quit();

    QString cCtmtemp;

protected:
    void afterStart(const QVariantList& args) override;

private:
    void fillGrid();
    void readGrid();

    framework::OpKey* m_source;
    QHash<QString, QLineEdit*> m_fields;
    QTableWidget* m_grid;
    reporting::ReportTable m_work;
};

void registerBatchPick(framework::ScreenRegistry& registry);

} // namespace vn::trade
