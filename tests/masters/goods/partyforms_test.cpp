// The supplier and staff screens: opening on a passed code, the caller-ID
// poll after a save and after close, the short name, the address keys,
// the dial list, the buttons by mode, and the delete's refusal.

#include "goodsfixture.h"

#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/getimage.h"
#include "framework/picker.h"
#include "masters/copyprompt.h"
#include "masters/partyforms.h"
#include "framework/matchlist.h"
#include "masters/supssfmt.h"
#include "store/cursor.h"
#include "support/documentlayoutcheck.h"

#include <QCoreApplication>
#include <QLabel>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace vn::test {
namespace {

using framework::StdForms;

// Stores two suppliers and two staff members, then lets each test open a real form and drive it
// through the handlers its buttons call. Child windows go through env->runModal, which tests
// replace with a function that plays the user's part: it notes the window, sets its answer or
// confirms it. Checks then read the form's table, the shown messages, the shared settings in g, or
// the stored rows. Forms are released at the end of a test, after any edit has been saved or
// aborted.
class PartyFormTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        // A skip in the base SetUp returns from that method only, so it has to be tested here
        // before the store is used.
        if (IsSkipped())
            return;
        g.setmark({}, framework::m113_nocontinue, "1");
        // A fixed today gives the date defaults of new records a known value: startdate for staff
        // and datadate for suppliers are compared with it.
        g._xtoday = QDate(2026, 12, 28);
        // S1 has a blank second phone and a list that ends in a comma, while S2 has only a list
        // entry. The dial list test relies on these gaps.
        run("INSERT INTO st.sup (supno, supname, tel1, tel2, mobtel, tellist, addressr) VALUES "
            "('S1', 'One', '02-7788', '', '0911', '03-555,03-666,', 'Inv 1'), ('S2', 'Two', '', '', '', '03-555', '')");
        // E2 is stored before E1 so that the first stored record and the lowest code differ.
        run("INSERT INTO st.sales (salesno, salesname) VALUES ('E2', 'Bea'), ('E1', 'Al')");
    }
    template <class F>
    std::unique_ptr<F> open(const QVariantList& args = {})
    {
        auto f = std::make_unique<F>(*env);
        // The check is non-fatal because a gtest ASSERT needs a function that returns void, and
        // this one returns the form.
        EXPECT_TRUE(f->start(args));
        return f;
    }
};

TEST_P(PartyFormTest, OpensOnAPassedCodeAndHoldsTheCallerIdPoll)
{
    struct Case { QVariantList args; const char* shown; };
    // The third argument is the code to open on. S2 is found, S9 is not on file and falls back to
    // the first supplier, and no arguments at all also lead to S1.
    for (const Case& c : {Case{{3, 3, "S2"}, "S2"}, Case{{3, 3, "S9"}, "S1"}, Case{{}, "S1"}}) {
        g._xtelstatus = 0;
        auto f = open<masters::SupForm>(c.args);
        EXPECT_EQ(f->table()->value("supno").toString(), c.shown);
        // The status stands at 1 while the form is open and returns to 0 when it closes.
        EXPECT_EQ(g._xtelstatus, 1);
        f->cmdmenu()->closeClick();
        EXPECT_EQ(g._xtelstatus, 0) << "given back on close";
    }
    // Stored order for staff: E2 was stored first.
    auto staff = open<masters::SalesForm>({6, 6, "E1"});
    EXPECT_EQ(staff->table()->value("salesno").toString(), "E1");
    // An unknown code moves to the first stored record, so the form leaves E1 for E2 and does not
    // stay where it was.
    staff->locate("E9");
    EXPECT_EQ(staff->table()->value("salesno").toString(), "E2");
    EXPECT_TRUE(staff->cmdmenu()->prnbtn()->isHidden());
    ASSERT_TRUE(staff->cmdmenu()->newClick());
    EXPECT_EQ(staff->table()->value("startdate").toDate(), QDate(2026, 12, 28));
    // A refused save must keep the poll held: the status stays 1 here and drops to 0 only after
    // the save with code E3 goes through.
    EXPECT_FALSE(staff->cmdmenu()->saveClick());   // blank code
    EXPECT_EQ(g._xtelstatus, 1);
    ASSERT_TRUE(staff->table()->setValue("salesno", "E3"));
    EXPECT_TRUE(staff->cmdmenu()->saveClick());
    EXPECT_EQ(g._xtelstatus, 0);
    EXPECT_EQ(count("st.sales", "salesno = 'E3'"), 1);
    staff->release();
}

