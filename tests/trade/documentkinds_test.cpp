// A document and its lines as one editing set on the views of `st`: the
// line sets follow the header, a save stores header and lines or nothing,
// and when two stations save one document one after the other the second
// one's document is stored whole, with stock and credit equal to what the
// stored documents move. New documents are numbered by the save.

#include "trade/documentkinds.h"
#include "trade/tradedoc.h"

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "schema/st_docviews.h"
#include "schema/st_documents.h"
#include "store/datasession.h"

#include <QRegularExpression>

#include <chrono>
#include <future>
#include <ostream>
#include <thread>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using namespace vn::schema;

using store::Cursor;
using test::heldRows;
using store::DataSession;
using store::Decimal;
using store::DocumentKind;
using store::DocumentSet;
using store::Status;

// The masters the documents move, the document tables and their editing sets.
store::DatabaseDef documents()
{
    store::DatabaseDef def;
    def.name = QStringLiteral("st");
    def.tables = {MakeTable_STSEQNO, MakeTable_OSEQNO, MakeTable_CTM,     MakeTable_GOODS,   MakeTable_DGOODS,   MakeTable_QUOT,    MakeTable_QITEM,
                  MakeTable_OUTP,    MakeTable_OPITEM,  MakeTable_OBITEM,   MakeTable_OUTBACK, MakeTable_CASHIN,
                  MakeTable_CASHTRA, MakeTable_CASHTRB, MakeTable_CASHTRD,  MakeTable_PREPO,   MakeTable_POITEM,
                  MakeTable_INP,     MakeTable_IPITEM,  MakeTable_INPBACK,  MakeTable_IBITEM,  MakeTable_CASHOUT,
                  MakeTable_CASHOTRA, MakeTable_CASHOTRB, MakeTable_TRAN,   MakeTable_TRITEM};
    def.views = {MakeView_QUOT_V,     MakeView_QITEM_V,   MakeView_OUTP_V,     MakeView_OPITEM_V,
                 MakeView_OUTPBACK_V, MakeView_OBITEM_V,  MakeView_CASHIN_V,   MakeView_CASHTRA_V,
                 MakeView_CASHTRB_V,  MakeView_CASHTRD_V, MakeView_PREPO_V,    MakeView_POITEM_V,
                 MakeView_INP_V,      MakeView_IPITEM_V,  MakeView_INPBACK_V,  MakeView_IBITEM_V,
                 MakeView_CASHOUT_V,  MakeView_CASHOTRA_V, MakeView_CASHOTRB_V, MakeView_TRAN_V,
                 MakeView_TRITEM_V};
    return def;
}

QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }

// The kind with one more effect run after its own ones.
DocumentKind withEffect(DocumentKind kind, std::function<Status(int direction)> extra)
{
    auto own = kind.effects;
    kind.effects = [own, extra](store::Store& st, const QString& number, int direction) -> Status {
        if (Status s = own(st, number, direction); !s)
            return s;
        return extra(direction);
    };
    return kind;
}

// Decimal text of a stored amount, alike on both engines.
QString amountText(const QVariant& raw, int decimals = 3)
{
    const auto d = Decimal::parse(raw.toString());
    return d ? d->toString(decimals) : QStringLiteral("?") + raw.toString();
}

// One station: its own connection, data session and document set.
struct Station {
    std::unique_ptr<store::Store> own;
    std::unique_ptr<DataSession> session;
    std::unique_ptr<DocumentSet> doc;
    Cursor& header() { return *doc->header(); }
    Cursor& lines(int i = 0) { return *doc->lines(i); }
};

class DocumentSetTest : public test::BuiltWith<documents> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Numbers as typed, unless a test numbers by the counters.
        m_g.padMarks();
        for (int mode : {core::m241_outpmode, core::m263_outbackmode, core::m242_inpmode, core::m264_inpbackmode})
            m_g.setmark("", mode, "1");
        m_g.setmark("5", core::m5_209_tranmode, "1");
        for (const char* g : {"G1", "G2", "G3"})
            add("st.goods", {{"goodno", g}});
        add("st.goods", {{"goodno", "SV"}, {"nonqty", 1}});   // a service item
        add("st.ctm", {{"ctmno", "C1"}});
        add("st.ctm", {{"ctmno", "C2"}});
    }
    void TearDown() override
    {
        m_stations.clear();
        BuiltDatabaseTest::TearDown();
    }

    // A station on this test's store (the first) or on a connection of its own.
    Station& station(const DocumentKind& kind, bool ownConnection = false)
    {
        auto s = std::make_unique<Station>();
        store::Store* st = &store();
        if (ownConnection) {
            s->own = temp().openAnother();
            s->own->catalog().addDatabase(documents());
            st = s->own.get();
        }
        s->session = std::make_unique<DataSession>(*st);
        s->doc = std::make_unique<DocumentSet>(*s->session, kind);
        const Status opened = s->doc->open();
        EXPECT_TRUE(opened) << opened.message().toStdString();
        m_stations.push_back(std::move(s));
        return *m_stations.back();
    }

    struct Line { const char* goods; const char* qty; };
    static void setLines(Cursor& lines, std::initializer_list<Line> items)
    {
        for (const auto& l : items) {
            ASSERT_TRUE(lines.appendBlank());
            ASSERT_TRUE(lines.setValues({{"goodno", l.goods}, {"tradeqty", dec(l.qty)}}));
        }
    }
    // A new document of customer `ctm` in warehouse `stno`, dated 2026-12-01, at rate 1.
    void newDocument(Station& s, const char* ctm, const char* stno, const char* total, std::initializer_list<Line> items)
    {
        ASSERT_TRUE(s.doc->appendNew());
        ASSERT_TRUE(s.header().setValues({{"ctmno", ctm}, {"stno", stno}, {"tradedate", QDate(2026, 12, 1)},
                                          {"tamount", dec(total)}, {"exrate", dec("1")}}));
        setLines(s.lines(), items);
    }

    // Every line stored for a document, "goods:qty" in stored order.
    QStringList storedLines(const QString& table, const QString& number)
    {
        QStringList out;
        auto q = store().exec(QStringLiteral("SELECT goodno, tradeqty FROM st.%1 WHERE tradeno = :n ORDER BY _rid").arg(table), {{"n", number}});
        EXPECT_TRUE(q) << q.message().toStdString();
        if (q)
            while (q->next())
                out.append(q->value(0).toString() + u':' + amountText(q->value(1), 0));
        return out;
    }
    QString scalarText(const QString& sql, const QVariantMap& params = {}, int decimals = 3)
    {
        auto v = store().scalar(sql, params);
        EXPECT_TRUE(v) << v.message().toStdString();
        return v && !v->isNull() ? amountText(*v, decimals) : QStringLiteral("none");
    }
    QString goodsQty(const char* goods) { return scalarText("SELECT quantity FROM st.goods WHERE goodno = :g", {{"g", goods}}); }
    QString stockQty(const char* stno, const char* goods)
    {
        return scalarText("SELECT sum(quantity) FROM st.dgoods WHERE stno = :w AND goodno = :g", {{"w", stno}, {"g", goods}});
    }

    // The invariant every save keeps: each goods item's stock, over all
    // warehouses and per warehouse, is what the stored sales, returns,
    // purchases and purchase returns move, and each customer's credit in
    // use is the sum of his stored sales documents' totals.
    void expectBalancesMatchStoredDocuments()
    {
        const QString movements = QStringLiteral(
            "SELECT h.stno AS stno, l.goodno AS goodno, l.tradeqty AS q FROM st.inp h JOIN st.ipitem l ON l.tradeno = h.tradeno "
            "UNION ALL SELECT h.stno, l.goodno, l.tradeqty FROM st.outback h JOIN st.obitem l ON l.tradeno = h.tradeno "
            "UNION ALL SELECT h.stno, l.goodno, -l.tradeqty FROM st.outp h JOIN st.opitem l ON l.tradeno = h.tradeno "
            "WHERE NOT EXISTS (SELECT 1 FROM st.goods s WHERE s.goodno = l.goodno AND s.nonqty = 1) "
            "UNION ALL SELECT h.stno, l.goodno, -l.tradeqty FROM st.inpback h JOIN st.ibitem l ON l.tradeno = h.tradeno");
        for (const char* g : {"G1", "G2", "G3", "SV"}) {
            SCOPED_TRACE(g);
            EXPECT_EQ(goodsQty(g), scalarText(QStringLiteral("SELECT coalesce(sum(q), 0) FROM (%1) m WHERE goodno = :g").arg(movements), {{"g", g}}));
            // A warehouse row, once there, stays when nothing moves it any more.
            for (const char* w : {"W1", "W2"})
                EXPECT_EQ(scalarText("SELECT coalesce(sum(quantity), 0) FROM st.dgoods WHERE stno = :w AND goodno = :g", {{"w", w}, {"g", g}}),
                          scalarText(QStringLiteral("SELECT coalesce(sum(q), 0) FROM (%1) m WHERE goodno = :g AND stno = :w").arg(movements),
                                     {{"g", g}, {"w", w}}))
                    << w;
        }
        for (const char* c : {"C1", "C2"})
            EXPECT_EQ(scalarText("SELECT usecredit FROM st.ctm WHERE ctmno = :c", {{"c", c}}),
                      scalarText("SELECT coalesce(sum(tamount), 0) FROM st.outp WHERE ctmno = :c", {{"c", c}}))
                << c;
        EXPECT_EQ(count("st.dgoods"), scalarText("SELECT count(*) FROM (SELECT DISTINCT stno, goodno FROM st.dgoods) d", {}, 0).toInt());
        // No line outlives its header.
        for (const auto& [lines, header] : {std::pair{"opitem", "outp"}, {"obitem", "outback"}, {"ipitem", "inp"}, {"ibitem", "inpback"}, {"tritem", "tran"}})
            EXPECT_EQ(scalarText(QStringLiteral("SELECT count(*) FROM st.%1 l WHERE NOT EXISTS (SELECT 1 FROM st.%2 h WHERE h.tradeno = l.tradeno)")
                                     .arg(QString::fromLatin1(lines), QString::fromLatin1(header)),
                                 {}, 0),
                      "0")
                << lines;
    }

    std::vector<std::unique_ptr<Station>> m_stations;
    core::Globals m_g;
};

