/*
 * Turns the choices of the customer print windows into SQL over the store and into the rows,
 * layout names and list definitions their reports need. Most selections are first built as a
 * StoreQuery, which can be tested for rows, read in pages or read whole through queryRows(); the
 * family tree and the single-document report run their own SQL. Either way selectInto() fills the
 * table by column position, so select list and field list must keep one order. Labels go through
 * more steps: candidates are read, edited in the review list, then sorted and multiplied by
 * labelRows(). User text is bound as parameters, and failures come back as a Status.
 */
#include "masters/customerreports.h"

#include "core/settingpositions.h"
#include "schema/st.h"
#include "schema/st_documents.h"
#include "store/big5.h"
#include "store/store.h"
#include "store/texts.h"

#include <algorithm>

namespace vn::masters {

using reporting::ReportTable;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

// Builds the definition on the first call and keeps it for the life of the program, so the
// reference and its field list may be held on to.
const store::TableDef& ctmTable()
{
    static const store::TableDef def = schema::MakeTable_CTM();
    return def;
}

// "p.f1, p.f2, …" for the fields.
QString columnList(const QList<FieldDef>& fields, const QString& prefix)
{
    QStringList out;
    for (const FieldDef& f : fields)
        out.append(prefix + f.name);
    return out.join(QStringLiteral(", "));
}

// One query into a report table: its columns are `fields` in order.
Result<ReportTable> selectInto(store::Store& st, const QList<FieldDef>& fields, const QString& sql,
                               const QVariantMap& params)
{
    // The select list must have at least as many columns as `fields`, in the same order, because
    // values are fetched by index and the SQL column names are not looked at.
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    ReportTable table(fields);
    QVariantList row;
    while (q->next()) {
        row.clear();
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant raw = q->value(c);
            // NULL becomes the field's own empty value. This is what fills the columns of a LEFT
            // JOIN that found no partner, such as salesname for a customer whose staff code has no
            // record.
            row.append(raw.isNull() ? fields[c].emptyValue() : st.dialect().fromSql(fields[c], raw));
        }
        // One row that does not fit ends the whole read: the caller gets the status and no partial
        // table.
        if (Status s = table.appendRow(row); !s)
            return s;
    }
    return table;
}

// "expr contains :name" in SQL both engines share, with the text taken
// literally (no wildcard characters) and letter case compared.
QString containsSql(const QString& expr, const QString& param)
{
    // If taking the text out changes the value, the value held it: 'Main Road 5' without 'Road'
    // differs and matches, while 'Main Street' stays equal and does not. A NULL field compares as
    // unknown and is not selected. Callers add the condition only for text that is not blank.
    // `expr` goes into the SQL as it stands, so it must be a column name from the code; `param` is
    // a parameter's name without the colon.
    return QStringLiteral("replace(%1, :%2, '') <> %1").arg(expr, param);
}

// Only blanks at the end go; leading ones are part of a code. The string is taken by value, so the
// caller's text is unchanged.
QString rightTrimmed(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// A query over st!ctm (aliased c) with every customer field, in customer-number order.
reporting::StoreQuery customerQuery(const QString& where, const QVariantMap& params)
{
    // Columns and fields are both taken from the table definition in one order, which lets a
    // caller add to the end of both. Conditions in `where` must use the alias c.
    reporting::StoreQuery q;
    for (const FieldDef& f : ctmTable().fields)
        q.columns.append(QStringLiteral("c.") + f.name);
    q.fields = ctmTable().fields;
    q.from = QStringLiteral("st.ctm c");
    q.where = where;
    q.params = params;
    // The second key settles the order of rows with the same customer number. Without it, rows
    // could change places between two page reads and be printed twice or left out.
    q.keys = {QStringLiteral("c.ctmno"), QStringLiteral("c._rid")};
    return q;
}

} // namespace

