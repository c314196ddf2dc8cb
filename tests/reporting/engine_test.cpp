// The layout format, expressions and the engine: pages, group totals, page
// numbers, and every file the pages are written to.
#include "reportfixture.h"
#include "core/resourcedir.h"

#include "reporting/render.h"
#include "reporting/xreport.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

using namespace vn;
using namespace vn::reporting;
using store::Decimal;

namespace {

// A file of the report home holding `bytes`; its path.
QString writeBytes(test::ReportHome& home, const QString& name, const QByteArray& bytes)
{
    // `f` closes when the function returns, so the bytes are flushed before a caller opens the
    // returned path. A file that cannot be opened fails the test without stopping it.
    QFile f(home.path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// Answers names from a map whose keys must match exactly. A name that is not there gives an
// invalid QVariant, which evaluating reports as an unknown name. An empty date in the map is still
// a valid QVariant, so `nodate` counts as known.
class MapScope : public ExprScope {
public:
    QVariantMap values;
    QVariant lookup(const QString& name) const override { return values.value(name); }
};

// Folds the three outcomes into one string, so a table of cases can expect a value, a parse
// failure or an evaluation failure in the same column.
QString evalText(const char* expr, const MapScope& scope)
{
    auto e = Expr::parse(QString::fromUtf8(expr), true);   // failures in English
    if (!e)
        return QStringLiteral("parse: ") + e.message();
    auto v = e->evaluate(scope);
    return v ? displayText(*v) : QStringLiteral("error: ") + v.message();
}

// Lays the report out twice, because the total number of pages has to be known before "頁次:1/3" can
// be printed. The job keeps a pointer to `rows`, so the table has to outlive the job and the
// returned document.
std::shared_ptr<ReportDocument> standardList(test::ReportHome& home, const ReportTable& rows, ReportJob& job)
{
    job.rows = &rows;
    job.variables.insert(QStringLiteral("cRange"), QStringLiteral("2026/01/01 - 2026/12/31"));
    auto layout = openLayout(*home.session, QStringLiteral("RPSTDLIST"));
    EXPECT_TRUE(layout.isOk()) << layout.message().toStdString();
    // The first run serves the count alone and its document is dropped. The count goes into the
    // job, where the second run finds it.
    job.nTotpage = runLayout(*home.session, job, *layout)->pageCount();
    return runLayout(*home.session, job, *layout);
}

// What a page shows, item by item, in a form a failure can print.
QStringList describe(const Page& page)
{
    // The strings hold kind, place, size and text. Doubles go through arg(), which writes six
    // significant digits, so a smaller difference from storing a page as text does not make two
    // pages differ.
    QStringList out;
    for (const PageItem& it : page.items) {
        QString s = QStringLiteral("%1 %2,%3 %4x%5 %6").arg(int(it.kind)).arg(it.rect.x()).arg(it.rect.y())
                        .arg(it.rect.width()).arg(it.rect.height()).arg(page.text(it));
        // A text item is told apart by its font and alignment, anything else by its pen width.
        if (const FontSpec& font = page.font(it); it.kind == PageItem::Text)
            s += QStringLiteral(" %1 %2 %3 %4").arg(font.family).arg(font.size).arg(font.bold).arg(int(it.align));
        else
            s += QStringLiteral(" pen %1").arg(it.pen);
        out.append(s);
    }
    return out;
}

// Counts page dictionaries by searching the raw bytes, which relies on the PDF writer leaving them
// uncompressed and written with one space.
int pdfPageCount(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    int count = 0;
    // "/Type /Page" is 11 characters long and also begins "/Type /Pages", the node of the page
    // tree. The character after the match tells them apart, so an "s" there is not counted.
    for (qsizetype i = bytes.indexOf("/Type /Page"); i >= 0; i = bytes.indexOf("/Type /Page", i + 1))
        if (bytes.mid(i + 11, 1) != "s")
            ++count;
    return count;
}

} // namespace

// Positions in parse failures count from 1: `left('abc'` has 10 characters and the missing bracket
// is reported at 11, just past the end. Names may carry a prefix, as `rep.qty` gives the value of
// `qty`.
TEST(ReportExpr, ValuesAndFunctions)
{
    MapScope s;
    // The values are picked for their edges: blanks around a name, a date that is empty but known,
    // a year below 1000 that must print with four digits, and a text that begins with a number, of
    // which val() takes the 12.5.
    s.values = {{QStringLiteral("qty"), QVariant::fromValue(Decimal("3"))},
                {QStringLiteral("price"), QVariant::fromValue(Decimal("12.50"))},
                {QStringLiteral("name"), QStringLiteral("  王小明 ")},
                {QStringLiteral("day"), QDate(2024, 5, 1)},
                {QStringLiteral("nodate"), QDate()},
                {QStringLiteral("early"), QDate(987, 12, 31)},
                {QStringLiteral("memo"), QStringLiteral("12.5元")}};
    // `result` is what evalText() gives, so the failing cases carry its "error: " or "parse: " in
    // front.
    struct Case { const char* expr; const char* result; };
    // Dividing by zero gives 0, not a failure. Halves round away from zero: str(-0.5) is -1, and
    // round(2.675, 2) is 2.68 where binary floating point would give 2.67. An amount rounded to
    // zero loses its sign, and 999.995 gains a digit and with it a comma. The long negative amount
    // is, in thousandths, the negated largest 64-bit integer. rocdate() counts years from 1911, so
    // 2024 becomes 113.
    for (auto c : std::initializer_list<Case>{
             {"qty * price", "37.50"},
             {"price / 4", "3.125000"},
             {"1 / 0", "0"},
             {"\"共\" + str(qty) + \"件\"", "共3件"},
             {"trim(name) + \"先生\"", "王小明先生"},
             {"fmt(1234567.456, 2)", "1,234,567.46"},
             {"fmt(-1234, 0)", "-1,234"},
             {"fmt(123, 0)", "123"},
             {"fmt(-123.5, 1)", "-123.5"},
             {"fmt(1000, 2)", "1,000.00"},
             {"fmt(-100000, 0)", "-100,000"},
             {"str(price, 8, 1)", "    12.5"},
             {"fmt(-0.004, 2)", "0.00"},
             {"fmt(999.995, 2)", "1,000.00"},
             {"fmt(-9223372036854775.807, 3)", "-9,223,372,036,854,775.807"},
             {"str(-0.5)", "-1"},
             {"str(1234.5678, 10, 2)", "   1234.57"},
             {"iif(qty > 2, 'many', 'few')", "many"},
             {"iif(nodate = day, 1, 0)", "0"},
             {"empty(nodate) and not empty(day)", "T"},
             {"dtoc(day)", "2024/05/01"},
             {"dtoc(early)", "0987/12/31"},
             {"dtoc(day + 245)", "2025/01/01"},
             {"dtoc(nodate)", ""},
             {"rocdate(day)", "113/05/01"},
             {"day + 30", "2024-05-31"},
             {"val(memo) + 1", "13.5"},
             {"substr('ABCDEF', 2, 3)", "BCD"},
             {"rep.qty + 1", "4"},
             {"round(2.675, 2)", "2.68"},
             {"nosuch + 1", "error: unknown name 'nosuch' in nosuch + 1"},
             {"left('abc'", "parse: ')' expected at 11: left('abc'"},
         })
        EXPECT_EQ(evalText(c.expr, s), QString::fromUtf8(c.result)) << c.expr;
}

// A scope that numbers its names answers an expression bound to it by
// number; a name it leaves unnumbered is still looked up by name.
TEST(ReportExpr, BoundNamesAreReadByTheirNumbers)
{
    // Gives `qty` the number 0 and leaves the rest at -1. Its slot answers 5 while the map below
    // says 3, so a result shows which of the two ways a name was read.
    class NumberedScope : public MapScope {
    public:
        int slotOf(const QString& name) const override { return name == u"qty" ? 0 : -1; }
        QVariant slot(int n) const override { return n == 0 ? QVariant::fromValue(Decimal("5")) : QVariant(); }
    } s;
    s.values = {{QStringLiteral("qty"), QVariant::fromValue(Decimal("3"))},
                {QStringLiteral("price"), QVariant::fromValue(Decimal("1"))}};
    const auto e = Expr::parse(QStringLiteral("qty * 2 + price"));
    ASSERT_TRUE(e.isOk());
    // Unbound, both names come from the map: 3 * 2 + 1 = 7.
    EXPECT_EQ(displayText(*e->evaluate(s)), QStringLiteral("7"));
    const Expr bound = e->bound(s);
    // Bound, `qty` comes from its slot and `price` still from the map: 5 * 2 + 1 = 11.
    EXPECT_EQ(displayText(*bound.evaluate(s)), QStringLiteral("11"));
    const auto numbered = [](int n) { return n == 0; };
    // The answer is false because `price` has no number. An expression without names, such as `1 +
    // 2` below, has nothing to object to and gives true.
    EXPECT_FALSE(bound.slotsAll(numbered));
    EXPECT_TRUE(Expr::parse(QStringLiteral("fmt(qty, 2)"))->bound(s).slotsAll(numbered));
    EXPECT_TRUE(Expr::parse(QStringLiteral("1 + 2"))->bound(s).slotsAll(numbered));
}

TEST(ReportLayout, RefusesMalformedLayouts)
{
    struct Case { const char* text; const char* message; };
    // Some of these faults sit on one line and are reported with its number. Others concern the
    // layout as a whole: a band or total naming a group that was not declared, or a band left open
    // at the end of the text.
    for (auto c : std::initializer_list<Case>{
             {"band detail height=5\nend\n", "line 1: not a report layout"},
             {"vnreport 1\nband detail height=5\nfield x=0 y=0 w=10 h=5\nend\n", "line 3: a field needs expr="},
             {"vnreport 1\nband middle height=5\nend\n", "line 2: unknown band 'middle'"},
             {"vnreport 1\nband detail height=5\nfield x=0 y=0 w=10 h=5 expr=\"a +\"\nend\n", "line 3: value expected"},
             {"vnreport 1\nband groupfooter group=kind height=5\nend\n", "band of unknown group 'kind'"},
             {"vnreport 1\ntotal t expr=a reset=group:nope\n", "total 't' resets at unknown 'nope'"},
             {"vnreport 1\nband detail height=5\n", "\"end\" missing"},
             {"vnreport 1\npage size=A9\n", "line 2: unknown page size 'A9'"},
         }) {
        auto r = parseLayout(QString::fromUtf8(c.text), {}, true);
        ASSERT_FALSE(r.isOk()) << c.text;
        // The text may stand at the start or further in, so a case can leave out what comes before
        // it in the message.
        EXPECT_TRUE(r.message().startsWith(QString::fromUtf8(c.message)) || r.message().contains(QString::fromUtf8(c.message)))
            << r.message().toStdString();
    }
}

// Checks that writing is stable: a written layout, parsed and written again, gives the same text.
// The comparison is with the first written text and not with the resource file, so the file's own
// spacing and order do not matter.
TEST(ReportLayout, WritesWhatItReads)
{
    auto first = loadLayout(core::resourceDir() + QStringLiteral("/rpt/rpstdlist.vnr"));
    ASSERT_TRUE(first.isOk()) << first.message().toStdString();
    const QString text = writeLayout(*first);
    auto second = parseLayout(text, QStringLiteral("rpstdlist"));
    ASSERT_TRUE(second.isOk()) << second.message().toStdString();
    EXPECT_EQ(writeLayout(*second), text);
    EXPECT_EQ(second->bands.size(), first->bands.size());
    // The number belongs to rpstdlist.vnr, so adding a total to that layout means changing it
    // here.
    EXPECT_EQ(second->totals.size(), 4u);
}

TEST(ReportTable, RowsTakeTheirFieldsForms)
{
    // The widths matter for the refusals further down: N(6,2) holds six characters with the point
    // among them, so 999.99 is its largest amount.
    ReportTable t({store::FieldDef::of("no", "C(4)"), store::FieldDef::of("amt", "N(6,2)"), store::FieldDef::of("day", "D")});
    // Values become their fields' forms; missing ones are empty, extra ones dropped.
    ASSERT_TRUE(t.appendRow({QStringLiteral("A1  "), QVariant::fromValue(store::Decimal(12345, 3)), QStringLiteral("2024-05-21"), 9}));
    ASSERT_TRUE(t.appendRow({QStringLiteral("B2")}));
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.row(0).size(), 3);
    EXPECT_EQ(t.value(0, 0).toString(), QStringLiteral("A1"));
    EXPECT_EQ(t.value(0, 1).value<store::Decimal>().toString(), QStringLiteral("12.35"));
    EXPECT_EQ(t.value(0, 2).toDate(), QDate(2024, 5, 21));
    EXPECT_EQ(t.value(1, 1).value<store::Decimal>().toString(), QStringLiteral("0.00"));
    EXPECT_FALSE(t.value(1, 2).toDate().isValid());
    // A refused value appends nothing.
    EXPECT_FALSE(t.appendRow({QStringLiteral("C3"), QVariant::fromValue(store::Decimal(100000, 2))}));
    // Three Chinese characters do not fit C(4), so a field's width is not counted in characters.
    EXPECT_FALSE(t.appendRow({QStringLiteral("王林陳")}));
    EXPECT_EQ(t.rowCount(), 2);
}

TEST(ReportTable, TextsOfEveryLengthReadBackWhole)
{
    // Short texts fill small pages first; texts longer than the page then
    // in use, or than any page, and an empty one between them keep their own.
    ReportTable t({store::FieldDef::of("rem", "M")});
    QStringList given;
    // Three texts of each length follow one another with different letters, so a text read from
    // its neighbour's place shows. Those that are not empty end in a character of several UTF-8
    // bytes, so one cut short at the end shows as well.
    for (int len : {0, 3, 250, 300, 5, 1000, 40000, 0, 7, 33000, 2, 600, 100000, 1})
        for (int k = 0; k < 3; ++k)
            given << QString(len, QChar(u'a' + (len + k) % 26)) + (len > 0 ? QStringLiteral("多") : QString());
    // appendTypedRow() stores the values as they are given, with no conversion to the field's
    // form.
    for (const QString& text : given)
        t.appendTypedRow({text});
    ASSERT_EQ(t.rowCount(), given.size());
    for (int r = 0; r < given.size(); ++r)
        ASSERT_EQ(t.value(r, 0).toString(), given[r]) << r;
}

TEST(ReportTable, TypedValuesReadBackAsGivenAcrossManyRows)
{
    using store::Decimal;
    // One column for each kind of storage tried here: short text, decimal, date, logical, integer
    // and long text.
    ReportTable t({store::FieldDef::of("no", "C(10)"), store::FieldDef::of("amt", "N(14,2)"), store::FieldDef::of("day", "D"),
                   store::FieldDef::of("ok", "L"), store::FieldDef::of("n", "I"), store::FieldDef::of("rem", "M")});
    // More rows than one block of storage holds, each value set its own way.
    const int rows = 2500;
    // Rows take turns between three ways of filling: a whole typed row, cell by cell, and texts
    // converted by appendRow(). The reading loop further down expects the same values from all
    // three.
    for (int i = 0; i < rows; ++i) {
        if (i % 3 == 0) {
            t.appendTypedRow({QStringLiteral("A%1").arg(i), QVariant::fromValue(Decimal(i, 2)), QDate(2024, 1, 1).addDays(i), i % 2 == 0, i,
                              QStringLiteral("多行\n%1").arg(i)});
        } else if (i % 3 == 1) {
            // Without arguments appendRow() adds a row of empty values and returns its index,
            // which the setters then take. setTyped() stores without conversion, while set() can
            // refuse a value and therefore has its result checked.
            const int r = t.appendRow();
            t.setTyped(r, 0, QStringLiteral("A%1").arg(i));
            t.setTyped(r, 1, Decimal(i, 2));
            t.setTyped(r, 2, QDate(2024, 1, 1).addDays(i));
            ASSERT_TRUE(t.set(r, 3, i % 2 == 0));
            ASSERT_TRUE(t.set(r, 4, i));
            t.setTyped(r, 5, QStringLiteral("多行\n%1").arg(i));
        } else {
            // Everything but the date's day count arrives here as text. For i = 2 the amount is
            // "0.02", the same as Decimal(2, 2), "T" becomes true, and the blanks after "A2" are
            // dropped.
            ASSERT_TRUE(t.appendRow({QStringLiteral("A%1  ").arg(i), QString::number(i / 100.0, 'f', 2), QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate),
                                     i % 2 == 0 ? QStringLiteral("T") : QStringLiteral("F"), QString::number(i), QStringLiteral("多行\n%1").arg(i)}));
        }
    }
    ASSERT_EQ(t.rowCount(), rows);
    // The reader walks the rows in order and fills the same list anew for each one. next() returns
    // false once the rows are used up, which is checked after the loop.
    auto reader = t.read();
    QVariantList row;
    for (int i = 0; i < rows; ++i) {
        ASSERT_TRUE(reader->next(row));
        // Reading in sequence and reading by index must agree, so both ways into the storage are
        // covered in one pass.
        ASSERT_EQ(row, t.row(i));
        EXPECT_EQ(row[0], QVariant(QStringLiteral("A%1").arg(i)));
        EXPECT_EQ(row[1].metaType(), QMetaType::fromType<Decimal>());
        EXPECT_EQ(row[1].value<Decimal>(), Decimal(i, 2));
        // The scale is checked by itself, so the test holds whether or not comparing two decimals
        // looks at it.
        EXPECT_EQ(row[1].value<Decimal>().scale(), 2);
        EXPECT_EQ(row[2], QVariant(QDate(2024, 1, 1).addDays(i)));
        EXPECT_EQ(row[3], QVariant(i % 2 == 0));
        EXPECT_EQ(row[4], QVariant(i));
        EXPECT_EQ(row[5], QVariant(QStringLiteral("多行\n%1").arg(i)));
    }
    EXPECT_FALSE(reader->next(row));
    // A value in another form than its field's stays as it was given, and a
    // later value of the field's own form replaces it.
    const int odd = t.appendRow();
    // No value here has its field's form: a missing text, 12.345 with three decimals for a field
    // of two, a date as text, a number for a logical field, a text for an integer, and a number
    // for a long text.
    t.appendTypedRow({QVariant(), QVariant::fromValue(Decimal(12345, 3)), QStringLiteral("2024-05-21"), 1, QStringLiteral("7"), 3});
    EXPECT_EQ(t.value(odd + 1, 0), QVariant());
    EXPECT_EQ(t.value(odd + 1, 1).value<Decimal>().scale(), 3);
    EXPECT_EQ(t.value(odd + 1, 2), QVariant(QStringLiteral("2024-05-21")));
    EXPECT_EQ(t.value(odd + 1, 3), QVariant(1));
    EXPECT_EQ(t.value(odd + 1, 4), QVariant(QStringLiteral("7")));
    EXPECT_EQ(t.value(odd + 1, 5), QVariant(3));
    // After this the cell holds 0.05 in the field's own form, and nothing of the earlier 12.345
    // may show through.
    t.setTyped(odd + 1, 1, Decimal(5, 2));
    // set() converts, so the text becomes a date, and it finds the column by name whatever the
    // letter case.
    ASSERT_TRUE(t.set(odd + 1, QStringLiteral("DAY"), QStringLiteral("2024-05-22")));
    EXPECT_EQ(t.value(odd + 1, 1), QVariant::fromValue(Decimal(5, 2)));
    EXPECT_EQ(t.value(odd + 1, QStringLiteral("day")), QVariant(QDate(2024, 5, 22)));
    // The empty row holds each field's empty value; the empty date stays empty.
    for (int c = 0; c < t.columnCount(); ++c)
        EXPECT_EQ(t.value(odd, c), t.fields()[c].emptyValue()) << c;
    EXPECT_FALSE(t.value(odd, 2).toDate().isValid());
    // Texts handed as the store holds them, in UTF-8: plain, Chinese, empty,
    // and longer than the room texts are kept in.
    const QString longText = QString(40000, u'甲') + QStringLiteral("end");
    for (const QString& text : {QStringLiteral("V0000123"), QStringLiteral("王小明 備註"), QStringLiteral(""), longText}) {
        const int r = t.appendRow();
        t.setTypedUtf8(r, 0, text.toUtf8());
        t.setTypedUtf8(r, 5, text.toUtf8());
        EXPECT_EQ(t.value(r, 0).toString(), text);
        EXPECT_EQ(t.value(r, 5).toString(), text);
        // An empty text must come back empty but not null, as callers can tell the two apart.
        EXPECT_FALSE(t.value(r, 5).toString().isNull());
    }
    // A copy is a table of its own.
    ReportTable copy = t;
    // Changes the first table after copying. The copy must still show "A0", so the two may not
    // share storage that is written in place.
    t.setTyped(0, 0, QStringLiteral("changed"));
    EXPECT_EQ(copy.value(0, 0), QVariant(QStringLiteral("A0")));
}

