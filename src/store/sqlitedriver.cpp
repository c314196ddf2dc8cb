#include "store/sqlitedriver.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace vn::store {

namespace {

// A statement that changes the databases' structure (CREATE, ALTER, DROP).
bool changesStructure(const QByteArray& sql)
{
    // Every statement given back asks, so the text is read in place, not copied.
    qsizetype at = 0;
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at])))
        ++at;
    for (const char* verb : {"CREATE", "DROP", "ALTER"}) {
        const qsizetype n = qsizetype(qstrlen(verb));
        if (sql.size() - at >= n && qstrnicmp(sql.constData() + at, verb, n) == 0)
            return true;
    }
    return false;
}

bool identifierByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// Whether the statement names database `name` before a dot, bare or quoted,
// in any letter case. A name in a literal or a comment counts as well,
// which only attaches a file early.
bool namesDatabase(const QByteArray& sql, const QByteArray& name)
{
    const qsizetype n = name.size();
    for (qsizetype at = sql.indexOf('.'); at >= 0; at = sql.indexOf('.', at + 1)) {
        qsizetype end = at;
        while (end > 0 && std::isspace(static_cast<unsigned char>(sql[end - 1])))
            --end;
        const bool quoted = end > 0 && (sql[end - 1] == '"' || sql[end - 1] == ']' || sql[end - 1] == '`');
        if (quoted)
            --end;
        const qsizetype begin = end - n;
        if (begin < 0 || qstrnicmp(sql.constData() + begin, name.constData(), n) != 0)
            continue;
        if (quoted ? (begin > 0 && (sql[begin - 1] == '"' || sql[begin - 1] == '[' || sql[begin - 1] == '`'))
                   : (begin == 0 || !identifierByte(sql[begin - 1])))
            return true;
    }
    return false;
}

// A statement about every file of the connection: the file list, an
// integrity check without a file named, statistics for every table.
bool asksEveryFile(const QByteArray& sql)
{
    const QByteArray lower = sql.trimmed().toLower();
    return lower.contains("database_list") || lower.contains("integrity_check") || lower.contains("quick_check") || lower == "analyze";
}

QSqlError engineError(sqlite3* db, const QString& what, QSqlError::ErrorType type)
{
    return QSqlError(what, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(), type,
                     db ? QString::number(sqlite3_errcode(db)) : QString());
}

// A statement started from a cancel watch's pump, while another one runs.
QSqlError pumpingError()
{
    return QSqlError(QStringLiteral("Unable to execute statement"), QStringLiteral("another statement of this connection is running"),
                     QSqlError::StatementError, QString::number(SQLITE_MISUSE));
}

