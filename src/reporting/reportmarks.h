#pragma once
// Settings positions the report output reads (main string unless named);
// the print bar's own positions are the framework's (framework/settings.h).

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
