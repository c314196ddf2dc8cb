#pragma once
// The desktop form set `funstga`: the picture at the bottom of the main
// window's document area, under every screen, with its hotspots, call
// display, labels, user buttons and adjust icon. It draws what desktop.h and
// callerpoll.h work out and forwards every click to them.
//
//   shell::registerDesktops(registry, &callerId);          // funkxga8x6, funkx8x6
//   shell::openDesktop(env, "funkx8x6");                   // in env.mdiArea, after the login

#include "shell/callerpoll.h"
#include "shell/captionfont.h"
#include "shell/desktop.h"
#include "framework/stdforms.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <future>
#include <memory>

class QLineEdit;
class QTimer;
class QToolButton;

namespace vn::shell {

// One of the desktop's pictures, scaled to its place. The file is decoded
// when the picture is first shown: a hotspot's highlight shows only under
// the mouse and some pictures only when the adjustment script shows them,
// and nothing is decoded before the desktop is drawn.
class DesktopPicture : public QLabel {
    Q_OBJECT
public:
    DesktopPicture(QWidget* parent, const QString& name, const QString& file);
    // Shows `file` in place of the picture (empty: none); the same file
    // again is not decoded again.
    void setFile(const QString& file);
    const QString& file() const { return m_file; }
    // Whether the file has been decoded.
    bool decoded() const { return m_decoded; }
    // Starts decoding the file on a worker, for a picture that is shown as
    // soon as the desktop is: the desktop's captions are laid out meanwhile,
    // and the first show takes the decoded picture instead of reading it.
    void decodeAhead();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void decode();
    QString m_file;
    bool m_decoded = false;
    std::future<QImage> m_ahead;   // the file being decoded on a worker
    QPixmap m_scaled;   // the picture at the size last drawn
};

// A hotspot's caption over the desktop's pictures: the text alone, dark
// enough to read on every variant's pictures and their green overlays, and
// greyer while the hotspot is not in use. It draws itself rather than through
// a style sheet, which each button would parse and resolve on its own.
class HotspotButton : public QPushButton {
    Q_OBJECT
public:
    explicit HotspotButton(QWidget* parent);
    static QColor textColor(bool enabled);
    // Han captions set by `han` are drawn glyph by glyph from its face.
    void setHanCaptions(std::shared_ptr<const HanCaptions> han) { m_han = std::move(han); }
    const HanCaptions* hanCaptions() const { return m_han.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const HanCaptions> m_han;
};

// A desktop label (title, version, credits). Text that mixes Han and Latin
// runs is laid out with its Han runs unshaped and the rest shaped, with the
// pixels of the label's own drawing: shaping a Han run reads the Chinese
// face's layout tables and opens the face a second time, for the shaped font.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    CaptionLabel(const QString& text, QWidget* parent);
    // Whether the label draws its text in runs of its own.
    bool drawsRuns() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class DesktopForm : public framework::StdForms {
    Q_OBJECT
public:
    DesktopForm(framework::FormEnv& env, const QString& desktop, CallerIdLine* callerId);
    ~DesktopForm() override;

    QString desktop() const { return m_desktop; }
    // The seven command texts pcmd1 … pcmd7 as they stand now.
    QStringList commands() const;
    CallerPoll& poll() { return *m_poll; }
    // Keeps the designed size (funkxga8x6, centred, top 0) or fills `area`.
    void fit(const QSize& area);
    static QSize designedSize(const QFont& font);

protected:
    void load() override;
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showCall();
    // Sets user button i (from 0) in the room its caption needs.
    void fitUserButton(int i);
    QRect cells(double x, double y, double w, double h) const;
    // Sets `caption` in the unshaped font when `text` needs no shaping, else
    // in the form's own; true for the unshaped one.
    bool fitCaptionFont(QWidget* caption, const QString& text) const;

    QString m_desktop;
    CallerIdLine* m_callerId;
    RightsAnswer m_rights;
    DesktopActions m_actions;
    std::unique_ptr<CallerPoll> m_poll;
    QTimer* m_timer = nullptr;
    DesktopPicture* m_base = nullptr;
    DesktopPicture* m_header = nullptr;
    DesktopPicture* m_panel = nullptr;
    QToolButton* m_logo = nullptr;
    QToolButton* m_adjust = nullptr;   // the adjust icon, its picture set when first shown
    QString m_logoFile;   // the picture m_logo shows
    QWidget* m_phonecall = nullptr;
    QLabel* m_callNumber = nullptr;
    QLabel* m_callName = nullptr;
    QList<QLineEdit*> m_pcmd;
    QList<QPushButton*> m_userButtons;
    QHash<QObject*, QLabel*> m_highlights;
    QFont m_unshaped;   // the form's font, laid out without shaping
    std::shared_ptr<const HanCaptions> m_han;   // the hotspots' Han captions in m_unshaped
};

// Registers both desktops (form-set name funstga) in the registry; they use
// `callerId` in caller-ID mode "2".
void registerDesktops(framework::ScreenRegistry& registry, CallerIdLine* callerId);
// Opens the named desktop at the bottom of the window's document area and
// starts it; nullptr when it is not registered or did not start.
DesktopForm* openDesktop(framework::FormEnv& env, const QString& name);

} // namespace vn::shell
