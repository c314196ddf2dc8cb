// The customer master's pages and commands: ID warnings and the copy from
// another customer, the contact log's windows, the referrer and staff
// names, the marks and captions of the pages, the address and calendar
// buttons, and the purchase history.

#include "customerfixture.h"

#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/rightbutton.h"
#include "masters/customers.h"
#include "masters/customerwindows.h"
#include "store/decimal.h"
#include "support/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QScrollArea>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vn {
namespace {

using masters::CtmForm;

// Drives the customer screen and a few customer rule functions through stored rows: a test inserts
// its records, opens the screen on a customer, edits and saves through the command menu, then
// reads the tables back. Windows the screen opens are never operated by hand; env->runModal holds
// a handler that plays the user, so it must be set before the call that opens a window. Windows
// the tests call for are added to the registry first, in one case before the screen is built,
// because its buttons depend on it. MessageScript collects the messages, which are both checked
// and printed when a save fails.
class Customers : public test::CustomerScreenTest {};

// First asks idWarning directly with the check switched on and off, then copies C1 into C2 on the
// screen. C1 carries the ID number, a phone and a credit limit of 500, while C2 starts with a name
// alone, so whatever C2 holds after the save can be traced to the copy or to the later update.
TEST_P(Customers, IdWarningsKeepTheValueAndTheCopyKeepsBalances)
{
    test::MessageScript msgs;
    addCustomer({{"ctmno", "C1"}, {"ctmname", "甲"}, {"idno", "A123456789"}, {"tel1", "02"}, {"credit", "500"}});
    addCustomer({{"ctmno", "C2"}, {"ctmname", "乙"}});
    g.setmark(QString(), core::m359_idcheck, "0");
    struct Case {
        const char* idno;
        const char* ctmno;
        const char* warning;
    };
    // A123456789 satisfies the Taiwanese check digit: the weighted sum of the letter and first
    // eight digits is 121, and adding 9 gives 130, a multiple of 10. Ending in 8 it gives 129 and
    // is refused. The valid number warns for C2 because C1 holds it, but not for C1 itself, and a
    // blank number is not checked.
    for (Case c : {Case{"A123456788", "C2", "w此身份證號輸入錯誤請重新輸入"}, Case{"A123456789", "C2", "w此身份證號與客戶[C1甲]重覆請重新輸入"},
                   Case{"A123456789", "C1", ""}, Case{"", "C2", ""}}) {
        // The result is tested before it is dereferenced: an empty text means "no warning", which
        // is not the same as having no result.
        auto w = masters::idWarning(store(), g, c.idno, c.ctmno);
        ASSERT_TRUE(w);
        EXPECT_EQ(*w, QString::fromUtf8(c.warning)) << c.idno;
    }
    // The mark reads the opposite way from what one might expect: "0" checks, "1" switches the
    // check off, so the number refused above now passes.
    g.setmark(QString(), core::m359_idcheck, "1");
    EXPECT_EQ(*masters::idWarning(store(), g, "A123456788", "C2"), "");

    // 覆製 brings the listed fields, the ID number without a warning, never the balances;
    // what another station moved meanwhile survives the save.
    registry.add("ctmcopy", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e); });
    // The picker's answer travels back in pkeyvalue; the copy then reads the customer with that
    // number.
    env->runModal = [](framework::StdForms& f) { f.pkeyvalue = "C1"; };
    // The check is switched on again before the copy. Left off, the absence of a duplicate message
    // at the end would prove nothing.
    g.setmark(QString(), core::m359_idcheck, "0");
    auto screen = open({6, 1, "C2"});
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    screen->copyClick();
    EXPECT_EQ(screen->customer()->value("idno").toString(), "A123456789");
    EXPECT_EQ(screen->customer()->value("tel1").toString(), "02");
    // Runs after the row was loaded for editing and after the copy, so the screen still holds the
    // old balances. A save that wrote every column back would undo these four values.
    run("UPDATE st.ctm SET usecredit = 77, prepay = 12, pointqty = 5, amaxno = 9 WHERE ctmno = 'C2'");
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(column("SELECT idno FROM st.ctm WHERE ctmno = 'C2'"), QStringList{"A123456789"});
    // The first four values come from the other station's update; credit = 500 comes from C1,
    // because the credit limit is among the copied fields although it stands beside the balances.
    EXPECT_EQ(count("st.ctm", "ctmno = 'C2' AND usecredit = 77 AND prepay = 12 AND pointqty = 5 AND amaxno = 9 AND credit = 500"), 1);
    // The change date is the fixture's working date, not the clock of the machine.
    EXPECT_EQ(column("SELECT chdate FROM st.ctm WHERE ctmno = 'C2'"), QStringList{"2026-12-28"});
    // C2 now shares its ID number with C1, yet neither the copy nor the save reports it.
    EXPECT_FALSE(msgs.shown().join("|").contains("重覆"));
}

