#pragma once
// The table of named positions behind a settings form: one row per control,
// kept as data (resources/settings/<form>.tsv). One reader, one loader and
// one encoder serve every position; no code knows a position by itself.
//
//   auto table = formTable("setstmark");              // rows in page order
//   FormValues v = loadValues(*table, g);             // what the controls show
//   v["m31_datetype"] = 2;                            // the user picks "年月日"
//   spliceValues(g, *table, v);                       // into the strings

#include "core/globals.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace vn::settings {

// Group, Heading and Hint only arrange a page: a group box round the rows
// that follow it (up to the next group), a line of column headings (its
// choices), a line of text (its caption).
enum class Kind { Page, Option, Check, Spin, Text, Digits, Letter, Code, Date, Counter, Global, Fixed, Group, Heading, Hint };
enum class SaveRule { None, Twenty, SpinOne, Fixed, DirSep, JpgDir, Secret };
enum class ShowRule { Always, Hex, HexUnit };

// A touch front end's string: "t" its main string, "t0", "t2".."tj" the
// others (Globals::touchMarkString), never the system's strings.
inline bool isTouchString(const QString& string) { return string.startsWith(u't'); }

struct PositionRow {
    int page = 0;            // 0: written on every save, no control
    QString item;            // caption as shown; %w is the industry's word
    QString string;          // "m" the main string, "0", "2".."9"; "t", "t0".."tj" the touch strings;
                             // empty: not a settings position
    int pos = 0;
    int width = 0;           // code-page-950 bytes
    Kind kind = Kind::Text;
    QStringList choices;     // option captions; spin {min, max}; code {table.field, picker}; counter {field}
    QString fallback;        // the new-folder default as typed in the table
    SaveRule save = SaveRule::None;
    ShowRule show = ShowRule::Always;
    QString name;            // unique within the form; rows that only arrange a page may have none
    bool joinsLine = false;  // stands on the line of the row before ("+" in the line column)

    bool isPosition() const { return !string.isEmpty(); }
    bool arrangesPage() const { return kind == Kind::Page || kind == Kind::Group || kind == Kind::Heading || kind == Kind::Hint; }
    int spinMin() const { return choices.value(0).toInt(); }
    int spinMax() const { return choices.value(1).toInt(); }
};

using PositionTable = QList<PositionRow>;
// A control's value by row name: option the stored digit (option number - 1),
// check a bool, spin an int, every text kind a QString.
using FormValues = QHash<QString, QVariant>;

// Reads a table file; a malformed line is a failure naming the line.
store::Result<PositionTable> readPositionTable(const QString& path);
// The table shipped with the program for a form ("setstmark", "advmark").
store::Result<PositionTable> formTable(const QString& form);

// The value a control shows for the stored characters at its position:
// a non-digit under an option group, check box or spinner counts as 0.
QVariant decodeValue(const PositionRow& row, const QString& stored);
QVariant loadValue(const PositionRow& row, const core::Globals& g);
FormValues loadValues(const PositionTable& table, const core::Globals& g);

// The exact characters a value is stored as: width bytes (text cut at a
// character boundary and padded with blanks), after the row's save rule.
QString encodeValue(const PositionRow& row, const QVariant& value);
// Puts every position row's encoded value at its place (fixed rows their
// default); other positions keep theirs.
void spliceValues(core::Globals& g, const PositionTable& table, const FormValues& values);

// What the encoder cannot store as typed: a start letter that is not one
// single-byte character, a date that is not a Republic of China date
// "YYYY.MM.DD". The message names the first such row; empty when all are fine.
QString entryProblem(const PositionTable& table, const FormValues& values, bool english = false);

// A date field's text ("0095.01.01", the year of the Republic of China in
// four digits) as a date; nullopt when blank or not a date.
std::optional<QDate> rocDate(const QString& text);

// The table's defaults as (string, position, characters) rows for a new
// program folder.
struct DefaultSetting {
    QString string;
    int pos = 0;
    QString value;
};
QList<DefaultSetting> defaultSettings(const PositionTable& table);
// Both settings forms' defaults, for the start-up's new-folder defaults
// (which are applied after these and so win where both name a position).
store::Result<QList<DefaultSetting>> newFolderDefaults();

// Caption with the industry's word in place of %w.
QString captionOf(const PositionRow& row, const QString& industryWord);
// Whether a row's control is shown for the values on the screen.
bool isShown(const PositionRow& row, const FormValues& values);

} // namespace vn::settings
