/*
 * Reads the touch settings by string name and 1-based position, and saves edited ones. Some
 * positions belong to the system's settings, so position() and character() first decide which
 * store holds what is asked. The typed getters sit on position(): they trim, convert and put a
 * fallback in place of an empty or zero value. Saving checks the entries, splices them into the
 * globals and then writes these out, undoing the splice when the write fails.
 */
#include "touch/touchsettings.h"

#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "settings/positiontable.h"
#include "store/texts.h"

#include <QDir>
#include <QSysInfo>

namespace vn::touch {

QChar TouchSettings::nameOf(const QString& string)
{
    // Only the first letter counts, in lower case: " J1" becomes 'j', and a blank name means the
    // main string.
    const QString n = string.trimmed().toLower();
    return n.isEmpty() ? QChar(u'm') : n.at(0);
}

bool TouchSettings::sharedWithSystem(QChar n, int pos)
{
    if (n == u'm')
        return pos == core::m31_datetype || pos == core::m40_password || pos == trade::m250_qtydec
               || pos == trade::m251_pricedec || pos == trade::m252_amountdec || pos == trade::m274_levelprice
               || pos == trade::m328_costbase;
    return n == u'0' && pos == core::m0_97_english;
}

QString TouchSettings::position(const QString& string, int pos, int len) const
{
    const QChar n = nameOf(string);
    // A range is read from the system's settings only when every position in it is shared; a mixed
    // range comes wholly from the touch string.
    bool shared = len >= 1;
    for (int p = pos; p < pos + len && shared; ++p)
        shared = sharedWithSystem(n, p);
    if (shared)
        return n == u'm' ? m_g.getmark(pos, len) : m_g.getNmark(QString(n), pos, len);
    return m_g.gettsmark(QString(n), pos, len);
}

std::optional<QChar> TouchSettings::character(QChar name, int pos) const
{
    const QChar n = name.toLower();
    const QByteArray* s = sharedWithSystem(n, pos) ? m_g.markString(n) : m_g.touchMarkString(n);
    if (!s || pos < 1 || pos > s->size())
        return std::nullopt;
    const char byte = s->at(pos - 1);
    if (static_cast<unsigned char>(byte) < 0x80)
        return QChar(QLatin1Char(byte));
    // Half of a double-byte character reads as its text does.
    const QString t = position(QString(n), pos);
    return t.isEmpty() ? std::nullopt : std::optional<QChar>(t.at(0));
}

int TouchSettings::number(const QString& string, int pos, int len) const
{
    const QString text = position(string, pos, len).trimmed();
    int value = 0;
    // Reading stops at the first character that is not a digit: "12a" gives 12, "a12" and blanks
    // give 0. There is no overflow check; the longest field read here has nine digits, which an
    // int still holds.
    for (QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

QString TouchSettings::viewerPath() const
{
    const QString path = position(QStringLiteral("j"), tsj_1_viewer, 200).trimmed();
    // Only a path that names its folder: a bare name would be looked up
    // along the search path, where anything of that name could stand.
    return !path.isEmpty() && QDir::isAbsolutePath(path) ? path : QString();
}

QString TouchSettings::walkInCustomer() const
{
    return position(QStringLiteral("j"), tsj_201_walkin, 10).trimmed();
}

QString TouchSettings::tileClass() const
{
    const QString name = position(QStringLiteral("j"), tsj_211_tileclass, 10).trimmed().toLower();
    return name.isEmpty() ? QStringLiteral("thobj") : name;
}

int TouchSettings::polePort() const { return number(QStringLiteral("j"), tsj_221_poleport, 2); }

int TouchSettings::eightDigitPort() const { return number(QStringLiteral("j"), tsj_223_eightport, 2); }

TouchSettings::OrderingLayout TouchSettings::orderingLayout() const
{
    // Whatever is neither "1" nor "2", an unset position included, means tiles.
    const QString c = position(QStringLiteral("j"), tsj_271_layout);
    if (c == u"1")
        return OrderingLayout::Kinds;
    if (c == u"2")
        return OrderingLayout::MenuPages;
    return OrderingLayout::Tiles;
}

bool TouchSettings::areaTablePlan() const { return is(QStringLiteral("j"), tsj_272_areaplan, u'1'); }

int TouchSettings::claimStaleMinutes() const
{
    const int m = number(QStringLiteral("j"), tsj_442_stale, 3);
    return m > 0 ? m : 30;
}

int TouchSettings::colourAt(int pos, int fallback) const
{
    const int c = number(QStringLiteral("j"), pos, 9);
    // Zero counts as not set, so a stored 0 yields the fallback colour.
    return c > 0 ? c : fallback;
}

QString TouchSettings::station() const
{
    const QString name = position(QStringLiteral("j"), tsj_231_station, 40).trimmed();
    if (!name.isEmpty())
        return name;
    // The host name is cut to 40 characters, the same length as the setting it stands in for.
    return QSysInfo::machineHostName().left(40);
}

store::Status saveTouchSettings(core::Globals& g, const QList<settings::PositionRow>& table,
                                const QHash<QString, QVariant>& values)
{
    const bool english = g.english();
    if (const QString problem = settings::entryProblem(table, values, english); !problem.isEmpty())
        return store::Status::fail(u'S' + problem);
    for (const settings::PositionRow& row : table) {
        // An empty viewer path passes; a filled one must be absolute, the same rule viewerPath()
        // applies when reading.
        if (row.string != u"tj" || row.pos != tsj_1_viewer)
            continue;
        const QString path = values.value(row.name).toString().trimmed();
        if (!path.isEmpty() && !QDir::isAbsolutePath(path))
            return store::Status::fail(store::uiText(english, "S第二螢幕程式須為完整路徑(例:/opt/tsscreen2/tsscreen2)",
                                                     "SThe second-screen program must be given by its full path "
                                                     "(for instance /opt/tsscreen2/tsscreen2)"));
    }
    // The copy is taken before the splice, so a failed save can put the session back to what it
    // held; without it the running program would go on with values that were not saved.
    const core::Globals before = g;
    settings::spliceValues(g, table, values);
    if (store::Status saved = core::saveSettings(g); !saved) {
        g = before;
        return saved;
    }
    return store::Status::ok();
}

} // namespace vn::touch
