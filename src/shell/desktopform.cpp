/*
 * Builds and runs the desktop behind the program's other windows: a base picture, overlays,
 * clickable hotspots, captions, user buttons and a call display, laid out in character cells so
 * that they follow the font. The pictures and labels come from desktopLook(), and clicks go to
 * functions such as activateHotspot() and runUserButton(). DesktopForm builds its controls in the
 * constructor, load() puts in the own pictures, and afterStart() fits what the adjustment script
 * changed. openDesktop() must set the parent before start(), because afterStart() takes its size
 * and anchors from there. Pictures are read on a worker or at first show, and a timer carries the
 * caller poll's state to the call display.
 */
#include "shell/desktopform.h"

#include "core/sidework.h"
#include "framework/registry.h"
#include "reporting/designer.h"
#include "shell/captionfont.h"
#include "shell/callerid.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOption>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace vn::shell {

namespace {

// The designed size of both desktops, in character units.
constexpr double kDesignColumns = 124;
// Columns are multiplied by the font's average character width and rows by its line height, so the
// pixel size changes with the font.
constexpr double kDesignRows = 38;

// Reads nothing yet: the picture is decoded when the label is first shown. Suits the hotspot
// highlights, which may never appear.
DesktopPicture* pictureLabel(QWidget* parent, const QString& name, const QString& file)
{
    return new DesktopPicture(parent, name, file);
}

// A picture shown with the desktop, decoded while the rest is built.
DesktopPicture* shownPicture(QWidget* parent, const QString& name, const QString& file)
{
    DesktopPicture* p = pictureLabel(parent, name, file);
    p->decodeAhead();
    return p;
}

// A null `a` is the start of a sum, so the first hotspot's rectangle is taken as it is.
QRectF unite(const QRectF& a, const QRectF& b)
{
    return a.isNull() ? b : a.united(b);
}

} // namespace

// Only the path is kept here; reading waits for decodeAhead() or the first show.
DesktopPicture::DesktopPicture(QWidget* parent, const QString& name, const QString& file)
    : QLabel(parent), m_file(file)
{
    setObjectName(name);
}

// Swaps the picture. The same path returns at once and keeps a decode that is done or under way,
// which lets load() call this without cost when nothing changed.
void DesktopPicture::setFile(const QString& file)
{
    if (file == m_file)
        return;
    m_file = file;
    // From here on the label counts as undecoded, so a hidden one reads the new file in its next
    // showEvent().
    m_decoded = false;
    if (m_ahead.valid())
        m_ahead.wait();
    // A result still held belongs to the old file. Left in place, decode() would take it over as
    // the new picture.
    m_ahead = {};
    // paintEvent() checks this cache by size alone, so a new picture in the same place would
    // otherwise be painted as the old one.
    m_scaled = QPixmap();
    setPixmap(QPixmap());
    if (isVisible())
        decode();
}

// Decodes before the label's first paint. Later shows find m_decoded set and read nothing.
void DesktopPicture::showEvent(QShowEvent* event)
{
    if (!m_decoded)
        decode();
    QLabel::showEvent(event);
}

// Starts reading the file on a worker; decode() collects the result. Does nothing once decoded,
// while a worker's result is pending, or without a file.
void DesktopPicture::decodeAhead()
{
    if (m_decoded || m_ahead.valid() || m_file.isEmpty())
        return;
    // QImage may be made on any thread; only the pixmap is the GUI
    // thread's. The worker also converts to the format a pixmap is kept in,
    // so taking it over copies nothing.
    m_ahead = core::runBeside([file = m_file] {
        // An unreadable file gives a null image, which becomes a null pixmap, and paintEvent()
        // then leaves the drawing to QLabel.
        QImage image(file);
        if (image.isNull())
            return image;
        return image.hasAlphaChannel() ? std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       : std::move(image).convertToFormat(QImage::Format_RGB32);
    });
}

