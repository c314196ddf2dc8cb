/*
 * Lets the user edit the balance rows of one order line in a buffered cursor and hands the result
 * back to the order as a list. openData sets up the cursor and the grid; afterStart then learns
 * the mode, the order and the line, and fills the cursor through setRows. Later calls reach the
 * line by the record number noted at that moment. On the way back rows() turns the cursor into a
 * list, applyWorkingRows takes or refuses it, and quit drops the buffer.
 */
#include "courses/cosalciform.h"
#include "core/messages.h"

#include "courses/catalogue.h"
#include "core/numberpictures.h"
#include "courses/cosalcform.h"
#include "courses/coursewindows.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::courses {

namespace {

const QString kRows = QStringLiteral("cosalci_rows");

// The grid's columns in order; 療程 follows the industry word. Editable
// while the order is entered: the course, the quantity, the note, the
// follow-up days, the next date (main 360 "1") and the closed mark; what
// the services wrote and the looked-up texts never.
struct RowColumn {
    const char* field;
    const char* caption;
    bool computed = false;
    int chars = 0;
};
// Position matters here: openData's edit marks carry one digit for each of these ten entries, so a
// column added or moved needs both mark strings changed with it.
const RowColumn kColumns[] = {
    {"cono", "療程代號"},   {"coname", "療程名稱", true, 12}, {"tradeqty", "數量"},     {"unit", "單位", true, 4},
    {"bomrem", "注意事項", false, 20}, {"foday", "跟催天數"},            {"nextdate", "下次服務日"}, {"lastdate", "最近服務日"},
    {"shipqty", "累用次數"}, {"clsmark", "指結"},
};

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
    m_grid = new framework::XBrowse(*this, this);
    outer->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    m_fill = new QPushButton(QStringLiteral("代組合"), this);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("command1"));
    m_ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    m_quit = new QPushButton(this);
    m_quit->setObjectName(QStringLiteral("command2"));
    m_quit->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    buttons->addWidget(m_fill);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_quit);
    connect(m_fill, &QPushButton::clicked, this, &CosalciForm::fill);
    connect(m_ok, &QPushButton::clicked, this, [this]() { confirm(); });
    connect(m_quit, &QPushButton::clicked, this, &CosalciForm::quit);
    resize(1000, 460);
}

CosalciForm::~CosalciForm() = default;

store::Status CosalciForm::openData()
{
    // The working copy: the balance rows' own fields in a buffer that is
    // never written; the order takes what is confirmed.
    auto rows = session().openView(QStringLiteral("cositem2_v"), store::Buffering::Table, true, kRows);
    if (!rows)
        return rows.status();
    m_rows = *rows;
    m_grid->pbrowselect = kRows;
    const bool datesTyped = g().getmark(m360_nextdate, 1) == u"1";
    // The digits follow kColumns, and 1 opens a column for typing. The two strings differ in the
    // seventh digit, nextdate; coname, unit, lastdate and shipqty are 0 in both.
    m_grid->pbrowmark = datesTyped ? QStringLiteral("1010111001") : QStringLiteral("1010110001");
    const core::NumberPictures pictures = core::numberPictures(g());
    QList<framework::GridColumn> columns;
    for (const RowColumn& c : kColumns) {
        const QString name = QLatin1String(c.field);
        framework::GridColumn col{name, industryCaption(g(), QString::fromUtf8(c.caption))};
        col.chars = c.chars;
        if (name == u"tradeqty" || name == u"shipqty")
            col.picture = pictures.cQtypic;
        if (name == u"foday")
            col.picture = QStringLiteral("9999");   // whole days
        // The function can run after this loop has ended, so it holds its own copy of the name.
        // m_order stays null until afterStart, hence the empty answer first. The course is looked
        // up from the row's present cono at each call, so a changed code brings its own name and
        // unit.
        if (c.computed)
            col.shows = [this, name](int row) -> QVariant {
                if (!m_rows || row < 0 || row >= m_rows->reccount() || !m_order)
                    return {};
                const auto [coname, unit] = m_order->order().courseNameUnit(m_rows->valueAt(row, m_rows->fieldIndex(QStringLiteral("cono"))).toString());
                return name == u"unit" ? unit : coname;
            };
        if (name == u"cono") {
            framework::LookupSpec course;
            setCourseLookup(course);
            col.lookup = course;
        }
        columns.append(col);
    }
    m_grid->setColumns(columns);
    // A copied row would name its course twice: the line window has no copy.
    m_grid->scmdbtn3()->hide();
    return store::Status::ok();
}

