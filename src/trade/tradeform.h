#pragma once
// The screen of every header–lines trade form (`output`, `output1`,
// `quot`): the document toolbar, the navigator, the header fields of its
// variant, the line grid and the grid's buttons, all calling the trade-
// document engine. The screen holds no rule of its own.
//
// Buttons that open another area's screen (customer and goods pickers,
// quick add, address input, print, browse list, label print, batch pick)
// open it by name through the registry and show disabled while no screen
// has that name.
//
// Opened with (pad, bar) or (pad, bar, customer): a customer starts a new
// document for that customer, only when the rights allow adding.

#include "framework/stdforms.h"
#include "trade/tradedoc.h"

#include <QHash>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::store {
struct ViewDef;
}

namespace vn::framework {
class BrowseList;
class CmdMenu;
class FPointer;
class XBrowse;
class DocumentLayout;
class OpKey;
class LookupEdit;
class EntryEdit;
}

namespace vn::trade {

struct DocumentBrowse;

class TradeForm : public framework::StdForms {
    Q_OBJECT
public:
    TradeForm(framework::FormEnv& env, const TradeVariant& variant);
    ~TradeForm() override;

    TradeDocument& document() { return *m_doc; }
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    framework::XBrowse* xbrowse() const { return m_grid; }
    // A button of the form by its object name ("ctmquery", "discbtn", "prnbtn" …).
    QPushButton* button(const QString& name) const;
    // The grid's columns as shown (fields, in order).
    QStringList gridFields() const;

    // The exchange area of the dialogs the form opens.
    QString cTradeno;
    QString cCtmno;
    QString cCtmtemp;
    QString cSelgoodno;
    QString cSelctmno;
    bool pshowunpay = false;

    // Commands a user reaches by buttons, callable without them.
    // The query window: a number not beginning "NOSHOW" becomes current.
    void query();
    // The customer query "....." (`outpcsfmt`): its answer goes into the
    // customer field, whose rules then run.
    void customerQuery();
    // "％": the discount dialog's answer applied to every line.
    void discountLines();
    // 代入報價: with a customer, one of his quotations from `lookquot1`;
    // without, a quotation or an earlier document from `choiceqt`.
    void copyIn();
    // The buying forms' pull: a requisition's lines into a purchase
    // (`lookprepo1` with a supplier, `choiceprepo` without), a purchase's
    // lines into a return (`lookinp1` with a supplier, else the typed
    // purchase number).
    void pullLines();
    // The purchase's goods cell from the supplier's goods (`getgoods1`).
    void supplierGoods();
    // 整批代入: the batch pick's ticked rows become lines.
    void batchInsert();
    // 覆製 on a quotation: a stored quotation from `quotadd` copied in.
    void copyQuotation();
    // The current line's remark window (`outrem`, `quotrem` on quotations).
    void lineRemark();
    // The customer's price history of the current line's goods (`lookprice`,
    // `lookcqpri`); a pick applies as the engine says, a cancel changes nothing.
    void priceHistory();
    // The price dialog on the current line (`getprice`, `getcqpri`).
    void priceDialog();
    // The goods query (`getgoods`) on the current line's goods cell: a code
    // it answers goes into the cell, whose leave rule then fills the line.
    void pickGoods();
    // The dialogs of the line cells while adding or editing: a right-click
    // on the goods (`getgoods`), name (the remark window), quantity (the
    // quantity calculator), price (`getprice`), cost (`getcost`) or tax
    // (`getotax`, `getqtax`) cell; a double-click on the price (the price
    // history) or the sales unit (`lookunchg`). The buying forms open the
    // supplier's goods (`getgoods1`), their own calculators (`getiqty`,
    // `getibqty`, `getpoqty`) and tax popups (`getitax`, `getibtax`,
    // `getpotax`), and no price or cost dialog.
    void cellRightClicked(const QString& field);
    void cellDoubleClicked(const QString& field);
    // The unit conversions of the current line's stock unit (`lookunchg`).
    void chooseUnit();
    void costDialog();
    void quantityDialog();
    void taxDialog();
    // "..." 將單價含稅轉未稅 while adding or editing.
    void taxIncludedToNet();
    // 收據註記: browse mode only, with the edit right.
    void receiptMark();
    // 刷條碼: shows the scanning field (and in browse mode the price look-up).
    void startScan();
    // One completed entry of the scanning field; an empty one ends scanning.
    void scanned(const QString& text);
    bool scanning() const;
    QLineEdit* scanField() const { return m_scan; }
    QLabel* scanGoodsLabel() const { return m_scanGoods; }
    QLabel* scanPriceLabel() const { return m_scanPrice; }
    // The calendar for the document date (adding and editing).
    void calendar();
    // The focus keys: the field's entry, or the grid for "grid".
    void focusTo(const QString& field);
    // The customer's details the header shows beside the code (the open
    // balance in place of the mobile with `pshowunpay`).
    QString customerInfo();
    // The header entry of a field, or nullptr.
    QWidget* headerField(const QString& field) const;
    // The tax type's options (三聯, 二聯, 零稅), or nullptr.
    framework::OpKey* taxType() const { return m_taxType; }
    // Leaving the customer field (the picker's answer is taken unchecked).
    bool customerLeft(bool picked = false);

    // Sales returns: the lines of one sale (代入銷貨單資料: the customer's
    // sales through `lookoutp1`, or the sale in 出貨單號), the batch pick
    // `opgoodaddo`, the tax popup `getobtax` and the quantity calculator
    // `getobqty` on the current line.
    void takeSaleLines();
    void batchPick();
    void taxPopup();
    void quantityPopup();

protected:
    store::Status openData() override;
    void load() override;
    void afterStart(const QVariantList& args) override;

private:
    void addTaxIncludedButton();
    // "..." appends what the address input (`getaddr`) answers to the delivery address.
    void addAddressButton();
    void buildHeader();
    QWidget* taxOptions(QWidget* box, const QString& caption, const QString& alias);
    void buildGrid();
    void buildButtons();
    // "發票列印": the shown document handed to the e-invoice printing system.
    void handOffInvoice();
    // "收現金": cash for the shown document's open rest, through `getmoney`.
    void takeCash();
    // The browse button: the form's browse list, then the picked document.
    // The list's window is built on the first use and kept for the later ones.
    void browseDocuments(const DocumentBrowse& b);
    void buildReturnButtons();
    QPushButton* addButton(const QString& name, const QString& caption, const QString& opens, const std::function<void()>& click);
    void enableByRegistry();
    void cellLeft(int row, int column);

    const TradeVariant& m_variant;
    std::unique_ptr<TradeDocument> m_doc;
    std::unique_ptr<framework::BrowseList> m_browse;
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    framework::XBrowse* m_grid = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;     // button name → the screen it opens
    QStringList m_gridFields;
    int m_lastColumn = 0;
    int m_lastRow = 0;
    QLineEdit* m_scan = nullptr;
    QLabel* m_scanGoods = nullptr;
    QLabel* m_scanPrice = nullptr;
    QWidget* m_headerBox = nullptr;
    framework::DocumentLayout* m_layout = nullptr;
    QLabel* m_customerInfo = nullptr;
    framework::OpKey* m_taxType = nullptr;
    void showCustomer();
    void buildCommands();
};

// The browse set of the returns' browse list: every field of the return,
// its customer's and staff member's names and its voucher's date, entry
// date and memo.
store::ViewDef returnBrowseSet();

// The grid columns of a variant: 10 or 8 for sales documents, 9 or 7 for
// quotations, by whether costs are shown.
QStringList tradeGridFields(const TradeVariant& variant, bool costsShown);

} // namespace vn::trade
