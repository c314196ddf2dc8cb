/*
 * Drives the touch screen's serial devices and turns scale replies into weights. A real device
 * creates its link through the serial module on first open, then reuses it across close and
 * reopen; port and handshaking must be set before open, which is where they are applied. A weight
 * travels from receive through gramsOfLine to readGrams, always in grams, and readweight converts
 * it to the form the caller wants. The recording versions log calls and answer from scripted lists
 * instead. TouchDevices builds either set with its ports still closed.
 */
#include "touch/devices/devices.h"

#include "touch/devices/seriallink.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <cmath>

namespace vn::touch {

QString serialPortName(int number, const QString& prefix)
{
    // Port 3 gives /dev/ttyS2; 0 and negative numbers fall back to the first port, /dev/ttyS0.
    return prefix + QString::number(number > 0 ? number - 1 : 0);
}

// ---- QtSerialDevice ---------------------------------------------------------------

struct QtSerialDevice::Impl {
    std::unique_ptr<SerialLink> port;   // made on the first open
    bool isOpen() const { return port && port->isOpen(); }
};

QtSerialDevice::QtSerialDevice() : m(std::make_unique<Impl>()) {}

QtSerialDevice::QtSerialDevice(QString fixedName) : m(std::make_unique<Impl>()), m_fixedName(std::move(fixedName)) {}

// Defined here, where Impl is complete, because the header only declares it and unique_ptr needs
// the full type to delete it.
QtSerialDevice::~QtSerialDevice() = default;

QString QtSerialDevice::deviceName() const
{
    return m_fixedName.isEmpty() ? serialPortName(m_port) : m_fixedName;
}

store::Status QtSerialDevice::open()
{
    // An open port is left as it is, so a port number or handshaking set meanwhile takes effect
    // only after a close and a new open.
    if (m->isOpen())
        return store::Status::ok();
    // If the module can't be had, port stays null and the next open tries again.
    if (!m->port) {
        QString problem;
        SerialModule* module = serialModule(true, &problem);
        if (!module)
            return store::Status::fail(QStringLiteral("%1: %2").arg(deviceName(), problem));
        m->port = module->newLink();
    }
    if (!m->port->open(deviceName(), m_handshaking))
        return store::Status::fail(QStringLiteral("%1: %2").arg(deviceName(), m->port->errorString()));
    return store::Status::ok();
}

void QtSerialDevice::close()
{
    // The link object is kept for the next open; closing a device that was never opened does
    // nothing.
    if (m->port)
        m->port->close();
}

bool QtSerialDevice::isOpen() const { return m->isOpen(); }

store::Status QtSerialDevice::send(const QByteArray& bytes)
{
    if (!m->isOpen())
        return store::Status::fail(QStringLiteral("%1: not open").arg(deviceName()));
    qint64 done = 0;
    // A write may take only part of the bytes, so the rest is offered again from where it stopped.
    while (done < bytes.size()) {
        const qint64 n = m->port->write(bytes.constData() + done, bytes.size() - done);
        if (n < 0)
            return store::Status::fail(QStringLiteral("%1: %2").arg(deviceName(), m->port->errorString()));
        done += n;
    }
    // The display shows what it got before the next command closes the port.
    while (m->port->bytesToWrite() > 0)
        if (!m->port->waitForBytesWritten(1000))
            return store::Status::fail(QStringLiteral("%1: %2").arg(deviceName(), m->port->errorString()));
    return store::Status::ok();
}

// Collects for the whole of msecs even when data arrives early, so a scale that repeats its weight
// may deliver several lines in one reply. A closed port gives an empty reply at once.
QByteArray QtSerialDevice::receive(int msecs)
{
    QByteArray out;
    if (!m->isOpen())
        return out;
    QElapsedTimer clock;
    clock.start();
    out += m->port->readAll();
    while (clock.elapsed() < msecs) {
        // The clock may run out between the loop test and this call; the floor of 1 keeps the
        // timeout from going negative, which Qt takes as waiting without limit.
        if (m->port->waitForReadyRead(int(std::max<qint64>(1, msecs - clock.elapsed()))))
            out += m->port->readAll();
    }
    return out;
}

// ---- RecordingSerialDevice ----------------------------------------------------------

void RecordingSerialDevice::setPort(int number)
{
    m_port = number;
    calls.append(QStringLiteral("port %1").arg(number));
}

void RecordingSerialDevice::setHandshaking(int mode)
{
    m_handshaking = mode;
    calls.append(QStringLiteral("handshaking %1").arg(mode));
}

store::Status RecordingSerialDevice::open()
{
    // Logged before the refusal, so a failed attempt shows in calls too while the device stays
    // closed.
    calls.append(QStringLiteral("open"));
    if (failOpen)
        return store::Status::fail(QStringLiteral("port %1 cannot be opened").arg(m_port));
    m_open = true;
    return store::Status::ok();
}

void RecordingSerialDevice::close()
{
    calls.append(QStringLiteral("close"));
    m_open = false;
}

// Records the bytes whether or not the device is open, unlike the real one.
store::Status RecordingSerialDevice::send(const QByteArray& bytes)
{
    calls.append(QStringLiteral("send"));
    sent.append(bytes);
    return store::Status::ok();
}

QByteArray RecordingSerialDevice::receive(int)
{
    calls.append(QStringLiteral("receive"));
    return replies.isEmpty() ? QByteArray() : replies.takeFirst();
}

QByteArray RecordingSerialDevice::allSent() const
{
    QByteArray all;
    for (const QByteArray& b : sent)
        all += b;
    return all;
}

// ---- the scale ---------------------------------------------------------------------

QString cattyText(double grams)
{
    // Whole tenths of a tael, the rest cut as the weight text cuts it; one
    // tael is 37.5 g, one catty 16 taels.
    const qint64 mace = static_cast<qint64>(std::floor(std::max(0.0, grams) / 3.75 + 1e-6));
    // 160 tenths of a tael make a catty. For 100 g, 100 / 3.75 is cut to 26, giving 0 catties, 2
    // taels and 6 tenths. The small amount added before the cut keeps a quotient a hair below a
    // whole number from losing a tenth.
    const qint64 catties = mace / 160, taels = (mace % 160) / 10, tenths = mace % 10;
    // Unlike the breakdown, this figure is rounded: 100 g is 0.1666 catties and becomes "0.167",
    // so the whole text reads "0.167,0.2.6".
    const QString weight = QString::number(std::round(std::max(0.0, grams) / 600.0 * 1000.0) / 1000.0, 'f', 3);
    QString trimmed = weight;
    // The dot stops this loop, so zeros before it survive: "2.000" becomes "2." and then "2", and
    // "0.000" ends as "0".
    while (trimmed.endsWith(u'0'))
        trimmed.chop(1);
    if (trimmed.endsWith(u'.'))
        trimmed.chop(1);
    return QStringLiteral("%1,%2.%3.%4").arg(trimmed).arg(catties).arg(taels).arg(tenths);
}

QVariant readweight(ScaleReader& reader, SerialDevice& scale, int port, WeightForm form)
{
    const double grams = reader.readGrams(scale, port);
    switch (form) {
    case WeightForm::CattyText:
        return cattyText(grams);
    case WeightForm::Grams:
        return grams;
    case WeightForm::Number:
        break;
    }
    // Number leaves the switch and arrives here, where grams become kilograms.
    return grams / 1000.0;
}

double SerialScaleReader::gramsOfLine(const QByteArray& line)
{
    const QString text = QString::fromLatin1(line).trimmed();
    if (text.startsWith(QStringLiteral("US"), Qt::CaseInsensitive))
        return 0;
    // Takes the first number in the line with an optional sign and unit, blanks allowed between
    // them. "ST,GS,+  1.250kg" yields "+", "1.250" and "kg", hence 1250 g.
    static const QRegularExpression number(QStringLiteral("([-+]?)\\s*(\\d+(?:\\.\\d+)?)\\s*(kg|g|lb)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = number.match(text);
    if (!m.hasMatch())
        return 0;
    double value = m.captured(2).toDouble();
    if (m.captured(1) == u"-")
        value = -value;
    const QString unit = m.captured(3).toLower();
    if (unit == u"g")
        return value;
    if (unit == u"lb")
        return value * 453.59237;
    // Reached for "kg" and for a missing unit alike, so a bare "1.25" is 1250 g.
    return value * 1000.0;
}

double SerialScaleReader::readGrams(SerialDevice& scale, int port)
{
    // A scale that is already open is read on its current port, the port argument is ignored, and
    // it is left open afterwards.
    const bool wasOpen = scale.isOpen();
    if (!wasOpen) {
        scale.setPort(port);
        if (!scale.open())
            return 0;
    }
    if (!m_request.isEmpty())
        (void)scale.send(m_request);  // follows
    const QByteArray reply = scale.receive(m_wait);
    if (!wasOpen)
        scale.close();
    // The last complete line is the newest weight.
    QList<QByteArray> lines = reply.split('\n');
    // Text after the last line break may be cut off mid-number, so it is dropped: "1.20kg\n1.3"
    // leaves "1.20kg". A reply without any line break is kept, being all there is.
    if (!reply.endsWith('\n') && !lines.isEmpty() && lines.size() > 1)
        lines.removeLast();
    // Searches from the end past blank pieces, such as the one split leaves after a final line
    // break. The first line with text decides alone: if it is unsteady or has no number the result
    // is 0, with no return to an older line. Negative weights become 0 as well.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.isEmpty())
            return std::max(0.0, gramsOfLine(line));
    }
    return 0;
}

double RecordingScaleReader::readGrams(SerialDevice&, int port)
{
    // The device itself isn't touched; just the port asked for is noted.
    ports.append(port);
    return readings.isEmpty() ? 0 : readings.takeFirst();
}

// ---- the host's set -------------------------------------------------------------------

TouchDevices TouchDevices::onSerialPorts()
{
    TouchDevices d;
    d.vnmscom = std::make_unique<QtSerialDevice>();
    d.vnmscom2 = std::make_unique<QtSerialDevice>();
    d.vnmscomqty = std::make_unique<QtSerialDevice>();
    d.reader = std::make_unique<SerialScaleReader>();
    return d;
}

TouchDevices TouchDevices::recording()
{
    TouchDevices d;
    d.vnmscom = std::make_unique<RecordingSerialDevice>();
    d.vnmscom2 = std::make_unique<RecordingSerialDevice>();
    d.vnmscomqty = std::make_unique<RecordingSerialDevice>();
    d.reader = std::make_unique<RecordingScaleReader>();
    return d;
}

store::Status TouchDevices::openEightDigit(int port)
{
    // No port or no device counts as success, so a station without this display gets no error.
    if (port <= 0 || !vnmscom2)
        return store::Status::ok();
    vnmscom2->setPort(port);
    vnmscom2->setHandshaking(0);
    return vnmscom2->open();
}

} // namespace vn::touch