// Parts naming only the run's fixed settings are worked out once; on every
// row the folded expression gives what the whole one gives, a decided
// iif() leaves the formatted amount that prints without evaluating, and a
// part that fails still fails on the row.
TEST(ReportExpr, FixedPartsAreWorkedOutOnceWithTheSameResults)
{
    // Stands for a run in which one value changes from row to row while two settings stay as they
    // are. Its members are set directly by the test between evaluations.
    class RowScope : public MapScope {
    public:
        // 0: the row's amount (changes), 1: the zero setting, 2: the decimals (fixed)
        QVariant amount, zeroBlank, decimals = QStringLiteral("2");
        int slotOf(const QString& name) const override
        {
            // The comparison is exact and in lower case although the expressions write cP296 and
            // cPridec, so names reach a scope in lower case.
            return name == u"pricea" ? 0 : name == u"cp296" ? 1 : name == u"cpridec" ? 2 : -1;
        }
        QVariant slot(int n) const override { return n == 0 ? amount : n == 1 ? zeroBlank : decimals; }
    } s;
    // Tells folded() which slots keep their value through the run. Slot 0, the amount, must stay
    // out, or its value at folding time would be frozen into the expression.
    const auto fixed = [](int n) { return n == 1 || n == 2; };
    struct Case {
        const char* expr;
        const char* zeroBlank;
        bool formatsDirectly;   // the folded form is fmt(amount, n)
    };
    // With cP296 blank, `cP296 = "1" and ...` is false whatever the amount, so the iif() is
    // decided and fmt(pricea, 2) is left. With "1" the outcome hangs on empty(pricea), and the
    // iif() has to stay. The `or` cases mirror this: a true left side decides, a false one does
    // not.
    for (const Case& c : std::initializer_list<Case>{
             {"iif(cP296 = \"1\" and empty(pricea), \"\", fmt(pricea, val(cPridec)))", " ", true},
             {"iif(cP296 = \"1\" and empty(pricea), \"\", fmt(pricea, val(cPridec)))", "1", false},
             {"iif(cP296 != \"1\" or empty(pricea), fmt(pricea, val(cPridec)), \"-\")", " ", true},
             {"iif(cP296 != \"1\" or empty(pricea), fmt(pricea, val(cPridec)), \"-\")", "1", false},
             {"str(pricea) + trim(cP296) + cPridec", "1", false},
             {"fmt(pricea, 2)", "1", true},
         }) {
        // Has to be set before folding, which reads the setting's value at that moment.
        s.zeroBlank = QString::fromLatin1(c.zeroBlank);
        const auto e = Expr::parse(QString::fromUtf8(c.expr));
        ASSERT_TRUE(e.isOk()) << c.expr;
        const Expr whole = e->bound(s), folded = whole.folded(s, fixed);
        EXPECT_EQ(folded.formatOf().has_value(), c.formatsDirectly) << c.expr << " with " << c.zeroBlank;
        // After folding, the amount's slot may be the one name left to read on a row.
        EXPECT_TRUE(folded.slotsAll([](int n) { return n == 0; })) << "a fixed name left in " << c.expr;
        // Zero takes the branch for empty amounts, 1234.5 needs a comma and a padded decimal, and
        // -7 carries a sign.
        for (const char* amount : {"0", "1234.5", "-7"}) {
            s.amount = QVariant::fromValue(Decimal(amount));
            EXPECT_EQ(displayText(*folded.evaluate(s)), displayText(*whole.evaluate(s))) << c.expr << " on " << amount;
        }
    }
    // A failing part is kept to fail where it stood.
    const Expr failing = Expr::parse(QStringLiteral("nosuchfn(cPridec) + pricea"))->bound(s).folded(s, fixed);
    // The amount is a proper number, so the failure can come from the unknown function alone.
    // Folding must neither fail at once nor lose that failure.
    s.amount = QVariant::fromValue(Decimal("1"));
    EXPECT_FALSE(failing.evaluate(s).isOk());
}

