// The touch front end's tables: each holds the fields its readers name, the
// side views read zeros for goods and customers without a side row, a new
// program folder builds them, and a backup and restore carries their rows.

#include "framework/dbrebuild.h"
#include "schema/oi.h"
#include "schema/oi_touch.h"
#include "schema/schema.h"
#include "schema/st.h"
#include "settings/databasebackup.h"
#include "settings/dataconsole.h"
#include "store/viewquery.h"
#include "touchfixtures.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace vn;

namespace {

// One table and the fields it must have. The check goes one way: a table may hold more fields than
// are listed here, but a touch table missing from the list fails the test.
struct Expected {
    const char* table;
    // A list that runs over several literals needs the blank at the end of each piece. The
    // compiler joins the pieces as they are, so "goodno weightmk" followed directly by "mebprice"
    // would ask for a field weightmkmebprice.
    const char* fields;   // blank-separated
};

// What the tiles, buttons, pagers and table tiles read and write, table by
// table; a stem with "*" stands for its numbered run (day* = day1 … day7).
const Expected kExpected[] = {
    {"tsmenu", "tsmno tsmname tsmcolor tsmbcolor tsmfont showmk tindex"},
    {"tsmenui", "tsmno pkno goodname goodtype saleprice cost probdate proedate proprice nodismk goodno weightmk "
                "mebprice tiindex tsgfont tsgcolor tsgbcolor"},
    {"tsmmk", "tsmno pkno mkdname line_no tskcolor tskbcolor tskfont tstqty"},
    {"tsmmg", "tsmno kpkno pkno goodno goodname2 listprice line_no tsgcolor tsgbcolor tsgfont pakmark tstqty "
              "sizeqty pakqty stopmark kbmark nosmark cost notdis mkdname"},
    {"tsmmgs", "tsmno kpkno gpkno pkno line_no sizename listprice"},
    {"tsmmgt", "tsmno kpkno gpkno gtstno line_no"},
    {"tsmmkt", "tsmno kpkno gtstno line_no"},
    {"tsmmgp", "tsmno kpkno gpkno gtstno pkname line_no"},
    {"tstst", "gtstno gtstname"},
    {"tststm", "gtstno pkno tstname addprice line_no bbackcolor gfontname gfontcolor oneflag maxflag dflag"},
    {"tststg", "gtstno addmark taddpri"},
    {"tststgi", "gtstno pkno pkgoodname addprice line_no bbackcolor gfontname gfontcolor goodno oneflag maxflag "
                "qtyflag minflag pkqty dflag"},
    {"tsmenuc", "tsmno pkno goodname saleprice igpkno gtsmno"},
    {"tsfset", "tsmno pkno fsetno"},
    {"flavor", "fsetno maxqty minqty"},
    {"taste", "tasteno taname taprice tstfont tstcolor tstbcolor"},
    {"promotion1", "tsmno gpkno goodno begdate enddate beghour begmin endhour endmin promprice promdis gsize "
                   "day1 day7 day8 day9 day10"},
    {"promotion2", "tsmno gpkno goodno begdate enddate beghour begmin endhour endmin promprice promdis day1 day8 "
                   "tsmno2 gpkno2 goodno2 tradeqty tradeqty2"},
    {"promotion3", "tsmno gpkno goodno begdate enddate beghour begmin endhour endmin promprice promdis gsize"},
    {"promotion4", "tsmno gpkno begdate enddate beghour begmin endhour endmin promprice promdis day1 day8 dstype "
                   "setamo"},
    {"promotion5", "tsmno gpkno begdate enddate beghour begmin endhour endmin promprice promdis day1 day8 tsmno2 "
                   "gpkno2 tradeqty tradeqty2 promno line_no goodname2 mkdname saleprice bommark"},
    {"holitem", "holdate"},
    {"promo", "promono pbdate pedate pbtime petime pkno tsmno promtype forhere togo delivery mtsmno mpkno promt2 "
              "mprice mdis goodno goodno2"},
    {"endsales", "goodno gmark besdate eesdate"},
    {"cgitem", "goodno ctmno edate saleprice"},
    {"bom", "prodno"},
    {"bitem", "prodno line_no goodno bomqty"},
    {"prbitem", "goodno mkno mkspec pkno"},
    {"makei", "mkno mkname"},
    {"tstable", "areano pkno line_no tableno tablename tbtype tbtop tbleft tbwidth tbheight tbcolor tbfont tbpamt "
                "nowcond intime inpeople tamount prncond usetime tablebind btableno opmark opuser savemark vnmark "
                "mpkno mtableno sonmark acttop actleft actwidth actheight"},
    {"tstablea", "areano usetime tabno1 tabno25 ttime1 ttime25 tmqty1 tmqty25 tamo1 tamo25 btrem1 btrem25 "
                 "tabcolor1 tabcolor25 opuser1 opuser25"},
    {"tsarea", "areano imaxno"},
    {"psusermark", "logno salesno"},
    {"toutp", "tradeno deskno tradedate tradetime ctmno sendtype taxrate taxamount taxamount0 imaxno bmaxno "
              "curtype exrate recptype taxmark"},
    {"toitem", "tradeno line_no goodno goodname2 tradeqty tradeqty2 wtradeqty saleprice saleprice2 listprice cost "
               "stax discrate amount gamount oprice oamount pkno bpkno okind prodno goodno2 gnote2 gnote15 rem "
               "smemo sizerem omemo orem oaddpri pmemo pgrem paddpri tsmno tskno tsgno mkdname notdis nosmark "
               "prtmark datakind discname peopleqty pointqty tunitqty pklist1 pklist2 pklist3 rate1 rate5"},
    {"trent", "tradeno imaxno taxamount"},
    {"trentitem", "tradeno line_no goodno rentqty tradeqty saleprice pkno unitp"},
    {"scr2_data", "datadate scr_line1 scr_line2 scr_line3 itemcount tamount cashpay retcash autoexit ctmno vipno "
                  "mobtel ctmname attention enddate prepay photopath"},
    {"scr2_datai", "pkno goodname2 okind gnote2 rem tradeqty saleprice prtmark bpkno tunitqty delmark"},
    {"tsgoods", "goodno listprice6 listprice9 limitprice cobmk bommark pgmark prmark weightmk wgw taremk "
                "maxqty1 mprice1 maxqty10 mprice10 notaxmk staxmk stax shmark zmark bpdate epdate promprice "
                "probdate proedate proprice pgoodno pqty gdrate1 gdrate5 peoplemk unitp wunit wgprice pointtype "
                "pointqty repeat tunitqty ctmno btradeno bedate"},
    {"tsctm", "ctmno vipno photo01"},
};

// Builds the definitions one after another until the name fits. An unknown name gives a default
// definition with an empty name, which callers can tell by comparing the name.
store::TableDef touchTable(const QString& name)
{
    for (const auto& make : schema::touchTables())
        if (store::TableDef t = make(); t.name == name)
            return t;
    return {};
}

TEST(TouchTables, HoldTheFieldsTheirReadersName)
{
    // Collects the listed names for the reverse check below, that no touch table lacks an entry.
    QSet<QString> listed;
    for (const Expected& e : kExpected) {
        const QString name = QLatin1String(e.table);
        listed.insert(name);
        const store::TableDef t = touchTable(name);
        // Catches the empty definition touchTable returns for an unknown name, before its fields
        // are looked up.
        ASSERT_EQ(t.name, name) << "no touch table " << e.table;
        EXPECT_EQ(t.database, "oi") << e.table;
        for (const QString& f : QString::fromLatin1(e.fields).split(u' ', Qt::SkipEmptyParts))
            EXPECT_NE(t.field(f), nullptr) << e.table << "." << f.toStdString();
    }
    // Every touch table is one the readers name, and they all join the
    // course database, after its own tables.
    const auto def = schema::oiDefinition();
    // Names in the order of the definition, since both the count and the place of the touch tables
    // matter here.
    QStringList oiTables;
    for (const auto& make : def.tables)
        oiTables.append(make().name);
    for (const auto& make : schema::touchTables()) {
        const QString name = make().name;
        EXPECT_TRUE(listed.contains(name)) << name.toStdString();
        // A count of exactly 1 catches a touch table left out of the database as well as one
        // entered twice.
        EXPECT_EQ(oiTables.count(name), 1) << name.toStdString();
    }
    // Cuts off as many names from the end as there are touch tables. If the cut begins with
    // tsmenu, they form the tail of the list, which OlderFolder relies on when it drops them to
    // make an older database.
    EXPECT_EQ(oiTables.mid(oiTables.size() - int(schema::touchTables().size())).first(), "tsmenu");
}

TEST(TouchTables, KeepTheTwoKindsOfTableRecordApart)
{
    // One record per table, and one record per area with numbered places.
    EXPECT_NE(touchTable("tstable").field("tableno"), nullptr);
    // The numbered names belong to the record per area, which has places 1 to 25. That is why
    // tabno26 is asked for below and must be missing.
    EXPECT_EQ(touchTable("tstable").field("tabno1"), nullptr);
    EXPECT_EQ(touchTable("tstablea").field("tableno"), nullptr);
    EXPECT_EQ(touchTable("tstablea").field("tabno26"), nullptr);
    // Package groups and set-meal components.
    EXPECT_EQ(touchTable("tststg").field("saleprice"), nullptr);
    EXPECT_EQ(touchTable("tsmenuc").field("addmark"), nullptr);
}

TEST(TouchTables, SideViewsAddOnlyFieldsTheMastersLack)
{
    // Each case sets a view beside the two tables it joins, so one loop serves the goods and the
    // customers.
    struct Case { store::ViewDef view; store::TableDef master, side; };
    const Case cases[] = {
        {schema::MakeView_TSGOODS_V(), schema::MakeTable_GOODS(), schema::MakeTable_TSGOODS()},
        {schema::MakeView_TSCTM_V(), schema::MakeTable_CTM(), schema::MakeTable_TSCTM()},
    };
    for (const Case& c : cases) {
        // Fields are looked up by name when a view's rows are read, so a name appearing twice
        // would make the value ambiguous.
        QSet<QString> names;
        for (const auto& f : c.view.fields) {
            EXPECT_FALSE(names.contains(f.name)) << c.view.name.toStdString() << " repeats " << f.name.toStdString();
            names.insert(f.name);
        }
        // The first field of the side table is the key it shares with the master and is exempt.
        // Any other shared name would come into the view twice.
        for (const auto& f : c.side.fields)
            EXPECT_TRUE(f.name == c.side.fields.first().name || !c.master.field(f.name))
                << c.side.name.toStdString() << "." << f.name.toStdString() << " is already a master field";
        // The key is counted in both tables but stands in the view once, hence the minus one: a
        // master of 40 fields and a side table of 10 would give 49.
        EXPECT_EQ(c.view.fields.size(), c.master.fields.size() + c.side.fields.size() - 1);
    }
}

// ---- on a built store --------------------------------------------------------------

class TouchStore : public test::BuiltFolderTest {
protected:
    // Runs the view's whole select and picks the row whose first key field matches, then returns
    // its values by field name. The key is trimmed before it is compared, so padding does not
    // matter. An unknown view, a failed query or a key not found all give an empty map.
    QVariantMap row(const QString& view, const QString& key)
    {
        const store::ViewDef* v = store().catalog().view(view);
        EXPECT_NE(v, nullptr) << view.toStdString();
        QVariantMap out;
        // EXPECT lets the function run on, and ASSERT cannot be used in one that returns a value,
        // so the null view is turned away by hand.
        if (!v)
            return out;
        auto q = store().exec(store::ViewQuery::selectSql(*v));
        EXPECT_TRUE(q) << q.message().toStdString();
        if (!q)
            return out;
        while (q->next()) {
            if (q->value(v->keyFields().first()).toString().trimmed() != key)
                continue;
            for (const auto& f : v->fields)
                out.insert(f.name, q->value(f.name));
            break;
        }
        return out;
    }
};

TEST_P(TouchStore, SideViewsReadZerosWhereNoSideRowIs)
{
    // G1 gets a side row below and G2 does not; among the customers it is C2 that has one and C1
    // that goes without.
    ASSERT_TRUE(store().run("INSERT INTO st.goods (goodno, goodname, listprice) VALUES ('G1', '拿鐵', 120), ('G2', '美式', 90)"));
    ASSERT_TRUE(store().run("INSERT INTO oi.tsgoods (goodno, weightmk, wgw, stax, wunit, mprice3, epdate) "
                            "VALUES ('G1', 1, 0.25, 2, '斤', 99, '2026-12-31')"));
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C1', '王小明'), ('C2', '林美華')"));
    ASSERT_TRUE(store().run("INSERT INTO oi.tsctm (ctmno, vipno) VALUES ('C2', 'V0002')"));

    const QVariantMap g1 = row("tsgoods_v", "G1");
    const QVariantMap g2 = row("tsgoods_v", "G2");
    // Needed before the checks for zeros: a value missing from an empty map also converts to 0 and
    // to "", so a row that was not found at all would pass them.
    ASSERT_FALSE(g1.isEmpty());
    ASSERT_FALSE(g2.isEmpty());
    EXPECT_EQ(g1.value("goodname").toString(), "拿鐵");
    EXPECT_DOUBLE_EQ(g1.value("weightmk").toDouble(), 1);
    EXPECT_DOUBLE_EQ(g1.value("wgw").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(g1.value("mprice3").toDouble(), 99);
    EXPECT_EQ(g1.value("wunit").toString(), "斤");
    EXPECT_EQ(g1.value("epdate").toString(), "2026-12-31");
    // No side row: the master's own fields, zeros and blanks for the rest.
    EXPECT_EQ(g2.value("goodname").toString(), "美式");
    EXPECT_DOUBLE_EQ(g2.value("listprice").toDouble(), 90);
    // Number fields from across the side table, among them the far end of the numbered run with
    // maxqty10.
    for (const char* f : {"weightmk", "wgw", "stax", "mprice3", "maxqty10", "notaxmk", "pointqty"})
        EXPECT_EQ(g2.value(f).toDouble(), 0) << f;
    // Text and date fields have to come back as empty text, so readers need no special case for
    // goods without a side row.
    for (const char* f : {"wunit", "pgoodno", "epdate", "ctmno"})
        EXPECT_EQ(g2.value(f).toString(), "") << f;

    EXPECT_EQ(row("tsctm_v", "C1").value("vipno").toString(), "");
    EXPECT_EQ(row("tsctm_v", "C1").value("ctmname").toString(), "王小明");
    EXPECT_EQ(row("tsctm_v", "C2").value("vipno").toString(), "V0002");
}

TEST_P(TouchStore, NewFolderHoldsEveryTouchTableEmpty)
{
    // Lists the missing tables by database, so an empty result means that nothing is lacking in
    // any of them.
    const auto missing = schema::missingTables(store());
    ASSERT_TRUE(missing) << missing.message().toStdString();
    EXPECT_TRUE(missing->isEmpty());
    for (const auto& make : schema::touchTables()) {
        const auto t = make();
        // The qualified name puts the database in front of the table, as the statements written
        // out in these tests do with oi.
        auto n = store().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.qualifiedName()));
        ASSERT_TRUE(n) << t.name.toStdString();
        EXPECT_EQ(n->toInt(), 0) << t.name.toStdString();
    }
    // An open order, a second-screen line per station and a side row per
    // goods are each one row: the keys refuse a second.
    ASSERT_TRUE(store().run("INSERT INTO oi.toutp (tradeno, deskno) VALUES ('T0001', 'A1')"));
    EXPECT_FALSE(store().run("INSERT INTO oi.toutp (tradeno, deskno) VALUES ('T0001', 'A2')"));
    ASSERT_TRUE(store().run("INSERT INTO oi.scr2_datai (station, pkno) VALUES ('POS1', 1), ('POS2', 1)"));
    EXPECT_FALSE(store().run("INSERT INTO oi.scr2_datai (station, pkno) VALUES ('POS1', 1)"));
    ASSERT_TRUE(store().run("INSERT INTO oi.tsgoods (goodno) VALUES ('G1')"));
    EXPECT_FALSE(store().run("INSERT INTO oi.tsgoods (goodno) VALUES ('G1')"));
}

