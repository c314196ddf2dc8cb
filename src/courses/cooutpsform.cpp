/*
 * Lists a customer's course balances with a tick on each row and hands the ticked ones to the
 * service of the screen that opened it. afterStart takes that screen from its arguments, keeps it
 * in m_caller and loads m_rows; fill then draws them so that grid row r shows m_rows[r]. confirm
 * relies on this equal numbering when it turns ticks back into balances. The caller reads the
 * outcome in its lnOk, which is 0 from the start and becomes 1 only after the import has
 * succeeded.
 */
#include "courses/cooutpsform.h"

#include "courses/catalogue.h"
#include "courses/cooutpform.h"
#include "store/cursor.h"
#include "store/store.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::courses {

namespace {

// An invalid date gives an empty text, so a balance without a date shows an empty cell.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

} // namespace

CooutpsForm::CooutpsForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("cooutps"))
{
    setWindowTitle(QStringLiteral("療程訂單代入處理系統"));
    auto* outer = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    outer->addLayout(head);
    m_ctmno = new QLabel(this);
    m_ctmno->setObjectName(QStringLiteral("ctmno"));
    m_ctmname = new QLabel(this);
    m_ctmname->setObjectName(QStringLiteral("ctmname"));
    head->addWidget(new QLabel(QStringLiteral("客戶代號"), this), 0, 0);
    head->addWidget(m_ctmno, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("客戶名稱"), this), 0, 2);
    head->addWidget(m_ctmname, 0, 3);
    head->setColumnStretch(3, 1);
    m_list = new QTableWidget(this);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setColumnCount(10);
    // Ten captions for ten columns: the tick is column 0, and the other nine follow the order of
    // the cells list in fill.
    m_list->setHorizontalHeaderLabels({QStringLiteral("選擇"), QStringLiteral("訂購單號"), QStringLiteral("訂購序"),
                                       industryCaption(g(), QStringLiteral("療程代號")), industryCaption(g(), QStringLiteral("療程名稱")),
                                       QStringLiteral("訂單數量"), QStringLiteral("累用數量"), QStringLiteral("未使用數"),
                                       QStringLiteral("下次跟催日"), QStringLiteral("最近服務日")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This has to follow the call without a column number, which sets every section and would undo
    // it. Column 4, the course name, takes the spare width.
    m_list->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    outer->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    auto add = [&](const char* caption, const char* name, auto slot) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add("全選", "selall", [this] { selectAll(); });
    add("全不選", "selnone", [this] { selectNone(); });
    buttons->addStretch(1);
    add("確定", "command1", [this] { confirm(); });
    add("取消", "command2", [this] { cancel(); });
    resize(1000, 460);
}

CooutpsForm::~CooutpsForm() = default;

void CooutpsForm::afterStart(const QVariantList& args)
{
    setWindowTitle(industryCaption(g(), QStringLiteral("療程訂單代入處理系統")));
    // With no argument, or an object of another class, the cast gives null. The grid then stays
    // empty and confirm returns false.
    m_caller = qobject_cast<CooutpForm*>(args.value(0).value<QObject*>());
    if (!m_caller)
        return;
    // Cleared before anything can fail, so a window closed in any way but a successful confirm
    // leaves 0.
    m_caller->lnOk = 0;
    m_ctmno->setText(m_caller->lcCtmno);
    if (auto name = env().store.scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), m_caller->lcCtmno}}))
        m_ctmname->setText(name->toString().trimmed());
    auto rows = m_caller->service().importableRows();
    if (!rows) {
        core::msgbox(g(), rows.message());
        return;
    }
    m_rows = *rows;
    // A customer without open balances sees one blank row.
    if (m_rows.isEmpty())
        m_rows.append(CourseBalance{});
    fill();
}

void CooutpsForm::fill()
{
    m_list->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const CourseBalance& b = m_rows[r];
        auto* tick = new QTableWidgetItem;
        // The tick still answers the mouse although the table has no edit triggers: a check box is
        // toggled by the item delegate, not by opening an editor.
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(Qt::Unchecked);
        m_list->setItem(r, 0, tick);
        // The row without an order number is the blank one. Its number and quantities are left
        // empty here, as they would otherwise be printed as values.
        const bool blank = b.salcno.isEmpty();
        const QStringList cells{b.salcno, blank ? QString() : QString::number(b.pkno), b.cono, b.name,
                                blank ? QString() : b.bought.toString(), blank ? QString() : b.used.toString(),
                                blank ? QString() : b.remaining.toString(), dateText(b.nextdate), dateText(b.lastdate)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // c counts within cells, one less than the grid column: 1 is the order sequence in
            // column 2, and 4 to 6 are the quantities in columns 5 to 7.
            if (c == 1 || (c >= 4 && c <= 6))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(r, c + 1, item);
        }
    }
}

QList<bool> CooutpsForm::ticks() const
{
    QList<bool> out;
    // Read from the grid itself, which needs the tick item that fill puts in column 0 of each row.
    for (int r = 0; r < m_list->rowCount(); ++r)
        out.append(m_list->item(r, 0)->checkState() == Qt::Checked);
    return out;
}

void CooutpsForm::setTicked(int row, bool ticked)
{
    // A row number outside the grid is ignored.
    if (row >= 0 && row < m_list->rowCount())
        m_list->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void CooutpsForm::selectAll()
{
    for (int r = 0; r < m_list->rowCount(); ++r)
        setTicked(r, true);
}

void CooutpsForm::selectNone()
{
    for (int r = 0; r < m_list->rowCount(); ++r)
        setTicked(r, false);
}

bool CooutpsForm::confirm()
{
    if (!m_caller)
        return false;
    store::Cursor& lines = m_caller->service().lines();
    bool any = false;
    // Lines marked deleted do not count, and the loop ends at the first live one. Without a live
    // line no question is asked.
    for (int r = 0; r < lines.reccount() && !any; ++r)
        any = lines.state(r) != store::RowState::Deleted;
    if (any && core::msgbox(g(), QStringLiteral("Y 明細內已有資料，是否要重新代入？")) != 6)
        return false;
    QList<CourseBalance> ticked;
    const QList<bool> marks = ticks();
    // With three rows and ticks on the first and third, ticked gets m_rows[0] and m_rows[2], in
    // listing order.
    for (int r = 0; r < m_rows.size(); ++r)
        if (marks.value(r))
            ticked.append(m_rows[r]);
    // After a failed import the window stays open with its ticks and lnOk is still 0, so the user
    // can try again or cancel.
    if (const store::Status s = m_caller->service().importRows(ticked); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    m_caller->lnOk = 1;
    release();
    return true;
}

void CooutpsForm::cancel()
{
    if (m_caller)
        m_caller->lnOk = 0;
    release();
}

} // namespace vn::courses
