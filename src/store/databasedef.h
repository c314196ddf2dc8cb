#pragma once
// One database's definition program as data: its tables and views in build
// order. Each schema file provides one of these per database.

#include "store/tabledef.h"
#include "store/viewdef.h"

#include <functional>
#include <type_traits>

namespace vn::store {

// One table's maker, with the table's name when the definition gives it
// beside the maker: the catalog then knows the table by name and makes its
// definition (columns, indexes) only when it is first looked up. Every start
// checks that each table exists, which needs every name and no definition.
struct TableMaker {
    QString name;                     // lower case; empty when only make() tells
    std::function<TableDef()> make;

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, TableMaker>)
    TableMaker(F f) : make(std::move(f)) {}
    // The name as the maker's own spells it, in any letter case.
    template <class F>
    TableMaker(const char* tableName, F f) : name(QString::fromLatin1(tableName).toLower()), make(std::move(f)) {}
    TableDef operator()() const { return make(); }
};

// The maker `MakeTable_CTM` of the table "ctm", with its name.
#define VN_TABLE(NAME) ::vn::store::TableMaker(#NAME, MakeTable_##NAME)

struct DatabaseDef {
    QString name;                                // "st"
    QList<TableMaker> tables;                    // MakeTable_… in build order
    QList<std::function<ViewDef()>> views;       // MakeView_… in build order
};

} // namespace vn::store