TEST_P(TouchStore, BackupAndRestoreCarryTheTouchTables)
{
    const QString home = temp().dir->filePath("home");
    ASSERT_TRUE(QDir().mkpath(home + "/bak"));
    core::Globals g;
    g.home = home;
    g.dataDir = QDir(home).filePath("data");
    ASSERT_TRUE(QDir().mkpath(g.dataDir));
    g.padMarks();
    QStringList told;
    // Stands in for the user and the clock: every question is answered with yes, the administrator
    // check passes and the time is fixed, so the run needs no one at the screen.
    settings::ConsoleIo io;
    // Keeps what the run reports, to be printed if the backup or the restore fails.
    io.tell = [&](const QString& m) { told.append(m); };
    io.ask = [](const QString&) { return true; };
    io.progress = [](int, int) {};
    io.administrator = [] { return true; };
    io.now = [] { return QDateTime(QDate(2026, 12, 30), QTime(4, 0, 0)); };

    ASSERT_TRUE(store().run("INSERT INTO oi.tsmenu (tsmno, tsmname) VALUES ('M1', '早餐')"));
    ASSERT_TRUE(store().run("INSERT INTO oi.toitem (tradeno, pkno, goodno, tradeqty) VALUES ('T0001', 1, 'G1', 2)"));
    ASSERT_TRUE(store().run("INSERT INTO oi.tsgoods (goodno, weightmk) VALUES ('G1', 1)"));
    // Source first, then target: the backup goes from the data folder to bak, and the restore
    // further down swaps the two.
    ASSERT_TRUE(settings::runBackupOrRestore(g, store(), settings::CopyDirection::Backup, g.dataDir, home + "/bak", io))
        << told.join('|').toStdString();
    ASSERT_TRUE(store().run("DELETE FROM oi.tsmenu"));
    // A changed row is a different case from the deleted ones around it. A restore that only put
    // missing rows back would leave the 9 standing.
    ASSERT_TRUE(store().run("UPDATE oi.toitem SET tradeqty = 9"));
    ASSERT_TRUE(store().run("DELETE FROM oi.tsgoods"));
    ASSERT_TRUE(settings::runBackupOrRestore(g, store(), settings::CopyDirection::Restore, home + "/bak", g.dataDir, io))
        << told.join('|').toStdString();
    // The three values cover a text, a quantity that was overwritten and a mark in a side table,
    // each as it stood before the backup.
    EXPECT_EQ(store().scalar("SELECT tsmname FROM oi.tsmenu WHERE tsmno = 'M1'")->toString(), "早餐");
    EXPECT_DOUBLE_EQ(store().scalar("SELECT tradeqty FROM oi.toitem WHERE tradeno = 'T0001'")->toDouble(), 2);
    EXPECT_DOUBLE_EQ(store().scalar("SELECT weightmk FROM oi.tsgoods WHERE goodno = 'G1'")->toDouble(), 1);
}