Result<ReportTable> queryRows(store::Store& st, const reporting::StoreQuery& query)
{
    QString sql = QStringLiteral("SELECT ") + query.columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + query.from;
    if (!query.where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + query.where;
    // ORDER BY is added without a test, so a query must bring at least one key. A blank `where`,
    // by contrast, drops the WHERE word and selects every row.
    return selectInto(st, query.fields, sql + QStringLiteral(" ORDER BY ") + query.keys.join(QStringLiteral(", ")), query.params);
}

// Fetches a constant from the first matching row instead of counting, and leaves out the sort, as
// neither the number nor the order matters here. No row shows as an invalid value, which is a
// successful "false" and not an error.
Result<bool> queryFindsRows(store::Store& st, const reporting::StoreQuery& query)
{
    QString sql = QStringLiteral("SELECT 1 FROM ") + query.from;
    if (!query.where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + query.where;
    auto v = st.scalar(sql + QStringLiteral(" LIMIT 1"), query.params);
    if (!v)
        return v.status();
    return v->isValid();
}

// Cuts to the width first and trims afterwards, so a blank left at the cut goes too: "AB CD" at
// width 3 becomes "AB " and then "AB".
QString codeEnd(const QString& typed, int width) { return rightTrimmed(typed.left(width)); }

QList<FieldDef> customerFields() { return ctmTable().fields; }

QString nothingFound(bool english) { return store::uiText(english, "S 查無資料", "S No data found"); }

// ---- pctm -------------------------------------------------------------------

reporting::StoreQuery customerListQuery(const CustomerListRange& range)
{
    // The map keys must be the same names that inRange() is given, since the condition refers to
    // its two ends by them.
    QVariantMap p{{QStringLiteral("b"), codeEnd(range.from)}, {QStringLiteral("e"), codeEnd(range.to)}};
    QString where = reporting::inRange(QStringLiteral("c.ctmno"), QStringLiteral("b"), QStringLiteral("e"));
    const QString address = range.address.trimmed();
    if (!address.isEmpty()) {
        where += QStringLiteral(" AND ") + containsSql(QStringLiteral("c.addressc"), QStringLiteral("a"));
        p.insert(QStringLiteral("a"), address);
    }
    return customerQuery(where, p);
}

// Reads the whole selection into memory. It shares its query with the paged output, so a change to
// the conditions reaches both.
Result<ReportTable> customerListRows(store::Store& st, const CustomerListRange& range)
{
    return queryRows(st, customerListQuery(range));
}

// Style 3 has its own layout only in the print bar's run; from the older panel it falls back to
// rpctm1, as does style 2 or any unknown number.
QString customerListLayout(int style, bool olderPanel)
{
    if (style == 1)
        return QStringLiteral("rpctm");
    if (style == 3 && !olderPanel)
        return QStringLiteral("rpctm2");
    return QStringLiteral("rpctm1");
}

reporting::ListDefinition customerListDefinition(const core::Globals& g, const QString& typedFrom, const QString& to)
{
    reporting::ListDefinition list;
    const char* columns[][3] = {{"0012", " 客戶代號  ", "ctmno"},        {"0012", " 客戶名稱 ", "ctmname"},
                                {"0012", " 電        話  ", "tel1"},     {"0012", " 傳         真  ", "fax1"},
                                {"0012", " 統一編號  ", "idno"},         {"0012", " 聯  絡  人  ", "attention"},
                                {"0035", " 地         址  ", "addressc"}, {"0004", " *  ", "iif(outside = 2, \"N\", \" \")"}};
    // The three texts are put in by a single arg() call, so a percent sign in one of them could
    // not be taken for a later place marker. The first entry becomes "C,0,0012,20,10,01, 客戶代號
    // ,ctmno". The expression stands last in the entry, and that of the eighth column contains
    // commas itself.
    for (const auto& c : columns)
        list.cFldtype.append(QStringLiteral("C,0,%1,20,10,01,%2,%3")
                                 .arg(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2])));
    list.cFunction = QStringLiteral("客 戶 基 本 資 料");
    list.cHead = {QStringLiteral("客戶代號:從") + typedFrom + QStringLiteral("至") + rightTrimmed(to)};
    list.nMidcol = 5;
    list.nContentline = 1;
    list.cSubmark = QStringLiteral("0");
    // A setting that is blank or not a number gives 0.
    list.nLinetype = g.getmark(reporting::m59_linetype, 1).trimmed().toInt();
    list.cSubtotprg = reporting::ListProgram::star();
    list.cEndprg = reporting::ListProgram::star();
    return list;
}

