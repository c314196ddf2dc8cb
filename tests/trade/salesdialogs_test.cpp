// The line dialogs and pickers of the sales forms: the goods query and its
// list (criteria by precedence, whole-field and literal matches, one or no
// match without a list, cancel), and the forms opening them from a cell;
// scanning and the browse-mode look-up, the receipt mark, the unit
// conversions, the quotation copy, the customer query, the picture zoom,
// the batch pick and the header's visibility settings.

#include "trade/goodspick.h"

#include "trade/goodsbatch.h"
#include "trade/linedialogs.h"
#include "framework/getimage.h"
#include "framework/lookup.h"
#include "masters/customerpickers.h"
#include "store/cursor.h"

#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "trade/tradeform.h"
#include "trade/tradescreens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <ostream>

// GoogleTest finds PrintTo through the namespace of the argument's type. QString is in the global
// one, so these stand outside vn::trade; they make a failed comparison show text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

// Modal windows are handed to drive, which plays the user. Unlike a real modal loop nothing closes
// the window afterwards, so a drive function has to end it itself with ok, cancel or pick.
class SalesDialogs : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; the rest must not
        // run without a store.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        // A fixed day keeps the results independent of the clock.
        g._xtoday = QDate(2026, 12, 1);
        g.setmark("", core::m241_outpmode, "1");
        g.setmark("", core::m247_quotmode, "1");
        g.setmark("", framework::m113_nocontinue, "1");
        // "0" takes the list price. Tests that need another price rule change this mark before
        // they open the form.
        g.setmark("", m271_saleprice, "0");
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(f);
        };
        registerScreens(registry);
    }
    // The four records are laid out so that each criterion can be told apart: G3 and G1 share
    // barcode 4711, K1 has three goods and K2 one, "MK-1" is the beginning of "MK-10", and two
    // names hold characters that are wildcards or letters of mixed case.
    void goods()
    {
        struct G {
            const char* code;
            const char* name;
            const char* maker;
            const char* barcode;
            const char* kind;
        };
        // Stored order differs from code order on purpose.
        for (const G& x : {G{"G3", "Zebra螺絲", "MK-1", "4711", "K1"}, G{"G1", "A%螺帽", "MK-2", "4711", "K1"}, G{"G2", "螺絲起子", "MK-10", "4712", "K2"},
                           G{"G4", "ab 墊片", "", "", "K1"}})
            add("st.goods", {{"goodno", x.code}, {"goodname", x.name}, {"sgoodno", x.maker}, {"gbarcode", x.barcode}, {"kindno", x.kind},
                             {"listprice", 100}, {"quantity", 4}, {"unit", "PCS"}});
        // The kinds are numbered against their code order, which shows whether a list follows
        // line_no or the code.
        add("st.gkind", {{"line_no", 1}, {"kindno", "K2"}});
        add("st.gkind", {{"line_no", 2}, {"kindno", "K1"}});
    }

    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript messages;
    std::function<void(framework::StdForms&)> drive;
};

QStringList codesOf(const QList<GoodsPickRow>& rows)
{
    QStringList out;
    for (const GoodsPickRow& r : rows)
        out << r.goodno;
    return out;
}

TEST_P(SalesDialogs, GoodsQueryByTheFirstCriterionGiven)
{
    goods();
    struct Case {
        GoodsPickQuery query;
        const char* code;       // answered without a list
        QStringList listed;     // several matches, in their order
    };
    // The query's members are the maker's code, barcode, kind and name, in order of precedence. In
    // the first case the barcode and kind would lead to G2, so the answer G3 proves that the later
    // criteria are ignored.
    const Case cases[] = {
        {{"MK-1", "4712", "K2", "螺"}, "G3", {}},            // the maker's code comes first, whole
        {{"MK", "", "", ""}, "", {}},                        // a part of the maker's code finds nothing
        {{"", "4711", "", ""}, "G3", {}},                    // a shared barcode: the first stored, no list
        {{"", "471", "", ""}, "", {}},                       // a part of the barcode finds nothing
        {{"", "", "K1", ""}, "", {"G1", "G3", "G4"}},        // a kind lists by code
        {{"", "", "K2", ""}, "G2", {}},                      // one match answers at once
        {{"", "", "", "螺"}, "", {"G1", "G3", "G2"}},        // a name lists by name
        {{"", "", "", "  螺絲 "}, "", {"G3", "G2"}},         // without its outer blanks
        {{"", "", "", "A%"}, "G1", {}},                      // "%" as it stands
        {{"", "", "", "%"}, "G1", {}},
        {{"", "", "", "_"}, "", {}},
        {{"", "", "", "AB"}, "", {}},                        // case-sensitive
        {{"", "", "", "無此"}, "", {}},
        {{"", "", "", ""}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.query.makerCode + "|" + c.query.barcode + "|" + c.query.kind + "|" + c.query.name).toStdString());
        auto a = findGoodsToPick(store(), c.query);
        ASSERT_TRUE(a) << a.message().toStdString();
        // A direct answer comes in code and several matches come in rows. Each case expects at
        // most one of them filled, and both empty means nothing was found.
        EXPECT_EQ(a->code, QString::fromUtf8(c.code));
        EXPECT_EQ(codesOf(a->rows), c.listed);
    }
    auto kinds = goodsKinds(store());
    ASSERT_TRUE(kinds);
    // The kinds come in line_no order, K2 before K1.
    EXPECT_EQ(*kinds, (QStringList{"K2", "K1"}));
}

