#pragma once
// The course order's money dialogs, thin faces over coursepayment.h and
// instalments.h:
//
// `getcomoney` ("結帳收款視窗", form set `getmoney`): opened by the order's
// "付款" with (mode, sales document number, customer); the fields of the
// payment with the points area shown only with points on (5:159 "1"),
// "點數折扣" editable by 5:202, "加點點數" by 5:201, "..." opening the
// earned-amount popup `addpointmoney` (disabled until it is registered).
// Confirm stores the receipt and closes with "S 收款完成!"; a refusal or a
// failed save keeps the dialog open with the entry. Cancel answers "N0".
//
// `coscpay` ("分期輸入視窗"): opened by the order's "分期" with (total, mode,
// the order screen); the plan grid over the order's own `coscpay_v` rows,
// "期別計算" (hidden while browsing), the grid's row buttons through the
// plan's rules (a collected instalment is never removed, a copy takes a key
// of its own).
//
// `cashtrd` ("分期付款明細"): opened by the receipt's "分期明細" with (the
// receipt's `cashtrd_v`, mode, customer); the grid over those rows with the
// plan's values looked up, "未沖分期帶入" filling it (adding and editing only).

#include "core/numberpictures.h"
#include "courses/coursepayment.h"
#include "courses/instalments.h"
#include "framework/stdforms.h"

#include <QHash>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::framework {
class OpKey;
class ScreenRegistry;
class XBrowse;
}
namespace vn::store {
class Cursor;
}

namespace vn::courses {

class CosalcForm;

class GetcomoneyForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit GetcomoneyForm(framework::FormEnv& env);
    CoursePayment& payment() { return m_payment; }
    // A field's widget by its name ("cashpay", "cutpoint", "cashdate" …).
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }

    // Leaving a field with what it shows: an amount, the points, the days.
    // False with the message shown when it is not a number.
    bool fieldLeft(const QString& name);
    void earnedAmount();      // "..."
    bool confirm();           // true when the receipt was stored and the dialog closed
    void cancel();

    // The amount the earned-amount popup shows and gives back.
    Decimal lnTemp_amount{0};

protected:
    void afterStart(const QVariantList& args) override;

private:
    void showValues();
    bool readAll();
    CoursePayment m_payment;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QPushButton*> m_buttons;
    int m_amountDecimals = 0;
    core::NumberPictures m_pictures;
};

class CoscpayForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CoscpayForm(framework::FormEnv& env);
    framework::XBrowse* grid() const { return m_grid; }
    QLineEdit* count() const { return m_count; }
    QDateEdit* start() const { return m_start; }
    framework::OpKey* period() const { return m_period; }
    QPushButton* fillButton() const { return m_fill; }
    QLabel* total() const { return m_total; }

    void fill();              // "期別計算"
    void insertRow();
    void deleteRow();
    void copyRow();
    void cellEntered(int row, int column);

protected:
    void afterStart(const QVariantList& args) override;

private:
    bool editing() const { return m_mode == 1 || m_mode == 3; }
    CosalcForm* m_order = nullptr;
    Decimal m_totalValue{0};
    int m_mode = 2;
    QLabel* m_total;
    QLineEdit* m_count;
    QDateEdit* m_start;
    framework::OpKey* m_period;
    QPushButton* m_fill;
    framework::XBrowse* m_grid;
};

class CashtrdForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CashtrdForm(framework::FormEnv& env);
    framework::XBrowse* grid() const { return m_grid; }
    QPushButton* fillButton() const { return m_fill; }
    QLabel* customer() const { return m_customer; }
    store::Cursor* lines() const { return m_lines; }

    void fill();              // "未沖分期帶入"
    // The plan value a column shows for a cursor row (from 0).
    QVariant shown(int row, const QString& column) const;

protected:
    void afterStart(const QVariantList& args) override;

private:
    bool editing() const { return m_mode == 1 || m_mode == 3; }
    void lookUp();
    store::Cursor* m_lines = nullptr;
    int m_mode = 2;
    QLabel* m_customer;
    QPushButton* m_fill;
    framework::XBrowse* m_grid;
    QList<InstalmentShown> m_shown;
};

void registerPaymentScreens(framework::ScreenRegistry& registry);

} // namespace vn::courses
