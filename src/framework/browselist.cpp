#include "framework/browselist.h"
#include "framework/documentlayout.h"

#include "core/cp950.h"
#include <algorithm>

#include "core/costvisibility.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/fielddisplay.h"
#include "framework/registry.h"
#include "store/cursor.h"
#include "store/dialect.h"
#include "store/texts.h"
#include "store/viewquery.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QAbstractTableModel>
#include <QPointer>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace vn::framework {

namespace {

const QString kAlias = QStringLiteral("browse");
const QSize kWindowSize(760, 460);

const QColor kChosenHeader(236, 236, 255);
const QColor kChosenCells(128, 255, 128);
const QColor kSortableHeader(236, 233, 216);
const QColor kSortableCells(255, 255, 255);

// What the grid shows for a cell without a value when main setting 62 asks for a mark.
const QString kNullMark = QStringLiteral(".NULL.");

// The hidden twin that orders a field an outer join may leave without a value.
QString twinName(const QString& field) { return field + QStringLiteral("__k"); }

// The set's field a rule column shows: a field of its own the list adds to the set.
QString ruleFieldName(int column) { return QStringLiteral("_c%1").arg(column); }

// A design for a user who may not see costs: its cost columns left out,
// the sort choices' columns moved with the columns they highlight.
void withoutCosts(BrowseListDesign& d)
{
    QList<int> newIndex;
    QList<BrowseColumn> kept;
    for (const BrowseColumn& c : std::as_const(d.columns)) {
        newIndex.append(c.cost ? -1 : int(kept.size()));
        if (!c.cost)
            kept.append(c);
    }
    d.columns = kept;
    for (BrowseSort& s : d.sorts)
        s.column = newIndex.value(s.column, -1);
}

// Captions and colours of the list's columns over the cursor of the browse
// set, showing its rows and columns as they stand. It is no Qt proxy: one
// binds itself to each new cursor (every open and every change of order)
// through some twenty connections made by name, a good part of opening;
// this one makes the few the cursor's changes need.
class BrowseModel : public QAbstractTableModel, public CursorColumns {
public:
    BrowseModel(const BrowseList& list, const core::Globals& g)
        : QAbstractTableModel(const_cast<BrowseList*>(&list)), m_list(list), m_g(g)
    {
    }
    // The list's column of a field of the set, -1 for a field it does not show.
    void setColumns(QHash<int, int> columnOfField) { m_columnOf = std::move(columnOfField); }

    void setCursor(store::Cursor* c)
    {
        beginResetModel();
        for (const QMetaObject::Connection& link : std::as_const(m_links))
            disconnect(link);
        m_links.clear();
        m_source = c;
        if (c) {
            m_columns = c->columnCount();
            const QModelIndex top;
            m_links = {
                connect(c, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); }),
                connect(c, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); }),
                connect(c, &QAbstractItemModel::rowsAboutToBeInserted, this,
                        [this, top](const QModelIndex&, int first, int last) { beginInsertRows(top, first, last); }),
                connect(c, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); }),
                connect(c, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                        [this, top](const QModelIndex&, int first, int last) { beginRemoveRows(top, first, last); }),
                connect(c, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); }),
                connect(c, &QAbstractItemModel::dataChanged, this,
                        [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                            Q_EMIT dataChanged(index(from.row(), from.column()), index(to.row(), to.column()), roles);
                        }),
                connect(c, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged),
                // Closed with its session: the grid shows nothing.
                connect(c, &QObject::destroyed, this, [this] { setCursor(nullptr); }),
            };
        }
        endResetModel();
    }
    const store::Cursor* shownCursor() const override { return m_source; }

    int rowCount(const QModelIndex& parent = {}) const override { return m_source && !parent.isValid() ? m_source->rowCount() : 0; }
    // Without a cursor (between two orders, or closed until the next open)
    // the columns of the last one stay, with no rows: the grid keeps its
    // columns' order and hidden ones, and the next cursor over the same set
    // needs none of them set again (each costs the grid a new layout).
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_source ? m_source->columnCount() : m_columns;
    }
    bool canFetchMore(const QModelIndex& parent) const override { return m_source && !parent.isValid() && m_source->canFetchMore({}); }
    void fetchMore(const QModelIndex& parent) override
    {
        if (m_source && !parent.isValid())
            m_source->fetchMore({});
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && m_columnOf.contains(section)) {
            const int c = m_columnOf.value(section);
            if (role == Qt::DisplayRole)
                return m_list.design().columns.value(c).caption;
            if (role == Qt::BackgroundRole && m_list.headerColor(c).isValid())
                return m_list.headerColor(c);
        }
        return m_source ? m_source->headerData(section, o, role) : QVariant();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The grid hides the set's other fields: their values are never read for it.
        if (!m_source || !index.isValid() || !m_columnOf.contains(index.column()))
            return {};
        const int column = m_columnOf.value(index.column());
        if (role == Qt::BackgroundRole) {
            const QColor c = m_list.cellColor(column);
            if (c.isValid())
                return c;
        }
        const QModelIndex source = m_source->index(index.row(), index.column());
        if (m_list.design().columns.value(column).rule == BrowseRule::CheckBox) {
            if (role == Qt::CheckStateRole)
                return m_source->data(source, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return {};
        }
        if (role == Qt::DisplayRole) {
            const QVariant v = m_source->data(source, Qt::EditRole);
            // No value (a partner not on file): blank, or the null mark, by main setting 62.
            if (v.isNull())
                return m_g.getmark(core::m62_nulldisp, 1) == u"0" ? QString() : kNullMark;
            // Dates in the working date format.
            if (v.metaType() == QMetaType::fromType<QDate>())
                return m_g.dateText(v.toDate());
            if (const int bytes = m_list.design().columns.value(column).bytes; bytes > 0)
                return core::leftCp950(v.toString(), bytes);
        }
        return m_source->data(source, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!m_source || !index.isValid())
            return Qt::NoItemFlags;
        // A check box shows its state and a click changes nothing.
        return m_source->flags(m_source->index(index.row(), index.column())) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }

