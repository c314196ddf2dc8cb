#include "core/numbering.h"

#include "core/counterrecord.h"
#include "core/globals.h"
#include "core/numberingkinds.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace vn::core {

using store::Result;
using store::Status;
using store::Store;

namespace {

constexpr int kSerialDigits = 5;
constexpr int kSerialLimit = 100000;   // five digits

Result<QString> tableName(const QString& name)
{
    const QString t = store::Dialect::qualifiedTableName(name);
    if (t.isEmpty())
        return Result<QString>::fail(QStringLiteral("invalid table name: %1").arg(name.trimmed()));
    return t;
}

Result<QString> fieldName(const QString& name)
{
    const QString n = name.trimmed();
    if (!store::Dialect::isIdentifier(n))
        return Result<QString>::fail(QStringLiteral("invalid field name: %1").arg(n));
    return n.toLower();
}

// The refusals carry their kind letter: a screen shows them as they stand.
QString usedUp(bool english)
{
    return store::uiText(english, "W編號已用完,無法產生新編號", "WThe numbers are used up; no new number can be given");
}

QString periodUsedUp(bool english, const QString& prefix)
{
    return store::uiText(english, "W本期(%1)的編號已用完,無法產生新編號", "WThe numbers of the period %1 are used up; no new number can be given")
        .arg(prefix);
}

QString serialText(qint64 serial, int digits) { return QStringLiteral("%1").arg(serial, digits, 10, QLatin1Char('0')); }

// Leading digits as a number, like reading "12  " or "12A" as 12; blank is 0.
qint64 leadingNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    qint64 n = 0;
    for (QChar c : t) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// The serial of a letter-serial number or counter: the five characters
// after the letter, which is one character. A blank letter setting gives
// numbers of five digits alone, whose serial is all of them; a counter
// that starts with a blank was written so by earlier versions.
qint64 serialOf(const QString& counter)
{
    QStringView t(counter);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    if (t.size() == kSerialDigits && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return leadingNumber(t);
    return leadingNumber(t.mid(1, kSerialDigits));
}

// The letter of a letter-serial number: one character, or none for a blank
// letter setting (a code with a leading blank is one nobody can type).
QString serialLetter(const QString& letter) { return letter.trimmed(); }

// The letter a letter-serial number was given: none for five digits alone.
QString letterOfNumber(const QString& number)
{
    const QString t = number.trimmed();
    return t.size() > kSerialDigits ? t.left(1) : QString();
}

// A counter table with its counter record (appended blank when it has none).
struct Counter {
    QString table;
    QString field;
    qint64 rid = 0;
    QString value;
};

// The record that holds the counter: the same one the settings screens edit.
Result<bool> readFirst(Store& st, Counter& c)
{
    const QString rid = store::Dialect::rowIdentity();
    auto q = st.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4 LIMIT 1").arg(rid, c.field, c.table, counterRecordOrder(c.table)));
    if (!q)
        return q.status();
    if (!q->next())
        return false;
    c.rid = q->value(0).toLongLong();
    c.value = q->value(1).toString();
    return true;
}

// Reads the counter record inside a transaction that is already writing.
Status readOrAppend(Store& st, Counter& c)
{
    auto found = readFirst(st, c);
    if (!found)
        return found.status();
    if (*found)
        return Status::ok();
    if (auto s = st.run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(c.table)); !s)
        return s;
    found = readFirst(st, c);
    if (!found)
        return found.status();
    return *found ? Status::ok() : Status::fail(QStringLiteral("counter record missing in %1").arg(c.table));
}

// Nothing is read back: the commit or the next statement brings its answer.
Status writeCounter(Store& st, const Counter& c, const QString& value)
{
    return st.runAhead(QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :rid").arg(c.table, c.field, store::Dialect::rowIdentity()),
                  {{QStringLiteral("v"), value}, {QStringLiteral("rid"), c.rid}});
}

Result<Counter> counterOf(const QString& table, const QString& field)
{
    auto t = tableName(table);
    if (!t)
        return t.status();
    auto f = fieldName(field);
    if (!f)
        return f.status();
    Counter c;
    c.table = *t;
    c.field = *f;
    return c;
}

// Runs `body` in a write transaction that holds the counter table's lock,
// committed when the body succeeds, rolled back otherwise.
template <class T>
Result<T> underLock(Store& st, const QString& table, const std::function<Result<T>()>& body)
{
    // Inside a caller's transaction the take is that transaction's: a
    // failure fails the caller, whose rollback takes back what the take
    // wrote, so no savepoint of its own is needed.
    std::optional<store::Transaction> tx;
    if (st.transactionDepth() == 0) {
        tx.emplace(st);
        if (!*tx)
            return tx->status();
    }
    // The counter is read right after: the lock's answer comes with the read's.
    if (auto s = st.lockTables({table}, true); !s)
        return s;
    auto result = body();
    if (!result || !tx)
        return result;
    if (auto s = tx->commit(); !s)
        return s;
    return result;
}

Result<QString> underLock(Store& st, const QString& table, const std::function<Result<QString>()>& body)
{
    return underLock<QString>(st, table, body);
}

// Runs `compute` on the counter record: for a preview without a lock (an
// empty table gets its blank record first, in a short write of its own);
// for a take inside a write transaction committed before returning.
// `compute` returns the number and, for a take, sets what to store.
using Compute = std::function<Result<QString>(const Counter& c, QString* store)>;

Result<QString> onCounter(Store& st, const QString& table, const QString& field, CounterUse use, const Compute& compute)
{
    auto counter = counterOf(table, field);
    if (!counter)
        return counter.status();
    Counter c = *counter;
    if (use == CounterUse::Preview) {
        auto found = readFirst(st, c);
        if (!found)
            return found.status();
        if (!*found) {
            auto appended = underLock(st, c.table, [&]() -> Result<QString> {
                if (auto s = readOrAppend(st, c); !s)
                    return s;
                return QString();
            });
            if (!appended)
                return appended;
        }
        return compute(c, nullptr);
    }

    return underLock(st, c.table, [&]() -> Result<QString> {
        if (auto s = readOrAppend(st, c); !s)
            return s;
        QString newValue;
        auto number = compute(c, &newValue);
        if (!number)
            return number;
        if (!newValue.isNull())
            if (auto s = writeCounter(st, c, newValue); !s)
                return s;
        return number;
    });
}

// Whether the document table holds a number that begins with `number`.
Result<bool> numberUsed(Store& st, const QString& docTable, const QString& docField, const QString& number)
{
    // The texts that begin with a number follow it at once in the order of
    // the number field's index, so the first key from the number on tells:
    // one indexed step, the same on a year of documents as on none.
    auto q = st.exec(QStringLiteral("SELECT %2 FROM %1 WHERE %2 >= :p ORDER BY %2 LIMIT 1").arg(docTable, docField),
                     {{QStringLiteral("p"), number}});
    if (!q)
        return q.status();
    return q->next() && q->value(0).toString().startsWith(number);
}

// Handing back: when `previous` is the last number the counter gave, the
// counter steps back so that number is given again; otherwise nothing
// changes. Returns `previous`.
Result<QString> handBack(const Counter& c, const QString& previous, QString* store)
{
    const qint64 s = serialOf(c.value);
    if (!previous.trimmed().isEmpty() && s > 0 && serialOf(previous) == s)
        *store = letterOfNumber(previous) + serialText(s - 1, kSerialDigits);
    return previous;
}

// The counter value each counter record last showed this connection, so a
// preview can read the counter and look up the number it leads to in one
// statement (a read outside a transaction costs the file's lock each time).
QHash<QString, QString>& knownCounters()
{
    thread_local QHash<QString, QString> known;
    return known;
}

QString counterKey(const Store& st, const Counter& c) { return st.connectionName() + u'|' + c.table + u'|' + c.field; }

void noteCounter(const Store& st, const Counter& c, const QString& value)
{
    QHash<QString, QString>& known = knownCounters();
    if (known.size() > 256)
        known.clear();
    known.insert(counterKey(st, c), value);
}

// The preview of a letter-serial number in one read, when the counter
// still holds the value last seen and the number after it is free;
// nullopt sends the caller the long way (the counter moved, the number is
// in use, there is no counter record yet).
Result<std::optional<QString>> previewAtOnce(Store& st, const Counter& c, const QString& letter, const QString& docTable,
                                             const QString& docField)
{
    const auto known = knownCounters().constFind(counterKey(st, c));
    if (known == knownCounters().constEnd())
        return std::optional<QString>();
    const QString number = serialLetter(letter) + serialText((serialOf(*known) + 1) % kSerialLimit, kSerialDigits);
    auto q = st.exec(QStringLiteral("SELECT %1, (SELECT %4 FROM %3 WHERE %4 >= :p ORDER BY %4 LIMIT 1) FROM %2 ORDER BY %5 LIMIT 1")
                         .arg(c.field, c.table, docTable, docField, counterRecordOrder(c.table)),
                     {{QStringLiteral("p"), number}});
    if (!q)
        return q.status();
    if (!q->next() || q->value(0).toString() != *known || q->value(1).toString().startsWith(number))
        return std::optional<QString>();
    return std::optional<QString>(number);
}

// The record of a period in a dated counter table that holds its highest
// number: day and month records share the table, so a period's records are
// those of its prefix and of its length. Without one, `rid` is -1 and the
// highest number is the prefix and zeros.
struct PeriodRecord {
    Counter record;
    QString highest;
    bool found() const { return record.rid >= 0; }
};

Result<PeriodRecord> periodRecord(Store& st, const Counter& c, const QString& prefix, int serialLength)
{
    const int total = int(prefix.size()) + serialLength;
    auto q = st.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE substr(%2, 1, %4) = :p AND length(%2) = %5")
                         .arg(store::Dialect::rowIdentity(), c.field, c.table)
                         .arg(prefix.size())
                         .arg(total),
                     {{QStringLiteral("p"), prefix}});
    if (!q)
        return q.status();
    PeriodRecord p{c, {}};
    p.record.rid = -1;
    while (q->next()) {
        const QString v = q->value(1).toString();
        if (p.record.rid < 0 || v > p.highest) {
            p.highest = v;
            p.record.rid = q->value(0).toLongLong();
        }
    }
    if (!p.found())
        p.highest = prefix + QString(serialLength, u'0');
    return p;
}

