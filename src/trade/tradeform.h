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
class QPushButton;

namespace vn::framework {
class CmdMenu;
class FPointer;
class XBrowse;
class LookupEdit;
class EntryEdit;
}

namespace vn::trade {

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
    // The current line's remark window (`outrem`, `quotrem` on quotations).
    void lineRemark();
    // The customer's price history of the current line's goods (`lookprice`,
    // `lookcqpri`); a pick applies as the engine says, a cancel changes nothing.
    void priceHistory();
    // The price dialog on the current line (`getprice`, `getcqpri`).
    void priceDialog();
    // Leaving the customer field (the picker's answer is taken unchecked).
    bool customerLeft(bool picked = false);

protected:
    store::Status openData() override;
    void load() override;
    void afterStart(const QVariantList& args) override;

private:
    void buildHeader();
    void buildGrid();
    void buildButtons();
    // "發票列印": the shown document handed to the e-invoice printing system.
    void handOffInvoice();
    QPushButton* addButton(const QString& name, const QString& caption, const QString& opens, const std::function<void()>& click);
    void enableByRegistry();
    void cellLeft(int row, int column);
    bool show(const store::Status& s) const;

    const TradeVariant& m_variant;
    std::unique_ptr<TradeDocument> m_doc;
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    framework::XBrowse* m_grid = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;     // button name → the screen it opens
    QStringList m_gridFields;
    int m_lastColumn = 0;
    int m_lastRow = 0;
};

// The grid columns of a variant: 10 or 8 for sales documents, 9 or 7 for
// quotations, by whether costs are shown.
QStringList tradeGridFields(const TradeVariant& variant, bool costsShown);

} // namespace vn::trade
