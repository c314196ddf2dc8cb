#pragma once
// A named view: a stored query with named parameters and the write-back
// properties that say whether and how changed rows reach the base table.
//
// The query is kept in parts so the store can fetch keys first and rows on
// demand, and can add the base table's hidden row identity:
//   SELECT <fields> FROM <from> [WHERE <where>] [ORDER BY <orderBy>]
// Parameters are written `:pkeyvalue` (the form set's start key) or
// `:header_v.field` (that field of another open cursor's current row).
// Texts compare as the system compares them: a start key that is a prefix
// of a key counts as equal to it, which `>=` already gives.

#include "store/fielddef.h"
#include "store/tabledef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vn::store {

struct ViewField {
    QString name;          // output name
    QString expression;    // SQL expression; empty means the base table's column `name`
    FieldDef type;         // DataType, e.g. C(10); type.name == name
    bool keyField = false;
    bool updatable = false;
    QString updateName;    // "st!ctm.ctmno"; empty when not updatable
};

// The fifteen stored properties. Only SendUpdates and Tables vary between
// views; the fetching ones are kept for completeness and have no effect.
struct ViewProperties {
    int updateType = 1;
    int whereType = 3;
    bool fetchMemo = true;
    bool sendUpdates = false;
    int useMemoSize = 255;
    int fetchSize = 100;
    int maxRecords = -1;
    QString tables;        // "st!ctm" (comma separated), empty for many lookup lists
    bool prepared = false;
    bool compareMemo = true;
    bool fetchAsNeeded = false;
    QString comment;
    int batchUpdateCount = 1;
    bool shareConnection = false;
    bool allowSimultaneousFetch = false;
};

struct ViewDef {
    QString database;      // "st"
    QString name;          // "ctm_v"
    QString baseTable;     // "st.ctm": the table whose rows the view's rows are
    QString from;          // FROM clause; empty means baseTable
    QString where;         // condition, may be empty
    QString orderBy;       // ORDER BY list, may be empty (stored order)
    // Counting the rows needs none of a view's display joins when each of
    // them keeps every row of the base table once: countFrom is then a FROM
    // clause (under the base table's alias, with _rid) holding exactly the
    // view's rows with only the fields countFields names, so a count
    // bounded by those fields reads the base table's index alone. Empty
    // when no such clause is known.
    QString countFrom;
    QStringList countFields;
    // For a field outside countFields that one or two of the display joins
    // give (a partner's name, a voucher's date): a FROM clause like
    // countFrom that also holds that field, with only the joins it needs.
    // A page ordered by such a field picks its rows' identities there and
    // joins the rest for those rows only.
    QHash<QString, QString> narrowFrom;
    // For a text or date field of narrowFrom that one partner's column
    // gives: a FROM clause with the same columns holding only the rows
    // that have that partner, driven from the partner's table. Every row
    // past a non-empty value of the field is one of them (a row without
    // its partner orders by the empty value), so a page or a count
    // bounded there reads the partner's index on the column instead of
    // looking up the partner of every row.
    QHash<QString, QString> partnerFrom;
    // For a field of partnerFrom, the same rows as the partner's rows
    // (`partnerRows`, a FROM item under the partner's alias, whose
    // `column` gives the field) each joined to its base rows (`condition`,
    // naming the partner's alias and the base table's), with partnerFrom's
    // `columns`: a page is then read a partner at a time, each giving at
    // most a page of its base rows in the order of their identity
    // (Dialect::keyRowsJoinSql), so a page costs the same however many
    // rows one partner has.
    struct PartnerPage {
        QString partnerRows, column, condition, columns;
    };
    QHash<QString, PartnerPage> partnerPages;
    // For a field of partnerFrom, so that a row's place can be counted from
    // the nearer end: a scalar subquery counting the base rows that have no
    // such partner (by the gaps between the partner's keys, a range of the
    // base table's index each), and a condition on the key parameter that
    // holds when fewer of the partner's rows lie before the key than after.
    QHash<QString, QString> partnerMissing;
    QHash<QString, QString> partnerNearStart;
    // For a field of countFrom or narrowFrom: what the rows' order by it
    // and their number rest on, each "db.table.column" (a column whose
    // value places a row) or "db.table" (the rows that table holds). A
    // change to nothing of these leaves every row's place by that field
    // as it was.
    QHash<QString, QStringList> orderDepends;
    // Of each joined table ("db.table") that orderDepends names, each join
    // of it: the partner's key column and a count of the base rows whose
    // display values the partner row of one key gives (the key bound as
    // :vn_partnerkey), and the same rows' identities. A partner row added
    // or removed whose key no base row holds moves no row of the view.
    struct PartnerRows {
        QString table, keyColumn, linkedCount, linkedRows;
    };
    QList<PartnerRows> partnerRows;
    QList<ViewField> fields;
    ViewProperties props;

    const ViewField* field(const QString& fieldName) const;
    int fieldIndex(const QString& fieldName) const;
    QStringList keyFields() const;
    // Parameter names in the order they appear in from and where (may repeat).
    QStringList parameters() const;
    // Alias under which the base table is referred to inside from.
    QString baseAlias() const;
};

// Builder for the schema files:
//   ViewBuilder("st", "ctm_sv", "st.ctm").allFieldsOf(ctm).where("ctmno >= :pkeyvalue")
//       .orderBy("ctmno").build();
// Updatable views: .updatable("st!ctm").key({"ctmno"}).
class ViewBuilder {
public:
    ViewBuilder(QString database, QString name, QString baseTable);
    ViewBuilder& from(const QString& fromClause);
    ViewBuilder& where(const QString& condition);
    ViewBuilder& orderBy(const QString& order);
    // Adds every field of the table, in stored order, typed as the table types them.
    ViewBuilder& allFieldsOf(const TableDef& table);
    // Adds the named fields of the table, typed as the table types them.
    ViewBuilder& fieldsOf(const TableDef& table, const QStringList& names);
    ViewBuilder& field(const QString& name, const char* notation, const QString& expression = {});
    // Sends updates to `tables`; every field that maps to a base column becomes
    // updatable into the base table's field of the same name.
    ViewBuilder& updatable(const QString& tables);
    ViewBuilder& key(const QStringList& fieldNames);
    // Marks a field not updatable (e.g. a key the form never writes).
    ViewBuilder& notUpdatable(const QString& fieldName);
    ViewBuilder& tables(const QString& tables);
    ViewDef build() const;
    operator ViewDef() const { return build(); }

private:
    ViewDef m_def;
    QStringList m_keys;
    QStringList m_notUpdatable;
};

} // namespace vn::store
