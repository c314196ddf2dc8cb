#pragma once
// `cashin` ("銷貨應收沖帳管理系統"): one receipt from one customer settled
// against his open sales documents, returns and course instalments. The
// screen binds the receipt's header, its document and return grids and its
// buttons to the receipt's rules (`ReceiptDocument`); it holds no rule of
// its own.
//
// Popups and windows of other areas (`cardno`, `pointmemo`, `cashtrd`,
// `outpcsfmt`, `lookcashibrs`, `pcashin`) open by name through the
// registry and their buttons show disabled while no screen has that name.
//
// Opened with (pad, bar) or (pad, bar, customer): a customer starts a new
// receipt with his open documents loaded and his whole prepayment, when
// the rights allow adding.

#include "framework/stdforms.h"
#include "trade/receipt.h"

#include <QHash>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace vn::framework {
class CmdMenu;
class DocumentLayout;
class FPointer;
class XBrowse;
class ScreenRegistry;
}

namespace vn::trade {

class CashinForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CashinForm(framework::FormEnv& env);
    ~CashinForm() override;

    ReceiptDocument& document() { return *m_doc; }
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    framework::XBrowse* documentGrid() const { return m_docGrid; }
    framework::XBrowse* returnGrid() const { return m_retGrid; }
    // A button by its object name ("loadbtn", "autobtn", "checkbtn", "cardbtn", "instbtn", "pointbtn", "ctmquery").
    QPushButton* button(const QString& name) const;
    QLabel* customerName() const { return m_name; }

    // The exchange area of the windows the form opens.
    QString cCashino;
    QString cCtmno;
    QString lcTemp_ctmno;
    Decimal lnTemp_amount;

    // Commands a user reaches by buttons, callable without them.
    void query();             // the search button: `cashinsfmt`
    void customerQuery();     // "....." : `outpcsfmt`
    bool customerLeft(bool picked = false);
    void loadOpen();          // "代入未沖"
    void spread();            // "自動沖帳"
    void cheque();            // "票據明細": `cashckin`
    void card();              // "刷卡卡號": `cardno`
    void instalments();       // "分期明細": `cashtrd`
    void points();            // "點數明細": `pointmemo`
    void amountLeft();        // one of the six typed amounts was left
    // The date accepted while adding: the dated number's preview, or the
    // question when the date is empty (false: back to the date).
    bool dateLeft();

protected:
    store::Status openData() override;
    void load() override;
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QChar numberingMode() const;
    QString amountPicture() const;
    void buildHeader();
    void buildGrids();
    void buildButtons();
    QPushButton* addButton(const QString& name, const QString& caption, const QString& opens, const std::function<void()>& click);
    void enableButtons();
    void showRowInfo();
    bool adding() const { return pcondflag == framework::ScreenMode::Adding; }
    bool editing() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }

    std::unique_ptr<ReceiptDocument> m_doc;
    framework::DocumentLayout* m_layout = nullptr;
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    framework::XBrowse* m_docGrid = nullptr;
    framework::XBrowse* m_retGrid = nullptr;
    QTabWidget* m_pages = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_number = nullptr;
    QLabel* m_docInfo = nullptr;
    QLabel* m_retInfo = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;
};

void registerCashin(framework::ScreenRegistry& registry);

} // namespace vn::trade
