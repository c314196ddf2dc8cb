#pragma once
// A table declared once, as data; both engines' DDL comes from it.

#include "store/fielddef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vn::store {

// An index tag: a name the screens select by, over one or more SQL
// expressions written in the SQL both engines share (usually plain column
// names, in key order). Text columns order in Big5 byte order.
struct TagDef {
    QString name;
    QStringList expressions;
    bool unique = false;   // a candidate (or the primary) key
    // Columns the index carries beside its keys, so that a read of these
    // alone needs no row: on SQLite after the keys, on the server out of
    // the key (INCLUDE), where no condition on them can choose the index.
    QStringList covered;
};

// A column the store keeps on each row from the rows of another table of
// the same database, so that an index of this table can order its rows by
// what they show of that table: the smallest `partnerColumn` of the
// `partner` rows whose `partnerKey` equals this row's `ownKey`, cut to its
// first `length` characters (0: whole), '' where no row has the key. It is
// no field: views, forms, layouts, exports, imports and copies see only the
// fields, and its name begins with '_' as the row identity's does.
// Triggers keep it in the transaction of every writer of either table
// (store::keepColumns, buildprogram.h).
struct KeptColumn {
    QString name;
    int width = 0;           // a text column of this many bytes, in the store's Big5 order
    QString ownKey;
    QString partner;         // the table's name, without its database
    QString partnerKey;
    QString partnerColumn;
    int length = 0;
    FieldDef field() const { return {name, FieldType::C, width, 0}; }
};

struct TableDef {
    QString database;      // "st"
    QString name;          // "ctm", lower case
    QList<FieldDef> fields;
    QList<TagDef> tags;
    QList<KeptColumn> kept;
    QString primaryKeyTag; // tag name, empty when none

    const FieldDef* field(const QString& fieldName) const;
    const TagDef* tag(const QString& tagName) const;
    QString qualifiedName() const { return database + u'.' + name; }   // "st.ctm" in SQL
    // The same quoted, for a table whose name is an SQL word ("ga"."case").
    QString quotedName() const;
    QString indexName(const TagDef& t) const { return name + u'_' + t.name; }
};

// Builder used by the schema files so a table reads like its definition:
//   TableBuilder("st", "ctm").c("ctmno", 10).n("credit", 14, 2).tag("ctmn", {"ctmno"}).build();
class TableBuilder {
public:
    TableBuilder(QString database, QString name);
    TableBuilder& c(const QString& field, int width);
    TableBuilder& n(const QString& field, int width, int decimals = 0);
    TableBuilder& d(const QString& field);
    TableBuilder& l(const QString& field);
    TableBuilder& m(const QString& field);
    TableBuilder& i(const QString& field);
    TableBuilder& field(const QString& field, const char* notation);
    TableBuilder& tag(const QString& name, const QStringList& expressions);
    TableBuilder& coveringTag(const QString& name, const QStringList& expressions, const QStringList& covered);
    TableBuilder& candidateKey(const QString& name, const QStringList& expressions);
    TableBuilder& primaryKey(const QString& name, const QStringList& expressions);
    TableBuilder& kept(const KeptColumn& column);
    TableDef build() const { return m_def; }
    operator TableDef() const { return m_def; }

private:
    TableDef m_def;
};

} // namespace vn::store
