#include "accounting/voucherdocument.h"

#include "accounting/chart.h"
#include "accounting/voucherentry.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/settingpositions.h"
#include "store/catalog.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/viewwrite.h"
#include "store/decimalvalue.h"

namespace vn::accounting {

using store::Decimal;
using store::Status;

namespace {

Decimal amountOf(const QVariant& v)
{
    return store::decimalOfValue(v).value_or(Decimal(0));
}

const char* kRow = "_row";

Status refused(const QString& message) { return Status::fail(message); }

} // namespace

store::ViewField accountNameField(const QString& lineTable)
{
    store::ViewField name;
    name.name = QStringLiteral("itemname");
    name.type = store::FieldDef::of(name.name, "C(40)");
    name.expression = QStringLiteral("COALESCE((SELECT n.itemname FROM ga.items n WHERE n.itemno = %1.itemno), '')")
                          .arg(store::Dialect::quoted(lineTable));
    return name;
}

store::DocumentKind journalVoucherKind(const core::Globals& g)
{
    store::DocumentKind kind;
    kind.headerView = QStringLiteral("acc_v");
    kind.numberField = QStringLiteral("accno");
    kind.lineSets = {{QStringLiteral("accitem_v"), QStringLiteral("accno"), {accountNameField(QStringLiteral("acitem"))}}};
    // The journal's header and lines are held for the whole save, as the
    // ledger's posting holds them, and an edit never overwrites a voucher
    // another station stored meanwhile.
    kind.heldTables = {QStringLiteral("ga.acc"), QStringLiteral("ga.acitem")};
    kind.refuseChangedElsewhere = true;
    // The proof and the cash voucher's posting read the lines the save
    // wrote but never write them: the entry takes them back as written.
    kind.effectsKeepLines = true;
    const VoucherNumbering numbering = VoucherNumbering::fromSettings(g);
    // A taken number is never given back.
    kind.failedNumber = store::DocumentKind::FailedNumber::StaysUsed;
    kind.numbering = [numbering](store::Store& st, store::NumberStep step, const QString&,
                                 const store::Cursor& header) -> store::Result<QString> {
        if (!numbering.counted())
            return QString();
        const QDate date = header.value(QStringLiteral("accdate")).toDate();
        if (!date.isValid())
            return QString();
        return voucherNumber(st, numbering, date, step);
    };
    // The proof: what the save stored balances and holds its number alone.
    kind.effects = [](store::Store& st, const QString& number, int direction) -> Status {
        if (direction < 0)
            return Status::ok();
        auto bad = firstUnbalanced(st, {number});
        if (!bad)
            return bad.status();
        return bad->isEmpty() ? Status::ok() : Status::fail(unbalancedMessage(st.english(), *bad));
    };
    return kind;
}

store::DocumentKind cashVoucherKind(const core::Globals& g)
{
    store::DocumentKind kind = journalVoucherKind(g);
    kind.headerView = QStringLiteral("cashacc_v");
    kind.lineSets = {{QStringLiteral("cacitem_v"), QStringLiteral("accno"), {accountNameField(QStringLiteral("cacitem"))}}};
    const int decimals = amountDecimals(g);
    // The journal voucher this cash voucher posted: taken back before the
    // stored voucher changes, posted again from what is stored after.
    kind.effects = [decimals](store::Store& st, const QString& number, int direction) -> Status {
        if (direction < 0) {
            auto gone = unpostVoucher(st, number);
            return gone ? Status::ok() : gone.status();
        }
        return postStoredCashVoucher(st, number, decimals);
    };
    return kind;
}

store::DocumentKind entryModelKind()
{
    store::DocumentKind kind;
    kind.headerView = QStringLiteral("model_v");
    kind.numberField = QStringLiteral("modelno");
    kind.lineSets = {{QStringLiteral("modeli_v"), QStringLiteral("modelno"), {accountNameField(QStringLiteral("modeli"))}}};
    // A model is written whole: two stations never interleave its lines,
    // and an edit never overwrites a model stored meanwhile.
    kind.heldTables = {QStringLiteral("sg.model"), QStringLiteral("sg.modeli")};
    kind.refuseChangedElsewhere = true;
    kind.numbering = [](store::Store& st, store::NumberStep step, const QString& number, const store::Cursor&) {
        return core::getmno(st, QStringLiteral("sg.tseqno"), QStringLiteral("modelno"), step, number);
    };
    kind.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return kind;
}

namespace {

store::DocumentKind kindOf(const core::Globals& g, VoucherDocument::Kind kind)
{
    switch (kind) {
    case VoucherDocument::Kind::Cash: return cashVoucherKind(g);
    case VoucherDocument::Kind::Model: return entryModelKind();
    case VoucherDocument::Kind::Journal: break;
    }
    return journalVoucherKind(g);
}

} // namespace

QList<VoucherLine> bufferLines(const store::Cursor& c)
{
    QList<VoucherLine> out;
    const int lineNo = c.fieldIndex(QStringLiteral("line_no"));
    const int item = c.fieldIndex(QStringLiteral("itemno"));
    const int memo = c.fieldIndex(QStringLiteral("memo"));
    const int debit = c.fieldIndex(QStringLiteral("pricea"));
    const int credit = c.fieldIndex(QStringLiteral("priceb"));
    for (int r = 0; r < c.rowCount(); ++r) {
        if (c.state(r) == store::RowState::Deleted)
            continue;
        VoucherLine l;
        l.lineNo = amountOf(c.valueAt(r, lineNo)).toDouble();
        l.itemno = c.valueAt(r, item).toString();
        l.memo = c.valueAt(r, memo).toString();
        l.debit = amountOf(c.valueAt(r, debit));
        l.credit = amountOf(c.valueAt(r, credit));
        l.extra.insert(QLatin1String(kRow), r);
        out.append(l);
    }
    return out;
}

VoucherDocument::VoucherDocument(core::Globals& g, store::DataSession& session, Kind kind)
    : m_g(g), m_store(session.store()), m_kind(kind), m_options(VoucherOptions::fromSettings(g)),
      m_set(std::make_unique<store::DocumentSet>(session, kindOf(g, kind)))
{
}

VoucherDocument::~VoucherDocument() = default;

void VoucherDocument::readOptions() { m_options = VoucherOptions::fromSettings(m_g); }

Status VoucherDocument::open() { return m_set->open(); }

Status VoucherDocument::goTo(const QString& number) { return m_set->goTo(number); }

bool VoucherDocument::isNew() const { return header() && header()->hasCurrent() && header()->state() == store::RowState::Appended; }

bool VoucherDocument::live(int row) const
{
    store::Cursor* c = lines();
    return c && row >= 0 && row < c->rowCount() && c->state(row) != store::RowState::Deleted;
}

int VoucherDocument::position(int row) const
{
    store::Cursor* c = lines();
    int pos = 0;
    for (int r = 0; c && r <= row && r < c->rowCount(); ++r)
        if (c->state(r) != store::RowState::Deleted)
            ++pos;
    return pos;
}

// ---- a new voucher ------------------------------------------------------------

Status VoucherDocument::startNew()
{
    if (Status s = m_set->appendNew(); !s)
        return s;
    if (m_kind == Kind::Model)
        if (auto n = m_set->previewNumber(); !n) {
            m_set->undo();
            return n.status();
        }
    return newDefaults();
}

Status VoucherDocument::newDefaults()
{
    store::Cursor* h = header();
    if (!h || !h->hasCurrent())
        return store::noCurrentRecordStatus(m_g.english());
    if (m_kind == Kind::Model)
        return Status::ok();   // the document set previewed its number
    QVariantMap values{{QStringLiteral("accdate"), m_g._xtoday}, {QStringLiteral("indate"), m_g._xtoday}};
    if (m_kind == Kind::Cash) {
        const QString def = m_g.getNmark(QStringLiteral("3"), core::m3_300_acctdefault, 1);
        values.insert(QStringLiteral("caitemno"), def == u"0"   ? configuredCashAccount(m_g, false)
                                                  : def == u"1" ? configuredCashAccount(m_g, true)
                                                                : QString());
    }
    if (Status s = h->setValues(values); !s)
        return s;
    return m_options.numbering.counted() ? previewNumber() : Status::ok();
}

Status VoucherDocument::previewNumber()
{
    store::Cursor* h = header();
    if (!isNew() || m_kind == Kind::Model || !m_options.numbering.counted())
        return Status::ok();
    if (!h->value(QStringLiteral("accdate")).toDate().isValid())
        return refused(store::uiText(m_g.english(), "X傳票日期未輸入", "XThe voucher date is not entered"));
    auto n = m_set->previewNumber();
    if (!n)
        return n.status();
    return h->setValue(QStringLiteral("accno"), *n);
}

// ---- the lines ----------------------------------------------------------------

std::pair<Decimal, Decimal> VoucherDocument::totals() const
{
    store::Cursor* c = lines();
    Decimal debit(0, m_options.decimals), credit(0, m_options.decimals);
    if (!c)
        return {debit, credit};
    const int a = c->fieldIndex(QStringLiteral("pricea"));
    const int b = c->fieldIndex(QStringLiteral("priceb"));
    for (int r = 0; r < c->rowCount(); ++r)
        if (c->state(r) != store::RowState::Deleted) {
            debit += amountOf(c->valueAt(r, a)).rounded(m_options.decimals);
            credit += amountOf(c->valueAt(r, b)).rounded(m_options.decimals);
        }
    return {debit, credit};
}

Status VoucherDocument::showTotals()
{
    store::Cursor* h = header();
    if (!h || !h->hasCurrent() || m_kind == Kind::Model)
        return Status::ok();
    const auto [debit, credit] = totals();
    return h->setValues({{QStringLiteral("tpricea"), QVariant::fromValue(debit)}, {QStringLiteral("tpriceb"), QVariant::fromValue(credit)}});
}

Status VoucherDocument::entered(int row, const QString& field)
{
    if (!live(row))
        return Status::ok();
    store::Cursor* c = lines();
    if (field == u"line_no") {
        const int at = c->fieldIndex(field);
        if (amountOf(c->valueAt(row, at)).isZero())
            return c->setValueAt(row, at, position(row));
        return Status::ok();
    }
    if (!m_options.autoAmount || (field != u"pricea" && field != u"priceb"))
        return Status::ok();
    const int a = c->fieldIndex(QStringLiteral("pricea"));
    const int b = c->fieldIndex(QStringLiteral("priceb"));
    if (!amountOf(c->valueAt(row, a)).isZero() || !amountOf(c->valueAt(row, b)).isZero())
        return Status::ok();
    // What balances the voucher, when it is above 0.
    const auto [debit, credit] = totals();
    const Decimal gap = field == u"pricea" ? credit - debit : debit - credit;
    if (!(gap > Decimal(0)))
        return Status::ok();
    return c->setValueAt(row, c->fieldIndex(field), QVariant::fromValue(gap));
}

store::Result<QString> VoucherDocument::left(int row, const QString& field)
{
    if (!live(row))
        return QString();
    store::Cursor* c = lines();
    QString message;
    if (field == u"itemno") {
        // "1101-": four digits typed, the main account meant (a model's
        // account is picked whole).
        const int at = c->fieldIndex(field);
        const QString code = c->valueAt(row, at).toString();
        if (const QString completed = completedAccount(code); completed != code && m_kind != Kind::Model)
            if (Status s = c->setValueAt(row, at, completed); !s)
                return s;
        if (Status s = showAccountName(row); !s)
            return s;
    } else if (field == u"memo" && !m_options.copyMark.isEmpty()) {
        // "#2" takes line 2's memo; a line not there empties the memo.
        const int at = c->fieldIndex(field);
        const QString memo = c->valueAt(row, at).toString();
        const QString& mark = m_options.copyMark;
        if (memo.startsWith(mark) && memo.size() > mark.size() && memo.at(mark.size()).isDigit()) {
            int n = 0;
            for (int i = int(mark.size()); i < memo.size() && memo.at(i).isDigit() && n < 100000; ++i)
                n = n * 10 + memo.at(i).digitValue();
            QString copied;
            int pos = 0;
            bool found = false;
            for (int r = 0; r < c->rowCount() && !found; ++r)
                if (c->state(r) != store::RowState::Deleted && ++pos == n) {
                    copied = c->valueAt(r, at).toString();
                    found = true;
                }
            if (!found)
                message = store::uiText(m_g.english(), "S 無項次%1可複製", "S There is no line %1 to copy").arg(n);
            if (Status s = c->setValueAt(row, at, copied); !s)
                return s;
        }
    }
    // The cash voucher's totals follow its amounts; the journal's every cell but the name.
    const bool moves = m_kind == Kind::Model ? false
                       : m_kind == Kind::Cash ? (field == u"pricea" || field == u"priceb")
                                            : (field == u"line_no" || field == u"itemno" || field == u"memo" || field == u"pricea"
                                               || field == u"priceb");
    if (moves)
        if (Status s = showTotals(); !s)
            return s;
    return message;
}

Status VoucherDocument::copyVoucher(const QString& accno)
{
    store::Cursor* c = lines();
    store::Cursor* h = header();
    if (!c || !h)
        return Status::ok();
    store::Store& st = m_store;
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
        if (Status s = showAccountName(c->recno() - 1); !s)
            return s;
    }
    if (c->reccount() > 0)
        if (Status s = c->first(); !s)
            return s;
    return showTotals();
}

