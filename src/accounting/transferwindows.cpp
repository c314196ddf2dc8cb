#include "accounting/transferwindows.h"

#include "framework/browselist.h"
#include "framework/registry.h"
#include "trade/documentqueryforms.h"

namespace vn::accounting {

namespace {

struct BatchWindows {
    const char* query;          // the query window, its caption
    const char* queryCaption;
    const char* list;           // the match list, its caption
    const char* listCaption;
    const char* picker;         // the batch picker, its caption, its form-set name
    const char* pickerCaption;
    const char* pickerForm;
    bool customer;
    bool month;                 // the account month closes both lists
    bool listName;              // the match list shows the party's name
};

const BatchWindows kWindows[] = {
    {"opacsfmt", "銷貨資料轉帳查詢處理", "lookopac", "銷貨資料轉帳瀏覽視窗", "seekopac", "銷貨轉帳資料查詢視窗", "seekopac", true, false, true},
    {"preoacsfmt", "預收款資料轉帳查詢處理", "lookpreo", "預收款資料轉帳瀏覽視窗", "seekpreo", "預收款轉帳資料查詢視窗", "seekpreo", true, false,
     false},
    {"obacsfmt", "銷退資料轉帳查詢處理", "lookobac", "銷貨退回資料轉帳瀏覽視窗", "seekobac", "銷貨退回轉帳資料查詢視窗", "seekobac", true, false,
     false},
    {"ciacsfmt", "應收沖帳資料轉帳查詢處理", "lookcashi", "應收沖帳資料轉帳瀏覽視窗", "seekcashi", "應收沖帳轉帳資料查詢視窗", "seekcashi", true,
     true, false},
    {"ipacsfmt", "進貨資料轉帳查詢處理", "lookipac", "進貨資料轉帳瀏覽視窗", "seekipac", "進貨轉帳資料查詢視窗", "seekipac", false, false, false},
    {"ibacsfmt", "進貨退出資料轉帳查詢處理", "lookibac", "進貨退出資料轉帳瀏覽視窗", "seekibac", "進退轉帳資料查詢視窗", "stdforms", false, false,
     false},
    {"coacsfmt", "應付沖帳資料轉帳查詢處理", "lookcasho", "應付沖帳資料轉帳瀏覽視窗", "seekcasho", "應付沖帳轉帳資料查詢視窗", "seekcasho", false,
     true, false},
};

QString u8(const char* text) { return QString::fromUtf8(text); }

} // namespace

store::ViewDef prepaymentBatchBrowseSet()
{
    return framework::BrowseList::sortable(store::ViewBuilder("sg", "preoacc_brs", "sg.preoacc")
                                               .from(QStringLiteral("sg.preoacc LEFT JOIN st.ctm ON ctm.ctmno = preoacc.ctmno"))
                                               .field("tranno", "C(10)", "preoacc.tranno")
                                               .field("datadate", "D", "preoacc.datadate")
                                               .field("ctmno", "C(10)", "preoacc.ctmno")
                                               .field("ctmname", "C(50)", "ctm.ctmname")
                                               .field("bdate", "D", "preoacc.bdate")
                                               .field("edate", "D", "preoacc.edate")
                                               .field("monthsec", "C(4)", "preoacc.monthsec")
                                               .build());
}

void registerTransferWindows(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    for (const BatchWindows& w : kWindows) {
        const trade::DocumentQueryKind* kind = trade::documentQueryKind(QLatin1String(w.query));
        const QString party = w.customer ? u8("客戶代號") : u8("廠商代號");
        const QString name = w.customer ? u8("客戶名稱") : u8("廠商名稱");
        registry.add(QLatin1String(w.query), [kind, w](FormEnv& e) {
            return std::make_unique<trade::DocumentQueryForm>(e, *kind, u8(w.queryCaption), QLatin1String(w.list));
        });
        // The match list answers ten blanks when cancelled or empty.
        QStringList listCaptions{u8("轉帳單號"), u8("轉帳日期"), party};
        QStringList listCells{QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party")};
        if (w.listName) {
            listCaptions << name;
            listCells << QStringLiteral("partyName");
        }
        listCaptions << u8("起始日") << u8("終止日");
        listCells << QStringLiteral("value0") << QStringLiteral("value1");
        QStringList pickCaptions{u8("轉帳單號"), u8("轉帳日期"), party, name, u8("起始日"), u8("終止日")};
        QStringList pickCells{QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party"), QStringLiteral("partyName"),
                              QStringLiteral("value0"), QStringLiteral("value1")};
        if (w.month) {
            listCaptions << u8("帳款月份");
            listCells << QStringLiteral("value2");
            pickCaptions << u8("帳款月份");
            pickCells << QStringLiteral("value2");
        }
        registry.add(QLatin1String(w.list), [w, listCaptions, listCells](FormEnv& e) {
            auto form = std::make_unique<trade::DocumentListForm>(e, u8(w.listCaption), listCaptions, QString(10, u' '), 2, false,
                                                                  QLatin1String(w.list));
            form->setCells(listCells);
            form->setEmptyAnswer(QString(10, u' '));
            return form;
        });
        // The picker answers "NOSHOW" when cancelled, a blank number when empty.
        registry.add(QLatin1String(w.picker), [w, kind, pickCaptions, pickCells](FormEnv& e) {
            auto form = std::make_unique<trade::DocumentListForm>(e, u8(w.pickerCaption), pickCaptions, QStringLiteral("NOSHOW"), 2, false,
                                                                  QLatin1String(w.pickerForm));
            form->setCells(pickCells);
            form->setPicker(kind);
            form->setEmptyAnswer(QString(10, u' '));
            return form;
        });
    }
    // Dates sort as dates, not by their display text.
    framework::registerBrowseList(registry, QStringLiteral("lookpreobrs"),
                                  {u8("預收款資料轉帳資料瀏覽"),
                                   {{u8("轉帳單號"), QStringLiteral("tranno")},
                                    {u8("轉帳日期"), QStringLiteral("datadate")},
                                    {u8("客戶代號"), QStringLiteral("ctmno")},
                                    {u8("客戶名稱"), QStringLiteral("ctmname")},
                                    {u8("預收日期從"), QStringLiteral("bdate")},
                                    {u8("預收日期止"), QStringLiteral("edate")},
                                    {u8("帳款月份"), QStringLiteral("monthsec")}},
                                   {{u8("轉帳單號"), QStringLiteral("tranno"), 0},
                                    {u8("轉帳日期"), QStringLiteral("datadate"), 1},
                                    {u8("客戶代號"), QStringLiteral("ctmno"), 2},
                                    {u8("客戶名稱"), QStringLiteral("ctmname"), 3}}},
                                  [](FormEnv&) { return prepaymentBatchBrowseSet(); });
}

} // namespace vn::accounting
