/*
 * Turns a row of the report table and the values typed in a window into one bound SQL statement,
 * and sends its rows to the report output. The window's run() collects a selection,
 * courseReportRun() uses Builder to assemble the columns, joins, filters and order keys for the
 * kind's shape, and toReportOutput() wraps the resulting row source so that progress and
 * cancelling work while it is read. The column list must stay parallel to the field list
 * throughout. A shared stop flag links the page-counting pass and the printing pass, so a cancel
 * in the first also ends the second.
 */
#include "courses/coursereports.h"

#include "core/globals.h"
#include "core/numberpictures.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "courses/catalogue.h"
#include "courses/coursewindows.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/progresswindow.h"
#include "framework/prtseter.h"
#include "masters/stockreportforms.h"
#include "reporting/render.h"
#include "reporting/reportdata.h"
#include "reporting/xreport.h"
#include "store/dialect.h"
#include "store/roundedproduct.h"
#include "store/store.h"
#include "store/texts.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace vn::courses {

using reporting::RowReader;
using reporting::RowSource;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

// Rows a page of a streamed report reads: each page is a statement of its
// own, so fewer, larger pages cost less; a page stays a few megabytes.
constexpr int kPageRows = 10000;
// Rows between two looks at the progress window.
constexpr int kWatchEvery = 500;
// Slot 1 reads the unnumbered columns ssalesno and aprice; slots 2 to 10 read the same names with
// the slot number appended, such as aprice2. Raising this number needs matching columns in the
// line table.
constexpr int kSlots = 10;

QString lit(const char* s) { return QString::fromUtf8(s); }

bool listed(const std::vector<const char*>& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
}

// The statement's pieces over one base alias: "i" for the line table
// itself, "u" over the slot rows, "f" over the lines with their sums.
class Builder {
public:
    // Only references are kept, so the store, the kind and the selection must outlive the builder.
    Builder(store::Store& st, const CourseReportKind& kind, const CourseReportSelection& s) : m_st(st), m_kind(kind), m_s(s) {}

    Result<const store::TableDef*> table() const
    {
        const store::TableDef* t = m_st.catalog().table(QStringLiteral("oi.") + lit(m_kind.table));
        if (!t)
            return Status::fail(store::uiText(m_st.english(), "找不到資料表 %1", "The table %1 is not known").arg(lit(m_kind.table)));
        return t;
    }

    // The output's fields: the line table's, then the member's.
    QList<FieldDef> fields(const store::TableDef& t) const
    {
        // The order matters to courseReportRun(): an index below the table's own field count is a
        // line column, and the index less that count picks the entry in m_kind.extra.
        QList<FieldDef> out = t.fields;
        for (const trade::reports::ExtraColumn& e : m_kind.extra)
            out.append(FieldDef::of(lit(e.name), e.notation));
        return out;
    }

    int width(const store::TableDef& t, const char* field) const
    {
        const FieldDef* f = t.field(QLatin1String(field));
        // A column that the table lacks counts as 10 wide, so a bound is still cut to a definite
        // length.
        return f ? f->width : 10;
    }

    // The line amount over the line alias `a` (slot k's bonus for a slot row).
    QString amount(const QString& a, int slot = 1) const
    {
        QStringList factors;
        for (const char* f : m_kind.amountFactors) {
            QString name = lit(f);
            if (slot > 1 && name == u"aprice")
                name += QString::number(slot);
            factors.append(a + u'.' + name);
        }
        return store::roundedProductSql(m_st.dialect(), 4, QStringLiteral("1"), factors);
    }

    // A member's column over the joins; a partner row that is missing gives the empty value.
    static QString extra(const trade::reports::ExtraColumn& e)
    {
        // A LEFT JOIN yields NULL where no master record matches. Character and date columns turn
        // it into '' and the other types into 0, so the report's expressions do not meet NULL
        // here.
        const FieldDef f = FieldDef::of(lit(e.name), e.notation);
        const QString empty = f.type == store::FieldType::C ? QStringLiteral("''") : f.type == store::FieldType::D ? QStringLiteral("''")
                                                                                                                    : QStringLiteral("0");
        return QStringLiteral("COALESCE(%1, %2)").arg(lit(e.expr), empty);
    }

