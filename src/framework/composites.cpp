/*
 * Builds composite widgets out of simpler controls and connects the picture and the loan tile to
 * the form around them. The box rows and the slider do little beyond construction and numbering.
 * The picture widget reads and writes one field of the form's selected cursor, so it needs a
 * current record there. The loan tile keeps its state in its own public members: a click opens a
 * modal form, the answer sets the free flag, and a refresh turns that state into texts, colour and
 * visible boxes. Code that sets those members directly must ask for the refresh itself.
 */
#include "framework/composites.h"

#include "framework/registry.h"
#include "store/store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace vn::framework {

// ---- rows of boxes --------------------------------------------------------------------

DbGetKey::DbGetKey(const QString& name, QWidget* parent, int boxes) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= boxes; ++i) {
        auto* label = new SLabel(QStringLiteral("slabel%1").arg(i), this, QStringLiteral("說明"));
        auto* box = new STextBox(QStringLiteral("stextbox%1").arg(i), this);
        // Names count from 1 but grid columns from 0: pair 2 puts its label in column 2 and its
        // box in column 3, all in row 0.
        layout->addWidget(label, 0, 2 * (i - 1));
        layout->addWidget(box, 0, 2 * (i - 1) + 1);
        m_labels.append(label);
        m_boxes.append(box);
    }
}

DbFGetKey::DbFGetKey(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 2; ++i) {
        auto* label = new SLabel(QStringLiteral("slabel%1").arg(i), this, QStringLiteral("說明"));
        auto* key = new BGetKey(QStringLiteral("bgetkey%1").arg(i), this);
        layout->addWidget(label);
        // Only the keys get a stretch factor, so they share the spare width while the labels keep
        // their own size.
        layout->addWidget(key, 1);
        m_labels.append(label);
        m_keys.append(key);
    }
}

DbWGetKey::DbWGetKey(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new SLabel(QStringLiteral("slabel1"), this);
    layout->addWidget(m_label);
    for (int i = 1; i <= 7; ++i) {
        auto* box = new STextBox(QStringLiteral("stextbox%1").arg(i), this);
        layout->addWidget(box, 1);
        m_boxes.append(box);
    }
    // Index 2 is stextbox3. It is created and then hidden, so the boxes after it keep their
    // numbers 4 to 7, and the layout gives a hidden box no space.
    m_boxes[2]->hide();
    for (int i = 1; i <= 4; ++i) {
        auto* b = new SCmdBtn(QStringLiteral("scmdbtn%1").arg(i), this, QString());
        layout->addWidget(b);
        m_buttons.append(b);
    }
}

// ---- slider -------------------------------------------------------------------------------

GetSlider::GetSlider(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("olecontrol1"));
    m_value = new GetKey(QStringLiteral("getkey1"), this, QStringLiteral("目前刻度"));
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_value);
    // valueChanged covers keys, clicks and setValue; sliderMoved covers a drag even if tracking is
    // switched off. During a tracked drag both arrive, which just writes the same number twice.
    connect(m_slider, &QSlider::valueChanged, this, &GetSlider::copyValue);
    connect(m_slider, &QSlider::sliderMoved, this, &GetSlider::copyValue);
}

void GetSlider::copyValue(int value)
{
    // Outside input mode the slider can still move by code, and the box then keeps its previous
    // text.
    if (acceptsInput(this))
        m_value->text1()->setValueText(QString::number(value));
}

// ---- picture in the record ----------------------------------------------------------------

GetPhoto::GetPhoto(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new SLabel(QStringLiteral("slabel1"), this, QStringLiteral("照片處理"));
    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("photokey"));
    m_photo->setScaledContents(true);
    m_photo->setMinimumSize(120, 90);
    auto* buttons = new QHBoxLayout;
    m_add = new SCmdBtn(QStringLiteral("scmdbtn1"), this, QStringLiteral("新增"));
    m_edit = new SCmdBtn(QStringLiteral("scmdbtn2"), this, QStringLiteral("修改"));
    m_zoom = new SCmdBtn(QStringLiteral("scmdbtn3"), this, QStringLiteral("放大"));
    for (SCmdBtn* b : {m_add, m_edit, m_zoom})
        buttons->addWidget(b);
    layout->addWidget(m_label);
    layout->addWidget(m_photo, 1);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, [this] { addPicture(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { editPicture(); });
    connect(m_zoom, &QPushButton::clicked, this, [this] { zoom(); });
}

