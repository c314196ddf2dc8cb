/*
 * Reads and shows the counter's lists for one customer: unpaid documents, bookings, course
 * balances and payments, plus the list that settles which customer a course search means. The
 * query functions return typed rows or the store's error, and the windows turn them into text.
 * CounterList owns the grid and runs the loading: afterStart() takes the customer number from the
 * first argument, calls the virtual rows() and passes the result to show(). BookingList replaces
 * that start with query fields of its own, and LookCositem2 stands apart as a MatchList whose
 * answer is rewritten when it is released.
 */
#include "courses/counterlists.h"

#include "core/globals.h"
#include "core/numberpictures.h"
#include "core/settingpositions.h"
#include "courses/catalogue.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/tradedoc.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::courses {

using store::Result;
using store::Status;

namespace {

// A null value comes out as an empty text.
QString cut(const QVariant& v) { return v.toString().trimmed(); }
// Takes a date the driver delivers as QDate or as ISO text such as "2024-03-05". Text that cannot
// be read gives an invalid date, which dateText() shows as blank.
QDate dateOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().trimmed(), Qt::ISODate);
}
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

// Columns as wide as their widest text with some air.
void fitList(QTableWidget* list)
{
    list->resizeColumnsToContents();
    // The last column is left out because it stretches to fill the window.
    for (int c = 0; c + 1 < list->columnCount(); ++c)
        list->setColumnWidth(c, list->columnWidth(c) + 16);
}

// Whole rows are selected, one at a time; CounterList::move() relies on this, as it works with the
// current row alone.
QTableWidget* readOnlyList(QWidget* parent, const QStringList& captions)
{
    auto* list = new QTableWidget(0, int(captions.size()), parent);
    list->setObjectName(QStringLiteral("grid1"));
    list->setHorizontalHeaderLabels(captions);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->setVisible(false);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

} // namespace

// ---- the queries -------------------------------------------------------------------------

Result<QList<UnpaidRow>> unpaidDocuments(store::Store& st, const QString& ctmno)
{
    // The open balance is an SQL expression supplied by the trade code for the alias o, so the
    // alias and the "o." prefix have to change together. The left join keeps documents whose
    // salesperson is not on file, with a blank name.
    auto q = st.exec(QStringLiteral("SELECT o.tradedate, o.tradeno, o.salesno, COALESCE(s.salesname, ''), o.amount, o.tamount,"
                                    " %1, o.remark"
                                    " FROM st.outp o LEFT JOIN st.sales s ON s.salesno = o.salesno"
                                    " WHERE o.ctmno = :c ORDER BY o.tradedate, o.tradeno")
                         .arg(trade::openBalanceSqlOf(st, QStringLiteral("st.outp"), QStringLiteral("o."))),
                     {{QStringLiteral("c"), ctmno.trimmed()}});
    if (!q)
        return q.status();
    QList<UnpaidRow> out;
    while (q->next()) {
        // The row is filled by position, so the column order of the SELECT and the member order of
        // UnpaidRow depend on each other.
        UnpaidRow r{dateOf(q->value(0)), cut(q->value(1)), cut(q->value(2)), cut(q->value(3)), trade::decimalOf(q->value(4)),
                    trade::decimalOf(q->value(5)), trade::decimalOf(q->value(6)), cut(q->value(7))};
        // Exactly 0 is settled; rounding on REAL storage leaves at most dust.
        r.open = r.open.rounded(3);
        // Only a zero is dropped: 0.0004 rounds to 0 and goes, while a negative balance such as
        // -50 stays in the list.
        if (!r.open.isZero())
            out.append(r);
    }
    return out;
}

