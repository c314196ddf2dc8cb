#pragma once
// The document tables of the core database `st`: quotations, sales
// documents, sales-order lines, sales returns, customer prepayments,
// receipts with their allocations, purchase requisitions, purchases,
// purchase returns, payments with their allocations, and warehouse
// transfers. Each function returns one table as data, fields in stored
// order, then its tags and keys; `_indexst` calls them in its build order.
//
// Field names and positions are part of the stored format: rows are copied
// between old and new structures by field name, so fields that no screen
// reads still keep their place.
//
// Keys: the only primary key of the system is `st!outp.tradeno` (tag
// `outpn`) and `st!tran.tradeno` (tag `trann`) is a candidate key; a
// deleted row is removed from the table, so a deleted document's number may
// be used again. Every other document number is kept unique by the
// numbering routines, not by the store.
//
// Tags named `vx_…` are our own: the transfers pick the documents of a date
// range whose voucher number is blank, the settlement screens and reports
// select a customer's or supplier's documents, a document's allocations and
// the lines of one goods item, which on years of data needs an index.

#include "store/tabledef.h"

namespace vn::schema {

// Sales side.
store::TableDef MakeTable_QUOT();      // quotation header
store::TableDef MakeTable_QITEM();     // quotation lines
store::TableDef MakeTable_OUTP();      // sales document header
store::TableDef MakeTable_OPITEM();    // sales document lines
store::TableDef MakeTable_SITEM();     // sales-order lines (read-only lookup source)
store::TableDef MakeTable_OBITEM();    // sales return lines
store::TableDef MakeTable_OUTBACK();   // sales return header
store::TableDef MakeTable_PREOUT();    // customer prepayment

// Receipts and payments.
store::TableDef MakeTable_CASHIN();    // customer receipt
store::TableDef MakeTable_CASHTRA();   // receipt allocation to sales documents
store::TableDef MakeTable_CASHTRB();   // receipt offset of sales returns
store::TableDef MakeTable_CASHTRD();   // receipt allocation to course-order instalments
store::TableDef MakeTable_CASHOTRA();  // payment allocation to purchases
store::TableDef MakeTable_CASHOTRB();  // payment offset of purchase returns
store::TableDef MakeTable_CASHOUT();   // supplier payment

// Purchase side and transfers.
store::TableDef MakeTable_PREPO();     // purchase requisition header
store::TableDef MakeTable_POITEM();    // requisition lines (no line number)
store::TableDef MakeTable_INP();       // purchase header
store::TableDef MakeTable_IPITEM();    // purchase lines
store::TableDef MakeTable_INPBACK();   // purchase return header
store::TableDef MakeTable_IBITEM();    // purchase return lines
store::TableDef MakeTable_TRITEM();    // warehouse transfer lines
store::TableDef MakeTable_TRAN();      // warehouse transfer header

} // namespace vn::schema
