// Views opened as cursors: parameters, buffering, write-back by row identity
// and changed fields, update conflicts, reading in pages, revert.
#include "fixture_defs.h"
#include "support/storefixture.h"

#include "store/buildprogram.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "store/rankindex.h"
#include "store/sqlitedriver.h"
#include "store/transaction.h"

#include <QSqlDriver>
#include <sqlite3.h>

using namespace vn::store;
using vn::test::heldRows;
using vn::test::StoreTest;

namespace {

TableDef lineTable()
{
    return TableBuilder("st", "opitem").c("tradeno", 10).n("line_no", 5, 1).c("goodno", 20).n("qty", 14, 4).m("rem")
        .tag("opitemn", {"tradeno", "line_no"});
}

DatabaseDef cursorFixture()
{
    DatabaseDef def = vn::test::fixtureSt();
    def.tables.append(lineTable);
    const TableDef ctm = vn::test::fixtureCustomer();
    def.views = {
        [ctm] { return ViewBuilder("st", "ctm_v", "st.ctm").allFieldsOf(ctm).orderBy("ctmno").updatable("st!ctm").key({"ctmno"}).build(); },
        [ctm] { return ViewBuilder("st", "ctm_sv", "st.ctm").allFieldsOf(ctm).where("ctmno >= :pkeyvalue").orderBy("ctmno").build(); },
        [ctm] { return ViewBuilder("st", "ctm_tv", "st.ctm").allFieldsOf(ctm).build(); },
        [] { return ViewBuilder("st", "outp_v", "st.outp").allFieldsOf(vn::test::fixtureDoc()).orderBy("tradeno").updatable("st!outp").key({"tradeno"}).build(); },
        [] {
            return ViewBuilder("st", "opitem_v", "st.opitem").allFieldsOf(lineTable()).where("tradeno = :outp_v.tradeno")
                .orderBy("line_no").updatable("st!opitem").key({"tradeno", "line_no"}).build();
        },
        // Every line by a key of two fields that many lines share.
        [] {
            return ViewBuilder("st", "opitem_uv", "st.opitem").allFieldsOf(lineTable()).orderBy("tradeno, line_no")
                .updatable("st!opitem").key({"tradeno", "line_no"}).build();
        },
        // Lines with the name of the customer their goods number names, if any.
        [ctm] {
            return ViewBuilder("st", "opitem_sv", "st.opitem").from("st.opitem LEFT JOIN st.ctm ON ctm.ctmno = opitem.goodno")
                .allFieldsOf(lineTable()).field("ctmname", "C(40)", "ctm.ctmname").orderBy("opitem.goodno").build();
        },
    };
    return def;
}

// The fixture's document: outp_v with its lines, numbered by the user.
DocumentKind fixtureDocument()
{
    DocumentKind kind;
    kind.headerView = QStringLiteral("outp_v");
    kind.numberField = QStringLiteral("tradeno");
    kind.lineSets = {{QStringLiteral("opitem_v"), QStringLiteral("tradeno")}};
    return kind;
}

} // namespace

class CursorTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(runBuildProgram(store(), cursorFixture(), {}));
    }
    void addCustomer(Store& s, const QString& no, const QString& name, const QString& tel = {})
    {
        ASSERT_TRUE(s.run("INSERT INTO st.ctm (ctmno, ctmname, tel1) VALUES (:n, :m, :t)", {{"n", no}, {"m", name}, {"t", tel}}));
    }
    // A second station: its own connection and session over the same data.
    struct Station {
        std::unique_ptr<Store> store;
        std::unique_ptr<DataSession> session;
    };
    Station station()
    {
        Station s;
        s.store = temp().openAnother();
        s.store->catalog().addDatabase(cursorFixture());
        s.session = std::make_unique<DataSession>(*s.store);
        return s;
    }
    QStringList codes(Cursor& c, const QString& field = "ctmno")
    {
        QStringList out;
        for (int i = 0; i < c.reccount(); ++i)
            out.append(c.valueAt(i, c.fieldIndex(field)).toString());
        return out;
    }
};

TEST_P(CursorTest, LookupListStartsAtTheStartKey)
{
    for (const char* no : {"C", "A", "B2", "B", "A9"})
        addCustomer(store(), QString::fromLatin1(no), QString());
    DataSession session(store());
    auto sv = session.openView("ctm_sv", Buffering::None, true);
    ASSERT_TRUE(sv);
    EXPECT_EQ((*sv)->reccount(), 0);
    session.pkeyvalue = QString();
    ASSERT_TRUE((*sv)->requery());
    EXPECT_EQ(codes(**sv), (QStringList{"A", "A9", "B", "B2", "C"}));
    session.pkeyvalue = QStringLiteral("B");
    ASSERT_TRUE((*sv)->requery());
    EXPECT_EQ(codes(**sv), (QStringList{"B", "B2", "C"}));
    session.pkeyvalue = QStringLiteral("Z");
    ASSERT_TRUE((*sv)->requery());
    EXPECT_EQ((*sv)->reccount(), 0);
    EXPECT_TRUE((*sv)->eof() && (*sv)->bof());
}

TEST_P(CursorTest, ReadOnlyViewsNeverReachTheTable)
{
    addCustomer(store(), "C001", "王小明");
    DataSession session(store());
    for (const char* name : {"ctm_sv", "ctm_tv"}) {
        Cursor* c = *session.openView(QString::fromLatin1(name), Buffering::Table);
        ASSERT_TRUE(c->appendBlank());
        ASSERT_TRUE(c->setValue("ctmno", "C999"));
        ASSERT_TRUE(c->setValue("ctmname", "新"));
        ASSERT_TRUE(c->first());
        ASSERT_TRUE(c->setValue("ctmname", "改名"));
        ASSERT_TRUE(c->deleteCurrent());
        ASSERT_TRUE(c->tableupdate(true, true));
        // The edits stay in the form's copy only.
        ASSERT_EQ(c->reccount(), 1);
        ASSERT_TRUE(c->first());
        EXPECT_EQ(c->value("ctmno").toString(), QStringLiteral("C999"));
    }
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), 1);
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm")->toString(), QStringLiteral("王小明"));
}

TEST_P(CursorTest, LastChangeOfAFieldConflictsButOtherFieldsMerge)
{
    addCustomer(store(), "C001", "王小明", "02-1111");
    DataSession a(store());
    Cursor* ca = *a.openView("ctm_v", Buffering::Row);
    Station b = station();
    Cursor* cb = *b.session->openView("ctm_v", Buffering::Row);

    ASSERT_TRUE(cb->setValue("tel1", "02-2222"));
    ASSERT_TRUE(cb->tableupdate(false));
    // A third station moves a balance by an increment meanwhile.
    Station c = station();
    ASSERT_TRUE(c.store->run("UPDATE st.ctm SET usecredit = round(usecredit + :d, 2) WHERE ctmno = 'C001'", {{"d", QVariant::fromValue(Decimal("150.25"))}}));

    ASSERT_TRUE(ca->setValue("ctmname", "王大明"));
    ASSERT_TRUE(ca->tableupdate(false));
    EXPECT_EQ(store().scalar("SELECT tel1 FROM st.ctm")->toString(), QStringLiteral("02-2222"));
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm")->toString(), QStringLiteral("王大明"));

    ASSERT_TRUE(ca->setValue("tel1", "02-3333"));
    const Status s = ca->tableupdate(false);
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.isConflict());
    EXPECT_EQ(ca->state(), RowState::Changed);     // the user's edit is kept for another try
    EXPECT_EQ(store().scalar("SELECT tel1 FROM st.ctm")->toString(), QStringLiteral("02-2222"));
    EXPECT_EQ(Decimal::fromDouble(store().scalar("SELECT usecredit FROM st.ctm")->toDouble(), 2), Decimal("150.25"));
    // What the store holds now, and what was fetched.
    EXPECT_EQ(ca->curValue("tel1")->toString(), QStringLiteral("02-2222"));
    EXPECT_EQ(ca->oldValue("tel1").toString(), QStringLiteral("02-1111"));
    // A forced write overwrites.
    ASSERT_TRUE(ca->tableupdate(false, true));
    EXPECT_EQ(store().scalar("SELECT tel1 FROM st.ctm")->toString(), QStringLiteral("02-3333"));
    EXPECT_EQ(Decimal::fromDouble(store().scalar("SELECT usecredit FROM st.ctm")->toDouble(), 2), Decimal("150.25"));
}