TEST_P(PartyFormTest, BothFormsStandOnTheDocumentLayout)
{
    // The memo takes the room under the fields; the buttons that belong to a
    // field stand beside it, the others are helpers; the help bar names CH04.
    struct Case { const char* form; const char* memo; QStringList beside; QStringList helpers; };
    for (const Case& c : {Case{"sup", "rem", {"addr_addressr", "addr_addressc", "addr_addresss", "cale_datadate"},
                               {"copy", "mail", "sms", "msg", "dial"}},
                          Case{"sales", "rem", {"addr_saddr", "cale_startdate", "cale_leftdate"}, {"zoom"}}}) {
        SCOPED_TRACE(c.form);
        // Held by the common base class, so the same checks run on both screens.
        std::unique_ptr<masters::PartyForm> f;
        if (QLatin1String(c.form) == u"sup")
            f = open<masters::SupForm>();
        else
            f = open<masters::SalesForm>();
        QList<QPushButton*> helpers;
        for (const QString& h : c.helpers)
            helpers.append(f->button(h));
        expectOnDocumentLayout(*f, f->field(QLatin1String(c.memo)), helpers);
        for (const QString& b : c.beside) {
            ASSERT_NE(f->button(b), nullptr) << b.toStdString();
            // The field name is what follows the first underscore: addr_addressr belongs to
            // addressr, cale_startdate to startdate.
            const QString fieldName = b.mid(b.indexOf(u'_') + 1);
            // Standing beside a field means being a child widget of that field, not of the form.
            EXPECT_EQ(f->button(b)->parentWidget(), f->field(fieldName)) << b.toStdString();
        }
        auto* help = f->findChild<framework::FHelp*>(QStringLiteral("fhelp1"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->ptopic, QStringLiteral("CH04"));
        f->release();
    }
}

TEST_P(PartyFormTest, ShortNameAddressKeysAndDialList)
{
    auto f = open<masters::SupForm>();
    // The order is tel1, tel2, mobtel, then the list split at its commas. The blank tel2 and the
    // empty piece after the last comma are dropped, which leaves four numbers.
    EXPECT_EQ(f->dialNumbers(), (QStringList{"02-7788", "0911", "03-555", "03-666"}));
    f->locate("S2");
    EXPECT_EQ(f->dialNumbers(), QStringList{"03-555"});
    f->locate("S1");
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // The short name is emptied first, so that leaving the name field has something to fill. Of
    // the eight characters in the name the first four are taken.
    ASSERT_TRUE(f->table()->setValues({{"supname", QString::fromUtf8("台灣精密機械公司")}, {"shortname", ""}}));
    f->nameLeft();
    EXPECT_EQ(f->table()->value("shortname").toString(), QString::fromUtf8("台灣精密"));
    // F4 in the first address copies it to both other addresses.
    f->addressKeyPressed("addressr", Qt::Key_F4);
    EXPECT_EQ(f->table()->value("addressc").toString(), "Inv 1");
    EXPECT_EQ(f->table()->value("addresss").toString(), "Inv 1");
    // The third address is made different from the second, so the F7 that follows visibly copies
    // from addresss into addressc.
    ASSERT_TRUE(f->table()->setValue("addresss", "Factory"));
    f->addressKeyPressed("addressc", Qt::Key_F7);
    EXPECT_EQ(f->table()->value("addressc").toString(), "Factory");
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(PartyFormTest, ButtonsByModeAndRegisteredScreens)
{
    // This form opens before any of the service windows is registered, so its four buttons must be
    // disabled.
    auto f = open<masters::SupForm>();
    // The service desk's windows are not registered here.
    for (const char* b : {"mail", "sms", "msg", "dial"})
        EXPECT_FALSE(f->button(b)->isEnabled()) << b;
    // The first form is let go and a new one opened after the registrations and settings below,
    // and the enabled state is checked on that new form.
    f->release();
    QStringList opened;
    for (const char* name : {"addmail", "addmsg2", "addmsg", "callout"})
        registry.add(name, [](framework::FormEnv& e) {
            return std::make_unique<framework::PickerForm>(e, "x", "sup_sv", QList<framework::PickerColumn>{{"supno", "x"}});
        });
    // Notes the title and releases the window at once, so no click waits for a user.
    env->runModal = [&](StdForms& p) {
        opened << p.windowTitle();
        p.release();
    };
    g.setmark("5", core::m5_1_callerid, "3");
    g.setmark("5", core::m5_93_mailwizard, "1");
    g.setmark("5", core::m5_51_smswizard, "1");
    f = open<masters::SupForm>();
    EXPECT_TRUE(f->button("mail")->isEnabled());
    f->mailClick();
    f->smsClick();
    f->messageClick();
    f->dialClick();
    EXPECT_EQ(opened.size(), 4);
    ASSERT_TRUE(f->cmdmenu()->editClick());
    opened.clear();
    f->mailClick();
    f->smsClick();
    f->messageClick();
    // Three buttons are clicked during the edit but the mail and text message windows stay shut,
    // which leaves one.
    EXPECT_EQ(opened.size(), 1) << "only the message window while editing";
    f->cmdmenu()->abortClick();
    // No number at all.
    run("INSERT INTO st.sup (supno) VALUES ('S0')");
    f->locate("S0");
    f->dialClick();
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("S 未輸入任何電話可以撥號")));
    f->release();
}

