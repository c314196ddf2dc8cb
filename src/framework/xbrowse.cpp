#include "framework/xbrowse.h"

#include "core/settingpositions.h"
#include "framework/picturevalidator.h"
#include "framework/fielddisplay.h"
#include "framework/fieldkeys.h"
#include "store/texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::framework {

namespace {

// The cursor's rows without the deleted ones, its columns as the grid lists
// them, editable as the mode and the mask allow.
class GridModel : public QSortFilterProxyModel {
public:
    GridModel(XBrowse& grid) : QSortFilterProxyModel(&grid), m_grid(grid) {}
    QList<int> columns;        // cursor column of each grid column
    QStringList captions;

    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        auto* c = qobject_cast<store::Cursor*>(sourceModel());
        return c && c->state(row) != store::RowState::Deleted;
    }
    bool filterAcceptsColumn(int column, const QModelIndex&) const override
    {
        return columns.isEmpty() || columns.contains(column);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
        const bool editable = m_grid.isColumnEditable(gridColumn(index.column()));
        if (isLogical(index)) {
            // A tick is clicked, never typed.
            f &= ~Qt::ItemIsEditable;
            if (editable)
                f |= Qt::ItemIsUserCheckable;
            return f;
        }
        if (!editable)
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (isLogical(index)) {
            if (role == Qt::CheckStateRole)
                return QSortFilterProxyModel::data(index, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole)
                return {};
        }
        return QSortFilterProxyModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role == Qt::CheckStateRole && isLogical(index)) {
            if (!m_grid.isColumnEditable(gridColumn(index.column())))
                return false;
            return QSortFilterProxyModel::setData(index, value.toInt() == Qt::Checked, Qt::EditRole);
        }
        return QSortFilterProxyModel::setData(index, value, role);
    }
    // Logical fields show as check boxes.
    bool isLogical(const QModelIndex& index) const
    {
        auto* c = qobject_cast<store::Cursor*>(sourceModel());
        const int source = mapToSource(index).column();
        return c && source >= 0 && source < c->view().fields.size()
               && c->view().fields[source].type.type == store::FieldType::L;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            const int n = gridColumn(section) - 1;
            if (n >= 0 && n < captions.size())
                return captions[n];
        }
        return QSortFilterProxyModel::headerData(section, o, role);
    }
    // The proxy column of a cursor column: its rank among the listed ones.
    int proxyColumn(int source) const
    {
        int n = 0;
        for (int c : columns)
            if (c >= 0 && c < source)
                ++n;
        return n;
    }
    // The number (from 1) of the grid column of a proxy column.
    int gridColumn(int proxyCol) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i] >= 0 && proxyColumn(columns[i]) == proxyCol)
                return i + 1;
        return proxyCol + 1;
    }

private:
    XBrowse& m_grid;
};