// Both ends of the period count, so from = to asks for a single day. A blank customer or staff
// code sets no condition; with a customer only, the WHERE is the period plus "b.ctmno = :c".
Result<QList<BookingRow>> bookings(store::Store& st, const BookingQuery& query)
{
    QString where = QStringLiteral("b.bdatadate >= :f AND b.bdatadate <= :t");
    QVariantMap values{{QStringLiteral("f"), query.from}, {QStringLiteral("t"), query.to}};
    if (!query.ctmno.trimmed().isEmpty()) {
        where += QStringLiteral(" AND b.ctmno = :c");
        // Bound only together with its condition, so the values match the placeholders in the
        // statement.
        values.insert(QStringLiteral("c"), query.ctmno.trimmed());
    }
    if (!query.salesno.trimmed().isEmpty()) {
        where += QStringLiteral(" AND b.ssalesno = :s");
        values.insert(QStringLiteral("s"), query.salesno.trimmed());
    }
    // The course name comes from a subquery with MIN rather than a join, so a course number found
    // on several rows of oi.course still gives one line per booking. A course not on file gives a
    // blank name.
    auto q = st.exec(QStringLiteral("SELECT b.tradeno, b.bdatadate, b.ttime, b.ssalesno, COALESCE(s.salesname, ''), b.cono,"
                                    " COALESCE((SELECT MIN(k.coname) FROM oi.course k WHERE k.cono = b.cono), '')"
                                    " FROM oi.scbook b LEFT JOIN st.sales s ON s.salesno = b.ssalesno"
                                    " WHERE %1 ORDER BY b.bdatadate, b.ttime, b.tradeno")
                         .arg(where),
                     values);
    if (!q)
        return q.status();
    QList<BookingRow> out;
    while (q->next())
        out.append({cut(q->value(0)), dateOf(q->value(1)), cut(q->value(2)), cut(q->value(3)), cut(q->value(4)), cut(q->value(5)),
                    cut(q->value(6))});
    return out;
}

// Filters on the state alone. The remaining quantity is not tested here, so whether a used-up line
// shows depends on the state courseBalances() gives it for `today`.
Result<QList<CourseBalance>> openBalanceLines(store::Store& st, const QString& ctmno, const QDate& today)
{
    auto all = courseBalances(st, ctmno, {}, today);
    if (!all)
        return all.status();
    QList<CourseBalance> out;
    for (const CourseBalance& b : *all)
        if (b.state != BalanceState::Closed)
            out.append(b);
    return out;
}

// Gives one row per payment line, so a payment that settles several documents appears several
// times under one number. The customer and the date come from the payment's head, which the inner
// join requires.
Result<QList<PaymentRow>> paymentRecord(store::Store& st, const QString& ctmno)
{
    // A document gone reads an open balance of 0.
    auto q = st.exec(QStringLiteral("SELECT c.datadate, t.cashino, t.tradeno, c.curtype, c.exrate, COALESCE(o.tamount, 0),"
                                    " %1, t.tpay"
                                    " FROM st.cashtra t JOIN st.cashin c ON c.cashino = t.cashino"
                                    " LEFT JOIN st.outp o ON o.tradeno = t.tradeno"
                                    " WHERE c.ctmno = :c ORDER BY c.datadate, t.cashino")
                         .arg(trade::openBalanceSqlOf(st, QStringLiteral("st.outp"), QStringLiteral("o."))),
                     {{QStringLiteral("c"), ctmno.trimmed()}});
    if (!q)
        return q.status();
    QList<PaymentRow> out;
    // The open balance is the document's present one, not the one after this payment: a document
    // paid in two parts shows the same figure on both rows. It is rounded as in unpaidDocuments(),
    // but no row is dropped for being settled.
    while (q->next())
        out.append({dateOf(q->value(0)), cut(q->value(1)), cut(q->value(2)), cut(q->value(3)), trade::decimalOf(q->value(4)),
                    trade::decimalOf(q->value(5)), trade::decimalOf(q->value(6)).rounded(3), trade::decimalOf(q->value(7))});
    return out;
}

// ---- the list window ---------------------------------------------------------------------

