/*
 * Builds three dialogs that the registry creates by name, with two exported helpers for opening a
 * screen and choosing a picture. The contact windows get a ContactRow in their constructor and
 * work through its cursor pointer, so the cursor must outlive the window and stay on the same row
 * while it is open. A chosen picture goes through choosePicture to a stored path, into a photo
 * field and back onto the labels. A double-click hands that path to the zoom window through
 * openByName.
 */
#include "masters/customerwindows.h"

#include "core/messages.h"
#include "framework/registry.h"
#include "masters/customers.h"
#include "store/cursor.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::masters {

namespace {

constexpr int kPhotoScale = 287;

// Modes 1 and 3 allow input, so a ContactRow left at its default condflag of 2 gives a read-only
// window.
bool editing(const ContactRow& r) { return r.condflag == 1 || r.condflag == 3; }

QPushButton* closeButton(framework::StdForms& form)
{
    auto* b = new QPushButton(&form);
    b->setObjectName(QStringLiteral("closebtn"));
    b->setIcon(QIcon(form.env().picturesDir() + QStringLiteral("/vnclose.bmp")));
    return b;
}

void showPicture(QLabel* label, const QString& path, const core::Globals& g)
{
    // mid(3) drops "jpg" but keeps the slash: "jpg/a.jpg" becomes the pictures directory followed
    // by "/a.jpg". Any other path is used as it stands.
    const QString file = path.startsWith(QStringLiteral("jpg/")) ? g.picturesDir() + path.mid(3) : path;
    QPixmap p(file);
    // An unreadable file gives a null pixmap, which clears what the label showed before. A good
    // one is fitted within 160 by 120, so 800 by 400 shows as 160 by 80.
    label->setPixmap(p.isNull() ? QPixmap() : p.scaled(160, 120, Qt::KeepAspectRatio));
}

} // namespace

bool openByName(framework::StdForms& form, const QString& name, const QVariantList& args)
{
    framework::ScreenRegistry* r = form.env().registry;
    if (!r || !r->contains(name))
        return false;
    const framework::ScreenRegistry::Entry* e = r->entry(name);
    // For a modeless screen success is a non-null result from open; a modal one reports through
    // `started`, as the value openModal returns is dropped here.
    if (e && e->modality == framework::Modality::Modeless)
        return r->open(form.env(), name, args) != nullptr;
    bool started = false;
    r->openModal(form.env(), name, args, &started);
    return started;
}

QString choosePicture(framework::StdForms& form)
{
    const QString chosen = form.env().desktop.chooseFile(&form, QStringLiteral("請選一張圖形檔:"), QStringLiteral("JPG"));
    if (chosen.isEmpty())
        return {};
    auto stored = storedPicturePath(form.g(), chosen);
    if (!stored) {
        core::msgbox(form.g(), QStringLiteral("W") + stored.message());
        return {};
    }
    return *stored;
}

RecFormUv::RecFormUv(framework::FormEnv& env, ContactRow row) : StdForms(env), m_row(row)
{
    setWindowTitle(QStringLiteral("詳細內容輸入視窗"));
    auto* layout = new QVBoxLayout(this);
    auto* date = new QLabel(this);
    date->setObjectName(QStringLiteral("recdate"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("rmemo"));
    // Without a log or a current row the date and memo stay blank, and closeWindow then stores
    // nothing.
    if (m_row.log && m_row.log->hasCurrent()) {
        date->setText(QStringLiteral("處理日期 ") + g().dateText(m_row.log->value(QStringLiteral("recdate")).toDate()));
        m_memo->setPlainText(m_row.log->value(QStringLiteral("rmemo")).toString());
    }
    m_memo->setReadOnly(!editing(m_row));
    layout->addWidget(date);
    layout->addWidget(m_memo, 1);
    QPushButton* close = closeButton(*this);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &RecFormUv::closeWindow);
}

void RecFormUv::closeWindow()
{
    // Writes only when the text differs, so opening and closing the window leaves the buffered row
    // untouched. If the cursor refuses the value, the window stays open with the text still in it.
    if (editing(m_row) && m_row.log && m_row.log->hasCurrent()
        && m_row.log->value(QStringLiteral("rmemo")).toString() != m_memo->toPlainText())
        if (!showFailure(m_row.log->setValue(QStringLiteral("rmemo"), m_memo->toPlainText())))
            return;
    release();
}

