// The bulk windows' engine on both engines: the search filters alone and
// together, select-all and the lookup, the pruning and refusals before a
// send, one send per address and a second press sending only rows ticked
// again, with recording fakes in place of the gateway and the SMTP server.
#include "addons/messaging/bulksend.h"
#include "addons/messaging/singlesend.h"
#include "addons/messaging/smsgateway.h"
#include "core/globals.h"
#include "schema/schema.h"
#include "store/store.h"
#include "support/storefixture.h"
#include "support/tlsserver.h"

using namespace vn;
using namespace vn::addons;

// It has to stand in the global namespace, where QString lives, so that GoogleTest finds it by
// argument-dependent lookup. Failing comparisons of a QString, or of the strings inside a
// QStringList, then print readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each test starts from the same four customers and two suppliers, with both senders replaced by
// recorders. Tests that need another sender assign it themselves, and TearDown puts back what was
// there before SetUp.
class BulkSend : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip inside the base SetUp only leaves that function, so without this check the schema
        // would still be built after the test was skipped.
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::buildAll(store(), {}));
        g.padMarks();
        // Text messages go out in these tests only while this mark holds "0". The refusal test
        // sets it to "1" and gets a message about the ISP instead.
        g.setmark(QStringLiteral("5"), 52, QStringLiteral("0"));
        g._xsmtphost = QStringLiteral("smtp.example");
        g._xsmtpuser = QStringLiteral("shop@example.tw");
        // The rows are chosen to collide. C001 and C002 share a mobile number once separators are
        // dropped, and a mail address once case and the trailing blank are ignored. C003 has no
        // mobile number and C004 no mail address. Only C001 and C004 have June birthdays, and only
        // C001 has a percent sign in its address.
        run("INSERT INTO st.ctm (ctmno, ctmname, addressc, tel1, mobtel, email, salesno, areano, ckindno, birthdate) VALUES "
            "('C001', '甲', '台北市信義路100%', '02-1', '0911-111 111', 'A@x.tw', 'S01', '110', 'VIP', '1980-06-15'),"
            "('C002', '乙', '台北市中山路', '02-2', '0911111111', 'a@x.tw ', 'S02', '104', 'VIP', ''),"
            "('C003', '丙', '台中市西區', '04-3', '', 'c@x.tw', 'S01', '403', 'GEN', '1975-12-01'),"
            "('C004', '丁', '高雄市信義路', '07-4', '0944', '', 'S01', '110', 'GEN', '1990-06-30')");
        run("INSERT INTO st.sup (supno, supname, addressc, tel1, mobtel, email, salesno, areano) VALUES "
            "('P001', '子廠', '台北市信義路', '02-9', '0922', 'p@y.tw', 'S01', '110'),"
            "('P002', '丑廠', '新竹市', '03-9', '0933', 'q@y.tw', 'S02', '300')");
        // The senders are shared slots outside the fixture, and the fakes set below capture this
        // object. The old values are kept so that TearDown can remove the fakes before the fixture
        // is destroyed.
        savedSms = smsSender();
        savedMail = mailSender();
        smsSender() = [this](const core::Globals&, const QString& number, const QString& text) -> std::optional<QString> {
            // The attempt is recorded before the refusal check, so a refused number shows up in
            // sms as well. Tests tell success from failure by the counts and outcomes, not by this
            // list.
            sms.append(number + u'|' + text);
            if (refuse.contains(number))
                return QStringLiteral("HTTP 500");
            return std::nullopt;
        };
        // An empty optional means the message was delivered; a value would describe the failure.
        // This fake accepts everything, so failures by mail are tested against the local SMTP
        // server instead.
        mailSender() = [this](const core::SmtpAccount&, const core::MailMessage& m, bool) -> std::optional<core::SmtpFailure> {
            mails.append(m);
            return std::nullopt;
        };
    }
    void TearDown() override
    {
        smsSender() = savedSms;
        mailSender() = savedMail;
        StoreTest::TearDown();
    }
    // The assertion leaves only this helper, not the calling test. A caller that must stop on bad
    // SQL has to check for the fatal failure itself.
    void run(const QString& sql) { ASSERT_TRUE(store().run(sql)) << sql.toStdString(); }
    // Returns the codes in the order the search gave them, so comparisons check the order too. A
    // failed search is reported here and yields an empty list, which keeps the loop over the cases
    // running.
    QStringList codes(const QString& form, const BulkFilters& f)
    {
        auto rows = searchBulk(store(), *bulkDesign(form), f);
        EXPECT_TRUE(rows) << rows.message().toStdString();
        QStringList out;
        for (const BulkRow& r : rows ? *rows : QList<BulkRow>{})
            out.append(r.code);
        return out;
    }

    core::Globals g;
    QStringList sms;
    QList<core::MailMessage> mails;
    // Numbers are compared exactly as the sender receives them, separators included: "0911-111
    // 111" and "0911111111" would be two entries here.
    QStringList refuse;
    SmsSender savedSms;
    MailSender savedMail;
};

} // namespace

