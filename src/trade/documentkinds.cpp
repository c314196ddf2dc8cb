#include "trade/documentkinds.h"

#include "core/numberingkinds.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/purchasecost.h"

#include <QSqlQuery>

namespace vn::trade {

using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;
using store::Store;

namespace {

// One kind of trade document, over the real tables of `st`.
struct Rule {
    const TradeKind* of;       // its views, tables and numbering
    int sign;                  // -1 takes the lines' quantities out of the header's warehouse, +1 brings them in
    bool transfer;             // out of the header's warehouse into each line's `istno`; goods totals stay
    const char* raisesDate;    // the goods date the document's date raises, or nullptr
    bool skipsServiceItems;    // goods with `nonqty` 1 keep their stock and date
    bool credit;               // the total is taken up on the customer's credit
    bool openBalance;          // the header carries `unpay`
    // The lines stock moves are read from, when not the kind's own lines:
    // a table expression with `tradeno`, `goodno` and `tradeqty`.
    const char* stockLines = nullptr;
    // What a refusal calls the document.
    const char* wordsZh = "";
    const char* wordsEn = "";
};

const Rule kSale{.of = &kSaleKind, .sign = -1, .transfer = false, .raisesDate = "lastout", .skipsServiceItems = true, .credit = true,
                 .openBalance = true, .wordsZh = "銷貨單", .wordsEn = "Sales document"};
const Rule kSalesReturn{.of = &kSalesReturnKind, .sign = +1, .transfer = false, .raisesDate = nullptr, .skipsServiceItems = false,
                        .credit = false, .openBalance = true, .wordsZh = "銷退單", .wordsEn = "Sales return"};
const Rule kPurchase{.of = &kPurchaseKind, .sign = +1, .transfer = false, .raisesDate = "lastin", .skipsServiceItems = false, .credit = false,
                     .openBalance = true, .wordsZh = "進貨單", .wordsEn = "Purchase"};
const Rule kPurchaseReturn{.of = &kPurchaseReturnKind, .sign = -1, .transfer = false, .raisesDate = nullptr, .skipsServiceItems = false,
                           .credit = false, .openBalance = true, .wordsZh = "進退單", .wordsEn = "Purchase return"};
const Rule kTransfer{.of = &kTransferKind, .sign = -1, .transfer = true, .raisesDate = nullptr, .skipsServiceItems = false, .credit = false,
                     .openBalance = false};

// A table or field the rules name is missing from the catalog: a store
// built without it, not something a user can mend.
Status badRule(bool english, const QString& what)
{
    return Status::fail(store::uiText(english, "單據設定錯誤: %1", "Document setup error: %1").arg(what));
}

Result<const FieldDef*> fieldOf(const Store& st, const char* table, const char* field) { return ruleField(st, table, field); }

// The stored header a document's effects are read from.
struct Header {
    QString warehouse;
    QDate date;
    QString customer;
    Decimal total;
    Decimal rate;
};

// The statements a kind's effects run, each made once for the store it
// runs on: their texts depend only on the kind, the direction and the
// store's fields and dialect, and a save runs the same ones every time.
struct EffectTexts {
    enum Text { HeaderRead, AddStockRows, MoveStockRows, MoveGoods, MoveGoodsDated, MoveCredit };
    const Store* store = nullptr;
    QHash<int, QString> texts;

