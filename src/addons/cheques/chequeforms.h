#pragma once
// The cheque forms `checkin` ("應收票據處理") and `checkout` ("應付票據處理")
// on one class, each a table of caption → field → entry over its register
// in number order, with their query windows (`chkinsfmt`, `chkoutsfmt`),
// result lists (`lookchkin`, `lookchkout`), browse lists (`lookchkinbrs`,
// `lookchkoutbrs`), pickers (`seekchkin`, `seekchkout`) and the one-cheque
// print `pcheckout`. The toolbar writes the row; its save and delete checks
// are the register's (cheques.h): a blank or taken number is refused, and
// while a stored receipt (payment) carries the cheque its settlement's
// fields are read-only here and the cheque is not deleted.

#include "addons/cheques/cheques.h"
#include "framework/browselist.h"
#include "framework/fieldtable.h"
#include "framework/stdforms.h"
#include "trade/documentquery.h"

#include <QHash>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class FPointer;
class OpKey;
class PrtSeter;
class ScreenRegistry;
}

namespace vn::addons {

struct ChequeFormDef {
    const ChequeRegister& reg;
    const char* title;
    framework::MenuPosition function;
    const char* picker;        // "seekchkin"
    const char* query;         // "chkinsfmt"
    const char* browse;        // "lookchkinbrs"
    const char* print;         // "pcheckout", or nullptr (no print button)
    const char* partyPicker;   // "seekctm"
    const char* partyQuery;    // "ctmsfmt"
    // The form's fields in their order; the Lookup without a picker is the
    // cheque's number, looked up in its register.
    QList<framework::HeaderField> fields;
};
const ChequeFormDef& checkinFormDef();
const ChequeFormDef& checkoutFormDef();

// The bank accounts as the drop-downs list them: code, name, account number.
struct AccountChoice {
    QString accno, accname, bkaccno;
};
store::Result<QList<AccountChoice>> accountChoices(store::Store& st);
// Fills `box` with a blank row and the accounts in `columns` (1 to 3) columns;
// its current text is the code.
void fillAccountBox(QComboBox& box, const QList<AccountChoice>& accounts, int columns);

// The browse sets: every cheque with its party's and account's names, the
// status text, the out-of-town mark and the remark's first 200 characters.
store::ViewDef chequeBrowseSet(const ChequeRegister& reg);
framework::BrowseListDesign chequeBrowseDesign(const ChequeRegister& reg);

class ChequeForm : public framework::StdForms {
    Q_OBJECT
public:
    ChequeForm(framework::FormEnv& env, const ChequeFormDef& def);
    ~ChequeForm() override;

    const ChequeFormDef& def() const { return m_def; }
    store::Cursor* cheque() const;
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QString shownName(const QString& key) const;
    QPushButton* partyQueryButton() const { return m_partyQuery; }
    // The stored receipt (payment) that carries the current cheque, or empty.
    QString carriedBy() const { return m_carriedBy; }

    QString cCheckno;
    // Entering an empty due date (or the issue date of an issued cheque) fills the working date.
    void fieldEntered(const QString& name);
    // A change of the due date or the clearing days: the expected date again.
    void recomputeExpected();
    // Leaving the party code: its name (and an issued cheque's payee).
    void partyLeft();
    // Leaving the account: its name.
    void accountLeft();
    // "...": the party query, then the code field.
    void partyQuery();
    void search();
    void browse();
    void print();
    // Goes to the cheque numbered `number`, or to the first (or last) in number order.
    void goToNumber(const QString& number, bool lastWhenMissing);

protected:
    store::Status openData() override;
    void load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void afterNew();
    void showNames();
    void lockSettlementFields();
    const ChequeFormDef& m_def;
    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QLabel*> m_names;
    QPushButton* m_partyQuery = nullptr;
    QString m_carriedBy;
    std::unique_ptr<framework::BrowseList> m_browse;
};

// `pcheckout` ("應付票據列印"): the issued cheque named in its field on the cheque form.
class ChequePrintForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChequePrintForm(framework::FormEnv& env);
    framework::PrtSeter* prtseter() const { return m_bar; }
    QWidget* numberField() const;
    QString number() const;
    void setNumber(const QString& number);
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::PrtSeter* m_bar;
    QLineEdit* m_number;
};

// `chkinsfmt` ("應收票據查詢") and `chkoutsfmt` ("應付票據資料查詢"): a typed
// number answers itself (on file or not); otherwise the cheques of the
// range (due or issue date), of one account and one whole party code when
// given, go to the result list, whose pick (or blanks) is the answer.
// Cancel answers "NOSHOW".
class ChequeQueryForm : public framework::StdForms {
    Q_OBJECT
public:
    ChequeQueryForm(framework::FormEnv& env, const ChequeFormDef& def);
    trade::DocumentQuery query() const;
    void setQuery(const trade::DocumentQuery& q);
    QLineEdit* numberEdit() const { return m_number; }
    QLineEdit* partyEdit() const { return m_party; }
    QLabel* partyNameLabel() const { return m_partyName; }
    // The date kind: "到期日" fills the range with the first and last due
    // date, "開票日" with the first and last issue date (today without cheques).
    void fillRange();
    void ok();
    void cancel();
    void partyQuery();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void numberChanged();
    void showPartyName();
    const ChequeFormDef& m_def;
    const trade::DocumentQueryKind& m_kind;
    QLineEdit* m_number;
    QLineEdit* m_party;
    QLabel* m_partyName;
    QPushButton* m_partyQuery;
    framework::OpKey* m_byIssue;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QComboBox* m_bank;
};

void registerChequeForms(framework::ScreenRegistry& registry);

} // namespace vn::addons
