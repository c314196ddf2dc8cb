#pragma once
// What the store's two Qt SQL drivers share: transactions run as plain
// statements, the features they offer, and which bound values are NULL.

#include "store/decimal.h"
#include "store/preparedcache.h"

#include <QByteArrayView>
#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QVariant>

class QSqlQuery;

namespace vn::store {

class StatementDriver : public QSqlDriver {
public:
    using QSqlDriver::QSqlDriver;

    bool hasFeature(DriverFeature feature) const override;
    bool beginTransaction() override { return run("BEGIN"); }
    bool commitTransaction() override { return run("COMMIT"); }
    bool rollbackTransaction() override { return run("ROLLBACK"); }

    // A bound value that goes to the engine as NULL: none at all, or a null
    // text, byte string, date or time stamp.
    static bool isNullValue(const QVariant& value);
    // The text a bound value holds, read in place; nullptr when it holds
    // another type. Told by the value's type record alone, as it is asked
    // for every value of every statement.
    static const QString* textIn(const QVariant& value)
    {
        return value.data_ptr().typeInterface() == QMetaType::fromType<QString>().iface() ? static_cast<const QString*>(value.constData())
                                                                                        : nullptr;
    }

protected:
    // Runs one statement without values; false (and the error set) on failure.
    virtual bool run(const char* sql) = 0;
};

// One column of a result's current row as the engine holds it, read
// without the QVariant value() makes of it: a text or byte string points
// into the engine's own buffer and holds only until the row moves on.
struct RawCell {
    enum Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* data = nullptr;     // Text (UTF-8) and Blob
    int size = 0;
    // The value as value() answers it.
    QVariant toVariant() const;
};

// What the two drivers' results share: the store hands them a statement's
// values by position, in one list. Qt's own binding keeps a name and an
// index list for every value, which cost more than the engine's work on
// statements of many values.
class StatementResult : public QSqlResult {
public:
    using QSqlResult::QSqlResult;
    // The values of the next exec, by position, in place of any bound through Qt.
    void setPositionalValues(QVariantList values)
    {
        m_values = std::move(values);
        m_direct = true;
    }
    // The next exec reads its rows forwards as they are asked for, never
    // holding them all: a failure can then come after some rows, as the
    // lastError of the next() that returns false.
    void setReadForwards() { m_forwards = true; }
    // With setReadForwards: another statement on the connection ends the
    // read, rather than having the rest of its rows read and kept, and the
    // read stops as though its rows had ended, with interrupted() set. For
    // a long pass whose rest would not fit in memory and whose reader can
    // go on by a statement of its own from the last row it took.
    void setGivesWay() { m_givesWay = true; }
    // Whether the last read forwards stopped so. An engine whose reads never
    // need the connection alone is never interrupted.
    virtual bool interrupted() const { return false; }
    // The caller does not look at the next exec's answer before its next
    // statement: an engine may send it with that one (its failure is then
    // that statement's).
    void setAnswerCanWait() { m_answerCanWait = true; }
    // The engine form of the text the next prepare is given, with its hash
    // and whether it holds a colon, as the caller keeps them for a text it
    // runs again: the prepare then neither converts nor hashes it. Used
    // only when the prepared text is that very string.
    void setKnownText(const QString& text, const PreparedKey& key, bool colon)
    {
        m_known = KnownText{text.constData(), text.size(), key, colon};
    }
    // The query's result when it is one of the store's drivers'; nullptr otherwise.
    static StatementResult* of(QSqlQuery& query);

