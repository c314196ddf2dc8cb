/*
 * Answers the touch tiles' questions about goods, customers, prices, stop-sales, promotions and
 * bills of materials by running SQL on the store and copying the rows into plain structs. The
 * constructor composes the goods and customer statements from the catalog's views; the other
 * statements name their tables directly. Rows are unpacked by column position, so each column list
 * and its reader must change together. read() counts refused statements, because an empty answer
 * alone does not tell "no row" from "refused". Customers and goods briefs are also held between
 * touches: touchBegins() and touchEnds() bracket a touch, and holding() decides by a change marker
 * whether the held rows still count.
 */
#include "touch/tiles/storecatalog.h"

#include "store/catalog.h"
#include "store/rankindex.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/viewquery.h"
#include "touch/storevalues.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace vn::touch {

using namespace stored;

namespace {

// The goods columns the tiles read, in the order goodsFrom() takes them.
const QStringList& goodsColumns()
{
    // Built once, on the first call. goodsFrom() takes the values by position, so a column added
    // here needs its read at the same place there; otherwise the fields after it silently receive
    // their neighbour's value.
    static const QStringList cols = [] {
        QStringList c{"goodno", "goodname", QStringLiteral("gsize"), "unit", "kindno", "gbarcode", "photopath",
                      "quantity", "safeqty", "listprice"};
        for (int i = 1; i <= 9; ++i)
            c << QStringLiteral("listprice%1").arg(i);
        c << "discrate" << "limitprice" << "cost" << "scost" << "stax" << "gw" << "wgw" << "stopmark" << "cobmk"
          << "bommark" << "pgmark" << "prmark" << "weightmk" << "taremk";
        // The tiers go in as pairs, maxqty1, mprice1, maxqty2, mprice2 and so on, and goodsFrom()
        // takes them in that same alternation.
        for (int i = 1; i <= 10; ++i)
            c << QStringLiteral("maxqty%1").arg(i) << QStringLiteral("mprice%1").arg(i);
        c << "notaxmk" << "staxmk" << "shmark" << "zmark" << "bpdate" << "epdate" << "promprice" << "probdate"
          << "proedate" << "proprice" << "pgoodno" << "pqty";
        for (int i = 1; i <= 5; ++i)
            c << QStringLiteral("gdrate%1").arg(i);
        c << "peoplemk" << "unitp" << "wunit" << "wgprice" << "pointtype" << "pointqty" << "repeat" << "tunitqty"
          << "ctmno" << "btradeno" << "bedate";
        return c;
    }();
    return cols;
}

// The query must already stand on a row and come from a statement built on goodsColumns(). The
// running index i is the only link between column and field, so the order of these lines is the
// contract.
TouchGoods goodsFrom(QSqlQuery& q)
{
    RowValues row(q);
    int i = 0;
    TouchGoods g;
    g.goodno = row.text(i++);
    g.goodname = row.text(i++);
    g.sizeText = row.text(i++);
    g.unit = row.text(i++);
    g.kindno = row.text(i++);
    g.gbarcode = row.text(i++);
    g.photopath = row.text(i++);
    g.quantity = row.dec(i++);
    g.safeqty = row.dec(i++);
    // Takes as many columns as the array has entries, so its length must match the ten list price
    // columns, listprice and listprice1 to listprice9.
    for (Decimal& p : g.listprice)
        p = row.dec(i++);
    g.discrate = row.dec(i++);
    g.limitprice = row.dec(i++);
    g.cost = row.dec(i++);
    g.scost = row.dec(i++);
    g.stax = row.dec(i++);
    g.gw = row.dec(i++);
    g.wgw = row.dec(i++);
    for (int* mark : {&g.stopmark, &g.cobmk, &g.bommark, &g.pgmark, &g.prmark, &g.weightmk, &g.taremk})
        *mark = row.whole(i++);
    // Column numbers start at 1 and the arrays at 0: maxqty3 and mprice3 land in maxqty[2] and
    // mprice[2].
    for (int n = 0; n < 10; ++n) {
        g.maxqty[n] = row.dec(i++);
        g.mprice[n] = row.dec(i++);
    }
    for (int* mark : {&g.notaxmk, &g.staxmk, &g.shmark, &g.zmark})
        *mark = row.whole(i++);
    g.bpdate = row.date(i++);
    g.epdate = row.date(i++);
    g.promprice = row.dec(i++);
    g.probdate = row.date(i++);
    g.proedate = row.date(i++);
    g.proprice = row.dec(i++);
    g.pgoodno = row.text(i++);
    g.pqty = row.dec(i++);
    for (Decimal& r : g.gdrate)
        r = row.dec(i++);
    g.peoplemk = row.whole(i++);
    g.unitp = row.dec(i++);
    g.wunit = row.text(i++);
    g.wgprice = row.dec(i++);
    g.pointtype = row.whole(i++);
    g.pointqty = row.dec(i++);
    g.repeat = row.whole(i++);
    g.tunitqty = row.dec(i++);
    g.ctmno = row.text(i++);
    g.btradeno = row.text(i++);
    g.bedate = row.date(i++);
    return g;
}

// customer() reads these by fixed positions 0 to 9, and heldDepends() watches the same names, so a
// new column belongs at the end, where it shifts nothing and is watched too.
const QStringList& customerColumns()
{
    static const QStringList cols{"ctmno", "ctmname", "mobtel", "attention", "vipno", "photo01", "outside", "discrate",
                                  "enddate", "prepay"};
    return cols;
}

// "SELECT <the columns' expressions> FROM <the view's from>" and the
// expressions of the named key columns; empty texts when the view is missing.
QString selectOf(const store::Store& st, const QString& view, const QStringList& columns, const QStringList& keys,
                 QStringList* keyExpressions)
{
    // A missing view leaves keyExpressions untouched as well; the constructor recognises the case
    // by the keys that did not arrive.
    const store::ViewDef* v = st.catalog().view(view);
    if (!v)
        return {};
    QStringList parts;
    for (const QString& c : columns) {
        // A column the view does not define is selected as NULL under its name instead of being
        // left out, which keeps the positions of the columns after it.
        const store::ViewField* f = v->field(c);
        parts.append((f ? store::ViewQuery::fieldExpression(*v, *f) : QStringLiteral("NULL")) + QStringLiteral(" AS ") + c);
    }
    for (const QString& k : keys) {
        // A key the view does not define falls back to its bare name, so the caller still gets one
        // expression per key, in the order asked.
        const store::ViewField* f = v->field(k);
        keyExpressions->append(f ? store::ViewQuery::fieldExpression(*v, *f) : k);
    }
    // Both texts are filled in by one arg() call, so a percent sign inside a column expression is
    // not taken for a place marker. A view without a from text reads its base table.
    return QStringLiteral("SELECT %1 FROM %2").arg(parts.join(u", "), v->from.isEmpty() ? store::ViewQuery::baseTableSql(*v) : v->from);
}

} // namespace

