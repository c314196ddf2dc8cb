/*
 * Turns search criteria into a narrowed view with bound values, and shows the records it finds in
 * a modal list window. MatchCriteria gathers the conditions, over() makes the MatchSet, countOf(),
 * anyOf() and firstKeyOf() question it, and openMatchList() or runMatchList() shows it. The set
 * travels by pointer, so its owner must keep it alive while the window is open. The answer is
 * pkeyvalue, a padded key or the window's own cancel answer.
 */
#include "framework/matchlist.h"

#include "core/cp950.h"
#include "framework/registry.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/viewquery.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vn::framework {

void MatchCriteria::add(const QString& field, const QString& text, bool contains)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    // A field may be added once: its name makes the parameter, so ctmno gives crit_ctmno, and a
    // second text for it would replace the first.
    const QString param = QStringLiteral("crit_") + field;
    const QString column = table + u'.' + field;
    where.append(contains ? dialect.containsSql(column, u':' + param) : dialect.beginsWithSql(column, u':' + param));
    values.insert(param, t);
}

MatchSet MatchCriteria::over(store::ViewDef view) const
{
    // Replaces the condition the view came with; with nothing added it becomes empty and the view
    // is not narrowed.
    view.where = where.join(QStringLiteral(" AND "));
    return {view, values};
}

namespace {
const QString kAlias = QStringLiteral("matches");
}

store::Result<int> countOf(store::Store& st, const MatchSet& set)
{
    auto n = st.scalar(store::ViewQuery::countSql(set.view, {}), set.values);
    if (!n)
        return n.status();
    return n->toInt();
}

store::Result<bool> anyOf(store::Store& st, const MatchSet& set)
{
    auto terms = store::ViewQuery::orderTerms(set.view);
    if (!terms)
        return terms.status();
    auto q = st.exec(store::ViewQuery::pageSql(set.view, *terms, {}, false, 1), set.values);
    if (!q)
        return q.status();
    return q->next();
}

store::Result<QString> firstKeyOf(store::Store& st, const MatchSet& set, const QString& keyField)
{
    auto terms = store::ViewQuery::orderTerms(set.view);
    if (!terms)
        return terms.status();
    auto q = st.exec(store::ViewQuery::pageSql(set.view, *terms, {}, false, 1), set.values);
    if (!q)
        return q.status();
    // An empty set is no failure: the answer is then an empty string.
    return q->next() ? q->value(keyField).toString() : QString();
}

MatchList::MatchList(FormEnv& env, const QString& caption, const MatchSet* set,
                     QList<PickerColumn> columns, QString cancelAnswer)
    : StdForms(env), m_set(set), m_columns(std::move(columns)), m_cancelAnswer(std::move(cancelAnswer))
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    m_grid = new ShowGrid(*this, this);
    layout->addWidget(m_grid);
    resize(760, 420);
    pkeyvalue = m_cancelAnswer;
    // The grid's cancel answers "NOSHOW"; this window answers its own.
    connect(this, &StdForms::released, this, [this] {
        if (!pkeyvalue.isValid() || pkeyvalue.toString() == u"NOSHOW")
            pkeyvalue = m_cancelAnswer;
    });
}

store::Cursor* MatchList::list() const { return session().cursor(kAlias); }

store::Status MatchList::openData()
{
    if (!m_set)
        return store::Status::fail(QStringLiteral("%1 opened without a set of records").arg(windowTitle()));
    // The values go into the session first, because the view's conditions name them as parameters
    // when it is opened.
    for (auto it = m_set->values.constBegin(); it != m_set->values.constEnd(); ++it)
        session().values.insert(it.key(), it.value());
    auto c = session().openViewDef(m_set->view, store::Buffering::None, false, kAlias);
    if (!c)
        return c.status();
    m_grid->setSource(*c, m_columns);
    return store::Status::ok();
}

void MatchList::afterStart(const QVariantList&) { pkeyvalue = m_cancelAnswer; }

QString runMatchList(FormEnv& env, MatchList& list)
{
    // A window that fails to start is not run; its unload value is answered straight away.
    if (!list.start({}))
        return list.unloadValue().toString();
    runModalForm(env, list);
    return list.unloadValue().toString();
}

std::unique_ptr<PickerForm> pickerAnswering(std::unique_ptr<PickerForm> picker, const QString& answer)
{
    PickerForm* p = picker.get();
    QObject::connect(p->showgrid()->command1(), &QPushButton::clicked, p, [p, answer] {
        // The grid's own handler was connected first and so runs first: with rows it has already
        // released the picker, with none it did nothing.
        if (!p->isReleased() && (!p->list() || p->list()->reccount() == 0)) {
            p->pkeyvalue = answer;
            p->release();
        }
    });
    return picker;
}

void limitBytes(QLineEdit* box, int bytes)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box, bytes](const QString& text) {
        // setText() does not send textEdited, so the cut does not call this handler again.
        if (store::cp950Width(text) > bytes)
            box->setText(core::leftCp950(text, bytes));
    });
}

QVariant openMatchList(StdForms& caller, const QString& window, const MatchSet& set)
{
    ScreenRegistry* registry = caller.env().registry;
    if (!registry)
        return {};
    return registry->openModal(caller.env(), window, {QVariant::fromValue(&set)});
}

} // namespace vn::framework
