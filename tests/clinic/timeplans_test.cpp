// Time-slot plans: the 48 rows, "建立時段", the start-time checks and the
// plan's save on both engines; the plan form's buttons.
#include "clinicfixture.h"

#include "clinic/clinicscreens.h"
#include "clinic/listpicker.h"
#include "clinic/timeplanform.h"
#include "clinic/timeplans.h"
#include "framework/browselist.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "support/documentlayoutcheck.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>

using namespace vn;
using clinic::PlanRow;

namespace {

// This needs no store, so it is a plain TEST that runs once and not per engine.
TEST(TimePlans, FillAndWrapFortyEightHalfHours)
{
    const auto rows = clinic::newPlanRows();
    ASSERT_EQ(rows.size(), 48);
    EXPECT_EQ(rows.first().pkno, 1);
    EXPECT_EQ(rows.first().intvno, "01");
    EXPECT_EQ(rows.first().intvtime, "11:00");
    // Row i starts i half hours after the first: 25 half hours after 11:00 is 23:30, the next row
    // wraps to 00:00, and row 47 ends the cycle at 10:30.
    EXPECT_EQ(rows.at(25).intvtime, "23:30");
    EXPECT_EQ(rows.at(26).intvtime, "00:00");
    EXPECT_EQ(rows.last().intvno, "48");
    EXPECT_EQ(rows.last().intvtime, "10:30");
    struct Case { int h, m; const char* first; const char* last; };
    // The last row is 47 half hours on, which is always half an hour before the start, whatever
    // the start is.
    for (const Case& c : std::initializer_list<Case>{{23, 30, "23:30", "23:00"}, {0, 0, "00:00", "23:30"}, {8, 30, "08:30", "08:00"}}) {
        QList<PlanRow> r = clinic::newPlanRows();
        // Marks belong to the row's position, not to its time. Row 4 is 13:00 in a new plan and
        // becomes 10:30 when rebuilt from 08:30, yet stays marked.
        r[4].useok = 1;
        clinic::rebuildPlanRows(r, c.h, c.m);
        EXPECT_EQ(r.first().intvtime, c.first);
        EXPECT_EQ(r.last().intvtime, c.last);
        EXPECT_EQ(r[4].useok, 1);   // the marks stay
    }
    QList<PlanRow> r = clinic::newPlanRows();
    clinic::rebuildPlanRows(r, 8, 30);
    // Captions alternate by position, not by minute. From 08:30 the rows are 08:30, 09:00, 09:30
    // and 10:00, so "09" stands on the 09:30 row and the full hours get the dots.
    EXPECT_EQ((QStringList{r[0].intvcap, r[1].intvcap, r[2].intvcap, r[3].intvcap}), (QStringList{"08", "...", "09", "..."}));
    struct Check { const char* typed; bool hourOk, minuteOk; };
    // Each text goes through both checks, and an empty message means accepted. "30" is a valid
    // minute but no hour, "23" the reverse, and empty or non-numeric text fails both.
    for (const Check& c : std::initializer_list<Check>{{"0", true, true}, {"23", true, false}, {"24", false, false}, {"30", false, true},
                                                       {"", false, false}, {"x", false, false}}) {
        EXPECT_EQ(clinic::hourMessage(c.typed).isEmpty(), c.hourOk) << c.typed;
        EXPECT_EQ(clinic::minuteMessage(c.typed).isEmpty(), c.minuteOk) << c.typed;
    }
    EXPECT_EQ(clinic::hourMessage("24"), "S 請輸入數字0-23");
    EXPECT_EQ(clinic::minuteMessage("15"), "S 請輸入數字0或30");
}

class TimePlanTest : public test::ClinicTest {};

TEST_P(TimePlanTest, SavesHeaderAndRowsTogether)
{
    clinic::TimePlan p{"P1", "早班", QDate(2026, 3, 2), clinic::newPlanRows()};
    p.rows[0].useok = 1;
    // The last argument tells a new plan from a changed one. With true, a number already stored is
    // refused, as the next line shows; with false, the stored plan is replaced.
    ASSERT_TRUE(clinic::savePlan(store(), p, true));
    EXPECT_EQ(clinic::savePlan(store(), p, true).message(), "S此編號已存在檔內");
    clinic::TimePlan blank = p;
    blank.timeno = "  ";
    EXPECT_FALSE(clinic::savePlan(store(), blank, true));
    auto back = clinic::loadPlan(store(), "P1");
    ASSERT_TRUE(back);
    // Comparing the rows whole also proves that the mark set on row 0 survives the round trip.
    EXPECT_EQ(back->rows, p.rows);
    EXPECT_EQ(back->rem, "早班");
    p.rem = "晚班";
    clinic::rebuildPlanRows(p.rows, 18, 0);
    // Saving a changed plan must replace its rows, not add to them: the count stays at 48, not 96,
    // and the first row now reads 18:00.
    ASSERT_TRUE(clinic::savePlan(store(), p, false));
    EXPECT_EQ(count("oi.tsitime", "timeno = 'P1'"), 48);
    EXPECT_EQ(clinic::loadPlan(store(), "P1")->rows.first().intvtime, "18:00");
    // A part of the description is enough to find the plan.
    EXPECT_EQ(*clinic::plansDescribed(store(), "晚"), QStringList{"P1"});
    ASSERT_TRUE(clinic::deletePlan(store(), "P1"));
    // Deleting a plan must take its slot rows along with its header, so that none are left without
    // a plan.
    EXPECT_EQ(count("oi.tsitime"), 0);
    EXPECT_EQ(count("oi.tstime"), 0);
}

TEST_P(TimePlanTest, FormAddsBuildsAndSaves)
{
    test::MessageScript messages;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    clinic::registerScreens(registry);
    // This stands in for running a modal form. It answers the start-time form as a user would and
    // releases any other form that opens.
    env.runModal = [](framework::StdForms& f) {
        if (auto* s = qobject_cast<clinic::StartTimeForm*>(&f)) {
            s->hourField()->setText("25");
            s->minuteField()->setText("00");
            // Hour 25 is refused and the form can still be corrected. The minute "00" stays from
            // the first try, so typing "08" alone makes the second OK succeed.
            EXPECT_FALSE(s->okClick());
            s->hourField()->setText("08");
            EXPECT_TRUE(s->okClick());
            return;
        }
        f.release();
    };
    auto made = registry.make(env, "tstime");
    // The raw pointer is a view of the form that made owns, so it is valid only while made lives.
    auto* form = static_cast<clinic::TimePlanForm*>(made.get());
    ASSERT_TRUE(form->start({44, 2}));
    ASSERT_TRUE(form->newClick());
    EXPECT_EQ(form->grid()->rowCount(), 48);
    form->field("timeno")->setText("AM1");
    // The build button opens the start-time form through runModal above. Its accepted answer,
    // 08:00, replaces the 11:00 start of a new plan, and the message checked next comes from the
    // refused first try.
    form->buildClick();
    EXPECT_EQ(messages.shown().value(0), "S 請輸入數字0-23");
    EXPECT_EQ(form->grid()->item(0, 4)->text(), "08:00");
    EXPECT_EQ(form->grid()->item(0, 5)->text(), "08");
    // Column 2 holds the check box. Ticking it on grid row 2 must come back from the store as
    // useok 1 on plan row 2.
    form->grid()->item(2, 2)->setCheckState(Qt::Checked);
    ASSERT_TRUE(form->saveClick());
    EXPECT_EQ(form->pcondflag, 2);
    auto p = clinic::loadPlan(store(), "AM1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rows.at(2).useok, 1);
    // No date was entered, so the stored one is the default a new plan gets: today.
    EXPECT_EQ(p->datadate, g._xtoday);
}

// The plan form as a person uses it: on the document layout, a new plan
// typed into its fields and saved with the buttons is stored as typed, and
// a plan browsed takes no typing.
TEST_P(TimePlanTest, APlanTypedIntoTheFormIsSavedAsTyped)
{
    test::MessageScript messages;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    clinic::registerScreens(registry);
    clinic::TimePlanForm form(env);
    ASSERT_TRUE(form.start({44, 2}));
    test::expectOnDocumentLayout(form, form.grid(), {});
    form.show();
    // Qt gives a widget keyboard focus only in the active window, so the form is activated before
    // setFocus is used on its fields.
    QApplication::setActiveWindow(&form);
    QTest::mouseClick(form.button("newbtn"), Qt::LeftButton);
    ASSERT_EQ(form.pcondflag, framework::ScreenMode::Adding);
    const QDate day(2026, 3, 2);
    struct Typed { const char* field; QString text; };
    // The date is typed in the format that g.dateText produces, so the test does not depend on one
    // fixed date layout.
    for (const Typed& t : {Typed{"timeno", "AM2"}, Typed{"datadate", g.dateText(day)}, Typed{"rem", "morning"}}) {
        QLineEdit* e = form.field(QLatin1String(t.field));
        ASSERT_TRUE(e) << t.field;
        e->setFocus();
        // Selecting the present text makes the typing replace it; otherwise the keys would be
        // added to whatever default the field already shows.
        e->selectAll();
        QTest::keyClicks(e, t.text);
    }
    QTest::mouseClick(form.button("savebtn"), Qt::LeftButton);
    EXPECT_EQ(form.pcondflag, framework::ScreenMode::Browsing) << messages.shown().join(u'|').toStdString();
    auto p = clinic::loadPlan(store(), "AM2");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->datadate, day);
    EXPECT_EQ(p->rem.trimmed(), "morning");
    EXPECT_EQ(p->rows.size(), 48);
    // Browsing: the fields show the plan and take nothing typed.
    QLineEdit* rem = form.field("rem");
    EXPECT_EQ(rem->text().trimmed(), "morning");
    rem->setFocus();
    // The key goes straight to the field, so the unchanged text shows that the field itself
    // refuses input while browsing.
    QTest::keyClicks(rem, "x");
    EXPECT_EQ(rem->text().trimmed(), "morning");
    form.release();
}

VN_INSTANTIATE_ENGINES(TimePlanTest);

} // namespace