TEST_P(CursorTest, RowsWithEqualKeysAreWrittenByTheirOwnIdentity)
{
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('S1')"));
    for (const char* g : {"G1", "G2"})
        ASSERT_TRUE(store().run("INSERT INTO st.opitem (tradeno, line_no, goodno) VALUES ('S1', 1, :g)", {{"g", QString::fromLatin1(g)}}));
    DataSession session(store());
    ASSERT_TRUE(session.openView("outp_v", Buffering::Row));
    Cursor* lines = *session.openView("opitem_v", Buffering::Table);
    ASSERT_EQ(lines->reccount(), 2);
    ASSERT_TRUE(lines->go(2));
    const QString other = lines->valueAt(0, lines->fieldIndex("goodno")).toString();
    ASSERT_TRUE(lines->setValue("qty", "5"));
    ASSERT_TRUE(lines->tableupdate());
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.opitem WHERE qty = 5")->toInt(), 1);
    EXPECT_EQ(Decimal::fromDouble(store().scalar("SELECT qty FROM st.opitem WHERE goodno = :g", {{"g", other}})->toDouble(), 4), Decimal(0));
}

TEST_P(CursorTest, LineViewFollowsTheHeaderAfterRequery)
{
    for (const char* t : {"S1", "S2"})
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES (:t)", {{"t", QString::fromLatin1(t)}}));
    ASSERT_TRUE(store().run("INSERT INTO st.opitem (tradeno, line_no, goodno) VALUES ('S1', 2, 'B'), ('S1', 1, 'A'), ('S2', 1, 'C')"));
    DataSession session(store());
    Cursor* header = *session.openView("outp_v", Buffering::Row);
    Cursor* lines = *session.openView("opitem_v", Buffering::Table);
    EXPECT_EQ(codes(*lines, "goodno"), (QStringList{"A", "B"}));
    ASSERT_TRUE(header->next());
    EXPECT_EQ(codes(*lines, "goodno"), (QStringList{"A", "B"}));   // until requeried
    ASSERT_TRUE(lines->requery());
    EXPECT_EQ(codes(*lines, "goodno"), (QStringList{"C"}));
    // A new header: blank key, no lines.
    ASSERT_TRUE(header->appendBlank());
    ASSERT_TRUE(lines->requery());
    EXPECT_EQ(lines->reccount(), 0);
}

TEST_P(CursorTest, RevertRestoresTheFetchedValuesExactly)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, usecredit, datadate, rem, outside) "
                            "VALUES ('C1', '陳小美', 1234.56, '2024-05-21', :m, 1)", {{"m", QStringLiteral("第一行\n第二行")}}));
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::Row);
    const QVariantList before{c->value("ctmname"), c->value("usecredit"), c->value("datadate"), c->value("rem"), c->value("outside")};
    ASSERT_TRUE(c->setValues({{"ctmname", "林"}, {"usecredit", "9.99"}, {"datadate", QDate(2025, 1, 1)}, {"rem", "x"}, {"outside", false}}));
    EXPECT_EQ(c->state(), RowState::Changed);
    c->revert(false);
    const QVariantList after{c->value("ctmname"), c->value("usecredit"), c->value("datadate"), c->value("rem"), c->value("outside")};
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].toString(), before[i].toString()) << i;
    EXPECT_EQ(c->value("usecredit").value<Decimal>(), Decimal("1234.56"));
    EXPECT_EQ(c->value("datadate").toDate(), QDate(2024, 5, 21));
    EXPECT_EQ(c->state(), RowState::Clean);
}

TEST_P(CursorTest, AppendedThenDeletedIsNothing)
{
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::Table);
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValue("ctmno", "N1"));
    ASSERT_TRUE(c->deleteCurrent());
    EXPECT_EQ(c->reccount(), 0);
    EXPECT_EQ(c->pendingCount(), 0);
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), 0);
}

TEST_P(CursorTest, RowBufferingWritesWhenLeavingTheRowAndTableBufferingWaits)
{
    addCustomer(store(), "C1", "甲");
    addCustomer(store(), "C2", "乙");
    DataSession session(store());
    Cursor* row = *session.openView("ctm_v", Buffering::Row);
    ASSERT_TRUE(row->setValue("ctmname", "甲一"));
    ASSERT_TRUE(row->next());
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm WHERE ctmno = 'C1'")->toString(), QStringLiteral("甲一"));
    session.close("ctm_v");
    Cursor* table = *session.openView("ctm_v", Buffering::Table);
    ASSERT_TRUE(table->setValue("ctmname", "甲二"));
    ASSERT_TRUE(table->next());
    ASSERT_TRUE(table->setValue("ctmname", "乙二"));
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm WHERE ctmno = 'C1'")->toString(), QStringLiteral("甲一"));
    EXPECT_FALSE(table->requery());        // unsaved changes are not dropped by a requery
    ASSERT_TRUE(table->tableupdate());
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm WHERE ctmno = 'C2'")->toString(), QStringLiteral("乙二"));
}

TEST_P(CursorTest, AFailedSaveLeavesTheTableAndTheBufferAsTheyWere)
{
    addCustomer(store(), "C1", "甲");
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::Table);
    ASSERT_TRUE(c->setValue("ctmname", "改"));
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValue("ctmno", "C2"));
    {
        Transaction tx(store());
        ASSERT_TRUE(c->tableupdate());
        // Something later in the same save fails: nothing is committed.
    }
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), 1);
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm")->toString(), QStringLiteral("甲"));
    EXPECT_EQ(c->pendingCount(), 2);
    // The same save tried again succeeds.
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(c->pendingCount(), 0);
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
    ASSERT_TRUE(c->requery());
    EXPECT_EQ(codes(*c), (QStringList{"C1", "C2"}));
}

// Rows appended on a table-buffered set are written together, more than one
// statement holds: each takes the identity the store gave it, so a later
// change writes the row it was made on.
TEST_P(CursorTest, ManyAppendedRowsTakeTheirOwnIdentities)
{
    addCustomer(store(), "A0", "舊");
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::Table);
    const int rows = 250;
    for (int i = 1; i <= rows; ++i) {
        ASSERT_TRUE(c->appendBlank());
        ASSERT_TRUE(c->setValues({{"ctmno", QStringLiteral("N%1").arg(i, 3, 10, QChar(u'0'))}, {"ctmname", QStringLiteral("客%1").arg(i)}}));
    }
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(c->pendingCount(), 0);
    ASSERT_EQ(c->reccount(), rows + 1);
    for (int r = 2; r <= c->reccount(); ++r) {
        ASSERT_TRUE(c->go(r));
        const QString no = c->value("ctmno").toString();
        EXPECT_EQ(c->rowIdentity(), store().scalar("SELECT _rid FROM st.ctm WHERE ctmno = :n", {{"n", no}})->toLongLong()) << no.toStdString();
    }
    ASSERT_TRUE(c->go(201));
    const QString changed = c->value("ctmno").toString();
    ASSERT_TRUE(c->setValue("ctmname", "改"));
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(store().scalar("SELECT MIN(ctmno) || '/' || COUNT(*) FROM st.ctm WHERE ctmname = '改'")->toString(), changed + QStringLiteral("/1"));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), rows + 1);
}