// Runs on the GUI thread, since it makes the pixmap. It takes the worker's image when there is one
// and reads the file itself otherwise.
void DesktopPicture::decode()
{
    // Set before the result is known, so a missing or unreadable file is not tried again at each
    // show.
    m_decoded = true;
    m_scaled = QPixmap();
    if (m_ahead.valid()) {
        setPixmap(QPixmap::fromImage(m_ahead.get()));
        m_ahead = {};
        return;
    }
    setPixmap(m_file.isEmpty() ? QPixmap() : QPixmap(m_file));
}

// Paints the picture stretched to the whole label. The scaled copy is kept in device pixels and
// made again only when the label's size or the screen's pixel ratio changes.
void DesktopPicture::paintEvent(QPaintEvent* event)
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return QLabel::paintEvent(event);
    // Fitted to the place by bilinear filtering, once a size: the pictures
    // are shown near their own size, where it looks as scaling by averaging
    // does, which took longer than the rest of drawing the desktop.
    const QSize shown = size() * devicePixelRatioF();
    if (picture.size() == shown) {
        m_scaled = picture;
    } else if (m_scaled.size() != shown) {
        m_scaled = QPixmap(shown);
        // A new pixmap has undefined content, which would show through the transparent parts of
        // the picture.
        m_scaled.fill(Qt::transparent);
        QPainter scale(&m_scaled);
        scale.setRenderHint(QPainter::SmoothPixmapTransform);
        scale.drawPixmap(QRect(QPoint(0, 0), shown), picture);
    }
    m_scaled.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    const QRect dirty = static_cast<QPaintEvent*>(event)->rect();
    // The target is in widget units but the source rectangle is in the pixmap's own pixels. At a
    // ratio of 1.5, a dirty area at (10, 20) of 40 × 30 is taken from (15, 30), 60 × 45.
    painter.drawPixmap(dirty, m_scaled, QRectF(QPointF(dirty.topLeft()) * devicePixelRatioF(), QSizeF(dirty.size()) * devicePixelRatioF()));
}

HotspotButton::HotspotButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

QColor HotspotButton::textColor(bool enabled)
{
    return enabled ? QColor(0x10, 0x10, 0x10) : QColor(0x50, 0x50, 0x50);
}

// Draws the caption and nothing else, neither frame nor background, so the desktop's picture shows
// through. A caption that the shared HanCaptions can set in this font is drawn by it; others go
// through drawText(), which also underlines mnemonics.
void HotspotButton::paintEvent(QPaintEvent*)
{
    if (text().isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(textColor(isEnabled()));
    if (m_han && m_han->sets(font(), text()))
        m_han->drawCentred(painter, rect(), text());
    else
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// Tells whether paintEvent() may draw the text itself. That is for mixed captions: some characters
// from 0x2E80 up, where the CJK blocks begin, but not a text that needsNoShaping() accepts whole,
// as fitCaptionFont() gives that one the unshaped font. The remaining tests hold the label to what
// the drawing covers: one plain line, left and vertically centred, without wrap, margin, indent or
// frame.
bool CaptionLabel::drawsRuns() const
{
    const QString t = text();
    return !needsNoShaping(t) && std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() >= 0x2E80; })
           && alignment() == (Qt::AlignLeft | Qt::AlignVCenter) && !wordWrap() && margin() == 0 && indent() <= 0
           && frameWidth() == 0 && (textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(t)));
}

void CaptionLabel::paintEvent(QPaintEvent* event)
{
    if (!drawsRuns())
        return QLabel::paintEvent(event);
    // One line, left and centred in height, as the label's style draws it.
    const QString t = text();
    QTextLayout layout(t, font());
    // The runs found by hanRuns() get the unshaped font; the rest of the line keeps the label's
    // own.
    layout.setFormats(hanRuns(t, unshapedFont(font())));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than a label can be, so the line is not broken.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(option.palette.color(foregroundRole()));
    const QRect r = contentsRect();
    const qreal height = line.ascent() + line.descent();
    // Clipping is set only when the text is larger than its place.
    if (height >= r.height() || line.naturalTextWidth() > r.width())
        painter.setClipRect(r);
    // Centred by the line's own height: a line of 16 in a place of 20 starts 2 below the top.
    line.draw(&painter, QPointF(r.x(), r.y() + (r.height() - height) / 2));
}

