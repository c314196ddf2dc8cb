/*
 * Enters, saves, converts and deletes a course order made of four buffered sets: header, lines,
 * balance rows and instalments. The document set owns header and lines; balance rows and
 * instalments hang on them through `pkno` and the order number, and are written by the effects
 * callback inside the set's save. Edits go through methods that keep keys, default balance rows
 * and totals in step, and `save` cleans, numbers and stamps everything before it writes. Depending
 * on a setting and the order form, the same transaction also makes, rewrites or drops the linked
 * sales document. `open` has to succeed before any other editing method is used.
 */
#include "courses/courseorder.h"
#include "courses/instalments.h"

#include "courses/catalogue.h"
#include "courses/coursedocsupport.h"

#include "core/numbering.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/savetransaction.h"
#include "store/transaction.h"
#include "trade/documentkinds.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

namespace vn::courses {

using namespace docsupport;

namespace {


// Sets `field` of `row` only when the value differs, so a row the order
// did not change stays clean and is not written.
Status setIfChanged(Cursor& c, int row, int col, const QVariant& value, bool decimal = false)
{
    // A negative column index is passed over without an error, so one stamping loop can serve
    // several cursors.
    if (col < 0)
        return Status::ok();
    const QVariant now = c.valueAt(row, col);
    // Decimals are compared by value, so 10 and 10.00 count as equal. The date branch is chosen by
    // the type of the new value, not of the stored one, so a caller stamping a date must pass a
    // QDate. Anything else is compared as text.
    const bool same = decimal ? decimalOf(now) == decimalOf(value)
        : value.metaType().id() == QMetaType::QDate ? now.toDate() == value.toDate()
                                                    : textOf(now) == textOf(value);
    return same ? Status::ok() : c.setValueAt(row, col, value);
}
Status setIfChanged(Cursor& c, int row, const QString& field, const QVariant& value, bool decimal = false)
{
    return setIfChanged(c, row, c.fieldIndex(field), value, decimal);
}

// The header fields every line, balance row and instalment carries.
const QStringList kStampedText{QStringLiteral("ctmno"), QStringLiteral("salesno")};

// The lines of the order as its sales document holds them: the course's
// goods (the course code where it has none), the price, the quantity and
// the line text. Used both to build the document and to tell whether a
// rebuild would change it.
const char* kBuiltLines =
    "SELECT i.line_no, COALESCE(NULLIF(c.goodno, ''), i.cono) AS goodno, i.saleprice, i.tradeqty, i.rem"
    " FROM oi.cositem i LEFT JOIN oi.course c ON c.cono = i.cono WHERE i.salcno = :n";
// The columns must stay the same in number, order and meaning as those of `kBuiltLines`, because
// `documentDiffers` compares the two with EXCEPT, which matches by position.
const char* kStoredLines = "SELECT line_no, goodno, saleprice, tradeqty, rem FROM st.opitem WHERE tradeno = :t";

} // namespace

// Describes the order to the document set: the header view, its number field, and the lines tied
// to it by `salcno`. The effects callback is not set here, because it needs a `CourseOrder`; the
// constructor adds it to its own copy.
store::DocumentKind courseOrderKind(const core::Globals& g)
{
    store::DocumentKind k;
    k.headerView = QStringLiteral("cosalc_v");
    k.numberField = QStringLiteral("salcno");
    k.lineSets = {{QStringLiteral("cositem_v"), QStringLiteral("salcno")}};
    // These are the tables the save's effects reach beyond the header and lines. A new table
    // written from `writeDependents` or `removeDependents` belongs in this list too.
    k.heldTables = {QStringLiteral("oi.cositem2"), QStringLiteral("oi.coscpay"), QStringLiteral("st.outp"),
                    QStringLiteral("st.opitem"), QStringLiteral("st.dgoods")};
    // The order's number and its sales document's.
    k.heldTables << core::counterTables(kCourseOrderNumbering) << core::counterTables(trade::kSaleKind.numbering);
    // The balance rows, the instalments, the sales document and a caller's
    // step in the save (a visit stamped) write other tables and the
    // header's link, never the order's lines: the set takes them back as
    // the save wrote them instead of reading them again.
    k.effectsKeepLines = true;
    // The number depends on `datadate`, which is why leaving the date field previews the number
    // again.
    k.numbering = trade::documentNumbering(g, kCourseOrderNumbering, QStringLiteral("datadate"));
    k.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return k;
}

CourseOrder::CourseOrder(core::Globals& g, store::DataSession& session, OrderForm form)
    : m_g(g), m_session(session), m_sale(g, trade::sale(g)), m_form(form)
{
    store::DocumentKind k = courseOrderKind(g);
    // A negative direction clears the dependents only while `remove` has set `m_removing`. At any
    // other time it does nothing, since deleting the balance rows during an ordinary save would
    // lose the used quantities they hold. Otherwise the dependents are written first and the
    // caller's `m_inSave` step runs last, so it sees them stored, and its failure becomes the
    // failure of the effects.
    k.effects = [this](Store& st, const QString& number, int direction) -> Status {
        if (direction < 0)
            return m_removing ? removeDependents(st, number) : Status::ok();
        Status s = writeDependents(st, number);
        if (s && m_inSave)
            s = m_inSave(st, number);
        return s;
    };
    m_set = std::make_unique<store::DocumentSet>(session, std::move(k));
}

CourseOrder::~CourseOrder() = default;

Cursor& CourseOrder::header() const { return *m_set->header(); }
Cursor& CourseOrder::lines() const { return *m_set->lines(); }
// `rows` and `instalments` dereference pointers that `open` fills, so they may be called only
// after it has succeeded. `hasPending` tests the pointers for null and can be asked earlier.
Cursor& CourseOrder::rows() const { return *m_rows; }
Cursor& CourseOrder::instalments() const { return *m_pays; }

bool CourseOrder::hasPending() const
{
    return m_set->hasPending() || (m_rows && m_rows->hasPending()) || (m_pays && m_pays->hasPending());
}

// The document set opens first because the other two sets follow its header. The signal is
// connected once both cursors exist. The slot has nobody to report to and drops the status of
// `followHeader`, so the last line calls it directly and returns the result.
Status CourseOrder::open()
{
    if (Status s = m_set->open(); !s)
        return s;
    auto rows = m_session.openView(QStringLiteral("cositem2_v"), store::Buffering::Table, true);
    if (!rows)
        return rows.status();
    m_rows = *rows;
    auto pays = m_session.openView(QStringLiteral("coscpay_v"), store::Buffering::Table, true);
    if (!pays)
        return pays.status();
    m_pays = *pays;
    m_session.select(QStringLiteral("cosalc_v"));
    QObject::connect(m_set->header(), &Cursor::currentRowChanged, m_set->header(), [this] { followHeader(); });
    return followHeader();
}

// Balance rows and instalments follow the header as the lines do; edits
// still pending are kept (the save then refuses through the lines' rule).
Status CourseOrder::followHeader()
{
    // Counts every run, so that `save` can compare the count before and after writing and learn
    // whether the rows were already read again.
    ++m_followed;
    // A new order has nothing stored under it, so its rows and instalments are emptied with
    // `takeStored({})` instead of being queried.
    const bool blank = header().hasCurrent() && header().state() == RowState::Appended;
    for (Cursor* c : {m_rows, m_pays}) {
        if (!c || c->hasPending())
            continue;
        if (Status s = blank ? c->takeStored({}) : c->requery(); !s)
            return s;
    }
    return Status::ok();
}

// Refuses while any of the four sets has unsaved edits, because the new header would leave the old
// order's pending rows under it: `followHeader` does not touch a pending set.
Status CourseOrder::startNew()
{
    if (hasPending())
        return Status::fail(store::uiText(m_g.english(), "資料尚未存檔", "The entry is not saved"));
    if (Status s = m_set->appendNew(); !s)
        return s;
    return newDefaults();
}

// Shows the number a new document would get and leaves a stored document's number alone. Numbering
// modes '2' and '3' need a valid `datadate`; without one the caller's `missingDate` text is the
// failure. An empty preview is not an error: the number field then keeps what it holds.
Status previewCourseNumber(store::DocumentSet& set, const core::Globals& g, const core::NumberingKind& kind, const QString& numberField,
                           const QString& missingDate)
{
    store::Cursor& header = *set.header();
    if (header.state() != RowState::Appended)
        return Status::ok();
    const QChar mode = core::numberingMode(g, kind);
    if ((mode == u'2' || mode == u'3') && !header.value(QStringLiteral("datadate")).toDate().isValid())
        return Status::fail(missingDate);
    auto next = set.previewNumber();
    if (!next)
        return next.status();
    return next->isEmpty() ? Status::ok() : header.setValue(numberField, *next);
}

QVariantMap newCourseDocumentValues(const core::Globals& g, const QString& dateField)
{
    // A blank currency setting falls back to NTD, and the exchange rate starts at 1.
    QString currency = g.getmark(trade::m335_currency, 3).trimmed();
    if (currency.isEmpty())
        currency = QStringLiteral("NTD");
    QVariantMap values{{dateField, g._xtoday},
                       {QStringLiteral("taxmark"), trade::defaultTaxType(g)},
                       {QStringLiteral("curtype"), currency},
                       {QStringLiteral("prikno"), QString::fromUtf8(kStandardPriceType)},
                       {QStringLiteral("exrate"), dec(Decimal(1))}};
    // Both a blank department and one of ten zeros count as none. `deptno` is then left out of the
    // map altogether, so the header keeps its own value instead of being overwritten with a blank.
    const QString dept = g.getmark(trade::m343_dept, 10);
    if (!dept.trimmed().isEmpty() && dept != QStringLiteral("0000000000"))
        values.insert(QStringLiteral("deptno"), dept.trimmed());
    return values;
}

// The values go in before `dateLeft`, because the number preview may depend on the date just set.
// `m_defaultRows` is cleared since its keys belong to the order shown before, and line keys are
// counted per order.
Status CourseOrder::newDefaults()
{
    m_defaultRows.clear();
    const QVariantMap values = newCourseDocumentValues(m_g, QStringLiteral("datadate"));
    if (Status s = header().setValues(values); !s)
        return s;
    return dateLeft();
}

// The position in this list is a column number for `courseLeft`: index 0 is the standard price,
// read from `listprice`, and index 1 is the first level, read from `listprice1`. Changing the
// order here changes which price a line gets.
QStringList priceTypeNames(const core::Globals& g)
{
    QStringList names{QString::fromUtf8(kStandardPriceType)};
    for (const QString& level : priceLevelNames(g))
        names << level.trimmed();
    return names;
}

// Gives a line its key the first time it is needed. `row` counts from 1, while `valueAt` and
// `setValueAt` count from 0. A key that is not zero stays, because the line's balance rows are
// found by it.
Status CourseOrder::lineEntered(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return Status::ok();
    const int pk = l.fieldIndex(QStringLiteral("pkno"));
    if (wholeOf(l.valueAt(row - 1, pk)) != 0)
        return Status::ok();
    return l.setValueAt(row - 1, pk, nextKey());
}

// Completes a line after its course code was entered: the code is replaced by its stored form, the
// line gets a key, empty prices are filled, and the default balance row is made or renewed. A
// blank code or a row out of range is accepted without change; an unknown course fails.
Status CourseOrder::courseLeft(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return Status::ok();
    const int r = row - 1;
    const QString typed = codeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("cono"))));
    if (typed.trimmed().isEmpty())
        return Status::ok();
    auto onFile = courseOnFile(typed);
    if (!onFile)
        return onFile.status();
    const QString cono = *onFile;
    // The line refers to the course by its key as stored.
    if (cono != typed)
        if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("cono")), cono); !s)
            return s;
    auto course = m_session.store().exec(
        QStringLiteral("SELECT listprice, listprice1, listprice2, listprice3, listprice4, listprice5 FROM oi.course WHERE cono = :c"),
        {{QStringLiteral("c"), cono}});
    if (!course)
        return course.status();
    if (!course->next())
        return Status::fail(industryCaption(m_g, store::uiText(m_g.english(), "X 無此療程: %1", "X No such course: %1")).arg(cono.trimmed()));
    if (Status s = lineEntered(row); !s)
        return s;
    const int list = l.fieldIndex(QStringLiteral("saleprice2")), net = l.fieldIndex(QStringLiteral("saleprice"));
    // Prices are filled only when both are zero, so entering another course does not overwrite a
    // price already there. With list price 0 and net price 500, for example, both stay as they
    // are.
    if (decimalOf(l.valueAt(r, list)).isZero() && decimalOf(l.valueAt(r, net)).isZero()) {
        // The first name equal to the price type wins; "標準售價" is always the standard price.
        const QString type = textOf(header().value(QStringLiteral("prikno")));
        // The name's index picks the column of the query above: the third name has index 2 and
        // reads `listprice2`. A price type that is not in the list gives index -1 and a price of
        // 0.
        const int level = int(priceTypeNames(m_g).indexOf(type));
        const Decimal price = level < 0 ? Decimal(0) : decimalOf(course->value(level));
        if (Status s = l.setValueAt(r, list, dec(price)); !s)
            return s;
        if (Status s = l.setValueAt(r, net, dec(price)); !s)
            return s;
        if (Status s = l.setValueAt(r, l.fieldIndex(QStringLiteral("discrate")), dec(Decimal(100))); !s)
            return s;
    }
    // A line without rows of its own gets its default row now (the grid
    // shows it); rows the line already has are not touched.
    const int key = wholeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("pkno"))));
    // Three cases follow. A line with no rows gets its default row, a line still on its default
    // row has that row and the text renewed for the new course, and a line whose rows were set on
    // purpose keeps both.
    const bool held = !ownRows(key).isEmpty();
    if (!held || holdsDefaultRow(key)) {
        const QString name = courseNameUnit(cono).first;
        if (Status s = setIfChanged(l, r, QStringLiteral("rem"), name); !s)
            return s;
        if (Status s = renewDefaultRow(row); !s)
            return s;
    }
    return recomputeTotals();
}

