/*
 * Gathers the data of sales slips and quotations for the report output: a layout name, report
 * variables and a table of rows. Settings and request are first turned into one shape that the
 * single slip and the batch share, so both look up the parties in the same way. The header is read
 * before the rest because it holds the footer, staff and customer codes. The single slip reads one
 * document step by step; the batch reads up to 200 in one transaction, then hands the slips to a
 * callback. The quotation follows the single slip's steps with its own fields.
 */
#include "trade/salesprint.h"

#include "core/numberpictures.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "core/words.h"
#include "store/catalog.h"
#include "store/decimal.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/dialect.h"
#include "store/statementdriver.h"
#include "trade/tradedoc.h"
#include "trade/tradeprint.h"
#include "trade/traderules.h"

#include <QSet>
#include <algorithm>

namespace vn::trade {

using reporting::ReportTable;
using store::Decimal;
using store::Result;
using store::Status;

// The tests run in order of precedence: document style 2 wins even over the conversion form, and
// the conversion form wins over the slip format. With style 2 and format "4" the answer is
// `rpoutfmt7s`; with another style it is `rpoutfmta5`, unless the conversion form is asked for. A
// format not listed prints as `rpoutfmt7`.
QString salesSlipLayout(const core::Globals& g, bool conversionForm)
{
    if (g.getmark(m256_docstyle, 1) == u"2")
        return QStringLiteral("rpoutfmt7s");
    if (conversionForm)
        return QStringLiteral("rpoutfmt7");
    const QString format = g.getmark(core::m282_slipfmt, 1);
    if (format == u"2")
        return QStringLiteral("rpoutfmt8");
    if (format == u"3")
        return QStringLiteral("rpoutfmts300");
    if (format == u"4")
        return QStringLiteral("rpoutfmta5");
    if (format == u"5")
        return QStringLiteral("rpoutfmt7w");
    if (format == u"7")
        return QStringLiteral("rpoutfmth2");
    if (format == u"8")
        return QStringLiteral("rpoutfmt9");
    return QStringLiteral("rpoutfmt7");
}

QString batchSlipLayout(const core::Globals& g)
{
    const QString layout = salesSlipLayout(g, false);
    return layout.isEmpty() ? salesSlipLayout(g, true) : layout;
}

// The conversion form takes 10 whatever the setting and `pageLines` say. Otherwise formats with a
// fixed size ignore `pageLines`: with 22 asked for, format "2" gives 5 and format "0" gives 22, or
// 10 when 0 is passed.
int salesSlipPageSize(const QString& format, int pageLines, bool conversionForm)
{
    if (conversionForm)
        return 10;
    if (format == u"4")
        return 0;
    if (format == u"2" || format == u"7")
        return 5;
    return pageLines != 0 ? pageLines : 10;
}

// Differs from the single slip in two formats: "4" gives 5 here and 0 there, and "8" gives 0 here,
// while the plain single slip of that format is grouped by size and filled by 10 without asking
// for a size.
int batchSlipPageSize(const QString& format, int pageLines)
{
    if (format == u"8")
        return 0;
    if (format == u"2" || format == u"4" || format == u"7")
        return 5;
    return pageLines != 0 ? pageLines : 10;
}

namespace {

// A text cut into pieces of at most the given byte widths, each cut on a
// character boundary so that no double-byte character is split.
QStringList bytePieces(const QString& text, std::initializer_list<int> widths)
{
    QStringList pieces;
    QString rest = text;
    // `w` counts bytes while `mid` counts characters, so the rest starts after the characters
    // really taken. Twelve double-byte characters cut by 20, 20 and 10 give ten characters, two,
    // and an empty piece; there is one piece for each width, which the caller relies on when
    // indexing.
    for (int w : widths) {
        const QString piece = core::leftCp950(rest, w);
        pieces.append(piece);
        rest = rest.mid(piece.size());
    }
    return pieces;
}

} // namespace

namespace {

// What every slip of one request shares: its kind, its layout, the
// variables that do not depend on the document and the fields each looks up.
struct SlipShape {
    // `plain` is set to the opposite of `conversionForm`. `sized` and `noPrices` can hold only on
    // a plain slip.
    bool conversionForm = false, plain = true, sized = false, noPrices = false;
    QString format;
    QString layout;
    QVariantMap common;
    QList<RecordVariable> header, footer, staff, customer;
};

Result<SlipShape> slipShape(store::Store& st, const core::Globals& g, const SalesSlipRequest& request)
{
    SlipShape sh;
    // The batch overrules the conversion form, so a batch is a plain slip in the tests below.
    sh.conversionForm = request.conversionForm && !request.batch;
    sh.plain = !sh.conversionForm;
    sh.format = g.getmark(core::m282_slipfmt, 1);
    // Grouping by size is for the single slip; a batch under format "8" keeps its lines ungrouped
    // in stored order.
    sh.sized = sh.plain && sh.format == u"8" && !request.batch;
    // A conversion form keeps its prices even when the request asks for none.
    sh.noPrices = sh.plain && request.noPrices;
    sh.layout = request.batch ? batchSlipLayout(g) : salesSlipLayout(g, sh.conversionForm);
    // Quantities, prices and amounts print as the form shows them.
    sh.common.insert(core::numberPictures(g).reportVariables());
    sh.common.insert(QStringLiteral("OIsod"), g.get2mark(m2_41_slipisono, 20));
    sh.common.insert(QStringLiteral("OIsos"), g.get2mark(m2_61_slipisover, 20));

    // The header of the stored document.
    for (const char* f : {"tradeno", "ctmno", "curtype", "tradedate", "recpno", "addresss", "salesno", "stno", "amount", "tax",
                          "payment", "monthsec", "sender", "sendtype", "remark", "signo"})
        sh.header.append({QLatin1String(f), QString(), 0});
    // A batch is plain, so its header has `nTaxmark`, from which the tax type column of its lines
    // is filled.
    if (sh.plain)
        sh.header.append({QStringLiteral("taxmark"), QString(), 0});
    if (sh.plain && !request.batch)
        for (const char* f : {"udfkey1", "udfkey2", "udfkey3", "udfkey4", "udfkey5"})
            sh.header.append({QLatin1String(f), QString(), 0});
    const store::TableDef* outp = st.catalog().table(QStringLiteral("st.outp"));
    if (!outp)
        return Status::fail(store::uiText(st.english(), "資料表 st.outp 不存在", "The table st.outp does not exist"));
    for (RecordVariable& r : sh.header)
        r.variable = reportVariableName(*outp->field(r.field));
    // Added after the loop, which would replace its fixed variable name with the derived one.
    if (sh.plain)
        sh.header.append({QStringLiteral("costamt"), QStringLiteral("nTcostamt"), 0});

    for (int k = 1; k <= 8; ++k)
        sh.footer.append({QStringLiteral("line_%1").arg(k), QStringLiteral("cLine_%1").arg(k), 30});
    sh.staff = {{QStringLiteral("salesname"), QStringLiteral("cSalesname"), sh.plain ? 10 : 0}};
    sh.customer = {{QStringLiteral("idno"), QStringLiteral("cIdno"), 8},
                   {QStringLiteral("ctmname"), QStringLiteral("cCtmname"), 0},
                   {QStringLiteral("tel1"), QStringLiteral("cTel"), 20},
                   {QStringLiteral("fax1"), QStringLiteral("cFax"), 20},
                   {QStringLiteral("placeno"), QStringLiteral("cPlaceno"), 10},
                   {QStringLiteral("addressr"), QStringLiteral("cAddressr"), 0},
                   {QStringLiteral("attention"), QStringLiteral("cAttention"), 0}};
    return sh;
}

// The variables the header gives beside its fields: the total in words and
// the blanks the layouts ask for; without prices the amounts print 0.
void completeHeader(QVariantMap& v, bool noPrices)
{
    // Expects the header's variables in `v` already. The words are made from amount plus tax, 2000
    // and 100 giving 2100, and are blanked afterwards when prices are left out; the two steps
    // cannot be swapped.
    const Decimal amount = decimalOf(v.value(QStringLiteral("nAmount")));
    const Decimal tax = decimalOf(v.value(QStringLiteral("nTax")));
    v.insert(QStringLiteral("cCapprice"), core::capprice(amount + tax));
    v.insert(QStringLiteral("nTotpquan1"), QVariant::fromValue(Decimal(0)));
    v.insert(QStringLiteral("cCtmpo"), QString());
    if (noPrices) {
        v.insert(QStringLiteral("nAmount"), QVariant::fromValue(Decimal(0)));
        v.insert(QStringLiteral("nTax"), QVariant::fromValue(Decimal(0)));
        v.insert(QStringLiteral("cCapprice"), QString());
    }
}

// The footer's code: none where the format prints no footer.
QString footerCode(const SlipShape& sh, const QVariantMap& v)
{
    // The batch calls this twice for a document, to collect the codes and again to look up what
    // was read, so the answer has to depend on nothing but its arguments.
    return sh.format == u"0" && sh.plain ? QString() : v.value(QStringLiteral("cSigno")).toString();
}

QString staffCode(const QVariantMap& v) { return v.value(QStringLiteral("cSalesno")).toString(); }
QString customerCode(const QVariantMap& v) { return v.value(QStringLiteral("cCtmno")).toString(); }

Status missingDocument(bool english, const QString& tradeno)
{
    return Status::fail(store::uiText(english, "W銷貨單號 %1 不存在", "WThe sales document %1 does not exist").arg(tradeno.trimmed()));
}

// A new table row's value of `field`.
QVariant emptyCell(const store::FieldDef& field)
{
    switch (field.type) {
    case store::FieldType::C:
    case store::FieldType::M: return QString();
    case store::FieldType::N: return QVariant::fromValue(Decimal(0, field.decimals));
    case store::FieldType::D: return QDate();
    case store::FieldType::L: return false;
    case store::FieldType::I: return 0;
    }
    return QVariant();
}

// The batch's layouts read the document's tax type from every line.
store::FieldDef batchTaxmark() { return store::FieldDef::of(QStringLiteral("taxmark"), "N(1,0)"); }

} // namespace

Result<SalesSlip> salesSlip(store::Store& st, const core::Globals& g, const SalesSlipRequest& request)
{
    const bool english = st.english();
    auto shape = slipShape(st, g, request);
    if (!shape)
        return shape.status();
    const SlipShape& sh = *shape;

    SalesSlip slip;
    slip.layout = sh.layout;
    QVariantMap& v = slip.variables;
    v = sh.common;
    // Asked separately because reading the header of a missing document would not tell: the lookup
    // gives blanks instead of failing.
    auto found = st.exec(QStringLiteral("SELECT count(*) FROM st.outp WHERE tradeno = :k"), {{QStringLiteral("k"), request.tradeno}});
    if (!found)
        return found.status();
    if (!found->next() || found->value(0).toInt() == 0)
        return missingDocument(english, request.tradeno);
    auto head = recordVariables(st, QStringLiteral("st.outp"), QStringLiteral("tradeno"), request.tradeno, sh.header);
    if (!head)
        return head.status();
    // The header goes in before `completeHeader`, which computes from it, and before the lookups
    // below, which take their codes from it.
    v.insert(*head);
    completeHeader(v, sh.noPrices);

    // The footer lines: blanks unless the format prints a footer and the code is on file.
    auto lines = recordVariables(st, QStringLiteral("st.sig"), QStringLiteral("signo"), footerCode(sh, v), sh.footer);
    if (!lines)
        return lines.status();
    v.insert(*lines);
    auto staff = recordVariables(st, QStringLiteral("st.sales"), QStringLiteral("salesno"), staffCode(v), sh.staff);
    if (!staff)
        return staff.status();
    v.insert(*staff);
    auto customer = recordVariables(st, QStringLiteral("st.ctm"), QStringLiteral("ctmno"), customerCode(v), sh.customer);
    if (!customer)
        return customer.status();
    v.insert(*customer);

    // The work table.
    ReportTable rows;
    if (sh.sized) {
        const SizeGrouping grouping = sizeGroupingOf(g, 20);
        auto stored = storedLinesTable(st, QStringLiteral("st.opitem"), QStringLiteral("tradeno"), request.tradeno,
                                       {store::FieldDef::of(QStringLiteral("ctmgno"), "C(20)")});
        if (!stored)
            return stored.status();
        auto grouped = groupBySize(*stored, grouping);
        if (!grouped)
            return grouped.status();
        rows = std::move(*grouped);
        // `completeHeader` has put in a blank `cCtmpo`; the size layout goes without the variable.
        v.remove(QStringLiteral("cCtmpo"));
        // Rows are numbered after filling, so the numbers run on through the filler rows.
        // `noPrices` has changed only the header here: the price column is cleared in the other
        // branch alone.
        fillToPage(rows, 10);
        renumberLines(rows);
    } else {
        QList<store::FieldDef> extra;
        if (request.batch)
            extra.append(batchTaxmark());
        auto stored = storedLinesTable(st, QStringLiteral("st.opitem"), QStringLiteral("tradeno"), request.tradeno, extra,
                                       request.batch ? LineOrder::Stored : LineOrder::ByLineNumber);
        if (!stored)
            return stored.status();
        rows = std::move(*stored);
        // Runs before filling, so it writes the tax type to the stored lines only.
        if (request.batch)
            for (int r = 0; r < rows.rowCount(); ++r)
                if (Status s = rows.set(r, u"taxmark", QVariant::fromValue(decimalOf(v.value(QStringLiteral("nTaxmark"))))); !s)
                    return s;
        if (sh.noPrices)
            clearColumn(rows, QStringLiteral("saleprice"));
        fillToPage(rows, request.batch ? batchSlipPageSize(sh.format, request.pageLines)
                                       : salesSlipPageSize(sh.format, request.pageLines, sh.conversionForm));
        // The remark goes into `rem` of the third to fifth rows, replacing what stood there, after
        // filling so that a short document has those rows too. At most 50 bytes are placed, as 20,
        // 20 and 10; a longer remark is cut.
        if (sh.conversionForm) {
            const QStringList pieces = bytePieces(v.value(QStringLiteral("cRemark")).toString(), {20, 20, 10});
            for (int i = 0; i < 3 && 2 + i < rows.rowCount(); ++i)
                if (Status s = rows.set(2 + i, u"rem", pieces[i]); !s)
                    return s;
        }
    }
    auto joined = joinGoods(st, rows);
    if (!joined)
        return joined.status();
    slip.rows = std::move(*joined);
    return slip;
}

// Answers how many slips `each` accepted. A stop counts as success with the number so far; a
// failure gives its status in place of the number, though earlier slips have been handed on by
// then. `request` is copied and marked as a batch, so the caller's own mark does not matter.
Result<int> batchSalesSlips(store::Store& st, const core::Globals& g, const QStringList& tradenos, const SalesSlipRequest& request,
                            const std::function<Status(SalesSlip&)>& each, const std::function<bool()>& stop)
{
    const bool english = st.english();
    SalesSlipRequest batch = request;
    batch.batch = true;
    auto shape = slipShape(st, g, batch);
    if (!shape)
        return shape.status();
    const SlipShape& sh = *shape;
    const store::TableDef* opitem = st.catalog().table(QStringLiteral("st.opitem"));
    if (!opitem || !opitem->field(QStringLiteral("tradeno")))
        return Status::fail(store::uiText(english, "資料表或欄位 %1 不存在", "The table or field %1 does not exist").arg(QStringLiteral("st.opitem.tradeno")));

    // The slip's columns: the stored line's, its tax type (in place of a
    // stored one of the name), then the goods fields the lines lack.
    const QList<store::FieldDef> stored = opitem->fields;
    // Fixes the row's plan: stored columns first, the tax type in its stored place or right after
    // them, then the goods fields. With 30 stored columns and no `taxmark` among them, `taxCol` is
    // 30 and `goodsFrom` 31; with one at position 12 they are 12 and 30.
    QList<store::FieldDef> fields = stored;
    const store::FieldDef taxmark = batchTaxmark();
    auto at = std::find_if(fields.begin(), fields.end(), [&](const store::FieldDef& d) { return d.name.compare(taxmark.name, Qt::CaseInsensitive) == 0; });
    const int taxCol = at != fields.end() ? int(at - fields.begin()) : int(fields.size());
    if (at != fields.end())
        *at = taxmark;
    else
        fields.append(taxmark);
    auto added = goodsFieldsLacking(st, fields);
    if (!added)
        return added.status();
    const int goodsFrom = int(fields.size());
    fields.append(*added);
    // Selected in the order of `stored`, so result column `c` belongs to `stored[c]` and the
    // positions found below hold for the values read.
    QStringList columns;
    for (const store::FieldDef& f : stored)
        columns.append(store::Dialect::quoted(f.name));
    const int numberCol = int(std::find_if(stored.begin(), stored.end(), [](const store::FieldDef& d) {
                                  return d.name.compare(QLatin1String("tradeno"), Qt::CaseInsensitive) == 0;
                              }) - stored.begin());
    const int goodsCol = ReportTable(fields).column(u"goodno");
    if (goodsCol < 0)
        return Status::fail(store::uiText(english, "資料表或欄位 %1 不存在", "The table or field %1 does not exist").arg(QStringLiteral("goodno")));
    const int pageSize = batchSlipPageSize(sh.format, batch.pageLines);

    // A few hundred documents at a time: each group's headers, parties,
    // lines and the goods not read before by a few statements in one
    // transaction, so that a document and its lines show one state of the
    // data; the slips are handed on after it ends, so that printing holds
    // no reader's lock on the other stations' saves.
    constexpr int kGroup = 200;
    constexpr int kGoodsKept = 20000;
    // The goods fields of each number read, in their fields' form; blanks
    // for none on file (or a value its field refuses), as a table's new row holds them.
    QHash<QString, QVariantList> goods;
    // Holds the numbers asked for, found or not, so one without a goods record is not asked for
    // again.
    QSet<QString> goodsAsked;
    QVariantList noGoods;
    // One blank for each goods field, so a copy of it fills exactly the columns from `goodsFrom`
    // on.
    for (const store::FieldDef& f : *added)
        noGoods.append(emptyCell(f));
    int done = 0;
    // 450 numbers make groups of 200, 200 and 50; an empty list makes none and the answer is 0.
    for (int from = 0; from < tradenos.size(); from += kGroup) {
        const QStringList group = tradenos.mid(from, kGroup);
        // Declared outside the transaction's block, because the slips are built from them after it
        // has ended.
        RecordVariables heads, footers, staff, customers;
        QHash<QString, QList<QVariantList>> linesOf;
        QHash<QString, Status> refused;
        // The goods already read serve the later groups too; a batch over
        // more goods than that holds starts again.
        if (goodsAsked.size() > kGoodsKept) {
            // Both are cleared together: a number left in `goodsAsked` without its values would
            // not be read again and would print blank.
            goodsAsked.clear();
            goods.clear();
        }
        {
            store::Transaction tx(st);
            if (!tx)
                return tx.status();
            auto h = recordVariablesOf(st, QStringLiteral("st.outp"), QStringLiteral("tradeno"), group, sh.header);
            if (!h)
                return h.status();
            heads = std::move(*h);
            QStringList signos, salesnos, ctmnos;
            // Only documents found give codes. A missing one is no error yet; it is reported when
            // its turn to print comes.
            for (const QVariantMap& v : std::as_const(heads.found)) {
                signos.append(footerCode(sh, v));
                salesnos.append(staffCode(v));
                ctmnos.append(customerCode(v));
            }
            auto f = recordVariablesOf(st, QStringLiteral("st.sig"), QStringLiteral("signo"), signos, sh.footer);
            if (!f)
                return f.status();
            footers = std::move(*f);
            auto s = recordVariablesOf(st, QStringLiteral("st.sales"), QStringLiteral("salesno"), salesnos, sh.staff);
            if (!s)
                return s.status();
            staff = std::move(*s);
            auto c = recordVariablesOf(st, QStringLiteral("st.ctm"), QStringLiteral("ctmno"), ctmnos, sh.customer);
            if (!c)
                return c.status();
            customers = std::move(*c);

            QStringList numbers = group;
            // Repeats are dropped for the query only. `group` keeps them, so a number listed twice
            // comes up for printing twice. At most `kGroup` numbers remain, which is why the first
            // bound list is enough.
            numbers.removeDuplicates();
            const BoundList bound = boundLists(numbers, QStringLiteral("t"), kGroup).value(0);
            // Each document's lines as the table keeps them.
            auto q = st.exec(QStringLiteral("SELECT %1 FROM st.opitem WHERE tradeno IN (%2) ORDER BY tradeno, _rid").arg(columns.join(u','), bound.marks),
                             bound.params);
            if (!q)
                return q.status();
            // The filler rows' marker is put on the list of goods numbers with each group, since
            // the values may just have been cleared.
            QStringList codes{fillerMarker()};
            store::StatementResult* typed = store::StatementResult::of(*q);
            while (q->next()) {
                QVariantList values;
                values.reserve(fields.size());
                for (int c = 0; c < stored.size(); ++c)
                    values.append(fieldValue(st, *q, typed, stored[c], c));
                // Taken before the loop that converts, which may break off early; the document's
                // number is needed to record the refusal.
                const QString no = values[numberCol].toString();
                codes.append(values[goodsCol].toString());
                // Each value in its field's form; a refused one fails its
                // document when that comes to be printed.
                for (int c = 0; c < stored.size(); ++c) {
                    auto v = stored[c].coerce(values[c]);
                    if (!v) {
                        // The first refusal is the one kept and reported. The rest of the line
                        // stays unconverted, but its document is turned down before a row is made
                        // of it.
                        if (!refused.contains(no))
                            refused.insert(no, v.status());
                        break;
                    }
                    values[c] = std::move(*v);
                }
                // Widened to the full plan so that the tax type and goods fields can later be
                // written by position.
                while (values.size() < fields.size())
                    values.append(QVariant());
                linesOf[no].append(std::move(values));
            }
            QStringList unread;
            for (const QString& c : std::as_const(codes))
                if (!goodsAsked.contains(c.trimmed())) {
                    goodsAsked.insert(c.trimmed());
                    unread.append(c);
                }
            auto gv = goodsValues(st, unread, *added);
            if (!gv)
                return gv.status();
            if (Status ended = tx.commit(); !ended)
                return ended;
            for (auto it = gv->begin(); it != gv->end(); ++it) {
                QVariantList typed = noGoods;
                for (int c = 0; c < added->size(); ++c)
                    if (auto v = (*added)[c].coerce(it->at(c)))
                        typed[c] = std::move(*v);
                goods.insert(it.key(), std::move(typed));
            }
        }

        for (const QString& no : group) {
            if (stop && stop())
                return done;
            // The slips before a missing document have been handed on by now; those after it are
            // not.
            auto head = heads.found.constFind(no);
            if (head == heads.found.cend())
                return missingDocument(english, no);
            SalesSlip slip;
            slip.layout = sh.layout;
            QVariantMap& v = slip.variables;
            v = sh.common;
            v.insert(*head);
            completeHeader(v, sh.noPrices);
            v.insert(footers.of(footerCode(sh, v)));
            v.insert(staff.of(staffCode(v)));
            v.insert(customers.of(customerCode(v)));

            ReportTable rows(fields);
            const auto lines = linesOf.find(no);
            if (lines != linesOf.end()) {
                if (auto bad = refused.constFind(no); bad != refused.cend())
                    return *bad;
                auto tax = fields[taxCol].coerce(QVariant::fromValue(decimalOf(v.value(QStringLiteral("nTaxmark")))));
                if (!tax)
                    return tax.status();
                // Each line is printed once: its row takes the document's
                // values in place.
                for (QVariantList& values : *lines) {
                    values[taxCol] = *tax;
                    const auto found = goods.constFind(values[goodsCol].toString().trimmed());
                    // Both lists have one value for each goods field, so the copy below stays
                    // within the row.
                    const QVariantList& g = found == goods.cend() ? noGoods : *found;
                    std::copy(g.begin(), g.end(), values.begin() + goodsFrom);
                    rows.appendTypedRow(values);
                }
            }
            if (sh.noPrices)
                clearColumn(rows, QStringLiteral("saleprice"));
            // Remembers where the filler rows begin: with 7 lines and a page of 10 it is 7, the
            // index of the first row added. Only that row is given goods fields below, when its
            // code was read; the marker was asked for with the lines for this purpose.
            const int lineCount = rows.rowCount();
            fillToPage(rows, pageSize);
            if (rows.rowCount() > lineCount)
                if (auto found = goods.constFind(rows.value(lineCount, goodsCol).toString().trimmed()); found != goods.cend())
                    for (int c = 0; c < found->size(); ++c)
                        (void)rows.set(lineCount, goodsFrom + c, found->at(c));  // fits
            // `slip` lives for one turn of the loop, so `each` has to use it or copy it before
            // returning. The count rises only after it succeeds.
            slip.rows = std::move(rows);
            if (Status sent = each(slip); !sent)
                return sent;
            ++done;
        }
    }
    return done;
}

// Works like the single slip: refuse a number not on file, read header, staff and customer in that
// order, then the rows. A failed read ends it with that status.
Result<SalesSlip> quotationPrint(store::Store& st, const core::Globals& g, const QuotationPrintRequest& request)
{
    const bool english = st.english();
    SalesSlip out;
    out.layout = request.pictures ? QStringLiteral("rpquotf") : QStringLiteral("rpquot");
    const store::TableDef* quot = st.catalog().table(QStringLiteral("st.quot"));
    if (!quot)
        return Status::fail(store::uiText(english, "資料表 st.quot 不存在", "The table st.quot does not exist"));
    auto found = st.exec(QStringLiteral("SELECT count(*) FROM st.quot WHERE quotno = :k"), {{QStringLiteral("k"), request.quotno}});
    if (!found)
        return found.status();
    if (!found->next() || found->value(0).toInt() == 0)
        return Status::fail(store::uiText(english, "W報價單號 %1 不存在", "WThe quotation %1 does not exist").arg(request.quotno.trimmed()));
    QList<RecordVariable> header;
    // Fields the table lacks are left out, so their variables are missing afterwards; `cAddresss`
    // is the one put back as a blank.
    for (const char* f : {"quotno", "datadate", "ctmno", "salesno", "curtype", "amount", "tax", "tamount", "rem", "vaidity", "payment",
                          "addresss", "udfkey1", "udfkey2", "udfkey3", "udfkey4", "udfkey5"})
        if (const store::FieldDef* field = quot->field(QLatin1String(f)))
            header.append({QLatin1String(f), reportVariableName(*field), 0});
    auto head = recordVariables(st, QStringLiteral("st.quot"), QStringLiteral("quotno"), request.quotno, header);
    if (!head)
        return head.status();
    QVariantMap& v = out.variables;
    v.insert(*head);
    // A field the quotation does not keep still gives its value, blank.
    if (!v.contains(QStringLiteral("cAddresss")))
        v.insert(QStringLiteral("cAddresss"), QString());
    auto staff = recordVariables(st, QStringLiteral("st.sales"), QStringLiteral("salesno"), v.value(QStringLiteral("cSalesno")).toString(),
                                 {{QStringLiteral("salesname"), QStringLiteral("cSalesname"), 10}});
    if (!staff)
        return staff.status();
    v.insert(*staff);
    QList<RecordVariable> customerFields;
    for (const auto& [field, variable, width] : {std::tuple{"ctmname", "cCtmname", 20}, {"tel1", "cTel1", 20}, {"fax1", "cFax1", 20},
                                                  {"mobtel", "cMobtel", 20}, {"email", "cEmail", 20}, {"addressc", "cAddressc", 20},
                                                  {"attention", "cAttention", 10}})
        customerFields.append({QLatin1String(field), QLatin1String(variable), width});
    auto customer = recordVariables(st, QStringLiteral("st.ctm"), QStringLiteral("ctmno"), v.value(QStringLiteral("cCtmno")).toString(),
                                    customerFields);
    if (!customer)
        return customer.status();
    v.insert(*customer);
    // The decimals go in as text. The number pictures follow and would win where a name occurs
    // twice.
    const Decimals d = documentDecimals(g);
    v.insert(QStringLiteral("cQtydec"), QString::number(d.quantity));
    v.insert(QStringLiteral("cPridec"), QString::number(d.price));
    v.insert(QStringLiteral("cAmodec"), QString::number(d.amount));
    v.insert(core::numberPictures(g).reportVariables());

    auto stored = storedLinesTable(st, QStringLiteral("st.qitem"), QStringLiteral("quotno"), request.quotno);
    if (!stored)
        return stored.status();
    ReportTable rows = std::move(*stored);
    // The picture layout is not filled up. For the other, a setting of "12" fills by 12, and one
    // that is blank or not a number becomes 0.
    if (!request.pictures)
        fillToPage(rows, g.getNmark(QStringLiteral("3"), m3_37_quotlines, 2).trimmed().toInt());
    auto joined = joinGoods(st, rows);
    if (!joined)
        return joined.status();
    out.rows = std::move(*joined);
    return out;
}

} // namespace vn::trade