// Texts joined with whole numbers that str() writes are written part by
// part, as evaluating writes them; anything else is evaluated.
TEST(ReportExpr, JoinedTextsAndNumbersWrittenPartByPartAsEvaluated)
{
    // Numbers the page number as slot 0 and the page count as slot 1; other names get no number.
    class PageScope : public MapScope {
    public:
        QVariant page, pages;
        int slotOf(const QString& name) const override { return name == u"_pageno" ? 0 : name == u"_totpage" ? 1 : -1; }
        QVariant slot(int n) const override { return n == 0 ? page : pages; }
    } s;
    struct Case {
        const char* expr;
        int parts;   // 0: evaluated
    };
    // The first case splits into text, number, text, number. No parts are given when there is no
    // number to write, when str() pads to a width, when a number is joined without str(), when a
    // plain number is added, or when the name has no slot.
    for (const Case& c : std::initializer_list<Case>{
             {"\"頁次:\" + str(_pageno) + \"/\" + str(_totpage)", 4},
             {"str(_pageno)", 1},
             {"str(_pageno) + str(_totpage)", 2},
             {"\"a\" + \"b\"", 0},
             {"str(_pageno, 5)", 0},
             {"\"p\" + _pageno", 0},
             {"str(_pageno) + 1", 0},
             {"\"p\" + str(nosuchname)", 0},
         }) {
        const auto e = Expr::parse(QString::fromUtf8(c.expr));
        ASSERT_TRUE(e.isOk()) << c.expr;
        const Expr bound = e->bound(s);
        const auto parts = bound.textParts();
        EXPECT_EQ(parts ? int(parts->size()) : 0, c.parts) << c.expr;
        if (!parts)
            continue;
        // The pairs cover one digit, several digits, a minus sign and zero. For 12 and 345 the
        // first expression must read "頁次:12/345" both ways.
        for (auto [page, pages] : {std::pair{"1", "1"}, {"12", "345"}, {"-3", "0"}}) {
            s.page = QVariant::fromValue(Decimal(page));
            s.pages = QVariant::fromValue(Decimal(pages));
            QString written;
            // A slot below 0 marks a fixed piece of text. Otherwise the slot's current value is
            // written as a whole number, so one list of parts serves for page after page.
            for (const Expr::TextPart& p : *parts)
                if (p.slot < 0)
                    written += p.text;
                else
                    appendFixedText(written, s.slot(p.slot).value<Decimal>(), 0, false);
            EXPECT_EQ(written, displayText(*bound.evaluate(s))) << c.expr << " on " << page;
        }
    }
}

// Compares the whole text output with a stored file, so a change in the layout, the sample rows or
// the text writer shows up here. The page count is checked twice: as the counting run left it in
// the job, and on the printed document.
TEST(ReportEngine, StandardListPagesGroupTotalsAndPageNumbers)
{
    test::ReportHome home;
    const ReportTable rows = test::standardListRows();
    ReportJob job;
    auto doc = standardList(home, rows, job);
    EXPECT_EQ(*job.nTotpage, 3);
    EXPECT_EQ(doc->pageCount(), 3);
    EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
    const QString path = home.path(QStringLiteral("list.txt"));
    ASSERT_TRUE(writeText(*doc, path).isOk());
    test::expectGolden(test::readAll(path), QStringLiteral("stdlist.txt"));
}

