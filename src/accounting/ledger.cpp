/*
 * Hands out voucher numbers from the period counters in ga.seqno and writes vouchers as headers in
 * ga.acc and lines in ga.acitem. Taking a number opens a transaction, locks the counter table,
 * reads the period's row, skips numbers already stored in ga.acc or ga.cashacc, and writes the
 * last serial back once. Posting runs from postVouchers, which checks the whole batch in memory
 * and lays it out as columns and rows, to writeVouchers, which locks the journal, inserts through
 * insertRows and then proves the balance from the stored rows. Both posting functions need the
 * caller's open transaction, because a failed proof comes after the rows are written and the
 * caller must then roll back.
 */
#include "accounting/ledger.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/ga.h"
#include "schema/sg.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/fielddef.h"
#include "store/tabledef.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/decimalvalue.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vn::accounting {

using store::Decimal;
using store::Result;
using store::Status;
using store::Store;

namespace {

// Limits prefix, period key and serial together, and is also the width padded() fills to.
constexpr int kNumberWidth = 10;     // accno C(10)
constexpr int kAmountWidth = 14;     // pricea, priceb N(14,2)
// The most decimals amountDecimals lets through, whatever the setting says.
constexpr int kAmountDecimals = 2;
// Numbers in one proof statement; a batch of any size is proved in slices.
constexpr int kProofSlice = 400;

// Pads with zeros but does not cut: serialText(7, 4) is "0007", while serialText(12345, 4) is
// "12345". Callers therefore keep n below the serial limit first, or the number would outgrow its
// length.
QString serialText(qint64 n, int digits) { return QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')); }

QString periodUsedUp(bool english, const QString& key)
{
    return store::uiText(english, "S本期(%1)的傳票號碼已用完,無法產生新號碼",
                         "SThe voucher numbers of the period %1 are used up; no new number can be given")
        .arg(key);
}

// Makes takers wait for one another, so that two of them cannot read the same last serial. Call it
// inside a transaction and before periodRow.
Status lockCounter(Store& st) { return st.lockTables({QStringLiteral("ga.seqno")}); }

// The period's counter row: its identity (-1 when it has none) and the
// greatest number it holds (key + zeros when none).
struct PeriodRow {
    // Also decides how the counter is written back: -1 makes writePeriodRow insert a row, any
    // other identity updates that row.
    qint64 rid = -1;
    QString last;
};

Result<PeriodRow> periodRow(Store& st, const QString& key, int serialLength)
{
    const QString rid = store::Dialect::rowIdentity();
    // The length test keeps out counters of another layout that begin with the same digits. For
    // key "11305" and four serial digits it reads nine-character rows and ignores longer or
    // shorter ones.
    auto q = st.exec(QStringLiteral("SELECT %1, seqno FROM ga.seqno WHERE substr(seqno, 1, %2) = :k AND length(seqno) = %3")
                         .arg(rid)
                         .arg(key.size())
                         .arg(key.size() + serialLength),
                     {{QStringLiteral("k"), key}});
    if (!q)
        return q.status();
    PeriodRow row;
    while (q->next()) {
        const QString v = q->value(1).toString();
        // If a period has several rows, the greatest one is used and later updated. Comparing text
        // is enough because the rows have equal length and padded serials: "113050009" sorts below
        // "113050010".
        if (row.rid < 0 || v > row.last) {
            row.last = v;
            row.rid = q->value(0).toLongLong();
        }
    }
    // A period without a row starts at serial 0, so its first number carries serial 1.
    if (row.rid < 0)
        row.last = key + QString(serialLength, u'0');
    return row;
}

// The value is key and serial without the letter prefix, the same form periodRow searches for.
Status writePeriodRow(Store& st, const PeriodRow& row, const QString& value)
{
    if (row.rid >= 0)
        return st.run(QStringLiteral("UPDATE ga.seqno SET seqno = :v WHERE %1 = :rid").arg(store::Dialect::rowIdentity()),
                      {{QStringLiteral("v"), value}, {QStringLiteral("rid"), row.rid}});
    return st.run(QStringLiteral("INSERT INTO ga.seqno (seqno) VALUES (:v)"), {{QStringLiteral("v"), value}});
}

// Cuts off the key and reads the rest as a number: "113050012" with key length 5 gives 12. A rest
// that is not a number counts as 0, so counting starts again from 1 and relies on the stored
// numbers to skip what is taken.
qint64 serialOf(const QString& last, int keyLength)
{
    bool ok = false;
    const qint64 n = last.mid(keyLength).toLongLong(&ok);
    return ok ? n : 0;
}

// The numbers stored in journal or cash vouchers of one period (prefix and
// key) from serial `from` up, read once for a take so every skip is a
// look-up in memory. A take's candidates only grow from the counter's next
// serial, so numbers below it never matter and are not read: a take beside
// a full month reads the few numbers past the counter, not the month.
Result<QSet<QString>> storedNumbers(Store& st, const QString& prefix, const QString& key, const QString& from)
{
    QSet<QString> out;
    // The period's numbers lie from prefix + key up to prefix + the next key,
    // in byte order and in the server's collation alike (digits of one
    // length compare as numbers); the prefix test keeps the answer exact.
    QString nextKey = key;
    // Adds one to the key as text, carrying over nines from the right: "11309" turns its 9 into 0
    // and the 0 before it into 1, giving "11310". The length stays the same, which the range
    // comparison depends on.
    int i = int(nextKey.size()) - 1;
    for (; i >= 0 && nextKey.at(i) == u'9'; --i)
        nextKey[i] = u'0';
    // A key made of nines alone has no successor of the same length. The query then has no upper
    // bound and the prefix test alone ends the period.
    const bool bounded = i >= 0;
    if (bounded)
        nextKey[i] = QChar(nextKey.at(i).unicode() + 1);
    const QString begin = prefix + key;
    // Journal and cash vouchers share one number range, so a number found in either table is
    // taken.
    for (const char* table : {"ga.acc", "ga.cashacc"}) {
        QVariantMap p{{QStringLiteral("lo"), QString(begin + from)}, {QStringLiteral("p"), begin}};
        if (bounded)
            p.insert(QStringLiteral("hi"), QString(prefix + nextKey));
        auto q = st.exec(QStringLiteral("SELECT accno FROM %1 WHERE accno >= :lo %2 AND substr(accno, 1, %3) = :p")
                             .arg(QLatin1String(table), bounded ? QStringLiteral("AND accno < :hi") : QString())
                             .arg(begin.size()),
                         p);
        if (!q)
            return q.status();
        // A stored number may carry padding up to the field width, while candidates are built
        // without it; trimming lets the two compare equal.
        while (q->next())
            out.insert(q->value(0).toString().trimmed());
    }
    return out;
}

// Takes `count` numbers of one period under the lock already held, the
// counter row written once at the end.
Result<QStringList> takeInPeriod(Store& st, const QString& prefix, const QString& key, int serialLength, int count)
{
    auto row = periodRow(st, key, serialLength);
    if (!row)
        return row.status();
    // The first serial that no longer fits: four digits give 10000, so 9999 is the last usable
    // one.
    qint64 limit = 1;
    for (int i = 0; i < serialLength; ++i)
        limit *= 10;
    qint64 serial = serialOf(row->last, int(key.size()));
    // With the counter at its last serial, serial + 1 would have one digit too many and spoil the
    // text comparison, so the start is held at limit - 1. The loop below still refuses that
    // period.
    auto used = storedNumbers(st, prefix, key, serialText(std::min(serial + 1, limit - 1), serialLength));
    if (!used)
        return used.status();
    QStringList out;
    for (int i = 0; i < count; ++i) {
        qint64 candidate = serial + 1;
        // The jump grows by one with each taken number, which passes a long used block in few
        // look-ups. From serial 5, the candidates are 6, then 7, 9 and 12 as long as each is
        // taken; 8, 10 and 11 are not tried and stay as gaps.
        for (qint64 step = 1;; ++step) {
            if (candidate >= limit)
                return Result<QStringList>::fail(periodUsedUp(st.english(), key));
            const QString number = prefix + key + serialText(candidate, serialLength);
            if (!used->contains(number))
                break;
            candidate += step;
        }
        serial = candidate;
        const QString number = prefix + key + serialText(candidate, serialLength);
        used->insert(number);
        out.append(number);
    }
    // A take of zero numbers leaves the counter as it was. Otherwise it stores the last number
    // given, so the skipped ones are passed over in later takes too.
    if (count > 0)
        if (auto s = writePeriodRow(st, *row, key + serialText(serial, serialLength)); !s)
            return s;
    return out;
}

// Runs the body between locking the counter and the commit. When the body fails it returns before
// the commit, and the numbers go to the caller only once the commit has succeeded.
Result<QStringList> takeUnderLock(Store& st, const std::function<Result<QStringList>()>& body)
{
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    if (auto s = lockCounter(st); !s)
        return s;
    auto out = body();
    if (!out)
        return out;
    if (auto s = tx.commit(); !s)
        return s;
    return out;
}

// The key must be digits because storedNumbers counts it up by one and compares numbers as text.
// The length test leaves the prefix out; getgaccno adds it in its own check.
bool validKey(const QString& key, int serialLength)
{
    if (key.isEmpty() || key.size() + serialLength > kNumberWidth || serialLength < 1)
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) { return c.isDigit(); });
}


