// One touch on a basic sales tile (`thobj`) over a shop of real size,
// SQLite: 50,000 goods with their side rows, 5,000 time-limited and 2,500
// add-on promotions, 10,000 customer price-list rows, 100,000 stored sales
// lines (the price is the customer's latest one), an open order of 100
// lines with its second-screen rows. Measured: the touch as the sales screen
// runs it (touchTile over the store's catalog and the station's second
// screen), from the touch to the order, its totals and tax, the host's
// fields and the second-screen rows updated; nothing painted. Floor: the
// same reads (stop-sale row, customer, goods with side fields, latest price,
// both promotion tables, the order's goods tax marks in one statement) and
// the same three second-screen writes (the new line's row, its row again
// after the promotions, the summary; each its own transaction) as raw
// SQLite prepared statements on the same folder, the line appended to a
// plain list and the totals summed directly.
//
// The menu goods button (`gmenubtn`) over 5,000 menu goods, each with a
// rule of all five promotion kinds (a weekday rule that reads the 30
// holidays), the second screen's rows on: measured, the touch as the sales
// screen runs it (orderMenuGoods over the store's menu reads, catalog and
// second screen) from the touch to the order's lines, totals and second-
// screen rows; floor, the same reads (menu goods, category, goods with side
// fields, customer, the five rule tables, the holidays) and the same four
// second-screen writes (the main line's row, refreshed twice, the summary;
// each its own transaction) as raw prepared statements, the rules tested
// and the line priced and summed directly.
//
// A whole sale at the counter: five goods touched on an empty order, then
// the check-out paid at once (the sale with its lines, stock, credit and
// open balance, the counter cash receipt, the numbers taken inside the
// save). Measured: touchTile five times and checkOut as the sales screen
// runs them; floor: every statement that sale ran on the store's own
// connection, stepped through the C API in the same order, each step and
// its changed rows checked, under new sale and receipt numbers each round:
//   bench/pairs build/bench/bench_touch_click BM_WholeSale BM_WholeSaleFloor
// and the floor of its writes alone: the rows the sale stores, by plain
// prepared statements in the sale's transactions, no reads, each round
// checked to move every table's rows, the stock, the credit and the second
// screen as the sale did and to sync the disk as often (both report
// `syncs`, counted by bench/synccount.h):
//   bench/pairs build/bench/bench_touch_click BM_WholeSale BM_WholeSaleWritesFloor
// Beside them, not a figure: BM_WholeSaleStatements lists the settled
// sale's statements with SQLite's steps and plan for each (and, under
// callgrind, one dump of instructions per statement), so a gap between the
// sale and its floors can be put on the statements that make it.
#include "benchstop.h"
#include "benchsupport.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "store/sqlitedriver.h"
#include "touch/devices/devicebridge.h"
#include "touch/devices/devices.h"
#include "touch/devices/secondscreen.h"
#include "touch/devices/touchoutputs.h"
#include "touch/sales/saletouch.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/sales/touchsave.h"
#include "touch/tiles/kindbuttons.h"
#include "touch/tiles/menugoodsbutton.h"
#include "touch/tiles/menupromotions.h"
#include "touch/tiles/storecatalog.h"
#include "touch/tiles/tileclasses.h"
#include "touch/touchmarks.h"
#include "synccount.h"
#include "tracedfloor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(label) ((void)(label))
#endif

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <utility>
#include <vector>

using namespace vn;
using namespace vn::touch;
using store::Decimal;

namespace {

constexpr int kGoods = 50000;
constexpr int kSales = 100000;
constexpr int kCustomers = 2000;
constexpr int kOrderLines = 100;
constexpr int kMenuGoods = 5000;
const QString kCustomer = QStringLiteral("C1005");

using bench::must;

struct NoDialogs : TouchDialogs {
    void tell(const QString&) override {}
    AddOnAnswer getitemg(const AddOnOffer&) override { return {}; }
    QString lookpgood(const QList<UnitRow>&, const QString& code) override { return code; }
    void bomadd(int) override {}
    int peopleadd() override { return 0; }
    Decimal gettare() override { return Decimal(0); }
    ProcessAnswer prbom1(bool, QList<ProcessStep>&) override { return {}; }
    QString getpromo(const QList<PairingRow>&) override { return {}; }
    bool borrowadd(const QString&, const QString&, bool l) override { return l; }
    bool retboradd(const QString&, const QString&, const QString&, bool l) override { return l; }
};

QString goodsCode(int i) { return u'G' + QString::number(100000 + i); }

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    Data()
    {
        store = bench::openBuiltFolder(dir.filePath(QStringLiteral("data")));
        const QString rows = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        must(store->run(QStringLiteral("INSERT INTO st.goods (goodno, goodname, listprice, cost, scost, gbarcode, unit, kindno) ")
                        + rows.arg(kGoods)
                        + QStringLiteral("SELECT 'G' || (100000 + i), '貨品' || i, 50 + i % 500, 20, 18, 'B' || (100000 + i), "
                                         "'PCS', 'K' || (i % 20) FROM c")));
        must(store->run(QStringLiteral("INSERT INTO oi.tsgoods (goodno, limitprice, stax, staxmk, notaxmk, zmark, maxqty1, mprice1) ")
                        + rows.arg(kGoods)
                        + QStringLiteral("SELECT 'G' || (100000 + i), 10, i % 3, i % 13 = 0, i % 7 = 0, i % 11 = 0, "
                                         "CASE WHEN i % 5 = 0 THEN 10 ELSE 0 END, CASE WHEN i % 5 = 0 THEN 40 ELSE 0 END FROM c")));
        must(store->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, outside, discrate) ") + rows.arg(kCustomers)
                        + QStringLiteral("SELECT 'C' || (1000 + i), '客戶' || i, i % 3, 0 FROM c")));
        must(store->run(QStringLiteral("INSERT INTO oi.promotion1 (goodno, begdate, enddate, beghour, begmin, endhour, endmin, promdis) ")
                        + rows.arg(kGoods / 10)
                        + QStringLiteral("SELECT 'G' || (100000 + i * 10), '2026-01-01', '2027-12-31', 0, 0, 23, 59, 90 FROM c")));
        must(store->run(QStringLiteral("INSERT INTO oi.promotion2 (goodno, begdate, enddate, beghour, begmin, endhour, endmin, goodno2, "
                                       "tradeqty, tradeqty2, promdis) ")
                        + rows.arg(kGoods / 20)
                        + QStringLiteral("SELECT 'G' || (100000 + i * 20), '2026-01-01', '2027-12-31', 0, 0, 23, 59, 'G100001', 50, 1, 50 FROM c")));
        must(store->run(QStringLiteral("INSERT INTO oi.cgitem (goodno, ctmno, edate, saleprice) ") + rows.arg(10000)
                        + QStringLiteral("SELECT 'G' || (100000 + (i * 37) % %1 + 1), 'C' || (1000 + i % %2), '', 45 FROM c")
                              .arg(kGoods)
                              .arg(kCustomers)));
        must(store->run(QStringLiteral("INSERT INTO st.opitem (tradeno, line_no, goodno, ctmno, tradedate, tradeqty, saleprice) ")
                        + rows.arg(kSales)
                        + QStringLiteral("SELECT 'S' || (100000 + i / 5), i % 5 + 1, 'G' || (100000 + (i * 7919) % %1 + 1), "
                                         "'C' || (1000 + i % %2), date('2026-01-01', '+' || (i % 300) || ' days'), 1, 40 + i % 60 FROM c")
                              .arg(kGoods)
                              .arg(kCustomers)));
        // The menu: 5,000 menu goods in 50 categories on the first goods,
        // each with one rule of every kind, and a year of holidays.
        must(store->run(QStringLiteral("INSERT INTO oi.tsmmg (tsmno, kpkno, pkno, line_no, goodno, goodname2, mkdname, listprice, cost) ")
                        + rows.arg(kMenuGoods)
                        + QStringLiteral("SELECT 'M1', i % 50 + 1, i, i, 'G' || (100000 + i), '餐點' || i, '類' || (i % 50), 80, 25 FROM c")));
        must(store->run(QStringLiteral("INSERT INTO oi.tsmmk (tsmno, pkno, line_no, mkdname, tstqty) ") + rows.arg(50)
                        + QStringLiteral("SELECT 'M1', i, i, '類' || i, 0 FROM c")));
        const QString rule = QStringLiteral("INSERT INTO oi.%1 (tsmno, gpkno, goodno, begdate, enddate, beghour, begmin, endhour, endmin, "
                                            "promprice, promdis%2) ")
                             + rows.arg(kMenuGoods)
                             + QStringLiteral("SELECT 'M1', i, 'G' || (100000 + i), '2026-01-01', '2027-12-31', 0, 0, 23, 59, 0, %3%4 FROM c");
        must(store->run(rule.arg(QStringLiteral("promotion3"), QString(), QStringLiteral("95"), QString())));
        must(store->run(rule.arg(QStringLiteral("promotion1"), QStringLiteral(", day1, day2, day3, day4, day5, day6, day7, day8"),
                                 QStringLiteral("90"), QStringLiteral(", 1, 1, 1, 1, 1, 1, 1, 1"))));
        must(store->run(rule.arg(QStringLiteral("promotion2"), QStringLiteral(", tsmno2, gpkno2, tradeqty, tradeqty2"), QStringLiteral("50"),
                                 QStringLiteral(", 'M1', 1, 50, 1"))));
        must(store->run(rule.arg(QStringLiteral("promotion4"), QStringLiteral(", dstype, setamo"), QStringLiteral("90"),
                                 QStringLiteral(", 2, 500"))));
        must(store->run(rule.arg(QStringLiteral("promotion5"), QStringLiteral(", promno, line_no, tsmno2, gpkno2, tradeqty, tradeqty2"),
                                 QStringLiteral("50"), QStringLiteral(", 'P' || i, 1, 'M1', 2, 50, 1"))));
        must(store->run(QStringLiteral("INSERT INTO oi.holitem (holdate) ") + rows.arg(30)
                        + QStringLiteral("SELECT date('2026-01-01', '+' || (i * 12) || ' days') FROM c")));
    }
};

