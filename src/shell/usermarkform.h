#pragma once
// The user and rights screen `usermark` (caption "系統權限設定"): the user
// record over `usermark_v` (row buffered) and the user's rights rows over
// `useritem_v` (table buffered), seeded from the function table of the
// edition. What the toolbar's hooks do is in useraccounts.h.

#include "framework/stdforms.h"

class QLineEdit;

namespace vn::framework {
class ChkBox;
class CmdMenu;
class FGetKey;
class FPointer;
class GetKey;
class XBrowse;
}
namespace vn::store {
class Cursor;
}

namespace vn::shell {

class UserMarkForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit UserMarkForm(framework::FormEnv& env);

    store::Cursor* users() const;
    store::Cursor* items() const;
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    framework::FPointer* fpointer() const { return m_fpointer; }
    framework::XBrowse* xbrowse() const { return m_grid; }
    framework::ChkBox* updateStaff() const { return m_staff; }
    // The password as typed; blank keeps the stored one.
    QLineEdit* passwordField() const { return m_password; }

    // The user id on the screen (cLogno of the print window and the browse list).
    QString cLogno;
    // The 可用 box of a shown row (from 1) ticked or unticked by the user.
    bool clickUsable(int position, bool on);
    // 瀏灠: the browse list when it is registered; it answers the chosen id.
    void browseUsers();
    // 列印: the print window over what the screen holds.
    void printUser();

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    void afterNew();
    void afterEdit();
    bool beforeSave();
    store::Status inSave(store::Store& st);
    store::Status inDelete(store::Store& st);
    void showStoredPassword();

    framework::CmdMenu* m_cmdmenu;
    framework::FPointer* m_fpointer;
    framework::FGetKey* m_key;
    framework::XBrowse* m_grid;
    framework::ChkBox* m_staff;
    framework::GetKey* m_telidno;
    QLineEdit* m_password;
    bool m_followingUsable = false;   // the 可用 box is changing the row's other boxes
};

} // namespace vn::shell