// Takes (mode, order screen). Without an order screen or a current line the window stays empty and
// m_row keeps its 0.
void CosalciForm::afterStart(const QVariantList& args)
{
    m_mode = args.value(0).toInt();
    m_order = qobject_cast<CosalcForm*>(args.value(1).value<QObject*>());
    // Modes 1 and 3 are passed on as they are; any other number, such as 0 from a missing
    // argument, is set as 2.
    setMode(editing() ? m_mode : 2);
    if (!m_order || !m_order->order().lines().hasCurrent())
        return;
    store::Cursor& l = m_order->order().lines();
    m_row = l.recno();
    const QString cono = l.value(QStringLiteral("cono")).toString().trimmed();
    m_code->setText(cono);
    m_name->setText(m_order->order().courseNameUnit(cono).first);
    m_key->setText(QString::number(trade::wholeOf(l.value(QStringLiteral("pkno")))));
    m_remark->setText(l.value(QStringLiteral("rem1")).toString().trimmed());
    setRows(m_order->order().workingRows(m_row));
}

// Replaces the whole copy. Its rows were never written, so the revert is enough to empty it, and
// an empty list just clears the grid. A row that cannot be appended ends the filling with the
// earlier ones kept, while a failed setValues is shown and the next row still follows.
void CosalciForm::setRows(const QList<CourseOrder::WorkRow>& rows)
{
    if (!m_rows)
        return;
    m_rows->revert(true);
    for (const CourseOrder::WorkRow& w : rows) {
        if (!showFailure(m_rows->appendBlank()))
            return;
        showFailure(m_rows->setValues({{QStringLiteral("cono"), w.cono},
                                       {QStringLiteral("tradeqty"), QVariant::fromValue(w.quantity)},
                                       {QStringLiteral("bomrem"), w.bomrem},
                                       {QStringLiteral("foday"), QVariant::fromValue(w.foday)},
                                       {QStringLiteral("nextdate"), w.nextdate},
                                       {QStringLiteral("lastdate"), w.lastdate},
                                       {QStringLiteral("shipqty"), QVariant::fromValue(w.shipqty)},
                                       {QStringLiteral("clsmark"), w.closed ? 1 : 0}}));
    }
    if (m_rows->reccount() > 0)
        showFailure(m_rows->first());
    refreshForm();
}

// Reads the buffer from row 0 up and leaves out rows marked deleted, so a row removed in the grid
// does not reach the order. A clsmark of 1 means closed, anything else open.
QList<CourseOrder::WorkRow> CosalciForm::rows() const
{
    QList<CourseOrder::WorkRow> out;
    if (!m_rows)
        return out;
    store::Cursor& c = *m_rows;
    auto at = [&c](int r, const char* f) { return c.valueAt(r, c.fieldIndex(QLatin1String(f))); };
    for (int r = 0; r < c.reccount(); ++r)
        if (c.state(r) != store::RowState::Deleted)
            out.append({at(r, "cono").toString().trimmed(), trade::decimalOf(at(r, "tradeqty")), at(r, "bomrem").toString().trimmed(),
                        trade::decimalOf(at(r, "foday")), at(r, "nextdate").toDate(), at(r, "lastdate").toDate(),
                        trade::decimalOf(at(r, "shipqty")), trade::wholeOf(at(r, "clsmark")) == 1});
    return out;
}

// The package is read before the question is put, so a failed read leaves the copy as it was. Rows
// marked deleted do not count as existing data. After a Yes the copy is cleared at once; if the
// package then turns out empty, it stays empty.
void CosalciForm::fill()
{
    if (!editing() || !m_order)
        return;
    auto found = m_order->order().packageRows(m_row);
    if (!found) {
        core::msgbox(g(), found.message());
        return;
    }
    if (!rows().isEmpty()) {
        if (core::msgbox(g(), QStringLiteral("Y檔內已有資料,是否刪除重新代入?")) != core::Answer::Yes)
            return;
        setRows({});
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
    // Brings a cell still being typed in into the cursor first; otherwise rows() could miss its
    // last value.
    m_grid->commitCell();
    const store::Status s = m_order->order().applyWorkingRows(m_row, rows(), m_remark->text());
    // A refusal keeps the window open with the edits in place, so the user can correct them and
    // confirm again.
    if (!s) {
        core::msgbox(g(), s.message());
        return false;
    }
    quit();
    return true;
}

void CosalciForm::quit()
{
    // The working copy is dropped; nothing of it is ever stored.
    if (m_rows)
        m_rows->revert(true);
    release();
}

} // namespace vn::courses
