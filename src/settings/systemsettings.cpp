/*
 * Carries the settings form's values into the globals and the settings file. Program values are
 * taken first, then the checks run, and only then are the strings copied, spliced, cut and
 * written. This order lets a refusal return with the strings untouched, while a failed write
 * restores them from the copies.
 */
#include "settings/systemsettings.h"

#include "core/changelog.h"
#include "core/settingsfile.h"

namespace vn::settings {

using store::Status;

namespace {

constexpr int kSavedLength = 400;

// markString is asked for the main string by a blank, not by 'm'; digits pass unchanged.
QChar stringName(char c) { return c == 'm' ? QChar(u' ') : QChar(QLatin1Char(c)); }

void logStep(const core::Globals& g, const QString& command)
{
    // The change log never fails its caller; a lost line does not stop a save.
    (void)core::insertlog(g, QString::fromUtf16(kSystemSettingsCaption), QString(), command, QString());  // logged
}

} // namespace

QString temporaryFolder(const QString& entry)
{
    const QString t = entry.trimmed();
    if (t.isEmpty() || t.endsWith(u'\\') || t.endsWith(u'/'))
        return t;
    // "D:\tmp" becomes "D:\tmp\", "/var/tmp" becomes "/var/tmp/", and a bare "tmp" gets "/".
    return t + (t.contains(u'\\') ? u'\\' : u'/');
}

Status saveSystemSettings(core::Globals& g, const PositionTable& table, const FormValues& values)
{
    logStep(g, QStringLiteral("s參數設定-START"));

    g.tempBase = temporaryFolder(values.value(QStringLiteral("_xtemppath")).toString());
    g._xbkdisk = values.value(QStringLiteral("_xbkdisk")).toString().trimmed();
    g._xbkdir = values.value(QStringLiteral("_xbkdir")).toString().trimmed();
    // Without this test a missing colour would be stored as 0, which is black.
    if (values.contains(QStringLiteral("_xformrgb")))
        g._xformrgb = values.value(QStringLiteral("_xformrgb")).toInt();

    // Options hold their number minus one, so 6 is the seventh sales format.
    if (values.value(QStringLiteral("m282_slipfmt")).toInt() == 6 && values.value(QStringLiteral("m306_hexunit")).toInt() == 1
        && values.value(QStringLiteral("m307_hexunitname")).toString().trimmed().isEmpty())
        return Status::fail(QStringLiteral("S 為十六進位制，單位不可為空白"));
    if (const QString problem = entryProblem(table, values, g.english()); !problem.isEmpty())
        return Status::fail(u'S' + problem);

    QHash<char, QByteArray> before;
    for (char c : kCutStrings)
        before.insert(c, *g.markString(stringName(c)));
    // These two are not cut to length but are restored as well. Rollback covers just the strings
    // copied here, so a table row for another string needs its name added.
    for (char c : {'3', '8'})
        before.insert(c, *g.markString(stringName(c)));

    spliceValues(g, table, values);
    for (char c : kCutStrings)
        g.markString(stringName(c))->truncate(kSavedLength);

    if (Status saved = core::saveSettings(g); !saved.isOk()) {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            *g.markString(stringName(it.key())) = it.value();
        return saved;
    }
    // Reached only after a successful write; a refused or failed save logs START without END.
    logStep(g, QStringLiteral("s參數設定-END"));
    return Status::ok();
}

} // namespace vn::settings
