#pragma once
// Where each master's key is stored elsewhere: one row per stored field that
// carries the key of a customer, a customer kind, a department, a project
// (and the other masters' rows beside them). A master record, or a code of
// a code table, that such a field still names is not deleted or renamed;
// the first user found is named to the user with its count.
//
// Masters are named by their table ("st.ctm", "st.ckind", "ga.dept",
// "ga.case"); rows of one master stand together.

#include "store/result.h"

#include <QString>
#include <QStringList>
#include <span>

namespace vn::store {
class Cursor;
class Store;
} // namespace vn::store

namespace vn::masters {

struct KeyReference {
    const char* master;   // the master table, "st.ctm"
    const char* table;    // the table that carries the key, "st.outp"
    const char* field;    // its field, "ctmno"
    const char* zh;       // the kind of record in the user's words
    const char* en;
    // A further condition on the carrying rows (SQL over that table's own
    // fields), or nullptr: stock per warehouse names a warehouse only
    // while its quantity is not zero.
    const char* where = nullptr;
};

// Every row, in the order they are searched.
std::span<const KeyReference> keyReferences();
// The rows of one master.
QList<KeyReference> referencesTo(const QString& master);

// The first kind of record that still names `key`, and how many of it do.
struct KeyUse {
    QString table;        // empty when nothing names the key
    QString zh, en;
    int count = 0;
    bool any() const { return count > 0; }
    // The kind in the user's words; the course records take the industry
    // word (療程, 課程, 服務) when one is given.
    QString kind(bool english, const QString& industryWord = {}) const;
};
// Searches the master's rows in order; a blank key is named by nothing.
store::Result<KeyUse> firstUse(store::Store& st, const QString& master, const QString& key);

// The refusal of a delete of a record still named (a delete failure's own
// text, shown under the delete's message).
QString inUseMessage(bool english, const KeyUse& use, const QString& industryWord = {});
// The refusal of a code-table save that deletes or changes a code still
// named (a save failure's own text, shown under the save's message).
QString codeInUseMessage(bool english, const QString& code, const KeyUse& use, const QString& industryWord = {});

// The stored codes a code-table grid is about to delete or change: the
// fetched key of every deleted row and of every row whose key changed.
// Read before the save writes the rows.
QStringList codesLeaving(const store::Cursor& grid, const QString& keyField);
// Inside the save's transaction, after the rows are written: refuses when
// one of `codes` is gone from the master table and another record still
// names it (a code another row keeps is no loss).
store::Status refuseCodesInUse(store::Store& st, const QString& master, const QString& keyField, const QStringList& codes,
                               const QString& industryWord = {});

} // namespace vn::masters
