// The single SMS and e-mail windows offscreen, with recording fakes in
// place of the gateway, the SMTP server and the desktop's composer.
#include "addons/messaging/bulksend.h"
#include "addons/messaging/messagingscreens.h"
#include "addons/messaging/messagingwindows.h"
#include "addons/messaging/singlesend.h"
#include "addons/messaging/smsgateway.h"
#include "core/changelog.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/entryfields.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "settings/addonsettings.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"
#include "support/tlsserver.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vn;

namespace {

// One call to the fake SMS sender, holding number and text as the sending code passed them on, so
// any trimming done before the send is visible here.
struct SentSms {
    QString number, text;
};
// Account and message are kept as copies, so a test can inspect them after send() has returned.
struct SentMail {
    core::SmtpAccount account;
    core::MailMessage message;
};

class SingleSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt's test mode moves the standard writable locations away from the user's real ones. It
        // is switched on first so that no later step, such as saving a password, asks for a path
        // too early.
        QStandardPaths::setTestModeEnabled(true);
        temp = test::makeTempStore(store::Engine::SQLite);
        g.home = home.path();
        // Comes before the first setmark; the temporary Globals in the SMS refusal table are
        // prepared in the same order.
        g.padMarks();
        g.setmark(QString(), core::m104_changelog, QStringLiteral("1"));
        ASSERT_TRUE(core::crtvnlog(g));
        // Mark 5/52 decides whether the SMS window may send: the tests send with 0, while 1 and 2
        // each bring a refusal message.
        g.setmark(QStringLiteral("5"), 52, QStringLiteral("0"));
        g._xsmtphost = QStringLiteral("smtp.example");
        g._xsmtpuser = QStringLiteral("shop@example.tw");
        // Stored under the SMTP user name, which is how the account handed to the sender later
        // comes to carry this password without any test setting it there.
        ASSERT_TRUE(core::saveMailPassword(g._xsmtpuser, QStringLiteral("m4ilpw"), false));
        env = std::make_unique<framework::FormEnv>(g, *temp.store, desktop);
        env->registry = &registry;
        addons::registerMessagingScreens(registry);
        // smsSender() and mailSender() return references to senders shared by the whole process,
        // so the current ones must be kept before the fakes overwrite them.
        savedSms = addons::smsSender();
        savedMail = addons::mailSender();
        // Captures the fixture, not the answer, so a test can change smsAnswer between two sends
        // of the same window. The call is recorded before answering, so failed sends count too.
        addons::smsSender() = [this](const core::Globals&, const QString& number, const QString& text) {
            sms.append({number, text});
            return smsAnswer;
        };
        addons::mailSender() = [this](const core::SmtpAccount& a, const core::MailMessage& m, bool) {
            mails.append({a, m});
            return mailAnswer;
        };
    }
    void TearDown() override
    {
        // The fakes point into this fixture object, which is gone after the test; left in place,
        // they would be called with a dangling pointer by the next user.
        addons::smsSender() = savedSms;
        addons::mailSender() = savedMail;
    }
    // Makes the window through the registry under its form name and starts it with the opener's
    // arguments. A start that returns false fails the test, so a form expected to be denied has to
    // be made directly.
    template <class T>
    std::unique_ptr<T> open(const QString& name, const QVariantList& args)
    {
        auto made = registry.make(*env, name);
        // Ownership passes from the registry's pointer to the typed one. The cast is unchecked: T
        // must be the class the registry makes for this name.
        auto f = std::unique_ptr<T>(static_cast<T*>(made.release()));
        EXPECT_TRUE(f->start(args));
        return f;
    }
    // The change log's send entries (opening a window writes its own).
    QList<QStringList> log()
    {
        // An unreadable log fails the test here and then counts as no rows, so the loop below
        // never dereferences an empty result.
        auto rows = core::changeLogRows(g);
        EXPECT_TRUE(rows);
        QList<QStringList> sends;
        // QStringList::contains compares whole fields, so a row counts when one field is exactly
        // SMS, MAIL or MAILWIN; a longer text with such a word inside does not match.
        for (const QStringList& r : rows ? *rows : QList<QStringList>{})
            if (r.contains(QStringLiteral("SMS")) || r.contains(QStringLiteral("MAIL")) || r.contains(QStringLiteral("MAILWIN")))
                sends.append(r);
        return sends;
    }

    // The real SMTP client, to the loopback server: only the fixture
    // certificate is trusted in place of the system's.
    void mailThrough(test::TlsSmtpServer& server)
    {
        // Holds the server by reference, so the server must outlive the last send. Port and
        // certificate are changed on a copy of the account; user and password still come from the
        // settings.
        addons::mailSender() = [&server](const core::SmtpAccount& a, const core::MailMessage& m, bool english) {
            core::SmtpAccount local = a;
            local.port = server.port();
            local.caFile = test::tlsFixtureCertificate();
            return core::sendSmtp(local, m, english);
        };
        // The host has to be changed in g, since the sender above replaces just the port and the
        // certificate file. Mark 5/94 at 0 selects the direct SMTP path over the desktop's
        // composer.
        g._xsmtphost = QStringLiteral("127.0.0.1");
        g.setmark(QStringLiteral("5"), 94, QStringLiteral("0"));
    }

    QTemporaryDir home;
    core::Globals g;
    test::TempStore temp;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    // Built on g, the store, the desktop and the registry, so it is declared after them: members
    // are destroyed in reverse order, which ends env first and removes the home directory last.
    std::unique_ptr<framework::FormEnv> env;
    // Tests compare shown() as a whole list, so they clear it before each send to see the messages
    // of that send alone.
    test::MessageScript msgs;
    QList<SentSms> sms;
    QList<SentMail> mails;
    // Empty means the gateway accepted the message; a text is the failure the window must show.
    // mailAnswer works the same way for mail.
    std::optional<QString> smsAnswer;
    std::optional<core::SmtpFailure> mailAnswer;
    addons::SmsSender savedSms;
    addons::MailSender savedMail;
};

} // namespace

