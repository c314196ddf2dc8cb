#include "reporting/document.h"

#include "store/texts.h"

#include <QDir>
#include <QFileInfo>
#include <deque>

namespace vn::reporting {

using store::Decimal;

namespace {

class RowScope : public ExprScope {
public:
    const ReportTable* table = nullptr;
    const QHash<QString, int>* columns = nullptr;
    const QHash<QString, QVariant>* variables = nullptr;
    const QHash<QString, Decimal>* totals = nullptr;
    int row = -1;
    int pageNo = 0;
    int totalPages = 0;

    QVariant lookup(const QString& name) const override
    {
        if (auto c = columns->constFind(name); c != columns->cend()) {
            if (row >= 0 && row < table->rowCount())
                return table->value(row, *c);
            return table->fields()[*c].emptyValue();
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
    Paginator(std::shared_ptr<const Layout> layout, const ReportTable* rows, RunContext ctx, QString* error)
        : m_layout(std::move(layout)), m_rows(rows), m_ctx(std::move(ctx)), m_error(error)
    {
        for (int i = 0; i < m_rows->columnCount(); ++i)
            m_columns.insert(m_rows->fields()[i].name.toLower(), i);
        for (auto it = m_ctx.variables.cbegin(); it != m_ctx.variables.cend(); ++it)
            m_variables.insert(it.key().toLower(), it.value());
        for (const auto& t : m_layout->totals)
            m_totals.insert(t.name, Decimal(0));
        m_scope.table = m_rows;
        m_scope.columns = &m_columns;
        m_scope.variables = &m_variables;
        m_scope.totals = &m_totals;
        m_scope.totalPages = m_ctx.totalPages;
        m_pageSize = m_layout->pageSizeMm();
        const Band* footer = m_layout->band(BandKind::PageFooter);
        m_footerTop = m_pageSize.height() - m_layout->margins.bottom() - (footer ? footer->height : 0);
        for (size_t g = 0; g < m_layout->groups.size(); ++g) {
            m_headers.push_back(m_layout->band(BandKind::GroupHeader, m_layout->groups[g].name));
            m_footers.push_back(m_layout->band(BandKind::GroupFooter, m_layout->groups[g].name));
        }
    }

    bool done() const { return m_done; }

    // Lays out the next page; false when there is none.
    bool next(Page& out)
    {
        while (!m_done) {
            if (m_ready) {
                out = std::move(m_finished);
                m_finished = Page();
                m_ready = false;
                return true;
            }
            if (m_pending.empty()) {
                if (m_fedAll) {
                    if (m_pageNo == 0)
                        openPage();
                    if (m_pageOpen) {
                        closePage();
                        continue;
                    }
                    m_done = true;
                    break;
                }
                feed();
                continue;
            }
            const Step s = m_pending.front();
            m_pending.pop_front();
            place(s);
        }
        return false;
    }

private:
    struct Step {
        enum Action { None, AddTotals, ResetGroup, PageBreak };
        const Band* band = nullptr;
        int row = -1;
        Action action = None;
        int group = -1;
    };

    QVariant eval(const Expr& e, int row)
    {
        m_scope.row = row;
        m_scope.pageNo = m_pageNo;
        auto v = e.evaluate(m_scope);
        if (!v) {
            if (m_error->isEmpty())
                *m_error = v.message();
            return {};
        }
        return *v;
    }

    QList<QVariant> keysOf(int row)
    {
        QList<QVariant> keys;
        for (const auto& g : m_layout->groups)
            keys.append(eval(g.key, row));
        return keys;
    }

    void feed()
    {
        const int ngroups = int(m_layout->groups.size());
        const Band* detail = m_layout->band(BandKind::Detail);
        if (m_nextRow >= m_rows->rowCount()) {
            const int last = m_rows->rowCount() - 1;
            if (last >= 0)
                for (int g = ngroups - 1; g >= 0; --g)
                    m_pending.push_back({m_footers[g], last, Step::ResetGroup, g});
            if (const Band* summary = m_layout->band(BandKind::Summary))
                m_pending.push_back({summary, last});
            m_fedAll = true;
            return;
        }
        const int r = m_nextRow++;
        const QList<QVariant> keys = keysOf(r);
        int changed = r == 0 ? 0 : -1;
        for (int g = 0; changed < 0 && g < ngroups; ++g)
            if (keys[g] != m_prevKeys[g])
                changed = g;
        if (changed >= 0 && ngroups > 0) {
            if (r > 0) {
                for (int g = ngroups - 1; g >= changed; --g)
                    m_pending.push_back({m_footers[g], r - 1, Step::ResetGroup, g});
                for (int g = changed; g < ngroups; ++g)
                    if (m_layout->groups[g].newPage) {
                        m_pending.push_back({nullptr, r, Step::PageBreak});
                        break;
                    }
            }
            for (int g = changed; g < ngroups; ++g)
                m_pending.push_back({m_headers[g], r});
        }
        m_pending.push_back({detail, r, Step::AddTotals});
        m_prevKeys = keys;
    }

    void place(const Step& s)
    {
        if (s.action == Step::PageBreak) {
            if (m_pageOpen && m_y > m_bodyTop)
                closePage();
            return;
        }
        // The page is settled before the row counts, so a page's footer
        // shows the totals of the rows printed on it.
        if (s.band) {
            if (!m_pageOpen)
                openPage();
            if (m_y + s.band->height > m_footerTop + 1e-9 && m_y > m_bodyTop) {
                closePage();
                openPage();
            }
        }
        if (s.action == Step::AddTotals)
            addTotals(s.row);
        if (s.band) {
            emitBand(*s.band, s.row);
            m_lastRow = s.row;
        }
        if (s.action == Step::ResetGroup)
            resetTotals(m_layout->groups[s.group].name);
        // A page that filled up stays open until the next band needs room, so
        // a report whose last band ends the page gets no empty page after it.
    }

    void addTotals(int row)
    {
        for (const auto& t : m_layout->totals) {
            Decimal& sum = m_totals[t.name];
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
                m_totals[t.name] = Decimal(0);
    }

    void openPage()
    {
        ++m_pageNo;
        m_pageOpen = true;
        resetTotals(QStringLiteral("page"));
        m_page = Page();
        m_y = m_layout->margins.top();
        if (m_pageNo == 1)
            if (const Band* title = m_layout->band(BandKind::Title))
                emitBand(*title, 0);
        if (const Band* header = m_layout->band(BandKind::PageHeader))
            emitBand(*header, std::max(0, m_lastRow));
        m_bodyTop = m_y;
    }

    void closePage()
    {
        if (const Band* footer = m_layout->band(BandKind::PageFooter)) {
            m_y = m_footerTop;
            emitBand(*footer, m_lastRow);
        }
        m_finished = std::move(m_page);
        m_page = Page();
        m_pageOpen = false;
        m_ready = true;
    }

    void emitBand(const Band& band, int row)
    {
        const QPointF origin(m_layout->margins.left(), m_y);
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
                it.text = displayText(eval(o.expr, row));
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
                        *m_error = store::uiText("圖片不在圖片資料夾內,不列印:%1",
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
            m_page.items.append(std::move(it));
        }
        m_y += band.height;
    }

    std::shared_ptr<const Layout> m_layout;
    const ReportTable* m_rows;
    RunContext m_ctx;
    QString* m_error;
    QHash<QString, int> m_columns;
    QHash<QString, QVariant> m_variables;
    QHash<QString, Decimal> m_totals;
    RowScope m_scope;
    std::vector<const Band*> m_headers, m_footers;
    QSizeF m_pageSize;
    double m_footerTop = 0;

    std::deque<Step> m_pending;
    QList<QVariant> m_prevKeys;
    int m_nextRow = 0;
    int m_lastRow = -1;
    bool m_fedAll = false;
    bool m_done = false;

    int m_pageNo = 0;
    bool m_pageOpen = false;
    Page m_page;
    double m_y = 0;
    double m_bodyTop = 0;
    Page m_finished;
    bool m_ready = false;
};

ReportDocument::ReportDocument(QSizeF pageSizeMm, QList<Page> pages)
    : m_pageSize(pageSizeMm), m_pages(std::move(pages))
{
}

ReportDocument::ReportDocument(std::shared_ptr<const Layout> layout, const ReportTable* rows, RunContext context)
    : m_pageSize(layout->pageSizeMm()), m_title(layout->title)
{
    m_paginator = std::make_unique<Paginator>(std::move(layout), rows, std::move(context), &m_error);
}

ReportDocument::~ReportDocument() = default;

bool ReportDocument::complete() const { return !m_paginator || m_paginator->done(); }

int ReportDocument::pageCount()
{
    while (page(int(m_pages.size())))
        ;
    return int(m_pages.size());
}

const Page* ReportDocument::page(int index)
{
    if (index < 0)
        return nullptr;
    while (index >= m_pages.size() && m_paginator && !m_paginator->done()) {
        Page p;
        if (!m_paginator->next(p))
            break;
        m_pages.append(std::move(p));
    }
    return index < m_pages.size() ? &m_pages[index] : nullptr;
}

} // namespace vn::reporting