TEST_P(SalesDialogs, GoodsQueryWindowAndListAnswer)
{
    goods();
    // One criterion at a time.
    {
        GetGoodsForm w(*env);
        ASSERT_TRUE(w.start({}));
        // One entry more than the two kinds on file.
        EXPECT_EQ(w.kindBox()->count(), 3);
        // A single character is enough to lock the other three criteria, and clearing the field
        // opens them again.
        w.barcodeEdit()->setText("4");
        EXPECT_FALSE(w.makerEdit()->isEnabled());
        EXPECT_FALSE(w.kindBox()->isEnabled());
        EXPECT_FALSE(w.nameEdit()->isEnabled());
        EXPECT_TRUE(w.barcodeEdit()->isEnabled());
        w.barcodeEdit()->clear();
        EXPECT_TRUE(w.makerEdit()->isEnabled() && w.kindBox()->isEnabled() && w.nameEdit()->isEnabled());
        w.kindBox()->setCurrentText("K1");
        EXPECT_FALSE(w.nameEdit()->isEnabled());
        w.release();
    }
    struct Case {
        const char* name;
        int pickRow;        // -1: the list is cancelled
        const char* answer;
        int listRows;       // -1: no list opens
    };
    // By name the matches for "螺" are G1, G3, G2, so row 1 is G3.
    const Case cases[] = {
        {"螺", 1, "G3", 3},       // picked from the list in name order
        {"螺", -1, "", 3},        // cancelled in the list
        {"墊片", 0, "G4", -1},    // one match, no list
        {"無此", 0, "", -1},      // none, no list, no message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays -1 unless the list window really opens, which tells "no list" from a list with no
        // rows.
        int listed = -1;
        drive = [&](framework::StdForms& f) {
            // The same function serves both windows, since runModal is called for the query and
            // again for the list; the type of the window tells which one is in hand.
            if (auto* q = dynamic_cast<GetGoodsForm*>(&f)) {
                q->nameEdit()->setText(QString::fromUtf8(c.name));
                q->ok();
            } else if (auto* l = dynamic_cast<GoodsPickList*>(&f)) {
                listed = l->list()->rowCount();
                EXPECT_EQ(l->list()->columnCount(), 7);
                if (c.pickRow < 0)
                    l->cancel();
                else
                    l->pick(c.pickRow);
            }
        };
        const QVariant answer = registry.openModal(*env, "getgoods");
        // The answer is filled with blanks to the 20 characters of a goods code. For "" this gives
        // 20 blanks, the result of a cancelled list as well as of a search without a match.
        EXPECT_EQ(answer.toString(), QString::fromUtf8(c.answer).leftJustified(20, u' '));
        EXPECT_EQ(listed, c.listRows);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
    drive = [](framework::StdForms& f) {
        if (auto* q = dynamic_cast<GetGoodsForm*>(&f))
            q->cancel();
    };
    EXPECT_EQ(registry.openModal(*env, "getgoods").toString(), QString(20, u' '));
}

TEST_P(SalesDialogs, FormsTakeThePickedGoodsIntoTheCell)
{
    goods();
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
    for (const char* form : {"output", "output1", "quot"}) {
        SCOPED_TRACE(form);
        auto made = registry.make(*env, QString::fromLatin1(form));
        auto* f = dynamic_cast<TradeForm*>(made.get());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->start({3, 2}));
        QString answer = "G2";
        // Captures answer by reference, so the change further down makes the same function search
        // for a code that does not exist.
        drive = [&](framework::StdForms& w) {
            if (auto* q = dynamic_cast<GetGoodsForm*>(&w)) {
                // "MK-10" belongs to G2 alone and so answers without a list.
                q->makerEdit()->setText(answer == "G2" ? "MK-10" : "nothing");
                q->ok();
            }
        };
        // Browsing: nothing opens.
        f->pickGoods();
        // In browse mode the form must not even ask, so its remembered pick stays empty.
        EXPECT_TRUE(f->cSelgoodno.isEmpty());
        ASSERT_TRUE(f->cmdmenu()->newClick());
        ASSERT_TRUE(f->document().header().setValue("ctmno", "C1"));
        // The pick goes into the current line, and a new document may start without one.
        if (f->document().lines().reccount() == 0)
            ASSERT_TRUE(f->document().lines().appendBlank());
        f->pickGoods();
        // The customer's code is kept at its full width, two characters and eight blanks.
        EXPECT_EQ(f->cSelctmno, "C1        ");
        EXPECT_EQ(f->document().lines().value("goodno").toString().trimmed(), "G2");
        // The cell's leave rule filled the line from the goods.
        EXPECT_EQ(f->document().lines().value("unit").toString().trimmed(), "PCS");
        // Nothing found: the cell keeps its value.
        answer = "none";
        f->pickGoods();
        // The empty answer is remembered as 20 blanks, but it must not overwrite the goods already
        // in the cell.
        EXPECT_EQ(f->cSelgoodno, QString(20, u' '));
        EXPECT_EQ(f->document().lines().value("goodno").toString().trimmed(), "G2");
        // The document was just for trying the pick, so entry is given up before the window is
        // released.
        f->cmdmenu()->abortClick();
        f->release();
        // Destroys the form that f points to, so f must not be used after this.
        made.reset();
    }
}

