#pragma once
// The report preview window (`vnpreview`): the report's pages with zoom and
// page moves under the program's toolbar (`tbrpreviewer`): print with a
// page range, find, export to files, open a saved page file, e-mail.

#include "reporting/exportdialog.h"
#include "reporting/reportsession.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace vn::reporting {

// Shows one page of a document at a zoom; lays out only the page shown.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    void setDocument(std::shared_ptr<ReportDocument> doc);
    void setPage(int index);
    void setZoom(double zoom);
    int pageIndex() const { return m_page; }
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::shared_ptr<ReportDocument> m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
};

class ReportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    ReportPreviewWindow(ReportSession& s, ReportJob& job, const QString& report, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    const QString& preportname() const { return m_report; }
    ReportJob& pworkalias() { return m_job; }
    // The document shown: the report, or the page file opened since.
    ReportDocument* shown() const { return m_shown.get(); }
    bool holdsPageFile() const { return bool(m_oreport); }
    PageView* view() const { return m_view; }
    QToolBar* toolbar() const { return m_toolbar; }

    // Toolbar actions, callable by tests. A window opened without a report
    // (a page file viewer) prints and exports the pages it shows.
    void printReport();
    bool exportTo(const QString& target);
    // The window's own Export (no toolbar button): asks the options without a
    // hint and writes the pages shown, for the range given, to the target.
    bool exportShown(const QString& target);
    bool openPageFile(const QString& path);
    void openPageFileAsked();
    void mail();
    void find(const QString& text);
    void goToPage(int index);

    // What asks the export options (the export dialog unless replaced).
    std::function<bool(ExportOptions&, const QString& hint)> askOptions;
    // What opens a new message in the mail client; false when there is none.
    std::function<bool()> vnmail;

private:
    void buildToolbar();
    bool hasReport() const { return !m_report.trimmed().isEmpty(); }
    bool reportFailure(const store::Status& st);
    void updatePageLabel();

    ReportSession& m_s;
    ReportJob& m_job;
    QString m_report;
    std::shared_ptr<ReportDocument> m_rendered;
    std::shared_ptr<ReportDocument> m_oreport;
    std::shared_ptr<ReportDocument> m_shown;
    QToolBar* m_toolbar = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoom = nullptr;
};

} // namespace vn::reporting
