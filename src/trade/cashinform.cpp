/*
 * Builds the receipt entry window and joins its widgets to the ReceiptDocument it owns. The
 * constructor creates the menu and pointer, then the header, buttons and grids, and binds them to
 * handlers. A handler typically checks the mode in pcondflag, calls the document, hands the
 * returned status to tell and ends with refreshForm, so the screen shows what the document now
 * holds. Other windows are opened by name through the registry; they get the header or instalment
 * cursor and the mode as arguments, or give an answer back that the form keeps in cCashino or
 * cCtmno.
 */
#include "trade/documentkinds.h"
#include "trade/cashinform.h"
#include "core/messages.h"

#include "core/numberingkinds.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/documentlayout.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/fieldtable.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/rightbutton.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/documentset.h"
#include "store/texts.h"
#include "trade/cashckin.h"
#include "trade/documentquery.h"
#include "trade/tradedoc.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::trade {

using store::Status;
using store::uiText;

namespace {

// The views this form edits, as its document kind names them.
QString headerView() { return QLatin1String(kReceiptKind.headerView); }
QString lineView() { return QLatin1String(kReceiptKind.lineView); }

using framework::HeaderField;
using enum framework::FieldEntry;

// Leaving one of the six typed amounts recomputes the total; the "currency"
// fields are shown only with main 278 "1", the "points" one while the
// points add-on is on.
const HeaderField kHeader[] = {
    {"cashino", "沖帳序號", Lookup, "seekcashin", "cashin", "cashino"},
    {"datadate", "沖帳日期", Date},
    {"ctmno", "客戶代號", Lookup, "seekctm", "ctm", "ctmno"},
    {"monthsec", "帳款月份"},
    {"curtype", "幣        別", Text, {}, {}, {}, "currency"},
    {"exrate", "匯率NT$", Text, {}, {}, {}, "currency"},
    {"cashpay", "本次收現", Amount},
    {"checkpay", "期票金額", Amount},
    {"dispay", "折讓金額", Amount},
    {"prepay", "預收金額", Amount},
    {"backpay", "退貨金額", Amount},
    {"crdpay", "刷卡金額", Amount},
    {"upamt", "點數折扣", Shown, {}, {}, {}, "points"},
    {"totpay", "沖帳總計", Total},
    {"deptno", "部門代號", Lookup, "seekdept", "dept", "deptno"},
    {"caseno", "專案代號", Lookup, "seekcase", "case", "caseno"},
    {"remark", "備        註"},
};

} // namespace

