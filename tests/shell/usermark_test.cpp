// The user and rights screen, its picker and print window, and the
// single-user password screen.
#include "users.h"
#include "core/resourcedir.h"

#include "core/settingsfile.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/fpointer.h"
#include "framework/picker.h"
#include "framework/prtseter.h"
#include "reporting/xreport.h"
#include "reporting/document.h"
#include "shell/printusers.h"
#include "shell/programfolder.h"
#include "shell/rights.h"
#include "shell/setpassform.h"
#include "shell/useraccounts.h"
#include "shell/usermarkform.h"
#include "store/cursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

using namespace vn;
using shell::UserMarkForm;

namespace {

// Each live rights row as "funno funname flags" with the flags as 1/0.
QStringList rowsOf(const store::Cursor& items)
{
    QStringList out;
    for (int r : shell::liveRows(items)) {
        QString flags;
        // The columns ok0 to ok9 are read in order, so character i of the text is column ok i: a
        // row with only ok0 and ok1 set ends in "1100000000".
        for (int i = 0; i < 10; ++i)
            flags += items.valueAt(r, items.fieldIndex(QStringLiteral("ok%1").arg(i))).toBool() ? u'1' : u'0';
        out.append(items.valueAt(r, items.fieldIndex("funno")).toString().trimmed() + u' '
                   + items.valueAt(r, items.fieldIndex("funname")).toString().trimmed() + u' ' + flags);
    }
    return out;
}

// Builds the rows in the same form as rowsOf, so that the two lists can be compared directly.
// Without a second argument each function counts as fully granted.
QStringList templateRows(const core::Globals& g, const QString& flags = "1111111111")
{
    QStringList out;
    for (const auto& row : shell::rightsTemplate(g))
        out.append(row.funno + u' ' + row.funname + u' ' + flags);
    return out;
}

} // namespace

// Each test gets its own started form on the store, messages and globals that UsersTest provides.
// The helpers drive the form through its command menu, as a user would, so checks and messages of
// the screen take part in each save.
class UserScreen : public test::UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        // A skip in the base SetUp only leaves that function. Without this return the form would
        // be built although the test is already skipped.
        if (IsSkipped())
            return;
        form = std::make_unique<UserMarkForm>(*env);
        ASSERT_TRUE(form->start({18, 3}));
    }
    // Adds a user through the screen and saves.
    bool addThroughScreen(const QString& logno, const QString& name, const QString& password = {}, bool staff = false)
    {
        if (!form->cmdmenu()->newClick())
            return false;
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns bool. A refused save leaves the entry open, so the caller has to
        // abort before adding the next user.
        EXPECT_TRUE(form->users()->setValues({{"logno", logno}, {"logname", name}}));
        form->passwordField()->setText(password);
        form->updateStaff()->setChecked(staff);
        return form->cmdmenu()->saveClick();
    }
    bool goTo(const QString& logno)
    {
        // The result has two levels: the lookup itself can fail, or it can succeed and find no
        // such user. Both give false.
        auto found = form->users()->locate("logno", logno);
        if (!found || !*found)
            return false;
        // Loads the rights rows of the user just located, so that items() belongs to the current
        // user when a test reads or edits it.
        form->fpointer()->requeryDetails();
        return true;
    }
    std::unique_ptr<UserMarkForm> form;
};

TEST_P(UserScreen, ANewUserStartsWithEveryFunctionFullyGranted)
{
    ASSERT_TRUE(form->cmdmenu()->newClick());
    // The rows are there right after the click, before an id is typed and before anything is
    // saved.
    EXPECT_EQ(rowsOf(*form->items()), templateRows(g)) << msgs.shown().join(" / ").toStdString();
    EXPECT_TRUE(msgs.shown().contains("C功能表整理中,請稍待!"));
    EXPECT_FALSE(form->updateStaff()->isChecked());
    ASSERT_TRUE(form->users()->setValues({{"logno", "ANNA"}, {"logname", "安娜"}}));
    form->passwordField()->setText("pw1");
    ASSERT_TRUE(form->cmdmenu()->saveClick());
    EXPECT_EQ(count("st.usermark", "logno = 'ANNA' AND costmark = 0"), 1);
    EXPECT_EQ(count("st.useritem", "logno = 'ANNA' AND usright = '1111111111'"), templateRows(g).size());
    // The stored value is tested with checkPassword and not compared with the typed text, since
    // logid holds a hash.
    const QString hash = scalar("SELECT logid FROM st.usermark WHERE logno = 'ANNA'").toString();
    EXPECT_EQ(shell::checkPassword(hash, "pw1"), shell::PasswordCheck::Matches);
}

