// The chart of accounts' dialogs and print: the range and search dialogs,
// the result list, the add dialog, the kind picker, the chart print and
// getitemsv; the chart form's buttons through them.

#include "ledgerfixture.h"

#include "accounting/accountingscreens.h"
#include "accounting/chartform.h"
#include "accounting/chartwindows.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/document.h"
#include "reporting/reportsession.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

using namespace vn;
using store::Decimal;

namespace {

// Fixture that runs the chart's windows without a user or a printer: modal forms are answered by
// functions in hands, message boxes by msgs, and printing is recorded by devices.
class ChartWindows : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        useReportHome();
        g.setmark("3", core::m3_242_acamtdec, "2");
        // The raw pointer is taken before the move, because the report session owns the devices
        // afterwards and the local pointer is then empty.
        auto d = std::make_unique<test::RecordingDevices>();
        devices = d.get();
        reports = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->reports = reports.get();
        env->registry = &registry;
        accounting::registerScreens(registry);
        // Takes the place of the modal loop: the form is handed to the function stored under its
        // formset name, which must fill it in and close it. The assertion leaves only this lambda,
        // which is enough to keep an empty function from being called.
        env->runModal = [this](framework::StdForms& f) {
            auto hand = hands.value(f.formsetName());
            ASSERT_TRUE(hand) << "no hand for " << f.formsetName().toStdString();
            hand(f);
        };
        ASSERT_TRUE(store().run("INSERT INTO ga.kind (kindno, kindname) VALUES ('11', '流動資產'), ('31', '資本'), ('61', '營業費用')"));
        struct A { const char* no; const char* name; const char* kind; const char* debit; const char* credit; };
        // The rows go in by plain SQL, so 1102-001 can carry kind 12, which has no row in ga.kind.
        // Debits of 500 and 250.5 equal the 750.5 credit on 3101-000.
        for (const A& a : {A{"1101-000", "現金", "11", "500", "0"}, A{"1102-000", "銀行存款", "11", "0", "0"},
                           A{"1102-001", "台銀", "12", "250.5", "0"}, A{"3101-000", "資本", "31", "0", "750.5"},
                           A{"6101-000", "薪資支出", "61", "0", "0"}})
            ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname, kindno, remaina, remainb) VALUES (:n, :m, :k, :a, :b)",
                                    {{"n", a.no}, {"m", QString::fromUtf8(a.name)}, {"k", a.kind}, {"a", a.debit}, {"b", a.credit}}));
    }

    QHash<QString, std::function<void(framework::StdForms&)>> hands;
    // Not owned; valid only as long as reports lives.
    test::RecordingDevices* devices = nullptr;
    // Declared before reports and env, which are built on it. Members are destroyed in reverse
    // order, so the desktop outlives both.
    test::RecordingDesktop desktop;
    std::unique_ptr<reporting::ReportSession> reports;
    std::unique_ptr<framework::FormEnv> env;
    framework::ScreenRegistry registry;
    test::MessageScript msgs;
};

TEST_P(ChartWindows, TheChartPrintSelectsTheRangeWithItsKindNames)
{
    // With withBalance set, accounts whose debit and credit are both zero are left out, which is
    // why 1102-000 is missing from the first case only.
    struct Case { const char* from; const char* to; bool withBalance; QStringList codes; };
    const Case cases[] = {
        {"1101-000", "3101-000", true, {"1101-000", "1102-001", "3101-000"}},
        {"1101-000", "3101-000", false, {"1101-000", "1102-000", "1102-001", "3101-000"}},
        {"1102-000", "1102-999", false, {"1102-000", "1102-001"}},
        {"6101-000", "1101-000", false, {}},   // a reversed range holds nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        auto p = accounting::chartPrint(store(), c.from, c.to, c.withBalance, "2");
        ASSERT_TRUE(p) << p.message().toStdString();
        QStringList codes;
        for (int r = 0; r < p->rows.rowCount(); ++r)
            codes.append(p->rows.value(r, u"itemno").toString());
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(p->variables.value("cPtype").toString(), c.withBalance ? "有餘額" : "全部");
    }
    auto p = accounting::chartPrint(store(), "1101-000", "1102-001", false, "2");
    ASSERT_TRUE(p);
    // Row 0 is 1101-000 and row 2 is 1102-001. An account whose kind is unknown must still be
    // printed, with a blank kind name.
    EXPECT_EQ(p->rows.value(0, u"kindname").toString(), "流動資產");
    EXPECT_EQ(p->rows.value(2, u"kindname").toString(), "");   // kind 12 is not in the table
    EXPECT_EQ(p->rows.value(2, u"remaina").value<Decimal>(), Decimal("250.5"));

    // The window prints it on rpitems, prefilled with the chart's first and last code.
    accounting::ChartPrintWindow w(*env);
    ASSERT_TRUE(w.start({14, 1}));
    EXPECT_EQ(w.range()->xbeginno()->text().trimmed(), "1101-000");
    EXPECT_EQ(w.range()->xendno()->text().trimmed(), "6101-000");
    EXPECT_EQ(w.kind()->value(), 1);
    ASSERT_TRUE(w.run(1, 0, 0, {})) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(devices->printedPages, QList<int>{1});
}