TEST_F(SingleSend, TheSmsWindowRefusesBeforeSendingAndClosesOnlyOnTheGatewaysYes)
{
    // Each row gives mark 5/52, the opener's number, the typed text and the one message expected.
    // Blanks alone count as no text, and 161 letters is the first length over the limit. The last
    // two rows build a padded Globals with the same mark to obtain the expected refusal.
    const struct {
        const char* isp;
        QString number, text, shown;
    } refusals[] = {
        {"0", "", "hello", "S 手機號碼或是簡訊內容未輸入"},
        {"0", "0912", "   ", "S 手機號碼或是簡訊內容未輸入"},
        {"0", "0912", QString(161, u'a'), "S 簡訊長度不可超過70個中文字或160個英數字"},
        {"1", "0912", "hello", addons::smsIspRefusal([] { core::Globals x; x.padMarks(); x.setmark("5", 52, "1"); return x; }())},
        {"2", "0912", "hello", addons::smsIspRefusal([] { core::Globals x; x.padMarks(); x.setmark("5", 52, "2"); return x; }())},
    };
    for (const auto& c : refusals) {
        g.setmark(QStringLiteral("5"), 52, QString::fromLatin1(c.isp));
        auto w = open<addons::SmsWindow>(QStringLiteral("addmsg2"), {c.number});
        w->text()->setPlainText(c.text);
        msgs.clear();
        EXPECT_FALSE(w->send());
        EXPECT_EQ(msgs.shown(), QStringList{c.shown});
        EXPECT_FALSE(w->isReleased());
    }
    // Checked after all the rows: a refusal must come before both the sender and the change log
    // entry.
    EXPECT_TRUE(sms.isEmpty());
    EXPECT_TRUE(log().isEmpty());

    // The loop leaves the mark at 2, which would refuse the sends below.
    g.setmark(QStringLiteral("5"), 52, QStringLiteral("0"));
    // Outer blanks are trimmed from the opener's number, while the inner dash and blank stay and
    // reach the gateway unchanged.
    auto w = open<addons::SmsWindow>(QStringLiteral("addmsg2"), {QStringLiteral(" 0912-345 678 ")});
    EXPECT_EQ(w->number()->text(), QStringLiteral("0912-345 678"));
    // 2 + 160 + 1 = 163 characters as typed, but 160 once trimmed. It passes only because the
    // length is measured after trimming.
    w->text()->setPlainText(QStringLiteral("  ") + QString(160, u'a') + QStringLiteral(" "));
    smsAnswer = QStringLiteral("HTTP 500");
    msgs.clear();
    EXPECT_FALSE(w->send());
    EXPECT_EQ(msgs.shown(), QStringList{QStringLiteral("S 傳送有誤,請檢查\rHTTP 500")});
    // After a failure the window stays open with its text, so the second send() below needs
    // nothing typed again.
    EXPECT_FALSE(w->isReleased());
    smsAnswer.reset();
    msgs.clear();
    EXPECT_TRUE(w->send());
    EXPECT_EQ(msgs.shown(), QStringList{QStringLiteral("S已成功傳送")});
    EXPECT_TRUE(w->isReleased());
    EXPECT_TRUE(w->text()->toPlainText().isEmpty());
    // Both attempts reached the sender; index 1 is the retry that succeeded.
    ASSERT_EQ(sms.size(), 2);
    EXPECT_EQ(sms[1].number, QStringLiteral("0912-345 678"));
    EXPECT_EQ(sms[1].text, QString(160, u'a'));
    EXPECT_EQ(log().size(), 2);   // one entry a send, failed or not

    // Opened from a desktop: no number yet.
    auto blank = open<addons::SmsWindow>(QStringLiteral("addmsg2"), {QString()});
    EXPECT_TRUE(blank->number()->text().isEmpty());
}

