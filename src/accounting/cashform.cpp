#include "accounting/cashform.h"

#include "accounting/accountingscreens.h"
#include "accounting/journalform.h"
#include "core/globals.h"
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

store::DocumentKind cashVoucherKind(const core::Globals& g)
{
    store::DocumentKind kind = journalVoucherKind(g);
    kind.headerView = QStringLiteral("cashacc_v");
    kind.lineSets = {{QStringLiteral("cacitem_v"), QStringLiteral("accno"), {accountNameField(QStringLiteral("cacitem"))}}};
    kind.heldTables = {QStringLiteral("ga.acc"), QStringLiteral("ga.acitem")};
    const int decimals = amountDecimals(g);
    // The journal voucher this cash voucher posted: taken back before the
    // stored voucher changes, posted again from what is stored after.
    kind.effects = [decimals](store::Store& st, const QString& number, int direction) -> store::Status {
        if (direction < 0) {
            auto gone = unpostVoucher(st, number);
            return gone ? store::Status::ok() : gone.status();
        }
        return postStoredCashVoucher(st, number, decimals);
    };
    return kind;
}

CashVoucherForm::CashVoucherForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("cashacc")), document(session(), cashVoucherKind(env.g))
{
    setWindowTitle(QStringLiteral("現金收支傳票資料管理系統"));
    function = framework::MenuPosition{12, 2};
    auto* regions = new framework::DocumentLayout(*this, 1);
    auto* headBox = new QWidget(this);
    auto* head = new QFormLayout(headBox);
    head->setContentsMargins(0, 0, 0, 0);
    struct Field { const char* name; const char* field; const char* caption; };
    for (const Field& f : {Field{"txtaccno", "accno", "傳票編號"}, Field{"txtaccdate", "accdate", "傳票日期"}, Field{"txtindate", "indate", "登錄日期"},
                           Field{"txtpno", "pno", "憑證張數"}, Field{"txtcaitemno", "caitemno", "現金科目"}, Field{"txtmemo", "memo", "摘要"},
                           Field{"txttpricea", "tpricea", "總計"}, Field{"txttpriceb", "tpriceb", "總計"}}) {
        if (QLatin1String(f.field) == u"accno") {
            head->addRow(QString::fromUtf8(f.caption), voucherNumberField(*this, true));
            continue;
        }
        auto* box = new framework::STextBox(QLatin1String(f.name), this);
        box->bind(QStringLiteral("cashacc_v"), QLatin1String(f.field));
        if (QLatin1String(f.field) == u"accdate")
            connect(box, &QLineEdit::editingFinished, this, &CashVoucherForm::dateEntered);
        if (QLatin1String(f.field).startsWith(u"tprice") || QLatin1String(f.field) == u"caitemno")
            box->setReadOnly(true);
        if (QLatin1String(f.field) == u"caitemno") {
            // The cash account is chosen by its button, never typed.
            auto* holder = new QWidget(this);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(box, 1);
            cashButton = new QPushButton(QStringLiteral("..."), holder);
            cashButton->setObjectName(QStringLiteral("cashbtn"));
            row->addWidget(cashButton);
            head->addRow(QString::fromUtf8(f.caption), holder);
            continue;
        }
        head->addRow(QString::fromUtf8(f.caption), withCalendar(*this, box));
    }
    regions->addFieldRow(headBox);
    lines = new framework::XBrowse(*this, this);
    lines->pbrowselect = QStringLiteral("cacitem_v");
    lines->pbrowmark = QStringLiteral("110111");
    regions->setLines(lines);
    entry = std::make_unique<VoucherEntry>(*this, document, m_options, true);
    watchVoucherGrid(*this, *lines, *entry);
    guardVoucherNumber(*this, m_options);
    connect(cashButton, &QPushButton::clicked, this, [this] { (void)entry->cashAccountClick(); });
    cmdmenu = new framework::CmdMenu(*this, this);
    cmdmenu->ptablename = QStringLiteral("cashacc_v");
    cmdmenu->pitemtables = {QStringLiteral("cacitem_v")};
    cmdmenu->pmainfield = QStringLiteral("accno");
    cmdmenu->potom = true;
    cmdmenu->pviewdbf = true;
    cmdmenu->document = &document;
    cmdmenu->afterNew = [this] {
        store::Cursor* h = document.header();
        const QString def = g().getNmark(QStringLiteral("3"), core::m3_300_acctdefault, 1);
        const QString cash = def == u"0" ? configuredCashAccount(g(), false) : def == u"1" ? configuredCashAccount(g(), true) : QString();
        (void)h->setValues({{QStringLiteral("accdate"), g()._xtoday}, {QStringLiteral("indate"), g()._xtoday},
                            {QStringLiteral("caitemno"), cash}});
        if (m_options.numbering.counted()) {
            (void)previewVoucherNumber(*this, document, m_options);
            holdForVoucherDate(*this, lines, cmdmenu, true);
        }
    };
    cmdmenu->beforeSave = [this] { return prepareSave(); };
    cmdmenu->printprg = [this] { printVoucher(); };
    cmdmenu->seekprg = [this] { (void)entry->searchClick(); };
    // Saving, undoing or closing ends the wait for the date.
    connect(this, &StdForms::modeChanged, this, [this] {
        if (pcondflag != 1)
            holdForVoucherDate(*this, lines, cmdmenu, false);
    });
    // Editing a stored voucher leaves the row buttons off: its rows come
    // from moving past the last one.
    auto rowButtons = [this] {
        if (pcondflag == 3)
            for (QPushButton* b : {lines->scmdbtn1(), lines->scmdbtn2(), lines->scmdbtn3()})
                b->setEnabled(false);
    };
    connect(this, &StdForms::modeChanged, this, rowButtons);
    connect(this, &StdForms::refreshed, this, rowButtons);
    pointer = new framework::FPointer(*this, this);
    pointer->ptablename = QStringLiteral("cashacc_v");
    pointer->pmainkey = QStringLiteral("accno");
    pointer->pviewdbf = true;
    pointer->potom = true;
    pointer->pitemtables = {QStringLiteral("cacitem_v")};
    pointer->browseHandler = [this] { (void)browseVouchers(); };
    regions->setToolbar(cmdmenu, pointer);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    regions->setFooter(help);
}

