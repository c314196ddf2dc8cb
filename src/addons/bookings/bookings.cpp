/*
 * Holds the data side of the bookings: the document with its defaults and save check, the name
 * lookups, the search, the browse view and the report. The document works through a DocumentSet in
 * the form's session, while the lookups, the search and the report read the tables directly
 * through the store. Dates are compared and bound as ISO text, whose order is also the order in
 * time. Customer, staff and course names are joined from their own tables when they are read.
 */
#include "addons/bookings/bookings.h"

#include "core/numberingkinds.h"
#include "framework/browselist.h"
#include "schema/oi.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/traderules.h"

#include <optional>

namespace vn::addons {

using store::Result;
using store::Status;

store::DocumentKind bookingKind(const core::Globals& g)
{
    store::DocumentKind k;
    k.headerView = QStringLiteral("scbook_v");
    k.numberField = QStringLiteral("tradeno");
    k.refuseChangedElsewhere = true;
    // The numbering goes by datadate, the day the booking is entered, and not by bdatadate, the
    // day it is booked for.
    k.numbering = trade::documentNumbering(g, kBookingNumbering, QStringLiteral("datadate"));
    k.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return k;
}

// The kind is worked out from the globals once, when the document is created, whereas
// numberingMode() reads them at each call.
BookingDocument::BookingDocument(core::Globals& g, store::DataSession& session)
    : m_g(g), m_doc(std::make_unique<store::DocumentSet>(session, bookingKind(g)))
{
}

Status BookingDocument::open() { return m_doc->open(); }

QChar BookingDocument::numberingMode() const
{
    return core::numberingMode(m_g, kBookingNumbering);
}

Status BookingDocument::startNew()
{
    // The defaults are written into the header's new record, so they may only follow a successful
    // append.
    if (Status s = m_doc->appendNew(); !s)
        return s;
    return newDefaults();
}

Status BookingDocument::newDefaults(const QString& customer)
{
    QVariantMap values{{QStringLiteral("datadate"), m_g._xtoday}};
    // Trimmed before it is cut, so leading blanks do not use up any of the ten characters.
    if (!customer.trimmed().isEmpty())
        values.insert(QStringLiteral("ctmno"), customer.trimmed().left(10));
    return header().setValues(values);
}

Result<QString> BookingDocument::save()
{
    const bool adding = header().state() == store::RowState::Appended;
    // A blank number is refused if numbers are typed by hand (mode '1') or if the record already
    // exists. A new record in another mode passes with a blank number, since the document set does
    // the numbering.
    if ((numberingMode() == u'1' || !adding) && header().value(QStringLiteral("tradeno")).toString().trimmed().isEmpty())
        return Status::fail(QStringLiteral("S 預約單號無法為空白,故不可存檔"));
    auto saved = m_doc->save();
    // Reset only after a successful save; a refused or failed one leaves the status as it was.
    if (saved)
        m_g._xtelstatus = 0;
    return saved;
}

Result<BookingNames> bookingNames(store::Store& st, const QString& ctmno, const QString& ssalesno, const QString& cono)
{
    // Each name is a subselect of its own with coalesce, so the query gives one row even if none
    // of the codes exists, and an unknown or empty code gives an empty name without disturbing the
    // others.
    auto q = st.exec(QStringLiteral("SELECT coalesce((SELECT ctmname FROM st.ctm WHERE ctmno = :c), ''), coalesce((SELECT tel1 FROM st.ctm WHERE ctmno = :c), ''), "
                                    "coalesce((SELECT salesname FROM st.sales WHERE salesno = :s), ''), "
                                    "coalesce((SELECT coname FROM oi.course WHERE cono = :k), '')"),
                     {{QStringLiteral("c"), ctmno.trimmed()}, {QStringLiteral("s"), ssalesno.trimmed()}, {QStringLiteral("k"), cono.trimmed()}});
    if (!q)
        return q.status();
    BookingNames n;
    if (q->next())
        n = {q->value(0).toString().trimmed(), q->value(1).toString().trimmed(), q->value(2).toString().trimmed(), q->value(3).toString().trimmed()};
    return n;
}

Result<QDate> latestBookedDate(store::Store& st)
{
    auto v = st.scalar(QStringLiteral("SELECT max(bdatadate) FROM oi.scbook"));
    if (!v)
        return v.status();
    // An empty table is no failure: max() is then NULL and the result is an invalid date. Callers
    // therefore check both the result and the date.
    return v->isValid() ? QDate::fromString(v->toString(), Qt::ISODate) : QDate();
}

Result<QList<BookingRow>> searchBookings(store::Store& st, const QString& staff, const QDate& from, const QDate& to)
{
    // The upper limit always applies; the other conditions join only if they are given. Staff A01
    // without a start date gives "b.bdatadate <= :to AND b.ssalesno = :s".
    QString where = QStringLiteral("b.bdatadate <= :to");
    QVariantMap params{{QStringLiteral("to"), to.toString(Qt::ISODate)}};
    if (from.isValid()) {
        where += QStringLiteral(" AND b.bdatadate >= :from");
        params.insert(QStringLiteral("from"), from.toString(Qt::ISODate));
    }
    if (!staff.trimmed().isEmpty()) {
        where += QStringLiteral(" AND b.ssalesno = :s");
        params.insert(QStringLiteral("s"), staff.trimmed());
    }
    // The left joins keep a booking whose customer or course is no longer on file; its name is
    // then empty. The values are bound as parameters, so only fixed text goes into %1.
    auto q = st.exec(QStringLiteral("SELECT b.tradeno, b.bdatadate, b.ttime, coalesce(c.ctmname, ''), b.cono, coalesce(k.coname, '') FROM oi.scbook b "
                                    "LEFT JOIN st.ctm c ON c.ctmno = b.ctmno LEFT JOIN oi.course k ON k.cono = b.cono WHERE %1 ORDER BY b._rid")
                         .arg(where),
                     params);
    if (!q)
        return q.status();
    QList<BookingRow> rows;
    // The values fill BookingRow by position, so the order of the SELECT list must match the order
    // of its members.
    while (q->next())
        rows.append({q->value(0).toString().trimmed(), QDate::fromString(q->value(1).toString(), Qt::ISODate), q->value(2).toString().trimmed(),
                     q->value(3).toString().trimmed(), q->value(4).toString().trimmed(), q->value(5).toString().trimmed()});
    return rows;
}

store::ViewDef bookingBrowseSet()
{
    store::ViewBuilder b(QStringLiteral("oi"), QStringLiteral("scbook_brs"), QStringLiteral("oi.scbook"));
    b.allFieldsOf(schema::MakeTable_SCBOOK());
    b.field(QStringLiteral("ctmname"), "C(50)", QStringLiteral("ctm.ctmname"));
    b.field(QStringLiteral("coname"), "C(100)", QStringLiteral("course.coname"));
    // The date orders sort and find the dates as their eight digits.
    b.field(QStringLiteral("datekey"), "C(8)", QStringLiteral("replace(scbook.datadate, '-', '')"));
    // '2024-03-05' becomes '20240305', which as text still sorts by date.
    b.field(QStringLiteral("bdatekey"), "C(8)", QStringLiteral("replace(scbook.bdatadate, '-', '')"));
    // The aliases scbook, ctm and course must stay as they are, because the field expressions
    // above refer to them.
    const QString from = QStringLiteral("oi.scbook scbook")
        + framework::BrowseList::partnerJoin(QStringLiteral("st.ctm"), QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("scbook.ctmno"))
        + framework::BrowseList::partnerJoin(QStringLiteral("oi.course"), QStringLiteral("course"), QStringLiteral("cono"), QStringLiteral("scbook.cono"));
    return framework::BrowseList::sortable(b.from(from).build());
}

// Selects the bookings within the ranges, with all fields of the table plus three names, and packs
// the rows with what the layout rpscbook needs.
Result<reporting::PreparedReport> bookingReport(store::Store& st, const core::Globals& g, const BookingReportRange& r, const store::CancelWatch& watch)
{
    // The field list and the SELECT list are built side by side and must keep the same order,
    // since the fields describe the selected columns.
    QList<store::FieldDef> fields = schema::MakeTable_SCBOOK().fields;
    QStringList columns;
    for (const store::FieldDef& f : fields)
        columns << QStringLiteral("b.") + f.name;
    // These three fields answer to the three expressions appended to the columns just below:
    // staff, course, customer.
    for (auto [name, notation] : {std::pair{"salesname", u"C(10)"}, {"coname", u"C(100)"}, {"ctmname", u"C(50)"}})
        fields << *store::FieldDef::parse(QLatin1String(name), notation);
    columns << QStringLiteral("coalesce(s.salesname, '')") << QStringLiteral("coalesce(k.coname, '')") << QStringLiteral("coalesce(c.ctmname, '')");
    QVariantMap params;
    QStringList where;
    // Adds the conditions for one code range. The lower limit is always set, and a blank one lets
    // every non-null code through; the upper limit is left out if blank. Customers from A01 to
    // blank give only "b.ctmno >= :clo" with the value A01.
    auto range = [&](const masters::CodeRange& c, const QString& column, const QString& key, int width) {
        where << QStringLiteral("%1 >= :%2lo").arg(column, key);
        params.insert(key + QStringLiteral("lo"), c.from.left(width).trimmed());
        if (!c.to.trimmed().isEmpty()) {
            where << QStringLiteral("%1 <= :%2hi").arg(column, key);
            params.insert(key + QStringLiteral("hi"), c.to.left(width).trimmed());
        }
    };
    // The one-letter keys keep the parameter names apart (:clo, :slo, :klo), and the widths cut
    // overlong input before it is compared.
    range(r.customers, QStringLiteral("b.ctmno"), QStringLiteral("c"), 10);
    range(r.staff, QStringLiteral("b.ssalesno"), QStringLiteral("s"), 10);
    range(r.courses, QStringLiteral("b.cono"), QStringLiteral("k"), 20);
    if (r.from.isValid()) {
        where << QStringLiteral("b.bdatadate >= :dfrom");
        params.insert(QStringLiteral("dfrom"), r.from.toString(Qt::ISODate));
    }
    where << QStringLiteral("b.bdatadate <= :dto");
    // The end date is always part of the query. PscbookForm::build() returns before this call if
    // it has no valid one.
    params.insert(QStringLiteral("dto"), r.to.isValid() ? r.to.toString(Qt::ISODate) : QString());
    const QString sql = QStringLiteral("SELECT %1 FROM oi.scbook b LEFT JOIN st.sales s ON s.salesno = b.ssalesno LEFT JOIN oi.course k ON k.cono = b.cono "
                                       "LEFT JOIN st.ctm c ON c.ctmno = b.ctmno WHERE %2 ORDER BY b._rid")
                            .arg(columns.join(u','), where.join(QStringLiteral(" AND ")));
    // Cancelling is set up only if the caller passed an active watch. The scope is closed right
    // after the selection, before its result is examined, so it covers this one query and nothing
    // later.
    std::optional<store::CancelScope> scope;
    if (watch.active())
        scope.emplace(st, watch);
    auto rows = masters::selectReportTable(st, sql, params, fields);
    scope.reset();
    if (!rows)
        return rows.status();
    reporting::PreparedReport out;
    out.rows = std::move(*rows);
    const trade::Decimals d = trade::documentDecimals(g);
    // The numbers of decimals go to the layout as text variables, taken from the same settings as
    // the trade documents.
    out.variables = {{QStringLiteral("cQtydec"), QString::number(d.quantity)},
                     {QStringLiteral("cPridec"), QString::number(d.price)},
                     {QStringLiteral("cAmodec"), QString::number(d.amount)}};
    out.layout = QStringLiteral("rpscbook");
    out.emptyMessage = QStringLiteral("S 查無資料");
    out.sql = sql;
    return out;
}

} // namespace vn::addons
