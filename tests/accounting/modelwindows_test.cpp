// The windows around the entry models and the party account items: the
// model query and its list as the model form's search, the model print
// and the party items prints, each opened from its form's button; their
// help topics and rights.

#include "ledgerfixture.h"

#include "accounting/accountingscreens.h"
#include "accounting/modelform.h"
#include "accounting/modelwindows.h"
#include "accounting/partyitemsform.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu2.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/documentlayout.h"
#include "framework/registry.h"
#include "reporting/reportsession.h"
#include "schema/sg.h"
#include "schema/st.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QTableWidget>

using namespace vn;

namespace {

// Drives the real forms on a seeded store, while message boxes, modal windows and printers are
// replaced by recording ones. When a form opens a modal window, env->runModal notes its formset
// name in `opened` and passes the window to the function kept under that name in `hands`, which
// plays the user: it types, confirms, cancels or prints. The click that opened the window then
// returns, and the test checks the form, the store, the messages or the recorded prints. A test
// must put its hands in place before such a click.
QString U(const char* s) { return QString::fromUtf8(s); }

class ModelWindows : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::_indexst(store(), [](const QString&) {}));
        ASSERT_TRUE(schema::_indexsg(store(), [](const QString&) {}));
        // The seeds need the tables, so they come after the index calls. They bring the models 01
        // to 06 and 09 which the tests below count on.
        ASSERT_TRUE(schema::seedga(store()));
        ASSERT_TRUE(schema::seedsg(store()));
        useReportHome();
        auto d = std::make_unique<test::RecordingDevices>();
        // Taken before the move below, which leaves `d` empty. The session owns the devices from
        // then on, so this pointer is good only while `reports` lives.
        devices = d.get();
        reports = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->reports = reports.get();
        env->registry = &registry;
        accounting::registerScreens(registry);
        env->runModal = [this](framework::StdForms& f) {
            opened.append(f.formsetName());
            auto hand = hands.value(f.formsetName());
            // An unknown name gives an empty function, and calling that would throw. The ASSERT
            // leaves the lambda first and names the window that came up unexpectedly.
            ASSERT_TRUE(hand) << "no hand for " << f.formsetName().toStdString();
            hand(f);
        };
        run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C001', 'Alpha'), ('C002', 'Beta'), ('C003', 'Gamma')");
        run("INSERT INTO st.sup (supno, supname) VALUES ('S001', 'Delta')");
        run("INSERT INTO ga.items (itemno, itemname) VALUES ('1122-001', 'Alpha AR'), ('1121-001', 'Alpha NR')");
        // C002 is a customer without items and C404 has items without a customer, so the prints
        // and the grid meet a missing partner on both sides.
        run("INSERT INTO sg.ctmitem (ctmno, itemno1, itemno2) VALUES ('C001', '1122-001', '1121-001'), ('C003', '1122-000', ''), "
            "('C404', '', '')");
        run("INSERT INTO sg.supitem (supno, itemno1, itemno2) VALUES ('S001', '2122-000', '2121-000')");
    }
    void run(const QString& sql) { ASSERT_TRUE(store().run(sql)) << sql.toStdString(); }
    // The values of one field in row order, trimmed and joined by spaces. An empty value still
    // adds its space, so a blank last name leaves one at the end.
    static QString column(const reporting::ReportTable& t, const char* field)
    {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out.append(t.value(r, QString::fromLatin1(field)).toString().trimmed());
        return out.join(' ');
    }

    // Keyed by formset name. The model query and the model print both answer to "stdforms", so a
    // hand casts the window to the type it expects.
    QHash<QString, std::function<void(framework::StdForms&)>> hands;
    QStringList opened;
    test::RecordingDevices* devices = nullptr;
    test::RecordingDesktop desktop;
    // env holds this as a plain pointer. Members are destroyed in reverse order, so env is gone
    // before the session.
    std::unique_ptr<reporting::ReportSession> reports;
    std::unique_ptr<framework::FormEnv> env;
    framework::ScreenRegistry registry;
    test::MessageScript msgs;
};

