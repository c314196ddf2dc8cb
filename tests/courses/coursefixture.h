#pragma once
// The course catalogue over a freshly built store: globals over a program
// folder with the installed layouts, the form environment with the
// registry of these screens (and the goods picker of the masters), modal
// windows driven by the test, and builders for courses, kinds, packages
// and goods.

#include "core/settingpositions.h"
#include "courses/catalogue.h"
#include "courses/coursescreens.h"
#include "framework/registry.h"
#include "masters/goodssettings.h"
#include "masters/masterscreens.h"
#include "reporting/render.h"
#include "reporting/reportfixture.h"
#include "reporting/xreport.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/decimal.h"
#include "support/messages.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vn::test {

class CourseTest : public BuiltWith<schema::buildAll> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // As the program does at start: the code lookups know the courses' numbered kinds.
        courses::registerNumberingKinds();
        core::Globals& g = home.g;
        g._xglname = QStringLiteral("療程");
        g.setmark({}, framework::m113_nocontinue, "1");
        g.setmark({}, masters::m251_pridec, "2");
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
        courses::registerScreens(registry);
        masters::registerGoodsScreens(registry);
    }
    core::Globals& g() { return home.g; }

    void addCourse(const QString& cono, const QString& name, const QString& kind = {}, int bommk = 0, const QString& goodno = {})
    {
        add("oi.course", {{"cono", cono}, {"coname", name}, {"cokno", kind}, {"bommk", bommk}, {"goodno", goodno}, {"unit", "次"}});
    }
    void addKind(const QString& code, const QString& name, int pkno)
    {
        add("oi.cokind", {{"cokno", code}, {"cokname", name}, {"pkno", pkno}});
    }
    void addPackage(const QString& bcono, int imaxno, const QList<std::tuple<QString, int, int>>& lines = {})
    {
        add("oi.cobom", {{"bcono", bcono}, {"imaxno", imaxno}, {"rem", QString("rem of " + bcono)}});
        int n = 0;
        for (const auto& [cono, qty, pkno] : lines)
            add("oi.cobitem", {{"bcono", bcono}, {"line_no", ++n}, {"cono", cono}, {"bomqty", qty}, {"pkno", pkno}});
    }
    // Passwords on with the user table: `rights` per function, none for the others.
    void rights(const QList<std::tuple<int, int, QString>>& rows)
    {
        g().rightsMode = core::Globals::RightsMode::UserTable;
        g().setmark({}, core::m40_password, "1");
        for (const auto& [pad, bar, right] : rows)
            g().setUr(pad, bar, right);
    }
    QString scalarText(const QString& sql, const QVariantMap& p = {})
    {
        auto v = store().scalar(sql, p);
        EXPECT_TRUE(v) << v.message().toStdString();
        return v ? v->toString() : QString();
    }

    // The print laid out by the installed layout: one page, written to a
    // PDF (kept in VN_SCREEN_SHOTS when that names a folder).
    void expectOnePagePdf(const char* layoutName, const courses::CoursePrint& print)
    {
        SCOPED_TRACE(layoutName);
        auto layout = reporting::openLayout(*home.session, QString::fromLatin1(layoutName));
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportJob job;
        job.rows = &print.rows;
        job.variables = print.variables;
        job.nTotpage = 1;
        auto doc = reporting::runLayout(*home.session, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        EXPECT_EQ(doc->pageCount(), 1);
        const QString pdf = home.path(QString::fromLatin1(layoutName) + ".pdf");
        ASSERT_TRUE(reporting::writePdf(*doc, pdf));
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
            QFile::copy(pdf, shots + u'/' + QString::fromLatin1(layoutName) + QStringLiteral(".pdf"));
    }

    ReportHome home;
    RecordingDesktop desktop;
    MessageScript messages;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
    // What the next modal window does before it is released.
    std::function<void(framework::StdForms&)> drive;
};

// Every row a set shows, each as its row identity and every field's text:
// what the screen holds after a save, to compare with a fresh read.
inline QStringList shownRows(store::Cursor& c)
{
    QStringList out;
    for (int r = 1; r <= c.reccount(); ++r) {
        EXPECT_TRUE(c.go(r));
        QStringList cells{QString::number(c.rowIdentity())};
        for (int f = 0; f < c.view().fields.size(); ++f) {
            const QVariant v = c.value(f);
            cells << (v.metaType() == QMetaType::fromType<store::Decimal>() ? v.value<store::Decimal>().toString() : v.toString());
        }
        out << cells.join(u'/');
    }
    return out;
}

} // namespace vn::test
