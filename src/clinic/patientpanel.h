#pragma once
// The counter's patient panel without widgets: one patient's number and
// nine details, found in the customer master st.ctm by any of them, or
// added to it in one step.
//
// Search: a number wins over the details: the patient with exactly that
// number, else the lowest number beginning with it, and the number field
// takes the number found. Otherwise every filled detail is a criterion
// (name, ID, phones and blood type begin with the text; address and allergy
// contain it; birth date and sex equal it); several matches are offered in
// the customer list window.
//
// Quick add: one transaction under the customers' write lock with the
// existence check inside; a blank number takes the next customer number
// when customers are numbered by the system and is refused otherwise;
// texts are cut to the customer fields' widths; a change-log entry.

#include "core/globals.h"
#include "framework/matchlist.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vn::store {
class Store;
}

namespace vn::clinic {

struct PatientDetails {
    QString ctmno, ctmname;
    QDate birthdate;
    int sex = 0;   // 1 男, 2 女, 0 neither
    QString idno, tel1, mobtel, addressc, allergy, bltype;

    bool isEmpty() const;
};

// The blood types of the drop-down list.
const QStringList& bloodTypes();

struct PanelSearch {
    enum class Outcome { Refused, Filled, Choose };
    Outcome outcome = Outcome::Refused;
    QString message;            // for Refused: the message to show
    QStringList candidates;     // for Choose: the matching numbers, in number order
};

class PatientPanel {
public:
    PatientPanel(store::Store& st, core::Globals& g) : m_st(st), m_g(g) {}

    PatientDetails details;

    // The search; Filled has put the patient into `details`, Choose wants a
    // pick through `lookctm` and then choose().
    store::Result<PanelSearch> search();
    // The number picked from the list; blank (a cancelled list) blanks the
    // number and keeps the typed details.
    store::Status choose(const QString& ctmno);
    // The quick add; answers the message to show (kind letter first).
    store::Result<QString> quickAdd();
    void clear() { details = {}; }
    // The patients the details select, for the customer list window.
    framework::MatchSet matches() const;
    // Fills the details from the stored patient with exactly this number;
    // false when there is none.
    store::Result<bool> fill(const QString& ctmno);

private:
    store::Store& m_st;
    core::Globals& m_g;
};

} // namespace vn::clinic
