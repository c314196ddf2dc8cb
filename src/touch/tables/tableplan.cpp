/*
 * Keeps the tiles of one area in step with the database and carries out what a touch on a tile
 * means under the current command. `touch` either acts at once (order, move, split) or gathers
 * tables in `pPklist` for a later `clearChosen`, `keepChosen` or `bindChosen`, which write inside
 * a transaction and then read the tiles afresh. Tables live in one of two stores: a row each in
 * `oi.tstable`, or up to 25 numbered places in one `oi.tstablea` record when `areaTiles` is set.
 * The timer stops while a touch is at work and restarts when it is done; a refused area read
 * leaves it stopped.
 */
#include "touch/tables/tableplan.h"

#include "core/globals.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "touch/channelreads.h"
#include "touch/sales/touchhost.h"
#include "touch/sales/touchsave.h"
#include "touch/tables/tabledialogs.h"
#include "touch/touchsettings.h"
#include "store/decimalvalue.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdlib>

namespace vn::touch {

using store::Decimal;
using store::Result;
using store::Status;

namespace {

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// A value that cannot be read as a decimal counts as zero, so one bad column does not fail the
// whole row.
Decimal decimal(const QVariant& v) { return store::decimalOfValue(v).value_or(Decimal(0)); }

// Takes a real date value or ISO text, whichever the column delivers. Other text gives an invalid
// date, which `seatedMinutes` treats as today.
QDate dateOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate();
    return QDate::fromString(v.toString().trimmed(), Qt::ISODate);
}

// The way back from `dateOf`: ISO text for a valid date, an empty string for an invalid one.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

// Goes through Decimal so that a number delivered as text such as 3.00 still gives 3, where a
// plain integer conversion of the text would fail. A stored 3.6 is rounded to 4.
int whole(const QVariant& v) { return int(decimal(v).rounded(0).toString(0).toLongLong()); }

// The kept and paid states refuse being bound; a plain bind refuses dining too.
bool bindRefuses(const QString& state, bool forPayment)
{
    return state == kTableKept || state == kTablePaid || (!forPayment && state == kTableDining);
}

// A place's field of an area record, e.g. ttime7; the stem is ours, the
// place a number 1..25, so the name never carries outside text.
QString placeField(const char* stem, int k) { return QLatin1String(stem) + QString::number(k); }

// `Row::of` reads these columns by position. A column added, dropped or moved here needs the same
// change there, or the fields after it take their neighbours' values.
const char* const kRowFields =
    "areano, pkno, line_no, tableno, tablename, tbtype, tbtop, tbleft, tbwidth, tbheight, tbcolor, tbfont, tbpamt, "
    "nowcond, intime, indate, inpeople, tamount, prncond, usetime, tablebind, btableno, opmark, opuser, opstamp, "
    "savemark, vnmark, mpkno, mtableno, sonmark, acttop, actleft, actwidth, actheight";

} // namespace

// One record of `oi.tstable`, its text trimmed. `tablebind` is 1 for a table bound with others and
// 2 for a table of a split. `btableno` names the main table of a binding and is blank on the main
// table itself. While `vnmark` is 1 the table belongs to a split, `mpkno` holds the pkno of the
// table that was split, and the `act` fields hold the place within the split beside the table's
// own `tb` place.
struct TablePlan::Row {
    QString areano;
    int pkno = 0, line_no = 0;
    QString tableno, tablename;
    int tbtype = 0, tbtop = 0, tbleft = 0, tbwidth = 0, tbheight = 0, tbcolor = 0;
    QString tbfont;
    Decimal tbpamt{0};
    QString nowcond, intime;
    QDate indate;
    int inpeople = 0;
    Decimal tamount{0};
    int prncond = 0, usetime = 0, tablebind = 0;
    QString btableno;
    int opmark = 0;
    QString opuser, opstamp;
    int savemark = 0, vnmark = 0, mpkno = 0;
    QString mtableno;
    int sonmark = 0, acttop = 0, actleft = 0, actwidth = 0, actheight = 0;

    static Row of(const QSqlQuery& q)
    {
        Row r;
        int i = 0;
        r.areano = trimmed(q.value(i++));
        r.pkno = whole(q.value(i++));
        r.line_no = whole(q.value(i++));
        r.tableno = trimmed(q.value(i++));
        r.tablename = trimmed(q.value(i++));
        r.tbtype = whole(q.value(i++));
        r.tbtop = whole(q.value(i++));
        r.tbleft = whole(q.value(i++));
        r.tbwidth = whole(q.value(i++));
        r.tbheight = whole(q.value(i++));
        r.tbcolor = whole(q.value(i++));
        r.tbfont = trimmed(q.value(i++));
        r.tbpamt = decimal(q.value(i++));
        r.nowcond = trimmed(q.value(i++));
        r.intime = trimmed(q.value(i++));
        r.indate = dateOf(q.value(i++));
        r.inpeople = whole(q.value(i++));
        r.tamount = decimal(q.value(i++));
        r.prncond = whole(q.value(i++));
        r.usetime = whole(q.value(i++));
        r.tablebind = whole(q.value(i++));
        r.btableno = trimmed(q.value(i++));
        r.opmark = whole(q.value(i++));
        r.opuser = trimmed(q.value(i++));
        r.opstamp = trimmed(q.value(i++));
        r.savemark = whole(q.value(i++));
        r.vnmark = whole(q.value(i++));
        r.mpkno = whole(q.value(i++));
        r.mtableno = trimmed(q.value(i++));
        r.sonmark = whole(q.value(i++));
        r.acttop = whole(q.value(i++));
        r.actleft = whole(q.value(i++));
        r.actwidth = whole(q.value(i++));
        r.actheight = whole(q.value(i++));
        return r;
    }
    // Where the table stands: its place in the split while split.
    QRect geometry() const
    {
        // A split table whose `act` size is not positive falls back to its own place.
        if (vnmark == 1 && actwidth > 0 && actheight > 0)
            return QRect(actleft, acttop, actwidth, actheight);
        return QRect(tbleft, tbtop, tbwidth, tbheight);
    }
};

// Gathers the stored settings into plain fields once, so that the plan's methods work from
// `m_settings` and need no TouchSettings.
PlanSettings planSettings(const core::Globals& g, const TouchSettings& ts)
{
    PlanSettings s;
    s.areaTiles = ts.areaTablePlan();
    // Text that is no number gives a rate of 0, and `shownAmount` then leaves amounts as they are.
    s.serviceRate = Decimal::parse(ts.position(QStringLiteral("7"), 258, 5).trimmed()).value_or(Decimal(0));
    s.showAmount = ts.is(QStringLiteral("7"), 340, u'1');
    s.compactSplitTiles = ts.is(QStringLiteral("7"), 350, u'0');
    s.warnPercent = ts.number(QStringLiteral("8"), 358, 2);
    s.warnPercent2 = ts.number(QStringLiteral("8"), 360, 2);
    s.staffByCheckForm = ts.is(QStringLiteral("8"), 369, u'0');
    s.checkFormPicker = !ts.is(QStringLiteral("7"), 323, u'0');
    s.occupancyCheck = !ts.is(QStringLiteral("0"), 186, u'!');
    s.customerDisplay = ts.is(QStringLiteral("3"), 91, u'2');
    s.english = g.english();
    s.amountDecimals = ts.number(QStringLiteral("m"), 252, 1);
    s.staleMinutes = ts.claimStaleMinutes();
    // The station's name, or this run of the program when the setting asks
    // for runs rather than computers.
    s.station = ts.is(QStringLiteral("0"), 96, u'!') || g._xsysrunid.trimmed().isEmpty() ? ts.station() : g._xsysrunid.trimmed();
    s.user = g._xnowuser;
    s.saveColour = ts.colourAt(tsj_397_savecolor, s.saveColour);
    s.useColour = ts.colourAt(tsj_406_usecolor, s.useColour);
    s.payColour = ts.colourAt(tsj_415_paycolor, s.payColour);
    s.emptyColour = ts.colourAt(tsj_424_emptycolor, s.emptyColour);
    s.combColour = ts.colourAt(tsj_433_combcolor, s.combColour);
    return s;
}

TablePlan::TablePlan(store::Store& st, PlanSettings settings, TableDialogs& dialogs)
    : m_st(st), m_settings(std::move(settings)), m_dialogs(dialogs)
{
}

// ---- small helpers -------------------------------------------------------------------

QString TablePlan::text(const char* chinese, const char* english) const { return store::uiText(m_settings.english, chinese, english); }

// With an English screen the Chinese text is still shown when the caller gives no English one.
void TablePlan::tell(const QString& chinese, const QString& english)
{
    m_dialogs.tell(m_settings.english && !english.isEmpty() ? english : chinese);
}

bool TablePlan::ask(const QString& question) { return m_dialogs.ask(question); }

// Builds a fresh reader for one touch, its messages going out through the plan's dialogs.
// `moveTouch` hands the same one to `areaMove` and asks it afterwards whether a read was refused,
// so the two must share it.
ChannelReads TablePlan::channel()
{
    return ChannelReads([this](const QString& m) { m_dialogs.tell(m); });
}

// `m_timer` is set even with no hook attached, so the plan's own record of the timer does not
// depend on a screen.
void TablePlan::restartTimer()
{
    m_timer = true;
    if (hooks.timer)
        hooks.timer(true);
}

void TablePlan::stopTimer()
{
    m_timer = false;
    if (hooks.timer)
        hooks.timer(false);
}

// Year first and zero-padded, so that comparing two stamps as text also orders them by time:
// 09:05:00 sorts before 12:20:00 on the same day. The stale checks in SQL and in `clearChosen`
// depend on this; another format would break them.
QString TablePlan::stamp(const QDateTime& t) const { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The pointer leads into `m_tiles` and holds only until `refresh` or `showArea` replaces the list.
// It is null when no tile has the number.
PlanTile* TablePlan::tileAt(int pkno)
{
    for (PlanTile& t : m_tiles)
        if (t.ppkno == pkno)
            return &t;
    return nullptr;
}

const PlanTile* TablePlan::tile(int pkno) const { return const_cast<TablePlan*>(this)->tileAt(pkno); }

void TablePlan::mark(int pkno, TileMark m)
{
    if (PlanTile* t = tileAt(pkno))
        t->mark = m;
}

// Commas are put around both the list and the number so that only a whole entry matches. In
// ",13,5" a search for 3 looks for ",3," and finds nothing, while 5 is found.
bool TablePlan::inList(const QString& list, int n)
{
    return QString(u',' + list.trimmed() + u',').contains(QString(u',' + QString::number(n) + u','));
}

// The touches append a comma and a number even to an empty list, so it starts with a comma; the
// empty part before it is skipped. Parts that are no number and repeats are dropped too: ",7,12,7"
// gives 7 and 12, in the order touched.
QList<int> TablePlan::listed(const QString& list)
{
    QList<int> out;
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && !out.contains(n))
            out.append(n);
    }
    return out;
}

// Adds the service rate, a percentage, to an amount for display. At rate 10 an amount of 200
// becomes 200 * (1 + 10 * 0.01) = 220, rounded to `decimals`. A paid table's amount, or any amount
// at rate 0, comes back as stored and is not rounded.
Decimal TablePlan::shownAmount(const Decimal& amount, const QString& state, const Decimal& rate, int decimals)
{
    if (state == kTablePaid || rate == Decimal(0))
        return amount;
    return (amount * (Decimal(1) + rate * Decimal::parse(u"0.01").value())).rounded(decimals);
}

// Expects the time as HH:mm, the hour in the first two characters and the minutes in the fourth
// and fifth. Seated at 18:30, a table has 90 minutes at 20:00. Without a valid date today is
// taken, so a time later than now gives a negative count.
qint64 TablePlan::seatedMinutes(const QDate& date, const QString& time, const QDateTime& now)
{
    const QTime t(time.left(2).toInt(), time.mid(3, 2).toInt());
    const QDateTime seated(date.isValid() ? date : now.date(), t);
    return seated.secsTo(now) / 60;
}

