/*
 * Sets up the shared code-table screen for the slot table and puts its own pass ahead of the
 * inherited save check: codes are normalised in the grid's cursor, then searched for repeats, and
 * a false result stops the save.
 */
#include "clinic/rgtimeform.h"

#include "clinic/timeslots.h"
#include "core/messages.h"
#include "framework/cmdmenu2.h"
#include "store/cursor.h"

namespace vn::clinic {

namespace {

masters::CodeTableSpec slotTable()
{
    masters::CodeTableSpec s;
    s.formName = QStringLiteral("rgtime");
    s.caption = QStringLiteral("時段資料建立處理");
    s.view = QStringLiteral("rgtime_v");
    s.master = QStringLiteral("rg.rgtime");
    s.keyField = QStringLiteral("hrno");
    s.columns = {{QStringLiteral("hrno"), QStringLiteral("時段代號")}, {QStringLiteral("btime"), QStringLiteral("時段(起)")},
                 {QStringLiteral("etime"), QStringLiteral("時段(迄)")}, {QStringLiteral("rem"), QStringLiteral("說明")}};
    return s;
}

} // namespace

RgtimeForm::RgtimeForm(framework::FormEnv& env) : CodeTableForm(env, slotTable())
{
    function = framework::MenuPosition{17, 2};
    // The order matters: prepareSave() sees codes already normalised and free of repeats, and &&
    // keeps it from running once prepareSlots() has refused.
    cmdmenu()->beforeSave = [this] { return prepareSlots() && prepareSave(); };
}

bool RgtimeForm::prepareSlots()
{
    store::Cursor* c = table();
    if (!c)
        return false;
    const int field = c->fieldIndex(QStringLiteral("hrno"));
    for (int row = 0; row < c->reccount(); ++row) {
        if (c->state(row) == store::RowState::Deleted)
            continue;
        const QString code = c->valueAt(row, field).toString();
        if (code != slotCode(code))
            if (!showFailure(c->setValueAt(row, field, slotCode(code))))
                return false;
    }
    // Must follow the loop: if slotCode() turns a1 into A1, rows holding a1 and A1 only become
    // equal once the first is rewritten.
    if (auto dup = masters::duplicateCode(*c, QStringLiteral("hrno"))) {
        core::msgbox(g(), QStringLiteral("S時段代號 [ ") + *dup + QStringLiteral(" ] 有重複, 不可存檔"));
        return false;
    }
    return true;
}

} // namespace vn::clinic