// A form of `name` started and, unless browsing, in a new document for C1.
std::unique_ptr<TradeForm> openForm(framework::ScreenRegistry& registry, framework::FormEnv& env, const char* name)
{
    // Returns null when the screen is unknown, is no TradeForm or refuses to start; callers check
    // for that. Whatever the name, the form starts under function 3, 2, the one a test must set
    // rights for. A caller that needs a document in entry clicks new or edit itself.
    auto made = registry.make(env, QString::fromLatin1(name));
    auto* f = dynamic_cast<TradeForm*>(made.get());
    // Here made still owns the window and destroys it on return.
    if (!f)
        return nullptr;
    // Ownership moves from the base pointer to the TradeForm pointer. Nothing may come between
    // giving it up and taking it again, or the window would leak.
    made.release();
    std::unique_ptr<TradeForm> form(f);
    if (!form->start({3, 2}))
        return nullptr;
    return form;
}

// Gives "line:goods" for each line not deleted, with the number cut at its decimal point; a line
// without goods reads "3:". It walks the form's own cursor and leaves it moved, so a caller must
// go to the line it wants afterwards.
QStringList lineGoods(TradeForm& f)
{
    QStringList out;
    store::Cursor& l = f.document().lines();
    for (int row = 1; row <= l.reccount(); ++row)
        if (l.go(row) && l.state() != store::RowState::Deleted)
            out << l.value("line_no").toString().section('.', 0, 0) + ":" + l.value("goodno").toString().trimmed();
    return out;
}

TEST_P(SalesDialogs, ScanningAddsOneLinePerScanAndLooksUpPricesWhileBrowsing)
{
    // A1 is also the beginning of A100 and A105, which is what the precedence cases rest on. The
    // barcodes are the codes with "BC" before them.
    for (const char* code : {"A1", "A100", "A105", "B2"})
        add("st.goods", {{"goodno", code}, {"gbarcode", QString(QString("BC") + code)}, {"goodname", QString(QString("名") + code)}, {"listprice", 50},
                         {"listprice2", 40}, {"scost", 30}, {"cost", 35}});
    // This barcode is also the beginning of the codes A100 and A105. It has no standard cost, so
    // its line expects cost 0.
    add("st.goods", {{"goodno", "X9"}, {"gbarcode", "A10"}, {"listprice", 70}});
    // Price level 2, so price setting "2" gives listprice2, 40, in place of the list price.
    add("st.ctm", {{"ctmno", "C1"}, {"outside", 2}});
    // An earlier sale to C1 at 44, which price setting "1" must find for B2; A105 has none and
    // falls back to 50.
    add("st.opitem", {{"tradeno", "OLD"}, {"ctmno", "C1"}, {"goodno", "B2"}, {"tradedate", QDate(2026, 11, 1)}, {"saleprice", 44}});
    struct Case {
        const char* priceSetting;
        QStringList scans;
        QStringList lines;     // line number:goods
        int lastPrice;
    };
    const Case cases[] = {
        {"0", {"A1"}, {"1:A1"}, 50},                        // an equal code wins over longer ones
        {"0", {"A10"}, {"1:X9"}, 70},                       // an exact barcode before codes beginning with the text
        {"0", {"A"}, {"1:A1"}, 50},                         // the lowest code beginning with the text
        {"0", {"BCB"}, {"1:B2"}, 50},                       // then a barcode beginning with it
        {"0", {"A1", "A1"}, {"1:A1", "2:A1"}, 50},          // twice: two lines
        {"1", {"B2"}, {"1:B2"}, 44},                        // the customer's latest price
        {"1", {"A105"}, {"1:A105"}, 50},                    // never bought: the list price
        {"2", {"A1"}, {"1:A1"}, 40},                        // the customer's level
        {"0", {"ZZ"}, {"0:"}, -1},                          // not found: "S 無此貨品條碼", nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.priceSetting) + " " + c.scans.join(',').toStdString());
        // Set before the form is opened in each case.
        g.setmark("", m271_saleprice, c.priceSetting);
        g.setmark("", m328_costbase, "0");
        auto f = openForm(registry, *env, "output");
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->cmdmenu()->newClick());
        // The customer has to be known before the scan, since two of the price rules depend on
        // him.
        ASSERT_TRUE(f->document().header().setValue("ctmno", "C1"));
        // An empty last line goes before the scanned one.
        if (f->document().lines().reccount() == 0)
            ASSERT_TRUE(f->document().lines().appendBlank());
        messages.clear();
        f->startScan();
        EXPECT_TRUE(f->scanning());
        for (const QString& scan : c.scans)
            f->scanned(scan);
        // For a code not found the expected "0:" is the blank line added above, still without
        // number and goods.
        EXPECT_EQ(lineGoods(*f), c.lines);
        if (c.lastPrice >= 0) {
            store::Cursor& l = f->document().lines();
            // Goes to the line of the last scan before its price, quantity and cost are read.
            ASSERT_TRUE(l.go(l.reccount()));
            EXPECT_EQ(decimalOf(l.value("saleprice")), Decimal(c.lastPrice));
            EXPECT_EQ(decimalOf(l.value("tradeqty")), Decimal(1));
            // A price of 70 marks the X9 case, the goods without a standard cost. The others show
            // 30, the standard cost, and not the 35 also on file.
            EXPECT_EQ(decimalOf(l.value("cost")), Decimal(c.lastPrice == 70 ? 0 : 30));   // main 328 "0": the standard cost
            EXPECT_TRUE(messages.shown().isEmpty());
        } else {
            EXPECT_EQ(messages.shown(), QStringList{"S 無此貨品條碼"});
        }
        f->scanned("");   // an empty entry ends scanning
        EXPECT_FALSE(f->scanning());
        f->cmdmenu()->abortClick();
        f->release();
    }
    // Browsing: the look-up shows the goods and its list price and changes nothing.
    add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1)}});
    // Opened without a new or edit click, so it stays in browse mode on S1. S1 has no lines, so a
    // line count of 0 afterwards proves that the look-ups added none.
    auto f = openForm(registry, *env, "output");
    ASSERT_TRUE(f);
    f->startScan();
    EXPECT_FALSE(f->scanGoodsLabel()->isHidden());
    f->scanned("A10");
    // The label is the code, "#" and the name; X9 has no name, so nothing follows the sign.
    EXPECT_EQ(f->scanGoodsLabel()->text(), "X9#");
    f->scanned("A105");
    EXPECT_EQ(f->scanGoodsLabel()->text(), "A105#名A105");
    EXPECT_EQ(decimalOf(f->scanPriceLabel()->text()), Decimal(50));
    EXPECT_EQ(f->document().lines().reccount(), 0);
    f->scanned("");
    EXPECT_TRUE(f->scanGoodsLabel()->isHidden());
    f->release();
}

