// The serial devices and the scale: the real device against a
// pseudo-terminal pair (the test holds the other end), the scale reader's
// replies, and the weighing step over a recording scale.

#include "touch/devices/devices.h"
#include "touch/devices/scalestep.h"
#include "touch/touchsettings.h"

#include "touchfixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace vn;
using namespace vn::touch;
using store::Decimal;

namespace {

// The controlling end of a pseudo-terminal; the device opens the other.
class PseudoTerminal {
public:
    // Any failing step leaves the name empty, and ok() reports that. The descriptor is kept even
    // then, so the destructor can close it. O_NOCTTY keeps the terminal from becoming the
    // controlling terminal of the test process.
    PseudoTerminal()
    {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)
            return;
        // ptsname may return a static buffer that a later call overwrites, so the name is copied
        // at once.
        if (const char* name = ptsname(m_fd))
            m_name = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return !m_name.isEmpty(); }
    const QString& deviceName() const { return m_name; }
    // What the device wrote, waiting up to `msecs` for the first bytes.
    QByteArray read(int msecs = 1000)
    {
        QByteArray out;
        pollfd p{m_fd, POLLIN, 0};
        // The first wait lasts up to msecs; once bytes have come, 50 ms of silence ends the read.
        // A message that arrives in several pieces is thus joined. A hang-up without data also
        // ends the loop instead of spinning.
        while (::poll(&p, 1, out.isEmpty() ? msecs : 50) > 0 && (p.revents & POLLIN)) {
            char buf[256];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        return out;
    }
    // A failed ASSERT leaves just this helper; the calling test runs on and fails later on the
    // bytes it does not get.
    void write(const QByteArray& bytes) { ASSERT_EQ(::write(m_fd, bytes.constData(), bytes.size()), bytes.size()); }

private:
    int m_fd = -1;
    QString m_name;
};

TEST(SerialDevices, PortNumbersNameTheSerialDevices)
{
    // Port numbers count from 1 and device names from 0, so port 4 is ttyS3. The same shift
    // applies to a prefix given by the caller.
    EXPECT_EQ(serialPortName(1), "/dev/ttyS0");
    EXPECT_EQ(serialPortName(4), "/dev/ttyS3");
    EXPECT_EQ(serialPortName(2, QStringLiteral("/dev/ttyUSB")), "/dev/ttyUSB1");
    QtSerialDevice device;
    device.setPort(3);
    EXPECT_EQ(device.deviceName(), "/dev/ttyS2");
}

TEST(SerialDevices, TheRealDeviceWritesExactlyTheBytesAndReadsTheReply)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    QtSerialDevice device(pty.deviceName());
    device.setPort(7);   // a fixed device whatever the number
    EXPECT_FALSE(device.send("x"));   // not open yet
    ASSERT_TRUE(device.open()) << device.deviceName().toStdString();
    EXPECT_TRUE(device.isOpen());
    const QByteArray bytes("\x0C\xA9\xB3\xC5\x4B  X    2\x1BQA35.00\r", 21);
    ASSERT_TRUE(device.send(bytes));
    // The bytes include control codes and values above 0x7F, so any text conversion or terminal
    // output processing on the way would show here.
    EXPECT_EQ(pty.read(), bytes);

    pty.write("ST,GS,+  1.250kg\r\n");
    // CR and LF must both arrive as written: a terminal left in its usual input mode would turn
    // the CR into a second LF.
    EXPECT_EQ(device.receive(300), QByteArray("ST,GS,+  1.250kg\r\n"));
    device.close();
    EXPECT_FALSE(device.isOpen());

    QtSerialDevice missing(QStringLiteral("/dev/vn-no-such-port"));
    EXPECT_FALSE(missing.open());
}

TEST(SerialDevices, TheScaleReaderTakesTheNewestLineOfTheScale)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    QtSerialDevice scale(pty.deviceName());
    SerialScaleReader reader(QByteArray(), 300);
    // The scale repeats its weight; a line cut off at the end does not count.
    pty.write("ST,GS,+  0.950kg\r\nST,GS,+  1.250kg\r\nST,GS,+  1.3");
    // The device is handed over closed, and the reader opens it. The last piece, 1.3, has no line
    // end, so the newest whole line counts: 1.250 kg, or 1250 g.
    EXPECT_DOUBLE_EQ(reader.readGrams(scale, 3), 1250);
    EXPECT_FALSE(scale.isOpen());   // the reader closes what it opened
}

