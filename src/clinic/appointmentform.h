#pragma once
// Appointment processing `prectmreg` ("預約處理系統"): the counts of a
// date range by day, doctor and slot; confirming a row opens the
// registration form for the counter's patient on that day, doctor and slot.

#include "clinic/appointments.h"
#include "framework/stdforms.h"

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace vn::clinic {

class AppointmentForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit AppointmentForm(framework::FormEnv& env);

    QLineEdit* fromField() const { return m_from; }
    QLineEdit* toField() const { return m_to; }
    QLineEdit* doctorField() const { return m_doctor; }
    QTableView* grid() const { return m_grid; }
    const QList<AppointmentRow>& rows() const { return m_rows; }
    QString pctmno;

    bool queryClick();
    void confirmClick();
    void calendarClick(QLineEdit* field);
    void doctorClick();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit *m_from = nullptr, *m_to = nullptr, *m_doctor = nullptr;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    QList<AppointmentRow> m_rows;
};

} // namespace vn::clinic
