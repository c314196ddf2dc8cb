/*
 * Reads, creates and extends table files of fixed-width records, where a header and a list of
 * field descriptors come before the data. Reading, appending and marking all begin with
 * readLayout, which turns the descriptors into field offsets; encode and decode then convert
 * single values in opposite directions. Nothing is kept between calls: each one opens the file and
 * reads its layout afresh. Failures come back as a message naming the path.
 */
#include "core/xbase.h"

#include "core/cp950.h"
#include "store/texts.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace vn::core {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kFieldSize = 32;
// The first byte closes the list of field descriptors, the second follows the last record.
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;

store::Status unreadable(bool english, const QString& path)
{
    return store::Status::fail(store::uiText(english, "資料表 %1 無法讀取", "The table %1 cannot be read").arg(path));
}

store::Status unwritable(bool english, const QString& path)
{
    return store::Status::fail(store::uiText(english, "資料表 %1 無法寫入", "The table %1 cannot be written").arg(path));
}

// Content that cannot be read does not fail the table: dates and times become typed nulls, and
// numbers become 0.
QVariant decode(const XbaseField& f, const QByteArray& raw)
{
    switch (f.type) {
    case 'D': {
        const QDate d = QDate::fromString(QString::fromLatin1(raw.trimmed()), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    case 'N': {
        bool ok = false;
        const double v = raw.trimmed().toDouble(&ok);
        // Blanks land here, and so do the asterisks that encode writes for a number too wide for
        // its field.
        return ok ? v : 0.0;
    }
    case 'L': {
        // The "?" of an unset value reads as false, so unset and false look the same to the
        // caller.
        const char c = raw.isEmpty() ? '?' : raw.at(0);
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case 'T': {
        if (raw.size() < 8)
            return QVariant(QMetaType(QMetaType::QDateTime));
        // Eight bytes in two little-endian halves: the Julian day number, then the milliseconds
        // since midnight.
        const qint32 day = qFromLittleEndian<qint32>(raw.constData());
        const qint32 ms = qFromLittleEndian<qint32>(raw.constData() + 4);
        if (day <= 0)
            return QVariant(QMetaType(QMetaType::QDateTime));
        return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms));
    }
    default: {
        QByteArray text = raw;
        // Only the end is stripped; leading blanks belong to the value. Stripping bytes before
        // decoding cannot split a character, since no second byte of a CP950 pair is a blank or
        // NUL.
        while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\0'))
            text.chop(1);
        return fromCp950(text);
    }
    }
}

// Returns exactly f.length bytes, except for type T, which is 8 bytes whatever the descriptor
// says; a T field must therefore be declared with length 8.
QByteArray encode(const XbaseField& f, const QVariant& v)
{
    QByteArray out;
    switch (f.type) {
    case 'D':
        out = v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
        break;
    case 'N':
        out = v.isValid() && !v.isNull() ? QByteArray::number(v.toDouble(), 'f', f.decimals) : QByteArray();
        // Cutting would leave a different but plausible number, so 12345.67 in a field of 6 is
        // written as six asterisks.
        if (out.size() > f.length)
            out = QByteArray(f.length, '*');
        out = out.rightJustified(f.length, ' ');
        break;
    case 'L':
        out = v.isValid() ? QByteArray(v.toBool() ? "T" : "F") : QByteArray("?");
        break;
    case 'T': {
        // Eight zero bytes stand for no time; decode turns a day of 0 back into a null.
        out = QByteArray(8, '\0');
        const QDateTime t = v.toDateTime();
        if (t.isValid()) {
            qToLittleEndian<qint32>(qint32(t.date().toJulianDay()), out.data());
            qToLittleEndian<qint32>(t.time().msecsSinceStartOfDay(), out.data() + 4);
        }
        return out;
    }
    default:
        out = toCp950(v.toString()).left(f.length);
        break;
    }
    // Later fields are found by offset alone, so a value one byte short or long would shift
    // everything after it.
    return out.leftJustified(f.length, ' ', true);
}

// What the header and descriptors say. The count is the header's claim, not checked against the
// file size, and offsets[i] belongs to table.fields[i].
struct Layout {
    XbaseTable table;
    quint32 count = 0;
    int headerLength = 0;
    int recordLength = 0;
    QList<int> offsets;   // of each field inside a record, after the deletion flag
};

// Expects the file at its start and leaves it somewhere behind the descriptors, so callers must
// seek before touching records.
bool readLayout(QFile& file, Layout& out)
{
    const QByteArray head = file.read(kHeaderSize);
    if (head.size() < kHeaderSize)
        return false;
    out.count = qFromLittleEndian<quint32>(head.constData() + 4);
    out.headerLength = qFromLittleEndian<quint16>(head.constData() + 8);
    out.recordLength = qFromLittleEndian<quint16>(head.constData() + 10);
    if (out.headerLength <= kHeaderSize || out.recordLength < 1)
        return false;
    int offset = 1;
    // The first byte of a descriptor is read alone because it may be the terminator instead; a
    // list without one ends where the header does.
    while (file.pos() + 1 <= out.headerLength) {
        const QByteArray d = file.read(1);
        if (d.isEmpty())
            return false;
        if (d.at(0) == kTerminator)
            break;
        const QByteArray rest = file.read(kFieldSize - 1);
        if (rest.size() < kFieldSize - 1)
            return false;
        const QByteArray desc = d + rest;
        XbaseField f;
        f.name = QString::fromLatin1(desc.left(11).constData()).trimmed().toLower();   // up to the first NUL
        f.type = char(QChar::fromLatin1(desc.at(11)).toUpper().toLatin1());
        f.length = static_cast<unsigned char>(desc.at(16));
        f.decimals = static_cast<unsigned char>(desc.at(17));
        // A text field uses the decimals byte as the high byte of its length: bytes 44 and 1 mean
        // 44 + 256 = 300.
        if (f.type == 'C')
            f.length |= static_cast<unsigned char>(desc.at(17)) << 8, f.decimals = 0;   // long texts
        out.offsets.append(offset);
        offset += f.length;
        out.table.fields.append(f);
    }
    // Fields may not reach past the record, which keeps the offsets used by readXbase inside each
    // record. A longer record is accepted and its extra bytes are ignored.
    return offset <= out.recordLength;
}

} // namespace