TEST_F(SingleSend, TheMailWindowTakesItsOpenerAndRefusesABadAddressOrAMissingFile)
{
    auto w = open<addons::MailWindow>(QStringLiteral("addmail"),
                                      {QStringLiteral("客戶"), QStringLiteral("C001"), QStringLiteral("甲公司"), QStringLiteral("a@x.tw")});
    EXPECT_EQ(w->type()->text(), QStringLiteral("客戶"));
    EXPECT_EQ(w->code()->text(), QStringLiteral("C001"));
    EXPECT_EQ(w->name()->text(), QStringLiteral("甲公司"));
    EXPECT_EQ(w->address()->text(), QStringLiteral("a@x.tw"));
    EXPECT_TRUE(w->type()->isReadOnly());

    g.cTtype = QStringLiteral("廠商");
    g.cEmail.clear();
    // With no arguments the window takes its type from g.cTtype instead of from an opener.
    auto fromDesktop = open<addons::MailWindow>(QStringLiteral("addmail"), {});
    EXPECT_EQ(fromDesktop->type()->text(), QStringLiteral("廠商"));
    EXPECT_TRUE(fromDesktop->address()->text().isEmpty());

    // The third row shows that the field takes a single address: two valid ones joined by a
    // semicolon are refused as one malformed address. The last row needs a valid address, so that
    // the missing file is what stops the send.
    const struct {
        QString address, attachment, shown;
    } refusals[] = {
        {"", "", "S 電子郵件地址未輸入"},
        {"not-an-address", "", "S 電子郵件地址格式不正確: not-an-address"},
        {"a@x.tw; b@y.tw", "", "S 電子郵件地址格式不正確: a@x.tw; b@y.tw"},
        {"a@x.tw", home.filePath("missing.pdf"), "S 郵件附件檔案不存在: " + home.filePath("missing.pdf")},
    };
    // One window serves all the rows, so each sets both fields and nothing carries over from the
    // row before.
    for (const auto& c : refusals) {
        w->address()->setText(c.address);
        w->attachment()->setText(c.attachment);
        msgs.clear();
        EXPECT_FALSE(w->send());
        EXPECT_EQ(msgs.shown(), QStringList{c.shown});
    }
    // Neither way out was used: no mail went to the sender and no program was started on the
    // desktop.
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_TRUE(desktop.started.isEmpty());
}