TEST_P(TouchStore, TheDataConsolesCsvFillLoadsThemAndNamesABadLine)
{
    ASSERT_TRUE(store().run("INSERT INTO st.goods (goodno, goodname, listprice) VALUES ('G1', '白米', 60)"));
    const QString csv = temp().dir->filePath("tsgoods.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line names the fields, so a file may bring only some of them. The fields left out
    // here need no value for the row to load.
    f.write("goodno,weightmk,wgw,wunit,mprice1\nG1,1,0.3,斤,55\n");
    // Closing writes out what is still buffered; the fill opens the file by its path and must find
    // all of it.
    f.close();
    ASSERT_TRUE(settings::fillTableFromCsv(store(), "oi.tsgoods", csv));
    // Read through the view, so the name from the goods master and the values from the file have
    // to meet in one row by their goodno.
    const QVariantMap g1 = row("tsgoods_v", "G1");
    EXPECT_EQ(g1.value("goodname").toString(), "白米");
    EXPECT_DOUBLE_EQ(g1.value("wgw").toDouble(), 0.3);
    EXPECT_EQ(g1.value("wunit").toString(), "斤");

    // Opening for writing only empties the file first, so nothing of the tsgoods rows remains
    // under the new heading.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("tsmno,pkno,goodname,saleprice\nM1,1,早餐,45\nM1,x,午餐,80\n");
    f.close();
    const store::Status bad = settings::fillTableFromCsv(store(), "oi.tsmenui", csv);
    EXPECT_FALSE(bad);
    EXPECT_TRUE(bad.message().contains(u'3')) << bad.message().toStdString();
}

// A folder made before the touch tables: the structure update of the
// course database adds them and keeps the course data.
class OlderFolder : public test::StoreTest {};

// Builds a course database without the touch tables, puts a course in it, then backs it up and
// rebuilds it, and checks that the tables have arrived and the course is still there.
TEST_P(OlderFolder, TheStructureUpdateAddsTheTouchTables)
{
    ASSERT_TRUE(schema::_indexst(store(), {}));
    store::DatabaseDef older = schema::oiDefinition();
    // Dropping the touch tables by count works only while they are the last ones in the
    // definition, which HoldTheFieldsTheirReadersName checks. The views are cut in the same way.
    older.tables = older.tables.mid(0, older.tables.size() - schema::touchTables().size());
    older.views = older.views.mid(0, older.views.size() - schema::touchViews().size());
    ASSERT_TRUE(store::runBuildProgram(store(), older, {}));
    ASSERT_TRUE(store().run("INSERT INTO oi.course (cono, coname) VALUES ('C001', '臉部護理')"));
    // Makes sure the starting point really lacks the tables; otherwise the update would have
    // nothing to prove.
    EXPECT_FALSE(store().tableExists("oi", "tsmenu"));
    const auto missing = schema::missingTables(store());
    ASSERT_TRUE(missing) << missing.message().toStdString();
    // Exactly the touch tables are missing, so the cut above took none of the course's own.
    EXPECT_EQ(missing->value("oi").size(), schema::touchTables().size());

    // The backup and the rebuild are given only the name "oi", so the full definitions, touch
    // tables included, are put in the catalog before either is called.
    schema::registerAll(store().catalog());
    const QString copies = temp().dir->filePath("bak/oi");
    // The rebuild is handed the same folder, so this copy has to succeed before the structure is
    // touched.
    auto b = framework::backupDatabase(store(), "oi", copies);
    ASSERT_TRUE(b) << b.message().toStdString();
    auto s = framework::rebuildDatabase(store(), "oi", copies);
    ASSERT_TRUE(s) << s.message().toStdString();
    const auto after = schema::missingTables(store());
    ASSERT_TRUE(after) << after.message().toStdString();
    // Only the entry for oi has to be gone; the test makes no claim about the other databases.
    EXPECT_FALSE(after->contains("oi"));
    EXPECT_EQ(store().scalar("SELECT coname FROM oi.course WHERE cono = 'C001'")->toString(), "臉部護理");
    // Writing a row shows that the new table can be used and is not merely listed.
    ASSERT_TRUE(store().run("INSERT INTO oi.tsmenu (tsmno, tsmname) VALUES ('M1', '早餐')"));
}

// A TEST_P suite runs no tests until it is instantiated, so a new fixture with such tests needs a
// line of its own here.
VN_INSTANTIATE_ENGINES(TouchStore);
VN_INSTANTIATE_ENGINES(OlderFolder);

} // namespace
