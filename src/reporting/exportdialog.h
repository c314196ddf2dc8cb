#pragma once
// The export-to-file dialog of the preview window (`frmoptions`) with its
// options record (`cusoptions`), and the export runs of the preview
// toolbar's buttons: the report run again from its rows into a
// spreadsheet, word-processor, PDF, HTML, text or page file, or one JPG
// picture per page.

#include "reporting/reportsession.h"
#include "store/result.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vn::reporting {

struct ExportOptions {
    QString cPagescope;   // blank: all pages
    QString cTarget;      // XLS HTML PDF DOC XFF XML TXT TIF JPG
    QString coutputfile;  // blank after the dialog: cancelled
};

// The hint the toolbar gives the dialog for a target, in the chosen language.
QString exportHint(const QString& target, bool english);

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    ExportDialog(ExportOptions* options, const QString& hint, bool english, QWidget* parent = nullptr);

    QComboBox* formats() const { return m_format; }
    QLineEdit* fileField() const { return m_file; }
    QRadioButton* allOption() const { return m_all; }
    QRadioButton* pagesOption() const { return m_pages; }
    QLineEdit* pagesField() const { return m_range; }
    QLabel* hintLabel() const { return m_hint; }
    void generate();   // Command1 產生檔案
    void cancel();     // Command2 取消

protected:
    void reject() override;

private:
    ExportOptions* m_options;
    QComboBox* m_format;
    QLineEdit* m_file;
    QRadioButton* m_all;
    QRadioButton* m_pages;
    QLineEdit* m_range;
    QLabel* m_hint;
};

// Writes the report of the job by the layout to the options' file and target
// (JPG as the JPG run does), for the pages of the options' scope; a range is first shown
// in a wait window (not for HTML). A name without a folder is written in the
// session's default folder.
store::Status runExport(ReportSession& s, ReportJob& job, const QString& report, const ExportOptions& options);

// The JPG run: every page, named the main name (the file name without
// ".JPG"), the page number and ".JPG"; shows the count. Gives the count.
store::Result<int> runJpgExport(ReportSession& s, ReportJob& job, const QString& report, const ExportOptions& options);

// Writes pages already laid out (the report or a saved page file) to the
// options' file and target: XLS, DOC, PDF, HTML, TXT, XFF and XML for the
// pages of the scope, JPG as the JPG run does. `waitForRange` shows a range
// in a wait window first, as the toolbar's runs do. Fails for any other target.
store::Status exportDocument(ReportSession& s, ReportDocument& doc, const ExportOptions& options, bool waitForRange);

// The name given by the user, resolved against the session's default folder.
QString exportPath(ReportSession& s, const QString& fileName);

} // namespace vn::reporting