    // Decides which joins the statement needs by looking at how the staff column and the extra
    // expressions begin. An expression must therefore start with the alias it needs: "c.name"
    // brings in the customer join, whereas an alias further inside an expression does not. The
    // null test on expr comes first because totaprice has none.
    bool uses(const char* alias) const
    {
        const QString a = lit(alias);
        return QString::fromUtf8(m_kind.staffColumn).startsWith(a) ||
               std::any_of(m_kind.extra.begin(), m_kind.extra.end(), [&](const trade::reports::ExtraColumn& e) { return e.expr && lit(e.expr).startsWith(a); });
    }

    // The joins of the masters over the base alias `b`: the first record of a code.
    QString masters(const QString& b) const
    {
        // Each join picks its partner by the smallest _rid for the code. Joining on the code alone
        // would repeat a line for every duplicate master record and inflate the report; LEFT keeps
        // a line whose master is missing. The staff join goes by ssalesno without a number, so in
        // a slot report it still describes slot 1's staff member.
        QString sql;
        if (uses("c."))
            sql += QStringLiteral(" LEFT JOIN st.ctm c ON c._rid = (SELECT MIN(x._rid) FROM st.ctm x WHERE x.ctmno = %1.ctmno)").arg(b);
        if (uses("o."))
            sql += QStringLiteral(" LEFT JOIN oi.course o ON o._rid = (SELECT MIN(y._rid) FROM oi.course y WHERE y.cono = %1.cono)").arg(b);
        if (uses("s."))
            sql += QStringLiteral(" LEFT JOIN st.sales s ON s._rid = (SELECT MIN(z._rid) FROM st.sales z WHERE z.salesno = %1.ssalesno)").arg(b);
        if (uses("l."))
            sql += QStringLiteral(" LEFT JOIN oi.cositem l ON l._rid = (SELECT MIN(w._rid) FROM oi.cositem w WHERE w.salcno = %1.salcno AND w.pkno = %1.pkno)")
                       .arg(b);
        return sql;
    }

    // The line table with its order header where the member reads it: a
    // line whose header is missing is not selected.
    QString lines() const
    {
        // The header is joined here and not in masters() because the filters may test h.salesno,
        // so it has to be present wherever where() is applied. In the Totals shape that is inside
        // the grouped subselect, which means the outer columns there cannot read h.
        QString sql = QStringLiteral("oi.%1 i").arg(lit(m_kind.table));
        if (uses("h."))
            sql += QStringLiteral(" JOIN oi.cosalc h ON h._rid = (SELECT MIN(v._rid) FROM oi.cosalc v WHERE v.salcno = i.salcno)");
        return sql;
    }

    // Adds a range condition and its two values under the given name plus f and t: "d" gives df
    // and dt. The names used within one statement must differ, since a second insert under the
    // same name would replace the first value.
    static void between(QStringList& w, QVariantMap& p, const QString& column, const QString& name, const QVariant& from, const QVariant& to)
    {
        w.append(reporting::inRange(column, name + u'f', name + u't'));
        p.insert(name + u'f', from);
        p.insert(name + u't', to);
    }
    // A code range tested on the rows the period and the report's order
    // read: an engine that read the lines by a code index would visit the
    // whole table for every page.
    static void codes(QStringList& w, QVariantMap& p, const QString& column, const QString& name, const QString& from, const QString& to)
    {
        w.append(reporting::testedRange(column, name + u'f', name + u't'));
        p.insert(name + u'f', from);
        p.insert(name + u't', to);
    }

