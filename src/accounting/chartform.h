#pragma once
// The chart of accounts form `items`: a working copy of the chart in a
// grid, edited a code range at a time and saved through chart.h (range
// replaced in one transaction, with its checks); the add dialog's add; the
// search by prefix. Thin over chart.h: every action is a method.

#include "accounting/chart.h"
#include "framework/stdforms.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vn::accounting {

class ChartForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChartForm(framework::FormEnv& env);

    // Browse: the whole chart. Edit: the accounts of [from, to]; both codes
    // blank is refused ("W請選擇欲查詢或修改之科目代號!").
    bool editRange(const QString& from, const QString& to);
    // The working copy as the grid holds it.
    QList<Account> rows() const;
    void setRows(const QList<Account>& rows);
    // Saves the edited range; false when refused (the message has been
    // shown; the form stays in edit mode).
    bool save();
    void undo();
    // The add dialog's OK: one new account; false when refused.
    bool addAccount(const Account& account);
    // The search: the grid goes to the first account with the prefix;
    // "S無此查詢資料" when none.
    bool search(const QString& prefix);
    // The totals below the grid.
    std::pair<store::Decimal, store::Decimal> totals() const;

    // The buttons: edit asks the range (itemsqry), search the code or
    // prefix (itemsfmt), add opens additems, print the chart print pitems.
    bool editClick();
    bool searchClick();
    void addClick();
    void printClick();
    // The grid's cell left while editing: a blank kind takes the code's
    // first two characters, a side other than "+", "-" or blank is refused
    // and blanked, the kind's name is shown, the totals follow the balances.
    void cellLeft(int row, int column);
    // The grid's row buttons, only while editing: a blank row after the
    // last, the current row deleted, the current row copied to the end.
    bool insertRow();
    bool deleteRow();
    bool copyRow();
    // The kind cell of `row`: its picker seekkind (double-click, F2) puts
    // the chosen kind in; a typed kind not in the kinds table is refused
    // with "此資料不在檔內" (false).
    bool pickKind(int row);
    bool kindValid(int row);

    QTableWidget* grid = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* insertButton = nullptr;    // scmdbtn1 .. scmdbtn3
    QPushButton* deleteButton = nullptr;
    QPushButton* copyButton = nullptr;
    QLabel* debitTotal = nullptr;
    QLabel* creditTotal = nullptr;
    QString xlocalbitemno, xlocaleitemno;
    // The code or prefix the search dialog answered.
    QString cItemno;

protected:
    void load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void afterStart(const QVariantList& args) override;

private:
    void reload(const QString& from = {}, const QString& to = {});
    void showButtons();
    void goToPrefix(const QString& prefix);
    QString kindName(const QString& kindno);
};

} // namespace vn::accounting
