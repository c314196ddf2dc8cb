/*
 * Turns trade documents into accounting vouchers, posts them as one batch, and reads or deletes
 * posted batches. Documents come from the source table of a TransferKind, which supplies the table
 * names, field names and memo rules. The ticked ones are grouped by document, all together or by
 * party, and each group runs through an entry model to give journal lines. generate stores those
 * lines with a key of their inputs, and postBatch refuses lines whose key no longer matches.
 * Posting checks first, takes numbers next, then writes batch, vouchers and source stamps in one
 * transaction; deleteBatch undoes these.
 */
#include "accounting/transfer.h"

#include "core/changelog.h"
#include "core/cp950.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/settingpositions.h"
#include "schema/ga.h"
#include "schema/sg.h"
#include "store/dialect.h"
#include "store/fielddef.h"
#include "store/savetransaction.h"
#include "store/store.h"
#include "store/texts.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace vn::accounting {

using store::Decimal;
using store::Result;
using store::Status;
using store::Store;

namespace {

// Document numbers are padded to this width in memos whose rule asks for the full number, and in
// the message about a document that already has a voucher.
constexpr int kNumberWidth = 10;
// Limit handed to leftCp950 for a finished memo, so it counts bytes of the CP950 encoding, where a
// Chinese character takes two, and not QString characters.
constexpr int kMemoBytes = 50;

QString u8(const char* text) { return QString::fromUtf8(text); }

// Brings a database value of whatever type the driver returns to a Decimal of the given scale.
// Null, blank and unreadable text all give zero, so callers cannot tell a missing amount from a
// zero one. With scale 4, the text 1.23456 becomes 1.2346.
Decimal decimalFrom(const QVariant& v, int scale)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().rounded(scale);
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return Decimal(0, scale);
    // A double is converted directly with the target scale, so its binary tail does not pass
    // through text first.
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble(), scale);
    auto d = Decimal::parse(v.toString());
    return d ? d->rounded(scale) : Decimal(0, scale);
}

// Accepts a real date or ISO text. The cut to ten characters drops a time part, so 2024-03-05
// 00:00:00 still reads as 2024-03-05. Blank or malformed text gives an invalid date, which callers
// must test for.
QDate dateFrom(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// An invalid date is bound as an empty string, not as null; dateFrom turns that back into an
// invalid date on reading.
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QString()); }

// A missing or zero exchange rate counts as 1, so converting such a document leaves its amounts as
// they are instead of wiping them to zero.
Decimal rateOf(const TransferDocument& d) { return d.exrate.isZero() || !d.exrate.isValid() ? Decimal(1) : d.exrate; }

// ---- loading ---------------------------------------------------------------

struct LoadFilter {
    // When set, the number alone picks the document: the batch's dates, party and month are not
    // applied, and a stamped document is returned too, so that fillDocument can name the voucher
    // it already has.
    bool byNumber = false;
    QString number;
};

// One query over the source table: the documents of the batch's range,
// party and month without a stamp, or the one document of a number with
// its stamp, together with the tax of its lines of the tax goods code.
Result<QList<std::pair<TransferDocument, QString>>> querySource(Store& st, const TransferKind& kind,
                                                                const TransferSettings& s, const TransferBatch& batch,
                                                                const LoadFilter& filter)
{
    // The result is read by position further down: six fixed columns, then month, invoice, tax
    // mark and goods tax, then the loaded amounts from index 10. A kind that lacks a field selects
    // a constant in its place, so the later positions do not shift. Keep the two lists in step
    // when adding a column.
    QStringList cols{QStringLiteral("d.") + kind.numberField, QStringLiteral("d.") + kind.partyField,
                     QStringLiteral("d.") + kind.dateField, QStringLiteral("d.curtype"), QStringLiteral("d.exrate"),
                     QStringLiteral("d.") + kind.stampField};
    cols.append(kind.monthField.isEmpty() ? QStringLiteral("''") : QStringLiteral("d.") + kind.monthField);
    cols.append(kind.invoiceField.isEmpty() ? QStringLiteral("''") : QStringLiteral("d.") + kind.invoiceField);
    cols.append(kind.taxResplit ? QStringLiteral("d.taxmark") : QStringLiteral("0"));
    // Both are needed: the kind must name a table of tax lines, and the settings must take the tax
    // from goods lines for this kind.
    const bool byGoods = !kind.taxLinesTable.isEmpty() && s.taxByGoods(kind);
    cols.append(byGoods ? QStringLiteral("g.goodstax") : QStringLiteral("NULL"));
    for (const LoadedField& f : kind.loaded)
        cols.append(f.source.isEmpty() ? QStringLiteral("0") : QStringLiteral("d.") + f.source);

    QVariantMap p;
    QString sql = QStringLiteral("SELECT %1 FROM %2 d").arg(cols.join(u','), kind.sourceTable);
    if (byGoods) {
        // Each line is rounded before the sum, so the tax equals the sum of the rounded lines. Two
        // lines of 0.5 by 0.99 at 2 decimals are each rounded from 0.495 first, not summed to
        // 0.99. The left join keeps documents without such a line, with a null tax.
        sql += QStringLiteral(" LEFT JOIN (SELECT tradeno, sum(round(tradeqty * saleprice, %1)) AS goodstax FROM %2 "
                              "WHERE goodno = :goods GROUP BY tradeno) g ON g.tradeno = d.tradeno")
                   .arg(s.amountDecimals)
                   .arg(kind.taxLinesTable);
        p.insert(QStringLiteral("goods"), s.taxGoods(kind).trimmed());
    }
    if (filter.byNumber) {
        sql += QStringLiteral(" WHERE d.%1 = :n").arg(kind.numberField);
        p.insert(QStringLiteral("n"), filter.number.trimmed());
    } else {
        // Both ends of the date range are included. The blank stamp is what keeps documents that
        // already have a voucher out of the list.
        sql += QStringLiteral(" WHERE d.%1 >= :b AND d.%1 <= :e AND d.%2 = ''").arg(kind.dateField, kind.stampField);
        p.insert(QStringLiteral("b"), dateValue(batch.bdate));
        p.insert(QStringLiteral("e"), dateValue(batch.edate));
        if (!batch.party.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND d.%1 = :p").arg(kind.partyField);
            p.insert(QStringLiteral("p"), batch.party.trimmed());
        }
        // A blank party or month sets no condition, so it means all of them; the month is applied
        // just for kinds that have a month field.
        if (!kind.monthField.isEmpty() && !batch.month.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND d.%1 = :m").arg(kind.monthField);
            p.insert(QStringLiteral("m"), batch.month.trimmed());
        }
        sql += QStringLiteral(" ORDER BY d.%1, d.%2").arg(kind.dateField, kind.numberField);
    }
    auto q = st.exec(sql, p);
    if (!q)
        return q.status();
    // A negative loadDecimals in the kind means that the amount decimals of the settings apply.
    const int loadScale = kind.loadDecimals < 0 ? s.amountDecimals : kind.loadDecimals;
    QList<std::pair<TransferDocument, QString>> out;
    while (q->next()) {
        TransferDocument d;
        d.number = q->value(0).toString().trimmed();
        d.party = q->value(1).toString().trimmed();
        d.date = dateFrom(q->value(2));
        d.curtype = q->value(3).toString().trimmed();
        d.exrate = decimalFrom(q->value(4), 4);
        const QString stamp = q->value(5).toString().trimmed();
        d.month = q->value(6).toString().trimmed();
        d.invoice = q->value(7).toString().trimmed();
        d.taxmark = q->value(8).toInt();
        const QVariant goodsTax = q->value(9);
        // Amounts are first read at 4 decimals and cut to the load scale after the tax split
        // below, so the split works on the finer values.
        for (int i = 0; i < kind.loaded.size(); ++i)
            d.amounts.insert(kind.loaded.at(i).field, decimalFrom(q->value(10 + i), 4));
        if (kind.taxResplit) {
            const Decimal total = d.amount(kind.totalField);
            // One rule for every kind: the tax inside a tax-included total,
            // in whole units, and the rest as untaxed, so both add up to it.
            if (s.resplitTax && d.taxmark == 2) {
                // A total of 1000 divided by 1.05 gives 952.380952; the remaining 47.619048 rounds
                // to a tax of 48, and the untaxed amount becomes 952. Taking the amount as total
                // less tax keeps the sum exact, where rounding both parts separately might not.
                const Decimal tax = (total - total.divided(Decimal("1.05"), 6)).rounded(0);
                d.amounts.insert(QStringLiteral("tax"), tax);
                d.amounts.insert(QStringLiteral("amount"), (total - tax).rounded(s.amountDecimals));
            }
            // This comes after the resplit and so wins when both apply. A null means the document
            // has no line of the tax goods code, and its tax then stays as loaded or resplit.
            if (byGoods && !goodsTax.isNull()) {
                const Decimal tax = decimalFrom(goodsTax, s.amountDecimals);
                d.amounts.insert(QStringLiteral("tax"), tax);
                d.amounts.insert(QStringLiteral("amount"), total - tax);
            }
        }
        // The last step, so that amounts replaced by either tax rule get the same scale as the
        // loaded ones.
        for (auto it = d.amounts.begin(); it != d.amounts.end(); ++it)
            *it = it->rounded(loadScale);
        out.append({d, stamp});
    }
    return out;
}