private:
    const BrowseList& m_list;
    const core::Globals& m_g;
    QHash<int, int> m_columnOf;
    QPointer<store::Cursor> m_source;
    int m_columns = 0;
    QList<QMetaObject::Connection> m_links;
};

// A grid header that measures its sections' texts only while its window is
// on screen: a window not shown yet has no use for their sizes, and
// measuring them is a good part of opening (it loads the header's fonts).
// The window lays its grid out again when it shows.
class BrowseHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (!window()->isVisible())
            return orientation() == Qt::Horizontal ? QSize(defaultSectionSize(), minimumSectionSize())
                                                   : QSize(minimumSectionSize(), defaultSectionSize());
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    }
};

// One of the joins BrowseList::partnerJoin writes: `LEFT JOIN table alias`
// on the first stored row whose `key` equals `partnerKey`.
struct PartnerJoin {
    QString alias, table, key, partnerKey;
    bool unique = false;    // the key is a candidate key of the partner table
    // The same join made as a join of tables: the partner table's first
    // row of each key, which a server joins whole instead of looking each
    // row's partner up alone.
    QString clause() const
    {
        return QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = %4").arg(firstRows(), alias, key, partnerKey);
    }
    // The partner table's first stored row of each key, under the alias.
    QString firstRows() const
    {
        // A key the partner's unique index holds once has no later rows to leave out.
        if (unique)
            return table;
        return QStringLiteral("(SELECT * FROM %1 %2_1 WHERE NOT EXISTS (SELECT 1 FROM %1 %2_2 WHERE %2_2.%3 = %2_1.%3 AND %2_2._rid < %2_1._rid))")
            .arg(table, alias, key);
    }
    // The base table's code that the partner key reads, as it stands or
    // blanked as NULLIF(code, ''); empty for any other key.
    QString baseCode(const QString& baseAlias, bool& blank) const
    {
        static const QRegularExpression blanked(QStringLiteral(R"(^NULLIF\((\w+\.\w+), ''\)$)"));
        static const QRegularExpression plain(QStringLiteral(R"(^\w+\.\w+$)"));
        const QRegularExpressionMatch m = blanked.match(partnerKey);
        blank = m.hasMatch();
        const QString code = blank ? m.captured(1) : plain.match(partnerKey).hasMatch() ? partnerKey : QString();
        return code.section(u'.', 0, 0) == baseAlias ? code : QString();
    }
    // The base rows that have no partner row, counted without looking up
    // the partner of each: the rows whose code lies below the partner's
    // first key, above its last, or between two of its keys, each a range
    // of the base table's index on the code. Empty for a partner key that
    // is not a code of the base table.
    QString missingCount(const QString& base, const QString& baseAlias) const
    {
        bool blanked = false;
        const QString code = baseCode(baseAlias, blanked);
        if (code.isEmpty())
            return {};
        const QString notBlank = blanked ? QStringLiteral(" AND %1 <> ''").arg(code) : QString();
        const QString rows = QStringLiteral("SELECT count(*) FROM %1 %2 WHERE ").arg(base, baseAlias);
        const QString keys = QStringLiteral("%1 %2_g").arg(table, alias);
        const QString k = QStringLiteral("%1_g.%2").arg(alias, key);
        // Every column holds a value (none is nullable): the rows without
        // a partner are those whose code no partner key equals, and with
        // a blanked code the rows whose code is empty.
        const QString blank = blanked ? u'(' + rows + code + QStringLiteral(" = '') + ") : QString();
        return blank
            + QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1) THEN (%2%3 < (SELECT min(%4) FROM %1)%5) + (%2%3 > (SELECT max(%4) FROM %1)%5)"
                             " + (SELECT COALESCE(sum(n), 0) FROM (SELECT (%2%3 > g.lo AND %3 < g.hi%5) AS n FROM (SELECT %4 AS lo, lead(%4) "
                             "OVER (ORDER BY %4) AS hi FROM %1) g WHERE g.hi > g.lo) gaps) ELSE (%2%3 = %3%5) END")
                  .arg(keys, rows, code, k, notBlank);
    }
    // The base rows whose code equals one key (bound as :vn_partnerkey),
    // counted (or, given `shown`, each giving it) on the base table's index
    // on the code; empty for a partner key that is not a code of the base table.
    QString linkedCount(const QString& base, const QString& baseAlias, const QString& shown = QStringLiteral("count(*)")) const
    {
        bool blanked = false;
        const QString code = baseCode(baseAlias, blanked);
        if (code.isEmpty())
            return {};
        return QStringLiteral("SELECT %5 FROM %1 %2 WHERE %3 = :vn_partnerkey%4")
            .arg(base, baseAlias, code, blanked ? QStringLiteral(" AND %1 <> ''").arg(code) : QString(), shown);
    }
    // The condition of an inner join of the partner's rows to the base
    // table's: a partner key that blanks an empty code as NULLIF(code, '')
    // is tested on the code itself, so the base table's index on it serves.
    QString innerCondition() const
    {
        static const QRegularExpression blanked(QStringLiteral(R"(^NULLIF\((\w+\.\w+), ''\)$)"));
        if (const QRegularExpressionMatch m = blanked.match(partnerKey); m.hasMatch())
            return QStringLiteral("%1 = %2.%3 AND %1 <> ''").arg(m.captured(1), alias, key);
        return QStringLiteral("%1 = %2.%3").arg(partnerKey, alias, key);
    }
};

// The display joins of a set whose FROM is its base table alone, or
// followed only by the joins BrowseList::partnerJoin writes (each matches
// at most one partner row by its row identity, so the base table's rows
// stay as they are); none for any other FROM.
// Whether an SQL text names a column of the join alias ("sup." standing
// where a name begins). Every browse button builds its set anew, so this
// is looked for by hand, not by a pattern compiled for each field.
bool namesAlias(const QString& text, const QString& alias)
{
    const QString qualified = alias + u'.';
    auto word = [](QChar c) { return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'_'; };
    for (qsizetype at = text.indexOf(qualified); at >= 0; at = text.indexOf(qualified, at + 1))
        if (at == 0 || !word(text[at - 1]))
            return true;
    return false;
}

