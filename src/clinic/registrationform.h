#pragma once
// The registration form `ctmreg` ("看診掛號管理系統"): browse, add, edit and
// delete registrations in number order, each action a call of
// RegistrationBook; the screen only moves values between its fields and
// the entry. Opened from its menu entry it starts in browse mode; opened
// by the counter (2, 2, patient, "1") or by appointment processing (… date,
// doctor, slot) it starts a new registration at once, always with the
// rights of its own function.

#include "clinic/registration.h"
#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::clinic {

class RegistrationForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit RegistrationForm(framework::FormEnv& env);

    RegistrationBook& book() { return *m_book; }
    const Registration& entry() const { return m_entry; }
    QLineEdit* field(const QString& name) const { return m_fields.value(name); }
    QCheckBox* mark(const QString& name) const { return m_marks.value(name); }
    QLabel* display(const QString& name) const { return m_displays.value(name); }
    QPushButton* button(const QString& name) const;

    // Toolbar and navigator.
    bool newClick();
    bool editClick();
    bool saveClick();
    void abortClick();
    bool delClick();
    void seaClick();
    void prnClick();
    void closeClick() { release(); }
    // The navigator's browse button: lookctmregbrs over every registration.
    void browseClick();
    // 調整: the screen's adjustment dialog scr_ctmreg.
    void adjustClick();
    bool move(int where);   // 0 first, -1 previous, 1 next, 2 last

    // Field rules.
    void dateLeft();
    void feesLeft();
    void patientLeft();
    // The "..." of a free-text field: the used-values picker of it.
    void usedValuesClick(const QString& field);
    // The "..." beside the slot: every slot with the bookable doctors.
    void slotClick();
    // The "..." beside the doctor: seeksales3.
    void doctorClick();
    // A calendar button: "萬年曆" for that date field.
    void calendarClick(const QString& field);
    // F2 or a double-click on the number, patient, doctor or slot field: its
    // lookup window (seekctmreg, seekctm, seeksales1, seekrgtime), only
    // while the field takes input; an answer other than "NOSHOW" becomes
    // the field's value. Returns whether a window opened.
    bool lookupClick(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    void showEntry();
    Registration readEntry() const;
    void refreshDisplays();
    void applyEditing();
    store::Status loadOrder();
    bool loadAt(int index);

    std::unique_ptr<RegistrationBook> m_book;
    Registration m_entry;
    QList<qint64> m_order;   // row identities in number order
    int m_at = -1;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QCheckBox*> m_marks;
    QHash<QString, QLabel*> m_displays;
    QList<QPushButton*> m_dots;
    bool m_sequenceLocked = false;
    QString m_adjustName;   // cAdjPrgname
};

} // namespace vn::clinic