Data& data()
{
    static Data d;
    return d;
}

// The settings of a shop that prices by the customer's latest price, runs
// both promotion kinds and taxes by the goods' tax marks.
void setMarks(MarkTable& m)
{
    m.set('3', 133, "5").set('9', 299, "1").set('9', 300, "1").set('a', 241, "1").set('5', 394, "!").set(' ', 274, "1");
    // The second screen in place of the pole display, with a row per line.
    m.set('6', 208, "1").set('6', 308, "1");
}

TouchLine orderLine(int i)
{
    TouchLine l;
    l.line_no = Decimal(i);
    l.goodno = goodsCode(i);
    l.tradeqty = Decimal(1);
    l.saleprice = l.saleprice2 = Decimal(50 + i % 500);
    l.pkno = i;
    return l;
}

// The touched goods, spread over the whole table so no page stays warm by luck.
QString touchedCode(int round) { return goodsCode(1 + (round * 7877) % kGoods); }

// The sales screen's host over the store: its catalog, a station's second
// screen, a clock at 10:00 on a Wednesday and an open order of 100 lines.
struct BenchHost {
    StoreCatalog catalog{*data().store};
    MarkTable marks;
    RecordingSerialDevice pole, eight;
    SecondScreen screen;
    DeviceOutputs outputs{pole, eight, &screen};
    NoDialogs dialogs;
    TouchHost host;
    explicit BenchHost(const QString& station) : screen(*data().store, station)
    {
        host.marks = &marks;
        host.catalog = &catalog;
        host.outputs = &outputs;
        host.dialogs = &dialogs;
        host._xtoday = QDate(2026, 12, 30);
        host.clock = [] { return QDateTime(QDate(2026, 12, 30), QTime(10, 0)); };
        host.fgetkey2 = kCustomer;
        host.getkey[11] = QStringLiteral("三聯");
        for (int i = 1; i <= kOrderLines; ++i)
            host.order.lines.append(orderLine(i));
        host.order.header.iMaxno = host.order.header.bmaxno = kOrderLines;
    }
};

void BM_TouchThobj(benchmark::State& state)
{
    BenchHost bench(QStringLiteral("POS1"));
    setMarks(bench.marks);
    TouchHost& host = bench.host;
    SecondScreen& screen = bench.screen;
    bench.outputs.synchronise(screenRows(host, host.order.lines), SecondScreen::fieldList("goodname2 okind tradeqty saleprice"));
    int round = 0;
    TouchTile tile;
    for (auto _ : state) {
        tile.pgoodno = touchedCode(round++);
        touchTile(host, TileClass::thobj, tile);
        state.PauseTiming();
        if (host.order.lines.size() != kOrderLines + 1)
            vn::bench::stop(state, "the touch added no line");
        host.order.lines.resize(kOrderLines);
        state.ResumeTiming();
    }
    state.counters["lines"] = kOrderLines;
    // The second-screen rows the touches left: the order's and one per touch.
    state.counters["rows"] = double(screen.rows().value().size());
}

struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* stop = nullptr;
    sqlite3_stmt* ctm = nullptr;
    sqlite3_stmt* goods = nullptr;
    sqlite3_stmt* latest = nullptr;
    sqlite3_stmt* promo1 = nullptr;
    sqlite3_stmt* promo2 = nullptr;
    sqlite3_stmt* marks = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rowInsert = nullptr;
    sqlite3_stmt* rowUpdate = nullptr;
    sqlite3_stmt* summary = nullptr;
    explicit Raw(const QString& dataDir)
    {
        db = bench::openRawFolder(dataDir);
        stop = bench::prepareRaw(db, QStringLiteral("SELECT gmark, besdate, eesdate FROM oi.endsales WHERE goodno = :g LIMIT 1"));
        ctm = bench::prepareRaw(db, QStringLiteral("SELECT outside, discrate FROM st.ctm WHERE ctmno = :c"));
        QString cols = QStringLiteral("g.goodno, g.goodname, g.unit, g.kindno, g.gbarcode, g.photopath, g.quantity, g.safeqty, "
                                      "g.listprice, g.listprice1, g.listprice2, g.listprice3, g.listprice4, g.listprice5, "
                                      "g.discrate, g.cost, g.scost, g.gw, g.stopmark");
        for (const char* f : {"listprice6", "listprice7", "listprice8", "listprice9", "limitprice", "stax", "wgw", "cobmk",
                              "bommark", "pgmark", "prmark", "weightmk", "taremk", "notaxmk", "staxmk", "shmark", "zmark",
                              "bpdate", "epdate", "promprice", "probdate", "proedate", "proprice", "pgoodno", "pqty",
                              "peoplemk", "unitp", "wunit", "wgprice", "pointtype", "pointqty", "repeat", "tunitqty",
                              "ctmno", "btradeno", "bedate"})
            cols += QStringLiteral(", s.") + QLatin1String(f);
        for (int n = 1; n <= 10; ++n)
            cols += QStringLiteral(", s.maxqty%1, s.mprice%1").arg(n);
        goods = bench::prepareRaw(db, QStringLiteral("SELECT %1 FROM st.goods g LEFT JOIN oi.tsgoods s ON s.goodno = g.goodno "
                                                     "WHERE g.goodno = :g").arg(cols));
        latest = bench::prepareRaw(db, QStringLiteral("SELECT saleprice FROM st.opitem WHERE goodno = :g AND ctmno = :c "
                                                      "ORDER BY tradedate DESC LIMIT 1"));
        const QString promo = QStringLiteral("SELECT begdate, enddate, beghour, begmin, endhour, endmin, day1, day2, day3, day4, "
                                             "day5, day6, day7, promprice, promdis FROM oi.%1 WHERE goodno = :g");
        promo1 = bench::prepareRaw(db, promo.arg(QStringLiteral("promotion1")));
        promo2 = bench::prepareRaw(db, promo.arg(QStringLiteral("promotion2")));
        QStringList params;
        for (int i = 0; i <= kOrderLines; ++i)
            params << QStringLiteral(":g%1").arg(i);
        marks = bench::prepareRaw(db, QStringLiteral("SELECT g.goodno, s.notaxmk, s.staxmk, s.stax, s.shmark, s.zmark FROM st.goods g "
                                                     "LEFT JOIN oi.tsgoods s ON s.goodno = g.goodno WHERE g.goodno IN (%1)")
                                          .arg(params.join(u", ")));
        begin = bench::prepareRaw(db, QStringLiteral("BEGIN"));
        commit = bench::prepareRaw(db, QStringLiteral("COMMIT"));
        rowInsert = bench::prepareRaw(db, QStringLiteral(
            "INSERT INTO oi.scr2_datai (station, pkno, delmark, goodname2, okind, tradeqty, saleprice) VALUES ('POS2', :k, 0, :n, '', 1, :p) "
            "ON CONFLICT (station, pkno) DO UPDATE SET delmark = 0, goodname2 = excluded.goodname2, okind = excluded.okind, "
            "tradeqty = excluded.tradeqty, saleprice = excluded.saleprice"));
        rowUpdate = bench::prepareRaw(db, QStringLiteral("UPDATE oi.scr2_datai SET goodname2 = :n, okind = '促', tradeqty = 1, saleprice = :p "
                                                         "WHERE station = 'POS2' AND pkno = :k"));
        summary = bench::prepareRaw(db, QStringLiteral("UPDATE oi.scr2_data SET scr_line1 = :n, scr_line2 = :l, scr_line3 = '', "
                                                       "itemcount = 101, tamount = :t, cashpay = 0, retcash = 0 WHERE station = 'POS2'"));
        // The station's row, which the measured side may have made already in this process.
        vn::bench::execRaw(db, "INSERT INTO oi.scr2_data (station) VALUES ('POS2') ON CONFLICT (station) DO NOTHING");
    }
    // One write in a transaction of its own, as the second screen writes.
    void write(sqlite3_stmt* s)
    {
        bench::stepRaw(begin);
        bench::stepRaw(s);
        bench::stepRaw(commit);
    }
    ~Raw()
    {
        for (sqlite3_stmt* s : {stop, ctm, goods, latest, promo1, promo2, marks, begin, commit, rowInsert, rowUpdate, summary})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

void bindText(sqlite3_stmt* s, int i, const QByteArray& t) { sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT); }

// Steps through every row, reading every column.
int readAll(sqlite3_stmt* s)
{
    int rows = 0;
    while (vn::bench::nextRow(s)) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        ++rows;
    }
    sqlite3_reset(s);
    return rows;
}

void BM_TouchFloor(benchmark::State& state)
{
    Raw raw(data().dir.filePath(QStringLiteral("data")));
    QList<TouchLine> lines;
    for (int i = 1; i <= kOrderLines; ++i)
        lines.append(orderLine(i));
    const QByteArray customer = kCustomer.toUtf8();
    int round = 0;
    for (auto _ : state) {
        const QByteArray code = touchedCode(round++).toUtf8();
        bindText(raw.stop, 1, code);
        readAll(raw.stop);
        bindText(raw.ctm, 1, customer);
        readAll(raw.ctm);
        bindText(raw.goods, 1, code);
        if (readAll(raw.goods) != 1)
            vn::bench::stop(state, "no goods");
        bindText(raw.latest, 1, code);
        bindText(raw.latest, 2, customer);
        readAll(raw.latest);
        bindText(raw.promo1, 1, code);
        readAll(raw.promo1);
        bindText(raw.promo2, 1, code);
        readAll(raw.promo2);
        TouchLine l;
        l.goodno = QString::fromUtf8(code);
        l.tradeqty = Decimal(1);
        l.saleprice = Decimal(45);
        lines.append(l);
        for (int i = 0; i < lines.size(); ++i)
            bindText(raw.marks, i + 1, lines[i].goodno.toUtf8());
        readAll(raw.marks);
        Decimal amount(0);
        for (const TouchLine& x : lines)
            amount += (x.tradeqty * x.saleprice).rounded(0);
        benchmark::DoNotOptimize(amount);
        const QByteArray name = QByteArrayLiteral("貨品");
        const QByteArray key = QByteArray::number(kOrderLines + round);
        bindText(raw.rowInsert, 1, key);
        bindText(raw.rowInsert, 2, name);
        bindText(raw.rowInsert, 3, "45");
        raw.write(raw.rowInsert);
        bindText(raw.rowUpdate, 1, name);
        bindText(raw.rowUpdate, 2, "40.5");
        bindText(raw.rowUpdate, 3, key);
        raw.write(raw.rowUpdate);
        bindText(raw.summary, 1, name);
        bindText(raw.summary, 2, "1 X 45=45");
        bindText(raw.summary, 3, amount.toString(0).toUtf8());
        raw.write(raw.summary);
        state.PauseTiming();
        lines.resize(kOrderLines);
        state.ResumeTiming();
    }
    state.counters["lines"] = kOrderLines;
}

// ---- the goods pager of the kinds layout -----------------------------------
// A page move of the goods row (`pointbtn` in goods mode) on the last page
// of a kind of 5,000 menu goods, 20 buttons a row (19 goods a page, 264
// pages), each goods showing the master's price else the menu's. Measured:
// pageForward over the sales screen's board (the clear, the page read with
// its bound limit and offset, the fill with names, prices and faces; the
// kind's colours read for the goods' faces). Floor: the same two reads (the
// kind's colour and font, the page cut and then its master prices looked
// up) as raw SQLite prepared statements, the rows copied into a plain list.

constexpr int kGoodsButtons = 20;
const QString kPagerMenu = QStringLiteral("PG");