// Each document's line and allocation sets hold the lines of the header's
// current document: at opening, after a move, after a search, and none for
// a new document.
TEST_P(DocumentSetTest, LineSetsFollowTheHeader)
{
    struct Case { const char* header; const char* table; const char* number; std::vector<std::pair<const char*, const char*>> lines; };
    for (const auto& c : std::vector<Case>{
             {"quot_v", "quot", "quotno", {{"qitem_v", "qitem"}}},
             {"outp_v", "outp", "tradeno", {{"opitem_v", "opitem"}}},
             {"outpback_v", "outback", "tradeno", {{"obitem_v", "obitem"}}},
             {"cashin_v", "cashin", "cashino", {{"cashtra_v", "cashtra"}, {"cashtrb_v", "cashtrb"}, {"cashtrd_v", "cashtrd"}}},
             {"prepo_v", "prepo", "prepono", {{"poitem_v", "poitem"}}},
             {"inp_v", "inp", "tradeno", {{"ipitem_v", "ipitem"}}},
             {"inpback_v", "inpback", "tradeno", {{"ibitem_v", "ibitem"}}},
             {"cashout_v", "cashout", "cashino", {{"cashotra_v", "cashotra"}, {"cashotrb_v", "cashotrb"}}},
             {"tran_v", "tran", "tradeno", {{"tritem_v", "tritem"}}},
         }) {
        SCOPED_TRACE(c.header);
        const QString number = QString::fromLatin1(c.number);
        DocumentKind kind;
        kind.headerView = QString::fromLatin1(c.header);
        kind.numberField = number;
        // D1 has two rows in every set, D2 one, and D10 (which D1 begins) one.
        for (const char* d : {"D1", "D10", "D2"})
            add(QStringLiteral("st.%1").arg(QString::fromLatin1(c.table)), {{number, d}});
        for (const auto& [view, table] : c.lines) {
            kind.lineSets.append({QString::fromLatin1(view), number});
            for (const char* d : {"D1", "D2", "D1", "D10"})
                add(QStringLiteral("st.%1").arg(QString::fromLatin1(table)), {{number, d}});
        }
        Station& s = station(kind);
        auto numbersIn = [&](int set) {
            QStringList out;
            Cursor& l = s.lines(set);
            for (int r = 0; r < l.reccount(); ++r)
                out.append(l.valueAt(r, l.fieldIndex(number)).toString());
            return out;
        };
        auto expectLinesOf = [&](const char* d, int rows) {
            for (int i = 0; i < kind.lineSets.size(); ++i) {
                EXPECT_EQ(numbersIn(i), QStringList(rows, QString::fromLatin1(d))) << kind.lineSets[i].view.toStdString() << " of " << d;
                EXPECT_EQ(s.lines(i).recno(), 1);
            }
        };
        expectLinesOf("D1", 2);
        ASSERT_TRUE(s.header().next());
        expectLinesOf("D10", 1);
        ASSERT_TRUE(s.doc->goTo("D2"));
        expectLinesOf("D2", 1);
        ASSERT_TRUE(s.header().first());
        expectLinesOf("D1", 2);
        ASSERT_TRUE(s.doc->appendNew());
        expectLinesOf("", 0);
        s.doc->undo();
        EXPECT_FALSE(s.doc->hasPending());
        ASSERT_TRUE(s.doc->goTo("D9"));   // gone: the first document
        expectLinesOf("D1", 2);
    }
}

