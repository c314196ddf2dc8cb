/*
 * Splits counter numbers into letter and serial, reads the number a counter stands at, and stores
 * a typed one after comparing it with the documents already saved. Control starts in
 * storeCurrentNumber, which refuses malformed text before any lock, opens and locks the counter
 * table, and leaves the comparison and the write to writeCurrentNumber. That helper relies on
 * highestStoredSerial, which splits stored numbers with the same splitNumber as the typed text, so
 * both sides are measured alike. Reading and writing pick the counter record by one shared
 * ordering, so the record shown is the record changed.
 */
#include "settings/currentnumbers.h"

#include "core/counterrecord.h"
#include "core/workarea.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>

namespace vn::settings {

using store::Result;
using store::Status;

std::optional<SplitNumber> splitNumber(const QString& number)
{
    // Trailing blanks are the field's; a leading blank is a blank letter.
    QString t = number;
    while (t.endsWith(u' '))
        t.chop(1);
    qsizetype i = 0;
    // isDigit() also accepts digits of other scripts, so the letter may end at one; the ASCII
    // check below then refuses the text.
    while (i < t.size() && !t[i].isDigit())
        ++i;
    SplitNumber s;
    s.letter = t.left(i);
    const QString digits = t.mid(i);
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // Eighteen digits always fit a qint64, nineteen may not. "A0012" gives letter A, serial 12 and
    // digits 4; "A" alone gives serial 0 and digits 0.
    if (digits.size() > 18)
        return std::nullopt;
    s.serial = digits.toLongLong();
    s.digits = int(digits.size());
    return s;
}

Result<qint64> highestStoredSerial(store::Store& st, const core::NumberingKind& kind, const QString& letter, int digits)
{
    // Without a document table there is nothing to compare with, and 0 lets any serial through.
    if (!kind.documentTable || !kind.numberField)
        return qint64(0);
    const QString field = QLatin1String(kind.numberField);
    // Numbers of the series: the letter and then digits only, of the
    // counter's length; text order is number order among them.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE substr(%1, 1, %3) = :letter AND length(%1) = %4 "
                                    "ORDER BY %1 DESC")
                         .arg(field, QLatin1String(kind.documentTable))
                         .arg(letter.size())
                         .arg(letter.size() + digits),
                     {{QStringLiteral("letter"), letter}});
    if (!q)
        return q.status();
    // The SQL tests only prefix and length: for letter A and four digits "AB123" matches too. Such
    // rows are passed over here, and the first one that fits is the highest because the order is
    // descending.
    while (q->next()) {
        const auto s = splitNumber(q->value(0).toString());
        if (s && s->letter == letter && s->digits == digits)
            return s->serial;
    }
    return qint64(0);
}

Result<QString> currentNumber(store::Store& st, const core::NumberingKind& kind)
{
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1")
                         .arg(QLatin1String(kind.counterField), QLatin1String(kind.counterTable),
                              core::counterRecordOrder(QLatin1String(kind.counterTable))));
    if (!q)
        return q.status();
    return q->next() ? q->value(0).toString() : QString();
}

namespace {

// Checks and writes the number on the store whose counter table is locked.
Status writeCurrentNumber(store::Store& st, const core::NumberingKind& kind, const QString& caption, const SplitNumber& split,
                          const QString& typed)
{
    auto highest = highestStoredSerial(st, kind, split.letter, split.digits);
    if (!highest)
        return highest.status();
    // An equal serial passes: with A0012 stored, A0011 is refused and A0012 accepted. The message
    // pads the serial back to the typed length, so 12 reads 0012.
    if (split.serial < *highest)
        return Status::fail(store::uiText(st.english(), "%1的目前編號不可小於已使用的單號%2", "The current number of %1 cannot be below %2, already in use")
                                .arg(caption, split.letter + QString::number(*highest).rightJustified(split.digits, u'0')));
    const QString table = QLatin1String(kind.counterTable);
    const QString field = QLatin1String(kind.counterField);
    const QString rid = store::Dialect::rowIdentity();
    // The record is addressed by its row identity, so the update changes one row even if the table
    // holds several.
    auto first = st.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1").arg(rid, table, core::counterRecordOrder(table)));
    if (!first)
        return first.status();
    QString value = typed;
    while (value.endsWith(u' '))
        value.chop(1);
    // An empty counter table gets its first record here, with only this field filled.
    return first->next()
        ? st.run(QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :rid").arg(table, field, rid),
                 {{QStringLiteral("v"), value}, {QStringLiteral("rid"), first->value(0)}})
        : st.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(table, field), {{QStringLiteral("v"), value}});
}

} // namespace

Status storeCurrentNumber(core::WorkAreas& areas, const core::NumberingKind& kind, const QString& caption, const QString& typed)
{
    store::Store& st = areas.session().store();
    const auto split = splitNumber(typed);
    if (!split)
        return Status::fail(store::uiText(st.english(), "%1的目前編號須為字首加數字", "The current number of %1 must be a letter and digits")
                                .arg(caption));
    core::Globals& g = areas.globals();
    // The shared table name is replaced only around openfile() and put back before the result is
    // looked at, so a failed opening leaves the caller's value in place too.
    const QString tableName = g.ctablename;
    g.ctablename = QLatin1String(kind.counterTable);
    const Status opened = areas.openfile();
    g.ctablename = tableName;
    if (!opened)
        return opened;
    areas.lockfdb();
    const Status written = writeCurrentNumber(st, kind, caption, *split, typed);
    if (!written) {
        // Nothing was written under the lock: ending it keeps the data as it
        // was. The refusal is what the user must read first.
        if (Status released = areas.unlockdb(); !released)
            return Status::fail(written.message() + u'\n' + released.message());
        return written;
    }
    // After a successful write the result of the release is the result of the call.
    return areas.unlockdb();
}

} // namespace vn::settings
