#pragma once
// The prepayment, points and booking screens over a freshly built store:
// globals over a program folder with the installed layouts, the form
// environment with the add-on screens registered, modal windows driven by
// the test, and small builders for customers and documents.

#include "addons/addonsscreens.h"
#include "core/settingpositions.h"
#include "framework/registry.h"
#include "reporting/reportfixture.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "store/decimal.h"
#include "support/messages.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace vn::test {

class PrepTest : public BuiltWith<schema::buildAll> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::Globals& g = home.g;
        g._xglname = QStringLiteral("療程");
        g._xtoday = QDate(2024, 3, 15);
        g.setmark({}, framework::m113_nocontinue, "1");
        g.setmark("5", core::m5_149_preoutmode, "0");
        g.setmark("5", core::m5_150_preoutletter, "P");
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        env->reports = home.session.get();
        env->runModal = [this](framework::StdForms& f) {
            if (drive) {
                auto step = std::move(drive);
                drive = {};
                step(f);
            }
            if (!f.isReleased())
                f.release();
        };
        addons::registerScreens(registry);
    }
    core::Globals& g() { return home.g; }
    // A screen made through the registry and started with `args`.
    template <class Form>
    std::unique_ptr<Form> open(const QString& name, const QVariantList& args = {})
    {
        auto made = registry.make(*env, name);
        auto* f = dynamic_cast<Form*>(made.get());
        EXPECT_TRUE(f) << name.toStdString();
        if (!f)
            return {};
        made.release();
        std::unique_ptr<Form> form(f);
        EXPECT_TRUE(form->start(args)) << messages.shown().join(u'|').toStdString();
        return form;
    }
    // The screen as its user sees it at 1366×768, saved where VN_SCREEN_SHOTS names.
    void shoot(QWidget& w, const QString& name)
    {
        w.resize(1366, 768);
        const QPixmap shot = w.grab();
        EXPECT_FALSE(shot.isNull());
        const QByteArray dir = qgetenv("VN_SCREEN_SHOTS");
        if (!dir.isEmpty())
            shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    }
    QString scalarText(const QString& sql, const QVariantMap& p = {})
    {
        auto v = store().scalar(sql, p);
        EXPECT_TRUE(v) << v.message().toStdString();
        return v ? v->toString() : QString();
    }

    ReportHome home;
    RecordingDesktop desktop;
    MessageScript messages;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
    // What the next modal window does before it is released.
    std::function<void(framework::StdForms&)> drive;
};

} // namespace vn::test