// ---- generation ------------------------------------------------------------

struct Group {
    // What the lines of one voucher are built from. When several documents share a group, the
    // number, invoice, currency and rate are those of a single one of them, while the amounts are
    // summed.
    QString number;
    QString party;
    QString month;
    QString invoice;
    QString curtype;
    Decimal rate = Decimal(1);
    // The voucher date: the batch's transfer date, or in mode 1 the document's own date when the
    // settings ask for it.
    QDate date;
    QHash<QString, Decimal> amounts;
};

// Gives a document's amounts in the currency of the books. Conversion is done here, document by
// document, so that amounts of different rates can be added up afterwards by addAmounts.
QHash<QString, Decimal> groupAmounts(const TransferKind& kind, const TransferSettings& s, const TransferDocument& d)
{
    QHash<QString, Decimal> out;
    const Decimal r = rateOf(d);
    for (const QString& f : kind.amountFields()) {
        Decimal v = d.amount(f);
        if (s.convertRates && kind.converted.contains(f))
            v = (v * r).rounded(s.amountDecimals);
        out.insert(f, v);
    }
    // The total is rebuilt from the rounded parts, not converted by itself, or debit and credit
    // could differ. At rate 30.5 without decimals, parts of 10.15 and 0.51 become 310 and 16,
    // together 326, while their total of 10.66 converted alone gives 325.
    if (s.convertRates) {
        Decimal total(0);
        for (const QString& f : kind.totalParts)
            total += out.value(f, Decimal(0));
        for (const QString& f : kind.totalLess)
            total -= out.value(f, Decimal(0));
        out.insert(kind.totalField, total);
    }
    return out;
}

// Adds field by field into the first set. A field that is not there yet starts from zero, so an
// empty set can be filled this way, as mode 2 does.
void addAmounts(QHash<QString, Decimal>& to, const QHash<QString, Decimal>& from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        to[it.key()] = to.value(it.key(), Decimal(0)) + it.value();
}

// The separator keeps party and month apart: without it, party A1 with month 2 and party A with
// month 12 would share a key. It also sorts below printable characters, so the vouchers come out
// by party first, then by month.
QString groupKey(const TransferKind& kind, const QString& party, const QString& month)
{
    return kind.monthGroups ? party + QChar(0x1f) + month : party;
}

QString rateText(const Decimal& r) { return r.toString(4); }

// Joins the parts the kind's rule for this mode switches on, in a fixed order: remark, party name,
// month, document number with invoice, currency. The mode must be 1 to 3, since it indexes the
// rules; generateLines clamps it before calling.
QString memoOf(const TransferKind& kind, const TransferSettings& s, int mode, const ModelLine& line, const Group& g,
               const GenerationData& data)
{
    const MemoRule& r = kind.memo[mode - 1];
    QString m;
    if (r.remark)
        m += line.remark.trimmed();
    // A party without a row in the party table adds nothing here, not even the eight blank
    // columns.
    if (data.partyNames.contains(g.party))
        m += nameEight(data.partyNames.value(g.party));
    if (r.month)
        m += g.month;
    // The invoice belongs to the number part: a rule that has invoice set but not number prints
    // neither.
    if (r.number) {
        m += u'-' + (r.fullNumber ? g.number.leftJustified(kNumberWidth, u' ', true) : g.number.trimmed());
        if (r.invoice && !g.invoice.trimmed().isEmpty())
            m += u'-' + g.invoice.trimmed();
    }
    // Currency and rate are printed in mode 1 alone, where a voucher stands for one document. In
    // the other modes a voucher may join documents of several currencies, so one rate would not
    // describe it.
    if (mode == 1 && s.convertRates) {
        const QString cur = g.curtype.leftJustified(3, u' ', true);
        const QString rate = rateText(g.rate);
        const QString rate10 = rate.rightJustified(10, u' ');
        switch (r.currency) {
        case CurrencyPart::None: break;
        case CurrencyPart::Leading: m = QStringLiteral("  ") + m + cur + u' ' + rate; break;
        case CurrencyPart::Joined: m += cur + QStringLiteral("  ") + rate10; break;
        case CurrencyPart::Spaced: m += u' ' + cur + u' ' + rate10; break;
        case CurrencyPart::SpacedPlain: m += u' ' + cur + u' ' + rate; break;
        case CurrencyPart::DoubleSpaced: m += QStringLiteral("  ") + cur + QStringLiteral("  ") + rate10; break;
        }
    }
    // The cut comes last, so in a long memo the parts at the end, such as currency and rate, are
    // the first to be lost.
    return core::leftCp950(m, kMemoBytes);
}

// Looks up what a model line's debit or credit code stands for in this kind and returns that
// field's sum, less a second field when the code names one. With fields of 105 and 5, such a code
// gives 100. An unknown code gives zero, which leaves that side of the line empty.
Decimal codeAmount(const TransferKind& kind, const Group& g, int code)
{
    const AmountCode* c = kind.code(code);
    if (!c)
        return Decimal(0);
    Decimal v = g.amounts.value(c->field, Decimal(0));
    if (!c->minus.isEmpty())
        v -= g.amounts.value(c->minus, Decimal(0));
    return v;
}

