#pragma once
// The settings the touch controls read: a touch main string and touch strings
// "0", "2".."9", "a".."j", each addressed by position from 1 (the controls'
// own positions; a position nobody set reads "0"). The engine reads them only
// through this interface, so the sales screen hands it the touch settings of
// its session and tests hand it a table.

#include "core/globals.h"
#include "touch/touchsettings.h"

#include <QString>

#include <optional>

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
    // The settings themselves, for the rules that read them by reference.
    virtual const TouchSettings& settings() const = 0;
    // The one character at `pos`, as read(string, pos, 1) holds it; nothing
    // when that reads empty.
    virtual std::optional<QChar> character(char string, int pos) const;

    QString text(Mark m) const { return m.isSet() ? read(m.string, m.pos, m.len) : QString(); }
    // Whether the one-character position holds exactly `c` (an unset Mark never does).
    bool is(Mark m, QChar c = u'1') const;
    // The position's first character; a null character for an unset Mark.
    QChar first(Mark m) const;
    // The position's characters read as a whole number (blanks or junk: 0).
    int number(Mark m) const;
};

// The session's touch settings as the engine reads them.
class SettingsMarks : public TouchMarks {
public:
    explicit SettingsMarks(const TouchSettings& ts) : m_ts(ts) {}
    QString read(char string, int pos, int len) const override;
    std::optional<QChar> character(char string, int pos) const override;
    const TouchSettings& settings() const override { return m_ts; }

private:
    const TouchSettings& m_ts;
};

// Touch settings of their own, for tests and benches: every position "0"
// until set; a position shared with the system's settings is set there.
class MarkTable : public TouchMarks {
public:
    MarkTable();
    QString read(char string, int pos, int len) const override;
    std::optional<QChar> character(char string, int pos) const override;
    const TouchSettings& settings() const override { return m_ts; }
    MarkTable& set(char string, int pos, const QString& value);
    MarkTable& set(Mark m, const QString& value) { return set(m.string, m.pos, value); }

private:
    core::Globals m_g;
    TouchSettings m_ts{m_g};
};

} // namespace vn::touch

