#include "clinic/rgtimeform.h"

#include "store/texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::clinic {

RgtimeForm::RgtimeForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("rgtime")), m_grid(new QTableWidget(0, 4, this))
{
    setWindowTitle(QStringLiteral("時段資料建立處理"));
    function = framework::MenuPosition{17, 2};
    auto* layout = new QVBoxLayout(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("時段代號"), QStringLiteral("時段(起)"), QStringLiteral("時段(迄)"), QStringLiteral("說明")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 0 && item->text() != slotCode(item->text()))
            item->setText(slotCode(item->text()));   // codes are kept in upper case
    });
    auto* bar = new QHBoxLayout;
    struct Cmd { const char* name; const char* caption; std::function<void()> click; };
    for (const Cmd& c : {Cmd{"scmdbtn1", "插入", [this] { insertRow(); }}, Cmd{"scmdbtn2", "刪除", [this] { deleteRow(); }},
                         Cmd{"scmdbtn3", "複製", [this] { copyRow(); }}, Cmd{"editbtn", "修改", [this] { (void)editClick(); }},
                         Cmd{"savebtn", "存檔", [this] { (void)saveClick(); }}, Cmd{"abortbtn", "還原", [this] { abortClick(); }},
                         Cmd{"closebtn", "離開", [this] { release(); }}}) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QLatin1String(c.name));
        connect(b, &QPushButton::clicked, this, c.click);
        bar->addWidget(b);
    }
    layout->addLayout(bar);
}

QPushButton* RgtimeForm::button(const QString& name) const { return findChild<QPushButton*>(name); }

void RgtimeForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    abortClick();
}

QList<TimeSlot> RgtimeForm::rows() const
{
    QList<TimeSlot> out;
    auto text = [this](int r, int c) { return m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString(); };
    for (int r = 0; r < m_grid->rowCount(); ++r)
        out.append({text(r, 0), text(r, 1), text(r, 2), text(r, 3)});
    return out;
}

void RgtimeForm::setRows(const QList<TimeSlot>& rows)
{
    m_grid->setRowCount(0);
    for (const TimeSlot& s : rows) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        const QString values[] = {s.hrno, s.btime, s.etime, s.rem};
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(values[c]));
    }
    applyEditing();
}

void RgtimeForm::applyEditing()
{
    const bool editing = pcondflag == framework::ScreenMode::Editing;
    m_grid->setEditTriggers(editing ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    for (const char* n : {"scmdbtn1", "scmdbtn2", "scmdbtn3", "savebtn", "abortbtn"})
        button(QLatin1String(n))->setEnabled(editing);
    button(QStringLiteral("editbtn"))->setEnabled(!editing && hasRight(4));
    button(QStringLiteral("closebtn"))->setEnabled(!editing);
}

bool RgtimeForm::editClick()
{
    if (!hasRight(4))
        return false;
    setMode(framework::ScreenMode::Editing);
    applyEditing();
    return true;
}

bool RgtimeForm::saveClick()
{
    if (pcondflag != framework::ScreenMode::Editing)
        return false;
    const store::Status s = saveSlots(env().store, rows());
    if (!s) {
        // A refusal keeps the edit; a failed write gives the stored list back.
        if (s.message().startsWith(u'S')) {
            core::msgbox(g(), s.message());
            return false;
        }
        core::msgbox(g(), store::uiText(g().english(), "W存檔不成功!請重存!", "WSave unsuccessful,please check and re-save!"));
        abortClick();
        return false;
    }
    core::msgbox(g(), store::uiText(g().english(), "S存檔完畢!", "SSave completed!"));
    setMode(framework::ScreenMode::Browsing);
    abortClick();
    return true;
}

void RgtimeForm::abortClick()
{
    setMode(framework::ScreenMode::Browsing);
    auto slots = readSlots(env().store);
    setRows(slots ? *slots : QList<TimeSlot>{});
}

void RgtimeForm::insertRow()
{
    const int at = qMax(0, m_grid->currentRow() + 1);
    m_grid->insertRow(at);
    for (int c = 0; c < 4; ++c)
        m_grid->setItem(at, c, new QTableWidgetItem());
    m_grid->setCurrentCell(at, 0);
}

void RgtimeForm::deleteRow()
{
    if (m_grid->currentRow() >= 0)
        m_grid->removeRow(m_grid->currentRow());
}

void RgtimeForm::copyRow()
{
    const int from = m_grid->currentRow();
    if (from < 0)
        return;
    m_grid->insertRow(from + 1);
    for (int c = 0; c < 4; ++c)
        m_grid->setItem(from + 1, c, new QTableWidgetItem(m_grid->item(from, c) ? m_grid->item(from, c)->text() : QString()));
}

} // namespace vn::clinic