TEST_P(ModelWindows, TheModelPrintNamesTheCodesOfItsRange)
{
    // A model of codes the print names in full, does not name, and leaves out.
    run("INSERT INTO sg.model (modelno, mname) VALUES ('07', 'Mixed')");
    run("INSERT INTO sg.modeli (modelno, line_no, itemno, dbno1, dbno2, smark) VALUES "
        "('07', 2, '1122-001', 21, 14, 1), ('07', 1, '4101-000', 0, 12, 0), ('08', 1, '1101-000', 3, 0, 0)");
    // `models` has the model number once per printed line: 06 to 08 gives six lines of 06 and two
    // of 07.
    struct Case { const char* from; const char* to; const char* models; };
    const Case cases[] = {
        {"01", "01", "01 01 01 01 01"},
        {"06", "08", "06 06 06 06 06 06 07 07"},   // 08 has lines but no model row
        {"07", "07", "07 07"},
        {"10", "99", ""},                              // no model lines in the range
        {"09", "01", ""},                              // reversed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        auto rows = accounting::modelPrintRows(store(), c.from, c.to);
        // A range without lines, or a reversed one, is a success with no rows and not an error.
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(column(*rows, "modelno"), c.models);
    }
    auto rows = accounting::modelPrintRows(store(), "07", "07");
    ASSERT_TRUE(rows);
    // In line order, with the account's name and the party mark.
    EXPECT_EQ(column(*rows, "itemno"), "4101-000 1122-001");
    EXPECT_FALSE(rows->value(0, u"itemname").toString().trimmed().isEmpty());
    EXPECT_EQ(rows->value(1, u"itemname").toString().trimmed(), "Alpha AR");
    EXPECT_EQ(rows->value(0, u"dbname1").toString(), "");
    EXPECT_EQ(rows->value(0, u"dbname2").toString(), U("盤虧"));
    EXPECT_EQ(rows->value(1, u"dbname1").toString(), U("總額(不含現金)"));
    EXPECT_EQ(rows->value(1, u"dbname2").toString(), "");   // 14 has no name
    EXPECT_TRUE(rows->value(1, u"smark").toBool());
    EXPECT_EQ(rows->value(0, u"mname").toString().trimmed(), "Mixed");
    struct Name { int code; const char* name; };
    for (const Name& n : {Name{1, "單別未稅額"}, Name{10, "運費"}, Name{13, "存貨"}, Name{0, ""}, Name{17, ""}, Name{20, ""}})
        EXPECT_EQ(accounting::modelSourceName(n.code), U(n.name)) << n.code;

    // The window starts on the first and last model and prints on rpmodel.
    accounting::ModelPrintWindow w(*env);
    ASSERT_TRUE(w.start({11, 3}));
    EXPECT_EQ(w.formsetName(), "stdforms");
    EXPECT_EQ(w.range()->xbeginno()->text().trimmed(), "01");
    EXPECT_EQ(w.range()->xendno()->text().trimmed(), "09");
    EXPECT_TRUE(w.prtseter()->prgsetbtn()->isHidden());
    ASSERT_TRUE(w.run(1, 0, 0, {})) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(devices->printedPages.size(), 1);
    // A range without lines prints no rows, and still prints.
    w.range()->xbeginno()->setText("50");
    w.range()->xendno()->setText("60");
    EXPECT_TRUE(w.run(1, 0, 0, {}));
    w.release();
}

