#pragma once
// Callers not on file, without widgets: the customer and supplier search of
// the window `tunknow` (and of the dialling window), the number added to a
// master's phone list, and a new customer or supplier made from the call.
//
// The phone list `tellist` holds further numbers, each followed by ",". A
// number is appended by SQL concatenation inside one transaction, so an
// append at another station meanwhile is never lost.

#include "addons/servicedesk/servicedesk.h"
#include "framework/matchlist.h"

namespace vn::addons {

struct CallerCriteria {
    QString code, name, tel, address;
    bool blank() const;
};
// The customers (st.ctm) or suppliers (st.sup) meeting every given
// criterion: code whole, name and address contained, the telephone in
// tel1, tel2 or the phone list; by code. Empty criteria find nothing.
framework::MatchSet callerMatches(const store::Store& st, PartyKind kind, const CallerCriteria& c);

// Appends `number` (trimmed) and "," to the master's phone list. Fails
// with the not-found message when the code is not on file.
store::Status addToPhoneList(store::Store& st, const core::Globals& g, PartyKind kind, const QString& code, const QString& number);
QString notFoundForPhoneList(PartyKind kind);
QString nothingForPhoneList();

// A new customer or supplier from the call: code as typed, the name, the
// incoming number as its telephone (else the typed one), the address.
// Refused: a blank code, a code on file (checked inside the insert's
// transaction), a user without the master's add right.
struct NewCaller {
    PartyKind kind = PartyKind::Customer;
    QString code, name, tel, address, incoming;
};
store::Status addCaller(store::Store& st, const core::Globals& g, const NewCaller& c);
// The master's own form and its rights pair: ctm 6,1, sup 6,2.
framework::MenuPosition masterFunction(PartyKind kind);

// The numbers of a master in dialling order (masters::dialList).
store::Result<QStringList> numbersOf(store::Store& st, PartyKind kind, const QString& code);

} // namespace vn::addons
