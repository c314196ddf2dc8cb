#pragma once
// The batch goods picks of the quotation, purchase, requisition and
// transfer forms (`qtgoodadd`, `ipgoodadd` with a goods-name filter,
// `pogoodadd`, `ogoodadd` with the wide criteria below), driven
// by a member table so that a pick of the same shape needs only a row: the user
// brings in goods by code range ("資料代入", every press adds rows, a goods
// already listed is listed again), ticks rows and types quantities. OK
// answers the rows as they stand (maps of chktype, goodno, goodname,
// quantity, tradeqty, unit, listprice); cancel answers no rows. The caller
// turns the ticked rows into lines. The sales return's pick, which also
// brings in the customer's earlier lines, is `opgoodaddo` in batchpick.h.

#include "framework/stdforms.h"
#include "core/globals.h"

#include <QHash>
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

// The criteria a member offers beyond the goods-code range. Contains and
// begins-with tests are case-sensitive with "%" and "_" taken literally; a
// blank entry adds no condition.
enum class BatchCriterion {
    Size,          // "規        格": the size `gsize` contains the entry
    MainSupplier,  // "主供應商": `supno` equals the entry
    MakerCode,     // "原廠貨號": `sgoodno` equals the entry
    Barcode,       // "條碼編號": `gbarcode` equals the entry
    KindRange,     // "貨品類別從 … 至": only when the to-kind is not blank
    UserFields,    // "自定(C1)" … "自定(C5)": `udcnameK` begins with the entry
};

struct BatchPickKind {
    QString name;                  // "qtgoodadd", "ipgoodadd", "pogoodadd", "ogoodadd"
    const char* quantityCaptionZh; // the caption of the quantity column
    const char* quantityCaptionEn;
    bool nameFilter;               // a "貨品名稱" filter (contained, case-sensitive, literal)
    QList<BatchCriterion> criteria = {};
    // The goods' user fields shown (settings 2:220–224) as columns from the
    // eighth on, captioned by 2:180–219 (`getcolumn`).
    bool userColumns = false;
    bool markAll = false;          // "全選" and "取消" tick and untick every row
    // The caller sets the quantities itself (the transfer takes the
    // out-warehouse's stock): the column shows but takes no entry.
    bool quantityReadOnly = false;
};

// What one fill reads; blank entries add no condition.
struct BatchCriteria {
    QString from, to;              // goods codes, both ends included
    QString name, size, supplier, makerCode, barcode;
    QString kindFrom, kindTo;      // a blank to-kind switches the range off
    QStringList userFields;        // up to five entries, `udcname1` … `udcname5`
};

// The member of a window name, or nullptr.
const BatchPickKind* batchPickKind(const QString& name);

struct BatchPickRow {
    bool ticked = false;
    QString goodno, goodname, unit;
    QStringList userFields;        // udcname1 … udcname5
    store::Decimal quantity;       // on hand
    store::Decimal tradeqty;       // typed
    store::Decimal listprice;
};

// The goods whose code lies between `from` and `to` (both included), in
// code order; with a name filter only those whose name contains it.
// A from-code after the to-code brings nothing.
store::Result<QList<BatchPickRow>> bringInGoods(store::Store& st, const QString& from, const QString& to, const QString& nameFilter = {});
// The same with every criterion, in code order.
store::Result<QList<BatchPickRow>> bringInGoods(store::Store& st, const BatchCriteria& criteria);

// The grid's user columns (`getcolumn`): for each goods user field whose
// show flag is "1", in order, its field and its caption trimmed.
struct UserColumn {
    QString field;
    QString caption;
};
QList<UserColumn> goodsUserColumns(const core::Globals& g);
// The first and last goods kinds, where the kind range starts (blank, last).
store::Result<std::pair<QString, QString>> kindCodeBounds(store::Store& st);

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
    // A criterion's entry by its object name ("gsize", "supno", "sgoodno",
    // "gbarcode", "kindfrom", "kindto", "udc1" … "udc5"), or nullptr.
    QLineEdit* criterionEdit(const QString& name) const { return m_criteria.value(name); }
    QTableWidget* list() const { return m_list; }
    // 資料代入: appends the range's goods to the list.
    bool bringIn();
    // 全選 / 取消: every row ticked or not.
    void tickAll(bool ticked);
    // 自訂欄位: shows the entries of the user fields that are shown.
    void showUserFieldEntries();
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
    QHash<QString, QLineEdit*> m_criteria;
    QList<UserColumn> m_userColumns;
    QTableWidget* m_list;
};

void registerGoodsBatchPicks(framework::ScreenRegistry& registry);

} // namespace vn::trade
