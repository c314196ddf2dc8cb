/*
 * Supplies report code with folders, temporary paths, the printer and message boxes from the
 * session's globals. Folders are worked out at each call, while the printer is made on first use
 * and then kept.
 */
#include "reporting/reportsession.h"
#include "core/resourcedir.h"

#include "core/names.h"

#include <QDir>
#include <QPrinter>

namespace vn::reporting {

ReportSession::ReportSession(core::Globals& g, framework::DesktopServices& desktop, std::unique_ptr<ReportDevices> devices)
    : m_g(g), m_desktop(desktop), m_devices(std::move(devices))
{
}

// Defined here, where QPrinter is a complete type, as the unique_ptr's deletion needs.
ReportSession::~ReportSession() = default;

QString ReportSession::layoutFolder() const { return m_g.layoutsDir(); }
QString ReportSession::scriptFolder() const { return m_g.scriptsDir(); }
QString ReportSession::pictureFolder() const { return m_g.picturesDir(); }
QString ReportSession::installedScriptFolder() const { return core::resourceDir() + QStringLiteral("/scripts"); }
QString ReportSession::defaultFolder() const { return m_g.home.isEmpty() ? QDir::currentPath() : m_g.home; }

QString ReportSession::tempFolder() const
{
    QString folder = m_g._xtemppath;
    if (folder.isEmpty())
        folder = QDir::tempPath() + u'/';
    // tempfile() appends the bare name directly, so "/tmp/x" must become "/tmp/x/".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString ReportSession::tempfile()
{
    // Each call overwrites the alias, so a caller needing the bare name reads it before the next.
    m_g._xalias = core::uniqueName();
    return tempFolder() + m_g._xalias;
}

QPrinter& ReportSession::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

int ReportSession::msgbox(const QString& text) { return core::msgbox(m_g, text); }

} // namespace vn::reporting
