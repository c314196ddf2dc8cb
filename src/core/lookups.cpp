/*
 * Fetches values from a table by key, given the table, its key fields and a return expression. The
 * expression is parsed into SQL over the table's catalog fields, and the raw result is converted
 * to the type the expression implies. The exact-match functions share one routine and take the
 * first matching row; the joined one builds its own prefix query over several rows. Failures are
 * logged as warnings and answered with an empty or invalid value, so callers get no error status.
 */
#include "core/lookups.h"

#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"


namespace vn::core {

using store::FieldDef;
using store::FieldType;
using store::Store;

namespace {

// A return expression turned into SQL over the table's own fields.
struct Expression {
    bool ok = false;
    QString sql;
    QVariantMap literals;
    const FieldDef* single = nullptr;   // the expression is this one field
    bool text = false;                  // a text operand: "+" joins texts
    bool numeric = false;               // numbers only
    int decimals = 0;
};

// Cuts the source into tokens, derives the result's type from them, then writes the SQL; the type
// comes first because the meaning of "+" depends on it. With text fields, Name+'-'+Code becomes
// name || :lit1 || code, and lit1 is bound to "-". An unknown name, a stray character or an
// unclosed quote returns early with ok still false.
Expression translate(const store::TableDef& def, const QString& source)
{
    Expression e;
    struct Token { enum Kind { Field, Number, Text, Op } kind; QString text; const FieldDef* field = nullptr; };
    QList<Token> tokens;
    const QString s = source.trimmed();
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_') && s[j].unicode() < 0x80)
                ++j;
            // A letter outside ASCII enters this branch but is not consumed by the loop, so the
            // name would be empty.
            if (j == i)
                return e;
            const QString name = s.mid(i, j - i).toLower();
            const FieldDef* f = def.field(name);
            if (!f)
                return e;
            tokens.append({Token::Field, name, f});
            i = j;
        } else if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < s.size() && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            tokens.append({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = s.indexOf(c, i + 1);
            if (end < 0)
                return e;
            tokens.append({Token::Text, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (QStringLiteral("+-*/()").contains(c)) {
            tokens.append({Token::Op, QString(c)});
            ++i;
        } else {
            return e;
        }
    }
    if (tokens.isEmpty())
        return e;
    bool allNumeric = true;
    for (const auto& t : tokens) {
        if (t.kind == Token::Text || (t.kind == Token::Field && (t.field->type == FieldType::C || t.field->type == FieldType::M)))
            e.text = true;
        if (t.kind == Token::Text || (t.kind == Token::Field && t.field->type != FieldType::N && t.field->type != FieldType::I))
            allNumeric = false;
        // The largest scale among the N fields wins: 2 and 4 decimals give 4. Digits in literals
        // are not counted.
        if (t.kind == Token::Field && t.field->type == FieldType::N)
            e.decimals = qMax(e.decimals, t.field->decimals);
    }
    e.numeric = allNumeric && !e.text;
    int literal = 0;
    for (const auto& t : tokens) {
        switch (t.kind) {
        case Token::Field: e.sql += t.text; break;
        case Token::Number: e.sql += t.text; break;
        case Token::Text: {
            const QString name = QStringLiteral("lit%1").arg(++literal);
            e.sql += u':' + name;
            e.literals.insert(name, t.text);
            break;
        }
        case Token::Op: e.sql += (t.text == u"+" && e.text) ? QStringLiteral(" || ") : t.text; break;
        }
    }
    // Only a bare field qualifies: (code) makes three tokens and is handled as an expression.
    if (tokens.size() == 1 && tokens.front().kind == Token::Field)
        e.single = tokens.front().field;
    e.ok = true;
    return e;
}

// The value for no row found, typed like a found one: the field's own empty value, a zero with the
// expression's decimals, or an empty text.
QVariant emptyOf(const Expression& e)
{
    if (e.single)
        return e.single->emptyValue();
    if (e.numeric)
        return QVariant::fromValue(store::Decimal(0, e.decimals));
    return QString();
}

// A single field converts by its own definition, a numeric expression by one made up here, the
// rest as text with null becoming empty.
QVariant valueOf(const Store& st, const Expression& e, const QVariant& raw)
{
    if (e.single)
        return st.dialect().fromSql(*e.single, raw);
    if (e.numeric) {
        FieldDef n;
        n.type = FieldType::N;
        n.width = 20;
        n.decimals = e.decimals;
        return st.dialect().fromSql(n, raw);
    }
    return raw.isNull() ? QString() : raw.toString();
}

// Binds one key for its field: texts without trailing blanks, as stored.
QVariant keyValue(const FieldDef& f, const QVariant& key)
{
    if ((f.type == FieldType::C || f.type == FieldType::M) && key.metaType().id() == QMetaType::QString) {
        QString k = key.toString();
        while (!k.isEmpty() && k.back() == u' ')
            k.chop(1);
        return k;
    }
    // A key the field cannot coerce is bound as it came, leaving the comparison to the database.
    auto coerced = f.coerce(key);
    return coerced ? *coerced : key;
}

struct Lookup {
    QVariant value;
    bool found = false;
};

// keys and keyFields run in parallel, so each field name needs a key at the same index. An unknown
// table or a refused expression returns an invalid value; later failures return the expression's
// empty one. found tells a row holding an empty value from no row.
Lookup lookup(Store& st, const QList<QVariant>& keys, const QString& table, const QStringList& keyFields,
              const QString& expression)
{
    Lookup out;
    const QString t = store::Dialect::qualifiedTableName(table);
    const store::TableDef* def = t.isEmpty() ? nullptr : st.catalog().table(t);
    if (!def) {
        qWarning("lookup on an unknown table: %s", qPrintable(table));
        return out;
    }
    const Expression e = translate(*def, expression);
    if (!e.ok) {
        qWarning("lookup with an expression that is not over %s: %s", qPrintable(t), qPrintable(expression));
        return out;
    }
    out.value = emptyOf(e);
    QStringList where;
    QVariantMap params = e.literals;
    for (int i = 0; i < keyFields.size(); ++i) {
        const FieldDef* f = def->field(keyFields[i].trimmed().toLower());
        if (!f) {
            qWarning("lookup on a key that is not a field of %s: %s", qPrintable(t), qPrintable(keyFields[i]));
            return out;
        }
        const QString p = QStringLiteral("key%1").arg(i + 1);
        where.append(f->name + QStringLiteral(" = :") + p);
        params.insert(p, keyValue(*f, keys[i]));
    }
    // Ordering by row identity makes the choice repeatable when several rows carry the same key.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                         .arg(e.sql, t, where.join(QStringLiteral(" AND ")), store::Dialect::rowIdentity()),
                     params);
    if (!q) {
        qWarning("lookup failed: %s", qPrintable(q.message()));
        return out;
    }
    if (q->next()) {
        out.value = valueOf(st, e, q->value(0));
        out.found = true;
    }
    return out;
}

} // namespace

QVariant getfldname(Store& st, const QVariant& key, const QString& table, const QString& keyField, const QString& expression)
{
    return lookup(st, {key}, table, {keyField}, expression).value;
}

QVariant get2fldname(Store& st, const QVariant& key1, const QVariant& key2, const QString& table,
                     const QString& keyField1, const QString& keyField2, const QString& expression)
{
    return lookup(st, {key1, key2}, table, {keyField1, keyField2}, expression).value;
}

QVariant get3fldname(Store& st, const QVariant& key1, const QVariant& key2, const QVariant& key3, const QString& table,
                     const QString& keyField1, const QString& keyField2, const QString& keyField3, const QString& expression)
{
    return lookup(st, {key1, key2, key3}, table, {keyField1, keyField2, keyField3}, expression).value;
}

// Unlike getfldname, a missing row gives an empty text whatever the expression's type: for a
// numeric field, "" in place of 0.
QVariant getname1(Store& st, const QVariant& key, const QString& table, const QString& keyField, const QString& expression)
{
    const Lookup l = lookup(st, {key}, table, {keyField}, expression);
    return l.found ? l.value : QVariant(QString());
}

// Matches rows whose field begins with the key and joins the values of up to rowCount of them, in
// row identity order; type N returns a single number instead.
QVariant getbfldname(Store& st, const Globals& g, const QString& key, const QString& table, const QString& keyField,
                     const QString& returnFields, const QString& returnType, int rowCount)
{
    // A blank key would match the rows whose field is blank.
    if (key.trimmed().isEmpty())
        return QString();
    const QString t = store::Dialect::qualifiedTableName(table);
    const store::TableDef* def = t.isEmpty() ? nullptr : st.catalog().table(t);
    const FieldDef* kf = def ? def->field(keyField.trimmed().toLower()) : nullptr;
    const Expression e = def ? translate(*def, returnFields) : Expression{};
    if (!kf || !e.ok) {
        qWarning("joined lookup that is not over the fields of %s", qPrintable(table));
        return QString();
    }
    // The field counts as padded with blanks to its width, as the key is compared over its own length.
    const qsizetype n = kf->type == FieldType::C ? qMin<qsizetype>(key.size(), kf->width) : key.size();
    // With a C field of width 5, key "ABCDEFG" is cut to "ABCDE", while "AB " keeps its blank: it
    // matches a stored "AB", padded to the same three characters, but not "ABC".
    const QString k = key.left(n);
    QVariantMap params = e.literals;
    params.insert(QStringLiteral("k"), k);
    params.insert(QStringLiteral("pad"), QString(n, u' '));
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE substr(%3 || :pad, 1, %4) = :k ORDER BY %5")
                         .arg(e.sql, t, kf->name).arg(n).arg(store::Dialect::rowIdentity()),
                     params);
    if (!q) {
        qWarning("joined lookup failed: %s", qPrintable(q.message()));
        return QString();
    }
    const QString type = returnType.trimmed().toUpper();
    // With rowCount above 1 each joined value gets a comma, the last one too: A and B give "A,B,".
    const QString comma = rowCount > 1 ? QStringLiteral(",") : QString();
    QString joined;
    QVariant number;
    for (int read = 0; read < rowCount && q->next(); ++read) {
        const QVariant v = valueOf(st, e, q->value(0));
        if (type == u"D")
            joined += g.dateText(v.toDate()) + comma;
        else if (type == u"N")
            number = v;
        else
            joined += v.toString() + comma;
    }
    // Each row read replaces the number, so 5, 7 and 9 give 9; no row gives an empty text.
    if (type == u"N")
        return number.isValid() ? number : QVariant(QString());
    return joined;
}

} // namespace vn::core
