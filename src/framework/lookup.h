#pragma once
// Lookup fields: a code typed or picked that must exist in its table (or,
// for the record key while adding, must not exist yet).
//
// `fgetkey` is a captioned container (`Label1`, `Text1`); `bgetkey` the bare
// field used in grid columns and code ranges. Both open their picker
// (pshowform) on double-click or F2, check the code when the focus leaves,
// accept input only while adding or editing (a record key only while
// adding), and carry the common function keys.
//
// The check is a plain function over the store so it is tested without a
// window: checkLookup().

#include "framework/binding.h"
#include "framework/stdforms.h"

#include <QLineEdit>
#include <functional>

class QLabel;

namespace vn::framework {

struct LookupSpec {
    QString pshowform = QStringLiteral("seekctm");
    int pshowrow = 5;
    int pshowcol = 20;
    QString pshowselect = QStringLiteral("ctm");
    QString pshowkey = QStringLiteral("ctmno");
    QString pshoworder = QStringLiteral("ctmn");
    // Holds when a code that is not on file is accepted anyway.
    std::function<bool(const QString& value)> pexitcond = [](const QString&) { return false; };
    // In a grid cell: what Enter makes of the typed code before its check
    // (a short code completed); empty, the code stays as typed.
    std::function<QString(const QString& value)> penter = {};
    // In a grid cell: the entry picture the code is typed through
    // ("9999-XXX", see picturevalidator.h); empty, any text.
    QString inputPicture = {};
    bool pmainkey = false;
    bool pquickseek = false;
};

// The rule of a code field that looks `key` up in `table` through the
// picker `picker` in the order `order`.
LookupSpec lookupRule(const QString& picker, const QString& table, const QString& key, const QString& order);

// The conditions screens write for pexitcond.
namespace exitcond {
inline bool always(const QString&) { return true; }
inline bool never(const QString&) { return false; }
// True when the first four characters of the value are blank.
bool firstFourBlank(const QString& value);
} // namespace exitcond

enum class LookupWay {
    Exact,    // the key equals the value (blanks at the end do not count)
    Trimmed,  // the key equals the value without surrounding blanks
    Prefix,   // a key that begins with the value; the full key is taken
};

struct LookupCheck {
    bool pass = true;
    bool lookedUp = false;    // false for the cases that pass without looking
    QString message;          // the msgbox text of a refusal
    QString value;            // the value to keep (the full key of a prefix match)
};

// The check of Valid: `mode` is the form set's pcondflag; `pending` the
// picker-open marker (pfuture2 "WINDOWS"), which passes without looking.
LookupCheck checkLookup(store::Store& st, const LookupSpec& rule, const QString& value, int mode, bool pickerMarker,
                        LookupWay way);

// A key of the table's key field with its full width (trailing blanks).
QString fullWidthKey(store::Store& st, const QString& table, const QString& field, const QString& key);

class LookupEdit : public QLineEdit, public FormControl {
    Q_OBJECT
public:
    enum class Kind { Fgetkey, Bgetkey };
    LookupEdit(Kind kind, const QString& name, QWidget* parent);

    LookupSpec rule;
    Kind kind() const { return m_kind; }
    // bgetkey of a code range: 0 none, 1 the first code, 2 the last code.
    int pdispvalue = 0;
    // Whether the field checks its code itself when the focus leaves; a
    // detail grid checks the codes of its lookup cells before taking them.
    bool checkOnLeave = true;

    // Binds the field to a field of a cursor of the form set's session.
    void bind(const QString& alias, const QString& field);

    // When: may the field take the focus in this mode.
    bool when() const;
    // Valid: the check on leaving; on a refusal the message is shown and the
    // focus stays.
    bool valid();
    // The picker (double-click, F2): opens pshowform with (value, row, col).
    void openPicker();

    void applyMode(int pcondflag) override;
    void refreshValue() override;

Q_SIGNALS:
    // After a pass of the check (screens fill names of the found record).
    void validated(const QString& value);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void setAndStore(const QString& v);
    StdForms* form() const { return StdForms::of(this); }
    Kind m_kind;
    FieldBinding m_binding;
};

// The captioned lookup field.
class FGetKey : public QWidget {
    Q_OBJECT
public:
    FGetKey(const QString& name, QWidget* parent, const QString& caption = QStringLiteral("欄位說明"));
    QLabel* label1() const { return m_label; }
    LookupEdit* text1() const { return m_text; }
    LookupSpec& rule() { return m_text->rule; }

private:
    QLabel* m_label;
    LookupEdit* m_text;
};

// The bare lookup field.
class BGetKey : public LookupEdit {
    Q_OBJECT
public:
    BGetKey(const QString& name, QWidget* parent) : LookupEdit(Kind::Bgetkey, name, parent) { rule.pshowcol = 5; }
};

} // namespace vn::framework
