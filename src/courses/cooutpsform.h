#pragma once
// `cooutps` (the industry word + "訂單代入處理系統"): the balance import of the
// course service screen. Opened with (the service screen), it lists the
// customer's rows that remain and are valid, in order-number order (one
// blank row when none), each with a tick; "全選" and "全不選" tick every row
// or none; "確定" asks first when the record already has lines and then
// replaces them with one line per ticked row (CourseService::importRows),
// answering 1 in the caller's `lnOk`; "取消" answers 0 and changes nothing.

#include "courses/courseledger.h"
#include "framework/stdforms.h"

class QLabel;
class QTableWidget;

namespace vn::courses {

class CooutpForm;

class CooutpsForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CooutpsForm(framework::FormEnv& env);
    ~CooutpsForm() override;

    QTableWidget* list() const { return m_list; }
    // The rows listed, and which are ticked.
    const QList<CourseBalance>& rows() const { return m_rows; }
    QList<bool> ticks() const;
    void setTicked(int row, bool ticked);
    void selectAll();
    void selectNone();
    bool confirm();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void fill();
    CooutpForm* m_caller = nullptr;
    QList<CourseBalance> m_rows;
    QTableWidget* m_list = nullptr;
    QLabel* m_ctmno = nullptr;
    QLabel* m_ctmname = nullptr;
};

} // namespace vn::courses
