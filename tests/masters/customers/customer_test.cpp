// The customer master: numbering against other stations and stored
// numbers, opening on a customer with the screen's own rights, the byte
// cuts, address keys and dial list, the sub-record lists and their line
// keys, and the delete refused while stored records name the customer.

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

TEST_P(Customers, NumbersSkipStoredOnesAndAreTakenAtSave)
{
    test::MessageScript msgs;
    run("INSERT INTO st.stseqno (ctmseqno) VALUES ('C00041')");
    addCustomer({{"ctmno", "C00043"}, {"ctmname", "匯入的"}});   // imported earlier with a higher serial
    auto screen = open();
    ASSERT_TRUE(screen->cmdmenu()->newClick());
    EXPECT_EQ(screen->customer()->value("ctmno").toString(), "C00042");   // preview, nothing locked
    EXPECT_EQ(column("SELECT ctmseqno FROM st.stseqno"), QStringList{"C00041"});
    EXPECT_EQ(screen->customer()->value("datadate").toDate(), g._xtoday);

    // Another station takes C00042 meanwhile: this save skips C00043 (stored) and takes C00044.
    {
        auto other = temp().openAnother();
        auto taken = masters::nextCustomerNumber(*other, g, store::NumberStep::Take);
        ASSERT_TRUE(taken);
        EXPECT_EQ(*taken, "C00042");
        ASSERT_TRUE(other->run("INSERT INTO st.ctm (ctmno) VALUES ('C00042')"));
    }
    ASSERT_TRUE(screen->customer()->setValue("ctmname", "新客戶"));
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(count("st.ctm", "ctmno = 'C00044' AND ctmname = '新客戶'"), 1);
    EXPECT_EQ(count("st.ctm", "ctmno = 'C00042'"), 1);

    // Typed numbers: a blank one is refused, so is one stored meanwhile.
    g.setmark("2", core::m2_361_ctmmode, "1");
    ASSERT_TRUE(screen->cmdmenu()->newClick());
    EXPECT_EQ(screen->customer()->value("ctmno").toString(), "");
    EXPECT_FALSE(screen->cmdmenu()->saveClick());
    EXPECT_EQ(msgs.shown().last(), "S 客戶代號無法為空白,故不可存檔");
    EXPECT_EQ(screen->pcondflag, 1);
    ASSERT_TRUE(screen->customer()->setValue("ctmno", "T001"));
    addCustomer({{"ctmno", "T001"}, {"ctmname", "別站"}});
    EXPECT_FALSE(screen->cmdmenu()->saveClick());
    EXPECT_EQ(count("st.ctm", "ctmno = 'T001'"), 1);
    ASSERT_TRUE(screen->customer()->setValue("ctmno", "T002"));
    EXPECT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(count("st.ctm", "ctmno = 'T002'"), 1);
}

TEST_P(Customers, OpensOnTheCustomerAskedForWithItsOwnRights)
{
    test::MessageScript msgs;
    for (const char* no : {"C1", "C2", "C3"})
        addCustomer({{"ctmno", no}});
    run("INSERT INTO rg.visias (tradeno, ctmno, datadate) VALUES ('V2', 'C2', '2026-01-02'), ('V1', 'C2', '2025-05-01'), ('V3', 'C3', '2026-01-01')");
    struct Case {
        QVariantList args;
        const char* shown;
    };
    for (bool passwords : {false, true}) {
        g.rightsMode = passwords ? core::Globals::RightsMode::UserTable : core::Globals::RightsMode::PasswordsOff;
        g.setmark(QString(), core::m40_password, passwords ? "1" : "0");
        g.setUr(6, 1, "1101111111");   // the master's own entry: no edit
        g.setUr(3, 1, "1111111111");   // the caller-ID entry must not lend its rights
        for (Case c : {Case{{6, 1, "C2"}, "C2"}, Case{{3, 1, "C2 "}, "C2"}, Case{{QString(), QString(), "C9"}, "C1"},
                       Case{{6, 1}, "C1"}, Case{{}, "C1"}}) {
            auto screen = open(c.args);
            EXPECT_EQ(screen->customer()->value("ctmno").toString(), c.shown);
            EXPECT_EQ(screen->puserright, passwords ? "1101111111" : "1111111111") << c.args.size();
            if (QString::fromLatin1(c.shown) == u"C2") {
                // With passwords on, visits show only to a user who may use the
                // visit record, and this program registers none.
                EXPECT_EQ(screen->visits()->reccount(), passwords ? 0 : 2);
            }
        }
    }
    // Through the registry, as the caller-ID pop-up and the clinic open it: the master's own rights.
    QString shown, rights;
    env->runModal = [&](framework::StdForms& f) {
        shown = static_cast<CtmForm&>(f).customer()->value("ctmno").toString();
        rights = f.puserright;
    };
    for (const QVariantList& args : {QVariantList{3, 1, "C3"}, QVariantList{QString(), QString(), "C3"}}) {
        registry.openModal(*env, "ctm", args);
        EXPECT_EQ(shown, "C3");
        EXPECT_EQ(rights, "1101111111");
    }
    env->runModal = {};
    // The visits follow the customer shown, oldest first.
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    auto screen = open({6, 1, "C2"});
    EXPECT_EQ(screen->visits()->valueAt(0, screen->visits()->fieldIndex("tradeno")).toString(), "V1");
    ASSERT_TRUE(screen->fpointer()->nextClick());
    EXPECT_EQ(screen->visits()->reccount(), 1);
    EXPECT_TRUE(screen->fpointer()->browbtn()->isForbidden());   // no browse list registered
    // Closing lets the desktop's caller-ID poll run again.
    g._xtelstatus = 1;
    screen->cmdmenu()->closeClick();
    EXPECT_EQ(g._xtelstatus, 0);
}

