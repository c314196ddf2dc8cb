// Finding documents: the query windows' answer (a typed number at once, a
// date range with a party by beginning or whole code, user-field filters
// that take "%" and "_" as they stand), the result rows with their three
// values, and the pickers from a start key.

#include "trade/documentquery.h"

#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/decimal.h"

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

class DocumentQueryTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        add("st.ctm", {{"ctmno", "C001"}, {"ctmname", "甲"}});
        add("st.ctm", {{"ctmno", "C0012"}, {"ctmname", "乙"}});
        add("st.ctm", {{"ctmno", "C%"}, {"ctmname", "丙"}});
        struct Doc {
            const char* number;
            QDate date;
            const char* customer;
            const char* udf1;
        };
        for (const Doc& d : {Doc{"S3", {2026, 12, 2}, "C001", "XABY"}, Doc{"S1", {2026, 12, 2}, "C0012", "ab"}, Doc{"S2", {2026, 12, 1}, "C001", "A%B"},
                             Doc{"S4", {2026, 12, 3}, "GONE", "AB"}, Doc{"S5", {2026, 12, 9}, "C001", ""}, Doc{"S6", {2026, 12, 2}, "C%", ""}})
            add("st.outp", {{"tradeno", d.number}, {"tradedate", d.date}, {"ctmno", d.customer}, {"udfkey1", d.udf1}, {"tamount", 105}, {"tax", 5},
                            {"recpno", "AB123"}});
        add("st.quot", {{"quotno", "Q1"}, {"datadate", QDate(2026, 12, 2)}, {"ctmno", "C0012"}, {"tamount", 10}});
        add("st.quot", {{"quotno", "Q2"}, {"datadate", QDate(2026, 12, 2)}, {"ctmno", "C001"}, {"tamount", 20}});
    }
    QStringList numbers(const QList<DocumentRow>& rows)
    {
        QStringList out;
        for (const DocumentRow& r : rows)
            out << r.number;
        return out;
    }
    core::Globals m_g;
};

TEST_P(DocumentQueryTest, SalesQueryByRangePartyAndUserFields)
{
    const DocumentQueryKind* kind = documentQueryKind(QStringLiteral("outpsfmt"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(documentQueryKind(QStringLiteral("SEEKOUTP")), kind);
    struct Case {
        const char* party;
        bool whole;
        QDate from, to;
        const char* udf1;
        QStringList expected;
    };
    const QDate d1(2026, 12, 1), d3(2026, 12, 3);
    const Case cases[] = {
        // by date, then number within a date; a document whose customer is gone is not found
        {"", false, d1, d3, "", {"S2", "S1", "S3", "S6"}},
        {"", false, QDate(2026, 12, 2), QDate(2026, 12, 2), "", {"S1", "S3", "S6"}},
        // a typed code matches from its beginning, a picked one whole
        {"C001", false, d1, d3, "", {"S2", "S1", "S3"}},
        {"C001", true, d1, d3, "", {"S2", "S3"}},
        // "%" is a plain character, in the party and in the user fields
        {"C%", false, d1, d3, "", {"S6"}},
        {"C", false, d1, d3, "%", {"S2"}},
        // case-sensitive containment
        {"", false, d1, d3, "AB", {"S3"}},
        {"", false, d1, d3, "ab", {"S1"}},
        {"", false, d1, d1, "X", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.party) + (c.whole ? " whole" : "") + " udf " + c.udf1);
        DocumentQuery q;
        q.party = QString::fromLatin1(c.party);
        q.partyWhole = c.whole;
        q.from = c.from;
        q.to = c.to;
        q.userFields = {QString::fromLatin1(c.udf1)};
        auto rows = queryDocuments(store(), *kind, q);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(numbers(*rows), c.expected);
    }
    // Each row carries its name and the kind's values: total, tax, invoice number.
    DocumentQuery q{QString(), QStringLiteral("C0012"), true, d1, d3, {}};
    auto rows = queryDocuments(store(), *kind, q);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0).partyName, "乙");
    EXPECT_EQ(rows->at(0).date, QDate(2026, 12, 2));
    EXPECT_EQ(rows->at(0).values.value(0).value<store::Decimal>(), store::Decimal(105));
    EXPECT_EQ(rows->at(0).values.value(2).toString().trimmed(), "AB123");
}

