#pragma once
// The data-check window `chkall` ("資料檢核處理"): its buttons open the
// receivables recheck `chkcashin`, the payables recheck `chkcashout` and the
// credit recheck `chkcredit` (disabled until a screen of that name is
// there), and a picture button closes it.
//
// The recheck windows (form set `chkqty`, so they share its screen script):
// two number ranges with their pickers, from the smallest to the largest
// number on file at start, a picture button OK that runs the recheck
// (settlementrecheck.h) under a progress window whose cancel rolls the run
// back, and one that closes. They belong to `chkall`'s function whatever
// opens them, and OK asks that function's right again before it writes.

#include "framework/stdforms.h"
#include "trade/settlementrecheck.h"

#include <functional>

class QPushButton;

namespace vn::framework {
class PChoiceW;
class ScreenRegistry;
}

namespace vn::trade {

class DataCheckForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit DataCheckForm(framework::FormEnv& env);
    QPushButton* button(const QString& opens) const;
    QPushButton* closeButton() const { return m_close; }

protected:
    void afterStart(const QVariantList& args) override;

private:
    QHash<QString, QPushButton*> m_buttons;   // button name → button
    QHash<QString, QString> m_opens;          // button name → the screen it opens
    QPushButton* m_close;
};

class SettlementRecheckForm : public framework::StdForms {
    Q_OBJECT
public:
    SettlementRecheckForm(framework::FormEnv& env, const RecheckKind& kind);
    const RecheckKind& kind() const { return m_kind; }
    framework::PChoiceW* documents() const { return m_documents; }   // pchoice_w2
    framework::PChoiceW* returns() const { return m_returns; }       // pchoice_w1
    QPushButton* okButton() const { return m_ok; }
    // The OK button: the recheck over the ranges shown; answers the message
    // shown (the refusal when the function's right is gone).
    QString run();

    // Asked between the run's steps besides the window's cancel (tests).
    std::function<bool()> cancelled;

protected:
    void afterStart(const QVariantList& args) override;

private:
    const RecheckKind& m_kind;
    framework::PChoiceW* m_documents;
    framework::PChoiceW* m_returns;
    QPushButton* m_ok;
};

void registerSettlementRechecks(framework::ScreenRegistry& registry);

} // namespace vn::trade
