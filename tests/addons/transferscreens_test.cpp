// The transfer screens: registered under their names and menu function,
// opened offscreen, refused without a rights row; the query window with
// its warehouse prefix and date range, the picker from its start key, the
// browse list's quick find, and the form's barcode panel and helpers.

#include "addons/addonsscreens.h"
#include "addons/stocktransfer/stocktransferdoc.h"
#include "addons/stocktransfer/stocktransferfinding.h"
#include "addons/stocktransfer/stocktransferform.h"
#include "addons/stocktransfer/stocktransferprint.h"

#include "core/changelog.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/cursor.h"
#include "support/screenfixture.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"
#include "trade/remarkdialog.h"
#include "trade/tradescreens.h"

#include <QPlainTextEdit>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <ostream>

// Opens the transfer screens offscreen through the registry and works them as a user would, then
// compares the header, the messages shown and the stored rows. Windows that a form opens on its
// way are answered by the `drive` callback, and questions by `messages.answer`, so both have to be
// set before the call that brings them up. `fill` supplies four transfers whose warehouses and
// dates overlap just enough to tell the filters apart. Several tests walk one form through a chain
// of states, where a step relies on the one before it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::addons {
namespace {

// `BuiltWith` brings the store and `ScreenParts` the registry, the environment, the messages and
// the opening of forms, which the tests share through this fixture.
class TransferScreens : public test::BuiltWith<schema::_indexst>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        // A fixed day keeps the tests independent of the day they run on.
        g._xtoday = QDate(2026, 12, 1);
        // With this setting the tests type the transfer number themselves; the serial number test
        // sets it to 0 before it opens the form.
        g.setmark("5", core::m5_209_tranmode, "1");
        g.setmark("", framework::m113_nocontinue, "1");
        makeEnv(store());
        trade::registerScreens(registry);
        registerScreens(registry);
    }
    // Not part of `SetUp`, so that a form can also be opened on a store without transfers.
    void fill()
    {
        // A1 is also the beginning of A10, which is what separates a prefix search from one for
        // the whole code.
        for (const char* w : {"A1", "A10", "B1"})
            add("st.stock", {{"stno", w}, {"stname", QString(QStringLiteral("倉") + QLatin1String(w))}});
        add("st.goods", {{"goodno", "G1"}, {"goodname", "貨品一"}, {"gbarcode", "4711"}, {"unit", "PCS"}});
        struct T { const char* no; const char* out; QDate date; };
        for (const T& t : {T{"T1", "A1", QDate(2026, 12, 1)}, T{"T2", "A10", QDate(2026, 12, 2)}, T{"T3", "B1", QDate(2026, 12, 2)},
                           T{"T4", "A1", QDate(2026, 12, 5)}})
            add("st.tran", {{"tradeno", t.no}, {"stno", t.out}, {"tradedate", t.date}, {"rem", QString(120, u'x')}});
        // T1 alone gets a line; T2 to T4 are bare headers. The row goes straight into the table,
        // not through the form's save.
        add("st.tritem", {{"tradeno", "T1"}, {"line_no", 1}, {"pkno", 1}, {"goodno", "G1"}, {"tradeqty", 1}, {"istno", "B1"}, {"stno", "A1"}});
    }
    // The default arguments are the pad and bar that the registry holds for `tran`.
    std::unique_ptr<TransferForm> open(const QVariantList& args = {16, 92}) { return ScreenParts::open<TransferForm>(QStringLiteral("tran"), args); }
};

TEST_P(TransferScreens, RegisteredAndOpenedAndRefusedWithoutRights)
{
    const auto* e = registry.entry(QStringLiteral("tran"));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->function);
    EXPECT_EQ(e->function->pad, 16);
    EXPECT_EQ(e->function->bar, 92);
    for (const char* name : {"transfmt", "looktran", "seektran", "looktranbrs", "lookstrg"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(name))) << name;
    // The empty round has to come first, as the rows of `fill` stay for the rest of the test.
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "empty");
        if (filled)
            fill();
        auto f = open();
        ASSERT_TRUE(f && started);
        EXPECT_EQ(f->document().header().reccount(), filled ? 4 : 0);
        f->release();
    }
    // Passwords on and no rights row: refused.
    g.setmark("", core::m40_password, "1");
    // Both settings are changed after the rounds above, which opened the form without a rights
    // row.
    g.rightsMode = core::Globals::RightsMode::UserTable;
    auto denied = open();
    EXPECT_FALSE(started);
}

