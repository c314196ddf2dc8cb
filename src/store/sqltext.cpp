/*
 * Copies the text in one pass from left to right, lifting each parameter out as a `?` and
 * recording its name, so names, distinctOf and the markers written here stay in step.
 */
#include "store/sqltext.h"

namespace vn::store {

SqlText SqlText::parse(const QString& text)
{
    SqlText out;
    out.sql.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // Copy the literal or quoted name whole ('' and "" escape themselves).
            out.sql += c;
            // A quote that is never closed takes the rest of the text with it.
            for (++i; i < n; ++i) {
                out.sql += text[i];
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) {
                        out.sql += text[++i];
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        // Both colons go at once, or the second in `x::text` would start a parameter named text.
        if (c == u':' && i + 1 < n && text[i + 1] == u':') {
            out.sql += QStringLiteral("::");   // PostgreSQL cast
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && (text[i + 1].isLetter() || text[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_' || text[j] == u'.'))
                ++j;
            // A trailing dot is the statement's own: `:v.id.` gives the name v.id and leaves `?.`.
            while (j > i + 1 && text[j - 1] == u'.')
                --j;
            const QString name = text.mid(i + 1, j - i - 1).toLower();
            // `:a, :B, :A` gives distinctNames a, b and distinctOf 0, 1, 0.
            qsizetype at = out.distinctNames.indexOf(name);
            if (at < 0) {
                at = out.distinctNames.size();
                out.distinctNames.append(name);
            }
            out.distinctOf.append(int(at));
            out.names.append(name);
            out.sql += u'?';
            i = j - 1;
            continue;
        }
        out.sql += c;
    }
    return out;
}

} // namespace vn::store