// A failed query gives an empty list, the same answer as no areas at all. DISTINCT is needed for
// `oi.tstable`, which has a row for each table and so repeats its area.
QStringList TablePlan::areas() const
{
    QStringList out;
    const QString sql = m_settings.areaTiles ? QStringLiteral("SELECT areano FROM oi.tstablea WHERE areano <> '' ORDER BY areano")
                                             : QStringLiteral("SELECT DISTINCT areano FROM oi.tstable WHERE areano <> '' ORDER BY areano");
    auto q = m_st.exec(sql);
    if (q)
        while (q->next())
            out.append(trimmed(q->value(0)));
    return out;
}

// ---- reading and drawing --------------------------------------------------------------

Result<QList<TablePlan::Row>> TablePlan::readRows(const QString& where, const QVariantMap& params) const
{
    // A condition passed in must begin with AND and bring its own ORDER BY; an empty one gets the
    // plan's usual order, by line_no and then pkno. The area is put in last, so it replaces any
    // `area` in the caller's map and the rows are those of the area now shown.
    QVariantMap v = params;
    v.insert(QStringLiteral("area"), pnowareano.trimmed());
    auto q = m_st.exec(QStringLiteral("SELECT %1 FROM oi.tstable WHERE areano = :area%2")
                           .arg(QLatin1String(kRowFields), where.isEmpty() ? QStringLiteral(" ORDER BY line_no, pkno") : u' ' + where),
                       v);
    if (!q)
        return q.status();
    QList<Row> rows;
    while (q->next())
        rows.append(Row::of(*q));
    return rows;
}

// Looks for an open order by the table's number. Clearing, undoing a split and removing a table
// ask this first, because the order is tied to its table only through `deskno` and would be left
// without one.
Result<bool> TablePlan::holdsOrder(const QString& tableno) const
{
    auto n = m_st.scalar(QStringLiteral("SELECT COUNT(*) FROM oi.toutp WHERE deskno = :t"), {{QStringLiteral("t"), tableno}});
    if (!n)
        return n.status();
    return n->toInt() > 0;
}

// A row that is gone is reported as a failure with an empty message. Callers rely on that: they
// take an empty message to mean that the table was removed and any other message as a failed read,
// so a text added here would change what they do.
Result<TablePlan::Row> TablePlan::readRow(int pkno) const
{
    auto rows = readRows(QStringLiteral("AND pkno = :p"), {{QStringLiteral("p"), pkno}});
    if (!rows)
        return rows.status();
    if (rows->isEmpty())
        return Result<Row>::fail(QString());
    return rows->first();
}

// Works out the time bar and the two warning lights from the seat time. They are reset first, so a
// table without a seat time or without a `usetime` shows no bar and no light.
void TablePlan::timeBar(PlanTile& t, const QString& intime, const QDate& indate, int usetime) const
{
    t.barWidth = 0;
    t.share = 0;
    t.notelight = t.notelight2 = false;
    if (intime.trimmed().isEmpty() || usetime <= 0)
        return;
    const qint64 minutes = seatedMinutes(indate, intime, clock());
    // The share in ten-thousandths, truncated, so that a share of exactly
    // the warning level does not light it.
    const qint64 share = std::llabs(minutes * 10000 / usetime);
    t.share = double(share) / 10000.0;
    t.barWidth = int(qint64(t.geometry.width()) * share / 10000);
    // Without a setting the first light comes on above 80 percent, 8000 in ten-thousandths. For a
    // table of 90 minutes, 72 minutes give 72 * 10000 / 90 = 8000 and no light; 73 minutes give
    // 8111 and the light.
    const qint64 warn1 = m_settings.warnPercent > 0 ? qint64(m_settings.warnPercent) * 100 : 8000;
    t.notelight = share > warn1;
    // The second light has no default level: a setting of 0 keeps it off.
    t.notelight2 = m_settings.warnPercent2 > 0 && share > qint64(m_settings.warnPercent2) * 100;
}

// Builds the tile anew from its row, so nothing of the former state lingers. Only the mark is
// carried over, since it belongs to the user's selection and is not in the database.
void TablePlan::draw(PlanTile& t, const Row& r, const Row* split) const
{
    const TileMark keep = t.mark;
    t = PlanTile{};
    t.mark = keep;
    t.ppkno = r.pkno;
    t.pnowtableno = r.tableno;
    t.tablename = r.tablename;
    t.pnowcond = r.nowcond;
    t.pbtableno = r.btableno;
    t.ptablebind = r.tablebind;
    t.pusetime = r.usetime;
    t.geometry = r.geometry();
    // A row stored without a size would give a tile that cannot be seen or touched, so 120 by 90
    // stands in for it at the same corner.
    if (t.geometry.width() <= 0 || t.geometry.height() <= 0)
        t.geometry.setSize(QSize(120, 90));
    t.tbtype = r.tbtype;
    applyFontText(r.tbfont, t.font);
    t.caption = r.tablebind == 2 ? r.tableno : r.tableno + r.tablename;
    t.tbintime = r.intime;
    QString guests = QString::number(r.inpeople) + QStringLiteral("人");
    // The amount follows the guests on the same line and is left out while it is zero. Four guests
    // and 200 at a service rate of 10 show as 4人$220.
    if (m_settings.showAmount && r.tamount != Decimal(0))
        guests += u'$' + shownAmount(r.tamount, r.nowcond, m_settings.serviceRate, m_settings.amountDecimals).toString(m_settings.amountDecimals);
    t.tbinpno = guests;
    t.tbnowcond = r.nowcond;
    t.showsState = !(r.tablebind == 2 && m_settings.compactSplitTiles);
    // A table's own colour counts only above 0 and shows only where no state colour is chosen
    // below.
    const int own = r.tbcolor > 0 ? r.tbcolor : m_settings.emptyColour;
    // The state decides before the table's own colour. An awaiting table takes the in-use colour,
    // except a table of a split, which keeps its own.
    if (r.nowcond == kTableKept)
        t.colour = m_settings.saveColour;
    else if (r.nowcond == kTableDining || (r.nowcond == kTableAwaiting && r.tablebind != 2))
        t.colour = m_settings.useColour;
    else if (r.nowcond == kTablePaid)
        t.colour = m_settings.payColour;
    else
        t.colour = own;
    timeBar(t, r.intime, r.indate, split ? split->usetime : r.usetime);
    t.prnlight = !r.intime.isEmpty() && r.prncond == 1;
    // Only a set `opmark` names an operator, so a name left in the row with `opmark` 0 is not
    // shown.
    t.opuser = r.opmark == 1 ? r.opuser : QString();
}

// A pkno is looked up within one area, so what was picked or gathered in the old area must not
// survive the change. The tiles are emptied before `refresh`, because `refresh` carries marks over
// by pkno and would otherwise mark the new area's table of the same number.
Status TablePlan::showArea(const QString& area)
{
    pnowareano = area.trimmed();
    m_tiles.clear();
    pPklist.clear();
    paddtableno.clear();
    paddtablepk = 0;
    poldpkno = 0;
    pprepkno = 0;
    pOldtableno.clear();
    pOldtradeno.clear();
    return refresh();
}

// The new list is built aside and put in place only once the rows are read, so a failed read
// leaves the old tiles standing. Marks are taken over by pkno. Tile pointers and references from
// before this call are dead after it.
Status TablePlan::refresh()
{
    if (m_settings.areaTiles)
        return showAreaTiles();
    auto rows = readRows(QString(), {});
    if (!rows)
        return rows.status();
    QList<PlanTile> tiles;
    for (const Row& r : *rows) {
        PlanTile t;
        if (const PlanTile* old = tileAt(r.pkno))
            t.mark = old->mark;
        draw(t, r);
        tiles.append(t);
    }
    m_tiles = tiles;
    return Status::ok();
}

// Starts a command with nothing gathered, so that tables picked for one command cannot be acted on
// by the next. Code that still needs `pPklist` or `paddtablepk` must read them before calling
// this, as `clearChosen` and `bindChosen` do. The table picked for set-up, `pprepkno`, is left
// alone.
void TablePlan::setCommand(PlanCommand c)
{
    for (PlanTile& t : m_tiles)
        t.mark = TileMark::None;
    pcmdtype = int(c);
    pPklist.clear();
    paddtableno.clear();
    paddtablepk = 0;
    poldpkno = 0;
    pOldtableno.clear();
    pOldtradeno.clear();
    restartTimer();
}

// Drops the command but, unlike `setCommand`, keeps the marks and the gathered tables. `moveTouch`
// counts on that when a refused target leaves the source chosen.
void TablePlan::resetCommand()
{
    pcmdtype = 0;
    restartTimer();
}

// ---- the touch -------------------------------------------------------------------------

bool TablePlan::touch(int pkno)
{
    // A number that is no longer among the tiles is ignored, and the touch still answers true.
    PlanTile* t = tileAt(pkno);
    if (!t)
        return true;
    // Comes before the set-up branch, so a paid table cannot be picked for set-up either; only the
    // clear command gets past this line.
    if (t->pnowcond.trimmed() == kTablePaid && pcmdtype != int(PlanCommand::Clear)) {
        tell(QStringLiteral("S  請先清桌後,再行點餐!"));
        return false;
    }
    if (prunmode >= 1) {
        setupTouch(*t);
        return true;
    }
    // From here on the touch owns the timer. Paths that finish their work start it again through
    // `restartTimer`, `resetCommand` or `afterOrder`, while gathering tables to clear, keep or
    // bind leaves it stopped until `setCommand` runs.
    stopTimer();
    // The area tiles know ordering, clearing and moving; under another command a touch on them
    // changes nothing.
    if (m_settings.areaTiles) {
        switch (PlanCommand(pcmdtype)) {
        case PlanCommand::Order: return areaOrderTouch(*t);
        case PlanCommand::Clear: clearTouch(*t); break;
        case PlanCommand::Move: return moveTouch(*t);
        default: break;
        }
        return true;
    }
    switch (PlanCommand(pcmdtype)) {
    // Ordering can end long after this call returns, since the order screen reports its closing
    // through a callback.
    case PlanCommand::Order: return orderTouch(*t);
    case PlanCommand::Clear: clearTouch(*t); break;
    case PlanCommand::Keep: keepTouch(*t); break;
    case PlanCommand::Move: moveTouch(*t); break;
    case PlanCommand::Split: splitTouch(*t); break;
    case PlanCommand::Bind:
    case PlanCommand::BindForPayment: bindTouch(*t); break;
    }
    return true;
}

// Picks one table for set-up and copies its values into `getkey`, from where `saveLayoutFields`
// reads them back. The previous pick loses its mark first, so one table at most is picked. While
// `pTablesize` or `pTablemove` is set the touch is ignored and the pick stays.
void TablePlan::setupTouch(PlanTile& t)
{
    if (pTablesize || pTablemove)
        return;
    if (pprepkno != 0)
        mark(pprepkno, TileMark::None);
    if (!m_settings.areaTiles) {
        auto r = readRow(t.ppkno);
        if (r) {
            // This is the place in use now, so a split table shows its place within the split;
            // `placeTable` writes the fields back to that same place.
            const QRect g = r->geometry();
            // The order here is a contract with `saveLayoutFields`: entry i goes to `getkey[i +
            // 2]`, so the width lands in 3, the table number in 7, the left edge in 10 and the top
            // in 11.
            const QString values[] = {QString::number(r->tbtype), QString::number(g.width()), QString::number(g.height()),
                                      QString::number(r->tbcolor), r->tbfont, r->tableno, r->tablename,
                                      QString::number(r->pkno), QString::number(g.left()), QString::number(g.top())};
            for (int i = 0; i < 10; ++i)
                getkey[i + 2] = values[i];
        }
    }
    t.mark = TileMark::Picked;
    pprepkno = t.ppkno;
}

// Finds who serves, either from the table check window or from the staff number stored for the
// logged-in user. A shift left blank does not wipe the one in `xSchno`. A cancelled window and a
// failed lookup both give an empty number, which `orderTouch` refuses.
QString TablePlan::staff()
{
    if (m_settings.staffByCheckForm) {
        const StaffAnswer a = m_dialogs.checkStaff(m_settings.checkFormPicker);
        if (!a.cSchno.trimmed().isEmpty())
            xSchno = a.cSchno.trimmed();
        return a.cUserno.trimmed();
    }
    auto s = m_st.scalar(QStringLiteral("SELECT salesno FROM oi.psusermark WHERE logno = :u"), {{QStringLiteral("u"), m_settings.user.trimmed()}});
    return s ? trimmed(*s) : QString();
}

