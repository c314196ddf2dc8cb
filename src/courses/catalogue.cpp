/*
 * Supplies the rules, queries and print data for courses, the packages built from them, course
 * kinds and course orders. A package has one head in oi.cobom and its lines in oi.cobitem, joined
 * by bcono; each line carries a serial, pkno, drawn from the counter imaxno on the head. On a
 * package save, preparePackageLines cleans and stamps the buffered lines first, and
 * numberPackageLines runs once head and lines are stored, because it reads both back by SQL.
 * Copying a course to the goods file goes through planCourseGoods, a question when the goods
 * exists, then writeCourseGoods. Message boxes come from that copy and from askToContinue;
 * elsewhere refusals and failures are handed back as a Result, Status or text.
 */
#include "courses/catalogue.h"
#include "core/messages.h"

#include "core/cp950.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "framework/browselist.h"
#include "masters/goodsmaster.h"
#include "masters/goodssettings.h"
#include "masters/stockreports.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "trade/tradedoc.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace vn::courses {

using store::Decimal;
using store::Result;
using store::Status;
using store::uiText;
using trade::decimalOf;

namespace {

// Keeps the Decimal type inside the variant, so prices and amounts reach SQL parameters and print
// variables without passing through a double.
QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }

QString deniedMessage(bool english)
{
    return uiText(english, "W您沒有使用本功能的權限", "WYou have no right to use this function");
}

// Every field of a table, selected in stored order, with its definitions.
Result<std::pair<QStringList, QList<store::FieldDef>>> columnsOf(store::Store& st, const char* table, const QString& alias)
{
    // The two returned lists run in parallel: column i of the select list is described by
    // definition i. A caller that adds an expression to its SELECT must append a matching FieldDef
    // at the same place, as courseList does for cokname.
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    if (!t)
        return Status::fail(uiText(st.english(), "資料表 %1 不存在", "The table %1 does not exist").arg(QLatin1String(table)));
    QStringList columns;
    for (const store::FieldDef& f : t->fields)
        columns << alias + u'.' + store::Dialect::quoted(f.name);
    return std::pair{columns, t->fields};
}

} // namespace

// Variables each print of this file starts from. The three decimals settings are passed on as the
// one-character marks getmark returns; cGlname is the house word for a course and falls back to
// the standard word when none is set.
QVariantMap decimalsVariables(const core::Globals& g)
{
    return {{QStringLiteral("cQtydec"), g.getmark(masters::m250_qtydec, 1)},
            {QStringLiteral("cPridec"), g.getmark(masters::m251_pridec, 1)},
            {QStringLiteral("cAmodec"), g.getmark(masters::m252_amodec, 1)},
            {QStringLiteral("cGlname"), g._xglname.trimmed().isEmpty() ? QStringLiteral("療程") : QString(g._xglname.trimmed())}};
}

// ---- captions and settings ------------------------------------------------------

QString industryCaption(const core::Globals& g, const QString& design)
{
    // Replaces every occurrence of the standard word for a course by the house word; a blank house
    // word leaves the text as designed. English texts do not contain the Chinese word and pass
    // through unchanged. Call it before .arg() fills in a code or name, or user data holding the
    // same word would be rewritten too.
    const QString word = g._xglname.trimmed();
    if (word.isEmpty())
        return design;
    QString out = design;
    return out.replace(QStringLiteral("療程"), word);
}

// The first four names come from the second settings string and the fifth from settings string
// "4", so the list has five entries in level order. The zero test works on a copy: "00000000" at
// index 4 becomes level 5's numbered caption, while a name such as "VIP0" is kept whole.
QStringList priceLevelNames(const core::Globals& g)
{
    QStringList names;
    for (int pos : {m2_369_cpricename1, m2_377_cpricename2, m2_385_cpricename3, m2_393_cpricename4})
        names << g.get2mark(pos, 8);
    names << g.getNmark(QStringLiteral("4"), m4_388_cpricename5, 8);
    // A level never named (blank, or the zeros a new settings string holds) shows its number.
    for (int k = 0; k < names.size(); ++k)
        if (QString(names[k]).remove(u'0').trimmed().isEmpty())
            names[k] = QStringLiteral("售價%1").arg(k + 1);
    return names;
}

// Only a stored "0" turns percent off; a blank or any other mark counts as percent.
bool bonusInPercent(const core::Globals& g) { return g.getNmark(QStringLiteral("4"), m4_397_bonusby, 1) != u"0"; }

// ---- the course save ------------------------------------------------------------------

std::optional<QString> courseSaveRefusal(const QString& cono, const QString& goodno)
{
    // A code of blanks alone counts as empty. The text uses the standard word for a course, so a
    // caller passes it through industryCaption before showing it, as planCourseGoods does.
    if (cono.trimmed().isEmpty() || goodno.trimmed().isEmpty())
        return QStringLiteral("S 療程代號或貨品代號無法為空白,故不可存檔");
    return std::nullopt;
}

bool serialCourseCodes(const core::Globals& g) { return g.get2mark(core::m2_365_coursemode, 1) == u"0"; }

// With hand-typed codes this succeeds with an empty string, so a caller must tell an empty code
// (nothing to propose) from a failed Result. `take` chooses between the Take and Preview uses of
// the counter.
Result<QString> nextCourseCode(store::Store& st, const core::Globals& g, bool take)
{
    if (!serialCourseCodes(g))
        return QString();
    return core::nextDocumentNumber(st, g, kCourseNumbering, take ? core::CounterUse::Take : core::CounterUse::Preview, g._xtoday);
}

Status refuseCourseStoredMeanwhile(store::Store& st, const QString& cono)
{
    return masters::refuseStoredMeanwhile(st, QStringLiteral("oi.course"), QStringLiteral("cono"), cono,
                                          masters::codeStoredMessage(st.english(), cono));
}

