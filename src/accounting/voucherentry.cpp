/*
 * Passes grid and button events of a voucher form to the voucher engine and shows failures through
 * the form. Handlers that edit check first that the form is adding or editing; copyVoucher and
 * showTotals leave that check to their caller. The engine works on the shared document set, so a
 * handler that may change amounts or the memo afterwards makes the affected boxes read their
 * values again. Searching and browsing leave the window's answer in cAccno and end in moveTo,
 * which moves the document and then refreshes the whole form.
 */
#include "accounting/voucherentry.h"
#include "core/messages.h"

#include "accounting/chart.h"
#include "accounting/journalform.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/entryfields.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/documentset.h"
#include "store/catalog.h"
#include "store/store.h"
#include "store/texts.h"

namespace vn::accounting {

using store::Decimal;
using store::Status;

namespace {

// Compares the first six characters only, so the padded "NOSHOW    " matches as well as the bare
// word.
bool isNoShow(const QString& answer) { return answer.left(6) == u"NOSHOW"; }

} // namespace

// Holds references only, so the form and the voucher must outlive this object. The cash flag is
// read once here and later decides which query window searchClick opens.
VoucherEntry::VoucherEntry(framework::StdForms& form, VoucherDocument& voucher)
    : m_form(form), m_voucher(voucher), m_document(voucher.set()), m_cash(voucher.kind() == VoucherDocument::Kind::Cash)
{
}

store::Cursor* VoucherEntry::lines() const { return m_document.lines(); }

bool VoucherEntry::editing() const { return m_form.pcondflag == framework::ScreenMode::Adding || m_form.pcondflag == framework::ScreenMode::Editing; }

QString completedAccount(const QString& code)
{
    const QString typed = code.trimmed();
    // "1101-" has five characters and ends in the dash, so it becomes "1101-000". "1101-001" has
    // eight and falls through both tests.
    if (typed.size() == 5 && typed.endsWith(u'-'))
        return typed + QStringLiteral("000");
    // Four characters typed through the picture, which puts the dash in
    // only when the typing passes it.
    if (typed.size() == 4 && !typed.contains(u'-'))
        return typed + QStringLiteral("-000");
    // The code goes back as it was passed in, not trimmed, so a code that needs no completion
    // keeps its blanks.
    return code;
}

void VoucherEntry::entered(int row, const QString& field)
{
    if (editing())
        (void)m_form.showFailure(m_voucher.entered(row, field));  // shown
}

void VoucherEntry::left(int row, const QString& field)
{
    if (!editing())
        return;
    auto message = m_voucher.left(row, field);
    // The result can stop the handler or merely inform: a failed status is shown and ends it here,
    // while a successful one may still carry a message. The message may be read only after this
    // test.
    if (!m_form.showFailure(message.status()))
        return;
    if (!message->isEmpty())
        core::msgbox(m_form.env().g, *message);
    refreshBoxes({QStringLiteral("txttpricea"), QStringLiteral("txttpriceb")});
}

void VoucherEntry::showTotals()
{
    (void)m_form.showFailure(m_voucher.showTotals());  // shown
    // Only the total boxes: this runs while the grid changes its cell.
    refreshBoxes({QStringLiteral("txttpricea"), QStringLiteral("txttpriceb")});
}

void VoucherEntry::refreshBoxes(const QStringList& names)
{
    // A name without a matching EntryEdit on the form is skipped, so a form lacking one of the
    // boxes causes no error.
    for (const QString& name : names)
        if (auto* box = m_form.findChild<framework::EntryEdit*>(name))
            box->refreshValue();
}

bool VoucherEntry::memoPhrase(int row)
{
    store::Cursor* c = lines();
    // Row numbers count from 0. A deleted row still has a place in the buffer, so the range test
    // alone would let its memo be changed.
    if (!c || !editing() || row < 0 || row >= c->rowCount() || c->state(row) == store::RowState::Deleted)
        return false;
    framework::EntryOptions options;
    options.penablephrase = true;
    const int at = c->fieldIndex(QStringLiteral("memo"));
    const QString memo = c->valueAt(row, at).toString();
    // The phrase is joined to the memo read above and the result is cut afterwards, so when the
    // two together are too long it is the end of the phrase that is lost.
    const QString phrase = framework::pickPhrase(m_form, framework::EntryKind::Stextbox, options, QString(), memo);
    if (phrase == u"NOSHOW")
        return false;
    // The memo holds 50 characters.
    return m_form.showFailure(c->setValueAt(row, at, framework::appendPhrase(framework::EntryKind::Stextbox, memo, phrase).left(50)));
}

void VoucherEntry::summaryEntered()
{
    if (!editing())
        return;
    (void)m_form.showFailure(m_voucher.summaryEntered());  // shown
    // The engine may have filled the memo in the buffer; the box shows it only after reading its
    // value again.
    refreshBoxes({QStringLiteral("txtmemo")});
}

bool VoucherEntry::copyLine(framework::XBrowse& grid)
{
    if (!editing())
        return false;
    if (m_voucher.options().frameworkLineCopy)
        return grid.copyRow();
    store::Cursor* c = lines();
    if (!c || !c->hasCurrent())
        return false;
    // recno counts from 1 and the engine's rows from 0, so the third record is passed as row 2.
    if (!m_form.showFailure(m_voucher.copyLine(c->recno() - 1)))
        return false;
    refreshBoxes({QStringLiteral("txttpricea"), QStringLiteral("txttpriceb")});
    return true;
}

Status VoucherEntry::copyVoucher(const QString& accno)
{
    // A failed copy returns before the totals are touched. After a good one showTotals shows its
    // own failure, so the result here speaks for the copy alone.
    if (Status s = m_voucher.copyVoucher(accno); !s)
        return s;
    showTotals();
    return Status::ok();
}

bool VoucherEntry::copyVoucherClick()
{
    framework::FormEnv& env = m_form.env();
    if (!editing() || !env.registry)
        return false;
    cAccno.clear();
    const QString answer = env.registry->openModal(env, QStringLiteral("accsfmt")).toString();
    // NOSHOW and a blank answer both end here, before the question about replacing lines is asked.
    if (isNoShow(answer) || answer.trimmed().isEmpty())
        return false;
    store::Cursor* c = lines();
    const QList<VoucherLine> shown = c ? bufferLines(*c) : QList<VoucherLine>{};
    // The first buffered line alone decides whether the grid counts as filled: when its account is
    // blank, the lines are replaced without a question.
    if (!shown.isEmpty() && !shown.first().itemno.trimmed().isEmpty()) {
        if (core::msgbox(env.g, QStringLiteral("Y此傳票已有資料,是否刪除重新抓入")) != core::Answer::Yes)
            return false;
    }
    return m_form.showFailure(copyVoucher(answer));
}

bool VoucherEntry::moveTo(const QString& accno)
{
    if (isNoShow(accno))
        return false;
    // The number is trimmed because the windows answer it padded to ten characters. The form is
    // refreshed only once the document has moved.
    if (!m_form.showFailure(m_document.goTo(accno.trimmed())))
        return false;
    m_form.refreshForm();
    return true;
}

bool VoucherEntry::searchClick()
{
    framework::FormEnv& env = m_form.env();
    if (!env.registry)
        return false;
    cAccno.clear();
    const QVariant answer = env.registry->openModal(env, m_cash ? QStringLiteral("cashaccsfmt") : QStringLiteral("accsfmt"));
    // A window that returns no value is given the NOSHOW answer, so moveTo stops instead of
    // looking for a voucher with an empty number.
    cAccno = answer.isValid() ? answer.toString() : QStringLiteral("NOSHOW    ");
    return moveTo(cAccno);
}

bool VoucherEntry::browseClick(const QString& window, const store::ViewDef& set)
{
    // Ten blanks are what cAccno keeps when the browse list closes without a pick.
    cAccno = QString(10, u' ');
    const QString key = framework::openBrowseList(m_form, window, set);
    if (key.trimmed().isEmpty())
        return false;
    cAccno = key;
    return moveTo(key);
}

store::Result<QStringList> accountsLike(store::Store& st, const QString& account)
{
    // Only the first four characters are compared: "1101-001" finds "1101-000", "1101-001" and the
    // other accounts beginning with "1101".
    auto q = st.exec(QStringLiteral("SELECT itemno FROM ga.items WHERE substr(itemno, 1, 4) = :p ORDER BY itemno"),
                     {{QStringLiteral("p"), account.left(4)}});
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out.append(q->value(0).toString());
    return out;
}

bool VoucherEntry::cashAccountClick()
{
    framework::FormEnv& env = m_form.env();
    store::Cursor* h = m_document.header();
    if (!editing() || !h || !h->hasCurrent())
        return false;
    const QString fallback = configuredCashAccount(env.g, env.g.getNmark(QStringLiteral("2"), core::m2_122_cashacct, 1) == u"1");
    auto codes = accountsLike(env.store, fallback);
    if (!m_form.showFailure(codes.status()))
        return false;
    if (codes->isEmpty()) {
        core::msgbox(env.g, QStringLiteral("S無此查詢資料"));
        return false;
    }
    // The configured account is the starting choice, so it is written to the header when there is
    // no registry, when the list is closed and when the pick is blank.
    QString chosen = fallback;
    if (env.registry) {
        const QVariant picked = env.registry->openModal(env, QStringLiteral("lookitems"), {QVariant(*codes)});
        // The pick is cut to eight characters, the length of a code such as "1101-000".
        if (picked.isValid() && !picked.toString().trimmed().isEmpty())
            chosen = picked.toString().left(8);
    }
    if (!m_form.showFailure(h->setValue(QStringLiteral("caitemno"), chosen)))
        return false;
    m_form.refreshForm();
    return true;
}

} // namespace vn::accounting
