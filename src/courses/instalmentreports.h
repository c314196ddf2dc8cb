#pragma once
// The instalment reports, each selection one statement with bound values:
//
//   pcoscpay   "期間分期付款統計表": per customer with open instalments due in
//              the range, a statement of them (with "顯示前期明細" also
//              those due before the range), by due date, order date and
//              order; each row carries its customer's `lcctmname`,
//              `lnpredebt` (open before the range) and `lnpredent` (open in
//              it), so one output holds every statement, each on its pages.
//   pcoscpayt  "期間分期付款帳款統計表": one row per customer in range with
//              open instalments: N1 open before the period, N2/N3 due and
//              open in it, N4/N5 due and open after it, N6 = N1 + N3,
//              grouped in SQL; the name cut to 20 bytes on a character.
//   pcoscpayl  "期間分期付款明細表": the instalments in range, "已收" the
//              collected, "未收" the open, "全 部" all, by customer and due
//              date, read in pages as the report goes.
//   pcoscpayr  "期間分期沖帳明細表": the receipts' instalment lines by the
//              receipt's customer and date and the line's invoice number,
//              with the instalment's amount and label.
//
// An instalment is open while `pamount` − `moneypay` is not 0 (overpaid
// ones count, negative); a missing order, customer or instalment gives
// empty values beside a line that is still reported.

#include "core/globals.h"
#include "reporting/reportdata.h"
#include "reporting/rowsource.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <memory>

namespace vn::store {
class Store;
}

namespace vn::courses {

struct InstalmentRange {
    QString ctmFrom, ctmTo;       // blank ends: open
    QDate from, to;               // an invalid begin date takes every date up to `to`
};

enum class InstalmentState { Collected = 1, Open = 2, All = 3 };

struct CollectionRange {
    QString ctmFrom, ctmTo;
    QDate from, to;               // receipt dates
    QString invoiceFrom, invoiceTo;
    bool byInvoice = false;       // "依發票號碼"; else "依客戶+沖帳日"
};

// What a report window hands to the output: rows held (`rows`) or read as
// the report goes (`stream`), the layout and its variables, the statement
// and its values (for measuring), and the message when nothing is found
// (empty: nothing is printed and nothing said).
struct InstalmentReport {
    reporting::ReportTable rows;
    std::shared_ptr<const reporting::RowSource> stream;
    QVariantMap variables;
    QString layout;
    QString sql;
    QVariantMap params;
    QString emptyMessage;
    bool empty = true;
};

store::Result<InstalmentReport> instalmentStatements(store::Store& st, const core::Globals& g, const InstalmentRange& r, bool earlier);
store::Result<InstalmentReport> instalmentTotals(store::Store& st, const core::Globals& g, const InstalmentRange& r);
store::Result<InstalmentReport> instalmentDetail(store::Store& st, const core::Globals& g, const InstalmentRange& r, InstalmentState state);
store::Result<InstalmentReport> instalmentCollections(store::Store& st, const core::Globals& g, const CollectionRange& r);

// The defaults' upper ends: the highest customer number, the highest
// invoice number of the instalment lines (blank when none).
store::Result<QString> highestCustomer(store::Store& st);
store::Result<QString> highestInstalmentInvoice(store::Store& st);

} // namespace vn::courses
