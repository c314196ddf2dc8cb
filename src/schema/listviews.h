#pragma once
// The view shapes every database repeats, each written once. They answer
// the builder, so a view that adds to its shape (a further condition, a
// field never written back, the table it names) chains that on.

#include "store/tabledef.h"
#include "store/viewdef.h"

namespace vn::schema {

// "db!table", the form in which views name the table they write to.
QString updateTarget(const store::TableDef& table);

// Every field of `table` in stored order (or the named ones), as view
// `name` of the table's database.
store::ViewBuilder viewOf(const QString& name, const store::TableDef& table, const QStringList& fields = {});

// Editing set by key: every row in `order`, written back into the table by
// the `keys` fields.
store::ViewBuilder editingSet(const QString& name, const store::TableDef& table, const QString& order,
                              const QStringList& keys);
// … in the order of its one key field.
store::ViewBuilder editingSet(const QString& name, const store::TableDef& table, const QString& key);

// Line set of a header: the rows whose `link` field equals the one of the
// current row of `headerView` (`link = :headerView.link`), in `order` (none
// when empty), written back by the `keys` fields.
store::ViewBuilder lineSet(const QString& name, const store::TableDef& table, const QString& headerView,
                           const QString& link, const QString& order, const QStringList& keys);

// Lookup list from the start key: the rows whose `key` is not less than the
// form set's `pkeyvalue` (a blank key lists everything), and that meet
// `alsoWhere` when given, in key order; every field, or the named ones.
store::ViewBuilder fromStartKey(const QString& name, const store::TableDef& table, const QString& key,
                                const QString& alsoWhere = {}, const QStringList& fields = {});

// Every field that maps to a column carries the updatable mark into the
// same-named field of `table` ("oi!course"). The view sends nothing, so the
// marks only describe it; the pickers and lists that open it copy its
// structure.
store::ViewDef withUpdatableMarks(store::ViewDef view, const QString& table);
// The view names its own base table and marks its fields so, sending nothing.
store::ViewDef markedNotSent(store::ViewBuilder builder);

// A picker's lookup list over `table`: every field in stored order, the rows
// whose `keyField` is not less than the form set's start key `pkeyvalue`
// (a blank key lists everything), in key order. Every field carries the
// updatable mark into its own column of the table, but the list sends
// nothing back: whatever is typed into it stays in the cursor.
store::ViewDef lookupList(const QString& name, const store::TableDef& table, const QString& keyField);

} // namespace vn::schema