// How many codes one read of goods briefs binds: a fixed number, so the
// statement text stays one and prepared.
constexpr int kBriefSlice = 64;

StoreCatalog::StoreCatalog(store::Store& st)
    : m_st(st)
{
    QStringList keys;
    m_goodsSelect = selectOf(st, QStringLiteral("tsgoods_v"), goodsColumns(), {"goodno", "gbarcode", "pgoodno"}, &keys);
    // Three keys arrive only when the goods view exists. Without it the statements stay empty, and
    // goodsWhere(), goodsBriefs() and units() answer with nothing without asking the store.
    if (keys.size() == 3) {
        m_goodsCode = keys[0];
        m_goodsParent = keys[2];
        m_goodsByCode = m_goodsSelect + QStringLiteral(" WHERE %1 = :v ORDER BY %1 LIMIT 1").arg(keys[0]);
        // Several goods may carry one barcode; ordering by the goods code makes the lowest code
        // the answer every time.
        m_goodsByBarcode = m_goodsSelect + QStringLiteral(" WHERE %1 = :v ORDER BY %2 LIMIT 1").arg(keys[1], keys[0]);
        QStringList unused;
        QStringList marks;
        // Names the placeholders :g0 to :g63, which goodsBriefs() must all bind on each read.
        for (int i = 0; i < kBriefSlice; ++i)
            marks.append(QStringLiteral(":g%1").arg(i));
        // These seven columns are read by position 0 to 6 in goodsBriefs(), and heldDepends()
        // lists the same names for the goods tables.
        m_briefsIn = selectOf(st, QStringLiteral("tsgoods_v"), {"goodno", "goodname", "notaxmk", "staxmk", "shmark", "zmark", "stax"},
                              {}, &unused)
            + QStringLiteral(" WHERE %1 IN (%2)").arg(keys[0], marks.join(u", "));
    }
    keys.clear();
    const QString ctm = selectOf(st, QStringLiteral("tsctm_v"), customerColumns(), {"ctmno"}, &keys);
    if (!keys.isEmpty())
        m_customerByCode = ctm + QStringLiteral(" WHERE %1 = :c").arg(keys[0]);
}