    // The ranges and filters on the lines; the staff range left out for
    // the slot rows, which test it on each row's own staff member.
    QString where(const store::TableDef& t, QVariantMap& p) const
    {
        // Builds the conditions and fills `p` with their values in the same pass, so text and
        // parameters must be used together. The date range is added unconditionally; callers put
        // the result straight after WHERE and rely on there being at least one condition.
        QStringList w;
        between(w, p, QStringLiteral("i.") + lit(m_kind.dateColumn), QStringLiteral("d"), m_s.dateFrom, m_s.dateTo);
        const int ctm = width(t, "ctmno");
        codes(w, p, QStringLiteral("i.ctmno"), QStringLiteral("c"), wholeCode(m_s.customersFrom, ctm), wholeCode(m_s.customersTo, ctm));
        if (m_kind.shape != CourseReportShape::Slots)
            codes(w, p, lit(m_kind.staffColumn), QStringLiteral("s"), wholeCode(m_s.staffFrom, 10), wholeCode(m_s.staffTo, 10));
        const int cono = width(t, "cono");
        if (m_kind.singleCourse) {
            // A blank course adds neither a condition nor a parameter, so every course is
            // selected. A given one is matched exactly, not as a range.
            if (const QString c = wholeCode(m_s.course, cono); !c.isEmpty()) {
                w.append(QStringLiteral("i.cono = :co"));
                p.insert(QStringLiteral("co"), c);
            }
        } else {
            codes(w, p, QStringLiteral("i.cono"), QStringLiteral("o"), wholeCode(m_s.coursesFrom, cono), wholeCode(m_s.coursesTo, cono));
        }
        if (m_kind.content) {
            if (const QString text = m_s.content.trimmed(); !text.isEmpty()) {
                w.append(m_st.dialect().containsSql(QStringLiteral("i.rem"), QStringLiteral(":tx")));
                p.insert(QStringLiteral("tx"), text);
            }
        }
        // Status 1 selects lines with clsmark 1 and status 2 those with another value; with 3
        // neither test is added and both kinds of line come through.
        if (m_kind.status && m_s.status == 1)
            w.append(QStringLiteral("i.clsmark = 1"));
        if (m_kind.status && m_s.status == 2)
            w.append(QStringLiteral("i.clsmark <> 1"));
        if (m_kind.orderNumber) {
            if (const QString n = wholeCode(m_s.salcno, width(t, "salcno")); !n.isEmpty()) {
                w.append(QStringLiteral("i.salcno = :so"));
                p.insert(QStringLiteral("so"), n);
            }
        }
        return w.join(QStringLiteral(" AND "));
    }

private:
    store::Store& m_st;
    const CourseReportKind& m_kind;
    const CourseReportSelection& m_s;
};

QString named(const QStringList& cols, const QList<FieldDef>& fields)
{
    QStringList out;
    for (int c = 0; c < cols.size(); ++c)
        out.append(QStringLiteral("%1 AS %2").arg(cols[c], fields[c].name));
    return out.join(QStringLiteral(", "));
}

// The statement whole: what the pages of `q` read one after the other.
QString wholeStatement(const reporting::StoreQuery& q)
{
    // The four pieces are filled in by a single arg() call. Chained calls would search the text
    // already inserted, and a percent sign followed by a digit inside a condition could be taken
    // for a place marker.
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(q.columns.join(QStringLiteral(", ")), q.from, q.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + q.where,
             q.keys.join(QStringLiteral(", ")));
}

// Gathers the values the layouts can refer to by name. The number pictures go in first, so an
// entry added below replaces one of the same name. The code bounds are passed as typed, while the
// statement uses them cut to the column width.
QVariantMap runVariables(const core::Globals& g, const CourseReportSelection& s)
{
    QVariantMap v = core::numberPictures(g).reportVariables();
    v.insert(QStringLiteral("cQtydec"), g.getmark(trade::m250_qtydec, 1));
    v.insert(QStringLiteral("cPridec"), g.getmark(trade::m251_pricedec, 1));
    v.insert(QStringLiteral("cAmodec"), g.getmark(trade::m252_amountdec, 1));
    v.insert(QStringLiteral("cGlname"), g._xglname);
    v.insert(QStringLiteral("ldBdate"), s.dateFrom);
    v.insert(QStringLiteral("ldEdate"), s.dateTo);
    v.insert(QStringLiteral("lcBctmno"), s.customersFrom);
    v.insert(QStringLiteral("lcEctmno"), s.customersTo);
    v.insert(QStringLiteral("lcBsalesno"), s.staffFrom);
    v.insert(QStringLiteral("lcEsalesno"), s.staffTo);
    v.insert(QStringLiteral("lcBcono"), s.coursesFrom);
    v.insert(QStringLiteral("lcEcono"), s.coursesTo);
    v.insert(QStringLiteral("lcCono"), s.course);
    v.insert(QStringLiteral("lcContent"), s.content.trimmed());
    v.insert(QStringLiteral("lcSalcno"), s.salcno);
    const char* states[] = {"已結", "未結", "全部"};
    // The clamp keeps the index inside the three texts: status 2 gives index 1, 未結, and anything
    // above 3 reads as 全部. The order must match the options added in the window's constructor.
    v.insert(QStringLiteral("cStatus"), lit(states[std::clamp(s.status, 1, 3) - 1]));
    return v;
}

// ---- the watched source ----------------------------------------------------------------

struct WatchState {
    std::function<void(int)> progress;
    std::function<bool()> stop;
    // Shared by every reader of one watched source. It is set once and not cleared, so a later
    // pass over the same source ends at its first row.
    bool stopped = false;
};

