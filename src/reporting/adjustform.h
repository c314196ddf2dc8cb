#pragma once
// An adjustment dialog as a form set of the framework, as the adjust
// buttons of the toolbars and print bars open it through the screen
// registry: modal, in editing mode so its option groups take choices, with
// its own colours; a report window's dialog keeps the argument it was
// opened with (the host's form-set name) in pfuture2.

#include "framework/stdforms.h"
#include "reporting/adjust.h"

#include <QPointer>

namespace vn::reporting {

class AdjustForm : public framework::StdForms {
    Q_OBJECT
public:
    AdjustForm(framework::FormEnv& env, const AdjustDef& def,
               std::unique_ptr<AdjustActions> actions = desktopAdjustActions());
    ~AdjustForm() override;
    AdjustPanel* panel() const { return m_panel; }

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    std::optional<framework::MenuPosition> m_adjustRightOf;
    ReportSession& m_session;   // the session's report output
    QPointer<QWidget> m_parentBefore;   // the session's dialog parent, given back at the end
    std::unique_ptr<AdjustActions> m_actions;
    AdjustPanel* m_panel;
};

} // namespace vn::reporting
