// The code tables of goods and documents: serials given at save, blank rows
// dropped, codes that stored records carry refused, the footers, the
// pickers from a start key and the conversion list's answers.

#include "codesfixture.h"

#include "framework/cmdmenu.h"
#include "framework/cmdmenu2.h"
#include "core/settingpositions.h"
#include "framework/entryfields.h"
#include "framework/fielddisplay.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/xbrowse.h"
#include "framework/matchlist.h"
#include "masters/codetables.h"
#include "masters/goodsform.h"
#include "masters/goodsmaster.h"
#include "masters/goodssettings.h"
#include "masters/kindscreens.h"
#include "masters/labelscreens.h"
#include "masters/supssfmt.h"
#include "masters/suppliers.h"
#include "store/cursor.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

namespace vn {
namespace {

using store::Decimal;

class CodeTables : public test::CodesTest {
protected:
    // Makes the named form through the registry, starts it and hands it over as the type the test
    // needs. The checks are EXPECT because the ASSERT macros only compile in functions returning
    // void.
    template <class Form = masters::CodeTableForm>
    std::unique_ptr<Form> open(const QString& name)
    {
        std::unique_ptr<framework::StdForms> f = registry.make(*env, name);
        // This release() is the unique_ptr's: ownership passes to the raw pointer until the
        // returned unique_ptr takes it. The f->release() calls elsewhere are the form's own
        // method.
        auto* form = dynamic_cast<Form*>(f.release());
        EXPECT_NE(form, nullptr) << name.toStdString();
        EXPECT_TRUE(form->start());
        return std::unique_ptr<Form>(form);
    }
};

TEST_P(CodeTables, EveryWindowOpensFromItsMenuEntryUnderItsFunction)
{
    struct Case { const char* name; int pad, bar; };
    // Each row gives a window's name and the pad and bar its registry entry must carry.
    for (const Case& c : {Case{"gkind", 6, 4}, Case{"curtype", 6, 5}, Case{"sig", 6, 8}, Case{"stock", 16, 4},
                          Case{"gunit", 16, 49}, Case{"unitchg", 16, 50}, Case{"plabelg2", 7, 1}, Case{"plabelg", 7, 3}}) {
        const auto* entry = registry.entry(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        // Checked fatally because the next lines read through the optional.
        ASSERT_TRUE(entry->function.has_value()) << c.name;
        EXPECT_EQ(entry->function->pad, c.pad) << c.name;
        EXPECT_EQ(entry->function->bar, c.bar) << c.name;
        std::unique_ptr<framework::StdForms> f = registry.make(*env, c.name);
        ASSERT_NE(f, nullptr) << c.name;
        // The window is started with its own pad and bar as arguments.
        EXPECT_TRUE(f->start({c.pad, c.bar})) << c.name;
        f->release();
    }
    // The pickers have no menu place to compare, so only their registration is checked.
    for (const char* name : {"seeksig", "seekgunit", "lookunitchg"})
        EXPECT_TRUE(registry.contains(name)) << name;
}

TEST_P(CodeTables, SerialsAreGivenAtSaveInGridOrderAndBlankRowsDrop)
{
    // Goods kinds from an empty table: the first new row takes 1; a copied
    // row keeps its name with the next serial; a cleared name drops.
    {
        auto screen = open("gkind");
        store::Cursor* c = screen->table();
        ASSERT_TRUE(screen->cmdmenu()->editClick());
        // The blank name sits between the two real ones to show whether it uses up a serial.
        for (const char* name : {"五金", "", "電料"}) {
            ASSERT_TRUE(c->appendBlank());
            ASSERT_TRUE(c->setValue("kindno", name));
        }
        ASSERT_TRUE(screen->cmdmenu()->saveClick());
        // The serials 1, 2, 3 were given in grid order before the blank row was dropped, so 電料
        // keeps 3 and 2 stays unused.
        EXPECT_EQ(trimmedColumn("SELECT kindno || '/' || pkno || '/' || CAST(line_no AS INTEGER) FROM st.gkind ORDER BY pkno"),
                  (QStringList{"五金/1/1", "電料/3/3"}));
        ASSERT_TRUE(screen->cmdmenu()->editClick());
        ASSERT_TRUE(c->first());
        ASSERT_TRUE(screen->copyRow());
        ASSERT_TRUE(screen->cmdmenu()->saveClick());
        // pkno is lasting and line_no is not: the stored rows keep 1 and 3, the copy takes 4, the
        // highest plus one, while line_no is closed up to 1, 2, 3 and 電料 moves from 3 to 2.
        EXPECT_EQ(trimmedColumn("SELECT kindno || '/' || pkno || '/' || CAST(line_no AS INTEGER) FROM st.gkind ORDER BY pkno"),
                  (QStringList{"五金/1/1", "電料/3/2", "五金/4/3"}));
    }
    // Currencies holding 1 to 3: two added rows take 4 and 5; a blank code drops.
    run("INSERT INTO st.currency (curtype, exrate, curname, pkno) VALUES ('NTD', 1, '台幣', 1), ('USD', 31.5, '美金', 2), ('JPY', 0.21, '日圓', 3)");
    {
        auto screen = open("curtype");
        EXPECT_EQ(screen->formsetName(), "curtype");
        store::Cursor* c = screen->table();
        ASSERT_TRUE(screen->cmdmenu()->editClick());
        for (const char* code : {"EUR", "HKD", ""}) {
            ASSERT_TRUE(c->appendBlank());
            // The row without a code gets a rate as well, so it is the missing code alone that
            // drops it.
            ASSERT_TRUE(c->setValues({{"curtype", code}, {"exrate", QVariant::fromValue(Decimal("1.5"))}}));
        }
        ASSERT_TRUE(c->go(3));   // USD (the grid shows JPY, NTD, USD …), copied: the same code twice
        ASSERT_TRUE(screen->copyRow());
        ASSERT_TRUE(screen->cmdmenu()->saveClick());
        // The copy ends at 7 and not 6: EUR took 4, HKD 5 and the blank row 6 before it was
        // dropped. The second USD also shows that a repeated code may be saved.
        EXPECT_EQ(trimmedColumn("SELECT curtype || '/' || pkno FROM st.currency ORDER BY pkno"),
                  (QStringList{"NTD/1", "USD/2", "JPY/3", "EUR/4", "HKD/5", "USD/7"}));
    }
    // Warehouses and conversions: a blank code, or a blank sales or stock unit, drops.
    {
        auto screen = open("stock");
        store::Cursor* c = screen->table();
        ASSERT_TRUE(screen->cmdmenu()->editClick());
        // The second row has a name but no code, and the name doesn't save it from being dropped.
        for (auto [no, name] : {std::pair{"W1", "總倉"}, std::pair{"", "無代號"}}) {
            ASSERT_TRUE(c->appendBlank());
            ASSERT_TRUE(c->setValues({{"stno", no}, {"stname", name}}));
        }
        ASSERT_TRUE(screen->cmdmenu()->saveClick());
        EXPECT_EQ(trimmedColumn("SELECT stno FROM st.stock"), QStringList{"W1"});
    }
    // Stored before the screen opens, as the two unit columns offer these names. The line order 個,
    // 箱, BOX differs from the sorted order expected in the boxes.
    run("INSERT INTO st.gunit (line_no, unit) VALUES (1, '個'), (2, '箱'), (3, 'BOX')");
    {
        auto screen = open("unitchg");
        store::Cursor* c = screen->table();
        ASSERT_TRUE(screen->cmdmenu()->editClick());
        // The two unit columns are picked from the unit names.
        ASSERT_TRUE(c->appendBlank());
        QTableView* view = screen->grid()->grid1();
        // 項次, 銷貨值, 銷貨單位, "=" on every row, 庫存值, 庫存單位.
        QStringList headers;
        // Captions are read in visual order; logicalIndex() turns a position on screen into the
        // model's column, which headerData() needs.
        for (int i = 0; i < view->model()->columnCount(); ++i)
            headers.append(view->model()->headerData(view->horizontalHeader()->logicalIndex(i), Qt::Horizontal).toString());
        EXPECT_EQ(headers, (QStringList{"項次", "銷貨值", "銷貨單位", "*", "庫存值", "庫存單位"}));
        const int equals = view->horizontalHeader()->logicalIndex(3);
        // The delegate is asked with an empty value and still answers "=", so the sign is painted
        // by the delegate and not read from the row.
        EXPECT_EQ(static_cast<QStyledItemDelegate*>(view->itemDelegateForColumn(equals))->displayText(QVariant(), QLocale()), "=");
        EXPECT_FALSE(screen->grid()->isColumnEditable(4));
        for (int column : {2, 5}) {   // 銷貨單位, 庫存單位
            // Delegates and model indexes go by logical column, whereas 2 and 5 are positions on
            // screen.
            const int logical = view->horizontalHeader()->logicalIndex(column);
            const QModelIndex at = view->model()->index(0, logical);
            QAbstractItemDelegate* d = view->itemDelegateForColumn(logical);
            ASSERT_NE(d, nullptr) << column;
            // The delegate's three steps, create, load and store, are called directly, with no
            // real edit in the view. The unique_ptr owns the editor; deleting it also takes it off
            // the viewport.
            std::unique_ptr<QWidget> editor(d->createEditor(view->viewport(), QStyleOptionViewItem(), at));
            auto* box = qobject_cast<QComboBox*>(editor.get());
            ASSERT_NE(box, nullptr) << column;
            d->setEditorData(box, at);
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items.append(box->itemText(i));
            // The list begins with an empty entry, so a unit can be cleared again, and then runs
            // in sorted order, not in line_no order.
            EXPECT_EQ(items, (QStringList{"", "BOX", "個", "箱"})) << column;
            box->setCurrentText("箱");
            // Writes the choice through the model into the row, where the cursor reads it back
            // after the loop.
            d->setModelData(box, view->model(), at);
        }
        EXPECT_EQ(c->value("punit1").toString().trimmed(), "箱");
        EXPECT_EQ(c->value("unit").toString().trimmed(), "箱");
        // The trial row has both units filled and would be saved as a conversion of its own;
        // removed first, it takes no line number either.
        ASSERT_TRUE(c->deleteCurrent());
        struct Row { const char* sales; const char* stock; };
        // Only the first row names both units. The second lacks the stock unit and the third the
        // sales unit, while the quantities are filled in all three.
        for (const Row& r : {Row{"箱", "個"}, Row{"打", ""}, Row{"", "個"}}) {
            ASSERT_TRUE(c->appendBlank());
            ASSERT_TRUE(c->setValues({{"punit1", r.sales}, {"unit", r.stock}, {"pquan1", 12}, {"pquan2", 1}}));
        }
        ASSERT_TRUE(screen->cmdmenu()->saveClick());
        EXPECT_EQ(trimmedColumn("SELECT punit1 || '=' || unit || '/' || CAST(line_no AS INTEGER) FROM st.unitchg"), QStringList{"箱=個/1"});
    }
}

TEST_P(CodeTables, ACodeStoredRecordsCarryIsRefusedUnlessAnotherRowKeepsIt)
{
    test::MessageScript msgs;
    // One round of the test: a code table holding the same code twice and one stored record that
    // uses it.
    struct Case {
        const char* form;
        const char* key;
        const char* rows;      // two rows of the code "X1"
        const char* user;      // a record carrying "X1"
        const char* users;     // the kind of record named
    };
    // The stock table comes twice because two kinds of record can hold a warehouse: the stock by
    // warehouse and the sales documents.
    const Case cases[] = {
        {"gkind", "kindno", "INSERT INTO st.gkind (line_no, kindno, pkno) VALUES (1, 'X1', 1), (2, 'X1', 2)",
         "INSERT INTO st.goods (goodno, kindno) VALUES ('G1', 'X1')", "貨品資料"},
        {"stock", "stno", "INSERT INTO st.stock (stno, stname) VALUES ('X1', 'a'), ('X1', 'b')",
         "INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('X1', 'G1', 2)", "分倉庫存"},
        {"stock", "stno", "INSERT INTO st.stock (stno, stname) VALUES ('X1', 'a'), ('X1', 'b')",
         "INSERT INTO st.outp (tradeno, stno) VALUES ('S1', 'X1')", "銷貨單"},
        {"curtype", "curtype", "INSERT INTO st.currency (curtype, pkno) VALUES ('X1', 1), ('X1', 2)",
         "INSERT INTO st.inp (tradeno, curtype) VALUES ('P1', 'X1')", "進貨單"},
        {"gunit", "unit", "INSERT INTO st.gunit (line_no, unit) VALUES (1, 'X1'), (2, 'X1')",
         "INSERT INTO st.goods (goodno, punit1) VALUES ('G1', 'X1')", "貨品資料"},
    };
    for (const Case& k : cases) {
        // Names the round in each failure message, since all rounds run through the same lines.
        SCOPED_TRACE(std::string(k.form) + " " + k.users);
        run(k.rows);
        run(k.user);
        auto screen = open(k.form);
        store::Cursor* c = screen->table();
        // Deleting one of the two rows: the other keeps the code.
        ASSERT_TRUE(screen->cmdmenu()->editClick());
        // Either row would do, as both carry X1; the save must pass because the code is still in
        // the table afterwards.
        ASSERT_TRUE(c->first());
        ASSERT_TRUE(c->deleteCurrent());
        ASSERT_TRUE(screen->cmdmenu()->saveClick());
        // The last row: refused, the edit left on screen; renaming it too.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(screen->cmdmenu()->editClick());
            ASSERT_TRUE(c->first());
            // The first attempt deletes the last row and the second renames its code to X2; both
            // would leave the record pointing at a code that is gone.
            ASSERT_TRUE(attempt == 0 ? c->deleteCurrent() : c->setValue(k.key, "X2"));
            EXPECT_FALSE(screen->cmdmenu()->saveClick());
            // The message has to name the old code X1, the kind of record and the number of
            // records, here 1; after the rename it still speaks of X1 and not X2.
            EXPECT_TRUE(msgs.shown().last().contains(QStringLiteral("代號 [ X1 ] 仍有%1 1 筆使用中").arg(QString::fromUtf8(k.users))))
                << msgs.shown().last().toStdString();
            // The screen stays in edit mode, 3, after the refusal.
            EXPECT_EQ(screen->pcondflag, 3);
            // Gives up the refused change, so the second attempt starts again from the stored X1
            // row.
            screen->cmdmenu()->abortClick();
        }
        // The form and its table share a name except for curtype, whose table is currency. The
        // comparison goes through std::string because two char pointers would compare addresses.
        EXPECT_EQ(trimmedColumn(QStringLiteral("SELECT %1 FROM st.%2").arg(k.key, QString::fromLatin1(k.form == std::string("curtype") ? "currency" : k.form))),
                  QStringList{"X1"});
        screen->release();
        // Each round reuses X1, so all tables the rounds insert into are emptied; a leftover
        // record would change the count in the next message or block the first delete.
        for (const char* t : {"st.gkind", "st.stock", "st.currency", "st.gunit", "st.goods", "st.dgoods", "st.outp", "st.inp"})
            run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    // Stock of 0 in a warehouse names it no more; an unused code is deleted.
    run("INSERT INTO st.stock (stno, stname) VALUES ('W0', 'a')");
    // The same kind of record with quantity 2 blocked the delete above; with 0 it must not.
    run("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W0', 'G1', 0)");
    auto screen = open("stock");
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    ASSERT_TRUE(screen->table()->first());
    ASSERT_TRUE(screen->table()->deleteCurrent());
    EXPECT_TRUE(screen->cmdmenu()->saveClick());
    EXPECT_EQ(count("st.stock"), 0);
}

TEST_P(CodeTables, FootersKeepFullLinesAndRefuseADeleteWhileDocumentsNameThem)
{
    test::MessageScript msgs;
    auto sig = open<masters::SigForm>("sig");
    // 50 wide characters of two positions each and one narrow one make 101 positions but 51
    // characters; the odd end shows a line cut at 100 positions.
    const QString full = QString(50, u'說') + QStringLiteral("X");   // 101 positions
    ASSERT_TRUE(sig->cmdmenu()->newClick());
    store::Cursor* c = sig->table();
    ASSERT_TRUE(c->setValues({{"signo", "05"}, {"line_1", full}, {"line_8", "末行"}}));
    // Answers are queued ahead of the click that asks, because the question comes up inside
    // saveClick().
    msgs.answer(7);   // no further footer
    ASSERT_TRUE(sig->cmdmenu()->saveClick());
    // Mode 2 shows that the screen has left adding.
    EXPECT_EQ(sig->pcondflag, 2);
    EXPECT_EQ(trimmedColumn("SELECT line_1 FROM st.sig WHERE signo = '05'"), QStringList{full});
    run("INSERT INTO st.sig (signo, line_1) VALUES ('07', '七'), ('03', '三')");
    run("INSERT INTO st.outp (tradeno, signo) VALUES ('S1', '05')");
    // Puts the cursor on footer 05. The requery is needed because the test changes the tables by
    // direct SQL, behind the open cursor. If 05 is missing, next() fails at the end and the
    // assertion leaves the loop; it returns from this lambda only.
    auto at05 = [&] {
        const store::Status requeried = c->requery();
        ASSERT_TRUE(requeried) << requeried.message().toStdString();
        ASSERT_TRUE(c->first());
        while (c->value("signo").toString() != "05")
            ASSERT_TRUE(c->next());
    };
    at05();
    msgs.answer(6);   // yes, delete
    // The delete is confirmed with yes and still refused, because the document S1 names footer 05.
    EXPECT_FALSE(sig->cmdmenu()->delClick());
    // All messages are joined, since the confirming question is recorded besides the refusal.
    EXPECT_TRUE(msgs.shown().join('\n').contains("代號 [ 05 ] 仍有銷貨單 1 筆使用中")) << msgs.shown().join('\n').toStdString();
    EXPECT_EQ(count("st.sig", "signo = '05'"), 1);
    run("DELETE FROM st.outp");
    // Positions again on fresh rows before the same delete is tried without the document.
    at05();
    msgs.answer(6);
    EXPECT_TRUE(sig->cmdmenu()->delClick());
    EXPECT_EQ(count("st.sig", "signo = '05'"), 0);

    // The pickers list from their start key.
    run("INSERT INTO st.sig (signo, line_1) VALUES ('05', '五')");
    // Line order is 箱, PCS, BOX, so the sorted lists expected below can't come from line_no.
    run("INSERT INTO st.gunit (line_no, unit) VALUES (1, '箱'), (2, 'PCS'), (3, 'BOX')");
    struct Case { const char* picker; const char* start; const char* field; QStringList listed; };
    // The start key need not exist: "C" is no unit, and the list begins at the next one, PCS. In
    // the same way "05" leaves out the footer 03.
    for (const Case& k : {Case{"seeksig", "05", "signo", {"05", "07"}}, Case{"seekgunit", "BOX", "unit", {"BOX", "PCS", "箱"}},
                          Case{"seekgunit", "C", "unit", {"PCS", "箱"}}}) {
        QStringList listed;
        // Plays the user: notes what the picker lists and picks its first row. It captures this
        // round's locals by reference, so it is replaced before the round ends.
        env->runModal = [&](framework::StdForms& f) {
            auto& p = dynamic_cast<framework::PickerForm&>(f);
            for (int r = 0; r < p.list()->reccount(); ++r)
                listed.append(p.list()->valueAt(r, p.list()->fieldIndex(k.field)).toString().trimmed());
            // Row 0 is picked so that the answer can be compared with the first value listed.
            p.showgrid()->pick(0);
        };
        const QString answer = registry.openModal(*env, k.picker, {k.start, 5, 20}).toString();
        EXPECT_EQ(listed, k.listed) << k.picker << " " << k.start;
        EXPECT_EQ(answer.trimmed(), k.listed.first()) << k.picker;
        env->runModal = [](framework::StdForms& f) { dynamic_cast<framework::PickerForm&>(f).showgrid()->cancel(); };
        // A cancelled picker answers the word NOSHOW, which keeps it apart from a picked value.
        EXPECT_EQ(registry.openModal(*env, k.picker, {k.start, 5, 20}).toString(), "NOSHOW");
    }
}

TEST_P(CodeTables, ConversionListAnswersTheChoiceOrBlankAndZeros)
{
    // The third conversion has KG as its stock unit, so a list asked for 個 must leave it out.
    run("INSERT INTO st.unitchg (line_no, punit1, unit, pquan1, pquan2) VALUES (1, '箱', '個', 12, 1), (2, 'BOX', '個', 12, 2), "
        "(3, '打', 'KG', 5, 1)");
    struct Case { int pick; const char* answer; double factor; };   // pick -1: cancel
    // The answer is a fixed layout: the unit in 4 positions, a Chinese character taking 2, then
    // pquan2 and pquan1 in 10 each with four decimals. The factor is the second number over the
    // first: 12 / 1 = 12 for 箱 and 12 / 2 = 6 for BOX.
    for (const Case& k : {Case{0, "箱      1.0000   12.0000", 12}, Case{1, "BOX     2.0000   12.0000", 6}, Case{-1, "        0.0000    0.0000", 0}}) {
        QStringList listed;
        // Notes the rows while the window is open, then picks or cancels as the case says; the
        // reference cast throws if another window was opened.
        env->runModal = [&](framework::StdForms& f) {
            auto& list = dynamic_cast<masters::LookUnitChg&>(f);
            for (const auto& r : list.rows())
                listed.append(r.salesUnit);
            if (k.pick < 0)
                list.cancel();
            else
                list.pick(k.pick);
        };
        const QString answer = registry.openModal(*env, "lookunitchg", {"個"}).toString();
        EXPECT_EQ(listed, (QStringList{"箱", "BOX"}));
        // Compared untrimmed, because the blanks carry the column positions.
        EXPECT_EQ(answer, QString::fromUtf8(k.answer));
        // The goods form's reading of it: the unit and stock value / sales value.
        auto factor = masters::unitFactorFrom(answer, false);
        // Two levels are checked: the reading itself must succeed, even for a cancelled list, and
        // only then does the optional inside tell whether a unit was chosen.
        ASSERT_TRUE(factor) << factor.message().toStdString();
        EXPECT_EQ(factor->has_value(), k.pick >= 0);
        if (factor->has_value()) {
            EXPECT_EQ((*factor)->unit, listed.value(k.pick));
            EXPECT_EQ((*factor)->factor.toDouble(), k.factor);
        }
    }
}

// Parameterised tests are expanded when the test program starts, so the TEST_P further down, in
// the reopened namespace, is covered too.
VN_INSTANTIATE_ENGINES(CodeTables);

} // namespace
} // namespace vn

namespace vn {
namespace {

// The grids of the code tables, the goods and supplier pickers and lists,
// the stock by warehouse, the conversion list and the label counts as their
// definitions give them:
// the captions in order (hidden columns left out), rows 25 high, and each
// column wide enough for a full value of so many characters and its caption.
TEST_P(CodeTables, GridsShowTheirColumnsInOrderRowsOfTwentyFiveAndFullValues)
{
    // chars is the number of characters the column must have room for; 0 leaves the caption as the
    // only demand on the width.
    struct Column { const char* caption; int chars; };
    struct Case { const char* name; QList<Column> columns; QVariantList args = {}; };
    // Captions are compared character by character, so the blanks inside and after them count.
    const QList<Case> cases{
        {"gkind", {{"項次", 5}, {"類 別 名 稱 ", 10}, {"序", 0}}},
        {"stock", {{"庫別代號", 10}, {"庫   別   名   稱", 20}}},
        {"curtype", {{"幣別代號", 3}, {"匯        率", 10}, {"幣別名稱", 10}, {"更新日期", 10}, {"序", 0}}},
        {"gunit", {{"項次", 5}, {"單 位 名 稱 ", 4}}},
        {"unitchg", {{"項次", 5}, {"銷貨值", 10}, {"銷貨單位", 4}, {"*", 0}, {"庫存值", 10}, {"庫存單位", 4}}},
        {"seeksup", {{"廠商代號", 10}, {"廠  商  名  稱", 30}, {"聯絡人", 20}, {"電      話", 20}, {"傳    真", 20}, {"公  司  地  址", 30}}},
        {"seekgood", {{"貨品代號", 20}, {"貨品名稱／貨品規格", 30}, {"單位", 4}, {"目前庫存量", 13}}},
        {"seeksig", {{"單尾編號", 2}, {"說       明", 30}}},
        {"seekgunit", {{"單位名稱", 4}}},
        {"lookunitchg", {{"銷貨單位", 4}, {"子換算值", 10}, {"母換算值", 10}}},
        {"plabbrog", {{"貨品代號", 20}, {"貨品名稱", 30}, {"張數", 3}, {"淨重", 8}, {"單位", 4}}},
        {"plabbrog2", {{"列印數量", 14}, {"貨品代號", 20}, {"貨品名稱", 30}, {"條碼編號", 25}, {"標準售價", 14}}},
        {"lookgood", {{"貨品代號", 20}, {"貨品名稱", 30}, {"規     格", 30}, {"主供應商", 10}, {"原廠貨號", 30}, {"條碼編號", 25}}},
        {"looksup", {{"廠商代號", 10}, {"廠  商  名  稱", 30}, {"電      話", 20}, {"統一編號", 8}, {"公  司  地  址", 30}}},
        {"looksqty", {{"庫別代號", 10}, {"分倉庫存", 13}}, {"A001"}},
    };
    // The lists of the query windows over every goods and every supplier.
    const framework::MatchSet goodsSet{masters::goodsMatchView(env->store, masters::GoodsCriterion::Name), {{"t", ""}}};
    // The list windows get the address of these sets, so both stand outside the loop and outlive
    // each form.
    const framework::MatchSet supplierSet{masters::supplierMatchView(env->store, masters::SupplierCriterion::Name), {{"t", ""}}};
    // W2 is inserted before W1, so the order checked at the end must come from sorting.
    run("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W2', 'A001', 12), ('W1', 'A001', 3.5)");
    // One decimal for quantities, set before any window is made; it turns the stock of 12 into
    // "12.0".
    g.setmark("m", trade::m250_qtydec, "1");
    // Both row lists stay empty, as only the columns of the label grids are checked.
    QList<masters::GoodsLabelRow> goodsRows;
    QList<masters::BarcodeLabel> barcodeRows;
    g.setmark("5", masters::m5_155_stock, "1");   // the goods picker's stock column shows
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<framework::StdForms> f;
        // Four windows are built directly because they need rows or a match set; the others come
        // from the registry by name.
        if (QLatin1String(c.name) == u"plabbrog")
            f = std::make_unique<masters::PLabbroG>(*env, goodsRows);
        else if (QLatin1String(c.name) == u"plabbrog2")
            f = std::make_unique<masters::PLabbroG2>(*env, barcodeRows);
        else if (QLatin1String(c.name) == u"lookgood")
            f = masters::lookGood(*env, &goodsSet);
        else if (QLatin1String(c.name) == u"looksup")
            f = masters::lookSup(*env, &supplierSet);
        else
            f = registry.make(*env, QString::fromLatin1(c.name));
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->start(c.args));
        // The grid is found by its object name, grid1, which each window in the table must give
        // it.
        auto* view = f->findChild<QTableView*>(QStringLiteral("grid1"));
        ASSERT_NE(view, nullptr);
        QHeaderView* header = view->horizontalHeader();
        QStringList shown;
        QList<int> widths;
        // Walks the columns as they stand on screen and skips hidden ones, so shown and widths
        // stay in step with the captions expected.
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (view->isColumnHidden(logical))
                continue;
            shown.append(view->model()->headerData(logical, Qt::Horizontal).toString());
            widths.append(view->columnWidth(logical));
        }
        QStringList captions;
        for (const Column& col : c.columns)
            captions.append(QString::fromUtf8(col.caption));
        // A label grid shows the goods' user fields after its own columns.
        EXPECT_EQ(shown.mid(0, captions.size()), captions);
        EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), 25);
        // Widths are measured in the fonts actually in use, the grid's for values and the header's
        // for captions, so no pixel numbers depend on the machine.
        const QFontMetrics fm(view->font());
        const QFontMetrics head(header->font());
        // The bound on widths matters when a grid shows too few columns: the caption check above
        // fails without stopping the test.
        for (int i = 0; i < c.columns.size() && i < widths.size(); ++i) {
            // A value is measured as that many zeros: a 20-character code needs at least the width
            // of twenty "0".
            EXPECT_GE(widths[i], fm.horizontalAdvance(QString(c.columns[i].chars, u'0'))) << c.columns[i].caption;
            EXPECT_GE(widths[i], head.horizontalAdvance(captions[i])) << c.columns[i].caption;
        }
        if (QLatin1String(c.name) == u"looksqty") {
            // In warehouse order, the stock by the quantity decimals.
            auto* d = dynamic_cast<framework::FieldDelegate*>(view->itemDelegate());
            ASSERT_NE(d, nullptr);
            const int stock = header->logicalIndex(1);
            ASSERT_EQ(view->model()->rowCount(), 2);
            EXPECT_EQ(view->model()->index(0, header->logicalIndex(0)).data().toString().trimmed(), "W1");
            // A cell without a number becomes an empty string, which fails the comparison instead
            // of reading an empty optional.
            EXPECT_EQ(d->numberCell(view->model()->index(0, stock)).value_or(QString()).trimmed(), "3.5");
            // W2 comes second although it was inserted first, and its 12 is written with one
            // decimal like the 3.5.
            EXPECT_EQ(d->numberCell(view->model()->index(1, stock)).value_or(QString()).trimmed(), "12.0");
        }
        f->release();
    }
}

} // namespace
} // namespace vn
