/*
 * Builds seven descriptions, one per kind of transfer batch, that tell a shared screen which
 * tables, fields, captions, windows and amount rules to use. Each builder starts from a default
 * TransferKind, lets the helpers fill the groups of fields that several kinds share, then sets
 * what is its own. The helpers assign whole values, so a builder extends a list only after the
 * helper that sets it has run. The finished kinds are built once, on first use, and stay constant;
 * lookups by form name hand out pointers into that one list.
 */
#include "accounting/transferkinds.h"

#include "core/settingpositions.h"

namespace vn::accounting {

namespace {

// For captions and messages in Chinese: their bytes must be decoded as UTF-8, since QLatin1String
// would turn each byte into a character of its own. The plain ASCII names elsewhere do not need
// it.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The three view names are derived, not passed: a document table "outpacc1" gets the view
// "outpacc1_v". Renaming a table here therefore also changes the view that is expected to exist; a
// view with another name would have to be set after this call.
void tables(TransferKind& k, const char* header, const char* documents, const char* lines)
{
    k.headerTable = QLatin1String(header);
    k.documentTable = QLatin1String(documents);
    k.lineTable = QLatin1String(lines);
    k.headerView = k.headerTable + QStringLiteral("_v");
    k.documentView = k.documentTable + QStringLiteral("_v");
    k.lineView = k.lineTable + QStringLiteral("_v");
}

// The party fields change together, so that the number field, the name field and the two tables
// always belong to the same side. Its counterpart for the buying side is supplier().
void customer(TransferKind& k)
{
    k.party = PartyKind::Customer;
    k.partyField = QStringLiteral("ctmno");
    k.partyTable = QStringLiteral("st.ctm");
    k.partyName = QStringLiteral("ctmname");
    k.partyItems = QStringLiteral("sg.ctmitem");
}

void supplier(TransferKind& k)
{
    k.party = PartyKind::Supplier;
    k.partyField = QStringLiteral("supno");
    k.partyTable = QStringLiteral("st.sup");
    k.partyName = QStringLiteral("supname");
    k.partyItems = QStringLiteral("sg.supitem");
}

// Five strings of the same type in a fixed order: two swapped arguments still compile and only
// show up as the wrong window. The picker in third place is for batches, the one in last place for
// source documents.
void windows(TransferKind& k, const char* query, const char* picker, const char* browse, const char* print,
             const char* documentPicker)
{
    k.queryWindow = QLatin1String(query);
    k.batchPicker = QLatin1String(picker);
    k.browseList = QLatin1String(browse);
    k.printWindow = QLatin1String(print);
    k.documentPicker = QLatin1String(documentPicker);
}

// The untaxed amount, tax and total of sales, returns, purchases and purchase returns.
void amountDocument(TransferKind& k, const char* source, const char* linesTable, int taxSourcePos, int taxGoodsPos)
{
    // Every list below is assigned, not appended to, so this must run before a kind adds its own
    // entries with +=; called later, it would drop them.
    k.sourceTable = QLatin1String(source);
    k.numberField = QStringLiteral("tradeno");
    k.dateField = QStringLiteral("tradedate");
    k.stampField = QStringLiteral("accno");
    // Each pair is the batch's field and the source it is loaded from. The names happen to be
    // equal here; an empty second name means there is no source.
    k.loaded = {{"amount", "amount"}, {"tax", "tax"}, {"tamount", "tamount"}};
    k.totalField = QStringLiteral("tamount");
    // The parts that make up totalField: an amount of 1000 and a tax of 50 belong to a tamount of
    // 1050.
    k.totalParts = {QStringLiteral("amount"), QStringLiteral("tax")};
    // The total itself is in no kind's converted list, only its parts and, for sales, the
    // allowance.
    k.converted = {QStringLiteral("amount"), QStringLiteral("tax")};
    k.codes = {{1, "amount", {}}, {2, "tax", {}}, {3, "tamount", {}}};
    k.taxResplit = true;
    k.taxLinesTable = QLatin1String(linesTable);
    // Positions of settings, not their values. Sales and sales returns pass the same pair,
    // purchases and purchase returns another, so a return follows the same tax settings as its
    // trade.
    k.taxSourcePos = taxSourcePos;
    k.taxGoodsPos = taxGoodsPos;
    k.titleno = QStringLiteral("00");
    // Runs in parallel with totalOf below: the header field at an index holds the sum of the
    // document field at that index, so amountt goes with amount. Change both lists together.
    k.headerTotals = {QStringLiteral("amountt"), QStringLiteral("taxt"), QStringLiteral("tamountt")};
    k.totalOf = {QStringLiteral("amount"), QStringLiteral("tax"), QStringLiteral("tamount")};
}

// The one kind that widens the shared amounts: freight joins the parts of the total and the
// allowance is kept apart in totalLess. As both load as zero, a sale of 1000 with tax 50 still
// totals 1050.
TransferKind sales()
{
    TransferKind k;
    k.form = QStringLiteral("outpacc");
    k.caption = u8("銷貨資料轉帳管理系統");
    // The kinds take 4 to 10 without gaps, in the same order as the list in transferKinds().
    k.bar = 4;
    k.documentsPage = u8("銷貨明細");
    k.loadButton = u8("讀入銷貨資料");
    k.thirdGrouping = u8("合併客戶");
    k.helpTopic = QStringLiteral("CH33");
    k.dateCaption = u8("銷貨日期: 從");
    k.numberHeader = u8("銷貨單號");
    tables(k, "outpacc", "outpacc1", "outpacc2");
    amountDocument(k, "st.outp", "st.opitem", core::m4_367_outtaxsrc, core::m4_378_outtaxgoods);
    k.invoiceField = QStringLiteral("recpno");
    k.stampedMessage = u8("S此銷貨單已轉過傳票");
    customer(k);
    // The sales document has no freight or allowance: both stay zero.
    k.loaded += QList<LoadedField>{{"tfreight", {}}, {"distamo", {}}};
    k.totalParts += QStringLiteral("tfreight");
    k.totalLess = {QStringLiteral("distamo")};
    k.converted += QStringList{QStringLiteral("tfreight"), QStringLiteral("distamo")};
    // Code numbers have a meaning only within their kind: 6 is distamo here but dispay in receipts
    // and payments. Code 3 is the total in each kind.
    k.codes += QList<AmountCode>{{6, "distamo", {}}, {10, "tfreight", {}}};
    k.counterField = QStringLiteral("outpseqno");
    k.letter = QStringLiteral("A");
    k.defaultModel = QStringLiteral("01");
    k.acsource = u8("銷貨轉帳");
    // Members not named in the braces keep their defaults. The invoice part relies on
    // invoiceField, which only sales and purchases set.
    k.memo[0] = {.invoice = true, .currency = CurrencyPart::Leading};
    k.memo[1] = {};
    k.memo[2] = {};
    k.buttonsBackAfterUnbalanced = true;
    windows(k, "opacsfmt", "seekopac", "lookopacbrs", "poutpacc", "seekoutp");
    return k;
}

// Shares the amounts and tax settings of sales, but has no invoice field, so its first memo shows
// the full document number instead.
TransferKind salesReturns()
{
    TransferKind k;
    k.form = QStringLiteral("outbacc");
    k.caption = u8("銷貨退回資料轉帳管理系統");
    k.bar = 5;
    k.documentsPage = u8("銷退明細");
    k.loadButton = u8("讀入退貨資料");
    k.thirdGrouping = u8("合併客戶");
    k.helpTopic = QStringLiteral("CH14");
    k.dateCaption = u8("銷退日期: 從");
    k.numberHeader = u8("銷退單號");
    tables(k, "outbacc", "outbacc1", "outbacc2");
    amountDocument(k, "st.outback", "st.obitem", core::m4_367_outtaxsrc, core::m4_378_outtaxgoods);
    k.stampedMessage = u8("S此銷退單已轉過傳票");
    customer(k);
    k.counterField = QStringLiteral("outbseqno");
    k.letter = QStringLiteral("B");
    k.defaultModel = QStringLiteral("04");
    k.acsource = u8("銷退轉帳");
    k.memo[0] = {.fullNumber = true, .currency = CurrencyPart::Joined};
    windows(k, "obacsfmt", "seekobac", "lookobacbrs", "poutbacc", "seekoutpback");
    return k;
}

// Settlements have no tax split, so amountDocument() is not used and the amount fields are listed
// here in full.
TransferKind receipts()
{
    TransferKind k;
    k.form = QStringLiteral("cashiacc");
    k.caption = u8("應收沖帳資料轉帳管理系統");
    k.bar = 6;
    k.documentsPage = u8("收款明細");
    k.loadButton = u8("讀入沖帳資料");
    k.thirdGrouping = u8("合併客戶+帳款月份");
    k.helpTopic = QStringLiteral("CH35");
    k.dateCaption = u8("收款日期: 從");
    k.numberHeader = u8("沖帳序號");
    tables(k, "cashiacc", "cashiac1", "cashiac2");
    k.sourceTable = QStringLiteral("st.cashin");
    k.numberField = QStringLiteral("cashino");
    k.dateField = QStringLiteral("datadate");
    k.monthField = QStringLiteral("monthsec");
    k.stampField = QStringLiteral("accno");
    k.stampedMessage = u8("S此沖帳單已轉過傳票");
    customer(k);
    k.loaded = {{"cashpay", "cashpay"}, {"checkpay", "checkpay"}, {"dispay", "dispay"}, {"totpay", "totpay"},
                {"prepay", "prepay"},   {"backpay", "backpay"},   {"crdpay", "crdpay"}};
    k.totalField = QStringLiteral("totpay");
    // Six parts without totpay, which is their sum; listing it too would count everything twice.
    k.totalParts = {QStringLiteral("cashpay"), QStringLiteral("checkpay"), QStringLiteral("dispay"),
                    QStringLiteral("prepay"),  QStringLiteral("backpay"),  QStringLiteral("crdpay")};
    // A copy of the list as it stands now, so totalParts must be complete before this line; parts
    // added later would not be converted.
    k.converted = k.totalParts;
    k.loadDecimals = 2;
    // Code 21 is the entry that names a second field, cashpay beside totpay; the other codes leave
    // it empty.
    k.codes = {{3, "totpay", {}},  {4, "cashpay", {}}, {5, "checkpay", {}}, {6, "dispay", {}},
               {7, "backpay", {}}, {8, "prepay", {}},  {17, "crdpay", {}},  {21, "totpay", "cashpay"}};
    k.counterField = QStringLiteral("cashiseqno");
    k.letter = QStringLiteral("E");
    k.defaultModel = QStringLiteral("05");
    k.acsource = u8("收沖轉帳");
    k.monthGroups = true;
    k.memo[0] = {.remark = true, .month = true, .fullNumber = true, .currency = CurrencyPart::Spaced};
    k.memo[1] = {.remark = true, .fullNumber = true};
    // The month returns in the third memo because the third grouping merges by customer and
    // billing month, so the month is the same throughout a group.
    k.memo[2] = {.remark = true, .month = true, .fullNumber = true};
    k.titleno = QStringLiteral("00");
    k.buttonsBackAfterUnbalanced = true;
    // Matched by index with totalOf: paytot, the fourth, sums totpay. The prepay and backpay parts
    // have no header total of their own.
    k.headerTotals = {QStringLiteral("cashtot"), QStringLiteral("checktot"), QStringLiteral("distot"),
                      QStringLiteral("paytot"), QStringLiteral("crdtot")};
    k.totalOf = {QStringLiteral("cashpay"), QStringLiteral("checkpay"), QStringLiteral("dispay"),
                 QStringLiteral("totpay"), QStringLiteral("crdpay")};
    windows(k, "ciacsfmt", "seekcashi", "lookciacbrs", "pcashiacc", "seekcashin");
    return k;
}

// The buying side of sales, without its freight and allowance: the total stays amount plus tax.
TransferKind purchases()
{
    TransferKind k;
    k.form = QStringLiteral("inpacc");
    k.caption = u8("進貨資料轉帳管理系統");
    k.bar = 7;
    k.documentsPage = u8("進貨明細");
    k.loadButton = u8("讀入資料");
    k.thirdGrouping = u8("合併廠商");
    k.helpTopic = QStringLiteral("CH36");
    k.dateCaption = u8("進貨日期: 從");
    k.numberHeader = u8("進貨單號");
    tables(k, "inpacc", "inpacc1", "inpacc2");
    amountDocument(k, "st.inp", "st.ipitem", core::m4_366_intaxsrc, core::m4_368_intaxgoods);
    k.invoiceField = QStringLiteral("recpno");
    k.stampedMessage = u8("S此進貨單已轉過傳票");
    supplier(k);
    k.counterField = QStringLiteral("inpseqno");
    k.letter = QStringLiteral("C");
    k.defaultModel = QStringLiteral("02");
    k.acsource = u8("進貨轉帳");
    k.memo[0] = {.invoice = true, .currency = CurrencyPart::SpacedPlain};
    // Set for purchases and prepayments. Only prepayments also set editableJournal and blankRows,
    // so the three flags are independent.
    k.rowButtons = true;
    windows(k, "ipacsfmt", "seekipac", "lookipacbrs", "pinpacc", "seekinp");
    return k;
}

TransferKind purchaseReturns()
{
    TransferKind k;
    k.form = QStringLiteral("inpbacc");
    k.caption = u8("進貨退出資料轉帳管理系統");
    k.bar = 8;
    k.documentsPage = u8("進退明細");
    k.loadButton = u8("讀入退貨資料");
    k.thirdGrouping = u8("合併廠商");
    k.helpTopic = QStringLiteral("CH37");
    k.dateCaption = u8("進退日期: 從");
    k.numberHeader = u8("進退單號");
    tables(k, "inpbacc", "inpbacc1", "inpbacc2");
    amountDocument(k, "st.inpback", "st.ibitem", core::m4_366_intaxsrc, core::m4_368_intaxgoods);
    k.stampedMessage = u8("S此進退單已轉過傳票");
    supplier(k);
    k.counterField = QStringLiteral("inpbseqno");
    k.letter = QStringLiteral("D");
    k.defaultModel = QStringLiteral("03");
    k.acsource = u8("進退轉帳");
    k.letterAlwaysA = true;
    k.memo[0] = {.fullNumber = true, .currency = CurrencyPart::DoubleSpaced};
    k.memo[1] = {.fullNumber = true};
    k.memo[2] = {.fullNumber = true};
    windows(k, "ibacsfmt", "seekibac", "lookibacbrs", "pinpbacc", "seekibp");
    return k;
}

// Mirrors receipts on the supplier side, without crdpay: cashpay 800, checkpay 150 and dispay 50
// with the other parts zero make a totpay of 1000.
TransferKind payments()
{
    TransferKind k;
    k.form = QStringLiteral("cashoacc");
    k.caption = u8("應付沖帳資料轉帳管理系統");
    k.bar = 9;
    k.documentsPage = u8("付款明細");
    k.loadButton = u8("讀入資料");
    k.thirdGrouping = u8("合併廠商+帳款月份");
    k.helpTopic = QStringLiteral("CH38");
    k.dateCaption = u8("付款日期: 從");
    k.numberHeader = u8("沖帳序號");
    tables(k, "cashoacc", "cashoac1", "cashoac2");
    k.sourceTable = QStringLiteral("st.cashout");
    k.numberField = QStringLiteral("cashino");
    k.dateField = QStringLiteral("datadate");
    k.monthField = QStringLiteral("monthsec");
    k.stampField = QStringLiteral("accno");
    k.stampedMessage = u8("S此沖帳單已轉過傳票");
    supplier(k);
    k.loaded = {{"cashpay", "cashpay"}, {"checkpay", "checkpay"}, {"dispay", "dispay"},
                {"totpay", "totpay"},   {"prepay", "prepay"},     {"backpay", "backpay"}};
    k.totalField = QStringLiteral("totpay");
    k.totalParts = {QStringLiteral("cashpay"), QStringLiteral("checkpay"), QStringLiteral("dispay"),
                    QStringLiteral("prepay"), QStringLiteral("backpay")};
    k.converted = k.totalParts;
    k.loadDecimals = 2;
    // prepay has code 9 here but 8 in receipts, so the two tables cannot be merged or copied
    // across.
    k.codes = {{3, "totpay", {}},  {4, "cashpay", {}}, {5, "checkpay", {}}, {6, "dispay", {}},
               {7, "backpay", {}}, {9, "prepay", {}},  {21, "totpay", "cashpay"}};
    k.counterField = QStringLiteral("cashoseqno");
    k.letter = QStringLiteral("F");
    k.defaultModel = QStringLiteral("06");
    k.acsource = u8("付沖轉帳");
    k.monthGroups = true;
    k.memo[0] = {.remark = true, .month = true, .fullNumber = true, .currency = CurrencyPart::Spaced};
    k.memo[1] = {.remark = true, .fullNumber = true};
    k.memo[2] = {.remark = true, .month = true, .fullNumber = true};
    k.titleno = QStringLiteral("00");
    k.headerTotals = {QStringLiteral("cashtot"), QStringLiteral("checktot"), QStringLiteral("distot"),
                      QStringLiteral("paytot")};
    k.totalOf = {QStringLiteral("cashpay"), QStringLiteral("checkpay"), QStringLiteral("dispay"),
                 QStringLiteral("totpay")};
    windows(k, "coacsfmt", "seekcasho", "lookcoacbrs", "pcashoacc", "seekcashout");
    return k;
}

// Close to receipts, but the field names differ: cheques are chkpay, not checkpay, and the total
// is preamt. It has no billing month, so its third grouping is by customer alone.
TransferKind prepayments()
{
    TransferKind k;
    k.form = QStringLiteral("preoacc");
    k.caption = u8("預收款資料轉帳管理系統");
    k.bar = 10;
    k.documentsPage = u8("預收明細");
    k.loadButton = u8("讀入預收");
    k.thirdGrouping = u8("合併客戶");
    k.dateCaption = u8("預收日期: 從");
    k.numberHeader = u8("收款單號");
    k.modeless = true;
    tables(k, "preoacc", "preoac1", "preoac2");
    k.sourceTable = QStringLiteral("st.preout");
    k.numberField = QStringLiteral("cashino");
    k.dateField = QStringLiteral("datadate");
    // The other six kinds use accno; here the voucher stamp has a field of its own.
    k.stampField = QStringLiteral("gaaccno");
    k.stampedMessage = u8("S此沖帳單已轉過傳票");
    customer(k);
    k.loaded = {{"cashpay", "cashpay"}, {"chkpay", "chkpay"}, {"ttpay", "ttpay"},
                {"crdpay", "crdpay"},   {"subpay", "subpay"}, {"preamt", "preamt"}};
    k.totalField = QStringLiteral("preamt");
    k.totalParts = {QStringLiteral("cashpay"), QStringLiteral("chkpay"), QStringLiteral("ttpay"),
                    QStringLiteral("crdpay"), QStringLiteral("subpay")};
    k.converted = k.totalParts;
    k.loadDecimals = -1;
    k.amountsOnLines = true;
    k.codes = {{3, "preamt", {}}, {4, "cashpay", {}}, {5, "chkpay", {}},
               {16, "ttpay", {}}, {17, "crdpay", {}}, {18, "subpay", {}}};
    k.counterField = QStringLiteral("preoseqno");
    k.letter = QStringLiteral("I");
    k.defaultModel = QStringLiteral("09");
    k.acsource = u8("預收轉帳");
    k.memo[0] = {.fullNumber = true, .currency = CurrencyPart::Spaced};
    k.memo[1] = {.fullNumber = true};
    k.memo[2] = {.number = false};
    k.editableJournal = true;
    k.blankRows = true;
    k.rowButtons = true;
    // By index again: checktot sums chkpay here. The ttpay, crdpay and subpay parts count in
    // preamt but have no header total.
    k.headerTotals = {QStringLiteral("cashtot"), QStringLiteral("checktot"), QStringLiteral("paytot")};
    k.totalOf = {QStringLiteral("cashpay"), QStringLiteral("chkpay"), QStringLiteral("preamt")};
    windows(k, "preoacsfmt", "seekpreo", "lookpreobrs", "ppreoacc", "seekpreout");
    return k;
}

} // namespace

// Scans in list order, so the first entry would win if a code were listed twice. Returns null for
// a code the kind does not know: 6 gives distamo for sales but null for purchases. The pointer
// leads into this kind's own list and lives no longer than it.
const AmountCode* TransferKind::code(int dbno) const
{
    for (const AmountCode& c : codes)
        if (c.code == dbno)
            return &c;
    return nullptr;
}

// Keeps the order of loaded and includes fields without a source: sales gives amount, tax,
// tamount, tfreight, distamo.
QStringList TransferKind::amountFields() const
{
    QStringList out;
    for (const LoadedField& f : loaded)
        out.append(f.field);
    return out;
}

// The list is built on the first call and never changes, so references to its elements stay valid
// until the program ends. TransferForm depends on this, as it keeps only a reference to its kind.
const QList<TransferKind>& transferKinds()
{
    static const QList<TransferKind> kinds = {sales(), salesReturns(), receipts(), purchases(),
                                              purchaseReturns(), payments(), prepayments()};
    return kinds;
}

// An exact, case-sensitive match on the form name; null if there is none, so callers must check.
// The loop variable is a reference into the static list, which is why its address may be returned;
// a copy would leave the pointer dangling.
const TransferKind* transferKind(const QString& form)
{
    for (const TransferKind& k : transferKinds())
        if (k.form == form)
            return &k;
    return nullptr;
}

} // namespace vn::accounting
