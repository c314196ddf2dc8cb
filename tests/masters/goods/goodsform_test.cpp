// The goods screen: what it shows by the settings, the save's and the
// delete's refusals, "複製", the unit buttons, and the locate after a query
// (in name order after a name query).

#include "goodsfixture.h"

#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "masters/copyprompt.h"
#include "masters/goodscompanions.h"
#include "masters/goodsform.h"
#include "masters/goodssettings.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "support/documentlayoutcheck.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vn::test {
namespace {

using framework::StdForms;
using masters::GoodsForm;

// Drives the goods screen as a user would and checks the row on the form, the messages shown and
// the stored table. Tests open the form through open() once the settings they need are in place,
// press its buttons or call its click methods, and release it at the end. Windows the form opens
// on the way are answered by env->runModal, which must be set before the click because it runs
// inside it. Code order (A1, B1, C1) differs from name order (Apple, Melon, Pear), so the row a
// test lands on can show which order is in force.
class GoodsFormTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (IsSkipped())
            return;
        // The tests of this class all run with this setting at 1; none of them sets it otherwise.
        g.setmark({}, framework::m113_nocontinue, "1");
        addGoods("A1", "Pear");
        addGoods("B1", "Apple");
        addGoods("C1", "Melon");
        addSupplier("S1", QString::fromUtf8("甲廠"));
    }
    // The caller owns the form and releases it before it is destroyed. A failed start is reported
    // by EXPECT, since ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<GoodsForm> open()
    {
        auto f = std::make_unique<GoodsForm>(*env);
        EXPECT_TRUE(f->start({}));
        return f;
    }
    static QString code(const GoodsForm& f) { return f.goods()->value("goodno").toString(); }
};

// Costs are hidden only when the user table is in force and the cost mark is not 1. The three
// cases give shown (passwords off, mark -1), hidden (user table, mark 0) and shown (user table,
// mark 1).
TEST_P(GoodsFormTest, ShowsStockDealersAndCostsBySettings)
{
    struct Case { const char* stock; const char* dealers; core::Globals::RightsMode mode; int costmark; };
    using M = core::Globals::RightsMode;
    for (const Case& c : {Case{"0", "0", M::PasswordsOff, -1}, Case{"1", "1", M::UserTable, 0}, Case{"1", "0", M::UserTable, 1}}) {
        g.setmark("5", masters::m5_155_stock, c.stock);
        g.setmark({}, masters::m274_dealerprices, c.dealers);
        g.rightsMode = c.mode;
        g._xcostmark = c.costmark;
        // A new form for each case, opened after the settings and rights have been changed.
        auto f = open();
        const bool stock = QString(c.stock) == u"1";
        // isHidden() tells whether the widget itself was hidden; isVisible() would also be false
        // for a shown field whose window is not on the screen.
        for (const char* field : {"quantity", "safeqty", "lastin", "lastout"})
            EXPECT_EQ(!f->field(field)->isHidden(), stock) << field;
        EXPECT_EQ(!f->button("stock")->isHidden(), stock);
        EXPECT_EQ(!f->field("listprice3")->isHidden(), QString(c.dealers) == u"1");
        const bool costs = c.mode != M::UserTable || c.costmark == 1;
        EXPECT_EQ(!f->field("cost")->isHidden(), costs);
        EXPECT_EQ(!f->field("scost")->isHidden(), costs);
        f->release();
    }
    g.rightsMode = M::PasswordsOff;
}

