// The address table maintenance, on both engines.
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "schema/st.h"
#include "settings/addressedit.h"
#include "settings/addresstran.h"
#include "settings/settingsscreens.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"
#include "../core/fixturetables.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::settings;

namespace {

// Every test starts from the same small tree: cities 100001 and 100002 without a parent, district
// 200001 under 100001, and road 300001 under 200001. The first digit of a serial gives its level,
// and fatherno holds the serial one level up. City 100002 has no districts, so tests can use it
// for an empty level and for the first child of a parent.
class AddressEdit : public test::StoreTest {
protected:
    // A skip in the base SetUp returns from the base function only, so the check has to be
    // repeated here before the store is used.
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        test::createFixtureTable(store(), schema::MakeTable_ADDR());
        const char* rows[][5] = {
            {"100001", "", "臺北市", "", "0"},       {"100002", "", "新北市", "", "0"},
            {"200001", "100001", "中正區", "100", "0"}, {"300001", "200001", "忠孝西路一段", "10041", "1"},
        };
        // The values are bound as UTF-8 text by name. The scoop column is always stored empty, so
        // tests that care about it must supply their own.
        for (const auto& r : rows)
            ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.addr (serno, fatherno, name, areano, type, scoop) "
                                                   "VALUES (:s, :f, :n, :a, :t, '')"),
                                    {{"s", QString::fromUtf8(r[0])}, {"f", QString::fromUtf8(r[1])}, {"n", QString::fromUtf8(r[2])},
                                     {"a", QString::fromUtf8(r[3])}, {"t", QString::fromUtf8(r[4])}}));
        g.padMarks();
    }
    // Flattens the table into one string per row, in serial order, so a whole tree can be compared
    // at once. The scoop column is not selected, so a change there does not show in these
    // comparisons. A query that fails gives an empty list.
    QStringList tree()
    {
        QStringList out;
        auto q = store().exec("SELECT serno, fatherno, name, areano, type FROM st.addr ORDER BY serno");
        while (q && q->next())
            out.append(QStringList{q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                                   q->value(4).toString()}
                           .join(u'|'));
        return out;
    }
    static QStringList names(const QList<AddressEditRow>& rows)
    {
        QStringList out;
        for (const auto& r : rows)
            out.append(r.row.name);
        return out;
    }
    // Handed to the form environment by the screen tests; the import test also sets its home
    // folder before the screen is made.
    core::Globals g;
};

// The district, when given, decides alone: its children load whatever the city says. With only a
// city its districts load, and with neither the cities do. The pair 100002/200001 gives the road
// under 200001, although that district belongs to 100001.
TEST_P(AddressEdit, LevelRuleDecidesWhatLoads)
{
    struct Case { const char* city; const char* district; QStringList names; };
    const QList<Case> cases{
        {"", "", {QStringLiteral("臺北市"), QStringLiteral("新北市")}},
        {"100001", "", {QStringLiteral("中正區")}},
        {"", "200001", {QStringLiteral("忠孝西路一段")}},          // a district without a city
        {"100002", "200001", {QStringLiteral("忠孝西路一段")}},    // a new city after a district
        {"100002", "", {}},
    };
    for (const auto& c : cases) {
        auto rows = loadAddressLevel(store(), {c.city, c.district});
        // City 100002 has no districts, which must come back as a successful empty list and not as
        // an error.
        ASSERT_TRUE(rows);
        EXPECT_EQ(names(*rows), c.names) << c.city << "/" << c.district;
        // Rows fresh from the store are never ticked, so saving a level right after loading it has
        // nothing to write.
        for (const auto& r : *rows)
            EXPECT_FALSE(r.tick);
    }
}

