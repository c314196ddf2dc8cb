#pragma once
// A date field with a calendar window in which an empty date shows blank:
// the date editor's own minimum stands for "no date" and is neither shown
// nor read back as a date.

#include <QDate>
#include <QDateEdit>

namespace vn::framework {

// A date field named `name` showing `format` ("yyyy-MM-dd").
QDateEdit* makeDateEdit(QWidget* parent, const QString& name, const QString& format);
// Shows `date`, or blank for a null date.
void setDateOrBlank(QDateEdit* edit, const QDate& date);
// The date shown; a null date while the field is blank.
QDate dateOrBlank(const QDateEdit* edit);

} // namespace vn::framework