int bindOne(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (StatementDriver::isNullValue(v))
        return sqlite3_bind_null(st, i);
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char: return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QDateTime: {
        const QByteArray t = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

class SqliteResult final : public StatementResult {
public:
    explicit SqliteResult(SqliteDriver* driver) : StatementResult(driver), m_driver(driver) { m_driver->m_results.insert(this); }
    ~SqliteResult() override
    {
        release();
        if (m_driver)
            m_driver->m_results.remove(this);
    }

    // The connection closes: the statement goes with it.
    void orphan()
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_sets.clear();
        m_driver = nullptr;
        setActive(false);
    }

protected:
    QVariant handle() const override { return QVariant(); }

    bool reset(const QString& query) override { return prepare(query) && exec(); }

    // Qt looks through every statement for named marks and writes it out
    // again, which costs more than finding the statement prepared; the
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
        PreparedKey key = keyOf(query);
        forgetKnownText();
        clearPositionalValues();
        release();
        setSelect(false);
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        m_sql = std::move(key);
        return takeStatement();
    }

    // The statement of this result's text from the connection's cache, or
    // the reason there is none (no connection, a pump running, a failed
    // prepare) as the result's error.
    bool takeStatement()
    {
        if (!m_driver || !m_driver->m_db) {
            setLastError(QSqlError(QStringLiteral("Driver not loaded"), QString(), QSqlError::ConnectionError));
            return false;
        }
        if (m_driver->m_pumping) {
            setLastError(pumpingError());
            return false;
        }
        QString error;
        m_statement = m_driver->takeStatement(m_sql, &error, &m_sets);
        if (!m_statement) {
            setLastError(QSqlError(QStringLiteral("Unable to execute statement"), error, QSqlError::StatementError));
            return false;
        }
        return true;
    }

    bool exec() override
    {
        // A kept result gave its statement back when its last run ended.
        if (!m_statement && !m_sql.sql.isEmpty() && !takeStatement())
            return false;
        if (!m_statement) {
            setLastError(QSqlError(QStringLiteral("Unable to execute statement"), QString(), QSqlError::StatementError));
            return false;
        }
        if (sqlite3_stmt_busy(m_statement))
            sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_pendingRow = false;
        m_lastRow.clear();
        setAt(QSql::BeforeFirstRow);
        const QVariantList values = valuesToBind();
        if (values.size() != sqlite3_bind_parameter_count(m_statement)) {
            setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
            return false;
        }
        // Texts are encoded into one buffer of this result that the
        // statement reads in place until its next run (the bindings are
        // cleared above before the buffer changes), not copied value by value.
        qsizetype space = 0;
        for (const QVariant& v : values)
            if (const QString* text = StatementDriver::textIn(v))
                space += m_encoder.requiredSpace(text->size());
        if (m_text.size() < space)
            m_text.resize(space);
        char* out = m_text.data();
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            int rc;
            const QString* text = StatementDriver::textIn(v);
            if (text && !text->isNull()) {
                char* end = m_encoder.appendToBuffer(out, *text);
                // An empty text stays a text (a null pointer would bind NULL).
                rc = sqlite3_bind_text(m_statement, i + 1, end == out ? "" : out, int(end - out), SQLITE_STATIC);
                out = end;
            } else {
                rc = bindOne(m_statement, i + 1, v);
            }
            if (rc != SQLITE_OK) {
                setLastError(engineError(m_driver->m_db, QStringLiteral("Unable to bind parameters"), QSqlError::StatementError));
                return false;
            }
        }
        if (m_driver->m_pumping) {
            setLastError(pumpingError());
            return false;
        }
        if (m_driver->cancelled() && !runsAfterCancel(m_sql.sql)) {
            // Stopped by the user before it began.
            setLastError(QSqlError(QStringLiteral("Unable to execute statement"), QStringLiteral("interrupted"),
                                   QSqlError::StatementError, QString::number(SQLITE_INTERRUPT)));
            return false;
        }
        const int rc = step();
        m_changes = 0;
        if (rc == SQLITE_ROW) {
            m_pendingRow = true;
        } else if (rc == SQLITE_DONE) {
            m_changes = sqlite3_changes(m_driver->m_db);
            sqlite3_reset(m_statement);
        } else {
            setLastError(engineError(m_driver->m_db, QStringLiteral("Unable to fetch row"), QSqlError::StatementError));
            sqlite3_reset(m_statement);
            return false;
        }
        setSelect(sqlite3_column_count(m_statement) > 0);
        setActive(true);
        return true;
    }

    bool fetchNext() override
    {
        if (!m_statement || !isSelect() || at() == QSql::AfterLastRow)
            return false;
        if (m_pendingRow) {
            m_pendingRow = false;
            setAt(at() == QSql::BeforeFirstRow ? 0 : at() + 1);
            return true;
        }
        if (at() == QSql::BeforeFirstRow) {
            // The statement ended in exec(): no rows.
            setAt(QSql::AfterLastRow);
            return false;
        }
        const int rc = step();
        if (rc == SQLITE_ROW) {
            setAt(at() + 1);
            return true;
        }
        if (rc != SQLITE_DONE)
            setLastError(engineError(m_driver->m_db, QStringLiteral("Unable to fetch row"), QSqlError::StatementError));
        sqlite3_reset(m_statement);
        setAt(QSql::AfterLastRow);
        return false;
    }

    bool fetch(int i) override
    {
        if (i == at())
            return i >= 0;
        if (i < at())
            return false;   // forwards only
        while (at() < i)
            if (!fetchNext())
                return false;
        return true;
    }
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow ? fetchNext() : at() == 0; }
    bool fetchLast() override
    {
        // Forwards only: the last row is the one before the end, kept as values.
        QVariantList last;
        int row = at();
        while (fetchNext()) {
            last.clear();
            for (int c = 0; c < sqlite3_column_count(m_statement); ++c)
                last.append(data(c));
            row = at();
        }
        if (last.isEmpty())
            return false;
        m_lastRow = last;
        setAt(row);
        return true;
    }

    QVariant data(int i) override
    {
        if (!m_lastRow.isEmpty())
            return m_lastRow.value(i);
        if (!m_statement || i < 0 || i >= sqlite3_column_count(m_statement))
            return QVariant();
        switch (sqlite3_column_type(m_statement, i)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_statement, i)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_statement, i));
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, i)), sqlite3_column_bytes(m_statement, i));
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i)),
                                     sqlite3_column_bytes(m_statement, i));
        }
    }
    // As data() reads the column, without making a QVariant of it. Each
    // sqlite3_column_ call takes the connection's lock, a good part of
    // reading a value; the column's value is taken once and read without
    // it, which is sound as the connection serves one thread only.
    bool cell(int i, RawCell& out) override
    {
        if (!m_lastRow.isEmpty() || !m_statement || i < 0 || i >= sqlite3_column_count(m_statement))
            return false;
        sqlite3_value* v = sqlite3_column_value(m_statement, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            out.kind = RawCell::Integer;
            out.integer = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            out.kind = RawCell::Real;
            out.real = sqlite3_value_double(v);
            break;
        case SQLITE_NULL: out.kind = RawCell::Null; break;
        case SQLITE_BLOB:
            out.kind = RawCell::Blob;
            out.data = static_cast<const char*>(sqlite3_value_blob(v));
            out.size = sqlite3_value_bytes(v);
            break;
        default:
            out.kind = RawCell::Text;
            out.data = reinterpret_cast<const char*>(sqlite3_value_text(v));
            out.size = sqlite3_value_bytes(v);
            break;
        }
        return true;
    }
    bool isNull(int i) override
    {
        if (!m_lastRow.isEmpty())
            return StatementDriver::isNullValue(m_lastRow.value(i));
        return !m_statement || sqlite3_column_type(m_statement, i) == SQLITE_NULL;
    }
    int size() override { return -1; }
    int numRowsAffected() override { return m_changes; }

