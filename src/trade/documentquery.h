#pragma once
// Finding trade documents: one query class behind every document query
// window, its result list and its picker, driven by a member table of
// document kinds.
//
// A query is a document number, or else a date range with an optional
// party and user-field filters. A typed number answers at once, without a
// query. Otherwise the documents dated within the range (both ends
// included) are listed by date, then number; the party matches from its
// beginning when typed (C001 also finds C0012) and whole when picked; a
// kind joined inner to its party master drops documents whose party is
// gone, one joined outer keeps them. A user-field filter keeps documents
// whose field contains the text as typed (case-sensitive; "%" and "_" are
// plain characters). Each result row carries the kind's three values.
//
// The picker lists the documents whose number is not less than its start
// key, in number order, with the party's name where the party exists.
//
// Answers follow the windows' convention: a number, or text beginning
// "NOSHOW" when the user cancelled or nothing was found.

#include "core/globals.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::trade {

struct DocumentQueryKind {
    QString name;                 // the query window: "outpsfmt", "quosfmt"
    const char* headerTable;      // "st.outp"
    const char* numberField;      // "tradeno"
    const char* dateField;        // "tradedate"
    const char* partyField;       // "ctmno"
    const char* partyTable;       // "st.ctm"
    const char* partyNameField;   // "ctmname"
    bool outerJoin;               // documents whose party is gone are still listed
    bool partyBeginsWith;         // a typed party matches from its beginning, else whole
    QStringList values;           // the three values each result row carries
    bool userFields;              // udfkey1 .. udfkey5 filter
    const char* notFoundZh;       // nullptr: an empty list is shown instead of a message
    const char* notFoundEn;
    // The query window's labels; nullptr: the sales documents' or quotations'.
    const char* numberCaption = nullptr;
    const char* partyCaption = nullptr;
    const char* rangeCaption = nullptr;
    bool customerQuery = false;   // a "....." button opens the customer query
    // Kinds without a party (the ledger's vouchers) leave partyField,
    // partyTable and partyNameField nullptr: nothing is joined, and the
    // rows' party and name stay blank. `byNumber`: a range query lists its
    // documents by number alone.
    bool byNumber = false;
    // Transfer batches: an empty from date sets no lower bound (an empty to
    // date still lets nothing through); the party's name is looked up at
    // every keystroke; the query button's caption, or picture buttons when
    // nullptr; the form-set name the screen carries.
    bool openFrom = false;
    bool partyAsTyped = false;
    const char* queryCaption = "確定";
    const char* formName = "stdforms";
    // The picker compares numbers with its start key only as far as the key
    // reaches, and lists them in stored order.
    bool pickPrefix = false;
    // The label of the range's last date, and the tip of the "....." button.
    const char* toCaption = "至";
    const char* customerQueryTip = "客戶資料查詢";
    // The label of the party's name; nullptr: the customer's or supplier's.
    const char* partyNameCaption = nullptr;
    // A range query that selects exactly one document answers it without a
    // list, and one that selects none answers blanks (prepayments).
    bool oneAnswersAtOnce = false;
    // The range's first date starts empty instead of at the working date.
    bool fromEmpty = false;
    // The window the "....." button opens for a customer code.
    const char* customerQueryForm = "outpcsfmt";
    // A typed number not on file is refused ("此資料不在檔內") instead of
    // kept, and typing switches the fields: a number turns the party and
    // dates off, a party turns the number off.
    bool strictNumber = false;
    // Cheques: the range may apply to a second date (the query's
    // `byAltDate`) while the rows keep the date's order, and a bank-account
    // field filters whole (the query's `bank`; blank: every account).
    const char* altDateField = nullptr;
    const char* bankField = nullptr;
    // A second document the query may name (the visit's registration): its
    // field on the header, matched whole when typed; the field's label; the
    // picker its "..." opens with ten blanks. nullptr: no such criterion.
    const char* referenceField = nullptr;
    const char* referenceCaption = nullptr;
    const char* referencePicker = nullptr;
    // The picker a "..." beside the party field opens with ten blanks (the
    // visit query's patient); nullptr: none.
    const char* partyPicker = nullptr;
    // A typed number not on file is refused with this text when it is left
    // or answered, and the number keeps the focus; nullptr: the warning
    // "此資料不在檔內" (refused only by a strict kind).
    const char* numberNotOnFileZh = nullptr;
    const char* numberNotOnFileEn = nullptr;
};

