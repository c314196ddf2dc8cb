#pragma once
// The entry-model screen `model`: a model's number and purpose name above
// its lines (account, debit and credit amount sources, party mark,
// remark), with the buttons of a document and the navigator over the
// models. The rules are entrymodels.h; every button is a public function.

#include "accounting/entrymodels.h"
#include "framework/stdforms.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vn::accounting {

class ModelForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ModelForm(framework::FormEnv& env);

    EntryModelEdit& model() { return m_model; }
    const QStringList& stored() const { return m_stored; }

    bool newClick();
    bool editClick();
    bool saveClick();
    void abortClick();
    bool deleteClick();
    bool goTo(const QString& modelno);
    void browseClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    // Appends a blank line numbered after the last.
    void addLine();

    QLineEdit* numberEdit = nullptr;
    QLineEdit* nameEdit = nullptr;
    QTableWidget* linesGrid = nullptr;
    QPushButton *newButton = nullptr, *editButton = nullptr, *deleteButton = nullptr, *saveButton = nullptr,
                *abortButton = nullptr, *searchButton = nullptr, *printButton = nullptr, *addLineButton = nullptr;

protected:
    store::Status openData() override;
    void load() override;

private:
    void readScreen();
    void showModel();
    void applyButtons();
    void readStored();

    EntryModelEdit m_model;
    QStringList m_stored;
    int m_current = -1;
    bool m_filling = false;
    QHash<int, QString> m_sources;   // sg.dbsource names by code
};

} // namespace vn::accounting