// The row-reading statements go through here so that a refusal raises m_failed; goodsBriefs()
// compares that count before and after its reads. The marker query in holding() bypasses it on
// purpose of effect: a marker that cannot be read costs the held rows, but does not count as a
// failed read.
store::Result<QSqlQuery> StoreCatalog::read(const QString& sql, const QVariantMap& values) const
{
    store::Result<QSqlQuery> q = m_st.exec(sql, values);
    if (!q)
        ++m_failed;
    return q;
}

// The statement must name its one value :v. An empty code or a missing statement gives no goods
// without a query, and a refused read gives the same empty answer, told apart only by the failure
// count.
std::optional<TouchGoods> StoreCatalog::goodsWhere(const QString& sql, const QString& value) const
{
    if (value.isEmpty() || sql.isEmpty())
        return std::nullopt;
    auto q = read(sql, {{QStringLiteral("v"), value}});
    if (!q || !q->next())
        return std::nullopt;
    return goodsFrom(*q);
}

// The most rows held of each kind: a day of touches over a large master
// starts afresh rather than grow without end.
constexpr int kMostHeld = 4096;

QStringList StoreCatalog::heldDepends() const
{
    // Every table the two side views read, its rows and the columns read
    // of it, so a change of any of them by this station moves the marker.
    const struct {
        const char* table;
        QStringList columns;
    } read[] = {
        {"st.ctm", customerColumns()},
        {"oi.tsctm", customerColumns()},
        {"st.goods", {"goodno", "goodname", "notaxmk", "staxmk", "shmark", "zmark", "stax"}},
        {"oi.tsgoods", {"goodno", "goodname", "notaxmk", "staxmk", "shmark", "zmark", "stax"}},
    };
    QStringList out;
    for (const auto& r : read) {
        const QString table = QLatin1String(r.table);
        const store::TableDef* t = m_st.catalog().table(table);
        // One unknown table empties the whole list. A marker over only some of the tables would
        // not move when the others change, and held rows would go stale.
        if (!t)
            return {};
        out.append(table);
        // A column is listed only if that table has it, as "st.goods.stax" for example; the table
        // itself is listed in any case.
        for (const QString& c : r.columns)
            if (t->field(c))
                out.append(table + u'.' + c);
    }
    return out;
}

// The rows and the marker value they were read under go together. With the value reset, the next
// marker read differs from it and starts a new holding.
void StoreCatalog::letGo() const
{
    m_customers.clear();
    m_briefs.clear();
    m_heldUnder = QVariant();
}

// Touches may nest. Only the outermost one asks for a new marker check, so calls within it share
// one answer.
void StoreCatalog::touchBegins() const
{
    if (m_touches++ == 0)
        m_checked = false;
}

// The guard keeps an end without a begin from driving the count below zero, which would make the
// next touch look like no touch to holding().
void StoreCatalog::touchEnds() const
{
    if (m_touches > 0)
        --m_touches;
}

