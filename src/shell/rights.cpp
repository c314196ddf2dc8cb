/*
 * Reads the function table once from the compiled-in resource and answers questions about it:
 * which function a screen belongs to, which functions an edition has, and how a name reads in the
 * running industry. The table's rows keep their number as text, and parseFunno and funnoText
 * convert between that text and a pad and bar. The registry reaches the table through the lookup
 * that installFunctionTable sets.
 */
#include "shell/rights.h"

#include "core/settingpositions.h"
#include "framework/registry.h"
#include "shell/startup.h"
#include "shell/tsvtable.h"


namespace vn::shell {

namespace {

QList<FunctionRow> loadTable()
{
    QList<FunctionRow> rows;
    auto table = readTsvTable(QStringLiteral(":/menus"), QStringLiteral("functions.tsv"));
    if (!table) {
        qWarning("the function table does not read: %s", qPrintable(table.message()));
        return rows;
    }
    const TsvTable& t = *table;
    const qsizetype funno = t.column("funno"), funname = t.column("funname"), rem = t.column("rem"),
                    forms = t.column("forms"), editions = t.column("editions");
    rows.reserve(t.rowCount());
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        const QStringView number = t.at(r, funno).trimmed();
        // A row whose number does not parse is skipped, so the rows of the finished table hold
        // numbers that parseFunno accepts.
        if (!parseFunno(number.toString()))
            continue;
        FunctionRow row{number.toString(), t.at(r, funname).trimmed().toString(), t.at(r, rem).trimmed().toString(), {},
                        t.at(r, editions).trimmed().toString()};
        // Form names are stored in lower case because functionOfForm looks them up in lower case.
        for (QStringView f : t.at(r, forms).tokenize(u',', Qt::SkipEmptyParts))
            row.forms.append(f.trimmed().toString().toLower());
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace

const QList<FunctionRow>& functionTable()
{
    // Read on the first call and kept for the process; a failed read leaves an empty table,
    // without another try.
    static const QList<FunctionRow> table = loadTable();
    return table;
}

std::optional<framework::MenuPosition> parseFunno(const QString& funno)
{
    // "PP-BB": two digits, a dash, two digits (asked for every row of the
    // function table at start, so read by hand rather than by a pattern).
    const QStringView text = QStringView(funno).trimmed();
    auto digit = [&text](qsizetype i) { return text.at(i) >= u'0' && text.at(i) <= u'9' ? text.at(i).unicode() - u'0' : -1; };
    // The length is checked before digit() is called, since digit() indexes the text directly.
    if (text.size() != 5 || text.at(2) != u'-')
        return std::nullopt;
    const int p1 = digit(0), p2 = digit(1), b1 = digit(3), b2 = digit(4);
    if (p1 < 0 || p2 < 0 || b1 < 0 || b2 < 0)
        return std::nullopt;
    const int pad = p1 * 10 + p2;
    const int bar = b1 * 10 + b2;
    // "18-03" gives pad 18 and bar 3; "00-05" is refused because pads start at 1.
    if (pad < 1 || pad > core::Globals::kPads || bar < 1 || bar > core::Globals::kBars)
        return std::nullopt;
    return framework::MenuPosition{pad, bar};
}

QString funnoText(framework::MenuPosition position)
{
    return QStringLiteral("%1-%2").arg(position.pad, 2, 10, QLatin1Char('0')).arg(position.bar, 2, 10, QLatin1Char('0'));
}

std::optional<framework::MenuPosition> functionOfForm(const QString& form, const QVariantList& args)
{
    const QString name = form.trimmed().toLower();
    std::optional<framework::MenuPosition> first;
    for (const FunctionRow& row : functionTable()) {
        if (!row.forms.contains(name))
            continue;
        const auto at = parseFunno(row.funno);
        // Remembered as the answer when no row matches the opening pair. With rows 18-05 and 18-06
        // for one form, the arguments (18, 6) give 18-06, and no arguments give 18-05.
        if (!first)
            first = at;
        if (at && args.size() >= 2 && args.at(0).toInt() == at->pad && args.at(1).toInt() == at->bar)
            return at;
    }
    return first;
}

void installFunctionTable(framework::ScreenRegistry& registry)
{
    registry.setFunctionLookup([](const QString& form, const QVariantList& args) { return functionOfForm(form, args); });
}

QString editionCode(const core::Globals& g)
{
    return g.getmark(core::m253_editcode1, 1) + g.getmark(core::m262_editcode2, 1) + g.getmark(core::m374_editcode3, 1);
}

QList<FunctionRow> rightsTemplate(const core::Globals& g)
{
    // Editions other than "001" share the table's "other" rows; "all" rows go to both.
    const QString edition = editionCode(g) == u"001" ? QStringLiteral("001") : QStringLiteral("other");
    QList<FunctionRow> rows;
    for (const FunctionRow& row : functionTable())
        if (row.editions == u"all" || row.editions == edition)
            rows.append(row);
    return rows;
}

QString shownFunctionName(const core::Globals& g, const QString& funname)
{
    QString shown = funname;
    return shown.replace(QStringLiteral("療程"), industryWord(g));
}

} // namespace vn::shell
