/*
 * Builds the three-level address tree from a postal list and replaces the stored tree from a tree
 * file. The conversion numbers the distinct cities, then the distinct districts, then every row as
 * a road, and finds each parent by the names of the level above. The result is written as CSV with
 * the six tree fields and the city. The import reads those six fields from such a file, checks
 * them in memory and only then exchanges the table's rows in one transaction.
 */
#include "settings/addressfile.h"

#include "core/cp950.h"
#include "store/buildprogram.h"
#include "store/catalog.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>

namespace vn::settings {

using store::Status;

namespace {

// sourceOf fills the members of Source by position from this list, so both must keep the same
// order.
const QStringList& sourceFields()
{
    static const QStringList f{QStringLiteral("city"), QStringLiteral("area"), QStringLiteral("road"),
                               QStringLiteral("zipcode"), QStringLiteral("zip3a"), QStringLiteral("scoop")};
    return f;
}

// The same order holds for `widths`, for the cells convertPostalFile writes and for the columns of
// the INSERT; a change here needs all three.
const QStringList& treeFields()
{
    static const QStringList f{QStringLiteral("serno"), QStringLiteral("fatherno"), QStringLiteral("name"),
                               QStringLiteral("areano"), QStringLiteral("type"), QStringLiteral("scoop")};
    return f;
}

// QChar::isSpace also counts the full-width space U+3000, so that padding goes too. Leading blanks
// stay.
QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return n == s.size() ? s : s.left(n);
}

// `bytes` counts code-page bytes, not characters: 16 holds eight Chinese characters. A UTF-16 unit
// takes at most two such bytes, so eight units pass unmeasured and nine or more are measured. The
// trimming follows the cut, which may end on a blank.
QString cut(const QString& s, int bytes)
{
    // Most values fit: measuring is cheaper than cutting.
    if (s.size() * 2 <= bytes || store::cp950Width(s) <= bytes)
        return rtrim(s);
    return rtrim(core::leftCp950(s, bytes));
}

// Column of each named field in the heading (case-insensitive), -1 when absent.
QList<int> columnsOf(const QStringList& heading, const QStringList& fields)
{
    QList<int> out;
    for (const QString& f : fields) {
        int at = -1;
        // The scan goes on after a hit, so of two headings with the same name the last one counts.
        for (int i = 0; i < heading.size(); ++i)
            if (heading[i].trimmed().compare(f, Qt::CaseInsensitive) == 0)
                at = i;
        out.append(at);
    }
    return out;
}

QString serial(int base, qsizetype n)
{
    return QString::number(base + n);
}

} // namespace

QString defaultPostalFile(const core::Globals& g)
{
    return QDir(g.home).filePath(QStringLiteral("rall1.csv"));
}

QString defaultTreeFile(const core::Globals& g)
{
    return QDir(g.home).filePath(QStringLiteral("oaddr.csv"));
}

namespace {

// One row of the postal file, its fields right-trimmed.
struct Source {
    int line;
    QString city, area, road, zipcode, zip3a, scoop;
};

// The source fields' columns, or the message naming the first one missing.
store::Result<QList<int>> sourceColumns(bool english, const QStringList& heading)
{
    const QList<int> col = columnsOf(heading, sourceFields());
    for (int i = 0; i < col.size(); ++i)
        if (col[i] < 0)
            return store::Result<QList<int>>::fail(
                store::uiText(english, "W來源檔缺少欄位 %1", "WThe source file lacks the field %1").arg(sourceFields()[i]));
    return col;
}

Source sourceOf(const core::CsvTextRow& r, const QList<int>& col)
{
    // QList::value gives an empty string past the end, so a row with fewer cells than the heading
    // gets blank fields.
    auto cell = [&](int i) { return rtrim(r.cells.value(col[i])); };
    return {r.line, cell(0), cell(1), cell(2), cell(3), cell(4), cell(5)};
}

store::Result<QList<AddressTreeRow>> convertSources(bool english, const QList<Source>& rows);

} // namespace

store::Result<QList<AddressTreeRow>> convertPostalRows(bool english, const core::CsvText& source)
{
    auto col = sourceColumns(english, source.heading);
    if (!col)
        return col.status();
    QList<Source> rows;
    rows.reserve(source.rows.size());
    for (const auto& r : source.rows)
        rows.append(sourceOf(r, *col));
    return convertSources(english, rows);
}

