#pragma once
// The batch goods pick of the quotation form, `qtgoodadd`, driven by a
// member table so that a pick of the same shape needs only a row: the user
// brings in goods by code range ("資料代入", every press adds rows, a goods
// already listed is listed again), ticks rows and types quantities. OK
// answers the rows as they stand (maps of chktype, goodno, goodname,
// quantity, tradeqty, unit, listprice); cancel answers no rows. The caller
// turns the ticked rows into lines. The sales return's pick, which also
// brings in the customer's earlier lines, is `opgoodaddo` in batchpick.h.

#include "framework/stdforms.h"
#include "store/decimal.h"
#include "store/result.h"

class QLineEdit;
class QTableWidget;

namespace vn::store {
class Store;
}
namespace vn::framework {
class ScreenRegistry;
class LookupEdit;
}

namespace vn::trade {

struct BatchPickKind {
    QString name;                  // "qtgoodadd"
    const char* quantityCaptionZh; // the caption of the quantity column
    const char* quantityCaptionEn;
    bool nameFilter;               // a "貨品名稱" filter (contained, case-sensitive, literal)
};

// The member of a window name, or nullptr.
const BatchPickKind* batchPickKind(const QString& name);

struct BatchPickRow {
    bool ticked = false;
    QString goodno, goodname, unit;
    store::Decimal quantity;       // on hand
    store::Decimal tradeqty;       // typed
    store::Decimal listprice;
};

// The goods whose code lies between `from` and `to` (both included), in
// code order; with a name filter only those whose name contains it.
// A from-code after the to-code brings nothing.
store::Result<QList<BatchPickRow>> bringInGoods(store::Store& st, const QString& from, const QString& to, const QString& nameFilter = {});

// The first and last goods codes, where the range fields start.
store::Result<std::pair<QString, QString>> goodsCodeBounds(store::Store& st);

QVariantList batchRowsArgument(const QList<BatchPickRow>& rows);
QList<BatchPickRow> batchRowsFrom(const QVariant& answer);

class GoodsBatchPickForm : public framework::StdForms {
    Q_OBJECT
public:
    GoodsBatchPickForm(framework::FormEnv& env, const BatchPickKind& kind);
    framework::LookupEdit* fromEdit() const { return m_from; }
    framework::LookupEdit* toEdit() const { return m_to; }
    QLineEdit* nameEdit() const { return m_nameFilter; }
    QTableWidget* list() const { return m_list; }
    // 資料代入: appends the range's goods to the list.
    bool bringIn();
    // The rows as the list's cells hold them.
    QList<BatchPickRow> rows() const;
    void ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void append(const QList<BatchPickRow>& rows);
    const BatchPickKind& m_kind;
    framework::LookupEdit* m_from;
    framework::LookupEdit* m_to;
    QLineEdit* m_nameFilter = nullptr;
    QTableWidget* m_list;
};

void registerGoodsBatchPicks(framework::ScreenRegistry& registry);

} // namespace vn::trade
