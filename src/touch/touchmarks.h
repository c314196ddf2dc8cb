#pragma once
// The settings the touch controls read: a touch main string and touch strings
// "0", "2".."9", "a".."j", each addressed by position from 1 (the controls'
// own positions; a position nobody set reads "0"). The engine reads them only
// through this interface, so the sales screen hands it the touch settings of
// its session and tests hand it a table.

#include <QHash>
#include <QString>

namespace vn::touch {

// A settings position: the string (' ' for the main string) and the 1-based
// position, `len` characters long.
struct Mark {
    char string = ' ';
    int pos = 0;
    int len = 1;
    bool isSet() const { return pos > 0; }
};

class TouchMarks {
public:
    virtual ~TouchMarks() = default;
    // `len` characters from `pos`; positions nobody set read "0".
    virtual QString read(char string, int pos, int len) const = 0;

    QString text(Mark m) const { return m.isSet() ? read(m.string, m.pos, m.len) : QString(); }
    // Whether the one-character position holds exactly `c` (an unset Mark never does).
    bool is(Mark m, QChar c = u'1') const;
    // The position's first character; a null character for an unset Mark.
    QChar first(Mark m) const;
    // The position's characters read as a whole number (blanks or junk: 0).
    int number(Mark m) const;
};

// Settings held in a table; what a test or a bench sets, the rest "0".
class MarkTable : public TouchMarks {
public:
    QString read(char string, int pos, int len) const override;
    MarkTable& set(char string, int pos, const QString& value);
    MarkTable& set(Mark m, const QString& value) { return set(m.string, m.pos, value); }

private:
    QHash<QString, QChar> m_chars;   // "k:pos" -> character
};

} // namespace vn::touch

namespace vn::touch {

class TouchSettings;

// The session's touch settings as the engine reads them.
class SettingsMarks : public TouchMarks {
public:
    explicit SettingsMarks(const TouchSettings& ts) : m_ts(ts) {}
    QString read(char string, int pos, int len) const override;

private:
    const TouchSettings& m_ts;
};

} // namespace vn::touch
