/*
 * Assembles a document screen over one view. buildToolbar comes first and stores the view, the
 * main field and the engine's document set, from which codeField, browseTo and startForCustomer
 * then work. Leaving a code field or refreshing the form calls the subclass's showInfo, which
 * fills the fields made by addInfo. The buttons and the screens they open sit in two maps that
 * enableOpeners passes on.
 */
#include "addons/documentform.h"

#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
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
    // The call waits for the signal, since showInfo is pure virtual and no override exists yet
    // while this constructor runs.
    connect(this, &StdForms::refreshed, this, [this]() { showInfo(); });
}

void AddonDocumentForm::buildToolbar(const QString& view, const QString& mainField, store::DocumentEngine& engine, const QString& browseList,
                                     std::function<void()> browse)
{
    m_view = view;
    m_mainField = mainField;
    m_browseList = browseList;
    // Only the address is kept, so the engine must outlive every later browseTo and
    // startForCustomer.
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

framework::FGetKey* AddonDocumentForm::codeField(const framework::HeaderField& f, const QString& caption)
{
    // The name is compared with the main field stored by buildToolbar; only a match sets m_number,
    // which enableOpeners later switches.
    const QString field = f.fieldName();
    auto* key = framework::lookupField(m_layout->body(), m_view, f, caption, field == m_mainField);
    if (field == m_mainField)
        m_number = key->text1();
    connect(key->text1(), &framework::LookupEdit::validated, this, [this](const QString&) { showInfo(); });
    return key;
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

// The result reflects the mode at the moment of the call, so it must be called again after the
// mode changes.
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
    // The status of the move goes to tell and the form is refreshed either way, so true means that
    // a row was chosen.
    tell(m_set->goTo(answer.trimmed()));
    refreshForm();
    return true;
}

bool AddonDocumentForm::startForCustomer(const QVariantList& args, const QString& focus)
{
    // An empty answer from newForPartner means that no document was started, and the form stays as
    // it was.
    if (!m_cmdmenu || !m_set || m_cmdmenu->newForPartner(args, *m_set->header(), QStringLiteral("ctmno")).isEmpty())
        return false;
    refreshForm();
    focusObject(focus);
    return true;
}

} // namespace vn::addons
