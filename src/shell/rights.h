#pragma once
// The rights model. Each function that carries rights has one fixed
// function number `funno` "PP-BB" (pad and bar), the same in every menu
// variant, so an industry or edition change never turns one function's
// right into another's. The function table (compiled in from
// resources/menus/functions.tsv) lists them with their name, remark, form
// names and editions; it is also the template of a new user's rights rows.
//
// What a right text says is answered by one function, core::functionRight,
// for menus, desktops, isgetright and every screen: passwords off and a
// single user hold every right; in user-table mode a function the login
// loaded no right text for is denied.

#include "core/globals.h"
#include "framework/stdforms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::shell {

struct FunctionRow {
    QString funno;        // "18-03"
    QString funname;      // unique: rights are carried over by it
    QString rem;
    QStringList forms;    // the screens that belong to it (lower case)
    QString editions;     // "all", "001" (with accounting) or "other"
};

// Every function of the table, in its order.
const QList<FunctionRow>& functionTable();

// "PP-BB" with a pad from 1 to 60 and a bar from 1 to 200; nullopt for any
// other text (blank, malformed, out of range).
std::optional<framework::MenuPosition> parseFunno(const QString& funno);
QString funnoText(framework::MenuPosition position);

// The function a screen belongs to, by its form name; none for pickers and
// dialogs. A screen serving several functions (the add-on settings, one
// function a page) belongs to the one its opening pair names, else to the
// first of them.
std::optional<framework::MenuPosition> functionOfForm(const QString& form, const QVariantList& args = {});
// Lets the registry find the function of screens registered without one.
void installFunctionTable(framework::ScreenRegistry& registry);

// The edition code (main 253, 262, 374); "001" is the edition with accounting.
QString editionCode(const core::Globals& g);
// The functions of the running edition: the template of a user's rights rows.
QList<FunctionRow> rightsTemplate(const core::Globals& g);

// A function's name as the running industry says it: the table writes the
// word for courses as 療程, shown as 課程 or 服務 where the industry uses
// that word. Display only: rights are carried over by the stored name.
QString shownFunctionName(const core::Globals& g, const QString& funname);

// Functions with a fixed number of their own.
inline constexpr framework::MenuPosition kMaintenanceFunction{core::kAdministratorPad, core::kAdministratorBar};   // 系統資料索引
inline constexpr framework::MenuPosition kPasswordFunction{18, 3};      // 系統密碼設定

} // namespace vn::shell