CounterList::CounterList(framework::FormEnv& env, const QString& formSet, const QString& title, const QStringList& captions)
    : StdForms(env, formSet)
{
    setWindowTitle(title);
    // There is no close box here; the closing button ends the window through release().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QVBoxLayout(this);
    // The customer line sits in a widget of its own so that a subclass can hide it as a whole.
    m_header = new QWidget(this);
    auto* head = new QGridLayout(m_header);
    head->setContentsMargins(0, 0, 0, 0);
    m_codeCaption = new QLabel(QStringLiteral("客戶代號"), m_header);
    m_ctmno = new QLabel(m_header);
    m_ctmno->setObjectName(QStringLiteral("ctmno"));
    m_ctmname = new QLabel(m_header);
    m_ctmname->setObjectName(QStringLiteral("ctmname"));
    for (QLabel* shown : {m_ctmno, m_ctmname}) {
        shown->setFrameShape(QFrame::StyledPanel);
        shown->setMinimumWidth(120);
    }
    head->addWidget(m_codeCaption, 0, 0);
    head->addWidget(m_ctmno, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("客戶名稱"), m_header), 0, 2);
    head->addWidget(m_ctmname, 0, 3);
    head->setColumnStretch(3, 1);
    outer->addWidget(m_header);
    m_list = readOnlyList(this, captions);
    outer->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    // The caption is also the command that move() compares, so a caption changed here has to be
    // changed there too.
    for (const char* caption : {"上頁", "下頁", "最前", "最後", "上筆", "下筆"}) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        const QString name = QString::fromUtf8(caption);
        connect(b, &QPushButton::clicked, this, [this, name] { move(name); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("結   束"), this);
    close->setObjectName(QStringLiteral("closebtn"));
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    buttons->addWidget(close);
    outer->addLayout(buttons);
    resize(960, 520);
}

void CounterList::setCustomerCaption(const QString& caption) { m_codeCaption->setText(caption); }

// Gives -1 when no row is current, for example in an empty list.
int CounterList::currentRow() const { return m_list->currentRow(); }

// Moves the selection by the caption of the pressed button. Any other text selects the current row
// again.
void CounterList::move(const QString& button)
{
    const int n = m_list->rowCount();
    if (n == 0)
        return;
    // A page is the number of rows that fit less one, so one row stays in view as a link: a height
    // of 300 with rows of 30 gives 9. The inner max prevents a division by zero, and the outer one
    // makes a very low window still move by one row.
    const int page = std::max(1, m_list->viewport()->height() / std::max(1, m_list->verticalHeader()->defaultSectionSize()) - 1);
    // Without a current row the count starts at row 0.
    int row = std::max(0, m_list->currentRow());
    if (button == u"上頁")
        row -= page;
    else if (button == u"下頁")
        row += page;
    else if (button == u"最前")
        row = 0;
    else if (button == u"最後")
        row = n - 1;
    else if (button == u"上筆")
        row -= 1;
    else if (button == u"下筆")
        row += 1;
    // Steps past either end stop there: one row up from row 0 gives -1, which becomes 0.
    m_list->selectRow(std::clamp(row, 0, n - 1));
}

// Replaces the whole content of the grid; an empty list clears it. Values beyond the last caption
// are ignored.
void CounterList::show(const QList<QStringList>& rows)
{
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < m_list->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // Alignment is set on each item as it is made, so setAmountColumns() has to be called
            // before the rows are shown; the subclasses do so in their constructors.
            if (m_amountColumns.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(r, c, item);
        }
    // Has to follow the filling, as the widths are measured from the cells.
    fitList(m_list);
    // Selecting the first row gives move() and currentRow() a place to start from.
    if (!rows.isEmpty())
        m_list->selectRow(0);
}

void CounterList::afterStart(const QVariantList& args)
{
    const QString ctmno = args.value(0).toString().trimmed();
    m_ctmno->setText(ctmno);
    // The name is only for display: if this query fails, the label stays blank and the list is
    // loaded all the same.
    if (auto name = env().store.scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), ctmno}}))
        m_ctmname->setText(cut(*name));
    auto found = rows(ctmno);
    // Without its rows the window has nothing to show, so it reports the error and closes.
    if (!tell(found.status())) {
        release();
        return;
    }
    // Only lists that asked for it with setEmptyRefuses() close on an empty result.
    if (found->isEmpty() && m_emptyRefuses) {
        core::msgbox(g(), store::uiText(g().english(), "S 查無資料", "SNo data found"));
        release();
        return;
    }
    show(*found);
}

