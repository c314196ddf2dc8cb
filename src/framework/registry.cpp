/*
 * Maps normalized form names to factories and runs the forms they make. Opening a screen finds the
 * entry, makes the form and starts it; a modal form then runs until released and yields its unload
 * value, while a modeless one is shown and handed back to the caller. A name has to be registered
 * before it can be opened. The modal helpers also take forms that the caller made or kept.
 */
#include "framework/registry.h"

#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace vn::framework {

void ScreenRegistry::add(const QString& name, Factory make, std::optional<MenuPosition> function, Modality modality)
{
    addWithArguments(
        name, [make = std::move(make)](FormEnv& env, const QVariantList&) { return make(env); }, function, modality);
}

void ScreenRegistry::addWithArguments(const QString& name, ArgumentFactory make, std::optional<MenuPosition> function,
                                      Modality modality)
{
    // The key is trimmed and lowered here and in both lookups, so " CTM " and "ctm" are one entry.
    // Registering a name again replaces the earlier entry.
    m_entries.insert(name.trimmed().toLower(), Entry{std::move(make), function, modality});
}

bool ScreenRegistry::contains(const QString& name) const
{
    return m_entries.contains(name.trimmed().toLower());
}

// The result points into the hash, so it must not be kept across a later registration.
const ScreenRegistry::Entry* ScreenRegistry::entry(const QString& name) const
{
    auto it = m_entries.constFind(name.trimmed().toLower());
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

std::unique_ptr<StdForms> ScreenRegistry::make(FormEnv& env, const QString& name, const QVariantList& args) const
{
    const Entry* e = entry(name);
    if (!e)
        return nullptr;
    std::unique_ptr<StdForms> form = e->make(env, args);
    // The menu position is settled in order: one the factory set on the form, then the entry's,
    // then the lookup's, which gets the name as the caller spelt it.
    if (form && !form->function)
        form->function = e->function ? e->function : (m_functionOf ? m_functionOf(name, args) : std::nullopt);
    return form;
}

void openAdjustment(StdForms& form, const std::function<bool(const QString& name)>& opener, QString& cAdjPrgname)
{
    const QString own = QStringLiteral("Scr_") + form.formsetName().trimmed();
    const QString name = form.pscrprg.trimmed().isEmpty() ? own : form.pscrprg.trimmed();
    auto open = [&](const QString& n, const QVariantList& args) -> bool {
        if (opener)
            return opener(n);
        ScreenRegistry* r = form.env().registry;
        if (!r || !r->contains(n))
            return false;
        // A dialog that fails while starting counts as not opened.
        bool started = false;
        r->openModal(form.env(), n, args, &started);
        return started;
    };
    if (!open(name, {})) {
        // With form set "ctm" and a blank pscrprg, "Scr_ctm" is tried first; when that fails, the
        // same name becomes the argument of the general dialog, so it is set before the second
        // open.
        cAdjPrgname = own;
        open(QStringLiteral("scr_stdadj"), {cAdjPrgname});
    }
}

void runModalForm(FormEnv& env, StdForms& form)
{
    // The loop below ends on the released signal, so a form released while starting must not enter
    // it.
    if (form.isReleased())
        return;
    if (env.runModal) {
        env.runModal(form);
        return;
    }
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&form, &StdForms::released, &loop, &QEventLoop::quit);
    form.show();
    loop.exec();
}

QVariant ScreenRegistry::openModal(FormEnv& env, const QString& name, const QVariantList& args, bool* started)
{
    if (started)
        *started = false;
    std::unique_ptr<StdForms> form = make(env, name, args);
    if (!form) {
        qWarning("no screen named %s", qPrintable(name));
        return {};
    }
    return runModalScreen(env, *form, args, started);
}

QVariant runModalScreen(FormEnv& env, StdForms& form, const QVariantList& args, bool* started)
{
    if (started)
        *started = false;
    if (!form.startAgain(args))
        return {};
    if (started)
        *started = true;
    runModalForm(env, form);
    // A form driven to its end without a release button is released here.
    form.release();
    return form.unloadValue();
}

QStringList ScreenRegistry::names() const
{
    QStringList out = m_entries.keys();
    out.sort();
    return out;
}

StdForms* ScreenRegistry::show(FormEnv& env, std::unique_ptr<StdForms> form, const QVariantList& args)
{
    if (!form->start(args))
        return nullptr;
    // This is the unique_ptr's release, not the form's: ownership ends here and deleteOnRelease
    // takes over. A form that did not start was still owned above and is destroyed on that return.
    StdForms* f = form.release();
    f->deleteOnRelease = true;
    if (env.mdiArea) {
        QMdiSubWindow* sub = env.mdiArea->addSubWindow(f, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->show();
    } else {
        f->show();
    }
    return f;
}

StdForms* ScreenRegistry::open(FormEnv& env, const QString& name, const QVariantList& args)
{
    const Entry* e = entry(name);
    if (!e)
        return nullptr;
    if (e->modality == Modality::Modal) {
        // The modal answer is dropped; callers that need it use openModal.
        openModal(env, name, args);
        return nullptr;
    }
    std::unique_ptr<StdForms> form = make(env, name, args);
    return form ? show(env, std::move(form), args) : nullptr;
}

StdForms* ScreenRegistry::openFromMenu(FormEnv& env, const QString& name, int pad, int bar)
{
    return open(env, name, {pad, bar});
}

} // namespace vn::framework