// Tells whether held rows may be used and new ones added. The first call of a touch reads the
// marker and settles the answer for the rest of it, except that an open transaction always says
// no.
bool StoreCatalog::holding() const
{
    // Outside a touch, or inside a transaction (where this station's own
    // rows may yet be rolled back), every ask reads.
    if (m_touches == 0 || m_st.transactionDepth() > 0)
        return false;
    if (m_checked)
        return m_holds;
    // Noted as checked with the answer no before anything can fail, so each early return below
    // leaves that no standing for the whole touch and the marker is not queried again at every
    // ask.
    m_checked = true;
    m_holds = false;
    if (!m_markerAsked) {
        m_markerAsked = true;
        m_markerSql = m_st.ranks().changeMarkerOf(heldDepends());
    }
    // With no marker text nothing can tell that a row changed, so nothing is held. m_markerAsked
    // stays set here, and later touches do not ask for the text again.
    if (m_markerSql.isEmpty()) {
        letGo();
        return false;
    }
    auto now = m_st.scalar(QStringLiteral("SELECT ") + m_markerSql);
    if (!now || now->isNull()) {
        // The connection may be a new one, without the marker: asked again next touch.
        letGo();
        m_markerAsked = false;
        return false;
    }
    // With rows held under marker 5 and 6 read now, both maps are emptied and 6 is noted. The
    // answer is still yes: what this touch reads from here on is held under 6.
    if (*now != m_heldUnder) {
        letGo();
        m_heldUnder = *now;
        // A changed structure makes the marker's watch again.
        m_markerAsked = false;
    }
    m_holds = true;
    return true;
}

// The full row is read from the store each time, held or not. Only its brief is kept, which spares
// goodsBriefs() a read of the same goods later.
std::optional<TouchGoods> StoreCatalog::goodsByCode(const QString& goodno) const
{
    // The marker first: a row read before it might have changed unseen.
    const bool held = holding();
    std::optional<TouchGoods> g = goodsWhere(m_goodsByCode, goodno.trimmed());
    if (g && held) {
        // A full map is emptied outright, with no order of age kept; the rows dropped are simply
        // read again when asked for.
        if (m_briefs.size() >= kMostHeld)
            m_briefs.clear();
        m_briefs.insert(g->goodno, g->brief());
    }
    return g;
}

std::optional<TouchGoods> StoreCatalog::goodsByBarcode(const QString& barcode) const
{
    return goodsWhere(m_goodsByBarcode, barcode.trimmed());
}

// The answer is keyed by goods code, and a code without goods is absent from it. Codes of a
// refused slice are absent too, so a caller who must know the difference has to look at the
// failure count.
QHash<QString, GoodsBrief> StoreCatalog::goodsBriefs(const QStringList& goodnos) const
{
    QHash<QString, GoodsBrief> out;
    if (m_briefsIn.isEmpty())
        return out;
    const bool held = holding();
    QStringList codes;
    QSet<QString> seen;
    for (const QString& c : goodnos) {
        const QString code = c.trimmed();
        // Blank codes and repeats are dropped, so an order with the same goods on five lines asks
        // for it once.
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen.insert(code);
        // A held entry may itself be empty, meaning the code is known to have no goods. Such a
        // code is neither answered nor asked again; only a code with no entry goes to the store.
        if (const auto it = held ? m_briefs.constFind(code) : m_briefs.constEnd(); it != m_briefs.constEnd()) {
            if (*it)
                out.insert(code, **it);
        } else {
            codes.append(code);
        }
    }
    const int failedBefore = m_failed;
    // 70 codes make two reads: the first binds 64, the second the remaining 6. The other 58
    // placeholders still need a value, since the statement names all 64.
    for (int from = 0; from < codes.size(); from += kBriefSlice) {
        QVariantMap values;
        for (int i = 0; i < kBriefSlice; ++i)
            values.insert(QStringLiteral("g%1").arg(i), from + i < codes.size() ? codes[from + i] : QString());
        auto q = read(m_briefsIn, values);
        while (q && q->next()) {
            GoodsBrief b;
            b.goodno = text(q->value(0));
            b.goodname = text(q->value(1));
            b.notaxmk = whole(q->value(2));
            b.staxmk = whole(q->value(3));
            b.shmark = whole(q->value(4));
            b.zmark = whole(q->value(5));
            b.stax = dec(q->value(6));
            out.insert(b.goodno, b);
        }
    }
    // What was read is held, and so is a code without goods; nothing of a
    // refused read.
    if (held && m_failed == failedBefore && !codes.isEmpty()) {
        // With 4090 held and 10 new codes the sum 4100 passes 4096, so the map is emptied and then
        // takes the 10. The answer holds copies and loses nothing.
        if (m_briefs.size() + codes.size() > kMostHeld)
            m_briefs.clear();
        // Runs over the codes asked, not the rows found, because only that way are the codes
        // without goods noted.
        for (const QString& code : std::as_const(codes)) {
            const auto it = out.constFind(code);
            m_briefs.insert(code, it == out.constEnd() ? std::nullopt : std::optional<GoodsBrief>(*it));
        }
    }
    return out;
}

