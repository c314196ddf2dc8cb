#pragma once
// The list windows of the query windows (`lookctm`, `looksales` …): the
// picker grid over the set of records a search found, in the set's order.
// The set is a read-only query with the values it binds, never a copied
// table. A pick answers the key (at its field's full width); a cancel
// answers the window's own blank answer.

#include "framework/picker.h"

#include <QLineEdit>
#include <memory>
#include "store/dialect.h"
#include "store/viewdef.h"

#include <QMetaType>

namespace vn::framework {

struct MatchSet {
    store::ViewDef view;
    QVariantMap values;     // by parameter name, in lower case
};

// The criteria of a query window: each a bound text that a field of
// `table` (the alias the set reads it through) contains or begins with;
// a blank text adds nothing. `over` gives the set of a view so narrowed.
struct MatchCriteria {
    const store::Dialect& dialect;
    QString table;
    QStringList where;
    QVariantMap values;
    void add(const QString& field, const QString& text, bool contains);
    MatchSet over(store::ViewDef view) const;
};

// How many records the set holds.
store::Result<int> countOf(store::Store& st, const MatchSet& set);
// Whether the set holds any record: its first row read, not every row
// counted (a search's "nothing found" before its list opens; the list
// counts its rows itself).
store::Result<bool> anyOf(store::Store& st, const MatchSet& set);
// The key of the set's first record (in its order).
store::Result<QString> firstKeyOf(store::Store& st, const MatchSet& set, const QString& keyField);

class MatchList : public StdForms {
    Q_OBJECT
public:
    MatchList(FormEnv& env, const QString& caption, const MatchSet* set, QList<PickerColumn> columns,
              QString cancelAnswer);
    ShowGrid* grid() const { return m_grid; }
    store::Cursor* list() const;

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    const MatchSet* m_set;
    QList<PickerColumn> m_columns;
    QString m_cancelAnswer;
    ShowGrid* m_grid;
};

// A picker whose OK on an empty list closes it with `answer`.
std::unique_ptr<PickerForm> pickerAnswering(std::unique_ptr<PickerForm> picker, const QString& answer);
// Keeps a box's text within `bytes` code-page-950 bytes as it is typed.
void limitBytes(QLineEdit* box, int bytes);

// Runs a list window made by its caller modally and answers its result.
QString runMatchList(FormEnv& env, MatchList& list);
// Opens a list window over a set and answers its result.
QVariant openMatchList(StdForms& caller, const QString& window, const MatchSet& set);

} // namespace vn::framework

Q_DECLARE_METATYPE(const vn::framework::MatchSet*)
