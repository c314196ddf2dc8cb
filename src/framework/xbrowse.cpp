/*
 * Shows a store cursor as an editable grid and keeps the grid's current cell and the cursor's
 * record in step. Values go from the cursor through LineColumns, which adds the computed columns,
 * and GridModel, which filters rows and columns, to the table view; edits return that way through
 * GridDelegate. Record numbers, grid columns and positions among the shown rows count from 1,
 * model rows and columns from 0. bindSource() has to run again whenever the cursor or the column
 * list changes. Inserting or deleting a row copies the shown rows out and writes them all back.
 */
#include "framework/xbrowse.h"

#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/picturevalidator.h"
#include "framework/fielddisplay.h"
#include "framework/fieldkeys.h"
#include "framework/uiroutines.h"
#include "store/texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::framework {

// The cursor's own columns as they are, then one column per computed grid
// column. A computed cell is no cell of the cursor, so every framework piece
// that reads a cursor through the grid's models sees it as no field. The
// cursor's changes pass through as they come; a new order of its rows
// passes as a reset.
class LineColumns : public QAbstractTableModel, public CursorColumns {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // `shows` is given the cursor's row, counted from 0. `picture` formats the result when it is a
    // Decimal, and right-aligns the column whenever it is set.
    struct Computed {
        std::function<QVariant(int)> shows;
        QString picture;
    };
    QList<Computed> computed;