public:
    bool isNullAt(int i) override
    {
        if (!onColumn(i))
            return true;
        return m_lastRow.isEmpty() ? sqlite3_column_type(m_statement, i) == SQLITE_NULL : StatementDriver::isNullValue(m_lastRow.value(i));
    }
    QByteArrayView utf8At(int i) override
    {
        if (!onColumn(i))
            return {};
        if (!m_lastRow.isEmpty()) {
            m_lastText = m_lastRow.value(i).toString().toUtf8();
            return m_lastText;
        }
        // The text first, then its length, as the engine asks.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
        return p ? QByteArrayView(p, sqlite3_column_bytes(m_statement, i)) : QByteArrayView();
    }
    qint64 integerAt(int i) override
    {
        if (!onColumn(i))
            return 0;
        return m_lastRow.isEmpty() ? sqlite3_column_int64(m_statement, i) : m_lastRow.value(i).toLongLong();
    }
    double realAt(int i) override
    {
        if (!onColumn(i))
            return 0;
        return m_lastRow.isEmpty() ? sqlite3_column_double(m_statement, i) : m_lastRow.value(i).toDouble();
    }
    Decimal decimalAt(int i, int scale) override
    {
        if (!onColumn(i))
            return Decimal(0, scale);
        if (!m_lastRow.isEmpty())
            return decimalOf(m_lastRow.value(i), scale);
        switch (sqlite3_column_type(m_statement, i)) {
        case SQLITE_FLOAT: return decimalOf(sqlite3_column_double(m_statement, i), scale);
        case SQLITE_INTEGER: return Decimal(sqlite3_column_int64(m_statement, i), 0).rounded(scale);
        case SQLITE_NULL: return Decimal(0, scale);
        default: return decimalOf(utf8At(i), scale);
        }
    }

