#pragma once
// Named positions of the settings strings, every area's in this one header,
// grouped by the area that reads them. `mN_…` is byte position N of the main
// string; `mK_N_…` is position N of settings string K. The values are
// positions from 1, for getmark / getNmark / setmark.

// ---- Runtime library and start-up -------------------------------------------
namespace vn::core {

// Main string.
inline constexpr int m31_datetype = 31;       // date display; "0" Republic of China years
inline constexpr int m38_statusbar = 38;      // "1" shows the status bar
inline constexpr int m39_closeall = 39;       // "1" closes every open file at shutdown
inline constexpr int m40_password = 40;       // "1" login at start, rights on menu entries
inline constexpr int m60_pagesetup = 60;      // "0" page set-up instead of printer choice
inline constexpr int m62_nulldisp = 62;       // "0" shows nulls as empty text
inline constexpr int m100_layout = 100;       // "1" 1024*768 screen layout
inline constexpr int m104_changelog = 104;    // "1" keeps the change log
inline constexpr int m105_autondx = 105;      // "0" runs the repair and the version update
inline constexpr int m253_editcode1 = 253;    // edition code, three positions
inline constexpr int m262_editcode2 = 262;
inline constexpr int m374_editcode3 = 374;
inline constexpr int m282_slipfmt = 282;      // sales-document layout
inline constexpr int m339_industry = 339;     // industry
inline constexpr int m359_idcheck = 359;      // "0" checks typed identity numbers

// Numbering modes and letters of the core documents (main string).
inline constexpr int m241_outpmode = 241, m284_outpletter = 284;
inline constexpr int m242_inpmode = 242, m287_inpletter = 287;
inline constexpr int m243_cashinmode = 243, m285_cashinletter = 285;
inline constexpr int m244_cashoutmode = 244, m289_cashoutletter = 289;
inline constexpr int m247_quotmode = 247, m280_quotletter = 280;
inline constexpr int m263_outbackmode = 263, m283_outbackletter = 283;
inline constexpr int m264_inpbackmode = 264, m288_inpbackletter = 288;
inline constexpr int m377_prepomode = 377, m378_prepoletter = 378;

// Numbering modes and letters of the other kinds (settings strings 2 and 5).
inline constexpr int m2_361_ctmmode = 361, m2_362_ctmletter = 362;
inline constexpr int m2_363_cooutpmode = 363, m2_364_cooutpletter = 364;
inline constexpr int m2_365_coursemode = 365, m2_366_courseletter = 366;
inline constexpr int m2_367_cosalcmode = 367, m2_368_cosalcletter = 368;
inline constexpr int m5_49_sveventmode = 49, m5_50_sveventletter = 50;
inline constexpr int m5_97_wkmsgmode = 97, m5_98_wkmsgletter = 98;
inline constexpr int m5_149_preoutmode = 149, m5_150_preoutletter = 150;
inline constexpr int m5_153_scbookmode = 153, m5_154_scbookletter = 154;
inline constexpr int m5_156_cashmode = 156, m5_157_cashletter = 157;
inline constexpr int m5_209_tranmode = 209, m5_210_tranletter = 210;
inline constexpr int m5_274_ctmregmode = 274, m5_275_ctmregletter = 275;
inline constexpr int m5_276_visiasmode = 276, m5_277_visiasletter = 277;
inline constexpr int m5_278_cgsamplemode = 278, m5_279_cgsampleletter = 279;
inline constexpr int m5_273_clinic = 273;        // "0" the clinic's menu entries are skipped
// Visits no longer edited: 281 "0" by the days of 282 before the working date, else by the date of 285.
inline constexpr int m5_281_visitclose = 281, m5_282_closedays = 282, m5_285_closedate = 285;
inline constexpr int m5_280_counterwin = 280;    // "0" the main window loses its title bar under the counter
inline constexpr int m5_295_visitseq = 295;      // "0" the daily visit sequence is numbered by the system

// Settings string 0.
inline constexpr int m0_90_firststart = 90;   // "!" opens the first-start industry choice
inline constexpr int m0_97_english = 97;      // "!" chooses the English texts
inline constexpr int m0_129_imeswitch = 129;  // "!" loads the keyboard layouts

// Settings string 2.
inline constexpr int m2_1_username = 1;       // single user's name, 10 positions
inline constexpr int m2_11_password = 11;     // single user's password, 15 positions (kept blank)
inline constexpr int m2_346_loginmode = 346;  // "0" single user, otherwise the user table

// Settings string 5.
inline constexpr int m5_1_callerid = 1;       // caller-ID mode
inline constexpr int m5_42_extbyuser = 42;    // "1" takes the extension from the user's row
inline constexpr int m5_43_extno = 43;        // this station's extension, 5 positions
inline constexpr int m5_51_smswizard = 51;    // "0": the SMS and message add-on is off
inline constexpr int m5_93_mailwizard = 93;   // "0": the mail add-on is off
inline constexpr int m5_96_unitconv = 96;     // unit-conversion add-on

// Settings string 9.
inline constexpr int m9_1_outpfixed = 1;      // "!" once the sales table has been repaired

inline constexpr int m81_sqltries = 81;       // attempts of a save the server ended for a deadlock (3 digits; 0 gives 20)
inline constexpr int m101_sqlnametry = 101;   // attempts of a server lookup (3 digits; 0 no limit)
inline constexpr int m107_showdiff = 107;     // "!" shows the settings change report
} // namespace vn::core

