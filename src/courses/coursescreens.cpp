/*
 * Registers the course area's forms with a screen registry and its numbered kinds with core, and
 * defines the kind grid's form and the copy prompt's settings that two of those registrations use.
 * A form registered here directly is a name with a factory, so it is built when the factory is
 * called with a form environment and not at registration. The remaining screens are added by the
 * area's own register functions, called in turn from the same place. The kind grid is a generic
 * code table driven by a spec, with one more check chained in front of its save.
 */
#include "courses/coursescreens.h"
#include "courses/courseadjust.h"

#include "courses/catalogue.h"
#include "courses/cobomform.h"
#include "courses/cooutpform.h"
#include "courses/cosalcform.h"
#include "courses/counterform.h"
#include "courses/courseorder.h"
#include "courses/courseservice.h"
#include "courses/courseform.h"
#include "courses/coursereports.h"
#include "courses/instalmentreportforms.h"
#include "courses/paymentforms.h"
#include "courses/coursewindows.h"
#include "courses/servicereports.h"
#include "courses/servicewindows.h"
#include "framework/cmdmenu2.h"
#include "framework/registry.h"
#include "masters/copyprompt.h"
#include "masters/kindscreens.h"
#include "store/datasession.h"

namespace vn::courses {

namespace {

// `cokind` ("療程類別資料建立系統", by the industry word): the whole kind
// table in one grid; new rows take serials in grid order at save, blanked
// rows are dropped, a code may stand only once, and a kind still named by a
// course is neither dropped nor renamed.
class CokindForm : public masters::CodeTableForm {
public:
    explicit CokindForm(framework::FormEnv& env)
        : CodeTableForm(env, masters::CodeTableSpec{
                                 .formName = QStringLiteral("cokind"),
                                 .caption = QStringLiteral("療程類別資料建立系統"),
                                 .view = QStringLiteral("cokind_v"),
                                 .master = QStringLiteral("oi.cokind"),
                                 .keyField = QStringLiteral("cokno"),
                                 .columns = {{QStringLiteral("cokno"), QStringLiteral("類別代號")},
                                             {QStringLiteral("cokname"), QStringLiteral("類 別 名 稱")},
                                             {QStringLiteral("pkno"), QStringLiteral("序")}},
                                 .serialField = QStringLiteral("pkno"),
                                 .editMask = QStringLiteral("110"),
                             })
    {
        // The base form's hook is kept by value before the next line overwrites it, and runs last.
        // Assigning a new hook without calling the old one would lose the base form's own
        // preparation.
        auto prepare = cmdmenu()->beforeSave;
        cmdmenu()->beforeSave = [this, prepare] {
            // The grid is checked for repeated codes as the user left it. A message returns false
            // before `prepare` runs, so nothing that step does has happened yet.
            if (auto dup = duplicateKindMessage(g().english(), *table())) {
                core::msgbox(g(), *dup);
                return false;
            }
            return prepare();
        };
    }

protected:
    void afterStart(const QVariantList& args) override
    {
        // The base goes first and the title is set after it, so the caption with the industry's
        // word is the one that stands, not the plain one from the spec.
        CodeTableForm::afterStart(args);
        setWindowTitle(industryCaption(g(), QStringLiteral("療程類別資料建立系統")));
    }
};

masters::CopyPromptSpec packageCopyPrompt(const core::Globals& g)
{
    // The caption is worked out when the prompt is made, so it follows the globals handed in at
    // that moment.
    masters::CopyPromptSpec s{industryCaption(g, QStringLiteral("套裝療程複製視窗")), QStringLiteral("套裝代號"), {}, 20, false};
    s.lookup.pshowform = QStringLiteral("seekcobom");
    s.lookup.pshowselect = QStringLiteral("cobom");
    s.lookup.pshowkey = QStringLiteral("bcono");
    s.lookup.pshoworder = QStringLiteral("cobomn");
    return s;
}

} // namespace

void registerNumberingKinds()
{
    // The list holds addresses, so each kind is registered from its one definition; the service
    // record takes its numbers from the same `kCourseServiceNumbering`.
    for (const core::NumberingKind* k : {&kCourseNumbering, &kCourseOrderNumbering, &kCourseServiceNumbering})
        core::registerNumberingKind(*k);
}

void registerScreens(framework::ScreenRegistry& registry)
{
    reporting::registerAdjustDialogs(registry, adjustDialogs());
    registry.add(QStringLiteral("course"), [](framework::FormEnv& e) { return std::make_unique<CourseForm>(e); },
                 framework::MenuPosition{kCoursePad, kCourseBar});
    registry.add(QStringLiteral("cobom"), [](framework::FormEnv& e) { return std::make_unique<CobomForm>(e); },
                 framework::MenuPosition{kCoursePad, kCobomBar}, framework::Modality::Modeless);
    registry.add(QStringLiteral("cokind"), [](framework::FormEnv& e) { return std::make_unique<CokindForm>(e); },
                 framework::MenuPosition{kCokindPad, kCokindBar});
    // Added by name alone, without a menu position, as is the copy prompt that follows.
    registry.add(QStringLiteral("moreprice"), [](framework::FormEnv& e) { return std::make_unique<MorePrice>(e); });
    registry.add(QStringLiteral("cobomcopy"),
                 [](framework::FormEnv& e) { return std::make_unique<masters::CopyPrompt>(e, packageCopyPrompt(e.g)); });
    registerCourseWindows(registry);
    registerCourseOrderScreens(registry);
    registerPaymentScreens(registry);
    registerInstalmentReports(registry);
    registerCourseServiceScreens(registry);
    registerServiceWindows(registry);
    registerCourseReports(registry);
    registerServiceReports(registry);
    registerCounter(registry);
}

} // namespace vn::courses