// Net price from list price and percentage, kept to 4 decimals: 1200 at a rate of 85 gives 1200 ×
// 85 / 100 = 1020. The order's totals are not touched here; they follow with the next call that
// ends in `recomputeTotals`.
Status CourseOrder::discountLeft(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return Status::ok();
    const Decimal list = decimalOf(l.valueAt(row - 1, l.fieldIndex(QStringLiteral("saleprice2"))));
    const Decimal rate = decimalOf(l.valueAt(row - 1, l.fieldIndex(QStringLiteral("discrate"))));
    const Decimal net = (list * rate).divided(Decimal(100), 4);
    return setIfChanged(l, row - 1, QStringLiteral("saleprice"), dec(net), true);
}

// An answer that cannot be read changes nothing and is not an error. The first value is a
// percentage of the header's amount, and the tax has no decimals: 5 on an amount of 2000 gives tax
// 100 and total 2100.
Status CourseOrder::applyTaxAnswer(const QString& answer)
{
    const auto values = trade::readValueAnswer(answer, {{8, 2}});
    if (!values)
        return Status::ok();
    Cursor& h = header();
    const Decimal amount = decimalOf(h.value(QStringLiteral("amount")));
    const Decimal tax = (values->value(0) * amount).divided(Decimal(100), 0);
    return h.setValues({{QStringLiteral("tax"), dec(tax)}, {QStringLiteral("tamount"), dec(amount + tax)}});
}

Result<QString> CourseOrder::courseOnFile(const QString& code) { return courseKeyOnFile(m_session.store(), m_g, code); }

std::pair<QString, QString> CourseOrder::courseNameUnit(const QString& code) { return courseNameUnitOf(m_session.store(), code); }

// A successful result can still carry a refusal: empty text means payment may go on, other text is
// the reason it may not, and a failed status means that a query failed. The order of the tests
// matters, since the open balance can only be read once the linked document is known to exist.
Result<QString> CourseOrder::paymentRefusal()
{
    const QString tradeno = header().hasCurrent() ? textOf(header().value(QStringLiteral("tradeno"))) : QString();
    if (tradeno.isEmpty())
        return QStringLiteral("S 未轉銷貨不可沖帳");
    auto open = m_session.store().exec(QStringLiteral("SELECT %1 FROM st.outp WHERE tradeno = :t")
                                           .arg(trade::openBalanceSqlOf(m_session.store(), QStringLiteral("st.outp"))),
                                       {{QStringLiteral("t"), tradeno}});
    if (!open)
        return open.status();
    if (!open->next())
        return QString(QStringLiteral("S 此銷貨單") + tradeno + QStringLiteral("已刪除無法沖帳"));
    if (m_g.getmark(core::m243_cashinmode, 1) != u"0")
        return QStringLiteral("S 此功能收款單單號需選擇自動流水號");
    if (decimalOf(open->value(0)) <= Decimal(0))
        return QStringLiteral("S 此筆應收帳款已沖完!!");
    return QString();
}

// On a stored order this does nothing, because the preview works only for an appended header. For
// a new one it runs when the defaults are set and again at the start of `save`, so the number
// matches the date as it stands then.
Status CourseOrder::dateLeft()
{
    return previewCourseNumber(*m_set, m_g, kCourseOrderNumbering, QStringLiteral("salcno"),
                               store::uiText(m_g.english(), "X 下單日期未輸入", "X The order date is not entered"));
}

// The header's signal may already have run `followHeader`, but its status is lost there. The
// second call returns the error, and it also reads the rows again when the header did not move.
Status CourseOrder::goTo(const QString& number)
{
    if (Status s = m_set->goTo(number); !s)
        return s;
    return followHeader();
}

// Keys come from the counter `imaxno` on the header, not from the highest line present, so a
// removed line's key is not given out again in the same order. With `imaxno` at 7 the next key is
// 8, and 8 is written back at once.
int CourseOrder::nextKey()
{
    const int key = wholeOf(header().value(QStringLiteral("imaxno"))) + 1;
    [[maybe_unused]] const Status s = header().setValue(QStringLiteral("imaxno"), key);
    return key;
}

// Adds a complete line with its default balance row and brings the totals up to date. The course
// is checked before a key is taken or a row appended, so an unknown code leaves the order as it
// was. List price and net price start equal, at a rate of 100.
Status CourseOrder::addLine(const QString& code, const Decimal& quantity, const Decimal& price)
{
    Store& st = m_session.store();
    auto onFile = courseOnFile(code);
    if (!onFile)
        return onFile.status();
    const QString cono = *onFile;
    auto course = st.exec(QStringLiteral("SELECT coname FROM oi.course WHERE cono = :c"), {{QStringLiteral("c"), cono}});
    if (!course)
        return course.status();
    if (!course->next())
        return Status::fail(industryCaption(m_g, store::uiText(m_g.english(), "X 無此療程: %1", "X No such course: %1")).arg(cono));
    const QString name = textOf(course->value(0));
    // The new line goes after the highest number among lines not deleted. After 1, 2 and 4 it
    // becomes 5; the gap is closed when `cleanAndStamp` numbers the lines again.
    int lineNo = 0;
    for (int r = 0; r < lines().reccount(); ++r)
        if (lines().state(r) != RowState::Deleted)
            lineNo = std::max(lineNo, wholeOf(lines().valueAt(r, lines().fieldIndex(QStringLiteral("line_no")))));
    const int key = nextKey();
    if (Status s = lines().appendBlank(); !s)
        return s;
    if (Status s = lines().setValues({{QStringLiteral("line_no"), lineNo + 1},
                                      {QStringLiteral("cono"), cono},
                                      {QStringLiteral("rem"), name},
                                      {QStringLiteral("tradeqty"), dec(quantity)},
                                      {QStringLiteral("saleprice"), dec(price)},
                                      {QStringLiteral("saleprice2"), dec(price)},
                                      {QStringLiteral("discrate"), dec(Decimal(100))},
                                      {QStringLiteral("pkno"), key}});
        !s)
        return s;
    // `appendBlank` leaves the cursor on the new line, so `recno` is the 1-based row that
    // `renewDefaultRow` expects.
    if (Status s = renewDefaultRow(lines().recno()); !s)
        return s;
    return recomputeTotals();
}