// Chooses the account of a line. When the model line allows it, one of the party's two accounts
// replaces the model's, but just if the first four characters agree. Model account 1144 becomes
// 1144001 for a party that holds it; an account 2144001 does not match and the model's stays. The
// first account is tried before the second.
QString substituted(const ModelLine& line, const GenerationData& data, const QString& party)
{
    if (!line.partyAccount)
        return line.itemno;
    const auto found = data.partyAccounts.constFind(party);
    if (found == data.partyAccounts.cend())
        return line.itemno;
    const QString head = line.itemno.left(4);
    if (!found->itemno1.trimmed().isEmpty() && found->itemno1.left(4) == head)
        return found->itemno1;
    if (!found->itemno2.trimmed().isEmpty() && found->itemno2.left(4) == head)
        return found->itemno2;
    return line.itemno;
}

// ---- posting ---------------------------------------------------------------

QString voucherKey(const TransferKind& kind, int mode, const TransferLine& l)
{
    // One empty key for all lines puts the whole batch into a single voucher.
    if (mode == 2)
        return {};
    if (mode == 3)
        return groupKey(kind, l.party.trimmed(), kind.monthGroups ? l.month.trimmed() : QString());
    return l.document.trimmed();
}

// The document side of voucherKey. A document whose key has no voucher, for instance because its
// amounts gave no lines, is left without a number in postBatch.
QString documentKey(const TransferKind& kind, int mode, const TransferDocument& d)
{
    if (mode == 2)
        return {};
    if (mode == 3)
        return groupKey(kind, d.party, kind.monthGroups ? d.month : QString());
    return d.number;
}

QString fail(bool en, const char* zh, const char* eng) { return store::uiText(en, zh, eng); }

} // namespace

// ---- settings --------------------------------------------------------------

TransferSettings TransferSettings::fromSettings(const core::Globals& g)
{
    TransferSettings s;
    bool ok = false;
    const int dec = g.getmark(trade::m252_amountdec, 1).toInt(&ok);
    // A setting that is not a number gives 2 decimals; a number outside the range is drawn to 0 or
    // 4.
    s.amountDecimals = ok ? std::clamp(dec, 0, 4) : 2;
    s.resplitTax = g.getNmark(QStringLiteral("2"), core::m2_347_backtax, 1) == QStringLiteral("1");
    s.outTaxByGoods = g.getNmark(QStringLiteral("4"), core::m4_367_outtaxsrc, 1) == QStringLiteral("1");
    s.outTaxGoods = g.getNmark(QStringLiteral("4"), core::m4_378_outtaxgoods, 10);
    s.inTaxByGoods = g.getNmark(QStringLiteral("4"), core::m4_366_intaxsrc, 1) == QStringLiteral("1");
    s.inTaxGoods = g.getNmark(QStringLiteral("4"), core::m4_368_intaxgoods, 10);
    const QString vchdate = g.getNmark(QStringLiteral("4"), core::m4_241_vchdate, 1);
    // Any text other than blank and 0 turns the documents' own dates on, unlike the switches
    // around it, which need exactly 1.
    s.documentDate = !vchdate.isEmpty() && vchdate != QStringLiteral("0");
    s.convertRates = g.getNmark(QStringLiteral("4"), core::m4_247_rateconv, 1) == QStringLiteral("1");
    const int rows = g.getmark(core::m257_oldrows, 2).trimmed().toInt();
    // Zero, a negative number or unreadable text falls back to 20 blank rows.
    s.blankRows = rows > 0 ? rows : 20;
    s.numbering = VoucherNumbering::fromSettings(g);
    s.today = g._xtoday.isValid() ? g._xtoday : QDate::currentDate();
    return s;
}

// The kind names the setting position that governs it. The position for incoming tax picks the in
// value, and every other position falls to the out value; taxGoods pairs up in the same way.
bool TransferSettings::taxByGoods(const TransferKind& kind) const
{
    return kind.taxSourcePos == core::m4_366_intaxsrc ? inTaxByGoods : outTaxByGoods;
}

QString TransferSettings::taxGoods(const TransferKind& kind) const
{
    return kind.taxGoodsPos == core::m4_368_intaxgoods ? inTaxGoods : outTaxGoods;
}

// ---- the batch -------------------------------------------------------------

QList<TransferDocument> TransferBatch::tickedDocuments() const
{
    QList<TransferDocument> out;
    for (const TransferDocument& d : documents)
        if (d.ticked && !d.blank())
            out.append(d);
    return out;
}

// One sum per field of totalOf, in that order, over the ticked rows. postBatch matches them by
// index with the kind's headerTotals, so totalOf must be at least as long. The sums use the
// documents' own amounts, before any conversion by rate.
QList<Decimal> TransferBatch::documentTotals(const TransferKind& kind) const
{
    QList<Decimal> out;
    for (const QString& f : kind.totalOf) {
        Decimal sum(0, 2);
        for (const TransferDocument& d : documents)
            if (d.ticked && !d.blank())
                sum += d.amount(f);
        out.append(sum.rounded(2));
    }
    return out;
}

// Each line is rounded before it is added, so the totals agree with a column of rounded figures:
// at 0 decimals, 1.4 and 1.4 give 2, not 3.
std::pair<Decimal, Decimal> TransferBatch::lineTotals(int decimals) const
{
    Decimal debit(0, decimals), credit(0, decimals);
    for (const TransferLine& l : lines) {
        debit += l.debit.rounded(decimals);
        credit += l.credit.rounded(decimals);
    }
    return {debit, credit};
}

// Works as a switch: the first row that is not blank decides, and the rest follow it. If that row
// is ticked, all are cleared; if not, all are ticked, whatever mix stood there before. Blank entry
// rows are passed over.
void TransferBatch::selectAll()
{
    bool first = true, to = true;
    for (TransferDocument& d : documents) {
        if (d.blank())
            continue;
        if (first) {
            to = !d.ticked;
            first = false;
        }
        d.ticked = to;
    }
}

Result<TransferBatch> newBatch(Store& st, const TransferKind& kind, const TransferSettings& s)
{
    if (!s.numbering.counted())
        return Result<TransferBatch>::fail(fail(st.english(), "S 傳票號碼為自定時,不可使用轉帳功能.請至參數設定中修改",
                                                "S Voucher numbers are typed by hand: transfers cannot number vouchers. Change it in the settings"));
    TransferBatch b;
    // The counter is just previewed for display. postBatch takes the real number when saving, so
    // the saved batch may carry a different one if another station saved in between.
    auto no = core::getbno(st, QStringLiteral("sg.tseqno"), kind.counterField, kind.letter, core::CounterUse::Preview, {},
                           kind.header(), QStringLiteral("tranno"));
    if (!no)
        return no.status();
    b.tranno = *no;
    b.datadate = b.bdate = b.edate = s.today;
    b.modelno = kind.defaultModel;
    b.trantype = 1;
    return b;
}

// Replaces the document list with the untransferred documents of the batch's range. The list is
// cleared after the query has succeeded, so a failure leaves it as it was. Journal lines already
// generated stay in place; their key no longer matches if the ticked documents differ, and
// postBatch then refuses them.
Status loadDocuments(Store& st, const TransferKind& kind, const TransferSettings& s, TransferBatch& batch)
{
    auto rows = querySource(st, kind, s, batch, {});
    if (!rows)
        return rows.status();
    batch.documents.clear();
    for (const auto& r : *rows)
        batch.documents.append(r.first);
    // Empty rows at the end give the user room to type further document numbers, which
    // fillDocument looks up.
    if (kind.blankRows)
        for (int i = 0; i < s.blankRows; ++i)
            batch.documents.append(TransferDocument{});
    return Status::ok();
}