protected:
    QSqlRecord record() const override
    {
        QSqlRecord rec;
        if (m_statement)
            for (int c = 0; c < sqlite3_column_count(m_statement); ++c)
                rec.append(QSqlField(QString::fromUtf8(sqlite3_column_name(m_statement, c))));
        return rec;
    }
    void detachFromResultSet() override
    {
        if (m_statement)
            sqlite3_reset(m_statement);
        m_pendingRow = false;
    }

public:
    // The statement goes back to the connection's bounded cache between
    // runs (reset there, so it holds no lock), and is taken again by the next.
    void finishKept() override
    {
        release();
        clearPositionalValues();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
    }

private:
    // Whether column `i` of a current row can be read.
    bool onColumn(int i) const
    {
        if (!m_lastRow.isEmpty())
            return i >= 0 && i < m_lastRow.size();
        return m_statement && at() >= 0 && i >= 0 && i < sqlite3_column_count(m_statement);
    }

    void release()
    {
        m_lastRow.clear();
        m_pendingRow = false;
        if (m_statement && m_driver)
            m_driver->giveBack(m_sql, m_statement, std::exchange(m_sets, {}));
        m_statement = nullptr;
        m_sets.clear();
    }

    SqliteDriver* m_driver;
    // A step of this result's statement, told to the driver for the row
    // hooks that ask which columns it sets.
    int step()
    {
        const SqliteDriver::SetColumns* outer = std::exchange(m_driver->m_stepping, &m_sets);
        const int rc = sqlite3_step(m_statement);
        m_driver->m_stepping = outer;
        return rc;
    }

    sqlite3_stmt* m_statement = nullptr;
    SqliteDriver::SetColumns m_sets;   // of m_statement
    PreparedKey m_sql;
    bool m_pendingRow = false;
    int m_changes = 0;
    QVariantList m_lastRow;
    QByteArray m_lastText;   // a text of the kept last row, as utf8At hands it
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray m_text;   // the bound texts of the statement's last run
};

SqliteDriver::SqliteDriver(QObject* parent) : StatementDriver(parent) {}

SqliteDriver::~SqliteDriver() { close(); }

bool SqliteDriver::open(const QString& db, const QString&, const QString&, const QString&, int, const QString&)
{
    if (isOpen())
        close();
    const QByteArray path = db.toUtf8();
    // A store's connection serves the one thread that opened it, so it
    // goes without the engine's own lock, which every value read takes.
    if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        setLastError(engineError(m_db, QStringLiteral("Error opening database"), QSqlError::ConnectionError));
        sqlite3_close(m_db);
        m_db = nullptr;
        setOpenError(true);
        return false;
    }
    // Only to learn what each statement sets as it is prepared: nothing is
    // refused. Set before any statement is prepared, as setting it makes
    // the engine prepare every statement again.
    sqlite3_set_authorizer(m_db, &SqliteDriver::onCompile, this);
    setOpen(true);
    setOpenError(false);
    return true;
}