namespace {

// `cities`, `districts` and `last` point into `rows`, which must not change before the end.
// Serials follow the sorted order for the two upper levels and the file's order for the roads.
store::Result<QList<AddressTreeRow>> convertSources(bool english, const QList<Source>& rows)
{
    auto tooMany = [&](const char* level) {
        return store::Result<QList<AddressTreeRow>>::fail(
            store::uiText(english, "W%1 超出序號範圍", "W%1 outgrow their serial range").arg(QString::fromUtf8(level)));
    };

    // Level 1: the first row of each city, by postal code.
    QList<const Source*> cities;
    QSet<QString> seenCity;
    // The set catches a city that comes back later in the file; comparing with the city added last
    // spares the lookup within a run.
    for (const Source& s : rows)
        if ((cities.isEmpty() || cities.last()->city != s.city) && !seenCity.contains(s.city)) {
            seenCity.insert(s.city);
            cities.append(&s);
        }
    // The position in this list becomes the serial. The sort is stable, so cities with equal codes
    // keep the file's order.
    std::stable_sort(cities.begin(), cities.end(), [](const Source* a, const Source* b) { return a->zipcode < b->zipcode; });
    // The 99999th city gets 199999, the last serial of its level.
    if (cities.size() > 99999)
        return tooMany("縣市");
    // Level 2: the first row of each city and district, by their names as
    // the code page orders them. Postal files list a district's roads
    // together: a row of the same city and district as the one before needs
    // no lookup.
    QList<const Source*> districts;
    QSet<QString> seenDistrict;
    const Source* previous = nullptr;
    for (const Source& s : rows) {
        if (previous && previous->area == s.area && previous->city == s.city)
            continue;
        previous = &s;
        // The separator keeps apart pairs that would join to the same text, such as AB with C and
        // A with BC.
        const QString key = s.city + u'\x1f' + s.area;
        if (!seenDistrict.contains(key)) {
            seenDistrict.insert(key);
            districts.append(&s);
        }
    }
    {
        // Each name is encoded once here instead of at every comparison. QByteArray compares byte
        // by byte, which gives the code page's order.
        QHash<const Source*, QByteArray> keys;
        for (const Source* s : districts)
            keys.insert(s, core::toCp950(QString(s->city + s->area)));
        std::stable_sort(districts.begin(), districts.end(), [&](const Source* a, const Source* b) { return keys[a] < keys[b]; });
    }
    if (districts.size() > 99999)
        return tooMany("鄉鎮市區");
    // Each source row becomes a road, repeats included, so the row count is the road count; 300000
    // + 699999 is 999999, the last six-digit serial.
    if (rows.size() > 699999)
        return tooMany("路村街");

    QList<AddressTreeRow> out;
    out.reserve(cities.size() + districts.size() + rows.size());
    QHash<QString, QString> cityByName;   // level-1 name -> serial
    for (qsizetype n = 0; n < cities.size(); ++n) {
        const Source& s = *cities[n];
        AddressTreeRow r{{serial(100000, n + 1), QString(), cut(s.city, 16), cut(s.zip3a, 5), QStringLiteral("0"), QString()},
                         cut(s.city, 6)};
        cityByName.insert(r.row.name, r.row.serno);
        out.append(r);
    }
    auto missing = [&](int line, const QString& name) {
        return store::Result<QList<AddressTreeRow>>::fail(
            store::uiText(english, "錯誤:第 %1 行的 %2 找不到上層", "錯誤: line %1, %2 has no parent").arg(line).arg(name));
    };
    QHash<QString, QString> districtByName;   // level-2 city + name -> serial
    for (qsizetype n = 0; n < districts.size(); ++n) {
        const Source& s = *districts[n];
        const auto parent = cityByName.constFind(s.city);
        if (parent == cityByName.constEnd())
            return missing(s.line, s.city);
        AddressTreeRow r{{serial(200000, n + 1), *parent, cut(s.area, 16), cut(s.zip3a, 5), QStringLiteral("0"), QString()},
                         cut(s.city, 6)};
        // The key holds the stored names, the city cut to 6 bytes and the district to 16, while
        // the roads below look it up with the uncut ones. A city of three Chinese characters finds
        // its districts; with a fourth, its first road ends the conversion with the message about
        // a missing parent.
        districtByName.insert(r.city + u'\x1f' + r.row.name, r.row.serno);
        out.append(r);
    }
    const QString road = QStringLiteral("1");
    const Source* last = nullptr;
    QString parent, city;
    for (qsizetype n = 0; n < rows.size(); ++n) {
        const Source& s = rows[n];
        // `parent` and `city` hold for a whole run of rows of one district; `last` marks the row
        // that began the run.
        if (!last || last->area != s.area || last->city != s.city) {
            const auto found = districtByName.constFind(s.city + u'\x1f' + s.area);
            if (found == districtByName.constEnd())
                return missing(s.line, s.city + s.area);
            parent = *found;
            city = cut(s.city, 6);
            last = &s;
        }
        // Full-width spaces are removed throughout the remark, ordinary blanks only at its ends.
        // The cut comes last, so removed spaces take up none of the 100 bytes.
        QString scope = s.scoop;
        if (scope.contains(QChar(0x3000)))
            scope.remove(QChar(0x3000));
        out.append({{serial(300000, n + 1), parent, cut(s.road, 16), cut(s.zipcode, 5), road, cut(scope.trimmed(), 100)}, city});
    }
    return out;
}

} // namespace

