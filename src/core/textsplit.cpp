/*
 * Cuts separated texts into parts and strips blanks, keeping no state between calls. A missing
 * part comes back as an empty text, so callers cannot tell it from a part that is empty.
 */
#include "core/textsplit.h"

namespace vn::core {

QStringList M_Carray(const QString& text, const QString& separator, int count)
{
    QString sep = separator.trimmed();
    if (sep.isEmpty())
        sep = QStringLiteral(" ");
    QStringList out;
    out.reserve(qMax(count, 0));
    qsizetype from = 0;
    // An empty text is used up from the start, so the result still has count entries.
    bool usedUp = text.isEmpty();
    for (int i = 0; i < count; ++i) {
        if (usedUp) {
            out.append(QString());
            continue;
        }
        const qsizetype at = text.indexOf(sep, from);
        if (at < 0) {
            out.append(text.mid(from));
            usedUp = true;
        } else {
            out.append(text.mid(from, at - from));
            from = at + sep.size();
        }
    }
    return out;
}

QString getspnote(const QString& separator, const QString& text, int n)
{
    if (separator.isEmpty() || n < 1)
        return {};
    const QChar sep = separator.at(0);
    QString t = text.trimmed();
    // The added separator closes the last part: "a,b" becomes "a,b,", so n = 2 ends at a separator
    // and n = 3 finds none and returns empty.
    if (!t.endsWith(sep))
        t += sep;
    qsizetype from = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype at = t.indexOf(sep, from);
        if (at < 0)
            return {};
        from = at + 1;
    }
    const qsizetype end = t.indexOf(sep, from);
    return end < 0 ? QString() : t.mid(from, end - from);
}

QString getmemotrim(const QString& text)
{
    QString t = text.trimmed();
    // Trimming came first, so blanks beside an inner line break stay.
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

QString rtrim(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

} // namespace vn::core
