/*
 * Shows the touch screen's pop-up questions as finger-sized dialogs and hands each answer back to
 * the sales code. One dialog class supplies the frame, an optional number keypad and the OK and
 * cancel buttons; the question methods build it on the stack, add fields or choices, call
 * `finish`, run it and read `result()`. Questions that check typed input do so after the window
 * closes, and on bad input build or run it again until the input passes or the user cancels. Most
 * answers go back as plain values, but the set question appends lines to the host's order, the
 * process question marks the caller's steps, and lending and returning goods write to the store.
 */
#include "touch/sales/touchwindows.h"

#include "core/messages.h"
#include "store/result.h"
#include "store/store.h"
#include "store/transaction.h"
#include "touch/fingerrules.h"
#include "touch/sales/saletouch.h"
#include "touch/sales/touchhost.h"
#include "touch/sales/touchkeypad.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vn::touch {

namespace {

QFont bigger(QFont f, int points)
{
    f.setPointSize(points);
    return f;
}

} // namespace

// Lays out caption, body and button row from top to bottom, with the keypad to the right of the
// body when asked for. Cancel is there in any case; OK is left out for windows that are answered
// by tapping a choice. `m_body` is filled later by `field`, `choice` or the caller, so nothing
// here fixes its contents.
FingerWindow::FingerWindow(const QString& name, const QString& caption, QWidget* parent, bool withKeypad, bool withOk)
    : QDialog(parent), m_withOk(withOk)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(bigger(font(), 14));
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(caption, this);
    title->setObjectName(QStringLiteral("caption"));
    title->setFont(bigger(font(), 18));
    title->setWordWrap(true);
    outer->addWidget(title);
    auto* middle = new QHBoxLayout;
    m_body = new QVBoxLayout;
    middle->addLayout(m_body, 1);
    if (withKeypad) {
        m_keypad = new TouchKeypad(this);
        middle->addWidget(m_keypad);
    }
    outer->addLayout(middle, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (withOk) {
        auto* ok = new QPushButton(QStringLiteral("確定"), this);
        ok->setObjectName(QStringLiteral("ok"));
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(ok);
    }
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
}

// Adds a caption and an edit box as one row of the body and returns the box, which the window
// owns. Read its text before the window goes out of scope.
QLineEdit* FingerWindow::field(const QString& name, const QString& label, const QString& value)
{
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(label, this);
    auto* e = new QLineEdit(value, this);
    e->setObjectName(name);
    e->setFont(bigger(font(), 18));
    // Wide enough for a full date at the enlarged font, plus 24 pixels of margin, so the font has
    // to be set first.
    e->setMinimumWidth(QFontMetrics(e->font()).horizontalAdvance(QStringLiteral("0000/00/00")) + 24);
    row->addWidget(l);
    row->addWidget(e, 1);
    m_body->addLayout(row);
    // The keypad can type into several fields. When it points at this one, the preset value is
    // selected, so the first key typed replaces it instead of adding to it.
    if (m_keypad) {
        m_keypad->serve(e);
        if (m_keypad->target() == e)
            e->selectAll();
    }
    // Enter in the field confirms, as the keypad's Enter does.
    if (m_withOk)
        connect(e, &QLineEdit::returnPressed, this, &QDialog::accept);
    return e;
}

// Adds a button that closes the window with `code` as its result. The code must differ from 0 and
// 1, which cancel and OK use; callers therefore count from 100.
QPushButton* FingerWindow::choice(const QString& name, const QString& caption, int code)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, code] { done(code); });
    m_body->addWidget(b);
    return b;
}

// Call after the body is filled: the stretch pushes the rows to the top, `fingerFriendly` is
// handed a window that already has its widgets, and the focus goes to the field the keypad serves.
void FingerWindow::finish()
{
    m_body->addStretch();
    fingerFriendly(this);
    if (m_keypad && m_keypad->target())
        m_keypad->target()->setFocus();
}

TouchWindows::TouchWindows(QWidget* parent, store::Store& store)
    : m_parent(parent), m_store(store)
{
}

