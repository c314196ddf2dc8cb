/*
 * Follows a mail from the attachment list through the message text to a failed send, and also
 * covers the stored passwords and the desktop composer. No mail goes out: the SMTP calls are given
 * a port that refuses or a host name that cannot work, and the composer gets a recording function
 * in place of the real launcher. Each test has its own temporary directory with small files to
 * attach. Message boxes are caught by a script object and read back as text.
 */
#include "core/globals.h"
#include "core/mail.h"
#include "support/messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vn::core;

namespace {

class Mail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Test mode redirects QStandardPaths to separate test locations for the whole process, so
        // it must be on before a test asks for a path that depends on it.
        QStandardPaths::setTestModeEnabled(true);
        // Each file contains its own name, so a test can search the message for the base64 of
        // known content. The QFile closes at the end of each turn, which also flushes it to disk.
        for (const char* name : {"a.pdf", "b.pdf", "圖片.jpg"}) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("content of ");
            f.write(name);
        }
    }
    QString path(const char* name) { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(Mail, AttachmentListRules)
{
    const QString a = path("a.pdf"), b = path("b.pdf"), missing = path("none.pdf");
    // A file that does not exist is passed over and the list continues, whereas an empty part ends
    // the list: in "a;;b" the second file is never reached.
    EXPECT_EQ(mailAttachments(missing + ";" + b), QStringList{b});
    EXPECT_EQ(mailAttachments(a + ";;" + b), QStringList{a});
    EXPECT_EQ(mailAttachments(a + ";" + b + ";"), (QStringList{a, b}));
    EXPECT_EQ(mailAttachments(a), QStringList{a});
    EXPECT_EQ(mailAttachments(missing), QStringList{});
    EXPECT_EQ(mailAttachments(""), QStringList{});
    // Parts are not trimmed: " a.pdf" is another name.
    EXPECT_EQ(mailAttachments(" " + a + ";" + b), QStringList{b});
}

TEST_F(Mail, MessageTextHeadersBodyAndParts)
{
    // The recipients mix a bare address with one that has a display name, and the subject tries to
    // smuggle in a header of its own.
    MailMessage m{"shop@example.com", "ann@example.com; Bob <bob@example.com>", "帳單\r\nBcc: evil@example.com",
                  "<html><body>您好</body></html>", {path("a.pdf"), path("圖片.jpg")}};
    // A fixed UTC time makes the Date header predictable, including the weekday and the +0000
    // offset.
    const QByteArray text = buildMailMessage(m, QDateTime(QDate(2024, 5, 21), QTime(9, 15), Qt::UTC));
    EXPECT_TRUE(text.contains("Date: Tue, 21 May 2024 09:15:00 +0000\r\n"));
    EXPECT_TRUE(text.contains("Subject: =?UTF-8?B?"));
    // A line break in the subject cannot add a header.
    EXPECT_FALSE(text.contains("\r\nBcc:"));
    EXPECT_TRUE(text.contains("Content-Type: text/html; charset=UTF-8"));
    EXPECT_TRUE(text.contains(QByteArray("<html><body>您好</body></html>").toBase64()));
    EXPECT_TRUE(text.contains(QByteArray("content of a.pdf").toBase64()));
    // A name outside ASCII is written as percent-encoded UTF-8: 圖片 is six bytes, E5 9C 96 and E7
    // 89 87.
    EXPECT_TRUE(text.contains("filename*=UTF-8''%E5%9C%96%E7%89%87.jpg"));
    // The envelope holds bare addresses without display names, and the sender is added at the end.
    // The address hidden in the subject must not appear.
    EXPECT_EQ(mailEnvelopeRecipients(m), (QStringList{"ann@example.com", "bob@example.com", "shop@example.com"}));

    // The content type is chosen from the body itself, and an upper-case tag with no closing one
    // still counts as HTML.
    m.body = "plain words";
    EXPECT_TRUE(buildMailMessage(m).contains("Content-Type: text/plain; charset=UTF-8"));
    m.body = "<HTML>upper";
    EXPECT_TRUE(buildMailMessage(m).contains("Content-Type: text/html"));
}

TEST_F(Mail, AFailedSendIsReportedAsAFailure)
{
    // A local port where nothing listens: the connection is refused.
    const int port = 1;

    // The password is a distinctive word, so that finding it in any error text would prove a leak.
    SmtpAccount account{"127.0.0.1", port, "shop", "pa55word-secret"};
    const auto failure = sendSmtp(account, {"shop@example.com", "ann@example.com", "s", "b", {}}, false);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->code, 0);
    EXPECT_FALSE(failure->message.contains("pa55word-secret"));

    // The script has to exist before the call, since it records the box that SendMailByGmail
    // shows.
    vn::test::MessageScript script;
    Globals g;
    g._xsmtphost = "bad host name";
    EXPECT_FALSE(SendMailByGmail(g, "shop@example.com", "ann@example.com", "s", "b", "", "shop", "pa55word-secret"));
    // This must be an ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown().front().startsWith(QStringLiteral("W傳送失敗")));
    EXPECT_TRUE(script.shown().front().contains(QStringLiteral("錯誤代號: ")));
    EXPECT_FALSE(script.shown().front().contains("pa55word-secret"));
}

TEST_F(Mail, PasswordsLiveInTheUsersOwnFile)
{
    // A file left by an interrupted run would make the first check fail.
    QFile::remove(mailSecretPath());
    EXPECT_FALSE(mailPassword("shop@example.com"));
    ASSERT_TRUE(saveMailPassword("shop@example.com", "pa55 word", false));
    ASSERT_TRUE(saveMailPassword("other@example.com", "x", false));
    EXPECT_EQ(mailPassword("shop@example.com"), QString("pa55 word"));
    // Checked after a second save, so rewriting the file must also leave group and others without
    // read or write rights.
    EXPECT_EQ(QFile(mailSecretPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                                       QFileDevice::WriteOther),
              QFileDevice::Permissions{});
    // Saving an empty password removes that entry and leaves the other account alone.
    ASSERT_TRUE(saveMailPassword("shop@example.com", "", false));
    EXPECT_FALSE(mailPassword("shop@example.com"));
    EXPECT_EQ(mailPassword("other@example.com"), QString("x"));
    QFile::remove(mailSecretPath());
}

TEST_F(Mail, TheDesktopComposer)
{
    QString program;
    QStringList args;
    // Stands in for the launcher: it stores the command and claims success, so no program is
    // started.
    auto record = [&](const QString& p, const QStringList& a) { program = p; args = a; return true; };
    EXPECT_TRUE(vnmail("", "", "", "", record));
    EXPECT_EQ(program, "xdg-email");
    EXPECT_EQ(args, (QStringList{"--utf8", "mailto:"}));
    // A subject of blanks counts as empty and adds no option.
    EXPECT_TRUE(vnmail("maker@example.com", "  ", "", "", record));
    EXPECT_EQ(args, (QStringList{"--utf8", "mailto:maker@example.com"}));
    // The address comes last and behind "mailto:", so one that begins with dashes cannot be read
    // as an option of the program.
    EXPECT_TRUE(vnmail("--help@example.com", "主旨", "內容", path("a.pdf"), record));
    EXPECT_EQ(args, (QStringList{"--utf8", "--subject", "主旨", "--body", "內容", "--attach", path("a.pdf"),
                                 "mailto:--help@example.com"}));
    // A launcher that fails to start makes vnmail return false.
    EXPECT_FALSE(vnmail("a@b", "", "", "", [](const QString&, const QStringList&) { return false; }));
}

} // namespace
