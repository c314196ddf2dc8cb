/*
 * Reads tab-separated tables that say which bytes of which settings string hold a field, and
 * converts each field between its stored text and the value a form works with. readPositionTable
 * refuses the whole table at the first bad line, and the other functions rely on the positions and
 * widths it accepted. loadValues goes from the strings to values through decodeValue, and
 * spliceValues goes back through encodeValue; positions count from 1 and widths in code page 950
 * bytes. spliceValues does not check entries, so entryProblem has to be asked before it.
 */
#include "settings/positiontable.h"

#include "core/cp950.h"
#include "store/texts.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace vn::settings {

using store::Result;
using store::Status;

namespace {

// The words allowed in the kind column. readPositionTable tests for the word first, because
// value() on an unknown word would quietly give a default kind.
const QHash<QString, Kind>& kindNames()
{
    static const QHash<QString, Kind> names{
        {QStringLiteral("page"), Kind::Page},       {QStringLiteral("option"), Kind::Option},
        {QStringLiteral("check"), Kind::Check},     {QStringLiteral("spin"), Kind::Spin},
        {QStringLiteral("text"), Kind::Text},       {QStringLiteral("digits"), Kind::Digits},
        {QStringLiteral("letter"), Kind::Letter},   {QStringLiteral("code"), Kind::Code},
        {QStringLiteral("date"), Kind::Date},       {QStringLiteral("counter"), Kind::Counter},
        {QStringLiteral("global"), Kind::Global},   {QStringLiteral("fixed"), Kind::Fixed},
        {QStringLiteral("group"), Kind::Group},     {QStringLiteral("heading"), Kind::Heading},
        {QStringLiteral("hint"), Kind::Hint}};
    return names;
}

const QHash<QString, SaveRule>& saveNames()
{
    static const QHash<QString, SaveRule> names{
        {QStringLiteral("-"), SaveRule::None},          {QStringLiteral("twenty"), SaveRule::Twenty},
        {QStringLiteral("spinone"), SaveRule::SpinOne}, {QStringLiteral("fixed"), SaveRule::Fixed},
        {QStringLiteral("dirsep"), SaveRule::DirSep},   {QStringLiteral("jpgdir"), SaveRule::JpgDir},
        {QStringLiteral("secret"), SaveRule::Secret}};
    return names;
}

const QHash<QString, ShowRule>& showNames()
{
    static const QHash<QString, ShowRule> names{{QStringLiteral("-"), ShowRule::Always},
                                                {QStringLiteral("hex"), ShowRule::Hex},
                                                {QStringLiteral("hexunit"), ShowRule::HexUnit}};
    return names;
}

// Kinds stored as a single digit, of which decodeValue reads the first character and nothing more.
bool holdsDigit(Kind k) { return k == Kind::Option || k == Kind::Check || k == Kind::Spin; }

// The entry trimmed, cut to the width at a character boundary and padded
// with blanks to exactly that many bytes.
QString fitText(const QString& entry, int width)
{
    // Three Chinese characters take six bytes, so at width 5 two of them stay (four bytes) and one
    // blank follows. A result of another length would not match the field's place in its string.
    const QString cut = core::leftCp950(entry.trimmed(), width);
    return cut + QString(width - int(core::toCp950(cut).size()), u' ');
}

// Also true for an empty text.
bool blankOrZeros(const QString& s)
{
    for (QChar c : s)
        if (c != u' ' && c != u'0')
            return false;
    return true;
}

} // namespace