// Stores `value` as the period's last number: in its record, or in a new
// one for a period not numbered yet.
Status storePeriod(Store& st, const PeriodRecord& p, const QString& value)
{
    if (p.found())
        return writeCounter(st, p.record, value);
    return st.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(p.record.table, p.record.field), {{QStringLiteral("v"), value}});
}

} // namespace

Result<QString> getbno(Store& st, const QString& counterTable, const QString& counterField, const QString& letter,
                       CounterUse use, const QString& previous, const QString& documentTable, const QString& numberField)
{
    auto doc = tableName(documentTable);
    if (!doc)
        return doc.status();
    auto docField = fieldName(numberField);
    if (!docField)
        return docField.status();
    if (use == CounterUse::Preview) {
        auto counter = counterOf(counterTable, counterField);
        if (!counter)
            return counter.status();
        auto quick = previewAtOnce(st, *counter, letter, *doc, *docField);
        if (!quick)
            return quick.status();
        if (*quick)
            return **quick;
    }
    return onCounter(st, counterTable, counterField, use, [&](const Counter& c, QString* store) -> Result<QString> {
        if (use == CounterUse::HandBack)
            return handBack(c, previous, store);
        noteCounter(st, c, c.value);
        qint64 candidate = serialOf(c.value) + 1;
        // The step grows by one at every number found in use: S+1, S+2, S+4, S+7, …
        for (qint64 step = 0, tries = 0;; ++step, ++tries) {
            if (tries > 2 * kSerialLimit)
                return Result<QString>::fail(usedUp(st.english()));
            candidate = (candidate + step) % kSerialLimit;
            const QString number = serialLetter(letter) + serialText(candidate, kSerialDigits);
            auto used = numberUsed(st, *doc, *docField, number);
            if (!used)
                return used.status();
            if (!*used) {
                if (store) {
                    *store = number;
                    noteCounter(st, c, number);
                }
                return number;
            }
        }
    });
}

