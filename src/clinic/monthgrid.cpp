/*
 * Keeps a selected date apart from the month being shown, so stepping or jumping to a year moves
 * the view and leaves the selection alone. cells() lays out the shown month anew on each call, and
 * click() reads that layout to turn a cell into a date.
 */
#include "clinic/monthgrid.h"

namespace vn::clinic {

MonthGrid::MonthGrid(const QDate& argument, const QDate& today, bool rocDisplay) : polddate(argument), m_today(today), m_roc(rocDisplay)
{
    const QDate start = argument.isValid() ? argument : today;
    poldyear = start.year();
    poldmonth = start.month();
    poldday = start.day();
    m_shown = QDate(start.year(), start.month(), 1);
}

std::array<MonthGrid::Cell, 42> MonthGrid::cells()
{
    std::array<Cell, 42> out{};
    // A month starting on Saturday has first = 6, so day 31 lands on index 36, still inside the 42
    // cells.
    const int first = m_shown.dayOfWeek() % 7;   // Sunday 0 … Saturday 6
    for (int d = 1; d <= m_shown.daysInMonth(); ++d) {
        Cell& c = out[first + d - 1];
        c.day = d;
        const QDate date(m_shown.year(), m_shown.month(), d);
        if (date == m_today)
            c.look = Look::Today;
        // Tested after today, so a selected today looks Selected. Container numbers start at 1,
        // hence first + d for index first + d - 1.
        if (m_shown.year() == poldyear && m_shown.month() == poldmonth && d == poldday) {
            c.look = Look::Selected;
            pobjname = QStringLiteral("Container%1").arg(first + d);
        }
    }
    return out;
}

bool MonthGrid::click(int cell)
{
    if (cell < 1 || cell > 42)
        return false;
    const Cell c = cells()[cell - 1];
    if (c.day == 0 || c.look == Look::Selected)
        return false;
    poldyear = m_shown.year();
    poldmonth = m_shown.month();
    poldday = c.day;
    pobjname = QStringLiteral("Container%1").arg(cell);
    return true;
}

bool MonthGrid::step(int months)
{
    // m_shown is the first of a month, so addMonths has no day to shorten.
    const QDate next = m_shown.addMonths(months);
    if (!next.isValid() || next.year() < 1 || next.year() > 9999)
        return false;
    m_shown = next;
    return true;
}

QList<int> MonthGrid::yearList(int clockYear)
{
    QList<int> years;
    for (int y = 1900; y <= clockYear + 100; ++y)
        years.append(y);
    return years;
}

int MonthGrid::yearRow(int clockYear) const
{
    const int y = m_shown.year();
    // With clock year 2024 the list ends at 2124, and shown year 2024 gives row 124.
    return y >= 1900 && y <= clockYear + 100 ? y - 1900 : -1;
}

void MonthGrid::takeYear(int year)
{
    if (year == 0)
        return;
    (void)step((year - m_shown.year()) * 12);  // unused
}

QStringList MonthGrid::weekdayCaptions()
{
    return {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
            QStringLiteral("五"), QStringLiteral("六")};
}

} // namespace vn::clinic
