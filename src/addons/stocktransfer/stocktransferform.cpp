/*
 * Runs the transfer entry screen around one TransferDocument, which holds the header and the
 * lines. The constructor makes the document first, then the toolbar, navigator, header, grid and
 * helpers that are bound to it or call it; load() later fills the drop-down lists. Actions that
 * change the document here first check entering(), pass the status it returns to tell() and then
 * mostly call refreshForm() to show the result. Other windows are opened through the registry by
 * name, mostly after a check that the name is registered. The barcode panel keeps its own small
 * state, the last scanned goods code, between a scan and the change of its quantity.
 */
#include "addons/stocktransfer/stocktransferform.h"

#include "addons/stocktransfer/stocktransferdoc.h"
#include "addons/stocktransfer/stocktransferfinding.h"
#include "addons/stocktransfer/stocktransferprint.h"
#include "core/changelog.h"
#include "core/messages.h"
#include "core/numberpictures.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/goodsbatch.h"
#include "trade/remarkdialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>

namespace vn::addons {

using store::Status;
using store::uiText;

namespace {
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// The line grid as the screen shows it.
using framework::LineColumn;
using Pic = framework::ColumnPicture;
// The order of the rows matters beyond the display: buildGrid() tests for column 1 (`line_no`) and
// column 3 (`goodname`) by number, counting from 1. A column put in before the goods name would
// move the right-click to the wrong cell unless that number changes too.
const LineColumn kColumns[] = {
    {"line_no", "項 次", Pic::Number, false, true},
    {"goodno", "貨品代號", Pic::Text, false, true},
    {"goodname", "貨品名稱", Pic::Text, true, false, 30},
    {"tradeqty", "數量", Pic::Quantity, false, true},
    {"unit", "單位", Pic::Text, true},
    {"istno", "調入庫別", Pic::Text, false, true},
    {"desc2", "說明", Pic::Text, false, true},
};
} // namespace

// The base class is built before m_doc, so session() can already be used in the initializer. The
// builders at the end need m_layout and m_doc, and they run in the order in which the parts are
// handed to the layout.
TransferForm::TransferForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("tran")), m_doc(std::make_unique<TransferDocument>(env.g, session()))
{
    setWindowTitle(m_doc->document().caption());
    pxytype = 2;
    // The number field: focused after an undo, and the number of its change-log entry.
    pgetkey = QStringLiteral("form1.tradeno.text1");
    m_layout = new framework::DocumentLayout(*this, 3);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = QStringLiteral("tran_v");
    m_cmdmenu->pitemtables = {QStringLiteral("tritem_v")};
    m_cmdmenu->pmainfield = QStringLiteral("tradeno");
    m_cmdmenu->potom = true;
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->pdelask = false;
    m_cmdmenu->bind(m_doc->document());
    m_cmdmenu->saveFailureText = uiText(g().english(), "S存檔不成功,請重存!", "SThe save failed; please save again!");
    m_cmdmenu->deleteFailureText = m_cmdmenu->saveFailureText;
    // Clearing the panel's warehouse to index -1 keeps the choice made for the previous transfer
    // from being used for scans into the new one. The number field is disabled only when the
    // setting at m5_209_tranmode reads "0"; with another value it can be typed in.
    m_cmdmenu->afterNew = [this]() {
        logAction(QStringLiteral("NEWBTN"));
        if (m_panelWarehouse)
            m_panelWarehouse->setCurrentIndex(-1);
        // A serial number is shown, not typed: it is taken at the save.
        if (QWidget* number = findChild<framework::FGetKey*>(QStringLiteral("tradeno")))
            number->setEnabled(g().getNmark(QStringLiteral("5"), core::m5_209_tranmode, 1) != u"0");
    };
    // The question is put only after a new transfer is saved, so the mode must still be Adding
    // when this is called. After an edit the answer is false without a message.
    m_cmdmenu->askContinue = [this]() {
        if (pcondflag != framework::ScreenMode::Adding)
            return false;
        return core::msgbox(g(), QStringLiteral("Y存檔完成,是否繼續")) == core::Answer::Yes;
    };
    // The delete question is asked here, with pdelask set to false above. An answer other than Yes
    // counts as a refusal: the document is told through deleteDeclined() before false is returned.
    m_cmdmenu->beforeDelete = [this]() {
        if (core::msgbox(g(), uiText(g().english(), "Y確定刪除本筆資料", "YDelete this record?")) == core::Answer::Yes)
            return true;
        m_doc->document().deleteDeclined();
        return false;
    };
    m_cmdmenu->afterEdit = [this]() { logAction(QStringLiteral("EDITBTN")); };
    m_cmdmenu->beforeAdjust = [this]() { logAction(QStringLiteral("SHOWBTN")); };
    m_cmdmenu->seekprg = [this]() {
        logAction(QStringLiteral("SEABTN"));
        query();
    };
    // The click is logged even when no screen `ptran` is registered. The number goes over as the
    // only argument, which TransferPrintForm::afterStart() reads from position 0.
    m_cmdmenu->printprg = [this]() {
        logAction(QStringLiteral("PRNBTN"));
        framework::FormEnv& e = this->env();
        if (e.registry && e.registry->contains(QStringLiteral("ptran")))
            e.registry->openModal(e, QStringLiteral("ptran"), {m_doc->header().value(QStringLiteral("tradeno"))});
    };
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = QStringLiteral("tran_v");
    m_pointer->pitemtables = {QStringLiteral("tritem_v")};
    m_pointer->browseHandler = [this]() { browse(); };
    m_layout->setToolbar(m_cmdmenu, m_pointer);
    buildHeader();
    buildGrid();
    buildHelpers();
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH34");
    m_layout->setFooter(help);
}