// Carries no leading message letter, unlike the other texts here: duplicateKindMessage puts "S" in
// front and the code behind, while packageCodeRefusal returns it bare.
QString codeOnFileMessage(bool english) { return uiText(english, "此編號已存在檔內", "This number already exists within the file"); }

// Turns a typed code into the key as stored, which can differ from what was typed, for instance by
// a leading blank. Later queries must use the returned key. An unknown code is a failure with its
// own message, not an empty success.
Result<QString> courseKeyOnFile(store::Store& st, const core::Globals& g, const QString& code)
{
    auto onFile = core::codeOnFile(st, QStringLiteral("oi.course"), QStringLiteral("cono"), code.trimmed());
    if (!onFile)
        return onFile.status();
    // The caption is replaced before the code is filled in, so a code that happens to contain the
    // word is shown as typed.
    if (!onFile->has_value())
        return Result<QString>::fail(industryCaption(g, uiText(g.english(), "X 無此療程: %1", "X No such course: %1")).arg(code.trimmed()));
    // The first star opens the Result, the second the optional inside it; both were checked above.
    return **onFile;
}

// For display only: an unknown code and a failed query both give two empty strings, so this cannot
// serve as an existence check. The row is fetched by the stored key found first, not by the typed
// code.
std::pair<QString, QString> courseNameUnitOf(store::Store& st, const QString& code)
{
    auto onFile = core::codeOnFile(st, QStringLiteral("oi.course"), QStringLiteral("cono"), code.trimmed());
    if (!onFile || !onFile->has_value())
        return {};
    auto q = st.exec(QStringLiteral("SELECT coname, unit FROM oi.course WHERE cono = :c"), {{QStringLiteral("c"), **onFile}});
    if (!q || !q->next())
        return {};
    return {q->value(0).toString().trimmed(), q->value(1).toString().trimmed()};
}

// ---- "轉貨品" -----------------------------------------------------------------------------

CourseGoods courseGoodsOf(const store::Cursor& c, bool goodsKind)
{
    // Takes the cursor's current row as it stands; trimming and cutting to the goods file's widths
    // wait until writeCourseGoods. goodsKind is not read from the row but supplied by the caller.
    CourseGoods v;
    v.goodno = c.value(QStringLiteral("goodno")).toString();
    v.coname = c.value(QStringLiteral("coname")).toString();
    v.cospec = c.value(QStringLiteral("cospec")).toString();
    v.desc2 = c.value(QStringLiteral("desc2")).toString();
    v.unit = c.value(QStringLiteral("unit")).toString();
    v.photopath = c.value(QStringLiteral("photopath")).toString();
    v.listprice = decimalOf(c.value(QStringLiteral("listprice")));
    // Index 0 holds listprice1 and index 4 holds listprice5; writeCourseGoods maps them back with
    // the same shift.
    for (int k = 0; k < 5; ++k)
        v.levels[k] = decimalOf(c.value(QStringLiteral("listprice%1").arg(k + 1)));
    v.cost = decimalOf(c.value(QStringLiteral("cost")));
    v.goodsKind = goodsKind;
    return v;
}

// Reads but writes nothing. It refuses a blank goods code, finds out whether the goods is on file,
// and checks the matching right, so that the question whether to copy again is put only to a user
// who may do it.
Result<GoodsCopyPlan> planCourseGoods(store::Store& st, const core::Globals& g, const CourseGoods& v)
{
    const bool en = g.english();
    // The "-" stands in for a filled course code, so that the refusal can only be about the goods
    // code. The empty second argument makes courseSaveRefusal return a text every time, which is
    // why the optional is opened without a test.
    if (v.goodno.trimmed().isEmpty())
        return Status::fail(industryCaption(g, *courseSaveRefusal(QStringLiteral("-"), QString())));
    auto n = st.scalar(QStringLiteral("SELECT count(*) FROM st.goods WHERE goodno = :g"), {{QStringLiteral("g"), v.goodno.trimmed()}});
    if (!n)
        return n.status();
    GoodsCopyPlan plan;
    plan.exists = n->toInt() > 0;
    // A new goods record needs the goods function's add right, one on file its edit right.
    const QString right = core::functionRight(g, kGoodsPad, kGoodsBar);
    // Positions count from 1. With rights "1100" a new goods looks at position 2, finds "1" and is
    // allowed; one on file looks at position 4, finds "0" and is refused. A "0" at position 1
    // refuses both.
    const int position = plan.exists ? 4 : 2;
    if (right.startsWith(u'0') || right.mid(position - 1, 1) == u"0")
        return Status::fail(deniedMessage(en));
    return plan;
}

