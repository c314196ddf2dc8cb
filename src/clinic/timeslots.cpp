/*
 * Looks up registration time slots and builds the queries behind the registration form's lists. A
 * fixed table ties each picker to its field and width; from it a view definition is made, and
 * ViewQuery turns that into SQL. The list functions run the same definitions that the pickers
 * receive, so both show the same rows in the same order. Nothing is kept between calls except the
 * constant table, and a failed statement comes back as the status of the result.
 */
#include "clinic/timeslots.h"

#include "core/textsplit.h"
#include "store/store.h"
#include "store/viewquery.h"

namespace vn::clinic {

using store::Result;

QString slotTime(const QString& btime, const QString& etime) { return btime + u'~' + etime; }

// A blank code is answered without a query. An unknown code also gives an empty text and not a
// failure, so a caller can tell only a database error apart.
Result<QString> slotTimeOf(store::Store& st, const QString& hrno)
{
    if (hrno.trimmed().isEmpty())
        return QString();
    auto q = st.exec(QStringLiteral("SELECT btime, etime FROM rg.rgtime WHERE hrno = :h"), {{QStringLiteral("h"), hrno.trimmed()}});
    if (!q)
        return q.status();
    return q->next() ? slotTime(q->value(0).toString(), q->value(1).toString()) : QString();
}

QString slotCode(const QString& typed) { return core::rtrim(typed).toUpper(); }

// Counts the registrations that name the slot. A failed count is returned as an error, which a
// caller about to delete must not take for "not in use".
Result<bool> slotInUse(store::Store& st, const QString& hrno)
{
    auto n = st.scalar(QStringLiteral("SELECT count(*) FROM rg.ctmreg WHERE hrno = :h"), {{QStringLiteral("h"), hrno.trimmed()}});
    if (!n)
        return n.status();
    return n->toInt() > 0;
}

// The list is built on the first call and lives until the program ends, so the pointers
// usedValuesPicker() hands out into it stay valid.
const QList<UsedValuesPicker>& usedValuesPickers()
{
    static const QList<UsedValuesPicker> list = {
        {"lookidtype", "idtype", "身份別選擇視窗", "身份別", 30},
        {"lookregtype", "regtype", "掛號別選擇視窗", "掛號別", 30},
        {"lookdistype", "distype", "優待別選擇視窗", "優待別", 30},
        {"lookcmtype", "cmtype", "科別選擇視窗", "科別", 40},
        {"lookdctype", "dctype", "", "種類", 40},
        {"lookregrem", "regrem", "掛號囑咐選擇視窗", "掛號囑咐", 60},
    };
    return list;
}

// Matches the picker's name or its field without regard to case: "lookidtype" and "IDTYPE" both
// find the first entry. Gives nullptr when neither matches.
const UsedValuesPicker* usedValuesPicker(const QString& form)
{
    for (const UsedValuesPicker& p : usedValuesPickers())
        if (form.compare(QLatin1String(p.form), Qt::CaseInsensitive) == 0 || form.compare(QLatin1String(p.field), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// A column name cannot be bound as a parameter, so it is put into the SQL text and must come from
// the picker table. Grouping leaves one row per value, and min(_rid) gives that row a
// registration's identity. A width of 30 becomes the type "C(30)".
store::ViewDef usedValuesSet(const UsedValuesPicker& p)
{
    const QString field = QLatin1String(p.field);
    const QByteArray type = QByteArrayLiteral("C(") + QByteArray::number(p.width) + ')';
    return store::ViewBuilder("rg", QLatin1String(p.form), "rg.ctmreg")
        .from(QStringLiteral("(SELECT min(_rid) AS _rid, %1 FROM rg.ctmreg WHERE %1 <> '' GROUP BY %1) ctmreg").arg(field))
        .field(field, type.constData())
        .orderBy(field)
        .build();
}

Result<QStringList> usedValues(store::Store& st, const QString& field)
{
    const UsedValuesPicker* p = usedValuesPicker(field);
    if (!p)
        return Result<QStringList>::fail(QStringLiteral("no used-values list for %1").arg(field));
    auto q = st.exec(store::ViewQuery::selectSql(usedValuesSet(*p)));
    if (!q)
        return q.status();
    QStringList out;
    // Column 0 is the row identity; the value itself follows it.
    while (q->next())
        out.append(q->value(1).toString());
    return out;
}

namespace {

// Every slot with every bookable doctor (only :hrdoctor when it is filled),
// a slot without one once with blank doctor columns, and the people booked
// on :hrdate for a report, a first visit and otherwise.
const char* kSlotDoctors =
    "SELECT row_number() OVER (ORDER BY t.hrno, COALESCE(d.salesno, '')) AS _rid, t.hrno AS hrno,"
    " COALESCE(d.salesno, '') AS salesno, COALESCE(d.salesname, '') AS salesname, t.btime || '~' || t.etime AS regtime,"
    " COALESCE(SUM(CASE WHEN r.rptmk = 1 THEN r.regpeople ELSE 0 END), 0) AS rptmk,"
    " COALESCE(SUM(CASE WHEN r.firstmk = 1 THEN r.regpeople ELSE 0 END), 0) AS firstmk,"
    " COALESCE(SUM(CASE WHEN r.rptmk = 0 AND r.firstmk = 0 THEN r.regpeople ELSE 0 END), 0) AS othermk"
    " FROM rg.rgtime t"
    " LEFT JOIN st.sales d ON d.domark = 1 AND d.bkmark = 1 AND (:hrdoctor = '' OR d.salesno = :hrdoctor)"
    " LEFT JOIN rg.ctmreg r ON r.hrno = t.hrno AND r.salesno = d.salesno AND r.regdate = :hrdate"
    " WHERE t.hrno <> ''"
    " GROUP BY t.hrno, d.salesno, d.salesname, t.btime, t.etime";

} // namespace

// The grouped query is wrapped as a derived table, so its sums can be treated as plain fields. The
// order of the fields here fixes the column numbers slotDoctors() reads, so change both together.
store::ViewDef slotDoctorSet()
{
    return store::ViewBuilder("rg", "lookhrno", "rg.rgtime")
        .from(QStringLiteral("(") + QLatin1String(kSlotDoctors) + QStringLiteral(") rgtime"))
        .field(QStringLiteral("hrno"), "C(10)")
        .field(QStringLiteral("salesno"), "C(10)")
        .field(QStringLiteral("salesname"), "C(10)")
        .field(QStringLiteral("regtime"), "C(11)")
        .field(QStringLiteral("rptmk"), "I")
        .field(QStringLiteral("firstmk"), "I")
        .field(QStringLiteral("othermk"), "I")
        .orderBy(QStringLiteral("hrno, salesno"))
        .build();
}

// The keys must match the placeholders in the slot query. A doctor of blanks only is trimmed to
// '', which switches the doctor filter off.
QVariantMap slotDoctorValues(const QDate& regdate, const QString& salesno)
{
    return {{QStringLiteral("hrdate"), regdate.toString(Qt::ISODate)}, {QStringLiteral("hrdoctor"), salesno.trimmed()}};
}

Result<QList<SlotDoctorRow>> slotDoctors(store::Store& st, const QDate& regdate, const QString& salesno)
{
    auto q = st.exec(store::ViewQuery::selectSql(slotDoctorSet()), slotDoctorValues(regdate, salesno));
    if (!q)
        return q.status();
    QList<SlotDoctorRow> out;
    while (q->next()) {
        SlotDoctorRow r;
        r.hrno = q->value(1).toString();
        r.salesno = q->value(2).toString();
        r.salesname = q->value(3).toString();
        r.regtime = q->value(4).toString();
        // A registration marked both as report and as first visit counts in both sums: 2 people
        // add 2 to each and none to othermk. The three numbers therefore need not add up to the
        // people booked.
        r.rptmk = q->value(5).toLongLong();
        r.firstmk = q->value(6).toLongLong();
        r.othermk = q->value(7).toLongLong();
        out.append(r);
    }
    return out;
}

} // namespace vn::clinic
