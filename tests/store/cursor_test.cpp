// Views opened as cursors: parameters, buffering, write-back by row identity
// and changed fields, update conflicts, lazy fetching, revert.
#include "fixture_defs.h"
#include "support/storefixture.h"

#include "store/buildprogram.h"
#include "store/datasession.h"
#include "store/transaction.h"

using namespace vn::store;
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
    };
    return def;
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

VN_INSTANTIATE_ENGINES(CursorTest);
