#pragma once
// The program's SQL with named parameters (`:name`, `:view.field`) turned
// into positional `?` markers, so the same name may appear twice and names
// may hold a dot. String literals and quoted names are left alone.

#include <QList>
#include <QString>
#include <QStringList>

namespace vn::store {

struct SqlText {
    QString sql;          // with ? markers
    QStringList names;    // parameter name of each marker, in order (lower case)
    // The names once each, in the order they first appear, and each
    // marker's name as its place there: a value a statement names many
    // times (a key in every branch of a CASE) is looked up and converted once.
    QStringList distinctNames;
    QList<int> distinctOf;

    static SqlText parse(const QString& text);
};

} // namespace vn::store