// A save stores the header under its number and every line with it, with
// its effects; a save that fails at any step stores nothing and moves no
// balance, and the sets are back to what was fetched.
TEST_P(DocumentSetTest, SaveWritesHeaderAndLinesOrNothing)
{
    bool effectFails = false;
    const DocumentKind kind = withEffect(sale(m_g), [&](int direction) { return effectFails && direction > 0 ? Status::fail("no") : Status::ok(); });
    Station& s = station(kind);
    newDocument(s, "C1", "W1", "150", {{"G1", "5"}, {"G2", "2"}, {"SV", "1"}});
    ASSERT_TRUE(s.doc->save("S001"));
    EXPECT_FALSE(s.doc->hasPending());
    EXPECT_EQ(s.header().value("tradeno").toString(), "S001");
    EXPECT_EQ(s.lines().reccount(), 3);
    EXPECT_EQ(storedLines("opitem", "S001"), (QStringList{"G1:5", "G2:2", "SV:1"}));
    EXPECT_EQ(goodsQty("G1"), "-5.000");
    EXPECT_EQ(stockQty("W1", "G2"), "-2.000");   // the warehouse row is appended
    EXPECT_EQ(goodsQty("SV"), "0.000");          // a service item keeps its stock
    EXPECT_EQ(stockQty("W1", "SV"), "none");
    EXPECT_EQ(store().scalar("SELECT lastout FROM st.goods WHERE goodno = 'G1'")->toString(), "2026-12-01");
    EXPECT_EQ(store().scalar("SELECT lastout FROM st.goods WHERE goodno = 'SV'")->toString(), "");
    expectBalancesMatchStoredDocuments();

    struct Case {
        const char* what;
        std::function<void(Station&)> edit;
        const char* number;
    };
    for (const auto& c : std::vector<Case>{
             // Fails as the header is written: the number is taken.
             {"a new document under a number in use",
              [this](Station& st) { newDocument(st, "C2", "W2", "10", {{"G3", "1"}}); }, "S001"},
             // Fails after the lines and stock are written: the open balance is
             // wider than its field (total 1e9, balance N(13,3)).
             {"an open balance that does not fit",
              [](Station& st) {
                  ASSERT_TRUE(st.header().setValues({{"tamount", dec("1000000000")}, {"stno", "W2"}}));
                  ASSERT_TRUE(st.lines().setValue("tradeqty", dec("9")));
                  ASSERT_TRUE(st.lines().deleteCurrent());
                  setLines(st.lines(), {{"G3", "4"}});
              },
              "S001"},
             // Fails with the kind's own effect, after everything else is written.
             {"the kind's own effect",
              [&](Station& st) {
                  effectFails = true;
                  ASSERT_TRUE(st.header().setValue("stno", "W2"));
                  setLines(st.lines(), {{"G3", "4"}});
              },
              "S001"},
         }) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s.doc->goTo("S001"));
        c.edit(s);
        const auto saved = s.doc->save(QString::fromLatin1(c.number));
        EXPECT_FALSE(saved);
        EXPECT_FALSE(saved.message().isEmpty());
        effectFails = false;
        // What was entered stays, to be mended and saved again.
        EXPECT_TRUE(s.doc->hasPending());
        EXPECT_EQ(s.header().value("stno").toString(), "W2");
        EXPECT_EQ(count("st.outp"), 1);
        EXPECT_EQ(store().scalar("SELECT stno FROM st.outp")->toString(), "W1");
        EXPECT_EQ(storedLines("opitem", "S001"), (QStringList{"G1:5", "G2:2", "SV:1"}));
        EXPECT_EQ(count("st.opitem"), 3);
        EXPECT_EQ(goodsQty("G3"), "0.000");
        EXPECT_EQ(stockQty("W2", "G3"), "none");
        expectBalancesMatchStoredDocuments();
        s.doc->undo();
    }
    ASSERT_TRUE(s.doc->goTo("S001"));
    EXPECT_EQ(s.lines().reccount(), 3);

    // A document without a number is refused before anything is written,
    // and keeps what was entered so the number can be given.
    newDocument(s, "C2", "W2", "10", {{"G3", "1"}});
    EXPECT_FALSE(s.doc->save());
    EXPECT_TRUE(s.doc->hasPending());
    EXPECT_EQ(count("st.outp"), 1);
    ASSERT_TRUE(s.doc->save("S002"));
    EXPECT_EQ(storedLines("opitem", "S002"), QStringList{"G3:1"});

    // Lines still being edited when the header moves on are not stored
    // under the other document's number.
    ASSERT_TRUE(s.doc->goTo("S001"));
    setLines(s.lines(), {{"G3", "8"}});
    ASSERT_TRUE(s.header().next());
    EXPECT_FALSE(s.doc->save());
    EXPECT_EQ(storedLines("opitem", "S002"), QStringList{"G3:1"});
    s.doc->undo();
    EXPECT_EQ(s.lines().reccount(), 1);
    expectBalancesMatchStoredDocuments();
}

// A save that committed but cannot read the list again says the document
// is stored, not that the save failed.
TEST_P(DocumentSetTest, ASavedDocumentWhoseListCannotBeReadIsReportedStored)
{
    // The header table moves away inside the save's transaction, so the
    // list cannot be read after the commit.
    DocumentKind kind = sale(m_g);
    kind.effects = [own = kind.effects](store::Store& st, const QString& number, int direction) -> Status {
        if (Status s = own(st, number, direction); !s || direction < 0)
            return s;
        return st.run("ALTER TABLE st.outp RENAME TO outp_moved");
    };
    kind.effectsLeftHeader = {};   // the header table is gone: nothing of it can be taken back
    Station& s = station(kind);
    newDocument(s, "C1", "W1", "10", {{"G1", "1"}});
    const auto saved = s.doc->save("R1");
    ASSERT_FALSE(saved);
    EXPECT_TRUE(s.doc->lastWriteCommitted());
    EXPECT_TRUE(saved.message().contains("已存檔")) << saved.message().toStdString();
    m_stations.clear();
    ASSERT_TRUE(store().run("ALTER TABLE st.outp_moved RENAME TO outp"));
    EXPECT_EQ(storedLines("opitem", "R1"), QStringList{"G1:1"});
    EXPECT_EQ(count("st.outp"), 1);
}

// The open balance is total less paid less discount after every save, paid
// as stored: a receipt recorded at another station while the document was
// open counts.
TEST_P(DocumentSetTest, OpenBalanceIsTotalLessPaidAndDiscount)
{
    struct Case { DocumentKind kind; const char* table; };
    for (const auto& c : std::vector<Case>{{sale(m_g), "outp"},
                                           {salesReturn(m_g), "outback"},
                                           {purchase(m_g), "inp"},
                                           {purchaseReturn(m_g), "inpback"}}) {
        SCOPED_TRACE(c.table);
        Station& s = station(c.kind);
        ASSERT_TRUE(s.doc->appendNew());
        ASSERT_TRUE(s.header().setValues({{"tamount", dec("105")}, {"discount", dec("5")}}));
        ASSERT_TRUE(s.doc->save("B1"));
        const QString balance = QStringLiteral("SELECT unpay FROM st.%1 WHERE tradeno = 'B1'").arg(QString::fromLatin1(c.table));
        EXPECT_EQ(scalarText(balance), "100.000");
        ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.%1 SET moneypay = 30").arg(QString::fromLatin1(c.table))));
        ASSERT_TRUE(s.header().setValue("remark", "x"));
        ASSERT_TRUE(s.doc->save());
        EXPECT_EQ(scalarText(balance), "70.000");
        EXPECT_EQ(scalarText(QStringLiteral("SELECT moneypay FROM st.%1").arg(QString::fromLatin1(c.table))), "30.000");
    }
}