class WatchedReader : public RowReader {
public:
    WatchedReader(std::unique_ptr<RowReader> inner, std::shared_ptr<WatchState> state) : m_inner(std::move(inner)), m_state(std::move(state)) {}
    bool next(QVariantList& row) override
    {
        if (m_state->stopped)
            return false;
        // Counts calls, and looks before fetching: the first look comes on call 500, when 499 rows
        // have been handed out. With 1200 rows there are two looks, at 500 and 1000. Progress is
        // reported before the stop question, and either callback may be empty.
        if (++m_read % kWatchEvery == 0) {
            if (m_state->progress)
                m_state->progress(m_read);
            if (m_state->stop && m_state->stop()) {
                m_state->stopped = true;
                return false;
            }
        }
        return m_inner->next(row);
    }
    // next() returns false both at the end of the rows and after a stop, so callers must ask here
    // to tell them apart. A stop takes precedence over whatever the inner reader reports.
    Status status() const override
    {
        if (m_state->stopped)
            return Status::fail(QStringLiteral("S使用者中斷"));
        return m_inner->status();
    }
    // The inner reader's mark is passed on unchanged, so a position taken through this wrapper can
    // be given back to read() of the wrapped source.
    QVariant mark() const override { return m_inner->mark(); }

private:
    std::unique_ptr<RowReader> m_inner;
    std::shared_ptr<WatchState> m_state;
    int m_read = 0;
};

class WatchedSource : public RowSource {
public:
    WatchedSource(std::shared_ptr<const RowSource> inner, std::shared_ptr<WatchState> state) : m_inner(std::move(inner)), m_state(std::move(state)) {}
    const QList<FieldDef>& fields() const override { return m_inner->fields(); }
    std::unique_ptr<RowReader> read(const QVariant& mark, const QList<int>& only) const override
    {
        // Each reader starts its own row count at 0 but shares the stop flag with the others. This
        // is what makes a cancel during page counting hold for the printing pass as well.
        return std::make_unique<WatchedReader>(m_inner->read(mark, only), m_state);
    }

private:
    std::shared_ptr<const RowSource> m_inner;
    std::shared_ptr<WatchState> m_state;
};

} // namespace

QString courseReportCaption(const core::Globals& g, const CourseReportKind& kind)
{
    if (kind.serviceCaption && g.getmark(core::m339_industry, 1) == u"2")
        return lit(kind.serviceCaption);
    return industryCaption(g, lit(kind.caption));
}

QString wholeCode(const QString& typed, int width)
{
    // Cutting comes before trimming. With width 4, "AB  XY" becomes "AB  " and then "AB"; the
    // other way round, the blanks exposed by the cut would stay and the bound would not match the
    // stored code.
    return core::rtrim(typed.left(width));
}

std::shared_ptr<const RowSource> watchedRows(std::shared_ptr<const RowSource> inner, std::function<void(int)> progress, std::function<bool()> stop)
{
    auto state = std::make_shared<WatchState>();
    state->progress = std::move(progress);
    state->stop = std::move(stop);
    return std::make_shared<WatchedSource>(std::move(inner), std::move(state));
}