// ---- Form framework ----------------------------------------------------------
namespace vn::framework {

inline constexpr int m26_renumber = 26;       // "0" renumbers detail rows after a row is deleted
inline constexpr int m29_nobrowse = 29;       // "!" hides the navigator's browse button
inline constexpr int m61_minmax = 61;         // "1" lookups and range prefills by query
inline constexpr int m80_upper = 80;          // "1" lookup fields turn typing into capitals
inline constexpr int m85_prnselect = 85;      // "1" the printer set-up button runs setprinter
inline constexpr int m106_phrasepick = 106;   // "1" phrase pick from the grouped list
inline constexpr int m108_noexport = 108;     // "!" hides the print bar's export button
inline constexpr int m111_noshowbtn = 111;    // "1" hides every adjust button
inline constexpr int m113_nocontinue = 113;   // "1" a save does not ask whether to go on

} // namespace vn::framework

// ---- Report output (main string unless named) --------------------------------
namespace vn::reporting {

inline constexpr int m55_pagerows = 55;      // rows per page of a list (three positions; 0 = 60)
inline constexpr int m58_rpttype = 58;       // the older routine's file output: 1 spreadsheet, 3 text
inline constexpr int m59_linetype = 59;      // border type of list rows: 0 none .. 3 boxes
inline constexpr int m77_excelbg = 77;       // "0" shows the spreadsheet while it is filled
inline constexpr int m78_pagechoice = 78;    // "1" asks the older routine's page range
inline constexpr int m92_paperinfo = 92;     // "0" keeps layouts' printer settings untouched
inline constexpr int m112_pagecount = 112;   // "1" count pages by a silent run, "2" by a print file

inline constexpr int m2_163_sretfmt = 163;   // settings string 2: sales-return layout
inline constexpr int m2_164_purchfmt = 164;  // settings string 2: purchase layout
inline constexpr int m2_165_pretfmt = 165;   // settings string 2: purchase-return layout
inline constexpr int m3_244_vchprint = 244;  // settings string 3: voucher print form
inline constexpr int m3_253_rptvariant = 253; // settings string 3: accounting report variant

} // namespace vn::reporting

