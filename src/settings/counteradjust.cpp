/*
 * Lets the user look up and change the current number of four dated counters, each row of which
 * belongs to a month or day period held in the leading digits of its number. search() fills the
 * number boxes through searchPeriod(); confirm() gathers boxes and ticks and passes them to
 * writeCounters(). That function first checks the ticked numbers against stored documents, then
 * updates or adds one row per counter. The index into datedCounters() links captions, widgets,
 * search results and edits, so its order must agree throughout.
 */
#include "settings/counteradjust.h"
#include "core/messages.h"

#include "core/numberingkinds.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>

namespace vn::settings {

using store::Result;
using store::Status;

namespace {

// Leaves six serial digits after a four-digit month period, or two after an eight-digit day
// period.
constexpr int kCounterWidth = 10;

// The numbered kind of a counter; the trade kinds join the table at start,
// so a missing one is a program set up without them.
Result<const core::NumberingKind*> kindOf(int i)
{
    const QString name = QLatin1String(datedCounters()[size_t(i)].kind);
    // The lookup answers a null pointer for an unknown kind; turning it into a failure here lets
    // callers dereference the result freely.
    if (const core::NumberingKind* kind = core::numberingKind(name))
        return kind;
    return Result<const core::NumberingKind*>::fail(QStringLiteral("no numbered kind %1").arg(name));
}

// The first row, in stored order, whose number begins with the key.
Result<std::optional<QVariant>> periodRow(store::Store& st, const QString& table, const QString& key)
{
    // The answer has three states: a failed query, an empty optional when the period has no row,
    // or the row's identity. The ordering matches searchPeriod(), so with several rows for a
    // period the one updated is the one the search showed.
    const QString rid = store::Dialect::rowIdentity();
    auto q = st.exec(QStringLiteral("SELECT %1, seqno FROM %2 WHERE substr(seqno, 1, %3) = :k ORDER BY %1 LIMIT 1")
                         .arg(rid, table)
                         .arg(key.size()),
                     {{QStringLiteral("k"), key}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<QVariant>();
    return std::optional<QVariant>(q->value(0));
}

QString letterOf(const core::Globals& g, const core::NumberingKind& kind, bool monthMode)
{
    // Only month numbering puts a letter before the number. A fixed letter of the kind wins;
    // otherwise one character is read from the settings, from a named string or, when letterString
    // is a blank, from the default one. A blank character there trims to no letter.
    if (!monthMode)
        return {};
    if (kind.monthLetter)
        return QString(QLatin1Char(kind.monthLetter));
    const QString name = kind.letterString == ' ' ? QString() : QString(QLatin1Char(kind.letterString));
    return (name.isEmpty() ? g.getmark(kind.letterPos, 1) : g.getNmark(name, kind.letterPos, 1)).trimmed();
}

// The highest serial of the period among the kind's documents (letter +
// period + serial of the counter's length).
Result<qint64> highestOfPeriod(store::Store& st, const core::NumberingKind& kind, const QString& letter,
                               const QString& period, int length)
{
    const QString f = QLatin1String(kind.numberField);
    // With letter "A", period "9101" and length 10, this takes 11-character numbers whose first
    // character is "A" and whose characters 2 to 5 are "9101". Because the lengths are equal,
    // descending text order is also descending numeric order for digit serials.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE substr(%1, 1, %3) = :l AND substr(%1, %4, %5) = :p "
                                    "AND length(%1) = %6 ORDER BY %1 DESC")
                         .arg(f, QLatin1String(kind.documentTable))
                         .arg(letter.size())
                         .arg(letter.size() + 1)
                         .arg(period.size())
                         .arg(letter.size() + length),
                     {{QStringLiteral("l"), letter}, {QStringLiteral("p"), period}});
    if (!q)
        return q.status();
    while (q->next()) {
        // For "A9101000007" the serial is what follows the first five characters, "000007", which
        // reads as 7.
        const QString serial = q->value(0).toString().mid(letter.size() + period.size());
        bool ok = false;
        const qint64 n = serial.toLongLong(&ok);
        // toLongLong also accepts a sign, so the digits are checked one by one. A number with
        // other characters in its serial is passed over, and the next lower one is tried.
        if (ok && std::all_of(serial.begin(), serial.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return n;
    }
    // Zero stands for no usable document in the period, so any serial passes the comparison in
    // writeCounters().
    return qint64(0);
}

} // namespace

// The kinds are names looked up through kindOf(), which supplies the counter table and the
// document table. The functions and the screen below loop to a literal 4, so a change in size must
// be carried through them too.
const std::array<DatedCounter, 4>& datedCounters()
{
    static const std::array<DatedCounter, 4> counters{{
        {"銷貨單號", "outp"}, {"銷退單號", "outback"}, {"進貨單號", "inp"}, {"進退單號", "inpback"}}};
    return counters;
}

Result<std::array<QString, 4>> searchPeriod(store::Store& st, const QString& period, bool monthMode)
{
    std::array<QString, 4> found;
    const int keyLength = monthMode ? 4 : 8;
    // A text too short for the mode is no error: all four results come back blank, just as for a
    // period without rows.
    if (period.size() < keyLength)
        return found;
    // Extra characters are ignored: in month mode "91010101" searches for "9101".
    const QString key = period.left(keyLength);
    for (int i = 0; i < 4; ++i) {
        auto kind = kindOf(i);
        if (!kind)
            return kind.status();
        const QString table = QLatin1String((*kind)->datedTable);
        auto q = st.exec(QStringLiteral("SELECT seqno FROM %1 WHERE substr(seqno, 1, %2) = :k ORDER BY %3 LIMIT 1")
                             .arg(table)
                             .arg(keyLength)
                             .arg(store::Dialect::rowIdentity()),
                         {{QStringLiteral("k"), key}});
        if (!q)
            return q.status();
        if (q->next())
            found[size_t(i)] = q->value(0).toString();
    }
    return found;
}

Status writeCounters(store::Store& st, const core::Globals& g, bool monthMode, const std::array<CounterEdit, 4>& edits,
                     const std::function<bool(const QString&)>& askAdd)
{
    // The period is the first 4 or 8 characters of each number itself, so ticked counters may lie
    // in different periods.
    const int keyLength = monthMode ? 4 : 8;
    // Every ticked number is checked before anything is written.
    std::array<QString, 4> numbers;
    for (int i = 0; i < 4; ++i) {
        const QString caption = QString::fromUtf8(datedCounters()[size_t(i)].caption);
        // Blanks around the number go first, then anything past ten characters is cut off, so the
        // checks below see the text that will be stored.
        const QString number = edits[size_t(i)].number.trimmed().left(kCounterWidth);
        // `numbers` stays empty for a skipped counter, which is how the writing loop knows to
        // leave it alone.
        if (!edits[size_t(i)].tick || number.isEmpty())
            continue;
        // The number must be longer than its period, so at least one serial digit is present: in
        // month mode "9101" is refused and "91011" passes this test.
        if (number.size() <= keyLength
            || !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return Status::fail(store::uiText(g.english(), "%1須為數字(年月或年月日加流水號)", "%1 must be digits (the period and a serial)")
                                    .arg(caption));
        auto numbered = kindOf(i);
        if (!numbered)
            return numbered.status();
        const core::NumberingKind& kind = **numbered;
        const QString period = number.left(keyLength);
        // The length of the entered number decides which documents are compared, since their
        // period and serial must together be just as long.
        auto highest = highestOfPeriod(st, kind, letterOf(g, kind, monthMode), period, int(number.size()));
        if (!highest)
            return highest.status();
        // With 7 the highest serial in use, "9101000006" is refused, while "9101000007" is
        // accepted because an equal serial is allowed.
        if (number.mid(keyLength).toLongLong() < *highest)
            return Status::fail(store::uiText(g.english(), "%1不可小於已使用的單號(本期流水號%2)", "%1 cannot be below a number in use (serial %2 of the period)")
                                    .arg(caption)
                                    .arg(*highest));
        numbers[size_t(i)] = number;
    }
    for (int i = 0; i < 4; ++i) {
        if (numbers[size_t(i)].isEmpty())
            continue;
        auto kind = kindOf(i);
        if (!kind)
            return kind.status();
        const QString table = QLatin1String((*kind)->datedTable);
        // An empty optional means the period has no row yet, which leads to the question and an
        // insert; otherwise the identity selects the single row to update.
        auto row = periodRow(st, table, numbers[size_t(i)].left(keyLength));
        if (!row)
            return row.status();
        // The question comes before the transaction is opened, so none opened here is waiting
        // while the user decides. A refusal skips this counter and the loop goes on with the next.
        if (!row->has_value() && !askAdd(QString::fromUtf8(datedCounters()[size_t(i)].caption)))
            continue;
        // Each counter has its own transaction, so counters committed earlier in the loop keep
        // their new number when a later one fails.
        store::Transaction tx(st);
        if (!tx)
            return tx.status();
        const Status s = row->has_value()
            ? st.run(QStringLiteral("UPDATE %1 SET seqno = :v WHERE %2 = :rid").arg(table, store::Dialect::rowIdentity()),
                     {{QStringLiteral("v"), numbers[size_t(i)]}, {QStringLiteral("rid"), **row}})
            : st.run(QStringLiteral("INSERT INTO %1 (seqno) VALUES (:v)").arg(table), {{QStringLiteral("v"), numbers[size_t(i)]}});
        if (!s)
            return s;
        if (Status c = tx.commit(); !c)
            return c;
    }
    return Status::ok();
}

ChgTradeNo::ChgTradeNo(framework::FormEnv& env) : StdForms(env, QStringLiteral("chgtradeno"))
{
    setWindowTitle(QStringLiteral("單據目前編號調整處理"));
    function = framework::MenuPosition{18, 7};
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("年月或年月日"), this), 0, 0);
    grid->addWidget(new framework::STextBox(QStringLiteral("period"), this), 0, 1);
    // The options count from 1: the first is the month and the second the day. setPeriod(),
    // search() and confirm() rely on that order.
    auto* mode = new framework::OpKey(QStringLiteral("opkey1"), this, 0);
    mode->setTitle(QStringLiteral("單號編碼方式"));
    mode->addOption(QStringLiteral("年月"));
    mode->addOption(QStringLiteral("年月日"));
    mode->option(1)->setChecked(true);
    grid->addWidget(mode, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("輸入格式例:年月->9101(四碼) 年月日->00910101(八碼)"), this), 2, 0, 1, 2);
    auto* find = new framework::SCmdBtn(QStringLiteral("command3"), this, QStringLiteral("搜尋資料"));
    grid->addWidget(find, 3, 0);
    // The names number1 to number4 and tick1 to tick4 are the only link to these widgets. The
    // methods below find them by name and use the pointer unchecked, so a rename must be made in
    // both places.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(datedCounters()[size_t(i)].caption), this), 4 + i, 0);
        grid->addWidget(new framework::STextBox(QStringLiteral("number%1").arg(i + 1), this), 4 + i, 1);
        grid->addWidget(new framework::ChkBox(QStringLiteral("tick%1").arg(i + 1), this, QStringLiteral("更新")), 4 + i, 2);
    }
    auto* ok = new framework::SCmdBtn(QStringLiteral("command1"), this, QString());
    ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    auto* close = new framework::SCmdBtn(QStringLiteral("command2"), this, QString());
    close->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnclose2.bmp")));
    grid->addWidget(ok, 8, 1);
    grid->addWidget(close, 8, 2);
    connect(find, &QPushButton::clicked, this, [this] { (void)search(); });  // shown
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(close, &QPushButton::clicked, this, [this] { release(); });
}

