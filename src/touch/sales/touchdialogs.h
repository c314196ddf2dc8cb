#pragma once
// The modal windows the tiles open, one method each, answering exactly what
// the calling touch takes back. The sales screen implements them with its
// finger-sized windows; tests script them.

#include "touch/sales/touchsave.h"
#include "touch/tiles/touchcatalog.h"

#include <QList>
#include <QString>
#include <optional>

namespace vn::touch {

// What the add-on window `getitemg` is given.
struct AddOnOffer {
    QString lcMgoodname, lcRet_goodno, lcRet_goodname;
    Decimal lnRet_gcost, lnRet_listprice, lnMaxqty;
};
struct AddOnAnswer {
    Decimal lnRet_gqty = Decimal(1);
    int lnRet_ok = 0;
};

// What the process window `prbom1` / `prbom1k` leaves; the chosen steps
// come back marked `chomk` with their `mkspec` in the rows it was given.
struct ProcessAnswer {
    int lnCancelmk = 0;            // non-zero: confirmed
    Decimal lnPrtradeqty, lnPramount;
    QString lcPklist2, lcPklist3;
};

// What the check-out's cash window `getcash` is given.
struct CashOffer {
    Decimal due;                   // the order's total with tax
    SalePoints points;             // the customer's points and what the sale records
};

class TouchDialogs {
public:
    virtual ~TouchDialogs() = default;
    // A message of the information kind ("S…").
    virtual void tell(const QString& message) = 0;
    virtual AddOnAnswer getitemg(const AddOnOffer& offer) = 0;
    // The packing unit to sell of `units` (more than one row); returns a goods code.
    virtual QString lookpgood(const QList<UnitRow>& units, const QString& code) = 0;
    // The set-goods window; it may add the set's lines under the reserved `key`.
    virtual void bomadd(int key) = 0;
    // The number of people for a ticket goods.
    virtual int peopleadd() = 0;
    // The tare typed in; 0 for none.
    virtual Decimal gettare() = 0;
    // `kiosk` chooses `prbom1k` over `prbom1`.
    virtual ProcessAnswer prbom1(bool kiosk, QList<ProcessStep>& steps) = 0;
    // The chosen promotion number of `offered`; blank for none.
    virtual QString getpromo(const QList<PairingRow>& offered) = 0;
    // Loan and return windows: given `lChkmark`, they give it back false
    // after a loan, true after a return, unchanged when nothing was done.
    virtual bool borrowadd(const QString& goodno, const QString& ctmno, bool lChkmark) = 0;
    virtual bool retboradd(const QString& goodno, const QString& ctmno, const QString& tradeno, bool lChkmark) = 0;
    // The cash the customer hands over at check-out, never less than due;
    // nullopt when the cashier goes back to the order. Without a window of
    // its own the exact amount due is taken.
    virtual std::optional<Decimal> getcash(const CashOffer& offer) { return offer.due; }
};

} // namespace vn::touch
