/*
 * Moves values between a bound control and the current row of a cursor in its form's data session.
 * Form and cursor are looked up again on each call, so a binding holds no pointer that could go
 * stale.
 */
#include "framework/binding.h"

#include "core/messages.h"
#include "framework/stdforms.h"

namespace vn::framework {

QVariant FieldBinding::read(const QObject* control) const
{
    StdForms* f = StdForms::of(control);
    if (!f || !isBound())
        return {};
    store::Cursor* c = f->session().cursor(alias);
    return c && c->hasCurrent() ? c->value(field) : QVariant();
}

const store::FieldDef* FieldBinding::fieldDef(const QObject* control) const
{
    StdForms* f = StdForms::of(control);
    store::Cursor* c = f && isBound() ? f->session().cursor(alias) : nullptr;
    const store::ViewField* vf = c ? c->view().field(field) : nullptr;
    return vf ? &vf->type : nullptr;
}

bool FieldBinding::write(const QObject* control, const QVariant& value) const
{
    StdForms* f = StdForms::of(control);
    // Outside adding and editing nothing reaches the record (a screen
    // script may change what a control shows, never the data).
    if (!f || !isBound() || !acceptsInput(control))
        return false;
    store::Cursor* c = f->session().cursor(alias);
    if (!c || !c->hasCurrent())
        return false;
    // An equal value counts as written but never reaches `setValue`, so leaving a control
    // unchanged does not touch the row.
    if (c->value(field) == value)
        return true;
    return f->showFailure(c->setValue(field, value));
}

bool acceptsInput(const QObject* control)
{
    // This mark wins over the mode. A control outside any `StdForms` has no mode to obey and
    // accepts input.
    if (control && control->property(kNoInput).toBool())
        return false;
    const StdForms* f = StdForms::of(control);
    return !f || f->pcondflag == ScreenMode::Adding || f->pcondflag == ScreenMode::Editing;
}

} // namespace vn::framework
