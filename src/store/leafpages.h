#pragma once
// The rows of a damaged embedded database file read from its table leaf
// pages themselves, without the engine: what the salvage keeps when a
// table's b-tree cannot be walked (a damaged interior page hides leaf pages
// that are whole).
//
// The file is read as it lies (the caller holds exclusive use of it). Every
// b-tree the schema names is walked from its root; a table whose walk meets
// a page that is not one of its kind is broken. Leaf pages no tree reaches
// and not on the free list are orphans; an orphan is given to the one
// broken table whose rows it can hold (its number of columns, the row
// identity column empty as the engine stores it). A cell is taken only when
// it is whole: inside its page, its overflow chain inside the file, its
// record header and body exactly as long as its payload. Anything the
// reader does not handle (a journal or write-ahead log beside the file, a
// text encoding other than UTF-8) gives nullopt.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace vn::store {

struct LeafRow {
    qint64 rowid = 0;
    QVariantList values;   // in column order: null, qint64, double, QString or QByteArray
};

struct LeafTable {
    QString name;
    int columns = 0;       // the table's columns (as the caller tells them)
    int ridColumn = -1;    // the column that is the row identity, stored empty
    bool broken = false;   // its walk met a page it could not read
    QList<LeafRow> rows;   // from the leaves it reaches, and the orphans it was given
};

struct LeafTableSpec {
    QString name;
    quint32 root = 0;
    int columns = 0;
    int ridColumn = -1;
};

// `tables` the file's tables (root page from the schema, their column
// counts); `indexRoots` the roots of its indexes, whose pages are no orphans.
std::optional<QHash<QString, LeafTable>> readLeafRows(const QString& path, const QList<LeafTableSpec>& tables,
                                                      const QList<quint32>& indexRoots);

} // namespace vn::store