TEST(ReportEngine, LaysOutPagesOnDemand)
{
    test::ReportHome home;
    const ReportTable rows = test::standardListRows();
    ReportJob job;
    job.rows = &rows;
    // standardList() opens the same layout in capitals, so the name is found whatever its letter
    // case.
    auto layout = openLayout(*home.session, QStringLiteral("rpstdlist"));
    ASSERT_TRUE(layout.isOk());
    auto doc = runLayout(*home.session, job, *layout);
    // Asking for the first page must not lay out the rest, so the document is not complete yet.
    ASSERT_NE(doc->page(0), nullptr);
    EXPECT_FALSE(doc->complete());
    // The sample rows fill three pages, with indexes 0 to 2. Asking for a fourth runs the layout
    // to its end, gives null and leaves the document complete.
    EXPECT_EQ(doc->page(3), nullptr);
    EXPECT_TRUE(doc->complete());
}

TEST(ReportEngine, EmptyRowsGiveOnePageWithZeroTotals)
{
    test::ReportHome home;
    // Takes the fields of the sample rows but none of the rows, so the layout's names still
    // resolve.
    const ReportTable rows(test::standardListRows().fields());
    ReportJob job;
    auto doc = standardList(home, rows, job);
    ASSERT_EQ(doc->pageCount(), 1);
    const QStringList lines = pageLines(*doc->page(0));
    // The grand total prints once with a count of 0. No group was opened, so no subtotal may
    // appear, and the page still counts itself as 1/1.
    EXPECT_TRUE(lines.filter(QStringLiteral("總計:共0 筆")).size() == 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("小計")).isEmpty());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("頁次:1/1")));
}

TEST(ReportEngine, GroupNewPageAndPageTotals)
{
    // The page is 60 high and the footer takes 10, which leaves 50 for detail rows of 10.
    // `pagesum` starts again on each page, and the footer prints it after the page number.
    auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=60 margins=0,0,0,0\n"
                                             "group g expr=kind newpage=yes\n"
                                             "total pagesum expr=amount reset=page\n"
                                             "band detail height=10\nfield x=0 y=0 w=50 h=10 expr=ctmno\nend\n"
                                             "band pagefooter height=10\n"
                                             "field x=0 y=0 w=100 h=10 expr='str(_pageno) + \":\" + str(pagesum)'\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    ReportTable rows({store::FieldDef::of("kind", "C(2)"), store::FieldDef::of("ctmno", "C(5)"),
                      store::FieldDef::of("amount", "N(5)")});
    // Six rows of group A and one of B, with the amounts 1 to 7.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(rows.appendRow({i < 6 ? QStringLiteral("A") : QStringLiteral("B"), QString::number(i), i + 1}));
    ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, {});
    // Five detail rows fit above the footer; group B starts a page of its own.
    ASSERT_EQ(doc.pageCount(), 3);
    // Page 1 holds 1 to 5, which sum to 15. Page 2 has the sixth row alone, because B may not
    // follow it there, and page 3 has the 7.
    EXPECT_EQ(pageLines(*doc.page(0)).last(), QStringLiteral("1:15"));
    EXPECT_EQ(pageLines(*doc.page(1)).last(), QStringLiteral("2:6"));
    EXPECT_EQ(pageLines(*doc.page(2)).last(), QStringLiteral("3:7"));
}

// Groups that number their own pages: each starts a page, its pages count
// from 1 and `_totpage` is its own count, on a group of several pages, a
// group of one page, and pages laid out again once no longer held; a report
// total over the whole output is still counted across the groups.
TEST(ReportEngine, GroupsNumberTheirOwnPages)
{
    auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=60 margins=0,0,0,0\n"
                                             "group g expr=kind restartpages=yes\n"
                                             "band pageheader height=10\n"
                                             "field x=0 y=0 w=100 h=10 expr='trim(kind) + \" \" + str(_pageno) + \"/\" + str(_totpage)'\nend\n"
                                             "band detail height=10\nfield x=0 y=0 w=50 h=10 expr=ctmno\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    const auto shared = std::make_shared<Layout>(std::move(*layout));
    // The option must survive writing, or a layout saved and opened again would number its pages
    // straight through.
    EXPECT_TRUE(writeLayout(*shared).contains(QStringLiteral("restartpages=yes")));
    ReportTable rows({store::FieldDef::of("kind", "C(4)"), store::FieldDef::of("ctmno", "C(5)")});
    // Five rows fill a page. Groups of 11, 1, 5 and 6 rows, then enough
    // groups of two pages that the first pages are let go and laid out again.
    QList<int> sizes{11, 1, 5, 6};
    for (int i = 0; i < 40; ++i)
        sizes.append(7);
    QStringList expected;
    for (int g = 0; g < sizes.size(); ++g) {
        const QString kind = QStringLiteral("K%1").arg(g, 3, 10, QLatin1Char('0'));
        for (int i = 0; i < sizes[g]; ++i)
            ASSERT_TRUE(rows.appendRow({kind, QString::number(i)}));
        // Rounds up: 11 rows give (11 + 4) / 5 = 3 pages, and 5 rows give exactly 1.
        const int pages = (sizes[g] + 4) / 5;
        for (int p = 1; p <= pages; ++p)
            expected.append(QStringLiteral("%1 %2/%3").arg(kind).arg(p).arg(pages));
    }
    RunContext ctx;
    ctx.totalPages = 999;   // the whole output's count gives way to the group's
    ReportDocument doc(shared, &rows, ctx);
    ASSERT_EQ(doc.pageCount(), expected.size());
    // By the time the first round ends the early pages have been dropped. The second round lays
    // them out again and must find the same group, page number and group count.
    for (int round = 0; round < 2; ++round)  // the second reads pages let go
        for (int p = 0; p < expected.size(); ++p)
            ASSERT_EQ(pageLines(*doc.page(p)).first(), expected[p]) << "page " << p + 1 << " round " << round;
    EXPECT_EQ(pageLines(*doc.page(0)).join(u' '), QStringLiteral("K000 1/3 0 1 2 3 4"));
    // Page index 3 is the fourth page, the single one of the second group, so its number is back
    // at 1.
    EXPECT_EQ(pageLines(*doc.page(3)).join(u' '), QStringLiteral("K001 1/1 0"));

    // An inner group that starts pages keeps counting within the outer one.
    auto nested = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=60 margins=0,0,0,0\n"
                                             "group c expr=ctm restartpages=yes\ngroup d expr=doc newpage=yes\n"
                                             "band pagefooter height=10\n"
                                             "field x=0 y=0 w=100 h=10 expr='trim(ctm) + \" \" + str(_pageno) + \"/\" + str(_totpage)'\nend\n"
                                             "band detail height=10\nfield x=0 y=0 w=50 h=10 expr=doc\nend\n"));
    ASSERT_TRUE(nested.isOk()) << nested.message().toStdString();
    ReportTable docs({store::FieldDef::of("ctm", "C(4)"), store::FieldDef::of("doc", "C(4)")});
    // Each row is a document of its own, so the inner group breaks before each one and gives six
    // pages. The numbering goes back to 1 only where the customer changes: A has three pages, B
    // one and C two.
    for (const auto& [ctm, doc] : {std::pair{"A", "1"}, {"A", "2"}, {"A", "3"}, {"B", "4"}, {"C", "5"}, {"C", "6"}})
        ASSERT_TRUE(docs.appendRow({QString::fromLatin1(ctm), QString::fromLatin1(doc)}));
    ReportDocument byDoc(std::make_shared<Layout>(std::move(*nested)), &docs, {});
    ASSERT_EQ(byDoc.pageCount(), 6);
    QStringList footers;
    for (int p = 0; p < 6; ++p)
        footers.append(pageLines(*byDoc.page(p)).last());
    EXPECT_EQ(footers, (QStringList{"A 1/3", "A 2/3", "A 3/3", "B 1/1", "C 1/2", "C 2/2"}));
}

// A field's text stays its own row's while its values repeat (dates) and
// take turns (amounts with zeros between), also on a page laid out again
// once it is no longer held.
TEST(ReportEngine, FieldTextsFollowEveryRowAsValuesRepeatAndTakeTurns)
{
    // Six rows of four texts fill a page, 24 texts in all, and this is the slice compared when
    // pages are read again at the end.
    auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=60 margins=0,0,0,0\n"
                                             "band detail height=10\n"
                                             "field x=0 y=0 w=25 h=10 expr=\"fmt(amount, 2)\"\n"
                                             "field x=25 y=0 w=25 h=10 expr=\"dtoc(day)\"\n"
                                             "field x=50 y=0 w=25 h=10 expr=amount\n"
                                             "field x=75 y=0 w=25 h=10 expr='iif(amount > 0, \"借\", \"貸\") + str(n)'\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    ReportTable rows({store::FieldDef::of("amount", "N(12,2)"), store::FieldDef::of("day", "D"),
                      store::FieldDef::of("n", "N(2)")});
    // fmt() groups thousands with commas and uses a point, as this locale does, so it serves as a
    // separate source for the expected text.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QStringList expected;
    constexpr int kRows = 500; // six a page: more pages than a document holds
    for (int i = 0; i < kRows; ++i) {
        // Even rows hold i * 123.45 and odd rows zero, so row 2 has 246.90 between two zeros. The
        // day below stays the same for seven rows, which gives the repeating values.
        const Decimal amount(i % 2 == 0 ? std::int64_t(i) * 12345 : 0, 2);
        const QDate day = QDate(2026, 1, 1).addDays(i / 7);
        ASSERT_TRUE(rows.appendRow({QVariant::fromValue(amount), day, i % 3}));
        // The four texts follow the fields from left to right. Row 0 is even but its amount is
        // zero, so it prints "貸"; that is why the condition also asks for i > 0.
        expected << us.toString(amount.toDouble(), 'f', 2) << day.toString(QStringLiteral("yyyy/MM/dd"))
                 << amount.toString() << (i % 2 == 0 && i > 0 ? QStringLiteral("借") : QStringLiteral("貸")) + QString::number(i % 3);
    }
    ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, {});
    auto texts = [](const Page& page) {
        QStringList out;
        for (const PageItem& it : page.items)
            out << page.text(it);
        return out;
    };
    QStringList printed;
    // page() gives null past the last page, which ends the loop without asking for the count
    // first.
    for (int p = 0; doc.page(p); ++p)
        printed << texts(*doc.page(p));
    EXPECT_EQ(printed, expected);
    // 500 rows make 84 pages. If the document were to hold that many, the first pages would still
    // be in memory and the last two checks would no longer lay them out again.
    ASSERT_GT(doc.pageCount(), ReportDocument::kHeldPages);
    EXPECT_EQ(texts(*doc.page(0)), expected.mid(0, 24));
    EXPECT_EQ(texts(*doc.page(1)), expected.mid(24, 24));
}

