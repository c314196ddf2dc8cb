#pragma once
// The one arrangement of every document and master screen. A screen says
// which widget goes in which region; the layout places them:
//
//   toolbar · navigator                          (top row, never scrolls)
//   header fields, row by row in equal columns   ┐
//   the line grid or pages, taking the stretch   │ one scroll area: a window
//   helper buttons in compact rows, natural size │ that cannot show all of
//   further rows (totals, marks, scanning field) ┘ its content scrolls
//   help bar                                     (bottom row)
//
// Fields and helpers that are hidden take no place, so a screen hides what
// its settings leave out without leaving a gap. The window opens as high as
// its content needs and no larger than its room (fitIntoRoom): the lines take
// what is left, and only content that cannot fit scrolls.

#include "framework/fieldtable.h"

#include <QHash>
#include <QLayout>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QList>
#include <QSize>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vn::framework {

// Visible items row by row in `columns` equal columns; an item may span
// several. Hidden items are left out.
class ColumnsLayout : public QLayout {
public:
    explicit ColumnsLayout(int columns, QWidget* parent = nullptr);
    ~ColumnsLayout() override;
    void addWidget(QWidget* w, int span);
    int columns() const { return m_columns; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int place(const QRect& r, bool apply) const;
    int m_columns;
    QList<QLayoutItem*> m_items;
    QHash<QLayoutItem*, int> m_spans;
};

// Visible items at their natural size, left to right, wrapping into as
// many rows as the width needs.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int place(const QRect& r, bool apply) const;
    QList<QLayoutItem*> m_items;
};

// A scroll area that asks for the whole of its content, where a plain one
// asks for a small fixed part: its window opens as large as the content
// needs, up to the room it has (fitIntoRoom), and scrolls only what cannot
// fit.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class DocumentLayout : public QObject {
public:
    // Lays out `form`, which must have no layout yet; header fields stand
    // in `headerColumns` columns. The form owns it.
    explicit DocumentLayout(QWidget& form, int headerColumns = 3);
    // The document layout of a form, or nullptr.
    static DocumentLayout* of(const QWidget& form);

    void setToolbar(QWidget* toolbar, QWidget* navigator = nullptr);
    // A header field in the next place of the header's columns.
    void addField(QWidget* field, int span = 1);
    // A header row across every column.
    void addFieldRow(QWidget* row);
    // The header fields of a field table in their order: `build` makes
    // each one's control (nullptr leaves the field out), placed as wide as
    // its span; one shown only `when` a condition holds is hidden unless
    // `shows` says it holds. `placed` then adds what stands beside it.
    using FieldBuild = std::function<QWidget*(const HeaderField&)>;
    using FieldPlaced = std::function<void(const HeaderField&, QWidget*)>;
    using FieldShows = std::function<bool(const QString& when)>;
    void addFields(std::span<const HeaderField> fields, const FieldBuild& build, const FieldShows& shows = {},
                   const FieldPlaced& placed = {});
    // The line grid (or a page frame): it takes the room that is left.
    void setLines(QWidget* lines);
    // A helper button (or a small widget) in the compact rows under the lines.
    void addHelper(QWidget* helper);
    // A row under the helpers.
    void addRow(QWidget* row);
    void setFooter(QWidget* footer);

    QScrollArea* scrollArea() const { return m_scroll; }
    // The widget inside the scroll area that holds the regions.
    QWidget* body() const { return m_body; }
    int headerColumns() const { return m_header->columns(); }

private:
    QWidget& m_form;
    QVBoxLayout* m_outer;
    QLayout* m_top;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    ColumnsLayout* m_header;
    QVBoxLayout* m_lines;
    FlowLayout* m_helpers;
    QVBoxLayout* m_rows;
    QVBoxLayout* m_footer;
    QList<QPointer<QLabel>> m_captions;
};

// The size a window of this size hint opens at on a screen of this size:
// at most the screen, at least what a window needs to be used (its toolbar).
QSize fittedSize(const QSize& hint, const QSize& screen);
// The screen a window opens on (the primary screen's available area).
QSize availableScreenSize();
// Resizes a window to its fitted size.
void fitToScreen(QWidget& window);
// Fits a window into the room it has: the MDI area for a window standing in
// one, else the available area of its screen. Its size is the one its caller
// gave, or else what its content asks, at most the room (in an MDI area at
// least what its content asks as it now stands); it is then moved so that
// its frame stands inside the room. A window maximised, full screen or
// minimised is left as its state has it.
void fitIntoRoom(QWidget& window);
// Calls fitIntoRoom when the window is first shown.
void fitOnFirstShow(QWidget& window);

// A helper button of `form` named `name` in its layout's helper rows, kept
// in `buttons` by its name; a button that opens another screen has it in
// `opens` (name → screen), for StdForms::enableRegisteredOpeners.
QPushButton* addHelperButton(QWidget& form, QHash<QString, QPushButton*>& buttons, QHash<QString, QString>& opens, const QString& name,
                             const QString& caption, const QString& opensScreen, const std::function<void()>& click);

} // namespace vn::framework