// Follows one contact row of C2 through browsing, editing and saving, then through the photo
// windows. The parts build on each other: the text, staff name and save made early are what the
// later queries read.
TEST_P(Customers, ContactLogWindowsReferrerAndStaffNames)
{
    test::MessageScript msgs;
    addCustomer({{"ctmno", "C1"}, {"ctmname", "甲"}, {"datingno", 2}});
    addCustomer({{"ctmno", "C2"}, {"parentno", "C1"}});
    run("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '林')");
    run("INSERT INTO oi.ctmitemc (ctmno, line_no, pkno, rmemo, recdate) VALUES ('C2', 1, 1, '舊的', '2026-01-02')");
    auto screen = open({6, 1, "C2"});
    EXPECT_EQ(screen->referrerName(), "甲");
    EXPECT_EQ(screen->visits()->reccount(), 0);
    store::Cursor* log = screen->list(2);
    // Browsing: the detail text is read-only and nothing is taken.
    bool readOnly = true;
    // Captures by reference, so setting readOnly to false later changes what this same handler
    // expects. The cast holds only while recform_uv is the window being opened.
    env->runModal = [&](framework::StdForms& f) {
        auto& w = static_cast<masters::RecFormUv&>(f);
        EXPECT_EQ(w.memo()->isReadOnly(), readOnly);
        // A read-only text box refuses typing but still accepts setPlainText, so the browse pass
        // really does offer a changed text, and the old one must survive closing the window.
        w.memo()->setPlainText("改");
        w.closeWindow();
    };
    screen->openContactWindow("recform_uv");
    EXPECT_EQ(log->value("rmemo").toString(), "舊的");
    // Editing: the text stays in the row and is saved with the customer; 計算 from the referrer.
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    readOnly = false;
    screen->openContactWindow("recform_uv");
    EXPECT_EQ(log->value("rmemo").toString(), "改");
    ASSERT_TRUE(log->setValue("salesno", "S1"));
    // Setting the staff number in the row fills the name beside it at once; no save is needed for
    // that.
    EXPECT_EQ(log->value("salesname").toString(), "林");
    screen->computeGeneration();
    // The referrer C1 has datingno 2, so C2 becomes 2 + 1 = 3.
    EXPECT_EQ(screen->customer()->value("datingno").value<store::Decimal>(), store::Decimal(3));
    // An attachment path that fits neither way is refused with a message.
    desktop.chosenFile = "/elsewhere/" + QString(40, u'x') + ".jpg";
    // The path is 11 + 40 + 4 = 55 bytes, over the 40 the field takes, and it lies outside the
    // pictures folder, so it cannot be shortened to a relative one. The window is released without
    // a picture.
    env->runModal = [](framework::StdForms& f) { EXPECT_FALSE(static_cast<masters::CtmItemCPhoto&>(f).choose(1)); f.release(); };
    screen->openContactWindow("ctmitemcphoto");
    EXPECT_TRUE(msgs.shown().last().contains("40")) << msgs.shown().last().toStdString();
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(column("SELECT rmemo FROM oi.ctmitemc WHERE ctmno = 'C2'"), QStringList{"改"});
    // The photo's zoom window gets the field, the path and the mode.
    QVariantList zoomArgs;
    // The factory itself records the arguments, so they are captured when the window is built and
    // the modal handler has nothing to do.
    registry.addWithArguments("photobrowse", [&](framework::FormEnv& e, const QVariantList& args) {
        zoomArgs = args;
        return std::make_unique<framework::StdForms>(e);
    });
    env->runModal = [](framework::StdForms&) {};
    run("UPDATE st.ctm SET cphoto = 'jpg/missing.jpg' WHERE ctmno = 'C2'");
    run("UPDATE oi.ctmitemc SET photo2 = 'jpg/a2.jpg' WHERE ctmno = 'C2'");
    // The two updates went straight to the tables; showing the customer again brings the new paths
    // onto the screen and into its contact list.
    ASSERT_TRUE(screen->showCustomer("C2"));
    screen->zoomPhoto();
    EXPECT_EQ(zoomArgs, (QVariantList{"cphoto", "jpg/missing.jpg", 2}));
    // So does an attachment's picture box, by its call and by a double-click.
    env->runModal = [](framework::StdForms& f) {
        // The handler runs twice, for the attachment window and for the zoom window opened from
        // inside it. The cast gives null for the second, which ends the nesting.
        if (auto* w = qobject_cast<masters::CtmItemCPhoto*>(&f))
            w->zoom(2);
    };
    // Emptied so that the comparison below can only be met by this call, not by arguments left
    // from the one before.
    zoomArgs.clear();
    screen->openContactWindow("ctmitemcphoto");
    EXPECT_EQ(zoomArgs, (QVariantList{"photo2", "jpg/a2.jpg", 2}));
    env->runModal = [](framework::StdForms& f) {
        if (qobject_cast<masters::CtmItemCPhoto*>(&f)) {
            QLabel* box = f.findChild<QLabel*>("image2");
            // A failed ASSERT inside a lambda leaves only the lambda, not the test; the comparison
            // of zoomArgs afterwards then fails as well.
            ASSERT_NE(box, nullptr);
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers at once and does not take ownership, so an event on the stack is
            // enough.
            QCoreApplication::sendEvent(box, &click);
        }
    };
    zoomArgs.clear();
    screen->openContactWindow("ctmitemcphoto");
    EXPECT_EQ(zoomArgs, (QVariantList{"photo2", "jpg/a2.jpg", 2}));
    env->runModal = [](framework::StdForms&) {};
    // Written by the save above: the name looked up from the staff number is stored in the contact
    // row too.
    EXPECT_EQ(column("SELECT salesname FROM oi.ctmitemc WHERE ctmno = 'C2'"), QStringList{"林"});
    // 計算 with a blank referrer.
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    // With no referrer there is no generation to count from, so the command answers with a
    // message.
    ASSERT_TRUE(screen->customer()->setValue("parentno", ""));
    screen->computeGeneration();
    EXPECT_EQ(msgs.shown().last(), "S 未輸入上層關係人代號");
}