    const store::Cursor* shownCursor() const override { return m_cursor; }
    // Also the number of the first computed column: with 5 cursor columns, model column 5 is
    // computed[0] and column 6 is computed[1].
    int base() const { return m_cursor ? m_cursor->columnCount() : 0; }
    // Changes cursors inside one reset. The old cursor's links are cut first, or its signals would
    // go on opening and closing changes on a model that now shows other rows.
    void setSource(store::Cursor* c)
    {
        beginResetModel();
        if (m_cursor)
            disconnect(m_cursor, nullptr, this, nullptr);
        m_cursor = c;
        if (c) {
            // A form that closes its cursors leaves an empty grid.
            connect(c, &QObject::destroyed, this, [this] {
                // Cleared before the reset, because destroyed() comes when only the QObject part
                // of the cursor is left: rowCount() and data() must not reach into it any more.
                m_cursor = nullptr;
                beginResetModel();
                endResetModel();
            });
            connect(c, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
            connect(c, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
            // Passing on a layout change would oblige this model to carry its persistent indexes
            // over to the new order. A reset drops them instead.
            connect(c, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
            connect(c, &QAbstractItemModel::layoutChanged, this, [this] { endResetModel(); });
            connect(c, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
            connect(c, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
            connect(c, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
            connect(c, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
            // A changed line changes what its computed cells show too.
            connect(c, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                // With 5 cursor columns and 2 computed ones, a change in column 3 is passed on as
                // columns 0 to 6. Without computed columns the range stays as it came.
                if (tl.isValid() && br.isValid())
                    Q_EMIT dataChanged(index(tl.row(), computed.isEmpty() ? tl.column() : 0),
                                       index(br.row(), computed.isEmpty() ? br.column() : columnCount() - 1), roles);
            });
        }
        endResetModel();
    }
    // Called after `computed` changed.
    void resetColumns()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !m_cursor ? 0 : m_cursor->rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : base() + int(computed.size());
    }
    QModelIndex sourceOf(const QModelIndex& index) const
    {
        // A computed column gives an invalid index, and that is how setData() refuses to write to
        // one.
        return m_cursor && index.isValid() && index.column() < base() ? m_cursor->index(index.row(), index.column()) : QModelIndex();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !m_cursor)
            return {};
        if (index.column() < base())
            return m_cursor->data(sourceOf(index), role);
        const Computed& c = computed[index.column() - base()];
        if (role == Qt::TextAlignmentRole && !c.picture.isEmpty())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const QVariant v = c.shows ? c.shows(index.row()) : QVariant();
        // Other kinds of value, text for example, are returned as `shows` gave them, even in a
        // column with a picture.
        if (!c.picture.isEmpty() && v.metaType() == QMetaType::fromType<store::Decimal>())
            return core::pictureText(v.value<store::Decimal>(), c.picture);
        return v;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const QModelIndex source = sourceOf(index);
        return source.isValid() && m_cursor->setData(source, value, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return {};
        // This test also covers a missing cursor: base() is then 0, so a valid index ends here and
        // m_cursor below is not touched.
        if (index.column() >= base())
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        return m_cursor->flags(sourceOf(index));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (!m_cursor || (o == Qt::Horizontal && section >= base()))
            return {};
        return m_cursor->headerData(section, o, role);
    }

private:
    store::Cursor* m_cursor = nullptr;
};

namespace {

// The cursor's rows without the deleted ones, its columns as the grid lists
// them, editable as the mode and the mask allow.
class GridModel : public QSortFilterProxyModel {
public:
    GridModel(XBrowse& grid) : QSortFilterProxyModel(&grid), m_grid(grid) {}
    // Computed columns stand here under their LineColumns number. A negative entry keeps its
    // place, so captions, tips and grid numbers stay in step, but it has no proxy column and no
    // cell.
    QList<int> columns;        // cursor column of each grid column
    QStringList captions;
    QStringList tips;

    // A cursor's own index maps as the index of the same row and column
    // of the grid's columns, so screens can find a field's cell.
    QModelIndex mapFromSource(const QModelIndex& source) const override
    {
        // The proxy accepts only indexes of its direct source, LineColumns, so the cursor's index
        // is made anew there. The column number can be kept because the cursor's columns come
        // first.
        if (source.isValid() && source.model() == m_grid.cursor() && sourceModel())
            return QSortFilterProxyModel::mapFromSource(sourceModel()->index(source.row(), source.column()));
        return QSortFilterProxyModel::mapFromSource(source);
    }
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        store::Cursor* c = m_grid.cursor();
        // The count is tested first, so state() is not asked about a row past the cursor's end.
        // shownRows() applies the same rule and has to stay in step with this one.
        return c && row < c->reccount() && c->state(row) != store::RowState::Deleted;
    }
    bool filterAcceptsColumn(int column, const QModelIndex&) const override
    {
        // With an empty list the grid shows the source's columns unfiltered.
        return columns.isEmpty() || columns.contains(column);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
        // The mask counts grid columns as listed, so the proxy column is translated first. For a
        // cell that is no check box, the mask can only take away editing the source allows, not
        // grant it.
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
        if (role == Qt::ToolTipRole)
            if (QVariant tip = tipOf(index.column()); tip.isValid())
                return tip;
        if (isLogical(index)) {
            // Any number other than 0 shows as ticked, while a click writes 1 or 0. The empty
            // display text below keeps the value from being written beside the box.
            if (role == Qt::CheckStateRole)
                return QSortFilterProxyModel::data(index, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole)
                return {};
        }
        if (role == Qt::ToolTipRole)
            return tipOf(index.column());
        return QSortFilterProxyModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // A click arrives under the check state role. It is turned into an ordinary edit, so the
        // source gets true or false for a logical field and 1 or 0 for an integer mark.
        if (role == Qt::CheckStateRole && isLogical(index)) {
            if (!m_grid.isColumnEditable(gridColumn(index.column())))
                return false;
            const bool ticked = value.toInt() == Qt::Checked;
            return QSortFilterProxyModel::setData(index, isTickedNumber(index) ? QVariant(ticked ? 1 : 0) : QVariant(ticked), Qt::EditRole);
        }
        return QSortFilterProxyModel::setData(index, value, role);
    }
    // Logical fields, and integer marks so listed, show as check boxes.
    bool isLogical(const QModelIndex& index) const
    {
        store::Cursor* c = m_grid.cursor();
        const int source = mapToSource(index).column();
        // A column past the view's fields is no check box, whatever its `tick` says.
        if (!c || source < 0 || source >= c->view().fields.size())
            return false;
        if (c->view().fields[source].type.type == store::FieldType::L)
            return true;
        const GridColumn* col = m_grid.column(gridColumn(index.column()));
        return col && col->tick;
    }
    // An integer column ticked holds 1, else 0.
    bool isTickedNumber(const QModelIndex& index) const
    {
        store::Cursor* c = m_grid.cursor();
        const int source = mapToSource(index).column();
        // Says only that the field is not of type L. It means a ticked number just for cells
        // isLogical() has already accepted.
        return c && source >= 0 && source < c->view().fields.size() && c->view().fields[source].type.type != store::FieldType::L;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            const int n = gridColumn(section) - 1;
            if (n >= 0 && n < captions.size())
                return captions[n];
        }
        if (o == Qt::Horizontal && role == Qt::ToolTipRole)
            if (QVariant tip = tipOf(section); tip.isValid())
                return tip;
        return QSortFilterProxyModel::headerData(section, o, role);
    }
    // A missing or empty tip gives an invalid value, by which headerData() knows to ask the source
    // for its own.
    QVariant tipOf(int proxyCol) const
    {
        const int n = gridColumn(proxyCol) - 1;
        if (n >= 0 && n < tips.size() && !tips[n].isEmpty())
            return tips[n];
        return {};
    }
    // The proxy column of a cursor column: its rank among the listed ones.
    int proxyColumn(int source) const
    {
        // The proxy keeps its columns in source order whatever the listed order is. With columns
        // {4, 1, 7}, column 1 is proxy column 0, column 4 is 1 and column 7 is 2; bindSource()
        // then moves the header sections into the listed order.
        int n = 0;
        for (int c : columns)
            if (c >= 0 && c < source)
                ++n;
        return n;
    }
    // The number (from 1) of the grid column of a proxy column.
    int gridColumn(int proxyCol) const
    {
        // The reverse of proxyColumn(): with columns {4, 1, 7}, proxy column 0 is grid column 2.
        // Where no entry matches, as with an empty list, the numbers simply run along.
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
    // The editor made last. It becomes null when commitCell() is done with it or when Qt deletes
    // it, and the grid reads it as the sign that a cell is open. Mutable because Qt's
    // createEditor() is const.
    mutable QPointer<QWidget> editor;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int column = m_model.gridColumn(index.column());
        QWidget* e = nullptr;
        if (const LookupSpec* rule = m_grid.lookupOf(column)) {
            auto* key = new BGetKey(QStringLiteral("bgetkey%1").arg(column), parent);
            key->rule = *rule;
            // Leaving is checked in this class's eventFilter(), which can keep the cell open when
            // the code fails.
            key->checkOnLeave = false;
            if (!rule->inputPicture.isEmpty())
                key->setValidator(new PictureValidator(rule->inputPicture, key));
            // The editor is made anew for each cell it opens on, so it takes the form's mode at
            // that moment.
            if (StdForms* f = StdForms::of(&m_grid))
                key->applyMode(f->pcondflag);
            e = key;
        } else {
            e = QStyledItemDelegate::createEditor(parent, option, index);
            if (e && index.column() < 2)
                installCommonKeys(e);
            // A length of 0 means no limit is set here.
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
        // A code that fails its check, or that the model refuses, is not reported through
        // cellCommitted. For other editors the report follows without asking whether the model
        // took the value.
        if (auto* key = qobject_cast<LookupEdit*>(e)) {
            if (checked(key) && model->setData(index, key->text(), Qt::EditRole))
                committed(index);
            return;
        }
        QStyledItemDelegate::setModelData(e, model, index);
        committed(index);
    }
    void committed(const QModelIndex& index) const
    {
        const int column = m_model.gridColumn(index.column());
        // mapToSource() counts the deleted rows in again: with the first two records deleted, the
        // first shown line gives row 2, which is record 3.
        const int row = m_model.mapToSource(index).row();
        // Called directly, not queued: the cursor stands on the edited line and cellCommitted has
        // been sent before setModelData() returns. The move down that follows commitCell() on
        // Enter counts from that record.
        QMetaObject::invokeMethod(&m_grid, [grid = QPointer<XBrowse>(&m_grid), column, row] {
            store::Cursor* c = grid ? grid->cursor() : nullptr;
            if (!c)
                return;
            // The value belongs to its own line: a line just added may be
            // typed into before the cursor has followed the view there.
            if (row >= 0 && row + 1 != c->recno() && !c->go(row + 1))
                return;
            grid->pnowrecno = c->recno();
            Q_EMIT grid->cellCommitted(c->recno(), column);
        }, Qt::DirectConnection);
    }
    // The check of a lookup cell before its code is taken; a code passed
    // once is not looked up again on the way into the row.
    static bool checked(LookupEdit* key)
    {
        // The passed code is kept on the editor and goes with it; typing another code makes the
        // comparison fail. isValid() matters for an empty text, which would otherwise equal the
        // property that was never set.
        if (key->property(kPassed).toString() == key->text() && key->property(kPassed).isValid())
            return true;
        if (!key->valid())
            return false;
        key->setProperty(kPassed, key->text());
        return true;
    }

protected:
    // Returning true keeps an event from Qt's delegate, which would commit or close the editor on
    // it.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Enter in a column that moves down takes the value, then goes down
        // a row (a new one past the last).
        if (e->type() == QEvent::KeyPress && editor == o) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // The editor belongs to the grid's current cell, so the current index tells which
            // column's rule applies.
            const GridColumn* col = m_grid.column(m_grid.columnAt(m_grid.grid1()->currentIndex()));
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && col && col->enterMovesDown && m_grid.commitCell()) {
                // A negative column lets moveDown() choose: the same column on an existing row,
                // the first entry column on a new one.
                m_grid.moveDown(-1);
                return true;
            }
        }
        auto* key = qobject_cast<LookupEdit*>(o);
        if (!key)
            return QStyledItemDelegate::eventFilter(o, e);
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            // A picker or another window taking the focus does not end the cell.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return true;
            if (!checked(key)) {
                // The focus is still on its way to another widget here, so it is taken back once
                // the event loop runs again. With the editor as context, the call lapses if the
                // editor is deleted first.
                QTimer::singleShot(0, key, [key] { key->setFocus(Qt::OtherFocusReason); });
                return true;
            }
        } else if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // The code is completed before the check below, so that the completed text is what
            // gets checked and taken.
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && key->rule.penter)
                if (const QString completed = key->rule.penter(key->text()); completed != key->text())
                    key->setText(completed);
            // A failing code swallows the key, so the cell stays open with its text. A code passed
            // here is not looked up again in setModelData().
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

// A null field counts as not numeric, so numberColumn() can hand over the result of a field search
// as it is.
bool isNumeric(const store::ViewField* f)
{
    return f && (f->type.type == store::FieldType::N || f->type.type == store::FieldType::I);
}

} // namespace

QPushButton* rowButton(StdForms& form, RowButton which, QWidget* parent)
{
    struct B { const char* pic; const char* tip; const char* en; };
    static constexpr B bs[] = {{"vninst.bmp", "插入一行", "Insert a row"}, {"vncutter.bmp", "刪除一行", "Delete a row"},
                               {"vncopy.bmp", "覆製一行", "Copy a row"}};
    // The button's value picks the table row and, plus one, the object name: value 0 gives
    // scmdbtn1 with the insert picture.
    const int i = int(which);
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("scmdbtn%1").arg(i + 1));
    b->setIcon(QIcon(form.env().picturesDir() + u'/' + QLatin1String(bs[i].pic)));
    b->setToolTip(store::uiText(form.g().english(), bs[i].tip, bs[i].en));
    return b;
}