// The document is made in the initialiser list because the menu binds to it and the callbacks set
// below reach it through m_doc. The modeChanged connection comes last, when the widgets that
// enableButtons touches exist.
CashinForm::CashinForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("cashin")), m_doc(std::make_unique<ReceiptDocument>(env.g, session()))
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "銷貨應收沖帳管理系統", "Receipts"));
    pxytype = 2;
    m_layout = new framework::DocumentLayout(*this, 3);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = headerView();
    // These three row views, the header view and the key field are given again to the pointer
    // further down. Menu and pointer work on the same receipt, so a row view added to one list has
    // to be added to the other.
    m_cmdmenu->pitemtables = {lineView(), QStringLiteral("cashtrb_v"), QStringLiteral("cashtrd_v")};
    m_cmdmenu->pmainfield = QStringLiteral("cashino");
    m_cmdmenu->potom = true;
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->pdelask = false;
    m_cmdmenu->bind(*m_doc);
    // The document reaches the user only through this callback, which keeps message boxes out of
    // the receipt's rules. True means that the user accepts a total that differs from the amounts
    // settled.
    m_doc->confirmTotalWith([this]() {
        return core::msgbox(g(), uiText(g().english(), "Y 沖帳總計不等於實際沖帳總額,是否繼續存檔",
                                        "Y The receipt total differs from the amounts settled; save anyway?"))
            == 6;
    });
    // Only a new receipt asks to go on, with the next new one.
    m_cmdmenu->askContinue = [this]() {
        // adding() is tested first, so saving a changed receipt returns false without showing the
        // question.
        return adding() && core::msgbox(g(), uiText(g().english(), "Y存檔完成,是否繼續", "YSaved; go on with the next?")) == core::Answer::Yes;
    };
    m_cmdmenu->afterNew = [this]() {
        // m_pages stays null until buildGrids has run, hence the test. A new receipt starts on the
        // first page, the sales documents.
        if (m_pages)
            m_pages->setCurrentIndex(0);
        enableButtons();
    };
    // The menu's pdelask is set false above and the question is put here instead; an answer other
    // than Yes gives false.
    m_cmdmenu->beforeDelete = [this]() {
        return core::msgbox(g(), uiText(g().english(), "Y確定刪除本筆資料", "YDelete this record?")) == core::Answer::Yes;
    };
    m_cmdmenu->seekprg = [this]() { query(); };
    m_cmdmenu->printprg = [this]() {
        // The member has to be reached as this->env(): the constructor's parameter env hides it
        // here, and the lambda captures only this, because it runs long after that parameter is
        // gone.
        framework::FormEnv& e = this->env();
        if (e.registry && e.registry->contains(QStringLiteral("pcashin")))
            e.registry->openModal(e, QStringLiteral("pcashin"), {m_doc->header().value(QStringLiteral("cashino")).toString().left(10)});
    };
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = headerView();
    m_pointer->pmainkey = QStringLiteral("cashino");
    m_pointer->potom = true;
    m_pointer->pviewdbf = true;
    m_pointer->pitemtables = {lineView(), QStringLiteral("cashtrb_v"), QStringLiteral("cashtrd_v")};
    m_pointer->browseHandler = [this]() {
        // The field is blank while the list is open and then takes its answer. A blank answer
        // means that nothing was chosen, and the form stays on its present receipt.
        cCashino = QString(10, u' ');
        cCashino = framework::openBrowseList(*this, QStringLiteral("lookcashibrs"), receiptBrowseSet());
        if (cCashino.trimmed().isEmpty())
            return;
        tell(m_doc->set().goTo(cCashino.trimmed()));
        refreshForm();
    };
    m_layout->setToolbar(m_cmdmenu, m_pointer);
    buildHeader();
    buildButtons();
    buildGrids();
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH15");
    m_layout->setFooter(help);
    // What may be pressed depends on adding and editing, so each change of mode works the states
    // out again.
    connect(this, &StdForms::modeChanged, this, [this](int) { enableButtons(); });
}

// Catches the focus arriving in the date box, for which buildHeader installs this filter. The
// document gets its chance to fill the date before the user types, and the refresh shows the
// result. The event goes on to the base class in either case, so the box still gets its normal
// focus handling.
bool CashinForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && editing() && watched == findChild<QLineEdit*>(QStringLiteral("datadate"))) {
        tell(m_doc->dateEntered());
        refreshForm();
    }
    return StdForms::eventFilter(watched, e);
}

// Three outcomes while adding: the document accepts the date and the form is refreshed; it refuses
// and the user answers OK, which returns to the date with false; or it refuses and another answer
// lets him go on with true. In other modes the document is not asked, so an existing receipt keeps
// its number when its date box is left.
bool CashinForm::dateLeft()
{
    if (!adding())
        return true;
    const Status s = m_doc->dateLeft();
    if (!s) {
        // An empty date under dated numbering: OK goes back to the date, Cancel goes on.
        if (core::msgbox(g(), s.message()) == core::Answer::Ok) {
            focusObject(QStringLiteral("datadate"));
            return false;
        }
        return true;
    }
    refreshForm();
    // The number is taken from this date: it is no longer typed.
    if (m_number && numberingMode() >= u'2')
        m_number->setEnabled(false);
    return true;
}