// Works in a fixed order: find the table, build the filters, let the shape fill columns, source
// and keys, then derive the variables, the plain statement and the emptiness answer from the
// finished query. The query is moved into the row source last, because the earlier steps still
// read its parts.
Result<CourseReportRun> courseReportRun(store::Store& st, const core::Globals& g, const CourseReportKind& kind, const CourseReportSelection& s)
{
    Builder b(st, kind, s);
    auto table = b.table();
    if (!table)
        return table.status();
    const store::TableDef& t = **table;
    const QList<FieldDef> fields = b.fields(t);
    const int lineColumns = int(t.fields.size());
    reporting::StoreQuery q;
    q.fields = fields;
    q.pageRows = kPageRows;
    const QString where = b.where(t, q.params);
    // Whether anything is selected at all, before the staff range of the slot rows.
    QString selected = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(b.lines(), where);

    switch (kind.shape) {
    case CourseReportShape::Detail: {
        // One column is appended per field and in the same order, since values are matched to
        // fields by position. If the table has 30 fields, index 30 is the first extra column,
        // kind.extra[0].
        for (int c = 0; c < fields.size(); ++c)
            q.columns.append(c < lineColumns ? QStringLiteral("i.") + fields[c].name : Builder::extra(kind.extra[size_t(c - lineColumns)]));
        q.from = b.lines() + b.masters(QStringLiteral("i"));
        q.where = where;
        for (const char* k : kind.order)
            q.keys.append(QStringLiteral("i.") + lit(k));
        // The order columns can tie between lines. Ending with _rid makes every position unique,
        // so a page can continue after the last row without repeating or skipping tied ones.
        q.keys.append(QStringLiteral("i._rid"));
        break;
    }
    case CourseReportShape::Totals: {
        // The sums per key and the key's first line, which stands for it.
        const QString key = QStringLiteral("i.") + lit(kind.order.front());
        QStringList sums{QStringLiteral("%1 AS vn_key").arg(key), QStringLiteral("MIN(i._rid) AS vn_first")};
        for (const char* sum : kind.sums) {
            // totaprice is not a stored column, so its sum is taken over the rounded product of
            // each line; the other sums read the line column directly.
            const QString expr = QLatin1String(sum) == QLatin1String("totaprice") ? b.amount(QStringLiteral("i")) : QStringLiteral("i.") + lit(sum);
            sums.append(QStringLiteral("SUM(%1) AS vn_sum_%2").arg(expr, lit(sum)));
        }
        for (int c = 0; c < fields.size(); ++c) {
            const QString& name = fields[c].name;
            // The summed columns must be tested first, because most of them may also be line
            // columns and would otherwise show the first line's value. For a key with two lines of
            // quantity 2 and 3, a summed quantity prints 5, while an unsummed column shows the
            // value of the line with the smaller _rid.
            if (listed(kind.sums, name))
                q.columns.append(QStringLiteral("g.vn_sum_") + name);
            else if (c < lineColumns)
                q.columns.append(QStringLiteral("f.") + name);
            else if (name == u"totaprice")
                q.columns.append(b.amount(QStringLiteral("f")));
            else
                q.columns.append(Builder::extra(kind.extra[size_t(c - lineColumns)]));
        }
        // The filters apply inside the grouping, so both the sums and vn_first come from selected
        // lines alone; the first line is the lowest _rid within the selection, not within the
        // table. Grouping leaves one row per key, which is why the key alone is enough for the
        // order.
        q.from = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 GROUP BY %4) g JOIN oi.%5 f ON f._rid = g.vn_first")
                     .arg(sums.join(QStringLiteral(", ")), b.lines(), where, key, lit(kind.table)) +
                 b.masters(QStringLiteral("f"));
        q.keys = {QStringLiteral("g.vn_key")};
        break;
    }
    case CourseReportShape::Slots: {
        // Every line once per slot number, kept for slot 1 always and for
        // slots 2 to 10 where their bonus is not 0, that slot's staff member
        // and bonus standing in place of slot 1's. The lines are read once,
        // in the order of the period's index, each with its slot rows (the
        // lines come first: CROSS JOIN), so a page seeks to where the last
        // one ended rather than sorting the period again.
        QStringList numbers;
        for (int slot = 1; slot <= kSlots; ++slot)
            numbers.append(QStringLiteral("SELECT %1 AS k").arg(slot));
        // Yields one expression that picks a slot's column by n.k, for example CASE n.k WHEN 1
        // THEN i.aprice WHEN 2 THEN i.aprice2 and so on up to 10. The same text serves as output
        // column, filter and factor, so these always speak of the same slot.
        auto bySlot = [](const QString& column) -> QString {
            QString e = QStringLiteral("(CASE n.k");
            for (int slot = 1; slot <= kSlots; ++slot)
                e += QStringLiteral(" WHEN %1 THEN i.%2%3").arg(slot).arg(column, slot > 1 ? QString::number(slot) : QString());
            return e + QStringLiteral(" END)");
        };
        const QString staffOf = bySlot(QStringLiteral("ssalesno"));
        const QString bonusOf = bySlot(QStringLiteral("aprice"));
        for (int c = 0; c < fields.size(); ++c) {
            const QString& name = fields[c].name;
            // The slot columns are recognised by name before the general test on the index, or
            // each slot row would repeat slot 1's values. A line with tradeqty 2, aprice 100 and
            // aprice3 30 gives two rows if its other bonuses are 0: slot 1 with total 200 and slot
            // 3 with total 60.
            if (name == u"ssalesno")
                q.columns.append(staffOf);
            else if (name == u"aprice")
                q.columns.append(bonusOf);
            else if (name == u"totaprice")
                q.columns.append(store::roundedProductSql(st.dialect(), 4, QStringLiteral("1"), {QStringLiteral("i.tradeqty"), bonusOf}));
            else if (c < lineColumns)
                q.columns.append(QStringLiteral("i.") + name);
            else
                q.columns.append(Builder::extra(kind.extra[size_t(c - lineColumns)]));
        }
        q.from = b.lines() + QStringLiteral(" CROSS JOIN (%1) n").arg(numbers.join(QStringLiteral(" UNION ALL "))) + b.masters(QStringLiteral("i"));
        // A slot above 1 with a NULL bonus is dropped too, since NULL <> 0 is not true in SQL.
        QStringList w{where, QStringLiteral("(n.k = 1 OR %1 <> 0)").arg(bonusOf)};
        // The staff range is tested on the row's own slot. A line whose slot 1 lies outside the
        // range can still appear through slot 3, with slot 3's bonus alone.
        Builder::codes(w, q.params, staffOf, QStringLiteral("s"), wholeCode(s.staffFrom, 10), wholeCode(s.staffTo, 10));
        q.where = w.join(QStringLiteral(" AND "));
        for (const char* k : kind.order)
            q.keys.append(QStringLiteral("i.") + lit(k));
        // One line can give up to ten rows that share an _rid, so the slot number is needed to
        // make the order unique.
        q.keys << QStringLiteral("i._rid") << QStringLiteral("n.k");
        break;
    }
    }

    CourseReportRun run;
    run.variables = runVariables(g, s);
    run.variables.insert(QStringLiteral("cTitle"), courseReportCaption(g, kind));
    run.layout = lit(kind.layouts.front());
    // The second layout is taken only when the kind has one and a course was actually typed;
    // blanks alone count as no course, which agrees with the filter in where().
    if (kind.singleCourse && kind.layouts.size() > 1 && !core::rtrim(s.course).isEmpty())
        run.layout = lit(kind.layouts[1]);
    run.sql = wholeStatement(q);
    run.params = q.params;
    // LIMIT 1 answers the question without reading the whole selection. Kinds without the message
    // skip the query and go to the output even with no rows. For slot rows the probe leaves out
    // the staff range, so a run can count as not empty and still have no row to print.
    if (kind.emptyMessage) {
        auto any = st.exec(selected + QStringLiteral(" LIMIT 1"), q.params);
        if (!any)
            return any.status();
        run.empty = !any->next();
    }
    if (kind.shape == CourseReportShape::Slots && !run.empty) {
        // The staff member of the first row, for the layout's heading.
        int staffColumn = 0;
        // Finds the position of the staff column so that its slot expression can be reused below.
        // The loop has no other end, so the table of a Slots kind must have a field named
        // ssalesno.
        while (fields[staffColumn].name != u"ssalesno")
            ++staffColumn;
        // Runs the report's own source, filter and order for one row, so the name belongs to the
        // row that will be printed first. The staff record is looked up by that row's slot, not by
        // slot 1.
        auto first = st.scalar(QStringLiteral("SELECT COALESCE(s.salesname, '') FROM (SELECT %1 AS ssalesno FROM %2 WHERE %3 ORDER BY %4 LIMIT 1) r "
                                              "LEFT JOIN st.sales s ON s._rid = (SELECT MIN(z._rid) FROM st.sales z WHERE z.salesno = r.ssalesno)")
                                   .arg(q.columns[staffColumn], q.from, q.where, q.keys.join(QStringLiteral(", "))),
                               q.params);
        if (!first)
            return first.status();
        run.variables.insert(QStringLiteral("salesname"), core::rtrim(first->toString()));
    } else if (kind.shape == CourseReportShape::Slots) {
        run.variables.insert(QStringLiteral("salesname"), QString());
    }
    run.rows = std::make_shared<reporting::StoreRows>(st, std::move(q));
    return run;
}

