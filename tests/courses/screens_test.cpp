// The course master, its bonus popup, the package form and the kind grid,
// driven without clicks on both engines.

#include "coursefixture.h"

#include "courses/cobomform.h"
#include "courses/courseform.h"
#include "framework/cmdmenu.h"
#include "framework/stdforms.h"
#include "framework/cmdmenu2.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/xbrowse.h"
#include "masters/kindscreens.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "support/documentlayoutcheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vn::test {
namespace {

using courses::CobomForm;
using courses::CourseForm;
using courses::MorePrice;

// Tests here run once for each engine the instantiation at the end supplies, so the SQL in them
// must mean the same on both; the one place that cannot do so branches on engine(). Screens are
// worked through three fixture members: messages queues answers and records what was shown, drive
// acts inside a popup, and g() holds the settings.
class ScreensTest : public CourseTest {
protected:
    // Makes a screen by its registered name, checks that it has the concrete type the test wants,
    // and starts it. It returns a value, so it can use only EXPECT, not ASSERT: a wrong type gives
    // an empty pointer, while a refused start records a failure with the messages shown and still
    // returns the form.
    template <class Form>
    std::unique_ptr<Form> open(const char* name, QVariantList args = {})
    {
        auto made = registry.make(*env, QString::fromLatin1(name));
        auto* f = dynamic_cast<Form*>(made.get());
        EXPECT_TRUE(f) << name;
        if (!f)
            return {};
        // Ownership passes from the base pointer to the typed one. Without this both smart
        // pointers would delete the same form.
        made.release();
        std::unique_ptr<Form> form(f);
        EXPECT_TRUE(form->start(args)) << name << " " << messages.shown().join(u'|').toStdString();
        return form;
    }
};

TEST_P(ScreensTest, EveryScreenOpensFromItsFunctionEmptyAndFilledAndIsDeniedWithoutARightsRow)
{
    // pad and bar are handed to start() in this order as the screen's two arguments.
    struct Case { const char* name; int pad, bar; };
    const Case cases[] = {{"course", 1, 1}, {"cobom", 1, 2}, {"cokind", 6, 7}, {"pcourse", 1, 1}, {"pcobom", 1, 2}};
    // The empty pass has to come first: the rows added for the second pass stay, and the denial
    // loop below runs on the filled tables.
    for (bool filled : {false, true}) {
        if (filled) {
            addKind("K1", "kind", 1);
            addCourse("C1", "one", "K1", 1, "G1");
            addPackage("C1", 1, {{"C1", 1, 1}});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (filled ? " filled" : " empty"));
            auto made = registry.make(*env, QString::fromLatin1(c.name));
            ASSERT_TRUE(made);
            EXPECT_TRUE(made->start({c.pad, c.bar}));
            // The arrow calls the form's own release(), not the smart pointer's, so the object is
            // still deleted at the end of the loop body.
            made->release();
        }
    }
    // Passwords on, no rights row: each is denied.
    rights({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto made = registry.make(*env, QString::fromLatin1(c.name));
        EXPECT_FALSE(made->start({c.pad, c.bar}));
        // Recorded messages start with a letter for their sort, W here and S or Y in other tests,
        // and the comparison includes it. Clearing the list before each screen makes entry 0 the
        // denial of this screen.
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W您沒有使用本功能的權限"));
    }
}

TEST_P(ScreensTest, CaptionsFollowTheIndustryWordAndTheSettings)
{
    // Set before any screen opens, because the captions are checked right after start. The word
    // becomes the front of each caption: 課程 gives 課程代號 for the code and 課程類別 for the kind.
    g()._xglname = QStringLiteral("課程");
    // The price name is stored with trailing blanks, which is why the label's text is trimmed
    // before it is compared.
    g().setmark("2", courses::m2_369_cpricename1, "VIP價   ");
    g().setmark("4", courses::m4_397_bonusby, "0");
    auto f = open<CourseForm>("course");
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("課程基本資料管理系統"));
    EXPECT_EQ(f->label("cono")->text(), QString::fromUtf8("課程代號"));
    EXPECT_EQ(f->label("cokno")->text(), QString::fromUtf8("課程類別"));
    EXPECT_EQ(f->label("listprice1")->text().trimmed(), QString::fromUtf8("VIP價"));
    // With the bonus setting at "0" bonuses are amounts, so the percent label must not show; the
    // popup test below covers "1" as well.
    EXPECT_TRUE(f->label("pricepct")->isHidden());
    EXPECT_EQ(qobject_cast<QCheckBox*>(f->field("bommk"))->text(), QString::fromUtf8("套裝課程"));
    f->release();
    auto p = open<CobomForm>("cobom");
    EXPECT_EQ(p->windowTitle(), QString::fromUtf8("套裝課程建立系統"));
    p->release();
    auto k = open<masters::CodeTableForm>("cokind");
    EXPECT_EQ(k->windowTitle(), QString::fromUtf8("課程類別資料建立系統"));
    k->release();
}