// Defined here, where TransferDocument and BrowseList are complete types; the header only declares
// them, and a unique_ptr cannot delete an incomplete type.
TransferForm::~TransferForm() = default;

// Without a current header row the entry gets an empty number, so the field is not read when there
// is no row to read it from.
void TransferForm::logAction(const QString& button) const
{
    const QString number = m_doc->header().hasCurrent() ? trimmed(m_doc->header().value(QStringLiteral("tradeno"))) : QString();
    core::insertlog(g(), m_doc->document().caption(), number, button, QString());
}

Status TransferForm::openData() { return m_doc->open(); }

void TransferForm::load()
{
    // The warehouses and staff the drop-down lists offer (code and name), read as the form opens.
    const QString warehouses = QStringLiteral("SELECT stno, stname FROM st.stock ORDER BY stno");
    // The panel's list is made in buildHelpers(), so the constructor has to be through before this
    // runs. Both lists get the same query and so offer the same warehouses; a combo that is not
    // found is passed over.
    for (QComboBox* combo : std::initializer_list<QComboBox*>{findChild<framework::Combo*>(QStringLiteral("stno")), m_panelWarehouse})
        if (combo)
            framework::fillCodeNames(combo, session().store(), warehouses);
    if (auto* staff = findChild<framework::Combo*>(QStringLiteral("salesno")))
        framework::fillCodeNames(staff, session().store(), QStringLiteral("SELECT salesno, salesname FROM st.sales ORDER BY salesno"));
    framework::FormEnv& e = env();
    // Each pair holds a button and the screen it opens, and the button is enabled only while that
    // screen is registered. Another button of this kind needs just one more pair.
    for (const auto& [name, opens] : {std::pair{"bulkbtn", "ogoodadd"}})
        if (QPushButton* b = m_buttons.value(QLatin1String(name)))
            b->setEnabled(e.registry && e.registry->contains(QLatin1String(opens)));
    refreshForm();
}