// Returns 0-based positions in ascending order. Callers add 1 for `go`, and must not keep the list
// across an append or a delete.
QList<int> CourseOrder::ownRows(int key) const
{
    QList<int> own;
    const int pk = m_rows->fieldIndex(QStringLiteral("pkno"));
    for (int i = 0; i < m_rows->reccount(); ++i)
        if (m_rows->state(i) != RowState::Deleted && wholeOf(m_rows->valueAt(i, pk)) == key)
            own.append(i);
    return own;
}

// A default row is one the order made by itself and may still overwrite. The key must be marked,
// there must be exactly one row, and that row must not be stored yet. A second row or a stored one
// makes the answer false, so rows entered on purpose or already saved are not rewritten from the
// line.
bool CourseOrder::holdsDefaultRow(int key) const
{
    if (!m_defaultRows.contains(key))
        return false;
    const QList<int> own = ownRows(key);
    for (int i : own)
        if (m_rows->state(i) != RowState::Appended)
            return false;
    return own.size() == 1;
}

// The line's default row, made again from its course and quantity: the
// course itself as bought, nothing else filled in. A default row already
// made takes them in its place, so the rows keep the order of the lines.
Status CourseOrder::renewDefaultRow(int row)
{
    Cursor& l = lines();
    const int r = row - 1;
    const int key = wholeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("pkno"))));
    const QString cono = codeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("cono"))));
    const QVariant quantity = l.valueAt(r, l.fieldIndex(QStringLiteral("tradeqty")));
    // The row follows the line here: after the quantity goes from 5 to 8, the same row is bought
    // 8. Updating in place instead of deleting and appending keeps its position.
    if (holdsDefaultRow(key)) {
        const int at = ownRows(key).constFirst();
        if (Status s = setIfChanged(*m_rows, at, QStringLiteral("cono"), cono); !s)
            return s;
        return setIfChanged(*m_rows, at, QStringLiteral("tradeqty"), quantity, true);
    }
    // The callers in this file arrive here with no rows for the key, so the loop usually has
    // nothing to do. If there are rows, they go from the highest position down, so that a delete
    // cannot shift the positions still to be visited.
    QList<int> own = ownRows(key);
    std::sort(own.begin(), own.end(), std::greater<int>());
    for (int i : own) {
        if (Status s = m_rows->go(i + 1); !s)
            return s;
        if (Status s = m_rows->deleteCurrent(); !s)
            return s;
    }
    if (Status s = m_rows->appendBlank(); !s)
        return s;
    if (Status s = m_rows->setValues({{QStringLiteral("cono"), cono}, {QStringLiteral("tradeqty"), quantity}, {QStringLiteral("pkno"), key}});
        !s)
        return s;
    // Marked only after the row has all its values. From now on `holdsDefaultRow` lets a change of
    // course or quantity on the line overwrite it.
    m_defaultRows.insert(key);
    return Status::ok();
}

// Called after an edit to the line. The balance row follows the line's quantity only while it is
// the default row; rows set through `setLineRows` stay, although the line's quantity has changed.
// The totals are computed again either way.
Status CourseOrder::lineChanged(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return Status::ok();
    if (holdsDefaultRow(wholeOf(l.valueAt(row - 1, l.fieldIndex(QStringLiteral("pkno"))))))
        if (Status s = renewDefaultRow(row); !s)
            return s;
    return recomputeTotals();
}

// Copies what was entered on the line, but neither its key nor its balance rows, so used sessions
// stay with the original. The copy has no balance rows until `cleanAndStamp` finds it bare at save
// time and gives it a default row.
Status CourseOrder::copyLine(int row)
{
    Cursor& l = lines();
    if (row < 1 || row > l.reccount() || l.state(row - 1) == RowState::Deleted)
        return Status::ok();
    // The values are read before `appendBlank`, while `row` is known to be the source line.
    QVariantMap values;
    for (const char* f : {"cono", "rem", "shipdate", "tradeqty", "saleprice2", "discrate", "rem1", "saleprice"})
        values.insert(QLatin1String(f), l.valueAt(row - 1, l.fieldIndex(QLatin1String(f))));
    int lineNo = 0;
    for (int r = 0; r < l.reccount(); ++r)
        if (l.state(r) != RowState::Deleted)
            lineNo = std::max(lineNo, wholeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("line_no")))));
    values.insert(QStringLiteral("line_no"), lineNo + 1);
    values.insert(QStringLiteral("pkno"), nextKey());
    if (Status s = l.appendBlank(); !s)
        return s;
    if (Status s = l.setValues(values); !s)
        return s;
    return recomputeTotals();
}

// Deletes a line together with its balance rows. `row` must be an existing 1-based line; it is not
// checked here. Sessions already used do not stop the delete in the buffer: `guardUsed` refuses it
// at save time, against the stored quantities.
Status CourseOrder::removeLine(int row)
{
    Cursor& l = lines();
    // The key is read before the delete, because it is the only way to find the line's balance
    // rows afterwards.
    const int key = wholeOf(l.valueAt(row - 1, l.fieldIndex(QStringLiteral("pkno"))));
    if (Status s = l.go(row); !s)
        return s;
    if (Status s = l.deleteCurrent(); !s)
        return s;
    const int pk = m_rows->fieldIndex(QStringLiteral("pkno"));
    // Walked backwards so that a delete cannot shift a row that is still to be looked at.
    for (int i = m_rows->reccount() - 1; i >= 0; --i)
        if (m_rows->state(i) != RowState::Deleted && wholeOf(m_rows->valueAt(i, pk)) == key) {
            if (Status s = m_rows->go(i + 1); !s)
                return s;
            if (Status s = m_rows->deleteCurrent(); !s)
                return s;
        }
    return recomputeTotals();
}

// Replaces the balance rows of one line by the list asked for. Rows whose course is in the list
// are updated in place, new courses are appended, and the others are deleted. A list that names a
// course twice, or that gives less than was used, is refused before a balance row changes. Neither
// the line's text nor the totals are touched.
Status CourseOrder::setLineRows(int row, const QList<LineRow>& asked)
{
    const bool english = m_g.english();
    Store& st = m_session.store();
    QStringList seen;
    // Each course by its key as stored.
    QList<LineRow> wanted;
    // Codes are turned into their stored form before the duplicate test, so two ways of typing one
    // code count as the same course. That keeps a course to one row per line, which `held` relies
    // on, as it is keyed by course.
    for (LineRow w : asked) {
        auto onFile = courseOnFile(w.cono);
        if (!onFile)
            return onFile.status();
        w.cono = *onFile;
        if (seen.contains(w.cono))
            return Status::fail(industryCaption(m_g, store::uiText(english, "X 療程 %1 重複", "X Course %1 is entered twice")).arg(w.cono.trimmed()));
        seen.append(w.cono);
        wanted.append(w);
    }
    Cursor& c = *m_rows;
    const int key = wholeOf(lines().valueAt(row - 1, lines().fieldIndex(QStringLiteral("pkno"))));
    const int pk = c.fieldIndex(QStringLiteral("pkno")), co = c.fieldIndex(QStringLiteral("cono")), used = c.fieldIndex(QStringLiteral("shipqty"));
    // The line's rows are its own from now on: no longer the default row.
    m_defaultRows.remove(key);
    QHash<QString, int> held;   // course → row of this line
    for (int r = 0; r < c.reccount(); ++r)
        if (c.state(r) != RowState::Deleted && wholeOf(c.valueAt(r, pk)) == key)
            held.insert(codeOf(c.valueAt(r, co)), r);
    // Checked whole before anything changes.
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        const Decimal shipped = decimalOf(c.valueAt(it.value(), used));
        Decimal bought(0);
        for (const LineRow& w : wanted)
            if (codeOf(w.cono) == it.key())
                bought = w.quantity;
        if (shipped > bought)
            return Status::fail(industryCaption(m_g, store::uiText(english, "X 療程 %1 已使用 %2,不可刪除或減少為 %3",
                                              "X Course %1 has %2 used; it cannot be removed or lowered to %3"))
                                    .arg(it.key(), shipped.toString(), bought.toString()));
    }
    for (const LineRow& w : wanted) {
        const QString cono = codeOf(w.cono);
        if (auto it = held.find(cono); it != held.end()) {
            if (Status s = setIfChanged(c, it.value(), QStringLiteral("tradeqty"), dec(w.quantity), true); !s)
                return s;
            if (Status s = setIfChanged(c, it.value(), QStringLiteral("bomrem"), w.text); !s)
                return s;
            // Rows that were matched leave the map, so what is left after the loop is exactly the
            // set of rows nobody asked for.
            held.erase(it);
            continue;
        }
        if (Status s = c.appendBlank(); !s)
            return s;
        if (Status s = c.setValues({{QStringLiteral("cono"), cono}, {QStringLiteral("tradeqty"), dec(w.quantity)},
                                    {QStringLiteral("bomrem"), w.text}, {QStringLiteral("pkno"), key}});
            !s)
            return s;
    }
    // Deleted from the highest position down, for the positions were collected before any delete.
    QList<int> dropped = held.values();
    std::sort(dropped.begin(), dropped.end(), std::greater<int>());
    for (int r : dropped) {
        if (Status s = c.go(r + 1); !s)
            return s;
        if (Status s = c.deleteCurrent(); !s)
            return s;
    }
    return Status::ok();
}

