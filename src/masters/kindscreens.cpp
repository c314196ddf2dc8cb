/*
 * One form class serves several code tables, each described by a CodeTableSpec that decides its
 * columns, buttons and save rules. The constructor wires the toolbar and grid; openData opens the
 * view into a cursor and gives the grid its columns and cell editors. A save passes through two
 * hooks that share m_leaving: prepareSave tidies the rows and notes the codes about to disappear,
 * then the inSave hook checks those codes, and duplicates where the spec asks for it, against the
 * store. prepareSave therefore has to run first.
 */
#include "masters/kindscreens.h"

#include "core/cp950.h"
#include "core/messages.h"
#include "framework/cmdmenu2.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "masters/references.h"
#include "store/big5.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <set>

namespace vn::masters {

namespace {

// The closing true is `adjustable`, which keeps showbtn allowed; the two specs below leave it
// false. line_no has to stay the first column, since the focus handler in the constructor acts on
// column 1.
const CodeTableSpec kKinds{QStringLiteral("ckind"), QStringLiteral("客戶類別資料建立系統"), QStringLiteral("ckind_v"),
                           QStringLiteral("st.ckind"), QStringLiteral("ckindno"),
                           {{"line_no", "項次"}, {"ckindno", "客戶類別"}}, true};
const CodeTableSpec kDepts{QStringLiteral("dept"), QStringLiteral("部門基本資料管理系統"), QStringLiteral("dept_v"),
                           QStringLiteral("ga.dept"), QStringLiteral("deptno"),
                           {{"deptno", "部門代號"}, {"deptname", "部 門 名 稱"}}};
const CodeTableSpec kProjects{QStringLiteral("case"), QStringLiteral("專案基本資料管理系統"), QStringLiteral("case_v"),
                              QStringLiteral("ga.case"), QStringLiteral("caseno"),
                              {{"caseno", "專案代號"}, {"casename", "專案名稱"}}};

// A cell edited in a drop-down of fixed choices (the unit names).
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(QStringList choices, QObject* parent, bool typed = false)
        : QStyledItemDelegate(parent), m_choices(std::move(choices)), m_typed(typed)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setEditable(m_typed);
        box->addItems(m_choices);
        return box;
    }
    // A box that is not editable can only show a text it lists, so a missing value is added before
    // it is selected; otherwise the box would stay on another entry and closing the editor would
    // store that one. The addition lasts for this editor only, m_choices is unchanged.
    void setEditorData(QWidget* e, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(e);
        const QString now = index.data(Qt::EditRole).toString().trimmed();
        if (!m_choices.contains(now))
            box->addItem(now);   // a unit no longer listed still shows
        box->setCurrentText(now);
    }
    // Stores the shown text, not an index, so listed and typed values take the same path. As
    // setEditorData trims, a padded value that is opened and committed comes back without its
    // padding.
    void setModelData(QWidget* e, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(e)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_choices;
    bool m_typed;
};

// Some rules hang on the form name and not on a flag of the spec: renaming `case` would switch off
// its capitals, its remark and its duplicate check in prepareSave.
bool isProjects(const CodeTableSpec& s) { return s.formName == u"case"; }
bool isKinds(const CodeTableSpec& s) { return s.formName == u"ckind"; }

} // namespace

// Compares every live row with the codes already met and keeps the lowest repeat in Big5 order.
// For B, A, B, A the third row makes B the answer and the fourth replaces it with A. Rows marked
// deleted do not count, so a code may be deleted and entered again in one save.
std::optional<QString> duplicateCode(const store::Cursor& grid, const QString& keyField)
{
    const int column = grid.fieldIndex(keyField);
    QStringList seen;
    std::optional<QString> lowest;
    for (int row = 0; row < grid.reccount(); ++row) {
        if (grid.state(row) == store::RowState::Deleted)
            continue;
        const QString code = grid.valueAt(row, column).toString().trimmed();
        if (seen.contains(code)) {
            if (!lowest || store::big5Compare(code, *lowest) < 0)
                lowest = code;
        } else {
            seen.append(code);
        }
    }
    return lowest;
}

// Two passes, because the largest serial may stand below a row that needs one: 3, 0, 5, 0 becomes
// 3, 6, 5, 7. Only the rows passed in are looked at, and with no serial above 0 numbering starts
// at 1. A failing write stops at once, leaving the rows already numbered as they are.
store::Status assignSerials(store::Cursor& grid, const QList<int>& rows, const QString& serialField)
{
    const int column = grid.fieldIndex(serialField);
    if (column < 0)
        return store::Status::fail(QStringLiteral("no serial field %1").arg(serialField));
    qint64 largest = 0;
    for (int row : rows)
        largest = std::max(largest, grid.valueAt(row, column).toLongLong());
    for (int row : rows)
        if (grid.valueAt(row, column).toLongLong() == 0)
            if (store::Status s = grid.setValueAt(row, column, ++largest); !s)
                return s;
    return store::Status::ok();
}