TEST_P(CursorTest, ALargeTableOpensWithoutFetchingEveryRow)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000) "
                            "SELECT 'C' || (10000 + i), 'N' || i FROM c"));
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::Row);
    EXPECT_EQ(c->reccount(), 3000);
    EXPECT_LE(c->loadedRowCount(), 100);
    ASSERT_TRUE(c->last());
    EXPECT_EQ(c->value("ctmno").toString(), QStringLiteral("C13000"));
    auto found = c->locate("ctmno", "C11500");
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(c->recno(), 1500);
    found = c->locate("ctmno", "C114995");
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(c->value("ctmno").toString(), QStringLiteral("C11500"));
    EXPECT_LE(c->loadedRowCount(), 300);
    // Seek on a tag of the base table.
    auto sought = c->seek("ctmn", "C1299");
    ASSERT_TRUE(sought && *sought);
    EXPECT_EQ(c->value("ctmno").toString(), QStringLiteral("C12990"));
    sought = c->seek("ctmn", "X");
    ASSERT_TRUE(sought);
    EXPECT_FALSE(*sought);
    EXPECT_TRUE(c->eof());
}

TEST_P(CursorTest, AGrowingGridHoldsTheRowsReadAndGrowsAsItScrolls)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 250) "
                            "SELECT 'C' || (10000 + i), 'N' || i FROM c"));
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::None);
    c->setGrowing(true);
    // The first page only, uncounted; each fetch a page more, the short one last.
    EXPECT_EQ(c->rowCount(), 100);
    for (int shown : {200, 250}) {
        ASSERT_TRUE(c->canFetchMore({}));
        c->fetchMore({});
        EXPECT_EQ(c->rowCount(), shown);
    }
    EXPECT_FALSE(c->canFetchMore({}));
    EXPECT_EQ(c->valueAt(249, c->fieldIndex("ctmno")).toString(), "C10250");
    // Moving on past the rows shown brings the current row into the grid.
    ASSERT_TRUE(c->requery());
    EXPECT_EQ(c->rowCount(), 100);
    auto found = c->locate("ctmno", "C10180");
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(c->recno(), 180);
    EXPECT_GE(c->rowCount(), 180);
    EXPECT_EQ(c->data(c->index(179, c->fieldIndex("ctmno")), Qt::DisplayRole).toString(), "C10180");
    EXPECT_EQ(c->reccount(), 250);
    // go() needs no count for a row a page holds, and refuses one past the last.
    struct Go {
        int recno;
        bool ok;
        const char* at;
    };
    for (const Go& g : {Go{250, true, "C10250"}, Go{251, false, "C10250"}, Go{0, false, "C10250"}, Go{120, true, "C10120"}}) {
        ASSERT_TRUE(c->requery());
        if (g.recno == 120 || !g.ok)
            ASSERT_TRUE(c->go(250));
        EXPECT_EQ(bool(c->go(g.recno)), g.ok) << g.recno;
        EXPECT_EQ(c->value("ctmno").toString(), g.at) << g.recno;
    }
    // Off again: the model holds every row.
    c->setGrowing(false);
    EXPECT_EQ(c->rowCount(), 250);
}

TEST_P(CursorTest, AGrowingGridReadsOnFromAFoundRow)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 250) "
                            "SELECT 'C' || (10000 + i), 'N' || i FROM c"));
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::None);
    c->setGrowing(true);
    // A found row's page starts anywhere: here its rows end inside the
    // third page, which the grid's next fetch reads, and its rows are the last.
    auto found = c->requery("ctmno", "C10150");
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(c->recno(), 150);
    EXPECT_EQ(c->rowCount(), 249);
    ASSERT_TRUE(c->canFetchMore({}));
    c->fetchMore({});
    EXPECT_EQ(c->rowCount(), 250);
    EXPECT_FALSE(c->canFetchMore({}));
    for (int row : {148, 199, 200, 248, 249})
        EXPECT_EQ(c->valueAt(row, c->fieldIndex("ctmno")).toString(), QStringLiteral("C%1").arg(10001 + row)) << row;
    EXPECT_EQ(c->value("ctmno").toString(), "C10150");
    EXPECT_EQ(c->reccount(), 250);
}

// A find tells a growing grid only what changed: the rows it gains, or
// the new values of the rows it keeps; fewer rows than it shows reset it.
// Whichever way, each row the grid shows is the row at that number.
TEST_P(CursorTest, AGrowingGridIsToldWhatAFindChanged)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 250) "
                            "SELECT 'C' || (10000 + i), 'N' || i FROM c"));
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::None);
    c->setGrowing(true);
    int resets = 0, inserted = 0, changedTo = -1;
    QObject::connect(c, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(c, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    QObject::connect(c, &QAbstractItemModel::dataChanged, [&](const QModelIndex&, const QModelIndex& to) { changedTo = to.row(); });
    const int ctmno = c->fieldIndex("ctmno");
    auto shown = [&](int row) { return c->data(c->index(row, ctmno), Qt::DisplayRole).toString(); };
    struct Find {
        const char* key;
        const char* added;    // a customer this station adds first
        int recno, rows, resets, inserted, changedTo;
        const char* first;    // the grid's first row
    };
    for (const Find& f : {Find{"C10150", nullptr, 150, 249, 0, 149, 99, "C10001"}, Find{"C10200", nullptr, 200, 250, 0, 1, 248, "C10001"},
                          Find{"C10200", nullptr, 200, 250, 0, 0, 249, "C10001"}, Find{"C10050", nullptr, 50, 149, 1, 0, -1, "C10001"},
                          Find{"C10200", "C10000", 201, 251, 0, 102, 148, "C10000"}}) {
        resets = 0;
        inserted = 0;
        changedTo = -1;
        if (f.added)
            addCustomer(store(), f.added, "甲");
        auto found = c->requery("ctmno", QString::fromLatin1(f.key));
        ASSERT_TRUE(found && *found) << f.key;
        EXPECT_EQ(c->recno(), f.recno) << f.key;
        EXPECT_EQ(c->rowCount(), f.rows) << f.key;
        EXPECT_EQ(resets, f.resets) << f.key;
        EXPECT_EQ(inserted, f.inserted) << f.key;
        EXPECT_EQ(changedTo, f.changedTo) << f.key;
        EXPECT_EQ(shown(f.recno - 1), QString::fromLatin1(f.key)) << f.key;
        EXPECT_EQ(shown(0), QString::fromLatin1(f.first)) << f.key;
        EXPECT_EQ(shown(f.rows - 1), f.rows == f.recno + 99 ? QStringLiteral("C%1").arg(10000 + f.rows - (f.added ? 1 : 0)) : QStringLiteral("C10250"))
            << f.key;
    }
}

TEST_P(CursorTest, NavigationSetsBofAndEof)
{
    addCustomer(store(), "C1", "甲");
    addCustomer(store(), "C2", "乙");
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::None);
    EXPECT_EQ(c->recno(), 1);
    ASSERT_TRUE(c->previous());
    EXPECT_TRUE(c->bof());
    EXPECT_EQ(c->value("ctmno").toString(), QStringLiteral("C1"));
    ASSERT_TRUE(c->last());
    ASSERT_TRUE(c->next());
    EXPECT_TRUE(c->eof());
    EXPECT_EQ(c->value("ctmno").toString(), QString());
    // Buffering none: every change is written at once.
    ASSERT_TRUE(c->first());
    ASSERT_TRUE(c->setValue("tel1", "1"));
    EXPECT_EQ(store().scalar("SELECT tel1 FROM st.ctm WHERE ctmno = 'C1'")->toString(), QStringLiteral("1"));
    ASSERT_TRUE(c->deleteCurrent());
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm")->toInt(), 1);
    EXPECT_FALSE(session.openView("ctm_v", Buffering::None));   // the alias is open already
}

