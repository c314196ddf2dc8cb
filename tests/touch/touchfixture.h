/*
 * Wires a TouchHost to in-memory parts so that a test can touch a tile and then read what
 * happened. A test fills the catalog, marks and scripted answers first, because the scale and the
 * windows answer at once while touch() runs. The engine then writes to the host's order and boxes,
 * and the recording parts keep the messages, windows and screen writes in the order they came. The
 * parts hold state for the life of one Fixture, so a fresh one gives a clean start.
 */
#pragma once
// A touch sales host without widgets for the engine's tests: a memory
// catalog, a settings table, a fixed clock, recording displays and second
// screen, a scripted scale and scripted windows.

#include "support/memorycatalog.h"
#include "touch/devices/touchoutputs.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/tiles/tileclasses.h"
#include "touch/touchmarks.h"

#include <QMap>
#include <QStringList>
#include <deque>
#include <ostream>

namespace vn::store {
// GoogleTest finds PrintTo through the argument's namespace, so it has to stand in vn::store
// beside Decimal. Failed comparisons then show the number in readable form.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
} // namespace vn::store

namespace vn::touch::testing {

using store::Decimal;

// Keeps the second screen's rows in two maps, the content in rows and the deleted state in
// delmark, both keyed by pkno. Each screen write also leaves its name in calls, which lets a test
// count or order them.
struct RecordingOutputs : TouchOutputs {
    QList<PoleShow> poles;
    QList<QPair<QString, int>> digitValues;
    QList<ScreenSummary> summaries;
    QMap<int, ScreenRow> rows;     // scr2_datai by pkno
    QMap<int, int> delmark;
    QStringList fields;                  // what the last row write copied
    QList<QString> calls;

    bool portFails = false;              // the menu buttons' port test fails
    void pole(const PoleShow& s) override { poles.append(s); calls.append("pole"); }
    int portTests = 0;
    bool poleReady(int) override { ++portTests; return !portFails; }
    void digits(const QString& v, int i) override { digitValues.append({v, i}); calls.append("digits"); }
    void summary(const ScreenSummary& s) override { summaries.append(s); calls.append("summary"); }
    // A row with a known pkno replaces the old one and clears its deleted mark.
    void appendRow(const ScreenRow& r, const QStringList& f) override
    {
        rows.insert(r.pkno, r);
        delmark.insert(r.pkno, 0);
        fields = f;
        calls.append("append");
    }
    // A row that was never appended is not created here, but the write is still logged.
    void refreshRow(const ScreenRow& r, const QStringList& f) override
    {
        if (rows.contains(r.pkno)) {
            if (f.contains("delmark"))
                delmark[r.pkno] = r.delmark;
            // A write of the deleted mark alone leaves the stored content as it was; another field
            // list replaces the whole row.
            if (f != QStringList{"delmark"})
                rows[r.pkno] = r;
        }
        fields = f;
        calls.append("refresh");
    }
    // Rows missing from the list are marked, not removed. With rows 1, 2 and 3 stored and a list
    // of 1 and 3, delmark becomes 0, 1, 0.
    void synchronise(const QList<ScreenRow>& list, const QStringList& f) override
    {
        QList<int> keys;
        fields = f;
        for (const ScreenRow& r : list) {
            rows.insert(r.pkno, r);
            keys.append(r.pkno);
        }
        // This runs after the inserts, so rows new in this call get their 0 as well.
        for (auto it = rows.begin(); it != rows.end(); ++it)
            delmark[it.key()] = keys.contains(it.key()) ? 0 : 1;
        calls.append("sync");
    }
};

// Replies are used up from the front, one per weighing, and the request is recorded whether or not
// a reply is left.
struct ScriptedScale : TouchScale {
    std::deque<WeighResult> replies;     // one per weighing; empty: no reading
    QList<WeighAsk> asks;
    WeighResult weigh(const WeighAsk& ask) override
    {
        asks.append(ask);
        WeighResult r;
        if (!replies.empty()) {
            r = replies.front();
            replies.pop_front();
        }
        return r;
    }
};

struct ScriptedDialogs : TouchDialogs {
    QStringList told;
    QStringList opened;
    AddOnAnswer addOn;
    QList<AddOnOffer> offers;
    QString unitChoice;
    int people = 0;
    Decimal tare;
    ProcessAnswer process;
    QList<int> chooseSteps;              // indexes of the steps to mark chosen
    QString promoChoice;
    QList<PairingRow> offeredPairings;
    std::function<void(int)> onBomadd;
    bool loanAnswer = false, returnAnswer = true;
    bool changeNothing = false;
    std::optional<Decimal> cash;         // what the cash window answers; unset: the amount due
    bool cancelCash = false;
    QList<CashOffer> cashOffers;

