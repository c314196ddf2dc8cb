/*
 * Turns a day count into whole years, and reads a patient's birth date to feed that count.
 */
#include "clinic/age.h"

#include "store/store.h"

namespace vn::clinic {

int getctmage2(const QDate& reference, const QDate& birth)
{
    if (!reference.isValid() || !birth.isValid())
        return 0;
    // Born 2000-01-01, the age turns 20 on 2019-12-27, day 7300; a birth up to 364 days ahead
    // gives 0.
    return int(birth.daysTo(reference) / 365);   // C++ division truncates toward zero
}

int getctmage(store::Store& st, const QString& ctmno, const QDate& today)
{
    auto q = st.exec(QStringLiteral("SELECT birthdate FROM st.ctm WHERE ctmno = :n ORDER BY ctmno LIMIT 1"),
                     {{QStringLiteral("n"), ctmno.trimmed()}});
    if (!q || !q->next())
        return 0;
    return getctmage2(today, QDate::fromString(q->value(0).toString(), Qt::ISODate));
}

} // namespace vn::clinic
