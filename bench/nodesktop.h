/*
 * Answers every desktop request at once without opening a window or starting a program: choices
 * come back empty, the page range is 1 to 1, a program start reports false, and the rest do
 * nothing.
 */
#pragma once
// A desktop that the benchmarks' screens never ask anything.

#include "framework/desktopservices.h"

namespace vn::bench {

struct NoDesktop : framework::DesktopServices {
    QString chooseFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString pageScope(QWidget*, const QString&) override { return {}; }
    QPair<int, int> pageNumbers(QWidget*, int) override { return {1, 1}; }
    void showHelp(const QString&) override {}
    void printerSetup(bool) override {}
    bool startProgram(const QString&, const QStringList&) override { return false; }
    void openFile(const QString&, int) override {}
};

} // namespace vn::bench
