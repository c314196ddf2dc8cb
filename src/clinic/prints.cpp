/*
 * Builds the row sets behind the registration slip and the period list, and the slip's variables.
 * Both sets start with the registration's own columns, taken from registrationFields() for the
 * definitions as well as for the SELECT list, and continue with joined patient, doctor and slot
 * columns. fill() pairs definitions and query columns purely by position, so the two lists must
 * change together and in the same order. Typed values reach the SQL as bound parameters, and only
 * fixed fragments are joined into its text.
 */
#include "clinic/prints.h"

#include "clinic/registration.h"
#include "clinic/timeslots.h"
#include "store/fielddef.h"
#include "store/store.h"

namespace vn::clinic {

namespace {

using store::FieldDef;

// The registration's own fields as the print set declares them.
QList<FieldDef> registrationDefs()
{
    // Follows the order of registrationFields(), as registrationColumns() does, which keeps
    // definition i and column i together.
    QList<FieldDef> defs;
    for (const RegistrationField& f : registrationFields()) {
        const QString n = QLatin1String(f.name);
        const char* type = f.width ? nullptr : (n == u"regdate" || n == u"datadate") ? "D" : n == u"srno" ? "N(5,0)"
            : (n.endsWith(u"mark") || n.endsWith(u"mk") || n == u"regpeople") ? "I" : "N(14,4)";
        defs.append(type ? FieldDef::of(n, type) : FieldDef::of(n, QStringLiteral("C(%1)").arg(f.width).toLatin1().constData()));
    }
    return defs;
}

QString registrationColumns()
{
    QStringList c;
    for (const RegistrationField& f : registrationFields())
        c.append(QStringLiteral("r.") + QLatin1String(f.name));
    return c.join(QStringLiteral(", "));
}

// Reads the query forwards into a table with one value per definition. A column beyond the
// definitions would be ignored, and a swapped pair would land in the wrong fields without an error
// from this loop.
store::Result<reporting::ReportTable> fill(store::Store& st, QList<FieldDef> defs, const QString& sql, const QVariantMap& p)
{
    reporting::ReportTable table(defs);
    auto q = st.readForwards(sql, p);
    if (!q)
        return q.status();
    const int n = int(defs.size());
    while (q->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q->value(i));
        if (auto s = table.appendRow(row); !s)
            return s;
    }
    // The loop also ends when reading breaks off, so the status is asked afterwards. Without this
    // a partial list would be returned as a complete one.
    if (auto s = st.readStatus(*q); !s)
        return s;
    return table;
}

} // namespace

store::Result<reporting::ReportTable> registrationPrintSet(store::Store& st, const QString& tradeno)
{
    QList<FieldDef> defs = registrationDefs();
    // These definitions stand in the order of the COALESCE columns below. Each text is split at
    // its first space: "age N(3,0)" gives the name age and the type N(3,0).
    for (const char* d : {"ctmname C(50)", "birthdate D", "age N(3,0)", "sex I", "tel1 C(20)", "idno C(10)", "salesname C(10)", "btime C(5)", "etime C(5)"}) {
        const QString s = QLatin1String(d);
        defs.append(FieldDef::of(s.section(u' ', 0, 0), s.section(u' ', 1).toLatin1().constData()));
    }
    const QString number = tradeno.trimmed();
    // Left joins keep a registration whose patient, doctor or slot is not found, and COALESCE
    // turns the missing values into blanks or 0. The row identity as second sort key fixes the
    // order of rows that share a number.
    return fill(st, defs,
                QStringLiteral("SELECT %1, COALESCE(c.ctmname, ''), COALESCE(c.birthdate, ''), COALESCE(c.age, 0), COALESCE(c.sex, 0),"
                               " COALESCE(c.tel1, ''), COALESCE(c.idno, ''), COALESCE(s.salesname, ''), COALESCE(t.btime, ''), COALESCE(t.etime, '')"
                               " FROM rg.ctmreg r LEFT JOIN st.ctm c ON c.ctmno = r.ctmno LEFT JOIN st.sales s ON s.salesno = r.salesno"
                               " LEFT JOIN rg.rgtime t ON t.hrno = r.hrno%2 ORDER BY r.tradeno, r._rid")
                    .arg(registrationColumns(), number.isEmpty() ? QString() : QStringLiteral(" WHERE r.tradeno = :n")),
                number.isEmpty() ? QVariantMap{} : QVariantMap{{QStringLiteral("n"), number}});
}

