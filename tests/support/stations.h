#pragma once
// Two stations on one data folder, as a document test works them: station
// 0 on the fixture's own store, station 1 on a second connection to the
// same data with the schema's catalogue; each with its data session. A
// test's station adds its documents to these.

#include "schema/schema.h"
#include "store/datasession.h"
#include "store/store.h"
#include "support/storefixture.h"

#include <memory>

namespace vn::test {

struct StationStore {
    std::unique_ptr<store::Store> own;   // station 1's connection
    store::Store* st = nullptr;
    std::unique_ptr<store::DataSession> session;
};

// Opens station `i` (0 or 1) of `first`'s data.
inline void openStation(StationStore& s, int i, store::Store& first, const TempStore& temp)
{
    if (i == 0)
        s.st = &first;
    else {
        s.own = temp.openAnother();
        schema::registerAll(s.own->catalog());
        s.st = s.own.get();
    }
    s.session = std::make_unique<store::DataSession>(*s.st);
}

} // namespace vn::test
