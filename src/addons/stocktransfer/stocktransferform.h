#pragma once
// The warehouse transfer screen `tran`: the document toolbar and the
// navigator, the header (number, date, out-warehouse, staff, remark), the
// seven-column line grid, and the helpers 代分倉, 整批代入 and the barcode
// panel; every action calls the transfer engine (stocktransferdoc.h).
// Screens it opens by name (`seektran`, `transfmt`, `ptran`, `ogoodadd`,
// `tritemrem`) show disabled while no screen has that name.

#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QLineEdit;
class QPushButton;
class QComboBox;
class QLabel;

namespace vn::framework {
class BrowseList;
class CmdMenu;
class FPointer;
class XBrowse;
class DocumentLayout;
class ScreenRegistry;
}

namespace vn::addons {

class TransferDocument;

class TransferForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit TransferForm(framework::FormEnv& env);
    ~TransferForm() override;

    TransferDocument& document() { return *m_doc; }
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    framework::XBrowse* xbrowse() const { return m_grid; }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }

    // The exchange area of the windows the form opens.
    QString cTradeno;

    // The current line's remark window `tritemrem` (its `desc2`), in the form's mode.
    void lineRemark();
    // 萬年曆: the calendar for the transfer date (adding and editing).
    void calendar();
    // 代分倉 (adding and editing).
    void fillFromStock();
    // 整批代入: the bulk pick `ogoodadd` on a work set, its ticked goods as lines.
    void bulkPick();
    // 條碼 opens the panel, 取消 closes it; a scan is one completed entry.
    void openScanPanel();
    void closeScanPanel();
    void scanned(const QString& text);
    // 修改 on the last scan, and the typed quantity taken.
    void editScannedQuantity();
    void scannedQuantityEntered();
    bool scanPanelOpen() const;
    QComboBox* panelWarehouse() const { return m_panelWarehouse; }
    QLineEdit* barcodeField() const { return m_barcode; }
    QLineEdit* quantityField() const { return m_quantity; }
    // 查詢: the query window `transfmt`; a number not beginning "NOSHOW"
    // becomes current (the first transfer when none has it).
    void query();
    // The navigator's browse button: `looktranbrs`, then the picked transfer.
    void browse();

protected:
    store::Status openData() override;
    void load() override;

private:
    void buildHeader();
    void buildGrid();
    void buildHelpers();
    // The change log's entry of a toolbar action without an outcome.
    void logAction(const QString& button) const;
    bool entering() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }

    std::unique_ptr<TransferDocument> m_doc;
    std::unique_ptr<framework::BrowseList> m_browse;
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    framework::XBrowse* m_grid = nullptr;
    framework::DocumentLayout* m_layout = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    QWidget* m_panel = nullptr;
    QComboBox* m_panelWarehouse = nullptr;
    QLineEdit* m_barcode = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLabel* m_lastGoods = nullptr;
    QString m_lastScanned;
};

// `tran` on its menu row.
void registerTransferScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
