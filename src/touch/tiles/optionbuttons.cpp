/*
 * Applies one touch to the state of an option window: it checks the group's rules, rewrites the
 * selection text of the row concerned, and derives from that text the buttons' chosen flags, the
 * names and the surcharges. The selection texts are the state that counts; the buttons hold just
 * what is on the page, so names and sums are read again from the tables for the whole goods.
 * Touches enter through `optionTouch`, which drops those on absent rows or buttons and routes the
 * others by role. A group's limit is checked before its text is changed, so a refusal leaves the
 * window as it was.
 */
#include "touch/tiles/optionbuttons.h"

#include "store/store.h"

#include <QSqlQuery>
#include <algorithm>

namespace vn::touch {

namespace {

Decimal dec(const QVariant& v) { return storedDecimal(v); }
int whole(const QVariant& v) { return storedWhole(v); }
QString stored(const QString& text, int width) { return storedKey(text, width); }

QVariantMap goodsValues(const OrderingBoard& b)
{
    return {{QStringLiteral("m"), stored(b.ptsmenuno, 10)}, {QStringLiteral("k"), b.ptskno}, {QStringLiteral("g"), b.ptsgno}};
}

// The 30-character keys a selection text holds (`lcOmemo` entries are
// the key alone, `lcPmemo` entries the key and a quantity).
QStringList keysOf(const QString& memo)
{
    // Shorter entries hold no full key and are passed over. Cutting at 30 takes the quantity off a
    // package entry, so tastes and package items can be compared by key alone.
    QStringList keys;
    for (const QString& entry : memo.split(u',', Qt::SkipEmptyParts))
        if (entry.size() >= 30)
            keys.append(entry.left(30));
    return keys;
}

// `oneflag` above 0 is single choice, `maxflag` above 0 is the group's upper limit, and `qtyflag`
// 1 asks for a quantity.
struct Rules {
    int oneflag = 0, maxflag = 0, qtyflag = 0;
};

Rules rulesOf(store::Store& st, bool package, const QString& group, int pkno)
{
    // With no row, or a failed read, all three stay 0: no single choice, no limit and a quantity
    // of 1. Tastes have no quantity, so their query selects a constant 0 to keep the three columns
    // alike.
    Rules r;
    auto q = st.exec(package ? QStringLiteral("SELECT oneflag, maxflag, qtyflag FROM oi.tststgi WHERE gtstno = :s AND pkno = :p ORDER BY _rid LIMIT 1")
                             : QStringLiteral("SELECT oneflag, maxflag, 0 FROM oi.tststm WHERE gtstno = :s AND pkno = :p ORDER BY _rid LIMIT 1"),
                     {{QStringLiteral("s"), stored(group, 20)}, {QStringLiteral("p"), pkno}});
    if (q && q->next())
        r = {whole(q->value(0)), whole(q->value(1)), whole(q->value(2))};
    return r;
}

// Keeps at most one size: `lcSmemo` is overwritten rather than extended, so a new size replaces
// the former one, and a touch on the chosen size clears it. The flags of the whole row are then
// set from that text.
void sizeTouch(store::Store& st, OptionWindow& w, int button)
{
    ButtonRow& row = w.board.row(ButtonRole::Sizes);
    RowButton& touched = row.at(button);
    OptionChoice& c = w.choice;
    if (!touched.pselect) {
        c.lcSmemo = sizeKey(touched.ppkno);
    } else {
        c.lcSmemo.clear();
        w.stextbox3 = Decimal(0);
    }
    for (RowButton& b : row.buttons) {
        // The emptiness test has to come first: an empty text converts to 0 and would match a
        // button whose `ppkno` is 0.
        b.pselect = !c.lcSmemo.isEmpty() && b.ppkno == c.lcSmemo.trimmed().toInt();
        refreshOption(b, w);
    }
    // The name and price of the chosen size; dropping it keeps the price
    // last chosen in lnSizeprice.
    QString names;
    auto q = st.exec(QStringLiteral("SELECT pkno, sizename, listprice FROM oi.tsmmgs WHERE tsmno = :m AND kpkno = :k AND gpkno = :g "
                                    "ORDER BY line_no, pkno, _rid"),
                     goodsValues(w.board));
    while (q && q->next()) {
        if (!memo::holds(c.lcSmemo, sizeKey(whole(q->value(0)))))
            continue;
        names += u',' + q->value(1).toString().trimmed();
        w.stextbox3 = dec(q->value(2));
        c.lnSizeprice = w.stextbox3;
    }
    // Each name was appended with a comma before it, so ",A,B" becomes "A,B"; an empty text stays
    // empty.
    c.lcSmemon = names.mid(1);
    w.stextbox1 = c.lcSmemon;
}

// The key of option button `b` of the current group.
QString keyOf(const OptionWindow& w, const RowButton& b) { return optionKey(w.board.ptsgsno, b.ppkno); }

// The group's options chosen in a selection text other than `key`, on
// every page of the group.
QStringList othersOfGroup(const QString& memoText, const QString& key)
{
    // The first 20 characters of a key are its group number, the rest tells the option. `key`
    // itself is left out so that the touched option does not count against its own group's limit.
    QStringList out;
    for (const QString& k : keysOf(memoText))
        if (k.left(20) == key.left(20) && k != key)
            out.append(k);
    return out;
}

// The group's rules before a touch changes the selection text: with its
// limit reached the touch is refused (told, nothing changed); single choice
// drops the group's other chosen options (`drop` takes one out of the text).
std::optional<Rules> passRules(store::Store& st, const OptionWindow& w, bool package, const RowButton& touched,
                               QString& memoText, OptionDialogs& dialogs, QString (*drop)(const QString&, const QString&))
{
    const QString key = keyOf(w, touched);
    const Rules rules = rulesOf(st, package, w.board.ptsgsno, touched.ppkno);
    const QStringList others = othersOfGroup(memoText, key);
    // Single choice is tested first, so `maxflag` plays no part beside it. With `maxflag` 2 and
    // two others chosen, a third option is refused (2 >= 2); a touch that drops one of two chosen
    // options finds one other and passes.
    if (rules.oneflag > 0) {
        for (const QString& other : others)
            memoText = drop(memoText, other);
    } else if (rules.maxflag > 0 && others.size() >= rules.maxflag) {
        dialogs.tell(limitMessage(rules.maxflag));
        return std::nullopt;
    }
    return rules;
}

bool tasteTouch(store::Store& st, OptionWindow& w, int button, OptionDialogs& dialogs)
{
    ButtonRow& row = w.board.row(ButtonRole::Tastes);
    RowButton& touched = row.at(button);
    OptionChoice& c = w.choice;
    const QString key = keyOf(w, touched);
    if (!passRules(st, w, false, touched, c.lcOmemo, dialogs, &memo::removed))
        return false;
    // `pselect` still shows the state before the touch, because `passRules` changes the text and
    // not the buttons. It therefore decides between adding and removing, and must be read before
    // the loop below sets it anew.
    c.lcOmemo = touched.pselect ? memo::removed(c.lcOmemo, key) : memo::added(c.lcOmemo, key);
    for (RowButton& b : row.buttons) {
        // A hidden button never counts as chosen, whatever `ppkno` it holds.
        b.pselect = b.visible && memo::holds(c.lcOmemo, keyOf(w, b));
        refreshOption(b, w);
    }
    refreshOption(touched, w);

    // Every chosen taste of the goods' groups (the goods' own or its kind's), in their order.
    const bool ofGoods = w.board.podatatype == u"0";
    auto q = st.exec(ofGoods ? QStringLiteral("SELECT s.gtstno, s.pkno, s.tstname, s.addprice FROM oi.tsmmgt t JOIN oi.tststm s ON s.gtstno = t.gtstno "
                                              "WHERE t.tsmno = :m AND t.kpkno = :k AND t.gpkno = :g ORDER BY t.line_no, t._rid, s.line_no, s.pkno, s._rid")
                             : QStringLiteral("SELECT s.gtstno, s.pkno, s.tstname, s.addprice FROM oi.tsmmkt t JOIN oi.tststm s ON s.gtstno = t.gtstno "
                                              "WHERE t.tsmno = :m AND t.kpkno = :k ORDER BY t.line_no, t._rid, s.line_no, s.pkno, s._rid"),
                     goodsValues(w.board));
    QString names;
    Decimal sum(0);
    while (q && q->next()) {
        if (!memo::holds(c.lcOmemo, optionKey(q->value(0).toString(), whole(q->value(1)))))
            continue;
        const Decimal add = dec(q->value(3));
        names += u',' + surchargeText(q->value(2).toString(), add);
        sum += add;
    }
    c.lcOmemon = names.mid(1);
    c.lnOaddprice = sum;
    w.stextbox2 = c.lcOmemon;
    w.stextbox4 = sum;
    return true;
}

bool packageTouch(store::Store& st, OptionWindow& w, int button, OptionDialogs& dialogs)
{
    ButtonRow& row = w.board.row(ButtonRole::PackageItems);
    RowButton& touched = row.at(button);
    OptionChoice& c = w.choice;
    const QString key = keyOf(w, touched);
    // Package entries carry a quantity after the key, so single choice drops them with
    // `withoutPackage` instead of the `removed` used for tastes.
    const std::optional<Rules> rules = passRules(st, w, true, touched, c.lcPmemo, dialogs, &memo::withoutPackage);
    if (!rules)
        return false;
    if (!touched.pselect) {
        const int start = int(touched.pqty.rounded(0).units());
        // The keypad opens only for `qtyflag` 1; otherwise the item is taken once. The clamp holds
        // the answer to the range a package entry has room for, whatever the dialog returns.
        const int qty = rules->qtyflag == 1 ? std::clamp(dialogs.quantity(start, w.handHeld), 1, 99999) : 1;
        c.lcPmemo = memo::withPackage(c.lcPmemo, key, qty);
    } else {
        touched.pqty = Decimal(0);
        c.lcPmemo = memo::withoutPackage(c.lcPmemo, key);
    }
    for (RowButton& b : row.buttons) {
        const QString k = keyOf(w, b);
        b.pselect = b.visible && memo::holds(c.lcPmemo, k);
        // The quantity is read back from the text, so the button shows what the entry really
        // holds, and 0 once the item is dropped.
        b.pqty = b.pselect ? Decimal(memo::packageQty(c.lcPmemo, k)) : Decimal(0);
        refreshOption(b, w);
    }
    refreshOption(touched, w);

    // Every chosen item of the goods' package groups, each counted by its
    // own group's rule; a fixed surcharge of the package replaces the sum.
    auto q = st.exec(QStringLiteral("SELECT i.gtstno, i.pkno, i.pkgoodname, i.addprice, "
                                    "COALESCE((SELECT g.addmark FROM oi.tststg g WHERE g.gtstno = i.gtstno ORDER BY g._rid LIMIT 1), 0), "
                                    "COALESCE((SELECT g.taddpri FROM oi.tststg g WHERE g.gtstno = i.gtstno ORDER BY g._rid LIMIT 1), 0) "
                                    "FROM oi.tsmmgp t JOIN oi.tststgi i ON i.gtstno = t.gtstno "
                                    "WHERE t.tsmno = :m AND t.kpkno = :k AND t.gpkno = :g ORDER BY t.line_no, t._rid, i.line_no, i.pkno, i._rid"),
                     goodsValues(w.board));
    QString names;
    Decimal sum(0), fixed(0);
    while (q && q->next()) {
        const Decimal taddpri = dec(q->value(5));
        // Compared before the test for chosen items, because the fixed surcharge belongs to the
        // package and not to an item. The highest `taddpri` among the goods' groups wins.
        if (taddpri > fixed)
            fixed = taddpri;
        const QString k = optionKey(q->value(0).toString(), whole(q->value(1)));
        if (!memo::holds(c.lcPmemo, k))
            continue;
        const Decimal add = dec(q->value(3));
        // With `addmark` 0 the surcharge counts once, whatever the quantity. Otherwise it is
        // multiplied: a surcharge of 10 with quantity 3 adds 30. The product is rounded to the
        // amount decimals before it is summed, while the name text is given the unrounded value.
        if (whole(q->value(4)) == 0) {
            names += u',' + surchargeText(q->value(2).toString(), add);
            sum += add;
        } else {
            const Decimal times = add * Decimal(memo::packageQty(c.lcPmemo, k));
            names += u',' + surchargeText(q->value(2).toString(), times);
            sum += times.rounded(w.cAmodec);
        }
    }
    c.lcPmemon = names.mid(1);
    // With a sum of 45 and a fixed surcharge of 30 the package costs 30 more, though the names
    // still list the items' own surcharges.
    c.lnPaddprice = fixed > Decimal(0) ? fixed : sum;
    w.stextbox1 = c.lcPmemon;
    w.stextbox3 = c.lnPaddprice;
    return true;
}

} // namespace

QString limitMessage(int limit) { return QStringLiteral("S 最多只能選%1項").arg(limit); }

bool optionTouch(store::Store& st, OptionWindow& w, ButtonRole role, int button, OptionDialogs& dialogs)
{
    // True means "not refused", so a touch that hits nothing also answers true. The order of the
    // tests matters: the row is fetched once it is known to exist, and the button once its number,
    // counted from 1, is in range.
    if (!w.board.has(role))
        return true;
    ButtonRow& row = w.board.row(role);
    if (button < 1 || button > row.n() || !row.at(button).visible)
        return true;
    switch (role) {
    case ButtonRole::Sizes: sizeTouch(st, w, button); return true;
    case ButtonRole::Tastes: return tasteTouch(st, w, button, dialogs);
    case ButtonRole::PackageItems: return packageTouch(st, w, button, dialogs);
    // Group buttons change the page and not the selection; the window sends them to
    // `tasteGroupTouch` and `packageGroupTouch`.
    default: return true;
    }
}

} // namespace vn::touch
