#pragma once
// The caller-ID device of a workstation (caller-ID mode "2"): a telephone
// line box that tells the number of a ringing call. The device is reached
// through a driver library with five calls, used in this order:
//
//   initDevice(window)   once, when the desktop loads; 1 when the device is
//                        connected and ready, anything else when not
//   getDevice()          once, right after a successful start
//   getCallerId(0, …)    every poll; greater than 0 while a call's number is
//                        waiting, the number in the buffer (padded)
//   clearCallerId(0)     before a screen opens for the call; the waiting
//                        number is gone afterwards
//   freeDevice()         at the end of the program
//
// No driver for such a device exists on this platform: the device the
// program makes answers "not connected", so mode "2" tells the user and
// does not poll. Tests drive the poll with a recording simulator.

#include <QString>
#include <memory>

namespace vn::shell {

class CallerIdDevice {
public:
    virtual ~CallerIdDevice() = default;
    virtual int initDevice(quintptr window) = 0;
    virtual void getDevice() = 0;
    // The buffers come filled with blanks (250, 128 and 128 characters).
    virtual int getCallerId(int line, QString& number, QString& name, QString& time) = 0;
    virtual void clearCallerId(int line) = 0;
    virtual void freeDevice() = 0;
};

// The device of this platform: never connected.
class NoCallerIdDevice : public CallerIdDevice {
public:
    int initDevice(quintptr) override { return 0; }
    void getDevice() override {}
    int getCallerId(int, QString&, QString&, QString&) override { return 0; }
    void clearCallerId(int) override {}
    void freeDevice() override {}
};

std::unique_ptr<CallerIdDevice> makeCallerIdDevice();

// One program run's use of the device, keeping the call order: nothing is
// asked of a device that did not start, and it is freed at most once (the
// desktop's exit and the shutdown both free it).
class CallerIdLine {
public:
    explicit CallerIdLine(std::unique_ptr<CallerIdDevice> device);
    // initDevice and, on 1, getDevice; true when the device is ready.
    bool start(quintptr window);
    bool isReady() const { return m_ready; }
    // The waiting number, trimmed; empty when none waits.
    QString waitingNumber();
    void clear();
    void release();

private:
    std::unique_ptr<CallerIdDevice> m_device;
    bool m_ready = false;
    bool m_released = false;
};

} // namespace vn::shell
