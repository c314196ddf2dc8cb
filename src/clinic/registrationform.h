#pragma once
// The registration form `ctmreg` ("看診掛號管理系統"): the document toolbar
// and the navigator over every registration in number order (one row
// buffered), each save through the framework's toolbar running
// RegistrationBook's save over the screen's row, each delete with the
// book's checks around the row's delete; the screen only moves values
// between its fields and the row. Opened from its menu entry it
// starts in browse mode; opened by the counter (2, 2, patient, "1") or by
// appointment processing (… date, doctor, slot) it starts a new
// registration at once, always with the rights of its own function.

#include "clinic/registration.h"
#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class FPointer;
class BrowseList;
}

namespace vn::store {
class Cursor;
}

namespace vn::clinic {

class RegistrationForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit RegistrationForm(framework::FormEnv& env);
    ~RegistrationForm() override;

    RegistrationBook& book() { return *m_book; }
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    store::Cursor* registrations() const;
    // The registration on screen as stored (blank with none).
    Registration entry() const;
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
    void closeClick();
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
    bool editing() const;
    void showEntry();
    Registration readEntry() const;
    // The entry as the save takes it: a previewed number or sequence left for the save to take.
    Registration entryToSave(bool adding) const;
    void refreshDisplays();
    void applyEditing();
    void goToNumber(const QString& tradeno);

    std::unique_ptr<RegistrationBook> m_book;
    framework::CmdMenu* m_cmd = nullptr;
    framework::FPointer* m_pointer = nullptr;
    // The entry being saved, with the numbers it took: a failed save keeps
    // them for the next attempt.
    Registration m_pending;
    QString m_deleting;   // the number of the registration being deleted
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QCheckBox*> m_marks;
    QHash<QString, QLabel*> m_displays;
    QList<QPushButton*> m_dots;
    bool m_sequenceLocked = false;
};

} // namespace vn::clinic
