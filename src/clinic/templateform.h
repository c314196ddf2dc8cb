#pragma once
// `cgsample` ("病例範本管理系統"): the case-record template screen, a thin
// face over TemplateRecord; and the windows around templates and doctor
// fields: `cgsamsfmt` with `lookcgsam`, `lookillsampbrs`, the chooser
// `cgsamsfmt1` with its picker `seekcgsam1`, `seekcgsam`, and the staff
// queries `salessfmt1` (every staff member) and `salessfmt2` (doctors).

#include "clinic/templates.h"
#include "framework/browselist.h"
#include "framework/stdforms.h"

#include <QHash>
#include <array>
#include <memory>

class QLabel;

namespace vn::framework {
class CmdMenu;
class FPointer;
class ScreenRegistry;
class XBrowse;
}

namespace vn::clinic {

class TemplateForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit TemplateForm(framework::FormEnv& env);
    ~TemplateForm() override;
    TemplateRecord& record() { return *m_record; }
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    QString cTradeno, cSalesno;
    void query();
    void browse();
    void doctorQuery();
    void calendar();
    QString doctorShown() const;

protected:
    store::Status openData() override;

private:
    bool editing() const { return pcondflag == 1 || pcondflag == 3; }
    void goToAnswer(const QString& number);
    std::unique_ptr<TemplateRecord> m_record;
    std::unique_ptr<framework::BrowseList> m_browse;
    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    QLabel* m_doctor = nullptr;
};

// The templates of doctor `salesno`, in number order: number, date, name,
// doctor and doctor's name, for the chooser's picker.
store::Result<QList<QStringList>> doctorTemplates(store::Store& st, const QString& salesno);

store::ViewDef templateBrowseSet();
framework::BrowseListDesign templateBrowseDesign();

void registerTemplateScreens(framework::ScreenRegistry& registry);

} // namespace vn::clinic