TEST_F(SingleSend, TheMailGoesDirectOrToTheComposerByTheSettingAndTheOutcomeIsShown)
{
    // The attachment must really exist on disk, because send() refuses a path with no file behind
    // it.
    QFile file(home.filePath("quote.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();
    auto w = open<addons::MailWindow>(QStringLiteral("addmail"),
                                      {QStringLiteral("客戶"), QStringLiteral("C001"), QStringLiteral("甲公司"), QStringLiteral("a@x.tw")});
    w->attn()->setText(QStringLiteral("陳先生"));
    w->subject()->setText(QStringLiteral(" 報價 "));
    w->text()->setPlainText(QStringLiteral("您好\n附上報價"));
    // chosenFile is the fake file dialog's answer; an empty one stands for a cancelled dialog.
    desktop.chosenFile = file.fileName();
    w->chooseAttachment();
    EXPECT_EQ(w->attachment()->text(), file.fileName());
    ASSERT_EQ(desktop.chooserAsked.size(), 1);
    EXPECT_EQ(desktop.chooserAsked[0].value(0), QStringLiteral("請選擇檔案:"));
    desktop.chosenFile.clear();
    w->chooseAttachment();   // a cancelled choice keeps the path
    EXPECT_EQ(w->attachment()->text(), file.fileName());

    // The window is already open here, and the same one is switched to the composer further down,
    // so the setting is read at each send and not when the window starts.
    g.setmark(QStringLiteral("5"), 94, QStringLiteral("0"));
    mailAnswer = core::SmtpFailure{67, 4, QStringLiteral("Login denied")};
    msgs.clear();
    EXPECT_FALSE(w->send());
    // The expected text comes from the same function the program uses, so this checks that the
    // failure is passed on intact, not how it is worded.
    EXPECT_EQ(msgs.shown(), QStringList{core::smtpFailureMessage(*mailAnswer)});
    EXPECT_FALSE(w->isReleased());
    mailAnswer.reset();
    msgs.clear();
    EXPECT_TRUE(w->send());
    EXPECT_EQ(msgs.shown(), QStringList{QStringLiteral("S傳送成功\r郵件已傳送成功至\ra@x.tw")});
    ASSERT_EQ(mails.size(), 2);
    const SentMail& m = mails[1];
    EXPECT_EQ(m.account.host, QStringLiteral("smtp.example"));
    EXPECT_EQ(m.account.password, QStringLiteral("m4ilpw"));
    EXPECT_EQ(m.message.from, QStringLiteral("shop@example.tw"));
    EXPECT_EQ(m.message.to, QStringLiteral("a@x.tw"));
    EXPECT_EQ(m.message.subject, QStringLiteral("報價"));
    EXPECT_EQ(m.message.attachments, QStringList{file.fileName()});
    EXPECT_FALSE(m.message.body.contains(QStringLiteral("陳先生")));   // ATTN. is not part of the mail
    EXPECT_TRUE(desktop.started.isEmpty());

    g.setmark(QStringLiteral("5"), 94, QStringLiteral("1"));
    msgs.clear();
    EXPECT_TRUE(w->send());
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_TRUE(desktop.started[0].second.join(u' ').contains(QStringLiteral("a@x.tw")));
    // Still the two direct attempts: handing a mail to the composer bypasses the SMTP sender.
    EXPECT_EQ(mails.size(), 2);
    // Makes the desktop report that the composer could not be started, which must count as a
    // failed send.
    desktop.programsStart = false;
    msgs.clear();
    EXPECT_FALSE(w->send());
    EXPECT_EQ(msgs.shown(), QStringList{QStringLiteral("W電子郵件服務程式未安裝完整,請洽硬體資訊人員")});
    // By now this window has also sent twice with success, so unlike the SMS window it does not
    // close itself after a good send.
    EXPECT_FALSE(w->isReleased());

    // Four sends, four entries; the password is in none of them.
    const QList<QStringList> rows = log();
    EXPECT_EQ(rows.size(), 4);
    for (const QStringList& r : rows)
        EXPECT_FALSE(r.join(u'|').contains(QStringLiteral("m4ilpw")));
}

TEST_F(SingleSend, AFailedSendShowsWhatFailedAndLogsTheLibrarysWords)
{
    // The column is looked up by name. indexOf gives -1 when it is absent, and the assertion stops
    // the test before that is used as an index.
    const qsizetype rem = core::changeLogFields().indexOf(QStringLiteral("rem"));
    ASSERT_GE(rem, 0);
    // The real gateway client, to a port where nothing listens.
    addons::smsSender() = savedSms;
    g._xsmshost = QStringLiteral("127.0.0.1:1");
    // Calls the send function without a window. The local name hides the fixture's list of
    // recorded messages, which stays empty here since the fake is not in use.
    const addons::SendOutcome sms = addons::sendOneSms(g, QStringLiteral("0912"), QStringLiteral("hi"));
    EXPECT_FALSE(sms.sent);
    EXPECT_EQ(sms.message, QStringLiteral("S 傳送有誤,請檢查\r無法連線到伺服器"));

    test::TlsSmtpServer server;
    // The server turns this recipient down, so the failure comes from a real SMTP exchange. The
    // mail has no subject, which does not stop it from being sent.
    server.refuse = {"b@x.tw"};
    mailThrough(server);
    const addons::SendOutcome mail = addons::sendOneMail(g, {QStringLiteral("b@x.tw"), {}, QStringLiteral("x"), {}}, {});
    EXPECT_FALSE(mail.sent);
    EXPECT_TRUE(mail.message.contains(QStringLiteral("錯誤訊息: 伺服器拒絕了這次傳送(550)"))) << mail.message.toStdString();
    // The user reads a plain sentence with the code 550; the protocol's own word RCPT belongs in
    // the change log's rem field, checked below.
    EXPECT_FALSE(mail.message.contains(QStringLiteral("RCPT")));

    // Taken before the English sends, so it holds exactly two rows in sending order: the SMS, then
    // the mail.
    const QList<QStringList> entries = log();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].value(rem).contains(QStringLiteral("(7)"))) << entries[0].join(u'|').toStdString();
    EXPECT_TRUE(entries[1].value(rem).contains(QStringLiteral("RCPT"))) << entries[1].join(u'|').toStdString();

    // An English session is told the same in English, from its first word.
    g.setmark(QStringLiteral("0"), core::m0_97_english, QStringLiteral("!"));
    EXPECT_EQ(addons::sendOneSms(g, QStringLiteral("0912"), QStringLiteral("hi")).message,
              QStringLiteral("S The SMS was not sent; please check\rCannot connect to the server"));
    const QString mailInEnglish = addons::sendOneMail(g, {QStringLiteral("b@x.tw"), {}, QStringLiteral("x"), {}}, {}).message;
    // Start and end are checked separately because the error number between them is not fixed by
    // the test.
    EXPECT_TRUE(mailInEnglish.startsWith(QStringLiteral("WThe mail was not sent\rError number: "))) << mailInEnglish.toStdString();
    EXPECT_TRUE(mailInEnglish.endsWith(QStringLiteral("\rError message: The server refused the transfer (550)"))) << mailInEnglish.toStdString();
    for (const QStringList& e : entries)
        EXPECT_FALSE(e.join(u'|').contains(QStringLiteral("m4ilpw")));
}