TEST_P(GoodsFormTest, StandsOnTheDocumentLayout)
{
    // Stock has to be switched on, or the stock button checked below would be hidden.
    g.setmark("5", masters::m5_155_stock, "1");
    auto f = open();
    // The description takes the room under the fields; the unit buttons
    // stand beside their units, the weight unit beside the weight.
    QList<QPushButton*> helpers;
    // The two unit buttons are not in this list because they are children of their unit fields,
    // which is checked separately below.
    for (const char* b : {"copy", "stock", "desc12", "more", "zoom"})
        helpers.append(f->button(b));
    expectOnDocumentLayout(*f, f->field("desc2"), helpers);
    EXPECT_EQ(f->button("unit1")->parentWidget(), f->field("punit1"));
    EXPECT_EQ(f->button("unit2")->parentWidget(), f->field("punit2"));
    EXPECT_EQ(f->field("gwunit")->parentWidget(), f->field("gw"));
    QStringList besideRate;
    for (const QLabel* l : f->field("discrate")->findChildren<QLabel*>())
        besideRate.append(l->text());
    // The comparison is exact: the blanks inside the caption and the order of the two labels both
    // count.
    EXPECT_EQ(besideRate, (QStringList{QStringLiteral("折        數"), QStringLiteral("％")}));
    // The tip sits on the line edit inside the field, not on the field itself.
    EXPECT_EQ(f->field("gwunit")->findChild<QLineEdit*>()->toolTip(), QStringLiteral("重量單位,如KG"));
    // Stock by warehouse is a picture with its tip.
    EXPECT_TRUE(f->button("stock")->text().isEmpty());
    EXPECT_EQ(f->button("stock")->toolTip(), QStringLiteral("查詢各個分倉庫存"));
    for (const char* b : {"unit1", "unit2"})
        EXPECT_EQ(f->button(b)->toolTip(), QStringLiteral("抓出計量單位換算值"));
    auto* help = f->findChild<framework::FHelp*>(QStringLiteral("fhelp1"));
    // ASSERT, because the next line reads through the pointer and the search by object name may
    // find nothing.
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->ptopic, QStringLiteral("CH05"));
    f->release();
}

// A refused save leaves the new record open, so the same entry is filled in and saved without a
// second newClick(). The count of 3 is the three goods from SetUp.
TEST_P(GoodsFormTest, BlankCodeRefusedAndNewCodeSaved)
{
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("S 貨品代號無法為空白,故不可存檔")));
    EXPECT_EQ(count("st.goods"), 3);
    ASSERT_TRUE(f->goods()->setValues({{"goodno", "D1"}, {"goodname", "Kiwi"}}));
    EXPECT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(count("st.goods", "goodno = 'D1'"), 1);
    f->release();
}

TEST_P(GoodsFormTest, NewCodeStoredMeanwhileIsRefused)
{
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->goods()->setValues({{"goodno", "D1"}, {"goodname", "mine"}}));
    // A second connection stores D1 after the code has been entered here, so the clash can be
    // found only when saving.
    auto other = temp().openAnother();
    ASSERT_TRUE(other->run("INSERT INTO st.goods (goodno, goodname) VALUES ('D1', 'theirs')"));
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_EQ(count("st.goods", "goodno = 'D1'"), 1);
    // The refusal keeps what the user typed; the stored row remains the other connection's.
    EXPECT_EQ(f->goods()->value("goodname").toString(), "mine");
    f->release();
}

// The form opens on A1, which the document row T1 uses, so that delete is refused. B1 is used by
// no document and goes.
TEST_P(GoodsFormTest, DeleteRefusedWhileDocumentsUseTheGoods)
{
    ASSERT_TRUE(schema::buildAll(store(), {}));
    run("INSERT INTO st.opitem (tradeno, goodno) VALUES ('T1', 'A1')");
    auto f = open();
    // The answer must be queued before the click that asks for it, and again before the second
    // delete.
    messages.answer(6);
    EXPECT_FALSE(f->cmdmenu()->delClick());
    EXPECT_EQ(count("st.goods", "goodno = 'A1'"), 1);
    f->locate("B1");
    messages.answer(6);
    EXPECT_TRUE(f->cmdmenu()->delClick());
    EXPECT_EQ(count("st.goods", "goodno = 'B1'"), 0);
    f->release();
}