Result<QString> getbotno(Store& st, const QString& counterTable, const QString& counterField, const QString& letter,
                         CounterUse use, const QString& previous, const QString& documentTable, const QString& numberField)
{
    return getbno(st, counterTable, counterField, letter, use, previous, documentTable, numberField);
}

Result<QString> getbotno(Store& st, const QString& counterTable, const QString& counterField, const QString& letter,
                         CounterUse use, const QString& previous, const QString& prefix, int serialLength)
{
    return getbotn(st, counterTable, counterField, letter, use, previous, prefix, serialLength);
}

Result<QString> getbotno2(Store& st, const QString& counterTable, const QString& counterField, const QString& letter,
                          CounterUse use, const QString& previous)
{
    return onCounter(st, counterTable, counterField, use, [&](const Counter& c, QString* store) -> Result<QString> {
        if (use == CounterUse::HandBack)
            return handBack(c, previous, store);
        const qint64 next = serialOf(c.value) + 1;
        if (next >= kSerialLimit)
            return Result<QString>::fail(usedUp(st.english()));
        const QString number = serialLetter(letter) + serialText(next, kSerialDigits);
        if (store)
            *store = number;
        return number;
    });
}

Result<QString> getbotn(Store& st, const QString& counterTable, const QString& counterField, const QString& letter,
                        CounterUse use, const QString& previous, const QString& prefix, int serialLength,
                        const QString& serialType)
{
    Q_UNUSED(serialType);   // both types number the same way
    auto counter = counterOf(counterTable, counterField);
    if (!counter)
        return counter.status();
    const Counter c = *counter;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    if (!digits.match(prefix).hasMatch() || serialLength < 1 || serialLength > 8)
        return Result<QString>::fail(QStringLiteral("invalid period prefix or serial length"));
    auto run = [&]() -> Result<QString> {
        auto period = periodRecord(st, c, prefix, serialLength);
        if (!period)
            return period.status();
        const QString& highest = period->highest;
        const Counter& record = period->record;
        const qint64 highestRid = record.rid;
        const QStringView serialPart = QStringView(highest).mid(prefix.size());
        if (use == CounterUse::HandBack) {
            const QString prev = previous.trimmed();
            if (highestRid >= 0 && prev == letter + highest && leadingNumber(serialPart) > 0) {
                const QString lower = prefix + serialText(leadingNumber(serialPart) - 1, serialLength);
                if (auto s = writeCounter(st, record, lower); !s)
                    return s;
            }
            return previous;
        }
        // After the last serial of a period the next "number" would be one of
        // the following period, which may be given already: refuse instead.
        if (serialPart == QString(serialLength, u'9'))
            return Result<QString>::fail(periodUsedUp(st.english(), prefix));
        const QString next = prefix + serialText(leadingNumber(serialPart) + 1, serialLength);
        if (use == CounterUse::Take)
            if (const Status s = storePeriod(st, *period, next); !s)
                return s;
        return QString(letter + next);
    };

    if (use == CounterUse::Preview)
        return run();
    return underLock(st, c.table, run);
}