// The real senders against the tests' own loopback servers: only the
// fixture certificate is trusted in their place of the system's.
TEST_F(SingleSend, OneMailReachesTheLoopbackSmtpServerWithItsAttachment)
{
    test::TlsSmtpServer server;
    mailThrough(server);
    QFile file(home.filePath("quote.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("quote body");
    file.close();
    // The blanks around the address are deliberate: both the server's recipient and the success
    // message must show it trimmed.
    const addons::SendOutcome sent = addons::sendOneMail(
        g, {QStringLiteral(" a@x.tw "), QStringLiteral("報價"), QStringLiteral("您好\n附上"), file.fileName()}, {});
    EXPECT_TRUE(sent.sent) << sent.message.toStdString();
    EXPECT_EQ(sent.message, QStringLiteral("S傳送成功\r郵件已傳送成功至\ra@x.tw"));
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].recipients.value(0), QByteArray("a@x.tw"));
    EXPECT_TRUE(got[0].data.contains("quote.txt"));

    // A refused recipient is a failure the window shows, naming no password.
    server.refuse = {"b@x.tw"};
    const addons::SendOutcome refused = addons::sendOneMail(g, {QStringLiteral("b@x.tw"), {}, QStringLiteral("x"), {}}, {});
    EXPECT_FALSE(refused.sent);
    EXPECT_TRUE(refused.message.startsWith(u'W')) << refused.message.toStdString();
    EXPECT_FALSE(refused.message.contains(QStringLiteral("m4ilpw")));
    // Still one, the mail accepted earlier: the refused one added nothing to what the server
    // received.
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(SingleSend, TheSmsPasswordIsInNoMessageLogChangeLogOrSettingsFileAfterSends)
{
    test::TlsHttpServer gateway;
    g._xsmshost = gateway.host();
    // The user name is padded to 20 characters in the mark, but the password is saved under the
    // bare name. The lookup works only if the padding is removed first.
    g.setmark(QStringLiteral("5"), 53, QStringLiteral("shop01").leftJustified(20));
    ASSERT_TRUE(core::saveMailPassword(settings::smsSecretKey(QStringLiteral("shop01")), QStringLiteral("s3cretPw"), false));
    // Builds the account from the settings on each call, as they stand at that moment, then trusts
    // the fixture certificate and limits the wait to 3 seconds.
    addons::smsSender() = [](const core::Globals& settings, const QString& number, const QString& text) {
        addons::SmsAccount a = addons::smsAccount(settings);
        a.https.caFile = test::tlsFixtureCertificate();
        a.https.timeoutSeconds = 3;
        return addons::sendSms(a, number, text, settings.english());
    };
    QStringList shown;
    // One accepted and one failed send, since the password could leak through either message; the
    // status must be set before the send it answers.
    for (const int status : {200, 500}) {
        gateway.answer(status);
        shown.append(addons::sendOneSms(g, QStringLiteral("0912"), QStringLiteral("hi")).message);
    }
    ASSERT_EQ(gateway.requests().size(), 2);
    // Also proves that the password was found and used; without this, the absence checks below
    // would pass even if it had never been loaded.
    EXPECT_TRUE(gateway.requests()[0].contains("password=s3cretPw"));   // the gateway alone hears it
    EXPECT_EQ(shown.value(0), QStringLiteral("S已成功傳送"));
    EXPECT_TRUE(shown.value(1).contains(QStringLiteral("500")));
    for (const QString& s : shown)
        EXPECT_FALSE(s.contains(QStringLiteral("s3cretPw"))) << s.toStdString();
    EXPECT_EQ(log().size(), 2);
    // Writes the settings out so that the scan of the home directory covers them too.
    ASSERT_TRUE(core::saveSettings(g));
    // Nothing the program keeps in its folder (settings file, change log,
    // data) holds the password: only the user's secret file does.
    QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories);
    int looked = 0;
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("s3cretPw")) << f.fileName().toStdString();
        ++looked;
    }
    // Guards against a scan that found nothing to read and so passed without checking anything.
    EXPECT_GE(looked, 2);
}

TEST_F(SingleSend, EverySendingWindowIsDeniedWithPasswordsOnAndNoRightsRow)
{
    g.rightsMode = core::Globals::RightsMode::UserTable;
    g.setmark(QString(), core::m40_password, QStringLiteral("1"));
    QStringList names{QStringLiteral("addmsg2"), QStringLiteral("addmail")};
    // The bulk forms' names come from the program's own list, so a form added there is covered
    // without touching this test.
    names += addons::bulkForms();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto f = registry.make(*env, name);
        ASSERT_TRUE(f);
        msgs.clear();
        // A denied form must return false from start() and give exactly one message, neither
        // silence nor a second one.
        EXPECT_FALSE(f->start());
        EXPECT_EQ(msgs.shown().size(), 1);
    }
}