// The base class is initialised before the members, so it reads design.formName while `design` is
// still whole; the move into m_design comes after. From there on only m_design may be used.
CodeTableForm::CodeTableForm(framework::FormEnv& env, CodeTableSpec design) : StdForms(env, design.formName), m_design(std::move(design))
{
    setWindowTitle(m_design.caption);
    auto* layout = new framework::DocumentLayout(*this);
    m_cmdmenu = new framework::CmdMenu2(*this, this);
    m_cmdmenu->ptablename = m_design.view;
    // With no required fields listed, a blank key alone marks a row as one to drop; otherwise a
    // blank in any listed field does.
    m_cmdmenu->pdelkey = m_design.required.isEmpty() ? framework::delkey::blank(m_design.keyField)
                                                    : framework::delkey::anyBlank(m_design.required);
    m_cmdmenu->seabtn()->forbid();
    m_cmdmenu->prnbtn()->forbid();
    if (!m_design.adjustable)
        m_cmdmenu->showbtn()->forbid();
    layout->setToolbar(m_cmdmenu);
    m_grid = new framework::XBrowse(*this, layout->body());
    m_grid->pbrowselect = m_design.view;
    if (!m_design.editMask.isEmpty())
        m_grid->pbrowmark = m_design.editMask;
    if (!m_design.serialField.isEmpty()) {
        // The grid's own handler is taken off the button first, since this form's copyRow calls
        // the grid's copyRow itself; with both connected one click would copy twice.
        disconnect(m_grid->scmdbtn3(), nullptr, m_grid, nullptr);
        connect(m_grid->scmdbtn3(), &QPushButton::clicked, this, [this] { copyRow(); });
    }
    layout->setLines(m_grid);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = m_design.help;
    layout->setFooter(help);

    m_cmdmenu->beforeSave = [this] { return prepareSave(); };
    // Runs with the store of the save under way and reads m_leaving as prepareSave left it. The
    // first check's answer is returned both when it refuses and when the spec does not ask for
    // unique codes; only otherwise does the second check decide.
    m_cmdmenu->inSave = [this](store::Store& st) {
        if (store::Status s = refuseCodesInUse(st, m_design.master, m_design.keyField, m_leaving, g()._xglname); !s || !m_design.uniqueCodes)
            return s;
        return refuseDuplicateCodes(st, m_design.master, m_design.keyField);
    };
    if (m_design.rowHeight > 0)
        m_grid->setRowHeight(m_design.rowHeight);
    if (isKinds(m_design) || m_design.placeNumbers) {
        // A new row's 項次 becomes its place when the focus enters that column.
        connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this](int column) {
            store::Cursor* c = table();
            if (column != 1 || pcondflag != framework::ScreenMode::Editing || !c || !c->hasCurrent())
                return;
            // Only a zero is replaced, so a number already entered stays when the focus passes
            // through again.
            if (c->value(QStringLiteral("line_no")).value<store::Decimal>().isZero())
                showFailure(c->setValue(QStringLiteral("line_no"), QVariant::fromValue(store::Decimal(m_grid->currentPosition()))));
        });
    }
}

store::Cursor* CodeTableForm::table() const { return session().cursor(m_design.view); }

store::Result<store::Cursor*> CodeTableForm::openTable() { return session().openView(m_design.view, store::Buffering::Table); }

store::Status CodeTableForm::openData()
{
    auto c = openTable();
    if (!c)
        return c.status();
    QList<framework::GridColumn> columns;
    for (const auto& [field, heading] : m_design.columns) {
        columns.append({field, heading, std::nullopt, m_design.pictures.value(field)});
        columns.last().tick = m_design.tickColumns.contains(field);
    }
    m_grid->setColumns(columns);
    // columnOf counts from 1 and the view from 0, hence n - 1; a field the grid does not have is
    // skipped. The view does not own its delegates, so grid1 is made their parent to free them.
    for (auto it = m_design.typedChoices.constBegin(); it != m_design.typedChoices.constEnd(); ++it)
        if (const int n = m_grid->columnOf(it.key()); n > 0)
            m_grid->grid1()->setItemDelegateForColumn(n - 1, new ChoiceDelegate(it.value(), m_grid->grid1(), true));
    if (!m_design.unitColumns.isEmpty()) {
        auto names = unitNames(env().store);
        if (!names)
            return names.status();
        store::Cursor* cur = *c;
        QList<int> listed;
        for (const auto& col : columns)
            listed.append(cur->fieldIndex(col.field));
        for (const QString& field : m_design.unitColumns) {
            const int source = cur->fieldIndex(field);
            // The grid shows the listed cursor columns in cursor order.
            const int proxy = int(std::count_if(listed.begin(), listed.end(), [&](int i) { return i >= 0 && i < source; }));
            m_grid->grid1()->setItemDelegateForColumn(proxy, new ChoiceDelegate(*names, m_grid->grid1()));
        }
    }
    return store::Status::ok();
}