// Writes in a transaction of its own and does not repeat the rights check, so planCourseGoods has
// to come first. Every failure carries the general copy message on its first line and the cause on
// the next.
Result<GoodsCopied> writeCourseGoods(store::Store& st, const core::Globals& g, const CourseGoods& v)
{
    const QString failed = uiText(g.english(), "S 轉入貨品檔失敗", "S Copy into the goods file failed");
    auto fail = [&](const Status& why) { return Status::fail(failed + u'\n' + why.message()); };
    store::Transaction tx(st);
    if (!tx)
        return fail(tx.status());
    const QString code = v.goodno.trimmed();
    // The texts are trimmed and cut to fixed widths counted in code page 950 positions, where a
    // Chinese character takes two: a unit of 4 holds two of them. desc2 goes in uncut. nonqty is
    // the service mark: 0 for a goods that is stocked, 1 for a service.
    QVariantMap p{{QStringLiteral("g"), code},
                  {QStringLiteral("name"), core::leftCp950(v.coname.trimmed(), 40)},
                  {QStringLiteral("gsize"), core::leftCp950(v.cospec.trimmed(), 40)},
                  {QStringLiteral("unit"), core::leftCp950(v.unit.trimmed(), 4)},
                  {QStringLiteral("desc2"), v.desc2},
                  {QStringLiteral("lp"), dec(v.listprice)},
                  {QStringLiteral("cost"), dec(v.cost)},
                  {QStringLiteral("photo"), core::leftCp950(v.photopath.trimmed(), 50)},
                  {QStringLiteral("day"), g._xtoday.isValid() ? g._xtoday.toString(QStringLiteral("yyyy-MM-dd")) : QString()},
                  {QStringLiteral("nonqty"), v.goodsKind ? 0 : 1}};
    for (int k = 0; k < 5; ++k)
        p.insert(QStringLiteral("lp%1").arg(k + 1), dec(v.levels[k]));
    // Asked again inside the transaction, because the goods may have been added or removed since
    // planCourseGoods looked, for example while the user was answering the question. This count
    // decides between insert and update.
    auto n = st.scalar(QStringLiteral("SELECT count(*) FROM st.goods WHERE goodno = :g"), {{QStringLiteral("g"), code}});
    if (!n)
        return fail(n.status());
    GoodsCopied done;
    if (n->toInt() == 0) {
        done.created = true;
        // A new record takes the course's cost as both scost and cost. The update below sets scost
        // only, because cost then belongs to the goods' own stock history.
        if (Status s = st.run(QStringLiteral(
                "INSERT INTO st.goods (goodno, goodname, gsize, unit, desc2, listprice, listprice1, listprice2, listprice3, "
                "listprice4, listprice5, scost, cost, photopath, datadate, nonqty) VALUES (:g, :name, :gsize, :unit, :desc2, :lp, "
                ":lp1, :lp2, :lp3, :lp4, :lp5, :cost, :cost, :photo, :day, :nonqty)"),
                              p);
            !s)
            return fail(s);
    } else {
        // The record keeps its stock, average cost, supplier, kind, barcode
        // and the rest; its service mark follows the tick only while it holds
        // no stock, in total or in any warehouse.
        auto held = st.scalar(QStringLiteral("SELECT count(*) FROM st.goods WHERE goodno = :g AND (quantity <> 0 OR EXISTS "
                                             "(SELECT 1 FROM st.dgoods d WHERE d.goodno = :g AND d.quantity <> 0))"),
                              {{QStringLiteral("g"), code}});
        // Stock counts as held when either the total or any single warehouse is not zero.
        // Warehouses holding +5 and -5 give a total of 0 but still keep the mark as it is.
        if (!held)
            return fail(held.status());
        const bool stockHeld = held->toInt() > 0;
        if (stockHeld) {
            // Only asked when stock is held, to find out whether keeping the mark goes against the
            // tick. Stored nonqty 0, tick asking for 1 and quantity 5 gives a count of 1, so
            // serviceMarkKept is set and the final message tells the user.
            auto differs = st.scalar(QStringLiteral("SELECT count(*) FROM st.goods WHERE goodno = :g AND nonqty <> :nonqty"),
                                     {{QStringLiteral("g"), code}, {QStringLiteral("nonqty"), p.value(QStringLiteral("nonqty"))}});
            if (!differs)
                return fail(differs.status());
            done.serviceMarkKept = differs->toInt() > 0;
        }
        // Feeds the CASE in the update: 1 leaves nonqty as stored, 0 takes the new value. The
        // insert has no such parameter, so it is added on this branch only.
        p.insert(QStringLiteral("held"), stockHeld ? 1 : 0);
        if (Status s = st.run(QStringLiteral(
                "UPDATE st.goods SET goodname = :name, gsize = :gsize, unit = :unit, desc2 = :desc2, listprice = :lp, "
                "listprice1 = :lp1, listprice2 = :lp2, listprice3 = :lp3, listprice4 = :lp4, listprice5 = :lp5, scost = :cost, "
                "photopath = :photo, datadate = :day, nonqty = CASE WHEN :held = 1 THEN nonqty ELSE :nonqty END WHERE goodno = :g"),
                              p);
            !s)
            return fail(s);
    }
    // Success is reported only after the commit; a commit that fails is returned like any other
    // failure.
    if (Status s = tx.commit(); !s)
        return fail(s);
    return done;
}

QString goodsCopiedMessage(bool english, const GoodsCopied& done)
{
    if (done.serviceMarkKept)
        return uiText(english, "S 轉入貨品檔成功\n該貨品尚有庫存,服務類未變更",
                      "S Copied into the goods file\nThe goods still holds stock: its service mark is kept");
    return uiText(english, "S 轉入貨品檔成功", "S Copied into the goods file");
}

// Starts with "Y", as askToContinue's text does: both are questions whose answer is compared with
// Answer::Yes.
QString goodsExistsQuestion(bool english)
{
    return uiText(english, "Y 該貨品檔已存在，是否重轉", "Y The goods is already on file. Copy it again?");
}

namespace {

// The checks and the question; nullopt when nothing is to be written.
bool confirmGoods(store::Store& st, core::Globals& g, const CourseGoods& v)
{
    auto plan = planCourseGoods(st, g, v);
    // The refusal is shown here, so a caller that gets false must not show another message.
    if (!plan) {
        core::msgbox(g, plan.message());
        return false;
    }
    // A goods not yet on file is copied without a question. For one on file, any answer other than
    // Yes stops the copy.
    if (plan->exists && core::msgbox(g, goodsExistsQuestion(g.english())) != core::Answer::Yes)
        return false;
    return true;
}

} // namespace

// Complete copy for an interactive command: checks, question, write, closing message. False covers
// a refusal, a declined question and a failed write; the user has already been told of the first
// and last, so the caller adds nothing.
bool courseToGoods(store::Store& st, core::Globals& g, const CourseGoods& v)
{
    if (!confirmGoods(st, g, v))
        return false;
    auto done = writeCourseGoods(st, g, v);
    if (!done) {
        core::msgbox(g, done.message());
        return false;
    }
    core::msgbox(g, goodsCopiedMessage(g.english(), *done));
    return true;
}

