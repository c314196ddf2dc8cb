#pragma once
// The batch cashing of cheques: `ckcashin` ("應收票據兌現處理") over the
// cheques received and `ckcashou` ("應付票據兌現處理") over the cheques
// issued. The query lists the uncashed cheques due by the date, all
// ticked; the save cashes the ticked ones in one transaction that refuses
// whole when a listed cheque changed meanwhile (cheques.h), then asks
// "Y存檔完成,是否繼續": yes empties the list for another date, no closes.
// Save is possible only after a query that found cheques.

#include "addons/cheques/cheques.h"
#include "framework/stdforms.h"

class QDateEdit;
class QPushButton;
class QTableWidget;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

class ChequeCashingForm : public framework::StdForms {
    Q_OBJECT
public:
    ChequeCashingForm(framework::FormEnv& env, const ChequeRegister& reg);
    const QList<DueCheque>& rows() const { return m_rows; }
    QTableWidget* grid() const { return m_grid; }
    QPushButton* saveButton() const { return m_save; }
    QDate cutoff() const;
    void setCutoff(const QDate& d);
    // Fills the list; "W無此期間資料" when nothing is due.
    void query();
    // The tick of row `row` (from 0).
    void setTicked(int row, bool on);
    // Cashes the ticked cheques; false when the save failed (shown).
    bool save();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void showRows();
    const ChequeRegister& m_reg;
    QList<DueCheque> m_rows;
    QDateEdit* m_cutoff;
    QTableWidget* m_grid;
    QPushButton* m_save;
};

void registerChequeCashing(framework::ScreenRegistry& registry);

} // namespace vn::addons