Result<QString> getbotn2(Store& st, const QString& counterTable, const QString& counterField, const QString& prefix,
                         CounterUse use, const QString& previous, const QString& period, int serialLength,
                         const QString& kind)
{
    Q_UNUSED(kind);   // both kinds give the same text for every width in use
    if (use != CounterUse::Preview && st.transactionDepth() > 0)
        return Result<QString>::fail(QStringLiteral("the daily sequence is taken outside the save's transaction"));
    const QString key = period.mid(1, 6);
    if (key.size() != 6)
        return Result<QString>::fail(QStringLiteral("invalid period: %1").arg(period));
    // What is stored holds no prefix; what was handed out carries it.
    const QString stored = previous.startsWith(prefix) ? previous.mid(prefix.size()) : previous;
    auto number = getbotn(st, counterTable, counterField, QString(), use, stored, key, serialLength);
    if (!number)
        return number;
    return QString(prefix + *number);
}

Result<QString> getmno(Store& st, const QString& counterTable, const QString& counterField, CounterUse use,
                       const QString& previous)
{
    return onCounter(st, counterTable, counterField, use, [&](const Counter& c, QString* store) -> Result<QString> {
        const qint64 current = leadingNumber(c.value);
        if (use == CounterUse::HandBack) {
            if (current > 0 && leadingNumber(previous) == current)
                *store = serialText(current - 1, 2);
            return previous;
        }
        if (current + 1 > 99)
            return Result<QString>::fail(usedUp(st.english()));
        const QString number = serialText(current + 1, 2);
        if (store)
            *store = number;
        return number;
    });
}

