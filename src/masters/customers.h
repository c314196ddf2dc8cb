#pragma once
// The customer record and the rules of its screen that hold without a
// window: numbering, the save of a customer with its three sub-record lists
// as one document, the refusal to delete a customer that stored records
// still name, the short name, the ID number check, the address keys, the
// dial list, the copy from another customer and the purchase history.
//
// A customer is saved as a document (store/documentset.h): the header row
// writes only the fields this station changed, so balances other
// subsystems move meanwhile (usecredit, prepay, pointqty) and the line-key
// counters (amaxno, bmaxno, cmaxno) are never overwritten; each list is
// replaced by the rows the screen holds. New rows get their line keys at
// save, from the customer's counter raised in SQL inside the transaction,
// so two stations never give one key twice.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/documentset.h"
#include "store/viewdef.h"

#include <QStringList>
#include <functional>

namespace vn::masters {

// The three sub-record lists: view, table and the customer's counter of its line keys.
struct CustomerList {
    const char* view;
    const char* table;
    const char* counter;
};
const QList<CustomerList>& customerLists();

// Fields no customer screen, copy or import writes: moved by other
// subsystems or counted by the save.
const QStringList& protectedCustomerFields();

// The customer as a document. `deleting` tells whether the document is
// being removed (the screen's delete mode): then a customer that stored
// records still name is refused.
store::DocumentKind customerKind(const core::Globals& g, std::function<bool()> deleting);
// Automatic numbering (setting 2:361 "0") with the prefix of 2:362.
bool automaticNumbers(const core::Globals& g);
// The next automatic number: previewed, nothing locked; or taken, inside
// the caller's transaction, skipping numbers stored customers hold.
store::Result<QString> nextCustomerNumber(store::Store& st, const core::Globals& g, store::NumberStep step,
                                          const QString& number = {});

// Gives the rows of `table` that `number` holds with line key 0 their keys
// from the customer's counter `counter`, raised in SQL; inside the save.
store::Status giveLineKeys(store::Store& st, const QString& number, const QString& table, const QString& counter);
// Before the save, in the screen's cursor: rows numbered 1, 2, 3 … in list
// order, and a copied row's repeated line key cleared so that it gets one
// of its own.
store::Status prepareListRows(store::Cursor& list);

// The short name a name leaves when the short name is blank: its first 8
// bytes, never half a character; a short name typed stays.
QString shortNameFor(const QString& name, const QString& shortname);

// The ID number warning on leaving the field (main setting 359 "0" only),
// empty when there is none; the value stays either way.
store::Result<QString> idWarning(store::Store& st, const core::Globals& g, const QString& idno, const QString& ctmno);

// The five address fields, in the order of their keys F5 to F9.
const QStringList& addressFields();
// What F4 to F9 in the address field `field` do to the five fields' values.
QMap<QString, QString> addressKey(int key, const QString& field, QMap<QString, QString> values);
// The address picker's text appended to the field's, blanks around it
// dropped, kept within the field's 60 bytes at a character boundary.
QString appendAddress(const QString& text, const QString& picked);

// The dial list: 電話, the second telephone and 行動 when not blank, then
// every number of the further numbers, whether or not the last one ends
// with a comma; empty pieces give no row.
QStringList dialList(const QString& tel1, const QString& tel2, const QString& mobtel, const QString& tellist);

// The service desk's add-ons behind the mail, SMS and message, and dial
// buttons of the customer and supplier screens: the message that refuses
// the button while its add-on is off (settings 5:93, 5:51; dialling needs
// the exchange version, 5:1 "3"), empty when the button may go on.
enum class AddOn { Mail, Sms, Dial };
QString addOnRefusal(const core::Globals& g, AddOn addOn);

// The fields 覆製 copies from another customer.
const QStringList& copiedFields();
// Puts those fields of the stored customer `from` into the cursor's
// current row; false when there is no such customer.
store::Result<bool> copyCustomer(store::Store& st, store::Cursor& target, const QString& from);

// A picture or attachment path as stored in its 40 bytes: as chosen when
// it fits, else relative to the pictures folder `jpg/` when it lies there;
// refused with a message when it fits neither way.
store::Result<QString> storedPicturePath(const core::Globals& g, const QString& path);

// The purchase history: the sales lines of the customer with the goods'
// name, unit and gsize (blank when the goods are gone), newest first.
struct Purchase {
    QDate tradedate;
    QString tradeno, goodno, goodname, unit, gsize;
    store::Decimal saleprice, tradeqty;
};
store::Result<QList<Purchase>> purchaseHistory(store::Store& st, const QString& ctmno);

// The customer browse list's set: every customer (keyset paging over st!ctm).
store::ViewDef customerBrowseSet();

} // namespace vn::masters