Decimal decimalOf(const QVariant& v)
{
    if (auto d = store::decimalOfValue(v))
        return *d;
    // An empty value counts as zero, but text that cannot be read as a number becomes an invalid
    // decimal instead of passing for 0.
    return v.isNull() || v.toString().isEmpty() ? Decimal(0) : Decimal::invalid();
}

QString amountMisfit(bool english, const QString& accno)
{
    return store::uiText(english, "S傳票%1的金額超出欄位範圍", "SAn amount of voucher %1 does not fit its field").arg(accno);
}

// The field names of a table, for checking the extra fields callers pass.
QHash<QString, store::FieldDef> fieldsOf(const store::TableDef& def)
{
    QHash<QString, store::FieldDef> out;
    for (const auto& f : def.fields)
        out.insert(f.name, f);
    return out;
}

} // namespace

// Writes one row from a field map. Table and field names become part of the statement text, so
// both must exist in the ga definition; values travel as bound parameters.
Status insertGaRow(Store& st, const QString& tableName, const QVariantMap& values)
{
    // Built on the first call and kept, so later rows do not run through the table definitions
    // again.
    static const QHash<QString, QHash<QString, store::FieldDef>> tables = [] {
        QHash<QString, QHash<QString, store::FieldDef>> out;
        for (const auto& make : schema::gaDefinition().tables) {
            const store::TableDef def = make();
            out.insert(def.name, fieldsOf(def));
        }
        return out;
    }();
    const auto found = tables.constFind(tableName);
    if (found == tables.cend())
        return Status::fail(QStringLiteral("not a ledger table: %1").arg(tableName));
    const QString table = QStringLiteral("ga.") + store::Dialect::quoted(tableName);
    QStringList cols, marks;
    QVariantMap params;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        const auto field = found->constFind(it.key());
        if (field == found->cend())
            return Status::fail(QStringLiteral("%1 has no field %2").arg(tableName, it.key()));
        // The value is first fitted to the field's type, which may refuse it, and then put in the
        // form the database expects.
        auto value = field->coerce(it.value(), st.english());
        if (!value)
            return value.status();
        // Parameters are named by position, p0, p1 and so on, so their names do not depend on the
        // field names.
        const QString p = QStringLiteral("p%1").arg(i);
        cols.append(it.key());
        marks.append(u':' + p);
        params.insert(p, st.dialect().toSql(*field, *value));
    }
    return st.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u',')), params);
}

