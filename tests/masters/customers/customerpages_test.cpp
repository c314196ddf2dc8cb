// The customer master's pages and commands: ID warnings and the copy from
// another customer, the contact log's windows, the referrer and staff
// names, the marks and captions of the pages, the address and calendar
// buttons, and the purchase history.

#include "customerfixture.h"

#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/rightbutton.h"
#include "masters/customers.h"
#include "masters/customerwindows.h"
#include "store/decimal.h"
#include "support/messages.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vn {
namespace {

using masters::CtmForm;

class Customers : public test::CustomerScreenTest {};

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
    for (Case c : {Case{"A123456788", "C2", "w此身份證號輸入錯誤請重新輸入"}, Case{"A123456789", "C2", "w此身份證號與客戶[C1甲]重覆請重新輸入"},
                   Case{"A123456789", "C1", ""}, Case{"", "C2", ""}}) {
        auto w = masters::idWarning(store(), g, c.idno, c.ctmno);
        ASSERT_TRUE(w);
        EXPECT_EQ(*w, QString::fromUtf8(c.warning)) << c.idno;
    }
    g.setmark(QString(), core::m359_idcheck, "1");
    EXPECT_EQ(*masters::idWarning(store(), g, "A123456788", "C2"), "");

    // 覆製 brings the listed fields, the ID number without a warning, never the balances;
    // what another station moved meanwhile survives the save.
    registry.add("ctmcopy", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e); });
    env->runModal = [](framework::StdForms& f) { f.pkeyvalue = "C1"; };
    g.setmark(QString(), core::m359_idcheck, "0");
    auto screen = open({6, 1, "C2"});
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    screen->copyClick();
    EXPECT_EQ(screen->customer()->value("idno").toString(), "A123456789");
    EXPECT_EQ(screen->customer()->value("tel1").toString(), "02");
    run("UPDATE st.ctm SET usecredit = 77, prepay = 12, pointqty = 5, amaxno = 9 WHERE ctmno = 'C2'");
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(column("SELECT idno FROM st.ctm WHERE ctmno = 'C2'"), QStringList{"A123456789"});
    EXPECT_EQ(count("st.ctm", "ctmno = 'C2' AND usecredit = 77 AND prepay = 12 AND pointqty = 5 AND amaxno = 9 AND credit = 500"), 1);
    EXPECT_EQ(column("SELECT chdate FROM st.ctm WHERE ctmno = 'C2'"), QStringList{"2026-12-28"});
    EXPECT_FALSE(msgs.shown().join("|").contains("重覆"));
}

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
    env->runModal = [&](framework::StdForms& f) {
        auto& w = static_cast<masters::RecFormUv&>(f);
        EXPECT_EQ(w.memo()->isReadOnly(), readOnly);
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
    EXPECT_EQ(log->value("salesname").toString(), "林");
    screen->computeGeneration();
    EXPECT_EQ(screen->customer()->value("datingno").value<store::Decimal>(), store::Decimal(3));
    // An attachment path that fits neither way is refused with a message.
    desktop.chosenFile = "/elsewhere/" + QString(40, u'x') + ".jpg";
    env->runModal = [](framework::StdForms& f) { EXPECT_FALSE(static_cast<masters::CtmItemCPhoto&>(f).choose(1)); f.release(); };
    screen->openContactWindow("ctmitemcphoto");
    EXPECT_TRUE(msgs.shown().last().contains("40")) << msgs.shown().last().toStdString();
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(column("SELECT rmemo FROM oi.ctmitemc WHERE ctmno = 'C2'"), QStringList{"改"});
    // The photo's zoom window gets the field, the path and the mode.
    QVariantList zoomArgs;
    registry.addWithArguments("photobrowse", [&](framework::FormEnv& e, const QVariantList& args) {
        zoomArgs = args;
        return std::make_unique<framework::StdForms>(e);
    });
    env->runModal = [](framework::StdForms&) {};
    run("UPDATE st.ctm SET cphoto = 'jpg/missing.jpg' WHERE ctmno = 'C2'");
    ASSERT_TRUE(screen->showCustomer("C2"));
    screen->zoomPhoto();
    EXPECT_EQ(zoomArgs, (QVariantList{"cphoto", "jpg/missing.jpg", 2}));
    EXPECT_EQ(column("SELECT salesname FROM oi.ctmitemc WHERE ctmno = 'C2'"), QStringList{"林"});
    // 計算 with a blank referrer.
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    ASSERT_TRUE(screen->customer()->setValue("parentno", ""));
    screen->computeGeneration();
    EXPECT_EQ(msgs.shown().last(), "S 未輸入上層關係人代號");
}