namespace {

// The customer's documents with an open balance. It does not ask for setEmptyRefuses(), unlike the
// two lists below.
class UnpayList : public CounterList {
public:
    explicit UnpayList(framework::FormEnv& env)
        : CounterList(env, QStringLiteral("unpaylist"), QStringLiteral("客戶未繳明細"),
                      {QStringLiteral("日期"), QStringLiteral("銷貨單號"), QStringLiteral("業務代號"), QStringLiteral("業務名稱"),
                       QStringLiteral("消費小計"), QStringLiteral("應收金額"), QStringLiteral("未收金額"), QStringLiteral("備註")})
    {
        // Columns count from 0, so these are the three amounts after the salesperson's name.
        setAmountColumns({4, 5, 6});
    }

protected:
    Result<QList<QStringList>> rows(const QString& ctmno) override
    {
        auto found = unpaidDocuments(env().store, ctmno);
        if (!found)
            return found.status();
        const core::NumberPictures p = core::numberPictures(g());
        QList<QStringList> out;
        // The order of the values has to follow the captions given in the constructor, since
        // show() places them by position.
        for (const UnpaidRow& r : *found)
            out << QStringList{dateText(r.tradedate), r.tradeno, r.salesno, r.salesname, p.amount(r.amount), p.amount(r.tamount),
                               p.amount(r.open), r.remark};
        return out;
    }
};

class CosalcCtmList : public CounterList {
public:
    explicit CosalcCtmList(framework::FormEnv& env)
        : CounterList(env, QStringLiteral("cosalcctmlist"), QStringLiteral("療程餘額明細"),
                      {QStringLiteral("下單日期"), QStringLiteral("訂單單號"), industryCaption(env.g, QStringLiteral("療程代號")),
                       industryCaption(env.g, QStringLiteral("療程名稱")), QStringLiteral("單位"), QStringLiteral("訂單數量"),
                       QStringLiteral("累用數量"), QStringLiteral("未使用數"), QStringLiteral("最近服務日")})
    {
        setEmptyRefuses(true);
        // The three quantities: ordered, used and remaining.
        setAmountColumns({5, 6, 7});
    }

protected:
    Result<QList<QStringList>> rows(const QString& ctmno) override
    {
        auto found = openBalanceLines(env().store, ctmno, g()._xtoday);
        if (!found)
            return found.status();
        const core::NumberPictures p = core::numberPictures(g());
        QList<QStringList> out;
        for (const CourseBalance& b : *found)
            out << QStringList{dateText(b.datadate), b.salcno, b.cono, b.name, b.unit, p.quantity(b.bought), p.quantity(b.used),
                               p.quantity(b.remaining), dateText(b.lastdate)};
        return out;
    }
};

// The customer's payments, one line per document paid.
class CashinList : public CounterList {
public:
    explicit CashinList(framework::FormEnv& env)
        : CounterList(env, QStringLiteral("paychargelist"), QStringLiteral("客戶繳費記錄"),
                      {QStringLiteral("沖帳日期"), QStringLiteral("沖帳單號"), QStringLiteral("銷貨單號"), QStringLiteral("幣別"),
                       QStringLiteral("匯率"), QStringLiteral("應收金額"), QStringLiteral("目前未收"), QStringLiteral("本次收款")})
    {
        setEmptyRefuses(true);
        setCustomerCaption(QStringLiteral("客戶編號"));
        // Column 4, the exchange rate, is right-aligned with the amounts, though rows() writes it
        // as a plain number without an amount picture.
        setAmountColumns({4, 5, 6, 7});
    }

protected:
    Result<QList<QStringList>> rows(const QString& ctmno) override
    {
        auto found = paymentRecord(env().store, ctmno);
        if (!found)
            return found.status();
        const core::NumberPictures p = core::numberPictures(g());
        QList<QStringList> out;
        for (const PaymentRow& r : *found)
            out << QStringList{dateText(r.datadate), r.cashino,      r.tradeno,         r.curtype,
                               r.exrate.toString(),  p.amount(r.tamount), p.amount(r.open), p.amount(r.tpay)};
        return out;
    }
};

} // namespace

// ---- bookings ----------------------------------------------------------------------------

