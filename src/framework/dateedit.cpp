#include "framework/dateedit.h"

namespace vn::framework {

QDateEdit* makeDateEdit(QWidget* parent, const QString& name, const QString& format)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(format);
    // The minimum is the blank date: its text is a blank, not "1752-09-14".
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(e->minimumDate());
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