// Fills one row from a typed document number. The row index must not be negative; the list grows
// to reach it. A blank number empties the row, and a number that is already listed, not on file or
// already stamped is refused with the number cleared.
Status fillDocument(Store& st, const TransferKind& kind, const TransferSettings& s, TransferBatch& batch, int row,
                    const QString& number)
{
    const bool en = st.english();
    while (batch.documents.size() <= row)
        batch.documents.append(TransferDocument{});
    // Taken after the list has grown, since appending may move the elements and leave an earlier
    // reference dangling.
    TransferDocument& target = batch.documents[row];
    const QString no = number.trimmed();
    if (no.isEmpty()) {
        target = TransferDocument{};
        return Status::ok();
    }
    // The row itself is skipped, so entering its own number again loads the document afresh
    // instead of reporting a duplicate.
    for (int i = 0; i < batch.documents.size(); ++i)
        if (i != row && batch.documents.at(i).number == no) {
            target.number.clear();
            return Status::fail(fail(en, "S此單據已在轉帳明細中,請重新輸入", "SThis document is already in the list, please enter another"));
        }
    LoadFilter f;
    f.byNumber = true;
    f.number = no;
    auto rows = querySource(st, kind, s, batch, f);
    if (!rows)
        return rows.status();
    if (rows->isEmpty()) {
        target.number.clear();
        return Status::fail(QStringLiteral("W") + fail(en, "此資料不在檔內", "This data is not on file"));
    }
    const auto& [doc, stamp] = rows->first();
    if (!stamp.isEmpty()) {
        target.number.clear();
        return Status::fail(en ? QStringLiteral("SThis document already has the voucher %1, please enter another").arg(stamp)
                               : kind.stampedMessage + stamp.leftJustified(kNumberWidth, u' ') + u8(",請重新輸入"));
    }
    // The loaded document would overwrite the row's tick, so it is kept aside and put back.
    const bool ticked = target.ticked;
    target = doc;
    target.ticked = ticked;
    return Status::ok();
}

// ---- generation ------------------------------------------------------------

QString nameEight(const QString& name)
{
    QString cut = core::leftCp950(name, 8);
    const int width = store::cp950Width(cut);
    return width < 8 ? cut + QString(8 - width, u' ') : cut;
}

// Writes the model, the grouping, the transfer date and the ticked documents' main values into one
// text. Equal texts mean that the lines still fit what they were generated from. Unticked and
// blank rows are left out, so adding an empty row or changing an unticked one does not force a new
// generation.
QString generationKey(const TransferBatch& batch)
{
    // Built in one string: a save of a long batch computes it more than once.
    const QChar sep(0x1e);
    QString key = batch.modelno.trimmed() + sep + QString::number(batch.trantype) + sep + batch.datadate.toString(Qt::ISODate);
    QStringList fields;
    for (const TransferDocument& d : batch.documents) {
        if (!d.ticked || d.blank())
            continue;
        key += sep;
        key += d.number;
        key += u'|';
        key += d.party;
        key += u'|';
        key += d.month;
        key += u'|';
        key += QString::number(d.date.isValid() ? d.date.toJulianDay() : 0);
        key += u'|';
        key += d.curtype;
        key += u'|';
        key += d.exrate.toString();
        key += u'|';
        fields = d.amounts.keys();
        // Sorted, so that the same amounts give the same text regardless of the order in which the
        // container hands out its fields.
        std::sort(fields.begin(), fields.end());
        for (const QString& f : fields) {
            key += f;
            key += u'=';
            key += d.amounts.value(f).toString();
            key += u',';
        }
    }
    return key;
}

// Builds the journal lines without touching the database: documents are first formed into groups
// according to the mode, then every group is run through the model lines. With no ticked document
// or an empty model the result is empty.
QList<TransferLine> generateLines(const TransferKind& kind, const TransferSettings& s, const TransferBatch& batch,
                                  const GenerationData& data)
{
    const QList<TransferDocument> docs = batch.tickedDocuments();
    // Any stored or typed value is brought to 1, one voucher per document, 2, one for the batch,
    // or 3, one per party; postBatch clamps in the same way, so both group alike.
    const int mode = std::clamp(batch.trantype, 1, 3);
    QList<Group> groups;
    auto groupOf = [&](const TransferDocument& d) {
        Group g;
        g.number = d.number;
        g.party = d.party;
        g.month = d.month;
        g.invoice = d.invoice;
        g.curtype = d.curtype;
        g.rate = rateOf(d);
        g.date = batch.datadate;
        g.amounts = groupAmounts(kind, s, d);
        return g;
    };
    if (mode == 1) {
        for (const TransferDocument& d : docs) {
            Group g = groupOf(d);
            if (s.documentDate)
                g.date = d.date;
            groups.append(g);
        }
    } else if (mode == 2 && !docs.isEmpty()) {
        int first = 0;
        // The earliest document lends the voucher its number, party, currency and rate. The strict
        // comparison keeps the first in the list when dates are equal.
        for (int i = 1; i < docs.size(); ++i)
            if (docs.at(i).date < docs.at(first).date)
                first = i;
        Group g = groupOf(docs.at(first));
        g.month.clear();
        // The chosen document's amounts are dropped first because the loop below adds up all
        // documents, that one included; without this it would count twice.
        g.amounts.clear();
        for (const TransferDocument& d : docs)
            addAmounts(g.amounts, groupAmounts(kind, s, d));
        groups.append(g);
    } else if (mode == 3) {
        // The sorted map puts the groups in ascending key order, the order in which postBatch
        // later numbers the vouchers. The first document of a key supplies number, invoice,
        // currency and rate.
        QMap<QString, Group> byKey;
        for (const TransferDocument& d : docs) {
            const QString key = groupKey(kind, d.party, d.month);
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                Group g = groupOf(d);
                // Without grouping by month, a party's documents may come from several months, so
                // none is shown.
                if (!kind.monthGroups)
                    g.month.clear();
                byKey.insert(key, g);
            } else {
                addAmounts(it->amounts, groupAmounts(kind, s, d));
            }
        }
        groups = byKey.values();
    }

    QList<TransferLine> out;
    for (const Group& g : groups) {
        // Numbering restarts for each voucher and counts the kept lines, so a model line dropped
        // for zero amounts leaves no gap.
        int lineNo = 1;
        for (const ModelLine& m : data.model) {
            Decimal debit = codeAmount(kind, g, m.debitCode);
            Decimal credit = codeAmount(kind, g, m.creditCode);
            // Kinds with this switch round to the decimals of the settings first. At 0 decimals,
            // 12.60 becomes 13.00 on the line; without the switch it stays 12.60.
            if (kind.amountsOnLines) {
                debit = debit.rounded(s.amountDecimals);
                credit = credit.rounded(s.amountDecimals);
            }
            debit = debit.rounded(2);
            credit = credit.rounded(2);
            // Tested after rounding, so an amount of 0.004 counts as zero and its line is dropped.
            // A line with just one side filled is kept.
            if (debit.isZero() && credit.isZero())
                continue;
            TransferLine l;
            l.accdate = g.date;
            l.lineNo = lineNo++;
            l.itemno = substituted(m, data, g.party);
            l.memo = memoOf(kind, s, mode, m, g, data);
            l.debit = debit;
            l.credit = credit;
            l.document = g.number;
            l.party = g.party;
            if (!kind.monthField.isEmpty() && mode != 2)
                l.month = g.month;
            l.titleno = kind.titleno;
            out.append(l);
        }
    }
    return out;
}

