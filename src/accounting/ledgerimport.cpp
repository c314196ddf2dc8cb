/*
 * Copies four tables out of a foreign SQLite file into the live `ga` database, in two passes over
 * that file. The first pass, checkLedgerSource, coerces every row to our field types without
 * storing it, counts the rows and runs SQL checks across the tables. The second, importLedger,
 * repeats that check, takes `ga` exclusively, then empties and refills each table inside one
 * transaction. Both passes read through Source and eachRow, so a value is judged by the same rules
 * when checked and when stored. The stored vouchers are proved once more before the commit, and
 * the log entry is written only after it.
 */
#include "accounting/ledgerimport.h"

#include "accounting/ledger.h"
#include "core/changelog.h"
#include "core/globals.h"
#include "schema/ga.h"
#include "store/big5.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace vn::accounting {

using store::Result;
using store::Status;

namespace {

const QString kCaption = QStringLiteral("禾澄會計總帳匯入系統");

// The lengths are byte counts and the buffers need not end in a zero byte, so both lengths must be
// passed on.
int big5Collation(void*, int aLen, const void* a, int bLen, const void* b)
{
    return store::big5Compare(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

// The source database, read-only, through the engine's C interface: it is
// another installation's file, never attached to the live store.
class Source {
public:
    // A failed open usually still yields a handle, which carries the error text and has to be
    // closed, so the message is copied before the close. Afterwards a null m_db is what isOpen()
    // tests. Read-only mode also means that a missing file is not created.
    explicit Source(const QString& file)
    {
        const QByteArray path = QFile::encodeName(file);
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open");
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        // Its texts order as ours do.
        sqlite3_create_collation_v2(m_db, "big5", SQLITE_UTF8, nullptr, big5Collation, nullptr);
    }
    // Closing a null handle does nothing, so a failed open needs no special case. each() finalizes
    // its statement before returning, as an open statement would keep the connection from closing.
    ~Source() { sqlite3_close(m_db); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    bool isOpen() const { return m_db != nullptr; }
    QString error() const { return m_error; }

    // Runs `sql` and hands every row to `row` (values by column); false on
    // an error (kept in error()) or when `row` answers false.
    bool each(const QString& sql, const std::function<bool(const QVariantList& values, const QStringList& names)>& row)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        QStringList names;
        // Names are lower-cased because callers look them up among our field names, whatever case
        // the source declares.
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            names.append(QString::fromUtf8(sqlite3_column_name(st, c)).toLower());
        bool ok = true;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QVariantList values;
            for (int c = 0; c < names.size(); ++c) {
                // SQLite types each value, not each column, so the type is asked anew for every
                // row. The default branch takes text and blobs alike as UTF-8 text.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: values.append(QVariant(qlonglong(sqlite3_column_int64(st, c)))); break;
                case SQLITE_FLOAT: values.append(QVariant(sqlite3_column_double(st, c))); break;
                case SQLITE_NULL: values.append(QVariant()); break;
                default:
                    values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
                }
            }
            if (!row(values, names)) {
                ok = false;
                break;
            }
        }
        // Only a step that ended in something other than SQLITE_DONE is an engine error. When
        // `row` stopped the loop, rc is still SQLITE_ROW and m_error stays untouched, so a
        // callback that answers false must record its own reason.
        if (ok && rc != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            ok = false;
        }
        sqlite3_finalize(st);
        return ok;
    }

    Result<qint64> count(const QString& sql)
    {
        qint64 n = 0;
        if (!each(sql, [&](const QVariantList& v, const QStringList&) { n = v.value(0).toLongLong(); return true; }))
            return Result<qint64>::fail(m_error);
        return n;
    }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

// These names are put into the SQL text and looked up by tableOf, so each must name a table of
// both databases. Headers come before lines in the checking and in the writing.
const QStringList kTables{QStringLiteral("acc"), QStringLiteral("acitem"), QStringLiteral("items"), QStringLiteral("seqno")};

// An unknown name gives an empty definition. sharedColumns then finds no shared field and refuses
// for the lack of the key.
store::TableDef tableOf(const QString& name)
{
    for (const auto& make : schema::gaDefinition().tables)
        if (const store::TableDef t = make(); t.name == name)
            return t;
    return {};
}

// The columns the source table shares with ours, in our order.
Result<QStringList> sharedColumns(Source& src, const QString& table, bool en)
{
    QStringList theirs;
    if (!src.each(QStringLiteral("PRAGMA table_info(%1)").arg(table), [&](const QVariantList& v, const QStringList&) {
            theirs.append(v.value(1).toString().toLower());
            return true;
        }))
        return Result<QStringList>::fail(src.error());
    if (theirs.isEmpty())
        return Result<QStringList>::fail(store::uiText(en, "S匯入來源缺少資料表 %1", "SThe source lacks the table %1").arg(table));
    QStringList shared;
    for (const auto& f : tableOf(table).fields)
        if (theirs.contains(f.name))
            shared.append(f.name);
    // A source may lack any of our fields except the key: `itemno` for items, `seqno` for seqno
    // and `accno` for acc and acitem. Other missing fields are simply absent from the row maps,
    // and fields known only to the source are never selected.
    const QString key = table == QStringLiteral("items") ? QStringLiteral("itemno") : table == QStringLiteral("seqno") ? QStringLiteral("seqno") : QStringLiteral("accno");
    if (!shared.contains(key))
        return Result<QStringList>::fail(store::uiText(en, "S匯入來源的資料表 %1 缺少欄位 %2", "SThe source table %1 lacks the field %2").arg(table, key));
    return shared;
}

// Every row of a source table, each value coerced to our field.
bool eachRow(Source& src, const QString& table, const QStringList& columns, bool en, QString* fault,
             const std::function<bool(const QVariantMap& row)>& use)
{
    const store::TableDef def = tableOf(table);
    // The columns must come from sharedColumns, since the field lookup below is dereferenced
    // without a test. A false answer has three causes: an engine error (in src.error()), a value
    // that does not fit (in *fault), or `use` stopping the read (neither is set).
    return src.each(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table), [&](const QVariantList& v, const QStringList& names) {
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i) {
            auto value = def.field(names[i])->coerce(v[i], en);
            // The row is named by its first selected column, which is the first shared field in
            // our definition's order and not necessarily the key.
            if (!value) {
                *fault = store::uiText(en, "S匯入來源 %1 的資料 [%2] 不符欄位: %3", "SA value of the source table %1 [%2] does not fit: %3")
                             .arg(table, v.value(0).toString().trimmed(), value.message());
                return false;
            }
            row.insert(names[i], *value);
        }
        return use(row);
    });
}

} // namespace