// A copy of the line's rows for editing elsewhere: changing the returned list does not change the
// order until it is handed to `applyWorkingRows`. A row out of range gives an empty list. Deleted
// rows are left out.
QList<CourseOrder::WorkRow> CourseOrder::workingRows(int row) const
{
    QList<WorkRow> out;
    Cursor& l = lines();
    if (row < 1 || row > l.reccount())
        return out;
    const int key = wholeOf(l.valueAt(row - 1, l.fieldIndex(QStringLiteral("pkno"))));
    Cursor& c = *m_rows;
    auto at = [&c](int r, const char* f) { return c.valueAt(r, c.fieldIndex(QLatin1String(f))); };
    for (int r = 0; r < c.reccount(); ++r)
        if (c.state(r) != RowState::Deleted && wholeOf(at(r, "pkno")) == key)
            out.append({codeOf(at(r, "cono")), decimalOf(at(r, "tradeqty")), textOf(at(r, "bomrem")), decimalOf(at(r, "foday")),
                        at(r, "nextdate").toDate(), at(r, "lastdate").toDate(), decimalOf(at(r, "shipqty")), wholeOf(at(r, "clsmark")) == 1});
    return out;
}

// Unfolds the line's course into the items listed for it in `oi.cobitem`, multiplied by the line's
// quantity: an item with `bomqty` 2 on a line of 5 gives 10. Nothing is written here; the result
// is a proposal in the form `applyWorkingRows` takes. A course without items gives an empty list,
// which is not an error.
Result<QList<CourseOrder::WorkRow>> CourseOrder::packageRows(int row)
{
    Cursor& l = lines();
    const QString cono = row >= 1 && row <= l.reccount() ? codeOf(l.valueAt(row - 1, l.fieldIndex(QStringLiteral("cono")))) : QString();
    if (cono.isEmpty())
        return Result<QList<WorkRow>>::fail(industryCaption(m_g, QStringLiteral("S 療程代號不可空白,請輸入!")));
    const Decimal quantity = decimalOf(l.valueAt(row - 1, l.fieldIndex(QStringLiteral("tradeqty"))));
    auto q = m_session.store().exec(QStringLiteral("SELECT cono, bomqty, bomrem FROM oi.cobitem WHERE bcono = :c ORDER BY cono"),
                                    {{QStringLiteral("c"), cono}});
    if (!q)
        return q.status();
    QList<WorkRow> out;
    while (q->next())
        out.append({codeOf(q->value(0)), decimalOf(q->value(1)) * quantity, textOf(q->value(2)), Decimal(0), {}, {}, Decimal(0), false});
    return out;
}

// Joins name, "x", quantity and unit for each row, each followed by six blanks, the last one
// included. The quantity is rounded to the document's quantity decimals. The text is cut at 150
// characters, so a long list loses its end, not the whole text.
QString CourseOrder::contentText(const QList<WorkRow>& rows)
{
    const int decimals = trade::documentDecimals(m_g).quantity;
    QString text;
    for (const WorkRow& w : rows) {
        const auto [name, unit] = courseNameUnit(w.cono);
        text += name + u'x' + w.quantity.rounded(decimals).toString(decimals).trimmed() + unit + QString(6, u' ');
    }
    return text.left(150);
}

// Takes an edited list back into the order in two passes: `setLineRows` settles which courses
// exist and in what quantity, then the loop adds the fields it does not carry. The second pass
// runs only after the first has accepted the list, so a refused list changes none of these fields.
Status CourseOrder::applyWorkingRows(int row, QList<WorkRow> rows, const QString& rem1)
{
    // A row with a blank course or quantity 0 counts as taken out. If that course has a balance
    // row, `setLineRows` deletes it, or refuses when sessions were used.
    rows.removeIf([](const WorkRow& w) { return codeOf(w.cono).isEmpty() || w.quantity.isZero(); });
    QList<LineRow> wanted;
    for (const WorkRow& w : rows)
        wanted.append({codeOf(w.cono), w.quantity, w.bomrem});
    if (Status s = setLineRows(row, wanted); !s)
        return s;
    Cursor& l = lines();
    const int key = wholeOf(l.valueAt(row - 1, l.fieldIndex(QStringLiteral("pkno"))));
    Cursor& c = *m_rows;
    // Unless this setting is "1", the list's `nextdate` is ignored and the balance row keeps the
    // date it has.
    const bool datesTyped = m_g.getmark(m360_nextdate, 1) == u"1";
    for (int r = 0; r < c.reccount(); ++r) {
        if (c.state(r) == RowState::Deleted || wholeOf(c.valueAt(r, c.fieldIndex(QStringLiteral("pkno")))) != key)
            continue;
        const QString cono = codeOf(c.valueAt(r, c.fieldIndex(QStringLiteral("cono"))));
        // Rows are matched by course code, not by position, because `setLineRows` may have kept,
        // appended and deleted rows in an order unlike that of the list.
        for (const WorkRow& w : rows) {
            if (codeOf(w.cono) != cono)
                continue;
            if (Status s = setIfChanged(c, r, QStringLiteral("foday"), QVariant::fromValue(w.foday), true); !s)
                return s;
            if (Status s = setIfChanged(c, r, QStringLiteral("clsmark"), w.closed ? 1 : 0, true); !s)
                return s;
            if (datesTyped)
                if (Status s = setIfChanged(c, r, QStringLiteral("nextdate"), w.nextdate); !s)
                    return s;
        }
    }
    // The line's text is written from the list after the blank and zero rows were taken out, so it
    // names what the line now holds.
    if (Status s = setIfChanged(l, row - 1, QStringLiteral("rem"), contentText(rows)); !s)
        return s;
    return setIfChanged(l, row - 1, QStringLiteral("rem1"), rem1.left(150));
}

// Appends an instalment after the highest number present: after 1 and 2 it becomes 3, and `paynum`
// is the same number as text. Its `pkno` comes from a counter of its own, `imaxno2`, apart from
// the line keys in `imaxno`. Receipt rows refer to an instalment by order and `pkno`, so the key
// must not be given out twice.
Status CourseOrder::addInstalment(const Decimal& amount, const QDate& date)
{
    int lineNo = 0;
    for (int r = 0; r < m_pays->reccount(); ++r)
        if (m_pays->state(r) != RowState::Deleted)
            lineNo = std::max(lineNo, wholeOf(m_pays->valueAt(r, m_pays->fieldIndex(QStringLiteral("line_no")))));
    const int key = wholeOf(header().value(QStringLiteral("imaxno2"))) + 1;
    if (Status s = header().setValue(QStringLiteral("imaxno2"), key); !s)
        return s;
    if (Status s = m_pays->appendBlank(); !s)
        return s;
    return m_pays->setValues({{QStringLiteral("line_no"), lineNo + 1},
                              {QStringLiteral("paynum"), QString::number(lineNo + 1)},
                              {QStringLiteral("pamount"), dec(amount)},
                              {QStringLiteral("ppaydate"), date},
                              {QStringLiteral("pkno"), key}});
}

Result<CourseOrder::CustomerAnswer> CourseOrder::customerLeft(const QString& typed)
{
    return takeCustomer(m_session.store(), m_g, header(), typed, m353_expchkorder);
}

