#pragma once
// The databases a receipt touches, built for a test: the core business
// database, the course database (instalments), the cheque database and
// the general ledger (vouchers receipts are posted in).

#include "schema/ck.h"
#include "schema/ga.h"
#include "schema/oi.h"
#include "schema/st.h"
#include "store/result.h"
#include "store/store.h"

namespace vn::test {

inline store::Status buildReceiptStores(store::Store& st, const store::DisplayStatus& status)
{
    for (auto build : {schema::_indexst, schema::_indexoi, schema::_indexck, schema::_indexga})
        if (store::Status s = build(st, status); !s)
            return s;
    return store::Status::ok();
}

} // namespace vn::test