int SqliteDriver::onCompile(void* driver, int action, const char* a, const char* b, const char* file, const char*)
{
    auto* d = static_cast<SqliteDriver*>(driver);
    if (action == SQLITE_UPDATE && d->m_compiling && a && b && file)
        d->m_compiling->append({QByteArray(file), QByteArray(a), QByteArray(b)});
    return SQLITE_OK;
}

void SqliteDriver::close()
{
    if (!m_db)
        return;
    for (SqliteResult* r : std::as_const(m_results))
        r->orphan();
    m_results.clear();
    m_cache.clear([](const Prepared& p) { sqlite3_finalize(p.statement); });
    m_waiting.clear();
    sqlite3_close(m_db);
    m_db = nullptr;
    setOpen(false);
    setOpenError(false);
}

void SqliteDriver::setCancelWatch(const CancelWatch& watch)
{
    m_watch = watch;
    m_pumped.start();
    if (!m_db)
        return;
    // Every 1000 virtual machine steps: a look at an atomic flag and a clock.
    if (m_watch.active())
        sqlite3_progress_handler(m_db, 1000, &SqliteDriver::onProgress, this);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int SqliteDriver::onProgress(void* driver)
{
    auto* d = static_cast<SqliteDriver*>(driver);
    if (d->m_watch.pump && d->m_pumped.elapsed() >= d->m_watch.pumpMs) {
        d->m_pumping = true;
        d->m_watch.pump();
        d->m_pumping = false;
        d->m_pumped.restart();
    }
    return d->m_watch.cancelled() ? 1 : 0;
}

QSqlResult* SqliteDriver::createResult() const
{
    return new SqliteResult(const_cast<SqliteDriver*>(this));
}

bool SqliteDriver::run(const char* sql)
{
    if (!m_db)
        return false;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        setLastError(engineError(m_db, QString::fromLatin1(sql), QSqlError::TransactionError));
        return false;
    }
    return true;
}


sqlite3_stmt* SqliteDriver::takeStatement(const PreparedKey& key, QString* error, SetColumns* sets)
{
    if (auto kept = m_cache.take(key)) {
        if (sets)
            *sets = std::move(kept->sets);
        return kept->statement;
    }
    const QByteArray& sql = key.sql;
    if (!m_waiting.isEmpty() && !attachNamedIn(sql, error))
        return nullptr;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    SetColumns named;
    auto prepare = [&] {
        named.clear();
        m_compiling = &named;
        const int rc = sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
        m_compiling = nullptr;
        return rc;
    };
    int rc = prepare();
    if (rc != SQLITE_OK && !m_waiting.isEmpty()) {
        // A table named without its file (found in whichever file holds
        // it), or a file the scan missed: once every file is there the
        // statement means what it always did.
        sqlite3_finalize(st);
        st = nullptr;
        if (!attachWaiting(QString(), error))
            return nullptr;
        rc = prepare();
    }
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        return nullptr;
    }
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("Unable to execute multiple statements at a time");
        sqlite3_finalize(st);
        return nullptr;
    }
    if (!st && error)
        *error = QStringLiteral("empty statement");
    if (sets)
        *sets = std::move(named);
    return st;
}

void SqliteDriver::attachOnFirstUse(const QString& name, const QString& path, const QStringList& settings)
{
    WaitingFile file{name.toLower().toUtf8(), path.toUtf8(), {}};
    for (const QString& s : settings)
        file.settings.append(s.toUtf8());
    m_waiting.append(file);
}

bool SqliteDriver::isWaiting(const QString& name) const
{
    const QByteArray key = name.toLower().toUtf8();
    return std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&](const WaitingFile& f) { return f.name == key; });
}

bool SqliteDriver::attachWaiting(const QString& name, QString* error)
{
    const QByteArray key = name.toLower().toUtf8();
    auto it = std::find_if(m_waiting.cbegin(), m_waiting.cend(), [&](const WaitingFile& f) { return f.name == key; });
    return attachUpTo(key.isEmpty() ? m_waiting.size() - 1 : it - m_waiting.cbegin(), error);
}

