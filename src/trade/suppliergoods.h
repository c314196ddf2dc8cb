#pragma once
// `getgoods1` ("廠商貨品選擇"): the purchase form's pick of one of the
// supplier's goods into a line's goods cell.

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
}

namespace vn::trade {

struct SupplierGoodsRow {
    QString goods, name, unit;
    store::Decimal quantity, listPrice;
};

// The supplier's goods: those whose main supplier it is or that were bought
// from it, by code, filtered by a code beginning and a name part (both
// optional).
store::Result<QList<SupplierGoodsRow>> supplierGoods(store::Store& st, const QString& supplier, const QString& codeBegins, const QString& namePart);

// The supplier's goods with a code and a name filter; a pick answers the
// goods code (also left in `cSelgoodno`), cancel twenty blanks.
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

void registerSupplierGoods(framework::ScreenRegistry& registry);

} // namespace vn::trade