TEST(CustomerRules, CutsKeysAndDialLists)
{
    struct Cut {
        const char* name;
        const char* shortname;
        const char* expected;
    };
    for (Cut c : {Cut{"王小明王小明王小明王小明王小明王小明王小明", "", "王小明王"}, Cut{"ab王小明", "", "ab王小明"},
                  Cut{"abc王小明", "", "abc王小"}, Cut{"王小明", "老王", "老王"}})
        EXPECT_EQ(masters::shortNameFor(QString::fromUtf8(c.name), QString::fromUtf8(c.shortname)), QString::fromUtf8(c.expected)) << c.name;
    EXPECT_EQ(masters::appendAddress(" 台北市 ", " 中正區 "), "台北市中正區");
    EXPECT_EQ(masters::appendAddress("台北市", ""), "台北市");
    EXPECT_EQ(masters::appendAddress(QString(29, u'路') + "a", "大道"), QString(29, u'路') + "a");   // 60 bytes, never half a character

    // F4 to F9 in 送貨地址 2.
    const QMap<QString, QString> start{{"addressr", ""}, {"addressc", "公司"}, {"addresss", ""}, {"addresss2", "送2"}, {"addresss3", "送3"}};
    struct Key {
        int key;
        QMap<QString, QString> changed;
    };
    for (const Key& k : QList<Key>{{4, {{"addressr", "送2"}, {"addresss", "送2"}}}, {5, {{"addresss2", ""}}}, {6, {{"addresss2", "公司"}}},
                                   {7, {{"addresss2", ""}}}, {8, {}}, {9, {{"addresss2", "送3"}}}}) {
        QMap<QString, QString> expected = start;
        for (auto it = k.changed.begin(); it != k.changed.end(); ++it)
            expected[it.key()] = it.value();
        EXPECT_EQ(masters::addressKey(k.key, "addresss2", start), expected) << "F" << k.key;
    }

    struct Dial {
        const char* tel1;
        const char* tel2;
        const char* mobtel;
        const char* list;
        QStringList rows;
    };
    for (const Dial& d : QList<Dial>{{"02-864", "", "0922", "03-57,03-68,", {"02-864", "0922", "03-57", "03-68"}},
                                     {"", "", "", "03-57,03-68", {"03-57", "03-68"}},    // the last number is kept
                                     {"", "", "", ",,05-1,", {"05-1"}},                  // empty pieces give no row
                                     {" ", "", "", "", {}}})
        EXPECT_EQ(masters::dialList(d.tel1, d.tel2, d.mobtel, d.list), d.rows) << d.list;
}

