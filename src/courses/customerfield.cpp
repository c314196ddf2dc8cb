/*
 * Free functions that a screen calls with its own form, fields and cursors; nothing is kept here
 * between calls. Leaving the field starts in watchCustomerField(), which runs the caller's `left`;
 * a screen can answer there with customerFieldLeft(), whose bool decides whether the focus
 * returns. The label helpers share one hash keyed by field name: shownBeside() fills it,
 * showCustomerLabels() writes through it and shownCustomer() reads it back, so the rows are built
 * first. Whatever changes the document first tests that the form is adding or editing.
 */
#include "courses/customerfield.h"

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/store.h"
#include "trade/documentquery.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace vn::courses {

namespace {

bool editing(const framework::StdForms& form)
{
    return form.pcondflag == framework::ScreenMode::Adding || form.pcondflag == framework::ScreenMode::Editing;
}

} // namespace

bool customerFieldLeft(framework::StdForms& form, framework::FGetKey* key, const CustomerCheck& check)
{
    if (!key || !editing(form))
        return true;
    // A value the picker answered is taken without a check.
    if (form.pfuture2.toString() == u"WINDOWS") {
        // The mark is cleared at once, so it excuses a single leave: the next value typed goes
        // through the check again.
        form.pfuture2 = QString();
        form.refreshForm();
        return true;
    }
    auto answer = check(key->text1()->text());
    if (!form.tell(answer.status()))
        return false;
    // The message does not depend on the verdict: an accepted answer can carry one too, so
    // `accepted` alone decides the result.
    if (!answer->message.isEmpty())
        core::msgbox(form.g(), answer->message);
    form.refreshForm();
    return answer->accepted;
}

void watchCustomerField(QObject* watched, QEvent* event, framework::FGetKey* key, const std::function<bool()>& left)
{
    if (event->type() != QEvent::FocusOut || !key || watched != key->text1())
        return;
    // The focus is still moving to another widget here, and setting it now could be undone by that
    // change; the zero timer waits for the event loop. The edit is also the timer's context, so
    // nothing runs if it is destroyed first.
    if (!left())
        QTimer::singleShot(0, key->text1(), [edit = key->text1()] { edit->setFocus(Qt::OtherFocusReason); });
}

QString askCustomerQuery(framework::StdForms& form)
{
    if (!editing(form) || !form.env().registry)
        return QString();
    const QVariant v = form.env().registry->openModal(form.env(), QStringLiteral("ctmsfmt"));
    return v.isValid() && !trade::isNoShow(v.toString()) ? v.toString().trimmed() : QString();
}

void showCustomerLabels(store::Store& st, const QString& ctmno, const QHash<QString, QLabel*>& shown)
{
    // Three blanks stand unless both reads succeed, so an unknown number clears the labels instead
    // of leaving the previous customer's details.
    QStringList values{QString(), QString(), QString()};
    // A number stored after a blank is shown as well (see core::codeOnFile).
    const auto onFile = ctmno.isEmpty() ? store::Result<std::optional<QString>>(std::optional<QString>())
                                        : core::codeOnFile(st, QStringLiteral("st.ctm"), QStringLiteral("ctmno"), ctmno);
    if (onFile && onFile->has_value())
        if (auto q = st.exec(QStringLiteral("SELECT ctmname, tel1, fax1 FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), **onFile}}); q && q->next())
            values = {q->value(0).toString().trimmed(), q->value(1).toString().trimmed(), q->value(2).toString().trimmed()};
    const char* const names[] = {"ctmname", "tel1", "fax1"};
    for (int i = 0; i < 3; ++i)
        if (QLabel* l = shown.value(QLatin1String(names[i])))
            l->setText(values[i]);
}

QString shownCustomer(const QHash<QString, QLabel*>& shown)
{
    QStringList out;
    // A missing label still gives an empty part, so the positions hold: name A, telephone 12 and
    // no fax label give "A|12|".
    for (const char* f : {"ctmname", "tel1", "fax1"})
        out << (shown.value(QLatin1String(f)) ? shown.value(QLatin1String(f))->text() : QString());
    return out.join(u'|');
}

void pickHeaderDate(framework::StdForms& form, store::Cursor& header)
{
    if (!editing(form) || !form.env().registry)
        return;
    const QVariant chosen = form.env().registry->openModal(form.env(), QStringLiteral("vncalendar"), {header.value(QStringLiteral("datadate"))});
    if (chosen.toDate().isValid())
        form.tell(header.setValue(QStringLiteral("datadate"), chosen.toDate()));
    form.refreshForm();
}

CaptionRow captionRow(QWidget* parent, const QString& name, const QString& caption)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(caption, row));
    return {row, h};
}

QWidget* shownBeside(QWidget* parent, const QString& field, const QString& caption, int minWidth, QHash<QString, QLabel*>& shown)
{
    const CaptionRow r = captionRow(parent, field, caption);
    auto* value = new QLabel(r.row);
    // The row already has the bare field name, so the label needs its own: for "tel1" the row is
    // "tel1" and the label "tel1value".
    value->setObjectName(field + QStringLiteral("value"));
    value->setFrameShape(QFrame::StyledPanel);
    value->setMinimumWidth(minWidth);
    r.h->addWidget(value, 1);
    shown.insert(field, value);
    return r.row;
}

framework::OpKey* taxKindRow(QWidget* parent, const QString& name, const char* const (&captions)[3], QObject* context,
                             const std::function<void()>& clicked)
{
    auto* kind = new framework::OpKey(name, parent, 3);
    // A widget holds one layout and refuses a second, so the old one goes first; deleting a layout
    // leaves the option buttons alive.
    delete kind->layout();
    auto* h = new QHBoxLayout(kind);
    h->setContentsMargins(4, 0, 4, 0);
    for (int i = 1; i <= 3; ++i) {
        kind->option(i)->setText(QString::fromUtf8(captions[i - 1]));
        h->addWidget(kind->option(i));
        QObject::connect(kind->option(i), &QRadioButton::clicked, context, clicked);
    }
    return kind;
}

void routeLineButtons(framework::StdForms& form, framework::XBrowse& grid, const std::function<store::Cursor&()>& lines,
                      const LineStep& remove, const LineStep& copy)
{
    const auto route = [&](QPushButton* button, const LineStep& step) {
        // Handlers connected earlier are removed first; otherwise one click would run them as well
        // as the document's step.
        QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        QObject::connect(button, &QPushButton::clicked, &form, [&form, lines, step]() {
            const bool editing = form.pcondflag == framework::ScreenMode::Adding || form.pcondflag == framework::ScreenMode::Editing;
            // The cursor is fetched at each click, and before the mode is tested, so `lines` must
            // be able to return one in any mode.
            store::Cursor& l = lines();
            if (!editing || !l.hasCurrent())
                return;
            form.tell(step(l.recno()));
            form.refreshForm();
        });
    };
    route(grid.scmdbtn2(), remove);
    route(grid.scmdbtn3(), copy);
}

} // namespace vn::courses
