// The carry-forward and the two purges on the real `st`: the opening stock
// per warehouse, the open receivables and payables per party and currency,
// their numbers and dates, what is removed and what stays; the refusals
// that change nothing and make no backup; a failure forced at each step and
// a cancel, after which every table is as it was; and the wizard's screen.

#include "addons/addonsscreens.h"
#include "addons/carryforward/carryforward.h"
#include "addons/carryforward/carryforwardform.h"

#include "core/changelog.h"
#include "core/settingpositions.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "support/screenfixture.h"
#include "trade/stockrecount.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>

#include <fcntl.h>
#include <unistd.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::addons {
namespace {

using store::Status;

const QDate kCutoff(2025, 12, 31);
const QDate kLater(2026, 1, 5);

struct Line {
    const char* goods;
    int qty;
};

class CarryForward : public test::BuiltWith<schema::_indexst>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        g.home = temp().dir->path() + QStringLiteral("/home");
        QDir().mkpath(g.home);
        g.setmark("", core::m31_datetype, "1");
        g.setmark("", core::m241_outpmode, "0");
        g.setmark("", core::m284_outpletter, "A");
        g.setmark("", core::m242_inpmode, "0");
        g.setmark("", core::m287_inpletter, "P");
        g.setmark("", trade::m335_currency, "NTD");
        g.setmark("", trade::m252_amountdec, "2");
        // The settings form writes each code padded to its positions.
        g.setmark("8", m8_1_opensup, QStringLiteral("OPSUP").leftJustified(10));
        g.setmark("8", m8_11_opengoods, QStringLiteral("OPEN").leftJustified(20));
        makeEnv(store());
        registerScreens(registry);
        for (const char* goods : {"G1", "G2", "G3"})
            add("st.goods", {{"goodno", goods}});
        // The goods of the balance lines is a service, as a business sets it up.
        for (const char* service : {"SV", "OPEN"})
            add("st.goods", {{"goodno", service}, {"nonqty", 1}});
    }

    // A document header of `table` with its lines in `lineTable`.
    void doc(const char* table, const char* lineTable, const char* party, const char* no, const QDate& date, const char* who,
             const char* stno, const char* cur, double rate, double total, double paid, double discount, std::initializer_list<Line> lines,
             int paymark = 0)
    {
        QVariantMap header{{"tradeno", no}, {QLatin1String(party), who}, {"tradedate", date}, {"stno", stno}, {"curtype", cur},
                           {"exrate", rate}, {"amount", total}, {"tamount", total}, {"moneypay", paid}, {"discount", discount},
                           {"unpay", total - paid - discount}};
        if (paymark)
            header.insert("paymark", paymark);
        add(QLatin1String(table), header);
        int n = 0;
        for (const Line& l : lines)
            add(QLatin1String(lineTable), {{"tradeno", no}, {"line_no", ++n}, {"goodno", l.goods}, {"tradeqty", l.qty}, {"tradedate", date}});
    }
    void sale(const char* no, const QDate& d, const char* ctm, const char* st, const char* cur, double rate, double total, double paid,
              double disc, std::initializer_list<Line> lines)
    {
        doc("st.outp", "st.opitem", "ctmno", no, d, ctm, st, cur, rate, total, paid, disc, lines);
    }
    void salesReturn(const char* no, const QDate& d, const char* ctm, const char* st, double total, int paymark, std::initializer_list<Line> lines)
    {
        doc("st.outback", "st.obitem", "ctmno", no, d, ctm, st, "NTD", 1, total, 0, 0, lines, paymark);
    }
    void purchase(const char* no, const QDate& d, const char* sup, const char* st, const char* cur, double rate, double total, double paid,
                  std::initializer_list<Line> lines)
    {
        doc("st.inp", "st.ipitem", "supno", no, d, sup, st, cur, rate, total, paid, 0, lines);
    }
    void purchaseReturn(const char* no, const QDate& d, const char* sup, const char* st, double total, int paymark,
                        std::initializer_list<Line> lines)
    {
        doc("st.inpback", "st.ibitem", "supno", no, d, sup, st, "NTD", 1, total, 0, 0, lines, paymark);
    }

    // The fixture of the carry-forward's cases: documents up to the cut-off
    // and after it, quotations, requisitions, a transfer and a receipt.
    void fill()
    {
        purchase("P1", QDate(2025, 3, 1), "S1", "A", "NTD", 1, 1000, 400, {{"G1", 10}, {"SV", 4}, {"G3", 5}});
        purchase("P2", QDate(2025, 3, 2), "S1", "B", "USD", 30, 50, 50, {{"G2", 6}});   // paid: no payable, its goods count
        purchaseReturn("PB1", QDate(2025, 4, 1), "S1", "A", 100, 1, {{"G3", 2}});
        purchaseReturn("PB2", QDate(2025, 4, 2), "S2", "B", 30, 2, {{"G2", 1}});          // offset: adds nothing
        sale("O1", QDate(2025, 5, 1), "C1", "A", "NTD", 1, 100, 30, 0, {{"G1", 3}, {"SV", 2}});   // a service keeps its stock
        sale("O2", QDate(2025, 5, 2), "C1", "B", "USD", 31.5, 50, 0, 0, {{"G1", 2}});
        sale("O3", QDate(2025, 5, 3), "C2", "A", "NTD", 1, 40, 0, 0, {{"G3", 3}});
        salesReturn("OB1", QDate(2025, 5, 4), "C2", "B", 40, 1, {{"G1", 1}});           // C2 nets to 0
        sale("O4", QDate(2025, 5, 5), "C3", "A", "NTD", 1, 20, 0, 0, {});
        salesReturn("OB2", QDate(2025, 5, 6), "C3", "A", 50, 1, {});                     // C3 nets below 0
        sale("O5", QDate(2025, 5, 7), "C4", "A", "NTD", 1, 80, 60, 20, {});             // settled
        salesReturn("OB3", QDate(2025, 5, 8), "C5", "A", 70, 2, {});                     // offset
        // A line whose header is gone counts in the blank warehouse.
        add("st.ipitem", {{"tradeno", "PX"}, {"goodno", "G2"}, {"tradeqty", 5}, {"tradedate", QDate(2025, 6, 1)}});
        add("st.quot", {{"quotno", "Q1"}, {"datadate", QDate(2025, 6, 1)}});
        add("st.qitem", {{"quotno", "Q1"}, {"goodno", "G1"}, {"datadate", QDate(2025, 6, 1)}});
        add("st.prepo", {{"prepono", "R1"}, {"datadate", QDate(2025, 6, 1)}});
        add("st.poitem", {{"prepono", "R1"}, {"goodno", "G1"}, {"datadate", QDate(2025, 6, 1)}});
        add("st.tran", {{"tradeno", "T1"}, {"stno", "A"}, {"tradedate", QDate(2025, 7, 1)}});
        add("st.tritem", {{"tradeno", "T1"}, {"goodno", "G1"}, {"tradeqty", 4}, {"istno", "B"}, {"stno", "A"}, {"tradedate", QDate(2025, 7, 1)}});
        add("st.cashin", {{"cashino", "K1"}, {"ctmno", "C1"}, {"datadate", QDate(2025, 8, 1)}});
        add("st.cashtra", {{"cashino", "K1"}, {"tradeno", "O1"}, {"tpay", 30}});
        // After the cut-off: untouched.
        sale("O9", kLater, "C1", "A", "NTD", 1, 999, 0, 0, {{"G1", 1}});
        purchase("P9", kLater, "S1", "A", "NTD", 1, 500, 0, {{"G2", 1}});
        add("st.quot", {{"quotno", "Q9"}, {"datadate", kLater}});
        add("st.prepo", {{"prepono", "R9"}, {"datadate", kLater}});
    }

    // A cell as text, numbers without trailing zeros so both engines read alike.
    static QString cell(const QVariant& v)
    {
        static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
        QString s = v.toString();
        if (decimal.match(s).hasMatch()) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        return s;
    }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        auto q = store().exec(sql);
        EXPECT_TRUE(q) << q.message().toStdString() << " " << sql.toStdString();
        while (q && q->next()) {
            QStringList cells;
            for (int i = 0; i < q->record().count(); ++i)
                cells << cell(q->value(i));
            out << cells.join(u'|');
        }
        return out;
    }
    // Every table a run may touch, and what it must leave alone, row by row.
    QStringList everything()
    {
        QStringList all;
        for (const char* t : {"inp", "ipitem", "outp", "opitem", "outback", "obitem", "inpback", "ibitem", "prepo", "poitem", "quot",
                              "qitem", "tran", "tritem", "cashin", "cashtra", "dgoods", "goods"})
            all << QStringLiteral("[%1]").arg(QLatin1String(t)) << rows(QStringLiteral("SELECT * FROM st.%1 ORDER BY _rid").arg(QLatin1String(t)));
        return all;
    }
    QStringList counters() { return rows(QStringLiteral("SELECT outseqno, inpseqno FROM st.stseqno")); }
    QStringList backups() { return QDir(g.home + QStringLiteral("/bak")).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    bool serverBackups()
    {
        auto v = store().scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name LIKE 'bak_%'"));
        return v && v->toInt() > 0;
    }
    bool anyBackup() { return engine() == store::Engine::PostgreSQL ? serverBackups() : !backups().isEmpty(); }

    CarryOutcome run(CarryRun what, const QDate& cutoff = kCutoff, CarryOptions o = {})
    {
        o.backupRoot = g.home + QStringLiteral("/bak");
        return runCarry(g, store(), what, cutoff, o);
    }
    void recount()
    {
        const Status s = trade::recountStock(store());
        ASSERT_TRUE(s) << s.message().toStdString();
    }
    QStringList stock() { return rows(QStringLiteral("SELECT stno, goodno, quantity FROM st.dgoods ORDER BY stno, goodno")); }
};

