#include "store/store.h"
#include "store/rankindex.h"

#include "store/big5.h"
#include "store/roundedproduct.h"
#include "store/pgdriver.h"
#include "store/pqlibrary.h"
#include "store/serverconnection.h"
#include "store/schemapages.h"
#include "store/sqlfunctions.h"
#include "store/sqlitedriver.h"
#include "store/statementdriver.h"
#include "store/sqltext.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <limits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vn::store {

namespace {

std::atomic<int> g_connectionCounter{0};

// ---- SQLite functions registered on every connection --------------------

int big5Collation(void*, int aLen, const void* a, int bLen, const void* b)
{
    return big5Compare(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

// sum()/total() with compensated (Neumaier) summation, so a million amounts
// with two decimals add up exact to the cent. Integers stay exact integers.
struct SumState {
    bool any;
    bool real;
    sqlite3_int64 isum;
    double sum;
    double comp;
};

void addReal(SumState* s, double x)
{
    const double t = s->sum + x;
    if (std::fabs(s->sum) >= std::fabs(x))
        s->comp += (s->sum - t) + x;
    else
        s->comp += (x - t) + s->sum;
    s->sum = t;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    s->any = true;
    if (type == SQLITE_INTEGER && !s->real) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        sqlite3_int64 r;
        if (!__builtin_add_overflow(s->isum, v, &r)) {
            s->isum = r;
            return;
        }
        s->real = true;
        addReal(s, double(s->isum));
        addReal(s, double(v));
        return;
    }
    if (!s->real) {
        s->real = true;
        addReal(s, double(s->isum));
    }
    addReal(s, sqlite3_value_double(argv[0]));
}

// A row leaving a window frame (sum() OVER ...): its value taken out again.
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    if (type == SQLITE_INTEGER && !s->real) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        sqlite3_int64 r;
        if (!__builtin_sub_overflow(s->isum, v, &r)) {
            s->isum = r;
            return;
        }
        s->real = true;
        addReal(s, double(s->isum));
        addReal(s, -double(v));
        return;
    }
    if (!s->real) {
        s->real = true;
        addReal(s, double(s->isum));
    }
    addReal(s, -sqlite3_value_double(argv[0]));
}

void sumFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->real)
        sqlite3_result_int64(ctx, s->isum);
    else
        sqlite3_result_double(ctx, s->sum + s->comp);
}

void totalFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_double(ctx, 0.0);
        return;
    }
    sqlite3_result_double(ctx, s->real ? s->sum + s->comp : double(s->isum));
}

// vn_data_version(): every attached file's data version, which moves with
// each change to the file, this connection's and other connections' alike,
// as the statement that asks found it (it holds the files it reads).
void dataVersionFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    QByteArray out;
    for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
        unsigned int version = 0;
        if (sqlite3_file_control(db, name, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
            version = 0;
        out += QByteArray::number(version) + '.';
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Width of a text in code-page-950 bytes, for checks written in SQL.
void cp950WidthFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    sqlite3_result_int(ctx, p ? cp950Width(QString::fromUtf8(reinterpret_cast<const char*>(p), n)) : 0);
}

// vn_round(decimals, divisor, f1, …, fN): ROUND(f1 × … × fN ÷ divisor,
// decimals) from the exact product (roundedProduct); a stored REAL is read
// back as the decimal it was written as; NULL counts as 0.
Decimal sqliteDecimal(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Decimal(std::int64_t(sqlite3_value_int64(v)), 0);
    case SQLITE_FLOAT: {
        // Whole numbers (quantities, rates, many prices) need no decimal
        // test: a report reads millions of them.
        const double value = sqlite3_value_double(v);
        if (std::fabs(value) < 1e15) {
            const auto whole = std::int64_t(value);
            if (double(whole) == value)
                return Decimal(whole, 0);
        }
        // Others at their fewest decimals: a product of a few stored values
        // then stays in 64 bits, where its rounding takes the short division.
        // Under 10^9 two decimals of at most 6 places never read back as one
        // double, so the first scale whose decimal reads back as it is the
        // value fromDouble finds at 6 decimals, with its zeros dropped.
        if (std::fabs(value) < 1e9) {
            double p = 10;
            for (int scale = 1; scale <= 6; ++scale, p *= 10) {
                const double x = value * p;
                if (x == std::nearbyint(x) && double(std::int64_t(x)) / p == value)
                    return Decimal(std::int64_t(x), scale);
            }
        }
        return Decimal::fromDouble(value, 6);
    }
    case SQLITE_NULL: return Decimal(0);
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        auto d = Decimal::parse(QString::fromUtf8(text ? text : "").trimmed());
        return d ? *d : Decimal::invalid();
    }
    }
}

// Up to 16 factors of vn_round and vn_roundsum, only those given made (the
// functions run once or twice a line of a report).
struct FactorRoom {
    alignas(Decimal) unsigned char bytes[16 * sizeof(Decimal)];
    const Decimal* read(sqlite3_value** args, int n)
    {
        auto* factors = reinterpret_cast<Decimal*>(bytes);
        for (int i = 0; i < n; ++i)
            new (factors + i) Decimal(sqliteDecimal(args[i]));
        return factors;
    }
};

void roundFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 2) {
        sqlite3_result_error(ctx, "vn_round: decimals and divisor needed", -1);
        return;
    }
    FactorRoom room;
    const int n = std::min(argc - 2, 16);
    const Decimal r = roundedProduct(room.read(argv + 2, n), n, sqliteDecimal(argv[1]), sqlite3_value_int(argv[0]));
    if (!r.isValid()) {
        sqlite3_result_error(ctx, "vn_round: the value overflows", -1);
        return;
    }
    sqlite3_result_double(ctx, r.toDouble());
}

// vn_roundsum(decimals, divisor, f1, …, fN): the sum over the rows of
// vn_round(decimals, divisor, f1, …, fN), each row rounded as vn_round
// rounds it and added exactly in units of the last decimal, so a total of
// rounded lines equals their sum in Decimal; NULL over no rows, as SUM.
struct RoundSumState {
    bool any;
    bool overflow;
    int decimals;
    __extension__ __int128 units;
};

void roundSumStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* s = static_cast<RoundSumState*>(sqlite3_aggregate_context(ctx, sizeof(RoundSumState)));
    if (!s || argc < 2)
        return;
    FactorRoom room;
    const int n = std::min(argc - 2, 16);
    const int decimals = std::clamp(sqlite3_value_int(argv[0]), 0, Decimal::kMaxScale);
    const Decimal r = roundedProduct(room.read(argv + 2, n), n, sqliteDecimal(argv[1]), decimals);
    s->any = true;
    s->decimals = decimals;
    if (!r.isValid() || __builtin_add_overflow(s->units, r.units(), &s->units))
        s->overflow = true;
}

void roundSumFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<RoundSumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->overflow || s->units > std::numeric_limits<std::int64_t>::max() || s->units < std::numeric_limits<std::int64_t>::min()) {
        sqlite3_result_error(ctx, "vn_roundsum: the value overflows", -1);
        return;
    }
    if (s->decimals == 0)
        sqlite3_result_int64(ctx, sqlite3_int64(s->units));
    else
        sqlite3_result_double(ctx, Decimal(std::int64_t(s->units), s->decimals).toDouble());
}

// vn_roundsums(layout, v1, …, vN): several figures of a group by one call
// a row, each value read once however many figures use it; a group's
// rounded sums and the smallest identity of its lines cost less this way
// than an aggregate each, which read their shared values again. The layout
// names each figure by the values' positions, figures apart by ';':
// "r<decimals>/<divisor>*<factor>*…" sums vn_round(decimals, divisor,
// factors…) as vn_roundsum does, "m<value>" keeps the smallest whole
// number. The figures come out packed (NULL over no rows), each read back
// by vn_roundsumspart(pack, k).
constexpr int kPackFigures = 8;
constexpr int kPackValues = 16;

struct PackFigure {
    bool least;
    int decimals;
    int divisor;
    int count;
    int factors[kPackValues];
};

struct RoundSumsState {
    bool parsed, bad, any, overflow;
    int figures;
    unsigned decimalValues;   // the values a sum reads, as bits
    PackFigure figure[kPackFigures];
    __extension__ __int128 total[kPackFigures];
    bool seen[kPackFigures];
};

// Reads a layout into `s`; false when it is not one over `values` values.
bool parsePackLayout(const char* text, int values, RoundSumsState* s)
{
    if (!text)
        return false;
    auto number = [&](const char*& p, int& out) {
        if (*p < '0' || *p > '9')
            return false;
        out = 0;
        while (*p >= '0' && *p <= '9' && out < 1000)
            out = out * 10 + (*p++ - '0');
        return true;
    };
    auto position = [&](const char*& p, int& out) {
        if (!number(p, out) || out < 1 || out > values)
            return false;
        --out;
        return true;
    };
    const char* p = text;
    while (*p) {
        if (s->figures == kPackFigures)
            return false;
        PackFigure& f = s->figure[s->figures++];
        if (*p == 'm') {
            ++p;
            f.least = true;
            if (!position(p, f.divisor))
                return false;
        } else if (*p == 'r') {
            ++p;
            if (!number(p, f.decimals) || f.decimals > Decimal::kMaxScale || *p++ != '/' || !position(p, f.divisor))
                return false;
            s->decimalValues |= 1u << f.divisor;
            while (*p == '*') {
                ++p;
                if (f.count == kPackValues || !position(p, f.factors[f.count]))
                    return false;
                s->decimalValues |= 1u << f.factors[f.count++];
            }
            if (f.count == 0)
                return false;
        } else {
            return false;
        }
        if (*p == ';')
            ++p;
        else if (*p)
            return false;
    }
    return s->figures > 0;
}

void roundSumsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* s = static_cast<RoundSumsState*>(sqlite3_aggregate_context(ctx, sizeof(RoundSumsState)));
    if (!s || argc < 2)
        return;
    const int values = argc - 1;
    if (!s->parsed) {
        s->parsed = true;
        s->bad = values > kPackValues || !parsePackLayout(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), values, s);
    }
    if (s->bad)
        return;
    s->any = true;
    sqlite3_value** v = argv + 1;
    FactorRoom room;
    auto* read = reinterpret_cast<Decimal*>(room.bytes);
    for (int i = 0; i < values; ++i)
        if (s->decimalValues & (1u << i))
            new (read + i) Decimal(sqliteDecimal(v[i]));
    for (int k = 0; k < s->figures; ++k) {
        const PackFigure& f = s->figure[k];
        if (f.least) {
            if (sqlite3_value_type(v[f.divisor]) == SQLITE_NULL)
                continue;
            const std::int64_t x = sqlite3_value_int64(v[f.divisor]);
            if (!s->seen[k] || x < s->total[k])
                s->total[k] = x;
            s->seen[k] = true;
            continue;
        }
        FactorRoom product;
        auto* factors = reinterpret_cast<Decimal*>(product.bytes);
        for (int i = 0; i < f.count; ++i)
            new (factors + i) Decimal(read[f.factors[i]]);
        const Decimal r = roundedProduct(factors, f.count, read[f.divisor], f.decimals);
        if (!r.isValid() || __builtin_add_overflow(s->total[k], r.units(), &s->total[k]))
            s->overflow = true;
    }
}

// A pack's figure: its value, its decimals and whether it holds one.
struct PackedFigure {
    std::int64_t value;
    std::int32_t decimals;
    std::int32_t state;   // 0 none, 1 a sum, 2 a whole number
};

void roundSumsFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<RoundSumsState*>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->bad) {
        sqlite3_result_error(ctx, "vn_roundsums: the layout does not fit its values", -1);
        return;
    }
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    PackedFigure out[kPackFigures];
    for (int k = 0; k < s->figures; ++k) {
        const PackFigure& f = s->figure[k];
        __extension__ const __int128 t = s->total[k];
        if (t > std::numeric_limits<std::int64_t>::max() || t < std::numeric_limits<std::int64_t>::min())
            s->overflow = true;
        out[k] = PackedFigure{std::int64_t(t), f.least ? 0 : f.decimals, f.least ? (s->seen[k] ? 2 : 0) : 1};
    }
    if (s->overflow) {
        sqlite3_result_error(ctx, "vn_roundsums: the value overflows", -1);
        return;
    }
    sqlite3_result_blob(ctx, out, int(s->figures * sizeof(PackedFigure)), SQLITE_TRANSIENT);
}

// vn_roundsumspart(pack, k): figure k (from 0) of a vn_roundsums pack, a
// sum as vn_roundsum gives it (whole units at 0 decimals, else a double);
// NULL for an empty pack or a figure it does not hold.
void roundSumsPartFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int k = sqlite3_value_int(argv[1]);
    const int bytes = sqlite3_value_type(argv[0]) == SQLITE_BLOB ? sqlite3_value_bytes(argv[0]) : 0;
    if (k < 0 || (k + 1) * int(sizeof(PackedFigure)) > bytes) {
        sqlite3_result_null(ctx);
        return;
    }
    PackedFigure f;
    std::memcpy(&f, static_cast<const char*>(sqlite3_value_blob(argv[0])) + k * sizeof(PackedFigure), sizeof f);
    if (f.state == 0)
        sqlite3_result_null(ctx);
    else if (f.state == 2 || f.decimals == 0)
        sqlite3_result_int64(ctx, f.value);
    else
        sqlite3_result_double(ctx, Decimal(f.value, f.decimals).toDouble());
}

// vn_fits(value, width, decimals): the value as it is when an N(width,
// decimals) field holds it (read back as a stored value is: rounded to the
// field's decimals), otherwise the statement fails as too big, which the
// store answers with its width failure.
void fitsFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 3) {
        sqlite3_result_error(ctx, "vn_fits: value, width and decimals needed", -1);
        return;
    }
    const int width = sqlite3_value_int(argv[1]);
    const int decimals = sqlite3_value_int(argv[2]);
    Decimal d;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: d = Decimal(std::int64_t(sqlite3_value_int64(argv[0])), 0).rounded(decimals); break;
    case SQLITE_FLOAT: d = Decimal::fromDouble(sqlite3_value_double(argv[0]), decimals); break;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        auto parsed = Decimal::parse(QString::fromUtf8(text ? text : "").trimmed());
        d = parsed ? parsed->rounded(decimals) : Decimal::invalid();
    }
    }
    if (!d.fits(width, decimals)) {
        sqlite3_result_error(ctx, "vn_fits: the value does not fit its field", -1);
        sqlite3_result_error_code(ctx, SQLITE_TOOBIG);
        return;
    }
    sqlite3_result_value(ctx, argv[0]);
}

// vn_dashless_contains(text1, …, textN, digits): 1 when one of the texts,
// read without its dashes, holds `digits`; byte by byte, so no text is copied.
void dashlessContainsFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* needle = reinterpret_cast<const char*>(sqlite3_value_text(argv[argc - 1]));
    const int m = sqlite3_value_bytes(argv[argc - 1]);
    if (!needle) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    for (int a = 0; a < argc - 1; ++a) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[a]));
        const int n = sqlite3_value_bytes(argv[a]);
        if (!text)
            continue;
        for (int start = 0; start < n; ++start) {
            if (text[start] == '-')
                continue;
            int i = start;
            int j = 0;
            while (j < m && i < n) {
                if (text[i] == '-') {
                    ++i;
                    continue;
                }
                if (text[i] != needle[j])
                    break;
                ++i;
                ++j;
            }
            if (j == m) {
                sqlite3_result_int(ctx, 1);
                return;
            }
        }
        if (m == 0) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

SqliteDriver* sqliteDriver(QSqlDatabase& db)
{
    return dynamic_cast<SqliteDriver*>(db.driver());
}

sqlite3* sqliteHandle(QSqlDatabase& db)
{
    SqliteDriver* driver = sqliteDriver(db);
    return driver ? driver->connection() : nullptr;
}

QString pgLockKey() { return QStringLiteral("22094"); }   // first key of the advisory locks that mark a database open

} // namespace

// ---- private state ---------------------------------------------------------

namespace {
QString insertedTable(const QString& sql);
std::pair<QString, bool> deletedRows(const QString& sql);
QString remadeTable(const QString& sql);
QList<std::pair<QString, QString>> tablesNamedIn(const QString& sql);
} // namespace

struct Store::Private {
    Store* self = nullptr;
    // Embedded: one lock file per database, held with a shared open-file-
    // description lock while the store is open; exclusive use converts it.
    QHash<QString, int> lockFds;
    QSet<QString> exclusive;
    // Busy-wait bookkeeping for the SQLite busy handler.
    QElapsedTimer waitTimer;
    bool waitNotified = false;
    // Embedded: the databases the open write transaction has put in write
    // state, and for each statement text the tables it names by database.
    QSet<QString> writing;
    QHash<QString, QList<std::pair<QString, QString>>> namedTables;
    const QList<std::pair<QString, QString>>& tablesOf(const QString& sql);
    // Puts the databases of `tables` in write state, inside a transaction
    // (see Store::enterWriteState).
    Status enterWriteState(const QList<std::pair<QString, QString>>& tables);
    // The write that changes nothing, per table, kept prepared: a save
    // touches its database once per transaction.
    QHash<QByteArray, sqlite3_stmt*> touches;