TEST_P(CursorTest, AGridShowsAndEditsTheCursorAsItsModel)
{
    addCustomer(store(), "C1", "甲");
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::Table);
    Cursor* sv = *session.openView("ctm_sv", Buffering::None);
    const int name = c->fieldIndex("ctmname");
    const QModelIndex cell = c->index(0, name);
    EXPECT_EQ(c->rowCount(), 1);
    EXPECT_EQ(c->columnCount(), c->view().fields.size());
    EXPECT_EQ(c->headerData(name, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ctmname"));
    EXPECT_EQ(c->data(cell, Qt::DisplayRole).toString(), QStringLiteral("甲"));
    EXPECT_TRUE(c->flags(cell) & Qt::ItemIsEditable);
    EXPECT_TRUE(sv->flags(sv->index(0, name)) & Qt::ItemIsEditable);   // a local rowset is editable too
    EXPECT_TRUE(c->setData(cell, QStringLiteral("乙"), Qt::EditRole));
    EXPECT_FALSE(c->setData(c->index(0, c->fieldIndex("ctmno")), QStringLiteral("C12345678901"), Qt::EditRole));   // too wide
    EXPECT_EQ(c->state(0), RowState::Changed);
    EXPECT_EQ(c->data(c->index(0, c->fieldIndex("usecredit")), Qt::DisplayRole).toString(), QStringLiteral("0.00"));
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm")->toString(), QStringLiteral("乙"));
}

TEST_P(CursorTest, SeveralFieldsOfARowSetAtOnceOrNotAtAll)
{
    addCustomer(store(), "C1", "甲");
    addCustomer(store(), "C2", "乙");
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::Table);
    const int name = c->fieldIndex("ctmname"), credit = c->fieldIndex("usecredit"), no = c->fieldIndex("ctmno");
    int signals = 0, firstColumn = -1, lastColumn = -1;
    QObject::connect(c, &QAbstractItemModel::dataChanged, c, [&](const QModelIndex& a, const QModelIndex& b) {
        ++signals;
        firstColumn = a.column();
        lastColumn = b.column();
    });
    // Values a row already holds change nothing and tell nothing.
    ASSERT_TRUE(c->setValuesAt(1, {{name, QStringLiteral("乙")}, {no, QStringLiteral("C2")}}));
    EXPECT_EQ(c->state(1), RowState::Clean);
    EXPECT_EQ(signals, 0);
    // A refused value (too wide) leaves every field of the row as it was.
    EXPECT_FALSE(c->setValuesAt(1, {{name, QStringLiteral("丙")}, {no, QStringLiteral("C12345678901")}}));
    EXPECT_EQ(c->valueAt(1, name).toString(), QStringLiteral("乙"));
    EXPECT_EQ(c->state(1), RowState::Clean);
    EXPECT_EQ(signals, 0);
    // Fields set together: one signal over the columns they span, and the row is written as edited.
    ASSERT_TRUE(c->setValuesAt(1, {{credit, "12.5"}, {name, QStringLiteral("丙")}}));
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(firstColumn, std::min(name, credit));
    EXPECT_EQ(lastColumn, std::max(name, credit));
    EXPECT_EQ(c->state(1), RowState::Changed);
    EXPECT_EQ(c->state(0), RowState::Clean);
    EXPECT_EQ(c->valueAt(1, credit).value<Decimal>(), Decimal("12.50"));
    EXPECT_FALSE(c->setValuesAt(2, {{name, QStringLiteral("丁")}}));   // no such row
    EXPECT_FALSE(c->setValuesAt(0, {{int(c->view().fields.size()), 1}}));
    ASSERT_TRUE(c->go(1));
    ASSERT_TRUE(c->deleteCurrent());
    EXPECT_FALSE(c->setValuesAt(0, {{name, QStringLiteral("戊")}}));   // a deleted row
    c->revert(true);
    EXPECT_EQ(c->state(0), RowState::Clean);
    ASSERT_TRUE(c->setValuesAt(1, {{name, QStringLiteral("丁")}, {credit, "12.5"}}));
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm WHERE ctmno = 'C2'")->toString(), QStringLiteral("丁"));
    EXPECT_EQ(Decimal::parse(store().scalar("SELECT usecredit FROM st.ctm WHERE ctmno = 'C2'")->toString())->rounded(2), Decimal("12.50"));
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm WHERE ctmno = 'C1'")->toString(), QStringLiteral("甲"));
}

// A row as read compares each value set on it by the field's kind: a value
// it holds (given as another kind, or untrimmed) leaves it as read, and any
// other value makes it an edit that reads back as set.
TEST_P(CursorTest, AValueARowHoldsLeavesItAsReadWhateverTheFieldsKind)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, tel1, usecredit, qty, datadate, outside, rem, seqno)"
                            " VALUES ('C1', :n, '', 12.5, 0, :d, 1, 'memo', 7)",
                            {{"n", QStringLiteral("甲")}, {"d", QDate(2026, 1, 2)}}));
    struct Case {
        const char* field;
        QVariant held, other;
    };
    const Case cases[] = {
        {"ctmname", QStringLiteral("甲"), QStringLiteral("乙")},
        {"ctmname", QStringLiteral("甲 "), QStringLiteral("甲乙")},
        {"tel1", QString(), QStringLiteral("0")},
        {"usecredit", QStringLiteral("12.50"), QVariant::fromValue(Decimal("12.51"))},
        {"usecredit", 12.5, QStringLiteral("-12.5")},
        {"qty", 0, QStringLiteral("0.0001")},
        {"datadate", QDate(2026, 1, 2), QDate(2026, 1, 3)},
        {"outside", true, false},
        {"rem", QStringLiteral("memo"), QStringLiteral("Memo")},
        {"seqno", 7, 8},
    };
    auto same = [](const QVariant& a, const QVariant& b) {
        return a.metaType() == QMetaType::fromType<Decimal>() ? a.value<Decimal>() == b.value<Decimal>() : a == b;
    };
    DataSession session(store());
    Cursor* c = *session.openView("ctm_v", Buffering::Table);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        ASSERT_TRUE(c->requery());
        const int column = c->fieldIndex(QLatin1String(k.field));
        const QVariant before = c->valueAt(0, column);
        ASSERT_TRUE(c->setValuesAt(0, {{column, k.held}}));
        EXPECT_EQ(c->state(0), RowState::Clean);
        EXPECT_EQ(c->pendingCount(), 0);
        ASSERT_TRUE(c->setValuesAt(0, {{column, k.other}}));
        EXPECT_EQ(c->state(0), RowState::Changed);
        EXPECT_TRUE(same(c->valueAt(0, column), *c->view().fields[column].type.coerce(k.other)));
        c->revert(true);
        EXPECT_TRUE(same(c->valueAt(0, column), before));
    }
}

namespace {

// n lines numbered "T" and 10000 + i / 6, line i % 2 + 1, so three lines share
// each key; goodno "G<i>" names each line.
void addLines(Store& s, int n)
{
    ASSERT_TRUE(s.run("INSERT INTO st.opitem (tradeno, line_no, goodno) "
                      "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < :last) "
                      "SELECT 'T' || (10000 + i / 6), i % 2 + 1, 'G' || i FROM c",
                      {{"last", n - 1}}));
}

// Their goodno in the view's order: by number, line, then as stored.
QStringList lineOrder(int n)
{
    std::vector<std::tuple<int, int, int>> keys;
    for (int i = 0; i < n; ++i)
        keys.emplace_back(i / 6, i % 2 + 1, i);
    std::sort(keys.begin(), keys.end());
    QStringList out;
    for (const auto& k : keys)
        out.append(QStringLiteral("G%1").arg(std::get<2>(k)));
    return out;
}

} // namespace

