#pragma once
// A desktop that records what was asked of it and answers at once with
// what the test set beforehand, so no dialog ever waits for a person.

#include "framework/desktopservices.h"

#include <QList>

namespace vn::test {

struct RecordingDesktop : framework::DesktopServices {
    QString chosenFile;                     // what the file chooser answers
    QString pageScopeAnswer;                // what the page-range prompt answers
    QPair<int, int> typedPages{1, 100};     // what the page-number window answers
    bool programsStart = true;              // whether started programs start

    QList<QStringList> chooserAsked;        // prompt and filter of each choice
    QStringList promptCaptions;
    QStringList helpTopics;
    QList<bool> printerSetups;              // choose flag of each set-up
    QList<QPair<QString, QStringList>> started;
    QList<QPair<QString, int>> opened;

    QString chooseFile(QWidget*, const QString& prompt, const QString& filter) override
    {
        chooserAsked.append({prompt, filter});
        return chosenFile;
    }
    QString pageScope(QWidget*, const QString& caption) override
    {
        promptCaptions.append(caption);
        return pageScopeAnswer;
    }
    QPair<int, int> pageNumbers(QWidget*, int) override { return typedPages; }
    void showHelp(const QString& topic) override { helpTopics.append(topic); }
    void printerSetup(bool choose) override { printerSetups.append(choose); }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return programsStart;
    }
    void openFile(const QString& path, int gridlines) override { opened.append({path, gridlines}); }
};

} // namespace vn::test