// Saves a list that mixes a renamed row, its copy, an unticked row, a blank ticked row and a new
// road. Rows are written in list order: a row with a serial overwrites the stored one, and a row
// without a serial gets the next free number of its level.
TEST_P(AddressEdit, TickedRowsOnlyWithNewSerialsInTheirRange)
{
    auto roads = loadAddressLevel(store(), {"", "200001"});
    ASSERT_TRUE(roads);
    QList<AddressEditRow> list = *roads;
    list[0].row.name = QStringLiteral("忠孝西路");
    list[0].tick = true;
    AddressEditRow copy = list[0];
    copy.row.name = QStringLiteral("複製的名稱");   // the copy, lower in the list, wins
    list.append(copy);
    // Left unticked, so it is neither stored nor given a serial. That is why the blank row after
    // it gets 300002 and not 300003.
    AddressEditRow untouched{{"", "", QStringLiteral("不存"), "", "", ""}, false};
    list.append(untouched);
    list.append(AddressEditRow{{}, true});           // a ticked blank row
    AddressEditRow road{{"", "", QStringLiteral("重慶南路一段"), "10045", "", QStringLiteral("全")}, true};
    list.append(road);
    // The city and district do not belong together here. The new roads still hang under 200001,
    // which shows that the parent follows the same rule as loading.
    ASSERT_TRUE(saveAddressRows(store(), {"100002", "200001"}, list));
    // 300001 holds the name of the later copy. The blank row is stored too, with just its serial,
    // parent and type 1, and the road after it takes 300003.
    EXPECT_EQ(tree(), (QStringList{"100001||臺北市||0", "100002||新北市||0", "200001|100001|中正區|100|0",
                                   QStringLiteral("300001|200001|複製的名稱|10041|1"), "300002|200001|||1",
                                   QStringLiteral("300003|200001|重慶南路一段|10045|1")}));

    // A district under a city that has none yet: the next district serial, no kind.
    ASSERT_TRUE(saveAddressRows(store(), {"100002", ""}, {AddressEditRow{{"", "", QStringLiteral("板橋區"), "220", "", ""}, true}}));
    // A new city.
    ASSERT_TRUE(saveAddressRows(store(), {}, {AddressEditRow{{"", "", QStringLiteral("桃園市"), "330", "", ""}, true}}));
    // The district becomes 200002 because the highest district serial was 200001, even though that
    // one sits under another city: numbers run across the whole level, not per parent. Its type
    // stays empty, while the new city gets type 0 and no parent.
    const QStringList now = tree();
    EXPECT_TRUE(now.contains(QStringLiteral("200002|100002|板橋區|220|")));
    EXPECT_TRUE(now.contains(QStringLiteral("100003||桃園市|330|0")));
}

// With 999999 taken there is no next road serial. 300002 is still unused, yet the save is refused,
// so the next number comes from the highest serial and gaps are not filled.
TEST_P(AddressEdit, FullRangeStoresNothing)
{
    ASSERT_TRUE(store().run("INSERT INTO st.addr (serno, fatherno, name, areano, type, scoop) VALUES ('999999', '200001', '最後', '', '1', '')"));
    const QStringList before = tree();
    auto roads = loadAddressLevel(store(), {"", "200001"});
    // The list pairs a valid rename with a new road that cannot be numbered. The rename must be
    // undone as well, because a save is stored whole or not at all.
    QList<AddressEditRow> list = *roads;
    list[0].row.name = QStringLiteral("改名");
    list[0].tick = true;
    list.append(AddressEditRow{{"", "", QStringLiteral("新路"), "", "", ""}, true});
    const store::Status s = saveAddressRows(store(), {"", "200001"}, list);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains("300001-999999"));
    EXPECT_EQ(tree(), before);
}