// ---- plabelc ----------------------------------------------------------------

Result<bool> anySalesDocument(store::Store& st)
{
    auto v = st.scalar(QStringLiteral("SELECT 1 FROM st.outp LIMIT 1"));
    if (!v)
        return v.status();
    return v->isValid();
}

Result<QPair<QDate, QDate>> salesDocumentPeriod(store::Store& st)
{
    // Dates are kept as ISO text, so the smallest and largest text are also the first and last
    // day. Blank dates are left out because '' would sort before every real date and become the
    // minimum.
    auto q = st.exec(QStringLiteral("SELECT min(tradedate), max(tradedate) FROM st.outp WHERE tradedate <> ''"));
    if (!q)
        return q.status();
    QPair<QDate, QDate> period;
    // An aggregate without GROUP BY gives one row even when no document matches; its two NULLs
    // then turn into invalid dates. Callers have to test the dates and not only the status.
    if (q->next()) {
        period.first = QDate::fromString(q->value(0).toString(), Qt::ISODate);
        period.second = QDate::fromString(q->value(1).toString(), Qt::ISODate);
    }
    return period;
}

namespace {

const char* const kLabelAddress[] = {"addressc", "addressr", "addresss", "addresss2", "addresss3"};

// The field name is placed in the SQL as text, so it may come only from this list. Numbers outside
// 1 to 5 are pulled to the nearest end: 0 gives addressc, 9 gives addresss3.
QString labelAddressField(int choice) { return QString::fromLatin1(kLabelAddress[std::clamp(choice, 1, 5) - 1]); }

// The choices must mean the same as sortExpr in labelCandidates(). Choice 3 reads the candidate's
// `address`, which already holds whichever address field was selected.
QString sortValue(const LabelCandidate& c, int sortChoice)
{
    switch (sortChoice) {
    case 2: return c.ctmname;
    case 3: return c.address;
    case 4: return c.areano;
    default: return c.ctmno;
    }
}

} // namespace

Result<QList<LabelCandidate>> labelCandidates(store::Store& st, const LabelSelection& sel)
{
    const QString address = labelAddressField(sel.addressChoice);
    QVariantMap p{{QStringLiteral("b"), codeEnd(sel.from)}, {QStringLiteral("e"), codeEnd(sel.to)}};
    QStringList where{QStringLiteral("ctmno BETWEEN :b AND :e")};
    // The typed text is looked for in addressc, whichever address the label prints.
    if (!sel.address.trimmed().isEmpty()) {
        where.append(containsSql(QStringLiteral("addressc"), QStringLiteral("a")));
        p.insert(QStringLiteral("a"), sel.address.trimmed());
    }
    // Each postal end is compared over the length typed in its box.
    const QString zb = sel.zipFrom.trimmed(), ze = sel.zipTo.trimmed();
    if (!zb.isEmpty()) {
        where.append(QStringLiteral("substr(areano, 1, %1) >= :zb").arg(zb.size()));
        p.insert(QStringLiteral("zb"), zb);
    }
    // With "105" typed as the upper end, 10599 is cut to 105 and stays in; compared whole it would
    // sort after "105" and be lost. The two ends may have different lengths, as each one cuts for
    // itself.
    if (!ze.isEmpty()) {
        where.append(QStringLiteral("substr(areano, 1, %1) <= :ze").arg(ze.size()));
        p.insert(QStringLiteral("ze"), ze);
    }
    if (!sel.kind.trimmed().isEmpty()) {
        where.append(QStringLiteral("ckindno = :k"));
        p.insert(QStringLiteral("k"), sel.kind.trimmed());
    }
    // A customer with several sales documents in the period is still listed once, which a join
    // would not ensure. Both days belong to the period.
    if (sel.salesOnly) {
        where.append(QStringLiteral("ctmno IN (SELECT ctmno FROM st.outp WHERE tradedate BETWEEN :d1 AND :d2)"));
        p.insert(QStringLiteral("d1"), sel.salesFrom);
        p.insert(QStringLiteral("d2"), sel.salesTo);
    }
    const QString sortExpr = sel.sortChoice == 2 ? QStringLiteral("ctmname")
        : sel.sortChoice == 3                    ? address
        : sel.sortChoice == 4                    ? QStringLiteral("areano")
                                                 : QStringLiteral("ctmno");
    // Number and _rid after the chosen sort give equal names, addresses or postal codes a fixed
    // order. The five columns must match the order in which the candidate's members are filled
    // below.
    auto q = st.exec(QStringLiteral("SELECT ctmno, ctmname, %1, attention, areano FROM st.ctm WHERE ").arg(address)
                         + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + sortExpr
                         + QStringLiteral(", ctmno, _rid"),
                     p);
    if (!q)
        return q.status();
    QList<LabelCandidate> out;
    // Each stored customer starts with a count of one label.
    while (q->next())
        out.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                    q->value(4).toString(), store::Decimal(1, 0)});
    return out;
}

