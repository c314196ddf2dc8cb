#pragma once
// `preout` ("預收款管理系統"): one prepayment receipt per screen. The
// screen binds `preout_v` and its buttons to the receipt's rules
// (`PrepaymentDocument`) and holds none of its own.
//
// Opened with (pad, bar[, customer[, mode]]): a customer starts a new
// receipt for him at once when the rights allow adding and the mode is 1
// (or not given). The cheque window `preoutckin`, the query `preoutsfmt`,
// the browse list `lookpreoutbrs` and the print window `ppreout` open by
// name through the registry.

#include "addons/documentform.h"
#include "addons/prepayments/prepayment.h"

#include <QHash>
#include <memory>

class QLineEdit;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class Combo;
class DocumentLayout;
class FPointer;
class ScreenRegistry;
}

namespace vn::addons {

// The read-only customer and staff fields are `info` by their field names
// (`ctmname`, `fax1`, `enddate`, `tel1`, `mobtel`, `salesname`).
class PreoutForm : public AddonDocumentForm {
    Q_OBJECT
public:
    explicit PreoutForm(framework::FormEnv& env);
    ~PreoutForm() override;

    PrepaymentDocument& document() { return *m_doc; }

    QString cCashino;
    QString cCtmno;
    QString lcCashino;

    // What the buttons and fields do, callable without them.
    void query();           // the search button: `preoutsfmt`
    void browse();          // the navigator's browse button: `lookpreoutbrs`
    void print();           // `ppreout`
    void cheque();          // "票": `preoutckin`
    void customerQuery();   // the customer query button: `ctmsfmt`
    void amountLeft();      // one of the five amounts left
    bool dateLeft();        // false: back to the date
    void currencyChosen(const QString& curtype);
    void showInfo() override;

protected:
    store::Status openData() override;
    void load() override;
    void afterStart(const QVariantList& args) override;

private:
    void buildFields();
    void enableButtons();
    bool adding() const { return pcondflag == framework::ScreenMode::Adding; }
    bool editing() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }

    std::unique_ptr<PrepaymentDocument> m_doc;
    framework::Combo* m_currency = nullptr;
    QList<QWidget*> m_pointWidgets;
};

// The browse set of every stored prepayment with its customer's name.
store::ViewDef prepaymentBrowseSet();

// `preout` and its companions: `preoutckin`, `preoutsfmt`, `lookpreout`,
// `seekpreout`, `lookpreoutbrs`, `ppreout`.
void registerPrepaymentScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
