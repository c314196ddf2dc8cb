// The adjustment dialogs (which file each item edits, the messages, the
// layout choices by control and by setting), the designer, printer set-up
// and the desktop routines.
#include "reportfixture.h"
#include "support/messages.h"

#include "accounting/accountingadjust.h"
#include "addons/addonsadjust.h"
#include "clinic/clinicadjust.h"
#include "courses/courseadjust.h"
#include "framework/registry.h"
#include "masters/masteradjust.h"
#include "shell/shelladjust.h"
#include "trade/tradeadjust.h"
#include "reporting/adjust.h"
#include "reporting/adjustform.h"
#include "reporting/reportscreens.h"
#include "support/storefixture.h"
#include "reporting/desktoptools.h"
#include "reporting/designer.h"
#include "reporting/printersetup.h"
#include "core/settingpositions.h"
#include "store/texts.h"

#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSpinBox>

using namespace vn;
using namespace vn::reporting;

namespace {

// Every area's dialogs, gathered as the program registers them.
const std::vector<AdjustDef>& adjustDialogs()
{
    // Built on the first call and not changed afterwards, so references and pointers into the list
    // stay valid for the rest of the run.
    static const std::vector<AdjustDef> all = [] {
        std::vector<AdjustDef> t;
        for (const auto& area : {masters::adjustDialogs(), trade::adjustDialogs(), accounting::adjustDialogs(), shell::adjustDialogs(),
                                 courses::adjustDialogs(), clinic::adjustDialogs(), addons::adjustDialogs()})
            t.insert(t.end(), area.begin(), area.end());
        return t;
    }();
    return all;
}

// Searches the gathered list. Case is ignored, so "Scr_PDAYOS" finds scr_pdayos, and an unknown
// name gives nullptr.
const AdjustDef* findAdjustDialog(const QString& name) { return reporting::findAdjustDialog(adjustDialogs(), name); }

// Takes the place of the designer and the script editor: each request is recorded in order and no
// window opens. The home member must be set before the first request, because paths are stored
// relative to it.
struct RecordingActions : AdjustActions {
    QStringList designed;   // layout paths relative to the program folder
    QStringList edited;     // script paths relative to the program folder
    QVariantMap lastVariables;
    QString home;
    // Null means the editor is closed without saving. The test is isNull, so an empty but non-null
    // text would still be written and would empty the file.
    QString writeOnEdit;    // text a "user" saves in the editor
    void design(ReportSession&, const QString& path, const QVariantMap& vars) override
    {
        designed.append(QDir(home).relativeFilePath(path));
        lastVariables = vars;
    }
    void edit(ReportSession&, const QString& path) override
    {
        edited.append(QDir(home).relativeFilePath(path));
        if (!writeOnEdit.isNull()) {
            // WriteOnly creates a missing file and truncates an existing one. The local QFile
            // closes on leaving the block, so the text is on disk before the panel carries on.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(writeOnEdit.toUtf8());
        }
    }
};

// Each test gets its own report folder, message log and action recorder, so files, settings and
// records do not carry over from one test to the next.
struct Adjust : ::testing::Test {
    test::ReportHome home;
    test::MessageScript messages;
    RecordingActions actions;
    Adjust() { actions.home = home.dir.path(); }