// Asks or tells a message text. A text that is not a box opens no window and gets its default
// answer at once. Otherwise there is a button for each answer, which closes the window with that
// answer's code.
int TouchWindows::message(const QString& text)
{
    const auto box = core::describeMessage(text, false);
    if (!box.isBox)
        return core::defaultAnswer(text);
    FingerWindow w(QStringLiteral("touchmsg"), box.title, m_parent, false, false);
    auto* body = new QLabel(box.message, &w);
    body->setObjectName(QStringLiteral("message"));
    body->setWordWrap(true);
    body->setFont(bigger(w.font(), 18));
    body->setMinimumWidth(400);
    w.body()->addWidget(body);
    auto* row = new QHBoxLayout;
    for (const core::MessageButton& b : box.buttons) {
        auto* button = new QPushButton(b.caption, &w);
        button->setObjectName(QStringLiteral("answer%1").arg(b.code));
        // Copied into the lambda by value, because `b` is gone once the loop ends and the click
        // comes later.
        const int code = b.code;
        QObject::connect(button, &QPushButton::clicked, &w, [&w, code] { w.done(code); });
        row->addWidget(button);
    }
    w.body()->addLayout(row);
    // The window's own cancel closes as the message's last answer would.
    if (auto* c = w.findChild<QPushButton*>(QStringLiteral("cancel")))
        c->hide();
    w.finish();
    run(w);
    // The result is a button's code, or 0 when the window was dismissed without one; `answerFor`
    // is given both cases.
    return core::answerFor(box, w.result());
}

// Reads a field as a number of zero or more. Unreadable or negative text is reported to the user
// here, so callers just ask again on nullopt and show no second message.
std::optional<Decimal> TouchWindows::number(const QLineEdit* field)
{
    const std::optional<Decimal> d = Decimal::parse(field->text().trimmed());
    if (!d || *d < Decimal(0)) {
        tell(QStringLiteral("S 請輸入正確的數字"));
        return std::nullopt;
    }
    return d;
}

// Asks how many of an add-on item to take. Cancel answers with `lnRet_ok` 0; OK gives the typed
// quantity with `lnRet_ok` 1, and a typed 0 counts as an answer too.
AddOnAnswer TouchWindows::getitemg(const AddOnOffer& offer)
{
    AddOnAnswer a;
    for (;;) {
        FingerWindow w(QStringLiteral("getitemg"), QStringLiteral("加購 ") + offer.lcRet_goodname, m_parent, true);
        auto* about = new QLabel(QStringLiteral("%1 加購 %2  單價 %3  可購 %4")
                                     .arg(offer.lcMgoodname, offer.lcRet_goodname, offer.lnRet_listprice.toString(m_host->cPridec),
                                          offer.lnMaxqty.toString(m_host->cQtydec)),
                                 &w);
        about->setWordWrap(true);
        w.body()->addWidget(about);
        QLineEdit* qty = w.field(QStringLiteral("qty"), QStringLiteral("數量"), a.lnRet_gqty.toString(m_host->cQtydec));
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return AddOnAnswer{a.lnRet_gqty, 0};
        const std::optional<Decimal> q = number(qty);
        if (!q)
            continue;
        // A maximum of zero or below sets no limit. With a maximum of 3, typing 4 is refused and 3
        // is taken.
        if (offer.lnMaxqty > Decimal(0) && *q > offer.lnMaxqty) {
            tell(QStringLiteral("S 加購數量不可超過 ") + offer.lnMaxqty.toString(m_host->cQtydec));
            continue;
        }
        a.lnRet_gqty = *q;
        a.lnRet_ok = 1;
        return a;
    }
}

// Asks for the cash handed over, starting from exactly what is due. Returns nullopt on cancel,
// otherwise an amount that is at least `offer.due`. Works without a host, then with no decimals.
std::optional<Decimal> TouchWindows::getcash(const CashOffer& offer)
{
    const int dec = m_host ? m_host->cAmodec : 0;
    const int qdec = m_host ? m_host->cQtydec : 0;
    // Kept outside the loop so that a refused amount is shown again for correction instead of
    // falling back to the amount due.
    QString typed = offer.due.toString(dec);
    for (;;) {
        FingerWindow w(QStringLiteral("getcash"), QStringLiteral("結帳收款"), m_parent, true);
        // Read-only figures in rows of caption and value, big where they count.
        auto shown = [&w](QGridLayout* grid, const QString& name, const QString& caption, const QString& value, int points) {
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(caption, &w), row, 0);
            auto* v = new QLabel(value, &w);
            v->setObjectName(name);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            v->setFont(bigger(w.font(), points));
            grid->addWidget(v, row, 1);
            return v;
        };
        auto* top = new QGridLayout;
        shown(top, QStringLiteral("due"), QStringLiteral("應收"), offer.due.toString(dec), 24);
        w.body()->addLayout(top);
        QLineEdit* cash = w.field(QStringLiteral("cash"), QStringLiteral("收現"), typed);
        cash->setAlignment(Qt::AlignRight);
        auto* rows = new QGridLayout;
        QLabel* change = shown(rows, QStringLiteral("change"), QStringLiteral("找零金額"), QString(), 24);
        const SalePoints& p = offer.points;
        if (p.on && p.collects) {
            shown(rows, QStringLiteral("pointqty"), QStringLiteral("目前可用點數"), p.available.toString(qdec), 14);
            shown(rows, QStringLiteral("addpoint"), QStringLiteral("加點點數"), p.earned.toString(qdec), 14);
            shown(rows, QStringLiteral("usepoint"), QStringLiteral("扣點點數"), p.redeemed.toString(qdec), 14);
            shown(rows, QStringLiteral("afterpoint"), QStringLiteral("結帳後點數"), p.after().toString(qdec), 14);
        }
        w.body()->addLayout(rows);
        // Recounts the change at each edit: with 85 due, 100 typed shows 15, while 50 or
        // unreadable text shows 0. It tells no error, since half-typed numbers are normal here;
        // the check comes after OK.
        const auto showChange = [&] {
            const std::optional<Decimal> given = Decimal::parse(cash->text().trimmed());
            change->setText(given && *given > offer.due ? (*given - offer.due).toString(dec) : Decimal(0).toString(dec));
        };
        showChange();
        QObject::connect(cash, &QLineEdit::textChanged, &w, showChange);
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return std::nullopt;
        typed = cash->text();
        const std::optional<Decimal> given = number(cash);
        if (!given)
            continue;
        if (*given < offer.due) {
            tell(cashShortText(false, offer.due, *given, dec));
            continue;
        }
        return given;
    }
}

