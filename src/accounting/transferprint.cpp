/*
 * Prints the vouchers of one transfer batch from a small dialog, with the differences between
 * transfer kinds held in a constant table. Opening the dialog hands it the batch number through
 * afterStart(); the print bar then calls run(), which has transferVoucherJobs() read the lines and
 * group them into one job per voucher, and passes the jobs to printTransferVouchers(). Each job is
 * complete, with totals and page count, before the first one prints, so a failed read prints
 * nothing.
 */
#include "accounting/transferprint.h"

#include "accounting/ledger.h"
#include "accounting/transferkinds.h"
#include "core/globals.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/xreport.h"
#include "framework/progresswindow.h"
#include "store/catalog.h"
#include "store/decimal.h"
#include "store/store.h"
#include "store/texts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QMap>
#include <QVBoxLayout>

namespace vn::accounting {

using store::Decimal;
using store::Result;
using store::Status;

// Built on the first call and unchanged after that. Windows keep references to its entries and the
// registry's factories keep pointers, so the list has to stay static and must not be edited at run
// time.
const QList<TransferPrintMember>& transferPrintMembers()
{
    // Form names are shared on purpose of the table: three members use "paccfmt" and two use
    // "pcashoacc", so only the window name tells members apart. The prepayment row alone leaves
    // the memo blank, prints the titleno and shows the adjust button.
    static const QList<TransferPrintMember> table{
        {QStringLiteral("poutpacc"), QStringLiteral("銷貨資料轉帳傳票列印"), QStringLiteral("paccfmt"), QStringLiteral("outpacc"),
         TransferLayouts::Journal, true, false, false, QStringLiteral("seekopac")},
        {QStringLiteral("poutbacc"), QStringLiteral("銷貨退回資料轉帳傳票列印"), QStringLiteral("poutbacc"), QStringLiteral("outbacc"),
         TransferLayouts::Journal, true, false, false, QStringLiteral("seekobac")},
        {QStringLiteral("ppreoacc"), QStringLiteral("預收款轉帳傳票列印"), QStringLiteral("ppreoacc"), QStringLiteral("preoacc"),
         TransferLayouts::EightLines, false, true, true, QStringLiteral("seekpreo")},
        {QStringLiteral("pinpbacc"), QStringLiteral("進貨退出資料轉帳傳票列印"), QStringLiteral("paccfmt"), QStringLiteral("inpbacc"),
         TransferLayouts::Journal, true, false, false, QStringLiteral("seekibac")},
        {QStringLiteral("pinpacc"), QStringLiteral("進貨轉帳列印視窗"), QStringLiteral("pcashoacc"), QStringLiteral("inpacc"),
         TransferLayouts::Journal, true, false, false, QStringLiteral("seekipac")},
        {QStringLiteral("pcashoacc"), QStringLiteral("應付轉帳列印視窗"), QStringLiteral("pcashoacc"), QStringLiteral("cashoacc"),
         TransferLayouts::Journal, true, false, false, QStringLiteral("seekcasho")},
        {QStringLiteral("pcashiacc"), QStringLiteral("應收沖帳轉帳傳票列印"), QStringLiteral("paccfmt"), QStringLiteral("cashiacc"),
         TransferLayouts::Journal, true, false, false, QStringLiteral("seekcashi")},
    };
    return table;
}

// Matches the window name in any letter case; an unknown name gives null, which the caller has to
// test.
const TransferPrintMember* transferPrintMember(const QString& window)
{
    for (const TransferPrintMember& m : transferPrintMembers())
        if (m.window.compare(window, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// Layout name and line count belong together: the count drives both the blank fill and the page
// total, so a layout of another height needs its own count here.
TransferVoucherLayout transferVoucherLayout(TransferLayouts layouts, const QString& printForm)
{
    if (layouts == TransferLayouts::EightLines) {
        if (printForm == u"1")
            return {QStringLiteral("rpaccform"), kVoucherPageLines};
        if (printForm == u"2")
            return {QStringLiteral("rpaccfmt3"), 8};
        if (printForm == u"3")
            return {QStringLiteral("rpaccform3"), 8};
        if (printForm == u"4")
            return {QStringLiteral("rpaccfmt4"), kVoucherPageLines};
        if (printForm == u"5")
            return {QStringLiteral("rpaccform4"), kVoucherPageLines};
        // Any other form prints on plain paper rather than not at all.
        return {QStringLiteral("rpaccfmt"), kVoucherPageLines};
    }
    // The A4 layout is never used here: "3" and any other form print plain, filled to ten.
    if (printForm == u"1" || printForm == u"2")
        return {voucherLayout(printForm), kVoucherPageLines};
    return {QStringLiteral("rpaccfmt"), kVoucherPageLines};
}

// Reads the whole batch with one query and groups it in memory. A batch without lines gives an
// empty list, not a failure; an unknown transfer kind or a failed read gives a failed status.
Result<QList<VoucherPrintJob>> transferVoucherJobs(store::Store& st, const core::Globals& g, const TransferPrintMember& member,
                                                   const QString& tranno)
{
    const TransferKind* kind = transferKind(member.transfer);
    if (!kind)
        return Status::fail(QStringLiteral("no transfer kind %1").arg(member.transfer));
    // The batch's lines in the order its lines view shows them.
    const store::ViewDef* view = st.catalog().view(kind->lineView);
    // Each term of the view's order gets the query's alias, so "tranno, accno" becomes "l.tranno,
    // l.accno, l._rid".
    QStringList order;
    for (const QString& term : (view ? view->orderBy : QStringLiteral("tranno, accno, line_no")).split(u',', Qt::SkipEmptyParts))
        order << QStringLiteral("l.") + term.trimmed();
    // The row id comes last to settle ties; without it, lines with equal keys could change places
    // from one print to the next.
    order << QStringLiteral("l._rid");
    auto all = voucherLineRows(st, kind->lines(), QStringLiteral("l.tranno = :t"), {{QStringLiteral("t"), tranno.left(10).trimmed()}},
                               order.join(u", "));
    if (!all)
        return all.status();
    // The vouchers by number, each its lines in the view's order.
    const int accno = all->column(u"accno");
    // The map sorts vouchers by number as text, while each list keeps its row indexes in query
    // order. Numbers that differ only in outer blanks fall into one voucher.
    QMap<QString, QList<int>> vouchers;
    for (int r = 0; r < all->rowCount(); ++r)
        vouchers[all->value(r, accno).toString().trimmed()].append(r);

    const QString form = voucherPrintForm(g);
    const TransferVoucherLayout layout = transferVoucherLayout(member.layouts, form);
    const int decimals = amountDecimals(g);
    const int pa = all->column(u"pricea"), pb = all->column(u"priceb");
    QList<VoucherPrintJob> jobs;
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it) {
        VoucherPrintJob job;
        // The job's table takes the same fields as the query result, so rows can be copied over
        // whole.
        job.rows = reporting::ReportTable(all->fields());
        Decimal debit(0, decimals), credit(0, decimals);
        for (int r : it.value()) {
            if (Status s = job.rows.appendRow(all->row(r)); !s)
                return s;
            // Amounts are rounded before they are added, not after: at no decimals, 10.4 and 10.4
            // total 20, where rounding the sum of 20.8 would give 21.
            debit += all->value(r, pa).value<Decimal>().rounded(decimals);
            credit += all->value(r, pb).value<Decimal>().rounded(decimals);
        }
        // A voucher enters the map only when a row is appended to it, so there is a first line to
        // take the header values from.
        const int first = it.value().first();
        // Counted before the fill below adds blank rows; taken later, nTotrecno and the page total
        // would count the blanks too.
        const int lines = job.rows.rowCount();
        // The fill never leaves a page short: the A4 exception does not apply.
        voucherPrint(job.rows, QStringLiteral("0"), 0, {}, layout.lines);
        QVariantMap& v = job.variables;
        v.insert(QStringLiteral("cAccno"), all->value(first, accno).toString());
        v.insert(QStringLiteral("dAccdate"), all->value(first, u"accdate"));
        v.insert(QStringLiteral("dIndate"), g._xtoday);
        v.insert(QStringLiteral("cMemo"), member.memo ? all->value(first, u"memo").toString() : QString());
        if (member.titleno)
            v.insert(QStringLiteral("cTitleno"), all->value(first, u"titleno").toString());
        v.insert(QStringLiteral("nTpricea"), QVariant::fromValue(debit));
        v.insert(QStringLiteral("nTpriceb"), QVariant::fromValue(credit));
        v.insert(QStringLiteral("nTotrecno"), lines);
        v.insert(QStringLiteral("lnLine"), layout.lines);
        // Division rounded up: with ten lines a page, 10 lines give (10 + 9) / 10 = 1 page and 11
        // lines give 20 / 10 = 2.
        v.insert(QStringLiteral("nTotalpage"), (lines + layout.lines - 1) / layout.lines);
        setVoucherAmountPicture(g, v);
        job.layout = layout.layout;
        jobs.append(std::move(job));
    }
    return jobs;
}

// A cancel returns ok, so the caller can't tell it from a full run by the status. The first
// failing report ends the run, and the vouchers before it have already gone out.
Status printTransferVouchers(reporting::ReportSession& reports, QList<VoucherPrintJob>& jobs, int mode, int frompage, int topage,
                             const QString& exportprg, const std::function<bool(int, int)>& next)
{
    for (int i = 0; i < jobs.size(); ++i) {
        if (next && !next(i, int(jobs.size())))
            return Status::ok();
        reporting::ReportJob out;
        // The report gets a pointer into the job list, so the list must stay alive and keep its
        // size while reports run.
        out.rows = &jobs[i].rows;
        out.variables = jobs[i].variables;
        out.nTotpage = -1;
        if (Status s = reporting::xReport2(reports, out, mode, jobs[i].layout, frompage, topage, exportprg); !s)
            return s;
    }
    return Status::ok();
}

// Keeps a reference to the member, not a copy, so the member has to outlive the window; entries of
// transferPrintMembers() do.
TransferPrintWindow::TransferPrintWindow(framework::FormEnv& env, const TransferPrintMember& member)
    : StdForms(env, member.formName), m_member(member), m_number(new QLineEdit(this)), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(member.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    // The window works with the rights of the transfer form that opens it.
    if (const TransferKind* kind = transferKind(member.transfer))
        function = framework::MenuPosition{kind->pad, kind->bar};
    // The batch printed is the one the form shows: the number only shows it.
    m_number->setObjectName(QStringLiteral("tranno"));
    m_number->setReadOnly(true);
    m_number->setMaxLength(10);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("轉帳單號"), m_number);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_bar);
    if (!member.adjust)
        m_bar->prgsetbtn()->hide();
    // The bar's callback has no use for a status, so it is dropped here; run() itself shows read
    // and print failures to the user.
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) { (void)run(mode, from, to, prg); };  // shown
}