// The new documents of one carry-forward, field by field, and what stays.
TEST_P(CarryForward, StockReceivablesAndPayablesBecomeDocumentsAtTheCutoff)
{
    fill();
    recount();
    const QStringList stockBefore = stock();
    QStringList stockWithBalanceGoods = stockBefore;
    stockWithBalanceGoods.insert(1, QStringLiteral("|OPEN|0"));
    const QStringList later = rows("SELECT tradeno, amount FROM st.outp WHERE tradedate > '2025-12-31' UNION ALL "
                                   "SELECT tradeno, amount FROM st.inp WHERE tradedate > '2025-12-31' ORDER BY 1");
    g.setmark(" ", core::m104_changelog, "1");
    ASSERT_TRUE(core::ensureChangeLog(g));
    const QStringList untouched = rows("SELECT * FROM st.tran") + rows("SELECT * FROM st.tritem") + rows("SELECT * FROM st.cashin") +
                                  rows("SELECT * FROM st.cashtra");

    const CarryOutcome out = run(CarryRun::CarryForward);
    ASSERT_TRUE(out.done) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("S刪除完畢!請重新進入系統!"));
    EXPECT_EQ(out.purchasesMade, 4);
    EXPECT_EQ(out.salesMade, 4);
    // The change log names the cut-off, what went and what came.
    auto log = core::changeLogRows(g);
    ASSERT_TRUE(log);
    QStringList entries;
    for (const QStringList& row : *log)
        if (row.join(u'|').contains(QStringLiteral("結轉日期")))
            entries << row.join(u'|');
    ASSERT_EQ(entries.size(), 1);
    for (const char* part : {"執行結轉", "結轉日期 2025-12-31", "進貨單 2, 銷貨單 5, 銷退單 3, 進退單 2, 請購單 1, 報價單 1", "新增 進貨單 4, 銷貨單 4"})
        EXPECT_TRUE(entries.first().contains(QString::fromUtf8(part))) << part << " in " << entries.first().toStdString();

    // Opening stock: one purchase per warehouse (blank first), dated at the cut-off, nothing paid.
    EXPECT_EQ(rows("SELECT tradeno, stno, supno, curtype, exrate, tamount, moneypay, unpay, tradedate, monthsec FROM st.inp "
                   "WHERE tradedate <= '2025-12-31' ORDER BY tradeno"),
              (QStringList{"P00001||OPSUP|NTD|1|0|0|0|2025-12-31|", "P00002|A|OPSUP|NTD|1|0|0|0|2025-12-31|",
                           "P00003|B|OPSUP|NTD|1|0|0|0|2025-12-31|", "P00004||S1|NTD|1|500|0|500|2025-12-31|2512"}));
    // A line per goods in code order: sums of 0 and below kept, services bought counted, transfers not.
    EXPECT_EQ(rows("SELECT tradeno, line_no, goodno, tradeqty, saleprice, supno, curtype, tradedate FROM st.ipitem "
                   "WHERE tradedate <= '2025-12-31' ORDER BY tradeno, line_no"),
              (QStringList{"P00001|1|G2|5|0|OPSUP|NTD|2025-12-31", "P00001|2|OPEN|-1|0|OPSUP|NTD|2025-12-31",
                           "P00002|1|G1|7|0|OPSUP|NTD|2025-12-31",
                           "P00002|2|G3|0|0|OPSUP|NTD|2025-12-31", "P00002|3|SV|4|0|OPSUP|NTD|2025-12-31",
                           "P00003|1|G1|-1|0|OPSUP|NTD|2025-12-31", "P00003|2|G2|5|0|OPSUP|NTD|2025-12-31",
                           "P00004|1|OPEN|1|500|S1|NTD|2025-12-31"}));
    // Receivables per customer and currency, returns offset against them; a group netting to 0 or below still gets its document.
    EXPECT_EQ(rows("SELECT tradeno, ctmno, curtype, exrate, amount, tamount, moneypay, discount, unpay, taxmark, tradedate, monthsec "
                   "FROM st.outp WHERE tradedate <= '2025-12-31' ORDER BY tradeno"),
              (QStringList{"A00001|C1|NTD|1|70|70|0|0|70|3|2025-12-31|2512", "A00002|C1|USD|31.5|50|50|0|0|50|3|2025-12-31|2512",
                           "A00003|C2|NTD|1|0|0|0|0|0|3|2025-12-31|2512", "A00004|C3|NTD|1|-30|-30|0|0|-30|3|2025-12-31|2512"}));
    EXPECT_EQ(rows("SELECT tradeno, ctmno, line_no, goodno, tradeqty, saleprice, tradedate FROM st.opitem "
                   "WHERE tradedate <= '2025-12-31' ORDER BY tradeno"),
              (QStringList{"A00001|C1|1|OPEN|1|70|2025-12-31", "A00002|C1|1|OPEN|1|50|2025-12-31", "A00003|C2|1|OPEN|1|0|2025-12-31",
                           "A00004|C3|1|OPEN|1|-30|2025-12-31"}));
    // Every old document is gone, quotations and requisitions without replacement.
    for (const char* sql : {"SELECT count(*) FROM st.outback", "SELECT count(*) FROM st.obitem", "SELECT count(*) FROM st.inpback",
                            "SELECT count(*) FROM st.ibitem", "SELECT count(*) FROM st.quot WHERE datadate <= '2025-12-31'",
                            "SELECT count(*) FROM st.qitem", "SELECT count(*) FROM st.prepo WHERE datadate <= '2025-12-31'",
                            "SELECT count(*) FROM st.poitem"})
        EXPECT_EQ(rows(QString::fromLatin1(sql)), QStringList{"0"}) << sql;
    EXPECT_EQ(rows("SELECT quotno FROM st.quot UNION ALL SELECT prepono FROM st.prepo ORDER BY 1"), (QStringList{"Q9", "R9"}));
    // Later documents, transfers and receipts stay; the stock recount changes nothing.
    EXPECT_EQ(rows("SELECT tradeno, amount FROM st.outp WHERE tradedate > '2025-12-31' UNION ALL "
                   "SELECT tradeno, amount FROM st.inp WHERE tradedate > '2025-12-31' ORDER BY 1"),
              later);
    EXPECT_EQ(rows("SELECT * FROM st.tran") + rows("SELECT * FROM st.tritem") + rows("SELECT * FROM st.cashin") + rows("SELECT * FROM st.cashtra"),
              untouched);
    EXPECT_EQ(stock(), stockBefore);
    // The recount finds every goods as it was, the balance goods too: the
    // payable's line of it (a purchase moves a service's stock) is taken
    // back in the blank warehouse's opening stock.
    recount();
    EXPECT_EQ(stock(), stockWithBalanceGoods);
    EXPECT_EQ(counters(), QStringList{"A00004|P00004"});
    // The backup holds the data as it was.
    if (engine() == store::Engine::SQLite) {
        ASSERT_EQ(backups().size(), 1);
        EXPECT_TRUE(QFileInfo::exists(g.home + "/bak/" + backups().first() + "/st.db"));
        EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{6}$").match(backups().first()).hasMatch()) << backups().first().toStdString();
    } else {
        EXPECT_TRUE(out.backup.startsWith("bak_")) << out.backup.toStdString();
        auto v = store().scalar(QStringLiteral("SELECT count(*) FROM \"%1\".st_outp").arg(out.backup));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->toInt(), 6);
    }

    // A later run carries the carried documents again: no header stays without lines, the stock still agrees.
    const CarryOutcome again = run(CarryRun::CarryForward, QDate(2026, 1, 31));
    ASSERT_TRUE(again.done) << again.message.toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM st.inp h WHERE NOT EXISTS (SELECT 1 FROM st.ipitem l WHERE l.tradeno = h.tradeno)"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT count(*) FROM st.outp h WHERE NOT EXISTS (SELECT 1 FROM st.opitem l WHERE l.tradeno = h.tradeno)"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT count(*) FROM st.inp WHERE tradedate <> '2026-01-31'"), QStringList{"0"});
    recount();
    EXPECT_EQ(stock(), stockWithBalanceGoods);
    EXPECT_EQ(rows("SELECT tradeno, ctmno, curtype, tamount FROM st.outp ORDER BY tradeno"),
              (QStringList{"A00005|C1|NTD|1069", "A00006|C1|USD|50", "A00007|C3|NTD|-30"}));
}

