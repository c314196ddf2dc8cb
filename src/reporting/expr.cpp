/*
 * Reads the formulas of report layouts into a tree of nodes and works out their values against a
 * scope of named values. Text passes through tokenize() and Parser into const, shared nodes;
 * Expr::evaluate() then walks them with a fresh Evaluator, which keeps the first error and does no
 * further work after it. In between, bound() gives names slot numbers and folded() turns parts
 * with fixed values into literals; folding looks at slots, so binding has to come first. The
 * remaining queries recognise a few simple shapes, such as one formatted number or a sum of texts,
 * without evaluating anything.
 */
#include "reporting/expr.h"

#include "store/texts.h"
#include "core/pictures.h"

#include "reporting/reportdata.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace vn::reporting {

using store::Decimal;
using store::Result;

// The functions a layout can call, known when the expression is read so
// that a call on every line of a report finds its function at once.
enum class Fn : unsigned char {
    Unknown, Iif, Trim, Alltrim, Rtrim, Ltrim, Upper, Lower, Len, Left, Right, Substr, Space, Padl,
    Padr, Val, Round, Abs, Str, Fmt, Pic, Empty, Dtoc, Rocdate, Year, Month, Day
};

// Operators, known when the expression is read, like the functions.
enum class Op : unsigned char { None, Not, Neg, And, Or, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div };

// One step of a read expression. Once built, nodes are held through pointers to const and may be
// shared by several Expr copies, so a change means copying the node, as boundNode() and
// foldedNode() do.
struct Expr::Node {
    enum Kind { Literal, Name, Unary, Binary, Call };
    Kind kind = Literal;
    QVariant literal;
    QString name;      // lower-cased name or function
    QString op;        // operator text
    // The evaluator branches on this code; the operator text above is still needed for its error
    // messages.
    Op opCode = Op::None;
    Fn fn = Fn::Unknown; // a call's function
    // While this is negative the evaluator looks the name up by its text, and folding leaves the
    // name alone.
    int slot = -1;     // a name's number in the scope the expression was bound to
    std::vector<std::shared_ptr<const Node>> kids;
};

// Written straight from its digits: amounts are formatted on every line of
// a report.
QString fixedText(const Decimal& value, int decimals, bool commas)
{
    QString text;
    appendFixedText(text, value, decimals, commas);
    return text;
}

// Appends the value with exactly the digits of its scale, filling a buffer from the end because
// digits come out lowest first. With units 123456750, scale 2 and commas, it writes 0, 5, the
// point, then 7 6 5, a comma, 4 3 2, a comma and 1: 1,234,567.50.
void appendFixedText(QString& out, const Decimal& value, int decimals, bool commas)
{
    // A value already at the wanted scale skips the rounding. Rounding can also yield an invalid
    // value, so validity is tested on the result and not on the input.
    const Decimal v = value.isValid() && value.scale() == decimals ? value : value.rounded(decimals);
    if (!v.isValid()) {
        out.append(v.toString());
        return;
    }
    // Negating in unsigned arithmetic gives the right magnitude even for the lowest signed value,
    // whose positive counterpart does not fit the signed type.
    std::uint64_t units = v.units() < 0 ? 0 - std::uint64_t(v.units()) : std::uint64_t(v.units());
    char16_t buf[64];
    int at = int(std::size(buf));
    for (int i = 0; i < v.scale(); ++i, units /= 10)
        buf[--at] = char16_t(u'0' + units % 10);
    if (v.scale() > 0)
        buf[--at] = u'.';
    // Amounts on every line of a long report: a separator after each three
    // digits counted, not by dividing the count.
    for (int inGroup = 0;;) {
        // Written before the test for zero, so a value below one still gets its leading 0, as in
        // 0.05.
        buf[--at] = char16_t(u'0' + units % 10);
        units /= 10;
        // Leaving before the comma step keeps a separator from standing in front of the first
        // digit: 123456 becomes 123,456 and not ,123,456.
        if (units == 0)
            break;
        if (commas && ++inGroup == 3) {
            buf[--at] = u',';
            inGroup = 0;
        }
    }
    if (v.units() < 0)
        buf[--at] = u'-';
    appendText(out, QStringView(buf + at, qsizetype(std::size(buf)) - at));
}

