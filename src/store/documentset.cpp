#include "store/documentset.h"

#include "store/catalog.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/viewquery.h"

#include <QSqlQuery>

namespace vn::store {

namespace {

Status pendingStatus(bool english)
{
    return Status::fail(uiText(english, "資料尚未存檔,請先存檔或放棄", "There are unsaved changes; save or undo them first"));
}

Status noCurrentStatus(bool english)
{
    return Status::fail(uiText(english, "沒有目前記錄", "There is no current record"));
}

// A rule names a table or field the catalog does not know: the kind was
// written wrong, not something a user can mend.
Status badRule(bool english, const QString& what)
{
    Q_ASSERT_X(false, "DocumentSet", qPrintable(what));
    return Status::fail(uiText(english, "單據設定錯誤: %1", "Document setup error: %1").arg(what));
}

QString baseColumn(const ViewField& f)
{
    const int dot = f.updateName.lastIndexOf(u'.');
    return dot < 0 ? f.name : f.updateName.mid(dot + 1);
}

const FieldDef* fieldOf(const Store& store, const QString& table, const QString& field)
{
    const TableDef* t = store.catalog().table(table);
    return t ? t->field(field) : nullptr;
}

DocumentKind kindOf(const char* header, const char* number, const char* lineView)
{
    DocumentKind k;
    k.headerView = QString::fromLatin1(header);
    k.numberField = QString::fromLatin1(number);
    k.lineSets = {{QString::fromLatin1(lineView), QString::fromLatin1(number)}};
    return k;
}

StockEffect stockOf(const char* lineView, int sign)
{
    StockEffect e;
    e.lineView = QString::fromLatin1(lineView);
    e.moves = {StockMove{sign, {}, true}};
    return e;
}

} // namespace

// ---- the kinds that move balances ---------------------------------------------

DocumentKind DocumentKind::sale()
{
    DocumentKind k = kindOf("outp_v", "tradeno", "opitem_v");
    k.stock = stockOf("opitem_v", -1);
    k.stock->raisesDate = QStringLiteral("lastout");
    k.stock->skipsServiceItems = true;
    k.credit = CreditEffect{};
    k.openBalance = OpenBalance{};
    return k;
}

DocumentKind DocumentKind::salesReturn()
{
    DocumentKind k = kindOf("outpback_v", "tradeno", "obitem_v");
    k.stock = stockOf("obitem_v", +1);
    k.openBalance = OpenBalance{};
    return k;
}

DocumentKind DocumentKind::purchase()
{
    DocumentKind k = kindOf("inp_v", "tradeno", "ipitem_v");
    k.stock = stockOf("ipitem_v", +1);
    k.stock->raisesDate = QStringLiteral("lastin");
    k.openBalance = OpenBalance{};
    return k;
}

DocumentKind DocumentKind::purchaseReturn()
{
    DocumentKind k = kindOf("inpback_v", "tradeno", "ibitem_v");
    k.stock = stockOf("ibitem_v", -1);
    k.openBalance = OpenBalance{};
    return k;
}

DocumentKind DocumentKind::transfer()
{
    DocumentKind k = kindOf("tran_v", "tradeno", "tritem_v");
    StockEffect e;
    e.lineView = QStringLiteral("tritem_v");
    e.moves = {StockMove{-1, {}, false}, StockMove{+1, QStringLiteral("istno"), false}};
    k.stock = e;
    return k;
}

// ---- open balance --------------------------------------------------------------

Status settleOpenBalance(Store& store, const QString& headerTable, const QString& numberField,
                         const QString& number, const OpenBalance& b)
{
    const TableDef* t = store.catalog().table(headerTable);
    if (!t)
        return badRule(store.english(), headerTable);
    const FieldDef* total = t->field(b.totalField);
    const FieldDef* paid = t->field(b.paidField);
    const FieldDef* discount = t->field(b.discountField);
    const FieldDef* open = t->field(b.openField);
    if (!total || !paid || !discount || !open || !t->field(numberField))
        return badRule(store.english(), headerTable + QStringLiteral(": ") + b.openField);
    const Dialect& dialect = store.dialect();
    const QString table = Dialect::quoted(t->database) + u'.' + Dialect::quoted(t->name);
    auto q = store.exec(QStringLiteral("SELECT _rid, %1, %2, %3 FROM %4 WHERE %5 = :no")
                            .arg(Dialect::quoted(total->name), Dialect::quoted(paid->name),
                                 Dialect::quoted(discount->name), table, Dialect::quoted(numberField)),
                        {{QStringLiteral("no"), number}});
    if (!q)
        return q.status();
    QList<std::pair<qint64, QVariant>> balances;
    while (q->next()) {
        const Decimal value = dialect.fromSql(*total, q->value(1)).value<Decimal>()
            - dialect.fromSql(*paid, q->value(2)).value<Decimal>()
            - dialect.fromSql(*discount, q->value(3)).value<Decimal>();
        // A balance wider than its field fails the save instead of being cut.
        auto fitted = open->coerce(QVariant::fromValue(value), store.english());
        if (!fitted)
            return fitted.status();
        balances.append({q->value(0).toLongLong(), dialect.toSql(*open, *fitted)});
    }
    for (const auto& [rid, value] : balances)
        if (Status s = store.run(QStringLiteral("UPDATE %1 SET %2 = :v WHERE _rid = :rid").arg(table, Dialect::quoted(open->name)),
                                 {{QStringLiteral("v"), value}, {QStringLiteral("rid"), rid}});
            !s)
            return s;
    return Status::ok();
}

// ---- the set ---------------------------------------------------------------------

// The stored header of a document, as the transaction sees it.
struct DocumentSet::Stored {
    QVariantMap values;
    QVariant value(const QString& field) const { return values.value(field); }
};

DocumentSet::DocumentSet(DataSession& session, DocumentKind kind) : m_session(session), m_kind(std::move(kind)) {}

Store& DocumentSet::store() const { return m_session.store(); }

DocumentSet::~DocumentSet()
{
    QObject::disconnect(m_follow);
}

Status DocumentSet::open()
{
    auto header = m_session.openView(m_kind.headerView, Buffering::Row);
    if (!header)
        return header.status();
    m_header = *header;
    if (!m_header->view().field(m_kind.numberField))
        return badRule(store().english(), m_kind.headerView + u'.' + m_kind.numberField);
    for (const LineSet& set : m_kind.lineSets) {
        auto lines = m_session.openView(set.view, Buffering::Table, true);
        if (!lines)
            return lines.status();
        if (!(*lines)->view().field(set.numberField))
            return badRule(store().english(), set.view + u'.' + set.numberField);
        m_lines.append(*lines);
    }
    m_session.select(m_kind.headerView);
    m_follow = QObject::connect(m_header, &Cursor::currentRowChanged, m_header, [this] { followHeader(); });
    followHeader();
    return m_linesFollow ? Status::ok() : Status::fail(uiText(store().english(), "明細無法讀取", "The lines cannot be read"));
}

Cursor* DocumentSet::lines(const QString& view) const
{
    for (Cursor* c : m_lines)
        if (c->view().name.compare(view, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

const LineSet* DocumentSet::lineSetOf(const QString& view) const
{
    for (const LineSet& set : m_kind.lineSets)
        if (set.view.compare(view, Qt::CaseInsensitive) == 0)
            return &set;
    return nullptr;
}

bool DocumentSet::hasPending() const
{
    if (m_header && m_header->hasPending())
        return true;
    for (const Cursor* c : m_lines)
        if (c->hasPending())
            return true;
    return false;
}

void DocumentSet::followHeader()
{
    m_linesFollow = true;
    // Edits are never dropped behind the user's back; the save refuses instead.
    for (Cursor* c : m_lines)
        if (c->hasPending() || !c->requery() || !c->first())
            m_linesFollow = false;
    m_linesRow = m_header->rowIdentity();
    m_linesNumber = m_header->oldValue(m_kind.numberField);
}

bool DocumentSet::linesFollowHeader() const
{
    return m_linesFollow && m_header->rowIdentity() == m_linesRow
        && m_header->oldValue(m_kind.numberField) == m_linesNumber;
}

Status DocumentSet::goTo(const QString& number)
{
    if (hasPending())
        return pendingStatus(store().english());
    if (number.trimmed().isEmpty())
        return m_header->requery();
    // One page read from the number on, however many documents are stored.
    auto found = m_header->requery(m_kind.numberField, number);
    if (!found)
        return found.status();
    if (*found && m_header->value(m_kind.numberField).toString() == number.trimmed())
        return Status::ok();
    return m_header->first();
}

Status DocumentSet::appendNew()
{
    if (hasPending())
        return pendingStatus(store().english());
    return m_header->appendBlank();
}

void DocumentSet::undo()
{
    m_header->revert(true);
    for (Cursor* c : m_lines)
        c->revert(true);
    followHeader();
}

QString DocumentSet::headerTableSql() const { return ViewQuery::baseTableSql(m_header->view()); }
QString DocumentSet::lineTableSql(int index) const { return ViewQuery::baseTableSql(m_lines[index]->view()); }

// Two stations saving one document must not read its stored lines while the
// other replaces them, and a warehouse row must not be appended twice: the
// line tables and the warehouse stock are held for the rest of the save.
// (The embedded store's write transaction already holds the whole store.)
Status DocumentSet::lockTables()
{
    QStringList tables;
    for (int i = 0; i < m_lines.size(); ++i)
        tables.append(lineTableSql(i));
    if (m_kind.stock)
        tables.append(m_kind.stock->warehouseTable);
    for (const QString& t : tables)
        for (const QString& sql : store().lockTableSql(t))
            if (Status s = store().run(sql); !s)
                return s;
    return Status::ok();
}

Result<QList<DocumentSet::Stored>> DocumentSet::storedHeaders(const QString& number)
{
    const TableDef* t = store().catalog().table(m_header->view().baseTable);
    if (!t)
        return badRule(store().english(), m_header->view().baseTable);
    QStringList fields;
    if (m_kind.stock)
        fields << m_kind.stock->headerWarehouse << m_kind.stock->headerDate;
    if (m_kind.credit)
        fields << m_kind.credit->partnerField << m_kind.credit->totalField << m_kind.credit->rateField;
    QList<const FieldDef*> defs;
    QStringList columns{QStringLiteral("_rid")};
    for (const QString& f : fields) {
        const FieldDef* d = t->field(f);
        if (!d)
            return badRule(store().english(), t->name + u'.' + f);
        defs.append(d);
        columns.append(Dialect::quoted(d->name));
    }
    auto q = store().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :no ORDER BY _rid")
                              .arg(columns.join(QStringLiteral(", ")), headerTableSql(), Dialect::quoted(m_kind.numberField)),
                          {{QStringLiteral("no"), number}});
    if (!q)
        return q.status();
    QList<Stored> out;
    while (q->next()) {
        Stored s;
        for (int i = 0; i < defs.size(); ++i)
            s.values.insert(defs[i]->name, store().dialect().fromSql(*defs[i], q->value(i + 1)));
        out.append(s);
    }
    return out;
}

// Moves the balances by the stored document numbered `number`: direction +1
// applies its effect, -1 takes it back. Lines whose number has no stored
// header move nothing: there is no warehouse or partner to move.
Status DocumentSet::applyEffects(const QString& number, int direction)
{
    if (!m_kind.stock && !m_kind.credit && !m_kind.otherEffects)
        return Status::ok();
    auto headers = storedHeaders(number);
    if (!headers)
        return headers.status();
    if (headers->isEmpty())
        return Status::ok();
    // Numbers are unique per kind; a second stored header of one number
    // shares the first one's lines and must not move them again.
    const Stored& h = headers->first();
    if (m_kind.stock) {
        const LineSet* set = lineSetOf(m_kind.stock->lineView);
        if (!set)
            return badRule(store().english(), m_kind.stock->lineView);
        if (Status s = applyStock(*m_kind.stock, *set, number, h, direction); !s)
            return s;
    }
    if (m_kind.credit)
        if (Status s = applyCredit(*m_kind.credit, h, direction); !s)
            return s;
    if (m_kind.otherEffects)
        return m_kind.otherEffects(store(), number, direction);
    return Status::ok();
}

Status DocumentSet::applyStock(const StockEffect& e, const LineSet& set, const QString& number, const Stored& h, int direction)
{
    Cursor* lines = this->lines(set.view);
    const TableDef* lineTable = lines ? store().catalog().table(lines->view().baseTable) : nullptr;
    const FieldDef* goodsQty = fieldOf(store(), e.goodsTable, QStringLiteral("quantity"));
    const FieldDef* stockQty = fieldOf(store(), e.warehouseTable, QStringLiteral("quantity"));
    if (!lineTable || !lineTable->field(e.goodsField) || !lineTable->field(e.quantityField) || !lineTable->field(set.numberField))
        return badRule(store().english(), set.view);
    if (!goodsQty || !stockQty || !Dialect::isIdentifier(e.goodsTable.section(u'.', 1)) || !Dialect::isIdentifier(e.warehouseTable.section(u'.', 1)))
        return badRule(store().english(), e.goodsTable + QStringLiteral(", ") + e.warehouseTable);
    if (!e.raisesDate.isEmpty() && !fieldOf(store(), e.goodsTable, e.raisesDate))
        return badRule(store().english(), e.goodsTable + u'.' + e.raisesDate);

    const QString lineSql = ViewQuery::baseTableSql(lines->view());
    const QString no = Dialect::quoted(set.numberField), goods = Dialect::quoted(e.goodsField);
    const QString qty = Dialect::quoted(e.quantityField);
    const QString goodsTable = e.goodsTable, stockTable = e.warehouseTable;
    const QString goodsName = goodsTable.section(u'.', 1), stockName = stockTable.section(u'.', 1);
    // Service items keep their stock on the kinds that say so.
    const QString service = e.skipsServiceItems
        ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 s WHERE s.goodno = l.%2 AND s.nonqty = 1)").arg(goodsTable, goods)
        : QString();
    const QString ofDocument = QStringLiteral("l.%1 = :no").arg(no) + service;
    QVariantMap params{{QStringLiteral("no"), number}};

    for (const StockMove& m : e.moves) {
        const int sign = m.sign * direction;
        const QString op = sign > 0 ? QStringLiteral("+") : QStringLiteral("-");
        QString warehouse;
        if (m.lineWarehouse.isEmpty()) {
            warehouse = QStringLiteral(":w");
            params.insert(QStringLiteral("w"), h.value(e.headerWarehouse).toString());
        } else {
            if (!lineTable->field(m.lineWarehouse))
                return badRule(store().english(), set.view + u'.' + m.lineWarehouse);
            warehouse = QStringLiteral("l.") + Dialect::quoted(m.lineWarehouse);
        }
        // A warehouse without a row for the goods gets one.
        if (Status s = store().run(QStringLiteral("INSERT INTO %1 (stno, goodno, quantity) "
                                                  "SELECT DISTINCT %2, l.%3, 0 FROM %4 l WHERE %5 "
                                                  "AND NOT EXISTS (SELECT 1 FROM %1 d WHERE d.stno = %2 AND d.goodno = l.%3)")
                                       .arg(stockTable, warehouse, goods, lineSql, ofDocument),
                                   params);
            !s)
            return s;
        const QString sameRow = QStringLiteral("%1 AND l.%2 = %3.goodno AND %4 = %3.stno").arg(ofDocument, goods, stockName, warehouse);
        if (Status s = store().run(QStringLiteral("UPDATE %1 SET quantity = round(quantity %2 (SELECT sum(l.%3) FROM %4 l WHERE %5), %6) "
                                                  "WHERE EXISTS (SELECT 1 FROM %4 l WHERE %5)")
                                       .arg(stockTable, op, qty, lineSql, sameRow)
                                       .arg(stockQty->decimals),
                                   params);
            !s)
            return s;
        if (!m.movesGoodsTotal)
            continue;
        const QString sameGoods = QStringLiteral("%1 AND l.%2 = %3.goodno").arg(ofDocument, goods, goodsName);
        if (Status s = store().run(QStringLiteral("UPDATE %1 SET quantity = round(quantity %2 (SELECT sum(l.%3) FROM %4 l WHERE %5), %6) "
                                                  "WHERE EXISTS (SELECT 1 FROM %4 l WHERE %5)")
                                       .arg(goodsTable, op, qty, lineSql, sameGoods)
                                       .arg(goodsQty->decimals),
                                   {{QStringLiteral("no"), number}});
            !s)
            return s;
    }
    // The date of the latest sale or purchase only ever moves forward.
    const QDate date = h.value(e.headerDate).toDate();
    if (direction > 0 && !e.raisesDate.isEmpty() && date.isValid()) {
        const QString field = Dialect::quoted(e.raisesDate);
        const QString sameGoods = QStringLiteral("%1 AND l.%2 = %3.goodno").arg(ofDocument, goods, goodsName);
        if (Status s = store().run(QStringLiteral("UPDATE %1 SET %2 = :d WHERE %2 < :d AND EXISTS (SELECT 1 FROM %3 l WHERE %4)")
                                       .arg(goodsTable, field, lineSql, sameGoods),
                                   {{QStringLiteral("no"), number}, {QStringLiteral("d"), date}});
            !s)
            return s;
    }
    return Status::ok();
}

Status DocumentSet::applyCredit(const CreditEffect& e, const Stored& h, int direction)
{
    const FieldDef* balance = fieldOf(store(), e.partnerTable, e.balanceField);
    if (!balance || !fieldOf(store(), e.partnerTable, e.partnerKey))
        return badRule(store().english(), e.partnerTable + u'.' + e.balanceField);
    Decimal rate = h.value(e.rateField).value<Decimal>();
    if (rate.isZero())
        rate = Decimal(1);
    Decimal amount = (h.value(e.totalField).value<Decimal>() * rate).rounded(e.amountDecimals);
    if (direction < 0)
        amount = -amount;
    if (!amount.isValid())
        return Status::fail(uiText(store().english(), "金額超出範圍", "The amount is out of range"));
    const QString field = Dialect::quoted(e.balanceField);
    return store().run(QStringLiteral("UPDATE %1 SET %2 = round(%2 + :d, %3) WHERE %4 = :p")
                           .arg(e.partnerTable, field)
                           .arg(balance->decimals)
                           .arg(Dialect::quoted(e.partnerKey)),
                       {{QStringLiteral("d"), store().dialect().toSql(*balance, QVariant::fromValue(amount))},
                        {QStringLiteral("p"), h.value(e.partnerField).toString()}});
}

// Every line stored under the old number goes, whoever stored it; the lines
// the sets hold now are inserted under the new number, in the order held.
Status DocumentSet::replaceLines(bool replaceStored, const QString& oldNumber, const QString& number)
{
    const Dialect& dialect = store().dialect();
    for (int i = 0; i < m_lines.size(); ++i) {
        Cursor* c = m_lines[i];
        const LineSet& set = m_kind.lineSets[i];
        if (replaceStored)
            if (Status s = store().run(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(lineTableSql(i), Dialect::quoted(set.numberField)),
                                       {{QStringLiteral("no"), oldNumber}});
                !s)
                return s;
        const ViewDef& view = c->view();
        QStringList columns, marks;
        QList<int> fields;
        for (int f = 0; f < view.fields.size(); ++f) {
            if (!view.fields[f].updatable)
                continue;
            columns.append(Dialect::quoted(baseColumn(view.fields[f])));
            marks.append(QStringLiteral(":n%1").arg(f));
            fields.append(f);
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(lineTableSql(i), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        const int numberColumn = view.fieldIndex(set.numberField);
        for (int row = 0; row < c->reccount(); ++row) {
            if (c->state(row) == RowState::Deleted)
                continue;
            QVariantMap params;
            for (int f : fields) {
                const QVariant value = f == numberColumn ? QVariant(number) : c->valueAt(row, f);
                params.insert(QStringLiteral("n%1").arg(f), dialect.toSql(view.fields[f].type, value));
            }
            if (Status s = store().run(insert, params); !s)
                return s;
        }
    }
    return Status::ok();
}

// One save or delete: `steps` inside one transaction that holds the tables
// the document touches. On failure nothing is stored and every set is back
// to what was fetched; on success the line sets, which the steps wrote
// themselves, drop their buffers.
Status DocumentSet::writeDocument(const std::function<Status()>& steps)
{
    Q_ASSERT_X(store().transactionDepth() == 0, "DocumentSet", "a save is a transaction of its own");
    if (store().transactionDepth() != 0)
        return Status::fail(QStringLiteral("DocumentSet: a save inside an open transaction"));
    Status s;
    {
        Transaction tx(store());
        s = tx.status();
        if (s)
            s = lockTables();
        if (s)
            s = steps();
        if (s)
            s = tx.commit();
        if (!s)
            tx.rollback();
    }
    if (!s) {
        undo();
        return s;
    }
    for (Cursor* c : m_lines)
        c->revert(true);
    return Status::ok();
}

Status DocumentSet::save(const QString& numberIn)
{
    Q_ASSERT(m_header);
    if (!m_header->hasCurrent())
        return noCurrentStatus(store().english());
    if (!linesFollowHeader())
        return Status::fail(uiText(store().english(), "明細不屬於目前的單據,請放棄後重新輸入", "The lines do not belong to the current document; undo and enter them again"));
    const QString number = (numberIn.isEmpty() ? m_header->value(m_kind.numberField).toString() : numberIn).trimmed();
    if (number.isEmpty())
        return Status::fail(uiText(store().english(), "單號不可空白", "The document number cannot be blank"));
    if (Status s = m_header->setValue(m_kind.numberField, number); !s)
        return s;
    // A document not yet stored has no stored lines to replace and no effect to take back.
    const bool isNew = m_header->state() == RowState::Appended;
    const QString oldNumber = isNew ? QString() : m_header->oldValue(m_kind.numberField).toString();

    Status written = writeDocument([&]() -> Status {
        if (!isNew)
            if (Status s = applyEffects(oldNumber, -1); !s)
                return s;
        if (Status s = m_header->tableupdate(false, true); !s)
            return s;
        if (Status s = replaceLines(!isNew, oldNumber, number); !s)
            return s;
        if (Status s = applyEffects(number, +1); !s)
            return s;
        if (m_kind.openBalance)
            return settleOpenBalance(store(), m_header->view().baseTable, m_kind.numberField, number, *m_kind.openBalance);
        return Status::ok();
    });
    if (!written)
        return written;
    return goTo(number);
}

Status DocumentSet::remove()
{
    Q_ASSERT(m_header);
    if (!m_header->hasCurrent())
        return noCurrentStatus(store().english());
    if (m_header->state() == RowState::Appended) {
        undo();
        return Status::ok();
    }
    const QString number = m_header->oldValue(m_kind.numberField).toString();
    Status written = writeDocument([&]() -> Status {
        if (Status s = applyEffects(number, -1); !s)
            return s;
        m_header->revert(false);
        if (Status s = m_header->deleteCurrent(); !s)
            return s;
        if (Status s = m_header->tableupdate(false, true); !s)
            return s;
        for (int i = 0; i < m_lines.size(); ++i)
            if (Status s = store().run(QStringLiteral("DELETE FROM %1 WHERE %2 = :no")
                                           .arg(lineTableSql(i), Dialect::quoted(m_kind.lineSets[i].numberField)),
                                       {{QStringLiteral("no"), number}});
                !s)
                return s;
        return Status::ok();
    });
    if (!written)
        return written;
    // The document that followed the deleted one, or the last.
    auto found = m_header->requery(m_kind.numberField, number);
    if (!found)
        return found.status();
    return *found ? Status::ok() : m_header->last();
}

} // namespace vn::store
