/*
 * Carries out the goods master's rules as free functions; callers pass in the settings, store or
 * cursor to work on. One group turns settings and the cost right into what is shown, and builds
 * the view definitions of the editing cursor and the browse list. The other guards writing: a
 * blank code is refused by a plain test, a duplicate inside the save's transaction after the row
 * is written, and a delete while the code is in use. Refusals come back as a text or a failed
 * Status.
 */
#include "masters/goodsmaster.h"

#include "framework/browselist.h"

#include "core/costvisibility.h"
#include "masters/goodssettings.h"
#include "masters/recordcopy.h"
#include "masters/references.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/transaction.h"
#include "store/texts.h"

#include <QSqlQuery>

namespace vn::masters {

using store::Decimal;
using store::Result;
using store::Status;

std::array<UserField, 5> userFields(const core::Globals& g, int switchPosition, int captionPosition)
{
    std::array<UserField, 5> out;
    for (int k = 0; k < 5; ++k) {
        // Switches lie one position apart and captions eight: with the goods positions 220 and
        // 180, k = 2 reads the switch at 222 and the caption at 196 to 203, and a blank caption
        // becomes 自定(C3).
        out[k].shown = g.get2mark(switchPosition + k, 1) == u"1";
        const QString caption = g.get2mark(captionPosition + 8 * k, 8);
        out[k].caption = caption.trimmed().isEmpty() ? QStringLiteral("自定(C%1)").arg(k + 1) : caption;
    }
    return out;
}

GoodsVisibility goodsVisibility(const core::Globals& g)
{
    GoodsVisibility v;
    // The two defaults differ: stock is shown unless the setting is exactly 0, so a blank position
    // shows it, while dealer prices need an explicit 1.
    v.stock = g.getNmark(QStringLiteral("5"), m5_155_stock, 1) != u"0";
    v.dealerPrices = g.getmark(m274_dealerprices, 1) == u"1";
    for (int k = 0; k < 5; ++k)
        v.dealerNames << g.getmark(m296_dealername1 + 2 * k, 2);
    v.userFields = userFields(g, m2_220_goodsudf, m2_180_goodsudfcap);
    v.costs = core::showCosts(g);
    return v;
}

store::ViewDef goodsEditingView(const store::Store& st, bool nameOrder)
{
    const store::TableDef* goods = st.catalog().table(QStringLiteral("st.goods"));
    store::ViewBuilder b(QStringLiteral("st"), QStringLiteral("goods"), QStringLiteral("st.goods"));
    if (goods)
        b.allFieldsOf(*goods);
    return b.orderBy(nameOrder ? QStringLiteral("goodname, goodno") : QStringLiteral("goodno"))
        .updatable(QStringLiteral("st!goods"))
        .key({QStringLiteral("goodno")})
        .build();
}

store::ViewDef goodsBrowseSet(const store::Store& st, bool costs)
{
    store::ViewBuilder b(QStringLiteral("st"), QStringLiteral("goodsbrs"), QStringLiteral("st.goods"));
    // The main supplier's name from its first record: a supplier number
    // stored twice lists the goods once.
    b.from(QStringLiteral("st.goods goods")
           + framework::BrowseList::partnerJoin(QStringLiteral("st.sup"), QStringLiteral("sup"), QStringLiteral("supno"), QStringLiteral("goods.supno")));
    if (const store::TableDef* goods = st.catalog().table(QStringLiteral("st.goods")))
        for (const store::FieldDef& f : goods->fields) {
            // constData() points into this array, so it has to stay a named local until field()
            // has returned.
            const QByteArray notation = f.notation().toLatin1();
            // Costs are withheld, not left out: the list's columns stay the same.
            const bool withheld = !costs && f.name.endsWith(QStringLiteral("cost"));
            b.field(f.name, notation.constData(), withheld ? QStringLiteral("0") : QStringLiteral("goods.") + store::Dialect::quoted(f.name));
        }
    b.field(QStringLiteral("supname"), "C(50)", QStringLiteral("sup.supname"));
    return b.orderBy(QStringLiteral("goodno")).tables(QStringLiteral("st!goods")).build();
}

std::optional<QString> goodsSaveRefusal(const QString& goodno)
{
    if (goodno.trimmed().isEmpty())
        return QStringLiteral("S 貨品代號無法為空白,故不可存檔");
    return std::nullopt;
}

const QStringList& goodsCopiedFields()
{
    // goodno is left out, so the row being filled keeps its own code. A name added here has to be
    // a field of st.goods.
    static const QStringList fields{
        QStringLiteral("goodname"), QStringLiteral("gsize"),     QStringLiteral("kindno"),    QStringLiteral("unit"),
        QStringLiteral("punit1"),   QStringLiteral("punit2"),   QStringLiteral("gw"),        QStringLiteral("gwunit"),
        QStringLiteral("pquan1"),   QStringLiteral("pquan2"),   QStringLiteral("listprice"), QStringLiteral("safeqty"),
        QStringLiteral("stocks"),   QStringLiteral("cost"),     QStringLiteral("desc2"),     QStringLiteral("supno"),
        QStringLiteral("model"),    QStringLiteral("size1"),    QStringLiteral("gbarcode"),  QStringLiteral("sgoodno")};
    return fields;
}

Status copyGoods(store::Store& st, const QString& from, store::Cursor& goods)
{
    return copyRecord(st, QStringLiteral("st.goods"), QStringLiteral("goodno"), from, goodsCopiedFields(), goods);
}

Result<std::optional<UnitFactor>> unitFactorFrom(const QString& answer, bool english)
{
    // The unit takes four positions of the code page, so a Chinese unit is
    // fewer characters: the two values are the answer's last 20.
    const QString unit = answer.left(answer.size() - 20);
    // With fewer than 20 characters the left() above got a negative count and returned the whole
    // text, so the length has to be tested here before the two values are cut out.
    if (answer.left(6) == u"NOSHOW" || answer.size() < 20 || unit.trimmed().isEmpty())
        return std::optional<UnitFactor>();
    const auto sales = Decimal::parse(answer.right(20).left(10).trimmed());
    const auto stock = Decimal::parse(answer.right(10).trimmed());
    if (!sales || !stock)
        return Status::fail(store::uiText(english, "S 單位換算資料錯誤", "S The unit conversion is not valid"));
    // A conversion whose sales value is 0 states no factor.
    if (sales->isZero())
        return Status::fail(store::uiText(english, "S 單位換算資料中,銷售單位數量為0,無法換算", "S The conversion's sales quantity is 0; no factor can be computed"));
    // A sales value of 2 and a stock value of 24 give the factor 12. The zero test above has to
    // stay ahead of this division.
    UnitFactor f{unit.trimmed(), stock->divided(*sales, 4)};
    return std::optional<UnitFactor>(f);
}

QString noConversionMessage(const QString& unit)
{
    return QStringLiteral("S 單位換算資料中,無庫存單位為") + unit.leftJustified(4, u' ').left(4) + QStringLiteral("的資料");
}

Status refuseStoredMeanwhile(store::Store& st, const QString& table, const QString& keyField, const QString& code,
                             const QString& message)
{
    auto n = st.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :k").arg(table, store::Dialect::quoted(keyField)),
                       {{QStringLiteral("k"), code.trimmed()}});
    if (!n)
        return n.status();
    // The caller's own row is already in the table and counts as 1; a count of 2 means the code
    // was stored elsewhere too. Run before the row is written, this test would let a single
    // existing record pass.
    if (n->toInt() > 1)
        return Status::fail(message);
    return Status::ok();
}