// Collects the model, party names and party accounts, then has generateLines do the work. Lines
// and key are set together after all queries have succeeded, so a failure keeps the earlier pair
// intact.
Status generate(Store& st, const TransferKind& kind, const TransferSettings& s, TransferBatch& batch)
{
    GenerationData data;
    auto q = st.exec(QStringLiteral("SELECT line_no, itemno, dbno1, dbno2, smark, remark FROM sg.modeli "
                                    "WHERE modelno = :m ORDER BY line_no"),
                     {{QStringLiteral("m"), batch.modelno.trimmed()}});
    if (!q)
        return q.status();
    // With a blank model number no row is read, so the batch ends up without lines.
    while (!batch.modelno.trimmed().isEmpty() && q->next()) {
        ModelLine m;
        m.lineNo = q->value(0).toInt();
        m.itemno = q->value(1).toString().trimmed();
        m.debitCode = q->value(2).toInt();
        m.creditCode = q->value(3).toInt();
        m.partyAccount = q->value(4).toInt() != 0;
        m.remark = q->value(5).toString();
        data.model.append(m);
    }
    QSet<QString> parties;
    for (const TransferDocument& d : batch.tickedDocuments())
        parties.insert(d.party);
    if (!parties.isEmpty()) {
        // Names and party accounts of the batch's parties, one query each.
        QStringList marks;
        QVariantMap p;
        int i = 0;
        for (const QString& party : parties) {
            // Each party becomes a bound parameter p0, p1 and so on, so its code never enters the
            // SQL text. Both queries below share the same marks and values.
            const QString name = QStringLiteral("p%1").arg(i++);
            marks.append(u':' + name);
            p.insert(name, party);
        }
        auto names = st.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                                 .arg(kind.partyField, kind.partyName, kind.partyTable, marks.join(u',')),
                             p);
        if (!names)
            return names.status();
        while (names->next())
            data.partyNames.insert(names->value(0).toString().trimmed(), names->value(1).toString().trimmed());
        // Only the first row of a party counts, in stored order.
        auto items = st.exec(QStringLiteral("SELECT %1, itemno1, itemno2 FROM %2 WHERE %1 IN (%3) ORDER BY %1")
                                 .arg(kind.partyField, kind.partyItems, marks.join(u',')),
                             p);
        if (!items)
            return items.status();
        while (items->next()) {
            const QString party = items->value(0).toString().trimmed();
            if (!data.partyAccounts.contains(party))
                data.partyAccounts.insert(party, {items->value(1).toString().trimmed(), items->value(2).toString().trimmed()});
        }
    }
    batch.lines = generateLines(kind, s, batch, data);
    batch.generatedFrom = generationKey(batch);
    return Status::ok();
}

// ---- posting ---------------------------------------------------------------