// A text column trimmed prints what the trim function gives for every kind
// of blank at either end or none; so does alltrim, and a value that is no
// text, and the summary band that stands after the last row.
TEST(ReportEngine, TrimmedTextColumnsPrintAsTheTrimFunctionGives)
{
    // The same column is trimmed alone, inside a joined text and by the other function name, and a
    // number goes through trim() too. The summary band reads the column after the last row.
    auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=60 margins=0,0,0,0\n"
                                             "band detail height=10\n"
                                             "field x=0 y=0 w=25 h=10 expr=\"trim(memo)\"\n"
                                             "field x=25 y=0 w=25 h=10 expr=\"'<' + trim(memo) + '>'\"\n"
                                             "field x=50 y=0 w=25 h=10 expr=\"alltrim(memo)\"\n"
                                             "field x=75 y=0 w=25 h=10 expr=\"trim(n)\"\nend\n"
                                             "band summary height=10\n"
                                             "field x=0 y=0 w=25 h=10 expr=\"'[' + trim(memo) + ']'\"\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    ReportTable rows({store::FieldDef::of("memo", "C(20)"), store::FieldDef::of("n", "N(3)")});
    // Besides plain blanks and tabs there are the full-width, no-break and em spaces and a line
    // separator. Blanks inside a text must stay, and the control character is not a blank, so it
    // stays as well.
    const QStringList memos{QStringLiteral("plain"), QStringLiteral("  left"), QStringLiteral("right  "), QStringLiteral("\tboth\n"),
                            QStringLiteral("\u3000全形空白\u3000"), QStringLiteral("\u00a0不換行"), QStringLiteral("摘要 中間 空白"),
                            QStringLiteral("\u2003em\u2028"), QStringLiteral("   "), QString(), QStringLiteral("x"),
                            QStringLiteral("\u0001control")};
    QStringList expected;
    for (int i = 0; i < memos.size(); ++i) {
        ASSERT_TRUE(rows.appendRow({memos[i], i}));
        const QString t = memos[i].trimmed();
        // A text that comes out empty puts no item on the page, so none is expected. For a blank
        // memo that leaves "<>" and the number.
        for (const QString& text : {t, QStringLiteral("<%1>").arg(t), t, QString::number(i)})
            if (!text.isEmpty())
                expected << text;
    }
    // The summary has no row of its own and still shows the last row's memo.
    expected << QStringLiteral("[%1]").arg(memos.last().trimmed());
    ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, {});
    QStringList printed;
    for (int p = 0; const Page* page = doc.page(p); ++p)
        for (const PageItem& it : page->items)
            printed << page->text(it);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(doc.error(), QString());
}