// Reads the controls to see what the stored row shows, then changes a check box and the staff box
// and reads the row back. The sex mark is left alone and must come through the save unchanged.
TEST_P(Customers, PagesBindTheirMarksAndCaptions)
{
    test::MessageScript msgs;
    // One setting holds several captions at fixed positions, padded with blanks. Only the first
    // has text, so the second label shows just its number and a blank.
    g.setmark("6", 1, QString::fromUtf8("身高體重") + QString(16, u' ') + QString(20, u' '));
    run("INSERT INTO st.ckind (line_no, ckindno) VALUES (1, 'VIP'), (2, 'A級')");
    addCustomer({{"ctmno", "C1"}, {"sex", 2}, {"salesno", "S2"}});
    run("INSERT INTO st.sales (salesno, salesname) VALUES ('S2', '陳'), ('S1', '林')");
    auto screen = open({6, 1, "C1"});
    // The staff list shows number and name; the box shows and stores the number.
    auto* staff = screen->findChild<framework::Combo*>("salesno");
    ASSERT_NE(staff, nullptr);
    ASSERT_EQ(staff->model()->rowCount(), 2);
    ASSERT_EQ(staff->model()->columnCount(), 2);
    // S2 was inserted before S1, so finding S1 first shows that the list is sorted by number.
    EXPECT_EQ(staff->model()->index(0, 0).data().toString(), "S1");
    EXPECT_EQ(staff->model()->index(0, 1).data().toString(), "林");
    EXPECT_EQ(staff->currentText(), "S2");
    EXPECT_EQ(screen->findChild<QLabel*>("salesname")->text(), "陳");
    QStringList captions;
    for (auto* label : screen->findChildren<QLabel*>())
        captions.append(label->text());
    EXPECT_TRUE(captions.contains("1 身高體重"));
    EXPECT_TRUE(captions.contains("2 "));
    auto* kinds = screen->findChild<framework::Combo*>("ckindno");
    ASSERT_NE(kinds, nullptr);
    // A級 has line number 2 and VIP has 1; the box puts A級 first because it ignores the grid's
    // order.
    EXPECT_EQ(kinds->itemText(0), "A級");   // by code
    auto* sex = screen->findChild<framework::OpKey*>("sex");
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->value(), 2);
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    auto* pressure = screen->findChild<framework::ChkBox*>("mhmk1");
    ASSERT_NE(pressure, nullptr);
    pressure->click();
    // Index 0 is S1 in the sorted list. Choosing it must reach both the customer's row and the
    // name label beside the box.
    staff->setCurrentIndex(0);
    EXPECT_EQ(screen->customer()->value("salesno").toString().trimmed(), "S1");
    EXPECT_EQ(screen->findChild<QLabel*>("salesname")->text(), "林");
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(count("st.ctm", "ctmno = 'C1' AND mhmk1 = 1 AND sex = 2 AND salesno = 'S1'"), 1);
}

