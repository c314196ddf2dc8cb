// The rows of the trade report windows held to the facts of each window,
// typed here by hand: form name, caption, function row, modal or modeless,
// ranges with their prefills, option groups, check box, lists, notes,
// layouts and messages. A row that drifts from its window fails here.

#include "trade/reports/kinds.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace vn::trade::reports;

namespace {

// A range as "kind caption prefill": dates by their prefill ("min..max
// table.field", "today..today", "empty..today", "empty..max table.field"),
// codes by theirs ("first..last", "blank..last", "~" where the bounds
// compare over the shorter text), account months by the working date.
QString rangeText(const RangeSpec& r)
{
    // Indexed by the number of the RangeKind, so the texts must keep the order of that enum, and a
    // new kind needs its text at the same place.
    static const char* const kinds[] = {"dates", "customers", "goods", "months", "staff", "projects", "documents"};
    QString prefill;
    switch (r.kind) {
    case RangeKind::Dates:
        // With today set, the prefill table and field do not enter the text, so they are not
        // compared for such a range.
        if (r.today)
            prefill = r.emptyBegin ? QStringLiteral("empty..today") : QStringLiteral("today..today");
        else
            prefill = QStringLiteral("%1 %2.%3")
                          .arg(r.emptyBegin ? QStringLiteral("empty..max") : QStringLiteral("min..max"),
                               QString::fromUtf8(r.prefillTable), QString::fromUtf8(r.prefillField));
        break;
    case RangeKind::Months: prefill = QStringLiteral("month of today"); break;
    // The ranges over codes: customers, goods, staff, projects and documents differ only in the
    // word taken from kinds.
    default:
        prefill = r.blankBegin ? QStringLiteral("blank..last") : QStringLiteral("first..last");
        if (r.shorterText)
            prefill += QStringLiteral(" ~");
        break;
    }
    // The three-argument form of arg fills the places in one pass, so a percent sign in a caption
    // is not taken for another place. A result reads "dates 報價期間 從 min..max quot.datadate".
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(kinds[int(r.kind)]), QString::fromUtf8(r.caption), prefill);
}

// Joins a group into one text such as "排序方式:依日期/依客戶", so a changed, missing or reordered choice
// shows up. Without a caption the group counts as absent and gives an empty string.
QString choices(const char* caption, const std::vector<const char*>& options)
{
    if (!caption)
        return {};
    QStringList out;
    for (const char* o : options)
        out << QString::fromUtf8(o);
    return QString::fromUtf8(caption) + u':' + out.join(u'/');
}

// A null pointer becomes a null QString, which Qt compares as equal to an empty one, so an absent
// text and "" count as the same here.
QString text(const char* t) { return t ? QString::fromUtf8(t) : QString(); }

// The rows below fill this struct by position, so a field added in the middle must be added at the
// same place in each of them. A null text means that the window has no such part.
struct Facts {
    const char* name;
    const char* caption;
    int pad, bar;
    bool modeless;
    Family family;
    QStringList ranges;
    const char* month;         // the account month box's caption, or none
    const char* option;        // "caption:choice/choice"
    const char* option2;
    const char* check;
    const char* textBox;
    const char* stock;         // the warehouse list's caption
    bool kindList;
    bool nameBoxes;
    const char* note;
    // The order counts, because a window with two layouts chooses between them: in ptctmde1 the
    // second is for one chosen customer.
    QStringList layouts;
    const char* empty;
    const char* emptyEach;
};

