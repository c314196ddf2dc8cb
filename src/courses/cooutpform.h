#pragma once
// `cooutp` (the industry word + "服務管理系統", "服務消費管理系統" with main
// 339 "2"): the course service record, a thin face over CourseService. The
// document toolbar and navigator over `cooutp_v`; the header fields (the
// warehouse only with 5:155 "1", currency and rate only with main 278
// "1"); three pages: "服務明細" over `coopitem_v`, "用料明細" over
// `coopitemg_v` and "備註". Buttons: the customer query, "..." beside the
// address (`getaddr`) and the service staff (`moresales`), the calendar,
// the balance import (`cooutps`), "轉銷貨單" and "付款單" (browse mode; the
// receipt under the right of 05-07). A right click on a line's service
// bonus opens `moreaprice`. A window that is not registered shows its
// button disabled.
//
// The customer's verification code is never shown: staff type the code the
// customer says and the form answers whether it matches.
//
// Opened with (pad, bar, customer): a non-blank customer starts a new
// record for him, when the rights allow adding.

#include "courses/courseservice.h"
#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vn::framework {
class BrowseList;
class CmdMenu;
class FPointer;
class ScreenRegistry;
class XBrowse;
}

namespace vn::courses {

class CooutpForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CooutpForm(framework::FormEnv& env);
    ~CooutpForm() override;

    CourseService& service() { return *m_service; }
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::XBrowse* lineGrid() const { return m_lines; }
    framework::XBrowse* materialGrid() const { return m_materials; }
    QTabWidget* pages() const { return m_pages; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    QStringList lineFields() const { return m_lineFields; }
    // The customer's name, telephone and fax as the header shows them.
    QString customerShown() const;

    // The exchange area of the windows the screen opens.
    QString cTradeno;
    QString lcTradeno;   // the record the print window prints
    QString lcCtmno;
    int lnOk = 0;

    // Commands a user reaches by buttons, callable without them.
    void query();
    void browse();
    void print();
    void customerQuery();
    void address();
    void staff();
    void calendar();
    void importBalances();
    void convert();
    void payment();
    void bonuses();
    // The verification code typed: the answer as the form shows it.
    QString checkCode(const QString& typed);
    bool customerLeft();
    void cellLeft(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    store::Status openData() override;
    void load() override;
    void afterStart(const QVariantList& args) override;

private:
    void buildHeader();
    void buildPages();
    void buildButtons();
    QPushButton* addButton(const QString& name, const QString& caption, const QString& opens, void (CooutpForm::*click)());
    void enableByRegistry();
    void showCustomer();
    bool editing() const { return pcondflag == 1 || pcondflag == 3; }

    std::unique_ptr<CourseService> m_service;
    framework::CmdMenu* m_cmd = nullptr;
    framework::FPointer* m_pointer = nullptr;
    framework::XBrowse* m_lines = nullptr;
    framework::XBrowse* m_materials = nullptr;
    QTabWidget* m_pages = nullptr;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QString> m_opens;
    QStringList m_lineFields;
    QHash<QString, QLabel*> m_shown;
    QLineEdit* m_code = nullptr;
    QLabel* m_codeAnswer = nullptr;
    std::unique_ptr<framework::BrowseList> m_browse;
};

void registerCourseServiceScreens(framework::ScreenRegistry& registry);

} // namespace vn::courses
