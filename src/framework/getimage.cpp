/*
 * Provides a picture field with live preview and a button that sends a message through the mail
 * composer. In GetImage the path text is the single source: typing, picking and refreshing change
 * it, and showPicture() derives the preview from it. MsMail reads its public strings at the moment
 * of the click, so a screen must fill them beforehand.
 */
#include "framework/getimage.h"

#include "core/mail.h"
#include "core/messages.h"
#include "store/texts.h"

#include <QHBoxLayout>
#include <QFileInfo>
#include <QImageReader>
#include <QVBoxLayout>

namespace vn::framework {

GetImage::GetImage(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    m_path = new GetKey(QStringLiteral("getkey1"), this, store::uiText(inEnglish(parent), "照片檔名", "ImagePath"));
    // Set before textChanged is connected, so these blanks trigger no preview; showPicture() trims
    // them to an empty path.
    m_path->text1()->setText(QString(40, u' '));
    m_pick = new QPushButton(this);
    m_pick->setObjectName(QStringLiteral("scmdbtn1"));
    row->addWidget(m_path, 1);
    row->addWidget(m_pick);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image1"));
    m_image->setScaledContents(true);
    // Clicks on the preview pass through to the widget beneath it.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image->setMinimumSize(120, 90);
    layout->addLayout(row);
    layout->addWidget(m_image, 1);
    connect(m_pick, &QPushButton::clicked, this, [this] { pick(); });
    connect(m_path->text1(), &QLineEdit::textChanged, this, [this] { showPicture(); });
    // Outside a StdForms parent the button gets no icon, and pick() answers false.
    if (StdForms* f = StdForms::of(this))
        m_pick->setIcon(QIcon(f->env().picturesDir() + QStringLiteral("/vnseek.bmp")));
}

void GetImage::showPicture()
{
    const QString path = m_path->text1()->text().trimmed();
    QImageReader reader(path);
    // A blank path is never read. A missing or unreadable file gives a null image, which clears
    // the preview and makes hasPicture() false.
    const QImage img = path.isEmpty() ? QImage() : reader.read();
    m_image->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
}

bool GetImage::hasPicture() const
{
    return !m_image->pixmap().isNull();
}

bool GetImage::pick()
{
    StdForms* f = StdForms::of(this);
    if (!f || !acceptsInput(this))
        return false;
    const QString path = f->env().desktop.chooseFile(this, QStringLiteral("請選一張圖形檔:"), QStringLiteral("*.jpg"));
    // The absolute path is stored, so the picture is still found when the working folder differs.
    // The preview follows through textChanged.
    if (!path.isEmpty())
        m_path->text1()->setValueText(QFileInfo(path).absoluteFilePath());
    f->refreshForm();
    return !path.isEmpty();
}

// The mode number is not needed: acceptsInput() is the same test pick() makes, so button and
// action agree.
void GetImage::applyMode(int)
{
    m_pick->setEnabled(acceptsInput(this));
}

void GetImage::refreshValue()
{
    // The path first, so the preview never shows the previous record's picture.
    m_path->text1()->refreshValue();
    // Called explicitly because QLineEdit emits textChanged only for a different text, while the
    // file behind an unchanged path may be new.
    showPicture();
}

MsMail::MsMail(StdForms& form, const QString& name, QWidget* parent) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(store::uiText(m_form.g().english(), "傳郵件", "Mail"), this);
    m_button->setObjectName(QStringLiteral("SCMDBTN1"));
    m_button->setIcon(QIcon(form.env().picturesDir() + QStringLiteral("/vnemail.ico")));
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { send(); });
}

bool MsMail::send()
{
    // Set before the hand-over and taken back on failure, so the form reads true while the
    // composer is being started.
    m_form.pkeyvalue = true;
    const QString attachment = pmailattach.trimmed();
    const bool ok = core::vnmail(pmailaddr.trimmed(), pmaisub.trimmed(), pmailtext, attachment,
                                 [&d = m_form.env().desktop](const QString& p, const QStringList& a) { return d.startProgram(p, a); });
    if (!ok) {
        m_form.pkeyvalue = false;
        core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "W電子郵件服務程式未安裝完整,請洽硬體資訊人員",
                                       "W The e-mail service is not install the full Please contact hardware information staff"));
        return false;
    }
    core::msgbox(m_form.g(), store::uiText(m_form.g().english(), "S傳送完成!", "SThe transfer is complete!"));
    return true;
}

} // namespace vn::framework
