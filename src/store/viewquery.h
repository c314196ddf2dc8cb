#pragma once
// The SQL a view runs, made from its definition: the base table's hidden row
// identity first, then the view's fields under their names.
//
// A view is read a page at a time in its order, the row identity breaking
// ties: a page starts after (or before, or at) the order key of a row the
// cursor already holds, bound as values, so a page costs the same wherever
// it lies in the view.

#include "store/result.h"
#include "store/viewdef.h"

#include <QVariantMap>

namespace vn::store {

class Dialect;
class Store;

class ViewQuery {
public:
    // SELECT _rid, fields … FROM … WHERE … ORDER BY …, _rid
    static QString selectSql(const ViewDef& view);

    // The view's order as its terms ("outp.tradeno"), the row identity not
    // included; empty for stored order. Fails for an order that is not a list
    // of the view's own fields, ascending: such a view cannot be read in pages.
    static Result<QStringList> orderTerms(const ViewDef& view);
    // The view's field that each order term names, by index.
    static QList<int> orderColumns(const ViewDef& view, const QStringList& terms);
    // One page: the view's rows in its order, or backwards, at most `limit`.
    // `bound` is empty (from either end) or one of ">", ">=", "<", "<=",
    // comparing the order terms and the row identity with :vk0, :vk1 … :vkr.
    // `extra` is a further condition; with `offset` the page skips :voff rows.
    // `fields` (indexes into the view's fields, in that order) are the ones
    // the page carries after the row identity; every field when empty.
    // `extraField` names the one field `extra` tests, when it tests one.
    // A view that knows a lean FROM for the order (leanFrom) picks the
    // page's row identities there and joins the rest for those rows only.
    // `pastEmpty`, for a view that knows a partnerFrom for its order: a
    // forward page reads there, the bound's (or extra's) value being no
    // empty key; a backward one reads there only the rows with a non-empty
    // key (the caller reads again without it when they fall short).
    // With the store's `dialect`, such a page is read a partner at a time
    // (ViewDef::partnerPages).
    static QString pageSql(const ViewDef& view, const QStringList& terms, const QString& bound, bool backwards, int limit,
                           const QString& extra = {}, bool offset = false, const QList<int>& fields = {},
                           const QString& extraField = {}, bool pastEmpty = false, const Dialect* dialect = nullptr);
    // The partnerFrom of an order whose only term has one; empty otherwise.
    static QString partnerFrom(const ViewDef& view, const QStringList& terms);
    // A FROM clause holding the view's rows with at least the named fields
    // and none of the display joins they do not need (the view's countFrom,
    // or its narrowFrom for one joined field); empty when none is known.
    static QString leanFrom(const ViewDef& view, const QStringList& fieldNames);
    // The number of the view's rows, or of those on `bound`'s side of :vk0 … :vkr.
    // With `pastEmpty` (:vk0 is not empty) and a partnerFrom for the order,
    // the rows before the bound ("<" or "<=") are counted as all rows less
    // those at and after it, which all have the partner.
    static QString countSql(const ViewDef& view, const QStringList& terms, const QString& bound = {}, bool pastEmpty = false);
    // The view's row with the row identity :vrid, when the view holds it.
    static QString rowSql(const ViewDef& view);
    // The parameter names pageSql and countSql bind a bound's values to.
    static QString keyParameter(int term);
    static QString ridParameter() { return QStringLiteral("vkr"); }

    // The base table as SQL: "db"."table".
    static QString baseTableSql(const ViewDef& view);
    // The SQL expression of one output field.
    static QString fieldExpression(const ViewDef& view, const ViewField& field);
    // Runs the query with every parameter at its empty value and no rows.
    static Status check(Store& store, const ViewDef& view);
    // Empty values for each parameter the view names, typed by their source.
    static QVariantMap emptyParameters(const Store& store, const ViewDef& view);
};

} // namespace vn::store