Result<PostResult> postBatch(Store& st, const core::Globals& g, const TransferKind& kind, const TransferSettings& s,
                             TransferBatch& batch)
{
    const bool en = st.english();
    using R = Result<PostResult>;
    if (!s.numbering.counted())
        return R::fail(fail(en, "S 傳票號碼為自定時,不可使用轉帳功能.請至參數設定中修改",
                            "S Voucher numbers are typed by hand: transfers cannot number vouchers. Change it in the settings"));
    if (!batch.datadate.isValid())
        return R::fail(fail(en, "S轉帳日期不可空白", "SThe transfer date cannot be blank"));

    // Lines with both sides zero are dropped here, and the checks, vouchers and stored rows below
    // work on what is left.
    QList<TransferLine> lines;
    for (const TransferLine& l : batch.lines)
        if (!l.debit.isZero() || !l.credit.isZero())
            lines.append(l);
    // The documents the lines were generated from; they are what the save stores.
    const QString generatedFrom = generationKey(batch);
    // Catches documents, model, mode or date changed after generating. A batch without lines skips
    // this test, as it has no entries that could be out of date.
    if (!lines.isEmpty() && batch.generatedFrom != generatedFrom)
        return R::fail(fail(en, "S轉帳明細、分錄代號或傳票產生方式已變更,請重新產生傳票",
                            "SThe documents, the entry model or the grouping changed: generate the vouchers again"));
    {
        Decimal debit(0, 2), credit(0, 2);
        for (const TransferLine& l : lines) {
            debit += l.debit.rounded(2);
            credit += l.credit.rounded(2);
        }
        if (debit != credit)
            return R::fail(unbalancedMessage(en, {}));
    }
    const int mode = std::clamp(batch.trantype, 1, 3);

    // Every line's account on the chart.
    if (!lines.isEmpty()) {
        QSet<QString> accounts;
        for (const TransferLine& l : lines)
            accounts.insert(l.itemno.trimmed());
        // Blank accounts need no lookup; the loop over the lines below reports them with their
        // line number.
        accounts.remove(QString());
        QSet<QString> known;
        QStringList marks;
        QVariantMap p;
        int i = 0;
        for (const QString& a : accounts) {
            const QString name = QStringLiteral("a%1").arg(i++);
            marks.append(u':' + name);
            p.insert(name, a);
        }
        if (!marks.isEmpty()) {
            auto q = st.exec(QStringLiteral("SELECT itemno FROM ga.items WHERE itemno IN (%1)").arg(marks.join(u',')), p);
            if (!q)
                return q.status();
            // Gathered with one query for all distinct accounts, so a long batch does not ask the
            // chart once per line.
            while (q->next())
                known.insert(q->value(0).toString().trimmed());
        }
        for (int n = 0; n < lines.size(); ++n) {
            const TransferLine& l = lines.at(n);
            if (l.itemno.trimmed().isEmpty() || !known.contains(l.itemno.trimmed()))
                return R::fail((en ? QStringLiteral("SJournal line %1 (%2, line %3): the account %4 is not on the chart")
                                   : u8("S第%1筆分錄(%2 項次%3)的科目代號%4不在科目檔"))
                                   .arg(n + 1)
                                   .arg(l.document.trimmed())
                                   .arg(l.lineNo)
                                   .arg(l.itemno.trimmed()));
            if (!l.accdate.isValid())
                return R::fail((en ? QStringLiteral("SJournal line %1 (%2): the voucher date is blank")
                                   : u8("S第%1筆分錄(%2)的傳票日期空白"))
                                   .arg(n + 1)
                                   .arg(l.document.trimmed()));
        }
    }

    // The vouchers: one per key in ascending order, lines in list order.
    QMap<QString, QList<int>> byKey;
    // Holds indexes into lines, not copies, so the numbers found later can be written back to the
    // right line. From here on keys, members, dates, numbers and headers run parallel: position k
    // is the same voucher in each.
    for (int i = 0; i < lines.size(); ++i)
        byKey[voucherKey(kind, mode, lines.at(i))].append(i);
    const QStringList keys = byKey.keys();
    const QList<QList<int>> members = byKey.values();   // the lines of each key, in the keys' order
    // A balanced batch is not enough: one voucher with 10 too much debit and another with 10 too
    // much credit cancel out in the total above. Each voucher must balance by itself, and the
    // message names the party or document concerned.
    for (const QList<int>& idx : members) {
        Decimal debit(0, 2), credit(0, 2);
        for (int i : idx) {
            debit += lines.at(i).debit.rounded(2);
            credit += lines.at(i).credit.rounded(2);
        }
        if (debit != credit) {
            const TransferLine& first = lines.at(idx.first());
            return R::fail(unbalancedMessage(en, {}, mode == 3 ? first.party : first.document));
        }
    }

    // Numbers: the batch's, then the vouchers' as one block.
    auto tranno = core::getbno(st, QStringLiteral("sg.tseqno"), kind.counterField, kind.letter, core::CounterUse::Take,
                               {}, kind.header(), QStringLiteral("tranno"));
    if (!tranno)
        return tranno.status();
    // A copy, so that the fixed letter of such kinds does not reach the caller's settings.
    VoucherNumbering numbering = s.numbering;
    if (kind.letterAlwaysA)
        numbering.letter = u'A';
    QList<QDate> dates;
    // One date per voucher, from its first line. The numbers must come back one for each date in
    // the same order, as they are assigned by position below.
    for (const QList<int>& idx : members)
        dates.append(lines.at(idx.first()).accdate);
    QStringList numbers;
    if (!dates.isEmpty()) {
        auto taken = takeVoucherNumbers(st, numbering, dates);
        if (!taken)
            return R::fail(taken.status().message() +
                           (en ? QStringLiteral(" (%1 vouchers needed)") : u8(" (需要 %1 張傳票)")).arg(dates.size()));
        numbers = *taken;
    }
    QHash<QString, QString> numberOf;
    for (int i = 0; i < keys.size(); ++i)
        numberOf.insert(keys.at(i), numbers.at(i));

    QList<TransferDocument> docs = batch.tickedDocuments();
    // A document without a voucher gets an empty number. It is still stored with the batch, but
    // the stamp update passes over it, so its source document remains open for a later transfer.
    for (TransferDocument& d : docs)
        d.accno = numberOf.value(documentKey(kind, mode, d));
    for (int k = 0; k < members.size(); ++k)
        for (int i : members.at(k))
            lines[i].accno = numbers.at(k);

    // The voucher headers: each from its first journal line (the batch's
    // first in mode 2), with the totals of its lines.
    const QStringList headerCols{QStringLiteral("accno"), QStringLiteral("accdate"), QStringLiteral("indate"), QStringLiteral("tpricea"),
                                 QStringLiteral("tpriceb"), QStringLiteral("memo"), QStringLiteral("deptno"), QStringLiteral("caseno"),
                                 QStringLiteral("tradeno"), kind.partyField, QStringLiteral("titleno"), QStringLiteral("acsource")};
    QList<QVariantList> headers;
    headers.reserve(keys.size());
    // Points into lines, so the list must not grow or shrink while it is in use. It is taken after
    // the voucher numbers are written and stays null for a batch without lines, where no loop
    // reads it.
    const TransferLine* batchFirst = lines.isEmpty() ? nullptr : &lines.first();
    for (int k = 0; k < members.size(); ++k) {
        const QList<int>& idx = members.at(k);
        const TransferLine& first = mode == 2 ? *batchFirst : lines.at(idx.first());
        Decimal debit(0, 2), credit(0, 2);
        for (int i : idx) {
            debit += lines.at(i).debit.rounded(2);
            credit += lines.at(i).credit.rounded(2);
        }
        // The values follow the order of headerCols. The voucher date must stay second, because
        // the voucher lines below fetch it from the header by that index.
        headers.append({numbers.at(k), first.accdate, s.today, QVariant::fromValue(debit), QVariant::fromValue(credit),
                        first.memo, first.deptno, first.caseno, first.document, first.party, first.titleno, kind.acsource});
    }

    const QList<Decimal> totals = batch.documentTotals(kind);
    Decimal tdebit(0, 2), tcredit(0, 2);
    for (const TransferLine& l : lines) {
        tdebit += l.debit.rounded(s.amountDecimals);
        tcredit += l.credit.rounded(s.amountDecimals);
    }

    // A write the store refuses is told in the form's own words, its reason under them;
    // the batch's own refusals (a document gone or transferred meanwhile) stand as they are.
    bool told = false;
    auto notWritten = [en](const Status& why) {
        return R::fail(store::uiText(en, "S存檔不成功,請重存!", "SThe save failed; please save again!") + u'\n' + why.message());
    };
    // The save's retrying transaction: a deadlock on the server writes the
    // batch again whole, under the numbers taken above.
    const Status written = store::runSaveTransaction(st, [&]() -> Status {
        // The batch's vouchers are written with the journal held, as every voucher save.
        if (auto r = holdJournal(st); !r)
            return r;
        // The transaction may run this body more than once, so rows are built afresh from values
        // fixed beforehand, and the batch itself is left alone.
        QVariantMap header{{QStringLiteral("tranno"), *tranno},
                           {QStringLiteral("datadate"), batch.datadate},
                           {QStringLiteral("bdate"), dateValue(batch.bdate)},
                           {QStringLiteral("edate"), dateValue(batch.edate)},
                           {kind.partyField, batch.party.trimmed()},
                           {QStringLiteral("modelno"), batch.modelno.trimmed()},
                           {QStringLiteral("trantype"), mode},
                           {QStringLiteral("tpricea"), QVariant::fromValue(tdebit.rounded(2))},
                           {QStringLiteral("tpriceb"), QVariant::fromValue(tcredit.rounded(2))}};
        if (!kind.monthField.isEmpty())
            header.insert(QStringLiteral("monthsec"), batch.month.trimmed());
        // Pairs each total column with the sum at the same index from documentTotals.
        for (int i = 0; i < kind.headerTotals.size(); ++i)
            header.insert(kind.headerTotals.at(i), QVariant::fromValue(totals.at(i)));
        if (auto r = insertRows(st, QStringLiteral("sg"), kind.headerTable, {header}); !r)
            return r;
        // Optional columns are added here under the same conditions and in the same order as the
        // values of each row below. A change to one side needs the same change on the other, or
        // values land in the wrong column.
        QStringList docCols{QStringLiteral("tranno"), kind.numberField, kind.partyField, kind.dateField, QStringLiteral("tranmark"),
                            QStringLiteral("accno"), QStringLiteral("curtype"), QStringLiteral("exrate")};
        if (!kind.monthField.isEmpty())
            docCols.append(QStringLiteral("monthsec"));
        if (kind.taxResplit)
            docCols.append(QStringLiteral("taxmark"));
        const QStringList amountFields = kind.amountFields();
        docCols.append(amountFields);
        QList<QVariantList> docRows;
        docRows.reserve(docs.size());
        for (const TransferDocument& d : docs) {
            // The mark is written as true throughout because docs holds ticked documents alone;
            // readBatch likewise ticks what it reads.
            QVariantList row{*tranno, d.number, d.party, dateValue(d.date), true, d.accno, d.curtype, QVariant::fromValue(d.exrate)};
            if (!kind.monthField.isEmpty())
                row.append(d.month);
            if (kind.taxResplit)
                row.append(d.taxmark);
            for (const QString& f : amountFields)
                row.append(QVariant::fromValue(d.amount(f)));
            docRows.append(row);
        }
        if (auto r = insertRows(st, QStringLiteral("sg"), kind.documentTable, docCols, docRows); !r)
            return r;
        QStringList lineCols{QStringLiteral("tranno"), kind.numberField, QStringLiteral("accno"), QStringLiteral("accdate"),
                             QStringLiteral("line_no"), QStringLiteral("itemno"), QStringLiteral("memo"), QStringLiteral("pricea"),
                             QStringLiteral("priceb"), QStringLiteral("deptno"), QStringLiteral("caseno"), kind.partyField,
                             QStringLiteral("titleno")};
        if (!kind.monthField.isEmpty())
            lineCols.append(QStringLiteral("monthsec"));
        QList<QVariantList> lineRows;
        lineRows.reserve(lines.size());
        for (const TransferLine& l : lines) {
            QVariantList row{*tranno, l.document, l.accno, dateValue(l.accdate), l.lineNo, l.itemno, l.memo,
                             QVariant::fromValue(l.debit), QVariant::fromValue(l.credit), l.deptno, l.caseno, l.party, l.titleno};
            if (!kind.monthField.isEmpty())
                row.append(l.month);
            lineRows.append(row);
        }
        if (auto r = insertRows(st, QStringLiteral("sg"), kind.lineTable, lineCols, lineRows); !r)
            return r;

        // The vouchers through the ledger's writer: headers as built, each line
        // dated by its voucher; in mode 2 every line names the batch's first
        // document, party, department and project. The numbers are fresh, so
        // nothing is cleared under them first.
        const QVariantMap t{{QStringLiteral("t"), *tranno}};
        {
            VoucherRows vouchers;
            vouchers.headerColumns = headerCols;
            vouchers.headers = headers;
            vouchers.lineColumns = {QStringLiteral("accno"),  QStringLiteral("accdate"), QStringLiteral("indate"),
                                    QStringLiteral("itemno"), QStringLiteral("pricea"),  QStringLiteral("priceb"),
                                    QStringLiteral("memo"),   QStringLiteral("line_no"), QStringLiteral("deptno"),
                                    QStringLiteral("caseno"), QStringLiteral("tradeno"), kind.partyField};
            // Turns the lists of lines per voucher around: for each line the index of its voucher,
            // which leads to the header holding its date. Lines can then be written in list order.
            QList<int> voucherOf(lines.size());
            for (int k = 0; k < members.size(); ++k)
                for (int i : members.at(k))
                    voucherOf[i] = k;
            vouchers.lines.reserve(lines.size());
            for (int i = 0; i < lines.size(); ++i) {
                const TransferLine& l = lines.at(i);
                const TransferLine& named = mode == 2 ? *batchFirst : l;
                vouchers.lines.append({l.accno, headers.at(voucherOf.at(i)).at(1), s.today, l.itemno, QVariant::fromValue(l.debit),
                                       QVariant::fromValue(l.credit), l.memo, l.lineNo, named.deptno, named.caseno, named.document,
                                       named.party});
            }
            if (auto r = writeVouchers(st, vouchers, VoucherNumbers::Fresh); !r)
                return r;
        }

        // The stamps, only where still blank: a document another station
        // stamped meanwhile fails the save, naming it.
        auto expected = st.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE tranno = :t AND accno <> ''").arg(kind.documents()), t);
        if (!expected)
            return expected.status();
        // The columns of the updated table are addressed by its bare name, so the part before the
        // dot is removed. The kind must give its source table as schema and table.
        const QString src = kind.sourceTable.section(u'.', 1);
        auto stamped = st.runCounted(
            QStringLiteral("UPDATE %1 SET %2 = d.accno FROM %3 d "
                           "WHERE d.tranno = :t AND d.accno <> '' AND d.%4 = %5.%4 AND %5.%2 = ''")
                .arg(kind.sourceTable, kind.stampField, kind.documents(), kind.numberField, src),
            t);
        if (!stamped)
            return stamped.status();
        // Fewer rows than expected means that some document was no longer there with a blank
        // stamp. The query that follows finds the first one: those stamped just now carry this
        // batch's number and drop out, and a missing source row shows as null through the left
        // join.
        if (*stamped != expected->toInt()) {
            auto q = st.exec(QStringLiteral("SELECT d.%1, s.%2 FROM %3 d LEFT JOIN %4 s ON s.%1 = d.%1 "
                                            "WHERE d.tranno = :t AND d.accno <> '' AND (s.%2 IS NULL OR s.%2 <> d.accno) "
                                            "ORDER BY d.%1")
                                 .arg(kind.numberField, kind.stampField, kind.documents(), kind.sourceTable),
                             t);
            QString which;
            bool gone = false;
            if (q && q->next()) {
                which = q->value(0).toString().trimmed();
                gone = q->value(1).isNull();
            }
            // Marks the refusal as the batch's own, so that it is passed on without the general
            // message about a failed save.
            told = true;
            if (gone)
                return Status::fail((en ? QStringLiteral("SThe document %1 is no longer on file; nothing was saved")
                                        : u8("S單據%1已不在檔內,存檔不成功"))
                                        .arg(which));
            return Status::fail((en ? QStringLiteral("SThe document %1 was transferred meanwhile by another station; nothing was saved")
                                    : u8("S單據%1已由其他工作站轉過傳票,存檔不成功"))
                                    .arg(which));
        }
        return Status::ok();
    });
    if (!written)
        return told ? R::fail(written.message()) : notWritten(written);

    // The batch now matches what was stored: its real number, the ticked documents and the lines
    // that carry an amount. The key covers ticked documents alone, so it still fits after the
    // others are gone.
    batch.tranno = *tranno;
    batch.documents = docs;
    batch.lines = lines;
    batch.generatedFrom = generatedFrom;
    PostResult out;
    out.tranno = *tranno;
    out.vouchers = numbers;
    out.documents = docs.size();
    core::insertlog(g, kind.caption, *tranno, QStringLiteral("SAVEBTN"), QString(),
                    QStringLiteral("vouchers %1 documents %2").arg(numbers.size()).arg(docs.size()));
    return out;
}