// Row -1 puts the blank line at the top, and a row past the end puts it last: with 3 rows, row 9
// gives 10, held to 3. The count of 0 means the line prints nothing until a count is entered, and
// labelRows() also wants a customer number.
void insertCandidateAfter(QList<LabelCandidate>& rows, int row)
{
    LabelCandidate blank;
    blank.count = store::Decimal(0, 0);
    rows.insert(std::clamp(row + 1, 0, int(rows.size())), blank);
}

// A row outside the list, such as -1 for none, is ignored; removeAt() itself demands a valid
// index.
void deleteCandidate(QList<LabelCandidate>& rows, int row)
{
    if (row >= 0 && row < rows.size())
        rows.removeAt(row);
}

// The copy takes the count along, so a line of 2 labels becomes two lines of 2, 4 labels in all.
void copyCandidate(QList<LabelCandidate>& rows, int row)
{
    if (row >= 0 && row < rows.size())
        rows.insert(row + 1, rows[row]);
}

// Works on a copy of the review list, which keeps its own order. Lines without a customer number
// are dropped whatever their count says.
ReportTable labelRows(const QList<LabelCandidate>& rows, int sortChoice)
{
    QList<LabelCandidate> sorted;
    for (const LabelCandidate& c : rows)
        if (!c.ctmno.trimmed().isEmpty())
            sorted.append(c);
    // Sorted again here because the review may have changed the values or added lines. Comparison
    // follows the Big5 order and not the Unicode order of QString. The sort is stable, so lines
    // with equal values stay as they stood in the list.
    std::stable_sort(sorted.begin(), sorted.end(), [sortChoice](const LabelCandidate& a, const LabelCandidate& b) {
        return store::big5Compare(sortValue(a, sortChoice), sortValue(b, sortChoice)) < 0;
    });
    // The table has all customer fields so that label layouts can read it like a customer table,
    // but only five are set. The chosen address goes into addressc even if it came from another
    // field, so a layout needs to know just that one name.
    ReportTable table(customerFields());
    const int no = table.column(u"ctmno"), name = table.column(u"ctmname"), att = table.column(u"attention"),
              addr = table.column(u"addressc"), zip = table.column(u"areano");
    for (const LabelCandidate& c : sorted) {
        // The whole part of the count: 2.5 gives two labels, below 1 none.
        std::int64_t scale = 1;
        for (int i = 0; i < c.count.scale(); ++i)
            scale *= 10;
        // A count of 2.5 is held as 25 units with scale 1, so 25 / 10 gives 2; 0.9 gives 9 / 10 =
        // 0. A negative count yields zero or less, and the loop below does not run.
        const std::int64_t copies = c.count.units() / scale;
        for (std::int64_t k = 0; k < copies; ++k) {
            const int r = table.appendRow();
            // The values come from stored customers or the review list's
            // boxes, which hold no more than the fields do.
            (void)table.set(r, no, c.ctmno);  // fits
            (void)table.set(r, name, c.ctmname);  // fits
            (void)table.set(r, att, c.attention);  // fits
            (void)table.set(r, addr, c.address);  // fits
            (void)table.set(r, zip, c.areano);  // fits
        }
    }
    return table;
}