void menuGoods()
{
    static const bool made = [] {
        store::Store& st = *data().store;
        must(st.run(QStringLiteral("INSERT INTO oi.tsmmk (tsmno, pkno, line_no, mkdname, tskcolor, tskfont) "
                                   "VALUES ('PG', 1, 1, '麵', 255, 'Sans,14,')")));
        must(st.run(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                   "INSERT INTO oi.tsmmg (tsmno, kpkno, pkno, line_no, goodno, goodname2, listprice, tsgcolor, tsgfont) "
                                   "SELECT 'PG', 1, i, i, 'G' || (100000 + i * 7), '麵' || i, 80, i % 2 * 65280, '' FROM c")
                         .arg(kMenuGoods)));
        return true;
    }();
    (void)made;
}

int lastPage() { return pages::count(kMenuGoods, kGoodsButtons); }

void BM_GoodsPagerLastPage(benchmark::State& state)
{
    menuGoods();
    store::Store& st = *data().store;
    OrderingBoard board;
    board.defaults.fontMark = true;
    board.makeRow(ButtonRole::Goods, kGoodsButtons);
    board.ptsmenuno = kPagerMenu;
    board.ptskno = 1;
    ButtonRow& row = board.row(ButtonRole::Goods);
    row.pageCount = lastPage();
    row.page = lastPage();
    for (auto _ : state) {
        pageForward(st, board, ButtonRole::Goods);
        if (row.shownCount() != kMenuGoods - (lastPage() - 1) * (kGoodsButtons - 1))
            vn::bench::stop(state, "the last page is not shown");
    }
    state.counters["pages"] = lastPage();
}

void BM_GoodsPagerFloor(benchmark::State& state)
{
    menuGoods();
    sqlite3* db = bench::openRawFolder(data().dir.filePath(QStringLiteral("data")));
    sqlite3_stmt* kind = bench::prepareRaw(db, QStringLiteral("SELECT tskcolor, tskfont FROM oi.tsmmk WHERE tsmno = :m AND pkno = :k LIMIT 1"));
    sqlite3_stmt* page = bench::prepareRaw(db, QStringLiteral(
        "SELECT m.goodname2, m.tsmno, m.goodno, m.pkno, m.kpkno, "
        "COALESCE(NULLIF((SELECT g.listprice FROM st.goods g WHERE g.goodno = m.goodno LIMIT 1), 0), m.listprice), "
        "m.tsgcolor, m.tsgbcolor, m.tsgfont FROM (SELECT * FROM oi.tsmmg m WHERE m.tsmno = :m AND m.kpkno = :k "
        "ORDER BY m.line_no, m.pkno, m._rid LIMIT :lim OFFSET :off) m ORDER BY m.line_no, m.pkno, m._rid"));
    const QByteArray menu = kPagerMenu.toUtf8();
    const int offset = (lastPage() - 1) * (kGoodsButtons - 1);
    for (auto _ : state) {
        bindText(kind, 1, menu);
        sqlite3_bind_int(kind, 2, 1);
        readAll(kind);
        bindText(page, 1, menu);
        sqlite3_bind_int(page, 2, 1);
        sqlite3_bind_int(page, 3, kGoodsButtons - 1);
        sqlite3_bind_int(page, 4, offset);
        QStringList names;
        while (vn::bench::nextRow(page))
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(page, 0))));
        sqlite3_reset(page);
        if (names.size() != kMenuGoods - offset)
            vn::bench::stop(state, "the last page is not read");
        benchmark::DoNotOptimize(names);
    }
    sqlite3_finalize(kind);
    sqlite3_finalize(page);
    sqlite3_close(db);
}

// ---- the menu goods button ---------------------------------------------------------

// The touched menu goods, spread over the whole menu.
int touchedMenuGoods(int round) { return 1 + (round * 877) % kMenuGoods; }

// Five promotion kinds, the customer's discount and the second screen's rows.
void setMenuMarks(MarkTable& m)
{
    for (int pos = 362; pos <= 366; ++pos)
        m.set('8', pos, "1");
    m.set('8', 317, "1").set('3', 91, "2").set('8', 390, "1");
}

void BM_TouchMenuGoods(benchmark::State& state)
{
    BenchHost bench(QStringLiteral("POS3"));
    setMenuMarks(bench.marks);
    StoreMenuReads reads(*data().store);
    TouchHost& host = bench.host;
    SecondScreen& screen = bench.screen;
    host.menuReads = &reads;
    int round = 0;
    RowButton b;
    b.ptsmenuno = QStringLiteral("M1");
    for (auto _ : state) {
        const int pkno = touchedMenuGoods(round++);
        b.ptskno = pkno % 50 + 1;
        b.ptsgno = pkno;
        b.pgoodno = goodsCode(pkno);
        b.pgoodname = QStringLiteral("餐點%1").arg(pkno);
        orderMenuGoods(host, b);
        state.PauseTiming();
        if (host.order.lines.size() != kOrderLines + 1 || host.order.lines.last().okind != kind::promotion)
            vn::bench::stop(state, "the touch added no promoted line");
        host.order.lines.resize(kOrderLines);
        state.ResumeTiming();
    }
    state.counters["price"] = host.order.header.iMaxno > kOrderLines ? 1 : 0;
    state.counters["rows"] = double(screen.rows().value().size());
}

struct MenuRaw {
    sqlite3_stmt* menu = nullptr;
    sqlite3_stmt* category = nullptr;
    sqlite3_stmt* rules[5] = {};
    sqlite3_stmt* holiday = nullptr;
    sqlite3_stmt* rowInsert = nullptr;
    sqlite3_stmt* rowUpdate = nullptr;
    sqlite3_stmt* summary = nullptr;
    explicit MenuRaw(sqlite3* db)
    {
        menu = bench::prepareRaw(db, QStringLiteral("SELECT goodno, goodname2, mkdname, listprice, cost, kpkno, pkno, pakmark, tstqty, "
                                                    "sizeqty, pakqty, stopmark, kbmark, nosmark, notdis FROM oi.tsmmg "
                                                    "WHERE tsmno = :m AND kpkno = :k AND pkno = :p LIMIT 1"));
        category = bench::prepareRaw(db, QStringLiteral("SELECT tstqty FROM oi.tsmmk WHERE tsmno = :m AND pkno = :k LIMIT 1"));
        const char* const extra[5] = {"day1, day2, day3, day4, day5, day6, day7, day8, day9, day10, gsize",
                                      "day1, day2, day3, day4, day5, day6, day7, day8, tsmno2, gpkno2, tradeqty, tradeqty2",
                                      "gsize", "day1, day2, day3, day4, day5, day6, day7, day8, dstype, setamo",
                                      "day1, day2, day3, day4, day5, day6, day7, day8, tsmno2, gpkno2, tradeqty, tradeqty2, promno, "
                                      "line_no, bommark"};
        for (int k = 0; k < 5; ++k)
            rules[k] = bench::prepareRaw(db, QStringLiteral("SELECT tsmno, gpkno, goodno, begdate, enddate, beghour, begmin, endhour, "
                                                            "endmin, promprice, promdis, %1 FROM oi.promotion%2 "
                                                            "WHERE tsmno = :m AND gpkno = :p")
                                                 .arg(QLatin1String(extra[k]))
                                                 .arg(k + 1));
        holiday = bench::prepareRaw(db, QStringLiteral("SELECT 1 FROM oi.holitem WHERE holdate = :d LIMIT 1"));
        rowInsert = bench::prepareRaw(db, QStringLiteral(
            "INSERT INTO oi.scr2_datai (station, pkno, delmark, goodname2, okind, gnote2, rem, tradeqty, saleprice, prtmark, bpkno) "
            "VALUES ('POS4', :k, 0, :n, '', '', '', 1, :p, 0, :k) ON CONFLICT (station, pkno) DO UPDATE SET delmark = 0, "
            "goodname2 = excluded.goodname2, okind = excluded.okind, gnote2 = excluded.gnote2, rem = excluded.rem, "
            "tradeqty = excluded.tradeqty, saleprice = excluded.saleprice, prtmark = excluded.prtmark, bpkno = excluded.bpkno"));
        rowUpdate = bench::prepareRaw(db, QStringLiteral("UPDATE oi.scr2_datai SET goodname2 = :n, okind = '促', gnote2 = '', rem = '', "
                                                         "tradeqty = 1, saleprice = :p, prtmark = 0, bpkno = :k "
                                                         "WHERE station = 'POS4' AND pkno = :k"));
        summary = bench::prepareRaw(db, QStringLiteral("UPDATE oi.scr2_data SET scr_line1 = :n, scr_line2 = :l, scr_line3 = '', "
                                                       "itemcount = 101, tamount = :t, cashpay = 0, retcash = 0 WHERE station = 'POS4'"));
        // The station's row, which the measured side may have made already in this process.
        vn::bench::execRaw(db, "INSERT INTO oi.scr2_data (station) VALUES ('POS4') ON CONFLICT (station) DO NOTHING");
    }
    ~MenuRaw()
    {
        for (sqlite3_stmt* s : {menu, category, rules[0], rules[1], rules[2], rules[3], rules[4], holiday, rowInsert, rowUpdate, summary})
            sqlite3_finalize(s);
    }
};

