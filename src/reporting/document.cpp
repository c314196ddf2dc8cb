#include "reporting/document.h"

#include "store/texts.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace vn::reporting {

using store::Decimal;
using store::Status;

namespace {

// The rows an expression can see: the current row and the one before it,
// which is all a band ever prints (a group footer prints the row before
// the group change).
struct RowWindow {
    qint64 index = -1;            // of `current`; -1 before the first row
    QVariantList current;
    QVariantList previous;
    const QVariantList* at(qint64 i) const
    {
        if (i == index && index >= 0)
            return &current;
        if (i == index - 1 && i >= 0)
            return &previous;
        return nullptr;
    }
};

// Names are numbered once per run: the columns first, then the totals, the
// variables and the page numbers, in the order a name is looked up.
class RowScope final : public ExprScope {
public:
    const QList<store::FieldDef>* fields = nullptr;
    const RowWindow* rows = nullptr;
    const QHash<QString, int>* columns = nullptr;
    const QHash<QString, int>* totalNames = nullptr;     // a total's number
    const std::vector<Decimal>* totals = nullptr;
    const QHash<QString, int>* variableNames = nullptr;  // a variable's number
    const QVariantList* variables = nullptr;
    qint64 row = -1;
    int pageNo = 0;
    int totalPages = 0;

    bool isColumnSlot(int slot) const { return slot < fields->size(); }

    int slotOf(const QString& name) const override
    {
        const int ncols = int(fields->size());
        if (auto c = columns->constFind(name); c != columns->cend())
            return *c;
        if (auto t = totalNames->constFind(name); t != totalNames->cend())
            return ncols + *t;
        const int nt = int(totals->size());
        if (auto v = variableNames->constFind(name); v != variableNames->cend())
            return ncols + nt + *v;
        const int nv = int(variables->size());
        if (name == u"_pageno")
            return ncols + nt + nv;
        if (name == u"_totpage")
            return ncols + nt + nv + 1;
        return -1;
    }

    QVariant slot(int n) const override
    {
        const int ncols = int(fields->size());
        if (n < ncols) {
            if (const QVariantList* r = rows->at(row))
                return (*r)[n];
            return (*fields)[n].emptyValue();
        }
        n -= ncols;
        if (n < int(totals->size()))
            return QVariant::fromValue((*totals)[n]);
        n -= int(totals->size());
        if (n < variables->size())
            return (*variables)[n];
        return QVariant::fromValue(Decimal(n == variables->size() ? pageNo : totalPages));
    }

    QVariant lookup(const QString& name) const override
    {
        const int n = slotOf(name);
        return n < 0 ? QVariant() : slot(n);
    }
};

enum class ValueKind { Text, Number, Date, Other };

// The kinds a report's rows hold, known by a look at the type alone (by
// its number only for a type made in another library).
ValueKind kindOf(const QVariant& v)
{
    const QtPrivate::QMetaTypeInterface* type = v.data_ptr().typeInterface();
    if (type == QMetaType::fromType<QString>().iface())
        return ValueKind::Text;
    if (type == QMetaType::fromType<Decimal>().iface())
        return ValueKind::Number;
    if (type == QMetaType::fromType<QDate>().iface())
        return ValueKind::Date;
    if (holds<QString>(v))
        return ValueKind::Text;
    if (holds<Decimal>(v))
        return ValueKind::Number;
    if (holds<QDate>(v))
        return ValueKind::Date;
    return ValueKind::Other;
}

// Equal values that show as the same text: the same type and the same value
// (a decimal with the same scale).
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two dates, the value a line's date text is made from, compared on
    // every line without telling their kinds apart first.
    const QtPrivate::QMetaTypeInterface* type = a.data_ptr().typeInterface();
    if (type == QMetaType::fromType<QDate>().iface() && b.data_ptr().typeInterface() == type)
        return *static_cast<const QDate*>(a.constData()) == *static_cast<const QDate*>(b.constData());
    const ValueKind kind = kindOf(a);
    if (kind != ValueKind::Other && kindOf(b) != kind)
        return false;
    switch (kind) {
    case ValueKind::Text: {
        // A text the reader gave again for a repeated value is the same text.
        const auto& x = *static_cast<const QString*>(a.constData());
        const auto& y = *static_cast<const QString*>(b.constData());
        return (x.constData() == y.constData() && x.size() == y.size()) || x == y;
    }
    case ValueKind::Number: {
        const auto& x = *static_cast<const Decimal*>(a.constData());
        const auto& y = *static_cast<const Decimal*>(b.constData());
        return x.isValid() == y.isValid() && x.units() == y.units() && x.scale() == y.scale();
    }
    case ValueKind::Date:
        return *static_cast<const QDate*>(a.constData()) == *static_cast<const QDate*>(b.constData());
    case ValueKind::Other: break;
    }
    if (a.metaType() != b.metaType())
        return false;
    switch (a.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong: return a.toLongLong() == b.toLongLong();
    default: break;
    }
    return a == b;
}

// Whether a character may be a blank that trimming takes off: every
// character QChar::isSpace holds, and a few more; a text with none of
// these at either end is its own trimmed text.
bool mayBeBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 0x20 || (u >= 0x7f && u <= 0xa0) || u == 0x1680 || (u >= 0x2000 && u <= 0x3000) || u >= 0xfeff;
}

