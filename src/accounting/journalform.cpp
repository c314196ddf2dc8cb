#include "accounting/journalform.h"

#include "core/globals.h"
#include "framework/cmdmenu.h"
#include "framework/entryfields.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Decimal;

namespace {

Decimal amountOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    auto d = Decimal::parse(v.toString());
    return d ? *d : Decimal(0);
}

const char* kRow = "_row";

} // namespace

store::DocumentKind journalVoucherKind(const core::Globals& g)
{
    store::DocumentKind kind;
    kind.headerView = QStringLiteral("acc_v");
    kind.numberField = QStringLiteral("accno");
    kind.lineSets = {{QStringLiteral("accitem_v"), QStringLiteral("accno")}};
    const VoucherNumbering numbering = VoucherNumbering::fromSettings(g);
    kind.numbering = [numbering](store::Store& st, store::NumberStep step, const QString& number,
                                 const store::Cursor& header) -> store::Result<QString> {
        // A taken number is never given back.
        if (step == store::NumberStep::HandBack || !numbering.counted())
            return step == store::NumberStep::HandBack ? number : QString();
        const QDate date = header.value(QStringLiteral("accdate")).toDate();
        if (!date.isValid())
            return QString();
        return voucherNumber(st, numbering, date, step == store::NumberStep::Take ? core::CounterUse::Take : core::CounterUse::Preview);
    };
    // The proof: what the save stored balances and holds its number alone.
    kind.effects = [](store::Store& st, const QString& number, int direction) -> store::Status {
        if (direction < 0)
            return store::Status::ok();
        auto bad = firstUnbalanced(st, {number});
        if (!bad)
            return bad.status();
        return bad->isEmpty() ? store::Status::ok() : store::Status::fail(unbalancedMessage(st.english(), *bad));
    };
    return kind;
}

QList<VoucherLine> bufferLines(const store::Cursor& c)
{
    QList<VoucherLine> out;
    for (int r = 0; r < c.rowCount(); ++r) {
        if (c.state(r) == store::RowState::Deleted)
            continue;
        VoucherLine l;
        l.lineNo = amountOf(c.valueAt(r, c.fieldIndex(QStringLiteral("line_no")))).toDouble();
        l.itemno = c.valueAt(r, c.fieldIndex(QStringLiteral("itemno"))).toString();
        l.memo = c.valueAt(r, c.fieldIndex(QStringLiteral("memo"))).toString();
        l.debit = amountOf(c.valueAt(r, c.fieldIndex(QStringLiteral("pricea"))));
        l.credit = amountOf(c.valueAt(r, c.fieldIndex(QStringLiteral("priceb"))));
        l.extra.insert(QLatin1String(kRow), r);
        out.append(l);
    }
    return out;
}

store::Result<QList<VoucherLine>> cleanBuffer(store::Cursor& c, QChar cleanMode)
{
    QList<VoucherLine> kept = bufferLines(c);
    cleanLines(kept, cleanMode);
    QSet<int> keptRows;
    for (const auto& l : kept)
        keptRows.insert(l.extra.value(QLatin1String(kRow)).toInt());
    const int item = c.fieldIndex(QStringLiteral("itemno"));
    for (int r = c.rowCount() - 1; r >= 0; --r) {
        if (c.state(r) == store::RowState::Deleted)
            continue;
        if (c.valueAt(r, item).toString().trimmed() == QStringLiteral("-"))
            if (auto s = c.setValueAt(r, item, QString()); !s)
                return s;
        if (!keptRows.contains(r)) {
            if (auto s = c.go(r + 1); !s)
                return s;
            if (auto s = c.deleteCurrent(); !s)
                return s;
        }
    }
    return kept;
}

store::Status stampBuffer(store::Cursor& c, const QDate& date)
{
    const int at = c.fieldIndex(QStringLiteral("accdate"));
    for (int r = 0; r < c.rowCount(); ++r)
        if (c.state(r) != store::RowState::Deleted)
            if (auto s = c.setValueAt(r, at, date); !s)
                return s;
    return chkline(c);
}

JournalVoucherForm::JournalVoucherForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("acc")), document(session(), journalVoucherKind(env.g))
{
    setWindowTitle(QStringLiteral("傳票資料管理系統"));
    function = framework::MenuPosition{12, 1};
    auto* layout = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    struct Field { const char* name; const char* field; const char* caption; };
    for (const Field& f : {Field{"txtaccno", "accno", "傳票編號"}, Field{"txtaccdate", "accdate", "傳票日期"}, Field{"txtindate", "indate", "登錄日期"},
                           Field{"txtpno", "pno", "憑證張數"}, Field{"txtmemo", "memo", "主要摘要"}, Field{"txttpricea", "tpricea", "總計"},
                           Field{"txttpriceb", "tpriceb", "總計"}}) {
        auto* box = new framework::STextBox(QLatin1String(f.name), this);
        box->bind(QStringLiteral("acc_v"), QLatin1String(f.field));
        head->addRow(QString::fromUtf8(f.caption), box);
        if (QLatin1String(f.field) == u"accdate")
            connect(box, &QLineEdit::editingFinished, this, &JournalVoucherForm::dateEntered);
        if (QLatin1String(f.field).startsWith(u"tprice"))
            box->setReadOnly(true);
    }
    layout->addLayout(head);
    lines = new framework::XBrowse(*this, this);
    lines->pbrowselect = QStringLiteral("accitem_v");
    lines->pbrowmark = QStringLiteral("110111");
    layout->addWidget(lines);
    cmdmenu = new framework::CmdMenu(*this, this);
    cmdmenu->ptablename = QStringLiteral("acc_v");
    cmdmenu->pitemtables = {QStringLiteral("accitem_v")};
    cmdmenu->pmainfield = QStringLiteral("accno");
    cmdmenu->potom = true;
    cmdmenu->pviewdbf = true;
    cmdmenu->document = &document;
    cmdmenu->afterNew = [this] {
        store::Cursor* h = document.header();
        (void)h->setValues({{QStringLiteral("accdate"), g()._xtoday}, {QStringLiteral("indate"), g()._xtoday}});
        if (m_options.numbering.counted())
            dateEntered();
    };
    cmdmenu->beforeSave = [this] { return prepareSave(); };
    cmdmenu->printprg = [this] { printVoucher(); };
    layout->addWidget(cmdmenu);
    // The delete refuses vouchers that another document posted.
    disconnect(cmdmenu->delbtn(), &QAbstractButton::clicked, nullptr, nullptr);
    connect(cmdmenu->delbtn(), &QAbstractButton::clicked, this, [this] { (void)deleteVoucher(); });
}

