/*
 * Recovers table rows straight from the pages of a mapped SQLite file. The free list, the index
 * trees and the table trees are walked first, and the pages they claim go into one shared map; a
 * table whose walk fails is broken. If there are broken tables, the pages missing from that map
 * are then scanned for table leaves, whose rows go to the broken table they fit. The claims must
 * be complete before the scan, which takes an unclaimed page for an orphan. Reached leaves and
 * orphans are decoded alike: cell, payload, column values.
 */
#include "store/leafpages.h"

#include "store/schemapages.h"

#include <QFile>
#include <QSet>

namespace vn::store {

namespace {

constexpr unsigned char kIndexInterior = 0x02, kTableInterior = 0x05, kIndexLeaf = 0x0a, kTableLeaf = 0x0d;
// Depth limit of a walk, so that damaged child pointers cannot lead it down without end.
constexpr int kDeepest = 32;

// Reads SQLite's big-endian varint and moves p past it: seven bits a byte while the high bit is
// set, but all eight bits of a ninth byte. 0x81 0x00 gives 1 * 128 + 0 = 128. False means the
// bytes ran out at `end`; p has moved by then too.
bool readVarint(const unsigned char*& p, const unsigned char* end, quint64& out)
{
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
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

// Maps the file read-only and hands out pointers into the mapping, so they hold only as long as
// this object does. The other members rely on open() having returned true.
class PageFile {
public:
    bool open(const QString& path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly) || m_file.size() < 512)
            return false;
        m_data = m_file.map(0, m_file.size());
        if (!m_data)
            return false;
        if (memcmp(m_data, "SQLite format 3\0", 16) != 0)
            return false;
        m_pageSize = fileFormatNumber(m_data + 16, 2);
        // The two-byte field cannot hold 65536, so the format writes 1 for it.
        if (m_pageSize == 1)
            m_pageSize = 65536;
        if (m_pageSize < 512 || (m_pageSize & (m_pageSize - 1)) != 0)
            return false;
        // Byte 20 is the space reserved at the end of each page; cells and overflow data stay
        // within the usable rest.
        m_usable = m_pageSize - m_data[20];
        // The division drops a partial page at the end of a truncated file, so page() never hands
        // one out.
        m_pages = quint32(m_file.size() / m_pageSize);
        // UTF-8 text only (an empty file says 0).
        const quint32 encoding = fileFormatNumber(m_data + 56, 4);
        return m_usable >= 480 && (encoding == 1 || encoding == 0);
    }
    quint32 pages() const { return m_pages; }
    quint32 usable() const { return m_usable; }
    // Page `n` (1-based), or nullptr past the file.
    const unsigned char* page(quint32 n) const { return n >= 1 && n <= m_pages ? m_data + qint64(n - 1) * m_pageSize : nullptr; }
    // Page 1 starts with the 100-byte file header, so its b-tree header comes after that. Cell
    // offsets still count from the start of the page.
    static quint32 headerAt(quint32 n) { return n == 1 ? 100 : 0; }
    quint32 firstFreeTrunk() const { return fileFormatNumber(m_data + 32, 4); }

private:
    QFile m_file;
    unsigned char* m_data = nullptr;
    quint32 m_pageSize = 0, m_usable = 0, m_pages = 0;
};

// Marks the pages of the tree at `root` as `owner`'s; the leaves of a table
// tree go to `leaves`. False when a page on the way is not of the tree's
// kind, lies past the file or was met before.
bool walkTree(const PageFile& f, quint32 root, bool table, int owner, QHash<quint32, int>& owned, QList<quint32>& leaves)
{
    // A bad page only clears this flag; the walk goes on, so the leaves under the undamaged
    // branches are still collected.
    bool whole = true;
    QList<std::pair<quint32, int>> pending{{root, 0}};
    while (!pending.isEmpty()) {
        const auto [n, depth] = pending.takeLast();
        const unsigned char* p = f.page(n);
        // A page already claimed is a loop, a page shared with another tree or a free page, and
        // none of these belongs in a whole tree.
        if (!p || depth > kDeepest || owned.contains(n)) {
            whole = false;
            continue;
        }
        const unsigned char* h = p + PageFile::headerAt(n);
        const unsigned char kind = h[0];
        const bool leaf = kind == (table ? kTableLeaf : kIndexLeaf);
        if (!leaf && kind != (table ? kTableInterior : kIndexInterior)) {
            whole = false;
            continue;
        }
        // Claimed only once its kind is right: a table leaf met in an index tree stays unclaimed
        // and can still be found as an orphan.
        owned.insert(n, owner);
        if (leaf) {
            if (table)
                leaves.append(n);
            continue;
        }
        const quint32 cells = fileFormatNumber(h + 3, 2);
        const unsigned char* pointers = h + 12;
        // An interior header has 12 bytes, then two bytes for each cell. With 4096 usable bytes a
        // page other than the first has room for at most 2042 pointers (12 + 4084 = 4096).
        if (PageFile::headerAt(n) + 12 + 2 * cells > f.usable()) {
            whole = false;
            continue;
        }
        for (quint32 i = 0; i < cells; ++i) {
            const quint32 at = fileFormatNumber(pointers + 2 * i, 2);
            if (at + 4 > f.usable()) {
                whole = false;
                continue;
            }
            // An interior cell of either kind of tree begins with the number of its left child
            // page.
            pending.append({fileFormatNumber(p + at, 4), depth + 1});
        }
        // The rightmost child has no cell; its number stands in the page header. Being pushed last
        // it is walked first, so leaves are not collected in rowid order.
        pending.append({fileFormatNumber(h + 8, 4), depth + 1});
    }
    return whole;
}

// The free list's trunk and leaf pages.
void markFree(const PageFile& f, QHash<quint32, int>& owned)
{
    // Trunks already seen end the loop when a damaged chain leads back into itself.
    QSet<quint32> trunks;
    for (quint32 t = f.firstFreeTrunk(); t != 0 && !trunks.contains(t);) {
        const unsigned char* p = f.page(t);
        if (!p)
            return;
        trunks.insert(t);
        owned.insert(t, -1);
        // A trunk holds the next trunk's number, a count, and then that many free page numbers. A
        // count that would run past the usable bytes ends the walk, with the trunk itself already
        // marked.
        const quint32 count = fileFormatNumber(p + 4, 4);
        if (8 + 4 * qint64(count) > f.usable())
            return;
        for (quint32 i = 0; i < count; ++i)
            owned.insert(fileFormatNumber(p + 8 + 4 * i, 4), -1);
        t = fileFormatNumber(p, 4);
    }
}

// Bytes a value takes in the record body. From 12 on, even types are blobs and odd ones text: 18
// is a blob of (18 - 12) / 2 = 3 bytes, 23 a text of (23 - 13) / 2 = 5. The reserved types 10 and
// 11 give the all-ones mark, which recordValues() refuses.
quint64 serialLength(quint64 t)
{
    static const quint64 fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (t < 10)
        return fixed[t];
    if (t < 12)
        return ~quint64(0);
    return (t - (t & 1 ? 13 : 12)) / 2;
}

// The whole payload of the cell at offset `at` of table leaf page `n`, or
// false when any part of it is not where it must be.
bool cellPayload(const PageFile& f, quint32 n, quint32 at, qint64& rowid, QByteArray& payload)
{
    const unsigned char* page = f.page(n);
    const quint32 U = f.usable();
    if (at < PageFile::headerAt(n) + 8 || at >= U)
        return false;
    const unsigned char* p = page + at;
    const unsigned char* end = page + U;
    quint64 size = 0, key = 0;
    if (!readVarint(p, end, size) || !readVarint(p, end, key))
        return false;
    // No row is larger than the file that holds it.
    if (size > quint64(f.pages()) * U || qint64(key) <= 0)
        return false;
    // X is the largest payload kept wholly in the leaf, M the least kept there once it spills.
    // With U = 4096, X is 4061 and M is 489; a payload of 5000 gives K = 489 + 4511 % 4092 = 908,
    // so 908 bytes stay and 4092 fill exactly one overflow page. At 4580, K is above X and only M
    // bytes stay.
    const quint64 X = U - 35, M = (quint64(U) - 12) * 32 / 255 - 23;
    quint64 local = size;
    if (size > X) {
        const quint64 K = M + (size - M) % (U - 4);
        local = K <= X ? K : M;
    }
    if (p + local + (size > X ? 4 : 0) > end)
        return false;
    payload = QByteArray(reinterpret_cast<const char*>(p), qsizetype(local));
    // The first overflow page's number follows the local bytes. Each overflow page begins with the
    // number of the next, leaving U - 4 bytes for data.
    quint32 next = size > X ? fileFormatNumber(p + local, 4) : 0;
    QSet<quint32> seen;
    while (quint64(payload.size()) < size) {
        const unsigned char* o = f.page(next);
        // A chain that ends early has next at 0, for which page() gives nullptr, so a short
        // payload is refused rather than returned in part.
        if (!o || seen.contains(next))
            return false;
        seen.insert(next);
        const quint64 take = std::min<quint64>(U - 4, size - quint64(payload.size()));
        payload.append(reinterpret_cast<const char*>(o + 4), qsizetype(take));
        next = fileFormatNumber(o, 4);
    }
    rowid = qint64(key);
    return true;
}

// The values of a record whose header and body fill the payload exactly.
std::optional<QVariantList> recordValues(const QByteArray& payload)
{
    const auto* start = reinterpret_cast<const unsigned char*>(payload.constData());
    const unsigned char* end = start + payload.size();
    const unsigned char* p = start;
    quint64 headerSize = 0;
    // The header size counts its own varint, so it cannot be less than the bytes just read.
    if (!readVarint(p, end, headerSize) || headerSize > quint64(payload.size()) || headerSize < quint64(p - start))
        return std::nullopt;
    QList<quint64> types;
    quint64 body = 0;
    while (p < start + headerSize) {
        quint64 t = 0;
        if (!readVarint(p, start + headerSize, t))
            return std::nullopt;
        const quint64 len = serialLength(t);
        if (len == ~quint64(0))
            return std::nullopt;
        types.append(t);
        body += len;
    }
    if (p != start + headerSize || headerSize + body != quint64(payload.size()))
        return std::nullopt;
    QVariantList values;
    const unsigned char* v = start + headerSize;
    for (const quint64 t : types) {
        const quint64 len = serialLength(t);
        if (t == 0) {
            values.append(QVariant());
        } else if (t <= 6) {
            // Integers are big-endian two's complement of 1 to 8 bytes. Starting from -1 when the
            // top bit is set extends the sign: the single byte 0xFE gives -2.
            qint64 x = (v[0] & 0x80) ? -1 : 0;
            for (quint64 i = 0; i < len; ++i)
                x = qint64((quint64(x) << 8) | v[i]);
            values.append(x);
        } else if (t == 7) {
            // Put together by value and then copied, so the big-endian double comes out right
            // whatever the machine's byte order.
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | v[i];
            double d;
            memcpy(&d, &bits, sizeof d);
            values.append(d);
        } else if (t == 8 || t == 9) {
            // Types 8 and 9 are the constants 0 and 1 and take no bytes in the body.
            values.append(qint64(t == 9));
        } else if (t & 1) {
            values.append(QString::fromUtf8(reinterpret_cast<const char*>(v), qsizetype(len)));
        } else {
            values.append(QByteArray(reinterpret_cast<const char*>(v), qsizetype(len)));
        }
        v += len;
    }
    return values;
}

// The whole cells of table leaf page `n`.
QList<LeafRow> leafRows(const PageFile& f, quint32 n)
{
    QList<LeafRow> out;
    const unsigned char* page = f.page(n);
    const unsigned char* h = page + PageFile::headerAt(n);
    const quint32 cells = fileFormatNumber(h + 3, 2);
    if (PageFile::headerAt(n) + 8 + 2 * cells > f.usable())
        return out;
    for (quint32 i = 0; i < cells; ++i) {
        LeafRow row;
        QByteArray payload;
        if (!cellPayload(f, n, fileFormatNumber(h + 8 + 2 * i, 2), row.rowid, payload))
            continue;
        auto values = recordValues(payload);
        if (!values)
            continue;
        row.values = std::move(*values);
        out.append(std::move(row));
    }
    return out;
}

// Whether the row can belong to `t`. A row may have fewer values than the table has columns, as
// SQLite leaves old rows when a column is added, but that is accepted only when `alone` says no
// other broken table competes. With 5 columns, 4 values fit only then, and 6 never do.
bool fits(const LeafTable& t, const LeafRow& r, bool alone)
{
    const int n = int(r.values.size());
    if (n == 0 || n > t.columns || (!alone && n != t.columns))
        return false;
    return t.ridColumn < 0 || t.ridColumn >= n || r.values[t.ridColumn].isNull();
}

} // namespace