// Looks for the typed text as a customer code first and, if the setting allows, as a card number.
// It writes the customer found into the given header. A failed status means a query or a write
// failed; what the user should be told travels in the answer's text. Blank input is accepted and
// leaves the header as it is.
Result<CourseOrder::CustomerAnswer> takeCustomer(Store& st, const core::Globals& g, Cursor& header, const QString& typed, int checkSetting)
{
    using CustomerAnswer = CourseOrder::CustomerAnswer;
    const bool english = g.english();
    const QString value = typed.trimmed();
    if (value.isEmpty())
        return CustomerAnswer{};
    // The customer by its key as stored (a number stored after a blank too).
    auto onFile = core::codeOnFile(st, QStringLiteral("st.ctm"), QStringLiteral("ctmno"), value);
    if (!onFile)
        return onFile.status();
    // If no stored key matches, the typed text itself is tried as the code; the query below then
    // finds nothing and the card number is next.
    const QString key = onFile->value_or(value);
    auto byCode = st.exec(QStringLiteral("SELECT ctmno, enddate FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), key}});
    if (!byCode)
        return byCode.status();
    if (byCode->next()) {
        // Written only when it differs, so entering the same customer again does not mark the
        // header as changed.
        if (codeOf(header.value(QStringLiteral("ctmno"))) != key)
            if (Status s = header.setValue(QStringLiteral("ctmno"), key); !s)
                return s;
        const QString validity = g.getNmark(QStringLiteral("4"), trade::m4_400_validity, 1);
        // The check needs both settings: `checkSetting` at "1" and a validity setting above "0".
        // An end date equal to today still passes, because the test is `<`. The customer is
        // already in the header at this point.
        const QDate end = byCode->value(1).toDate();
        // A customer without a validity date counts as expired.
        if (g.getmark(checkSetting, 1) == u"1" && validity > u"0" && (!end.isValid() || end < g._xtoday)) {
            const QString text = store::uiText(english, "S該客戶資格已超過有效日期", "SThe customer's validity has expired");
            // The flag is false when the validity setting is "2" and true for the other values
            // above "0"; the text is the same for both.
            return CustomerAnswer{validity != u"2", text};
        }
        return CustomerAnswer{};
    }
    if (g.getNmark(QStringLiteral("4"), trade::m4_399_cardno, 1) == u"0")
        return CustomerAnswer{false, QStringLiteral("S") + store::uiText(english, "此資料不在檔內", "Not on file")};
    // MIN picks the lowest code when several customers share a card, and returns NULL when none
    // has it.
    auto byCard = st.scalar(QStringLiteral("SELECT MIN(ctmno) FROM st.ctm WHERE cardno = :c"), {{QStringLiteral("c"), value}});
    if (!byCard)
        return byCard.status();
    const QString code = byCard->isNull() ? QString() : textOf(*byCard);
    // Also written when no card matched: the header's customer then becomes blank, so the text
    // that was typed does not remain as a customer code.
    if (Status s = header.setValue(QStringLiteral("ctmno"), code); !s)
        return s;
    return CustomerAnswer{false, code.isEmpty() ? store::uiText(english, "S資料不在檔內", "SNot on file") : QString()};
}

Status CourseOrder::currencyLeft() { return trade::rateFromCurrency(m_session.store(), header()); }

// Each line rounded to the amount decimals before they are summed.
Decimal CourseOrder::linesAmount() const
{
    // The rounding per line can be seen in small sums: at 0 decimals, three lines of 0.4 add up to
    // 0, while rounding their sum of 1.2 would give 1.
    const int decimals = trade::documentDecimals(m_g).amount;
    Cursor& l = lines();
    Decimal amount(0);
    for (int r = 0; r < l.reccount(); ++r)
        if (l.state(r) != RowState::Deleted)
            amount += trade::lineAmount(decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("tradeqty")))),
                                        decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("saleprice")))), decimals);
    return amount;
}

// Provisional totals. If tax is not typed by hand and is added on top, it is 5 percent kept to 4
// decimals: an amount of 1010 gives tax 50.5 and total 1060.5. Other tax types show 0.
// `recomputeTotals` replaces these figures by the rounded ones, and `save` goes through it before
// writing.
Status CourseOrder::liveTotals()
{
    const Decimal amount = linesAmount();
    const int taxType = wholeOf(header().value(QStringLiteral("taxmark")));
    // Where the tax may be typed (2:121 "1") the box holds what was typed:
    // an unrounded figure written there would be saved as if typed.
    const bool typed = m_g.get2mark(trade::m2_121_typedtax, 1) == u"1";
    const Decimal tax = typed ? trade::taxOf(m_g, taxType, amount, decimalOf(header().value(QStringLiteral("tax"))))
        : taxType == trade::TaxAdded ? (amount * Decimal(5)).divided(Decimal(100), 4)
                                     : Decimal(0);
    return header().setValues({{QStringLiteral("amount"), dec(amount)}, {QStringLiteral("tax"), dec(tax)}, {QStringLiteral("tamount"), dec(amount + tax)}});
}

// With tax included the line prices already contain it, so an amount of 1050 is also the total.
// With tax added, an amount of 1000 and a tax of 50 make 1050. The header's present tax is handed
// to `taxOf` along with the amount.
Decimal CourseOrder::totalFromLines() const
{
    const Decimal amount = linesAmount();
    const int taxType = wholeOf(header().value(QStringLiteral("taxmark")));
    const Decimal tax = trade::taxOf(m_g, taxType, amount, decimalOf(header().value(QStringLiteral("tax"))));
    return taxType == trade::TaxIncluded ? amount : amount + tax;
}

Status CourseOrder::recomputeTotals()
{
    const Decimal amount = linesAmount();
    Cursor& h = header();
    const int taxType = wholeOf(h.value(QStringLiteral("taxmark")));
    const Decimal tax = trade::taxOf(m_g, taxType, amount, decimalOf(h.value(QStringLiteral("tax"))));
    const Decimal total = totalFromLines();
    // Each figure is written only if its value differs. Recomputing an order that did not change
    // therefore leaves the header clean, and `hasPending` does not report edits that nobody made.
    for (const auto& [field, value] : {std::pair{QStringLiteral("amount"), amount}, {QStringLiteral("tax"), tax}, {QStringLiteral("tamount"), total}})
        if (decimalOf(h.value(field)) != value)
            if (Status s = h.setValue(field, dec(value)); !s)
                return s;
    return Status::ok();
}

// Lines without a course or quantity go with their rows; the rest are
// numbered 1, 2, 3 … and carry the header's customer, date and salesperson,
// as the rows and instalments do.
Status CourseOrder::cleanAndStamp()
{
    // The order of the steps matters. Empty lines go first so that they get neither a number nor a
    // default row, missing balance rows are made next so that the stamping below reaches them, and
    // the totals come last, from the lines that remain.
    Cursor& l = lines();
    // Backwards, because `removeLine` deletes at the current position and the rows after it might
    // move up.
    for (int r = l.reccount() - 1; r >= 0; --r) {
        if (l.state(r) == RowState::Deleted)
            continue;
        if (codeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("cono")))).isEmpty()
            || decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("tradeqty")))).isZero())
            if (Status s = removeLine(r + 1); !s)
                return s;
    }
    // Every line has its key, and a line without balance rows of its own
    // (a copy, a line whose rows were all dropped, a line still on the
    // default row the grid made) gets its default row and the text that
    // tells what it holds: name, "X", quantity, unit. Rows the line already
    // has stay as they are, and so does its text.
    for (int r = 0; r < l.reccount(); ++r) {
        if (l.state(r) == RowState::Deleted)
            continue;
        // The key must exist before the balance rows are looked up. Without it, all lines still at
        // key 0 would seem to share the same rows.
        if (Status s = lineEntered(r + 1); !s)
            return s;
        const int key = wholeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("pkno"))));
        if (!ownRows(key).isEmpty() && !holdsDefaultRow(key))
            continue;
        if (Status s = renewDefaultRow(r + 1); !s)
            return s;
        const Decimal quantity = decimalOf(l.valueAt(r, l.fieldIndex(QStringLiteral("tradeqty"))));
        const auto [name, unit] = courseNameUnit(codeOf(l.valueAt(r, l.fieldIndex(QStringLiteral("cono")))));
        const int decimals = trade::documentDecimals(m_g).quantity;
        if (Status s = setIfChanged(l, r, QStringLiteral("rem"), QString(name + u'X' + quantity.rounded(decimals).toString(decimals).trimmed() + unit)); !s)
            return s;
    }
    // The header's values and each set's columns, looked up once for all its rows.
    Cursor& h = header();
    // Converted to a QDate so that `setIfChanged` compares days. As another type it would be
    // compared as text, and a mere difference in format could mark every row as changed.
    const QVariant date = h.value(QStringLiteral("datadate")).toDate();
    const QVariant curtype = h.value(QStringLiteral("curtype")), exrate = h.value(QStringLiteral("exrate"));
    const int lineNoAt = l.fieldIndex(QStringLiteral("line_no")), curtypeAt = l.fieldIndex(QStringLiteral("curtype")),
              exrateAt = l.fieldIndex(QStringLiteral("exrate"));
    int n = 0;
    for (int r = 0; r < l.reccount(); ++r) {
        if (l.state(r) == RowState::Deleted)
            continue;
        if (Status s = setIfChanged(l, r, lineNoAt, ++n, true); !s)
            return s;
        if (Status s = setIfChanged(l, r, curtypeAt, curtype); !s)
            return s;
        if (Status s = setIfChanged(l, r, exrateAt, exrate, true); !s)
            return s;
    }
    QList<QVariant> stamped;
    for (const QString& f : kStampedText)
        stamped.append(h.value(f));
    // The copies have to agree with the header because other queries read them without it;
    // `courseBalances`, for one, finds a customer's rows by the `ctmno` on the balance row.
    for (Cursor* c : {&l, m_rows, m_pays}) {
        QList<int> stampedAt;
        for (const QString& f : kStampedText)
            stampedAt.append(c->fieldIndex(f));
        const int dateAt = c->fieldIndex(QStringLiteral("datadate"));
        for (int r = 0; r < c->reccount(); ++r) {
            if (c->state(r) == RowState::Deleted)
                continue;
            for (qsizetype i = 0; i < stampedAt.size(); ++i)
                if (Status s = setIfChanged(*c, r, stampedAt[i], stamped[i]); !s)
                    return s;
            if (Status s = setIfChanged(*c, r, dateAt, date); !s)
                return s;
        }
    }
    // Needed once more here, since lines may have been removed without a later edit bringing the
    // totals up to date.
    return recomputeTotals();
}

