#pragma once
// Expressions of report layouts: fields of the report's rows, variables the
// print window sets, running totals and page numbers, literals, arithmetic
// on exact decimals, comparisons and a fixed set of text, number and date
// functions. Nothing in an expression can reach a file, a process or the
// database: it is evaluated here, by this code, and by nothing else.
//
//   "頁次:" + str(_pageno) + "/" + str(_totpage)
//   iif(qty > 0, fmt(amount, 2), "")
//   trim(ctmno) + " " + ctmname

#include "store/decimal.h"
#include "store/result.h"

#include <QString>
#include <QVariant>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vn::reporting {

// What an expression can name. Names arrive lower-cased and without an
// alias prefix (`rep.ctmno` looks up `ctmno`).
class ExprScope {
public:
    virtual ~ExprScope() = default;
    // The value of a name, or an invalid QVariant when the scope has none.
    virtual QVariant lookup(const QString& lowerName) const = 0;
    // A scope that knows ahead where its names lie gives each a number
    // (-1: asked by name as it goes) and answers `slot` by that number, so
    // an expression bound to it finds its names without looking them up.
    virtual int slotOf(const QString& lowerName) const { Q_UNUSED(lowerName); return -1; }
    virtual QVariant slot(int number) const { Q_UNUSED(number); return {}; }
};

class Expr {
public:
    // Failures are told in English when `english` is set.
    static store::Result<Expr> parse(const QString& text, bool english = false);

    bool isEmpty() const { return !m_root; }
    const QString& text() const { return m_text; }
    // Every name the expression refers to, lower-cased (for checks at load).
    QStringList names() const;

    // The value, or a failure naming what could not be evaluated.
    store::Result<QVariant> evaluate(const ExprScope& scope) const;
    // The same expression with its names resolved by `scope` once, for a run
    // that evaluates it on every row; it is evaluated with that scope (or one
    // that numbers its names alike) only.
    Expr bound(const ExprScope& scope) const;
    // The bound expression with every part that names only slots for which
    // `fixed` holds (names whose values stay the same through the run)
    // worked out once against `scope`: such a part becomes its value, an
    // iif() whose condition is then known becomes the branch it takes, and
    // an `and` or `or` decided by its left side becomes that answer. A part
    // whose evaluation fails is kept, so the failure is told where it was.
    Expr folded(const ExprScope& scope, const std::function<bool(int)>& fixed) const;
    // Whether every name resolved to a slot for which `accept` holds (true
    // for an expression of literals alone).
    bool slotsAll(const std::function<bool(int)>& accept) const;
    // A bound expression that formats one name's number, fmt(name[, n]),
    // with the decimals written in it: the name's slot and the decimals, so
    // a value that is a Decimal is made into `fixedText(value, decimals,
    // true)` without evaluating.
    struct Format {
        int slot = -1;
        int decimals = 0;
    };
    std::optional<Format> formatOf() const;
    // A bound expression that trims one name's text, trim(name) or
    // alltrim(name): the name's slot, so a value that is a text is trimmed
    // where it lies without evaluating; -1 for any other expression.
    int trimmedSlot() const;
    // A bound expression that joins texts and whole numbers that str(name)
    // writes, as a page number ("頁次:" + str(_pageno) + "/" + str(_totpage)):
    // its parts in order, each a text or the slot of a name whose number str()
    // writes, so a value that is a Decimal is written as `fixedText(value, 0,
    // false)` without evaluating; nothing for any other expression, or for
    // one of texts alone.
    struct TextPart {
        QString text;
        int slot = -1;            // str() of this slot's number when >= 0
    };
    std::optional<std::vector<TextPart>> textParts() const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QString m_text;
    bool m_english = false;
};

// A number rounded to `decimals` as text, with thousands separators when
// asked.
QString fixedText(const store::Decimal& value, int decimals, bool commas);
// The same added at the end of `out` (a page's texts).
void appendFixedText(QString& out, const store::Decimal& value, int decimals, bool commas);

// Adds `text` at the end of `out`, straight into the room reserved past its
// end when there is some: a page's texts are reserved for the whole page and
// take seven texts a line, where the general append checks and calls out
// on each.
Q_ALWAYS_INLINE void appendText(QString& out, QStringView text)
{
    QString::DataPointer& d = out.data_ptr();
    const qsizetype n = text.size();
    if (!d.needsDetach() && d.freeSpaceAtEnd() > n) {
        char16_t* end = d.data() + d.size;
        std::memcpy(end, text.utf16(), size_t(n) * sizeof(char16_t));
        d.size += n;
        end[n] = u'\0';
        return;
    }
    out.append(text);
}

// Whether a value holds a T, told by its type alone: the check made on
// every value of a long report.
template <typename T>
Q_ALWAYS_INLINE bool holds(const QVariant& v)
{
    const QtPrivate::QMetaTypeInterface* type = v.data_ptr().typeInterface();
    return type == QMetaType::fromType<T>().iface() || (type && QMetaType(type) == QMetaType::fromType<T>());
}

// The numeric value of a report value: Decimal and int as they are, a text
// by the number it begins with (0 when none, as list sums read text), a
// logical as 1 or 0. Other values (dates) have none.
std::optional<store::Decimal> numericValue(const QVariant& v);

} // namespace vn::reporting
