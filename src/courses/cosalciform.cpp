#include "courses/cosalciform.h"
#include "core/messages.h"

#include "courses/catalogue.h"
#include "courses/cosalcform.h"
#include "store/cursor.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::courses {

namespace {

// The grid's columns in order; 療程 follows the industry word.
enum Col { Cono, Coname, Qty, Unit, Bomrem, Foday, Nextdate, Lastdate, Shipqty, Closed, ColCount };
const char* const kCaptions[ColCount] = {"療程代號", "療程名稱", "數量", "單位", "注意事項", "跟催天數", "下次服務日", "最近服務日", "累用次數", "指結"};

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }
QDate dateOf(const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("yyyy.MM.dd")); }
store::Decimal numberOf(const QString& t)
{
    const store::Decimal d(t.trimmed().isEmpty() ? "0" : t.trimmed().toLatin1().constData());
    return d.isValid() ? d : store::Decimal(0);
}

} // namespace

CosalciForm::CosalciForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("cosalci"))
{
    setWindowTitle(industryCaption(g(), QStringLiteral("療程內容輸入視窗")));
    auto* outer = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    outer->addLayout(head);
    m_code = new QLabel(this);
    m_name = new QLabel(this);
    m_key = new QLabel(this);
    head->addWidget(new QLabel(industryCaption(g(), QStringLiteral("療程代號")), this), 0, 0);
    head->addWidget(m_code, 0, 1);
    head->addWidget(new QLabel(industryCaption(g(), QStringLiteral("療程名稱")), this), 0, 2);
    head->addWidget(m_name, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("識別序"), this), 0, 4);
    head->addWidget(m_key, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("摘　　要"), this), 1, 0);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("rem1"));
    m_remark->setMaxLength(150);
    head->addWidget(m_remark, 1, 1, 1, 5);
    m_grid = new QTableWidget(0, ColCount, this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    QStringList captions;
    for (const char* c : kCaptions)
        captions << industryCaption(g(), QString::fromUtf8(c));
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->horizontalHeader()->setSectionResizeMode(Bomrem, QHeaderView::Stretch);
    outer->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    auto* insert = new QPushButton(QStringLiteral("插入一行"), this);
    auto* remove = new QPushButton(QStringLiteral("刪除一行"), this);
    m_fill = new QPushButton(QStringLiteral("代組合"), this);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("command1"));
    m_ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    m_quit = new QPushButton(this);
    m_quit->setObjectName(QStringLiteral("command2"));
    m_quit->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    for (QPushButton* b : {insert, remove, m_fill})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_quit);
    connect(insert, &QPushButton::clicked, this, [this]() {
        if (editing())
            m_grid->insertRow(m_grid->currentRow() + 1);
    });
    connect(remove, &QPushButton::clicked, this, [this]() {
        if (editing() && m_grid->currentRow() >= 0)
            m_grid->removeRow(m_grid->currentRow());
    });
    connect(m_fill, &QPushButton::clicked, this, &CosalciForm::fill);
    connect(m_ok, &QPushButton::clicked, this, [this]() { confirm(); });
    connect(m_quit, &QPushButton::clicked, this, &CosalciForm::quit);
    resize(1000, 460);
}

void CosalciForm::afterStart(const QVariantList& args)
{
    m_mode = args.value(0).toInt();
    m_order = qobject_cast<CosalcForm*>(args.value(1).value<QObject*>());
    if (!m_order || !m_order->order().lines().hasCurrent()) {
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return;
    }
    store::Cursor& l = m_order->order().lines();
    m_row = l.recno();
    const QString cono = l.value(QStringLiteral("cono")).toString().trimmed();
    m_code->setText(cono);
    m_name->setText(m_order->order().courseNameUnit(cono).first);
    m_key->setText(QString::number(trade::wholeOf(l.value(QStringLiteral("pkno")))));
    m_remark->setText(l.value(QStringLiteral("rem1")).toString().trimmed());
    setRows(m_order->order().workingRows(m_row));
    if (!editing())
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CosalciForm::setRows(const QList<CourseOrder::WorkRow>& rows)
{
    m_grid->setRowCount(0);
    const bool datesTyped = g().getmark(m360_nextdate, 1) == u"1";
    // Quantities with the quantity decimals (main 250).
    const int qd = trade::documentDecimals(g()).quantity;
    for (const CourseOrder::WorkRow& w : rows) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        const auto [name, unit] = m_order ? m_order->order().courseNameUnit(w.cono) : std::pair<QString, QString>{};
        const QString cells[ColCount] = {w.cono, name, w.quantity.toString(qd), unit, w.bomrem, w.foday.toString(0),
                                         dateText(w.nextdate), dateText(w.lastdate), w.shipqty.toString(qd), QString()};
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // What the services wrote, and the looked-up texts, are never typed.
            const bool readOnly = c == Coname || c == Unit || c == Lastdate || c == Shipqty || (c == Nextdate && !datesTyped);
            if (readOnly)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == Closed) {
                item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
                item->setCheckState(w.closed ? Qt::Checked : Qt::Unchecked);
            }
            m_grid->setItem(r, c, item);
        }
    }
    for (int c = 0; c < ColCount; ++c)
        if (c != Bomrem)
            m_grid->resizeColumnToContents(c);
}

QList<CourseOrder::WorkRow> CosalciForm::rows() const
{
    QList<CourseOrder::WorkRow> out;
    auto text = [this](int r, int c) { return m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString(); };
    for (int r = 0; r < m_grid->rowCount(); ++r)
        out.append({text(r, Cono).trimmed(), numberOf(text(r, Qty)), text(r, Bomrem).trimmed(), numberOf(text(r, Foday)),
                    dateOf(text(r, Nextdate)), dateOf(text(r, Lastdate)), numberOf(text(r, Shipqty)),
                    m_grid->item(r, Closed) && m_grid->item(r, Closed)->checkState() == Qt::Checked});
    return out;
}

void CosalciForm::fill()
{
    if (!editing() || !m_order)
        return;
    auto found = m_order->order().packageRows(m_row);
    if (!found) {
        core::msgbox(g(), found.message());
        return;
    }
    if (m_grid->rowCount() > 0) {
        if (core::msgbox(g(), QStringLiteral("Y檔內已有資料,是否刪除重新代入?")) != core::Answer::Yes)
            return;
        m_grid->setRowCount(0);
    }
    if (found->isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 無資料代入"));
        return;
    }
    setRows(*found);
}

bool CosalciForm::confirm()
{
    if (!editing() || !m_order)
        return false;
    const store::Status s = m_order->order().applyWorkingRows(m_row, rows(), m_remark->text());
    if (!s) {
        core::msgbox(g(), s.message());
        return false;
    }
    release();
    return true;
}

void CosalciForm::quit() { release(); }

} // namespace vn::courses
