#pragma once
// The windows over the document query class: the query windows
// (`outpsfmt`, `quosfmt`), their result lists (`lookoutp`, `lookquot`,
// `lookoutp1`) and the pickers (`seekoutp`, `seekquot`). Each is thin: its
// OK and cancel call the query class and answer by the windows'
// convention (a number, or text beginning "NOSHOW").

#include "framework/picker.h"
#include "framework/stdforms.h"
#include "trade/documentquery.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

class DocumentQueryForm : public framework::StdForms {
    Q_OBJECT
public:
    DocumentQueryForm(framework::FormEnv& env, const DocumentQueryKind& kind, const QString& caption, const QString& listForm);
    QLineEdit* numberEdit() const { return m_number; }
    QLineEdit* partyEdit() const { return m_party; }
    QLineEdit* fromEdit() const { return m_from; }
    QLineEdit* toEdit() const { return m_to; }
    QLineEdit* userFieldEdit(int k) const { return m_udf.value(k - 1); }
    // The kind's reference number (a visit's registration); null when it has none.
    QLineEdit* referenceEdit() const { return m_reference; }
    // Its "...": the kind's reference picker from the first number on; an
    // answer other than empty or "NOSHOW" goes into the field.
    void referenceQuery();
    // The "..." beside the party of a kind with a party picker: its answer
    // (other than empty or "NOSHOW") into the party field with its name.
    void partyQuery();
    // Whether the party came from the picker (matched whole).
    bool partyPicked = false;
    void ok();
    void cancel();
    // "....." of the receipt query: the customer query's code into the party field.
    void customerQuery();
    QPushButton* customerQueryButton() const { return m_customerQuery; }
    // Query windows with their own labels: leaving the number fills party,
    // name and dates from its document (a number not on file is said so and
    // kept, or refused by a strict kind) and switches the range fields off;
    // leaving the party shows its name. False when the number is refused.
    bool numberLeft();
    void partyLeft();
    QLabel* partyNameLabel() const { return m_partyName; }

protected:
    void afterStart(const QVariantList& args) override;

private:
    // A strict kind's switches while typing.
    void typed();
    const DocumentQueryKind& m_kind;
    QString m_listForm;
    QLineEdit* m_number;
    QLineEdit* m_party;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QList<QLineEdit*> m_udf;
    QLineEdit* m_reference = nullptr;
    QPushButton* m_referenceQuery = nullptr;
    QPushButton* m_partyQuery = nullptr;
    QPushButton* m_customerQuery = nullptr;
    QLabel* m_partyName = nullptr;
};

// A result list over rows handed to it (the first argument: the rows as
// maps with number, date, party, partyName, value0 …; the last column
// shows value `lastValue`). A pick answers the
// number's first ten characters; cancel answers `cancelAnswer`.
class DocumentListForm : public framework::StdForms {
    Q_OBJECT
public:
    DocumentListForm(framework::FormEnv& env, const QString& caption, const QStringList& captions, QString cancelAnswer, int lastValue = 2,
                     bool answersValue = false, const QString& name = QStringLiteral("stdforms"));
    QTableWidget* list() const { return m_list; }
    void pick(int row);
    // OK: the current row, or `emptyAnswer` on an empty list.
    void pickCurrent();
    void cancel();
    // The row map's keys shown in each column ("number", "date", "party",
    // "partyName", "value0" …); unset: the documents' layout.
    void setCells(const QStringList& keys) { m_cells = keys; }
    // A picker of `kind`: opened with (start value, row, column), it lists the
    // documents from the start value by pickDocuments().
    void setPicker(const DocumentQueryKind* kind) { m_picker = kind; }
    // What OK answers on an empty list; null: OK does nothing there.
    void setEmptyAnswer(const QString& answer) { m_emptyAnswer = answer; }
    // A double-click picks on the columns up to `last` (from 0); unset: the number and the date.
    void setPickColumns(int last) { m_pickLast = last; }

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_list;
    QString m_cancel;
    int m_lastValue;
    bool m_answersValue;       // the price lists answer the row's first value, not its number
    QStringList m_cells;
    const DocumentQueryKind* m_picker = nullptr;
    QString m_emptyAnswer;
    int m_pickLast = 1;
    QStringList m_numbers;
    QVariantList m_values;
};

// `choiceqt`: a quotation number or a sales document number, not both.
// Answers a map {quotno, tradeno}, each padded to ten (blank when not chosen).
class ChoiceQtForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChoiceQtForm(framework::FormEnv& env);
    QLineEdit* quotEdit() const { return m_quot; }
    QLineEdit* tradeEdit() const { return m_trade; }
    bool ok();
    void cancel();

private:
    QLineEdit* m_quot;
    QLineEdit* m_trade;
};

// The rows as a list window takes them.
QVariantList documentRowsArgument(const QList<DocumentRow>& rows);

void registerDocumentQueryScreens(framework::ScreenRegistry& registry);

// `choiceprepo` ("請購單資料選擇視窗"): one requisition number, checked
// against the stored requisitions; OK answers it padded to ten (ten blanks
// when empty), cancel empty text.
class ChoicePrepoForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChoicePrepoForm(framework::FormEnv& env);
    QLineEdit* numberEdit() const { return m_number; }
    bool ok();
    void cancel();

private:
    QLineEdit* m_number;
};

// The requisition, purchase, purchase-return and payment members
// (purchasequeryforms.cpp).
void registerPurchaseQueryScreens(framework::ScreenRegistry& registry);

} // namespace vn::trade