TEST_P(ScreensTest, NewPreviewsTheSerialAndSaveTakesItAndCopiesIntoGoods)
{
    // Mode "0" numbers courses by serial and the letter goes in front, so the first code is
    // C00001. Mode "1", used in other tests, leaves the code to be typed.
    g().setmark("2", core::m2_365_coursemode, "0");
    g().setmark("2", core::m2_366_courseletter, "C");
    auto f = open<CourseForm>("course");
    // Two forms open on the same store play two stations adding at the same time.
    auto other = open<CourseForm>("course");
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(other->cmdmenu()->newClick());
    EXPECT_EQ(f->course()->value("cono").toString(), "C00001");
    // Both show the same number because a preview reserves nothing; the number is settled only by
    // the save.
    EXPECT_EQ(other->course()->value("cono").toString(), "C00001");
    // Mode 1 is adding, 2 is browsing and 3 is editing, here and in the later tests.
    EXPECT_EQ(f->nPcondflag, 1);
    auto* code = qobject_cast<framework::FGetKey*>(f->field("cono"));
    ASSERT_TRUE(code);
    // While a serial is previewed the code cannot be typed over. The field opens again once the
    // save has ended the adding, as checked further down.
    EXPECT_FALSE(code->text1()->isEnabled());

    // A blank goods code is refused, in the industry's word, and takes no number.
    messages.clear();
    g()._xglname = QStringLiteral("課程");
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    // The word can be put back before the check, since the message was already recorded with 課程 in
    // it.
    g()._xglname = QStringLiteral("療程");
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 課程代號或貨品代號無法為空白,故不可存檔"));
    // max() over no rows is null, which coalesce turns into an empty text, so this also holds when
    // the serial table has no row at all.
    EXPECT_EQ(scalarText("SELECT coalesce(max(coseqno), '') FROM st.stseqno"), "");

    ASSERT_TRUE(f->course()->setValues({{"goodno", "G1"}, {"coname", "facial"}, {"listprice", 100}}));
    messages.clear();
    // Answers are queued before the click, because the question comes up inside saveClick(). 6 is
    // Yes and 7 is No.
    messages.answer(6);   // 是否轉貨品檔
    EXPECT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.course WHERE cono = 'C00001'"), "1");
    // The goods record takes its name from the course's coname.
    EXPECT_EQ(scalarText("SELECT goodname FROM st.goods WHERE goodno = 'G1'"), "facial");
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("S 轉入貨品檔成功")));
    EXPECT_TRUE(code->text1()->isEnabled());

    // The second station's save gets the next serial.
    ASSERT_TRUE(other->course()->setValues({{"goodno", "G2"}}));
    messages.clear();
    messages.answer(7);
    // This form still shows C00001, which the first save has used by now. Its own save must move
    // on to C00002 rather than fail or overwrite. The No queued above keeps G2 out of the goods
    // file.
    EXPECT_TRUE(other->cmdmenu()->saveClick());
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.course WHERE cono = 'C00002'"), "1");
    EXPECT_EQ(scalarText("SELECT count(*) FROM st.goods WHERE goodno = 'G2'"), "0");
    f->release();
    other->release();
}

