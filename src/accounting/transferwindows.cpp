/*
 * Registers the windows that find and pick transfer batches: a query window, a match list and a
 * picker for each row of one table, and a browse list for each row of another. The query window is
 * given the name of its match list, and the picker gets the same query kind, so the three work as
 * a set. Browse lists pair a view with a column design; both are built from the same customer and
 * month flags, because the design names fields that the view must supply.
 */
#include "accounting/transferwindows.h"

#include "framework/browselist.h"
#include "framework/registry.h"
#include "trade/documentqueryforms.h"

namespace vn::accounting {

namespace {

// Holds only pointers to string literals and flags, so a copy stays valid for the whole run and
// the factories can capture a row by value.
struct BatchWindows {
    const char* query;          // the query window, its caption
    const char* queryCaption;
    const char* list;           // the match list, its caption
    const char* listCaption;
    const char* picker;         // the batch picker, its caption, its form-set name
    const char* pickerCaption;
    const char* pickerForm;
    // Chooses customer or supplier captions for the party columns.
    bool customer;
    bool month;                 // the account month closes both lists
    bool listName;              // the match list shows the party's name
};

// Rows are filled by position, so a new member of the struct must be added to each row in the same
// place. The picker's form-set name mostly repeats its window name, but seekibac uses "stdforms".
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

// For the Chinese captions, which are UTF-8; window and table names are plain ASCII and go through
// QLatin1String, which would garble a caption.
QString u8(const char* text) { return QString::fromUtf8(text); }

} // namespace

// Builds the view behind a browse list. With table "outpacc" and customer set, it is named
// "outpacc_brs", reads sg.outpacc joined to st.ctm, and offers ctmno and ctmname; with customer
// off the same steps give supno and supname from st.sup.
store::ViewDef transferBatchBrowseSet(const QString& table, bool customer, bool month)
{
    // The party's name from its first record: a party stored twice lists the batch once.
    const QString p = customer ? QStringLiteral("ctm") : QStringLiteral("sup");
    const QString party = p + QStringLiteral("no");
    // Qualifies a field with the batch table. The party number is the join key and stands in both
    // tables, so without the prefix it would be ambiguous.
    auto own = [&table](const QString& f) -> QString { return table + u'.' + f; };
    store::ViewBuilder b(QStringLiteral("sg"), table + QStringLiteral("_brs"), QStringLiteral("sg.") + table);
    b.from(QStringLiteral("sg.%1 %1").arg(table)
           + framework::BrowseList::partnerJoin(QStringLiteral("st.") + p, p, party, own(party)));
    b.field(QStringLiteral("tranno"), "C(10)", own(QStringLiteral("tranno")));
    b.field(QStringLiteral("datadate"), "D", own(QStringLiteral("datadate")));
    b.field(party, "C(10)", own(party));
    b.field(p + QStringLiteral("name"), "C(50)", p + u'.' + p + QStringLiteral("name"));
    b.field(QStringLiteral("bdate"), "D", own(QStringLiteral("bdate")));
    b.field(QStringLiteral("edate"), "D", own(QStringLiteral("edate")));
    // Must follow the same flag as the design's month column, which looks for this field by name.
    if (month)
        b.field(QStringLiteral("monthsec"), "C(10)", own(QStringLiteral("monthsec")));
    return framework::BrowseList::sortable(b.build());
}

// Describes the columns and sort choices for the view that transferBatchBrowseSet() builds with
// the same flags. The period word is a stem: "銷貨日期" heads two columns, "銷貨日期從" and "銷貨日期止".
framework::BrowseListDesign transferBatchBrowseDesign(const char* title, const char* periodWord, bool customer, bool month)
{
    const QString party = customer ? u8("客戶") : u8("廠商");
    const QString partyField = customer ? QStringLiteral("ctmno") : QStringLiteral("supno");
    const QString nameField = customer ? QStringLiteral("ctmname") : QStringLiteral("supname");
    framework::BrowseListDesign d;
    d.title = u8(title);
    d.columns = {{u8("轉帳單號"), QStringLiteral("tranno")},
                 {u8("轉帳日期"), QStringLiteral("datadate")},
                 {party + u8("代號"), partyField},
                 {party + u8("名稱"), nameField},
                 {u8(periodWord) + u8("從"), QStringLiteral("bdate")},
                 {u8(periodWord) + u8("止"), QStringLiteral("edate")}};
    // The month goes at the end so that the positions of the first four columns, used by the sorts
    // below, do not shift.
    if (month)
        d.columns.append({u8("帳款月份"), QStringLiteral("monthsec")});
    // Each sort takes its caption from a column and repeats that column's position, 0 to 3, so
    // reordering the columns means renumbering here. The columns must be filled first.
    d.sorts = {{d.columns[0].caption, QStringLiteral("tranno"), 0},
               {d.columns[1].caption, QStringLiteral("datadate"), 1, framework::SortKind::Date},
               {d.columns[2].caption, partyField, 2},
               {d.columns[3].caption, nameField, 3}};
    return d;
}

// The same view as the "lookpreobrs" list registers; its flags have to match that row.
store::ViewDef prepaymentBatchBrowseSet() { return transferBatchBrowseSet(QStringLiteral("preoacc"), true, true); }

void registerTransferWindows(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    for (const BatchWindows& w : kWindows) {
        // The query factory dereferences this pointer when a window opens, so each query name in
        // the table has to be one that documentQueryKind() finds.
        const trade::DocumentQueryKind* kind = trade::documentQueryKind(QLatin1String(w.query));
        const QString party = w.customer ? u8("客戶代號") : u8("廠商代號");
        const QString name = w.customer ? u8("客戶名稱") : u8("廠商名稱");
        registry.add(QLatin1String(w.query), [kind, w](FormEnv& e) {
            return std::make_unique<trade::DocumentQueryForm>(e, *kind, u8(w.queryCaption), QLatin1String(w.list));
        });
        // The match list answers ten blanks when cancelled or empty.
        QStringList listCaptions{u8("轉帳單號"), u8("轉帳日期"), party};
        // Captions and cells pair up by position and are always extended together. The sales row
        // ends with six columns, the party name among them; a settlement row also has six, with
        // the month in place of the name.
        QStringList listCells{QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party")};
        if (w.listName) {
            listCaptions << name;
            listCells << QStringLiteral("partyName");
        }
        listCaptions << u8("起始日") << u8("終止日");
        listCells << QStringLiteral("value0") << QStringLiteral("value1");
        // The picker shows the party name for each kind, whatever listName says for the match
        // list.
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
            // Same ten blanks as the cancel answer, so a caller of the match list can't tell a
            // cancel from no match.
            form->setEmptyAnswer(QString(10, u' '));
            return form;
        });
        // The picker answers "NOSHOW" when cancelled, a blank number when empty.
        registry.add(QLatin1String(w.picker), [w, kind, pickCaptions, pickCells](FormEnv& e) {
            // Unlike the match list, a cancel here has its own answer, "NOSHOW", so a caller can
            // keep its present batch apart from an empty result.
            auto form = std::make_unique<trade::DocumentListForm>(e, u8(w.pickerCaption), pickCaptions, QStringLiteral("NOSHOW"), 2, false,
                                                                  QLatin1String(w.pickerForm));
            form->setCells(pickCells);
            form->setPicker(kind);
            form->setEmptyAnswer(QString(10, u' '));
            return form;
        });
    }
    // The transfer batches' browse lists, one per kind of batch.
    struct BatchList {
        const char* window;
        const char* table;
        const char* title;
        const char* periodWord;
        bool customer;
        bool month;     // the settlement batches carry an account month
    };
    // The month flag is set for cashiacc, cashoacc and preoacc, so these tables need a monthsec
    // field for the view to read.
    static const BatchList lists[] = {
        {"lookopacbrs", "outpacc", "銷貨資料轉帳資料瀏覽", "銷貨日期", true, false},
        {"lookobacbrs", "outbacc", "銷退資料轉帳資料瀏覽", "銷退日期", true, false},
        {"lookciacbrs", "cashiacc", "應收沖帳資料轉帳資料瀏覽", "收款日期", true, true},
        {"lookipacbrs", "inpacc", "進貨資料轉帳資料瀏覽", "進貨日期", false, false},
        {"lookibacbrs", "inpbacc", "進退資料轉帳資料瀏覽", "進退日期", false, false},
        {"lookcoacbrs", "cashoacc", "應付沖帳資料轉帳資料瀏覽", "付款日期", false, true},
        {"lookpreobrs", "preoacc", "預收款資料轉帳資料瀏覽", "預收日期", true, true},
    };
    // The design is built once, at registration, while the view is built whenever the factory is
    // called; the row is captured by value for that later call.
    for (const BatchList& l : lists)
        framework::registerBrowseList(registry, QLatin1String(l.window), transferBatchBrowseDesign(l.title, l.periodWord, l.customer, l.month),
                                      [l](FormEnv&) { return transferBatchBrowseSet(QLatin1String(l.table), l.customer, l.month); });
}

} // namespace vn::accounting