// Writes many rows with multi-row INSERT statements. Values in a row are matched to cols by
// position. A failure in a later slice does not undo the slices before it, so callers that need
// all or nothing must hold a transaction.
Status insertRows(Store& st, const QString& database, const QString& tableName, const QStringList& cols,
                  const QList<QVariantList>& rows)
{
    static const QHash<QString, store::TableDef> tables = [] {
        QHash<QString, store::TableDef> out;
        for (const store::DatabaseDef& db : {schema::sgDefinition(), schema::gaDefinition()})
            for (const auto& make : db.tables) {
                store::TableDef def = make();
                out.insert(db.name + u'.' + def.name, def);
            }
        return out;
    }();
    if (rows.isEmpty())
        return Status::ok();
    const auto found = tables.constFind(database + u'.' + tableName);
    if (found == tables.cend())
        return Status::fail(QStringLiteral("not a table: %1.%2").arg(database, tableName));
    // The pointers lead into the static table map, which is not changed after it is built, so they
    // stay valid for the whole call.
    QList<const store::FieldDef*> fields;
    for (const QString& c : cols) {
        const store::FieldDef* field = found->field(c);
        if (!field)
            return Status::fail(QStringLiteral("%1 has no field %2").arg(tableName, c));
        fields.append(field);
    }
    // A batch holds few distinct dates; each is put in words once.
    QHash<qint64, QVariant> dateTexts;
    // Keeps a statement to about 4000 parameters: 10 columns give 400 rows per statement, 6
    // columns give 666. A wider row still goes alone.
    const int perStatement = std::max(1, 4000 / int(cols.size()));
    const QString tuple = u'(' + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')';
    for (int from = 0; from < rows.size(); from += perStatement) {
        const int count = std::min<int>(int(rows.size()) - from, perStatement);
        QVariantList params;
        params.reserve(count * cols.size());
        for (int r = from; r < from + count; ++r) {
            const QVariantList& row = rows.at(r);
            // A short or long row would shift the values that follow it into the wrong columns, as
            // the placeholders are positional.
            if (row.size() != cols.size())
                return Status::fail(QStringLiteral("%1: a row of %2 values for %3 fields").arg(tableName).arg(row.size()).arg(cols.size()));
            for (int c = 0; c < cols.size(); ++c) {
                const store::FieldDef& field = *fields.at(c);
                const QVariant& raw = row.at(c);
                // Valid dates skip coerce and share their converted value across rows and date
                // columns, keyed by Julian day. Null or invalid dates and dates given as text take
                // the general path below.
                if (field.type == store::FieldType::D && raw.metaType().id() == QMetaType::QDate && raw.toDate().isValid()) {
                    const qint64 day = raw.toDate().toJulianDay();
                    auto known = dateTexts.constFind(day);
                    if (known == dateTexts.cend())
                        known = dateTexts.insert(day, st.dialect().toSql(field, raw));
                    params.append(*known);
                    continue;
                }
                if (field.type == store::FieldType::C && raw.metaType().id() == QMetaType::QString) {
                    // Most texts are short and unpadded: they go as they stand,
                    // with no width to work out (a character takes at most two bytes).
                    const QString text = raw.toString();
                    // For a field of width 10, texts of up to 5 characters pass directly. Null
                    // strings, longer texts and texts ending in a space go through coerce.
                    if (!text.isNull() && 2 * text.size() <= field.width && (text.isEmpty() || !text.back().isSpace())) {
                        params.append(raw);
                        continue;
                    }
                }
                auto value = field.coerce(raw, st.english());
                if (!value)
                    return value.status();
                params.append(st.dialect().toSql(field, *value));
            }
        }
        auto q = st.execPositional(QStringLiteral("INSERT INTO %1.%2 (%3) VALUES %4")
                                       .arg(database, tableName, cols.join(u','), QStringList(count, tuple).join(u',')),
                                   params);
        if (!q)
            return q.status();
    }
    return Status::ok();
}

