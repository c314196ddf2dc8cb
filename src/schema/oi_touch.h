#pragma once
// The tables of the touch sales front end, kept in the course database `oi`
// beside its own tables so that exclusive use, backup, restore, salvage and
// the structure update take them in with the rest:
//
//   menus         tsmenu, tsmenui, tsmmk, tsmmg, tsmmgs, tsmmgt, tsmmkt,
//                 tsmmgp, tstst, tststm, tststg, tststgi, tsmenuc, tsfset,
//                 flavor, taste
//   prices        promotion1 … promotion5, holitem, promo, endsales, cgitem
//   goods build   bom, bitem, prbitem, makei
//   dining        tstable (one record per table), tstablea (one record per
//                 area with 25 numbered places), tsarea, psusermark
//   open orders   toutp/toitem (a table's open order), trent/trentitem
//                 (rentals)
//   second screen scr2_data, scr2_datai: one summary record and one row per
//                 order line for each station (`station`), read by the
//                 viewer program between touches
//   side tables   tsgoods, tsctm: the goods and customer fields the touch
//                 tiles read and the core masters do not hold, one row per
//                 goods or customer; read through tsgoods_v and tsctm_v,
//                 which left-join them to st.goods and st.ctm so a goods or
//                 customer without a side row reads zeros and blanks.
//
// The tables are filled by the data console's CSV fill; the two views need
// st built first (the program builds st before oi).

#include "store/databasedef.h"
#include "store/tabledef.h"
#include "store/viewdef.h"

#include <QList>

#include <functional>

namespace vn::schema {

// The touch tables in build order, appended to the course database's own.
QList<store::TableMaker> touchTables();
// The side views, appended to the course database's views.
QList<std::function<store::ViewDef()>> touchViews();

// Side-table fields with their types, in stored order: what tsgoods_v and
// tsctm_v add to the goods and customer masters.
store::TableDef MakeTable_TSGOODS();
store::TableDef MakeTable_TSCTM();
store::ViewDef MakeView_TSGOODS_V();
store::ViewDef MakeView_TSCTM_V();

store::TableDef MakeTable_SCR2_DATA();
store::TableDef MakeTable_SCR2_DATAI();
store::TableDef MakeTable_TOUTP();
store::TableDef MakeTable_TOITEM();
store::TableDef MakeTable_TRENT();
store::TableDef MakeTable_TRENTITEM();

} // namespace vn::schema