namespace {

using NodeP = std::shared_ptr<const Expr::Node>;

// Expects the spellings the parser settles on: it has already turned == into =, <> into !=, and &&
// and || into the words. Another spelling gives Op::None.
Op binaryOperatorOf(const QString& op)
{
    static const QPair<const char*, Op> binaries[] = {
        {"and", Op::And}, {"or", Op::Or}, {"=", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt}, {"<=", Op::Le},
        {">", Op::Gt}, {">=", Op::Ge}, {"+", Op::Add}, {"-", Op::Sub}, {"*", Op::Mul}, {"/", Op::Div}};
    for (const auto& b : binaries)
        if (op == QLatin1String(b.first))
            return b.second;
    return Op::None;
}

// The name must already be lower-cased. An unknown name is no error while reading; call() reports
// it if that call is ever evaluated.
Fn functionOf(const QString& lower)
{
    static const QHash<QString, Fn> functions{
        {QStringLiteral("iif"), Fn::Iif}, {QStringLiteral("trim"), Fn::Trim},
        {QStringLiteral("alltrim"), Fn::Alltrim}, {QStringLiteral("rtrim"), Fn::Rtrim},
        {QStringLiteral("ltrim"), Fn::Ltrim}, {QStringLiteral("upper"), Fn::Upper},
        {QStringLiteral("lower"), Fn::Lower}, {QStringLiteral("len"), Fn::Len},
        {QStringLiteral("left"), Fn::Left}, {QStringLiteral("right"), Fn::Right},
        {QStringLiteral("substr"), Fn::Substr}, {QStringLiteral("space"), Fn::Space},
        {QStringLiteral("padl"), Fn::Padl}, {QStringLiteral("padr"), Fn::Padr},
        {QStringLiteral("val"), Fn::Val}, {QStringLiteral("round"), Fn::Round},
        {QStringLiteral("abs"), Fn::Abs}, {QStringLiteral("str"), Fn::Str}, {QStringLiteral("fmt"), Fn::Fmt},
        {QStringLiteral("pic"), Fn::Pic},
        {QStringLiteral("empty"), Fn::Empty}, {QStringLiteral("dtoc"), Fn::Dtoc},
        {QStringLiteral("rocdate"), Fn::Rocdate}, {QStringLiteral("year"), Fn::Year},
        {QStringLiteral("month"), Fn::Month}, {QStringLiteral("day"), Fn::Day}};
    return functions.value(lower, Fn::Unknown);
}


// The position counts from zero; messages add one for the reader.
struct Token {
    enum Kind { End, Number, String, Ident, Op, LParen, RParen, Comma };
    Kind kind = End;
    QString text;
    int pos = 0;
};

// Splits the text into tokens and closes the list with an End token. The parser relies on that: it
// looks at the current token without a bounds check and never takes End.
Result<std::vector<Token>> tokenize(const QString& s, bool english)
{
    std::vector<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        Token t;
        t.pos = i;
        // A point starts a number just when a digit follows it. The whole run of digits and points
        // becomes one token, so 1.2.3 arrives in one piece and Decimal::parse() decides whether it
        // is a number.
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            t.kind = Token::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'"' || c == u'\'') {
            int j = i + 1;
            // There is no escape character: a text runs to the next quote of the kind that opened
            // it, so one kind can hold the other, as in "it's".
            while (j < n && s[j] != c)
                ++j;
            if (j >= n)
                return Result<std::vector<Token>>::fail(store::uiText(english, "第 %1 字起的文字少了結尾的引號", "unterminated text at %1").arg(i + 1));
            t.kind = Token::String;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            // Points belong to the name, so cursor.field is one token; parsePrimary() cuts off the
            // prefix later.
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.'))
                ++j;
            t.kind = Token::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'(') { t.kind = Token::LParen; ++i; }
        else if (c == u')') { t.kind = Token::RParen; ++i; }
        else if (c == u',') { t.kind = Token::Comma; ++i; }
        else {
            // Pairs are tried before single characters, or <= would be read as < followed by =.
            static const char* two[] = {"==", "!=", "<>", "<=", ">=", "&&", "||"};
            t.kind = Token::Op;
            bool matched = false;
            for (const char* op : two) {
                if (s.mid(i, 2) == QLatin1String(op)) {
                    t.text = QLatin1String(op);
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                // A lone & or | is in neither list and ends the reading with an error.
                if (QStringLiteral("+-*/<>=!").contains(c)) {
                    t.text = c;
                    ++i;
                } else {
                    return Result<std::vector<Token>>::fail(store::uiText(english, "第 %2 字不應有「%1」", "unexpected '%1' at %2").arg(c).arg(i + 1));
                }
            }
        }
        out.push_back(t);
    }
    out.push_back(Token{Token::End, {}, n});
    return out;
}

// Recursive descent with one method for each level of binding, from loosest to tightest: or, and,
// not, comparison, sum, product, sign, single value. Each level calls the next tighter one for its
// operands, so 1 + 2 * 3 becomes 1 + (2 * 3). A failed Result is handed straight up.
class Parser {
public:
    Parser(std::vector<Token> t, bool english) : m_t(std::move(t)), english(english) {}