// Checks the customer, previews a new order's number again, tidies the buffers, and then lets the
// document set write. Balance rows, instalments and the sales document are written within
// `m_set->save()` by the effects callback. The result is the order's number as saved. A failure
// before or during the write returns without reading the rows again, so the entry stays on screen.
Result<QString> CourseOrder::save()
{
    const bool english = m_g.english();
    if (textOf(header().value(QStringLiteral("ctmno"))).isEmpty())
        return Result<QString>::fail(store::uiText(english, "X 客戶編號未輸入", "X The customer is not entered"));
    if (header().state() == RowState::Appended)
        if (Status s = dateLeft(); !s)
            return s;
    if (Status s = cleanAndStamp(); !s)
        return s;
    // Remembered because saving can move the header, which runs `followHeader` through the signal.
    const int followed = m_followed;
    auto saved = m_set->save();
    if (!saved)
        return saved;
    // The default rows are stored now and count as the line's own rows from here on.
    m_defaultRows.clear();
    // The rows were written inside the save; they are read again as stored
    // (with what other stations used meanwhile), unless following the
    // header to the stored order has just done so.
    for (Cursor* c : {m_rows, m_pays}) {
        // Both conditions are needed: `followHeader` passes over a set that still has pending
        // edits, so its having run does not prove that this set was read again.
        if (m_followed != followed && !c->hasPending())
            continue;
        c->revert(true);
        if (Status s = c->requery(); !s)
            return Result<QString>::fail(s.message());
    }
    return saved;
}

// Turns the stored order into a sales document and returns the document's number. It works from
// the tables, not from the buffers, so an order with unsaved edits is refused at the start.
Result<QString> CourseOrder::convert()
{
    const bool english = m_g.english();
    if (hasPending() || !header().hasCurrent() || header().state() == RowState::Appended)
        return Result<QString>::fail(store::uiText(english, "S 新增或修改狀態，無法轉銷貨單", "S An order being entered cannot be converted"));
    const QString setting = m_g.getmark(core::m241_outpmode, 1);
    // An empty setting counts as '0'. Modes '0', '2' and '3' go on; '1' and anything above '3' are
    // refused, as the document's number has to come from the program here.
    const QChar mode = setting.isEmpty() ? QChar(u'0') : setting.at(0);
    if (mode == u'1' || mode > u'3')
        return Result<QString>::fail(store::uiText(english, "S使用此功能，銷貨單號不可為自訂", "S Sales documents must be numbered automatically for this"));
    const QString number = textOf(header().value(QStringLiteral("salcno")));
    Store& st = m_session.store();
    // Both variables live outside the lambda because it may run more than once. Each run sets them
    // again before they matter, so the values of the last attempt are the ones used below.
    QString made;
    bool refused = false;   // the order's own refusals, told as they stand
    // The save's retrying transaction: a deadlock on the server runs the
    // conversion again whole, the number taken again with it.
    const Status converted = store::runSaveTransaction(st, [&]() -> Status {
        // The locks are taken before the order is read, so the link and the line count tested
        // below still hold when the document is written.
        if (Status s = st.lockTables({QStringLiteral("oi.cosalc"), QStringLiteral("oi.cositem"), QStringLiteral("st.outp"),
                                      QStringLiteral("st.opitem"), QStringLiteral("st.dgoods")});
            !s)
            return s;
        const QVariantMap n{{QStringLiteral("n"), number}};
        auto stored = st.exec(QStringLiteral("SELECT h.tradeno, (SELECT COUNT(*) FROM st.outp o WHERE o.tradeno = h.tradeno),"
                                             " (SELECT COUNT(*) FROM oi.cositem i WHERE i.salcno = h.salcno) FROM oi.cosalc h WHERE h.salcno = :n"),
                              n);
        if (!stored)
            return stored.status();
        // True only while the order's own conditions are tested. A failure in that stretch is
        // shown with its own text; one before or after it gets the general message that the save
        // failed, with the reason on a second line.
        refused = true;
        if (!stored->next())
            return Status::fail(store::uiText(english, "S 此訂單已被刪除", "S The order was deleted"));
        const QString linked = textOf(stored->value(0));
        // A link alone does not refuse. If `tradeno` names a document that no longer exists, the
        // count is 0 and the order can be converted again.
        if (!linked.isEmpty() && stored->value(1).toInt() > 0)
            return Status::fail(store::uiText(english, "S 請先刪除銷貨單%1才可重轉", "S Delete sales document %1 before converting again").arg(linked));
        if (stored->value(2).toInt() == 0)
            return Status::fail(store::uiText(english, "S 此訂單無明細,無法轉銷貨單", "S The order has no lines to convert"));
        refused = false;
        // A vanished document's number is not used again: the sale takes its next one.
        auto sale = makeSalesDocument(st, number, QString(), m_g._xtoday);
        if (!sale)
            return sale.status();
        made = *sale;
        return Status::ok();
    });
    // A write that failed is told in the conversion's own words (its trailing
    // blank included), the reason under them.
    if (!converted)
        return refused ? converted
                       : Status::fail(store::uiText(english, "S 存檔不成功,請重存! ", "S The save failed; please save again! ") + u'\n'
                                      + converted.message());
    // Reads the order again, because the new `tradeno` was written straight to the table and the
    // header's buffer does not have it yet.
    if (Status s = goTo(number); !s)
        return s;
    return made;
}

// Empty text means there is nothing to tell. The notice appears only when the linked document
// carries a voucher number. It does not stop the edit; the caller decides how to show it. MIN
// returns NULL if the document is gone, which counts as no voucher.
Result<QString> CourseOrder::editNotice()
{
    const QString tradeno = header().hasCurrent() ? textOf(header().value(QStringLiteral("tradeno"))) : QString();
    if (tradeno.isEmpty())
        return QString();
    auto accno = m_session.store().scalar(QStringLiteral("SELECT MIN(accno) FROM st.outp WHERE tradeno = :t"), {{QStringLiteral("t"), tradeno}});
    if (!accno)
        return accno.status();
    if (textOf(*accno).isEmpty())
        return QString();
    return store::uiText(m_g.english(), "S 銷貨單 %1 已拋轉傳票 %2,修改不可變更銷貨單的內容",
                         "S Sales document %1 is posted in voucher %2; changes that reach it will not be saved")
        .arg(tradeno, textOf(*accno));
}

// The earlier form's order is frozen while the document it was converted
// into exists.
Status CourseOrder::refusedFrozen(Store& st, const QString& number, bool deleting)
{
    // The current form is not frozen, because its saves keep the document in step through
    // `syncSalesDocument`. For the earlier form the join asks for an existing document, so
    // deleting the document frees the order even while the link is still filled.
    if (m_form != OrderForm::Earlier)
        return Status::ok();
    auto doc = st.scalar(QStringLiteral("SELECT MIN(o.tradeno) FROM oi.cosalc h JOIN st.outp o ON o.tradeno = h.tradeno WHERE h.salcno = :n"),
                         {{QStringLiteral("n"), number}});
    if (!doc)
        return doc.status();
    if (doc->isNull() || textOf(*doc).isEmpty())
        return Status::ok();
    return Status::fail(QStringLiteral("S 請先刪除銷貨單") + textOf(*doc)
                        + (deleting ? QStringLiteral("才可刪除此單據") : QStringLiteral("才可修改此單據")));
}

// Asked before editing starts. A new entry passes at once, since it has no stored document. The
// number is taken from `oldValue`, the key under which the order is stored, whatever the buffer
// holds now.
Status CourseOrder::mayEdit()
{
    if (!header().hasCurrent() || header().state() == RowState::Appended)
        return Status::ok();
    return refusedFrozen(m_session.store(), textOf(header().oldValue(QStringLiteral("salcno"))), false);
}

// Lets a screen refuse before it asks for confirmation. The same two tests run again in
// `removeDependents`, within the delete, because another station may have used a session or
// collected money in between.
Status CourseOrder::mayDelete()
{
    if (!header().hasCurrent() || header().state() == RowState::Appended)
        return Status::ok();
    if (Status s = refusedFrozen(m_session.store(), textOf(header().oldValue(QStringLiteral("salcno"))), true); !s)
        return s;
    return guardDelete(m_session.store(), textOf(header().oldValue(QStringLiteral("salcno"))));
}

Status CourseOrder::remove()
{
    // A new entry has nothing stored, so removing it only means dropping the buffers.
    if (header().state() == RowState::Appended) {
        undo();
        return Status::ok();
    }
    // The flag is what makes the effects callback delete the dependents. It is reset at once,
    // before any return, or a later save could delete the rows it should keep.
    m_removing = true;
    const Status s = m_set->remove();
    m_removing = false;
    // `followHeader` runs whether or not the delete worked, but its error is returned only when
    // the delete succeeded. Otherwise the reason for the failed delete is the one reported.
    if (Status f = followHeader(); s && !f)
        return f;
    return s;
}

void CourseOrder::undo()
{
    // The balance rows and instalments are reverted before the document set. Undoing the header
    // can trigger `followHeader`, which skips a set with pending edits, so the old rows would
    // otherwise stay on screen.
    m_defaultRows.clear();
    m_rows->revert(true);
    m_pays->revert(true);
    m_set->undo();
    [[maybe_unused]] const Status s = followHeader();
}

