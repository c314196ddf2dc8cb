/*
 * Keeps one station's summary record and line rows in the store for a separate viewer process, and
 * starts that process. The public writes each open a store::Transaction, run their statements and
 * commit at the end; a failed statement returns its status before the commit. Line writes take
 * their SQL from textsOf(), which builds it once per field list and keeps it in m_texts, and their
 * values from valueOf(). append() and synchronise() share upsert(), while refreshByKey() runs the
 * cached update of a single key.
 */
#include "touch/devices/secondscreen.h"

#include "store/store.h"
#include "store/transaction.h"
#include "touch/touchsettings.h"
#include "store/decimalvalue.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

namespace vn::touch {

using store::Decimal;
using store::Status;

namespace {

// The line fields a class may copy, with how each is bound. The names come
// from the classes' fixed lists, never from outside.
const QStringList& copyableFields()
{
    // These names are pasted into SQL as column and parameter names, so a name outside the list
    // never reaches a statement. A field added here also needs a branch in valueOf() and a column
    // in oi.scr2_datai. pkno and delmark are left out because the statements handle them
    // separately.
    static const QStringList names{"goodname2", "okind", "gnote2", "rem", "tradeqty", "saleprice", "prtmark", "bpkno", "tunitqty"};
    return names;
}

// A name without a branch gives an invalid QVariant instead of an error. The callers pass only
// names that went through chosen(), so the two lists must stay in step.
QVariant valueOf(const SecondScreenRow& line, const QString& field)
{
    if (field == u"goodname2") return line.goodname2;
    if (field == u"okind") return line.okind;
    if (field == u"gnote2") return line.gnote2;
    if (field == u"rem") return line.rem;
    if (field == u"tradeqty") return QVariant::fromValue(line.tradeqty);
    if (field == u"saleprice") return QVariant::fromValue(line.saleprice);
    if (field == u"prtmark") return line.prtmark;
    if (field == u"bpkno") return line.bpkno;
    if (field == u"tunitqty") return line.tunitqty;
    return {};
}

// The copyable fields of `fields`, in their fixed order.
QStringList chosen(const QStringList& fields)
{
    QStringList out;
    // Walking the fixed list instead of the caller's drops unknown and repeated names: "rem pkno
    // goodname2 rem" gives goodname2, rem.
    for (const QString& f : copyableFields())
        if (fields.contains(f))
            out.append(f);
    return out;
}

// A value that cannot be turned into a Decimal reads as 0, so it does not make rows() or summary()
// fail.
Decimal decimalOf(const QVariant& v) { return store::decimalOfValue(v).value_or(Decimal(0)); }

} // namespace

SecondScreen::SecondScreen(store::Store& store, QString station) : m_store(store), m_station(std::move(station)) {}

QStringList SecondScreen::fieldList(const char* blankSeparated)
{
    // Skipping empty parts keeps a doubled blank from producing an empty field name.
    return QString::fromLatin1(blankSeparated).split(u' ', Qt::SkipEmptyParts);
}

Status SecondScreen::writeSummary(const SecondScreenSummary& summary)
{
    static const QString kSet = QStringLiteral("scr_line1 = :line1, scr_line2 = :line2, scr_line3 = :line3, itemcount = :itemcount, "
                                               "tamount = :tamount, cashpay = 0, retcash = 0");
    static const QString kUpdate = QStringLiteral("UPDATE oi.scr2_data SET ") + kSet + QStringLiteral(" WHERE station = :station");
    static const QString kUpdateCustomer = QStringLiteral("UPDATE oi.scr2_data SET ") + kSet
        + QStringLiteral(", ctmno = :ctmno, vipno = :vipno, mobtel = :mobtel, ctmname = :ctmname, attention = :attention, "
                         "enddate = :enddate, prepay = :prepay, photopath = :photopath WHERE station = :station");
    store::Transaction tx(m_store);
    if (!tx)
        return tx.status();
    QVariantMap p{{QStringLiteral("station"), m_station},   {QStringLiteral("line1"), summary.line1},
                  {QStringLiteral("line2"), summary.line2}, {QStringLiteral("line3"), summary.line3},
                  {QStringLiteral("itemcount"), summary.itemcount}, {QStringLiteral("tamount"), QVariant::fromValue(summary.tamount)}};
    // These values are bound only when the text chosen below names their parameters. Without a
    // customer the columns are absent from the update and keep what they hold.
    if (const auto& c = summary.customer)
        p.insert({{QStringLiteral("ctmno"), c->ctmno}, {QStringLiteral("vipno"), c->vipno}, {QStringLiteral("mobtel"), c->mobtel},
                  {QStringLiteral("ctmname"), c->ctmname}, {QStringLiteral("attention"), c->attention}, {QStringLiteral("enddate"), c->enddate},
                  {QStringLiteral("prepay"), QVariant::fromValue(c->prepay)}, {QStringLiteral("photopath"), c->photopath}});
    const QString& update = summary.customer ? kUpdateCustomer : kUpdate;
    auto n = m_store.runCounted(update, p);
    if (!n)
        return n.status();
    // No record matched, so a bare one holding only the station is made and the same update fills
    // it. This keeps the column list in one place, and the shared transaction keeps the bare
    // record from being committed alone.
    if (*n == 0) {
        if (Status s = m_store.run(QStringLiteral("INSERT INTO oi.scr2_data (station) VALUES (:station)"), {{QStringLiteral("station"), m_station}}); !s)
            return s;
        if (auto again = m_store.runCounted(update, p); !again)
            return again.status();
    }
    return tx.commit();
}

// The reference points into m_texts, where a later insert can move the entries. Use it before
// calling textsOf() again with another list.
const SecondScreen::Texts& SecondScreen::textsOf(const QStringList& fields)
{
    // The key is the list exactly as given, so the same names in another order get an entry of
    // their own with equal texts.
    if (const auto it = m_texts.constFind(fields); it != m_texts.constEnd())
        return *it;
    Texts t;
    t.names = chosen(fields);
    t.mark = fields.contains(QStringLiteral("delmark"));
    t.columns = QStringLiteral("station, pkno, delmark");
    // Writing over a row clears its mark, so a line that had left the order counts as present
    // again. It also keeps the SET part filled when the list has no copyable field.
    t.update = QStringLiteral("delmark = 0");
    // The suffix 0 matches the number upsert() gives the first line of a batch. For the list "rem"
    // the columns are station, pkno, delmark, rem and the values :station, :pkno0, 0, :rem0.
    QString values = QStringLiteral(":station, :pkno0, 0");
    QStringList set;
    for (const QString& f : std::as_const(t.names)) {
        t.columns += QStringLiteral(", ") + f;
        values += QStringLiteral(", :") + f + u'0';
        t.update += QStringLiteral(", %1 = excluded.%1").arg(f);
        set.append(QStringLiteral("%1 = :%1").arg(f));
    }
    t.appendOne = QStringLiteral("INSERT INTO oi.scr2_datai (%1) VALUES (%2) ON CONFLICT (station, pkno) DO UPDATE SET %3").arg(t.columns, values, t.update);
    // The deletion mark is written only where a class names it (a goods
    // refused after its row was shown).
    if (t.mark)
        set.append(QStringLiteral("delmark = :delmark"));
    // A list naming neither a copyable field nor delmark leaves the text empty, which
    // refreshByKey() takes as nothing to write.
    if (!set.isEmpty())
        t.refresh = QStringLiteral("UPDATE oi.scr2_datai SET ") + set.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE station = :station AND pkno = :pkno");
    return *m_texts.insert(fields, std::move(t));
}

// Opens no transaction itself: both callers do so first, so that a failure in a later batch also
// keeps the earlier ones from being committed.
Status SecondScreen::upsert(const QList<SecondScreenRow>& lines, const QStringList& fields)
{
    const Texts& texts = textsOf(fields);
    const QStringList& names = texts.names;
    // A statement writes up to a hundred lines, each a row of bound values.
    constexpr qsizetype kPerStatement = 100;
    // 250 lines go out as 100, 100 and 50; an empty list runs nothing. With all nine fields a full
    // batch binds 1001 values: ten for each line and the station once.
    for (qsizetype from = 0; from < lines.size(); from += kPerStatement) {
        const qsizetype to = std::min(lines.size(), from + kPerStatement);
        QVariantMap p{{QStringLiteral("station"), m_station}};
        QStringList rows;
        for (qsizetype i = from; i < to; ++i) {
            const QString n = QString::number(i - from);
            p.insert(QStringLiteral("pkno") + n, lines[i].pkno);
            for (const QString& f : names)
                p.insert(f + n, valueOf(lines[i], f));
            // A batch of one runs the ready-made appendOne, so it needs the values but no row
            // text.
            if (to - from == 1)
                continue;
            // The order must follow texts.columns: station, pkno, delmark, then the names.
            QString row = QStringLiteral("(:station, :pkno") + n + QStringLiteral(", 0");
            for (const QString& f : names)
                row += QStringLiteral(", :") + f + n;
            rows.append(row + u')');
        }
        if (to - from == 1) {
            if (Status s = m_store.run(texts.appendOne, p); !s)
                return s;
            continue;
        }
        if (Status s = m_store.run(QStringLiteral("INSERT INTO oi.scr2_datai (%1) VALUES %2 ON CONFLICT (station, pkno) DO UPDATE SET %3")
                                       .arg(texts.columns, rows.join(QStringLiteral(", ")), texts.update),
                                   p);
            !s)
            return s;
    }
    return Status::ok();
}

Status SecondScreen::append(const SecondScreenRow& line, const QStringList& fields)
{
    store::Transaction tx(m_store);
    if (!tx)
        return tx.status();
    if (Status s = upsert({line}, fields); !s)
        return s;
    return tx.commit();
}

Status SecondScreen::refreshByKey(const SecondScreenRow& line, const QStringList& fields)
{
    const Texts& texts = textsOf(fields);
    // Returns before a transaction is opened, since there is no statement to run.
    if (texts.refresh.isEmpty())
        return Status::ok();
    QVariantMap p{{QStringLiteral("station"), m_station}, {QStringLiteral("pkno"), line.pkno}};
    for (const QString& f : texts.names)
        p.insert(f, valueOf(line, f));
    // Bound only when the text has a :delmark parameter, which textsOf() adds under the same flag.
    if (texts.mark)
        p.insert(QStringLiteral("delmark"), line.delmark);
    store::Transaction tx(m_store);
    if (!tx)
        return tx.status();
    if (Status s = m_store.run(texts.refresh, p); !s)
        return s;
    return tx.commit();
}

Status SecondScreen::synchronise(const QList<SecondScreenRow>& lines, const QStringList& fields)
{
    store::Transaction tx(m_store);
    if (!tx)
        return tx.status();
    // The rows are written first, so that the marking below also covers those just made.
    if (Status s = upsert(lines, fields); !s)
        return s;
    // With rows 1, 2 and 3 stored and an order holding keys 1 and 3, row 2 ends with delmark 1 and
    // the others with 0. The lines' own delmark values are not used.
    QStringList keys;
    QVariantMap p{{"station", m_station}};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        keys.append(u':' + key);
        p.insert(key, lines[i].pkno);
    }
    // One statement marks the whole station: present keys 0, the rest 1.
    const QString present = keys.isEmpty() ? QStringLiteral("1") : QStringLiteral("CASE WHEN pkno IN (%1) THEN 0 ELSE 1 END").arg(keys.join(u','));
    // An empty order has no keys for the IN list, so a plain 1 stands in for the CASE and marks
    // every row of the station.
    if (Status s = m_store.run(QStringLiteral("UPDATE oi.scr2_datai SET delmark = %1 WHERE station = :station").arg(present), p); !s)
        return s;
    return tx.commit();
}

