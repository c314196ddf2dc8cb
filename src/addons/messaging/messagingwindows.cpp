/*
 * Holds two small dialogs, one for a single SMS and one for a single e-mail. Each constructor lays
 * captions and fields out in a two-column grid with a send and a leave button below; afterStart
 * then empties or prefills the fields from the opener's arguments. Sending reads the fields,
 * passes them to sendOneSms or sendOneMail and shows the message that comes back. The two differ
 * afterwards: a sent SMS releases its window, while the mail window stays.
 */
#include "addons/messaging/messagingwindows.h"

#include "addons/messaging/singlesend.h"
#include "core/messages.h"
#include "framework/desktopservices.h"
#include "framework/entryfields.h"
#include "framework/matchlist.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vn::addons {

namespace {

// A byte count of 0 sets no limit; the read-only type and code fields use that, as nobody types
// into them.
QLineEdit* box(QWidget* parent, const char* name, int bytes)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (bytes > 0)
        framework::limitBytes(e, bytes);
    return e;
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The window's send button and 離開, at the right.
QHBoxLayout* sendAndLeave(framework::StdForms& form, const char* name, const QString& caption, const std::function<void()>& send)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* b = commandButton(&form, name, caption);
    QObject::connect(b, &QPushButton::clicked, &form, send);
    buttons->addWidget(b);
    b = commandButton(&form, "exitbtn", QStringLiteral("離開"));
    // The form is also the connection's context, so the connection ends with it and the captured
    // reference is not used after the form is gone.
    QObject::connect(b, &QPushButton::clicked, &form, [&form] { form.release(); });
    buttons->addWidget(b);
    return buttons;
}

// The alignment applies to the label only; the tall text fields pass AlignTop so that their
// caption stands beside the first line.
void caption(QGridLayout* grid, QWidget* parent, int row, const QString& text, QWidget* field, Qt::Alignment align = {})
{
    grid->addWidget(new QLabel(text, parent), row, 0, align);
    grid->addWidget(field, row, 1);
}

} // namespace

// ---- addmsg2 -------------------------------------------------------------------------------

SmsWindow::SmsWindow(framework::FormEnv& env) : StdForms(env, QStringLiteral("addmsg2"))
{
    setWindowTitle(QStringLiteral("發送簡訊視窗"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so the leave button has to be there as the visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_number = box(this, "mobtel", 20);
    caption(grid, this, 0, QStringLiteral("手機號碼"), m_number);
    m_text = new framework::TextGet(QStringLiteral("smbody"), this);
    m_text->setMinimumHeight(120);
    caption(grid, this, 1, QStringLiteral("簡訊內容"), m_text, Qt::AlignTop);
    layout->addLayout(sendAndLeave(*this, "sendbtn", QStringLiteral("傳送"), [this] { (void)send(); }));  // shown
    resize(480, 260);
}

// The opener may pass a number as the first argument. A missing one reads as an invalid value and
// gives an empty field.
void SmsWindow::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    m_number->setText(args.value(0).toString().trimmed());
    m_text->clear();
    m_number->setFocus();
}

bool SmsWindow::send()
{
    const SendOutcome outcome = sendOneSms(g(), m_number->text(), m_text->toPlainText());
    core::msgbox(g(), outcome.message);
    // Only a sent message clears the text and releases the window. After a failure both fields
    // keep their contents, so the user can correct them and send again.
    if (outcome.sent) {
        m_text->clear();
        release();
    }
    return outcome.sent;
}

// ---- addmail -------------------------------------------------------------------------------

MailWindow::MailWindow(framework::FormEnv& env) : StdForms(env, QStringLiteral("addmail"))
{
    setWindowTitle(QStringLiteral("郵件傳送視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_type = box(this, "ttype", 0);
    m_type->setReadOnly(true);
    m_code = box(this, "tno", 0);
    m_code->setReadOnly(true);
    m_name = box(this, "tname", 50);
    m_attn = box(this, "attn", 30);
    m_address = box(this, "email", 60);
    m_subject = box(this, "subject", 60);
    m_text = new framework::TextGet(QStringLiteral("mailtext"), this);
    m_text->setMinimumHeight(160);
    m_attachment = box(this, "attach", 60);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("attachbtn"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("請選擇附件檔案"));
    connect(browse, &QToolButton::clicked, this, &MailWindow::chooseAttachment);
    // The six short fields take rows 0 to 5 in the order of the list; the text then gets row 6 and
    // the attachment with its button row 7.
    int row = 0;
    for (const auto& [text, field] : {std::pair{QStringLiteral("類別"), m_type}, std::pair{QStringLiteral("代號"), m_code},
                                      std::pair{QStringLiteral("名稱"), m_name}, std::pair{QStringLiteral("ATTN."), m_attn},
                                      std::pair{QStringLiteral("EMAIL"), m_address}, std::pair{QStringLiteral("主題"), m_subject}})
        caption(grid, this, row++, text, field);
    caption(grid, this, row++, QStringLiteral("內容"), m_text, Qt::AlignTop);
    auto* attach = new QHBoxLayout;
    attach->addWidget(m_attachment);
    attach->addWidget(browse);
    grid->addWidget(new QLabel(QStringLiteral("郵件附件"), this), row, 0);
    grid->addLayout(attach, row, 1);
    layout->addLayout(sendAndLeave(*this, "mailbtn", QStringLiteral("傳郵件"), [this] { (void)send(); }));  // shown
    resize(560, 480);
}

void MailWindow::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    // The openers pass type, code, name and address; the desktop's hotspot
    // sets the globals' addressee (blank) instead.
    const bool passed = !args.isEmpty();
    // The choice between arguments and globals is made once for all four fields. An opener that
    // passes only a type therefore gets an empty code, name and address, not the ones in the
    // globals.
    m_type->setText(passed ? args.value(0).toString().trimmed() : g().cTtype.trimmed());
    m_code->setText(passed ? args.value(1).toString().trimmed() : g().cTno.trimmed());
    m_name->setText(passed ? args.value(2).toString().trimmed() : g().cTname.trimmed());
    m_address->setText(passed ? args.value(3).toString().trimmed() : g().cEmail.trimmed());
    m_attn->clear();
    m_subject->clear();
    m_text->clear();
    m_attachment->clear();
    m_name->setFocus();
}

// An empty path means that no file was chosen, and the attachment already entered is kept.
void MailWindow::chooseAttachment()
{
    const QString path = env().desktop.chooseFile(this, QStringLiteral("請選擇檔案:"), QStringLiteral("*.*"));
    if (!path.isEmpty())
        m_attachment->setText(path);
}

bool MailWindow::send()
{
    // Filled by position: address, subject, text, attachment.
    OneMail m{m_address->text(), m_subject->text(), m_text->toPlainText(), m_attachment->text()};
    framework::DesktopServices& desktop = env().desktop;
    // sendOneMail gets the means to start a program as a callback, so it needs no access to the
    // form or its environment. The result is shown whether or not the mail went out.
    const SendOutcome outcome = sendOneMail(g(), m, [&desktop](const QString& program, const QStringList& arguments) {
        return desktop.startProgram(program, arguments);
    });
    core::msgbox(g(), outcome.message);
    return outcome.sent;
}

} // namespace vn::addons
