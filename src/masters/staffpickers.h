#pragma once
// Finding a staff member, a warehouse, a department, a project or a user
// account: the pickers `seeksales`, `seekstock`, `seekdept`, `seekcase`,
// the staff query window `salessfmt` with its list `looksales`, and the
// browse lists `looksalesbrs` (staff) and `lookusermarkbrs` (user accounts).
//
// The staff search is a function over the store (staffMatches); criteria
// reach the query as bound values only.

#include "framework/matchlist.h"

namespace vn::framework {
class ScreenRegistry;
class LookupEdit;
class EntryEdit;
struct BrowseListDesign;
} // namespace vn::framework

namespace vn::masters {

struct StaffCriteria {
    QString tel;        // the phone begins with it
    QString salesname;  // the name contains it
    QString saddr;      // the address contains it
    bool doctorsOnly = false;   // staff with the doctor mark only
};
framework::MatchSet staffMatches(const store::Dialect& dialect, const StaffCriteria& criteria);

// The query window: its result is cSalesno, as the caller set it unless a
// code is typed or a search finds one.
class SalesSfmt : public framework::StdForms {
    Q_OBJECT
public:
    explicit SalesSfmt(framework::FormEnv& env);
    // The clinic's members: the number's picker, and whether only doctors
    // are searched (salessfmt1 over seeksales1, salessfmt2 over seeksales2).
    SalesSfmt(framework::FormEnv& env, const QString& picker, bool doctorsOnly);
    QString cSalesno;
    framework::LookupEdit* number() const { return m_number; }
    framework::EntryEdit* tel() const { return m_tel; }
    framework::EntryEdit* name() const { return m_name; }
    framework::EntryEdit* address() const { return m_address; }
    void numberChanged();
    void ok();
    void cancel();

private:
    framework::LookupEdit* m_number;
    framework::EntryEdit* m_tel;
    framework::EntryEdit* m_name;
    framework::EntryEdit* m_address;
    bool m_doctorsOnly = false;
};

// The members of the browse-list family these windows add.
framework::BrowseListDesign staffBrowseDesign();
framework::BrowseListDesign userBrowseDesign();
// Their browse sets: every staff member, every user account (the six
// columns shown only, never a password).
store::ViewDef staffBrowseSet(const core::Globals& g);
store::ViewDef userBrowseSet();

void registerStaffPickers(framework::ScreenRegistry& registry);

} // namespace vn::masters