// Lets the user pick a selling unit and returns that unit's goods code, or the given `code` when
// cancelled.
QString TouchWindows::lookpgood(const QList<UnitRow>& units, const QString& code)
{
    FingerWindow w(QStringLiteral("lookpgood"), QStringLiteral("請選擇銷售單位"), m_parent, false, false);
    for (int i = 0; i < units.size(); ++i) {
        const UnitRow& u = units[i];
        w.choice(QStringLiteral("unit%1").arg(i), QStringLiteral("%1  %2  %3").arg(u.goodname, u.unit, u.pqty.toString()), 100 + i);
    }
    w.finish();
    run(w);
    // Choices close with 100 and up, so the third unit gives 102 and index 2. Cancel gives 0, thus
    // -100, which the range test turns away.
    const int i = w.result() - 100;
    return i >= 0 && i < units.size() ? units[i].goodno : code;
}

// Adds a set and its parts to the order. Nothing changes without a host, without known goods
// behind the touch, or on cancel.
void TouchWindows::bomadd(int key)
{
    if (!m_host)
        return;
    const QString code = touchedGoods ? touchedGoods() : QString();
    const std::optional<TouchGoods> set = m_host->catalog ? m_host->catalog->goodsByCode(code) : std::nullopt;
    if (!set)
        return;
    const QList<BomLine> parts = m_host->catalog->bomLines(code);
    FingerWindow w(QStringLiteral("bomadd"), QStringLiteral("組合商品 ") + set->goodname, m_parent, true);
    QLineEdit* qty = w.field(QStringLiteral("qty"), QStringLiteral("數量"), QStringLiteral("1"));
    // The names are fetched in one call for all parts and used twice, for the list shown and for
    // the order lines. A code without a brief gets a blank name.
    const QHash<QString, GoodsBrief> names = [&] {
        QStringList codes;
        for (const BomLine& b : parts)
            codes.append(b.goodno);
        return m_host->catalog->goodsBriefs(codes);
    }();
    for (const BomLine& b : parts) {
        auto* l = new QLabel(QStringLiteral("  %1 × %2").arg(names.value(b.goodno).goodname, b.bomqty.toString()), &w);
        w.body()->addWidget(l);
    }
    // The quantity must be above zero here, although `number` lets 0 through, so zero has its own
    // message.
    std::optional<Decimal> q;
    for (;;) {
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return;
        if ((q = number(qty)) && *q > Decimal(0))
            break;
        if (q)
            tell(QStringLiteral("S 數量必須大於0"));
    }
    // The set's line takes the key the touch reserved; its parts follow
    // under keys of their own and the set's group.
    TouchOrder& order = m_host->order;
    // The raised counter gives this set a group number that ties its lines together: with `bmaxno`
    // at 2, the set and its parts all get 3.
    const int group = ++order.header.bmaxno;
    TouchLine line;
    line.line_no = order.maxLineNo() + Decimal(1);
    line.goodno = set->goodno;
    line.goodname2 = set->goodname;
    line.tradeqty = *q;
    line.saleprice = set->listprice[0];
    line.saleprice2 = line.saleprice;
    line.cost = set->cost;
    line.stax = set->stax;
    line.pkno = key;
    line.bpkno = group;
    order.lines.append(line);
    for (const BomLine& b : parts) {
        TouchLine part;
        part.line_no = line.line_no;
        part.goodno = b.goodno;
        part.goodname2 = names.value(b.goodno).goodname;
        // The part's quantity is per set times sets, rounded to the quantity decimals: 2 per set
        // and 3 sets make 6. `gnote15` keeps the unrounded amount per set.
        part.tradeqty = (b.bomqty * *q).rounded(m_host->cQtydec);
        part.okind = kind::attached;
        part.prodno = set->goodno;
        part.gnote15 = b.bomqty.toString();
        part.bpkno = group;
        order.appendKeyed(part);
    }
    // Done last, so that the set's own line is the current one and not a part appended after it.
    order.makeCurrent(key);
}