// cAmopic: 14 positions with the amount decimals of main setting 252.
QString CashinForm::amountPicture() const
{
    // The empty test guards at(0), which must not be called on an empty string. A mark of "2"
    // passes '2' to getimk, a missing one passes '0'.
    const QString mark = g().getmark(m252_amountdec, 1);
    return core::getimk(14, mark.isEmpty() ? QChar(u'0') : mark.at(0));
}

// The mode is a character, so callers compare it with u'1' or u'2' and not with numbers; >= u'2'
// works because digits follow each other in character order.
QChar CashinForm::numberingMode() const
{
    return core::numberingMode(g(), kReceiptKind.numbering);
}

// Members are destroyed before the base class deletes the child widgets, so m_doc is already gone
// while the grids and entries are being torn down. Nothing that runs at that point may use the
// document.
CashinForm::~CashinForm() = default;

Status CashinForm::openData() { return m_doc->open(); }

// Ten spaces is the empty state of both exchange fields, which is why their readers trim before
// testing for empty.
void CashinForm::load()
{
    cCashino = QString(10, u' ');
    cCtmno = QString(10, u' ');
    enableButtons();
}

// Hands the field table to the layout with three callbacks: one makes the widget, one decides on
// fields with a condition, one adds the name label behind the customer code. The callbacks capture
// locals by reference and are good only during addFields; handlers connected inside them run later
// and must capture this or copies. A condition other than "currency" or "points" counts as false,
// so a new one in kHeader needs its own test here.
void CashinForm::buildHeader()
{
    QWidget* box = m_layout->body();
    const QString alias = headerView();
    // Both settings are read once, while the window is built; a changed setting shows when the
    // window is next opened.
    const bool currencies = g().getmark(m278_currency, 1) == u"1";
    const bool pointsOn = g().getNmark(QStringLiteral("5"), m5_159_points, 1) == u"1";
    m_layout->addFields(
        kHeader,
        [&](const HeaderField& f) -> QWidget* {
            const QString field = f.fieldName();
            if (f.entry == Lookup) {
                auto* key = framework::lookupField(box, alias, f, f.captionText(), field == u"cashino");
                // Kept because enableButtons and dateLeft lock and unlock the number box later.
                // Both test it for null.
                if (field == u"cashino")
                    m_number = key->text1();
                if (field == u"ctmno") {
                    // A card number is not a customer code; the receipt's own rule decides.
                    const QString cards = g().getNmark(QStringLiteral("4"), m4_399_cardno, 1);
                    // The mark is copied into the condition, which outlives this method. Mark "0"
                    // makes it false for each input, another mark makes it true.
                    key->rule().pexitcond = [cards](const QString&) { return cards != u"0"; };
                    connect(key->text1(), &framework::LookupEdit::validated, this, [this](const QString&) { customerLeft(false); });
                }
                return key;
            }
            auto* entry = framework::entryField(box, alias, f, f.captionText());
            if (f.entry == Date) {
                entry->options().penablecalendar = true;
                entry->text1()->installEventFilter(this);
                // The result of dateLeft can be dropped here, since it has already moved the focus
                // back itself when it returns false.
                connect(entry->text1(), &QLineEdit::editingFinished, this, [this]() { dateLeft(); });
            } else if (field == u"curtype") {
                connect(entry->text1(), &QLineEdit::editingFinished, this, [this]() {
                    if (editing())
                        tell(m_doc->currencyLeft());
                    refreshForm();
                });
            } else if (field == u"remark") {
                entry->options().penablephrase = true;
            }
            if (f.entry == Amount || f.entry == Total)
                entry->text1()->picture = amountPicture();
            // editingFinished comes on Return as well as on leaving the box, and in browsing too.
            // amountLeft therefore checks the mode and has the total worked out anew instead of
            // adding a difference to it.
            if (f.entry == Amount)
                connect(entry->text1(), &QLineEdit::editingFinished, this, &CashinForm::amountLeft);
            // The total is derived by recomputeTotal, so a typed value would be lost at the next
            // amount left.
            if (f.entry == Shown || f.entry == Total)
                entry->text1()->setReadOnly(true);
            return entry;
        },
        [currencies, pointsOn](const QString& when) { return when == u"currency" ? currencies : when == u"points" && pointsOn; },
        [&](const HeaderField& f, QWidget*) {
            if (f.fieldName() != u"ctmno")
                return;
            m_name = new QLabel(box);
            m_name->setObjectName(QStringLiteral("ctmname"));
            m_name->setToolTip(uiText(g().english(), "客戶名稱", "Customer name"));
            m_layout->addField(m_name);
        });
}