// ---- the window ----------------------------------------------------------------------

namespace {

void staffLookup(framework::LookupSpec& rule)
{
    rule.pshowform = QStringLiteral("seeksales");
    rule.pshowselect = QStringLiteral("sales");
    rule.pshowkey = QStringLiteral("salesno");
    rule.pshoworder = QStringLiteral("salesn");
}

// A code range: its begin blank, its end the largest code on file.
framework::PChoiceW* codeRange(QWidget* parent, const QString& name, const QString& caption, const std::function<void(framework::LookupSpec&)>& lookup)
{
    auto* range = new framework::PChoiceW(name, parent);
    range->slabel1()->setText(caption);
    // The first pass gives the begin field 0 and the second gives the end field 2, so the order of
    // the two fields in the loop decides which prefill each one gets.
    int which = 0;
    for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
        if (lookup)
            lookup(key->rule);
        key->pdispvalue = which;
        which = 2;
    }
    return range;
}

} // namespace

// Builds just the fields the kind asks for; the others stay nullptr, and later code must test them
// before use. Exactly one of `course` and `courses` is created. The kind is held by reference and
// must outlive the window.
CourseReportWindow::CourseReportWindow(framework::FormEnv& env, const CourseReportKind& kind)
    : ReportForm(env, lit(kind.name), lit(kind.caption)), m_kind(kind)
{
    dates = new framework::PChoiceX(QStringLiteral("pchoice_x1"), this);
    dates->slabel1()->setText(lit(kind.dateCaption));
    addRow(dates);
    customers = codeRange(this, QStringLiteral("pchoice_w1"), QStringLiteral("客戶代號 從"), {});
    addRow(customers);
    staff = codeRange(this, QStringLiteral("pchoice_w2"), lit(kind.staffCaption), staffLookup);
    addRow(staff);
    if (kind.singleCourse) {
        course = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("療程代號"));
        setCourseLookup(course->rule());
        course->text1()->setMaxLength(20);
        addRow(course);
        // A course given prints without subtotals: the layout follows the field.
    } else {
        courses = codeRange(this, QStringLiteral("pchoice_w3"), QStringLiteral("療程代號 從"), [](framework::LookupSpec& r) { setCourseLookup(r); });
        addRow(courses);
    }
    if (kind.content) {
        content = new QLineEdit(this);
        content->setObjectName(QStringLiteral("rem"));
        content->setMaxLength(150);
        addRow(QStringLiteral("療程內容"), content);
    }
    if (kind.status) {
        // The options are added in the order of status values 1, 2 and 3, which where() and
        // runVariables() depend on.
        status = new framework::OpKey(QStringLiteral("opkey1"), this, 0, Qt::Horizontal);
        for (const char* c : {"已結", "未結", "全部"})
            status->addOption(lit(c));
        status->setValue(1);
        addRow(QStringLiteral("狀況"), status);
    }
    if (kind.orderNumber) {
        order = new framework::FGetKey(QStringLiteral("fgetkey2"), this, QStringLiteral("訂單單號"));
        order->rule().pshowform = QStringLiteral("seekcosalc");
        order->rule().pshowselect = QStringLiteral("cosalc");
        order->rule().pshowkey = QStringLiteral("salcno");
        order->rule().pshoworder = QStringLiteral("cosalcn");
        order->text1()->setMaxLength(10);
        addRow(order);
    }
    if (kind.allNote) {
        auto* note = new QLabel(QStringLiteral("(空白表示全部)"), this);
        note->setObjectName(QStringLiteral("slabel_note"));
        addRow(note);
    }
    output = [this](CourseReportRun& r, int mode, int from, int to, const QString& prg) { return toReportOutput(r, mode, from, to, prg); };
}

void CourseReportWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // A cancel or an empty selection comes back from run() as a successful 0, so a box appears
    // here just for real failures that carry a message.
    auto done = run(mode, frompage, topage, exportprg);
    if (!done && !done.message().isEmpty())
        core::msgbox(g(), done.message());
}

void CourseReportWindow::afterStart(const QVariantList& args)
{
    ReportForm::afterStart(args);
    for (framework::PChoiceW* r : {customers, staff, courses})
        if (r)
            r->prefill();
    // The begin field gets the empty date, which admits all earlier lines, and the end field gets
    // the program's own current date, or the system's if that one is not valid.
    dates->xbeginno()->setText(g().dateText(QDate()));
    dates->xendno()->setText(g().dateText(g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate()));
    // After the screen script: the captions with the industry word win.
    setWindowTitle(courseReportCaption(g(), m_kind));
    if (courses)
        courses->slabel1()->setText(industryCaption(g(), QStringLiteral("療程代號 從")));
    if (course)
        course->label1()->setText(industryCaption(g(), QStringLiteral("療程代號")));
    // The row's label was created by addRow() and no pointer to it was kept, so it is found again
    // through its buddy link to the field.
    if (content)
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == content)
                l->setText(industryCaption(g(), QStringLiteral("療程內容")));
}

