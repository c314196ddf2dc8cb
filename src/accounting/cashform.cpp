/*
 * Builds the cash voucher screen and ties it to a VoucherDocument of the Cash kind, whose document
 * set feeds the header fields, the line grid, the command menu and the navigator. The constructor
 * creates the widgets and hooks, and load() then reads the voucher options and sets what depends
 * on them. Clicks on the cash account, search, browse and copy buttons go to VoucherEntry. A save
 * first passes through prepareSave(), which can stop it, and printing opens a separate window with
 * the voucher's number.
 */
#include "accounting/cashform.h"

#include "accounting/accountingscreens.h"
#include "accounting/journalform.h"
#include "core/globals.h"
#include "core/messages.h"
#include "framework/fieldtable.h"
#include "framework/documentlayout.h"
#include "framework/controls.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Decimal;

// `document` is a reference into `voucher`, so `voucher` must stay declared before it in the
// class. `entry` is declared after both and is therefore destroyed before the voucher it was built
// on.
CashVoucherForm::CashVoucherForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("cashacc")), voucher(env.g, session(), VoucherDocument::Kind::Cash), document(voucher.set())
{
    setWindowTitle(QStringLiteral("現金收支傳票資料管理系統"));
    // printVoucher() dereferences this position to pass it on, so it has to be set before a print
    // can be asked for.
    function = framework::MenuPosition{12, 2};
    auto* regions = new framework::DocumentLayout(*this, 1);
    auto* headBox = new QWidget(this);
    auto* head = new QFormLayout(headBox);
    head->setContentsMargins(0, 0, 0, 0);
    // The order here is the order of the rows on the form, and `entry` decides what can be typed:
    // Shown and Total fields become read only in the loop below.
    static const framework::HeaderField fields[] = {
        {.field = "accno", .caption = "傳票編號", .name = "txtaccno"},
        {.field = "accdate", .caption = "傳票日期", .entry = framework::FieldEntry::Date, .name = "txtaccdate"},
        {.field = "indate", .caption = "登錄日期", .entry = framework::FieldEntry::Date, .name = "txtindate"},
        {.field = "pno", .caption = "憑證張數", .name = "txtpno"},
        {.field = "caitemno", .caption = "現金科目", .entry = framework::FieldEntry::Shown, .name = "txtcaitemno"},
        {.field = "memo", .caption = "摘要", .name = "txtmemo"},
        {.field = "tpricea", .caption = "總計", .entry = framework::FieldEntry::Total, .name = "txttpricea"},
        {.field = "tpriceb", .caption = "總計", .entry = framework::FieldEntry::Total, .name = "txttpriceb"},
    };
    for (const framework::HeaderField& f : fields) {
        // The number comes from its own builder and skips the rest of the loop, so the binding and
        // the calendar step below do not apply to it.
        if (f.fieldName() == u"accno") {
            head->addRow(f.captionText(), voucherNumberField(*this, true));
            continue;
        }
        auto* box = new framework::STextBox(f.controlName(), this);
        box->bind(QStringLiteral("cashacc_v"), f.fieldName());
        // editingFinished comes on Enter or when the field loses the focus, so the date is handled
        // once it is complete and not at each key.
        if (f.fieldName() == u"accdate")
            connect(box, &QLineEdit::editingFinished, this, &CashVoucherForm::dateEntered);
        if (f.entry == framework::FieldEntry::Total || f.entry == framework::FieldEntry::Shown)
            box->setReadOnly(true);
        if (f.fieldName() == u"caitemno") {
            // The cash account is chosen by its button, never typed.
            auto* holder = new QWidget(this);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(box, 1);
            cashButton = new QPushButton(QStringLiteral("..."), holder);
            cashButton->setObjectName(QStringLiteral("cashbtn"));
            row->addWidget(cashButton);
            head->addRow(f.captionText(), holder);
            continue;
        }
        head->addRow(f.captionText(), withCalendar(*this, box));
    }
    regions->addFieldRow(headBox);
    lines = new framework::XBrowse(*this, this);
    lines->pbrowselect = QStringLiteral("cacitem_v");
    lines->pbrowmark = QStringLiteral("110111");
    regions->setLines(lines);
    // Needs the finished `voucher`, and must exist before the grid watcher on the next line takes
    // it by reference.
    entry = std::make_unique<VoucherEntry>(*this, voucher);
    watchVoucherGrid(*this, *lines, *entry);
    guardVoucherNumber(*this, voucher.options());
    // `cashButton` is created in the header loop when it meets `caitemno`; without that row in the
    // table the pointer would still be null here.
    connect(cashButton, &QPushButton::clicked, this, [this] { (void)entry->cashAccountClick(); });  // shown
    cmdmenu = new framework::CmdMenu(*this, this);
    cmdmenu->ptablename = QStringLiteral("cashacc_v");
    cmdmenu->pitemtables = {QStringLiteral("cacitem_v")};
    cmdmenu->pmainfield = QStringLiteral("accno");
    cmdmenu->potom = true;
    cmdmenu->pviewdbf = true;
    cmdmenu->bind(voucher);
    // Only counted numbering makes a new voucher wait for its date. The modeChanged handler below
    // calls the same function with false to end the wait.
    cmdmenu->afterNew = [this] {
        refreshForm();
        if (voucher.options().numbering.counted())
            holdForVoucherDate(*this, lines, cmdmenu, true);
    };
    cmdmenu->beforeSave = [this] { return prepareSave(); };
    cmdmenu->printprg = [this] { printVoucher(); };
    cmdmenu->seekprg = [this] { (void)entry->searchClick(); };  // shown
    voucherSaveTexts(*this, *cmdmenu);
    // Copied after voucherSaveTexts() has run, so a failed delete shows the same text as a failed
    // save; later changes to the save text would not carry over.
    cmdmenu->deleteFailureText = cmdmenu->saveFailureText;
    cmdmenu->pdelask = false;
    // The form puts its own question here, with the menu's `pdelask` switched off. Any answer
    // other than Yes gives false.
    cmdmenu->beforeDelete = [this] {
        return core::msgbox(g(), store::uiText(g().english(), "Y確定刪除本筆資料", "YDelete this record?")) == core::Answer::Yes;
    };
    // Saving, undoing or closing ends the wait for the date.
    connect(this, &StdForms::modeChanged, this, [this] {
        if (pcondflag != framework::ScreenMode::Adding)
            holdForVoucherDate(*this, lines, cmdmenu, false);
    });
    // Editing a stored voucher leaves the row buttons off: its rows come
    // from moving past the last one.
    auto rowButtons = [this] {
        // Acts in Editing only and only switches off; in other modes the buttons keep the state
        // they have.
        if (pcondflag == framework::ScreenMode::Editing)
            for (QPushButton* b : {lines->scmdbtn1(), lines->scmdbtn2(), lines->scmdbtn3()})
                b->setEnabled(false);
    };
    // Hooked to the mode change and to the refresh, so buttons that were switched on again before
    // a refresh are put off once more.
    connect(this, &StdForms::modeChanged, this, rowButtons);
    connect(this, &StdForms::refreshed, this, rowButtons);
    pointer = new framework::FPointer(*this, this);
    pointer->ptablename = QStringLiteral("cashacc_v");
    pointer->pmainkey = QStringLiteral("accno");
    pointer->pviewdbf = true;
    pointer->potom = true;
    pointer->pitemtables = {QStringLiteral("cacitem_v")};
    pointer->browseHandler = [this] { (void)browseVouchers(); };  // shown
    regions->setToolbar(cmdmenu, pointer);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    regions->setFooter(help);
}