std::optional<QHash<QString, LeafTable>> readLeafRows(const QString& path, const QList<LeafTableSpec>& tables,
                                                      const QList<quint32>& indexRoots)
{
    // A journal or log with content means the main file alone may not show the last committed
    // state; an empty one is ignored.
    for (const char* beside : {"-journal", "-wal"})
        if (QFile::exists(path + QLatin1String(beside)) && QFile(path + QLatin1String(beside)).size() > 0)
            return std::nullopt;
    PageFile f;
    if (!f.open(path))
        return std::nullopt;
    QHash<quint32, int> owned;
    owned.insert(1, -1);
    // Marked before any tree is walked, so a tree that leads into a free page counts as broken.
    markFree(f, owned);
    QList<quint32> none;
    for (const quint32 root : indexRoots)
        walkTree(f, root, false, -1, owned, none);
    QList<LeafTable> out;
    QList<QList<quint32>> leaves;
    for (int i = 0; i < tables.size(); ++i) {
        const LeafTableSpec& s = tables[i];
        LeafTable t{s.name, s.columns, s.ridColumn, false, {}};
        QList<quint32> reached;
        t.broken = !walkTree(f, s.root, true, i, owned, reached);
        out.append(t);
        leaves.append(reached);
    }
    // Only a broken table needs its rows read here: the engine reads the others.
    QList<int> broken;
    for (int i = 0; i < out.size(); ++i)
        if (out[i].broken) {
            broken.append(i);
            for (const quint32 n : std::as_const(leaves[i]))
                out[i].rows.append(leafRows(f, n));
        }
    if (!broken.isEmpty()) {
        for (quint32 n = 2; n <= f.pages(); ++n) {
            if (owned.contains(n) || f.page(n)[0] != kTableLeaf)
                continue;
            const QList<LeafRow> rows = leafRows(f, n);
            if (rows.isEmpty())
                continue;
            // The one broken table every row of the page fits.
            int owner = -1;
            for (const int i : std::as_const(broken)) {
                const bool all = std::all_of(rows.cbegin(), rows.cend(), [&](const LeafRow& r) { return fits(out[i], r, broken.size() == 1); });
                if (!all)
                    continue;
                // -1 means no table so far, -2 more than one. When two broken tables both fit, the
                // page goes to neither, since its rows could land in the wrong table.
                owner = owner == -1 ? i : -2;
            }
            if (owner >= 0)
                out[owner].rows.append(rows);
        }
    }
    QHash<QString, LeafTable> byName;
    for (LeafTable& t : out)
        byName.insert(t.name, std::move(t));
    return byName;
}

} // namespace vn::store