Status convertPostalFile(bool english, const QString& source, const QString& target)
{
    if (!QFileInfo::exists(source))
        return Status::fail(QStringLiteral("W找不到檔案"));
    // The file's rows go straight into the conversion's rows.
    core::CsvText file;
    // An empty optional means that the heading has not been looked at yet; a failed Result inside
    // it means that a field is missing.
    std::optional<store::Result<QList<int>>> col;
    QList<Source> rows;
    if (Status s = core::readCsvTextFile(english, source, core::CsvHeading::Skip, file,
                                         [&](core::CsvTextRow& r) {
                                             // The columns are worked out once, at the first row,
                                             // when the heading has been read. With a field
                                             // missing, the remaining rows are passed over and the
                                             // failure is returned after the reading.
                                             if (!col)
                                                 col = sourceColumns(english, file.heading);
                                             if (*col)
                                                 rows.append(sourceOf(r, **col));
                                         });
        !s)
        return s;
    // A file without rows never enters the callback, so its heading is checked here. If it is
    // complete, the tree file gets a heading and no rows.
    if (!col)
        col = sourceColumns(english, file.heading);
    if (!*col)
        return col->status();
    auto tree = convertSources(english, rows);
    if (!tree)
        return tree.status();
    // Written beside the target and exchanged only when complete, so a failure in reading,
    // converting or writing leaves the old tree file as it was.
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh);
    const QStringList heading = treeFields() + QStringList{QStringLiteral("city")};
    if (Status s = core::writeNewCsvFile(english, fresh, heading, tree->size(),
                                         [&](qsizetype i, QStringList& cells) {
                                             const AddressTreeRow& r = tree->at(i);
                                             cells.resize(7);
                                             cells[0] = r.row.serno;
                                             cells[1] = r.row.fatherno;
                                             cells[2] = r.row.name;
                                             cells[3] = r.row.areano;
                                             cells[4] = r.row.type;
                                             cells[5] = r.row.scoop;
                                             cells[6] = r.city;
                                         });
        !s)
        return s;
    // QFile::rename does not overwrite an existing file, so the target has to go first.
    QFile::remove(target);
    if (!QFile::rename(fresh, target)) {
        QFile::remove(fresh);
        return Status::fail(store::uiText(english, "檔案無法寫入:%1", "The file cannot be written: %1").arg(target));
    }
    return Status::ok();
}