void BM_TouchMenuGoodsFloor(benchmark::State& state)
{
    Raw raw(data().dir.filePath(QStringLiteral("data")));
    MenuRaw menu(raw.db);
    QList<TouchLine> lines;
    for (int i = 1; i <= kOrderLines; ++i)
        lines.append(orderLine(i));
    const QByteArray customer = kCustomer.toUtf8();
    const QByteArray today = QByteArrayLiteral("2026-12-30");
    int round = 0, key = kOrderLines;
    // The rules of a kind for the menu goods.
    auto readRules = [&](int kind, int pkno) {
        sqlite3_stmt* r = menu.rules[kind - 1];
        sqlite3_bind_text(r, 1, "M1", 2, SQLITE_STATIC);
        sqlite3_bind_int(r, 2, pkno);
        readAll(r);
    };
    // One write in a transaction of its own; a write that fails ends the run.
    auto write = [&](sqlite3_stmt* st) {
        bench::stepRaw(raw.begin);
        const int rc = sqlite3_step(st);
        const int changed = sqlite3_changes(raw.db);
        sqlite3_reset(st);
        bench::stepRaw(raw.commit);
        if (rc != SQLITE_DONE || changed != 1)
            vn::bench::stop(state, sqlite3_errmsg(raw.db));
    };
    for (auto _ : state) {
        const int pkno = touchedMenuGoods(round++);
        const QByteArray code = goodsCode(pkno).toUtf8();
        sqlite3_bind_text(menu.menu, 1, "M1", 2, SQLITE_STATIC);
        sqlite3_bind_int(menu.menu, 2, pkno % 50 + 1);
        sqlite3_bind_int(menu.menu, 3, pkno);
        if (readAll(menu.menu) != 1)
            vn::bench::stop(state, "no menu goods");
        sqlite3_bind_text(menu.category, 1, "M1", 2, SQLITE_STATIC);
        sqlite3_bind_int(menu.category, 2, pkno % 50 + 1);
        readAll(menu.category);
        bindText(raw.goods, 1, code);
        readAll(raw.goods);
        bindText(raw.ctm, 1, customer);
        readAll(raw.ctm);
        TouchLine l;
        l.goodno = QString::fromUtf8(code);
        l.tradeqty = Decimal(1);
        l.saleprice = l.saleprice2 = Decimal(80);
        l.pkno = l.bpkno = ++key;
        lines.append(l);
        const QByteArray name = QStringLiteral("餐點%1").arg(pkno).toUtf8();
        const QByteArray k = QByteArray::number(key);
        bindText(menu.rowInsert, 1, k);
        bindText(menu.rowInsert, 2, name);
        bindText(menu.rowInsert, 3, "80");
        bindText(menu.rowInsert, 4, k);
        write(menu.rowInsert);
        // The rules in the order the button takes them: sale, promotion
        // (with the holidays), quantity, full amount, combination.
        readRules(3, pkno);
        readRules(1, pkno);
        bindText(menu.holiday, 1, today);
        const bool holiday = readAll(menu.holiday) > 0;
        if (!holiday)
            lines.last().saleprice2 = (Decimal(80) * Decimal(95) * Decimal(1, 2)).rounded(0) * Decimal(90) * Decimal(1, 2);
        bindText(menu.rowUpdate, 1, name);
        bindText(menu.rowUpdate, 2, "68.4");
        bindText(menu.rowUpdate, 3, k);
        bindText(menu.rowUpdate, 4, k);
        write(menu.rowUpdate);
        readRules(2, pkno);
        readRules(4, pkno);
        Decimal reached(0);
        for (const TouchLine& x : lines)
            if (x.bpkno != key)
                reached += (x.tradeqty * x.saleprice).rounded(0);
        benchmark::DoNotOptimize(reached);
        write(menu.rowUpdate);
        readRules(5, pkno);
        Decimal amount(0);
        for (const TouchLine& x : lines)
            amount += (x.tradeqty * x.saleprice).rounded(0);
        benchmark::DoNotOptimize(amount);
        bindText(menu.summary, 1, name);
        bindText(menu.summary, 2, "1 X 62=62");
        bindText(menu.summary, 3, amount.toString(0).toUtf8());
        write(menu.summary);
        state.PauseTiming();
        lines.resize(kOrderLines);
        state.ResumeTiming();
    }
}

// The process's user and system time over a benchmark's loop, per
// iteration, as counters: the whole sale's CPU is mostly the kernel's
// (writes, syncs, locks), and the split tells where a gap lies.
struct CpuSplit {
    rusage at{};
    CpuSplit() { getrusage(RUSAGE_SELF, &at); }
    static double ms(const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }
    void report(benchmark::State& state) const
    {
        rusage now{};
        getrusage(RUSAGE_SELF, &now);
        const double n = double(state.iterations());
        state.counters["user_ms"] = (ms(now.ru_utime) - ms(at.ru_utime)) / n;
        state.counters["sys_ms"] = (ms(now.ru_stime) - ms(at.ru_stime)) / n;
    }
};

// The check-out's settings: sales and receipts numbered by the system with
// their letters, whole amounts.
void checkOutMarks(core::Globals& g)
{
    g.padMarks();
    g._xtoday = QDate(2026, 12, 30);
    g.setmark("", core::m241_outpmode, "0");
    g.setmark("", core::m284_outpletter, "T");
    g.setmark("", core::m243_cashinmode, "0");
    g.setmark("", core::m285_cashinletter, "K");
    g.setmark("", trade::m252_amountdec, "0");
}

// Whether a statement is one of the second screen's writes.
bool isScreenWrite(const QByteArray& sql) { return sql.startsWith("INSERT INTO oi.scr2") || sql.startsWith("UPDATE oi.scr2"); }