Status saveAppendedGoods(store::Store& st, store::Cursor& goods)
{
    // Only the current row's code is read and checked, so the cursor must stand on the appended
    // row.
    const QString code = goods.value(QStringLiteral("goodno")).toString();
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    if (Status s = goods.tableupdate(true, false); !s)
        return s;
    // A return from here leaves the transaction uncommitted, so the row written by tableupdate()
    // does not stay when the code turns out to be taken.
    if (Status s = refuseStoredMeanwhile(st, QStringLiteral("st.goods"), QStringLiteral("goodno"), code,
                                         codeStoredMessage(st.english(), code));
        !s)
        return s;
    return tx.commit();
}

Status refuseDeleteInUse(store::Store& st, const QString& master, const QString& key, const QString& industryWord)
{
    auto use = firstUse(st, master, key.trimmed());
    if (!use)
        return use.status();
    if (use->any())
        return Status::fail(u'W' + codeInUseMessage(st.english(), key.trimmed(), *use, industryWord));
    if (master == u"st.goods") {
        // Stock rows with quantity 0 do not hold the goods back, but a negative quantity does,
        // since the test is for anything other than 0.
        auto held = st.scalar(QStringLiteral("SELECT count(*) FROM st.dgoods WHERE goodno = :k AND quantity <> 0"),
                              {{QStringLiteral("k"), key.trimmed()}});
        if (!held)
            return held.status();
        if (held->toInt() > 0) {
            // The stock count is wrapped as a KeyUse so that codeInUseMessage() words it like the
            // other uses.
            const KeyUse stock{QStringLiteral("st.dgoods"), QStringLiteral("分倉庫存"), QStringLiteral("warehouse stocks"), held->toInt()};
            return Status::fail(u'W' + codeInUseMessage(st.english(), key.trimmed(), stock));
        }
    }
    return Status::ok();
}

QString codeStoredMessage(bool english, const QString& code)
{
    return store::uiText(english, "此編號已存在檔內: %1", "This code is already on file: %1").arg(code.trimmed());
}

} // namespace vn::masters