// The fields are bound to `tran_v`, the table name the toolbar and the navigator are also given.
// Their object names are used elsewhere: the toolbar's afterNew looks for `tradeno`, load() for
// `stno` and `salesno`, and F5 for `stno`.
void TransferForm::buildHeader()
{
    QWidget* box = m_layout->body();
    auto* number = new framework::FGetKey(QStringLiteral("tradeno"), box, QStringLiteral("調撥單號"));
    number->rule().pshowform = QStringLiteral("seektran");
    number->rule().pshowselect = QStringLiteral("tran_v");
    number->rule().pshowkey = QStringLiteral("tradeno");
    number->rule().pmainkey = true;
    number->text1()->bind(QStringLiteral("tran_v"), QStringLiteral("tradeno"));
    m_layout->addField(number);
    auto* date = new framework::GetKey(QStringLiteral("tradedate"), box, QStringLiteral("調撥日期"));
    date->text1()->bind(QStringLiteral("tran_v"), QStringLiteral("tradedate"));
    m_layout->addField(date);
    // Only the first pair is spelled out, as it fixes the element type for those after it. The
    // caption sits in a label of its own because the combo is given just a field name.
    for (const auto& [field, caption] : {std::pair{"stno", "調出庫別"}, {"salesno", "人員代號"}}) {
        auto* row = new QWidget(box);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QString::fromUtf8(caption), row));
        auto* combo = new framework::Combo(QLatin1String(field), row);
        combo->bind(QStringLiteral("tran_v"), QLatin1String(field));
        h->addWidget(combo, 1);
        m_layout->addField(row);
    }
    auto* remark = new framework::GetKey(QStringLiteral("rem"), box, QStringLiteral("備註"));
    remark->text1()->bind(QStringLiteral("tran_v"), QStringLiteral("rem"));
    m_layout->addField(remark, 2);
}

// Turns kColumns into grid columns, adds the pickers and then connects the clicks. The display
// callback keeps a plain pointer to the document, so m_doc must not be replaced once the columns
// are made.
void TransferForm::buildGrid()
{
    m_grid = new framework::XBrowse(*this, this);
    m_grid->pbrowselect = QStringLiteral("tritem_v");
    m_grid->pbrowmark = framework::editMask(kColumns);
    QList<framework::GridColumn> columns = framework::gridColumns(
        kColumns, core::numberPictures(g()), [doc = m_doc.get()](int row, const QString& field) { return doc->lineShows(row, field); });
    for (framework::GridColumn& col : columns) {
        const QString field = col.field;
        // Two columns get a picker, and each value of it depends on which column it is. For
        // `istno` the lookup runs through `seekstock` on `stock` with the key `stno`: the line's
        // field and the key it is looked up by have different names.
        if (field == u"goodno" || field == u"istno") {
            framework::LookupSpec picker;
            picker.pshowform = field == u"goodno" ? QStringLiteral("seekgood") : QStringLiteral("seekstock");
            picker.pshowselect = field == u"goodno" ? QStringLiteral("goods") : QStringLiteral("stock");
            picker.pshowkey = field == u"goodno" ? QStringLiteral("goodno") : QStringLiteral("stno");
            picker.pshoworder = field == u"goodno" ? QStringLiteral("goodn") : QStringLiteral("stockn");
            picker.pexitcond = framework::exitcond::always;
            col.lookup = picker;
        }
        // The description is the last column of kColumns, so the move down belongs there; a column
        // added after it would have to take this over.
        col.enterMovesDown = field == u"desc2";
    }
    m_grid->setColumns(columns);
    // Entering a line's first cell numbers and keys it.
    connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this](int column) {
        // The grid reports each change of cell, so this also runs when the user moves back into
        // column 1 of a line already keyed. A pnowrecno of 0 or less counts as no line.
        if (column == 1 && entering() && m_grid->pnowrecno > 0)
            tell(m_doc->lineEntered(m_grid->pnowrecno));
    });
    // A right-click on the goods name opens the line's remark window.
    m_grid->grid1()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->grid1(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_grid->grid1()->indexAt(at);
        // A click below the last row gives an invalid index, and clicks in other columns do
        // nothing.
        if (!index.isValid() || m_grid->columnAt(index) != 3)
            return;
        // lineRemark() takes no row but works on the document's current line, so the clicked row
        // has to become the current one first.
        m_grid->grid1()->setCurrentIndex(index);
        lineRemark();
    });
    // The copy takes no key of its own: the save gives it the next.
    if (QPushButton* copy = m_grid->scmdbtn3()) {
        // This removes every receiver of the button's click, so that the grid's own handling does
        // not run beside copyLine(). It must stay ahead of the connect below, which it would
        // otherwise undo as well.
        copy->disconnect(SIGNAL(clicked(bool)));
        connect(copy, &QPushButton::clicked, this, [this]() {
            if (!entering() || m_grid->pnowrecno <= 0)
                return;
            tell(m_doc->copyLine(m_grid->pnowrecno));
            refreshForm();
        });
    }
    m_layout->setLines(m_grid);
}

