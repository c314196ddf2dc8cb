#pragma once
// The customer print windows: each holds its range fields and choices and a
// print bar whose buttons call run(mode, first page, last page, export
// script); run builds the window's selection (customerreports.h) and hands
// it to the report output. The windows' own texts are Chinese only.

#include "framework/stdforms.h"
#include "masters/customerreports.h"

#include <QBoxLayout>
#include <QDate>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QProgressDialog;
class QTableWidget;

namespace vn::framework {
class OpKey;
class PChoiceP;
class PChoiceW;
class PrtSeter;
} // namespace vn::framework
namespace vn::store {
class CancelFlag;
} // namespace vn::store
namespace vn::reporting {
class ReportSession;
struct ReportJob;
} // namespace vn::reporting

namespace vn::masters {

// A date box: ISO text (YYYY-MM-DD) or YYYY/MM/DD, blank for the empty date.
QDate dateOfBox(const QLineEdit* box);
void setDateBox(QLineEdit* box, const QDate& date);

class CustomerPrintForm : public framework::StdForms {
    Q_OBJECT
public:
    CustomerPrintForm(framework::FormEnv& env, const QString& name, const QString& caption);
    framework::PrtSeter* prtseter() const { return m_bar; }
    ~CustomerPrintForm() override;
    // The print bar's run action; failures have been shown.
    virtual store::Status run(int mode, int frompage, int topage, const QString& exportprg) = 0;

    // Called as a selection begins and about every 50 ms while its
    // statements run, with the flag that stops them. The default shows a
    // progress window (after half a second) whose cancel button sets the
    // flag; tests put their own here.
    std::function<void(store::CancelFlag&)> selectionTick;

protected:
    // A customer (or staff) code range on the shared range fields.
    framework::PChoiceW* codeRange(const QString& name, const QString& caption, bool staff = false);
    QLineEdit* box(const QString& name, const QString& caption);
    // `beside`, when given, is a row of the fields (sideBySide) the group joins.
    framework::OpKey* options(const QString& name, const QString& caption, const QStringList& captions,
                              QBoxLayout* beside = nullptr);
    // A row of the fields whose parts stand side by side.
    QHBoxLayout* sideBySide();
    // xReport2 over the rows with the page count asked for; an empty
    // selection shows `emptyMessage` when given and prints nothing.
    store::Status output(reporting::ReportJob& job, int mode, const QString& layout, int frompage, int topage,
                         const QString& exportprg);
    // The same over a query of whole customer rows: the layouts read it in
    // pages; an export script, which looks at rows by number, gets them
    // whole. With `sayWhenEmpty` a query that finds nothing shows "S 查無資料"
    // and prints nothing.
    store::Status outputQuery(const reporting::StoreQuery& query, reporting::ReportJob& job, int mode, const QString& layout,
                              int frompage, int topage, const QString& exportprg, bool sayWhenEmpty);
    // A selection of the store (`select()` giving a Result) that the user
    // may stop: a stopped one fails in the store's "cancelled" words.
    template <class F>
    auto selected(F&& select)
    {
        beginSelection();
        auto result = select();
        endSelection();
        return result;
    }
    QFormLayout* fields() const { return m_fields; }
    reporting::ReportSession& reports() const { return *m_reports; }
    void afterStart(const QVariantList& args) override;

private:
    void beginSelection();
    void endSelection();
    void showProgress(store::CancelFlag& flag);