    std::unique_ptr<AdjustPanel> open(const char* name, const char* argument = "")
    {
        const AdjustDef* def = findAdjustDialog(QString::fromLatin1(name));
        EXPECT_NE(def, nullptr) << name;
        // The panel works on the fixture's session and reports to its actions object, so the
        // fixture has to outlive it; panels held in a test body do not last longer.
        return std::make_unique<AdjustPanel>(*home.session, *def, QString::fromLatin1(argument), actions);
    }
    // Writes a file into the scripts folder with its name's case kept. The default text is a valid
    // script, so a test that only needs the file to exist can leave it out. The function returns
    // void because ASSERT_TRUE needs that.
    void script(const char* name, const char* text = "var x = 1;\n")
    {
        QFile f(home.path(QStringLiteral("scripts/") + QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace

TEST_F(Adjust, TheTableHoldsEveryDialogOnce)
{
    // The terms add up to 164, one per registered dialog, so adding or removing a dialog in any
    // area means changing its term. The count alone would miss a duplicate that makes up for a
    // lost dialog; the name set further down catches that.
    EXPECT_EQ(adjustDialogs().size(),
              16u + 25u + 23u + 5u + 7u + 3u + 2u + 2u + 4u + 3u + 2u + 6u + 2u + 9u + 3u + 5u + 2u   // the customer cards and reports, the books' windows, the purchasing prints, the sales forms, the voucher form, the prepayment voucher print, the course catalogue's four, the registration form with its two prints, the course order's two, the service desk's six, the visit record with its print, the prepayment, points and booking windows' nine, the warehouse transfers' three, the receivables and batch-print windows' five and the course service record with its print
              + 8u   // the eight course reports
              + 7u   // the cheque and bank-account windows
              + 11u   // the cash book's windows
              + 4u   // the instalment reports
              + 3u   // the delivery list's, the period receivables detail's and the picking sheet's
              + 9u   // the party totals, bonus, expected-service and settlement prints' seven and the receipt and payment forms' two
              + 3u   // the project sales detail and totals and the first-purchase customers
              );
    const AdjustDef* booking = findAdjustDialog(QStringLiteral("scr_scbook"));
    ASSERT_NE(booking, nullptr);
    // The size is asserted before items[1] is read, because an EXPECT would carry on and index
    // past the end.
    ASSERT_EQ(booking->items.size(), 2u);
    EXPECT_EQ(booking->items[1].caption, QStringLiteral("欄位名稱調整(Screen)"));
    const AdjustDef* course = findAdjustDialog(QStringLiteral("scr_course"));
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(course->caption, QString::fromUtf8("療程資料調整劃面"));
    EXPECT_EQ(course->items.front().caption, QString::fromUtf8("欄位名稱調整"));
    ASSERT_NE(findAdjustDialog(QStringLiteral("scr_pcobom")), nullptr);
    EXPECT_EQ(findAdjustDialog(QStringLiteral("scr_pcobom"))->items.size(), 3u);
    // The service record's dialog edits one screen script from both items; its print's opens rpcooutp.
    const AdjustDef* service = findAdjustDialog(QStringLiteral("scr_cooutp"));
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(service->items.size(), 2u);
    EXPECT_EQ(service->items[0].item, service->items[1].item);
    EXPECT_EQ(service->caption, QString::fromUtf8("調整視窗"));
    const AdjustDef* servicePrint = findAdjustDialog(QStringLiteral("scr_pcooutp"));
    ASSERT_NE(servicePrint, nullptr);
    EXPECT_EQ(servicePrint->items.size(), 3u);
    EXPECT_EQ(servicePrint->caption, QString::fromUtf8("調整處理視窗"));
    // A dialog works out its layout from the state it is given; the default state stands for an
    // untouched dialog.
    EXPECT_EQ(servicePrint->report(AdjustState{}).name, QStringLiteral("rpcooutp"));
    QSet<QString> names;
    for (const auto& d : adjustDialogs()) {
        EXPECT_FALSE(names.contains(d.name)) << d.name.toStdString();
        names.insert(d.name);
        EXPECT_TRUE(d.name.startsWith(QStringLiteral("scr_")));
        // Items are numbered from 1, as setItem takes them, so 0 would select nothing.
        EXPECT_GE(d.defaultItem, 1);
    }
    EXPECT_NE(findAdjustDialog(QStringLiteral("Scr_PDAYOS")), nullptr);
    EXPECT_NE(findAdjustDialog(QStringLiteral("scr_cashacc")), nullptr);
    EXPECT_EQ(findAdjustDialog(QStringLiteral("scr_nothing")), nullptr);
}

TEST_F(Adjust, ReportItemOpensTheChosenLayout)
{
    struct Case { const char* dialog; int choice; bool checked; const char* layout; };
    // Each row gives the dialog, the choice, the check box and the layout expected. For
    // scr_pdcgpro, choice 1 opens rpdcgpro.vnr unchecked and rpdcgpro2.vnr checked. For
    // scr_plabelc, choice 1 opens a .vnl label and choice 5 a .vnr report.
    for (auto c : std::initializer_list<Case>{
             {"scr_pctm", 1, false, "rpt/rpctm.vnr"},       {"scr_pctm", 3, false, "rpt/rpctm2.vnr"},
             {"scr_pquot", 2, false, "rpt/rpquotf.vnr"},    {"scr_psaltot1", 2, false, "rpt/rpsaltot2.vnr"},
             {"scr_pdcgpro", 1, false, "rpt/rpdcgpro.vnr"}, {"scr_pdcgpro", 1, true, "rpt/rpdcgpro2.vnr"},
             {"scr_pdgtot", 1, false, "rpt/rpdgtot.vnr"},   {"scr_pdgqty", 1, false, "rpt/rpdgqty.vnr"},
             {"scr_plabelc", 1, false, "rpt/lplabelt.vnl"}, {"scr_plabelc", 5, false, "rpt/rppost.vnr"},
             {"scr_ptctmde1", 1, false, "rpt/rptctmde2.vnr"}, {"scr_pdaysis", 4, false, "rpt/rpdaysick.vnr"},
             {"scr_pctmde", 1, false, "rpt/rpctmdel.vnr"},  {"scr_plabelg", 1, false, "rpt/lplabelg.vnl"},
             {"scr_pdayos", 1, false, "rpt/rpdayos.vnr"},   {"scr_pditem1", 1, true, "rpt/rpditem3.vnr"},
             {"scr_prepo", 1, false, "rpt/rpprepo.vnr"},    {"scr_model", 1, false, "rpt/rpmodel.vnr"},
             {"scr_ptctmde", 1, false, "rpt/rptctmde1.vnr"}, {"scr_pctmded", 1, false, "rpt/rpctmded.vnr"},
             {"scr_pctmded", 2, false, "rpt/rpctmdedt.vnr"}, {"scr_pdayoc3", 1, false, "rpt/rpdayoc3.vnr"},
             {"scr_pcbonus", 1, false, "rpt/rpcbonus.vnr"},
             {"scr_pdsender", 1, false, "rpt/rpdsender.vnr"}, {"scr_pdsender", 2, false, "rpt/rpdsendert.vnr"},
             {"scr_ptctmde2", 1, false, "rpt/rptctmde4.vnr"}, {"scr_ptctmde2", 2, false, "rpt/rptctmde5.vnr"},
             {"scr_pdayoc2", 1, false, "rpt/rpdayoc2.vnr"}}) {
        auto d = open(c.dialog, "host");
        actions.designed.clear();
        d->setChoice(c.choice);
        d->setChecked(c.checked);
        // Item 1 is the report item in these dialogs; choice and check box only matter to the
        // layout it opens.
        d->setItem(1);
        d->perform();
        // Comparing the whole list also proves that one press opens exactly one layout.
        EXPECT_EQ(actions.designed, QStringList{QString::fromLatin1(c.layout)}) << c.dialog << " " << c.choice;
    }
    // An existing layout is opened by its own name, whatever the case.
    auto d = open("scr_pdayos", "PDAYOS");
    actions.designed.clear();
    // The lower-case file has to go first: QFile::copy does not overwrite, and where case is
    // ignored both names are the same file. Afterwards only RPDAYOS.VNR is left, and the recorded
    // path must show that spelling rather than the one in the dialog table.
    QFile::remove(home.path(QStringLiteral("rpt/rpdayos.vnr")));
    QFile::copy(home.path(QStringLiteral("rpt/rpstdlist.vnr")), home.path(QStringLiteral("rpt/RPDAYOS.VNR")));
    d->perform();
    EXPECT_EQ(actions.designed, QStringList{QStringLiteral("rpt/RPDAYOS.VNR")});
}

TEST_F(Adjust, LayoutsChosenBySettingsAreReadAtEachPress)
{
    // The string and pos members say which setting is written, and value is what it holds when the
    // button is pressed.
    struct Case { const char* dialog; const char* string; int pos; const char* value; const char* layout; };
    // Values outside the known ones fall back to a default layout: "x" gives scr_input the same
    // rpinpfmt300 as "2", "9" gives scr_ppriacc rpaccfmt and "7" gives scr_pcashacc rpcashaccfmt.
    for (auto c : std::initializer_list<Case>{
             {"scr_input", "2", m2_164_purchfmt, "0", "rpinpfmt2"}, {"scr_input", "2", m2_164_purchfmt, "1", "rpinpfmta5"},
             {"scr_input", "2", m2_164_purchfmt, "2", "rpinpfmt300"}, {"scr_input", "2", m2_164_purchfmt, "x", "rpinpfmt300"},
             {"scr_inpback", "2", m2_165_pretfmt, "1", "rpibpfmta5"}, {"scr_outpback", "2", m2_163_sretfmt, "3", "rpoutbackfmts"},
             {"scr_ppriacc", "3", m3_244_vchprint, "3", "rpaccfmta4"}, {"scr_ppriacc", "3", m3_244_vchprint, "2", "rpaccfmta5"},
             {"scr_ppriacc", "3", m3_244_vchprint, "9", "rpaccfmt"},  {"scr_pacc", "3", m3_253_rptvariant, "1", "rpacc2"},
             {"scr_passetb", "3", m3_253_rptvariant, "1", "rpassetb2"}, {"scr_ptrial", "3", m3_253_rptvariant, "0", "rptrial"},
             {"scr_pditem1", "3", m3_253_rptvariant, "1", "rpditem2"}, {"scr_pditem1", "3", m3_253_rptvariant, "0", "rpditem"},
             {"scr_pcashacc", "3", m3_244_vchprint, "2", "rpcashaccfmtA5"}, {"scr_pcashacc", "3", m3_244_vchprint, "3", "rpcashaccfmtA4"},
             {"scr_pcashacc", "3", m3_244_vchprint, "7", "rpcashaccfmt"}}) {
        auto d = open(c.dialog, "host");
        // Set after the dialog is opened on purpose: a panel that read its settings while being
        // built would miss this value and open the wrong layout.
        home.g.setmark(QString::fromLatin1(c.string), c.pos, QString::fromLatin1(c.value));
        actions.designed.clear();
        d->setItem(1);
        d->perform();
        EXPECT_EQ(actions.designed, QStringList{QStringLiteral("rpt/%1.vnr").arg(QString::fromLatin1(c.layout))})
            << c.dialog << " " << c.value;
    }
}

TEST_F(Adjust, TheSalesFormsOpenTheSlipOfTheirSettings)
{
    struct Case { const char* dialog; const char* style; const char* format; const char* layout; };
    // Style "2" wins over the format: format "8" opens rpoutfmt9 with style "0" but rpoutfmt7s
    // with style "2". A nullptr layout means nothing opens, which happens for format "6" in
    // scr_output, while scr_output1 and scr_pdayoutp open rpoutfmt7 for it.
    for (auto c : std::initializer_list<Case>{
             {"scr_output", "0", "0", "rpoutfmt7"},   {"scr_output", "1", "1", "rpoutfmt7"},    {"scr_output", "0", "2", "rpoutfmt8"},
             {"scr_output", "0", "3", "rpoutfmts300"}, {"scr_output", "0", "4", "rpoutfmta5"},  {"scr_output", "0", "5", "rpoutfmt7w"},
             {"scr_output", "0", "6", nullptr},       {"scr_output", "0", "7", "rpoutfmth2"},   {"scr_output", "0", "8", "rpoutfmt9"},
             {"scr_output", "2", "8", "rpoutfmt7s"},  {"scr_output1", "0", "6", "rpoutfmt7"},  {"scr_output1", "2", "6", "rpoutfmt7s"},
             {"scr_pdayoutp", "0", "6", "rpoutfmt7"}, {"scr_pdayoutp", "0", "2", "rpoutfmt8"},  {"scr_pdayoutp", "2", "6", "rpoutfmt7s"}}) {
        auto d = open(c.dialog, "host");
        // The batch print is a report window with the common caption.
        EXPECT_EQ(d->windowTitle(), QLatin1String(c.dialog).startsWith(u"scr_output") ? QStringLiteral("銷貨單管理調整劃面")
                                                                                       : QStringLiteral("調整處理視窗"));
        home.g.setmark(QString(), vn::trade::m256_docstyle, QString::fromLatin1(c.style));
        home.g.setmark(QString(), vn::core::m282_slipfmt, QString::fromLatin1(c.format));
        actions.designed.clear();
        d->setItem(1);
        d->perform();
        // Without a layout the expected list is empty, so the press must not reach the designer at
        // all.
        const QStringList expected = c.layout ? QStringList{QStringLiteral("rpt/%1.vnr").arg(QString::fromLatin1(c.layout))} : QStringList{};
        EXPECT_EQ(actions.designed, expected) << c.dialog << " " << c.style << c.format;
    }
    // The screen item: the form's label script, or the missing-file message.
    auto d = open("scr_output", "host");
    d->setItem(2);
    d->perform();
    // Asserted first, since last() may not be called on an empty list. Recorded messages carry a
    // one-letter prefix before their text, here S.
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().last().startsWith(QStringLiteral("S欄位名稱調整檔("))) << messages.shown().last().toStdString();
}

TEST_F(Adjust, ScreenAndExportItemsEditTheScriptsOfTheirHost)
{
    // The two scripts are named differently: the screen script after the dialog, scr_pdayos.js,
    // and the export script after the host passed to open, with its case kept, ex_PDAYOS.js.
    script("scr_pdayos.js");
    script("ex_PDAYOS.js");
    auto d = open("scr_pdayos", "PDAYOS");
    EXPECT_EQ(d->pfuture2(), QStringLiteral("PDAYOS"));
    EXPECT_EQ(d->item(), 1);
    d->setChoice(1);
    d->setItem(2);
    d->perform();
    d->setItem(3);
    d->perform();
    d->perform(); // the dialog stays open: a second OK repeats the item
    EXPECT_EQ(actions.edited, (QStringList{QStringLiteral("scripts/scr_pdayos.js"), QStringLiteral("scripts/ex_PDAYOS.js"),
                                           QStringLiteral("scripts/ex_PDAYOS.js")}));
    // One message for each of the three presses, so the repeated OK goes through the compile step
    // again even though the file has not changed.
    EXPECT_EQ(messages.shown(), QStringList(3, QStringLiteral("S請按確定鈕開始編譯程式!")));
    EXPECT_TRUE(actions.designed.isEmpty());
}

TEST_F(Adjust, MissingScriptsAreNamedWithTheirFolder)
{
    auto d = open("scr_ctm");
    d->setItem(1); // both buttons of a screen-only dialog are the Screen item
    d->perform();
    auto p = open("scr_pctm", "pctm");
    p->setItem(3);
    p->perform();
    // The screen script takes its name from the dialog and the export script from the host, so the
    // message for scr_pctm names ex_pctm.js. A missing file stops the press before the editor is
    // reached.
    EXPECT_EQ(messages.shown(), (QStringList{QStringLiteral("S欄位名稱調整檔(scripts/scr_ctm.js),不存在"),
                                             QStringLiteral("S匯出檔(scripts/ex_pctm.js),不存在")}));
    EXPECT_TRUE(actions.edited.isEmpty());
}

TEST_F(Adjust, DocumentPrintDialogsStartOnScreenAndKnowTheirHost)
{
    script("ex_poutput.js");
    // The argument is ignored here: the host stays poutput, and the export script is looked up as
    // ex_poutput.js, not ex_whatever.js.
    auto d = open("scr_poutput", "whatever");
    EXPECT_EQ(d->item(), 2);
    EXPECT_EQ(d->pfuture2(), QStringLiteral("poutput"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("調整劃面"));
    // In this dialog item 1 is the export, whereas the report dialogs have it as item 3.
    d->setItem(1);
    d->perform();
    EXPECT_EQ(actions.edited, QStringList{QStringLiteral("scripts/ex_poutput.js")});
}

TEST_F(Adjust, SpecialMembers)
{
    // scr_pgoods hands the table title to the layout.
    auto g = open("scr_pgoods", "pgoods");
    g->setChoice(7);
    // No setItem call, so the press uses the item the dialog starts on, which is the report.
    g->perform();
    EXPECT_EQ(actions.designed.last(), QStringLiteral("rpt/rpgood6.vnr"));
    EXPECT_EQ(actions.lastVariables.value(QStringLiteral("cPtype")).toString(), QStringLiteral("貨品成本圖片表"));
    // scr_pusermark: the Screen item only opens the editor; Export still compiles.
    script("scr_pusermark.js");
    script("ex_pusermark.js");
    auto u = open("scr_pusermark", "pusermark");
    // Item 2 edits the script without the compile message; item 3 below adds it, which is why the
    // log is checked between the two presses.
    u->setItem(2);
    u->perform();
    EXPECT_TRUE(messages.shown().isEmpty());
    u->setItem(3);
    u->perform();
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("S請按確定鈕開始編譯程式!")});
    // scr_plabelc choice 6: the label printer script, edited even when missing,
    // compiled once saved; an unsaved one is passed over.
    messages.clear();
    auto l = open("scr_plabelc", "plabelc");
    l->setChoice(6);
    // The stub saves nothing on this first press, so the file is still missing afterwards: only
    // the prompt is shown and no compile result follows.
    l->perform();
    EXPECT_EQ(actions.edited.last(), QStringLiteral("scripts/plabelcset.js"));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("S請按確定鈕開始編譯程式!")});
    actions.writeOnEdit = QStringLiteral("var broken = ;");
    messages.clear();
    l->perform();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown()[1].startsWith(QStringLiteral("Wplabelcset.js 第 1 行"))) << messages.shown()[1].toStdString();
    // scr_funstga: its second button does nothing.
    actions.edited.clear();
    script("scr_funstga.js");
    auto f = open("scr_funstga");
    // The script exists, so an empty record proves that item 2 itself does nothing and not that a
    // file was missing; item 1 then edits the same script.
    f->setItem(2);
    f->perform();
    EXPECT_TRUE(actions.edited.isEmpty());
    f->setItem(1);
    f->perform();
    EXPECT_EQ(actions.edited, QStringList{QStringLiteral("scripts/scr_funstga.js")});
}

