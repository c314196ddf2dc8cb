#pragma once
// The seven kinds of journal transfer, as one table read by one engine
// (transfer.h) and one batch screen (transferform.h). A row says where a
// kind's documents live, what a batch copies from them, how entry-model
// codes name their amounts, how memos and vouchers are formed and what its
// screen shows; the engine knows nothing of any single kind.

#include <QList>
#include <QString>
#include <QStringList>

namespace vn::accounting {

enum class PartyKind { Customer, Supplier };

// How the currency part follows the memo of a one-document voucher when
// amounts are converted by rate.
enum class CurrencyPart {
    None,
    Leading,        // two blanks before the memo, currency joined after it, a blank, the rate as written
    Joined,         // currency joined after the memo, two blanks, the rate right-aligned in ten
    Spaced,         // a blank, currency, a blank, the rate right-aligned in ten
    SpacedPlain,    // a blank, currency, a blank, the rate as written
    DoubleSpaced,   // two blanks, currency, two blanks, the rate right-aligned in ten
};

// The memo of one grouping mode: [remark] N8 [month] ["-" number ["-" invoice]] [currency].
struct MemoRule {
    bool remark = false;        // the model line's remark, without its blanks, first
    bool month = false;         // the account month after the party name
    bool number = true;         // "-" and the document number
    bool fullNumber = false;    // the number with its trailing blanks (ten characters)
    bool invoice = false;       // "-" and the invoice number, when the document has one
    CurrencyPart currency = CurrencyPart::None;
};

// One amount-source code: the named amount, less another (code 21).
struct AmountCode {
    int code;
    QString field;
    QString minus;
};

// One field a batch copies from its source document: the document line's
// field and the source's field of the same meaning.
struct LoadedField {
    QString field;
    QString source;
};

struct TransferKind {
    // Screen and menu.
    QString form;               // "outpacc"
    QString caption;
    int pad = 11, bar = 0;      // menu position, the rights key
    QString documentsPage;      // "銷貨明細"
    QString loadButton;         // "讀入銷貨資料"
    QString thirdGrouping;      // "合併客戶"
    QString helpTopic;          // "CH33"; empty for none
    QString dateCaption;        // "銷貨日期: 從"
    QString numberHeader;       // first column of the documents grid
    bool modeless = false;      // its own data session, not modal

    // Batch tables and views.
    QString headerTable, documentTable, lineTable;   // "outpacc", "outpacc1", "outpacc2" in sg
    QString headerView, documentView, lineView;

    // The source documents.
    QString sourceTable;        // "st.outp"
    QString numberField;        // key of the source and of the document lines: "tradeno" or "cashino"
    QString dateField;          // source and document line: "tradedate" or "datadate"
    QString monthField;         // "monthsec" where documents carry an account month, else empty
    QString invoiceField;       // "recpno" where the memo names the invoice, else empty
    QString stampField;         // "accno", or "gaaccno" for prepayments
    QString stampedMessage;     // "S此銷貨單已轉過傳票"

    // The party.
    PartyKind party = PartyKind::Customer;
    QString partyField;         // "ctmno" / "supno"
    QString partyTable;         // "st.ctm" / "st.sup"
    QString partyName;          // "ctmname" / "supname"
    QString partyItems;         // "sg.ctmitem" / "sg.supitem"

    // What a load (and a typed number) copies, besides number, date, party, month.
    QList<LoadedField> loaded;
    QString totalField;         // the document's total: "tamount", "totpay", "preamt"
    QStringList totalParts;     // with rate conversion the total is their sum ...
    QStringList totalLess;      // ... less these
    QStringList converted;      // amounts multiplied by the rate when converting
    int loadDecimals = 4;       // decimals of the loaded amounts; -1 the amount decimals (main 252)
    bool amountsOnLines = false;// journal amounts rounded to the amount decimals as generated

    // Tax rules after a load (kinds with taxmark).
    bool taxResplit = false;    // 2:347 splits tax-included documents
    QString taxLinesTable;      // "st.opitem": the lines the tax by goods reads
    int taxSourcePos = 0;       // 4:367 or 4:366
    int taxGoodsPos = 0;        // 4:378 or 4:368

    // Counters, model, vouchers.
    QString counterField;       // field of sg.tseqno
    QString letter;             // batch letter
    QString defaultModel;       // "01"
    QString acsource;           // written on every voucher header
    bool monthGroups = false;   // mode 3 by party and account month
    bool letterAlwaysA = false; // the voucher letter of mode "0" is always "A"
    QList<AmountCode> codes;
    MemoRule memo[3];           // modes 1, 2, 3
    QString titleno;            // company code of generated lines
    bool editableJournal = false;// journal lines added, copied, removed and typed with department, project, party
    bool blankRows = false;     // blank document rows after a load (main 257-258)
    bool rowButtons = false;    // insert, delete and copy buttons on the journal page
    bool buttonsBackAfterUnbalanced = false; // load and generate enabled again after an unbalanced save

    // Satellite windows, opened by name.
    QString queryWindow, batchPicker, browseList, printWindow, documentPicker;

    // The total boxes of the documents page, in order.
    QStringList headerTotals;   // header fields
    QStringList totalOf;        // the document-line field each one sums

    // Qualified table names.
    QString header() const { return QStringLiteral("sg.") + headerTable; }
    QString documents() const { return QStringLiteral("sg.") + documentTable; }
    QString lines() const { return QStringLiteral("sg.") + lineTable; }
    // The amount a code names; null when the kind gives the code no meaning.
    const AmountCode* code(int dbno) const;
    // Every amount field a document line holds.
    QStringList amountFields() const;
};

// The seven kinds, in menu order: sales, sales returns, receipts,
// purchases, purchase returns, payments, prepayments.
const QList<TransferKind>& transferKinds();
// The kind of a form name ("outpacc"); null for any other name.
const TransferKind* transferKind(const QString& form);

} // namespace vn::accounting