// The name column of line `row` from the chart, where the buffer has one.
Status VoucherDocument::showAccountName(int row)
{
    store::Cursor* c = lines();
    const int at = c->fieldIndex(QStringLiteral("itemname"));
    if (at < 0)
        return Status::ok();
    auto name = accountName(m_store, c->valueAt(row, c->fieldIndex(QStringLiteral("itemno"))).toString());
    if (!name)
        return name.status();
    if (c->valueAt(row, at).toString().trimmed() == name->trimmed())
        return Status::ok();
    return c->setValueAt(row, at, *name);
}

Status VoucherDocument::summaryEntered()
{
    store::Cursor* h = header();
    store::Cursor* c = lines();
    if (m_options.summaryMode != u'1' || !h || !h->hasCurrent() || !c)
        return Status::ok();
    if (!h->value(QStringLiteral("memo")).toString().trimmed().isEmpty())
        return Status::ok();
    const int memo = c->fieldIndex(QStringLiteral("memo"));
    for (int r = 0; r < c->rowCount(); ++r)
        if (c->state(r) != store::RowState::Deleted)
            return h->setValue(QStringLiteral("memo"), c->valueAt(r, memo));
    return Status::ok();
}

Status VoucherDocument::copyLine(int row)
{
    store::Cursor* c = lines();
    if (!live(row))
        return m_kind == Kind::Model ? store::noCurrentRecordStatus(m_g.english()) : Status::ok();
    if (m_kind == Kind::Model) {
        const QVariantMap values = lineValues(row);
        if (Status s = c->appendBlank(); !s)
            return s;
        if (Status s = setLine(c->rowCount() - 1, values); !s)
            return s;
        return renumberLines();
    }
    // The next number after the last line's.
    const int lineNo = c->fieldIndex(QStringLiteral("line_no"));
    double last = 0;
    for (int r = c->rowCount() - 1; r >= 0; --r)
        if (c->state(r) != store::RowState::Deleted) {
            last = amountOf(c->valueAt(r, lineNo)).toDouble();
            break;
        }
    QVariantMap values;
    const auto& fields = c->view().fields;
    for (int f = 0; f < fields.size(); ++f)
        values.insert(fields[f].name, c->valueAt(row, f));
    values.insert(QStringLiteral("line_no"), QVariant::fromValue(Decimal::fromDouble(last + 1, 1)));
    if (Status s = c->appendBlank(); !s)
        return s;
    if (Status s = c->setValues(values); !s)
        return s;
    // The current line stays current.
    if (Status s = c->go(row + 1); !s)
        return s;
    return showTotals();
}