// A text trimmed as QString::trimmed trims it.
QStringView trimmedView(QStringView text)
{
    if (!text.isEmpty() && !mayBeBlank(text.front()) && !mayBeBlank(text.back()))
        return text;
    return text.trimmed();
}

// A value's text, taking a text's own rather than a copy.
QString textOf(QVariant&& value)
{
    if (holds<QString>(value))
        return std::move(*static_cast<QString*>(value.data()));
    return displayText(value);
}

} // namespace

QString picturePath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(name));
    if (!path.startsWith(root + u'/'))
        return {};
    const QFileInfo file(path);
    if (file.exists()) {
        // A link inside may point anywhere: the file it leads to counts.
        const QString realRoot = QFileInfo(root).canonicalFilePath();
        if (realRoot.isEmpty() || !file.isFile() || !file.canonicalFilePath().startsWith(realRoot + u'/'))
            return {};
    }
    return path;
}

const FontSpec& Page::font(const PageItem& it) const
{
    static const FontSpec none;
    return it.font < quint32(fonts.size()) ? fonts[it.font] : none;
}

QString Page::barcodeType(const PageItem& it) const
{
    return it.extra >= 0 && it.extra < extras.size() ? extras[it.extra].barcodeType : QString();
}

QByteArray Page::data(const PageItem& it) const
{
    return it.extra >= 0 && it.extra < extras.size() ? extras[it.extra].data : QByteArray();
}

PageItem& Page::add(PageItem it, QStringView text, const FontSpec& font, const PageExtra& extra)
{
    const qsizetype f = fonts.indexOf(font);
    it.font = quint32(f >= 0 ? f : fonts.size());
    if (f < 0)
        fonts.append(font);
    place(it, text, extra);
    return items.emplace_back(it);
}

void Page::place(PageItem& it, QStringView text, PageExtra extra)
{
    it.textAt = qint32(texts.size());
    it.textSize = qint32(text.size());
    texts.append(text);
    it.extra = -1;
    if (it.kind == PageItem::Barcode || it.kind == PageItem::Picture) {
        it.extra = qint32(extras.size());
        extras.append(std::move(extra));
    }
}

QList<int> printedColumns(const Layout& layout, const QList<store::FieldDef>& fields, const QList<std::pair<QString, QString>>& columnSums)
{
    QHash<QString, int> columns;
    for (int i = 0; i < fields.size(); ++i)
        columns.insert(fields[i].name.toLower(), i);
    QList<int> only;
    auto want = [&](const QStringList& names) {
        for (const QString& name : names)
            if (auto c = columns.constFind(name); c != columns.cend() && !only.contains(*c))
                only.append(*c);
    };
    for (const auto& g : layout.groups)
        want(g.key.names());
    for (const auto& t : layout.totals)
        want(t.expr.names());
    for (const Band& b : layout.bands)
        for (const LayoutObject& o : b.objects)
            want(o.expr.names());
    for (const auto& sum : columnSums)
        want({sum.second.toLower()});
    if (only.isEmpty() && !fields.isEmpty())
        only.append(0);
    return only;
}

