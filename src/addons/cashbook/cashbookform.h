#pragma once
// The income-and-expense book's screens: the book form `cash` ("收支帳款
// 管理系統") over the book engine (cashbookdoc.h) with its query window
// `cashsfmt` and list `lookcash`, the browse list `lookcashbrs` (every
// line with its item, customer and goods names), the number picker
// `seekcash`; the item grid `costi` ("費用科目基本資料建立") with the item
// picker `seekcosti` and the multi-select chooser `costisel`.

#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vn::framework {
class BrowseList;
class CmdMenu;
class FPointer;
class LookupEdit;
class ScreenRegistry;
class XBrowse;
class DocumentLayout;
}

namespace vn::store {
struct ViewDef;
}

namespace vn::addons {

class CashBookDocument;

class CashForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CashForm(framework::FormEnv& env);
    ~CashForm() override;

    CashBookDocument& document() { return *m_doc; }
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    framework::XBrowse* xbrowse() const { return m_grid; }
    QLabel* staffName() const { return m_staffName; }

    // The exchange areas of the windows the form opens.
    QString cTradeno;
    QString lcTradeno;

    // 查詢: `cashsfmt`; an answer not beginning "NOSHOW" becomes current
    // (the first document when none has it).
    void query();
    // The navigator's browse button: `lookcashbrs`, then the picked document.
    void browse();
    // 列印: `pcashfmt` on the current document.
    void print();
    // 萬年曆 (adding and editing).
    void calendar();
    // A double-click on a summary cell (adding and editing): a phrase.
    void pickPhrase(int row);

protected:
    store::Status openData() override;
    void load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader();
    void buildGrid();
    bool entering() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }

    std::unique_ptr<CashBookDocument> m_doc;
    std::unique_ptr<framework::BrowseList> m_browse;
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    framework::XBrowse* m_grid = nullptr;
    framework::DocumentLayout* m_layout = nullptr;
    QLabel* m_staffName = nullptr;
    QPushButton* m_calendar = nullptr;
    QObject* m_dateBox = nullptr;
};

// `cashsfmt` ("收支帳款查詢處理"): a number, or the documents of a date
// range listed in `lookcash` per line. Answers a number, ten blanks when
// the list was closed without a pick, or "NOSHOW" and four blanks.
class CashQueryForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CashQueryForm(framework::FormEnv& env);
    framework::LookupEdit* numberEdit() const { return m_number; }
    QLineEdit* fromEdit() const { return m_from; }
    QLineEdit* toEdit() const { return m_to; }
    // The number left: the range is off while it holds a number.
    void numberLeft();
    void ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    framework::LookupEdit* m_number;
    QLineEdit* m_from;
    QLineEdit* m_to;
};

// `costisel` ("科目資料選取視窗"): the rows handed to it (a list of maps
// of itemno, itemname, selmark), the ticks taken by click. OK (or a
// double-click or Enter on a number) sets `lcItem_str` to the ticked item
// numbers, each trimmed and followed by a comma, in the rows' order, and
// answers it; cancel empties `lcItem_str` and answers "NOSHOW".
class CostiSelForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CostiSelForm(framework::FormEnv& env);
    QTableWidget* grid() const { return m_grid; }
    void setTicked(int row, bool ticked);
    void ok();
    void cancel();
    QString lcItem_str;

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_grid;
};

// Every book line with its item, customer and goods names, for `lookcashbrs`.
store::ViewDef cashBrowseSet();

void registerCashBookScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