TEST_P(ModelWindows, TheQueryMovesTheModelForm)
{
    accounting::ModelForm form(*env);
    ASSERT_TRUE(form.start({11, 3}));
    // Starts on a model no case expects, so that the first one shows a real move.
    ASSERT_TRUE(form.goTo("04"));
    QString typed;
    enum class Then { Ok, Cancel };
    Then then = Then::Ok;
    hands["stdforms"] = [&](framework::StdForms& f) {
        auto& q = dynamic_cast<accounting::ModelQueryWindow&>(f);
        q.number()->text1()->setText(typed);
        // Setting the text from code does not leave the field, so the leaving is called by hand.
        q.numberLeft();
        then == Then::Ok ? q.ok() : q.cancel();
    };
    int listPick = -1;   // -1 cancels the list
    QStringList listed;
    // Opens when the query is confirmed with a blank number. `listPick` is the row to take: 2 is
    // the third model, 03.
    hands["lookmodel"] = [&](framework::StdForms& f) {
        auto& l = dynamic_cast<accounting::ModelListWindow&>(f);
        listed.clear();
        for (int r = 0; r < l.list()->rowCount(); ++r)
            listed.append(l.list()->item(r, 0)->text().trimmed());
        listPick < 0 ? l.cancel() : l.pick(listPick);
    };
    struct Case { const char* typed; Then then; int pick; bool moves; const char* answer; const char* at; };
    // The cases share one form, so their order counts: 77 ends on 01, the pick moves to 03, and
    // the two cancelled searches after it have to stay there.
    const Case cases[] = {
        {"03", Then::Ok, -1, true, "03   ", "03"},
        {"77", Then::Ok, -1, true, "77   ", "01"},        // no such model: the first
        {"", Then::Ok, 2, true, "03", "03"},              // the list's pick
        {"", Then::Ok, -1, false, "NOSHOW", "03"},        // the list cancelled
        {"05", Then::Cancel, -1, false, "NOSHO", "03"},   // the query cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + "/" + std::to_string(c.pick));
        msgs.clear();
        typed = QString::fromLatin1(c.typed);
        then = c.then;
        listPick = c.pick;
        EXPECT_EQ(form.searchClick(), c.moves);
        EXPECT_EQ(form.cModelno.trimmed(), QLatin1String(c.answer).trimmed());
        // The comparison above trims, so the width is checked apart: "03" comes back with three
        // blanks behind it.
        if (*c.typed && c.then == Then::Ok) {
            EXPECT_EQ(form.cModelno.size(), 5);   // padded to the number's width
        }
        EXPECT_EQ(form.model().modelno.trimmed(), QLatin1String(c.at));
        const QString shown = msgs.shown().join(" | ");
        // Only the unknown number warns; cancelling either window says nothing.
        EXPECT_EQ(shown, QLatin1String(c.typed) == u"77" ? U("W此資料不在檔內") : QString());
        if (!*c.typed && c.then == Then::Ok) {
            EXPECT_EQ(listed.join(' '), "01 02 03 04 05 06 09");
        }
    }
    // Leaving the number shows its model's name, or blank.
    accounting::ModelQueryWindow q(*env);
    ASSERT_TRUE(q.start());
    q.number()->text1()->setText("02");
    q.numberLeft();
    EXPECT_EQ(q.name()->text(), U("進貨轉帳分錄"));
    // The name of 02 still stands from the step before, so this shows that it is cleared.
    q.number()->text1()->setText("88");
    q.numberLeft();
    EXPECT_EQ(q.name()->text(), "");
    q.release();
    // While a model is edited, there is no search.
    ASSERT_TRUE(form.editClick());
    EXPECT_FALSE(form.searchClick());
    form.abortClick();
    form.release();
}