// Decodes the picture field of the current record. Without a form, a selected cursor, a current
// record or a field of that name the result is empty, which picture() turns into a null image and
// editPicture() into an empty path.
QByteArray GetPhoto::storedBytes() const
{
    const StdForms* f = StdForms::of(this);
    store::Cursor* c = f ? f->session().selected() : nullptr;
    if (!c || !c->hasCurrent() || !c->view().field(pphofield.trimmed()))
        return {};
    // Base64 is plain ASCII, so the detour through Latin-1 loses nothing.
    return QByteArray::fromBase64(c->value(pphofield.trimmed()).toString().toLatin1());
}

QImage GetPhoto::picture() const
{
    return QImage::fromData(storedBytes());
}

bool GetPhoto::addPicture()
{
    StdForms* f = StdForms::of(this);
    // Mode, record and field are checked before the file dialog opens, so the user is not asked
    // for a file that could not be stored.
    if (!f || !acceptsInput(this))
        return false;
    store::Cursor* c = f->session().selected();
    const QString field = pphofield.trimmed();
    if (!c || !c->hasCurrent() || !c->view().field(field))
        return false;
    const QString path = f->env().desktop.chooseFile(this, QStringLiteral("請選一張圖形檔:"), QStringLiteral("*.bmp"));
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Decoding here is only a test. What gets stored is the file's own bytes, not a re-encoded
    // image, and a file that does not decode leaves the record unchanged.
    if (QImage::fromData(bytes).isNull())
        return false;
    // Base64 makes four characters of every three bytes, so a picture of 30000 bytes needs 40000
    // characters in the field.
    if (store::Status s = c->setValue(field, QString::fromLatin1(bytes.toBase64())); !s) {
        qWarning("picture %s: %s", qPrintable(field), qPrintable(s.message()));
        return false;
    }
    f->refreshForm();
    return true;
}

// Works on a copy in the temporary directory. The record is not changed here; a new picture gets
// into the field through addPicture().
QString GetPhoto::editPicture()
{
    StdForms* f = StdForms::of(this);
    const QByteArray bytes = storedBytes();
    if (!f || !acceptsInput(this) || bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    // The format is detected from the bytes, not from a stored name, and becomes the file's
    // extension so that the desktop can pick a program: PNG data gives a name ending in ".png".
    // Undetected data falls back to "bmp".
    QByteArray format = QImageReader(&buffer).format();
    if (format.isEmpty())
        format = "bmp";
    // The desktop program opens the file after this returns, so it stays.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("vnphoto_XXXXXX.") + QString::fromLatin1(format)));
    file.setAutoRemove(false);
    if (!file.open() || file.write(bytes) != bytes.size())
        return {};
    // Closing flushes the buffered bytes to disk before another program reads the file. The name
    // stays available after the close.
    file.close();
    f->env().desktop.openFile(file.fileName(), 0);
    return file.fileName();
}

// The mode argument is ignored; the state comes from acceptsInput(), the same test that
// addPicture() and editPicture() repeat for themselves.
void GetPhoto::applyMode(int)
{
    const bool on = acceptsInput(this);
    for (SCmdBtn* b : {m_add, m_edit, m_zoom})
        b->setEnabled(on);
}

void GetPhoto::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Re-evaluates the buttons whenever the widget gets the focus, in case the mode changed since
    // the last applyMode(). The 0 carries no meaning, as the argument is unused.
    applyMode(0);
}

void GetPhoto::refreshValue()
{
    const QImage img = picture();
    // An empty pixmap is set on purpose when there is no picture; otherwise the picture of the
    // previous record would stay on screen.
    m_photo->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
}

// ---- goods-loan tile -----------------------------------------------------------------------

namespace {

// The tile's shape: its click is the tile's click.
class ClickShape : public QFrame {
public:
    ClickShape(QWidget* parent, std::function<void()> onClick) : QFrame(parent), m_click(std::move(onClick))
    {
        setFrameShape(QFrame::NoFrame);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Counts as a click only if the left button is released inside the shape, so dragging off
        // the tile before letting go cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_click();
    }

private:
    std::function<void()> m_click;
};

// Parses "r,g,b" with optional blanks around the numbers. Out-of-range parts are clamped, so "300,
// -5, 10" gives (255, 0, 10); a wrong number of parts or one that is no integer gives white.
QColor rgbText(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 3)
        return Qt::white;
    int c[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        c[i] = std::clamp(parts[i].trimmed().toInt(&ok), 0, 255);
        if (!ok)
            return Qt::white;
    }
    return QColor(c[0], c[1], c[2]);
}

} // namespace

