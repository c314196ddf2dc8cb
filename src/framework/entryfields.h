#pragma once
// Entry fields: `getkey` (a captioned one-line field: `Label1`, `Text1`),
// `stextbox` (a bare one-line box) and `textget` (a multi-line box). They
// accept input only while the form set is adding or editing, carry the
// common function keys and the edit menu, and on double-click may pick a
// phrase (appended to the text), a date (`vncalendar`), a photo path or a
// spreadsheet file, as their options say. With setting 0:129 "!" and
// pimemode7 on they switch the keyboard layout as they take and lose the
// focus (keyboard.h).
//
// The pick rules are plain functions (appendPhrase, phraseGroups) so they
// are tested without windows.

#include "framework/binding.h"
#include "framework/stdforms.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

class QCalendarWidget;
class QLabel;

namespace vn::framework {

struct EntryOptions {
    bool penablephrase = false;
    bool penablecalendar = false;
    bool penablephoto = false;       // getkey only
    bool penableexcel = false;       // getkey only
    QString pshowform = QStringLiteral("seekphra");
    QString plookform = QStringLiteral("lookphrase");
    QString phraseGroup;             // stextbox pselectcap, textget pphrasefilter; getkey: its caption
    QString pcalenform = QStringLiteral("vncalendar");
    QString pphotoform = QStringLiteral("showphoto");
    int pphotostype = 1;
    int pshowrow = 5;
    int pshowcol = 20;
    bool pimemode7 = false;
    // Range prefill (read by the print bar's value range only).
    int pdispvalue = 0;
    QString pdispkey = QStringLiteral("datadate");
    QString pdispselect = QStringLiteral("outp");
};

enum class EntryKind { Getkey, Stextbox, Textget };

// The text after a phrase pick: the old text without surrounding blanks and
// the phrase right after it (getkey and stextbox without its blanks, textget
// as returned); "NOSHOW" leaves the text unchanged.
QString appendPhrase(EntryKind kind, const QString& old, const QString& result);
// The three groups of the grouped phrase list: the field's own, the common
// one ("共用片語"; "Common" for stextbox and textget in English) and "COMMDATA".
QStringList phraseGroups(EntryKind kind, const QString& ownGroup, bool english);

// Shared behaviour of the one-line boxes.
class EntryEdit : public QLineEdit, public FormControl {
    Q_OBJECT
public:
    EntryEdit(EntryKind kind, const QString& name, QWidget* parent);
    EntryOptions options;
    EntryKind kind() const { return m_kind; }
    void bind(const QString& alias, const QString& field);
    // The display picture of a number field (cQtypic, cAmopic …); empty:
    // the field's decimals. Set before bind or refresh.
    QString picture;
    // The double-click: the first option that is on acts.
    void pick();
    void applyMode(int pcondflag) override;
    void refreshValue() override;
    // Sets the value as the user would (into the bound field too).
    void setValueText(const QString& text);
    // The field it shows; null when unbound or its cursor is not open.
    const store::FieldDef* boundField() const { return m_binding.fieldDef(this); }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QString ownGroup() const;
    EntryKind m_kind;
    FieldBinding m_binding;
};

class GetKey : public QWidget {
    Q_OBJECT
public:
    GetKey(const QString& name, QWidget* parent, const QString& caption = QStringLiteral("欄位說明"));
    QLabel* label1() const { return m_label; }
    EntryEdit* text1() const { return m_text; }
    EntryOptions& options() { return m_text->options; }

private:
    QLabel* m_label;
    EntryEdit* m_text;
};

class STextBox : public EntryEdit {
    Q_OBJECT
public:
    STextBox(const QString& name, QWidget* parent) : EntryEdit(EntryKind::Stextbox, name, parent)
    {
        options.phraseGroup = QStringLiteral("共用片語");
    }
};

class TextGet : public QPlainTextEdit, public FormControl {
    Q_OBJECT
public:
    TextGet(const QString& name, QWidget* parent);
    EntryOptions options;
    void bind(const QString& alias, const QString& field);
    // The display picture of a number field (cQtypic, cAmopic …); empty:
    // the field's decimals. Set before bind or refresh.
    QString picture;
    void pick();
    void applyMode(int pcondflag) override;
    void refreshValue() override;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    FieldBinding m_binding;
};

// Opens the phrase pick of a field (setting 106 chooses the picker or the
// grouped list) and answers the picker's result, or "NOSHOW".
QString pickPhrase(StdForms& form, EntryKind kind, const EntryOptions& options, const QString& ownGroup,
                   const QString& text);

// `vncalendar`: the date pick. Opened with a date, it returns the chosen
// date, or an empty date when cancelled.
class VnCalendar : public StdForms {
    Q_OBJECT
public:
    explicit VnCalendar(FormEnv& env);
    QCalendarWidget* calendar() const { return m_calendar; }
    void confirm();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QCalendarWidget* m_calendar;
};

} // namespace vn::framework