TEST_P(BulkSend, EveryFilterAloneAndCombined)
{
    // The values stand in the order from, to, staff, postal, address, kind, month. "ZZZ" sorts
    // after every code in the fixture, so this range admits all rows.
    const BulkFilters all{"", "ZZZ", "", "", "", "", ""};
    // The month is compared as a number, so "6" and "06" both find June, while "0" and "13" find
    // nobody. Forms ignore filters they do not have: suppliers return both rows despite staff S02
    // and month 13. In the combined customer case C001 meets staff, postal code, address and month
    // but is of kind VIP, so only C004 is left.
    const struct {
        const char* form;
        BulkFilters f;
        QStringList want;
    } cases[] = {
        {"smsgctm", all, {"C001", "C002", "C003", "C004"}},
        {"smsgctm", {"C002", "C003", "", "", "", "", ""}, {"C002", "C003"}},
        {"smsgctm", {"", "", "", "", "", "", ""}, {}},                        // a blank upper bound admits blank codes only
        {"smsgctm", {"", "ZZZ", "S01", "", "", "", ""}, {"C001", "C003", "C004"}},
        {"smsgctm", {"", "ZZZ", "", "110", "", "", ""}, {"C001", "C004"}},
        {"smsgctm", {"", "ZZZ", "", "", "信義", "", ""}, {"C001", "C004"}},
        {"smsgctm", {"", "ZZZ", "", "", "100%", "", ""}, {"C001"}},          // taken literally
        {"smsgctm", {"", "ZZZ", "", "", "%", "", ""}, {"C001"}},
        {"smsgctm", {"", "ZZZ", "", "", "", "GEN", ""}, {"C003", "C004"}},
        {"smsgctm", {"", "ZZZ", "", "", "", "", "6"}, {"C001", "C004"}},
        {"smsgctm", {"", "ZZZ", "", "", "", "", "06"}, {"C001", "C004"}},
        {"smsgctm", {"", "ZZZ", "", "", "", "", "0"}, {}},
        {"smsgctm", {"", "ZZZ", "", "", "", "", "13"}, {}},
        {"smsgctm", {"", "ZZZ", "S01", "110", "信義", "GEN", "6"}, {"C004"}},
        {"mailctm", {"", "ZZZ", "", "", "", "VIP", ""}, {"C001", "C002", "C003", "C004"}},   // no kind filter by mail
        {"mailctm", {"", "ZZZ", "", "", "", "", ""}, {"C001", "C002", "C003", "C004"}},      // blank month: no filter
        {"smsgsup", {"", "ZZZ", "S02", "", "", "", "13"}, {"P001", "P002"}},                 // suppliers: range, postal, address
        {"mailsup", {"", "ZZZ", "", "300", "", "", ""}, {"P002"}},
        {"smsgsup", {"P001", "P001", "", "", "信義", "", ""}, {"P001"}},
    };
    // The message spells out the whole filter because all cases share one assertion, and the line
    // number alone would not tell which of them failed.
    for (const auto& c : cases)
        EXPECT_EQ(codes(QString::fromLatin1(c.form), c.f), c.want)
            << c.form << " " << c.f.from.toStdString() << "-" << c.f.to.toStdString() << " staff " << c.f.staff.toStdString()
            << " postal " << c.f.postal.toStdString() << " addr " << c.f.address.toStdString() << " kind " << c.f.kind.toStdString()
            << " month " << c.f.month.toStdString();
}