TEST_P(ModelWindows, ThePartyItemsPrintsTheirRange)
{
    struct Case { accounting::PartyKind party; const char* from; const char* to; const char* numbers; const char* names; };
    // From C001 to C404, C002 is left out for want of items, while C404 stays with a blank name.
    const Case cases[] = {
        {accounting::PartyKind::Customer, "C001", "C404", "C001 C003 C404", "Alpha Gamma"},   // C404 is no customer
        {accounting::PartyKind::Customer, "C002", "C003", "C003", "Gamma"},
        {accounting::PartyKind::Customer, "C404", "C001", "", ""},
        {accounting::PartyKind::Supplier, "S001", "S001", "S001", "Delta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        auto rows = accounting::partyItemsPrintRows(store(), c.party, c.from, c.to);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        const bool customer = c.party == accounting::PartyKind::Customer;
        EXPECT_EQ(column(*rows, customer ? "ctmno" : "supno"), c.numbers);
        EXPECT_EQ(column(*rows, customer ? "ctmname" : "supname").simplified(), c.names);
    }
    auto rows = accounting::partyItemsPrintRows(store(), accounting::PartyKind::Customer, "C001", "C001");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->value(0, u"itemname1").toString().trimmed(), "Alpha AR");
    EXPECT_EQ(rows->value(0, u"itemname2").toString().trimmed(), "Alpha NR");

    // Each form's print button opens its window, which prints its layout.
    struct Form { const char* form; int bar; const char* print; const char* first; const char* last; };
    // The customer range ends on C003 although the items go on to C404, which is not a customer.
    for (const Form& f : {Form{"ctmitem", 1, "pctmitem", "C001", "C003"}, Form{"supitem", 2, "psupitem", "S001", "S001"}}) {
        SCOPED_TRACE(f.form);
        auto form = registry.make(*env, QLatin1String(f.form));
        ASSERT_TRUE(form->start({11, f.bar}));
        // Set only by the hand, so a window that never opened fails the check below as well as a
        // print that failed.
        bool printed = false;
        hands[QLatin1String(f.print)] = [&](framework::StdForms& s) {
            auto& w = dynamic_cast<accounting::PartyItemsPrintWindow&>(s);
            EXPECT_EQ(w.range()->xbeginno()->text().trimmed(), QLatin1String(f.first));
            EXPECT_EQ(w.range()->xendno()->text().trimmed(), QLatin1String(f.last));
            EXPECT_FALSE(w.prtseter()->prgsetbtn()->isHidden());
            printed = bool(w.run(1, 0, 0, {}));
            w.release();
        };
        auto* cmdmenu = dynamic_cast<accounting::PartyItemsForm&>(*form).cmdmenu;
        EXPECT_TRUE(cmdmenu->prnClick());
        EXPECT_TRUE(printed) << msgs.shown().join(" | ").toStdString();
        form->release();
    }
    EXPECT_EQ(devices->printedPages.size(), 2);
}

TEST_P(ModelWindows, TheModelGridOffersTheSourcesAndLooksUpTheAccount)
{
    accounting::ModelForm form(*env);
    ASSERT_TRUE(form.start({11, 3}));
    ASSERT_TRUE(form.newClick());
    form.addLine();
    QAbstractItemDelegate* d = form.linesGrid->itemDelegate();
    // Does the view's work by hand for row 0: the delegate makes an editor, loads the cell, takes
    // what `type` enters and writes it back. Nothing has to be shown or focused for that.
    auto edit = [&](int column, const std::function<void(QWidget*)>& type) {
        const QModelIndex at = form.linesGrid->model()->index(0, column);
        std::unique_ptr<QWidget> e(d->createEditor(form.linesGrid->viewport(), QStyleOptionViewItem(), at));
        d->setEditorData(e.get(), at);
        type(e.get());
        d->setModelData(e.get(), form.linesGrid->model(), at);
    };
    auto cell = [&](int column) { return form.linesGrid->item(0, column)->text(); };
    // The drop-down: a blank choice, then every amount source; the code is stored, its name shown.
    int offered = 0;
    edit(3, [&](QWidget* e) {
        auto* box = qobject_cast<QComboBox*>(e);
        ASSERT_NE(box, nullptr);
        offered = box->count();
        // The box keeps the code as item data, so the choice is looked up by 21 and not by the
        // shown text.
        box->setCurrentIndex(box->findData(21));
    });
    EXPECT_EQ(offered, 1 + count("sg.dbsource"));
    EXPECT_EQ(cell(3), "21");
    EXPECT_EQ(cell(4), U("總額扣除現金"));
    // value(0) gives a default line if there is none, so a missing line fails the check instead of
    // stopping the program.
    EXPECT_EQ(form.model().lines.value(0).debitCode, 21);
    // Index 0 is the blank choice; it stores code 0 and has to clear the name of 21 as well.
    edit(3, [](QWidget* e) { qobject_cast<QComboBox*>(e)->setCurrentIndex(0); });
    EXPECT_EQ(form.model().lines.value(0).debitCode, 0);
    EXPECT_EQ(cell(4), "");
    // The account: one not on the chart is refused and leaves the cell as it was.
    edit(1, [](QWidget* e) { qobject_cast<QLineEdit*>(e)->setText("4999-999"); });
    EXPECT_EQ(msgs.shown().value(0), U("W此資料不在檔內"));
    EXPECT_EQ(cell(1), "");
    edit(1, [](QWidget* e) { qobject_cast<QLineEdit*>(e)->setText("1122-001"); });
    EXPECT_EQ(cell(1), "1122-001");
    EXPECT_EQ(cell(2), "Alpha AR");
    EXPECT_EQ(form.model().lines.value(0).itemno, "1122-001");
    form.abortClick();
    form.release();
}

