#pragma once
// The closing stock values form `totst`: the stock value of each date over
// `totst_v` in a grid, saved whole by the code-table toolbar. A date may
// stand on one row only; the save refuses a repeated date.

#include "framework/stdforms.h"

namespace vn::framework {
class CmdMenu2;
class XBrowse;
}
namespace vn::store { class Cursor; }

namespace vn::accounting {

// The first date that two live rows of the buffer hold, invalid when none.
QDate repeatedDate(const store::Cursor& values);

class StockValuesForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit StockValuesForm(framework::FormEnv& env);
    framework::CmdMenu2* cmdmenu = nullptr;
    framework::XBrowse* grid = nullptr;
    store::Cursor* values() const;

protected:
    store::Status openData() override;
    void load() override;
};

} // namespace vn::accounting