CtmItemCPhoto::CtmItemCPhoto(framework::FormEnv& env, ContactRow row) : StdForms(env), m_row(row)
{
    setWindowTitle(QStringLiteral("附件瀏覽視窗"));
    pxytype = 2;
    auto* layout = new QGridLayout(this);
    for (int n = 1; n <= 6; ++n) {
        auto* caption = new QLabel(g().english() ? QStringLiteral("ImagePath") : QStringLiteral("照片檔名"), this);
        auto* path = new QLabel(this);
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("image") + QString::number(n));
        picture->setMinimumSize(160, 120);
        picture->installEventFilter(this);
        auto* choose = new QPushButton(QStringLiteral("選擇"), this);
        choose->setEnabled(editing(m_row));
        connect(choose, &QPushButton::clicked, this, [this, n] { this->choose(n); });
        // Each box takes four grid rows, three boxes side by side: n = 5 gives r = 4 and c = 1, so
        // its caption is in row 4 and its button in row 7. The close button in row 8 comes below
        // both bands.
        const int r = (n - 1) / 3 * 4, c = (n - 1) % 3;
        layout->addWidget(caption, r, c);
        layout->addWidget(path, r + 1, c);
        layout->addWidget(picture, r + 2, c);
        layout->addWidget(choose, r + 3, c);
        m_paths.append(path);
        m_pictures.append(picture);
        show(n);
    }
    QPushButton* close = closeButton(*this);
    layout->addWidget(close, 8, 2);
    connect(close, &QPushButton::clicked, this, &StdForms::release);
}

QString CtmItemCPhoto::path(int n) const
{
    return m_row.log && m_row.log->hasCurrent() ? m_row.log->value(QStringLiteral("photo") + QString::number(n)).toString() : QString();
}

// Needs n from 1 to 6 with the box already in both lists, since it indexes them at n - 1. The
// constructor appends before calling, and choose tests the range first.
void CtmItemCPhoto::show(int n)
{
    m_paths[n - 1]->setText(path(n));
    showPicture(m_pictures[n - 1], path(n), g());
}

bool CtmItemCPhoto::choose(int n)
{
    // The button is disabled outside editing, but choose is public, so mode, row and range are
    // tested here too.
    if (!editing(m_row) || !m_row.log || !m_row.log->hasCurrent() || n < 1 || n > 6)
        return false;
    const QString chosen = choosePicture(*this);
    if (chosen.isEmpty())
        return false;
    if (!showFailure(m_row.log->setValue(QStringLiteral("photo") + QString::number(n), chosen)))
        return false;
    show(n);
    return true;
}

void CtmItemCPhoto::zoom(int n)
{
    if (n < 1 || n > 6)
        return;
    openByName(*this, QStringLiteral("photobrowse"), QVariantList{QString(QStringLiteral("photo") + QString::number(n)), path(n), m_row.condflag});
}

bool CtmItemCPhoto::eventFilter(QObject* watched, QEvent* e)
{
    // A watched object that is not one of the pictures gives indexOf -1, hence n = 0, and the
    // event goes on to the base class.
    if (e->type() == QEvent::MouseButtonDblClick)
        if (const int n = int(m_pictures.indexOf(qobject_cast<QLabel*>(watched))) + 1; n > 0) {
            zoom(n);
            return true;
        }
    return StdForms::eventFilter(watched, e);
}

PhotoBrowse::PhotoBrowse(framework::FormEnv& env) : StdForms(env)
{
    setWindowTitle(QStringLiteral("圖片放大檢視視窗"));
    auto* layout = new QVBoxLayout(this);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("image1"));
    m_picture->setMinimumSize(480, 360);
    layout->addWidget(m_picture, 1);
    QPushButton* close = closeButton(*this);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &StdForms::release);
}

bool PhotoBrowse::keepsProportions() const { return g().getmark(kPhotoScale, 1) == u"0"; }

void PhotoBrowse::afterStart(const QVariantList& args)
{
    const QString path = args.value(1).toString();
    const QString file = path.startsWith(QStringLiteral("jpg/")) ? g().picturesDir() + path.mid(3) : path;
    QPixmap p(file);
    // Keeping proportions, the pixmap itself is fitted within 480 by 360 and the label leaves it
    // alone; otherwise the label stretches the raw pixmap to its own size.
    m_picture->setScaledContents(!keepsProportions());
    m_picture->setPixmap(p.isNull() || !keepsProportions() ? p : p.scaled(m_picture->minimumSize(), Qt::KeepAspectRatio));
}

void registerCustomerWindows(framework::ScreenRegistry& registry)
{
    // The contact windows fill their controls in the constructor, so they need the arguments
    // there. A missing argument converts to a default ContactRow, and the window opens blank and
    // read-only.
    registry.addWithArguments(QStringLiteral("recform_uv"), [](framework::FormEnv& e, const QVariantList& args) {
        return std::make_unique<RecFormUv>(e, args.value(0).value<ContactRow>());
    });
    registry.addWithArguments(QStringLiteral("ctmitemcphoto"), [](framework::FormEnv& e, const QVariantList& args) {
        return std::make_unique<CtmItemCPhoto>(e, args.value(0).value<ContactRow>());
    });
    registry.add(QStringLiteral("photobrowse"), [](framework::FormEnv& e) { return std::make_unique<PhotoBrowse>(e); });
}

} // namespace vn::masters