// Without a parent the grid becomes a child of the form. The models and the delegate made here
// serve as long as the grid does; the view gets its model only when bindSource() finds a cursor.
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
    // Lets the grid's eventFilter() see the table's focus and keys before the table does.
    m_grid->installEventFilter(this);
    m_lineColumns = new LineColumns(this);
    m_proxy = new GridModel(*this);
    m_delegate = new GridDelegate(*this, *static_cast<GridModel*>(m_proxy), m_grid);
    m_grid->setItemDelegate(m_delegate);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = rowButton(form, RowButton(i), this);
        buttons->addWidget(m_buttons[i]);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { insertRow(); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { copyRow(); });
    // The picker is tried first. pickCell() gives false for a plain column or a cancelled picker,
    // and the cell then opens for typing.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (editingMode() && !pickCell(i.row() + 1, columnAt(i)) && (m_proxy->flags(i) & Qt::ItemIsEditable))
            m_grid->edit(i);
    });
}

// A cursor given to bindCursor() wins. Otherwise the session is asked by name on each call, so a
// cursor opened later is found without binding it; callers must allow for null.
store::Cursor* XBrowse::cursor() const
{
    return m_bound ? m_bound : m_form.session().cursor(pbrowselect.trimmed());
}

// Passing null goes back to finding the cursor by the name in `pbrowselect`.
void XBrowse::bindCursor(store::Cursor* cursor)
{
    m_bound = cursor;
    bindSource();
}

