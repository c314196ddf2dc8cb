#pragma once
// The serial devices of the touch sales screen: the customer pole display
// (`vnmscom`), the 8-digit price display (`vnmscom2`) and the scale
// (`vnmscomqty`), each a SerialDevice; the scale is read through a
// ScaleReader. The real ones work on Qt Serial Port (through its module,
// seriallink.h); the recording ones keep every call for tests and scripted
// runs.

#include "store/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace vn::touch {

// One serial port as the touch controls drive it: choose the port by its
// number, set handshaking, open, send bytes, close.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    virtual void setPort(int number) = 0;          // `commport`
    virtual int port() const = 0;
    virtual void setHandshaking(int mode) = 0;     // `handshaking`: 0 none, 1 XON/XOFF, 2 RTS/CTS
    virtual int handshaking() const = 0;
    // `portopen` = true: fails (with the reason) when the port cannot be opened.
    virtual store::Status open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // `Output`: the bytes as they stand, nothing added; fails when the port
    // is closed or the bytes cannot be written.
    virtual store::Status send(const QByteArray& bytes) = 0;
    // What the device sends back within `msecs` (the scale's reply).
    virtual QByteArray receive(int msecs) = 0;
};

// The device name of a port number: 1 is the first serial port,
// /dev/ttyS0; `prefix` changes the family (/dev/ttyUSB).
QString serialPortName(int number, const QString& prefix = QStringLiteral("/dev/ttyS"));

// A SerialDevice on a real port, 9600 baud, 8 data bits, no parity, one
// stop bit. The device name comes from the port number, or is fixed.
class QtSerialDevice : public SerialDevice {
public:
    QtSerialDevice();
    // Always this device whatever the port number (a pseudo-terminal, a
    // USB adapter's fixed name).
    explicit QtSerialDevice(QString fixedName);
    ~QtSerialDevice() override;
    void setPort(int number) override { m_port = number; }
    int port() const override { return m_port; }
    void setHandshaking(int mode) override { m_handshaking = mode; }
    int handshaking() const override { return m_handshaking; }
    store::Status open() override;
    void close() override;
    bool isOpen() const override;
    store::Status send(const QByteArray& bytes) override;
    QByteArray receive(int msecs) override;
    QString deviceName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    QString m_fixedName;
    int m_port = 1;
    int m_handshaking = 0;
};

// Every call on the device in order, for the tests and for a station
// without the device: "port 3", "handshaking 0", "open", "send", "close".
class RecordingSerialDevice : public SerialDevice {
public:
    void setPort(int number) override;
    int port() const override { return m_port; }
    void setHandshaking(int mode) override;
    int handshaking() const override { return m_handshaking; }
    store::Status open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    store::Status send(const QByteArray& bytes) override;
    QByteArray receive(int msecs) override;

    // The bytes of every send, in order, and all of them joined.
    QList<QByteArray> sent;
    QByteArray allSent() const;
    QStringList calls;
    // Set to refuse opening, as a port that is missing or taken.
    bool failOpen = false;
    // What receive answers, one entry per call (empty when used up).
    QList<QByteArray> replies;

private:
    int m_port = 0;
    int m_handshaking = 0;
    bool m_open = false;
};

// ---- the scale ------------------------------------------------------------------

// What the tiles take from the scale reader `readweight`.
enum class WeightForm {
    Number,     // the weight in kilograms; 0 when nothing was read
    CattyText,  // "weight,catties.taels.mace" with the weight in catties ("1.5,1.8.0"); "0,0.0.0" for none
    Grams,      // the weight in grams
};

class ScaleReader {
public:
    virtual ~ScaleReader() = default;
    // One reading of the scale on `port`: the weight in grams, 0 when
    // nothing was read (no reply, an unsteady or unreadable one, a port
    // that cannot be opened).
    virtual double readGrams(SerialDevice& scale, int port) = 0;
};

// `readweight`: one reading, answered in the form the caller takes (a
// number for Number and Grams, a text for CattyText).
QVariant readweight(ScaleReader& reader, SerialDevice& scale, int port, WeightForm form);

// The catty text of a weight in grams: catties (up to three decimals)
// followed by the breakdown, one tael 37.5 g, one catty 16 taels, the mace
// a tenth of a tael ("1.5,1.8.0" for 900 g).
QString cattyText(double grams);

// A scale that answers on request: the reader opens the port, sends the
// request (none by default: most scales repeat their weight by themselves),
// takes what comes within the wait and reads its last complete line, e.g.
// "ST,GS,+  1.250kg" or "  1250 g". A line marked unsteady ("US") or with no
// number reads as nothing; a bare number is in kilograms.
class SerialScaleReader : public ScaleReader {
public:
    explicit SerialScaleReader(QByteArray request = {}, int waitMsecs = 400)
        : m_request(std::move(request)), m_wait(waitMsecs) {}
    double readGrams(SerialDevice& scale, int port) override;
    // The grams of one reply line; 0 for none.
    static double gramsOfLine(const QByteArray& line);

private:
    QByteArray m_request;
    int m_wait;
};

// A scale answering from a script: one reading (grams) per call, 0 once the
// script is used up; the port of every call is kept.
class RecordingScaleReader : public ScaleReader {
public:
    explicit RecordingScaleReader(QList<double> readings = {}) : readings(std::move(readings)) {}
    double readGrams(SerialDevice& scale, int port) override;
    QList<double> readings;
    QList<int> ports;
};

// ---- the host's set ------------------------------------------------------------------

// The three serial controls of the touch sales screen with its scale reader.
struct TouchDevices {
    std::unique_ptr<SerialDevice> vnmscom;      // the pole display, opened for each touch's texts
    std::unique_ptr<SerialDevice> vnmscom2;     // the 8-digit display, kept open by the host
    std::unique_ptr<SerialDevice> vnmscomqty;   // the scale
    std::unique_ptr<ScaleReader> reader;

    // The station's real ports.
    static TouchDevices onSerialPorts();
    // Recording ones (a station without devices, the tests).
    static TouchDevices recording();
    // Opens the 8-digit display on its port; a port of 0 means none.
    store::Status openEightDigit(int port);
};

} // namespace vn::touch
