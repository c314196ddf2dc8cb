/*
 * Shows the companions of a combination promotion in a window and writes the confirmed choice back
 * into the offer. Toggles and quantities are kept in two local lists, indexed like the offer's
 * rows, and a fresh window is built from them when an answer is refused. The offer itself is
 * written after the whole answer has passed, so a cancel leaves its rows as the caller filled them
 * in.
 */
#include "touch/tiles/menuwindows.h"

#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchwindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace vn::touch {

void MenuWindows::gettsmenui2(CompanionOffer& offer)
{
    QList<int> taken;
    QList<Decimal> quantities;
    for (const CompanionRow& r : offer.rows) {
        taken.append(r.chkmark);
        quantities.append(r.selqty);
    }
    for (;;) {
        FingerWindow w(QStringLiteral("gettsmenui2"), QStringLiteral("組合促銷 ") + offer.lcMgoodname2, m_parent, true);
        auto* about = new QLabel(QStringLiteral("已點 %1,每 %2 可選購 %3")
                                     .arg(offer.lnTot_tsqty.toString(m_qtyDec), offer.lnMqty.toString(m_qtyDec),
                                          offer.lnSelqty2.toString(m_qtyDec)),
                                 &w);
        about->setWordWrap(true);
        w.body()->addWidget(about);
        QList<QPushButton*> toggles;
        QList<QLineEdit*> fields;
        for (qsizetype i = 0; i < offer.rows.size(); ++i) {
            const CompanionRow& r = offer.rows[i];
            QStringList caption{r.goodname2.trimmed(), r.mkdname.trimmed(), u'$' + r.promprice.toString(m_priDec)};
            // An empty name would otherwise leave a double gap in the caption; the price part
            // stays because of its "$".
            caption.removeAll(QString());
            auto* toggle = new QPushButton(caption.join(QStringLiteral("  ")), &w);
            toggle->setObjectName(QStringLiteral("take%1").arg(i));
            toggle->setCheckable(true);
            toggle->setChecked(taken[i] == 1);
            w.body()->addWidget(toggle);
            toggles.append(toggle);
            fields.append(w.field(QStringLiteral("qty%1").arg(i), QStringLiteral("數量"), quantities[i].toString(m_qtyDec)));
        }
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return;
        bool fine = true;
        for (qsizetype i = 0; i < offer.rows.size() && fine; ++i) {
            taken[i] = toggles[i]->isChecked() ? 1 : 0;
            const std::optional<Decimal> q = Decimal::parse(fields[i]->text().trimmed());
            // A quantity above 0 is required of a row toggled on. A row left off keeps its former
            // quantity when the text is unreadable, while a readable one, even 0, is remembered
            // for a window shown again.
            if (taken[i] && (!q || !(*q > Decimal(0)))) {
                m_messages.tell(QStringLiteral("S 數量必須大於0"));
                fine = false;
            } else if (q) {
                quantities[i] = *q;
            }
        }
        if (!fine)
            continue;
        for (qsizetype i = 0; i < offer.rows.size(); ++i) {
            offer.rows[i].chkmark = taken[i];
            // A row not taken keeps the `selqty` the caller gave it, whatever was typed in its
            // field.
            if (taken[i])
                offer.rows[i].selqty = quantities[i];
        }
        return;
    }
}

} // namespace vn::touch
