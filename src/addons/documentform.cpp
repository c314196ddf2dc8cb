#include "addons/documentform.h"

#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/rightbutton.h"
#include "store/cursor.h"
#include "store/documentset.h"

#include <QLineEdit>
#include <QPushButton>

namespace vn::addons {

AddonDocumentForm::AddonDocumentForm(framework::FormEnv& env, const QString& name, const QString& caption) : StdForms(env, name)
{
    setWindowTitle(caption);
    pxytype = 2;
    m_layout = new framework::DocumentLayout(*this, 2);
    connect(this, &StdForms::refreshed, this, [this]() { showInfo(); });
}

void AddonDocumentForm::buildToolbar(const QString& view, const QString& mainField, store::DocumentEngine& engine, const QString& browseList,
                                     std::function<void()> browse)
{
    m_view = view;
    m_mainField = mainField;
    m_browseList = browseList;
    m_set = &engine.set();
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = view;
    m_cmdmenu->pitemtables = {};
    m_cmdmenu->pmainfield = mainField;
    m_cmdmenu->bind(engine);
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = view;
    m_pointer->pmainkey = mainField;
    m_pointer->browseHandler = std::move(browse);
    m_layout->setToolbar(m_cmdmenu, m_pointer);
}

framework::FGetKey* AddonDocumentForm::addCodeField(const QString& field, const QString& caption, const QString& picker, const QString& table,
                                                    const QString& key)
{
    auto* f = new framework::FGetKey(field, m_layout->body(), caption);
    f->rule().pshowform = picker;
    f->rule().pshowselect = table;
    f->rule().pshowkey = key;
    f->rule().pmainkey = field == m_mainField;
    f->text1()->bind(m_view, field);
    if (field == m_mainField)
        m_number = f->text1();
    connect(f->text1(), &framework::LookupEdit::validated, this, [this](const QString&) { showInfo(); });
    m_layout->addField(f);
    return f;
}

QLineEdit* AddonDocumentForm::addInfo(const QString& name, const QString& caption)
{
    // Shown, never typed: an unbound field with its caption.
    auto* entry = new framework::GetKey(name, m_layout->body(), caption);
    entry->text1()->setReadOnly(true);
    entry->text1()->setFocusPolicy(Qt::NoFocus);
    m_info.insert(name, entry->text1());
    m_layout->addField(entry);
    return entry->text1();
}

QPushButton* AddonDocumentForm::addButton(const QString& name, const QString& caption, const QString& opens, const std::function<void()>& click)
{
    return framework::addHelperButton(*this, m_buttons, m_opens, name, caption, opens, click);
}

void AddonDocumentForm::enableOpeners(bool typedNumbers)
{
    if (m_number)
        m_number->setEnabled(pcondflag == framework::ScreenMode::Adding && typedNumbers);
    enableRegisteredOpeners(m_buttons, m_opens);
    if (m_pointer)
        m_pointer->browbtn()->setOn(env().registry && env().registry->contains(m_browseList));
}

bool AddonDocumentForm::browseTo(const store::ViewDef& rows, QString& answer)
{
    answer = QString(10, u' ');
    answer = framework::openBrowseList(*this, m_browseList, rows);
    if (answer.trimmed().isEmpty() || !m_set)
        return false;
    tell(m_set->goTo(answer.trimmed()));
    refreshForm();
    return true;
}

bool AddonDocumentForm::startForCustomer(const QVariantList& args, const QString& focus)
{
    if (!m_cmdmenu || !m_set || m_cmdmenu->newForPartner(args, *m_set->header(), QStringLiteral("ctmno")).isEmpty())
        return false;
    refreshForm();
    focusObject(focus);
    return true;
}

} // namespace vn::addons