TEST_P(CursorTest, PagesFollowTheOrderKeyAcrossPageBoundariesAndEqualKeys)
{
    constexpr int n = 1500;
    addLines(store(), n);
    const QStringList order = lineOrder(n);
    DataSession session(store());
    Cursor* c = *session.openView("opitem_uv", Buffering::Table);
    EXPECT_EQ(c->loadedRowCount(), 100);

    // row: the expected place in the order, -1 past the last row.
    struct Step { const char* op; const char* arg; int row; bool bof; bool found = true; };
    const Step steps[] = {
        {"first", "", 0, false},
        {"previous", "", 0, true},
        {"next", "", 1, false},
        {"go", "100", 99, false},          // the first page's last row; its key goes on in the next page
        {"next", "", 100, false},
        {"next", "", 101, false},
        {"previous", "", 100, false},
        {"previous", "", 99, false},
        {"go", "751", 750, false},         // a page read by its place
        {"previous", "", 749, false},      // and the page before it
        {"last", "", n - 1, false},
        {"next", "", -1, false},
        {"next", "", -1, false},
        {"previous", "", n - 1, false},
        {"locate", "T10100", 600, false},
        {"previous", "", 599, false},
        {"locate", "T10116", 696, false},  // its lines span a page boundary
        {"next", "", 697, false},
        {"next", "", 698, false},
        {"next", "", 699, false},
        {"next", "", 700, false},
        {"locate", "", 0, false},          // before the first key
        {"locate", "T10116", 696, false},
        {"locate", "U", 696, false, false},  // after the last key: stays put
        {"previous", "", 695, false},
    };
    for (const Step& st : steps) {
        const QString op = QString::fromLatin1(st.op), arg = QString::fromUtf8(st.arg);
        Status moved;
        if (op == u"first")
            moved = c->first();
        if (op == u"last")
            moved = c->last();
        if (op == u"next")
            moved = c->next();
        if (op == u"previous")
            moved = c->previous();
        if (op == u"go")
            moved = c->go(arg.toInt());
        ASSERT_TRUE(moved) << st.op;
        if (op == u"locate") {
            auto found = c->locate("tradeno", arg);
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, st.found) << st.op << ' ' << st.arg;
        }
        const QString where = QStringLiteral("%1 %2").arg(op, arg);
        EXPECT_EQ(c->eof(), st.row < 0) << qPrintable(where);
        EXPECT_EQ(c->bof(), st.bof) << qPrintable(where);
        EXPECT_EQ(c->value("goodno").toString(), st.row < 0 ? QString() : order[st.row]) << qPrintable(where);
        EXPECT_EQ(c->recno(), st.row < 0 ? n + 1 : st.row + 1) << qPrintable(where);
    }
    EXPECT_EQ(c->reccount(), n);

    // Every row once, forwards and backwards, with a bounded number in memory.
    QStringList forwards, backwards;
    ASSERT_TRUE(c->first());
    while (!c->eof()) {
        forwards.append(c->value("goodno").toString());
        ASSERT_TRUE(c->next());
    }
    EXPECT_EQ(forwards, order);
    EXPECT_LE(c->loadedRowCount(), 1200);
    ASSERT_TRUE(c->last());
    while (!c->bof()) {
        backwards.prepend(c->value("goodno").toString());
        ASSERT_TRUE(c->previous());
    }
    EXPECT_EQ(backwards, order);
    EXPECT_LE(c->loadedRowCount(), 1200);
    // A grid reads rows by number, scrolling down or far from the current row.
    const int goodno = c->fieldIndex("goodno");
    QStringList scrolled;
    for (int i = 0; i < n; ++i)
        scrolled.append(c->valueAt(i, goodno).toString());
    EXPECT_EQ(scrolled, order);
    EXPECT_LE(c->loadedRowCount(), 1200);
    for (int i : {1234, 5, 777, 1499})
        EXPECT_EQ(c->valueAt(i, goodno).toString(), order[i]);
    EXPECT_EQ(c->value("goodno").toString(), order[0]);
}

// Right after the last row is reached in a view not yet counted, the rows
// of that last page are reached by their numbers, and so are rows before it.
TEST_P(CursorTest, RowsAreReachedByNumberRightAfterTheLastBeforeAnyCount)
{
    constexpr int n = 250;
    addLines(store(), n);
    const QStringList order = lineOrder(n);
    DataSession session(store());
    Cursor* c = *session.openView("opitem_uv", Buffering::Table);
    ASSERT_TRUE(c->last());
    for (int row : {n - 1, n - 50, 120, 1, n}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(c->go(row));
        EXPECT_EQ(c->recno(), row);
        EXPECT_EQ(c->value("goodno").toString(), order[row - 1]);
    }
}

