#include "store/pgdriver.h"

#include "store/pqlibrary.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <poll.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace vn::store {

namespace {

constexpr int kMostDeferred = 256;   // statements sent ahead before their answers are read

// Type identities of the built-in types (pg_type.oid).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case kBool: return QMetaType::fromType<bool>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4:
    case kOid: return QMetaType::fromType<int>();
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::fromType<double>();
    case kDate: return QMetaType::fromType<QDate>();
    case kTimestamp:
    case kTimestampTz: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

// The engine's own words, with the SQLSTATE code after them.
QSqlError resultError(const PGresult* res, pg_conn* conn, const QString& what, QSqlError::ErrorType type)
{
    QString text = QString::fromUtf8(res ? pq().PQresultErrorMessage(res) : pq().PQerrorMessage(conn));
    if (text.isEmpty() && conn)
        text = QString::fromUtf8(pq().PQerrorMessage(conn));
    QString code;
    if (res) {
        code = QString::fromLatin1(pq().PQresultErrorField(res, PG_DIAG_SQLSTATE));
        if (!code.isEmpty())
            text += QStringLiteral("(%1)").arg(code);
    }
    return QSqlError(what, text, type, code);
}

QByteArray textOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? "true" : "false";
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::LongLong: return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QByteArray: return "\\x" + v.toByteArray().toHex();
    default: return v.toString().toUtf8();
    }
}

// The statement's keyword at `*from` on, upper case; `*from` moves past it.
QByteArray nextWord(const QByteArray& sql, qsizetype* from)
{
    qsizetype i = *from;
    while (i < sql.size() && (std::isspace(uchar(sql[i])) || sql[i] == '('))
        ++i;
    qsizetype j = i;
    while (j < sql.size() && std::isalpha(uchar(sql[j])))
        ++j;
    *from = j;
    return sql.mid(i, j - i).toUpper();
}

// Statements whose only answer is success and that only mean something
// inside an open transaction: their answers can wait for the next
// statement's. A lock is not among them: whoever takes one may act on
// holding it before running anything else.
bool answerCanWait(const QByteArray& word, const QByteArray& second)
{
    return word == "BEGIN" || word == "SAVEPOINT" || word == "RELEASE" || (word == "SET" && second == "LOCAL");
}

// The server answers a COMMIT of a transaction that a failed statement
// ended with success and the tag ROLLBACK: nothing of it was stored, which
// the caller must hear as a failure.
bool commitRolledBack(const PGresult* res)
{
    return res && pq().PQresultStatus(res) == PGRES_COMMAND_OK && qstrcmp(pq().PQcmdStatus(const_cast<PGresult*>(res)), "ROLLBACK") == 0;
}

QSqlError rolledBackError()
{
    return QSqlError(QStringLiteral("Unable to commit"),
                     QStringLiteral("the transaction was rolled back: a statement in it had failed"), QSqlError::TransactionError,
                     QStringLiteral("25P02"));
}

// `?` markers to $1, $2 … outside literals and quoted names (all of them
// ASCII, so the UTF-8 text is scanned as it stands).
QByteArray numberedMarkers(const QByteArray& sql, int* count)
{
    QByteArray out;
    out.reserve(sql.size() + 8);
    int n = 0;
    char quote = 0;
    for (const char c : sql) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$';
            out += QByteArray::number(++n);
        } else {
            out += c;
        }
    }
    *count = n;
    return out;
}

} // namespace

class PgResult final : public StatementResult {
public:
    explicit PgResult(PgDriver* driver) : StatementResult(driver), m_driver(driver) {}
    ~PgResult() override { clearResult(); }

protected:
    QVariant handle() const override { return QVariant(); }

    bool reset(const QString& query) override { return prepare(query) && exec(); }

    // Qt looks through every statement for named marks and writes it out
    // again, which costs more than the rest of the client's work on it; the
    // store's statements carry positional marks only, so a text without a
    // colon is prepared as it stands.
    bool savePrepare(const QString& query) override
    {
        if (hasColon(query))
            return QSqlResult::savePrepare(query);
        clear();
        setQuery(query);
        return prepare(query);
    }

    bool prepare(const QString& query) override
    {
        // The key handed for this very text is taken before it is let go:
        // otherwise every statement's text would be converted and hashed again.
        const PreparedKey key = keyOf(query);
        forgetKnownText();
        clearPositionalValues();
        clearResult();
        m_interrupted = false;
        setSelect(false);
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        if (!m_driver)
            return false;
        const PgDriver::Shape& shape = m_driver->shapeOf(key);
        m_key = shape.sql;
        m_markers = shape.markers;
        m_answerCanWait = shape.answerCanWait;
        m_reads = shape.reads;
        m_keep = shape.keep;
        m_changesStructure = shape.changesStructure;
        m_commits = shape.commits;
        m_undoes = shape.undoes;
        m_rollsBack = shape.rollsBack;
        return true;
    }

