/*
 * Keeps a course service record: its header, service lines and materials live in the cursors of a
 * document set, and storing it moves sessions on the order balance rows and keeps a linked sales
 * document in step. Methods that react to a field fill and total the cursors, while save() stamps
 * and weighs the lines and lets the set call effects(). There giveBack() returns what the stored
 * record drew, and apply() draws anew and rebuilds the document. The two pass on what they found
 * through m_before, m_posted and m_unposted, so save() and remove() clear these first. convert()
 * makes the sales document of a stored record in a transaction of its own.
 */
#include "courses/courseservice.h"

#include "courses/catalogue.h"
#include "courses/coursedocsupport.h"

#include "core/numbering.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/savetransaction.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "trade/documentkinds.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QTime>

#include <array>

namespace vn::courses {

using namespace docsupport;

namespace {

QString rowKey(const QString& salcno, int pkno, const QString& cono)
{
    return salcno + u'\x1f' + QString::number(pkno) + u'\x1f' + cono;
}
} // namespace

// The statements that name balance rows by key: each text for a number of
// rows and the rows' bound names, made once and kept by the service, as a
// save names the same few rows time after time.
struct BalanceKeyTexts {
    // Kinds are cached apart because their SQL differs: Draw leaves nextdate alone and DrawDated
    // sets it, Read answers 0 for the record's own use and ReadStored sums it by :t.
    enum Kind { GiveBack, Draw, DrawDated, Read, ReadStored };
    // A row's bound names, by the letter each carries.
    enum Name { S, K, C, Q, M, Free, Nd, NameCount };
    // Keyed by kind and number of rows. The texts hold bound names and no values, so two saves
    // that each draw three rows can share one text.
    QHash<std::pair<int, int>, QString> texts;
    QList<std::array<QString, NameCount>> names;