// Only the searched name is lowered here, so the names in fields must already be lower-case, as
// readLayout makes them. The pointer holds only as long as the list is unchanged.
const XbaseField* XbaseTable::field(const QString& name) const
{
    for (const XbaseField& f : fields)
        if (f.name == name.toLower())
            return &f;
    return nullptr;
}

store::Result<XbaseTable> readXbase(const QString& path, bool english)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(english, path);
    Layout layout;
    if (!readLayout(file, layout))
        return unreadable(english, path);
    // Whole records only: a writer may be in the middle of the last one.
    const qint64 room = std::max<qint64>(0, file.size() - layout.headerLength) / layout.recordLength;
    // The smaller count wins: with a header of 100 bytes, records of 20 and a file of 290, nine
    // records are read even if the header claims ten.
    const qint64 count = std::min<qint64>(layout.count, room);
    if (!file.seek(layout.headerLength))
        return unreadable(english, path);
    const QByteArray body = file.read(count * layout.recordLength);
    file.close();
    XbaseTable& t = layout.table;
    t.records.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const char* rec = body.constData() + i * layout.recordLength;
        XbaseRecord r;
        // Deleted records are returned too, with this flag set, so positions in the list match the
        // record numbers in the file; callers must filter them.
        r.deleted = rec[0] == '*';
        for (qsizetype k = 0; k < t.fields.size(); ++k) {
            const XbaseField& f = t.fields[k];
            r.values.insert(f.name, decode(f, QByteArray(rec + layout.offsets[k], f.length)));
        }
        t.records.append(std::move(r));
    }
    // t is a reference, so without the move all records would be copied.
    return std::move(t);
}

store::Status createXbase(const QString& path, const QList<XbaseField>& fields, bool english)
{
    int recordLength = 1;
    for (const XbaseField& f : fields)
        recordLength += f.length;
    // Three fields give 32 + 3 * 32 + 1 = 129, the 1 being the terminator. The header's record
    // count stays at its zero bytes, meaning no records yet.
    const int headerLength = kHeaderSize + kFieldSize * int(fields.size()) + 1;
    QByteArray out(kHeaderSize, '\0');
    out[0] = 0x30;   // with time stamps
    const QDate today = QDate::currentDate();
    out[1] = char(today.year() % 100);
    out[2] = char(today.month());
    out[3] = char(today.day());
    qToLittleEndian<quint16>(quint16(headerLength), out.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), out.data() + 10);
    int offset = 1;
    for (const XbaseField& f : fields) {
        QByteArray d(kFieldSize, '\0');
        // Ten of the eleven name bytes at most, so a NUL always ends the name, as readLayout
        // expects.
        const QByteArray name = f.name.toUpper().toLatin1().left(10);
        std::copy(name.begin(), name.end(), d.begin());
        d[11] = f.type;
        qToLittleEndian<quint32>(quint32(offset), d.data() + 12);
        d[16] = char(f.length & 0xff);
        d[17] = char(f.type == 'C' ? (f.length >> 8) : f.decimals);
        offset += f.length;
        out += d;
    }
    out += kTerminator;
    out += kEndOfFile;
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return unwritable(english, path);
    return store::Status::ok();
}

store::Status appendXbase(const QString& path, const QVariantMap& values, bool english, bool deleted, qint64* recordNo)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return unwritable(english, path);
    Layout layout;
    if (!readLayout(file, layout))
        return unreadable(english, path);
    QByteArray rec(1, deleted ? '*' : ' ');
    // Values are looked up by the lower-case field name; a field without one is written in its
    // unset form, such as blanks or "?".
    for (const XbaseField& f : layout.table.fields)
        rec += encode(f, values.value(f.name));
    rec = rec.leftJustified(layout.recordLength, ' ', true);
    // The place follows from the header's count, so the new record overwrites the old end mark and
    // anything left behind the last counted record.
    const qint64 at = layout.headerLength + qint64(layout.count) * layout.recordLength;
    QByteArray count(4, '\0');
    qToLittleEndian<quint32>(layout.count + 1, count.data());
    // The record is written and flushed before the count at byte 4 is raised. If writing stops in
    // between, the old count still describes complete records only.
    if (!file.seek(at) || file.write(rec + kEndOfFile) != rec.size() + 1 || !file.flush() || !file.seek(4)
        || file.write(count) != 4)
        return unwritable(english, path);
    // Counted from 0, the same numbering markXbaseDeleted takes: the first record appended to an
    // empty table is 0.
    if (recordNo)
        *recordNo = layout.count;
    return store::Status::ok();
}

store::Status markXbaseDeleted(const QString& path, qint64 recordNo, bool english)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return unwritable(english, path);
    Layout layout;
    if (!readLayout(file, layout))
        return unreadable(english, path);
    if (recordNo < 0 || recordNo >= layout.count)
        return unreadable(english, path);
    // Only the flag byte at the start of the record changes; its values and the header's count
    // stay, so other record numbers remain valid.
    if (!file.seek(layout.headerLength + recordNo * layout.recordLength) || file.write("*", 1) != 1 || !file.flush())
        return unwritable(english, path);
    return store::Status::ok();
}

} // namespace vn::core