// The local page helper builds one tab: the grid, the info label below it and the row-change
// handler. It sets the label through a reference to the member. showRowInfo writes both labels
// whichever grid moved, so it can run only once both pages are made.
void CashinForm::buildGrids()
{
    const bool en = g().english();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pageframe1"));
    auto page = [&](const char* zh, const char* eng, const QString& view, const QString& name, const QList<framework::GridColumn>& columns,
                    QLabel*& info) {
        auto* w = new QWidget(m_pages);
        auto* v = new QVBoxLayout(w);
        auto* grid = new framework::XBrowse(*this, w, name);
        grid->pbrowselect = view;
        grid->setColumns(columns);
        v->addWidget(grid);
        info = new QLabel(w);
        info->setObjectName(name + QStringLiteral("_info"));
        v->addWidget(info);
        m_pages->addTab(w, uiText(en, zh, eng));
        connect(grid, &framework::XBrowse::afterRowColChange, this, [this, grid](int) {
            // A number typed into a row shows its document's values.
            if (editing() && grid->cursor())
                tell(showDocumentValues(session().store(), *grid->cursor()));
            showRowInfo();
        });
        return grid;
    };
    framework::LookupSpec sale;
    sale.pshowform = QStringLiteral("seekoutp");
    sale.pshowselect = QStringLiteral("outp");
    sale.pshowkey = QStringLiteral("tradeno");
    sale.pexitcond = framework::exitcond::always;   // the save names a row that is no document
    // Copied after the key and the exit condition are set, so the returns lookup shares them and
    // differs only in the window and the table it shows.
    framework::LookupSpec ret = sale;
    ret.pshowform = QStringLiteral("seekoutpback");
    ret.pshowselect = QStringLiteral("outback");
    m_docGrid = page("銷貨沖帳明細", "Sales documents", lineView(), QStringLiteral("xbrowse1"),
                     {{QStringLiteral("tradeno"), uiText(en, "銷貨單號", "Document"), sale},
                      {QStringLiteral("tradedate"), uiText(en, "銷貨日期", "Date")},
                      {QStringLiteral("tamount"), uiText(en, "銷貨金額", "Amount"), std::nullopt, amountPicture()},
                      {QStringLiteral("unpay"), uiText(en, "目前未收額", "Open"), std::nullopt, amountPicture()},
                      {QStringLiteral("tdis"), uiText(en, "本筆折讓金額", "Discount"), std::nullopt, amountPicture()},
                      {QStringLiteral("tpay"), uiText(en, "沖帳總額(含折讓)", "Settled (with discount)"), std::nullopt, amountPicture()}},
                     m_docInfo);
    m_retGrid = page("退貨沖帳明細", "Returns", QStringLiteral("cashtrb_v"), QStringLiteral("xbrowse2"),
                     {{QStringLiteral("tradeno"), uiText(en, "退貨單號", "Return"), ret},
                      {QStringLiteral("tradedate"), uiText(en, "退貨日期", "Date")},
                      {QStringLiteral("otradeno"), uiText(en, "出貨單號", "Sale")},
                      {QStringLiteral("salcno"), uiText(en, "訂單單號", "Order")},
                      {QStringLiteral("tamount"), uiText(en, "退貨金額", "Amount"), std::nullopt, amountPicture()},
                      {QStringLiteral("cashmark"), uiText(en, "是否沖帳", "Offset")}},
                     m_retInfo);
    // The documents' own values are read, not typed.
    m_docGrid->pbrowmark = QStringLiteral("100011");
    // One mark for each column, in the order of the list above: here tradeno and cashmark have 1
    // and the four between have 0, while the sales grid has 1 for tradeno, tdis and tpay. Adding
    // or moving a column means changing the string in step.
    m_retGrid->pbrowmark = QStringLiteral("100001");
    // "是否沖帳" is a check box: a click on it turns it over while adding or editing.
    connect(m_retGrid->grid1(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The clicked index may belong to a sort or filter proxy. It is mapped back to the source
        // model because fieldIndex counts the columns of the returns cursor. toggleOffset gets no
        // row, so the row it turns over is the document's own current one.
        const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model());
        const int column = proxy ? proxy->mapToSource(index).column() : index.column();
        if (editing() && column == m_doc->returns().fieldIndex(QStringLiteral("cashmark"))) {
            tell(m_doc->toggleOffset());
            refreshForm();
        }
    });
    m_layout->setLines(m_pages);
}

