// The serial ports' module: Qt Serial Port behind touch/devices/seriallink.h, a
// shared library of its own so that only this file links it.

#include "store/programmodule.h"
#include "touch/devices/seriallink.h"

#include <QSerialPort>

namespace vn::touch {

namespace {

class QtSerialLink final : public SerialLink {
public:
    bool open(const QString& device, int handshaking) override
    {
        m_port.setPortName(device);
        // The name is set first because opening uses it. On a failure the line settings are
        // skipped and errorString() gives the reason.
        if (!m_port.open(QIODevice::ReadWrite))
            return false;
        m_port.setBaudRate(QSerialPort::Baud9600);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(QSerialPort::OneStop);
        m_port.setFlowControl(handshaking == 1   ? QSerialPort::SoftwareControl
                              : handshaking == 2 ? QSerialPort::HardwareControl
                                                 : QSerialPort::NoFlowControl);
        return true;
    }
    void close() override
    {
        // Qt reports an error for flush() or close() on a port that is not open, so this test lets
        // close() be called twice or after a failed open.
        if (m_port.isOpen()) {
            m_port.flush();
            m_port.close();
        }
    }
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 write(const char* data, qint64 size) override { return m_port.write(data, size); }
    qint64 bytesToWrite() const override { return m_port.bytesToWrite(); }
    bool waitForBytesWritten(int msecs) override { return m_port.waitForBytesWritten(msecs); }
    bool waitForReadyRead(int msecs) override { return m_port.waitForReadyRead(msecs); }
    QByteArray readAll() override { return m_port.readAll(); }
    QString errorString() const override { return m_port.errorString(); }

private:
    QSerialPort m_port;
};

class QtSerialModule final : public SerialModule {
public:
    // Each link has a port of its own and belongs to the caller, so several devices can be open at
    // once.
    std::unique_ptr<SerialLink> newLink() override { return std::make_unique<QtSerialLink>(); }
};

} // namespace

// The name must match the string in kSerialModuleEntry, by which serialModule() asks for the entry
// point. Both sides take the version from the same header constant, so raise it when the interface
// changes.
VN_PROGRAM_MODULE_ENTRY(vn_serial_module, SerialModule, QtSerialModule, kSerialModuleVersion)

} // namespace vn::touch