    const QString& name(Name which, int row)
    {
        // The letters stand in the order of `Name`, which indexes them; a new name needs its
        // letter at the same place. Row 2 gets "s2", "k2", "c2", the names match(2) writes into
        // the statement.
        static constexpr const char* letters[NameCount] = {"s", "k", "c", "q", "m", "free", "nd"};
        // Names are made up to the row asked for and then kept. The returned reference holds until
        // the list grows again, so callers use it at once.
        while (names.size() <= row) {
            std::array<QString, NameCount> made;
            for (int n = 0; n < NameCount; ++n)
                made[n] = QLatin1String(letters[n]) + QString::number(names.size());
            names.append(std::move(made));
        }
        return names[row][which];
    }
    // The text of `kind` for `rows` rows, made by `make` the first time.
    template<typename Make>
    const QString& text(Kind kind, int rows, Make&& make)
    {
        // `make` runs only on a miss. The result refers into the hash, where a later insertion may
        // move it, so it is used before another text is asked for.
        auto it = texts.find({kind, rows});
        if (it == texts.end())
            it = texts.insert({kind, rows}, make());
        return *it;
    }
};

namespace {

// Several balance rows one statement writes, each by its key: the keys
// bound as :s<i>, :k<i>, :c<i>, and the statement's parts made from them.
struct RowsByKey {
    // Held by reference: the service's store of names and texts must outlive this object.
    BalanceKeyTexts& texts;
    QVariantMap params;
    int count = 0;
    // Returns the row's number, counted from 0. Callers bind further values with it and, as they
    // add one row per list entry, use it as the index into their own list too.
    int add(const QString& salcno, int pkno, const QString& cono)
    {
        params.insert(texts.name(BalanceKeyTexts::S, count), salcno);
        params.insert(texts.name(BalanceKeyTexts::K, count), pkno);
        params.insert(texts.name(BalanceKeyTexts::C, count), cono);
        return count++;
    }
    void bind(BalanceKeyTexts::Name which, int row, const QVariant& value) { params.insert(texts.name(which, row), value); }
    // QString::arg replaces every %1 at once, so one number fills all three names: match(2) gives
    // "salcno = :s2 AND pkno = :k2 AND cono = :c2".
    static QString match(int i) { return QStringLiteral("salcno = :s%1 AND pkno = :k%1 AND cono = :c%1").arg(i); }
    // Any of the rows, each with `also` (its %1 the row's number) as well.
    QString any(const QString& also = {}) const
    {
        // With no rows the result is an empty string, which would leave a WHERE without a
        // condition; callers therefore check `count` first.
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << u'(' + match(i) + (also.isEmpty() ? also : also.arg(i)) + u')';
        return out.join(QStringLiteral(" OR "));
    }
    // A value per row (`value`, its %1 the row's number), `otherwise` for
    // any other row: every branch keeps its column's type on the server.
    QString each(const QString& value, const QString& otherwise) const
    {
        // Two rows with "shipqty - :q%1" give CASE WHEN (row 0's key) THEN shipqty - :q0 WHEN (row
        // 1's key) THEN shipqty - :q1 ELSE shipqty END. The first matching branch wins, so a key
        // must not be added twice with different values: the second would be ignored.
        QString out = QStringLiteral("CASE");
        for (int i = 0; i < count; ++i)
            out += QStringLiteral(" WHEN ") + match(i) + QStringLiteral(" THEN ") + value.arg(i);
        return out + QStringLiteral(" ELSE ") + otherwise + QStringLiteral(" END");
    }
};

// A balance row a draw is weighed against, and what the record stored as
// drawn on it.
struct DrawKey {
    QString salcno;
    int pkno;
    QString cono;
};
// `bought` is the row's tradeqty and `used` its shipqty. `stored` is the record's own part of
// `used`, not an addition to it. `expiry` comes from the order line and is invalid when that has
// no date or is not found.
struct BalanceRow {
    Decimal bought, used, stored;
    QString owner;
    QDate expiry;
};

// The balance rows `keys` name, in one statement, each with what the record
// stored as `number` drew on it (nothing for a record not stored yet): one
// answer per key in their order, empty where the row is not on file.
Result<QList<std::optional<BalanceRow>>> balanceRows(Store& st, BalanceKeyTexts& texts, const QList<DrawKey>& keys, const QString& number,
                                                     bool stored)
{
    // Sized up front with empty entries, so a key that gets no answer stays empty in its place.
    QList<std::optional<BalanceRow>> out(keys.size());
    if (keys.isEmpty())
        return out;
    RowsByKey rows{texts};
    if (stored)
        rows.params.insert(QStringLiteral("t"), number);
    for (const DrawKey& k : keys)
        rows.add(k.salcno, k.pkno, k.cono);
    // Each SELECT carries its key's number as the first column, because UNION ALL promises no
    // order; the number puts the answer in its place. The text for a record not stored yet names
    // no :t, in step with the parameters, where :t is then left out.
    const QString& sql = texts.text(stored ? BalanceKeyTexts::ReadStored : BalanceKeyTexts::Read, rows.count, [&] {
        const QString use = stored ? QStringLiteral("(SELECT COALESCE(SUM(u.tradeqty), 0) FROM oi.coopitem u WHERE u.tradeno = :t"
                                                    " AND u.salcno = r.salcno AND u.scpkno = r.pkno AND u.cono = r.cono)")
                                   : QStringLiteral("0");
        QStringList parts;
        for (int i = 0; i < rows.count; ++i)
            parts << QStringLiteral("SELECT %1, r.tradeqty, r.shipqty, r.ctmno, i.shipdate, %2 FROM oi.cositem2 r"
                                    " LEFT JOIN oi.cositem i ON i.salcno = r.salcno AND i.pkno = r.pkno"
                                    " WHERE r.salcno = :s%1 AND r.pkno = :k%1 AND r.cono = :c%1")
                         .arg(i)
                         .arg(use);
        return parts.join(QStringLiteral(" UNION ALL "));
    });
    auto q = st.exec(sql, rows.params);
    if (!q)
        return q.status();
    while (q->next()) {
        const int i = q->value(0).toInt();
        // A number outside the list is passed over, and if the join yields a second row for a key,
        // the first one stands.
        if (i < 0 || i >= out.size() || out[i])
            continue;
        // The values follow the order of BalanceRow's fields and not that of the columns: column
        // 5, the record's own use, comes before the owner in column 3 and the expiry in column 4.
        out[i] = BalanceRow{decimalOf(q->value(1)), decimalOf(q->value(2)), decimalOf(q->value(5)), textOf(q->value(3)), q->value(4).toDate()};
    }
    // The loop ends at the last row and also when reading fails. Without this question a broken
    // read would look like balance rows that are not on file.
    if (Status s = st.readStatus(*q); !s)
        return s;
    return out;
}

// The fields a line takes from the header: the customer, the date, the
// salesperson and the first `staff` (1 or 10) service staff.
const QStringList& stampedFields(int staff)
{
    // The first four fields are common to both lists; the loop starts at slot 2, as the first
    // staff field has no number. One slot gives 4 fields, ten slots give 13, ending in ssalesno10.
    auto make = [](int slots) {
        QStringList out{QStringLiteral("ctmno"), QStringLiteral("datadate"), QStringLiteral("salesno"), QStringLiteral("ssalesno")};
        for (int slot = 2; slot <= slots; ++slot)
            out << QStringLiteral("ssalesno%1").arg(slot);
        return out;
    };
    static const QStringList one = make(1), ten = make(10);
    return staff == 1 ? one : ten;
}

// The first slot's column has no number: slots 1, 2, 3 are aprice, aprice2, aprice3 on a line, and
// price, price2, price3 on the course.
QString bonusField(int slot) { return slot == 1 ? QStringLiteral("aprice") : QStringLiteral("aprice%1").arg(slot); }
QString courseBonusField(int slot) { return slot == 1 ? QStringLiteral("price") : QStringLiteral("price%1").arg(slot); }

// The record's materials as the stock of its document moves them: each
// goods line of the record the document bills, its quantity kept to three
// decimals as the document's lines hold it.
const char* kMaterialStock =
    "(SELECT o.tradeno AS tradeno, m.goodno AS goodno, ROUND(m.tradeqty, 3) AS tradeqty"
    " FROM st.outp o JOIN oi.coopitemg m ON m.tradeno = o.tradenoop WHERE o.tradenoop <> '' AND m.goodno <> '')";

// The document's lines as the record builds them: the service lines with
// an amount, then the materials with a quantity, numbered 1, 2, 3 … .
const char* kBuiltLines =
    "SELECT goodno, tradeqty, saleprice FROM ("
    " SELECT COALESCE(c.goodno, '') AS goodno, l.tradeqty AS tradeqty, l.saleprice AS saleprice, 0 AS part, l.line_no AS line_no"
    " FROM oi.coopitem l LEFT JOIN oi.course c ON c.cono = l.cono WHERE l.tradeno = :n AND ROUND(l.tradeqty * l.saleprice, :pd) <> 0"
    " UNION ALL SELECT m.goodno, ROUND(m.tradeqty, 3), 0, 1, m.line_no FROM oi.coopitemg m WHERE m.tradeno = :n AND m.tradeqty <> 0) b";

} // namespace

store::DocumentKind courseServiceKind(const core::Globals& g)
{
    store::DocumentKind k;
    k.headerView = QStringLiteral("cooutp_v");
    k.numberField = QStringLiteral("tradeno");
    // The order matters: lines() takes set 0 and materials() takes set 1.
    k.lineSets = {{QStringLiteral("coopitem_v"), QStringLiteral("tradeno")}, {QStringLiteral("coopitemg_v"), QStringLiteral("tradeno")}};
    // Tables outside the record's own that its effects reach: the balance rows it draws on, and
    // the sales document with its stock.
    k.heldTables = {QStringLiteral("oi.cositem2"), QStringLiteral("st.outp"), QStringLiteral("st.opitem"), QStringLiteral("st.dgoods")};
    // The record's number and its sales document's.
    k.heldTables << core::counterTables(kCourseServiceNumbering) << core::counterTables(trade::kSaleKind.numbering);
    // The draws and the sales document write the balance rows, the header's
    // link and the st tables, never the record's lines: the sets take their
    // lines back as the save wrote them instead of reading them again.
    k.effectsKeepLines = true;
    k.numbering = trade::documentNumbering(g, kCourseServiceNumbering, QStringLiteral("datadate"));
    k.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return k;
}

CourseService::CourseService(core::Globals& g, store::DataSession& session)
    : m_g(g), m_session(session), m_sale(g, trade::saleStockFrom(g, kMaterialStock)), m_keyTexts(std::make_unique<BalanceKeyTexts>())
{
    // The kind comes without effects, as the function that makes it knows no service. The hook
    // added here keeps `this`, so the service must stay at its address for as long as the set
    // exists.
    store::DocumentKind k = courseServiceKind(g);
    k.effects = [this](Store& st, const QString& number, int direction) { return effects(st, number, direction); };
    m_set = std::make_unique<store::DocumentSet>(session, std::move(k));
}

// Defined here and not in the header because BalanceKeyTexts is complete only in this file, and
// the unique_ptr needs the whole type to delete it.
CourseService::~CourseService() = default;

Cursor& CourseService::header() const { return *m_set->header(); }
Cursor& CourseService::lines() const { return *m_set->lines(0); }
Cursor& CourseService::materials() const { return *m_set->lines(1); }
bool CourseService::hasPending() const { return m_set->hasPending(); }

Status CourseService::open()
{
    if (Status s = m_set->open(); !s)
        return s;
    m_session.select(QStringLiteral("cooutp_v"));
    return Status::ok();
}

Status CourseService::startNew()
{
    // Refused while something is pending, so that an entry in progress is not replaced by a blank
    // record.
    if (hasPending())
        return Status::fail(store::uiText(m_g.english(), "資料尚未存檔", "The entry is not saved"));
    if (Status s = m_set->appendNew(); !s)
        return s;
    return newDefaults();
}

Status CourseService::newDefaults()
{
    // The defaults, the date among them, must be in the header before dateLeft() runs, since the
    // number it previews depends on that date.
    QVariantMap values = newCourseDocumentValues(m_g, QStringLiteral("datadate"));
    values.insert(QStringLiteral("dtime"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
    if (Status s = header().setValues(values); !s)
        return s;
    return dateLeft();
}

Status CourseService::dateLeft()
{
    // Runs when a new record gets its defaults and again from save() while the record is still
    // new, so the number shown follows a date changed in between.
    return previewCourseNumber(*m_set, m_g, kCourseServiceNumbering, QStringLiteral("tradeno"),
                               store::uiText(m_g.english(), "X　服務日期未輸入", "X The service date is not entered"));
}

Status CourseService::goTo(const QString& number) { return m_set->goTo(number); }

Result<CourseOrder::CustomerAnswer> CourseService::customerLeft(const QString& typed)
{
    auto answer = takeCustomer(m_session.store(), m_g, header(), typed, m354_expchksvc);
    // A failure, a customer not accepted and a blank entry all end here with the answer as it is;
    // the address already in the header is then left alone.
    if (!answer || !answer->accepted || typed.trimmed().isEmpty())
        return answer;
    // Looked up by the customer number now standing in the header, not by the typed text.
    auto address = m_session.store().scalar(QStringLiteral("SELECT addresss FROM st.ctm WHERE ctmno = :c"),
                                            {{QStringLiteral("c"), textOf(header().value(QStringLiteral("ctmno")))}});
    if (!address)
        return address.status();
    if (Status s = header().setValue(QStringLiteral("addresss"), textOf(*address)); !s)
        return s;
    return answer;
}

Result<bool> CourseService::codeMatches(const QString& typed)
{
    const QString code = typed.trimmed();
    auto stored = m_session.store().scalar(QStringLiteral("SELECT password FROM st.ctm WHERE ctmno = :c"),
                                           {{QStringLiteral("c"), textOf(header().value(QStringLiteral("ctmno")))}});
    if (!stored)
        return stored.status();
    // A blank entry never matches, even where the stored code is blank too, and a null stored code
    // matches nothing. Only a failed read is reported as an error.
    return !code.isEmpty() && !stored->isNull() && textOf(*stored) == code;
}

std::pair<QString, QString> CourseService::courseNameUnit(const QString& code) { return courseNameUnitOf(m_session.store(), code); }

std::pair<Decimal, Decimal> CourseService::rowQuantities(int row)
{
    Cursor& l = lines();
    // Row numbers handed to these methods count from 1, while valueAt(), setValueAt() and state()
    // count from 0, hence the `row - 1`. A row out of range, a failed query and a balance row not
    // on file all answer 0 and 0.
    if (row < 1 || row > l.reccount())
        return {Decimal(0), Decimal(0)};
    auto at = [&](const char* f) { return l.valueAt(row - 1, l.fieldIndex(QLatin1String(f))); };
    auto q = m_session.store().exec(QStringLiteral("SELECT tradeqty, shipqty FROM oi.cositem2 WHERE salcno = :s AND pkno = :k AND cono = :c"),
                                    {{QStringLiteral("s"), codeOf(at("salcno"))}, {QStringLiteral("k"), wholeOf(at("scpkno"))},
                                     {QStringLiteral("c"), codeOf(at("cono"))}});
    if (!q || !q->next())
        return {Decimal(0), Decimal(0)};
    return {decimalOf(q->value(0)), decimalOf(q->value(1))};
}

// The header field holds the last key given out; the next one is stored back at once, so 4 gives 5
// and the following call 6. Removing a line does not lower it, so that line's key is not handed
// out again.
int CourseService::nextKey(const char* field)
{
    const QString f = QLatin1String(field);
    const int key = wholeOf(header().value(f)) + 1;
    [[maybe_unused]] const Status s = header().setValue(f, key);
    return key;
}

Status CourseService::lineEntered(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return Status::ok();
    // A line without a number takes its row's place until the save renumbers.
    const int no = l.fieldIndex(QStringLiteral("line_no"));
    if (wholeOf(l.valueAt(row - 1, no)) == 0)
        if (Status s = l.setValueAt(row - 1, no, row); !s)
            return s;
    // A key is taken only while the line has none, so entering the same line twice does not use up
    // a second one. Unlike line_no, which a save renumbers, a pkno once given is kept.
    const int pk = l.fieldIndex(QStringLiteral("pkno"));
    return wholeOf(l.valueAt(row - 1, pk)) != 0 ? Status::ok() : l.setValueAt(row - 1, pk, nextKey("imaxno"));
}

Status CourseService::materialEntered(int row)
{
    Cursor& m = materials();
    if (row < 1 || row > m.reccount())
        return Status::ok();
    const int no = m.fieldIndex(QStringLiteral("line_no"));
    if (wholeOf(m.valueAt(row - 1, no)) == 0)
        if (Status s = m.setValueAt(row - 1, no, row); !s)
            return s;
    // Materials count on their own header field, so their keys run independently of the service
    // lines' keys.
    const int pk = m.fieldIndex(QStringLiteral("pkno"));
    return wholeOf(m.valueAt(row - 1, pk)) != 0 ? Status::ok() : m.setValueAt(row - 1, pk, nextKey("imaxno2"));
}

// The course's bonus values for the ten slots and the sales bonus; none
// for a course not on file.
Result<QList<Decimal>> CourseService::courseBonusValues(const QString& cono)
{
    // The answer is either empty or exactly eleven values: positions 0 to 9 are slots 1 to 10, and
    // position 10 is the sales bonus. Callers index it by that order after testing for empty.
    QStringList columns;
    for (int slot = 1; slot <= 10; ++slot)
        columns << courseBonusField(slot);
    columns << QStringLiteral("bonusprice");
    auto q = m_session.store().exec(QStringLiteral("SELECT %1 FROM oi.course WHERE cono = :c").arg(columns.join(u',')), {{QStringLiteral("c"), cono}});
    if (!q)
        return q.status();
    QList<Decimal> out;
    if (q->next())
        for (int i = 0; i < columns.size(); ++i)
            out.append(decimalOf(q->value(i)));
    return out;
}

// The course's bonus values into line `row`'s slots (each slot only while
// it is 0 when `onlyEmpty`), its sales bonus where the line has none.
Status CourseService::courseBonuses(int row, bool onlyEmpty)
{
    Cursor& l = lines();
    const int r = row - 1;
    auto values = courseBonusValues(codeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("cono")))));
    if (!values)
        return values.status();
    // For a course not on file the bonuses already on the line stand.
    if (values->isEmpty())
        return Status::ok();
    for (int slot = 1; slot <= 10; ++slot) {
        const int col = l.fieldIndex(bonusField(slot));
        // With `onlyEmpty`, a slot holding 50 keeps it though the course says 80, while a slot at
        // 0 takes the 80. A 0 entered on purpose looks the same as an unfilled slot and is filled
        // too.
        if (onlyEmpty && !decimalOf(l.valueAt(r, col)).isZero())
            continue;
        if (Status s = l.setValueAt(r, col, dec(values->at(slot - 1))); !s)
            return s;
    }
    const int bonus = l.fieldIndex(QStringLiteral("bonusprice"));
    // The sales bonus is filled only at 0, whatever `onlyEmpty` says.
    if (decimalOf(l.valueAt(r, bonus)).isZero())
        return l.setValueAt(r, bonus, dec(values->at(10)));
    return Status::ok();
}