class ReportDocument::Paginator {
public:
    // A counting run (`countOnly`) places the bands without their objects:
    // the pages break where they would, for a fraction of the work.
    Paginator(std::shared_ptr<const Layout> layout, std::shared_ptr<const RowSource> rows, RunContext ctx,
              QString* error, bool countOnly = false)
        : m_layout(std::move(layout)), m_rows(std::move(rows)), m_ctx(std::move(ctx)), m_error(error),
          m_countOnly(countOnly), m_counting(countOnly)
    {
        for (size_t g = 0; g < m_layout->groups.size() && m_restart < 0; ++g)
            if (m_layout->groups[g].restartPages)
                m_restart = int(g);
        const auto& fields = m_rows->fields();
        for (int i = 0; i < fields.size(); ++i) {
            m_columns.insert(fields[i].name.toLower(), i);
            m_emptyValues.append(fields[i].emptyValue());
        }
        for (auto it = m_ctx.variables.cbegin(); it != m_ctx.variables.cend(); ++it) {
            const QString name = it.key().toLower();
            if (auto v = m_variableNames.constFind(name); v != m_variableNames.cend()) {
                m_variables[*v] = it.value();
                continue;
            }
            m_variableNames.insert(name, int(m_variables.size()));
            m_variables.append(it.value());
        }
        // Totals of one name are one sum.
        for (const auto& t : m_layout->totals) {
            if (!m_totalNames.contains(t.name)) {
                m_totalNames.insert(t.name, int(m_s.totals.size()));
                m_s.totals.push_back(Decimal(0));
            }
            m_totalOf.push_back(m_totalNames.value(t.name));
        }
        // Column sums are variables whose values come from the rows.
        for (const auto& [variable, column] : m_ctx.columnSums) {
            const auto c = m_columns.constFind(column.toLower());
            if (c == m_columns.cend())
                continue;
            const QString name = variable.toLower();
            auto v = m_variableNames.constFind(name);
            if (v == m_variableNames.cend()) {
                v = m_variableNames.insert(name, int(m_variables.size()));
                m_variables.append(QVariant());
            }
            m_sums.push_back({*v, *c});
            m_sumNames.insert(name);
            m_s.sums.push_back(Decimal(0, fields[*c].decimals));
            m_variables[*v] = QVariant::fromValue(m_s.sums.back());
        }
        m_scope.fields = &fields;
        m_scope.rows = &m_s.window;
        m_scope.columns = &m_columns;
        m_scope.totalNames = &m_totalNames;
        m_scope.totals = &m_s.totals;
        m_scope.variableNames = &m_variableNames;
        m_scope.variables = &m_variables;
        m_scope.totalPages = m_ctx.totalPages;
        // Every expression finds its names by number; one that is a column
        // of the row as it is needs no evaluation at all.
        auto plainColumn = [this](const Expr& e, const QString& text) {
            if (e.names().size() != 1 || text.trimmed().compare(e.names().front(), Qt::CaseInsensitive) != 0)
                return -1;
            return int(m_columns.value(e.names().front(), -1));
        };
        // The variables the print window set stay as they are through the
        // run (the column sums excepted): what depends on them alone, as a
        // setting that decides whether zeros print or the decimals, is
        // worked out once and not on every row.
        const int firstVariable = int(fields.size() + m_s.totals.size());
        std::vector<bool> fixedVariable(size_t(m_variables.size()), true);
        for (const SumOf& s : m_sums)
            fixedVariable[size_t(s.variable)] = false;
        auto fixed = [&](int slot) {
            const int v = slot - firstVariable;
            return v >= 0 && v < int(fixedVariable.size()) && fixedVariable[size_t(v)];
        };
        auto bind = [&](const Expr& e) { return e.bound(m_scope).folded(m_scope, fixed); };
        for (const auto& g : m_layout->groups) {
            m_groupKeys.push_back(bind(g.key));
            m_plainKeys.push_back(plainColumn(g.key, g.exprText));
        }
        for (const auto& t : m_layout->totals) {
            m_totalExprs.push_back(bind(t.expr));
            m_totalColumns.push_back(plainColumn(t.expr, t.exprText));
        }
        for (const Band& b : m_layout->bands) {
            std::vector<ObjectPlan> plans;
            for (const LayoutObject& o : b.objects) {
                ObjectPlan plan;
                // Every page of the run names its fonts in the same list.
                const qsizetype font = m_fonts.indexOf(o.font);
                plan.font = quint32(font >= 0 ? font : m_fonts.size());
                if (font < 0)
                    m_fonts.append(o.font);
                plan.expr = bind(o.expr);
                plan.format = plan.expr.formatOf();
                plan.parts = plan.expr.textParts();
                if (o.kind == ObjectKind::Field) {
                    plan.column = plainColumn(o.expr, o.exprText);
                    // A text made from the row's columns alone is made again
                    // only when they change (dates that repeat); a number
                    // formatted is written sooner than found again.
                    const bool textColumn = plan.column >= 0
                        && (fields[plan.column].type == store::FieldType::C || fields[plan.column].type == store::FieldType::M);
                    // A text column trimmed is trimmed where it lies.
                    const int trimmed = plan.expr.trimmedSlot();
                    if (trimmed >= 0 && m_scope.isColumnSlot(trimmed)
                        && (fields[trimmed].type == store::FieldType::C || fields[trimmed].type == store::FieldType::M))
                        plan.trimmed = trimmed;
                    plan.memo = !textColumn && plan.trimmed < 0 && !plan.format
                        && plan.expr.slotsAll([this](int n) { return m_scope.isColumnSlot(n); });
                    if (plan.memo)
                        for (const QString& name : o.expr.names())
                            plan.inputs.push_back(m_columns.value(name));
                }
                plans.push_back(std::move(plan));
            }
            m_plans.push_back(std::move(plans));
        }
        // Counting without the objects holds only while page breaks depend on
        // the rows and the fixed variables alone, not on totals or page numbers.
        for (const auto& g : m_layout->groups)
            for (const QString& name : g.key.names())
                if (!m_columns.contains(name) && (m_totalNames.contains(name) || !m_variableNames.contains(name)))
                    m_countOnly = false;
        m_detail = m_layout->band(BandKind::Detail);
        m_pageSize = m_layout->pageSizeMm();
        const Band* footer = m_layout->band(BandKind::PageFooter);
        m_footerTop = m_pageSize.height() - m_layout->margins.bottom() - (footer ? footer->height : 0);
        m_bodyWidth = m_pageSize.width() - m_layout->margins.left() - m_layout->margins.right();
        for (size_t g = 0; g < m_layout->groups.size(); ++g) {
            m_headers.push_back(m_layout->band(BandKind::GroupHeader, m_layout->groups[g].name));
            m_footers.push_back(m_layout->band(BandKind::GroupFooter, m_layout->groups[g].name));
        }
        // A counting run reads only what decides where pages break: the
        // columns of the group keys; a run that prints reads the columns
        // some expression names, and the summed ones.
        QList<int> only;
        if (!m_countOnly) {
            only = printedColumns(*m_layout, fields, m_ctx.columnSums);
            bool early = false;
            auto before = [&](const QStringList& names) {
                for (const QString& name : names)
                    early = early || m_sumNames.contains(name);
            };
            for (const auto& g : m_layout->groups)
                before(g.key.names());
            for (const auto& t : m_layout->totals)
                before(t.expr.names());
            for (const Band& b : m_layout->bands)
                for (const LayoutObject& o : b.objects)
                    if (b.kind != BandKind::Summary)
                        before(o.expr.names());
            if (early && !m_sums.empty())
                sumAhead();
        } else {
            for (const auto& g : m_layout->groups)
                for (const QString& name : g.key.names())
                    if (auto c = m_columns.constFind(name); c != m_columns.cend() && !only.contains(*c))
                        only.append(*c);
            if (only.isEmpty() && !fields.isEmpty())
                only.append(0);
        }
        m_only = only;
        m_reader = m_rows->read({}, m_only);
        m_checkpoints.push_back(m_s);
        if (m_restart >= 0) {
            if (m_counting) {
                m_groupStarts.push_back(1);
            } else {
                // Each group's first page prints its count of pages, so the
                // groups are counted before anything is laid out.
                QString ignored; // the run that lays out the pages reports failures
                Paginator counting(m_layout, m_rows, m_ctx, &ignored, true);
                m_count = counting.count();
                const std::vector<int>& starts = counting.m_groupStarts;
                for (size_t i = 0; i < starts.size(); ++i)
                    m_groupPages.push_back((i + 1 < starts.size() ? starts[i + 1] : m_count + 1) - starts[i]);
            }
        }
    }