TEST_F(Adjust, AdjustButtonsOpenTheDialogsThroughTheRegistry)
{
    // FormEnv needs a store to be built. SQLite is enough, as only the form's title, argument and
    // mode are looked at.
    auto temp = test::makeTempStore(store::Engine::SQLite);
    framework::FormEnv env(home.g, *temp.store, home.desktop);
    framework::ScreenRegistry registry;
    env.registry = &registry;
    env.reports = home.session.get();
    registerScreens(registry);
    // Registers the same list that the other tests search directly, so the dialogs opened by name
    // here are the ones checked above.
    registerAdjustDialogs(registry, adjustDialogs());
    QString pfuture2, title;
    int mode = 0;
    // The values are copied out while the form is open, and release() then ends it so that
    // openModal can return.
    env.runModal = [&](framework::StdForms& f) {
        pfuture2 = f.pfuture2.toString();
        mode = f.pcondflag;
        title = f.windowTitle();
        f.release();
    };
    // The registry ignores case as well: the mixed-case name opens scr_pdayos, and the argument
    // arrives as the form's pfuture2.
    registry.openModal(env, QStringLiteral("Scr_PDAYOS"), {QStringLiteral("PDAYOS")});
    EXPECT_EQ(pfuture2, QStringLiteral("PDAYOS"));
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(title, QStringLiteral("調整處理視窗"));
    registry.openModal(env, QStringLiteral("scr_poutput"), {QStringLiteral("poutput")});
    EXPECT_EQ(pfuture2, QStringLiteral("poutput"));
    EXPECT_EQ(title, QStringLiteral("調整劃面"));
    EXPECT_FALSE(registry.contains(QStringLiteral("scr_nothing")));
}