TEST_P(GoodsFormTest, CopyFillsTheRecordBeingEntered)
{
    // The supplier and size are expected in the copy. The list price of 5 is there to show that
    // prices are not taken over: the copy has 0.
    run("UPDATE st.goods SET supno = 'S1', gsize = 'Big', listprice1 = 5 WHERE goodno = 'A1'");
    auto f = open();
    EXPECT_EQ(f->button("copy")->text(), QString::fromUtf8("複製(&Q)"));   // Alt+Q
    f->copyClick();   // browsing: nothing
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_TRUE(f->cmdmenu()->newClick());
    f->copyClick();
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("S請先輸入貨品代號")));
    ASSERT_TRUE(f->goods()->setValue("goodno", "N1"));
    // The cast to a reference throws if another window than the copy prompt opens, so a wrong
    // window cannot pass unnoticed.
    env->runModal = [](StdForms& p) {
        auto& prompt = dynamic_cast<masters::CopyPrompt&>(p);
        prompt.code()->text1()->setText("A1");
        // setText() does not send textEdited, so the signal is emitted to make the code count as
        // typed.
        Q_EMIT prompt.code()->text1()->textEdited("A1");
        EXPECT_TRUE(prompt.confirm());
    };
    f->copyClick();
    EXPECT_EQ(f->goods()->value("gsize").toString(), "Big");
    EXPECT_EQ(f->goods()->value("goodno").toString(), "N1");
    // The copy also brings the supplier's name on the form up to date, not just the supplier code
    // in the row.
    EXPECT_EQ(f->supname()->text(), QString::fromUtf8("甲廠"));
    EXPECT_TRUE(f->goods()->value("listprice1").value<store::Decimal>().isZero());
    // Still three goods: the copy lives in the row being entered until it is saved.
    EXPECT_EQ(count("st.goods"), 3);
    f->release();
}

// unitClick(true) fills punit1 and pquan1, unitClick(false) fills punit2 and pquan2. Before any
// list opens, the stock unit must be filled in and have a conversion on file.
TEST_P(GoodsFormTest, UnitButtonsTakeTheFactorFromAConversion)
{
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->editClick());
    ASSERT_TRUE(f->goods()->setValue("unit", ""));
    f->unitClick(true);
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("S 未輸入計量單位")));
    ASSERT_TRUE(f->goods()->setValue("unit", "PCS"));
    f->unitClick(true);
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("S 單位換算資料中,無庫存單位為PCS 的資料")));
    run("INSERT INTO st.unitchg (punit1, pquan2, pquan1, unit) VALUES ('BOX', 1, 12, 'PCS')");
    // The form opens the list by this name, so a picker is registered under it; its own rows play
    // no part, as runModal gives the answer.
    registry.add("lookunitchg", [](framework::FormEnv& e) {
        return std::make_unique<framework::PickerForm>(e, "units", "goods_sv", QList<framework::PickerColumn>{{"goodno", "x"}});
    });
    // The answer is one text: the unit in the first eight characters, then the sales quantity and
    // the stock quantity. 1 BOX for 12 PCS gives a factor of 12.0000.
    QString answer = "BOX     1.0000   12.0000";
    // answer is captured by reference, so changing it below changes what the next opened list
    // returns.
    env->runModal = [&](StdForms& p) {
        p.pkeyvalue = answer;
        p.release();
    };
    f->unitClick(true);
    EXPECT_EQ(f->goods()->value("punit1").toString(), "BOX");
    EXPECT_EQ(f->goods()->value("pquan1").value<store::Decimal>().toString(4), "12.0000");
    // A cancelled list and a sales value of 0 change nothing.
    answer = "NOSHOW";
    f->unitClick(false);
    answer = "CTN     0.0000   24.0000";
    f->unitClick(false);
    EXPECT_EQ(f->goods()->value("punit2").toString(), "");
    EXPECT_TRUE(f->goods()->value("pquan2").value<store::Decimal>().isZero());
    // Drops the edit, so BOX and its factor are not stored.
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(GoodsFormTest, QueryLocatesAndANameQueryKeepsNameOrder)
{
    auto f = open();
    ASSERT_EQ(code(*f), "A1");
    // The goods query window opened by the toolbar: a name matching one item.
    env->runModal = [](StdForms& p) {
        auto& w = dynamic_cast<masters::GoodsFmt&>(p);
        w.criterion(masters::GoodsCriterion::Name)->setText("Apple");
        w.confirm();
    };
    f->queryClick();
    EXPECT_EQ(code(*f), "B1");
    EXPECT_TRUE(f->inNameOrder());
    // Name order: Apple, Melon, Pear.
    EXPECT_TRUE(f->fpointer()->nextClick());
    EXPECT_EQ(code(*f), "C1");
    EXPECT_TRUE(f->fpointer()->nextClick());
    EXPECT_EQ(code(*f), "A1");

    // Several matches open the list; cancelling it shows the first row.
    env->runModal = [](StdForms& p) {
        // The query window and the match list both come through here, told apart by their type.
        // All three names hold an "e", so the list does open.
        if (auto* w = dynamic_cast<masters::GoodsFmt*>(&p)) {
            w->criterion(masters::GoodsCriterion::Name)->setText("e");
            w->confirm();
        } else {
            p.findChild<framework::ShowGrid*>()->cancel();
        }
    };
    f->queryClick();
    // The first row in name order is Apple, B1; in code order it would have been A1.
    EXPECT_EQ(code(*f), "B1");
    // No match: the message, and the first row.
    messages.clear();
    env->runModal = [](StdForms& p) {
        auto& w = dynamic_cast<masters::GoodsFmt&>(p);
        w.criterion(masters::GoodsCriterion::Size)->setText("%");
        w.confirm();
    };
    f->queryClick();
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("W查無此資料")));
    // A size query without a match leaves the name order of the earlier query in place, so the
    // first row is still B1.
    EXPECT_EQ(code(*f), "B1");
    f->release();
}

