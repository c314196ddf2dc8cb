// The tiles that add no sales line of their own: the goods entry tile, the
// selection tile and the loan tile, and the dispatch of a touch by class.

#include "touch/sales/saletouch.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/tiles/servertile.h"
#include "touch/tiles/tileclasses.h"
#include "touch/tiles/touchcatalog.h"
#include "touch/touchmarks.h"

namespace vn::touch {

namespace {

std::optional<TouchGoods> byCodeOrBarcode(const TouchHost& host, const QString& code)
{
    if (std::optional<TouchGoods> g = host.catalog->goodsByCode(code))
        return g;
    return host.catalog->goodsByBarcode(code);
}

// `thobje`: fills the host's goods entry fields; no order line.
void entryTouch(TouchHost& host, const TouchTile& tile)
{
    const QString code = tile.pgoodno.trimmed();
    if (code.isEmpty())
        return;
    if (const std::optional<TouchGoods> g = byCodeOrBarcode(host, code)) {
        host.fgetkey2 = g->goodno;
        host.getkey[4] = g->goodname;
        host.getkey[1] = g->sizeText;
        host.getkey[3] = g->unit;
        host.getkey[5] = g->wunit;
        host.getkey[8] = g->wgprice.toString(host.cPridec);
        host.getkey[7] = QStringLiteral("1");
        Decimal weight(1);
        if (host.marks->is({'2', 1})) {
            const WeighResult w = host.scale ? host.scale->weigh({.copy = WeighCopy::Entry}) : WeighResult{};
            weight = w.qty > Decimal(0) ? w.qty : Decimal(0);
            if (weight.isZero())
                host.dialogs->tell(msg::zeroWeight);
        }
        host.getkey[6] = weight.toString(host.cQtydec);
    }
    host.focus = QStringLiteral("stextbox4");
    host.stextbox[4].clear();
    host.stextbox[5] = QStringLiteral("商品");
}

// `gsobj`: the goods into the next free selection slot, used slots packed first.
void selectionTouch(TouchHost& host, const TouchTile& tile)
{
    QList<SelectionSlot> used;
    for (const SelectionSlot& s : host.slots)
        if (!s.isFree())
            used.append(s);
    if (used.size() >= 10) {
        host.dialogs->tell(msg::slotsFull);
        return;
    }
    used.append({tile.pgoodno, tile.pgoodname, tile.ppath, Decimal(1)});
    for (int n = 0; n < 10; ++n)
        host.slots[n] = n < used.size() ? used[n] : SelectionSlot{{}, {}, {}, Decimal(0)};
    host.refreshForm();
}

// `mgobj`: the loan window for a free goods, the return window for a lent one.
void loanTouch(TouchHost& host, TouchTile& tile)
{
    if (tile.pgoodno.trimmed().isEmpty())
        return;
    const QString code = tile.pgoodno.trimmed();
    if (tile.pgstatus) {
        tile.pgstatus = host.dialogs->borrowadd(code, tile.pctmno, tile.pgstatus);
        if (!tile.pgstatus) {
            if (const std::optional<TouchGoods> g = host.catalog->goodsByCode(code)) {
                tile.pctmno = g->ctmno;
                tile.ptradeno = g->btradeno;
                tile.pbedate = host.dateText(g->bedate);
                tile.pgoodname = g->goodname;
            } else {
                tile.pbedate.clear();
            }
            const std::optional<TouchCustomer> c = host.catalog->customer(tile.pctmno.trimmed());
            tile.pctmname = c ? c->ctmname : QString();
        }
        host.refreshForm();
    } else {
        tile.pgstatus = host.dialogs->retboradd(code, tile.pctmno, tile.ptradeno, tile.pgstatus);
        if (tile.pgstatus) {
            tile.pctmno.clear();
            tile.pctmname.clear();
            tile.ptradeno.clear();
        }
        refreshTile(TileClass::mgobj, tile, host);
    }
}

} // namespace

void touchTile(TouchHost& host, TileClass c, TouchTile& tile)
{
    Q_ASSERT(host.ready());
    if (!host.ready())
        return;
    const TileClassRow& row = tileClass(c);
    // The goods a touch reads are read once for the whole touch.
    const TouchCatalog* const catalog = host.catalog;
    const TouchReadCache cache(*catalog);
    host.catalog = &cache;
    switch (row.touch) {
    case TouchKind::Sale: saleTouch(host, row, tile); break;
    case TouchKind::Server: serverTileTouch(host, tile); break;
    case TouchKind::Rental: rentalTouch(host, row, tile); break;
    case TouchKind::Entry: entryTouch(host, tile); break;
    case TouchKind::Selection: selectionTouch(host, tile); break;
    case TouchKind::Loan: loanTouch(host, tile); break;
    }
    host.catalog = catalog;
}

void holdTile(TouchHost& host, TileClass c, TouchTile& tile)
{
    // Only the selection tile answers a held press: the goods master on its
    // code, opened under the goods master's own function and rights.
    if (c != TileClass::gsobj || !host.dialogs)
        return;
    if (host.passwords && !host.mayOpenGoods()) {
        host.dialogs->tell(msg::noRight);
        return;
    }
    if (host.openGoods)
        host.openGoods(tile.pgoodno.trimmed());
}

} // namespace vn::touch