// Marks the table as being ordered at by this station. True means this call took the claim and the
// caller must release it; false means there is nothing to release, because the station held a
// fresh claim before or the row is gone. A failure carries the message naming the station that
// holds the table.
Result<bool> TablePlan::claim(int pkno)
{
    const QDateTime now = clock();
    auto r = readRow(pkno);
    if (!r)
        return r.message().isEmpty() ? Result<bool>(false) : Result<bool>(r.status());
    // Claims stamped before this moment have lapsed. With 10 minutes allowed, at 12:30 one stamped
    // 12:15 can be taken over and one stamped 12:25 cannot, so a station that went down does not
    // block a table for good.
    const QString stale = stamp(now.addSecs(-60 * qint64(m_settings.staleMinutes)));
    if (r->opmark == 1 && r->opuser == m_settings.station && r->opstamp >= stale)
        return false;   // this station is at it already: the order goes on, the claim stays its own
    // The UPDATE tests the claim once more, so of two stations touching at the same time one
    // changes the row and the other finds it taken. The number of changed rows decides, not the
    // row read above, which may be out of date by now.
    auto n = m_st.runCounted(QStringLiteral("UPDATE oi.tstable SET opmark = 1, opuser = :me, opstamp = :now "
                                            "WHERE areano = :area AND pkno = :p AND (opmark <> 1 OR opuser = :me OR opstamp < :stale)"),
                             {{QStringLiteral("me"), m_settings.station}, {QStringLiteral("now"), stamp(now)},
                              {QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), pkno}, {QStringLiteral("stale"), stale}});
    if (!n)
        return n.status();
    if (*n == 1)
        return true;
    // Read only to name the holder in the message. If this read fails the name is left out and the
    // refusal stands.
    auto holder = m_st.scalar(QStringLiteral("SELECT opuser FROM oi.tstable WHERE areano = :area AND pkno = :p"),
                              {{QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), pkno}});
    return Status::fail(QStringLiteral("S 目前此桌") + (holder ? trimmed(*holder) : QString()) + QStringLiteral("已在點餐中"));
}

// Clears the claim only where `opuser` is still this station, so a claim that lapsed and was taken
// over by another station is left to it.
Status TablePlan::release(int pkno)
{
    return m_st.run(QStringLiteral("UPDATE oi.tstable SET opmark = 0, opuser = '', opstamp = '' WHERE areano = :area AND pkno = :p AND opuser = :me"),
                    {{QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), pkno}, {QStringLiteral("me"), m_settings.station}});
}

// Opens the order screen on a table. The steps build on each other: who serves, then the claim,
// then the guests of a free table, then the screen. A step that fails ends in `afterOrder`, which
// redraws the tile and restarts the timer, and from the claim on a claim taken here is given back
// first.
bool TablePlan::orderTouch(PlanTile& t)
{
    poldpkno = 0;
    if (t.pnowcond == kTableKept) {
        tell(text("W本桌保留中,無法執行點餐作業!", "WThe table is kept, it cannot be ordered at!"));
        restartTimer();
        return true;
    }
    // Kept as a number because `t` refers into `m_tiles`; the callback below may run when that
    // list has been replaced, and finds the tile again by pkno.
    const int pkno = t.ppkno;
    const QString user = staff();
    if (user.isEmpty()) {
        tell(text("S 請輸入正確的資訊", "S Please enter correct information"));
        afterOrder(pkno);
        return true;
    }
    auto claimed = claim(pkno);
    if (!claimed) {
        tell(claimed.message());
        afterOrder(pkno);
        return true;
    }
    // Guards the releases below: a claim that this station held before the touch is not given up
    // by it.
    const bool taken = *claimed;
    // A free table is seated: its guests first.
    int people = 0;
    // A table with a state or a seat time has its guests already. `people` then stays 0, which
    // tells `recordSeat` to leave the stored count alone.
    if (t.pnowcond.isEmpty() && t.tbintime.isEmpty()) {
        people = m_dialogs.peopleadd();
        if (people <= 0) {
            if (taken)
                (void)release(pkno);  // best-effort
            afterOrder(pkno);
            return true;
        }
    }
    if (!hooks.openOrder) {
        if (taken)
            (void)release(pkno);  // best-effort
        tell(text("S 無法開啟點餐畫面", "S The order screen cannot be opened"));
        afterOrder(pkno);
        return true;
    }
    OrderOpening o{t.pnowtableno, clock().toString(QStringLiteral("HH:mm")), pnowareano, user, paddmode};
    // Runs when the order screen closes. The seat is recorded before `afterOrder`, because that
    // reads the row again to draw it. A failed release or a failed record is told, and the rest
    // still runs so that the timer starts again. Captures are by value, as `orderTouch` may have
    // returned by then.
    hooks.openOrder(o, [this, pkno, taken, people] {
        if (taken)
            if (Status s = release(pkno); !s)
                tell(s.message());
        paddmode = false;
        if (Status s = recordSeat(pkno, people); !s)
            tell(s.message());
        customerDisplay();
        afterOrder(pkno);
    });
    return true;
}

// The order screen keeps the table's order in `toutp`; the table takes its
// seat time (the first time), date and amount from it. When the table's
// order is gone (checked out) a seated table with an amount stands paid
// until it is cleared; one where nothing was ordered is free again.
Status TablePlan::recordSeat(int pkno, int people)
{
    // A table removed while the order screen was open has nothing to record, and that counts as
    // success.
    auto r = readRow(pkno);
    if (!r)
        return r.message().isEmpty() ? Status::ok() : r.status();
    auto order = m_st.exec(QStringLiteral("SELECT amount FROM oi.toutp WHERE deskno = :t ORDER BY tradeno"), {{QStringLiteral("t"), r->tableno}});
    if (!order)
        return order.status();
    const QDateTime now = clock();
    QVariantMap v{{QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), pkno}};
    // Where the table has several orders the amount comes from the first by `tradeno`.
    if (order->next()) {
        v.insert(QStringLiteral("amount"), QVariant::fromValue(decimal(order->value(0))));
        v.insert(QStringLiteral("time"), now.toString(QStringLiteral("HH:mm")));
        v.insert(QStringLiteral("date"), dateText(now.date()));
        v.insert(QStringLiteral("dining"), kTableDining);
        v.insert(QStringLiteral("people"), people);
        // The CASEs look at the stored `intime`, so seat time, date and guests are set on the
        // first order only; later visits to the order screen change the amount. Ordering at 18:30
        // and again at 19:10 leaves the seat at 18:30. A state other than blank is kept.
        return m_st.run(QStringLiteral("UPDATE oi.tstable SET nowcond = CASE WHEN nowcond = '' THEN :dining ELSE nowcond END, "
                                       "inpeople = CASE WHEN intime = '' AND :people > 0 THEN :people ELSE inpeople END, "
                                       "indate = CASE WHEN intime = '' THEN :date ELSE indate END, "
                                       "intime = CASE WHEN intime = '' THEN :time ELSE intime END, tamount = :amount "
                                       "WHERE areano = :area AND pkno = :p"),
                        v);
    }
    // Without an order only a dining or awaiting table changes; a free, kept or already paid one
    // stays as it is.
    if (r->nowcond != kTableDining && r->nowcond != kTableAwaiting)
        return Status::ok();
    // A table seated with 450 on it whose order is gone becomes paid and waits to be cleared; with
    // 0 it is blanked below.
    if (r->tamount != Decimal(0)) {
        v.insert(QStringLiteral("paid"), kTablePaid);
        return m_st.run(QStringLiteral("UPDATE oi.tstable SET nowcond = :paid WHERE areano = :area AND pkno = :p"), v);
    }
    return m_st.run(QStringLiteral("UPDATE oi.tstable SET nowcond = '', intime = '', indate = '', inpeople = 0 WHERE areano = :area AND pkno = :p"), v);
}

// Readies this station's record for the customer display and starts the viewer. A record is made
// with `autoexit` -1 where the station has none; one that already stands at 0 or above ends the
// call unchanged, without starting the viewer.
void TablePlan::customerDisplay()
{
    if (!m_settings.customerDisplay)
        return;
    store::Transaction tx(m_st);
    const QVariantMap who{{QStringLiteral("s"), m_settings.station}};
    // MIN gives one row even when the station has no record, and its value is then null; that is
    // how the missing record is recognised.
    auto exit = m_st.scalar(QStringLiteral("SELECT MIN(autoexit) FROM oi.scr2_data WHERE station = :s"), who);
    if (!exit)
        return tell(exit.message());
    if (exit->isNull()) {
        if (Status s = m_st.run(QStringLiteral("INSERT INTO oi.scr2_data (station, autoexit) VALUES (:s, -1)"), who); !s)
            return tell(s.message());
    } else if (exit->toInt() >= 0) {
        return;
    }
    if (Status s = m_st.run(QStringLiteral("UPDATE oi.scr2_data SET autoexit = 1, scr_line1 = '', scr_line2 = '', scr_line3 = '', "
                                           "itemcount = 0, tamount = 0, cashpay = 0, retcash = 0 WHERE station = :s"),
                            who);
        !s)
        return tell(s.message());
    if (Status s = tx.commit(); !s)
        return tell(s.message());
    // Started only after the commit, so that the viewer finds the reset record.
    if (hooks.startViewer)
        hooks.startViewer();
}

// Ends an order touch: reads the row, redraws its tile, passes a bound main table's state on and
// restarts the timer. If the row cannot be read the tile stays as drawn, but the timer still
// restarts, as otherwise the plan would stand still.
void TablePlan::afterOrder(int pkno)
{
    auto r = readRow(pkno);
    if (r) {
        if (PlanTile* t = tileAt(pkno))
            draw(*t, *r);
        // A bound main table's state is copied onto the tables bound to it.
        if (r->tablebind == 1 && !r->intime.isEmpty()) {
            // Tables joined to a binding carry the main table's number in `btableno`, which the
            // main table leaves blank, so this reaches the joined tables and not the main one.
            Status s = m_st.run(QStringLiteral("UPDATE oi.tstable SET nowcond = :c, tamount = :a, prncond = :pr, intime = :t, indate = :d, inpeople = :n "
                                               "WHERE areano = :area AND btableno = :main"),
                                {{QStringLiteral("c"), r->nowcond}, {QStringLiteral("a"), QVariant::fromValue(r->tamount)},
                                 {QStringLiteral("pr"), r->prncond}, {QStringLiteral("t"), r->intime}, {QStringLiteral("d"), dateText(r->indate)},
                                 {QStringLiteral("n"), r->inpeople}, {QStringLiteral("area"), pnowareano}, {QStringLiteral("main"), r->tableno}});
            if (!s)
                tell(s.message());
            const PlanTile* main = tileAt(pkno);
            auto bound = readRows(QStringLiteral("AND btableno = :main ORDER BY line_no, pkno"), {{QStringLiteral("main"), r->tableno}});
            if (bound && main) {
                const PlanTile m = *main;
                for (const Row& b : *bound)
                    if (PlanTile* bt = tileAt(b.pkno)) {
                        draw(*bt, b);
                        // The joined tables' time is measured by the main table, whose `usetime`
                        // rules the binding. Their own may differ or be 0, so the bar and lights
                        // that `draw` has just worked out are replaced.
                        bt->barWidth = r->usetime > 0 ? m.barWidth : 0;
                        bt->notelight = r->usetime > 0 && m.notelight;
                        bt->notelight2 = r->usetime > 0 && m.notelight2;
                    }
            }
        }
    }
    restartTimer();
}

