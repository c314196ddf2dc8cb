#pragma once
// The program's SQL with named parameters (`:name`, `:view.field`) turned
// into positional `?` markers, so the same name may appear twice and names
// may hold a dot. String literals and quoted names are left alone.

#include <QString>
#include <QStringList>

namespace vn::store {

struct SqlText {
    QString sql;          // with ? markers
    QStringList names;    // parameter name of each marker, in order (lower case)

    static SqlText parse(const QString& text);
};

} // namespace vn::store
