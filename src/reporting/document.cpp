#include "reporting/document.h"

#include "store/texts.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <deque>
#include <map>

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

class RowScope : public ExprScope {
public:
    const QList<store::FieldDef>* fields = nullptr;
    const RowWindow* rows = nullptr;
    const QHash<QString, int>* columns = nullptr;
    const QHash<QString, QVariant>* variables = nullptr;
    const QHash<QString, Decimal>* totals = nullptr;
    qint64 row = -1;
    int pageNo = 0;
    int totalPages = 0;

    QVariant lookup(const QString& name) const override
    {
        if (auto c = columns->constFind(name); c != columns->cend()) {
            if (const QVariantList* r = rows->at(row))
                return (*r)[*c];
            return (*fields)[*c].emptyValue();
        }
        if (auto t = totals->constFind(name); t != totals->cend())
            return QVariant::fromValue(*t);
        if (auto v = variables->constFind(name); v != variables->cend())
            return *v;
        if (name == u"_pageno")
            return QVariant::fromValue(Decimal(pageNo));
        if (name == u"_totpage")
            return QVariant::fromValue(Decimal(totalPages));
        return {};
    }
};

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

class ReportDocument::Paginator {
public:
    // A counting run (`countOnly`) places the bands without their objects:
    // the pages break where they would, for a fraction of the work.
    Paginator(std::shared_ptr<const Layout> layout, std::shared_ptr<const RowSource> rows, RunContext ctx,
              QString* error, bool countOnly = false)
        : m_layout(std::move(layout)), m_rows(std::move(rows)), m_ctx(std::move(ctx)), m_error(error),
          m_countOnly(countOnly)
    {
        const auto& fields = m_rows->fields();
        for (int i = 0; i < fields.size(); ++i)
            m_columns.insert(fields[i].name.toLower(), i);
        // A group key or a field that is one column of the row as it is
        // needs no evaluation.
        for (const auto& g : m_layout->groups) {
            const auto c = g.key.names().size() == 1
                    && g.exprText.trimmed().compare(g.key.names().front(), Qt::CaseInsensitive) == 0
                ? m_columns.constFind(g.key.names().front())
                : m_columns.cend();
            m_plainKeys.push_back(c != m_columns.cend() ? *c : -1);
        }
        for (const Band& b : m_layout->bands)
            for (const LayoutObject& o : b.objects)
                if (o.kind == ObjectKind::Field && o.expr.names().size() == 1
                    && o.exprText.trimmed().compare(o.expr.names().front(), Qt::CaseInsensitive) == 0)
                    if (auto c = m_columns.constFind(o.expr.names().front()); c != m_columns.cend())
                        m_plainColumns.insert(&o, *c);
        for (auto it = m_ctx.variables.cbegin(); it != m_ctx.variables.cend(); ++it)
            m_variables.insert(it.key().toLower(), it.value());
        // Counting without the objects holds only while page breaks depend on
        // the rows and the fixed variables alone, not on totals or page numbers.
        auto isTotal = [this](const QString& name) {
            return std::any_of(m_layout->totals.begin(), m_layout->totals.end(),
                               [&name](const Total& t) { return t.name == name; });
        };
        for (const auto& g : m_layout->groups)
            for (const QString& name : g.key.names())
                if (!m_columns.contains(name) && (isTotal(name) || !m_variables.contains(name)))
                    m_countOnly = false;
        for (const auto& t : m_layout->totals)
            m_s.totals.insert(t.name, Decimal(0));
        m_scope.fields = &fields;
        m_scope.rows = &m_s.window;
        m_scope.columns = &m_columns;
        m_scope.variables = &m_variables;
        m_scope.totals = &m_s.totals;
        m_scope.totalPages = m_ctx.totalPages;
        m_pageSize = m_layout->pageSizeMm();
        const Band* footer = m_layout->band(BandKind::PageFooter);
        m_footerTop = m_pageSize.height() - m_layout->margins.bottom() - (footer ? footer->height : 0);
        m_bodyWidth = m_pageSize.width() - m_layout->margins.left() - m_layout->margins.right();
        for (size_t g = 0; g < m_layout->groups.size(); ++g) {
            m_headers.push_back(m_layout->band(BandKind::GroupHeader, m_layout->groups[g].name));
            m_footers.push_back(m_layout->band(BandKind::GroupFooter, m_layout->groups[g].name));
        }
        // A counting run reads only what decides where pages break: the
        // columns of the group keys.
        QList<int> only;
        if (m_countOnly) {
            for (const auto& g : m_layout->groups)
                for (const QString& name : g.key.names())
                    if (auto c = m_columns.constFind(name); c != m_columns.cend() && !only.contains(*c))
                        only.append(*c);
            if (only.isEmpty() && !fields.isEmpty())
                only.append(0);
        }
        m_reader = m_rows->read({}, only);
        m_checkpoints.push_back(m_s);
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
            m_reader = m_rows->read(m_s.mark);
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
                m_checkpoints.back().page.items.squeeze();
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
        RowWindow window;
        QVariant mark;            // checkpoints: the reader's mark behind window.current
        qint64 lastRow = -1;
        bool fedAll = false;
        bool done = false;
        int pageNo = 0;
        bool pageOpen = false;
        Page page;
        double y = 0;
        double bodyTop = 0;
        int column = 0;           // the next column of a detail band across
        double lineTop = 0;       // where the line of columns began
        Page finished;
        bool ready = false;
        QHash<QString, Decimal> totals;
    };