// The values are taken at the moment of the call; a map built earlier does not follow later
// changes to the globals.
QVariantMap senderVariables(const core::Globals& g)
{
    return {{QStringLiteral("xTitle"), g._xtitle},         {QStringLiteral("xEtitle"), g._xetitle},
            {QStringLiteral("xAddress"), g._xaddress},     {QStringLiteral("xEaddress1"), g._xeaddress1},
            {QStringLiteral("xEaddress2"), g._xeaddress2}, {QStringLiteral("xMail"), g._xmail},
            {QStringLiteral("xFax"), g._xfax},             {QStringLiteral("xTel"), g._xtel}};
}

// Paper 1 and every number outside 2 to 6 take lplabelt, so the name is never empty.
QString labelLayout(int paper)
{
    switch (paper) {
    case 2: return QStringLiteral("lplabelc");
    case 3: return QStringLiteral("lplabelm");
    case 4: return QStringLiteral("lplabelm1");
    case 5: return QStringLiteral("rppost");
    case 6: return QStringLiteral("lplabelql");
    default: return QStringLiteral("lplabelt");
    }
}

// ---- pmebcard ---------------------------------------------------------------

reporting::StoreQuery memberCardQuery(const MemberCardRange& range)
{
    // All conditions apply together and include both of their ends. None is left out for a blank
    // field, so the staff and date ranges must arrive with usable ends.
    return customerQuery(reporting::inRange(QStringLiteral("c.ctmno"), QStringLiteral("b"), QStringLiteral("e"))
                             + QStringLiteral(" AND c.salesno BETWEEN :sb AND :se AND c.datadate BETWEEN :db AND :de"),
                         {{QStringLiteral("b"), codeEnd(range.from)},
                          {QStringLiteral("e"), codeEnd(range.to)},
                          {QStringLiteral("sb"), codeEnd(range.salesFrom)},
                          {QStringLiteral("se"), codeEnd(range.salesTo)},
                          {QStringLiteral("db"), range.dateFrom},
                          {QStringLiteral("de"), range.dateTo}});
}

Result<ReportTable> memberCardRows(store::Store& st, const MemberCardRange& range)
{
    return queryRows(st, memberCardQuery(range));
}

// ---- pmebdi -----------------------------------------------------------------

QList<FieldDef> familyTreeFields()
{
    // The order must match the select list in familyTreeRows(), which fills parentname, bomfinal
    // and rem with blanks. fatherno, fathername and fdatingno describe the root customer of the
    // tree, not the direct parent of the row; bomlevel is the distance from that root.
    return {FieldDef::of(QStringLiteral("ctmno"), "C(10)"),      FieldDef::of(QStringLiteral("ctmname"), "C(50)"),
            FieldDef::of(QStringLiteral("datingno"), "N(3,0)"),  FieldDef::of(QStringLiteral("fatherno"), "C(10)"),
            FieldDef::of(QStringLiteral("fathername"), "C(50)"), FieldDef::of(QStringLiteral("fdatingno"), "N(3,0)"),
            FieldDef::of(QStringLiteral("parentname"), "C(50)"), FieldDef::of(QStringLiteral("bomlevel"), "N(3,0)"),
            FieldDef::of(QStringLiteral("bomfinal"), "C(1)"),    FieldDef::of(QStringLiteral("rem"), "M")};
}

Result<ReportTable> familyTreeRows(store::Store& st, const FamilyTreeRange& range)
{
    // A pass from generation g is made while g is not above the limit; the
    // limit 0 counts as 1. UNION keeps a loop from growing beyond it.
    const int limit = range.limit == 0 ? 1 : range.limit;
    // The generation range tests the root only, not its descendants. For a line A, B, C, D with
    // limit 1, B is level 1; the step from level 1 adds C at level 2; from there 2 <= 1 fails and
    // D stays out. A customer reached by several ways is kept once per root, at the smallest
    // level. In a loop where A and B refer to each other, A appears in its own tree at level 2.
    // The last sort keeps each root's rows together, on which familyTreeChains() relies.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE tree(root, ctmno, lvl) AS ("
        " SELECT r.ctmno, d.ctmno, 1 FROM st.ctm r JOIN st.ctm d ON d.parentno = r.ctmno"
        "  WHERE r.ctmno BETWEEN :b AND :e AND r.datingno BETWEEN :g1 AND :g2 AND d.parentno <> ''"
        " UNION"
        " SELECT t.root, d.ctmno, t.lvl + 1 FROM tree t JOIN st.ctm d ON d.parentno = t.ctmno"
        "  WHERE t.lvl <= :lim AND d.parentno <> '')"
        " SELECT d.ctmno, d.ctmname, d.datingno, r.ctmno, r.ctmname, r.datingno, '', lv.lvl, '', ''"
        " FROM (SELECT root, ctmno, min(lvl) AS lvl FROM tree GROUP BY root, ctmno) lv"
        " JOIN st.ctm r ON r.ctmno = lv.root JOIN st.ctm d ON d.ctmno = lv.ctmno"
        " ORDER BY r.ctmno, d.datingno, d.ctmno");
    return selectInto(st, familyTreeFields(), sql,
                      {{QStringLiteral("b"), codeEnd(range.from)},
                       {QStringLiteral("e"), codeEnd(range.to)},
                       {QStringLiteral("g1"), range.generationFrom},
                       {QStringLiteral("g2"), range.generationTo},
                       {QStringLiteral("lim"), limit}});
}