// Inside the save's transaction, after the header and lines are written.
Status CourseOrder::writeDependents(Store& st, const QString& number)
{
    // The order's number is final only here, and it can differ from the one previewed on screen,
    // so every row that is kept gets it now. Rows that already carry it stay clean and are not
    // written.
    for (Cursor* c : {m_rows, m_pays})
        for (int r = 0; r < c->reccount(); ++r)
            if (c->state(r) != RowState::Deleted)
                if (Status s = setIfChanged(*c, r, QStringLiteral("salcno"), number); !s)
                    return s;
    // All guards come before the updates: they compare the buffers with what is stored, and after
    // `tableupdate` the stored values would already be the new ones.
    if (Status s = guardUsed(st, number); !s)
        return s;
    // An instalment a receipt collected on is never dropped with the plan.
    if (Status s = guardCollected(st, m_g, *m_pays, number); !s)
        return s;
    // Converted at another station meanwhile: the earlier form's order is frozen now.
    if (Status s = refusedFrozen(st, number, false); !s)
        return s;
    if (Status s = m_rows->tableupdate(true, false); !s)
        return s;
    if (Status s = m_pays->tableupdate(true, false); !s)
        return s;
    // The sales document follows the order only when this setting is exactly "0"; with any other
    // value, blank included, the save ends here.
    if (m_g.getmark(m340_cosalcsale, 1) != u"0")
        return Status::ok();
    if (m_form == OrderForm::Current)
        return syncSalesDocument(st, number);
    // The earlier form converts an order not linked to a document once, in
    // the save's own transaction, and never touches the document again (a
    // vanished one is made anew by hand, "銷貨").
    auto stored = st.exec(QStringLiteral("SELECT h.tradeno, (SELECT COUNT(*) FROM oi.cositem i WHERE i.salcno = h.salcno)"
                                         " FROM oi.cosalc h WHERE h.salcno = :n"),
                          {{QStringLiteral("n"), number}});
    if (!stored)
        return stored.status();
    // Nothing is made for an order without lines or for one that already has a link, even if the
    // document behind the link is gone.
    if (!stored->next() || stored->value(1).toInt() == 0 || !textOf(stored->value(0)).isEmpty())
        return Status::ok();
    return makeSalesDocument(st, number, QString(), m_g._xtoday).status();
}

// A balance row may not lose sessions that were used: the used quantity is
// read as stored now, so a service saved at another station counts.
Status CourseOrder::guardUsed(Store& st, const QString& number)
{
    Cursor& c = *m_rows;
    const int pk = c.fieldIndex(QStringLiteral("pkno")), co = c.fieldIndex(QStringLiteral("cono")),
              qty = c.fieldIndex(QStringLiteral("tradeqty"));
    for (int r = 0; r < c.reccount(); ++r) {
        // Unchanged rows cannot lower anything, and appended ones are not stored yet, so neither
        // can have stored sessions to lose.
        const RowState state = c.state(r);
        if (state == RowState::Clean || state == RowState::Appended)
            continue;
        const Decimal bought = state == RowState::Deleted ? Decimal(0) : decimalOf(c.valueAt(r, qty));
        // Keeping or raising the quantity needs no query. Only a lowered or deleted row is looked
        // up.
        if (state == RowState::Changed && bought >= decimalOf(c.oldValueAt(r, qty)))
            continue;
        const QString cono = codeOf(c.oldValueAt(r, co));
        // Looked up under the row's old key and course, the values it is stored under. Example: 10
        // were bought, 5 used when the order was opened, and the quantity is lowered to 6. If
        // another station has used 2 more since, the query returns 7, and 7 > 6 refuses the save.
        auto used = st.scalar(QStringLiteral("SELECT COALESCE(SUM(shipqty), 0) FROM oi.cositem2 WHERE salcno = :n AND pkno = :k AND cono = :c"),
                              {{QStringLiteral("n"), number}, {QStringLiteral("k"), wholeOf(c.oldValueAt(r, pk))}, {QStringLiteral("c"), cono}});
        if (!used)
            return used.status();
        const Decimal shipped = decimalOf(*used);
        if (shipped > bought)
            return Status::fail(industryCaption(m_g, store::uiText(m_g.english(), "X 療程 %1 已使用 %2,不可刪除或減少為 %3",
                                              "X Course %1 has %2 used; it cannot be removed or lowered to %3"))
                                    .arg(cono, shipped.toString(), bought.toString()));
    }
    return Status::ok();
}

// Looks for the first obstacle in a fixed order: a used session, a collected instalment, then a
// posted or settled document. The sort orders make the course or instalment named in the message
// predictable. An order without a linked document passes the last test.
Status CourseOrder::guardDelete(Store& st, const QString& number)
{
    const bool english = m_g.english();
    auto used = st.exec(QStringLiteral("SELECT cono, shipqty FROM oi.cositem2 WHERE salcno = :n AND shipqty <> 0 ORDER BY pkno"),
                        {{QStringLiteral("n"), number}});
    if (!used)
        return used.status();
    if (used->next())
        return Status::fail(industryCaption(m_g, store::uiText(english, "X 療程 %1 已使用,不可刪除", "X Course %1 has sessions used; the order cannot be deleted"))
                                .arg(textOf(used->value(0))));
    auto paid = st.exec(QStringLiteral("SELECT paynum FROM oi.coscpay WHERE salcno = :n AND moneypay <> 0 ORDER BY line_no"),
                        {{QStringLiteral("n"), number}});
    if (!paid)
        return paid.status();
    if (paid->next())
        return Status::fail(store::uiText(english, "X 第 %1 期已收款,不可刪除", "X Instalment %1 is collected; the order cannot be deleted")
                                .arg(textOf(paid->value(0))));
    auto doc = st.scalar(QStringLiteral("SELECT o.tradeno FROM st.outp o JOIN oi.cosalc h ON h.tradeno = o.tradeno WHERE h.salcno = :n"),
                         {{QStringLiteral("n"), number}});
    if (!doc)
        return doc.status();
    return doc->isNull() ? Status::ok() : refusedSettledDocument(st, english, textOf(*doc));
}

// Shared by deleting an order and by dropping the document of an emptied one. A document that does
// not exist has nothing to protect and passes. The voucher is tested first, so a document that is
// both posted and paid is reported as posted.
Status refusedSettledDocument(Store& st, bool english, const QString& tradeno)
{
    auto doc = st.exec(QStringLiteral("SELECT accno, moneypay, discount, (SELECT COUNT(*) FROM st.cashtra c WHERE c.tradeno = o.tradeno)"
                                      " FROM st.outp o WHERE o.tradeno = :t"),
                       {{QStringLiteral("t"), tradeno}});
    if (!doc)
        return doc.status();
    if (!doc->next())
        return Status::ok();
    if (!textOf(doc->value(0)).isEmpty())
        return Status::fail(store::uiText(english, "X 銷貨單 %1 已拋轉傳票 %2,不可刪除", "X Sales document %1 is posted in voucher %2; it cannot be deleted")
                                .arg(tradeno, textOf(doc->value(0))));
    // Any one sign of settlement is enough: a receipt row naming the document, money on it, or a
    // discount. A document with `moneypay` 0 and a discount of 50 is therefore refused as well.
    if (doc->value(3).toInt() > 0 || !decimalOf(doc->value(1)).isZero() || !decimalOf(doc->value(2)).isZero())
        return Status::fail(store::uiText(english, "X 銷貨單 %1 已收款,不可刪除", "X Sales document %1 is settled; it cannot be deleted").arg(tradeno));
    return Status::ok();
}

// Runs inside the delete's transaction, so a refusal or error here stops the whole delete. The
// guards come first, then the sales document, then the rows that belong to the order.
Status CourseOrder::removeDependents(Store& st, const QString& number)
{
    if (Status s = refusedFrozen(st, number, true); !s)
        return s;
    if (Status s = guardDelete(st, number); !s)
        return s;
    // Read from the table and not from the buffer, so a document linked at another station
    // meanwhile is dropped too.
    auto tradeno = st.scalar(QStringLiteral("SELECT tradeno FROM oi.cosalc WHERE salcno = :n"), {{QStringLiteral("n"), number}});
    if (!tradeno)
        return tradeno.status();
    // The earlier form's document is gone already (it refuses otherwise).
    if (!textOf(*tradeno).isEmpty() && m_form == OrderForm::Current)
        if (Status s = dropSalesDocument(st, number, textOf(*tradeno)); !s)
            return s;
    // Deleted by order number directly in the tables, not through the cursors, so rows stored
    // after this screen was loaded go as well.
    for (const char* table : {"oi.cositem2", "oi.coscpay"})
        if (Status s = st.run(QStringLiteral("DELETE FROM %1 WHERE salcno = :n").arg(QLatin1String(table)), {{QStringLiteral("n"), number}}); !s)
            return s;
    return Status::ok();
}

// Brings the sales document into line with the order just stored. A stored document is dropped
// when the order has no lines, left alone when nothing differs, and rewritten otherwise. Without a
// stored document, one is made if there are lines; if there are none, a link that leads nowhere is
// cleared.
Status CourseOrder::syncSalesDocument(Store& st, const QString& number)
{
    const QVariantMap n{{QStringLiteral("n"), number}};
    // The stored order's link, date, line count and its document's state,
    // read at once: the document's voucher stamp is NULL when no document
    // is stored, '' when it is stored and not posted.
    auto state = st.exec(QStringLiteral("SELECT h.tradeno, h.datadate, (SELECT COUNT(*) FROM oi.cositem i WHERE i.salcno = h.salcno), "
                                        "(SELECT MIN(o.accno) FROM st.outp o WHERE o.tradeno = h.tradeno AND h.tradeno <> '') "
                                        "FROM oi.cosalc h WHERE h.salcno = :n"),
                         n);
    if (!state)
        return state.status();
    if (!state->next())
        return Status::ok();
    const QString tradeno = textOf(state->value(0));
    // The first ten characters are the day in ISO form, so a time part after it does not make the
    // date invalid.
    const QDate date = QDate::fromString(textOf(state->value(1)).left(10), Qt::ISODate);
    const bool hasLines = state->value(2).toInt() > 0;
    const QVariant voucher = state->value(3);
    const bool stored = !tradeno.isEmpty() && !voucher.isNull();
    // Read under the save's locks: a posted document is refused by the
    // rewrite, which asks again only then.
    const bool unposted = stored && voucher.toString().trimmed().isEmpty();
    if (stored) {
        if (!hasLines)
            return dropSalesDocument(st, number, tradeno);
        auto differs = documentDiffers(st, number, tradeno);
        if (!differs)
            return differs.status();
        // Stopping here keeps a save that changed nothing the document shows from rewriting it, so
        // such an order can still be saved when its document is already posted.
        if (!*differs)
            return Status::ok();
        return m_sale.rewrite(st, tradeno, saleSource(number, date), true, unposted);
    }
    if (!hasLines)
        return tradeno.isEmpty() ? Status::ok() : st.run(QStringLiteral("UPDATE oi.cosalc SET tradeno = '' WHERE salcno = :n"), n);
    // `tradeno` may still hold the number of a document that has vanished; the new one is then
    // made under that same number. `convert` passes a blank instead and takes the next number.
    return makeSalesDocument(st, number, tradeno, date).status();
}

