// The document views of `st`: their definitions as listed for the 34 views,
// and what their queries return on both engines: line sets follow the
// header's current number, lookup lists start at the start key (the
// prepayment list matches it), partner names are null for a missing partner.

#include "schema/st_docviews.h"

#include "schema/st.h"
#include "schema/st_documents.h"
#include "schema/builtdb.h"

#include <QSet>

namespace vn::schema {
namespace {

using store::DatabaseDef;
using store::Decimal;
using store::TableDef;
using store::ViewDef;

// The partner masters, then the document tables and the document views in
// the order `_indexst` creates them.
DatabaseDef documentViews()
{
    DatabaseDef def;
    def.name = QStringLiteral("st");
    def.tables = {MakeTable_CTM,      MakeTable_SUP,      MakeTable_QUOT,    MakeTable_QITEM,
                  MakeTable_OUTP,     MakeTable_OPITEM,   MakeTable_SITEM,   MakeTable_OBITEM,
                  MakeTable_OUTBACK,  MakeTable_CASHIN,   MakeTable_CASHTRA, MakeTable_CASHTRB,
                  MakeTable_PREPO,    MakeTable_POITEM,   MakeTable_INP,     MakeTable_IPITEM,
                  MakeTable_INPBACK,  MakeTable_IBITEM,   MakeTable_CASHOTRA, MakeTable_CASHOTRB,
                  MakeTable_CASHOUT,  MakeTable_PREOUT,   MakeTable_CASHTRD, MakeTable_TRITEM,
                  MakeTable_TRAN};
    def.views = {MakeView_QUOT_V,     MakeView_QITEM_V,    MakeView_QUOT_SV,    MakeView_OUTP_V,
                 MakeView_OPITEM_V,   MakeView_OUTPBACK_V, MakeView_OUTPBACK_SV, MakeView_OUTP_SV,
                 MakeView_CASHIN_V,   MakeView_CASHTRA_V,  MakeView_CASHTRB_V,  MakeView_CASHIN_SV,
                 MakeView_PREPO_V,    MakeView_POITEM_V,   MakeView_PREPO_SV,   MakeView_INP_V,
                 MakeView_IPITEM_V,   MakeView_INP_SV,     MakeView_INPBACK_V,  MakeView_IBITEM_V,
                 MakeView_INPBACK_SV, MakeView_CASHOUT_V,  MakeView_CASHOTRA_V, MakeView_CASHOTRB_V,
                 MakeView_CASHOUT_SV, MakeView_OBITEM_V,   MakeView_PREOUT_SV,  MakeView_OUTP_UV,
                 MakeView_OPITEM_UV,  MakeView_CASHTRD_V,  MakeView_OUTPLIST_TV, MakeView_TRAN_V,
                 MakeView_TRITEM_V,   MakeView_TRAN_SV};
    return def;
}

TableDef tableNamed(const QString& name) { return test::tableNamed(documentViews(), name); }

// One line of the list of the 34 views.
struct ViewCase {
    const char* view;
    const char* source;
    const char* partnerName;               // the joined name field, or nullptr
    const char* parameter;                 // the one parameter, or nullptr
    const char* sendsTo;                   // Tables of an updating view, or nullptr
    std::vector<const char*> keys;
    int fields;
};

const std::vector<ViewCase>& viewCases()
{
    static const std::vector<ViewCase> cases = {
        {"quot_v", "quot", nullptr, nullptr, "st!quot", {"quotno"}, 58},
        {"qitem_v", "qitem", nullptr, "quot_v.quotno", "st!qitem", {"quotno", "line_no"}, 75},
        {"quot_sv", "quot", "ctmname", "pkeyvalue", nullptr, {}, 59},
        {"outp_v", "outp", nullptr, nullptr, "st!outp", {"tradeno"}, 44},
        {"opitem_v", "opitem", nullptr, "outp_v.tradeno", "st!opitem", {"tradeno", "line_no"}, 29},
        {"outpback_v", "outback", nullptr, nullptr, "st!outback", {"tradeno"}, 28},
        {"outpback_sv", "outback", "ctmname", "pkeyvalue", nullptr, {}, 29},
        {"outp_sv", "outp", "ctmname", "pkeyvalue", nullptr, {}, 45},
        {"cashin_v", "cashin", nullptr, nullptr, "st!cashin", {"cashino"}, 32},
        {"cashtra_v", "cashtra", nullptr, "cashin_v.cashino", "st!cashtra", {"cashino", "tradeno"}, 7},   // and the document's date, total and open amount, read
        {"cashtrb_v", "cashtrb", nullptr, "cashin_v.cashino", "st!cashtrb", {"cashino", "tradeno"}, 7},   // and the return's date, sale, order and total, read
        {"cashin_sv", "cashin", "ctmname", "pkeyvalue", nullptr, {}, 33},
        {"prepo_v", "prepo", nullptr, nullptr, "st!prepo", {"prepono"}, 38},
        {"poitem_v", "poitem", nullptr, "prepo_v.prepono", "st!poitem", {"prepono", "goodno", "shipdate"}, 26},
        {"prepo_sv", "prepo", "supname", "pkeyvalue", nullptr, {}, 39},
        {"inp_v", "inp", nullptr, nullptr, "st!inp", {"tradeno"}, 39},
        {"ipitem_v", "ipitem", nullptr, "inp_v.tradeno", "st!ipitem", {"tradeno", "line_no"}, 24},
        {"inp_sv", "inp", "supname", "pkeyvalue", nullptr, {}, 40},
        {"inpback_v", "inpback", nullptr, nullptr, "st!inpback", {"tradeno"}, 28},
        {"ibitem_v", "ibitem", nullptr, "inpback_v.tradeno", "st!ibitem", {"tradeno", "line_no"}, 21},
        {"inpback_sv", "inpback", "supname", "pkeyvalue", nullptr, {}, 29},
        {"cashout_v", "cashout", nullptr, nullptr, "st!cashout", {"cashino"}, 24},
        {"cashotra_v", "cashotra", nullptr, "cashout_v.cashino", "st!cashotra", {"cashino", "tradeno"}, 7},
        {"cashotrb_v", "cashotrb", nullptr, "cashout_v.cashino", "st!cashotrb", {"cashino", "tradeno"}, 7},
        {"cashout_sv", "cashout", "supname", "pkeyvalue", nullptr, {}, 25},
        {"obitem_v", "obitem", nullptr, "outpback_v.tradeno", "st!obitem", {"tradeno", "line_no"}, 24},
        {"preout_sv", "preout", nullptr, "pkeyvalue", nullptr, {}, 25},
        {"outp_uv", "outp", nullptr, nullptr, "st!outp", {"tradeno"}, 44},
        {"opitem_uv", "opitem", nullptr, nullptr, "st!opitem", {"tradeno", "line_no"}, 29},
        {"cashtrd_v", "cashtrd", nullptr, "cashin_v.cashino", "st!cashtrd", {"salcno", "pkno", "cashino"}, 6},
        {"outplist_tv", "outp", nullptr, nullptr, nullptr, {}, 44},
        {"tran_v", "tran", nullptr, nullptr, "st!tran", {"tradeno"}, 27},
        {"tritem_v", "tritem", nullptr, "tran_v.tradeno", "st!tritem", {"tradeno", "pkno"}, 26},
        {"tran_sv", "tran", nullptr, "pkeyvalue", nullptr, {}, 27},
    };
    return cases;
}

// A text as a value of the field's type.
QVariant valueFor(const TableDef& table, const QString& field, const char* text)
{
    const auto* f = table.field(field);
    if (f && f->type == store::FieldType::N)
        return QVariant::fromValue(Decimal(text));
    return QString::fromLatin1(text);
}

QStringList strings(const std::vector<const char*>& list)
{
    QStringList out;
    for (const char* s : list)
        out.append(QString::fromLatin1(s));
    return out;
}

TEST(StDocumentViews, DefinitionsFollowTheListOfViews)
{
    const auto& cases = viewCases();
    const auto makers = documentViews().views;
    ASSERT_EQ(int(cases.size()), makers.size());
    for (int i = 0; i < makers.size(); ++i) {
        const ViewCase& c = cases[size_t(i)];
        const ViewDef v = makers[i]();
        SCOPED_TRACE(c.view);
        EXPECT_EQ(v.name, QString::fromLatin1(c.view));   // also the build order
        EXPECT_EQ(v.database, "st");
        EXPECT_EQ(v.baseTable, QStringLiteral("st.") + QString::fromLatin1(c.source));
        ASSERT_EQ(v.fields.size(), c.fields);
        EXPECT_EQ(v.keyFields().join(u','), strings(c.keys).join(u','));
        QStringList parameters = v.parameters();   // the start key may be read twice
        parameters.removeDuplicates();
        EXPECT_EQ(parameters.join(u','), QString::fromLatin1(c.parameter ? c.parameter : "")) << v.where.toStdString();
        EXPECT_EQ(v.props.sendUpdates, c.sendsTo != nullptr);
        EXPECT_EQ(v.props.tables, c.sendsTo ? QString::fromLatin1(c.sendsTo) : QString());
        // The settings every view shares.
        EXPECT_EQ(v.props.updateType, 1);
        EXPECT_EQ(v.props.whereType, 3);
        EXPECT_EQ(v.props.fetchSize, 100);
        EXPECT_EQ(v.props.maxRecords, -1);

        // Every field of the source table, in table order and with its type,
        // then the partner's name.
        const TableDef t = tableNamed(QString::fromLatin1(c.source));
        // A settlement's rows also read what their documents hold, never written.
        const int read = c.fields - int(t.fields.size()) - (c.partnerName ? 1 : 0);
        ASSERT_EQ(v.fields.size(), t.fields.size() + (c.partnerName ? 1 : 0) + read);
        for (int f = int(t.fields.size()); f < int(t.fields.size()) + read; ++f) {
            EXPECT_FALSE(v.fields[f].expression.isEmpty()) << v.fields[f].name.toStdString();
            EXPECT_FALSE(v.fields[f].updatable) << v.fields[f].name.toStdString();
        }
        for (int f = 0; f < t.fields.size(); ++f) {
            const auto& vf = v.fields[f];
            EXPECT_EQ(vf.name, t.fields[f].name);
            EXPECT_EQ(vf.type.notation(), t.fields[f].notation()) << vf.name.toStdString();
            EXPECT_EQ(vf.updatable, c.sendsTo != nullptr) << vf.name.toStdString();
            if (c.sendsTo) {
                EXPECT_EQ(vf.updateName, QString::fromLatin1(c.sendsTo) + u'.' + vf.name);
            }
        }
        if (c.partnerName) {
            const auto& name = v.fields.last();
            EXPECT_EQ(name.name, QString::fromLatin1(c.partnerName));
            EXPECT_EQ(name.type.notation(), "C(50)");
            EXPECT_FALSE(name.updatable);
        }
    }
}

class StDocumentViewStore : public test::BuiltWith<documentViews> {
protected:
    // Numeric texts as whole numbers, alike on both engines ("2.0" is "2").
    static QStringList wholeNumbers(const QStringList& texts)
    {
        QStringList out;
        for (const auto& t : texts) {
            const auto d = Decimal::parse(t);
            out.append(d ? d->toString(0) : t);
        }
        return out;
    }

