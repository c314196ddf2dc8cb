/*
 * Byte strings pass through iconv and Unicode text through OpenCC; the conversions that also
 * change the script chain the two, going by way of UTF-8. The OpenCC converters are opened on
 * first use and shared by all callers behind one lock. setdb_code applies the same character
 * mapping to a table in two passes: it reads and checks all rows first, then writes the changed
 * ones, so a refused value is found before the first update.
 */
#include "core/codepages.h"

#include "core/cp950.h"
#include "store/dialect.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QSqlQuery>

#include <iconv.h>
#include <opencc/opencc.h>

#include <cerrno>
#include <mutex>

namespace vn::core {

namespace {

// Bytes from one code page to another; a sequence that does not convert is
// passed over.
QByteArray convert(const QByteArray& in, const char* from, const char* to)
{
    if (in.isEmpty())
        return {};
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    // Four bytes out for each byte in, plus 16, leaves room for growth: a two-byte Big5 character
    // usually becomes three bytes in UTF-8.
    QByteArray out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        // iconv moves src and dst itself, so after an error the loop resumes where it stopped,
        // with the text converted so far kept.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            break;
        // EINVAL is a sequence cut off at the end of the input, such as a lone lead byte; it is
        // dropped like an invalid one.
        if (errno == EILSEQ || errno == EINVAL) {
            ++src;   // not convertible: left out
            --srcLeft;
        } else {
            break;
        }
    }
    // A call without input flushes what the converter still holds; it must come before the length
    // is taken from dst.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    iconv_close(cd);
    out.truncate(int(dst - out.data()));
    return out;
}

QString openccConvert(const QString& text, const char* config)
{
    if (text.isEmpty())
        return text;
    static std::mutex lock;
    static QHash<QByteArray, opencc_t> converters;
    // Held through the conversion as well, so the map and a converter are used by one thread at a
    // time.
    std::lock_guard<std::mutex> held(lock);
    opencc_t& cc = converters[config];
    if (!cc) {
        cc = opencc_open(config);
        if (cc == reinterpret_cast<opencc_t>(-1)) {
            cc = nullptr;
            // Removing the entry makes the next call try to open it again. `cc` refers into the
            // map and must not be used after this.
            converters.remove(config);
            qWarning("opencc: cannot open %s", config);
            return text;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    char* out = opencc_convert_utf8(cc, utf8.constData(), size_t(utf8.size()));
    if (!out)
        return text;
    const QString result = QString::fromUtf8(out);
    opencc_convert_utf8_free(out);
    return result;
}

} // namespace

QString toSimplified(const QString& text)
{
    return openccConvert(text, "t2s.json");
}

QString toTraditional(const QString& text)
{
    return openccConvert(text, "s2t.json");
}

QByteArray big2gb(const QByteArray& big5, bool simplified)
{
    if (!simplified)
        return convert(big5, "CP950", "CP936");
    // OpenCC works on Unicode, so the characters are simplified between the two code page steps.
    const QByteArray utf8 = convert(big5, "CP950", "UTF-8");
    return convert(toSimplified(QString::fromUtf8(utf8)).toUtf8(), "UTF-8", "CP936");
}

QByteArray gb2big(const QByteArray& gb)
{
    const QByteArray utf8 = convert(gb, "CP936", "UTF-8");
    return convert(toTraditional(QString::fromUtf8(utf8)).toUtf8(), "UTF-8", "CP950");
}

store::Status setdb_code(store::Store& store, const QString& table, const QString& codeIn)
{
    const QString code = codeIn.trimmed().toUpper();
    const store::TableDef* def = store.catalog().table(table);
    // Checked before the code, so an unknown table fails even with a code that changes nothing.
    if (!def)
        return store::Status::fail(store::uiText(store.english(), "沒有資料表 %1", "There is no table %1").arg(table));
    QString (*map)(const QString&) = code == u"GB" ? toSimplified : code == u"BIG" ? toTraditional : nullptr;
    if (!map)
        return store::Status::ok();
    QStringList fields;
    for (const auto& f : def->fields)
        if (f.type == store::FieldType::C || f.type == store::FieldType::M)
            fields.append(f.name);
    if (fields.isEmpty())
        return store::Status::ok();
    const QString qualified = store::Dialect::quoted(def->database) + u'.' + store::Dialect::quoted(def->name);
    QStringList quotedFields;
    for (const auto& f : fields)
        quotedFields.append(store::Dialect::quoted(f));

    store::Transaction tx(store);
    if (!tx)
        return tx.status();
    // The lock comes before the read because the updates write back values worked out from these
    // rows.
    if (store::Status s = store.lockTables({qualified}); !s)
        return s;
    // With rows in _rid order, a refusal names the lowest _rid that fails; the message gives that
    // _rid, not a position.
    auto rows = store.exec(QStringLiteral("SELECT _rid, %1 FROM %2 ORDER BY _rid").arg(quotedFields.join(u','), qualified));
    if (!rows)
        return rows.status();
    QList<std::pair<qint64, QVariantMap>> changes;
    while (rows->next()) {
        QVariantMap changed;
        for (int i = 0; i < fields.size(); ++i) {
            const QString before = rows->value(i + 1).toString();
            const QString after = map(before);
            if (after == before)
                continue;
            const store::FieldDef* f = def->field(fields[i]);
            // C widths count code-page-950 bytes, so a C(20) field takes ten Chinese characters.
            // The bytes only measure: a character the code page lacks counts two, and the Unicode
            // text is what gets stored. M fields have no such limit.
            if (f->type == store::FieldType::C && toCp950(after).size() > f->width)
                return store::Status::fail(store::uiText(store.english(), "%1 第 %2 筆的 %3 轉換後超過欄寬,沒有轉換任何資料",
                                                         "%1 row %2: %3 no longer fits its field after the conversion; nothing was converted")
                                               .arg(table)
                                               .arg(rows->value(0).toLongLong())
                                               .arg(f->name));
            changed.insert(fields[i], after);
        }
        if (!changed.isEmpty())
            changes.append({rows->value(0).toLongLong(), changed});
    }
    for (const auto& [rid, values] : std::as_const(changes)) {
        QStringList sets;
        QVariantMap params{{QStringLiteral("rid"), rid}};
        int n = 0;
        // `n` numbers the placeholders in both the SET list and the parameters, so two changed
        // fields give :v0 and :v1.
        for (auto it = values.begin(); it != values.end(); ++it, ++n) {
            sets.append(store::Dialect::quoted(it.key()) + QStringLiteral(" = :v%1").arg(n));
            params.insert(QStringLiteral("v%1").arg(n), it.value());
        }
        if (store::Status s = store.run(QStringLiteral("UPDATE %1 SET %2 WHERE _rid = :rid").arg(qualified, sets.join(u',')), params); !s)
            return s;
    }
    return tx.commit();
}

} // namespace vn::core
