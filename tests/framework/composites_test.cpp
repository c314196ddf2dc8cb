// Composite controls, the goods-loan tile, the phrase list and photo forms,
// keyboard layouts of the entry fields and lookup cells of the detail grid.
#include "screens.h"
#include "support/messages.h"

#include "framework/composites.h"
#include "framework/frameworkscreens.h"
#include "framework/pickforms.h"
#include "core/settingpositions.h"
#include "framework/xbrowse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QSlider>

using namespace vn;
using namespace vn::framework;
using vn::test::MessageScript;

namespace {

// A loan or return form: records what it was opened with and answers the
// loan flag it was given (an invalid answer for a form left without one).
class LoanForm : public StdForms {
public:
    // The caller's list is held by reference, so the list passed as seen has to outlive the form.
    // The answer is copied in, so changing the caller's variable later affects the next form
    // built, not this one.
    LoanForm(FormEnv& env, QVariant answer, QVariantList& seen, std::function<void()> act = {})
        : StdForms(env), m_answer(std::move(answer)), m_seen(seen), m_act(std::move(act)) {}

protected:
    // All the work is done at start, before any modal loop. A test can therefore replace
    // env->runModal with an empty function and still get an answer from the form.
    void afterStart(const QVariantList& args) override
    {
        m_seen = args;
        if (m_act)
            m_act();
        pkeyvalue = m_answer;
    }

private:
    QVariant m_answer;
    QVariantList& m_seen;
    std::function<void()> m_act;
};

class Composites : public test::FieldScreenTest {
protected:
    // Writes an 8 x 6 image of one colour into the test's home directory and returns its path. The
    // size is what later checks recognise the picture by. The format is passed explicitly, so the
    // file name's suffix does not decide the encoding.
    QString picture(const QString& name, const char* format, QColor colour)
    {
        const QString path = QDir(home.path()).filePath(name);
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // The event goes straight to the widget and is handled before sendEvent returns. No window has
    // to be active, and the event can live on the stack because sendEvent does not take ownership
    // of it.
    static void focus(QWidget* w, QEvent::Type type)
    {
        QFocusEvent e(type, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_P(Composites, BoxesSliderAndTheirParts)
{
    test::CtmScreen screen(*env);
    auto* two = new DbGetKey("dbgetkey1", &screen);
    auto* three = new Db3GetKey("db3getkey1", &screen);
    auto* codes = new DbFGetKey("dbfgetkey1", &screen);
    auto* wide = new DbWGetKey("dbwgetkey1", &screen);
    auto* slider = new GetSlider("getslider1", &screen);
    ASSERT_TRUE(screen.start());
    EXPECT_EQ(screen.find("form1.dbgetkey1.stextbox2"), two->stextbox(2));
    EXPECT_EQ(screen.find("form1.db3getkey1.slabel3"), three->slabel(3));
    EXPECT_EQ(three->slabel(3)->text(), "說明");
    EXPECT_EQ(screen.find("form1.dbfgetkey1.bgetkey2"), codes->bgetkey(2));
    EXPECT_EQ(codes->bgetkey(1)->rule.pshowcol, 5);
    // isHidden() reads the widget's own hidden flag, so the result does not depend on whether the
    // whole screen is on display.
    EXPECT_TRUE(wide->stextbox(3)->isHidden());
    EXPECT_FALSE(wide->stextbox(7)->isHidden());
    EXPECT_TRUE(wide->scmdbtn(4)->text().isEmpty());
    EXPECT_EQ(slider->getkey1()->label1()->text(), "目前刻度");

    // The slider's value reaches its box, and the bound field, only while adding or editing.
    slider->getkey1()->text1()->bind("ctm_v", "tel1");
    slider->olecontrol1()->setValue(30);
    EXPECT_EQ(slider->getkey1()->text1()->text(), "");
    ASSERT_TRUE(screen.cmdmenu->newClick());
    // This has to differ from the 30 set while browsing: QSlider signals a change only when its
    // value really changes, so setting 30 again would leave the box empty even in add mode.
    slider->olecontrol1()->setValue(42);
    EXPECT_EQ(slider->getkey1()->text1()->text(), "42");
    EXPECT_EQ(screen.ctm()->value("tel1").toString(), "42");
}

TEST_P(Composites, PhotoIsKeptInTheRecord)
{
    MessageScript msgs;
    const QString bmp = picture("p.bmp", "BMP", Qt::blue);
    test::CtmScreen screen(*env);
    auto* photo = new GetPhoto("getphoto1", &screen);
    photo->pphofield = "cphoto";
    ASSERT_TRUE(screen.start());
    EXPECT_EQ(screen.find(photo->pphobjname), photo->photokey());
    EXPECT_EQ(photo->scmdbtn1()->text(), "新增");
    EXPECT_EQ(photo->slabel1()->text(), "照片處理");
    // The file is chosen before the refusal is tested, so addPicture() cannot be failing for want
    // of a file. The empty chooserAsked then shows that it gave up before asking the user.
    desktop.chosenFile = bmp;
    // Browsing: the buttons are off and refuse.
    EXPECT_FALSE(photo->scmdbtn1()->isEnabled());
    EXPECT_FALSE(photo->addPicture());
    EXPECT_TRUE(desktop.chooserAsked.isEmpty());

    ASSERT_TRUE(screen.cmdmenu->newClick());
    EXPECT_TRUE(photo->scmdbtn2()->isEnabled());
    // The key is filled in now because the stored row is looked up by ctmno 'P1' after saving.
    ASSERT_TRUE(screen.ctm()->setValue("ctmno", "P1"));
    ASSERT_TRUE(photo->addPicture());
    EXPECT_EQ(desktop.chooserAsked.last(), (QStringList{"請選一張圖形檔:", "*.bmp"}));
    EXPECT_EQ(photo->picture().size(), QSize(8, 6));
    EXPECT_FALSE(photo->photokey()->pixmap().isNull());
    // Cancelling, or a file that is no picture, keeps the picture there is.
    const QString before = screen.ctm()->value("cphoto").toString();
    desktop.chosenFile.clear();
    EXPECT_FALSE(photo->addPicture());
    desktop.chosenFile = QDir(home.path()).filePath("notes.txt");
    QFile text(desktop.chosenFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing flushes the buffered text to disk. The file then exists with readable content, so
    // addPicture() has to refuse it for not being an image rather than for being missing or empty.
    text.close();
    EXPECT_FALSE(photo->addPicture());
    EXPECT_EQ(screen.ctm()->value("cphoto").toString(), before);

    // "修改" hands the picture to the desktop as a file of its own.
    const QString written = photo->editPicture();
    ASSERT_FALSE(written.isEmpty());
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].first, written);
    QFile out(written);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    QFile in(bmp);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Compared byte by byte, not as images: the record has to keep the chosen file's own bytes,
    // and decoding and encoding the picture again could change them.
    EXPECT_EQ(out.readAll(), in.readAll());
    out.remove();

    // The reply is set up first because saveClick() runs to its end before the test gets control
    // back.
    msgs.answer(7);
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    auto stored = store().scalar("SELECT cphoto FROM st.ctm WHERE ctmno = 'P1'");
    ASSERT_TRUE(stored);
    // The column holds the picture as base64 text. Decoding it back to 8 x 6 proves that the value
    // survived the trip through the database whole.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(stored->toString().toLatin1())).size(), QSize(8, 6));
}

TEST_P(Composites, GoodsLoanTileLendsAndTakesBack)
{
    ASSERT_TRUE(store().run("INSERT INTO st.goods (goodno, goodname) VALUES ('G1', '投影機')"));
    QVariantList lent, returned;
    // The answers become the tile's pgstatus: false from the loan form means lent out, true from
    // the return form means free again. The factories below capture both variables by reference,
    // so a new value applies from the next form opened.
    QVariant loanAnswer = false, returnAnswer = true;
    registry.add("borrowadd", [&](FormEnv& e) { return std::make_unique<LoanForm>(e, loanAnswer, lent); });
    registry.add("retboradd", [&](FormEnv& e) { return std::make_unique<LoanForm>(e, returnAnswer, returned); });
    // The modal loop ends at once, which leaves the value set in afterStart() as the form's
    // answer.
    env->runModal = [](StdForms&) {};
    // The loan as the goods area reads it back; a loan kept without a due
    // date leaves the tile's own.
    QStringList asked;
    // Each request is logged as goods number, bar, member number. The tile holds "G1  " and the
    // log shows "G1|", so the number reaches the reader without its padding and with an empty
    // member.
    GoodsLoanReader reader = [&](store::Store&, const QString& goodno, const QString& member) -> std::optional<GoodsLoan> {
        asked.append(goodno + u'|' + member);
        if (goodno != u"G1")
            return std::nullopt;
        return GoodsLoan{QStringLiteral("C001"), QStringLiteral("B0001"), QDate(2024, 3, 31), QStringLiteral("投影機A"),
                         QStringLiteral("甲")};
    };
    test::CtmScreen screen(*env);
    auto* tile = new GObj(screen, reader);
    ASSERT_TRUE(screen.start());
    tile->pgoodno = "G1  ";
    tile->pgoodname = " 投影機 ";
    tile->pgstatus = true;
    tile->prgb = "10,20,30";
    tile->refresh();
    EXPECT_TRUE(tile->isOpaque());
    EXPECT_EQ(tile->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(tile->box(2)->text(), "投影機");
    EXPECT_TRUE(tile->shows(1) && tile->shows(2));
    EXPECT_FALSE(tile->shows(3) || tile->shows(4));
    EXPECT_FALSE(tile->box(1)->isEnabled());

    // A free item is lent through borrowadd; the tile reads the loan back.
    ASSERT_TRUE(tile->click());
    // Unlike the reader, the form receives the goods number with its padding, exactly as the tile
    // holds it.
    EXPECT_EQ(lent, (QVariantList{"G1  ", ""}));
    EXPECT_EQ(asked, QStringList{"G1|"});
    EXPECT_FALSE(tile->pgstatus);
    EXPECT_EQ(tile->pctmno, "C001");
    EXPECT_EQ(tile->pctmname, "甲");
    EXPECT_EQ(tile->ptradeno, "B0001");
    EXPECT_EQ(tile->pbedate, QDate(2024, 3, 31));
    EXPECT_EQ(tile->pgoodname, "投影機A");
    EXPECT_FALSE(tile->isOpaque());
    EXPECT_TRUE(tile->shows(3) && tile->shows(4));
    // The test does not call refresh() after the click, so click() itself has to bring the boxes
    // up to date once the loan is read back.
    EXPECT_EQ(tile->box(3)->text(), "C001/甲");

    // A return form left without an answer changes nothing.
    returnAnswer = QVariant();
    // click() still returns true here. Its result says that a form was opened, not that the loan
    // changed, so callers have to look at pgstatus for that.
    ASSERT_TRUE(tile->click());
    EXPECT_EQ(returned, (QVariantList{"G1  ", "C001", "B0001"}));
    EXPECT_FALSE(tile->pgstatus);
    EXPECT_EQ(tile->pctmno, "C001");
    returnAnswer = true;
    ASSERT_TRUE(tile->click());
    EXPECT_TRUE(tile->pgstatus);
    EXPECT_EQ(tile->pctmno, "");
    EXPECT_EQ(tile->ptradeno, "");
    // Taking an item back clears the borrower and the loan number but keeps the goods number,
    // which the tile needs to lend the item again.
    EXPECT_EQ(tile->pgoodno, "G1  ");
    // The box joins member number and name with a slash, so with both empty the slash alone
    // remains.
    EXPECT_EQ(tile->box(3)->text(), "/");

    // Compact: transparent, goods only; with no goods number nothing shows and a click does nothing.
    tile->pshow = true;
    tile->refresh();
    EXPECT_FALSE(tile->isOpaque());
    EXPECT_TRUE(tile->shows(1));
    EXPECT_FALSE(tile->shows(3));
    tile->pgoodno = "   ";
    tile->refresh();
    EXPECT_FALSE(tile->shows(1) || tile->shows(2) || tile->shows(3) || tile->shows(4));
    // The list still holds the arguments of the first loan. Without clearing it, the check below
    // could not tell whether the click had opened a form.
    lent.clear();
    EXPECT_FALSE(tile->click());
    EXPECT_TRUE(lent.isEmpty());
}

TEST_P(Composites, PhraseListShowsTheFieldsGroups)
{
    // P1, P2 and P3 belong to groups the field lists, P4 to a foreign one. The groups "%" and "_"
    // of P5 and P6 are SQL LIKE wildcards, so they would slip into the list if a stored group name
    // were used as a pattern.
    ASSERT_TRUE(store().run("INSERT INTO st.phrase (phraseno, phrasename, phmstno) VALUES "
                            "('P1', '備註甲', '備註'), ('P2', '共用乙', '共用片語'), ('P3', '資料丙', 'COMMDATA'), "
                            "('P4', '別組丁', '其他'), ('P5', '百分', '%'), ('P6', '底線', '_')"));
    g.setmark(QString(), m106_phrasepick, "1");
    test::CtmScreen screen(*env);
    auto* remark = new GetKey("getkey1", &screen, "備註");
    remark->options().penablephrase = true;
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.cmdmenu->newClick());
    QStringList listed;
    QString title;
    env->runModal = [&](StdForms& f) {
        // The cast is to a reference, so it throws std::bad_cast if the field opens some other
        // form.
        auto& list = dynamic_cast<LookPhrase&>(f);
        title = list.windowTitle();
        listed.clear();
        store::Cursor* c = list.list();
        int pick = -1;
        for (int i = 0; i < c->reccount(); ++i) {
            listed.append(c->valueAt(i, c->fieldIndex("phrasename")).toString().trimmed());
            if (listed.last() == "資料丙")
                pick = i;
        }
        list.showgrid()->pick(pick);
    };
    remark->text1()->setText(" 先 ");
    remark->text1()->pick();
    EXPECT_EQ(title, "片語選擇視窗");
    // Both lists are sorted because the test is about which phrases appear; their order may depend
    // on the engine's collation.
    listed.sort();
    QStringList expected{"備註甲", "共用乙", "資料丙"};
    expected.sort();
    EXPECT_EQ(listed, expected);
    // The picked phrase is added to the text already there, with blanks trimmed: " 先 " and "資料丙"
    // give "先資料丙".
    EXPECT_EQ(remark->text1()->text(), "先資料丙");
    env->runModal = [](StdForms& f) { dynamic_cast<LookPhrase&>(f).showgrid()->cancel(); };
    remark->text1()->pick();
    EXPECT_EQ(remark->text1()->text(), "先資料丙");
    // The full-width phrase text comes back from the form itself.
    env->runModal = [](StdForms& f) { dynamic_cast<LookPhrase&>(f).showgrid()->pick(0); };
    const QString r = registry.openModal(*env, "lookphrase", {"", 5, 20, "COMMDATA"}).toString();
    // The form's own answer keeps its padding: 3 characters and 34 blanks. At two columns for each
    // full-width character that is 6 + 34 = 40 columns. The field above trimmed it.
    EXPECT_EQ(r, "資料丙" + QString(34, u' '));
    // Names are trimmed, empty ones dropped and the result gets a bar at both ends, so each name
    // stands between two bars and can be matched whole.
    EXPECT_EQ(LookPhrase::groupParameter(" 備註 |共用片語||COMMDATA"), "|備註|共用片語|COMMDATA|");
}

TEST_P(Composites, PhotoFormReturnsAPathOrNoshow)
{
    const QString first = picture("a.jpg", "JPG", Qt::red);
    const QString second = picture("b.png", "PNG", Qt::green);
    test::CtmScreen screen(*env);
    auto* path = new GetKey("getkey1", &screen, "照片");
    path->options().penablephoto = true;
    path->options().pphotostype = 2;
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.cmdmenu->newClick());
    desktop.chosenFile = first;
    QVariantList seen;
    env->runModal = [&](StdForms& f) {
        auto& photo = dynamic_cast<ShowPhoto&>(f);
        // The values are copied out while the form is open, since the test looks at them after
        // pick() has returned.
        seen = {photo.path(), photo.hasPicture(), photo.pphotostype};
        photo.confirm();
    };
    path->text1()->pick();   // an empty field asks for a file first
    EXPECT_EQ(seen, (QVariantList{first, true, 2}));
    EXPECT_EQ(path->text1()->text(), first);
    // Another file chosen in the form replaces the path.
    desktop.chosenFile = second;
    env->runModal = [&](StdForms& f) {
        auto& photo = dynamic_cast<ShowPhoto&>(f);
        EXPECT_EQ(photo.path(), first);
        // A failing ASSERT leaves just this lambda, not the test, and it compiles here because the
        // lambda returns void.
        ASSERT_TRUE(photo.choose());
        photo.confirm();
    };
    path->text1()->pick();
    EXPECT_EQ(path->text1()->text(), second);
    env->runModal = [](StdForms& f) { dynamic_cast<ShowPhoto&>(f).cancel(); };
    path->text1()->pick();
    EXPECT_EQ(path->text1()->text(), second);
    // Confirming with no path left answers NOSHOW.
    env->runModal = [](StdForms& f) { dynamic_cast<ShowPhoto&>(f).confirm(); };
    // The desktop still has the second picture as its choice, yet the answer is NOSHOW. Asking for
    // a file on an empty path is thus done by the field's pick(), not by the form on opening.
    EXPECT_EQ(registry.openModal(*env, "showphoto", {"", 5, 20, 1}).toString(), "NOSHOW");
}

TEST_P(Composites, KeyboardLayoutFollowsTheFocus)
{
    auto layouts = std::make_shared<RecordingKeyboardLayouts>();
    env->keyboard = layouts;
    test::CtmScreen screen(*env);
    auto* line = new GetKey("getkey1", &screen, "姓名");
    auto* bare = new STextBox("stextbox1", &screen);
    auto* memo = new TextGet("textget1", &screen);
    ASSERT_TRUE(screen.start());
    // The options are set after start() and still count, as the switch-off at the end of this test
    // does, so the fields have to read them when the focus changes.
    line->options().pimemode7 = true;
    bare->options.pimemode7 = true;
    memo->options.pimemode7 = true;
    const QList<quint32> inOut{kLayoutZhuyin, kLayoutUsEnglish};

    // Setting 0:129 off: nothing switches.
    focus(line->text1(), QEvent::FocusIn);
    focus(line->text1(), QEvent::FocusOut);
    EXPECT_TRUE(layouts->activated.isEmpty());

    g.setmark("0", core::m0_129_imeswitch, "!");
    struct Case { QWidget* field; int mode; QList<quint32> expected; };
    const Case cases[] = {
        {line->text1(), 2, inOut}, {line->text1(), 3, inOut}, {bare, 2, inOut},
        {memo, 2, {kLayoutUsEnglish}},   // browsing: no Chinese typing, English on leaving
        {memo, 1, inOut},
    };
    for (const Case& c : cases) {
        screen.setMode(c.mode);
        // Cleared after setMode(), so a layout change caused by the mode switch would not be
        // counted as one caused by the focus.
        layouts->activated.clear();
        focus(c.field, QEvent::FocusIn);
        focus(c.field, QEvent::FocusOut);
        EXPECT_EQ(layouts->activated, c.expected) << c.field->objectName().toStdString() << " mode " << c.mode;
    }
    screen.setMode(2);
    focus(memo, QEvent::FocusIn);
    EXPECT_TRUE(memo->isReadOnly());
    // A field without pimemode7 keeps the layout.
    line->options().pimemode7 = false;
    layouts->activated.clear();
    focus(line->text1(), QEvent::FocusIn);
    EXPECT_TRUE(layouts->activated.isEmpty());
}

TEST_P(Composites, LookupCellsOfTheDetailGrid)
{
    MessageScript msgs;
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('A1')"));
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(store().run("INSERT INTO st.opitem (tradeno, line_no, goodno) VALUES ('A1', :n, 'C001')", {{"n", i}}));
    test::DocScreen screen(*env);
    auto* grid = new XBrowse(screen, &screen);
    ASSERT_TRUE(screen.start());
    LookupSpec customers;   // codes from the customer table, picked in seekctm
    grid->setColumns({{"line_no", "序"}, {"goodno", "代號", customers}, {"qty", "數量"}});
    ASSERT_TRUE(screen.fpointer->topClick());
    store::Cursor* c = screen.opitem();
    grid->enterGrid();
    EXPECT_EQ(grid->editCell(1, 2), nullptr);   // browsing
    EXPECT_EQ(grid->lookupOf(1), nullptr);
    ASSERT_NE(grid->lookupOf(2), nullptr);

    ASSERT_TRUE(screen.cmdmenu->editClick());
    grid->enterGrid();
    EXPECT_EQ(qobject_cast<BGetKey*>(grid->editCell(1, 3)), nullptr);   // a plain column
    auto* cell = qobject_cast<BGetKey*>(grid->editCell(2, 2));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text().trimmed(), "C001");
    // A code that is not on file is refused and not taken into the row.
    cell->setText("ZZ9");
    EXPECT_FALSE(grid->commitCell());
    EXPECT_EQ(msgs.shown().last(), "W此資料不在檔內");
    // shownRows() gives zero-based row indexes, which valueAt() takes directly. Cursor record
    // numbers start at 1, hence the + 1 wherever one is compared with recno().
    EXPECT_EQ(c->valueAt(grid->shownRows()[1], c->fieldIndex("goodno")).toString().trimmed(), "C001");
    // The same editor is used again: a refused commit leaves the cell open on its row so the user
    // can correct the code.
    cell->setText("C002");
    ASSERT_TRUE(grid->commitCell());
    EXPECT_EQ(c->valueAt(grid->shownRows()[1], c->fieldIndex("goodno")).toString().trimmed(), "C002");

    // The picker of a cell keeps the grid on the row being edited.
    cell = qobject_cast<BGetKey*>(grid->editCell(1, 2));
    ASSERT_NE(cell, nullptr);
    cell->setText("C002");
    QStringList listed;
    env->runModal = [&](StdForms& f) {
        auto& picker = dynamic_cast<PickerForm&>(f);
        for (int i = 0; i < picker.list()->reccount(); ++i)
            listed.append(picker.list()->valueAt(i, 0).toString().trimmed());
        // Picker rows count from zero, so with C002 and D001 listed this takes D001.
        picker.showgrid()->pick(1);
    };
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(cell, &f2);
    EXPECT_EQ(listed, (QStringList{"C002", "D001"}));
    // Choosing in the picker must not move the detail cursor, or the picked code could land on
    // another line.
    EXPECT_EQ(c->recno(), grid->shownRows()[0] + 1);
    ASSERT_TRUE(grid->commitCell());
    EXPECT_EQ(c->valueAt(grid->shownRows()[0], c->fieldIndex("goodno")).toString().trimmed(), "D001");
    // The one message is the refusal of ZZ9; picking and committing valid codes stay silent.
    EXPECT_EQ(msgs.shown().size(), 1);

    msgs.answer(7);
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    auto q = store().exec("SELECT goodno FROM st.opitem WHERE tradeno = 'A1' ORDER BY line_no");
    ASSERT_TRUE(q);
    QStringList stored;
    while (q->next())
        stored.append(q->value(0).toString().trimmed());
    EXPECT_EQ(stored, (QStringList{"D001", "C002"}));
}

// A value typed into a line is told as that line's even when the cursor
// was left on another one, as on a line just added by the insert button.
TEST_P(Composites, ACommittedCellIsToldAsTheLineItWasTypedInto)
{
    MessageScript msgs;
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('A1')"));
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(store().run("INSERT INTO st.opitem (tradeno, line_no, goodno) VALUES ('A1', :n, 'C001')", {{"n", i}}));
    test::DocScreen screen(*env);
    auto* grid = new XBrowse(screen, &screen);
    ASSERT_TRUE(screen.start());
    grid->setColumns({{"line_no", "序"}, {"goodno", "代號"}, {"qty", "數量"}});
    ASSERT_TRUE(screen.fpointer->topClick());
    ASSERT_TRUE(screen.cmdmenu->editClick());
    grid->enterGrid();
    store::Cursor* c = screen.opitem();
    QList<int> told;
    QObject::connect(grid, &XBrowse::cellCommitted, grid, [&](int recno, int) { told.append(recno); });
    auto* cell = qobject_cast<QLineEdit*>(grid->editCell(2, 3));
    ASSERT_NE(cell, nullptr);
    const int first = grid->shownRows()[0] + 1, second = grid->shownRows()[1] + 1;
    // Moves the cursor away while the editor stays open on the second line. A commit that trusted
    // the cursor would write the 5 into the first line.
    ASSERT_TRUE(c->go(first));
    cell->setText("5");
    ASSERT_TRUE(grid->commitCell());
    EXPECT_EQ(told, QList<int>{second});
    EXPECT_EQ(c->recno(), second);
    EXPECT_EQ(grid->pnowrecno, second);
    auto qty = [&](int recno) { return c->valueAt(recno - 1, c->fieldIndex("qty")).value<store::Decimal>(); };
    EXPECT_EQ(qty(second), store::Decimal(5));
    // The rows were inserted without a quantity, so zero here means the first line was left alone.
    EXPECT_EQ(qty(first), store::Decimal(0));
}

// GoogleTest runs TEST_P bodies only for parameters supplied by an instantiation, so without this
// line none of the tests above would run.
VN_INSTANTIATE_ENGINES(Composites);

} // namespace
