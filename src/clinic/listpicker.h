#pragma once
// The clinic's small list windows over a list the caller prepared in
// memory (used values, slots with doctors, years): one grid, OK and quit.
// A pick answers the first column of the row; quit answers `quitValue`.

#include "framework/stdforms.h"

#include <QStringList>

class QStandardItemModel;
class QTableView;
class QPushButton;

namespace vn::clinic {

class ListPickerForm : public framework::StdForms {
    Q_OBJECT
public:
    // `columns` holds one list of texts per column.
    ListPickerForm(framework::FormEnv& env, const QString& name, const QString& caption, const QStringList& headers,
                   const QList<QStringList>& columns, const QString& quitValue, bool pickOnClick);

    QTableView* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }
    void pick(int row);
    void pickCurrent();
    void quit();
    void setCurrentRow(int row);

private:
    QStandardItemModel* m_model;
    QTableView* m_grid;
    QPushButton* m_ok;
    QPushButton* m_quit;
    QString m_quitValue;
};

// Opens a list window modally (through the env's runModal in tests) and
// answers what it answered.
QString pickFromList(framework::FormEnv& env, const QString& name, const QString& caption, const QStringList& headers,
                     const QList<QStringList>& columns, int currentRow = 0, const QString& quitValue = {}, bool pickOnClick = true);

} // namespace vn::clinic