// The file is read and checked in full before the transaction opens: a wrong heading or a repeated
// serial is reported without touching the table, and the lock is not held during the reading. The
// answer is the number of rows stored.
store::Result<int> importAddressFile(store::Store& st, const QString& path, const std::function<bool()>& cancelled)
{
    const bool english = st.english();
    if (!QFileInfo::exists(path))
        return store::Result<int>::fail(QStringLiteral("W找不到檔案"));
    // Code-page bytes, one width for each of treeFields in its order.
    static const int widths[] = {6, 6, 16, 5, 4, 100};
    constexpr int kFields = 6;
    // The file's values go straight into the parameters of the statements,
    // many rows to a statement.
    constexpr int kChunk = 500;
    core::CsvText file;
    std::optional<QList<int>> col;
    // Each entry holds the parameters of one statement, 500 rows of 6 values or 3000 in all. A
    // file of 1200 rows gives entries of 500, 500 and 200 rows.
    QList<QVariantList> chunks;
    qsizetype count = 0;
    QHash<QString, int> lineOf;
    QStringList repeated;
    if (Status s = core::readCsvTextFile(english, path, core::CsvHeading::Skip, file,
                                         [&](core::CsvTextRow& r) {
                                             if (!col)
                                                 col = columnsOf(file.heading, treeFields());
                                             if (col->contains(-1))
                                                 return;
                                             if (count++ % kChunk == 0) {
                                                 chunks.append(QVariantList());
                                                 chunks.last().reserve(kChunk * kFields);
                                             }
                                             QVariantList& values = chunks.last();
                                             QString key;
                                             for (int i = 0; i < kFields; ++i) {
                                                 QString v = cut(core::csvCellText(r.cells.value((*col)[i])), widths[i]);
                                                 // The key must be taken before `v` is moved into the
                                                 // parameters.
                                                 if (i == 0)
                                                     key = v.trimmed();
                                                 values.append(std::move(v));
                                             }
                                             if (const auto seen = lineOf.constFind(key); seen != lineOf.constEnd())
                                                 repeated.append(store::uiText(english, "%1 (第 %2、%3 行)", "%1 (lines %2, %3)")
                                                                     .arg(key)
                                                                     .arg(*seen)
                                                                     .arg(r.line));
                                             else
                                                 lineOf.insert(key, r.line);
                                         });
        !s)
        return s;
    if (!col)
        col = columnsOf(file.heading, treeFields());
    if (col->contains(-1))
        return store::Result<int>::fail(QStringLiteral("W所選擇的匯入檔格式不正確，請確認"));
    if (!repeated.isEmpty())
        return store::Result<int>::fail(store::uiText(english, "W匯入檔的序號重複:\n", "WThe file repeats serials:\n")
                                        + repeated.join(u'\n'));
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    if (Status s = st.lockTables({QStringLiteral("st.addr")}); !s)
        return s;
    // The embedded engine builds the index once over the new rows, inside the
    // transaction. The server would have to lock the table against readers
    // to drop it, and other stations read the old tree until the commit.
    const store::TableDef* table = st.catalog().table(QStringLiteral("st.addr"));
    // Without a table definition in the catalog the indexes stay in place during the inserts.
    const bool indexAfter = table && st.engine() == store::Engine::SQLite;
    if (indexAfter)
        if (Status s = store::dropIndexes(st, *table); !s)
            return s;
    // From here to the commit an early return leaves the transaction uncommitted, which is what
    // keeps the old tree after a failed insert or a cancel.
    if (Status s = st.run(QStringLiteral("DELETE FROM st.addr")); !s)
        return s;
    // The statement texts are prepared once each.
    const QString head = QStringLiteral("INSERT INTO st.addr (serno, fatherno, name, areano, type, scoop) VALUES ");
    const QString one = QStringLiteral("(?, ?, ?, ?, ?, ?)");
    const QString full = head + QStringList(kChunk, one).join(u',');
    int done = 0;
    for (const QVariantList& values : std::as_const(chunks)) {
        const qsizetype n = values.size() / kFields;
        // Full entries share one prepared text; a shorter last entry needs one with as many groups
        // as it has rows.
        const QString sql = n == kChunk ? full : head + QStringList(n, one).join(u',');
        if (auto q = st.execPositional(sql, values); !q)
            return q.status();
        done += int(n);
        // Asked after each statement, so a cancel during the inserts is noticed within 500 rows.
        // An unset function never cancels.
        if (cancelled && cancelled())
            return store::Result<int>::fail(store::uiText(english, "已取消,地址資料未變更", "Cancelled; the address tree is unchanged"));
    }
    // Still inside the transaction, so a failure here undoes the dropping of the indexes together
    // with the new rows.
    if (indexAfter)
        if (Status s = store::createIndexes(st, *table); !s)
            return s;
    if (Status s = st.gatherStatistics({QStringLiteral("st.addr")}); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return done;
}

} // namespace vn::settings