TEST_P(SalesDialogs, ReceiptMarkTogglesTheStoredDocumentWhileBrowsingWithTheEditRight)
{
    add("st.ctm", {{"ctmno", "C1"}});
    add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1)}, {"unrecpmk", 0}});
    // Reads the table itself and not the form's cursor, so a change that reached just the screen
    // would fail here.
    auto stored = [this]() { return store().scalar("SELECT unrecpmk FROM st.outp WHERE tradeno = 'S1'")->toInt(); };
    {
        // In a block of its own, so that this form is gone before the rights are changed for the
        // next one.
        auto f = openForm(registry, *env, "output");
        ASSERT_TRUE(f);
        ASSERT_NE(f->button("recpmark"), nullptr);
        // Each call flips the mark, 0 to 1 and back to 0, and saves it at once without an edit
        // click. The header on screen has to follow the stored value.
        f->receiptMark();
        EXPECT_EQ(stored(), 1);
        EXPECT_EQ(f->document().header().value("unrecpmk").toInt(), 1);
        f->receiptMark();
        EXPECT_EQ(stored(), 0);
        // Editing: nothing happens.
        ASSERT_TRUE(f->cmdmenu()->editClick());
        f->receiptMark();
        EXPECT_EQ(stored(), 0);
        f->cmdmenu()->abortClick();
        f->release();
    }
    // Passwords on, viewing but no edit right: refused.
    g.setmark("", core::m40_password, "1");
    g.rightsMode = core::Globals::RightsMode::UserTable;
    // The ones at the front let the form open and show its data; the edit right is among the
    // zeros.
    g.setUr(3, 2, "1110000000");
    // Registers a plain window under the label screen's name before the form opens, since a button
    // whose screen has no entry is disabled and its click would do nothing. The refusal below is
    // then due to the rights.
    registry.add("plabelg2", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e); });
    auto f = openForm(registry, *env, "output");
    ASSERT_TRUE(f);
    messages.clear();
    f->receiptMark();
    // A refused call must leave the stored mark alone as well as show the message.
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(messages.shown(), QStringList{"S 使用權限不足,不可使用此功能"});
    // The label button: browse only, and the label function's right.
    messages.clear();
    f->button("labelbtn")->click();
    EXPECT_EQ(messages.shown(), QStringList{"S 使用權限不足,不可使用此功能"});
    f->release();
}

