#pragma once
// The point popups of a document form: `pointmemo` ("點數明細輸入視窗"),
// `cardno` ("刷卡卡號輸入視窗") and `addpointmoney` ("加點金額瀏覽視窗").
// They keep nothing of their own: `pointmemo` and `cardno` write into the
// caller's current receipt row, `addpointmoney` answers the earning amount
// it shows (its caller's `lnTemp_amount`). No popup writes to the store;
// the saving document moves the balance.
//
// `pointmemo` is opened with (receipt row, mode[, earning base, customer]).
// In add and edit mode it reads the customer's points as this receipt may
// use them (the stored balance plus the stored receipt's redemption less its
// earning), writes the base rounded to the amount decimals into "加點金額"
// and the points it earns into "加點點數"; "扣點點數" and "點數折扣" keep what
// the receipt holds. A customer who collects no points, or the add-on off,
// earns nothing. "加點金額" and "加點點數" take input only under 5:201 "1",
// "點數折扣" only under 5:202 "1"; a typed earning amount earns again, typed
// points are converted into "點數折扣". Confirming tests the redemption
// against "目前可用點數" (main 358: refused or warned).

#include "framework/stdforms.h"
#include "store/decimal.h"
#include "store/result.h"
#include "trade/points.h"

#include <QHash>

class QLineEdit;

namespace vn::store {
class Cursor;
}
namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

using store::Decimal;

// The rules of `pointmemo` over the caller's receipt row.
class PointMemo {
public:
    PointMemo(store::Store& st, const core::Globals& g, store::Cursor* row, int mode);
    bool editing() const { return m_mode == framework::ScreenMode::Adding || m_mode == framework::ScreenMode::Editing; }
    // Whether a field ("adamt", "addpoint", "usepoint", "upamt") takes input now.
    bool editable(const QString& field) const;
    // Opening in add or edit mode with the earning base and the customer.
    store::Status open(const Decimal& base, const QString& customer);
    const trade::CustomerPoints& customer() const { return m_customer; }
    // The typed earning amount: the points it earns. Answers a formula's failure.
    store::Status amountTyped(const Decimal& amount);
    // The typed points to redeem: their money value into "點數折扣".
    store::Status pointsTyped(const Decimal& points);
    // Confirming: the over-redemption test; `warning` gets an allowed shortage.
    store::Status confirm(QString* warning = nullptr) const;

private:
    bool collects() const;
    store::Store& m_st;
    const core::Globals& m_g;
    store::Cursor* m_row;
    int m_mode;
    trade::CustomerPoints m_customer;
};

class PointMemoForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PointMemoForm(framework::FormEnv& env);
    ~PointMemoForm() override;
    QLineEdit* edit(const QString& field) const { return m_edits.value(field); }
    PointMemo* memo() const { return m_memo.get(); }
    void fieldLeft(const QString& field);
    bool ok();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void showRow();
    std::unique_ptr<PointMemo> m_memo;
    store::Cursor* m_row = nullptr;
    QHash<QString, QLineEdit*> m_edits;
};

class CardNoForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CardNoForm(framework::FormEnv& env);
    QLineEdit* edit() const { return m_edit; }
    bool ok();

protected:
    void afterStart(const QVariantList& args) override;

private:
    store::Cursor* m_row = nullptr;
    int m_callerMode = 2;
    QLineEdit* m_edit;
};

// Opened with (mode, earning amount): answers the amount shown, as typed
// when 5:201 is "1"; closing otherwise answers nothing.
class AddPointMoneyForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit AddPointMoneyForm(framework::FormEnv& env);
    QLineEdit* edit() const { return m_edit; }
    bool ok();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_edit;
};

void registerPointPopups(framework::ScreenRegistry& registry);

} // namespace vn::addons