Status SecondScreen::clear()
{
    store::Transaction tx(m_store);
    if (!tx)
        return tx.status();
    if (Status s = m_store.run(QStringLiteral("DELETE FROM oi.scr2_datai WHERE station = :station"), {{"station", m_station}}); !s)
        return s;
    // The summary record is kept and only blanked; its customer columns are not touched.
    if (Status s = m_store.run(QStringLiteral("UPDATE oi.scr2_data SET scr_line1 = '', scr_line2 = '', scr_line3 = '', itemcount = 0, "
                                              "tamount = 0, cashpay = 0, retcash = 0 WHERE station = :station"),
                               {{"station", m_station}});
        !s)
        return s;
    return tx.commit();
}

store::Result<QList<SecondScreenRow>> SecondScreen::rows() const
{
    // The values are read by position below, so a change to this column list must be repeated
    // there. Rows with delmark 1 are returned too, and the reader has to tell them apart.
    auto q = m_store.exec(QStringLiteral("SELECT pkno, goodname2, okind, gnote2, rem, tradeqty, saleprice, prtmark, bpkno, tunitqty, delmark "
                                         "FROM oi.scr2_datai WHERE station = :station ORDER BY pkno"),
                          {{"station", m_station}});
    if (!q)
        return q.status();
    QList<SecondScreenRow> out;
    while (q->next()) {
        SecondScreenRow r;
        r.pkno = q->value(0).toInt();
        r.goodname2 = q->value(1).toString();
        r.okind = q->value(2).toString();
        r.gnote2 = q->value(3).toString();
        r.rem = q->value(4).toString();
        r.tradeqty = decimalOf(q->value(5));
        r.saleprice = decimalOf(q->value(6));
        r.prtmark = q->value(7).toInt();
        r.bpkno = q->value(8).toInt();
        r.tunitqty = q->value(9).toInt();
        r.delmark = q->value(10).toInt();
        out.append(r);
    }
    return out;
}

