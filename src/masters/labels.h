#pragma once
// Goods labels and barcode labels, without windows.
//
// Goods labels (`plabelg`): the goods of a code range (and kind) with a
// count each, edited in the count grid, then one print row per label for
// the layout `lplabelg` (A4, three across, 67 x 48 mm).
//
// Barcode labels (`plabelg2`): rows from a code range or from the lines of
// one sales document, cut to the widths of the settings, edited in the
// count grid, checked (counts 0 to 9999, every barcode encodable in
// Code 39) and sent to the output setting 3:28 names:
//   0 the layout lplabelg2 to the preview      1 the layout glabel printed
//   2 barcode.txt and the SBPL writer          3 the PPLA writer
//   4 the EZPL writer                          5 barcode.CSV
//   6 the TSPL writer                          7 the layout lplabelg3 printed
// Every output applies each row's count; a count of 0 gives no label.

#include "core/globals.h"
#include "masters/labelprinter.h"
#include "reporting/reportdata.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::reporting {
class ReportSession;
}

namespace vn::masters {

// ---- goods labels ---------------------------------------------------------------

struct GoodsLabelRow {
    QString goodno, goodname;
    store::Decimal count = store::Decimal(1);
    store::Decimal nw;
    QString gwunit, udcname1, udcname2, udcname3;
};

// The goods from `from` to `to` (inclusive), of `kind` when it is not blank,
// in code order, each with the count 1.
store::Result<QList<GoodsLabelRow>> goodsLabelRows(store::Store& st, const QString& from, const QString& to, const QString& kind);
// The grid's lookup on leaving a goods code: the cells still empty (a blank
// name, unit or user field, a count or net weight of 0) take the goods'
// values, the count 1. False when no goods has that exact code.
store::Result<bool> fillFromGoods(store::Store& st, GoodsLabelRow& row);
// The headers of the three user-field columns (settings 2:180, 2:188, 2:196).
QStringList goodsUserFieldCaptions(const core::Globals& g);
// The first row whose count is not 0 to 999 (from 1), or nothing.
std::optional<int> goodsCountOutOfRange(const QList<GoodsLabelRow>& rows);
// The print table: rows with a blank code left out, one row per label (the
// whole part of the count), every goods column, those of the label filled.
store::Result<reporting::ReportTable> goodsLabelTable(store::Store& st, const QList<GoodsLabelRow>& rows);

// ---- barcode labels --------------------------------------------------------------

struct BarcodeLabelSettings {
    bool barcodeIsCode = true;   // 3:27 "0": the goods code; "1": gbarcode
    int output = 0;              // 3:28
    int barcodeWidth = 20;       // 3:29
    int nameWidth = 40;          // 3:31
    int priceWidth = 14;         // 3:33
    bool script = false;         // 3:39 "1"
    QString printer;             // 3:40, trimmed
    int priceDecimals = 0;       // main 251
    int quantityDecimals = 0;    // main 250
    int amountDecimals = 0;      // main 252
};
BarcodeLabelSettings barcodeLabelSettings(const core::Globals& g);

struct BarcodeSelection {
    QString from, to;            // goods code range
    QString kind;                // blank: every kind
    int count = 1;               // 列印數量 of range printing
    QString tradeno;             // a sales document: its lines instead of the range
};

struct BarcodeLabel {
    QString goodno, goodname, gbarcode;
    store::Decimal listprice;
    int nw = 0;                  // the label count
    QString kindno;
};

// The rows before the count grid: a document's lines (goods on file without
// a no-label mark, in line order, the quantity rounded as the count) or the
// goods of the range without a no-label mark, then the kind filter; texts cut
// to their widths at a character boundary.
store::Result<QList<BarcodeLabel>> barcodeLabelRows(store::Store& st, const BarcodeSelection& sel, const BarcodeLabelSettings& s);
// After the grid: rows with a blank code dropped; with 3:27 "0" the barcode
// is the goods code cut to the barcode width.
QList<BarcodeLabel> confirmedLabels(QList<BarcodeLabel> rows, const BarcodeLabelSettings& s);
// The refusal of a count outside 0 to 9999, naming the row (from 1); ok else.
store::Status checkLabelCounts(bool english, const QList<BarcodeLabel>& rows);
// The refusal of barcodes Code 39 cannot encode, naming each goods code.
store::Status checkLabelBarcodes(bool english, const QList<BarcodeLabel>& rows);

// The label texts: the price in `width` with the price decimals, leading
// blanks removed (the raw writers use a width of 10).
QString labelPriceText(const store::Decimal& price, int width, int decimals);

// The printer jobs of the raw outputs.
LabelJob argoxJob(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s);
LabelJob godexJob(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s);
LabelJob tscJob(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s);
LabelJob satoJob(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s);

// barcode.txt: one line a row of gbarcode, goodname, listprice and the count
// as four digits, at their widths, code page 950, numbers right-aligned.
QByteArray barcodeText(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s);
// barcode.CSV: the header gbarcode, goodname, listprice, pnw and a line a
// row (RFC 4180, texts without trailing blanks, the count as four digits).
QByteArray barcodeCsv(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s);

// The layout table of the layout outputs (gbarcode, goodname, listprice,
// goodno, nw): each row repeated its count of times.
reporting::ReportTable barcodeLabelTable(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s);

// The values the label script sees by name.
QVariantMap labelScriptValues(const BarcodeSelection& sel, const BarcodeLabelSettings& s);

// Runs output 3:28 over the confirmed, checked rows. `target` makes the
// printer target of a setting (labelTarget by default); `say` shows a
// message. Layout outputs go through the report session.
struct LabelOutput {
    reporting::ReportSession* reports = nullptr;
    std::function<std::unique_ptr<LabelTarget>(const QString&)> target;
    std::function<void(const QString&)> say;
    bool english = false;
};
store::Status runLabelOutput(const LabelOutput& out, const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s);

} // namespace vn::masters