TEST_P(PartyFormTest, AddOnSwitchesStopTheServiceButtons)
{
    QStringList opened;
    for (const char* name : {"addmail", "addmsg2", "addmsg", "callout"})
        registry.add(name, [name](framework::FormEnv& e) {
            return std::make_unique<framework::PickerForm>(e, name, "sup_sv", QList<framework::PickerColumn>{{"supno", "x"}});
        });
    env->runModal = [&](StdForms& p) {
        opened << p.windowTitle();
        p.release();
    };
    // One click with one switch setting. Either message or window is set and the other is null,
    // which picks the branch of checks in the loop.
    struct Case {
        int position;
        const char* value;
        void (masters::SupForm::*click)();
        const char* message;   // nullptr: the window opens
        const char* window;
    };
    const Case cases[] = {
        {core::m5_93_mailwizard, "0", &masters::SupForm::mailClick, "S 請選購或啟動郵件精靈", nullptr},
        {core::m5_93_mailwizard, "1", &masters::SupForm::mailClick, nullptr, "addmail"},
        {core::m5_51_smswizard, "0", &masters::SupForm::smsClick, "S 請選購或啟動簡訊精靈", nullptr},
        {core::m5_51_smswizard, "0", &masters::SupForm::messageClick, "S 請選購或啟動簡訊精靈", nullptr},
        {core::m5_51_smswizard, "1", &masters::SupForm::smsClick, nullptr, "addmsg2"},
        {core::m5_51_smswizard, "1", &masters::SupForm::messageClick, nullptr, "addmsg"},
        {core::m5_1_callerid, "0", &masters::SupForm::dialClick, "S 請選購或啟動來電精靈", nullptr},
        {core::m5_1_callerid, "1", &masters::SupForm::dialClick, "S 請選購或啟動來電精靈交換機版才能使用本功能", nullptr},
        {core::m5_1_callerid, "3", &masters::SupForm::dialClick, nullptr, "callout"},
    };
    auto f = open<masters::SupForm>();
    for (const Case& c : cases) {
        // All three switches are turned on first and the case's own value is written last, so only
        // the switch under test can stop the click and nothing carries over from the case before.
        g.setmark("5", core::m5_93_mailwizard, "1");
        g.setmark("5", core::m5_51_smswizard, "1");
        g.setmark("5", core::m5_1_callerid, "3");
        g.setmark("5", c.position, c.value);
        opened.clear();
        messages.clear();
        (f.get()->*c.click)();
        if (c.message) {
            // Comparing whole lists demands exactly this one message, not merely that it is among
            // others.
            EXPECT_EQ(messages.shown(), QStringList{QString::fromUtf8(c.message)}) << c.position << c.value;
            EXPECT_TRUE(opened.isEmpty()) << c.position << c.value;
        } else {
            EXPECT_TRUE(messages.shown().isEmpty()) << c.position << c.value;
            EXPECT_EQ(opened, QStringList{c.window}) << c.position << c.value;
        }
    }
    // Switched off, the add-on answers its message even while editing.
    g.setmark("5", core::m5_93_mailwizard, "0");
    // Editing alone already keeps the mail window shut without the add-on message, so seeing the
    // message here shows that the switch is tested before the edit state.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    messages.clear();
    f->mailClick();
    EXPECT_EQ(messages.shown(), QStringList{QString::fromUtf8("S 請選購或啟動郵件精靈")});
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(PartyFormTest, PaymentTermsAndCalendarButtons)
{
    // Set before the form opens, so the controls must load the stored 2, 60 and 25 themselves.
    run("UPDATE st.sup SET paytype = 2, payday = 60, debtday = 25 WHERE supno = 'S1'");
    int calendars = 0;
    registry.add("vncalendar", [](framework::FormEnv& e) { return std::make_unique<StdForms>(e); });
    // Plays a user who picks 1 March 2026: the date is left in pkeyvalue, from where the calendar
    // button's handler takes it into the field.
    env->runModal = [&](StdForms& p) {
        ++calendars;
        p.pkeyvalue = QDate(2026, 3, 1);
    };
    auto f = open<masters::SupForm>();
    auto* paytype = qobject_cast<framework::OpKey*>(f->field("paytype"));
    auto* payday = qobject_cast<framework::Spin*>(f->field("payday"));
    auto* debtday = qobject_cast<framework::Spin*>(f->field("debtday"));
    // A failed qobject_cast gives null, so the test stops here if a field is not the expected
    // control.
    ASSERT_TRUE(paytype && payday && debtday);
    EXPECT_EQ(paytype->value(), 2);
    EXPECT_EQ(paytype->option(1)->text(), QString::fromUtf8("貨到"));
    EXPECT_EQ(payday->value(), 60);
    // The limits differ by meaning: payday goes up to 999, debtday only to 31.
    EXPECT_EQ(payday->maximum(), 999);
    EXPECT_EQ(debtday->maximum(), 31);
    // Browsing: the calendar does nothing.
    f->calendarClick("datadate");
    EXPECT_EQ(calendars, 0);
    // A new record holds no payment option.
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // The 2 of S1 must not linger in the option group; 0 means that no option is chosen.
    EXPECT_EQ(paytype->value(), 0);
    ASSERT_TRUE(f->table()->setValue("supno", "S3"));
    paytype->option(1)->click();
    payday->setValue(30);
    // Clicks the real button and so tests its connection too, where the browsing check above calls
    // the handler directly.
    f->button("cale_datadate")->click();
    EXPECT_EQ(calendars, 1);
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    // Reads the stored row, so it proves that the option, the spin value and the calendar date all
    // passed from the controls through the table to the store.
    EXPECT_EQ(count("st.sup", "supno = 'S3' AND paytype = 1 AND payday = 30 AND datadate = :d", {{"d", QDate(2026, 3, 1)}}), 1);
    f->release();

    auto staff = open<masters::SalesForm>();
    ASSERT_TRUE(staff->cmdmenu()->editClick());
    for (const char* date : {"startdate", "leftdate"}) {
        staff->calendarClick(date);
        EXPECT_EQ(staff->table()->value(date).toDate(), QDate(2026, 3, 1)) << date;
    }
    staff->cmdmenu()->abortClick();
    staff->release();
}

TEST_P(PartyFormTest, StaffPhotoPreviewAndZoom)
{
    // The template is 15 characters and /e1.png adds 7, so the path of 22 fits the field. A longer
    // temporary directory could be cut off and the picture not found.
    QTemporaryDir dir("/tmp/vnp-XXXXXX");   // the path field holds 40 positions
    const QString path = dir.filePath("e1.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path, "PNG"));
    run("UPDATE st.sales SET photopath = :p WHERE salesno = 'E1'", {{"p", path}});
    // The zoom window as a fixture that keeps what it was opened with.
    struct Zoom : StdForms {
        // Keeps a reference to the test's own list, so the arguments can still be read after the
        // window is gone. The list must outlive the window.
        Zoom(framework::FormEnv& e, QVariantList& args) : StdForms(e), args(args) {}
        void afterStart(const QVariantList& a) override { args = a; }
        QVariantList& args;
    };
    QVariantList zoomed;
    registry.add("goodspg", [&zoomed](framework::FormEnv& e) { return std::make_unique<Zoom>(e, zoomed); });
    // Nothing to do here: the arguments are caught in afterStart, when the window is started.
    env->runModal = [](StdForms&) {};
    auto staff = open<masters::SalesForm>({6, 6, "E1"});
    auto* image = qobject_cast<framework::GetImage*>(staff->field("photopath"));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->hasPicture());
    staff->locate("E2");
    // Moving to a record without a path must clear the picture of the record before it.
    EXPECT_FALSE(image->hasPicture()) << "no path, no picture";
    staff->locate("E1");
    staff->photoZoom();
    ASSERT_EQ(zoomed.size(), 3);
    EXPECT_EQ(zoomed.at(0).toString(), "sales.photopath");
    // Trimmed because the value may carry the blanks that pad the field.
    EXPECT_EQ(zoomed.at(1).toString().trimmed(), path);
    EXPECT_EQ(zoomed.at(2).toInt(), 2);
    // A double-click on the picture opens it the same way.
    zoomed.clear();
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the result can be checked on the next
    // line. It goes to the inner image widget, where a user's click would land.
    QCoreApplication::sendEvent(image->image1(), &twice);
    EXPECT_EQ(zoomed.size(), 3);
    staff->release();
}

TEST_P(PartyFormTest, CopyTakesTheListedFields)
{
    // Fills two fields that the copy must leave out, areano and udcname1, and one that it must
    // take, idno.
    run("UPDATE st.sup SET areano = '100', udcname1 = 'U', idno = '12345678' WHERE supno = 'S1'");
    auto f = open<masters::SupForm>();
    EXPECT_EQ(f->button("copy")->text(), QString::fromUtf8("複製(&Q)"));   // Alt+Q
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // With the new record's code still blank, the copy is refused with a message.
    f->copyClick();
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("S 廠商代號無法為空白")));
    ASSERT_TRUE(f->table()->setValue("supno", "S5"));
    env->runModal = [](StdForms& p) {
        auto& prompt = dynamic_cast<masters::CopyPrompt&>(p);
        prompt.code()->text1()->setText("S1");
        // Setting the text of a line edit from code does not emit textEdited, so the signal is
        // sent by hand to make the prompt react as it does to typing.
        Q_EMIT prompt.code()->text1()->textEdited("S1");
        EXPECT_TRUE(prompt.confirm());
    };
    f->copyClick();
    EXPECT_EQ(f->table()->value("supname").toString(), "One");
    EXPECT_EQ(f->table()->value("idno").toString(), "12345678");
    EXPECT_EQ(f->table()->value("areano").toString(), "");
    EXPECT_EQ(f->table()->value("udcname1").toString(), "");
    // The source has two numbers in its list, so a blank here proves that the list was left
    // behind.
    EXPECT_EQ(f->table()->value("tellist").toString(), "");
    // The new record keeps today's date as its own default.
    EXPECT_EQ(f->table()->value("datadate").toDate(), QDate(2026, 12, 28));
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(PartyFormTest, StaffSearchKeepsTheRecordWhenNothingIsChosen)
{
    QString answer;
    registry.add("salessfmt", [](framework::FormEnv& e) {
        return std::make_unique<framework::PickerForm>(e, "x", "sales_sv", QList<framework::PickerColumn>{{"salesno", "x"}});
    });
    // Captures answer by reference, so one function serves all three searches with whatever the
    // test sets before the click.
    env->runModal = [&](StdForms& p) {
        p.pkeyvalue = answer;
        p.release();
    };
    auto f = open<masters::SalesForm>();
    f->locate("E1");
    // An empty answer and a padded NOSHOW both mean that nothing was chosen. E1 is the second
    // stored record, so a jump to the first would be noticed.
    for (const char* a : {"", "NOSHOW    "}) {
        answer = QString::fromLatin1(a);
        f->searchClick();
        EXPECT_EQ(f->table()->value("salesno").toString(), "E1") << a;
    }
    answer = "E2";
    f->searchClick();
    EXPECT_EQ(f->table()->value("salesno").toString(), "E2");
    f->release();
}