    void dropTouches()
    {
        for (sqlite3_stmt* st : std::as_const(touches))
            sqlite3_finalize(st);
        touches.clear();
    }
    // A shorter busy wait for the start's clean-up (negative: the configured one).
    int busyLimitMs = -1;
    // Server: what a statement text does to the tables (the table an
    // INSERT adds rows to, "st.opitem", or a DELETE takes them from, and
    // the one it makes, changes, drops or empties).
    struct Writes {
        QString inserts;
        QString deletes;
        QString remakes;
        bool counts() const { return !inserts.isEmpty() || !deletes.isEmpty(); }
    };
    // A text's result kept for the store's own runs (Store::runKept); busy
    // while it runs, so that a run of the same text meanwhile (a reconnect's)
    // makes a result of its own.
    struct Kept {
        std::unique_ptr<StatementResult> result;
        bool busy = false;
    };
    // Each statement text as the engines take it, kept for the texts that run again.
    // With the engine form of the positional text and its hash, so that
    // running a kept text again neither converts nor hashes it, what it
    // writes, and its kept result.
    struct Parsed {
        SqlText text;
        PreparedKey key;
        bool colon = false;
        Writes writes;
        std::shared_ptr<Kept> kept;
        // Embedded: the tables the text names by database, for the write state.
        QList<std::pair<QString, QString>> tables;
    };
    QHash<QString, Parsed> parsed;
    // Server: the rows the open transaction added per table (those it
    // inserted less those it deleted), and per table the rows so added
    // since the planner last counted it.
    QHash<QString, qint64> insertedNow;
    struct Growth {
        qint64 added = 0;          // net: a row deleted and inserted again adds none
        double plannerRows = -1;   // negative: not read yet, or never counted
        bool read = false;
        QString mark;              // moves whenever the server counts the table
        qint64 retryAt = 0;        // passed over: not tried again before this many are added
    };
    QHash<QString, Growth> growth;
    // Of each text sent ahead that inserted or deleted rows, the table whose
    // growth it counts in (empty: none), found once per text.
    QHash<QByteArray, QString> aheadTables;

    // The lock statements of a set of tables, in the store's lock order.
    struct LockPlan {
        QStringList statements;
        int timeoutMs = 0;
        bool made = false;
    };
    QHash<QStringList, LockPlan> lockPlans;
    // The tables the open transaction has locked (by lockTables), each by
    // the name it was locked by, with the depth it was locked at: a lock
    // stands until the transaction ends, unless the savepoint it was taken
    // in is rolled back, so a table locked again meanwhile needs no
    // statement. The callers name each table alike, so its name is taken
    // as given; a save locks a few tables, so they are a short list
    // searched in place, which a save pays next to nothing for.
    QList<std::pair<QString, int>> lockedTables;
    int deepestLock = 0;   // the deepest depth any of them was locked at
    bool holdsLock(const QString& table) const
    {
        return std::any_of(lockedTables.cbegin(), lockedTables.cend(), [&](const auto& l) { return l.first == table; });
    }
    void noteLock(const QString& table, int depth)
    {
        lockedTables.append({table, depth});
        deepestLock = std::max(deepestLock, depth);
    }
    // After the transaction's depth fell to `depth`: locks of a savepoint
    // rolled back are gone; those of one released pass to its parent.
    void locksAtDepth(int depth, bool undone)
    {
        if (depth == 0) {
            lockedTables.clear();
            deepestLock = 0;
            return;
        }
        if (deepestLock <= depth)
            return;
        if (undone)
            lockedTables.removeIf([depth](const auto& l) { return l.second > depth; });
        else
            for (auto& l : lockedTables)
                l.second = std::min(l.second, depth);
        deepestLock = depth;
    }
    LockPlan& lockPlan(const QStringList& tables)
    {
        if (lockPlans.size() >= 256 && !lockPlans.contains(tables))
            lockPlans.clear();
        return lockPlans[tables];
    }

    Parsed parse(const QString& sql)
    {
        if (auto it = parsed.constFind(sql); it != parsed.cend())
            return *it;
        if (parsed.size() >= 1024)
            parsed.clear();
        Parsed p{SqlText::parse(sql), {}, false, {}, std::make_shared<Kept>()};
        p.key = PreparedKey(p.text.sql.toUtf8());
        p.colon = p.text.sql.contains(u':');
        if (self->engine() == Engine::PostgreSQL) {
            // A DELETE of every row empties its table as a remake does.
            const auto [deletes, everyRow] = deletedRows(sql);
            if (deletes.isEmpty())
                p.writes = {insertedTable(sql), {}, remadeTable(sql)};
            else
                p.writes = {{}, deletes, everyRow ? deletes : QString()};
        } else {
            p.tables = tablesNamedIn(sql);
        }
        return *parsed.insert(sql, std::move(p));
    }

    // One run of a parsed text, without a colon, on its kept result (made
    // and prepared on its first run); false with `error` set when it failed.
    // `rows` gets the rows it changed, `first` the first column of its
    // first row. The answer is let go before it returns.
    bool runParsed(const Parsed& p, QVariantList values, bool answerCanWait, int* rows, QVariant* first,
                   std::optional<QSqlError>& error)
    {
        const std::shared_ptr<Kept> kept = p.kept;   // the entry may be dropped meanwhile
        const bool mine = !kept->busy;
        std::unique_ptr<StatementResult> own;
        StatementResult* r = mine ? kept->result.get() : nullptr;
        if (!r) {
            QSqlResult* made = self->m_db.driver() ? self->m_db.driver()->createResult() : nullptr;
            std::unique_ptr<StatementResult> result(dynamic_cast<StatementResult*>(made));
            if (!result) {
                delete made;
                error = QSqlError(QStringLiteral("Driver not loaded"), QString(), QSqlError::ConnectionError);
                return false;
            }
            result->setKnownText(p.text.sql, p.key, p.colon);
            if (!result->prepareKept(p.text.sql)) {
                error = result->keptError();
                return false;
            }
            r = result.get();
            (mine ? kept->result : own) = std::move(result);
        }
        if (mine)
            kept->busy = true;
        const bool ok = r->runKept(std::move(values), answerCanWait);
        if (ok) {
            if (rows)
                *rows = r->keptRowsChanged();
            if (first)
                *first = r->keptFirstValue();
        } else {
            error = r->keptError();
        }
        r->finishKept();
        if (mine)
            kept->busy = false;
        return ok;
    }
    // A text without values, as the transactions run theirs.
    bool runText(const QString& sql, std::optional<QSqlError>& error) { return runParsed(parse(sql), {}, false, nullptr, nullptr, error); }

    static int busyHandler(void* p, int count)
    {
        auto* d = static_cast<Private*>(p);
        if (count == 0)
            d->waitTimer.start();
        const qint64 waited = d->waitTimer.elapsed();
        if (waited >= (d->busyLimitMs >= 0 ? d->busyLimitMs : d->self->m_config.busyTimeoutMs))
            return 0;
        if (!d->waitNotified && waited >= d->self->m_config.busyNoticeMs && d->self->m_waitNotifier) {
            d->waitNotified = true;
            d->self->m_waitNotifier(true);
        }
        QThread::usleep(count < 10 ? 500 : count < 50 ? 2000 : 10000);
        return 1;
    }

    void endWait()
    {
        if (waitNotified) {
            waitNotified = false;
            if (self->m_waitNotifier)
                self->m_waitNotifier(false);
        }
    }

    static bool setLock(int fd, short type)
    {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;
        return fcntl(fd, F_OFD_SETLK, &fl) == 0;
    }
};

// ---- opening ---------------------------------------------------------------

Store::~Store()
{
    // Its hooks on the connection go with it, before the connection closes.
    m_ranks.reset();
    if (d) {
        d->parsed.clear();   // the kept results, before the connection closes
        d->dropTouches();   // before the connection closes
        for (int fd : std::as_const(d->lockFds))
            ::close(fd);
    }
    if (m_db.isValid() && m_db.isOpen()) {
        if (m_depth > 0) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        if (engine() == Engine::PostgreSQL) {
            // The server frees a closed connection's locks only once its
            // process has ended; another station asking for exclusive use
            // right after this one left must find the database free.
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        }
        m_db.close();
    }
    m_db = QSqlDatabase();
    if (!m_connName.isEmpty())
        QSqlDatabase::removeDatabase(m_connName);
}

Result<std::unique_ptr<Store>> Store::open(const StoreConfig& config)
{
    std::unique_ptr<Store> s(new Store);
    s->m_config = config;
    s->m_dialect = Dialect::make(config.engine);
    s->d = std::make_unique<Private>();
    s->d->self = s.get();
    s->m_connName = QStringLiteral("vn-store-%1").arg(++g_connectionCounter);
    Status st = config.engine == Engine::SQLite ? s->openSqlite() : s->openPostgres();
    if (!st)
        return st;
    st = s->holdDatabasesOpen();
    if (!st)
        return st;
    return s;
}

namespace {

// The page caches of the two files a session reads most, in KiB, instead of
// SQLite's own 2 MB a file, which the two hold in full once long reads
// have passed through them (a list's finds, a report, a recount). The trade
// file keeps what a list reads again between its sort choices (a page of
// rows scattered over a table, and its index); the accounting file, read
// by the books and by a list's voucher joins, what they come back to (the
// upper levels of the indexes). Pages a long read passes once are read
// again from the system's file cache when needed. Measured on a list's
// opens, sorts and finds, a sale's save, the trial balance and a trade
// report; the other files keep the default.
int pageCacheKiB(const QString& database)
{
    if (database == u"st")
        return 1024;
    if (database == u"ga")
        return 512;
    return 0;
}

// What each data file is opened with: its journal, its writes made durable
// at each commit (2: FULL, as the engine answers it), its page cache.
QStringList sqliteFileSettings(const QString& database)
{
    QStringList out{QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(database), QStringLiteral("PRAGMA %1.synchronous = 2").arg(database)};
    if (const int kib = pageCacheKiB(database); kib > 0)
        out.append(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(database).arg(kib));
    return out;
}

} // namespace


