/*
 * Builds the three browse lists of the master screens and registers them by name. Each list has
 * two halves: a design with captions, columns, sorts and the quick-find label, and a set, the view
 * its rows come from. The designs are built once at registration, while the sets are passed as
 * functions of the form's environment, because the goods set depends on that form's store and on
 * the user's right to see costs. The customer and goods sets come from their own headers; the
 * supplier set is built here.
 */
#include "masters/masterbrowse.h"

#include "core/costvisibility.h"
#include "framework/formenv.h"
#include "masters/customers.h"
#include "masters/goodsmaster.h"
#include "schema/st.h"

namespace vn::masters {

namespace {

using framework::BrowsePicture;
using framework::BrowseRule;

// The headers keep their inner blanks: they are the list's own captions.
framework::BrowseListDesign partyDesign(const char* title, const QList<framework::BrowseColumn>& columns, const QList<framework::BrowseSort>& sorts,
                                        const char* quickFind)
{
    framework::BrowseListDesign d;
    d.title = QString::fromUtf8(title);
    d.columns = columns;
    d.sorts = sorts;
    d.quickFindLabel = QString::fromUtf8(quickFind);
    return d;
}

} // namespace

framework::BrowseListDesign customerBrowseDesign()
{
    // The number that ends each sort is the zero-based place of its column in the column list
    // above: `idno` is the fifth column and so carries 4, `addressc` the sixth with 5. Inserting
    // or moving a column means renumbering the sorts behind it.
    return partyDesign("客戶基本資料瀏覽",
                       {{"客戶代號", "ctmno"},
                        {"客  戶  名  稱", "ctmname"},
                        {"電      話", "tel1"},
                        {"行       動", "mobtel"},
                        {"身份證號", "idno"},
                        {"公司地址", "addressc"},
                        {"發票地址", "addressr"},
                        {"送 貨 地 址 1", "addresss"},
                        {"送 貨 地 址 2", "addresss2"},
                        {"送 貨 地 址 3", "addresss3"},
                        {"聯絡人", "attention"},
                        {"傳真", "fax1"},
                        {"付款方式", "paytype", BrowsePicture::None, BrowseRule::PaymentTerms},
                        {"結帳日", "debtday"},
                        {"E-MAIL", "email"}},
                       {{"客戶代號", "ctmno", 0}, {"客戶名稱", "ctmname", 1}, {"身份證號", "idno", 4},
                        {"電話", "tel1", 2}, {"行動", "mobtel", 3}, {"公司地址", "addressc", 5}},
                       "速查");
}

framework::BrowseListDesign supplierBrowseDesign()
{
    // Keeps the same fifteen places as the customer list, which is why the two unused delivery
    // addresses stay in as Blank columns with no field. Fax and mobile trade places here, so sort
    // 3 is `fax1` and not `mobtel`.
    return partyDesign("廠商基本資料瀏覽",
                       {{"廠商代號", "supno"},
                        {"廠  商  名  稱", "supname"},
                        {"電      話", "tel1"},
                        {"傳       真", "fax1"},
                        {"統一編號", "idno"},
                        {"公司地址", "addressc"},
                        {"發票地址", "addressr"},
                        {"送 貨 地 址 1", "addresss"},
                        // A supplier has a single delivery address.
                        {"送 貨 地 址 2", {}, BrowsePicture::None, BrowseRule::Blank},
                        {"送 貨 地 址 3", {}, BrowsePicture::None, BrowseRule::Blank},
                        {"聯絡人", "attention"},
                        {"行動電話", "mobtel"},
                        {"付款方式", "paytype", BrowsePicture::None, BrowseRule::PaymentTerms},
                        {"結帳日", "debtday"},
                        {"E-MAIL", "email"}},
                       {{"廠商代號", "supno", 0}, {"廠商名稱", "supname", 1}, {"統一編號", "idno", 4},
                        {"電話", "tel1", 2}, {"傳真", "fax1", 3}, {"公司地址", "addressc", 5}},
                       "速        查");
}

framework::BrowseListDesign goodsBrowseDesign()
{
    // The closing `true` marks `cost` and `scost` as cost columns; the Field rule is written out
    // there because it stands before that flag. The sorts skip further here: `supno` is place 10,
    // `gbarcode` 14 and `sgoodno` 15, counted with the two cost columns included.
    framework::BrowseListDesign d =
        partyDesign("貨品基本資料瀏覽",
                    {{"貨品代號", "goodno"},
                     {"貨  品  名  稱", "goodname"},
                     {"貨  品  規  格", "gsize"},
                     {"單位", "unit"},
                     {"標準售價", "listprice", BrowsePicture::Price},
                     {"目前庫存", "quantity", BrowsePicture::Quantity},
                     {"安全庫存", "safeqty", BrowsePicture::Quantity},
                     {"存放位置", "stocks"},
                     {"平均成本", "cost", BrowsePicture::Price, BrowseRule::Field, true},
                     {"標準成本", "scost", BrowsePicture::Price, BrowseRule::Field, true},
                     {"主供應商", "supno"},
                     {"廠商名稱", "supname"},
                     {"廠牌", "model"},
                     {"型別", "size1"},
                     {"條碼編號", "gbarcode"},
                     {"原商貨號", "sgoodno"},
                     {"最近入庫日", "lastin"},
                     {"最近出庫日", "lastout"},
                     {"類別", "kindno"}},
                    {{"貨品代號", "goodno", 0}, {"貨品名稱", "goodname", 1}, {"規格", "gsize", 2},
                     {"主供應商", "supno", 10}, {"原廠貨號", "sgoodno", 15}, {"條碼編號", "gbarcode", 14}},
                    "速        查");
    // Set after partyDesign(), which leaves the key width at its default. It is the same 20 to
    // which NewGoods pads the code it answers.
    d.keyWidth = 20;
    return d;
}

store::ViewDef supplierBrowseSet()
{
    // The fields are taken from the table's schema, so a field added to `st.sup` there reaches
    // this set without a change here.
    return framework::BrowseList::sortable(store::ViewBuilder("st", "sup_brs", "st.sup").allFieldsOf(schema::MakeTable_SUP()).build());
}

void registerMasterBrowseLists(framework::ScreenRegistry& registry)
{
    framework::registerBrowseList(registry, QStringLiteral("lookctmbrs"), customerBrowseDesign(),
                                  [](framework::FormEnv&) { return customerBrowseSet(); });
    framework::registerBrowseList(registry, QStringLiteral("looksupbrs"), supplierBrowseDesign(),
                                  [](framework::FormEnv&) { return supplierBrowseSet(); });
    // Both the store and the cost right are read from the environment handed in, not captured at
    // registration, when no user's globals are at hand.
    framework::registerBrowseList(registry, QStringLiteral("lookgoodbrs"), goodsBrowseDesign(), [](framework::FormEnv& env) {
        return framework::BrowseList::sortable(goodsBrowseSet(env.store, core::showCosts(env.g)));
    });
}

} // namespace vn::masters
