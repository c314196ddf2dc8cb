#pragma once
// The touch-screen tiles `gmenubtno` (the seasoning options of a sold item)
// and `gmenubtnp` (the items of a set meal): a tile with a word-wrapped name
// and a shape. Clicking the name shows the tile pressed; clicking the shape
// of a `gmenubtno` fills the form's option panel with the options of the
// tile's group, and that of a `gmenubtnp` is left to the touch-screen front
// end (a signal). The rows come from a source the front end supplies, so the
// tiles work with whatever tables that front end keeps.

#include <QColor>
#include <QFrame>
#include <QList>
#include <QStringList>
#include <functional>

class QLabel;
class QToolButton;

namespace vn::core {
struct Globals;
}

namespace vn::touch {

// One option of a group (or one item of a set meal).
struct TouchMenuRow {
    QString group;
    int lineNo = 0;        // order within the group
    QString code;
    QString name;          // the button's caption
    QColor backColor;      // the button's colour and lettering when setting 6:55 is "1"
    QColor foreColor;
};

class TouchMenuSource {
public:
    virtual ~TouchMenuSource() = default;
    // The rows of a group, in any order.
    virtual QList<TouchMenuRow> rows(const QString& group) const = 0;
};

// The form's option panel: one checkable button per option; the options the
// sold item already has (`chosen`, by code) show checked.
class TouchOptionPanel : public QWidget {
    Q_OBJECT
public:
    explicit TouchOptionPanel(QWidget* parent = nullptr);

    QStringList chosen;
    // Replaces the buttons by those of the rows, in the rows' order; with
    // `ownColours` each button takes its row's colour and lettering.
    void fill(const QList<TouchMenuRow>& rows, bool ownColours);
    QList<QToolButton*> buttons() const { return m_buttons; }

private:
    QList<QToolButton*> m_buttons;
};

class MenuTileFrame : public QFrame {
    Q_OBJECT
public:
    MenuTileFrame(const QString& name, const QString& group, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QWidget* shape() const { return m_shape; }
    QString group() const { return m_group; }
    bool pressed() const { return frameShadow() == QFrame::Sunken; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void shapeClick() = 0;

private:
    QLabel* m_label;
    QWidget* m_shape;
    QString m_group;
};

// `gmenubtno`
class GMenuBtnO : public MenuTileFrame {
    Q_OBJECT
public:
    GMenuBtnO(const core::Globals& g, const TouchMenuSource& source, TouchOptionPanel& panel, const QString& name,
              const QString& group, QWidget* parent = nullptr);

    // When set, the shape's click runs this on the tile's group (the option
    // window's taste-group touch) in place of filling the panel.
    std::function<void(const QString& group)> groupTouch;

protected:
    void shapeClick() override;

private:
    const core::Globals& m_g;
    const TouchMenuSource& m_source;
    TouchOptionPanel& m_panel;
};

// `gmenubtnp`
class GMenuBtnP : public MenuTileFrame {
    Q_OBJECT
public:
    GMenuBtnP(const QString& name, const QString& group, QWidget* parent = nullptr);

Q_SIGNALS:
    void shapeClicked(const QString& group);

protected:
    void shapeClick() override { Q_EMIT shapeClicked(group()); }
};

} // namespace vn::touch
