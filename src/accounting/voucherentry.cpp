#include "accounting/voucherentry.h"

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

bool isNoShow(const QString& answer) { return answer.left(6) == u"NOSHOW"; }

// The name column of line buffer row `row` from the chart, where the
// buffer has one.
Status showAccountName(store::Store& st, store::Cursor& c, int row)
{
    const int at = c.fieldIndex(QStringLiteral("itemname"));
    if (at < 0)
        return Status::ok();
    auto name = accountName(st, c.valueAt(row, c.fieldIndex(QStringLiteral("itemno"))).toString());
    if (!name)
        return name.status();
    if (c.valueAt(row, at).toString().trimmed() == name->trimmed())
        return Status::ok();
    return c.setValueAt(row, at, *name);
}

} // namespace

VoucherEntry::VoucherEntry(framework::StdForms& form, store::DocumentSet& document, const VoucherOptions& options, bool cash)
    : m_form(form), m_document(document), m_options(options), m_cash(cash)
{
}

store::Cursor* VoucherEntry::lines() const { return m_document.lines(); }

bool VoucherEntry::editing() const { return m_form.pcondflag == 1 || m_form.pcondflag == 3; }

int VoucherEntry::position(int row) const
{
    store::Cursor* c = lines();
    int pos = 0;
    for (int r = 0; c && r <= row && r < c->rowCount(); ++r)
        if (c->state(r) != store::RowState::Deleted)
            ++pos;
    return pos;
}

QString completedAccount(const QString& code)
{
    const QString typed = code.trimmed();
    if (typed.size() == 5 && typed.endsWith(u'-'))
        return typed + QStringLiteral("000");
    // Four characters typed through the picture, which puts the dash in
    // only when the typing passes it.
    if (typed.size() == 4 && !typed.contains(u'-'))
        return typed + QStringLiteral("-000");
    return code;
}

void VoucherEntry::entered(int row, const QString& field)
{
    store::Cursor* c = lines();
    if (!c || !editing() || row < 0 || row >= c->rowCount() || c->state(row) == store::RowState::Deleted)
        return;
    if (field == u"line_no") {
        if (bufferLines(*c).value(position(row) - 1).lineNo == 0)
            (void)c->setValueAt(row, c->fieldIndex(QStringLiteral("line_no")), position(row));
        return;
    }
    if (!m_options.autoAmount || (field != u"pricea" && field != u"priceb"))
        return;
    const QList<VoucherLine> all = bufferLines(*c);
    const auto proposed = proposedAmount(all, position(row) - 1, field == u"pricea", m_options.decimals);
    if (proposed)
        (void)c->setValueAt(row, c->fieldIndex(field), QVariant::fromValue(*proposed));
}

void VoucherEntry::left(int row, const QString& field)
{
    store::Cursor* c = lines();
    if (!c || !editing() || row < 0 || row >= c->rowCount() || c->state(row) == store::RowState::Deleted)
        return;
    core::Globals& g = m_form.env().g;
    if (field == u"itemno") {
        // "1101-": four digits typed, the main account meant.
        const int at = c->fieldIndex(field);
        const QString code = c->valueAt(row, at).toString();
        if (const QString completed = completedAccount(code); completed != code)
            (void)c->setValueAt(row, at, completed);
        (void)m_form.showFailure(showAccountName(m_form.env().store, *c, row));
    } else if (field == u"memo") {
        QList<VoucherLine> all = bufferLines(*c);
        const int index = position(row) - 1;
        const QString before = all.value(index).memo;
        const QString message = applyCopySymbol(all, index, m_options.copyMark, g.english());
        if (all.value(index).memo != before)
            (void)c->setValueAt(row, c->fieldIndex(field), all[index].memo);
        if (!message.isEmpty())
            core::msgbox(g, message);
    }
    // The cash voucher's totals follow its amounts; the journal's every cell but the name.
    if (m_cash ? (field == u"pricea" || field == u"priceb")
               : (field == u"line_no" || field == u"itemno" || field == u"memo" || field == u"pricea" || field == u"priceb"))
        showTotals();
}

void VoucherEntry::showTotals()
{
    store::Cursor* c = lines();
    store::Cursor* h = m_document.header();
    if (!c || !h || !h->hasCurrent())
        return;
    const auto [debit, credit] = lineTotals(bufferLines(*c), m_options.decimals);
    (void)h->setValues({{QStringLiteral("tpricea"), QVariant::fromValue(debit)}, {QStringLiteral("tpriceb"), QVariant::fromValue(credit)}});
    // Only the total boxes: this runs while the grid changes its cell.
    refreshBoxes({QStringLiteral("txttpricea"), QStringLiteral("txttpriceb")});
}

void VoucherEntry::refreshBoxes(const QStringList& names)
{
    for (const QString& name : names)
        if (auto* box = m_form.findChild<framework::EntryEdit*>(name))
            box->refreshValue();
}

bool VoucherEntry::memoPhrase(int row)
{
    store::Cursor* c = lines();
    if (!c || !editing() || row < 0 || row >= c->rowCount() || c->state(row) == store::RowState::Deleted)
        return false;
    framework::EntryOptions options;
    options.penablephrase = true;
    const int at = c->fieldIndex(QStringLiteral("memo"));
    const QString memo = c->valueAt(row, at).toString();
    const QString phrase = framework::pickPhrase(m_form, framework::EntryKind::Stextbox, options, QString(), memo);
    if (phrase == u"NOSHOW")
        return false;
    // The memo holds 50 characters.
    return m_form.showFailure(c->setValueAt(row, at, framework::appendPhrase(framework::EntryKind::Stextbox, memo, phrase).left(50)));
}