void ChgTradeNo::load() { setMode(framework::ScreenMode::Editing); }

void ChgTradeNo::setPeriod(const QString& text, bool monthMode)
{
    findChild<QLineEdit*>(QStringLiteral("period"))->setText(text);
    findChild<framework::OpKey*>(QStringLiteral("opkey1"))->option(monthMode ? 1 : 2)->setChecked(true);
}

void ChgTradeNo::setEdit(int index, bool tick, const QString& number)
{
    findChild<QCheckBox*>(QStringLiteral("tick%1").arg(index + 1))->setChecked(tick);
    findChild<QLineEdit*>(QStringLiteral("number%1").arg(index + 1))->setText(number);
}

QString ChgTradeNo::number(int index) const { return findChild<QLineEdit*>(QStringLiteral("number%1").arg(index + 1))->text(); }

bool ChgTradeNo::search()
{
    // The boxes are cleared before any check, so a refused or failed search leaves no numbers of
    // an earlier period on the screen. The ticks are left as they are.
    for (int i = 0; i < 4; ++i)
        findChild<QLineEdit*>(QStringLiteral("number%1").arg(i + 1))->clear();
    const QString period = findChild<QLineEdit*>(QStringLiteral("period"))->text();
    if (period.trimmed().isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 請輸入年月或年月日"));
        return false;
    }
    // Any value but 2 counts as month mode, here and in confirm().
    const bool month = findChild<framework::OpKey*>(QStringLiteral("opkey1"))->value() != 2;
    auto found = searchPeriod(env().store, period, month);
    if (!found) {
        core::msgbox(g(), u'W' + found.status().message());
        return false;
    }
    for (int i = 0; i < 4; ++i)
        findChild<QLineEdit*>(QStringLiteral("number%1").arg(i + 1))->setText((*found)[size_t(i)]);
    return true;
}

bool ChgTradeNo::confirm()
{
    // The period box is not read here: what is written depends on the numbers, the ticks and the
    // numbering mode, so a search beforehand is not required.
    std::array<CounterEdit, 4> edits;
    for (int i = 0; i < 4; ++i)
        edits[size_t(i)] = {findChild<QCheckBox*>(QStringLiteral("tick%1").arg(i + 1))->isChecked(), number(i)};
    const bool month = findChild<framework::OpKey*>(QStringLiteral("opkey1"))->value() != 2;
    // Answering no is not a failure; writeCounters() still returns ok, and the screen reports
    // completion and closes.
    const Status s = writeCounters(env().store, g(), month, edits, [this](const QString&) {
        return core::msgbox(g(), QStringLiteral("Y 無此日期資料,是否新增")) == core::Answer::Yes;
    });
    // A failed check or write keeps the screen open with its entries, so they can be corrected and
    // confirmed again.
    if (!s) {
        core::msgbox(g(), u'W' + s.message());
        return false;
    }
    core::msgbox(g(), QStringLiteral("S 更新完成"));
    release();
    return true;
}

} // namespace vn::settings
