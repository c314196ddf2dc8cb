// The C libraries opened on first use: every layer finds each function it
// names in the installed library, a missing library is named to the user
// with the package that brings it, and the program itself no longer lists
// any of them among the libraries loaded at its start.
#include "core/curllibrary.h"
#include "masters/cupslibrary.h"
#include "masters/workbooklibraries.h"
#include "reporting/reportlibraries.h"
#include "shell/fontconfiglibrary.h"
#include "shell/sodiumlibrary.h"
#include "store/pqlibrary.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

using namespace vn;

namespace {

// One C library as the tests see it, with the type of its function table hidden behind plain
// callables, so that layers with different tables can stand in one list and go through the same
// loops.
struct Layer {
    const char* name;
    const char* package;
    std::function<const char*()> soname;
    std::function<bool()> open;                              // the program's own table
    std::function<QString(const QString&, bool)> tryOpen;    // another file, as the layer reports it
};

// Takes the accessor function, not the library object: the lambdas keep the pointer and call it
// each time they run, so building the list neither calls an accessor nor opens a library. Api is
// deduced from the accessor's return type.
template <class Api>
Layer layer(const char* name, const char* package, store::LazyCLibrary<Api>& (*library)())
{
    return {name, package, [library] { return library().soname(); }, [library] { return library().open(false) != nullptr; },
            [library](const QString& soname, bool english) { return library().tryOpen(soname, english); }};
}

const std::vector<Layer>& layers()
{
    // Built once, on the first call. The first text only labels failures, but the second must be
    // the package name the layer puts in its own message, as the missing-library test searches for
    // it there.
    static const std::vector<Layer> all{
        layer("libpq", "libpq5", &store::pqLibrary),
        layer("libcurl", "libcurl4", &core::curlLibrary),
        layer("libcups", "libcups2", &masters::cupsLibrary),
        layer("libzip", "libzip4", &masters::zipLibrary),
        layer("libfreexl", "libfreexl1", &masters::freexlLibrary),
        layer("zint", "libzint", &reporting::zintLibrary),
        layer("libxlsxwriter", "libxlsxwriter4", &reporting::xlsxwriterLibrary),
        layer("libsodium", "libsodium23", &shell::sodiumLibrary),
        layer("fontconfig", "libfontconfig1", &shell::fontconfigLibrary),
    };
    return all;
}

TEST(FirstUseLibraries, EveryLayerResolvesAllItsFunctions)
{
    for (const Layer& l : layers()) {
        SCOPED_TRACE(l.name);
        // tryOpen answers with the problem as text, so an empty string means the file opened and
        // no function was missing; on failure the comparison prints that text.
        EXPECT_EQ(l.tryOpen(QString::fromLatin1(l.soname()), false), QString());
        EXPECT_TRUE(l.open());
        EXPECT_TRUE(QString::fromLatin1(l.soname()).contains(QStringLiteral(".so.")));   // a versioned name, never the -dev link
    }
}

TEST(FirstUseLibraries, AMissingLibraryIsNamedWithItsPackage)
{
    const QString absent = QStringLiteral("libvn-absent.so.9");
    for (const Layer& l : layers())
        for (bool english : {false, true}) {
            SCOPED_TRACE(std::string(l.name) + (english ? " en" : " zh"));
            const QString told = l.tryOpen(absent, english);
            EXPECT_TRUE(told.startsWith(english ? QStringLiteral("Cannot ") : QStringLiteral("無法"))) << told.toStdString();
            EXPECT_TRUE(told.contains(absent));
            EXPECT_TRUE(told.contains(QString::fromLatin1(l.package))) << told.toStdString();
        }
}

TEST(FirstUseLibraries, ALibraryOfAnotherVersionNamesTheMissingFunctions)
{
    int answer = 0;
    // Only gives the loader somewhere to write an address; both names below share the slot and
    // nothing is called through it.
    void* slot = &answer;
    const auto load = store::openCLibrary(QString::fromLatin1(store::pqLibrary().soname()),
                                          {{"PQexec", &slot}, {"PQvnNoSuchCall", &slot}});
    // The file itself opened, so what makes the load unusable is the one made-up name; PQexec,
    // which libpq does export, must not be listed with it.
    EXPECT_TRUE(load.loaderMessage.isEmpty());
    EXPECT_EQ(load.missingFunctions, QStringList{QStringLiteral("PQvnNoSuchCall")});
    EXPECT_FALSE(load.usable());
    const QString told = store::cLibraryProblem(true, load, "連線資料庫伺服器", "connect to the database server", "libpq5");
    EXPECT_TRUE(told.contains(QStringLiteral("PQvnNoSuchCall"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("libpq5")));
    // A load with neither a loader message nor missing functions gives no text, whatever the other
    // arguments are.
    EXPECT_TRUE(store::cLibraryProblem(true, store::CLibraryLoad{}, "", "", "").isEmpty());
}

TEST(FirstUseLibraries, TheProgramDoesNotLoadThemAtStart)
{
    const QString objdump = QStandardPaths::findExecutable(QStringLiteral("objdump"));
    if (objdump.isEmpty())
        GTEST_SKIP() << "objdump is not installed";
    // The private headers list the libraries the executable itself asks for, not those that its
    // libraries bring in turn.
    QProcess dump;
    dump.start(objdump, {QStringLiteral("-p"), QStringLiteral(VN_PROGRAM)});
    ASSERT_TRUE(dump.waitForFinished(30000));
    QStringList needed;
    // Multiline lets ^ match at every line of the dump: "  NEEDED   libQt6Widgets.so.6" yields
    // "libQt6Widgets.so.6".
    static const QRegularExpression line(QStringLiteral("^\\s*NEEDED\\s+(\\S+)"), QRegularExpression::MultilineOption);
    for (auto m = line.globalMatch(QString::fromLocal8Bit(dump.readAllStandardOutput())); m.hasNext();)
        needed.append(m.next().captured(1));
    // Proves that the dump was read and parsed; with an empty list every check below would pass
    // without testing anything.
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets.so.6"))) << needed.join(u' ').toStdString();
    // The list is searched for the whole name, so the soname has to be spelled exactly as a NEEDED
    // entry would be, version included.
    for (const Layer& l : layers())
        EXPECT_FALSE(needed.contains(QString::fromLatin1(l.soname()))) << l.name;
    // The script engine's and the serial ports' libraries come with their
    // modules (scripting/scriptengine.h, touch/devices/seriallink.h).
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6Qml.so.6")));
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6SerialPort.so.6")));
}

} // namespace