// Only the checks and the question, with nothing written. It lets a save settle the user's answer
// beforehand; after true, the write is still to be done through writeCourseGoods.
bool confirmCourseGoodsAtSave(store::Store& st, core::Globals& g, const CourseGoods& v) { return confirmGoods(st, g, v); }

// ---- packages ---------------------------------------------------------------------------------

Result<std::optional<QString>> packageCodeRefusal(store::Store& st, bool english, const QString& bcono)
{
    // Three outcomes must be kept apart: a failed Result means the check could not be made, a text
    // inside means the code is refused, and nullopt means it is acceptable. A blank code passes
    // here and is stopped at save by packageSaveRefusal.
    if (bcono.trimmed().isEmpty())
        return std::optional<QString>();
    // The package's course by its key as stored (a number stored after a blank too).
    auto onFile = core::codeOnFile(st, QStringLiteral("oi.course"), QStringLiteral("cono"), bcono.trimmed());
    if (!onFile)
        return onFile.status();
    // If "12" was typed and the course is stored with a blank in front, both counts below use the
    // stored form. With no such course the typed code goes on, and the course check gives the
    // refusal.
    const QString code = onFile->value_or(bcono.trimmed());
    auto headed = st.scalar(QStringLiteral("SELECT count(*) FROM oi.cobom WHERE bcono = :c"), {{QStringLiteral("c"), code}});
    if (!headed)
        return headed.status();
    // A code that already heads a package is refused before the course is looked at, so this
    // message wins when both would apply.
    if (headed->toInt() > 0)
        return std::optional<QString>(codeOnFileMessage(english));
    // The course must exist and be marked as a package (bommk = 1); an ordinary course gets the
    // same refusal as a missing one.
    auto course = st.scalar(QStringLiteral("SELECT count(*) FROM oi.course WHERE cono = :c AND bommk = 1"), {{QStringLiteral("c"), code}});
    if (!course)
        return course.status();
    if (course->toInt() == 0)
        return std::optional<QString>(uiText(english, "S 此資料不在檔內", "S This data is not on file"));
    return std::optional<QString>();
}

std::optional<QString> packageSaveRefusal(const QString& bcono)
{
    if (bcono.trimmed().isEmpty())
        return QStringLiteral("S 套裝代號不可為空白。");
    return std::nullopt;
}

Status preparePackageLines(store::Cursor& lines, const QList<int>& order, const QString& bcono)
{
    const int cono = lines.fieldIndex(QStringLiteral("cono"));
    const int qty = lines.fieldIndex(QStringLiteral("bomqty"));
    const int link = lines.fieldIndex(QStringLiteral("bcono"));
    const int lineNo = lines.fieldIndex(QStringLiteral("line_no"));
    // Tested before any row is touched, so a cursor without these fields is returned unchanged.
    if (cono < 0 || qty < 0 || link < 0 || lineNo < 0)
        return Status::fail(QStringLiteral("package lines lack their fields"));
    // The kept lines are stamped and numbered first; the dropped ones are
    // deleted afterwards from the last row up, so that the rows still to be
    // deleted keep their places (a deleted new line leaves the buffer).
    QList<int> dropped;
    int number = 0;
    for (int row : order) {
        if (lines.state(row) == store::RowState::Deleted)
            continue;
        // A line without a course or with quantity zero is dropped without a message. A negative
        // quantity is not zero and stays.
        if (lines.valueAt(row, cono).toString().trimmed().isEmpty() || decimalOf(lines.valueAt(row, qty)).isZero()) {
            dropped << row;
            continue;
        }
        // Only trailing blanks go: a leading blank is part of the stored key, and without it the
        // line would no longer match its head.
        if (Status s = lines.setValueAt(row, link, core::rtrim(bcono)); !s)
            return s;
        // The number rises for kept lines only, so the dropped ones leave no gaps.
        if (Status s = lines.setValueAt(row, lineNo, dec(Decimal(++number))); !s)
            return s;
    }
    std::sort(dropped.begin(), dropped.end(), std::greater<int>());
    for (int row : dropped) {
        // go() counts rows from 1, while `order` and valueAt() count from 0.
        if (Status s = lines.go(row + 1); !s)
            return s;
        if (Status s = lines.deleteCurrent(); !s)
            return s;
    }
    return Status::ok();
}

Status numberPackageLines(store::Store& st, const QString& bcono)
{
    // The package's key as stored: a leading blank of an earlier version's number stays.
    const QVariantMap key{{QStringLiteral("b"), core::rtrim(bcono)}};
    // The lines still without a serial, in line order; each takes the
    // stored counter plus its place, and the counter rises by their count.
    auto base = st.scalar(QStringLiteral("SELECT coalesce(max(imaxno), 0) FROM oi.cobom WHERE bcono = :b"), key);
    if (!base)
        return base.status();
    // A serial of 0 means not yet numbered. Lines that already have one are not selected, so a
    // line keeps its serial however often the package is saved or reordered.
    auto q = st.exec(QStringLiteral("SELECT _rid FROM oi.cobitem WHERE bcono = :b AND pkno = 0 ORDER BY line_no, _rid"), key);
    if (!q)
        return q.status();
    QList<qint64> rows;
    while (q->next())
        rows << q->value(0).toLongLong();
    // With nothing to number the counter stays as it is, so saving again uses up no serials.
    if (rows.isEmpty())
        return Status::ok();
    // The counter is raised first, under the save's write lock, so a
    // station saving at the same time reads the raised value.
    if (Status s = st.run(QStringLiteral("UPDATE oi.cobom SET imaxno = imaxno + :n WHERE bcono = :b"),
                          {{QStringLiteral("b"), core::rtrim(bcono)}, {QStringLiteral("n"), int(rows.size())}});
        !s)
        return s;
    auto raised = st.scalar(QStringLiteral("SELECT coalesce(max(imaxno), 0) FROM oi.cobom WHERE bcono = :b"), key);
    if (!raised)
        return raised.status();
    // Steps back from the raised counter to the value before this save. With imaxno at 7 and three
    // new lines the counter becomes 10, `next` starts at 7, and the lines get 8, 9 and 10.
    int next = raised->toInt() - int(rows.size());
    for (qint64 rid : rows)
        if (Status s = st.run(QStringLiteral("UPDATE oi.cobitem SET pkno = :p WHERE _rid = :r"),
                              {{QStringLiteral("p"), ++next}, {QStringLiteral("r"), rid}});
            !s)
            return s;
    return Status::ok();
}