// A counter station of the whole sale: the shop's settings and its sales
// made until they settle. The first makes the warehouse rows every later
// sale finds (each sale touches the same five goods); the touches price by
// the customer's latest price, which the sales themselves move for a few
// dozen sales, and a second-screen write that leaves its row as it stood
// does not sync the disk. So sales are made until one writes the second
// screen's rows as the one before it did: from then on every sale does the
// same work, on the measured side and the floors alike.
struct SaleCounter {
    BenchHost bench;
    core::Globals g;
    QList<QByteArray> screenWrites;   // the settled sale's, with their values
    SaleCounter(const QString& station, benchmark::State& state) : bench(station)
    {
        setMarks(bench.marks);
        checkOutMarks(g);
        sqlite3* own = dynamic_cast<store::SqliteDriver*>(data().store->connection().driver())->connection();
        QList<QByteArray> previous;
        QList<qint64> changed;
        for (int n = 0; n < 100 && (screenWrites.isEmpty() || screenWrites != previous); ++n) {
            emptyOrder();
            const bench::TracedSave traced = bench::tracedStatementsOf(own, [&] { (void)sell(state); });
            previous = std::exchange(screenWrites, {});
            changed.clear();
            for (int i = 0; i < traced.statements.size(); ++i)
                if (isScreenWrite(traced.statements[i])) {
                    screenWrites.append(traced.statements[i]);
                    changed.append(traced.changes[i]);
                }
        }
        if (screenWrites.size() != 15 || screenWrites != previous || changed != QList<qint64>(15, 1))
            vn::bench::stop(state, "the sales did not settle on the same fifteen second-screen writes of a row each");
        emptyOrder();
    }
    // The sales screen's host with an empty order.
    void emptyOrder()
    {
        bench.host.order = TouchOrder{};
        bench.host.fgetkey2 = kCustomer;
    }
    // One whole sale on the order: five touches and the check-out.
    QString sell(benchmark::State& state)
    {
        TouchHost& host = bench.host;
        TouchTile tile;
        for (int k = 0; k < 5; ++k) {
            tile.pgoodno = goodsCode(1 + k * 9973);
            touchTile(host, TileClass::thobj, tile);
        }
        if (host.order.lines.size() != 5)
            vn::bench::stop(state, "the touches did not make five lines");
        auto sale = checkOut(*data().store, g, host, {.paidAtOnce = true});
        if (!sale)
            vn::bench::stop(state, "the check-out failed: " + sale.message().toStdString());
        return *sale;
    }
};

void BM_WholeSale(benchmark::State& state)
{
    SaleCounter counter(QStringLiteral("POS2"), state);
    const long syncs = bench::syncs();
    const CpuSplit cpu;
    for (auto _ : state) {
        state.PauseTiming();
        counter.emptyOrder();
        state.ResumeTiming();
        benchmark::DoNotOptimize(counter.sell(state));
    }
    cpu.report(state);
    state.counters["syncs"] = double(bench::syncs() - syncs) / double(state.iterations());
}

// One sale of the settled counter, its statements traced on the store's
// own connection, with the numbers of the sale and of its receipt.
struct TracedSale {
    bench::TracedSave traced;
    QByteArray sale, receipt;
};

TracedSale tracedSale(SaleCounter& counter, benchmark::State& state)
{
    sqlite3* db = dynamic_cast<store::SqliteDriver*>(data().store->connection().driver())->connection();
    QString sale;
    TracedSale out;
    out.traced = bench::tracedStatementsOf(db, [&] { sale = counter.sell(state); });
    // The receipt that settles this sale: the highest number stored would
    // be another bench's when several run in one process.
    auto receipt = data().store->scalar(QStringLiteral("SELECT MIN(cashino) FROM st.cashtra WHERE tradeno = :t"), {{QStringLiteral("t"), sale.trimmed()}});
    if (!receipt || receipt->toString().trimmed().isEmpty())
        vn::bench::stop(state, "the sale wrote no receipt");
    out.sale = sale.trimmed().toUtf8();
    out.receipt = receipt->toString().trimmed().toUtf8();
    return out;
}

void BM_WholeSaleFloor(benchmark::State& state)
{
    SaleCounter counter(QStringLiteral("POS3"), state);
    const TracedSale traced = tracedSale(counter, state);
    // Each round stores a sale and a receipt of its own numbers.
    const QList<bench::FreshValue> fresh{
        {traced.sale, [](int round) -> QByteArray { return QByteArray("Y") + QByteArray::number(10000 + round); }},
        {traced.receipt, [](int round) -> QByteArray { return QByteArray("Z") + QByteArray::number(10000 + round); }}};
    const QList<bench::TracedSave> cycle{traced.traced};
    bench::replayStatements(state, data().store->config().dataDir, cycle, fresh);
}

// ---- the whole sale's writes alone ---------------------------------------------------

// A stored row's values, copied out of a read, to be bound into a copy of it.
struct RowCopy {
    QList<QByteArray> columns;          // without the row identity
    QList<sqlite3_value*> values;
    RowCopy() = default;
    RowCopy(const RowCopy&) = delete;
    RowCopy(RowCopy&& o) noexcept : columns(std::move(o.columns)), values(std::move(o.values)) { o.values.clear(); }
    ~RowCopy()
    {
        for (sqlite3_value* v : values)
            sqlite3_value_free(v);
    }
    int at(const char* column) const
    {
        const int i = int(columns.indexOf(QByteArray(column)));
        if (i < 0) {
            std::fprintf(stderr, "floor: no column %s\n", column);
            std::exit(1);
        }
        return i;
    }
    sqlite3_value* value(const char* column) const { return values[at(column)]; }
};

// Every row `sql` reads (its one parameter `key`), each as a copy.
std::vector<RowCopy> rowsOf(sqlite3* db, const char* sql, const QByteArray& key)
{
    sqlite3_stmt* s = bench::prepareRaw(db, QString::fromUtf8(sql));
    bindText(s, 1, key);
    std::vector<RowCopy> out;
    while (vn::bench::nextRow(s)) {
        RowCopy r;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            if (qstrcmp(sqlite3_column_name(s, c), "_rid") == 0)
                continue;
            r.columns.append(QByteArray(sqlite3_column_name(s, c)));
            r.values.append(sqlite3_value_dup(sqlite3_column_value(s, c)));
        }
        out.push_back(std::move(r));
    }
    sqlite3_finalize(s);
    return out;
}

// An INSERT of every column of `row` into `table`, in the row's column order.
sqlite3_stmt* insertOf(sqlite3* db, const char* table, const RowCopy& row)
{
    QStringList names, marks;
    for (const QByteArray& c : row.columns) {
        names.append(u'"' + QString::fromUtf8(c) + u'"');
        marks.append(QStringLiteral("?"));
    }
    return bench::prepareRaw(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(table), names.join(u','), marks.join(u',')));
}

// Binds a copy's values, `number` in place of the column `numbered`.
void bindCopy(sqlite3_stmt* s, const RowCopy& row, const char* numbered, const QByteArray& number)
{
    for (int i = 0; i < row.values.size(); ++i) {
        if (row.columns[i] == numbered)
            bindText(s, i + 1, number);
        else
            sqlite3_bind_value(s, i + 1, row.values[i]);
    }
}

