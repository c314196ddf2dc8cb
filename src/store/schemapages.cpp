/*
 * Collects the names of one kind of object straight from the pages of a database file's schema
 * table. The public readers differ only in the type text they hand on. The function they share
 * opens the file, takes the shared lock, checks the file header, works out the page layout and
 * lets the walker gather names page by page. The lock has to stay held from before the header is
 * read until the walk ends. A failed check leaves the result unset, while a set but empty list
 * means that the file was read and holds no such object.
 */
#include "store/schemapages.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace vn::store {

// The result has 32 bits, so `bytes` may be at most 4, and the caller makes sure that they can be
// read. Bytes 0x10 0x00 give 16 * 256 + 0 = 4096.
quint32 fileFormatNumber(const unsigned char* p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Each byte adds seven bits, high ones first, and a set top bit says that another byte follows:
// 0x81 0x00 gives (1 << 7) | 0 = 128. `p` is left behind the bytes read, so calls can follow one
// another; it has moved after a failure too.
bool readVarint(const unsigned char*& p, const unsigned char* end, quint64& out)
{
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
        // The ninth byte counts with all its eight bits, as 8 * 7 + 8 makes up the full 64.
        if (i == 8) {
            out = (out << 8) | b;
            return true;
        }
        out = (out << 7) | (b & 0x7f);
        if (!(b & 0x80))
            return true;
    }
    return true;
}

quint64 serialLength(quint64 t)
{
    static const quint64 fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (t < 10)
        return fixed[t];
    if (t < 12)
        return ~quint64(0);   // reserved: not a file this reader knows
    // Even types are blobs, odd ones texts: type 23 is a text of (23 - 13) / 2 = 5 bytes, as
    // "table" is.
    return (t - (t & 1 ? 13 : 12)) / 2;
}

namespace {

bool isText(quint64 t) { return t >= 13 && (t & 1); }

class SchemaReader {
public:
    SchemaReader(sqlite3_file* file, quint32 pageSize, quint32 usable, quint32 pages, QByteArray type)
        : m_file(file), m_pageSize(pageSize), m_usable(usable), m_pages(pages), m_type(std::move(type))
    {
    }

