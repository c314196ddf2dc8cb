// The quick find of every browse list the program registers, in every
// order each list offers, reads by an index: none of its statements reads
// the listed table (or a partner's) whole or sorts its rows. A list added
// later is checked by being registered; one that needs its caller's set
// gets the set its caller hands it.

#include "clinic/clinicscreens.h"
#include "clinic/icdform.h"
#include "clinic/templateform.h"
#include "clinic/visitwindows.h"
#include "courses/catalogue.h"
#include "framework/browselist.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "shell/programfolder.h"
#include "store/viewdef.h"
#include "support/browseplans.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace vn;

namespace {

TEST(BrowsePlans, EveryOrderOfEveryRegisteredListFindsByAnIndex)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    shell::ProgramSession& session = **started;
    store::Store& st = *session.store;
    ASSERT_EQ(st.engine(), store::Engine::SQLite);
    framework::FormEnv& env = *session.env;
    env.runModal = [](framework::StdForms&) {};

    // The lists that show only what their caller hands them, with the set
    // their caller hands.
    const std::pair<const char*, store::ViewDef> callerSets[] = {
        {"lookhaccbrs", framework::BrowseList::sortable(store::ViewBuilder("ga", "hacc_brs", "ga.hacc")
                                                            .field("accno", "C(10)", "hacc.accno")
                                                            .field("accdate", "D", "hacc.accdate")
                                                            .field("indate", "D", "hacc.indate")
                                                            .field("memo", "C(50)", "hacc.memo")
                                                            .field("pno", "N(5,0)", "hacc.pno")
                                                            .field("tpricea", "N(14,2)", "hacc.tpricea")
                                                            .field("tpriceb", "N(14,2)", "hacc.tpriceb")
                                                            .build())},
        {"lookcoursebrs", framework::BrowseList::sortable(courses::courseBrowseSet(st))},
        {"lookcobombrs", framework::BrowseList::sortable(courses::packageBrowseSet(st))},
        {"lookctmregbrs", framework::BrowseList::sortable(clinic::registrationBrowseSet())},
        {"lookvisiasbrs", framework::BrowseList::sortable(clinic::visitBrowseSet())},
        {"lookicdbrs", framework::BrowseList::sortable(clinic::icdBrowseSet())},
        {"lookillsampbrs", framework::BrowseList::sortable(clinic::templateBrowseSet())},
    };
    QStringList checked;
    for (const QString& name : session.registry->names()) {
        framework::BrowseCall call;
        QVariantList args;
        for (const auto& [window, set] : callerSets)
            if (name == QLatin1String(window)) {
                call.set = set;
                args = {QVariant::fromValue(&call)};
            }
        std::unique_ptr<framework::StdForms> form = session.registry->make(env, name, args);
        auto* list = qobject_cast<framework::BrowseList*>(form.get());
        if (!list)
            continue;
        SCOPED_TRACE(name.toStdString());
        form->deleteOnRelease = false;
        ASSERT_TRUE(form->start(args));
        test::expectFindsByAnIndex(st, *list);
        form->release();
        checked.append(name);
    }
    // The document and master lists, the clinic's, the courses', the
    // ledger's and the add-ons' are all among them.
    for (const char* name : {"lookoutpbrs", "lookctmbrs", "lookgoodbrs", "lookvisiasbrs", "lookcosalcbrs", "lookaccbrs",
                             "lookcashbrs", "looktranbrs", "lookscbookbrs"})
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(shell::stopProgram(session));
}

} // namespace