    // The page, laid out again from the nearest position before it when it
    // is no longer held; nullptr past the end.
    const Page* page(int index)
    {
        if (index < 0 || (m_count >= 0 && index >= m_count))
            return nullptr;
        if (auto it = m_held.find(index); it != m_held.end())
            return it->second.get();
        if (index < m_produced) {
            // Earlier than the run has come: go back to the checkpoint.
            const size_t c = std::min(size_t(index / kCheckpointEvery), m_checkpoints.size() - 1);
            m_s = m_checkpoints[c];
            m_reader = m_rows->read(m_s.mark, m_only);
            m_produced = int(c) * kCheckpointEvery;
        }
        while (m_produced <= index) {
            Page p;
            if (!next(p)) {
                m_count = m_produced;
                return nullptr;
            }
            hold(m_produced++, std::move(p));
            if (m_produced % kCheckpointEvery == 0 && size_t(m_produced / kCheckpointEvery) == m_checkpoints.size()) {
                // The reader stands right behind the row the run read last.
                m_checkpoints.push_back(m_s);
                m_checkpoints.back().mark = m_reader->mark();
                // The copy would share the open page's room for a whole page
                // of items; it keeps only the items it has.
                m_checkpoints.back().page.items.resize(m_s.used);
                if (m_checkpoints.back().page.items.isEmpty())
                    m_checkpoints.back().page.items = {};
                else
                    m_checkpoints.back().page.items.squeeze();
                m_checkpoints.back().page.texts.squeeze();
            }
        }
        return m_held[index].get();
    }

    int count()
    {
        if (m_countOnly) {
            for (Page p; m_count < 0;)
                if (next(p))
                    ++m_produced;
                else
                    m_count = m_produced;
        }
        while (m_count < 0)
            page(std::max(m_produced, 0));
        return m_count;
    }

    bool countKnown() const { return m_count >= 0; }
    // The number of pages a counting run found.
    void setCount(int count) { m_count = count; }

private:
    static constexpr int kCheckpointEvery = 16;

    struct Step {
        enum Action { None, AddTotals, ResetGroup, PageBreak };
        const Band* band = nullptr;
        qint64 row = -1;
        Action action = None;
        int group = -1;
    };

    // Everything a run changes as it goes; a copy taken between pages (with
    // the reader's mark) lays out the following pages again.
    struct State {
        std::deque<Step> pending;
        QList<QVariant> prevKeys;
        QList<QVariant> keys;     // the current row's, read into the same room each row
        RowWindow window;
        QVariant mark;            // checkpoints: the reader's mark behind window.current
        qint64 lastRow = -1;
        bool fedAll = false;
        bool done = false;
        int pageNo = 0;
        // Page numbers by group: the group's number in the run, its first
        // page, and whether the next page starts the next group.
        int groupNo = 0;
        int groupFirstPage = 1;
        bool restartNext = false;
        qint64 groupRow = -1;     // the first row of the group starting the next page
        bool pageOpen = false;
        Page page;
        double y = 0;
        double bodyTop = 0;
        qsizetype used = 0;       // items of `page` laid out; the rest is room of a page let go
        int column = 0;           // the next column of a detail band across
        double lineTop = 0;       // where the line of columns began
        Page finished;
        bool ready = false;
        std::vector<Decimal> totals;  // by number (totals of one name share one)
        std::vector<Decimal> sums;    // the column sums of the rows read so far
    };

    struct SumOf {
        int variable = 0;         // in m_variables
        int column = 0;
    };

    // The column sums over every row by a pass of their own, for a layout
    // that prints one before the rows are all read.
    void sumAhead()
    {
        QList<int> columns;
        for (const SumOf& s : m_sums)
            columns.append(s.column);
        auto reader = m_rows->read({}, columns);
        QVariantList row;
        while (reader->next(row))
            for (size_t i = 0; i < m_sums.size(); ++i)
                if (auto d = numericValue(row[m_sums[i].column]))
                    m_s.sums[i] += *d;
        if (const Status st = reader->status(); !st && m_error->isEmpty())
            *m_error = st.message();
        settleSums();
        m_sums.clear();
    }

    // The column sums as the variables the layout prints.
    void settleSums()
    {
        for (size_t i = 0; i < m_sums.size(); ++i)
            m_variables[m_sums[i].variable] = QVariant::fromValue(m_s.sums[i]);
    }