    // Walks the schema table's tree from page 1; false at anything unknown.
    bool walk(QList<QByteArray>& names)
    {
        // Pages still to read, each with its depth in the tree. The order they are taken in does
        // not matter, since the caller sorts the names.
        QList<std::pair<quint32, int>> pending{{1, 0}};
        qint64 visited = 0;
        QByteArray page(qsizetype(m_pageSize), Qt::Uninitialized);
        while (!pending.isEmpty()) {
            const auto [number, depth] = pending.takeLast();
            // Page numbers start at 1. A tree visits no page twice, so more visits than the file
            // has pages means a loop in the links, which would otherwise keep the walk going for
            // ever.
            if (number == 0 || number > m_pages || depth > 32 || ++visited > qint64(m_pages))
                return false;
            if (m_file->pMethods->xRead(m_file, page.data(), int(m_pageSize), sqlite3_int64(number - 1) * m_pageSize) != SQLITE_OK)
                return false;
            const auto* data = reinterpret_cast<const unsigned char*>(page.constData());
            // Page 1 begins with the 100 bytes of the file header. Only the page's own header is
            // shifted by it; the cell offsets read below still count from the start of the page.
            const quint32 header = number == 1 ? 100 : 0;
            const unsigned char kind = data[header];
            const bool leaf = kind == 0x0d;
            if (!leaf && kind != 0x05)
                return false;
            const quint32 cells = fileFormatNumber(data + header + 3, 2);
            const quint32 pointers = header + (leaf ? 8 : 12);
            if (pointers + 2 * cells > m_usable)
                return false;
            // The rightmost child stands in the page header and not in a cell; without it the last
            // subtree's names would be missed.
            if (!leaf)
                pending.append({fileFormatNumber(data + header + 8, 4), depth + 1});
            for (quint32 c = 0; c < cells; ++c) {
                const quint32 at = fileFormatNumber(data + pointers + 2 * c, 2);
                // Cells lie behind the pointer array and inside the usable part, so an offset
                // elsewhere is damage.
                if (at < pointers + 2 * cells || at >= m_usable)
                    return false;
                if (!leaf) {
                    if (at + 4 > m_usable)
                        return false;
                    pending.append({fileFormatNumber(data + at, 4), depth + 1});
                } else if (!readCell(data + at, data + m_usable, names)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    // One row of the schema table: its type and name, the record's first
    // two columns, from the part of the record on this page.
    bool readCell(const unsigned char* p, const unsigned char* pageEnd, QList<QByteArray>& names) const
    {
        quint64 payload = 0, rowid = 0;
        if (!readVarint(p, pageEnd, payload) || !readVarint(p, pageEnd, rowid))
            return false;
        const quint64 u = m_usable;
        // The most payload a leaf keeps on its page; a longer one is split by the format's rule.
        // With 4096 usable bytes, most is 4061 and least 489. A payload of 5000 gives k = 489 +
        // 4511 % 4092 = 908, which is kept; one of 4500 gives k = 4500, above most, so 489 bytes
        // stay here.
        const quint64 most = u - 35;
        quint64 local = payload;
        if (payload > most) {
            const quint64 least = ((u - 12) * 32 / 255) - 23;
            const quint64 k = least + (payload - least) % (u - 4);
            local = k <= most ? k : least;
        }
        if (local > quint64(pageEnd - p))
            return false;
        const unsigned char* record = p;
        const unsigned char* end = p + local;
        quint64 headerSize = 0;
        const unsigned char* types = record;
        if (!readVarint(types, end, headerSize) || headerSize > local)
            return false;
        const unsigned char* headerEnd = record + headerSize;
        quint64 typeType = 0, nameType = 0;
        if (!readVarint(types, headerEnd, typeType) || !readVarint(types, headerEnd, nameType) || !isText(typeType) || !isText(nameType))
            return false;
        const quint64 typeLength = serialLength(typeType), nameLength = serialLength(nameType);
        if (headerSize + typeLength + nameLength > local)
            return false;   // the name runs on to an overflow page
        const char* body = reinterpret_cast<const char*>(headerEnd);
        // Compared in place without a copy. A row of another type is no failure, merely one to
        // pass over.
        if (QByteArray::fromRawData(body, qsizetype(typeLength)) != m_type)
            return true;
        // A copy of its own, because the walk reads the next page into the same buffer.
        const QByteArray name(body + typeLength, qsizetype(nameLength));
        // The engine's own objects, as NOT LIKE 'sqlite_%' leaves them out.
        if (name.size() >= 7 && qstrnicmp(name.constData(), "sqlite", 6) == 0)
            return true;
        names.append(name);
        return true;
    }

    sqlite3_file* m_file;
    quint32 m_pageSize;
    // Page size less the reserved tail. The caller lets in no less than 480, so the subtractions
    // in readCell stay above zero.
    quint32 m_usable;
    quint32 m_pages;
    QByteArray m_type;   // "table", "index" or "trigger": the rows whose names are read
};

} // namespace

// The names of the schema table's rows of one type.
static std::optional<QStringList> readSchemaNames(const QString& path, const QByteArray& type)
{
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<QStringList> out;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods
        && file->pMethods->xLock(file, SQLITE_LOCK_SHARED) == SQLITE_OK) {
        // Under the shared lock no commit writes the file; a journal or a
        // log beside it may still hold what the file does not say yet.
        sqlite3_int64 size = 0;
        unsigned char h[100];
        if (!QFileInfo::exists(path + QStringLiteral("-journal")) && !QFileInfo::exists(path + QStringLiteral("-wal"))
            && file->pMethods->xFileSize(file, &size) == SQLITE_OK && size >= 100
            && file->pMethods->xRead(file, h, sizeof h, 0) == SQLITE_OK && std::memcmp(h, "SQLite format 3\0", 16) == 0
            && h[18] == 1 && h[19] == 1 && fileFormatNumber(h + 56, 4) <= 1) {
            quint32 pageSize = fileFormatNumber(h + 16, 2);
            // The field has two bytes and cannot hold 65536, which the format writes as 1.
            if (pageSize == 1)
                pageSize = 65536;
            const quint32 reserved = h[20];
            if (pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0 && pageSize - reserved >= 480
                && size % pageSize == 0) {
                QList<QByteArray> names;
                SchemaReader reader(file, pageSize, pageSize - reserved, quint32(size / pageSize), type);
                if (reader.walk(names)) {
                    // Sorted as bytes before the conversion: QString compares UTF-16 units, which
                    // puts characters beyond U+FFFF before some that come earlier in UTF-8.
                    std::sort(names.begin(), names.end());
                    QStringList list;
                    list.reserve(names.size());
                    for (const QByteArray& n : std::as_const(names))
                        list.append(QString::fromUtf8(n));
                    out = list;
                }
            }
        }
        // The lock was taken directly on the file layer, so it is given back by hand before the
        // connection closes.
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
    }
    sqlite3_close(db);
    return out;
}

std::optional<QStringList> readTableNames(const QString& path)
{
    return readSchemaNames(path, QByteArrayLiteral("table"));
}

std::optional<QStringList> readIndexNames(const QString& path)
{
    return readSchemaNames(path, QByteArrayLiteral("index"));
}

std::optional<QStringList> readTriggerNames(const QString& path)
{
    return readSchemaNames(path, QByteArrayLiteral("trigger"));
}

} // namespace vn::store