// The query's answer for a blank number: the transfers of the range out of
// the warehouse, a typed code a prefix taken literally, a picked one whole.
TEST_P(TransferScreens, QueryByWarehouseAndDates)
{
    fill();
    // The underscore stands for any one character in an SQL LIKE. Taken that way, A_ would bring
    // in A1 and A10 too, so T5 alone proves the code is read literally.
    add("st.tran", {{"tradeno", "T5"}, {"stno", "A_"}, {"tradedate", QDate(2026, 12, 2)}});
    const trade::DocumentQueryKind* kind = trade::documentQueryKind(QStringLiteral("transfmt"));
    ASSERT_NE(kind, nullptr);
    struct Case { const char* party; bool whole; QDate from, to; QStringList numbers; };
    // The order is by date, then number: T5 of the 2nd comes before T4 of the 5th. A1 as a prefix
    // also takes T2 out of A10, and as a whole code drops it. A range that ends before it starts
    // gives an empty list, not an error.
    const Case cases[] = {
        {"", false, QDate(2026, 12, 1), QDate(2026, 12, 5), {"T1", "T2", "T3", "T5", "T4"}},
        {"A1", false, QDate(2026, 12, 1), QDate(2026, 12, 5), {"T1", "T2", "T4"}},
        {"A1", true, QDate(2026, 12, 1), QDate(2026, 12, 5), {"T1", "T4"}},
        {"A_", false, QDate(2026, 12, 1), QDate(2026, 12, 5), {"T5"}},
        {"", false, QDate(2026, 12, 2), QDate(2026, 12, 2), {"T2", "T3", "T5"}},
        {"", false, QDate(2026, 12, 5), QDate(2026, 12, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.party) + (c.whole ? " whole" : "") + " " + c.from.toString(Qt::ISODate).toStdString());
        trade::DocumentQuery q;
        q.party = QLatin1String(c.party);
        q.partyWhole = c.whole;
        q.from = c.from;
        q.to = c.to;
        auto rows = trade::queryDocuments(store(), *kind, q);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        QStringList numbers;
        for (const auto& r : *rows)
            numbers << r.number.trimmed();
        EXPECT_EQ(numbers, c.numbers);
    }
    // The picker from its start key; beyond the last, nothing.
    for (const auto& [start, count] : {std::pair{"", 5}, {"T3", 3}, {"T9", 0}}) {
        // The start key itself is included: T3 gives T3, T4 and T5, an empty key all five.
        auto rows = trade::pickDocuments(store(), *kind, QLatin1String(start));
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->size(), count) << start;
    }
}

