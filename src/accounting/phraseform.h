#pragma once
// The phrase table editor `phrase`: the stock phrases of `st.phrase` over
// `phrase_v` in a grid, saved whole by the code-table toolbar. The view
// knows a phrase by its text, so a text may stand on one row only.

#include "framework/stdforms.h"

namespace vn::framework {
class CmdMenu2;
class XBrowse;
}
namespace vn::store { class Cursor; }

namespace vn::accounting {

// The first phrase text two live rows hold (blank rows aside), empty when none.
QString repeatedPhrase(const store::Cursor& phrases);

class PhraseForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PhraseForm(framework::FormEnv& env);
    framework::CmdMenu2* cmdmenu = nullptr;
    framework::XBrowse* grid = nullptr;
    store::Cursor* phrases() const;
    // Entering the number cell of row `row` (from 0): a blank number becomes
    // the row's position, five digits.
    void numberRow(int row);

protected:
    store::Status openData() override;
    void load() override;
};

} // namespace vn::accounting
