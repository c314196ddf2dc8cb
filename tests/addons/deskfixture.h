/*
 * Prepares a fresh store and a set of globals for each test, then offers short helpers to write
 * and read rows. SetUp builds the tables first, then fills the settings, then inserts the base
 * rows, since the inserts need the tables. The helpers all go through the same store, and SQL that
 * fails is reported as a test failure together with its text or message.
 */
#pragma once
// A store with every database built and the service desk's settings:
// messages numbered by letter M and to-dos by letter W, Western years, a
// few staff, customers and suppliers.

#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/schema.h"
#include "support/storefixture.h"

#include <QTemporaryDir>
#include <ostream>

// GoogleTest finds this by the argument's type, so it must stand in the global namespace beside
// QString.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vn::test {

class DeskTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skipped base SetUp leaves no store to build in.
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::buildAll(store(), {}));
        g.home = home.path();
        g.padMarks();
        // Both modes start at "0"; a test that needs others calls modes() again.
        modes(QStringLiteral("0"), QStringLiteral("0"));
        g.setmark(QStringLiteral("5"), core::m5_50_sveventletter, QStringLiteral("M"));
        g.setmark(QStringLiteral("5"), core::m5_98_wkmsgletter, QStringLiteral("W"));
        g.setmark(QString(), core::m31_datetype, QStringLiteral("1"));
        g._xtoday = QDate(2024, 6, 15);
        run("INSERT INTO st.sales (salesno, salesname) VALUES ('S01', '王小明'), ('S02', '李大華')");
        run("INSERT INTO st.ctm (ctmno, ctmname, addressc, tel1, fax1, attention, email, mobtel) VALUES "
            "('C001', '甲公司', '台北市一路', '02-1111', '02-1112', '陳先生', 'a@x.tw', '0911')");
        run("INSERT INTO st.sup (supno, supname, addressc, tel1, fax1, attention, email) VALUES "
            "('P001', '乙廠商', '台中市二路', '04-2222', '04-2223', '林小姐', 'b@y.tw')");
    }
    void modes(const QString& messages, const QString& todos)
    {
        g.setmark(QStringLiteral("5"), core::m5_49_sveventmode, messages);
        g.setmark(QStringLiteral("5"), core::m5_97_wkmsgmode, todos);
    }
    // ASSERT needs a void function and ends just this helper, so the test itself runs on.
    void run(const QString& sql, const QVariantMap& p = {}) { ASSERT_TRUE(store().run(sql, p)) << sql.toStdString(); }
    QStringList column(const QString& sql, const QVariantMap& p = {})
    {
        QStringList out;
        auto q = store().exec(sql, p);
        // EXPECT is used because the function returns a value; a failed query gives an empty list.
        EXPECT_TRUE(q) << q.message().toStdString();
        if (q)
            while (q->next())
                out.append(q->value(0).toString());
        return out;
    }
    // No row gives an empty text, the same as an empty value.
    QString one(const QString& sql, const QVariantMap& p = {}) { return column(sql, p).value(0); }
    // A message row written straight into the table.
    void addMessage(const QString& no, const QString& date, const QString& time, const QVariantMap& more = {})
    {
        QStringList names{"tradeno", "tradedate", "tradetime"};
        QStringList params{":tradeno", ":tradedate", ":tradetime"};
        QVariantMap p{{"tradeno", no}, {"tradedate", date}, {"tradetime", time}};
        // Column names go into the SQL and values are bound: an extra key ctmno adds "ctmno" and
        // ":ctmno". A key repeating one of the three fixed columns would list it twice.
        for (auto it = more.begin(); it != more.end(); ++it) {
            names.append(it.key());
            params.append(":" + it.key());
            p.insert(it.key(), it.value());
        }
        run("INSERT INTO cr.svevent (" + names.join(",") + ") VALUES (" + params.join(",") + ")", p);
    }

    core::Globals g;
    QTemporaryDir home;
};

} // namespace vn::test