void XBrowse::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    bindSource();
}

// Rebuilds the models' lists from the cursor and m_columns. The lists get one entry per grid
// column, because captions, tips and cells are later found by the same number. Without a cursor
// they stay empty and the view has no model.
void XBrowse::bindSource()
{
    auto* model = static_cast<GridModel*>(m_proxy);
    store::Cursor* c = cursor();
    model->columns.clear();
    model->captions.clear();
    model->tips.clear();
    m_lineColumns->computed.clear();
    auto* delegate = static_cast<GridDelegate*>(m_delegate);
    m_lineColumns->setSource(c);
    if (c)
        for (const GridColumn& col : m_columns) {
            model->captions.append(col.caption);
            model->tips.append(col.tip);
            if (col.shows) {
                // With 6 cursor columns the first computed column becomes number 6 and the next 7.
                // The size is read before the append below, so the two lines must keep their
                // order.
                model->columns.append(c->columnCount() + int(m_lineColumns->computed.size()));
                m_lineColumns->computed.append({col.shows, col.picture});
                continue;
            }
            model->columns.append(c->fieldIndex(col.field));
            delegate->setPicture(c->fieldIndex(col.field), col.picture);
        }
    // setSource() ran while `computed` was still empty, so the columns added since are announced
    // here.
    m_lineColumns->resetColumns();
    // The source is the same object as before. Setting null in between makes the proxy drop its
    // mapping and filter again by the new column list.
    model->setSourceModel(nullptr);
    model->setSourceModel(m_lineColumns);
    model->setDynamicSortFilter(true);
    m_grid->setModel(c ? m_proxy : nullptr);
    // Column1, Column2 … stand in the listed order.
    for (int i = 0; i < model->columns.size(); ++i)
        if (model->columns[i] >= 0) {
            QHeaderView* h = m_grid->horizontalHeader();
            // Going from left to right, a later move does not disturb the places already filled.
            // With columns {4, 1, 7}, proxy column 1, which is source column 4, moves to place 0
            // first.
            h->moveSection(h->visualIndex(model->proxyColumn(model->columns[i])), i);
            m_grid->setColumnHidden(model->proxyColumn(model->columns[i]), m_columns[i].hidden);
        }
    sizeColumns();
    if (m_grid->selectionModel())
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
            if (!i.isValid())
                return;
            // The position and the cursor's record are brought up to date first, so handlers of
            // afterRowColChange read the row being entered.
            pactivecol = i.column() + 1;
            pactiverow = i.row() + 1;
            syncCurrent();
            // The view still holds the index it is moving to: a refresh the
            // handlers ask for waits until the move is done.
            m_changingCell = true;
            Q_EMIT afterRowColChange(pactivecol);
            m_changingCell = false;
            // Handlers that read other lines leave the cursor on the grid's row.
            syncCurrent();
            // The flag is cleared as it is read. However often the handlers ask for a refresh
            // during one move, a single one follows, from the event loop.
            if (std::exchange(m_refreshPending, false))
                QTimer::singleShot(0, this, [this] { m_proxy->invalidate(); });
        });
}