// Makes one row per root from the rows of familyTreeRows() and gathers the descendants' names in
// rem. Rows of one root must be adjacent: a root that came back later would start a second chain.
ReportTable familyTreeChains(const ReportTable& rows)
{
    ReportTable out(rows.fields());
    const int father = rows.column(u"fatherno"), name = rows.column(u"ctmname"), rem = rows.column(u"rem");
    QString current;
    int at = -1;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString root = rows.value(r, father).toString();
        // The test of `at` lets the very first row open a group even when its root is blank and so
        // equal to the fresh `current`.
        if (at < 0 || root != current) {
            current = root;
            if (Status s = out.appendRow(rows.row(r)); !s)
                continue;
            // The group's row is a copy of its first descendant's row, with rem emptied. That
            // descendant's name is then added below like all the others.
            at = out.rowCount() - 1;
            (void)out.set(at, rem, QString());  // fits
        }
        // Blank names are passed over so that no double dash arises: the names X, blank, Y give
        // "X-Y".
        const QString n = rows.value(r, name).toString().trimmed();
        if (n.isEmpty())
            continue;
        const QString chain = out.value(at, rem).toString();
        (void)out.set(at, rem, chain.isEmpty() ? n : chain + u'-' + n);    // fits: a memo takes any length
    }
    return out;
}

// ---- pbirth -----------------------------------------------------------------