TEST_P(SalesDialogs, UnitConversionsPickedOnTheConversionForm)
{
    // W is stocked in 箱, which has two conversions; N is stocked in 桶, which has none.
    add("st.goods", {{"goodno", "W"}, {"unit", "箱"}, {"listprice", 120}});
    add("st.goods", {{"goodno", "N"}, {"unit", "桶"}});
    // 12 瓶 make 1 箱, so the 24 entered below become 24 / 12 = 2 in the stock unit.
    add("st.unitchg", {{"line_no", 1}, {"punit1", "瓶"}, {"unit", "箱"}, {"pquan1", 1}, {"pquan2", 12}});
    add("st.unitchg", {{"line_no", 2}, {"punit1", "打"}, {"unit", "箱"}, {"pquan1", 1}, {"pquan2", 2}});
    auto f = openForm(registry, *env, "output1");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    if (f->document().lines().reccount() == 0)
        ASSERT_TRUE(f->document().lines().appendBlank());
    // The quantity in the other unit is entered first, so the pick itself has to work out
    // tradeqty.
    ASSERT_TRUE(f->document().lines().setValues({{"goodno", "W"}, {"pqty1", 24}}));
    int rows = -1;
    int pick = 0;
    // rows and pick are captured by reference: rows reports what the list showed, and pick chooses
    // a row or, when negative, cancels.
    drive = [&](framework::StdForms& w) {
        auto* l = dynamic_cast<UnitChoiceList*>(&w);
        ASSERT_NE(l, nullptr);
        rows = l->list()->rowCount();
        EXPECT_EQ(l->list()->item(0, 2)->text(), "=");
        if (pick < 0)
            l->cancel();
        else
            l->pick(pick);
    };
    // A double click on the unit cell opens the same list that chooseUnit opens below.
    f->cellDoubleClicked("punit1");
    EXPECT_EQ(rows, 2);
    store::Cursor& l = f->document().lines();
    EXPECT_EQ(l.value("punit1").toString().trimmed(), "瓶");
    EXPECT_EQ(decimalOf(l.value("pquan2")), Decimal(12));
    EXPECT_EQ(decimalOf(l.value("tradeqty")), Decimal(2));   // 24 bottles are 2 boxes
    pick = -1;
    f->chooseUnit();
    // Cancelling keeps the unit picked before.
    EXPECT_EQ(l.value("punit1").toString().trimmed(), "瓶");
    // No conversion of the stock unit: the message, and no list.
    ASSERT_TRUE(l.setValue("goodno", "N"));
    // Set back to -1, so that a list opening by mistake would show up in the check below.
    rows = -1;
    messages.clear();
    f->chooseUnit();
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(messages.shown(), QStringList{"s 此庫存單位未建立單位換算值"});
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(SalesDialogs, QuotationCopiedFromAStoredOne)
{
    add("st.ctm", {{"ctmno", "C1"}});
    add("st.goods", {{"goodno", "A"}});
    add("st.goods", {{"goodno", "B"}});
    add("st.quot", {{"quotno", "Q1"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 11, 3)}, {"payment", "月結"}, {"tamount", 300}, {"salesno", "S9"}});
    add("st.qitem", {{"quotno", "Q1"}, {"line_no", 1}, {"goodno", "B"}, {"tradeqty", 1}, {"saleprice", 100}});
    add("st.qitem", {{"quotno", "Q1"}, {"line_no", 2}, {"goodno", "A"}, {"tradeqty", 2}, {"saleprice", 100}});
    // The prompt: a number not on file is refused and the window stays; cancel answers "".
    struct Case {
        const char* typed;
        bool accepted;
    };
    // An empty number is accepted like a stored one; Q9 is the one refused.
    for (const Case& c : {Case{"Q9", false}, Case{"Q1", true}, Case{"", true}}) {
        SCOPED_TRACE(c.typed);
        QuotAddForm w(*env);
        ASSERT_TRUE(w.start({}));
        w.numberEdit()->setText(c.typed);
        messages.clear();
        EXPECT_EQ(w.ok(), c.accepted);
        // OK answers the number at its full width of 10, so an empty entry gives ten blanks, which
        // differs from the "" of a cancel.
        if (c.accepted)
            EXPECT_EQ(w.unloadValue().toString(), QString::fromLatin1(c.typed).leftJustified(10, u' '));
        else
            EXPECT_EQ(messages.shown(), QStringList{"W此資料不在檔內"});
        // Cancelling after OK replaces the answer, so the same window can be checked for both ways
        // of closing.
        w.cancel();
        EXPECT_EQ(w.unloadValue().toString(), "");
    }
    auto f = openForm(registry, *env, "quot");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // The new quotation's own number and staff are filled in before the copy, to show that Q1's do
    // not replace them.
    ASSERT_TRUE(f->document().header().setValues({{"quotno", "Q2"}, {"salesno", "ME"}}));
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<QuotAddForm*>(&w)) {
            q->numberEdit()->setText("Q1");
            q->ok();
        }
    };
    f->copyQuotation();
    store::Cursor& h = f->document().header();
    EXPECT_EQ(h.value("ctmno").toString().trimmed(), "C1");
    EXPECT_EQ(h.value("payment").toString().trimmed(), "月結");
    EXPECT_EQ(h.value("salesno").toString().trimmed(), "ME");   // stays
    EXPECT_EQ(h.value("quotno").toString().trimmed(), "Q2");
    EXPECT_EQ(lineGoods(*f), (QStringList{"2:A", "1:B"}));       // by goods code, numbers as stored
    // The save's messages are added to the failure text, as the reason for a refusal is shown to
    // the user there.
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(" | ").toStdString();
    // Read back from the table, since the lines on the form are still in the copy's order.
    auto lines = store().exec("SELECT line_no, goodno FROM st.qitem WHERE quotno = 'Q2' ORDER BY line_no");
    ASSERT_TRUE(lines);
    QStringList stored;
    while (lines->next())
        stored << lines->value(0).toString().section('.', 0, 0) + ":" + lines->value(1).toString().trimmed();
    EXPECT_EQ(stored, (QStringList{"1:B", "2:A"}));   // the save put them back in line order
    f->release();
}