GObj::GObj(StdForms& form, GoodsLoanReader readLoan, const QString& name, QWidget* parent)
    : QWidget(parent ? parent : &form), m_form(form), m_readLoan(std::move(readLoan))
{
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    const char* captions[] = {"貨號:", "貨名:", "會員:", "有效止日:"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(captions[i]), this);
        label->setObjectName(QStringLiteral("label%1").arg(i + 1));
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("text%1").arg(i + 1));
        // The boxes only display; their texts come from the members through refresh().
        box->setEnabled(false);
        layout->addWidget(label, i, 0);
        layout->addWidget(box, i, 1);
        m_labels.append(label);
        m_boxes.append(box);
    }
    m_shape = new ClickShape(this, [this] { click(); });
    m_shape->setObjectName(QStringLiteral("shape1"));
    // The shape has to lie above the labels and boxes, or they would receive the mouse events in
    // its place.
    m_shape->raise();
    // Must follow the loop, since refresh() indexes all four boxes and labels.
    refresh();
}

void GObj::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The shape is in no layout, so it is stretched over the tile by hand at each resize; without
    // this, parts of the tile would not react to clicks.
    m_shape->setGeometry(rect());
}

bool GObj::shows(int n) const
{
    // isHidden() reports the tile's own choice from refresh(). isVisible() would also be false
    // while the form itself is not yet shown.
    return n >= 1 && n <= 4 && !m_boxes[n - 1]->isHidden();
}

void GObj::refresh()
{
    m_boxes[0]->setText(pgoodno.trimmed());
    m_boxes[1]->setText(pgoodname.trimmed());
    m_boxes[2]->setText(pctmno.trimmed() + u'/' + pctmname.trimmed());
    m_boxes[3]->setText(m_form.g().dateText(pbedate));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, rgbText(prgb));
    setPalette(pal);
    // A free tile is filled with its colour and shows two boxes; a lent one is transparent and
    // shows all four. Compact display overrides both: transparent, no member or date, and nothing
    // at all when the goods number is blank.
    bool opaque = pgstatus;
    bool goods = true;
    bool member = !pgstatus;   // a free item shows goods number and name only
    if (pshow) {
        opaque = false;
        member = false;
        goods = !pgoodno.trimmed().isEmpty();
    }
    setAutoFillBackground(opaque);
    for (int i = 0; i < 4; ++i) {
        const bool on = i < 2 ? goods : member;
        m_boxes[i]->setVisible(on);
        m_labels[i]->setVisible(on);
    }
}

// Merges what the reader finds into the tile. An unset optional keeps the present value, but
// memberName is taken as it comes, even when empty. No reader, or an item not found, changes
// nothing.
void GObj::readLoan()
{
    if (!m_readLoan)
        return;
    const std::optional<GoodsLoan> loan = m_readLoan(m_form.env().store, pgoodno.trimmed(), pctmno);
    if (!loan)
        return;
    pctmno = loan->member.value_or(pctmno);
    ptradeno = loan->document.value_or(ptradeno);
    pbedate = loan->due.value_or(pbedate);
    pgoodname = loan->goodsName.value_or(pgoodname);
    pctmname = loan->memberName;
}

// True means the number was not blank and the click was handled, not that a loan or return took
// place.
bool GObj::click()
{
    if (pgoodno.trimmed().isEmpty())
        return false;
    ScreenRegistry* r = m_form.env().registry;
    auto flagOf = [&](const QString& form, const QVariantList& args) {
        const QVariant v = r ? r->openModal(m_form.env(), form, args) : QVariant();
        // Only a real bool is taken. Converting any answer would turn an invalid one, such as that
        // of a missing registry, into false and mark a free item as lent.
        if (v.metaType().id() == QMetaType::Bool)
            pgstatus = v.toBool();
    };
    if (pgstatus) {
        flagOf(QStringLiteral("borrowadd"), {pgoodno, pctmno});
        // The flag is tested again because the form may have changed it: false now means a loan
        // was made, so member, document and due date are read back before the redraw.
        if (!pgstatus)
            readLoan();
        m_form.refreshForm();
    } else {
        flagOf(QStringLiteral("retboradd"), {pgoodno, pctmno, ptradeno});
        // The item came back, so the old member and document are dropped; otherwise the next click
        // would hand the old member to the loan form.
        if (pgstatus) {
            pctmno.clear();
            pctmname.clear();
            ptradeno.clear();
        }
        refresh();
    }
    return true;
}

} // namespace vn::framework
