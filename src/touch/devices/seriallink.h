#pragma once
// One open serial port, as the module vornalt-serial gives it: the program
// does not link Qt Serial Port (nor what it brings), which only a station
// with a pole display or a scale uses, and opens the module on the first
// port it opens (store/programmodule.h).

#include <QByteArray>
#include <QString>

#include <memory>

namespace vn::touch {

class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Opens the device to read and write, 9600 baud, 8 data bits, no
    // parity, one stop bit; `handshaking` 1 is software flow control, 2
    // hardware, anything else none.
    virtual bool open(const QString& device, int handshaking) = 0;
    // Sends what is still buffered, then closes.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const char* data, qint64 size) = 0;
    virtual qint64 bytesToWrite() const = 0;
    virtual bool waitForBytesWritten(int msecs) = 0;
    virtual bool waitForReadyRead(int msecs) = 0;
    virtual QByteArray readAll() = 0;
    virtual QString errorString() const = 0;
};

class SerialModule {
public:
    virtual ~SerialModule() = default;
    virtual std::unique_ptr<SerialLink> newLink() = 0;
};

// The module, opened on the first call; nullptr with the reason in *problem.
SerialModule* serialModule(bool english, QString* problem = nullptr);

// The entry point's name and the interface's version (a module of another
// build is refused).
inline constexpr const char* kSerialModuleEntry = "vn_serial_module";
inline constexpr int kSerialModuleVersion = 1;

} // namespace vn::touch