TEST_P(DocumentQueryTest, AnswersTypedNumbersNothingFoundAndCancels)
{
    const DocumentQueryKind* sales = documentQueryKind(QStringLiteral("outpsfmt"));
    const DocumentQueryKind* quots = documentQueryKind(QStringLiteral("quosfmt"));
    ASSERT_TRUE(sales && quots);
    // A typed number answers at once, padded to ten, stored or not.
    auto typed = answerDocumentQuery(store(), m_g, *sales, {QStringLiteral("NOPE"), {}, false, {}, {}, {}});
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->number, "NOPE      ");
    EXPECT_TRUE(typed->rows.isEmpty());
    // Nothing found: the message and "NOSHOW" for sales; an empty list for quotations.
    const DocumentQuery none{QString(), QString(), false, QDate(2020, 1, 1), QDate(2020, 1, 2), {}};
    auto a = answerDocumentQuery(store(), m_g, *sales, none);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->message, "W查無此銷貨資料");
    EXPECT_TRUE(isNoShow(a->number));
    auto b = answerDocumentQuery(store(), m_g, *quots, none);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->message.isEmpty());
    EXPECT_EQ(b->number, QString(10, u' '));
    // Found: the list, and ten blanks until a row is picked.
    auto c = answerDocumentQuery(store(), m_g, *sales, {QString(), QString(), false, QDate(2026, 12, 9), QDate(2026, 12, 9), {}});
    ASSERT_TRUE(c);
    EXPECT_EQ(numbers(c->rows), QStringList{"S5"});
    EXPECT_EQ(c->number, QString(10, u' '));
    EXPECT_EQ(cancelledAnswer(), "NOSHOW    ");
    EXPECT_TRUE(isNoShow(cancelledAnswer()));
    EXPECT_FALSE(isNoShow(QStringLiteral("NOSHO")));
    // Quotations match the customer whole.
    auto q = queryDocuments(store(), *quots, {QString(), QStringLiteral("C001"), false, QDate(2026, 12, 1), QDate(2026, 12, 3), {}});
    ASSERT_TRUE(q);
    EXPECT_EQ(numbers(*q), QStringList{"Q2"});
}

TEST_P(DocumentQueryTest, PickersStartAtTheirKeyAndKeepDocumentsWithoutParty)
{
    const DocumentQueryKind* sales = documentQueryKind(QStringLiteral("seekoutp"));
    ASSERT_NE(sales, nullptr);
    for (const auto& [key, expected] : {std::pair{"", QStringList{"S1", "S2", "S3", "S4", "S5", "S6"}}, {"S4", QStringList{"S4", "S5", "S6"}},
                                        {"S35", QStringList{"S4", "S5", "S6"}}, {"T", QStringList{}}}) {
        auto rows = pickDocuments(store(), *sales, QString::fromLatin1(key));
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(numbers(*rows), expected) << key;
    }
    auto gone = pickDocuments(store(), *sales, QStringLiteral("S4"), 1);
    ASSERT_TRUE(gone);
    ASSERT_EQ(gone->size(), 1);
    EXPECT_EQ(gone->at(0).party, "GONE");
    EXPECT_TRUE(gone->at(0).partyName.isEmpty());
    auto quots = pickDocuments(store(), *documentQueryKind(QStringLiteral("seekquot")), QStringLiteral("Q2"));
    ASSERT_TRUE(quots);
    EXPECT_EQ(numbers(*quots), QStringList{"Q2"});
}

