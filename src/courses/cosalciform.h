#pragma once
// `cosalci` (the industry word + "內容輸入視窗"): the balance rows of one
// order line, edited on a working copy of the line's rows (a buffered
// cursor of the balance-row view that is never written) in the framework's
// grid with its insert and delete row buttons. Opened by the
// order screen's "明細" with (its mode, the order screen); the grid is
// editable only while the order is added or edited. Confirm hands the
// copy to the order (CourseOrder::applyWorkingRows) and closes; quit
// closes and changes nothing. "代組合" fills the copy from the line's
// package.

#include "courses/courseorder.h"
#include "framework/stdforms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::framework {
class XBrowse;
}
namespace vn::store {
class Cursor;
}

namespace vn::courses {

class CosalcForm;

class CosalciForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CosalciForm(framework::FormEnv& env);
    ~CosalciForm() override;
    framework::XBrowse* grid() const { return m_grid; }
    store::Cursor* workingCopy() const { return m_rows; }
    QLineEdit* remark() const { return m_remark; }
    QPushButton* fillButton() const { return m_fill; }
    // The working copy as the grid holds it.
    QList<CourseOrder::WorkRow> rows() const;
    void setRows(const QList<CourseOrder::WorkRow>& rows);

    void fill();       // "代組合"
    bool confirm();    // true when the order took the rows and the window closed
    void quit();

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    bool editing() const { return m_mode == 1 || m_mode == 3; }
    CosalcForm* m_order = nullptr;
    int m_row = 0;
    int m_mode = 2;
    QLabel* m_code;
    QLabel* m_name;
    QLabel* m_key;
    QLineEdit* m_remark;
    framework::XBrowse* m_grid;
    store::Cursor* m_rows = nullptr;
    QPushButton* m_fill;
    QPushButton* m_ok;
    QPushButton* m_quit;
};

} // namespace vn::courses
