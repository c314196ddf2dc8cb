#include "core/csvfile.h"

#include "store/decimal.h"

#include "store/texts.h"

#include <QFile>

#include <unistd.h>

namespace vn::core {

QString csvCell(const QString& value)
{
    QString v = value;
    // A cell a spreadsheet would take for a formula is written as text; a
    // plain signed number ("-5.00") is a number and stays one. Spreadsheets
    // skip leading tabs and carriage returns before they look for a formula.
    qsizetype lead = 0;
    while (lead < v.size() && (v[lead] == u'\t' || v[lead] == u'\r'))
        ++lead;
    if (lead < v.size()) {
        const QChar c = v[lead];
        if ((c == u'=' || c == u'+' || c == u'-' || c == u'@') && (lead > 0 || !store::Decimal::parse(v)))
            v.prepend(u'\'');
    }
    if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r'))
        return u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return v;
}

QString csvLine(const QStringList& cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const auto& c : cells)
        out.append(csvCell(c));
    return out.join(u',');
}

store::Status writeNewCsvFile(bool english, const QString& path, const QStringList& header, const QList<QStringList>& rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return store::Status::fail(store::uiText(english, "檔案無法建立:%1", "The file cannot be created: %1").arg(path));
    QByteArray data("\xEF\xBB\xBF");
    data += csvLine(header).toUtf8() + "\r\n";
    for (const auto& r : rows)
        data += csvLine(r).toUtf8() + "\r\n";
    const bool written = f.write(data) == data.size() && f.flush() && ::fsync(f.handle()) == 0;
    f.close();
    if (!written) {
        f.remove();
        return store::Status::fail(store::uiText(english, "檔案無法寫入:%1", "The file cannot be written: %1").arg(path));
    }
    return store::Status::ok();
}

} // namespace vn::core