TEST_P(SalesDialogs, CustomerQueryAnswersACodeOrTheListsPick)
{
    masters::registerCustomerPickers(registry);
    // K1 begins with 0912 in tel1 and K2 in fax2, so both match the telephone search. K3 has 0912
    // inside tel2, after "02-", and must not match.
    add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "Ab%公司"}, {"idno", "12345678"}, {"tel1", "0912000111"}});
    add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "ab公司"}, {"fax2", "0912999"}});
    add("st.ctm", {{"ctmno", "K3"}, {"ctmname", "丙"}, {"tel2", "02-0912"}});
    struct Case {
        int box;             // -1 the code, 0 business no., 1 telephone, 2 name
        const char* text;
        int listed;          // rows the list showed, -1 none opened
        const char* answer;  // NOSHOW: the caller's value stays
    };
    const Case cases[] = {
        {-1, "K2", -1, "K2        "},
        {-1, "K9", -1, ""},                 // not on file: refused, the window stays
        {0, "12345678", -1, "K1        "},
        {0, "99999999", -1, "NOSHOW    "},
        {1, "0912", 2, "K2        "},       // begins with; ordered by tel1 (blank first)
        {2, "%", 1, "K1        "},          // a plain character
        {2, "無此", 0, "          "},        // the list opens, also empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Tells a search that opened no list (-1) from one that opened an empty list (0).
        int listed = -1;
        drive = [&](framework::StdForms& w) {
            if (auto* list = dynamic_cast<framework::MatchList*>(&w)) {
                listed = list->list() ? list->list()->reccount() : 0;
                // Takes the first row. For "0912" that is K2, whose blank tel1 sorts first; in an
                // empty list the same pick ends in ten blanks.
                list->grid()->pick(0);
            }
        };
        CustomerQueryForm form(*env);
        ASSERT_TRUE(form.start({}));
        // The code has a field of its own outside the three numbered criteria, hence the -1.
        if (c.box < 0)
            form.codeEdit()->setText(c.text);
        else
            form.criterion(c.box)->setText(c.text);
        // One criterion at a time.
        EXPECT_EQ(form.criterion(3)->isEnabled(), false);
        messages.clear();
        const bool closed = form.ok();
        EXPECT_EQ(listed, c.listed);
        // Here "" stands for a refusal. The ten blanks of the empty list are not an empty string,
        // so that case goes to the other branch and must close with an answer.
        if (QString::fromUtf8(c.answer).isEmpty()) {
            EXPECT_FALSE(closed);
            EXPECT_EQ(messages.shown(), QStringList{"W此資料不在檔內"});
        } else {
            EXPECT_EQ(form.unloadValue().toString(), QString::fromUtf8(c.answer));
        }
        form.release();
    }
}

TEST_P(SalesDialogs, PictureZoomAnswersThePathOnlyWhileTheCallerEdits)
{
    struct Case {
        int mode;
        const char* field;
        QString typed;
        QVariant answer;
    };
    // Three characters and 60 more make 63, longer than both limits, so the cut at 40 and at 50
    // shows.
    const QString longPath = QString("/p/") + QString(60, u'x');
    const Case cases[] = {
        {3, "goods.photopath", "/tmp/a.jpg", "/tmp/a.jpg"},
        {1, "sales.photopath", longPath, longPath.left(40)},   // the staff path keeps 40
        {3, "goods.photopath", longPath, longPath.left(50)},
        {2, "goods.photopath", "/tmp/a.jpg", QVariant()},       // browsing: only shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PictureZoom w(*env);
        // The window is given the field, the path shown at first and the caller's mode. In mode 2
        // the caller is browsing; modes 1 and 3 both allow a change.
        ASSERT_TRUE(w.start({c.field, "/tmp/old.jpg", c.mode}));
        EXPECT_EQ(w.image()->getkey1()->text1()->text(), "/tmp/old.jpg");
        EXPECT_EQ(w.image()->scmdbtn1()->isEnabled(), c.mode != 2);
        w.image()->getkey1()->text1()->setText(c.typed);
        w.leave();
        // While browsing the answer is an invalid value and not an empty path, although a text was
        // put in the field.
        EXPECT_EQ(w.unloadValue(), c.answer);
    }
}

