#pragma once
// Bookings (`oi!scbook`) without widgets: a customer booked with a staff
// member for a course on a date at a time. The booking form's document,
// the booking search by staff and period, the browse set and the report.
// Only a blank number is refused; a new number already stored is refused
// inside the save's transaction, and an edit of a booking another station
// changed or deleted meanwhile is refused (nothing is overwritten).

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "masters/stockreports.h"
#include "store/cancel.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/viewdef.h"

#include <QDate>
#include <memory>

namespace vn::store {
class DataSession;
}

namespace vn::addons {

// How bookings are numbered.
inline constexpr core::NumberingKind kBookingNumbering{
    .name = "scbook", .modeString = '5', .modePos = core::m5_153_scbookmode, .letterString = '5', .letterPos = core::m5_154_scbookletter,
    .checked = true, .counterTable = "st.stseqno", .counterField = "scbookseqno", .documentTable = "oi.scbook", .numberField = "tradeno",
    .datedTable = nullptr};

store::DocumentKind bookingKind(const core::Globals& g);

class BookingDocument final : public store::DocumentEngine {
public:
    BookingDocument(core::Globals& g, store::DataSession& session);
    store::Status open() override;
    store::DocumentSet& set() override { return *m_doc; }
    store::Cursor& header() const { return *m_doc->header(); }
    QChar numberingMode() const;
    // A new booking dated today; newDefaults fills a booking the set has
    // just appended: the creation date, and the customer given (unchecked).
    store::Status startNew() override;
    store::Status newDefaults(const QString& customer = {});
    store::Result<QString> save() override;

private:
    core::Globals& m_g;
    std::unique_ptr<store::DocumentSet> m_doc;
};

// The names shown beside a booking's codes; blank when not on file.
struct BookingNames {
    QString customer, telephone, staff, course;
};
store::Result<BookingNames> bookingNames(store::Store& st, const QString& ctmno, const QString& ssalesno, const QString& cono);

// `scbooksearch`: the bookings booked from `from` (invalid: no lower limit,
// bookings without a date too) to `to`, of one staff member unless blank,
// in stored order, with the customer's and the course's names.
struct BookingRow {
    QString tradeno;
    QDate bdatadate;
    QString ttime, ctmname, cono, coname;
};
store::Result<QList<BookingRow>> searchBookings(store::Store& st, const QString& staff, const QDate& from, const QDate& to);
// The latest booked date on file (invalid when there is no booking): the
// search and the report offer it as their last date, so bookings ahead show.
store::Result<QDate> latestBookedDate(store::Store& st);

// Every booking with its customer's and course's names, for the browse list.
store::ViewDef bookingBrowseSet();

// `pscbook`: the bookings inside every range (blank upper bounds admit
// every code; course codes compared whole at their full 20 characters),
// with the staff member's, the course's and the customer's names; unsorted.
struct BookingReportRange {
    masters::CodeRange customers, staff, courses;
    QDate from, to;   // booked dates; invalid from: no lower limit
};
store::Result<reporting::PreparedReport> bookingReport(store::Store& st, const core::Globals& g, const BookingReportRange& r,
                                                  const store::CancelWatch& watch = {});

} // namespace vn::addons