void TransferForm::buildHelpers()
{
    // Makes one helper button and files it in m_buttons under its name, where load() and the scan
    // panel look it up. A null tip leaves the button without a tooltip.
    auto add = [this](const char* name, const char* caption, const char* tip, const std::function<void()>& click) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        if (tip)
            b->setToolTip(QString::fromUtf8(tip));
        connect(b, &QPushButton::clicked, this, click);
        m_buttons.insert(QLatin1String(name), b);
        m_layout->addHelper(b);
        return b;
    };
    add("stockbtn", "代分倉", "代入調出庫別庫存數", [this]() { fillFromStock(); });
    add("bulkbtn", "整批代入", "整批代入資料做代入", [this]() { bulkPick(); });
    add("scanbtn", "條碼(&B)", nullptr, [this]() { openScanPanel(); });
    add("calendar", "萬年曆", nullptr, [this]() { calendar(); });
    // F5 goes to the out-warehouse.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this]() {
        if (QWidget* w = findChild<QWidget*>(QStringLiteral("stno")))
            w->setFocus();
    });

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("scanpanel"));
    auto* h = new QHBoxLayout(m_panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("調入庫別"), m_panel));
    m_panelWarehouse = new QComboBox(m_panel);
    m_panelWarehouse->setObjectName(QStringLiteral("panelstno"));
    h->addWidget(m_panelWarehouse);
    h->addWidget(new QLabel(QStringLiteral("條碼編號"), m_panel));
    m_barcode = new QLineEdit(m_panel);
    m_barcode->setObjectName(QStringLiteral("barcode"));
    m_barcode->setMaxLength(25);
    h->addWidget(m_barcode, 1);
    h->addWidget(new QLabel(QStringLiteral("調撥數量"), m_panel));
    m_quantity = new QLineEdit(m_panel);
    m_quantity->setObjectName(QStringLiteral("scanqty"));
    // The quantity starts locked. It opens only through editScannedQuantity(), once there is a
    // scan it can refer to.
    m_quantity->setEnabled(false);
    h->addWidget(m_quantity);
    m_lastGoods = new QLabel(m_panel);
    m_lastGoods->setObjectName(QStringLiteral("scangoods"));
    h->addWidget(m_lastGoods);
    auto* edit = new QPushButton(QStringLiteral("修改(&N)"), m_panel);
    edit->setObjectName(QStringLiteral("scanedit"));
    connect(edit, &QPushButton::clicked, this, &TransferForm::editScannedQuantity);
    h->addWidget(edit);
    auto* cancel = new QPushButton(QStringLiteral("取消(&H)"), m_panel);
    cancel->setObjectName(QStringLiteral("scancancel"));
    connect(cancel, &QPushButton::clicked, this, &TransferForm::closeScanPanel);
    h->addWidget(cancel);
    auto* picture = new QLabel(m_panel);
    picture->setObjectName(QStringLiteral("barcodepicture"));
    picture->setPixmap(QPixmap(env().picturesDir() + QStringLiteral("/barcode.png")));
    h->addWidget(picture);
    // Qt sends editingFinished on Enter and also when the field loses focus. scanned() clears the
    // field while the form is being entered, so a later loss of focus finds it blank and the same
    // code is not scanned a second time.
    connect(m_barcode, &QLineEdit::editingFinished, this, [this]() {
        if (!m_barcode->text().trimmed().isEmpty())
            scanned(m_barcode->text());
    });
    // Only Enter takes the quantity; leaving the field with the mouse or Tab changes nothing in
    // the document.
    connect(m_quantity, &QLineEdit::returnPressed, this, &TransferForm::scannedQuantityEntered);
    m_layout->addRow(m_panel);
    m_panel->hide();
}