// ---- saving -------------------------------------------------------------------

// Blank accounts (only the pattern's dash) become empty and the lines the
// clean-up mode removes go; answers the lines that remain.
store::Result<QList<VoucherLine>> VoucherDocument::cleanBuffer()
{
    store::Cursor* c = lines();
    QList<VoucherLine> kept = bufferLines(*c);
    cleanLines(kept, m_options.cleanMode);
    QSet<int> keptRows;
    for (const auto& l : kept)
        keptRows.insert(l.extra.value(QLatin1String(kRow)).toInt());
    const int item = c->fieldIndex(QStringLiteral("itemno"));
    for (int r = c->rowCount() - 1; r >= 0; --r) {
        if (c->state(r) == store::RowState::Deleted)
            continue;
        if (c->valueAt(r, item).toString().trimmed() == QStringLiteral("-"))
            if (auto s = c->setValueAt(r, item, QString()); !s)
                return s;
        if (!keptRows.contains(r)) {
            if (auto s = c->go(r + 1); !s)
                return s;
            if (auto s = c->deleteCurrent(); !s)
                return s;
        }
    }
    return kept;
}

// Every line carries the voucher's date (the document set stamps the
// number) and its amounts at the ledger's decimals, as the totals count
// them; the lines go in order, numbered 1 to n.
Status VoucherDocument::stampBuffer()
{
    store::Cursor* c = lines();
    const QDate date = header()->value(QStringLiteral("accdate")).toDate();
    const int at = c->fieldIndex(QStringLiteral("accdate"));
    const int amounts[] = {c->fieldIndex(QStringLiteral("pricea")), c->fieldIndex(QStringLiteral("priceb"))};
    for (int r = 0; r < c->rowCount(); ++r) {
        if (c->state(r) == store::RowState::Deleted)
            continue;
        if (c->valueAt(r, at).toDate() != date)
            if (auto s = c->setValueAt(r, at, date); !s)
                return s;
        for (int f : amounts) {
            const Decimal typed = amountOf(c->valueAt(r, f));
            if (const Decimal kept = typed.rounded(m_options.decimals); kept != typed)
                if (auto s = c->setValueAt(r, f, QVariant::fromValue(kept)); !s)
                    return s;
        }
    }
    return chkline(*c);
}

