#pragma once
// The supplier and staff masters' rules, apart from their screens: the
// short name taken from the name, the address keys and the postal code,
// the dial list, the supplier query window's criteria, what "複製" copies,
// and the copy prompts' answers.

#include "core/globals.h"
#include "masters/customers.h"
#include "store/result.h"
#include "store/viewdef.h"

#include <array>

namespace vn::store {
class Cursor;
class Store;
}

namespace vn::masters {

// A supplier's short name and dial list follow the customer's rules
// (`shortNameFor`, `dialList` of customers.h).

// The three address fields (invoice, company, factory) after a key in the
// field `own` (0..2): F4 copies the field into every blank one, F5, F6 and
// F7 replace the field by the invoice, company or factory address.
std::array<QString, 3> addressKey(int key, int own, const std::array<QString, 3>& addresses);
// The postal code a company address picked through the address input
// gives a blank postal code: its first three positions when their number
// is not 0; otherwise nothing (empty).
QString postalCodeFrom(const QString& address);

// The query window's criteria, at most one filled, tried in this order.
enum class SupplierCriterion { Code, BusinessNumber, Phone, Name, Address };
struct SupplierMatch {
    QString supno, supname, tel1, idno, addressc;
};
// The code (as typed, trimmed), the first supplier in stored order with the
// business number, or the suppliers whose first phone begins with, whose
// name or company address contains the trimmed text (case-sensitive,
// every character literal), in that field's order.
store::Result<QList<SupplierMatch>> supplierMatches(store::Store& st, SupplierCriterion criterion, const QString& text);
// The same selection as the list's read-only view, binding `:t` with
// supplierCriterionText().
store::ViewDef supplierMatchView(const store::Store& st, SupplierCriterion criterion);
QString supplierCriterionText(SupplierCriterion criterion, const QString& text);

// The fields "複製" takes from another supplier; the code, postal code,
// creation date, user fields and further numbers stay.
const QStringList& supplierCopiedFields();

} // namespace vn::masters
