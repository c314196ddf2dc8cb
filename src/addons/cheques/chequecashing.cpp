/*
 * Runs one form over two cheque registers: the register handed to the constructor picks the screen
 * name and captions, and both the query and the save work on it. A query fills m_rows, showRows()
 * copies them into the grid, and a tick changed in the grid flows back into m_rows through
 * itemChanged, so save() reads m_rows and not the grid. The save button's enabled state joins the
 * two steps: a query that finds cheques opens it and a save closes it.
 */
#include "addons/cheques/chequecashing.h"

#include "core/messages.h"
#include "core/numberpictures.h"
#include "framework/dateedit.h"
#include "framework/fielddisplay.h"
#include "framework/registry.h"
#include "store/texts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::addons {

// The register is recognised by its address, so it has to be the object that receivedCheques() or
// issuedCheques() returns; a copy of the received one would be taken for issued. The form keeps a
// reference, so the register must outlive it.
ChequeCashingForm::ChequeCashingForm(framework::FormEnv& env, const ChequeRegister& reg)
    : StdForms(env, &reg == &receivedCheques() ? QStringLiteral("ckcashin") : QStringLiteral("ckcashou")), m_reg(reg)
{
    const bool received = &reg == &receivedCheques();
    setWindowTitle(received ? QStringLiteral("應收票據兌現處理") : QStringLiteral("應付票據兌現處理"));
    // The same positions are given in registerChequeCashing(); change both places together.
    function = received ? framework::MenuPosition{16, 76} : framework::MenuPosition{16, 80};
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("兌現日期"), this));
    m_cutoff = framework::makeDateEdit(this, QStringLiteral("cashdate"), env.g.dateFormat());
    top->addWidget(m_cutoff);
    // The query button is a confirm picture without caption.
    auto* run = new QPushButton(this);
    run->setObjectName(QStringLiteral("querybtn"));
    run->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    run->setToolTip(QStringLiteral("查詢"));
    top->addWidget(run);
    top->addStretch(1);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("savebtn"));
    m_save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_save->setToolTip(QStringLiteral("存檔"));
    // save() tests this state as well, so a direct call before a query does nothing either.
    m_save->setEnabled(false);
    top->addWidget(m_save);
    auto* quit = new QPushButton(this);
    quit->setObjectName(QStringLiteral("quitbtn"));
    quit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    quit->setToolTip(store::uiText(env.g.english(), "離開", "Exit"));
    top->addWidget(quit);
    layout->addLayout(top);
    m_grid = new QTableWidget(0, 8, this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    // The order of the captions is the order of the cells in showRows(), and the tick must stay at
    // index 7, which the handler below and setTicked() use.
    m_grid->setHorizontalHeaderLabels({QStringLiteral("支票號碼"), received ? QStringLiteral("客戶代號") : QStringLiteral("廠商代號"),
                                       received ? QStringLiteral("客戶名稱") : QStringLiteral("廠商名稱"), QStringLiteral("票面金額"),
                                       received ? QStringLiteral("兌現日期") : QStringLiteral("兌現日期 "),
                                       received ? QStringLiteral("託收日期") : QStringLiteral("轉帳日期"),
                                       received ? QStringLiteral("託收帳號") : QStringLiteral("付款帳號"), QStringLiteral("是否兌現")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops typing into cells; the check box still answers clicks, because ticking does not need
    // an edit trigger.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);
    connect(run, &QPushButton::clicked, this, &ChequeCashingForm::query);
    connect(m_save, &QPushButton::clicked, this, [this] { (void)save(); });  // shown
    connect(quit, &QPushButton::clicked, this, [this] { release(); });
    // Only the tick changes.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Runs for a click and for setTicked(), but not while showRows() fills the grid with its
        // signals blocked.
        if (item->column() == 7 && item->row() < m_rows.size())
            m_rows[item->row()].ticked = item->checkState() == Qt::Checked;
    });
    resize(1000, 600);
}

// Offers today as the date but runs no query, so the list stays empty until the button is pressed.
void ChequeCashingForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    setCutoff(g()._xtoday);
}

QDate ChequeCashingForm::cutoff() const { return framework::dateOrBlank(m_cutoff); }
void ChequeCashingForm::setCutoff(const QDate& d) { framework::setDateOrBlank(m_cutoff, d); }

void ChequeCashingForm::query()
{
    auto due = dueCheques(env().store, m_reg, cutoff());
    // A failed query returns before m_rows is replaced, so the former list and its ticks stay as
    // they were.
    if (!showFailure(due.status()))
        return;
    m_rows = *due;
    showRows();
    if (m_rows.isEmpty()) {
        core::msgbox(g(), store::uiText(g().english(), "W無此期間資料", "WNo data in this period"));
        m_cutoff->setFocus();
        m_save->setEnabled(false);
        return;
    }
    m_save->setEnabled(true);
}

// Sets the check box rather than m_rows: itemChanged then carries the tick into m_rows, so the two
// cannot drift apart. A row outside the list is ignored.
void ChequeCashingForm::setTicked(int row, bool on)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_grid->item(row, 7)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void ChequeCashingForm::showRows()
{
    const QSignalBlocker block(m_grid);
    const int dec = core::numberPictures(g()).amodec;
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const DueCheque& c = m_rows[r];
        const QStringList cells{c.checkno, c.party, c.partyName, c.amount.toString(dec), g().dateText(c.cashdate), g().dateText(c.secondDate),
                                c.accno, QString()};
        for (int k = 0; k < cells.size(); ++k) {
            auto* item = new QTableWidgetItem(cells[k]);
            if (k == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (k == 7) {
                // Leaves out the selectable and editable flags, so this cell can be ticked but
                // neither selected nor typed in.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(c.ticked ? Qt::Checked : Qt::Unchecked);
            }
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // needs no clean-up.
            m_grid->setItem(r, k, item);
        }
    }
    m_grid->resizeColumnsToContents();
}

bool ChequeCashingForm::save()
{
    if (!m_save->isEnabled())
        return false;
    // From here a second save() returns false, so the same rows cannot be cashed twice while a
    // message is open.
    m_save->setEnabled(false);   // a new query enables it again
    auto cashed = cashCheques(env().store, m_reg, m_rows);
    if (!cashed) {
        // The failure's own text follows ours on a new line, so its leading 'S' is cut: "Sabc" is
        // shown as "abc", while "abc" stays whole.
        core::msgbox(g(), store::uiText(g().english(), "S存檔不成功,請重存!", "SSave failed, please save again!") + u'\n'
                              + cashed.message().mid(cashed.message().startsWith(u'S') ? 1 : 0));
        if (m_grid->rowCount() > 0)
            m_grid->setCurrentCell(0, 0);
        return false;
    }
    if (core::msgbox(g(), store::uiText(g().english(), "Y存檔完成,是否繼續", "YSaved. Continue?")) == core::Answer::Yes) {
        m_rows.clear();
        showRows();
    } else {
        release();
    }
    // True tells that the cheques were cashed, whichever way the question was answered.
    return true;
}

void registerChequeCashing(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("ckcashin"), [](framework::FormEnv& e) { return std::make_unique<ChequeCashingForm>(e, receivedCheques()); },
                 framework::MenuPosition{16, 76});
    registry.add(QStringLiteral("ckcashou"), [](framework::FormEnv& e) { return std::make_unique<ChequeCashingForm>(e, issuedCheques()); },
                 framework::MenuPosition{16, 80});
}

} // namespace vn::addons
