#pragma once
// Printer set-up and the printer settings kept in layouts:
// `setprinter` shows the page set-up dialog and records what the user
// chose as rows (`csResult`); `set92pzno` copies the current printer's
// paper and copies into one layout's printer settings; `allrptset` clears
// the printer settings of every layout so each prints with the printer's
// settings of the moment.

#include "reporting/reportsession.h"

#include <QDialog>

class QPrinter;

namespace vn::reporting {

// The rows of csResult (src, name, value) for the printer as it is set up:
// the page set-up (sizes and margins in hundredths of a millimetre), the
// device's settings and its names. Values are texts with two decimals;
// the paper width and height rows hold their number divided by 10.
ReportTable csResultFor(const QPrinter& printer, bool english);

// The page set-up dialog on the session's printer; the rows when the user
// confirmed, nullopt when cancelled (nothing is recorded then).
std::optional<ReportTable> setprinter(ReportSession& s);

// The print bar's printer set-up: with main setting 85 "1" setprinter (the
// rows are only recorded), otherwise the page set-up dialog of the printer.
void printerSetup(ReportSession& s);
// The printer-choice dialog: the printer chosen becomes the session's
// printer for all later output; cancelling changes nothing.
bool choosePrinter(ReportSession& s);
// The library's printer choice: with main setting 60 "0" the page set-up
// dialog of the session's printer, otherwise the printer-choice dialog.
// Answers whether the user confirmed; a cancel changes nothing.
bool getPrn(ReportSession& s);

// With main setting 92 not "0": rewrites the PAPERSIZE=, PAPERWIDTH=,
// PAPERLENGTH=, DEFAULTSOURCE= and COPIES= lines of the layout's printer
// settings from the printer (copies of 0 or less count as 1); other lines
// stay, the scan ends at the first empty line and what follows it is
// dropped; no line is added.
store::Status set92pzno(ReportSession& s, const QString& layoutFile, const QPrinter& printer);

// Clears the printer settings of every report and label layout of the
// layouts folder, with the wait texts and the final message.
store::Status allrptset(ReportSession& s);

// The form `allrptset`: caption, warning label, confirm and close.
class AllReportReset : public QDialog {
    Q_OBJECT
public:
    explicit AllReportReset(ReportSession& s, QWidget* parent = nullptr);
    void confirm();

private:
    ReportSession& m_s;
};

} // namespace vn::reporting