TEST_P(CursorTest, RowsEditedOrAppendedWhilePagedKeepTheirEditsUntilWritten)
{
    constexpr int n = 1500;
    addLines(store(), n);
    const QStringList order = lineOrder(n);
    DataSession session(store());
    Cursor* c = *session.openView("opitem_uv", Buffering::Table);
    ASSERT_TRUE(c->go(150));
    ASSERT_TRUE(c->setValue("qty", "7"));
    // Its page leaves memory and is read again: the edit is still there.
    ASSERT_TRUE(c->last());
    ASSERT_TRUE(c->first());
    for (int i = 1; i < 150; ++i)
        ASSERT_TRUE(c->next());
    EXPECT_EQ(c->value("goodno").toString(), order[149]);
    EXPECT_EQ(c->value("qty").value<Decimal>(), Decimal(7));
    EXPECT_EQ(c->state(), RowState::Changed);
    EXPECT_EQ(c->state(149), RowState::Changed);
    EXPECT_EQ(c->state(148), RowState::Clean);

    // An appended row follows every stored row until it is written.
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValues({{"tradeno", "T10100"}, {"line_no", 1}, {"goodno", "NEW"}}));
    EXPECT_EQ(c->recno(), n + 1);
    EXPECT_EQ(c->reccount(), n + 1);
    EXPECT_EQ(c->pendingCount(), 2);
    ASSERT_TRUE(c->previous());
    EXPECT_EQ(c->value("goodno").toString(), order[n - 1]);
    ASSERT_TRUE(c->next());
    EXPECT_EQ(c->value("goodno").toString(), QStringLiteral("NEW"));
    ASSERT_TRUE(c->next());
    EXPECT_TRUE(c->eof());

    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(c->pendingCount(), 0);
    EXPECT_EQ(store().scalar("SELECT qty FROM st.opitem WHERE goodno = :g", {{"g", order[149]}})->toDouble(), 7.0);
    // Read again, the new row stands in the order: after the other lines of its key.
    ASSERT_TRUE(c->requery());
    EXPECT_EQ(c->reccount(), n + 1);
    ASSERT_TRUE(*c->locate("tradeno", "T10100"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(c->next());
    EXPECT_EQ(c->value("goodno").toString(), QStringLiteral("NEW"));
    EXPECT_EQ(c->recno(), 604);

    // Another station's new row shows after a requery.
    Station b = station();
    ASSERT_TRUE(b.store->run("INSERT INTO st.opitem (tradeno, line_no, goodno) VALUES ('T0', 1, 'FIRST')"));
    ASSERT_TRUE(c->requery());
    EXPECT_EQ(c->value("goodno").toString(), QStringLiteral("FIRST"));
    EXPECT_EQ(c->reccount(), n + 2);
    EXPECT_TRUE(c->previous() && c->bof());
}

TEST_P(CursorTest, APartnerThatIsNotThereReadsAsNoValueNotAsEmptyText)
{
    addCustomer(store(), "C1", "甲");
    addCustomer(store(), "C2", "");
    ASSERT_TRUE(store().run("INSERT INTO st.opitem (tradeno, goodno) VALUES ('S1', 'C1'), ('S1', 'C2'), ('S1', 'X')"));
    DataSession session(store());
    // Read with every page, and read for the row asked of when pages carry other fields only.
    for (const QStringList& pageFields : {QStringList{}, QStringList{"tradeno"}}) {
        Cursor* c = *session.openView("opitem_sv", Buffering::None, true, pageFields.join(u'_') + "_sv");
        ASSERT_TRUE(c->setPageFields(pageFields));
        ASSERT_TRUE(c->requery());
        struct Case { const char* goodno; bool stored; const char* name; };
        for (const Case& k : {Case{"C1", true, "甲"}, Case{"C2", true, ""}, Case{"X", false, ""}}) {
            ASSERT_TRUE(*c->locate("goodno", QString::fromLatin1(k.goodno)));
            const QVariant name = c->value("ctmname");
            EXPECT_EQ(name.isValid(), k.stored) << k.goodno;
            EXPECT_EQ(name.toString(), QString::fromUtf8(k.name)) << k.goodno;
            // A grid shows no value blank.
            const QModelIndex cell = c->index(c->recno() - 1, c->fieldIndex("ctmname"));
            EXPECT_EQ(c->data(cell, Qt::DisplayRole).toString(), QString::fromUtf8(k.name)) << k.goodno;
        }
    }
}

TEST_P(CursorTest, AnOpenListHoldsNoReadWhileAnotherStationCommits)
{
    addLines(store(), 1500);
    DataSession session(store());
    Cursor* c = *session.openView("opitem_sv", Buffering::None);
    StoreConfig quick = temp().config;
    quick.busyTimeoutMs = 200;
    auto other = Store::open(quick);
    ASSERT_TRUE(other);
    for (int i = 0; i < 1500; ++i) {
        ASSERT_TRUE(c->next());
        if (i % 250 == 0) {
            Transaction tx(**other);
            ASSERT_TRUE(tx.status());
            ASSERT_TRUE((*other)->run("UPDATE st.opitem SET qty = qty + 1 WHERE goodno = 'G1'"));
            ASSERT_TRUE(tx.commit()) << i;
        }
    }
    EXPECT_TRUE(c->eof());
}

TEST_P(CursorTest, APageThatFailsPartWayIsNoPage)
{
    for (const char* no : {"C1", "C2", "C3", "C4", "C5"})
        addCustomer(store(), QString::fromLatin1(no), QString());
    // The third customer's value fails as its row is made (the absolute
    // value of the smallest integer), after the rows before it came.
    const ViewDef failing = ViewBuilder("st", "ctm_fv", "st.ctm")
                                .fieldsOf(vn::test::fixtureCustomer(), {"ctmno"})
                                .field("n", "N(20)", "abs(CASE WHEN ctmno = 'C3' THEN -9223372036854775807 - 1 ELSE 1 END)")
                                .orderBy("ctmno")
                                .build();
    DataSession session(store());
    auto c = session.openViewDef(failing, Buffering::None, true);
    ASSERT_TRUE(c) << c.message().toStdString();
    EXPECT_FALSE((*c)->requery());
    EXPECT_LT((*c)->reccount(), 3);
}

// Rows their owner stored itself are taken back as a read would give them:
// in the view's order, with their row identities and values, and nothing
// read. One stored row read again by its identity shows what the store
// holds now and stands alone, its neighbours read as the cursor moves.
TEST_P(CursorTest, StoredRowsAreTakenBackAsReadAndOneRowIsReadAgainAlone)
{
    for (const char* t : {"S1", "S2", "S3"})
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES (:t)", {{"t", QString::fromLatin1(t)}}));
    DataSession session(store());
    Cursor* header = *session.openView("outp_v", Buffering::Row);
    ASSERT_TRUE(header->next());
    Cursor* lines = *session.openView("opitem_v", Buffering::Table);
    const ViewDef& view = lines->view();
    QVector<Cursor::StoredRow> stored;
    struct Line { int no; const char* goods; const char* qty; const char* rem; };
    for (const Line& l : {Line{2, "B", "1.25", "x"}, Line{1, "A", "3", ""}, Line{2, "A", "0", "備註"}}) {
        const QVariantMap values{{"tradeno", "S2"}, {"line_no", l.no}, {"goodno", l.goods}, {"qty", QVariant::fromValue(Decimal(l.qty))}, {"rem", l.rem}};
        Cursor::StoredRow row;
        for (const ViewField& f : view.fields)
            row.values.append(store().dialect().toSql(f.type, *f.type.coerce(values.value(f.name))));
        auto q = store().exec("INSERT INTO st.opitem (tradeno, line_no, goodno, qty, rem) VALUES (:t, :n, :g, :q, :r) RETURNING _rid",
                              {{"t", values["tradeno"]}, {"n", row.values[view.fieldIndex("line_no")]}, {"g", l.goods},
                               {"q", row.values[view.fieldIndex("qty")]}, {"r", l.rem}});
        ASSERT_TRUE(q && q->next());
        row.rid = q->value(0).toLongLong();
        stored.append(row);
    }
    ASSERT_TRUE(lines->takeStored(stored));
    EXPECT_EQ(lines->recno(), 1);
    EXPECT_EQ(codes(*lines, "goodno"), (QStringList{"A", "B", "A"}));
    const auto taken = heldRows(*lines);
    ASSERT_TRUE(lines->requery());
    EXPECT_EQ(taken, heldRows(*lines));
    // Edits are never dropped by a take-back.
    ASSERT_TRUE(lines->appendBlank());
    EXPECT_FALSE(lines->takeStored({}));
    lines->revert();

    const qint64 s2 = header->rowIdentity();
    ASSERT_TRUE(store().run("UPDATE st.outp SET amount = 7 WHERE tradeno = 'S2'"));
    ASSERT_TRUE(header->last());
    auto found = header->requeryRow(s2);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(header->value("tradeno").toString(), "S2");
    EXPECT_EQ(header->value("amount").value<Decimal>().toString(2), "7.00");
    EXPECT_EQ(header->loadedRowCount(), 1);
    EXPECT_EQ(header->recno(), 2);
    ASSERT_TRUE(header->next());
    EXPECT_EQ(header->value("tradeno").toString(), "S3");
    ASSERT_TRUE(header->requeryRow(s2));
    ASSERT_TRUE(header->previous());
    EXPECT_EQ(header->value("tradeno").toString(), "S1");
    ASSERT_TRUE(store().run("DELETE FROM st.outp WHERE tradeno = 'S2'"));
    found = header->requeryRow(s2);
    ASSERT_TRUE(found);
    EXPECT_FALSE(*found);
    EXPECT_TRUE(header->eof());
}

// A document's lines go in through a statement made once and run again
// with each save's values: documents of one, two and again one line (the
// third reusing the first one's statement) each store their own lines
// alone, and the entry shows after each save what a read of them gives.
TEST_P(CursorTest, EachSaveStoresItsOwnLinesThroughTheStatementItReuses)
{
    DataSession session(store());
    DocumentSet doc(session, fixtureDocument());
    ASSERT_TRUE(doc.open());
    struct Line { const char* goods; const char* qty; };
    struct Saved { const char* number; QList<Line> lines; QStringList stored; };
    const QList<Saved> saves{{"N1", {{"A", "1.5"}}, {"A=15000"}},
                             {"N2", {{"B", "2"}, {"C", "0.25"}}, {"B=20000", "C=2500"}},
                             {"N3", {{"D", "7.0001"}}, {"D=70001"}}};
    for (const Saved& s : saves) {
        ASSERT_TRUE(doc.appendNew());
        for (int k = 0; k < s.lines.size(); ++k) {
            ASSERT_TRUE(doc.lines()->appendBlank());
            ASSERT_TRUE(doc.lines()->setValues({{"line_no", k + 1}, {"goodno", s.lines[k].goods}, {"qty", QVariant::fromValue(Decimal(s.lines[k].qty))}}));
        }
        auto saved = doc.save(QString::fromLatin1(s.number));
        ASSERT_TRUE(saved) << saved.message().toStdString();
        const auto shown = heldRows(*doc.lines());
        EXPECT_EQ(shown.size(), s.lines.size()) << s.number;
        ASSERT_TRUE(doc.lines()->requery());
        EXPECT_EQ(shown, heldRows(*doc.lines())) << s.number;
    }
    for (const Saved& s : saves) {
        auto q = store().exec("SELECT goodno, CAST(round(qty * 10000) AS INTEGER) FROM st.opitem WHERE tradeno = :t ORDER BY line_no",
                              {{"t", QString::fromLatin1(s.number)}});
        ASSERT_TRUE(q);
        QStringList stored;
        while (q->next())
            stored << q->value(0).toString().trimmed() + u'=' + q->value(1).toString();
        EXPECT_EQ(stored, s.stored) << s.number;
    }
}

// A list that reads only the fields it shows with each page still shows
// every field of every row: the rest of a row is read by its identity when
// first asked for, once, and the fields the page read stay as it read them.
TEST_P(CursorTest, AListReadingSomeFieldsPerPageShowsEveryFieldOfEveryRow)
{
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, tel1, usecredit, datadate, rem, seqno) "
                            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 250) "
                            "SELECT 'C' || (10000 + i), 'N' || i, 'T' || (i % 7), i * 1.25, "
                            "'2024-01-' || CASE WHEN i % 28 < 9 THEN '0' ELSE '' END || (1 + i % 28), 'R' || i, i FROM c"));
    DataSession session(store());
    Cursor* whole = *session.openView("ctm_v", Buffering::Table, false, "whole");
    Cursor* some = *session.openView("ctm_v", Buffering::Table, true, "some");
    EXPECT_FALSE(some->setPageFields({"ctmname", "nosuchfield"}));
    ASSERT_TRUE(some->setPageFields({"ctmname"}));
    ASSERT_TRUE(some->requery());
    EXPECT_FALSE(some->setPageFields({}));   // rows are read
    EXPECT_EQ(heldRows(*some), heldRows(*whole));

    // Another station changes rows after the pages were read.
    ASSERT_TRUE(some->requery());
    ASSERT_TRUE(store().run("UPDATE st.ctm SET ctmname = 'X', tel1 = 'new' WHERE ctmno IN ('C10002', 'C10003')"));
    ASSERT_TRUE(store().run("DELETE FROM st.ctm WHERE ctmno = 'C10004'"));
    ASSERT_TRUE(some->go(2));
    EXPECT_EQ(some->value("ctmname").toString(), "N2");
    EXPECT_EQ(some->value("tel1").toString(), "new");
    ASSERT_TRUE(store().run("UPDATE st.ctm SET tel1 = 'newer' WHERE ctmno = 'C10002'"));
    EXPECT_EQ(some->value("tel1").toString(), "new");   // read once
    // A row gone from the store keeps what its page read, and has no value for the rest.
    EXPECT_EQ(some->valueAt(3, some->fieldIndex("ctmno")).toString(), "C10004");
    EXPECT_FALSE(some->valueAt(3, some->fieldIndex("tel1")).isValid());
    EXPECT_TRUE(some->readStatus());

    // Edits and write-back of rows whose other fields were not read yet:
    // a field the page read is compared with the value it read, so a row
    // changed by the other station since is an update conflict.
    ASSERT_TRUE(some->go(3));
    ASSERT_TRUE(some->setValue("ctmname", "Y"));
    EXPECT_FALSE(some->tableupdate());
    some->revert();
    ASSERT_TRUE(some->go(5));
    EXPECT_EQ(some->oldValue("usecredit").value<Decimal>().toString(2), "6.25");
    ASSERT_TRUE(some->setValue("rem", "changed"));
    ASSERT_TRUE(some->go(6));
    ASSERT_TRUE(some->deleteCurrent());
    ASSERT_TRUE(some->tableupdate());
    EXPECT_EQ(store().scalar("SELECT rem || '/' || tel1 || '/' || seqno FROM st.ctm WHERE ctmno = 'C10005'")->toString(), "changed/T5/5");
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm WHERE ctmno = 'C10006'")->toInt(), 0);
    ASSERT_TRUE(whole->requery());
    ASSERT_TRUE(some->requery());
    EXPECT_EQ(heldRows(*some), heldRows(*whole));
}