// New numbers by each mode and calendar of the sales and purchase numbering.
TEST_P(CarryForward, NewNumbersFollowEachModeAndCalendar)
{
    struct Case {
        const char* salesMode;
        const char* purchaseMode;
        const char* datetype;
        QStringList sales;
        QStringList purchases;
        const char* monthsec;
    };
    // Three purchases: the blank warehouse's (the payable's balance line
    // taken back), the warehouse's, the payable.
    for (const Case& c : {Case{"2", "2", "1", {"2025123101"}, {"2025123101", "2025123102", "2025123103"}, "2512"},
                          Case{"3", "3", "1", {"A25120001"}, {"B25120001", "B25120002", "B25120003"}, "2512"},
                          Case{"3", "3", "0", {"A14120001"}, {"B14120001", "B14120002", "B14120003"}, "1412"},
                          Case{"2", "0", "0", {"0114123101"}, {"P00001", "P00002", "P00003"}, "1412"}}) {
        SCOPED_TRACE(std::string("modes ") + c.salesMode + c.purchaseMode + " datetype " + c.datetype);
        for (const char* sql : {"DELETE FROM st.inp", "DELETE FROM st.ipitem", "DELETE FROM st.outp", "DELETE FROM st.opitem",
                                "DELETE FROM st.oseqno", "DELETE FROM st.iseqno", "DELETE FROM st.stseqno"})
            ASSERT_TRUE(store().run(QString::fromLatin1(sql)));
        g.setmark("", core::m241_outpmode, QString::fromLatin1(c.salesMode));
        g.setmark("", core::m242_inpmode, QString::fromLatin1(c.purchaseMode));
        g.setmark("", core::m31_datetype, QString::fromLatin1(c.datetype));
        purchase("PA", QDate(2025, 2, 1), "S1", "A", "NTD", 1, 100, 0, {{"G1", 3}});
        sale("OA", QDate(2025, 2, 2), "C1", "A", "NTD", 1, 10, 0, 0, {{"G1", 1}});
        const CarryOutcome out = run(CarryRun::CarryForward);
        ASSERT_TRUE(out.done) << out.message.toStdString();
        EXPECT_EQ(rows("SELECT tradeno FROM st.outp ORDER BY tradeno"), c.sales);
        EXPECT_EQ(rows("SELECT tradeno FROM st.inp ORDER BY tradeno"), c.purchases);
        EXPECT_EQ(rows("SELECT stno, supno FROM st.inp ORDER BY tradeno"), (QStringList{"|OPSUP", "A|OPSUP", "|S1"}));
        EXPECT_EQ(rows("SELECT DISTINCT monthsec FROM st.outp"), QStringList{QString::fromLatin1(c.monthsec)});
    }
}

