#pragma once
// The list windows of the query windows (`lookgood`, `looksup`): the picker
// grid over what a query found, a read-only view binding the query's texts
// (never a copied table), in the view's order. A pick answers the key at
// its full width; cancel answers the window's own cancel answer.

#include "framework/picker.h"
#include "store/viewdef.h"

namespace vn::masters {

class QueryList : public framework::StdForms {
    Q_OBJECT
public:
    QueryList(framework::FormEnv& env, const QString& caption, store::ViewDef view, QVariantMap values,
              QList<framework::PickerColumn> columns, QString cancelAnswer);
    framework::ShowGrid* grid() const { return m_grid; }
    store::Cursor* list() const;

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    store::ViewDef m_view;
    QVariantMap m_values;
    QList<framework::PickerColumn> m_columns;
    QString m_cancelAnswer;
    framework::ShowGrid* m_grid;
};

// Runs a list window modally and answers its result.
QString runQueryList(framework::FormEnv& env, QueryList& list);

} // namespace vn::masters