TEST_P(Customers, ListsFollowTheCustomerAndLineKeysAreNeverReused)
{
    test::MessageScript msgs;
    addCustomer({{"ctmno", "C1"}, {"amaxno", 3}});
    addCustomer({{"ctmno", "C2"}});
    for (int k = 1; k <= 3; ++k)
        run("INSERT INTO oi.ctmitema (ctmno, line_no, pkno, befcom) VALUES ('C1', :n, :n, :c)", {{"n", k}, {"c", QString::number(k)}});
    auto screen = open({6, 1, "C1"});
    store::Cursor* work = screen->list(0);
    EXPECT_EQ(work->reccount(), 3);
    ASSERT_TRUE(screen->fpointer()->nextClick());
    EXPECT_EQ(work->reccount(), 0);   // C2 has none
    ASSERT_TRUE(screen->fpointer()->topClick());
    EXPECT_EQ(work->reccount(), 3);

    // Delete the second row, add one and copy the first: renumbered 1..4, keys 1, 3, 4, 5.
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    ASSERT_TRUE(work->go(2));
    ASSERT_TRUE(work->deleteCurrent());
    ASSERT_TRUE(work->appendBlank());
    ASSERT_TRUE(work->setValue("befcom", "新"));
    ASSERT_TRUE(work->appendBlank());
    ASSERT_TRUE(work->setValues({{"befcom", "1"}, {"pkno", 1}}));   // a copy carries the copied row's key
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(keys("oi.ctmitema", "C1"), (QStringList{"1:1", "3:2", "4:3", "5:4"}));
    EXPECT_EQ(column("SELECT amaxno FROM st.ctm WHERE ctmno = 'C1'"), QStringList{"5"});

    // Another station saves a new row meanwhile: this station's new row gets the next key, never the same.
    {
        auto other = temp().openAnother();
        ASSERT_TRUE(masters::giveLineKeys(*other, "C1", "oi.ctmitema", "amaxno") );
        ASSERT_TRUE(other->run("INSERT INTO oi.ctmitema (ctmno, line_no, pkno) VALUES ('C1', 9, 0)"));
        ASSERT_TRUE(masters::giveLineKeys(*other, "C1", "oi.ctmitema", "amaxno"));
    }
    EXPECT_EQ(column("SELECT amaxno FROM st.ctm WHERE ctmno = 'C1'"), QStringList{"6"});
    ASSERT_TRUE(screen->cmdmenu()->editClick());
    ASSERT_TRUE(work->appendBlank());
    ASSERT_TRUE(screen->cmdmenu()->saveClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(column("SELECT max(pkno) FROM oi.ctmitema WHERE ctmno = 'C1'"), QStringList{"7"});
    EXPECT_EQ(column("SELECT count(DISTINCT pkno) - count(*) FROM oi.ctmitema WHERE ctmno = 'C1'"), QStringList{"0"});
}

TEST_P(Customers, DeleteIsRefusedWhileStoredRecordsNameTheCustomer)
{
    test::MessageScript msgs;
    addCustomer({{"ctmno", "C1"}});
    addCustomer({{"ctmno", "C2"}});
    run("INSERT INTO oi.ctmitemb (ctmno, line_no, pkno) VALUES ('C1', 1, 1), ('C2', 1, 1)");
    run("INSERT INTO oi.cosalc (salcno, ctmno) VALUES ('K1', 'C1'), ('K2', 'C1')");
    // The course orders are named in the industry's own word.
    for (const char* word : {"課程", "服務"}) {
        g._xglname = QString::fromUtf8(word);
        auto refused = open({6, 1, "C1"});
        msgs.answer(6);
        EXPECT_FALSE(refused->cmdmenu()->delClick());
        EXPECT_TRUE(msgs.shown().last().contains(QString::fromUtf8(word) + QString::fromUtf8("訂單 2 筆"))) << msgs.shown().last().toStdString();
    }
    auto screen = open({6, 1, "C1"});
    EXPECT_EQ(count("st.ctm", "ctmno = 'C1'"), 1);
    EXPECT_EQ(count("oi.ctmitemb", "ctmno = 'C1'"), 1);
    // A customer nothing names goes with its sub-records.
    ASSERT_TRUE(screen->showCustomer("C2"));
    msgs.answer(6);
    EXPECT_TRUE(screen->cmdmenu()->delClick()) << msgs.shown().join("|").toStdString();
    EXPECT_EQ(count("st.ctm", "ctmno = 'C2'"), 0);
    EXPECT_EQ(count("oi.ctmitemb", "ctmno = 'C2'"), 0);
}

VN_INSTANTIATE_ENGINES(Customers);

TEST(CustomerRules, PicturePathsFitTheirFortyBytes)
{
    core::Globals g;
    QTemporaryDir home;
    g.home = home.path();
    const QString inside = g.picturesDir() + "/customers/" + QString(20, u'a') + ".jpg";
    EXPECT_EQ(*masters::storedPicturePath(g, "c:/p/a.jpg"), "c:/p/a.jpg");
    auto relative = masters::storedPicturePath(g, inside);
    ASSERT_TRUE(relative);
    EXPECT_EQ(*relative, "jpg/customers/" + QString(20, u'a') + ".jpg");
    EXPECT_FALSE(masters::storedPicturePath(g, "/elsewhere/" + QString(40, u'b') + ".jpg"));
}

} // namespace
} // namespace vn