// The first row's keys fix the columns. A later row lacking one of them passes an empty QVariant,
// and a key that only a later row has is not written, so rows of one batch should have the same
// keys.
Status insertRows(Store& st, const QString& database, const QString& tableName, const QList<QVariantMap>& rows)
{
    if (rows.isEmpty())
        return Status::ok();
    const QStringList cols = rows.first().keys();
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        QVariantList v;
        v.reserve(cols.size());
        for (const QString& c : cols)
            v.append(row.value(c));
        values.append(v);
    }
    return insertRows(st, database, tableName, cols, values);
}

namespace {

// The form a number has when stored at full field width: nine characters gain one space. Text
// beyond ten characters is cut.
QString padded(const QString& accno) { return accno.leftJustified(kNumberWidth, u' ', true); }

} // namespace

// ---- numbering -----------------------------------------------------------

VoucherNumbering VoucherNumbering::fromSettings(const core::Globals& g)
{
    VoucherNumbering n;
    const QString mode = g.getNmark(QStringLiteral("3"), core::m3_243_vchno, 1);
    // A blank setting counts as mode '0'.
    n.mode = mode.isEmpty() ? u'0' : mode.at(0);
    if (g.getNmark(QStringLiteral("4"), core::m4_31_vchletterchg, 1) == QStringLiteral("!")) {
        const QString letter = g.getNmark(QStringLiteral("4"), core::m4_32_vchletter, 1);
        n.letter = letter.isEmpty() ? u' ' : letter.at(0);
    }
    n.rocYears = g.rocYears();
    return n;
}

// Modes other than '0' number without a letter, and the counter row does not hold it in any mode.
QString VoucherNumbering::prefix() const { return mode == u'0' ? QString(letter) : QString(); }

// Returns an empty key for an invalid date or typed numbers, which getgaccno refuses.
QString VoucherNumbering::periodKey(const QDate& date) const
{
    if (!date.isValid() || !counted())
        return {};
    if (mode == u'0')
        return core::periodPrefix(date, u'3', rocYears);
    if (mode == u'2')
        return core::periodPrefix(date, u'2', rocYears);
    // The remaining counted modes number by day: the key of mode '0' is followed by the day in two
    // digits, "05" for the fifth, so each day has its own counter row.
    return core::periodPrefix(date, u'3', rocYears) + serialText(date.day(), 2);
}