TEST_P(GoodsFormTest, CompanionsWorkOnTheCurrentRow)
{
    auto f = open();
    // Stock by warehouse: none, then the rows in warehouse order.
    f->stockClick();
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("S 無分倉庫存")));
    // Put in out of order, so that W1, W2, W3 in the list shows the list's own sorting.
    run("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W2', 'A1', 2), ('W1', 'A1', 1), ('W3', 'A1', 3)");
    QStringList warehouses;
    env->runModal = [&](StdForms& p) {
        auto& list = dynamic_cast<masters::LookSqty&>(p);
        for (int r = 0; r < list.list()->reccount(); ++r)
            warehouses << list.list()->valueAt(r, 0).toString();
        list.grid()->cancel();
    };
    f->stockClick();
    EXPECT_EQ(warehouses, (QStringList{"W1", "W2", "W3"}));

    // MORE while browsing: read-only; while editing its fields go into the row, undone with it.
    env->runModal = [](StdForms& p) {
        auto& more = dynamic_cast<masters::GoodsN&>(p);
        EXPECT_TRUE(more.field("packing")->isReadOnly());
        more.leave();
    };
    f->button("more")->click();
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // A fixed date for today, which the empty date field takes over when it gets the focus.
    g._xtoday = QDate(2026, 12, 28);
    env->runModal = [this](StdForms& p) {
        auto& more = dynamic_cast<masters::GoodsN&>(p);
        EXPECT_FALSE(more.field("packing")->isReadOnly());
        more.field("packing")->setText("Box of 12");
        // The event is sent directly to the field, so the test does not depend on a window that
        // really has the focus.
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(more.field("datadate"), &in);
        EXPECT_EQ(more.field("datadate")->text(), "2026-12-28");
        more.leave();
    };
    f->button("more")->click();
    EXPECT_EQ(f->goods()->value("packing").toString(), "Box of 12");
    EXPECT_EQ(f->goods()->value("datadate").toDate(), QDate(2026, 12, 28));
    f->cmdmenu()->abortClick();
    // The window's fields went into the row being edited, not into the table, so aborting the edit
    // takes them back.
    EXPECT_EQ(f->goods()->value("packing").toString(), "");
    EXPECT_EQ(count("st.goods", "packing = 'Box of 12'"), 0);

    // The 詳細規格 description in browse mode comes back unchanged and is not written.
    run("UPDATE st.goods SET desc12 = 'old' WHERE goodno = 'A1'");
    // The UPDATE went past the form, so the row is located again before the description is opened.
    f->locate("A1");
    QString caption;
    env->runModal = [&](StdForms& p) {
        auto& d = dynamic_cast<masters::EditDesc&>(p);
        caption = d.windowTitle();
        d.confirm();
    };
    f->button("desc12")->click();
    EXPECT_EQ(caption, QString::fromUtf8("A1 貨品規格說明"));
    EXPECT_FALSE(f->goods()->hasPending());
    f->release();
}

