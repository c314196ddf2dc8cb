#pragma once
// The desktop services of the program: the file chooser, the page prompts,
// the help, printer set-up (on the report output's printer, which stays the
// printer of later output), starting programs and opening files with their
// associated program.

#include "framework/desktopservices.h"

namespace vn::core {
struct Globals;
}
namespace vn::reporting {
class ReportSession;
}

namespace vn::shell {

class Desktop : public framework::DesktopServices {
public:
    explicit Desktop(core::Globals& g) : m_g(g) {}
    // The report output whose printer the printer set-up works on.
    void setReports(reporting::ReportSession* reports) { m_reports = reports; }

    QString chooseFile(QWidget* parent, const QString& prompt, const QString& filter) override;
    QString pageScope(QWidget* parent, const QString& caption) override;
    QPair<int, int> pageNumbers(QWidget* parent, int total) override;
    void showHelp(const QString& topic) override;
    void printerSetup(bool choose) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void openFile(const QString& path, int gridlines) override;

private:
    core::Globals& m_g;
    reporting::ReportSession* m_reports = nullptr;
};

} // namespace vn::shell