TEST(SerialDevices, ReplyLinesAsGrams)
{
    struct Case { const char* line; double grams; };
    // The unit sets the factor: kg times 1000, g as it stands, lb times 453.59237, and a bare
    // number is taken as kilograms, so 1.5 gives 1500. A line beginning with US gives 0 even
    // though it carries a weight, as does one without a number, while a minus sign is kept.
    const Case cases[] = {
        {"ST,GS,+  1.250kg", 1250}, {"  850 g", 850}, {"1.5", 1500}, {"US,GS,+  1.250kg", 0},
        {"ERR", 0}, {"ST,GS,-  0.100kg", -100}, {"2 lb", 907.18474},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SerialScaleReader::gramsOfLine(c.line), c.grams, 1e-6) << c.line;
}

TEST(SerialDevices, RecordingDeviceKeepsEveryCallAndTheExactBytes)
{
    RecordingSerialDevice d;
    d.setPort(2);
    ASSERT_TRUE(d.open());
    ASSERT_TRUE(d.send(QByteArray("\x1Bs1", 3)));
    ASSERT_TRUE(d.send("ab"));
    d.close();
    // The call log holds the order and the port number; the bytes themselves are kept apart in
    // sent, one entry for each send.
    EXPECT_EQ(d.calls, QStringList({"port 2", "open", "send", "send", "close"}));
    EXPECT_EQ(d.sent, QList<QByteArray>({QByteArray("\x1Bs1"), QByteArray("ab")}));
    d.failOpen = true;
    EXPECT_FALSE(d.open());
    EXPECT_FALSE(d.isOpen());
}

TEST(SerialDevices, TheHostsSetOpensTheEightDigitDisplayOnItsPort)
{
    TouchDevices d = TouchDevices::recording();
    // Port 0 counts as success although nothing is opened, so a true result does not mean that the
    // display is open.
    ASSERT_TRUE(d.openEightDigit(0));   // none set
    EXPECT_FALSE(d.vnmscom2->isOpen());
    ASSERT_TRUE(d.openEightDigit(4));
    EXPECT_TRUE(d.vnmscom2->isOpen());
    EXPECT_EQ(d.vnmscom2->port(), 4);
    EXPECT_FALSE(d.vnmscom->isOpen());
    EXPECT_NE(d.reader, nullptr);
}

