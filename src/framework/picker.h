#pragma once
// Pickers: a modal screen with one list (`showgrid`) over a read-only list
// view whose rows start at the form set's pkeyvalue. Opened with (value,
// row, column), it lists the codes from the value onwards and returns the
// chosen key with its field's full width, or "NOSHOW" when cancelled.
//
//   registry.add("seekctm", [](FormEnv& e) {
//       return std::make_unique<PickerForm>(e, "客戶查詢視窗", "ctm_sv",
//           QList<PickerColumn>{{"ctmno", "客戶代號"}, {"ctmname", "客戶名稱"}});
//   });

#include "framework/stdforms.h"

#include <QTableView>

class QPushButton;

namespace vn::framework {

struct PickerColumn {
    QString field;
    QString caption;
    // The display picture of a number column; empty: the field's decimals.
    QString picture = {};
    // A text shown cut to this many code-page-950 bytes, never splitting a
    // character; 0: whole.
    int bytes = 0;
};

// `showgrid`: the list with OK and cancel. The first column is the key.
class ShowGrid : public QWidget {
    Q_OBJECT
public:
    explicit ShowGrid(StdForms& form, QWidget* parent = nullptr);
    QTableView* grid1() const { return m_grid; }
    QPushButton* command1() const { return m_ok; }
    QPushButton* command2() const { return m_cancel; }

    // Shows the cursor with these columns (the first is the key).
    void setSource(store::Cursor* cursor, const QList<PickerColumn>& columns);
    // Double-click or Enter on a row's key cell, or OK on the current row.
    void pick(int row);
    void pickCurrent();
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    StdForms& m_form;
    QTableView* m_grid;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    store::Cursor* m_cursor = nullptr;
    QString m_keyField;
};

class PickerForm : public StdForms {
    Q_OBJECT
public:
    PickerForm(FormEnv& env, const QString& caption, const QString& viewName, QList<PickerColumn> columns,
               const QString& name = QStringLiteral("stdforms"));
    ShowGrid* showgrid() const { return m_grid; }
    store::Cursor* list() const;
    const QList<PickerColumn>& columns() const { return m_columns; }

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    QString m_view;
    QList<PickerColumn> m_columns;
    ShowGrid* m_grid;
};

} // namespace vn::framework