// The columns of the join alias an SQL text names ("acc.accdate", "acc"."accdate"), in lower case.
QStringList columnsOf(const QString& text, const QString& alias)
{
    static const QRegularExpression named(QStringLiteral(R"re((?<![\w."])"?(\w+)"?\."?(\w+)"?)re"));
    QStringList out;
    for (auto it = named.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == alias)
            out.append(m.captured(2).toLower());
    }
    return out;
}

// The own columns (lower case) of a key computed from the caller's own
// columns alone in a way that never gives null: own columns joined by ||,
// or one own column with a text replaced in it ("replace(t.datadate, '-',
// '')"). Empty for any other expression.
QStringList ownKeyColumns(const QString& expression, const QString& baseAlias)
{
    const QString a = QRegularExpression::escape(baseAlias);
    const QString column = QStringLiteral(R"re("?%1"?\."?(\w+)"?)re").arg(a);
    const QRegularExpression joined(QStringLiteral("^%1(?: \\|\\| %1)+$").arg(column));
    const QRegularExpression replaced(QStringLiteral(R"re(^replace\(%1, '[^']*', '[^']*'\)$)re").arg(column),
                                      QRegularExpression::CaseInsensitiveOption);
    const QString e = expression.trimmed();
    if (!joined.match(e).hasMatch() && !replaced.match(e).hasMatch())
        return {};
    return columnsOf(e, baseAlias);
}

// A partner's column as an expression gives it where the partner may be
// missing, `COALESCE(p.column, '')`, without the blanking; any other
// expression as it stands. Among the rows that have the partner the two
// are the same (no column holds a null).
QString withoutBlanking(const QString& expression)
{
    static const QRegularExpression blanked(QStringLiteral(R"re(^COALESCE\((\w+\.\w+), ''\)$)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = blanked.match(expression.trimmed());
    return m.hasMatch() ? m.captured(1) : expression;
}

// The column of the join alias that a partner's expression (as
// withoutBlanking gives it) reads: "p.column" itself; empty for any other
// expression.
QString partnerColumnOf(const QString& expression, const QString& alias)
{
    const QString prefix = alias + u'.';
    if (!expression.startsWith(prefix) || !store::Dialect::isIdentifier(expression.mid(prefix.size())))
        return {};
    return expression.mid(prefix.size());
}

std::optional<QList<PartnerJoin>> partnerJoins(const store::ViewDef& set)
{
    QList<PartnerJoin> joins;
    if (set.from.isEmpty())
        return joins;
    const QString alias = set.baseAlias();
    QString rest = set.from.trimmed();
    bool head = false;
    for (const QString& table : {set.baseTable, store::ViewQuery::baseTableSql(set)})
        for (const QString& name : {alias, store::Dialect::quoted(alias)})
            if (const QString h = table + u' ' + name; !head && rest.startsWith(h)
                && (rest.size() == h.size() || rest.at(h.size()) == u' ')) {
                rest = rest.mid(h.size());
                head = true;
            }
    if (!head)
        return std::nullopt;
    static const QRegularExpression join(QStringLiteral(
        R"(^ LEFT JOIN ([\w.]+) (\w+) ON \2\._rid = \(SELECT min\(\2_1\._rid\) FROM \1 \2_1 WHERE \2_1\.(\w+) = (.*?)\)(?= LEFT JOIN |$))"));
    static const QRegularExpression uniqueJoin(QStringLiteral(R"(^ LEFT JOIN ([\w.]+) (\w+) ON \2\.(?!_rid )(\w+) = (.*?)(?= LEFT JOIN |$))"));
    while (!rest.isEmpty()) {
        QRegularExpressionMatch m = join.match(rest);
        const bool unique = !m.hasMatch();
        if (unique)
            m = uniqueJoin.match(rest);
        if (!m.hasMatch())
            return std::nullopt;
        joins.append({m.captured(2), m.captured(1), m.captured(3), m.captured(4), unique});
        rest = rest.mid(m.capturedLength());
    }
    return joins;
}

} // namespace

BrowseList::BrowseList(FormEnv& env, BrowseListDesign design, store::ViewDef set)
    : BrowseList(env, std::move(design), nullptr)
{
    m_ownCall = std::make_unique<BrowseCall>(BrowseCall{std::move(set), QString()});
    setCall(m_ownCall.get());
}

BrowseList::BrowseList(FormEnv& env, BrowseListDesign design, BrowseCall* call)
    : StdForms(env), m_design(std::move(design)), m_call(call)
{
    if (!core::showCosts(env.g))
        withoutCosts(m_design);
    setWindowTitle(m_design.title);
    // Only the pick and cancel gestures leave the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(env.picturesDir() + QStringLiteral("/vnlook.gif")));
    top->addWidget(picture);
    top->addWidget(new QLabel(QStringLiteral("排序欄位"), this));
    m_sortBox = new QComboBox(this);
    m_sortBox->setObjectName(QStringLiteral("combo1"));
    for (const BrowseSort& s : m_design.sorts)
        m_sortBox->addItem(s.label);
    // Editable through its own line edit: setEditable() also builds the
    // drop-down's popup, a good part of building the window, which the
    // box builds when it first drops down.
    m_sortBox->setLineEdit(new QLineEdit(m_sortBox));
    top->addWidget(m_sortBox);
    top->addWidget(new QLabel(m_design.quickFindLabel, this));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("text1"));
    top->addWidget(m_find);
    top->addStretch();
    layout->addLayout(top);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        // As the grid's own headers are.
        auto* header = new BrowseHeader(o, m_grid);
        header->setSectionsClickable(true);
        header->setHighlightSections(true);
        if (o == Qt::Horizontal)
            m_grid->setHorizontalHeader(header);
        else
            m_grid->setVerticalHeader(header);
    }
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(25);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setItemDelegate(new FieldDelegate(m_grid));
    m_grid->setModel(new BrowseModel(*this, env.g));
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("command1"));
    m_ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("command2"));
    m_cancel->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(kWindowSize);

    connect(m_ok, &QPushButton::clicked, this, &BrowseList::pick);
    connect(m_cancel, &QPushButton::clicked, this, &BrowseList::cancel);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        for (int c = 0; c < m_design.columns.size() && list(); ++c)
            if (list()->fieldIndex(shownField(c)) == i.column())
                pickRow(i.row(), c);
    });
    // A row the user moves to in the grid is the current one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && list() && i.row() != currentRow())
            showFailure(list()->go(i.row() + 1));
    });
    connect(m_sortBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && isStarted())
            showFailure(setSort(index));
    });
    connect(m_sortBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (isStarted())
            showFailure(setSortText(m_sortBox->currentText()));
    });
    connect(m_find, &QLineEdit::editingFinished, this, [this] {
        if (auto r = quickFind(m_find->text()); !r)
            showFailure(r.status());
    });
    // Opened from a browse button: all rights, edit mode.
    pcondflag = ScreenMode::Editing;
    setCall(m_call);
}

