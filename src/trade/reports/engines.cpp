#include "trade/reports/engines.h"
#include "trade/reports/partyengines.h"

#include "core/costvisibility.h"
#include "core/globals.h"
#include "core/numberpictures.h"
#include "core/settingpositions.h"
#include "masters/customerreports.h"
#include "store/big5.h"
#include "store/dialect.h"
#include "store/roundedproduct.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "trade/documentkinds.h"
#include "trade/salesprint.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSet>
#include <array>
#include <algorithm>
#include <numeric>
#include <optional>

namespace vn::trade::reports {

using reporting::inRange;
using reporting::ReportTable;
using reporting::RowReader;
using reporting::RowSource;
using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

// Rows a page of a streamed list reads: every page is a statement of its
// own that sorts what the index leaves unordered, so fewer, larger pages
// cost less; a page stays a few megabytes.
constexpr int kLinePage = 10000;

QString rightTrimmed(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

QString lit(const char* s) { return QString::fromUtf8(s); }

int decimalsOf(const core::Globals& g, int position, int fallback)
{
    bool ok = false;
    const int d = g.getmark(position, 1).trimmed().toInt(&ok);
    return ok ? d : fallback;
}

const store::TableDef* tableOf(store::Store& st, const char* name)
{
    return st.catalog().table(QStringLiteral("st.") + lit(name));
}

// The first column of every row of a statement, as texts.
Result<QStringList> textsOf(store::Store& st, const QString& sql, const QVariantMap& params)
{
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out.append(q->value(0).toString());
    return out;
}

Status noTable(store::Store& st, const char* name)
{
    return Status::fail(store::uiText(st.english(), "找不到資料表 %1", "The table %1 is not known").arg(lit(name)));
}

// ---- the once-per-document source -----------------------------------------

class OnceReader : public RowReader {
public:
    OnceReader(std::unique_ptr<RowReader> inner, int key, const QList<int>& zeroed, const QList<FieldDef>& fields)
        : m_inner(std::move(inner)), m_key(key)
    {
        for (int c : zeroed)
            m_zero.append({c, fields[c].emptyValue()});
    }
    bool next(QVariantList& row) override
    {
        if (!m_pendingRead) {
            m_havePending = m_inner->next(m_pending);
            m_pendingMark = m_inner->mark();
            m_pendingRead = true;
        }
        if (!m_havePending)
            return false;
        row.swap(m_pending);
        // The marks change hands rather than being copied: a copy and the
        // release of the one it replaces cost more on every row than the
        // rest of the step.
        m_mark.swap(m_pendingMark);
        m_havePending = m_inner->next(m_pending);
        m_pendingMark = m_inner->mark();
        // The keys compared where they stand: a copy of each would cost as
        // much as the compare, on every line of a long list.
        if (m_havePending && m_key < m_pending.size() && m_key < row.size() && m_pending.at(m_key) == row.at(m_key))
            for (const auto& [c, empty] : m_zero)
                row[c] = empty;
        return true;
    }
    Status status() const override { return m_inner->status(); }
    QVariant mark() const override { return m_mark; }

private:
    std::unique_ptr<RowReader> m_inner;
    int m_key;
    QList<std::pair<int, QVariant>> m_zero;
    QVariantList m_pending;
    QVariant m_pendingMark, m_mark;
    bool m_pendingRead = false, m_havePending = false;
};

class OnceSource : public RowSource {
public:
    OnceSource(std::shared_ptr<const RowSource> inner, int key, QList<int> zeroed)
        : m_inner(std::move(inner)), m_key(key), m_zeroed(std::move(zeroed))
    {
    }
    const QList<FieldDef>& fields() const override { return m_inner->fields(); }
    std::unique_ptr<RowReader> read(const QVariant& mark, const QList<int>& only) const override
    {
        QList<int> cols = only;
        if (!cols.isEmpty() && !cols.contains(m_key))
            cols.append(m_key);
        return std::make_unique<OnceReader>(m_inner->read(mark, cols), m_key, m_zeroed, fields());
    }

private:
    std::shared_ptr<const RowSource> m_inner;
    int m_key;
    QList<int> m_zeroed;
};

// ---- statements ------------------------------------------------------------

// The SQL of one side (sales or returns) of a member's selection.
struct Side {
    QString line, header;   // table names
    bool returns = false;
};

class Builder {
public:
    Builder(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
        : m_st(st), m_g(g), m_kind(kind), m_s(s), m_amountDec(decimalsOf(g, m252_amountdec, 0)),
          m_priceDec(decimalsOf(g, m251_pricedec, 2)), m_format6(g.getmark(core::m282_slipfmt, 1) == QLatin1String("6")),
          m_costs(core::showCosts(g))
    {
    }

    QString round(int decimals, const QString& divisor, const QStringList& factors) const
    {
        return store::roundedProductSql(m_st.dialect(), decimals, divisor, factors);
    }
    static QString rate(const QString& alias) { return QStringLiteral("(CASE WHEN %1.exrate = 0 THEN 1 ELSE %1.exrate END)").arg(alias); }

    // The expression of a line column of the output, over the side's line
    // alias i (the returns' columns matched by name; a column the side
    // lacks is its empty value).
    QString column(const FieldDef& f, const store::TableDef& sideTable, const Side& side) const
    {
        const bool present = std::any_of(sideTable.fields.begin(), sideTable.fields.end(), [&](const FieldDef& o) { return o.name == f.name; });
        const bool negate = side.returns && m_kind.has(Derived::NegatedReturns);
        if (hiddenCost(f))
            return QStringLiteral("0");
        if (const auto r = basisColumn(f, side))
            return round(r->decimals, r->divisor, r->factors);
        if (m_kind.has(Derived::LocalAmount) && f.name == QLatin1String("saleprice"))
            return round(m_amountDec, QStringLiteral("1"), {quantity(side), QStringLiteral("i.saleprice"), rate(QStringLiteral("i"))});
        if (m_kind.has(Derived::TaxBasis) && f.name == QLatin1String("cost"))
            return cost(side);
        if (m_format6 && !side.returns && m_kind.has(Derived::Format6) && f.name == QLatin1String("tradeqty"))
            return QStringLiteral("i.pqty1");
        if (m_format6 && !side.returns && m_kind.has(Derived::Format6) && f.name == QLatin1String("saleprice"))
            return QStringLiteral("i.saleprice2");
        if (m_kind.has(Derived::ReturnStatus) && f.name == QLatin1String("recpno"))
            return side.returns ? QStringLiteral("(CASE WHEN i.paymark = 1 THEN '退貨未沖' ELSE '退貨已沖' END)") : QStringLiteral("''");
        if (m_kind.has(Derived::ReturnStatus) && side.returns && present &&
            (f.name == QLatin1String("amount") || f.name == QLatin1String("tax") || f.name == QLatin1String("moneypay") ||
             f.name == QLatin1String("discount")))
            return QStringLiteral("-i.") + f.name;
        if (!present)
            return f.type == store::FieldType::N || f.type == store::FieldType::I || f.type == store::FieldType::L ? QStringLiteral("0")
                                                                                                                  : QStringLiteral("''");
        if (negate && (f.name == QLatin1String("tradeqty") || f.name == QLatin1String("pqty1") || f.name == QLatin1String("pqty2") ||
                       f.name == QLatin1String("pqty4")))
            return QStringLiteral("-i.") + f.name;
        return QStringLiteral("i.") + f.name;
    }

    QString quantity(const Side& side) const
    {
        return side.returns && m_kind.has(Derived::NegatedReturns) ? QStringLiteral("(-i.tradeqty)") : QStringLiteral("i.tradeqty");
    }

    // A return line's unit cost by the member's rules.
    QString cost(const Side& side) const
    {
        QString c = QStringLiteral("i.cost");
        if (!side.returns)
            return c;
        if (m_kind.has(Derived::ReturnAverageCost))
            return QStringLiteral("COALESCE(g.cost, 0)");
        if (m_kind.has(Derived::RoundReturnCost))
            c = round(m_priceDec, QStringLiteral("1"), {c});
        if (m_kind.has(Derived::ZeroCostAverage))
            c = QStringLiteral("(CASE WHEN %1 = 0 THEN COALESCE(g.cost, 0) ELSE %1 END)").arg(c);
        return c;
    }

    // A line amount rounded from its exact product: ROUND(factors ÷ divisor, decimals).
    using Rounded = store::RoundedTerms;

    // The statistics tax basis of main 329 over quantity × `unit` × rate:
    // "0" divides a tax-included document's amounts by 1.05, otherwise a
    // tax-added document's amounts and costs are multiplied by it. The mark
    // picks the divisor or the factor of one product, so a grouped pass
    // can sum the rounded lines with one aggregate.
    Rounded basis(const Side& side, const QString& unit) const
    {
        const QStringList f{quantity(side), unit, rate(QStringLiteral("i"))};
        if (m_g.getmark(m329_taxinstat, 1) == QLatin1String("0")) {
            if (unit != QLatin1String("i.saleprice"))
                return {m_amountDec, QStringLiteral("1"), f};
            return {m_amountDec, QStringLiteral("(CASE WHEN %1 THEN 1.05 ELSE 1 END)").arg(taxMarked(side, 2)), f};
        }
        return {m_amountDec, QStringLiteral("1"), f + QStringList{QStringLiteral("(CASE WHEN %1 THEN 1.05 ELSE 1 END)").arg(taxMarked(side, 1))}};
    }

    // The rounded product a tax-basis column is made of; none for a
    // column of costs hidden from the user, or any other column.
    std::optional<Rounded> basisColumn(const FieldDef& f, const Side& side) const
    {
        if (!m_kind.has(Derived::TaxBasis) || hiddenCost(f))
            return std::nullopt;
        if (f.name == QLatin1String("saleprice"))
            return basis(side, QStringLiteral("i.saleprice"));
        if (f.name == QLatin1String("saleprice2"))
            return basis(side, cost(side));
        return std::nullopt;
    }

    bool hiddenCost(const FieldDef& f) const
    {
        return !m_costs && std::any_of(m_kind.costColumns.begin(), m_kind.costColumns.end(), [&](const char* c) { return f.name == QLatin1String(c); });
    }

    // The sum over a group of the column `expr` made for `f`: a rounded
    // column's lines rounded one by one and added exactly by one aggregate.
    QString summed(const FieldDef& f, const Side& side, const QString& expr) const
    {
        if (const auto r = basisColumn(f, side))
            return store::roundedSumSql(m_st.dialect(), r->decimals, r->divisor, r->factors);
        return QStringLiteral("SUM(%1)").arg(expr);
    }

    // Whether the line's document carries tax mark `mark`: read from the
    // joined header, or, for a pass over every line of a long period, as
    // membership of the set of such documents, built once. A look-up in
    // that set costs far less than a read of each line's header page in
    // the order of another key.
    QString taxMarked(const Side& side, int mark) const
    {
        if (!m_taxFromSet)
            return QStringLiteral("h.taxmark = %1").arg(mark);
        const QString key = side.returns ? QStringLiteral("tradeno") : lit(m_kind.headerKey);
        return QStringLiteral("i.%1 IN (SELECT %1 FROM st.%2 WHERE taxmark = %3)").arg(key, side.header).arg(mark);
    }
    void taxMarksFromSet(bool on) { m_taxFromSet = on; }
    // The ranges tested on the rows that the documents' period reads, so
    // that the documents' date index drives the pass and each document's
    // lines follow by number: a code index of the lines (whose ranges
    // usually span every code) would read every line of the years in code
    // order, each from another page.
    void rangesTested(bool on) { m_rangesTested = on; }

    // A member's column over the side; a header value the side's header
    // lacks is the empty value.
    QString extra(const ExtraColumn& e, const Side& side) const
    {
        const QString empty = FieldDef::of(lit(e.name), e.notation).type == store::FieldType::C ? QStringLiteral("''") : QStringLiteral("0");
        if (e.expr) {
            const QString expr = lit(e.expr);
            if (expr.startsWith(QLatin1String("h."))) {
                const store::TableDef* h = m_st.catalog().table(QStringLiteral("st.") + side.header);
                const QString name = expr.mid(2);
                if (!h || std::none_of(h->fields.begin(), h->fields.end(), [&](const FieldDef& f) { return f.name == name; }))
                    return empty;
            }
            return QStringLiteral("COALESCE(%1, %2)").arg(expr, empty);
        }
        if (QLatin1String(e.name) == QLatin1String("iamount")) {
            const bool f6 = m_format6 && m_kind.has(Derived::Format6);
            return round(3, QStringLiteral("1"), f6 ? QStringList{QStringLiteral("i.pqty1"), QStringLiteral("i.saleprice2")}
                                                     : QStringList{QStringLiteral("i.tradeqty"), QStringLiteral("i.saleprice")});
        }
        return QStringLiteral("0");
    }

    // FROM with the joins the member needs: the header h, the first
    // customer c and goods g record of a code. With `only`, a master is
    // joined where those expressions read it (a grouped pass that sums a
    // few columns need not look up every line's names).
    // `reads`, where given, is every expression the statement reads from
    // these tables (its columns, filters and keys): each master's record
    // then carries only the columns they name.
    QString from(const Side& side, bool header = true, const QStringList* only = nullptr, const QStringList* reads = nullptr) const
    {
        auto needs = [&](const QString& alias, bool member) {
            if (!only)
                return member;
            const QRegularExpression reads(QStringLiteral("\\b%1\\.").arg(alias));
            return std::any_of(only->begin(), only->end(), [&](const QString& e) { return e.contains(reads); });
        };
        // A list of documents reads the headers alone: they are i and h.
        if (side.line == side.header)
            return QStringLiteral("st.%1 i ").arg(side.line) + master("ctm", "c", "ctmno", "i.ctmno") +
                   (m_kind.has(Derived::DocumentLines) ? QStringLiteral(" LEFT JOIN st.opitem l ON l.tradeno = i.tradeno") : QString());
        const QString key = side.returns ? QStringLiteral("tradeno") : lit(m_kind.headerKey);
        QString sql = header ? QStringLiteral("st.%1 i LEFT JOIN st.%2 h ON h.%3 = i.%3").arg(side.line, side.header, key) : QStringLiteral("st.%1 i").arg(side.line);
        // A master is joined only where a column or a filter asks for it.
        if (needs(QStringLiteral("c"), uses(QStringLiteral("c."))) || (m_kind.kindList && !m_s.ckind.trimmed().isEmpty()))
            sql += QLatin1Char(' ') + master("ctm", "c", "ctmno", "i.ctmno", reads);
        if (needs(QStringLiteral("g"), uses(QStringLiteral("g.")) ||
                                           (side.returns && (m_kind.has(Derived::ZeroCostAverage) || m_kind.has(Derived::ReturnAverageCost)))))
            sql += QLatin1Char(' ') + master("goods", "g", "goodno", "i.goodno", reads);
        // The supplier p and the document's salesperson e, where a column asks.
        if (needs(QStringLiteral("p"), uses(QStringLiteral("p."))))
            sql += QLatin1Char(' ') + master("sup", "p", "supno", "i.supno", reads);
        if (needs(QStringLiteral("e"), uses(QStringLiteral("e."))))
            sql += QLatin1Char(' ') + master("sales", "e", "salesno", "h.salesno", reads);
        return sql;
    }

    // The join of a master record `alias` by its code: the first record of a
    // doubled code; with `reads`, carrying the master's columns they name.
    QString master(const char* table, const char* alias, const char* column, const char* value, const QStringList* reads = nullptr) const
    {
        const QString name = QStringLiteral("st.") + lit(table);
        QStringList columns;
        if (const store::TableDef* t = reads ? m_st.catalog().table(name) : nullptr) {
            // "c.ckindno" names ckindno of c; a name no column of the table
            // has belongs to another table of that alias.
            const QRegularExpression refers(QStringLiteral("\\b%1\\.(\\w+)").arg(lit(alias)));
            for (const QString& e : *reads)
                for (auto m = refers.globalMatch(e); m.hasNext();) {
                    const QString c = m.next().captured(1);
                    if (!columns.contains(c) && (t->field(c) || c == QLatin1String("_rid")))
                        columns.append(c);
                }
            // A whole record read ("c.*") keeps every column.
            if (std::any_of(reads->begin(), reads->end(), [&](const QString& e) { return e.contains(lit(alias) + QStringLiteral(".*")); }))
                columns.clear();
        }
        return m_st.dialect().firstRowJoinSql(name, lit(alias), lit(column), lit(value), columns);
    }

    // Whether a member's column reads the master of this alias ("c.", "g.").
    bool uses(const QString& alias) const
    {
        return std::any_of(m_kind.extra.begin(), m_kind.extra.end(), [&](const ExtraColumn& e) { return e.expr && lit(e.expr).startsWith(alias); });
    }

    // Which documents of a side a receivables list takes.
    QString settled(const Side& side) const
    {
        const QString balance = openBalanceSqlOf(m_st, QStringLiteral("st.") + side.header, QStringLiteral("i."));
        const QString open = balance + QStringLiteral(" <> 0");
        if (m_kind.has(Derived::SettledBy273)) {
            if (m_g.getmark(m273_stmtpaid, 1) == QLatin1String("0"))
                return side.returns ? QStringLiteral("i.paymark = 1") : open;
            return side.returns ? QStringLiteral("i.paymark IN (1, 2)") : QString();
        }
        if (m_kind.has(Derived::SettledByOption)) {
            switch (m_s.option) {
            case 1: return side.returns ? QStringLiteral("i.paymark = 2") : balance + QStringLiteral(" = 0");
            case 2: return side.returns ? QStringLiteral("i.paymark = 1") : open;
            default: return {};
            }
        }
        return {};
    }

    // A period list in date order reads the documents by their date index
    // and each document's lines by number: the lines carry their document's
    // date, and no index of the lines by date costs every sale its upkeep.
    QString fromByDocumentDate() const
    {
        return QStringLiteral("st.%1 h JOIN st.%2 i ON i.%3 = h.%3 ").arg(lit(m_kind.headerTable), lit(m_kind.lineTable), lit(m_kind.headerKey)) +
               master("ctm", "c", "ctmno", "i.ctmno") + QLatin1Char(' ') + master("goods", "g", "goodno", "i.goodno") +
               (uses(QStringLiteral("e.")) ? QLatin1Char(' ') + master("sales", "e", "salesno", "h.salesno") : QString());
    }

    // A code range compared over the shorter text: the begin bound as a
    // whole (a code it begins with is not smaller), the end bound taking in
    // every code that begins with it; a blank bound sets no limit.
    void shorter(QStringList& w, QVariantMap& params, const QString& column, const Bounds& b, const QString& from, const QString& to) const
    {
        if (const QString f = rightTrimmed(b.from); !f.isEmpty()) {
            w.append(QStringLiteral("%1 >= :%2").arg(column, from));
            params.insert(from, f);
        }
        if (const QString t = rightTrimmed(b.to); !t.isEmpty()) {
            w.append(QStringLiteral("(%1 <= :%2 OR %3)").arg(column, to, m_st.dialect().beginsWithSql(column, QLatin1Char(':') + to)));
            params.insert(to, t);
        }
    }

    // The ranges and filters as conditions, their values into `params`;
    // the period on the header when the header drives the order.
    QString where(QVariantMap& params, const QString& dateAlias = QStringLiteral("i")) const
    {
        QStringList w;
        const auto range = m_rangesTested ? reporting::testedRange : reporting::inRange;
        for (const RangeSpec& r : m_kind.ranges) {
            switch (r.kind) {
            case RangeKind::Dates:
                w.append(range(QStringLiteral("%1.%2").arg(dateAlias, lit(r.column)), QStringLiteral("df"), QStringLiteral("dt")));
                params.insert(QStringLiteral("df"), m_s.dateFrom);
                params.insert(QStringLiteral("dt"), m_s.dateTo);
                break;
            case RangeKind::Customers:
                if (r.shorterText) {
                    shorter(w, params, QStringLiteral("i.ctmno"), m_s.customers, QStringLiteral("cf"), QStringLiteral("ct"));
                    break;
                }
                w.append(range(QStringLiteral("i.ctmno"), QStringLiteral("cf"), QStringLiteral("ct")));
                params.insert(QStringLiteral("cf"), rightTrimmed(m_s.customers.from));
                params.insert(QStringLiteral("ct"), rightTrimmed(m_s.customers.to));
                break;
            case RangeKind::Months:
                w.append(range(QStringLiteral("i.") + lit(r.column), QStringLiteral("mf"), QStringLiteral("mt")));
                params.insert(QStringLiteral("mf"), rightTrimmed(m_s.monthFrom));
                params.insert(QStringLiteral("mt"), rightTrimmed(m_s.monthTo));
                break;
            case RangeKind::Staff:
                w.append(range(QString::fromUtf8(r.column).contains(u'.') ? lit(r.column) : QStringLiteral("i.salesno"), QStringLiteral("sf"), QStringLiteral("sl")));
                params.insert(QStringLiteral("sf"), rightTrimmed(m_s.staff.from));
                params.insert(QStringLiteral("sl"), rightTrimmed(m_s.staff.to));
                break;
            case RangeKind::Documents:
                w.append(range(QStringLiteral("i.tradeno"), QStringLiteral("nf"), QStringLiteral("nt")));
                params.insert(QStringLiteral("nf"), rightTrimmed(m_s.documents.from));
                params.insert(QStringLiteral("nt"), rightTrimmed(m_s.documents.to));
                break;
            case RangeKind::Projects:
                shorter(w, params, QStringLiteral("i.caseno"), m_s.projects, QStringLiteral("pf"), QStringLiteral("pt"));
                break;
            case RangeKind::Goods:
                w.append(range(QStringLiteral("i.goodno"), QStringLiteral("gf"), QStringLiteral("gt")));
                params.insert(QStringLiteral("gf"), rightTrimmed(m_s.goods.from));
                params.insert(QStringLiteral("gt"), rightTrimmed(m_s.goods.to));
                break;
            case RangeKind::Suppliers:
                w.append(range(QStringLiteral("i.supno"), QStringLiteral("uf"), QStringLiteral("ut")));
                params.insert(QStringLiteral("uf"), rightTrimmed(m_s.suppliers.from));
                params.insert(QStringLiteral("ut"), rightTrimmed(m_s.suppliers.to));
                break;
            case RangeKind::Stocks:
                w.append(range(QStringLiteral("h.stno"), QStringLiteral("wf"), QStringLiteral("wt")));
                params.insert(QStringLiteral("wf"), rightTrimmed(m_s.stocks.from));
                params.insert(QStringLiteral("wt"), rightTrimmed(m_s.stocks.to));
                break;
            case RangeKind::Courses:
                w.append(range(QStringLiteral("i.cono"), QStringLiteral("of"), QStringLiteral("ot")));
                params.insert(QStringLiteral("of"), rightTrimmed(m_s.courses.from));
                params.insert(QStringLiteral("ot"), rightTrimmed(m_s.courses.to));
                break;
            }
        }
        // The text filters, literal text with letter case kept.
        const QString head = QLatin1String(m_kind.lineTable) == QLatin1String(m_kind.headerTable) ? QStringLiteral("i") : QStringLiteral("h");
        if (const QString x = m_s.filter.trimmed(); m_kind.has(Derived::RemarkFilter) && !x.isEmpty()) {
            w.append(m_st.dialect().containsSql(QStringLiteral("i.rem"), QStringLiteral(":rx")));
            params.insert(QStringLiteral("rx"), x);
        }
        if (const QString x = m_s.salesno.trimmed(); m_kind.has(Derived::StaffPrefix) && !x.isEmpty()) {
            w.append(m_st.dialect().beginsWithSql(head + QStringLiteral(".salesno"), QStringLiteral(":sp")));
            params.insert(QStringLiteral("sp"), x);
        }
        if (m_kind.has(Derived::PerSender)) {
            if (const QString x = m_s.filter.trimmed(); !x.isEmpty()) {
                w.append(m_st.dialect().containsSql(head + QStringLiteral(".sender"), QStringLiteral(":sx")));
                params.insert(QStringLiteral("sx"), x);
            }
            if (m_s.person) {
                w.append(QStringLiteral("TRIM(%1.sender) = :sn").arg(head));
                params.insert(QStringLiteral("sn"), m_s.person->trimmed());
            }
        }
        if (m_kind.stockList && !m_s.stno.trimmed().isEmpty()) {
            w.append(QStringLiteral("i.stno = :st"));
            params.insert(QStringLiteral("st"), rightTrimmed(m_s.stno));
        }
        if (m_kind.kindList && !m_s.ckind.trimmed().isEmpty()) {
            w.append(QStringLiteral("c.ckindno = :ck"));
            params.insert(QStringLiteral("ck"), rightTrimmed(m_s.ckind));
        }
        return w.isEmpty() ? QStringLiteral("1 = 1") : w.join(QStringLiteral(" AND "));
    }

    // The output's fields: the line table's, then the member's extras.
    Result<QList<FieldDef>> fields() const
    {
        const store::TableDef* t = tableOf(m_st, m_kind.lineTable);
        if (!t)
            return noTable(m_st, m_kind.lineTable);
        QList<FieldDef> out = t->fields;
        for (const ExtraColumn& e : m_kind.extra)
            out.append(FieldDef::of(lit(e.name), e.notation));
        return out;
    }

    // The select list of one side over `fields`.
    Result<QStringList> select(const QList<FieldDef>& fields, const Side& side) const
    {
        const store::TableDef* t = tableOf(m_st, side.line.toUtf8().constData());
        if (!t)
            return noTable(m_st, side.line.toUtf8().constData());
        const int lineCount = int(tableOf(m_st, m_kind.lineTable)->fields.size());
        QStringList cols;
        for (int c = 0; c < fields.size(); ++c)
            cols.append(c < lineCount ? column(fields[c], *t, side) : extra(m_kind.extra[std::size_t(c - lineCount)], side));
        return cols;
    }

    int amountDecimals() const { return m_amountDec; }
    int priceDecimals() const { return m_priceDec; }
    bool format6() const { return m_format6; }

private:
    store::Store& m_st;
    const core::Globals& m_g;
    const ReportKind& m_kind;
    const Selection& m_s;
    int m_amountDec, m_priceDec;
    bool m_format6, m_costs;
    bool m_taxFromSet = false;
    bool m_rangesTested = false;
};

int indexOf(const QList<FieldDef>& fields, QStringView name)
{
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The decimals and the pictures the layouts format with.
QVariantMap decimalsVariables(const core::Globals& g)
{
    QVariantMap v = core::numberPictures(g).reportVariables();
    v.insert(QStringLiteral("cQtydec"), g.getmark(m250_qtydec, 1));
    v.insert(QStringLiteral("cPridec"), g.getmark(m251_pricedec, 1));
    v.insert(QStringLiteral("cAmodec"), g.getmark(m252_amountdec, 1));
    return v;
}

// The bounds the project reports' layouts print.
void projectVariables(QVariantMap& v, const Selection& s)
{
    v.insert(QStringLiteral("lcBctmno"), s.customers.from);
    v.insert(QStringLiteral("lcEctmno"), s.customers.to);
    v.insert(QStringLiteral("lcBcaseno"), s.projects.from);
    v.insert(QStringLiteral("lcEcaseno"), s.projects.to);
    v.insert(QStringLiteral("ldBdate"), s.dateFrom);
    v.insert(QStringLiteral("ldEdate"), s.dateTo);
}

// "expression AS name" for every column of a select list.
QStringList named(const QStringList& cols, const QList<FieldDef>& fields)
{
    QStringList out;
    for (int c = 0; c < cols.size(); ++c)
        out.append(QStringLiteral("%1 AS %2").arg(cols[c], fields[c].name));
    return out;
}

// A percentage of `p` over the base `b` with the sign rule of the profit
// reports: 0 when either is 0, positive only when both are.
Decimal percentage(const Decimal& p, const Decimal& b)
{
    if (b.isZero() || p.isZero())
        return Decimal(0, 3);
    const Decimal size = (p.abs() * Decimal(100)).divided(b.abs(), 3);
    return b > Decimal(0) && p > Decimal(0) ? size : -size;
}

} // namespace

QVariantMap reportDecimals(const core::Globals& g) { return decimalsVariables(g); }

ReportRun heldRun(ReportTable&& table, const ReportKind& kind, const core::Globals& g, int option)
{
    ReportRun run;
    run.table = std::make_shared<ReportTable>(std::move(table));
    run.rows = run.table;
    run.layout = kind.layout(option);
    run.variables = decimalsVariables(g);
    return run;
}


std::shared_ptr<const RowSource> oncePerDocument(std::shared_ptr<const RowSource> inner, int key, QList<int> zeroed)
{
    return std::make_shared<OnceSource>(std::move(inner), key, std::move(zeroed));
}

namespace {

// A receivables list: the sales documents and the returns as one list of
// headers, read in pages in the member's order (sales before returns,
// open returns before offset ones, where keys are equal).
Result<ReportRun> documentsRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    Builder b(st, g, kind, s);
    auto fields = b.fields();
    if (!fields)
        return fields.status();
    QVariantMap params;
    const QString where = b.where(params);
    QStringList sides;
    const QList<Side> list{{lit(kind.lineTable), lit(kind.headerTable), false}, {lit(kind.returnLineTable), lit(kind.returnHeaderTable), true}};
    for (const Side& side : list) {
        auto cols = b.select(*fields, side);
        if (!cols)
            return cols.status();
        QStringList w{where};
        if (const QString cond = b.settled(side); !cond.isEmpty())
            w.append(cond);
        sides.append(QStringLiteral("SELECT %1, %2 AS vn_src, i._rid AS vn_rid FROM %3 WHERE %4")
                         .arg(named(*cols, *fields).join(QStringLiteral(", ")),
                              side.returns ? QStringLiteral("(CASE WHEN i.paymark = 1 THEN 1 ELSE 2 END)") : QStringLiteral("0"), b.from(side),
                              w.join(QStringLiteral(" AND "))));
    }
    const bool single = kind.has(Derived::SingleCustomer) && rightTrimmed(s.customers.from) == rightTrimmed(s.customers.to);
    std::size_t order = single ? 1 : 0;
    int layout = single ? 2 : 1;
    if (kind.has(Derived::SettledByOption)) {
        order = std::size_t(std::clamp(s.option2, 1, int(kind.orders.size())) - 1);
        layout = s.check && s.option2 != 3 ? 2 : 1;
    }
    reporting::StoreQuery q;
    for (const FieldDef& f : *fields)
        q.columns.append(QStringLiteral("u.") + f.name);
    q.fields = *fields;
    q.from = QStringLiteral("(%1) u").arg(sides.join(QStringLiteral(" UNION ALL ")));
    q.params = params;
    for (const char* k : kind.orders[order])
        q.keys.append(QStringLiteral("u.") + lit(k));
    q.keys << QStringLiteral("u.vn_src") << QStringLiteral("u.vn_rid");
    q.pageRows = kLinePage;
    ReportRun run;
    run.rows = std::make_shared<reporting::StoreRows>(st, std::move(q));
    run.layout = kind.layout(layout);
    run.variables = decimalsVariables(g);
    if (kind.has(Derived::SingleCustomer)) {
        run.variables.insert(QStringLiteral("lcBmonth"), s.monthFrom.leftJustified(10, u' ', true));
        run.variables.insert(QStringLiteral("lcEmonth"), s.monthTo.leftJustified(10, u' ', true));
        run.variables.insert(QStringLiteral("xBeginno"), s.customers.from.leftJustified(10, u' ', true));
        run.variables.insert(QStringLiteral("xEndno"), s.customers.to.leftJustified(10, u' ', true));
        QString name;
        if (single) {
            auto v = st.scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :c ORDER BY _rid LIMIT 1"),
                               {{QStringLiteral("c"), rightTrimmed(s.customers.from)}});
            if (!v)
                return v.status();
            name = v->toString().trimmed();
        }
        run.variables.insert(QStringLiteral("lcCtmname"), name);
    } else {
        const char* kinds[] = {"已沖", "未沖", "全部"};
        run.variables.insert(QStringLiteral("cBctmno"), s.customers.from.leftJustified(10, u' ', true));
        run.variables.insert(QStringLiteral("cEctmno"), s.customers.to.leftJustified(10, u' ', true));
        run.variables.insert(QStringLiteral("dBdate"), s.dateFrom);
        run.variables.insert(QStringLiteral("dEdate"), s.dateTo);
        run.variables.insert(QStringLiteral("cStno"), s.stno.leftJustified(10, u' ', true));
        run.variables.insert(QStringLiteral("cPtype"), lit(kinds[std::clamp(s.option, 1, 3) - 1]));
        run.variables.insert(QStringLiteral("nOpkey1"), s.option);
        run.variables.insert(QStringLiteral("nOpkey2"), s.option2);
        run.variables.insert(QStringLiteral("nChkbox"), s.check ? 1 : 0);
    }
    return run;
}

// The columns, tables and conditions of a Lines kind's statement (without
// its order); `byDocumentDate` when the documents' date index drives it,
// the header then under the alias h.
Result<reporting::StoreQuery> linesQuery(const Builder& b, const ReportKind& kind, const Selection& s, bool& byDocumentDate)
{
    auto fields = b.fields();
    if (!fields)
        return fields.status();
    const Side side{lit(kind.lineTable), lit(kind.headerTable), false};
    auto cols = b.select(*fields, side);
    if (!cols)
        return cols.status();
    reporting::StoreQuery q;
    q.columns = *cols;
    q.fields = *fields;
    const auto& order = kind.orders[std::size_t(std::clamp(s.option, 1, int(kind.orders.size())) - 1)];
    byDocumentDate = QLatin1String(kind.lineTable) != QLatin1String(kind.headerTable) && !kind.ranges.empty() &&
                     std::any_of(kind.ranges.begin(), kind.ranges.end(), [&](const RangeSpec& r) {
                         return r.kind == RangeKind::Dates && QLatin1String(r.column) == QLatin1String(order.front());
                     });
    q.from = byDocumentDate ? b.fromByDocumentDate() : b.from(side);
    q.where = b.where(q.params, byDocumentDate ? QStringLiteral("h") : QStringLiteral("i"));
    return q;
}

} // namespace

Result<ReportRun> linesRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    if (kind.run)
        return kind.run(st, g, kind, s);
    if (kind.returnLineTable)
        return documentsRun(st, g, kind, s);
    Builder b(st, g, kind, s);
    bool byDocumentDate = false;
    auto made = linesQuery(b, kind, s, byDocumentDate);
    if (!made)
        return made.status();
    reporting::StoreQuery q = std::move(*made);
    q.pageRows = kLinePage;
    const auto& order = kind.orders[std::size_t(std::clamp(s.option, 1, int(kind.orders.size())) - 1)];
    const QList<FieldDef> fields = q.fields;
    for (const char* k : order)
        q.keys.append((byDocumentDate && (QLatin1String(k) == QLatin1String(order.front()) || QLatin1String(k) == QLatin1String(kind.headerKey))
                           ? QStringLiteral("h.")
                           : QStringLiteral("i.")) +
                      lit(k));
    q.keys.append(QStringLiteral("i._rid"));
    if (kind.has(Derived::DocumentLines))
        q.keys.append(QStringLiteral("COALESCE(l._rid, 0)"));
    std::shared_ptr<const RowSource> rows = std::make_shared<reporting::StoreRows>(st, std::move(q));
    if (!kind.oncePerDocument.empty()) {
        QList<int> zeroed;
        for (const char* c : kind.oncePerDocument)
            zeroed.append(indexOf(fields, lit(c)));
        rows = oncePerDocument(rows, indexOf(fields, u"tradeno"), zeroed);
    }
    ReportRun run;
    run.rows = rows;
    run.layout = kind.layout(s.option);
    run.variables = decimalsVariables(g);
    if (kind.has(Derived::DocumentLines))
        projectVariables(run.variables, s);
    if (kind.has(Derived::LineSums)) {
        auto sums = lineSums(*rows, b.amountDecimals());
        if (!sums)
            return sums.status();
        run.lines = sums->lines;
        run.variables.insert(QStringLiteral("nTaxamt"), QVariant::fromValue(sums->tax));
        run.variables.insert(QStringLiteral("nAmtamt"), QVariant::fromValue(sums->amount));
    }
    return run;
}