// Does nothing without a registered `tritemrem` or a current line. The grid is refreshed
// afterwards because the window works on the line's data, not on the grid's cells.
void TransferForm::lineRemark()
{
    framework::FormEnv& e = env();
    if (!e.registry || !e.registry->contains(QStringLiteral("tritemrem")) || !m_doc->lines().hasCurrent())
        return;
    e.registry->openModal(e, QStringLiteral("tritemrem"), trade::remarkArguments(m_doc->lines(), pcondflag));
    refreshForm();
}

void TransferForm::calendar()
{
    framework::FormEnv& e = env();
    if (!entering() || !e.registry || !e.registry->contains(QStringLiteral("vncalendar")))
        return;
    // The present transfer date is handed over as the starting value. A result that is no valid
    // date, such as an empty one, leaves the header's date as it was.
    const QVariant chosen = e.registry->openModal(e, QStringLiteral("vncalendar"), {m_doc->header().value(QStringLiteral("tradedate"))});
    if (chosen.toDate().isValid())
        tell(m_doc->header().setValue(QStringLiteral("tradedate"), chosen.toDate()));
    refreshForm();
}

void TransferForm::fillFromStock()
{
    if (!entering())
        return;
    // The question is passed as a function, so the document decides whether and when it is put.
    // Only a Yes makes it return true.
    tell(m_doc->fillFromStock([this]() { return core::msgbox(g(), QStringLiteral("Y代入空白倉資料")) == core::Answer::Yes; }));
    refreshForm();
}

void TransferForm::bulkPick()
{
    framework::FormEnv& e = env();
    if (!entering() || !e.registry || !e.registry->contains(QStringLiteral("ogoodadd")))
        return;
    // The ticked rows' goods; their quantities are the out-warehouse's stock.
    QStringList picked;
    // Only the goods numbers of ticked rows are kept, in the order the rows come back. With no row
    // ticked the list is empty, and insertPicked() is still called with it.
    for (const trade::BatchPickRow& r : trade::batchRowsFrom(e.registry->openModal(e, QStringLiteral("ogoodadd"))))
        if (r.ticked)
            picked << r.goodno;
    tell(m_doc->insertPicked(picked));
    refreshForm();
}

// isHidden() tells whether the panel itself was hidden. isVisible() would also be false while the
// whole form is not on screen.
bool TransferForm::scanPanelOpen() const { return m_panel && !m_panel->isHidden(); }

// While the panel is open the grid is disabled and the button that opened it is hidden, so lines
// are entered in one way at a time. closeScanPanel() reverses both, so a change to one needs its
// match in the other.
void TransferForm::openScanPanel()
{
    if (!entering())
        return;
    m_panel->show();
    m_buttons.value(QStringLiteral("scanbtn"))->hide();
    m_grid->setEnabled(false);
    m_barcode->setFocus();
}