void VoucherEntry::summaryEntered()
{
    store::Cursor* h = m_document.header();
    store::Cursor* c = lines();
    if (!editing() || m_options.summaryMode != u'1' || !h || !h->hasCurrent() || !c)
        return;
    const QList<VoucherLine> all = bufferLines(*c);
    if (!h->value(QStringLiteral("memo")).toString().trimmed().isEmpty() || all.isEmpty())
        return;
    (void)h->setValue(QStringLiteral("memo"), all.first().memo);
    refreshBoxes({QStringLiteral("txtmemo")});
}

bool VoucherEntry::copyLine(framework::XBrowse& grid)
{
    if (!editing())
        return false;
    if (m_options.frameworkLineCopy)
        return grid.copyRow();
    store::Cursor* c = lines();
    if (!c || !c->hasCurrent())
        return false;
    const int current = c->recno() - 1;
    const QList<VoucherLine> all = bufferLines(*c);
    QList<VoucherLine> copied = all;
    copyLineAfterLast(copied, position(current) - 1);
    if (copied.size() == all.size())
        return false;
    // The copy carries every field of the current line but its number.
    QVariantMap values;
    const auto& fields = c->view().fields;
    for (int f = 0; f < fields.size(); ++f)
        values.insert(fields[f].name, c->valueAt(current, f));
    values.insert(QStringLiteral("line_no"), QVariant::fromValue(Decimal::fromDouble(copied.last().lineNo, 1)));
    if (Status s = c->appendBlank(); !m_form.showFailure(s))
        return false;
    if (Status s = c->setValues(values); !m_form.showFailure(s))
        return false;
    // The current line stays current, in its number cell.
    (void)c->go(current + 1);
    showTotals();
    return true;
}

Status VoucherEntry::copyVoucher(const QString& accno)
{
    store::Cursor* c = lines();
    store::Cursor* h = m_document.header();
    if (!c || !h)
        return Status::ok();
    store::Store& st = m_form.env().store;
    const store::TableDef* table = st.catalog().table(QStringLiteral("ga.acitem"));
    if (!table)
        return Status::fail(QStringLiteral("ga.acitem"));
    // The copied fields: those the line buffer and the stored lines share.
    QStringList names;
    QList<const store::FieldDef*> defs;
    for (const store::ViewField& vf : c->view().fields)
        if (const store::FieldDef* d = table->field(vf.name))
            if (d->name != u"accno" && d->name != u"accdate") {
                names.append(d->name);
                defs.append(d);
            }
    auto q = st.exec(QStringLiteral("SELECT %1 FROM ga.acitem WHERE accno = :n ORDER BY line_no").arg(names.join(u", ")),
                     {{QStringLiteral("n"), accno.trimmed()}});
    if (!q)
        return q.status();
    QList<QVariantMap> stored;
    while (q->next()) {
        QVariantMap m;
        for (int i = 0; i < defs.size(); ++i)
            m.insert(names[i], st.dialect().fromSql(*defs[i], q->value(i)));
        stored.append(m);
    }
    for (int r = c->rowCount() - 1; r >= 0; --r) {
        if (c->state(r) == store::RowState::Deleted)
            continue;
        if (Status s = c->go(r + 1); !s)
            return s;
        if (Status s = c->deleteCurrent(); !s)
            return s;
    }
    const QVariant number = h->value(QStringLiteral("accno"));
    const QVariant date = h->value(QStringLiteral("accdate"));
    for (QVariantMap m : stored) {
        m.insert(QStringLiteral("accno"), number);
        m.insert(QStringLiteral("accdate"), date);
        if (Status s = c->appendBlank(); !s)
            return s;
        if (Status s = c->setValues(m); !s)
            return s;
        if (Status s = showAccountName(st, *c, c->recno() - 1); !s)
            return s;
    }
    if (c->reccount() > 0)
        (void)c->first();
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
    if (isNoShow(answer) || answer.trimmed().isEmpty())
        return false;
    store::Cursor* c = lines();
    const QList<VoucherLine> shown = c ? bufferLines(*c) : QList<VoucherLine>{};
    if (!shown.isEmpty() && !shown.first().itemno.trimmed().isEmpty()) {
        if (core::msgbox(env.g, QStringLiteral("Y此傳票已有資料,是否刪除重新抓入")) != 6)
            return false;
    }
    return m_form.showFailure(copyVoucher(answer));
}

bool VoucherEntry::moveTo(const QString& accno)
{
    if (isNoShow(accno))
        return false;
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
    cAccno = answer.isValid() ? answer.toString() : QStringLiteral("NOSHOW    ");
    return moveTo(cAccno);
}

bool VoucherEntry::browseClick(const QString& window, const store::ViewDef& set)
{
    cAccno = QString(10, u' ');
    const QString key = framework::openBrowseList(m_form, window, set);
    if (key.trimmed().isEmpty())
        return false;
    cAccno = key;
    return moveTo(key);
}

store::Result<QStringList> accountsLike(store::Store& st, const QString& account)
{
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
    QString chosen = fallback;
    if (env.registry) {
        const QVariant picked = env.registry->openModal(env, QStringLiteral("lookitems"), {QVariant(*codes)});
        if (picked.isValid() && !picked.toString().trimmed().isEmpty())
            chosen = picked.toString().left(8);
    }
    if (!m_form.showFailure(h->setValue(QStringLiteral("caitemno"), chosen)))
        return false;
    m_form.refreshForm();
    return true;
}

} // namespace vn::accounting