void registerSqlFunctions(sqlite3* h)
{
    sqlite3_create_collation_v2(h, "big5", SQLITE_UTF8, nullptr, big5Collation, nullptr);
    // Aggregates and window functions alike (a running balance is sum() OVER ...);
    // the value of a frame is read as the final value is, without ending it.
    sqlite3_create_window_function(h, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep, sumFinal, sumFinal, sumInverse, nullptr);
    sqlite3_create_window_function(h, "total", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep, totalFinal, totalFinal, sumInverse,
                                   nullptr);
    sqlite3_create_function_v2(h, "vn_data_version", 0, SQLITE_UTF8, nullptr, dataVersionFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "cp950width", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, cp950WidthFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "vn_round", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, roundFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "vn_roundsum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, roundSumStep, roundSumFinal, nullptr);
    sqlite3_create_function_v2(h, "vn_roundsums", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, roundSumsStep, roundSumsFinal, nullptr);
    sqlite3_create_function_v2(h, "vn_roundsumspart", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, roundSumsPartFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "vn_fits", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fitsFn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "vn_dashless_contains", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, dashlessContainsFn,
                               nullptr, nullptr, nullptr);
}

void configureSqliteLibrary()
{
    static const bool once = [] {
        // Every statement's temporary b-tree (a RETURNING list, an IN list, a
        // DISTINCT) opens a page cache of its own; by default each starts with a
        // bulk block of twenty pages that the allocator gives back to the system
        // as the statement ends, so a save of a few such statements spent more
        // on page faults than on its writes. Pages come one at a time instead.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        // No memory statistics: keeping them takes a process-wide lock at every
        // allocation and free the library makes, hundreds a statement, and
        // nothing in the program reads them (sqlite3_memory_used() then answers 0).
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)once;
}

Status Store::openSqlite()
{
    QDir dir(m_config.dataDir);
    if (m_config.dataDir.isEmpty() || !QDir().mkpath(dir.absolutePath()))
        return Status::fail(uiText(m_config.english, "無法建立資料夾 %1", "Cannot create the folder %1").arg(m_config.dataDir));
    configureSqliteLibrary();
    m_db = QSqlDatabase::addDatabase(new SqliteDriver, m_connName);
    m_db.setDatabaseName(dir.absoluteFilePath(QStringLiteral("vornalt.db")));
    if (!m_db.open())
        return Status::fail(uiText(m_config.english, "無法開啟資料庫: %1", "Cannot open the database: %1").arg(m_db.lastError().text()));
    sqlite3* h = sqliteHandle(m_db);
    if (!h)
        return Status::fail(QStringLiteral("SQLite handle unavailable"));
    registerSqlFunctions(h);
    sqlite3_busy_handler(h, &Private::busyHandler, d.get());

    for (const auto& p : sqliteFileSettings(QStringLiteral("main")))
        if (auto r = exec(p); !r)
            return r.status();
    // Attaching a file reads its whole structure; the first window needs
    // none of the seven.
    SqliteDriver* driver = sqliteDriver(m_db);
    for (const auto& name : Catalog::databaseNames())
        driver->attachOnFirstUse(name, dir.absoluteFilePath(name + QStringLiteral(".db")), sqliteFileSettings(name));
    removeStaleSuperJournals();
    return Status::ok();
}

Status Store::openPostgres()
{
    QString missing;
    if (!pqLibrary().open(m_config.english, &missing))
        return Status::fail(missing);
    m_db = QSqlDatabase::addDatabase(new PgDriver, m_connName);
    m_db.setHostName(m_config.host);
    m_db.setPort(m_config.port);
    m_db.setDatabaseName(m_config.database);
    m_db.setUserName(m_config.user);
    if (!m_config.passFile.isEmpty()) {
        // libpq reads the password from this file; it never passes through us.
        QString path = m_config.passFile;
        path.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        m_db.setConnectOptions(QStringLiteral("passfile='%1'").arg(path));
    }
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_db.open())
        return Status::fail(connectFailureText(m_config.english, m_config, m_db.lastError().databaseText() + u' ' + m_db.lastError().driverText()));
    QStringList setup{QStringLiteral("SET client_min_messages = warning")};
    // The Big5 order of the text keys; made once per server database.
    if (auto r = scalar(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = 'big5' AND collnamespace = 'public'::regnamespace")); r && !r->isValid())
        setup.append(QStringLiteral("CREATE COLLATION IF NOT EXISTS public.big5 (provider = icu, locale = 'zh-u-co-big5han')"));
    for (const auto& name : Catalog::databaseNames())
        setup.append(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + name);
    for (const auto& sql : setup)
        if (auto r = exec(sql); !r)
            return r.status();
    return Status::ok();
}

Status Store::holdDatabasesOpen()
{
    const auto& names = Catalog::databaseNames();
    if (engine() == Engine::SQLite) {
        QDir dir(m_config.dataDir);
        for (const auto& name : names) {
            const QByteArray path = QFile::encodeName(dir.absoluteFilePath(name + QStringLiteral(".lock")));
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return Status::fail(uiText(m_config.english, "無法開啟 %1", "Cannot open %1").arg(QString::fromLocal8Bit(path)));
            d->lockFds.insert(name, fd);
            // Someone holding the database exclusively (a rebuild) keeps us out.
            QElapsedTimer t;
            t.start();
            while (!Private::setLock(fd, F_RDLCK)) {
                if (t.elapsed() > m_config.busyTimeoutMs)
                    return Status::fail(uiText(m_config.english, "資料庫 %1 正在維護中,請稍後再試", "The database %1 is under maintenance, please try later").arg(name));
                QThread::msleep(50);
            }
        }
        return Status::ok();
    }
    for (int i = 0; i < names.size(); ++i)
        if (auto r = exec(QStringLiteral("SELECT pg_advisory_lock_shared(%1, %2)").arg(pgLockKey()).arg(i + 1)); !r)
            return r.status();
    return Status::ok();
}

Status Store::acquireExclusive(const QString& db)
{
    const int index = Catalog::databaseNames().indexOf(db.toLower());
    if (index < 0)
        return Status::fail(QStringLiteral("unknown database %1").arg(db));
    const QString refused = uiText(m_config.english, "資料庫 %1 正由其他使用者使用中,請所有使用者離開系統後再試",
                                   "The database %1 is in use by other users; ask everyone to leave the system and try again")
                                .arg(db);
    if (engine() == Engine::SQLite) {
        const int fd = d->lockFds.value(db.toLower(), -1);
        if (fd < 0 || !Private::setLock(fd, F_WRLCK))
            return Status::fail(refused);
    } else {
        auto r = scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(pgLockKey()).arg(index + 1));
        if (!r)
            return r.status();
        if (!r->toBool())
            return Status::fail(refused);
    }
    d->exclusive.insert(db.toLower());
    return Status::ok();
}

void Store::releaseExclusive(const QString& db)
{
    const QString key = db.toLower();
    if (!d->exclusive.remove(key))
        return;
    if (engine() == Engine::SQLite) {
        if (const int fd = d->lockFds.value(key, -1); fd >= 0)
            Private::setLock(fd, F_RDLCK);
    } else {
        const int index = Catalog::databaseNames().indexOf(key);
        if (auto r = exec(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(pgLockKey()).arg(index + 1)); !r)
            qWarning("releasing exclusive use of %s: %s", qPrintable(key), qPrintable(r.message()));
    }
}

RankIndex& Store::ranks()
{
    if (!m_ranks)
        m_ranks = std::make_unique<RankIndex>(*this);
    return *m_ranks;
}

Status Store::reattach(const QString& db)
{
    const QString key = db.toLower();
    if (engine() != Engine::SQLite)
        return Status::ok();
    // A file put in its place starts its own data versions anew.
    if (m_ranks)
        m_ranks->clear();
    if (!Catalog::databaseNames().contains(key) || !d->exclusive.contains(key))
        return Status::fail(QStringLiteral("reattach %1 without exclusive use").arg(db));
    // A file not used yet is attached, as it now is, on its first use.
    if (sqliteDriver(m_db)->isWaiting(key))
        return Status::ok();
    if (auto r = exec(QStringLiteral("DETACH DATABASE ") + key); !r)
        return r.status();
    if (auto r = exec(QStringLiteral("ATTACH DATABASE :path AS ") + key,
                      {{QStringLiteral("path"), QDir(m_config.dataDir).absoluteFilePath(key + QStringLiteral(".db"))}});
        !r)
        return r.status();
    for (const auto& p : sqliteFileSettings(key))
        if (auto r = exec(p); !r)
            return r.status();
    return Status::ok();
}

// ---- statements ------------------------------------------------------------

namespace {

// The failures the store answers in its own words; every other one keeps
// the engine's text.
enum class Failure { Other, Busy, Width, Lost, Cancelled };

QString failureText(bool english, Failure f, const QString& engine)
{
    switch (f) {
    case Failure::Busy: return uiText(english, "資料被其他使用者鎖定,請稍後再試", "The data is locked by another user; please try again");
    case Failure::Width: return widthFailureText(english);
    // The store connects again on the next statement, so the user is told
    // to do the action again, not to restart the program.
    case Failure::Lost:
        return uiText(english, "與資料庫的連線中斷,此動作沒有完成,請再操作一次",
                      "The connection to the database was lost; the action was not done, please do it again");
    case Failure::Cancelled: return cancelledText(english);
    case Failure::Other: break;
    }
    return engine;
}

Failure sqliteFailure(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Failure::Busy;
    case SQLITE_INTERRUPT: return Failure::Cancelled;
    case SQLITE_TOOBIG: return Failure::Width;   // vn_fits, or a text beyond the engine's limit
    default: return Failure::Other;
    }
}

// The engine's words are kept for the log; the user reads the system's.
QString answered(bool english, Failure f, const QString& engine)
{
    if (f == Failure::Other)
        return engine;
    qWarning("store: %s", qPrintable(engine));
    return failureText(english, f, engine);
}

} // namespace

