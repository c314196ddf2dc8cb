#pragma once
// The two popups of the course service screen, each modal on the caller's
// data session and bound to its buffered row: what is typed stands in the
// caller's record until the caller saves or undoes it; the one button
// closes and saves nothing. Input is taken only while the caller adds or
// edits (modes 1 and 3).
//
//   `moresales` ("服務人員輸入視窗"): the record's ten staff codes
//   (`ssalesno` … `ssalesno10` of `cooutp_v`), each checked against the
//   staff file with his name beside it;
//   `moreaprice` ("服務獎金輸入視窗"): the current line's ten unit bonuses
//   (`aprice` … `aprice10` of `coopitem_v`), each with the line's quantity
//   times it rounded to the amount decimals beside it, following what is typed.

#include "framework/stdforms.h"

class QLabel;
class QLineEdit;

namespace vn::courses {

class CooutpForm;

class MoreSales : public framework::StdForms {
    Q_OBJECT
public:
    explicit MoreSales(framework::FormEnv& env);
    QLineEdit* code(int slot) const { return m_codes.value(slot - 1); }   // 1..10
    QLabel* name(int slot) const { return m_names.value(slot - 1); }
    // Takes a typed code into the record: a blank one or one on file; a code
    // not on file is refused with "此資料不在檔內" and the record keeps its value.
    bool setStaff(int slot, const QString& text);
    void closeClick();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void showValues();
    QList<QLineEdit*> m_codes;
    QList<QLabel*> m_names;
    CooutpForm* m_caller = nullptr;
    int m_callerMode = 2;
};

class MoreAprice : public framework::StdForms {
    Q_OBJECT
public:
    explicit MoreAprice(framework::FormEnv& env);
    QLineEdit* bonus(int slot) const { return m_bonuses.value(slot - 1); }
    QLabel* total(int slot) const { return m_totals.value(slot - 1); }
    bool setBonus(int slot, const QString& text);
    void closeClick();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void showValues();
    QList<QLineEdit*> m_bonuses;
    QList<QLabel*> m_totals;
    CooutpForm* m_caller = nullptr;
    int m_callerMode = 2;
};

} // namespace vn::courses
