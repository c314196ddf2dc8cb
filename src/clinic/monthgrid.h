#pragma once
// The month grid behind the date picker `calendar`: one shown month as 42
// day cells (seven a row from Sunday, six rows), a selected date, stepping
// by months and years and a jump to the same month of another year. Years
// are Western everywhere but in the year field, which shows Republic of
// China years when main setting 31 is "0" (1911 as 0, earlier years below).

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace vn::clinic {

class MonthGrid {
public:
    enum class Look { Plain, Today, Selected };
    struct Cell {
        int day = 0;   // 0: a blank cell
        Look look = Look::Plain;
    };

    // `argument` may be the empty date: the working date `today` is then
    // selected and shown, and cancel still answers the empty date.
    MonthGrid(const QDate& argument, const QDate& today, bool rocDisplay);

    QDate polddate;
    int poldyear = 0, poldmonth = 0, poldday = 0;
    QString pobjname;   // "Container1".."Container42" of the selected cell once drawn or clicked

    int shownYear() const { return m_shown.year(); }
    int shownMonth() const { return m_shown.month(); }
    // The year field's value.
    int displayYear() const { return m_roc ? m_shown.year() - 1911 : m_shown.year(); }

    std::array<Cell, 42> cells();
    // A click on cell 1..42: selects its day; a blank or the selected cell ignores it.
    bool click(int cell);
    // Moves the shown month; stops at the ends of the date type (0001-01 and
    // 9999-12) and answers false there.
    bool step(int months);
    // The year list: 1900 to the clock's year + 100, and the row of the shown
    // year (-1 when it is not in the list).
    static QList<int> yearList(int clockYear);
    int yearRow(int clockYear) const;
    // The same month of the picked year; 0 (nothing picked) changes nothing.
    void takeYear(int year);

    QDate confirmed() const { return QDate(poldyear, poldmonth, poldday); }
    QDate cancelled() const { return polddate; }

    static QStringList weekdayCaptions();

private:
    QDate m_shown;   // first day of the shown month
    QDate m_today;
    bool m_roc;
};

} // namespace vn::clinic