// The rights are taken from the globals once, here, and used for the poll and for each hotspot
// click.
DesktopForm::DesktopForm(framework::FormEnv& env, const QString& desktop, CallerIdLine* callerId)
    : StdForms(env, kDesktopFormset), m_desktop(desktop), m_callerId(callerId), m_rights(globalsRights(env.g))
{
    setObjectName(desktop);
    m_actions.releaseCallerId = [this] {
        if (m_callerId)
            m_callerId->release();
    };
    // The device starts before the desktop's window exists, with the window
    // the user is working in.
    CallerPoll::Hooks hooks;
    hooks.statusCallSeen = [this] {
        // Looked up when the call is seen, not now, because openDesktop() sets the parent after
        // construction. A desktop that is its own window is left alone.
        QWidget* main = window();
        if (main && main != this) {
            main->setWindowFlag(Qt::WindowCloseButtonHint, false);
            // Changing a window flag hides the window in Qt, so it has to be shown again.
            main->showMaximized();
        }
    };
    m_poll = std::make_unique<CallerPoll>(env, desktop, callerId, m_rights, std::move(hooks));
    QWidget* active = QApplication::activeWindow();
    // 0 stands for no active window.
    m_poll->start(active ? quintptr(active->winId()) : 0);
    buildControls();
}

DesktopForm::~DesktopForm() = default;

namespace {

// A hotspot's label and the room it takes: a label wider than its hotspot is
// set on two lines, and where even those do not fit the hotspot grows about
// its centre (within the desktop) until the whole label shows.
// The designed place of user button i (from 0), in character cells.
QRectF userButtonCells(int i) { return {2.0 + i * 11, 34.8, 10, 1.6}; }

// `padding` is the room the widget keeps about its text; Han captions that
// `han` sets in `fm`'s font are measured by it.
std::pair<QString, QRect> fittedLabel(const QString& label, const QFontMetrics& fm, const QRect& at, const QRect& desktop,
                                      int padding = 6, const HanCaptions* han = nullptr, const QFont& font = {})
{
    const bool ownWidths = han && han->sets(font, label);
    auto widthOf = [&fm, padding, ownWidths, han](const QString& text) {
        int widest = 0;
        for (const QString& line : text.split(u'\n'))
            widest = std::max(widest, ownWidths ? qRound(han->width(line)) : fm.horizontalAdvance(line));
        return widest + padding;
    };
    // Each width is measured once: laying out a Chinese caption is most of
    // what building the desktop costs.
    QString text = label;
    int width = widthOf(text);
    // Split only when it helps and fits: the label is too wide, has at least two characters and no
    // line break of its own, and the place is two lines high.
    if (width > at.width() && text.size() > 1 && !text.contains(u'\n') && 2 * fm.height() <= at.height()) {
        // The first line takes the odd character: five characters become three and two.
        const qsizetype half = (text.size() + 1) / 2;
        text = text.left(half) + u'\n' + text.mid(half);
        width = widthOf(text);
    }
    QRect room = at;
    const int lines = int(text.count(u'\n')) + 1;
    const int grow = std::max(0, width - at.width());
    const int higher = std::max(0, lines * fm.height() + 2 - at.height());
    // Half of the growth goes to each side and the odd pixel to the right or bottom. A label of 67
    // in a place of 60 grows by 7: 3 to the left, 4 to the right.
    room.adjust(-grow / 2, -higher / 2, grow - grow / 2, higher - higher / 2);
    // The room is moved, not cut, so the label keeps the width it needs.
    if (room.left() < desktop.left())
        room.moveLeft(desktop.left());
    if (room.right() > desktop.right())
        room.moveRight(desktop.right());
    return {text, room};
}

} // namespace

// With characters 8 wide and 16 high this gives 992 × 608.
QSize DesktopForm::designedSize(const QFont& font)
{
    const QFontMetrics fm(font);
    return {int(kDesignColumns * fm.averageCharWidth()), int(kDesignRows * fm.height())};
}