// Gathers a table for `clearChosen`; nothing is written yet. The area tiles have no binding to
// follow, so there the one place is added alone.
void TablePlan::clearTouch(PlanTile& t)
{
    t.mark = TileMark::Chosen;
    if (inList(pPklist, t.ppkno)) {
        tell(text("W本桌已選入,不必重覆選取", "WThis table has been selected,do not have to repeat the selected"));
        return;
    }
    pPklist = pPklist.trimmed() + u',' + QString::number(t.ppkno);
    if (m_settings.areaTiles || t.ptablebind != 1)
        return;
    // A bound table is cleared with its whole binding.
    const QString main = t.pbtableno.isEmpty() ? t.pnowtableno : t.pbtableno;
    auto bound = readRows(QStringLiteral("AND tablebind = 1 AND (btableno = :t OR tableno = :t) ORDER BY line_no, pkno"), {{QStringLiteral("t"), main}});
    if (!bound)
        return tell(bound.message());
    // Tables already gathered are passed over, so touching a second table of the same binding adds
    // nothing twice. After touching table 4, bound with 5 and 6, the list reads ",4,5,6".
    for (const Row& b : *bound)
        if (!inList(pPklist, b.pkno)) {
            pPklist += u',' + QString::number(b.pkno);
            mark(b.pkno, TileMark::Chosen);
        }
}

// Gathers a table to be kept. Its state is not looked at here; `keepChosen` refuses occupied
// tables from fresh rows before it writes. Touching a table twice leaves one entry.
void TablePlan::keepTouch(PlanTile& t)
{
    t.mark = TileMark::Chosen;
    if (!inList(pPklist, t.ppkno))
        pPklist = pPklist.trimmed() + u',' + QString::number(t.ppkno);
}

// Moving takes two touches, told apart by `poldpkno`: while it is 0 the touch picks the table
// moved from, after that it picks the free one moved to. False means that a database read of the
// area tiles was refused, and the timer is then left stopped.
bool TablePlan::moveTouch(PlanTile& t)
{
    // An area tile's refused read ends the touch as it stands, the timer stopped.
    const ChannelReads reads = channel();
    // An area tile's state is the text `drawAreaTile` put there in the screen's language, so the
    // comparison needs the same text and not the stored state of a table row.
    const QString dining = m_settings.areaTiles ? text("用餐中", "Dine In") : kTableDining;
    if (poldpkno == 0) {
        // The table moved from: dining (a table button also paid) or
        // blank, not bound, and holding an order.
        QString refusal;
        const bool paidMoves = !m_settings.areaTiles && t.pnowcond == kTablePaid;
        if (!t.pnowcond.isEmpty() && t.pnowcond != dining && !paidMoves)
            refusal = text("W本桌", "WThe table") + t.pnowcond + text(",無法執行換桌作業!", ",can not change table!");
        else if (!m_settings.areaTiles && t.ptablebind == 1)
            refusal = text("W本桌已併桌,無法執行換桌作業!", "WThe table is bound,can not change table!");
        QString tradeno;
        if (refusal.isEmpty()) {
            // MIN returns a null when the table has no order, which reads as empty text and is
            // refused below. With several orders the lowest `tradeno` is the one moved.
            auto order = m_st.scalar(QStringLiteral("SELECT MIN(tradeno) FROM oi.toutp WHERE deskno = :t"), {{QStringLiteral("t"), t.pnowtableno}});
            if (!order && m_settings.areaTiles) {
                reads.refuse();
                return false;
            }
            if (!order)
                refusal = order.message();
            else if (trimmed(*order).isEmpty())
                refusal = text("W本桌無點餐資料,不須執行換桌作業!", "WThis table without order item,not required to perform change table!");
            else
                tradeno = trimmed(*order);
        }
        if (!refusal.isEmpty()) {
            tell(refusal);
            resetCommand();
            return true;
        }
        // Number, order and table name are all remembered now, because by the second touch the
        // tile itself may have been redrawn.
        poldpkno = t.ppkno;
        pOldtradeno = tradeno;
        pOldtableno = t.pnowtableno;
        t.mark = TileMark::Chosen;
        return true;
    }
    // The table moved to: free and not bound. The source stays chosen
    // after a refusal until the next order touch.
    QString refusal;
    // The source is tested by number as well, since a blank source would otherwise pass as a free
    // target.
    if (!t.pnowcond.isEmpty() || t.ppkno == poldpkno)
        refusal = text("W本桌不是空桌,無法執行換桌作業,請重新點選", "WThis table not empty table,can not perform,please choice another");
    else if (!m_settings.areaTiles && t.ptablebind == 1)
        refusal = text("W本桌已併桌,無法執行換桌作業,請重新點選", "WThe table is bound,can not perform,please choice another");
    if (!refusal.isEmpty()) {
        tell(refusal);
        resetCommand();
        return true;
    }
    // Answering no falls through to the end, where the source is forgotten and the command reset.
    if (ask(text("Y確定換桌至", "YChange table to ") + t.pnowtableno + u'?')) {
        const int from = poldpkno;
        // `poldpkno` was copied to `from` because it is cleared further down, while the source
        // number is still needed after the move.
        if (Status s = m_settings.areaTiles ? areaMove(from, t.ppkno, reads) : moveOrder(from, t.ppkno); !s) {
            // Nothing moved; a refused read keeps the source chosen.
            if (reads.refused())
                return false;
            tell(s.message());
        } else {
            tell(text("S換桌完成!", "SIn other tables to complete!"));
            // Only the source tile of this plan, in the old table's own area, is reset.
            if (PlanTile* old = tileAt(from)) {
                old->mark = TileMark::None;
                old->barWidth = 0;
                old->pnowcond.clear();
            }
            if (Status drawn = refresh(); !drawn && m_settings.areaTiles)
                reads.refuse();
        }
    }
    // The pick ends here after a move, a failed move or a no, so that the next move starts with a
    // source again.
    poldpkno = 0;
    pOldtableno.clear();
    pOldtradeno.clear();
    if (reads.refused()) {
        // Moved, but not drawn again: the command ends, the timer stays stopped.
        pcmdtype = 0;
        return false;
    }
    resetCommand();
    return true;
}

// Moves the order and the seat from one table row to another in one transaction; the returns
// before the commit leave it uncommitted. The rows are read again inside it, since the tiles the
// user touched may be older than the database.
Status TablePlan::moveOrder(int from, int to)
{
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    auto src = readRow(from);
    auto dst = readRow(to);
    if (!src || !dst)
        return Status::fail(text("W本桌已撤桌無法執行換桌作業,請重新選擇", "WThe table has been removed, it cannot be moved, please choose again"));
    if (!dst->nowcond.isEmpty() || dst->tablebind == 1)
        return Status::fail(text("W本桌不是空桌,無法執行換桌作業,請重新點選", "WThis table not empty table,can not perform,please choice another"));
    // Both the order number and the old table must still match. If the order was paid or moved
    // since the first touch no row changes and the move is refused.
    auto moved = m_st.runCounted(QStringLiteral("UPDATE oi.toutp SET deskno = :to WHERE tradeno = :n AND deskno = :from"),
                                 {{QStringLiteral("to"), dst->tableno}, {QStringLiteral("n"), pOldtradeno}, {QStringLiteral("from"), src->tableno}});
    if (!moved)
        return moved.status();
    if (*moved == 0)
        return Status::fail(text("W本桌無點餐資料,不須執行換桌作業!", "WThis table without order item,not required to perform change table!"));
    // The target takes over the seat as it stands, its first seat time included, so the time bar
    // runs on. `nowcond = ''` in the condition refuses a target that was occupied after it was
    // read above.
    auto target = m_st.runCounted(QStringLiteral("UPDATE oi.tstable SET intime = :t, indate = :d, inpeople = :n, tamount = :a, btableno = :b, "
                                                 "prncond = :pr, nowcond = :c, savemark = 0 WHERE areano = :area AND pkno = :p AND nowcond = ''"),
                                  {{QStringLiteral("t"), src->intime}, {QStringLiteral("d"), dateText(src->indate)},
                                   {QStringLiteral("n"), src->inpeople}, {QStringLiteral("a"), QVariant::fromValue(src->tamount)},
                                   {QStringLiteral("b"), src->btableno}, {QStringLiteral("pr"), src->prncond},
                                   {QStringLiteral("c"), src->nowcond}, {QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), to}});
    if (!target)
        return target.status();
    if (*target != 1)
        return Status::fail(text("W本桌不是空桌,無法執行換桌作業,請重新點選", "WThis table not empty table,can not perform,please choice another"));
    // The source is emptied only after the target has taken its values, all of which come from
    // `src` and not from the row being blanked.
    if (Status s = m_st.run(QStringLiteral("UPDATE oi.tstable SET nowcond = '', intime = '', indate = '', inpeople = 0, tamount = 0, btableno = '', "
                                           "prncond = 0, savemark = 0 WHERE areano = :area AND pkno = :p"),
                            {{QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), from}});
        !s)
        return s;
    return tx.commit();
}

// Splits a table, or undoes the split when the touched table is part of one. Decisions rest on the
// row read here and not on the tile, which can be out of date.
void TablePlan::splitTouch(PlanTile& t)
{
    // A refusal ends the command; the timer starts again with it.
    auto refuse = [this](const QString& m) {
        tell(m);
        resetCommand();
    };
    auto r = readRow(t.ppkno);
    if (!r)
        return refuse(r.message().isEmpty() ? text("W本桌已撤桌無法執行拆桌作業,請重新選擇", "WThe table has been removed, it cannot be split, please choose again") : r.message());
    if (r->tablebind == 1)
        return refuse(text("W本桌已併桌,無法再執行拆桌作業,請重新選擇", "WThe table is bound, it cannot be split, please choose again"));
    if (r->nowcond == kTableKept)
        return refuse(text("W本桌保留中,無法執行拆桌作業,請重新選擇", "WThe table is kept, it cannot be split, please choose again"));
    if (r->vnmark == 1) {
        // Undoing the split deletes the tables it made: only when every one
        // of them is free, so that no order or payment loses its table.
        if (!r->nowcond.isEmpty())
            return refuse(text("W本桌", "WThe table is ") + r->nowcond + text(",無法取消拆桌作業,請重新選擇", ", the split cannot be undone, please choose again"));
        // The command is left standing here, unlike after `refuse`, so that the next touch can be
        // the main table. The main table is the one whose `mpkno` is its own pkno.
        if (r->mpkno != r->pkno) {
            tell(text("W還原拆桌請點選主桌,請重新選擇", "WTouch the main table to undo the split"));
            restartTimer();
            return;
        }
        if (!ask(text("Y確定執行還原拆桌處理?", "YUndo the split?"))) {
            resetCommand();
            return;
        }
        if (Status s = undoSplit(*r); !s)
            return refuse(s.message());
        (void)refresh();  // best-effort
        tell(text("S桌位併桌已取消完成!", "SThe split is undone!"));
        restartTimer();
        return;
    }
    t.pnowtableno = r->tableno;
    // The table's own `tb` place is handed over, as it is not split yet; the form divides that
    // place among the new tables.
    const auto rows = m_dialogs.sptable(SplitAsk{r->tableno, pnowareano, r->pkno, QRect(r->tbleft, r->tbtop, r->tbwidth, r->tbheight)});
    // The command ends with the form, whether it was given up, failed or went through.
    pcmdtype = 0;
    if (!rows) {
        tell(text("W放棄拆桌作業", "WThe split was given up"));
        restartTimer();
        return;
    }
    if (Status s = split(*r, *rows); !s)
        tell(s.message());
    else {
        (void)refresh();  // best-effort
        tell(u'W' + r->tableno + QStringLiteral("拆桌作業完成!"));
    }
    restartTimer();
}