// Previews or takes one number. A preview neither locks nor writes and does not look at stored
// vouchers, so it is no reservation: after serial 7 it shows 8, but a take gives 9 when 8 is
// already stored.
Result<QString> getgaccno(Store& st, const QString& prefix, core::CounterUse use, const QString& periodKey,
                          int serialLength)
{
    // Key and serial must fit the number field together with the prefix, which validKey does not
    // know about.
    if (!validKey(periodKey, serialLength) || prefix.size() + periodKey.size() + serialLength > kNumberWidth)
        return Result<QString>::fail(QStringLiteral("invalid voucher period key or serial length"));
    if (use == core::CounterUse::Preview) {
        auto row = periodRow(st, periodKey, serialLength);
        if (!row)
            return row.status();
        const qint64 serial = serialOf(row->last, int(periodKey.size()));
        // A serial of nines has no successor of the same length; counting on would give a number
        // too long for its place.
        if (row->last.mid(periodKey.size()) == QString(serialLength, u'9'))
            return Result<QString>::fail(periodUsedUp(st.english(), periodKey));
        return QString(prefix + periodKey + serialText(serial + 1, serialLength));
    }
    // A number that is not used leaves a gap; the counter is not turned back.
    if (use != core::CounterUse::Take)
        return Result<QString>::fail(QStringLiteral("voucher numbers are never handed back"));
    auto taken = takeUnderLock(st, [&] { return takeInPeriod(st, prefix, periodKey, serialLength, 1); });
    if (!taken)
        return taken.status();
    return taken->first();
}

Result<QString> voucherNumber(Store& st, const VoucherNumbering& numbering, const QDate& date, core::CounterUse use)
{
    // With typed numbers an empty string is a normal answer, not a failure: the user enters the
    // number.
    if (!numbering.counted())
        return QString();
    if (!date.isValid())
        return Result<QString>::fail(store::uiText(st.english(), "X傳票日期未輸入", "XThe voucher date is not entered"));
    return getgaccno(st, numbering.prefix(), use, numbering.periodKey(date), numbering.serialLength());
}

// Takes one number per date in a single transaction and returns them in the order of the dates. If
// one period runs out, the call fails before its commit, so the other periods' counters are not
// committed either.
Result<QStringList> takeVoucherNumbers(Store& st, const VoucherNumbering& numbering, const QList<QDate>& dates)
{
    if (!numbering.counted())
        return Result<QStringList>::fail(QStringLiteral("typed voucher numbers cannot be taken"));
    QStringList keys;
    QHash<QString, int> perPeriod;
    for (const QDate& d : dates) {
        if (!d.isValid())
            return Result<QStringList>::fail(store::uiText(st.english(), "X傳票日期未輸入", "XThe voucher date is not entered"));
        const QString key = numbering.periodKey(d);
        // Periods are listed once, in the order they first appear, while perPeriod counts how many
        // numbers each needs. Dates with keys A, B, A ask for two numbers of A and one of B.
        if (!perPeriod.contains(key))
            keys.append(key);
        ++perPeriod[key];
    }
    return takeUnderLock(st, [&]() -> Result<QStringList> {
        QHash<QString, QStringList> taken;
        for (const QString& key : keys) {
            auto numbers = takeInPeriod(st, numbering.prefix(), key, numbering.serialLength(), perPeriod.value(key));
            if (!numbers)
                return numbers;
            taken.insert(key, *numbers);
        }
        QStringList out;
        QHash<QString, int> next;
        for (const QDate& d : dates) {
            const QString key = numbering.periodKey(d);
            // Deals the numbers back in date order by a position per period: for keys A, B, A the
            // result is the first of A, the first of B, the second of A.
            out.append(taken.value(key).at(next[key]++));
        }
        return out;
    });
}

// ---- lines ---------------------------------------------------------------

void chkline(QList<VoucherLine>& lines)
{
    // The stable sort keeps lines with equal numbers in their present order: 3, 1, 3 becomes 1, 2,
    // 3 with the two former 3s still in sequence.
    std::stable_sort(lines.begin(), lines.end(), [](const VoucherLine& a, const VoucherLine& b) { return a.lineNo < b.lineNo; });
    for (int i = 0; i < lines.size(); ++i)
        lines[i].lineNo = i + 1;
}