std::optional<TouchCustomer> StoreCatalog::customer(const QString& ctmno) const
{
    const QString code = ctmno.trimmed();
    if (code.isEmpty() || m_customerByCode.isEmpty())
        return std::nullopt;
    const bool held = holding();
    // A held entry can be an empty one, for a code known to have no customer; it is returned as it
    // is and saves the read.
    if (held)
        if (const auto it = m_customers.constFind(code); it != m_customers.constEnd())
            return *it;
    auto q = read(m_customerByCode, {{QStringLiteral("c"), code}});
    // Returns without holding: a refused read says nothing about whether the customer exists.
    if (!q)
        return std::nullopt;
    // Does nothing when holding() said no before the read, so rows read inside a transaction or
    // outside a touch are not kept.
    auto hold = [&](const std::optional<TouchCustomer>& c) {
        if (!held)
            return;
        if (m_customers.size() >= kMostHeld)
            m_customers.clear();
        m_customers.insert(code, c);
    };
    if (!q->next()) {
        hold(std::nullopt);
        return std::nullopt;
    }
    RowValues row(*q);
    TouchCustomer c;
    c.ctmno = row.text(0);
    c.ctmname = row.text(1);
    c.mobtel = row.text(2);
    c.attention = row.text(3);
    c.vipno = row.text(4);
    c.photo01 = row.text(5);
    c.outside = row.whole(6);
    c.discrate = row.dec(7);
    c.enddate = row.date(8);
    c.prepay = row.dec(9);
    hold(c);
    return c;
}

// Hands back the first row by _rid without judging its dates; whether the sale is stopped today is
// decided by the caller, as in ServerTouch::stopSale().
std::optional<StopSale> StoreCatalog::stopSale(const QString& goodno) const
{
    auto q = read(QStringLiteral("SELECT gmark, besdate, eesdate FROM oi.endsales WHERE goodno = :g ORDER BY _rid LIMIT 1"),
                       {{QStringLiteral("g"), goodno.trimmed()}});
    if (!q || !q->next())
        return std::nullopt;
    return StopSale{whole(q->value(0)), date(q->value(1)), date(q->value(2))};
}

std::optional<Decimal> StoreCatalog::listedPrice(const QString& goodno, const QString& ctmno, const QDate& today) const
{
    // The day is bound as year-month-day text, which sorts as the dates do. The >= keeps a row
    // that ends today, and a row with an empty or NULL end date does not run out. Of several
    // matching rows the first by _rid gives the price.
    auto q = read(QStringLiteral("SELECT saleprice FROM oi.cgitem WHERE goodno = :g AND ctmno = :c "
                                      "AND (edate = '' OR edate IS NULL OR edate >= :d) ORDER BY _rid LIMIT 1"),
                       {{QStringLiteral("g"), goodno.trimmed()}, {QStringLiteral("c"), ctmno.trimmed()},
                        {QStringLiteral("d"), today.toString(Qt::ISODate)}});
    if (!q || !q->next())
        return std::nullopt;
    return dec(q->value(0));
}

// The price on this customer's sale line with the latest trade date. No line and a price of zero
// are different answers: ServerTouch::choosePrice() sets its priority flag for any found value,
// even a zero that it then replaces with the list price.
std::optional<Decimal> StoreCatalog::latestPrice(const QString& goodno, const QString& ctmno) const
{
    auto q = read(QStringLiteral("SELECT saleprice FROM st.opitem WHERE goodno = :g AND ctmno = :c "
                                      "ORDER BY tradedate DESC LIMIT 1"),
                       {{QStringLiteral("g"), goodno.trimmed()}, {QStringLiteral("c"), ctmno.trimmed()}});
    if (!q || !q->next())
        return std::nullopt;
    return dec(q->value(0));
}

