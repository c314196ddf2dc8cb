#pragma once
// The six field types every table and view of the system uses, and the
// conversions between a field's C++ value and what the store keeps.
//
//   C(n)   QString   text of n code-page-950 bytes, stored right-trimmed
//   N(w,d) Decimal   fixed point, w characters with sign and point, d decimals
//   D      QDate     calendar date; the empty date is a null QDate, stored ''
//   L      bool      stored 0/1
//   M      QString   memo of any length
//   I      int       32-bit signed

#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace vn::store {

enum class FieldType { C, N, D, L, M, I };

struct FieldDef {
    QString name;
    FieldType type = FieldType::C;
    int width = 0;
    int decimals = 0;

    // "C(10)", "N(14,4)", "N(5)", "D", "L", "M", "I" (case-insensitive).
    static std::optional<FieldDef> parse(const QString& name, QStringView notation);
    // Shorthand for definitions written as data: F("ctmno", "C(10)").
    static FieldDef of(const QString& name, const char* notation);

    QString notation() const;                 // back to "C(10)" form
    QVariant emptyValue() const;              // '' / Decimal 0 at d / null QDate / false / 0
    bool operator==(const FieldDef&) const = default;

    // Turns any reasonable C++ value into this field's value type, checking
    // width and range; the message names the field, in English when asked
    // (callers with a session pass its language).
    Result<QVariant> coerce(const QVariant& value, bool english = false) const;
    // The refusal of a value too wide for this field, naming it.
    Status tooWide(bool english = false) const;
};

// Width of a text in code-page-950 bytes: ASCII 1, every other character 2
// (a character that Big5 lacks also counts 2 and is stored unchanged).
int cp950Width(QStringView text);

} // namespace vn::store
