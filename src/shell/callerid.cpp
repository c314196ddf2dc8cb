/*
 * Forwards calls to the caller-ID device only between a successful start and the release, a rule
 * kept by the two flags m_ready and m_released.
 */
#include "shell/callerid.h"

namespace vn::shell {

std::unique_ptr<CallerIdDevice> makeCallerIdDevice()
{
    return std::make_unique<NoCallerIdDevice>();
}

CallerIdLine::CallerIdLine(std::unique_ptr<CallerIdDevice> device) : m_device(std::move(device)) {}

bool CallerIdLine::start(quintptr window)
{
    // A repeated start reports the current state and does not initialise the device again.
    if (m_ready || m_released || !m_device)
        return m_ready;
    if (m_device->initDevice(window) != 1)
        return false;
    m_device->getDevice();
    m_ready = true;
    return true;
}

QString CallerIdLine::waitingNumber()
{
    if (!m_ready || m_released)
        return {};
    QString number(250, u' ');
    QString name(128, u' ');
    QString time(128, u' ');
    if (m_device->getCallerId(0, number, name, time) <= 0)
        return {};
    return number.trimmed();
}

void CallerIdLine::clear()
{
    if (m_ready && !m_released)
        m_device->clearCallerId(0);
}

void CallerIdLine::release()
{
    if (m_released)
        return;
    // Set even when the device never started, so a release also bars any later start.
    m_released = true;
    if (m_ready)
        m_device->freeDevice();
}

} // namespace vn::shell