// Checks the file in two steps: its raw bytes for pages and embedded fonts, then its text as an
// outside tool extracts it. The second step needs pdftotext, and without it the test is marked as
// skipped after the first step has run.
TEST(ReportEngine, PdfHasThePagesAndTheChineseText)
{
    test::ReportHome home;
    const ReportTable rows = test::standardListRows();
    ReportJob job;
    auto doc = standardList(home, rows, job);
    const QString pdf = home.path(QStringLiteral("list.pdf"));
    ASSERT_TRUE(writePdf(*doc, pdf).isOk());
    EXPECT_EQ(pdfPageCount(pdf), 3);
    // The Chinese texts are set in an embedded Traditional Chinese font.
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("NotoSerifCJK")) << "no CJK font in the PDF";
    // Matches by its beginning, so /FontFile2 and /FontFile3, used for other kinds of font
    // program, count as well.
    EXPECT_TRUE(bytes.contains("/FontFile"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF's text is not checked";
    QProcess p;
    // The last argument sends the extracted text to standard output, where it is read from the
    // process and not from another file.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The CJK font draws a Kangxi radical and its ideograph with one glyph,
    // and the text layer may name either: compare in compatibility form.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char* expected : {"分類金額清單", "禾澄美學診所", "類別:美容", "小計:共40 筆", "小計:共20 筆",
                                 "總計:共95 筆", "頁次:1/3", "頁次:3/3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).normalized(QString::NormalizationForm_KC))) << expected;
}

TEST(ReportEngine, PageFilesOpenAgainAsTheSamePages)
{
    test::ReportHome home;
    const ReportTable rows = test::standardListRows();
    ReportJob job;
    auto doc = standardList(home, rows, job);
    for (bool xml : {false, true}) {
        const QString path = home.path(xml ? QStringLiteral("list.xml") : QStringLiteral("list.xff"));
        // The span counts pages from 1 and includes both ends, so {2, 3} writes two pages. The
        // first page read back is therefore compared with page index 1 of the document.
        ASSERT_TRUE(writePageFile(*doc, path, xml, PageSpan{2, 3}).isOk());
        auto back = readPageFile(path, xml);
        ASSERT_TRUE(back.isOk()) << back.message().toStdString();
        ASSERT_EQ((*back)->pageCount(), 2);
        EXPECT_EQ((*back)->pageSizeMm(), doc->pageSizeMm());
        EXPECT_EQ(describe(*(*back)->page(0)), describe(*doc->page(1)));
        // A page file is not read as the other kind.
        EXPECT_FALSE(readPageFile(path, !xml).isOk());
    }
}

TEST(ReportEngine, OtherFormatsAreWritten)
{
    test::ReportHome home;
    const ReportTable rows = test::standardListRows();
    ReportJob job;
    auto doc = standardList(home, rows, job);
    const QString html = home.path(QStringLiteral("list.html"));
    // Limits the output to the first page, so exactly one page element may appear.
    ASSERT_TRUE(writeHtml(*doc, html, PageSpan{1, 1}).isOk());
    const QString h = test::readAll(html);
    EXPECT_EQ(h.count(QStringLiteral("class=\"page\"")), 1);
    EXPECT_TRUE(h.contains(QStringLiteral("類別:美容")));
    const QString odf = home.path(QStringLiteral("list.odt"));
    ASSERT_TRUE(writeOdf(*doc, odf).isOk());
    // A rough check that something of substance was written; what the file contains is not looked
    // at here or for the spreadsheet below.
    EXPECT_GT(QFileInfo(odf).size(), 1000);
    const QString xlsx = home.path(QStringLiteral("list.xlsx"));
    ASSERT_TRUE(writeXlsx(*doc, xlsx).isOk());
    EXPECT_GT(QFileInfo(xlsx).size(), 1000);
    // The path is the beginning of the picture names: the page's number, counted from 1, and
    // ".JPG" are added to it. The result is the number of pictures written.
    auto pictures = writeImages(*doc, home.path(QStringLiteral("output")));
    ASSERT_TRUE(pictures.isOk());
    EXPECT_EQ(*pictures, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(QImage(home.path(QStringLiteral("output%1.JPG").arg(i))).isNull()) << i;
}

TEST(ReportEngine, BarcodesAndBoxesAreDrawn)
{
    auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=60 height=30 margins=0,0,0,0\n"
                                             "band detail height=30\n"
                                             "barcode x=5 y=5 w=50 h=20 type=code128 expr=goodno\n"
                                             "box x=1 y=1 w=58 h=28 pen=0.5\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    ReportTable rows({store::FieldDef::of("goodno", "C(10)")});
    ASSERT_TRUE(rows.appendRow({QStringLiteral("G0001")}));
    ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, {});
    ASSERT_EQ(doc.pageCount(), 1);
    // The page is 60 x 30 mm and is drawn at 10 pixels a millimetre, which gives 600 x 300.
    // Lengths in the layout times ten are pixel positions below.
    QImage img(600, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter p(&img);
        drawPage(p, *doc.page(0), 10);
    }
    int dark = 0;
    // The code lies from 5 to 55 mm across and from 5 to 25 mm down, so this line of pixels, 12 mm
    // down, crosses its bars and stays above the text beneath them.
    for (int x = 50; x < 550; ++x)
        dark += qGray(img.pixel(x, 120)) < 128;
    EXPECT_GT(dark, 60); // bars across the middle of the code
    // The box begins 1 mm from the left with a pen of 0.5 mm, so its edge covers pixel 10.
    EXPECT_LT(qGray(img.pixel(10, 150)), 128); // the box's left edge
    // The human-readable text sits centred under the bars.
    EXPECT_EQ(pageLines(*doc.page(0)), QStringList{QStringLiteral("             G0001")});
}

TEST(ReportLayout, RefusesLengthsOutOfRangeWithTheLine)
{
    struct Case { const char* text; const char* message; };
    // The lengths cover a number close to the 32-bit limit, one far beyond it, "nan" and "inf". A
    // NaN compares false with everything, so a check that merely looks for values too small or too
    // large would let it through.
    for (auto c : std::initializer_list<Case>{
             {"vnreport 1\nband detail height=5\nfield x=2147483600 y=0 w=10 h=5 expr=a\nend\n", "line 3: bad position or size"},
             {"vnreport 1\nband detail height=5\ntext x=0 y=0 w=1e300 h=5 value=a\nend\n", "line 3: bad position or size"},
             {"vnreport 1\nband detail height=5\ntext x=nan y=0 w=1 h=5 value=a\nend\n", "line 3: bad position or size"},
             {"vnreport 1\nband detail height=99999\nend\n", "line 2: bad band height"},
             {"vnreport 1\npage width=20000 height=10\n", "line 2: bad page width or height"},
             {"vnreport 1\npage margins=0,0,0,inf\n", "line 2: margins are"},
             {"vnreport 1\nfont size=5000\n", "line 2: bad font size"},
         }) {
        auto r = parseLayout(QString::fromUtf8(c.text), {}, true);
        ASSERT_FALSE(r.isOk()) << c.text;
        EXPECT_TRUE(r.message().startsWith(QString::fromUtf8(c.message))) << r.message().toStdString();
    }
    test::ReportHome home;
    const QString path = home.path(QStringLiteral("rpt/far.vnr"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("vnreport 1\nband detail height=5\nfield x=0 y=-2147483600 w=10 h=5 expr=a\nend\n");
    // `f` stays in scope, so it has to be closed by hand for the text to be on disk when the
    // layout is loaded.
    f.close();
    auto r = loadLayout(path, true);
    ASSERT_FALSE(r.isOk());
    // Loading from a file puts the file's name, without its folder, in front of the message that
    // parsing gives.
    EXPECT_EQ(r.message(), QStringLiteral("far.vnr, line 3: bad position or size"));
}

TEST(ReportEngine, PageFilesRefuseBombsAndValuesOutOfRange)
{
    test::ReportHome home;
    auto writeFile = [&](const QString& name, const QByteArray& bytes) { return writeBytes(home, name, bytes); };
    // A body claiming a small length that inflates to 16 MB, and one claiming 4 GB.
    QByteArray bomb = qCompress(QByteArray(16 * 1024 * 1024, 'a'), 1);
    bomb[0] = 0, bomb[1] = 0, bomb[2] = 0x10, bomb[3] = 0;
    // The opposite case: a tiny body whose length bytes claim the largest 32-bit number. Room must
    // not be set aside on the strength of that claim.
    QByteArray huge = qCompress(QByteArray("<vnpages/>"));
    huge[0] = char(0xff), huge[1] = char(0xff), huge[2] = char(0xff), huge[3] = char(0xff);
    // A body cut short of what it claims; it is read as a stream and refused at its end.
    QByteArray cut = qCompress(QByteArray("<?xml version=\"1.0\"?>\n<vnpages version=\"1\" width=\"210\" height=\"297\">")
                               + QByteArray(200000, ' ') + QByteArray("<page/></vnpages>\n"), 9);
    // Half of the compressed bytes go, while the length in front still names the whole.
    cut.chop(cut.size() / 2);
    for (const QByteArray& body : {bomb, huge, cut}) {
        // The same message is expected for the three bodies, whichever way the length and the data
        // disagree.
        auto r = readPageFile(writeFile(QStringLiteral("bomb.xff"), QByteArrayLiteral("VNXFF1\n") + body), false);
        ASSERT_FALSE(r.isOk());
        EXPECT_TRUE(r.message().endsWith(QStringLiteral("bomb.xff 已損壞或過大"))) << r.message().toStdString();
    }
    struct Case { const char* item; };
    for (auto c : std::initializer_list<Case>{{"x=\"2147483600\" y=\"0\" w=\"10\" h=\"5\""},
                                              {"x=\"0\" y=\"0\" w=\"1e308\" h=\"5\""},
                                              {"x=\"0\" y=\"inf\" w=\"1\" h=\"5\""},
                                              {"x=\"0\" y=\"0\" w=\"1\" h=\"5\" size=\"99999\""}}) {
        const QByteArray xml = QByteArrayLiteral("<?xml version=\"1.0\"?>\n<vnpages version=\"1\" width=\"210\" height=\"297\">\n"
                                                 "<page>\n<item kind=\"text\" ")
            + c.item + QByteArrayLiteral(">a</item>\n</page>\n</vnpages>\n");
        auto r = readPageFile(writeFile(QStringLiteral("far.xml"), xml), true);
        ASSERT_FALSE(r.isOk()) << c.item;
        EXPECT_TRUE(r.message().endsWith(QStringLiteral("far.xml 第 4 行:位置或大小超出範圍")))
            << r.message().toStdString();
    }
}

TEST(ReportEngine, PageFilesReadTheSameWithLongRunsOfBlanks)
{
    test::ReportHome home;
    auto writeFile = [&](const QString& name, const QByteArray& bytes) { return writeBytes(home, name, bytes); };
    // Blanks between the elements (a long run, lines in it) are nothing to the
    // pages; an item's own blanks, a comment and a CDATA text stand as they are.
    const QByteArray run = QByteArray(3 * 1024 * 1024, ' ') + QByteArray(5000, '\n') + QByteArray(1024 * 1024, '\t');
    const QByteArray itemBlanks(100000, ' ');
    // The comment and the quoted title both contain a ">", so a reader that drops blanks between
    // elements may not take the next ">" for the end of a tag. The blanks between "a" and "b"
    // belong to the item.
    const QByteArray body = QByteArrayLiteral("<?xml version=\"1.0\"?>\n<vnpages version=\"1\" width=\"210\" height=\"297\">") + run
        + QByteArrayLiteral("<page>") + run + QByteArrayLiteral("<!-- a > b --><item kind=\"text\" x=\"1\" y=\"2\" w=\"30\" h=\"5\" title='a>b'>a")
        + itemBlanks + QByteArrayLiteral("b</item>") + run
        + QByteArrayLiteral("<item kind=\"line\" x=\"0\" y=\"0\" w=\"5\" h=\"0\" pen=\"0.3\"/>") + run
        + QByteArrayLiteral("<item kind=\"text\" x=\"1\" y=\"9\" w=\"30\" h=\"5\"><![CDATA[ <c> ]]></item>\n</page>") + run
        + QByteArrayLiteral("<page/></vnpages>\n");
    for (bool xml : {false, true}) {
        SCOPED_TRACE(xml);
        const QString path = writeFile(xml ? QStringLiteral("blanks.xml") : QStringLiteral("blanks.xff"),
                                       xml ? body : QByteArrayLiteral("VNXFF1\n") + qCompress(body, 9));
        auto back = readPageFile(path, xml);
        ASSERT_TRUE(back.isOk()) << back.message().toStdString();
        // The second page is the empty `<page/>` at the end.
        ASSERT_EQ((*back)->pageCount(), 2);
        const Page* p = (*back)->page(0);
        ASSERT_EQ(p->items.size(), 3);
        EXPECT_EQ(p->text(p->items[0]), QStringLiteral("a") + QString(itemBlanks.size(), u' ') + QStringLiteral("b"));
        EXPECT_EQ(p->items[0].rect, QRectF(1, 2, 30, 5));
        EXPECT_EQ(p->items[1].kind, PageItem::Line);
        // The blanks around `<c>` are part of the CDATA text and have to stay.
        EXPECT_EQ(p->text(p->items[2]), QStringLiteral(" <c> "));
    }
    // A value out of range after a dropped run is named by its line in the file.
    const QByteArray bad = QByteArrayLiteral("<?xml version=\"1.0\"?>\n<vnpages version=\"1\" width=\"210\" height=\"297\">\n")
        + QByteArray(4000, '\n') + QByteArrayLiteral("<page>\n<item kind=\"text\" x=\"0\" y=\"0\" w=\"1e308\" h=\"5\">a</item>\n</page>\n</vnpages>\n");
    auto r = readPageFile(writeFile(QStringLiteral("far.xml"), bad), true);
    ASSERT_FALSE(r.isOk());
    EXPECT_TRUE(r.message().endsWith(QStringLiteral("far.xml 第 4004 行:位置或大小超出範圍"))) << r.message().toStdString();
}

TEST(ReportEngine, PageFilesRefuseAnItemTextPastWhatAPageShows)
{
    test::ReportHome home;
    auto writeFile = [&](const QString& name, const QByteArray& bytes) { return writeBytes(home, name, bytes); };
    const QByteArray longText = QByteArrayLiteral("<?xml version=\"1.0\"?>\n<vnpages version=\"1\" width=\"210\" height=\"297\"><page>"
                                                  "<item kind=\"text\" x=\"0\" y=\"0\" w=\"1\" h=\"5\">")
        + QByteArray(17 * 1024 * 1024, ' ') + QByteArrayLiteral("</item></page></vnpages>\n");
    // 17 MB of blanks inside one item shrink to a small file, so the limit has to apply to the
    // text as it is unpacked. The 100000 blanks of the test before are accepted.
    auto r = readPageFile(writeFile(QStringLiteral("long.xff"), QByteArrayLiteral("VNXFF1\n") + qCompress(longText, 1)), false);
    ASSERT_FALSE(r.isOk());
    EXPECT_TRUE(r.message().endsWith(QStringLiteral("long.xff 已損壞或過大"))) << r.message().toStdString();
}

TEST(ReportEngine, PageFilesWithTextsXmlCannotHoldOpenAgain)
{
    test::ReportHome home;
    PageItem it;
    it.rect = QRectF(0, 0, 50, 5);
    FontSpec font;
    font.family = QStringLiteral("Noto Serif CJK TC");
    struct Case { QString text; QString back; };
    // XML has no place for half a surrogate pair, a bell or a NUL, and each becomes U+FFFD. The
    // emoji is a complete pair and the tab is allowed, so the last text comes back unchanged.
    const QList<Case> cases{{QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B"), QStringLiteral("A\uFFFDB")},
                            {QStringLiteral("bell\x07 nul") + QChar(0) + QStringLiteral("x"), QStringLiteral("bell\uFFFD nul\uFFFDx")},
                            {QStringLiteral("lone ") + QChar(0xDC00), QStringLiteral("lone \uFFFD")},
                            {QStringLiteral("禾澄 😀 tab\tend"), QStringLiteral("禾澄 😀 tab\tend")}};
    Page page;
    for (const Case& c : cases)
        page.add(it, c.text, font);
    // Built from finished pages, with no layout or rows behind it, so the items are exactly those
    // added above.
    ReportDocument doc(QSizeF(210, 297), {page});
    for (bool xml : {false, true}) {
        const QString path = home.path(xml ? QStringLiteral("odd.xml") : QStringLiteral("odd.xff"));
        ASSERT_TRUE(writePageFile(doc, path, xml).isOk());
        auto back = readPageFile(path, xml);
        ASSERT_TRUE(back.isOk()) << back.message().toStdString();
        const Page* p = (*back)->page(0);
        // The count shows that an odd character neither costs an item nor splits one.
        ASSERT_EQ(p->items.size(), cases.size());
        for (int i = 0; i < cases.size(); ++i)
            EXPECT_EQ(p->text(p->items[i]), cases[i].back) << i;
    }
}

TEST(ReportEngine, PicturesComeFromThePicturesFolderOnly)
{
    test::ReportHome home;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(home.path(QStringLiteral("jpg/photo.png"))));
    ASSERT_TRUE(red.save(home.path(QStringLiteral("secret.png"))));
    // The link lies inside the pictures folder but leads out of it, so comparing the path as
    // written would not be enough; it has to be resolved first.
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("secret.png")), home.path(QStringLiteral("jpg/link.png"))));
    auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=60 height=30 margins=0,0,0,0\n"
                                             "band detail height=10\npicture x=0 y=0 w=10 h=10 expr=photo\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    struct Case { QString photo; bool drawn; };
    // A full path is accepted when it leads into the folder, and a relative one is refused when it
    // leads out.
    const QList<Case> cases{{QStringLiteral("photo.png"), true},
                            {home.path(QStringLiteral("jpg/photo.png")), true},
                            {QStringLiteral("missing.png"), false},
                            {QStringLiteral("../secret.png"), false},
                            {home.path(QStringLiteral("secret.png")), false},
                            {QStringLiteral("link.png"), false},
                            {QStringLiteral("/etc/passwd"), false}};
    ReportTable rows({store::FieldDef::of("photo", "C(200)")});
    for (const Case& c : cases)
        ASSERT_TRUE(rows.appendRow({c.photo}).isOk());
    RunContext ctx;
    // The names in the `photo` column are looked up from this folder.
    ctx.pictureFolder = home.path(QStringLiteral("jpg"));
    ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, ctx);
    const QString path = home.path(QStringLiteral("pictures.xml"));
    // Writing lays out the whole document, so by now each row's picture has been tried and the
    // document's error is settled.
    ASSERT_TRUE(writePageFile(doc, path, true).isOk());
    auto back = readPageFile(path, true);
    ASSERT_TRUE(back.isOk()) << back.message().toStdString();
    int drawn = 0;
    for (int i = 0; i < (*back)->pageCount(); ++i)
        for (const Page* page = (*back)->page(i); const PageItem& it : page->items)
            if (it.kind == PageItem::Picture && !page->data(it).isEmpty()) {
                // The colour shows that the picture's own data reached the file, beyond there
                // being an item with some bytes.
                EXPECT_EQ(QImage::fromData(page->data(it)).pixel(0, 0), qRgb(255, 0, 0));
                ++drawn;
            }
    int expected = 0;
    for (const Case& c : cases)
        expected += c.drawn;
    EXPECT_EQ(drawn, expected);
    // Said once, naming the first picture refused.
    EXPECT_EQ(doc.error(), QStringLiteral("圖片不在圖片資料夾內,不列印:../secret.png"));
    // The text would appear if the last case's file had been copied into the output.
    EXPECT_FALSE(test::readAll(path).contains(QStringLiteral("root:")));
}

