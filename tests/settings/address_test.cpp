// The address tree, its level lists and the address picker, on both engines.
#include "core/cp950.h"
#include "framework/registry.h"
#include "schema/st.h"
#include "settings/addresspicker.h"
#include "settings/settingsscreens.h"
#include "support/recordingdesktop.h"
#include "support/messages.h"
#include "support/storefixture.h"
#include "../core/fixturetables.h"

#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::settings;

namespace {

// Follows an address from rows in a table to the text the picker returns. SetUp stores a small
// tree of cities, districts and roads, and addressLevel reads it one parent at a time. A chosen
// row travels as a string of fixed byte widths, which the composer reads back to extend its text
// and remember the next parent. The picker tests replace env->runModal, so the screens opened
// through the registry are worked by code instead of by a user.
class AddressTree : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is tested here
        // before the store is touched.
        if (IsSkipped())
            return;
        test::createFixtureTable(store(), schema::MakeTable_ADDR());
        // Names out of serial order, so serial order shows.
        const char* rows[][5] = {
            {"100002", "", "臺北市", "", "0"},          {"100001", "", "新北市", "", "0"},
            {"200001", "100002", "中正區", "100", "0"}, {"200002", "100001", "板橋區", "220", "0"},
            {"300002", "200001", "重慶南路一段", "10045", "1"}, {"300001", "200001", "忠孝西路一段", "100", "1"},
        };
        // Each row gives serial, parent serial, name, area number and type; an empty parent marks
        // a city. The blanks around the remark are there for the level list test, which expects
        // them trimmed.
        for (const auto& r : rows)
            ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.addr (serno, fatherno, name, areano, type, scoop) "
                                                   "VALUES (:s, :f, :n, :a, :t, :c)"),
                                    {{"s", QString::fromUtf8(r[0])}, {"f", QString::fromUtf8(r[1])},
                                     {"n", QString::fromUtf8(r[2])}, {"a", QString::fromUtf8(r[3])},
                                     {"t", QString::fromUtf8(r[4])}, {"c", QStringLiteral("  全  ")}}));
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        registerScreens(registry);
    }
    static QStringList names(const QList<AddressRow>& rows)
    {
        QStringList out;
        for (const auto& r : rows)
            out.append(r.name);
        return out;
    }
    core::Globals g;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    // Built in SetUp because it needs the store, and declared last so that it is destroyed before
    // the globals, desktop and registry it was given.
    std::unique_ptr<framework::FormEnv> env;
};