TEST_P(UserScreen, EditingComparesWithTheTemplate)
{
    const QList<shell::FunctionRow> tmpl = shell::rightsTemplate(g);
    // The rows below use the template entries 0, 1 and 2.
    ASSERT_GE(tmpl.size(), 3);
    // Stored rows: the first function under an older number, the second under
    // an older name, the third as the template has it, and one extra row.
    addUser("BEN", *shell::hashPassword("pw"));
    // Stores one row for BEN and then sets its function name, which addRight does not take. A
    // failed ASSERT in here leaves the lambda only, not the test.
    auto stored = [&](const QString& funno, const QString& funname, const QString& flags) {
        addRight("BEN", funno, flags);
        ASSERT_TRUE(store().run("UPDATE st.useritem SET funname = :n WHERE logno = 'BEN' AND funno = :f", {{"n", funname}, {"f", funno}}));
    };
    stored("59-01", tmpl[0].funname, "1010101010");   // renumbered
    stored(tmpl[1].funno, "舊的名稱", "1000000000");    // renamed
    stored(tmpl[2].funno, tmpl[2].funname, "1100000000");
    stored("59-09", "不再有的功能", "1111100000");       // extra
    ASSERT_TRUE(form->users()->requery());
    ASSERT_TRUE(goTo("BEN"));
    const QStringList before = rowsOf(*form->items());

    msgs.clear();
    ASSERT_TRUE(form->cmdmenu()->editClick());
    EXPECT_TRUE(msgs.shown().contains("S檢核項目有更新,請再定義權限"));
    // The first function is found by its name, so it gets the template's number and keeps
    // 1010101010. The second is not found under its new name and comes back fully granted,
    // although 1000000000 was stored under the same number. The third matches in both and keeps
    // 1100000000, and the extra row is dropped.
    QStringList expected = templateRows(g);
    expected[0] = tmpl[0].funno + u' ' + tmpl[0].funname + " 1010101010";
    expected[2] = tmpl[2].funno + u' ' + tmpl[2].funname + " 1100000000";
    EXPECT_EQ(rowsOf(*form->items()), expected);
    // 還原 brings the stored rows back.
    form->cmdmenu()->abortClick();
    EXPECT_EQ(rowsOf(*form->items()), before);

    // Saved as rebuilt: the extra row is gone, the next edit finds nothing to do.
    ASSERT_TRUE(form->cmdmenu()->editClick());
    ASSERT_TRUE(form->cmdmenu()->saveClick());
    // BEN now has one stored row for each template function. The four rows written above are
    // replaced, not added to.
    EXPECT_EQ(count("st.useritem", "logno = 'BEN'"), tmpl.size());
    msgs.clear();
    ASSERT_TRUE(form->cmdmenu()->editClick());
    EXPECT_TRUE(msgs.shown().contains("C檢核項目完成"));
    EXPECT_FALSE(msgs.shown().contains("S檢核項目有更新,請再定義權限"));
    form->cmdmenu()->abortClick();

    // An extra row and nothing else different: no rebuild, the row stays.
    addRight("BEN", "59-09", "1000000000");
    // The row was added behind the form's back, straight in the store, so the form has to read its
    // data again before it can see it.
    ASSERT_TRUE(form->users()->requery());
    ASSERT_TRUE(goTo("BEN"));
    msgs.clear();
    ASSERT_TRUE(form->cmdmenu()->editClick());
    EXPECT_TRUE(msgs.shown().contains("C檢核項目完成"));
    // Extra rows alone do not start a rebuild. They disappear only when another difference causes
    // one, as in the first part of the test.
    EXPECT_EQ(rowsOf(*form->items()).size(), tmpl.size() + 1);
    form->cmdmenu()->abortClick();
}

