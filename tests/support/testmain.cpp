// Test entry point: a Qt application object (offscreen for screens) and no
// message box that could wait for a person.
#include "support/messages.h"

#include "core/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <functional>
#include <memory>

namespace vn::test {

struct MessageScript::Saved {
    core::MessageHandler previous;
};

MessageScript::MessageScript() : m_saved(new Saved)
{
    m_saved->previous = core::setMessageHandler([this](const QString& text) {
        m_shown.append(text);
        if (!m_answers.empty()) {
            const int code = m_answers.front();
            m_answers.pop_front();
            return code;
        }
        return core::defaultAnswer(text);
    });
}

MessageScript::~MessageScript()
{
    core::setMessageHandler(std::move(m_saved->previous));
    delete m_saved;
}

} // namespace vn::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    // Unanswered messages take their default answer; a test that cares installs a MessageScript.
    vn::core::setMessageHandler([](const QString& text) { return vn::core::defaultAnswer(text); });
    return RUN_ALL_TESTS();
}
