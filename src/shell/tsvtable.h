#pragma once
// The program's own tables (menus, hotspots, functions) as tab-separated
// text: the header names the columns; every later line is a row. The cells
// are views of the file's text, read once; a caller asks a column's index
// once and a cell by row and index.
//
//   auto t = readTsvTable(":/menus", "hotspots.tsv");
//   const qsizetype x = t->column("x");
//   for (qsizetype r = 0; r < t->rowCount(); ++r) use(t->at(r, x));

#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vn::shell {

struct TsvTable {
    QString file;
    QString text;                  // the file's text, which the cells view
    QStringList columns;
    QList<QStringView> cells;      // row after row, one cell a column
    qsizetype rowCount() const { return columns.isEmpty() ? 0 : cells.size() / columns.size(); }
    // -1 when the table has no such column: its cells read empty.
    qsizetype column(const char* name) const { return columns.indexOf(QLatin1StringView(name)); }
    QStringView at(qsizetype row, qsizetype column) const
    {
        return column >= 0 ? cells.at(row * columns.size() + column) : QStringView();
    }
    QString cell(qsizetype row, qsizetype column) const { return at(row, column).toString(); }
};

// Reads `name` from `folder`; fails naming the file, or the line whose cells
// do not match the header's.
store::Result<TsvTable> readTsvTable(const QString& folder, const QString& name);

} // namespace vn::shell