TEST_P(ModelWindows, ASavedModelGoesOnWhenAskedAndAnUndoneOneEndsOnTheLast)
{
    accounting::ModelForm form(*env);
    ASSERT_TRUE(form.start({11, 3}));
    // Starts on 02, so ending on 09 shows that the undo goes to the last model and not back to the
    // one before.
    ASSERT_TRUE(form.goTo("02"));
    // Undoing a new model shows the last one.
    ASSERT_TRUE(form.newClick());
    form.abortClick();
    EXPECT_EQ(form.model().modelno.trimmed(), "09");
    EXPECT_EQ(form.pcondflag, 2);
    struct Case { bool adding; int answer; int mode; const char* shown; };
    // The four cases build on one another. The first saves 10 and, on yes, goes on to a new 11.
    // The second drops that one, adds 11 again and keeps it. The last two edit this 11. As mode, 1
    // is adding, 2 browsing and 3 editing; as answer, 6 is yes and 7 no.
    const Case cases[] = {
        {true, 6, 1, "11"},    // yes after an addition: the next new model
        {true, 7, 2, "11"},    // no: browsing the saved one
        {false, 6, 3, "11"},   // yes after an edit: editing it again
        {false, 7, 2, "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.adding) + " " + std::to_string(c.answer));
        // After a yes the form is still adding or editing, and that has to be undone before the
        // next case begins.
        if (form.pcondflag != 2)
            form.abortClick();
        ASSERT_TRUE(c.adding ? form.newClick() : form.editClick());
        form.nameEdit->setText("m");
        msgs.clear();
        // The question comes up inside saveClick, so its answer must be queued before.
        msgs.answer(c.answer);
        ASSERT_TRUE(form.saveClick()) << msgs.shown().join(" | ").toStdString();
        EXPECT_EQ(msgs.shown().value(0), U("Y存檔完畢!是否繼續"));
        EXPECT_EQ(form.pcondflag, c.mode);
        EXPECT_EQ(form.model().modelno.trimmed(), QLatin1String(c.shown));
    }
    // With 113 set, a save does not ask.
    g.setmark(QString(), framework::m113_nocontinue, "1");
    ASSERT_TRUE(form.editClick());
    msgs.clear();
    ASSERT_TRUE(form.saveClick());
    EXPECT_TRUE(msgs.shown().isEmpty());
    EXPECT_EQ(form.pcondflag, 2);
    form.release();
}

TEST_P(ModelWindows, TheLineButtonsInsertDeleteAndCopyWithTheirNumbering)
{
    accounting::ModelForm form(*env);
    ASSERT_TRUE(form.start({11, 3}));
    ASSERT_TRUE(form.goTo("02"));   // 5120-000, 1141-000, 2122-000
    EXPECT_FALSE(form.insertLine(0));   // browsing
    ASSERT_TRUE(form.editClick());
    // Writes the lines as number:account, with a dash for a line without an account.
    auto lines = [&] {
        QStringList out;
        for (const auto& l : form.model().lines)
            out.append(QString::number(l.lineNo) + ':' + (l.itemno.isEmpty() ? QStringLiteral("-") : l.itemno));
        return out.join(' ');
    };
    g.setmark(QString(), framework::m26_renumber, "1");
    struct Step { const char* op; int row; const char* lines; };
    const Step steps[] = {
        {"copy", 0, "1:5120-000 2:1141-000 3:2122-000 4:5120-000"},
        {"insert", 1, "1:5120-000 2:1141-000 3:- 4:2122-000 5:5120-000"},
        {"delete", 0, "2:1141-000 3:- 4:2122-000 5:5120-000"},   // 26 is not "0": numbers kept
        {"delete", 9, "2:1141-000 3:- 4:2122-000 5:5120-000"},   // no such row
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.op) + " " + std::to_string(st.row));
        const QLatin1String op(st.op);
        const bool done = op == u"copy" ? form.copyLine(st.row) : op == u"insert" ? form.insertLine(st.row) : form.deleteLine(st.row);
        EXPECT_EQ(done, st.row < 9);
        EXPECT_EQ(lines(), QLatin1String(st.lines));
        EXPECT_EQ(form.linesGrid->rowCount(), form.model().lines.size());
    }
    g.setmark(QString(), framework::m26_renumber, "0");
    // Row 1 is the blank line now. With the mark at 0 the three lines left are numbered anew, so
    // 2, 4, 5 become 1, 2, 3.
    ASSERT_TRUE(form.deleteLine(1));
    EXPECT_EQ(lines(), "1:1141-000 2:2122-000 3:5120-000");
    // A line typed as 0 takes its position when its number cell is entered;
    // another typed number stays.
    form.linesGrid->setCurrentCell(0, 1);
    // The current cell is outside the number column, so the 0 stays for now; moving into that cell
    // further down turns it into 2.
    form.linesGrid->item(1, 0)->setText("0");
    form.linesGrid->item(2, 0)->setText("7");
    EXPECT_EQ(lines(), "1:1141-000 0:2122-000 7:5120-000");
    form.linesGrid->setCurrentCell(1, 0);
    form.linesGrid->setCurrentCell(2, 0);
    EXPECT_EQ(lines(), "1:1141-000 2:2122-000 7:5120-000");
    form.abortClick();
    // The first line of an empty model.
    ASSERT_TRUE(form.newClick());
    ASSERT_TRUE(form.insertLine(-1));
    EXPECT_EQ(lines(), "1:-");
    form.abortClick();
    form.release();
}

