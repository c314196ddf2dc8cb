/*
 * Runs the user script behind a button. A click calls run(), which builds the script name from the
 * current object name, searches the form's scripts folder for it and runs it on the form.
 */
#include "reporting/udfbtn.h"

#include "framework/scripthost.h"
#include "framework/stdforms.h"

namespace vn::reporting {

using store::Status;

UdfBtn::UdfBtn(framework::StdForms& form, const QString& name, QWidget* parent)
    : QPushButton(QStringLiteral("Command1"), parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    // run() shows its own failure; the click has nothing more to do with it.
    connect(this, &QPushButton::clicked, this, [this] { (void)run(); });  // shown
}

QString UdfBtn::scriptName() const { return objectName() + QStringLiteral("_click"); }

Status UdfBtn::run()
{
    const QString name = scriptName();
    const QString path = framework::findScreenScript(m_form.env().scriptsDir(), name);
    Status st = path.isEmpty() ? Status::fail(QStringLiteral("程式檔") + name + QStringLiteral("未建立,請先建立!"))
                               : framework::runScreenScript(m_form, path);
    // One box serves a missing script and a failing one; the W is added here, so the returned
    // status lacks it.
    if (!st)
        core::msgbox(m_form.g(), QStringLiteral("W") + st.message());
    return st;
}

} // namespace vn::reporting
