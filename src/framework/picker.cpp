/*
 * Shows a view's rows in a grid from which one row is picked, and answers that row's key through
 * the owning form. PickerForm::openData() opens the view and hands its cursor to
 * ShowGrid::setSource(), which lays out the columns over a captioning proxy model. OK, Enter and a
 * double-click come to pick(), Cancel to cancel(); both set pshowmark and pkeyvalue on the form
 * before release(), since code run on the release reads the answer. The first listed column is the
 * key.
 */
#include "framework/picker.h"

#include "core/cp950.h"
#include "framework/fielddisplay.h"
#include "framework/lookup.h"
#include "store/store.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::framework {

namespace {

// The grid's headers are the picker's captions, not the field names; a
// column with a byte limit shows its texts cut to it.
class CaptionedModel : public QIdentityProxyModel {
public:
    CaptionedModel(QObject* parent, QHash<int, QString> captions, QHash<int, int> bytes)
        : QIdentityProxyModel(parent), m_captions(std::move(captions)), m_bytes(std::move(bytes))
    {
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // The section is the model's column number; moving sections on screen does not change it,
        // so the captions stay with their fields.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && m_captions.contains(section))
            return m_captions.value(section);
        return QIdentityProxyModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the shown text is cut. pick() reads the cursor itself, so a shortened key column
        // still answers the whole key.
        if (role == Qt::DisplayRole && m_bytes.contains(index.column()))
            return core::leftCp950(QIdentityProxyModel::data(index, role).toString(), m_bytes.value(index.column()));
        return QIdentityProxyModel::data(index, role);
    }

private:
    QHash<int, QString> m_captions;
    QHash<int, int> m_bytes;
};

} // namespace

ShowGrid::ShowGrid(StdForms& form, QWidget* parent) : QWidget(parent ? parent : &form), m_form(form)
{
    setObjectName(QStringLiteral("showgrid1"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setDefaultSectionSize(25);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QPalette pal = m_grid->palette();
    pal.setColor(QPalette::Highlight, QColor(128, 255, 255));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    m_grid->setPalette(pal);
    m_grid->setItemDelegate(new FieldDelegate(m_grid));
    // The key press goes to the table, so it has to be caught there before the table handles Enter
    // itself.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("command1"));
    m_ok->setIcon(QIcon(form.env().picturesDir() + QStringLiteral("/vnsure.bmp")));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("command2"));
    m_cancel->setIcon(QIcon(form.env().picturesDir() + QStringLiteral("/vnquit.bmp")));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ShowGrid::pickCurrent);
    connect(m_cancel, &QPushButton::clicked, this, &ShowGrid::cancel);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // The key cell and the second column pick the row.
        if (i.isValid() && m_cursor) {
            const int col = m_cursor->fieldIndex(m_keyField);
            // The position on screen counts, because setSource() moves the listed columns to the
            // front: places 0 and 1 are the first two. A double-click further right does nothing.
            if (i.column() == col || m_grid->horizontalHeader()->visualIndex(i.column()) <= 1)
                pick(i.row());
        }
    });
}

