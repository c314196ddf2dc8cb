#pragma once
// The transfer batch screen: one class for the seven kinds of
// transferkinds.h. It holds the batch being prepared (transfer.h) and
// shows it: the header, the documents page with its ticks and totals, the
// journal page with the model, the grouping and the generate button, and
// the buttons of a batch (new, search, delete, save, abort, print, close)
// with the navigator over the stored batches. A stored batch is only
// viewed, printed or deleted. Every button is a public function, so tests
// drive the screen without clicks.

#include "accounting/transfer.h"
#include "framework/stdforms.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace vn::accounting {

class TransferForm : public framework::StdForms {
    Q_OBJECT
public:
    TransferForm(framework::FormEnv& env, const TransferKind& kind);

    const TransferKind& kind() const { return m_kind; }
    TransferBatch& batch() { return m_batch; }
    // The stored batch numbers the navigator moves over.
    const QStringList& stored() const { return m_stored; }

    // ---- the buttons ----
    bool newClick();
    bool loadClick();
    bool generateClick();
    bool saveClick();
    void abortClick();
    bool deleteClick();
    void selectAllClick();
    void searchClick();
    void printClick();
    void browseClick();
    // By value: callers pass numbers of the stored list, which this reads again.
    bool goTo(QString tranno);
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    // A number typed into the documents grid; a tick changed.
    bool typeNumber(int row, const QString& number);
    void setTicked(int row, bool ticked);
    // The journal page's row buttons (kinds whose lines are edited by hand):
    // a blank line after `row`, `row` removed, a copy of `row` at the end;
    // the lines are numbered 1..n again afterwards.
    void insertLine(int row);
    void deleteLine(int row);
    void copyLine(int row);

    QLineEdit* trannoEdit = nullptr;
    QDateEdit* datadateEdit = nullptr;
    QDateEdit* bdateEdit = nullptr;
    QDateEdit* edateEdit = nullptr;
    QLineEdit* partyEdit = nullptr;
    QLabel* partyNameLabel = nullptr;
    QLineEdit* monthEdit = nullptr;
    QLineEdit* modelEdit = nullptr;
    QRadioButton* groupingButtons[3] = {};
    QTabWidget* pages = nullptr;
    QTableWidget* documentsGrid = nullptr;
    QTableWidget* linesGrid = nullptr;
    QLabel* documentTotals = nullptr;
    QLabel* lineTotals = nullptr;
    QPushButton* loadButton = nullptr;
    QPushButton* generateButton = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton *insertLineButton = nullptr, *deleteLineButton = nullptr, *copyLineButton = nullptr;
    QPushButton *newButton = nullptr, *searchButton = nullptr, *deleteButton = nullptr, *saveButton = nullptr,
                *abortButton = nullptr, *printButton = nullptr, *closeButton = nullptr, *browseButton = nullptr;

protected:
    store::Status openData() override;
    void load() override;

private:
    void readHeader();
    void showBatch();
    void showDocuments();
    void showLines();
    void showTotals();
    void applyButtons();
    void readStored();
    void lineEdited(int row, int column);
    void documentEdited(int row, int column);
    bool adding() const { return pcondflag == framework::ScreenMode::Adding; }

    const TransferKind& m_kind;
    TransferSettings m_settings;
    TransferBatch m_batch;
    QStringList m_stored;
    int m_current = -1;
    bool m_filling = false;
    bool m_actionsOn = false;   // load and generate
};

// Registers the seven batch screens under their form names and functions.
void registerTransferScreens(framework::ScreenRegistry& registry);

} // namespace vn::accounting