// What the folder holds, as far as a sale moves it: the rows of every table
// of every file, and the sums an update moves (stock, credit, the second
// screen's rows of the station).
QMap<QString, double> folderFigures(sqlite3* db, const QByteArray& station)
{
    QMap<QString, double> out;
    QStringList tables;
    for (const char* file : {"main", "st", "oi", "rg", "sg", "ga", "ck", "cr"}) {
        sqlite3_stmt* s = bench::prepareRaw(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%%'")
                                                    .arg(QLatin1String(file)));
        while (vn::bench::nextRow(s))
            tables.append(QLatin1String(file) + QStringLiteral(".\"") + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
                          + u'"');
        sqlite3_finalize(s);
    }
    auto figure = [&](const QString& name, const QString& sql) {
        sqlite3_stmt* s = bench::prepareRaw(db, sql);
        if (sql.contains(u'?'))
            bindText(s, 1, station);
        bench::oneRow(s);
        out.insert(name, sqlite3_column_double(s, 0));
        sqlite3_finalize(s);
    };
    for (const QString& t : tables)
        figure(t, QStringLiteral("SELECT count(*) FROM %1").arg(t));
    figure(QStringLiteral("stock in warehouses"), QStringLiteral("SELECT total(quantity) FROM st.dgoods"));
    figure(QStringLiteral("stock of goods"), QStringLiteral("SELECT total(quantity) FROM st.goods"));
    figure(QStringLiteral("credit used"), QStringLiteral("SELECT total(usecredit) FROM st.ctm"));
    figure(QStringLiteral("second screen rows"),
           QStringLiteral("SELECT total(pkno * 1000 + tradeqty * 100 + saleprice + length(goodname2) + length(okind)) FROM oi.scr2_datai WHERE station = ?"));
    figure(QStringLiteral("second screen summary"), QStringLiteral("SELECT total(itemcount + tamount + length(scr_line1) + length(scr_line2)) FROM oi.scr2_data WHERE station = ?"));
    return out;
}

QMap<QString, double> moved(const QMap<QString, double>& before, const QMap<QString, double>& after)
{
    QMap<QString, double> out;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (const double d = it.value() - before.value(it.key()); d != 0)
            out.insert(it.key(), d);
    return out;
}

// A floor round that stored other rows than the sale did stops the bench.
void sameAsTheSale(benchmark::State& state, const QMap<QString, double>& sale, const QMap<QString, double>& floor)
{
    if (sale == floor)
        return;
    std::fprintf(stderr, "floor: stored other rows than the sale\n");
    QStringList keys = sale.keys() + floor.keys();
    keys.removeDuplicates();
    for (const QString& k : keys)
        if (sale.value(k) != floor.value(k))
            std::fprintf(stderr, "  %s: the sale %g, the floor %g\n", qPrintable(k), sale.value(k), floor.value(k));
    vn::bench::stop(state, "the floor's rows differ from the sale's");
}

// The whole sale's writes alone, as plain prepared statements on a raw
// connection: the rows the sale stores, in the sale's transactions (each
// touch's three second-screen writes, each in its own; the check-out in
// one), no reads. The rows are copies of those a sale of the real path
// stored in this process, under new numbers each round: the sale's header
// as it stands after the check-out, its five lines, the receipt and its
// line; the stock of each line's goods and the goods' last sale date; the
// customer's credit (the sale's and the receipt's moves, one statement);
// both numbering counters (one statement). Before the timing and after it,
// a round must move every table's row count and the stock, credit and
// second-screen figures exactly as the real sale moved them, and sync the
// disk as often: otherwise the bench stops.
void BM_WholeSaleWritesFloor(benchmark::State& state)
{
    const QByteArray station = QByteArrayLiteral("POS4");
    SaleCounter counter(QString::fromLatin1(station), state);
    sqlite3* db = bench::openRawFolder(data().dir.filePath(QStringLiteral("data")));
    // One more sale of the real path on the settled counter: what it moved,
    // its syncs and its rows are what each floor round must match. The
    // floor's second-screen writes are the settled sale's, so its rounds
    // meet those rows as each settled sale does.
    const QList<QByteArray>& screenWrites = counter.screenWrites;
    counter.emptyOrder();
    const QMap<QString, double> before = folderFigures(db, station);
    const long syncsBefore = bench::syncs();
    const QByteArray sale = counter.sell(state).trimmed().toUtf8();
    const long saleSyncs = bench::syncs() - syncsBefore;
    const QMap<QString, double> saleMoved = moved(before, folderFigures(db, station));
    const std::vector<RowCopy> header = rowsOf(db, "SELECT * FROM st.outp WHERE tradeno = ?", sale);
    const std::vector<RowCopy> lines = rowsOf(db, "SELECT * FROM st.opitem WHERE tradeno = ? ORDER BY line_no", sale);
    const std::vector<RowCopy> settled = rowsOf(db, "SELECT * FROM st.cashtra WHERE tradeno = ?", sale);
    if (header.size() != 1 || lines.size() != 5 || settled.size() != 1)
        vn::bench::stop(state, "the sale did not store one header, five lines and a receipt line");
    const QByteArray receiptNo = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(settled[0].value("cashino"))));
    const std::vector<RowCopy> receipt = rowsOf(db, "SELECT * FROM st.cashin WHERE cashino = ?", receiptNo);
    if (receipt.size() != 1)
        vn::bench::stop(state, "the sale did not store its receipt");

    sqlite3_stmt* begin = bench::prepareRaw(db, QStringLiteral("BEGIN"));
    sqlite3_stmt* commit = bench::prepareRaw(db, QStringLiteral("COMMIT"));
    // The second screen's writes are single-row statements already: the
    // sale's own, with their values.
    QList<sqlite3_stmt*> screen;
    for (const QByteArray& sql : screenWrites)
        screen.append(bench::prepareRaw(db, QString::fromUtf8(sql)));
    QList<sqlite3_stmt*> hold;
    for (const char* table : {"st.cashin", "oi.coscpay", "ck.checkin"})
        hold.append(bench::prepareRaw(db, QStringLiteral("DELETE FROM %1 WHERE 0").arg(QLatin1String(table))));
    sqlite3_stmt* counters = bench::prepareRaw(db, QStringLiteral(
        "UPDATE st.stseqno SET outseqno = ?, ocashseqno = ? WHERE _rid = (SELECT min(_rid) FROM st.stseqno)"));
    sqlite3_stmt* headerInsert = insertOf(db, "st.outp", header[0]);
    sqlite3_stmt* lineInsert = insertOf(db, "st.opitem", lines[0]);
    sqlite3_stmt* stock = bench::prepareRaw(db, QStringLiteral("UPDATE st.dgoods SET quantity = round(quantity - ?, 3) WHERE stno = '' AND goodno = ?"));
    sqlite3_stmt* goods = bench::prepareRaw(db, QStringLiteral(
        "UPDATE st.goods SET quantity = round(quantity - ?, 3), lastout = CASE WHEN lastout < ? THEN ? ELSE lastout END WHERE goodno = ?"));
    sqlite3_stmt* credit = bench::prepareRaw(db, QStringLiteral("UPDATE st.ctm SET usecredit = round(usecredit + ? - ?, 3) WHERE ctmno = ?"));
    sqlite3_stmt* receiptInsert = insertOf(db, "st.cashin", receipt[0]);
    sqlite3_stmt* settledInsert = insertOf(db, "st.cashtra", settled[0]);

    // A write that changed no row, or more than one, ends the run.
    auto one = [&](sqlite3_stmt* s) {
        if (bench::stepRaw(s) != SQLITE_DONE || sqlite3_changes(db) != 1)
            vn::bench::stop(state, std::string("a floor write changed no row: ") + sqlite3_sql(s));
    };
    auto alone = [&](sqlite3_stmt* s) {
        bench::stepRaw(begin);
        one(s);
        bench::stepRaw(commit);
    };
    int round = 0;
    auto sellOnce = [&] {
        const QByteArray tradeno = "Y" + QByteArray::number(20000 + round);
        const QByteArray cashino = "Z" + QByteArray::number(20000 + round);
        ++round;
        // Five touches: the line's row, its row after the promotions, the summary.
        for (sqlite3_stmt* w : screen)
            alone(w);
        // The check-out, one transaction, holding from its start the files
        // the sale's does (the receipt's: sales, course payments, cheques),
        // so its commit syncs the disk as the sale's does.
        bench::stepRaw(begin);
        for (sqlite3_stmt* h : hold)
            bench::stepRaw(h);
        bindText(counters, 1, tradeno);
        bindText(counters, 2, cashino);
        one(counters);
        bindCopy(headerInsert, header[0], "tradeno", tradeno);
        one(headerInsert);
        for (const RowCopy& l : lines) {
            bindCopy(lineInsert, l, "tradeno", tradeno);
            one(lineInsert);
            sqlite3_bind_value(stock, 1, l.value("tradeqty"));
            sqlite3_bind_value(stock, 2, l.value("goodno"));
            one(stock);
            sqlite3_bind_value(goods, 1, l.value("tradeqty"));
            sqlite3_bind_value(goods, 2, l.value("tradedate"));
            sqlite3_bind_value(goods, 3, l.value("tradedate"));
            sqlite3_bind_value(goods, 4, l.value("goodno"));
            one(goods);
        }
        sqlite3_bind_value(credit, 1, header[0].value("tamount"));
        sqlite3_bind_value(credit, 2, receipt[0].value("totpay"));
        sqlite3_bind_value(credit, 3, header[0].value("ctmno"));
        one(credit);
        bindCopy(receiptInsert, receipt[0], "cashino", cashino);
        one(receiptInsert);
        bindCopy(settledInsert, settled[0], "cashino", cashino);
        sqlite3_bind_text(settledInsert, settled[0].at("tradeno") + 1, tradeno.constData(), int(tradeno.size()), SQLITE_TRANSIENT);
        one(settledInsert);
        bench::stepRaw(commit);
    };
    // The first round, checked: the same rows moved, as many syncs.
    auto checkedRound = [&] {
        const QMap<QString, double> at = folderFigures(db, station);
        const long s = bench::syncs();
        sellOnce();
        const long floorSyncs = bench::syncs() - s;
        sameAsTheSale(state, saleMoved, moved(at, folderFigures(db, station)));
        if (floorSyncs != saleSyncs)
            vn::bench::stop(state, "the floor synced " + std::to_string(floorSyncs) + " times, the sale " + std::to_string(saleSyncs));
    };
    checkedRound();
    const CpuSplit cpu;
    for (auto _ : state)
        sellOnce();
    cpu.report(state);
    checkedRound();
    state.counters["syncs"] = double(saleSyncs);
    for (sqlite3_stmt* s : screen + hold)
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : {begin, commit, counters, headerInsert, lineInsert, stock, goods, credit,
                            receiptInsert, settledInsert})
        sqlite3_finalize(s);
    sqlite3_close(db);
}