QString widthFailureText(bool english)
{
    return uiText(english, "資料超過欄寬,無法存檔", "A value does not fit its field; nothing was saved");
}

QString cancelledText(bool english)
{
    return uiText(english, "作業已由使用者取消", "The work was cancelled by the user");
}

void Store::setCancelWatch(const CancelWatch& watch)
{
    if (auto* sqlite = dynamic_cast<SqliteDriver*>(m_db.driver()))
        sqlite->setCancelWatch(watch);
    else if (auto* pg = dynamic_cast<PgDriver*>(m_db.driver()))
        pg->setCancelWatch(watch);
}

CancelScope::CancelScope(Store& store, CancelWatch watch) : m_store(store) { m_store.setCancelWatch(watch); }

CancelScope::~CancelScope() { m_store.setCancelWatch({}); }

QString engineText(bool english, const QString& engineMessage, int sqliteCode)
{
    return answered(english, sqliteFailure(sqliteCode), engineMessage.trimmed());
}

QString errorText(bool english, const QSqlError& e)
{
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    text = text.trimmed();
    const QString code = e.nativeErrorCode();
    Failure f = Failure::Other;
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric);
    if (e.type() == QSqlError::ConnectionError)
        f = Failure::Lost;
    else if (numeric && code.size() < 5)
        f = sqliteFailure(sqliteCode);   // SQLite result codes
    else if (code == u"55P03" || code == u"40P01" || code == u"40001")   // SQLSTATEs of the server
        f = Failure::Busy;
    else if (code == u"57014")   // query_canceled: the user's cancel
        f = Failure::Cancelled;
    else if (code == u"22003" || code == u"22001")
        f = Failure::Width;
    else if (code.startsWith(u"08") || code.startsWith(u"57P"))
        f = Failure::Lost;
    if (f == Failure::Other && (text.contains(u"server closed the connection") || text.contains(u"no connection to the server")))
        f = Failure::Lost;
    return answered(english, f, text);
}

QString sqlErrorText(bool english, const QSqlQuery& q)
{
    return errorText(english, q.lastError());
}

namespace {

// Every statement's values go to the driver by position in one list.
void bindPositional(QSqlQuery& q, QVariantList values)
{
    if (StatementResult* r = StatementResult::of(q)) {
        r->setPositionalValues(std::move(values));
        return;
    }
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
}

// The values of a named text's markers, in their order, as the engine binds them.
Status boundValues(const SqlText& text, const QVariantMap& params, const Dialect& dialect, QVariantList& values)
{
    // Each name is looked up and converted once, in the order the names
    // first appear, so the first one missing is the first marker missing.
    QVarLengthArray<QVariant, 16> distinct;
    distinct.reserve(text.distinctNames.size());
    for (const QString& name : text.distinctNames) {
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            // Names are matched case-insensitively.
            for (auto p = params.constBegin(); p != params.constEnd(); ++p)
                if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = p;
                    break;
                }
        }
        if (it == params.constEnd())
            return Status::fail(QStringLiteral("missing parameter :%1").arg(name));
        distinct.append(dialect.paramToSql(*it));
    }
    values.reserve(text.distinctOf.size());
    for (int at : text.distinctOf)
        values.append(distinct[at]);
    return Status::ok();
}

} // namespace

Result<QSqlQuery> Store::exec(const QString& sql, const QVariantMap& params)
{
    return execNamed(sql, params, Answer::Whole);
}

Result<QSqlQuery> Store::readForwards(const QString& sql, const QVariantMap& params)
{
    return execNamed(sql, params, Answer::Forwards);
}

Result<QSqlQuery> Store::readForwardsGivingWay(const QString& sql, const QVariantMap& params)
{
    return execNamed(sql, params, Answer::GivingWay);
}

bool Store::wasInterrupted(QSqlQuery& query)
{
    const StatementResult* result = StatementResult::of(query);
    return result && result->interrupted();
}

Status Store::readStatus(const QSqlQuery& q)
{
    if (q.lastError().type() == QSqlError::NoError)
        return Status::ok();
    return Status::fail(noteFailure(q.lastError(), sqlErrorText(m_config.english, q)));
}

Status Store::connectAgainIfLost()
{
    if (m_db.isOpen() || engine() != Engine::PostgreSQL || m_reconnecting)
        return Status::ok();
    m_lastFailure = FailureKind::ConnectionLost;
    if (!reconnectAfterLoss()) {
        m_lastFailure = FailureKind::ConnectionLost;
        return Status::fail(failureText(m_config.english, Failure::Lost, QString()));
    }
    return Status::ok();
}

Result<QSqlQuery> Store::execNamed(const QString& sql, const QVariantMap& params, Answer answer)
{
    if (Status c = connectAgainIfLost(); !c)
        return c;
    // The driver keeps every statement prepared once per connection.
    const Private::Parsed parsed = d->parse(sql);
    if (Status w = d->enterWriteState(parsed.tables); !w)
        return w;
    const SqlText& text = parsed.text;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    StatementResult* result = StatementResult::of(q);
    if (result)
        result->setKnownText(text.sql, parsed.key, parsed.colon);
    // A connection lost while idle is made again once and the statement
    // runs on it; inside a transaction its work is gone, and the failure stands.
    auto again = [&](const QString& failure) -> Result<QSqlQuery> {
        if (answer == Answer::Later || !reconnectAfterLoss())
            return Result<QSqlQuery>::fail(failure);
        m_reconnecting = true;
        auto r = execNamed(sql, params, answer);
        m_reconnecting = false;
        return r;
    };
    if (!q.prepare(text.sql)) {
        d->endWait();
        return again(noteFailure(q.lastError(), sqlErrorText(m_config.english, q)));
    }
    QVariantList values;
    if (Status b = boundValues(text, params, *m_dialect, values); !b)
        return b;
    bindPositional(q, std::move(values));
    if (result) {
        if (answer == Answer::Forwards || answer == Answer::GivingWay)
            result->setReadForwards();
        if (answer == Answer::GivingWay)
            result->setGivesWay();
        else if (answer == Answer::Later)
            result->setAnswerCanWait();
    }
    const bool ok = q.exec();
    d->endWait();
    if (!ok)
        return again(noteFailure(q.lastError(), sqlErrorText(m_config.english, q)));
    noteWrites(parsed.writes.inserts, parsed.writes.deletes, parsed.writes.remakes, parsed.writes.counts() ? q.numRowsAffected() : 0);
    return Result<QSqlQuery>(std::move(q));
}

Result<int> Store::runKept(const QString& sql, const QVariantMap& params, Answer answer, QVariant* first)
{
    const Private::Parsed parsed = d->parse(sql);
    // A text with a colon (in a literal) goes through Qt's own reading of it.
    if (parsed.colon) {
        auto q = execNamed(sql, params, answer);
        if (!q)
            return q.status();
        if (first && q->next())
            *first = q->value(0);
        return q->numRowsAffected();
    }
    if (Status c = connectAgainIfLost(); !c)
        return c;
    if (Status w = d->enterWriteState(parsed.tables); !w)
        return w;
    QVariantList values;
    if (Status b = boundValues(parsed.text, params, *m_dialect, values); !b)
        return b;
    int rows = -1;
    std::optional<QSqlError> error;
    const bool ok = d->runParsed(parsed, std::move(values), answer == Answer::Later, &rows, first, error);
    d->endWait();
    if (!ok) {
        // A connection lost while idle is made again once and the statement
        // runs on it; inside a transaction its work is gone, and the failure stands.
        const QString failure = noteFailure(*error, errorText(m_config.english, *error));
        if (answer == Answer::Later || !reconnectAfterLoss())
            return Result<int>::fail(failure);
        m_reconnecting = true;
        auto r = runKept(sql, params, answer, first);
        m_reconnecting = false;
        return r;
    }
    noteWrites(parsed.writes.inserts, parsed.writes.deletes, parsed.writes.remakes, rows);
    return rows;
}

bool Store::reconnectAfterLoss()
{
    if (engine() != Engine::PostgreSQL || m_depth > 0 || m_reconnecting || m_lastFailure != FailureKind::ConnectionLost)
        return false;
    m_reconnecting = true;
    m_db.close();
    bool made = m_db.open();
    if (made)
        made = bool(exec(QStringLiteral("SET client_min_messages = warning"))) && bool(holdDatabasesOpen());
    m_reconnecting = false;
    if (made)
        clearLastFailure();
    qWarning("store: the server connection was lost; %s", made ? "connected again" : "connecting again failed");
    return made;
}

