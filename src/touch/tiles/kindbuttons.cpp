/*
 * Fills an ordering board's button rows from the menu tables, a page at a time, and turns touches
 * into new current keys on the board. A fill reads the board's keys, picks tables and filter in
 * sourceOf(), counts and queries, and fillRow() puts the records on the buttons. Keys flow
 * downwards: a menu touch sets the menu, then the first kind, then the first goods, and the next
 * query reads what the step before it stored, so the order matters. Tastes and package items also
 * take their marks from an option window.
 */
#include "touch/tiles/kindbuttons.h"

#include "store/store.h"
#include "touch/touchmarks.h"
#include "store/decimalvalue.h"

#include <QSqlQuery>

namespace vn::touch {

namespace {

Decimal dec(const QVariant& v) { return storedDecimal(v); }
int whole(const QVariant& v) { return storedWhole(v); }
QString stored(const QString& text, int width) { return storedKey(text, width); }

// One record of a row, whatever its table.
struct Record {
    // A column that the row's table lacks is selected as '' or 0, so fields that mean nothing for
    // a row are simply empty.
    QString caption, tsmno, goodno, gtstno;
    int pkno = 0, kpkno = 0;
    Decimal price;
    StoredStyle style;
};

// The records of a row: the tables and filter, what each column means and
// the row's order. The columns are always: caption, tsmno, goodno, gtstno,
// pkno, kpkno, price, caption colour, back colour, font text.
struct RowSource {
    // These four are pasted into the SQL text and hold only fixed text from sourceOf(). Whatever
    // varies goes into `values` and is bound, never pasted.
    QString select, from, where, order;
    QVariantMap values;
    // The columns look up other tables: cut the page first, then look up
    // only its rows (`from` is then one table aliased m).
    bool lookupAfterPage = false;
};

// The board's current keys in the form the queries compare with. It is a copy, so it must be taken
// again after a key on the board changes.
struct Current {
    QString menu;       // the menu key
    int kind = 0, goods = 0;
    QString group;      // the group key
    QString podatatype;
};

Current currentOf(const OrderingBoard& b)
{
    return {stored(b.ptsmenuno, 10), b.ptskno, b.ptsgno, stored(b.ptsgsno, 20), b.podatatype};
}

// Each select list must keep the ten columns in the order pageOf() reads them. Each order ends in
// _rid, which settles ties the same way from page to page; otherwise equal line numbers could make
// a record show twice or not at all. Roles without a case here, Sizes among them, have no source.
std::optional<RowSource> sourceOf(ButtonRole role, const Current& c)
{
    const QVariantMap mk{{QStringLiteral("m"), c.menu}, {QStringLiteral("k"), c.kind}};
    const QVariantMap mkg{{QStringLiteral("m"), c.menu}, {QStringLiteral("k"), c.kind}, {QStringLiteral("g"), c.goods}};
    switch (role) {
    case ButtonRole::Menus:
        // Menus have no filter, but the query text needs a condition after WHERE, hence 1 = 1.
        return RowSource{QStringLiteral("tsmname, tsmno, '', '', 0, 0, 0, tsmcolor, tsmbcolor, tsmfont"),
                         QStringLiteral("oi.tsmenu"), QStringLiteral("1 = 1"), QStringLiteral("tsmno, _rid"), {}};
    case ButtonRole::Kinds:
        return RowSource{QStringLiteral("mkdname, tsmno, '', '', pkno, 0, 0, tskcolor, tskbcolor, tskfont"),
                         QStringLiteral("oi.tsmmk"), QStringLiteral("tsmno = :m"), QStringLiteral("line_no, pkno, _rid"),
                         {{QStringLiteral("m"), c.menu}}};
    case ButtonRole::Goods:
        // The goods master's list price, else the menu's, on every page.
        return RowSource{QStringLiteral("m.goodname2, m.tsmno, m.goodno, '', m.pkno, m.kpkno, "
                                        "COALESCE(NULLIF((SELECT g.listprice FROM st.goods g WHERE g.goodno = m.goodno "
                                        "ORDER BY g._rid LIMIT 1), 0), m.listprice), m.tsgcolor, m.tsgbcolor, m.tsgfont"),
                         QStringLiteral("oi.tsmmg m"), QStringLiteral("m.tsmno = :m AND m.kpkno = :k"),
                         QStringLiteral("m.line_no, m.pkno, m._rid"), mk, true};
    // podatatype "0" reads the groups tied to the current goods, filtered by menu, kind and goods
    // number. Any other value reads those tied to the kind, whatever goods is current.
    case ButtonRole::TasteGroups:
        // A group missing from the group names keeps its number and an empty caption.
        if (c.podatatype == u"0")
            return RowSource{QStringLiteral("COALESCE((SELECT s.gtstname FROM oi.tstst s WHERE s.gtstno = t.gtstno "
                                            "ORDER BY s._rid LIMIT 1), ''), t.tsmno, '', t.gtstno, 0, t.kpkno, 0, 0, 0, ''"),
                             QStringLiteral("oi.tsmmgt t"), QStringLiteral("t.tsmno = :m AND t.kpkno = :k AND t.gpkno = :g"),
                             QStringLiteral("t.line_no, t._rid"), mkg};
        return RowSource{QStringLiteral("COALESCE((SELECT s.gtstname FROM oi.tstst s WHERE s.gtstno = t.gtstno "
                                        "ORDER BY s._rid LIMIT 1), ''), t.tsmno, '', t.gtstno, 0, t.kpkno, 0, 0, 0, ''"),
                         QStringLiteral("oi.tsmmkt t"), QStringLiteral("t.tsmno = :m AND t.kpkno = :k"),
                         QStringLiteral("t.line_no, t._rid"), mk};
    case ButtonRole::Tastes:
        // Tastes depend on the group key alone, so the board's ptsgsno must name the group before
        // this row is filled or paged.
        return RowSource{QStringLiteral("tstname, '', '', gtstno, pkno, 0, addprice, gfontcolor, bbackcolor, gfontname"),
                         QStringLiteral("oi.tststm"), QStringLiteral("gtstno = :s"), QStringLiteral("line_no, pkno, _rid"),
                         {{QStringLiteral("s"), c.group}}};
    // Unlike taste groups, package groups carry their caption in their own table and always belong
    // to one goods.
    case ButtonRole::PackageGroups:
        return RowSource{QStringLiteral("pkname, tsmno, '', gtstno, 0, kpkno, 0, 0, 0, ''"), QStringLiteral("oi.tsmmgp"),
                         QStringLiteral("tsmno = :m AND kpkno = :k AND gpkno = :g"), QStringLiteral("line_no, _rid"), mkg};
    case ButtonRole::PackageItems:
        return RowSource{QStringLiteral("pkgoodname, '', '', gtstno, pkno, 0, addprice, gfontcolor, bbackcolor, gfontname"),
                         QStringLiteral("oi.tststgi"), QStringLiteral("gtstno = :s"), QStringLiteral("line_no, pkno, _rid"),
                         {{QStringLiteral("s"), c.group}}};
    default:
        return std::nullopt;
    }
}

// A query that fails counts as 0 records, the same as an empty row.
int countOf(store::Store& st, const RowSource& s)
{
    auto n = st.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(s.from, s.where), s.values);
    return n ? n->toInt() : 0;
}

QList<Record> pageOf(store::Store& st, const RowSource& s, int limit, int offset)
{
    QList<Record> out;
    // A limit of 0 can really come: movePage() asks for n - 1 records, which is none for a row
    // with one button. A failed query below gives the same empty list.
    if (limit <= 0)
        return out;
    QVariantMap v = s.values;
    v.insert(QStringLiteral("lim"), limit);
    v.insert(QStringLiteral("off"), std::max(0, offset));
    // The outer ORDER BY is needed because SQL does not promise that the order of a subselect
    // survives. The same order text fits both levels since the table and the cut page are both
    // called m.
    const QString sql = s.lookupAfterPage
                            ? QStringLiteral("SELECT %1 FROM (SELECT * FROM %2 WHERE %3 ORDER BY %4 LIMIT :lim OFFSET :off) m ORDER BY %4")
                            : QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT :lim OFFSET :off");
    // One arg() call with all four texts replaces the markers in a single pass, so a percent sign
    // inside one of them is not taken for a marker.
    auto q = st.exec(sql.arg(s.select, s.from, s.where, s.order), v);
    if (!q)
        return out;
    while (q->next()) {
        Record r;
        r.caption = q->value(0).toString();
        r.tsmno = q->value(1).toString();
        r.goodno = q->value(2).toString();
        r.gtstno = q->value(3).toString();
        r.pkno = whole(q->value(4));
        r.kpkno = whole(q->value(5));
        r.price = dec(q->value(6));
        r.style = {whole(q->value(7)), whole(q->value(8)), q->value(9).toString()};
        out.append(r);
    }
    return out;
}

// The kind's caption colour and font text, which its goods fall back to.
StoredStyle kindStyle(store::Store& st, const Current& c)
{
    // If a kind number occurs twice in the menu, the record with the lowest _rid gives the style.
    // A missing kind leaves the style at its defaults.
    auto q = st.exec(QStringLiteral("SELECT tskcolor, tskfont FROM oi.tsmmk WHERE tsmno = :m AND pkno = :k ORDER BY _rid LIMIT 1"),
                     {{QStringLiteral("m"), c.menu}, {QStringLiteral("k"), c.kind}});
    StoredStyle s;
    if (q && q->next()) {
        s.caption = whole(q->value(0));
        s.fontText = q->value(1).toString();
    }
    return s;
}

// Clearing a row hides its buttons and pager and resets what the row's
// fills set. `faces`: colours and fonts back to the defaults too (every
// clear but a group row's page back).
void clearRow(ButtonRow& row, const ButtonDefaults& d, bool faces = true)
{
    // page and pageCount are left alone: movePage() clears first and then steps on from the old
    // page number.
    row.pager.visible = false;
    for (RowButton& b : row.buttons) {
        b.visible = false;
        b.sunken = false;
        b.caption.clear();
        switch (row.role) {
        case ButtonRole::Menus:
        case ButtonRole::Kinds:
        case ButtonRole::Goods:
            b.ptsmenuno.clear();
            b.pgoodno.clear();
            b.pgoodname.clear();
            b.ptskno = b.ptsgno = 0;
            b.pprice = Decimal(0);
            b.priceText.clear();
            b.captionColour = b.noteColour = 0;
            b.font = d.defaultFont();
            b.backColour = row.role == ButtonRole::Menus ? d.menuBack : row.role == ButtonRole::Kinds ? d.kindBack : d.goodsBack;
            break;
        case ButtonRole::TasteGroups:
        case ButtonRole::PackageGroups:
            b.ptsmenuno.clear();
            b.ptskno = 0;
            // fillRow() sets no colours or fonts on group buttons, so what is kept here is what
            // the next page shows.
            if (faces) {
                b.captionColour = 0;
                b.font = d.defaultFont();
                b.backColour = d.kindBack;
            }
            break;
        // The option rows: sizes, tastes and package items. Choice and quantity go too, so a
        // button reused for another record does not keep the old one's mark.
        default:
            b.ppkno = 0;
            b.pprice = Decimal(0);
            b.pqty = Decimal(0);
            b.pselect = b.checked = false;
            b.priceText.clear();
            b.noteText.clear();
            b.font = d.defaultFont();
            b.captionColour = 0;
            b.backColour = d.optionBack;
            break;
        }
    }
}

// The option window whose choice marks the tastes and package items shown.
struct Marks {
    const OptionWindow* window = nullptr;
};

// Puts the records on buttons 1, 2, … with the row's captions, properties
// and faces; the pager shows while the row has more than one page and the
// page holds a record.
void fillRow(store::Store& st, OrderingBoard& board, ButtonRow& row, const QList<Record>& records, Marks marks)
{
    const ButtonDefaults& d = board.defaults;
    // The kind's style is fetched once for the whole page, and only when goods are filled and the
    // font mark is on; other fills are spared the query.
    const StoredStyle kind = row.role == ButtonRole::Goods && d.fontMark ? kindStyle(st, currentOf(board)) : StoredStyle{};
    row.pager.visible = row.pageCount > 1 && !records.isEmpty();
    // The pager's mode names the row it pages: the first row of its window 1, then 2 and 3.
    row.pager.ppmode = row.role == ButtonRole::Menus ? 1
                     : row.role == ButtonRole::Kinds || row.role == ButtonRole::TasteGroups || row.role == ButtonRole::PackageGroups ? 2
                                                                                                                                       : 3;
    // Buttons beyond the last record are not touched here. They are hidden only because both
    // callers run clearRow() first.
    for (int i = 0; i < records.size() && i < row.n(); ++i) {
        const Record& r = records[i];
        RowButton& b = row.buttons[i];
        b.visible = true;
        b.caption = r.caption.trimmed();
        switch (row.role) {
        case ButtonRole::Menus:
        case ButtonRole::Kinds:
            // menuTouch() and kindTouch() copy these keys back to the board, so the button must
            // carry the key of its own record.
            b.ptsmenuno = r.tsmno;
            b.ptskno = row.role == ButtonRole::Kinds ? r.pkno : 0;
            if (d.fontMark)
                applyStoredStyle(b, r.style, d.fontString, row.role == ButtonRole::Menus ? d.menuBack : d.kindBack, false);
            break;
        case ButtonRole::Goods: {
            b.pgoodname = b.caption;
            b.pgoodno = r.goodno;
            b.ptsmenuno = r.tsmno;
            b.ptskno = r.kpkno;
            b.ptsgno = r.pkno;
            b.pprice = r.price;
            // A price of 0 shows no price line at all rather than "$0".
            b.priceText = r.price.isZero() ? QString() : u'$' + plainNumber(r.price);
            if (d.fontMark) {
                // The goods' own colour wins over its kind's; the back colour never comes from the kind.
                StoredStyle s = r.style;
                if (!colourSet(s.caption))
                    s.caption = kind.caption;
                if (s.fontText.trimmed().isEmpty())
                    s.fontText = kind.fontText;
                applyStoredStyle(b, s, d.fontString, d.goodsBack, true);
            }
            break;
        }
        case ButtonRole::TasteGroups:
        case ButtonRole::PackageGroups:
            b.ptsgsno = r.gtstno;
            b.pprice = Decimal(0);
            break;
        default: {
            // Option rows outside an option window have nothing chosen.
            static const OptionWindow none;
            const OptionWindow& w = marks.window ? *marks.window : none;
            b.ppkno = r.pkno;
            b.pprice = r.price;
            // 1 marks a taste and 2 a package item; sizes get 0 in openSizesAndTastes().
            // refreshOption() chooses the form of the price text by it.
            b.pmode = row.role == ButtonRole::Tastes ? 1 : 2;
            if (w.itemColours)
                applyStoredStyle(b, r.style, QString(), d.optionBack, false);
            // The key joins the current group with the record's number, since numbers are looked
            // up within a group. ptsgsno must therefore already be the group of these records, or
            // the marks would land on the wrong buttons.
            const QString k = optionKey(board.ptsgsno, r.pkno);
            if (row.role == ButtonRole::Tastes) {
                b.pselect = memo::holds(w.choice.lcOmemo, k);
            } else {
                b.pselect = memo::holds(w.choice.lcPmemo, k);
                // An option that is not chosen gets quantity 0, which refreshOption() shows as no
                // quantity text.
                b.pqty = b.pselect ? Decimal(memo::packageQty(w.choice.lcPmemo, k)) : Decimal(0);
            }
            // Comes last because it builds the texts from the pmode, pprice, pselect and pqty set
            // above.
            refreshOption(b, w);
            break;
        }
        }
    }
    ++row.refreshes;
}

// A row's first fill: counts the records, stores the page count, shows page 1.
// Answers the first record shown, if any.
std::optional<Record> firstFill(store::Store& st, OrderingBoard& board, ButtonRole role, Marks marks)
{
    ButtonRow& row = board.row(role);
    // Clearing comes before the source is looked up, so a role without a source ends as an empty
    // row instead of keeping old buttons.
    clearRow(row, board.defaults);
    const std::optional<RowSource> s = sourceOf(role, currentOf(board));
    if (!s)
        return std::nullopt;
    // The count must come before the page query: the page count decides how many records the first
    // page asks for, and in fillRow() whether the pager shows.
    row.pageCount = pages::count(countOf(st, *s), row.n());
    row.page = 1;
    const QList<Record> records = pageOf(st, *s, pages::firstFill(row.pageCount, row.n()), 0);
    fillRow(st, board, row, records, marks);
    if (records.isEmpty())
        return std::nullopt;
    // Callers make this record the current one. An empty answer leaves the board's key as it was.
    return records.first();
}

// Moves a row one page and refills it. The current keys on the board stay as they are: paging only
// shows other records and chooses none. The page count is the one from the last first fill and is
// not counted again here. A row the board lacks, and the sizes, which have no pages, only raise
// the board's refresh count.
void movePage(store::Store& st, OrderingBoard& board, ButtonRole role, bool forward, Marks marks)
{
    if (!board.has(role) || role == ButtonRole::Sizes) {
        ++board.refreshes;
        return;
    }
    ButtonRow& row = board.row(role);
    // A group row's page back keeps the faces its buttons had.
    const bool groups = role == ButtonRole::TasteGroups || role == ButtonRole::PackageGroups;
    clearRow(row, board.defaults, forward || !groups);
    row.page = forward ? pages::forward(row.page, row.pageCount) : pages::back(row.page);
    // Keeps the page number at 1 or more, as the offset is worked out from it.
    if (row.page < 1)
        row.page = 1;
    // One place fewer than the row has, because the pager covers the last: a row of 35 buttons
    // asks for 34 records.
    if (const std::optional<RowSource> s = sourceOf(role, currentOf(board)))
        fillRow(st, board, row, pageOf(st, *s, row.n() - 1, pages::offset(row.page, row.n())), marks);
    ++board.refreshes;
}

} // namespace