// Each refusal changes nothing, makes no backup and takes no number.
TEST_P(CarryForward, RefusalsChangeNothingAndMakeNoBackup)
{
    fill();
    const QStringList before = everything();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* names;
        bool closes;
    };
    std::unique_ptr<store::Store> other;
    int heldLock = -1;
    auto holdLockFile = [&](const char* db) {
        heldLock = ::open(QFile::encodeName(QDir(temp().config.dataDir).absoluteFilePath(QLatin1String(db) + QStringLiteral(".lock"))).constData(),
                          O_RDWR);
        ASSERT_GE(heldLock, 0);
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(heldLock, F_OFD_SETLK, &fl), 0);
    };
    auto releaseLockFile = [&] {
        ::close(heldLock);
        heldLock = -1;
    };
    std::vector<Case> cases = {
        {"another station", [&] { other = temp().openAnother(); }, [&] { other.reset(); }, "W資料庫:ST使用中", true},
        {"typed sales numbers", [&] { g.setmark("", core::m241_outpmode, "1"); }, [&] { g.setmark("", core::m241_outpmode, "0"); },
         "銷貨單編號方式為手動輸入", false},
        {"a day's purchase numbers too few",
         [&] {
             g.setmark("", core::m242_inpmode, "2");
             ASSERT_TRUE(store().run("INSERT INTO st.iseqno (seqno) VALUES ('2025123197')"));
         },
         [&] {
             g.setmark("", core::m242_inpmode, "0");
             ASSERT_TRUE(store().run("DELETE FROM st.iseqno"));
         },
         "進貨單編號 20251231## 只剩 2 個,容不下 4 張", false},
        {"no rights row with passwords on",
         [&] {
             g.setmark("", core::m40_password, "1");
             g.rightsMode = core::Globals::RightsMode::UserTable;
         },
         [&] {
             g.setmark("", core::m40_password, "0");
             g.rightsMode = core::Globals::RightsMode::PasswordsOff;
         },
         "權限", false},
        {"the wizard's right without the administrator's",
         [&] {
             g.rightsMode = core::Globals::RightsMode::UserTable;
             g.setUr(16, 30, QStringLiteral("1111111111"));
         },
         [&] {
             g.rightsMode = core::Globals::RightsMode::PasswordsOff;
             g.setUr(16, 30, QString());
         },
         "權限", false},
    };
    if (engine() == store::Engine::SQLite) {
        cases.push_back({"the ledger in use", [&] { holdLockFile("ga"); }, releaseLockFile, "W資料庫:GA使用中", true});
        cases.push_back({"the transfers in use", [&] { holdLockFile("sg"); }, releaseLockFile, "W資料庫:SG使用中", true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        ASSERT_FALSE(HasFatalFailure());
        const CarryOutcome out = run(CarryRun::CarryForward);
        c.undo();
        EXPECT_FALSE(out.done);
        EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.names))) << out.message.toStdString();
        EXPECT_EQ(out.closeWizard, c.closes);
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(counters().isEmpty() || counters() == QStringList{"|"}) << counters().join(",").toStdString();
        EXPECT_FALSE(anyBackup());
    }
    // Nothing is held once a run is over.
    EXPECT_TRUE(store().acquireExclusive("st"));
    store().releaseExclusive("st");
}