TEST(ReportEngine, CountingGivesThePagesOfTheWholeRun)
{
    ReportTable rows({store::FieldDef::of("kind", "C(2)"), store::FieldDef::of("ctmno", "C(5)"),
                      store::FieldDef::of("amount", "N(5)")});
    // Nine rows to a kind give five groups, the last of four rows, and the amounts go round from 1
    // to 5.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(rows.appendRow({QString::number(i / 9), QString::number(i), i % 5 + 1}).isOk());
    // Page breaks by a column, by a running total, by the page number.
    for (const char* group : {"kind", "'run > 3'", "'_pageno > 1'"}) {
        // The group's expression is put in place of %1. Two of the three depend on what the run
        // itself works out, a total and the page number, so a count that passed over those values
        // would break pages elsewhere.
        auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=60 margins=0,0,0,0\n"
                                                 "group g expr=%1 newpage=yes\ntotal run expr=amount\n"
                                                 "band detail height=10\nfield x=0 y=0 w=50 h=10 expr=ctmno\nend\n")
                                      .arg(QString::fromLatin1(group)));
        ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
        auto shared = std::make_shared<const Layout>(std::move(*layout));
        ReportDocument laid(shared, &rows, {});
        int pages = 0;
        // Lays the pages out one after another until there are no more, without asking for the
        // count.
        while (laid.page(pages))
            ++pages;
        // A fresh document, so pageCount() cannot draw on pages already laid out and has to count
        // by itself.
        ReportDocument counted(shared, &rows, {});
        EXPECT_EQ(counted.pageCount(), pages) << group;
    }
}

namespace {

// A table that tells which columns each pass over it asked for.
class AskedRows : public RowSource {
public:
    // Keeps a pointer and no copy, so the table has to outlive this source.
    explicit AskedRows(const ReportTable* rows) : m_rows(rows) {}
    const QList<store::FieldDef>& fields() const override { return m_rows->fields(); }
    // Notes the wanted columns and passes the request on unchanged, so the document gets the same
    // rows as from the table itself.
    std::unique_ptr<RowReader> read(const QVariant& mark, const QList<int>& only) const override
    {
        asked.append(only);
        return m_rows->read(mark, only);
    }
    // Mutable because read() is const. One entry is added for each pass, in the order the passes
    // were made.
    mutable QList<QList<int>> asked;

private:
    const ReportTable* m_rows;
};

} // namespace

// A print reads the columns its layout names (a group key, a total, a
// band's object, a summed column), whatever the letter case, and no other;
// a layout that names none reads the first column.
TEST(ReportEngine, APrintReadsTheColumnsItsLayoutNamesAndNoOther)
{
    ReportTable rows({store::FieldDef::of("kind", "C(2)"), store::FieldDef::of("ctmno", "C(5)"), store::FieldDef::of("ctmname", "C(20)"),
                      store::FieldDef::of("amount", "N(5)"), store::FieldDef::of("tax", "N(5)")});
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(rows.appendRow({QString::number(i / 5), QString::number(i), QStringLiteral("N%1").arg(i), i, i % 3}).isOk());
    struct Case {
        // `sums` pairs a name used in the layout with the column it adds up.
        const char* lines;   // the layout's lines after its page
        QList<std::pair<QString, QString>> sums;
        QList<int> columns;  // in any order
    };
    // In the second case `kind`, `ctmno` and `amount` are columns 0, 1 and 3. In the third, nTax
    // is no column, but its sum is taken over TAX, so column 4 is read besides `ctmno`.
    const QList<Case> cases{
        {"band detail height=10\nfield x=0 y=0 w=50 h=10 expr=trim(CTMNAME)\nend\n", {}, {2}},
        {"group g expr=kind\ntotal t expr=amount\nband detail height=10\nfield x=0 y=0 w=50 h=10 expr=ctmno\nend\n", {}, {0, 1, 3}},
        {"band detail height=10\nfield x=0 y=0 w=50 h=10 expr=ctmno\nend\nband summary height=10\nfield x=0 y=0 w=50 h=10 expr=nTax\nend\n",
         {{QStringLiteral("nTax"), QStringLiteral("TAX")}}, {1, 4}},
        {"band detail height=10\nfield x=0 y=0 w=50 h=10 expr='\"-\"'\nend\n", {}, {0}},
    };
    for (const Case& c : cases) {
        auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=60 margins=0,0,0,0\n") + QLatin1String(c.lines));
        ASSERT_TRUE(layout.isOk()) << c.lines << layout.message().toStdString();
        // Has to come before the layout is moved into the document below.
        QList<int> columns = printedColumns(*layout, rows.fields(), c.sums);
        std::sort(columns.begin(), columns.end());
        EXPECT_EQ(columns, c.columns) << c.lines;
        // The document's printing pass asks its rows for the same.
        auto source = std::make_shared<AskedRows>(&rows);
        RunContext context;
        context.columnSums = c.sums;
        ReportDocument doc(std::make_shared<const Layout>(std::move(*layout)), source, context);
        ASSERT_NE(doc.page(0), nullptr) << c.lines;
        ASSERT_FALSE(source->asked.isEmpty());
        // The document may pass over its rows more than once, and it is the last pass that counts
        // here. The order of the columns is left open, hence the sorting.
        QList<int> read = source->asked.constLast();
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.columns) << c.lines;
    }
}