// The text boxes of the first two columns carry the common function keys;
// lookup columns are edited in a bare lookup field with its own keys, whose
// code is taken into the row only when its check passes.
class GridDelegate : public FieldDelegate {
public:
    GridDelegate(XBrowse& grid, GridModel& model, QObject* parent) : FieldDelegate(parent), m_grid(grid), m_model(model) {}
    mutable QPointer<QWidget> editor;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int column = m_model.gridColumn(index.column());
        QWidget* e = nullptr;
        if (const LookupSpec* rule = m_grid.lookupOf(column)) {
            auto* key = new BGetKey(QStringLiteral("bgetkey%1").arg(column), parent);
            key->rule = *rule;
            key->checkOnLeave = false;
            if (!rule->inputPicture.isEmpty())
                key->setValidator(new PictureValidator(rule->inputPicture, key));
            if (StdForms* f = StdForms::of(&m_grid))
                key->applyMode(f->pcondflag);
            e = key;
        } else {
            e = QStyledItemDelegate::createEditor(parent, option, index);
            if (e && index.column() < 2)
                installCommonKeys(e);
            if (auto* line = qobject_cast<QLineEdit*>(e); line && m_grid.maxLengthOf(column) > 0)
                line->setMaxLength(m_grid.maxLengthOf(column));
        }
        editor = e;
        return e;
    }
    void setEditorData(QWidget* e, const QModelIndex& index) const override
    {
        if (auto* key = qobject_cast<LookupEdit*>(e)) {
            key->setText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(e, index);
    }
    void setModelData(QWidget* e, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* key = qobject_cast<LookupEdit*>(e)) {
            if (checked(key))
                model->setData(index, key->text(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(e, model, index);
    }
    // The check of a lookup cell before its code is taken; a code passed
    // once is not looked up again on the way into the row.
    static bool checked(LookupEdit* key)
    {
        if (key->property(kPassed).toString() == key->text() && key->property(kPassed).isValid())
            return true;
        if (!key->valid())
            return false;
        key->setProperty(kPassed, key->text());
        return true;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* key = qobject_cast<LookupEdit*>(o);
        if (!key)
            return QStyledItemDelegate::eventFilter(o, e);
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            // A picker or another window taking the focus does not end the cell.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return true;
            if (!checked(key)) {
                QTimer::singleShot(0, key, [key] { key->setFocus(Qt::OtherFocusReason); });
                return true;
            }
        } else if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && key->rule.penter)
                if (const QString completed = key->rule.penter(key->text()); completed != key->text())
                    key->setText(completed);
            if ((k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter) && !checked(key))
                return true;
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    static constexpr const char* kPassed = "vnPassedCode";
    XBrowse& m_grid;
    GridModel& m_model;
};

bool isNumeric(const store::ViewField* f)
{
    return f && (f->type.type == store::FieldType::N || f->type.type == store::FieldType::I);
}

} // namespace

XBrowse::XBrowse(StdForms& form, QWidget* parent, const QString& name) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->verticalHeader()->setDefaultSectionSize(25);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->installEventFilter(this);
    m_proxy = new GridModel(*this);
    m_delegate = new GridDelegate(*this, *static_cast<GridModel*>(m_proxy), m_grid);
    m_grid->setItemDelegate(m_delegate);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    struct B { const char* pic; const char* tip; const char* en; };
    const B bs[] = {{"vninst.bmp", "插入一行", "Insert a row"}, {"vncutter.bmp", "刪除一行", "Delete a row"},
                    {"vncopy.bmp", "覆製一行", "Copy a row"}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("scmdbtn%1").arg(i + 1));
        b->setIcon(QIcon(form.env().picturesDir() + u'/' + QLatin1String(bs[i].pic)));
        b->setToolTip(store::uiText(m_form.g().english(), bs[i].tip, bs[i].en));
        buttons->addWidget(b);
        m_buttons[i] = b;
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { insertRow(); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { copyRow(); });
}

store::Cursor* XBrowse::cursor() const
{
    return m_form.session().cursor(pbrowselect.trimmed());
}

void XBrowse::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    bindSource();
}

void XBrowse::bindSource()
{
    auto* model = static_cast<GridModel*>(m_proxy);
    store::Cursor* c = cursor();
    model->columns.clear();
    model->captions.clear();
    auto* delegate = static_cast<GridDelegate*>(m_delegate);
    if (c)
        for (const GridColumn& col : m_columns) {
            model->columns.append(c->fieldIndex(col.field));
            model->captions.append(col.caption);
            delegate->setPicture(c->fieldIndex(col.field), col.picture);
        }
    model->setSourceModel(c);
    model->setDynamicSortFilter(true);
    m_grid->setModel(c ? m_proxy : nullptr);
    // Column1, Column2 … stand in the listed order.
    for (int i = 0; i < model->columns.size(); ++i)
        if (model->columns[i] >= 0) {
            QHeaderView* h = m_grid->horizontalHeader();
            h->moveSection(h->visualIndex(model->proxyColumn(model->columns[i])), i);
        }
    fitColumns(m_grid);
    if (m_grid->selectionModel())
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
            if (!i.isValid())
                return;
            pactivecol = i.column() + 1;
            pactiverow = i.row() + 1;
            syncCurrent();
            Q_EMIT afterRowColChange(pactivecol);
        });
}

const LookupSpec* XBrowse::lookupOf(int column) const
{
    if (column < 1 || column > m_columns.size() || !m_columns[column - 1].lookup)
        return nullptr;
    return &*m_columns[column - 1].lookup;
}