Result<QSqlQuery> Store::execPositional(const QString& sql, const QVariantList& params)
{
    QVariantList values;
    values.reserve(params.size());
    for (const QVariant& v : params)
        values.append(m_dialect->paramToSql(v));
    return execBound(sql, std::move(values));
}

Result<QSqlQuery> Store::execBound(const QString& sql, QVariantList boundValues)
{
    // A positional text parses to itself: its engine form and hash are the parsed ones.
    const Private::Parsed parsed = d->parse(sql);
    if (Status w = d->enterWriteState(parsed.tables); !w)
        return w;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const bool asParsed = parsed.text.names.isEmpty();
    if (StatementResult* result = StatementResult::of(q); result && asParsed)
        result->setKnownText(parsed.text.sql, parsed.key, parsed.colon);
    if (!q.prepare(asParsed ? parsed.text.sql : sql))
        return Result<QSqlQuery>::fail(noteFailure(q.lastError(), sqlErrorText(m_config.english, q)));
    bindPositional(q, std::move(boundValues));
    const bool ok = q.exec();
    d->endWait();
    if (!ok)
        return Result<QSqlQuery>::fail(noteFailure(q.lastError(), sqlErrorText(m_config.english, q)));
    noteWrites(parsed.writes.inserts, parsed.writes.deletes, parsed.writes.remakes, parsed.writes.counts() ? q.numRowsAffected() : 0);
    return Result<QSqlQuery>(std::move(q));
}

Status Store::runAhead(const QString& sql, const QVariantMap& params)
{
    auto r = runKept(sql, params, Answer::Later);
    return r ? Status::ok() : r.status();
}

QStringList Store::inLockOrder(const QStringList& qualifiedTables)
{
    auto rank = [](const QString& table) {
        const qsizetype at = Catalog::databaseNames().indexOf(table.section(u'.', 0, 0).remove(u'"').toLower());
        return std::pair{at < 0 ? Catalog::databaseNames().size() : at, table.section(u'.', 1).remove(u'"').toLower()};
    };
    // Each table ranked once, not at every comparison of the sort.
    QList<std::pair<decltype(rank(QString())), QString>> ranked;
    for (const QString& table : qualifiedTables)
        if (std::none_of(ranked.cbegin(), ranked.cend(), [&](const auto& r) { return r.second.compare(table, Qt::CaseInsensitive) == 0; }))
            ranked.append({rank(table), table});
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    out.reserve(ranked.size());
    for (auto& r : ranked)
        out.append(std::move(r.second));
    return out;
}

Status Store::lockTables(const QStringList& qualifiedTables, bool ahead)
{
    // Inside a transaction a table it holds already (a save's counter,
    // locked with the save's tables and again by its numbering) is not
    // locked again.
    qsizetype held = 0;
    if (m_depth > 0 && !d->lockedTables.isEmpty())
        for (const QString& table : qualifiedTables)
            held += d->holdsLock(table) ? 1 : 0;
    if (held > 0 && held == qualifiedTables.size())
        return Status::ok();
    QStringList wanted;
    if (held == 0) {
        wanted = qualifiedTables;
    } else {
        for (const QString& table : qualifiedTables)
            if (!d->holdsLock(table))
                wanted.append(table);
    }
    // A statement the tables' locks share (the server's wait) is sent once.
    // The same few sets of tables are held save after save: their
    // statements are worked out once per set and kept.
    Private::LockPlan& plan = d->lockPlan(wanted);
    if (!plan.made || plan.timeoutMs != m_config.busyTimeoutMs) {
        plan.statements = m_dialect->lockTablesSql(inLockOrder(wanted), m_config.busyTimeoutMs);
        plan.timeoutMs = m_config.busyTimeoutMs;
        plan.made = true;
    }
    const QStringList statements = plan.statements;
    for (const QString& sql : statements) {
        // Embedded, putting the files in write state is the lock; the
        // statement itself runs only where that did not take (it then says why).
        if (engine() == Engine::SQLite && m_depth > 0) {
            if (Status s = enterWriteState(sql); !s)
                return s;
            const auto& named = d->tablesOf(sql);
            if (!named.isEmpty() && std::all_of(named.begin(), named.end(), [&](const auto& t) { return d->writing.contains(t.first); }))
                continue;
        }
        if (Status s = ahead ? runAhead(sql) : run(sql); !s)
            return s;
    }
    if (m_depth > 0)
        for (const QString& table : wanted)
            d->noteLock(table, m_depth);
    return Status::ok();
}

Status Store::run(const QString& sql, const QVariantMap& params)
{
    auto r = runCounted(sql, params);
    return r ? Status::ok() : r.status();
}

Result<int> Store::runCounted(const QString& sql, const QVariantMap& params)
{
    return runKept(sql, params, Answer::Whole);
}

Result<QVariant> Store::scalar(const QString& sql, const QVariantMap& params)
{
    QVariant first;
    auto r = runKept(sql, params, Answer::Whole, &first);
    if (!r)
        return r.status();
    return first;
}

// ---- transactions ----------------------------------------------------------
//
// Embedded, the seven files are attached to one connection, and a commit
// that spans several files costs a super-journal and a sync of every file in
// write state. So a transaction begins deferred and each database enters
// write state only when the transaction first touches it: before the first
// statement naming one of its tables, a write that changes nothing (DELETE
// … WHERE 0) takes that file's write lock, waiting like any busy wait. A
// counter read inside the transaction therefore still cannot go stale, and
// a commit writes only the files the transaction touched.

namespace {

// The tables a statement names as database.table ("st.ctm", "st"."ctm").
QList<std::pair<QString, QString>> tablesNamedIn(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral(R"re((?<![\w"$])"?(st|oi|rg|sg|ga|ck|cr)"?\s*\.\s*"?([A-Za-z_][A-Za-z0-9_]*))re"),
                                       QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, QString>> out;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        std::pair<QString, QString> named{m.captured(1).toLower(), m.captured(2).toLower()};
        if (!out.contains(named))
            out.append(named);
    }
    return out;
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

} // namespace

const QList<std::pair<QString, QString>>& Store::Private::tablesOf(const QString& sql)
{
    auto cached = namedTables.constFind(sql);
    if (cached == namedTables.cend()) {
        if (namedTables.size() > 512)
            namedTables.clear();
        cached = namedTables.insert(sql, tablesNamedIn(sql));
    }
    return *cached;
}

// An empty name attaches every file still waiting.
Status Store::attachDatabase(const QString& db)
{
    if (engine() != Engine::SQLite)
        return Status::ok();
    QString error;
    if (SqliteDriver* driver = sqliteDriver(m_db); driver && !driver->attachWaiting(db.toLower(), &error))
        return Status::fail(engineText(m_config.english, error, SQLITE_ERROR));
    return Status::ok();
}

Status Store::enterWriteState(const QString& sql)
{
    if (m_depth == 0 || engine() != Engine::SQLite)
        return Status::ok();
    return d->enterWriteState(d->tablesOf(sql));
}