    reporting::ReportSession* m_reports;
    std::shared_ptr<store::CancelFlag> m_cancel;
    std::unique_ptr<QProgressDialog> m_progress;
    framework::PrtSeter* m_bar;
    QFormLayout* m_fields;
    QList<framework::PChoiceW*> m_ranges;
};

// pctm "客戶基本資料列印": range, address text, print style, the print bar and
// the older output panel.
class PCtmForm : public CustomerPrintForm {
    Q_OBJECT
public:
    explicit PCtmForm(framework::FormEnv& env);
    framework::PChoiceW* range() const { return m_range; }
    QLineEdit* address() const { return m_address; }
    framework::OpKey* style() const { return m_style; }
    framework::PChoiceP* panel() const { return m_panel; }
    CustomerListRange selection() const;
    store::Status run(int mode, int frompage, int topage, const QString& exportprg) override;
    // The older panel's "確 定": 1 printer, 2 preview, 3 the spreadsheet list.
    store::Status runOlder(int device);

private:
    framework::PChoiceW* m_range;
    QLineEdit* m_address;
    framework::OpKey* m_style;
    framework::PChoiceP* m_panel;
};

// pmebcard "客戶會員卡列印".
class PMebCardForm : public CustomerPrintForm {
    Q_OBJECT
public:
    explicit PMebCardForm(framework::FormEnv& env);
    framework::OpKey* paper() const { return m_paper; }
    framework::PChoiceW* range() const { return m_range; }
    framework::PChoiceW* staff() const { return m_staff; }
    QLineEdit* dateFrom() const { return m_dateFrom; }
    QLineEdit* dateTo() const { return m_dateTo; }
    MemberCardRange selection() const;
    store::Status run(int mode, int frompage, int topage, const QString& exportprg) override;

private:
    framework::OpKey* m_paper;
    framework::PChoiceW* m_range;
    framework::PChoiceW* m_staff;
    QLineEdit* m_dateFrom;
    QLineEdit* m_dateTo;
};

// plabelc "客戶郵寄標籤列印" with its review list plabbroc.
class PLabelCForm : public CustomerPrintForm {
    Q_OBJECT
public:
    explicit PLabelCForm(framework::FormEnv& env);
    framework::OpKey* paper() const { return m_paper; }
    framework::PChoiceW* range() const { return m_range; }
    QLineEdit* address() const { return m_address; }
    QLineEdit* zipFrom() const { return m_zipFrom; }
    QLineEdit* zipTo() const { return m_zipTo; }
    QComboBox* kind() const { return m_kind; }
    QCheckBox* salesOnly() const { return m_sales; }
    QLineEdit* salesFrom() const { return m_salesFrom; }
    QLineEdit* salesTo() const { return m_salesTo; }
    framework::OpKey* addressChoice() const { return m_addressChoice; }
    framework::OpKey* sortChoice() const { return m_sort; }
    LabelSelection selection() const;
    // Ticking 交易客戶: refused without any sales document.
    void salesTicked(bool on);
    // The review list over the candidates; false when it was cancelled.
    // Tests replace it (the default opens plabbroc modally).
    std::function<bool(QList<LabelCandidate>& rows)> review;
    store::Status run(int mode, int frompage, int topage, const QString& exportprg) override;
    // The label table of the last run, as printed.
    const reporting::ReportTable& lastLabels() const { return m_labels; }

private:
    framework::OpKey* m_paper;
    framework::PChoiceW* m_range;
    QLineEdit* m_address;
    QLineEdit* m_zipFrom;
    QLineEdit* m_zipTo;
    QComboBox* m_kind;
    QCheckBox* m_sales;
    QLineEdit* m_salesFrom;
    QLineEdit* m_salesTo;
    framework::OpKey* m_addressChoice;
    framework::OpKey* m_sort;
    reporting::ReportTable m_labels;
};

// plabbroc "客戶標籤列印": the editable review grid.
class LabelReviewForm : public framework::StdForms {
    Q_OBJECT
public:
    LabelReviewForm(framework::FormEnv& env, QList<LabelCandidate>& rows);
    int cOkmark = 1;            // 1 print, 2 cancelled
    void insertClick();
    void deleteClick();
    void copyClick();
    void okClick();
    void cancelClick();
    QTableWidget* grid() const { return m_grid; }

private:
    void fill();
    void take();
    QList<LabelCandidate>& m_rows;
    QTableWidget* m_grid;
};

// pmebdi "客戶族譜關係明細報表".
class PMebDiForm : public CustomerPrintForm {
    Q_OBJECT
public:
    explicit PMebDiForm(framework::FormEnv& env);
    framework::PChoiceW* range() const { return m_range; }
    QLineEdit* generationFrom() const { return m_g1; }
    QLineEdit* generationTo() const { return m_g2; }
    QLineEdit* limit() const { return m_limit; }
    framework::OpKey* layout() const { return m_layout; }
    FamilyTreeRange selection() const;
    store::Status run(int mode, int frompage, int topage, const QString& exportprg) override;

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::PChoiceW* m_range;
    QLineEdit* m_g1;
    QLineEdit* m_g2;
    QLineEdit* m_limit;
    framework::OpKey* m_layout;
};

// pbirth "客戶壽星名冊表".
class PBirthForm : public CustomerPrintForm {
    Q_OBJECT
public:
    explicit PBirthForm(framework::FormEnv& env);
    QLineEdit* month() const { return m_month; }
    QLineEdit* createdFrom() const { return m_d1; }
    QLineEdit* createdTo() const { return m_d2; }
    framework::PChoiceW* range() const { return m_range; }
    framework::OpKey* sex() const { return m_sex; }
    BirthdayRange selection() const;
    store::Status run(int mode, int frompage, int topage, const QString& exportprg) override;

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_month;
    QLineEdit* m_d1;
    QLineEdit* m_d2;
    framework::PChoiceW* m_range;
    framework::OpKey* m_sex;
};

// pctmenddate "客戶有效到期明細報表".
class PCtmEndDateForm : public CustomerPrintForm {
    Q_OBJECT
public:
    explicit PCtmEndDateForm(framework::FormEnv& env);
    framework::PChoiceW* range() const { return m_range; }
    framework::PChoiceW* staff() const { return m_staff; }
    QLineEdit* referrer() const { return m_referrer; }
    QLineEdit* validFrom() const { return m_v1; }
    QLineEdit* validTo() const { return m_v2; }
    QComboBox* kind() const { return m_kind; }
    ExpiryRange selection() const;
    store::Status run(int mode, int frompage, int topage, const QString& exportprg) override;

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::PChoiceW* m_range;
    framework::PChoiceW* m_staff;
    QLineEdit* m_referrer;
    QLineEdit* m_v1;
    QLineEdit* m_v2;
    QComboBox* m_kind;
};

// pctmfirst "客戶首次消費明細表".
class PCtmFirstForm : public CustomerPrintForm {
    Q_OBJECT
public:
    explicit PCtmFirstForm(framework::FormEnv& env);
    QLineEdit* periodFrom() const { return m_p1; }
    QLineEdit* periodTo() const { return m_p2; }
    framework::PChoiceW* range() const { return m_range; }
    QComboBox* kind() const { return m_kind; }
    FirstPurchaseRange selection() const;
    store::Status run(int mode, int frompage, int topage, const QString& exportprg) override;

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_p1;
    QLineEdit* m_p2;
    framework::PChoiceW* m_range;
    QComboBox* m_kind;
};

} // namespace vn::masters