TEST_P(SalesDialogs, BatchPickBringsInRangesAndTheQuotationTakesTheTickedRows)
{
    for (const char* code : {"A", "B", "C"})
        add("st.goods", {{"goodno", code}, {"goodname", QString(QString("品") + code)}, {"listprice", 10}, {"quantity", 3}});
    // Both ends of the range belong to it, so B to C brings in two goods.
    auto rows = bringInGoods(store(), "B", "C");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2);
    rows = bringInGoods(store(), "C", "A");   // from after to: nothing
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->isEmpty());
    // The name filter: contained, case-sensitive, "%" and "_" as they stand.
    for (const auto& [filter, count] : {std::pair{"品B", 1}, {"品", 3}, {"%", 0}, {"_", 0}}) {
        rows = bringInGoods(store(), "A", "C", QString::fromUtf8(filter));
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->size(), count) << filter;
    }

    // Five blank lines are expected after the lines brought in, here numbers 3 to 7.
    g.setmark("3", m3_35_blanklines, "05");
    // "0" takes the list price as the quotation's price.
    g.setmark("", m245_quotprice, "0");
    auto f = openForm(registry, *env, "quot");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // Cancelled: nothing comes in.
    drive = [](framework::StdForms& w) {
        if (auto* b = dynamic_cast<GoodsBatchPickForm*>(&w))
            b->cancel();
    };
    messages.clear();
    f->batchInsert();
    // A cancelled pick is reported to the user like one that brought nothing.
    EXPECT_EQ(messages.shown(), QStringList{"S 無資料代入"});
    // Brought in twice over overlapping ranges; two ticked, one with a typed quantity.
    drive = [](framework::StdForms& w) {
        auto* b = dynamic_cast<GoodsBatchPickForm*>(&w);
        ASSERT_NE(b, nullptr);
        // The window opens with the lowest and the highest goods code as its range.
        EXPECT_EQ(b->fromEdit()->text().trimmed(), "A");
        EXPECT_EQ(b->toEdit()->text().trimmed(), "C");
        b->toEdit()->setText("B");
        ASSERT_TRUE(b->bringIn());
        b->fromEdit()->setText("B");
        b->toEdit()->setText("C");
        ASSERT_TRUE(b->bringIn());
        // Bringing in adds to the rows already there and does not merge them, so B, in both
        // ranges, is listed twice.
        ASSERT_EQ(b->list()->rowCount(), 4);   // A B B C
        // Both ticked rows are B. They must become two separate lines, one with the stored values
        // and one with those typed.
        b->list()->item(1, 0)->setCheckState(Qt::Checked);
        b->list()->item(2, 0)->setCheckState(Qt::Checked);
        b->list()->item(2, 4)->setText("7");
        b->list()->item(2, 6)->setText("12");   // a typed list price is the price under main setting 245 "0"
        // A code not on file is refused.
        b->toEdit()->setText("ZZ");
        // The refusal adds nothing and keeps the ticks, so the OK that follows still takes the two
        // rows.
        EXPECT_FALSE(b->bringIn());
        b->ok();
    };
    f->batchInsert();
    // Two lines from the ticked rows, then the blank ones, which have a number but no goods.
    QStringList expected{"1:B", "2:B"};
    for (int i = 3; i <= 7; ++i)
        expected << QString::number(i) + ":";
    EXPECT_EQ(lineGoods(*f), expected);
    store::Cursor& l = f->document().lines();
    // The line list above moved the cursor, so each line is gone to before its values are read.
    ASSERT_TRUE(l.go(2));
    EXPECT_EQ(decimalOf(l.value("tradeqty")), Decimal(7));
    EXPECT_EQ(decimalOf(l.value("saleprice")), Decimal(12));
    ASSERT_TRUE(l.go(1));
    EXPECT_EQ(decimalOf(l.value("saleprice")), Decimal(10));
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(SalesDialogs, HeaderFieldsFollowTheirVisibilitySettings)
{
    g.setmark("5", m5_100_udfields, "1");
    // Each user field takes nine positions, its shown flag first and its caption after it. The
    // second field therefore has its flag at +9 and its caption from +10.
    g.setmark("5", m5_101_udfshown + 9, "1");           // the second user field
    g.setmark("5", m5_101_udfshown + 10, "批號    ");   // its caption
    g.setmark("5", m5_212_marks, "0");
    g.setmark("", core::m282_slipfmt, "0");
    auto f = openForm(registry, *env, "output");
    ASSERT_TRUE(f);
    // Asks whether the field would be visible inside the form, because isVisible() is false for a
    // field whose form is not on screen. A field that does not exist counts as hidden. Captures f
    // by reference, so it also serves the form opened second.
    auto shown = [&](const char* field) { return f->headerField(field) && f->headerField(field)->isVisibleTo(f.get()); };
    EXPECT_FALSE(shown("udfkey1"));
    EXPECT_TRUE(shown("udfkey2"));
    // The caption is stored with trailing blanks and shown without them.
    EXPECT_EQ(qobject_cast<framework::GetKey*>(f->headerField("udfkey2"))->label1()->text(), "批號");
    EXPECT_FALSE(shown("signo"));
    EXPECT_FALSE(f->button("recpmark")->isVisibleTo(f.get()));
    EXPECT_FALSE(f->findChild<QWidget*>("marks")->isVisibleTo(f.get()));
    EXPECT_FALSE(shown("discrate"));   // main 271 is not "4"
    EXPECT_FALSE(shown("curtype"));
    f->release();
    g.setmark("", m271_saleprice, "4");
    g.setmark("", m278_currency, "1");
    // A second form is opened after the marks change; the checks below are about what a newly
    // opened form shows.
    f = openForm(registry, *env, "output");
    ASSERT_TRUE(f);
    EXPECT_TRUE(shown("discrate"));
    EXPECT_TRUE(shown("curtype"));
    EXPECT_TRUE(shown("exrate"));
    // The customer's details beside his code; the open balance in place of the mobile with pshowunpay.
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}, {"attention", "林"}, {"tel1", "02-1"}, {"mobtel", "0912"}, {"idno", "A1"}});
    add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1)}, {"tamount", 150}, {"unpay", 150}, {"exrate", 1}});
    // The customer's details follow the current document, so the form has to stand on one of C1's
    // before they are read.
    ASSERT_TRUE(f->document().set().goTo("S1"));
    EXPECT_EQ(f->customerInfo(), "王小明  林  02-1    0912  A1");
    f->pshowunpay = true;
    // Just the balance part is looked for; 150 is the unpaid amount of S1.
    EXPECT_TRUE(f->customerInfo().contains("未收 150")) << f->customerInfo().toStdString();
    f->release();
}

