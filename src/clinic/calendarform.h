#pragma once
// The date picker `calendar` ("萬年曆"): one month as 42 day cells over the
// month grid, year and month steps, the year list `lookyear`, confirm and
// cancel. Opened with one date (possibly empty); answers the selected date
// on confirm and the date it was given on cancel.

#include "clinic/monthgrid.h"
#include "framework/stdforms.h"

#include <QDate>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::clinic {

class CalendarForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CalendarForm(framework::FormEnv& env);

    MonthGrid* grid() const { return m_grid.get(); }
    QPushButton* cell(int n) const { return m_cells[n - 1]; }   // Container1..42
    void clickCell(int n);
    void step(int months);
    // The year list; `pick` answers the year taken, 0 for a cancel (tests
    // and the list window both go through it).
    void yearClick();
    std::function<int(const QList<int>& years, int currentRow)> pickYear;
    void confirm();
    void cancel();
    int lnYearno = 0;

protected:
    void afterStart(const QVariantList& args) override;

private:
    void redraw();

    std::unique_ptr<MonthGrid> m_grid;
    std::array<QPushButton*, 42> m_cells{};
    QLineEdit* m_year = nullptr;
    QLineEdit* m_month = nullptr;
};

} // namespace vn::clinic