void CashVoucherForm::printVoucher()
{
    store::Cursor* h = document.header();
    if (!h || !h->hasCurrent() || !env().registry || !env().registry->contains(QStringLiteral("pcashacc")))
        return;
    cAccno = h->value(QStringLiteral("accno")).toString().leftJustified(10, u' ', true);
    // The print window works with this form's rights.
    (void)env().registry->openModal(env(), QStringLiteral("pcashacc"), {function->pad, function->bar, cAccno});
}

bool CashVoucherForm::browseVouchers() { return entry->browseClick(QStringLiteral("lookcaccbrs"), cashVoucherBrowseSet()); }

void CashVoucherForm::load()
{
    m_options = VoucherOptions::fromSettings(g());
    // A cash line's memo is typed up to 34 characters.
    setVoucherLineColumns(*lines, QStringLiteral("支 出 金 額"), QStringLiteral("收 入 金 額"), m_options.decimals, 34);
    disconnect(lines->scmdbtn3(), &QAbstractButton::clicked, nullptr, nullptr);
    connect(lines->scmdbtn3(), &QAbstractButton::clicked, this, [this] { (void)entry->copyLine(*lines); });
    // The cash voucher print belongs to the prints; until it is there the button is off.
    cmdmenu->prnbtn()->setEnabled(env().registry && env().registry->contains(QStringLiteral("pcashacc")));
}

void CashVoucherForm::dateEntered() { voucherDateLeft(*this, document, m_options, lines, cmdmenu); }

bool CashVoucherForm::prepareSave()
{
    const bool en = g().english();
    store::Cursor* h = document.header();
    store::Cursor* c = document.lines();
    auto stay = [this](const QString& message) {
        core::msgbox(g(), message);
        refreshForm();
        return false;
    };
    for (const auto& l : bufferLines(*c))
        if (!l.debit.isZero() && !l.credit.isZero())
            return stay(store::uiText(en, "S不可收入與支出都有金額", "SA line cannot hold both a receipt and a payment"));
    // The clean-up first, so a voucher left without amounts is refused as empty.
    auto cleaned = cleanBuffer(*c, m_options.cleanMode);
    if (!cleaned)
        return stay(u'W' + cleaned.message());
    const auto [payments, receipts] = lineTotals(*cleaned, m_options.decimals);
    (void)h->setValues({{QStringLiteral("tpricea"), QVariant::fromValue(payments)}, {QStringLiteral("tpriceb"), QVariant::fromValue(receipts)}});
    if (payments.isZero() && receipts.isZero())
        return stay(store::uiText(en, "W不可空白", "WThe voucher cannot be empty"));
    if (payments.isNegative() || receipts.isNegative())
        return stay(store::uiText(en, "W收支金額不可為負數", "WPayments and receipts cannot be negative"));
    if (h->value(QStringLiteral("caitemno")).toString().trimmed().isEmpty())
        return stay(store::uiText(en, "S現金科目不可空白", "SThe cash account cannot be blank"));
    if (const QString m = voucherNumberMessage(env().store, *h, pcondflag == 1, m_options, en); !m.isEmpty())
        return stay(m);
    if (auto s = stampBuffer(*c, h->value(QStringLiteral("accdate")).toDate()); !s)
        return stay(u'W' + s.message());
    if (h->value(QStringLiteral("memo")).toString().trimmed().isEmpty() && c->reccount() > 0) {
        (void)c->first();
        (void)h->setValue(QStringLiteral("memo"), c->value(QStringLiteral("memo")));
    }
    return true;
}

} // namespace vn::accounting