void BrowseList::setCall(BrowseCall* call)
{
    m_call = call;
    pfuture1 = m_call ? m_call->set.name : QString();
}

store::Cursor* BrowseList::list() const { return session().cursor(kAlias); }

store::ViewDef BrowseList::sortable(const store::ViewDef& set)
{
    store::ViewDef out = set;
    const QString alias = store::Dialect::quoted(set.baseAlias());
    const QString plainPrefix = alias + u'.';
    QStringList cols{alias + QStringLiteral("._rid AS _rid")};
    QStringList ownCols = cols;
    QList<store::ViewField> twins;
    struct Joined {
        QString name, expression, columns;      // the field, its expression, its and its twin's columns
        store::FieldType type;
    };
    QList<Joined> joined;
    for (const store::ViewField& f : set.fields) {
        const QString e = store::ViewQuery::fieldExpression(set, f);
        cols.append(e + QStringLiteral(" AS ") + store::Dialect::quoted(f.name));
        // A column of the caller's own table is never null; anything else
        // (a joined name, a voucher's date) may be.
        const QString bare = set.baseAlias() + u'.';
        const bool own = f.expression.isEmpty() || e.startsWith(plainPrefix) || e.startsWith(bare);
        if (own && store::Dialect::isIdentifier(e.mid(e.indexOf(u'.') + 1).remove(u'"'))) {
            ownCols.append(cols.last());
            out.countFields.append(f.name);
            out.orderDepends.insert(f.name, {set.baseTable, set.baseTable + u'.' + e.mid(e.indexOf(u'.') + 1).remove(u'"').toLower()});
            continue;
        }
        // A key computed from the caller's own columns alone, which is never
        // null (a date's digits, a date and a number joined): ordered as it
        // stands (a text in the store's Big5 order), so an index on the same
        // expression serves it.
        if (const QStringList keyColumns = ownKeyColumns(e, set.baseAlias()); !keyColumns.isEmpty()) {
            if (f.type.type == store::FieldType::C || f.type.type == store::FieldType::M)
                cols.last() = QStringLiteral("(%1) COLLATE %2 AS %3").arg(e, store::Dialect::collationName(), store::Dialect::quoted(f.name));
            ownCols.append(cols.last());
            out.countFields.append(f.name);
            QStringList depends{set.baseTable};
            for (const QString& c : keyColumns)
                depends.append(set.baseTable + u'.' + c);
            out.orderDepends.insert(f.name, depends);
            continue;
        }
        QString twin;
        switch (f.type.type) {
        case store::FieldType::C:
        case store::FieldType::M:
            // Texts keep the store's Big5 order.
            twin = QStringLiteral("COALESCE(%1, '') COLLATE %2").arg(e, store::Dialect::collationName());
            break;
        case store::FieldType::D: twin = QStringLiteral("COALESCE(%1, '')").arg(e); break;
        default: twin = QStringLiteral("COALESCE(%1, 0)").arg(e); break;
        }
        const QString fieldCol = cols.last();
        cols.append(twin + QStringLiteral(" AS ") + store::Dialect::quoted(twinName(f.name)));
        joined.append({f.name, e, fieldCol + QStringLiteral(", ") + cols.last(), f.type.type});
        store::ViewField t = f;
        t.name = twinName(f.name);
        t.type.name = t.name;
        twins.append(t);
    }
    const QString from = set.from.isEmpty() ? store::ViewQuery::baseTableSql(set) : set.from;
    out.from = QStringLiteral("(SELECT %1 FROM %2%3) %4")
                   .arg(cols.join(QStringLiteral(", ")), from,
                        set.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + set.where, alias);
    // The display joins (partnerJoin's) keep each row of the caller's
    // table once, so its rows are counted, and a page's rows chosen, on
    // that table alone, by the index of an own column the list is ordered
    // by; a joined field orders through the one join that gives it.
    out.countFrom.clear();
    out.narrowFrom.clear();
    out.partnerFrom.clear();
    out.partnerPages.clear();
    out.partnerMissing.clear();
    out.partnerNearStart.clear();
    out.partnerRows.clear();
    const auto joins = set.where.isEmpty() ? partnerJoins(set) : std::nullopt;
    if (joins) {
        const QString base = store::ViewQuery::baseTableSql(set);
        out.countFrom = QStringLiteral("(SELECT %1 FROM %2 %3) %3").arg(ownCols.join(QStringLiteral(", ")), base, alias);
        for (const Joined& j : joined) {
            QString needed;
            const PartnerJoin* only = nullptr;
            int count = 0;
            for (const PartnerJoin& p : *joins)
                if (namesAlias(j.expression, p.alias)) {
                    needed += p.clause();
                    only = &p;
                    ++count;
                }
            // A join that reads another join's partner is left to the whole set.
            bool alone = !needed.isEmpty();
            for (const PartnerJoin& p : *joins)
                alone = alone && (namesAlias(j.expression, p.alias) || !namesAlias(needed, p.alias));
            if (!alone)
                continue;
            const QString narrow = QStringLiteral("(SELECT %1, %2 FROM %3 %4%5) %4")
                                       .arg(ownCols.join(QStringLiteral(", ")), j.columns, base, alias, needed);
            out.narrowFrom.insert(j.name, narrow);
            out.narrowFrom.insert(twinName(j.name), narrow);
            // The field's place rests on the partners' rows, their keys and
            // the columns the field reads, and on the base rows and their keys.
            QStringList depends{set.baseTable};
            for (const PartnerJoin& p : *joins)
                if (namesAlias(j.expression, p.alias)) {
                    depends << p.table << p.table + u'.' + p.key.toLower();
                    for (const QString& c : columnsOf(j.expression, p.alias))
                        depends << p.table + u'.' + c;
                    for (const QString& c : columnsOf(p.partnerKey, set.baseAlias()))
                        depends << set.baseTable + u'.' + c;
                }
            depends.removeDuplicates();
            out.orderDepends.insert(j.name, depends);
            out.orderDepends.insert(twinName(j.name), depends);
            // A partner row added or removed is placed by the base rows its key gives values to.
            for (const PartnerJoin& p : *joins)
                if (namesAlias(j.expression, p.alias)
                    && std::none_of(out.partnerRows.cbegin(), out.partnerRows.cend(),
                                    [&p](const store::ViewDef::PartnerRows& r) { return r.table == p.table && r.keyColumn == p.key.toLower(); }))
                    if (const QString linked = p.linkedCount(base, set.baseAlias()); !linked.isEmpty())
                        out.partnerRows.append({p.table, p.key.toLower(), linked,
                                                p.linkedCount(base, set.baseAlias(), set.baseAlias() + QStringLiteral("._rid"))});
            // A text or date that is one column of one partner (blanked
            // where no partner is): the rows past a non-empty key are the
            // rows with that partner, read in the order of the partner's
            // index on the column.
            const QString partnerColumn = withoutBlanking(j.expression);
            if (count != 1 || partnerColumnOf(partnerColumn, only->alias).isEmpty())
                continue;
            if (j.type != store::FieldType::C && j.type != store::FieldType::D)
                continue;
            const QString columns = QStringLiteral("%1, %2 AS %3, %2 AS %4")
                                        .arg(ownCols.join(QStringLiteral(", ")), partnerColumn, store::Dialect::quoted(j.name),
                                             store::Dialect::quoted(twinName(j.name)));
            const QString partner = QStringLiteral("(SELECT %1 FROM %2 %3 JOIN %4 %5 ON %6) %5")
                                        .arg(columns, only->firstRows(), only->alias, base, alias, only->innerCondition());
            const store::ViewDef::PartnerPage page{only->firstRows() + u' ' + only->alias, partnerColumn, only->innerCondition(), columns};
            for (const QString& name : {j.name, twinName(j.name)}) {
                out.partnerFrom.insert(name, partner);
                out.partnerPages.insert(name, page);
            }
            if (const QString missing = only->missingCount(base, set.baseAlias()); !missing.isEmpty()) {
                // The partner's own rows stand for where the key lies; either end counts the same.
                const QString nearStart = QStringLiteral("2 * (SELECT count(*) FROM %1 %2 WHERE %3 < :%4) < (SELECT count(*) FROM %1 %2)")
                                              .arg(only->table, only->alias, partnerColumn, store::ViewQuery::keyParameter(0));
                for (const QString& name : {j.name, twinName(j.name)}) {
                    out.partnerMissing.insert(name, missing);
                    out.partnerNearStart.insert(name, nearStart);
                }
            }
        }
    } else {
        out.countFields.clear();
    }
    out.where.clear();
    out.orderBy.clear();
    out.props.sendUpdates = false;
    out.fields.append(twins);
    for (store::ViewField& f : out.fields) {
        f.expression.clear();
        f.updatable = false;
        f.keyField = false;
        f.updateName.clear();
    }
    return out;
}

