#pragma once
// The layout designer: a layout's bands and objects on a page, objects
// moved and sized with the mouse, a properties panel, save and preview;
// and the script editor with its compile check.

#include "reporting/layout.h"
#include "reporting/reportsession.h"

#include <QDialog>
#include <QGraphicsRectItem>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vn::reporting {

class LayoutDesigner : public QDialog {
    Q_OBJECT
public:
    // Opens the layout file, or starts a new layout when there is none.
    LayoutDesigner(ReportSession& s, const QString& path, QVariantMap variables = {}, QWidget* parent = nullptr);

    Layout& layout() { return m_layout; }
    const QString& loadError() const { return m_error; }
    QGraphicsScene* scene() const { return m_scene; }

    // Adds an object of the kind to the band (index into layout().bands).
    void addObject(ObjectKind kind, int band);
    // The object shown selected, as (band, object), or (-1, -1).
    QPair<int, int> selected() const;
    void select(int band, int object);
    void deleteSelected();
    // Takes the panel's values into the selected object.
    void applyProperties();
    // Writes positions and sizes back from the page into the layout.
    void syncFromScene();
    store::Status save();
    // The layout as it stands, laid out over no rows, for a look.
    std::shared_ptr<ReportDocument> previewDocument();

    // Panel fields, for tests.
    QDoubleSpinBox* xField() const { return m_x; }
    QDoubleSpinBox* wField() const { return m_w; }
    QLineEdit* valueField() const { return m_value; }
    QLineEdit* exprField() const { return m_expr; }

private:
    void rebuild();
    void showProperties();
    int currentBand() const;

    ReportSession& m_s;
    QString m_path;
    QVariantMap m_variables;
    Layout m_layout;
    QString m_error;
    QGraphicsScene* m_scene;
    QGraphicsView* m_view;
    QComboBox* m_band;
    QLabel* m_kind;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h, *m_size;
    QLineEdit *m_value, *m_expr;
    QComboBox* m_align;
    QCheckBox* m_bold;
    ReportTable m_noRows;
};

class ScriptEditor : public QDialog {
    Q_OBJECT
public:
    // Opens the script, empty when the file is missing; saving creates it.
    ScriptEditor(const QString& path, bool english, QWidget* parent = nullptr);
    QPlainTextEdit* text() const { return m_text; }
    store::Status save();
    // Compiles the text as saved; the result shows in the editor's status line.
    store::Status check();

private:
    QString m_path;
    bool m_english;
    QPlainTextEdit* m_text;
    QLabel* m_status;
};

} // namespace vn::reporting
