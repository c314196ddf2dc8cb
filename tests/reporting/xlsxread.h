#pragma once
// Reads back the first sheet of an .xlsx workbook: every cell as
// "A1 s text" (string), "A1 n 12.5" (number) or "A1 b 1" (logical), in
// sheet order, and the column widths. The zip container is read with
// libzip, whose zip_* names do not clash with the minizip inside
// libxlsxwriter (QuaZip's copies of minizip's functions would take the place
// of libxlsxwriter's in one process and make it crash).

#include <zip.h>

#include <QFile>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace vn::test {

struct SheetContents {
    QStringList cells;
    QMap<int, double> widths; // column (from 1) -> width
    bool ok = false;
};

// One member of a zip file held in memory; empty when there is none.
inline QByteArray zipEntry(const QByteArray& zip, const char* name)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    if (!src) {
        zip_error_fini(&error);
        return {};
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!z) {
        zip_source_free(src);
        zip_error_fini(&error);
        return {};
    }
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            out.resize(qsizetype(st.size));
            if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size))
                out.clear();
            zip_fclose(f);
        }
    }
    zip_discard(z);
    zip_error_fini(&error);
    return out;
}

inline SheetContents readSheet(const QString& path)
{
    SheetContents out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray zip = file.readAll();
    QStringList shared;
    {
        QXmlStreamReader r(zipEntry(zip, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (r.isStartElement() && r.name() == QLatin1String("t") && inSi) {
                current += r.readElementText();
            } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
                shared.append(current);
                inSi = false;
            }
        }
    }
    QXmlStreamReader r(zipEntry(zip, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("col")) {
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                out.widths[c] = a.value(QLatin1String("width")).toDouble();
        } else if (r.name() == QLatin1String("c")) {
            ref = a.value(QLatin1String("r")).toString();
            type = a.value(QLatin1String("t")).toString();
        } else if (r.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            // A sheet written in constant memory holds its strings in the cells.
            out.cells.append(ref + QStringLiteral(" s ") + r.readElementText());
        } else if (r.name() == QLatin1String("v")) {
            const QString v = r.readElementText();
            if (type == QLatin1String("s"))
                out.cells.append(ref + QStringLiteral(" s ") + shared.value(v.toInt()));
            else if (type == QLatin1String("b"))
                out.cells.append(ref + QStringLiteral(" b ") + v);
            else
                out.cells.append(ref + QStringLiteral(" n ") + v);
        }
    }
    out.ok = !r.hasError();
    return out;
}

} // namespace vn::test