TEST_P(ChartWindows, GetitemsvSumsAFieldAndStandsOnTheFirstRow)
{
    framework::StdForms host(*env, "items");
    ASSERT_TRUE(host.start());
    auto c = host.session().openView("items_v", store::Buffering::Table);
    ASSERT_TRUE(c) << c.message().toStdString();
    // Starting from the last row makes the later check for record 1 prove that getitemsv moved the
    // cursor.
    ASSERT_TRUE((*c)->last());
    auto a = accounting::getitemsv(**c, "remaina");
    ASSERT_TRUE(a);
    // 500 + 250.5 from the two accounts with a debit; the other three add zero.
    EXPECT_EQ(*a, Decimal("750.5"));
    EXPECT_EQ((*c)->recno(), 1);
    auto b = accounting::getitemsv(**c, "remainb");
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, Decimal("750.5"));
    // An unknown field has to come back as a failure, not as a sum of zero.
    EXPECT_FALSE(accounting::getitemsv(**c, "nosuchfield"));
}

TEST_P(ChartWindows, SearchAndRangeDialogsAnswerTheChartForm)
{
    // One form serves the whole test, so each step starts from the state the step before left
    // behind.
    accounting::ChartForm form(*env);
    ASSERT_TRUE(form.start({14, 1}));
    EXPECT_EQ(form.grid->item(0, 4)->text(), "流動資產");   // the kind's name column
    // itemsfmt: one match keeps the prefix; several open lookitems, whose
    // pick answers; none keeps the dialog open.
    QStringList listed;
    // Stays registered for both cases but runs only when the search finds several accounts. For
    // 3101 it is not called and listed stays empty.
    hands["lookitems"] = [&](framework::StdForms& f) {
        // A cast to a reference throws if another kind of form was opened, so a wrong window fails
        // the test.
        auto& list = dynamic_cast<accounting::ChartListWindow&>(f);
        listed.clear();
        for (int r = 0; r < list.list()->rowCount(); ++r)
            listed.append(list.list()->item(r, 0)->text() + u' ' + list.list()->item(r, 1)->text());
        // Rows count from 0, so this picks the second match, 1102-001.
        list.pick(1);
    };
    // answer is what the search leaves in cItemno, and row is the code the grid must then stand
    // on. Typing 3101 keeps 3101 as the answer while the grid moves to 3101-000.
    struct Case { const char* typed; const char* answer; QStringList listed; const char* row; };
    const Case cases[] = {{"3101", "3101", {}, "3101-000"}, {"1102", "1102-001", {"1102-000 銀行存款", "1102-001 台銀"}, "1102-001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        listed.clear();
        // Replaced on each round. It holds c by reference, which works because the dialog runs
        // inside searchClick, before the round ends.
        hands["itemsfmt"] = [&](framework::StdForms& f) {
            auto& d = dynamic_cast<accounting::ChartSearchDialog&>(f);
            d.code()->text1()->setText(QString::fromLatin1(c.typed));
            EXPECT_TRUE(d.ok());
        };
        ASSERT_TRUE(form.searchClick());
        EXPECT_EQ(form.cItemno, QString::fromLatin1(c.answer));
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(form.grid->item(form.grid->currentRow(), 0)->text(), QString::fromLatin1(c.row));
    }
    hands["itemsfmt"] = [&](framework::StdForms& f) {
        auto& d = dynamic_cast<accounting::ChartSearchDialog&>(f);
        d.code()->text1()->setText("9");
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(msgs.shown().last(), "S無此查詢資料");
        // A refused search leaves the dialog open, so the hand has to cancel it itself.
        d.cancel();
    };
    EXPECT_FALSE(form.searchClick());
    // The marker for a cancelled search is padded with blanks to eight characters, the length of a
    // full account code.
    EXPECT_EQ(form.cItemno, "NOSHOW  ");

    // itemsqry: prefilled with the chart's ends; its answer starts the edit.
    hands["itemsqry"] = [&](framework::StdForms& f) {
        auto& d = dynamic_cast<accounting::ChartRangeDialog&>(f);
        EXPECT_EQ(d.range()->xbeginno()->text().trimmed(), "1101-000");
        EXPECT_EQ(d.range()->xendno()->text().trimmed(), "6101-000");
        d.range()->xbeginno()->setText("1102-000");
        d.range()->xendno()->setText("1102-999");
        d.ok();
        // The answer is both codes joined with no separator. Each is eight characters long, so the
        // second begins at position 8.
        EXPECT_EQ(d.unloadValue().toString(), "1102-0001102-999");
    };
    ASSERT_TRUE(form.editClick());
    // pcondflag is 3 while a range is being edited; the checks at the end of this test expect 2
    // once the edit is undone.
    EXPECT_EQ(form.pcondflag, 3);
    EXPECT_EQ(form.rows().size(), 2);
    EXPECT_FALSE(form.addButton->isEnabled());
    // While editing: a blank kind takes the code's two digits, a bad side is blanked.
    form.grid->item(0, 3)->setText("");
    // Called directly in place of moving the focus. Leaving the code column of 1102-000 fills in
    // kind 11, and the kind's name has to follow it.
    form.cellLeft(0, 0);
    EXPECT_EQ(form.grid->item(0, 3)->text(), "11");
    EXPECT_EQ(form.grid->item(0, 4)->text(), "流動資產");
    form.grid->item(0, 2)->setText("x");
    // Column 2 holds the side, and leaving it runs the check on what was typed.
    form.cellLeft(0, 2);
    EXPECT_EQ(msgs.shown().last(), "S請以 + 或空白表示借方科目,以 - 表示貸方科目");
    EXPECT_EQ(form.grid->item(0, 2)->text(), "");
    // Ends the edit, so that the next editClick starts from the browsing state.
    form.undo();
    // A cancelled range dialog changes nothing.
    hands["itemsqry"] = [](framework::StdForms& f) { dynamic_cast<accounting::ChartRangeDialog&>(f).cancel(); };
    EXPECT_FALSE(form.editClick());
    EXPECT_EQ(form.pcondflag, 2);
    form.release();
}

TEST_P(ChartWindows, TheAddDialogAddsUntilTold)
{
    accounting::AddAccountDialog d(*env);
    ASSERT_TRUE(d.start());
    ASSERT_EQ(d.kind()->count(), 4);   // a blank choice and the three kinds
    // The kind is given as a position in the combo box, where 0 is the blank choice; position 3 is
    // therefore kind 61.
    auto fill = [&](const char* code, const char* name, int kind) {
        d.code()->text1()->setText(QString::fromLatin1(code));
        d.name()->setText(QString::fromUtf8(name));
        d.kind()->setCurrentIndex(kind);
    };
    fill("1101-000", "又一現金", 1);
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(msgs.shown().last(), "S此科目代號已存在無法新增,請修正!");
    EXPECT_EQ(d.name()->text(), "又一現金");    // the fields stay
    fill("6102-000", "租金支出", 3);
    // The name must follow the selection at once, before ok is called.
    EXPECT_EQ(d.kindName()->text(), "營業費用");
    // The answer is queued first because ok puts its question before it returns. 6 and 7 are the
    // standard Yes and No results of a message box.
    msgs.answer(6);                                 // continue: the fields are cleared
    ASSERT_TRUE(d.ok()) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(msgs.shown().last(), "Y存檔完成,是否繼續新增?");
    EXPECT_EQ(d.name()->text(), "");
    EXPECT_FALSE(d.isReleased());
    EXPECT_EQ(count("ga.items", "itemno = '6102-000' AND itemname = '租金支出' AND kindno = '61' AND remaina = 0"), 1);
    fill("6103-000", "文具用品", 3);
    msgs.answer(7);
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(d.isReleased());
    // The account is saved before the question is asked, so answering No closes the dialog but
    // keeps 6103-000.
    EXPECT_EQ(count("ga.items", "itemno = '6103-000'"), 1);
}

TEST_P(ChartWindows, EnterOnTheListsCodePicksItsRow)
{
    accounting::ChartListWindow list(*env);
    // The list is wrapped in a QVariant so that it arrives as a single argument. Only codes are
    // passed; the window finds the names itself.
    ASSERT_TRUE(list.start({QVariant(QStringList{"1101-000", "1102-000"})}));
    EXPECT_EQ(list.list()->item(1, 1)->text(), "銀行存款");
    list.list()->setCurrentCell(1, 0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the event can live on the stack and the
    // result can be checked straight away.
    QCoreApplication::sendEvent(list.list(), &enter);
    EXPECT_TRUE(list.isReleased());
    EXPECT_EQ(list.unloadValue().toString(), "1102-000");
}

TEST_P(ChartWindows, TheKindPickerListsFromItsStartValue)
{
    QStringList listed;
    // Replaces the fixture's handler for this test, so hands is not consulted.
    env->runModal = [&](framework::StdForms& f) {
        auto& picker = dynamic_cast<framework::PickerForm&>(f);
        store::Cursor* c = picker.list();
        for (int r = 0; r < c->rowCount(); ++r)
            listed.append(c->valueAt(r, c->fieldIndex("kindno")).toString());
        picker.showgrid()->pick(0);
    };
    EXPECT_EQ(registry.openModal(*env, "seekkind", {"3", 5, 20}).toString().trimmed(), "31");
    // The start value is a lower bound and not a prefix: from 3 the list holds 31 and also 61, and
    // only 11 is left out.
    EXPECT_EQ(listed, (QStringList{"31", "61"}));
}

// TEST_P bodies run only through an instantiation of their own fixture, so a new parameterised
// fixture needs a line like this too.
VN_INSTANTIATE_ENGINES(ChartWindows);

} // namespace
