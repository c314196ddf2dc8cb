#pragma once
// `cmdmenu2`: the toolbar of the code-table screens, which edit a whole
// table at once in a detail grid: edit switches to editing, save writes
// every row in one transaction (after deleting the rows whose required
// field is blank), undo drops every change. No add, delete or navigator.

#include "framework/rightbutton.h"
#include "store/cursor.h"

#include "store/result.h"

#include <QWidget>
#include <array>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::framework {

class StdForms;

// pdelkey: holds for a row (cursor row from 0) that save deletes.
using RowCondition = std::function<bool(const store::Cursor& c, int row)>;
namespace delkey {
// The text field is blank.
RowCondition blank(const QString& field);
// Any of the text fields is blank.
RowCondition anyBlank(const QStringList& fields);
// The date field is the empty date.
RowCondition emptyDate(const QString& field);
} // namespace delkey

class CmdMenu2 : public QWidget {
    Q_OBJECT
public:
    explicit CmdMenu2(StdForms& form, QWidget* parent = nullptr, const QString& name = QStringLiteral("cmdmenu1"));

    QString ptablename = QStringLiteral("sales_v");
    RowCondition pdelkey = delkey::blank(QStringLiteral("salesno"));
    bool pviewdbf = true;

    std::function<bool()> beforeSave;    // false refuses the save (the screen's own message)
    // Inside the save's transaction, after every row is written: a failure
    // rolls the whole save back and is shown under the save's message.
    std::function<store::Status(store::Store&)> inSave;
    std::function<void()> seekprg;
    std::function<void()> printprg;
    std::function<bool(const QString& name)> openAdjust;
    QString cAdjPrgname;

    RightButton* savebtn() const { return m_b[0]; }
    RightButton* abortbtn() const { return m_b[1]; }
    RightButton* prnbtn() const { return m_b[2]; }
    RightButton* closebtn() const { return m_b[3]; }
    RightButton* editbtn() const { return m_b[4]; }
    RightButton* seabtn() const { return m_b[5]; }
    RightButton* showbtn() const { return m_b[6]; }

    // Viewing: search, edit, print and close on; editing: save and undo on.
    void setEditingState(bool editing);

    bool editClick();
    bool seaClick();
    bool prnClick();
    bool saveClick();
    void abortClick();
    void closeClick();
    void showClick();

private:
    store::Cursor* table() const;
    // Edit (mode 3), search and print (mode 2): the button's right, the mode, the hook.
    bool enterMode(RightButton* b, int mode, const std::function<void()>& hook);
    StdForms& m_form;
    std::array<RightButton*, 7> m_b{};
};

} // namespace vn::framework