    bool exec() override
    {
        clearResult();
        setAt(QSql::BeforeFirstRow);
        pg_conn* conn = m_driver ? m_driver->connection() : nullptr;
        if (!conn) {
            setLastError(QSqlError(QStringLiteral("Driver not loaded"), QString(), QSqlError::ConnectionError));
            return false;
        }
        const QVariantList values = valuesToBind();
        if (values.size() != m_markers) {
            setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
            return false;
        }
        QVarLengthArray<const char*, 64> pointers(values.size());
        writeTexts(values, pointers.data());
        if (m_driver->pumping()) {
            setLastError(QSqlError(QStringLiteral("Unable to execute statement"),
                                   QStringLiteral("another statement of this connection is running"), QSqlError::StatementError));
            return false;
        }
        // Another query still handing over its rows gets the rest of them now.
        m_driver->settleStream();
        // A rollback undoes what was sent ahead of it, failed or not: their
        // answers are read first, so that a failure among them cannot keep
        // the rollback itself from running. Such a failure may have ended
        // the transaction on the server already; nothing is left to roll back then.
        if (m_undoes) {
            SqlFailure ignored;
            m_driver->settleDeferred(&ignored);
            if (m_rollsBack && pq().PQtransactionStatus(conn) == PQTRANS_IDLE) {
                setActive(true);
                return true;
            }
        }
        const bool watched = m_driver->watching() && !runsAfterCancel(m_key.sql);
        if (watched && m_driver->cancelled()) {
            // Stopped by the user before it began.
            setLastError(QSqlError(QStringLiteral("Unable to execute statement"), QStringLiteral("canceling statement due to user request"),
                                   QSqlError::StatementError, QStringLiteral("57014")));
            return false;
        }
        if ((m_answerCanWait || answerCanWait()) && !watched) {
            SqlFailure error;
            // A statement prepared here first needs the answers of those sent ahead.
            if (m_keep && !m_driver->isPrepared(m_key) && !m_driver->settleDeferred(&error)) {
                setLastError(*error);
                return false;
            }
            const QByteArray name = m_keep ? m_driver->preparedName(m_key, &error) : QByteArray();
            if ((m_keep && name.isEmpty()) || !m_driver->defer(name, m_key.sql, int(values.size()), pointers.constData(), &error)) {
                setLastError(*error);
                return false;
            }
            setSelect(false);
            setActive(true);
            return true;
        }
        const bool forwards = readsForwards() && m_reads;
        // The statements sent ahead are answered with this one, unless it
        // is watched, read forwards or has to be prepared first, or is a
        // text that may hold several statements (all but a commit of those
        // not kept prepared): then they are answered first.
        if (m_driver->hasDeferred()
            && (watched || forwards || (m_keep && !m_driver->isPrepared(m_key)) || (!m_keep && !m_commits))) {
            SqlFailure error;
            if (!m_driver->settleDeferred(&error)) {
                setLastError(*error);
                return false;
            }
        }
        if (forwards)
            return execForwards(conn, int(values.size()), pointers.constData());
        if (m_driver->hasDeferred()) {
            SqlFailure error;
            QByteArray name;
            if (m_keep)
                name = m_driver->preparedName(m_key, &error);
            m_result = m_driver->execBehindDeferred(name, m_key.sql, int(values.size()), pointers.constData(), &error);
            if (!m_result) {
                setLastError(*error);
                return false;
            }
        } else if (m_keep) {
            SqlFailure error;
            const QByteArray name = m_driver->preparedName(m_key, &error);
            if (name.isEmpty()) {
                setLastError(*error);
                return false;
            }
            if (watched)
                m_result = pq().PQsendQueryPrepared(conn, name.constData(), int(values.size()), pointers.constData(), nullptr, nullptr, 0)
                    ? m_driver->awaitResult() : nullptr;
            else
                m_result = pq().PQexecPrepared(conn, name.constData(), int(values.size()), pointers.constData(), nullptr, nullptr, 0);
        } else if (watched) {
            const int sent = values.isEmpty()
                ? pq().PQsendQuery(conn, m_key.sql.constData())
                : pq().PQsendQueryParams(conn, m_key.sql.constData(), int(values.size()), nullptr, pointers.constData(), nullptr, nullptr, 0);
            m_result = sent ? m_driver->awaitResult() : nullptr;
        } else if (values.isEmpty()) {
            m_result = pq().PQexec(conn, m_key.sql.constData());
        } else {
            m_result = pq().PQexecParams(conn, m_key.sql.constData(), int(values.size()), nullptr, pointers.constData(), nullptr, nullptr, 0);
        }
        const ExecStatusType status = m_result ? pq().PQresultStatus(m_result) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            setLastError(resultError(m_result, conn, QStringLiteral("Unable to execute statement"), QSqlError::StatementError));
            clearResult();
            return false;
        }
        if (m_commits && commitRolledBack(m_result)) {
            setLastError(rolledBackError());
            clearResult();
            return false;
        }
        if (m_changesStructure)
            m_driver->forgetPrepared();
        setSelect(status == PGRES_TUPLES_OK);
        setActive(true);
        return true;
    }

    bool fetch(int i) override
    {
        if (m_streamed)
            return i == (at() == QSql::BeforeFirstRow ? 0 : at() + 1) && fetchNext();
        if (!isSelect() || !m_result || i < 0 || i >= pq().PQntuples(m_result))
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return m_streamed ? at() == QSql::BeforeFirstRow && fetchNext() : fetch(0); }
    bool fetchLast() override { return !m_streamed && m_result && fetch(pq().PQntuples(m_result) - 1); }
    bool fetchNext() override
    {
        if (!m_streamed)
            return fetch(at() + 1);
        if (m_result)
            pq().PQclear(m_result);
        m_result = nullptr;
        PGresult* r = takeStreamed();
        const ExecStatusType status = r ? pq().PQresultStatus(r) : PGRES_TUPLES_OK;
        if (status == PGRES_SINGLE_TUPLE) {
            m_result = r;
            setAt(at() == QSql::BeforeFirstRow ? 0 : at() + 1);
            return true;
        }
        // The end, or a failure after some rows.
        if (status != PGRES_TUPLES_OK)
            setLastError(resultError(r, m_driver ? m_driver->connection() : nullptr, QStringLiteral("Unable to fetch row"),
                                     QSqlError::StatementError));
        pq().PQclear(r);
        dropStream();
        return false;
    }

    QVariant data(int i) override
    {
        if (!m_result || at() < 0 || i < 0 || i >= pq().PQnfields(m_result))
            return QVariant();
        const int row = this->row();
        const Oid type = pq().PQftype(m_result, i);
        if (pq().PQgetisnull(m_result, row, i))
            return QVariant(metaTypeOf(type));
        const char* val = pq().PQgetvalue(m_result, row, i);
        switch (type) {
        case kBool: return QVariant(val[0] == 't');
        case kInt8: return QVariant(qlonglong(std::strtoll(val, nullptr, 10)));
        case kInt2:
        case kInt4:
        case kOid: return QVariant(int(std::strtol(val, nullptr, 10)));
        case kNumeric:
        case kFloat4:
        case kFloat8: {
            if (type == kNumeric && numericalPrecisionPolicy() == QSql::HighPrecision)
                return QString::fromLatin1(val);
            const double d = QByteArray(val).toDouble();
            switch (numericalPrecisionPolicy()) {
            case QSql::LowPrecisionInt32: return QVariant(d).toInt();
            case QSql::LowPrecisionInt64: return QVariant(d).toLongLong();
            default: return d;
            }
        }
        case kDate: return QDate::fromString(QString::fromLatin1(val), Qt::ISODate);
        case kTimestamp:
        case kTimestampTz: return QDateTime::fromString(QString::fromLatin1(val), Qt::ISODate);
        case kBytea: {
            size_t len = 0;
            unsigned char* raw = pq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &len);
            const QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(len));
            pq().PQfreemem(raw);
            return out;
        }
        default: return QString::fromUtf8(val, pq().PQgetlength(m_result, row, i));
        }
    }
    bool isNull(int i) override { return !m_result || at() < 0 || pq().PQgetisnull(m_result, row(), i); }