// Turns character cells into pixels, each value cut to a whole number. With a font of 7 × 15,
// cells(2, 0.5, 36, 1.5) is at (14, 7) and 252 × 22 in size.
QRect DesktopForm::cells(double x, double y, double w, double h) const
{
    const QFontMetrics fm(font());
    const double cw = fm.averageCharWidth(), ch = fm.height();
    return QRect(int(x * cw), int(y * ch), int(w * cw), int(h * ch));
}

// The order of creation is also the stacking order, since a later child lies over an earlier one:
// the base picture first, then overlays, highlights and hotspot buttons. Moving a block changes
// what covers what and which widget gets the mouse.
void DesktopForm::buildControls()
{
    framework::FormEnv& e = env();
    core::Globals& gl = g();
    const DesktopLook look = desktopLook(m_desktop, gl);
    resize(designedSize(font()));
    m_base = shownPicture(this, QStringLiteral("image1"), look.base);
    m_base->setGeometry(rect());

    // The overlays lie over the hotspots of their layer.
    const QList<Hotspot> spots = desktopHotspots(m_desktop, gl);
    // One rectangle for each overlay picture, grown over the hotspots that name it. Hotspots at
    // (10, 5) and (10, 8), both 8 × 2, give an area at (10, 5) of 8 × 5.
    QHash<QString, QRectF> layerArea;
    for (const Hotspot& h : spots)
        if (!h.picture.isEmpty())
            layerArea[h.picture] = unite(layerArea.value(h.picture), QRectF(h.x, h.y, h.width, h.height));
    for (auto it = layerArea.cbegin(); it != layerArea.cend(); ++it) {
        QLabel* l = shownPicture(this, QFileInfo(it.key()).completeBaseName(), programPicture(gl, it.key()));
        const QRectF r = it.value();
        l->setGeometry(cells(r.x(), r.y(), r.width(), r.height()));
    }
    if (!look.banner.isEmpty())
        shownPicture(this, QStringLiteral("banner"), look.banner)->setGeometry(cells(0, 0, 40, 4));

    // Created with the pictures of the program folder so that decoding can start now; load()
    // decides whether this one and the panel are shown.
    m_header = shownPicture(this, QStringLiteral("M1"), programPicture(gl, QStringLiteral("m2.jpg")));
    m_header->setGeometry(cells(40, 0.3, 50, 3.5));
    m_panel = shownPicture(this, QStringLiteral("m1"), programPicture(gl, QStringLiteral("m1.jpg")));
    m_panel->setGeometry(cells(2, 29.5, 16, 2));
    m_logo = new QToolButton(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAutoRaise(true);
    m_logo->setIcon(QIcon(look.logo));
    // Remembered so that load() reads the icon again only when its path has changed.
    m_logoFile = look.logo;
    m_logo->setGeometry(cells(100, 0.3, 20, 3.5));
    m_logo->setIconSize(m_logo->size());
    m_logo->setCursor(Qt::PointingHandCursor);
    connect(m_logo, &QToolButton::clicked, this, [this] {
        (void)openVendorPage(g(), [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); });  // shown
    });

    // Han captions are laid out without shaping; Latin ones keep it.
    m_unshaped = unshapedFont(font());
    // Collected before the buttons are made, because HanCaptions is built once from the text of
    // the captions together and then shared by the buttons.
    QStringList captions;
    captions.reserve(spots.size());
    for (const Hotspot& h : spots)
        captions.append(hotspotLabel(h, gl));
    m_han = std::make_shared<const HanCaptions>(m_unshaped, captions.join(QString()));
    const QFontMetrics shapedMetrics(font()), unshapedMetrics(m_unshaped);
    int n = 0;
    for (const Hotspot& h : spots) {
        const QRect at = cells(h.x, h.y, h.width, h.height);
        QLabel* light = nullptr;
        if (!h.highlight.isEmpty()) {
            // Under the transparent button: it shows while the mouse is over it.
            light = pictureLabel(this, QFileInfo(h.highlight).completeBaseName(), programPicture(gl, h.highlight));
            light->setGeometry(at);
            // A hidden highlight has not been read; the first time the mouse enters the hotspot
            // decodes it.
            light->hide();
        }
        auto* b = new HotspotButton(this);
        b->setObjectName(QStringLiteral("hotspot%1").arg(++n));
        b->setHanCaptions(m_han);
        // `n` has already been raised for the object name, so hotspot1 uses captions[0]. This
        // relies on captions and spots having the same order.
        const QString& caption = captions[n - 1];
        // The font is settled before measuring, since fittedLabel() needs the metrics of the font
        // the caption is drawn in.
        const bool han = fitCaptionFont(b, caption);
        const auto [text, room] = fittedLabel(caption, han ? unshapedMetrics : shapedMetrics, at, rect(), 6, m_han.get(), b->font());
        b->setText(text);
        b->setGeometry(room);
        b->setEnabled(hotspotEnabled(h, gl, e.registry));
        if (light) {
            b->installEventFilter(this);
            m_highlights.insert(b, light);
        }
        // The hotspot is captured by value, because the list it comes from ends with this method.
        connect(b, &QPushButton::clicked, this, [this, h] { (void)activateHotspot(h, env(), m_rights, m_actions); });  // unused
    }

    auto label = [this](const QString& name, const QString& text, const QRect& at) {
        auto* l = new CaptionLabel(text, this);
        l->setObjectName(name);
        fitCaptionFont(l, text);
        l->setGeometry(at);
        return l;
    };
    label(QStringLiteral("lbltitle"), look.title, cells(2, 0.5, 36, 1.5));
    label(QStringLiteral("lblver"), look.version, cells(2, 2, 20, 1.2));
    label(QStringLiteral("lblcredit"), look.credits, cells(70, 36.5, 52, 1.2));

    // The call display, hidden until a call waits; a transparent hotspot over it.
    m_phonecall = new QWidget(this);
    m_phonecall->setObjectName(QStringLiteral("phonecall"));
    m_phonecall->setGeometry(cells(2, 32, 16, 3.5));
    auto* caption = new QLabel(QStringLiteral("來電:"), m_phonecall);
    caption->setGeometry(0, 0, m_phonecall->width() / 3, m_phonecall->height() / 2);
    m_callNumber = new QLabel(m_phonecall);
    m_callNumber->setObjectName(QStringLiteral("lblnumber"));
    m_callNumber->setGeometry(m_phonecall->width() / 3, 0, m_phonecall->width() * 2 / 3, m_phonecall->height() / 2);
    m_callName = new QLabel(m_phonecall);
    m_callName->setObjectName(QStringLiteral("lblname"));
    m_callName->setGeometry(0, m_phonecall->height() / 2, m_phonecall->width(), m_phonecall->height() / 2);
    // Created after the labels and as large as the panel, so it lies over them and receives the
    // click wherever it falls.
    auto* over = new HotspotButton(m_phonecall);
    over->setObjectName(QStringLiteral("phonehot"));
    over->setGeometry(m_phonecall->rect());
    connect(over, &QPushButton::clicked, this, [this] {
        m_poll->click();
        // The click may change the poll's state, so the display is refreshed at once and not at
        // the next tick.
        showCall();
    });
    m_phonecall->hide();

    // User buttons, hidden until the adjustment script shows them; their
    // commands in pcmd1 … pcmd7, which the script sets through their value.
    for (int i = 1; i <= kUserCommands; ++i) {
        auto* cmd = new QLineEdit(this);
        cmd->setObjectName(QStringLiteral("pcmd%1").arg(i));
        cmd->hide();
        m_pcmd.append(cmd);
    }
    for (int i = 1; i <= kUserButtons; ++i) {
        auto* b = new QPushButton(QStringLiteral("Command1"), this);
        b->setObjectName(QStringLiteral("mainscrudf%1").arg(i));
        // The places are 11 columns apart: button 1 starts at column 2 and button 11 at 112,
        // ending at 122 of the 124 columns.
        const QRectF at = userButtonCells(i - 1);
        b->setGeometry(cells(at.x(), at.y(), at.width(), at.height()));
        b->hide();
        m_userButtons.append(b);
        // The commands are read at the click, so what the script has written to the pcmd fields by
        // then counts.
        connect(b, &QPushButton::clicked, this, [this, i] { (void)runUserButton(*this, commands(), i); });  // shown
    }

    auto* adjust = new QToolButton(this);
    adjust->setObjectName(QStringLiteral("adjust"));
    adjust->setToolTip(QStringLiteral("調整劃面"));
    // Its picture is decoded when it is first shown: most desktops never show it.
    adjust->setGeometry(cells(121, 36.3, 2.5, 1.5));
    // eventFilter() sets the icon at the first Show event.
    adjust->installEventFilter(this);
    m_adjust = adjust;
    adjust->setVisible(look.adjustIcon);
    connect(adjust, &QToolButton::clicked, this, [this] {
        (void)adjustDesktopScript(g(), [this](const QString& path) {
            reporting::ScriptEditor editor(path, g().english(), this);
            editor.exec();
        });  // shown
    });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timer1"));
    // Started in afterStart(), and only while the poll wants to run. The display is refreshed
    // before the timer stops, so the result of the last tick is still shown.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_poll->tick();
        showCall();
        if (!m_poll->polling())
            m_timer->stop();
    });
}