// The kind of a query window, picker or list by its name ("outpsfmt",
// "seekoutp", "lookoutp", "quosfmt", "seekquot" …), or nullptr. Later
// document kinds add their rows to the table in the source.
const DocumentQueryKind* documentQueryKind(const QString& name);

struct DocumentQuery {
    QString number;               // a typed number answers at once
    QString party;
    bool partyWhole = false;      // the party came from the picker: whole code
    QDate from, to;
    QStringList userFields;       // up to five texts; blank ones do not filter
    bool byAltDate = false;       // the range applies to the kind's altDateField
    QString bank;                 // the kind's bankField equal to it, when not blank
    QString reference;            // the kind's reference number; blank does not filter
};

struct DocumentRow {
    QString number;
    QDate date;
    QString party;
    QString partyName;            // empty when the party is gone
    QVariantList values;          // the kind's values, in order
    QStringList userFields;       // udfkey1 .. udfkey5 of kinds that have them
};

// The documents the query selects, by date then number (the number is not
// looked at here).
store::Result<QList<DocumentRow>> queryDocuments(store::Store& st, const DocumentQueryKind& kind, const DocumentQuery& query);

// What the window's OK answers: `number` padded to ten characters when a
// number was typed; otherwise the rows to pick from, or, with none, the
// message and "NOSHOW".
struct DocumentQueryAnswer {
    QString number;               // the answer when no list is shown
    QList<DocumentRow> rows;      // the list to pick from
    QString message;              // shown when nothing was found
};
store::Result<DocumentQueryAnswer> answerDocumentQuery(store::Store& st, const core::Globals& g, const DocumentQueryKind& kind,
                                                       const DocumentQuery& query);

// What a number typed into a query window fills in: the document's party,
// the party's name and the document's date; a number not on file gives a
// blank party and an empty date (and a party not on file a blank name).
struct DocumentHead {
    bool found = false;
    QString party;
    QString partyName;
    QDate date;
    QString reference;            // the kind's reference number, when it has one
};
store::Result<DocumentHead> documentHead(store::Store& st, const DocumentQueryKind& kind, const QString& number);
// The name of the party `code` (its first ten characters), or nothing when
// no party has that code.
store::Result<std::optional<QString>> partyName(store::Store& st, const DocumentQueryKind& kind, const QString& code);

// The picker's rows from `startKey` on (all for a blank key), by number.
store::Result<QList<DocumentRow>> pickDocuments(store::Store& st, const DocumentQueryKind& kind, const QString& startKey, int limit = 0);

// The customer query (`outpcsfmt`): the first criterion that is not blank,
// in the order code, business number, telephone, name, address, decides.
struct CustomerQuery {
    QString code, businessNo, telephone, name, address;
};
struct CustomerQueryAnswer {
    QString code;              // the answer when no list is shown (empty: unchanged)
    bool showList = false;     // telephone, name and address show their matches, also none
    QStringList matches;       // the matching codes in the criterion's order
};
// A code answers itself padded to ten; a business number the first
// customer whose `idno` begins with its eight positions (none leaves the
// caller's value); a telephone lists those whose telephones, faxes or
// mobile begin with it; a name or an address lists those that contain
// it. Matches are case-sensitive and take "%" and "_" as they stand.
store::Result<CustomerQueryAnswer> queryCustomers(store::Store& st, const CustomerQuery& query);

// The answer of a cancelled query window.
QString cancelledAnswer();      // "NOSHOW" and four blanks
// Whether an answer is a cancel: its first six characters are "NOSHOW".
bool isNoShow(const QString& answer);

} // namespace vn::trade