CourseReportSelection CourseReportWindow::selection() const
{
    CourseReportSelection s;
    s.dateFrom = masters::typedDate(g(), dates->xbeginno()->text());
    s.dateTo = masters::typedDate(g(), dates->xendno()->text());
    s.customersFrom = customers->xbeginno()->text();
    s.customersTo = customers->xendno()->text();
    s.staffFrom = staff->xbeginno()->text();
    s.staffTo = staff->xendno()->text();
    // Fields that this kind does not have leave the struct's defaults in place; where() checks the
    // kind's flags and does not turn those defaults into filters.
    if (courses) {
        s.coursesFrom = courses->xbeginno()->text();
        s.coursesTo = courses->xendno()->text();
    }
    if (course)
        s.course = course->text1()->text();
    if (content)
        s.content = content->text();
    // A value below 1 is taken as 1, which keeps the filter and the status text printed on the
    // report in agreement.
    if (status)
        s.status = status->value() < 1 ? 1 : status->value();
    if (order)
        s.salcno = order->text1()->text();
    return s;
}

Status CourseReportWindow::toReportOutput(CourseReportRun& run, int mode, int frompage, int topage, const QString& exportprg)
{
    if (!env().reports)
        return Status::fail(store::uiText(g().english(), "沒有報表輸出", "There is no report output"));
    framework::ProgressWindow window(this, windowTitle());
    const QString compiling = store::uiText(g().english(), "報表資料整理中,請稍後!....", "Report data compilation, please wait!....");
    window.setText(compiling);
    bool stopped = false;
    // Once true, the answer stays true and the window is not asked again. This lambda and the
    // progress one capture locals by reference, so the watched rows must not be read after this
    // method returns.
    auto stop = [&stopped, asked = window.cancel(cancelled)] { return stopped = stopped || asked(); };
    auto watched = watchedRows(run.rows, [&window, &compiling](int n) { window.setText(compiling + QStringLiteral(" %1").arg(n)); }, stop);
    reporting::ReportJob job;
    job.variables = run.variables;
    if (mode == reporting::PrintExport) {
        // An export script looks at rows by number: the rows are read whole for it.
        reporting::ReportTable whole(watched->fields());
        auto reader = watched->read();
        QVariantList row;
        while (reader->next(row))
            whole.appendTypedRow(row);
        // The loop ends the same way on a failure or a cancel as at the last row; without this
        // test a partly read table would be exported as if it were complete.
        if (Status s = reader->status(); !s)
            return s;
        // The job points at a local table, so the export has to finish inside this block.
        job.rows = &whole;
        job.nTotpage = -1;
        return reporting::xReport2(*env().reports, job, mode, run.layout, frompage, topage, exportprg);
    }
    job.stream = watched;
    job.nTotpage = -1;
    // The layout is run once in full to learn its page count and then again by the final call, so
    // the rows are read twice. The counted result is released before the second run starts.
    if (reporting::pageCountMethod(g(), -1) != reporting::PageCount::None) {
        // The trial run that counts the pages goes under the progress
        // window, so a cancel stops before anything is printed.
        auto layout = reporting::openLayout(*env().reports, run.layout);
        if (!layout)
            return layout.status();
        auto counted = reporting::runLayout(*env().reports, job, *layout);
        const int pages = counted->pageCount();
        counted.reset();
        // Tested before the page total is used, because a cancelled trial run has counted just
        // part of the report.
        if (stopped)
            return Status::fail(QStringLiteral("S使用者中斷"));
        // A report without pages still gets a total of 1.
        job.nTotpage = std::max(pages, 1);
    }
    return reporting::xReport2(*env().reports, job, mode, run.layout, frompage, topage, exportprg);
}

Result<int> CourseReportWindow::run(int mode, int frompage, int topage, const QString& exportprg)
{
    auto r = courseReportRun(env().store, g(), m_kind, selection());
    if (!r)
        return r.status();
    if (r->empty) {
        core::msgbox(g(), store::uiText(g().english(), "S 查無資料", "S No data found"));
        return 0;
    }
    if (Status done = output(*r, mode, frompage, topage, exportprg); !done) {
        // A cancel is recognised by its exact text, which must stay identical to the one in
        // WatchedReader::status() and toReportOutput(). It becomes a quiet 0 because the user
        // already knows; other failures are passed up.
        if (done.message() == u"S使用者中斷")
            return 0;
        return done;
    }
    return 1;
}

void registerCourseReports(framework::ScreenRegistry& registry)
{
    for (const CourseReportKind& k : courseReportKinds()) {
        // The factory keeps a pointer into the list returned by courseReportKinds(), and each
        // window keeps a reference to the same entry. The list must therefore stay in place,
        // unchanged in size, for as long as the registry and its windows are used.
        const CourseReportKind* kind = &k;
        registry.add(lit(k.name), [kind](framework::FormEnv& env) { return std::make_unique<CourseReportWindow>(env, *kind); }, k.function);
    }
}

} // namespace vn::courses