Result<PositionTable> readPositionTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<PositionTable>::fail(store::uiText(false, "找不到參數表:%1", "The settings table is missing: %1").arg(path));
    PositionTable table;
    // The first line that is neither blank nor a "#" comment is dropped unchecked, so a table must
    // have its heading line.
    bool header = true;
    QSet<QString> names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (header) {   // the column names
            header = false;
            continue;
        }
        const QStringList c = line.split(u'\t');
        auto bad = [&] {
            return Result<PositionTable>::fail(store::uiText(false, "參數表有誤:%1", "A line of the settings table is wrong: %1").arg(line));
        };
        // The line column may be left off.
        if (c.size() < 11 || c.size() > 12 || (c.size() == 12 && !c[11].isEmpty() && c[11] != u"+") || !kindNames().contains(c[5]) || !saveNames().contains(c[8]) || !showNames().contains(c[9]))
            return bad();
        PositionRow r;
        bool ok1 = false, ok2 = false, ok3 = false;
        r.page = c[0].toInt(&ok1);
        r.item = c[1];
        r.string = c[2];
        r.pos = c[3].toInt(&ok2);
        r.width = c[4].toInt(&ok3);
        r.kind = kindNames().value(c[5]);
        // "1-9" gives the two bounds "1" and "9". The check below wants exactly two parts, so
        // "-1-5", which splits into three, is refused.
        if (r.kind == Kind::Spin)
            r.choices = c[6].split(u'-');
        else if (!c[6].isEmpty())
            r.choices = c[6].split(u'|');
        r.fallback = c[7];
        r.save = saveNames().value(c[8]);
        r.show = showNames().value(c[9]);
        r.name = c[10];
        r.joinsLine = c.size() == 12 && c[11] == u"+";
        const bool stringOk = r.string.size() == 1 || (isTouchString(r.string) && r.string.size() <= 2);
        // A row without a string must give position 0; a row with one needs a position and a width
        // of at least 1, as loadValue subtracts 1 to get the byte offset.
        const bool positionOk = r.string.isEmpty() ? r.pos == 0 : (r.pos >= 1 && r.width >= 1 && stringOk);
        // An empty number cell fails toInt, so page, position and width must hold a number even in
        // a row that does not use them.
        if (!ok1 || !ok2 || !ok3 || !positionOk || (r.kind == Kind::Spin && r.choices.size() != 2))
            return bad();
        if (r.arrangesPage() && r.isPosition())
            return bad();
        // Names key both the FormValues map and the search for controls, so two rows of one name
        // would share a value and a control. Rows that arrange the page may go unnamed.
        if (!r.arrangesPage() || !r.name.isEmpty()) {
            if (r.name.isEmpty() || names.contains(r.name))
                return bad();
            names.insert(r.name);
        }
        table.append(r);
    }
    return table;
}

Result<PositionTable> formTable(const QString& form)
{
    return readPositionTable(QStringLiteral(":/settings/") + form + QStringLiteral(".tsv"));
}

// Anything but a digit counts as 0, so a blank check reads false and a blank option 0. Text kinds
// keep their padding blanks here; encodeValue trims them on the way back.
QVariant decodeValue(const PositionRow& row, const QString& stored)
{
    if (holdsDigit(row.kind)) {
        const QChar c = stored.isEmpty() ? QChar(u' ') : stored.at(0);
        const int digit = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        if (row.kind == Kind::Check)
            return digit != 0;
        return digit;
    }
    if (row.save == SaveRule::JpgDir && blankOrZeros(stored))
        return QStringLiteral("jpg\\");
    return stored;
}

namespace {

// The string a row's position lies in: the system's, or for a touch row
// ("t", "t0".."tj") the touch front end's own.
const QByteArray* rowString(const PositionRow& row, const core::Globals& g)
{
    // "t" asks for the blank mark and "t0" for mark "0"; among the other strings "m" stands for
    // the blank mark.
    if (isTouchString(row.string))
        return g.touchMarkString(row.string.size() == 1 ? QChar(u' ') : row.string.at(1));
    return g.markString(row.string == u"m" ? QChar(u' ') : row.string.at(0));
}

} // namespace

// The row must name a string, since rowString reads its first character. The result is an invalid
// QVariant when the globals have no such string.
QVariant loadValue(const PositionRow& row, const core::Globals& g)
{
    const QByteArray* s = rowString(row, g);
    if (!s)
        return {};
    // Bytes past the end of a short string read as blanks.
    QByteArray bytes = s->mid(row.pos - 1, row.width);
    // Reading width 4 at position 9 of a 10-byte string yields two bytes, so two blanks are added.
    // This comes before the conversion because the width counts bytes.
    bytes.append(QByteArray(row.width - bytes.size(), ' '));
    return decodeValue(row, core::fromCp950(bytes));
}

FormValues loadValues(const PositionTable& table, const core::Globals& g)
{
    FormValues values;
    // Fixed rows are left out because encodeValue writes their fallback whatever the form holds.
    for (const PositionRow& row : table)
        if (row.isPosition() && row.kind != Kind::Fixed)
            values.insert(row.name, loadValue(row, g));
    return values;
}