TEST_P(AddressEdit, ScreenLoadsPicksAndKeepsEditsOfAFailedSave)
{
    test::MessageScript msgs;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    registerScreens(registry);
    auto form = registry.make(env, "addredit");
    // A borrowed pointer: the form object keeps ownership and has to outlive each use of the
    // screen.
    auto* screen = qobject_cast<AddrEdit*>(form.get());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->start({18, 8}));
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->rows().size(), 1);   // one blank row to start with
    // The district box offers the cities while no city is chosen.
    QList<QStringList> offered;
    // Stands in for the picking window. It records the names on offer and picks the first row, so
    // the test sees both what was listed and what ends up in the box.
    screen->chooseRow = [&](const QList<AddressRow>& rows) {
        QStringList n;
        for (const auto& r : rows)
            n.append(r.name);
        offered.append(n);
        return addressPickString(rows.first());
    };
    screen->chooseDistrict();
    EXPECT_EQ(offered.last(), (QStringList{QStringLiteral("臺北市"), QStringLiteral("新北市")}));
    // The district box now holds a city, since that is what it offered. Loading treats the pick as
    // the parent, so the children of 100001 appear although the city box is empty.
    EXPECT_EQ(screen->districtBox()->text(), QStringLiteral("臺北市"));
    screen->loadLevel();   // the children of the row picked there
    EXPECT_EQ(screen->rows().size(), 1);
    EXPECT_EQ(screen->rows()[0].row.name, QStringLiteral("中正區"));
    EXPECT_TRUE(screen->saveButton()->isEnabled());

    // Fills the district range after the screen has loaded, so the screen still shows one row but
    // any new district will fail to get a serial.
    ASSERT_TRUE(store().run("INSERT INTO st.addr (serno, fatherno, name, areano, type, scoop) VALUES ('299999', '100001', '滿', '', '0', '')"));
    QList<AddressEditRow> edited = screen->rows();
    edited[0].row.name = QStringLiteral("中正");
    edited[0].tick = true;
    edited.append(AddressEditRow{{"", "", QStringLiteral("新區"), "", "", ""}, true});
    screen->setRows(edited);
    const QStringList before = tree();
    EXPECT_FALSE(screen->save());
    EXPECT_TRUE(msgs.shown().filter("S存檔不成功,請重存!").size() == 1);
    EXPECT_EQ(tree(), before);
    // The failed save must leave the list as typed, ticks included, and the button enabled, so
    // that the user can correct it and save again.
    ASSERT_EQ(screen->rows().size(), 2);
    EXPECT_EQ(screen->rows()[0].row.name, QStringLiteral("中正"));
    EXPECT_TRUE(screen->rows()[0].tick && screen->rows()[1].tick);
    EXPECT_TRUE(screen->saveButton()->isEnabled());

    // Without the new row no serial is needed. The remaining edit rewrites 200001 and goes through
    // although the range is still full.
    edited.removeLast();
    screen->setRows(edited);
    // The answer has to be queued before the save, which asks its question while it runs.
    msgs.answer(6);   // continue
    EXPECT_TRUE(screen->save());
    EXPECT_TRUE(tree().contains(QStringLiteral("200001|100001|中正|100|0")));
    // After a good save the list is emptied and saving is disabled until something is loaded
    // again, but the screen itself stays open.
    EXPECT_TRUE(screen->rows().isEmpty());
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_FALSE(screen->isReleased());
    screen->release();
}