// Opens the screen twice, without and with a picker in the registry, since the buttons need both a
// registered picker and the editing mode.
TEST_P(Customers, AddressButtonsFollowTheModeAndAppendThePickersText)
{
    test::MessageScript msgs;
    addCustomer({{"ctmno", "C1"}, {"addressc", " 台北市 "}});
    {
        // No address picker registered: the buttons stay off even while editing.
        auto screen = open({6, 1, "C1"});
        ASSERT_TRUE(screen->cmdmenu()->editClick());
        EXPECT_FALSE(screen->addressButton(1)->isEnabled());
        screen->cmdmenu()->abortClick();
    }
    registry.add("getaddr", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e); });
    // The blanks around this text and around the stored city are deliberate: the joined address
    // must have them trimmed from both parts.
    env->runModal = [](framework::StdForms& f) { f.pkeyvalue = " 中正區 "; };
    // A new screen is opened after the registration; the earlier one was built without the picker.
    auto screen = open({6, 1, "C1"});
    EXPECT_FALSE(screen->addressButton(1)->isEnabled());
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    EXPECT_TRUE(screen->addressButton(1)->isEnabled());
    // Address 1 is addressc, and address 2 in the key call below is addresss.
    screen->pickAddress(1);
    EXPECT_EQ(screen->customer()->value("addressc").toString(), "台北市中正區");
    screen->addressKey(2, 6);   // F6 in 送貨地址 1: the company address
    EXPECT_EQ(screen->customer()->value("addresss").toString(), "台北市中正區");
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    // The save ends the editing mode, and the button goes off with it.
    EXPECT_FALSE(screen->addressButton(1)->isEnabled());
    EXPECT_EQ(count("st.ctm", "addressc = :a AND addresss = :a", {{"a", QString::fromUtf8("台北市中正區")}}), 1);
}

// The calendar is registered before the screen opens, so a click that opens nothing while browsing
// is due to the mode and not to a missing window.
TEST_P(Customers, CalendarButtonsWorkOnlyWhileEditing)
{
    test::MessageScript msgs;
    addCustomer({{"ctmno", "C1"}});
    int opened = 0;
    registry.add("vncalendar", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e); });
    env->runModal = [&](framework::StdForms& f) {
        ++opened;
        // The chosen day comes back as a date in pkeyvalue, here a leap day, and must arrive in
        // the field unchanged.
        f.pkeyvalue = QDate(2000, 2, 29);
    };
    auto screen = open({6, 1, "C1"});
    auto* button = screen->findChild<QPushButton*>("cale_birthdate");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    button->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(screen->customer()->value("birthdate").toDate(), QDate(2000, 2, 29));
}

// Calls purchaseHistory without a screen. S2 of March comes before S1 of January although it was
// inserted later, and S3 is left out because it belongs to C2.
TEST_P(Customers, PurchaseHistoryIsNewestFirstWithBlankGoodsNames)
{
    run("INSERT INTO st.goods (goodno, goodname, unit) VALUES ('G1', '面膜', '盒')");
    run("INSERT INTO st.opitem (tradeno, tradedate, ctmno, goodno, saleprice, tradeqty) VALUES "
        "('S1', '2026-01-01', 'C1', 'G1', 100, 2), ('S2', '2026-03-01', 'C1', 'GX', 50, 1), ('S3', '2026-02-01', 'C2', 'G1', 1, 1)");
    auto rows = masters::purchaseHistory(store(), "C1");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ((*rows)[0].tradeno, "S2");
    // GX has no row in the goods table. The sale must still be listed, with a blank name, so goods
    // may not decide which sales appear.
    EXPECT_EQ((*rows)[0].goodname, "");
    EXPECT_EQ((*rows)[1].goodname, "面膜");
    EXPECT_EQ((*rows)[1].saleprice * (*rows)[1].tradeqty, store::Decimal(200));
    // A customer without purchases gives an empty list, which is still a result and not a failure.
    auto none = masters::purchaseHistory(store(), "C9");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}