// ---- Trade documents (main string unless named) -------------------------------
namespace vn::trade {

inline constexpr int m245_quotprice = 245;    // quotation's default price: "0" list, "1" latest, "2" level
inline constexpr int m248_barcodefirst = 248; // "0" goods cells take codes only; otherwise barcode, then code
inline constexpr int m250_qtydec = 250;       // quantity decimals
inline constexpr int m251_pricedec = 251;     // price decimals
inline constexpr int m252_amountdec = 252;    // amount decimals
inline constexpr int m4_398_pointdec = 398;   // points decimals (settings string 4)
inline constexpr int m271_saleprice = 271;    // sales default price: "0" list, "1" latest, "2" level, "4" header discount
inline constexpr int m272_costcols = 272;     // "0" hides the cost columns and total
inline constexpr int m274_levelprice = 274;   // "0" reference price is the list price, otherwise the level price
inline constexpr int m278_currency = 278;     // "1" shows currency and rate
inline constexpr int m279_taxtype = 279;      // new documents' tax type: "0" 三聯, "1" 二聯, "2" 零稅
inline constexpr int m306_sixteenths = 306;  // "1" one sales unit is counted in sixteenths
inline constexpr int m307_sixteenthsunit = 307; // that unit, four positions
inline constexpr int m328_costbase = 328;     // "0" standard cost, otherwise average cost
inline constexpr int m335_currency = 335;     // default currency, three positions
inline constexpr int m338_quickctm = 338;     // "0" refuses a customer not on file, otherwise offers quick add
inline constexpr int m343_dept = 343;         // default department, ten positions
inline constexpr int m355_validity = 355;     // "1" checks the customer's end date
inline constexpr int m372_nosafeqty = 372;    // "1" no safety-stock warning
inline constexpr int m373_nocostwarn = 373;   // "1" no below-cost warning

inline constexpr int m2_121_typedtax = 121;   // "1" the tax may be typed
inline constexpr int m2_166_quickgoods = 166; // "0" refuses goods not on file, otherwise offers quick add
inline constexpr int m2_358_stockcheck = 358; // "1" refuses a sale beyond the warehouse's stock
inline constexpr int m2_359_monthwidth = 359; // account month: "0" YYMM, "1" YYYYMM
inline constexpr int m2_360_monthroc = 360;   // "1" account months in Republic of China years
inline constexpr int m2_348_szgroupbeg = 348; // size formats: first position of the goods-group code in the goods number, two positions
inline constexpr int m2_350_szgroupend = 350; // its last position, two positions
inline constexpr int m2_352_szsizebeg = 352;  // first position of the size code, two positions
inline constexpr int m2_354_szsizeend = 354;  // its last position, two positions
inline constexpr int m290_sretprice = 290;    // sales return's default price: "0" list, "1" latest, "2" level
inline constexpr int m356_expchkret = 356;    // "1" checks the customer's end date on sales returns
inline constexpr int m2_161_retmonth = 161;   // sales return's account month: "0" its own month, "1" by the closing day

inline constexpr int m3_1_partqty = 1;        // "1" the part-quantity calculator with weights
inline constexpr int m3_35_blanklines = 35;   // blank lines after a batch insertion, two positions (0 = 20)

inline constexpr int m4_399_cardno = 399;     // "1" seeks customers by card number too
inline constexpr int m4_400_validity = 400;   // "2" refuses an expired customer, above "0" warns

inline constexpr int m5_155_warehouse = 155;  // "0" hides the warehouse
inline constexpr int m5_212_marks = 212;      // "0" hides the invoice and receipt marks

} // namespace vn::trade
// ---- General ledger (the accounting settings form edits every one) ---------
namespace vn::core {

// Settings string 3.
inline constexpr int m3_241_invmethod = 241;    // "0" perpetual inventory, "1" periodic
inline constexpr int m3_242_acamtdec = 242;     // decimals of ledger amounts, 0..4
inline constexpr int m3_243_vchno = 243;        // voucher numbering: "0" year-month, "1" typed, "2" date, "3" date (2-digit year)
inline constexpr int m3_246_zero = 246;         // written "0" by every save of the accounting settings
inline constexpr int m3_247_trialstock = 247;   // trial balance adds the inventory account
inline constexpr int m3_248_trialbefore = 248;  // trial balance shows "before closing"
inline constexpr int m3_249_incomeafter = 249;  // income statement counts the closing voucher
inline constexpr int m3_250_emptyledger = 250;  // "1" skips ledgers without movement
inline constexpr int m3_251_vchhline = 251;     // voucher print lines (layouts only)
inline constexpr int m3_296_zeroledger = 296;   // zero amounts in journal and ledgers (layouts only)
inline constexpr int m3_297_vchclean = 297;     // voucher line clean-up mode
inline constexpr int m3_299_rptvline = 299;     // statement vertical lines (layouts only)
inline constexpr int m3_300_acctdefault = 300;  // "1" the configured account codes replace the standard ones
inline constexpr int m3_305_chkinacct = 305;    // receipt-cheque account code, four positions
inline constexpr int m3_309_stockacct = 309;    // merchandise inventory code, four positions
inline constexpr int m3_313_chkoutacct = 313;   // payment-cheque account code, four positions
inline constexpr int m3_317_curprofit = 317;    // current-period profit code
inline constexpr int m3_321_prevprofit = 321;   // prior-period profit code
inline constexpr int m3_325_shipacct = 325;     // shipments code
inline constexpr int m3_329_cogsacct = 329;     // cost of goods sold code
inline constexpr int m3_333_openstock = 333;    // opening inventory code
inline constexpr int m3_337_purchacct = 337;    // purchases code
inline constexpr int m3_341_closestock = 341;   // closing inventory code
inline constexpr int m3_348_mainsummary = 348;  // voucher main summary: "0" hidden, "1" shown and filled, "2" shown
inline constexpr int m3_349_autoamount = 349;   // "1" proposes the balancing amount
inline constexpr int m3_350_copymark = 350;     // memo copy symbol; "0" or blank is off
inline constexpr int m3_351_copycursor = 351;   // line copy: "0" the framework's copy
// Settings string 2.
inline constexpr int m2_122_cashacct = 122;     // "1" the cash account is the configured code
inline constexpr int m2_123_cashno = 123;       // cash account code, four positions
inline constexpr int m2_127_cashmark = 127;     // cash-voucher contra-line mark; "0" or blank is off
inline constexpr int m2_128_cashcheck = 128;    // "0" checks the cash account against the marked lines
inline constexpr int m2_346_pwdmode = m2_346_loginmode;
// Settings string 4.
inline constexpr int m4_31_vchletterchg = 31;   // "!" takes the start letter of 4:32 instead of "A"
inline constexpr int m4_32_vchletter = 32;      // start letter of year-month voucher numbers
inline constexpr int m4_241_vchdate = 241;      // transfers: voucher date from the form or the document
inline constexpr int m4_247_rateconv = 247;     // transfers: convert amounts by exchange rate
inline constexpr int m4_366_intaxsrc = 366;     // input-tax source
inline constexpr int m4_367_outtaxsrc = 367;    // output-tax source
inline constexpr int m4_368_intaxgoods = 368;   // input-tax goods code, ten positions
inline constexpr int m4_378_outtaxgoods = 378;  // output-tax goods code, ten positions
// Main string and string 0.
inline constexpr int m115_owndesktop = 115;     // "1" own desktop pictures
inline constexpr int m0_1_picdir = 1;           // picture folder, forty positions
inline constexpr int m0_41_titlepic = 41;       // title picture, ten positions
inline constexpr int m0_51_logopic = 51;        // logo picture, ten positions
// Journal transfers.
inline constexpr int m2_347_backtax = 347;      // "1" splits the tax out of tax-included documents on loading
inline constexpr int m257_oldrows = 257;        // two positions: blank document rows after a prepayment load (0 is 20)

} // namespace vn::core
// ---- Desktops ------------------------------------------------------------------
namespace vn::shell {

inline constexpr int m115_ownpictures = 115;  // "1" the desktop shows the business's own pictures
inline constexpr int m0_1_ownfolder = 1;      // string 0: folder of the own pictures, 40 positions
inline constexpr int m0_41_ownheader = 41;    // string 0: own header picture, 10 positions
inline constexpr int m0_51_ownlogo = 51;      // string 0: own logo, 10 positions
inline constexpr int m5_2_statusfolder = 2;   // string 5: folder of the dialling server's tables, 40 positions
inline constexpr int m5_48_autoanswer = 48;   // string 5: "1" opens the caller's screen at once

} // namespace vn::shell
// ---- Purchasing ------------------------------------------------------------------
namespace vn::trade {

inline constexpr int m2_357_costrestore = 357;  // "1" an edited or deleted purchase takes its lines out of the moving-average cost again
inline constexpr int m2_162_purchprice = 162;   // where a purchase line's default price comes from
inline constexpr int m291_inpbackprice = 291;   // a purchase return's prices taken from its purchase

} // namespace vn::trade
// ---- Goods and barcode labels -----------------------------------------------------
namespace vn::core {
inline constexpr int m2_180_udcname1cap = 180;  // caption of goods user field 1, eight positions
inline constexpr int m2_188_udcname2cap = 188;  // caption of goods user field 2, eight positions
inline constexpr int m2_196_udcname3cap = 196;  // caption of goods user field 3, eight positions
inline constexpr int m3_27_labelbarcode = 27;   // "0" the barcode printed is the goods code, "1" the goods' barcode number
inline constexpr int m3_28_labeloutput = 28;    // label output "0" … "7"
inline constexpr int m3_29_barcodewidth = 29;   // barcode text width, two positions
inline constexpr int m3_31_namewidth = 31;      // goods name width, two positions
inline constexpr int m3_33_pricewidth = 33;     // price width with its decimals, two positions
inline constexpr int m3_39_labelscript = 39;    // "1" the label script plabelset prints
inline constexpr int m3_40_labelprinter = 40;   // label printer queue (or file:path), fifty positions
} // namespace vn::core
// ---- Receipts (main string unless named) ---------------------------------------
namespace vn::trade {

inline constexpr int m357_ctmvalidity = 357;  // "1" the receipt checks the customer's end date
inline constexpr int m358_pointshort = 358;   // "0" the points popup refuses to close while points are short
inline constexpr int m5_148_prepayall = 148;  // "1" a receipt's customer fills the prepayment with his whole balance
inline constexpr int m5_159_points = 159;     // "1" loyalty points are on
inline constexpr int m5_194_ptdiscount = 194; // "0" the receipt's discount earns points
inline constexpr int m5_195_ptpoints = 195;   // "0" the point discount earns points
inline constexpr int m5_196_ptprepay = 196;   // "0" the prepayment used earns points
inline constexpr int m5_197_ptcheque = 197;   // "0" the cheque amount earns points
inline constexpr int m5_198_ptcard = 198;     // "0" the card payment earns points
inline constexpr int m5_199_ptreturns = 199;  // "0" the returns offset earn points

inline constexpr int m5_100_udfields = 100;   // "1" shows the documents' user fields
inline constexpr int m5_101_udfshown = 101;   // user field 1's switch; field k's at 101 + 9 (k - 1), its caption the 8 positions after
} // namespace vn::trade
// ---- Sales slips (main string unless named) ------------------------------------
namespace vn::trade {

inline constexpr int m256_docstyle = 256;     // "0" ruled, "1" unruled, "2" pre-printed form
inline constexpr int m2_41_slipisono = 41;    // string 2: the slip's ISO document number, 20 positions
inline constexpr int m2_61_slipisover = 61;   // string 2: the slip's ISO version, 20 positions
inline constexpr int m2_288_ccap5 = 288;      // string 2: 8 characters, the caption of customer user field 5 when not blank
inline constexpr int m2_300_cshow5 = 300;     // string 2: "1" customer user field 5 is in use

} // namespace vn::trade
// ---- E-invoice hand-off (string 5) -----------------------------------------------
namespace vn::trade {

inline constexpr int m5_213_einvfolder = 213;  // string 5: folder of the e-invoice hand-off file, 60 positions

} // namespace vn::trade
// ---- Quotation print (string 3) ---------------------------------------------------
namespace vn::trade {

inline constexpr int m3_37_quotlines = 37;     // string 3: "一般" quotation lines filled to a multiple of this, two positions

} // namespace vn::trade