// Does for an open cursor what the list form does for lines in memory. Deleted rows are neither
// moved nor numbered, and the cursor ends on its first record when it has any.
Status chkline(store::Cursor& cursor, const QString& lineField)
{
    const int lineColumn = cursor.fieldIndex(lineField);
    if (lineColumn < 0)
        return Status::fail(QStringLiteral("%1 has no field %2").arg(cursor.alias(), lineField));
    const int rows = cursor.rowCount();
    const int columns = cursor.columnCount();
    struct Row {
        int at;
        double line;
        QVector<QVariant> values;
    };
    QList<Row> live;
    for (int r = 0; r < rows; ++r) {
        if (cursor.state(r) == store::RowState::Deleted)
            continue;
        Row row{r, decimalOf(cursor.valueAt(r, lineColumn)).toDouble(), {}};
        // The full rows are copied before anything is written, because the loop below overwrites
        // cells whose old values another row still needs.
        for (int c = 0; c < columns; ++c)
            row.values.append(cursor.valueAt(r, c));
        live.append(row);
    }
    QList<Row> ordered = live;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Row& a, const Row& b) { return a.line < b.line; });
    // The ordered values go into the live rows from the top, so the cursor
    // shows its lines in order without deleting and appending any.
    for (int i = 0; i < live.size(); ++i) {
        const int at = live[i].at;
        for (int c = 0; c < columns; ++c) {
            const QVariant v = c == lineColumn ? QVariant::fromValue(Decimal(i + 1, 0).rounded(1)) : ordered[i].values[c];
            // Cells that already hold the value are not set, so lines already in order are not
            // marked as changed for nothing.
            if (cursor.valueAt(at, c) != v)
                if (auto s = cursor.setValueAt(at, c, v); !s)
                    return s;
        }
    }
    if (cursor.reccount() > 0)
        return cursor.first();
    return Status::ok();
}

// ---- posting ---------------------------------------------------------------

int amountDecimals(const core::Globals& g)
{
    // The setting allows four decimals; the amount fields hold two.
    bool ok = false;
    const int d = g.getNmark(QStringLiteral("3"), core::m3_242_acamtdec, 1).toInt(&ok);
    // A setting of "4" is held to 2 and "0" stays 0; a blank or unreadable one gives 2.
    return ok ? std::clamp(d, 0, kAmountDecimals) : kAmountDecimals;
}

// Rounds each line before adding, as postVouchers stores rounded lines and the header total must
// equal their sum. Three lines of 0.004 at two decimals total 0.00, not the 0.01 that rounding
// their sum would give.
std::pair<Decimal, Decimal> lineTotals(const QList<VoucherLine>& lines, int decimals)
{
    Decimal debit(0, decimals), credit(0, decimals);
    for (const auto& l : lines) {
        debit += l.debit.rounded(decimals);
        credit += l.credit.rounded(decimals);
    }
    return {debit, credit};
}

// Number and document are added only when they are not blank.
QString unbalancedMessage(bool english, const QString& accno, const QString& document)
{
    QString text = store::uiText(english, "W借貸金額不平衡", "WDebit and credit do not balance");
    if (!accno.trimmed().isEmpty())
        text += store::uiText(english, " (傳票 %1)", " (voucher %1)").arg(accno.trimmed());
    if (!document.trimmed().isEmpty())
        text += store::uiText(english, " (單據 %1)", " (document %1)").arg(document.trimmed());
    return text;
}

// Reads the stored rows back and returns a number that fails, or an empty string when none does.
// An empty list passes without a query.
Result<QString> firstUnbalanced(Store& st, const QStringList& numbers)
{
    for (int from = 0; from < numbers.size(); from += kProofSlice) {
        QStringList marks;
        QVariantMap params;
        for (int i = from; i < std::min<int>(numbers.size(), from + kProofSlice); ++i) {
            const QString p = QStringLiteral("n%1").arg(i - from);
            marks.append(u':' + p);
            params.insert(p, numbers.at(i));
        }
        const QString in = marks.join(u',');
        // A voucher fails when its number holds more than one header, or its
        // lines' debit and credit differ at two decimals.
        const QString sql = QStringLiteral(
            "SELECT accno FROM ga.acc WHERE accno IN (%1) GROUP BY accno HAVING count(*) <> 1 "
            "UNION ALL "
            "SELECT accno FROM ga.acitem WHERE accno IN (%1) GROUP BY accno "
            "HAVING round(sum(pricea) * 100) <> round(sum(priceb) * 100) "
            "ORDER BY 1 LIMIT 1").arg(in);
        // Slices are checked in turn and the search stops at the first with a failure, so the
        // answer is the lowest failing number of that slice, not necessarily of the whole list.
        auto q = st.exec(sql, params);
        if (!q)
            return q.status();
        if (q->next())
            return q->value(0).toString();
    }
    return QString();
}