    // How a band's object is made on every row it prints on.
    struct ObjectPlan {
        Expr expr;                // bound to the run's names
        quint32 font = 0;         // in the run's fonts
        std::optional<Expr::Format> format; // a number formatted, made without evaluating
        std::optional<std::vector<Expr::TextPart>> parts; // texts and str() numbers joined, as a page number
        int column = -1;          // a field that is one column as it is
        int trimmed = -1;         // a field that is one text column trimmed
        bool memo = false;        // a text from row columns alone, made again when they change
        std::vector<int> inputs;  // those columns
        // The texts made last for two sets of those columns' values, the
        // latest first: debit and credit lines take turns.
        struct Made {
            QVariantList values;
            QString text;
        };
        Made made[2];
        int madeCount = 0;
    };

    void hold(int index, Page p)
    {
        m_held[index] = std::make_unique<Page>(std::move(p));
        m_order.push_back(index);
        while (m_order.size() > size_t(kHeldPages)) {
            // The page let go lends its room to the next page's items.
            auto gone = m_held.find(m_order.front());
            m_spareItems = std::move(gone->second->items);
            m_spareTexts = std::move(gone->second->texts);
            m_held.erase(gone);
            m_order.pop_front();
        }
    }

    // Lays out the next page; false when there is none.
    bool next(Page& out)
    {
        while (!m_s.done) {
            if (m_s.ready) {
                out = std::move(m_s.finished);
                m_s.finished = Page();
                m_s.ready = false;
                return true;
            }
            if (m_s.pending.empty()) {
                if (m_s.fedAll) {
                    if (m_s.pageNo == 0)
                        openPage();
                    if (m_s.pageOpen) {
                        closePage();
                        continue;
                    }
                    m_s.done = true;
                    break;
                }
                feed();
                continue;
            }
            const Step step = m_s.pending.front();
            m_s.pending.pop_front();
            place(step);
        }
        return false;
    }

    QVariant eval(const Expr& e, qint64 row)
    {
        m_scope.row = row;
        numberPage();
        auto v = e.evaluate(m_scope);
        if (!v) {
            if (m_error->isEmpty())
                *m_error = v.message();
            return {};
        }
        return std::move(*v);
    }

    // The group keys of the row, into `keys`.
    void keysOf(qint64 row, QList<QVariant>& keys)
    {
        const QVariantList* r = m_s.window.at(row);
        // Resized only when it must be: an empty list resized to nothing
        // is allocated anew.
        if (keys.size() != qsizetype(m_layout->groups.size()))
            keys.resize(qsizetype(m_layout->groups.size()));
        for (size_t g = 0; g < m_layout->groups.size(); ++g) {
            if (m_plainKeys[g] < 0 || !r) {
                keys[g] = eval(m_groupKeys[g], row);
                continue;
            }
            // A text key goes into the room of the text before it.
            const QVariant& v = (*r)[m_plainKeys[g]];
            if (holds<QString>(v) && holds<QString>(keys[g]))
                *static_cast<QString*>(keys[g].data()) = *static_cast<const QString*>(v.constData());
            else
                keys[g] = v;
        }
    }

    void feed()
    {
        const int ngroups = int(m_layout->groups.size());
        RowWindow& w = m_s.window;
        // The row before last gives its room to the next row.
        std::swap(w.previous, w.current);
        if (!m_reader->next(w.current)) {
            std::swap(w.previous, w.current);
            if (const Status st = m_reader->status(); !st && m_error->isEmpty())
                *m_error = st.message();
            const qint64 last = m_s.window.index;
            if (last >= 0)
                for (int g = ngroups - 1; g >= 0; --g)
                    m_s.pending.push_back({m_footers[g], last, Step::ResetGroup, g});
            if (const Band* summary = m_layout->band(BandKind::Summary))
                m_s.pending.push_back({summary, last});
            m_s.fedAll = true;
            return;
        }
        const qint64 r = ++w.index;
        QList<QVariant>& keys = m_s.keys;
        keysOf(r, keys);
        int changed = r == 0 ? 0 : -1;
        for (int g = 0; changed < 0 && g < ngroups; ++g)
            if (!sameValue(keys[g], m_s.prevKeys[g]) && keys[g] != m_s.prevKeys[g])
                changed = g;
        if (changed >= 0 && ngroups > 0) {
            if (r > 0) {
                for (int g = ngroups - 1; g >= changed; --g)
                    m_s.pending.push_back({m_footers[g], r - 1, Step::ResetGroup, g});
                for (int g = changed; g < ngroups; ++g)
                    if (m_layout->groups[g].newPage || m_layout->groups[g].restartPages) {
                        const int restart = m_restart >= 0 && changed <= m_restart ? m_restart : -1;
                        m_s.pending.push_back({nullptr, r, Step::PageBreak, restart});
                        break;
                    }
            }
            for (int g = changed; g < ngroups; ++g)
                m_s.pending.push_back({m_headers[g], r});
        }
        m_s.pending.push_back({m_detail, r, Step::AddTotals});
        std::swap(m_s.prevKeys, keys);
    }