namespace {

// "text@x,y" of every text of the page, in the order laid out.
QStringList placedTexts(const Page& page)
{
    // Lines, boxes and pictures are left out, so a test compares the texts and where they stand
    // and nothing else.
    QStringList out;
    for (const PageItem& it : page.items)
        if (it.kind == PageItem::Text)
            out << QStringLiteral("%1@%2,%3").arg(page.text(it)).arg(it.rect.x()).arg(it.rect.y());
    return out;
}

} // namespace

TEST(ReportLayout, ColumnsAcrossAreWrittenReadAndChecked)
{
    auto layout = parseLayout(QStringLiteral("vnreport 1\nband detail height=38 columns=2 pitch=100\nend\n"
                                             "band summary height=5\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    EXPECT_EQ(layout->bands[0].columns, 2);
    EXPECT_EQ(layout->bands[0].pitch, 100);
    // A band that says nothing about columns has one.
    EXPECT_EQ(layout->bands[1].columns, 1);
    const QString text = writeLayout(*layout);
    EXPECT_TRUE(text.contains(QStringLiteral("band detail height=38 columns=2 pitch=100\n"))) << text.toStdString();
    // The height is followed directly by the line's end, so the default single column is not
    // written out.
    EXPECT_TRUE(text.contains(QStringLiteral("band summary height=5\n"))) << text.toStdString();
    auto again = parseLayout(text);
    ASSERT_TRUE(again.isOk());
    EXPECT_EQ(writeLayout(*again), text);

    struct Case { const char* text; const char* message; };
    // Refused are a count of zero, a count that is no number, a negative pitch, and columns on a
    // band other than the detail band.
    for (auto c : std::initializer_list<Case>{
             {"vnreport 1\nband detail height=5 columns=0\nend\n", "line 2: bad number of columns"},
             {"vnreport 1\nband detail height=5 columns=x\nend\n", "line 2: bad number of columns"},
             {"vnreport 1\nband detail height=5 columns=2 pitch=-3\nend\n", "line 2: bad column pitch"},
             {"vnreport 1\nband pagefooter height=5 columns=2\nend\n", "line 2: only the detail band can have columns"},
         }) {
        auto r = parseLayout(QString::fromUtf8(c.text), {}, true);
        ASSERT_FALSE(r.isOk()) << c.text;
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.message))) << r.message().toStdString();
    }
}

TEST(ReportEngine, ColumnsAcrossFillLeftToRightThenDownWithTotalsUnchanged)
{
    // A body of 90 x 30 mm above the footer: three lines of three labels.
    auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=50 margins=5,5,5,5\n"
                                             "group g expr=kind\n"
                                             "total n kind=count reset=group:g\n"
                                             "total p kind=count reset=page\n"
                                             "band detail height=10 columns=3 pitch=30\n"
                                             "field x=0 y=0 w=25 h=10 expr=ctmno\nend\n"
                                             "band groupfooter group=g height=10\n"
                                             "field x=0 y=0 w=90 h=10 expr='\"n\" + str(n)'\nend\n"
                                             "band pagefooter height=10\n"
                                             "field x=0 y=0 w=90 h=10 expr='\"p\" + str(p) + \"/\" + str(_pageno)'\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    ReportTable rows({store::FieldDef::of("kind", "C(2)"), store::FieldDef::of("ctmno", "C(5)")});
    // Seven rows of group A, named A0 to A6, and two of group B, whose numbering starts again at
    // B0.
    for (int i = 0; i < 9; ++i) {
        const QString kind = i < 7 ? QStringLiteral("A") : QStringLiteral("B");
        ASSERT_TRUE(rows.appendRow({kind, QString(kind + QString::number(i < 7 ? i : i - 7))}));
    }
    ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, {});
    // The counting run places the lines as the full run does.
    ASSERT_EQ(doc.pageCount(), 2);
    // The columns start at the left margin of 5 and lie 30 apart. Seven labels take three lines
    // and fill the body, so the group's footer no longer fits and moves to the next page. The page
    // total counts rows and not lines: seven here.
    EXPECT_EQ(placedTexts(*doc.page(0)),
              (QStringList{"A0@5,5", "A1@35,5", "A2@65,5", "A3@5,15", "A4@35,15", "A5@65,15", "A6@5,25", "p7/1@5,35"}));
    // A band that is not across starts below the line; a new group starts a
    // new line at the left.
    EXPECT_EQ(placedTexts(*doc.page(1)), (QStringList{"n7@5,5", "B0@5,15", "B1@35,15", "n2@5,25", "p2/2@5,35"}));
    EXPECT_EQ(doc.page(2), nullptr);
    EXPECT_TRUE(doc.error().isEmpty()) << doc.error().toStdString();
}

TEST(ReportEngine, ColumnPitchDefaultsToTheBodySharedEvenly)
{
    // The margins leave 80 of the 100 mm for the body, so four columns lie 20 apart. With the left
    // margin of 10 and the field's own 1, the texts start at 11, 31, 51 and 71.
    auto layout = parseLayout(QStringLiteral("vnreport 1\npage width=100 height=20 margins=10,0,10,0\n"
                                             "band detail height=10 columns=4\nfield x=1 y=0 w=10 h=10 expr=ctmno\nend\n"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    ReportTable rows({store::FieldDef::of("ctmno", "C(5)")});
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(rows.appendRow({QString::number(i)}));
    ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, {});
    // Two lines of four fit the height of 20, so the ninth row needs a second page.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(placedTexts(*doc.page(0)),
              (QStringList{"0@11,0", "1@31,0", "2@51,0", "3@71,0", "4@11,10", "5@31,10", "6@51,10", "7@71,10"}));
    EXPECT_EQ(placedTexts(*doc.page(1)), QStringList{"8@11,0"});
}

TEST(ReportEngine, LabelAndCardSheetsPrintSeveralAcrossAnA4Page)
{
    struct Case { const char* file; int perPage; double pitch; };
    // With two columns, 14 to a page means seven lines of labels and 10 means five lines of cards.
    // These numbers belong to the resource files and change with them.
    for (auto c : std::initializer_list<Case>{{"lplabelc.vnl", 14, 100}, {"rpmebcard2.vnr", 10, 90}}) {
        auto layout = loadLayout(core::resourceDir() + QStringLiteral("/rpt/") + QString::fromUtf8(c.file));
        ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
        EXPECT_EQ(layout->pageSize.id(), QPageSize::A4) << c.file;
        // Points into the layout, which is moved into the document further down, so it is not to
        // be used after that.
        const Band* detail = layout->band(BandKind::Detail);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->columns, 2) << c.file;
        EXPECT_EQ(detail->pitch, c.pitch) << c.file;
        // The first line begins 1.8 cm from the sheet's top edge; the labels
        // stay inside the sheet.
        EXPECT_GE(layout->margins.top(), 18) << c.file;
        // The right edge of the second column may reach the sheet's width of 210 mm. The small
        // allowance is for rounding in the sum.
        EXPECT_LE(layout->margins.left() + detail->columnOffset(1, 0) + c.pitch, 210 + 1e-9) << c.file;
        ReportTable rows({store::FieldDef::of("ctmno", "C(10)"), store::FieldDef::of("ctmname", "C(50)")});
        // One row more than a page holds, so the second page shows that the first one is full.
        for (int i = 0; i < c.perPage + 1; ++i)
            ASSERT_TRUE(rows.appendRow({QStringLiteral("C%1").arg(i), QStringLiteral("客戶%1").arg(i)}));
        ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, {});
        ASSERT_EQ(doc.pageCount(), 2) << c.file;
        int names = 0;
        // Each label names its customer once, so counting the texts with the name counts the
        // labels on the first page.
        for (const Page* page = doc.page(0); const PageItem& it : page->items)
            names += page->text(it).contains(QStringLiteral("客戶"));
        EXPECT_EQ(names, c.perPage) << c.file;
    }
}

TEST(ReportEngine, LabelSheetPageMatchesItsGoldenText)
{
    test::ReportHome home;
    auto layout = loadLayout(core::resourceDir() + QStringLiteral("/rpt/lplabelc.vnl"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    ReportTable rows({store::FieldDef::of("ctmno", "C(10)"), store::FieldDef::of("ctmname", "C(50)"),
                      store::FieldDef::of("attention", "C(20)"), store::FieldDef::of("addressc", "C(80)"),
                      store::FieldDef::of("areano", "C(5)")});
    // Even rows leave the attention field empty, so the stored text covers labels with and without
    // that line.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(rows.appendRow({QStringLiteral("C%1").arg(i), QStringLiteral("客戶%1").arg(i),
                                    i % 2 ? QStringLiteral("王經理") : QString(), QStringLiteral("台北市中山路%1號").arg(i + 1),
                                    QStringLiteral("10%1").arg(i)}));
    RunContext ctx;
    // Names that are no columns of the table, so the run has to supply them.
    ctx.variables = {{QStringLiteral("xTitle"), QStringLiteral("禾澄美學診所")}, {QStringLiteral("xTel"), QStringLiteral("02-2345-6789")}};
    ReportDocument doc(std::make_shared<Layout>(std::move(*layout)), &rows, ctx);
    // The sheet holds 14 labels, so five rows stay on one page.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.error().isEmpty()) << doc.error().toStdString();
    const QString path = home.path(QStringLiteral("labels.txt"));
    ASSERT_TRUE(writeText(doc, path).isOk());
    test::expectGolden(test::readAll(path), QStringLiteral("labelsheet.txt"));
}
