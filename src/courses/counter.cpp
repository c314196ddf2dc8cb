/*
 * Works out which customer is meant by what was typed or picked at the counter, and whether a
 * button may open its window for him. leave and picked sort the text by field and narrow it to a
 * customer number; load then reads his figures and keeps them as the customer shown. Nothing is
 * displayed here: an answer carries messages, a possible new text for the field and flags for the
 * caller. The buttons are rows of one table, from which refusal, arguments and caption are
 * derived.
 */
#include "courses/counter.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "courses/catalogue.h"
#include "courses/courseorder.h"
#include "framework/lookup.h"
#include "framework/matchlist.h"
#include "schema/oi.h"
#include "schema/st.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/viewdef.h"
#include "store/viewquery.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

namespace vn::courses {

using store::Result;
using store::Status;
using store::uiText;

namespace {

QString cut(const QVariant& v) { return v.toString().trimmed(); }

// Takes a date value or ISO text. Empty or unreadable text gives an invalid date, which load
// counts as expired when it checks the end date.
QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed(), Qt::ISODate);
}

} // namespace

FrontCounter::FrontCounter(store::Store& st, const core::Globals& g) : m_st(st), m_g(g) {}

// A hit in one column of the chosen field is enough: a phone search builds three conditions joined
// by OR, all reading the single value :crit_text. The order by ctmno is what firstKeys later pages
// by.
framework::MatchSet FrontCounter::customerMatches(CounterField field, const QString& text) const
{
    QStringList columns;
    switch (field) {
    case CounterField::Name: columns = {QStringLiteral("ctmname")}; break;
    case CounterField::Address:
        columns = {QStringLiteral("addressr"), QStringLiteral("addressc"), QStringLiteral("addresss"), QStringLiteral("addresss2"),
                   QStringLiteral("addresss3")};
        break;
    default: columns = {QStringLiteral("tel1"), QStringLiteral("tel2"), QStringLiteral("mobtel")}; break;
    }
    QStringList any;
    for (const QString& c : columns)
        any << m_st.dialect().containsSql(QStringLiteral("ctm.") + c, QStringLiteral(":crit_text"));
    store::ViewDef view = store::ViewBuilder("st", "ctm_matches", "st.ctm").allFieldsOf(schema::MakeTable_CTM()).orderBy("ctmno").build();
    view.where = u'(' + any.join(QStringLiteral(" OR ")) + u')';
    return {view, {{QStringLiteral("crit_text"), text.trimmed()}}};
}

// Yields one entry per balance row with the course, not per customer: a customer with two such
// rows appears twice, and byCourse then asks the chooser. The left join and COALESCE keep a row
// whose customer or course is not on file, with an empty name. MIN guarantees a single name should
// several course records share the number.
framework::MatchSet courseLineMatches(const QString& cono)
{
    // The base table under its own name, so its fields order the keyset.
    store::ViewDef view = store::ViewBuilder("oi", "cositem2_lines", "oi.cositem2")
                              .from(QStringLiteral("oi.cositem2 cositem2 LEFT JOIN st.ctm c ON c.ctmno = cositem2.ctmno"))
                              .fieldsOf(schema::MakeTable_COSITEM2(), {QStringLiteral("salcno"), QStringLiteral("datadate"), QStringLiteral("ctmno")})
                              .field(QStringLiteral("ctmname"), "C(50)", QStringLiteral("COALESCE(c.ctmname, '')"))
                              .fieldsOf(schema::MakeTable_COSITEM2(), {QStringLiteral("cono")})
                              .field(QStringLiteral("coname"), "C(100)",
                                     QStringLiteral("COALESCE((SELECT MIN(k.coname) FROM oi.course k WHERE k.cono = cositem2.cono), '')"))
                              .fieldsOf(schema::MakeTable_COSITEM2(), {QStringLiteral("pkno")})
                              .orderBy("salcno, pkno")
                              .build();
    view.where = QStringLiteral("cositem2.cono = :crit_cono");
    return {view, {{QStringLiteral("crit_cono"), cono.trimmed()}}};
}

// Asks for at most limit rows, in the set's own order. The callers pass 2, enough to tell none,
// one and several apart; equal keys are not merged.
Result<QStringList> FrontCounter::firstKeys(const framework::MatchSet& set, const QString& keyField, int limit) const
{
    auto terms = store::ViewQuery::orderTerms(set.view);
    if (!terms)
        return terms.status();
    auto q = m_st.exec(store::ViewQuery::pageSql(set.view, *terms, {}, false, limit), set.values);
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out << cut(q->value(keyField));
    return out;
}