    void place(const Step& s)
    {
        if (s.action == Step::PageBreak) {
            if (s.group >= 0)
                m_s.groupRow = s.row;
            if (m_s.pageOpen && m_s.y > m_s.bodyTop) {
                closePage();
                m_s.restartNext = s.group >= 0;
            } else if (s.group >= 0) {
                if (m_s.pageOpen)
                    startGroupPages();
                else
                    m_s.restartNext = true;
            }
            return;
        }
        // The page is settled before the row counts, so a page's footer
        // shows the totals of the rows printed on it.
        // A band across goes beside the one before it while its line has a
        // free column: the line had room when its first column was placed.
        const int columns = s.band && s.band->kind == BandKind::Detail ? s.band->columns : 1;
        if (s.band) {
            if (!m_s.pageOpen)
                openPage();
            if (columns > 1 && m_s.column > 0) {
                m_s.y = m_s.lineTop;
            } else {
                m_s.column = 0;
                if (m_s.y + s.band->height > m_footerTop + 1e-9 && m_s.y > m_s.bodyTop) {
                    closePage();
                    openPage();
                }
                m_s.lineTop = m_s.y;
            }
        }
        if (s.action == Step::AddTotals)
            addTotals(s.row);
        if (s.band && s.band->kind == BandKind::Summary)
            settleSums();
        if (s.band) {
            emitBand(*s.band, s.row, columns > 1 ? s.band->columnOffset(m_s.column, m_bodyWidth) : 0);
            m_s.lastRow = s.row;
            m_s.column = columns > 1 ? (m_s.column + 1) % columns : 0;
        }
        if (s.action == Step::ResetGroup)
            resetTotals(m_layout->groups[s.group].name);
        // A page that filled up stays open until the next band needs room, so
        // a report whose last band ends the page gets no empty page after it.
    }

    void addTotals(qint64 row)
    {
        if (m_countOnly)
            return;
        const QVariantList* r = m_s.window.at(row);
        for (size_t i = 0; r && i < m_sums.size(); ++i) {
            const QVariant& v = (*r)[m_sums[i].column];
            if (holds<Decimal>(v))
                m_s.sums[i] += *static_cast<const Decimal*>(v.constData());
            else if (auto d = numericValue(v))
                m_s.sums[i] += *d;
        }
        for (size_t t = 0; t < m_layout->totals.size(); ++t) {
            Decimal& sum = m_s.totals[m_totalOf[t]];
            if (m_layout->totals[t].kind == Total::Count) {
                sum += Decimal(1);
                continue;
            }
            const int c = m_totalColumns[t];
            if (c >= 0 && r) {
                const QVariant& v = (*r)[c];
                if (holds<Decimal>(v)) {
                    sum += *static_cast<const Decimal*>(v.constData());
                    continue;
                }
                if (auto d = numericValue(v))
                    sum += *d;
                continue;
            }
            if (auto d = numericValue(eval(m_totalExprs[t], row)))
                sum += *d;
        }
    }

    void resetTotals(const QString& at)
    {
        for (size_t t = 0; t < m_layout->totals.size(); ++t)
            if (m_layout->totals[t].reset == at)
                m_s.totals[m_totalOf[t]] = Decimal(0);
    }

    // The text of a field on the row, added to the page's texts.
    void fieldText(ObjectPlan& plan, qint64 row, QString& texts)
    {
        const QVariantList* r = m_s.window.at(row);
        if (plan.column >= 0 && (!plan.memo || !r)) {
            if (r) {
                const QVariant& v = (*r)[plan.column];
                if (holds<QString>(v))
                    appendText(texts, *static_cast<const QString*>(v.constData()));
                else
                    appendText(texts, displayText(v));
            }
            return;
        }
        if (plan.trimmed >= 0 && r) {
            const QVariant& v = (*r)[plan.trimmed];
            if (holds<QString>(v)) {
                appendText(texts, trimmedView(*static_cast<const QString*>(v.constData())));
                return;
            }
        }
        if (plan.memo) {
            auto input = [&](int c) -> const QVariant& { return r ? (*r)[c] : m_emptyValues[c]; };
            auto matches = [&](const ObjectPlan::Made& m) {
                for (size_t i = 0; i < plan.inputs.size(); ++i)
                    if (!sameValue(input(plan.inputs[i]), m.values[qsizetype(i)]))
                        return false;
                return true;
            };
            for (int k = 0; k < plan.madeCount; ++k)
                if (matches(plan.made[k])) {
                    if (k > 0)
                        std::swap(plan.made[0], plan.made[k]);
                    appendText(texts, plan.made[0].text);
                    return;
                }
            std::swap(plan.made[0], plan.made[1]);
            plan.madeCount = std::min(plan.madeCount + 1, 2);
            ObjectPlan::Made& m = plan.made[0];
            m.values.resize(qsizetype(plan.inputs.size()));
            for (size_t i = 0; i < plan.inputs.size(); ++i)
                m.values[qsizetype(i)] = input(plan.inputs[i]);
            if (plan.column >= 0)
                m.text = displayText(input(plan.column));
            else
                made(plan, row, m.text);
            appendText(texts, m.text);
            return;
        }
        addMade(plan, row, texts);
    }

    // The text of an expression on the row, into `out`.
    void made(const ObjectPlan& plan, qint64 row, QString& out) { out = textOf(eval(plan.expr, row)); }

    // The same added to the page's texts: a number formatted straight away
    // (amounts and totals on every line), texts and numbers joined written
    // part by part, anything else evaluated in a room of its own that every
    // such text takes again.
    void addMade(const ObjectPlan& plan, qint64 row, QString& texts)
    {
        if (plan.format) {
            const QVariant& v = slotValue(plan.format->slot, row);
            if (holds<Decimal>(v)) {
                appendFixedText(texts, *static_cast<const Decimal*>(v.constData()), plan.format->decimals, true);
                return;
            }
        }
        if (plan.parts) {
            // A page number is written once on every page.
            const qsizetype at = texts.size();
            bool written = true;
            for (const Expr::TextPart& part : *plan.parts) {
                if (part.slot < 0) {
                    appendText(texts, part.text);
                    continue;
                }
                const QVariant& v = slotValue(part.slot, row);
                if (!holds<Decimal>(v)) {
                    written = false;
                    break;
                }
                appendFixedText(texts, *static_cast<const Decimal*>(v.constData()), 0, false);
            }
            if (written)
                return;
            texts.truncate(at);
        }
        made(plan, row, m_made);
        appendText(texts, m_made);
    }

