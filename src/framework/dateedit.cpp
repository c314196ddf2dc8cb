#include "framework/dateedit.h"

#include <QKeyEvent>

namespace vn::framework {

namespace {

// A blank date shows no sections to type into: the first digit typed
// starts the field on today's date with its first section taken, so the
// digits fill it section by section.
class BlankDateTyping : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* edit = qobject_cast<QDateEdit*>(watched);
        if (edit && e->type() == QEvent::KeyPress && !edit->isReadOnly() && edit->date() == edit->minimumDate()) {
            const QString text = static_cast<QKeyEvent*>(e)->text();
            if (!text.isEmpty() && text.at(0).isDigit()) {
                edit->setDate(QDate::currentDate());
                edit->setCurrentSectionIndex(0);
                edit->setSelectedSection(edit->currentSection());
            }
        }
        return false;
    }
};

} // namespace

QDateEdit* makeDateEdit(QWidget* parent, const QString& name, const QString& format)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(format);
    // The minimum is the blank date: its text is a blank, not "1752-09-14".
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(e->minimumDate());
    e->installEventFilter(new BlankDateTyping(e));
    return e;
}

void setDateOrBlank(QDateEdit* edit, const QDate& date)
{
    edit->setDate(date.isValid() && date > edit->minimumDate() ? date : edit->minimumDate());
}

QDate dateOrBlank(const QDateEdit* edit)
{
    return edit->date() == edit->minimumDate() ? QDate() : edit->date();
}

} // namespace vn::framework
