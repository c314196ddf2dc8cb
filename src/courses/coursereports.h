#pragma once
// The course report windows as rows of one table, run by one engine and
// shown by one window class:
//
//   pcosalci    order lines of a period            rpcosalci1 (subtotals), rpcosalci2 (one course)
//   pcosalcdue  order lines by expiry date         rpcosalcdue
//   pcosalcctm  balance rows with their expiry     rpcosalcctm
//   pdaycosi    order totals per course            rpdaycosi
//   pdaycop     service lines of a period          rpdaycop
//   pdaycoopi   service totals per course          rpdaycoopi
//   pbonusi     staff bonus rows, all ten slots    rpbonusi
//   pdaybonus   staff bonus totals, slot 1         rpdaybonus
//
// Each selection is one statement with every outside value bound, read in
// pages (reporting::StoreRows) as the report goes; nothing is copied into a
// table of its own. Code bounds compare whole codes: a bound is the typed
// code cut to the column's width, so a long course code is never admitted
// by a bound equal to its first characters, nor an end customer code C1 by
// C15. Dates are inclusive; an empty begin date admits every date, the
// empty date included.

#include "framework/registry.h"
#include "reporting/reportform.h"
#include "reporting/rowsource.h"
#include "store/result.h"
#include "trade/reports/kinds.h"

#include <QDate>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;

namespace vn::core {
class Globals;
}
namespace vn::store {
class Store;
}
namespace vn::framework {
class FGetKey;
class OpKey;
class PChoiceW;
class PChoiceX;
}

namespace vn::courses {

// How a member reads its rows.
enum class CourseReportShape {
    Detail,   // one row per line, in the member's order
    Totals,   // one row per group key: sums of the summed columns, the rest from the key's first line
    Slots,    // one row per service line and staff slot with a bonus (slot 1 always)
};

struct CourseReportKind {
    const char* name;                  // the form-set name: "pcosalci"
    const char* caption;               // 療程 stands for the industry word
    const char* serviceCaption = nullptr;  // the caption when main setting 339 is "2"; nullptr: the same
    framework::MenuPosition function;
    const char* table;                 // the line table: "cositem", "cositem2", "coopitem"
    const char* dateCaption;           // "下單日期 從"
    const char* dateColumn;            // "datadate", "shipdate"
    const char* staffCaption;          // "業務代號 從", "服務人員 從"
    const char* staffColumn;           // "h.salesno" (the order header's), "i.salesno", "i.ssalesno"
    CourseReportShape shape = CourseReportShape::Detail;
    bool singleCourse = false;         // one course code (pcosalci) in place of a course range
    bool content = false;              // a content text the line's rem holds
    bool allNote = false;              // "(空白表示全部)"
    bool status = false;               // "狀況": 1 已結, 2 未結, 3 全部
    bool orderNumber = false;          // "訂單單號": the service lines of one course order
    // Columns after the line table's, their SQL over the aliases h (order
    // header), c (customer), o (course), s (slot-1 staff), l (the balance
    // row's order line); totaprice (expr nullptr) is the line amount.
    std::vector<trade::reports::ExtraColumn> extra = {};
    std::vector<const char*> amountFactors = {};   // totaprice = the product of these line columns
    // Detail and slots: the order keys over the line columns. Totals: the group key.
    std::vector<const char*> order = {};
    std::vector<const char*> sums = {};
    std::vector<const char*> layouts = {};         // the second: a single course given
    bool emptyMessage = false;         // "S 查無資料" when nothing is selected
};

const std::vector<CourseReportKind>& courseReportKinds();
const CourseReportKind* courseReportKind(QStringView name);

// The values of a window's fields as the print bar is pressed. Codes are
// as typed; the engine cuts them to their columns' widths.
struct CourseReportSelection {
    QDate dateFrom, dateTo;            // an invalid date is the empty date
    QString customersFrom, customersTo;
    QString staffFrom, staffTo;
    QString coursesFrom, coursesTo;
    QString course;                    // blank: every course
    QString content;                   // blank: every line
    int status = 1;
    QString salcno;                    // blank: every order
};

struct CourseReportRun {
    std::shared_ptr<const reporting::RowSource> rows;
    QVariantMap variables;
    QString layout;
    // Nothing selected and the member says "S 查無資料" for it.
    bool empty = false;
    // The statement whole (no paging), with its values: what the rows are,
    // for measuring the report against the same query run directly.
    QString sql;
    QVariantMap params;
};

// The window's caption: the service wording when main setting 339 is "2"
// and the member has one, otherwise the caption with the industry word.
QString courseReportCaption(const core::Globals& g, const CourseReportKind& kind);

// A typed code as the bound of a column `width` wide: cut to the width,
// its trailing blanks removed (the codes are stored so).
QString wholeCode(const QString& typed, int width);

store::Result<CourseReportRun> courseReportRun(store::Store& st, const core::Globals& g, const CourseReportKind& kind,
                                               const CourseReportSelection& s);

// A source that tells `progress` the rows read so far and asks `stop`
// every few hundred rows; once stopped, every reader of it fails with
// "S使用者中斷" and gives no further row.
std::shared_ptr<const reporting::RowSource> watchedRows(std::shared_ptr<const reporting::RowSource> inner,
                                                        std::function<void(int)> progress, std::function<bool()> stop);

// The course report window: one class for every row of the table, built
// from its row (ranges with their pickers and prefills, the course code,
// the content text, the status option, the order number) as the rows of a
// report window (reporting/reportform.h). Each output button runs the engine from scratch and hands its rows
// to the report output, counting the pages under a progress window that
// can cancel the run before anything is printed. It reads and never writes.
class CourseReportWindow : public reporting::ReportForm {
    Q_OBJECT
public:
    CourseReportWindow(framework::FormEnv& env, const CourseReportKind& kind);
    const CourseReportKind& kind() const { return m_kind; }

    CourseReportSelection selection() const;
    // The print bar's run: 1 when the report went to the output, 0 after
    // "S 查無資料" or a cancel.
    store::Result<int> run(int mode, int frompage, int topage, const QString& exportprg);

    framework::PChoiceX* dates = nullptr;
    framework::PChoiceW* customers = nullptr;
    framework::PChoiceW* staff = nullptr;
    framework::PChoiceW* courses = nullptr;
    framework::FGetKey* course = nullptr;
    QLineEdit* content = nullptr;
    framework::OpKey* status = nullptr;
    framework::FGetKey* order = nullptr;
    // Asked between rows besides the progress window's cancel (tests).
    std::function<bool()> cancelled;
    // Where the report goes; the report output unless a test replaces it.
    std::function<store::Status(CourseReportRun& run, int mode, int frompage, int topage, const QString& exportprg)> output;

protected:
    void afterStart(const QVariantList& args) override;
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;

private:
    store::Status toReportOutput(CourseReportRun& run, int mode, int frompage, int topage, const QString& exportprg);

    const CourseReportKind& m_kind;
};

void registerCourseReports(framework::ScreenRegistry& registry);

} // namespace vn::courses
