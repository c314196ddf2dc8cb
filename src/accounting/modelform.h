#pragma once
// The entry-model screen `model`: a model's number and purpose name above
// its lines (account, debit and credit amount sources, party mark,
// remark), with the buttons of a document and the navigator over the
// models. A face over the voucher engine's entry-model kind: the grid shows
// the engine's line buffer and writes each edited cell back to it; every
// button is a public function.

#include "accounting/entrymodels.h"
#include "accounting/voucherdocument.h"
#include "framework/stdforms.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vn::accounting {

class ModelForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ModelForm(framework::FormEnv& env);

    // The model the entry holds now.
    EntryModel model() const { return bufferModel(voucher); }
    const QStringList& stored() const { return m_stored; }

    bool newClick();
    bool editClick();
    bool saveClick();
    void abortClick();
    bool deleteClick();
    // By value: callers pass numbers of the stored list, which this reads again.
    bool goTo(QString modelno);
    // Search: modelsfmt, then the model it answers (the first when no
    // model has that number); a cancelled query leaves the form as it was.
    bool searchClick();
    // Print: pmodel. Adjust: the form's adjust dialog (print layout, labels).
    void printClick();
    void adjustClick();
    void browseClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    // The amount sources the grid's drop-downs offer, in stored order.
    const QList<QPair<int, QString>>& sourceList() const { return m_sourceList; }
    // Appends a blank line numbered after the last.
    void addLine();
    // The grid's row buttons on the line at `row` (from 0), while adding or
    // editing: a blank line after it and a copy at the foot renumber every
    // line 1 to n; deleting renumbers them when 26 is "0". False outside
    // adding and editing, or for a row that is not there (inserting into an
    // empty grid adds the first line).
    bool insertLine(int row);
    bool deleteLine(int row);
    bool copyLine(int row);

    QLineEdit* numberEdit = nullptr;
    QLineEdit* nameEdit = nullptr;
    QTableWidget* linesGrid = nullptr;
    QPushButton *newButton = nullptr, *editButton = nullptr, *deleteButton = nullptr, *saveButton = nullptr,
                *abortButton = nullptr, *searchButton = nullptr, *printButton = nullptr, *adjustButton = nullptr,
                *addLineButton = nullptr, *deleteLineButton = nullptr, *copyLineButton = nullptr;
    // The number the query window answered ("NOSHO…" when cancelled).
    QString cModelno;
    VoucherDocument voucher;

protected:
    store::Status openData() override;
    void load() override;

    // The grid and header shown again from the engine's buffers.
    void showModel();

private:
    // A grid cell edited: its value written to the engine's line.
    void cellEdited(int row, int column);
    // The account and source names of one grid row from its codes.
    void showNames(int row);
    void applyButtons();
    void readStored();
    // The grid's current line, or the last when none is current.
    int currentLine() const;

    QStringList m_stored;
    int m_current = -1;
    bool m_filling = false;
    QHash<int, QString> m_sources;   // sg.dbsource names by code
    QList<QPair<int, QString>> m_sourceList;   // the same in stored order, for the drop-downs
};

} // namespace vn::accounting