void XBrowse::setRowHeight(int pixels)
{
    // The minimum is only ever lowered: with a minimum of 20, a height of 18 brings it to 18, and
    // a height of 30 leaves it at 20.
    m_grid->verticalHeader()->setMinimumSectionSize(std::min(pixels, m_grid->verticalHeader()->minimumSectionSize()));
    m_grid->verticalHeader()->setDefaultSectionSize(pixels);
}

void XBrowse::sizeColumns()
{
    // A column is as wide as the full value its picture or field allows (a
    // long text at most about thirty characters), and its caption.
    auto* model = static_cast<GridModel*>(m_proxy);
    store::Cursor* c = cursor();
    if (!c || !m_grid->model())
        return;
    for (int i = 0; i < m_columns.size() && i < model->columns.size(); ++i) {
        if (model->columns[i] < 0)
            continue;
        const GridColumn& col = m_columns[i];
        // A computed column has no field behind it, so its width comes from the picture, the
        // lengths and the caption alone.
        const store::ViewField* f = col.shows ? nullptr : c->view().field(col.field);
        const QString full = fullValueText(f ? &f->type : nullptr, col.picture, col.chars, col.maxLength);
        m_grid->setColumnWidth(model->proxyColumn(model->columns[i]), fullValueWidth(*m_grid, full, col.caption));
    }
}

const GridColumn* XBrowse::column(int n) const
{
    // The pointer leads into m_columns and holds only until the next setColumns(). A number
    // outside 1 to the count gives null, which callers use as "no such column".
    return n >= 1 && n <= m_columns.size() ? &m_columns[n - 1] : nullptr;
}

// Ignores case and takes the first match. The 0 for an unknown field is a number for which
// column() gives null.
int XBrowse::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

int XBrowse::columnAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<GridModel*>(m_proxy)->gridColumn(index.column()) : 0;
}

// `position` counts the shown rows from 1 and is no record number. The index is invalid for a
// column outside the list or without a field, and for a row the proxy does not have.
QModelIndex XBrowse::cellIndex(int position, int column) const
{
    auto* model = static_cast<GridModel*>(m_proxy);
    if (column < 1 || column > model->columns.size() || model->columns[column - 1] < 0)
        return {};
    return m_proxy->index(position - 1, model->proxyColumn(model->columns[column - 1]));
}

int XBrowse::firstEntryColumn() const
{
    // The first column a new line is typed into: editable, shown, not its number.
    store::Cursor* c = cursor();
    const int number = numberColumn();
    for (int n = 1; n <= m_columns.size(); ++n) {
        const GridColumn& col = m_columns[n - 1];
        if (col.hidden || col.shows || !isColumnEditable(n) || (c && c->fieldIndex(col.field) == number))
            continue;
        return n;
    }
    // Where nothing can be typed into, column 1 still gives the new row a cell to stand on.
    return 1;
}