// A cursor ordered again in place holds the rows a new cursor over the
// view in that order holds, at the same places (read from the top, by a
// find, counted from the store's sample of a long order), with the page
// reading the new order's field; also after another station's inserts and
// deletes. An order it cannot take, and unwritten edits, leave it as it was.
TEST_P(CursorTest, AnOrderChangedInPlaceHoldsWhatANewCursorHolds)
{
    store().ranks().setSampling(8, 30);
    // Names shared by many rows, empty ones, ASCII and Chinese; telephone
    // numbers in the other direction.
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, tel1, seqno) "
                            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 260) "
                            "SELECT 'C' || (10000 + i), CASE WHEN i % 9 = 0 THEN '' WHEN i % 2 = 0 THEN '客' || (i % 13) ELSE 'N' || (i % 17) END, "
                            "'T' || (1000 - i % 50), i FROM c"));
    DataSession session(store());
    ViewDef byCode = *store().catalog().view("ctm_v");
    byCode.props.sendUpdates = false;
    Cursor* held = *session.openViewDef(byCode, Buffering::None, true, "held");
    ASSERT_TRUE(held->setPageFields({"tel1"}));
    ASSERT_TRUE(held->requery());
    auto fresh = [&](const QString& order) {
        ViewDef v = byCode;
        v.orderBy = order;
        session.close("fresh");
        Cursor* c = *session.openViewDef(v, Buffering::None, true, "fresh");
        EXPECT_TRUE(c->setPageFields({"tel1"}));
        EXPECT_TRUE(c->requery());
        return c;
    };
    auto same = [&](const QString& order, const char* find) {
        SCOPED_TRACE(order.toStdString());
        ASSERT_TRUE(held->reorder(order));
        EXPECT_EQ(held->view().orderBy, order);
        Cursor* other = fresh(order);
        EXPECT_EQ(heldRows(*held), heldRows(*other));
        // A find, then its place: twice, so that the second is counted from a sample.
        const QString field = order.section(u',', 0, 0).trimmed();
        for (int round = 0; round < 2; ++round)
            for (Cursor* c : {held, other}) {
                auto found = c->requery(field, QString::fromUtf8(find));
                ASSERT_TRUE(found);
                EXPECT_TRUE(*found);
            }
        EXPECT_EQ(held->recno(), other->recno());
        EXPECT_EQ(held->rowIdentity(), other->rowIdentity());
        EXPECT_EQ(held->reccount(), other->reccount());
        for (int row : {1, 120, 255})
            EXPECT_EQ(held->valueAt(row, held->fieldIndex("ctmno")), other->valueAt(row, other->fieldIndex("ctmno"))) << row;
    };
    same("ctmname", "N5");
    same("tel1", "T0970");
    same("ctmname", "客");
    {
        // Another station's rows: some new (one among equal names), some gone.
        Station s = station();
        for (int i = 0; i < 12; ++i)
            addCustomer(*s.store, QStringLiteral("D%1").arg(i), i % 2 ? QStringLiteral("N5") : QStringLiteral("客%1").arg(i), "T0990");
        ASSERT_TRUE(s.store->run("DELETE FROM st.ctm WHERE seqno % 11 = 0"));
    }
    same("tel1", "T0990");
    same("ctmno", "C10100");
    same("ctmname", "N5");

    // An order the view cannot take: the order and the rows stay.
    const QList<QVariantList> before = heldRows(*held);
    EXPECT_FALSE(held->reorder("nosuchfield"));
    EXPECT_EQ(held->view().orderBy, "ctmname");
    EXPECT_EQ(heldRows(*held), before);
    // Unwritten edits are neither lost nor reordered.
    Cursor* edited = *session.openView("ctm_v", Buffering::Table, false, "edited");
    ASSERT_TRUE(edited->setValue("ctmname", "ZZ"));
    EXPECT_FALSE(edited->reorder("ctmname"));
    EXPECT_EQ(edited->value("ctmname").toString(), "ZZ");
    EXPECT_EQ(edited->view().orderBy, "ctmno");
}