// Gives the caption the unshaped font when its text allows it and returns whether it did, which
// tells buildControls() which metrics to measure with. A caption that had the unshaped font and no
// longer qualifies gets the form's font back; another font is left as it is.
bool DesktopForm::fitCaptionFont(QWidget* caption, const QString& text) const
{
    const bool unshaped = needsNoShaping(text);
    if (unshaped)
        caption->setFont(m_unshaped);
    else if (caption->font().styleStrategy() & QFont::PreferNoShaping)
        caption->setFont(font());
    return unshaped;
}

// In the order pcmd1 to pcmd7, so index 0 is the command of user button 1.
QStringList DesktopForm::commands() const
{
    QStringList out;
    for (const QLineEdit* e : m_pcmd)
        out.append(e->text());
    return out;
}

void DesktopForm::load()
{
    // The own pictures, before the adjustment script, which may change them.
    const DesktopLook look = desktopLook(m_desktop, g());
    // The look is worked out anew here, so settings changed since the constructor take effect. A
    // hidden header keeps its earlier file.
    m_header->setVisible(look.headerShown);
    if (look.headerShown)
        m_header->setFile(look.header);
    m_panel->setVisible(look.panelShown);
    m_logo->setVisible(look.logoShown);
    if (look.logoShown && look.logo != m_logoFile) {
        m_logo->setIcon(QIcon(look.logo));
        m_logoFile = look.logo;
    }
}