TEST_P(Customers, PagesBindTheirMarksAndCaptions)
{
    test::MessageScript msgs;
    g.setmark("6", 1, QString::fromUtf8("身高體重") + QString(16, u' ') + QString(20, u' '));
    run("INSERT INTO st.ckind (line_no, ckindno) VALUES (1, 'VIP'), (2, 'A級')");
    addCustomer({{"ctmno", "C1"}, {"sex", 2}});
    auto screen = open({6, 1, "C1"});
    QStringList captions;
    for (auto* label : screen->findChildren<QLabel*>())
        captions.append(label->text());
    EXPECT_TRUE(captions.contains("1 身高體重"));
    EXPECT_TRUE(captions.contains("2 "));
    auto* kinds = screen->findChild<framework::Combo*>("ckindno");
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->itemText(0), "A級");   // by code
    auto* sex = screen->findChild<framework::OpKey*>("sex");
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->value(), 2);
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    auto* pressure = screen->findChild<framework::ChkBox*>("mhmk1");
    ASSERT_NE(pressure, nullptr);
    pressure->click();
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(count("st.ctm", "ctmno = 'C1' AND mhmk1 = 1 AND sex = 2"), 1);
}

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
    env->runModal = [](framework::StdForms& f) { f.pkeyvalue = " 中正區 "; };
    auto screen = open({6, 1, "C1"});
    EXPECT_FALSE(screen->addressButton(1)->isEnabled());
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    EXPECT_TRUE(screen->addressButton(1)->isEnabled());
    screen->pickAddress(1);
    EXPECT_EQ(screen->customer()->value("addressc").toString(), "台北市中正區");
    screen->addressKey(2, 6);   // F6 in 送貨地址 1: the company address
    EXPECT_EQ(screen->customer()->value("addresss").toString(), "台北市中正區");
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_FALSE(screen->addressButton(1)->isEnabled());
    EXPECT_EQ(count("st.ctm", "addressc = :a AND addresss = :a", {{"a", QString::fromUtf8("台北市中正區")}}), 1);
}

TEST_P(Customers, CalendarButtonsWorkOnlyWhileEditing)
{
    test::MessageScript msgs;
    addCustomer({{"ctmno", "C1"}});
    int opened = 0;
    registry.add("vncalendar", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e); });
    env->runModal = [&](framework::StdForms& f) {
        ++opened;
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

TEST_P(Customers, PurchaseHistoryIsNewestFirstWithBlankGoodsNames)
{
    run("INSERT INTO st.goods (goodno, goodname, unit) VALUES ('G1', '面膜', '盒')");
    run("INSERT INTO st.opitem (tradeno, tradedate, ctmno, goodno, saleprice, tradeqty) VALUES "
        "('S1', '2026-01-01', 'C1', 'G1', 100, 2), ('S2', '2026-03-01', 'C1', 'GX', 50, 1), ('S3', '2026-02-01', 'C2', 'G1', 1, 1)");
    auto rows = masters::purchaseHistory(store(), "C1");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ((*rows)[0].tradeno, "S2");
    EXPECT_EQ((*rows)[0].goodname, "");
    EXPECT_EQ((*rows)[1].goodname, "面膜");
    EXPECT_EQ((*rows)[1].saleprice * (*rows)[1].tradeqty, store::Decimal(200));
    auto none = masters::purchaseHistory(store(), "C9");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}
VN_INSTANTIATE_ENGINES(Customers);

} // namespace
} // namespace vn