// A new document for the stored order dated `date`, under `tradeno` or,
// when blank, the next sales number; the order is linked to it.
Result<QString> CourseOrder::makeSalesDocument(Store& st, const QString& number, QString tradeno, const QDate& date)
{
    const bool english = m_g.english();
    const QVariantMap n{{QStringLiteral("n"), number}};
    // A document that already carries the order (made by an earlier form or
    // another station) is not made a second time.
    auto other = st.scalar(QStringLiteral("SELECT MIN(tradeno) FROM st.outp WHERE tradenosc = :n"), n);
    if (!other)
        return other.status();
    if (!textOf(*other).isEmpty())
        return Status::fail(store::uiText(english, "X 銷貨單 %1 已記載此訂單,不可再轉銷貨", "X Sales document %1 already carries this order; it is not converted again")
                                .arg(textOf(*other)));
    if (tradeno.isEmpty()) {
        auto next = m_sale.takeNumber(st, date);
        if (!next)
            return next;
        tradeno = *next;
        // No number means that sales documents are numbered by hand, and a document cannot be
        // written without one.
        if (tradeno.isEmpty())
            return Status::fail(store::uiText(english, "X 銷貨單號由使用者輸入,無法自動轉銷貨", "X Sales documents are numbered by hand; the order cannot be converted"));
    }
    // Document first, link second, both in the transaction the caller has open. If the link cannot
    // be written, the returned failure takes the document back with it.
    if (Status s = m_sale.write(st, tradeno, saleSource(number, date)); !s)
        return s;
    if (Status s = st.run(QStringLiteral("UPDATE oi.cosalc SET tradeno = :t WHERE salcno = :n"), {{QStringLiteral("t"), tradeno}, {QStringLiteral("n"), number}});
        !s)
        return s;
    return tradeno;
}

Result<bool> CourseOrder::documentDiffers(Store& st, const QString& number, const QString& tradeno)
{
    const QString built = QLatin1String(kBuiltLines), storedLines = QLatin1String(kStoredLines);
    // Adds three counts: lines the order would produce that are not stored, stored lines the order
    // would not produce, and header fields that disagree. EXCEPT works in one direction, so both
    // are needed: a line deleted from the order shows only in the second. If the quantity on one
    // line goes from 10 to 12, each direction finds one row and the sum is 2.
    const QString sql = QStringLiteral(
                            "SELECT (SELECT COUNT(*) FROM (%1 EXCEPT %2) a) + (SELECT COUNT(*) FROM (%2 EXCEPT %1) b)"
                            " + (SELECT COUNT(*) FROM st.outp o, oi.cosalc h WHERE o.tradeno = :t AND h.salcno = :n"
                            " AND (o.ctmno <> h.ctmno OR o.amount <> h.amount OR o.tax <> h.tax OR o.tamount <> h.tamount"
                            " OR o.taxmark <> h.taxmark OR o.salesno <> h.salesno OR o.curtype <> h.curtype OR o.exrate <> h.exrate"
                            " OR o.deptno <> h.deptno OR o.caseno <> h.caseno))")
                            .arg(built, storedLines);
    auto count = st.scalar(sql, {{QStringLiteral("n"), number}, {QStringLiteral("t"), tradeno}});
    if (!count)
        return count.status();
    return count->toInt() > 0;
}

// The sale as the stored order decides it. A rebuild keeps the document's
// number, date, account month, receipts, discount and marks: only what the
// order decides is written again.
trade::SaleSource CourseOrder::saleSource(const QString& number, const QDate& date) const
{
    trade::SaleSource s;
    s.from = QStringLiteral("oi.cosalc h WHERE h.salcno = :n");
    // The earlier form leaves `tradenosc` blank on its documents and the current one writes the
    // order's number there. `checkCourseLedger` accepts both.
    s.header = {{"salcno", QStringLiteral("h.salcno"), true},
                {"tradenosc", QStringLiteral("CASE WHEN :earlier = 1 THEN '' ELSE h.salcno END"), true},
                {"tradedate", QStringLiteral(":d"), true}};
    // These are the same ten fields that `documentDiffers` compares. A field added only here would
    // not trigger a rewrite when it alone changed.
    for (const char* f : {"ctmno", "taxmark", "amount", "tax", "tamount", "salesno", "curtype", "exrate", "deptno", "caseno"})
        s.header.append({f, QStringLiteral("h.") + QLatin1String(f)});
    // The goods code is worked out as in `kBuiltLines`: the course's `goodno`, or the course code
    // when that is blank. If the two went apart, every save would see a difference and rewrite the
    // document.
    s.lines = QStringLiteral("SELECT i.salcno AS salcno, i.line_no AS line_no, COALESCE(NULLIF(c.goodno, ''), i.cono) AS goodno,"
                             " i.saleprice AS saleprice, i.tradeqty AS tradeqty, i.discrate AS discrate, i.saleprice2 AS saleprice2,"
                             " i.rem AS rem, i.shipdate AS shipdate"
                             " FROM oi.cositem i LEFT JOIN oi.course c ON c.cono = i.cono WHERE i.salcno = :n");
    // These names have to match the column aliases of the SELECT above.
    s.lineFields = {QStringLiteral("salcno"), QStringLiteral("line_no"), QStringLiteral("goodno"), QStringLiteral("saleprice"),
                    QStringLiteral("tradeqty"), QStringLiteral("discrate"), QStringLiteral("saleprice2"), QStringLiteral("rem"),
                    QStringLiteral("shipdate")};
    s.params = {{QStringLiteral("n"), number}, {QStringLiteral("d"), date}, {QStringLiteral("earlier"), m_form == OrderForm::Earlier ? 1 : 0}};
    return s;
}

// The order emptied or deleted: its document goes with its stock and
// credit given back, unless it is posted or settled (a receipt, a discount
// or money on it would be left naming a document that is gone).
Status CourseOrder::dropSalesDocument(Store& st, const QString& number, const QString& tradeno)
{
    // The refusal is tested before anything is dropped. Clearing the link comes last and matters
    // for an order that lives on without lines, as a later save would otherwise find the number of
    // a document that is gone.
    if (Status s = refusedSettledDocument(st, m_g.english(), tradeno); !s)
        return s;
    if (Status s = m_sale.drop(st, tradeno); !s)
        return s;
    return st.run(QStringLiteral("UPDATE oi.cosalc SET tradeno = '' WHERE salcno = :n"), {{QStringLiteral("n"), number}});
}

// Writes a whole order for a visit without a screen, using a data session of its own, and returns
// the order's number. Everything stays in buffers until the final `save`, so a failure on any line
// before it leaves nothing stored.
Result<QString> writeVisitOrder(Store& st, core::Globals& g, const VisitOrder& order, const InSave& inSave)
{
    const bool english = g.english();
    // The save brings its own transaction, and `inSave` runs inside it, so the order and the
    // caller's step are stored together or not at all. A caller with a transaction already open is
    // turned away.
    if (st.transactionDepth() != 0)
        return Result<QString>::fail(QStringLiteral("writeVisitOrder: inside an open transaction"));
    if (order.ctmno.trimmed().isEmpty())
        return Result<QString>::fail(store::uiText(english, "X 客戶編號未輸入", "X The customer is not entered"));
    // The order is entered and saved as on its own screen, so it gets what
    // that save gives an order (its sales document under main 340 among it).
    store::DataSession session(st);
    CourseOrder entry(g, session);
    entry.setInSave(inSave);
    if (Status s = entry.open(); !s)
        return s;
    if (Status s = entry.startNew(); !s)
        return s;
    // Set after `startNew`, so the visit's date replaces today's default. The number previewed for
    // today does no harm, because `save` previews it again from the date now in the header.
    if (Status s = entry.header().setValues({{QStringLiteral("datadate"), order.date},
                                             {QStringLiteral("ctmno"), order.ctmno.trimmed()},
                                             {QStringLiteral("salesno"), order.salesno.trimmed()},
                                             {QStringLiteral("remark"), order.remark},
                                             {QStringLiteral("dsalesno"), order.doctor.trimmed()}});
        !s)
        return s;
    for (const VisitOrderLine& l : order.lines) {
        if (Status s = entry.addLine(l.cono, l.quantity, l.price); !s)
            return s;
        Cursor& lines = entry.lines();
        const int row = lines.recno();
        // One balance row per treatment, for the course itself (a package
        // is not unfolded), and the line's text the course's name, "*" and
        // the quantity in whole units.
        if (Status s = entry.setLineRows(row, {{l.cono, l.quantity, QString()}}); !s)
            return s;
        const QString name = entry.courseNameUnit(l.cono).first;
        // `setValue` writes to the current row, so the cursor is put back on this line first.
        if (Status s = lines.go(row); !s)
            return s;
        if (Status s = lines.setValue(QStringLiteral("rem"), QString(name + u'*' + l.quantity.rounded(0).toString(0))); !s)
            return s;
    }
    return entry.save();
}

} // namespace vn::courses