// A folder "/old/data" gives "/old/data/ga.db". Anything that is not an existing folder, an empty
// text included, comes back trimmed but otherwise unchanged, and checkLedgerSource refuses it if
// no such file exists.
QString ledgerSourceFile(const QString& folderOrFile)
{
    const QString path = folderOrFile.trimmed();
    const QFileInfo info(path);
    return info.isDir() ? QDir(path).absoluteFilePath(QStringLiteral("ga.db")) : path;
}

Result<LedgerSource> checkLedgerSource(const QString& file, bool en)
{
    auto refuse = [&](const QString& why) { return Result<LedgerSource>::fail(why); };
    if (!QFileInfo(file).isFile())
        return refuse(store::uiText(en, "S匯入來源不存在: %1", "SThe source does not exist: %1").arg(file));
    Source src(file);
    if (!src.isOpen())
        return refuse(store::uiText(en, "S匯入來源無法開啟: %1", "SThe source cannot be opened: %1").arg(src.error()));
    LedgerSource out;
    out.file = file;
    // Every row is read and coerced here although only the counts are kept, so a value that does
    // not fit is found before importLedger deletes anything.
    for (const QString& t : kTables) {
        auto cols = sharedColumns(src, t, en);
        if (!cols)
            return cols.status();
        QString fault;
        qint64 rows = 0;
        if (!eachRow(src, t, *cols, en, &fault, [&](const QVariantMap&) { ++rows; return true; }))
            return refuse(fault.isEmpty() ? store::uiText(en, "S匯入來源 %1 無法讀取: %2", "SThe source table %1 cannot be read: %2").arg(t, src.error()) : fault);
        (t == u"acc" ? out.vouchers : t == u"acitem" ? out.lines : t == u"items" ? out.accounts : out.counters) = rows;
    }
    struct Check { const char* sql; const char* zh; const char* enText; };
    // Each statement selects one offending row, and its columns fill %1, %2, %3 in order, so a
    // text may place them differently, as the last one does. Numbers are compared without trailing
    // blanks: "A001" and "A001  " are one voucher. Balance is compared in whole hundredths:
    // 100.004 against 100.00 gives 10000 on both sides and passes, while 100.01 gives 10001 and is
    // refused.
    static const Check checks[] = {
        {"SELECT accno FROM acc GROUP BY rtrim(accno) HAVING count(*) > 1 LIMIT 1", "S匯入來源的傳票號碼重複: %1", "SThe source holds the voucher number %1 twice"},
        {"SELECT accno FROM acitem l WHERE NOT EXISTS (SELECT 1 FROM acc a WHERE rtrim(a.accno) = rtrim(l.accno)) LIMIT 1",
         "S匯入來源的傳票明細 %1 沒有表頭", "SThe source lines of voucher %1 have no header"},
        {"SELECT accno FROM acitem GROUP BY rtrim(accno) HAVING round(sum(pricea) * 100) <> round(sum(priceb) * 100) LIMIT 1",
         "S匯入來源的傳票 %1 借貸金額不平衡", "SThe source voucher %1 does not balance"},
        {"SELECT itemno FROM items GROUP BY itemno HAVING count(*) > 1 LIMIT 1", "S匯入來源的科目代號重複: %1", "SThe source holds the account %1 twice"},
        {"SELECT accno FROM acc WHERE trim(accno) = '' LIMIT 1", "S匯入來源有空白的傳票號碼%1", "SThe source holds a blank voucher number%1"},
        // The statements read lines through the chart: a line on an account
        // it lacks would fall out of them.
        {"SELECT l.accno, l.line_no, l.itemno FROM acitem l WHERE NOT EXISTS (SELECT 1 FROM items i WHERE rtrim(i.itemno) = rtrim(l.itemno)) "
         "ORDER BY l.accno, l.line_no LIMIT 1",
         "S匯入來源的傳票 %1 第 %2 列的科目 %3 不在會計科目檔內", "SLine %2 of the source voucher %1 is on the account %3, which the chart does not hold"},
    };
    for (const auto& c : checks) {
        QVariantList found;
        bool any = false;
        // The callback answers false on the first row, so each() returns false both for a fault
        // found and for a failed query; `any` tells the two apart. No row and a true answer mean
        // that the check holds.
        if (!src.each(QString::fromLatin1(c.sql), [&](const QVariantList& v, const QStringList&) { any = true; found = v; return false; }) && !any)
            return refuse(store::uiText(en, "S匯入來源無法讀取: %1", "SThe source cannot be read: %1").arg(src.error()));
        if (any) {
            QString text = store::uiText(en, c.zh, c.enText);
            for (const QVariant& v : found)
                text = text.arg(v.toString().trimmed());
            return refuse(text);
        }
    }
    return out;
}

