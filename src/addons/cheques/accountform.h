#pragma once
// The bank accounts `account` ("銀行基本資料管理系統") over `ck.account` in
// code order, with the query window `accousfmt`, the browse list
// `lookaccountbrs` and the picker `seekaccount`. The code is refused blank
// or taken inside the save; an account that cheques name is not deleted.
// Choosing a currency fills the rate only while it is 0.

#include "framework/browselist.h"
#include "framework/stdforms.h"

#include <QHash>
#include <memory>

class QComboBox;

namespace vn::framework {
class CmdMenu;
class FPointer;
class ScreenRegistry;
}

namespace vn::addons {

store::ViewDef accountBrowseSet();
framework::BrowseListDesign accountBrowseDesign();

class AccountForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit AccountForm(framework::FormEnv& env);
    ~AccountForm() override;
    store::Cursor* account() const;
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QString cAccno;
    // The currency list validated or left: its rate while the rate is 0.
    void currencyLeft();
    void search();
    void browse();
    void goToCode(const QString& code);

protected:
    store::Status openData() override;
    void load() override;

private:
    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    QHash<QString, QWidget*> m_fields;
    QComboBox* m_currency = nullptr;
    std::unique_ptr<framework::BrowseList> m_browse;
};

// `accousfmt` ("帳戶主檔查詢視窗"): a code on file answers it padded to ten;
// one not on file shows "W資料不在檔內" and answers blanks; blank or closed, blanks.
class AccountQueryForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit AccountQueryForm(framework::FormEnv& env);
    class QLineEdit* codeEdit() const { return m_code; }
    void ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    class QLineEdit* m_code;
};

void registerAccountScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
