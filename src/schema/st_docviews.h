#pragma once
// The named views over the document tables of `st`. A document screen opens
// a header editing set (`…_v` over every document of its kind, in number
// order) and one or more line or allocation sets whose parameter is the
// header view's current number (`:outp_v.tradeno`); its picker opens a
// lookup list (`…_sv`) from the start key `:pkeyvalue` on, most of them with
// the customer's or supplier's name, which is null when the partner is
// missing. Two writer views (`outp_uv`, `opitem_uv`) let the course-order
// screen append sales documents; `outplist_tv` is a working list with the
// shape of a sales document header.
//
// Editing sets and writer views write back by their key fields; lookup
// lists and the list template send no updates. `_indexst` calls each
// function once, in its build order.

#include "store/viewdef.h"

namespace vn::schema {

// Quotations.
store::ViewDef MakeView_QUOT_V();
store::ViewDef MakeView_QITEM_V();
store::ViewDef MakeView_QUOT_SV();

// Sales documents.
store::ViewDef MakeView_OUTP_V();
store::ViewDef MakeView_OPITEM_V();
store::ViewDef MakeView_OUTP_SV();

// Sales returns.
store::ViewDef MakeView_OUTPBACK_V();
store::ViewDef MakeView_OUTPBACK_SV();
store::ViewDef MakeView_OBITEM_V();

// Receipts.
store::ViewDef MakeView_CASHIN_V();
store::ViewDef MakeView_CASHTRA_V();
store::ViewDef MakeView_CASHTRB_V();
store::ViewDef MakeView_CASHTRD_V();
store::ViewDef MakeView_CASHIN_SV();

// Purchase requisitions.
store::ViewDef MakeView_PREPO_V();
store::ViewDef MakeView_POITEM_V();
store::ViewDef MakeView_PREPO_SV();

// Purchases.
store::ViewDef MakeView_INP_V();
store::ViewDef MakeView_IPITEM_V();
store::ViewDef MakeView_INP_SV();

// Purchase returns.
store::ViewDef MakeView_INPBACK_V();
store::ViewDef MakeView_IBITEM_V();
store::ViewDef MakeView_INPBACK_SV();

// Payments.
store::ViewDef MakeView_CASHOUT_V();
store::ViewDef MakeView_CASHOTRA_V();
store::ViewDef MakeView_CASHOTRB_V();
store::ViewDef MakeView_CASHOUT_SV();

// Prepayments: the one lookup list that matches its start key by equality.
store::ViewDef MakeView_PREOUT_SV();
// The prepayment receipt form's editing set.
store::ViewDef MakeView_PREOUT_V();

// Writer views of the course-order screen, and the open-documents list.
store::ViewDef MakeView_OUTP_UV();
store::ViewDef MakeView_OPITEM_UV();
store::ViewDef MakeView_OUTPLIST_TV();

// Warehouse transfers.
store::ViewDef MakeView_TRAN_V();
store::ViewDef MakeView_TRITEM_V();
store::ViewDef MakeView_TRAN_SV();

} // namespace vn::schema