    // Forgets texts made for another store.
    void useFor(const Store& st)
    {
        if (store == &st)
            return;
        texts.clear();
        store = &st;
    }
    // The text `which` (for move `move` of `direction`), made by `make` the first time.
    template<typename Make>
    const QString& text(Text which, int direction, int move, Make&& make)
    {
        const int key = (int(which) * 2 + (direction > 0 ? 1 : 0)) * 2 + move;
        auto it = texts.constFind(key);
        if (it == texts.cend())
            it = texts.insert(key, make());
        return *it;
    }
};

Result<std::optional<Header>> storedHeader(Store& st, const Rule& r, const QString& number, EffectTexts& texts)
{
    QList<const char*> columns{"stno", "tradedate"};
    if (r.credit)
        columns << "ctmno" << "tamount" << "exrate";
    QList<const FieldDef*> defs;
    for (const char* c : columns) {
        auto f = fieldOf(st, r.of->headerTable, c);
        if (!f)
            return f.status();
        defs.append(*f);
    }
    // Numbers are unique per kind; a second stored header of one number
    // shares the first one's lines and must not move them again.
    const QString& sql = texts.text(EffectTexts::HeaderRead, 1, 0, [&]() -> QString {
        QStringList names;
        for (const char* c : columns)
            names << QLatin1String(c);
        return QStringLiteral("SELECT %1 FROM %2 WHERE tradeno = :no ORDER BY _rid LIMIT 1").arg(names.join(u','), QLatin1String(r.of->headerTable));
    });
    auto q = st.exec(sql, {{QStringLiteral("no"), number}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<Header>();
    auto value = [&](int i) { return st.dialect().fromSql(*defs[i], q->value(i)); };
    Header h;
    h.warehouse = value(0).toString();
    h.date = value(1).toDate();
    if (r.credit) {
        h.customer = value(2).toString();
        h.total = value(3).value<Decimal>();
        h.rate = value(4).value<Decimal>();
    }
    return std::optional<Header>(h);
}

Status moveStock(Store& st, const Rule& r, const QString& number, const Header& h, int direction, EffectTexts& texts)
{
    auto goodsQty = fieldOf(st, "st.goods", "quantity");
    auto stockQty = fieldOf(st, "st.dgoods", "quantity");
    if (!goodsQty || !stockQty)
        return !goodsQty ? goodsQty.status() : stockQty.status();
    const QString lines = QLatin1String(r.stockLines ? r.stockLines : r.of->lineTable);
    auto ofDocument = [&r]() -> QString {
        const QString service = r.skipsServiceItems
            ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM st.goods s WHERE s.goodno = l.goodno AND s.nonqty = 1)")
            : QString();
        return QStringLiteral("l.tradeno = :no") + service;
    };
    const QVariantMap byNumber{{QStringLiteral("no"), number}};

    struct Move { int sign; QString warehouse; };
    QList<Move> moves;
    if (r.transfer)
        moves = {{-1, QStringLiteral(":w")}, {+1, QStringLiteral("l.istno")}};
    else
        moves = {{r.sign, QStringLiteral(":w")}};
    for (int at = 0; at < moves.size(); ++at) {
        const Move& m = moves[at];
        const QString op = m.sign * direction > 0 ? QStringLiteral("+") : QStringLiteral("-");
        QVariantMap params = byNumber;
        if (m.warehouse == u":w")
            params.insert(QStringLiteral("w"), h.warehouse);
        // The quantity of every row of `table` for a goods the document
        // moves (the list leaves service goods out) that `alsoWhere` keeps,
        // less or plus the lines `sameRow` pairs with it; the rows are found
        // by their goods code through its index, not by a pass over the
        // whole table.
        auto move = [&](const char* table, const FieldDef& quantity, const QString& sameRow, const QString& alsoWhere,
                        const QString& alsoSet = {}) {
            return fittingSql(st, table, quantity,
                              QStringLiteral("round(quantity %1 (SELECT sum(l.tradeqty) FROM %2 l WHERE %3), %4)")
                                  .arg(op, lines, sameRow).arg(quantity.decimals),
                              QStringLiteral("goodno IN (SELECT l.goodno FROM %1 l WHERE %2)%3").arg(lines, ofDocument(), alsoWhere), alsoSet);
        };
        // A warehouse without a row for the goods gets one.
        const QString& addRows = texts.text(EffectTexts::AddStockRows, direction, at, [&]() -> QString {
            return QStringLiteral("INSERT INTO st.dgoods (stno, goodno, quantity) "
                                  "SELECT DISTINCT %1, l.goodno, 0 FROM %2 l WHERE %3 "
                                  "AND NOT EXISTS (SELECT 1 FROM st.dgoods d WHERE d.stno = %1 AND d.goodno = l.goodno)")
                .arg(m.warehouse, lines, ofDocument());
        });
        if (Status s = st.runAhead(addRows, params); !s)
            return s;
        const QString sameGoods = QStringLiteral("l.tradeno = :no AND l.goodno = %1.goodno");
        // One warehouse for every line is a condition on the row itself;
        // the lines' own warehouses pair each row with its lines.
        const bool oneWarehouse = m.warehouse == u":w";
        const QString& moveRows = texts.text(EffectTexts::MoveStockRows, direction, at, [&]() -> QString {
            const QString sameStock = oneWarehouse ? sameGoods.arg(QStringLiteral("dgoods"))
                                                   : sameGoods.arg(QStringLiteral("dgoods")) + QStringLiteral(" AND %1 = dgoods.stno").arg(m.warehouse);
            const QString stockRows = oneWarehouse ? QStringLiteral(" AND stno = :w")
                                                   : QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 l WHERE %2)").arg(lines, sameStock);
            return move("st.dgoods", **stockQty, sameStock, stockRows);
        });
        if (Status s = runFitting(st, **stockQty, moveRows, params); !s)
            return s;
        if (!r.transfer) {
            // The date of the latest sale or purchase only ever moves
            // forward, in the same write as the goods' quantity.
            QVariantMap values = byNumber;
            const bool dated = direction > 0 && r.raisesDate && h.date.isValid();
            if (dated) {
                if (auto f = fieldOf(st, "st.goods", r.raisesDate); !f)
                    return f.status();
                values.insert(QStringLiteral("d"), h.date);
            }
            const QString& moveGoods = texts.text(dated ? EffectTexts::MoveGoodsDated : EffectTexts::MoveGoods, direction, at, [&]() -> QString {
                const QString alsoSet = dated ? QStringLiteral("%1 = CASE WHEN %1 < :d THEN :d ELSE %1 END").arg(QLatin1String(r.raisesDate)) : QString();
                return move("st.goods", **goodsQty, sameGoods.arg(QStringLiteral("goods")), {}, alsoSet);
            });
            if (Status s = runFitting(st, **goodsQty, moveGoods, values); !s)
                return s;
        }
    }
    return Status::ok();
}

// The credit a sale takes up: its total times its exchange rate (1 when
// the rate is 0), rounded to three decimals, on the customer's balance.
Status moveCredit(Store& st, const Header& h, int direction, EffectTexts& texts)
{
    auto balance = fieldOf(st, "st.ctm", "usecredit");
    if (!balance)
        return balance.status();
    const Decimal rate = h.rate.isZero() ? Decimal(1) : h.rate;
    Decimal amount = (h.total * rate).rounded(3);
    if (direction < 0)
        amount = -amount;
    if (!amount.isValid())
        return Status::fail(store::uiText(st.english(), "金額超出範圍", "The amount is out of range"));
    const QString& sql = texts.text(EffectTexts::MoveCredit, 1, 0, [&]() -> QString {
        return fittingSql(st, "st.ctm", **balance, QStringLiteral("round(usecredit + :d, %1)").arg((*balance)->decimals), QStringLiteral("ctmno = :p"));
    });
    return runFitting(st, **balance, sql,
                      {{QStringLiteral("d"), st.dialect().toSql(**balance, QVariant::fromValue(amount))}, {QStringLiteral("p"), h.customer}});
}

// A stored document whose total falls short of what receipts or payments
// and the discount settled on it would owe money back that nobody owes:
// its save is refused, naming the amounts. A document of negative total
// settled negatively is held the same way, mirrored.
Status refusedBelowSettled(Store& st, const Rule& r, const QString& number)
{
    const char* table = r.of->headerTable;
    auto open = fieldOf(st, table, "unpay");
    auto total = fieldOf(st, table, "tamount");
    auto paid = fieldOf(st, table, "moneypay");
    auto discount = fieldOf(st, table, "discount");
    for (const auto* f : {&open, &total, &paid, &discount})
        if (!*f)
            return f->status();
    const QString balance = openBalanceSql((*open)->decimals);
    auto q = st.exec(QStringLiteral("SELECT tamount, moneypay, discount FROM %1 WHERE tradeno = :no"
                                    " AND ((moneypay + discount > 0 AND %2 < 0) OR (moneypay + discount < 0 AND %2 > 0))")
                         .arg(QLatin1String(table), balance),
                     {{QStringLiteral("no"), number}});
    if (!q)
        return q.status();
    if (!q->next())
        return Status::ok();
    const Decimal t = st.dialect().fromSql(**total, q->value(0)).value<Decimal>();
    const Decimal p = st.dialect().fromSql(**paid, q->value(1)).value<Decimal>();
    const Decimal d = st.dialect().fromSql(**discount, q->value(2)).value<Decimal>();
    const int decimals = (*open)->decimals;
    return Status::fail(store::uiText(st.english(), "X %1 %2 已沖帳 %3 (收付款 %4, 折讓 %5),總計 %6 不可小於已沖帳金額",
                                      "X %1 %2 has %3 settled (paid %4, discount %5); its total %6 cannot fall below it")
                            .arg(QString::fromUtf8(st.english() ? r.wordsEn : r.wordsZh), number, (p + d).toString(decimals),
                                 p.toString(decimals), d.toString(decimals), t.toString(decimals)));
}

// Lines whose number has no stored header move nothing: there is no
// warehouse or customer to move.
// `leftHeader`, when given, is told whether the effects left the
// document's header row as it was (see DocumentKind::effectsLeftHeader).
Status applyEffects(Store& st, const Rule& r, const QString& number, int direction, EffectTexts& texts, bool* leftHeader = nullptr)
{
    if (leftHeader)
        *leftHeader = true;
    texts.useFor(st);
    auto header = storedHeader(st, r, number, texts);
    if (!header)
        return header.status();
    if (!*header)
        return Status::ok();
    if (Status s = moveStock(st, r, number, **header, direction, texts); !s)
        return s;
    if (r.credit)
        if (Status s = moveCredit(st, **header, direction, texts); !s)
            return s;
    if (direction > 0 && r.openBalance) {
        if (Status s = refusedBelowSettled(st, r, number); !s)
            return s;
        int changed = 0;
        if (Status s = settleOpenBalance(st, QLatin1String(r.of->headerTable), number, &changed); !s)
            return s;
        if (leftHeader)
            *leftHeader = changed == 0;
    }
    return Status::ok();
}

// The kind's effects by `r`, which say whether they wrote to the header.
void setEffects(store::DocumentKind& k, const Rule& r)
{
    auto leftHeader = std::make_shared<bool>(false);
    auto texts = std::make_shared<EffectTexts>();
    k.effects = [r, leftHeader, texts](Store& st, const QString& number, int direction) {
        return applyEffects(st, r, number, direction, *texts, leftHeader.get());
    };
    k.effectsLeftHeader = [leftHeader] { return *leftHeader; };
}

store::DocumentKind kindOf(const core::Globals& g, const Rule& r)
{
    store::DocumentKind k;
    k.headerView = QLatin1String(r.of->headerView);
    k.numberField = QLatin1String(r.of->numberField);
    k.lineSets = {{QLatin1String(r.of->lineView), QLatin1String(r.of->numberField)}};
    k.heldTables = {QStringLiteral("st.dgoods")};
    k.heldTables.append(core::counterTables(r.of->numbering));
    setEffects(k, r);
    k.effectsKeepLines = true;   // stock, credit and the header's balance only
    k.refuseStoredAnew = true;
    k.numbering = documentNumbering(g, r.of->numbering, QLatin1String(r.of->dateField));
    k.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return k;
}

} // namespace

Status setFitting(Store& st, const char* table, const FieldDef& field, const QString& value, const QString& where,
                  const QVariantMap& params, const QString& alsoSet, int* changed)
{
    return runFitting(st, field, fittingSql(st, table, field, value, where, alsoSet), params, changed);
}

QString fittingSql(const Store& st, const char* table, const FieldDef& field, const QString& value, const QString& where, const QString& alsoSet)
{
    const QString name = store::Dialect::quoted(field.name);
    const QString also = alsoSet.isEmpty() ? QString() : QStringLiteral(", ") + alsoSet;
    return QStringLiteral("UPDATE %1 SET %2 = %3%5 WHERE %4").arg(QLatin1String(table), name, st.dialect().fittedSql(value, field), where, also);
}

Status runFitting(Store& st, const FieldDef& field, const QString& sql, const QVariantMap& params, int* changed)
{
    // The answer is waited for here so that the refusal names the field.
    auto rows = st.runCounted(sql, params);
    if (rows && changed)
        *changed = *rows;
    const Status s = rows ? Status::ok() : rows.status();
    return !s && s.message() == store::widthFailureText(st.english()) ? field.tooWide(st.english()) : s;
}

Result<const FieldDef*> ruleField(const Store& st, const char* table, const char* field)
{
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    const FieldDef* f = t ? t->field(QLatin1String(field)) : nullptr;
    if (!f)
        return badRule(st.english(), QLatin1String(table) + u'.' + QLatin1String(field));
    return f;
}

DocumentNumbering documentNumbering(const core::Globals& g, const core::NumberingKind& numbering, const QString& dateField)
{
    const core::NumberingKind* numbered = &numbering;
    return [&g, numbered, dateField](Store& st, store::NumberStep step, const QString& number, const store::Cursor& header) {
        return core::nextDocumentNumber(st, g, *numbered, step, header.value(dateField).toDate(), number);
    };
}

void registerNumberingKinds()
{
    for (const TradeKind* k : kTradeKinds)
        core::registerNumberingKind(k->numbering);
}

store::DocumentKind plainKind(const core::Globals& g, const TradeKind& kind)
{
    store::DocumentKind k;
    k.headerView = QLatin1String(kind.headerView);
    k.numberField = QLatin1String(kind.numberField);
    k.lineSets = {{QLatin1String(kind.lineView), QLatin1String(kind.numberField)}};
    k.refuseStoredAnew = true;
    k.numbering = documentNumbering(g, kind.numbering, QLatin1String(kind.dateField));
    k.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return k;
}

store::DocumentKind sale(const core::Globals& g) { return kindOf(g, kSale); }
store::DocumentKind salesReturn(const core::Globals& g) { return kindOf(g, kSalesReturn); }
store::DocumentKind saleStockFrom(const core::Globals& g, const char* stockLines)
{
    store::DocumentKind k = kindOf(g, kSale);
    Rule r = kSale;
    r.stockLines = stockLines;
    setEffects(k, r);
    return k;
}
store::DocumentKind purchase(const core::Globals& g)
{
    store::DocumentKind k = kindOf(g, kPurchase);
    // The cost reads the stock before the lines move it.
    k.otherEffects = [&g](Store& st, const QString& number, int direction, bool revising) {
        return moveAverageCost(st, g, number, direction, revising);
    };
    return k;
}
store::DocumentKind purchaseReturn(const core::Globals& g) { return kindOf(g, kPurchaseReturn); }
store::DocumentKind transfer(const core::Globals& g) { return kindOf(g, kTransfer); }

QList<StockMove> stockMoves()
{
    QList<StockMove> out;
    for (const Rule* r : {&kSale, &kSalesReturn, &kPurchase, &kPurchaseReturn, &kTransfer})
        out.append({r->of->headerTable, r->of->lineTable, r->sign, r->transfer, r->skipsServiceItems});
    return out;
}

Decimal openBalance(const Decimal& total, const Decimal& paid, const Decimal& discount, int decimals)
{
    return (total - paid - discount).rounded(decimals);
}

QString openBalanceSql(int decimals, const QString& prefix)
{
    return QStringLiteral("round(coalesce(%1tamount, 0) - coalesce(%1moneypay, 0) - coalesce(%1discount, 0), %2)").arg(prefix).arg(decimals);
}

Result<int> openBalanceDecimals(const Store& st, const char* headerTable)
{
    auto open = ruleField(st, headerTable, "unpay");
    if (!open)
        return open.status();
    return (*open)->decimals;
}

QString openBalanceSqlOf(const Store& st, const QString& headerTable, const QString& prefix)
{
    const QByteArray table = headerTable.toLatin1();
    auto decimals = openBalanceDecimals(st, table.constData());
    // Every header table a reader names has its `unpay`; unknown, it is
    // read at the four decimals those fields keep.
    Q_ASSERT_X(decimals.isOk(), "openBalanceSqlOf", table.constData());
    return openBalanceSql(decimals ? *decimals : 4, prefix);
}

Status settleOpenBalance(Store& st, const QString& headerTable, const QString& number)
{
    return settleOpenBalance(st, headerTable, number, nullptr);
}

Status settleOpenBalance(Store& st, const QString& headerTable, const QString& number, int* changed)
{
    const QByteArray table = headerTable.toLatin1();
    auto open = fieldOf(st, table.constData(), "unpay");
    if (!open)
        return open.status();
    // One write over the document's stored rows; a balance wider than its
    // field fails the save instead of being cut. A row whose balance is
    // already right (the document wrote it) is left alone: rewriting a
    // wide header row costs more than comparing.
    const QString balance = openBalanceSql((*open)->decimals);
    return setFitting(st, table.constData(), **open, balance, QStringLiteral("tradeno = :no AND (unpay IS NULL OR unpay <> %1)").arg(balance),
                      {{QStringLiteral("no"), number}}, {}, changed);
}

Status closeWrittenSale(Store& st, const QString& tradeno)
{
    // The cost total and the open balance in one write of the wide header row.
    auto open = fieldOf(st, "st.outp", "unpay");
    if (!open)
        return open.status();
    return setFitting(st, "st.outp", **open, openBalanceSql((*open)->decimals), QStringLiteral("tradeno = :t"), {{QStringLiteral("t"), tradeno}},
                      QStringLiteral("costamt = (SELECT COALESCE(SUM(l.cost * l.tradeqty), 0) FROM st.opitem l WHERE l.tradeno = :t)"));
}

} // namespace vn::trade