// Bonuses as percentages: each slot and the sales bonus a share of the net
// price from list price and discount (not of a typed unit price).
Status CourseService::percentBonuses(int row)
{
    Cursor& l = lines();
    const int r = row - 1;
    const int pd = trade::documentDecimals(m_g).price;
    // List price 1000 at a rate of 90 gives a net of 900, and a course value of 5 then makes a
    // bonus of 45. A unit price typed as 800 does not change that.
    const Decimal net = (decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("saleprice2"))))
                         * decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("discrate")))))
                            .divided(Decimal(100), pd);
    auto values = courseBonusValues(codeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("cono")))));
    if (!values)
        return values.status();
    if (values->isEmpty())
        return Status::ok();
    // All eleven fields are written over, filled or not; step 11 is the sales bonus, read from
    // position 10. A caller that wants to keep the line's sales bonus must save it first, as
    // stampLines() does.
    for (int slot = 1; slot <= 11; ++slot) {
        const QString field = slot == 11 ? QStringLiteral("bonusprice") : bonusField(slot);
        if (Status s = l.setValueAt(r, l.fieldIndex(field), dec((net * values->at(slot - 1)).divided(Decimal(100), pd))); !s)
            return s;
    }
    return Status::ok();
}

// What this record stored as drawn on a row (counted back before a draw
// is weighed).
Decimal CourseService::storedUse(const QString& salcno, int pkno, const QString& cono)
{
    // A new record has nothing stored, and the number it shows is a preview, so no lookup is made
    // with it.
    if (header().state() == RowState::Appended)
        return Decimal(0);
    // The number is the one the record was loaded with, since the stored lines still stand under
    // it.
    auto q = m_session.store().scalar(QStringLiteral("SELECT COALESCE(SUM(tradeqty), 0) FROM oi.coopitem WHERE tradeno = :t"
                                                     " AND salcno = :s AND scpkno = :k AND cono = :c"),
                                      {{QStringLiteral("t"), textOf(header().oldValue(QStringLiteral("tradeno")))},
                                       {QStringLiteral("s"), salcno}, {QStringLiteral("k"), pkno}, {QStringLiteral("c"), cono}});
    return q ? decimalOf(*q) : Decimal(0);
}

// Weighs one draw and answers a message, or an empty string when it is allowed. `before` is what
// this record drew when last stored and must still be contained in `used`; a caller that has
// already given it back adds it again. Both callers pass the record's total on the row, not one
// line's share. The tests run in order, and the first that fails gives the message.
QString CourseService::refusalOf(const QString& salcno, int pkno, const QString& cono, const QString& ctmno, const Decimal& quantity,
                                 const Decimal& before, const Decimal& bought, const Decimal& used, const QString& owner,
                                 const QDate& expiry, const QDate& date) const
{
    const bool english = m_g.english();
    // The row's name is made only for a refusal: most draws are allowed.
    auto which = [&] {
        return industryCaption(m_g, store::uiText(english, "訂單 %1 序 %2 療程 %3", "Order %1 line %2 course %3")).arg(salcno).arg(pkno).arg(cono);
    };
    if (quantity < Decimal(0))
        return store::uiText(english, "X %1 本次數量不可為負數", "X %1: the quantity cannot be negative").arg(which());
    // Tested even when the quantity has not grown, so changing the record's customer is refused
    // while it still draws on the former customer's row.
    if (owner != ctmno)
        return industryCaption(m_g, store::uiText(english, "X %1 不是此客戶的療程", "X %1 belongs to another customer")).arg(which());
    // Expiry stops a larger draw only: a stored record can be saved again with the same or a
    // smaller quantity after the date. The expiry day itself still counts as valid, and a missing
    // date on either side skips the test.
    if (quantity > before && expiry.isValid() && date.isValid() && expiry < date)
        return store::uiText(english, "X %1 已於 %2 到期", "X %1 expired on %2").arg(which(), expiry.toString(QStringLiteral("yyyy/MM/dd")));
    // Bought 10, used 8, of which this record drew 3: 10 - 8 + 3 leaves 5, so 5 passes and 6 is
    // refused. A quantity not above `before` passes even if the row is overdrawn.
    const Decimal left = bought - used + before;
    if (quantity > before && quantity > left)
        return store::uiText(english, "X %1 只剩 %2", "X %1 has only %2 left").arg(which(), left.toString());
    return QString();
}

Result<QString> CourseService::drawRefusal(int row) { return firstDrawRefusal({row}); }

