/*
 * Saves settings strings to a server table and loads them back, one row per program. sqlmarkNames
 * is the shared base: it gives the table its columns, limits the names savesqlmark accepts and
 * sets the order in which getsqlmark reads its results. letterOf links each column to its string
 * in Globals. Saving writes one string, loading goes through all of them, and both first make sure
 * that the engine is PostgreSQL and the table exists.
 */
#include "core/servermarks.h"

namespace vn::core {

namespace {

QString columnsDdl()
{
    // sysmark1 is added by hand because sqlmarkNames leaves it out. The primary key keeps a
    // program to one row.
    QStringList cols{QStringLiteral("prgname text PRIMARY KEY"), QStringLiteral("sysmark1 bytea")};
    for (const QString& n : sqlmarkNames())
        cols.append(n + QStringLiteral(" bytea"));
    return cols.join(QStringLiteral(", "));
}

bool ensureTable(store::Store& store)
{
    // Can be run before each access: a table already there is left as it is, columns included.
    return store.run(QStringLiteral("CREATE TABLE IF NOT EXISTS public.sysinit (%1)").arg(columnsDdl())).isOk();
}

QChar letterOf(const QString& name)
{
    // "sysmark" is the main string, known by a blank; "sysmarka" gives 'a' and "sysmark0" gives
    // '0'.
    return name == u"sysmark" ? QChar(u' ') : name.back();
}

} // namespace

const QStringList& sqlmarkNames()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("sysmark")};
        // '1' is absent on purpose of the column layout: these 19 characters and the plain name
        // make the twenty.
        for (char c : QByteArray("234567890abcdefghij"))
            n.append(QStringLiteral("sysmark") + QChar::fromLatin1(c));
        return n;
    }();
    return names;
}

int savesqlmark(const Globals& g, store::Store& store, const QString& program, const QString& stringname)
{
    const QString name = stringname.trimmed().toLower();
    if (!sqlmarkNames().contains(name))
        return -4;
    if (store.engine() != store::Engine::PostgreSQL || !ensureTable(store))
        return -1;
    // Looking first decides between update and insert, which lets the two failures have their own
    // codes.
    auto row = store.scalar(QStringLiteral("SELECT 1 FROM public.sysinit WHERE prgname = :p"), {{QStringLiteral("p"), program}});
    if (!row)
        return -1;
    QByteArray value = *g.markString(letterOf(name));
    // Pads with blanks or cuts, so a stored string has exactly kMarkLength bytes and its positions
    // stay in place.
    value = value.leftJustified(Globals::kMarkLength, ' ', true);
    // Sent as hex, so bytes that are not valid text arrive unchanged: "A " travels as "4120" and
    // decode restores it.
    const QVariantMap params{{QStringLiteral("p"), program}, {QStringLiteral("v"), QString::fromLatin1(value.toHex())}};
    // `name` is one of the twenty column names above, never outside text.
    if (row->isValid())
        return store.run(QStringLiteral("UPDATE public.sysinit SET %1 = decode(:v, 'hex') WHERE prgname = :p").arg(name), params) ? 1 : -2;
    return store.run(QStringLiteral("INSERT INTO public.sysinit (prgname, %1) VALUES (:p, decode(:v, 'hex'))").arg(name), params) ? 1 : -3;
}

int getsqlmark(Globals& g, store::Store& store, const QString& program)
{
    if (store.engine() != store::Engine::PostgreSQL || !ensureTable(store))
        return -1;
    QStringList cols;
    for (const QString& n : sqlmarkNames())
        cols.append(QStringLiteral("encode(%1, 'hex')").arg(n));
    auto q = store.exec(QStringLiteral("SELECT %1 FROM public.sysinit WHERE prgname = :p").arg(cols.join(u',')), {{QStringLiteral("p"), program}});
    if (!q)
        return -1;
    if (!q->next())
        return -2;
    // Column i of the result belongs to name i, because the select list was built from the same
    // list in the same order.
    for (int i = 0; i < sqlmarkNames().size(); ++i) {
        const QString& name = sqlmarkNames()[i];
        QByteArray* target = g.markString(letterOf(name));
        const QByteArray stored = QByteArray::fromHex(q->value(i).toString().toLatin1());
        // The size test is needed: "sysmark" has 7 characters and ends in 'k', which would pass
        // the letter test. The digit names fail it, as digits sort below 'a'.
        const bool lettered = name.size() == 8 && name.back() >= u'a';
        // A lettered string that is blank in memory is filled with '0's whatever the row holds;
        // the others take the stored bytes.
        if (lettered && target->trimmed().isEmpty())
            *target = QByteArray(Globals::kMarkLength, '0');
        else
            *target = stored;
    }
    return 1;
}

} // namespace vn::core
