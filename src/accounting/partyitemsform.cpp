/*
 * Edits the account numbers kept for customers or for suppliers, with PartyKind choosing the view,
 * master table, captions and lookups. openData opens the view with a looked-up name column added,
 * load describes the four grid columns, and the row-change handler refreshes that name while
 * editing. Before a save the toolbar's hook runs partyItemsProblem over the buffered rows and
 * refuses when it returns a message. The constructor, openData and rows share m_view as the
 * cursor's name, so they must agree on it.
 */
#include "accounting/partyitemsform.h"

#include "core/globals.h"
#include "core/lookups.h"
#include "framework/cmdmenu2.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/viewdef.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSet>
#include <QVBoxLayout>

namespace vn::accounting {

namespace {

// The item view and the master table both call the number by this name, so one string serves the
// grid, the save check and the name subquery.
QString partyField(PartyKind p) { return p == PartyKind::Customer ? QStringLiteral("ctmno") : QStringLiteral("supno"); }
QString nameField(PartyKind p) { return p == PartyKind::Customer ? QStringLiteral("ctmname") : QStringLiteral("supname"); }
QString masterTable(PartyKind p) { return p == PartyKind::Customer ? QStringLiteral("st.ctm") : QStringLiteral("st.sup"); }

} // namespace

// Walks the rows once and stops at the first problem, testing a row's party for repetition, then
// against its master, then its two accounts. With rows A, blank, B, A the fourth row is reported,
// provided the earlier parties and accounts were found.
QString partyItemsProblem(store::Store& st, PartyKind party, const store::Cursor& c, bool english)
{
    const QString key = partyField(party);
    const int at = c.fieldIndex(key);
    const int one = c.fieldIndex(QStringLiteral("itemno1"));
    const int two = c.fieldIndex(QStringLiteral("itemno2"));
    const QString master = party == PartyKind::Customer ? QStringLiteral("st.ctm") : QStringLiteral("st.sup");
    QSet<QString> seen;
    for (int r = 0; r < c.rowCount(); ++r) {
        // Deleted rows still sit in the cursor, so counting them would refuse a party that was
        // deleted and entered again before saving.
        if (c.state(r) == store::RowState::Deleted)
            continue;
        const QString no = c.valueAt(r, at).toString().trimmed();
        if (no.isEmpty())
            continue;
        if (seen.contains(no))
            return (english ? QStringLiteral("SThe party %1 already has a row") : QString::fromUtf8("S此代號已設定科目: %1")).arg(no);
        seen.insert(no);
        auto known = st.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :n").arg(master, key), {{QStringLiteral("n"), no}});
        // A query that fails is treated like a number not found, so the save is stopped rather
        // than let through unchecked.
        if (!known || known->toInt() == 0)
            return QStringLiteral("W") + store::uiText(english, "此資料不在檔內", "This data is not on file") + u' ' + no;
        for (int f : {one, two}) {
            const QString item = c.valueAt(r, f).toString().trimmed();
            if (item.isEmpty())
                continue;
            auto onChart = st.scalar(QStringLiteral("SELECT count(*) FROM ga.items WHERE itemno = :i"), {{QStringLiteral("i"), item}});
            if (!onChart || onChart->toInt() == 0)
                return QStringLiteral("W") + store::uiText(english, "此資料不在檔內", "This data is not on file") + u' ' + item;
        }
    }
    return {};
}

PartyItemsForm::PartyItemsForm(framework::FormEnv& env, PartyKind party)
    : StdForms(env, party == PartyKind::Customer ? QStringLiteral("ctmitem") : QStringLiteral("supitem")), m_party(party),
      m_view(party == PartyKind::Customer ? QStringLiteral("ctmitem_v") : QStringLiteral("supitem_v"))
{
    const bool customer = party == PartyKind::Customer;
    setWindowTitle(QString::fromUtf8(customer ? "客戶科目設定" : "廠商科目設定"));
    function = framework::MenuPosition{11, customer ? 1 : 2};
    auto* layout = new QVBoxLayout(this);
    grid = new framework::XBrowse(*this, this);
    grid->pbrowselect = m_view;
    grid->pbrowmark = QStringLiteral("1011");   // the name is shown, not typed
    layout->addWidget(grid);
    // A number typed or picked shows its party's name once its cell is left.
    connect(grid, &framework::XBrowse::afterRowColChange, this, [this](int) {
        if (pcondflag != framework::ScreenMode::Editing)
            return;
        // The row being left comes first, since its number may just have been typed; m_nameRow
        // still holds it from the previous call. recno counts from 1 and the cursor's rows from 0,
        // so recno 3 is kept as 2, and -1 stands for no current row.
        showPartyName(m_nameRow);
        store::Cursor* c = rows();
        m_nameRow = c && c->hasCurrent() ? c->recno() - 1 : -1;
        showPartyName(m_nameRow);
    });
    cmdmenu = new framework::CmdMenu2(*this, this);
    cmdmenu->ptablename = m_view;
    cmdmenu->pdelkey = framework::delkey::blank(partyField(party));
    cmdmenu->beforeSave = [this] {
        const QString problem = partyItemsProblem(this->env().store, m_party, *rows(), g().english());
        if (problem.isEmpty())
            return true;
        core::msgbox(g(), problem);
        return false;
    };
    // The print window of the party's items, with this form's rights.
    cmdmenu->printprg = [this] {
        if (auto* r = this->env().registry)
            (void)r->openModal(this->env(), m_party == PartyKind::Customer ? QStringLiteral("pctmitem") : QStringLiteral("psupitem"),
                               {function->pad, function->bar});  // unused
    };
    for (auto* b : {cmdmenu->seabtn(), cmdmenu->showbtn()})
        if (b)
            b->hide();
    layout->addWidget(cmdmenu);
    // The supplier items have no help topic of their own.
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = customer ? QStringLiteral("CH30") : QString();
    layout->addWidget(help);
}

store::Cursor* PartyItemsForm::rows() const { return session().cursor(m_view); }

store::Status PartyItemsForm::openData()
{
    // The party's name rides along for the grid; it is never written back.
    const store::ViewDef* stored = env().store.catalog().view(m_view);
    const store::TableDef* master = env().store.catalog().table(masterTable(m_party));
    const store::FieldDef* name = master ? master->field(nameField(m_party)) : nullptr;
    if (!stored || !name)
        return store::Status::fail(QStringLiteral("no view %1").arg(m_view));
    // The extra field goes into a copy, leaving the catalog's own definition of the view
    // unchanged.
    store::ViewDef def = *stored;
    const QString key = partyField(m_party);
    // A subquery keeps one row per item row whatever the master holds: MIN reduces several matches
    // to one name and COALESCE turns no match into an empty text. For customers it selects
    // MIN(m.ctmname) from st.ctm where m.ctmno equals the view's own ctmno.
    def.fields.append({name->name,
                       QStringLiteral("COALESCE((SELECT MIN(m.%1) FROM %2 m WHERE m.%3 = %4.%3), '')")
                           .arg(name->name, masterTable(m_party), key, store::Dialect::quoted(def.baseAlias())),
                       *name, false, false, {}});
    auto c = session().openViewDef(def, store::Buffering::Table, false, m_view);
    return c ? store::Status::ok() : c.status();
}

// Writes the master's name for the row's number into the name column, or an empty name when the
// number is blank. Rows out of range or deleted are passed over, so the row-change handler may
// hand in -1 or a remembered row that is gone.
void PartyItemsForm::showPartyName(int row)
{
    store::Cursor* c = rows();
    if (!c || row < 0 || row >= c->rowCount() || c->state(row) == store::RowState::Deleted)
        return;
    const QString no = c->valueAt(row, c->fieldIndex(partyField(m_party))).toString().trimmed();
    const QString name = no.isEmpty() ? QString()
                                      : core::getname1(env().store, no, masterTable(m_party), partyField(m_party), nameField(m_party))
                                            .toString();
    showFailure(c->setValueAt(row, c->fieldIndex(nameField(m_party)), name));
}

void PartyItemsForm::load()
{
    const bool customer = m_party == PartyKind::Customer;
    framework::LookupSpec partyRule;
    partyRule.pshowform = customer ? QStringLiteral("seekctm") : QStringLiteral("seeksup");
    partyRule.pshowselect = customer ? QStringLiteral("ctm") : QStringLiteral("sup");
    partyRule.pshowkey = partyField(m_party);
    partyRule.pshoworder = customer ? QStringLiteral("ctmn") : QStringLiteral("supn");
    partyRule.pexitcond = framework::exitcond::never;
    framework::LookupSpec itemRule;
    itemRule.pshowform = QStringLiteral("seekitem");
    itemRule.pshowselect = QStringLiteral("items");
    itemRule.pshowkey = QStringLiteral("itemno");
    itemRule.pshoworder = QStringLiteral("itemsn");
    // A blank account satisfies this condition, in step with the save check, which accepts blank
    // accounts.
    itemRule.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    // The order has to match the digits of pbrowmark, where the 0 in second place belongs to the
    // name.
    grid->setColumns({{partyField(m_party), QString::fromUtf8(customer ? "客戶代號" : "廠商代號"), partyRule},
                      {nameField(m_party), QString::fromUtf8(customer ? "客戶名稱" : "廠商名稱")},
                      {QStringLiteral("itemno1"), QString::fromUtf8(customer ? "應收帳款科目" : "應付帳款科目"), itemRule},
                      {QStringLiteral("itemno2"), QString::fromUtf8(customer ? "應收票據科目" : "應付票據科目"), itemRule}});
}

} // namespace vn::accounting