// The lines' balance rows are read in one statement, each with what this
// record stored as drawn on it; the lines are then weighed in their order.
Result<QString> CourseService::firstDrawRefusal(const QList<int>& rows)
{
    Cursor& l = lines();
    const int salcnoAt = l.fieldIndex(QStringLiteral("salcno")), pknoAt = l.fieldIndex(QStringLiteral("scpkno")),
              conoAt = l.fieldIndex(QStringLiteral("cono")), quantityAt = l.fieldIndex(QStringLiteral("tradeqty"));
    struct Line {
        int row;
        QString salcno, cono;
        int pkno;
        Decimal quantity;
        int key;   // its balance row among those read; -1 for none
    };
    QList<Line> weighed;
    QList<DrawKey> keys;
    QHash<QString, int> keyAt;
    QList<Decimal> drawn;   // every line of this record on a row counts: two lines may share it
    // Goes through all the lines, not just those asked for, because what counts is the record's
    // total on a balance row. With 5 left, lines of 3 and 4 on one row are weighed as 7, and
    // asking about either of them refuses.
    for (int r = 0; r < l.reccount(); ++r) {
        if (l.state(r) == RowState::Deleted)
            continue;
        Line line{r + 1, codeOf(l.valueAt(r, salcnoAt)), codeOf(l.valueAt(r, conoAt)), wholeOf(l.valueAt(r, pknoAt)),
                  decimalOf(l.valueAt(r, quantityAt)), -1};
        // A line draws on a balance row only when order number, line key and course are all given;
        // otherwise its key stays -1 and just the sign of its quantity is checked.
        if (!line.salcno.isEmpty() && line.pkno != 0 && !line.cono.isEmpty()) {
            const QString k = rowKey(line.salcno, line.pkno, line.cono);
            auto it = keyAt.constFind(k);
            if (it == keyAt.cend()) {
                // `keys` and `drawn` grow together, so one index serves both.
                it = keyAt.insert(k, int(keys.size()));
                keys.append({line.salcno, line.pkno, line.cono});
                drawn.append(Decimal(0));
            }
            line.key = *it;
            drawn[line.key] += line.quantity;
        }
        if (rows.contains(line.row))
            weighed.append(line);
    }
    // The balance rows to read, each named once. Lines with a negative quantity are left out, as
    // they are refused before their row is looked at.
    QList<qsizetype> wanted;
    for (const Line& line : weighed)
        if (line.key >= 0 && !(line.quantity < Decimal(0)) && !wanted.contains(line.key))
            wanted.append(line.key);
    QList<DrawKey> read;
    for (qsizetype k : wanted)
        read.append(keys[k]);
    // For a stored record the number it was loaded with finds its former draws; a new record has
    // none.
    const bool stored = header().state() != RowState::Appended;
    auto found = balanceRows(m_session.store(), *m_keyTexts, read, stored ? textOf(header().oldValue(QStringLiteral("tradeno"))) : QString(), stored);
    if (!found)
        return found.status();
    const QString ctmno = textOf(header().value(QStringLiteral("ctmno")));
    const QDate date = header().value(QStringLiteral("datadate")).toDate();
    for (const Line& line : weighed) {
        if (line.quantity < Decimal(0) && !line.cono.isEmpty())
            return industryCaption(m_g, store::uiText(m_g.english(), "X 療程 %1 本次數量不可為負數", "X Course %1: the quantity cannot be negative")).arg(line.cono);
        if (line.key < 0)
            continue;
        // The search cannot miss: a line with a key and a quantity of 0 or more was put into
        // `wanted`, and a negative one with a key has a course and was refused above.
        const std::optional<BalanceRow>& b = (*found)[wanted.indexOf(line.key)];
        if (!b)
            continue;
        const QString refusal = refusalOf(line.salcno, line.pkno, line.cono, ctmno, drawn[line.key], b->stored, b->bought, b->used, b->owner,
                                          b->expiry, date);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

// Follows the entry of a course code and takes one of two ways. A line tied to an order row gets
// its quantity and next date from the balance and leaves its prices alone; a line without one is
// priced from the course's list prices.
Status CourseService::courseLeft(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return Status::ok();
    const int r = row - 1;
    auto at = [&](const char* f) { return l.valueAt(r, l.fieldIndex(QLatin1String(f))); };
    const QString typed = codeOf(at("cono"));
    if (typed.trimmed().isEmpty())
        return Status::ok();
    Store& st = m_session.store();
    // The line refers to the course by its key as stored.
    auto onFile = courseKeyOnFile(st, m_g, typed);
    if (!onFile)
        return onFile.status();
    const QString cono = *onFile;
    if (cono != typed)
        if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("cono")), cono); !s)
            return s;
    // The columns stand in the order of the price type names, so the position of the header's
    // price type picks its column: 0 is listprice, 2 is listprice2.
    auto course = st.exec(QStringLiteral("SELECT listprice, listprice1, listprice2, listprice3, listprice4, listprice5 FROM oi.course WHERE cono = :c"),
                          {{QStringLiteral("c"), cono}});
    if (!course)
        return course.status();
    if (!course->next())
        return Status::fail(industryCaption(m_g, store::uiText(m_g.english(), "X 無此療程: %1", "X No such course: %1")).arg(cono));
    // Runs after the course was found, so an unknown code uses up no line key.
    if (Status s = lineEntered(row); !s)
        return s;
    // The same setting decides here and in priceLeft(): "0" takes the course's bonuses as amounts,
    // "1" as percentages of the net price.
    const bool byAmount = m_g.getNmark(QStringLiteral("4"), m4_397_bonusby, 1) == u"0";
    const QString salcno = codeOf(at("salcno"));
    const int pkno = wholeOf(at("scpkno"));
    if (!salcno.isEmpty() && pkno != 0) {
        auto row2 = st.exec(QStringLiteral("SELECT tradeqty - shipqty, foday FROM oi.cositem2 WHERE salcno = :s AND pkno = :k AND cono = :c"),
                            {{QStringLiteral("s"), salcno}, {QStringLiteral("k"), pkno}, {QStringLiteral("c"), cono}});
        if (!row2)
            return row2.status();
        // With 10 bought, 8 used and 3 of those drawn by this record as stored, the line is
        // offered 2 + 3 = 5. Other lines entered on the same row are not deducted here;
        // drawRefusal() weighs them together further down.
        if (row2->next()) {
            // What remains for this record: the row's rest and what it drew before.
            const Decimal left = decimalOf(row2->value(0)) + storedUse(salcno, pkno, cono);
            if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("tradeqty")), dec(left < Decimal(0) ? Decimal(0) : left)); !s)
                return s;
            const QDate date = header().value(QStringLiteral("datadate")).toDate();
            // The next visit is the service date plus the row's foday, so 7 puts it a week later;
            // without a valid service date the field is left as it is.
            if (date.isValid())
                if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("nextdate")), date.addDays(wholeOf(row2->value(1)))); !s)
                    return s;
        }
        if (byAmount)
            if (Status s = courseBonuses(row, true); !s)
                return s;
        // Two outcomes share the test: a failed read passes its status on, and a message becomes a
        // failure. The quantity, date and bonuses set above stay in the line either way.
        if (auto refusal = drawRefusal(row); !refusal || !refusal->isEmpty())
            return refusal ? Status::fail(*refusal) : refusal.status();
        return recomputeTotals();
    }
    // A rate of 0 is taken as not entered and becomes 100, the full price. It has to be in place
    // before priceLeft(), which multiplies by it.
    if (decimalOf(at("discrate")).isZero())
        if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("discrate")), dec(Decimal(100))); !s)
            return s;
    // The list price is fetched only while the line has none, so leaving the field again keeps a
    // price already there. A price type not among the names gives 0.
    if (decimalOf(at("saleprice2")).isZero()) {
        const int level = int(priceTypeNames(m_g).indexOf(textOf(header().value(QStringLiteral("prikno")))));
        const Decimal price = level < 0 ? Decimal(0) : decimalOf(course->value(level));
        if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("saleprice2")), dec(price)); !s)
            return s;
        if (byAmount)
            if (Status s = courseBonuses(row, true); !s)
                return s;
        return priceLeft(row);
    }
    return recomputeTotals();
}

Status CourseService::priceLeft(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return Status::ok();
    const int r = row - 1;
    const int pd = trade::documentDecimals(m_g).price;
    const int net = l.fieldIndex(QStringLiteral("saleprice"));
    // The net price is worked out only while it is 0, so a typed one stays: 1200 at a rate of 85
    // gives 1020, but an entered 1000 is not touched.
    if (decimalOf(l.valueAt(r, net)).isZero()) {
        const Decimal price = (decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("saleprice2"))))
                               * decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("discrate")))))
                                  .divided(Decimal(100), pd);
        if (Status s = l.setValueAt(r, net, dec(price)); !s)
            return s;
    }
    // Percentage bonuses are redone at each call, since the list price or the rate they rest on
    // may have changed.
    if (m_g.getNmark(QStringLiteral("4"), m4_397_bonusby, 1) == u"1")
        if (Status s = percentBonuses(row); !s)
            return s;
    return recomputeTotals();
}

Status CourseService::quantityLeft(int row)
{
    if (auto refusal = drawRefusal(row); !refusal || !refusal->isEmpty())
        return refusal ? Status::fail(*refusal) : refusal.status();
    return recomputeTotals();
}

Status CourseService::priceTypeChosen()
{
    Cursor& l = lines();
    const int level = int(priceTypeNames(m_g).indexOf(textOf(header().value(QStringLiteral("prikno")))));
    const int pd = trade::documentDecimals(m_g).price;
    // Both prices are replaced in all lines that remain, typed ones too, unlike courseLeft() and
    // priceLeft(), which fill only what is 0.
    for (int r = 0; r < l.reccount(); ++r) {
        if (l.state(r) == RowState::Deleted)
            continue;
        // Type 0 reads listprice and type 3 reads listprice3. An unknown type, -1, also reads
        // listprice, but its value is then dropped for 0.
        auto price = m_session.store().scalar(QStringLiteral("SELECT %1 FROM oi.course WHERE cono = :c")
                                                  .arg(level <= 0 ? QStringLiteral("listprice") : QStringLiteral("listprice%1").arg(level)),
                                              {{QStringLiteral("c"), codeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("cono"))))}});
        if (!price)
            return price.status();
        const Decimal list = level < 0 ? Decimal(0) : decimalOf(*price);
        const Decimal net = (list * decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("discrate"))))).divided(Decimal(100), pd);
        if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("saleprice2")), dec(list)); !s)
            return s;
        if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("saleprice")), dec(net)); !s)
            return s;
    }
    return recomputeTotals();
}

