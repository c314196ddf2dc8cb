// The sales-return form's own buttons on the trade-document screen: the
// lines of one sale, the batch pick, the tax popup and the quantity
// calculator. Each opens its window by name and shows disabled while no
// screen has that name.

#include "core/settingpositions.h"
#include "core/messages.h"
#include "framework/browselist.h"
#include "framework/fpointer.h"
#include "framework/registry.h"
#include "store/viewdef.h"
#include "store/cursor.h"
#include "store/texts.h"
#include "trade/batchpick.h"
#include "trade/documentqueryforms.h"
#include "trade/salesreturn.h"
#include "trade/tradeform.h"

#include <QPushButton>

namespace vn::trade {

using store::uiText;

// Adds the sales return's own buttons and ties each to its handler. The third argument of
// addButton is the window's name. It is blank for salebtn, which can work without a window when no
// customer is entered, and for taxinbtn, which opens none.
void TradeForm::buildReturnButtons()
{
    const bool en = g().english();
    // Currency and rate are shown only with foreign currencies on (main setting 278).
    if (g().getmark(m278_currency, 1) != u"1")
        if (QWidget* header = findChild<QWidget*>(QStringLiteral("header")))
            for (const char* field : {"curtype", "exrate"})
                if (QWidget* w = header->findChild<QWidget*>(QLatin1String(field)))
                    w->hide();
    addButton(QStringLiteral("ctmquery"), QStringLiteral("..."), QStringLiteral("outpcsfmt"), [this]() { customerQuery(); })
        ->setToolTip(uiText(en, "按右鍵可查詢客戶資料", "Find a customer"));
    addButton(QStringLiteral("salebtn"), uiText(en, "代入銷貨單", "From a sale"), {}, [this]() { takeSaleLines(); })
        ->setToolTip(uiText(en, "代入銷貨單資料", "Take the lines of one sale"));
    addButton(QStringLiteral("batchbtn"), uiText(en, "整批代入", "Batch"), QLatin1String(m_variant.batchWindow), [this]() { batchPick(); })
        ->setToolTip(uiText(en, "整批代入資料做代入", "Bring in goods in a batch"));
    auto* taxIncluded = addButton(QStringLiteral("taxinbtn"), QStringLiteral("..."), {}, [this]() {
        // The conversion moves no difference onto a line: the total is kept as it was.
        tell(m_doc->taxIncludedToNet());
        refreshForm();
    });
    taxIncluded->setToolTip(uiText(en, "將單價含稅轉未稅", "Turn tax-included prices into net prices"));
    // The button is built in every case and merely hidden unless the setting is "1", so the rest
    // of the form can count on it being there.
    taxIncluded->setVisible(g().get2mark(m2_121_typedtax, 1) == u"1");
    addButton(QStringLiteral("taxbtn"), uiText(en, "稅率", "Tax rate"), QStringLiteral("getobtax"), [this]() { taxPopup(); });
    addButton(QStringLiteral("qtybtn"), uiText(en, "數量計算", "Quantity"), QStringLiteral("getobqty"), [this]() { quantityPopup(); })
        ->setToolTip(uiText(en, "按滑鼠右鍵可計算數量", "Work out the quantity"));
    addButton(QStringLiteral("goodsbtn"), uiText(en, "貨品查詢", "Goods"), QStringLiteral("getgoods"), [this]() {
        if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry || !m_doc->lines().hasCurrent())
            return;
        // Taken before the window opens, so that goodsLeft works on the line the pick was started
        // from.
        const int row = m_doc->lines().recno();
        // The window gets the customer number padded to 10 characters and a blank of 20: "C01"
        // goes over with seven blanks after it. An empty answer, or one that starts with NOSHOW,
        // leaves the line as it was.
        const QString picked = env()
                                   .registry
                                   ->openModal(env(), QStringLiteral("getgoods"),
                                               {m_doc->header().value(QStringLiteral("ctmno")).toString().leftJustified(10, u' '), QString(20, u' ')})
                                   .toString()
                                   .trimmed();
        if (picked.isEmpty() || picked.startsWith(QStringLiteral("NOSHOW")))
            return;
        // goodsLeft runs once the new number is in the line, and is skipped when the number could
        // not be written.
        if (tell(m_doc->lines().setValue(QStringLiteral("goodno"), picked)))
            tell(m_doc->goodsLeft(row, true));
        refreshForm();
    });
}

// Takes the lines of one sale in one of two ways. With a customer in the header the user picks
// from that customer's sales; without one the sale number already typed in the header's otradeno
// is used.
void TradeForm::takeSaleLines()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    auto ask = [this](const QString& question) { return core::msgbox(g(), question) == core::Answer::Yes; };
    const QString customer = m_doc->header().value(QStringLiteral("ctmno")).toString().trimmed();
    QString sale;
    if (!customer.isEmpty()) {
        auto sales = customerSales(*m_doc);
        // A customer without sales ends here with the message, so no empty list is opened.
        if (!tell(sales.status()))
            return;
        QList<DocumentRow> rows;
        for (const QVariantMap& s : *sales)
            rows.append({s.value(QStringLiteral("tradeno")).toString(), s.value(QStringLiteral("tradedate")).toDate(),
                         s.value(QStringLiteral("ctmno")).toString(), s.value(QStringLiteral("ctmname")).toString(),
                         {s.value(QStringLiteral("tamount")), s.value(QStringLiteral("recpno"))}, {}});
        sale = env().registry->openModal(env(), QStringLiteral("lookoutp1"), documentRowsArgument(rows)).toString().trimmed();
        if (sale.isEmpty() || sale.startsWith(QStringLiteral("NOSHOW")))
            return;
    } else {
        sale = m_doc->header().value(QStringLiteral("otradeno")).toString().trimmed();
    }
    // The flag tells whether the customer was there beforehand. When it is false the sale's
    // customer, address, currency and rate come over with the lines.
    tell(takeLinesFromSale(*m_doc, sale, !customer.isEmpty(), ask));
    refreshForm();
}

void TradeForm::batchPick()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    // The padded customer number is kept in the form's cCtmtemp as well as handed to the window.
    cCtmtemp = m_doc->header().value(QStringLiteral("ctmno")).toString().leftJustified(10, u' ');
    const QVariant answer = env().registry->openModal(env(), QLatin1String(m_variant.batchWindow), {cCtmtemp});
    // Nothing brought in, or the pick quit: "S 無資料代入", the lines as they were.
    tell(m_doc->insertBatch(batchRowsOfAnswer(answer)));
    refreshForm();
}

void TradeForm::taxPopup()
{
    if ((pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing) || !env().registry)
        return;
    // The popup's answer goes on as plain text, even when it is empty; what it means is decided in
    // applyTaxAnswer.
    tell(m_doc->applyTaxAnswer(env().registry->openModal(env(), QStringLiteral("getobtax")).toString()));
    refreshForm();
}

// Unlike the other popups this one opens in any screen mode, as long as there is a current line;
// the mode is handed on to quantityCallFor.
void TradeForm::quantityPopup()
{
    if (!env().registry || !m_doc->lines().hasCurrent())
        return;
    // The same row number serves the question and the answer, so the result lands on the line it
    // was worked out for.
    const int row = m_doc->lines().recno();
    auto call = m_doc->quantityCallFor(row, pcondflag);
    if (!tell(call.status()))
        return;
    const QString answer = env().registry->openModal(env(), QStringLiteral("getobqty"), {*call}).toString();
    // Outside adding and editing the calculator cannot confirm.
    if (pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing)
        tell(m_doc->applyQuantityAnswer(row, answer));
    refreshForm();
}

} // namespace vn::trade