void previewVoucherNumber(framework::StdForms& form, store::DocumentSet& document, const VoucherOptions& options)
{
    if (form.pcondflag != 1 || !options.numbering.counted())
        return;
    core::Globals& g = form.env().g;
    store::Cursor* h = document.header();
    if (!h->value(QStringLiteral("accdate")).toDate().isValid()) {
        core::msgbox(g, store::uiText(g.english(), "X傳票日期未輸入", "XThe voucher date is not entered"));
        return;
    }
    auto n = document.previewNumber();
    if (!n) {
        core::msgbox(g, n.message());
        return;
    }
    if (store::Status set = h->setValue(QStringLiteral("accno"), *n); !set)
        core::msgbox(g, set.message());
    form.refreshForm();
}

void setVoucherLineColumns(framework::XBrowse& lines, const QString& leftAmount, const QString& rightAmount)
{
    lines.setColumns({{QStringLiteral("line_no"), QStringLiteral("項次")},
                      {QStringLiteral("itemno"), QStringLiteral("科目代號")},
                      {QStringLiteral("memo"), QStringLiteral("摘     要     說     明")},
                      {QStringLiteral("pricea"), leftAmount},
                      {QStringLiteral("priceb"), rightAmount}});
}

void JournalVoucherForm::load()
{
    m_options = VoucherOptions::fromSettings(g());
    setVoucherLineColumns(*lines, QStringLiteral("借 方 金 額"), QStringLiteral("貸 方 金 額"));
}

void JournalVoucherForm::dateEntered() { previewVoucherNumber(*this, document, m_options); }

bool JournalVoucherForm::prepareSave()
{
    const bool en = g().english();
    store::Cursor* h = document.header();
    store::Cursor* c = document.lines();
    const int decimals = m_options.decimals;
    auto cleaned = cleanBuffer(*c, m_options.cleanMode);
    if (!cleaned) {
        core::msgbox(g(), u'W' + cleaned.message());
        return false;
    }
    const QList<VoucherLine> kept = *cleaned;
    const auto [debit, credit] = lineTotals(kept, decimals);
    (void)h->setValues({{QStringLiteral("tpricea"), QVariant::fromValue(debit)}, {QStringLiteral("tpriceb"), QVariant::fromValue(credit)}});
    auto stay = [this](const QString& message) {
        core::msgbox(g(), message);
        refreshForm();
        return false;
    };
    if (const QString m = cashCheckMessage(kept, m_options); !m.isEmpty())
        return stay(m);
    if (const QString m = totalsMessage(kept, decimals, en); !m.isEmpty())
        return stay(m);
    const bool isNew = pcondflag == 1;
    if (isNew && m_options.numbering.counted() && !h->value(QStringLiteral("accdate")).toDate().isValid())
        return stay(store::uiText(en, "X傳票日期未輸入", "XThe voucher date is not entered"));
    if (!m_options.numbering.counted() && h->value(QStringLiteral("accno")).toString().trimmed().isEmpty())
        return stay(store::uiText(en, "S傳票編號不可空白", "SThe voucher number cannot be blank"));
    if (isNew && !m_options.numbering.counted()) {
        auto used = voucherNumberUsed(env().store, h->value(QStringLiteral("accno")).toString());
        if (!used || *used)
            return stay(used ? store::uiText(en, "此編號已存在檔內", "This number is already on file") : used.message());
    }
    // Steps 7 to 9: every line carries the voucher's date; lines in order; the summary.
    if (auto s = stampBuffer(*c, h->value(QStringLiteral("accdate")).toDate()); !s)
        return stay(u'W' + s.message());
    const QString memo = h->value(QStringLiteral("memo")).toString();
    if ((m_options.summaryMode == u'0' || (m_options.summaryMode == u'1' && memo.trimmed().isEmpty())) && c->reccount() > 0) {
        (void)c->first();
        (void)h->setValue(QStringLiteral("memo"), c->value(QStringLiteral("memo")));
    }
    return true;
}

void JournalVoucherForm::printVoucher()
{
    store::Cursor* h = document.header();
    if (!h || !h->hasCurrent() || !env().registry)
        return;
    cAccno = h->value(QStringLiteral("accno")).toString().leftJustified(10, u' ', true);
    // The print window works with this form's rights.
    (void)env().registry->openModal(env(), QStringLiteral("paccfmt"), {function->pad, function->bar, cAccno});
}

bool JournalVoucherForm::deleteVoucher()
{
    store::Cursor* h = document.header();
    if (h && h->hasCurrent()) {
        auto why = deleteRefusal(env().store, h->value(QStringLiteral("accno")).toString());
        if (!why || !why->isEmpty()) {
            core::msgbox(g(), why ? *why : u'W' + why.message());
            return false;
        }
    }
    return cmdmenu->delClick();
}

} // namespace vn::accounting