// The typed text is a start key for the kinds in name order: "To" skips Fruit and lists Tools and
// Toys. The list only helps with typing; it does not restrict what may be saved.
TEST_P(GoodsFormTest, KindIsTypedOrPickedFromTheKinds)
{
    run("INSERT INTO st.gkind (line_no, kindno, pkno) VALUES (1, 'Tools', 1), (2, 'Fruit', 2), (3, 'Toys', 3)");
    auto f = open();
    auto* kind = qobject_cast<framework::FGetKey*>(f->field("kindno"));
    ASSERT_NE(kind, nullptr);
    QStringList listed;
    // A negative row stands for cancelling. It is set before openPicker(), since the picker is
    // answered within that call.
    int row = -1;
    env->runModal = [&](StdForms& p) {
        auto& picker = dynamic_cast<framework::PickerForm&>(p);
        // The function serves several openings, so the rows of the last one are dropped first.
        listed.clear();
        for (int r = 0; r < picker.list()->reccount(); ++r)
            listed << picker.list()->valueAt(r, 0).toString().trimmed();
        if (row < 0)
            picker.showgrid()->cancel();
        else
            picker.showgrid()->pick(row);
    };
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // From the typed text on, in name order; the second one is taken.
    kind->text1()->setText("To");
    row = 1;
    kind->text1()->openPicker();
    EXPECT_EQ(listed, (QStringList{"Tools", "Toys"}));
    EXPECT_EQ(f->goods()->value("kindno").toString().trimmed(), "Toys");
    // Cancelled: the kind stays.
    row = -1;
    kind->text1()->openPicker();
    EXPECT_EQ(f->goods()->value("kindno").toString().trimmed(), "Toys");
    // A kind not on the list is kept as typed.
    kind->text1()->setText("Parts");
    Q_EMIT kind->text1()->textEdited("Parts");   // as typed
    EXPECT_TRUE(kind->text1()->valid());
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(count("st.goods", "goodno = 'A1' AND kindno = 'Parts'"), 1);
    f->release();
}

