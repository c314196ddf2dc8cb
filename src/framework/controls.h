#pragma once
// The small controls of the framework: combo box, check box, option group,
// spinner (each accepts input only while adding or editing and carries the
// common function keys), command button, label, page frame, the utility bar
// `fhelp` (calculator, help topic, calendar) and the list box `lbox`.

#include "framework/binding.h"
#include "framework/stdforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

class QButtonGroup;
class QCalendarWidget;
class QRadioButton;

namespace vn::framework {

// Fills a drop-down with the rows of `sql` (code, name): both in its list,
// the code in the box (the value a bound box stores); a blank row first.
void fillCodeNames(QComboBox* box, store::Store& st, const QString& sql);

class Combo : public QComboBox, public FormControl {
    Q_OBJECT
public:
    Combo(const QString& name, QWidget* parent);
    // Bound to a text field: the chosen item's text is stored, or its data
    // when it has data (an item shown with more than the value it stands for).
    void bind(const QString& alias, const QString& field);
    void applyMode(int pcondflag) override;
    void refreshValue() override;

private:
    FieldBinding m_binding;
};

class ChkBox : public QCheckBox, public FormControl {
    Q_OBJECT
public:
    ChkBox(const QString& name, QWidget* parent, const QString& caption = QStringLiteral("說明"));
    void bind(const QString& alias, const QString& field);
    void applyMode(int pcondflag) override;
    void refreshValue() override;

private:
    FieldBinding m_binding;
};

// An option group: its value is the number (from 1) of the chosen option.
// Its options stand one under another, or side by side in a header row.
class OpKey : public QGroupBox, public FormControl {
    Q_OBJECT
public:
    OpKey(const QString& name, QWidget* parent, int buttons = 2, Qt::Orientation orientation = Qt::Vertical);
    QRadioButton* option(int n) const;            // from 1
    QRadioButton* addOption(const QString& caption);
    int buttonCount() const { return int(m_options.size()); }
    int value() const;
    void setValue(int v);
    void bind(const QString& alias, const QString& field);
    void applyMode(int pcondflag) override;
    void refreshValue() override;

Q_SIGNALS:
    // A user chose an option while the form takes input; the bound field
    // already holds it.
    void chosen(int value);

private:
    QList<QRadioButton*> m_options;
    QButtonGroup* m_group;
    FieldBinding m_binding;
};

class Spin : public QSpinBox, public FormControl {
    Q_OBJECT
public:
    Spin(const QString& name, QWidget* parent);
    void bind(const QString& alias, const QString& field);
    void applyMode(int pcondflag) override;
    void refreshValue() override;

private:
    FieldBinding m_binding;
};

class SCmdBtn : public QPushButton {
    Q_OBJECT
public:
    SCmdBtn(const QString& name, QWidget* parent, const QString& caption = QStringLiteral("Command1"))
        : QPushButton(caption, parent) { setObjectName(name); }
};

class SLabel : public QLabel {
    Q_OBJECT
public:
    SLabel(const QString& name, QWidget* parent, const QString& caption = QStringLiteral("欄位說明"))
        : QLabel(caption, parent) { setObjectName(name); }
};

// A page frame: every page takes the form colour; the first two pages
// refresh their form when they become active.
class StdPage : public QTabWidget {
    Q_OBJECT
public:
    StdPage(const QString& name, QWidget* parent, int pages = 2);
    QWidget* addPage(const QString& caption);
    // Colours every page with the form colour (done at start).
    void colourPages();
};

// The utility bar: calculator, help topic, calendar.
class FHelp : public QWidget {
    Q_OBJECT
public:
    FHelp(StdForms& form, const QString& name = QStringLiteral("fhelp1"), QWidget* parent = nullptr);
    QString ptopic;
    QPushButton* cacul() const { return m_cacul; }
    QPushButton* vnhelp() const { return m_help; }
    QPushButton* cale() const { return m_cale; }
    // The calculator program started (empty when none could be started).
    QString calculator();
    // Shows ptopic; false for a blank topic.
    bool help();
    // The calendar window, shown modally (the env's runModal in tests).
    void calendarWindow();

    // The calculators tried in order.
    static QStringList calculatorPrograms();

private:
    StdForms& m_form;
    QPushButton* m_cacul;
    QPushButton* m_help;
    QPushButton* m_cale;
};

// The calendar window of the utility bar: a plain window with a calendar
// to look at; it returns nothing.
class CalendarWindow : public QDialog {
    Q_OBJECT
public:
    explicit CalendarWindow(QWidget* parent, const QColor& background);
    QCalendarWidget* calendar() const { return m_calendar; }

private:
    QCalendarWidget* m_calendar;
};

class LBox : public QListWidget {
    Q_OBJECT
public:
    LBox(const QString& name, QWidget* parent) : QListWidget(parent) { setObjectName(name); }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// The colour of _xformrgb (a number red + green*256 + blue*65536).
QColor formColour(int rgb);

} // namespace vn::framework
