#pragma once
// The clinic counter `output4` ("看診櫃台"): the registrations of one date
// and one doctor, read again every second, with the patient panel and the
// buttons that open the registration form, appointment processing, the
// histories, the period report and the visit record for the panel's
// patient or a ticked registration.
//
// While a window opened from the counter is open the timer pauses; when it
// closes the list is read once at once. Every window opened from here takes
// its own function's rights; a button is off when the user may not use
// what it opens, or when that window is not part of this program.
//
// The counter takes the whole main window through its frame interface and
// puts back exactly what was there when it closes, also after a failed start.

#include "clinic/cliniccounter.h"
#include "clinic/patientpanel.h"
#include "framework/mainwindowframe.h"
#include "framework/stdforms.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;

namespace vn::clinic {

class CounterForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CounterForm(framework::FormEnv& env);
    ~CounterForm() override;

    // The working date and the clock's date for the counter; tests set them.
    std::function<QDate()> today;

    CounterModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QTimer* timer() const { return m_timer; }
    QLineEdit* dateField() const { return m_date; }
    QLineEdit* doctorField() const { return m_doctor; }
    QCheckBox* showSeenBox() const { return m_showSeen; }
    QPushButton* button(const QString& name) const;

    CounterFilter filter() const;
    // One reading (the "查詢" button and every tick that is not paused).
    void refresh();
    void tick();
    bool paused() const { return m_paused > 0; }

    // The panel: its fields to and from the logic's details.
    PatientDetails panelDetails() const;
    void showPanel(const PatientDetails& d);
    void searchClick();
    void quickAddClick();
    void clearClick();
    void birthDateClick();

    // The buttons.
    void registerClick();       // 06: ctmreg with 2, 2, patient, "1"
    void appointmentClick();    // 04: prectmreg with 2, 2, patient
    void newVisitClick();       // 03: visias for a new visit of the panel's patient
    void appointmentsClick();   // 07: ctmreghis
    void visitsClick();         // 08: ctmhis
    void printClick();          // pdayctmreg with 17, 7, 1
    void doctorPickClick();     // seeksales2
    void closeClick();
    // A tick in a row: visias with the ten values of that registration.
    void openVisit(const CounterRow& row);

    // Whether the user may use the screen of that name (its function's rights,
    // passwords on); false for a screen this program does not have.
    bool mayOpen(const QString& form) const;

protected:
    void afterStart(const QVariantList& args) override;

private:
    // Opens a window with the timer paused, then reads the list once.
    QVariant openPaused(const QString& form, const QVariantList& args);
    void takeFrame();
    void putBackFrame();
    void applyRights();

    CounterModel* m_model;
    QTableView* m_grid = nullptr;
    QTimer* m_timer = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_doctor = nullptr;
    QCheckBox* m_showSeen = nullptr;
    QLineEdit *m_ctmno = nullptr, *m_name = nullptr, *m_birth = nullptr, *m_idno = nullptr, *m_tel = nullptr, *m_mobile = nullptr,
              *m_address = nullptr;
    QRadioButton *m_male = nullptr, *m_female = nullptr;
    QPlainTextEdit* m_allergy = nullptr;
    QComboBox* m_blood = nullptr;
    int m_paused = 0;
    std::unique_ptr<PatientPanel> m_panel;
    std::optional<framework::FrameState> m_savedFrame;
};

} // namespace vn::clinic