TEST_P(ScreensTest, AFailedCourseSaveLeavesNoGoodsRecord)
{
    // Codes are typed in this mode, so the test can choose one that will clash.
    g().setmark("2", core::m2_365_coursemode, "1");
    auto f = open<CourseForm>("course");
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->course()->setValues({{"cono", "T1"}, {"goodno", "G5"}, {"coname", "typed"}}));
    // Another station stores the same code meanwhile: the save fails whole.
    auto other = temp().openAnother();
    // The row goes in after New and before Save, so the clash can only be met by the save itself.
    ASSERT_TRUE(other->run("INSERT INTO oi.course (cono, coname) VALUES ('T1', 'theirs')"));
    messages.clear();
    // Yes to the goods copy matters: with No, the missing G5 record below would prove nothing
    // about the copy being undone together with the course.
    messages.answer(6);
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_EQ(scalarText("SELECT count(*) FROM st.goods WHERE goodno = 'G5'"), "0");
    // The one row is the other station's; the form's own course was not stored.
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.course WHERE cono = 'T1'"), "1");
    // A failed save leaves the form adding with its input, so the test has to abort before it
    // releases the form.
    EXPECT_EQ(f->pcondflag, 1);
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(ScreensTest, ToGoodsOutsideSaveAndDeleteRefusedWhileNamed)
{
    // The arguments are code, name, kind, package mark and goods code. C1 has a goods code and C2
    // has none, so C1 can be copied to goods and C2 is refused.
    addCourse("C1", "one", {}, 0, "G1");
    addCourse("C2", "two", {}, 0, "");
    // This line names C1, and that is what makes its delete fail below. Nothing names C2.
    add("oi.cositem", {{"salcno", "S1"}, {"cono", "C1"}});
    auto f = open<CourseForm>("course");
    f->locate("C2");
    messages.clear();
    EXPECT_FALSE(f->toGoodsClick());
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 療程代號或貨品代號無法為空白,故不可存檔"));
    f->locate("C1");
    f->goodsKind()->setChecked(true);
    EXPECT_TRUE(f->toGoodsClick());
    // The ticked box is stored the other way round: checked gives nonqty 0.
    EXPECT_EQ(scalarText("SELECT nonqty FROM st.goods WHERE goodno = 'G1'"), "0");
    // Copying from outside a save must leave the form browsing.
    EXPECT_EQ(f->pcondflag, 2);
    messages.clear();
    // Yes is queued for the delete, so the refusal comes from the row that names C1 and not from
    // the user declining.
    messages.answer(6);
    EXPECT_FALSE(f->cmdmenu()->delClick());
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.course WHERE cono = 'C1'"), "1");
    f->locate("C2");
    messages.answer(6);
    EXPECT_TRUE(f->cmdmenu()->delClick());
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.course WHERE cono = 'C2'"), "0");
    // Set to 1 by hand so that the reset to 0 is seen to come from closing. This is why the test
    // ends with closeClick() and not with release().
    g()._xtelstatus = 1;
    f->cmdmenu()->closeClick();
    EXPECT_EQ(g()._xtelstatus, 0);
}

TEST_P(ScreensTest, MorePriceEditsTheCoursesBufferOnlyWhileAddingOrEditing)
{
    addCourse("C1", "one", {}, 0, "G1");
    g().setmark("4", courses::m4_397_bonusby, "1");
    auto f = open<CourseForm>("course");
    f->locate("C1");
    // Browsing: no input, the ten "%" marks show.
    drive = [](framework::StdForms& w) {
        // The hook gets whatever form the click opens, in place of a person at the popup. It has
        // to be set before the click and must close the popup itself. A failed ASSERT in it leaves
        // only the hook, not the test.
        auto* m = dynamic_cast<MorePrice*>(&w);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->bonus(1)->isReadOnly());
        // Outside adding and editing the setter refuses and returns false, in step with the
        // read-only fields.
        EXPECT_FALSE(m->setBonus(3, "5"));
        for (int slot = 1; slot <= 10; ++slot)
            EXPECT_FALSE(m->percent(slot)->isHidden());
        m->closeClick();
    };
    f->bonusClick();
    // The hook is used up by one popup, so finding it empty proves that the popup opened and the
    // checks inside it ran. It must be set again before each further opening.
    EXPECT_FALSE(drive);
    // Editing: typed, then undone by the course.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    drive = [](framework::StdForms& w) {
        auto* m = dynamic_cast<MorePrice*>(&w);
        EXPECT_FALSE(m->bonus(1)->isReadOnly());
        EXPECT_TRUE(m->setBonus(3, "12.5"));
        m->closeClick();
    };
    f->bonusClick();
    // The popup writes straight into the course's buffer: slot 3 is the field price3. Nothing
    // reaches the table until the course is saved, so undoing the course undoes the bonus too.
    EXPECT_EQ(f->course()->value("price3").value<store::Decimal>(), store::Decimal("12.5"));
    f->cmdmenu()->abortClick();
    // Amounts are read as text and compared as numbers, so the check does not depend on how many
    // decimals an engine writes.
    EXPECT_EQ(scalarText("SELECT CAST(price3 AS TEXT) FROM oi.course WHERE cono = 'C1'").toDouble(), 0.0);
    EXPECT_TRUE(f->course()->value("price3").value<store::Decimal>().isZero());
    // Typed and saved with the course.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    drive = [](framework::StdForms& w) {
        auto* m = dynamic_cast<MorePrice*>(&w);
        EXPECT_TRUE(m->setBonus(10, "7"));
        // The first bonus is the course's own, typed as a user types it.
        m->bonus(1)->selectAll();
        // The old amount is selected first so that "4" replaces it rather than being added to its
        // digits. Return ends the entry before the popup closes.
        QTest::keyClicks(m->bonus(1), "4");
        QTest::keyClick(m->bonus(1), Qt::Key_Return);
        m->closeClick();
    };
    f->bonusClick();
    EXPECT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(scalarText("SELECT CAST(price10 AS TEXT) FROM oi.course WHERE cono = 'C1'").toDouble(), 7.0);
    // Slot 1 is stored in price, while slot 10 goes to price10; there is no match between slot and
    // column number for the first one.
    EXPECT_EQ(scalarText("SELECT CAST(price AS TEXT) FROM oi.course WHERE cono = 'C1'").toDouble(), 4.0);
    // No marks with amounts.
    g().setmark("4", courses::m4_397_bonusby, "0");
    drive = [](framework::StdForms& w) {
        EXPECT_TRUE(dynamic_cast<MorePrice*>(&w)->percent(1)->isHidden());
        dynamic_cast<MorePrice*>(&w)->closeClick();
    };
    f->bonusClick();
    f->release();
}

