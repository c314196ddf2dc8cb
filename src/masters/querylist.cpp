/*
 * Opens a view over the query's values in the form's own session, shows it in the picker grid and
 * answers with the form's unload value. `runQueryList` sets the order: start, modal loop, then the
 * answer.
 */
#include "masters/querylist.h"

#include "framework/registry.h"
#include "store/datasession.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vn::masters {

QueryList::QueryList(framework::FormEnv& env, const QString& caption, store::ViewDef view, QVariantMap values,
                     QList<framework::PickerColumn> columns, QString cancelAnswer)
    : StdForms(env), m_view(std::move(view)), m_values(std::move(values)), m_columns(std::move(columns)),
      m_cancelAnswer(std::move(cancelAnswer)), m_grid(new framework::ShowGrid(*this, this))
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(760, 420);
    // The grid's cancel answers "NOSHOW"; this window answers its own.
    connect(m_grid->command2(), &QPushButton::clicked, this, [this] { pkeyvalue = m_cancelAnswer; });
    pkeyvalue = m_cancelAnswer;
}

store::Cursor* QueryList::list() const
{
    return session().cursor(m_view.name);
}

store::Status QueryList::openData()
{
    // Set before the view is opened, because its query binds these values.
    session().values = m_values;
    auto c = session().openViewDef(m_view, store::Buffering::None);
    if (!c)
        return c.status();
    m_grid->setSource(*c, m_columns);
    return store::Status::ok();
}

// Puts the cancel answer back after the start, so a value left in `pkeyvalue` meanwhile cannot
// pass for a pick.
void QueryList::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    pkeyvalue = m_cancelAnswer;
}

QString runQueryList(framework::FormEnv& env, QueryList& list)
{
    // A failed start shows no window and reports no separate error; the caller just gets the
    // unload value.
    if (!list.start({}))
        return list.unloadValue().toString();
    framework::runModalForm(env, list);
    const QString answer = list.unloadValue().toString();
    // The grid's own cancel leaves "NOSHOW"; the window answers its own.
    return answer;
}

} // namespace vn::masters
