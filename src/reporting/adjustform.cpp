/*
 * Shows an AdjustPanel as a form set of the framework. While the form lives it is the session's
 * dialog parent, so a designer opened from the panel belongs to it; the destructor gives the
 * earlier parent back. openData can refuse the opening for want of rights, and afterStart hands
 * the opener's argument to the panel.
 */
#include "reporting/adjustform.h"

#include "core/globals.h"
#include "store/texts.h"

#include <QVBoxLayout>

namespace vn::reporting {

AdjustForm::AdjustForm(framework::FormEnv& env, const AdjustDef& def, std::unique_ptr<AdjustActions> actions)
    : StdForms(env, def.name), m_adjustRightOf(def.function), m_session(*env.reports), m_actions(std::move(actions))
{
    pcondflag = framework::ScreenMode::Editing;
    psetbackcolor = 0;
    // Read before the next line replaces it, or the destructor would put back this form itself.
    m_parentBefore = m_session.parentWidget();
    m_session.setParentWidget(this);
    m_panel = new AdjustPanel(m_session, def, QString(), *m_actions, this);
    setWindowTitle(m_panel->windowTitle());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_panel);
    connect(m_panel, &AdjustPanel::closeRequested, this, &StdForms::release);
}

AdjustForm::~AdjustForm()
{
    m_session.setParentWidget(m_parentBefore);
}

store::Status AdjustForm::openData()
{
    // A form's own dialog changes how that form looks: it needs the form's
    // adjust right, whoever opens it.
    if (m_adjustRightOf && passwordsOn()) {
        // The seventh character decides: a right of "1111110" refuses the form.
        const QString right = core::functionRight(g(), m_adjustRightOf->pad, m_adjustRightOf->bar);
        if (right.size() >= 7 && right.at(6) == u'0')
            return store::Status::fail(store::uiText(g().english(), "您沒有使用本功能的權限", "You have no right to use this function"));
    }
    return store::Status::ok();
}

void AdjustForm::afterStart(const QVariantList& args)
{
    m_panel->setArgument(args.value(0).toString());
    pfuture2 = m_panel->pfuture2();
}

} // namespace vn::reporting