TEST_P(GoodsFormTest, MoreDataPhrasesCalendarAndDetailedDescription)
{
    // Plain forms are registered for the phrase and calendar windows, with the name as title,
    // because runModal has no type to tell them apart by.
    for (const char* name : {"seekphra", "vncalendar"})
        registry.add(name, [name](framework::FormEnv& e) {
            auto f = std::make_unique<StdForms>(e);
            f->setWindowTitle(name);
            return f;
        });
    auto f = open();
    int phrases = 0;
    // The nested windows answer; the more-data window's own steps run in `more`.
    std::function<void(masters::GoodsN&)> more;
    // This function is entered again while it is still running: the steps in `more` open phrase,
    // calendar and description windows from inside the more-data window.
    env->runModal = [&](StdForms& p) {
        if (auto* window = dynamic_cast<masters::GoodsN*>(&p)) {
            more(*window);
            window->leave();
        } else if (auto* desc = dynamic_cast<masters::EditDesc*>(&p)) {
            desc->text()->setPlainText("Long description");
            desc->confirm();
        } else if (p.windowTitle() == u"seekphra") {
            ++phrases;
            p.pkeyvalue = QString::fromUtf8("紙箱");
        } else {
            p.pkeyvalue = QDate(2026, 5, 4);
        }
    };
    // Browsing: nothing is picked or written.
    more = [&](masters::GoodsN& w) {
        w.phraseClick("packing");
        w.calendarClick();
        w.detailClick();
        EXPECT_EQ(w.field("packing")->text(), "");
        EXPECT_EQ(w.field("datadate")->text(), "");
    };
    f->button("more")->click();
    EXPECT_EQ(phrases, 0);
    EXPECT_FALSE(f->goods()->hasPending());

    ASSERT_TRUE(f->cmdmenu()->editClick());
    more = [&](masters::GoodsN& w) {
        // The blank after Box is dropped before the phrase is added, hence "Box紙箱" below.
        w.field("packing")->setText("Box ");
        w.phraseClick("packing");
        w.phraseClick("nw");   // no phrases here
        w.findChild<QPushButton*>("cale_datadate")->click();
        w.findChild<QPushButton*>("desc11")->click();
    };
    f->button("more")->click();
    // One, not two: the click for nw opened no phrase window.
    EXPECT_EQ(phrases, 1);
    EXPECT_EQ(f->goods()->value("packing").toString(), QString::fromUtf8("Box紙箱"));
    EXPECT_EQ(f->goods()->value("datadate").toDate(), QDate(2026, 5, 4));
    // The text passes through two windows, from the description to the more-data window and from
    // there into the goods row.
    EXPECT_EQ(f->goods()->value("desc11").toString(), "Long description");
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(count("st.goods", "goodno = 'A1' AND desc11 = 'Long description'"), 1);
    f->release();
}

TEST_P(GoodsFormTest, BrowseHandsTheGoodsWithSupplierNamesAndLocates)
{
    run("UPDATE st.goods SET supno = 'S1', cost = 7 WHERE goodno = 'C1'");
    QStringList names, costs;
    QString pick = "C1";
    env->runModal = [](StdForms& p) { p.release(); };
    // The browse list reads the call the screen hands it.
    registry.addWithArguments("lookgoodbrs", [&](framework::FormEnv& e, const QVariantList& args) {
        auto* call = args.value(0).value<framework::BrowseCall*>();
        store::DataSession session(e.store);
        auto c = session.openViewDef(call->set, store::Buffering::None);
        EXPECT_TRUE(c) << c.message().toStdString();
        if (c) {
            for (int r = 0; r < (*c)->reccount(); ++r) {
                names << (*c)->valueAt(r, (*c)->fieldIndex("supname")).toString();
                costs << (*c)->valueAt(r, (*c)->fieldIndex("cost")).value<store::Decimal>().toString(0);
            }
        }
        call->key = pick;
        return std::make_unique<framework::PickerForm>(e, "brs", "goods_sv", QList<framework::PickerColumn>{{"goodno", "x"}});
    });
    auto f = open();
    f->browseClick();
    EXPECT_EQ(code(*f), "C1");
    // In code order: A1 and B1 have no supplier and still appear, with a blank name.
    EXPECT_EQ(names, (QStringList{"", "", QString::fromUtf8("甲廠")}));
    EXPECT_EQ(costs, (QStringList{"0", "0", "7"}));
    f->release();
    // A user who may not see costs gets them withheld; no choice shows the first row.
    g.rightsMode = core::Globals::RightsMode::UserTable;
    g._xcostmark = 0;
    names.clear();
    costs.clear();
    pick.clear();
    f = open();
    // Moved away from A1 first, so that ending on A1 shows the return to the first row.
    f->locate("C1");
    f->browseClick();
    // C1 still costs 7 in the table; the set handed to the list has 0 in its place.
    EXPECT_EQ(costs, (QStringList{"0", "0", "0"}));
    EXPECT_EQ(code(*f), "A1");
    f->release();
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
}

VN_INSTANTIATE_ENGINES(GoodsFormTest);

} // namespace
} // namespace vn::test
