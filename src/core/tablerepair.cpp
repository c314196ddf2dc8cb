/*
 * Checks and salvages database files, converts numbers to and from bytes, and shows program
 * errors. FixTable settles which file is meant, has the salvage rebuild it, and then brings an
 * open store back in step with the new file. The file routines first ask onServer, which ends them
 * with 0 on the server engine before a file is touched.
 */
#include "core/tablerepair.h"

#include "core/messages.h"
#include "store/buildprogram.h"
#include "store/salvage.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QDir>
#include <QFileInfo>

namespace vn::core {

using store::uiText;

QByteArray Dec2Word(quint32 n)
{
    QByteArray b(2, '\0');
    b[0] = char(n % 256);
    // Parts above 65535 are dropped: 4660 (0x1234) gives the bytes 0x34 0x12, and 65537 gives 0x01
    // 0x00.
    b[1] = char((n / 256) % 256);
    return b;
}

quint32 Word2Dec(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    // The cast to unsigned char keeps bytes from 0x80 up positive; a signed char would spoil the
    // sum.
    const quint32 low = static_cast<unsigned char>(bytes[0]);
    const quint32 high = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
    return low + 256 * high;
}

quint64 UnMSBLSB(const QByteArray& bytes)
{
    quint64 v = 0;
    for (char c : bytes)
        v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

QByteArray ToMSBLSB(quint64 n, int count)
{
    QByteArray b(std::max(count, 0), '\0');
    // Filled from the last byte backwards, lowest part first: 258 in two bytes is 0x01 0x02, in
    // one byte 0x02. A count of zero or less gives an empty array.
    for (int i = b.size() - 1; i >= 0; --i) {
        b[i] = char(n & 0xff);
        n >>= 8;
    }
    return b;
}

namespace {

bool onServer(Globals& g)
{
    if (g._xdbengine.compare(QStringLiteral("postgresql"), Qt::CaseInsensitive) != 0)
        return false;
    // Shown even when FixTable runs with display 0, since its answer 0 alone would look like a
    // healthy file.
    msgbox(g, uiText(g.english(), "S資料庫在伺服器上,由伺服器的管理者檢查與修復",
                     "SThe databases are on the server; its administrator checks and repairs them"));
    return true;
}

// The kept columns of the tables of `db` that a salvaged file lacks, made
// and filled again in one transaction.
store::Status keepColumnsOf(store::Store& st, const store::Catalog& catalog, const QString& db)
{
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // The first table that fails ends the work before the commit.
    for (const store::TableDef* t : catalog.tablesOf(db))
        if (auto made = store::addKeptColumns(st, *t); !made)
            return made.status();
    return tx.commit();
}

} // namespace

int UFIXDBF(Globals& g, const QString& file)
{
    if (onServer(g))
        return 0;
    return store::checkDatabaseFile(file);
}

int UFIXFPT(Globals& g, const QString& file)
{
    return UFIXDBF(g, file);
}

int FixTable(Globals& g, const store::Catalog& catalog, store::Store* open, const QString& fileIn, int backup, int display,
             const DatabaseChooser& choose)
{
    const bool en = g.english();
    if (onServer(g))
        return 0;
    QString file = fileIn.trimmed();
    if (file.isEmpty()) {
        // Without a chooser the name stays empty, which ends as no choice, and no message is
        // shown.
        const QString db = choose ? choose(store::Catalog::databaseNames()).trimmed().toLower() : QString();
        if (db.isEmpty())
            return -1;
        file = QDir(g.dataDir).absoluteFilePath(db + QStringLiteral(".db"));
    }
    const QFileInfo info(file);
    const QString db = info.completeBaseName().toLower();
    const store::DatabaseDef* def = catalog.database(db);
    // The file's base name has to be a database of the catalog, because its definition guides the
    // salvage: the tables to rebuild come from there and not from the damaged file.
    if (!def || info.suffix().compare(QStringLiteral("db"), Qt::CaseInsensitive) != 0 || store::checkDatabaseFile(file) < 0) {
        if (display == 1)
            msgbox(g, uiText(en, "W表格開啟確誤!", "WTable open error!"));
        return -2;
    }
    if (display == 1)
        msgbox(g, uiText(en, "D------開始檢查文件錯誤\n1、檢查資料庫 %1", "D------Start check the file error\n1、check the database %1").arg(db));

    store::SalvageOptions options;
    options.keepDamaged = backup == 1;
    options.english = en;
    // Tells the salvage that the lock is already held through the store; the acquire below must
    // therefore succeed before the salvage starts.
    options.lockHeld = open != nullptr;
    if (open)
        if (store::Status s = open->acquireExclusive(db); !s) {
            msgbox(g, u'W' + s.message());
            return -3;
        }
    auto salvaged = store::salvageDatabaseFile(info.absoluteFilePath(), *def, options);
    // Stays at its default, which the test further down takes as success, when no store is open or
    // the file was not rebuilt.
    store::Status reattached;
    if (open) {
        // Only answer 1 means that a new file took the old one's place; after 0 the store has
        // nothing to attach again.
        if (salvaged && salvaged->answer == 1)
            reattached = open->reattach(db);
        // The file is built anew from its tables' fields: the columns the
        // store keeps from other rows are made and filled again with it.
        if (salvaged && salvaged->answer == 1 && reattached)
            reattached = keepColumnsOf(*open, catalog, db);
        // Released before the failures below are reported, so a failed salvage or reattach does
        // not leave the database held.
        open->releaseExclusive(db);
    }
    if (!salvaged) {
        msgbox(g, u'W' + salvaged.message());
        return -3;
    }
    if (!reattached) {
        msgbox(g, u'W' + reattached.message());
        return -3;
    }
    if (display == 1) {
        for (const auto& t : salvaged->tables)
            msgbox(g, uiText(en, "D 2、表格 %1 保存 %2 筆,遺失 %3 筆", "D 2、Table %1: %2 rows saved, %3 lost").arg(t.table).arg(t.saved).arg(t.lost));
        msgbox(g, uiText(en, "S共修覆%1個錯誤,修覆完成", "STotal fiexed%1errors,revised cover is complete").arg(salvaged->answer, 5));
    }
    return salvaged->answer;
}

QString errHandler(Globals& g, const QString& number, const QString& message, const QString& line, const QString& program,
                   const QString& lineNumber)
{
    // Joined with + and not with arg(), so a "%1" inside the message or the code line stays as it
    // is.
    const QString text = QStringLiteral("Error number: ") + number + QStringLiteral("\nError message: ") + message
        + QStringLiteral("\nLine of code with error: ") + line + QStringLiteral("\nLine number of error: ") + lineNumber
        + QStringLiteral("\nProgram with error: ") + program;
    msgbox(g, u'D' + text);
    // The returned text lacks the leading 'D' that is passed to msgbox.
    return text;
}

} // namespace vn::core