// Text kinds come out at exactly the row's width in bytes; check, option, spin and letter rows
// give one character whatever the width says.
QString encodeValue(const PositionRow& row, const QVariant& value)
{
    switch (row.kind) {
    case Kind::Fixed:
        return fitText(row.fallback, row.width);
    case Kind::Check:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Option:
    case Kind::Spin: {
        // The clamp keeps the value to one digit: 12 is stored as "9" and -1 as "0", which SpinOne
        // then raises to "1".
        int n = qBound(0, value.toInt(), 9);
        if (row.save == SaveRule::SpinOne && n == 0)
            n = 1;
        return QString(QChar(u'0' + n));
    }
    case Kind::Letter: {
        const QString t = value.toString().trimmed();
        return t.isEmpty() ? QStringLiteral(" ") : fitText(t.left(1), 1);
    }
    default:
        break;
    }
    QString entry = value.toString();
    // The emptied entry still comes out as blanks of the full width, so the field in the string is
    // overwritten, not skipped.
    if (row.save == SaveRule::Secret)
        entry.clear();   // the value itself lives in the per-user secret file
    if (row.save == SaveRule::Twenty && entry.trimmed() == u"00")
        entry = QStringLiteral("20");
    if (row.save == SaveRule::JpgDir && blankOrZeros(entry))
        entry = QStringLiteral("jpg\\");
    return fitText(entry, row.width);
}

// A row whose name is not in `values` is still written, as "0" or blanks for most kinds. Pass a
// full map, such as takeValues gives when it starts from the loaded values.
void spliceValues(core::Globals& g, const PositionTable& table, const FormValues& values)
{
    for (const PositionRow& row : table) {
        if (!row.isPosition())
            continue;
        const QVariant v = row.kind == Kind::Fixed ? QVariant() : values.value(row.name);
        if (isTouchString(row.string))
            g.settsmark(row.string.mid(1), row.pos, encodeValue(row, v));
        else
            g.setmark(row.string == u"m" ? QString() : row.string, row.pos, encodeValue(row, v));
    }
}

std::optional<QDate> rocDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})\\.(\\d{2})\\.(\\d{2})$"));
    // A new folder holds zeros there: no date.
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // "0095.01.01" becomes 1 January 2006. Year 0000 would give a valid date in 1911, so the year
    // is tested separately below.
    const QDate d(m.captured(1).toInt() + 1911, m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid() || m.captured(1).toInt() < 1)
        return std::nullopt;
    return d;
}

// Gives the first problem in table order, or an empty text when there is none. Blank entries pass.
QString entryProblem(const PositionTable& table, const FormValues& values, bool english)
{
    for (const PositionRow& row : table) {
        const QString t = values.value(row.name).toString().trimmed();
        if (t.isEmpty())
            continue;
        if (row.kind == Kind::Letter && core::toCp950(t.left(1)).size() != 1)
            return store::uiText(english, "%1的起始字元須為一個半形字元", "The start letter of %1 must be one single-byte character")
                .arg(row.item);
        if (row.kind == Kind::Date && !blankOrZeros(t) && !rocDate(t))
            return store::uiText(english, "%1須為民國日期,例:0095.01.01", "%1 must be a Republic of China date such as 0095.01.01")
                .arg(row.item);
    }
    return {};
}

QList<DefaultSetting> defaultSettings(const PositionTable& table)
{
    QList<DefaultSetting> rows;
    for (const PositionRow& row : table) {
        // A new folder's touch strings read "0" everywhere (padMarks).
        if (!row.isPosition() || isTouchString(row.string))
            continue;
        // The fallback is turned into the type encodeValue expects. For a check box just "1" means
        // set; handing over the text itself would make toBool true for other words as well.
        QVariant v;
        if (row.kind == Kind::Check)
            v = row.fallback == u"1";
        else if (row.kind == Kind::Option || row.kind == Kind::Spin)
            v = row.fallback.toInt();
        else
            v = row.fallback;
        rows.append({row.string, row.pos, encodeValue(row, v)});
    }
    return rows;
}

Result<QList<DefaultSetting>> newFolderDefaults()
{
    QList<DefaultSetting> all;
    // One unreadable table fails the whole call, so the caller does not get half of the defaults.
    for (const char* form : {"setstmark", "advmark"}) {
        auto table = formTable(QLatin1String(form));
        if (!table)
            return table.status();
        all += defaultSettings(table.value());
    }
    return all;
}

QString captionOf(const PositionRow& row, const QString& industryWord)
{
    // replace changes the text in place, so it works on a copy and the table keeps its "%w".
    QString caption = row.item;
    return caption.replace(QStringLiteral("%w"), industryWord);
}

bool isShown(const PositionRow& row, const FormValues& values)
{
    // A name not in `values` reads as 0, which hides the rows of both rules. A HexUnit row needs
    // both settings: format 6 and unit 1.
    const bool conversion = values.value(QStringLiteral("m282_slipfmt")).toInt() == 6;
    switch (row.show) {
    case ShowRule::Hex:
        return conversion;
    case ShowRule::HexUnit:
        return conversion && values.value(QStringLiteral("m306_hexunit")).toInt() == 1;
    case ShowRule::Always:
        break;
    }
    return true;
}

} // namespace vn::settings
