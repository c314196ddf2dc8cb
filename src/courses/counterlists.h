#pragma once
// The front counter's lists, each filled by one query with bound values
// into a local working list that goes back to no table:
//
//   unpaylist      "客戶未繳明細"  the customer's sales documents with an open amount
//   bookinglist    "客戶預約明細"  bookings of a date range, of a customer and a staff member
//   cosalcctmlist  "療程餘額明細"  the customer's course balance rows that are not closed
//   cashinlist     "客戶繳費記錄"  every allocation of the customer's receipts
//   lookcositem2   "服務訂單明細資料瀏覽"  the choice among the course lookup's lines
//
// The balances and the payment record with nothing to show say "S 查無資料"
// and do not open. Each window is modal and writes nothing.

#include "courses/counter.h"
#include "courses/courseledger.h"
#include "framework/matchlist.h"
#include "framework/stdforms.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::courses {

// ---- the queries -------------------------------------------------------------------------

struct UnpaidRow {
    QDate tradedate;
    QString tradeno, salesno, salesname;
    store::Decimal amount, tamount, open;
    QString remark;
};
// The customer's documents by date whose open amount (total less paid
// less discount) is not exactly 0; overpaid ones stay.
store::Result<QList<UnpaidRow>> unpaidDocuments(store::Store& st, const QString& ctmno);

struct BookingQuery {
    QString ctmno;     // blank: every customer
    QString salesno;   // blank: every staff member
    QDate from, to;    // both included
};
struct BookingRow {
    QString tradeno;
    QDate bdatadate;
    QString ttime, ssalesno, salesname, cono, coname;
};
store::Result<QList<BookingRow>> bookings(store::Store& st, const BookingQuery& query);

// The customer's balance rows that are not closed, used-up ones included.
store::Result<QList<CourseBalance>> openBalanceLines(store::Store& st, const QString& ctmno, const QDate& today);

struct PaymentRow {
    QDate datadate;
    QString cashino, tradeno, curtype;
    store::Decimal exrate, tamount, open, tpay;
};
// Every allocation of the customer's receipts by receipt date; the
// document's figures as they stand now (0 when it is gone).
store::Result<QList<PaymentRow>> paymentRecord(store::Store& st, const QString& ctmno);

// ---- the windows -------------------------------------------------------------------------

// A read-only list with the customer above it and the row buttons below.
class CounterList : public framework::StdForms {
    Q_OBJECT
public:
    CounterList(framework::FormEnv& env, const QString& formSet, const QString& title, const QStringList& captions);
    QTableWidget* list() const { return m_list; }
    QLabel* customerCode() const { return m_ctmno; }
    QLabel* customerName() const { return m_ctmname; }
    // The row buttons: "上頁", "下頁", "最前", "最後", "上筆", "下筆".
    void move(const QString& button);
    int currentRow() const;

protected:
    void afterStart(const QVariantList& args) override;
    // The rows for the customer; an empty list refuses when `emptyRefuses`.
    virtual store::Result<QList<QStringList>> rows(const QString& ctmno) = 0;
    void show(const QList<QStringList>& rows);
    void setEmptyRefuses(bool refuses) { m_emptyRefuses = refuses; }
    void setCustomerCaption(const QString& caption);
    void setAmountColumns(const QList<int>& columns) { m_amountColumns = columns; }
    QWidget* header() const { return m_header; }

private:
    QTableWidget* m_list;
    QWidget* m_header;
    QLabel* m_codeCaption;
    QLabel* m_ctmno;
    QLabel* m_ctmname;
    QList<int> m_amountColumns;
    bool m_emptyRefuses = false;
};

class BookingList : public CounterList {
    Q_OBJECT
public:
    explicit BookingList(framework::FormEnv& env);
    QLineEdit* customer() const { return m_customer; }
    QLineEdit* staff() const { return m_staff; }
    QLineEdit* from() const { return m_from; }
    QLineEdit* to() const { return m_to; }
    QLabel* staffName() const { return m_staffName; }
    // "查　　詢": the bookings of the fields; false when nothing was found.
    bool query();
    // The calendar's day becomes both ends and the query runs.
    void dayPicked(const QDate& day);
    void calendar();
    // "新增預約".
    void newBooking();
    // A code field left: refused when not on file ("此資料不在檔內").
    bool customerLeft();
    bool staffLeft();

protected:
    void afterStart(const QVariantList& args) override;
    store::Result<QList<QStringList>> rows(const QString& ctmno) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(QLineEdit* field, const QString& picker);
    QLineEdit* m_customer;
    QLineEdit* m_staff;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QLabel* m_custName;
    QLabel* m_staffName;
};

// `lookcositem2`: the course lookup's lines (a set over the balance
// rows, read as the grid needs them) in order; answers the chosen line's
// customer, blank when cancelled.
class LookCositem2 : public framework::MatchList {
    Q_OBJECT
public:
    LookCositem2(framework::FormEnv& env, const framework::MatchSet* set);
};

void registerCounterLists(framework::ScreenRegistry& registry);

} // namespace vn::courses