TEST_P(TransferScreens, FormFindsTransfersThroughItsWindows)
{
    fill();
    auto f = open();
    ASSERT_TRUE(f && started);
    // Reads the header anew at each call, so the same lambda shows where the form stands after
    // each step.
    auto number = [&] { return f->document().header().value("tradeno").toString().trimmed(); };
    // The query over a range and a typed warehouse: its list picks T2.
    drive = [](framework::StdForms& w) {
        // One callback serves both windows: the query window comes first, and its `ok` leads on to
        // the list, which arrives here in turn.
        if (auto* q = dynamic_cast<trade::DocumentQueryForm*>(&w)) {
            q->fromEdit()->setText("2026-12-02");
            q->toEdit()->setText("2026-12-02");
            // The prefix A1 on the 2nd leaves T2 out of A10; T3 of the same day leaves B1. Hence
            // the single row below.
            q->partyEdit()->setText("A1");
            q->ok();
        } else if (auto* l = dynamic_cast<trade::DocumentListForm*>(&w)) {
            EXPECT_EQ(l->list()->rowCount(), 1);
            l->pick(0);
        }
    };
    f->query();
    EXPECT_EQ(number(), "T2");
    // Cancelled: the form stays; an empty list closed: the first transfer.
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<trade::DocumentQueryForm*>(&w))
            q->cancel();
    };
    f->query();
    EXPECT_EQ(number(), "T2");
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<trade::DocumentQueryForm*>(&w)) {
            // The start lies after the end, a simple way to an empty list.
            q->fromEdit()->setText("2026-12-09");
            q->toEdit()->setText("2026-12-01");
            q->ok();
        } else if (auto* l = dynamic_cast<trade::DocumentListForm*>(&w)) {
            EXPECT_EQ(l->list()->rowCount(), 0);
            l->cancel();
        }
    };
    f->query();
    // The form stood on T2, so T1 shows that closing the empty list moved it, unlike cancelling
    // the query window.
    EXPECT_EQ(number(), "T1");
    // A number not on file is refused, and the window is not answered by it.
    messages.clear();
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<trade::DocumentQueryForm*>(&w)) {
            q->numberEdit()->setText("T9");
            q->ok();
            // The refused `ok` leaves the window open, so the callback still has to close it.
            q->cancel();
        }
    };
    f->query();
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("S此編號不存在檔內")});
    EXPECT_EQ(number(), "T1");
    // The browse list: a quick find of a number not on file stands on the next one.
    drive = [](framework::StdForms& w) {
        if (auto* b = dynamic_cast<framework::BrowseList*>(&w)) {
            // The browse list holds the four transfers of `fill`, whatever was asked in the query
            // windows before.
            EXPECT_EQ(b->list()->reccount(), 4);
            // T25 sorts between T2 and T3, so the find lands on T3 and `pick` takes that one.
            auto found = b->quickFind(QStringLiteral("T25"));
            ASSERT_TRUE(found);
            b->pick();
        }
    };
    f->browse();
    EXPECT_EQ(number(), "T3");
    // `cTradeno` is kept by the form beside the header's own value, and both have to follow the
    // pick.
    EXPECT_EQ(f->cTradeno.trimmed(), "T3");
    f->release();
}

