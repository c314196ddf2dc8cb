/*
 * Works out the next number of a document from its kind's row and the settings, and finds codes
 * already on file. nextDocumentNumber reads the mode and letter through mark, then leaves the
 * counter work to getbotn, getbotno or getbotno2. numberingKind and holdsKindNumbers search the
 * one list behind registered(), so they see an area's kind only after registerNumberingKind has
 * run for it. codeOnFile relies on holdsKindNumbers to decide whether a second spelling of a code
 * is worth a query.
 */
#include "core/numberingkinds.h"

#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"

#include <algorithm>
#include <vector>

namespace vn::core {

namespace {

// A blank `string` reads the main settings string; any other character names the settings string
// to read.
QString mark(const Globals& g, char string, int pos)
{
    return string == ' ' ? g.getmark(pos, 1) : g.getNmark(QString(QLatin1Char(string)), pos, 1);
}

// Core's own kind, then those the areas added at start, in the order they came.
std::vector<const NumberingKind*>& registered()
{
    // Built on the first call, so a registration made while other static objects are being set up
    // still finds the list ready.
    static std::vector<const NumberingKind*> kinds{&kCustomerNumbering};
    return kinds;
}

} // namespace

void registerNumberingKind(const NumberingKind& kind)
{
    // Rows are compared by address, not by name: two rows of one name would both stay, and
    // numberingKind would answer with the earlier one.
    if (std::find(registered().begin(), registered().end(), &kind) == registered().end())
        registered().push_back(&kind);
}

const NumberingKind* numberingKind(const QString& name)
{
    for (const NumberingKind* k : registered())
        if (name.compare(QLatin1String(k->name), Qt::CaseInsensitive) == 0)
            return k;
    return nullptr;
}

QChar numberingMode(const Globals& g, const NumberingKind& kind)
{
    const QString m = mark(g, kind.modeString, kind.modePos);
    if (m == u"1")
        return u'1';
    // Without a dated counter, "2" and "3" fall through to '0' below.
    if ((m == u"2" || m == u"3") && kind.datedTable)
        return m.at(0);
    // Compared by character code, so "7" and "A" both give '3', while a blank lies below '3' and
    // gives '0'.
    if (kind.threeDigitYear && kind.datedTable && m.size() == 1 && m.at(0) > u'3')
        return u'3';
    return u'0';
}

QString numberingLetter(const Globals& g, const NumberingKind& kind)
{
    // Trimming turns a blank setting into an empty string, so no blank is put in front of new
    // numbers.
    return mark(g, kind.letterString, kind.letterPos).trimmed();
}

store::Result<QString> nextDocumentNumber(store::Store& st, const Globals& g, const NumberingKind& kind, CounterUse use,
                                          const QDate& documentDate, const QString& previous)
{
    const QChar mode = numberingMode(g, kind);
    QString letter = numberingLetter(g, kind);
    const QString table = QLatin1String(kind.counterTable);
    const QString field = QLatin1String(kind.counterField);
    switch (mode.unicode()) {
    case '1':
        return QString();
    case '2':
    case '3': {
        if (!documentDate.isValid())
            return store::Result<QString>::fail(store::uiText(g.english(), "日期未輸入", "The date is not entered"));
        // Mode "2" drops the letter, since its number is date and serial alone. In mode "3" a
        // kind's fixed monthLetter takes the place of the letter setting.
        const bool day = mode == u'2';
        if (day)
            letter.clear();
        else if (kind.monthLetter)
            letter = QString(QLatin1Char(kind.monthLetter));
        // The serial has two digits by day and four by month. The prefix is made from the
        // document's date, not today's, so a back-dated document is numbered in its own period.
        return getbotn(st, QLatin1String(kind.datedTable), QStringLiteral("seqno"), letter, use, previous,
                       periodPrefix(documentDate, mode, g.rocYears(), kind.threeDigitYear ? 3 : 2), day ? 2 : 4, day ? QStringLiteral("0") : QStringLiteral("1"));
    }
    default:
        // Only the checked routine is given the document table and number field, which it needs to
        // pass over numbers in use.
        if (kind.checked)
            return getbotno(st, table, field, letter, use, previous, QLatin1String(kind.documentTable), QLatin1String(kind.numberField));
        return getbotno2(st, table, field, letter, use, previous);
    }
}

QStringList counterTables(const NumberingKind& kind)
{
    QStringList out;
    // Missing or empty names are left out: kCustomerNumbering, with no dated counter, gives just
    // "st.stseqno".
    for (const char* table : {kind.counterTable, kind.datedTable})
        if (table && *table)
            out.append(QLatin1String(table));
    return out;
}

bool holdsKindNumbers(store::Store& st, const QString& table, const QString& field)
{
    // The catalog turns the screens' short name into the qualified one, so "ctm" and "st.ctm" both
    // match a row's documentTable. An undeclared table holds no kind's numbers.
    const store::TableDef* t = st.catalog().table(table.trimmed());
    if (!t)
        return false;
    const QString qualified = t->qualifiedName();
    auto holds = [&](const NumberingKind& k) {
        return k.documentTable && k.numberField && qualified.compare(QLatin1String(k.documentTable), Qt::CaseInsensitive) == 0
               && field.trimmed().compare(QLatin1String(k.numberField), Qt::CaseInsensitive) == 0;
    };
    return std::any_of(registered().begin(), registered().end(), [&](const NumberingKind* k) { return holds(*k); });
}

store::Result<std::optional<QString>> codeOnFile(store::Store& st, const QString& table, const QString& field, const QString& code)
{
    using Found = store::Result<std::optional<QString>>;
    const store::TableDef* t = st.catalog().table(table.trimmed());
    const store::FieldDef* f = t ? t->field(field.trimmed()) : nullptr;
    // The database and table names become part of the SQL text and cannot be bound, so both must
    // be plain identifiers before the statement is built.
    if (!f || !store::Dialect::isIdentifier(t->database) || !store::Dialect::isIdentifier(t->name))
        return Found::fail(QStringLiteral("W") + store::uiText(st.english(), "此資料不在檔內", "Numbers are not file"));
    QString typed = code;
    // Only trailing blanks go. A leading blank can be part of a stored key and must stay.
    while (!typed.isEmpty() && typed.back().isSpace())
        typed.chop(1);
    if (typed.isEmpty())
        return std::optional<QString>();
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v").arg(t->qualifiedName(), store::Dialect::quoted(f->name));
    QStringList tries{typed};
    // The typed form comes first, so "00001" wins over " 00001" when both are on file.
    if (!typed.front().isSpace() && holdsKindNumbers(st, table, field))
        tries.append(u' ' + typed);
    // Each try is one seek of the key's index; the second only on a miss.
    for (const QString& v : tries) {
        auto q = st.exec(sql, {{QStringLiteral("v"), v}});
        if (!q)
            return q.status();
        // Answers the spelling that matched, not the one typed: "00001 " is tried as "00001", and
        // on a miss as " 00001", which is then the key to use in other tables.
        if (q->next())
            return std::optional<QString>(v);
    }
    return std::optional<QString>();
}

} // namespace vn::core
