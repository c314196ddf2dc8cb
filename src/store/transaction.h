#pragma once
// One business operation is one transaction: rolled back unless committed.
// Nested guards become savepoints, so a helper that needs atomicity of its
// own can open one inside a caller's save.
//
//   Transaction tx(store);
//   if (!tx) return tx.status();
//   ... writes ...
//   return tx.commit();

#include "store/result.h"

namespace vn::store {

class Store;

class Transaction {
public:
    explicit Transaction(Store& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    explicit operator bool() const { return m_begun.isOk(); }
    const Status& status() const { return m_begun; }
    Status commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    Store& m_store;
    Status m_begun;
    bool m_active = false;
};

} // namespace vn::store