// A page's values are kept as the engine gave them and converted when
// read: a value read late (after other pages were read and another station
// changed every row) equals the one a read at once gave, for every kind of
// field, on either side of a page boundary, with and without the page
// reading only some fields.
TEST_P(CursorTest, ValuesReadLateFromAPageEqualThoseReadAtOnce)
{
    // Texts in Chinese, ASCII, empty and with a character beyond the basic
    // plane; amounts below zero and with more decimals than the field;
    // dates across a year end and empty; both truths; memos over lines;
    // integers of either sign.
    ASSERT_TRUE(store().run(
        "INSERT INTO st.ctm (ctmno, ctmname, tel1, usecredit, qty, datadate, outside, rem, seqno) "
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 250) "
        "SELECT 'C' || (10000 + i), "
        "CASE i % 4 WHEN 0 THEN '王小明' || i WHEN 1 THEN 'Abc ' || i WHEN 2 THEN '' ELSE '𠀋漢字' || i END, "
        "'02-' || i, (i - 100) * 1.25, i / 3.0, "
        "CASE WHEN i % 5 = 0 THEN '' WHEN i % 2 = 0 THEN '2023-12-31' ELSE '2024-01-01' END, "
        "i % 2, '第一行\nline ' || i, CASE WHEN i % 2 = 0 THEN -1000 * i ELSE 1000 * i END FROM c"));
    // Every third customer has a document of its number: the others' amount has no value.
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, amount) SELECT ctmno, seqno * 0.01 FROM st.ctm WHERE seqno % 3 = 0"));
    const ViewDef joined = ViewBuilder("st", "ctm_jv", "st.ctm")
                               .from("st.ctm LEFT JOIN st.outp ON outp.tradeno = ctm.ctmno")
                               .allFieldsOf(vn::test::fixtureCustomer())
                               .field("amount", "N(14,2)", "outp.amount")
                               .orderBy("ctm.ctmno")
                               .build();
    DataSession session(store());
    Station other = station();
    int round = 0;
    for (const QStringList& pageFields : {QStringList{}, QStringList{"ctmname", "datadate", "amount"}}) {
        const QString alias = "late_" + pageFields.join(u'_');
        auto atOnce = session.openViewDef(joined, Buffering::None, true, "at_once" + alias);
        ASSERT_TRUE(atOnce) << atOnce.message().toStdString();
        ASSERT_TRUE((*atOnce)->requery());
        const QList<QVariantList> before = heldRows(**atOnce);
        ASSERT_EQ(before.size(), 250 + round);
        const int amount = (*atOnce)->fieldIndex("amount");
        EXPECT_FALSE(before[0][1 + amount].isValid());
        EXPECT_TRUE(before[2][1 + amount].isValid());

        auto late = session.openViewDef(joined, Buffering::None, true, alias);
        ASSERT_TRUE(late);
        Cursor* c = *late;
        ASSERT_TRUE(c->setPageFields(pageFields));
        ASSERT_TRUE(c->requery());
        // Three pages read, no value of them read yet.
        for (int r = 1; r < before.size(); ++r)
            ASSERT_TRUE(c->next());
        ASSERT_EQ(c->loadedRowCount(), before.size());
        ASSERT_TRUE(other.store->run("UPDATE st.ctm SET ctmname = ctmname || '改', usecredit = usecredit + 1, qty = 7, datadate = '2020-01-01', "
                                     "outside = 1 - outside, rem = 'x', seqno = seqno + 1"));
        ASSERT_TRUE(other.store->run("UPDATE st.outp SET amount = amount + 1"));
        ASSERT_TRUE(other.store->run("INSERT INTO st.ctm (ctmno, ctmname) VALUES (:n, '新')", {{"n", QString("C10100%1").arg(round)}}));
        for (int row = 0; row < before.size(); ++row)
            for (int f = 0; f < c->view().fields.size(); ++f) {
                const QString& name = c->view().fields[f].name;
                if (!pageFields.isEmpty() && !pageFields.contains(name) && name != "ctmno")
                    continue;   // read by its row when first asked, so as stored now
                const QVariant got = c->valueAt(row, f);
                const QVariant& want = before[row][1 + f];
                EXPECT_EQ(got.metaType(), want.metaType()) << alias.toStdString() << " row " << row << ' ' << name.toStdString();
                EXPECT_EQ(got, want) << alias.toStdString() << " row " << row << ' ' << name.toStdString();
            }
        EXPECT_EQ(c->loadedRowCount(), before.size());
        EXPECT_TRUE(c->readStatus());
        // Read again, the pages show what is stored now.
        ASSERT_TRUE(c->requery());
        EXPECT_EQ(c->value("ctmname").toString(), before[0][1 + c->fieldIndex("ctmname")].toString() + "改");
        EXPECT_EQ(c->reccount(), before.size() + 1);
        ++round;
    }
}

VN_INSTANTIATE_ENGINES(CursorTest);

namespace {

// What the embedded engine does on one connection: statements run, rows
// they answer, virtual-machine steps (which grow with every row a statement
// visits) and pages looked up.
struct EngineWork {
    qint64 statements = 0, rows = 0, steps = 0;
    int pages = 0;   // pages looked up in the page cache (a count reads every page of an index)
};

class WorkCounter {
public:
    WorkCounter(Store& s, EngineWork& work) : m_work(work)
    {
        if (auto* driver = dynamic_cast<vn::store::SqliteDriver*>(s.connection().driver()))
            m_db = driver->connection();
        if (!m_db)
            return;
        for (sqlite3_stmt* st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
            sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
        pagesLookedUp(true);
        sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE | SQLITE_TRACE_ROW, &WorkCounter::trace, this);
    }
    ~WorkCounter()
    {
        if (!m_db)
            return;
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        m_work.pages = pagesLookedUp(false);
    }
    bool attached() const { return m_db != nullptr; }

private:
    int pagesLookedUp(bool reset)
    {
        int total = 0;
        for (int op : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS}) {
            int now = 0, high = 0;
            sqlite3_db_status(m_db, op, &now, &high, reset);
            total += now;
        }
        return total;
    }
    static int trace(unsigned type, void* self, void* stmt, void*)
    {
        EngineWork& w = static_cast<WorkCounter*>(self)->m_work;
        if (type == SQLITE_TRACE_ROW)
            ++w.rows;
        if (type == SQLITE_TRACE_PROFILE) {
            ++w.statements;
            w.steps += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(stmt), SQLITE_STMTSTATUS_VM_STEP, 1);
        }
        return 0;
    }
    EngineWork& m_work;
    sqlite3* m_db = nullptr;
};

// A new document saved among the first of `stored` ones, an old one
// changed and saved, and one deleted, each followed by the set standing on
// its document again.
void measureSaves(int stored, EngineWork& work)
{
    vn::test::TempStore t = vn::test::makeTempStore(Engine::SQLite);
    ASSERT_TRUE(runBuildProgram(*t.store, cursorFixture(), {}));
    ASSERT_TRUE(t.store->run("INSERT INTO st.outp (tradeno) WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < :last) "
                             "SELECT 'D' || (100000 + i) FROM c",
                             {{"last", stored - 1}}));
    ASSERT_TRUE(t.store->run("INSERT INTO st.opitem (tradeno, line_no, goodno) SELECT tradeno, 1, 'G' FROM st.outp"));
    DataSession session(*t.store);
    DocumentSet doc(session, fixtureDocument());
    ASSERT_TRUE(doc.open());
    auto counting = std::make_unique<WorkCounter>(*t.store, work);
    ASSERT_TRUE(counting->attached());

    ASSERT_TRUE(doc.appendNew());
    ASSERT_TRUE(doc.header()->setValue("amount", "12.5"));
    for (const char* g : {"A", "B"}) {
        ASSERT_TRUE(doc.lines()->appendBlank());
        ASSERT_TRUE(doc.lines()->setValue("goodno", g));
    }
    ASSERT_TRUE(doc.save("D100005X"));
    EXPECT_EQ(doc.header()->value("tradeno").toString(), QStringLiteral("D100005X"));
    EXPECT_EQ(doc.lines()->reccount(), 2);

    ASSERT_TRUE(doc.goTo("D100010"));
    ASSERT_TRUE(doc.header()->setValue("amount", "3"));
    ASSERT_TRUE(doc.save());
    EXPECT_EQ(doc.header()->value("tradeno").toString(), QStringLiteral("D100010"));

    ASSERT_TRUE(doc.remove());
    EXPECT_EQ(doc.header()->value("tradeno").toString(), QStringLiteral("D100011"));
    counting.reset();
}

} // namespace

TEST(DocumentSaveCost, SavesAndDeletesReadTheSameOnAFolderOfAnySize)
{
    EngineWork few, many;
    measureSaves(300, few);
    measureSaves(100000, many);
    EXPECT_GT(few.statements, 0);
    EXPECT_EQ(few.statements, many.statements);
    EXPECT_EQ(few.rows, many.rows);
    EXPECT_EQ(few.steps, many.steps);
    // A deeper index costs a page more per lookup; a count or a scan of the
    // documents would cost a thousand.
    EXPECT_LT(many.pages - few.pages, 100) << few.pages << " " << many.pages;
}
