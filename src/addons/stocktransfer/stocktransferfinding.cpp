/*
 * Supplies the screens for finding a transfer, and the view and column design behind the browse
 * list. registerTransferFinding() hands the registry one factory for each name, and the names tie
 * the pieces together: `transfmt` is given `looktran` as its list, and the number field of the
 * transfer form names `seektran`. In the list forms the cells belong to the captions by position,
 * so the two lists must keep the same order and length.
 */
#include "addons/stocktransfer/stocktransferfinding.h"

#include "framework/picker.h"
#include "framework/registry.h"
#include "schema/st_documents.h"
#include "trade/documentqueryforms.h"

namespace vn::addons {

using framework::BrowseList;
using framework::FormEnv;
using framework::SortKind;

// The computed field refers to the table by the alias `tran`, which is set only in the from
// clause, so the alias and the expression must change together. sortable() takes the builder
// before build() turns it into a view.
store::ViewDef transferBrowseSet()
{
    store::ViewBuilder b(QStringLiteral("st"), QStringLiteral("tran_brs"), QStringLiteral("st.tran"));
    b.allFieldsOf(schema::MakeTable_TRAN());
    // SQL counts characters from 1, so a remark of 130 characters gives its first 100, which just
    // fills the C(100) field.
    b.field(QStringLiteral("remshown"), "C(100)", QStringLiteral("substr(tran.rem, 1, 100)"));
    return BrowseList::sortable(b.from(QStringLiteral("st.tran tran")).build());
}

framework::BrowseListDesign transferBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("貨品調撥資料瀏覽");
    // `remshown` is no field of the table itself but the one computed in transferBrowseSet(), so a
    // new name there must be repeated here.
    d.columns = {{QStringLiteral("調撥單號"), QStringLiteral("tradeno")},
                 {QStringLiteral("調出庫別"), QStringLiteral("stno")},
                 {QStringLiteral("調撥日期"), QStringLiteral("tradedate")},
                 {QStringLiteral("備註"), QStringLiteral("remshown")}};
    d.sorts = {{QStringLiteral("調撥單號"), QStringLiteral("tradeno"), 0, SortKind::Text},
               {QStringLiteral("調出庫別"), QStringLiteral("stno"), 1, SortKind::Text}};
    return d;
}

void registerTransferFinding(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("transfmt"), [](FormEnv& e) {
        // The same name picks the document kind, and the result is dereferenced at once, so
        // documentQueryKind() must know `transfmt`.
        return std::make_unique<trade::DocumentQueryForm>(e, *trade::documentQueryKind(QStringLiteral("transfmt")),
                                                          QStringLiteral("貨品調撥查詢處理"), QStringLiteral("looktran"));
    });
    // The short list answers the picked number; a cancel leaves the
    // query's blank number, so the form stands on its first transfer.
    registry.add(QStringLiteral("looktran"), [](FormEnv& e) {
        auto list = std::make_unique<trade::DocumentListForm>(
            e, QStringLiteral("貨品調撥單瀏覽"), QStringList{QStringLiteral("調撥單號"), QStringLiteral("調撥日期"), QStringLiteral("調出庫別")},
            QString(10, u' '));
        // The third cell, `party`, stands under the caption 調出庫別: for a transfer the party is the
        // warehouse the goods leave.
        list->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party")});
        return list;
    });
    registry.add(QStringLiteral("seektran"), [](FormEnv& e) {
        return std::make_unique<framework::PickerForm>(
            e, QStringLiteral(" 貨品調撥單瀏覽      "), QStringLiteral("tran_sv"),
            QList<framework::PickerColumn>{{QStringLiteral("tradeno"), QStringLiteral("調撥單號")},
                                           {QStringLiteral("tradedate"), QStringLiteral("調撥日期")},
                                           {QStringLiteral("stno"), QStringLiteral("調出庫別")}},
            QStringLiteral("seektran"));
    });
    framework::registerBrowseList(registry, QStringLiteral("looktranbrs"), transferBrowseDesign(),
                                  [](FormEnv&) { return transferBrowseSet(); });
    // Opened over rows its caller hands it, each with the goods' code
    // (value0), name, unit and stock; it answers the code, 20 blanks on a cancel.
    registry.add(QStringLiteral("lookstrg"), [](FormEnv& e) {
        auto list = std::make_unique<trade::DocumentListForm>(
            e, QStringLiteral("貨品資料瀏覽視窗"),
            QStringList{QStringLiteral("貨品代號"), QStringLiteral("貨品名稱"), QStringLiteral("單位"), QStringLiteral("目前庫存數")},
            QString(20, u' '), 2, true);
        // The stock quantity comes last, so `value3` in the caller's rows must hold it.
        list->setCells({QStringLiteral("value0"), QStringLiteral("value1"), QStringLiteral("value2"), QStringLiteral("value3")});
        return list;
    });
}

} // namespace vn::addons