TEST_P(PartyFormTest, SearchThroughTheQueryWindow)
{
    auto f = open<masters::SupForm>();
    f->locate("S2");
    // A phone that one supplier has still goes through the list.
    int lists = 0;
    // The search can open two windows in turn, the query and then the list of matches. The pointer
    // cast tells them apart, and the reference cast below throws if a third kind appears.
    env->runModal = [&](StdForms& p) {
        if (auto* w = dynamic_cast<masters::SupSsfmt*>(&p)) {
            // Only S1 has a number with 02 in it, 02-7788, so the list holds one supplier and
            // picking row 0 must lead there from S2.
            w->criterion(masters::SupplierCriterion::Phone)->setText("02");
            EXPECT_TRUE(w->confirm());
        } else {
            ++lists;
            dynamic_cast<framework::MatchList&>(p).grid()->pick(0);
        }
    };
    f->searchClick();
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(f->table()->value("supno").toString(), "S1");
    // A code not on file cannot be confirmed; a business number no one has finds nothing.
    f->locate("S2");
    env->runModal = [&](StdForms& p) {
        auto& w = dynamic_cast<masters::SupSsfmt&>(p);
        w.criterion(masters::SupplierCriterion::Code)->setText("S9");
        // The refused confirm leaves the window usable: the code is cleared and another criterion
        // tried in the same window.
        EXPECT_FALSE(w.confirm());
        w.criterion(masters::SupplierCriterion::Code)->setText("");
        w.criterion(masters::SupplierCriterion::BusinessNumber)->setText("99999999");
        EXPECT_TRUE(w.confirm());
        // A search without a match confirms normally but hands back an empty value, and the form
        // then goes to the first supplier.
        EXPECT_EQ(w.unloadValue().toString(), "");
    };
    f->searchClick();
    EXPECT_TRUE(messages.shown().contains(QString::fromUtf8("此資料不在檔內")) || !messages.shown().isEmpty());
    EXPECT_EQ(f->table()->value("supno").toString(), "S1");
    // Cancelled: "NOSHOW", the first supplier.
    f->locate("S2");
    // Unlike the staff search, which keeps its record, a cancelled supplier search leaves S2 and
    // lands on S1.
    env->runModal = [](StdForms& p) { dynamic_cast<masters::SupSsfmt&>(p).cancel(); };
    f->searchClick();
    EXPECT_EQ(f->table()->value("supno").toString(), "S1");
    f->release();
}

VN_INSTANTIATE_ENGINES(PartyFormTest);

} // namespace
} // namespace vn::test