// A new voucher under counted numbering needs its date; a typed number may
// be neither blank nor, on a new voucher, one another voucher holds.
Status VoucherDocument::numberAllowed()
{
    const bool en = m_g.english();
    store::Cursor* h = header();
    const bool fresh = isNew();
    if (fresh && m_options.numbering.counted() && !h->value(QStringLiteral("accdate")).toDate().isValid())
        return refused(store::uiText(en, "X傳票日期未輸入", "XThe voucher date is not entered"));
    if (!m_options.numbering.counted() && h->value(QStringLiteral("accno")).toString().trimmed().isEmpty())
        return refused(store::uiText(en, "S傳票編號不可空白", "SThe voucher number cannot be blank"));
    if (fresh && !m_options.numbering.counted()) {
        auto used = voucherNumberUsed(m_store, h->value(QStringLiteral("accno")).toString());
        if (!used)
            return used.status();
        if (*used)
            return refused(store::uiText(en, "此編號已存在檔內", "This number is already on file"));
    }
    return Status::ok();
}

Status VoucherDocument::prepare()
{
    const bool en = m_g.english();
    store::Cursor* h = header();
    store::Cursor* c = lines();
    if (!h || !h->hasCurrent() || !c)
        return store::noCurrentRecordStatus(en);
    if (m_kind == Kind::Model)
        return prepareModel();
    if (m_kind == Kind::Cash) {
        const int a = c->fieldIndex(QStringLiteral("pricea"));
        const int b = c->fieldIndex(QStringLiteral("priceb"));
        for (int r = 0; r < c->rowCount(); ++r)
            if (c->state(r) != store::RowState::Deleted && !amountOf(c->valueAt(r, a)).isZero() && !amountOf(c->valueAt(r, b)).isZero())
                return refused(store::uiText(en, "S不可收入與支出都有金額", "SA line cannot hold both a receipt and a payment"));
    }
    // The clean-up runs first, so a voucher whose amounts all stood on lines
    // the clean-up removes is refused as empty rather than stored empty.
    auto cleaned = cleanBuffer();
    if (!cleaned)
        return refused(u'W' + cleaned.message());
    if (Status s = showTotals(); !s)
        return s;
    if (m_kind == Kind::Journal) {
        if (const QString m = cashCheckMessage(*cleaned, m_options); !m.isEmpty())
            return refused(m);
        if (const QString m = totalsMessage(*cleaned, m_options.decimals, en); !m.isEmpty())
            return refused(m);
    } else {
        const auto [payments, receipts] = totals();
        if (payments.isZero() && receipts.isZero())
            return refused(store::uiText(en, "W不可空白", "WThe voucher cannot be empty"));
        if (payments.isNegative() || receipts.isNegative())
            return refused(store::uiText(en, "W收支金額不可為負數", "WPayments and receipts cannot be negative"));
        const QString cash = h->value(QStringLiteral("caitemno")).toString().trimmed();
        if (cash.isEmpty() || cash == u"-")
            return refused(store::uiText(en, "S現金科目不可空白", "SThe cash account cannot be blank"));
    }
    if (Status s = numberAllowed(); !s)
        return s;
    if (Status s = stampBuffer(); !s)
        return refused(u'W' + s.message());
    // The main summary: the first line's memo (journal: under 3:348 "0",
    // or "1" when blank; cash: when blank).
    const QString memo = h->value(QStringLiteral("memo")).toString();
    const bool takeFirst = m_kind == Kind::Cash ? memo.trimmed().isEmpty()
                                                : m_options.summaryMode == u'0' || (m_options.summaryMode == u'1' && memo.trimmed().isEmpty());
    if (takeFirst && c->reccount() > 0) {
        if (Status s = c->first(); !s)
            return s;
        if (Status s = h->setValue(QStringLiteral("memo"), c->value(QStringLiteral("memo"))); !s)
            return s;
    }
    return Status::ok();
}