// Every trade form's variant, its document kind and its numbering name the
// same tables, views and number field.
TEST_P(DocumentSetTest, EachKindsNumberingDocumentAndVariantAgree)
{
    struct Case { const char* form; DocumentKind kind; };
    const std::vector<Case> cases{{"output", sale(m_g)},         {"output1", sale(m_g)},       {"quot", quotation(m_g)},
                                  {"outpback", salesReturn(m_g)}, {"prepo", requisition(m_g)},  {"input", purchase(m_g)},
                                  {"inpback", purchaseReturn(m_g)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const TradeVariant* v = tradeVariant(QString::fromLatin1(c.form));
        ASSERT_TRUE(v);
        EXPECT_EQ(c.kind.headerView, QLatin1String(v->headerView));
        EXPECT_EQ(c.kind.numberField, QLatin1String(v->numberField));
        ASSERT_FALSE(c.kind.lineSets.isEmpty());
        EXPECT_EQ(c.kind.lineSets.first().view, QLatin1String(v->lineView));
        EXPECT_EQ(c.kind.lineSets.first().numberField, QLatin1String(v->numberField));
        EXPECT_TRUE(bool(c.kind.numbering));
        const core::NumberingKind* n = v->numbering;
        ASSERT_TRUE(n);
        EXPECT_EQ(n, &v->of->numbering);
        EXPECT_EQ(QLatin1String(n->documentTable), QLatin1String(v->headerTable));
        EXPECT_EQ(QLatin1String(n->numberField), QLatin1String(v->numberField));
        // The views read the tables the variant names.
        for (auto [view, table] : {std::pair{v->headerView, v->headerTable}, std::pair{v->lineView, v->lineTable}}) {
            const store::ViewDef* def = store().catalog().view(QLatin1String(view));
            ASSERT_TRUE(def) << view;
            EXPECT_EQ(QStringLiteral("st.") + def->baseTable.section(u'.', -1), QLatin1String(table)) << view;
        }
    }
    // The transfer has no trade form; its kind and numbering agree all the same.
    const DocumentKind t = transfer(m_g);
    const core::NumberingKind* n = &kTransferKind.numbering;
    ASSERT_TRUE(n);
    EXPECT_EQ(t.numberField, QLatin1String(n->numberField));
    EXPECT_EQ(store().catalog().view(t.headerView)->baseTable.section(u'.', -1), QString::fromLatin1(n->documentTable).section(u'.', -1));
}

// Every trade kind is declared once, in trade, its numbering row with it:
// once registered, core finds that very row by its name (no row of core's
// own shadows it), checking numbers against the kind's header table and
// number field; the views read the kind's tables with lines numbered by
// that field.
TEST_P(DocumentSetTest, EveryTradeKindAgreesWithItsNumberingRowAndViews)
{
    registerNumberingKinds();
    registerNumberingKinds();   // again: nothing changes
    for (const TradeKind* k : kTradeKinds) {
        SCOPED_TRACE(k->headerView);
        const core::NumberingKind* n = core::numberingKind(QLatin1String(k->numbering.name));
        ASSERT_EQ(n, &k->numbering) << k->numbering.name;
        EXPECT_EQ(core::numberingKind(QString::fromLatin1(k->numbering.name).toUpper()), n);
        EXPECT_EQ(QLatin1String(n->documentTable), QLatin1String(k->headerTable));
        EXPECT_EQ(QLatin1String(n->numberField), QLatin1String(k->numberField));
        for (auto [view, table] : {std::pair{k->headerView, k->headerTable}, std::pair{k->lineView, k->lineTable}}) {
            const store::ViewDef* def = store().catalog().view(QLatin1String(view));
            ASSERT_TRUE(def) << view;
            EXPECT_EQ(QStringLiteral("st.") + def->baseTable.section(u'.', -1), QLatin1String(table)) << view;
        }
        const store::TableDef* lines = store().catalog().table(QLatin1String(k->lineTable));
        ASSERT_TRUE(lines) << k->lineTable;
        EXPECT_TRUE(lines->field(QLatin1String(k->numberField))) << k->lineTable;
        const store::TableDef* header = store().catalog().table(QLatin1String(k->headerTable));
        ASSERT_TRUE(header) << k->headerTable;
        EXPECT_TRUE(header->field(QLatin1String(k->dateField))) << k->headerTable;
    }
}

// One open balance: total less paid less discount at the stored balance's
// decimals, halves away from zero, the same in C++, in SQL and as the
// saves store it in `unpay`, on both engines.
TEST_P(DocumentSetTest, TheOpenBalanceHasOneRounding)
{
    struct Case { const char* total; const char* paid; const char* discount; const char* balance; };
    const Case cases[] = {
        {"105", "0", "5", "100.000"},       {"10.0005", "0", "0", "10.001"},   {"0", "2.0005", "0", "-2.001"},
        {"7.0015", "1", "0.5", "5.502"},    {"1.2345", "0", "0", "1.235"},     {"100", "99.9995", "0", "0.001"},
        {"0.0004", "0", "0", "0.000"},      {"-0.0005", "0", "0", "-0.001"},  {"3", "1.5", "1.5", "0.000"},
    };
    auto decimals = openBalanceDecimals(store(), "st.outp");
    ASSERT_TRUE(decimals);
    EXPECT_EQ(*decimals, 3);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total + std::string(" - ") + c.paid + " - " + c.discount);
        const Decimal expected(c.balance);
        EXPECT_EQ(openBalance(Decimal(c.total), Decimal(c.paid), Decimal(c.discount), 3), expected);
        // In SQL over the amounts as given.
        const QString raw = QStringLiteral("R%1").arg(++n);
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno, tamount, moneypay, discount) VALUES (:n, %1, %2, %3)")
                                    .arg(QLatin1String(c.total), QLatin1String(c.paid), QLatin1String(c.discount)),
                                {{"n", raw}}));
        // (The server rounds the amounts to their fields as it stores them.)
        auto sql = store().exec(QStringLiteral("SELECT %1, tamount, moneypay, discount FROM st.outp WHERE tradeno = :n").arg(openBalanceSql(3)),
                                {{"n", raw}});
        ASSERT_TRUE(sql && sql->next());
        if (engine() == store::Engine::SQLite)
            EXPECT_EQ(decimalOf(sql->value(0)), expected);
        else
            EXPECT_EQ(decimalOf(sql->value(0)), openBalance(decimalOf(sql->value(1)), decimalOf(sql->value(2)), decimalOf(sql->value(3)), 3));
        // A saved sale stores what the function answers over its stored amounts.
        Station& s = station(sale(m_g));
        ASSERT_TRUE(s.doc->appendNew());
        ASSERT_TRUE(s.header().setValues({{"tamount", dec(c.total)}, {"moneypay", dec(c.paid)}, {"discount", dec(c.discount)}}));
        const QString number = QStringLiteral("B%1").arg(n);
        // A total below what settles it is no sale to store.
        if (expected.isNegative() && Decimal(c.paid) + Decimal(c.discount) > Decimal(0)) {
            EXPECT_FALSE(s.doc->save(number));
            s.doc->undo();
            continue;
        }
        ASSERT_TRUE(s.doc->save(number));
        auto stored = store().exec(QStringLiteral("SELECT tamount, moneypay, discount, unpay FROM st.outp WHERE tradeno = :n"), {{"n", number}});
        ASSERT_TRUE(stored && stored->next());
        EXPECT_EQ(decimalOf(stored->value(3)),
                  openBalance(decimalOf(stored->value(0)), decimalOf(stored->value(1)), decimalOf(stored->value(2)), 3));
    }
}

// A new document starts without lines, even where an older store left
// lines under a blank number: they are no new document's, and its save
// neither takes them in nor touches them.
TEST_P(DocumentSetTest, ANewDocumentHoldsNoLinesStoredUnderABlankNumber)
{
    add("st.opitem", {{"tradeno", ""}, {"goodno", "G2"}, {"tradeqty", dec("7")}});
    Station& s = station(sale(m_g));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(s.doc->appendNew());
        EXPECT_EQ(s.lines().reccount(), 0);
        EXPECT_TRUE(s.lines().eof());
        ASSERT_TRUE(s.header().setValues({{"stno", "W1"}, {"tradedate", QDate(2026, 12, 1)}}));
        setLines(s.lines(), {{"G1", "2"}});
        const QString number = QStringLiteral("N%1").arg(round);
        ASSERT_TRUE(s.doc->save(number));
        EXPECT_EQ(storedLines("opitem", number), QStringList{"G1:2"});
        EXPECT_EQ(s.lines().reccount(), 1);
    }
    EXPECT_EQ(storedLines("opitem", ""), QStringList{"G2:7"});
    // Leaving the new document for a stored one reads that one's lines.
    ASSERT_TRUE(s.doc->appendNew());
    s.doc->undo();
    ASSERT_TRUE(s.doc->goTo("N0"));
    EXPECT_EQ(s.lines().reccount(), 1);
    EXPECT_EQ(s.lines().value("goodno").toString().trimmed(), "G1");
}