Result<std::vector<SenderSums>> senderSums(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    Builder b(st, g, kind, s);
    bool byDocumentDate = false;
    auto made = linesQuery(b, kind, s, byDocumentDate);
    if (!made)
        return made.status();
    const reporting::StoreQuery& q = *made;
    const bool sqlite = st.engine() == store::Engine::SQLite;
    auto columnOf = [&](QStringView name) {
        const int c = indexOf(q.fields, name);
        return c < 0 ? QString() : q.columns[c];
    };
    auto rate = [](const QString& e) { return QStringLiteral("(CASE WHEN COALESCE(%1, 0) = 0 THEN 1 ELSE %1 END)").arg(e); };
    const QString head = byDocumentDate || QLatin1String(kind.lineTable) != QLatin1String(kind.headerTable) ? QStringLiteral("h") : QStringLiteral("i");
    const QString person = QStringLiteral("TRIM(%1.sender)").arg(head);
    const QString tax = columnOf(u"tax"), qty = columnOf(u"tradeqty"), price = columnOf(u"saleprice"), exrate = columnOf(u"exrate");
    // The masters the list joins for its names are left out where no
    // condition reads them: they add nothing to a sum.
    QString from = q.from;
    if (!QStringList{q.where, tax, qty, price, exrate}.join(u' ').contains(QRegularExpression(QStringLiteral("\\b[cge]\\."))))
        from = QLatin1String(kind.lineTable) == QLatin1String(kind.headerTable)
                   ? QStringLiteral("st.%1 i").arg(lit(kind.lineTable))
                   : QStringLiteral("st.%1 h JOIN st.%2 i ON i.%3 = h.%3").arg(lit(kind.headerTable), lit(kind.lineTable), lit(kind.headerKey));
    const bool sums = kind.has(Derived::LineSums) && byDocumentDate && !tax.isEmpty() && !qty.isEmpty() && !price.isEmpty() && !exrate.isEmpty();
    QString sql;
    if (sums) {
        // One group a document, read in the order of the date index that
        // drives the pass, so nothing is sorted but the documents: its
        // lines and their amounts, each rounded on its own; its tax, which
        // the list prints once on its last line, at that line's rate.
        const QString last = sqlite ? QStringLiteral("MAX(i._rid), %1").arg(exrate)
                                    : QStringLiteral("(array_agg(%1 ORDER BY i._rid DESC))[1]").arg(exrate);
        const QString documents =
            QStringLiteral("SELECT %1 AS vn_person, COUNT(*) AS vn_n, %2 AS vn_a, %3 AS vn_tax, %4 AS vn_r FROM %5 WHERE %6 "
                           "GROUP BY h.tradedate, h._rid, %1, %3")
                .arg(person, store::roundedSumSql(st.dialect(), b.amountDecimals(), QStringLiteral("1"), {qty, price, rate(exrate)}),
                     // the list's tax column holds whole numbers
                     store::roundedProductSql(st.dialect(), 0, QStringLiteral("1"), {tax}), last, from, q.where);
        sql = QStringLiteral("SELECT d.vn_person, SUM(d.vn_n), %1, %2 FROM (%3) d GROUP BY d.vn_person")
                  .arg(store::roundedSumSql(st.dialect(), b.amountDecimals(), QStringLiteral("1"), {QStringLiteral("d.vn_a")}),
                       store::roundedSumSql(st.dialect(), 0, QStringLiteral("1"), {QStringLiteral("d.vn_tax"), rate(QStringLiteral("d.vn_r"))}),
                       documents);
    } else {
        sql = QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 GROUP BY %1").arg(person, from, q.where);
    }
    auto r = st.exec(sql, q.params);
    if (!r)
        return r.status();
    const FieldDef amount = FieldDef::of(QStringLiteral("a"), "N(20,4)");
    auto decimal = [&](int c, int decimals) {
        const Decimal d = st.dialect().fromSql(amount, r->value(c)).value<Decimal>();
        return (d.isValid() ? d : Decimal(0)).rounded(decimals);
    };
    std::vector<SenderSums> out;
    while (r->next()) {
        SenderSums one{r->value(0).toString(), {r->value(1).toInt(), Decimal(0, 0), Decimal(0, b.amountDecimals())}};
        if (sums) {
            one.sums.amount = decimal(2, b.amountDecimals());
            one.sums.tax = decimal(3, 0);
        }
        out.push_back(std::move(one));
    }
    if (Status read = st.readStatus(*r); !read)
        return read;
    std::sort(out.begin(), out.end(), [](const SenderSums& a, const SenderSums& b) { return store::big5Compare(a.person, b.person) < 0; });
    return out;
}

