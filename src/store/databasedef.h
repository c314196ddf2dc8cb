#pragma once
// One database's definition program as data: its tables and views in build
// order. Each schema file provides one of these per database.

#include "store/tabledef.h"
#include "store/viewdef.h"

#include <functional>

namespace vn::store {

struct DatabaseDef {
    QString name;                                // "st"
    QList<std::function<TableDef()>> tables;     // MakeTable_… in build order
    QList<std::function<ViewDef()>> views;       // MakeView_… in build order
};

} // namespace vn::store
