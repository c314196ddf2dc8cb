// A second station for the registration tests: saves registrations for one
// date in a process of its own and prints each number and sequence.
//
//   clinic_worker <engine> <where> <db> <count> <date>
// engine: sqlite (where = data folder) or pg (where = socket folder, db = database)
#include "clinic/registration.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "store/store.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vn;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return 2;
    store::StoreConfig config;
    if (args[1] == u"pg") {
        config.engine = store::Engine::PostgreSQL;
        config.host = args[2];
        config.database = args[3];
        config.user = QStringLiteral("postgres");
    } else {
        config.dataDir = args[2];
    }
    config.busyTimeoutMs = 60000;
    auto opened = store::Store::open(config);
    if (!opened) {
        std::fprintf(stderr, "open: %s\n", qPrintable(opened.message()));
        return 1;
    }
    core::Globals g;
    g.padMarks();
    g.setmark(QStringLiteral("5"), core::m5_274_ctmregmode, QStringLiteral("0"));
    g.setmark(QStringLiteral("5"), core::m5_275_ctmregletter, QStringLiteral("R"));
    g.setmark(QStringLiteral("5"), core::m5_295_visitseq, QStringLiteral("0"));
    g.setmark(QString(), core::m31_datetype, QStringLiteral("1"));
    clinic::RegistrationBook book(**opened, g);
    const QDate date = QDate::fromString(args[5], Qt::ISODate);
    for (int i = 0; i < args[4].toInt(); ++i) {
        clinic::Registration r;
        r.ctmno = QStringLiteral("W%1").arg(i);
        r.regdate = date;
        if (auto s = book.save(r, true); !s) {
            std::fprintf(stderr, "save: %s\n", qPrintable(s.message()));
            return 1;
        }
        std::printf("%s %d\n", qPrintable(r.tradeno), r.srno);
        std::fflush(stdout);
    }
    return 0;
}
