#pragma once
// The small code tables of goods and documents and their windows:
//   gkind        goods kinds, a grid with serials given at save
//   stock        warehouses
//   curtype      currencies with their rates, serials given at save
//   gunit        unit names
//   unitchg      unit conversions (so many of a sales unit = so many of a
//                stock unit), the units picked from the unit names
//   sig          document footers: eight lines of 101 characters a footer
//   seeksig      the footer picker; seekgunit the unit picker
//   lookunitchg  the conversions of one stock unit for the goods form
// A save (or a footer's delete) refuses to take away a code that stored
// records still carry unless another row keeps it (references.h).

#include "framework/stdforms.h"
#include "store/decimal.h"
#include "store/result.h"

class QTableWidget;

namespace vn::framework {
class CmdMenu;
class FPointer;
class GetKey;
class FGetKey;
} // namespace vn::framework

namespace vn::masters {

// ---- sig ------------------------------------------------------------------

class SigForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit SigForm(framework::FormEnv& env);
    store::Cursor* table() const;
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FGetKey* number() const { return m_number; }
    framework::GetKey* line(int k) const { return m_lines.value(k - 1); }

protected:
    store::Status openData() override;

private:
    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    framework::FGetKey* m_number;
    QList<framework::GetKey*> m_lines;
};

// A number a query answers (a Decimal, a double or its text) as a Decimal;
// 0 for anything else.
store::Decimal storedDecimal(const QVariant& v);

// ---- lookunitchg ------------------------------------------------------------

struct UnitConversion {
    QString salesUnit;          // punit1
    store::Decimal stockValue;  // pquan1
    store::Decimal salesValue;  // pquan2
};

// The conversions whose stock unit is `unit`, in item order.
store::Result<QList<UnitConversion>> conversionsOf(store::Store& st, const QString& unit);
// What the list answers its caller: the sales unit in 4 positions, then the
// sales value and the stock value, each in 10 with 4 decimals; a cancelled
// list answers a blank unit and two zeros.
QString conversionAnswer(const std::optional<UnitConversion>& chosen);

// Opened with the goods item's stock unit; answers conversionAnswer.
class LookUnitChg : public framework::StdForms {
    Q_OBJECT
public:
    explicit LookUnitChg(framework::FormEnv& env);
    QTableWidget* grid() const { return m_grid; }
    const QList<UnitConversion>& rows() const { return m_rows; }
    // Double-click or Enter on a row, or OK on the current one.
    void pick(int row);
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_grid;
    QList<UnitConversion> m_rows;
};

} // namespace vn::masters