const std::vector<Facts>& facts()
{
    const Family L = Family::Lines, T = Family::Totals, P = Family::Parties;
    // Built on the first call and kept, so the reference returned stays valid. Captions are
    // compared character for character, with the spaces inside "庫      別" included. Copying a text
    // from the table under test would make its comparison worthless.
    static const std::vector<Facts> all = {
        {"pdayqc", "客戶歷史報價明細列印", 3, 6, false, L,
         {"dates 報價期間 從 min..max quot.datadate", "goods 貨品代號 從 first..last", "customers 客戶代號 從 first..last"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rpdayqc"}, nullptr, nullptr},
        {"pdayoc", "客戶銷貨明細列印", 3, 7, false, L,
         {"dates 銷貨期間 從 min..max outp.tradedate", "customers 客戶代號 從 first..last"},
         nullptr, "排序方式:依日期/依客戶", nullptr, nullptr, nullptr, nullptr, true, false, nullptr, {"rpdayoc"}, nullptr, nullptr},
        {"pdayob", "期間銷退資料列印", 3, 10, false, L,
         {"dates 銷退期間 從 min..max outback.tradedate", "customers 客戶代號 從 first..last", "goods 貨品代號 從 first..last"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rpdayob"}, nullptr, nullptr},
        {"pdayci", "期間收款明細表", 5, 8, false, L,
         {"dates 查詢期間 從 min..max cashin.datadate", "customers 客戶代號 從 first..last"},
         nullptr, "查詢方式:一般/票據", nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rpdayci", "rpdaycck"}, nullptr, nullptr},
        {"pprofit", "銷貨毛利分析表列印", 8, 2, false, T,
         {"goods 貨品代號 從 first..last", "dates 銷售期間 從 min..max outp.tradedate"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rpprofit"}, "W無此資料", nullptr},
        {"pctmtotc", "客戶毛利總計分析表", 8, 1, false, T,
         {"customers 客戶代號 從 first..last", "dates 鎖售期間 從 min..max outp.tradedate"},
         nullptr, "資料排名:依銷售利潤/依毛利率", nullptr, nullptr, nullptr, nullptr, true, false, nullptr, {"rpctmtotc"}, "W無此資料", nullptr},
        {"pctmde", "客戶對帳單明細查詢列印", 5, 1, false, P, {"customers 客戶代號 從 first..last"},
         "對帳月份", nullptr, nullptr, nullptr, nullptr, nullptr, false, false, "(F4中斷查詢)", {"rpctmdel"}, "S無此查詢資料", nullptr},
        {"pctmde3", "應收對帳單總計表", 5, 2, false, P, {"customers 客戶代號 從 first..last"},
         "對帳月份", nullptr, nullptr, nullptr, nullptr, nullptr, false, false, "(F4中斷查詢)", {"rpctmde3"}, "S無此查詢資料", nullptr},
        // The second layout when one customer is chosen.
        {"ptctmde1", "應收帳款統計表", 5, 4, false, L, {"months 對帳月份 從 month of today", "customers 客戶代號 從 first..last"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rptctmde2", "rptctmde3"}, nullptr, nullptr},
        // The second layout with subtotals per customer.
        {"ptctmde2", "期間應收帳款明細表", 5, 5, false, L,
         {"customers 客戶代號 從 first..last", "dates 銷貨日期 從 min..max outp.tradedate"},
         nullptr, "資料型態:已沖/未沖/全部", "排序方式:客戶+銷貨日期/客戶+帳款月份/銷貨日期+單號", "依客戶小計", nullptr, "庫別代號", false, false,
         nullptr, {"rptctmde5", "rptctmde4"}, nullptr, nullptr},
        {"penvelop", "帳款信封列印", 5, 3, false, T, {"customers 客戶代號 從 first..last"},
         "帳款月份", nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rpenvelop"}, nullptr, nullptr},
        {"ptctmde", "客戶應收對帳總表", 5, 6, true, T, {"customers 客戶代號 從 first..last"},
         "對帳月份", "排序方式:客戶代號/是否交易過", nullptr, "含未交易客戶", "自定(C5)", nullptr, false, false, nullptr, {"rptctmde1"}, "S無資料",
         nullptr},
        // No menu entry opens it: the function of windows without one.
        {"pctmded", "期間客戶應收對帳單列印", 42, 1, true, P,
         {"customers 客戶代號 從 first..last", "dates 銷貨期間 從 today..today"},
         nullptr, "報表格式:明細表/總表", nullptr, nullptr, nullptr, nullptr, false, false, "(按F4中斷列印)", {"rpctmded", "rpctmdedt"},
         "S無此查詢資料", "S 查無資料"},
        {"pdayoc3", "客戶最近銷售報表", 10, 4, false, T,
         {"dates 銷貨期間 從 empty..today", "customers 客戶代號 從 first..last"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rpdayoc3"}, nullptr, nullptr},
        // The slips' layouts come from the sales settings.
        {"pdayoutp", "銷貨整批列印處理", 3, 4, false, P,
         {"dates 銷貨期間 從 empty..max outp.tradedate", "documents 銷貨單號 從 blank..last", "customers 客戶代號 從 blank..last"},
         nullptr, nullptr, nullptr, "不印單價 (金額欄印0元)", nullptr, "庫      別", false, false, "按F4中斷列印", {}, nullptr, nullptr},
        {"projoutpi", "專案銷貨明細報表", 3, 11, true, L,
         {"dates 銷貨日期 從 empty..max outp.tradedate", "customers 客戶代號 從 blank..last ~", "projects 專案代號 從 blank..last ~"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rprojoutpi"}, nullptr, nullptr},
        {"projoutptot", "專案銷貨統計報表", 3, 12, true, T,
         {"dates 銷貨日期 從 empty..max outp.tradedate", "customers 客戶代號 從 blank..last ~", "projects 專案代號 從 blank..last ~"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rprojoutptot"}, nullptr, nullptr},
        {"pdfsales", "業務首購客戶明細", 9, 7, true, T, {"dates 查詢期間 從 today..today", "staff 業務代號 從 first..last"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, nullptr, {"rpdfsales"}, "S 查無資料", nullptr},
        {"pcbonus", "介紹人業績明細表", 9, 8, true, P,
         {"dates 銷貨期間 從 min..max outp.tradedate", "customers 介  紹  人 從 first..last ~"},
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, true, nullptr, {"rpcbonus"}, "S無此查詢資料", "S無資料"},
    };
    return all;
}

// Goes from the facts to the table, so a new window is held to its facts only after a row has been
// added to facts().
TEST(TradeReportKinds, EachWindowsRowHoldsItsFacts)
{
    for (const Facts& f : facts()) {
        SCOPED_TRACE(f.name);
        // Counts the rows by name because the lookup below returns a single one and would hide a
        // second row with the same name.
        int rows = 0;
        for (const ReportKind& k : reportKinds())
            rows += QLatin1String(k.name) == QLatin1String(f.name);
        EXPECT_EQ(rows, 1);
        const ReportKind* k = reportKind(QString::fromLatin1(f.name));
        // Has to stop the test, since each line after it reads through k.
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(text(k->caption), QString::fromUtf8(f.caption));
        EXPECT_EQ(k->function.pad, f.pad);
        EXPECT_EQ(k->function.bar, f.bar);
        EXPECT_EQ(k->modeless, f.modeless);
        EXPECT_EQ(k->family, f.family);
        // Comparing the ranges as texts checks their number, order, captions and prefills in one
        // step, and a failure prints both lists.
        QStringList ranges;
        for (const RangeSpec& r : k->ranges)
            ranges << rangeText(r);
        EXPECT_EQ(ranges, f.ranges);
        // The caption counts only while the month box is switched on. A row with the box off
        // matches a null month whatever caption it holds, and the warehouse list below works the
        // same way.
        EXPECT_EQ(k->monthBox ? text(k->monthCaption) : QString(), text(f.month));
        EXPECT_EQ(choices(k->optionCaption, k->optionChoices), text(f.option));
        EXPECT_EQ(choices(k->option2Caption, k->option2Choices), text(f.option2));
        EXPECT_EQ(text(k->checkCaption), text(f.check));
        EXPECT_EQ(text(k->textCaption), text(f.textBox));
        EXPECT_EQ(k->stockList ? text(k->stockCaption) : QString(), text(f.stock));
        EXPECT_EQ(k->kindList, f.kindList);
        EXPECT_EQ(k->nameBoxes, f.nameBoxes);
        EXPECT_EQ(text(k->note), text(f.note));
        QStringList layouts;
        for (const char* l : k->layouts)
            layouts << QString::fromUtf8(l);
        EXPECT_EQ(layouts, f.layouts);
        // Only the zh text of a message is compared, with the letter in front of it, so "W無此資料"
        // and "S無此資料" would differ.
        EXPECT_EQ(text(k->empty.zh), text(f.empty));
        EXPECT_EQ(text(k->emptyEach.zh), text(f.emptyEach));
    }
}

} // namespace