    Result<NodeP> parseAll()
    {
        auto r = parseOr();
        if (!r)
            return r;
        // A complete expression may be followed by leftovers, as in "a b"; without this test they
        // would be silently dropped.
        if (peek().kind != Token::End)
            return fail(store::uiText(english, "不應有「%1」", "unexpected '%1'").arg(peek().text));
        return r;
    }

private:
    const Token& peek() const { return m_t[m_i]; }
    // Moves past the current token, so callers first check with peek(), isOp() or isWord() that it
    // is not End.
    Token take() { return m_t[m_i++]; }
    bool isOp(const char* op) const { return peek().kind == Token::Op && peek().text == QLatin1String(op); }
    bool isWord(const char* w) const
    {
        return peek().kind == Token::Ident && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    Result<NodeP> fail(const QString& m) const
    {
        return Result<NodeP>::fail(m + store::uiText(english, ",在第 %1 字", " at %1").arg(peek().pos + 1));
    }
    // Joins two operands under an operator in its settled spelling, since the code is looked up
    // from the text.
    static NodeP binary(const QString& op, NodeP a, NodeP b)
    {
        auto n = std::make_shared<Expr::Node>();
        n->kind = Expr::Node::Binary;
        n->op = op;
        n->opCode = binaryOperatorOf(op);
        n->kids = {std::move(a), std::move(b)};
        return n;
    }

    Result<NodeP> parseOr()
    {
        auto a = parseAnd();
        // Looping instead of recursing groups from the left: a or b or c is (a or b) or c. The
        // test of the left side ends the loop when reading it failed.
        while (a && (isOp("||") || isWord("or"))) {
            take();
            auto b = parseAnd();
            if (!b)
                return b;
            a = binary(QStringLiteral("or"), *a, *b);
        }
        return a;
    }
    Result<NodeP> parseAnd()
    {
        auto a = parseNot();
        while (a && (isOp("&&") || isWord("and"))) {
            take();
            auto b = parseNot();
            if (!b)
                return b;
            a = binary(QStringLiteral("and"), *a, *b);
        }
        return a;
    }
    // Sits between "and" and the comparisons, so not a = b means not (a = b), while not a and b
    // means (not a) and b.
    Result<NodeP> parseNot()
    {
        if (isOp("!") || isWord("not")) {
            take();
            auto a = parseNot();
            if (!a)
                return a;
            auto n = std::make_shared<Expr::Node>();
            n->kind = Expr::Node::Unary;
            n->op = QStringLiteral("not");
            n->opCode = Op::Not;
            n->kids = {*a};
            return NodeP(n);
        }
        return parseCompare();
    }
    Result<NodeP> parseCompare()
    {
        auto a = parseAdd();
        static const char* ops[] = {"==", "!=", "<>", "<=", ">=", "=", "<", ">"};
        // Comparisons chain from the left, with the first result as the next left side: 3 > 2 > 1
        // compares true with 1, true counts as 1, and the answer is false.
        while (a && peek().kind == Token::Op) {
            QString op;
            for (const char* o : ops)
                if (peek().text == QLatin1String(o))
                    op = QLatin1String(o);
            if (op.isEmpty())
                break;
            take();
            // Both spellings of equal, and below both of unequal, become one, because
            // binaryOperatorOf() knows just = and !=.
            if (op == u"==")
                op = QStringLiteral("=");
            if (op == u"<>")
                op = QStringLiteral("!=");
            auto b = parseAdd();
            if (!b)
                return b;
            a = binary(op, *a, *b);
        }
        return a;
    }
    Result<NodeP> parseAdd()
    {
        auto a = parseMul();
        while (a && (isOp("+") || isOp("-"))) {
            // The text is kept before the right side is read, since it tells + from - once the
            // token is gone. Grouping from the left makes 10 - 3 - 2 equal 5.
            const QString op = take().text;
            auto b = parseMul();
            if (!b)
                return b;
            a = binary(op, *a, *b);
        }
        return a;
    }
    Result<NodeP> parseMul()
    {
        auto a = parseUnary();
        while (a && (isOp("*") || isOp("/"))) {
            const QString op = take().text;
            auto b = parseUnary();
            if (!b)
                return b;
            a = binary(op, *a, *b);
        }
        return a;
    }
    // The sign binds tighter than * and /, so -a * b is (-a) * b, and calling itself allows 2 * -3
    // and repeated signs.
    Result<NodeP> parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            const QString op = take().text;
            auto a = parseUnary();
            if (!a)
                return a;
            // A leading plus leaves no node behind, so unlike minus it does not demand a number.
            if (op == u"+")
                return a;
            auto n = std::make_shared<Expr::Node>();
            n->kind = Expr::Node::Unary;
            n->op = op;
            n->opCode = Op::Neg;
            n->kids = {*a};
            return NodeP(n);
        }
        return parsePrimary();
    }
    // Reads one value: a number, a quoted text, a bracketed expression, a call, a truth word or a
    // name. A new node starts as a literal, so the literal cases fill in just the value.
    Result<NodeP> parsePrimary()
    {
        const Token t = peek();
        auto n = std::make_shared<Expr::Node>();
        switch (t.kind) {
        case Token::Number: {
            take();
            auto d = Decimal::parse(t.text);
            if (!d)
                return fail(store::uiText(english, "數字有誤「%1」", "bad number '%1'").arg(t.text));
            n->literal = QVariant::fromValue(*d);
            return NodeP(n);
        }
        case Token::String:
            take();
            n->literal = t.text;
            return NodeP(n);
        case Token::LParen: {
            take();
            auto r = parseOr();
            if (!r)
                return r;
            if (peek().kind != Token::RParen)
                return fail(store::uiText(english, "缺少「)」", "')' expected"));
            take();
            // Brackets get no node of their own; the grouping lives on in the shape of the tree.
            return r;
        }
        case Token::Ident: {
            take();
            const QString lower = t.text.toLower();
            // An opening bracket after a word makes it a call, even with spaces between, since the
            // tokenizer drops them. This comes before the truth words and plain names.
            if (peek().kind == Token::LParen) {
                take();
                n->kind = Expr::Node::Call;
                n->name = lower;
                n->fn = functionOf(lower);
                // f() gets no arguments. After a comma another value is required, so f(a,) fails.
                // How many values a function accepts is checked in call(), when it is evaluated.
                if (peek().kind != Token::RParen) {
                    for (;;) {
                        auto a = parseOr();
                        if (!a)
                            return a;
                        n->kids.push_back(*a);
                        if (peek().kind == Token::Comma) {
                            take();
                            continue;
                        }
                        break;
                    }
                }
                if (peek().kind != Token::RParen)
                    return fail(store::uiText(english, "缺少「)」", "')' expected"));
                take();
                return NodeP(n);
            }
            if (lower == u"true" || lower == u".t.") {
                n->literal = true;
                return NodeP(n);
            }
            if (lower == u"false" || lower == u".f.") {
                n->literal = false;
                return NodeP(n);
            }
            n->kind = Expr::Node::Name;
            // An alias prefix (`cursor.field`) names the report's own rows.
            const int dot = lower.lastIndexOf(u'.');
            // Cutting after the last point leaves a.b.c as c, so names that differ just in their
            // prefix become the same name.
            n->name = dot >= 0 ? lower.mid(dot + 1) : lower;
            return NodeP(n);
        }
        default:
            return fail(store::uiText(english, "缺少數值", "value expected"));
        }
    }

    std::vector<Token> m_t;
    bool english;
    size_t m_i = 0;
};