store::Result<SecondScreenSummary> SecondScreen::summary() const
{
    auto q = m_store.exec(QStringLiteral("SELECT scr_line1, scr_line2, scr_line3, itemcount, tamount, ctmno, vipno, mobtel, ctmname, "
                                         "attention, enddate, prepay, photopath FROM oi.scr2_data WHERE station = :station"),
                          {{"station", m_station}});
    if (!q)
        return q.status();
    SecondScreenSummary s;
    // A station without a record gives the default summary with no customer, not an error. Once a
    // record exists the customer is set even if its columns are blank.
    if (q->next()) {
        s.line1 = q->value(0).toString();
        s.line2 = q->value(1).toString();
        s.line3 = q->value(2).toString();
        s.itemcount = q->value(3).toInt();
        s.tamount = decimalOf(q->value(4));
        SecondScreenCustomer c;
        c.ctmno = q->value(5).toString();
        c.vipno = q->value(6).toString();
        c.mobtel = q->value(7).toString();
        c.ctmname = q->value(8).toString();
        c.attention = q->value(9).toString();
        // An empty text or one that is not an ISO date gives an invalid QDate.
        c.enddate = QDate::fromString(q->value(10).toString(), Qt::ISODate);
        c.prepay = decimalOf(q->value(11));
        c.photopath = q->value(12).toString();
        s.customer = c;
    }
    return s;
}

ViewerStart startSecondScreenViewer(const TouchSettings& ts, const QString& home, const ProgramLauncher& launch)
{
    const QString program = ts.viewerPath();
    if (program.isEmpty())
        return ViewerStart::NotSet;
    // A folder can count as executable too, so both tests are needed.
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return ViewerStart::Missing;
    // The arguments go as a list without a shell, so a home path with blanks stays one argument.
    // It is made absolute so that it does not depend on the viewer's working folder.
    const QStringList arguments{QStringLiteral("--home"), QDir(home).absolutePath(), QStringLiteral("--station"), ts.station()};
    // A launcher passed in replaces the real start. startDetached() leaves the viewer running on
    // its own, and its true says only that the process started.
    const bool started = launch ? launch(file.absoluteFilePath(), arguments) : QProcess::startDetached(file.absoluteFilePath(), arguments);
    return started ? ViewerStart::Started : ViewerStart::Failed;
}

} // namespace vn::touch
