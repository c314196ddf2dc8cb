/*
 * Turns the sales engine's display, second-screen and scale requests into calls on the device
 * helpers. The output methods copy a request's values into the type a helper takes and drop the
 * returned status, so the engine isn't told when a display fails; poleReady alone reports back.
 * The scale side maps a weighing request onto weighGoods and returns a quantity and a text.
 * Devices and settings are held by reference and the second screen by plain pointer, so they must
 * outlive these objects.
 */
#include "touch/devices/devicebridge.h"

#include "touch/devices/customerdisplay.h"
#include "touch/devices/devices.h"
#include "touch/devices/scalestep.h"
#include "touch/devices/secondscreen.h"

namespace vn::touch {

namespace {

SecondScreenRow stored(const ScreenRow& r)
{
    SecondScreenRow s;
    s.pkno = r.pkno;
    s.goodname2 = r.goodname2;
    s.okind = r.okind;
    s.gnote2 = r.gnote2;
    s.rem = r.rem;
    s.tradeqty = r.tradeqty;
    s.saleprice = r.saleprice;
    s.prtmark = r.prtmark;
    s.bpkno = r.bpkno;
    // The target is an int, so the decimal is rounded to no decimals before its units are taken;
    // otherwise the units would still carry the decimal places.
    s.tunitqty = int(r.tunitqty.rounded(0).units());
    s.delmark = r.delmark;
    return s;
}

} // namespace

void DeviceOutputs::pole(const PoleShow& show)
{
    DisplayLine line;
    line.name = show.name;
    line.quantity = show.qty;
    line.unitPrice = show.price;
    line.total = show.total;
    line.quantityDecimals = show.qtyDec;
    line.priceDecimals = show.priDec;
    line.amountDecimals = show.amoDec;
    // The request picks one of two layout families; asBuilt counts just for price-and-total and is
    // ignored for text.
    const QList<QByteArray> segments = show.priceTotal ? priceTotalSegments(show.kind, show.width, line, show.asBuilt)
                                                       : textSegments(show.layout, show.width, line);
    // A port that cannot be opened skips the display for this touch.
    (void)sendToPole(m_pole, show.port, segments);  // best-effort
}

bool DeviceOutputs::poleReady(int port)
{
    return poleportTest(m_pole, port);
}

// Indicator 2 marks the value as a total; any other number shows it as a price.
void DeviceOutputs::digits(const QString& value, int indicator)
{
    (void)sendToEightDigit(m_eight, value, indicator == 2);  // best-effort
}

void DeviceOutputs::summary(const ScreenSummary& s)
{
    if (!m_screen)
        return;
    SecondScreenSummary out;
    out.line1 = s.scr_line1;
    out.line2 = s.scr_line2;
    out.itemcount = int(s.itemcount.rounded(0).units());
    out.tamount = s.tamount;
    // Without this flag the customer part stays as default-constructed, whatever customer fields
    // the request carries.
    if (s.withCustomer)
        out.customer = SecondScreenCustomer{s.ctmno, s.vipno, s.mobtel, s.ctmname, s.attention, s.photopath, s.enddate, s.prepay};
    (void)m_screen->writeSummary(out);  // best-effort
}

void DeviceOutputs::appendRow(const ScreenRow& row, const QStringList& fields)
{
    if (m_screen)
        (void)m_screen->append(stored(row), fields);  // best-effort
}

void DeviceOutputs::refreshRow(const ScreenRow& row, const QStringList& fields)
{
    if (m_screen)
        (void)m_screen->refreshByKey(stored(row), fields);  // best-effort
}

void DeviceOutputs::synchronise(const QList<ScreenRow>& rows, const QStringList& fields)
{
    if (!m_screen)
        return;
    // The rows go over in one call and in the order given; an empty list is passed on too.
    QList<SecondScreenRow> out;
    out.reserve(rows.size());
    for (const ScreenRow& r : rows)
        out.append(stored(r));
    (void)m_screen->synchronise(out, fields);  // best-effort
}

WeighResult DeviceScale::weigh(const WeighAsk& ask)
{
    // The switch has no default, so this start value also serves a copy kind it doesn't name.
    ScaleCopy copy = ScaleCopy::Thobj;
    switch (ask.copy) {
    case WeighCopy::Basic: copy = ScaleCopy::Thobj; break;
    case WeighCopy::UnitChoice: copy = ScaleCopy::Thobjp; break;
    case WeighCopy::Switchable: copy = ScaleCopy::Thobjps; break;
    case WeighCopy::Pairing: copy = ScaleCopy::Thobjpst; break;
    case WeighCopy::Entry: copy = ScaleCopy::Thobje; break;
    case WeighCopy::TareEntry: copy = ScaleCopy::Mnobjps; break;
    case WeighCopy::MenuButton: copy = ScaleCopy::MenuButton; break;
    }
    ScaleGoods goods;
    goods.weightmk = 1;                  // the engine asks only for goods sold by weight
    goods.wgw = ask.tare;
    goods.gw = ask.tare;
    goods.taremk = ask.askTare ? 1 : 0;
    // m_pnoweight is a reference to the host's flag, so a change there counts from the next
    // weighing on.
    ScaleContext context{m_reader, m_scale, m_pnoweight, ask.askTare};
    const ScaleOutcome o = weighGoods(copy, m_ts, goods, context);
    WeighResult r;
    // A weighing without a weight gives quantity 0, yet its text is still passed on.
    r.qty = o.noWeight() ? Decimal(0) : o.quantity;
    r.text = o.weightText;
    return r;
}

} // namespace vn::touch
