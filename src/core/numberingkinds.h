#pragma once
// The numbered document kinds and their settings, as one table: for each
// kind the positions of its numbering mode and letter, its serial counter
// and whether the serial is checked against the document table, and its
// dated counter for the date-number modes.
//
//   mode "0"  letter + five-digit serial (getbotno, or getbotno2 unchecked)
//   mode "1"  typed by the user: no number is made
//   mode "2"  YYYYMMDD + two-digit serial from the dated counter
//   mode "3"  letter + YYMM + four-digit serial from the dated counter
//
// A kind without a dated counter numbers modes "2" and "3" as "0".
//
// Each kind is one constant row declared by its area with the document it
// numbers (the trade kinds in trade/documentkinds.h, a booking's in
// addons/bookings/bookings.h); the areas' rows join the table at start through
// registerNumberingKind, so each kind is declared once and found by name
// here (the settings' counter screens look kinds up by name). The
// customer's kind is core's own: every lookup of a code checks it, in
// screens of areas below the customers'.

#include "core/globals.h"
#include "core/numbering.h"
#include "core/settingpositions.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace vn::store {
class Store;
}

namespace vn::core {

struct NumberingKind {
    const char* name;             // the screen's table: "outp", "cashin", …
    char modeString;              // ' ' main, '2', '5'
    int modePos;
    char letterString;
    int letterPos;
    bool checked;                 // getbotno (skips numbers in use) or getbotno2
    const char* counterTable;     // "st.stseqno"
    const char* counterField;     // "outseqno"
    const char* documentTable;    // where the kind's numbers are stored (checked or not)
    const char* numberField;
    const char* datedTable;       // nullptr when the kind has none
    char monthLetter = 0;         // a fixed letter of mode "3" numbers (purchases: 'B')
    // Mode "3" numbers of this kind carry the last three digits of 10000 +
    // year (a Republic of China year above 99 stays whole), and any mode
    // character above "3" reads as "3".
    bool threeDigitYear = false;
};

// Customers' codes: unchecked serials after the letter of 2:362; no dated modes.
inline constexpr NumberingKind kCustomerNumbering{
    .name = "ctm", .modeString = '2', .modePos = m2_361_ctmmode, .letterString = '2', .letterPos = m2_362_ctmletter, .checked = false,
    .counterTable = "st.stseqno", .counterField = "ctmseqno", .documentTable = "st.ctm", .numberField = "ctmno", .datedTable = nullptr};

// The kind of that name (letter case aside), or nullptr.
const NumberingKind* numberingKind(const QString& name);

// The tables taking a number of `kind` may write (its counter and its
// dated counter), for a save that holds what it writes from its start.
QStringList counterTables(const NumberingKind& kind);

// Adds an area's kind to the table; it must live as long as the program
// (a constant row). Adding a kind again changes nothing.
void registerNumberingKind(const NumberingKind& kind);

// The kind's numbering mode from the settings: '0', '1', '2' or '3'.
QChar numberingMode(const Globals& g, const NumberingKind& kind);

// The kind's letter setting: one character, none for a blank setting.
QString numberingLetter(const Globals& g, const NumberingKind& kind);

// The next number of the kind for a document of that date (preview or
// take). Empty for mode "1", where the user types the number. Modes "2"
// and "3" need the date: an empty date is refused. A hand-back gives
// `previous` back.
store::Result<QString> nextDocumentNumber(store::Store& st, const Globals& g, const NumberingKind& kind, CounterUse use,
                                          const QDate& documentDate, const QString& previous = {});

// Whether `field` of `table` ("oi.course", or "course" as the screens name
// it) holds the numbers of a kind.
bool holdsKindNumbers(store::Store& st, const QString& table, const QString& field);

// The key of `table` that the code `code` names, as stored in its field
// `field`: the code itself (trailing blanks aside) when a row holds it;
// else, for a field of a kind's numbers and a code that does not begin
// with a blank, the code after one blank when a row holds that, as earlier
// versions stored the numbers of a blank letter setting (" 00001", a code
// nobody can type). Such stored keys are found, never rewritten: other
// tables refer to them. nullopt when neither is on file or the code is
// blank; a failure when the table or field is not declared.
store::Result<std::optional<QString>> codeOnFile(store::Store& st, const QString& table, const QString& field, const QString& code);

} // namespace vn::core
