/*
 * Builds seven small databases in a test store and hooks a console's callbacks to lists, so that a
 * test can compare row counts and read back what was told, asked and reported. sevenDatabases
 * gives the definitions; Console registers and builds each one in SetUp, puts in a few rows and
 * then fills g and io. olderCopy builds the same databases in a folder of its own, with a
 * differing st. The names in kCounted have to keep in step with the definitions, since counts
 * queries by them.
 */
#pragma once
// Seven small databases named as the data maintenance console's list names
// them, a few rows in them, and the console's callbacks recorded: the fixture
// of the console and of the backup and restore tests.
#include "core/csvfile.h"
#include "core/settingsfile.h"
#include "core/resourcedir.h"
#include "framework/dbrebuild.h"
#include "schema/schema.h"
#include "framework/registry.h"
#include "settings/autondx.h"
#include "settings/backupscreens.h"
#include "settings/dataconsole.h"
#include "settings/settingsscreens.h"
#include "store/buildprogram.h"
#include "store/catalog.h"
#include "store/tabledef.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vn::test {

using namespace vn::settings;
using store::TableBuilder;


// One or two small tables in each of the seven databases, named as the
// console's list names them.
QList<store::DatabaseDef> sevenDatabases(bool older = false)
{
    // The inner lambda runs after this one has returned, so it takes the pointers by value; they
    // must point at text that lives on, as string literals do.
    auto one = [](const char* db, const char* table, const char* key) {
        return store::DatabaseDef{QString::fromLatin1(db),
                                  {[=] { return TableBuilder(db, table).c(key, 10).c("note", 20).build(); }},
                                  {}};
    };
    // goods stays last in this list, because olderCopy drops it with removeLast.
    store::DatabaseDef st{QStringLiteral("st"),
                          {[older] {
                               // With older set, ctm has oldfield in place of credit, so each
                               // structure holds a column that the other lacks.
                               TableBuilder b("st", "ctm");
                               b.c("ctmno", 10).c("ctmname", 50);
                               if (older)
                                   b.c("oldfield", 10);
                               else
                                   b.n("credit", 14, 3);
                               return b.primaryKey("ctmno", {"ctmno"}).build();
                           },
                           [] { return TableBuilder("st", "outp").c("tradeno", 10).c("ctmno", 10).build(); },
                           [] { return TableBuilder("st", "goods").c("goodno", 20).c("goodname", 40).build(); }},
                          {}};
    return {one("cr", "wkmsg", "msgno"), one("ga", "dept", "deptno"), one("oi", "course", "cono"),
            one("sg", "model", "modelno"), st, one("ck", "account", "accno"), one("rg", "ctmreg", "ctmno")};
}

const char* const kCounted[] = {"cr.wkmsg", "ga.dept", "oi.course", "sg.model", "st.ctm", "st.outp", "st.goods",
                                "ck.account", "rg.ctmreg"};

class Console : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would run for a skipped test.
        if (IsSkipped())
            return;
        for (const auto& def : sevenDatabases()) {
            store().catalog().addDatabase(def);
            ASSERT_TRUE(store::runBuildProgram(store(), def, {}));
        }
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('C001', '王小明', 1500)"));
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('C002', '林美華', 0)"));
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, ctmno) VALUES ('A0001', 'C001')"));
        ASSERT_TRUE(store().run("INSERT INTO sg.model (modelno, note) VALUES ('M1', 'x')"));
        ASSERT_TRUE(store().run("INSERT INTO rg.ctmreg (ctmno) VALUES ('C001')"));
        home = temp().dir->filePath("home");
        ASSERT_TRUE(QDir().mkpath(home));
        g.home = home;
        g.dataDir = QDir(home).filePath("data");
        ASSERT_TRUE(QDir().mkpath(g.dataDir));
        g.padMarks();
        io.tell = [this](const QString& m) { told.append(m); };
        // Answers are used up from the front, and an empty list means yes: with false and true
        // queued, three questions get no, yes and yes.
        io.ask = [this](const QString& q) {
            asked.append(q);
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        io.progress = [this](int n, int total) { progress.append(framework::GenDbc::progressText(n, total)); };
        io.administrator = [this] { return admin; };
        // A fixed clock keeps whatever is derived from the time the same on each run.
        io.now = [] { return QDateTime(QDate(2026, 12, 28), QTime(17, 45, 2)); };
    }
    // Right after SetUp this gives 2 for st.ctm, 1 each for st.outp, sg.model and rg.ctmreg and 0
    // for the other five. A failed query gives -1, which keeps a missing table apart from an empty
    // one.
    QMap<QString, int> counts()
    {
        QMap<QString, int> out;
        for (const char* t : kCounted) {
            auto n = store().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t)));
            out.insert(QLatin1String(t), n ? n->toInt() : -1);
        }
        return out;
    }
    bool toldStartsWith(const QString& prefix) const
    {
        for (const auto& m : told)
            if (m.startsWith(prefix))
                return true;
        return false;
    }
    // An embedded copy of the older structure, lacking st.goods.
    QString olderCopy()
    {
        const QString folder = temp().dir->filePath("older");
        auto copy = framework::openEmbeddedCopy(folder);
        // EXPECT, since the ASSERT macros return void and cannot stand in a function that returns
        // a value.
        EXPECT_TRUE(copy);
        for (auto def : sevenDatabases(true)) {
            if (def.name == u"st")
                def.tables.removeLast();
            EXPECT_TRUE(store::runBuildProgram(**copy, def, {}));
        }
        // K9 is not among the rows SetUp writes, so a test can tell which store a customer came
        // from.
        EXPECT_TRUE((*copy)->run("INSERT INTO st.ctm (ctmno, ctmname, oldfield) VALUES ('K9', '舊客戶', 'gone')"));
        EXPECT_TRUE((*copy)->run("INSERT INTO ga.dept (deptno) VALUES ('D1')"));
        return folder;
    }
    core::Globals g;
    QString home;
    ConsoleIo io;
    QStringList told, asked, progress;
    QList<bool> answers;
    bool admin = true;
};

} // namespace vn::test