namespace {

// The first-purchase customers: each customer's earliest document of the
// period within the staff range (a tie on the date: the lowest number),
// kept when no document of the customer is dated before the period.
Result<ReportRun> firstPurchaseRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    Builder b(st, g, kind, s);
    QVariantMap params;
    const QString where = b.where(params);
    const QList<FieldDef> fields{FieldDef::of(QStringLiteral("tradedate"), "D"), FieldDef::of(QStringLiteral("salesno"), "C(10)"),
                                 FieldDef::of(QStringLiteral("ctmno"), "C(10)"), FieldDef::of(QStringLiteral("ctmname"), "C(50)"),
                                 FieldDef::of(QStringLiteral("tax"), "N(10,0)")};
    reporting::StoreQuery q;
    q.columns = {QStringLiteral("t.tradedate"), QStringLiteral("t.salesno"), QStringLiteral("t.ctmno"), QStringLiteral("t.ctmname"), QStringLiteral("t.tax")};
    q.fields = fields;
    q.from = QStringLiteral("(SELECT f.tradedate, f.salesno, f.ctmno, COALESCE(c.ctmname, '') AS ctmname, 1 AS tax FROM "
                            "(SELECT i.tradedate, i.salesno, i.ctmno, ROW_NUMBER() OVER (PARTITION BY i.ctmno ORDER BY i.tradedate, i.tradeno, i._rid) AS vn_rn "
                            "FROM st.outp i WHERE %1) f "
                            "LEFT JOIN st.ctm c ON c._rid = (SELECT MIN(x._rid) FROM st.ctm x WHERE x.ctmno = f.ctmno) "
                            "WHERE f.vn_rn = 1 AND NOT EXISTS (SELECT 1 FROM st.outp e WHERE e.ctmno = f.ctmno AND e.tradedate < :df)) t")
                 .arg(where);
    q.params = params;
    q.keys = {QStringLiteral("t.salesno"), QStringLiteral("t.ctmno")};
    auto table = masters::queryRows(st, q);
    if (!table)
        return table.status();
    ReportRun run = heldRun(std::move(*table), kind, g);
    run.variables.insert(QStringLiteral("ldBtradedate"), s.dateFrom);
    run.variables.insert(QStringLiteral("ldEtradedate"), s.dateTo);
    run.variables.insert(QStringLiteral("lcBsalesno"), s.staff.from.leftJustified(10, u' ', true));
    run.variables.insert(QStringLiteral("lcEsalesno"), s.staff.to.leftJustified(10, u' ', true));
    return run;
}