const LookupSpec* XBrowse::lookupOf(int column) const
{
    if (column < 1 || column > m_columns.size() || !m_columns[column - 1].lookup)
        return nullptr;
    return &*m_columns[column - 1].lookup;
}

// An unknown column gives 0, which createEditor() takes as no limit.
int XBrowse::maxLengthOf(int column) const
{
    return column < 1 || column > m_columns.size() ? 0 : m_columns[column - 1].maxLength;
}

QWidget* XBrowse::editCell(int row, int column)
{
    const QModelIndex at = cellIndex(row, column);
    if (!at.isValid() || !(m_proxy->flags(at) & Qt::ItemIsEditable))
        return nullptr;
    auto* d = static_cast<GridDelegate*>(m_delegate);
    // Cleared so that the answer can only be the editor edit() makes through createEditor() below,
    // not one left over from another cell.
    d->editor = nullptr;
    m_grid->setCurrentIndex(at);
    // Entering the cell may have refreshed the form: its index is taken again.
    const QModelIndex now = cellIndex(row, column);
    if (!now.isValid() || !(m_proxy->flags(now) & Qt::ItemIsEditable))
        return nullptr;
    m_grid->edit(now);
    return d->editor;
}

// Takes the open cell's value into the row and closes the cell. False means that no cell was open
// or that a lookup code failed its check; in the second case the editor stays open.
bool XBrowse::commitCell()
{
    auto* d = static_cast<GridDelegate*>(m_delegate);
    QWidget* e = d->editor;
    if (!e)
        return false;
    if (auto* key = qobject_cast<LookupEdit*>(e))
        if (!GridDelegate::checked(key))
            return false;
    // The order matters: commitData makes the view read the editor through setModelData(),
    // closeEditor then lets the view give it up.
    Q_EMIT d->commitData(e);
    Q_EMIT d->closeEditor(e, QAbstractItemDelegate::NoHint);
    // The view deletes a closed editor only later, so the pointer would not clear itself yet, and
    // the next key would be treated as belonging to an open cell.
    d->editor = nullptr;
    return true;
}

// True only when a picked code has passed its check and the cell is closed. For a column without a
// lookup, a cell that cannot be opened, a cancelled picker or a failing code it gives false.
bool XBrowse::pickCell(int row, int column)
{
    if (!lookupOf(column))
        return false;
    auto* key = qobject_cast<LookupEdit*>(editCell(row, column));
    if (!key)
        return false;
    key->openPicker();
    // A cancelled picker leaves the cell open for typing.
    if (!m_form.pshowmark)
        return false;
    return commitCell();
}

// Moves the cursor to the view's current row; goPosition() works the other way round. pnowrecno is
// read back from the cursor, so after a failed move it still names the record the cursor is on.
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
    return m_form.pcondflag == ScreenMode::Adding || m_form.pcondflag == ScreenMode::Editing;
}

// `pbrowmark` holds one character per grid column, and only a 0 locks: with "101", column 2 is
// locked, while column 4, past the end of the mask, is open. With m_editable off nothing is
// editable.
bool XBrowse::isColumnEditable(int column) const
{
    if (!m_editable)
        return false;
    return column > pbrowmark.size() || pbrowmark.at(column - 1) != u'0';
}

bool XBrowse::rowButtonsOn() const { return editingMode(); }

// The mode is read from the form, not from the argument, so `pcondflag` must be set before the
// call. Leaving the editing modes locks the cells here, but entering them unlocks nothing:
// enterGrid() does that when the grid takes the focus.
void XBrowse::applyMode(int)
{
    const bool on = editingMode();
    if (!on)
        m_editable = false;
    for (QPushButton* b : m_buttons)
        b->setEnabled(on);
    // Double-click and F2 are the grid's own: a lookup column opens its picker.
    m_grid->setEditTriggers(on ? QAbstractItemView::AnyKeyPressed : QAbstractItemView::NoEditTriggers);
}

void XBrowse::refreshValue()
{
    // A grid made before its form set opened its data shows its cursor once it is there.
    if (!m_grid->model() && cursor())
        bindSource();
    if (m_changingCell) {
        m_refreshPending = true;
        // Repaints in the meantime; the currentChanged handler sees the pending flag and has the
        // rows filtered again after the move.
        m_grid->viewport()->update();
        return;
    }
    m_proxy->invalidate();
}