store::Status refuseDuplicateCodes(store::Store& st, const QString& master, const QString& keyField)
{
    const QString key = store::Dialect::quoted(keyField);
    // The inner query yields each repeated code once and min takes the lowest. With no repeats min
    // still returns one row holding NULL, which is why a null answer below means the save may go
    // on.
    auto dup = st.scalar(QStringLiteral("SELECT min(%1) FROM (SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1) d").arg(key, master));
    if (!dup)
        return dup.status();
    if (dup->isNull() || !dup->isValid())
        return store::Status::ok();
    return store::Status::fail(store::uiText(st.english(), "此編號已存在檔內: %1", "This number already exists within the file: %1")
                                   .arg(dup->toString().trimmed()));
}

store::Result<QStringList> unitNames(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT unit FROM st.gunit WHERE unit <> '' ORDER BY unit, _rid"));
    if (!q)
        return q.status();
    // The list starts with an empty name so that a unit can be cleared. Names that differ only in
    // surrounding blanks are alike once trimmed, and the contains test keeps the first.
    QStringList out{QString()};
    while (q->next())
        if (const QString u = q->value(0).toString().trimmed(); !out.contains(u))
            out.append(u);
    return out;
}

// The order matters: codes are brought to their final form, then compared, then numbers are filled
// in, and the leaving codes are taken last from what will really be written. Any failed write
// shows its message and refuses the save, though changes made to earlier rows stay in the cursor.
bool CodeTableForm::prepareSave()
{
    store::Cursor* c = table();
    if (!c)
        return false;
    if (isProjects(m_design)) {
        // Project codes are kept in capitals; the remark is the memo's start.
        for (int row = 0; row < c->reccount(); ++row) {
            if (c->state(row) == store::RowState::Deleted)
                continue;
            const QString code = c->valueAt(row, c->fieldIndex(QStringLiteral("caseno"))).toString();
            // Capitals come before the duplicate check below, so ab1 and AB1 in two rows are
            // caught as one code. Cells that are right already are not written.
            if (code != code.toUpper())
                if (!showFailure(c->setValueAt(row, c->fieldIndex(QStringLiteral("caseno")), code.toUpper())))
                    return false;
            // The remark holds 30 bytes: cut at a character boundary.
            const QString remark = core::leftCp950(c->valueAt(row, c->fieldIndex(QStringLiteral("memo"))).toString(), 30);
            if (c->valueAt(row, c->fieldIndex(QStringLiteral("remark"))).toString() != remark)
                if (!showFailure(c->setValueAt(row, c->fieldIndex(QStringLiteral("remark")), remark)))
                    return false;
        }
        if (auto dup = duplicateCode(*c, QStringLiteral("caseno"))) {
            core::msgbox(g(), QStringLiteral("S專案代號 [ ") + *dup + QStringLiteral(" ] 有重複, 不可存檔"));
            return false;
        }
    }
    if (isKinds(m_design) || m_design.placeNumbers) {
        // shownRows gives cursor rows in the grid's order, so i + 1 is the place the user sees:
        // 10, 0, 0 becomes 10, 2, 3.
        const QList<int> rows = m_grid->shownRows();
        for (int i = 0; i < rows.size(); ++i) {
            const int column = c->fieldIndex(QStringLiteral("line_no"));
            if (c->valueAt(rows[i], column).value<store::Decimal>().isZero())
                if (!showFailure(c->setValueAt(rows[i], column, QVariant::fromValue(store::Decimal(i + 1)))))
                    return false;
        }
    }
    if (!m_design.serialField.isEmpty())
        if (!showFailure(assignSerials(*c, m_grid->shownRows(), m_design.serialField)))
            return false;
    m_leaving = codesLeaving(*c, m_design.keyField);
    return true;
}

bool CodeTableForm::copyRow()
{
    if (!m_grid->copyRow())
        return false;
    store::Cursor* c = table();
    // Read after the copy was made, so the last shown row is the copy itself. Its serial goes back
    // to 0, as a copied serial would give two rows the same one; assignSerials fills it at save.
    const QList<int> rows = m_grid->shownRows();
    if (!m_design.serialField.isEmpty() && !rows.isEmpty())
        if (!showFailure(c->setValueAt(rows.last(), c->fieldIndex(m_design.serialField), 0)))
            return false;
    m_grid->goPosition(int(rows.size()));
    // Column 0 here is the leftmost one on screen, turned into the model's own column number,
    // which differs once columns have been moved. The row comes from the current index, so
    // goPosition has to run before.
    if (QTableView* view = m_grid->grid1(); view->model() && view->currentIndex().isValid())
        view->setCurrentIndex(view->model()->index(view->currentIndex().row(), view->horizontalHeader()->logicalIndex(0)));
    refreshForm();
    return true;
}

void registerKindScreens(framework::ScreenRegistry& registry)
{
    for (const auto& [design, pos, modality] : {std::tuple{&kKinds, 9, framework::Modality::Modal},
                                              std::tuple{&kDepts, 10, framework::Modality::Modeless},
                                              std::tuple{&kProjects, 11, framework::Modality::Modeless}}) {
        // The factory captures its own copy of the spec, and each form opened receives a further
        // copy, so no form depends on this loop or on another form.
        const CodeTableSpec s = *design;
        registry.add(s.formName, [s](framework::FormEnv& e) { return std::make_unique<CodeTableForm>(e, s); },
                     framework::MenuPosition{6, pos}, modality);
    }
}

} // namespace vn::masters