// Writes a split: the touched table keeps its row and gets a place in the split, and each other
// number becomes a new row. The group is held together by `mpkno`, `mtableno` and `vnmark`, which
// `undoSplit` uses to find it again.
Status TablePlan::split(const Row& main, const QList<SplitRow>& rows)
{
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    const QVariantMap area{{QStringLiteral("area"), pnowareano}};
    auto imax = m_st.scalar(QStringLiteral("SELECT MAX(imaxno) FROM oi.tsarea WHERE areano = :area"), area);
    auto lines = m_st.scalar(QStringLiteral("SELECT MAX(line_no) FROM oi.tstable WHERE areano = :area"), area);
    if (!imax)
        return imax.status();
    if (!lines)
        return lines.status();
    // New pknos go on from the area's counter and new line numbers from the highest in use. With a
    // counter of 8, two new tables get 9 and 10 and the counter is raised to 10.
    const int imaxno = imax->isNull() ? 0 : whole(*imax);
    const int maxLine = lines->isNull() ? 0 : whole(*lines);
    int n = 0;
    for (const SplitRow& s : rows) {
        const QString no = s.tableno.trimmed();
        if (no == main.tableno) {
            // The touched table must still be unbound and unsplit at the moment of writing. If
            // another station bound or split it while the form was open, no row changes and the
            // split is refused.
            auto own = m_st.runCounted(QStringLiteral("UPDATE oi.tstable SET sonmark = 0, vnmark = 1, tablebind = 2, acttop = :t, actleft = :l, "
                                                      "actheight = :h, actwidth = :w, mtableno = tableno, mpkno = pkno "
                                                      "WHERE areano = :area AND pkno = :p AND tablebind <> 1 AND vnmark <> 1"),
                                       {{QStringLiteral("t"), s.tbtop}, {QStringLiteral("l"), s.tbleft}, {QStringLiteral("h"), s.tbheight},
                                        {QStringLiteral("w"), s.tbwidth}, {QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), main.pkno}});
            if (!own)
                return own.status();
            if (*own != 1)
                return Status::fail(text("W本桌已併桌,無法再執行拆桌作業,請重新選擇", "WThe table is bound, it cannot be split, please choose again"));
            continue;
        }
        // `splitRows` looked already, but a table of that number may have been made while the form
        // stood open, so the number is checked again inside the transaction.
        auto clash = m_st.scalar(QStringLiteral("SELECT COUNT(*) FROM oi.tstable WHERE areano = :area AND tableno = :t"),
                                 {{QStringLiteral("area"), pnowareano}, {QStringLiteral("t"), no}});
        if (!clash)
            return clash.status();
        if (clash->toInt() > 0)
            return Status::fail(text("W桌號 %1 已存在,無法拆桌", "WTable number %1 is in use, the table cannot be split").arg(no));
        ++n;
        // A new table inherits shape, colour, font and `usetime` from the main one. Its `tb` and
        // `act` places are written alike, so it stands in the same spot whichever of the two
        // `geometry` picks. `sonmark` 1 sets it apart from the touched table, which gets 0.
        if (Status w = m_st.run(QStringLiteral("INSERT INTO oi.tstable (areano, pkno, line_no, tableno, tbtype, tbcolor, tbfont, usetime, tbpamt, "
                                               "tbtop, tbleft, tbwidth, tbheight, acttop, actleft, actwidth, actheight, mpkno, mtableno, sonmark, vnmark, tablebind) "
                                               "VALUES (:area, :p, :line, :no, :type, :colour, :font, :use, :pamt, :t, :l, :w, :h, :t, :l, :w, :h, :mp, :mno, 1, 1, 2)"),
                                {{QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), imaxno + n}, {QStringLiteral("line"), maxLine + n},
                                 {QStringLiteral("no"), no}, {QStringLiteral("type"), main.tbtype}, {QStringLiteral("colour"), main.tbcolor},
                                 {QStringLiteral("font"), main.tbfont}, {QStringLiteral("use"), main.usetime},
                                 {QStringLiteral("pamt"), QVariant::fromValue(s.tbpamt)}, {QStringLiteral("t"), s.tbtop},
                                 {QStringLiteral("l"), s.tbleft}, {QStringLiteral("w"), s.tbwidth}, {QStringLiteral("h"), s.tbheight},
                                 {QStringLiteral("mp"), main.pkno}, {QStringLiteral("mno"), main.tableno}});
            !w)
            return w;
    }
    if (n > 0) {
        auto grown = m_st.runCounted(QStringLiteral("UPDATE oi.tsarea SET imaxno = :m WHERE areano = :area"),
                                     {{QStringLiteral("m"), imaxno + n}, {QStringLiteral("area"), pnowareano}});
        if (!grown)
            return grown.status();
        // No changed row means that the area has no counter record yet, so one is made with the
        // number reached.
        if (*grown == 0)
            if (Status s = m_st.run(QStringLiteral("INSERT INTO oi.tsarea (areano, imaxno) VALUES (:area, :m)"),
                                    {{QStringLiteral("m"), imaxno + n}, {QStringLiteral("area"), pnowareano}});
                !s)
                return s;
    }
    return tx.commit();
}

// Puts a split table back together: its own row returns to its own place and the rows the split
// made are deleted. The whole group is checked before anything is written.
Status TablePlan::undoSplit(const Row& main)
{
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    // The main table is in this group as well, since `split` set its `mpkno` to its own pkno.
    auto group = readRows(QStringLiteral("AND mpkno = :m AND vnmark = 1 ORDER BY tableno DESC"), {{QStringLiteral("m"), main.pkno}});
    if (!group)
        return group.status();
    for (const Row& r : *group) {
        if (!r.nowcond.isEmpty())
            return Status::fail(text("W桌位", "WTable ") + r.tableno + text("", " ") + r.nowcond + text("無法取消拆桌!", ", the split cannot be undone!"));
        // The state alone is not enough: an order can exist while `nowcond` is still blank, and
        // deleting the row would leave it without a table.
        auto order = holdsOrder(r.tableno);
        if (!order)
            return order.status();
        if (*order)
            return Status::fail(text("W桌位%1尚有點餐資料,無法取消拆桌!", "WTable %1 still holds an order, the split cannot be undone!").arg(r.tableno));
    }
    const QVariantMap key{{QStringLiteral("area"), pnowareano}, {QStringLiteral("m"), main.pkno}};
    auto reset = m_st.runCounted(QStringLiteral("UPDATE oi.tstable SET vnmark = 0, tablebind = 0, acttop = 0, actleft = 0, actheight = 0, actwidth = 0, "
                                                "nowcond = '', intime = '', indate = '', inpeople = 0, tamount = 0 "
                                                "WHERE areano = :area AND pkno = :m AND nowcond = ''"),
                                 key);
    if (!reset)
        return reset.status();
    // For a group of three the reset above must change 1 row and this must delete 2. A table
    // occupied since the check no longer has a blank `nowcond`, is passed over, and so shows up in
    // the count.
    auto gone = m_st.runCounted(QStringLiteral("DELETE FROM oi.tstable WHERE areano = :area AND mpkno = :m AND pkno <> :m AND vnmark = 1 AND nowcond = ''"), key);
    if (!gone)
        return gone.status();
    // A table seated meanwhile by another station keeps the split.
    if (*reset != 1 || *gone != group->size() - 1)
        return Status::fail(text("W桌位狀態已變更,無法取消拆桌!", "WA table of the split changed meanwhile, the split cannot be undone!"));
    return tx.commit();
}

// Gathers the tables of a binding. The first touch names the main table in `paddtableno` and
// `paddtablepk`, the later ones go to `pPklist`. Nothing is written until `bindChosen`.
void TablePlan::bindTouch(PlanTile& t)
{
    const bool forPayment = pcmdtype == int(PlanCommand::BindForPayment);
    // The command stays set after a refusal, so the user can go on and touch another table.
    auto refuse = [this](const QString& m) {
        tell(m);
        restartTimer();
    };
    const bool first = paddtableno.isEmpty();
    if (!first && (t.ppkno == paddtablepk || inList(pPklist, t.ppkno)))
        return tell(text("W本桌已選入,不必重覆選取", "WThis table has been selected,do not have to repeat the selected"));
    // A dining table is allowed as the main one, or anywhere when binding for payment. Joining a
    // dining table in a plain binding is refused. `bindChosen` applies the same rule to fresh
    // rows, so the two must be changed together.
    if (bindRefuses(t.pnowcond, first || forPayment))
        return refuse(text("W本桌", "WThe table is ") + t.pnowcond + text("無法執行併桌作業,請重新選擇", ", it cannot be bound, please choose again"));
    auto r = readRow(t.ppkno);
    if (!r)
        return refuse(r.message().isEmpty() ? text("W本桌已撤桌無法執行併桌作業,請重新選擇", "WThe table has been removed, it cannot be bound, please choose again") : r.message());
    // The tile's state was tested above, but the binding is taken from the database, where another
    // station may have bound the table already.
    if (r->tablebind == 1)
        return refuse(text("W本桌已併桌,無法再執行併桌作業,請重新選擇", "WThe table is bound already, please choose again"));
    if (first) {
        paddtableno = r->tableno;
        paddtablepk = r->pkno;
        t.mark = TileMark::Chosen;
        return;
    }
    t.mark = TileMark::Joining;
    pPklist = pPklist.trimmed() + u',' + QString::number(t.ppkno);
}

// ---- the plan's own commands ------------------------------------------------------------

