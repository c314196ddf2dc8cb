#include "store/viewquery.h"

#include "store/dialect.h"
#include "store/store.h"

#include <algorithm>

namespace vn::store {

namespace {

QString fromClause(const ViewDef& v) { return v.from.isEmpty() ? ViewQuery::baseTableSql(v) : v.from; }

QString ridExpr(const ViewDef& v) { return Dialect::quoted(v.baseAlias()) + QStringLiteral("._rid"); }

QString fieldSql(const ViewDef& v, const ViewField& f)
{
    return ViewQuery::fieldExpression(v, f) + QStringLiteral(" AS ") + Dialect::quoted(f.name);
}

// The row identity, then the fields of the given indexes (every field when none).
QString fieldList(const ViewDef& v, const QList<int>& fields = {})
{
    QStringList cols{ridExpr(v) + QStringLiteral(" AS _rid")};
    if (fields.isEmpty())
        for (const auto& f : v.fields)
            cols.append(fieldSql(v, f));
    for (int i : fields)
        cols.append(fieldSql(v, v.fields[i]));
    return cols.join(QStringLiteral(", "));
}

QString whereClause(const ViewDef& v) { return v.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + v.where; }

QString orderClause(const ViewDef& v)
{
    // Row identity last, so rows with equal keys keep their stored order.
    return QStringLiteral(" ORDER BY ") + (v.orderBy.isEmpty() ? QString() : v.orderBy + QStringLiteral(", ")) + ridExpr(v);
}

} // namespace

QString ViewQuery::fieldExpression(const ViewDef& view, const ViewField& field)
{
    if (!field.expression.isEmpty())
        return field.expression;
    return Dialect::quoted(view.baseAlias()) + u'.' + Dialect::quoted(field.name);
}

QString ViewQuery::baseTableSql(const ViewDef& view)
{
    const int dot = view.baseTable.indexOf(u'.');
    // Scratch tables are found by their bare name: SQLite's temp schema and
    // PostgreSQL's pg_temp both come first in the name search.
    if (dot < 0 || view.baseTable.startsWith(QStringLiteral("temp.")))
        return Dialect::quoted(view.baseTable.mid(dot + 1));
    return Dialect::quoted(view.baseTable.left(dot)) + u'.' + Dialect::quoted(view.baseTable.mid(dot + 1));
}

QString ViewQuery::selectSql(const ViewDef& v)
{
    return QStringLiteral("SELECT ") + fieldList(v) + QStringLiteral(" FROM ") + fromClause(v) + whereClause(v) + orderClause(v);
}

Result<QStringList> ViewQuery::orderTerms(const ViewDef& v)
{
    QStringList terms;
    if (v.orderBy.trimmed().isEmpty())
        return terms;
    for (const QString& part : v.orderBy.split(u',')) {
        const QString term = part.trimmed();
        const QStringList names = term.split(u'.');
        bool plain = names.size() <= 2;
        for (const QString& n : names)
            plain = plain && Dialect::isIdentifier(n);
        if (!plain || !v.field(names.last()) || !v.field(names.last())->expression.isEmpty())
            return Result<QStringList>::fail(QStringLiteral("view %1: order term \"%2\" is not one of its fields").arg(v.name, term));
        terms.append(term);
    }
    return terms;
}

QList<int> ViewQuery::orderColumns(const ViewDef& v, const QStringList& terms)
{
    QList<int> columns;
    for (const QString& t : terms)
        columns.append(v.fieldIndex(t.section(u'.', -1)));
    return columns;
}

QString ViewQuery::keyParameter(int term) { return QStringLiteral("vk%1").arg(term); }

namespace {

// (t0, t1, …, _rid) <op> (:vk0, :vk1, …, :vkr)
QString boundCondition(const ViewDef& v, const QStringList& terms, const QString& op)
{
    QStringList left = terms, right;
    left.append(ridExpr(v));
    for (int i = 0; i < terms.size(); ++i)
        right.append(u':' + ViewQuery::keyParameter(i));
    right.append(u':' + ViewQuery::ridParameter());
    const QString whole = u'(' + left.join(QStringLiteral(", ")) + QStringLiteral(") ") + op + QStringLiteral(" (") + right.join(QStringLiteral(", ")) + u')';
    if (terms.isEmpty())
        return whole;
    // The leading term bounded alone too: SQLite seeks an index on an
    // expression (a computed key) by a bound of that expression, never by
    // a row value, and would read every page from the order's start.
    const QString lead = op.startsWith(u'>') ? QStringLiteral(">=") : QStringLiteral("<=");
    return QStringLiteral("%1 %2 %3 AND %4").arg(terms.front(), lead, right.front(), whole);
}

// The page's own bounds come before the view's condition: of two bounds on
// one index column SQLite seeks by the first it meets, and a view whose
// condition bounds the first order term (a date range) would otherwise have
// every page scan again from that range's start.
QString conditions(const ViewDef& v, const QStringList& more)
{
    QStringList all;
    for (const QString& c : more)
        if (!c.isEmpty())
            all.append(u'(' + c + u')');
    if (!v.where.isEmpty())
        all.append(u'(' + v.where + u')');
    return all.isEmpty() ? QString() : QStringLiteral(" WHERE ") + all.join(QStringLiteral(" AND "));
}

// The rows of partnerFrom for one page, read a partner at a time: each
// partner row gives at most `limit` of its base rows, those past the
// bound's row identity where its key is the bound's key (a page starts
// inside that key's rows); without a page description, partnerFrom whole.
QString partnerPageFrom(const ViewDef& v, const QString& field, const QString& bound, bool backwards, int limit, const Dialect* dialect,
                        const QString& whole)
{
    const auto page = v.partnerPages.constFind(field);
    if (!dialect || page == v.partnerPages.constEnd())
        return whole;
    QString condition = page->condition;
    // Row identities start at 1: past -1, or before the largest, is every row of a key after (before) the bound's.
    if (!bound.isEmpty())
        condition += QStringLiteral(" AND %1 %2 CASE WHEN %3 = :%4 THEN :%5 ELSE %6 END")
                         .arg(ridExpr(v), bound, page->column, ViewQuery::keyParameter(0), ViewQuery::ridParameter(),
                              bound.startsWith(u'>') ? QStringLiteral("-1") : QStringLiteral("9223372036854775807"));
    const QString alias = Dialect::quoted(v.baseAlias());
    return QStringLiteral("(SELECT %1 FROM %2%3) %4")
        .arg(page->columns, page->partnerRows, dialect->keyRowsJoinSql(ViewQuery::baseTableSql(v), alias, condition, backwards, limit), alias);
}

} // namespace

QString ViewQuery::leanFrom(const ViewDef& v, const QStringList& fieldNames)
{
    if (v.countFrom.isEmpty() || !v.where.isEmpty())
        return {};
    QString narrow;
    for (const QString& name : fieldNames) {
        if (v.countFields.contains(name))
            continue;
        const QString f = v.narrowFrom.value(name);
        if (f.isEmpty() || (!narrow.isEmpty() && narrow != f))
            return {};
        narrow = f;
    }
    return narrow.isEmpty() ? v.countFrom : narrow;
}

QString ViewQuery::partnerFrom(const ViewDef& v, const QStringList& terms)
{
    if (terms.size() != 1 || !v.where.isEmpty() || v.countFrom.isEmpty())
        return {};
    return v.partnerFrom.value(terms.front().section(u'.', -1));
}

QString ViewQuery::pageSql(const ViewDef& v, const QStringList& terms, const QString& bound, bool backwards, int limit,
                           const QString& extra, bool offset, const QList<int>& fields, const QString& extraField, bool pastEmpty,
                           const Dialect* dialect)
{
    QStringList order = terms;
    order.append(ridExpr(v));
    if (backwards)
        for (QString& t : order)
            t += QStringLiteral(" DESC");
    const QString orderSql = QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    const QString page = orderSql + QStringLiteral(" LIMIT %1").arg(limit) + (offset ? QStringLiteral(" OFFSET :voff") : QString());
    QStringList more{bound.isEmpty() ? QString() : boundCondition(v, terms, bound), extra};
    QStringList named;
    for (const QString& t : terms)
        named.append(t.section(u'.', -1));
    if (!extra.isEmpty())
        named.append(extraField);
    auto picked = [&](const QString& from) -> QString {
        return QStringLiteral("SELECT ") + fieldList(v, fields) + QStringLiteral(" FROM ") + fromClause(v) + QStringLiteral(" WHERE ")
            + ridExpr(v) + QStringLiteral(" IN (SELECT ") + ridExpr(v) + QStringLiteral(" FROM ") + from + conditions(v, more) + page
            + u')' + orderSql;
    };
    // Rows past a non-empty key of a partner's column all have that
    // partner: read in the order of the partner's index.
    if (const QString partner = partnerFrom(v, terms);
        !partner.isEmpty() && !offset && pastEmpty && (extra.isEmpty() || extraField == named.front())) {
        if (backwards)
            more.append(terms.front() + QStringLiteral(" > ''"));
        return picked(partnerPageFrom(v, named.front(), bound, backwards, limit, dialect, partner));
    }
    // The display joins cost a lookup per row they are computed for: when
    // the order and the bounds need none of them (or one), the page's rows
    // are chosen without them, and only those rows are joined. A view with
    // no display joins reads its page directly.
    if (const QString lean = (extra.isEmpty() || !extraField.isEmpty()) ? leanFrom(v, named) : QString(); !lean.isEmpty()
        && !(lean == v.countFrom && std::all_of(v.fields.cbegin(), v.fields.cend(), [&v](const ViewField& f) {
               return !f.expression.isEmpty() || v.countFields.contains(f.name);
           })))
        return picked(lean);
    return QStringLiteral("SELECT ") + fieldList(v, fields) + QStringLiteral(" FROM ") + fromClause(v) + conditions(v, more) + page;
}

QString ViewQuery::countSql(const ViewDef& v, const QStringList& terms, const QString& bound, bool pastEmpty)
{
    // Every row at and after a non-empty key has the partner: all rows
    // less those, each side read on an index.
    if (const QString partner = pastEmpty && (bound == u"<" || bound == u"<=") ? partnerFrom(v, terms) : QString(); !partner.isEmpty()) {
        const QString count = QStringLiteral("SELECT count(*) FROM ") + partner;
        auto counted = [&](const QString& condition) -> QString { return u'(' + count + conditions(v, {condition}) + u')'; };
        const QString key = terms.front();
        const QString k = u':' + keyParameter(0);
        const QString r = u':' + ridParameter();
        const QString fromEnd = QStringLiteral("(SELECT count(*) FROM ") + v.countFrom + QStringLiteral(") - ") + counted(key + QStringLiteral(" > ") + k)
            + QStringLiteral(" - ")
            + counted(QStringLiteral("%1 = %2 AND %3 %4 %5").arg(key, k, ridExpr(v), bound == u"<" ? QStringLiteral(">=") : QStringLiteral(">"), r));
        const QString name = key.section(u'.', -1);
        const QString missing = v.partnerMissing.value(name);
        const QString nearStart = v.partnerNearStart.value(name);
        if (missing.isEmpty() || nearStart.isEmpty())
            return QStringLiteral("SELECT ") + fromEnd;
        // Near the start, the rows before the key: those without the
        // partner and the partner's rows below the key (an empty value
        // among them), each read on an index.
        const QString fromStart = u'(' + missing + QStringLiteral(") + ") + counted(key + QStringLiteral(" < ") + k) + QStringLiteral(" + ")
            + counted(QStringLiteral("%1 = %2 AND %3 %4 %5").arg(key, k, ridExpr(v), bound == u"<" ? QStringLiteral("<") : QStringLiteral("<="), r));
        return QStringLiteral("SELECT CASE WHEN %1 THEN %2 ELSE %3 END").arg(nearStart, fromStart, fromEnd);
    }
    // Without the display joins when the view names a clause that counts
    // its rows alike and every order term is one of its fields.
    QStringList named;
    for (const QString& t : terms)
        named.append(t.section(u'.', -1));
    const QString lean = leanFrom(v, named);
    const QString count = QStringLiteral("SELECT count(*) FROM ") + (lean.isEmpty() ? fromClause(v) : lean);
    if (bound.isEmpty() || terms.isEmpty())
        return count + conditions(v, {bound.isEmpty() ? QString() : boundCondition(v, terms, bound)});
    // The rows on the bound's side split on the first order term: a range of
    // its index counted without a test per row, and the few rows sharing the
    // bound's first value compared whole. A comparison of the whole row value
    // would be evaluated on every row of the range.
    const QString first = QStringLiteral("%1 < :%2").arg(terms.front(), keyParameter(0));
    QStringList left = terms.mid(1), right;
    left.append(ridExpr(v));
    for (int i = 1; i < terms.size(); ++i)
        right.append(u':' + keyParameter(i));
    right.append(u':' + ridParameter());
    auto rowValue = [](const QStringList& t) { return t.size() == 1 ? t.front() : u'(' + t.join(QStringLiteral(", ")) + u')'; };
    const QString same = QStringLiteral("%1 = :%2 AND %3 %4 %5")
                             .arg(terms.front(), keyParameter(0), rowValue(left), bound, rowValue(right));
    return QStringLiteral("SELECT (") + count + conditions(v, {first}) + QStringLiteral(") + (") + count + conditions(v, {same})
        + u')';
}

QString ViewQuery::rowSql(const ViewDef& v)
{
    return QStringLiteral("SELECT ") + fieldList(v) + QStringLiteral(" FROM ") + fromClause(v)
        + conditions(v, {ridExpr(v) + QStringLiteral(" = :vrid")});
}

QVariantMap ViewQuery::emptyParameters(const Store& store, const ViewDef& view)
{
    QVariantMap params;
    for (const auto& name : view.parameters()) {
        QVariant empty = QString();
        const int dot = name.indexOf(u'.');
        if (dot > 0) {
            if (const ViewDef* source = store.catalog().view(name.left(dot)))
                if (const ViewField* f = source->field(name.mid(dot + 1)))
                    empty = f->type.emptyValue();
        }
        params.insert(name, empty);
    }
    return params;
}

Status ViewQuery::check(Store& store, const ViewDef& view)
{
    auto r = store.exec(selectSql(view) + QStringLiteral(" LIMIT 0"), emptyParameters(store, view));
    return r ? Status::ok() : r.status();
}

} // namespace vn::store
