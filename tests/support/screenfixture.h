#pragma once
// What a screen test over a built store keeps beside its store: the
// globals, the screen registry, a recording desktop, the form environment
// over them, the scripted message answerer, and `drive`, which a modal
// window runs instead of waiting. The test fixture derives from its store
// fixture and from this.
//
//   class MyScreens : public test::BuiltWith<...>, protected test::ScreenParts {
//       void SetUp() override { BuiltWith::SetUp(); ...; makeEnv(store()); registerScreens(registry); }
//   };

#include "core/globals.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QVariant>
#include <functional>
#include <memory>

namespace vn::test {

// A window of another area that answers `answer` at once.
class AnsweringForm : public framework::StdForms {
public:
    AnsweringForm(framework::FormEnv& env, QVariant answer) : StdForms(env), m_answer(std::move(answer)) {}

protected:
    void afterStart(const QVariantList&) override
    {
        pkeyvalue = m_answer;
        release();
    }

private:
    QVariant m_answer;
};

class ScreenParts {
protected:
    // The environment over `st` with this registry; a modal window runs `drive`.
    void makeEnv(store::Store& st)
    {
        env = std::make_unique<framework::FormEnv>(g, st, desktop);
        env->registry = &registry;
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(f);
        };
    }

    // The screen `name` made as a `Form` and started with `args`; `started`
    // says whether the start succeeded.
    template <class Form>
    std::unique_ptr<Form> open(const QString& name, const QVariantList& args)
    {
        auto made = registry.make(*env, name);
        auto* form = dynamic_cast<Form*>(made.get());
        EXPECT_NE(form, nullptr) << name.toStdString();
        if (!form)
            return nullptr;
        made.release();
        std::unique_ptr<Form> f(form);
        started = f->start(args);
        return f;
    }

    // The window as its user sees it at 1366×768, saved where VN_SCREEN_SHOTS names.
    void shoot(QWidget& w, const QString& name)
    {
        w.resize(1366, 768);
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        if (const QByteArray dir = qgetenv("VN_SCREEN_SHOTS"); !dir.isEmpty())
            shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    }

    core::Globals g;
    framework::ScreenRegistry registry;
    RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    MessageScript messages;
    std::function<void(framework::StdForms&)> drive;
    bool started = false;
};

} // namespace vn::test
