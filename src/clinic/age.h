#pragma once
// A patient's age in whole years, a year counted as 365 days and the
// integer part taken toward zero: leap days are not corrected for, so the
// age goes up a day or more before the birthday once leap days have passed.

#include <QDate>
#include <QString>

namespace vn::store {
class Store;
}

namespace vn::clinic {

// The age at `reference` of someone born on `birth`; 0 when either is empty.
int getctmage2(const QDate& reference, const QDate& birth);

// The age at the working date `today` of the patient with exactly this
// number (trailing blanks ignored); 0 when the patient is not on file, has
// no birth date, or the customer table cannot be read.
int getctmage(store::Store& st, const QString& ctmno, const QDate& today);

} // namespace vn::clinic