TEST_P(ScreensTest, PackageFormSavesLinesAndCopiesWithUndo)
{
    addCourse("P1", "package", {}, 1);
    addCourse("C1", "one");
    addCourse("C2", "two");
    addCourse("P2", "source", {}, 1);
    // The package gets 8 as its highest serial and one line: course C2, quantity 3, serial 8. The
    // copy checks below rest on that 8.
    addPackage("P2", 8, {{"C2", 3, 8}});
    auto f = open<CobomForm>("cobom");
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // A course without the package mark is refused.
    ASSERT_TRUE(f->header()->setValue("bcono", "C1"));
    messages.clear();
    // Setting the buffer does not run the field's check, so the test calls what leaving the field
    // would call.
    EXPECT_FALSE(f->codeLeft());
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 此資料不在檔內"));
    ASSERT_TRUE(f->header()->setValue("bcono", "P1"));
    EXPECT_TRUE(f->codeLeft());
    EXPECT_EQ(f->courseName()->text(), "package");
    store::Cursor* l = f->lines();
    // Four lines go in and two are stored. The blank code is gone, the two C2 lines leave one row,
    // and the serials run 1, 2 without a gap.
    for (const auto& [cono, qty] : {std::pair{"C1", 2}, std::pair{"C2", 0}, std::pair{"", 1}, std::pair{"C2", 1}}) {
        ASSERT_TRUE(l->appendBlank());
        ASSERT_TRUE(l->setValues({{"cono", cono}, {"bomqty", qty}}));
    }
    EXPECT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(firstColumn("SELECT cono || ':' || CAST(pkno AS TEXT) FROM oi.cobitem WHERE bcono = 'P1' ORDER BY line_no"),
              (QStringList{"C1:1", "C2:2"}));
    // The header keeps the highest serial given out, from which later lines go on.
    EXPECT_EQ(scalarText("SELECT imaxno FROM oi.cobom WHERE bcono = 'P1'"), "2");

    // The copy in browse mode does nothing; while editing it replaces the lines until Undo.
    EXPECT_FALSE(f->copyClick());
    ASSERT_TRUE(f->cmdmenu()->editClick());
    drive = [](framework::StdForms& w) {
        // The list returns its choice through pkeyvalue. Here the code is padded with 18 blanks to
        // 20 characters, and the second copy returns it bare; both must find P2.
        w.pkeyvalue = QString(QStringLiteral("P2") + QString(18, u' '));
        w.release();
    };
    EXPECT_TRUE(f->copyClick());
    // The copy brings the source's highest serial along with its lines, replacing 2 by 8 in the
    // buffer only, as the undo below shows.
    EXPECT_EQ(f->header()->value("imaxno").toInt(), 8);
    f->cmdmenu()->abortClick();
    EXPECT_EQ(f->header()->value("imaxno").toInt(), 2);
    EXPECT_EQ(f->lines()->reccount(), 2);
    // Copy again and save: the source's lines under this package, serials after the source's highest.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    drive = [](framework::StdForms& w) {
        w.pkeyvalue = QStringLiteral("P2");
        w.release();
    };
    EXPECT_TRUE(f->copyClick());
    ASSERT_TRUE(f->lines()->appendBlank());
    // This line has no serial yet. It gets 8 + 1 = 9, while the copied line keeps its 8.
    ASSERT_TRUE(f->lines()->setValues({{"cono", "C1"}, {"bomqty", 1}}));
    EXPECT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(firstColumn("SELECT cono || ':' || CAST(pkno AS TEXT) FROM oi.cobitem WHERE bcono = 'P1' ORDER BY line_no"),
              (QStringList{"C2:8", "C1:9"}));
    // The copy must leave the source package's own line where it was.
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cobitem WHERE bcono = 'P2'"), "1");
    // Delete takes the header and all its lines.
    f->locate("P1");
    messages.answer(6);
    EXPECT_TRUE(f->cmdmenu()->delClick());
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cobom WHERE bcono = 'P1'"), "0");
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cobitem WHERE bcono = 'P1'"), "0");
    f->release();
}

