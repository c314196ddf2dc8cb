/*
 * Ties a table of positions to a form: buildForm reads the table, builds the pages, gathers the
 * values in m_loaded and connects the counter fields. It does not put the values on screen, so
 * showLoaded has to follow it. m_loaded is the shared state: currentValues starts from it, and
 * counterLeft compares with it and updates it after a number is stored.
 */
#include "settings/positionform.h"

#include "core/numberingkinds.h"
#include "core/workarea.h"
#include "framework/controls.h"
#include "settings/currentnumbers.h"
#include "settings/pagebuilder.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace vn::settings {

PositionForm::PositionForm(framework::FormEnv& env, const QString& formset, const QString& table)
    : StdForms(env, formset), m_tableName(table)
{
    auto* layout = new QVBoxLayout(this);
    m_pages = new framework::StdPage(QStringLiteral("pageframe1"), this, 0);
    layout->addWidget(m_pages);
}

bool PositionForm::buildForm(const QString& industryWord)
{
    auto table = formTable(m_tableName);
    if (!table) {
        core::msgbox(g(), u'W' + table.status().message());
        return false;
    }
    m_table = table.value();
    buildPages(*m_pages, m_table, industryWord);
    m_loaded = loadValues(m_table, g());
    for (const PositionRow& row : m_table) {
        if (row.kind != Kind::Counter)
            continue;
        // The row's first choice names its numbering kind. If the number cannot be read, the field
        // gets an empty text and the form is still built.
        if (const core::NumberingKind* kind = core::numberingKind(row.choices.value(0))) {
            auto number = currentNumber(env().store, *kind);
            m_loaded.insert(row.name, number ? *number : QString());
        }
        // The name is captured by value because the handler runs long after the loop's row
        // reference is gone.
        if (auto* box = findChild<QLineEdit*>(row.name))
            connect(box, &QLineEdit::editingFinished, this, [this, name = row.name] { (void)counterLeft(name); });  // shown
    }
    return true;
}

void PositionForm::showLoaded() const { showValues(*const_cast<PositionForm*>(this), m_table, m_loaded); }

FormValues PositionForm::currentValues() const { return takeValues(*this, m_table, m_loaded); }

bool PositionForm::counterLeft(const QString& name)
{
    auto* box = findChild<QLineEdit*>(name);
    const PositionRow* row = nullptr;
    for (const PositionRow& r : m_table)
        if (r.name == name)
            row = &r;
    const core::NumberingKind* kind = row ? core::numberingKind(row->choices.value(0)) : nullptr;
    // Leaving a field without a change also emits editingFinished, so an unchanged number counts
    // as success and is not stored again.
    if (!box || !kind || box->text() == m_loaded.value(name).toString())
        return true;
    core::WorkAreas areas(g(), session());
    if (store::Status s = storeCurrentNumber(areas, *kind, row->item, box->text()); !s) {
        core::msgbox(g(), u'W' + s.message());
        box->setText(m_loaded.value(name).toString());
        return false;
    }
    // Without this the next editingFinished would store the same number again, and a later refusal
    // would put back an outdated one.
    m_loaded.insert(name, box->text());
    return true;
}

} // namespace vn::settings