    void tell(const QString& m) override { told.append(m); }
    AddOnAnswer getitemg(const AddOnOffer& o) override { opened.append("getitemg"); offers.append(o); return addOn; }
    QString lookpgood(const QList<UnitRow>&, const QString& code) override
    {
        opened.append("lookpgood");
        // Without a scripted choice the window returns the code it was called with, as if that
        // unit had been kept.
        return unitChoice.isEmpty() ? code : unitChoice;
    }
    void bomadd(int key) override { opened.append("bomadd"); if (onBomadd) onBomadd(key); }
    int peopleadd() override { opened.append("peopleadd"); return people; }
    Decimal gettare() override { opened.append("gettare"); return tare; }
    ProcessAnswer prbom1(bool kiosk, QList<ProcessStep>& steps) override
    {
        opened.append(kiosk ? "prbom1k" : "prbom1");
        // An index beyond the offered steps is skipped, so a choice left from an earlier goods
        // does no harm to a shorter list.
        for (int i : chooseSteps)
            if (i < steps.size()) {
                steps[i].chomk = true;
                steps[i].mkspec = QStringLiteral("step%1").arg(i);
            }
        return process;
    }
    QString getpromo(const QList<PairingRow>& offered) override
    {
        opened.append("getpromo");
        offeredPairings = offered;
        return promoChoice;
    }
    // The last argument is the present status. With changeNothing set it is returned unchanged,
    // otherwise the scripted answer is the new status.
    bool borrowadd(const QString&, const QString&, bool l) override { opened.append("borrowadd"); return changeNothing ? l : loanAnswer; }
    bool retboradd(const QString&, const QString&, const QString&, bool l) override { opened.append("retboradd"); return changeNothing ? l : returnAnswer; }
    std::optional<Decimal> getcash(const CashOffer& o) override
    {
        opened.append("getcash");
        cashOffers.append(o);
        // Cancelling wins over a scripted amount and returns no value, which differs from an
        // amount of zero.
        if (cancelCash)
            return std::nullopt;
        return cash ? cash : o.due;
    }
};

// The host points at the sibling members and its callbacks capture this, so a Fixture must stay
// where it was built and not be copied.
struct Fixture {
    MemoryCatalog catalog;
    MarkTable marks;
    RecordingOutputs outputs;
    ScriptedScale scale;
    ScriptedDialogs dialogs;
    TouchHost host;
    QDateTime now{QDate(2026, 12, 30), QTime(10, 0)};   // a Wednesday
    int shape9 = 0, shape48 = 0, shape64 = 0;

    Fixture()
    {
        host.marks = &marks;
        host.catalog = &catalog;
        host.outputs = &outputs;
        host.scale = &scale;
        host.dialogs = &dialogs;
        // The clock reads now at each call and follows later changes, while _xtoday is a copy
        // taken once here.
        host.clock = [this] { return now; };
        host._xtoday = now.date();
        host.getkey[11] = QStringLiteral("三聯");
        host.shape9 = [this] { ++shape9; };
        host.shape48 = [this] { ++shape48; };
        host.shape64 = [this] { ++shape64; };
        // Just paths under /there/ exist, so a test chooses a present or missing picture by its
        // path.
        host.fileExists = [](const QString& p) { return p.startsWith(QStringLiteral("/there/")); };
    }

    TouchGoods& goods(const QString& code, const char* price, const QString& name = {})
    {
        return catalog.add(code, name.isEmpty() ? QStringLiteral("貨") + code : name, Decimal(price));
    }
    // Besides storing the customer, this makes it the current one through fgetkey2. A test that
    // wants another value there must set it afterwards.
    TouchCustomer& customer(const QString& code, int level, const char* discrate = "0")
    {
        TouchCustomer c;
        c.ctmno = code;
        c.ctmname = QStringLiteral("客") + code;
        c.outside = level;
        c.discrate = Decimal(discrate);
        host.fgetkey2 = code;
        return catalog.customers[code] = c;
    }
    // The tile is temporary, so changes made to it are lost; tests that look at the tile call
    // touchTile themselves.
    void touch(TileClass c, const QString& code)
    {
        TouchTile t;
        t.pgoodno = code;
        touchTile(host, c, t);
    }
    TouchOrder& order() { return host.order; }
    // The index must exist, so tests assert the number of lines first where it could be short.
    const TouchLine& line(int i) { return host.order.lines.at(i); }
};

inline Decimal D(const char* s) { return Decimal(s); }

} // namespace vn::touch::testing