store::Result<QString> VoucherDocument::save()
{
    if (Status s = prepare(); !s)
        return s;
    return m_set->save();
}

Status VoucherDocument::mayDelete()
{
    store::Cursor* h = header();
    if (!h || !h->hasCurrent() || isNew() || m_kind != Kind::Journal)
        return Status::ok();
    auto why = deleteRefusal(m_store, h->oldValue(QStringLiteral("accno")).toString());
    if (!why)
        return why.status();
    return why->isEmpty() ? Status::ok() : refused(*why);
}

Status VoucherDocument::remove()
{
    if (Status s = mayDelete(); !s)
        return s;
    return m_set->remove();
}

void VoucherDocument::undo() { m_set->undo(); }

// ---- the entry model ----------------------------------------------------------

// Every account a line holds must be on the chart; then the lines without
// an account go, so a refusal leaves the entry as it was typed.
Status VoucherDocument::prepareModel()
{
    const bool en = m_g.english();
    store::Cursor* h = header();
    store::Cursor* c = lines();
    const int item = c->fieldIndex(QStringLiteral("itemno"));
    for (int r = 0; r < c->rowCount(); ++r) {
        const QString account = c->valueAt(r, item).toString().trimmed();
        if (c->state(r) == store::RowState::Deleted || account.isEmpty())
            continue;
        auto known = m_store.scalar(QStringLiteral("SELECT count(*) FROM ga.items WHERE itemno = :i"), {{QStringLiteral("i"), account}});
        if (!known)
            return known.status();
        if (known->toInt() == 0)
            return refused(u'W' + store::uiText(en, "此資料不在檔內", "This data is not on file") + u' ' + account);
    }
    if (!isNew() && h->value(QStringLiteral("modelno")).toString().trimmed().isEmpty())
        return refused(store::uiText(en, "S分錄代號不可空白", "SThe model number cannot be blank"));
    for (int r = c->rowCount() - 1; r >= 0; --r)
        if (c->state(r) != store::RowState::Deleted && c->valueAt(r, item).toString().trimmed().isEmpty()) {
            if (Status s = c->go(r + 1); !s)
                return s;
            if (Status s = c->deleteCurrent(); !s)
                return s;
        }
    return Status::ok();
}