public:
    // A column as the server sent it: numbers by their kind, any other
    // text (numerics and dates too) as its text, as data() would read
    // them. Truth values, byte strings and time stamps go through data().
    bool cell(int i, RawCell& out) override
    {
        if (!onColumn(i))
            return false;
        const int row = this->row();
        const Oid type = pq().PQftype(m_result, i);
        if (type == kBool || type == kBytea || type == kTimestamp || type == kTimestampTz)
            return false;
        if (pq().PQgetisnull(m_result, row, i)) {
            out.kind = RawCell::Null;
            return true;
        }
        const char* val = pq().PQgetvalue(m_result, row, i);
        switch (type) {
        case kInt8:
        case kInt2:
        case kInt4:
        case kOid:
            out.kind = RawCell::Integer;
            out.integer = std::strtoll(val, nullptr, 10);
            break;
        case kFloat4:
        case kFloat8:
            out.kind = RawCell::Real;
            out.real = QByteArrayView(val, pq().PQgetlength(m_result, row, i)).toDouble();
            break;
        default:
            out.kind = RawCell::Text;
            out.data = val;
            out.size = pq().PQgetlength(m_result, row, i);
            break;
        }
        return true;
    }
    // Every value comes as text: the typed reads convert it in place. A
    // long report reads every column of millions of rows this way, so each
    // read asks the library for the value's text and length alone: the
    // columns' count and kinds are taken once per statement, and a NULL's
    // empty text reads as the empty value that its test would give.
    bool isNullAt(int i) override { return !onRow(i) || m_api->PQgetisnull(m_result, row(), i); }
    // A row read whole, for the reports' long reads: the library is asked
    // for each value's text and length only, and for its NULL mark only
    // where the text is empty. Reals are read as numbers (decimalAt), so
    // a row holding one is read a column at a time.
    bool rowTexts(int n, QByteArrayView* texts, bool* nulls) override
    {
        if (!onRow(0) || n > m_types.size() || m_hasReals)
            return false;
        const int r = row();
        for (int c = 0; c < n; ++c) {
            const int length = m_api->PQgetlength(m_result, r, c);
            texts[c] = QByteArrayView(m_api->PQgetvalue(m_result, r, c), length);
            nulls[c] = length == 0 && m_api->PQgetisnull(m_result, r, c);
        }
        return true;
    }

    QByteArrayView utf8At(int i) override
    {
        if (!onRow(i))
            return {};
        const int r = row();
        return QByteArrayView(m_api->PQgetvalue(m_result, r, i), m_api->PQgetlength(m_result, r, i));
    }
    qint64 integerAt(int i) override
    {
        if (!onRow(i))
            return 0;
        const char* val = m_api->PQgetvalue(m_result, row(), i);
        if (m_types[i] == kBool)
            return val[0] == 't' ? 1 : 0;
        return std::strtoll(val, nullptr, 10);
    }
    double realAt(int i) override
    {
        // The C locale's point, whatever the program's locale.
        return onRow(i) ? utf8At(i).toDouble() : 0;
    }
    Decimal decimalAt(int i, int scale) override
    {
        if (!onRow(i))
            return Decimal(0, scale);
        // The row checked once: the text read here, not through utf8At.
        const int r = row();
        const QByteArrayView text(m_api->PQgetvalue(m_result, r, i), m_api->PQgetlength(m_result, r, i));
        switch (m_types[i]) {
        case kFloat4:
        case kFloat8: return decimalOf(text.toDouble(), scale);
        default: return decimalOf(text, scale);
        }
    }