// The number is cut to the ten characters of the field. Opened without arguments, the window holds
// an empty number.
void TransferPrintWindow::afterStart(const QVariantList& args)
{
    m_tranno = args.value(0).toString().left(10);
    m_number->setText(m_tranno.trimmed());
}

Status TransferPrintWindow::run(int mode, int frompage, int topage, const QString& exportprg)
{
    if (!env().reports)
        return Status::fail(QStringLiteral("no report output"));
    // The lines are read again on each run, so a second print from the same open window picks up
    // what was saved in between.
    auto jobs = transferVoucherJobs(env().store, g(), m_member, m_tranno);
    if (!jobs) {
        showFailure(jobs.status());
        return jobs.status();
    }
    // The cancel stops between vouchers.
    framework::ProgressWindow progress(this, m_member.caption);
    // The callback reports progress before each voucher and then looks at the cancel, so a voucher
    // already begun is finished.
    Status s = printTransferVouchers(*env().reports, *jobs, mode, frompage, topage, exportprg, [&progress](int done, int total) {
        progress.show(done, total);
        return !progress.cancelled();
    });
    if (!s)
        showFailure(s);
    return s;
}

void registerTransferPrints(framework::ScreenRegistry& registry)
{
    for (const TransferPrintMember& m : transferPrintMembers()) {
        // The factory captures a pointer to the table entry, which is still valid when a window is
        // opened long after this loop has ended.
        const TransferPrintMember* member = &m;
        registry.add(m.window, [member](framework::FormEnv& env) { return std::make_unique<TransferPrintWindow>(env, *member); });
    }
}

} // namespace vn::accounting