// Numbers the current line in the buffers, before anything is stored. With the header's imaxno at
// 7 the line gets 8 and the header moves to 8. No current row, or a line already numbered, is no
// error and changes nothing. numberPackageLines later passes over such a line because its pkno is
// no longer 0.
Status giveLineSerial(store::Cursor& header, store::Cursor& lines)
{
    if (!header.hasCurrent() || !lines.hasCurrent() || lines.value(QStringLiteral("pkno")).toInt() != 0)
        return Status::ok();
    const int next = header.value(QStringLiteral("imaxno")).toInt() + 1;
    if (Status s = lines.setValue(QStringLiteral("pkno"), next); !s)
        return s;
    return header.setValue(QStringLiteral("imaxno"), next);
}

// Fills the buffers from a stored package; nothing is written to the database. False means there
// is no package to copy, in which case the buffers are untouched. The copied lines carry no bcono:
// preparePackageLines stamps the new package's code on them at save.
Result<bool> copyPackage(store::Store& st, const QString& from, store::Cursor& header, store::Cursor& lines)
{
    const QVariantMap key{{QStringLiteral("b"), from.trimmed()}};
    auto src = st.exec(QStringLiteral("SELECT imaxno, rem FROM oi.cobom WHERE bcono = :b ORDER BY _rid"), key);
    if (!src)
        return src.status();
    if (from.trimmed().isEmpty() || !src->next())
        return false;
    const int imaxno = src->value(0).toInt();
    const QString rem = src->value(1).toString();
    auto q = st.exec(QStringLiteral("SELECT line_no, cono, bomqty, bomrem, pkno FROM oi.cobitem WHERE bcono = :b ORDER BY line_no, _rid"),
                     key);
    if (!q)
        return q.status();
    // All source lines are read into memory before the buffers change, so a failed read leaves the
    // user's lines as they were.
    QList<QVariantMap> copied;
    while (q->next())
        copied.append({{QStringLiteral("line_no"), q->value(0)},
                       {QStringLiteral("cono"), q->value(1)},
                       {QStringLiteral("bomqty"), q->value(2)},
                       {QStringLiteral("bomrem"), q->value(3)},
                       {QStringLiteral("pkno"), q->value(4)}});
    // Counter and serials are copied together. With a source counter of 5 and lines numbered 1, 3
    // and 5, the next line added to the copy gets 6; without the counter it could repeat a copied
    // serial.
    if (Status s = header.setValues({{QStringLiteral("imaxno"), imaxno}, {QStringLiteral("rem"), rem}}); !s)
        return s;
    // The copy replaces the lines already entered; it does not add to them.
    if (Status s = lines.deleteAll(); !s)
        return s;
    for (const QVariantMap& line : copied) {
        if (Status s = lines.appendBlank(); !s)
            return s;
        if (Status s = lines.setValues(line); !s)
            return s;
    }
    return true;
}

// ---- kinds ----------------------------------------------------------------------------------

std::optional<QString> duplicateKindMessage(bool english, const store::Cursor& kinds)
{
    // Looks only at the rows in the buffer. Codes are compared trimmed, so "A1" and "A1 " clash,
    // but upper and lower case stay distinct. The first repeated code found is the one named, and
    // deleted rows do not count, so a code can be deleted and entered again.
    const int column = kinds.fieldIndex(QStringLiteral("cokno"));
    QStringList seen;
    for (int row = 0; row < kinds.reccount(); ++row) {
        if (kinds.state(row) == store::RowState::Deleted)
            continue;
        const QString code = kinds.valueAt(row, column).toString().trimmed();
        if (code.isEmpty())
            continue;   // dropped at save
        if (seen.contains(code))
            return QStringLiteral("S") + codeOnFileMessage(english) + QStringLiteral(": ") + code;
        seen << code;
    }
    return std::nullopt;
}

// ---- query windows and lists ----------------------------------------------------------------

namespace {

// A subquery with min() yields a single value even if a kind code is stored twice, where a join
// would repeat the course's row; coalesce turns a missing kind into an empty text. It refers to
// the table as `course`, so a view using it must give oi.course that alias.
const QString kKindName = QStringLiteral("coalesce((SELECT min(k.cokname) FROM oi.cokind k WHERE k.cokno = course.cokno), '')");
// This and kCourseUnit work the same way but rely on the alias `cobom`.
const QString kCourseName = QStringLiteral("coalesce((SELECT min(c.coname) FROM oi.course c WHERE c.cono = cobom.bcono), '')");
const QString kCourseUnit = QStringLiteral("coalesce((SELECT min(c.unit) FROM oi.course c WHERE c.cono = cobom.bcono), '')");

} // namespace