QString BrowseList::partnerJoin(const QString& table, const QString& alias, const QString& key, const QString& partnerKey, bool uniqueKey)
{
    if (uniqueKey)
        return QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = %4").arg(table, alias, key, partnerKey);
    return QStringLiteral(" LEFT JOIN %1 %2 ON %2._rid = (SELECT min(%2_1._rid) FROM %1 %2_1 WHERE %2_1.%3 = %4)")
        .arg(table, alias, key, partnerKey);
}

QString BrowseList::orderFieldOf(const store::ViewDef& set, const QString& field)
{
    return set.field(twinName(field)) ? twinName(field) : field;
}

QString BrowseList::blankKey() const { return m_design.emptyBlank ? QString() : QString(m_design.keyWidth, u' '); }

QString BrowseList::shownField(int column) const
{
    const BrowseColumn& c = m_design.columns.value(column);
    return c.rule == BrowseRule::Field || c.rule == BrowseRule::CheckBox ? c.field : ruleFieldName(column);
}

QString BrowseList::pictureOf(BrowsePicture p) const
{
    auto decimals = [this](int position) {
        const QString mark = g().getmark(position, 1);
        return mark.isEmpty() ? QChar(u'0') : mark.at(0);
    };
    switch (p) {
    case BrowsePicture::None: return {};
    case BrowsePicture::Amount: return core::getimk(14, decimals(trade::m252_amountdec));
    case BrowsePicture::Price: return core::getimk(14, decimals(trade::m251_pricedec));
    case BrowsePicture::Quantity: return core::getimk(13, decimals(trade::m250_qtydec));
    case BrowsePicture::Voucher: {
        // The voucher screen's totals: 0 to 4 decimals, two when unset.
        bool ok = false;
        const int d = g().getNmark(QStringLiteral("3"), core::m3_242_acamtdec, 1).toInt(&ok);
        return core::getpiccomma(14, ok ? std::clamp(d, 0, 4) : 2);
    }
    }
    return {};
}

