#pragma once
// The ICD code master `icd` ("疾病分類建立") and its windows: the picker
// `seekicd`, the query `icdsfmt` with its result list `lookicd`, the
// browse list `lookicdbrs`. The master checks its save and delete through
// icdcodes.h; every window only reads.

#include "framework/browselist.h"
#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QLineEdit;

namespace vn::framework {
class CmdMenu;
class FPointer;
class ScreenRegistry;
}

namespace vn::clinic {

class IcdForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit IcdForm(framework::FormEnv& env);
    ~IcdForm() override;
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    store::Cursor* icd() const;
    QString cIcdno;
    void query();
    void browse();

protected:
    store::Status openData() override;

private:
    void goToCode(const QString& code);
    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    std::unique_ptr<framework::BrowseList> m_browse;
};

// The query window's answer: the typed code (cut to ten characters), the
// one code found, or the code chosen in `lookicd` ("NOSHOW" when that is
// cancelled); blank when nothing is found.
QString icdQueryAnswer(framework::FormEnv& env, const QString& code, const QString& zh, const QString& en);

store::ViewDef icdBrowseSet();
framework::BrowseListDesign icdBrowseDesign();

void registerIcdScreens(framework::ScreenRegistry& registry);

} // namespace vn::clinic