void DesktopForm::afterStart(const QVariantList&)
{
    // The adjustment script may have given the captions texts of its own.
    for (HotspotButton* b : findChildren<HotspotButton*>())
        fitCaptionFont(b, b->text());
    for (const char* name : {"lbltitle", "lblver", "lblcredit"})
        if (auto* l = findChild<QLabel*>(QLatin1StringView(name), Qt::FindDirectChildrenOnly))
            fitCaptionFont(l, l->text());
    // The adjustment script has given the user buttons their captions:
    // each takes the room its caption needs, with the button's own margins.
    // One still hidden is fitted when it is first shown.
    for (int i = 0; i < m_userButtons.size(); ++i) {
        // isHidden() tells the button's own state, not whether it is on the screen. A button the
        // script has shown is therefore fitted now, even if the desktop itself is not visible yet.
        if (m_userButtons[i]->isHidden())
            m_userButtons[i]->installEventFilter(this);
        else
            fitUserButton(i);
    }
    if (QWidget* area = parentWidget())
        fit(area->size());
    lower();
    const QFontMetrics fm(font());
    // Must follow fit(), which sets the position. Pixels are turned back into character units: x =
    // 104 with characters 8 wide gives 13.
    setAnchors(g(), desktopAnchors(m_desktop, double(y()) / fm.height(), double(x()) / fm.averageCharWidth()));
    if (m_poll->polling())
        m_timer->start(m_poll->interval());
}

