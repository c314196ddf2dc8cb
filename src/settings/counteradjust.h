#pragma once
// `chgtradeno`: the current number of one period in the dated counters of
// sales, sales returns, purchases and purchase returns. Search shows each
// counter's row of the period; the write changes the ticked ones, adding a
// period's row only after the question.

#include "framework/stdforms.h"
#include "store/result.h"

#include <array>

namespace vn::settings {

struct DatedCounter {
    const char* caption;   // "銷貨單號"
    const char* kind;      // its numbering kind
};
const std::array<DatedCounter, 4>& datedCounters();

// The stored number of the period in each counter, in datedCounters()
// order; blank where a counter has no row for it. `monthMode` takes the
// first 4 characters of the period text, else the first 8.
store::Result<std::array<QString, 4>> searchPeriod(store::Store& st, const QString& period, bool monthMode);

struct CounterEdit {
    bool tick = false;
    QString number;
};

// Writes the ticked, non-blank numbers. Each must be digits only and not
// below the highest document number of its period already stored; any
// refusal writes nothing and answers the message. `askAdd` is asked (with
// the caption) before a period's row is added; false leaves that counter.
store::Status writeCounters(store::Store& st, const core::Globals& g, bool monthMode,
                            const std::array<CounterEdit, 4>& edits, const std::function<bool(const QString&)>& askAdd);

class ChgTradeNo : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChgTradeNo(framework::FormEnv& env);
    void setPeriod(const QString& text, bool monthMode);
    void setEdit(int index, bool tick, const QString& number);
    QString number(int index) const;
    bool search();
    bool confirm();

protected:
    void load() override;
};

} // namespace vn::settings
