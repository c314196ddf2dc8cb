#pragma once
// The chart of accounts' dialogs, thin over chart.h: the range dialog
// `itemsqry`, the search dialog `itemsfmt` with its result list
// `lookitems` (also the cash voucher form's cash account list) and the add
// dialog `additems`. The kind picker `seekkind` is a picker over kind_sv.

#include "accounting/chart.h"
#include "framework/stdforms.h"
#include "reporting/reportform.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace vn::framework {
class FGetKey;
class PChoiceW;
}

namespace vn::accounting {

// itemsqry "請選擇欲查詢之科目代號": answers the from-code padded to eight
// and the to-code padded to eight, or "NOSHOW".
class ChartRangeDialog : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChartRangeDialog(framework::FormEnv& env);
    framework::PChoiceW* range() const { return m_range; }
    void ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::PChoiceW* m_range;
};

// itemsfmt "科目代號查詢視窗": answers the chosen code or the typed prefix
// (the caller's cItemno), or "NOSHOW" and two blanks.
class ChartSearchDialog : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChartSearchDialog(framework::FormEnv& env);
    framework::FGetKey* code() const { return m_code; }
    // False while the dialog stays open ("S無此查詢資料").
    bool ok();
    void cancel();

private:
    framework::FGetKey* m_code;
};

// lookitems "會計科目資料瀏覽視窗": the accounts whose codes are handed over
// as the first argument (a list of codes); a pick answers the code's first
// eight characters, cancel answers nothing.
class ChartListWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChartListWindow(framework::FormEnv& env);
    QTableWidget* list() const { return m_list; }
    void pick(int row);
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_list;
};

// additems "新增會計科目視窗": adds one account at a time.
class AddAccountDialog : public framework::StdForms {
    Q_OBJECT
public:
    explicit AddAccountDialog(framework::FormEnv& env);
    framework::FGetKey* code() const { return m_code; }
    QLineEdit* name() const { return m_name; }
    QLineEdit* side() const { return m_side; }
    QComboBox* kind() const { return m_kind; }
    QLineEdit* kindName() const { return m_kindName; }
    // The kind left: its name shown.
    void kindLeft();
    // OK: the account added ("Y存檔完成,是否繼續新增?": Yes clears the fields,
    // No closes); false when refused (the dialog stays with its fields).
    bool ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void clear();
    framework::FGetKey* m_code;
    QLineEdit* m_name;
    QLineEdit* m_side;
    QComboBox* m_kind;
    QLineEdit* m_kindName;
};

} // namespace vn::accounting

namespace vn::framework {
class OpKey;
}

namespace vn::accounting {

// pitems "會計科目資料列印": the chart over a code range, the accounts with a
// balance or all, on the layout rpitems.
class ChartPrintWindow : public reporting::ReportForm {
    Q_OBJECT
public:
    explicit ChartPrintWindow(framework::FormEnv& env);
    framework::PChoiceW* range() const { return m_range; }
    framework::OpKey* kind() const { return m_kind; }
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;

private:
    framework::PChoiceW* m_range;
    framework::OpKey* m_kind;
};

} // namespace vn::accounting