Status CourseService::copyLine(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount() || l.state(row - 1) == RowState::Deleted)
        return Status::ok();
    QVariantMap values;
    // line_no and pkno are missing from this list on purpose: they tell lines apart, so the copy
    // gets new ones. The values are gathered before the blank row is added, since adding it moves
    // the cursor.
    QStringList copied{QStringLiteral("salcno"), QStringLiteral("scpkno"), QStringLiteral("cono"), QStringLiteral("tradeqty"),
                       QStringLiteral("saleprice2"), QStringLiteral("discrate"), QStringLiteral("saleprice"), QStringLiteral("bonusprice"),
                       QStringLiteral("bomrem"), QStringLiteral("nextdate"), QStringLiteral("clsmark"), QStringLiteral("rem")};
    for (int slot = 1; slot <= 10; ++slot)
        copied << bonusField(slot);
    for (const QString& f : copied)
        values.insert(f, l.valueAt(row - 1, l.fieldIndex(f)));
    int lineNo = 0;
    for (int r = 0; r < l.reccount(); ++r)
        if (l.state(r) != RowState::Deleted)
            lineNo = std::max(lineNo, wholeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("line_no")))));
    values.insert(QStringLiteral("line_no"), lineNo + 1);
    values.insert(QStringLiteral("pkno"), nextKey("imaxno"));
    if (Status s = l.appendBlank(); !s)
        return s;
    if (Status s = l.setValues(values); !s)
        return s;
    if (Status s = recomputeTotals(); !s)
        return s;
    // Adding the row left the cursor on the copy; this returns it to the line that was copied.
    return l.go(row);
}

Status CourseService::removeLine(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return Status::ok();
    // deleteCurrent() works on the current row, so the cursor has to be moved there first.
    if (Status s = l.go(row); !s)
        return s;
    if (Status s = l.deleteCurrent(); !s)
        return s;
    return recomputeTotals();
}

Status CourseService::recomputeTotals()
{
    const int decimals = trade::documentDecimals(m_g).amount;
    Cursor& l = lines();
    Decimal amount(0);
    // Each amount is rounded to the document's amount decimals before it is added, so the total is
    // the sum of rounded line amounts. Deleted rows can still be in the cursor and are skipped.
    for (int r = 0; r < l.reccount(); ++r)
        if (l.state(r) != RowState::Deleted)
            amount += trade::lineAmount(decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("tradeqty")))),
                                        decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("saleprice")))), decimals);
    Cursor& h = header();
    const int taxType = wholeOf(h.value(QStringLiteral("taxmark")));
    // Whole units, as the document that bills the visit holds it: an
    // unrounded tax would leave that document unbalanced.
    const Decimal tax = trade::taxOf(m_g, taxType, amount, decimalOf(h.value(QStringLiteral("tax"))));
    // With an amount of 1000 and a tax of 50, the total is 1000 when the price includes the tax
    // and 1050 when it does not.
    const Decimal total = taxType == trade::TaxIncluded ? amount : amount + tax;
    // A field is written only when its value differs, so working out unchanged totals again does
    // not write to the header.
    for (const auto& [field, value] : {std::pair{QStringLiteral("amount"), amount}, {QStringLiteral("tax"), tax}, {QStringLiteral("tamount"), total}})
        if (decimalOf(h.value(field)) != value)
            if (Status s = h.setValue(field, dec(value)); !s)
                return s;
    return Status::ok();
}

Result<QList<CourseBalance>> CourseService::importableRows()
{
    const QString ctmno = textOf(header().value(QStringLiteral("ctmno")));
    if (ctmno.isEmpty())
        return Result<QList<CourseBalance>>::fail(QStringLiteral("S 客戶代號不可為空白"));
    // Balances are judged as of the service date, or as of today while none is entered.
    const QDate date = header().value(QStringLiteral("datadate")).toDate();
    auto all = courseBalances(m_session.store(), ctmno, {}, date.isValid() ? date : m_g._xtoday);
    if (!all)
        return all.status();
    QList<CourseBalance> out;
    for (const CourseBalance& b : *all)
        if (b.state == BalanceState::Open && b.remaining > Decimal(0))
            out.append(b);
    // A stable sort, so rows of the same order keep the sequence courseBalances() gave them.
    std::stable_sort(out.begin(), out.end(), [](const CourseBalance& a, const CourseBalance& b) { return a.salcno < b.salcno; });
    return out;
}

Status CourseService::importRows(const QList<CourseBalance>& ticked)
{
    Cursor& l = lines();
    // The import replaces the lines that are there. It goes from the last row up, so that a row
    // dropping out of the cursor does not shift those still to be visited.
    for (int r = l.reccount() - 1; r >= 0; --r) {
        if (l.state(r) == RowState::Deleted)
            continue;
        if (Status s = l.go(r + 1); !s)
            return s;
        if (Status s = l.deleteCurrent(); !s)
            return s;
    }
    const bool byAmount = m_g.getNmark(QStringLiteral("4"), m4_397_bonusby, 1) == u"0";
    // Unless the setting is "0", the next date is the balance row's own; with "0" it is counted
    // from the service date by foday. apply() reads the same setting to decide whether the draw
    // writes the date back.
    const bool datesKept = m_g.getmark(m360_nextdate, 1) != u"0";
    const QDate date = header().value(QStringLiteral("datadate")).toDate();
    int n = 0;
    for (const CourseBalance& b : ticked) {
        ++n;
        QVariantMap values{{QStringLiteral("line_no"), n},          {QStringLiteral("pkno"), n},
                           {QStringLiteral("salcno"), b.salcno},    {QStringLiteral("scpkno"), b.pkno},
                           {QStringLiteral("cono"), b.cono},        {QStringLiteral("tradeqty"), dec(b.remaining.isValid() ? b.remaining : Decimal(0))},
                           {QStringLiteral("clsmark"), 0}};
        auto row = m_session.store().exec(QStringLiteral("SELECT foday, nextdate FROM oi.cositem2 WHERE salcno = :s AND pkno = :k AND cono = :c"),
                                          {{QStringLiteral("s"), b.salcno}, {QStringLiteral("k"), b.pkno}, {QStringLiteral("c"), b.cono}});
        if (!row)
            return row.status();
        if (row->next()) {
            const QDate next = datesKept ? row->value(1).toDate() : date.isValid() ? date.addDays(wholeOf(row->value(0))) : QDate();
            if (next.isValid())
                values.insert(QStringLiteral("nextdate"), next);
        }
        if (Status s = l.appendBlank(); !s)
            return s;
        if (Status s = l.setValues(values); !s)
            return s;
        // The row just added is the last one, so the cursor's count is its number. Its bonus slots
        // that are still 0 are filled from the course.
        if (byAmount)
            if (Status s = courseBonuses(l.reccount(), true); !s)
                return s;
    }
    // The lines took keys 1 to n, so the counter is set to n: after three imported lines the next
    // one entered gets key 4.
    if (Status s = header().setValue(QStringLiteral("imaxno"), n); !s)
        return s;
    if (l.reccount() > 0)
        if (Status s = l.go(1); !s)
            return s;
    // The import puts quantities into the lines but no prices, so the totals are set to 0 without
    // adding anything up.
    return header().setValues({{QStringLiteral("amount"), dec(Decimal(0))}, {QStringLiteral("tax"), dec(Decimal(0))},
                               {QStringLiteral("tamount"), dec(Decimal(0))}});
}

