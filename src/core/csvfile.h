#pragma once
// Comma-separated text for archives and list exports: UTF-8 with a byte-order
// mark (spreadsheet programs then read the Chinese texts right), a header
// line of field names, one line per row. A cell is quoted when it holds a
// comma, a quote or a line break; a cell that begins with = + - @ is written
// as text (with a leading apostrophe) so no spreadsheet runs it as a formula.

#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vn::core {

QString csvCell(const QString& value);
QString csvLine(const QStringList& cells);

// Creates `path` with the lines; never replaces a file that exists.
store::Status writeNewCsvFile(bool english, const QString& path, const QStringList& header, const QList<QStringList>& rows);

} // namespace vn::core