// Replaces m_shown only after both the customer and the unpaid amount were read, so a failure
// leaves the earlier customer standing. A number not on file still counts as loaded: the code is
// kept and the other customer fields hold their defaults.
Result<CounterAnswer> FrontCounter::load(const QString& ctmno, bool checkValidity)
{
    const QString code = ctmno.trimmed();
    CounterCustomer c;
    c.ctmno = code;
    auto q = m_st.exec(QStringLiteral("SELECT ctmname, tel1, mobtel, addresss, idno, stdate, enddate, prepay, pointqty"
                                      " FROM st.ctm WHERE ctmno = :c"),
                       {{QStringLiteral("c"), code}});
    if (!q)
        return q.status();
    if (q->next()) {
        c.ctmname = cut(q->value(0));
        c.tel1 = cut(q->value(1));
        c.mobtel = cut(q->value(2));
        c.addresss = cut(q->value(3));
        c.idno = cut(q->value(4));
        c.stdate = dateOf(q->value(5));
        c.enddate = dateOf(q->value(6));
        c.prepay = trade::decimalOf(q->value(7));
        c.points = trade::decimalOf(q->value(8));
    }
    auto unpaid = trade::getunpay(m_st, m_g, code);
    if (!unpaid)
        return unpaid.status();
    c.unpaid = *unpaid;
    m_shown = c;
    CounterAnswer a;
    a.loaded = true;
    // An empty text tells the caller to clear the field, whereas no text at all leaves it as
    // typed.
    a.text = QString();
    // Only the end date counts; an empty one is earlier than every date.
    const QString validity = m_g.getNmark(QStringLiteral("4"), trade::m4_400_validity, 1);
    // A setting of 0 or blank skips the check. An end date of today still passes, yesterday's does
    // not. 1 just warns; 2 also asks for the focus on the customer and keeps the search text.
    // Either way the customer stays loaded.
    if (checkValidity && validity > u"0" && (!c.enddate.isValid() || c.enddate < m_g._xtoday)) {
        a.messages << uiText(m_g.english(), "S該客戶資格已超過有效日期", "SThe customer's validity has expired");
        if (validity == u"2") {
            a.focusCustomer = true;
            a.text.reset();   // the search text stays
        }
    }
    return a;
}

