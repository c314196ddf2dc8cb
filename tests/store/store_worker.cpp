// A second station for the store tests: takes counter numbers or writes
// transactions in a loop, in a process of its own.
//
//   store_worker counter <engine> <where> <db> <count>
//   store_worker loop    <engine> <where> <db>
//   store_worker spill   sqlite <data folder> -
// engine: sqlite (where = data folder) or pg (where = socket folder, db = database)
#include "fixture_defs.h"

#include "store/store.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace vn::store;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    StoreConfig config;
    if (args[2] == u"pg") {
        config.engine = Engine::PostgreSQL;
        config.host = args[3];
        config.database = args[4];
        config.user = QStringLiteral("postgres");
    } else {
        config.dataDir = args[3];
    }
    config.busyTimeoutMs = 60000;
    auto opened = Store::open(config);
    if (!opened) {
        std::fprintf(stderr, "open: %s\n", qPrintable(opened.message()));
        return 1;
    }
    Store& store = **opened;
    store.catalog().addDatabase(vn::test::fixtureSt());
    store.catalog().addDatabase(vn::test::fixtureOi());

    if (args[1] == u"counter") {
        const int count = args.value(5).toInt();
        for (int i = 0; i < count; ++i) {
            Transaction tx(store);
            if (!tx) {
                std::fprintf(stderr, "begin: %s\n", qPrintable(tx.status().message()));
                return 1;
            }
            for (const auto& sql : store.lockTableSql(QStringLiteral("st.stseqno")))
                if (!store.run(sql))
                    return 1;
            auto cur = store.scalar(QStringLiteral("SELECT outseqno FROM st.stseqno"));
            if (!cur)
                return 1;
            int next = 1;
            if (cur->isValid()) {
                next = cur->toString().mid(1).toInt() + 1;
                if (!store.run(QStringLiteral("UPDATE st.stseqno SET outseqno = :v"), {{"v", QStringLiteral("A%1").arg(next, 5, 10, QChar(u'0'))}}))
                    return 1;
            } else if (!store.run(QStringLiteral("INSERT INTO st.stseqno (outseqno) VALUES (:v)"), {{"v", QStringLiteral("A00001")}})) {
                return 1;
            }
            if (Status s = tx.commit(); !s) {
                std::fprintf(stderr, "commit: %s\n", qPrintable(s.message()));
                return 1;
            }
            std::printf("%d\n", next);
        }
        std::fflush(stdout);
        return 0;
    }
    if (args[1] == u"loop") {
        for (int i = 1;; ++i) {
            Transaction tx(store);
            if (!tx)
                continue;
            const QVariantMap p{{"n", QStringLiteral("T%1").arg(i)}, {"a", i}};
            if (!store.run(QStringLiteral("INSERT INTO st.outp (tradeno, amount) VALUES (:n, :a)"), p))
                return 1;
            if (!store.run(QStringLiteral("INSERT INTO oi.cooutp (tradeno, amount) VALUES (:n, :a)"), p))
                return 1;
            if (!tx.commit())
                continue;
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
    }
    if (args[1] == u"spill") {
        // A transaction larger than the page cache: changed pages reach the
        // database file before the commit. It says so and waits to be killed.
        if (!store.run(QStringLiteral("PRAGMA st.cache_size = 8")))
            return 1;
        Transaction tx(store);
        if (!tx || !store.run(QStringLiteral("UPDATE st.outp SET amount = amount + 1")))
            return 1;
        for (int i = 0; i < 20000; ++i)
            if (!store.run(QStringLiteral("INSERT INTO st.outp (tradeno, amount) VALUES (:n, 7)"), {{"n", QStringLiteral("S%1").arg(i)}}))
                return 1;
        std::printf("spilled\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    return 2;
}