// Posts a batch under the vouchers' own numbers, replacing what is stored under them. Whatever
// fails in the checks leaves the database untouched; a failure in writeVouchers does not, so the
// caller must roll back.
Status postVouchers(Store& st, const QList<Voucher>& vouchers, int decimals)
{
    if (st.transactionDepth() == 0)
        return Status::fail(QStringLiteral("vouchers are posted inside the caller's transaction"));
    const bool en = st.english();

    // Everything is checked before the first write.
    QSet<QString> seen;
    for (const auto& v : vouchers) {
        // Numbers are compared and stored trimmed, so "A1" and "A1 " in one batch count as a
        // repeat. Without this test the batch would write two headers for one number.
        const QString no = v.accno.trimmed();
        if (no.isEmpty())
            return Status::fail(store::uiText(en, "S傳票號碼不可空白", "SThe voucher number cannot be blank"));
        if (v.accno.size() > kNumberWidth)
            return Status::fail(store::uiText(en, "S傳票號碼過長: %1", "SThe voucher number is too long: %1").arg(no));
        if (seen.contains(no))
            return Status::fail(store::uiText(en, "S傳票號碼重複: %1", "SThe voucher number is repeated: %1").arg(no));
        seen.insert(no);
        for (const auto& l : v.lines)
            if (!l.debit.isValid() || !l.credit.isValid() || !l.debit.fits(kAmountWidth, decimals) || !l.credit.fits(kAmountWidth, decimals))
                return Status::fail(amountMisfit(en, no));
        const auto [debit, credit] = lineTotals(v.lines, decimals);
        // Lines that fit one by one can still add up to a total too large for the header's field.
        if (!debit.fits(kAmountWidth, decimals) || !credit.fits(kAmountWidth, decimals))
            return Status::fail(amountMisfit(en, no));
        // A voucher without lines passes here, since both totals are 0.
        if (debit != credit)
            return Status::fail(unbalancedMessage(en, no, v.document));
    }

    VoucherRows rows;
    rows.headerColumns = {QStringLiteral("accno"), QStringLiteral("accdate"), QStringLiteral("indate"), QStringLiteral("memo"),
                          QStringLiteral("tpricea"), QStringLiteral("tpriceb")};
    rows.lineColumns = {QStringLiteral("accno"),  QStringLiteral("accdate"), QStringLiteral("indate"), QStringLiteral("line_no"),
                        QStringLiteral("itemno"), QStringLiteral("pricea"),  QStringLiteral("priceb"), QStringLiteral("memo"),
                        QStringLiteral("deptno"), QStringLiteral("caseno")};
    // The callers' other fields become columns of their own; a voucher or
    // line without one stores the field's empty value.
    const int headerFixed = int(rows.headerColumns.size());
    const int lineFixed = int(rows.lineColumns.size());
    for (const auto& v : vouchers) {
        // An extra field named like a fixed column adds no column, so the fixed value is the one
        // stored; indate on a line is the exception, handled below.
        for (auto it = v.extra.cbegin(); it != v.extra.cend(); ++it)
            if (!rows.headerColumns.contains(it.key()))
                rows.headerColumns.append(it.key());
        for (const auto& l : v.lines)
            for (auto it = l.extra.cbegin(); it != l.extra.cend(); ++it)
                if (!rows.lineColumns.contains(it.key()))
                    rows.lineColumns.append(it.key());
    }
    const QString indate = QStringLiteral("indate");
    for (const auto& v : vouchers) {
        const QString no = v.accno.trimmed();
        if (!v.document.isEmpty())
            rows.documents.insert(no, v.document);
        QList<VoucherLine> lines = v.lines;
        // Sorts and numbers a copy, so the caller's vouchers keep their order and line numbers.
        chkline(lines);
        const auto [debit, credit] = lineTotals(lines, decimals);
        // A voucher without a valid indate takes its accdate, and its lines inherit the result
        // unless a line brings an indate of its own.
        const QDate voucherIndate = v.indate.isValid() ? v.indate : v.accdate;
        QVariantList header{no, v.accdate, voucherIndate, v.memo, QVariant::fromValue(debit), QVariant::fromValue(credit)};
        for (int c = headerFixed; c < rows.headerColumns.size(); ++c)
            header.append(v.extra.value(rows.headerColumns.at(c)));
        rows.headers.append(header);
        for (const auto& l : lines) {
            QVariantList row{no,
                             v.accdate,
                             l.extra.contains(indate) ? l.extra.value(indate) : QVariant(voucherIndate),
                             l.lineNo,
                             l.itemno,
                             QVariant::fromValue(l.debit.rounded(decimals)),
                             QVariant::fromValue(l.credit.rounded(decimals)),
                             l.memo,
                             l.deptno,
                             l.caseno};
            for (int c = lineFixed; c < rows.lineColumns.size(); ++c)
                row.append(l.extra.value(rows.lineColumns.at(c)));
            rows.lines.append(row);
        }
    }
    return writeVouchers(st, rows, VoucherNumbers::Replaced);
}