void CashVoucherForm::printVoucher()
{
    // Without a header cursor, a current voucher, a registry or a registered print window there is
    // nothing to print, and the call ends without a message.
    store::Cursor* h = document.header();
    if (!h || !h->hasCurrent() || !env().registry || !env().registry->contains(QStringLiteral("pcashacc")))
        return;
    // Gives exactly ten characters: "A123" gets six blanks behind it, and a longer number is cut
    // after the tenth because the last argument allows truncation.
    cAccno = h->value(QStringLiteral("accno")).toString().leftJustified(10, u' ', true);
    // The print window works with this form's rights.
    (void)env().registry->openModal(env(), QStringLiteral("pcashacc"), {function->pad, function->bar, cAccno});  // unused
}

bool CashVoucherForm::browseVouchers() { return entry->browseClick(QStringLiteral("lookcaccbrs"), cashVoucherBrowseSet()); }

void CashVoucherForm::load()
{
    // The options come first because the column setup below uses their decimals.
    voucher.readOptions();
    // A cash line's memo is typed up to 34 characters.
    setVoucherLineColumns(*lines, QStringLiteral("支 出 金 額"), QStringLiteral("收 入 金 額"), voucher.options().decimals, 34);
    // Drops every connection of this button's click, the grid's own included, so that a click only
    // copies the line. It also keeps a second load() from adding a second copy per click.
    disconnect(lines->scmdbtn3(), &QAbstractButton::clicked, nullptr, nullptr);
    connect(lines->scmdbtn3(), &QAbstractButton::clicked, this, [this] { (void)entry->copyLine(*lines); });  // shown
    // The cash voucher print belongs to the prints; until it is there the button is off.
    cmdmenu->prnbtn()->setEnabled(env().registry && env().registry->contains(QStringLiteral("pcashacc")));
}

// Called when the date field has been left. It hands over the grid and the menu too, the two parts
// that are held while a new voucher waits for its date.
void CashVoucherForm::dateEntered() { voucherDateLeft(*this, voucher, lines, cmdmenu); }

// Runs as the menu's beforeSave step. After a refusal the message comes first and then the
// refresh, so the screen shows the voucher as prepare() left it.
bool CashVoucherForm::prepareSave()
{
    if (store::Status s = voucher.prepare(); !s) {
        core::msgbox(g(), s.message());
        refreshForm();
        return false;
    }
    return true;
}

} // namespace vn::accounting