TEST_P(AddressEdit, WorkListIsAnEditableGridWithTicks)
{
    test::MessageScript msgs;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    registerScreens(registry);
    auto form = registry.make(env, "addredit");
    auto* screen = qobject_cast<AddrEdit*>(form.get());
    ASSERT_TRUE(screen->start({18, 8}));
    framework::XBrowse* grid = screen->grid1();
    QAbstractItemModel* model = grid->grid1()->model();
    ASSERT_NE(model, nullptr);
    // The headings as the grid shows them, left to right.
    QHeaderView* header = grid->grid1()->horizontalHeader();
    QStringList headings;
    // Headings are read by position on the screen and mapped to model columns, so the check holds
    // even if the two orders differ.
    for (int v = 0; v < model->columnCount(); ++v)
        headings.append(model->headerData(header->logicalIndex(v), Qt::Horizontal).toString());
    EXPECT_EQ(headings, (QStringList{"序號", "上層代號", "名稱", "區域號碼", "更新", "備註"}));

    // An emptied list gets a blank row when it takes the focus.
    screen->setRows({});
    EXPECT_TRUE(screen->rows().isEmpty());
    grid->enterGrid();
    EXPECT_EQ(screen->rows().size(), 1);

    // Neither a city nor a district is chosen, so the top level loads and replaces the blank row.
    screen->loadLevel();   // the cities
    ASSERT_EQ(names(screen->rows()), (QStringList{QStringLiteral("臺北市"), QStringLiteral("新北市")}));
    grid->enterGrid();
    // Serials are not edited; names are; the tick is a check box.
    EXPECT_FALSE(grid->isColumnEditable(1));
    EXPECT_TRUE(grid->isColumnEditable(3));
    const QModelIndex tick = model->index(1, header->logicalIndex(4));
    EXPECT_EQ(model->data(tick, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model->flags(tick) & Qt::ItemIsUserCheckable);
    // The tick is set through the model, as a click would do it, and must arrive in the rows that
    // the save reads.
    ASSERT_TRUE(model->setData(tick, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(screen->rows()[1].tick);

    // Copy adds the current row, serial and tick included, at the end;
    // delete takes a row out of the list only.
    grid->goPosition(2);
    ASSERT_TRUE(grid->copyRow());
    ASSERT_EQ(screen->rows().size(), 3);
    EXPECT_EQ(screen->rows()[2].row.serno, "100002");
    EXPECT_TRUE(screen->rows()[2].tick);
    grid->goPosition(1);
    ASSERT_TRUE(grid->deleteRow());
    // Deleting position 1 removes 臺北市 and leaves two ticked rows with the same serial 100002.
    // Saving them writes the same values twice, and 臺北市 remains in the store.
    EXPECT_EQ(names(screen->rows()), (QStringList{QStringLiteral("新北市"), QStringLiteral("新北市")}));
    const QStringList before = tree();
    msgs.answer(6);
    EXPECT_TRUE(screen->save());
    EXPECT_EQ(tree(), before);   // the ticked rows wrote their own values; nothing was deleted
    screen->release();
}

TEST_P(AddressEdit, ImportClosesTheScreenOnlyWhenItReplacedTheTree)
{
    test::MessageScript msgs;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    registerScreens(registry);
    QTemporaryDir dir;
    g.home = dir.path();
    QFile file(dir.filePath("oaddr.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has an extra city column, which the import has to accept.
    file.write("serno,fatherno,name,areano,type,scoop,city\n100001,,Taipei,100,0,,\n");
    file.close();
    QString path = dir.filePath("missing.csv");
    // Plays the user in the import dialog. The path is captured by reference, so changing it
    // between the two calls makes the same steps choose a missing file first and the real one
    // second.
    env.runModal = [&](framework::StdForms& form) {
        auto* dialog = qobject_cast<AddrTran*>(&form);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(QDir::fromNativeSeparators(dialog->text1()->text()), dir.filePath("oaddr.csv"));
        desktop.chosenFile = path;
        dialog->browse();
        dialog->run();
        // The dialog may already have closed itself in run, so it is released here only if it is
        // still open.
        if (!dialog->isReleased())
            dialog->release();
    };
    auto form = registry.make(env, "addredit");
    auto* screen = qobject_cast<AddrEdit*>(form.get());
    ASSERT_TRUE(screen->start({18, 8}));
    screen->importTree();
    EXPECT_TRUE(msgs.shown().contains("W找不到檔案"));
    // A failed import leaves the mark at 0 and the screen open. A successful one sets it to 1 and
    // closes the screen, whose rows would otherwise belong to the old tree.
    EXPECT_EQ(screen->lnExitmark, 0);
    EXPECT_FALSE(screen->isReleased());
    EXPECT_EQ(desktop.chooserAsked.last(), (QStringList{QStringLiteral("請選擇欲匯入之資料檔"), "*.csv"}));
    path = dir.filePath("oaddr.csv");
    screen->importTree();
    EXPECT_EQ(screen->lnExitmark, 1);
    EXPECT_TRUE(screen->isReleased());
    // The import replaces the table instead of merging into it: the four seeded rows are gone and
    // the single row of the file remains.
    EXPECT_EQ(tree(), QStringList{"100001||Taipei|100|0"});
}

} // namespace

VN_INSTANTIATE_ENGINES(AddressEdit);
