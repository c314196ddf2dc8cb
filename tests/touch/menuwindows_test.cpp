// The combination promotion's companion window, driven by touches: rows
// taken with their quantities, a quantity that is no number told and asked
// again, a cancel taking nothing; every control finger-sized.
#include "touch/fingerrules.h"
#include "touch/sales/touchkeypad.h"
#include "touch/tiles/menuwindows.h"
#include "touchfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vn;
using namespace vn::touch;
using namespace vn::touch::testing;

namespace {

CompanionOffer twoCompanions()
{
    CompanionOffer o;
    o.lcMgoodname2 = QStringLiteral("套餐");
    o.lnMqty = D("1");
    o.lnSelqty2 = D("1");
    o.lnTot_tsqty = D("1");
    for (const char* name : {"紅茶", "奶茶"}) {
        CompanionRow r;
        r.goodname2 = QString::fromUtf8(name);
        r.promprice = D("15");
        r.selqty = D("1");
        o.rows.append(r);
    }
    return o;
}

void tap(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

TEST(MenuWindowsTest, CompanionsTakenWithTheirQuantities)
{
    ScriptedDialogs messages;
    MenuWindows w(nullptr, messages);
    QStringList faults;
    int shown = 0;
    w.run = [&](QDialog& d) {
        ++shown;
        d.resize(1366, 768);
        d.show();
        QApplication::processEvents();
        if (const QByteArray dir = qgetenv("VN_SCREEN_SHOTS"); !dir.isEmpty())
            d.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/gettsmenui2.png"));
        const int side = fingerPixels(kFingerMm, &d);
        for (QWidget* c : d.findChildren<QWidget*>())
            if ((qobject_cast<QPushButton*>(c) || qobject_cast<QLineEdit*>(c)) && c->isVisible()
                && (c->width() < side || c->height() < side))
                faults << c->objectName();
        tap(d.findChild<QPushButton*>("take1"));
        auto* qty = d.findChild<QLineEdit*>("qty1");
        qty->setText(shown == 1 ? QStringLiteral("x") : QStringLiteral("3"));
        tap(d.findChild<QPushButton*>("ok"));
    };
    CompanionOffer offer = twoCompanions();
    w.gettsmenui2(offer);
    EXPECT_EQ(shown, 2);                                    // "x" is told and the window shown again
    EXPECT_EQ(messages.told, QStringList{QStringLiteral("S 數量必須大於0")});
    EXPECT_EQ(offer.rows[0].chkmark, 0);
    EXPECT_EQ(offer.rows[1].chkmark, 0);                    // the second showing toggled it off again
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u',').toStdString();

    // Taken once, confirmed: the row and its typed quantity come back.
    w.run = [&](QDialog& d) {
        tap(d.findChild<QPushButton*>("take0"));
        d.findChild<QLineEdit*>("qty0")->setText("2");
        tap(d.findChild<QPushButton*>("ok"));
    };
    offer = twoCompanions();
    w.gettsmenui2(offer);
    EXPECT_EQ(offer.rows[0].chkmark, 1);
    EXPECT_EQ(offer.rows[0].selqty, D("2"));
    EXPECT_EQ(offer.rows[1].chkmark, 0);
    EXPECT_EQ(offer.rows[1].selqty, D("1"));

    // Cancelled: nothing taken.
    w.run = [&](QDialog& d) {
        tap(d.findChild<QPushButton*>("take0"));
        tap(d.findChild<QPushButton*>("cancel"));
    };
    offer = twoCompanions();
    w.gettsmenui2(offer);
    EXPECT_EQ(offer.rows[0].chkmark, 0);
}