TEST_P(TransferScreens, BarcodePanelAndHelpers)
{
    fill();
    // The panel's barcode picture comes from the program folder's pictures.
    QTemporaryDir home;
    // Set before the form is opened, and the picture is copied in as well, so that the panel finds
    // it there.
    g.home = home.path();
    ASSERT_TRUE(QDir(home.path()).mkpath("jpg"));
    ASSERT_TRUE(QFile::copy(core::resourceDir() + "/jpg/barcode.png", home.filePath("jpg/barcode.png")));
    auto f = open();
    ASSERT_TRUE(f && started);
    // The bulk pick's button waits for its window.
    EXPECT_EQ(f->button("bulkbtn")->isEnabled(), registry.contains(QStringLiteral("ogoodadd")));
    f->openScanPanel();
    EXPECT_FALSE(f->scanPanelOpen());   // browse mode: nothing opens
    // The panel opens once the form is entering a new transfer; the same call did nothing just
    // before.
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->document().header().setValues({{"tradeno", "T9"}, {"stno", "A1"}}));
    f->openScanPanel();
    ASSERT_TRUE(f->scanPanelOpen());
    auto* picture = f->findChild<QLabel*>(QStringLiteral("barcodepicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisibleTo(f.get()));
    EXPECT_FALSE(picture->pixmap().isNull());
    // The panel's warehouse is the one the goods go into: the stock is looked up under B1 at the
    // end, while the header's A1 is the one they leave.
    f->panelWarehouse()->setCurrentIndex(f->panelWarehouse()->findText("B1"));
    f->scanned("4711");
    // The second scan of the same barcode raises the quantity to 2, which the field shows below.
    f->scanned("4711");
    f->editScannedQuantity();
    EXPECT_TRUE(f->quantityField()->isEnabled());
    EXPECT_EQ(f->quantityField()->text(), "2");
    // The typed quantity replaces the scanned one: 2 becomes 5, not 7.
    f->quantityField()->setText("5");
    f->scannedQuantityEntered();
    // Queued before the scan, because the unknown barcode brings up its message inside `scanned`.
    messages.answer(6);
    f->scanned("nothing");
    EXPECT_TRUE(messages.shown().contains("S 無此貨品條碼"));
    f->closeScanPanel();
    EXPECT_FALSE(f->scanPanelOpen());
    // Saves through the document itself, so neither the toolbar nor its question after saving
    // takes part.
    auto saved = f->document().document().save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    auto stock = store().scalar(QStringLiteral("SELECT quantity FROM st.dgoods WHERE stno = 'B1' AND goodno = 'G1'"));
    ASSERT_TRUE(stock);
    // Five is the quantity of the new transfer alone: the unknown barcode added nothing, and T1's
    // line of 1 into B1, which `fill` wrote directly, is not counted.
    EXPECT_EQ(trade::decimalOf(*stock).toString(0), "5");
    f->release();
}

// The out-warehouse, staff and scan-panel lists show each code with its
// name, a blank first; the box holds the code, which is what is stored.
TEST_P(TransferScreens, ListsShowCodesWithNames)
{
    fill();
    // S2 is stored before S1, so the expected list also shows that the box sorts by code.
    add("st.sales", {{"salesno", "S2"}, {"salesname", "李四"}});
    add("st.sales", {{"salesno", "S1"}, {"salesname", "王小明"}});
    auto f = open();
    ASSERT_TRUE(f && started);
    struct Case { const char* box; QStringList rows; };
    const Case cases[] = {
        {"stno", {":", "A1:倉A1", "A10:倉A10", "B1:倉B1"}},
        {"salesno", {":", "S1:王小明", "S2:李四"}},
        {"panelstno", {":", "A1:倉A1", "A10:倉A10", "B1:倉B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = f->findChild<QComboBox*>(QLatin1String(c.box));
        ASSERT_NE(box, nullptr);
        QStringList rows;
        // Reads the model instead of the box's text: column 0 holds the code, column 1 the name,
        // and the box itself shows the code alone.
        for (int r = 0; r < box->model()->rowCount(); ++r)
            rows << box->model()->index(r, 0).data().toString() + u':' + box->model()->index(r, 1).data().toString();
        EXPECT_EQ(rows, c.rows);
    }
    // A stored transfer shows its code; a choice stores the code alone.
    auto* out = f->findChild<QComboBox*>(QStringLiteral("stno"));
    // The form opens on the first transfer, T1, which leaves A1.
    EXPECT_EQ(out->currentText(), "A1");
    // The choices below are made in edit mode, which is also what gives the later undo something
    // to take back.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    out->setCurrentIndex(out->findText("B1"));
    auto* staff = f->findChild<QComboBox*>(QStringLiteral("salesno"));
    staff->setCurrentIndex(staff->findText("S2"));
    // A choice reaches the header at once, before any save.
    EXPECT_EQ(f->document().header().value("stno").toString().trimmed(), "B1");
    EXPECT_EQ(f->document().header().value("salesno").toString().trimmed(), "S2");
    f->cmdmenu()->abortClick();
    // The undo brings back the stored value in the header and in the box that shows it.
    EXPECT_EQ(out->currentText(), "A1");
    f->release();
}

// Every toolbar action leaves its change-log entry under the form's
// caption with the number in the number field; the adjust button's and the
// undo's too, the undo of a new transfer naming the number typed.
TEST_P(TransferScreens, AdjustAndUndoWriteChangeLogEntries)
{
    fill();
    QTemporaryDir home;
    // The home folder and the setting go into `g` before the log is made and the form opened, so
    // the entries land in a folder that is removed with the test.
    g.home = home.path();
    g.setmark(QString(), core::m104_changelog, QStringLiteral("1"));
    ASSERT_TRUE(core::ensureChangeLog(g));
    // The adjust dialog needs the report session this fixture has not: a stand-in.
    registry.add(QStringLiteral("scr_tran"), [](framework::FormEnv& e) { return std::make_unique<test::AnsweringForm>(e, QVariant()); });
    auto f = open();
    ASSERT_TRUE(f && started);
    const QStringList& fields = core::changeLogFields();
    // Joins command, number and mark as in 修改:T1: and keeps the rows under this form's caption, so
    // entries of other screens cannot disturb the count.
    auto entries = [&] {
        QStringList out;
        auto rows = core::changeLogRows(g);
        EXPECT_TRUE(rows);
        // A failed read counts as no rows here; the expectation above has already reported it.
        for (const auto& r : rows ? *rows : QList<QStringList>{})
            if (r[fields.indexOf("sysname")] == u"貨品調撥管理系統")
                out << r[fields.indexOf("cmdname")] + u':' + r[fields.indexOf("tradeno")].trimmed() + u':' + r[fields.indexOf("okmark")];
        return out;
    };
    struct Step { const char* what; std::function<void()> act; const char* entry; };
    // The order matters: an undo has to follow the edit before a new transfer can be started, and
    // the last undo ends that one. The entry for "new" has an empty number because none has been
    // typed yet.
    const Step steps[] = {
        {"adjust", [&] { f->cmdmenu()->showClick(); }, "調整:T1:"},
        {"edit", [&] { ASSERT_TRUE(f->cmdmenu()->editClick()); }, "修改:T1:"},
        {"undo of an edit", [&] { f->cmdmenu()->abortClick(); }, "放棄:T1:"},
        {"new", [&] { ASSERT_TRUE(f->cmdmenu()->newClick()); }, "新增::"},
        {"undo of a new one", [&] {
             ASSERT_TRUE(f->document().header().setValue("tradeno", "T9"));
             // The log takes the number from the field on the form, so the value set in the header
             // has to be shown there before the undo.
             f->refreshForm();
             f->cmdmenu()->abortClick();
         }, "放棄:T9:"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const qsizetype before = entries().size();
        s.act();
        const QStringList now = entries();
        // Exactly one entry more: an action that logs nothing fails, and so does one that logs
        // twice.
        ASSERT_EQ(now.size(), before + 1) << now.join(u',').toStdString();
        EXPECT_EQ(now.last(), QString::fromUtf8(s.entry));
    }
    // The same state as after a save whose question to go on is declined: the form is no longer
    // entering anything.
    EXPECT_EQ(f->pcondflag, 2);
    f->release();
}

// Serial numbers: previewed in a disabled field; the save asks to go on
// with the next transfer; the line remark edits the line's description.
TEST_P(TransferScreens, SerialNumberContinueQuestionAndLineRemark)
{
    fill();
    // Overrides the setting made in `SetUp`, and has to come before the form is opened.
    g.setmark("5", core::m5_209_tranmode, "0");
    QTemporaryDir home;
    g.home = home.path();
    g.setmark(QString(), core::m104_changelog, QStringLiteral("1"));
    ASSERT_TRUE(core::ensureChangeLog(g));
    auto f = open();
    ASSERT_TRUE(f && started);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    QWidget* number = f->findChild<QWidget*>(QStringLiteral("tradeno"));
    ASSERT_NE(number, nullptr);
    EXPECT_FALSE(number->isEnabled());
    // The number is there before the save, although the field cannot be typed in.
    EXPECT_FALSE(f->document().header().value("tradeno").toString().trimmed().isEmpty());
    // Stands in for the calendar window and answers with a fixed date, which `calendar` puts into
    // the header.
    registry.add(QStringLiteral("vncalendar"), [](framework::FormEnv& e) { return std::make_unique<test::AnsweringForm>(e, QDate(2026, 12, 24)); });
    f->calendar();
    EXPECT_EQ(f->document().header().value("tradedate").toDate(), QDate(2026, 12, 24));
    ASSERT_TRUE(f->document().header().setValue("stno", "A1"));
    store::Cursor& l = f->document().lines();
    // Adds a line only if the new transfer has none, so the values below go into one line in
    // either case.
    if (l.reccount() == 0)
        ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValues({{"goodno", "G1"}, {"tradeqty", QVariant::fromValue(store::Decimal(2))}, {"istno", "B1"}}));
    drive = [](framework::StdForms& w) {
        if (auto* r = dynamic_cast<trade::RemarkDialog*>(&w)) {
            r->editor()->setPlainText(QStringLiteral("急件"));
            r->leave();
        }
    };
    f->lineRemark();
    EXPECT_EQ(l.value("desc2").toString(), "急件");
    // The question comes up inside `saveClick`, after the transfer is stored, so its answer has to
    // be waiting.
    messages.answer(7);
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_TRUE(messages.shown().contains("Y存檔完成,是否繼續"));
    EXPECT_EQ(f->pcondflag, 2);
    // The four transfers of `fill` and the new one.
    EXPECT_EQ(count("st.tran"), 5);
    // The change log: the new transfer, then its save's start and commit.
    QStringList logged;
    auto rows = core::changeLogRows(g);
    ASSERT_TRUE(rows);
    const int cmd = int(core::changeLogFields().indexOf(QStringLiteral("cmdname")));
    const int mark = int(core::changeLogFields().indexOf(QStringLiteral("okmark")));
    for (const auto& r : *rows)
        logged << r[cmd] + u':' + r[mark];
    const auto at = [&](const char* entry) { return logged.indexOf(QString::fromUtf8(entry)); };
    // `indexOf` gives -1 for a missing entry, which would pass the "less than" below; with the
    // first known to be present, the two comparisons prove the others present as well.
    EXPECT_GE(at("新增:"), 0) << logged.join(u',').toStdString();
    EXPECT_LT(at("新增:"), at("存檔:START"));
    EXPECT_LT(at("存檔:START"), at("存檔:COMMIT"));
    f->release();
}

// A write the store refuses: the save and the delete tell the form's own
// text, and nothing of the transfer changes.
TEST_P(TransferScreens, RefusedWritesTellTheFormsOwnText)
{
    fill();
    const bool server = engine() == store::Engine::PostgreSQL;
    // PostgreSQL triggers call a function, so it is made once here; SQLite takes the body within
    // the trigger itself.
    if (server)
        ASSERT_TRUE(store().run("CREATE OR REPLACE FUNCTION st.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
    auto refuse = [&](const char* event) {
        // The trigger raises an error before the row is written. For SQLite it is a temporary one,
        // which belongs to the connection and is therefore dropped under `temp` in `allow`.
        return store().run(server ? QStringLiteral("CREATE TRIGGER vn_forced BEFORE %1 ON st.tran FOR EACH ROW EXECUTE FUNCTION st.vn_forced()").arg(event)
                                  : QStringLiteral("CREATE TEMP TRIGGER vn_forced BEFORE %1 ON st.tran BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(event));
    };
    auto allow = [&] { return store().run(server ? QStringLiteral("DROP TRIGGER vn_forced ON st.tran") : QStringLiteral("DROP TRIGGER temp.vn_forced")); };
    auto f = open();
    ASSERT_TRUE(f && started);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // The transfer is filled in completely, so the trigger is what stops the save.
    ASSERT_TRUE(f->document().header().setValues({{"tradeno", "T9"}, {"stno", "A1"}, {"tradedate", QDate(2026, 12, 3)}}));
    store::Cursor& l = f->document().lines();
    if (l.reccount() == 0)
        ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValues({{"goodno", "G1"}, {"tradeqty", QVariant::fromValue(store::Decimal(1))}, {"istno", "B1"}}));
    ASSERT_TRUE(refuse("INSERT"));
    messages.clear();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    // The trigger goes before the checks, so the later steps run without it. PostgreSQL refuses
    // statements in an aborted transaction, so this drop also shows that the failed save left none
    // open.
    ASSERT_TRUE(allow());
    ASSERT_FALSE(messages.shown().isEmpty());
    // Only the beginning is compared, since the text after the line break differs between engines.
    EXPECT_TRUE(messages.shown().last().startsWith(QStringLiteral("S存檔不成功,請重存!\n"))) << messages.shown().last().toStdString();
    EXPECT_EQ(count("st.tran"), 4);
    // The failed save leaves the form in the new transfer, which has to be given up before a
    // stored one can be deleted.
    f->cmdmenu()->abortClick();
    ASSERT_TRUE(refuse("DELETE"));
    messages.clear();
    messages.answer(6);   // "Y確定刪除本筆資料"
    EXPECT_FALSE(f->cmdmenu()->delClick());
    ASSERT_TRUE(allow());
    ASSERT_FALSE(messages.shown().isEmpty());
    // The question comes first and the failure last; with the count below unchanged, the confirmed
    // delete removed nothing.
    EXPECT_EQ(messages.shown().first(), QStringLiteral("Y確定刪除本筆資料"));
    EXPECT_TRUE(messages.shown().last().startsWith(QStringLiteral("S存檔不成功,請重存!"))) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(count("st.tran"), 4);
    f->release();
}

// The period print starts from the data's lowest and highest values, its
// fields usable; a right-click on a range's labels or end field copies the
// start into the end, one on the start field copies nothing.
TEST_P(TransferScreens, PeriodPrintRangesAndTheirRightClickCopy)
{
    fill();
    // Made through the registry but started by hand, because the test needs the form's own type
    // for its ranges and its selection.
    auto made = registry.make(*env, QStringLiteral("pdstno"));
    auto* p = dynamic_cast<PeriodTransferForm*>(made.get());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->start({16, 93}));
    const PeriodTransfers start = p->selection();
    // The range for the warehouse moved into starts at A1 although the one stored line goes into
    // B1, so these bounds do not come from the lines. The dates likewise reach T4 of the 5th,
    // which has no lines.
    EXPECT_EQ(QStringList({start.outFrom.trimmed(), start.outTo.trimmed(), start.inFrom.trimmed(), start.inTo.trimmed()}),
              QStringList({"A1", "B1", "A1", "B1"}));
    EXPECT_EQ(start.from, QDate(2026, 12, 1));
    EXPECT_EQ(start.to, QDate(2026, 12, 5));
    EXPECT_FALSE(p->outRange()->xendno()->isReadOnly());
    // `of` is a plain function pointer, so the lambdas given for it cannot capture anything; they
    // get the range and look up the part by its object name.
    struct Target { const char* name; QWidget* (*of)(QWidget*); bool copies; };
    const auto label1 = [](QWidget* r) -> QWidget* { return r->findChild<QWidget*>(QStringLiteral("slabel1")); };
    const auto label2 = [](QWidget* r) -> QWidget* { return r->findChild<QWidget*>(QStringLiteral("slabel2")); };
    const auto end = [](QWidget* r) -> QWidget* { return r->findChild<QWidget*>(QStringLiteral("xendno")); };
    const auto begin = [](QWidget* r) -> QWidget* { return r->findChild<QWidget*>(QStringLiteral("xbeginno")); };
    const Target targets[] = {{"start field", begin, false}, {"start label", label1, true}, {"至", label2, true}, {"end field", end, true}};
    struct Range { const char* name; QWidget* range; QLineEdit* from; QLineEdit* to; const char* value; };
    const Range ranges[] = {
        {"out", p->outRange(), p->outRange()->xbeginno(), p->outRange()->xendno(), "A10"},
        {"in", p->inRange(), p->inRange()->xbeginno(), p->inRange()->xendno(), "B1"},
        {"period", p->period(), p->period()->xbeginno(), p->period()->xendno(), "2026-12-02"},
    };
    for (const Range& r : ranges)
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(r.name) + " " + t.name);
            r.from->setText(QLatin1String(r.value));
            // Reset for each target, so a copy made by the one before cannot pass for this one's.
            // ZZ is none of the start values, which makes a missing copy visible.
            r.to->setText(QStringLiteral("ZZ"));
            QWidget* w = t.of(r.range);
            ASSERT_NE(w, nullptr);
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(1, 1));
            // `sendEvent` delivers at once and straight to the part named, so the text can be
            // checked on the next line.
            QCoreApplication::sendEvent(w, &click);
            EXPECT_EQ(r.to->text(), t.copies ? QLatin1String(r.value) : QStringLiteral("ZZ"));
        }
    // What the fields hold is the selection printed.
    const PeriodTransfers copied = p->selection();
    // The last target of each range is the end field, which copies, so the ranges are left with
    // end equal to start: A10 for the warehouse out and the 2nd for the period.
    EXPECT_EQ(copied.outTo.trimmed(), "A10");
    EXPECT_EQ(copied.to, QDate(2026, 12, 2));
    p->release();
}

VN_INSTANTIATE_ENGINES(TransferScreens);

} // namespace
} // namespace vn::addons