protected:
    int size() override { return m_result && isSelect() && !m_streamed ? pq().PQntuples(m_result) : -1; }
    int numRowsAffected() override { return m_result && !m_streamed ? std::atoi(pq().PQcmdTuples(m_result)) : -1; }
    QSqlRecord record() const override
    {
        QSqlRecord rec;
        const PGresult* shape = m_result ? m_result : m_ahead.isEmpty() ? nullptr : m_ahead.first();
        if (shape && isSelect())
            for (int c = 0; c < pq().PQnfields(shape); ++c)
                rec.append(QSqlField(QString::fromUtf8(pq().PQfname(shape, c)), metaTypeOf(pq().PQftype(shape, c))));
        return rec;
    }
    void detachFromResultSet() override { clearResult(); }

public:
    void finishKept() override
    {
        clearResult();
        clearPositionalValues();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
    }

    // Another statement needs the connection: the rows not yet handed over
    // are read now and kept, or, for a read that gives way, dropped.
    void readAhead()
    {
        if (m_givesWay) {
            m_interrupted = true;
            dropStream();
            return;
        }
        pg_conn* conn = m_driver ? m_driver->connection() : nullptr;
        while (m_live && conn) {
            PGresult* r = pq().PQgetResult(conn);
            if (!r)
                break;
            m_ahead.append(r);
        }
        endLive();
    }
    // The connection closed under the read: nothing more comes.
    void connectionClosed() { m_live = false; }
    bool interrupted() const override { return m_interrupted; }

