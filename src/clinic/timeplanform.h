#pragma once
// The time-slot plan form `tstime` ("時段建立管理系統"): one plan's header
// and its 48 rows, browse, add, edit, delete, search and "建立時段"; and
// its start-time window `tstimec` ("時段資料建立視窗").

#include "clinic/timeplans.h"
#include "framework/stdforms.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vn::clinic {

class StartTimeForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit StartTimeForm(framework::FormEnv& env);
    QLineEdit* hourField() const { return m_hour; }
    QLineEdit* minuteField() const { return m_minute; }
    // OK: answers "HH:MM", or stays with the message; cancel answers "-1".
    bool okClick();
    void cancelClick();

private:
    QLineEdit* m_hour;
    QLineEdit* m_minute;
};

// The plans' query window `tstimesfmt` ("時段資料查詢視窗"): a plan number,
// or a text of the description; answers the plan number or "NOSHOW".
class PlanQueryForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PlanQueryForm(framework::FormEnv& env);
    QLineEdit* numberField() const { return m_number; }
    QLineEdit* textField() const { return m_text; }
    void okClick();
    void cancelClick();

private:
    QLineEdit* m_number;
    QLineEdit* m_text;
};

class TimePlanForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit TimePlanForm(framework::FormEnv& env);

    QLineEdit* field(const QString& name) const;
    QTableWidget* grid() const { return m_grid; }
    QPushButton* button(const QString& name) const;
    TimePlan plan() const;   // as the screen holds it
    void showPlan(const TimePlan& plan);

    bool newClick();
    bool editClick();
    bool saveClick();
    void abortClick();
    bool delClick();
    bool move(int where);   // 0 first, -1 previous, 1 next, 2 last
    bool gotoPlan(const QString& timeno);
    // "建立時段": the start from tstimec (an answer "HH:MM"; "-1" changes nothing).
    void buildClick();
    void applyStart(const QString& answer);
    // The search: a number, or the plans whose description holds the text.
    void seaClick();
    void browseClick();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void applyEditing();
    QLineEdit *m_timeno = nullptr, *m_datadate = nullptr, *m_rem = nullptr;
    QTableWidget* m_grid;
    QStringList m_numbers;
    int m_at = -1;
};

} // namespace vn::clinic