// Runs whenever the table takes the focus. In an editing mode it selects the grid's cursor, goes
// to the first shown row, or adds one to an empty grid, and opens the cells; in other modes it
// locks them.
void XBrowse::enterGrid()
{
    store::Cursor* c = cursor();
    if (editingMode() && c) {
        m_form.session().select(pbrowselect.trimmed());
        if (shownRows().isEmpty())
            appendNumbered();
        else
            m_form.showFailure(c->go(shownRows().first() + 1));
        m_editable = true;
    } else {
        m_editable = false;
    }
    m_proxy->invalidate();
    // Goes back to the last active cell, held as numbers from 1; max() turns a 0 into the first
    // row or column.
    const QModelIndex at = m_proxy->index(std::max(0, pactiverow - 1), std::max(0, pactivecol - 1));
    if (at.isValid())
        m_grid->setCurrentIndex(at);
}

// Cursor rows from 0, in cursor order. Of five rows with row 1 deleted it gives {0, 2, 3, 4}, so
// position 2 is row 2, record 3. Positions from this list serve as proxy rows, which holds only
// while filterAcceptsRow() leaves out the same rows.
QList<int> XBrowse::shownRows() const
{
    QList<int> out;
    if (store::Cursor* c = cursor())
        for (int i = 0; i < c->reccount(); ++i)
            if (c->state(i) != store::RowState::Deleted)
                out.append(i);
    return out;
}

// Without a current record, or on a deleted one, the last position is given, so moveDown() then
// adds a row at the end. An empty grid gives 0.
int XBrowse::currentPosition() const
{
    store::Cursor* c = cursor();
    const QList<int> rows = shownRows();
    if (!c || !c->hasCurrent())
        return int(rows.size());
    const int at = int(rows.indexOf(c->recno() - 1));
    return at < 0 ? int(rows.size()) : at + 1;
}

// `line_no` goes before `no`, and a field of either name counts only when numeric. -1 means the
// rows are not numbered, and the callers then leave numbers alone.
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

// Works on the copied values only, which rewrite() puts into the cursor afterwards. Whatever
// numbers the rows had, they become 1, 2, 3 in list order.
void XBrowse::renumber(QList<QVector<QVariant>>& rows) const
{
    const int col = numberColumn();
    if (col < 0)
        return;
    for (int i = 0; i < rows.size(); ++i)
        rows[i][col] = i + 1;
}

// Replaces the cursor's rows by the given ones, since appending alone cannot put a row in the
// middle. Callers make sure there is a cursor and copy the values out beforehand. On a failure it
// stops and gives false, with the cursor as far as it had come.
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
        // Values belong to fields by place, so values[i] must be that of field i. Fields past the
        // end of a short row are not passed on.
        for (int i = 0; i < fields.size() && i < values.size(); ++i)
            map.insert(fields[i].name, values[i]);
        if (store::Status s = c->setValues(map); !s) {
            qWarning("grid row: %s", qPrintable(s.message()));
            return false;
        }
    }
    return true;
}

// Moves the cursor first and the cell second; if the cursor cannot go there, the cell stays where
// it is. With 5 shown rows, position 0 becomes 1 and position 9 becomes 5.
void XBrowse::goPosition(int position)
{
    store::Cursor* c = cursor();
    const QList<int> rows = shownRows();
    if (!c || rows.isEmpty())
        return;
    const int p = std::clamp(position, 1, int(rows.size()));
    if (!m_form.showFailure(c->go(rows[p - 1] + 1)))
        return;
    goCell(p, 0);
}

void XBrowse::goCell(int position, int column)
{
    // The current cell follows the row: the same column, or the one asked for.
    const QModelIndex now = m_grid->currentIndex();
    // A column that has no cell is treated like none asked for. With no current cell either, proxy
    // column 0 is taken.
    const int proxyColumn = column > 0 && cellIndex(position, column).isValid() ? cellIndex(position, column).column()
                            : now.isValid()                                       ? now.column()
                                                                                  : 0;
    const QModelIndex at = m_proxy->index(position - 1, proxyColumn);
    if (at.isValid())
        m_grid->setCurrentIndex(at);
}

