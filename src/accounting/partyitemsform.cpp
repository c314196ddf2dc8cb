#include "accounting/partyitemsform.h"

#include "core/globals.h"
#include "framework/cmdmenu2.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSet>
#include <QVBoxLayout>

namespace vn::accounting {

namespace {

QString partyField(PartyKind p) { return p == PartyKind::Customer ? QStringLiteral("ctmno") : QStringLiteral("supno"); }

} // namespace

QString partyItemsProblem(store::Store& st, PartyKind party, const store::Cursor& c, bool english)
{
    const QString key = partyField(party);
    const int at = c.fieldIndex(key);
    const int one = c.fieldIndex(QStringLiteral("itemno1"));
    const int two = c.fieldIndex(QStringLiteral("itemno2"));
    const QString master = party == PartyKind::Customer ? QStringLiteral("st.ctm") : QStringLiteral("st.sup");
    QSet<QString> seen;
    for (int r = 0; r < c.rowCount(); ++r) {
        if (c.state(r) == store::RowState::Deleted)
            continue;
        const QString no = c.valueAt(r, at).toString().trimmed();
        if (no.isEmpty())
            continue;
        if (seen.contains(no))
            return (english ? QStringLiteral("SThe party %1 already has a row") : QString::fromUtf8("S此代號已設定科目: %1")).arg(no);
        seen.insert(no);
        auto known = st.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :n").arg(master, key), {{QStringLiteral("n"), no}});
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
    grid->pbrowmark = QStringLiteral("111");
    layout->addWidget(grid);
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
    for (auto* b : {cmdmenu->seabtn(), cmdmenu->showbtn()})
        if (b)
            b->hide();
    layout->addWidget(cmdmenu);
}

store::Cursor* PartyItemsForm::rows() const { return session().cursor(m_view); }

store::Status PartyItemsForm::openData()
{
    auto c = session().openView(m_view, store::Buffering::Table);
    return c ? store::Status::ok() : c.status();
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
    itemRule.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    grid->setColumns({{partyField(m_party), QString::fromUtf8(customer ? "客戶代號" : "廠商代號"), partyRule},
                      {QStringLiteral("itemno1"), QString::fromUtf8(customer ? "應收帳款科目" : "應付帳款科目"), itemRule},
                      {QStringLiteral("itemno2"), QString::fromUtf8(customer ? "應收票據科目" : "應付票據科目"), itemRule}});
}

} // namespace vn::accounting