BookingList::BookingList(framework::FormEnv& env)
    : CounterList(env, QStringLiteral("unpaylist"), QStringLiteral("客戶預約明細"),
                  {QStringLiteral("預約單號"), QStringLiteral("預約日期"), QStringLiteral("時間"), QStringLiteral("服務代號"),
                   QStringLiteral("人員名稱"), QStringLiteral("療程代號"), QStringLiteral("療程名稱")})
{
    // The query fields take the place of the shown customer.
    header()->hide();
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // All four edits get the event filter, but only the customer and staff fields are acted on in
    // eventFilter(); the two dates are read when a query runs.
    auto edit = [&](const char* name, int width) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(width);
        e->installEventFilter(this);
        return e;
    };
    m_customer = edit("ctmno", 140);
    m_staff = edit("salesno", 140);
    m_from = edit("fdate", 120);
    m_to = edit("edate", 120);
    m_custName = new QLabel(box);
    m_custName->setObjectName(QStringLiteral("ctmname"));
    m_staffName = new QLabel(box);
    m_staffName->setObjectName(QStringLiteral("salesname"));
    grid->addWidget(new QLabel(QStringLiteral("客戶代號"), box), 0, 0);
    grid->addWidget(m_customer, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("客戶名稱"), box), 0, 2);
    grid->addWidget(m_custName, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("服務人員"), box), 1, 0);
    grid->addWidget(m_staff, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("人員名稱"), box), 1, 2);
    grid->addWidget(m_staffName, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("查詢期間 從"), box), 2, 0);
    grid->addWidget(m_from, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), box), 2, 2, Qt::AlignRight);
    grid->addWidget(m_to, 2, 3, Qt::AlignLeft);
    auto* cal = new QPushButton(box);
    cal->setObjectName(QStringLiteral("calendarbtn"));
    // A picture, no caption.
    cal->setIcon(QIcon(env.picturesDir() + QStringLiteral("/calendar.png")));
    cal->setToolTip(QStringLiteral("萬年曆"));
    connect(cal, &QPushButton::clicked, this, &BookingList::calendar);
    grid->addWidget(cal, 2, 4);
    auto* find = new QPushButton(QStringLiteral("查　　詢"), box);
    find->setObjectName(QStringLiteral("querybtn"));
    connect(find, &QPushButton::clicked, this, [this] { query(); });
    grid->addWidget(find, 0, 5);
    auto* add = new QPushButton(QStringLiteral("新增預約"), box);
    add->setObjectName(QStringLiteral("newbtn"));
    connect(add, &QPushButton::clicked, this, &BookingList::newBooking);
    grid->addWidget(add, 1, 5);
    grid->setColumnStretch(3, 1);
    // The cast relies on the CounterList constructor having set a QVBoxLayout. Position 0 puts the
    // query fields above the hidden customer line and the grid.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, box);
}

// Ignores the customer passed in and reads the query fields instead, so each query follows what
// they hold at that moment. Dates are expected in ISO form, as afterStart() and dayPicked() write
// them.
Result<QList<QStringList>> BookingList::rows(const QString&)
{
    BookingQuery q{m_customer->text(), m_staff->text(), QDate::fromString(m_from->text().trimmed(), Qt::ISODate),
                   QDate::fromString(m_to->text().trimmed(), Qt::ISODate)};
    auto found = bookings(env().store, q);
    if (!found)
        return found.status();
    QList<QStringList> out;
    for (const BookingRow& r : *found)
        out << QStringList{r.tradeno, dateText(r.bdatadate), r.ttime, r.ssalesno, r.salesname, r.cono, r.coname};
    return out;
}

// Replaces the base version entirely, so neither an error nor an empty result closes this window;
// the user can change the fields and query again.
void BookingList::afterStart(const QVariantList& args)
{
    const QString ctmno = args.value(0).toString().trimmed();
    m_customer->setText(ctmno);
    // The first query covers today only, as both ends get the same date.
    m_from->setText(g()._xtoday.toString(Qt::ISODate));
    m_to->setText(g()._xtoday.toString(Qt::ISODate));
    // Called for the name beside the code. Its result does not matter here, as there is no focus
    // to hold back yet.
    customerLeft();
    // Sizes the columns for the empty grid, which is what remains on screen if the query below
    // fails.
    show({});
    // Its message, if any, shows before the window, which opens in any case.
    query();
}