private:
    // Row by row: the server's rows come one result each as they are asked
    // for. The first is waited for here, so a statement that fails at once
    // fails its exec, as when read whole.
    // A read of many rows is kept prepared only where the server's plan for
    // any values takes the same steps as its plan for the values given
    // (PgDriver::preparedForwards): after a few runs the server takes a
    // prepared statement's plan for any values, which guesses a bound range
    // to hold a few rows, and a page of a long list after a key could then
    // sort every row past that key. Elsewhere it is planned for its values.
    bool execForwards(pg_conn* conn, int count, const char* const* values)
    {
        const PGTransactionStatusType tx = pq().PQtransactionStatus(conn);
        m_insideTransaction = tx == PQTRANS_INTRANS || tx == PQTRANS_INERROR;
        m_givesWay = givesWay();
        m_interrupted = false;
        const QByteArray name = m_keep ? m_driver->preparedForwards(m_key, count, values) : QByteArray();
        const int sent = !name.isEmpty() ? pq().PQsendQueryPrepared(conn, name.constData(), count, values, nullptr, nullptr, 0)
                                         : pq().PQsendQueryParams(conn, m_key.sql.constData(), count, nullptr, values, nullptr, nullptr, 0);
        if (!sent) {
            setLastError(resultError(nullptr, conn, QStringLiteral("Unable to execute statement"), QSqlError::StatementError));
            return false;
        }
        pq().PQsetSingleRowMode(conn);
        PGresult* first = m_driver->nextResult();
        const ExecStatusType status = first ? pq().PQresultStatus(first) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE) {
            m_ahead.append(first);
            m_streamed = true;
            m_live = true;
            m_driver->streamFrom(this);
            setSelect(true);
            setActive(true);
            return true;
        }
        // No row or a failure: the statement is over.
        while (PGresult* r = pq().PQgetResult(conn))
            pq().PQclear(r);
        if (status != PGRES_TUPLES_OK) {
            setLastError(resultError(first, conn, QStringLiteral("Unable to execute statement"), QSqlError::StatementError));
            pq().PQclear(first);
            return false;
        }
        m_result = first;
        setSelect(true);
        setActive(true);
        return true;
    }

    // Every value's text, ended by a NUL for libpq, in the result's one
    // buffer, kept from run to run; `pointers` gets each text's start
    // (nullptr for NULL) once the buffer has stopped growing. Texts, nearly
    // all short and ASCII, go in as UTF-8 without a copy of their own.
    void writeTexts(const QVariantList& values, const char** pointers)
    {
        const qsizetype n = values.size();
        QVarLengthArray<qsizetype, 64> starts(n);
        qsizetype at = 0;
        auto room = [&](qsizetype need) {
            if (m_texts.size() < at + need)
                m_texts.resize(std::max(at + need, 2 * m_texts.size() + 256));
            return m_texts.data() + at;
        };
        for (qsizetype i = 0; i < n; ++i) {
            const QVariant& v = values[i];
            starts[i] = -1;
            if (const QString* text = StatementDriver::textIn(v)) {
                if (text->isNull())
                    continue;
                const qsizetype length = text->size();
                char* to = room(3 * length + 1);
                const char16_t* from = reinterpret_cast<const char16_t*>(text->constData());
                qsizetype k = 0;
                for (; k < length && from[k] < 0x80; ++k)
                    to[k] = char(from[k]);
                if (k < length)
                    k = m_encoder.appendToBuffer(to + k, QStringView(from + k, length - k)) - to;
                to[k] = '\0';
                starts[i] = at;
                at += k + 1;
            } else if (const int type = v.metaType().id(); type == QMetaType::Int || type == QMetaType::LongLong) {
                // Whole numbers (row identities, line numbers, flags) are
                // most of the rest: written in place, as textOf would.
                const qint64 n = type == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                                        : *static_cast<const qlonglong*>(v.constData());
                char* to = room(21);
                char* end = std::to_chars(to, to + 20, n).ptr;
                *end = '\0';
                starts[i] = at;
                at += (end - to) + 1;
            } else if (!StatementDriver::isNullValue(v)) {
                const QByteArray t = textOf(v);
                char* to = room(t.size() + 1);
                std::memcpy(to, t.constData(), size_t(t.size()) + 1);
                starts[i] = at;
                at += t.size() + 1;
            }
        }
        for (qsizetype i = 0; i < n; ++i)
            pointers[i] = starts[i] < 0 ? nullptr : m_texts.constData() + starts[i];
    }

    int row() const { return m_streamed ? 0 : at(); }
    // Whether column `i` of a current row can be read by the typed reads;
    // the statement's shape is taken from its first row met. A streamed
    // result is the current row alone.
    Q_ALWAYS_INLINE bool onRow(int i)
    {
        if (!m_result || (!m_streamed && at() < 0))
            return false;
        if (Q_UNLIKELY(!m_shaped))
            takeShape();
        return i >= 0 && i < m_types.size();
    }
    Q_NEVER_INLINE void takeShape()
    {
        m_api = &pq();
        const int n = m_api->PQnfields(m_result);
        m_types.resize(n);
        m_hasReals = false;
        for (int c = 0; c < n; ++c) {
            m_types[c] = m_api->PQftype(m_result, c);
            m_hasReals = m_hasReals || m_types[c] == kFloat4 || m_types[c] == kFloat8;
        }
        m_shaped = true;
    }
    // Whether column `i` of a current row can be read.
    bool onColumn(int i) const { return onColumn(pq(), i); }
    bool onColumn(const PqApi& p, int i) const { return m_result && at() >= 0 && i >= 0 && i < p.PQnfields(m_result); }

    PGresult* takeStreamed()
    {
        if (!m_ahead.isEmpty())
            return m_ahead.takeFirst();
        if (!m_live || !m_driver)
            return nullptr;
        PGresult* r = m_driver->nextResult();
        if (!r)
            endLive();
        return r;
    }

    void endLive()
    {
        m_live = false;
        if (m_driver)
            m_driver->streamEnded(this);
    }

    // The read is over or given up: what is left of it is read and dropped,
    // so the connection is free again. Outside a transaction a long rest is
    // cancelled on the server rather than read; inside one a cancel would
    // end the transaction, so it is read to its end.
    void dropStream()
    {
        for (PGresult* r : std::as_const(m_ahead))
            pq().PQclear(r);
        m_ahead.clear();
        pg_conn* conn = m_driver ? m_driver->connection() : nullptr;
        if (m_live && conn) {
            int dropped = 0;
            while (PGresult* r = pq().PQgetResult(conn)) {
                pq().PQclear(r);
                if (++dropped == kDropBeforeCancel && !m_insideTransaction)
                    if (PGcancel* cancel = pq().PQgetCancel(conn)) {
                        char error[256];
                        pq().PQcancel(cancel, error, int(sizeof error));
                        pq().PQfreeCancel(cancel);
                    }
            }
        }
        if (m_live)
            endLive();
        m_streamed = false;
    }

    void clearResult()
    {
        m_shaped = false;
        if (m_result)
            pq().PQclear(m_result);
        m_result = nullptr;
        if (m_streamed)
            dropStream();
    }

    static constexpr int kDropBeforeCancel = 1000;

    QPointer<PgDriver> m_driver;   // gone when the connection is removed first
    PGresult* m_result = nullptr;
    PreparedKey m_key;   // the text with $n markers, and its hash
    int m_markers = 0;
    bool m_keep = false;
    bool m_changesStructure = false;
    bool m_answerCanWait = false;
    bool m_commits = false;
    bool m_undoes = false;
    bool m_rollsBack = false;
    bool m_reads = false;               // a query that gives rows
    // Read forwards: `m_result` holds the current row alone, rows read
    // ahead wait in `m_ahead`, and while `m_live` more come from the server.
    bool m_streamed = false;
    bool m_live = false;
    bool m_insideTransaction = false;
    bool m_givesWay = false;            // another statement drops the rest (setGivesWay)
    bool m_interrupted = false;         // and did
    QList<PGresult*> m_ahead;
    // The current statement's columns' kinds, for the typed reads.
    bool m_shaped = false;
    const PqApi* m_api = nullptr;
    QVarLengthArray<Oid, 64> m_types;
    bool m_hasReals = false;            // among them
    QByteArray m_texts;   // the bound values' texts of the last run
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