bool SqliteDriver::attachNamedIn(const QByteArray& sql, QString* error)
{
    if (asksEveryFile(sql))
        return attachWaiting(QString(), error);
    qsizetype last = -1;
    for (qsizetype i = 0; i < m_waiting.size(); ++i)
        if (namesDatabase(sql, m_waiting[i].name))
            last = i;
    return attachUpTo(last, error);
}

// Attaches the waiting files from the first up to the one at `last` (none
// when it is past the end or negative), in their order.
bool SqliteDriver::attachUpTo(qsizetype last, QString* error)
{
    if (last < 0 || last >= m_waiting.size())
        return true;
    for (qsizetype n = last + 1; n > 0; --n) {
        const WaitingFile file = m_waiting.takeFirst();
        if (!attachFile(file, error))
            return false;
    }
    return true;
}

bool SqliteDriver::settingHolds(const QByteArray& setting)
{
    // Inside a transaction some settings may not be made (the flushes at
    // commit); a file attached there starts with what they ask, or the
    // statement fails.
    if (sqlite3_get_autocommit(m_db))
        return false;
    const qsizetype eq = setting.indexOf('=');
    if (eq < 0)
        return false;
    const QByteArray ask = setting.left(eq).trimmed();
    const QByteArray wanted = setting.mid(eq + 1).trimmed();
    sqlite3_stmt* st = nullptr;
    bool holds = false;
    if (sqlite3_prepare_v2(m_db, ask.constData(), int(ask.size()), &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* now = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        holds = now && qstricmp(now, wanted.constData()) == 0;
    }
    sqlite3_finalize(st);
    return holds;
}

bool SqliteDriver::attachFile(const WaitingFile& file, QString* error)
{
    auto failed = [&] {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    };
    // The file's path is a value, never part of the statement's text.
    sqlite3_stmt* attach = nullptr;
    const QByteArray sql = "ATTACH DATABASE ? AS \"" + file.name + '"';
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &attach, nullptr) != SQLITE_OK) {
        sqlite3_finalize(attach);
        m_waiting.prepend(file);
        return failed();
    }
    sqlite3_bind_text(attach, 1, file.path.constData(), int(file.path.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE) {
        // Still waiting: a later statement tries again (the file may have
        // been busy).
        m_waiting.prepend(file);
        return failed();
    }
    for (const QByteArray& setting : file.settings)
        if (sqlite3_exec(m_db, setting.constData(), nullptr, nullptr, nullptr) != SQLITE_OK && !settingHolds(setting)) {
            // Never used without its settings: detached, it waits again.
            failed();
            const QByteArray detach = "DETACH DATABASE \"" + file.name + '"';
            sqlite3_exec(m_db, detach.constData(), nullptr, nullptr, nullptr);
            m_waiting.prepend(file);
            return false;
        }
    return true;
}

void SqliteDriver::giveBack(const PreparedKey& key, sqlite3_stmt* statement, SetColumns sets)
{
    const QByteArray& sql = key.sql;
    // A statement that ran to its end was reset then; one left among its
    // rows still holds its read and is reset now.
    if (sqlite3_stmt_busy(statement))
        sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A structure change runs once, and every statement kept was prepared
    // against the structure before it (each would be prepared again on its
    // next run): none of them is worth the memory it holds, and building
    // the databases runs hundreds of such changes.
    if (changesStructure(sql)) {
        sqlite3_finalize(statement);
        m_cache.clear([](const Prepared& p) { sqlite3_finalize(p.statement); });
        return;
    }
    // Another query with the same text may have prepared a second copy
    // meanwhile: one is enough.
    if (m_cache.contains(key)) {
        sqlite3_finalize(statement);
        return;
    }
    if (auto evicted = m_cache.insert(key, Prepared{statement, std::move(sets)}))
        sqlite3_finalize(evicted->statement);
}

} // namespace vn::store
