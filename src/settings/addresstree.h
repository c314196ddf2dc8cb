#pragma once
// The address tree `st!addr`: cities and counties (blank parent), their
// townships and districts, and the roads of each district, each row with its
// postal area code. A level is always read as the children of one serial,
// in ascending serial order; nothing else tells levels apart.
//
// A chosen row travels between the level list and its caller as the pick
// string: 27 code-page-950 bytes, name (16), serial (6) and area code (5)
// side by side at full width, or "NOSHOW" when nothing was chosen.

#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::settings {

struct AddressRow {
    QString serno, fatherno, name, areano, type, scoop;
    bool operator==(const AddressRow&) const = default;
};

// The rows whose parent is `parentSerial` (blank: the top level).
store::Result<QList<AddressRow>> addressLevel(store::Store& st, const QString& parentSerial);

// The rows as the level list is opened with them, and back.
QVariant addressRowsArgument(const QList<AddressRow>& rows);
QList<AddressRow> addressRowsFromArgument(const QVariant& arg);

inline constexpr char kNoShow[] = "NOSHOW";
QString addressPickString(const AddressRow& row);
struct AddressPick {
    QString name;     // trimmed
    QString serno;    // as it stands in bytes 17..22
    QString areano;   // all five bytes, blanks included
};
// Empty for "NOSHOW" or a text too short to hold a pick.
std::optional<AddressPick> readAddressPick(const QString& pick);

enum class AddressLevel { City = 1, District = 2, Road = 3 };

// What the address picker composes: its text and the city and district
// chosen so far (blank until picked).
struct AddressComposer {
    QString text;
    QString citySerial;
    QString districtSerial;

    // The parent whose children a level button lists: blank (the cities) for
    // "縣   市", and for a lower level whose parent was not picked yet.
    QString parentFor(AddressLevel level) const;
    // A pick from the level list; "NOSHOW" changes nothing.
    void applyPick(AddressLevel level, const QString& pick);
    // A word button: the trimmed text followed by the word.
    void appendWord(const QString& word);
};

// The 41 word buttons' captions, in order.
const QStringList& addressWords();

} // namespace vn::settings
