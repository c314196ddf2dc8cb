// The settlement rechecks on both engines, on the receivables and the
// payables side alike: the documents of the range end with the sums of
// their stored settlements' rows and the balance and closed mark the
// settlement engine keeps; the returns of the range follow their stored
// offsets; rows outside the ranges, rows of settlements no longer stored and
// a second document of one number settle nothing; a failure on the returns
// and a cancel change nothing; a receipt another station saves during the
// run is counted after it; and the windows open from their function, deny
// without a rights row and run what they show.

#include "trade/settlementrecheck.h"
#include "trade/settlementrecheckform.h"

#include "core/changelog.h"
#include "core/settingpositions.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "store/datasession.h"
#include "store/decimal.h"
#include "support/screenfixture.h"
#include "trade/settlement.h"
#include "trade/traderules.h"
#include "trade/tradescreens.h"
#include "tradestores.h"

#include <QDir>
#include <QTemporaryDir>
#include <QPixmap>
#include <QPushButton>

#include <chrono>
#include <future>
#include <ostream>
#include <thread>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using store::Decimal;
using store::Status;

// The tables of one side, as the fixture fills them.
struct Side {
    const RecheckKind& recheck;
    const char* party;
    const char* documents;
    const char* returns;
    const char* settlements;
    const char* rows;
    const char* offsets;
};
const Side kReceivables{receivablesRecheck(), "ctmno", "st.outp", "st.outback", "st.cashin", "st.cashtra", "st.cashtrb"};
const Side kPayables{payablesRecheck(), "supno", "st.inp", "st.inpback", "st.cashout", "st.cashotra", "st.cashotrb"};

class SettlementRecheckTest : public test::BuiltWith<test::buildReceiptStores>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        schema::registerAll(store().catalog());
        g.padMarks();
        g.setmark("", core::m243_cashinmode, "1");
        g.setmark("", m252_amountdec, "2");
        g._xtoday = QDate(2026, 12, 20);
    }

    // Documents D1..D4 and returns B1..B5 and B9 of one party, stored with figures
    // the recheck must replace (inside the ranges D1-D3, B1-B3 and B5) or keep.
    void fill(const Side& s)
    {
        add(s.party == QLatin1String("ctmno") ? "st.ctm" : "st.sup", {{s.party, "P1"}});
        struct Doc { const char* no; int amount; int tax; };
        for (const Doc& d : {Doc{"D1", 1000, 50}, {"D2", 500, 0}, {"D3", 300, 0}, {"D4", 200, 0}})
            add(s.documents, {{"tradeno", d.no}, {s.party, "P1"}, {"amount", d.amount}, {"tax", d.tax}, {"tamount", d.amount + d.tax},
                              {"moneypay", 999}, {"discount", 9}, {"unpay", 7}, {"clsmark", "X"}});
        struct Ret { const char* no; int total; };
        for (const Ret& r : {Ret{"B1", 200}, {"B2", 100}, {"B3", 60}, {"B9", 80}, {"B5", 70}, {"B5", 75}})
            add(s.returns, {{"tradeno", r.no}, {s.party, "P1"}, {"tamount", r.total}, {"paymark", 2}, {"tpay", 5}, {"moneypay", 5},
                            {"unpay", 3}, {"clsmark", "X"}});
        for (const char* no : {"R1", "R2"})
            add(s.settlements, {{"cashino", no}, {s.party, "P1"}, {"datadate", QDate(2026, 12, 1)}});
        struct Row { const char* settlement; const char* doc; double tpay; double tdis; };
        for (const Row& r : {Row{"R1", "D1", 100, 5}, {"R2", "D1", 50, 0}, {"R1", "D2", 500, 0},
                             {"GONE", "D3", 77, 1},     // its receipt is no longer stored
                             {"R2", "D4", 200, 0},      // outside the range
                             {"R2", "D9", 30, 0}})      // a document gone
            add(s.rows, {{"cashino", r.settlement}, {"tradeno", r.doc}, {"tpay", r.tpay}, {"tdis", r.tdis}});
        struct Offset { const char* settlement; const char* ret; bool taken; };
        for (const Offset& o : {Offset{"R1", "B1", true}, {"R1", "B2", false}, {"GONE", "B3", true}, {"R2", "B9", true}, {"R2", "B5", true}})
            add(s.offsets, {{"cashino", o.settlement}, {"tradeno", o.ret}, {"cashmark", o.taken}});
    }

    // Each stored row as "number:discount/paid/open/mark" (documents) or
    // "number:paymark/tpay/paid/open/mark" (returns), in stored order.
    QStringList rows(const char* table, bool returns)
    {
        const QString fields = returns ? QStringLiteral("paymark, tpay, moneypay, unpay, clsmark") : QStringLiteral("discount, moneypay, unpay, clsmark");
        auto q = store().exec(QStringLiteral("SELECT tradeno, %1 FROM %2 ORDER BY %3").arg(fields, QLatin1String(table), store::Dialect::rowIdentity()));
        EXPECT_TRUE(q) << q.message().toStdString();
        QStringList out;
        while (q && q->next()) {
            QStringList v;
            const int n = returns ? 5 : 4;
            for (int i = 1; i < n; ++i)
                v << Decimal::parse(q->value(i).toString())->toString(0);
            v << q->value(n).toString();
            out << q->value(0).toString() + u':' + v.join(u'/');
        }
        return out;
    }
    QStringList everything(const Side& s) { return rows(s.documents, false) + rows(s.returns, true); }

    RecheckOutcome recheck(const Side& s, const std::function<void(int, int)>& progress = {}, const std::function<bool()>& cancelled = {})
    {
        return recheckSettlements(store(), g, s.recheck, {"D1", "D3", "B1", "B5"}, progress, cancelled);
    }
};