// Finds controls by object name and checks which page they sit on. Renaming a control or moving it
// to another page therefore breaks this test, even if the screen still works.
TEST_P(Customers, ScreenOpensWithEveryFieldInPlace)
{
    test::MessageScript msgs;
    addCustomer({{"ctmno", "C1"}, {"ctmname", "甲"}, {"tel2", "02-2"}});
    auto screen = open({6, 1, "C1"});
    screen->show();
    auto* pages = screen->findChild<framework::StdPage*>("stdpage1");
    ASSERT_NE(pages, nullptr);
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions.append(pages->tabText(i));
    // The order matters beyond the captions: the page numbers in the table below are indexes into
    // this list.
    EXPECT_EQ(captions, (QStringList{"基本資料", "經歷資料", "關係資料", "專屬資料", "洽談記錄", "照　　片", "就診紀錄", "就診資料"}));
    // Where each control stands: above the pages, or on its page.
    const QList<std::pair<int, QStringList>> places = {
        {-1, {"fgetkey1", "ctmname", "shortname", "idno", "ckindno", "sex", "birthdate", "datadate", "stdate", "enddate", "stoppoint",
              "copybtn", "mailbtn", "smsbtn", "msgbtn", "salesbtn", "dialbtn", "historybtn", "fhelp1", "cale_birthdate", "cale_enddate"}},
        {0, {"addressr", "addressc", "addresss", "addresss2", "addresss3", "addrbtn1", "addrbtn5", "ctmidno", "age", "password",
             "president", "attention", "tel1", "tel2", "mobtel", "fax1", "fax2", "email", "paytype", "payday", "debtday", "credit",
             "usecredit", "prepay", "pointqty", "cardno", "discrate", "outside", "areano", "placeno", "countryno", "taccount",
             "bltype", "height", "weight", "lineid", "salesno", "salesname", "rem"}},
        {1, {"xbrowse1"}},
        {2, {"parentno", "parentname", "agnation", "datingno", "xbrowse2"}},
        {3, {"udffld1", "udffld20"}},
        {4, {"nextdate", "cale_nextdate", "memobtn", "attachbtn", "xbrowse3"}},
        {5, {"cphoto", "photobtn", "image1"}},
        {6, {"nextdate1", "visitgrid"}},
        {7, {"if_abnormal", "if_abnormal6", "description1", "description7", "allergy", "hallergy", "mhmk16", "chdate"}},
    };
    for (const auto& [page, names] : places)
        for (const QString& name : names) {
            QWidget* w = screen->findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            // Page -1 means outside the page control altogether; otherwise the control must lie
            // somewhere inside that one page, at whatever depth.
            if (page < 0)
                EXPECT_FALSE(pages->isAncestorOf(w)) << name.toStdString();
            else
                EXPECT_TRUE(pages->widget(page)->isAncestorOf(w)) << name.toStdString();
        }
    // The fields are bound where they now stand.
    EXPECT_EQ(screen->field("ctmname")->text(), "甲");
    EXPECT_EQ(screen->field("tel2")->text().trimmed(), "02-2");
    // isVisible is true only when the window itself is shown and the field's page is the one in
    // front, which is why the screen was shown first.
    EXPECT_TRUE(screen->field("ctmname")->isVisible());
    // The verification code is typed into a password entry, never shown.
    auto* code = qobject_cast<QLineEdit*>(screen->field("password"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
}

// The medical page as the clinic's form has it: its groups in order, the
// ear, nose and throat findings under their own caption, outside the
// history, and the units beside the blood pressure and the pulse.
TEST_P(Customers, MedicalPageGroupsAndCaptions)
{
    // No customer is stored; the page and its captions must be built on an empty table too.
    auto screen = open({6, 1});
    QWidget* page = screen->findChild<QWidget*>("page8");
    ASSERT_NE(page, nullptr);
    QStringList groups;
    for (auto* box : page->findChildren<QGroupBox*>())
        if (!box->title().isEmpty())   // option groups are boxes without a title
            groups.append(box->title());
    EXPECT_EQ(groups, (QStringList{"資訊來源", "疾  病  史", "藥  物  史", "過  敏  史"}));
    // Climbs from the field through its parents and returns the title of the nearest titled box.
    // Untitled option boxes are passed over, and a field that reaches the page without meeting a
    // title gives an empty text.
    auto groupOf = [&](const char* field) -> QString {
        for (QWidget* w = screen->findChild<QWidget*>(field); w && w != page; w = w->parentWidget())
            if (auto* box = qobject_cast<QGroupBox*>(w); box && !box->title().isEmpty())
                return box->title();
        return QString();
    };
    struct Place { const char* field; const char* group; };
    // The marks are split between places: mhmk1 and mhmk11 belong to the history, while mhmk12 and
    // mhmk16 stand outside every titled group.
    for (const Place& p : {Place{"imsmk1", "資訊來源"}, {"rename", "資訊來源"}, {"mhmk1", "疾  病  史"}, {"mhmk11", "疾  病  史"},
                           {"mhoth", "疾  病  史"}, {"cdrag", "藥  物  史"}, {"allergymk", "過  敏  史"}, {"allergy", "過  敏  史"},
                           {"hallergy", "過  敏  史"}, {"mhmk12", ""}, {"mhmk16", ""}, {"bpressure", ""}, {"if_abnormal", ""}}) {
        SCOPED_TRACE(p.field);
        EXPECT_EQ(groupOf(p.field), QString::fromUtf8(p.group));
    }
    QStringList labels;
    for (auto* label : page->findChildren<QLabel*>())
        labels.append(label->text());
    for (const char* text : {"從何處得知診所訊息：", "姓名：", "目前正在服用的藥物：", "過敏反應", "血壓：", "/mm/Hg", "脈搏：", "次/分",
                             "是否規則：", "眼睛：", "耳鼻喉及口腔：", "頸淋巴腫大：", "甲  狀  腺：", "胸        部：", "其他異常：",
                             "病人影像日期", "EEG錄影日期", "GE224日期", "異動日期"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    // The check above is content with one or more; this one also catches the caption appearing
    // twice.
    EXPECT_EQ(labels.count(QString::fromUtf8("眼睛：")), 1);
}

// Measures the layout at 1366 by 768. The minimum size is checked before resizing because a layout
// that needs more room would keep the window larger than asked.
TEST_P(Customers, TheWindowFitsTheScreenAndItsTallPagesScroll)
{
    auto screen = open({6, 1});
    ASSERT_TRUE(screen);
    EXPECT_LE(screen->minimumSizeHint().width(), 1366);
    EXPECT_LE(screen->minimumSizeHint().height(), 768);
    screen->resize(1366, 768);
    screen->show();
    auto* pages = screen->findChild<framework::StdPage*>(QStringLiteral("stdpage1"));
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("documentscroll"));
    ASSERT_TRUE(pages && scroll);
    // The scroll area surrounds the whole page control, so a tall page makes the control grow and
    // scroll instead of being squeezed.
    EXPECT_TRUE(scroll->isAncestorOf(pages));
    QPushButton* sales = screen->command(QStringLiteral("salesbtn"));
    ASSERT_TRUE(sales);
    // Every page shown whole: a page taller than the window scrolls, the commands stay above the pages.
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(pages->tabText(i).toStdString());
        pages->setCurrentIndex(i);
        // Lets the layout settle after the change of page; measured earlier, the heights could
        // still be those of the page before.
        QCoreApplication::processEvents();
        EXPECT_LE(screen->height(), 768);
        // The control is at least as tall as the page needs, while the window above stays within
        // 768; the difference is taken up by scrolling.
        EXPECT_GE(pages->height(), pages->currentWidget()->minimumSizeHint().height());
        // Both positions are mapped to the window, since the button and the pages may have
        // different parents and their own coordinates could not be compared.
        EXPECT_LT(sales->mapTo(screen.get(), QPoint()).y(), pages->mapTo(screen.get(), QPoint()).y());
        // Pictures are written only when the variable names a folder, as ctm0.png, ctm1.png and so
        // on. The names do not carry the engine, so a later run in the same folder replaces them.
        if (const QByteArray dir = qgetenv("VN_SCREENSHOTS"); !dir.isEmpty())
            screen->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("ctm%1.png").arg(i)));
    }
    screen->hide();
}

// TEST_P only defines the bodies; the suite needs this instantiation for them to run.
VN_INSTANTIATE_ENGINES(Customers);

} // namespace
} // namespace vn