// A failure forced at each step, and a cancel, leave every table as it
// was; the backup made stays, and so do the numbers once taken.
// On the server a deadlock ending the write runs it again whole: the run
// ends done, each new sale stored once under the numbers it took.
TEST_P(CarryForward, ADeadlockedWriteIsRunAgainWhole)
{
    if (engine() != store::Engine::PostgreSQL)
        GTEST_SKIP() << "the server's own deadlock";
    fill();
    ASSERT_TRUE(store().run("CREATE SEQUENCE st.carry_seq"));
    ASSERT_TRUE(store().run("CREATE FUNCTION st.carry_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "IF nextval('st.carry_seq') = 1 THEN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; "
                            "RETURN NEW; END $$"));
    ASSERT_TRUE(store().run("CREATE TRIGGER carry_once BEFORE INSERT ON st.outp FOR EACH ROW EXECUTE FUNCTION st.carry_once()"));
    QList<int> attempts;
    store().setRetryNotifier([&](int attempt, const QString&) { attempts.append(attempt); });
    const CarryOutcome out = run(CarryRun::CarryForward);
    ASSERT_TRUE(out.done) << out.message.toStdString();
    EXPECT_EQ(attempts, QList<int>{2});
    EXPECT_EQ(out.salesMade, 4);
    EXPECT_EQ(rows("SELECT count(*), count(DISTINCT tradeno) FROM st.outp WHERE tradedate <= '2025-12-31'"), QStringList{"4|4"});
    EXPECT_EQ(rows("SELECT count(*) FROM st.opitem WHERE tradedate <= '2025-12-31'"), QStringList{"4"});
    // The numbers taken again with the write are taken once.
    EXPECT_EQ(counters(), QStringList{"A00004|P00004"});
}