TEST_P(SettlementRecheckTest, TheRangeTakesItsStoredSettlements)
{
    for (const Side* s : {&kReceivables, &kPayables}) {
        SCOPED_TRACE(s->documents);
        fill(*s);
        const RecheckOutcome out = recheck(*s);
        ASSERT_TRUE(out.status) << out.status.message().toStdString();
        EXPECT_EQ(recheckMessage(false, out), QStringLiteral("S存檔完畢!"));
        EXPECT_EQ(out.documents, 3);
        EXPECT_EQ(out.returns, 5);
        // D1: 100 with discount 5 and 50 without; D2 settled in full; D3's
        // only row belongs to no stored receipt; D4 lies outside.
        EXPECT_EQ(rows(s->documents, false),
                  (QStringList{"D1:5/145/900/N", "D2:0/500/0/Y", "D3:0/0/300/N", "D4:9/999/7/X"}));
        // B1 offset; B2's row not ticked; B3's receipt gone; B9 outside; of
        // the two B5 only the first is offset.
        EXPECT_EQ(rows(s->returns, true), (QStringList{"B1:2/200/200/0/Y", "B2:1/0/0/100/N", "B3:1/0/0/60/N", "B9:2/5/5/3/X",
                                                       "B5:2/70/70/0/Y", "B5:1/0/0/75/N"}));
        // Run again over what it wrote: nothing moves.
        const QStringList once = everything(*s);
        ASSERT_TRUE(recheck(*s).status);
        EXPECT_EQ(everything(*s), once);
    }
}

TEST_P(SettlementRecheckTest, EmptyAndReversedRangesTouchNothingElse)
{
    fill(kReceivables);
    const QStringList before = everything(kReceivables);
    // A range with no allocations zeroes its documents and opens its returns.
    RecheckOutcome out = recheckSettlements(store(), g, receivablesRecheck(), {"D4", "D4", "B9", "B9"});
    ASSERT_TRUE(out.status);
    EXPECT_EQ(rows("st.outp", false).last(), "D4:0/200/0/Y");
    EXPECT_EQ(rows("st.outback", true)[3], "B9:2/80/80/0/Y");
    // Reversed ends select nothing.
    const QStringList now = everything(kReceivables);
    out = recheckSettlements(store(), g, receivablesRecheck(), {"D3", "D1", "B5", "B1"});
    ASSERT_TRUE(out.status);
    EXPECT_EQ(out.documents, 0);
    EXPECT_EQ(out.returns, 0);
    EXPECT_EQ(everything(kReceivables), now);
    EXPECT_NE(now, before);
}

TEST_P(SettlementRecheckTest, AFailureOnTheReturnsAndACancelChangeNothing)
{
    fill(kReceivables);
    // An open return's balance is its total, which this one's field cannot hold.
    add("st.outback", {{"tradeno", "B3A"}, {"ctmno", "P1"}, {"tamount", 5000000000.0}, {"paymark", 1}});
    const QStringList before = everything(kReceivables);
    RecheckOutcome out = recheck(kReceivables);
    EXPECT_FALSE(out.status);
    EXPECT_TRUE(out.documentsWritten);
    EXPECT_EQ(out.code(), "10");
    EXPECT_TRUE(recheckMessage(false, out).startsWith(QStringLiteral("S存檔不成功!請重存!(10)\n"))) << recheckMessage(false, out).toStdString();
    EXPECT_EQ(everything(kReceivables), before);
    ASSERT_TRUE(store().run("DELETE FROM st.outback WHERE tradeno = 'B3A'"));

    const QStringList stored = everything(kReceivables);
    for (int at : {1, 2, 3, 4}) {
        SCOPED_TRACE(at);
        int asked = 0;
        out = recheck(kReceivables, {}, [&] { return ++asked >= at; });
        EXPECT_FALSE(out.status);
        EXPECT_EQ(everything(kReceivables), stored);
    }
}