namespace {

// The messages name the series; the caller puts the document kind in front.
QString blockTyped(bool english, int count)
{
    return store::uiText(english, "編號方式為手動輸入,無法為 %1 張新單據自動編號", " are numbered by hand; %1 new documents cannot be numbered")
        .arg(count);
}

QString blockTooSmall(bool english, const QString& series, qint64 room, int count)
{
    return store::uiText(english, "編號 %1 只剩 %2 個,容不下 %3 張新單據", " numbers %1 have room for %2 only, not for %3 new documents")
        .arg(series)
        .arg(room)
        .arg(count);
}

// The letter-serial block: the counter's serial S, then S+1, S+2, S+4, …
// past every number in use, as getbno gives them one by one, the next one
// searched from the number after the last one given.
Result<QStringList> serialBlock(Store& st, const NumberingKind& kind, const QString& letter, const Counter& c, int count,
                                QString* last)
{
    const bool english = st.english();
    QSet<qint64> used;
    qint64 serial = serialOf(c.value);
    // The serials in use from `from` on (all of them from 0), read in one
    // range over the number index: the numbers that begin with the letter.
    auto readUsed = [&](qint64 from) -> Status {
        auto doc = tableName(QLatin1String(kind.documentTable));
        if (!doc)
            return doc.status();
        auto field = fieldName(QLatin1String(kind.numberField));
        if (!field)
            return field.status();
        auto q = st.exec(QStringLiteral("SELECT %2 FROM %1 WHERE %2 >= :lo AND %3")
                             .arg(*doc, *field, st.dialect().beginsWithSql(*field, QStringLiteral(":l"))),
                         {{QStringLiteral("lo"), QString(letter + serialText(from, kSerialDigits))}, {QStringLiteral("l"), letter}});
        if (!q)
            return q.status();
        while (q->next()) {
            const QString n = q->value(0).toString();
            const QStringView digits = QStringView(n).mid(letter.size(), kSerialDigits);
            if (digits.size() == kSerialDigits && std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch.isDigit(); }))
                used.insert(leadingNumber(digits));
        }
        return Status::ok();
    };
    qint64 room = kSerialLimit - 1 - serial;
    if (kind.checked) {
        // Most blocks fit above the counter; one that would run past 99999
        // goes on at 00000 and needs every number in use.
        const qint64 start = std::min<qint64>(serial + 1, kSerialLimit - 1);
        if (Status s = readUsed(start); !s)
            return s;
        room = kSerialLimit - start - used.size();
        if (count > room) {
            used.clear();
            if (Status s = readUsed(0); !s)
                return s;
            room = kSerialLimit - used.size();
        }
    }
    const QString series = letter + QString(kSerialDigits, u'#');
    if (count > room)
        return Result<QStringList>::fail(blockTooSmall(english, series, std::max<qint64>(room, 0), count));
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        qint64 candidate = serial + 1;
        if (kind.checked) {
            candidate %= kSerialLimit;
            for (qint64 step = 0, tries = 0; used.contains(candidate); ++tries) {
                if (tries > 2 * kSerialLimit)
                    return Result<QStringList>::fail(blockTooSmall(english, series, out.size(), count));
                ++step;
                candidate = (candidate + step) % kSerialLimit;
            }
            used.insert(candidate);
        }
        serial = candidate;
        out.append(letter + serialText(serial, kSerialDigits));
    }
    if (!out.isEmpty())
        *last = out.last();
    return out;
}

} // namespace

