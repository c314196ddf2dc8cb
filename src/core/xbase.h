#pragma once
// Free tables in the xBase file format (.dbf), the format other programs on
// the network keep shared tables in (the dialling server's status table, the
// dial requests this program writes for it).
//
//   auto t = core::readXbase(path, english);          // opened shared, read whole, closed
//   for (const auto& r : t->records) if (!r.deleted) use(r.values["callid"]);
//   core::appendXbase(path, {{"callid", "0912"}, ...}, english);
//
// Field types: C text (code page 950, trailing blanks removed), D date,
// N number (a double; empty reads as 0), L logical and T time stamp. A
// record the writer had not finished (the file ends inside it) is not read;
// the header's count is believed only as far as the file holds whole records.

#include "store/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace vn::core {

struct XbaseField {
    QString name;       // lower case
    char type = 'C';    // C D N L T
    int length = 0;
    int decimals = 0;
};

struct XbaseRecord {
    bool deleted = false;
    QVariantMap values;   // by lower-case field name
};

struct XbaseTable {
    QList<XbaseField> fields;
    QList<XbaseRecord> records;

    const XbaseField* field(const QString& name) const;
};

store::Result<XbaseTable> readXbase(const QString& path, bool english);

// A new empty table with these fields (an existing file is replaced).
store::Status createXbase(const QString& path, const QList<XbaseField>& fields, bool english);
// Appends one record; fields not named are blank. The record is written
// before the header counts it, so a reader never sees half of it.
// `recordNo`, when given, receives the new record's number (from 0).
store::Status appendXbase(const QString& path, const QVariantMap& values, bool english, bool deleted = false,
                          qint64* recordNo = nullptr);
// Marks record `recordNo` deleted: the step that takes back an append whose
// partner in another table could not be written.
store::Status markXbaseDeleted(const QString& path, qint64 recordNo, bool english);

} // namespace vn::core