// Asks for a head count. Cancel returns 0, which callers can't tell from a typed 0.
int TouchWindows::peopleadd()
{
    for (;;) {
        FingerWindow w(QStringLiteral("peopleadd"), QStringLiteral("請輸入人數"), m_parent, true);
        QLineEdit* n = w.field(QStringLiteral("people"), QStringLiteral("人數"), QStringLiteral("1"));
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return 0;
        bool ok = false;
        const int people = n->text().trimmed().toInt(&ok);
        if (ok && people >= 0)
            return people;
        tell(QStringLiteral("S 請輸入正確的人數"));
    }
}

// Cancel counts as no tare, the same as a typed 0.
Decimal TouchWindows::gettare()
{
    for (;;) {
        FingerWindow w(QStringLiteral("gettare"), QStringLiteral("請輸入皮重"), m_parent, true);
        QLineEdit* t = w.field(QStringLiteral("tare"), QStringLiteral("皮重"), QStringLiteral("0"));
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return Decimal(0);
        if (const std::optional<Decimal> d = number(t))
            return *d;
    }
}

// Lets the user tick process steps. `steps` is changed only after OK; `lnCancelmk` becomes 1 then,
// and on cancel the answer stays as constructed. The kiosk form has neither keypad nor note field.
ProcessAnswer TouchWindows::prbom1(bool kiosk, QList<ProcessStep>& steps)
{
    ProcessAnswer a;
    FingerWindow w(kiosk ? QStringLiteral("prbom1k") : QStringLiteral("prbom1"), QStringLiteral("請選擇加工項目"), m_parent, !kiosk);
    QList<QCheckBox*> boxes;
    for (int i = 0; i < steps.size(); ++i) {
        auto* b = new QCheckBox(steps[i].mkname, &w);
        b->setObjectName(QStringLiteral("step%1").arg(i));
        b->setChecked(steps[i].chomk);
        w.body()->addWidget(b);
        boxes.append(b);
    }
    QLineEdit* note = kiosk ? nullptr : w.field(QStringLiteral("mkspec"), QStringLiteral("說明"), QString());
    w.finish();
    run(w);
    if (w.result() != QDialog::Accepted)
        return a;
    QStringList chosen;
    for (int i = 0; i < steps.size(); ++i) {
        // Boxes and steps share their index. The one note goes to each ticked step, replacing its
        // `mkspec` even when blank; unticked steps keep theirs. Ticked steps with `pkno` 3 and 7
        // answer "3,7".
        steps[i].chomk = boxes[i]->isChecked();
        if (steps[i].chomk) {
            if (note)
                steps[i].mkspec = note->text().trimmed();
            chosen.append(QString::number(steps[i].pkno));
        }
    }
    a.lnCancelmk = 1;
    a.lcPklist2 = chosen.join(u',');
    return a;
}

// Returns the chosen `promono`, or an empty string on cancel. A row with a price above zero shows
// that price, any other its `mdis` as a percentage.
QString TouchWindows::getpromo(const QList<PairingRow>& offered)
{
    FingerWindow w(QStringLiteral("getpromo"), QStringLiteral("請選擇促銷方案"), m_parent, false, false);
    for (int i = 0; i < offered.size(); ++i) {
        const PairingRow& p = offered[i];
        const QString price = p.mprice > Decimal(0) ? QStringLiteral("$") + p.mprice.toString(m_host->cPridec)
                                                    : p.mdis.toString() + QStringLiteral("%");
        w.choice(QStringLiteral("promo%1").arg(i), QStringLiteral("%1  %2  %3").arg(p.promono, goodsName(*m_host, p.goodno2), price), 100 + i);
    }
    w.finish();
    run(w);
    const int i = w.result() - 100;
    return i >= 0 && i < offered.size() ? offered[i].promono : QString();
}