QVariantMap registrationVariables(const reporting::ReportTable& set)
{
    // Only row 0 is read, so with several registrations in the set the variables describe the
    // first. An empty set gives an empty map before any row is touched.
    QVariantMap v;
    if (set.rowCount() == 0)
        return v;
    auto at = [&](const char* field) { return set.value(0, QStringView(QString::fromLatin1(field))); };
    // Variable name on the left, set field on the right. The names do not always correspond, as
    // with lcTel from tel1, so both sides need checking when a field is renamed.
    const std::pair<const char*, const char*> copies[] = {
        {"lcTradeno", "tradeno"}, {"lcCtmno", "ctmno"},       {"lcIdtype", "idtype"},     {"lcBirthdate", "birthdate"},
        {"lcRegtype", "regtype"}, {"lcSalesno", "salesno"},   {"lcHelthno", "helthno"},   {"lnRegprice", "regprice"},
        {"lnSaleprice", "saleprice"}, {"lnAmount", "amount"}, {"lcCtmname", "ctmname"},   {"lcDistype", "distype"},
        {"lnAge", "age"},         {"lcRegdate", "regdate"},   {"lcSalesname", "salesname"}, {"lcRegno", "regno"},
        {"lcRegrem", "regrem"},   {"lnDeposit", "deposit"},   {"lcFreason", "freason"},   {"lcIdno", "idno"},
        {"lcTel", "tel1"},        {"lcCmtype", "cmtype"},     {"lcDctype", "dctype"},     {"lcSrno", "srno"},
        {"lcEmprice", "emprice"}, {"lnArrmark", "arrmark"},   {"lnTrmark", "trmark"},     {"lnMedmark", "medmark"},
        {"lnPaymark", "paymark"}, {"lnCancelmk", "cancelmk"}};
    for (const auto& [name, field] : copies)
        v.insert(QLatin1String(name), at(field));
    const int sex = at("sex").toInt();
    v.insert(QStringLiteral("lcSex"), sex == 1 ? QStringLiteral("男") : sex == 2 ? QStringLiteral("女") : QString());
    const QString b = at("btime").toString(), e = at("etime").toString();
    // Eleven characters hold two five-character times and one separator. With both times blank the
    // variable stays blank and slotTime is not called.
    v.insert(QStringLiteral("lcRegtime"), b.isEmpty() && e.isEmpty() ? QString() : slotTime(b, e).left(11));
    return v;
}

store::Result<reporting::ReportTable> periodPrintSet(store::Store& st, const PeriodFilter& f)
{
    QList<FieldDef> defs = registrationDefs();
    for (const char* d : {"ctmname C(50)", "birthdate D", "idno C(10)", "sex I", "tel1 C(20)", "salesname C(10)", "regtime1 C(20)"}) {
        const QString s = QLatin1String(d);
        defs.append(FieldDef::of(s.section(u' ', 0, 0), s.section(u' ', 1).toLatin1().constData()));
    }
    // The constant condition keeps the WHERE clause valid when no criterion is filled in, and lets
    // the others simply be joined with AND.
    QStringList where{QStringLiteral("1 = 1")};
    QVariantMap p;
    // Adds the condition and its parameter together or neither, so the statement has no
    // placeholder without a value. Both ends of a range are inclusive.
    auto bound = [&](const QString& value, const char* condition, const char* name) {
        if (value.trimmed().isEmpty())
            return;
        where.append(QLatin1String(condition));
        p.insert(QLatin1String(name), value.trimmed());
    };
    bound(f.ctmnoFrom, "r.ctmno >= :c1", "c1");
    bound(f.ctmnoTo, "r.ctmno <= :c2", "c2");
    bound(f.salesnoFrom, "r.salesno >= :s1", "s1");
    bound(f.salesnoTo, "r.salesno <= :s2", "s2");
    bound(f.from.isValid() ? f.from.toString(Qt::ISODate) : QString(), "r.regdate >= :d1", "d1");
    bound(f.to.isValid() ? f.to.toString(Qt::ISODate) : QString(), "r.regdate <= :d2", "d2");
    bound(f.regtype, "r.regtype = :t", "t");
    // Ticked marks widen the list among themselves: arrmark and paymark give "(r.arrmark = 1 OR
    // r.paymark = 1)", and the brackets keep the OR apart from the surrounding ANDs. With no mark
    // ticked, or with `all` set, the marks do not restrict the list.
    if (!f.all) {
        QStringList marks;
        for (auto [on, field] : {std::pair{f.arrmark, "arrmark"}, std::pair{f.trmark, "trmark"}, std::pair{f.paymark, "paymark"},
                                 std::pair{f.medmark, "medmark"}, std::pair{f.cancelmk, "cancelmk"}})
            if (on)
                marks.append(QStringLiteral("r.") + QLatin1String(field) + QStringLiteral(" = 1"));
        if (!marks.isEmpty())
            where.append(u'(' + marks.join(QStringLiteral(" OR ")) + u')');
    }
    // The slot text joins both times, for example 09:00~10:30. If either time is null the whole
    // joined text is null, and COALESCE makes it blank.
    return fill(st, defs,
                QStringLiteral("SELECT %1, COALESCE(c.ctmname, ''), COALESCE(c.birthdate, ''), COALESCE(c.idno, ''), COALESCE(c.sex, 0),"
                               " COALESCE(c.tel1, ''), COALESCE(s.salesname, ''), COALESCE(t.btime || '~' || t.etime, '')"
                               " FROM rg.ctmreg r LEFT JOIN st.ctm c ON c.ctmno = r.ctmno LEFT JOIN st.sales s ON s.salesno = r.salesno"
                               " LEFT JOIN rg.rgtime t ON t.hrno = r.hrno WHERE %2 ORDER BY r.tradeno, r._rid")
                    .arg(registrationColumns(), where.join(QStringLiteral(" AND "))),
                p);
}

} // namespace vn::clinic