int VoucherDocument::rowAt(int position) const
{
    store::Cursor* c = lines();
    for (int r = 0, at = 0; c && position >= 0 && r < c->rowCount(); ++r)
        if (c->state(r) != store::RowState::Deleted && at++ == position)
            return r;
    return -1;
}

int VoucherDocument::lineCount() const
{
    store::Cursor* c = lines();
    int n = 0;
    for (int r = 0; c && r < c->rowCount(); ++r)
        if (c->state(r) != store::RowState::Deleted)
            ++n;
    return n;
}

QVariantMap VoucherDocument::lineValues(int row) const
{
    store::Cursor* c = lines();
    QVariantMap values;
    const auto& fields = c->view().fields;
    for (int f = 0; f < fields.size(); ++f)
        values.insert(fields[f].name, c->valueAt(row, f));
    return values;
}

// Writes only the fields that differ, so an untouched line stays clean.
Status VoucherDocument::setLine(int row, const QVariantMap& values)
{
    store::Cursor* c = lines();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int f = c->fieldIndex(it.key());
        if (f >= 0 && c->valueAt(row, f) != it.value())
            if (Status s = c->setValueAt(row, f, it.value()); !s)
                return s;
    }
    return Status::ok();
}

Status VoucherDocument::renumberLines()
{
    store::Cursor* c = lines();
    const int lineNo = c->fieldIndex(QStringLiteral("line_no"));
    for (int r = 0, n = 0; r < c->rowCount(); ++r)
        if (c->state(r) != store::RowState::Deleted) {
            ++n;
            if (amountOf(c->valueAt(r, lineNo)) != Decimal(n))
                if (Status s = c->setValueAt(r, lineNo, n); !s)
                    return s;
        }
    return Status::ok();
}

