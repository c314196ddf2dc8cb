#pragma once
// The print windows of the books (thin screens over books.h): the journal
// `pacc`, the continuous voucher print `ppriacc`, the ledger `pditem`, the
// trial balance `ptrial`, the income statement `pincome`, the balance
// sheets `passeta` and `passetb`, the cash book `pcashlist`; and the closed
// years' windows: the voucher form `hacc`, its query window `haccsfmt`, the
// template chooser `stdacfmt`, the journal `pacch`, the ledger `pditemh`,
// the memo query `pdmemo` and the deletion `accdel`.
//
// Each print window's fields give the book's options; its print bar builds
// the book, tells the book's refusal or empty message, and hands the rows
// (or the page-by-page stream) and values to the report output.

#include "accounting/books.h"
#include "accounting/continuousledger.h"
#include "reporting/reportform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace vn::framework {
class ScreenRegistry;
class BGetKey;
class FGetKey;
class OpKey;
class PChoiceX;
}

namespace vn::accounting {

class BookWindow : public reporting::ReportForm {
    Q_OBJECT
public:
    BookWindow(framework::FormEnv& env, const QString& name, const QString& caption);
    virtual store::Result<Book> build() = 0;
    // The print bar's run: builds, tells a refusal or an empty book, prints.
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;
    // A date range, its dates preset from the smallest and largest value of
    // `field` of `table` (none: left empty).
    framework::PChoiceX* period(const QString& caption, const QString& table = {}, const QString& field = {});
    framework::OpKey* options(const QString& caption, const QStringList& choices);
    // "細科目" / "總科目" with one account field each (seekitem, seekitem1).
    void accountFields();
    QDate dateOf(const QLineEdit* box) const;
    QString account() const;
    bool summary() const;

public:
    framework::OpKey* kind = nullptr;
    framework::BGetKey* detailAccount = nullptr;
    framework::BGetKey* summaryAccount = nullptr;

private:
    QList<std::pair<framework::PChoiceX*, std::pair<QString, QString>>> m_ranges;
};

class JournalWindow : public BookWindow {   // pacc, pacch
    Q_OBJECT
public:
    JournalWindow(framework::FormEnv& env, bool history);
    store::Result<Book> build() override;
    framework::OpKey* basis;
    framework::PChoiceX* range;
    QLineEdit* memo = nullptr;

private:
    bool m_history;
};

class LedgerWindow : public BookWindow {    // pditem, pditemh
    Q_OBJECT
public:
    LedgerWindow(framework::FormEnv& env, bool history);
    store::Result<Book> build() override;
    framework::PChoiceX* range;
    QLineEdit* year = nullptr;
    void refreshYear();

protected:
    void afterStart(const QVariantList& args) override;

private:
    bool m_history;
};

// pditem1 "連續分類明細帳查詢": the ledger of every account of a range, one
// report run per account. F4, like the progress window's cancel, stops
// between accounts.
class ContinuousLedgerWindow : public BookWindow {
    Q_OBJECT
public:
    explicit ContinuousLedgerWindow(framework::FormEnv& env);
    // One account's book is not what this window prints: it refuses.
    store::Result<Book> build() override;
    ContinuousLedgerOptions ledgerOptions() const;
    // The print bar's run; answers the accounts printed.
    store::Result<QStringList> run(int mode, int frompage, int topage, const QString& exportprg,
                                   const std::function<bool(int position, int count)>& next = {});
    // What F4 does while a run goes on.
    void interrupt() { m_interrupted = true; }
    framework::BGetKey* detailFrom;
    framework::BGetKey* detailTo;
    framework::BGetKey* summaryFrom;
    framework::BGetKey* summaryTo;
    framework::PChoiceX* range;
    QCheckBox* monthly;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;

private:
    bool m_interrupted = false;
};

class StatementWindow : public BookWindow {  // ptrial, pincome
    Q_OBJECT
public:
    StatementWindow(framework::FormEnv& env, bool income);
    store::Result<Book> build() override;
    // The stock values of periodic mode for the period (their message when
    // one is missing).
    void refreshStock();
    framework::PChoiceX* range;
    QLabel* openingStock;
    QLabel* closingStock;

protected:
    void load() override;

private:
    bool m_income;
};

class SheetWindow : public BookWindow {      // passeta, passetb
    Q_OBJECT
public:
    SheetWindow(framework::FormEnv& env, SheetForm form);
    store::Result<Book> build() override;
    QLineEdit* firstDate;
    QLineEdit* date;
    void refreshStock();

protected:
    void load() override;

private:
    SheetForm m_form;
};

class CashBookWindow : public BookWindow {   // pcashlist
    Q_OBJECT
public:
    explicit CashBookWindow(framework::FormEnv& env);
    store::Result<Book> build() override;
    framework::PChoiceX* range;
};

class MemoQueryWindow : public BookWindow {  // pdmemo
    Q_OBJECT
public:
    explicit MemoQueryWindow(framework::FormEnv& env);
    store::Result<Book> build() override;
    QLineEdit* memo;
};

// ppriacc: every journal voucher of a number range, in stored order, one
// report run each; the progress window's cancel stops between vouchers.
class ContinuousVoucherWindow : public reporting::ReportForm {
    Q_OBJECT
public:
    explicit ContinuousVoucherWindow(framework::FormEnv& env);
    // Answers how many vouchers were printed. `progress` is told each
    // voucher before it prints (done, total); answering true stops there.
    store::Result<int> print(int mode, int frompage, int topage, const QString& exportprg,
                             const std::function<bool(int done, int total)>& progress = {});
    framework::BGetKey* from;
    framework::BGetKey* to;

protected:
    void afterStart(const QVariantList& args) override;
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;
};

// accdel: removes the closed-year vouchers of a date range after a
// confirmation naming the range and the counts (No the default).
class HistoryDeletionWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit HistoryDeletionWindow(framework::FormEnv& env);
    framework::PChoiceX* range;
    // The delete button; false when refused, declined or failed.
    bool deleteNow();

protected:
    void afterStart(const QVariantList& args) override;
};

// hacc: the closed years' vouchers, browse only.
class HistoryVoucherForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit HistoryVoucherForm(framework::FormEnv& env);
    // Goes to `accno`, else to the first voucher by number.
    void positionOn(const QString& accno);
    void step(int direction);
    void search();
    void browse();
    void printVoucher();
    // The adjust button: the screen-only dialog scr_hacc.
    void adjust();
    QString current() const { return m_accno; }
    framework::FGetKey* number;
    QLineEdit *accdate, *indate, *pno, *memo, *tpricea, *tpriceb;
    QTableWidget* lines;
    QString cAccno;

protected:
    void afterStart(const QVariantList& args) override;

private:
    void show(const QString& accno);
    QString m_accno;
};

// haccsfmt: a number, or a date range whose list lookhacc picks one;
// answers the caller's cAccno ("NOSHOW" when the list was cancelled).
class HistoryQueryWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit HistoryQueryWindow(framework::FormEnv& env);
    framework::FGetKey* number;
    QLineEdit* from;
    QLineEdit* to;
    void ok();
    void cancel();
    QString answer;
};

// stdacfmt: the template chooser. There is no template table, so its
// number field takes only a blank.
class TemplateChooser : public framework::StdForms {
    Q_OBJECT
public:
    explicit TemplateChooser(framework::FormEnv& env);
    QLineEdit* number;
    // False (with the message) for any number: no template exists.
    bool ok();
    void cancel();
};

// Registers the windows above with their functions.
void registerBookScreens(framework::ScreenRegistry& registry);

} // namespace vn::accounting
