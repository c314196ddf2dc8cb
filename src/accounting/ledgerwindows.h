#pragma once
// The year-end carry-forward window `trans` and the ledger import window
// `accin` (form set `gkindi`): thin screens over yearend.h and
// ledgerimport.h. Their passing notices ("C…") are the progress window.

#include "accounting/yearend.h"
#include "framework/stdforms.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace vn::accounting {

class YearEndWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit YearEndWindow(framework::FormEnv& env);
    // The period from the first to the last voucher line; the stock values
    // under periodic inventory (their message when one is missing).
    void refreshPeriod();
    // The confirm button: the checks, the confirmation naming the period and
    // the voucher count, the backup and the run; false when refused,
    // cancelled or failed (the message has been shown).
    bool confirm();
    void quit() { release(); }
    // Where the backup goes: the program folder's `bak`.
    QString backupDir() const;

    QLineEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QLabel* openingStock = nullptr;
    QLabel* closingStock = nullptr;

protected:
    void load() override;

private:
    YearEndOptions m_options;
};

class LedgerImportWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit LedgerImportWindow(framework::FormEnv& env);
    // The import button: the administrator's right, the confirmation, the
    // check of the source and the replacement; false when refused,
    // cancelled or failed (the message has been shown).
    bool importNow();
    void quit() { release(); }

    QLineEdit* path = nullptr;
};

} // namespace vn::accounting