// Takes a batch back in this order: its vouchers, the stamps on the source documents, the batch's
// own lines and documents, and last its header. The first two steps look up their targets in the
// batch's tables, so these must not be emptied earlier.
Status deleteBatch(Store& st, const core::Globals& g, const TransferKind& kind, const QString& tranno)
{
    const bool en = st.english();
    const QVariantMap t{{QStringLiteral("t"), tranno.trimmed()}};
    // Refused before anything is changed if even one of the batch's vouchers is found in the
    // history table.
    auto carried = st.scalar(
        QStringLiteral("SELECT count(*) FROM ga.hacc WHERE accno IN (SELECT accno FROM %1 WHERE tranno = :t AND accno <> '')")
            .arg(kind.lines()),
        t);
    if (!carried)
        return carried.status();
    if (carried->toInt() > 0)
        return Status::fail(fail(en, "S此轉帳批的傳票已結轉至歷史檔,不可刪除",
                                 "SThe year-end has carried this batch's vouchers into the history: it cannot be deleted"));
    // A write the store refuses is told as every delete of the toolbar tells it, its reason under it.
    bool told = false;
    auto notDeleted = [en](const Status& why) {
        return Status::fail(store::uiText(en, "S存檔不成功!請重存!", "SSave unsuccessful re-deposit!") + u'\n' + why.message());
    };
    // The delete's retrying transaction: a deadlock on the server runs it again whole.
    QStringList numbers;
    const Status written = store::runSaveTransaction(st, [&]() -> Status {
        // On a repeated run the list would otherwise still hold the numbers of the first attempt,
        // and both the unposting and the log count would see them twice.
        numbers.clear();
        // The batch's vouchers go with the journal held, as every voucher delete.
        if (auto r = holdJournal(st); !r)
            return r;
        // A voucher has several lines, so distinct is needed to unpost each number once.
        auto q = st.exec(QStringLiteral("SELECT DISTINCT accno FROM %1 WHERE tranno = :t AND accno <> ''").arg(kind.lines()), t);
        if (!q)
            return q.status();
        while (q->next())
            numbers.append(q->value(0).toString());
        for (const QString& no : numbers)
            if (auto r = unpostVoucher(st, no); !r)
                return r.status();
        // Clears a stamp if the document belongs to the batch and the stamp is one of the batch's
        // vouchers. A document that meanwhile carries a voucher from elsewhere keeps it. Once
        // blank, documents are offered by loadDocuments again.
        if (auto r = st.run(QStringLiteral("UPDATE %1 SET %2 = '' WHERE %3 IN (SELECT %3 FROM %4 WHERE tranno = :t AND accno <> '') "
                                           "AND %2 IN (SELECT accno FROM %4 WHERE tranno = :t AND accno <> '')")
                                .arg(kind.sourceTable, kind.stampField, kind.numberField, kind.documents()),
                            t);
            !r)
            return r;
        for (const QString& table : {kind.lines(), kind.documents()})
            if (auto r = st.run(QStringLiteral("DELETE FROM %1 WHERE tranno = :t").arg(table), t); !r)
                return r;
        auto removed = st.runCounted(QStringLiteral("DELETE FROM %1 WHERE tranno = :t").arg(kind.header()), t);
        if (!removed)
            return removed.status();
        // No header row was deleted, so the batch is already gone, perhaps removed by another
        // station. The failure goes out with its own message.
        if (*removed == 0) {
            told = true;
            return Status::fail(fail(en, "S此轉帳批已不在檔內", "SThis batch is no longer on file"));
        }
        return Status::ok();
    });
    if (!written)
        return told ? written : notDeleted(written);
    core::insertlog(g, kind.caption, tranno.trimmed(), QStringLiteral("DELBTN"), QString(),
                    QStringLiteral("vouchers %1").arg(numbers.size()));
    return Status::ok();
}