TEST_P(UserScreen, TheUsableBoxAndTheRightText)
{
    ASSERT_TRUE(form->cmdmenu()->newClick());
    ASSERT_TRUE(form->users()->setValues({{"logno", "CARL"}, {"logname", "卡爾"}}));
    store::Cursor& items = *form->items();
    // The cursor row number of the first live row, for setValueAt. clickUsable takes a position
    // counted from 1 instead, so position 1 below is this same row.
    const int first = shell::liveRows(items)[0];
    auto flags = [&] { return rowsOf(items)[0].section(u' ', -1); };
    // A step without a before text goes on from the flags the last step left. The first one thus
    // starts from the full grant of a new user, and the second from the cleared row.
    struct Step { bool on; const char* before; const char* after; };
    const Step steps[] = {
        {false, nullptr, "0000000000"},   // off clears the row
        {true, nullptr, "1111111111"},    // on with all clear ticks all
        {true, "0100000000", "1100000000"},   // on with one ticked keeps the others
        {false, "1100000000", "0000000000"},
        {true, "0000000000", "1111111111"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        if (s.before) {
            for (int i = 0; i < 10; ++i)
                ASSERT_TRUE(items.setValueAt(first, items.fieldIndex(QStringLiteral("ok%1").arg(i)), s.before[i] == '1'));
        }
        // Switching on has two results. With all flags clear it ticks all ten, but from 0100000000
        // it sets only the first and gives 1100000000. Switching off clears all ten in both cases.
        EXPECT_TRUE(form->clickUsable(1, s.on));
        EXPECT_EQ(flags(), QString::fromLatin1(s.after));
    }
    // Only 可用 ticked: usable, and nothing else.
    for (int i = 1; i < 10; ++i)
        ASSERT_TRUE(items.setValueAt(first, items.fieldIndex(QStringLiteral("ok%1").arg(i)), false));
    // The last step left all ten flags set and the loop cleared ok1 to ok9, so the row is saved as
    // 1000000000. The flags were set in the cursor directly because a click on the box would
    // change the others too.
    ASSERT_TRUE(form->cmdmenu()->saveClick());
    const QString funno = shell::rightsTemplate(g)[0].funno;
    // The ten separate flags are stored as one text in usright, with ok0 as its first character.
    EXPECT_EQ(scalar("SELECT usright FROM st.useritem WHERE logno = 'CARL' AND funno = :f", {{"f", funno}}).toString(), "1000000000");
    // Browsing, the box changes nothing.
    EXPECT_FALSE(form->clickUsable(1, false));
}

TEST_P(UserScreen, TheStaffRowIsWrittenWithTheSave)
{
    // S10 begins with S1, so a lookup by the beginning of the number could hit the wrong person.
    // The test checks later that S10 still has its old name.
    ASSERT_TRUE(store().run("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '舊'), ('S10', '十號')"));
    // A save that fails writes no staff row and keeps what was typed: the
    // rights rows are made to collide with each other.
    const bool lite = store().engine() == store::Engine::SQLite;
    // A new user has ok0 set on each rights row, so the second row breaks this index and the save
    // fails part way. SQLite takes the schema before the index name, the other engine before the
    // table name.
    ASSERT_TRUE(store().run(lite ? "CREATE UNIQUE INDEX st.useritem_once ON useritem (ok0)" : "CREATE UNIQUE INDEX useritem_once ON st.useritem (ok0)"));
    EXPECT_FALSE(addThroughScreen("S3", "三號", "pw", true));
    // Neither the staff row nor the user row may remain from the failed save: st.sales still has
    // its two rows and S3 is not in st.usermark.
    EXPECT_EQ(count("st.sales"), 2);
    EXPECT_EQ(count("st.usermark", "logno = 'S3'"), 0);
    EXPECT_EQ(form->users()->value("logno").toString().trimmed(), "S3");
    EXPECT_EQ(form->pcondflag, 1);
    form->cmdmenu()->abortClick();
    // The index must go before the next save, which would collide in the same way.
    ASSERT_TRUE(store().run("DROP INDEX st.useritem_once"));

    struct Case { const char* what; const char* logno; const char* name; const char* staffno; int staffRows; };
    // S1 has a staff row that is renamed, so the count stays at 2. S2 has none, so one is inserted
    // and the count becomes 3.
    const Case cases[] = {
        {"an existing staff number, not its longer neighbour", "S1", "新名字", "S1", 2},
        {"no staff row yet", "S2", "二號", "S2", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(addThroughScreen(QString::fromLatin1(c.logno), QString::fromUtf8(c.name), "pw", true));
        EXPECT_EQ(count("st.sales"), c.staffRows);
        EXPECT_EQ(scalar("SELECT salesname FROM st.sales WHERE salesno = :n", {{"n", QString::fromLatin1(c.staffno)}}).toString(),
                  QString::fromUtf8(c.name));
    }
    EXPECT_EQ(scalar("SELECT salesname FROM st.sales WHERE salesno = 'S10'").toString(), "十號");

    // A user stored earlier with a 12-character id: the staff row carries its
    // first 10, and a later save finds that same row.
    addUser("LONGUSER0012", *shell::hashPassword("pw"));
    ASSERT_TRUE(form->users()->requery());
    // Two rounds are needed. The first inserts the staff row LONGUSER00, and the second has to
    // find it by the shortened number and change its name. A lookup with all 12 characters would
    // miss it.
    for (const char* name : {"長一", "長二"}) {
        ASSERT_TRUE(goTo("LONGUSER0012"));
        ASSERT_TRUE(form->cmdmenu()->editClick());
        ASSERT_TRUE(form->users()->setValue("logname", QString::fromUtf8(name)));
        form->updateStaff()->setChecked(true);
        ASSERT_TRUE(form->cmdmenu()->saveClick());
        EXPECT_EQ(count("st.sales", "salesno = 'LONGUSER00'"), 1);
        EXPECT_EQ(scalar("SELECT salesname FROM st.sales WHERE salesno = 'LONGUSER00'").toString(), QString::fromUtf8(name));
    }

    // Deleting a user leaves the staff row.
    ASSERT_TRUE(goTo("S2"));
    // The answer is set before the click, because the delete question is asked and answered while
    // delClick runs.
    msgs.answer(6);
    ASSERT_TRUE(form->cmdmenu()->delClick());
    EXPECT_EQ(count("st.usermark", "logno = 'S2'"), 0);
    EXPECT_EQ(count("st.useritem", "logno = 'S2'"), 0);
    EXPECT_EQ(count("st.sales", "salesno = 'S2'"), 1);
}

TEST_P(UserScreen, IdsAndPasswords)
{
    // This 12-character id goes straight into the store, since the screen accepts no more than 10.
    // It is there to clash with the 10-character case below.
    addUser("ABCDEFGHIJKL", *shell::hashPassword("pw"));
    ASSERT_TRUE(form->users()->requery());
    struct Case { const char* id; QString message; };
    // Blanks alone count as empty. Eleven characters are too long, and ABCDEFGHIJ equals the first
    // 10 characters of the stored id. ABCDEFGHI has only 9, differs from those 10 and is saved.
    const Case cases[] = {
        {"", "W使用識別碼不可空白"},
        {"   ", "W使用識別碼不可空白"},
        {"ABCDEFGHIJK", "W使用識別碼最長10碼"},
        {"ABCDEFGHIJ", "W此使用識別碼的前10碼已有其他使用者使用"},
        {"ABCDEFGHI", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        msgs.clear();
        const bool saved = addThroughScreen(QString::fromLatin1(c.id), "某人", "pw");
        EXPECT_EQ(saved, c.message.isEmpty());
        if (!saved) {
            EXPECT_TRUE(msgs.shown().contains(c.message)) << msgs.shown().join(" / ").toStdString();
            // Leaves the refused entry, so that the next case starts with a fresh new record.
            form->cmdmenu()->abortClick();
        }
    }
    // The password: kept when not typed again, replaced when typed.
    ASSERT_TRUE(goTo("ABCDEFGHI"));
    const QString first = scalar("SELECT logid FROM st.usermark WHERE logno = 'ABCDEFGHI'").toString();
    // The stored password is not shown in the field. An empty field on save therefore means
    // unchanged, and the same hash must still be there after the first edit.
    EXPECT_EQ(form->passwordField()->text(), QString());
    ASSERT_TRUE(form->cmdmenu()->editClick());
    ASSERT_TRUE(form->cmdmenu()->saveClick());
    EXPECT_EQ(scalar("SELECT logid FROM st.usermark WHERE logno = 'ABCDEFGHI'").toString(), first);
    ASSERT_TRUE(form->cmdmenu()->editClick());
    EXPECT_EQ(form->passwordField()->maxLength(), shell::kPasswordLength);
    // The text has exactly 15 characters, two blanks on each side of 11, so the field takes it
    // whole. The password that matches afterwards is the one without the outer blanks.
    form->passwordField()->setText("  new pass 15  ");
    ASSERT_TRUE(form->cmdmenu()->saveClick());
    const QString second = scalar("SELECT logid FROM st.usermark WHERE logno = 'ABCDEFGHI'").toString();
    EXPECT_EQ(shell::checkPassword(second, "new pass 15"), shell::PasswordCheck::Matches);
    EXPECT_EQ(shell::checkPassword(second, "pw"), shell::PasswordCheck::Differs);
}

TEST_P(UserScreen, NobodyIsLockedOut)
{
    // Passwords on in user-table mode from the next start.
    g.setmark(QString(), core::m40_password, "1");
    // Both marks are needed for the check against locking everyone out: passwords switched on, and
    // the login taken from the user table.
    g.setmark("2", core::m2_346_loginmode, "1");
    const QString password = shell::funnoText(shell::kPasswordFunction);
    ASSERT_TRUE(addThroughScreen("ADMIN", "管理者", "pw"));
    // Taking the password function from the last user who has it: refused.
    ASSERT_TRUE(form->cmdmenu()->editClick());
    store::Cursor& items = *form->items();
    const QList<int> rows = shell::liveRows(items);
    // clickUsable wants the position among the live rows counted from 1, so 0 can mean that the
    // password function was not found.
    int position = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (items.valueAt(rows[i], items.fieldIndex("funno")).toString() == password)
            position = i + 1;
    ASSERT_GT(position, 0);
    ASSERT_TRUE(form->clickUsable(position, false));
    EXPECT_FALSE(form->cmdmenu()->saveClick());
    EXPECT_EQ(msgs.shown().last(), shell::lockOutMessage(g));
    // The refusal comes before anything is written: the stored row still has all ten flags,
    // although the screen showed them cleared.
    EXPECT_EQ(count("st.useritem", "logno = 'ADMIN' AND funno = :f AND usright = '1111111111'", {{"f", password}}), 1);
    form->cmdmenu()->abortClick();
    // Deleting the last one: refused, nothing deleted.
    msgs.answer(6);
    EXPECT_FALSE(form->cmdmenu()->delClick());
    EXPECT_EQ(count("st.usermark", "logno = 'ADMIN'"), 1);
    EXPECT_EQ(count("st.useritem", "logno = 'ADMIN'"), shell::rightsTemplate(g).size());
    // A user without a password does not count; a second one with both does.
    ASSERT_TRUE(addThroughScreen("NOPW", "無密碼"));
    // Adding a user leaves the form on the new one, so it has to go back to ADMIN before each
    // attempt.
    ASSERT_TRUE(goTo("ADMIN"));
    msgs.answer(6);
    EXPECT_FALSE(form->cmdmenu()->delClick());
    ASSERT_TRUE(addThroughScreen("SECOND", "第二", "pw2"));
    ASSERT_TRUE(goTo("ADMIN"));
    msgs.answer(6);
    EXPECT_TRUE(form->cmdmenu()->delClick());
    EXPECT_EQ(count("st.usermark", "logno = 'ADMIN'"), 0);
    // Passwords off at the next start: the last one may go.
    g.setmark(QString(), core::m40_password, "0");
    ASSERT_TRUE(goTo("SECOND"));
    msgs.answer(6);
    EXPECT_TRUE(form->cmdmenu()->delClick());
}

TEST_P(UserScreen, PickerStartsAtItsKey)
{
    for (const char* id : {"AMY", "BOB", "CAT"})
        addUser(QString::fromLatin1(id), {});
    struct Case { const char* key; const char* first; int rows; };
    // The list starts at the key and runs to the end; it is not limited to ids that begin with it.
    // "B" gives BOB and CAT, and "ZZZ" lies behind the last id and gives an empty list.
    const Case cases[] = {{"", "AMY", 3}, {"B", "BOB", 2}, {"ZZZ", nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QStringList seen;
        // Stands in for the modal loop: the lambda plays the user, inspects the window and closes
        // it. The cast to a reference throws if some other form is opened.
        env->runModal = [&](framework::StdForms& f) {
            auto& picker = dynamic_cast<framework::PickerForm&>(f);
            EXPECT_EQ(picker.windowTitle(), "業務選擇視窗");
            EXPECT_EQ(picker.list()->reccount(), c.rows);
            if (c.first) {
                EXPECT_EQ(picker.list()->value("logno").toString().trimmed(), c.first);
            }
            // The value must be set before the release, because openModal returns it as the
            // result.
            picker.pkeyvalue = QStringLiteral("NOSHOW");   // the cancel button
            f.release();
        };
        EXPECT_EQ(registry.openModal(*env, "seekuser", {QString::fromLatin1(c.key), 5, 20}).toString(), "NOSHOW");
    }
}

TEST_P(UserScreen, PrintWindowPrintsWhatTheScreenHolds)
{
    QDir().mkpath(home.filePath("rpt"));
    // The layout is opened below from the window's report folder, so the program's own copy is
    // placed in the test's home first.
    ASSERT_TRUE(QFile::copy(shell::resourceFolder() + "/rpt/rpumark.vnr", home.filePath("rpt/rpumark.vnr")));
    g._xtitle = "禾澄 診所";
    addUser("DORA", *shell::hashPassword("pw"));
    ASSERT_TRUE(store().run("UPDATE st.usermark SET logname = '朵拉', deptno = 'D1', address = '台北市', tel = '02-1234', "
                            "logname2 = '小朵', rem = '櫃台' WHERE logno = 'DORA'"));
    addRight("DORA", "18-03", "1011000000");
    // 50 rows: two pages.
    for (int i = 1; i <= 49; ++i)
        addRight("DORA", QStringLiteral("40-%1").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? "1111111111" : "0000000000");
    ASSERT_TRUE(store().run("UPDATE st.useritem SET funname = '系統密碼設定', rem = '密碼' WHERE funno = '18-03'"));
    ASSERT_TRUE(store().run("UPDATE st.useritem SET funname = '療程資料建立' WHERE funno = '40-01'"));
    g.setmark(QString(), core::m339_industry, "1");   // classes: printed with 課程
    ASSERT_TRUE(form->users()->requery());
    ASSERT_TRUE(goTo("DORA"));

    // Collects the user's fields as variables and the rights as rows. The report job below takes
    // both from here, independent of the window.
    shell::UserPrintData data = shell::userPrintData(g, *form->users(), *form->items());
    EXPECT_EQ(data.variables.value("cLogno").toString().trimmed(), "DORA");
    EXPECT_EQ(data.variables.value("cLogname2").toString().trimmed(), "小朵");
    EXPECT_EQ(data.rows.rowCount(), 50);

    // The checks on the window sit in the lambda. If printUser never opened it, they would be
    // skipped without a sound, so opened is tested at the end.
    bool opened = false;
    env->runModal = [&](framework::StdForms& f) {
        auto& window = dynamic_cast<shell::PUserMarkForm&>(f);
        opened = true;
        EXPECT_EQ(window.windowTitle(), "使用者密碼列印視窗");
        EXPECT_EQ(window.userField()->text().trimmed(), "DORA");
        EXPECT_FALSE(window.userField()->isEnabled());
        EXPECT_EQ(window.puserright, "1111111111");
        auto layout = reporting::openLayout(window.reports(), "rpumark");
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportJob job;
        job.rows = &data.rows;
        job.variables = data.variables;
        // The layout is run twice. The first run only counts the pages, and the second can then
        // print that total on each page.
        job.nTotpage = reporting::runLayout(window.reports(), job, *layout)->pageCount();
        auto doc = reporting::runLayout(window.reports(), job, *layout);
        ASSERT_EQ(doc->pageCount(), 2);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        // Each page's texts, line by line from the top, left to right.
        auto lines = [&](int page) {
            QList<reporting::PageItem> items;
            const reporting::Page* laid = doc->page(page);
            for (const auto& it : laid->items)
                if (it.kind == reporting::PageItem::Text && it.textSize > 0)
                    items.append(it);
            // Tops are compared after rounding to a tenth, so texts whose heights differ by a tiny
            // fraction still count as one line and are ordered from left to right.
            std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return qRound(a.rect.top() * 10) != qRound(b.rect.top() * 10) ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
            });
            QStringList out;
            double top = -1;
            for (const auto& it : items) {
                // A new line starts when the rounded top changes. The start value -1 makes the
                // first text open one, which out.last() below relies on, as it must not be called
                // on an empty list.
                if (qRound(it.rect.top() * 10) != qRound(top * 10))
                    out.append(QString());
                top = it.rect.top();
                // Each text is written with its rounded left edge in front, so a column that moves
                // shows up as a difference even when the words are the same.
                out.last() += (out.last().isEmpty() ? QString() : QStringLiteral(" | ")) + QString::number(qRound(it.rect.left()))
                              + u':' + laid->text(it);
            }
            return out;
        };
        // Both pages against the reference text.
        QString text;
        for (int page = 0; page < doc->pageCount(); ++page)
            text += QStringLiteral("--- page %1\n").arg(page + 1) + lines(page).join(u'\n') + u'\n';
        const QString golden = QDir(core::resourceDir()).filePath(QStringLiteral("../tests/shell/golden/rpumark.txt"));
        // With this variable set the reference file is written anew from the current output, and
        // the comparison below then only reads it back. The inner block closes the file before it
        // is opened again for reading.
        if (qEnvironmentVariableIsSet("VN_WRITE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        }
        QFile ref(golden);
        ASSERT_TRUE(ref.open(QIODevice::ReadOnly)) << golden.toStdString();
        EXPECT_EQ(text, QString::fromUtf8(ref.readAll()));
        f.release();
    };
    form->printUser();
    EXPECT_TRUE(opened);
    EXPECT_EQ(form->cLogno.trimmed(), "DORA");
}

TEST_P(UserScreen, SinglePasswordScreen)
{
    g.setmark("2", core::m2_346_loginmode, "0");
    g.setmark("2", core::m2_1_username, "OWNER     ");
    // Sets a neighbouring mark just behind the name and password, to show later that saving them
    // does not touch it.
    g.setmark("2", 26, "KEEP");
    // The file has to exist with these values first, since the quit case compares its whole text
    // before and after.
    ASSERT_TRUE(core::saveSettings(g));
    auto fileText = [&] {
        QFile f(core::settingsFilePath(g));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString before = fileText();

    // Quit after changes: nothing changes.
    {
        shell::SetPassForm screen(*env);
        ASSERT_TRUE(screen.start({18, 3}));
        EXPECT_EQ(screen.nameField()->text(), "OWNER     ");
        screen.nameField()->setText("OTHER");
        // The switch takes 2 for on and 1 for off, as the cases below do.
        screen.passwordSwitch()->setValue(2);
        screen.quit();
        EXPECT_TRUE(screen.isReleased());
        EXPECT_EQ(fileText(), before);
        // The mark in memory is still blank, so quitting leaves both the file and the running
        // settings alone.
        EXPECT_EQ(g.getmark(core::m40_password, 1), " ");
    }
    struct Case {
        const char* what;
        const char* name;
        const char* password;
        bool on;
        QString message;        // empty: saved
    };
    // The order matters, as g carries over from case to case. An empty password is refused in the
    // first case because none is stored yet, but accepted in the fourth because the third has
    // saved one.
    const Case cases[] = {
        {"on without a password", "OWNER", "", true, "W啟動密碼前,須先設定使用者名稱及密碼"},
        {"on without a name", "", "pw", true, "W啟動密碼前,須先設定使用者名稱及密碼"},
        {"on with both", "  OWNER", "  a password 15", true, {}},
        {"unchanged keeps the password", "OWNER", "", true, {}},
        {"off", "OWNER", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell::SetPassForm screen(*env);
        ASSERT_TRUE(screen.start({18, 3}));
        screen.nameField()->setText(QString::fromLatin1(c.name));
        screen.passwordField()->setText(QString::fromLatin1(c.password));
        screen.passwordSwitch()->setValue(c.on ? 2 : 1);
        msgs.clear();
        const QString hashBefore = g._xpwdhash;
        EXPECT_EQ(screen.ok(), c.message.isEmpty());
        if (!c.message.isEmpty()) {
            // value(0) gives an empty text when no message was shown, so the check fails cleanly
            // instead of reading past the list.
            EXPECT_EQ(msgs.shown().value(0), c.message);
            EXPECT_EQ(g._xpwdhash, hashBefore);
            EXPECT_FALSE(screen.isReleased());
            screen.quit();
            continue;
        }
        EXPECT_EQ(msgs.shown().value(0), "S 系統參數設定完成!!");
        EXPECT_EQ(g.getmark(core::m40_password, 1), c.on ? "1" : "0");
        // Positions 1 to 10 hold the name, filled up with blanks and without the leading ones
        // typed. Positions 11 to 25, the password's place, stay blank, and position 26 still has
        // the K of KEEP.
        EXPECT_EQ(g.get2mark(1, 26), "OWNER     " + QString(15, u' ') + "K");
        // Also holds for the last two cases, where the field was left empty: neither saving
        // unchanged nor switching passwords off drops the stored hash.
        EXPECT_EQ(shell::checkPassword(g._xpwdhash, "a password 15"), shell::PasswordCheck::Matches);
        // The next start reads the same.
        core::Globals next;
        next.home = g.home;
        ASSERT_TRUE(core::loadSettings(next));
        EXPECT_EQ(next._xpwdhash, g._xpwdhash);
        EXPECT_EQ(next.get2mark(1, 25), g.get2mark(1, 25));
        // The typed password must not appear in the settings file as plain text.
        EXPECT_FALSE(fileText().contains("a password"));
    }
    // The entry takes 15 characters; a longer password is refused where it
    // is set, never cut to match by its beginning.
    {
        shell::SetPassForm screen(*env);
        EXPECT_EQ(screen.passwordField()->maxLength(), shell::kPasswordLength);
        const QString hashBefore = g._xpwdhash;
        shell::PasswordSettings tooLong = shell::passwordSettingsOf(g);
        // This text has 16 characters, one too many. It goes to savePasswordSettings directly
        // because the entry field would not take it.
        tooLong.password = QStringLiteral("a password of 16");
        const store::Status refused = shell::savePasswordSettings(g, store(), tooLong);
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.message(), QString::fromUtf8("W密碼最多 15 個字元,請重新輸入"));
        EXPECT_EQ(g._xpwdhash, hashBefore);
    }
    // The rights of the running program do not change with the switch.
    EXPECT_EQ(g.rightsMode, core::Globals::RightsMode::PasswordsOff);
}

// The TEST_P bodies above are only patterns. They run once they are instantiated here, so this
// line has to stay.
VN_INSTANTIATE_ENGINES(UserScreen);