    // A result kept by the store for one text of its own runs whose answer
    // it hands to no caller (writes, locks, counts, a first value, the
    // transactions' statements): made and prepared once, then run again
    // and again without a query object, a prepare or buffers of its own.
    // Prepares `sql`, a text without a colon, for every later run.
    bool prepareKept(const QString& sql)
    {
        setForwardOnly(true);
        return savePrepare(sql);
    }
    // Runs the prepared text with `values` by position (`answerCanWait` as
    // setAnswerCanWait); false with keptError() set when it failed.
    bool runKept(QVariantList values, bool answerCanWait);
    QSqlError keptError() const { return lastError(); }
    int keptRowsChanged() { return numRowsAffected(); }
    // The first column of the answer's first row; an invalid value when it has none.
    QVariant keptFirstValue();
    // Lets go of the answer (its rows, the engine's statement while it is
    // in use) and keeps the text prepared for the next run.
    virtual void finishKept() = 0;
    // The current row's column as the engine holds it, for a reader of many
    // values that converts them itself; false when the driver offers no
    // such read for it (value() reads it then).
    virtual bool cell(int column, RawCell& out)
    {
        Q_UNUSED(column);
        Q_UNUSED(out);
        return false;
    }

    // The current row's first `n` columns in one call, for a reader of many
    // columns of many rows: each value's text as the engine holds it in
    // UTF-8 (a number as its text; NULL as the empty text, with `nulls`
    // set), valid until the query moves on. False where the driver offers
    // no such read, or holds one of the columns in another form than its
    // text: the reads of one column below serve then.
    virtual bool rowTexts(int n, QByteArrayView* texts, bool* nulls)
    {
        Q_UNUSED(n);
        Q_UNUSED(texts);
        Q_UNUSED(nulls);
        return false;
    }

    // Typed reads of column `i` of the row the query stands on, for loops
    // over many rows: no QVariant is made, and a text is only decoded when
    // the caller asks for a QString. A column out of range or off a row reads
    // as NULL. NULL reads as 0, the empty text and the empty date.
    virtual bool isNullAt(int i) = 0;
    // The value's text as the engine holds it in UTF-8 (a number as its
    // text); valid until the query moves to another row or runs again.
    virtual QByteArrayView utf8At(int i) = 0;
    virtual qint64 integerAt(int i) = 0;
    virtual double realAt(int i) = 0;
    // The number at `scale` decimals, rounded half away from zero as a
    // field of that scale stores it (a real by its shortest decimal form);
    // a text that is no number reads as invalid.
    virtual Decimal decimalAt(int i, int scale) = 0;
    QString textAt(int i) { return QString::fromUtf8(utf8At(i)); }
    // A stored date ("YYYY-MM-DD"); the empty date for '' and NULL, an
    // invalid one for any other text.
    QDate dateAt(int i) { return dateOf(utf8At(i)); }

    // The shared conversions behind the typed reads.
    static QDate dateOf(QByteArrayView text);
    static Decimal decimalOf(double value, int scale);
    static Decimal decimalOf(QByteArrayView text, int scale);
    static Decimal decimalOf(const QVariant& value, int scale);

protected:
    // The key of `query`: the one handed with setKnownText for that very
    // string, otherwise made from it now.
    PreparedKey keyOf(const QString& query) const { return knows(query) ? m_known.key : PreparedKey(query.toUtf8()); }
    // Whether `query` holds a colon.
    bool hasColon(const QString& query) const { return knows(query) ? m_known.colon : query.contains(u':'); }
    // The text handed is for one prepare only.
    void forgetKnownText() { m_known = KnownText{}; }
    QVariantList valuesToBind() const { return m_direct ? m_values : boundValues(); }
    bool readsForwards() const { return m_forwards; }
    bool givesWay() const { return m_givesWay; }
    bool answerCanWait() const { return m_answerCanWait; }
    // A new statement starts without values, read whole and waited for.
    void clearPositionalValues()
    {
        m_values.clear();
        m_direct = false;
        m_forwards = false;
        m_givesWay = false;
        m_answerCanWait = false;
    }

private:
    bool knows(const QString& query) const { return m_known.data && m_known.data == query.constData() && m_known.size == query.size(); }
    struct KnownText {
        const QChar* data = nullptr;
        qsizetype size = 0;
        PreparedKey key;
        bool colon = false;
    };
    KnownText m_known;
    bool m_keptFailed = false;   // the last kept run failed: its error is cleared before the next
    QVariantList m_values;
    bool m_direct = false;
    bool m_forwards = false;
    bool m_givesWay = false;
    bool m_answerCanWait = false;
};

} // namespace vn::store