bool XBrowse::insertRow()
{
    store::Cursor* c = cursor();
    if (!editingMode() || !c)
        return false;
    // On an empty grid the new row is the first.
    if (shownRows().isEmpty()) {
        // The alias selected in the session is put back at the end, whatever the append and the
        // refresh select in between.
        const QString remembered = m_form.session().selectedAlias();
        const bool ok = appendNumbered();
        m_form.refreshForm();
        goCell(1, firstEntryColumn());
        m_form.session().select(remembered);
        return ok;
    }
    if (!c->hasCurrent() || c->state() == store::RowState::Deleted)
        return false;
    const QString remembered = m_form.session().selectedAlias();
    const int p = currentPosition();
    // The values have to be read out now, because rewrite() deletes the rows they come from.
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
    // The new row goes below the current one: at position 2 of 4, the blank takes list index 2 and
    // becomes the third of five rows, which is position p + 1.
    rows.insert(p, blank);
    renumber(rows);
    const bool ok = rewrite(rows);
    m_form.refreshForm();
    goPosition(p + 1);
    goCell(p + 1, firstEntryColumn());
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
    // This is a cursor row, while p is a place among the shown rows. With record 1 deleted and
    // record 3 current, `current` is 2 and p is 2, which is list index 1.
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
    // Only a mark of "0" closes the gap: deleting the second of 1, 2, 3 leaves 1, 2 with it and 1,
    // 3 without it.
    if (m_form.g().getmark(m26_renumber, 1) == u"0")
        renumber(rows);
    const bool ok = rewrite(rows);
    m_form.refreshForm();
    // The row that stood before the deleted one (the first row for the first two).
    goPosition(std::max(1, p - 1));
    m_form.session().select(remembered);
    return ok;
}

// Puts the copy at the end, not below the original as insertRow() does with its blank row, so the
// other rows need not be rewritten.
bool XBrowse::copyRow()
{
    store::Cursor* c = cursor();
    if (!editingMode() || !c || !c->hasCurrent() || c->state() == store::RowState::Deleted)
        return false;
    const QString remembered = m_form.session().selectedAlias();
    QVariantMap values;
    // Read before appendBlank(), which makes the new row the current one.
    for (int col = 0; col < c->columnCount(); ++col)
        values.insert(c->view().fields[col].name, c->value(col));
    if (!c->appendBlank() || !c->setValues(values))
        return false;
    const int col = numberColumn();
    if (col >= 0) {
        // The copy brings its original's number along: copying the second of three rows gives 1,
        // 2, 3, 2, which is counted through again to 1, 2, 3, 4. The first failure is shown and
        // ends the count.
        int n = 0;
        for (int r : shownRows())
            if (!m_form.showFailure(c->setValueAt(r, col, ++n)))
                break;
    }
    m_form.refreshForm();
    m_form.session().select(remembered);
    return true;
}

bool XBrowse::appendNumbered()
{
    // A new row takes the next number where rows are numbered.
    store::Cursor* c = cursor();
    // Counted before the row is added, so three shown rows give the new one number 4. It comes
    // from the number of rows, not from the highest number in them.
    const int n = int(shownRows().size()) + 1;
    if (!c || !c->appendBlank())
        return false;
    // The cursor stands on the new row after appendBlank(), so its record number less one is the
    // row to write.
    if (const int col = numberColumn(); col >= 0)
        return m_form.showFailure(c->setValueAt(c->recno() - 1, col, n));
    return true;
}

// Needs the cells unlocked as well as an editing mode, so it adds nothing until enterGrid() has
// run.
bool XBrowse::appendAtEnd(int column)
{
    store::Cursor* c = cursor();
    if (!editingMode() || !m_editable || !c)
        return false;
    if (!appendNumbered())
        return false;
    const int last = int(shownRows().size());
    goPosition(last);
    goCell(last, column);
    return true;
}

// Counts from the cursor's record, not from the view's cell. On the last row it adds a new one and
// answers whether that worked; elsewhere a column of 0 or less keeps the present column.
bool XBrowse::moveDown(int column)
{
    const int p = currentPosition();
    const int rows = int(shownRows().size());
    if (p >= rows)
        return appendAtEnd(column < 0 ? firstEntryColumn() : column);
    goPosition(p + 1);
    if (column > 0)
        goCell(p + 1, column);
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
            // Stands before the test for an open editor, so a Down that an editor passes on from
            // the last row still adds a line. When appendAtEnd() refuses, the key goes on to the
            // table as usual.
            if (k->key() == Qt::Key_Down && i.isValid() && i.row() == m_proxy->rowCount() - 1 && appendAtEnd())
                return true;
            // Keys an open cell editor passes on are its own.
            if (static_cast<GridDelegate*>(m_delegate)->editor)
                return QWidget::eventFilter(watched, e);
            if (k->key() == Qt::Key_F2 && i.isValid() && editingMode()) {
                if (!pickCell(i.row() + 1, columnAt(i)))
                    m_grid->edit(i);
                return true;
            }
            const GridColumn* col = column(columnAt(i));
            // Covers Enter while no cell is open; in an open cell the delegate's eventFilter()
            // first takes the value and then moves down.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && col && col->enterMovesDown && editingMode()) {
                moveDown(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace vn::framework
