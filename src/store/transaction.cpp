/*
 * Ties a store transaction to a scope: the constructor begins it, and the destructor rolls it back
 * if it is still active.
 */
#include "store/transaction.h"

#include "store/store.h"

namespace vn::store {

Transaction::Transaction(Store& store) : m_store(store)
{
    m_begun = m_store.beginTransaction();
    m_active = m_begun.isOk();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

Status Transaction::commit()
{
    // A failed begin reports its own status here; a commit after the end fails without reaching
    // the store.
    if (!m_active)
        return m_begun.isOk() ? Status::fail(QStringLiteral("transaction already ended")) : m_begun;
    m_active = false;
    return m_store.commitTransaction();
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // Nothing of the transaction stays either way; a failure is the engine's.
    if (const Status s = m_store.rollbackTransaction(); !s)
        qWarning("rollback: %s", qPrintable(s.message()));
}

} // namespace vn::store