// The line dialogs' and lists' titles, labels and headers, as their users read them.
TEST_P(SalesDialogs, LineDialogsAndListsShowTheirCaptions)
{
    struct Case {
        const char* window;
        const char* title;
        QStringList texts;   // labels, or a list's headers in order
    } cases[] = {
        {"getdiscrate", "請輸入折數", {"折數 ％"}},
        {"getcost", "輸入折數", {"成        本", "折        數 ％", "單位成本"}},
        {"lookiprice", "最近進貨進價", {"進貨單號", "進貨日期", "廠商代號", "廠商名稱", "進    價"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // The window is made but not started, so its title, labels and headers have to be there
        // from its construction.
        auto made = registry.make(*env, QString::fromLatin1(c.window));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->windowTitle(), QString::fromUtf8(c.title));
        QStringList shown;
        // A window with a table is judged by its column headers, one without by its labels.
        if (auto* list = made->findChild<QTableWidget*>())
            for (int i = 0; i < list->columnCount(); ++i)
                shown << list->horizontalHeaderItem(i)->text();
        else
            for (QLabel* l : made->findChildren<QLabel*>())
                shown << l->text();
        // For labels it is enough that the expected ones are among those shown. A list's headers
        // are compared as a whole below, so a missing, extra or moved column fails.
        for (const QString& t : c.texts)
            EXPECT_TRUE(shown.contains(t)) << t.toStdString() << " in " << shown.join(u'|').toStdString();
        if (made->findChild<QTableWidget*>())
            EXPECT_EQ(shown, c.texts);
    }
    // The sales form's "％" button and the return's goods-name column say what they do.
    auto f = openForm(registry, *env, "output");
    ASSERT_TRUE(f);
    ASSERT_NE(f->button("discbtn"), nullptr);
    EXPECT_EQ(f->button("discbtn")->toolTip(), QStringLiteral("整批單價折數"));
    f->release();
    f = openForm(registry, *env, "outpback");
    ASSERT_TRUE(f);
    auto* grid = f->findChild<framework::XBrowse*>();
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* m = grid->grid1()->model();
    ASSERT_NE(m, nullptr);
    // Maps each column's header to its tool tip. The header is the key exactly as shown, inner and
    // trailing blanks included; a key that is not there gives "" and fails the check.
    QHash<QString, QString> tips;
    for (int i = 0; i < m->columnCount(); ++i)
        tips.insert(m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), m->headerData(i, Qt::Horizontal, Qt::ToolTipRole).toString());
    EXPECT_EQ(tips.value(QStringLiteral("貨    品   名   稱")), QStringLiteral("按右鍵輸入貨品備註"));
    EXPECT_EQ(tips.value(QStringLiteral("退貨數量 ")), QStringLiteral("按滑鼠右鍵可計算數量"));
    f->release();
}

VN_INSTANTIATE_ENGINES(SalesDialogs);

} // namespace
} // namespace vn::trade
