#pragma once
// The front counter `counter` ("櫃檯作業") without its window: one customer
// found by any of six keys, his contact data, validity, unpaid amount,
// prepayment and points, and the buttons that open every form for him.
// The counter writes nothing.
//
//   FrontCounter c(store, g);
//   auto a = c.leave(CounterField::Name, "王", choosers);   // lookctm for several
//   if (a && !a->messages.isEmpty()) …                       // shown in order
//   c.current();                                            // the customer now served
//
// A search field acts when it is left with a non-blank text: name,
// address and phone contain the text (any of a customer's addresses or
// phones, case for case, bound values only); the customer, order and
// course fields compare whole keys. The customer field takes a member
// card's number in its place (4:399 not "0"), shown first and confirmed by
// leaving again. A lookup loads the customer (a number not on file loads
// blanks), computes the unpaid amount as trade::getunpay values it, and
// runs the validity check by 4:400 unless it came from a picker; a
// successful lookup clears the field it used.
//
// Buttons (counterButtons): each needs a current customer (its own
// message), then its add-on switch, then the right of the function of the
// window it opens, and opens that window modally with the customer; the
// order, service, sales and prepayment buttons read the points again.

#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace vn::core {
class Globals;
}
namespace vn::store {
class Store;
}
namespace vn::framework {
struct MatchSet;
}

namespace vn::courses {

inline constexpr int kCounterPad = 27, kCounterBar = 1;
inline constexpr int m5_95_pending = 95;     // "1" the to-do add-on is on
inline constexpr int m5_152_booking = 152;   // "1" the booking add-on is on

struct CounterCustomer {
    QString ctmno, ctmname, tel1, mobtel, addresss, idno;
    QDate stdate, enddate;
    store::Decimal unpaid, prepay, points;
};

enum class CounterField { Customer, Name, Address, Phone, Order, Course };


// What leaving (or picking into) a search field comes to.
struct CounterAnswer {
    bool refused = false;            // the focus stays in the field
    bool focusCustomer = false;      // the focus moves to "客戶代號" (validity "2")
    QStringList messages;            // shown in this order
    std::optional<QString> text;     // the field's new text, when it changes
    bool loaded = false;             // a customer was loaded
};

// How the screen lets the user choose among several matches; a blank
// answer is a cancel.
struct CounterChoosers {
    std::function<QString(const framework::MatchSet& customers)> customer;
    std::function<QString(const framework::MatchSet& lines)> courseLine;
};

class FrontCounter {
public:
    FrontCounter(store::Store& st, const core::Globals& g);

    const CounterCustomer& shown() const { return m_shown; }
    QString current() const { return m_shown.ctmno; }

    // The field left with `text`.
    store::Result<CounterAnswer> leave(CounterField field, const QString& text, const CounterChoosers& choose);
    // A key chosen by the field's picker (customer, order, course): looked
    // up at once, without the field's check and without the validity check.
    store::Result<CounterAnswer> picked(CounterField field, const QString& key, const CounterChoosers& choose);
    // Loads customer `ctmno` (step shared by every key).
    store::Result<CounterAnswer> load(const QString& ctmno, bool checkValidity);
    // The points read again after a form closed.
    store::Status rereadPoints();

    // The candidates of a name, address or phone search, by number.
    framework::MatchSet customerMatches(CounterField field, const QString& text) const;

private:
    // The set's keys, at most `limit`: one is the match, two ask the list.
    store::Result<QStringList> firstKeys(const framework::MatchSet& set, const QString& keyField, int limit) const;
    store::Result<CounterAnswer> customerCodeLeft(const QString& text);
    store::Result<CounterAnswer> byOrder(const QString& salcno, bool checkValidity);
    store::Result<CounterAnswer> byCourse(const QString& cono, const CounterChoosers& choose, bool checkValidity);

    store::Store& m_st;
    const core::Globals& m_g;
    CounterCustomer m_shown;
};

// Every balance line of course `cono`, closed and used up ones too, by
// order, each with its customer's and course's names (`lookcositem2`).
framework::MatchSet courseLineMatches(const QString& cono);

// ---- buttons ---------------------------------------------------------------------------

struct CounterButton {
    const char* name;           // object name
    const char* caption;        // `_xglname` + "餘額" for the balances
    const char* blankMessage;   // nullptr: works without a customer
    const char* opens;          // the window's form name
    int pad, bar;               // the function whose right it needs; 0: none
    int addonSwitch;            // setting string 5 position; 0: none
    const char* addonName;      // "預收精靈"
    bool rereadsPoints;
    enum class Passes { FunctionAndCustomer, Customer, Nothing } passes;
};
const QList<CounterButton>& counterButtons();
const CounterButton* counterButton(const QString& name);

// Why a button may not open its window ("" when it may), in the order
// customer, add-on switch, right; the prepayment tests its switch first.
QString counterRefusal(const core::Globals& g, const CounterButton& b, const QString& current);
// The arguments the window is opened with.
QVariantList counterArguments(const CounterButton& b, const QString& current);
// The caption of a button by the industry word.
QString counterCaption(const core::Globals& g, const CounterButton& b);

// The message of a refused right, and the right test: with passwords on,
// the first position of the user's right of (pad, bar) must be "1".
QString noRightText(const core::Globals& g);
bool counterMay(const core::Globals& g, int pad, int bar);

} // namespace vn::courses
