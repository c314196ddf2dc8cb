#pragma once
// A fresh general-ledger database on either engine, with helpers to store
// vouchers and read the counter and the journal back.

#include "accounting/ledger.h"
#include "core/globals.h"
#include "core/resourcedir.h"
#include "reporting/document.h"
#include "reporting/reportsession.h"
#include "schema/ga.h"
#include "store/store.h"
#include "store/transaction.h"
#include "support/storefixture.h"

#include <QDir>
#include <QFile>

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

    // The program folder of the report tests: the installed layouts in
    // `rpt`, a scripts and a temporary folder.
    void useReportHome()
    {
        g.home = temp().dir->path();
        for (const char* sub : {"rpt", "scripts", "tmp"})
            QDir(g.home).mkpath(QString::fromLatin1(sub));
        g._xtemppath = g.home + QStringLiteral("/tmp/");
        const QString rpt = core::resourceDir() + QStringLiteral("/rpt/");
        for (const QString& f : QDir(rpt).entryList(QDir::Files))
            QFile::copy(rpt + f, g.home + QStringLiteral("/rpt/") + f);
    }

    core::Globals g;
};

// Report outputs that record the pages each print would have printed.
struct RecordingDevices : reporting::ReportDevices {
    QList<int> printedPages;
    QList<QPair<int, int>> spans;      // the page range of each print
    QStringList previews;
    store::Status print(reporting::ReportSession&, reporting::ReportDocument& doc, reporting::PageSpan span, const QStringList&) override
    {
        printedPages.append(doc.pageCount());
        spans.append({span.from, span.to});
        return store::Status::ok();
    }
    void enginePreview(reporting::ReportSession&, reporting::ReportDocument&, const QStringList&) override {}
    void previewWindow(reporting::ReportSession&, reporting::ReportJob&, const QString& report) override { previews.append(report); }
};

} // namespace vn::test
