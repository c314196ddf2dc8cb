/*
 * Reads one level of the address tree, carries its rows between screens and builds an address from
 * the rows picked. addressPickString() packs a row into fixed-width text and readAddressPick()
 * takes it apart, so both depend on the same three widths. These count code page 950 bytes, of
 * which a Chinese character takes two, not QChars. In AddressComposer, applyPick() stores the
 * serial that parentFor() returns when the next level down is listed.
 */
#include "settings/addresstree.h"

#include "core/cp950.h"
#include "store/fielddef.h"
#include "store/store.h"

namespace vn::settings {

namespace {

constexpr int kNameBytes = 16;
constexpr int kSernoBytes = 6;
constexpr int kAreaBytes = 5;

// Cuts first, then fills with blanks up to the byte width: "台北市" takes 6 bytes, so a 16-byte field
// gets 10 blanks.
QString padded(const QString& text, int bytes)
{
    QString t = core::leftCp950(text, bytes);
    const int pad = bytes - store::cp950Width(t);
    if (pad > 0)
        t += QString(pad, u' ');
    return t;
}

} // namespace

// The columns are read by position into AddressRow, so the SELECT list must keep the order of the
// struct's fields. No children gives an empty list, not a failure.
store::Result<QList<AddressRow>> addressLevel(store::Store& st, const QString& parentSerial)
{
    auto q = st.exec(QStringLiteral("SELECT serno, fatherno, name, areano, type, scoop FROM st.addr "
                                    "WHERE fatherno = :parent ORDER BY serno"),
                     {{QStringLiteral("parent"), parentSerial.trimmed()}});
    if (!q)
        return q.status();
    QList<AddressRow> rows;
    while (q->next())
        rows.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                     q->value(4).toString(), q->value(5).toString()});
    return rows;
}

QVariant addressRowsArgument(const QList<AddressRow>& rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.append(QStringList{r.serno, r.fatherno, r.name, r.areano, r.type, r.scoop});
    return out;
}

// Fields are taken by position, as addressRowsArgument() wrote them. An entry that does not hold
// exactly six strings is skipped.
QList<AddressRow> addressRowsFromArgument(const QVariant& arg)
{
    QList<AddressRow> rows;
    for (const QVariant& v : arg.toList()) {
        const QStringList f = v.toStringList();
        if (f.size() == 6)
            rows.append({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    return rows;
}

QString addressPickString(const AddressRow& row)
{
    return padded(row.name.trimmed(), kNameBytes) + padded(row.serno, kSernoBytes) + padded(row.areano, kAreaBytes);
}

std::optional<AddressPick> readAddressPick(const QString& pick)
{
    if (pick == QLatin1String(kNoShow))
        return std::nullopt;
    const QByteArray bytes = core::toCp950(pick);
    // Name and serial, 22 bytes, are required; the area code may be cut short, as when trailing
    // blanks were lost. Of a 24-byte pick two area bytes remain, and three blanks are added below.
    if (bytes.size() < kNameBytes + kSernoBytes)
        return std::nullopt;
    AddressPick p;
    p.name = core::fromCp950(bytes.left(kNameBytes)).trimmed();
    p.serno = core::fromCp950(bytes.mid(kNameBytes, kSernoBytes));
    p.areano = core::fromCp950(bytes.mid(kNameBytes + kSernoBytes, kAreaBytes));
    p.areano += QString(kAreaBytes - store::cp950Width(p.areano), u' ');
    return p;
}

QString AddressComposer::parentFor(AddressLevel level) const
{
    switch (level) {
    case AddressLevel::City: return QString();
    case AddressLevel::District: return citySerial.trimmed();
    case AddressLevel::Road: return districtSerial.trimmed();
    }
    return QString();
}

// City and district names go behind the text, a road also puts its area code in front. Picking
// "台北市", "中正區" and a road "重慶南路" with area code "100" gives "100  台北市中正區重慶南路", the code keeping
// its five-byte width.
void AddressComposer::applyPick(AddressLevel level, const QString& pick)
{
    const auto p = readAddressPick(pick);
    if (!p)
        return;
    switch (level) {
    case AddressLevel::City:
        text = text.trimmed() + p->name;
        citySerial = p->serno;
        break;
    case AddressLevel::District:
        text = text.trimmed() + p->name;
        districtSerial = p->serno;
        break;
    case AddressLevel::Road:
        text = p->areano + text.trimmed() + p->name;
        break;
    }
}

void AddressComposer::appendWord(const QString& word)
{
    text = text.trimmed() + word;
}

// Built once, on the first call. Each character is one caption, and its position decides the
// button's number and place in the picker.
const QStringList& addressWords()
{
    static const QStringList words = [] {
        QStringList w;
        for (const QChar c : QStringLiteral("縣市鄉鎮區村里街路段巷弄號樓室一二三四五六七八九十佰仟0123456789之零拾萬"))
            w.append(QString(c));
        return w;
    }();
    return words;
}

} // namespace vn::settings