// Returns and receipts: a typed number answers at once; a range lists the
// documents of the whole customer code whose customer is on file, by date;
// the pickers keep those whose customer is gone, with a blank name; each
// row carries the kind's three values.
TEST_P(DocumentQueryTest, ReturnsAndReceiptsByNumberRangeAndWholeCustomer)
{
    struct Row { const char* number; QDate date; const char* customer; int amount; };
    for (const Row& r : {Row{"B2", {2026, 12, 2}, "C001", 100}, {"B1", {2026, 12, 3}, "C0012", 200}, {"B3", {2026, 12, 1}, "GONE", 300}}) {
        add("st.outback", {{"tradeno", r.number}, {"tradedate", r.date}, {"ctmno", r.customer}, {"amount", r.amount}, {"tamount", r.amount + 5},
                           {"recpno", "AB1"}});
        add("st.cashin", {{"cashino", QString::fromLatin1(r.number).replace(u'B', u'K')}, {"datadate", r.date}, {"ctmno", r.customer},
                          {"totpay", r.amount}, {"monthsec", "2612"}, {"curtype", "NTD"}});
    }
    struct Case {
        const char* window;
        const char* picker;
        const char* list;
        const char* party;
        QStringList range;          // a range query, by date
        QStringList picked;         // the picker from its start key
        const char* startKey;
        const char* firstValue;     // the first value of the first range row
    };
    const Case cases[] = {
        {"outpbacksfmt", "seekoutpback", "lookoutpback", "", {"B2", "B1"}, {"B2", "B3"}, "B2", "100"},
        {"outpbacksfmt", "seekoutpback", "lookoutpback", "C001", {"B2"}, {"B1", "B2", "B3"}, "", "100"},
        {"cashinsfmt", "seekcashin", "lookcashin", "", {"K2", "K1"}, {"K3"}, "K3", "100"},
        {"cashinsfmt", "seekcashin", "lookcashin", "C0012", {"K1"}, {"K1", "K2", "K3"}, "", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.party);
        const DocumentQueryKind* kind = documentQueryKind(QLatin1String(c.window));
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(documentQueryKind(QLatin1String(c.picker)), kind);
        EXPECT_EQ(documentQueryKind(QLatin1String(c.list)), kind);
        auto typed = answerDocumentQuery(store(), m_g, *kind, {QStringLiteral("X9"), {}, false, {}, {}, {}});
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->number, "X9        ");
        auto range = answerDocumentQuery(store(), m_g, *kind, {QString(), QLatin1String(c.party), false, QDate(2026, 12, 1), QDate(2026, 12, 3), {}});
        ASSERT_TRUE(range);
        EXPECT_EQ(numbers(range->rows), c.range);
        EXPECT_EQ(range->number, QString(10, u' '));
        ASSERT_FALSE(range->rows.isEmpty());
        ASSERT_EQ(range->rows[0].values.size(), 3);
        EXPECT_EQ(range->rows[0].values[0].value<store::Decimal>(), store::Decimal(c.firstValue));
        auto picked = pickDocuments(store(), *kind, QLatin1String(c.startKey));
        ASSERT_TRUE(picked);
        EXPECT_EQ(numbers(*picked), c.picked);
        EXPECT_TRUE(picked->last().partyName.isEmpty() == (picked->last().party == u"GONE"));
    }
    // Nothing in the range: an empty list and ten blanks, no message.
    auto none = answerDocumentQuery(store(), m_g, *documentQueryKind(QStringLiteral("cashinsfmt")),
                                    {QString(), QString(), false, QDate(2020, 1, 1), QDate(2020, 1, 1), {}});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rows.isEmpty() && none->message.isEmpty());
    EXPECT_EQ(none->number, QString(10, u' '));
}

TEST_P(DocumentQueryTest, CustomerQueryByTheFirstCriterionGiven)
{
    add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "Ab%公司"}, {"idno", "12345678"}, {"tel1", "0912000111"}, {"addressc", "台北市XY路"}});
    add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "ab公司"}, {"idno", "A123456789"}, {"fax2", "0912999"}, {"addresss3", "台中市XY路"}});
    struct Case {
        CustomerQuery query;
        const char* code;
        bool list;
        QStringList matches;
    };
    const Case cases[] = {
        {{"K9", "1234", "0912", "", ""}, "K9        ", false, {}},        // the code wins, as typed
        {{"", "12345678", "", "", ""}, "K1        ", false, {}},
        {{"", "A1234567", "", "", ""}, "K2        ", false, {}},        // the start of a personal ID
        {{"", "99999999", "", "", ""}, "", false, {}},                  // none: unchanged
        {{"", "", "0912", "", ""}, "", true, {"K2", "K1"}},             // ordered by tel1 (blank first), then the faxes
        {{"", "", "", "Ab", ""}, "", true, {"K1"}},                     // case-sensitive
        {{"", "", "", "%", ""}, "", true, {"K1"}},                      // a plain character
        {{"", "", "", "", "XY路"}, "", true, {"K2", "K1"}},             // ordered by the company address first
        {{"", "", "", "無此", ""}, "", true, {}},                        // the list opens, empty
        {{"", "", "", "", ""}, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.code.toStdString() + "|" + c.query.businessNo.toStdString() + "|" + c.query.telephone.toStdString() + "|" +
                     c.query.name.toStdString() + "|" + c.query.address.toStdString());
        auto a = queryCustomers(store(), c.query);
        ASSERT_TRUE(a) << a.message().toStdString();
        EXPECT_EQ(a->code, QString::fromUtf8(c.code));
        EXPECT_EQ(a->showList, c.list);
        EXPECT_EQ(a->matches, c.matches);
    }
}

VN_INSTANTIATE_ENGINES(DocumentQueryTest);

} // namespace
} // namespace vn::trade
