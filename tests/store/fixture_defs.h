/*
 * Builder chains describe the tables, and the database functions list those table functions
 * uncalled, so a test can append its own to the returned definition.
 */
#pragma once
// Small table definitions the store tests build in st and oi.
#include "store/databasedef.h"

namespace vn::test {

inline store::TableDef fixtureCustomer()
{
    // The declared return type converts the builder to a TableDef, so no build() call is needed.
    return store::TableBuilder("st", "ctm")
        .c("ctmno", 10).c("ctmname", 40).c("tel1", 20).n("usecredit", 14, 2).n("qty", 14, 4)
        .d("datadate").l("outside").m("rem").i("seqno")
        .tag("ctmn", {"ctmno"}).tag("ctmname", {"ctmname"});
}

inline store::TableDef fixtureCounter()
{
    return store::TableBuilder("st", "stseqno").c("outseqno", 10);
}

inline store::TableDef fixtureDoc()
{
    return store::TableBuilder("st", "outp").c("tradeno", 10).n("amount", 14, 2).primaryKey("outpn", {"tradeno"});
}

inline store::DatabaseDef fixtureSt()
{
    return {QStringLiteral("st"), {fixtureCustomer, fixtureCounter, fixtureDoc}, {}};
}

inline store::DatabaseDef fixtureOi()
{
    // With no declared return type, the lambda would return the builder itself, hence the explicit
    // build().
    return {QStringLiteral("oi"),
            {[] { return store::TableBuilder("oi", "cooutp").c("tradeno", 10).n("amount", 14, 2).tag("cooutpn", {"tradeno"}).build(); }},
            {}};
}

} // namespace vn::test