namespace {

// ":k0, :k1 …" for the chosen pknos, each a bound value.
QString keys(const QList<int>& list, QVariantMap& v)
{
    QStringList names;
    for (int i = 0; i < list.size(); ++i) {
        names.append(QStringLiteral(":k%1").arg(i));
        v.insert(QStringLiteral("k%1").arg(i), list[i]);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

// Reads the gathered tables and leaves the placeholders in `in` and their values in `v`, so that
// the caller's UPDATE reaches the same tables it has just checked. For 7 and 12, `in` is ":k0,
// :k1". Tables removed meanwhile are missing from the result without an error.
Result<QList<TablePlan::Row>> TablePlan::readChosen(const QList<int>& chosen, QVariantMap& v, QString& in) const
{
    v.insert(QStringLiteral("area"), pnowareano);
    in = keys(chosen, v);
    return readRows(QStringLiteral("AND pkno IN (%1) ORDER BY line_no, pkno").arg(in), v);
}

// Frees the gathered tables. If one of them still holds an order or is being ordered at elsewhere,
// none is cleared. On success the plan goes back to ordering with an empty selection; after a
// failure the selection stays, so it can be tried again.
Status TablePlan::clearChosen()
{
    const QList<int> chosen = listed(pPklist);
    if (chosen.isEmpty())
        return Status::fail(text("W請先點選要清桌的桌位", "WTouch the tables to clear first"));
    // Wrapped in a lambda so that its transaction has ended before the tiles are read again, and
    // so that early returns leave only this step.
    Status s = m_settings.areaTiles ? areaClear(chosen) : [&] {
        store::Transaction tx(m_st);
        if (!tx)
            return tx.status();
        QVariantMap v;
        QString in;
        auto rows = readChosen(chosen, v, in);
        if (!rows)
            return rows.status();
        const QString stale = stamp(clock().addSecs(-60 * qint64(m_settings.staleMinutes)));
        for (const Row& r : *rows) {
            auto order = holdsOrder(r.tableno);
            if (!order)
                return order.status();
            if (*order)
                return Status::fail(text("W桌位%1尚有點餐資料,無法清桌", "WTable %1 still holds an order, it cannot be cleared").arg(r.tableno));
            // Only a live claim of another station stands in the way. This station's own claim, or
            // one older than the allowed minutes, does not.
            if (r.opmark == 1 && r.opuser != m_settings.station && r.opstamp >= stale)
                return Status::fail(text("W桌位%1目前%2正在點餐,無法清桌", "WTable %1 is being ordered at by %2, it cannot be cleared").arg(r.tableno, r.opuser));
        }
        // The binding goes along with the seat. `clearTouch` gathered the whole binding, so no
        // joined table is left naming a main table that is free again.
        if (Status w = m_st.run(QStringLiteral("UPDATE oi.tstable SET nowcond = '', intime = '', indate = '', inpeople = 0, tamount = 0, prncond = 0, "
                                               "savemark = 0, tablebind = 0, btableno = '' WHERE areano = :area AND pkno IN (%1)").arg(in),
                                v);
            !w)
            return w;
        return tx.commit();
    }();
    if (!s)
        return s;
    setCommand(PlanCommand::Order);
    return refresh();
}

// Marks the gathered tables as kept. One occupied table refuses the whole lot, while a table that
// is kept already may be kept again. The states are read inside the transaction, not taken from
// the tiles.
Status TablePlan::keepChosen()
{
    const QList<int> chosen = listed(pPklist);
    if (chosen.isEmpty())
        return Status::fail(text("W請先點選要保留的桌位", "WTouch the tables to keep first"));
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    QVariantMap v;
    QString in;
    auto rows = readChosen(chosen, v, in);
    if (!rows)
        return rows.status();
    for (const Row& r : *rows)
        if (!r.nowcond.isEmpty() && r.nowcond != kTableKept)
            return Status::fail(QStringLiteral("W桌位") + r.tableno + r.nowcond + text(",無法保留", ",it cannot be kept"));
    v.insert(QStringLiteral("kept"), kTableKept);
    if (Status w = m_st.run(QStringLiteral("UPDATE oi.tstable SET nowcond = :kept, savemark = 1 WHERE areano = :area AND pkno IN (%1)").arg(in), v); !w)
        return w;
    if (Status c = tx.commit(); !c)
        return c;
    setCommand(PlanCommand::Order);
    return refresh();
}

// Writes the binding gathered by `bindTouch`. The main table and the joining ones are checked
// again from fresh rows, the binding is written, and when it is for payment the orders are merged
// in the same transaction, so a failed merge does not leave tables bound.
Status TablePlan::bindChosen()
{
    const QList<int> joining = listed(pPklist);
    if (paddtablepk == 0 || joining.isEmpty())
        return Status::fail(text("W請先點選主桌及要併入的桌位", "WTouch the main table and the tables joining it first"));
    const bool forPayment = pcmdtype == int(PlanCommand::BindForPayment);
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    auto main = readRow(paddtablepk);
    if (!main)
        return Status::fail(text("W本桌已撤桌無法執行併桌作業,請重新選擇", "WThe table has been removed, it cannot be bound, please choose again"));
    if (main->tablebind == 1 || bindRefuses(main->nowcond, true))
        return Status::fail(QStringLiteral("W桌位") + main->tableno + text("無法執行併桌作業", "cannot be bound"));
    QVariantMap v;
    QString in;
    auto rows = readChosen(joining, v, in);
    if (!rows)
        return rows.status();
    // `readChosen` silently leaves out rows that are gone, so the count tells whether a chosen
    // table was removed. Three chosen and two read means that nothing is bound.
    if (rows->size() != joining.size())
        return Status::fail(text("W本桌已撤桌無法執行併桌作業,請重新選擇", "WThe table has been removed, it cannot be bound, please choose again"));
    for (const Row& r : *rows)
        if (r.tablebind == 1 || r.pkno == main->pkno || bindRefuses(r.nowcond, forPayment))
            return Status::fail(QStringLiteral("W桌位") + r.tableno + r.nowcond + text("無法執行併桌作業", "cannot be bound"));
    // The blank `btableno` is what marks the main table; `clearTouch` takes it as the sign to look
    // up by the table's own number.
    if (Status w = m_st.run(QStringLiteral("UPDATE oi.tstable SET tablebind = 1, btableno = '' WHERE areano = :area AND pkno = :m"),
                            {{QStringLiteral("area"), pnowareano}, {QStringLiteral("m"), main->pkno}});
        !w)
        return w;
    v.insert(QStringLiteral("main"), main->tableno);
    if (Status w = m_st.run(QStringLiteral("UPDATE oi.tstable SET tablebind = 1, btableno = :main WHERE areano = :area AND pkno IN (%1)").arg(in), v); !w)
        return w;
    // Comes before the commit, because the orders and the binding must change together or not at
    // all.
    if (forPayment)
        if (Status m = mergeOrders(*main, *rows); !m)
            return m;
    if (Status c = tx.commit(); !c)
        return c;
    setCommand(PlanCommand::Order);
    return refresh();
}

// Bound to be paid together, the joining tables' orders become the main
// table's: their lines move under the main order with keys, group keys and
// shown numbers after its own, its counters and amounts grow by theirs.
// A main table without an order takes the first joining order as its own.
Status TablePlan::mergeOrders(const Row& main, const QList<Row>& joining)
{
    // The part of an order header the merge has to carry along: its counters for keys and group
    // keys, and its sums.
    struct Order {
        QString tradeno;
        int imaxno = 0, bmaxno = 0;
        Decimal amount{0}, tax{0};
    };
    auto ordersOf = [this](const QString& table) -> Result<QList<Order>> {
        auto q = m_st.exec(QStringLiteral("SELECT tradeno, imaxno, bmaxno, amount, tax FROM oi.toutp WHERE deskno = :t ORDER BY tradeno"),
                           {{QStringLiteral("t"), table}});
        if (!q)
            return q.status();
        QList<Order> out;
        while (q->next())
            out.append({trimmed(q->value(0)), whole(q->value(1)), whole(q->value(2)), decimal(q->value(3)), decimal(q->value(4))});
        return out;
    };
    auto own = ordersOf(main.tableno);
    if (!own)
        return own.status();
    // The order that takes in the others. It stays empty until the main table or one of the
    // joining tables turns out to have one.
    std::optional<Order> into;
    if (!own->isEmpty())
        into = own->first();
    for (const Row& r : joining) {
        auto theirs = ordersOf(r.tableno);
        if (!theirs)
            return theirs.status();
        for (const Order& o : *theirs) {
            if (!into) {
                // The order becomes the main table's by changing its table number only; its lines
                // keep their keys, since there is nothing yet they could collide with.
                if (Status s = m_st.run(QStringLiteral("UPDATE oi.toutp SET deskno = :main WHERE tradeno = :n"),
                                        {{QStringLiteral("main"), main.tableno}, {QStringLiteral("n"), o.tradeno}});
                    !s)
                    return s;
                into = o;
                continue;
            }
            // Asked again for each order taken in, because the lines moved before have raised the
            // highest number.
            auto lines = m_st.scalar(QStringLiteral("SELECT MAX(line_no) FROM oi.toitem WHERE tradeno = :n"), {{QStringLiteral("n"), into->tradeno}});
            if (!lines)
                return lines.status();
            // With counters of 5 and 2 and a highest line of 5 in the receiving order, an incoming
            // line with pkno 1, bpkno 1 and line_no 1 becomes 6, 3 and 6. A bpkno of 0 belongs to
            // no group and stays 0.
            const QVariantMap v{{QStringLiteral("into"), into->tradeno}, {QStringLiteral("n"), o.tradeno},
                                {QStringLiteral("p"), into->imaxno}, {QStringLiteral("b"), into->bmaxno},
                                {QStringLiteral("l"), QVariant::fromValue(lines->isNull() ? Decimal(0) : decimal(*lines))}};
            if (Status s = m_st.run(QStringLiteral("UPDATE oi.toitem SET tradeno = :into, pkno = pkno + :p, "
                                                   "bpkno = CASE WHEN bpkno > 0 THEN bpkno + :b ELSE 0 END, line_no = line_no + :l WHERE tradeno = :n"),
                                    v);
                !s)
                return s;
            // Grown in memory as well as in the header, so that the next order's keys start beyond
            // these. Leaving this out would give two lines the same key.
            into->imaxno += o.imaxno;
            into->bmaxno += o.bmaxno;
            into->amount = into->amount + o.amount;
            into->tax = into->tax + o.tax;
            if (Status s = m_st.run(QStringLiteral("UPDATE oi.toutp SET imaxno = :p, bmaxno = :b, amount = :a, tax = :t WHERE tradeno = :into"),
                                    {{QStringLiteral("p"), into->imaxno}, {QStringLiteral("b"), into->bmaxno},
                                     {QStringLiteral("a"), QVariant::fromValue(into->amount)}, {QStringLiteral("t"), QVariant::fromValue(into->tax)},
                                     {QStringLiteral("into"), into->tradeno}});
                !s)
                return s;
            // Deleted after its lines have moved away; they no longer carry this `tradeno`.
            if (Status s = m_st.run(QStringLiteral("DELETE FROM oi.toutp WHERE tradeno = :n"), {{QStringLiteral("n"), o.tradeno}}); !s)
                return s;
        }
    }
    // No table of the binding has an order, so there is nothing to merge and the amounts stay.
    if (!into)
        return Status::ok();
    // The headers' sums round each order on its own and know nothing of the
    // order-wide rules (tax base, discounts); the merged order is counted
    // again so that its payment asks what the sales screen would show.
    if (hooks.countOrder) {
        // The merged order is loaded back into an empty host through the main table's number, so
        // the count sees the lines as they now stand. Without the hook the plain sums written
        // above remain.
        TouchHost host;
        if (Status s = takeUpOrder(m_st, host, main.tableno); !s)
            return s;
        const Totals t = hooks.countOrder(host);
        into->amount = t.amount;
        into->tax = t.tax;
        if (Status s = m_st.run(QStringLiteral("UPDATE oi.toutp SET amount = :a, tax = :t WHERE tradeno = :into"),
                                {{QStringLiteral("a"), QVariant::fromValue(into->amount)}, {QStringLiteral("t"), QVariant::fromValue(into->tax)},
                                 {QStringLiteral("into"), into->tradeno}});
            !s)
            return s;
    }
    // The main table's tile shows `tamount`, which has to follow the merged order.
    return m_st.run(QStringLiteral("UPDATE oi.tstable SET tamount = :a WHERE areano = :area AND pkno = :m"),
                    {{QStringLiteral("a"), QVariant::fromValue(into->amount)}, {QStringLiteral("area"), pnowareano}, {QStringLiteral("m"), main.pkno}});
}

// Stores a table's place. For area tiles it answers success without storing anything, since their
// places are computed by `drawAreaTile`.
Status TablePlan::placeTable(int pkno, const QRect& g)
{
    if (g.width() < 1 || g.height() < 1)
        return Status::fail(text("W桌位的寬度及高度至少為 1", "WA table is at least 1 wide and high"));
    if (m_settings.areaTiles)
        return Status::ok();
    // `vnmark` picks the set of columns: a split table writes its `act` place, another its `tb`
    // place, and the columns of the other set are given their own value again. So moving a table
    // within a split keeps the place it returns to when the split is undone.
    Status s = m_st.run(QStringLiteral("UPDATE oi.tstable SET tbtop = CASE WHEN vnmark = 1 THEN tbtop ELSE :t END, "
                                       "tbleft = CASE WHEN vnmark = 1 THEN tbleft ELSE :l END, tbwidth = CASE WHEN vnmark = 1 THEN tbwidth ELSE :w END, "
                                       "tbheight = CASE WHEN vnmark = 1 THEN tbheight ELSE :h END, "
                                       "acttop = CASE WHEN vnmark = 1 THEN :t ELSE acttop END, actleft = CASE WHEN vnmark = 1 THEN :l ELSE actleft END, "
                                       "actwidth = CASE WHEN vnmark = 1 THEN :w ELSE actwidth END, actheight = CASE WHEN vnmark = 1 THEN :h ELSE actheight END "
                                       "WHERE areano = :area AND pkno = :p"),
                        {{QStringLiteral("t"), g.top()}, {QStringLiteral("l"), g.left()}, {QStringLiteral("w"), g.width()},
                         {QStringLiteral("h"), g.height()}, {QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), pkno}});
    if (!s)
        return s;
    // The tile is moved directly, so a table being dragged or resized needs no new reading of the
    // area.
    if (PlanTile* t = tileAt(pkno))
        t->geometry = g;
    return Status::ok();
}

// Stores the set-up fields of the picked table from `getkey`. Everything is checked before the
// first write, and the place is written by `placeTable` within the same transaction, so a refused
// place also holds back the new number and name.
Status TablePlan::saveLayoutFields()
{
    if (pprepkno == 0 || m_settings.areaTiles)
        return Status::fail(text("W請先點選要設定的桌位", "WTouch the table to set up first"));
    struct NumberField {
        int key;
        const char* chinese;
        const char* english;
    };
    // The keys are the positions filled by `setupTouch`. The same key indexes `value`, whose 12
    // entries reach up to key 11.
    const NumberField numbers[] = {{2, "形狀", "shape"}, {3, "寬度", "width"}, {4, "高度", "height"}, {5, "顏色", "colour"},
                                   {10, "左邊", "left"}, {11, "上邊", "top"}};
    int value[12] = {};
    for (const NumberField& f : numbers) {
        bool ok = false;
        value[f.key] = getkey[f.key].trimmed().toInt(&ok);
        // Shape, colour and edges may be 0 but not negative; width and height need at least 1.
        if (!ok || value[f.key] < 0 || ((f.key == 3 || f.key == 4) && value[f.key] < 1))
            return Status::fail(text("W請輸入正確的數字:", "WPlease enter a correct number: ") + text(f.chinese, f.english));
    }
    const QString tableno = getkey[7].trimmed();
    if (tableno.isEmpty())
        return Status::fail(text("W桌號不可空白", "WThe table number cannot be blank"));
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    // The table itself is left out of the count, as saving it under its unchanged number must not
    // count as a clash.
    auto clash = m_st.scalar(QStringLiteral("SELECT COUNT(*) FROM oi.tstable WHERE areano = :area AND tableno = :t AND pkno <> :p"),
                             {{QStringLiteral("area"), pnowareano}, {QStringLiteral("t"), tableno}, {QStringLiteral("p"), pprepkno}});
    if (!clash)
        return clash.status();
    if (clash->toInt() > 0)
        return Status::fail(text("W桌號 %1 已存在", "WTable number %1 is in use").arg(tableno));
    if (Status s = m_st.run(QStringLiteral("UPDATE oi.tstable SET tbtype = :type, tbcolor = :colour, tbfont = :font, tableno = :no, tablename = :name "
                                           "WHERE areano = :area AND pkno = :p"),
                            {{QStringLiteral("type"), value[2]}, {QStringLiteral("colour"), value[5]}, {QStringLiteral("font"), getkey[6].trimmed()},
                             {QStringLiteral("no"), tableno}, {QStringLiteral("name"), getkey[8].trimmed()},
                             {QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), pprepkno}});
        !s)
        return s;
    if (Status s = placeTable(pprepkno, QRect(value[10], value[11], value[3], value[4])); !s)
        return s;
    if (Status c = tx.commit(); !c)
        return c;
    return refresh();
}

// Adds a table to an area, which may be one not shown or not in use yet, then shows that area with
// the new table picked for set-up.
Status TablePlan::addTable(const QString& areaText)
{
    const QString area = areaText.trimmed();
    if (area.isEmpty())
        return Status::fail(text("W請輸入區域", "WEnter the area"));
    if (m_settings.areaTiles)
        return Status::fail(text("W區域桌位無法新增桌位", "WArea tiles take no new tables"));
    // Declared outside the block because the table is looked up by it after the transaction has
    // ended.
    int pkno = 0;
    {
        store::Transaction tx(m_st);
        if (!tx)
            return tx.status();
        const QVariantMap a{{QStringLiteral("area"), area}};
        auto imax = m_st.scalar(QStringLiteral("SELECT MAX(imaxno) FROM oi.tsarea WHERE areano = :area"), a);
        auto top = m_st.scalar(QStringLiteral("SELECT MAX(pkno) FROM oi.tstable WHERE areano = :area"), a);
        auto line = m_st.scalar(QStringLiteral("SELECT MAX(line_no) FROM oi.tstable WHERE areano = :area"), a);
        for (const auto* r : {&imax, &top, &line})
            if (!*r)
                return r->status();
        auto number = [](const QVariant& v) { return v.isNull() ? 0 : whole(v); };
        // The higher of the counter and the highest pkno in use is taken, so a missing or lagging
        // counter does not hand out a number twice: a counter of 5 with a highest pkno of 7 gives
        // 8.
        pkno = std::max(number(*imax), number(*top)) + 1;
        // The proposed number is area and pkno together, A8 for pkno 8 in area A. It can already
        // be in use, as table numbers can be changed in the set-up.
        const QString tableno = area + QString::number(pkno);
        auto clash = m_st.scalar(QStringLiteral("SELECT COUNT(*) FROM oi.tstable WHERE areano = :area AND tableno = :t"),
                                 {{QStringLiteral("area"), area}, {QStringLiteral("t"), tableno}});
        if (!clash)
            return clash.status();
        if (clash->toInt() > 0)
            return Status::fail(text("W桌號 %1 已存在", "WTable number %1 is in use").arg(tableno));
        // A new table stands in the next place of a grid of six across.
        const int place = pkno - 1;
        // For pkno 8 the place is 7, so left is 20 + 1 * 180 = 200 and top 20 + 1 * 140 = 160. The
        // rows repeat after four, so place 24 starts at the top left again.
        if (Status w = m_st.run(QStringLiteral("INSERT INTO oi.tstable (areano, pkno, line_no, tableno, tbtype, tbleft, tbtop, tbwidth, tbheight) "
                                               "VALUES (:area, :p, :line, :no, 12, :l, :t, 160, 110)"),
                                {{QStringLiteral("area"), area}, {QStringLiteral("p"), pkno}, {QStringLiteral("line"), number(*line) + 1},
                                 {QStringLiteral("no"), tableno}, {QStringLiteral("l"), 20 + (place % 6) * 180}, {QStringLiteral("t"), 20 + (place / 6 % 4) * 140}});
            !w)
            return w;
        // The counter is moved up to the number just used; an area without a counter record gets
        // one below.
        auto grown = m_st.runCounted(QStringLiteral("UPDATE oi.tsarea SET imaxno = :p WHERE areano = :area"), {{QStringLiteral("p"), pkno}, {QStringLiteral("area"), area}});
        if (!grown)
            return grown.status();
        if (*grown == 0)
            if (Status w = m_st.run(QStringLiteral("INSERT INTO oi.tsarea (areano, imaxno) VALUES (:area, :p)"), {{QStringLiteral("p"), pkno}, {QStringLiteral("area"), area}}); !w)
                return w;
        if (Status c = tx.commit(); !c)
            return c;
    }
    // The tiles must be read before the pick, as the new table has no tile until then. `showArea`
    // also clears the former pick, so `setupTouch` has to come after it.
    if (Status s = area == pnowareano ? refresh() : showArea(area); !s)
        return s;
    if (PlanTile* t = tileAt(pkno))
        setupTouch(*t);
    return Status::ok();
}

// Deletes the table picked for set-up, provided that nothing hangs on it. The row is read inside
// the transaction, so the decision does not rest on the tile.
Status TablePlan::removeTable()
{
    if (pprepkno == 0 || m_settings.areaTiles)
        return Status::fail(text("W請先點選要設定的桌位", "WTouch the table to set up first"));
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    auto r = readRow(pprepkno);
    if (!r)
        return r.message().isEmpty() ? Status::fail(text("W本桌已撤桌", "WThe table has been removed")) : r.status();
    auto order = holdsOrder(r->tableno);
    if (!order)
        return order.status();
    // State, order, binding, split and claim are each reason enough to refuse. A claim counts here
    // whatever its age, unlike in `clearChosen`.
    if (!r->nowcond.isEmpty() || *order || r->tablebind != 0 || r->vnmark == 1 || r->opmark == 1)
        return Status::fail(text("W桌位%1使用中,無法撤桌", "WTable %1 is in use, it cannot be removed").arg(r->tableno));
    if (Status s = m_st.run(QStringLiteral("DELETE FROM oi.tstable WHERE areano = :area AND pkno = :p"), {{QStringLiteral("area"), pnowareano}, {QStringLiteral("p"), pprepkno}}); !s)
        return s;
    if (Status c = tx.commit(); !c)
        return c;
    // The pick and its fields are emptied, so that a later save cannot write to the pkno that is
    // gone.
    pprepkno = 0;
    for (int i = 2; i <= 11; ++i)
        getkey[i].clear();
    return refresh();
}

// ---- the area tiles ------------------------------------------------------------------

namespace {

// The record holds each place in columns ending in its number, 1 to 25; loops over places and the
// range check in `areaClear` share this bound.
constexpr int kPlaces = 25;
constexpr int kTileWidth = 200, kTileHeight = 110, kTileGap = 14;

} // namespace

// Draws one place of an area record, k being both the column suffix and the tile's pkno. Only the
// mark outlives the redraw, as in `draw`.
void TablePlan::drawAreaTile(PlanTile& t, const QVariantMap& rec, int k) const
{
    const TileMark keep = t.mark;
    t = PlanTile{};
    t.mark = keep;
    t.ppkno = k;
    t.pnowtableno = trimmed(rec.value(placeField("tabno", k)));
    t.pbtrem = trimmed(rec.value(placeField("btrem", k)));
    t.caption = t.pnowtableno;
    // Places run five to a row. Place 7 is column 1, row 1, so it stands at left 14 + 1 * 214 =
    // 228 and top 14 + 1 * 124 = 138.
    t.geometry = QRect(kTileGap + ((k - 1) % 5) * (kTileWidth + kTileGap), kTileGap + ((k - 1) / 5) * (kTileHeight + kTileGap), kTileWidth, kTileHeight);
    const QString seat = trimmed(rec.value(placeField("ttime", k)));
    // The record has no state column that is read here: a seat time alone makes the place
    // occupied, and `moveTouch` compares with this same text.
    t.pnowcond = seat.isEmpty() ? QString() : text("用餐中", "Dine In");
    t.tbnowcond = t.pnowcond;
    t.tbintime = seat;
    const Decimal amount = decimal(rec.value(placeField("tamo", k)));
    QString guests = QString::number(whole(rec.value(placeField("tmqty", k)))) + QStringLiteral("人");
    if (amount != Decimal(0))
        guests += u'$' + amount.toString(m_settings.amountDecimals);
    t.tbinpno = guests;
    const int own = whole(rec.value(placeField("tabcolor", k)));
    // An occupied place merged with a main table, recognised by `pbtrem`, gets the combined
    // colour. The place's own colour shows only while it is free.
    if (!seat.isEmpty())
        t.colour = t.pbtrem.isEmpty() ? m_settings.useColour : m_settings.combColour;
    else
        t.colour = own > 0 ? own : m_settings.emptyColour;
    // One `usetime` serves all places of the record, unlike table rows, which have one each.
    t.pusetime = whole(rec.value(QStringLiteral("usetime")));
    timeBar(t, seat, dateOf(rec.value(placeField("tdate", k))), t.pusetime);
    t.notelight = t.notelight2 = false;   // area tiles have the bar only
    t.opuser = trimmed(rec.value(placeField("opuser", k)));
}

// Reads the one record of the area and draws its places. An area without a record gives an empty
// plan and still counts as success.
Status TablePlan::showAreaTiles()
{
    auto q = m_st.exec(QStringLiteral("SELECT * FROM oi.tstablea WHERE areano = :area"), {{QStringLiteral("area"), pnowareano}});
    if (!q)
        return q.status();
    QList<PlanTile> tiles;
    if (q->next()) {
        QVariantMap rec;
        const QSqlRecord fields = q->record();
        // The names are put in lower case because `placeField` builds them so, while a driver may
        // report them in another case.
        for (int i = 0; i < fields.count(); ++i)
            rec.insert(fields.fieldName(i).toLower(), q->value(i));
        for (int k = 1; k <= kPlaces; ++k) {
            // A place without a table number is not in use and gets no tile, so the tiles' numbers
            // can have gaps.
            if (trimmed(rec.value(placeField("tabno", k))).isEmpty())
                continue;
            PlanTile t;
            if (const PlanTile* old = tileAt(k))
                t.mark = old->mark;
            drawAreaTile(t, rec, k);
            tiles.append(t);
        }
    }
    m_tiles = tiles;
    return Status::ok();
}

// The area tiles' counterpart of `orderTouch`: find the place that holds the seat, claim it, ask
// for guests if it is free, open the order screen. It works on numbered columns of one record and
// passes the logged-in user on without the table check.
bool TablePlan::areaOrderTouch(PlanTile& t)
{
    poldpkno = 0;
    // A refused read ends the touch with the timer stopped.
    const ChannelReads reads = channel();
    // A merged table is ordered at its main table, found in the main
    // table's area by number.
    QString area = pnowareano;
    int k = t.ppkno;
    if (!t.pbtrem.isEmpty()) {
        // The first character of the main table's number is taken as its area, so A12 is looked
        // for in area A.
        area = t.pbtrem.left(1);
        k = 0;
        auto q = m_st.exec(QStringLiteral("SELECT * FROM oi.tstablea WHERE areano = :a"), {{QStringLiteral("a"), area}});
        if (!q) {
            reads.refuse();
            return false;
        }
        if (q->next())
            for (int i = 1; i <= kPlaces && k == 0; ++i)
                if (trimmed(q->value(placeField("tabno", i))) == t.pnowtableno)
                    k = i;
        if (k == 0) {
            tell(text("W找不到本桌在主桌區域的桌位資料", "WThe table is not found in its main table's area"));
            restartTimer();
            return true;
        }
    }
    // These names go into the SQL as text, since a column cannot be a bound value; they are made
    // of fixed stems and a number from 1 to 25.
    const QString op = placeField("opuser", k), st = placeField("opstamp", k);
    bool taken = false;
    if (m_settings.occupancyCheck) {
        const QDateTime now = clock();
        // Test and claim are one statement, so two stations cannot both take the place. It is
        // granted where the operator is blank, is this station, or has a stamp older than the
        // allowed minutes.
        auto n = m_st.runCounted(QStringLiteral("UPDATE oi.tstablea SET %1 = :me, %2 = :now WHERE areano = :a AND (%1 = '' OR %1 = :me OR %2 < :stale)").arg(op, st),
                                 {{QStringLiteral("me"), m_settings.station}, {QStringLiteral("now"), stamp(now)}, {QStringLiteral("a"), area},
                                  {QStringLiteral("stale"), stamp(now.addSecs(-60 * qint64(m_settings.staleMinutes)))}});
        // The claim reads the table's operator from the area record.
        if (!n) {
            reads.refuse();
            return false;
        }
        if (*n == 0) {
            auto holder = m_st.scalar(QStringLiteral("SELECT %1 FROM oi.tstablea WHERE areano = :a").arg(op), {{QStringLiteral("a"), area}});
            if (!holder) {
                reads.refuse();
                return false;
            }
            // A null operator matches none of the conditions above and yet names nobody, so the
            // touch goes on without a claim.
            if (!holder->isNull()) {
                tell(QStringLiteral("S 目前此桌") + trimmed(*holder) + QStringLiteral("已在點餐中"));
                restartTimer();
                return true;
            }
        }
        taken = *n == 1;
    }
    int people = 0;
    // Guests are asked for only where no seat time stands. Giving up undoes a claim made just
    // above.
    if (t.tbintime.isEmpty()) {
        people = m_dialogs.peopleadd();
        if (people <= 0) {
            if (taken)
                (void)m_st.run(QStringLiteral("UPDATE oi.tstablea SET %1 = '', %2 = '' WHERE areano = :a AND %1 = :me").arg(op, st),
                               {{QStringLiteral("a"), area}, {QStringLiteral("me"), m_settings.station}});  // best-effort
            restartTimer();
            return true;
        }
    }
    // A merged place orders under its main table's number and area. The main table itself may
    // carry its own number in `pbtrem` and then orders as usual.
    const bool mergedElsewhere = !t.pbtrem.isEmpty() && t.pbtrem != t.pnowtableno;
    const QString table = mergedElsewhere ? t.pbtrem : t.pnowtableno;
    const QString orderArea = mergedElsewhere ? t.pbtrem.left(1) : pnowareano;
    if (!hooks.openOrder) {
        tell(text("S 無法開啟點餐畫面", "S The order screen cannot be opened"));
    } else {
        OrderOpening o{table, clock().toString(QStringLiteral("HH:mm")), orderArea, m_settings.user, paddmode};
        // Runs when the order screen closes. It gives the claim back, records the seat, readies
        // the customer display, draws the tiles again and only then restarts the timer. The values
        // are captured by copy, because the tile `t` may no longer exist.
        hooks.openOrder(o, [this, area, k, taken, op, st, table, people] {
            if (taken)
                (void)m_st.run(QStringLiteral("UPDATE oi.tstablea SET %1 = '', %2 = '' WHERE areano = :a AND %1 = :me").arg(op, st),
                               {{QStringLiteral("a"), area}, {QStringLiteral("me"), m_settings.station}});  // best-effort
            paddmode = false;
            // The screen has closed: its reads end the touch the same way.
            const ChannelReads after = channel();
            // The seat, its date and the amount from the table's open order.
            auto order = m_st.scalar(QStringLiteral("SELECT MIN(amount) FROM oi.toutp WHERE deskno = :t"), {{QStringLiteral("t"), table}});
            if (!order)
                return after.refuse();
            const QDateTime now = clock();
            const QString tt = placeField("ttime", k), td = placeField("tdate", k), ta = placeField("tamo", k), tq = placeField("tmqty", k);
            // A null amount means that the order is gone, and the place is freed at once; the area
            // record keeps no paid state as `recordSeat` does. Otherwise date, guests and time are
            // set only while the seat time is blank, and the amount each time.
            Status s = order->isNull()
                ? m_st.run(QStringLiteral("UPDATE oi.tstablea SET %1 = '', %2 = '', %3 = 0, %4 = 0 WHERE areano = :a").arg(tt, td, ta, tq),
                           {{QStringLiteral("a"), area}})
                : m_st.run(QStringLiteral("UPDATE oi.tstablea SET %2 = CASE WHEN %1 = '' THEN :d ELSE %2 END, "
                                          "%4 = CASE WHEN %1 = '' AND :people > 0 THEN :people ELSE %4 END, %1 = CASE WHEN %1 = '' THEN :t ELSE %1 END, "
                                          "%3 = :amount WHERE areano = :a").arg(tt, td, ta, tq),
                           {{QStringLiteral("a"), area}, {QStringLiteral("d"), dateText(now.date())}, {QStringLiteral("people"), people},
                            {QStringLiteral("t"), now.toString(QStringLiteral("HH:mm"))}, {QStringLiteral("amount"), QVariant::fromValue(decimal(*order))}});
            if (!s)
                tell(s.message());
            customerDisplay();
            if (!showAreaTiles())
                return after.refuse();
            restartTimer();
        });
    }
    return true;
}

// Moves an order and its seat between two places of the same area record, in one transaction. A
// refused read of the target is reported through `reads`, which makes `moveTouch` end without its
// usual message.
Status TablePlan::areaMove(int from, int to, const ChannelReads& reads)
{
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    // The target's number is read from the record, because that is what the order will carry from
    // now on, and the tile may show an older one.
    auto dst = m_st.scalar(QStringLiteral("SELECT %1 FROM oi.tstablea WHERE areano = :a").arg(placeField("tabno", to)), {{QStringLiteral("a"), pnowareano}});
    if (!dst) {
        reads.refuse();
        return dst.status();
    }
    // Matches on both order and old table, so an order that was paid or moved since the first
    // touch is not dragged along.
    auto moved = m_st.runCounted(QStringLiteral("UPDATE oi.toutp SET deskno = :to WHERE tradeno = :n AND deskno = :from"),
                                 {{QStringLiteral("to"), trimmed(*dst)}, {QStringLiteral("n"), pOldtradeno}, {QStringLiteral("from"), pOldtableno}});
    if (!moved)
        return moved.status();
    if (*moved == 0)
        return Status::fail(text("W本桌無點餐資料,不須執行換桌作業!", "WThis table without order item,not required to perform change table!"));
    // Both places lie in one row, so a single UPDATE copies and blanks. Moving place 3 to 7 gives
    // "ttime7 = ttime3, ttime3 = ''"; SQL takes the right sides from the row as it was, so the
    // copy is not blanked with its source.
    QStringList sets;
    for (const char* stem : {"ttime", "tdate"})
        sets << QStringLiteral("%1 = %2, %2 = ''").arg(placeField(stem, to), placeField(stem, from));
    for (const char* stem : {"tmqty", "tamo"})
        sets << QStringLiteral("%1 = %2, %2 = 0").arg(placeField(stem, to), placeField(stem, from));
    // The target's seat time must still be blank. If another station seated guests there meanwhile
    // no row changes, and the order's move is left uncommitted as well.
    auto n = m_st.runCounted(QStringLiteral("UPDATE oi.tstablea SET %1 WHERE areano = :a AND %2 = ''").arg(sets.join(QStringLiteral(", ")), placeField("ttime", to)),
                             {{QStringLiteral("a"), pnowareano}});
    if (!n)
        return n.status();
    if (*n != 1)
        return Status::fail(text("W本桌不是空桌,無法執行換桌作業,請重新點選", "WThis table not empty table,can not perform,please choice another"));
    return tx.commit();
}

// Frees the chosen places of the area record with one UPDATE, after checking that none of them
// holds an order. One table with an order stops the whole clearing.
Status TablePlan::areaClear(const QList<int>& places)
{
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    auto q = m_st.exec(QStringLiteral("SELECT * FROM oi.tstablea WHERE areano = :a"), {{QStringLiteral("a"), pnowareano}});
    if (!q)
        return q.status();
    if (!q->next())
        return Status::fail(text("W本區域沒有桌位資料", "WThe area has no tables"));
    QStringList sets;
    for (int k : places) {
        // Numbers outside 1 to 25 are passed over, as they would name columns that do not belong
        // to a place.
        if (k < 1 || k > kPlaces)
            continue;
        const QString no = trimmed(q->value(placeField("tabno", k)));
        auto order = holdsOrder(no);
        if (!order)
            return order.status();
        if (*order)
            return Status::fail(text("W桌位%1尚有點餐資料,無法清桌", "WTable %1 still holds an order, it cannot be cleared").arg(no));
        // Blanking `btrem` also ends the place's merge with a main table, so the next touch orders
        // at the place itself.
        sets << QStringLiteral("%1 = '', %2 = '', %3 = 0, %4 = 0, %5 = ''")
                    .arg(placeField("ttime", k), placeField("tdate", k), placeField("tmqty", k), placeField("tamo", k), placeField("btrem", k));
    }
    if (Status s = m_st.run(QStringLiteral("UPDATE oi.tstablea SET %1 WHERE areano = :a").arg(sets.join(QStringLiteral(", "))), {{QStringLiteral("a"), pnowareano}}); !s)
        return s;
    return tx.commit();
}

// ---- the order screen on a table ------------------------------------------------------

Status takeUpOrder(store::Store& st, TouchHost& host, const QString& table)
{
    // Loads the table's open order into the host. The optional inside the result keeps two cases
    // apart: a failed read, and a table without an order.
    auto open = loadOpenOrder(st, table);
    if (!open)
        return open.status();
    if (open->has_value()) {
        // The host's former order is replaced as a whole, and `fgetkey2` follows the customer
        // number of the loaded one.
        host.order = **open;
        host.fgetkey2 = host.order.header.ctmno.trimmed();
    } else {
        // What the host holds goes onto a table that held nothing.
        host.order.storedVersion.clear();
    }
    // Set in both cases, so an order brought from elsewhere belongs to this table from now on.
    host.order.header.deskno = table.trimmed();
    return Status::ok();
}

// Stores what the host holds as the table's open order. An order without lines is dropped instead,
// so that an emptied table does not go on holding one.
Status putDownOrder(store::Store& st, TouchHost& host, const QString& table)
{
    const Status put = host.order.lines.isEmpty() ? dropOpenOrder(st, host.order, table) : saveOpenOrder(st, host.order, table);
    // Only a conflict needs more work here. Success and other failures go back as they are, with
    // the host's order untouched.
    if (put || !put.isConflict())
        return put;
    // After a conflict the stored order takes the place of the host's. The host is emptied first
    // because `takeUpOrder` keeps its lines where the table holds nothing, and the refused lines
    // would come back that way.
    host.order = TouchOrder();
    host.fgetkey2.clear();
    // If the stored order cannot be read either, both messages are passed on together, and the
    // host is left with the empty order.
    if (Status s = takeUpOrder(st, host, table); !s)
        return Status::fail(put.message() + u'\n' + s.message());
    // The conflict is still returned although the reload worked, so the caller learns that its
    // lines were not stored and that the host now shows another order.
    return put;
}

} // namespace vn::touch