// Gathers names in the order they first appear, each once, including those in branches an
// evaluation might skip.
void collectNames(const Expr::Node& n, QStringList& out)
{
    if (n.kind == Expr::Node::Name && !out.contains(n.name))
        out.append(n.name);
    for (const auto& k : n.kids)
        collectNames(*k, out);
}

bool isDecimal(const QVariant& v) { return holds<Decimal>(v); }
bool isText(const QVariant& v) { return holds<QString>(v); }
bool isDate(const QVariant& v) { return holds<QDate>(v); }

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }

// Works out one tree against one scope. After a failure the returned values mean nothing, so
// callers must look at error before using the result; an instance with an error set evaluates
// nothing more.
class Evaluator {
public:
    Evaluator(const ExprScope& s, bool english) : m_scope(s), english(english) {}
    QString error;

    QVariant eval(const Expr::Node& n)
    {
        // Keeps the first failure as the one reported and ends the remaining work quickly.
        if (!error.isEmpty())
            return {};
        switch (n.kind) {
        case Expr::Node::Literal: return n.literal;
        case Expr::Node::Name: {
            // A bound name reads its slot directly, so the scope must number its names as the one
            // given to bound() did. An invalid value from either way counts as an unknown name.
            QVariant v = n.slot >= 0 ? m_scope.slot(n.slot) : m_scope.lookup(n.name);
            if (!v.isValid())
                error = store::uiText(english, "不明的名稱「%1」", "unknown name '%1'").arg(n.name);
            return v;
        }
        case Expr::Node::Unary: {
            const QVariant a = eval(*n.kids[0]);
            // If the operand failed this still yields true, which is why error decides before the
            // value does.
            if (n.opCode == Op::Not)
                return !truth(a);
            auto d = numericValue(a);
            if (!d)
                return bad(store::uiText(english, "「-」需要數字", "'-' needs a number"));
            return dec(-*d);
        }
        case Expr::Node::Binary: return binaryOp(n);
        case Expr::Node::Call: return call(n);
        }
        return {};
    }

private:
    QVariant bad(const QString& m)
    {
        if (error.isEmpty())
            error = m;
        return {};
    }
    // Reads a value as a condition: numbers are true unless zero, while texts, and dates through
    // their text, are true unless empty.
    static bool truth(const QVariant& v)
    {
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        // Texts are kept away from the numeric reading, which would make "abc" count by the number
        // it begins with. So the text "0" is true and the number 0 false.
        if (auto d = isText(v) ? std::nullopt : numericValue(v))
            return !d->isZero();
        return !v.toString().isEmpty();
    }
    // Gives -1, 0 or 1. The order of the tests is the rule: one text makes it a text comparison,
    // otherwise one date makes it a date comparison, and numbers come last.
    static int compare(const QVariant& a, const QVariant& b)
    {
        if (isText(a) || isText(b)) {
            // Characters are compared and not amounts, so "10" comes before "9".
            const QString x = displayText(a), y = displayText(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (isDate(a) || isDate(b)) {
            const QDate x = a.toDate(), y = b.toDate();
            if (x == y)
                return 0;
            if (!x.isValid())
                return -1; // the empty date is earlier than every date
            if (!y.isValid())
                return 1;
            return x < y ? -1 : 1;
        }
        auto x = numericValue(a), y = numericValue(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
        // Values without a numeric reading, such as invalid ones, count as equal.
        return 0;
    }

    QVariant binaryOp(const Expr::Node& n)
    {
        const Op op = n.opCode;
        // And and or come before the operands are evaluated, so the right side is skipped when the
        // left one decides, and an error in it stays unseen. Both give a truth value and not the
        // operand itself.
        if (op == Op::And) {
            if (!truth(eval(*n.kids[0])))
                return false;
            return truth(eval(*n.kids[1]));
        }
        if (op == Op::Or) {
            if (truth(eval(*n.kids[0])))
                return true;
            return truth(eval(*n.kids[1]));
        }
        const QVariant a = eval(*n.kids[0]);
        const QVariant b = eval(*n.kids[1]);
        // Stops here so that the meaningless value of a failed operand is not compared or added.
        if (!error.isEmpty())
            return {};
        switch (op) {
        case Op::Eq: return compare(a, b) == 0;
        case Op::Ne: return compare(a, b) != 0;
        case Op::Lt: return compare(a, b) < 0;
        case Op::Le: return compare(a, b) <= 0;
        case Op::Gt: return compare(a, b) > 0;
        case Op::Ge: return compare(a, b) >= 0;
        default: break;
        }
        // Must stand before the date and number cases: numericValue() reads a text as a number, so
        // a plus with a text would otherwise add instead of join.
        if (op == Op::Add && (isText(a) || isText(b)))
            return QVariant(QString(displayText(a) + displayText(b)));
        if (isDate(a) && (op == Op::Add || op == Op::Sub)) {
            // Date minus date counts the days from the right one to the left one: 2024/03/01 -
            // 2024/02/28 is 2. A date must stand on the left; a number plus a date ends in the
            // error for numbers below.
            if (isDate(b) && op == Op::Sub)
                return dec(Decimal(int(b.toDate().daysTo(a.toDate()))));
            auto d = numericValue(b);
            if (!d)
                return bad(store::uiText(english, "日期只能加減天數", "a date moves by a number of days"));
            const int days = int(d->rounded(0).units());
            return a.toDate().addDays(op == Op::Add ? days : -days);
        }
        auto x = numericValue(a), y = numericValue(b);
        if (!x || !y)
            return bad(store::uiText(english, "「%1」需要數字", "'%1' needs numbers").arg(n.op));
        Decimal r;
        if (op == Op::Add) r = *x + *y;
        else if (op == Op::Sub) r = *x - *y;
        else if (op == Op::Mul) r = *x * *y;
        else {
            // Division by zero gives 0 and no error, so the report line still gets a value.
            if (y->isZero())
                return dec(Decimal(0));
            // Keeps the larger scale of the two operands but no fewer than six decimals, so that 1
            // / 3 does not come out as 0.
            r = x->divided(*y, std::max({x->scale(), y->scale(), 6}));
        }
        // An overflow shows up as an invalid Decimal and is turned into an error here.
        if (!r.isValid())
            return bad(store::uiText(english, "數字太大", "number too large"));
        return dec(r);
    }

    // Gives argument i as a number, or the fallback if it was left out. If it has no numeric
    // reading, the error is set and the fallback lets the caller finish; its result is then
    // discarded.
    Decimal number(const Expr::Node& n, size_t i, Decimal fallback = Decimal(0))
    {
        if (i >= n.kids.size())
            return fallback;
        // A number written in the expression (decimals, widths) as it is.
        if (const Expr::Node& k = *n.kids[i]; k.kind == Expr::Node::Literal && isDecimal(k.literal))
            return *static_cast<const Decimal*>(k.literal.constData());
        auto d = numericValue(eval(*n.kids[i]));
        if (!d) {
            bad(store::uiText(english, "%1() 需要數字", "%1() needs a number").arg(n.name));
            return fallback;
        }
        return *d;
    }
    // Like number(), for widths and counts. A whole literal within the range of int is taken
    // directly; others, such as 2.5, are rounded first.
    int integer(const Expr::Node& n, size_t i, int fallback)
    {
        if (i >= n.kids.size())
            return fallback;
        if (const Expr::Node& k = *n.kids[i]; k.kind == Expr::Node::Literal && isDecimal(k.literal)) {
            const Decimal& d = *static_cast<const Decimal*>(k.literal.constData());
            if (d.scale() == 0 && d.units() >= INT_MIN && d.units() <= INT_MAX)
                return int(d.units());
        }
        return int(number(n, i).rounded(0).units());
    }
    // Gives argument i as displayed text, so a number or date can go to a text function; a missing
    // one gives an empty text.
    QString text(const Expr::Node& n, size_t i)
    {
        return i < n.kids.size() ? displayText(eval(*n.kids[i])) : QString();
    }

    // Runs one function. Each branch checks its argument count before touching the arguments,
    // because some read n.kids[0] without a test of their own.
    QVariant call(const Expr::Node& n)
    {
        const QString& f = n.name;
        const Fn fn = n.fn;
        const size_t argc = n.kids.size();
        auto need = [&](size_t lo, size_t hi) {
            if (argc < lo || argc > hi) {
                bad(store::uiText(english, "%1() 需要 %2 至 %3 個值", "%1() takes %2 to %3 values").arg(f).arg(lo).arg(hi));
                return false;
            }
            return true;
        };
        if (fn == Fn::Iif) {
            if (!need(3, 3))
                return {};
            // Evaluates just the chosen side, so an error in the other one, such as an unknown
            // name, does not spoil the result.
            return truth(eval(*n.kids[0])) ? eval(*n.kids[1]) : eval(*n.kids[2]);
        }
        if (fn == Fn::Trim || fn == Fn::Alltrim) { if (!need(1, 1)) return {}; return text(n, 0).trimmed(); }
        if (fn == Fn::Rtrim) {
            if (!need(1, 1)) return {};
            QString s = text(n, 0);
            while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
            return s;
        }
        if (fn == Fn::Ltrim) {
            if (!need(1, 1)) return {};
            QString s = text(n, 0);
            int i = 0;
            while (i < s.size() && s[i].isSpace()) ++i;
            return s.mid(i);
        }
        if (fn == Fn::Upper) { if (!need(1, 1)) return {}; return text(n, 0).toUpper(); }
        if (fn == Fn::Lower) { if (!need(1, 1)) return {}; return text(n, 0).toLower(); }
        if (fn == Fn::Len) { if (!need(1, 1)) return {}; return dec(Decimal(int(text(n, 0).size()))); }
        // QString::left() returns the whole text for a negative count, so the count is held at 0
        // to give an empty text instead.
        if (fn == Fn::Left) { if (!need(2, 2)) return {}; return text(n, 0).left(std::max(0, integer(n, 1, 0))); }
        if (fn == Fn::Right) { if (!need(2, 2)) return {}; return text(n, 0).right(std::max(0, integer(n, 1, 0))); }
        if (fn == Fn::Substr) {
            if (!need(2, 3)) return {};
            const QString s = text(n, 0);
            // Positions count from 1 and lower ones are raised to 1: substr("ABCDE", 2, 3) takes
            // mid(1, 3) and gives BCD.
            const int start = std::max(1, integer(n, 1, 1));
            // A length of -1 means "to the end" for mid(), so negative lengths become 0.
            return argc == 3 ? s.mid(start - 1, std::max(0, integer(n, 2, 0))) : s.mid(start - 1);
        }
        if (fn == Fn::Space) { if (!need(1, 1)) return {}; return QString(std::max(0, integer(n, 0, 0)), u' '); }
        if (fn == Fn::Padl || fn == Fn::Padr) {
            if (!need(2, 2)) return {};
            const QString s = text(n, 0);
            const int w = integer(n, 1, 0);
            // The last argument cuts texts that are too long, and both functions keep the
            // beginning: with width 3, "7" is padded to three characters and "ABCDE" becomes ABC.
            return fn == Fn::Padl ? s.rightJustified(w, u' ', true) : s.leftJustified(w, u' ', true);
        }
        if (fn == Fn::Val) {
            if (!need(1, 1)) return {};
            // Goes through text first, so the argument is read by the rule for texts in
            // numericValue(): "12abc" gives 12.
            return dec(numericValue(text(n, 0)).value_or(Decimal(0)));
        }
        if (fn == Fn::Round) {
            if (!need(2, 2)) return {};
            return dec(number(n, 0).rounded(std::clamp(integer(n, 1, 0), 0, Decimal::kMaxScale)));
        }
        if (fn == Fn::Abs) { if (!need(1, 1)) return {}; return dec(number(n, 0).abs()); }
        if (fn == Fn::Str) {
            // str(n[, width[, decimals]]): right-aligned in width (10), rounded.
            if (!need(1, 3)) return {};
            const Decimal v = number(n, 0);
            const int d = std::clamp(integer(n, 2, 0), 0, Decimal::kMaxScale);
            const QString s = fixedText(v, d, false);
            // With the number alone there is no padding and there are no decimals. textParts()
            // accepts just this form of str(), so the two have to stay in step.
            if (argc == 1)
                return fixedText(v, 0, false);
            const int w = integer(n, 1, 10);
            // A number too wide for its field is replaced by asterisks and not cut, since a cut
            // number would look like a different amount: str(12345, 3) gives ***.
            return s.size() > w ? QString(w, u'*') : s.rightJustified(w);
        }
        if (fn == Fn::Fmt) {
            // fmt(n, decimals): thousands separators, exact decimals.
            if (!need(1, 2)) return {};
            // formatOf() describes this call to callers that do not evaluate it, so the default of
            // 0 and the limits must match there.
            const int d = std::clamp(integer(n, 1, 0), 0, Decimal::kMaxScale);
            return fixedText(number(n, 0), d, true);
        }
        if (fn == Fn::Pic) {
            // pic(n, picture): the text a screen shows for n by that display
            // picture (cQtypic, cAmopic …), so paper and screen agree.
            if (!need(2, 2)) return {};
            return core::pictureText(number(n, 0), text(n, 1).trimmed());
        }
        // What counts as empty depends on the type: an invalid date, a text of blanks, false,
        // zero, or a value with no numeric reading. The text "0" is therefore not empty, while the
        // number 0 is.
        if (fn == Fn::Empty) {
            if (!need(1, 1)) return {};
            const QVariant v = eval(*n.kids[0]);
            if (isDate(v)) return !v.toDate().isValid();
            if (isText(v)) return v.toString().trimmed().isEmpty();
            if (v.typeId() == QMetaType::Bool) return !v.toBool();
            auto d = numericValue(v);
            return !d || d->isZero();
        }
        if (fn == Fn::Dtoc || fn == Fn::Rocdate) {
            // dtoc: YYYY/MM/DD; rocdate: the Republic-of-China year, YYY/MM/DD.
            if (!need(1, 1)) return {};
            const QDate d = eval(*n.kids[0]).toDate();
            if (!d.isValid())
                return QString();
            if (fn == Fn::Dtoc && d.year() > 0 && d.year() <= 9999) {
                // Written digit by digit: a journal prints a date on every line.
                QString out(10, u'/');
                const int parts[3] = {d.year(), d.month(), d.day()};
                // The last character of year, month and day; each part is written backwards from
                // there, the year over four places and the others over two. For 5 March 2024 the
                // places 4 and 7 are never written and keep their slash: 2024/03/05.
                const int at[3] = {3, 6, 9};
                for (int p = 0; p < 3; ++p)
                    for (int i = at[p], v = parts[p]; i >= (p == 0 ? 0 : at[p] - 1); --i, v /= 10)
                        out[i] = QChar(u'0' + v % 10);
                return out;
            }
            if (fn == Fn::Dtoc)
                return d.toString(QStringLiteral("yyyy/MM/dd"));
            // The year is padded to three digits, so 5 January 2010 becomes 099/01/05 and the
            // columns line up.
            return QStringLiteral("%1/%2/%3")
                .arg(d.year() - 1911, 3, 10, QChar(u'0'))
                .arg(d.month(), 2, 10, QChar(u'0'))
                .arg(d.day(), 2, 10, QChar(u'0'));
        }
        if (fn == Fn::Year || fn == Fn::Month || fn == Fn::Day) {
            if (!need(1, 1)) return {};
            const QDate d = eval(*n.kids[0]).toDate();
            // An invalid date gives 0 for all three.
            const int v = !d.isValid() ? 0 : fn == Fn::Year ? d.year() : fn == Fn::Month ? d.month() : d.day();
            return dec(Decimal(v));
        }
        return bad(store::uiText(english, "不明的函數 %1()", "unknown function %1()").arg(f));
    }

    // Held by reference, so the scope must outlive the evaluator.
    const ExprScope& m_scope;
    bool english;
};

} // namespace

// The one rule for reading a value as a number. A text always yields one, 0 if it cannot be read;
// a type not listed here, such as a date, yields nothing, which callers turn into an error or a
// rule of their own.
std::optional<Decimal> numericValue(const QVariant& v)
{
    if (isDecimal(v))
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return Decimal(std::int64_t(v.toLongLong()), 0);
    case QMetaType::Bool: return Decimal(v.toBool() ? 1 : 0);
    case QMetaType::Double: return Decimal::fromDouble(v.toDouble(), 6);
    case QMetaType::QString: {
        // The number a text begins with, as a list sums a text column.
        const QString s = v.toString().trimmed();
        int i = 0;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
            ++i;
        bool point = false;
        // Stops at the first character that cannot continue the number, including a second point:
        // "12.5kg" gives 12.5 and "1.2.3" gives 1.2.
        while (i < s.size() && (s[i].isDigit() || (!point && s[i] == u'.'))) {
            point = point || s[i] == u'.';
            ++i;
        }
        auto d = Decimal::parse(s.left(i).remove(u','));
        return d ? *d : Decimal(0);
    }
    default: return std::nullopt;
    }
}

// Builds an expression from its text. The text and the language are kept too, because evaluate()
// needs them for its messages.
Result<Expr> Expr::parse(const QString& text, bool english)
{
    Expr e;
    e.m_text = text;
    e.m_english = english;
    // A blank text is valid and leaves the root empty; the other methods test for that, and
    // evaluate() gives an empty text.
    if (text.trimmed().isEmpty())
        return e;
    auto tokens = tokenize(text, english);
    if (!tokens)
        return Result<Expr>::fail(tokens.message() + QStringLiteral(": ") + text);
    Parser p(std::move(*tokens), english);
    auto root = p.parseAll();
    if (!root)
        return Result<Expr>::fail(root.message() + QStringLiteral(": ") + text);
    e.m_root = *root;
    return e;
}

namespace {

// Copies the whole tree and numbers its names, leaving the original as it was so it can be bound
// to another scope.
std::shared_ptr<const Expr::Node> boundNode(const Expr::Node& n, const ExprScope& scope)
{
    auto copy = std::make_shared<Expr::Node>(n);
    if (n.kind == Expr::Node::Name)
        copy->slot = scope.slotOf(n.name);
    // The copied node still points at the original children; each is replaced by its own bound
    // copy.
    for (auto& k : copy->kids)
        k = boundNode(*k, scope);
    return copy;
}

// True if each name has a slot the caller accepts. One name without a slot is enough for false,
// and a tree without names passes.
bool allSlots(const Expr::Node& n, const std::function<bool(int)>& accept)
{
    if (n.kind == Expr::Node::Name && (n.slot < 0 || !accept(n.slot)))
        return false;
    return std::all_of(n.kids.begin(), n.kids.end(), [&accept](const auto& k) { return allSlots(*k, accept); });
}

std::shared_ptr<const Expr::Node> literalNode(QVariant value)
{
    auto lit = std::make_shared<Expr::Node>();
    lit->kind = Expr::Node::Literal;
    lit->literal = std::move(value);
    return lit;
}

// Works from the leaves up and replaces what can be known now. A node in which nothing changed is
// returned as the same pointer, which is how the parent sees whether it needs a copy. The slots
// called fixed must keep their value for as long as the folded expression is used.
std::shared_ptr<const Expr::Node> foldedNode(const std::shared_ptr<const Expr::Node>& node, const ExprScope& scope,
                                             const std::function<bool(int)>& fixed, bool english)
{
    const Expr::Node& n = *node;
    // Evaluates one part with an evaluator of its own, so a failure in it does not hold back the
    // others. A part that fails stays unfolded, and its error appears when the expression is
    // evaluated, if that part is reached.
    auto value = [&](const Expr::Node& part) -> std::optional<QVariant> {
        Evaluator ev(scope, english);
        QVariant v = ev.eval(part);
        if (!ev.error.isEmpty() || !v.isValid())
            return std::nullopt;
        return v;
    };
    switch (n.kind) {
    case Expr::Node::Literal: return node;
    case Expr::Node::Name: {
        if (n.slot < 0 || !fixed(n.slot))
            return node;
        auto v = value(n);
        return v ? literalNode(std::move(*v)) : node;
    }
    default: break;
    }
    std::vector<std::shared_ptr<const Expr::Node>> kids;
    bool changed = false, known = true;
    for (const auto& k : n.kids) {
        kids.push_back(foldedNode(k, scope, fixed, english));
        // Compares pointers and not values: a different pointer means the child was folded.
        changed = changed || kids.back() != k;
        known = known && kids.back()->kind == Expr::Node::Literal;
    }
    std::shared_ptr<const Expr::Node> out = node;
    if (changed) {
        auto copy = std::make_shared<Expr::Node>(n);
        copy->kids = std::move(kids);
        out = copy;
    }
    const Expr::Node& o = *out;
    // With literals for all children the node can be worked out at once: if rate is fixed at 5,
    // rate * 2 becomes the literal 10.
    if (known) {
        auto v = value(o);
        return v ? literalNode(std::move(*v)) : out;
    }
    // A condition known ahead decides which side is ever evaluated.
    if (o.kind == Expr::Node::Call && o.fn == Fn::Iif && o.kids.size() == 3 && o.kids[0]->kind == Expr::Node::Literal) {
        const auto cond = value(*o.kids[0]);
        // The result may be any node and not just a literal: iif(flag, a, b) with flag fixed as
        // true becomes the node for a. A condition of another type is left for evaluation.
        if (cond && cond->typeId() == QMetaType::Bool)
            return cond->toBool() ? o.kids[1] : o.kids[2];
    }
    if (o.kind == Expr::Node::Binary && (o.opCode == Op::And || o.opCode == Op::Or) && o.kids[0]->kind == Expr::Node::Literal) {
        const auto left = value(*o.kids[0]);
        // False decides an "and" and true decides an "or", whatever the right side is. The
        // opposite case, true and x, is not shortened to x, because evaluation gives a truth value
        // and x may be a number or a text.
        if (left && left->typeId() == QMetaType::Bool && left->toBool() == (o.opCode == Op::Or))
            return literalNode(left->toBool());
    }
    return out;
}

} // namespace

// Returns a copy with the fixed parts worked out. Names without a slot are never folded, so it has
// an effect on names just after bound().
Expr Expr::folded(const ExprScope& scope, const std::function<bool(int)>& fixed) const
{
    Expr e = *this;
    if (m_root)
        e.m_root = foldedNode(m_root, scope, fixed, m_english);
    return e;
}

Expr Expr::bound(const ExprScope& scope) const
{
    Expr e = *this;
    if (m_root)
        e.m_root = boundNode(*m_root, scope);
    return e;
}

// Recognises fmt(name) and fmt(name, decimals) with a bound name and a literal number: fmt(amount,
// 2) with amount in slot 5 gives slot 5 and 2 decimals. Other shapes give nothing and need
// evaluate().
std::optional<Expr::Format> Expr::formatOf() const
{
    if (!m_root || m_root->kind != Node::Call || m_root->fn != Fn::Fmt || m_root->kids.empty() || m_root->kids.size() > 2)
        return std::nullopt;
    const Node& number = *m_root->kids[0];
    if (number.kind != Node::Name || number.slot < 0)
        return std::nullopt;
    Format f{number.slot, 0};
    if (m_root->kids.size() == 2) {
        // The decimals as fmt() takes them: a whole number, within a scale.
        const Node& decimals = *m_root->kids[1];
        if (decimals.kind != Node::Literal || !isDecimal(decimals.literal))
            return std::nullopt;
        const Decimal& d = *static_cast<const Decimal*>(decimals.literal.constData());
        // Decimals with a fraction are turned down here, while a call to fmt() would round them;
        // the caller then evaluates as usual.
        if (d.scale() != 0 || d.units() < INT_MIN || d.units() > INT_MAX)
            return std::nullopt;
        f.decimals = std::clamp(int(d.units()), 0, Decimal::kMaxScale);
    }
    return f;
}

// The slot of the name in trim(name) or alltrim(name), or -1 for another shape. A name not yet
// bound gives -1 as well, since that is its slot.
int Expr::trimmedSlot() const
{
    if (!m_root || m_root->kind != Node::Call || (m_root->fn != Fn::Trim && m_root->fn != Fn::Alltrim) || m_root->kids.size() != 1)
        return -1;
    const Node& text = *m_root->kids[0];
    return text.kind == Node::Name ? text.slot : -1;
}

namespace {

// The parts of a sum of texts, left to right; false at a part that is no
// text or no str() of one name.
bool collectTextParts(const Expr::Node& n, std::vector<Expr::TextPart>& parts)
{
    // Sums group from the left, so "A" + str(x) + "B" is ("A" + str(x)) + "B"; going left before
    // right lists the parts in reading order. On failure the list may be half filled.
    if (n.kind == Expr::Node::Binary && n.opCode == Op::Add && n.kids.size() == 2)
        return collectTextParts(*n.kids[0], parts) && collectTextParts(*n.kids[1], parts);
    // A number literal is refused: between numbers + adds, and splitting the sum into parts would
    // be wrong. With texts alone, + always joins.
    if (n.kind == Expr::Node::Literal && isText(n.literal)) {
        parts.push_back({*static_cast<const QString*>(n.literal.constData()), -1});
        return true;
    }
    if (n.kind == Expr::Node::Call && n.fn == Fn::Str && n.kids.size() == 1 && n.kids[0]->kind == Expr::Node::Name && n.kids[0]->slot >= 0) {
        parts.push_back({QString(), n.kids[0]->slot});
        return true;
    }
    return false;
}

} // namespace

std::optional<std::vector<Expr::TextPart>> Expr::textParts() const
{
    std::vector<TextPart> parts;
    if (!m_root || !collectTextParts(*m_root, parts))
        return std::nullopt;
    // A sum without a str() part has no slot to fill and is turned down too.
    if (std::none_of(parts.begin(), parts.end(), [](const TextPart& p) { return p.slot >= 0; }))
        return std::nullopt;
    return parts;
}

// An empty expression uses no slots and so passes.
bool Expr::slotsAll(const std::function<bool(int)>& accept) const
{
    return !m_root || allSlots(*m_root, accept);
}

// The names are lower-cased and without their prefix, as the parser stored them; an empty
// expression gives an empty list.
QStringList Expr::names() const
{
    QStringList out;
    if (m_root)
        collectNames(*m_root, out);
    return out;
}

Result<QVariant> Expr::evaluate(const ExprScope& scope) const
{
    // Gives an empty text and not an invalid value, which elsewhere stands for an unknown name.
    if (!m_root)
        return QVariant(QString());
    const bool english = m_english;
    Evaluator ev(scope, english);
    QVariant v = ev.eval(*m_root);
    // Checked before the value is used, since a failed evaluation can still return something that
    // looks like a result.
    if (!ev.error.isEmpty())
        return Result<QVariant>::fail(ev.error + store::uiText(english, ",於 ", " in ") + m_text);
    return v;
}

} // namespace vn::reporting