store::Status BrowseList::openData()
{
    if (!m_call)
        return store::Status::fail(QStringLiteral("browse list %1 opened without a browse set").arg(m_design.title));
    m_call->key = blankKey();
    openAsNew();
    return order(m_design.sorts.isEmpty() ? m_design.columns.value(0).field : m_design.sorts.first().field);
}

void BrowseList::openAsNew()
{
    // A window kept from its last use shows nothing of it: the sort box on
    // the first choice, no find text, the rows from the top, no column
    // marked as changed, its own size, the focus where a new window puts it.
    pkeyvalue = QString();
    m_choice = m_design.sorts.isEmpty() ? -1 : 0;
    m_sortChanged = false;
    m_orderField.clear();
    m_fitPending = false;
    m_scrollPending = false;
    {
        const QSignalBlocker sortSignals(m_sortBox);
        const QSignalBlocker findSignals(m_find);
        if (m_sortBox->currentIndex() != m_choice)
            m_sortBox->setCurrentIndex(m_choice);
        else if (m_choice >= 0 && m_sortBox->currentText() != m_sortBox->itemText(m_choice))
            m_sortBox->setEditText(m_sortBox->itemText(m_choice));
        else if (m_choice < 0)
            m_sortBox->clearEditText();
        m_find->clear();
    }
    m_grid->horizontalScrollBar()->setValue(0);
    m_grid->verticalScrollBar()->setValue(0);
    if (QWidget* w = focusWidget())
        w->clearFocus();
    if (size() != kWindowSize)
        resize(kWindowSize);
}

store::Status BrowseList::order(const QString& field)
{
    // A change of the sort choice orders the open set again in place: the
    // grid stays bound to its cursor, with the columns as they were laid out.
    if (store::Cursor* held = m_orderField.isEmpty() ? nullptr : list()) {
        if (store::Status st = held->reorder(orderFieldOf(held->view(), field)); !st)
            return st;
        m_orderField = field;
        return store::Status::ok();
    }
    store::ViewDef v = m_call->set;
    // Rows without a key come first and pages are read by a key that is
    // never null: a field a join may leave empty orders by its twin.
    v.orderBy = orderFieldOf(v, field);
    // The rule columns: computed for the rows a page reads.
    for (int i = 0; i < m_design.columns.size(); ++i) {
        const BrowseColumn& column = m_design.columns[i];
        auto source = [&v](const QString& name) {
            const store::ViewField* f = v.field(name);
            return f ? store::ViewQuery::fieldExpression(v, *f) : QStringLiteral("NULL");
        };
        QString e;
        switch (column.rule) {
        case BrowseRule::Field:
        case BrowseRule::CheckBox: continue;
        case BrowseRule::TaxKind:
            e = QStringLiteral("CASE %1 WHEN 1 THEN '三聯' WHEN 2 THEN '二聯' ELSE '零稅' END").arg(source(column.field));
            break;
        case BrowseRule::PaymentTerms:
            e = QStringLiteral("CASE WHEN %1 = 1 THEN '貨到' ELSE '月結' END || CAST(CAST(%2 AS INTEGER) AS TEXT) || '期票'")
                    .arg(source(QStringLiteral("paytype")), source(QStringLiteral("payday")));
            break;
        case BrowseRule::Blank: e = QStringLiteral("''"); break;
        }
        store::ViewField f;
        f.name = ruleFieldName(i);
        f.expression = e;
        f.type = store::FieldDef::of(f.name, "C(20)");
        v.fields.append(f);
    }
    session().close(kAlias);
    auto c = session().openViewDef(v, store::Buffering::None, true, kAlias);
    if (!c)
        return c.status();
    // A page reads the columns shown; a caller asking any other field of a
    // row has it read then.
    QStringList shown;
    for (int i = 0; i < m_design.columns.size(); ++i)
        if ((*c)->fieldIndex(shownField(i)) >= 0)
            shown.append(shownField(i));
    store::Status read = (*c)->setPageFields(shown);
    if (read)
        read = (*c)->requery();
    if (!read) {
        session().close(kAlias);
        return read;
    }
    // The grid shows the rows read so far and grows as it scrolls: opening
    // never counts the whole set.
    (*c)->setGrowing(true);
    m_orderField = field;
    static_cast<BrowseModel*>(m_grid->model())->setCursor(*c);
    showColumns();
    return store::Status::ok();
}

void BrowseList::showColumns()
{
    store::Cursor* c = list();
    auto* model = static_cast<BrowseModel*>(m_grid->model());
    QHash<int, int> columnOf;
    QList<int> fieldOf;     // of each column
    for (int i = 0; i < m_design.columns.size(); ++i) {
        fieldOf.append(c->fieldIndex(shownField(i)));
        columnOf.insert(fieldOf.last(), i);
    }
    // The pictures in force when the window opens.
    auto* delegate = static_cast<FieldDelegate*>(m_grid->itemDelegate());
    for (int i = 0; i < m_design.columns.size(); ++i)
        if (fieldOf[i] >= 0)
            delegate->setPicture(fieldOf[i], pictureOf(m_design.columns[i].picture));
    model->setColumns(columnOf);
    for (int col = 0; col < c->columnCount(); ++col)
        m_grid->setColumnHidden(col, !columnOf.contains(col));
    for (int i = 0; i < fieldOf.size(); ++i)
        if (fieldOf[i] >= 0)
            m_grid->horizontalHeader()->moveSection(m_grid->horizontalHeader()->visualIndex(fieldOf[i]), i);
    // Measuring the rows' texts is the dearest part of opening: a window
    // not on screen yet does it when it shows.
    if (isVisible())
        fitColumns(m_grid);
    else
        m_fitPending = true;
}

