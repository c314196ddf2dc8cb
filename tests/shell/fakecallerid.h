#pragma once
// A caller-ID device simulator that records every call made of it, in
// order, and answers from what the test set: whether it is connected and
// which number waits (until cleared).

#include "shell/callerid.h"

#include <QStringList>
#include <memory>

namespace vn::test {

struct CallerIdScript {
    int initAnswer = 1;        // what initDevice answers
    QString waiting;           // the number waiting now; empty: none
    QStringList calls;         // "init", "get", "poll", "clear", "free"
};

class FakeCallerIdDevice : public shell::CallerIdDevice {
public:
    explicit FakeCallerIdDevice(std::shared_ptr<CallerIdScript> script) : m_script(std::move(script)) {}
    int initDevice(quintptr) override
    {
        m_script->calls.append(QStringLiteral("init"));
        return m_script->initAnswer;
    }
    void getDevice() override { m_script->calls.append(QStringLiteral("get")); }
    int getCallerId(int line, QString& number, QString& name, QString& time) override
    {
        m_script->calls.append(QStringLiteral("poll"));
        if (line != 0 || number.size() != 250 || name.size() != 128 || time.size() != 128 || !number.trimmed().isEmpty())
            m_script->calls.append(QStringLiteral("bad buffers"));
        if (m_script->waiting.isEmpty())
            return 0;
        number = m_script->waiting.leftJustified(250, u' ', true);
        return 1;
    }
    void clearCallerId(int) override
    {
        m_script->calls.append(QStringLiteral("clear"));
        m_script->waiting.clear();
    }
    void freeDevice() override { m_script->calls.append(QStringLiteral("free")); }

private:
    std::shared_ptr<CallerIdScript> m_script;
};

} // namespace vn::test