// True only when rows were found. After a store error the grid keeps its earlier content.
bool BookingList::query()
{
    auto found = rows({});
    if (!tell(found.status()))
        return false;
    // Shown before the test for empty, so the rows of an earlier query are gone by the time the
    // message appears.
    show(*found);
    if (found->isEmpty()) {
        core::msgbox(g(), store::uiText(g().english(), "S 查無資料", "SNo data found"));
        return false;
    }
    return true;
}

// Narrows the period to the one day and queries at once. An invalid day, as from a calendar closed
// without a choice, leaves the fields alone.
void BookingList::dayPicked(const QDate& day)
{
    if (!day.isValid())
        return;
    m_from->setText(day.toString(Qt::ISODate));
    m_to->setText(day.toString(Qt::ISODate));
    query();
}

void BookingList::calendar()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("vncalendar")))
        return;
    const QVariant chosen = env().registry->openModal(env(), QStringLiteral("vncalendar"), {QDate::fromString(m_from->text(), Qt::ISODate)});
    // An answer that holds no date converts to an invalid one, which dayPicked() ignores.
    dayPicked(chosen.toDate());
}

void BookingList::newBooking()
{
    const QString ctmno = m_customer->text().trimmed();
    if (ctmno.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 客戶代號不可為空白"));
        return;
    }
    // Three one-character settings are joined and compared as a whole: "0", "0", "1" give "001"
    // and choose 16, and any other combination gives 11.
    const QString edition = g().getmark(core::m253_editcode1, 1) + g().getmark(core::m262_editcode2, 1) + g().getmark(core::m374_editcode3, 1);
    const int pad = edition == u"001" ? 16 : 11;
    // The same pad goes into this test and into the window's arguments below, so the right tested
    // belongs to the function that is opened.
    if (!counterMay(g(), pad, 20)) {
        core::msgbox(g(), noRightText(g()));
        return;
    }
    // The grid is not read again afterwards; a booking made there appears with the next query.
    if (env().registry && env().registry->contains(QStringLiteral("scbook")))
        env().registry->openModal(env(), QStringLiteral("scbook"), {pad, 20, ctmno});
}

namespace {

// The name of a code on file, nullopt when it is not.
std::optional<QString> nameOf(store::Store& st, const QString& sql, const QString& code)
{
    // The statement has to name its placeholder :k. A failed query counts as not on file, while a
    // code on file with an empty name gives an empty text, not nullopt.
    auto q = st.exec(sql, {{QStringLiteral("k"), code}});
    if (!q || !q->next())
        return std::nullopt;
    return cut(q->value(0));
}

} // namespace

