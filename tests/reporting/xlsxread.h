#pragma once
// Reads back the first sheet of an .xlsx workbook: every cell as
// "A1 s text" (string), "A1 n 12.5" (number) or "A1 b 1" (logical), in
// sheet order, and the column widths. The zip container is read here with
// zlib: QuaZip carries its own copies of minizip's functions, which take the
// place of libxlsxwriter's in one process and make it crash.

#include <zlib.h>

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

inline quint32 le32(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
inline quint16 le16(const QByteArray& b, qsizetype at) { return quint16(le32(b, at) & 0xffff); }

// One member of a zip file, stored or deflated; empty when there is none.
inline QByteArray zipEntry(const QByteArray& zip, const char* name)
{
    const qsizetype eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0)
        return {};
    qsizetype at = le32(zip, eocd + 16);
    const int entries = le16(zip, eocd + 10);
    for (int i = 0; i < entries && le32(zip, at) == 0x02014b50; ++i) {
        const int method = le16(zip, at + 10);
        const quint32 packed = le32(zip, at + 20), size = le32(zip, at + 24);
        const int nameLen = le16(zip, at + 28), extraLen = le16(zip, at + 30), commentLen = le16(zip, at + 32);
        const quint32 local = le32(zip, at + 42);
        if (zip.mid(at + 46, nameLen) == name) {
            const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
            const QByteArray raw = zip.mid(data, packed);
            if (method == 0)
                return raw;
            QByteArray out(size, '\0');
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return {};
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
            z.avail_in = uInt(raw.size());
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            return rc == Z_STREAM_END ? out : QByteArray();
        }
        at += 46 + nameLen + extraLen + commentLen;
    }
    return {};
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