// After a save the sets show the document as a station opening it reads
// it: the header with what the store computed (the open balance) and what
// another station stored in a field this one left alone, the lines in their
// order with the row identities the store gave them.
TEST_P(DocumentSetTest, ASavedDocumentShowsWhatIsStored)
{
    Station& s = station(sale(m_g));
    ASSERT_TRUE(s.doc->appendNew());
    ASSERT_TRUE(s.header().setValues({{"ctmno", "C1"}, {"stno", "W1"}, {"tradedate", QDate(2026, 12, 1)},
                                      {"tamount", dec("105")}, {"discount", dec("5")}}));
    // Entered out of their order.
    struct Line { int no; const char* goods; const char* qty; };
    for (const Line& l : {Line{3, "G3", "3"}, Line{1, "G1", "6"}, Line{2, "G2", "2"}}) {
        ASSERT_TRUE(s.lines().appendBlank());
        ASSERT_TRUE(s.lines().setValues({{"line_no", l.no}, {"goodno", l.goods}, {"tradeqty", dec(l.qty)}}));
    }
    auto expectAsStored = [&] {
        Station& reader = station(sale(m_g));
        ASSERT_TRUE(reader.doc->goTo("A1"));
        EXPECT_EQ(heldRows(s.header()).value(0), heldRows(reader.header()).value(0));
        EXPECT_EQ(heldRows(s.lines()), heldRows(reader.lines()));
        EXPECT_FALSE(s.doc->hasPending());
    };
    ASSERT_TRUE(s.doc->save("A1"));
    expectAsStored();
    EXPECT_EQ(s.header().value("unpay").value<Decimal>().toString(3), "100.000");
    EXPECT_EQ(s.lines().value("goodno").toString(), "G1");

    // A receipt recorded at another station; this one changes a line.
    ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 30 WHERE tradeno = 'A1'"));
    ASSERT_TRUE(s.lines().go(2));
    ASSERT_TRUE(s.lines().setValue("tradeqty", dec("4")));
    ASSERT_TRUE(s.header().setValue("remark", "again"));
    ASSERT_TRUE(s.doc->save());
    expectAsStored();
    EXPECT_EQ(s.header().value("moneypay").value<Decimal>().toString(3), "30.000");
    EXPECT_EQ(s.header().value("unpay").value<Decimal>().toString(3), "70.000");
    EXPECT_EQ(storedLines("opitem", "A1"), (QStringList{"G1:6", "G2:4", "G3:3"}));
}

// A new document's header is taken back after the save without a second
// read: for every kind, with an open balance its effects settle anew (paid
// and discount entered, the balance left at nothing) and with one already
// right, the header held is what a fresh read gives, and what is stored.
TEST_P(DocumentSetTest, ANewHeaderAfterItsSaveIsWhatAFreshReadGives)
{
    struct Case { DocumentKind kind; bool openBalance; };
    const std::vector<Case> kinds{{sale(m_g), true},           {salesReturn(m_g), true},
                                  {purchase(m_g), true},       {purchaseReturn(m_g), true},
                                  {saleStockFrom(m_g, "st.opitem"), true}, {transfer(m_g), false},
                                  {plainKind(m_g, kQuotationKind), false}};
    int n = 0;
    for (const Case& c : kinds)
        for (const bool settledAnew : {true, false}) {
            SCOPED_TRACE(c.kind.headerView.toStdString() + (settledAnew ? " settled anew" : " balance right"));
            Station& s = station(c.kind);
            const QString number = QStringLiteral("N%1").arg(++n);
            const bool quotation = c.kind.headerView == "quot_v";
            const QString remark = quotation ? QStringLiteral("rem") : QStringLiteral("remark");
            ASSERT_TRUE(s.doc->appendNew());
            ASSERT_TRUE(s.header().setValues({{quotation ? "datadate" : "tradedate", QDate(2026, 12, 3)}, {remark, "entered"}}));
            if (!quotation)
                ASSERT_TRUE(s.header().setValue("stno", "W1"));
            if (c.openBalance) {
                ASSERT_TRUE(s.header().setValues({{"tamount", dec("120.5")}, {"moneypay", dec("20")}, {"discount", dec("0.25")},
                                                  {"unpay", dec(settledAnew ? "0" : "100.25")}}));
            }
            ASSERT_TRUE(s.lines().appendBlank());
            ASSERT_TRUE(s.lines().setValues({{"goodno", "G1"}, {"tradeqty", dec("2")}}));
            if (c.kind.headerView == "tran_v")
                ASSERT_TRUE(s.lines().setValue("istno", "W2"));
            const auto saved = s.doc->save(number);
            ASSERT_TRUE(saved) << saved.message().toStdString();
            Station& reader = station(c.kind);
            ASSERT_TRUE(reader.doc->goTo(number));
            ASSERT_TRUE(s.header().hasCurrent());
            EXPECT_EQ(heldRows(s.header()).value(0), heldRows(reader.header()).value(0));
            EXPECT_EQ(s.header().rowIdentity(), reader.header().rowIdentity());
            EXPECT_FALSE(s.doc->hasPending());
            if (c.openBalance)
                EXPECT_EQ(s.header().value("unpay").value<Decimal>().toString(2), "100.25");
            // The entry goes on from there: an edit of the header is stored.
            ASSERT_TRUE(s.header().setValue(remark, "edited"));
            ASSERT_TRUE(s.doc->save());
            EXPECT_EQ(scalarText(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'edited'").arg(s.header().view().baseTable, remark), {}, 0), "1");
        }
}

// Every kind moves stock its own way, and a delete takes it back.
TEST_P(DocumentSetTest, EachKindMovesStockItsWay)
{
    struct Case { DocumentKind kind; const char* w1; const char* w2; const char* total; };
    for (const auto& c : std::vector<Case>{{sale(m_g), "-5.000", "none", "-5.000"},
                                           {salesReturn(m_g), "5.000", "none", "5.000"},
                                           {purchase(m_g), "5.000", "none", "5.000"},
                                           {purchaseReturn(m_g), "-5.000", "none", "-5.000"},
                                           {transfer(m_g), "-5.000", "5.000", "0.000"}}) {
        SCOPED_TRACE(c.kind.headerView.toStdString());
        Station& s = station(c.kind);
        ASSERT_TRUE(s.doc->appendNew());
        ASSERT_TRUE(s.header().setValues({{"stno", "W1"}, {"tradedate", QDate(2026, 12, 2)}}));
        ASSERT_TRUE(s.lines().appendBlank());
        ASSERT_TRUE(s.lines().setValues({{"goodno", "G1"}, {"tradeqty", dec("5")}}));
        if (c.kind.headerView == "tran_v") {
            ASSERT_TRUE(s.lines().setValue("istno", "W2"));
        }
        ASSERT_TRUE(s.doc->save("K1"));
        EXPECT_EQ(stockQty("W1", "G1"), c.w1);
        EXPECT_EQ(stockQty("W2", "G1"), c.w2);
        EXPECT_EQ(goodsQty("G1"), c.total);
        const Status removed = s.doc->remove();
        ASSERT_TRUE(removed) << removed.message().toStdString();
        EXPECT_EQ(goodsQty("G1"), "0.000");
        EXPECT_EQ(stockQty("W1", "G1"), "0.000");
        EXPECT_EQ(count(s.lines().view().baseTable), 0);
        EXPECT_FALSE(s.header().hasCurrent());
        ASSERT_TRUE(store().run("DELETE FROM st.dgoods"));
    }
    expectBalancesMatchStoredDocuments();
}

// Two stations open the same document; the first saves its edits, then the
// second saves its own, made on what it fetched before. The stored document
// is the second one's, lines whole, and stock and credit are what the stored
// documents move, also in the warehouse the first station moved it to.
TEST_P(DocumentSetTest, TheLastSaveWinsWholly)
{
    struct Case { DocumentKind kind; const char* lineTable; const char* partner; };
    for (const auto& c : std::vector<Case>{{sale(m_g), "opitem", "ctmno"}, {purchase(m_g), "ipitem", "supno"}}) {
        SCOPED_TRACE(c.lineTable);
        const QString lineTable = QString::fromLatin1(c.lineTable);
        // A document of another customer that stays as it is, and the one both edit.
        Station& first = station(c.kind);
        newDocument(first, "C2", "W1", "20", {{"G1", "2"}});
        ASSERT_TRUE(first.doc->save("X0"));
        newDocument(first, "C1", "W1", "100", {{"G1", "5"}, {"G2", "3"}});
        ASSERT_TRUE(first.doc->save("X1"));

        Station& one = station(c.kind, true);
        Station& two = station(c.kind, true);
        for (Station* st : {&one, &two})
            ASSERT_TRUE(st->doc->goTo("X1"));

        // Station one: another warehouse, G1 raised, G2 gone, G3 added.
        ASSERT_TRUE(one.header().setValues({{"stno", "W2"}, {"tamount", dec("130")}}));
        ASSERT_TRUE(one.lines().setValue("tradeqty", dec("7")));
        ASSERT_TRUE(one.lines().next());
        ASSERT_TRUE(one.lines().deleteCurrent());
        setLines(one.lines(), {{"G3", "2"}});
        ASSERT_TRUE(one.doc->save());

        // Station two, on the lines it fetched before: G2 changed, G3 appended too.
        ASSERT_TRUE(two.header().setValues({{"remark", "two"}, {"tamount", dec("90")}}));
        ASSERT_TRUE(two.lines().go(2));
        ASSERT_TRUE(two.lines().setValue("tradeqty", dec("4")));
        setLines(two.lines(), {{"G3", "1"}});
        const auto saved = two.doc->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();

        EXPECT_EQ(storedLines(lineTable, "X1"), (QStringList{"G1:5", "G2:4", "G3:1"}));
        EXPECT_EQ(storedLines(lineTable, "X0"), (QStringList{"G1:2"}));
        EXPECT_EQ(scalarText(QStringLiteral("SELECT tamount FROM st.%1 WHERE tradeno = 'X1'").arg(first.header().view().baseTable.section(u'.', 1))), "90.000");
        auto headerText = [&](const char* field) {
            return store().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE tradeno = 'X1'").arg(QString::fromLatin1(field), first.header().view().baseTable))->toString();
        };
        EXPECT_EQ(headerText("remark"), "two");
        // A field the second station left alone keeps what was stored.
        EXPECT_EQ(headerText("stno"), "W2");
        EXPECT_EQ(two.header().value("stno").toString(), "W2");   // and shows it
        EXPECT_EQ(two.lines().reccount(), 3);
        EXPECT_EQ(stockQty("W2", "G2"), c.kind.headerView == "outp_v" ? "-4.000" : "4.000");
        EXPECT_EQ(stockQty("W1", "G2"), "0.000");
        expectBalancesMatchStoredDocuments();

        m_stations.clear();
        for (const char* t : {"st.outp", "st.opitem", "st.inp", "st.ipitem", "st.dgoods"})
            ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t))));
        ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 0"));
        ASSERT_TRUE(store().run("UPDATE st.ctm SET usecredit = 0"));
    }
}