TEST(ScaleReplies, CattyTextAndTheTwoNumberForms)
{
    struct Case { double grams; const char* text; };
    // A catty is 600 g and has 16 taels. 900 g is 1.5 catties, then 1 catty, 8 taels and 0 tenths.
    // 41.25 g is 0.06875 catty, shown as 0.069, and 0.06875 times 16 is 1.1 taels, hence 0.1.1.
    const Case cases[] = {{900, "1.5,1.8.0"}, {450, "0.75,0.12.0"}, {600, "1,1.0.0"}, {0, "0,0.0.0"}, {41.25, "0.069,0.1.1"}};
    for (const Case& c : cases)
        EXPECT_EQ(cattyText(c.grams), QString::fromLatin1(c.text)) << c.grams;
    RecordingSerialDevice scale;
    // Each readweight call below uses up one reading, so the same weight is listed once for each
    // form.
    RecordingScaleReader reader({1250, 1250, 1250});
    EXPECT_DOUBLE_EQ(readweight(reader, scale, 1, WeightForm::Number).toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(readweight(reader, scale, 1, WeightForm::Grams).toDouble(), 1250);
    // 1250 / 600 is 2.0833; the fraction times 16 is 1.33 taels, giving 2 catties, 1 tael and 3
    // tenths.
    EXPECT_EQ(readweight(reader, scale, 1, WeightForm::CattyText).toString(), "2.083,2.1.3");
    // The tenth of a tael is cut, never rounded up.
    EXPECT_EQ(cattyText(1409), "2.348,2.5.5");
    EXPECT_EQ(cattyText(565), "0.942,0.15.0");
    // A zero catty part is left out of the text; the tenths are written after the tael sign even
    // when they are 0.
    EXPECT_EQ(weightTextOf(QStringLiteral("0.12.5")), "12兩5");
    EXPECT_EQ(weightTextOf(QStringLiteral("2.1.3")), "2斤1兩3");
}

// ---- the weighing step ----------------------------------------------------------------

using Mark = test::TouchMark;
core::Globals globalsWith(std::initializer_list<Mark> marks) { return test::globalsWithTouchMarks(marks); }

TEST(ScaleStep, TriesRepliesCattiesAndTare)
{
    const std::initializer_list<Mark> on = {{"0", 172, "1"}};
    struct Case {
        const char* what;
        ScaleCopy copy;
        std::initializer_list<Mark> marks;
        ScaleGoods goods;
        QList<double> readings;   // grams, one per try
        // Tells that the scale step ran, not that it found a weight: a zero reading still gives
        // true. When the step does not run, the quantity stays 1 and the text stays three spaces.
        bool weighed;
        const char* quantity;
        const char* text;
        int calls;
    };
    // The two weights are different tares. The plain tile takes off 0.25, so 1250 g leaves 1.000;
    // the unit tile takes off 0.5, so the same reading leaves 0.750.
    const ScaleGoods byWeight{1, Decimal("0.25"), Decimal("0.5"), 0};
    // The tare counts in the unit of the quantity. In catties 900 g is 1.5, less 0.25 gives 1.250,
    // while the text keeps the weight before the tare, 1斤8兩0. 200 g is below a tare of 0.25 kg and
    // ends as 0, not as a negative quantity. Tries stop at the first weight: of 0, 0, 1250 and 900
    // the last is left unread, so there are three calls.
    const Case cases[] = {
        {"not sold by weight", ScaleCopy::Thobj, on, {0, Decimal(0), Decimal(0), 0}, {900}, false, "1", "   ", 0},
        {"add-on off", ScaleCopy::Thobj, {}, byWeight, {900}, false, "1", "   ", 0},
        {"scale not in use", ScaleCopy::Thobj, {{"0", 172, "1"}, {"0", 173, "1"}}, byWeight, {900}, false, "1", "   ", 0},
        {"one try by default", ScaleCopy::Thobj, on, byWeight, {0, 900}, true, "0", "   ", 1},
        {"blank tries: one", ScaleCopy::Thobj, {{"0", 172, "1"}, {"0", 177, "  "}}, byWeight, {0, 900}, true, "0", "   ", 1},
        {"five tries stop at a weight", ScaleCopy::Thobj, {{"0", 172, "1"}, {"0", 177, "05"}}, byWeight, {0, 0, 1250, 900},
         true, "1.000", "   ", 3},
        {"kilograms less the tare", ScaleCopy::Thobj, on, byWeight, {1250}, true, "1.000", "   ", 1},
        {"catties with the breakdown", ScaleCopy::Thobj, {{"0", 172, "1"}, {"0", 184, "1"}}, byWeight, {900}, true,
         "1.250", "1斤8兩0", 1},
        {"no catties", ScaleCopy::Thobj, {{"0", 172, "1"}, {"0", 184, "1"}}, {1, Decimal(0), Decimal(0), 0}, {450}, true,
         "0.750", "12兩0", 1},
        {"a zero reading still writes the text", ScaleCopy::Thobj, {{"0", 172, "1"}, {"0", 184, "1"}}, byWeight, {0},
         true, "0", "0兩0", 1},
        {"weight equal to the tare", ScaleCopy::Thobj, on, byWeight, {250}, true, "0", "   ", 1},
        {"weight below the tare is no reading", ScaleCopy::Thobj, on, byWeight, {200}, true, "0", "   ", 1},
        {"unit tile: 183 stops it", ScaleCopy::Thobjp, {{"0", 172, "1"}, {"0", 183, "1"}}, byWeight, {900}, false, "1",
         "   ", 0},
        {"unit tile: tare gw", ScaleCopy::Thobjp, on, byWeight, {1250}, true, "0.750", "   ", 1},
        {"weighing switch: always text", ScaleCopy::Thobjps, on, byWeight, {1200}, true, "1.500", "2斤0兩0", 1},
        {"pairing tile: no text from a zero", ScaleCopy::Thobjpst, {{"0", 172, "1"}, {"0", 184, "1"}, {"0", 177, "02"}},
         byWeight, {0, 0}, true, "0", "   ", 2},
        {"entry tile: its own switch, tries and port", ScaleCopy::Thobje, {{"2", 1, "1"}, {"0", 5, "02"}, {"2", 2, "04"}},
         {0, Decimal(0), Decimal(0), 0}, {0, 1500}, true, "1.500", "   ", 2},
        {"menu button: no tare", ScaleCopy::MenuButton, on, byWeight, {1500}, true, "1.500", "   ", 1},
    };
    for (const Case& c : cases) {
        // Each case has its own settings, device and reader, so neither marks nor unread readings
        // carry over to the next.
        const core::Globals g = globalsWith(c.marks);
        RecordingSerialDevice scale;
        RecordingScaleReader reader(c.readings);
        const ScaleOutcome out = weighGoods(c.copy, TouchSettings(g), c.goods, {reader, scale});
        EXPECT_EQ(out.weighed, c.weighed) << c.what;
        EXPECT_EQ(out.quantity, Decimal(c.quantity)) << c.what << ": " << out.quantity.toString().toStdString();
        EXPECT_EQ(out.weightText, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(reader.ports.size(), c.calls) << c.what;
        // No weight means weighed and zero. A tile that skipped the scale keeps its quantity of 1
        // and must not bring up the zero-weight message.
        EXPECT_EQ(out.noWeight(), c.weighed && Decimal(c.quantity).isZero()) << c.what;
    }
}

TEST(ScaleStep, PortComesFromTheSettings)
{
    const core::Globals g = globalsWith({{"0", 172, "1"}, {"0", 174, "03"}, {"0", 177, "02"}});
    RecordingSerialDevice scale;
    RecordingScaleReader reader({0, 0});
    const ScaleOutcome out = weighGoods(ScaleCopy::Thobj, TouchSettings(g), {1, Decimal(0), Decimal(0), 0}, {reader, scale});
    // The port text 03 becomes the number 3 and is passed again on each try, not just on the
    // first.
    EXPECT_EQ(reader.ports, QList<int>({3, 3}));
    EXPECT_TRUE(out.noWeight());
    EXPECT_EQ(noWeightMessage(false), "S 讀取重量為0,請重試!");
}

TEST(ScaleStep, WeighedGoodsTileTakesGramsAndTheTareWindow)
{
    const ScaleGoods goods{1, Decimal(0), Decimal("0.25"), 1};
    RecordingSerialDevice scale;
    // The counter runs on through the blocks: still 1 after the second one, it shows that no tare
    // window was opened there although the goods record is the same.
    int asked = 0;
    auto ask = [&asked] { ++asked; return Decimal("0.125"); };
    {
        // Catty mode: 1200 g is 2 catties; the window's 0.125 catty (2 taels)
        // comes off and goes into the remark.
        const core::Globals g = globalsWith({{"0", 172, "1"}, {"0", 184, "1"}, {"0", 192, "1"}, {"0", 193, "1"}});
        RecordingScaleReader reader({1200});
        const ScaleOutcome out = weighGoods(ScaleCopy::Mnobjps, TouchSettings(g), goods, {reader, scale, false, ask});
        EXPECT_EQ(asked, 1);
        // 1200 g is 2 catties, less 0.125 leaves 1.875. The fraction 0.875 times 16 is 14 taels.
        // On this tile the text shows the weight after the tare, unlike the breakdown of the plain
        // tile.
        EXPECT_EQ(out.quantity, Decimal("1.875"));
        EXPECT_EQ(out.weightText, "1斤14兩0載具重:2兩");
    }
    {
        // Without the window the goods' gw is the tare; number form in kilograms.
        const core::Globals g = globalsWith({{"0", 172, "1"}});
        RecordingScaleReader reader({1000});
        const ScaleOutcome out = weighGoods(ScaleCopy::Mnobjps, TouchSettings(g), goods, {reader, scale, false, ask});
        EXPECT_EQ(asked, 1);
        // 1000 g is 1 kg, less the goods' 0.25. Outside catty mode the weight text stays blank,
        // and the tare adds no remark.
        EXPECT_EQ(out.quantity, Decimal("0.75"));
        EXPECT_EQ(out.weightText, "   ");
    }
    {
        // A tare as heavy as the goods: nothing to sell.
        const core::Globals g = globalsWith({{"0", 172, "1"}, {"0", 184, "1"}, {"0", 192, "1"}});
        // 75 / 600 is 0.125 catty, exactly what the window returns, so the difference is zero and
        // counts as no weight.
        RecordingScaleReader reader({75});
        const ScaleOutcome out = weighGoods(ScaleCopy::Mnobjps, TouchSettings(g), goods, {reader, scale, false, ask});
        EXPECT_TRUE(out.noWeight());
        EXPECT_EQ(out.quantity, Decimal(0));
    }
}

TEST(ScaleStep, WeighedGoodsTileCutsTheTenthOfATael)
{
    // Catty mode on the weighed-goods tile: grams from the scale, the goods'
    // carrier weight (catties) or none as the tare.
    struct Case {
        double grams;
        const char* gw;
        const char* quantity;
        const char* text;
    };
    // With a carrier of 0.5 catty, 1409 g leaves 1.848; 0.848 times 16 is 13.57 taels, cut to
    // 13兩5, and the carrier is noted as 8兩. A carrier weight of 0 adds no remark.
    const Case cases[] = {
        {1409, "0", "2.348", "2斤5兩5"},
        {565, "0", "0.942", "15兩0"},
        {1409, "0.5", "1.848", "1斤13兩5載具重:8兩"},
        {600, "0", "1", "1斤0兩0"},
    };
    const core::Globals g = globalsWith({{"0", 172, "1"}, {"0", 184, "1"}, {"0", 193, "1"}});
    for (const Case& c : cases) {
        RecordingSerialDevice scale;
        RecordingScaleReader reader({c.grams});
        const ScaleGoods goods{1, Decimal(0), Decimal(c.gw), 0};
        const ScaleOutcome out = weighGoods(ScaleCopy::Mnobjps, TouchSettings(g), goods, {reader, scale});
        EXPECT_EQ(out.quantity, Decimal(c.quantity)) << c.grams << ": " << out.quantity.toString().toStdString();
        EXPECT_EQ(out.weightText, QString::fromUtf8(c.text)) << c.grams;
    }
}

} // namespace