    // How many rows of the view, opened with empty parameters, have a null `field`.
    int nullsIn(const QString& view, const QString& field)
    {
        const ViewDef* v = store().catalog().view(view);
        EXPECT_NE(v, nullptr) << view.toStdString();
        if (!v)
            return -1;
        auto n = store().scalar(QStringLiteral("SELECT count(*) FROM (%1) v WHERE v.%2 IS NULL")
                                    .arg(store::ViewQuery::selectSql(*v), field),
                                store::ViewQuery::emptyParameters(store(), *v));
        EXPECT_TRUE(n.isOk()) << n.message().toStdString();
        return n ? n->toInt() : -1;
    }
};

TEST_P(StDocumentViewStore, BuildShowsOneLinePerView)
{
    QStringList tables, views;
    for (const auto& make : documentViews().tables)
        tables.append(make().name);
    for (const auto& c : viewCases())
        views.append(QString::fromLatin1(c.view));
    EXPECT_EQ(m_status, expectedStatus(tables, views));
    EXPECT_EQ(m_status.value(1 + tables.size()), "建立檢視 QUOT_V...");
    EXPECT_EQ(m_status.value(1 + tables.size() + 26), "建立檢視 PREOUT_SV...");
    EXPECT_EQ(m_status.value(m_status.size() - 2), "建立檢視 TRAN_SV...");
}

// Header sets and writer views hold every document in number order, compared
// as text: a document numbered 9 comes after one numbered 10.
TEST_P(StDocumentViewStore, HeaderSetsHoldEveryDocumentInNumberOrder)
{
    struct Case { const char* view; const char* table; const char* number; };
    for (const auto& c : std::initializer_list<Case>{
             {"quot_v", "quot", "quotno"}, {"outp_v", "outp", "tradeno"}, {"outpback_v", "outback", "tradeno"},
             {"cashin_v", "cashin", "cashino"}, {"prepo_v", "prepo", "prepono"}, {"inp_v", "inp", "tradeno"},
             {"inpback_v", "inpback", "tradeno"}, {"cashout_v", "cashout", "cashino"}, {"tran_v", "tran", "tradeno"},
             {"outp_uv", "outp", "tradeno"}}) {
        SCOPED_TRACE(c.view);
        const QString table = QString::fromLatin1(c.table), number = QString::fromLatin1(c.number);
        if (QStringLiteral("outp_uv") != QLatin1String(c.view)) {   // outp_uv reads outp_v's rows
            add(QStringLiteral("st.") + table, {{number, "9"}});
            add(QStringLiteral("st.") + table, {{number, "10"}});
        }
        EXPECT_EQ(viewColumn(QString::fromLatin1(c.view), number), (QStringList{"10", "9"}));
    }
    // The list template keeps stored order.
    add("st.outp", {{"tradeno", "1"}});
    EXPECT_EQ(viewColumn("outplist_tv", "tradeno"), (QStringList{"9", "10", "1"}));
}

// Each line or allocation set holds the rows of the header's current number
// only, in its order; a blank number (a new document) holds only rows stored
// with a blank number, which the screens never store.
TEST_P(StDocumentViewStore, LineSetsFollowTheHeaderNumber)
{
    struct Case {
        const char* view;
        const char* table;
        const char* number;      // the field compared with the header's number
        const char* parameter;
        const char* orderField;
        std::vector<const char*> stored;    // order values, in the order the rows are stored
        std::vector<const char*> listed;    // the order the view returns them in
    };
    const std::vector<const char*> lineNumbers{"10", "2", "1"};
    const std::vector<const char*> lineOrder{"1", "2", "10"};
    const std::vector<const char*> documents{"T2", "T10", "T1"};
    const std::vector<const char*> documentOrder{"T1", "T10", "T2"};
    for (const auto& c : std::vector<Case>{
             {"qitem_v", "qitem", "quotno", "quot_v.quotno", "line_no", lineNumbers, lineOrder},
             {"opitem_v", "opitem", "tradeno", "outp_v.tradeno", "line_no", lineNumbers, lineOrder},
             {"obitem_v", "obitem", "tradeno", "outpback_v.tradeno", "line_no", lineNumbers, lineOrder},
             {"ipitem_v", "ipitem", "tradeno", "inp_v.tradeno", "line_no", lineNumbers, lineOrder},
             {"ibitem_v", "ibitem", "tradeno", "inpback_v.tradeno", "line_no", lineNumbers, lineOrder},
             {"tritem_v", "tritem", "tradeno", "tran_v.tradeno", "line_no", lineNumbers, lineOrder},
             {"cashtrd_v", "cashtrd", "cashino", "cashin_v.cashino", "line_no", lineNumbers, lineOrder},
             {"cashtra_v", "cashtra", "cashino", "cashin_v.cashino", "tradeno", documents, documentOrder},
             {"cashtrb_v", "cashtrb", "cashino", "cashin_v.cashino", "tradeno", documents, documentOrder},
             {"cashotra_v", "cashotra", "cashino", "cashout_v.cashino", "tradeno", documents, documentOrder},
             {"cashotrb_v", "cashotrb", "cashino", "cashout_v.cashino", "tradeno", documents, documentOrder},
             // Requisition lines have no line number: stored order.
             {"poitem_v", "poitem", "prepono", "prepo_v.prepono", "goodno", {"B", "C", "A"}, {"B", "C", "A"}},
         }) {
        SCOPED_TRACE(c.view);
        const QString table = QString::fromLatin1(c.table), number = QString::fromLatin1(c.number);
        const QString order = QString::fromLatin1(c.orderField);
        const TableDef t = tableNamed(table);
        const QString qualified = t.qualifiedName();
        for (const char* value : c.stored)
            add(qualified, {{number, "R1"}, {order, valueFor(t, order, value)}});
        // A number that "R1" begins, and a row with a blank number.
        add(qualified, {{number, "R12"}, {order, valueFor(t, order, c.stored.front())}});
        add(qualified, {{order, valueFor(t, order, c.stored.front())}});

        const QString view = QString::fromLatin1(c.view), parameter = QString::fromLatin1(c.parameter);
        EXPECT_EQ(wholeNumbers(viewColumn(view, order, {{parameter, "R1"}})), strings(c.listed));
        EXPECT_EQ(viewColumn(view, number, {{parameter, "R12"}}), QStringList{"R12"});
        EXPECT_EQ(viewColumn(view, number, {{parameter, ""}}), QStringList{""});
        EXPECT_TRUE(viewColumn(view, number, {{parameter, "R9"}}).isEmpty());
    }
    // The writer view over every line orders by line number alone.
    EXPECT_EQ(wholeNumbers(viewColumn("opitem_uv", "line_no")), (QStringList{"1", "2", "10", "10", "10"}));
}

// Lookup lists hold the documents from the start key on. The key counts as
// far as it reaches, blanks that pad it do not count, and of a key longer
// than the number only the number's width counts.
TEST_P(StDocumentViewStore, LookupListsStartAtTheStartKey)
{
    struct Case { const char* view; const char* table; const char* number; };
    struct Key { const char* start; std::vector<const char*> listed; };
    const std::vector<Key> keys{
        {"", {"A000000001", "A000000002", "B000000001"}},
        {"          ", {"A000000001", "A000000002", "B000000001"}},
        {"A", {"A000000001", "A000000002", "B000000001"}},
        {"A000000002", {"A000000002", "B000000001"}},
        {"A000000002  ", {"A000000002", "B000000001"}},
        {"A000000002ZZ", {"A000000002", "B000000001"}},
        {"A0000000015", {"A000000001", "A000000002", "B000000001"}},
        {"A0000000021", {"A000000002", "B000000001"}},
        {"B", {"B000000001"}},
        {"C", {}},
    };
    for (const auto& c : std::initializer_list<Case>{
             {"quot_sv", "quot", "quotno"}, {"outp_sv", "outp", "tradeno"}, {"outpback_sv", "outback", "tradeno"},
             {"cashin_sv", "cashin", "cashino"}, {"prepo_sv", "prepo", "prepono"}, {"inp_sv", "inp", "tradeno"},
             {"inpback_sv", "inpback", "tradeno"}, {"cashout_sv", "cashout", "cashino"}, {"tran_sv", "tran", "tradeno"}}) {
        SCOPED_TRACE(c.view);
        const QString table = QString::fromLatin1(c.table), number = QString::fromLatin1(c.number);
        for (const char* n : {"B000000001", "A000000002", "A000000001"})
            add(QStringLiteral("st.") + table, {{number, n}});
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string("start key '") + k.start + "'");
            EXPECT_EQ(viewColumn(QString::fromLatin1(c.view), number, {{"pkeyvalue", k.start}}), strings(k.listed));
        }
    }
}