// ---- where a whole sale's statements spend their steps -------------------------------

// Not a speed figure: every statement one settled sale ran, replayed on a
// raw connection in the sale's order under new numbers each round, and
// listed after the last round (to stderr) with what SQLite did for it: its
// virtual machine steps, the steps of full-table scans, the sorts, the
// automatic indexes, the rows it changed, and its plan. A statement of the
// sale that scans a whole table or builds an automatic index stops the
// bench, for its cost would grow with the folder. Under callgrind
//   valgrind --tool=callgrind --collect-atstart=no build/bench/bench_touch_click --benchmark_filter=BM_WholeSaleStatements
// each statement of the last round is stepped with collection on and
// dumped on its own, labelled by its place in the list, so every dump holds
// the instructions SQLite spent on that statement alone.
void BM_WholeSaleStatements(benchmark::State& state)
{
    SaleCounter counter(QStringLiteral("POS6"), state);
    const TracedSale sale = tracedSale(counter, state);
    const bench::TracedSave& traced = sale.traced;
    sqlite3* db = bench::openRawFolder(data().store->config().dataDir);
    const qsizetype last = qsizetype(state.max_iterations) - 1;
    qsizetype round = 0;
    QByteArray listing;
    for (auto _ : state) {
        for (qsizetype i = 0; i < traced.statements.size(); ++i) {
            QByteArray sql = traced.statements[i];
            sql.replace(QByteArray("'" + sale.sale + "'"), QByteArray("'W" + QByteArray::number(10000 + round) + "'"));
            sql.replace(QByteArray("'" + sale.receipt + "'"), QByteArray("'V" + QByteArray::number(10000 + round) + "'"));
            sqlite3_stmt* s = bench::prepareRaw(db, QString::fromUtf8(sql));
            const bool listed = round == last;
            if (listed)
                CALLGRIND_TOGGLE_COLLECT;
            int rc = SQLITE_ROW;
            const qint64 before = sqlite3_total_changes64(db);
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            }
            const qint64 changed = sqlite3_total_changes64(db) - before;
            if (listed) {
                CALLGRIND_TOGGLE_COLLECT;
                CALLGRIND_DUMP_STATS_AT(QByteArray::number(i).constData());
            }
            if (rc != SQLITE_DONE)
                bench::floorFailed(db, sql.constData());
            if (changed != traced.changes[i])
                vn::bench::stop(state, "a replayed statement changed other rows than the sale's: " + sql.toStdString());
            const int scans = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
            const int automatic = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_AUTOINDEX, 0);
            if (listed) {
                listing += QByteArray::number(i) + "  steps " + QByteArray::number(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 0))
                           + "  scan " + QByteArray::number(scans) + "  sorts " + QByteArray::number(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_SORT, 0))
                           + "  autoindex " + QByteArray::number(automatic) + "  changed " + QByteArray::number(changed) + "\n    "
                           + traced.statements[i] + "\n";
                sqlite3_stmt* plan = nullptr;
                const QByteArray explain = "EXPLAIN QUERY PLAN " + sql;
                if (sqlite3_prepare_v2(db, explain.constData(), int(explain.size()), &plan, nullptr) == SQLITE_OK)
                    while (sqlite3_step(plan) == SQLITE_ROW)
                        listing += "      plan: " + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + "\n";
                sqlite3_finalize(plan);
            }
            sqlite3_finalize(s);
            // A scan of a table the sale's statements name with rows to
            // spare (not a one-row counter, not a write that touches none).
            if (scans > 1 || automatic > 0)
                vn::bench::stop(state, "a statement of the sale scans a whole table: " + sql.toStdString());
        }
        ++round;
    }
    std::fputs(listing.constData(), stderr);
    state.counters["statements"] = double(traced.statements.size());
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_WholeSale)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WholeSaleFloor)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WholeSaleWritesFloor)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WholeSaleStatements)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TouchThobj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsPagerLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodsPagerFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchMenuGoods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TouchMenuGoodsFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    vn::bench::countSyncs();
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