    // What a name stands for on the row: a column of a row in the window
    // as the row holds it, anything else as the run's names give it.
    const QVariant& slotValue(int slot, qint64 row)
    {
        if (m_scope.isColumnSlot(slot))
            if (const QVariantList* r = m_s.window.at(row))
                return (*r)[slot];
        m_scope.row = row;
        numberPage();
        m_slotValue = m_scope.slot(slot);
        return m_slotValue;
    }

    // The page numbers a layout prints: within the group when its groups
    // number their own pages.
    void numberPage()
    {
        if (m_restart < 0) {
            m_scope.pageNo = m_s.pageNo;
            return;
        }
        m_scope.pageNo = m_s.pageNo - m_s.groupFirstPage + 1;
        m_scope.totalPages = size_t(m_s.groupNo) < m_groupPages.size() ? m_groupPages[size_t(m_s.groupNo)] : m_ctx.totalPages;
    }

    // The open page is the first of the next group.
    void startGroupPages()
    {
        ++m_s.groupNo;
        m_s.groupFirstPage = m_s.pageNo;
        m_s.restartNext = false;
        if (m_counting)
            m_groupStarts.push_back(m_s.pageNo);
    }

    void openPage()
    {
        ++m_s.pageNo;
        // A group's first page heads it with its own first row.
        qint64 headerRow = std::max<qint64>(0, m_s.lastRow);
        if (m_s.restartNext) {
            startGroupPages();
            headerRow = m_s.groupRow;
        }
        m_s.pageOpen = true;
        m_s.column = 0;
        resetTotals(QStringLiteral("page"));
        m_s.page = Page();
        // The items and texts of the page let go are laid out again in their room.
        m_s.page.items = std::exchange(m_spareItems, {});
        m_s.page.texts = std::exchange(m_spareTexts, {});
        m_s.page.texts.truncate(0);
        m_s.page.fonts = m_fonts;
        m_s.used = 0;
        // Pages of one report hold about as many items as the page before.
        m_s.page.items.reserve(m_itemsPerPage);
        m_s.page.texts.reserve(m_textsPerPage);
        m_s.y = m_layout->margins.top();
        if (m_s.pageNo == 1)
            if (const Band* title = m_layout->band(BandKind::Title))
                emitBand(*title, 0);
        if (const Band* header = m_layout->band(BandKind::PageHeader))
            emitBand(*header, headerRow);
        m_s.bodyTop = m_s.y;
    }

    void closePage()
    {
        if (const Band* footer = m_layout->band(BandKind::PageFooter)) {
            m_s.y = m_footerTop;
            emitBand(*footer, m_s.lastRow);
        }
        m_s.page.items.resize(std::exchange(m_s.used, 0));
        m_itemsPerPage = std::max(m_itemsPerPage, m_s.page.items.size());
        m_textsPerPage = std::max(m_textsPerPage, m_s.page.texts.size());
        m_s.finished = std::move(m_s.page);
        m_s.page = Page();
        m_s.pageOpen = false;
        m_s.column = 0;
        m_s.ready = true;
    }

    // `dx`: the band's column offset from the left margin (mm).
    void emitBand(const Band& band, qint64 row, double dx = 0)
    {
        if (m_countOnly) {
            m_s.y += band.height;
            return;
        }
        const QPointF origin(m_layout->margins.left() + dx, m_s.y);
        std::vector<ObjectPlan>& plans = m_plans[size_t(&band - m_layout->bands.data())];
        for (size_t i = 0; i < band.objects.size(); ++i) {
            const LayoutObject& o = band.objects[i];
            ObjectPlan& plan = plans[i];
            if (o.kind == ObjectKind::Field) {
                // Made straight into the page's texts: a field is most of a
                // page's items. An empty text prints nothing.
                QString& texts = m_s.page.texts;
                const qsizetype at = texts.size();
                fieldText(plan, row, texts);
                if (texts.size() == at)
                    continue;
                PageItem& it = nextItem();
                it.kind = PageItem::Text;
                it.showText = true;
                it.align = o.align;
                it.font = plan.font;
                it.textAt = qint32(at);
                it.textSize = qint32(texts.size() - at);
                it.extra = -1;
                it.pen = o.pen;
                it.rect = o.rect.translated(origin);
                continue;
            }
            PageItem it;
            it.rect = o.rect.translated(origin);
            it.font = plan.font;
            it.align = o.align;
            it.pen = o.pen;
            QString text;
            PageExtra extra;
            switch (o.kind) {
            case ObjectKind::Text:
                it.kind = PageItem::Text;
                text = o.value;
                break;
            case ObjectKind::Field: break;
            case ObjectKind::Line: it.kind = PageItem::Line; break;
            case ObjectKind::Box: it.kind = PageItem::Box; break;
            case ObjectKind::Picture: {
                it.kind = PageItem::Picture;
                // A layout's own picture is a file of the pictures folder; a
                // picture by expression is a file there that the rows name
                // (photos). Nothing else is read: a page file carries the
                // picture's bytes, so a path outside would leak its file.
                const QString name = o.expr.isEmpty() ? o.value : displayText(eval(plan.expr, row)).trimmed();
                if (name.isEmpty())
                    continue;
                text = picturePath(m_ctx.pictureFolder, name);
                if (text.isEmpty()) {
                    if (m_error->isEmpty())
                        *m_error = store::uiText(m_ctx.english, "圖片不在圖片資料夾內,不列印:%1",
                                                 "The picture is not in the pictures folder and is not printed: %1")
                                       .arg(name);
                    continue;
                }
                break;
            }
            case ObjectKind::Barcode:
                it.kind = PageItem::Barcode;
                text = o.expr.isEmpty() ? o.value : displayText(eval(plan.expr, row)).trimmed();
                extra.barcodeType = o.barcodeType;
                it.showText = o.showText;
                break;
            }
            if (it.kind == PageItem::Text && text.isEmpty())
                continue;
            m_s.page.place(it, text, std::move(extra));
            nextItem() = it;
        }
        m_s.y += band.height;
    }