// Two stations save one document at the same moment: the second waits
// until the first has committed and then replaces what the first stored,
// so the balances still match the stored documents.
TEST_P(DocumentSetTest, SavesOfOneDocumentAtOnceTakeTurns)
{
    Station& first = station(sale(m_g));
    newDocument(first, "C1", "W1", "100", {{"G1", "5"}, {"G2", "3"}});
    ASSERT_TRUE(first.doc->save("X1"));

    std::promise<void> twoFetched, oneWriting;
    std::thread stationTwo([&] {
        // A station of its own, on a thread of its own.
        auto own = temp().openAnother();
        own->catalog().addDatabase(documents());
        DataSession session(*own);
        DocumentSet two(session, sale(m_g));
        EXPECT_TRUE(two.open());
        EXPECT_TRUE(two.goTo("X1"));
        EXPECT_TRUE(two.lines()->setValue("tradeqty", dec("1")));
        twoFetched.set_value();
        oneWriting.get_future().wait();
        const auto saved = two.save();
        EXPECT_TRUE(saved) << saved.message().toStdString();
    });

    bool told = false;
    const DocumentKind slow = withEffect(sale(m_g), [&](int direction) {
        if (direction > 0 && !told) {
            told = true;
            oneWriting.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
        return Status::ok();
    });
    Station& one = station(slow, true);
    ASSERT_TRUE(one.doc->goTo("X1"));
    twoFetched.get_future().wait();
    ASSERT_TRUE(one.header().setValue("stno", "W2"));
    setLines(one.lines(), {{"G3", "2"}});
    const auto saved = one.doc->save();
    stationTwo.join();
    ASSERT_TRUE(saved) << saved.message().toStdString();

    EXPECT_EQ(storedLines("opitem", "X1"), (QStringList{"G1:1", "G2:3"}));
    EXPECT_EQ(store().scalar("SELECT stno FROM st.outp WHERE tradeno = 'X1'")->toString(), "W2");
    expectBalancesMatchStoredDocuments();
}

// A document another station deleted while it was on screen is not saved:
// no lines are stored without their header, and the entry stays on screen
// as a new document, which then saves whole.
TEST_P(DocumentSetTest, ADocumentDeletedAtAnotherStationIsNotSavedOverIt)
{
    struct Case { const char* what; bool editsHeader; };
    for (const auto& c : std::vector<Case>{{"only its lines edited", false}, {"its header edited too", true}}) {
        SCOPED_TRACE(c.what);
        Station& first = station(sale(m_g));
        newDocument(first, "C1", "W1", "100", {{"G1", "5"}});
        ASSERT_TRUE(first.doc->save("X1"));
        Station& one = station(sale(m_g), true);
        Station& two = station(sale(m_g), true);
        for (Station* st : {&one, &two})
            ASSERT_TRUE(st->doc->goTo("X1"));
        ASSERT_TRUE(two.doc->remove());

        if (c.editsHeader) {
            ASSERT_TRUE(one.header().setValue("tamount", dec("120")));
        }
        setLines(one.lines(), {{"G2", "2"}});
        const auto saved = one.doc->save();
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.message().contains("其他工作站刪除")) << saved.message().toStdString();
        EXPECT_EQ(count("st.outp"), 0);
        EXPECT_EQ(count("st.opitem"), 0);
        expectBalancesMatchStoredDocuments();

        // What was on screen is a new document now, lines and all.
        EXPECT_EQ(one.header().state(), store::RowState::Appended);
        EXPECT_EQ(one.header().value("ctmno").toString(), "C1");
        EXPECT_EQ(one.header().value("tradeno").toString(), "X1");
        EXPECT_EQ(one.lines().reccount(), 2);
        const auto again = one.doc->save();
        ASSERT_TRUE(again) << again.message().toStdString();
        EXPECT_EQ(*again, "X1");
        EXPECT_EQ(storedLines("opitem", "X1"), (QStringList{"G1:5", "G2:2"}));
        EXPECT_EQ(scalarText("SELECT tamount FROM st.outp WHERE tradeno = 'X1'"), c.editsHeader ? "120.000" : "100.000");
        expectBalancesMatchStoredDocuments();

        m_stations.clear();
        ASSERT_TRUE(station(sale(m_g)).doc->remove());
        m_stations.clear();
    }
}