void BrowseList::showEvent(QShowEvent* e)
{
    // The headers measure their texts from now on.
    for (QHeaderView* h : {m_grid->horizontalHeader(), m_grid->verticalHeader()})
        if (const int n = h->count(); n > 0)
            h->headerDataChanged(h->orientation(), 0, n - 1);
    m_grid->doItemsLayout();
    if (std::exchange(m_fitPending, false))
        fitColumns(m_grid);
    widenToColumns();
    StdForms::showEvent(e);
    if (std::exchange(m_scrollPending, false))
        scrollToCurrent();
}

void BrowseList::widenToColumns()
{
    // A column of an empty list is as wide as its field's value would be,
    // and the window as wide as its columns, up to the room it has; what is
    // still wider scrolls, with the first columns in view.
    if (store::Cursor* c = list()) {
        for (int i = 0; i < m_design.columns.size(); ++i) {
            const int column = c->fieldIndex(shownField(i));
            if (column < 0 || m_grid->isColumnHidden(column))
                continue;
            const store::ViewField* vf = c->view().field(shownField(i));
            const store::FieldDef* f = vf ? &vf->type : nullptr;
            const QString caption = m_grid->model()->headerData(column, Qt::Horizontal).toString();
            const int need = fullValueWidth(*m_grid, fullValueText(f, pictureOf(m_design.columns[i].picture)), caption);
            if (m_grid->columnWidth(column) < need)
                m_grid->setColumnWidth(column, need);
        }
    }
    const int columns = m_grid->horizontalHeader()->length() + m_grid->verticalHeader()->width() + 2 * m_grid->frameWidth()
                        + m_grid->verticalScrollBar()->sizeHint().width();
    const int wider = columns - m_grid->width();
    if (wider > 0)
        resize(width() + wider, height());
    fitIntoRoom(*this);
}

void BrowseList::scrollToCurrent()
{
    // A window not on screen has nothing to scroll yet. On screen, the
    // grid's rows may have grown since its last layout: laid out first, its
    // scroll range is theirs, and scrolling to a row near the end of them
    // does not read the page after them as if the user scrolled to the end.
    if (!isVisible()) {
        m_scrollPending = true;
        return;
    }
    m_grid->doItemsLayout();
    m_grid->scrollTo(m_grid->currentIndex());
}

void BrowseList::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    m_choice = m_design.sorts.isEmpty() ? -1 : 0;
    focusRow(m_choice >= 0 ? m_design.sorts[0].column : 0);
}

void BrowseList::focusRow(int column)
{
    store::Cursor* c = list();
    if (!c)
        return;
    const int row = currentRow();
    const int col = c->fieldIndex(shownField(column));
    m_grid->viewport()->update();
    m_grid->horizontalHeader()->viewport()->update();
    if (row >= 0 && col >= 0) {
        m_grid->setCurrentIndex(m_grid->model()->index(row, col));
        scrollToCurrent();
    } else {
        m_grid->setCurrentIndex({});
    }
}

store::Status BrowseList::setSort(int choice)
{
    if (choice < 0 || choice >= m_design.sorts.size())
        return setSortText(QString());
    m_sortChanged = true;
    const BrowseSort& s = m_design.sorts[choice];
    if (s.field != m_orderField)
        if (store::Status st = order(s.field); !st)
            return st;
    m_choice = choice;
    if (m_sortBox->currentIndex() != choice) {
        const QSignalBlocker sortSignals(m_sortBox);
        m_sortBox->setCurrentIndex(choice);
    }
    // A list whose view did not open (its start was refused) has no rows to order.
    store::Cursor* rows = list();
    if (!rows)
        return store::Status::ok();
    if (store::Status st = rows->first(); !st)
        return st;
    focusRow(s.column);
    return store::Status::ok();
}

store::Status BrowseList::setSortText(const QString& label)
{
    for (int i = 0; i < m_design.sorts.size(); ++i)
        if (m_design.sorts[i].label == label.trimmed())
            return setSort(i);
    // No choice of that name: the order stays, no column is marked.
    m_sortChanged = true;
    m_choice = -1;
    store::Status st = list() ? list()->first() : store::Status::ok();
    m_grid->viewport()->update();
    m_grid->horizontalHeader()->viewport()->update();
    return st;
}

store::Result<bool> BrowseList::quickFind(const QString& text)
{
    store::Cursor* c = list();
    if (!c)
        return false;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (store::Status s = c->first(); !s)
            return s;
    } else {
        // The first key not less than the text: a key that begins with it,
        // else the next higher one, else past the last row. A date column
        // is searched by the date the text gives in the working format
        // (its stored form is not what the user types).
        auto key = findKey(t);
        if (!key)
            return key.status();
        auto found = c->requery(orderFieldOf(c->view(), m_orderField), *key);
        if (!found)
            return found.status();
    }
    // The grid keeps its rows through a find: without a marked column its
    // cell of the row before is let go.
    if (m_choice >= 0)
        focusRow(m_design.sorts[m_choice].column);
    else
        m_grid->setCurrentIndex({});
    return c->hasCurrent();
}