// Shows the name for the customer code. A blank code is accepted and clears the name, since the
// query then covers all customers; an unknown code gets a message and false, and the label keeps
// its earlier name.
bool BookingList::customerLeft()
{
    const QString code = m_customer->text().trimmed();
    const auto name = code.isEmpty() ? std::optional<QString>(QString())
                                     : nameOf(env().store, QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :k"), code);
    if (!name) {
        core::msgbox(g(), QStringLiteral("W") + store::uiText(g().english(), "此資料不在檔內", "Numbers are not file"));
        return false;
    }
    m_custName->setText(*name);
    return true;
}

// The same rules as customerLeft(), for the staff code and st.sales.
bool BookingList::staffLeft()
{
    const QString code = m_staff->text().trimmed();
    const auto name = code.isEmpty() ? std::optional<QString>(QString())
                                     : nameOf(env().store, QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :k"), code);
    if (!name) {
        core::msgbox(g(), QStringLiteral("W") + store::uiText(g().english(), "此資料不在檔內", "Numbers are not file"));
        return false;
    }
    m_staffName->setText(*name);
    return true;
}

void BookingList::pick(QLineEdit* field, const QString& picker)
{
    if (!env().registry || !env().registry->contains(picker))
        return;
    const QString key = env().registry->openModal(env(), picker, {field->text(), 5, 20}).toString();
    // A cancelled picker leaves the typed code as it was.
    if (!key.trimmed().isEmpty() && key != u"NOSHOW")
        field->setText(key.trimmed());
    // The name is looked up here, whether or not a key was chosen, because setting the text in
    // code causes no focus-out that would do it.
    if (field == m_customer)
        customerLeft();
    else
        staffLeft();
}

bool BookingList::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    const bool code = field == m_customer || field == m_staff;
    // Losing the focus to another window, such as the picker or a message box, is not a leave;
    // checking then could raise a message on top of that window.
    const bool windowChange = event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
    if (code && event->type() == QEvent::FocusOut && !windowChange) {
        // The focus is taken back through the event queue, after the present change is finished;
        // taking it at once would happen in the middle of that change. The call is dropped if the
        // field is destroyed first.
        if (!(field == m_customer ? customerLeft() : staffLeft()))
            QMetaObject::invokeMethod(field, [field] { field->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    } else if (code && (event->type() == QEvent::MouseButtonDblClick
                        || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2))) {
        pick(field, field == m_customer ? QStringLiteral("seekctm") : QStringLiteral("seeksales"));
        // The key or double-click is used up here and does not reach the edit itself.
        return true;
    }
    return CounterList::eventFilter(watched, event);
}

// ---- lookcositem2 ------------------------------------------------------------------------

LookCositem2::LookCositem2(framework::FormEnv& env, const framework::MatchSet* set)
    : MatchList(env, QStringLiteral("服務訂單明細資料瀏覽"), set,
                {{QStringLiteral("salcno"), QStringLiteral("訂單單號")},
                 {QStringLiteral("datadate"), QStringLiteral("下單日期")},
                 {QStringLiteral("ctmno"), QStringLiteral("客戶代號")},
                 {QStringLiteral("ctmname"), QStringLiteral("客戶名稱")},
                 {QStringLiteral("cono"), QStringLiteral("療程代號")},
                 {QStringLiteral("coname"), QStringLiteral("療程名稱")}},
                QString())
{
    resize(1000, 440);
    // The list picks an order; the answer is that order's customer (every
    // line of one order carries the order's customer).
    connect(this, &StdForms::released, this, [this, set] {
        // Replaces the picked order number by a customer number in the same variable, so whoever
        // reads pkeyvalue after this slot gets the customer. `set` is kept as a plain pointer and
        // has to stay alive until the list is released.
        const QString salcno = pkeyvalue.toString().trimmed();
        // A cancel, or a list opened without a set, gives a blank answer, which the counter takes
        // as no choice.
        if (salcno.isEmpty() || !set) {
            pkeyvalue = QString();
            return;
        }
        // An order may hold the course on several lines, and MIN makes one value of them. It also
        // returns a row when nothing matches, with a null, which is why isNull() is tested next.
        auto ctmno = this->env().store.scalar(QStringLiteral("SELECT MIN(ctmno) FROM oi.cositem2 WHERE salcno = :s AND cono = :c"),
                                        {{QStringLiteral("s"), salcno}, {QStringLiteral("c"), set->values.value(QStringLiteral("crit_cono"))}});
        // A failed query ends like a cancel, with a blank answer.
        pkeyvalue = ctmno && !ctmno->isNull() ? cut(*ctmno) : QString();
    });
}

void registerCounterLists(framework::ScreenRegistry& registry)
{
    // The names here are those the windows are opened by and need not equal the form set:
    // "cashinlist" opens the form with the set "paychargelist", and "bookinglist" one with
    // "unpaylist".
    registry.add(QStringLiteral("unpaylist"), [](framework::FormEnv& e) { return std::make_unique<UnpayList>(e); });
    registry.add(QStringLiteral("bookinglist"), [](framework::FormEnv& e) { return std::make_unique<BookingList>(e); });
    registry.add(QStringLiteral("cosalcctmlist"), [](framework::FormEnv& e) { return std::make_unique<CosalcCtmList>(e); });
    registry.add(QStringLiteral("cashinlist"), [](framework::FormEnv& e) { return std::make_unique<CashinList>(e); });
    registry.addWithArguments(QStringLiteral("lookcositem2"), [](framework::FormEnv& e, const QVariantList& args) {
        // The set travels as a pointer inside the variant, so it is not copied and still belongs
        // to the caller. An argument of another type converts to a null pointer, which
        // LookCositem2 answers with blank.
        return std::make_unique<LookCositem2>(e, args.isEmpty() ? nullptr : args.first().value<const framework::MatchSet*>());
    });
}

} // namespace vn::courses