// The opening sales come from the sales writer: each line carries its
// header's date, customer, currency and rate, the open balance is the
// stored total less paid and discount, and whatever the cost base (main
// 328) and the balance goods' costs, an opening balance carries no cost and
// moves no stock and no credit. A number the series gives that a stored
// sale holds already refuses the run with every table as it was.
TEST_P(CarryForward, OpeningSalesKeepTheSalesWritersRules)
{
    ASSERT_TRUE(store().run("UPDATE st.goods SET cost = 7, scost = 6"));
    add("st.ctm", {{"ctmno", "C1"}, {"usecredit", 120}});
    add("st.ctm", {{"ctmno", "C2"}, {"usecredit", 0}});
    struct Case {
        const char* costBase;
        const char* salesMode;
        const char* stored;        // a later sale holding a number the run would take
        const char* refusal;
        QStringList numbers;
    };
    for (const Case& c : {Case{"0", "0", nullptr, nullptr, {"A00001", "A00002", "A00003", "A00004"}},
                          Case{"1", "2", nullptr, nullptr, {"2025123101", "2025123102", "2025123103", "2025123104"}},
                          Case{"1", "2", "2025123102", "X 銷貨單號 2025123102 已存在", {}}}) {
        SCOPED_TRACE(std::string("cost base ") + c.costBase + ", sales mode " + c.salesMode + (c.stored ? ", number stored" : ""));
        for (const char* t : {"inp", "ipitem", "outp", "opitem", "outback", "obitem", "inpback", "ibitem", "prepo", "poitem", "quot", "qitem",
                              "tran", "tritem", "cashin", "cashtra", "stseqno", "oseqno"})
            ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.%1").arg(QLatin1String(t))));
        fill();
        recount();
        const QStringList goods = rows("SELECT goodno, quantity FROM st.goods ORDER BY goodno") + stock();
        const QStringList credit = rows("SELECT ctmno, usecredit FROM st.ctm ORDER BY ctmno");
        g.setmark("", trade::m328_costbase, QString::fromLatin1(c.costBase));
        g.setmark("", core::m241_outpmode, QString::fromLatin1(c.salesMode));
        if (c.stored)
            sale(c.stored, kLater, "C9", "A", "NTD", 1, 5, 0, 0, {});
        const QStringList stored = everything();
        const CarryOutcome out = run(CarryRun::CarryForward);
        if (c.refusal) {
            EXPECT_FALSE(out.done);
            EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.refusal))) << out.message.toStdString();
            EXPECT_EQ(everything(), stored);
            continue;
        }
        ASSERT_TRUE(out.done) << out.message.toStdString();
        EXPECT_EQ(rows("SELECT tradeno FROM st.outp WHERE tradedate <= '2025-12-31' ORDER BY tradeno"), c.numbers);
        // Every line carries its header's stamps; nothing costed.
        EXPECT_EQ(rows("SELECT count(*) FROM st.opitem l JOIN st.outp h ON h.tradeno = l.tradeno WHERE h.tradedate <= '2025-12-31'"),
                  QStringList{"4"});
        EXPECT_EQ(rows("SELECT count(*) FROM st.opitem l JOIN st.outp h ON h.tradeno = l.tradeno WHERE h.tradedate <= '2025-12-31' "
                       "AND (l.tradedate <> h.tradedate OR l.ctmno <> h.ctmno OR l.curtype <> h.curtype OR l.exrate <> h.exrate "
                       "OR COALESCE(l.cost, 0) <> 0)"),
                  QStringList{"0"});
        EXPECT_EQ(rows("SELECT tradeno, COALESCE(costamt, 0), unpay, round(tamount - COALESCE(moneypay, 0) - COALESCE(discount, 0), 2) "
                       "FROM st.outp WHERE tradedate <= '2025-12-31' ORDER BY tradeno"),
                  (QStringList{c.numbers[0] + "|0|70|70", c.numbers[1] + "|0|50|50", c.numbers[2] + "|0|0|0", c.numbers[3] + "|0|-30|-30"}));
        EXPECT_EQ(rows("SELECT goodno, quantity FROM st.goods ORDER BY goodno") + stock(), goods);
        EXPECT_EQ(rows("SELECT ctmno, usecredit FROM st.ctm ORDER BY ctmno"), credit);
    }
}