// A document deleted and stored anew under its number at another station
// is never overwritten by an entry that still shows the old one: neither
// where the store hands the new header a fresh row identity nor in a data
// folder of an older store, whose tables hand a new row the identity of
// the deleted last one.
TEST_P(DocumentSetTest, AStaleEntryNeverOverwritesADocumentStoredAnew)
{
    // The tables as an older store made them (still empty here): row
    // identities without AUTOINCREMENT.
    auto asAnOlderStoreMadeThem = [this](const QString& table) {
        auto q = store().exec("SELECT type, sql FROM st.sqlite_master WHERE tbl_name = :t AND sql IS NOT NULL "
                              "ORDER BY CASE type WHEN 'table' THEN 0 ELSE 1 END",
                              {{"t", table}});
        ASSERT_TRUE(q) << q.message().toStdString();
        QStringList statements;
        while (q->next()) {
            QString sql = q->value(1).toString();
            sql.replace(QRegularExpression("AUTOINCREMENT", QRegularExpression::CaseInsensitiveOption), QString());
            sql.replace(QRegularExpression(R"(^CREATE\s+(TABLE|UNIQUE\s+INDEX|INDEX|TRIGGER)\s+)", QRegularExpression::CaseInsensitiveOption),
                        QStringLiteral("CREATE \\1 st."));
            statements.append(sql);
        }
        ASSERT_FALSE(statements.isEmpty());
        ASSERT_TRUE(statements.first().contains("TABLE", Qt::CaseInsensitive));
        ASSERT_TRUE(store().run("DROP TABLE st." + table));
        for (const QString& sql : statements)
            ASSERT_TRUE(store().run(sql)) << sql.toStdString();
        auto made = store().scalar("SELECT sql FROM st.sqlite_master WHERE type = 'table' AND name = :t", {{"t", table}});
        ASSERT_TRUE(made);
        ASSERT_FALSE(made->toString().contains("AUTOINCREMENT", Qt::CaseInsensitive));
    };
    struct Case { const char* what; bool olderTables; };
    for (const auto& c : std::vector<Case>{{"tables as this store makes them", false}, {"tables of an older store", true}}) {
        if (c.olderTables && engine() != store::Engine::SQLite)
            continue;
        SCOPED_TRACE(c.what);
        if (c.olderTables) {
            m_stations.clear();
            for (const char* t : {"outp", "opitem"}) {
                asAnOlderStoreMadeThem(QString::fromLatin1(t));
                if (HasFatalFailure())
                    return;
            }
        }
        Station& first = station(sale(m_g));
        newDocument(first, "C1", "W1", "100", {{"G1", "5"}});
        ASSERT_TRUE(first.doc->save("R3"));
        Station& a = station(sale(m_g), true);
        Station& b = station(sale(m_g), true);
        for (Station* st : {&a, &b})
            ASSERT_TRUE(st->doc->goTo("R3"));
        const qint64 shownRow = a.header().rowIdentity();

        // B deletes R3 and stores a new R3.
        ASSERT_TRUE(b.doc->remove());
        newDocument(b, "C2", "W1", "200", {{"G3", "3"}});
        const auto storedAnew = b.doc->save("R3");
        ASSERT_TRUE(storedAnew) << storedAnew.message().toStdString();
        if (c.olderTables) {
            // What makes the older folder's case: the new header holds the old identity.
            ASSERT_EQ(b.header().rowIdentity(), shownRow);
        }

        // A saves what it still shows of the old R3.
        ASSERT_TRUE(a.header().setValue("tamount", dec("120")));
        setLines(a.lines(), {{"G2", "2"}});
        const auto stale = a.doc->save();
        ASSERT_FALSE(stale);
        EXPECT_TRUE(stale.message().contains(c.olderTables ? "資料已被其他使用者修改,無法存檔" : "其他工作站刪除"))
            << stale.message().toStdString();

        // B's document stands.
        EXPECT_EQ(count("st.outp"), 1);
        EXPECT_EQ(store().scalar("SELECT ctmno FROM st.outp WHERE tradeno = 'R3'")->toString().trimmed(), "C2");
        EXPECT_EQ(scalarText("SELECT tamount FROM st.outp WHERE tradeno = 'R3'"), "200.000");
        EXPECT_EQ(storedLines("opitem", "R3"), QStringList{"G3:3"});
        expectBalancesMatchStoredDocuments();

        if (c.olderTables) {
            // There an edit stored elsewhere meanwhile refuses too (nothing
            // tells it from a document stored anew); read again, it saves.
            a.doc->undo();
            ASSERT_TRUE(a.doc->goTo("R3"));
            ASSERT_TRUE(b.lines().setValue("tradeqty", dec("4")));
            ASSERT_TRUE(b.doc->save());
            ASSERT_TRUE(a.header().setValue("remark", "A"));
            const auto edited = a.doc->save();
            ASSERT_FALSE(edited);
            EXPECT_TRUE(edited.message().contains("資料已被其他使用者修改,無法存檔")) << edited.message().toStdString();
            EXPECT_EQ(storedLines("opitem", "R3"), QStringList{"G3:4"});
            a.doc->undo();
            ASSERT_TRUE(a.doc->goTo("R3"));
            ASSERT_TRUE(a.header().setValue("remark", "A"));
            const auto again = a.doc->save();
            ASSERT_TRUE(again) << again.message().toStdString();
            EXPECT_EQ(storedLines("opitem", "R3"), QStringList{"G3:4"});
            expectBalancesMatchStoredDocuments();
        }

        m_stations.clear();
        ASSERT_TRUE(station(sale(m_g)).doc->goTo("R3"));
        ASSERT_TRUE(m_stations.back()->doc->remove());
        m_stations.clear();
    }
}

// A new document under a number already stored is refused with everything
// entered kept, and saves under a free number afterwards; lines left under
// a number by an older store never join a new document of that number.
TEST_P(DocumentSetTest, ANewDocumentHoldsOnlyItsOwnLinesUnderAFreeNumber)
{
    struct Case { std::function<DocumentKind()> kind; const char* header; const char* lines; };
    for (const auto& c : std::vector<Case>{{[this] { return sale(m_g); }, "outp", "opitem"},
                                           {[this] { return purchase(m_g); }, "inp", "ipitem"}}) {
        SCOPED_TRACE(c.header);
        const QString header = QString::fromLatin1(c.header), lines = QString::fromLatin1(c.lines);
        Station& s = station(c.kind());
        newDocument(s, "C1", "W1", "10", {{"G1", "1"}});
        ASSERT_TRUE(s.doc->save("N1"));

        newDocument(s, "C2", "W2", "20", {{"G3", "3"}});
        const auto refused = s.doc->save("N1");
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.message().contains("此編號已存在檔內")) << refused.message().toStdString();
        EXPECT_TRUE(s.doc->hasPending());
        EXPECT_EQ(s.header().value("ctmno").toString(), "C2");
        ASSERT_EQ(s.lines().reccount(), 1);
        EXPECT_EQ(s.lines().value("goodno").toString(), "G3");
        EXPECT_EQ(count("st." + header), 1);
        EXPECT_EQ(storedLines(lines, "N1"), QStringList{"G1:1"});

        // Lines of a document "N2" deleted by an older store, never taken back.
        for (const char* g : {"G1", "G2"})
            add("st." + lines, {{"tradeno", "N2"}, {"goodno", g}, {"tradeqty", dec("9")}});
        ASSERT_TRUE(s.header().setValue("tradeno", "N2"));
        const auto saved = s.doc->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(*saved, "N2");
        EXPECT_EQ(storedLines(lines, "N2"), QStringList{"G3:3"});
        EXPECT_EQ(stockQty("W2", "G1"), "none");
        expectBalancesMatchStoredDocuments();
        m_stations.clear();
    }
}

