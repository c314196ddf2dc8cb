#pragma once
// The time-slot master `rgtime` ("時段資料建立處理"): the slots as one
// grid, edited after 修改 and written whole by 存檔 (saveSlots), 還原
// reading them again.

#include "clinic/timeslots.h"
#include "framework/stdforms.h"

class QPushButton;
class QTableWidget;

namespace vn::clinic {

class RgtimeForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit RgtimeForm(framework::FormEnv& env);

    QTableWidget* grid() const { return m_grid; }
    QPushButton* button(const QString& name) const;
    QList<TimeSlot> rows() const;
    void setRows(const QList<TimeSlot>& rows);

    bool editClick();
    bool saveClick();
    void abortClick();
    void insertRow();
    void deleteRow();
    void copyRow();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void applyEditing();
    QTableWidget* m_grid;
};

} // namespace vn::clinic
