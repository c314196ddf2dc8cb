#pragma once
// A menu goods touch on the real oi tables: the touch host of touchfixture.h
// with the menu reads over the store, scripted option windows and a
// scripted companion window, and builders for menu goods, set meals and
// rules.

#include "schema/builtdb.h"
#include "schema/schema.h"
#include "touch/tiles/menugoodsbutton.h"
#include "touch/tiles/menupromotions.h"
#include "touchfixture.h"

#include <deque>
#include <memory>

namespace vn::touch::testing {

// The option windows as a script: each opening takes the next answer (an
// empty script answers a cancelled window).
struct ScriptedOptions : OptionWindows {
    std::deque<OptionChoice> sizes, packages;
    QStringList opened;
    QList<OptionRequest> requests;
    OptionChoice sizesAndTastes(const OptionRequest& r, bool handHeld) override
    {
        opened.append(handHeld ? "mtsbomadd1" : "tsbomadd1");
        requests.append(r);
        return next(sizes);
    }
    OptionChoice packageItems(const OptionRequest& r, bool handHeld) override
    {
        opened.append(handHeld ? "mtsbomadd2" : "tsbomadd2");
        requests.append(r);
        return next(packages);
    }
    static OptionChoice next(std::deque<OptionChoice>& q)
    {
        if (q.empty())
            return {};
        OptionChoice c = q.front();
        q.pop_front();
        return c;
    }
};

// The companion window: takes the rows listed in `take` (with a quantity
// when given) and keeps what it was offered.
struct ScriptedMenuDialogs : MenuDialogs {
    QList<CompanionOffer> offers;
    QList<QPair<int, int>> take;         // row index, quantity (0: as offered)
    void gettsmenui2(CompanionOffer& offer) override
    {
        for (const auto& [i, qty] : take)
            if (i < offer.rows.size()) {
                offer.rows[i].chkmark = 1;
                if (qty)
                    offer.rows[i].selqty = Decimal(qty);
            }
        offers.append(offer);
    }
};

class MenuTest : public test::BuiltWith<schema::buildAll> {
protected:
    Fixture f;
    ScriptedOptions windows;
    ScriptedMenuDialogs companions;
    std::unique_ptr<StoreMenuReads> reads;
    int keypad = 0;
    int currentAtKeypad = -1;

    void SetUp() override
    {
        test::BuiltWith<schema::buildAll>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        reads = std::make_unique<StoreMenuReads>(store());
        f.host.menuReads = reads.get();
        f.host.optionWindows = &windows;
        f.host.menuDialogs = &companions;
        f.host.shape7 = [this] {
            ++keypad;
            currentAtKeypad = f.host.order.current;
        };
    }

    // A menu goods of menu "M1" with its goods master row (list price 100,
    // cost 30, standard cost 20) unless `goodno` is empty.
    void menuGoods(int kpkno, int pkno, const QString& goodno, const QString& name, const QVariantMap& more = {},
                   const QString& tsmno = QStringLiteral("M1"))
    {
        QVariantMap row{{"tsmno", tsmno}, {"kpkno", kpkno}, {"pkno", pkno}, {"goodno", goodno}, {"goodname2", name},
                        {"listprice", QVariant::fromValue(D("100"))}, {"mkdname", QStringLiteral("類")}};
        for (auto it = more.begin(); it != more.end(); ++it)
            row.insert(it.key(), it.value());
        add("oi.tsmmg", row);
        if (!goodno.isEmpty() && !f.catalog.goods.contains(goodno)) {
            TouchGoods& g = f.goods(goodno, "100");
            g.cost = D("30");
            g.scost = D("20");
        }
    }
    // A set-meal group of the menu goods with its items (name, goods code).
    void setMeal(int kpkno, int gpkno, const QString& gtstno, const QList<QPair<QString, QString>>& items)
    {
        add("oi.tsmmgp", {{"tsmno", "M1"}, {"kpkno", kpkno}, {"gpkno", gpkno}, {"gtstno", gtstno}, {"pkname", gtstno}});
        int n = 0;
        for (const auto& [name, goodno] : items) {
            ++n;
            add("oi.tststgi", {{"gtstno", gtstno}, {"pkno", n}, {"line_no", n}, {"pkgoodname", name}, {"goodno", goodno}});
        }
    }
    // A rule row of a promotion table for M1's goods serial `gpkno`, valid
    // all year and all day unless `more` says otherwise.
    void rule(const char* table, int gpkno, const QVariantMap& more)
    {
        QVariantMap row{{"tsmno", "M1"}, {"gpkno", gpkno}, {"begdate", QDate(2026, 1, 1)}, {"enddate", QDate(2026, 12, 31)},
                        {"beghour", 0}, {"begmin", 0}, {"endhour", 23}, {"endmin", 59}};
        for (auto it = more.begin(); it != more.end(); ++it)
            row.insert(it.key(), it.value());
        add(QStringLiteral("oi.") + QLatin1String(table), row);
    }
    static QVariant dec(const char* d) { return QVariant::fromValue(D(d)); }

    RowButton button(int kpkno, int pkno, const QString& goodno, const QString& name, const char* price = "0")
    {
        RowButton b;
        b.ptsmenuno = QStringLiteral("M1");
        b.ptskno = kpkno;
        b.ptsgno = pkno;
        b.pgoodno = goodno;
        b.pgoodname = name;
        b.pprice = D(price);
        return b;
    }
    void touch(const RowButton& b) { orderMenuGoods(f.host, b); }
    TouchOrder& order() { return f.host.order; }
    const TouchLine& line(int i) { return f.host.order.lines.at(i); }
    // Puts earlier lines in the order, the last numbered `topLineNo`.
    void earlierLines(int count, int topLineNo)
    {
        for (int i = 0; i < count; ++i) {
            TouchLine l;
            l.line_no = Decimal(topLineNo - count + 1 + i);
            l.goodno = QStringLiteral("X%1").arg(i);
            l.tradeqty = Decimal(1);
            l.saleprice = D("100");
            l.bpkno = ++order().header.bmaxno;
            order().appendKeyed(l);
        }
    }
    void secondScreenRowsOn() { f.marks.set('3', 91, "2").set('8', 390, "1"); }
};

inline OptionChoice sizeChoice(const QString& key, const QString& name, const char* price, const QString& tastes = {},
                               const QString& tasteNames = {}, const char* tasteAdd = "0")
{
    OptionChoice c;
    c.lRet = true;
    c.lcSmemo = key;
    c.lcSmemon = name;
    c.lnSizeprice = D(price);
    c.lcOmemo = tastes;
    c.lcOmemon = tasteNames;
    c.lnOaddprice = D(tasteAdd);
    return c;
}

} // namespace vn::touch::testing