bool StoreCatalog::soldOn(const QString& goodno, const QString& ctmno, const QDate& d) const
{
    auto q = read(QStringLiteral("SELECT 1 FROM st.opitem WHERE goodno = :g AND ctmno = :c AND tradedate = :d LIMIT 1"),
                       {{QStringLiteral("g"), goodno.trimmed()}, {QStringLiteral("c"), ctmno.trimmed()},
                        {QStringLiteral("d"), d.toString(Qt::ISODate)}});
    // A refused read also answers false, so false alone does not prove that nothing was sold that
    // day.
    return q && q->next();
}

bool StoreCatalog::hasBom(const QString& prodno) const
{
    auto q = read(QStringLiteral("SELECT 1 FROM oi.bom WHERE prodno = :p LIMIT 1"), {{QStringLiteral("p"), prodno.trimmed()}});
    return q && q->next();
}

QList<BomLine> StoreCatalog::bomLines(const QString& prodno) const
{
    QList<BomLine> out;
    // The row order matters: ServerTouch::bom() appends the components in the order given here and
    // numbers them as it goes.
    auto q = read(QStringLiteral("SELECT goodno, bomqty FROM oi.bitem WHERE prodno = :p ORDER BY line_no, _rid"),
                       {{QStringLiteral("p"), prodno.trimmed()}});
    while (q && q->next())
        out.append({text(q->value(0)), dec(q->value(1))});
    return out;
}

// The callers take the first row whose window is open, so the _rid order decides between
// overlapping promotions.
QList<PromotionRow> StoreCatalog::promotions(const QString& table, const QString& goodno, bool addOn) const
{
    // `table` is promotion1 or promotion2, fixed by the two callers.
    const QString sql = QStringLiteral("SELECT goodno, begdate, enddate, beghour, begmin, endhour, endmin, "
                                       "day1, day2, day3, day4, day5, day6, day7, %1 promprice, promdis "
                                       "FROM oi.%2 WHERE goodno = :g ORDER BY _rid")
                            .arg(addOn ? QStringLiteral("goodno2, tradeqty, tradeqty2,") : QStringLiteral("day10,"), table);
    QList<PromotionRow> out;
    auto q = read(sql, {{QStringLiteral("g"), goodno.trimmed()}});
    while (q && q->next()) {
        RowValues row(*q);
        PromotionRow r;
        // Columns 0 to 13 are common to both tables. A timed row then has day10 at 14 and its
        // price and discount at 15 and 16; an add-on row has three columns at 14 to 16 and those
        // two at 17 and 18. The branch below must match the one that built the statement.
        int i = 0;
        r.goodno = row.text(i++);
        r.begdate = row.date(i++);
        r.enddate = row.date(i++);
        r.beghour = row.whole(i++);
        r.begmin = row.whole(i++);
        r.endhour = row.whole(i++);
        r.endmin = row.whole(i++);
        // Filled from index 1 to 7 to match QDate::dayOfWeek(), where Monday is 1, which the
        // promotion checks use as the index.
        for (int d = 1; d <= 7; ++d)
            r.day[d] = row.whole(i++);
        if (addOn) {
            r.goodno2 = row.text(i++);
            r.tradeqty = row.dec(i++);
            r.tradeqty2 = row.dec(i++);
        } else {
            r.day10 = row.whole(i++);
        }
        r.promprice = row.dec(i++);
        r.promdis = row.dec(i++);
        out.append(r);
    }
    return out;
}

QList<PromotionRow> StoreCatalog::promotion1(const QString& goodno) const
{
    return promotions(QStringLiteral("promotion1"), goodno, false);
}

QList<PromotionRow> StoreCatalog::promotion2(const QString& goodno) const
{
    return promotions(QStringLiteral("promotion2"), goodno, true);
}

