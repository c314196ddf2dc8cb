#pragma once
// The bulk mail and SMS windows without widgets: one member table for the
// four windows, the search (one query with bound values), the list's
// select-all and lookup, the pruning and checks before a send, and the run
// through the send record.

#include "addons/messaging/sendqueue.h"
#include "core/globals.h"
#include "framework/stdforms.h"
#include "store/result.h"

#include <QList>
#include <QString>

namespace vn::store {
class Store;
}

namespace vn::addons {

struct BulkDesign {
    QString form;            // smsgctm, smsgsup, mailctm, mailsup
    QString title;
    SendChannel channel;
    QString party;           // ctm or sup
    QString master;          // st.ctm or st.sup
    QString codeField, nameField, targetField;   // targetField: mobtel or email
    QString codeCaption, nameCaption, targetCaption, tickCaption, rangeCaption, sendCaption;
    QString picker;          // seekctm or seeksup
    bool staffFilter = false;
    bool kindFilter = false;
    bool monthFilter = false;
    bool monthStartsNow = false;   // the mail windows start at the working month
    framework::MenuPosition function;
};
// The design of a window by its form name; nullptr for another name.
const BulkDesign* bulkDesign(const QString& form);
QStringList bulkForms();

struct BulkFilters {
    QString from, to;        // code bounds
    QString staff;
    QString postal;
    QString address;         // contained in addressc, taken literally
    QString kind;
    QString month;           // blank: no filter; 0 or out of 1-12: nobody
};

struct BulkRow {
    QString code, name, tel, fax, addressc, target;
    bool ticked = false;
    QString outcome;         // after a run: 已傳送, 失敗: …, 略過: …
};

// The master rows the filters admit, in code order, unticked.
store::Result<QList<BulkRow>> searchBulk(store::Store& st, const BulkDesign& d, const BulkFilters& f);
// The lookup cell: the master row of a code (nullopt when it is not on file).
store::Result<std::optional<BulkRow>> bulkRowOf(store::Store& st, const BulkDesign& d, const QString& code);
// Select-all by the first row: ticked, all are unticked; otherwise all ticked.
void toggleAll(QList<BulkRow>& rows);

// The rows a send takes: ticked, with a code and an address. The message
// to show when nothing is left or the text is refused, else empty.
QList<int> sendableRows(const QList<BulkRow>& rows);
QString bulkRefusal(const core::Globals& g, const BulkDesign& d, const QList<BulkRow>& rows, const QString& text);

struct BulkOutcome {
    QString jobno;
    SendCounts counts;
    QString message;   // the closing message: the counts sent, failed and skipped
};
// Prunes the list (rows without tick, code or address go for good), checks
// the text, stores the job and runs it; afterwards each row of the list
// carries its outcome and the sent rows are unticked, so a second press
// sends only rows ticked again. A refusal comes back as a failure with its
// message and sends nothing.
store::Result<BulkOutcome> startBulkRun(store::Store& st, core::Globals& g, const BulkDesign& d, QList<BulkRow>& rows,
                                        const QString& subject, const QString& text, const RunHooks& hooks = {});
// Runs (or resumes) a stored job of the window: its pending recipients.
// Fails with "這批傳送正由另一台工作站執行中" when another live station holds it.
store::Result<BulkOutcome> runBulkJob(store::Store& st, core::Globals& g, const BulkDesign& d, const QString& jobno,
                                      const RunHooks& hooks = {});

// The pause before each bulk SMS (5:204, whole seconds; 0 when blank).
int smsDelaySeconds(const core::Globals& g);
// The wait text shown during it: "發送閒訊至" and the number without blanks.
QString smsWaitText(const QString& number);

// 傳送郵件中,共 nnnnn筆/目前第 nnnnn筆
QString bulkMailProgress(int total, int current);
// Mail bodies go out with CRLF line breaks.
QString crlfText(const QString& text);

} // namespace vn::addons