// The output's fields and one side's select list over them.
Result<std::pair<QList<FieldDef>, QStringList>> selectedColumns(const Builder& b, const Side& side)
{
    auto fields = b.fields();
    if (!fields)
        return fields.status();
    auto cols = b.select(*fields, side);
    if (!cols)
        return cols.status();
    return std::pair{*fields, *cols};
}

// The latest line of the period of every key (customer and goods), all
// its columns as stored, in key order.
Result<ReportRun> latestLineRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    Builder b(st, g, kind, s);
    const Side side{lit(kind.lineTable), lit(kind.headerTable), false};
    auto selected = selectedColumns(b, side);
    if (!selected)
        return selected.status();
    const auto& [fields, cols] = *selected;
    QVariantMap params;
    const QString where = b.where(params);
    QStringList names, partition, keys;
    for (const FieldDef& f : fields)
        names.append(QStringLiteral("t.") + f.name);
    for (const char* k : kind.orders.front()) {
        partition.append(QStringLiteral("i.") + lit(k));
        keys.append(QStringLiteral("t.") + lit(k));
    }
    reporting::StoreQuery q;
    q.columns = names;
    q.fields = fields;
    q.from = QStringLiteral("(SELECT * FROM (SELECT %1, ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY i.tradedate DESC, i.tradeno DESC, i.line_no DESC, "
                            "i._rid DESC) AS vn_rn FROM %3 WHERE %4) z WHERE z.vn_rn = 1) t")
                 .arg(named(cols, fields).join(QStringLiteral(", ")), partition.join(QStringLiteral(", ")), b.from(side), where);
    q.params = params;
    q.keys = keys;
    auto table = masters::queryRows(st, q);
    if (!table)
        return table.status();
    return heldRun(std::move(*table), kind, g);
}

// One row per project code of the selected documents: the documents
// counted and their stored amounts summed (each in its own currency), the
// other columns those of the project's first document by date (a tie: the
// lowest number), in code order.
Result<ReportRun> projectTotalsRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    Builder b(st, g, kind, s);
    const Side side{lit(kind.lineTable), lit(kind.headerTable), false};
    auto selected = selectedColumns(b, side);
    if (!selected)
        return selected.status();
    const auto& [fields, cols] = *selected;
    QVariantMap params;
    const QString where = b.where(params);
    auto summed = [&](const QString& name) { return std::any_of(kind.sums.begin(), kind.sums.end(), [&](const char* c) { return name == QLatin1String(c); }); };
    QStringList sums, outer, names;
    for (int c = 0; c < fields.size(); ++c) {
        const QString& name = fields.at(c).name;
        if (summed(name))
            sums.append(QStringLiteral("SUM(%1) AS %2").arg(cols.at(c), name));
        outer.append((summed(name) ? QStringLiteral("s.") : QStringLiteral("f.")) + name + QStringLiteral(" AS ") + name);
        names.append(QStringLiteral("t.") + name);
    }
    reporting::StoreQuery q;
    q.columns = names;
    q.fields = fields;
    q.from = QStringLiteral("(SELECT %1 FROM (SELECT i.caseno AS vn_key, %2 FROM %3 WHERE %4 GROUP BY i.caseno) s "
                            "JOIN (SELECT %5, ROW_NUMBER() OVER (PARTITION BY i.caseno ORDER BY i.tradedate, i.tradeno, i._rid) AS vn_rn "
                            "FROM %3 WHERE %4) f ON f.caseno = s.vn_key AND f.vn_rn = 1) t")
                 .arg(outer.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), b.from(side), where,
                      named(cols, fields).join(QStringLiteral(", ")));
    q.params = params;
    q.keys = {QStringLiteral("t.caseno")};
    auto table = masters::queryRows(st, q);
    if (!table)
        return table.status();
    ReportRun run = heldRun(std::move(*table), kind, g);
    projectVariables(run.variables, s);
    return run;
}

// The envelopes of an account month: one row per customer of the range
// with a sales document of the month, its name and address from the first
// customer record (empty when not on file), addressed to the accounts
// department. A blank month gives no envelope.
Result<ReportRun> envelopesRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    const QList<FieldDef> fields{FieldDef::of(QStringLiteral("ctmno"), "C(10)"), FieldDef::of(QStringLiteral("ctmname"), "C(50)"),
                                 FieldDef::of(QStringLiteral("attention"), "C(20)"), FieldDef::of(QStringLiteral("addressc"), "C(60)"),
                                 FieldDef::of(QStringLiteral("areano"), "C(10)")};
    if (rightTrimmed(s.month).isEmpty())
        return heldRun(ReportTable(fields), kind, g);
    reporting::StoreQuery q;
    q.columns = {QStringLiteral("t.ctmno"), QStringLiteral("t.ctmname"), QStringLiteral("t.attention"), QStringLiteral("t.addressc"), QStringLiteral("t.areano")};
    q.fields = fields;
    q.from = QStringLiteral("(SELECT f.ctmno, COALESCE(c.ctmname, '') AS ctmname, '會計部' AS attention, COALESCE(c.addressc, '') AS addressc, "
                            "COALESCE(c.areano, '') AS areano FROM (SELECT DISTINCT i.ctmno FROM st.outp i WHERE i.monthsec = :m AND "
                            "i.ctmno BETWEEN :cf AND :ct) f LEFT JOIN st.ctm c ON c._rid = (SELECT MIN(x._rid) FROM st.ctm x WHERE x.ctmno = f.ctmno)) t");
    q.params = {{QStringLiteral("m"), rightTrimmed(s.month)},
                {QStringLiteral("cf"), rightTrimmed(s.customers.from)},
                {QStringLiteral("ct"), rightTrimmed(s.customers.to)}};
    q.keys = {QStringLiteral("t.ctmno")};
    auto table = masters::queryRows(st, q);
    if (!table)
        return table.status();
    return heldRun(std::move(*table), kind, g);
}

// The receivables of an account month per customer of the range, all in
// the home currency, each document's amounts converted and rounded before
// they are summed: one grouped statement over the sales documents and one
// over the unsettled returns, account months compared as texts (a blank
// month is earlier than every month). A customer whose total open is 0 is
// left out; with the check box every other customer of the range (but
// those whose user field 5 begins with the exclusion text) is added as not
// traded.
Result<ReportRun> receivableSummaryRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    Builder b(st, g, kind, s);
    const int dec = b.amountDecimals();
    auto R = [&](const QString& value) { return b.round(dec, QStringLiteral("1"), {value, Builder::rate(QStringLiteral("h"))}); };
    const QVariantMap params{{QStringLiteral("cf"), rightTrimmed(s.customers.from)},
                             {QStringLiteral("ct"), rightTrimmed(s.customers.to)},
                             {QStringLiteral("m"), rightTrimmed(s.month)}};
    QList<FieldDef> fields{FieldDef::of(QStringLiteral("ctmno"), "C(10)")};
    for (const char* n : {"punpay", "nowamo", "nowback", "nowpay", "nextamo", "nextback", "nextpay", "nowunpay", "subtot"})
        fields.append(FieldDef::of(lit(n), "N(14,3)"));
    fields.append(FieldDef::of(QStringLiteral("upay"), "N(1,0)"));
    // The customer's name for the layout, from the first record of its code.
    fields.append(FieldDef::of(QStringLiteral("ctmname"), "C(60)"));
    enum { Punpay = 1, Nowamo, Nowback, Nowpay, Nextamo, Nextback, Nextpay, Nowunpay, Subtot, Upay, Ctmname };
    QHash<QString, QString> names;
    {
        auto q = st.exec(QStringLiteral("SELECT ctmno, ctmname FROM st.ctm WHERE ctmno BETWEEN :cf AND :ct ORDER BY ctmno, _rid"), params);
        if (!q)
            return q.status();
        while (q->next())
            if (const QString code = q->value(0).toString(); !names.contains(code))
                names.insert(code, q->value(1).toString());
    }
    QMap<QString, std::array<Decimal, 10>> sums;
    auto read = [&](const QString& sql, const QList<int>& into, int sign) -> Status {
        auto q = st.exec(sql, params);
        if (!q)
            return q.status();
        while (q->next()) {
            auto& row = sums[q->value(0).toString()];
            for (int c = 0; c < into.size(); ++c) {
                const Decimal v = st.dialect().fromSql(FieldDef::of(QStringLiteral("n"), "N(16,4)"), q->value(c + 1)).value<Decimal>().rounded(dec);
                row[std::size_t(into[c])] += c == 0 && sign < 0 ? -v : v;
            }
        }
        return Status::ok();
    };
    const QString open = u'(' + openBalanceSqlOf(st, QStringLiteral("st.outp"), QStringLiteral("h.")) + u')';
    const QString paid = QStringLiteral("%1 + %2").arg(R(QStringLiteral("h.moneypay")), R(QStringLiteral("h.discount")));
    if (Status r = read(QStringLiteral("SELECT h.ctmno, "
                                       "SUM(CASE WHEN h.monthsec < :m AND %1 <> 0 THEN %2 ELSE 0 END), "
                                       "SUM(CASE WHEN h.monthsec = :m THEN %3 ELSE 0 END), "
                                       "SUM(CASE WHEN h.monthsec = :m THEN %4 ELSE 0 END), "
                                       "SUM(CASE WHEN h.monthsec > :m THEN %3 ELSE 0 END), "
                                       "SUM(CASE WHEN h.monthsec > :m THEN %4 ELSE 0 END) "
                                       "FROM st.outp h WHERE h.ctmno BETWEEN :cf AND :ct GROUP BY h.ctmno")
                            .arg(open, R(open), R(QStringLiteral("h.tamount")), paid),
                        {Punpay, Nowamo, Nowpay, Nextamo, Nextpay}, 1);
        !r)
        return r;
    // Unsettled returns lower the open balance of their own account month.
    if (Status r = read(QStringLiteral("SELECT h.ctmno, "
                                       "SUM(CASE WHEN h.monthsec < :m THEN %1 ELSE 0 END), "
                                       "SUM(CASE WHEN h.monthsec = :m THEN %1 ELSE 0 END), "
                                       "SUM(CASE WHEN h.monthsec > :m THEN %1 ELSE 0 END) "
                                       "FROM st.outback h WHERE h.ctmno BETWEEN :cf AND :ct AND h.paymark = 1 GROUP BY h.ctmno")
                            .arg(R(QStringLiteral("h.tamount"))),
                        {Punpay, Nowback, Nextback}, -1);
        !r)
        return r;
    auto table = std::make_shared<ReportTable>(fields);
    auto put = [&](const QString& code, const std::array<Decimal, 10>& v, int upay) {
        const int r = table->appendRow();
        table->setTyped(r, 0, code);
        for (int c = Punpay; c <= Subtot; ++c)
            table->setTyped(r, c, v[std::size_t(c)].rounded(3));
        table->setTyped(r, Upay, Decimal(upay));
        table->setTyped(r, Ctmname, names.value(code));
    };
    for (auto it = sums.begin(); it != sums.end(); ++it) {
        auto v = it.value();
        v[Nowunpay] = v[Nowamo] - v[Nowback] - v[Nowpay];
        v[Subtot] = v[Punpay] + v[Nowunpay] + v[Nextamo] - v[Nextback] - v[Nextpay];
        if (!v[Subtot].isZero())
            put(it.key(), v, 0);
    }
    if (s.check) {
        QSet<QString> listed;
        for (int r = 0; r < table->rowCount(); ++r)
            listed.insert(table->value(r, 0).toString());
        QVariantMap p = params;
        QString exclude;
        if (const QString x = rightTrimmed(s.text); !x.isEmpty()) {
            exclude = QStringLiteral(" AND NOT %1").arg(st.dialect().beginsWithSql(QStringLiteral("udcname5"), QStringLiteral(":x")));
            p.insert(QStringLiteral("x"), x);
        }
        auto all = textsOf(st, QStringLiteral("SELECT DISTINCT ctmno FROM st.ctm WHERE ctmno BETWEEN :cf AND :ct%1 ORDER BY ctmno").arg(exclude), p);
        if (!all)
            return all.status();
        std::array<Decimal, 10> zero;
        zero.fill(Decimal(0, dec));
        for (const QString& code : std::as_const(*all))
            if (!listed.contains(code))
                put(code, zero, 1);
    }
    // Customers with entries first when the order asks for it, each group by number.
    std::vector<int> order(std::size_t(table->rowCount()));
    std::iota(order.begin(), order.end(), 0);
    const bool byTraded = s.option == 2;
    std::stable_sort(order.begin(), order.end(), [&](int a, int z) {
        const bool ua = table->value(a, Upay).value<Decimal>() == Decimal(1), uz = table->value(z, Upay).value<Decimal>() == Decimal(1);
        if (byTraded && ua != uz)
            return ua < uz;
        return table->value(a, 0).toString() < table->value(z, 0).toString();
    });
    ReportTable sorted(fields);
    QVariantList row;
    for (int r : order) {
        table->readRow(r, row);
        sorted.appendTypedRow(row);
    }
    ReportRun run = heldRun(std::move(sorted), kind, g);
    run.variables.insert(QStringLiteral("lcMonthsec"), s.month.leftJustified(10, u' ', true));
    run.variables.insert(QStringLiteral("xBeginno"), s.customers.from.leftJustified(10, u' ', true));
    run.variables.insert(QStringLiteral("xEndno"), s.customers.to.leftJustified(10, u' ', true));
    return run;
}

} // namespace