void ShowGrid::setSource(store::Cursor* cursor, const QList<PickerColumn>& columns)
{
    m_cursor = cursor;
    // Without a column list the cursor is shown as it is, with its own headers; a null cursor
    // empties the grid.
    if (!cursor || columns.isEmpty()) {
        m_grid->setModel(cursor);
        fitColumns(m_grid);
        return;
    }
    QHash<int, QString> captions;
    QHash<int, int> bytes;
    for (const PickerColumn& c : columns) {
        captions.insert(cursor->fieldIndex(c.field), c.caption);
        if (c.bytes > 0)
            bytes.insert(cursor->fieldIndex(c.field), c.bytes);
    }
    auto* model = new CaptionedModel(m_grid, captions, bytes);
    model->setSourceModel(cursor);
    // The model comes before the column settings: the header has no sections to hide or move until
    // it is set.
    m_grid->setModel(model);
    m_keyField = columns.first().field;
    // Only the listed columns, in the listed order.
    for (int c = 0; c < cursor->columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    for (int i = 0; i < columns.size(); ++i) {
        // A listed field that the view lacks is passed over.
        const int c = cursor->fieldIndex(columns[i].field);
        if (c < 0)
            continue;
        m_grid->setColumnHidden(c, false);
        // moveSection() takes screen positions. Working from left to right, each column comes from
        // place i or beyond, so those already placed stay put.
        m_grid->horizontalHeader()->moveSection(m_grid->horizontalHeader()->visualIndex(c), i);
        if (auto* d = dynamic_cast<FieldDelegate*>(m_grid->itemDelegate()))
            d->setPicture(c, columns[i].picture);
    }
    fitColumns(m_grid);
    // However short the rows at hand, a column shows a full value of its field.
    for (const PickerColumn& c : columns)
        if (const store::ViewField* f = cursor->view().field(c.field)) {
            const int column = cursor->fieldIndex(c.field);
            m_grid->setColumnWidth(column, std::max(m_grid->columnWidth(column), fullValueWidth(*m_grid, fullValueText(&f->type, c.picture), c.caption)));
        }
    // With the first row selected, Enter picks without a move of the cursor first.
    if (cursor->reccount() > 0)
        m_grid->selectRow(0);
}

void ShowGrid::pick(int row)
{
    // A row outside the list is ignored and the window stays open, as when OK is pressed on an
    // empty list.
    if (!m_cursor || row < 0 || row >= m_cursor->reccount())
        return;
    const QString key = m_cursor->valueAt(row, m_cursor->fieldIndex(m_keyField)).toString();
    const store::ViewField* f = m_cursor->view().field(m_keyField);
    QString full = key;
    if (f && f->type.type == store::FieldType::C) {
        // The key is answered at its full field width in code-page-950 bytes: "A12" from a field 8
        // wide gets five blanks.
        const int pad = f->type.width - store::cp950Width(key);
        if (pad > 0)
            full += QString(pad, u' ');
    }
    m_form.pshowmark = true;
    m_form.pkeyvalue = full;
    m_form.release();
}

void ShowGrid::pickCurrent()
{
    const QModelIndex i = m_grid->currentIndex();
    // With no current row the first one is taken; -1 makes pick() do nothing.
    pick(i.isValid() ? i.row() : (m_cursor && m_cursor->reccount() > 0 ? 0 : -1));
}

void ShowGrid::cancel()
{
    m_form.pshowmark = false;
    m_form.pkeyvalue = QStringLiteral("NOSHOW");
    m_form.release();
}

bool ShowGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_grid && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            pickCurrent();
            // True ends the event here, so the table does not act on the same key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

PickerForm::PickerForm(FormEnv& env, const QString& caption, const QString& viewName, QList<PickerColumn> columns,
                       const QString& name)
    : StdForms(env, name), m_view(viewName), m_columns(std::move(columns))
{
    setWindowTitle(caption);
    // CustomizeWindowHint with a title alone leaves out the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    m_grid = new ShowGrid(*this, this);
    layout->addWidget(m_grid);
    resize(640, 420);
    // Until a row is chosen the picker answers "NOSHOW".
    pkeyvalue = QStringLiteral("NOSHOW");
}

store::Cursor* PickerForm::list() const
{
    return session().cursor(m_view);
}

store::Status PickerForm::openData()
{
    auto c = session().openView(m_view, store::Buffering::None, true);
    if (!c)
        return c.status();
    m_grid->setSource(*c, m_columns);
    return store::Status::ok();
}

void PickerForm::afterStart(const QVariantList& args)
{
    // Init(value, row, column): the list begins at the value.
    pkeyvalue = args.isEmpty() ? QString() : args.first().toString();
    // pkeyvalue holds the starting value just while the list is requeried. If that fails the error
    // goes to the log and the window carries on.
    if (store::Cursor* c = list()) {
        if (store::Status s = c->requery(); !s)
            qWarning("picker %s: %s", qPrintable(m_view), qPrintable(s.message()));
        if (c->reccount() > 0)
            m_grid->grid1()->selectRow(0);
    }
    // A picker closed any other way than by its buttons returns "NOSHOW".
    pkeyvalue = QStringLiteral("NOSHOW");
}

} // namespace vn::framework