// The prepayment list matches its start key: as far as the shorter of the
// two reaches, so an empty key lists every prepayment and a full key one.
TEST_P(StDocumentViewStore, PrepaymentListMatchesTheStartKey)
{
    for (const char* n : {"Q000000001", "P000000002", "", "P000000001"})
        add("st.preout", {{"cashino", n}});
    struct Key { const char* start; std::vector<const char*> listed; };
    for (const auto& k : std::initializer_list<Key>{
             {"", {"", "P000000001", "P000000002", "Q000000001"}},
             {"P", {"P000000001", "P000000002"}},
             {"P000000001", {"P000000001"}},
             {"P0000000019", {"P000000001"}},
             {"          ", {""}},
             {"P0001", {}},
             {"R", {}},
         }) {
        SCOPED_TRACE(std::string("start key '") + k.start + "'");
        EXPECT_EQ(viewColumn("preout_sv", "cashino", {{"pkeyvalue", k.start}}), strings(k.listed));
    }
}

// Each document is listed once per partner row that carries its partner
// number, and with a null name when there is none.
TEST_P(StDocumentViewStore, PartnerNamesAreNullForAMissingPartner)
{
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", QString::fromUtf8("甲商行")}});
    add("st.ctm", {{"ctmno", "C2"}, {"ctmname", QString::fromUtf8("乙")}});
    add("st.ctm", {{"ctmno", "C2"}, {"ctmname", QString::fromUtf8("丙")}});
    add("st.sup", {{"supno", "C1"}, {"supname", QString::fromUtf8("甲商行")}});
    add("st.sup", {{"supno", "C2"}, {"supname", QString::fromUtf8("乙")}});
    add("st.sup", {{"supno", "C2"}, {"supname", QString::fromUtf8("丙")}});
    struct Case { const char* view; const char* table; const char* number; const char* partner; const char* name; };
    for (const auto& c : std::initializer_list<Case>{
             {"quot_sv", "quot", "quotno", "ctmno", "ctmname"},
             {"outp_sv", "outp", "tradeno", "ctmno", "ctmname"},
             {"outpback_sv", "outback", "tradeno", "ctmno", "ctmname"},
             {"cashin_sv", "cashin", "cashino", "ctmno", "ctmname"},
             {"prepo_sv", "prepo", "prepono", "supno", "supname"},
             {"inp_sv", "inp", "tradeno", "supno", "supname"},
             {"inpback_sv", "inpback", "tradeno", "supno", "supname"},
             {"cashout_sv", "cashout", "cashino", "supno", "supname"}}) {
        SCOPED_TRACE(c.view);
        const QString table = QString::fromLatin1(c.table), number = QString::fromLatin1(c.number);
        const QString partner = QString::fromLatin1(c.partner);
        const QString qualified = QStringLiteral("st.") + table;
        add(qualified, {{number, "D1"}, {partner, "C1"}});
        add(qualified, {{number, "D2"}, {partner, "C2"}});
        add(qualified, {{number, "D3"}, {partner, "C9"}});
        add(qualified, {{number, "D4"}});
        const QString view = QString::fromLatin1(c.view), name = QString::fromLatin1(c.name);
        EXPECT_EQ(viewColumn(view, number), (QStringList{"D1", "D2", "D2", "D3", "D4"}));
        const QStringList names = viewColumn(view, name);
        ASSERT_EQ(names.size(), 5);
        EXPECT_EQ(names[0], QString::fromUtf8("甲商行"));
        EXPECT_EQ(QSet<QString>(names.begin() + 1, names.begin() + 3), (QSet<QString>{QString::fromUtf8("乙"), QString::fromUtf8("丙")}));
        // D3 and D4 have no partner: their names are null, not blank text.
        EXPECT_EQ(names[3], "");
        EXPECT_EQ(names[4], "");
        EXPECT_EQ(nullsIn(view, name), 2);
    }
}

VN_INSTANTIATE_ENGINES(StDocumentViewStore);

} // namespace
} // namespace vn::schema