TEST_P(BulkSend, SelectAllFollowsTheFirstRowAndTheLookupFillsARow)
{
    // The new state is the opposite of the first row's, whatever the others hold. Here the ticks
    // go from off, on, off to all on. Then, with the third row cleared by hand, the ticked first
    // row turns all of them off.
    QList<BulkRow> rows(3);
    rows[1].ticked = true;
    toggleAll(rows);
    EXPECT_TRUE(rows[0].ticked && rows[1].ticked && rows[2].ticked);
    rows[2].ticked = false;
    toggleAll(rows);
    EXPECT_FALSE(rows[0].ticked || rows[1].ticked || rows[2].ticked);
    // With no first row to look at, the toggle must leave the list alone.
    QList<BulkRow> none;
    toggleAll(none);
    EXPECT_TRUE(none.isEmpty());

    // The result has two layers: the outer one says whether the query worked, the inner one
    // whether the code exists. An unknown code such as C999 is therefore a successful lookup with
    // nothing in it. Blanks around the code are ignored.
    auto found = bulkRowOf(store(), *bulkDesign("mailsup"), QStringLiteral(" P002 "));
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->name, QStringLiteral("丑廠"));
    EXPECT_EQ((*found)->target, QStringLiteral("q@y.tw"));
    auto missing = bulkRowOf(store(), *bulkDesign("smsgctm"), QStringLiteral("C999"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->has_value());
}

TEST_P(BulkSend, PruningRefusalsOneSendPerNumberAndASecondPressSendsOnlyRowsTickedAgain)
{
    const BulkDesign& d = *bulkDesign("smsgctm");
    auto found = searchBulk(store(), d, {"", "ZZZ", "", "", "", "", ""});
    ASSERT_TRUE(found);
    // A copy, because startBulkRun prunes the list it is given in place. The search result in
    // found stays whole, so each later part can start again from all four rows.
    QList<BulkRow> rows = *found;
    // Right after a search nothing is ticked: the list empties.
    auto refused = startBulkRun(store(), g, d, rows, {}, QStringLiteral("hi"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), QStringLiteral("W傳送資料未建立!"));
    EXPECT_TRUE(rows.isEmpty());

    // Each case breaks one rule: text of blanks only, plain text one character over the limit of
    // 160, and a mark other than "0" with otherwise good text.
    const struct {
        const char* isp;
        QString text, shown;
    } refusals[] = {{"0", "   ", "S 簡訊內容未輸入"},
                    {"0", QString(161, u'x'), "S 簡訊長度不可超過70個中文字或160個英數字"},
                    {"1", "hi", "ISP"}};
    for (const auto& c : refusals) {
        g.setmark(QStringLiteral("5"), 52, QString::fromLatin1(c.isp));
        // The pass before has already dropped a row from the list, so every case needs a fresh
        // copy with its ticks set again.
        rows = *found;
        toggleAll(rows);
        auto r = startBulkRun(store(), g, d, rows, {}, c.text);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.message().contains(c.shown)) << r.message().toStdString();
        // The refusal comes after the pruning: the row without a number is gone although nothing
        // was sent.
        EXPECT_EQ(rows.size(), 3);   // C003 has no number
    }
    EXPECT_TRUE(sms.isEmpty());

    // The last refusal case left the mark at "1", which would refuse this run as well.
    g.setmark(QStringLiteral("5"), 52, QStringLiteral("0"));
    rows = *found;
    toggleAll(rows);
    refuse = {QStringLiteral("0944")};
    // The text is trimmed before it is sent, as the recorded messages show. Of the three rows left
    // after pruning, C001 is sent, C002 is skipped as a duplicate and C004 is refused by the fake,
    // which gives the counts of one each.
    auto r = startBulkRun(store(), g, d, rows, {}, QStringLiteral(" 週年慶 "));
    ASSERT_TRUE(r) << r.message().toStdString();
    // 0911-111 111 and 0911111111 are one number: the second row is skipped.
    EXPECT_EQ(sms, (QStringList{"0911-111 111|週年慶", "0944|週年慶"}));
    EXPECT_EQ(r->counts.sent, 1);
    EXPECT_EQ(r->counts.failed, 1);
    EXPECT_EQ(r->counts.skipped, 1);
    EXPECT_EQ(r->message, QStringLiteral("S簡訊傳送完成!\r傳送 1 筆,失敗 1 筆,略過 1 筆"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].outcome, QStringLiteral("已傳送"));
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_EQ(rows[1].outcome, QStringLiteral("略過: 與第1列相同"));
    EXPECT_EQ(rows[2].outcome, QStringLiteral("失敗: HTTP 500"));
    // A failed row keeps its tick while a sent one loses it. That is what lets the second press
    // retry the failure without writing to C001 again.
    EXPECT_TRUE(rows[2].ticked);

    // A second press sends only what is still ticked.
    refuse.clear();
    sms.clear();
    r = startBulkRun(store(), g, d, rows, {}, QStringLiteral("週年慶"));
    ASSERT_TRUE(r);
    EXPECT_EQ(sms, QStringList{"0944|週年慶"});
}