// Starts from the designed place, not the present geometry, so the growth does not add up when it
// runs again.
void DesktopForm::fitUserButton(int i)
{
    QPushButton* b = m_userButtons[i];
    const QRectF place = userButtonCells(i);
    const QRect at = cells(place.x(), place.y(), place.width(), place.height());
    // What the size hint has beyond the text is the button's own margin: a hint of 100 for a text
    // of 80 leaves 20, which fittedLabel() adds as padding. Never below 0.
    const int margins = std::max(0, b->sizeHint().width() - b->fontMetrics().horizontalAdvance(b->text()));
    const auto [text, room] = fittedLabel(b->text(), b->fontMetrics(), at, rect(), margins);
    b->setText(text);
    b->setGeometry(room);
}

// The plain desktop fills the area. The other keeps its designed size at the top, centred across:
// 992 in an area of 1200 starts at 104, and in a narrower area at 0. Only the base picture is
// resized with the form; the other controls keep their cells.
void DesktopForm::fit(const QSize& area)
{
    if (m_desktop.compare(kDesktopPlain, Qt::CaseInsensitive) == 0) {
        setGeometry(0, 0, area.width(), area.height());
    } else {
        const QSize designed = designedSize(font());
        setGeometry(std::max(0, (area.width() - designed.width()) / 2), 0, designed.width(), designed.height());
    }
    m_base->setGeometry(rect());
}

// Copies the poll's state to the display; called after each tick and each click.
void DesktopForm::showCall()
{
    m_callNumber->setText(m_poll->numberText());
    m_callName->setText(m_poll->nameText());
    m_phonecall->setVisible(m_poll->displayVisible());
}

// Serves four kinds of watched objects: the adjust icon, user buttons still hidden at the start,
// hotspots with a highlight, and the parent area, whose resizing refits the desktop. The event is
// then passed on to the base class in each case.
bool DesktopForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_adjust && event->type() == QEvent::Show && m_adjust->icon().isNull())
        m_adjust->setIcon(QIcon(programPicture(g(), QStringLiteral("setup01.png"))));
    if (event->type() == QEvent::Show)
        if (const qsizetype i = m_userButtons.indexOf(watched); i >= 0) {
            // Removed first, so the button is fitted only once, at its first show.
            watched->removeEventFilter(this);
            fitUserButton(int(i));
        }
    // Null for an object without a highlight, which leads on to the resize test.
    if (QLabel* light = m_highlights.value(watched)) {
        switch (event->type()) {
        case QEvent::Enter:
        // Press and move also show the highlight, so it comes up even when no Enter event was
        // received.
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove: light->show(); break;
        case QEvent::Leave: light->hide(); break;
        default: break;
        }
    } else if (event->type() == QEvent::Resize && watched == parentWidget()) {
        fit(parentWidget()->size());
    }
    return StdForms::eventFilter(watched, event);
}

// The factories keep `callerId` as a plain pointer, so the device must outlive the registry's use
// of them and the desktops they make.
void registerDesktops(framework::ScreenRegistry& registry, CallerIdLine* callerId)
{
    for (const QString& name : {kDesktopAccounting, kDesktopPlain})
        registry.add(name, [name, callerId](framework::FormEnv& env) { return std::make_unique<DesktopForm>(env, name, callerId); },
                     std::nullopt, framework::Modality::Modeless);
}

// Makes, starts and shows a desktop. Returns null without a registry, when the name gives no
// DesktopForm, or when start() refuses; the unique_ptr then destroys whatever was made.
DesktopForm* openDesktop(framework::FormEnv& env, const QString& name)
{
    if (!env.registry)
        return nullptr;
    std::unique_ptr<framework::StdForms> made = env.registry->make(env, name);
    auto* form = qobject_cast<DesktopForm*>(made.get());
    if (!form)
        return nullptr;
    if (env.mdiArea) {
        // The desktop becomes a plain child of the viewport, not an MDI subwindow, so it can lie
        // behind the subwindows. The filter lets it follow the area's size.
        QWidget* area = env.mdiArea->viewport();
        form->setParent(area);
        area->installEventFilter(form);
    }
    if (!form->start())
        return nullptr;
    // Ownership is given up only after start() has succeeded; from here the form is marked to
    // delete itself on release, and the returned pointer does not own it.
    made.release();
    form->deleteOnRelease = true;
    form->show();
    // Lowered again after showing, so that it stays beneath windows already open in the area.
    form->lower();
    return form;
}

} // namespace vn::shell