// Lines without a course and materials without goods go; the rest carry
// the header's number fields, are numbered 1, 2, 3 …, and (main 361) take
// their bonuses anew from the course.
Status CourseService::stampLines()
{
    Cursor& h = header();
    const bool rebonus = m_g.getmark(m361_rebonus, 1) == u"1";
    const bool byAmount = m_g.getNmark(QStringLiteral("4"), m4_397_bonusby, 1) == u"0";
    // The same pass runs twice: service lines are kept by their course code and get ten staff
    // fields, materials by their goods code and get one.
    for (auto [c, key, staff] : {std::tuple{&lines(), "cono", 10}, {&materials(), "goodno", 1}}) {
        // From the last row up, so removing a row leaves the numbers of the rows still to check as
        // they were.
        for (int r = c->reccount() - 1; r >= 0; --r)
            if (c->state(r) != RowState::Deleted && textOf(c->valueAt(r, c->fieldIndex(QLatin1String(key)))).isEmpty()) {
                if (Status s = c->go(r + 1); !s)
                    return s;
                if (Status s = c->deleteCurrent(); !s)
                    return s;
            }
        const QStringList& stamped = stampedFields(staff);
        // The header's values and the columns looked up once for every line.
        QList<std::pair<int, QVariant>> fromHeader;
        for (const QString& f : stamped) {
            const int column = c->fieldIndex(f);
            if (column < 0)
                return Status::fail(store::uiText(m_g.english(), "沒有欄位 %1", "No field %1").arg(f));
            // Reading these once is enough: inside the loop the header changes only in its key
            // counters, which are not among the stamped fields.
            fromHeader.append({column, h.value(f)});
        }
        const int lineNoAt = c->fieldIndex(QStringLiteral("line_no")), pknoAt = c->fieldIndex(QStringLiteral("pkno"));
        int n = 0;
        for (int r = 0; r < c->reccount(); ++r) {
            if (c->state(r) == RowState::Deleted)
                continue;
            QList<std::pair<int, QVariant>> values = fromHeader;
            // Counts the rows that remain, so a deleted row leaves no gap: with the second of
            // three gone, the others become 1 and 2.
            values.append({lineNoAt, ++n});
            // The bonus steps below write to the current row through setValue(), so the cursor
            // must stand on the row being stamped.
            if (Status s = c->go(r + 1); !s)
                return s;
            // Keys already given are kept; only a line that never got one takes the next from its
            // own set's counter.
            if (wholeOf(c->valueAt(r, pknoAt)) == 0)
                values.append({pknoAt, nextKey(c == &lines() ? "imaxno" : "imaxno2")});
            if (Status s = c->setValuesAt(r, values); !s)
                return s;
            if (c == &lines() && rebonus) {
                if (byAmount) {
                    // courseBonuses() is called to fill empty slots, so the slots are set to 0
                    // first; otherwise the old bonuses would stay.
                    for (int slot = 1; slot <= 10; ++slot)
                        if (Status s = c->setValue(bonusField(slot), dec(Decimal(0))); !s)
                            return s;
                    // Kept aside because courseBonuses() fills a sales bonus of 0: a line saved
                    // with 0 would otherwise come back with the course's value.
                    const Decimal sales = decimalOf(c->value(QStringLiteral("bonusprice")));
                    if (Status s = courseBonuses(r + 1, true); !s)
                        return s;
                    // The sales bonus is not fetched again.
                    if (Status s = c->setValue(QStringLiteral("bonusprice"), dec(sales)); !s)
                        return s;
                } else {
                    // percentBonuses() writes the sales bonus over without looking, so the line's
                    // own value is kept here and put back after the call.
                    const Decimal sales = decimalOf(c->value(QStringLiteral("bonusprice")));
                    if (Status s = percentBonuses(r + 1); !s)
                        return s;
                    if (Status s = c->setValue(QStringLiteral("bonusprice"), dec(sales)); !s)
                        return s;
                }
            }
        }
    }
    // Lines may have been dropped above, so the totals are taken again before the record is
    // written.
    return recomputeTotals();
}

// Weighs all lines before the set starts writing. apply() weighs the stored lines again inside the
// save, where another station's draws since then are seen.
Status CourseService::checkDraws()
{
    QList<int> rows;
    for (int r = 1; r <= lines().reccount(); ++r)
        rows.append(r);
    auto refusal = firstDrawRefusal(rows);
    if (!refusal)
        return refusal.status();
    return refusal->isEmpty() ? Status::ok() : Status::fail(*refusal);
}

Result<QString> CourseService::save()
{
    const bool english = m_g.english();
    // Only a new record gets its number here. In numbering mode '1' a blank one stops the save;
    // after that dateLeft() brings the preview in line with the date now entered.
    if (header().state() == RowState::Appended) {
        if (core::numberingMode(m_g, kCourseServiceNumbering) == u'1' && textOf(header().value(QStringLiteral("tradeno"))).isEmpty())
            return Result<QString>::fail(store::uiText(english, "S 服務單號無法為空白,故不可存檔", "S The service number is blank; nothing is saved"));
        if (Status s = dateLeft(); !s)
            return s;
    }
    // Stamping comes before weighing, so that the lines weighed are those that will be written,
    // with lines lacking a course already gone.
    if (Status s = stampLines(); !s)
        return s;
    if (Status s = checkDraws(); !s)
        return s;
    // What an earlier save left here must not reach this one: an old entry in m_before would let a
    // draw pass as if this record had made it before.
    m_before.clear();
    m_posted.clear();
    m_unposted.clear();
    // The set shows the record as stored, its link as the save left it.
    return m_set->save();
}

// Called back by the document set with the record's number: a negative direction undoes what the
// stored record did, any other applies what it says now.
Status CourseService::effects(Store& st, const QString& number, int direction)
{
    if (direction < 0)
        return giveBack(st, number);
    return apply(st, number);
}

// The stored record's sessions back to their rows, its document's stock
// and credit back (the document itself is rebuilt or dropped afterwards).
Status CourseService::giveBack(Store& st, const QString& number)
{
    // A save run again (the server ended it for a deadlock) reads the link anew.
    m_unposted.clear();
    const QVariantMap n{{QStringLiteral("n"), number}};
    // Summed per balance row, so two lines of 2 and 3 on one row give back 5 at once. The grouping
    // is needed: the CASE made below uses just the first branch that matches a row.
    auto used = st.exec(QStringLiteral("SELECT salcno, scpkno, cono, SUM(tradeqty) FROM oi.coopitem WHERE tradeno = :n"
                                       " GROUP BY salcno, scpkno, cono"),
                        n);
    if (!used)
        return used.status();
    // Every row given back in one statement, each by what the record drew on it.
    RowsByKey back{*m_keyTexts};
    while (used->next()) {
        const QString salcno = codeOf(used->value(0)), cono = codeOf(used->value(2));
        const int pkno = wholeOf(used->value(1));
        const Decimal quantity = decimalOf(used->value(3));
        // Remembered for apply(), which allows a quantity up to this amount without asking what is
        // left or whether the row has expired.
        m_before.insert(rowKey(salcno, pkno, cono), quantity);
        const int i = back.add(salcno, pkno, cono);
        back.bind(BalanceKeyTexts::Q, i, dec(quantity));
    }
    if (Status s = st.readStatus(*used); !s)
        return s;
    if (back.count > 0) {
        // A row with 8 used, 3 of them by this record, goes down to 5. A record that drew on
        // nothing skips the statement, whose WHERE would otherwise be empty.
        const QString& sql = m_keyTexts->text(BalanceKeyTexts::GiveBack, back.count, [&] {
            return QStringLiteral("UPDATE oi.cositem2 SET shipqty = %1 WHERE %2")
                .arg(back.each(QStringLiteral("shipqty - :q%1"), QStringLiteral("shipqty")), back.any());
        });
        if (Status s = st.run(sql, back.params); !s)
            return s;
    }
    // The linked document with its voucher, in one read.
    auto linked = st.exec(QStringLiteral("SELECT o.tradeno, o.accno FROM oi.cooutp h JOIN st.outp o ON o.tradeno = h.otradeno WHERE h.tradeno = :n"), n);
    if (!linked)
        return linked.status();
    // The join finds nothing when the record has no link and also when the linked document is
    // gone; both are treated as having no document to undo.
    const bool isLinked = linked->next();
    if (Status s = st.readStatus(*linked); !s)
        return s;
    const QString tradeno = isLinked ? textOf(linked->value(0)) : QString();
    const QString accno = isLinked ? textOf(linked->value(1)) : QString();
    if (tradeno.isEmpty())
        return Status::ok();
    // Before the stock is touched, and of effect only when the record is being removed.
    if (Status s = guardDocument(st, tradeno, m_removing); !s)
        return s;
    if (!accno.isEmpty()) {
        // A posted document stays as posted; the save is refused below if it would change.
        m_posted = tradeno;
        return Status::ok();
    }
    // Tells buildDocument() later that this document's effects were already taken back.
    m_unposted = tradeno;
    if (Status s = m_sale.takeBack(st, tradeno); !s)
        return s;
    // On removal the document goes with the record, after its effects are undone. On a save it
    // stays for apply() to rebuild or drop.
    return m_removing ? m_sale.drop(st, tradeno, true) : Status::ok();
}

// A posted document is never rebuilt nor removed; a settled one is not
// removed with its record.
Status CourseService::guardDocument(Store& st, const QString& tradeno, bool deleting)
{
    return deleting ? refusedSettledDocument(st, m_g.english(), tradeno) : Status::ok();
}