int XBrowse::maxLengthOf(int column) const
{
    return column < 1 || column > m_columns.size() ? 0 : m_columns[column - 1].maxLength;
}

QWidget* XBrowse::editCell(int row, int column)
{
    auto* model = static_cast<GridModel*>(m_proxy);
    if (column < 1 || column > model->columns.size() || model->columns[column - 1] < 0)
        return nullptr;
    const QModelIndex at = m_proxy->index(row - 1, model->proxyColumn(model->columns[column - 1]));
    if (!at.isValid() || !(m_proxy->flags(at) & Qt::ItemIsEditable))
        return nullptr;
    auto* d = static_cast<GridDelegate*>(m_delegate);
    d->editor = nullptr;
    m_grid->setCurrentIndex(at);
    m_grid->edit(at);
    return d->editor;
}

bool XBrowse::commitCell()
{
    auto* d = static_cast<GridDelegate*>(m_delegate);
    QWidget* e = d->editor;
    if (!e)
        return false;
    if (auto* key = qobject_cast<LookupEdit*>(e))
        if (!GridDelegate::checked(key))
            return false;
    Q_EMIT d->commitData(e);
    Q_EMIT d->closeEditor(e, QAbstractItemDelegate::NoHint);
    return true;
}

void XBrowse::syncCurrent()
{
    store::Cursor* c = cursor();
    const QModelIndex i = m_grid->currentIndex();
    if (!c || !i.isValid())
        return;
    const int row = m_proxy->mapToSource(i).row();
    if (row >= 0 && row + 1 != c->recno())
        m_form.showFailure(c->go(row + 1));
    pnowrecno = c->recno();
}

bool XBrowse::editingMode() const
{
    return m_form.pcondflag == 1 || m_form.pcondflag == 3;
}

bool XBrowse::isColumnEditable(int column) const
{
    if (!m_editable)
        return false;
    return column > pbrowmark.size() || pbrowmark.at(column - 1) != u'0';
}

bool XBrowse::rowButtonsOn() const { return editingMode(); }

void XBrowse::applyMode(int)
{
    const bool on = editingMode();
    if (!on)
        m_editable = false;
    for (QPushButton* b : m_buttons)
        b->setEnabled(on);
    m_grid->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
}

void XBrowse::refreshValue()
{
    // A grid made before its form set opened its data shows its cursor once it is there.
    if (!m_grid->model() && cursor())
        bindSource();
    m_proxy->invalidate();
}

void XBrowse::enterGrid()
{
    store::Cursor* c = cursor();
    if (editingMode() && c) {
        m_form.session().select(pbrowselect.trimmed());
        m_form.showFailure(shownRows().isEmpty() ? c->appendBlank() : c->go(shownRows().first() + 1));
        m_editable = true;
    } else {
        m_editable = false;
    }
    m_proxy->invalidate();
    const QModelIndex at = m_proxy->index(std::max(0, pactiverow - 1), std::max(0, pactivecol - 1));
    if (at.isValid())
        m_grid->setCurrentIndex(at);
}

QList<int> XBrowse::shownRows() const
{
    QList<int> out;
    if (store::Cursor* c = cursor())
        for (int i = 0; i < c->reccount(); ++i)
            if (c->state(i) != store::RowState::Deleted)
                out.append(i);
    return out;
}

int XBrowse::currentPosition() const
{
    store::Cursor* c = cursor();
    const QList<int> rows = shownRows();
    if (!c || !c->hasCurrent())
        return int(rows.size());
    const int at = int(rows.indexOf(c->recno() - 1));
    return at < 0 ? int(rows.size()) : at + 1;
}

int XBrowse::numberColumn() const
{
    store::Cursor* c = cursor();
    if (!c)
        return -1;
    if (isNumeric(c->view().field(QStringLiteral("line_no"))))
        return c->fieldIndex(QStringLiteral("line_no"));
    if (isNumeric(c->view().field(QStringLiteral("no"))))
        return c->fieldIndex(QStringLiteral("no"));
    return -1;
}

void XBrowse::renumber(QList<QVector<QVariant>>& rows) const
{
    const int col = numberColumn();
    if (col < 0)
        return;
    for (int i = 0; i < rows.size(); ++i)
        rows[i][col] = i + 1;
}

