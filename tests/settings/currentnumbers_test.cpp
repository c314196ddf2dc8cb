// Current numbers typed on the settings screens, on both engines.
#include "core/numberingkinds.h"
#include "settings/currentnumbers.h"
#include "store/tabledef.h"
#include "support/storefixture.h"
#include "../core/fixturetables.h"

#include <gtest/gtest.h>

using namespace vn;
using vn::store::TableBuilder;

namespace {

class CurrentNumbers : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        test::createFixtureTable(store(), TableBuilder("st", "stseqno").c("outseqno", 10).c("ctmseqno", 10));
        test::createFixtureTable(store(), TableBuilder("st", "outp").c("tradeno", 10));
        test::createFixtureTable(store(), TableBuilder("st", "ctm").c("ctmno", 10));
        for (const char* no : {"A00007", "A00012", "B00090", "A0001X", "A000120", " 00040", "00004"})
            ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES (:t)", {{"t", QString::fromLatin1(no)}}));
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('C00003')"));
    }
    QString counter(const char* field)
    {
        auto v = store().scalar(QStringLiteral("SELECT %1 FROM st.stseqno").arg(QLatin1String(field)));
        return v ? v->toString() : QStringLiteral("<none>");
    }
};

TEST_P(CurrentNumbers, ANumberBelowOneInUseIsRefusedAndNothingWritten)
{
    const core::NumberingKind* outp = core::numberingKind(QStringLiteral("outp"));
    ASSERT_NE(outp, nullptr);
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {
        {"A00012", true},    // the highest in use: the next is A00013
        {"A00020", true},
        {"A00011", false},
        {"B00089", false},   // another letter has its own series
        {"C00001", true},
        {"A0001X", false},   // not digits
        {" 00039", false},   // a blank letter is a letter of its own
        {" 00040", true},
        {"00003", false},    // no letter at all
        {"", true},
    };
    ASSERT_TRUE(store().run("INSERT INTO st.stseqno (outseqno) VALUES ('A00001')"));
    QString last = QStringLiteral("A00001");
    for (const auto& c : cases) {
        const store::Status s = settings::storeCurrentNumber(store(), *outp, QStringLiteral("[02]銷貨單號"), QString::fromLatin1(c.typed));
        EXPECT_EQ(bool(s), c.accepted) << c.typed;
        if (c.accepted)
            last = QString::fromLatin1(c.typed);
        else
            EXPECT_TRUE(s.message().contains(QStringLiteral("[02]銷貨單號"))) << c.typed;
        EXPECT_EQ(counter("outseqno"), last) << c.typed;
    }
    auto current = settings::currentNumber(store(), *outp);
    ASSERT_TRUE(current);
    EXPECT_EQ(*current, last);
}

TEST_P(CurrentNumbers, UncheckedSeriesAreHeldToTheirDocumentsToo)
{
    const core::NumberingKind* ctm = core::numberingKind(QStringLiteral("ctm"));
    ASSERT_NE(ctm, nullptr);
    // No counter record yet: the first write makes it.
    EXPECT_FALSE(settings::storeCurrentNumber(store(), *ctm, QStringLiteral("[01]客戶資料"), QStringLiteral("C00002")));
    EXPECT_TRUE(counter("ctmseqno").isEmpty());
    EXPECT_TRUE(settings::storeCurrentNumber(store(), *ctm, QStringLiteral("[01]客戶資料"), QStringLiteral("C00003")));
    EXPECT_EQ(counter("ctmseqno"), QStringLiteral("C00003"));
}

VN_INSTANTIATE_ENGINES(CurrentNumbers);

} // namespace
