#pragma once
// The voucher engine: one class for the ledger's header–lines forms (the
// journal voucher `acc`, the cash voucher `cashacc` and the entry models
// `model` the transfers post by) on the store's
// document set, as the trade-document engine is for trade. A screen is a
// thin face over it; every step a user takes is a method here that tests
// call without widgets: a new voucher with its defaults and number preview,
// each line cell on entering and leaving, the totals, the balance proof,
// the save, the delete and the undo.
//
// The save runs the voucher steps on the buffers (blank accounts and the
// clean-up, the cash check, the totals and the balance, the number, the
// lines stamped with the date and renumbered, the main summary) and then
// stores the voucher in one transaction of the document set that holds
// `ga.acc` and `ga.acitem` (and the cash tables) to its end. Inside it the
// number is taken, a voucher another station changed or deleted since it
// was read is refused with the store's conflict message, and what was
// stored is proved balanced and alone under its number. A cash voucher's
// effect posts its journal voucher (its lines and one cash line for the
// net) through the ledger's posting, as the transfers and the year-end do.
//
// An entry model (`sg.model`, `sg.modeli`) is numbered "01".."99" from the
// counter of `sg.tseqno` (previewed when it starts, taken at its save); its
// save drops the lines without an account and refuses an account not on
// the chart, naming it. It holds its own two tables as a voucher holds the
// journal's, and refuses a model changed elsewhere the same way.

#include "accounting/journalvoucher.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/result.h"

#include <memory>

namespace vn::core { struct Globals; }
namespace vn::store { class DataSession; struct ViewField; }

namespace vn::accounting {

// The lines' account name column (`itemname`, read only): the name of the
// line's account in the chart, blank when the chart has none; `lineTable`
// is the line table's name as the lines' view refers to it.
store::ViewField accountNameField(const QString& lineTable);

// The journal and cash vouchers as document kinds: their numbering, the
// tables their saves hold and their proof or posting.
store::DocumentKind journalVoucherKind(const core::Globals& g);
store::DocumentKind cashVoucherKind(const core::Globals& g);
store::DocumentKind entryModelKind();

// The voucher forms' line buffers as the voucher steps see them: the rows
// not marked deleted, each knowing its row.
QList<VoucherLine> bufferLines(const store::Cursor& lines);

class VoucherDocument final : public store::DocumentEngine {
public:
    enum class Kind { Journal, Cash, Model };

    VoucherDocument(core::Globals& g, store::DataSession& session, Kind kind);
    ~VoucherDocument() override;
    VoucherDocument(const VoucherDocument&) = delete;
    VoucherDocument& operator=(const VoucherDocument&) = delete;

    Kind kind() const { return m_kind; }
    store::DocumentSet& set() override { return *m_set; }
    store::Cursor* header() const { return m_set->header(); }
    store::Cursor* lines() const { return m_set->lines(); }
    const VoucherOptions& options() const { return m_options; }
    // The settings read again (a screen's load after the settings changed).
    void readOptions();

    store::Status open() override;
    // Refreshes the vouchers and stands on the one numbered `number` (the
    // first when it is gone). Refused while an entry is pending.
    store::Status goTo(const QString& number);

    // ---- a new voucher ------------------------------------------------------
    // A blank voucher with its defaults. A model whose number cannot be
    // previewed (the 99 are used) is refused before it starts.
    store::Status startNew() override;
    // The defaults on a blank voucher the document set has started: the
    // voucher and entry dates the working date, a cash voucher's cash
    // account by 3:300, and the number previewed under counted numbering.
    store::Status newDefaults();
    // The number a new voucher under counted numbering would get for its
    // date, shown in the header. An empty date fails with "X傳票日期未輸入"
    // and forms no number; typed numbering changes nothing.
    store::Status previewNumber();

    // ---- the lines (rows are cursor rows from 0) -----------------------------
    // Entering a cell: a line number of 0 becomes the line's position; an
    // amount cell of a line without amounts proposes what balances the
    // voucher (3:349).
    store::Status entered(int row, const QString& field);
    // Leaving a cell: an account typed as its four characters means the
    // main account and shows its name; a memo's copy symbol (3:350) takes
    // another line's memo. Then the totals where the cell moves them.
    // Answers the message to show, empty when none.
    store::Result<QString> left(int row, const QString& field);
    // The header's totals from the lines (each amount rounded first).
    store::Status showTotals();
    std::pair<store::Decimal, store::Decimal> totals() const;
    // The main summary entered: blank, under 3:348 "1", it takes the first
    // line's memo.
    store::Status summaryEntered();
    // The line copy of 3:351 (not the framework's): a line after the last
    // with the next number and every field of line `row`; `row` stays current.
    store::Status copyLine(int row);
    // Replaces the buffer's lines by the stored lines of journal voucher
    // `accno` in line order with all their fields (the number and date are
    // stamped at save); the header is kept.
    store::Status copyVoucher(const QString& accno);
    // The cursor row of the line shown at `position` (from 0), or -1.
    int rowAt(int position) const;
    int lineCount() const;
    // The model's line buttons (rows are cursor rows). A blank line at the
    // foot numbered after the last; a blank line after `row` (the first
    // line when there are none, `row` then -1), every line renumbered;
    // line `row` deleted, the rest renumbered 1 to n when `renumber`.
    // A copy of a model line (copyLine) goes to the foot, every line
    // renumbered. Fail for a row that is not there.
    store::Status appendLine();
    store::Status insertLine(int row);
    store::Status deleteLine(int row, bool renumber);
    store::Status renumberLines();

    // ---- commands ---------------------------------------------------------------
    // The save's steps before the store (see the class comment): fails with
    // the refusal the user is shown, the buffers cleaned and totalled.
    store::Status prepare();
    // prepare(), then the voucher stored; answers its number. On failure the
    // entry stays.
    store::Result<QString> save() override;
    // Why the current voucher may not be deleted (a cash voucher posted it,
    // or a transfer batch wrote it); ok when it may.
    store::Status mayDelete() override;
    // Deletes the current voucher, header and lines (a cash voucher with
    // the journal voucher it posted), in one transaction.
    store::Status remove() override;
    // Drops the entry.
    void undo() override;

    bool isNew() const;

private:
    store::Result<QList<VoucherLine>> cleanBuffer();
    store::Status stampBuffer();
    store::Status numberAllowed();
    store::Status prepareModel();
    store::Status setLine(int row, const QVariantMap& values);
    QVariantMap lineValues(int row) const;
    store::Status showAccountName(int row);
    int position(int row) const;
    bool live(int row) const;

    core::Globals& m_g;
    store::Store& m_store;
    Kind m_kind;
    VoucherOptions m_options;
    std::unique_ptr<store::DocumentSet> m_set;
};

} // namespace vn::accounting