// Both conditions are optional, and with both blank the view lists every course. `values` receives
// a parameter only when its condition is in the SQL, so the two always agree. The name matches
// anywhere in the text, the kind only as a whole.
store::ViewDef courseMatchView(const store::Store& st, const QString& name, const QString& kind, QVariantMap& values)
{
    store::ViewBuilder b(QStringLiteral("oi"), QStringLiteral("lookcourse_v"), QStringLiteral("oi.course"));
    b.from(QStringLiteral("oi.course course"));
    if (const store::TableDef* t = st.catalog().table(QStringLiteral("oi.course")))
        b.fieldsOf(*t, {QStringLiteral("cono"), QStringLiteral("coname"), QStringLiteral("cokno")});
    b.field(QStringLiteral("cokname"), "C(40)", kKindName);
    QStringList where;
    if (!name.trimmed().isEmpty()) {
        where << st.dialect().containsSql(QStringLiteral("course.coname"), QStringLiteral(":name"));
        values.insert(QStringLiteral("name"), name.trimmed());
    }
    if (!kind.trimmed().isEmpty()) {
        where << QStringLiteral("course.cokno = :kind");
        values.insert(QStringLiteral("kind"), kind.trimmed());
    }
    if (!where.isEmpty())
        b.where(where.join(QStringLiteral(" AND ")));
    return b.orderBy(QStringLiteral("cono")).tables(QStringLiteral("oi!course")).build();
}

store::ViewDef packageMatchView(const store::Store& st, const QString& name, QVariantMap& values)
{
    store::ViewBuilder b(QStringLiteral("oi"), QStringLiteral("lookcobom_v"), QStringLiteral("oi.cobom"));
    b.from(QStringLiteral("oi.cobom cobom"));
    if (const store::TableDef* t = st.catalog().table(QStringLiteral("oi.cobom")))
        b.fieldsOf(*t, {QStringLiteral("bcono")});
    b.field(QStringLiteral("coname"), "C(100)", kCourseName)
        .field(QStringLiteral("unit"), "C(4)", kCourseUnit)
        .field(QStringLiteral("rem"), "M", QStringLiteral("substr(cobom.rem, 1, 100)"));
    if (!name.trimmed().isEmpty()) {
        // Tests the subquery itself and not the column coname, because SQL does not let a WHERE
        // clause use a name given in the select list.
        b.where(st.dialect().containsSql(kCourseName, QStringLiteral(":name")));
        values.insert(QStringLiteral("name"), name.trimmed());
    }
    return b.orderBy(QStringLiteral("bcono")).tables(QStringLiteral("oi!cobom")).build();
}

// A list that starts at a code: the caller supplies pkeyvalue, and packages with that code or a
// later one appear. From "B2" it shows B2 and B3 but not B1.
store::ViewDef packagePickerView(const store::Store& st)
{
    store::ViewBuilder b(QStringLiteral("oi"), QStringLiteral("cobom_sv"), QStringLiteral("oi.cobom"));
    b.from(QStringLiteral("oi.cobom cobom"));
    if (const store::TableDef* t = st.catalog().table(QStringLiteral("oi.cobom")))
        b.fieldsOf(*t, {QStringLiteral("bcono")});
    b.field(QStringLiteral("coname"), "C(100)", kCourseName);
    return b.where(QStringLiteral("cobom.bcono >= :pkeyvalue")).orderBy(QStringLiteral("bcono")).tables(QStringLiteral("oi!cobom")).build();
}

store::ViewDef courseBrowseSet(const store::Store& st)
{
    store::ViewBuilder b(QStringLiteral("oi"), QStringLiteral("coursebrs"), QStringLiteral("oi.course"));
    b.from(QStringLiteral("oi.course course"));
    if (const store::TableDef* t = st.catalog().table(QStringLiteral("oi.course")))
        for (const store::FieldDef& f : t->fields) {
            // Held in a named variable because constData() points into it; a pointer taken from a
            // temporary would be dangling by the time field() is called.
            const QByteArray notation = f.notation().toLatin1();
            b.field(f.name, notation.constData(), QStringLiteral("course.") + store::Dialect::quoted(f.name));
        }
    b.field(QStringLiteral("cokname"), "C(40)", kKindName);
    return b.orderBy(QStringLiteral("cono")).tables(QStringLiteral("oi!course")).build();
}

store::ViewDef packageBrowseSet(const store::Store&)
{
    // The package's name and unit are the smallest of its courses' (as the
    // other package lists show them), kept on the package's row, so the
    // packages' own indexes order the list by either.
    store::ViewBuilder b(QStringLiteral("oi"), QStringLiteral("cobombrs"), QStringLiteral("oi.cobom"));
    b.from(QStringLiteral("oi.cobom cobom"));
    b.field(QStringLiteral("bcono"), "C(20)", QStringLiteral("cobom.bcono"))
        .field(QStringLiteral("coname"), "M", QStringLiteral("cobom._coname99"))
        .field(QStringLiteral("unit"), "C(4)", QStringLiteral("cobom._unit"))
        .field(QStringLiteral("rem"), "M", QStringLiteral("substr(cobom.rem, 1, 100)"));
    return b.orderBy(QStringLiteral("bcono")).tables(QStringLiteral("oi!cobom")).build();
}

// ---- prints -------------------------------------------------------------------------------------