Result<QStringList> takeDocumentNumbers(Store& st, const Globals& g, const NumberingKind& kind, const QDate& date, int count,
                                        CounterUse use)
{
    const bool english = st.english();
    if (use == CounterUse::HandBack)
        return Result<QStringList>::fail(QStringLiteral("a block of numbers is never handed back"));
    if (count <= 0)
        return QStringList();
    const QChar mode = numberingMode(g, kind);
    if (mode == u'1')
        return Result<QStringList>::fail(blockTyped(english, count));
    QString letter = numberingLetter(g, kind);

    if (mode == u'2' || mode == u'3') {
        if (!date.isValid())
            return Result<QStringList>::fail(store::uiText(english, "日期未輸入", "The date is not entered"));
        const bool day = mode == u'2';
        if (day)
            letter.clear();
        else if (kind.monthLetter)
            letter = QString(QLatin1Char(kind.monthLetter));
        auto counter = counterOf(QLatin1String(kind.datedTable), QStringLiteral("seqno"));
        if (!counter)
            return counter.status();
        const Counter c = *counter;
        const QString prefix = periodPrefix(date, mode, g.rocYears(), kind.threeDigitYear ? 3 : 2);
        const int length = day ? 2 : 4;
        qint64 limit = 1;
        for (int i = 0; i < length; ++i)
            limit *= 10;
        auto run = [&]() -> Result<QStringList> {
            auto period = periodRecord(st, c, prefix, length);
            if (!period)
                return period.status();
            const qint64 serial = leadingNumber(QStringView(period->highest).mid(prefix.size()));
            const qint64 room = limit - 1 - serial;
            if (count > room)
                return Result<QStringList>::fail(
                    blockTooSmall(english, letter + prefix + QString(length, u'#'), std::max<qint64>(room, 0), count));
            QStringList out;
            out.reserve(count);
            for (int i = 1; i <= count; ++i)
                out.append(letter + prefix + serialText(serial + i, length));
            if (use == CounterUse::Take)
                if (const Status s = storePeriod(st, *period, prefix + serialText(serial + count, length)); !s)
                    return s;
            return out;
        };
        if (use == CounterUse::Preview)
            return run();
        return underLock<QStringList>(st, c.table, run);
    }

    auto counter = counterOf(QLatin1String(kind.counterTable), QLatin1String(kind.counterField));
    if (!counter)
        return counter.status();
    Counter c = *counter;
    if (use == CounterUse::Preview) {
        auto found = readFirst(st, c);
        if (!found)
            return found.status();
        QString last;
        return serialBlock(st, kind, letter, c, count, &last);
    }
    return underLock<QStringList>(st, c.table, [&]() -> Result<QStringList> {
        if (auto s = readOrAppend(st, c); !s)
            return s;
        QString last;
        auto numbers = serialBlock(st, kind, letter, c, count, &last);
        if (!numbers)
            return numbers;
        if (auto s = writeCounter(st, c, last); !s)
            return s;
        noteCounter(st, c, last);
        return numbers;
    });
}

QString periodPrefix(const QDate& date, QChar numberingMode, bool rocYears, int yearDigits)
{
    if (!date.isValid())
        return {};
    const int year = rocYears ? date.year() - 1911 : date.year();
    if (numberingMode == u'2')
        return serialText(year, 4) + serialText(date.month(), 2) + serialText(date.day(), 2);
    if (numberingMode == u'3' && yearDigits == 3)
        return serialText((10000 + year) % 1000, 3) + serialText(date.month(), 2);
    if (numberingMode == u'3')
        return serialText(year % 100, 2) + serialText(date.month(), 2);
    return {};
}

} // namespace vn::core