// The record's new sessions drawn, each only where enough remains (the
// condition is the increment's own, so a station drawing the same row
// meanwhile is seen), then the document rebuilt or dropped.
Status CourseService::apply(Store& st, const QString& number)
{
    const QVariantMap n{{QStringLiteral("n"), number}};
    // The header with the counts the document's rebuild asks for, in one
    // read: the draws below write neither the lines nor the document.
    auto head = st.exec(QStringLiteral("SELECT h.ctmno, h.datadate, h.otradeno,"
                                       " (SELECT COUNT(*) FROM oi.coopitem WHERE tradeno = :n) + (SELECT COUNT(*) FROM oi.coopitemg WHERE tradeno = :n),"
                                       " (SELECT COUNT(*) FROM st.outp o WHERE o.tradeno = h.otradeno) FROM oi.cooutp h WHERE h.tradeno = :n"),
                        n);
    if (!head)
        return head.status();
    // No header under this number means nothing to apply; the status tells that from a failed
    // read.
    if (!head->next())
        return st.readStatus(*head);
    const QString ctmno = textOf(head->value(0));
    const QDate date = head->value(1).toDate();
    const QString linked = textOf(head->value(2));
    // `hasLines` counts service lines and materials together. `stored` says whether the linked
    // document is really on file, since a link can name one that is not.
    const bool hasLines = head->value(3).toInt() > 0, stored = head->value(4).toInt() > 0;
    const bool datesKept = m_g.getmark(m360_nextdate, 1) != u"0";
    // One result per balance row. The quantities are summed, one closing line closes the row, and
    // the latest next date counts. The smallest quantity is fetched too, because a sum hides a
    // negative line: 5 and -2 look like 3. The balance values are the same throughout a group, and
    // MIN only satisfies the grouping. Lines that match no balance row draw nothing.
    auto draws = st.exec(QStringLiteral("SELECT l.salcno, l.scpkno, l.cono, SUM(l.tradeqty), MAX(l.clsmark), MAX(l.nextdate), MIN(l.tradeqty),"
                                        " MIN(r.tradeqty), MIN(r.shipqty), MIN(r.ctmno), MIN(i.shipdate)"
                                        " FROM oi.coopitem l JOIN oi.cositem2 r ON r.salcno = l.salcno AND r.pkno = l.scpkno AND r.cono = l.cono"
                                        " LEFT JOIN oi.cositem i ON i.salcno = r.salcno AND i.pkno = r.pkno"
                                        " WHERE l.tradeno = :n GROUP BY l.salcno, l.scpkno, l.cono"),
                         n);
    if (!draws)
        return draws.status();
    struct Draw {
        QString salcno;
        int pkno;
        QString cono;
        Decimal quantity;
        int closed;
        QDate next;
        Decimal lowest;
        Decimal bought, used;
        QString owner;
        QDate expiry;
    };
    QList<Draw> list;
    while (draws->next())
        list.append({codeOf(draws->value(0)), wholeOf(draws->value(1)), codeOf(draws->value(2)), decimalOf(draws->value(3)),
                     wholeOf(draws->value(4)), draws->value(5).toDate(), decimalOf(draws->value(6)), decimalOf(draws->value(7)),
                     decimalOf(draws->value(8)), textOf(draws->value(9)), draws->value(10).toDate()});
    // Each draw weighed, then all made in one statement whose condition is
    // each row's own, so a station drawing the same row meanwhile is seen.
    RowsByKey drawing{*m_keyTexts};
    for (const Draw& d : list) {
        // Zero for a new record. giveBack() has already lowered the row's use, so `before` is
        // added to it again below, as refusalOf() expects it inside: 10 bought and 8 used with 3
        // of its own reads 5 here, is passed as 8, and leaves 5.
        const Decimal before = m_before.value(rowKey(d.salcno, d.pkno, d.cono), Decimal(0));
        // The stored use was given back already: what is left now counts it.
        const QString refusal = refusalOf(d.salcno, d.pkno, d.cono, ctmno, d.lowest < Decimal(0) ? d.lowest : d.quantity, before,
                                          d.bought, d.used + before, d.owner, d.expiry, date);
        if (!refusal.isEmpty())
            return Status::fail(refusal);
        const int i = drawing.add(d.salcno, d.pkno, d.cono);
        drawing.bind(BalanceKeyTexts::Q, i, dec(d.quantity));
        drawing.bind(BalanceKeyTexts::M, i, d.closed);
        // 1 lets the statement draw without asking what remains, the same allowance refusalOf()
        // makes for a quantity that has not grown.
        drawing.bind(BalanceKeyTexts::Free, i, d.quantity <= before ? 1 : 0);
        // Bound only when the dated text, which names it, is used. A missing date is passed as a
        // null of type date, so the value keeps the column's type.
        if (!datesKept)
            drawing.bind(BalanceKeyTexts::Nd, i, d.next.isValid() ? QVariant(d.next) : QVariant(QMetaType::fromType<QDate>()));
    }
    if (drawing.count > 0) {
        drawing.params.insert(QStringLiteral("d"), date);
        const QString& sql = m_keyTexts->text(datesKept ? BalanceKeyTexts::Draw : BalanceKeyTexts::DrawDated, drawing.count, [&] {
            const QString next = datesKept ? QString() : QStringLiteral(", nextdate = ") + drawing.each(QStringLiteral(":nd%1"), QStringLiteral("nextdate"));
            // The RETURNING part names the rows really drawn by their number: the CASE gives 0 for
            // the first key, 1 for the second. A row with too little left fails its own condition,
            // is not updated, and its number does not come back.
            return QStringLiteral("UPDATE oi.cositem2 SET shipqty = %1, lastdate = :d, clsmark = %2%3 WHERE %4 RETURNING %5")
                .arg(drawing.each(QStringLiteral("shipqty + :q%1"), QStringLiteral("shipqty")),
                     drawing.each(QStringLiteral(":m%1"), QStringLiteral("clsmark")), next,
                     drawing.any(QStringLiteral(" AND (:free%1 = 1 OR tradeqty - shipqty >= :q%1)")),
                     drawing.each(QStringLiteral("%1"), QStringLiteral("-1")));
        });
        auto hit = st.exec(sql, drawing.params);
        if (!hit)
            return hit.status();
        QSet<int> drawn;
        while (hit->next())
            drawn.insert(hit->value(0).toInt());
        if (Status s = st.readStatus(*hit); !s)
            return s;
        // A number missing from the answer is a draw whose condition no longer held when the
        // statement ran. One is enough to fail the whole save, though the other rows were updated.
        for (int i = 0; i < list.size(); ++i) {
            if (drawn.contains(i))
                continue;
            const Draw& d = list[i];
            // Read again just for the message; if that fails too, the remainder in it is left
            // blank.
            auto left = st.scalar(QStringLiteral("SELECT tradeqty - shipqty FROM oi.cositem2 WHERE salcno = :s AND pkno = :k AND cono = :c"),
                                  {{QStringLiteral("s"), d.salcno}, {QStringLiteral("k"), d.pkno}, {QStringLiteral("c"), d.cono}});
            return Status::fail(industryCaption(m_g, store::uiText(m_g.english(), "X 訂單 %1 序 %2 療程 %3 只剩 %4", "X Order %1 line %2 course %3 has only %4 left"))
                                    .arg(d.salcno)
                                    .arg(d.pkno)
                                    .arg(d.cono, left ? decimalOf(*left).toString() : QString()));
        }
    }
    // A record not converted to a sales document is finished once its sessions are drawn.
    if (linked.isEmpty())
        return Status::ok();
    // giveBack() found the document posted and left its stock in place. The save passes only if
    // the document would come out the same, and then nothing is written to it.
    if (!m_posted.isEmpty()) {
        auto differs = documentDiffers(st, number, linked);
        if (!differs)
            return differs.status();
        // A record without lines would mean deleting the document, so it is refused like a changed
        // one.
        if (*differs || !hasLines) {
            auto accno = st.scalar(QStringLiteral("SELECT accno FROM st.outp WHERE tradeno = :t"), {{QStringLiteral("t"), linked}});
            return Status::fail(store::uiText(m_g.english(), "X 銷貨單 %1 已拋轉傳票 %2,不可修改", "X Sales document %1 is posted in voucher %2; it cannot be changed")
                                    .arg(linked, accno ? textOf(*accno) : QString()));
        }
        return Status::ok();
    }
    if (!hasLines) {
        // Emptying the record deletes its document: refused as the delete is.
        if (Status s = refusedSettledDocument(st, m_g.english(), linked); !s)
            return s;
        if (Status s = m_sale.drop(st, linked, true); !s)
            return s;
        // The link is cleared together with the document, so the record can be converted again
        // once it has lines.
        return st.run(QStringLiteral("UPDATE oi.cooutp SET otradeno = '' WHERE tradeno = :n"), n);
    }
    // A linked document that is no longer on file is written as new under the same number instead
    // of being rewritten.
    return buildDocument(st, number, linked, !stored);
}

Result<bool> CourseService::documentDiffers(Store& st, const QString& number, const QString& tradeno)
{
    const QString built = QLatin1String(kBuiltLines);
    const QString storedLines = QStringLiteral("SELECT goodno, tradeqty, saleprice FROM st.opitem WHERE tradeno = :t");
    // EXCEPT tells only what the left side has beyond the right, so it is asked both ways. A price
    // changed from 100 to 120 counts once as a new line and once as a missing one. The header
    // values the document shares with the record are compared too; any count above 0 means a
    // difference.
    auto count = st.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM (%1 EXCEPT %2) a) + (SELECT COUNT(*) FROM (%2 EXCEPT %1) b)"
                                          " + (SELECT COUNT(*) FROM st.outp o, oi.cooutp h WHERE o.tradeno = :t AND h.tradeno = :n"
                                          " AND (o.ctmno <> h.ctmno OR o.amount <> h.amount OR o.tax <> h.tax OR o.tamount <> h.tamount"
                                          " OR o.taxmark <> h.taxmark OR o.stno <> h.stno))")
                               .arg(built, storedLines),
                           {{QStringLiteral("n"), number}, {QStringLiteral("t"), tradeno}, {QStringLiteral("pd"), trade::documentDecimals(m_g).price}});
    if (!count)
        return count.status();
    return count->toInt() > 0;
}

