#pragma once
// The field table of a document or master screen: its header fields and its
// line columns as rows of data, caption → field → how it is entered, read
// in the order a user meets them. DocumentLayout::addFields places the
// header fields and gridColumns makes the grid's columns from such a table;
// what a field does beyond its kind (a rule run on leaving it, a name shown
// beside it) the screen adds to the control it builds.
//
//   const framework::HeaderField kHeaderFields[] = {
//       {"salcno", "訂單單號", framework::FieldEntry::Lookup, "seekcosalc", "cosalc", "salcno"},
//       {"datadate", "下單日期", framework::FieldEntry::Date},
//       {"exrate", "匯率NT$", framework::FieldEntry::Text, {}, {}, {}, "currency"},
//   };

#include "framework/xbrowse.h"

#include <QList>
#include <QString>
#include <functional>
#include <span>

namespace vn::core {
struct NumberPictures;
}

namespace vn::framework {

class FGetKey;
class GetKey;

// How a header field is entered.
enum class FieldEntry {
    Text,        // typed
    Lookup,      // a code typed or picked (its picker, table and key)
    Date,        // a date typed or picked from the calendar
    Amount,      // a typed amount (leaving it may recompute the totals)
    Total,       // an amount the document computes: shown, never typed
    Shown,       // a stored value shown, never typed
    Computed,    // a value no field of the document holds (a name, an age)
    Memo,        // several lines of text
    PriceType,   // chosen from the price types
    Currency,    // chosen from the currencies
    TaxKind,     // one of the tax kinds
    Sex,         // one of the two sexes
    Closed,      // ticked when the document is closed
    Time,        // a time of day typed
    Count,       // a whole number stepped within the screen's range
    Digits,      // a whole number typed, digits only
    Tick,        // a mark ticked or left
    BankAccount, // chosen from the bank accounts
    State,       // one of the record's states, its options side by side
    PickedDate,  // a date picked from the calendar, never typed
    Picture,     // a picture file, its path typed or picked, the picture shown
};

struct HeaderField {
    const char* field;
    const char* caption;
    FieldEntry entry = FieldEntry::Text;
    const char* picker = nullptr;   // a Lookup's picker with its table and key
    const char* table = nullptr;
    const char* key = nullptr;
    // Shown only while the screen's condition of this name holds ("currency",
    // "warehouse", "points"); nullptr: always.
    const char* when = nullptr;
    // The control's name where it is not the field's.
    const char* name = nullptr;
    // The caption in English where the screen speaks it.
    const char* english = nullptr;
    // The header columns it spans.
    int span = 1;
    // A Lookup's picker order; nullptr: the picker's own.
    const char* order = nullptr;

    QString fieldName() const { return QLatin1String(field); }
    QString controlName() const { return QLatin1String(name ? name : field); }
    QString captionText(bool inEnglish = false) const
    {
        return inEnglish && english ? QString::fromUtf8(english) : QString::fromUtf8(caption);
    }
};

// How a line column's numbers are shown.
enum class ColumnPicture { Text, Number, Quantity, Price, Amount };

struct LineColumn {
    const char* field;      // a line field, or the name of a shown value
    const char* caption;
    ColumnPicture picture = ColumnPicture::Text;
    bool computed = false;  // shows a value no line field holds
    bool editable = false;  // typed while adding and editing
    int chars = 0;          // the width in characters; 0: from the picture or the field
    const char* fixedPicture = nullptr;  // a picture of its own, in place of its kind's
    bool hidden = false;    // counts among the columns (its number, the mask) but is not shown
    // Shown only while the screen's condition of this name holds ("costs"):
    // gridColumns makes every column, the screen leaves out the others.
    // nullptr: always.
    const char* when = nullptr;
    // A code column checked against its master and picked with `picker`
    // from `table` in the order `order`; its key is the column's field.
    // nullptr: a plain column.
    const char* picker = nullptr;
    const char* table = nullptr;
    const char* order = nullptr;
};

// The grid's edit mask of a line table: "1" for a column typed while adding
// and editing, "0" for one only read.
QString editMask(std::span<const LineColumn> columns);

// The grid columns of a line table, their pictures from `pictures`.
// `caption` words a column's caption (the industry word); by default it
// stands as written. A computed column shows `shows(row, column)`; a
// column with a picker gets its look-up.
QList<GridColumn> gridColumns(std::span<const LineColumn> columns, const core::NumberPictures& pictures,
                              const std::function<QVariant(int row, const QString& column)>& shows = {},
                              const std::function<QString(const QString&)>& caption = {});

// The look-up of a Lookup header field: its picker, table, key and order.
LookupSpec lookupRule(const HeaderField& f);

// A captioned lookup field for a Lookup header field, bound to `alias`
// (unbound with none): its picker, table and key from the table; `mainKey`
// for the document's number.
FGetKey* lookupField(QWidget* parent, const QString& alias, const HeaderField& f, const QString& caption, bool mainKey = false);
// A captioned entry field bound to `alias` (unbound with none).
GetKey* entryField(QWidget* parent, const QString& alias, const HeaderField& f, const QString& caption);

} // namespace vn::framework
