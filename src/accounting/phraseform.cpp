/*
 * Edits the phrase table in a two-column grid over phrase_v. openData opens the view into a
 * table-buffered cursor, phrases hands that cursor to the other methods, and load sets the
 * columns. Before a save repeatedPhrase goes through the buffered rows, and a text found twice is
 * shown and refuses the save.
 */
#include "accounting/phraseform.h"

#include "core/globals.h"
#include "framework/cmdmenu2.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/texts.h"

#include <QSet>
#include <QVBoxLayout>

namespace vn::accounting {

// Texts are compared trimmed, so two that differ just in outer blanks count as the same. An empty
// result can stand for no repeat because blank texts are skipped.
QString repeatedPhrase(const store::Cursor& c)
{
    const int at = c.fieldIndex(QStringLiteral("phrasename"));
    QSet<QString> seen;
    for (int r = 0; r < c.rowCount(); ++r) {
        // A deleted row stays in the cursor, but its text may be used again on another row.
        if (c.state(r) == store::RowState::Deleted)
            continue;
        const QString t = c.valueAt(r, at).toString().trimmed();
        if (t.isEmpty())
            continue;
        if (seen.contains(t))
            return t;
        seen.insert(t);
    }
    return {};
}

PhraseForm::PhraseForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("phrase"))
{
    setWindowTitle(QStringLiteral("片語資料建立"));
    function = framework::MenuPosition{18, 2};
    auto* layout = new QVBoxLayout(this);
    grid = new framework::XBrowse(*this, this);
    grid->pbrowselect = QStringLiteral("phrase_v");
    grid->pbrowmark = QStringLiteral("11");
    layout->addWidget(grid);
    cmdmenu = new framework::CmdMenu2(*this, this);
    cmdmenu->ptablename = QStringLiteral("phrase_v");
    cmdmenu->pdelkey = framework::delkey::blank(QStringLiteral("phrasename"));
    cmdmenu->beforeSave = [this] {
        const QString t = repeatedPhrase(*phrases());
        if (t.isEmpty())
            return true;
        core::msgbox(g(), store::uiText(g().english(), "S片語內容重複: %1", "SThe phrase is repeated: %1").arg(t));
        return false;
    };
    for (auto* b : {cmdmenu->prnbtn(), cmdmenu->seabtn(), cmdmenu->showbtn()})
        if (b)
            b->hide();
    layout->addWidget(cmdmenu);
}

store::Cursor* PhraseForm::phrases() const { return session().cursor(QStringLiteral("phrase_v")); }

void PhraseForm::numberRow(int row)
{
    store::Cursor* c = phrases();
    const int at = c->fieldIndex(QStringLiteral("phraseno"));
    // The range is tested before valueAt reads the row, and a number already present is kept. Row
    // 0 gets 00001 and row 11 gets 00012; five is the least width, so row 99999 would get 100000.
    if (pcondflag == framework::ScreenMode::Editing && row >= 0 && row < c->rowCount() && c->valueAt(row, at).toString().trimmed().isEmpty())
        (void)c->setValueAt(row, at, QStringLiteral("%1").arg(row + 1, 5, 10, QLatin1Char('0')));  // best-effort
}

store::Status PhraseForm::openData()
{
    auto c = session().openView(QStringLiteral("phrase_v"), store::Buffering::Table);
    return c ? store::Status::ok() : c.status();
}

void PhraseForm::load()
{
    grid->setColumns({{QStringLiteral("phraseno"), QStringLiteral("項次")},
                      {QStringLiteral("phrasename"), QStringLiteral("片      語       內        容")}});
}

} // namespace vn::accounting