// Records the button in m_buttons and the window it opens in m_opens, the two tables enableButtons
// works from. An empty `opens` marks a button that works inside this form.
QPushButton* CashinForm::addButton(const QString& name, const QString& caption, const QString& opens, const std::function<void()>& click)
{
    return framework::addHelperButton(*this, m_buttons, m_opens, name, caption, opens, click);
}

void CashinForm::buildButtons()
{
    const bool en = g().english();
    addButton(QStringLiteral("ctmquery"), QStringLiteral("....."), QStringLiteral("outpcsfmt"), [this]() { customerQuery(); });
    addButton(QStringLiteral("loadbtn"), uiText(en, "代入未沖", "Load open"), {}, [this]() { loadOpen(); });
    addButton(QStringLiteral("autobtn"), uiText(en, "自動沖帳", "Spread"), {}, [this]() { spread(); });
    addButton(QStringLiteral("checkbtn"), uiText(en, "票據明細", "Cheque"), QStringLiteral("cashckin"), [this]() { cheque(); });
    addButton(QStringLiteral("cardbtn"), uiText(en, "刷卡卡號", "Card"), QStringLiteral("cardno"), [this]() { card(); });
    addButton(QStringLiteral("instbtn"), uiText(en, "分期明細", "Instalments"), QStringLiteral("cashtrd"), [this]() { instalments(); });
    // The same test decides in buildHeader whether the points discount is shown, so field and
    // button appear together.
    addButton(QStringLiteral("pointbtn"), uiText(en, "點數明細", "Points"), QStringLiteral("pointmemo"), [this]() { points(); })
        ->setVisible(g().getNmark(QStringLiteral("5"), m5_159_points, 1) == u"1");
}

// Safe to repeat, and run after loading, on a new receipt, on a mode change and at the start. The
// number box is open unless a receipt is being added. While adding, mode '1' keeps it open, '2'
// and above keep it open only until the header has a valid date, and a lower mode such as '0'
// closes it.
void CashinForm::enableButtons()
{
    // A running number is previewed and taken by the save; a dated one once the date is given.
    if (m_number)
        m_number->setEnabled(!adding() || numberingMode() == u'1'
                             || (numberingMode() >= u'2' && !m_doc->header().value(QStringLiteral("datadate")).toDate().isValid()));
    // Buttons that open a window follow the registry. The two set below open none and follow the
    // mode instead.
    enableRegisteredOpeners(m_buttons, m_opens);
    if (m_pointer)
        m_pointer->browbtn()->setOn(env().registry && env().registry->contains(QStringLiteral("lookcashibrs")));
    // These states repeat the guards in loadOpen and spread: open documents can be loaded while
    // adding or editing, but spreading is for new receipts only. The guards stay needed because
    // both methods are public and can be called without the buttons.
    if (QPushButton* b = m_buttons.value(QStringLiteral("loadbtn")))
        b->setEnabled(editing());
    if (QPushButton* b = m_buttons.value(QStringLiteral("autobtn")))
        b->setEnabled(adding());
}