namespace {

// A period up to this many days long (a year and its edges) gets the first
// page of its totals read apart, by the key's index: over longer periods
// that index visits too many lines outside the period.
constexpr int kPagedDays = 400;
// The keys of that first page: a report page or two.
constexpr int kPageKeys = 100;

// The statements of totals whose first page comes before the rest is
// read: `bound` answers the key that ends the first page of keys (none:
// one page takes every key), `first[bounded]` is the grouped statement over
// the lines of the keys up to :vn_upto (or of every key), read by the key's
// index, and `rest` the one over the period's lines of the keys after
// :vn_after, read by the documents' dates as a long period is.
struct PagedTotals {
    store::Store& store;
    reporting::StoreQuery query;
    QString bound;
    QString first[2];
    QString rest;
    int key = -1;
    std::function<void(ReportTable&)> finish;
};

class PagedTotalsReader : public RowReader {
public:
    PagedTotalsReader(std::shared_ptr<const PagedTotals> plan, QVariant after) : m_plan(std::move(plan)), m_after(std::move(after)) {}
    bool next(QVariantList& row) override
    {
        while (!m_page || m_row >= m_page->rowCount())
            if (m_last || !m_status || !fetch())
                return false;
        m_page->readRow(m_row++, row);
        m_mark = row.value(m_plan->key);
        return true;
    }
    Status status() const override { return m_status; }
    QVariant mark() const override { return m_mark; }

private:
    bool fetch()
    {
        QVariantMap params = m_plan->query.params;
        reporting::StoreQuery q = m_plan->query;
        // The first page, when the pass begins at the first row.
        if (!m_after.isValid()) {
            auto upto = m_plan->store.scalar(m_plan->bound, params);
            if (!upto) {
                m_status = upto.status();
                return false;
            }
            const bool bounded = upto->isValid() && !upto->isNull();
            if (bounded)
                params.insert(QStringLiteral("vn_upto"), *upto);
            m_last = !bounded;
            m_after = *upto;
            q.from = m_plan->first[bounded];
        } else {
            params.insert(QStringLiteral("vn_after"), m_after);
            m_last = true;
            q.from = m_plan->rest;
        }
        q.params = params;
        auto table = masters::queryRows(m_plan->store, q);
        if (!table) {
            m_status = table.status();
            return false;
        }
        m_plan->finish(*table);
        m_page = std::make_unique<ReportTable>(std::move(*table));
        m_row = 0;
        return true;
    }

    std::shared_ptr<const PagedTotals> m_plan;
    QVariant m_after, m_mark;
    std::unique_ptr<ReportTable> m_page;
    int m_row = 0;
    bool m_last = false;
    Status m_status = Status::ok();
};

class PagedTotalsSource : public RowSource {
public:
    explicit PagedTotalsSource(std::shared_ptr<const PagedTotals> plan) : m_plan(std::move(plan)) {}
    const QList<FieldDef>& fields() const override { return m_plan->query.fields; }
    std::unique_ptr<RowReader> read(const QVariant& mark, const QList<int>&) const override
    {
        return std::make_unique<PagedTotalsReader>(m_plan, mark);
    }

private:
    std::shared_ptr<const PagedTotals> m_plan;
};

} // namespace

bool pagedPeriod(const Selection& s) { return s.dateFrom.isValid() && s.dateTo.isValid() && s.dateFrom.daysTo(s.dateTo) < kPagedDays; }

// The totals of a short period as a source over `query` (its fields,
// columns, parameters and order) whose first page is read apart:
// `statement` makes the grouped statement over the lines a condition
// takes, read by the key's index (false) or by the documents' dates (true),
// with the period's conditions `byKey` or `byDate`. The first page's bound
// is read from the key's index of the sales lines over the lines' dates: a
// key whose lines all fall outside the documents' conditions only makes
// the page shorter.
Result<ReportRun> pagedTotalsRun(const core::Globals& g, store::Store& st, const ReportKind& kind, const QString& key, const reporting::StoreQuery& query,
                                 const std::function<Result<QString>(const QString&, bool)>& statement, const QString& byKey,
                                 const QString& byDate, std::function<void(ReportTable&)> finish, const QString& layout)
{
    const QString line = QStringLiteral("i.") + key;
    auto plan = std::make_shared<PagedTotals>(PagedTotals{st, query, {}, {}, {}, int(indexOf(query.fields, key)), std::move(finish)});
    // The page's bound comes first, with the key's own range the only
    // conditions of the key an index seeks by (SQLite seeks by one bound a
    // side of a column); every other condition is tested.
    QString from, to;
    for (const auto& [column, f, t] : {std::array<const char*, 3>{"goodno", "gf", "gt"}, {"ctmno", "cf", "ct"}})
        if (key == QLatin1String(column) && query.params.contains(lit(f)))
            from = lit(f), to = lit(t);
    auto terms = [&](bool upto, const QString& rest) {
        QStringList w;
        if (!from.isEmpty())
            w.append(QStringLiteral("%1 >= :%2").arg(line, from));
        if (upto || !to.isEmpty())
            w.append(upto ? QStringLiteral("%1 <= :vn_upto").arg(line) : QStringLiteral("%1 <= :%2").arg(line, to));
        w.append(rest);
        return w.join(QStringLiteral(" AND "));
    };
    plan->bound = QStringLiteral("SELECT %1 FROM st.%2 i WHERE %3 GROUP BY %1 ORDER BY %1 LIMIT 1 OFFSET %4")
                      .arg(line, lit(kind.lineTable), terms(false, inRange(QStringLiteral("i.tradedate"), QStringLiteral("df"), QStringLiteral("dt"))))
                      .arg(kPageKeys - 1);
    for (int u = 0; u < 2; ++u) {
        auto made = statement(terms(u, byKey), false);
        if (!made)
            return made.status();
        plan->first[u] = *made;
    }
    auto rest = statement(byDate + QStringLiteral(" AND (CASE WHEN %1 > :vn_after THEN 1 ELSE 0 END) = 1").arg(line), true);
    if (!rest)
        return rest.status();
    plan->rest = *rest;
    ReportRun run;
    run.rows = std::make_shared<PagedTotalsSource>(plan);
    run.layout = layout;
    run.variables = decimalsVariables(g);
    return run;
}