// The save numbers a new document: it takes the number before its own
// transaction and hands it back when it fails, so the next save gets it
// again; once another station has taken a later number, the failed one
// stays used. A typed number is stored as typed and moves no counter.
TEST_P(DocumentSetTest, TheSaveTakesTheNumberAndHandsItBackOnFailure)
{
    struct Case { const char* mode; const char* first; const char* afterGap; };
    for (const auto& c : std::vector<Case>{{"0", "S00001", "S00003"}, {"2", "2026120101", "2026120103"}, {"3", "S26120001", "S26120003"}}) {
        SCOPED_TRACE(c.mode);
        m_stations.clear();
        for (const char* t : {"st.outp", "st.opitem", "st.stseqno", "st.oseqno", "st.dgoods"})
            ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t))));
        ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 0"));
        ASSERT_TRUE(store().run("UPDATE st.ctm SET usecredit = 0"));
        m_g.setmark("", core::m241_outpmode, QString::fromLatin1(c.mode));
        m_g.setmark("", core::m284_outpletter, "S");

        bool fails = true, otherTakes = false;
        DocumentKind kind = withEffect(sale(m_g), [&](int direction) { return fails && direction > 0 ? Status::fail("no") : Status::ok(); });
        auto numbering = kind.numbering;
        kind.numbering = [&, numbering](store::Store& st, store::NumberStep step, const QString& n, const Cursor& h) {
            auto number = numbering(st, step, n, h);
            // Another station takes the next number before this save's transaction begins.
            if (step == store::NumberStep::Take && otherTakes) {
                EXPECT_TRUE(core::nextDocumentNumber(store(), m_g, kSaleKind.numbering, core::CounterUse::Take, QDate(2026, 12, 1)));
            }
            return number;
        };
        Station& s = station(kind);
        newDocument(s, "C1", "W1", "50", {{"G1", "2"}});
        for (int i = 0; i < 2; ++i) {
            auto preview = s.doc->previewNumber();
            ASSERT_TRUE(preview) << preview.message().toStdString();
            EXPECT_EQ(*preview, c.first);   // a preview stores nothing
        }
        if (QByteArray(c.mode) == "0") {
            EXPECT_EQ(s.header().value("tradeno").toString(), c.first);   // shown from the start
        }
        const QString shown = s.header().value("tradeno").toString();

        EXPECT_FALSE(s.doc->save());
        EXPECT_EQ(count("st.outp"), 0);
        EXPECT_EQ(s.header().value("tradeno").toString(), shown);
        EXPECT_EQ(*s.doc->previewNumber(), c.first);   // handed back

        otherTakes = true;
        EXPECT_FALSE(s.doc->save());
        otherTakes = false;
        EXPECT_EQ(*s.doc->previewNumber(), c.afterGap);   // kept used: the other station's number follows it

        fails = false;
        const auto saved = s.doc->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(*saved, c.afterGap);
        EXPECT_EQ(s.header().value("tradeno").toString(), c.afterGap);
        EXPECT_EQ(storedLines("opitem", c.afterGap), QStringList{"G1:2"});
        expectBalancesMatchStoredDocuments();
    }

    // A date number a restored table holds already: refused, and the next
    // save takes the following one instead of the same again.
    m_stations.clear();
    m_g.setmark("", core::m241_outpmode, "2");
    add("st.outp", {{"tradeno", "2026120101"}});
    {
        Station& s = station(sale(m_g));
        newDocument(s, "C1", "W1", "50", {{"G1", "2"}});
        const auto refused = s.doc->save();
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.message().contains("此編號已存在檔內")) << refused.message().toStdString();
        const auto saved = s.doc->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_EQ(*saved, "2026120102");
    }

    // Typed numbers: stored as typed, no counter moved; a blank one is refused.
    m_g.setmark("", core::m241_outpmode, "1");
    const QString counter = scalarText("SELECT count(*) FROM st.stseqno", {}, 0) + scalarText("SELECT count(*) FROM st.oseqno", {}, 0);
    Station& s = station(sale(m_g));
    newDocument(s, "C1", "W1", "50", {{"G1", "2"}});
    EXPECT_EQ(s.header().value("tradeno").toString(), "");
    EXPECT_FALSE(s.doc->save());
    ASSERT_TRUE(s.header().setValue("tradeno", "T1"));
    const auto typed = s.doc->save();
    ASSERT_TRUE(typed) << typed.message().toStdString();
    EXPECT_EQ(*typed, "T1");
    EXPECT_EQ(scalarText("SELECT count(*) FROM st.stseqno", {}, 0) + scalarText("SELECT count(*) FROM st.oseqno", {}, 0), counter);
}

// A result wider than its field (N(13,3) stock, N(14,3) credit) fails the
// save on both engines with the field's width message, and nothing is written.
TEST_P(DocumentSetTest, IncrementsPastTheFieldWidthAreRefused)
{
    // Both engines name the field that would overflow.
    struct Case { const char* what; std::function<DocumentKind()> kind; const char* setUp; const char* lineWarehouse; const char* field = "quantity"; };
    for (const auto& c : std::vector<Case>{
             {"the goods total of a purchase", [this] { return purchase(m_g); }, "UPDATE st.goods SET quantity = 999999998 WHERE goodno = 'G1'", nullptr},
             {"a warehouse's stock of a sale", [this] { return sale(m_g); },
              "INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', -999999998)", nullptr},
             {"the warehouse a transfer brings to", [this] { return transfer(m_g); },
              "INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W2', 'G1', 999999998)", "W2"},
             {"the customer's credit", [this] { return sale(m_g); }, "UPDATE st.ctm SET usecredit = 9999999990 WHERE ctmno = 'C1'", nullptr, "usecredit"},
         }) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store().run(QString::fromLatin1(c.setUp)));
        auto snapshot = [&]() -> QString {
            return scalarText("SELECT sum(quantity) FROM st.goods") + u'/' + scalarText("SELECT sum(quantity) FROM st.dgoods") + u'/'
                + scalarText("SELECT count(*) FROM st.dgoods", {}, 0) + u'/' + scalarText("SELECT sum(usecredit) FROM st.ctm");
        };
        const QString before = snapshot();
        Station& s = station(c.kind());
        newDocument(s, "C1", "W1", "20", {{"G1", "5"}});
        if (c.lineWarehouse) {
            ASSERT_TRUE(s.lines().setValue("istno", c.lineWarehouse));
        }
        const auto saved = s.doc->save("Z1");
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.message().contains(QStringLiteral("欄位 %1 的資料超過欄寬").arg(QLatin1String(c.field)))) << saved.message().toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(count(s.header().view().baseTable), 0);
        EXPECT_EQ(count(s.lines().view().baseTable), 0);
        m_stations.clear();
        for (const char* undo : {"DELETE FROM st.dgoods", "UPDATE st.goods SET quantity = 0", "UPDATE st.ctm SET usecredit = 0"})
            ASSERT_TRUE(store().run(undo));
    }
}

VN_INSTANTIATE_ENGINES(DocumentSetTest);

} // namespace
} // namespace vn::trade