QList<PairingRow> StoreCatalog::pairings(const QString& goodno) const
{
    QList<PairingRow> out;
    auto q = read(QStringLiteral("SELECT promono, goodno, goodno2, promtype, promt2, pbdate, pedate, pbtime, petime, "
                                      "mprice, mdis FROM oi.promo WHERE goodno = :g ORDER BY _rid"),
                       {{QStringLiteral("g"), goodno.trimmed()}});
    while (q && q->next()) {
        PairingRow p;
        p.promono = text(q->value(0));
        p.goodno = text(q->value(1));
        p.goodno2 = text(q->value(2));
        p.promtype = whole(q->value(3));
        p.promt2 = whole(q->value(4));
        p.pbdate = date(q->value(5));
        p.pedate = date(q->value(6));
        // The time is tried with seconds first and then without: "14:30" fails here and is read by
        // the second form. A text that fits neither leaves an invalid QTime.
        p.pbtime = QTime::fromString(text(q->value(7)), QStringLiteral("HH:mm:ss"));
        if (!p.pbtime.isValid())
            p.pbtime = QTime::fromString(text(q->value(7)), QStringLiteral("HH:mm"));
        p.petime = QTime::fromString(text(q->value(8)), QStringLiteral("HH:mm:ss"));
        if (!p.petime.isValid())
            p.petime = QTime::fromString(text(q->value(8)), QStringLiteral("HH:mm"));
        p.mprice = dec(q->value(9));
        p.mdis = dec(q->value(10));
        out.append(p);
    }
    return out;
}

QList<ProcessStep> StoreCatalog::processSteps(const QString& goodno) const
{
    QList<ProcessStep> out;
    // The left join keeps a step whose mkno has no row in oi.makei; its name then comes back as
    // NULL. The last two fields of each step are not read from the store but start empty and
    // false.
    auto q = read(QStringLiteral("SELECT p.pkno, p.mkno, m.mkname FROM oi.prbitem p LEFT JOIN oi.makei m ON m.mkno = p.mkno "
                                      "WHERE p.goodno = :g ORDER BY p._rid"),
                       {{QStringLiteral("g"), goodno.trimmed()}});
    while (q && q->next())
        out.append({whole(q->value(0)), text(q->value(1)), text(q->value(2)), {}, false});
    return out;
}

QList<UnitRow> StoreCatalog::units(const QString& goodno) const
{
    QList<UnitRow> out;
    // The statement below is glued onto this text, so without the goods view there would be only a
    // bare WHERE.
    if (m_goodsSelect.isEmpty())
        return out;
    // Finds the goods itself and the goods that name it as their pgoodno. The rows are sorted by
    // code, so the goods asked for need not come first.
    auto q = read(m_goodsSelect + QStringLiteral(" WHERE %1 = :g OR %2 = :p ORDER BY %1").arg(m_goodsCode, m_goodsParent),
                       {{QStringLiteral("g"), goodno.trimmed()}, {QStringLiteral("p"), goodno.trimmed()}});
    while (q && q->next()) {
        const TouchGoods g = goodsFrom(*q);
        out.append({g.goodno, g.goodname, g.unit, g.pgoodno, g.pqty});
    }
    return out;
}

// No side row gives no answer, and ServerTouch::quantityBreak() then leaves the chosen price
// alone. A side row without a master row still answers, with a NULL list price from the left join.
std::optional<QuantityBreaks> StoreCatalog::quantityBreaks(const QString& goodno) const
{
    // The tier record is the goods' side row; the list price is the master's.
    static const QString sql = [] {
        QStringList cols;
        for (int n = 1; n <= 10; ++n)
            cols << QStringLiteral("t.maxqty%1, t.mprice%1").arg(n);
        return QStringLiteral("SELECT %1, g.listprice FROM oi.tsgoods t LEFT JOIN st.goods g ON g.goodno = t.goodno "
                              "WHERE t.goodno = :g ORDER BY t._rid LIMIT 1")
            .arg(cols.join(QStringLiteral(", ")));
    }();
    auto q = read(sql, {{QStringLiteral("g"), goodno.trimmed()}});
    if (!q || !q->next())
        return std::nullopt;
    QuantityBreaks b;
    for (int n = 0; n < 10; ++n) {
        // The pairs lie side by side: the third tier, n = 2, is at columns 4 and 5. Ten pairs fill
        // 0 to 19, which puts the list price at 20.
        b.maxqty[n] = dec(q->value(2 * n));
        b.mprice[n] = dec(q->value(2 * n + 1));
    }
    b.listprice = dec(q->value(20));
    return b;
}

} // namespace vn::touch