// An unknown name gives a null pointer, which the caller has to test.
QPushButton* CashinForm::button(const QString& name) const { return m_buttons.value(name); }

// Reads the current row of both cursors, so it does not need to know which grid moved. An empty
// list clears the label; a filled one must hold at least three texts for a sale and four for a
// return, as they are taken by position.
void CashinForm::showRowInfo()
{
    store::Cursor& docs = m_doc->documents();
    const QStringList d = docs.hasCurrent() ? m_doc->documentInfo(docs.value(QStringLiteral("tradeno")).toString()) : QStringList();
    const bool en = g().english();
    m_docInfo->setText(d.isEmpty() ? QString()
                                   : uiText(en, "銷貨日期", "Date") + u' ' + d[0] + QStringLiteral("  ") + uiText(en, "銷貨金額", "Amount") + u' '
                           + d[1] + QStringLiteral("  ") + uiText(en, "目前未收額", "Open") + u' ' + d[2]);
    store::Cursor& rets = m_doc->returns();
    const QStringList r = rets.hasCurrent() ? m_doc->returnInfo(rets.value(QStringLiteral("tradeno")).toString()) : QStringList();
    m_retInfo->setText(r.isEmpty() ? QString()
                                   : uiText(en, "退貨日期", "Date") + u' ' + r[0] + QStringLiteral("  ") + uiText(en, "出貨單號", "Sale") + u' ' + r[1]
                           + QStringLiteral("  ") + uiText(en, "訂單單號", "Order") + u' ' + r[2] + QStringLiteral("  ")
                           + uiText(en, "退貨金額", "Amount") + u' ' + r[3]);
}

// The document applies its customer rule first, and the code and name are read back afterwards
// because the rule may have changed them. The exchange field is cut or padded to ten places: "C01"
// gets seven spaces. True means that the rule succeeded and the focus may move on; a rule that
// succeeds but wants the focus kept still gives false.
bool CashinForm::customerLeft(bool picked)
{
    bool keepFocus = false;
    const bool ok = tell(m_doc->customerLeft(picked, &keepFocus));
    cCtmno = m_doc->header().value(QStringLiteral("ctmno")).toString().left(10).leftJustified(10, u' ');
    m_name->setText(m_doc->customerName());
    refreshForm();
    if (keepFocus)
        focusObject(QStringLiteral("ctmno"));
    return ok && !keepFocus;
}

void CashinForm::amountLeft()
{
    if (!editing())
        return;
    tell(m_doc->recomputeTotal());
    refreshForm();
}

void CashinForm::query()
{
    if (!env().registry)
        return;
    bool started = false;
    const QString answer = env().registry->openModal(env(), QStringLiteral("cashinsfmt"), {}, &started).toString();
    // `started` tells a window that never opened from one that gave an answer. Either that or a
    // no-show answer leaves the form on its present receipt.
    if (!started || isNoShow(answer))
        return;
    cCashino = answer;
    tell(m_doc->set().goTo(answer.trimmed()));
    // Read after goTo, since the name belongs to the receipt just reached.
    m_name->setText(m_doc->customerName());
    refreshForm();
}

void CashinForm::customerQuery()
{
    if (!editing() || !env().registry)
        return;
    // Blanked first, because the field still holds the last customer; without this a cancelled
    // window would write that customer into the receipt again.
    cCtmno = QString(10, u' ');
    const QVariant v = env().registry->openModal(env(), QStringLiteral("outpcsfmt"));
    if (v.isValid() && !isNoShow(v.toString()) && !v.toString().trimmed().isEmpty())
        cCtmno = v.toString();
    if (cCtmno.trimmed().isEmpty())
        return;
    // Setting the field does not run the customer rule, so customerLeft follows as if the code had
    // been typed, but only when the write succeeded.
    if (tell(m_doc->header().setValue(QStringLiteral("ctmno"), cCtmno.trimmed())))
        customerLeft(false);
}