TEST_P(SettlementRecheckTest, EachRunLogsItsRangesAndCounts)
{
    fill(kReceivables);
    QTemporaryDir home;
    g.home = home.path();
    g.setmark(QString(), core::m104_changelog, QStringLiteral("1"));
    ASSERT_TRUE(core::ensureChangeLog(g));
    ASSERT_TRUE(recheck(kReceivables).status);
    EXPECT_FALSE(recheck(kReceivables, {}, [] { return true; }).status);
    const QStringList& fields = core::changeLogFields();
    QStringList entries;
    auto logged = core::changeLogRows(g);
    ASSERT_TRUE(logged);
    for (const QStringList& r : *logged)
        if (r[fields.indexOf("sysname")] == u"客戶應收沖帳檢核")
            entries << r[fields.indexOf("cmdname")] + u':' + r[fields.indexOf("tradeno")].trimmed() + u':' + r[fields.indexOf("okmark")].trimmed()
                           + u':' + r[fields.indexOf("rem")];
    EXPECT_EQ(entries, (QStringList{"存檔::1:銷貨單號 D1-D3 (3), 銷退單號 B1-B5 (5)", "存檔:00:0:銷貨單號 D1-D3 (0), 銷退單號 B1-B5 (0)"}));
}

// Another station saves a receipt of D3 while the run holds the tables: the
// save waits for the run's commit and then settles the rebuilt figures.
TEST_P(SettlementRecheckTest, AReceiptSavedAtAnotherStationMeanwhileIsKept)
{
    fill(kReceivables);
    std::promise<void> entered, go;
    std::atomic<bool> saved{false};
    QString failure;
    std::thread other([&] {
        auto own = temp().openAnother();
        schema::registerAll(own->catalog());
        store::DataSession session(*own);
        Settlement receipt(session, g, receiptKind());
        Status filled = receipt.open();
        if (filled)
            filled = receipt.document().appendNew();
        store::Cursor* header = filled ? receipt.document().header() : nullptr;
        if (header)
            filled = header->setValues({{"cashino", "R3"}, {"ctmno", "P1"}, {"datadate", QDate(2026, 12, 20)},
                                        {"cashpay", QVariant::fromValue(Decimal(300))}, {"totpay", QVariant::fromValue(Decimal(300))},
                                        {"exrate", QVariant::fromValue(Decimal(1))}});
        store::Cursor& lines = *receipt.document().lines(0);
        if (filled)
            filled = lines.appendBlank();
        if (filled)
            filled = lines.setValues({{"tradeno", "D3"}, {"tpay", QVariant::fromValue(Decimal(300))}});
        entered.set_value();
        go.get_future().wait();
        auto r = filled ? receipt.save() : store::Result<QString>(filled);
        if (r)
            saved = true;
        else
            failure = r.message();
    });
    entered.get_future().wait();
    bool told = false;
    auto progress = [&](int done, int) {
        if (done != 1 || told)
            return;
        told = true;
        go.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(saved);
    };
    const RecheckOutcome out = recheck(kReceivables, progress);
    if (!told)
        go.set_value();
    other.join();
    ASSERT_TRUE(out.status) << out.status.message().toStdString();
    ASSERT_TRUE(saved) << failure.toStdString();
    EXPECT_EQ(rows("st.outp", false)[2], "D3:0/300/0/Y");
    // And a recheck now agrees with what the save moved.
    const QStringList after = everything(kReceivables);
    ASSERT_TRUE(recheck(kReceivables).status);
    EXPECT_EQ(everything(kReceivables), after);
}

// ---- the windows ------------------------------------------------------------------

class RecheckScreens : public SettlementRecheckTest {
protected:
    void SetUp() override
    {
        SettlementRecheckTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makeEnv(store());
        // A window the tools open is noted and closed.
        drive = [this](framework::StdForms& f) {
            opened << f.formsetName() + u'/' + f.windowTitle();
            f.release();
        };
        registerScreens(registry);
    }
    // The screen started as its opener starts it; nullptr when it does not start.
    template <class Form>
    std::unique_ptr<Form> start(const QString& name, const QVariantList& args = {})
    {
        auto f = open<Form>(name, args);
        return started ? std::move(f) : nullptr;
    }

    QStringList opened;
};