// Fits the text to the width and drops the trailing spaces, so padded and unpadded spellings of a
// key compare equal: "A1" and "A1" with spaces after it both give "A1". Text of spaces alone gives
// an empty key.
QString storedKey(const QString& text, int width)
{
    QString k = fixedWidth(text, width);
    while (k.endsWith(u' '))
        k.chop(1);
    return k;
}

// A value that cannot be read as a number becomes 0, so callers cannot tell it from a stored 0.
Decimal storedDecimal(const QVariant& v) { return store::decimalOfValue(v).value_or(Decimal(0)); }

// Goes through Decimal, so a whole number stored as a decimal or as text is read as well; what
// cannot be read becomes 0 here too.
int storedWhole(const QVariant& v) { return int(storedDecimal(v).rounded(0).units()); }

// Drops zeros only behind a decimal point: "45.50" becomes "45.5" and "45.00" becomes "45", but
// "100" stays as it is.
QString plainNumber(const Decimal& d)
{
    QString s = d.toString();
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

// Run this before the window's rows are filled: fillRow() reads itemColours and refreshOption()
// reads currency, and neither looks at the marks again.
void readOptionMarks(OptionWindow& w, const TouchMarks& marks)
{
    w.itemColours = marks.read('6', 55, 1) == u"1";
    w.currency = currencyWord(marks);
}

// Lists the menus without choosing one: the first record is ignored and the board's current menu
// stays.
void fillMenus(store::Store& st, OrderingBoard& board)
{
    if (board.has(ButtonRole::Menus))
        firstFill(st, board, ButtonRole::Menus, {});
    ++board.refreshes;
}

// The steps build on each other. The kinds are queried with the menu just stored, and the goods
// with that menu and the kind just stored, so ptskno must be set before the goods are filled. A
// button number outside the row changes nothing.
void menuTouch(store::Store& st, OrderingBoard& board, int button)
{
    ButtonRow& menus = board.row(ButtonRole::Menus);
    if (button < 1 || button > menus.n())
        return;
    board.ptsmenuno = menus.at(button).ptsmenuno;
    // A menu without kinds keeps the kind that was current.
    if (const std::optional<Record> first = firstFill(st, board, ButtonRole::Kinds, {}))
        board.ptskno = first->pkno;
    // If the kind has no goods, ptsgno keeps its earlier value.
    if (const std::optional<Record> first = firstFill(st, board, ButtonRole::Goods, {}))
        board.ptsgno = first->pkno;
    ++board.refreshes;
}

void kindTouch(store::Store& st, OrderingBoard& board, int button)
{
    ButtonRow& kinds = board.row(ButtonRole::Kinds);
    if (button < 1 || button > kinds.n())
        return;
    // A kind button carries the menu it was read from, so the board's menu is set along with the
    // kind before the goods are queried.
    board.ptsmenuno = kinds.at(button).ptsmenuno;
    board.ptskno = kinds.at(button).ptskno;
    if (const std::optional<Record> first = firstFill(st, board, ButtonRole::Goods, {}))
        board.ptsgno = first->pkno;
    ++board.refreshes;
}

// Fills the sizes and taste groups for the board's current menu, kind and goods, so those keys
// must be set first. A row the board does not have is passed over.
void openSizesAndTastes(store::Store& st, OptionWindow& w)
{
    OrderingBoard& b = w.board;
    if (b.has(ButtonRole::Sizes)) {
        ButtonRow& sizes = b.row(ButtonRole::Sizes);
        clearRow(sizes, b.defaults);
        // Sizes have no pages: the query takes at most as many records as there are buttons, and
        // clearRow() has already hidden the pager.
        sizes.pageCount = sizes.page = 0;
        auto q = st.exec(QStringLiteral("SELECT pkno, sizename, listprice FROM oi.tsmmgs WHERE tsmno = :m AND kpkno = :k AND gpkno = :g "
                                        "ORDER BY line_no, pkno, _rid LIMIT :lim"),
                         {{QStringLiteral("m"), stored(b.ptsmenuno, 10)}, {QStringLiteral("k"), b.ptskno},
                          {QStringLiteral("g"), b.ptsgno}, {QStringLiteral("lim"), sizes.n()}});
        for (int i = 1; q && q->next() && i <= sizes.n(); ++i) {
            RowButton& s = sizes.at(i);
            s.visible = true;
            s.caption = q->value(1).toString().trimmed();
            s.ppkno = whole(q->value(0));
            s.pprice = dec(q->value(2));
            s.pmode = 0;
            // The chosen size is kept as its number in text. The test for empty text is needed
            // because toInt() turns empty text into 0, which would mark a size numbered 0 though
            // nothing is chosen.
            s.pselect = !w.choice.lcSmemo.trimmed().isEmpty() && s.ppkno == w.choice.lcSmemo.trimmed().toInt();
            refreshOption(s, w);
        }
        ++sizes.refreshes;
    }
    if (b.has(ButtonRole::TasteGroups)) {
        firstFill(st, b, ButtonRole::TasteGroups, {});
        // After the fill, button 1 is visible only if a group was found. The first group is then
        // opened as if touched, so its tastes show at once; without groups, the tastes left from
        // an earlier goods are cleared away.
        if (b.row(ButtonRole::TasteGroups).at(1).visible)
            tasteGroupTouch(st, w, 1);
        else if (b.has(ButtonRole::Tastes))
            clearRow(b.row(ButtonRole::Tastes), b.defaults);
    }
    ++b.refreshes;
}

// Works like the taste part above, for packages: fills the groups, opens the first, or clears the
// items when there is none.
void openPackage(store::Store& st, OptionWindow& w)
{
    OrderingBoard& b = w.board;
    if (!b.has(ButtonRole::PackageGroups))
        return;
    firstFill(st, b, ButtonRole::PackageGroups, {});
    if (b.row(ButtonRole::PackageGroups).at(1).visible)
        packageGroupTouch(st, w, 1);
    else if (b.has(ButtonRole::PackageItems))
        clearRow(b.row(ButtonRole::PackageItems), b.defaults);
    ++b.refreshes;
}

namespace {

void groupItems(store::Store& st, OptionWindow& w, ButtonRole items, const QString& gtstno)
{
    OrderingBoard& b = w.board;
    if (!b.has(items))
        return;
    // Must be set before the fill, which reads it both to select the items and to find their
    // marks. Tastes and package items share this one key, so it names whichever group was opened
    // last.
    b.ptsgsno = gtstno;
    // The group's items start on their first page whichever page they were on.
    if (const std::optional<Record> first = firstFill(st, b, items, {&w}))
        b.ptsgxno = first->pkno;
}

// Opens the group on a button by the key that fillRow() left there. Only the items row is
// refilled, so the group row, and the key handed on by reference from it, stay unchanged
// meanwhile.
void groupTouch(store::Store& st, OptionWindow& w, ButtonRole groups, ButtonRole items, int button)
{
    OrderingBoard& b = w.board;
    if (!b.has(groups) || !b.has(items))
        return;
    ButtonRow& row = b.row(groups);
    if (button < 1 || button > row.n())
        return;
    groupItems(st, w, items, row.at(button).ptsgsno);
    ++row.at(button).refreshes;
}

} // namespace

void tasteGroupTouch(store::Store& st, OptionWindow& w, int button)
{
    groupTouch(st, w, ButtonRole::TasteGroups, ButtonRole::Tastes, button);
}

void packageGroupTouch(store::Store& st, OptionWindow& w, int button)
{
    groupTouch(st, w, ButtonRole::PackageGroups, ButtonRole::PackageItems, button);
}

// Opens a group by its key, so the group need not be on the page shown, nor the board have a group
// row.
void tasteGroupTouch(store::Store& st, OptionWindow& w, const QString& gtstno)
{
    groupItems(st, w, ButtonRole::Tastes, gtstno);
}

void packageGroupTouch(store::Store& st, OptionWindow& w, const QString& gtstno)
{
    groupItems(st, w, ButtonRole::PackageItems, gtstno);
}

// The two board versions pass no option window, so options they fill show as not chosen. Page an
// option window's rows through the versions below, which bring its marks along.
void pageBack(store::Store& st, OrderingBoard& board, ButtonRole role) { movePage(st, board, role, false, {}); }
void pageForward(store::Store& st, OrderingBoard& board, ButtonRole role) { movePage(st, board, role, true, {}); }
void pageBack(store::Store& st, OptionWindow& w, ButtonRole role) { movePage(st, w.board, role, false, {&w}); }
void pageForward(store::Store& st, OptionWindow& w, ButtonRole role) { movePage(st, w.board, role, true, {&w}); }

// Rebuilds an option button's texts from its values, so call it after changing pprice, pqty or
// pselect. A size (pmode 0) shows its full price with the currency, even when it is 0. Other
// options show what they add: a price of 5 without decimals gives "+5", a quantity of 2 gives
// "X2", and 0 gives no text.
void refreshOption(RowButton& b, const OptionWindow& w)
{
    if (b.pmode == 0)
        b.priceText = currencyPriceText(w.currency, b.pprice, w.cPridec);
    else if (b.pprice.isZero())
        b.priceText.clear();
    else
        b.priceText = u'+' + b.pprice.toString(w.cPridec);
    b.noteText = b.pqty.isZero() ? QString() : u'X' + b.pqty.toString(w.cQtydec);
    b.checked = b.pselect;
    ++b.refreshes;
}

} // namespace vn::touch