void CashinForm::loadOpen()
{
    if (!editing())
        return;
    // The question goes in as a callback, so the document decides whether there are rows worth
    // asking about.
    tell(m_doc->loadOpen([this]() {
        return core::msgbox(g(), uiText(g().english(), "Y此沖帳單已有資料,是否刪除重新抓入", "YThis receipt has rows; replace them?")) == core::Answer::Yes;
    }));
    if (m_pages)
        m_pages->setCurrentIndex(0);
    refreshForm();
    focusObject(QStringLiteral("cashpay"));
}

void CashinForm::spread()
{
    if (!adding())
        return;
    tell(m_doc->spread());
    refreshForm();
}

// The window writes into the header row passed to it, not into a copy, so the refresh afterwards
// is what brings the cheque fields onto this screen. Nothing is stored until the receipt is saved.
void CashinForm::cheque()
{
    if (env().registry && env().registry->contains(QStringLiteral("cashckin")))
        env().registry->openModal(env(), QStringLiteral("cashckin"), cashckinArguments(m_doc->header(), pcondflag));
    refreshForm();
}

// The windows of other areas get the receipt's row (or its instalment rows)
// and the form's mode first, as the cheque window does.
void CashinForm::card()
{
    if (env().registry && env().registry->contains(QStringLiteral("cardno")))
        env().registry->openModal(env(), QStringLiteral("cardno"), cashckinArguments(m_doc->header(), pcondflag));
    refreshForm();
}

void CashinForm::instalments()
{
    // The cast makes the variant hold a QObject pointer and not the cursor's own type; a receiver
    // asking for QObject* depends on that.
    if (env().registry && env().registry->contains(QStringLiteral("cashtrd")))
        env().registry->openModal(env(), QStringLiteral("cashtrd"),
                                  {QVariant::fromValue(static_cast<QObject*>(&m_doc->instalments())), pcondflag,
                                   m_doc->header().value(QStringLiteral("ctmno")).toString()});
    refreshForm();
}

void CashinForm::points()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("pointmemo")))
        return;
    lcTemp_ctmno = m_doc->header().value(QStringLiteral("ctmno")).toString().left(10);
    // Worked out before the window opens, from the amounts the receipt holds at this moment.
    lnTemp_amount = pointEarningAmount(g(), receiptAmounts(m_doc->header()));
    QVariantList args = cashckinArguments(m_doc->header(), pcondflag);
    // While browsing the window gets just the row and the mode; the amount and the customer are
    // added only when points can be changed.
    if (editing())
        args << QVariant::fromValue(lnTemp_amount) << lcTemp_ctmno;
    env().registry->openModal(env(), QStringLiteral("pointmemo"), args);
    // The window may have changed the points discount in the header row, and the total depends on
    // it.
    if (editing())
        tell(m_doc->recomputeTotal());
    refreshForm();
}

void CashinForm::afterStart(const QVariantList& args)
{
    enableButtons();
    // An empty result means that no new receipt was begun for a customer, and the window stays as
    // it opened. Otherwise the prepayment is taken, then the open documents are loaded, and one
    // refresh shows both.
    const QString customer = m_cmdmenu->newForPartner(args, m_doc->header(), QStringLiteral("ctmno"));
    if (customer.isEmpty())
        return;
    m_name->setText(m_doc->customerName());
    cCtmno = customer.left(10).leftJustified(10, u' ');
    tell(m_doc->takeWholePrepayment());
    // The empty callback leaves out the question about replacing rows: this receipt has only just
    // been started.
    tell(m_doc->loadOpen({}));
    refreshForm();
    focusObject(QStringLiteral("datadate"));
}

void registerCashin(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("cashin"), [](framework::FormEnv& env) { return std::make_unique<CashinForm>(env); }, framework::MenuPosition{5, 7});
    // The cheque window is registered along with the receipt, so the button that looks it up by
    // name finds it.
    registerCashCkIn(registry);
}

} // namespace vn::trade
