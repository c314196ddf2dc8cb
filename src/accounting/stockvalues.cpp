/*
 * Edits stock values by day in a two-column grid over totst_v, with the edits held in a
 * table-buffered cursor. openData opens that cursor and values finds it again by the view's name.
 * Before a save repeatedDate searches the buffered rows, and a day entered twice is named in a
 * message and the save refused.
 */
#include "accounting/stockvalues.h"

#include "core/globals.h"
#include "framework/cmdmenu2.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/texts.h"

#include <QSet>
#include <QVBoxLayout>

namespace vn::accounting {

// An invalid date means no repeat, so the caller tests isValid. For rows holding day A, no date,
// day B and day A, the fourth row makes it return A.
QDate repeatedDate(const store::Cursor& c)
{
    const int at = c.fieldIndex(QStringLiteral("datadate"));
    QSet<QDate> seen;
    for (int r = 0; r < c.rowCount(); ++r) {
        // Deleted rows remain in the cursor, so skipping them lets a day be removed and entered
        // again in one save.
        if (c.state(r) == store::RowState::Deleted)
            continue;
        const QDate d = c.valueAt(r, at).toDate();
        if (!d.isValid())
            continue;
        if (seen.contains(d))
            return d;
        seen.insert(d);
    }
    return {};
}

StockValuesForm::StockValuesForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("totst"))
{
    setWindowTitle(QStringLiteral("庫存總值建立處理"));
    function = framework::MenuPosition{14, 2};
    auto* layout = new QVBoxLayout(this);
    grid = new framework::XBrowse(*this, this);
    grid->pbrowselect = QStringLiteral("totst_v");
    grid->pbrowmark = QStringLiteral("11");
    layout->addWidget(grid);
    cmdmenu = new framework::CmdMenu2(*this, this);
    cmdmenu->ptablename = QStringLiteral("totst_v");
    // The rule rests on the same column whose empty dates repeatedDate passes over, so the two
    // belong together.
    cmdmenu->pdelkey = framework::delkey::emptyDate(QStringLiteral("datadate"));
    cmdmenu->beforeSave = [this] {
        const QDate d = repeatedDate(*values());
        if (!d.isValid())
            return true;
        core::msgbox(g(), store::uiText(g().english(), "W此日期已建立存貨: %1", "WA stock value exists already for %1").arg(g().dateText(d)));
        return false;
    };
    for (auto* b : {cmdmenu->prnbtn(), cmdmenu->seabtn(), cmdmenu->showbtn()})
        if (b)
            b->hide();
    layout->addWidget(cmdmenu);
}

store::Cursor* StockValuesForm::values() const { return session().cursor(QStringLiteral("totst_v")); }

store::Status StockValuesForm::openData()
{
    auto c = session().openView(QStringLiteral("totst_v"), store::Buffering::Table);
    return c ? store::Status::ok() : c.status();
}

void StockValuesForm::load()
{
    grid->setColumns({{QStringLiteral("datadate"), QStringLiteral("庫存日期")}, {QStringLiteral("stvalue"), QStringLiteral("庫 存 總 值")}});
}

} // namespace vn::accounting