// Notes on the goods' row who has them, under which loan number and until when. The commit is
// reached only when the statements before it succeeded.
store::Status TouchWindows::recordLoan(store::Store& st, const QString& goodno, const QString& ctmno, const QString& tradeno,
                                       const QDate& bedate)
{
    store::Transaction t(st);
    if (!t)
        return t.status();
    const QVariantMap v{{QStringLiteral("g"), goodno}, {QStringLiteral("c"), ctmno}, {QStringLiteral("t"), tradeno},
                        {QStringLiteral("d"), bedate}};
    auto q = st.exec(QStringLiteral("UPDATE oi.tsgoods SET ctmno = :c, btradeno = :t, bedate = :d WHERE goodno = :g"), v);
    if (!q)
        return q.status();
    // No row was updated, so the goods get their first one, from the same bound values.
    if (q->numRowsAffected() == 0) {
        auto ins = st.exec(QStringLiteral("INSERT INTO oi.tsgoods (goodno, ctmno, btradeno, bedate) VALUES (:g, :c, :t, :d)"), v);
        if (!ins)
            return ins.status();
    }
    return t.commit();
}

// Clears the loan from the goods' row but keeps the row. Goods without a row are no failure: the
// row count is not looked at.
store::Status TouchWindows::recordReturn(store::Store& st, const QString& goodno)
{
    store::Transaction t(st);
    if (!t)
        return t.status();
    // A blank date bound as one, so each engine stores its own blank.
    auto q = st.exec(QStringLiteral("UPDATE oi.tsgoods SET ctmno = '', btradeno = '', bedate = :d WHERE goodno = :g"),
                     {{QStringLiteral("g"), goodno}, {QStringLiteral("d"), QVariant(QDate())}});
    if (!q)
        return q.status();
    return t.commit();
}

// Returns false once the loan is stored; on cancel or a store failure the caller's `lChkmark`
// comes back unchanged. Incomplete input asks again with the preset values, while a store failure
// ends the question.
bool TouchWindows::borrowadd(const QString& goodno, const QString& ctmno, bool lChkmark)
{
    for (;;) {
        FingerWindow w(QStringLiteral("borrowadd"), QStringLiteral("借出 ") + goodsName(*m_host, goodno), m_parent, true);
        QLineEdit* member = w.field(QStringLiteral("ctmno"), QStringLiteral("會員"), ctmno);
        const QDateTime now = m_host->clock();
        // Presets come from the host's clock: on 5 January 2027 at 14:30 the number is 2701051430
        // and the return date is 12 January.
        QLineEdit* no = w.field(QStringLiteral("btradeno"), QStringLiteral("借出單號"), now.toString(QStringLiteral("yyMMddHHmm")));
        QLineEdit* back = w.field(QStringLiteral("bedate"), QStringLiteral("預定歸還"), m_host->dateText(now.date().addDays(7)));
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return lChkmark;
        // The keypad has no slash: its digits alone ("20270105") are a date as well.
        QDate due = m_host->dateFromText(back->text());
        if (!due.isValid())
            due = QDate::fromString(back->text().trimmed(), QStringLiteral("yyyyMMdd"));
        if (member->text().trimmed().isEmpty() || no->text().trimmed().isEmpty() || !due.isValid()) {
            tell(QStringLiteral("S 請輸入會員、借出單號與正確的歸還日期"));
            continue;
        }
        if (const store::Status s = recordLoan(m_store, goodno, member->text().trimmed(), no->text().trimmed(), due); !s) {
            tell(QStringLiteral("S ") + s.message());
            return lChkmark;
        }
        return false;
    }
}

// The counterpart of `borrowadd`: true once the return is stored, otherwise `lChkmark` as given.
// The member and loan number are only shown; the update goes by goods code alone.
bool TouchWindows::retboradd(const QString& goodno, const QString& ctmno, const QString& tradeno, bool lChkmark)
{
    FingerWindow w(QStringLiteral("retboradd"), QStringLiteral("歸還 ") + goodsName(*m_host, goodno), m_parent, false);
    auto* about = new QLabel(QStringLiteral("會員 %1  借出單號 %2").arg(ctmno, tradeno), &w);
    w.body()->addWidget(about);
    w.finish();
    run(w);
    if (w.result() != QDialog::Accepted)
        return lChkmark;
    if (const store::Status s = recordReturn(m_store, goodno); !s) {
        tell(QStringLiteral("S ") + s.message());
        return lChkmark;
    }
    return true;
}

} // namespace vn::touch