TEST_P(ModelWindows, ThePartyItemsGridShowsEachPartysName)
{
    accounting::PartyItemsForm form(*env, accounting::PartyKind::Customer);
    ASSERT_TRUE(form.start({11, 1}));
    store::Cursor* c = form.rows();
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < c->rowCount(); ++r)
            if (c->state(r) != store::RowState::Deleted)
                out.append(c->valueAt(r, c->fieldIndex("ctmno")).toString().trimmed() + '=' + c->valueAt(r, c->fieldIndex("ctmname")).toString().trimmed());
        return out.join(' ');
    };
    EXPECT_EQ(names(), "C001=Alpha C003=Gamma C404=");   // C404 is no customer
    // The second column shown is the name.
    const int shown = form.grid->grid1()->horizontalHeader()->logicalIndex(1);
    EXPECT_EQ(form.grid->grid1()->model()->headerData(shown, Qt::Horizontal).toString(), U("客戶名稱"));
    EXPECT_FALSE(form.grid->isColumnEditable(2));
    ASSERT_TRUE(form.cmdmenu->editClick());
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValues({{"ctmno", "C002"}, {"itemno1", "1122-000"}}));
    // The new row comes last, at index 3, and gets its name here from the number C002.
    form.showPartyName(c->rowCount() - 1);
    // Row 2 is C404. Without a number it shows no name either, which leaves a bare = in the list.
    ASSERT_TRUE(c->setValueAt(2, c->fieldIndex("ctmno"), ""));   // dropped at save
    form.showPartyName(2);
    EXPECT_EQ(names(), "C001=Alpha C003=Gamma = C002=Beta");
    // The name is only shown: the save writes the items alone.
    ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(count("sg.ctmitem"), 3);
    // After the save the rows come in the order of their numbers, so C002 moves from the end to
    // the middle; C404 is gone with its blank number.
    EXPECT_EQ(names(), "C001=Alpha C002=Beta C003=Gamma");
    form.release();
}

TEST_P(ModelWindows, TheModelFormOpensItsPrintAndAdjust)
{
    accounting::ModelForm form(*env);
    ASSERT_TRUE(form.start({11, 3}));
    hands["stdforms"] = [&](framework::StdForms& f) {
        // "stdforms" is also the name of the model query, so the type is what proves that the
        // print came up.
        ASSERT_NE(dynamic_cast<accounting::ModelPrintWindow*>(&f), nullptr);
        f.release();
    };
    // The adjust dialog is the reporting side's; a stand-in here.
    registry.add("scr_model", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e, "scr_model"); });
    hands["scr_model"] = [](framework::StdForms& f) { f.release(); };
    form.printClick();
    form.adjustClick();
    EXPECT_EQ(opened, (QStringList{"stdforms", "scr_model"}));
    form.release();
}

