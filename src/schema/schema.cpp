#include "schema/schema.h"

#include "schema/ck.h"
#include "schema/cr.h"
#include "schema/ga.h"
#include "schema/oi.h"
#include "schema/rg.h"
#include "schema/sg.h"
#include "schema/st.h"

namespace vn::schema {

void registerAll(store::Catalog& catalog)
{
    for (const auto& def : {stDefinition(), oiDefinition(), rgDefinition(), sgDefinition(), gaDefinition(), ckDefinition(), crDefinition()})
        catalog.addDatabase(def);
}

store::Status _index(store::Store& store, const store::DisplayStatus& status)
{
    for (auto build : {_indexst, _indexga, _indexsg, _indexcr, _indexck})
        if (store::Status s = build(store, status); !s)
            return s;
    return store::Status::ok();
}

store::Status buildAll(store::Store& store, const store::DisplayStatus& status)
{
    for (auto build : {_indexst, _indexsg, _indexga, _indexcr, _indexoi, _indexck, _indexrg})
        if (store::Status s = build(store, status); !s)
            return s;
    if (store::Status s = seedsg(store); !s)
        return s;
    return seedga(store);
}

bool isBuilt(store::Store& store)
{
    return store.tableExists(QStringLiteral("st"), QStringLiteral("ctm")) && store.tableExists(QStringLiteral("rg"), QStringLiteral("ctmreg"))
        && store.tableExists(QStringLiteral("oi"), QStringLiteral("course"));
}

} // namespace vn::schema
