#pragma once
// The trade report windows as rows of one table: what each window shows
// (ranges, options, lists), what it reads, which derived columns it makes,
// what stays once per document, its order or group key, its layouts and its
// empty-result message. One window class (reportwindow.h) builds itself from
// a row and one of three family engines (engines.h) runs it:
//   Lines   one row per document line, streamed in the member's order;
//   Totals  one row per key (goods, customer) with the sums of its lines;
//   Parties one report per customer of a range (statements).

#include "framework/registry.h"
#include "store/result.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace vn::core {
class Globals;
}
namespace vn::store {
class Store;
}

namespace vn::trade::reports {

struct ReportRun;
struct Selection;

enum class Family { Lines, Totals, Parties };

// What a range of the window selects on.
enum class RangeKind { Dates, Customers, Goods, Months, Staff, Projects, Documents, Suppliers, Stocks, Courses };

struct RangeSpec {
    RangeKind kind;
    const char* caption;               // "銷貨期間 從"
    const char* column = "tradedate";  // the line column it bounds (dates); "h.salesno": the header's
    const char* prefillTable = "outp"; // smallest and largest value prefill (dates)
    const char* prefillField = "tradedate";
    bool today = false;                // dates: both ends start at the working date
    bool emptyBegin = false;           // with today: the begin field starts as the empty date
    // Codes: the bounds as typed, compared over the shorter text: a blank
    // bound sets no limit, an end bound takes in every code it begins.
    bool shorterText = false;
    bool blankBegin = false;           // codes: the begin field starts blank
};

// A derived column rule; the engines know each by its name.
enum class Derived {
    LineAmount,       // iamount = tradeqty × saleprice at three decimals
    Format6,          // main 282 "6": tradeqty := pqty1, saleprice := saleprice2
    TaxBasis,         // saleprice, saleprice2 := amount and cost on the basis of main 329, local currency
    NegatedReturns,   // return lines enter with negated quantity and amounts
    ZeroCostAverage,  // a return line's cost of 0 is the goods' average cost
    RoundReturnCost,  // a return line's cost is first rounded to the price decimals
    AverageCost,      // cost := saleprice2 ÷ tradeqty (÷ 1 when 0) at the price decimals
    ProfitRanking,    // pqty1, pqty2, pqty4 percentages and the ranking by the option
    // Receivables lists of document headers, sales and returns as one list:
    ReturnStatus,     // returns' amount, tax, moneypay, discount negated, recpno "退貨未沖"/"退貨已沖"; sales' recpno blank
    SettledBy273,     // main 273 "0": open documents and open returns only; otherwise all, open returns before offset ones
    SettledByOption,  // the option: 1 settled and offset, 2 open, 3 all
    SingleCustomer,   // one customer: the second order and layout, and the customer's name
    FirstPurchase,    // one row per customer whose first document ever lies in the period, by salesperson
    LatestLine,       // one row per key with the latest line of the period (a tie: the highest document and line)
    DocumentLines,    // a list of documents joined to its lines (alias l); a document without lines one row
    Envelopes,        // one envelope per customer with a document of the account month, reviewed before printing
    PerDocument,      // party runs: one sales slip per document of the range, in number order
    ProjectTotals,    // one row per project: the documents counted, amounts summed, the rest of its first document by date
    PerReferrer,      // party runs: one report per referrer (the documents' ctmno2) of its sales lines, with its dealer price
    PeriodStatements, // party runs: statements of a period of dates, its lines or (the option's second format) its documents
    ReceivableSummary,// one row per customer of an account month: earlier, this month's and later receivables and the total open
    // Goods, staff and delivery reports:
    LocalAmount,      // saleprice := the local line amount (negated with the quantity for returns)
    ReturnAverageCost,// a return line's cost is the goods' average cost (0 when not on file)
    RemarkFilter,     // the text box: lines whose trimmed remark holds the trimmed text, letter case kept
    StaffPrefix,      // the staff code: documents whose salesperson begins with it; blank, every document
    LineSums,         // nTaxamt, nAmtamt over the listed rows; an empty list is the member's message
    GoodsSales,       // party runs: goods sales totals, or with the second check box per warehouse at the master cost
    PerSender,        // party runs: one report per delivery person of the documents' lines or headers
    PickingSheet,     // party runs: the picking sheet, goods by 15 customer columns, a block per 15 customers
    PartyTotals,      // one row per party: its documents' and returns' amounts and tax summed as stored (purchases by supplier, sales by customer)
    SettlementSheet,  // one receipt or payment as a sheet of eight text columns: the documents it settled, the returns it offset
};

// A single code field with its picker (a settlement's number).
struct NumberBox {
    const char* caption;   // "沖帳序號"
    const char* picker;    // "seekcashin"
    const char* table;     // "cashin"
    const char* key;       // "cashino"
    const char* order;     // "cashinn"
};

// A column after the line table's: its name, its type and the SQL that
// makes it over the aliases i (line), h (header), c (customer), g (goods).
struct ExtraColumn {
    const char* name;
    const char* notation;
    const char* expr;   // nullptr: made by a derived rule of the same name
};

// A text pair: Traditional Chinese and English.
struct Words {
    const char* zh = nullptr;
    const char* en = nullptr;
    bool isEmpty() const { return !zh; }
};

struct ReportKind {
    const char* name;                  // the form-set name: "pdayoc"
    const char* caption;
    framework::MenuPosition function;  // pad and bar of its menu entry
    Family family;
    std::vector<RangeSpec> ranges;
    const char* optionCaption = nullptr;         // an option group, when the window has one
    std::vector<const char*> optionChoices = {};
    const char* option2Caption = nullptr;        // a second option group: the order
    std::vector<const char*> option2Choices = {};
    const char* checkCaption = nullptr;          // a check box: the second layout when ticked
    // A text box shown while the check box is ticked (the exclusion of
    // customers by user field 5); its caption, or the setting's when set.
    const char* textCaption = nullptr;
    // A second check box (the cost report of the goods totals); with
    // costCheck a user without the cost right may not tick it.
    const char* check2Caption = nullptr;
    bool costCheck = false;
    // Returns take part only while the check box is ticked.
    bool returnsOnCheck = false;
    // A text box filtering the rows (remark, delivery person): its caption,
    // its width and the hint beside it.
    const char* filterCaption = nullptr;
    int filterWidth = 10;
    const char* filterHint = nullptr;
    bool staffCode = false;       // one staff code "業務代號" with its name "業務名稱"
    bool staffList = false;       // "業務代號" as a list of the staff, blank for all
    bool layoutByOption2 = false; // the second option group picks the layout
    bool stockList = false;                      // a warehouse list, blank for every warehouse
    const char* stockCaption = "庫別代號";
    const char* stockNote = "(空白表示全部)";     // beside the list, where the member has one
    bool nameBoxes = false;            // the customer range's names beside it ("名稱")
    // A right-click on either customer code opens the customer query and
    // puts the customer chosen there into the field.
    bool customerQuery = false;
    bool kindList = false;             // "客戶類別"
    bool monthBox = false;             // an account month field
    const char* monthCaption = "對帳月份";
    const char* note = nullptr;        // "(F4中斷查詢)"
    bool modeless = false;
    // The option group chooses the period: option 1 shows the date range,
    // option 2 the account-month range; the other is hidden.
    bool periodSwitch = false;
    // A course code field with the course's name beside it.
    bool courseBox = false;
    // The caption with "%1" for the industry's word for courses, set after
    // the screen script, which cannot change it.
    const char* wordCaption = nullptr;
    // The only field: a code with its picker, prefilled from the opener.
    std::optional<NumberBox> number = {};
    // Opened by a form's print button under that form's function: the
    // output buttons need its print right, the adjust button its adjust right.
    bool callerRights = false;
    // Tables read: the line table and its header; the returns that take
    // part (empty when they do not). A list of documents reads the header
    // tables alone (lineTable == headerTable).
    const char* lineTable = "opitem";
    const char* headerTable = "outp";
    const char* headerKey = "tradeno";  // the line's document number in its header
    const char* returnLineTable = nullptr;
    const char* returnHeaderTable = nullptr;
    std::vector<ExtraColumn> extra = {};
    std::vector<Derived> derived = {};
    // Values kept once per document, on its last row in report order.
    std::vector<const char*> oncePerDocument = {};
    // Lines: the order keys over the line alias, one list per option value
    // (the first list when the option has none). Totals: the group key.
    std::vector<std::vector<const char*>> orders = {};
    std::vector<const char*> sums = {};
    // Layouts, one per option value (or one for all).
    std::vector<const char*> layouts = {};
    Words empty = {};
    // Party runs: the message when the parties of the list have nothing to
    // print (one chosen customer, or every referrer), where the member has one.
    Words emptyEach = {};
    // The window shows costs: a user without the cost right may not run it.
    bool needsCosts = false;
    // Totals of a short period hand their first page before the rest is
    // read (the key's index of the lines drives that page).
    bool firstPageApart = false;
    // Columns of costs, 0 for a user without the cost right.
    std::vector<const char*> costColumns = {"cost", "gcost"};
    // The member's own engine in place of its family's, for the rows another
    // area declares over its own tables (the course-service reports).
    store::Result<ReportRun> (*run)(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s) = nullptr;

    bool has(Derived d) const;
    QString layout(int option) const;
};

const std::vector<ReportKind>& reportKinds();
// The goods purchase and sales, goods totals, salesperson, delivery and
// picking windows, appended to the table.
void appendGoodsKinds(std::vector<ReportKind>& kinds);
// The rows of the party totals and the settlement prints.
void appendPartyKinds(std::vector<ReportKind>& kinds);
// The row of a window, or nullptr.
const ReportKind* reportKind(QStringView name);

} // namespace vn::trade::reports
