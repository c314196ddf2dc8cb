/*
 * Reads one stored row by its key and hands the chosen fields to the target in a single
 * `setValues`, so a failure before that call leaves the target as it was.
 */
#include "masters/recordcopy.h"

#include "core/cp950.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>

namespace vn::masters {

store::Status copyRecord(store::Store& st, const QString& table, const QString& keyField, const QString& from,
                         const QStringList& fields, store::Cursor& target)
{
    const store::TableDef* def = st.catalog().table(table);
    if (!def)
        return store::Status::fail(store::uiText(st.english(), "資料表 %1 不存在", "The table %1 does not exist").arg(table));
    QStringList columns;
    for (const QString& f : fields)
        columns << store::Dialect::quoted(f);
    // The trim drops the blanks that `copyPromptAnswer` pads with.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k ORDER BY _rid LIMIT 1")
                         .arg(columns.join(u','), def->qualifiedName(), store::Dialect::quoted(keyField)),
                     {{QStringLiteral("k"), from.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return store::Status::fail(store::uiText(st.english(), "此資料不在檔內", "This data is not on file"));
    QVariantMap values;
    // Columns were selected in the order of `fields`, so one index serves both the name and the
    // value.
    for (int i = 0; i < fields.size(); ++i) {
        const store::FieldDef* f = def->field(fields[i]);
        if (!f)
            return store::Status::fail(store::uiText(st.english(), "欄位 %1 不存在", "The field %1 does not exist").arg(fields[i]));
        values.insert(fields[i], st.dialect().fromSql(*f, q->value(i)));
    }
    return target.setValues(values);
}

QString copyPromptAnswer(const QString& code, bool ok, int width)
{
    if (!ok)
        return QString();
    // Positions of the code page: a double-byte character counts two.
    const QString cut = core::leftCp950(code, width);
    // Pads by code-page width, not by length: at width 10, three double-byte characters take 6
    // positions and get 4 blanks. OK on an empty code gives 10 blanks, which keeps it apart from
    // cancel.
    return cut + QString(width - store::cp950Width(cut), u' ');
}

} // namespace vn::masters
