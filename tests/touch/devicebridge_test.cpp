// The engine on the sales screen's devices: the session's touch settings,
// the pole and 8-digit displays as serial devices, the second screen as the
// station's rows in the store, the scale through the weighing step.
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "touch/devices/customerdisplay.h"
#include "touch/devices/devicebridge.h"
#include "touch/devices/devices.h"
#include "touch/devices/scalestep.h"
#include "touch/devices/secondscreen.h"
#include "touch/tiles/storecatalog.h"
#include "touch/touchsettings.h"
#include "touchfixture.h"

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::D;

namespace {

// Puts a TouchHost over settings, a store-backed catalog and second screen, and recording serial
// devices, so that a test touches a tile and then reads what each device received. The settings
// object is built over g, so a mark set between two touches counts from the next touch. The host
// holds plain pointers to the other members; they are declared before it and so outlive it.
class BridgeTest : public test::BuiltWith<schema::buildAll> {
protected:
    core::Globals g;
    TouchSettings ts{g};
    SettingsMarks marks{ts};
    RecordingSerialDevice pole, eight, scaleport;
    std::unique_ptr<StoreCatalog> catalog;
    std::unique_ptr<SecondScreen> screen;
    std::unique_ptr<DeviceOutputs> outputs;
    vn::touch::testing::ScriptedDialogs dialogs;
    TouchHost host;

    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base SetUp does not end this one, so without the return
        // the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        add("st.goods", {{"goodno", "G1"}, {"goodname", QStringLiteral("紅茶")}, {"listprice", QVariant::fromValue(D("35"))}});
        add("st.goods", {{"goodno", "W1"}, {"goodname", QStringLiteral("米")}, {"listprice", QVariant::fromValue(D("10"))}});
        // W1 alone gets a weight mark, which is what sends it to the scale in the weighing test
        // while G1 is sold by the piece.
        add("oi.tsgoods", {{"goodno", "W1"}, {"weightmk", QVariant::fromValue(D("1"))}});
        catalog = std::make_unique<StoreCatalog>(store());
        screen = std::make_unique<SecondScreen>(store(), QStringLiteral("POS1"));
        outputs = std::make_unique<DeviceOutputs>(pole, eight, screen.get());
        host.marks = &marks;
        host.catalog = catalog.get();
        host.outputs = outputs.get();
        host.dialogs = &dialogs;
        // Today and the clock are fixed on the same day, inside the promotion period of 1 to 31
        // December and before its end at 23:59, so the refusal does not depend on the day the test
        // runs.
        host._xtoday = QDate(2026, 12, 30);
        host.clock = [] { return QDateTime(QDate(2026, 12, 30), QTime(10, 0)); };
        host.getkey[11] = QStringLiteral("三聯");
        host.pdispport = 3;
    }
    void touch(const QString& code)
    {
        TouchTile t;
        t.pgoodno = code;
        touchTile(host, TileClass::thobj, t);
    }
};

} // namespace

TEST_P(BridgeTest, SettingsReachTheEngineAndTheDisplaysGetTheirBytes)
{
    // Touch string 3 position 91 on: the pole display; 6:380 "0" the half-width layout.
    g.settsmark(QStringLiteral("3"), 91, QStringLiteral("1"));
    touch("G1");
    ASSERT_EQ(host.order.lines.size(), 1);
    EXPECT_EQ(pole.port(), 3);
    ASSERT_FALSE(pole.sent.isEmpty());
    EXPECT_EQ(pole.sent.first(), QByteArray("\x0c"));
    DisplayLine line{QStringLiteral("紅茶"), D("1"), D("35"), D("37"), 0, 0, 0};
    // The expected segments come from textSegments itself: the test checks that the right values
    // and layout reach it, not how it forms the bytes.
    const QList<QByteArray> expect = textSegments(TextLayout::HalfTwoLine, 30, line);
    EXPECT_EQ(pole.sent.mid(1), expect);

    // 6:381 "2": the 8-digit display shows the unit price.
    g.settsmark(QStringLiteral("6"), 381, QStringLiteral("2"));
    touch("G1");
    // The whole list is compared, so the first touch, made before 6:381 was set, must have sent
    // nothing here.
    EXPECT_EQ(eight.sent, eightDigitOutputs(QStringLiteral("35"), false));
}

TEST_P(BridgeTest, SecondScreenRowsInTheStoreAndARefusedLineMarked)
{
    g.settsmark(QStringLiteral("6"), 208, QStringLiteral("1"));
    g.settsmark(QStringLiteral("6"), 308, QStringLiteral("1"));
    touch("G1");
    touch("W1");
    auto rows = screen->rows();
    ASSERT_TRUE(rows) << rows.message().toStdString();
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).goodname2, QStringLiteral("紅茶"));
    auto sum = screen->summary();
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->line1, QStringLiteral("米"));
    EXPECT_EQ(sum->itemcount, 2);
    // A time-limited goods refused today: its line goes and its row is marked.
    g.settsmark(QStringLiteral("9"), 299, QStringLiteral("1"));
    add("oi.promotion1", {{"goodno", "G1"}, {"begdate", QDate(2026, 12, 1)}, {"enddate", QDate(2026, 12, 31)},
                          {"endhour", QVariant::fromValue(D("23"))}, {"endmin", QVariant::fromValue(D("59"))},
                          {"day1", QVariant::fromValue(D("1"))}, {"day10", QVariant::fromValue(D("1"))}});
    touch("G1");
    // The first two lines stay, but the screen gains a third row. The delete mark goes on that
    // row, not on the first row, which has the same goods number.
    EXPECT_EQ(host.order.lines.size(), 2);
    rows = screen->rows();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(2).delmark, 1);
    EXPECT_EQ(rows->at(0).delmark, 0);
}

TEST_P(BridgeTest, ScaleThroughTheWeighingStep)
{
    RecordingScaleReader reader({0, 1250});
    bool pnoweight = false;
    DeviceScale scale(ts, reader, scaleport, pnoweight);
    host.scale = &scale;
    g.settsmark(QStringLiteral("0"), 172, QStringLiteral("1"));
    // Two tries let the zero reading be followed by 1250 g; with a single try the touch would end
    // without a weight.
    g.settsmark(QStringLiteral("0"), 177, QStringLiteral("02"));
    touch("W1");
    ASSERT_EQ(host.order.lines.size(), 1);
    EXPECT_GT(host.order.lines[0].tradeqty, D("0"));
    EXPECT_EQ(reader.ports.size(), 2);              // the first try read nothing
    RecordingScaleReader none({0, 0});
    DeviceScale empty(ts, none, scaleport, pnoweight);
    host.scale = &empty;
    touch("W1");
    // Both tries read zero, so no second line is added. The message being the first one told also
    // shows that the successful weighing told nothing.
    EXPECT_EQ(host.order.lines.size(), 1);
    EXPECT_EQ(dialogs.told.value(0), msg::zeroWeight);
}

VN_INSTANTIATE_ENGINES(BridgeTest);