void TransferForm::closeScanPanel()
{
    if (!entering())
        return;
    m_barcode->clear();
    m_quantity->clear();
    m_lastGoods->clear();
    // With the last code gone, editScannedQuantity() has nothing to work on until the next scan.
    m_lastScanned.clear();
    m_panel->hide();
    m_buttons.value(QStringLiteral("scanbtn"))->show();
    m_grid->setEnabled(true);
}

// Hands one code to the document and gets back the goods code or a failure. On a failure
// m_lastScanned keeps its value, so 修改 still refers to the last scan that worked.
void TransferForm::scanned(const QString& text)
{
    if (!entering())
        return;
    // The warehouse goes over as the text the list shows. The two quantity calls pass the same
    // text, so changing the list between a scan and 修改 makes them ask about another warehouse.
    auto code = m_doc->scan(text, m_panelWarehouse->currentText());
    m_barcode->clear();
    if (!code) {
        tell(code.status());
        m_barcode->setFocus();
        return;
    }
    m_lastScanned = *code;
    m_lastGoods->setText(*code);
    m_quantity->setText(QStringLiteral("0"));
    m_quantity->setEnabled(false);
    m_barcode->setFocus();
    refreshForm();
}

// The barcode and the quantity field take turns: one is locked while the other is open. So no new
// scan can replace m_lastScanned while its quantity is being typed.
void TransferForm::editScannedQuantity()
{
    if (m_lastScanned.isEmpty())
        return;
    m_barcode->setEnabled(false);
    m_quantity->setEnabled(true);
    // The quantity is read from the document rather than from the panel, which shows 0 after each
    // scan. It is written with the decimals set for quantities.
    m_quantity->setText(m_doc->scannedQuantity(m_lastScanned, m_panelWarehouse->currentText()).toString(core::numberPictures(g()).qtydec));
    m_quantity->setFocus();
}

void TransferForm::scannedQuantityEntered()
{
    // The quantity is set only if the text parses as a number and a scan is remembered. A text
    // such as "abc" leaves the document unchanged, yet the panel still goes back to scanning
    // below.
    if (const auto typed = store::Decimal::parse(m_quantity->text().trimmed()); typed && !m_lastScanned.isEmpty())
        tell(m_doc->setScannedQuantity(m_lastScanned, m_panelWarehouse->currentText(), *typed));
    m_quantity->setText(QStringLiteral("0"));
    m_quantity->setEnabled(false);
    m_barcode->setEnabled(true);
    m_barcode->setFocus();
    refreshForm();
}

void TransferForm::query()
{
    framework::FormEnv& e = env();
    if (!e.registry || !e.registry->contains(QStringLiteral("transfmt")))
        return;
    cTradeno.clear();
    // An answer beginning with NOSHOW ends here and leaves the current transfer in place. Every
    // other answer goes on to goTo(), a blank one included, whereas browse() stops on a blank key.
    const QString answer = e.registry->openModal(e, QStringLiteral("transfmt")).toString();
    if (answer.startsWith(QStringLiteral("NOSHOW")))
        return;
    tell(m_doc->document().set().goTo(answer.trimmed()));
    refreshForm();
}

void TransferForm::browse()
{
    // Set to ten blanks first, so that after a cancel cTradeno holds a blank number and not the
    // one from an earlier pick. A picked key is stored as it comes and trimmed only for goTo().
    cTradeno = QString(10, u' ');
    const QString key = framework::openBrowseList(*this, QStringLiteral("looktranbrs"), transferBrowseSet(), m_browse);
    if (key.trimmed().isEmpty())
        return;
    cTradeno = key;
    tell(m_doc->document().set().goTo(key.trimmed()));
    refreshForm();
}

// One call here registers the entry form together with its finding and printing screens, so the
// names the form opens from those two groups come with it.
void registerTransferScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("tran"), [](framework::FormEnv& env) { return std::make_unique<TransferForm>(env); },
                 framework::MenuPosition{16, 92});
    registerTransferFinding(registry);
    registerTransferPrints(registry);
}

} // namespace vn::addons
