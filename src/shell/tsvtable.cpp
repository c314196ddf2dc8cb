/*
 * Reads a tab-separated file whole and cuts it into cells without copying them. The first
 * non-empty line gives the columns, and later ones append to one flat cell list.
 */
#include "shell/tsvtable.h"

#include <QFile>

namespace vn::shell {

store::Result<TsvTable> readTsvTable(const QString& folder, const QString& name)
{
    TsvTable t;
    t.file = name;
    QFile f(folder + u'/' + name);
    if (!f.open(QIODevice::ReadOnly))
        return store::Status::fail(QStringLiteral("menu table %1 is missing").arg(name));
    // The text must be in `t` before it is cut, since the cells point into its buffer; changing it
    // later would leave them dangling.
    t.text = QString::fromUtf8(f.readAll());
    const QStringView text(t.text);
    qsizetype lineNo = 0;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(from, end - from);
        from = end + 1;
        // Counted before empty lines are skipped, so an error names the file's own line number.
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (t.columns.isEmpty()) {
            for (QStringView cell : line.tokenize(u'\t'))
                t.columns.append(cell.toString());
            continue;
        }
        const qsizetype before = t.cells.size();
        // Empty cells are kept: under three columns "a", tab, tab, "b" fits, while "a", tab, "b"
        // gives two cells and fails.
        for (QStringView cell : line.tokenize(u'\t'))
            t.cells.append(cell);
        const qsizetype cells = t.cells.size() - before;
        if (cells != t.columns.size())
            return store::Status::fail(QStringLiteral("%1 line %2: %3 cells, %4 expected").arg(name).arg(lineNo).arg(cells).arg(t.columns.size()));
    }
    return t;
}

} // namespace vn::shell
