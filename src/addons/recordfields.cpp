/*
 * Builds small composite widgets for record forms and turns a focus-in event back into the name of
 * the field it entered.
 */
#include "addons/recordfields.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace vn::addons {

QWidget* captionAbove(QWidget* parent, const QString& caption, QWidget* memo, int spacing)
{
    auto* holder = new QWidget(parent);
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        col->setSpacing(spacing);
    col->addWidget(new QLabel(caption, holder));
    // Stretch 1 gives the spare height to the memo, so the caption stays one line high when the
    // form grows.
    col->addWidget(memo, 1);
    return holder;
}

QWidget* withCalendar(QWidget* parent, QWidget* box, const QString& name, const std::function<void()>& click)
{
    auto* inner = new QWidget(parent);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    if (click) {
        auto* cal = new QPushButton(QStringLiteral("..."), inner);
        cal->setObjectName(QStringLiteral("cale_") + name);
        cal->setToolTip(QStringLiteral("萬年曆"));
        cal->setFixedWidth(32);
        row->addWidget(cal);
        // With `inner` as context the connection ends when `inner` is destroyed; whatever `click`
        // captures must live at least that long.
        QObject::connect(cal, &QPushButton::clicked, inner, click);
    }
    return inner;
}

void enterFocusedField(const QObject* watched, const QEvent* e, const QHash<QString, QWidget*>& fields,
                       const std::function<void(const QString&)>& entered)
{
    if (e->type() != QEvent::FocusIn)
        return;
    // The loop does not stop at a match, so a widget listed under two names reports both.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.value() == watched)
            entered(it.key());
}

} // namespace vn::addons