TEST_P(ModelWindows, TheModelFormFitsTheScreenWithItsLineButtonsUnderTheLines)
{
    accounting::ModelForm form(*env);
    ASSERT_TRUE(form.start({11, 3}));
    // The minimum counts, as a form cannot be shrunk below it to fit a 1366 by 768 screen.
    EXPECT_LE(form.minimumSizeHint().width(), 1366) << form.minimumSizeHint().width();
    EXPECT_LE(form.minimumSizeHint().height(), 768);
    EXPECT_LE(framework::fittedSize(form.sizeHint(), QSize(1366, 768)).width(), 1366);
    form.resize(1366, 768);
    // The layout settles the places of the widgets once the form is shown and its events are
    // handled; before that the positions compared below would mean nothing.
    form.show();
    QCoreApplication::processEvents();
    // Both corners are mapped to the form, since the widgets may have different parents; y grows
    // downwards.
    EXPECT_GT(form.addLineButton->mapTo(&form, QPoint()).y(), form.linesGrid->mapTo(&form, QPoint()).y());
    // The row buttons are the grids' pictures with their tips.
    struct Row { QPushButton* button; const char* tip; };
    for (const Row& r : {Row{form.addLineButton, "插入一行"}, Row{form.deleteLineButton, "刪除一行"}, Row{form.copyLineButton, "覆製一行"}}) {
        EXPECT_TRUE(r.button->text().isEmpty());
        EXPECT_EQ(r.button->toolTip(), QString::fromUtf8(r.tip));
    }
    EXPECT_LT(form.saveButton->mapTo(&form, QPoint()).y(), form.linesGrid->mapTo(&form, QPoint()).y());
    if (const QByteArray dir = qgetenv("VN_SCREENSHOTS"); !dir.isEmpty())
        form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("model.png")));
    form.hide();
    form.release();
}

TEST_P(ModelWindows, TheWindowsOpenAndTheirFormsRightsHold)
{
    for (const char* name : {"modelsfmt", "lookmodel", "pmodel", "pctmitem", "psupitem", "seekmodel"}) {
        SCOPED_TRACE(name);
        auto screen = registry.make(*env, QLatin1String(name));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->start()) << msgs.shown().join(" | ").toStdString();
        screen->release();
    }
    struct Case { const char* name; int pad, bar; const char* topic; };
    for (const Case& c : {Case{"model", 11, 3, "CH32"}, Case{"ctmitem", 11, 1, "CH30"}, Case{"supitem", 11, 2, ""}}) {
        SCOPED_TRACE(c.name);
        auto screen = registry.make(*env, QLatin1String(c.name));
        ASSERT_TRUE(screen->start({c.pad, c.bar}));
        auto* help = screen->findChild<framework::FHelp*>("fhelp1");
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->ptopic, QLatin1String(c.topic));
        screen->release();
    }
    // With passwords on and no rights row, the forms and the prints opened from them are denied.
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");
    // Called after both marks are set, so that it works on their new values.
    core::fixRightsMode(g);
    // The prints carry the pad and bar of the form they open from: pmodel has 11 and 3 like model.
    // `topic` is not used here.
    for (const Case& c : {Case{"model", 11, 3, ""}, Case{"ctmitem", 11, 1, ""}, Case{"supitem", 11, 2, ""}, Case{"pmodel", 11, 3, ""},
                          Case{"pctmitem", 11, 1, ""}, Case{"psupitem", 11, 2, ""}}) {
        SCOPED_TRACE(c.name);
        msgs.clear();
        auto screen = registry.make(*env, QLatin1String(c.name));
        EXPECT_FALSE(screen->start({c.pad, c.bar}));
        EXPECT_EQ(msgs.shown().value(0), U("W您沒有使用本功能的權限"));
    }
}

} // namespace

// TEST_P bodies run only through an instantiation like this one.
VN_INSTANTIATE_ENGINES(ModelWindows);