// Rebuilds a saved batch from its header, documents and lines. A missing header is an error, while
// a batch without documents or lines is returned with empty lists.
Result<TransferBatch> readBatch(Store& st, const TransferKind& kind, const QString& tranno)
{
    const QVariantMap t{{QStringLiteral("t"), tranno.trimmed()}};
    // The month column is optional and therefore selected last, so the positions of the others are
    // the same for every kind.
    auto h = st.exec(QStringLiteral("SELECT datadate, bdate, edate, %1, modelno, trantype%2 FROM %3 WHERE tranno = :t")
                         .arg(kind.partyField, kind.monthField.isEmpty() ? QString() : QStringLiteral(", monthsec"),
                              kind.header()),
                     t);
    if (!h)
        return h.status();
    if (!h->next())
        return Result<TransferBatch>::fail(fail(st.english(), "S此轉帳批已不在檔內", "SThis batch is no longer on file"));
    TransferBatch b;
    b.tranno = tranno.trimmed();
    b.datadate = dateFrom(h->value(0));
    b.bdate = dateFrom(h->value(1));
    b.edate = dateFrom(h->value(2));
    b.party = h->value(3).toString().trimmed();
    b.modelno = h->value(4).toString().trimmed();
    b.trantype = h->value(5).toInt();
    if (!kind.monthField.isEmpty())
        b.month = h->value(6).toString().trimmed();
    QStringList amountCols;
    for (const QString& f : kind.amountFields())
        amountCols.append(f);
    // Constants stand in for a missing month or tax mark, as in querySource, so the amounts begin
    // at index 8 for every kind, in the order of amountFields.
    auto d = st.exec(QStringLiteral("SELECT %1, %2, %3, accno, curtype, exrate, %4, %5, %6 FROM %7 WHERE tranno = :t ORDER BY %1")
                         .arg(kind.numberField, kind.partyField, kind.dateField,
                              kind.monthField.isEmpty() ? QStringLiteral("''") : QStringLiteral("monthsec"),
                              kind.taxResplit ? QStringLiteral("taxmark") : QStringLiteral("0"), amountCols.join(u','),
                              kind.documents()),
                     t);
    if (!d)
        return d.status();
    while (d->next()) {
        TransferDocument doc;
        doc.number = d->value(0).toString().trimmed();
        doc.party = d->value(1).toString().trimmed();
        doc.date = dateFrom(d->value(2));
        doc.accno = d->value(3).toString().trimmed();
        doc.curtype = d->value(4).toString().trimmed();
        doc.exrate = decimalFrom(d->value(5), 4);
        doc.month = d->value(6).toString().trimmed();
        doc.taxmark = d->value(7).toInt();
        for (int i = 0; i < amountCols.size(); ++i)
            doc.amounts.insert(amountCols.at(i), decimalFrom(d->value(8 + i), 4));
        doc.ticked = true;
        b.documents.append(doc);
    }
    // Kinds with an editable journal list the lines by document number, the others by voucher
    // number; line_no then keeps the order within each.
    auto l = st.exec(QStringLiteral("SELECT accno, accdate, line_no, itemno, memo, pricea, priceb, %1, %2, %3, deptno, caseno, titleno "
                                    "FROM %4 WHERE tranno = :t ORDER BY %5, line_no")
                         .arg(kind.numberField, kind.partyField,
                              kind.monthField.isEmpty() ? QStringLiteral("''") : QStringLiteral("monthsec"), kind.lines(),
                              kind.editableJournal ? kind.numberField : QStringLiteral("accno")),
                     t);
    if (!l)
        return l.status();
    while (l->next()) {
        TransferLine line;
        line.accno = l->value(0).toString().trimmed();
        line.accdate = dateFrom(l->value(1));
        line.lineNo = l->value(2).toInt();
        line.itemno = l->value(3).toString().trimmed();
        line.memo = l->value(4).toString();
        line.debit = decimalFrom(l->value(5), 2);
        line.credit = decimalFrom(l->value(6), 2);
        line.document = l->value(7).toString().trimmed();
        line.party = l->value(8).toString().trimmed();
        line.month = l->value(9).toString().trimmed();
        line.deptno = l->value(10).toString().trimmed();
        line.caseno = l->value(11).toString().trimmed();
        line.titleno = l->value(12).toString().trimmed();
        b.lines.append(line);
    }
    // Computed from the values just read, so the stored lines count as up to date until the user
    // changes the model, the mode, the date or a ticked document.
    b.generatedFrom = generationKey(b);
    return b;
}

} // namespace vn::accounting