bool XBrowse::rewrite(const QList<QVector<QVariant>>& rows)
{
    store::Cursor* c = cursor();
    if (!c->deleteAll())
        return false;
    const auto& fields = c->view().fields;
    for (const auto& values : rows) {
        if (!c->appendBlank())
            return false;
        QVariantMap map;
        for (int i = 0; i < fields.size() && i < values.size(); ++i)
            map.insert(fields[i].name, values[i]);
        if (store::Status s = c->setValues(map); !s) {
            qWarning("grid row: %s", qPrintable(s.message()));
            return false;
        }
    }
    return true;
}

void XBrowse::goPosition(int position)
{
    store::Cursor* c = cursor();
    const QList<int> rows = shownRows();
    if (!c || rows.isEmpty())
        return;
    const int p = std::clamp(position, 1, int(rows.size()));
    if (!m_form.showFailure(c->go(rows[p - 1] + 1)))
        return;
    const QModelIndex i = m_proxy->mapFromSource(c->index(rows[p - 1], 0));
    if (i.isValid())
        m_grid->setCurrentIndex(m_proxy->index(i.row(), 0));
}

bool XBrowse::insertRow()
{
    store::Cursor* c = cursor();
    if (!editingMode() || !c || !c->hasCurrent() || c->state() == store::RowState::Deleted)
        return false;
    const QString remembered = m_form.session().selectedAlias();
    const int p = currentPosition();
    QList<QVector<QVariant>> rows;
    for (int r : shownRows()) {
        QVector<QVariant> values;
        for (int col = 0; col < c->columnCount(); ++col)
            values.append(c->valueAt(r, col));
        rows.append(values);
    }
    QVector<QVariant> blank;
    for (const auto& f : c->view().fields)
        blank.append(f.type.emptyValue());
    rows.insert(p, blank);
    renumber(rows);
    const bool ok = rewrite(rows);
    m_form.refreshForm();
    goPosition(p + 1);
    m_form.session().select(remembered);
    return ok;
}

bool XBrowse::deleteRow()
{
    store::Cursor* c = cursor();
    if (!editingMode() || !c || !c->hasCurrent() || c->state() == store::RowState::Deleted)
        return false;
    const QString remembered = m_form.session().selectedAlias();
    const int p = currentPosition();
    const int current = c->recno() - 1;
    QList<QVector<QVariant>> rows;
    for (int r : shownRows()) {
        if (r == current)
            continue;
        QVector<QVariant> values;
        for (int col = 0; col < c->columnCount(); ++col)
            values.append(c->valueAt(r, col));
        rows.append(values);
    }
    if (m_form.g().getmark(m26_renumber, 1) == u"0")
        renumber(rows);
    const bool ok = rewrite(rows);
    m_form.refreshForm();
    // The row that stood before the deleted one (the first row for the first two).
    goPosition(std::max(1, p - 1));
    m_form.session().select(remembered);
    return ok;
}

bool XBrowse::copyRow()
{
    store::Cursor* c = cursor();
    if (!editingMode() || !c || !c->hasCurrent() || c->state() == store::RowState::Deleted)
        return false;
    const QString remembered = m_form.session().selectedAlias();
    QVariantMap values;
    for (int col = 0; col < c->columnCount(); ++col)
        values.insert(c->view().fields[col].name, c->value(col));
    if (!c->appendBlank() || !c->setValues(values))
        return false;
    const int col = numberColumn();
    if (col >= 0) {
        int n = 0;
        for (int r : shownRows())
            if (!m_form.showFailure(c->setValueAt(r, col, ++n)))
                break;
    }
    m_form.refreshForm();
    m_form.session().select(remembered);
    return true;
}

bool XBrowse::appendAtEnd()
{
    store::Cursor* c = cursor();
    if (!editingMode() || !m_editable || !c)
        return false;
    if (!c->appendBlank())
        return false;
    goPosition(int(shownRows().size()));
    return true;
}

bool XBrowse::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_grid) {
        if (e->type() == QEvent::FocusIn)
            enterGrid();
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QModelIndex i = m_grid->currentIndex();
            if (k->key() == Qt::Key_Down && i.isValid() && i.row() == m_proxy->rowCount() - 1 && appendAtEnd())
                return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace vn::framework