TEST_F(Adjust, DesignerMovesSizesAndSavesObjects)
{
    const QString path = home.path(QStringLiteral("rpt/rpnew.vnr"));
    {
        LayoutDesigner d(*home.session, path);
        ASSERT_EQ(d.layout().bands.size(), 3u); // a new layout: page header, detail, page footer
        // The second argument is the band's index, so 1 is the detail band of the new layout. The
        // new object becomes the selected one, reported as the pair of band and object index.
        d.addObject(ObjectKind::Field, 1);
        EXPECT_EQ(d.selected(), (QPair<int, int>{1, 0}));
        d.xField()->setValue(25);
        d.wField()->setValue(40);
        d.exprField()->setText(QStringLiteral("trim(ctmname)"));
        // Values typed into the property fields reach the object only through this call, so it has
        // to come before the object is moved or another one is added.
        d.applyProperties();
        // Dragging the object on the page moves it.
        for (QGraphicsItem* it : d.scene()->items())
            if (it->isSelected())
                it->moveBy(4 * 5, 0); // 5 mm to the right
        // Adding the text selects it, so the property fields now belong to the page header's
        // object; the moved field must keep its new position all the same.
        d.addObject(ObjectKind::Text, 0);
        d.valueField()->setText(QStringLiteral("客戶名稱"));
        d.applyProperties();
        ASSERT_TRUE(d.save().isOk());
    }
    auto saved = loadLayout(path);
    ASSERT_TRUE(saved.isOk()) << saved.message().toStdString();
    ASSERT_EQ(saved->bands[1].objects.size(), 1u);
    // x is the typed 25 plus the 5 mm drag, 20 scene units at 4 units to the millimetre. The width
    // 40 was typed, while the height 5 was never set and is the default of a new object.
    EXPECT_EQ(saved->bands[1].objects[0].rect, QRectF(30, 0, 40, 5));
    EXPECT_EQ(saved->bands[1].objects[0].exprText, QStringLiteral("trim(ctmname)"));
    EXPECT_EQ(saved->bands[0].objects[0].value, QStringLiteral("客戶名稱"));
    // A layout that cannot be read is never overwritten.
    QFile bad(home.path(QStringLiteral("rpt/rpbad.vnr")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a layout\n");
    // Closed before the designer opens it, so that the buffered bytes are on disk and can be
    // compared after the refused save.
    bad.close();
    LayoutDesigner b(*home.session, home.path(QStringLiteral("rpt/rpbad.vnr")));
    EXPECT_FALSE(b.loadError().isEmpty());
    EXPECT_FALSE(b.save().isOk());
    EXPECT_EQ(test::readAll(home.path(QStringLiteral("rpt/rpbad.vnr"))), QStringLiteral("not a layout\n"));
}

TEST_F(Adjust, DesignerKeepsABandsColumnsAcross)
{
    const QString path = home.path(QStringLiteral("rpt/rpcards.vnr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One detail band in two columns with the second starting 100 mm to the right. There is no
    // page header, so the detail band has index 0 here, not 1 as in a new layout.
    f.write("vnreport 1\npage size=A4 margins=5,18,5,5\nband detail height=38 columns=2 pitch=100\n"
            "field x=0 y=0 w=96 h=6 expr=ctmname\nend\n");
    f.close();
    {
        LayoutDesigner d(*home.session, path);
        ASSERT_TRUE(d.loadError().isEmpty()) << d.loadError().toStdString();
        // The page shows where the second column begins.
        int edges = 0;
        for (QGraphicsItem* it : d.scene()->items())
            edges += it->type() == QGraphicsLineItem::Type;
        // Two columns share one boundary, so the page must hold exactly one line item. Any other
        // line drawn on the scene would upset this count.
        EXPECT_EQ(edges, 1);
        d.select(0, 0);
        d.xField()->setValue(2);
        d.applyProperties();
        ASSERT_TRUE(d.save().isOk());
    }
    auto saved = loadLayout(path);
    ASSERT_TRUE(saved.isOk()) << saved.message().toStdString();
    // Only x was edited. Columns and pitch must come through loading and saving unchanged, or the
    // cards would print in a single column.
    EXPECT_EQ(saved->bands[0].columns, 2);
    EXPECT_EQ(saved->bands[0].pitch, 100);
    EXPECT_EQ(saved->bands[0].objects[0].rect.x(), 2);
}

TEST_F(Adjust, ScriptEditorSavesAndChecks)
{
    const QString path = home.path(QStringLiteral("scripts/scr_new.js"));
    // The file does not exist yet; the editor then starts with an empty text instead of failing.
    ScriptEditor e(path, false);
    EXPECT_TRUE(e.text()->toPlainText().isEmpty());
    e.text()->setPlainText(QStringLiteral("var a = ;"));
    EXPECT_FALSE(e.check().isOk());
    // The check writes the text to disk even when the script does not compile, so what was typed
    // is kept despite the error.
    EXPECT_TRUE(QFileInfo::exists(path));
    e.text()->setPlainText(QStringLiteral("var a = 1;"));
    EXPECT_TRUE(e.check().isOk());
}

TEST(PrinterSetup, RowsOfThePageSetup)
{
    QPrinter printer;
    // PDF output makes the page setup independent of any printer installed on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 15, 10, 15), QPageLayout::Millimeter);
    printer.setCopyCount(2);
    const ReportTable rows = csResultFor(printer, false);
    // Rows 0 to 28. Column 0 holds the section, column 1 the label and column 2 the value,
    // formatted with two decimals whatever its unit.
    ASSERT_EQ(rows.rowCount(), 29);
    auto value = [&](int r) { return rows.value(r, 2).toString(); };
    EXPECT_EQ(rows.value(0, 0).toString(), QStringLiteral("PAGESETUPDLG"));
    EXPECT_EQ(rows.value(0, 1).toString(), QStringLiteral("紙張寬(Paper width)"));
    EXPECT_EQ(value(0), QStringLiteral("2100.00"));   // 21000 hundredths of a mm, divided by 10
    EXPECT_EQ(value(1), QStringLiteral("2970.00"));
    // Margins are not divided by 10 as the paper size is: 15 mm is 1500 hundredths and appears as
    // 1500.00, while the 297 mm length in row 1 appears as 2970.00.
    EXPECT_EQ(value(7), QStringLiteral("1500.00"));   // top margin, hundredths of a mm
    EXPECT_EQ(value(15), QStringLiteral("9.00"));     // A4's paper code
    EXPECT_EQ(value(16), QStringLiteral("2970.00"));  // paper length, tenths of a mm
    // Width and length are scaled differently in this section: 297 mm appears as 2970 tenths in
    // the row above, while 210 mm is 2100 tenths divided by 10 again.
    EXPECT_EQ(value(17), QStringLiteral("210.00"));   // the device's paper width row, divided by 10
    EXPECT_EQ(value(19), QStringLiteral("2.00"));
    EXPECT_EQ(rows.value(28, 0).toString(), QStringLiteral("DEVNAMES"));
    // The flag changes only the labels, from Chinese with the English in brackets to English
    // alone; the figures stay the same.
    const ReportTable en = csResultFor(printer, true);
    EXPECT_EQ(en.value(0, 1).toString(), QStringLiteral("Paper width"));
    EXPECT_EQ(en.value(0, 2).toString(), QStringLiteral("2100.00"));
}

TEST_F(Adjust, LayoutPaperSettings)
{
    const QString path = home.path(QStringLiteral("rpt/rppaper.vnr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The printer block holds five lines, counting the empty one. PAPERWIDTH stands after that
    // empty line to show where the scan stops.
    f.write("vnreport 1\nprinter\nPAPERSIZE=1\nORIENTATION=1\nCOPIES=3\n\nPAPERWIDTH=5\nend\n");
    f.close();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A5));
    // A count of 0 comes out as COPIES=1 below, so a layout never asks for no copies.
    printer.setCopyCount(0);
    home.g.setmark(QStringLiteral(" "), m92_paperinfo, QStringLiteral("0"));
    ASSERT_TRUE(set92pzno(*home.session, path, printer).isOk());
    EXPECT_EQ(loadLayout(path)->printer.size(), 5); // untouched with main 92 "0"
    // With "1" the block takes the printer's values: PAPERSIZE goes from 1 to 11 for A5 and COPIES
    // from 3 to 1, while ORIENTATION stays at 1. The empty line and the PAPERWIDTH after it are
    // dropped from the file.
    home.g.setmark(QStringLiteral(" "), m92_paperinfo, QStringLiteral("1"));
    ASSERT_TRUE(set92pzno(*home.session, path, printer).isOk());
    // Only existing lines are rewritten; the scan ends at the empty line.
    EXPECT_EQ(loadLayout(path)->printer,
              (QStringList{QStringLiteral("PAPERSIZE=11"), QStringLiteral("ORIENTATION=1"), QStringLiteral("COPIES=1")}));
    // The reset removes the printer lines from the layout altogether. Its progress message is the
    // first in the log, so the two set92pzno calls before it showed nothing.
    ASSERT_TRUE(allrptset(*home.session).isOk());
    EXPECT_TRUE(loadLayout(path)->printer.isEmpty());
    EXPECT_EQ(messages.shown().last(), QStringLiteral("S 重置已完成"));
    EXPECT_EQ(messages.shown().first(), QStringLiteral("C整理報表中...請稍候!         1"));
}

TEST(DesktopTools, ShortcutAndEditMenu)
{
    QTemporaryDir dir;
    // The name is trimmed at both ends and keeps its inner blank, and it also becomes the file
    // name. The command holds quotes and a dollar sign to exercise the escaping.
    auto path = genlnk(QStringLiteral("  禾澄 ERP  "), QStringLiteral("/opt/vornalt/bin/vornalt \"$HOME\""),
                       QStringLiteral("/opt/vornalt/vornalt.png"), QStringLiteral("/srv/vornalt"), false, dir.path());
    ASSERT_TRUE(path.isOk());
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("禾澄 ERP.desktop"));
    const QString text = test::readAll(*path);
    // The whole command becomes one quoted value. Each inner quote and dollar sign takes a
    // backslash under the desktop entry quoting rule, and that backslash is doubled again as part
    // of a string value, so the file shows two before each.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/vornalt/bin/vornalt \\\\\"\\\\$HOME\\\\\"\"\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Comment=禾澄ERP執行捷徑 2005.05.10\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Path=/srv/vornalt\n")));
    auto en = genlnk(QStringLiteral("en"), QStringLiteral("/bin/true"), {}, {}, true, dir.path());
    QLineEdit edit;
    // Owned here and declared after the line edit, so the menu is destroyed first and its actions
    // do not outlive the field they act on.
    std::unique_ptr<QMenu> menu(editMenu(&edit, true));
    EXPECT_TRUE(test::readAll(*en).contains(QStringLiteral("Comment=Vornalt ERP run path 2005.05.10")));
    QStringList captions;
    for (QAction* a : menu->actions())
        captions.append(a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                                     QStringLiteral("Select All")}));
    edit.setText(QStringLiteral("abc"));
    // Index 3 is Select All, as the caption list above fixes. The text is set first, since an
    // empty field would have nothing to select.
    menu->actions()[3]->trigger();
    EXPECT_EQ(edit.selectedText(), QStringLiteral("abc"));
}