    // The page's next item: the room of an item of a page let go, or a new one.
    PageItem& nextItem()
    {
        QList<PageItem>& items = m_s.page.items;
        if (m_s.used == items.size()) {
            ++m_s.used;
            return items.emplace_back();
        }
        return items.data()[m_s.used++];
    }

    std::shared_ptr<const Layout> m_layout;
    std::shared_ptr<const RowSource> m_rows;
    RunContext m_ctx;
    QString* m_error;
    bool m_countOnly;                   // placing bands without their objects
    bool m_counting;                    // a run that only counts pages
    int m_restart = -1;                 // the group numbering its own pages, or -1
    std::vector<int> m_groupStarts;     // counting: the first page of each such group
    std::vector<int> m_groupPages;      // each such group's count of pages
    QHash<QString, int> m_columns;
    QVariantList m_emptyValues;         // each column's, for a row outside the window
    QHash<QString, int> m_totalNames;   // a total's number in State::totals
    std::vector<int> m_totalOf;         // each total's number
    QHash<QString, int> m_variableNames;
    QVariantList m_variables;
    std::vector<SumOf> m_sums;                 // none once summed ahead
    QSet<QString> m_sumNames;
    QList<int> m_only;                         // the columns a pass reads
    std::vector<Expr> m_groupKeys, m_totalExprs;   // bound
    std::vector<int> m_plainKeys;       // a group's column, or -1
    std::vector<int> m_totalColumns;    // a sum's column, or -1
    std::vector<std::vector<ObjectPlan>> m_plans;  // by band, by object
    RowScope m_scope;
    std::vector<const Band*> m_headers, m_footers;
    const Band* m_detail = nullptr;
    QSizeF m_pageSize;
    double m_footerTop = 0;
    qsizetype m_itemsPerPage = 0;
    qsizetype m_textsPerPage = 0;
    QList<FontSpec> m_fonts;            // every object's font, numbered for the pages
    QString m_made;                     // the room of a text made by an expression
    QVariant m_slotValue;               // a name's value that is not a row's column
    double m_bodyWidth = 0;

    State m_s;
    std::unique_ptr<RowReader> m_reader;
    std::vector<State> m_checkpoints;   // before pages 0, 16, 32, ...
    int m_produced = 0;                 // pages the run has laid out
    int m_count = -1;                   // known once the run has ended
    std::map<int, std::unique_ptr<Page>> m_held;
    std::deque<int> m_order;            // held pages, oldest first
    QList<PageItem> m_spareItems;       // the room of the page let go last
    QString m_spareTexts;
};

ReportDocument::ReportDocument(QSizeF pageSizeMm, QList<Page> pages)
    : m_pageSize(pageSizeMm), m_pages(std::move(pages))
{
}

ReportDocument::ReportDocument(std::shared_ptr<const Layout> layout, const ReportTable* rows, RunContext context)
    : ReportDocument(std::move(layout), std::shared_ptr<const RowSource>(std::shared_ptr<void>(), rows),
                     std::move(context))
{
}

ReportDocument::ReportDocument(std::shared_ptr<const Layout> layout, std::shared_ptr<const RowSource> rows,
                               RunContext context)
    : m_pageSize(layout->pageSizeMm()), m_title(layout->title), m_english(context.english), m_layout(layout), m_rows(rows),
      m_context(context)
{
    m_paginator = std::make_unique<Paginator>(std::move(layout), std::move(rows), std::move(context), &m_error);
}

ReportDocument::~ReportDocument() = default;

bool ReportDocument::complete() const { return !m_paginator || m_paginator->countKnown(); }

int ReportDocument::pageCount()
{
    if (!m_paginator)
        return int(m_pages.size());
    if (!m_paginator->countKnown()) {
        // A counting run over the rows of its own, so the pages asked for
        // later are laid out from the start as they are needed.
        QString ignored; // the run that lays out the pages reports failures
        Paginator counting(m_layout, m_rows, m_context, &ignored, true);
        m_paginator->setCount(counting.count());
    }
    return m_paginator->count();
}

const Page* ReportDocument::page(int index)
{
    if (m_paginator)
        return m_paginator->page(index);
    return index >= 0 && index < m_pages.size() ? &m_pages[index] : nullptr;
}

} // namespace vn::reporting
