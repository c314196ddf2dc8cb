#pragma once
// The order's count, quantity, amount and business tax after a touch: one
// routine; what each tile's copy shows differently is a row of TotalsCopy.
//
// A copy taxes at the order's own rate (`taxrate`, the standard 5 while it
// is 0) unless it names a fixed rate, and on one base: the whole amount, or, with the goods' tax marks
// switched on, the taxable amount less its zero-rated part. A zero-rated
// goods counts in the zero-rated part only when it is in the taxable amount,
// so it can never take other goods' tax away.

#include "touch/sales/touchorder.h"
#include "touch/touchmarks.h"

namespace vn::touch {

struct TouchHost;
class TouchCatalog;

enum class QtyRule {
    All, NoAttached, Points, Time, None,
    Sold,       // not the discount, service or attached lines, each line at the quantity decimals
    SoldWhole,  // not the discount, service or "-" named lines, each line as a whole number
};
enum class TaxWhen {
    ThreePart,        // the tax kind text is "三聯" (or "Plus_tax" where the copy knows it)
    TaxableReceipt,   // the tax kind text is "應稅": the receipt type decides
    HeaderTaxmark,    // the header's `taxmark` is 1
    ThreePartWord,    // the tax kind text is "三聯", in English mode "Plus_tax" instead
};
enum class HeaderWrite { Both, AmountOnly, None };

struct TotalsCopy {
    QtyRule qty = QtyRule::All;
    bool fromGamount = false;     // the amount sums the lines' own `gamount`
    bool rental = false;          // the rental rowsets, quantity `rentqty`
    Mark taxMarks;                // switch for the goods' tax marks
    QChar taxMarksOn = u'!';
    TaxWhen when = TaxWhen::ThreePart;
    bool englishKind = false;     // "Plus_tax" counts as "三聯" in English mode
    HeaderWrite header = HeaderWrite::Both;
    bool amountInTextbox = false; // amount in stextbox1, tax in stextbox2
    bool showCount = true;        // stextbox8 / stextbox9
    Mark currency;                // "1": also the amount in the order's currency
    bool discountTotal = false;   // stextbox4: the amount of the discount lines
    bool attachedTotal = false;   // stextbox4: the amount of the attached lines
    int qtyBox = 0;               // the stextbox that shows the quantity alone; 0 none
    bool keepTaxField = false;    // the tax is only counted: its field keeps the text it had
    int fixedRate = 0;            // the percentage this copy taxes at whatever the order says; 0 none
};

struct Totals {
    int count = 0;
    Decimal qty, amount, taxable, zeroRated, tax;
};

// Recounts the order of the host (or its rental), writes the header's
// invoice amounts and the host's total fields, and returns what it wrote.
Totals orderTotals(TouchHost& host, const TotalsCopy& copy);

// The rate the order is taxed at: its `taxrate`, or 5 while that is 0.
Decimal orderTaxRate(const TouchHeader& header);

} // namespace vn::touch
