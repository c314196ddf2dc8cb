#pragma once
// Positions of the main settings string that the framework's classes read.
// Values are byte positions from 1, for Globals::getmark.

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
