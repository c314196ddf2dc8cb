#pragma once
// A fresh general-ledger database on either engine, with helpers to store
// vouchers and read the counter and the journal back.

#include "accounting/ledger.h"
#include "core/globals.h"
#include "schema/ga.h"
#include "store/store.h"
#include "store/transaction.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

namespace vn::test {

class LedgerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::_indexga(store(), [](const QString&) {}));
        g.padMarks();
    }

    // A stored voucher header (and optionally a cash voucher header) under `accno`.
    void storeHeader(const QString& accno, const char* table = "ga.acc")
    {
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO %1 (accno, accdate) VALUES (:a, :d)").arg(QLatin1String(table)),
                                {{"a", accno}, {"d", QDate(2011, 7, 5)}}));
    }
    QStringList counters()
    {
        QStringList out;
        auto q = store().exec("SELECT seqno FROM ga.seqno ORDER BY seqno");
        while (q && q->next())
            out.append(q->value(0).toString());
        out.sort();   // machine order, whatever the engine's collation
        return out;
    }
    int count(const QString& table, const QString& where = {})
    {
        auto v = store().scalar("SELECT count(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where));
        return v ? v->toInt() : -1;
    }
    static accounting::VoucherLine line(const char* item, const char* debit, const char* credit, const QString& memo = {})
    {
        accounting::VoucherLine l;
        l.itemno = QString::fromUtf8(item);
        l.debit = store::Decimal(debit);
        l.credit = store::Decimal(credit);
        l.memo = memo;
        return l;
    }

    core::Globals g;
};

} // namespace vn::test