Result<CoursePrint> courseList(store::Store& st, const core::Globals& g, const QString& from, const QString& to, const QString& kind)
{
    auto columns = columnsOf(st, "oi.course", QStringLiteral("c"));
    if (!columns)
        return columns.status();
    QList<store::FieldDef> fields = columns->second;
    // The SELECT puts an empty text in this last column; the kind names are filled in row by row
    // further down.
    fields << store::FieldDef::of(QStringLiteral("cokname"), "C(20)");
    QVariantMap p;
    QStringList where;
    // Both bounds are inclusive, and a blank one leaves its side open. They compare as text, not
    // by prefix: a range from "A1" to "A2" leaves out "A25".
    const QString low = core::leftCp950(from.trimmed(), 20);
    const QString high = core::leftCp950(to.trimmed(), 20);
    if (!low.isEmpty()) {
        where << QStringLiteral("c.cono >= :f");
        p.insert(QStringLiteral("f"), low);
    }
    if (!high.isEmpty()) {
        where << QStringLiteral("c.cono <= :t");
        p.insert(QStringLiteral("t"), high);
    }
    if (!kind.trimmed().isEmpty()) {
        where << QStringLiteral("c.cokno = :k");
        p.insert(QStringLiteral("k"), core::leftCp950(kind.trimmed(), 10));
    }
    const QString sql = QStringLiteral("SELECT %1, '' "
                                       "FROM oi.course c%2 ORDER BY c.cono")
                            .arg(columns->first.join(u','), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    auto rows = masters::selectReportTable(st, sql, p, fields);
    if (!rows)
        return rows.status();
    // An empty list is a failure with a message, so no blank report is printed. packageList
    // differs: it returns its header variables even without lines.
    if (rows->rowCount() == 0)
        return Status::fail(uiText(g.english(), "W無此資料", "WNo such data"));
    // Each row's kind name, cut to the 20 positions of cokname on a character boundary.
    auto kinds = st.exec(QStringLiteral("SELECT cokno, cokname FROM oi.cokind ORDER BY _rid"));
    if (!kinds)
        return kinds.status();
    QHash<QString, QString> names;
    // If a kind code is stored twice, the first row stored gives the name, since the query runs in
    // _rid order and later ones are skipped.
    while (kinds->next())
        if (const QString code = kinds->value(0).toString().trimmed(); !names.contains(code))
            names.insert(code, core::leftCp950(kinds->value(1).toString(), 20));
    const int kindColumn = rows->column(u"cokno");
    const int nameColumn = rows->column(u"cokname");
    // A course whose kind is unknown gets an empty name, the hash's default value.
    for (int r = 0; r < rows->rowCount(); ++r)
        rows->setTyped(r, nameColumn, names.value(rows->value(r, kindColumn).toString().trimmed()));
    CoursePrint out;
    out.rows = std::move(*rows);
    out.variables = decimalsVariables(g);
    return out;
}

Result<CoursePrint> packageList(store::Store& st, const core::Globals& g, const QString& bcono)
{
    const QVariantMap key{{QStringLiteral("b"), bcono.trimmed()}};
    auto head = st.exec(QStringLiteral("SELECT coalesce((SELECT min(c.coname) FROM oi.course c WHERE c.cono = b.bcono), ''), "
                                       "coalesce((SELECT min(c.unit) FROM oi.course c WHERE c.cono = b.bcono), ''), b.datadate, b.rem "
                                       "FROM oi.cobom b WHERE b.bcono = :b ORDER BY b._rid"),
                        key);
    if (!head)
        return head.status();
    CoursePrint out;
    out.variables = decimalsVariables(g);
    out.variables.insert(QStringLiteral("cBcono"), bcono.trimmed());
    // Without a head the variables are still all set, with empty values, so a layout that refers
    // to them finds each one.
    const bool found = head->next();
    out.variables.insert(QStringLiteral("cConame"), found ? head->value(0).toString() : QString());
    out.variables.insert(QStringLiteral("cUnit"), found ? head->value(1).toString() : QString());
    out.variables.insert(QStringLiteral("dDatadate"), found ? QDate::fromString(head->value(2).toString(), Qt::ISODate) : QDate());
    out.variables.insert(QStringLiteral("cRem"), found ? head->value(3).toString() : QString());
    auto columns = columnsOf(st, "oi.cobitem", QStringLiteral("i"));
    if (!columns)
        return columns.status();
    QList<store::FieldDef> fields = columns->second;
    fields << store::FieldDef::of(QStringLiteral("coname"), "C(100)") << store::FieldDef::of(QStringLiteral("unit"), "C(4)");
    // The two subqueries stand in the same order as the coname and unit definitions appended
    // above. Lines print by course code, and by line number only within the same course.
    const QString sql = QStringLiteral("SELECT %1, coalesce((SELECT min(c.coname) FROM oi.course c WHERE c.cono = i.cono), ''), "
                                       "coalesce((SELECT min(c.unit) FROM oi.course c WHERE c.cono = i.cono), '') "
                                       "FROM oi.cobitem i WHERE i.bcono = :b ORDER BY i.cono, i.line_no")
                            .arg(columns->first.join(u','));
    auto rows = masters::selectReportTable(st, sql, key, fields);
    if (!rows)
        return rows.status();
    out.rows = std::move(*rows);
    return out;
}

// Fills the last page to its full height: the first added row carries the end-of-entries mark in
// coname, the rest are blank. With 10 rows a page, 23 rows get the mark as row 24 and blanks up to
// 30. A count that already fills its pages, such as 20, an empty table and a page size of 0 or
// less are left alone.
void fillPrintRows(reporting::ReportTable& rows, int perPage)
{
    if (perPage <= 0 || rows.rowCount() == 0 || rows.rowCount() % perPage == 0)
        return;
    const int name = rows.column(u"coname");
    rows.setTyped(rows.appendRow(), name, QStringLiteral("***以下空白***"));
    while (rows.rowCount() % perPage != 0)
        rows.appendRow();
}

// One order in two forms: with `details` the rows of oi.cositem2 and the short header, otherwise
// the order lines of oi.cositem with amounts, tax, currency and salesperson. The header columns
// are read by position, so changing the SELECT means changing the indexes below.
Result<CoursePrint> orderPrint(store::Store& st, const core::Globals& g, const QString& salcno, bool details)
{
    const QVariantMap key{{QStringLiteral("n"), salcno.trimmed()}};
    // Left joins keep the order when its customer or salesperson is no longer on file; the missing
    // names then print empty.
    auto head = st.exec(QStringLiteral("SELECT h.ctmno, COALESCE(c.ctmname, ''), COALESCE(c.tel1, ''), COALESCE(c.fax1, ''), h.remark,"
                                       " h.datadate, h.tradeno, h.amount, h.tax, h.taxmark, h.tamount, h.curtype, h.exrate, h.salesno,"
                                       " COALESCE(s.salesname, ''), h.deptno"
                                       " FROM oi.cosalc h LEFT JOIN st.ctm c ON c.ctmno = h.ctmno LEFT JOIN st.sales s ON s.salesno = h.salesno"
                                       " WHERE h.salcno = :n"),
                        key);
    if (!head)
        return head.status();
    CoursePrint out;
    out.variables = decimalsVariables(g);
    out.variables.insert(QStringLiteral("lcSalcno"), salcno.trimmed());
    const bool found = head->next();
    // `text` and `number` give an empty text or 0 when the order was not found, so the variables
    // below are set either way.
    auto text = [&](int i) { return found ? head->value(i).toString().trimmed() : QString(); };
    auto number = [&](int i) { return dec(found ? decimalOf(head->value(i)) : Decimal(0)); };
    const char* const common[] = {"lcCtmno", "lcCtmname", "lcTel1", "lcFax1", "lcRemark"};
    for (int i = 0; i < 5; ++i)
        out.variables.insert(QLatin1String(common[i]), text(i));
    // Only the first ten characters are parsed, the yyyy-MM-dd part, so a value that also carries
    // a time still gives its date.
    out.variables.insert(QStringLiteral("ldDatadate"), found ? QDate::fromString(head->value(5).toString().left(10), Qt::ISODate) : QDate());
    if (!details) {
        out.variables.insert(QStringLiteral("lcTradeno"), text(6));
        out.variables.insert(QStringLiteral("lnAmount"), number(7));
        out.variables.insert(QStringLiteral("lnTax"), number(8));
        out.variables.insert(QStringLiteral("lnTaxmark"), found ? head->value(9).toInt() : 0);
        out.variables.insert(QStringLiteral("lnTamount"), number(10));
        out.variables.insert(QStringLiteral("lcCurtype"), text(11));
        out.variables.insert(QStringLiteral("lnExrate"), number(12));
        out.variables.insert(QStringLiteral("lcSalesno"), text(13));
        out.variables.insert(QStringLiteral("lcSalesname"), text(14));
        out.variables.insert(QStringLiteral("lcDeptno"), text(15));
    }
    // %1 is the alias of the row table and occurs in both subqueries; .arg() fills every
    // occurrence, with r for the detail rows and i for the order lines.
    const QString name = QStringLiteral("coalesce((SELECT min(c.coname) FROM oi.course c WHERE c.cono = %1.cono), ''), "
                                        "coalesce((SELECT min(c.unit) FROM oi.course c WHERE c.cono = %1.cono), '')");
    QList<store::FieldDef> fields;
    QString sql;
    if (details) {
        const store::TableDef* rowsTable = st.catalog().table(QStringLiteral("oi.cositem2"));
        if (!rowsTable)
            return Status::fail(uiText(st.english(), "資料表 %1 不存在", "The table %1 does not exist").arg(QStringLiteral("oi.cositem2")));
        // The order here must follow the first three columns of the SELECT below.
        for (const char* f : {"cono", "tradeqty", "bomrem"})
            fields << *rowsTable->field(QLatin1String(f));
        // The last column looks up the order line with the same order number and pkno, giving the
        // course under which the detail row was sold. The print receives it as cono1.
        sql = QStringLiteral("SELECT r.cono, r.tradeqty, r.bomrem, %1, coalesce((SELECT min(i.cono) FROM oi.cositem i"
                             " WHERE i.salcno = r.salcno AND i.pkno = r.pkno), '')"
                             " FROM oi.cositem2 r WHERE r.salcno = :n ORDER BY r._rid")
                  .arg(name.arg(QStringLiteral("r")));
    } else {
        auto columns = columnsOf(st, "oi.cositem", QStringLiteral("i"));
        if (!columns)
            return columns.status();
        fields = columns->second;
        sql = QStringLiteral("SELECT %1, %2 FROM oi.cositem i WHERE i.salcno = :n ORDER BY i.line_no")
                  .arg(columns->first.join(u','), name.arg(QStringLiteral("i")));
    }
    fields << store::FieldDef::of(QStringLiteral("coname"), "C(100)") << store::FieldDef::of(QStringLiteral("unit"), "C(4)");
    if (details) {
        // Copied from the definition of cono, so the column has the same type and width under
        // another name. It is appended after coname and unit because it is the last column
        // selected.
        store::FieldDef lineCourse = fields.front();
        lineCourse.name = QStringLiteral("cono1");
        fields << lineCourse;
    }
    auto rows = masters::selectReportTable(st, sql, key, fields);
    if (!rows)
        return rows.status();
    out.rows = std::move(*rows);
    // A blank or non-numeric setting converts to 0, and fillPrintRows then adds no rows.
    fillPrintRows(out.rows, g.getmark(m341_coprnrows, 2).trimmed().toInt());
    return out;
}

// The highest code in text order, not by number: "C9" ranks above "C10". With no courses the
// result is an empty string, not a failure.
Result<QString> highestCourseCode(store::Store& st)
{
    auto v = st.scalar(QStringLiteral("SELECT coalesce(max(cono), '') FROM oi.course"));
    if (!v)
        return v.status();
    return v->toString();
}

// With the setting at "1" no question is put and the answer is no, so the caller ends the entry as
// if the user had declined.
bool askToContinue(core::Globals& g)
{
    if (g.getmark(framework::m113_nocontinue, 1) == u"1")
        return false;
    return core::msgbox(g, uiText(g.english(), "Y存檔完畢!是否繼續", "YSave success! To continue")) == core::Answer::Yes;
}

// Strips trailing blanks only, since a leading blank can belong to a stored key. The answer
// "NOSHOW", padded or not, means that nothing was chosen and comes back as an empty code.
QString answeredCode(const QVariant& answer)
{
    QString code = answer.toString();
    while (code.endsWith(u' '))
        code.chop(1);
    return code == u"NOSHOW" ? QString() : code;
}

} // namespace vn::courses