TEST_P(BulkSend, BulkMailGoesOncePerAddressWithCrlfLines)
{
    const BulkDesign& d = *bulkDesign("mailctm");
    auto found = searchBulk(store(), d, {"", "ZZZ", "", "", "", "", ""});
    ASSERT_TRUE(found);
    QList<BulkRow> rows = *found;
    toggleAll(rows);
    auto r = startBulkRun(store(), g, d, rows, QStringLiteral(" 新品 "), QStringLiteral("第一行\n第二行"));
    ASSERT_TRUE(r) << r.message().toStdString();
    // The duplicate check ignores case and outer blanks, but the message goes to the address as
    // the first row spells it.
    ASSERT_EQ(mails.size(), 2);   // A@x.tw and "a@x.tw " are one address; C004 has none
    EXPECT_EQ(mails[0].to, QStringLiteral("A@x.tw"));
    EXPECT_EQ(mails[0].subject, QStringLiteral("新品"));
    // The typed text has bare line feeds; they become CRLF, the line ending mail requires, before
    // the message reaches the sender.
    EXPECT_EQ(mails[0].body, QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(mails[0].from, QStringLiteral("shop@example.tw"));
    EXPECT_TRUE(mails[0].attachments.isEmpty());
    EXPECT_EQ(mails[1].to, QStringLiteral("c@x.tw"));
    EXPECT_TRUE(r->message.startsWith(QStringLiteral("S通知郵件傳送完成!")));
    // The total comes first, then the current message, each padded to a width of five.
    EXPECT_EQ(bulkMailProgress(3, 1), QStringLiteral("傳送郵件中,共    3筆/目前第    1筆"));
}

TEST_P(BulkSend, ThePauseComesBeforeEveryMessageTheFirstIncluded)
{
    // The stored value may carry blanks, so "3 " gives 3. Blank or non-numeric contents give 0,
    // that is no pause, and not an error.
    const struct {
        const char* stored;
        int seconds;
    } delays[] = {{"  ", 0}, {"0 ", 0}, {"3 ", 3}, {"12", 12}, {"x1", 0}};
    for (const auto& c : delays) {
        g.setmark(QStringLiteral("5"), 204, QString::fromLatin1(c.stored));
        EXPECT_EQ(smsDelaySeconds(g), c.seconds) << c.stored;
    }
    EXPECT_EQ(smsWaitText(QStringLiteral("0911 111 111")), QStringLiteral("發送閒訊至0911111111"));
    QList<BulkRow> rows(2);
    // The sixth value is the number to send to and the seventh the tick. Rows built by hand like
    // this need no search and no matching master record with that number.
    rows[0] = {QStringLiteral("C001"), {}, {}, {}, {}, QStringLiteral("0911"), true, {}};
    rows[1] = {QStringLiteral("C004"), {}, {}, {}, {}, QStringLiteral("0944"), true, {}};
    QStringList order;
    // This replaces the fixture's recorder and writes to a local list. The reference outlives its
    // target only until TearDown restores the old sender, and nothing is sent in between.
    smsSender() = [&order](const core::Globals&, const QString& number, const QString&) -> std::optional<QString> {
        order.append(QStringLiteral("send ") + number);
        return std::nullopt;
    };
    RunHooks hooks;
    // The hook runs once per message, directly before the sender is called. Writing both into one
    // list proves the interleaving; two separate lists could not tell "wait, send, wait, send"
    // from "wait, wait, send, send".
    hooks.before = [&order](const RecipientRow& r) { order.append(QStringLiteral("wait ") + r.address); };
    ASSERT_TRUE(startBulkRun(store(), g, *bulkDesign("smsgctm"), rows, {}, QStringLiteral("x"), hooks));
    EXPECT_EQ(order, (QStringList{"wait 0911", "send 0911", "wait 0944", "send 0944"}));
}

TEST_P(BulkSend, ARunAgainstTheLocalSmtpServerRecordsARefusedRecipientAndGoesOn)
{
    test::TlsSmtpServer server;
    server.refuse = {"c@x.tw"};
    bool trusted = true;
    // Works on a copy of the account, so the globals keep their own host and only the connection
    // is redirected. The trusted flag is captured by reference and can be switched between runs
    // without installing a new sender.
    mailSender() = [&](const core::SmtpAccount& a, const core::MailMessage& m, bool english) {
        core::SmtpAccount local = a;
        local.host = QStringLiteral("127.0.0.1");
        local.port = server.port();
        local.caFile = trusted ? test::tlsFixtureCertificate() : QString();
        return core::sendSmtp(local, m, english);
    };
    g._xsmtpuser = QStringLiteral("shop@example.tw");
    const BulkDesign& d = *bulkDesign("mailctm");
    auto found = searchBulk(store(), d, {"", "ZZZ", "", "", "", "", ""});
    ASSERT_TRUE(found);
    QList<BulkRow> rows = *found;
    toggleAll(rows);
    auto r = startBulkRun(store(), g, d, rows, QStringLiteral("新品"), QStringLiteral("a\nb"));
    ASSERT_TRUE(r) << r.message().toStdString();
    // C001 is delivered, C002 is skipped as the same address and C003 is refused by the server.
    // C004 has no address and was pruned, so it is in none of the counts.
    EXPECT_EQ(r->counts.sent, 1) << rows.value(0).outcome.toStdString();
    EXPECT_EQ(r->counts.failed, 1);
    EXPECT_EQ(r->counts.skipped, 1);
    const auto got = server.received();
    // The refused recipient's message is not among those received, and the refusal did not stop
    // the run or undo the delivery before it.
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].recipients.contains("A@x.tw"));
    EXPECT_TRUE(got[0].data.contains("Subject:"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[2].outcome.startsWith(QStringLiteral("失敗: "))) << rows[2].outcome.toStdString();
    EXPECT_TRUE(rows[2].ticked);

    // A server whose certificate is not trusted gets nothing.
    trusted = false;
    // The failed row is still ticked, so it can be run again as it is. It gets an address the
    // server does not refuse, which leaves the certificate as the only reason for the failure.
    rows = {rows[2]};
    rows[0].target = QStringLiteral("d@x.tw");
    r = startBulkRun(store(), g, d, rows, QStringLiteral("新品"), QStringLiteral("x"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->counts.failed, 1);
    EXPECT_EQ(server.received().size(), 1);
}

// Runs once and needs no store, as it calls sendSmtp directly. The cleared callback is the last
// gate before a message leaves: true lets it go, false ends the call with a failure and nothing
// delivered.
TEST(BulkMailSession, AMessageWaitsForItsRecipientsMarkAndGoesNowhereWithout)
{
    test::TlsSmtpServer server;
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        // One server serves both passes, so its count is compared with the count at the start of
        // the pass: from 0 to 1 when marked, then 1 and still 1 when not.
        const qsizetype before = server.received().size();
        bool asked = false;
        core::SmtpAccount a{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("shop@example.tw"), {},
                            test::tlsFixtureCertificate()};
        a.cleared = [&] {
            asked = true;
            EXPECT_EQ(server.received().size(), before);   // nothing of it is out yet
            return marked;
        };
        const auto failure = core::sendSmtp(a, {QStringLiteral("shop@example.tw"), QStringLiteral("ann@x.tw"), QStringLiteral("s"), QStringLiteral("b"), {}}, false);
        // Without this, a sendSmtp that never asked would also skip the check inside the callback,
        // and the marked pass would go through unnoticed.
        EXPECT_TRUE(asked);
        EXPECT_EQ(failure.has_value(), !marked);
        EXPECT_EQ(server.received().size(), before + (marked ? 1 : 0));
    }
}

