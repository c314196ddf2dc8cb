// A station that saves without end, in a process of its own, for the tests
// of stations starting beside it:
//
//   savingstation HOME
//
// Opens the program folder's data as a start does, then saves one
// transaction after another, each writing rows to several databases (so
// every commit is one of several files), and bounded in size by deleting
// older rows. Prints "ready" as it starts saving.
#include "shell/programfolder.h"
#include "store/store.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace vn;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const QString home = args[1];
    store::StoreConfig config;
    config.dataDir = QDir(home).filePath(QStringLiteral("data"));
    config.busyTimeoutMs = 60000;
    auto opened = shell::openData(home, config, {});
    if (!opened) {
        std::fprintf(stderr, "open: %s\n", qPrintable(opened.message()));
        return 1;
    }
    store::Store& st = **opened;
    // One table of each database written that takes a row of defaults.
    QStringList tables;
    for (const QString& db : {QStringLiteral("st"), QStringLiteral("oi"), QStringLiteral("sg"), QStringLiteral("ga")})
        for (const store::TableDef* t : st.catalog().tablesOf(db)) {
            const QString table = db + u'.' + store::Dialect::quoted(t->name);
            store::Transaction probe(st);
            const bool takes = probe && st.run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table))
                && st.run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
            probe.rollback();
            if (takes) {
                tables.append(table);
                break;
            }
        }
    if (tables.size() < 2) {
        std::fprintf(stderr, "no tables to write\n");
        return 1;
    }
    QHash<QString, qint64> first;
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 1;; ++round) {
        store::Transaction tx(st);
        if (!tx)
            continue;
        // Now and then a transaction larger than a file's page cache.
        const int rows = round % 10 == 0 ? 3000 : 40;
        bool ok = true;
        for (const QString& table : std::as_const(tables)) {
            for (int i = 0; ok && i < rows; ++i)
                ok = bool(st.run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)));
            auto last = st.scalar(QStringLiteral("SELECT max(_rid) FROM %1").arg(table));
            ok = ok && last;
            if (!ok)
                break;
            const qint64 top = last->toLongLong();
            if (!first.contains(table))
                first.insert(table, top - rows + 1);
            ok = bool(st.run(QStringLiteral("DELETE FROM %1 WHERE _rid >= :from AND _rid < :to").arg(table),
                             {{QStringLiteral("from"), first.value(table)}, {QStringLiteral("to"), top - 200}}));
            if (!ok)
                break;
        }
        if (!ok || !tx.commit())
            tx.rollback();
    }
}