TEST_P(RecheckScreens, TheDataCheckWindowOpensItsTools)
{
    for (const char* name : {"chkall", "chkcashin", "chkcashout"}) {
        const auto* e = registry.entry(QString::fromLatin1(name));
        ASSERT_TRUE(e && e->function) << name;
        EXPECT_EQ(e->function->pad, 18) << name;
        EXPECT_EQ(e->function->bar, 12) << name;
    }
    auto f = start<DataCheckForm>(QStringLiteral("chkall"), {18, 12});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("資料檢核處理"));
    // The credit recheck lives in another area: disabled until it is there.
    EXPECT_FALSE(f->button(QStringLiteral("chkcredit"))->isEnabled());
    for (const char* tool : {"chkcashin", "chkcashout"}) {
        ASSERT_TRUE(f->button(QLatin1String(tool))->isEnabled()) << tool;
        f->button(QLatin1String(tool))->click();
    }
    EXPECT_EQ(opened, (QStringList{"chkqty/客戶應收沖帳檢核", "chkqty/廠商應付沖帳檢核"}));
    shoot(*f, QStringLiteral("chkall"));
    f->closeButton()->click();
    EXPECT_TRUE(f->isReleased());

    registry.add(QStringLiteral("chkcredit"), [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e); });
    auto again = start<DataCheckForm>(QStringLiteral("chkall"), {18, 12});
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->button(QStringLiteral("chkcredit"))->isEnabled());
    again->release();
}

TEST_P(RecheckScreens, TheRecheckRunsTheRangesItShows)
{
    fill(kReceivables);
    for (const Side* s : {&kReceivables, &kPayables}) {
        SCOPED_TRACE(s->documents);
        // Opened without arguments, as the data-check window opens it.
        auto f = start<SettlementRecheckForm>(QLatin1String(s->recheck.name));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->formsetName(), "chkqty");
        EXPECT_EQ(f->pcondflag, 3);
        // From the smallest to the largest number on file.
        const bool sales = s == &kReceivables;
        EXPECT_EQ(f->documents()->xbeginno()->text().trimmed(), sales ? "D1" : "");
        EXPECT_EQ(f->documents()->xendno()->text().trimmed(), sales ? "D4" : "");
        EXPECT_EQ(f->returns()->xbeginno()->text().trimmed(), sales ? "B1" : "");
        EXPECT_EQ(f->returns()->xendno()->text().trimmed(), sales ? "B9" : "");
        EXPECT_EQ(f->documents()->xbeginno()->rule.pshowform, QLatin1String(s->recheck.documents.picker));
        EXPECT_EQ(f->returns()->xendno()->rule.pshowform, QLatin1String(s->recheck.returns.picker));
        shoot(*f, QLatin1String(s->recheck.name));
        if (sales) {
            f->documents()->xendno()->setText("D3");
            f->cancelled = [] { return true; };
            EXPECT_TRUE(f->run().startsWith(QStringLiteral("S存檔不成功!請重存!(")));
            EXPECT_EQ(rows("st.outp", false)[0], "D1:9/999/7/X");
            f->cancelled = {};
            EXPECT_EQ(f->run(), QStringLiteral("S存檔完畢!"));
            EXPECT_EQ(rows("st.outp", false), (QStringList{"D1:5/145/900/N", "D2:0/500/0/Y", "D3:0/0/300/N", "D4:9/999/7/X"}));
            EXPECT_TRUE(messages.shown().contains(QStringLiteral("S存檔完畢!")));
        }
        f->release();
    }
}

TEST_P(RecheckScreens, RightsOfTheDataCheckFunctionApply)
{
    fill(kReceivables);
    g.setmark({}, core::m40_password, "1");
    g.rightsMode = core::Globals::RightsMode::UserTable;
    // No rights row: every window of the function is denied, however opened.
    for (const char* name : {"chkall", "chkcashin", "chkcashout"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(start<framework::StdForms>(QLatin1String(name)));
    }
    // Granted, the window opens; taken away meanwhile, OK refuses and writes nothing.
    g.setUr(18, 12, "1111111111");
    auto f = start<SettlementRecheckForm>(QStringLiteral("chkcashin"));
    ASSERT_TRUE(f);
    const QStringList before = everything(kReceivables);
    g.setUr(18, 12, "0000000000");
    EXPECT_EQ(f->run(), QStringLiteral("W您沒有使用本功能的權限"));
    EXPECT_EQ(everything(kReceivables), before);
    f->release();
}

VN_INSTANTIATE_ENGINES(SettlementRecheckTest);
VN_INSTANTIATE_ENGINES(RecheckScreens);

} // namespace
} // namespace vn::trade