// Parameterised tests run only for suites that are instantiated. This covers the BulkSend tests
// alone; the derived fixture further down needs a line of its own and does not repeat these tests.
VN_INSTANTIATE_ENGINES(BulkSend);

#include "addons/messaging/bulkwindow.h"
#include "addons/messaging/messagingscreens.h"
#include "framework/entryfields.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include "framework/prtseter.h"
#include "framework/xbrowse.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Adds real windows on top of the same data and recording senders, with scripted message boxes in
// place of a user. Windows come from the registry, as in the program, so registration and rights
// are covered too.
class BulkWindows : public BulkSend {
protected:
    void SetUp() override
    {
        BulkSend::SetUp();
        if (IsSkipped())
            return;
        // A fixed working date keeps the prefilled month at "06", which matches the two June
        // birthdays in the fixture on whatever day the tests run.
        g._xtoday = QDate(2024, 6, 15);
        run("INSERT INTO st.sales (salesno, salesname) VALUES ('S01', '王'), ('S02', '李')");
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        registerMessagingScreens(registry);
    }
    // Starting the window may already ask about an unfinished run. Answers must therefore be
    // queued in msgs, and the recorders cleared, before this is called.
    std::unique_ptr<BulkWindow> open(const QString& form)
    {
        auto made = registry.make(*env, form);
        // The registry hands over a general screen and the cast is unchecked, so only forms that
        // really are bulk windows may be opened here.
        auto w = std::unique_ptr<BulkWindow>(static_cast<BulkWindow*>(made.release()));
        EXPECT_TRUE(w->start({}));
        return w;
    }
    // The grid's cell of a shown row (from 0) and grid column (from 1).
    static QModelIndex cell(BulkWindow& w, int row, int column)
    {
        QAbstractItemModel* m = w.list()->grid1()->model();
        return m->index(row, column - 1);
    }
    // Goes through the grid's model, as a click on the check box would, and returns whether the
    // model accepted the change. Column 7 holds the tick.
    static bool tick(BulkWindow& w, int row, bool on = true)
    {
        w.list()->enterGrid();
        return w.list()->grid1()->model()->setData(cell(w, row, 7), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // A run of "again" to C001 and C004 of smsgctm, stopped before its first message.
    void pauseARun()
    {
        QList<BulkRow> rows(2);
        rows[0] = {QStringLiteral("C001"), {}, {}, {}, {}, QStringLiteral("0911"), true, {}};
        rows[1] = {QStringLiteral("C004"), {}, {}, {}, {}, QStringLiteral("0944"), true, {}};
        RunHooks stop;
        stop.cancelled = [] { return true; };
        auto paused = startBulkRun(store(), g, *bulkDesign("smsgctm"), rows, {}, QStringLiteral("again"), stop);
        ASSERT_TRUE(paused);
        EXPECT_EQ(paused->counts.pending, 2);
    }
    static bool ticked(BulkWindow& w, int row) { return cell(w, row, 7).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    static QString shown(BulkWindow& w, int row, int column) { return cell(w, row, column).data().toString().trimmed(); }
    // Types into an editable cell and leaves it, as the user does.
    static bool type(BulkWindow& w, int row, int column, const QString& text)
    {
        w.list()->enterGrid();
        auto* e = qobject_cast<QLineEdit*>(w.list()->editCell(row + 1, column));
        if (!e)
            return false;
        e->setText(text);
        return w.list()->commitCell();
    }

    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    // Declared after the desktop and the registry it points to, so it is destroyed before them.
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript msgs;
};

} // namespace

TEST_P(BulkWindows, TheWindowSearchesTicksLooksUpSendsAndOffersAnUnfinishedRun)
{
    for (const QString& form : bulkForms()) {
        ASSERT_TRUE(registry.contains(form));
        const auto f = registry.entry(form)->function;   // each window takes its own function's rights
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->pad, 16);
        EXPECT_EQ(f->bar, bulkDesign(form)->function.bar) << form.toStdString();
    }
    auto mail = open(QStringLiteral("mailctm"));
    // The range is prefilled with the first and last code of the master, so a search works without
    // any typing.
    EXPECT_EQ(mail->filters().from, QStringLiteral("C001"));
    EXPECT_EQ(mail->filters().to, QStringLiteral("C004"));
    EXPECT_EQ(mail->filters().month, QStringLiteral("06"));   // the working month
    ASSERT_TRUE(mail->search());
    // June leaves C001 and C004. C004 is listed although it has no mail address, because rows
    // without one are dropped only when sending.
    EXPECT_EQ(mail->rows().size(), 2);
    // The range boxes pick from the master; the list's code cell too.
    EXPECT_EQ(mail->range()->xbeginno()->rule.pshowform, QStringLiteral("seekctm"));
    ASSERT_TRUE(mail->list()->lookupOf(1));
    EXPECT_EQ(mail->list()->lookupOf(1)->pshowform, QStringLiteral("seekctm"));
    auto sup = open(QStringLiteral("smsgsup"));
    EXPECT_EQ(sup->list()->lookupOf(1)->pshowform, QStringLiteral("seeksup"));
    EXPECT_EQ(sup->range()->xendno()->rule.pshowform, QStringLiteral("seeksup"));
    EXPECT_FALSE(sup->staff());
    // The list only drops rows: no insert or copy button.
    EXPECT_TRUE(sup->list()->scmdbtn1()->isHidden());
    EXPECT_FALSE(sup->list()->scmdbtn2()->isHidden());
    EXPECT_TRUE(sup->list()->scmdbtn3()->isHidden());

    auto w = open(QStringLiteral("smsgctm"));
    EXPECT_TRUE(w->filters().month.isEmpty());
    // The staff list shows code and name; its value is the code, and a
    // typed code is taken as it stands.
    ASSERT_TRUE(w->staff());
    EXPECT_EQ(w->staff()->itemData(1).toString(), QStringLiteral("S01"));
    // Starting from the current filters keeps the prefilled range; a blank upper bound would find
    // nobody.
    BulkFilters f = w->filters();
    f.staff = QStringLiteral("S01");
    w->setFilters(f);
    EXPECT_EQ(w->staff()->currentText(), QStringLiteral("S01  王"));
    EXPECT_EQ(w->filters().staff, QStringLiteral("S01"));
    f.staff = QStringLiteral("S9");
    w->setFilters(f);
    EXPECT_EQ(w->filters().staff, QStringLiteral("S9"));
    f.staff.clear();
    f.address = QStringLiteral("火星");
    w->setFilters(f);
    msgs.clear();
    EXPECT_FALSE(w->search());
    EXPECT_EQ(msgs.shown(), QStringList{"W無此期間資料"});
    f.address.clear();
    w->setFilters(f);
    ASSERT_TRUE(w->search());
    ASSERT_EQ(w->rows().size(), 4);
    EXPECT_FALSE(ticked(*w, 0));
    ASSERT_TRUE(tick(*w, 0));
    w->selectAll();   // the first row is ticked: all go unticked
    EXPECT_FALSE(ticked(*w, 3));
    w->selectAll();
    EXPECT_TRUE(ticked(*w, 3));
    ASSERT_TRUE(type(*w, 3, 6, QStringLiteral("0955")));   // a number corrected in the list
    msgs.clear();
    // The row counts from 0 here. An unknown code gives a message and false. The known one fills
    // the row from the master, so the third row, which had no number, now repeats C001.
    EXPECT_FALSE(w->setCode(2, QStringLiteral("C999")));
    EXPECT_EQ(msgs.shown(), QStringList{"W此資料不在檔內"});
    EXPECT_TRUE(w->setCode(2, QStringLiteral("C001")));
    EXPECT_EQ(shown(*w, 2, 2), QStringLiteral("甲"));
    EXPECT_TRUE(ticked(*w, 2));   // the tick stays as it was
    // Moving down past the last row gives a blank row; the delete-row
    // button drops the current one.
    w->list()->goPosition(4);
    ASSERT_TRUE(w->list()->moveDown());
    EXPECT_EQ(w->rows().size(), 5);
    w->list()->goPosition(5);
    w->deleteRow();
    EXPECT_EQ(w->rows().size(), 4);
    w->text()->setPlainText(QStringLiteral("hi"));
    msgs.clear();
    EXPECT_TRUE(w->send());
    // All four rows are ticked and have numbers, but the second and third share the first one's,
    // so two messages go out. The corrected number is used for C004, while the master record keeps
    // the old one.
    EXPECT_EQ(sms, (QStringList{"0911-111 111|hi", "0955|hi"}));
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT mobtel FROM st.ctm WHERE ctmno = 'C004'"))->toString().trimmed(), QStringLiteral("0944"));
    ASSERT_EQ(msgs.shown().size(), 1);
    EXPECT_TRUE(msgs.shown()[0].startsWith(QStringLiteral("S簡訊傳送完成!")));
    // Sent rows are marked and unticked in the grid.
    ASSERT_EQ(w->rows().size(), 4);
    EXPECT_FALSE(ticked(*w, 0));
    EXPECT_FALSE(shown(*w, 0, 8).isEmpty());

    // An unfinished run of the window is offered when it opens.
    ASSERT_NO_FATAL_FAILURE(pauseARun());
    sms.clear();
    msgs.clear();
    // The question comes up while the window opens, so its answer has to be waiting. The numbers
    // and text sent are those stored with the run, not the master's or the window's.
    msgs.answer(6);
    auto reopened = open(QStringLiteral("smsgctm"));
    EXPECT_EQ(sms, (QStringList{"0911|again", "0944|again"}));
}

TEST_P(BulkWindows, AnUnfinishedRunWhoseUnknownOnesCannotBeSentAgainSaysSoAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(pauseARun());
    // The first one was on its way when the station died.
    run("UPDATE cr.vxsendrcp SET state = 4 WHERE seq = (SELECT min(seq) FROM cr.vxsendrcp)");
    // PostgreSQL needs a function behind the trigger, while SQLite raises the error in the trigger
    // body. Both fire only for the recipient in state 4, so updates of the pending one would
    // succeed. An empty sms list thus shows that the run stopped before it, not that it was
    // blocked too.
    const bool server = engine() == store::Engine::PostgreSQL;
    if (server) {
        run("CREATE OR REPLACE FUNCTION cr.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql");
        run("CREATE TRIGGER vn_forced BEFORE UPDATE ON cr.vxsendrcp FOR EACH ROW WHEN (OLD.state = 4) EXECUTE FUNCTION cr.vn_forced()");
    } else {
        run("CREATE TEMP TRIGGER vn_forced BEFORE UPDATE ON cr.vxsendrcp WHEN OLD.state = 4 BEGIN SELECT RAISE(ABORT, 'forced'); END");
    }
    sms.clear();
    msgs.clear();
    msgs.answer(6);   // go on with the run
    msgs.answer(6);   // and send the unknown one again
    auto reopened = open(QStringLiteral("smsgctm"));
    // Dropped before the checks, since a failing ASSERT would leave the test with the trigger
    // still in place.
    run(server ? "DROP TRIGGER vn_forced ON cr.vxsendrcp" : "DROP TRIGGER temp.vn_forced");
    EXPECT_TRUE(sms.isEmpty());
    // Two questions and then the error from the store.
    ASSERT_EQ(msgs.shown().size(), 3);
    EXPECT_TRUE(msgs.shown()[2].contains(QStringLiteral("forced"))) << msgs.shown()[2].toStdString();
    // Nothing changed: the run is offered again as it was.
    auto open = unfinishedSendJobs(store(), QStringLiteral("smsgctm"));
    ASSERT_TRUE(open);
    ASSERT_EQ(open->size(), 1);
    EXPECT_EQ(open->value(0).counts.unknown, 1);
    EXPECT_EQ(open->value(0).counts.pending, 1);
}

TEST_P(BulkWindows, TheWindowKeepsAnsweringWhileTheMailServerIsSlow)
{
    test::TlsSmtpServer server;
    // Long enough for the timers below to fire during a message. Two suppliers with different
    // addresses make two messages, hence at least 1400 ms for the run.
    server.delayMilliseconds = 700;
    mailSender() = [&](const core::SmtpAccount& a, const core::MailMessage& m, bool english) {
        core::SmtpAccount local = a;
        local.host = QStringLiteral("127.0.0.1");
        local.port = server.port();
        local.caFile = test::tlsFixtureCertificate();
        return core::sendSmtp(local, m, english);
    };
    auto w = open(QStringLiteral("mailsup"));
    ASSERT_TRUE(w->search());
    ASSERT_EQ(w->rows().size(), 2);
    w->selectAll();
    w->subject()->setText(QStringLiteral("通知"));
    w->text()->setPlainText(QStringLiteral("t"));
    // A timer of the window's thread counts how often that thread got to
    // its events while the messages were out.
    int beats = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start(50);
    // Pressing send again or closing while the messages are out does nothing.
    bool pressed = false;
    // Scheduled before send(), which returns only when the run is over. At 300 ms the first
    // message is still waiting for the server's 700 ms.
    QTimer::singleShot(300, [&] {
        // Starts as false and is set only here, so the later check proves both that this ran and
        // that the window was busy at the time.
        pressed = w->running();
        // The first message is out: the progress text names it.
        auto* shownProgress = w->findChild<QProgressDialog*>();
        EXPECT_TRUE(shownProgress && shownProgress->labelText() == bulkMailProgress(2, 1));
        w->findChild<QPushButton*>(QStringLiteral("sendbtn"))->click();
        w->findChild<QPushButton*>(QStringLiteral("exitbtn"))->click();
        EXPECT_FALSE(w->close());
        EXPECT_FALSE(w->isReleased());
    });
    QElapsedTimer took;
    took.start();
    msgs.clear();
    EXPECT_TRUE(w->send());
    beat.stop();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(w->isReleased());
    // A second press that got through would have left a second job in the store.
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM cr.vxsendjob"))->toInt(), 1);
    EXPECT_GE(took.elapsed(), 1400);
    // A beat every 50 ms would give about 28 in 1400 ms. Asking for 10 leaves room for a loaded
    // machine but still fails if the thread was blocked while sending.
    EXPECT_GE(beats, 10);
    EXPECT_EQ(server.received().size(), 2);
    ASSERT_EQ(msgs.shown().size(), 1);
    EXPECT_TRUE(msgs.shown()[0].contains(QStringLiteral("傳送 2 筆,失敗 0 筆,略過 0 筆"))) << msgs.shown()[0].toStdString();
}

VN_INSTANTIATE_ENGINES(BulkWindows);