Result<ReportRun> totalsRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    if (kind.run)
        return kind.run(st, g, kind, s);
    if (kind.has(Derived::PartyTotals))
        return partyTotalsRun(st, g, kind, s);
    if (kind.has(Derived::SettlementSheet))
        return settlementSheetRun(st, g, kind, s);
    if (kind.has(Derived::FirstPurchase))
        return firstPurchaseRun(st, g, kind, s);
    if (kind.has(Derived::LatestLine))
        return latestLineRun(st, g, kind, s);
    if (kind.has(Derived::Envelopes))
        return envelopesRun(st, g, kind, s);
    if (kind.has(Derived::ProjectTotals))
        return projectTotalsRun(st, g, kind, s);
    if (kind.has(Derived::ReceivableSummary))
        return receivableSummaryRun(st, g, kind, s);
    Builder b(st, g, kind, s);
    auto fields = b.fields();
    if (!fields)
        return fields.status();
    QVariantMap params;
    QList<Side> list{{lit(kind.lineTable), lit(kind.headerTable), false}};
    if (kind.returnLineTable && (!kind.returnsOnCheck || s.check))
        list.append({lit(kind.returnLineTable), lit(kind.returnHeaderTable), true});
    // A period reads the documents by their date index and their lines by
    // number, as a period list does: the lines carry their document's date,
    // and the lines have no index by date.
    const bool byDocumentDate = std::all_of(list.begin(), list.end(), [&](const Side& side) {
        const store::TableDef* h = side.line == side.header ? nullptr : tableOf(st, side.header.toUtf8().constData());
        return h && std::any_of(h->fields.begin(), h->fields.end(), [](const FieldDef& f) { return f.name == QLatin1String("tradedate"); });
    }) && std::any_of(kind.ranges.begin(), kind.ranges.end(), [](const RangeSpec& r) {
        return r.kind == RangeKind::Dates && QLatin1String(r.column) == QLatin1String("tradedate");
    });
    // The period stays on the lines too: a line dated apart from its
    // document does not count. SQLite, which cannot tell how many rows a
    // range holds, is steered to the documents' date index; the server
    // plans by its statistics.
    const QString key = lit(kind.orders.front().front());
    // A short period's first page of totals comes before the rest is read:
    // it groups the lines of its keys alone, read by an index of the lines
    // that begins with the key, and the rest is grouped in one pass by the
    // documents' dates. Over a long period the key's index would visit most
    // of its lines outside the period, so the lines are read by their
    // documents' dates and grouped once. A ranking needs every group before
    // its first row.
    const bool paged = kind.firstPageApart && byDocumentDate && st.engine() == store::Engine::SQLite && !kind.has(Derived::ProfitRanking) && pagedPeriod(s) && std::all_of(list.begin(), list.end(), [&](const Side& side) {
                           const store::TableDef* t = tableOf(st, side.line.toUtf8().constData());
                           return t && std::any_of(t->tags.begin(), t->tags.end(), [&](const store::TagDef& tag) {
                                      return !tag.expressions.isEmpty() && tag.expressions.front() == key;
                                  });
                       });
    const bool steeredByDate = byDocumentDate && st.engine() == store::Engine::SQLite;
    b.rangesTested(steeredByDate);
    const QString periodWhere =
        b.where(params) + (byDocumentDate ? QStringLiteral(" AND ") + inRange(QStringLiteral("h.tradedate"), QStringLiteral("df"), QStringLiteral("dt")) : QString());
    // A page of keys tests the documents' dates too: the key's index drives it.
    const QString keyWhere = paged ? b.where(params) + QStringLiteral(" AND ") + reporting::testedRange(QStringLiteral("h.tradedate"), QStringLiteral("df"), QStringLiteral("dt"))
                                   : QString();
    b.rangesTested(false);
    auto summed = [&](const QString& name) { return std::any_of(kind.sums.begin(), kind.sums.end(), [&](const char* c) { return name == QLatin1String(c); }); };
    // The statement of the totals over the lines that `where` takes.
    auto statement = [&](const QString& where, bool steered) -> Result<QString> {
        // The sums per key from one grouped pass over each table; a group's first
        // line (sales before returns, each in stored order) is the smallest
        // line identity, a return line's offset past every sales line's, and its
        // other columns are read again by identity for the groups alone.
        const qint64 offset = 1000000000000LL;
        QStringList narrow, firsts, perDocument;
        for (int n = 0; n < list.size(); ++n) {
            // The groups' first lines are few and read their headers anyway.
            b.taxMarksFromSet(false);
            auto firstCols = b.select(*fields, list[n]);
            // A pass steered to the documents' dates, a page of keys, or a pass
            // whose conditions read the header, joins each line's header
            // anyway; another reads the marks from the set of marked documents.
            static const QRegularExpression headerTerm(QStringLiteral("\\bh\\."));
            b.taxMarksFromSet(!steered && !paged && !where.contains(headerTerm));
            auto cols = b.select(*fields, list[n]);
            if (!cols)
                return cols.status();
            if (!firstCols)
                return firstCols.status();
            const QStringList all = named(*firstCols, *fields);
            const QString keyExpr = cols->at(indexOf(*fields, key));
            QStringList sums{QStringLiteral("%1 AS vn_key").arg(keyExpr)};
            QStringList read{keyExpr};
            // The sums as rounded products, where every one of them is one.
            QList<store::RoundedTerms> rounded;
            bool allRounded = true;
            for (int c = 0; c < cols->size(); ++c)
                if (summed(fields->at(c).name)) {
                    sums.append(QStringLiteral("%1 AS %2").arg(b.summed(fields->at(c), list[n], cols->at(c)), fields->at(c).name));
                    read.append(cols->at(c));
                    if (const auto r = b.basisColumn(fields->at(c), list[n]))
                        rounded.append(*r);
                    else
                        allRounded = false;
                }
            const QString id = QStringLiteral("(%1 + i._rid)").arg(n * offset);
            // Each table grouped on its own by the key's bytes (the lines are
            // many, the groups few: the groups are grouped again and ordered
            // under the collation below); the header joined only where a sum or
            // a condition reads it, the masters only where its key, sums or
            // conditions read them.
            static const QRegularExpression headerColumn(QStringLiteral("\\bh\\."));
            const bool header = where.contains(headerColumn) || sums.join(QLatin1Char(' ')).contains(headerColumn);
            read.append(where);
            const QString grouped = QStringLiteral("SELECT %1, MIN(%2) AS vn_id FROM %3 WHERE %4 GROUP BY %5")
                                        .arg(sums.join(QStringLiteral(", ")), id, b.from(list[n], header, &read), where, st.dialect().bytewiseKeySql(keyExpr));
            // A pass steered to the documents' dates sums each document's lines
            // as they come, without sorting every line by the key, and only the
            // documents' sums are grouped by the key's bytes, as the lines' are,
            // before the merge under the collation below.
            const store::TableDef* headerDef = tableOf(st, list[n].header.toUtf8().constData());
            QStringList taken{QStringLiteral("vn_key")}, added{QStringLiteral("vn_key")};
            for (int c = 1; c < sums.size(); ++c) {
                const QString name = sums[c].mid(sums[c].lastIndexOf(QLatin1Char(' ')) + 1);
                taken.append(name);
                added.append(QStringLiteral("SUM(%1) AS %1").arg(name));
            }
            static const QRegularExpression otherColumn(QStringLiteral("\\b(?!h\\.)[A-Za-z_]\\w*\\."));
            if (steered && header && keyExpr.contains(headerColumn) && !keyExpr.contains(otherColumn)) {
                // A key read from the header alone (the salesperson) is one
                // value over a document's lines by its making.
                narrow.append(QStringLiteral("SELECT %1, MIN(vn_id) AS vn_id FROM (SELECT %2, MIN(%3) AS vn_id FROM %4 WHERE %5 GROUP BY h.tradedate, h._rid) "
                                             "GROUP BY %6")
                                  .arg(added.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), id, b.from(list[n], header, &read), where,
                                       st.dialect().bytewiseKeySql(QStringLiteral("vn_key"))));
            } else if (const QString headerDate = QStringLiteral(" AND ") + inRange(QStringLiteral("h.tradedate"), QStringLiteral("df"), QStringLiteral("dt"));
                       steered && header && headerDef && allRounded && !rounded.isEmpty() && where.endsWith(headerDate) &&
                       std::any_of(headerDef->fields.begin(), headerDef->fields.end(), [&](const FieldDef& f) { return f.name == key; })) {
                // A key the document carries as the lines do (its customer) is
                // the same on all of a document's lines. Each document of the
                // period, read by the documents' date index, has its lines
                // read by one aggregate beside it, which packs their rounded
                // sums with the document's first line, or -1 where a line
                // carries another key (an identity is never negative); such a
                // document is summed again line by line by their keys. Grouped
                // by document in one pass instead, every line would pay a
                // comparison of its document's date and identity, and each
                // figure an aggregate of its own.
                const QString bytes = st.dialect().bytewiseKeySql(keyExpr), docs = QStringLiteral("vn_d%1").arg(n);
                const QString firstAgreeing = QStringLiteral("(CASE WHEN %1 IS h.%2 THEN %3 ELSE -1 END)").arg(bytes, key, id);
                const QString pack = store::roundedSumsSql(st.dialect(), rounded, firstAgreeing);
                auto part = [&](int k) { return store::roundedSumsPartSql(st.dialect(), QStringLiteral("vn_pack"), k); };
                // The lines' dates are tested as plain ranges on the lines (a
                // line dated apart from its document counts by its own date,
                // as every line does): a compare of the lines' own values.
                // The documents' period drives the documents' pass.
                QString lineWhere = where.chopped(headerDate.size());
                const QString lineDate = reporting::testedRange(QStringLiteral("i.tradedate"), QStringLiteral("df"), QStringLiteral("dt"));
                lineWhere.replace(lineDate, reporting::inRange(QStringLiteral("i.tradedate"), QStringLiteral("df"), QStringLiteral("dt")));
                // The customer's range is tested once on each document whose
                // lines all carry its customer (the key keeps the column's
                // collation), not on every line under the collation; a
                // document of mixed lines is summed again under every line
                // condition, whatever its own customer.
                QString keptDocuments = part(int(rounded.size())) + QStringLiteral(" >= 0");
                const QString lineKey = reporting::testedRange(QStringLiteral("i.ctmno"), QStringLiteral("cf"), QStringLiteral("ct")) + QStringLiteral(" AND ");
                if (key == QLatin1String("ctmno") && lineWhere.contains(lineKey)) {
                    lineWhere.remove(lineKey);
                    keptDocuments += QStringLiteral(" AND ") + reporting::inRange(QStringLiteral("vn_key"), QStringLiteral("cf"), QStringLiteral("ct"));
                }
                const QString documentKey = list[n].returns ? QStringLiteral("tradeno") : lit(kind.headerKey);
                // Materialized: each figure read from the pack would otherwise
                // run the documents' aggregate again.
                perDocument.append(QStringLiteral("%1 AS MATERIALIZED (SELECT h.%2 AS vn_key, h._rid AS vn_doc, (SELECT %3 FROM %4 WHERE i.%5 = h.%5 AND %6) "
                                                  "AS vn_pack FROM st.%7 h WHERE %8)")
                                       .arg(docs, key, pack, b.from(list[n], false, &read), documentKey, lineWhere, list[n].header,
                                            headerDate.mid(5)));
                QStringList figures{QStringLiteral("vn_key")};
                for (int k = 0; k < rounded.size(); ++k)
                    figures.append(QStringLiteral("%1 AS %2").arg(part(k), taken[k + 1]));
                figures.append(part(int(rounded.size())) + QStringLiteral(" AS vn_id"));
                // The documents' sums grouped by the key's bytes, as the lines'
                // are, before the merge under the collation below.
                narrow.append(QStringLiteral("SELECT %1, MIN(vn_id) AS vn_id FROM (SELECT %2 FROM %3 WHERE %10 UNION ALL "
                                             "SELECT %4, MIN(%5) AS vn_id FROM %6 WHERE %7 AND h._rid IN (SELECT vn_doc FROM %3 WHERE %11 < 0) GROUP BY %8) "
                                             "GROUP BY %9")
                                  .arg(added.join(QStringLiteral(", ")), figures.join(QStringLiteral(", ")), docs, sums.join(QStringLiteral(", ")), id,
                                       b.from(list[n], header, &read), where, bytes, st.dialect().bytewiseKeySql(QStringLiteral("vn_key")))
                                  .arg(keptDocuments, part(int(rounded.size()))));
            } else {
                narrow.append(grouped);
            }
            // Each group's first line reads its columns and identity alone.
            const QStringList firstReads = all + QStringList{id};
            firsts.append(QStringLiteral("SELECT %1, %2 AS vn_id FROM %3 WHERE i._rid IN (SELECT vn_first - %4 FROM s WHERE vn_first >= %4 AND vn_first < %5)")
                              .arg(all.join(QStringLiteral(", ")), id, b.from(list[n], true, nullptr, &firstReads))
                              .arg(n * offset)
                              .arg((n + 1) * offset));
        }
        QStringList sums, outer;
        for (const char* c : kind.sums)
            sums.append(QStringLiteral("SUM(u.%1) AS %1").arg(lit(c)));
        for (const FieldDef& f : *fields) {
            outer.append((summed(f.name) ? QStringLiteral("s.") : QStringLiteral("f.")) + f.name + QStringLiteral(" AS ") + f.name);
        }
        return QStringLiteral("(WITH %5u AS (%1), s AS (SELECT u.vn_key, %2, MIN(u.vn_id) AS vn_first FROM u GROUP BY u.vn_key) "
                              "SELECT %3 FROM s JOIN (%4) f ON f.vn_id = s.vn_first) t")
            .arg(narrow.join(QStringLiteral(" UNION ALL ")), sums.join(QStringLiteral(", ")), outer.join(QStringLiteral(", ")),
                 firsts.join(QStringLiteral(" UNION ALL ")), perDocument.isEmpty() ? QString() : perDocument.join(QStringLiteral(", ")) + QStringLiteral(", "));
    };
    reporting::StoreQuery q;
    for (const FieldDef& f : *fields)
        q.columns.append(QStringLiteral("t.") + f.name);
    q.fields = *fields;
    q.params = params;
    q.keys = {QStringLiteral("t.") + key};
    const int priceDecimals = b.priceDecimals();
    // The average cost of a row from its sums, at the price decimals.
    auto averageCost = [average = kind.has(Derived::AverageCost), priceDecimals](ReportTable& out) {
        const int qty = out.column(u"tradeqty"), costAmount = out.column(u"saleprice2"), cost = out.column(u"cost");
        if (average)
            for (int r = 0; r < out.rowCount(); ++r) {
                Decimal n = out.value(r, qty).value<Decimal>();
                if (n.isZero())
                    n = Decimal(1);
                out.setTyped(r, cost, out.value(r, costAmount).value<Decimal>().divided(n, priceDecimals).rounded(out.fields()[cost].decimals));
            }
    };
    if (paged)
        return pagedTotalsRun(g, st, kind, key, q, statement, keyWhere, periodWhere, averageCost, kind.layout(kind.layoutByOption2 ? s.option2 : s.option));
    auto from = statement(periodWhere, steeredByDate);
    if (!from)
        return from.status();
    q.from = *from;
    // The groups are read in a transaction of their own where the engine
    // needs settings for them; it ends with the read, the settings with it.
    std::optional<store::Transaction> grouping;
    if (const QStringList settings = st.dialect().groupingMemorySql(); !settings.isEmpty()) {
        grouping.emplace(st);
        if (!*grouping)
            return grouping->status();
        for (const QString& setting : settings)
            if (const store::Status set = st.run(setting); !set)
                return set;
    }
    auto table = masters::queryRows(st, q);
    grouping.reset();
    if (!table)
        return table.status();
    auto out = std::make_shared<ReportTable>(std::move(*table));
    averageCost(*out);
    const int amount = out->column(u"saleprice"), costAmount = out->column(u"saleprice2");
    QVariantMap rankingTotals;
    if (kind.has(Derived::ProfitRanking) && out->rowCount() > 0) {
        const int dec = b.amountDecimals();
        Decimal totalCost(0, dec), totalProfit(0, dec);
        for (int r = 0; r < out->rowCount(); ++r) {
            const Decimal S = out->value(r, amount).value<Decimal>(), C = out->value(r, costAmount).value<Decimal>();
            totalCost += C.rounded(dec);
            totalProfit += (S - C).rounded(dec);
        }
        const int p1 = out->column(u"pqty1"), p2 = out->column(u"pqty2"), p4 = out->column(u"pqty4");
        std::vector<std::pair<Decimal, int>> keys;
        for (int r = 0; r < out->rowCount(); ++r) {
            const Decimal S = out->value(r, amount).value<Decimal>(), C = out->value(r, costAmount).value<Decimal>(), P = S - C;
            const Decimal margin = percentage(P, S);
            out->setTyped(r, p1, margin);
            out->setTyped(r, p2, percentage(P, totalCost));
            out->setTyped(r, p4, percentage(P, totalProfit));
            keys.push_back({s.option == 2 ? -margin : (S < Decimal(0) && C < Decimal(0) ? P : -P), r});
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Decimal totalAmount(0, dec);
        for (int r = 0; r < out->rowCount(); ++r)
            totalAmount += out->value(r, amount).value<Decimal>().rounded(dec);
        rankingTotals = {{QStringLiteral("nTotamo"), QVariant::fromValue(totalAmount)},
                         {QStringLiteral("nTotcost"), QVariant::fromValue(totalCost)},
                         {QStringLiteral("nTotprof"), QVariant::fromValue(totalProfit)}};
        auto ranked = std::make_shared<ReportTable>(out->fields());
        QVariantList row;
        for (const auto& [k, r] : keys) {
            out->readRow(r, row);
            ranked->appendTypedRow(row);
        }
        out = ranked;
    }
    ReportRun run;
    run.table = out;
    run.rows = out;
    run.layout = kind.layout(kind.layoutByOption2 ? s.option2 : s.option);
    run.variables = decimalsVariables(g);
    for (auto it = rankingTotals.begin(); it != rankingTotals.end(); ++it)
        run.variables.insert(it.key(), it.value());
    return run;
}