store::Result<QVariant> BrowseList::findKey(const QString& t) const
{
    const store::ViewField* f = list()->view().field(m_orderField);
    SortKind kind = m_choice >= 0 ? m_design.sorts[m_choice].kind : SortKind::Text;
    if (f && f->type.type == store::FieldType::D)
        kind = SortKind::Date;
    else if (f && (f->type.type == store::FieldType::N || f->type.type == store::FieldType::I))
        kind = SortKind::Number;
    switch (kind) {
    case SortKind::Text: return QVariant(t);
    case SortKind::Number: {
        const std::optional<store::Decimal> n = store::Decimal::parse(t);
        if (!n)
            return store::Result<QVariant>::fail(store::uiText(g().english(), "數字輸入錯誤: ", "Not a number: ") + t);
        return QVariant::fromValue(*n);
    }
    case SortKind::Date: {
        QDate d = g().dateFromText(t);
        // Eight digits are the date as it sorts: year, month, day.
        if (!d.isValid() && t.size() == 8 && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
            d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        // A leading year, or year and month, stands for its first day.
        if (!d.isValid()) {
            static const QRegularExpression separators(QStringLiteral("[./-]"));
            const QStringList parts = t.split(separators);
            bool yearOk = false, monthOk = true;
            const int year = parts.value(0).toInt(&yearOk);
            const int month = parts.size() > 1 ? parts[1].toInt(&monthOk) : 1;
            if (parts.value(0).size() == 4 && yearOk && monthOk && parts.size() <= 2)
                d = QDate(year, month, 1);
        }
        if (!d.isValid())
            return store::Result<QVariant>::fail(store::uiText(g().english(), "日期輸入錯誤: ", "Not a date: ") + t);
        return QVariant(d);
    }
    }
    return QVariant(t);
}

int BrowseList::currentRow() const
{
    store::Cursor* c = list();
    return c && c->hasCurrent() ? c->recno() - 1 : -1;
}

void BrowseList::pick()
{
    store::Cursor* c = list();
    if (m_call) {
        m_call->key = c && c->hasCurrent() ? c->value(m_design.columns.value(0).field).toString().leftJustified(m_design.keyWidth, u' ')
                                           : blankKey();
        pkeyvalue = m_call->key;
    }
    release();
}

void BrowseList::pickRow(int row, int column)
{
    store::Cursor* c = list();
    if ((column > 1 && !m_design.pickAnyCell) || !c || row < 0)
        return;
    if (store::Status s = c->go(row + 1); !s) {
        showFailure(s);
        return;
    }
    pick();
}

void BrowseList::cancel()
{
    // The key variable is blanked again, whatever the user moved to.
    if (m_call)
        m_call->key = blankKey();
    pkeyvalue = blankKey();
    release();
}

QString BrowseList::cellText(int row, int column) const
{
    store::Cursor* c = list();
    const int col = c ? c->fieldIndex(shownField(column)) : -1;
    if (col < 0 || row < 0)
        return {};
    const QModelIndex i = m_grid->model()->index(row, col);
    if (auto number = static_cast<FieldDelegate*>(m_grid->itemDelegate())->numberCell(i); number && !c->valueAt(row, col).isNull())
        return *number;
    return i.data(Qt::DisplayRole).toString();
}

bool BrowseList::checked(int row, int column) const
{
    store::Cursor* c = list();
    const int col = c ? c->fieldIndex(shownField(column)) : -1;
    return col >= 0 && m_grid->model()->index(row, col).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QColor BrowseList::headerColor(int column) const
{
    if (m_choice >= 0 && m_design.sorts[m_choice].column == column)
        return kChosenHeader;
    if (m_sortChanged)
        for (const BrowseSort& s : m_design.sorts)
            if (s.column == column)
                return kSortableHeader;
    return {};
}

QColor BrowseList::cellColor(int column) const
{
    if (m_choice >= 0 && m_design.sorts[m_choice].column == column)
        return kChosenCells;
    if (m_sortChanged)
        for (const BrowseSort& s : m_design.sorts)
            if (s.column == column)
                return kSortableCells;
    return {};
}

bool BrowseList::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_grid && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter picks in the key column only.
            const QModelIndex i = m_grid->currentIndex();
            if (list() && i.isValid() && i.column() == list()->fieldIndex(shownField(0)))
                pickRow(i.row(), 0);
            return true;
        }
    }
    return StdForms::eventFilter(watched, e);
}

void registerBrowseList(ScreenRegistry& registry, const QString& window, const BrowseListDesign& design,
                        std::function<store::ViewDef(FormEnv&)> ownSet, std::optional<MenuPosition> function)
{
    registerBrowseList(registry, window, [design](FormEnv&) { return design; }, std::move(ownSet), function);
}

void registerBrowseList(ScreenRegistry& registry, const QString& window, std::function<BrowseListDesign(FormEnv&)> design,
                        std::function<store::ViewDef(FormEnv&)> ownSet, std::optional<MenuPosition> function)
{
    registry.addWithArguments(window, [design, ownSet](FormEnv& env, const QVariantList& args) -> std::unique_ptr<StdForms> {
        BrowseCall* call = args.isEmpty() || !args.first().canConvert<BrowseCall*>() ? nullptr : args.first().value<BrowseCall*>();
        if (!call && ownSet)
            return std::make_unique<BrowseList>(env, design(env), ownSet(env));
        return std::make_unique<BrowseList>(env, design(env), call);
    }, function);
}

QString openBrowseList(StdForms& caller, const QString& window, const store::ViewDef& set)
{
    ScreenRegistry* registry = caller.env().registry;
    if (!registry || !registry->contains(window))
        return {};
    BrowseCall call{set, QString()};
    registry->openModal(caller.env(), window, {QVariant::fromValue(&call)});
    return call.key;
}

QString openBrowseList(StdForms& caller, const QString& window, const store::ViewDef& set, std::unique_ptr<BrowseList>& kept)
{
    ScreenRegistry* registry = caller.env().registry;
    if (!registry || !registry->contains(window))
        return {};
    BrowseCall call{set, QString()};
    const QVariantList args{QVariant::fromValue(&call)};
    if (kept) {
        kept->setCall(&call);
    } else {
        std::unique_ptr<StdForms> made = registry->make(caller.env(), window, args);
        if (!dynamic_cast<BrowseList*>(made.get())) {
            // Not a member of the family: opened once, as any modal screen.
            if (made)
                runModalScreen(caller.env(), *made, args);
            return call.key;
        }
        kept.reset(static_cast<BrowseList*>(made.release()));
    }
    runModalScreen(caller.env(), *kept, args);
    kept->setCall(nullptr);
    return call.key;
}

} // namespace vn::framework
