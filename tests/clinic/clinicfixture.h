/*
 * Gives the clinic tests their fixture: all databases built in the store, globals pointing at a
 * temporary home, and the working date fixed at 2 March 2026 so that ages and date filters come
 * out the same on any day. A derived SetUp calls this one first and checks IsSkipped() again,
 * because a skip returns just from the function that met it. The insert helpers go straight to SQL
 * and bypass the clinic's own rules, while registration() fills a struct and stores nothing.
 */
#pragma once
// A store with every database built and the clinic's settings: registration
// numbers and daily sequences by the system, a few doctors and slots.

#include "clinic/registration.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/schema.h"
#include "support/storefixture.h"

#include <QTemporaryDir>
#include <ostream>

// Stands in the global namespace beside QString, where GoogleTest finds it by argument-dependent
// lookup; inside vn::test it would not be picked up.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vn::test {

inline void clinicSettings(core::Globals& g)
{
    g.padMarks();
    g.setmark(QStringLiteral("5"), core::m5_274_ctmregmode, QStringLiteral("0"));
    g.setmark(QStringLiteral("5"), core::m5_275_ctmregletter, QStringLiteral("R"));
    g.setmark(QStringLiteral("5"), core::m5_295_visitseq, QStringLiteral("0"));
    g.setmark(QString(), core::m31_datetype, QStringLiteral("1"));
}

class ClinicTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::buildAll(store(), {}));
        g.home = home.path();
        clinicSettings(g);
        g._xtoday = QDate(2026, 3, 2);
    }
    // A failed ASSERT leaves this helper and not the calling test, which runs on with the failure
    // recorded.
    void run(const QString& sql, const QVariantMap& p = {}) { ASSERT_TRUE(store().run(sql, p)) << sql.toStdString(); }
    QStringList column(const QString& sql, const QVariantMap& p = {})
    {
        QStringList out;
        auto q = store().exec(sql, p);
        EXPECT_TRUE(q) << q.message().toStdString();
        if (q)
            while (q->next())
                out.append(q->value(0).toString());
        return out;
    }
    // The where text is pasted in as SQL, so values belong in p. A failed query gives -1, which no
    // real count can equal.
    int count(const QString& table, const QString& where = {}, const QVariantMap& p = {})
    {
        auto r = store().scalar("SELECT count(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), p);
        return r ? r->toInt() : -1;
    }
    void addDoctor(const QString& no, const QString& name, int bookable = 1)
    {
        run("INSERT INTO st.sales (salesno, salesname, domark, bkmark) VALUES (:n, :m, 1, :b)",
            {{"n", no}, {"m", name}, {"b", bookable}});
    }
    void addSlot(const QString& no, const QString& b, const QString& e)
    {
        run("INSERT INTO rg.rgtime (hrno, btime, etime) VALUES (:n, :b, :e)", {{"n", no}, {"b", b}, {"e", e}});
    }
    void addPatient(const QString& no, const QString& name, const QString& birth = {}, int sex = 0)
    {
        run("INSERT INTO st.ctm (ctmno, ctmname, birthdate, sex) VALUES (:n, :m, :b, :s)", {{"n", no}, {"m", name}, {"b", birth}, {"s", sex}});
    }
    clinic::Registration registration(const QString& ctmno, const QDate& date, const QString& doctor = {}, const QString& slot = {})
    {
        clinic::Registration r;
        r.ctmno = ctmno;
        r.regdate = date;
        r.salesno = doctor;
        r.hrno = slot;
        r.datadate = g._xtoday;
        r.regpeople = 1;
        return r;
    }

    // Declared before g, so the directory outlives the globals that hold its path.
    QTemporaryDir home;
    core::Globals g;
};

} // namespace vn::test