namespace {

// A customer's figures of a statement.
struct Figures {
    Decimal predebt, predebt2, predent, predent2, predent1, predent11, amount, tax, totpay;
};

// The figures of a row of a grouped statement: its code (column 0) and its
// sums at the amount decimals, read typed where the driver reads so.
class FigureReader {
public:
    FigureReader(store::Store& st, QSqlQuery& q, int decimals)
        : m_st(st), m_q(q), m_typed(store::StatementResult::of(q)), m_decimals(decimals), m_sum(FieldDef::of(QStringLiteral("n"), "N(16,4)"))
    {
    }
    QString code() const { return m_typed ? m_typed->textAt(0) : m_q.value(0).toString(); }
    Decimal operator()(int c) const
    {
        const Decimal v = m_typed ? m_typed->decimalAt(c, m_sum.decimals) : m_st.dialect().fromSql(m_sum, m_q.value(c)).value<Decimal>();
        return v.rounded(m_decimals);
    }

private:
    store::Store& m_st;
    QSqlQuery& m_q;
    store::StatementResult* m_typed;
    int m_decimals;
    FieldDef m_sum;
};

} // namespace

namespace {

// The batch print: every sales document of the ranges (and the warehouse)
// in number order, each on the batch's slip (lines as stored, filled by the
// batch's page sizes).
Result<int> documentRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                         const std::function<Status(ReportRun&)>& each, const std::function<bool()>& stop)
{
    Builder b(st, g, kind, s);
    QVariantMap params;
    // The period's date index drives the list on the embedded engine: the
    // number and customer ranges, which usually span every code, would
    // otherwise walk the number index over every document of the years.
    const bool steeredByDate = st.engine() == store::Engine::SQLite;
    b.rangesTested(steeredByDate);
    QString where = b.where(params);
    b.rangesTested(false);
    if (steeredByDate)
        where += QStringLiteral(" AND ") + inRange(QStringLiteral("i.tradedate"), QStringLiteral("df"), QStringLiteral("dt"));
    auto documents = textsOf(st, QStringLiteral("SELECT i.tradeno FROM st.outp i WHERE %1 ORDER BY i.tradeno, i._rid").arg(where), params);
    if (!documents)
        return documents.status();
    SalesSlipRequest request;
    request.noPrices = s.check;
    request.pageLines = s.pageLines;
    request.batch = true;
    return batchSalesSlips(st, g, *documents, request, [&](SalesSlip& slip) {
        ReportRun run;
        run.table = std::make_shared<ReportTable>(std::move(slip.rows));
        run.rows = run.table;
        run.variables = std::move(slip.variables);
        run.layout = slip.layout;
        return each(run);
    }, stop);
}

// The referrer runs: the distinct referrers (ctmno2) of every sales
// document within the bounds, then one grouped read of the period's sales
// lines of their documents, each line's dealer price by the referrer's
// price level (its own price for level 0, another level or a referrer not
// on file; 0 for goods not on file), the document's tax on its last line.
// A referrer without lines in the period is skipped.
Result<int> referrerRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                         const std::function<Status(ReportRun&)>& each, const std::function<bool()>& stop)
{
    Builder b(st, g, kind, s);
    QVariantMap params;
    QStringList bounds;
    b.shorter(bounds, params, QStringLiteral("h.ctmno2"), s.customers, QStringLiteral("cf"), QStringLiteral("ct"));
    const QString within = bounds.isEmpty() ? QStringLiteral("1 = 1") : bounds.join(QStringLiteral(" AND "));
    auto referrers = textsOf(st, QStringLiteral("SELECT DISTINCT h.ctmno2 FROM st.outp h WHERE %1 ORDER BY h.ctmno2").arg(within), params);
    if (!referrers)
        return referrers.status();
    if (referrers->isEmpty())
        return -1;
    const store::TableDef* lineDef = tableOf(st, "opitem");
    if (!lineDef)
        return noTable(st, "opitem");
    QList<FieldDef> fields = lineDef->fields;
    for (const auto& [name, notation] : {std::pair{"tax", "N(10,0)"}, {"salesno", "C(10)"}, {"ctmno2", "C(10)"}, {"goodname", "C(60)"}})
        fields.append(FieldDef::of(lit(name), notation));
    const Side side{QStringLiteral("opitem"), QStringLiteral("outp"), false};
    QStringList cols;
    for (int c = 0; c < lineDef->fields.size(); ++c) {
        if (fields[c].name == QLatin1String("saleprice2")) {
            QStringList levels;
            for (int level = 1; level <= 5; ++level)
                levels.append(QStringLiteral("WHEN %1 THEN COALESCE(g.listprice%1, 0)").arg(level));
            cols.append(QStringLiteral("(CASE COALESCE(c.outside, 0) %1 ELSE i.saleprice END)").arg(levels.join(u' ')));
        } else {
            cols.append(b.column(fields[c], *lineDef, side));
        }
    }
    cols << QStringLiteral("h.tax") << QStringLiteral("h.salesno") << QStringLiteral("h.ctmno2") << QStringLiteral("COALESCE(g.goodname, '')");
    params.insert(QStringLiteral("df"), s.dateFrom);
    params.insert(QStringLiteral("dt"), s.dateTo);
    reporting::StoreQuery q;
    q.columns = cols;
    q.fields = fields;
    q.from = QStringLiteral("st.opitem i JOIN st.outp h ON h.tradeno = i.tradeno"
                            " LEFT JOIN st.ctm c ON c._rid = (SELECT MIN(x._rid) FROM st.ctm x WHERE x.ctmno = h.ctmno2)"
                            " LEFT JOIN st.goods g ON g._rid = (SELECT MIN(y._rid) FROM st.goods y WHERE y.goodno = i.goodno)");
    q.where = inRange(QStringLiteral("i.tradedate"), QStringLiteral("df"), QStringLiteral("dt")) + QStringLiteral(" AND ") + within;
    q.params = params;
    // Lines by date then document, each document's lines in line order.
    q.keys = {QStringLiteral("h.ctmno2"), QStringLiteral("i.tradedate"), QStringLiteral("i.tradeno"), QStringLiteral("i.line_no"), QStringLiteral("i._rid")};
    auto lines = masters::queryRows(st, q);
    if (!lines)
        return lines.status();
    const int refCol = indexOf(fields, u"ctmno2"), noCol = indexOf(fields, u"tradeno"), taxCol = indexOf(fields, u"tax"),
              qtyCol = indexOf(fields, u"tradeqty"), priceCol = indexOf(fields, u"saleprice"), rateCol = indexOf(fields, u"exrate");
    QHash<QString, QList<int>> at;
    for (int r = 0; r < lines->rowCount(); ++r)
        at[lines->value(r, refCol).toString()].append(r);
    const int dec = b.amountDecimals();
    int printed = 0;
    bool stopped = false;
    QVariantList row;
    for (const QString& referrer : std::as_const(*referrers)) {
        if (stop && stop()) {
            stopped = true;
            break;
        }
        const QList<int> rows = at.value(referrer);
        if (rows.isEmpty())
            continue;
        auto t = std::make_shared<ReportTable>(fields);
        Decimal tax(0, 0), amount(0, dec);
        for (int n = 0; n < rows.size(); ++n) {
            lines->readRow(rows[n], row);
            // The document's tax once, on its last line.
            if (n + 1 < rows.size() && lines->value(rows[n + 1], noCol) == row[noCol])
                row[taxCol] = QVariant::fromValue(Decimal(0, 0));
            Decimal rate = row[rateCol].value<Decimal>();
            if (rate.isZero())
                rate = Decimal(1);
            tax += store::roundedProduct({row[taxCol].value<Decimal>(), rate}, Decimal(1), 0);
            amount += store::roundedProduct({row[qtyCol].value<Decimal>(), row[priceCol].value<Decimal>(), rate}, Decimal(1), dec);
            t->appendTypedRow(row);
        }
        ++printed;
        ReportRun run;
        run.table = t;
        run.rows = t;
        run.layout = kind.layout(1);
        run.variables = decimalsVariables(g);
        run.variables.insert(QStringLiteral("nTaxamt"), QVariant::fromValue(tax));
        run.variables.insert(QStringLiteral("nAmtamt"), QVariant::fromValue(amount));
        run.variables.insert(QStringLiteral("cCtmno"), referrer);
        run.variables.insert(QStringLiteral("lcBctmno"), s.customers.from);
        run.variables.insert(QStringLiteral("lcEctmno"), s.customers.to);
        run.variables.insert(QStringLiteral("lcBdayno"), s.dateFrom);
        run.variables.insert(QStringLiteral("lcEdayno"), s.dateTo);
        if (Status done = each(run); !done)
            return done;
    }
    return printed == 0 && !stopped ? -2 : printed;
}

} // namespace