namespace {

class PlanQueryTest : public test::ClinicTest {};

TEST_P(PlanQueryTest, FindsByNumberOrDescription)
{
    test::MessageScript messages;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    clinic::registerScreens(registry);
    for (auto [no, rem] : {std::pair{"A1", "早班門診"}, std::pair{"B1", "晚班門診"}, std::pair{"C1", "假日"}})
        ASSERT_TRUE(clinic::savePlan(store(), {no, rem, QDate(2026, 3, 2), clinic::newPlanRows()}, true));
    // Each call uses a new query form but the same env by reference, so a runModal set later
    // applies to later calls. The number is set first because a filled number disables the
    // description field; setText still works on a disabled field.
    auto ask = [&](const QString& number, const QString& text) {
        clinic::PlanQueryForm f(env);
        EXPECT_TRUE(f.start());
        f.numberField()->setText(number);
        EXPECT_EQ(f.textField()->isEnabled(), number.isEmpty());
        f.textField()->setText(text);
        f.okClick();
        return f.unloadValue().toString();
    };
    // The answer is the plan number padded with blanks to ten characters: "B1" plus eight.
    EXPECT_EQ(ask("B1", ""), "B1        ");
    EXPECT_EQ(ask("", "假"), "C1        ");
    // No match answers the word NOSHOW, which callers can tell from the blank answer of a
    // cancelled list.
    EXPECT_EQ(ask("", "夜"), "NOSHOW");
    env.runModal = [](framework::StdForms& f) { f.release(); };   // the match list cancelled
    // Two descriptions contain this text, so the match list opens. Leaving it without a pick
    // answers ten blanks.
    EXPECT_EQ(ask("", "門診"), QString(10, u' '));
}

TEST_P(PlanQueryTest, BrowseListAndSlotListAnswerTheirPicks)
{
    test::MessageScript messages;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    clinic::registerScreens(registry);
    // The plans are saved out of number order, so the sorted list expected below cannot come from
    // the order of saving.
    for (auto [no, rem] : {std::pair{"B1", "晚班"}, std::pair{"A1", "早班"}, std::pair{"C1", "假日"}})
        ASSERT_TRUE(clinic::savePlan(store(), {no, rem, QDate(2026, 3, 2), clinic::newPlanRows()}, true));

    // The plan form's browse button: every plan by number; the pick moves the form.
    QStringList listed;
    int pickAt = 2;
    env.runModal = [&](framework::StdForms& f) {
        auto* b = qobject_cast<framework::BrowseList*>(&f);
        // A failed ASSERT returns from the lambda alone; it still keeps the lines below from using
        // a null pointer.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->windowTitle(), "時段資料瀏覽視窗");
        listed.clear();
        for (int r = 0; r < b->list()->reccount(); ++r) {
            (void)b->list()->go(r + 1);
            listed.append(b->list()->value("timeno").toString() + b->list()->value("rem").toString());
        }
        if (pickAt < 0)
            b->cancel();
        else
            b->pickRow(pickAt, 0);
    };
    clinic::TimePlanForm form(env);
    ASSERT_TRUE(form.start({44, 2}));
    form.browseClick();
    EXPECT_EQ(listed, (QStringList{"A1早班", "B1晚班", "C1假日"}));
    EXPECT_EQ(form.plan().timeno, "C1");
    pickAt = -1;   // a cancel leaves the form where it was
    form.browseClick();
    EXPECT_EQ(form.plan().timeno, "C1");
    form.release();

    // A plan's slot list answers the picked slot's code and time; a cancel nothing.
    bool cancel = false;
    QStringList codes;
    env.runModal = [&](framework::StdForms& f) {
        auto* l = qobject_cast<clinic::ListPickerForm*>(&f);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->windowTitle(), "時段資料瀏覽");
        codes.clear();
        for (int r = 0; r < l->grid()->model()->rowCount(); ++r)
            codes.append(l->grid()->model()->index(r, 0).data().toString());
        if (cancel)
            l->quit();
        else
            l->pick(2);
    };
    // Pick 2 is the third slot of an unchanged new plan: code "03", two half hours after 11:00,
    // hence 12:00.
    EXPECT_EQ(registry.openModal(env, "looktstime1", {"A1"}).toStringList(), (QStringList{"03", "12:00"}));
    EXPECT_EQ(codes.size(), 48);
    cancel = true;
    EXPECT_TRUE(registry.openModal(env, "looktstime1", {"A1"}).toStringList().isEmpty());
}

// TEST_P cases run only for the parameters they are instantiated with, so a new fixture class
// needs a line of its own like this.
VN_INSTANTIATE_ENGINES(PlanQueryTest);

} // namespace
