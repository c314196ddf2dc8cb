#include "reporting/adjustform.h"

#include "framework/registry.h"

#include <QVBoxLayout>

namespace vn::reporting {

AdjustForm::AdjustForm(framework::FormEnv& env, const AdjustDef& def, std::unique_ptr<AdjustActions> actions)
    : StdForms(env, def.name), m_session(std::make_unique<ReportSession>(env.g)), m_actions(std::move(actions))
{
    pcondflag = 3;
    psetbackcolor = 0;
    m_session->setParentWidget(this);
    m_panel = new AdjustPanel(*m_session, def, QString(), *m_actions, this);
    setWindowTitle(m_panel->windowTitle());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_panel);
    connect(m_panel, &AdjustPanel::closeRequested, this, &StdForms::release);
}

AdjustForm::~AdjustForm() = default;

void AdjustForm::afterStart(const QVariantList& args)
{
    m_panel->setArgument(args.value(0).toString());
    pfuture2 = m_panel->pfuture2();
}

void registerAdjustDialogs(framework::ScreenRegistry& registry)
{
    for (const AdjustDef& def : adjustDialogs())
        registry.add(def.name, [def](framework::FormEnv& env) { return std::make_unique<AdjustForm>(env, def); });
    // The toolbars' fallback, opened with the cAdjPrgname they computed: the
    // Screen item on that screen's script.
    registry.addWithArguments(QStringLiteral("scr_stdadj"), [](framework::FormEnv& env, const QVariantList& args) {
        return std::make_unique<AdjustForm>(env, generalAdjustDialog(args.value(0).toString()));
    });
}

} // namespace vn::reporting
