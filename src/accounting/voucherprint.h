#pragma once
// The voucher prints: one voucher's lines as a print table, filled to whole
// pages of ten lines (plain paper, pre-printed form, A5) with the marker
// line "***   以   下   空   白   ***" and blank lines, and left as they are
// on A4, with the values the four voucher layouts print. Journal, cash and
// closed-year voucher prints, single or continuous, share this fill.

#include "reporting/reportdata.h"
#include "store/result.h"

#include <QVariantMap>

namespace vn::core { struct Globals; }
namespace vn::store { class Store; }

namespace vn::accounting {

inline constexpr int kVoucherPageLines = 10;
// The memo of the first filler line.
QString voucherFillMarker();

// The print form of 3:244: "0" plain paper, "1" pre-printed form, "2" A5,
// "3" A4 (never filled); read from the settings.
QString voucherPrintForm(const core::Globals& g);
// The layout of a voucher print by 3:244: "rpaccfmt", "rpaccform",
// "rpaccfmta5", "rpaccfmta4" (any other value "rpaccfmt"); `cash` gives
// the cash voucher layouts "rpcashaccfmt", … "rpcashaccfmtA4".
QString voucherLayout(const QString& printForm, bool cash = false);

// The page fill of one voucher whose print rows are rows[firstRow..end):
// unless the form is "3" (A4) and when the line count is not a multiple of
// ten, one row whose `memo` column reads the marker, then empty rows until
// the voucher's rows are a multiple of ten. Columns named in `carried`
// (the voucher number, say, for a continuous print grouping by it) are
// copied into the added rows from the voucher's last line. Answers the
// voucher's pages, nTotalpage: its lines divided by ten, rounded up (0 for
// a voucher without lines).
// `pageLines` is the lines a page holds (eight on the eight-line layouts).
int voucherPrint(reporting::ReportTable& rows, const QString& printForm, int firstRow = 0,
                 const QStringList& carried = {}, int pageLines = kVoucherPageLines);

// The print rows of voucher lines: every field of `lineTable` (alias `l`)
// for the rows `where` selects, in `order`, then `itemname` and `eitemname`
// of the line's account (blank when the chart lacks it).
store::Result<reporting::ReportTable> voucherLineRows(store::Store& st, const QString& lineTable, const QString& where,
                                                      const QVariantMap& params, const QString& order);
// cPridec, the amount decimals of 3:242, and cPripic, its 14-character picture.
void setVoucherAmountPicture(const core::Globals& g, QVariantMap& variables);

// Where the voucher is kept.
enum class VoucherBook { Journal, Cash, History };

struct VoucherPrintJob {
    // Every field of the voucher's lines in line order, then `itemname` and
    // `eitemname` of the line's account in the chart (blank when the chart
    // lacks it), filled by voucherPrint.
    reporting::ReportTable rows;
    // cAccno, cTitleno, dAccdate, dIndate, nPno, cCheckman, cAcsource,
    // cTradeno, cMemo of the header; nTpricea and nTpriceb, the line sums;
    // nTotalpage; cPridec (3:242) and cPripic, the amount picture.
    QVariantMap variables;
    QString layout;
};

// The print of the stored voucher `accno`; a number not stored is refused
// with "此資料不在檔內".
store::Result<VoucherPrintJob> voucherPrintJob(store::Store& store, const core::Globals& g, const QString& accno,
                                               VoucherBook book = VoucherBook::Journal);

} // namespace vn::accounting