reporting::StoreQuery birthdayQuery(const BirthdayRange& range)
{
    // Blank text or text that is no number turns into 0, which below selects the customers without
    // a birth date.
    const int month = range.monthText.trimmed().toInt();
    QVariantMap p{{QStringLiteral("b"), codeEnd(range.from)},
                  {QStringLiteral("e"), codeEnd(range.to)},
                  {QStringLiteral("d1"), range.createdFrom},
                  {QStringLiteral("d2"), range.createdTo}};
    QString where = reporting::inRange(QStringLiteral("c.ctmno"), QStringLiteral("b"), QStringLiteral("e"))
                    + QStringLiteral(" AND c.datadate BETWEEN :d1 AND :d2");
    if (month == 0) {
        where += QStringLiteral(" AND c.birthdate = ''");
    } else {
        where += QStringLiteral(" AND c.birthdate <> '' AND substr(c.birthdate, 6, 2) = :m");
        // The month is padded to two digits to match the ISO text: "3" becomes "03", which equals
        // characters 6 and 7 of "1980-03-15". A month such as 13 finds nobody.
        p.insert(QStringLiteral("m"), QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')));
    }
    // Only 1 and 2 narrow the selection; any other choice brings everyone, including customers
    // with no sex entered.
    if (range.sex == 1 || range.sex == 2) {
        where += QStringLiteral(" AND c.sex = :s");
        p.insert(QStringLiteral("s"), range.sex);
    }
    return customerQuery(where, p);
}

Result<ReportTable> birthdayRows(store::Store& st, const BirthdayRange& range)
{
    return queryRows(st, birthdayQuery(range));
}

// ---- pctmenddate / pctmfirst --------------------------------------------------

reporting::StoreQuery expiryQuery(const ExpiryRange& range)
{
    QVariantMap p{{QStringLiteral("b"), codeEnd(range.from)},       {QStringLiteral("e"), codeEnd(range.to)},
                  {QStringLiteral("sb"), codeEnd(range.salesFrom)}, {QStringLiteral("se"), codeEnd(range.salesTo)},
                  {QStringLiteral("v1"), range.validFrom},          {QStringLiteral("v2"), range.validTo}};
    QString where = reporting::inRange(QStringLiteral("c.ctmno"), QStringLiteral("b"), QStringLiteral("e"))
                    + QStringLiteral(" AND c.salesno BETWEEN :sb AND :se AND c.enddate BETWEEN :v1 AND :v2");
    // Unlike the ranges, the referrer and the kind are optional: a blank one adds no condition, a
    // filled one must match exactly.
    if (!codeEnd(range.referrer).isEmpty()) {
        where += QStringLiteral(" AND c.parentno = :p");
        p.insert(QStringLiteral("p"), codeEnd(range.referrer));
    }
    if (!range.kind.trimmed().isEmpty()) {
        where += QStringLiteral(" AND c.ckindno = :k");
        p.insert(QStringLiteral("k"), range.kind.trimmed());
    }
    reporting::StoreQuery q = customerQuery(where, p);
    // The staff name is added at the end of both lists to keep columns and fields in step. The new
    // `from` must keep the alias c, which the columns, conditions and keys already use. The LEFT
    // JOIN retains customers whose staff code is not on file.
    q.columns.append(QStringLiteral("s.salesname"));
    q.fields.append(FieldDef::of(QStringLiteral("salesname"), "C(10)"));
    q.from = QStringLiteral("st.ctm c LEFT JOIN st.sales s ON s.salesno = c.salesno");
    return q;
}

Result<ReportTable> expiryRows(store::Store& st, const ExpiryRange& range)
{
    return queryRows(st, expiryQuery(range));
}

Result<ReportTable> firstPurchaseRows(store::Store& st, const FirstPurchaseRange& range)
{
    const QList<FieldDef> outp = schema::MakeTable_OUTP().fields;
    QList<FieldDef> fields = outp;
    // These five follow the document fields in the order of the select list below; `time` is
    // filled by the constant 1.
    fields << FieldDef::of(QStringLiteral("ctmname"), "C(50)") << FieldDef::of(QStringLiteral("tel1"), "C(20)")
           << FieldDef::of(QStringLiteral("mobtel"), "C(20)") << FieldDef::of(QStringLiteral("enddate"), "D")
           << FieldDef::of(QStringLiteral("time"), "N(4,0)");
    QVariantMap p{{QStringLiteral("d1"), range.periodFrom}, {QStringLiteral("d2"), range.periodTo},
                  {QStringLiteral("b"), codeEnd(range.from)}, {QStringLiteral("e"), codeEnd(range.to)}};
    // Documents of the period and range, counted by customer code (a blank
    // code counts as one customer); those customers with exactly one remain.
    QString where = QStringLiteral(
        "o.tradedate BETWEEN :d1 AND :d2 AND o.ctmno BETWEEN :b AND :e AND o.ctmno IN ("
        "SELECT o2.ctmno FROM st.outp o2 WHERE o2.tradedate BETWEEN :d1 AND :d2 AND o2.ctmno BETWEEN :b AND :e"
        " GROUP BY o2.ctmno HAVING count(*) = 1)");
    // The kind is tested after the counting, so it does not change who has exactly one document.
    // It also drops documents whose customer is not on file, because the joined ckindno is NULL
    // there; without a kind they stay, with empty customer fields.
    if (!range.kind.trimmed().isEmpty()) {
        where += QStringLiteral(" AND c.ckindno = :k");
        p.insert(QStringLiteral("k"), range.kind.trimmed());
    }
    return selectInto(st, fields,
                      QStringLiteral("SELECT ") + columnList(outp, QStringLiteral("o."))
                          + QStringLiteral(", c.ctmname, c.tel1, c.mobtel, c.enddate, 1 FROM st.outp o"
                                           " LEFT JOIN st.ctm c ON c.ctmno = o.ctmno WHERE ")
                          + where + QStringLiteral(" ORDER BY o.tradedate, o.ctmno, o._rid"),
                      p);
}

} // namespace vn::masters