// Refreshes the points alone, for the customer last loaded. With no customer, or when the query
// yields null, they become 0; a failed query leaves the old figure.
Status FrontCounter::rereadPoints()
{
    if (m_shown.ctmno.isEmpty()) {
        m_shown.points = store::Decimal(0);
        return Status::ok();
    }
    auto v = m_st.scalar(QStringLiteral("SELECT pointqty FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), m_shown.ctmno}});
    if (!v)
        return v.status();
    m_shown.points = v->isNull() ? store::Decimal(0) : trade::decimalOf(*v);
    return Status::ok();
}

// Tries the text as a customer number first, by its first ten characters, and then as a member
// card, by its full length.
Result<CounterAnswer> FrontCounter::customerCodeLeft(const QString& text)
{
    const QString typed = text.trimmed();
    auto found = m_st.scalar(QStringLiteral("SELECT COUNT(*) FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), typed.left(10)}});
    if (!found)
        return found.status();
    if (found->toInt() > 0)
        return load(typed.left(10), true);
    CounterAnswer a;
    // Stays set for a matched card too: the field then receives the customer's number, which
    // passes the count above at the next leave.
    a.refused = true;
    if (m_g.getNmark(QStringLiteral("4"), trade::m4_399_cardno, 1) == u"0") {
        // The error box: titled "訊息視窗", in Chinese only.
        a.messages << QStringLiteral("S此資料不在檔內");
        return a;
    }
    // A member card: its customer's number replaces the text, and leaving
    // the field again loads him.
    auto card = m_st.scalar(QStringLiteral("SELECT MIN(ctmno) FROM st.ctm WHERE cardno = :c"), {{QStringLiteral("c"), typed}});
    if (!card)
        return card.status();
    // MIN yields a row even without a match, holding null, so null means not on file. Where
    // several customers share a card, the lowest number is taken.
    if (card->isNull() || cut(*card).isEmpty()) {
        a.messages << uiText(m_g.english(), "S資料不在檔內", "SNot on file");
        a.text = QString();
    } else {
        a.text = cut(*card);
    }
    return a;
}

Result<CounterAnswer> FrontCounter::byOrder(const QString& salcno, bool checkValidity)
{
    auto q = m_st.exec(QStringLiteral("SELECT ctmno FROM oi.cosalc WHERE salcno = :s"), {{QStringLiteral("s"), salcno.trimmed()}});
    if (!q)
        return q.status();
    CounterAnswer a;
    // Here and for an order without a customer the field is cleared, but the customer shown before
    // stays, since load is not reached.
    if (!q->next()) {
        a.messages << uiText(m_g.english(), "S 查無此單據資料", "S No such document");
        a.text = QString();
        return a;
    }
    const QString ctmno = cut(q->value(0));
    if (ctmno.isEmpty()) {
        a.messages << uiText(m_g.english(), "S 此單據無客戶代號", "S The document has no customer");
        a.text = QString();
        return a;
    }
    return load(ctmno, checkValidity);
}

Result<CounterAnswer> FrontCounter::byCourse(const QString& cono, const CounterChoosers& choose, bool checkValidity)
{
    const framework::MatchSet lines = courseLineMatches(cono);
    auto first = firstKeys(lines, QStringLiteral("ctmno"), 2);
    if (!first)
        return first.status();
    CounterAnswer a;
    a.text = QString();
    if (first->isEmpty()) {
        a.messages << industryCaption(m_g, uiText(m_g.english(), "S 訂單資料內無此療程代號", "S No order holds this course"));
        return a;
    }
    // One row answers by itself; with two, the caller's chooser decides, if it gave one. A blank
    // customer on the row, an empty choice and a missing chooser all end as an empty number and in
    // the message below.
    const QString ctmno = first->size() == 1 ? first->first() : choose.courseLine ? choose.courseLine(lines).trimmed() : QString();
    if (ctmno.isEmpty()) {
        a.messages << uiText(m_g.english(), "S 此單據無客戶代號", "S The document has no customer");
        return a;
    }
    return load(ctmno, checkValidity);
}

// Handles a field the user leaves, with the validity check on. Blank text gives an empty answer:
// no message, nothing loaded and the customer shown so far untouched.
Result<CounterAnswer> FrontCounter::leave(CounterField field, const QString& text, const CounterChoosers& choose)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return CounterAnswer{};
    switch (field) {
    case CounterField::Customer: return customerCodeLeft(value);
    case CounterField::Name:
    case CounterField::Address:
    case CounterField::Phone: {
        // One pass: a second match is enough to ask the list.
        const framework::MatchSet set = customerMatches(field, value);
        auto first = firstKeys(set, QStringLiteral("ctmno"), 2);
        if (!first)
            return first.status();
        if (first->isEmpty()) {
            CounterAnswer a;
            a.messages << uiText(m_g.english(), "S 無此客戶資料", "S No such customer");
            return a;
        }
        QString ctmno;
        if (first->size() == 1)
            ctmno = first->first();
        else if (choose.customer)
            ctmno = choose.customer(set);
        // A cancelled list changes nothing.
        if (ctmno.trimmed().isEmpty())
            return CounterAnswer{};
        return load(ctmno, true);
    }
    case CounterField::Order:
    case CounterField::Course: {
        // The field's own check: the order or course must be on file.
        const bool order = field == CounterField::Order;
        framework::LookupSpec rule;
        rule.pshowselect = order ? QStringLiteral("cosalc") : QStringLiteral("course");
        rule.pshowkey = order ? QStringLiteral("salcno") : QStringLiteral("cono");
        const framework::LookupCheck check = framework::checkLookup(m_st, rule, value, framework::ScreenMode::Editing, false,
                                                                    framework::LookupWay::Exact);
        if (!check.pass) {
            CounterAnswer a;
            a.refused = true;
            a.messages << check.message;
            return a;
        }
        // The lookup has shown that the key exists, not that a customer belongs to it: byOrder and
        // byCourse still have to find one and may end in a message.
        return order ? byOrder(value, true) : byCourse(value, choose, true);
    }
    }
    return CounterAnswer{};
}

// For customer, order and course the validity check is off, so an expired date is not reported.
// Name, address and phone go through leave, which does check it.
Result<CounterAnswer> FrontCounter::picked(CounterField field, const QString& key, const CounterChoosers& choose)
{
    const QString value = key.trimmed();
    if (value.isEmpty())
        return CounterAnswer{};
    switch (field) {
    case CounterField::Customer: {
        // The first customer, in stored order, whose number or card is the
        // text; none: the text itself.
        auto q = m_st.exec(QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno = :k OR cardno = :k ORDER BY %1 LIMIT 1")
                               .arg(m_st.dialect().rowIdentity()),
                           {{QStringLiteral("k"), value}});
        if (!q)
            return q.status();
        return load(q->next() ? cut(q->value(0)) : value.left(10), false);
    }
    case CounterField::Order: return byOrder(value, false);
    case CounterField::Course: return byCourse(value, choose, false);
    default: return leave(field, value, choose);
    }
}

// ---- buttons ---------------------------------------------------------------------------

const QList<CounterButton>& counterButtons()
{
    using P = CounterButton::Passes;
    static const QList<CounterButton> buttons = {
        {"cosalcbtn", "訂購單", "S 客戶代號不可為空白", "cosalc", kCoursePad, kCosalcBar, 0, nullptr, true, P::FunctionAndCustomer},
        {"cooutpbtn", "服務單", "S 客戶代號不可為空白", "cooutp", kCoursePad, kCooutpBar, 0, nullptr, true, P::FunctionAndCustomer},
        {"outputbtn", "銷貨單", "S 客戶代號不可為空白", "output", 3, 2, 0, nullptr, true, P::FunctionAndCustomer},
        {"cashinbtn", "繳費作業", "S 客戶代號不可為空白", "cashin", 5, 7, 0, nullptr, false, P::FunctionAndCustomer},
        {"preoutbtn", "預收單", "S 客戶代號不可為空白", "preout", 16, 14, m5_147_prepay, "預收精靈", true, P::FunctionAndCustomer},
        {"ctmbtn", "客戶資料", "S 客戶編號不可為空白", "ctm", 6, 1, 0, nullptr, false, P::FunctionAndCustomer},
        {"unpaybtn", "未繳明細", "S 客戶代號未輸入", "unpaylist", 5, 7, 0, nullptr, false, P::Customer},
        {"cosalcctmbtn", "療程餘額", "S 客戶編號不可為空白", "cosalcctmlist", kCoursePad, kCosalcBar, 0, nullptr, false, P::Customer},
        {"cashinlistbtn", "繳款記錄", "S 客戶編號不可為空白", "cashinlist", 5, 7, 0, nullptr, false, P::Customer},
        {"bookingbtn", "預約查詢", nullptr, "bookinglist", 16, 20, m5_152_booking, "預約精靈", false, P::Customer},
        {"todobtn", "待辦事項", nullptr, "wkregistry", 27, 2, m5_95_pending, "待辦精靈", false, P::Nothing},
    };
    return buttons;
}

const CounterButton* counterButton(const QString& name)
{
    for (const CounterButton& b : counterButtons())
        if (name == QLatin1String(b.name))
            return &b;
    return nullptr;
}

QString noRightText(const core::Globals& g)
{
    return uiText(g.english(), "S 使用權限不足,不可使用此功能", "S You have no right to use this function");
}

// Pad 0 needs no right. Otherwise the right's first character must be 1, so an empty right
// refuses.
bool counterMay(const core::Globals& g, int pad, int bar) { return pad == 0 || core::functionRight(g, pad, bar).startsWith(u'1'); }

// Returns the first reason not to open, or an empty text when none applies. The order decides what
// the user reads: with no customer and its add-on off, preoutbtn names the add-on, while cosalcbtn
// without a customer gets its blank message even if the right is missing too.
QString counterRefusal(const core::Globals& g, const CounterButton& b, const QString& current)
{
    auto switchOff = [&] {
        return b.addonSwitch != 0 && g.getNmark(QStringLiteral("5"), b.addonSwitch, 1) != u"1";
    };
    const QString addonOff = b.addonName ? uiText(g.english(), "S 請選購或啟動", "S Please buy or switch on the ") + QString::fromUtf8(b.addonName)
                                         : QString();
    // The prepayment tests its add-on before the customer.
    if (b.addonSwitch == m5_147_prepay && switchOff())
        return addonOff;
    if (b.blankMessage && current.trimmed().isEmpty())
        return QString::fromUtf8(b.blankMessage);
    if (switchOff())
        return addonOff;
    if (!counterMay(g, b.pad, b.bar))
        return noRightText(g);
    return QString();
}

QVariantList counterArguments(const CounterButton& b, const QString& current)
{
    switch (b.passes) {
    case CounterButton::Passes::FunctionAndCustomer: return {b.pad, b.bar, current.trimmed()};
    case CounterButton::Passes::Customer: return {current.trimmed()};
    case CounterButton::Passes::Nothing: break;
    }
    return {};
}

// Captions in the table are fixed text, so the one button whose wording follows the industry word
// is caught by name here.
QString counterCaption(const core::Globals& g, const CounterButton& b)
{
    if (QLatin1String(b.name) == u"cosalcctmbtn")
        return industryCaption(g, QStringLiteral("療程餘額"));
    return QString::fromUtf8(b.caption);
}

} // namespace vn::courses