// The package list's order keys kept on each package's row follow the
// course form's and the package form's saves, and a save that fails part
// way leaves the courses, the packages and their keys as they were.
TEST_P(ScreensTest, SavesKeepThePackagesNameAndUnitKeysAndAFailedSaveLeavesThem)
{
    addCourse("P1", "package", {}, 1, "G1");
    addCourse("P2", "second", {}, 1);
    addCourse("C1", "one");
    addPackage("P1", 0);
    // Rows come in the order they were made, so P1 stays first and lists can be compared whole.
    const QString keys = QStringLiteral("SELECT bcono || '|' || _coname99 || '|' || _unit FROM oi.cobom ORDER BY _rid");
    const QString courses = QStringLiteral("SELECT cono || '|' || coname || '|' || unit FROM oi.course ORDER BY _rid");
    // P2 is marked as a package but has no package row yet, so only P1 is listed.
    EXPECT_EQ(firstColumn(keys), QStringList{QString::fromUtf8("P1|package|次")});

    auto course = open<CourseForm>("course");
    course->locate("P1");
    ASSERT_TRUE(course->cmdmenu()->editClick());
    ASSERT_TRUE(course->course()->setValues({{"coname", "renamed"}, {"unit", "組"}}));
    messages.answer(7);   // 是否轉貨品檔
    ASSERT_TRUE(course->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    // The course form alone was saved, yet the package's row follows: package becomes renamed and
    // 次 becomes 組.
    EXPECT_EQ(firstColumn(keys), QStringList{QString::fromUtf8("P1|renamed|組")});

    auto package = open<CobomForm>("cobom");
    ASSERT_TRUE(package->cmdmenu()->newClick());
    ASSERT_TRUE(package->header()->setValue("bcono", "P2"));
    ASSERT_TRUE(package->lines()->appendBlank());
    ASSERT_TRUE(package->lines()->setValues({{"cono", "C1"}, {"bomqty", 1}}));
    ASSERT_TRUE(package->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    // The package form fills the keys from the course its header names, here P2's name and unit.
    EXPECT_EQ(firstColumn(keys), (QStringList{QString::fromUtf8("P1|renamed|組"), QString::fromUtf8("P2|second|次")}));

    // Each save made to fail at a write after the keys were set: the
    // package's line, and the course's rename setting its packages' keys.
    const bool server = engine() == store::Engine::PostgreSQL;
    if (server)
        ASSERT_TRUE(store().run("CREATE OR REPLACE FUNCTION oi.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
    // Makes every later write of the given sort on the table fail. PostgreSQL needs the function
    // made above, while SQLite raises the error in the trigger body; its trigger is temporary, so
    // it can watch a table of another schema and leaves nothing in the database file.
    auto forced = [&](const char* event, const char* table) {
        return store().run(server ? QStringLiteral("CREATE TRIGGER vn_forced BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION oi.vn_forced()").arg(event, table)
                                  : QStringLiteral("CREATE TEMP TRIGGER vn_forced BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(event, table));
    };
    // PostgreSQL ties a trigger to its table and needs the table's name to drop it. SQLite finds
    // the trigger by name in the temp schema and ignores the argument.
    auto unforced = [&](const char* table) {
        return store().run(server ? QStringLiteral("DROP TRIGGER vn_forced ON %1").arg(table) : QStringLiteral("DROP TRIGGER temp.vn_forced"));
    };
    const QStringList keysBefore = firstColumn(keys), coursesBefore = firstColumn(courses);

    // P2 must be free again, so that the next save is a new package whose header could be stored
    // before the line fails.
    ASSERT_TRUE(store().run("DELETE FROM oi.cobom WHERE bcono = 'P2'"));
    const QStringList withoutP2 = firstColumn(keys);
    // The header and its keys can be written, then the line's insert fails. A header left behind
    // would show up as an extra row when the keys are compared.
    ASSERT_TRUE(forced("INSERT", "oi.cobitem"));
    ASSERT_TRUE(package->cmdmenu()->newClick());
    ASSERT_TRUE(package->header()->setValue("bcono", "P2"));
    ASSERT_TRUE(package->lines()->appendBlank());
    ASSERT_TRUE(package->lines()->setValues({{"cono", "C1"}, {"bomqty", 1}}));
    EXPECT_FALSE(package->cmdmenu()->saveClick());
    // Dropped before anything else is written, since the trigger would stop later inserts too.
    ASSERT_TRUE(unforced("oi.cobitem"));
    EXPECT_EQ(firstColumn(keys), withoutP2);
    package->cmdmenu()->abortClick();
    // Puts a header back for P2 by hand, so there are two packages again. No form saved this row,
    // which is why only the first row's keys are compared at the end.
    add("oi.cobom", {{"bcono", "P2"}, {"rem", ""}});
    ASSERT_EQ(firstColumn(keys).size(), keysBefore.size());

    // Now the course's own row can be written, but setting the keys on its package fails.
    ASSERT_TRUE(forced("UPDATE", "oi.cobom"));
    course->locate("P1");
    ASSERT_TRUE(course->cmdmenu()->editClick());
    ASSERT_TRUE(course->course()->setValues({{"coname", "again"}}));
    messages.answer(7);
    EXPECT_FALSE(course->cmdmenu()->saveClick());
    ASSERT_TRUE(unforced("oi.cobom"));
    // The name "again" must not have been stored: the course's change is undone along with the
    // failed key update.
    EXPECT_EQ(firstColumn(courses), coursesBefore);
    EXPECT_EQ(firstColumn(keys).first(), keysBefore.first());
    course->cmdmenu()->abortClick();
    course->release();
    package->release();
}

// The package form as a person meets it: on the document layout, its
// calendar and copy buttons open while adding and close again on undo, and a
// package code typed into its field shows its course's name and unit when
// the field is left.
TEST_P(ScreensTest, ThePackageFormShowsTheCourseOfTheCodeTypedIntoIt)
{
    addCourse("P1", "package", {}, 1);
    auto f = open<CobomForm>("cobom");
    test::expectOnDocumentLayout(*f, f->grid(), {f->copyButton()});
    f->show();
    // Qt gives keyboard focus only within the active window. Without this the Tab below might not
    // count as leaving the field.
    QApplication::setActiveWindow(f.get());
    auto* calendar = f->findChild<QPushButton*>(QStringLiteral("calendarbtn"));
    ASSERT_TRUE(calendar);
    // Real clicks on the buttons, unlike newClick() in the other tests, so the wiring from button
    // to form is covered as well.
    QTest::mouseClick(f->cmdmenu()->newbtn(), Qt::LeftButton);
    ASSERT_EQ(f->pcondflag, framework::ScreenMode::Adding);
    EXPECT_TRUE(calendar->isEnabled());
    EXPECT_TRUE(f->copyButton()->isEnabled());
    auto* date = f->findChild<framework::GetKey*>(QStringLiteral("datadate"));
    ASSERT_TRUE(date);
    // A new package starts with today's date, shown in the program's own date format.
    EXPECT_EQ(date->text1()->text(), g().dateText(g()._xtoday));
    framework::LookupEdit* code = f->code()->text1();
    code->setFocus();
    QTest::keyClicks(code, "P1");
    // Tab takes the focus away, which must run the code check by itself; codeLeft() is not called
    // here.
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(f->header()->value("bcono").toString().trimmed(), "P1");
    EXPECT_EQ(f->courseName()->text(), "package");
    EXPECT_EQ(f->courseUnit()->text(), QString::fromUtf8("次"));
    EXPECT_FALSE(f->courseName()->isEnabled());
    QTest::mouseClick(f->cmdmenu()->abortbtn(), Qt::LeftButton);
    EXPECT_EQ(f->pcondflag, framework::ScreenMode::Browsing);
    EXPECT_FALSE(calendar->isEnabled());
    EXPECT_FALSE(f->copyButton()->isEnabled());
    f->release();
}

// The course master and the package form ask "存檔完畢!是否繼續" after a new
// record and after an edit unless main setting 113 is "1"; Yes starts the
// next new record (after adding) or the edit again, No goes back to browsing.
TEST_P(ScreensTest, TheCourseAndPackageSavesAskToGoOnUnlessSetting113IsOne)
{
    g().setmark("2", core::m2_365_coursemode, "1");
    addCourse("P1", "package", {}, 1);
    addCourse("C1", "one", {}, 0, "G1");
    const QString question = QString::fromUtf8("Y存檔完畢!是否繼續");
    struct Case {
        const char* nocontinue;   // main 113
        bool editing;             // an edit, else a new record
        int answer;               // to the question, when asked
        bool asked;
        int mode;                 // the screen's mode afterwards
    };
    // The order of the cases matters: a new case makes package P1 afresh and the edit cases after
    // it need that package. With "1" the queued answer is not asked for, so the mode ends at 2
    // even though it says Yes.
    const std::initializer_list<Case> cases{
        {"0", false, 6, true, 1}, {"0", false, 7, true, 2}, {"0", true, 6, true, 3},
        {"0", true, 7, true, 2},  {"1", false, 6, false, 2}, {"1", true, 6, false, 2},
    };
    // Gives each case its own code, name and quantity, so that each edit really changes something.
    int serial = 0;
    auto asked = [&] { return int(messages.shown().count(question)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("113=") + c.nocontinue + (c.editing ? " edit" : " new") + " answer " + std::to_string(c.answer));
        g().setmark({}, framework::m113_nocontinue, c.nocontinue);
        const QString code = QStringLiteral("T%1").arg(++serial);

        auto course = open<CourseForm>("course");
        if (c.editing) {
            course->locate("C1");
            ASSERT_TRUE(course->cmdmenu()->editClick());
            ASSERT_TRUE(course->course()->setValue("coname", code));
        } else {
            ASSERT_TRUE(course->cmdmenu()->newClick());
            ASSERT_TRUE(course->course()->setValues({{"cono", code}, {"goodno", "G1"}, {"coname", code}}));
        }
        messages.clear();
        // Answers are used in the order queued. A new course first asks about the goods copy and
        // then whether to go on, so the No has to stand before the case's own answer.
        if (!c.editing)
            messages.answer(7);   // not into the goods file
        messages.answer(c.answer);
        ASSERT_TRUE(course->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
        EXPECT_EQ(asked(), c.asked ? 1 : 0) << messages.shown().join(u'|').toStdString();
        EXPECT_EQ(course->pcondflag, c.mode);
        // After Yes the form is adding or editing again, and that open record is dropped before
        // the form is released.
        if (course->pcondflag != 2)
            course->cmdmenu()->abortClick();
        course->release();

        auto package = open<CobomForm>("cobom");
        if (c.editing) {
            package->locate("P1");
            ASSERT_TRUE(package->cmdmenu()->editClick());
        } else {
            // P1 can be new only if no package of that code is stored, so lines and headers are
            // emptied first.
            ASSERT_TRUE(store().run("DELETE FROM oi.cobitem"));
            ASSERT_TRUE(store().run("DELETE FROM oi.cobom"));
            ASSERT_TRUE(package->cmdmenu()->newClick());
            ASSERT_TRUE(package->header()->setValue("bcono", "P1"));
            EXPECT_TRUE(package->codeLeft());
        }
        store::Cursor* l = package->lines();
        // An edit reuses the line that is there; a new package has none and needs one.
        if (!c.editing || l->reccount() == 0)
            ASSERT_TRUE(l->appendBlank());
        // The quantity grows with the case: the second case stores 3 and the third, an edit of the
        // same line, changes it to 4.
        ASSERT_TRUE(l->setValues({{"cono", "C1"}, {"bomqty", 1 + serial}}));
        messages.clear();
        messages.answer(c.answer);
        ASSERT_TRUE(package->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
        EXPECT_EQ(asked(), c.asked ? 1 : 0) << messages.shown().join(u'|').toStdString();
        EXPECT_EQ(package->pcondflag, c.mode);
        if (package->pcondflag != 2)
            package->cmdmenu()->abortClick();
        package->release();
    }
}

// A package and its course numbered by earlier versions after a blank
// (" 00003"), typed without it: the package is made under its course's key
// as stored, and its line names the course it refers to.
TEST_P(ScreensTest, APackageOfCoursesStoredAfterABlank)
{
    addCourse(" 00003", "old package", {}, 1);
    addCourse(" 00001", "old one");
    auto f = open<CobomForm>("cobom");
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->header()->setValue("bcono", "00003"));
    messages.clear();
    EXPECT_TRUE(f->codeLeft()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(f->header()->value("bcono").toString().trimmed(), "00003");
    // The trimmed check above would pass with or without the blank. This one proves that the
    // buffer took the course's stored key; it tests only the start, as the value may be padded at
    // the end.
    EXPECT_TRUE(f->header()->value("bcono").toString().startsWith(" 00003"));
    EXPECT_EQ(f->courseName()->text(), "old package");
    store::Cursor* l = f->lines();
    ASSERT_TRUE(l->appendBlank());
    // The line's cell keeps the course's key as its check found it.
    ASSERT_TRUE(l->setValues({{"cono", " 00001"}, {"bomqty", 2}}));
    // Fills the line's name from the course its code refers to, which setting the buffer directly
    // does not do.
    f->showLineCourse();
    EXPECT_EQ(l->value("coname").toString().trimmed(), "old one");
    EXPECT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(firstColumn("SELECT bcono || '/' || cono FROM oi.cobitem"), QStringList{" 00003/ 00001"});
    // Neither code may have been stored a second time without its blank.
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.course WHERE cono = '00003' OR cono = '00001'"), "0");
    f->release();
}

TEST_P(ScreensTest, KindGridSerialsDropsDuplicatesAndKindsInUse)
{
    // Serial 5 is the highest so far, so the kinds added below get 6 and 7.
    addKind("K1", "one", 5);
    addCourse("C1", "uses K1", "K1");
    auto f = open<masters::CodeTableForm>("cokind");
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // The same cursor is used through the later saves and undos, so the form must keep it and
    // refill it rather than replace it.
    store::Cursor* c = f->table();
    // The row with the blank code is dropped by the save without an error.
    for (const char* code : {"K2", "K3", ""}) {
        ASSERT_TRUE(c->appendBlank());
        ASSERT_TRUE(c->setValues({{"cokno", code}, {"cokname", QString(QStringLiteral("n") + code)}}));
    }
    EXPECT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(firstColumn("SELECT cokno || ':' || CAST(pkno AS TEXT) FROM oi.cokind ORDER BY cokno"),
              (QStringList{"K1:5", "K2:6", "K3:7"}));
    // A duplicate code is refused.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    ASSERT_TRUE(c->appendBlank());
    // K2 is already stored by the first save, so the clash is with a saved row and not with
    // another new one.
    ASSERT_TRUE(c->setValues({{"cokno", "K2"}}));
    messages.clear();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_TRUE(messages.shown().value(0).contains(QString::fromUtf8("此編號已存在檔內"))) << messages.shown().value(0).toStdString();
    f->cmdmenu()->abortClick();
    // A kind still named by a course is not blanked away.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    ASSERT_TRUE(c->locate("cokno", "K1"));
    // Blanking the code is how a row is taken out of this grid. It is refused here because course
    // C1 names K1.
    ASSERT_TRUE(c->setValue("cokno", ""));
    messages.clear();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cokind WHERE cokno = 'K1'"), "1");
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(ScreensTest, ThePhotoZoomChangesThePathOnlyWhileEditing)
{
    addCourse("C1", "one", {}, 0, "G1");
    // Registers a bare form under the name the zoom opens, so the test needs nothing of a real
    // picture screen and only its answer counts.
    registry.add("goodspg", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e, QStringLiteral("goodspg")); });
    auto f = open<CourseForm>("course");
    f->locate("C1");
    int opened = 0;
    // Kept in a variable because drive is used up by each popup and has to be set again for the
    // second zoom.
    const auto answer = [&opened](framework::StdForms& w) {
        ++opened;
        w.pkeyvalue = QStringLiteral("jpg/zoomed.jpg");
        w.release();
    };
    drive = answer;
    f->zoomClick();
    // The popup did open and answer, but while browsing its path is thrown away.
    EXPECT_EQ(f->course()->value("photopath").toString(), "");
    ASSERT_TRUE(f->cmdmenu()->editClick());
    drive = answer;
    f->zoomClick();
    EXPECT_EQ(f->course()->value("photopath").toString(), "jpg/zoomed.jpg");
    // Two openings show that the empty path after the first zoom came from the browsing mode and
    // not from a popup that never appeared.
    EXPECT_EQ(opened, 2);
    f->cmdmenu()->abortClick();
    f->release();
}

// Parametrized tests run only through an instantiation, so this line is what gives each test above
// its engines.
VN_INSTANTIATE_ENGINES(ScreensTest);

} // namespace
} // namespace vn::test
