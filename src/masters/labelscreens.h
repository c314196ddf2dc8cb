#pragma once
// The label windows: `plabelg` ("貨品標籤列印", plain goods labels on A4)
// with its count grid `plabbrog`, and `plabelg2` ("貨品條碼列印", barcode
// labels through the label outputs) with its count grid `plabbrog2`. The
// windows hold the fields and buttons; the rows, checks and outputs are in
// labels.h. A count grid answers through the caller's cOkmark: 1 confirmed,
// 2 cancelled.

#include "framework/stdforms.h"
#include "masters/labels.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace vn::framework {
class FGetKey;
class PChoiceW;
class PrtSeter;
class RightButton;
class ScreenRegistry;
} // namespace vn::framework

namespace vn::reporting {
class AdjustActions;
class ReportSession;
} // namespace vn::reporting

namespace vn::masters {

// ---- plabelg ----------------------------------------------------------------------

class PLabelGForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PLabelGForm(framework::FormEnv& env);
    framework::PChoiceW* range() const { return m_range; }
    QComboBox* kind() const { return m_kind; }
    framework::PrtSeter* prtseter() const { return m_bar; }
    // The print step: mode 1 the printer (no dialog), 2 the preview.
    store::Status run(int mode);
    // The count grid; false when cancelled (a test answers in its place).
    std::function<bool(QList<GoodsLabelRow>&)> review;
    const reporting::ReportTable& lastLabels() const { return m_labels; }

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::PChoiceW* m_range;
    QComboBox* m_kind;
    framework::PrtSeter* m_bar;
    reporting::ReportTable m_labels;
};

class PLabbroG : public framework::StdForms {
    Q_OBJECT
public:
    PLabbroG(framework::FormEnv& env, QList<GoodsLabelRow>& rows);
    int cOkmark = 1;
    QTableWidget* grid() const { return m_grid; }
    // Leaving the goods code cell of a row (from 0): the lookup fills its empty cells.
    void codeLeft(int row);
    void insertClick();
    void deleteClick();
    void copyClick();
    // Confirm refuses a count outside 0 to 999, naming the row.
    bool okClick();
    void cancelClick();
    // F2 or a double-click on a goods code: the goods picker.
    void pickCode(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fill();
    bool take();
    QList<GoodsLabelRow>& m_rows;
    QTableWidget* m_grid;
    bool m_filling = false;
};

// ---- plabelg2 ---------------------------------------------------------------------

class PLabelG2Form : public framework::StdForms {
    Q_OBJECT
public:
    explicit PLabelG2Form(framework::FormEnv& env);
    framework::PChoiceW* range() const { return m_range; }
    QComboBox* kind() const { return m_kind; }
    QLineEdit* count() const { return m_count; }
    framework::FGetKey* document() const { return m_document; }
    framework::RightButton* printButton() const { return m_print; }
    framework::RightButton* layoutButton() const { return m_layout; }
    framework::RightButton* scriptButton() const { return m_script; }

    BarcodeSelection selection() const;
    // 條碼列印, 報表格式, 程序調整.
    store::Status printClick();
    void layoutClick();
    void scriptClick();

    // The count grid; false when cancelled (a test answers in its place).
    std::function<bool(QList<BarcodeLabel>&)> review;
    // The printer target of a setting (tests record); labelTarget when unset.
    std::function<std::unique_ptr<LabelTarget>(const QString&)> target;
    // The designer and script editor (the desktop's when unset).
    reporting::AdjustActions* actions = nullptr;
    // The rows the last run sent to its output.
    const QList<BarcodeLabel>& lastRows() const { return m_last; }

protected:
    void afterStart(const QVariantList& args) override;

private:
    reporting::ReportSession& reports();
    framework::PChoiceW* m_range;
    QComboBox* m_kind;
    QLineEdit* m_count;
    framework::FGetKey* m_document;
    framework::RightButton* m_print;
    framework::RightButton* m_layout;
    framework::RightButton* m_script;
    std::unique_ptr<reporting::ReportSession> m_ownReports;
    QList<BarcodeLabel> m_last;
};

class PLabbroG2 : public framework::StdForms {
    Q_OBJECT
public:
    PLabbroG2(framework::FormEnv& env, QList<BarcodeLabel>& rows);
    int cOkmark = 1;
    QTableWidget* grid() const { return m_grid; }
    void insertClick();
    void deleteClick();
    // Confirm refuses a count outside 0 to 9999, naming the row.
    bool okClick();
    void cancelClick();

private:
    void fill();
    bool take();
    QList<BarcodeLabel>& m_rows;
    QTableWidget* m_grid;
    int m_amountDecimals = 0;
};

void registerLabelScreens(framework::ScreenRegistry& registry);

} // namespace vn::masters