Status importLedger(core::Globals& g, store::Store& st, const QString& file, const ImportProgress& progress)
{
    const bool en = st.english();
    auto checked = checkLedgerSource(file, en);
    if (!checked)
        return checked.status();
    // Exclusive use is taken before the transaction begins, and a refusal here leaves every table
    // as it was.
    if (auto s = st.acquireExclusive(QStringLiteral("ga")); !s)
        return Status::fail(store::uiText(en, "W檔案使用中[ga]", "WThe file is in use [ga]") + QStringLiteral("\n") + s.message());
    // Gives `ga` back on every return path. It is declared before the transaction, and locals are
    // destroyed in reverse order, so the transaction has ended before other users can enter.
    struct Release {
        store::Store& st;
        ~Release() { st.releaseExclusive(QStringLiteral("ga")); }
    } release{st};

    // checkLedgerSource closed its own connection, so the file is opened and read a second time.
    // eachRow coerces the values again, which catches a misfit that arrived since the check.
    Source src(file);
    if (!src.isOpen())
        return Status::fail(src.error());
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    const qint64 total = checked->vouchers + checked->lines + checked->accounts + checked->counters;
    qint64 done = 0;
    bool cancelled = false;
    for (const QString& t : kTables) {
        // The whole table is emptied before its rows go in, so no old row survives beside the new
        // ones or clashes with their keys.
        if (auto s = st.run(QStringLiteral("DELETE FROM ga.%1").arg(t)); !s)
            return s;
        auto cols = sharedColumns(src, t, en);
        if (!cols)
            return cols.status();
        Status failed = Status::ok();
        QString fault;
        const bool read = eachRow(src, t, *cols, en, &fault, [&](const QVariantMap& row) {
            failed = insertGaRow(st, t, row);
            if (!failed)
                return false;
            ++done;
            // `done` runs on across the four tables: with 300 headers, the first report comes at
            // the 200th line. Cancelling is possible only at these multiples of 500, so a smaller
            // import never asks.
            if (progress && done % 500 == 0 && !progress(done, total)) {
                cancelled = true;
                return false;
            }
            return true;
        });
        // All three kinds of stop make `read` false, so the order of these tests matters. A cancel
        // or a failed insert leaves both `fault` and src.error() empty, and the last test would
        // report them without a text.
        if (cancelled)
            return Status::fail(store::uiText(en, "S匯入已取消,資料未變更", "SThe import was cancelled; nothing changed"));
        if (!failed)
            return failed;
        if (!read)
            return Status::fail(fault.isEmpty() ? src.error() : fault);
    }
    // What was stored is proved as any posting is.
    QStringList numbers;
    auto q = st.exec(QStringLiteral("SELECT accno FROM ga.acc"));
    if (!q)
        return q.status();
    while (q->next())
        numbers.append(q->value(0).toString());
    // The proof runs before the commit, so a voucher that fails it ends the import with the
    // transaction uncommitted.
    auto bad = firstUnbalanced(st, numbers);
    if (!bad)
        return bad.status();
    if (!bad->isEmpty())
        return Status::fail(unbalancedMessage(en, *bad));
    if (progress)
        (void)progress(total, total);  // unused
    // The log entry follows the commit, so a failed import is not logged as "OK".
    if (auto s = tx.commit(); !s)
        return s;
    (void)core::insertlog(g, kCaption, QString(), QStringLiteral("匯入"), QStringLiteral("OK"), QFileInfo(file).fileName());  // logged
    return Status::ok();
}

} // namespace vn::accounting
