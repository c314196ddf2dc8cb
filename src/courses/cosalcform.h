#pragma once
// `cosalc` (the industry word + "訂單管理系統"): the course order screen, a
// thin face over CourseOrder. The document toolbar and the navigator over
// `cosalc_v`, the header fields (currency, rate, company and payment terms
// only with main 278 "1"), the fourteen line columns over `cositem_v`, and
// the buttons: the customer query "...", the calendar, "付款" (browse mode,
// after its four checks), "預收" (browse mode; hidden by 5:147 "0"),
// "分期" (hidden by 5:151 "0"), "銷貨" (the order's sales document, made by
// hand) and "明細" of a line. 修改 first tells when the order's sales
// document is posted. A button whose window
// is not registered shows disabled.
//
// Opened with (pad, bar, customer): a non-blank customer starts a new
// order for him, when the rights allow adding.
//
// `cosalc_temp`, the earlier form (no menu entry opens it): the same screen
// over the earlier order engine, without the doctor, with department and
// project as plain texts shown with the currency fields, the customer
// checked only for being on file, and 修改 and 刪除 refused while the
// order's sales document exists.
//
// `lookcosalcbrs` ("服務訂單資料瀏覽"): the navigator's browse list over every
// order with its customer's and salesperson's names.

#include "courses/courseorder.h"
#include "framework/browselist.h"
#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QLabel;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class FPointer;
class ScreenRegistry;
class XBrowse;
}

namespace vn::courses {

class CosalcForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CosalcForm(framework::FormEnv& env, OrderForm form = OrderForm::Current);
    ~CosalcForm() override;

    CourseOrder& order() { return *m_order; }
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    framework::XBrowse* xbrowse() const { return m_grid; }
    // A header field's widget by its field name ("salcno", "curtype" …).
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    // The grid's fields (or shown values) in column order.
    QStringList gridFields() const { return m_gridFields; }
    // The customer's name, telephone and fax as the header shows them.
    QString customerShown() const;

    // The exchange area of the windows the screen opens.
    QString cSalcno;
    QString cCtmno;
    QString cTradeno;

    // Commands a user reaches by buttons, callable without them.
    void query();            // 查詢: `cosalcsfmt`, then the order it answers
    void browse();           // the navigator's browse list
    void customerQuery();    // "...": `ctmsfmt`
    void calendar();         // the order date's calendar
    void payment();          // "付款"
    void prepayment();       // "預收"
    void instalments();      // "分期"
    void lineRows();         // "明細" of the current line
    void taxDialog();        // a right click on the tax box: `getotax`
    void convert();          // "銷貨": the stored order's sales document
    // Leaving the customer field: false keeps the focus there.
    bool customerLeft();
    // Leaving a grid cell (row from 1, grid column from 1) runs its rule.
    void cellLeft(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    store::Status openData() override;
    void load() override;
    void afterStart(const QVariantList& args) override;

private:
    void buildHeader();
    void buildGrid();
    void buildButtons();
    QPushButton* addButton(const QString& name, const QString& caption, const QString& opens, void (CosalcForm::*click)());
    void enableByRegistry();
    void showCustomer();
    bool editing() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }
    bool earlier() const { return m_order->form() == OrderForm::Earlier; }
    void goToAnswer(const QString& number);

    std::unique_ptr<CourseOrder> m_order;
    std::unique_ptr<framework::BrowseList> m_browse;
    framework::CmdMenu* m_cmd = nullptr;
    framework::FPointer* m_pointer = nullptr;
    framework::XBrowse* m_grid = nullptr;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;   // button → the window it opens
    QStringList m_gridFields;
    QHash<QString, QLabel*> m_shown;   // ctmname, tel1, fax1, salesname
    int m_lastRow = 0, m_lastColumn = 0;
    // The order's sales document as the save began: one the save made is
    // told after it.
    QString m_saleBefore;
};

// The browse set of `lookcosalcbrs`: every order field with the customer's
// and salesperson's names, the tax kind's text and the remark's first 100
// characters.
store::ViewDef courseOrderBrowseSet();
framework::BrowseListDesign courseOrderBrowseDesign();

void registerCourseOrderScreens(framework::ScreenRegistry& registry);

} // namespace vn::courses