Status Store::Private::enterWriteState(const QList<std::pair<QString, QString>>& tables)
{
    if (self->m_depth == 0 || self->engine() != Engine::SQLite)
        return Status::ok();
    sqlite3* h = sqliteHandle(self->m_db);
    for (const auto& [db, table] : tables) {
        if (writing.contains(db) || !h)
            continue;
        if (Status s = self->attachDatabase(db); !s)
            return s;
        const QByteArray touch = QStringLiteral("DELETE FROM \"%1\".\"%2\" WHERE 0").arg(db, table).toUtf8();
        sqlite3_stmt*& st = touches[touch];
        int rc = st ? SQLITE_OK : sqlite3_prepare_v3(h, touch.constData(), int(touch.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            rc = sqlite3_reset(st);
        }
        const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
        if (rc != SQLITE_OK) {
            // Prepared again next time: the table may be made or attached later.
            sqlite3_finalize(st);
            touches.remove(touch);
        }
        endWait();
        if (rc == SQLITE_OK)
            writing.insert(db);
        else if (isBusy(rc))
            return Status::fail(engineText(self->m_config.english, message, rc));
        // Otherwise the name is no table of that database (a table the
        // statement creates, an index): its own statement takes the lock.
    }
    return Status::ok();
}

void Store::removeStaleSuperJournals()
{
    // Taking every file's write lock rolls back what a killed commit left
    // half written (hot journals), and while it is held no other station is
    // inside a commit. What is left then belongs to no live transaction: a
    // journal the engine does not play back (its header zeroed by a commit
    // of several files killed after its commit point, or never written) and
    // every super-journal.
    sqlite3* h = sqliteHandle(m_db);
    if (!h)
        return;
    const QDir dir(m_config.dataDir);
    QStringList files{QStringLiteral("vornalt.db")};
    for (const QString& name : Catalog::databaseNames())
        files.append(name + QStringLiteral(".db"));
    // Without a journal, a super-journal or a file made just now there is
    // nothing to put right or clean up, and the files wait for their first
    // use; otherwise every file takes part.
    const bool fresh = std::any_of(files.cbegin(), files.cend(), [&](const QString& file) {
        return QFileInfo(dir.absoluteFilePath(file)).size() == 0;
    });
    const bool left = std::any_of(files.cbegin(), files.cend(), [&](const QString& file) {
        return QFileInfo::exists(dir.absoluteFilePath(file + QStringLiteral("-journal")));
    }) || !dir.entryList({QStringLiteral("vornalt.db-mj*")}, QDir::Files | QDir::Hidden).isEmpty();
    if (!fresh && !left)
        return;
    if (SqliteDriver* driver = sqliteDriver(m_db); !driver || !driver->attachWaiting(QString()))
        return;   // a later start cleans up
    d->busyLimitMs = 250;
    const int rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    d->endWait();
    d->busyLimitMs = -1;
    if (rc != SQLITE_OK)
        return;   // a station is writing: a later start cleans up
    auto remove = [&](const QString& path) {
        if (!QFile::remove(path))
            qWarning("cannot remove %s, left by an interrupted commit", qPrintable(path));
    };
    for (const QString& file : files) {
        QFile journal(dir.absoluteFilePath(file + QStringLiteral("-journal")));
        if (!journal.open(QIODevice::ReadOnly))
            continue;
        const QByteArray header = journal.read(8);
        journal.close();
        // A journal without its header (killed as it was made) or with a
        // zeroed one is nobody's; one the engine played back is gone already.
        if (header.size() < 8 || header == QByteArray(8, '\0'))
            remove(journal.fileName());
        else
            qWarning("journal %s kept: not played back and not zeroed", qPrintable(journal.fileName()));
    }
    for (const QString& name : dir.entryList({QStringLiteral("vornalt.db-mj*")}, QDir::Files | QDir::Hidden))
        remove(dir.absoluteFilePath(name));
    // A file made just now gets its header written by the first commit,
    // once. Otherwise nothing was written inside the transaction (the hot
    // journals were played back as the locks were taken): a rollback ends it
    // without the super-journal and the three flushes a commit of eight
    // files makes at every start.
    if (!fresh || sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
}

QString Store::noteFailure(const QSqlError& e, const QString& text)
{
    const QString code = e.nativeErrorCode();
    const QString engineText = e.databaseText() + e.driverText();
    if (code == u"40P01" || code == u"40001")
        m_lastFailure = FailureKind::Serialization;
    else if (e.type() == QSqlError::ConnectionError || code.startsWith(u"08") || code.startsWith(u"57P")
             || engineText.contains(u"server closed the connection") || engineText.contains(u"no connection to the server"))
        m_lastFailure = FailureKind::ConnectionLost;
    else
        m_lastFailure = FailureKind::Other;
    return text;
}

Status Store::beginTransaction()
{
    const QString sql = m_depth == 0 ? m_dialect->beginWrite() : QStringLiteral("SAVEPOINT vn_sp%1").arg(m_depth);
    // The begin is sent ahead on the server, so a connection it ended while
    // idle would fail the transaction's first statement: it is made again first.
    if (auto* pg = dynamic_cast<PgDriver*>(m_db.driver()); pg && m_depth == 0 && (!m_db.isOpen() || !pg->stillConnected())) {
        m_lastFailure = FailureKind::ConnectionLost;
        if (!reconnectAfterLoss()) {
            m_lastFailure = FailureKind::ConnectionLost;
            return Status::fail(failureText(m_config.english, Failure::Lost, QString()));
        }
    }
    std::optional<QSqlError> error;
    bool ok = d->runText(sql, error);
    d->endWait();
    if (!ok) {
        const QString failure = noteFailure(*error, errorText(m_config.english, *error));
        // A transaction begun on a connection lost while idle begins on a new one.
        if (!reconnectAfterLoss())
            return Status::fail(failure);
        error.reset();
        ok = d->runText(sql, error);
        d->endWait();
        if (!ok)
            return Status::fail(noteFailure(*error, errorText(m_config.english, *error)));
    }
    if (m_depth == 0) {
        d->writing.clear();
        d->locksAtDepth(0, true);
    }
    ++m_depth;
    return Status::ok();
}

Status Store::commitTransaction()
{
    Q_ASSERT(m_depth > 0);
    if (m_depth <= 0)
        return Status::fail(QStringLiteral("commit without a transaction"));
    const QString sql = m_depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT vn_sp%1").arg(m_depth - 1);
    std::optional<QSqlError> error;
    const bool ok = d->runText(sql, error);
    d->endWait();
    if (!ok) {
        const QString msg = noteFailure(*error, errorText(m_config.english, *error));
        if (Status r = rollbackTransaction(); !r)
            qWarning("rollback after a failed commit: %s", qPrintable(r.message()));
        return Status::fail(msg);
    }
    --m_depth;
    d->locksAtDepth(m_depth, false);
    if (m_depth == 0) {
        d->writing.clear();
        for (auto it = d->insertedNow.cbegin(); it != d->insertedNow.cend(); ++it)
            d->growth[it.key()].added += it.value();
        d->insertedNow.clear();
        finishTransaction(true);
        gatherOutgrownStatistics();
    }
    return Status::ok();
}

void Store::onTransactionEnd(std::function<void(bool)> callback)
{
    if (m_depth == 0) {
        callback(true);
        return;
    }
    m_endCallbacks.append({m_depth, std::move(callback)});
}

void Store::finishTransaction(bool committed)
{
    const auto callbacks = std::exchange(m_endCallbacks, {});
    for (const auto& cb : callbacks)
        cb.second(committed);
}

Status Store::rollbackTransaction()
{
    if (m_depth <= 0)
        return Status::ok();
    std::optional<QSqlError> error;
    bool ok;
    if (m_depth == 1) {
        ok = d->runText(QStringLiteral("ROLLBACK"), error);
    } else {
        ok = d->runText(QStringLiteral("ROLLBACK TO SAVEPOINT vn_sp%1").arg(m_depth - 1), error);
        if (ok)
            ok = d->runText(QStringLiteral("RELEASE SAVEPOINT vn_sp%1").arg(m_depth - 1), error);
    }
    --m_depth;
    d->locksAtDepth(m_depth, true);
    // What the samples saw of the work undone no longer stands.
    if (m_ranks)
        m_ranks->ownChangesUndone();
    if (m_depth == 0) {
        d->writing.clear();
        d->insertedNow.clear();
        if (auto* pg = dynamic_cast<PgDriver*>(m_db.driver()))
            pg->takeAddedAhead();   // nothing of them was stored
        finishTransaction(false);
    } else {
        // Work done inside the savepoint just undone did not happen.
        QList<std::function<void(bool)>> undone;
        for (auto it = m_endCallbacks.begin(); it != m_endCallbacks.end();) {
            if (it->first > m_depth) {
                undone.append(std::move(it->second));
                it = m_endCallbacks.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& cb : undone)
            cb(false);
    }
    return ok ? Status::ok() : Status::fail(errorText(m_config.english, *error));
}

// ---- statistics ----------------------------------------------------------------

Status Store::gatherStatistics(const QStringList& qualifiedTables)
{
    QStringList names;
    for (const QString& t : qualifiedTables) {
        const QStringList parts = t.split(u'.');
        if (parts.size() != 2 || !Dialect::isIdentifier(parts[0]) || !Dialect::isIdentifier(parts[1]))
            return Status::fail(QStringLiteral("bad table name %1").arg(t));
        names.append(Dialect::quoted(parts[0].toLower()) + u'.' + Dialect::quoted(parts[1].toLower()));
    }
    if (names.isEmpty())
        return run(QStringLiteral("ANALYZE"));
    if (engine() == Engine::PostgreSQL)
        return run(QStringLiteral("ANALYZE ") + names.join(QStringLiteral(", ")));
    for (const QString& name : std::as_const(names))
        if (Status s = run(QStringLiteral("ANALYZE ") + name); !s)
            return s;
    return Status::ok();
}

Status Store::refreshStatistics()
{
    if (engine() == Engine::SQLite)
        return run(QStringLiteral("PRAGMA optimize"));
    return Status::ok();
}

namespace {

// Below this many rows a plan of any shape reads a page or two.
constexpr qint64 kFewestRows = 100;
// Past this many counted rows the statistics are the server's own care:
// the plans made by then read the table by its indexes, which stay the
// better way as it grows; the server's autovacuum counts again after a
// tenth more; and gathering them here would hold up a save (and a save of
// another station waiting on the table) for a tenth of a second or more.
constexpr double kSmallTableRows = 5000;

// The table of one of the databases a statement text names right after
// its beginning `words`, as "db.table", or an empty text.
QRegularExpression tableAfter(const char* words)
{
    return QRegularExpression(QStringLiteral(R"re(^\s*%1\s+"?(st|oi|rg|sg|ga|ck|cr)"?\s*\.\s*"?([A-Za-z_][A-Za-z0-9_]*))re")
                                  .arg(QLatin1String(words)),
                              QRegularExpression::CaseInsensitiveOption);
}

QString tableNamed(const QRegularExpression& re, const QString& sql)
{
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toLower() + u'.' + m.captured(2).toLower() : QString();
}

// The table an INSERT writes.
QString insertedTable(const QString& sql)
{
    static const QRegularExpression re = tableAfter(R"(INSERT\s+INTO)");
    return tableNamed(re, sql);
}

// The table a DELETE removes rows from, and whether it removes every row
// (no condition follows the table's name); an empty name for any other text.
std::pair<QString, bool> deletedRows(const QString& sql)
{
    // Most texts are no DELETE, and are told so without the pattern.
    if (!QStringView(sql).trimmed().startsWith(u"DELETE", Qt::CaseInsensitive))
        return {};
    static const QRegularExpression re(tableAfter(R"(DELETE\s+FROM)").pattern() + QStringLiteral(R"re(("?\s*;?\s*$)?)re"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toLower() + u'.' + m.captured(2).toLower(), m.hasCaptured(3)};
}

// The table a statement makes, changes, drops or empties.
QString remadeTable(const QString& sql)
{
    static const QRegularExpression re = tableAfter(R"((?:(?:CREATE|ALTER|DROP)\s+TABLE(?:\s+IF(?:\s+NOT)?\s+EXISTS)?|TRUNCATE(?:\s+TABLE)?))");
    return tableNamed(re, sql);
}

} // namespace

bool Store::statisticsOutgrown(qint64 added, double plannerRows)
{
    return plannerRows < kSmallTableRows && added >= std::max<double>(kFewestRows, plannerRows);
}

void Store::noteWrites(const QString& inserts, const QString& deletes, const QString& remakes, int rows)
{
    // A table made anew or emptied is counted from nothing.
    if (!remakes.isEmpty())
        d->growth.remove(remakes);
    // A statement sent ahead has not answered yet: the driver counts its
    // rows when it does.
    if ((inserts.isEmpty() && deletes.isEmpty()) || rows <= 0 || !remakes.isEmpty())
        return;
    const QString& table = inserts.isEmpty() ? deletes : inserts;
    const qint64 added = inserts.isEmpty() ? -qint64(rows) : qint64(rows);
    if (m_depth > 0) {
        d->insertedNow[table] += added;
        return;
    }
    d->growth[table].added += added;
    if (added > 0)
        gatherOutgrownStatistics();
}

void Store::gatherOutgrownStatistics()
{
    if (engine() != Engine::PostgreSQL || m_depth > 0)
        return;
    if (auto* pg = dynamic_cast<PgDriver*>(m_db.driver())) {
        const QHash<QByteArray, qint64> ahead = pg->takeAddedAhead();
        for (auto it = ahead.cbegin(); it != ahead.cend(); ++it) {
            auto known = d->aheadTables.constFind(it.key());
            if (known == d->aheadTables.cend()) {
                if (d->aheadTables.size() >= 1024)
                    d->aheadTables.clear();
                const QString text = QString::fromUtf8(it.key());
                QString target = insertedTable(text);
                if (const auto [deletes, everyRow] = deletedRows(text); target.isEmpty() && !everyRow)
                    target = deletes;
                known = d->aheadTables.insert(it.key(), target);
            }
            if (!known->isEmpty())
                d->growth[*known].added += it.value();
        }
    }
    // What the planner counts, with a mark that moves whenever the table is
    // counted again, or nothing when the table is gone.
    struct Count {
        double rows;
        QString mark;
    };
    auto count = [&](const QString& table) -> std::optional<Count> {
        auto q = exec(QStringLiteral("SELECT c.reltuples, concat(c.reltuples, ' ', pg_stat_get_last_analyze_time(c.oid), ' ', "
                                     "pg_stat_get_last_autoanalyze_time(c.oid)) FROM pg_class c WHERE c.oid = to_regclass(:t)"),
                      {{QStringLiteral("t"), table}});
        if (!q || !q->next())
            return std::nullopt;
        return Count{q->value(0).toDouble(), q->value(1).toString()};
    };
    // The save that came before has succeeded, whatever happens here.
    const FailureKind failure = m_lastFailure;
    for (auto it = d->growth.begin(); it != d->growth.end();) {
        Private::Growth& g = it.value();
        if (g.added < g.retryAt || !statisticsOutgrown(g.added, g.plannerRows)) {
            ++it;
            continue;
        }
        const std::optional<Count> before = count(it.key());
        if (!before) {
            it = d->growth.erase(it);
            continue;
        }
        // Counted again since we looked (another station, the server's
        // autovacuum): the rows added are in that count.
        if (g.read && before->mark != g.mark)
            g.added = g.retryAt = 0;
        g.read = true;
        g.plannerRows = before->rows;
        g.mark = before->mark;
        if (!statisticsOutgrown(g.added, g.plannerRows)) {
            ++it;
            continue;
        }
        // A table another station holds (its own statistics, upkeep) is
        // not waited for, nor one this user may not count: the server
        // passes it over with a warning not worth showing, and it is tried
        // again once a few more rows have come.
        const QStringList parts = it.key().split(u'.');
        const QString table = Dialect::quoted(parts[0]) + u'.' + Dialect::quoted(parts[1]);
        Status gathered = run(QStringLiteral("SET client_min_messages = error"));
        if (gathered)
            gathered = run(QStringLiteral("ANALYZE (SKIP_LOCKED) ") + table);
        if (Status s = run(QStringLiteral("SET client_min_messages = warning")); gathered && !s)
            gathered = s;
        if (!gathered) {
            qWarning("store: statistics of %s: %s", qPrintable(it.key()), qPrintable(gathered.message()));
            g.added = 0;   // not tried again before as many rows come once more
            ++it;
            continue;
        }
        const std::optional<Count> after = count(it.key());
        if (!after) {
            it = d->growth.erase(it);
            continue;
        }
        if (after->mark != g.mark) {
            g.added = g.retryAt = 0;
            g.plannerRows = after->rows;
            g.mark = after->mark;
        } else {
            g.retryAt = g.added + kFewestRows;
        }
        ++it;
    }
    m_lastFailure = failure;
}

// ---- introspection -----------------------------------------------------------

bool Store::tableExists(const QString& db, const QString& table)
{
    // The file is named by a value the statement's text does not show.
    (void)attachDatabase(db);  // follows
    auto r = scalar(m_dialect->tableExistsSql(), {{QStringLiteral("db"), db.toLower()}, {QStringLiteral("table"), table.toLower()}});
    return r && r->isValid();
}

namespace {
QStringList column0(Result<QSqlQuery> r)
{
    QStringList out;
    if (r)
        while (r->next())
            out.append(r->value(0).toString());
    return out;
}
} // namespace

Result<QStringList> Store::tableNames(const QString& db)
{
    return schemaNames(db, SchemaObject::Table);
}

Result<QStringList> Store::heldIndexNames(const QString& db)
{
    return schemaNames(db, SchemaObject::Index);
}

Result<QStringList> Store::heldTriggerNames(const QString& db)
{
    return schemaNames(db, SchemaObject::Trigger);
}

Result<QStringList> Store::schemaNames(const QString& db, SchemaObject kind)
{
    const QString name = db.toLower();
    if (!Dialect::isIdentifier(name))
        return QStringList{};
    SqliteDriver* driver = engine() == Engine::SQLite ? sqliteDriver(m_db) : nullptr;
    // A file other stations are writing may be unreadable for a moment (a
    // lock held past one statement's wait, a file being attached while it
    // is committed to): the list is asked again for as long as a statement
    // waits for a lock. A list that could not be read is a failure, never
    // an empty list: the start would take every table for missing.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A file not attached yet is not attached for its list (the start's
        // check of the tables asks every file).
        if (driver && driver->isWaiting(name)) {
            const QString path = QDir(m_config.dataDir).absoluteFilePath(name + QStringLiteral(".db"));
            auto names = kind == SchemaObject::Index ? readIndexNames(path) : kind == SchemaObject::Trigger ? readTriggerNames(path) : readTableNames(path);
            if (names)
                return *names;
        }
        Status read;
        const QString list = kind == SchemaObject::Index     ? m_dialect->listDatabaseIndexesSql(name)
                             : kind == SchemaObject::Trigger ? m_dialect->listDatabaseTriggersSql(name)
                                                             : m_dialect->listTablesSql(name);
        if (auto r = exec(list, {{QStringLiteral("db"), name}})) {
            QStringList out;
            while (r->next())
                out.append(r->value(0).toString());
            read = readStatus(*r);
            if (read)
                return out;
        } else {
            read = r.status();
        }
        // A file whose attach failed is left waiting: another station held
        // it as it was read, so it is tried again too.
        const bool busy = driver && (isBusy(sqlite3_extended_errcode(sqliteHandle(m_db))) || driver->isWaiting(name));
        if (!busy || waited.elapsed() >= m_config.busyTimeoutMs)
            return read;
        QThread::msleep(20);
    }
}

QStringList Store::columnNames(const QString& db, const QString& table)
{
    (void)attachDatabase(db);  // follows
    return column0(exec(m_dialect->listColumnsSql(), {{QStringLiteral("db"), db.toLower()}, {QStringLiteral("table"), table.toLower()}}));
}

QStringList Store::indexNames(const QString& db, const QString& table)
{
    (void)attachDatabase(db);  // follows
    return column0(exec(m_dialect->listIndexesSql(), {{QStringLiteral("db"), db.toLower()}, {QStringLiteral("table"), table.toLower()}}));
}

} // namespace vn::store
