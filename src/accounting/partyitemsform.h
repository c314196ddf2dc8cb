#pragma once
// The party account items `ctmitem` and `supitem`: each customer's (or
// supplier's) own receivable and notes accounts in a grid, saved whole by
// the code-table toolbar. Transfers read a party's first row only, so a
// party may stand on one row.

#include "accounting/transferkinds.h"
#include "framework/stdforms.h"

namespace vn::framework {
class CmdMenu2;
class XBrowse;
}
namespace vn::store { class Cursor; class Store; }

namespace vn::accounting {

// The first problem of the rows about to be saved (blank party rows
// aside): a party on two rows, a party not in its master, an account not
// on the chart; empty when none. The message names the value.
QString partyItemsProblem(store::Store& store, PartyKind party, const store::Cursor& rows, bool english);

class PartyItemsForm : public framework::StdForms {
    Q_OBJECT
public:
    PartyItemsForm(framework::FormEnv& env, PartyKind party);
    framework::CmdMenu2* cmdmenu = nullptr;
    framework::XBrowse* grid = nullptr;
    store::Cursor* rows() const;

protected:
    store::Status openData() override;
    void load() override;

private:
    PartyKind m_party;
    QString m_view;
};

} // namespace vn::accounting
