#pragma once
// The user print window `pusermark` (caption "使用者密碼列印視窗"): prints
// the user the user screen shows, with the rights rows as the screen holds
// them, through the layout rpumark. Its print bar runs printUsers.

#include "framework/stdforms.h"
#include "reporting/reportdata.h"

#include <QPointer>
#include <memory>

class QLineEdit;

namespace vn::framework {
class PrtSeter;
}
namespace vn::reporting {
class ReportSession;
}
namespace vn::store {
class Cursor;
}

namespace vn::shell {

class UserMarkForm;

// The layout's values (cLogno, cLogname, cDeptno, cAddress, cTel,
// cLogname2..5, cRem) from the current user, and the user's rights rows
// (function names as the industry says them).
struct UserPrintData {
    QVariantMap variables;
    reporting::ReportTable rows;
};
UserPrintData userPrintData(const core::Globals& g, const store::Cursor& users, const store::Cursor& items);

class PUserMarkForm : public framework::StdForms {
    Q_OBJECT
public:
    PUserMarkForm(framework::FormEnv& env, UserMarkForm* caller);
    ~PUserMarkForm() override;
    framework::PrtSeter* prtseter() const { return m_bar; }
    QLineEdit* userField() const { return m_user; }
    reporting::ReportSession& reports() { return *m_reports; }
    // The run procedure of the print bar.
    store::Status printUsers(int mode, int frompage, int topage, const QString& exportprg);

private:
    QPointer<UserMarkForm> m_caller;
    reporting::ReportSession* m_reports;   // the session's report output
    framework::PrtSeter* m_bar;
    QLineEdit* m_user;
};

} // namespace vn::shell