TEST_P(CarryForward, AFailureOrACancelAtEachStepChangesNoTable)
{
    fill();
    const QStringList before = everything();
    const QStringList steps{"guard", "backup", "numbers", "st.inp", "st.ipitem", "st.outp", "st.opitem", "st.outback", "st.obitem",
                            "st.inpback", "st.ibitem", "st.prepo", "st.poitem", "st.quot", "st.qitem", "commit"};
    int backupsMade = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const QString step = steps[i];
        SCOPED_TRACE(step.toStdString());
        CarryOptions o;
        o.failAt = [&](const QString& at) { return at == step ? Status::fail(QStringLiteral("forced")) : Status::ok(); };
        const CarryOutcome out = run(CarryRun::CarryForward, kCutoff, o);
        EXPECT_FALSE(out.done);
        EXPECT_EQ(everything(), before);
        const bool backedUp = i >= 2;
        EXPECT_EQ(!out.backup.isEmpty(), backedUp);
        backupsMade += backedUp;
        if (engine() == store::Engine::SQLite)
            EXPECT_EQ(backups().size(), backupsMade);
        const bool numbered = i >= 3;
        if (numbered)
            EXPECT_EQ(counters(), QStringList{QStringLiteral("A%1|P%2").arg(4 * (i - 2), 5, 10, QLatin1Char('0')).arg(4 * (i - 2), 5, 10, QLatin1Char('0'))});
        if (i == 0)
            EXPECT_TRUE(out.message.startsWith(QStringLiteral("W資料庫:ST"))) << out.message.toStdString();
        if (i >= 3 && i < steps.size() - 1) {
            // One digit per table in write order: those written before the failure, then the rest.
            const int written = i - 3;
            const QString digits = QString(written, u'1') + QString(12 - written, u'0');
            EXPECT_TRUE(out.message.startsWith(QStringLiteral("S存檔不成功!請重存!(") + digits + u')')) << out.message.toStdString();
        }
    }
    // A cancel in the middle of the writes.
    CarryOptions o;
    o.progress = [](const QString& text) { return !text.contains(QStringLiteral("outback")); };
    const CarryOutcome cancelled = run(CarryRun::CarryForward, kCutoff, o);
    EXPECT_FALSE(cancelled.done);
    EXPECT_TRUE(cancelled.message.contains(QStringLiteral("取消"))) << cancelled.message.toStdString();
    EXPECT_EQ(everything(), before);
    // The same run afterwards goes through.
    const CarryOutcome out = run(CarryRun::CarryForward);
    EXPECT_TRUE(out.done) << out.message.toStdString();
}