PgDriver::PgDriver(QObject* parent) : StatementDriver(parent) {}

PgDriver::~PgDriver() { close(); }

namespace {
QString conninfoValue(QString s)
{
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + s + u'\'';
}
} // namespace

bool PgDriver::open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
                    const QString& options)
{
    if (isOpen())
        close();
    QString missing;
    if (!pqLibrary().open(false, &missing)) {
        setLastError(QSqlError(QStringLiteral("Unable to connect"), missing, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    QStringList parts;
    if (!host.isEmpty())
        parts << QStringLiteral("host=") + conninfoValue(host);
    if (!db.isEmpty())
        parts << QStringLiteral("dbname=") + conninfoValue(db);
    if (!user.isEmpty())
        parts << QStringLiteral("user=") + conninfoValue(user);
    if (!password.isEmpty())
        parts << QStringLiteral("password=") + conninfoValue(password);
    if (port > 0)
        parts << QStringLiteral("port=%1").arg(port);
    if (!options.isEmpty())
        parts << options;   // already in libpq's key='value' form
    m_conn = pq().PQconnectdb(parts.join(u' ').toUtf8().constData());
    if (pq().PQstatus(m_conn) != CONNECTION_OK) {
        setLastError(resultError(nullptr, m_conn, QStringLiteral("Unable to connect"), QSqlError::ConnectionError));
        pq().PQfinish(m_conn);
        m_conn = nullptr;
        setOpenError(true);
        return false;
    }
    pq().PQsetClientEncoding(m_conn, "UTF8");
    setOpen(true);
    setOpenError(false);
    if (!run("SET datestyle TO ISO")) {
        close();
        setOpenError(true);
        return false;
    }
    return true;
}

bool PgDriver::stillConnected()
{
    if (!m_conn)
        return false;
    // The server's last words and then the end of the stream come in two
    // reads; each returns at once.
    if (m_deferred == 0 && !m_streaming)
        for (int i = 0; i < 2 && pq().PQstatus(m_conn) == CONNECTION_OK; ++i)
            if (!pq().PQconsumeInput(m_conn))
                break;
    return pq().PQstatus(m_conn) == CONNECTION_OK;
}

void PgDriver::close()
{
    if (!m_conn)
        return;
    if (m_streaming)
        m_streaming->connectionClosed();
    m_streaming = nullptr;
    m_deferred = 0;
    m_deferredSql.clear();
    m_cache.clear([](const QByteArray&) {});
    pq().PQfinish(m_conn);
    m_conn = nullptr;
    setOpen(false);
    setOpenError(false);
}

QSqlResult* PgDriver::createResult() const
{
    return new PgResult(const_cast<PgDriver*>(this));
}

bool PgDriver::run(const char* sql)
{
    if (!m_conn)
        return false;
    // What was sent ahead belongs to the transaction this may end: its
    // failure is this statement's, except for a rollback, which undoes it anyway.
    settleStream();
    SqlFailure ahead;
    if (!settleDeferred(&ahead) && qstrcmp(sql, "ROLLBACK") != 0) {
        setLastError(*ahead);
        return false;
    }
    PGresult* res = pq().PQexec(m_conn, sql);
    const bool rolledBack = qstrcmp(sql, "COMMIT") == 0 && commitRolledBack(res);
    const bool ok = res && pq().PQresultStatus(res) == PGRES_COMMAND_OK && !rolledBack;
    if (rolledBack)
        setLastError(rolledBackError());
    else if (!ok)
        setLastError(resultError(res, m_conn, QString::fromLatin1(sql), QSqlError::TransactionError));
    pq().PQclear(res);
    return ok;
}


QByteArray PgDriver::preparedName(const PreparedKey& sql, SqlFailure* error)
{
    if (auto name = m_cache.find(sql))
        return *name;
    const QByteArray name = "vn_" + QByteArray::number(++m_nextName);
    PGresult* res = pq().PQprepare(m_conn, name.constData(), sql.sql.constData(), 0, nullptr);
    const bool ok = res && pq().PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = resultError(res, m_conn, QStringLiteral("Unable to prepare statement"), QSqlError::StatementError);
    pq().PQclear(res);
    if (!ok)
        return {};
    if (auto evicted = m_cache.insert(sql, name))
        pq().PQclear(pq().PQexec(m_conn, QByteArray("DEALLOCATE " + *evicted).constData()));
    return name;
}

namespace {

// The steps of a plan as EXPLAIN (COSTS OFF) writes it: each node's line
// (its kind, index and table), without the conditions and keys below it,
// which name the values the plan was made for.
QByteArrayList planSteps(pg_result* res)
{
    QByteArrayList steps;
    for (int row = 0; row < pq().PQntuples(res); ++row) {
        QByteArray line = QByteArray(pq().PQgetvalue(res, row, 0)).trimmed();
        if (line.startsWith("->"))
            line = line.mid(2).trimmed();
        // A detail line: "Index Cond: …", "Sort Key: …", "Workers Planned: 2".
        const qsizetype colon = line.indexOf(": ");
        if (colon > 0 && std::all_of(line.cbegin(), line.cbegin() + colon, [](char c) { return std::isalpha(uchar(c)) || c == ' ' || c == '-'; }))
            continue;
        steps.append(line);
    }
    return steps;
}

} // namespace

QByteArray PgDriver::preparedForwards(const PreparedKey& sql, int count, const char* const* values)
{
    if (auto known = m_forwardsKept.constFind(sql); known != m_forwardsKept.cend())
        return *known ? preparedName(sql, nullptr) : QByteArray();
    // Only on an idle connection: a refused check then ends nothing of the caller's.
    if (pq().PQtransactionStatus(m_conn) != PQTRANS_IDLE || m_deferred > 0 || m_streaming)
        return {};
    auto plan = [this](pg_result* res) -> std::optional<QByteArrayList> {
        std::optional<QByteArrayList> steps;
        if (res && pq().PQresultStatus(res) == PGRES_TUPLES_OK)
            steps = planSteps(res);
        pq().PQclear(res);
        return steps;
    };
    const QByteArray name = preparedName(sql, nullptr);
    bool keep = false;
    if (!name.isEmpty()) {
        const QByteArray explain = "EXPLAIN (COSTS OFF) ";
        const std::optional<QByteArrayList> custom
            = plan(pq().PQexecParams(m_conn, QByteArray(explain + sql.sql).constData(), count, nullptr, values, nullptr, nullptr, 0));
        // The plan for any values does not look at them: each is bound as NULL.
        QByteArrayList nulls(count, "NULL");
        const QByteArray execute = explain + "EXECUTE " + name + (count > 0 ? '(' + nulls.join(", ") + ')' : QByteArray());
        pq().PQclear(pq().PQexec(m_conn, "BEGIN; SET LOCAL plan_cache_mode = force_generic_plan"));
        const std::optional<QByteArrayList> generic = plan(pq().PQexec(m_conn, execute.constData()));
        pq().PQclear(pq().PQexec(m_conn, "ROLLBACK"));
        keep = custom && generic && !custom->isEmpty() && *custom == *generic;
    }
    // Texts made up on the fly (values written into them) do not pile up.
    if (m_forwardsKept.size() >= 256)
        m_forwardsKept.clear();
    m_forwardsKept.insert(sql, keep);
    return keep ? name : QByteArray();
}

void PgDriver::forgetPrepared()
{
    // A structure change may change a plan's steps: each text is checked again.
    m_forwardsKept.clear();
    if (m_cache.size() == 0)
        return;
    m_cache.clear([](const QByteArray&) {});
    pq().PQclear(pq().PQexec(m_conn, "DEALLOCATE ALL"));
}

const PgDriver::Shape& PgDriver::shapeOf(const PreparedKey& query)
{
    if (auto it = m_shapes.constFind(query); it != m_shapes.cend())
        return *it;
    Shape shape;
    shape.sql = PreparedKey(numberedMarkers(query.sql, &shape.markers));
    qsizetype at = 0;
    const QByteArray word = nextWord(shape.sql.sql, &at);
    const QByteArray second = nextWord(shape.sql.sql, &at);
    shape.answerCanWait = shape.markers == 0 && answerCanWait(word, second);
    shape.undoes = word == "ROLLBACK" || word == "ABORT";
    shape.rollsBack = shape.undoes && second != "TO";
    shape.reads = word == "SELECT" || word == "WITH" || word == "VALUES";
    shape.keep = shape.reads || word == "INSERT" || word == "UPDATE" || word == "DELETE";
    shape.changesStructure = word == "CREATE" || word == "ALTER" || word == "DROP";
    shape.commits = word == "COMMIT" || word == "END";
    // Texts made up on the fly (values written into them) do not pile up.
    if (m_shapes.size() >= 1024)
        m_shapes.clear();
    return *m_shapes.insert(query, shape);
}

void PgDriver::settleStream()
{
    if (m_streaming)
        m_streaming->readAhead();
}

void PgDriver::streamEnded(PgResult* result)
{
    if (m_streaming == result)
        m_streaming = nullptr;
}

bool PgDriver::defer(const QByteArray& name, const QByteArray& sql, int count, const char* const* values, SqlFailure* error)
{
    settleStream();
    if (m_deferred == 0 && pq().PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF && !pq().PQenterPipelineMode(m_conn)) {
        *error = resultError(nullptr, m_conn, QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
        return false;
    }
    // libpq copies the values into the message as it is sent.
    const int sent = !name.isEmpty() ? pq().PQsendQueryPrepared(m_conn, name.constData(), count, values, nullptr, nullptr, 0)
                                     : pq().PQsendQueryParams(m_conn, sql.constData(), count, nullptr, values, nullptr, nullptr, 0);
    if (!sent) {
        *error = resultError(nullptr, m_conn, QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
        // What went out before is answered; the pipeline ends.
        SqlFailure ahead;
        if (m_deferred > 0 && !settleDeferred(&ahead))
            *error = ahead;
        else if (m_deferred == 0)
            pq().PQexitPipelineMode(m_conn);
        return false;
    }
    m_deferredSql.append(sql);
    // A long run of them is answered now and then, not held to the end.
    if (++m_deferred >= kMostDeferred)
        return settleDeferred(error);
    return true;
}

bool PgDriver::settleDeferred(SqlFailure* error)
{
    if (m_deferred == 0)
        return true;
    SqlFailure failure;
    finishPipeline(false, &failure);
    if (!failure)
        return true;
    *error = failure;
    return false;
}

PGresult* PgDriver::execBehindDeferred(const QByteArray& name, const QByteArray& sql, int count, const char* const* values,
                                       SqlFailure* error)
{
    const int sent = !name.isEmpty() ? pq().PQsendQueryPrepared(m_conn, name.constData(), count, values, nullptr, nullptr, 0)
                                     : pq().PQsendQueryParams(m_conn, sql.constData(), count, nullptr, values, nullptr, nullptr, 0);
    if (!sent) {
        const QSqlError notSent = resultError(nullptr, m_conn, QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
        if (settleDeferred(error))
            *error = notSent;
        return nullptr;
    }
    SqlFailure failure;
    PGresult* res = finishPipeline(true, &failure);
    if (failure) {
        *error = failure;
        pq().PQclear(res);
        return nullptr;
    }
    return res;
}

PGresult* PgDriver::finishPipeline(bool statement, SqlFailure* error)
{
    // Each statement's answers end with a null result; the sync point ends them all.
    const bool synced = pq().PQpipelineSync(m_conn);
    const int answers = m_deferred + (statement ? 1 : 0);
    m_deferred = 0;
    const QList<QByteArray> sent = std::exchange(m_deferredSql, {});
    PGresult* last = nullptr;
    for (int i = 0; synced && i < answers; ++i) {
        PGresult* answer = nullptr;
        while (PGresult* r = pq().PQgetResult(m_conn)) {
            if (answer)
                pq().PQclear(answer);
            answer = r;
        }
        const ExecStatusType status = answer ? pq().PQresultStatus(answer) : PGRES_FATAL_ERROR;
        const bool failed = status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR;
        if (failed && !*error)
            *error = resultError(answer, m_conn, QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
        if (!failed && answer && i < sent.size()) {
            const char* command = pq().PQcmdStatus(answer);
            const bool inserted = qstrncmp(command, "INSERT", 6) == 0;
            if (inserted || qstrncmp(command, "DELETE", 6) == 0)
                if (const int rows = std::atoi(pq().PQcmdTuples(answer)); rows > 0)
                    m_addedAhead[sent[i]] += inserted ? rows : -rows;
        }
        if (i == answers - 1 && statement) {
            last = answer;
        } else {
            pq().PQclear(answer);
        }
        if (!answer && pq().PQstatus(m_conn) == CONNECTION_BAD)
            break;
    }
    if (synced) {
        // The sync point's own result.
        if (PGresult* r = pq().PQgetResult(m_conn))
            pq().PQclear(r);
    } else if (!*error) {
        *error = resultError(nullptr, m_conn, QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
    }
    if (!pq().PQexitPipelineMode(m_conn) && !*error)
        *error = resultError(nullptr, m_conn, QStringLiteral("Unable to execute statement"), QSqlError::ConnectionError);
    return last;
}

PGresult* PgDriver::awaitResult()
{
    waitWhileBusy();
    // One statement gives one result; the last one stands, as PQexec's does.
    PGresult* last = nullptr;
    while (PGresult* r = pq().PQgetResult(m_conn)) {
        if (last)
            pq().PQclear(last);
        last = r;
    }
    return last;
}

PGresult* PgDriver::nextResult()
{
    if (watching())
        waitWhileBusy();
    return pq().PQgetResult(m_conn);
}

void PgDriver::waitWhileBusy()
{
    QElapsedTimer pumped;
    pumped.start();
    bool cancelAsked = false;
    while (pq().PQisBusy(m_conn)) {
        pollfd fd{pq().PQsocket(m_conn), POLLIN, 0};
        if (::poll(&fd, 1, std::clamp(m_watch.pumpMs, 1, 50)) < 0 && errno != EINTR)
            break;
        if (!pq().PQconsumeInput(m_conn))
            break;   // the connection failed: PQgetResult tells
        if (m_watch.pump && pumped.elapsed() >= m_watch.pumpMs) {
            m_pumping = true;
            m_watch.pump();
            m_pumping = false;
            pumped.restart();
        }
        if (!cancelAsked && m_watch.cancelled()) {
            cancelAsked = true;
            if (PGcancel* cancel = pq().PQgetCancel(m_conn)) {
                char error[256];
                if (!pq().PQcancel(cancel, error, int(sizeof error)))
                    qWarning("store: the server did not take the cancel request: %s", error);
                pq().PQfreeCancel(cancel);
            }
        }
    }
}

} // namespace vn::store