// A parent of six blanks must match rows whose parent is stored empty. A road has no children,
// which is a successful empty list and not an error.
TEST_P(AddressTree, LevelsAreChildrenOfOneSerialInSerialOrder)
{
    auto top = addressLevel(store(), QStringLiteral("      "));
    ASSERT_TRUE(top);
    EXPECT_EQ(names(*top), (QStringList{QStringLiteral("新北市"), QStringLiteral("臺北市")}));
    auto roads = addressLevel(store(), QStringLiteral("200001"));
    ASSERT_TRUE(roads);
    EXPECT_EQ(names(*roads), (QStringList{QStringLiteral("忠孝西路一段"), QStringLiteral("重慶南路一段")}));
    auto none = addressLevel(store(), QStringLiteral("300001"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

// Widths are counted in CP950 bytes, where a Chinese character takes two: 16 for the name, 6 for
// the serial and 5 for the area number, 27 in all. The six characters of this road fill 12 bytes
// and get 4 blanks.
TEST(AddressPick, StringHoldsTheFieldsAtByteWidths)
{
    const AddressRow road{"300001", "200001", QStringLiteral("忠孝西路一段"), "100", "1", ""};
    const QString pick = addressPickString(road);
    const QByteArray bytes = core::toCp950(pick);
    ASSERT_EQ(bytes.size(), 27);
    EXPECT_EQ(core::fromCp950(bytes.left(16)), QStringLiteral("忠孝西路一段    "));
    EXPECT_EQ(bytes.mid(16, 6), "300001");
    EXPECT_EQ(bytes.mid(22), "100  ");
    auto back = readAddressPick(pick);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, road.name);
    EXPECT_EQ(back->serno, "300001");
    // Reading back trims the name but leaves the area number padded to its five bytes.
    EXPECT_EQ(back->areano, "100  ");
    EXPECT_FALSE(readAddressPick(QStringLiteral("NOSHOW")));
    // A name of eight Chinese characters fills the name bytes exactly.
    const QString full = addressPickString({"100009", "", QStringLiteral("一二三四五六七八九"), "", "0", ""});
    // Nine characters would need 18 bytes, so the ninth is cut off and the serial still begins at
    // byte 16.
    EXPECT_EQ(readAddressPick(full)->name, QStringLiteral("一二三四五六七八"));
    EXPECT_EQ(readAddressPick(full)->serno, "100009");
}

TEST(AddressPick, ComposerFollowsTheLevelRules)
{
    AddressComposer c;
    EXPECT_EQ(c.parentFor(AddressLevel::District), "");   // the cities before any pick
    EXPECT_EQ(c.parentFor(AddressLevel::Road), "");
    c.applyPick(AddressLevel::City, addressPickString({"100002", "", QStringLiteral("臺北市"), "", "0", ""}));
    EXPECT_EQ(c.parentFor(AddressLevel::District), "100002");
    EXPECT_EQ(c.parentFor(AddressLevel::Road), "");
    c.applyPick(AddressLevel::District, addressPickString({"200001", "100002", QStringLiteral("中正區"), "100", "0", ""}));
    // The cancel answer carries no pick, so neither the text nor the remembered parents change.
    c.applyPick(AddressLevel::City, QStringLiteral("NOSHOW"));
    c.applyPick(AddressLevel::City, addressPickString({"100001", "", QStringLiteral("新北市"), "", "0", ""}));
    EXPECT_EQ(c.parentFor(AddressLevel::Road), "200001");   // a new city keeps the district
    EXPECT_EQ(c.text, QStringLiteral("臺北市中正區新北市"));

    AddressComposer r;
    r.text = QStringLiteral("臺北市中正區");
    r.applyPick(AddressLevel::Road, addressPickString({"300002", "200001", QStringLiteral("重慶南路一段"), "10045", "1", ""}));
    r.applyPick(AddressLevel::Road, addressPickString({"300001", "200001", QStringLiteral("忠孝西路一段"), "100", "1", ""}));
    // A road pick adds its name at the end and its area number, five wide, at the front. The first
    // makes 10045 lead the text; the second then puts "100  " ahead of that.
    EXPECT_EQ(r.text, QStringLiteral("100  10045臺北市中正區重慶南路一段忠孝西路一段"));

    AddressComposer w;
    w.text = QStringLiteral("  12 ");
    w.appendWord(QStringLiteral("號"));
    // The text is trimmed before the word is added, so no blank is left between 12 and the
    // character.
    EXPECT_EQ(w.text, QStringLiteral("12號"));
    EXPECT_EQ(addressWords().size(), 41);
    EXPECT_EQ(addressWords().first(), QStringLiteral("縣"));
    EXPECT_EQ(addressWords()[27], QStringLiteral("0"));
    EXPECT_EQ(addressWords().last(), QStringLiteral("萬"));
}

TEST_P(AddressTree, PickerComposesThroughTheLevelList)
{
    // The level list is driven as a user would: the first row, or cancel
    // when asked to.
    QList<QStringList> listed;
    // Counted from 0 in the order the lists open, matching listed.size() - 1 once the current list
    // has been appended.
    const QList<int> cancelled{0, 1, 4};   // the lists the user leaves with cancel
    // The picker's level buttons open their list through this same hook, so it is entered again
    // while the picker's own call is still running. In a list that is not cancelled it
    // double-clicks the last row.
    env->runModal = [&](framework::StdForms& form) {
        if (auto* list = qobject_cast<SeekCity1*>(&form)) {
            listed.append(names(list->rows()));
            EXPECT_EQ(list->windowTitle(), QStringLiteral("縣市資料瀏覽"));
            if (cancelled.contains(int(listed.size()) - 1))
                list->cancel();
            else
                list->grid1()->cellDoubleClicked(list->rows().size() - 1, 1);
            return;
        }
        auto* picker = qobject_cast<GetAddr*>(&form);
        ASSERT_NE(picker, nullptr);
        picker->levelButton(AddressLevel::Road);          // no district yet: the cities (cancelled)
        picker->levelButton(AddressLevel::District);      // no city yet: the cities (cancelled)
        picker->levelButton(AddressLevel::City);          // 臺北市 (the last in serial order)
        picker->levelButton(AddressLevel::District);      // 中正區
        picker->levelButton(AddressLevel::Road);          // cancelled: nothing changes
        // These trailing blanks must vanish when the road is added, or they would stand between
        // district and road in the answer.
        picker->text1()->setText(picker->text1()->text() + QStringLiteral("  "));
        picker->levelButton(AddressLevel::Road);          // 重慶南路一段
        picker->text1()->setText(picker->text1()->text() + QStringLiteral(" 5 "));
        picker->wordButton(QStringLiteral("號"));
        picker->ok();
    };
    const QVariant answer = registry.openModal(*env, QStringLiteral("getaddr"));
    // The road's area number comes first, then the three names. Only the blanks at the end of " 5
    // " are trimmed before the word, so the one before the 5 remains.
    EXPECT_EQ(answer.toString(), QStringLiteral("10045臺北市中正區重慶南路一段 5號"));
    const QStringList cities{QStringLiteral("新北市"), QStringLiteral("臺北市")};
    const QStringList roads{QStringLiteral("忠孝西路一段"), QStringLiteral("重慶南路一段")};
    // Six lists open: the cities three times, the one district under 臺北市, then its roads twice,
    // the first time cancelled.
    EXPECT_EQ(listed, (QList<QStringList>{cities, cities, cities, {QStringLiteral("中正區")}, roads, roads}));
}

// Cancel discards the word already added. OK on an untouched picker still answers, with a valid
// but empty string.
TEST_P(AddressTree, CancelAndUntouchedOkAnswerNothing)
{
    env->runModal = [&](framework::StdForms& form) {
        auto* picker = qobject_cast<GetAddr*>(&form);
        ASSERT_NE(picker, nullptr);
        picker->wordButton(QStringLiteral("縣"));
        picker->cancel();
    };
    EXPECT_EQ(registry.openModal(*env, QStringLiteral("getaddr")).toString(), QString());
    env->runModal = [&](framework::StdForms& form) { qobject_cast<GetAddr*>(&form)->ok(); };
    const QVariant untouched = registry.openModal(*env, QStringLiteral("getaddr"));
    EXPECT_TRUE(untouched.isValid());
    EXPECT_EQ(untouched.toString(), QString());
}

TEST_P(AddressTree, LevelListAnswersThePickOrNoShow)
{
    auto rows = addressLevel(store(), QStringLiteral("200001"));
    ASSERT_TRUE(rows);
    // Nothing is selected beforehand, so the current row is the first one.
    env->runModal = [&](framework::StdForms& form) { qobject_cast<SeekCity1*>(&form)->pickCurrent(); };
    EXPECT_EQ(registry.openModal(*env, QStringLiteral("seekcity1"), {addressRowsArgument(*rows)}).toString(),
              addressPickString(rows->first()));
    env->runModal = [&](framework::StdForms& form) {
        auto* list = qobject_cast<SeekCity1*>(&form);
        EXPECT_EQ(list->grid1()->item(0, 1)->text(), QStringLiteral("全"));   // the remark trimmed
        list->cancel();
    };
    EXPECT_EQ(registry.openModal(*env, QStringLiteral("seekcity1"), {addressRowsArgument(*rows)}).toString(), "NOSHOW");
    env->runModal = [&](framework::StdForms& form) { qobject_cast<SeekCity1*>(&form)->pickCurrent(); };
    // Picking from an empty list has no row to return and gives the same answer as cancel.
    EXPECT_EQ(registry.openModal(*env, QStringLiteral("seekcity1"), {addressRowsArgument({})}).toString(), "NOSHOW");
}

} // namespace

// Applies to the TEST_P cases of the fixture; the AddressPick tests use no store and are plain
// TESTs outside it.
VN_INSTANTIATE_ENGINES(AddressTree);
