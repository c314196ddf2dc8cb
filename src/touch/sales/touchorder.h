#pragma once
// The open order of the touch sales screen, held in memory while the sale
// runs: the header `outp_v` and its lines `opitem_v` (and the rental twins
// `rent_v` / `rentitem_v`). The tiles change only this; the host saves it.
//
// Keys: every added line takes `pkno` = `iMaxno` + 1 and raises the counter;
// the lines of one ordering touch (a process goods and its steps) share a
// group key `bpkno` = `bmaxno` + 1. Deleted lines leave the rowset (the host
// keeps no deleted records visible).

#include "store/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace vn::touch {

using store::Decimal;

// Line kinds of `okind`. In English mode the attached kind is written
// "Attach"; the menu buttons take their words from the host's globals.
namespace kind {
inline const QString attached = QStringLiteral("附");
inline const QString attachedEnglish = QStringLiteral("Attach");
inline const QString promotion = QStringLiteral("促");
inline const QString discount = QStringLiteral("折");
inline const QString deleted = QStringLiteral("刪");
inline const QString service = QStringLiteral("服務費");
} // namespace kind

struct TouchLine {
    Decimal line_no;           // shown number; a discount line takes its line's + 0.1
    QString goodno;
    QString goodname2;         // shown name (process steps: "-" + step name)
    Decimal tradeqty;
    Decimal saleprice;
    Decimal saleprice2;        // the price as first set; promotions compare with it
    int pkno = 0;              // line key, unique within the order
    int bpkno = 0;             // group key
    QString rem;
    Decimal cost;
    Decimal stax;
    QString okind;
    QString prodno;            // on a component line: its product
    QString gnote15;           // component: quantity per product unit; "Y": used by a promotion
    QString gnote2;
    Decimal discrate;
    Decimal gamount;           // line amount kept on the line (some tiles)
    Decimal amount;
    Decimal oprice;            // price and amount in the order's currency
    Decimal oamount;
    QString goodno2;           // parent goods of a packing unit / add-on goods
    Decimal wtradeqty;         // quantity in the parent's units
    Decimal rate[5];           // commission shares rate1..rate5
    int peopleqty = 0;
    QString pklist1, pklist2, pklist3;
    Decimal pointqty;
    Decimal tunitqty;
    int prtmark = 0;
    QString omemo;             // taste codes: each a comma and the code padded to 10
    Decimal oaddpri;           // the tastes' added price
    // What the menu buttons keep on a line.
    Decimal tradeqty2, listprice;
    QString smemo, sizerem, orem, pmemo, pgrem, tsmno, mkdname, discname;
    Decimal paddpri;
    int tskno = 0, tsgno = 0, notdis = 0, nosmark = 0, datakind = 0;
    Decimal rentqty;           // rental lines
    Decimal unitp;

    bool isAttached(const QString& attachWord) const { return okind.trimmed() == attachWord; }
};

struct TouchHeader {
    QString tradeno;           // the open order's number (a table's order)
    QString deskno, salesno, sendtype, taxkind, opuser;
    Decimal amount, tax;
    int iMaxno = 0;            // last line key handed out
    int bmaxno = 0;            // last group key handed out
    Decimal taxrate;           // percent; 0 reads as the standard 5
    Decimal taxamount;
    Decimal taxamount0;
    QDate tradedate;
    QTime tradetime;
    QString ctmno;
    QString curtype;
    Decimal exrate;
    int recptype = 0;
    int taxmark = 0;
};

// One rowset pair: a header and its lines, with the current line.
class TouchOrder {
public:
    TouchHeader header;
    QList<TouchLine> lines;
    int current = -1;          // index of the current line, -1 past the end
    // What the table held when this order was taken up or last put down
    // (empty: it held no order); a later save refuses to replace anything else.
    QByteArray storedVersion;

    // The largest `line_no` (0 for an empty order).
    Decimal maxLineNo() const;
    // The line with that key, or -1.
    int indexOfKey(int pkno) const;
    TouchLine* byKey(int pkno);
    const TouchLine* currentLine() const;
    // Takes the next line key (raising `iMaxno`), appends the line with it
    // and returns its index.
    int appendKeyed(TouchLine line);
    // Removes the lines with these keys.
    void removeKeys(const QList<int>& keys);
    // Puts the current line on the key's line; when there is none, on the
    // last line (or nowhere in an empty order). Returns whether the key was found.
    bool makeCurrent(int pkno);
    void makeLastCurrent() { current = int(lines.size()) - 1; }
};

} // namespace vn::touch