// The two purges remove their four tables up to the cut-off and nothing else.
TEST_P(CarryForward, ThePurgesRemoveTheirDocumentsOnly)
{
    fill();
    struct Case {
        CarryRun run;
        QStringList emptied;   // tables with nothing left up to the cut-off
        QStringList kept;      // tables as they were
    };
    const QStringList sales{"outp", "opitem", "outback", "obitem"}, purchases{"inp", "ipitem", "inpback", "ibitem"};
    const QStringList others{"prepo", "poitem", "quot", "qitem", "tran", "tritem", "cashin", "cashtra"};
    for (const Case& c : {Case{CarryRun::SalesPurge, sales, purchases + others}, Case{CarryRun::PurchasePurge, purchases, sales + others}}) {
        SCOPED_TRACE(c.run == CarryRun::SalesPurge ? "sales" : "purchases");
        QHash<QString, QStringList> before;
        for (const QString& t : c.kept)
            before.insert(t, rows(QStringLiteral("SELECT * FROM st.%1 ORDER BY _rid").arg(t)));
        const int laterOnes = rows(QStringLiteral("SELECT count(*) FROM st.%1 WHERE tradedate > '2025-12-31'").arg(c.emptied.first())).first().toInt();
        const CarryOutcome out = run(c.run);
        ASSERT_TRUE(out.done) << out.message.toStdString();
        EXPECT_EQ(out.message, QStringLiteral("S刪除完畢!請重新進入系統!"));
        for (const QString& t : c.emptied)
            EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM st.%1 WHERE tradedate <= '2025-12-31'").arg(t)), QStringList{"0"}) << t.toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM st.%1").arg(c.emptied.first())), QStringList{QString::number(laterOnes)});
        for (const QString& t : c.kept)
            EXPECT_EQ(rows(QStringLiteral("SELECT * FROM st.%1 ORDER BY _rid").arg(t)), before.value(t)) << t.toStdString();
    }
    // A purge's failure names its four tables.
    sale("O7", QDate(2025, 9, 1), "C1", "A", "NTD", 1, 10, 0, 0, {{"G1", 1}});
    salesReturn("OB7", QDate(2025, 9, 2), "C1", "A", 10, 1, {{"G1", 1}});
    CarryOptions o;
    o.failAt = [](const QString& at) { return at == u"st.obitem" ? Status::fail(QStringLiteral("forced")) : Status::ok(); };
    const QStringList before = everything();
    const CarryOutcome failed = run(CarryRun::SalesPurge, kCutoff, o);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("S刪除不成功!請重存!(1110)"))) << failed.message.toStdString();
    EXPECT_EQ(everything(), before);
}

// The wizard: registered on its function, opened offscreen, refused
// without a rights row; each button asks naming the cut-off and the counts,
// and a no changes nothing.
TEST_P(CarryForward, TheWizardAsksAndRuns)
{
    const auto* e = registry.entry(QStringLiteral("clstran"));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->function);
    EXPECT_EQ(e->function->pad, 16);
    EXPECT_EQ(e->function->bar, 30);
    fill();
    auto f = ScreenParts::open<CarryForwardForm>(QStringLiteral("clstran"), {16, 30});
    ASSERT_TRUE(f && started);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("資料帳款庫存結轉精靈處理"));
    EXPECT_EQ(f->cutoff->date(), QDate::currentDate());
    QStringList captions;
    for (QPushButton* b : {f->carryButton, f->salesButton, f->purchaseButton, f->closeButton})
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"執行結轉", "銷貨刪除", "進貨刪除", "結束作業"}));
    f->cutoff->setDate(kCutoff);
    const QStringList before = everything();
    messages.clear();
    messages.answer(7);
    EXPECT_TRUE(f->runButton(CarryRun::SalesPurge).isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().first().startsWith(QStringLiteral("Y是否做銷貨單資料刪除(Y/N)?"))) << messages.shown().first().toStdString();
    EXPECT_TRUE(messages.shown().first().contains(g.dateText(kCutoff) + QStringLiteral(" 止")));
    EXPECT_TRUE(messages.shown().first().contains(QStringLiteral("銷貨單 5 張, 銷退單 3 張"))) << messages.shown().first().toStdString();
    EXPECT_EQ(everything(), before);
    messages.clear();
    messages.answer(6);
    EXPECT_EQ(f->runButton(CarryRun::CarryForward), QStringLiteral("S刪除完畢!請重新進入系統!"));
    EXPECT_TRUE(messages.shown().first().contains(QStringLiteral("進貨單 2 張, 銷貨單 5 張, 銷退單 3 張, 進退單 2 張, 請購單 1 張, 報價單 1 張")))
        << messages.shown().first().toStdString();
    EXPECT_EQ(messages.shown().last(), QStringLiteral("S刪除完畢!請重新進入系統!"));
    if (const char* dir = std::getenv("VN_SCREEN_SHOTS")) {
        f->resize(1366, 768);
        f->grab().save(QDir(QString::fromLocal8Bit(dir)).absoluteFilePath(QStringLiteral("clstran.png")));
    }
    // Another station at work: the message names the database and the wizard closes.
    auto other = temp().openAnother();
    messages.clear();
    messages.answer(6);
    EXPECT_TRUE(f->runButton(CarryRun::PurchasePurge).startsWith(QStringLiteral("W資料庫:ST")));
    EXPECT_TRUE(f->isReleased());
    other.reset();

    g.setmark("", core::m40_password, "1");
    g.rightsMode = core::Globals::RightsMode::UserTable;
    auto denied = ScreenParts::open<CarryForwardForm>(QStringLiteral("clstran"), {16, 30});
    EXPECT_FALSE(started);
}

VN_INSTANTIATE_ENGINES(CarryForward);

} // namespace
} // namespace vn::addons
