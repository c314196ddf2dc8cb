#pragma once
// The address tree's files. The conversion (`addrtran2`) turns a national
// postal address list (a CSV with a heading naming city, area, road,
// zipcode, zip3a and scope; UTF-8 or code page 950) into the tree file: a
// CSV of serno, fatherno, name, areano, type, scoop and city, all cities
// first, then all districts, then all roads. The import (`addrtran`)
// replaces the whole address tree with the rows of such a file in one
// transaction; other stations read the old tree until it commits.

#include "core/csvfile.h"
#include "core/globals.h"
#include "settings/addresstree.h"

#include <functional>

namespace vn::store {
class Store;
}

namespace vn::settings {

struct AddressTreeRow {
    AddressRow row;
    QString city;
};

// The three levels numbered 100000 + n, 200000 + n and 300000 + n: cities in
// ascending postal code of their first row, districts in ascending city and
// district name, roads in file order; parents found by name. A missing
// field, a missing parent ("錯誤" with the source line and the name) or a
// level beyond its serial range fails, with nothing produced.
store::Result<QList<AddressTreeRow>> convertPostalRows(bool english, const core::CsvText& source);

// Reads `source`, converts it and writes the tree file `target` (written
// beside and renamed over a file of that name only when complete).
store::Status convertPostalFile(bool english, const QString& source, const QString& target);

// Replaces st.addr with the rows of the tree file. Refused, the tree left
// as it was, when the file lacks one of the six fields ("W所選擇的匯入檔格式
// 不正確，請確認") or repeats a serial (the lines are named). Values are cut
// to the table's widths. `cancelled`, asked now and then, rolls it back.
store::Result<int> importAddressFile(store::Store& st, const QString& path, const std::function<bool()>& cancelled = {});

// The default files in the program folder.
QString defaultPostalFile(const core::Globals& g);
QString defaultTreeFile(const core::Globals& g);

} // namespace vn::settings