    void hold(int index, Page p)
    {
        m_held[index] = std::make_unique<Page>(std::move(p));
        m_order.push_back(index);
        while (m_order.size() > size_t(kHeldPages)) {
            m_held.erase(m_order.front());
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
        m_scope.pageNo = m_s.pageNo;
        auto v = e.evaluate(m_scope);
        if (!v) {
            if (m_error->isEmpty())
                *m_error = v.message();
            return {};
        }
        return *v;
    }

    QList<QVariant> keysOf(qint64 row)
    {
        QList<QVariant> keys;
        const QVariantList* r = m_s.window.at(row);
        for (size_t g = 0; g < m_layout->groups.size(); ++g)
            keys.append(m_plainKeys[g] >= 0 && r ? (*r)[m_plainKeys[g]] : eval(m_layout->groups[g].key, row));
        return keys;
    }

    void feed()
    {
        const int ngroups = int(m_layout->groups.size());
        const Band* detail = m_layout->band(BandKind::Detail);
        QVariantList row;
        if (!m_reader->next(row)) {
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
        RowWindow& w = m_s.window;
        w.previous = std::move(w.current);
        w.current = std::move(row);
        const qint64 r = ++w.index;
        const QList<QVariant> keys = keysOf(r);
        int changed = r == 0 ? 0 : -1;
        for (int g = 0; changed < 0 && g < ngroups; ++g)
            if (keys[g] != m_s.prevKeys[g])
                changed = g;
        if (changed >= 0 && ngroups > 0) {
            if (r > 0) {
                for (int g = ngroups - 1; g >= changed; --g)
                    m_s.pending.push_back({m_footers[g], r - 1, Step::ResetGroup, g});
                for (int g = changed; g < ngroups; ++g)
                    if (m_layout->groups[g].newPage) {
                        m_s.pending.push_back({nullptr, r, Step::PageBreak});
                        break;
                    }
            }
            for (int g = changed; g < ngroups; ++g)
                m_s.pending.push_back({m_headers[g], r});
        }
        m_s.pending.push_back({detail, r, Step::AddTotals});
        m_s.prevKeys = keys;
    }

    void place(const Step& s)
    {
        if (s.action == Step::PageBreak) {
            if (m_s.pageOpen && m_s.y > m_s.bodyTop)
                closePage();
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
        for (const auto& t : m_layout->totals) {
            Decimal& sum = m_s.totals[t.name];
            if (t.kind == Total::Count) {
                sum += Decimal(1);
                continue;
            }
            auto d = numericValue(eval(t.expr, row));
            if (d)
                sum += *d;
        }
    }

    void resetTotals(const QString& at)
    {
        for (const auto& t : m_layout->totals)
            if (t.reset == at)
                m_s.totals[t.name] = Decimal(0);
    }

    void openPage()
    {
        ++m_s.pageNo;
        m_s.pageOpen = true;
        m_s.column = 0;
        resetTotals(QStringLiteral("page"));
        m_s.page = Page();
        // Pages of one report hold about as many items as the page before.
        m_s.page.items.reserve(m_itemsPerPage);
        m_s.y = m_layout->margins.top();
        if (m_s.pageNo == 1)
            if (const Band* title = m_layout->band(BandKind::Title))
                emitBand(*title, 0);
        if (const Band* header = m_layout->band(BandKind::PageHeader))
            emitBand(*header, std::max<qint64>(0, m_s.lastRow));
        m_s.bodyTop = m_s.y;
    }

    void closePage()
    {
        if (const Band* footer = m_layout->band(BandKind::PageFooter)) {
            m_s.y = m_footerTop;
            emitBand(*footer, m_s.lastRow);
        }
        m_itemsPerPage = std::max(m_itemsPerPage, m_s.page.items.size());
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
        for (const auto& o : band.objects) {
            PageItem it;
            it.rect = o.rect.translated(origin);
            it.font = o.font;
            it.align = o.align;
            it.pen = o.pen;
            switch (o.kind) {
            case ObjectKind::Text:
                it.kind = PageItem::Text;
                it.text = o.value;
                break;
            case ObjectKind::Field:
                it.kind = PageItem::Text;
                if (auto c = m_plainColumns.constFind(&o); c != m_plainColumns.cend()) {
                    const QVariantList* r = m_s.window.at(row);
                    it.text = r ? displayText((*r)[*c]) : QString();
                } else {
                    it.text = displayText(eval(o.expr, row));
                }
                break;
            case ObjectKind::Line: it.kind = PageItem::Line; break;
            case ObjectKind::Box: it.kind = PageItem::Box; break;
            case ObjectKind::Picture: {
                it.kind = PageItem::Picture;
                // A layout's own picture is a file of the pictures folder; a
                // picture by expression is a file there that the rows name
                // (photos). Nothing else is read: a page file carries the
                // picture's bytes, so a path outside would leak its file.
                const QString name = o.expr.isEmpty() ? o.value : displayText(eval(o.expr, row)).trimmed();
                if (name.isEmpty())
                    continue;
                it.text = picturePath(m_ctx.pictureFolder, name);
                if (it.text.isEmpty()) {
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
                it.text = o.expr.isEmpty() ? o.value : displayText(eval(o.expr, row)).trimmed();
                it.barcodeType = o.barcodeType;
                it.showText = o.showText;
                break;
            }
            if (it.kind == PageItem::Text && it.text.isEmpty())
                continue;
            m_s.page.items.append(std::move(it));
        }
        m_s.y += band.height;
    }

    std::shared_ptr<const Layout> m_layout;
    std::shared_ptr<const RowSource> m_rows;
    RunContext m_ctx;
    QString* m_error;
    bool m_countOnly;                   // placing bands without their objects
    QHash<QString, int> m_columns;
    QHash<const LayoutObject*, int> m_plainColumns;
    std::vector<int> m_plainKeys;       // a group's column, or -1
    QHash<QString, QVariant> m_variables;
    RowScope m_scope;
    std::vector<const Band*> m_headers, m_footers;
    QSizeF m_pageSize;
    double m_footerTop = 0;
    qsizetype m_itemsPerPage = 0;
    double m_bodyWidth = 0;

    State m_s;
    std::unique_ptr<RowReader> m_reader;
    std::vector<State> m_checkpoints;   // before pages 0, 16, 32, ...
    int m_produced = 0;                 // pages the run has laid out
    int m_count = -1;                   // known once the run has ended
    std::map<int, std::unique_ptr<Page>> m_held;
    std::deque<int> m_order;            // held pages, oldest first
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
