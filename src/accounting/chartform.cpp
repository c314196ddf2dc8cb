#include "accounting/chartform.h"

#include "core/globals.h"
#include "store/store.h"
#include "store/texts.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Decimal;

namespace {

const QStringList kCaptions{QStringLiteral("科目代號"), QStringLiteral("   科     目     名     稱"), QStringLiteral("+/-"),
                            QStringLiteral("類別"), QStringLiteral("借方期初餘額"), QStringLiteral("貸方期初餘額")};

Decimal amountOf(const QString& text)
{
    auto d = Decimal::parse(QString(text).remove(u','));
    return d ? d->rounded(2) : Decimal(0, 2);
}

} // namespace

ChartForm::ChartForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("items"))
{
    setWindowTitle(QStringLiteral("科目基本資料管理系統"));
    function = framework::MenuPosition{14, 1};
    auto* layout = new QVBoxLayout(this);
    grid = new QTableWidget(0, int(kCaptions.size()), this);
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setHorizontalHeaderLabels(kCaptions);
    layout->addWidget(grid);
    addButton = new QPushButton(QStringLiteral("新增"), this);
    addButton->setObjectName(QStringLiteral("cmdadd"));
    layout->addWidget(addButton);
}

void ChartForm::load() { reload(); }

void ChartForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    // The add button follows the add right.
    addButton->setVisible(hasRight(2));
    addButton->setEnabled(hasRight(2));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMode(2);
}

void ChartForm::reload(const QString& from, const QString& to)
{
    auto all = accounts(env().store, from, to);
    if (!all) {
        core::msgbox(g(), u'W' + all.message());
        return;
    }
    setRows(*all);
}

void ChartForm::setRows(const QList<Account>& list)
{
    grid->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const Account& a = list[r];
        const QStringList cells{a.itemno, a.itemname, a.side, a.kindno, a.remaina.toString(2), a.remainb.toString(2)};
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

QList<Account> ChartForm::rows() const
{
    QList<Account> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        auto cell = [&](int c) { return grid->item(r, c) ? grid->item(r, c)->text() : QString(); };
        Account a;
        a.itemno = cell(0);
        a.itemname = cell(1);
        a.side = cell(2);
        a.kindno = cell(3);
        a.remaina = amountOf(cell(4));
        a.remainb = amountOf(cell(5));
        out.append(a);
    }
    return out;
}

std::pair<Decimal, Decimal> ChartForm::totals() const
{
    Decimal a(0, 2), b(0, 2);
    for (const auto& r : rows()) {
        a += r.remaina;
        b += r.remainb;
    }
    return {a, b};
}

bool ChartForm::editRange(const QString& from, const QString& to)
{
    if (!hasRight(3) || pcondflag != 2)
        return false;
    if (from.trimmed().isEmpty() && to.trimmed().isEmpty()) {
        core::msgbox(g(), QStringLiteral("W請選擇欲查詢或修改之科目代號!"));
        return false;
    }
    xlocalbitemno = from;
    xlocaleitemno = to;
    reload(from, to);
    setMode(3);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    addButton->setEnabled(false);
    return true;
}

bool ChartForm::save()
{
    if (pcondflag != 3)
        return false;
    core::msgbox(g(), QStringLiteral("C科目重複檢查--->餘額借貸檢查--->科目資料回存中!"));
    if (auto s = saveChartRange(env().store, xlocalbitemno, xlocaleitemno, rows()); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    reload();
    setMode(2);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addButton->setEnabled(hasRight(2));
    return true;
}

void ChartForm::undo()
{
    reload();
    setMode(2);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addButton->setEnabled(hasRight(2));
}

bool ChartForm::addAccount(const Account& account)
{
    if (!hasRight(2) || pcondflag != 2)
        return false;
    if (auto s = accounting::addAccount(env().store, account); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    reload();
    return true;
}

bool ChartForm::search(const QString& prefix)
{
    auto found = accountsWithPrefix(env().store, prefix);
    if (!found || found->isEmpty()) {
        core::msgbox(g(), found ? QStringLiteral("S無此查詢資料") : u'W' + found.message());
        return false;
    }
    reload();
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text() == found->first().itemno) {
            grid->setCurrentCell(r, 0);
            break;
        }
    return true;
}

} // namespace vn::accounting