// Expects finished rows and proves them only after writing. Without Replaced nothing is deleted
// first, and a header already stored under the same number shows up in the proof as a second one.
Status writeVouchers(Store& st, const VoucherRows& rows, VoucherNumbers replace)
{
    if (st.transactionDepth() == 0)
        return Status::fail(QStringLiteral("vouchers are written inside the caller's transaction"));
    const int numberColumn = int(rows.headerColumns.indexOf(QStringLiteral("accno")));
    if (numberColumn < 0 || !rows.lineColumns.contains(QStringLiteral("accno")))
        return Status::fail(QStringLiteral("voucher rows without their number"));
    // The lock comes before the delete and the proof, so that another session cannot change the
    // same vouchers between the steps.
    if (auto s = holdJournal(st); !s)
        return s;
    QStringList numbers;
    numbers.reserve(rows.headers.size());
    for (const QVariantList& h : rows.headers)
        numbers.append(h.value(numberColumn).toString().trimmed());
    if (replace == VoucherNumbers::Replaced) {
        // A number may be stored padded or trimmed: both forms are cleared.
        for (int from = 0; from < numbers.size(); from += kProofSlice) {
            QStringList marks;
            QVariantMap params;
            for (int i = from; i < std::min<int>(numbers.size(), from + kProofSlice); ++i) {
                // Each number binds two parameters, so a full slice of 400 numbers sends 800.
                const QString a = QStringLiteral("a%1").arg(i - from), b = QStringLiteral("b%1").arg(i - from);
                marks << u':' + a << u':' + b;
                params.insert(a, numbers.at(i));
                params.insert(b, padded(numbers.at(i)));
            }
            for (const char* table : {"ga.acitem", "ga.acc"})
                if (auto s = st.run(QStringLiteral("DELETE FROM %1 WHERE accno IN (%2)").arg(QLatin1String(table), marks.join(u',')), params);
                    !s)
                    return s;
        }
    }
    if (auto s = insertRows(st, QStringLiteral("ga"), QStringLiteral("acc"), rows.headerColumns, rows.headers); !s)
        return s;
    if (auto s = insertRows(st, QStringLiteral("ga"), QStringLiteral("acitem"), rows.lineColumns, rows.lines); !s)
        return s;
    auto failed = firstUnbalanced(st, numbers);
    if (!failed)
        return failed.status();
    // The rows are already in the tables at this point; the failure must lead the caller to roll
    // back. Documents are keyed by trimmed number, hence the trim in the look-up.
    if (!failed->isEmpty())
        return Status::fail(unbalancedMessage(st.english(), *failed, rows.documents.value(failed->trimmed())));
    return Status::ok();
}

// Removes a voucher's lines and header in both stored forms. The answer is true only if a header
// was deleted: lines found without a header are removed too, but give false.
Result<bool> unpostVoucher(Store& st, const QString& accno)
{
    const QString no = accno.trimmed();
    const QVariantMap p{{QStringLiteral("a"), no}, {QStringLiteral("b"), padded(no)}};
    // holdJournal refuses to work outside a transaction, so the lock is taken only when one is
    // open. Callers that need both deletes to stand or fall together must open one.
    if (st.transactionDepth() > 0)
        if (auto s = holdJournal(st); !s)
            return s;
    if (auto s = st.run(QStringLiteral("DELETE FROM ga.acitem WHERE accno IN (:a, :b)"), p); !s)
        return s;
    auto n = st.runCounted(QStringLiteral("DELETE FROM ga.acc WHERE accno IN (:a, :b)"), p);
    if (!n)
        return n.status();
    return *n > 0;
}

// Looks in the journal first and then in the cash vouchers, which share the numbers. It sees
// stored vouchers only, so a number taken from the counter but not yet saved counts as unused.
Result<bool> voucherNumberUsed(Store& st, const QString& accno)
{
    const QString no = accno.trimmed();
    auto v = st.scalar(QStringLiteral("SELECT count(*) FROM ga.acc WHERE accno IN (:a, :b)"),
                       {{QStringLiteral("a"), no}, {QStringLiteral("b"), padded(no)}});
    if (!v)
        return v.status();
    if (v->toInt() > 0)
        return true;
    v = st.scalar(QStringLiteral("SELECT count(*) FROM ga.cashacc WHERE accno IN (:a, :b)"),
                  {{QStringLiteral("a"), no}, {QStringLiteral("b"), padded(no)}});
    if (!v)
        return v.status();
    return v->toInt() > 0;
}

// Locks headers and lines in one call, for the functions that change both tables. Without a
// transaction there would be nothing for the lock to last through, so that case is refused.
Status holdJournal(Store& st)
{
    if (st.transactionDepth() == 0)
        return Status::fail(QStringLiteral("the journal is held inside a transaction"));
    return st.lockTables({QStringLiteral("ga.acc"), QStringLiteral("ga.acitem")});
}

} // namespace vn::accounting