Status VoucherDocument::appendLine()
{
    store::Cursor* c = lines();
    if (!c)
        return store::noCurrentRecordStatus(m_g.english());
    const int next = lineCount() + 1;
    if (Status s = c->appendBlank(); !s)
        return s;
    return c->setValueAt(c->rowCount() - 1, c->fieldIndex(QStringLiteral("line_no")), next);
}

Status VoucherDocument::insertLine(int row)
{
    store::Cursor* c = lines();
    if (!c || (lineCount() > 0 ? !live(row) : row != -1))
        return store::noCurrentRecordStatus(m_g.english());
    if (Status s = c->appendBlank(); !s)
        return s;
    // The lines after `row` move one down; the one after `row` is left blank.
    QList<int> rows;
    for (int r = 0; r < c->rowCount(); ++r)
        if (c->state(r) != store::RowState::Deleted)
            rows.append(r);
    const QVariantMap blank = lineValues(rows.last());
    const int at = row < 0 ? 0 : int(rows.indexOf(row)) + 1;
    for (int i = int(rows.size()) - 1; i > at; --i)
        if (Status s = setLine(rows[i], lineValues(rows[i - 1])); !s)
            return s;
    if (Status s = setLine(rows[at], blank); !s)
        return s;
    if (Status s = renumberLines(); !s)
        return s;
    return c->go(rows[at] + 1);
}

Status VoucherDocument::deleteLine(int row, bool renumber)
{
    store::Cursor* c = lines();
    if (!live(row))
        return store::noCurrentRecordStatus(m_g.english());
    if (Status s = c->go(row + 1); !s)
        return s;
    if (Status s = c->deleteCurrent(); !s)
        return s;
    return renumber ? renumberLines() : Status::ok();
}

} // namespace vn::accounting