Result<int> partyRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                      const std::function<Status(ReportRun&)>& each, const std::function<bool()>& stop)
{
    if (kind.has(Derived::PerDocument))
        return documentRuns(st, g, kind, s, each, stop);
    if (kind.has(Derived::PerReferrer))
        return referrerRuns(st, g, kind, s, each, stop);
    if (kind.has(Derived::GoodsSales))
        return goodsSalesRuns(st, g, kind, s, each, stop);
    if (kind.has(Derived::PerSender))
        return senderRuns(st, g, kind, s, each, stop);
    if (kind.has(Derived::PickingSheet))
        return pickingRuns(st, g, kind, s, each, stop);
    // Statements of a period of dates, or of an account month: the balance
    // before, the period's figures and its rows. A period's statement lists
    // its lines, or its documents in the second format (the option).
    const bool byDates = kind.has(Derived::PeriodStatements);
    const bool perDocument = byDates ? s.option == 2 : QLatin1String(kind.lineTable) == QLatin1String("outp");
    const char* lineTable = byDates && perDocument ? kind.headerTable : kind.lineTable;
    const char* returnLineTable = byDates && perDocument ? kind.returnHeaderTable : kind.returnLineTable;
    const QString before = byDates ? QStringLiteral("h.tradedate < :df") : QStringLiteral("h.monthsec < :m");
    const QString within = byDates ? inRange(QStringLiteral("h.tradedate"), QStringLiteral("df"), QStringLiteral("dt")) : QStringLiteral("h.monthsec = :m");
    // The returns that count in the period's amounts: the unsettled ones of
    // a period, all but the offset ones of a month.
    const QString counted = byDates ? QStringLiteral("h.paymark = 1") : QStringLiteral("h.paymark <> 2");
    Builder b(st, g, kind, s);
    const int dec = b.amountDecimals();
    const bool onlyOpen = g.getmark(m273_stmtpaid, 1) == QLatin1String("0");
    QVariantMap params{{QStringLiteral("cf"), rightTrimmed(s.customers.from)},
                       {QStringLiteral("ct"), rightTrimmed(s.customers.to)}};
    if (byDates) {
        params.insert(QStringLiteral("df"), s.dateFrom);
        params.insert(QStringLiteral("dt"), s.dateTo);
    } else {
        params.insert(QStringLiteral("m"), rightTrimmed(s.month));
    }
    const bool single = rightTrimmed(s.customers.from) == rightTrimmed(s.customers.to);
    auto period = [&](QString sql) { return sql.replace(QStringLiteral("{before}"), before).replace(QStringLiteral("{within}"), within).replace(QStringLiteral("{counted}"), counted); };
    auto R = [&](const QString& value, const QString& alias = QStringLiteral("h")) {
        return b.round(dec, QStringLiteral("1"), {value, Builder::rate(alias)});
    };
    // The customers: every code of the range with a sales document.
    auto customers = textsOf(st, QStringLiteral("SELECT DISTINCT ctmno FROM st.outp WHERE ctmno BETWEEN :cf AND :ct ORDER BY ctmno"), params);
    if (!customers)
        return customers.status();
    if (customers->isEmpty())
        return -1;

    // Every customer's figures from one grouped statement per table.
    QHash<QString, Figures> figures;
    const QString open = u'(' + openBalanceSqlOf(st, QStringLiteral("st.outp"), QStringLiteral("h.")) + u')';
    const QString split = QStringLiteral("(CASE WHEN h.taxmark = 2 THEN %1 ELSE h.amount END)").arg(b.round(0, QStringLiteral("1.05"), {QStringLiteral("h.tamount")}));
    // A period's statement re-splits every tax-included document; a month's
    // total per document counts them as stored.
    const bool stored = perDocument && !byDates;
    const QString monthAmount = stored ? QStringLiteral("h.amount") : split;
    const QString monthTax = stored ? QStringLiteral("h.tax") : QStringLiteral("(CASE WHEN h.taxmark = 2 THEN h.tamount - %1 ELSE h.tax END)").arg(split);
    {
        const QString sql = period(
            QStringLiteral("SELECT h.ctmno, "
                           "SUM(CASE WHEN {before} AND %1 <> 0 THEN %2 ELSE 0 END), "
                           "SUM(CASE WHEN {before} AND %1 <> 0 THEN %3 ELSE 0 END), "
                           "SUM(CASE WHEN {within} THEN %2 ELSE 0 END), "
                           "SUM(CASE WHEN {within} AND (%4 OR %1 <> 0) THEN %3 ELSE 0 END), "
                           "SUM(CASE WHEN {within} THEN %5 ELSE 0 END), "
                           "SUM(CASE WHEN {within} THEN %6 ELSE 0 END), "
                           "SUM(CASE WHEN {within} THEN %7 ELSE 0 END) "
                           "FROM st.outp h WHERE h.ctmno BETWEEN :cf AND :ct GROUP BY h.ctmno")
                .arg(open, R(open), R(QStringLiteral("(h.amount - h.moneypay - h.discount)")), onlyOpen ? QStringLiteral("1 = 0") : QStringLiteral("1 = 1"),
                     R(monthAmount), R(monthTax), R(QStringLiteral("(h.moneypay + h.discount)"))));
        auto q = st.exec(sql, params);
        if (!q)
            return q.status();
        const FigureReader d(st, *q, dec);
        while (q->next()) {
            Figures& f = figures[d.code()];
            f.predebt = d(1);
            f.predebt2 = d(2);
            f.predent = d(3);
            f.predent2 = d(4);
            f.amount = d(5);
            f.tax = d(6);
            f.totpay = d(7);
        }
    }
    {
        const QString sql = period(QStringLiteral("SELECT h.ctmno, "
                                           "SUM(CASE WHEN {before} AND h.paymark = 1 THEN %1 ELSE 0 END), "
                                           "SUM(CASE WHEN {before} AND h.paymark = 1 THEN %2 ELSE 0 END), "
                                           "SUM(CASE WHEN {within} AND h.paymark = 1 THEN %1 ELSE 0 END), "
                                           "SUM(CASE WHEN {within} AND h.paymark = 1 THEN %2 ELSE 0 END), "
                                           "SUM(CASE WHEN {within} AND {counted} THEN %3 ELSE 0 END), "
                                           "SUM(CASE WHEN {within} AND {counted} THEN %4 ELSE 0 END), "
                                           "SUM(CASE WHEN {within} AND {counted} THEN %5 ELSE 0 END) "
                                           "FROM st.outback h WHERE h.ctmno BETWEEN :cf AND :ct GROUP BY h.ctmno")
                                .arg(R(QStringLiteral("h.tamount")), R(QStringLiteral("h.amount")), R(monthAmount), R(monthTax),
                                     R(QStringLiteral("(h.moneypay + h.discount)"))));
        auto q = st.exec(sql, params);
        if (!q)
            return q.status();
        const FigureReader d(st, *q, dec);
        while (q->next()) {
            auto it = figures.find(d.code());
            if (it == figures.end())
                continue;   // a customer without sales documents gets no statement
            Figures& f = *it;
            if (!s.noPreviousDebt) {
                f.predebt -= d(1);
                f.predebt2 -= d(2);
            }
            f.predent1 = d(3);
            f.predent11 = d(4);
            f.amount -= d(5);
            f.tax -= d(6);
            f.totpay += d(7);
        }
    }
    if (s.noPreviousDebt)
        for (Figures& f : figures)
            f.predebt = Decimal(0, dec);

    // The month's rows of every customer: sales, then returns.
    const store::TableDef* lineDef = tableOf(st, lineTable);
    if (!lineDef)
        return noTable(st, lineTable);
    QList<FieldDef> fields = lineDef->fields;
    const QList<std::pair<const char*, const char*>> headerColumns =
        perDocument ? QList<std::pair<const char*, const char*>>{{"paymark", "N(1,0)"}}
                    : QList<std::pair<const char*, const char*>>{{"clsmark", "C(1)"},  {"monthsec", "C(10)"}, {"tax", "N(10,0)"},
                                                                 {"taxmark", "N(1,0)"}, {"tamount", "N(14,3)"}, {"paymark", "N(1,0)"},
                                                                 {"moneypay", "N(14,3)"}, {"discount", "N(14,3)"}, {"amount", "N(14,3)"},
                                                                 {"iamount", "N(16,3)"}};
    for (const auto& [name, notation] : headerColumns)
        fields.append(FieldDef::of(lit(name), notation));
    // A period's lines carry their document's invoice number besides their own.
    if (byDates && !perDocument)
        fields.append(FieldDef::of(QStringLiteral("recpno1"), "C(10)"));
    auto sideRows = [&](bool returns) -> Result<ReportTable> {
        const Side side{lit(returns ? returnLineTable : lineTable), lit(returns ? kind.returnHeaderTable : kind.headerTable), returns};
        const store::TableDef* t = tableOf(st, side.line.toUtf8().constData());
        if (!t)
            return noTable(st, side.line.toUtf8().constData());
        QStringList cols;
        for (int c = 0; c < fields.size(); ++c) {
            const QString& n = fields[c].name;
            if (c < lineDef->fields.size()) {
                if (perDocument && returns && n == QLatin1String("clsmark"))
                    cols.append(QStringLiteral("'a'"));
                else
                    cols.append(b.column(fields[c], *t, side).replace(QStringLiteral("i."), perDocument ? QStringLiteral("h.") : QStringLiteral("i.")));
            } else if (n == QLatin1String("clsmark"))
                cols.append(returns ? QStringLiteral("'a'") : QStringLiteral("h.clsmark"));
            else if (n == QLatin1String("paymark"))
                cols.append(returns ? QStringLiteral("h.paymark") : QStringLiteral("0"));
            else if (n == QLatin1String("recpno1"))
                cols.append(QStringLiteral("h.recpno"));
            else if (n == QLatin1String("iamount"))
                cols.append(b.format6() && !returns ? b.round(dec, QStringLiteral("1"), {QStringLiteral("i.pqty1"), QStringLiteral("i.saleprice2")})
                                                    : b.round(dec, QStringLiteral("1"), {QStringLiteral("i.saleprice"), QStringLiteral("i.tradeqty")}));
            else
                cols.append(QStringLiteral("h.") + n);
        }
        reporting::StoreQuery q;
        q.columns = cols;
        q.fields = fields;
        q.from = perDocument ? QStringLiteral("st.%1 h").arg(side.header)
                             : QStringLiteral("st.%1 i JOIN st.%2 h ON h.tradeno = i.tradeno").arg(side.line, side.header);
        QStringList w{inRange(QStringLiteral("h.ctmno"), QStringLiteral("cf"), QStringLiteral("ct")), within};
        // A period lists its unsettled returns only, whatever main 273 says.
        if (byDates && returns)
            w.append(QStringLiteral("h.paymark = 1"));
        else if (onlyOpen)
            w.append(returns ? QStringLiteral("h.paymark = 1") : openBalanceSqlOf(st, QStringLiteral("st.") + side.header, QStringLiteral("h.")) + QStringLiteral(" <> 0"));
        q.where = w.join(QStringLiteral(" AND "));
        q.params = params;
        q.keys = perDocument ? QStringList{QStringLiteral("h.ctmno"), QStringLiteral("h.tradedate"), QStringLiteral("h.tradeno"), QStringLiteral("h._rid")}
                             : QStringList{QStringLiteral("h.ctmno"), QStringLiteral("h.tradedate"), QStringLiteral("h.tradeno"),
                                           QStringLiteral("i.line_no"), QStringLiteral("i._rid")};
        return masters::queryRows(st, q);
    };
    auto sales = sideRows(false);
    if (!sales)
        return sales.status();
    auto returns = sideRows(true);
    if (!returns)
        return returns.status();
    // The customers' master values, the first record of a code, as read:
    // the variables are made for the customers printed alone.
    const QStringList masterNames{QStringLiteral("lcCtmname"), QStringLiteral("lcTel"),      QStringLiteral("lcFax"),    QStringLiteral("lcAddresss"),
                                  QStringLiteral("lcAddressc"), QStringLiteral("lcIdno"), QStringLiteral("lcCtmrem"), QStringLiteral("lcAreano")};
    QHash<QString, QStringList> masters;
    {
        auto q = st.exec(QStringLiteral("SELECT ctmno, ctmname, tel1, fax1, addresss, addressc, idno, rem, areano FROM st.ctm WHERE ctmno BETWEEN :cf AND :ct "
                                        "ORDER BY ctmno, _rid"),
                         params);
        if (!q)
            return q.status();
        while (q->next()) {
            const QString code = q->value(0).toString();
            if (masters.contains(code))
                continue;
            QStringList values;
            for (int c = 1; c <= masterNames.size(); ++c)
                values.append(q->value(c).toString());
            masters.insert(code, values);
        }
        if (Status read = st.readStatus(*q); !read)
            return read;
    }
    const int ctmCol = indexOf(fields, u"ctmno"), dateCol = indexOf(fields, u"tradedate"), noCol = indexOf(fields, u"tradeno");
    const int tamountCol = indexOf(fields, u"tamount"), clsCol = indexOf(fields, u"clsmark"), payCol = indexOf(fields, u"paymark"),
              moneyCol = indexOf(fields, u"moneypay");
    // Each customer's rows, in the order read.
    auto byCustomer = [&](const ReportTable& t) {
        QHash<QString, QList<int>> rows;
        for (int r = 0; r < t.rowCount(); ++r)
            rows[t.value(r, ctmCol).toString()].append(r);
        return rows;
    };
    const QHash<QString, QList<int>> salesAt = byCustomer(*sales), returnsAt = byCustomer(*returns);
    int printed = 0;
    bool singleEmpty = false;
    for (const QString& code : std::as_const(*customers)) {
        if (stop && stop())
            break;
        auto t = std::make_shared<ReportTable>(fields);
        QVariantList row;
        const Figures f = figures.value(code, Figures{});
        std::vector<QVariantList> rows;
        for (const auto& [from, at] : {std::pair{&*sales, &salesAt}, std::pair{&*returns, &returnsAt}})
            for (int r : at->value(code)) {
                from->readRow(r, row);
                rows.push_back(row);
            }
        // The previous balance, without a date, first: on a month's statement
        // when there is one; on a period's list of documents also when the
        // period lists any; never on a period's lines.
        if (byDates ? perDocument && (!rows.empty() || !f.predebt.isZero()) : !f.predebt.isZero()) {
            const int r = t->appendRow();
            t->setTyped(r, noCol, QStringLiteral("上期未收"));
            t->setTyped(r, ctmCol, code);
            t->setTyped(r, tamountCol, f.predebt.rounded(fields[tamountCol].decimals));
            t->setTyped(r, clsCol, QStringLiteral("u"));
        }
        // Rows by date then number, sales and returns mixed; a period's
        // lines keep its sales lines before its returns.
        if (!byDates || perDocument)
            std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& a, const QVariantList& z) {
                const QDate da = a[dateCol].toDate(), dz = z[dateCol].toDate();
                if (da != dz)
                    return !da.isValid() || (dz.isValid() && da < dz);
                return a[noCol].toString() < z[noCol].toString();
            });
        for (QVariantList& r : rows) {
            if (!onlyOpen && r[payCol].value<Decimal>() == Decimal(2))
                r[moneyCol] = QVariant::fromValue(r[tamountCol].value<Decimal>());
            t->appendTypedRow(r);
        }
        if (stop && stop())
            break;
        // In an export (and a period's preview with export) each document's
        // amounts stand on its last row only.
        if ((s.mode == 6 || (byDates && s.mode == 3)) && !kind.oncePerDocument.empty())
            for (int r = 0; r + 1 < t->rowCount(); ++r)
                if (t->value(r, noCol) == t->value(r + 1, noCol))
                    for (const char* c : kind.oncePerDocument) {
                        const int col = t->column(lit(c));
                        t->setTyped(r, col, Decimal(0, fields[col].decimals));
                    }
        if (t->rowCount() == 0) {
            singleEmpty = byDates && single;
            continue;
        }
        ++printed;
        ReportRun run;
        run.table = t;
        run.rows = t;
        run.layout = kind.layout(byDates ? s.option : 1);
        run.variables = decimalsVariables(g);
        QVariantMap m;
        if (const auto found = masters.constFind(code); found != masters.cend())
            for (int c = 0; c < masterNames.size(); ++c)
                m.insert(masterNames[c], rightTrimmed(found->at(c)));
        m.insert(QStringLiteral("lcCtmno"), code);
        if (byDates) {
            m.insert(QStringLiteral("ldBtradedate"), s.dateFrom);
            m.insert(QStringLiteral("ldEtradedate"), s.dateTo);
        } else {
            m.insert(QStringLiteral("lcMonthsec"), s.month.leftJustified(10, u' ', true));
        }
        auto put = [&](const char* n, const Decimal& v) { m.insert(lit(n), QVariant::fromValue(v.rounded(dec))); };
        put("lnPredebt", f.predebt);
        put("lnPredent", f.predent);
        put("lnPredent1", f.predent1);
        put("lnAmount", f.amount);
        put("lnTax", f.tax);
        put("lnTotpay", f.totpay);
        if (!perDocument) {
            put("lnPredebt2", f.predebt2);
            put("lnPredent2", f.predent2);
            put("lnPredent11", f.predent11);
        }
        m.insert(QStringLiteral("nTotdebtno"), printed);
        for (auto it = m.begin(); it != m.end(); ++it)
            run.variables.insert(it.key(), it.value());
        if (Status done = each(run); !done)
            return done;
    }
    return singleEmpty ? -2 : printed;
}

} // namespace vn::trade::reports
