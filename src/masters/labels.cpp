/*
 * Reads goods from the database into label rows and turns those rows into print tables, printer
 * jobs or files. Goods labels go from goodsLabelRows through an edit by the caller to
 * goodsLabelTable, one table row per label. Barcode labels go through a longer chain:
 * barcodeLabelRows, confirmedLabels, the two checks, then runLabelOutput, which picks one output
 * by number. That order matters, because confirmedLabels may replace the barcode the checks look
 * at, and the writers rely on counts the checks have passed. Nothing is kept between calls; the
 * settings are read once into BarcodeLabelSettings and handed to each step.
 */
#include "masters/labels.h"

#include "masters/codetables.h"

#include "core/cp950.h"
#include "core/csvfile.h"
#include "core/settingpositions.h"
#include "reporting/render.h"
#include "reporting/reportlibraries.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "store/catalog.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"
#include "store/decimalvalue.h"

#include <QDir>
#include <QSaveFile>

namespace vn::masters {

using store::Decimal;
using store::Result;
using store::Status;

namespace {

// Cuts blanks at the end only, where QString::trimmed() would take the leading ones too. A text of
// nothing but blanks becomes empty.
QString trimmedRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The integer part, cut toward zero and not rounded: 2.75 is held as 275 units at scale 2, and 275
// / 100 gives 2; -0.5 gives 0. A value beyond the range of int is taken at its bound.
int wholePart(const Decimal& d)
{
    std::int64_t scale = 1;
    for (int i = 0; i < d.scale(); ++i)
        scale *= 10;
    const std::int64_t whole = d.units() / scale;
    return int(std::clamp<std::int64_t>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The fallback stands in for a blank or non-numeric setting only. A stored "0" is a valid number
// and comes back as 0, so callers with a lower bound clamp the result afterwards.
int number(const QString& twoDigits, int fallback)
{
    bool ok = false;
    const int v = twoDigits.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Text padded with blanks to `bytes` code-page positions (cut first).
QByteArray fixedText(const QString& text, int bytes)
{
    // The cut falls between characters, so a two-byte character that would straddle the limit is
    // dropped whole and a blank fills its place: three such characters in 5 positions give two
    // characters (4 bytes) and one blank.
    QByteArray b = core::toCp950(core::leftCp950(text, bytes));
    return b + QByteArray(std::max<qsizetype>(0, bytes - b.size()), ' ');
}

// Pads but never cuts: 7 gives "0007", while 12345 would keep its five digits and shift a
// fixed-width line. checkLabelCounts keeps counts at 9999 or below.
QString fourDigits(int n) { return QString::number(n).rightJustified(4, u'0'); }

// The 43 characters Code 39 carries as data. The asterisk is left out because the symbology keeps
// it for the start and stop sign; lower-case letters are not part of the set.
const char kCode39[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

} // namespace

// ---- goods labels ---------------------------------------------------------------

Result<QList<GoodsLabelRow>> goodsLabelRows(store::Store& st, const QString& from, const QString& to, const QString& kind)
{
    QString sql = QStringLiteral("SELECT goodno, goodname, nw, gwunit, udcname1, udcname2, udcname3 FROM st.goods "
                                 "WHERE goodno BETWEEN :b AND :e");
    // The codes are bound as parameters and not joined into the SQL text. A range whose start
    // sorts after its end matches nothing and gives an empty list, not a failure.
    QVariantMap p{{QStringLiteral("b"), from.trimmed()}, {QStringLiteral("e"), to.trimmed()}};
    if (!kind.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND kindno = :k");
        p.insert(QStringLiteral("k"), kind.trimmed());
    }
    // _rid settles the order of rows that share a goods code, so repeated runs list them alike.
    auto q = st.exec(sql + QStringLiteral(" ORDER BY goodno, _rid"), p);
    if (!q)
        return q.status();
    QList<GoodsLabelRow> out;
    while (q->next()) {
        // The count is not read from the table; it stays at the 1 that GoodsLabelRow starts with.
        // The value indexes follow the column order of the SELECT above, so the two must change
        // together.
        GoodsLabelRow r;
        r.goodno = q->value(0).toString();
        r.goodname = q->value(1).toString();
        r.nw = storedDecimal(q->value(2));
        r.gwunit = q->value(3).toString();
        r.udcname1 = q->value(4).toString();
        r.udcname2 = q->value(5).toString();
        r.udcname3 = q->value(6).toString();
        out.append(r);
    }
    return out;
}

Result<bool> fillFromGoods(store::Store& st, GoodsLabelRow& row)
{
    // goodno is not selected here, so the indexes run one lower than in goodsLabelRows. The row is
    // changed only after a record has been found: on a failed query or an unknown code the
    // caller's cells stay as they were.
    auto q = st.exec(QStringLiteral("SELECT goodname, nw, gwunit, udcname1, udcname2, udcname3 FROM st.goods WHERE goodno = :g"),
                     {{QStringLiteral("g"), row.goodno.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return false;
    auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    if (blank(row.goodname))
        row.goodname = q->value(0).toString();
    // A count of 0 cannot be told from an untouched cell, so it becomes 1 here; the same holds for
    // a net weight of 0, which takes the value on file.
    if (row.count.isZero())
        row.count = Decimal(1);
    if (row.nw.isZero())
        row.nw = storedDecimal(q->value(1));
    if (blank(row.gwunit))
        row.gwunit = q->value(2).toString();
    if (blank(row.udcname1))
        row.udcname1 = q->value(3).toString();
    if (blank(row.udcname2))
        row.udcname2 = q->value(4).toString();
    if (blank(row.udcname3))
        row.udcname3 = q->value(5).toString();
    return true;
}

QStringList goodsUserFieldCaptions(const core::Globals& g)
{
    return {g.get2mark(core::m2_180_udcname1cap, 8).trimmed(), g.get2mark(core::m2_188_udcname2cap, 8).trimmed(),
            g.get2mark(core::m2_196_udcname3cap, 8).trimmed()};
}

std::optional<int> goodsCountOutOfRange(const QList<GoodsLabelRow>& rows)
{
    // The decimal itself is compared, not its whole part: 999 passes, 999.5 and -0.5 are refused,
    // and 2.5 passes and later gives two labels. Rows with a blank code are checked as well,
    // although goodsLabelTable skips them.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].count.isNegative() || rows[i].count > Decimal(999))
            return i + 1;
    return std::nullopt;
}

Result<reporting::ReportTable> goodsLabelTable(store::Store& st, const QList<GoodsLabelRow>& rows)
{
    const store::TableDef* goods = st.catalog().table(QStringLiteral("st.goods"));
    if (!goods)
        return Status::fail(QStringLiteral("no table st.goods"));
    // Built from the catalog's fields of st.goods, so a layout can name any goods column; those
    // not set below keep what appendRow gives them.
    reporting::ReportTable table(goods->fields);
    // The column positions are looked up once, before the loop. This array and `values` below run
    // in parallel, so a column added to one needs its partner at the same place in the other, and
    // the loop bound of 7 raised.
    const int cols[] = {table.column(u"goodno"), table.column(u"goodname"), table.column(u"nw"), table.column(u"gwunit"),
                        table.column(u"udcname1"), table.column(u"udcname2"), table.column(u"udcname3")};
    for (const GoodsLabelRow& r : rows) {
        if (r.goodno.trimmed().isEmpty())
            continue;
        const QVariant values[] = {r.goodno, r.goodname, QVariant::fromValue(r.nw), r.gwunit, r.udcname1, r.udcname2, r.udcname3};
        // Counts of 2, 0 and 1.5 on three rows give 2 + 0 + 1 = 3 table rows. The count is worked
        // out once per goods, and a negative one gives no row.
        for (int k = 0, n = std::max(0, wholePart(r.count)); k < n; ++k) {
            const int row = table.appendRow();
            for (int c = 0; c < 7; ++c)
                if (Status s = table.set(row, cols[c], values[c]); !s)
                    return s;
        }
    }
    return table;
}

// ---- barcode labels --------------------------------------------------------------

BarcodeLabelSettings barcodeLabelSettings(const core::Globals& g)
{
    const QString three = QStringLiteral("3");
    BarcodeLabelSettings s;
    // Anything but "1", a blank setting included, selects the goods code as the barcode.
    s.barcodeIsCode = g.getNmark(three, core::m3_27_labelbarcode, 1) != u"1";
    // The number is not limited here. One that runLabelOutput has no case for ends there as ok,
    // with nothing put out.
    s.output = number(g.getNmark(three, core::m3_28_labeloutput, 1), 0);
    // Widths beyond what the settings form allows are taken at its bounds.
    s.barcodeWidth = std::clamp(number(g.getNmark(three, core::m3_29_barcodewidth, 2), 20), 5, 25);
    // The upper bounds of the three widths, 25, 40 and 14, are also the column sizes in
    // barcodeLabelTable; raising one here without the other would let texts outgrow their column.
    // A blank name width becomes 40, a stored 5 becomes 10.
    s.nameWidth = std::clamp(number(g.getNmark(three, core::m3_31_namewidth, 2), 40), 10, 40);
    s.priceWidth = std::clamp(number(g.getNmark(three, core::m3_33_pricewidth, 2), 14), 1, 14);
    s.script = g.getNmark(three, core::m3_39_labelscript, 1) == u"1";
    s.printer = g.getNmark(three, core::m3_40_labelprinter, 50).trimmed();
    s.priceDecimals = std::clamp(number(g.getmark(trade::m251_pricedec, 1), 0), 0, 4);
    s.quantityDecimals = std::clamp(number(g.getmark(trade::m250_qtydec, 1), 0), 0, 4);
    s.amountDecimals = std::clamp(number(g.getmark(trade::m252_amountdec, 1), 0), 0, 4);
    return s;
}

Result<QList<BarcodeLabel>> barcodeLabelRows(store::Store& st, const BarcodeSelection& sel, const BarcodeLabelSettings& s)
{
    // A document number that is not blank wins: the code range and the fixed count of the
    // selection are then ignored. The kind filter applies either way.
    const bool document = !sel.tradeno.trimmed().isEmpty();
    // Both queries give the same six columns in the same order, so one loop reads them; the 0 in
    // the second only fills the place of the quantity and is not read. The inner join drops
    // document lines whose goods are not on file, and goods on two lines give two rows.
    const QString sql = document
        ? QStringLiteral("SELECT g.goodno, g.goodname, g.gbarcode, g.listprice, g.kindno, o.tradeqty FROM st.opitem o "
                         "JOIN st.goods g ON g.goodno = o.goodno WHERE o.tradeno = :t AND g.bmark = 0 ORDER BY o.line_no, o._rid")
        : QStringLiteral("SELECT goodno, goodname, gbarcode, listprice, kindno, 0 FROM st.goods "
                         "WHERE goodno BETWEEN :b AND :e AND bmark = 0 ORDER BY goodno, _rid");
    const QVariantMap p = document ? QVariantMap{{QStringLiteral("t"), sel.tradeno.left(10).trimmed()}}
                                   : QVariantMap{{QStringLiteral("b"), sel.from.trimmed()}, {QStringLiteral("e"), sel.to.trimmed()}};
    auto q = st.exec(sql, p);
    if (!q)
        return q.status();
    QList<BarcodeLabel> out;
    while (q->next()) {
        BarcodeLabel r;
        r.goodno = q->value(0).toString();
        r.goodname = core::leftCp950(q->value(1).toString(), s.nameWidth);
        r.gbarcode = core::leftCp950(q->value(2).toString(), s.barcodeWidth);
        r.listprice = storedDecimal(q->value(3)).rounded(s.priceDecimals);
        r.kindno = q->value(4).toString();
        if (document) {
            // A quantity of 2.5 gives three labels.
            const Decimal qty = store::decimalOfValue(q->value(5)).value_or(Decimal()).rounded(0);
            // The limits lie outside the 0 to 9999 that checkLabelCounts accepts, so an excessive
            // quantity is still refused there: 12000 stays 12000, and 5000000 becomes 99999.
            // Clamping to 9999 here would print a wrong count without a word.
            r.nw = int(std::clamp<std::int64_t>(qty.units(), -99999, 99999));
        } else {
            r.nw = sel.count;
        }
        // Compared without surrounding blanks, so a padded kind code in the table still matches
        // the one selected.
        if (!sel.kind.trimmed().isEmpty() && r.kindno.trimmed() != sel.kind.trimmed())
            continue;
        out.append(r);
    }
    return out;
}

QList<BarcodeLabel> confirmedLabels(QList<BarcodeLabel> rows, const BarcodeLabelSettings& s)
{
    QList<BarcodeLabel> out;
    // `rows` is the function's own copy, so writing the new barcode into it leaves the caller's
    // list alone.
    for (BarcodeLabel& r : rows) {
        if (r.goodno.trimmed().isEmpty())
            continue;
        // Replaces whatever barcode the grid showed. With the setting on "1" the barcode passes
        // through as it is, blank ones included, and checkLabelBarcodes refuses those.
        if (s.barcodeIsCode)
            r.gbarcode = core::leftCp950(r.goodno, s.barcodeWidth);
        out.append(r);
    }
    return out;
}

Status checkLabelCounts(bool english, const QList<BarcodeLabel>& rows)
{
    // Stops at the first bad row. The upper limit also keeps the count within the four digits of
    // barcode.txt and the N(4) column of the layout table.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].nw < 0 || rows[i].nw > 9999)
            return Status::fail(store::uiText(english, "W第 %1 列的列印數量 %2 須在 0 至 9999 之間!",
                                              "WRow %1: the count %2 must be 0 to 9999!")
                                    .arg(i + 1)
                                    .arg(rows[i].nw));
    return Status::ok();
}

Status checkLabelBarcodes(bool english, const QList<BarcodeLabel>& rows)
{
    // Opened before the loop so that a missing library is reported as such, not as a list of
    // unprintable barcodes.
    if (QString missing; !reporting::zintLibrary().open(english, &missing))
        return Status::fail(missing);
    QStringList bad;
    for (const BarcodeLabel& r : rows) {
        const QString text = r.gbarcode.trimmed();
        bool ok = !text.isEmpty() && reporting::barcodeEncodes(QStringLiteral("code39"), text);
        // The test against 128 has to come before the narrowing to char: U+0141 would otherwise
        // shrink to 0x41 and pass as "A". The set is strict about case, so "ab12" is refused where
        // "AB12" passes it.
        for (QChar c : text)
            ok = ok && c.unicode() < 128 && std::strchr(kCode39, char(c.unicode())) != nullptr;
        // A goods code that occurs on several rows is named once.
        if (!ok && !bad.contains(r.goodno.trimmed()))
            bad.append(r.goodno.trimmed());
    }
    if (bad.isEmpty())
        return Status::ok();
    return Status::fail(store::uiText(english, "W下列貨品的條碼無法以 Code 39 列印: %1", "WThese goods' barcodes cannot be printed in Code 39: %1")
                            .arg(bad.join(QStringLiteral(", "))));
}

QString labelPriceText(const Decimal& price, int width, int decimals)
{
    // The text comes back without padding; callers that need a column justify it themselves. Seven
    // characters in a width of 6 give "******", so a price is never shown with digits missing.
    const QString t = price.toString(decimals);
    // A price wider than its field shows as stars, as a fixed-width field does.
    if (t.size() > width)
        return QString(width, u'*');
    return t;
}

namespace {

QString price10(const BarcodeLabel& r, const BarcodeLabelSettings& s)
{
    // The width is a fixed 10, whatever the price width of the settings. The Chinese prefix is not
    // counted in it, and it makes the whole text one that is drawn as an image.
    return QStringLiteral("售價") + labelPriceText(r.listprice, 10, s.priceDecimals);
}

} // namespace

LabelJob argoxJob(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s)
{
    // Label size, gap, resolution and speed stay at the defaults of LabelJob: 50 x 30 mm, 3 mm,
    // 203 dpi and 2.
    LabelJob job;
    job.darkness = 10;
    for (const BarcodeLabel& r : rows) {
        LabelSheet l;
        l.copies = r.nw;
        l.texts = {{60, 62, 25, QStringLiteral("Arial"), price10(r, s)},
                   {8, 9, 25, QStringLiteral("Arial"), r.goodno.trimmed()},
                   {8, 1, 20, QStringLiteral("Arial"), r.goodname.trimmed()}};
        // Bars of 2 and 6 dots, a ratio of 1 to 3, with no text under them. The label shows the
        // goods code as a text of its own, so a barcode that differs from it appears in the bars
        // only.
        l.barcodes = {{10, 22, 30, 2, 6, false, 0, r.gbarcode.trimmed()}};
        job.labels.append(l);
    }
    return job;
}

LabelJob godexJob(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s)
{
    LabelJob job;
    job.heightMm = 30;
    job.widthMm = 50;
    job.gapMm = 3;
    job.darkness = 5;
    job.speed = 2;
    // ^Q30,3 and ^W50 repeat the height, gap and width set above, so a new label size has to be
    // entered in both places. ^L stays last, since it opens the label's contents.
    job.setup = {QStringLiteral("^Q30,3"), QStringLiteral("^W50"), QStringLiteral("^H10"), QStringLiteral("^S4"),
                 QStringLiteral("^AT"),    QStringLiteral("^C1"),  QStringLiteral("^R0"),  QStringLiteral("~Q+0"),
                 QStringLiteral("^O0"),    QStringLiteral("^D0"),  QStringLiteral("^E12"), QStringLiteral("~R200"),
                 QStringLiteral("^L")};
    for (const BarcodeLabel& r : rows) {
        LabelSheet l;
        l.copies = r.nw;
        // A Code 39 character has six narrow and three wide elements and a narrow gap, here 6 x 2
        // + 3 x 4 + 2 = 26 dots. Ten characters with the start and stop signs take about 12 x 26 =
        // 312 of the roughly 400 dots across 50 mm.
        l.barcodes = {{24, 126, 58, 2, 4, true, 0, r.gbarcode.trimmed()}};
        l.texts = {{26, 94, 28, QStringLiteral("細明體"), r.goodname.trimmed()},
                   {24, 60, 28, QStringLiteral("細明體"), r.goodno.trimmed()},
                   {218, 26, 28, QStringLiteral("細明體"), price10(r, s)}};
        job.labels.append(l);
    }
    return job;
}

LabelJob tscJob(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s)
{
    LabelJob job;
    job.widthMm = 50;
    job.heightMm = 30;
    job.speed = 2;
    job.darkness = 10;
    // Replaces the default gap of 3 mm.
    job.gapMm = 0;
    for (const BarcodeLabel& r : rows) {
        LabelSheet l;
        l.copies = r.nw;
        l.barcodes = {{24, 126, 80, 2, 4, true, 0, r.gbarcode.trimmed()}};
        l.texts = {{26, 96, 50, QStringLiteral("細明體"), r.goodname.trimmed()},
                   {24, 60, 50, QStringLiteral("細明體"), r.goodno.trimmed()},
                   {218, 26, 50, QStringLiteral("細明體"), price10(r, s)}};
        job.labels.append(l);
    }
    return job;
}

LabelJob satoJob(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s)
{
    // The rows of barcode.txt on a 50 x 30 mm label at 8 dots a millimetre.
    LabelJob job;
    job.darkness = 6;
    for (const BarcodeLabel& r : rows) {
        LabelSheet l;
        l.copies = r.nw;
        // At 8 dots a millimetre the label is 400 x 240 dots. The bars end at 126 + 80 = 206,
        // which leaves 34 dots below them for the readable text.
        l.barcodes = {{24, 126, 80, 2, 4, true, 0, r.gbarcode.trimmed()}};
        // The price uses the price width of the settings, as barcode.txt does, and not the fixed
        // 10 of the other printers.
        l.texts = {{24, 24, 32, QString(), r.goodname.trimmed()},
                   {24, 72, 32, QString(), QStringLiteral("售價") + labelPriceText(r.listprice, s.priceWidth, s.priceDecimals)}};
        job.labels.append(l);
    }
    return job;
}

QByteArray barcodeText(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s)
{
    QByteArray out;
    for (const BarcodeLabel& r : rows) {
        // Widths count bytes of the code page, so a Chinese character takes two. With the default
        // widths a line is 20 + 40 + 14 + 4 = 78 bytes and the line end; there are no separators,
        // so a reader depends on each field keeping its width.
        out += fixedText(r.gbarcode, s.barcodeWidth);
        out += fixedText(r.goodname, s.nameWidth);
        out += labelPriceText(r.listprice, s.priceWidth, s.priceDecimals).rightJustified(s.priceWidth, u' ').toLatin1();
        out += fourDigits(r.nw).toLatin1();
        out += "\r\n";
    }
    return out;
}

QByteArray barcodeCsv(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s)
{
    // UTF-8 with a byte-order mark, as the program's other CSV files.
    QString out = QStringLiteral("\uFEFF") + core::csvLine({QStringLiteral("gbarcode"), QStringLiteral("goodname"), QStringLiteral("listprice"), QStringLiteral("pnw")})
        + QStringLiteral("\r\n");
    // Leading blanks of the texts are kept. The price is not padded here, and with no rows the
    // file still has its header line.
    for (const BarcodeLabel& r : rows)
        out += core::csvLine({trimmedRight(r.gbarcode), trimmedRight(r.goodname),
                              labelPriceText(r.listprice, s.priceWidth, s.priceDecimals), fourDigits(r.nw)})
            + QStringLiteral("\r\n");
    return out.toUtf8();
}

reporting::ReportTable barcodeLabelTable(const QList<BarcodeLabel>& rows, const BarcodeLabelSettings& s)
{
    reporting::ReportTable table({store::FieldDef::of(QStringLiteral("gbarcode"), "C(25)"), store::FieldDef::of(QStringLiteral("goodname"), "C(40)"),
                                  store::FieldDef::of(QStringLiteral("listprice"), "C(14)"), store::FieldDef::of(QStringLiteral("goodno"), "C(20)"),
                                  store::FieldDef::of(QStringLiteral("nw"), "N(4)")});
    // Each copy carries the full count in nw, not its own number: a row with a count of 3 gives
    // three equal rows with nw 3.
    for (const BarcodeLabel& r : rows)
        for (int k = 0; k < r.nw; ++k)
            (void)table.appendRow({r.gbarcode.trimmed(), r.goodname.trimmed(),
                                   labelPriceText(r.listprice, s.priceWidth, s.priceDecimals), r.goodno.trimmed(),
                                   QVariant::fromValue(Decimal(r.nw))});  // fits
    return table;
}

QVariantMap labelScriptValues(const BarcodeSelection& sel, const BarcodeLabelSettings& s)
{
    // The keys are the names scripts refer to, so renaming one breaks them. Two numbers are
    // shifted from the settings: nBartype is 1 for the goods code and 2 for gbarcode, and nSertype
    // is the output plus one, so output 5 is seen as 6. The document number is filled to ten
    // characters, and the decimals are passed as text.
    return {{QStringLiteral("cBgoodno"), sel.from},
            {QStringLiteral("cEgoodno"), sel.to},
            {QStringLiteral("cKindno"), sel.kind},
            {QStringLiteral("nPcount"), sel.count},
            {QStringLiteral("cOtradeno"), sel.tradeno.left(10).leftJustified(10, u' ')},
            {QStringLiteral("nBartype"), s.barcodeIsCode ? 1 : 2},
            {QStringLiteral("nSertype"), s.output + 1},
            {QStringLiteral("nBarcodelen"), s.barcodeWidth},
            {QStringLiteral("nGnamelen"), s.nameWidth},
            {QStringLiteral("nListplen"), s.priceWidth},
            {QStringLiteral("cBarcode_Printer_name"), s.printer},
            {QStringLiteral("cQtydec"), QString::number(s.quantityDecimals)},
            {QStringLiteral("cPridec"), QString::number(s.priceDecimals)},
            {QStringLiteral("cAmodec"), QString::number(s.amountDecimals)},
            {QStringLiteral("lPrint_run_mode"), false}};
}

namespace {

Status writeFile(const QString& path, const QByteArray& data)
{
    // QSaveFile writes beside the target and puts the new file in place on commit. The conditions
    // run in order, so a failed open or a short write never reaches commit, and an earlier file of
    // that name stays whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        return Status::fail(f.errorString());
    return Status::ok();
}

} // namespace

Status runLabelOutput(const LabelOutput& out, const QList<BarcodeLabel>& all, const BarcodeLabelSettings& s)
{
    // A count of 0 gives no label on any output, files included.
    QList<BarcodeLabel> rows;
    // If no row is left the run still goes on: barcode.txt comes out empty and barcode.CSV holds
    // just its header.
    for (const BarcodeLabel& r : all)
        if (r.nw > 0)
            rows.append(r);
    const bool en = out.english;
    auto say = [&](const QString& m) {
        if (out.say)
            out.say(m);
    };
    // A factory set by the caller takes the place of labelTarget, which lets a
    // RecordingLabelTarget stand in for a printer. It has to return a target, as the result is
    // used at once.
    auto makeTarget = [&](const QString& setting) { return out.target ? out.target(setting) : labelTarget(setting, en); };
    const QString temp = out.reports ? out.reports->tempFolder() : QDir::tempPath();
    // Sends one job; a refusal is told naming the target.
    auto send = [&](LabelTarget& target, const QByteArray& data) {
        // The failure is both shown through `say` and returned with the same text, so a caller
        // that also shows the returned status would tell it twice.
        Status s = target.send(data, QStringLiteral("plabelg2"));
        if (!s) {
            const QString m = labelTargetFailure(en, target.name(), s.message());
            say(m);
            return Status::fail(m);
        }
        return Status::ok();
    };
    auto layout = [&](const QString& name, int mode) {
        if (!out.reports)
            return Status::fail(QStringLiteral("no report session"));
        // The job holds only a pointer to this local table, so the report has to be done with the
        // rows by the time xReport2 returns.
        reporting::ReportTable table = barcodeLabelTable(rows, s);
        reporting::ReportJob job;
        job.rows = &table;
        job.nTotpage = 0;
        return reporting::xReport2(*out.reports, job, mode, name);
    };
    // In the layout calls mode 2 is the preview and mode 1 prints.
    switch (s.output) {
    case 0: return layout(QStringLiteral("lplabelg2"), 2);
    case 1: return layout(QStringLiteral("glabel"), 1);
    case 7: return layout(QStringLiteral("lplabelg3"), 1);
    case 2: {
        const QString path = QDir(temp).filePath(QStringLiteral("barcode.txt"));
        // The text file is written whether or not a printer is set, and before anything is sent:
        // if it fails nothing is printed, and if the printer refuses the job the file is still
        // there.
        if (Status st = writeFile(path, barcodeText(rows, s)); !st) {
            const QString m = labelTargetFailure(en, path, st.message());
            say(m);
            return Status::fail(m);
        }
        if (s.printer.isEmpty()) {
            say(QStringLiteral("W轉檔完成,檔名:") + QDir::toNativeSeparators(path));
            return Status::ok();
        }
        auto target = makeTarget(s.printer);
        return send(*target, writeLabelJob(LabelLanguage::Sbpl, satoJob(rows, s)));
    }
    case 3: {
        // Built ahead of the branch because file and printer get the same bytes. Without a printer
        // they go through a file target, so a failed write is reported in the same way as a
        // refused job.
        const QByteArray data = writeLabelJob(LabelLanguage::Ppla, argoxJob(rows, s));
        if (s.printer.isEmpty()) {
            const QString path = QDir(temp).filePath(QStringLiteral("bacode.prn"));
            auto file = fileLabelTarget(path);
            if (Status st = send(*file, data); !st)
                return st;
            say(QStringLiteral("W轉檔完成,檔名:") + QDir::toNativeSeparators(path));
            return Status::ok();
        }
        auto target = makeTarget(s.printer);
        return send(*target, data);
    }
    case 4:
    case 6: {
        // These two outputs have no file to fall back on. Without a printer name the user gets the
        // message, nothing is sent and the answer is still ok.
        if (s.printer.isEmpty()) {
            say(QStringLiteral("W參數設定之條碼機名稱位設定!"));
            return Status::ok();
        }
        auto target = makeTarget(s.printer);
        return send(*target, s.output == 4 ? writeLabelJob(LabelLanguage::Ezpl, godexJob(rows, s))
                                           : writeLabelJob(LabelLanguage::Tspl, tscJob(rows, s)));
    }
    case 5: {
        // The printer setting plays no part in this output.
        const QString path = QDir(temp).filePath(QStringLiteral("barcode.CSV"));
        if (Status st = writeFile(path, barcodeCsv(rows, s)); !st) {
            const QString m = labelTargetFailure(en, path, st.message());
            say(m);
            return Status::fail(m);
        }
        say(QStringLiteral("W轉檔完成,檔名:") + QDir::toNativeSeparators(path));
        return Status::ok();
    }
    default: return Status::ok();
    }
}

} // namespace vn::masters