// The document from the stored record: new (`fresh`) or rebuilt in place,
// keeping its date, account month, receipts, discount and marks. Its
// effects were taken back with the record's.
Status CourseService::buildDocument(Store& st, const QString& number, const QString& tradeno, bool fresh)
{
    // Describes the document as SQL over the stored record, so the record's rows must be written
    // before this runs. The line query applies the rules of kBuiltLines, which documentDiffers()
    // compares with: a rule changed in one must change in the other, or posted documents would be
    // judged by different lines than those built.
    trade::SaleSource source;
    source.from = QStringLiteral("oi.cooutp h WHERE h.tradeno = :n");
    source.params = {{QStringLiteral("n"), number}, {QStringLiteral("pd"), trade::documentDecimals(m_g).price}};
    // Date and account month are worked out for a new document only. The date is the record's, or
    // today without one; the month follows from it and the customer's debtday, taken as 0 when
    // there is none.
    if (fresh) {
        auto head = st.exec(QStringLiteral("SELECT h.datadate, COALESCE(c.debtday, 0) FROM oi.cooutp h LEFT JOIN st.ctm c ON c.ctmno = h.ctmno"
                                           " WHERE h.tradeno = :n"),
                            source.params);
        if (!head)
            return head.status();
        head->next();
        const QDate date = head->value(0).toDate().isValid() ? head->value(0).toDate() : m_g._xtoday;
        source.params.insert(QStringLiteral("d"), date);
        source.params.insert(QStringLiteral("m"), trade::getdebtm(m_g, wholeOf(head->value(1)), date));
    }
    source.header = {{"tradedate", QStringLiteral(":d"), true}, {"monthsec", QStringLiteral(":m"), true}};
    for (const char* f : {"ctmno", "addresss", "recpno", "stno", "curtype", "exrate", "salesno", "amount", "taxmark", "tamount"})
        source.header.append({f, QStringLiteral("h.") + QLatin1String(f)});
    source.header.append({"remark", QStringLiteral("SUBSTR(h.remark, 1, 50)")});
    source.header.append({"tax", QStringLiteral("ROUND(h.tax, 0)")});
    // Carries the record's number into the document. The material stock query joins on this field,
    // so without it the document's materials would not be found.
    source.header.append({"tradenoop", QStringLiteral("h.tradeno")});
    // Service lines first, then materials, numbered on across both.
    source.lines = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY b.part, b.line_no) AS line_no, b.goodno AS goodno, b.tradeqty AS tradeqty,"
                                  " b.saleprice AS saleprice FROM ("
                                  " SELECT COALESCE(c.goodno, '') AS goodno, l.tradeqty AS tradeqty, l.saleprice AS saleprice, 0 AS part, l.line_no AS line_no"
                                  " FROM oi.coopitem l LEFT JOIN oi.course c ON c.cono = l.cono"
                                  " WHERE l.tradeno = :n AND ROUND(l.tradeqty * l.saleprice, :pd) <> 0"
                                  " UNION ALL SELECT m.goodno, ROUND(m.tradeqty, 3), 0, 1, m.line_no FROM oi.coopitemg m"
                                  " WHERE m.tradeno = :n AND m.tradeqty <> 0) b");
    source.lineFields = {QStringLiteral("line_no"), QStringLiteral("goodno"), QStringLiteral("tradeqty"), QStringLiteral("saleprice")};
    if (fresh)
        return m_sale.write(st, tradeno, source);
    // The last argument says whether giveBack() has already taken this document's effects back in
    // the same save.
    return m_sale.rewrite(st, tradeno, source, false, tradeno == m_unposted);
}

Result<QString> CourseService::convert()
{
    const bool english = m_g.english();
    // The conversion works from the stored rows, so a record that is new or has changes not saved
    // yet is refused.
    if (hasPending() || !header().hasCurrent() || header().state() == RowState::Appended)
        return Result<QString>::fail(store::uiText(english, "S 新增或修改狀態，無法轉銷貨單", "S A record being entered cannot be converted"));
    const QString number = textOf(header().value(QStringLiteral("tradeno")));
    Store& st = m_session.store();
    QString tradeno;
    // The save's retrying transaction: a deadlock on the server runs the
    // conversion again whole, the number taken again with it.
    const Status converted = store::runSaveTransaction(st, [&]() -> Status {
        // Locked before the link is read, so two stations converting the same record cannot both
        // find it without a document.
        if (Status s = st.lockTables({QStringLiteral("oi.cooutp"), QStringLiteral("st.outp"), QStringLiteral("st.opitem"), QStringLiteral("st.dgoods")}); !s)
            return s;
        const QVariantMap n{{QStringLiteral("n"), number}};
        // All the checks below draw on this one read: the link and whether its document exists,
        // the number of lines, the amount, the material quantity, one course without a goods code,
        // and the date.
        auto stored = st.exec(QStringLiteral("SELECT h.otradeno, (SELECT COUNT(*) FROM st.outp o WHERE o.tradeno = h.otradeno),"
                                             " (SELECT COUNT(*) FROM oi.coopitem l WHERE l.tradeno = h.tradeno) + (SELECT COUNT(*) FROM oi.coopitemg m WHERE m.tradeno = h.tradeno),"
                                             " (SELECT COALESCE(SUM(l.tradeqty * l.saleprice), 0) FROM oi.coopitem l WHERE l.tradeno = h.tradeno),"
                                             " (SELECT COALESCE(SUM(m.tradeqty), 0) FROM oi.coopitemg m WHERE m.tradeno = h.tradeno),"
                                             " (SELECT MIN(l.cono) FROM oi.coopitem l LEFT JOIN oi.course c ON c.cono = l.cono"
                                             "  WHERE l.tradeno = h.tradeno AND COALESCE(c.goodno, '') = ''), h.datadate"
                                             " FROM oi.cooutp h WHERE h.tradeno = :n"),
                              n);
        if (!stored)
            return stored.status();
        if (!stored->next())
            return Status::fail(store::uiText(english, "S 此服務單已被刪除", "S The service record was deleted"));
        const QString linked = textOf(stored->value(0));
        // A link alone does not stop the conversion, only one whose document still exists; after
        // that document is deleted the record can be converted again.
        if (!linked.isEmpty() && stored->value(1).toInt() > 0)
            return Status::fail(QStringLiteral("S 請先刪除單號「") + linked + QStringLiteral("」的銷貨單才可重轉"));
        if (stored->value(2).toInt() == 0)
            return Status::fail(QStringLiteral("S 服務明細及用料明細內無資料可轉入銷貨單"));
        // Either an amount or a material quantity is enough. Services at price 0 without materials
        // are refused, as the line query would leave them out.
        if (decimalOf(stored->value(3)).isZero() && decimalOf(stored->value(4)).isZero())
            return Status::fail(QStringLiteral("S 服務明細無金額及用料明細無數量可轉入銷貨單"));
        // An empty setting counts as '0'. Modes '0', '2' and '3' go on; the others are refused,
        // since the number is taken by the program here and not typed.
        const QString setting = m_g.getmark(core::m241_outpmode, 1);
        const QChar mode = setting.isEmpty() ? QChar(u'0') : setting.at(0);
        if (mode == u'1' || mode > u'3')
            return Status::fail(QStringLiteral("S 銷貨單號不可為自定"));
        // The query picks the lowest course code among the lines whose course has no goods code,
        // so the message names one course even if several lack it.
        if (!textOf(stored->value(5)).isEmpty())
            return Status::fail(industryCaption(m_g, QStringLiteral("S 療程代號「")) + textOf(stored->value(5)) + QStringLiteral("」內的貨品代號不可為空白"));
        const QDate date = stored->value(6).toDate().isValid() ? stored->value(6).toDate() : m_g._xtoday;
        auto next = m_sale.takeNumber(st, date);
        if (!next)
            return next.status();
        tradeno = *next;
        if (tradeno.isEmpty())
            return Status::fail(store::uiText(english, "X 銷貨單號 %1 已存在", "X Sales document number %1 is in use").arg(tradeno));
        // Link and document are written in the same transaction, so if the document fails the link
        // does not stay behind.
        if (Status s = st.run(QStringLiteral("UPDATE oi.cooutp SET otradeno = :t WHERE tradeno = :n"), {{QStringLiteral("t"), tradeno}, {QStringLiteral("n"), number}}); !s)
            return s;
        return buildDocument(st, number, tradeno, true);
    });
    if (!converted)
        return converted;
    // The link was written straight to the table, past the cursors, so the record is loaded again
    // to show it.
    if (Status s = goTo(number); !s)
        return s;
    return tradeno;
}

Status CourseService::mayDelete()
{
    if (!header().hasCurrent() || header().state() == RowState::Appended)
        return Status::ok();
    // The link is taken as loaded, not as possibly changed in the header. giveBack() makes the
    // same check again during the removal, since the document may have been settled in between.
    const QString linked = textOf(header().oldValue(QStringLiteral("otradeno")));
    return linked.isEmpty() ? Status::ok() : guardDocument(m_session.store(), linked, true);
}

Status CourseService::remove()
{
    // A new record has nothing stored to give back, so it is just undone.
    if (header().state() == RowState::Appended) {
        undo();
        return Status::ok();
    }
    // The flag makes giveBack() guard the linked document and drop it. It has to be lowered after
    // the call whether that worked or not, or a later save would delete its document; so the
    // status is held until then.
    m_removing = true;
    m_before.clear();
    m_posted.clear();
    m_unposted.clear();
    const Status s = m_set->remove();
    m_removing = false;
    return s;
}

void CourseService::undo() { m_set->undo(); }

} // namespace vn::courses
