#pragma once
// How screens choose a customer: the picker `seekctm` (every customer from
// a start number), the list windows `lookctm` and `lookcsales` over a set
// of customers a search found, and the query window `ctmsfmt`, which finds
// one customer by number or by fragments of its ID number, telephone,
// mobile, name, company address or card number.
//
// The search is a function over the store (customerMatches), so it is
// tested without a window: the criteria reach the query only as bound
// values, and the matches are a read-only query, never a copied table.

#include "framework/matchlist.h"

namespace vn::framework {
class ScreenRegistry;
class LookupEdit;
class EntryEdit;
} // namespace vn::framework

namespace vn::masters {

// The query window's criteria; blank ones are not used.
struct CustomerCriteria {
    QString idno, tel1, mobtel, ctmname, addressc;   // contains
    QString cardno;                                  // begins with
};

// The customers matching every non-blank criterion (trimmed), by number;
// every customer when all are blank. Letters compare as stored.
framework::MatchSet customerMatches(const store::Dialect& dialect, const CustomerCriteria& criteria);

// The answer of a list window when nothing is chosen.
inline QString noCustomer() { return QString(10, u' '); }

// Opens `lookctm` (or `lookcsales`) over a set and answers the chosen
// number, or ten blanks.
QString chooseCustomer(framework::StdForms& caller, const framework::MatchSet& set, const QString& window = QStringLiteral("lookctm"));

// Prepares a customer picker (Showinit): its start key becomes `key`, the
// form moves to top/left, and its customer list `ctm_sv` is read again from
// that key on. Fails when the picker has no such list open.
store::Status Showinit(framework::StdForms& picker, const QString& key, int top, int left);

// The query window. Opened with no arguments; its result is cCtmno (blank
// when nothing was found or chosen, or as the caller set it after cancel).
class CtmSfmt : public framework::StdForms {
    Q_OBJECT
public:
    explicit CtmSfmt(framework::FormEnv& env);

    // cCtmno, as the caller set it before opening (blank).
    QString cCtmno;

    framework::LookupEdit* number() const { return m_number; }
    framework::EntryEdit* box(const QString& field) const;
    // Which boxes take input, after a text changed.
    void numberChanged();
    void criterionChanged();
    // OK: the number, or the search (with the list window for several matches).
    void ok();
    void cancel();

private:
    framework::LookupEdit* m_number;
    QList<std::pair<QString, framework::EntryEdit*>> m_boxes;
};

void registerCustomerPickers(framework::ScreenRegistry& registry);

} // namespace vn::masters
