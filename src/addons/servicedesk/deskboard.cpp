/*
 * Runs a board window that lists phone messages or to-do items, and the editor in which one item
 * is followed up. A BoardDef supplies the table, captions, columns and editor name, so both boards
 * share the DeskBoard code. query() reads the rows into m_rows, and the grid's model draws its
 * cells from there. A click in the first column goes to tick(), which reads the item afresh, hands
 * the modal editor a pointer to a FollowUp and queries again afterwards. The editor's widgets
 * write into that FollowUp, show() copies it back to them, and save() stores it.
 */
#include "addons/servicedesk/deskboard.h"

#include "addons/servicedesk/deskrecordform.h"
#include "addons/servicedesk/deskwindows.h"
#include "core/cp950.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/matchlist.h"
#include "framework/registry.h"
#include "store/store.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QAbstractTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace vn::addons {

namespace {

// The colours at opening, prgb0 to prgb9.
const char* const kColours[10] = {"255,255,255", "255,255,255", "255,255,255", "255,255,255", "255,148,40",
                                  "255,184,113", "104,255,180", "255,255,151", "255,155,205", "255,0,0"};

} // namespace

// The definition is a function-local static, so the reference stays valid for the boards built
// from it. The tick column has to stay first: the grid's click handler opens the editor for column
// 0, whatever kind that column is.
const BoardDef& messageBoardDef()
{
    static const BoardDef d{"registry", "電話留言查詢系統", &messageBoard, {27, 5}, "newsvevent", true, "客戶名稱", "電話號碼", "業務人員",
                            {{"結案", BoardColumn::Tick, "clsmark"},
                             {"處理狀況", BoardColumn::Field, "datatype"},
                             {"日    期", BoardColumn::Field, "tradedate"},
                             {"時間", BoardColumn::Field, "tradetime"},
                             {"留言單號", BoardColumn::Field, "tradeno"},
                             {"建檔人員", BoardColumn::Staff, "tsalesno"},
                             {"留言業務", BoardColumn::Staff, "psalesno"},
                             {"來電客戶/廠商名稱", BoardColumn::Field, "ctmname"},
                             {"來電電話", BoardColumn::Field, "tel"},
                             {"留  言  內  容", BoardColumn::Memo, "askmemo"}}};
    return d;
}

// This board has no dial button, and its two text boxes filter the subject and the kind instead of
// the name and the telephone. As on the message board, the tick column must come first.
const BoardDef& todoBoardDef()
{
    static const BoardDef d{"wkregistry", "待辦事項查詢系統", &todoBoard, {27, 2}, "newwkmsg", false, "待辦主旨", "待辦類別", "處理人員",
                            {{"結案", BoardColumn::Tick, "okmark"},
                             {"處理狀況", BoardColumn::Field, "msgtype"},
                             {"日    期", BoardColumn::Field, "tradedate"},
                             {"時間", BoardColumn::Field, "tradetime"},
                             {"待辦單號", BoardColumn::Field, "tradeno"},
                             {"建檔人員", BoardColumn::Staff, "tsalesno"},
                             {"處理人員", BoardColumn::Staff, "salesno"},
                             {"待辦主旨", BoardColumn::Field, "wksub"},
                             {"待辦內容", BoardColumn::Memo, "wkmemo"}}};
    return d;
}

// Reads "r,g,b" and falls back to white for text that is not exactly three whole numbers from 0 to
// 255. So "255, 148,40" gives that orange, since parts are trimmed, while "300,0,0" and "1,2" give
// white.
QColor colourOf(const QString& rgb)
{
    const QStringList parts = rgb.split(u',');
    if (parts.size() != 3)
        return Qt::white;
    int c[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        c[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || c[i] < 0 || c[i] > 255)
            return Qt::white;
    }
    return QColor(c[0], c[1], c[2]);
}

// The board's rows as the grid's model: each cell is made when it is shown.
class DeskBoard::Model : public QAbstractTableModel {
public:
    // The board is the model's QObject parent and so deletes it. The model keeps no copy of the
    // rows; it reads the board's m_rows and m_def directly, so a change of m_rows must be followed
    // by reset().
    explicit Model(DeskBoard& board) : QAbstractTableModel(&board), m_board(board) {}
    // Cells of a table have no children, so a valid parent has to answer 0 here and in
    // columnCount().
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_board.rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_board.m_def.columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_board.cellText(index.row(), index.column());
        case Qt::BackgroundRole:
            return m_board.cellColour(index.row(), index.column());
        // A stored 1 shows as checked, other values and a missing one as unchecked. The model does
        // not make the cell user-checkable, so a click never flips the mark here; it reaches the
        // board's tick() instead.
        case Qt::CheckStateRole:
            if (m_board.m_def.columns[index.column()].kind == BoardColumn::Tick)
                return m_board.m_rows[index.row()].values.value(QLatin1String(m_board.m_def.columns[index.column()].field)).toInt() == 1
                           ? Qt::Checked
                           : Qt::Unchecked;
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < m_board.m_def.columns.size())
            return QString::fromUtf8(m_board.m_def.columns[section].header);
        // The vertical header ends up here, and the base class numbers its rows from 1.
        return QAbstractTableModel::headerData(section, o, role);
    }
    void reset()
    {
        // A full reset makes the view drop its old indexes and its current row, which is why
        // query() selects the first row again after calling this.
        beginResetModel();
        endResetModel();
    }
    void recolour()
    {
        // Only the background role is announced, so the view repaints without treating the texts
        // as changed. An empty board has no valid index to announce, hence the test.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    }

private:
    DeskBoard& m_board;
};

// Builds the filter bar, the grid and the buttons from `def`. Nothing is read from the store yet:
// openData() fills the staff list and afterStart() runs the first query.
DeskBoard::DeskBoard(framework::FormEnv& env, const BoardDef& def) : StdForms(env, QLatin1String(def.name)), m_def(def)
{
    setWindowTitle(QString::fromUtf8(def.title));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    function = def.function;
    // The colours are kept as dynamic properties so that a screen script can replace them by name
    // before the first query; colour() reads them back.
    for (int i = 0; i < 10; ++i)
        setProperty(QStringLiteral("prgb%1").arg(i).toLatin1().constData(), QString::fromLatin1(kColours[i]));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto add = [&](const char* caption, QWidget* w) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), this));
        filters->addWidget(w);
    };
    m_today = new QLineEdit(this);
    m_today->setObjectName(QStringLiteral("today"));
    m_today->setReadOnly(true);
    m_today->setMaximumWidth(110);
    add("今天日期", m_today);
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("days"));
    m_days->setRange(-9999, 9999);
    add("查詢天數", m_days);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("namefilter"));
    add(def.nameCaption, m_name);
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("secondfilter"));
    add(def.secondCaption, m_second);
    m_staff = new QComboBox(this);
    m_staff->setObjectName(QStringLiteral("staff"));
    m_staff->setEditable(true);
    m_staff->setMinimumWidth(150);
    add(def.staffCaption, m_staff);
    filters->addStretch(1);
    layout->addLayout(filters);

    m_model = new Model(*this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    // Columns fit what the first rows hold: fitting to thousands of rows
    // would cost more than reading them.
    m_grid->horizontalHeader()->setResizeContentsPrecision(50);
    // A click in another column only selects the row.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            tick(index.row());
    });
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto button = [&](const char* name, const char* caption, auto slot) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("querybtn", "查詢資料", [this] { (void)query(); });  // shown
    if (def.dials)
        button("dialbtn", "撥電話", [this] { dial(); });
    button("adjbtn", "程式調整", [this] { adjust(); });
    button("closebtn", "結束作業", [this] { release(); });
    layout->addLayout(buttons);
    resize(1280, 700);
}

store::Status DeskBoard::openData()
{
    m_staff->clear();
    // The blank entry goes in first, ahead of the query, so index 0 means no staff member chosen.
    // If the query fails, the list holds just this entry and the failure is returned.
    m_staff->addItem(QString(), QString());
    auto q = env().store.exec(QStringLiteral("SELECT salesno, salesname FROM st.sales ORDER BY salesno"));
    if (!q)
        return q.status();
    // The code and the name form the visible text, while the code alone is kept as item data for
    // filter() to use.
    while (q->next())
        m_staff->addItem(q->value(0).toString() + u' ' + q->value(1).toString(), q->value(0).toString());
    return store::Status::ok();
}

void DeskBoard::load()
{
    // The board's filters and tick take input for its whole life.
    setMode(framework::ScreenMode::Editing);
    m_today->setText(g().dateText(g()._xtoday));
    m_days->setValue(0);
    m_name->clear();
    m_second->clear();
    m_staff->setCurrentIndex(0);
}

void DeskBoard::afterStart(const QVariantList&)
{
    // After the screen script, which may have changed the colours.
    (void)query();  // shown
}

BoardFilter DeskBoard::filter() const
{
    BoardFilter f;
    // The text is searched for instead of using the current index, because in an editable combo
    // box the index can still point at the earlier entry while something else has been typed. A
    // listed entry yields its code; other text is taken as a code itself, so picking the entry for
    // A01 and typing "A01" both filter by A01.
    const int i = m_staff->findText(m_staff->currentText());
    f.salesno = i >= 0 ? m_staff->itemData(i).toString() : m_staff->currentText().trimmed();
    const bool messages = m_def.table().series == DeskSeries::Message;
    // The same two boxes serve both boards, so the table's series decides which pair of filter
    // fields they fill. The other pair keeps its defaults.
    if (messages) {
        f.name = m_name->text();
        f.tel = m_second->text();
    } else {
        f.subject = m_name->text();
        f.kind = m_second->text();
    }
    f.days = m_days->value();
    return f;
}

// On a failed read the message is shown and the old rows stay in the grid. On success the rows
// must be in place before the model is reset, and colour() comes last so that the new rows are
// painted by the current colours.
bool DeskBoard::query()
{
    auto rows = readBoard(env().store, m_def.table(), filter(), g()._xtoday);
    if (!rows) {
        core::msgbox(g(), QStringLiteral("W") + rows.message());
        return false;
    }
    m_rows = *rows;
    m_model->reset();
    if (!m_rows.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    m_grid->resizeColumnsToContents();
    colour();
    return true;
}

// Gives the text of one cell, or an empty string for a position outside the rows or columns.
QString DeskBoard::cellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_def.columns.size())
        return {};
    const BoardRow& r = m_rows[row];
    const BoardColumnDef& col = m_def.columns[column];
    const QString field = QLatin1String(col.field);
    switch (col.kind) {
    case BoardColumn::Tick:
        // The mark is drawn through the model's check state, so the cell carries no text.
        return {};
    case BoardColumn::Staff:
        // The names were read along with the row and stand in the order of the table's
        // staffFields, so the field's position in that list finds its name without another query.
        return r.staffNames.value(int(m_def.table().staffFields.indexOf(field)));
    case BoardColumn::Memo:
        // Only the beginning of a long text is shown in the grid; the editor opened by tick()
        // works on the item read again from the store.
        return core::leftCp950(r.values.value(field).toString(), 100);
    case BoardColumn::Field:
        break;
    }
    const QVariant v = r.values.value(field);
    // Dates go through the program's own date format; other values are shown as plain text.
    return v.typeId() == QMetaType::QDate ? g().dateText(v.toDate()) : v.toString();
}

// The whole row takes one colour from `impmark`: 1 to 9 pick the colour of that number, while 0, a
// missing value or one out of range picks colour 0. With the opening colours, 4 gives 255,148,40
// and 12 gives white. Until colour() has filled the list of ten, cells are white.
QColor DeskBoard::cellColour(int row, int) const
{
    if (row < 0 || row >= m_rows.size() || m_colours.size() != 10)
        return Qt::white;
    const int urgency = m_rows[row].values.value(QStringLiteral("impmark")).toInt();
    return m_colours[urgency >= 1 && urgency <= 9 ? urgency : 0];
}

void DeskBoard::colour()
{
    // The rule is taken from the properties as they stand now.
    m_colours.clear();
    // Exactly ten entries are appended, the count cellColour() insists on; an unreadable property
    // still adds an entry, as white.
    for (int i = 0; i < 10; ++i)
        m_colours.append(colourOf(property(urgencyProperty(i).toLatin1().constData()).toString()));
    m_model->recolour();
    m_grid->viewport()->update();
}

// Opens the follow-up editor for a row; the stored mark is not changed here. The board is queried
// again afterwards, so changes made in the editor appear, and the selection returns to the first
// row.
void DeskBoard::tick(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_grid->setCurrentIndex(m_model->index(row, 0));
    // The editor starts from the item as stored now.
    auto whole = readBoardRow(env().store, m_def.table(), m_rows[row].rid);
    // Two failures are told apart: the read itself failed, or it succeeded but found no such row,
    // meaning another station deleted it. The new query then brings the grid up to date.
    if (!whole || !*whole) {
        core::msgbox(g(), whole ? QStringLiteral("S這筆資料已被其他工作站刪除") : QStringLiteral("W") + whole.message());
        (void)query();  // shown
        return;
    }
    // The editor receives only a pointer to this local object, so openModal() must not return
    // before the editor is finished with it.
    FollowUp follow(m_def.table(), **whole);
    if (env().registry)
        env().registry->openModal(env(), QLatin1String(m_def.editor), {QStringLiteral("EDI"), QVariant::fromValue(&follow)});
    (void)query();  // shown
}

void DeskBoard::dial()
{
    // Does nothing when no telephone form is registered.
    if (env().registry && env().registry->contains(QStringLiteral("phonecall")))
        env().registry->openModal(env(), QStringLiteral("phonecall"));
}

void DeskBoard::adjust()
{
    // The adjust right of the board's own function.
    if (!hasRight(7)) {
        core::msgbox(g(), QStringLiteral("W您沒有使用本功能的權限"));
        return;
    }
    // The dialog's name follows from the board's: "registry" leads to "scr_registry", "wkregistry"
    // to "scr_wkregistry". An unregistered dialog is passed over silently.
    const QString dialog = QStringLiteral("scr_") + QLatin1String(m_def.name);
    if (env().registry && env().registry->contains(dialog))
        env().registry->openModal(env(), dialog);
}

// ---- the follow-up editors -----------------------------------------------------------

namespace {

using framework::HeaderField;
using enum framework::FieldEntry;

// The number and the entry's moment are the record's own: shown, the
// message's date picked from the calendar.
const QList<HeaderField> kMessageEditor{
    {"tradeno", "服務單號", Shown},
    {"tradedate", "留言日期", PickedDate},
    {"tradetime", "留言時間", Shown},
    customerCode("ctmno", "客戶代號"),
    supplierCode("supno", "廠商代號"),
    {"ctmname", "客戶名稱"},
    {.field = "address", .caption = "公司地址", .span = 2},
    {"attention", "聯   絡  人"},
    {"tel", "電         話"},
    {"fax", "傳         真"},
    {.field = "email", .caption = "E-MAIL", .span = 2},
    staffCode("tsalesno", "建檔人員"),
    staffCode("salesno", "轉交人員"),
    {"clsmark", "已結案", Closed},
    {"clsdate", "結案日期", Date},
    {"clsdata", ""},
    {"svokdate", "預計回覆日期", Date},
    {.field = "askmemo", .caption = "留        言", .entry = Memo, .span = 3},
    {.field = "wksos", .caption = "回　　覆", .entry = Memo, .span = 3},
};

// The order here is the order on screen, and the entry kind decides which widget the editor builds
// and how its value gets into the record. The field names must be those the FollowUp knows.
const QList<HeaderField> kTodoEditor{
    {"tradeno", "待辦單號", Shown},
    {"tradedate", "建檔日期", Shown},
    {"tradetime", "建檔時間", Shown},
    {.field = "wksub", .caption = "待辦主旨", .span = 2},
    {"kindno", "待辦類別"},
    {"msgtype", "處理狀況"},
    {"impmark", "急迫度(0~9)", Count},
    staffCode("tsalesno", "建檔人員"),
    staffCode("salesno", "處理人員"),
    staffCode("chsalesno", "轉交人員"),
    {"rcdate", "接單日期", Date},
    {"rctime", "接單時間", Time},
    {"pshipdate", "預計完成", Date},
    {"pshiptime", "預計時間", Time},
    {"okdate", "結案日期", Date},
    {"oktime", "結案時間", Time},
    {"wkhour", "處理時數(分)", Digits},
    {"okmark", "已結案", Closed},
    {.field = "wkmemo", .caption = "待辦內容", .entry = Memo, .span = 3},
    {.field = "keepmemo", .caption = "處理說明", .entry = Memo, .span = 3},
    {.field = "okmemo", .caption = "結案說明", .entry = Memo, .span = 3},
    {.field = "ntflister", .caption = "通知人員", .entry = Memo, .span = 3},
};

// A code typed must be on file; blank is accepted.
framework::LookupSpec codeRule(const HeaderField& f)
{
    framework::LookupSpec r = framework::lookupRule(f);
    r.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    return r;
}

// Asks for a date in the calendar window; invalid when none was picked.
QDate pickDate(QWidget* parent, const QDate& start)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("萬年曆"));
    auto* l = new QVBoxLayout(&d);
    auto* cal = new QCalendarWidget(&d);
    cal->setSelectedDate(start);
    l->addWidget(cal);
    // Stays invalid when the window is closed without a choice, which is how the caller tells that
    // case.
    QDate picked;
    // `activated` comes with a double click or the Enter key, so a single click only moves the
    // selection and leaves the window open.
    QObject::connect(cal, &QCalendarWidget::activated, &d, [&](const QDate& date) {
        picked = date;
        d.accept();
    });
    d.exec();
    return picked;
}

} // namespace

// Builds one captioned holder per entry of fields(), so m_messages has to be set before the body
// runs. The signal handlers write into m_follow, which is supplied later by afterStart(); until
// then they do nothing.
FollowUpEditor::FollowUpEditor(framework::FormEnv& env, bool messages)
    : StdForms(env, messages ? QStringLiteral("newsvevent") : QStringLiteral("newwkmsg")), m_messages(messages)
{
    setWindowTitle(messages ? QStringLiteral("客服記錄單建立系統") : QStringLiteral("待辦事項建立系統"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    int row = 0, col = 0;
    auto place = [&](QWidget* w, int span) {
        // The grid is three columns wide. A field that does not fit starts a new row: at column 2
        // a span of 2 makes 4, so it moves to column 0 of the next row and the last cell stays
        // empty.
        if (col + span > 3) {
            ++row;
            col = 0;
        }
        grid->addWidget(w, row, col, 1, span);
        col += span;
    };
    for (const HeaderField& f : fields()) {
        const QString name = QLatin1String(f.field);
        auto* holder = new QWidget(this);
        // A memo's caption stands above it, so the text gets the width.
        QBoxLayout* h = f.entry == Memo ? static_cast<QBoxLayout*>(new QVBoxLayout(holder)) : new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        // A field with an empty caption, such as `clsdata`, gets no label. The pointer is read
        // directly, so a caption may be empty but not null.
        if (*f.caption)
            h->addWidget(new QLabel(QString::fromUtf8(f.caption), holder));
        QWidget* w = nullptr;
        switch (f.entry) {
        case Lookup: {
            auto* key = new framework::FGetKey(QStringLiteral("fget_") + name, holder, QString());
            key->label1()->hide();
            key->rule() = codeRule(f);
            // The inner edit, not the FGetKey around it, is registered in m_fields, because
            // show(), take() and save() look for a line edit there. It gets no event filter, so
            // moving into a code field does not call entered().
            w = key->text1();
            h->addWidget(key, 1);
            connect(key->text1(), &framework::LookupEdit::validated, this, [this, name] { codeLeft(name); });
            if (looksUp(f, "sales")) {
                auto* label = new QLabel(holder);
                label->setObjectName(QStringLiteral("name_") + name);
                label->setMinimumWidth(90);
                h->addWidget(label);
                // The label is kept under its field's name so that show() and codeLeft() can
                // refresh the staff name beside the code.
                m_names.insert(name, label);
            }
            if (looksUp(f, "ctm")) {
                auto* q = new QPushButton(QStringLiteral("....."), holder);
                q->setObjectName(QStringLiteral("ctmquery"));
                q->setFixedWidth(48);
                connect(q, &QPushButton::clicked, this, &FollowUpEditor::customerQuery);
                h->addWidget(q);
            }
            break;
        }
        case Closed: {
            auto* tick = new QCheckBox(holder);
            // `clicked` is sent for the user's clicks but not for setChecked(), so filling the box
            // in show() cannot close or reopen the item.
            connect(tick, &QCheckBox::clicked, this, &FollowUpEditor::ticked);
            w = tick;
            h->addWidget(tick, 1);
            break;
        }
        case Count: {
            auto* spin = new QSpinBox(holder);
            // These are the ten urgencies for which the board has colours.
            spin->setRange(0, 9);
            connect(spin, &QSpinBox::valueChanged, this, [this, name](int v) {
                if (m_follow)
                    m_follow->set(name, v);
            });
            w = spin;
            h->addWidget(spin, 1);
            break;
        }
        case Memo: {
            auto* memo = new QPlainTextEdit(holder);
            memo->setMinimumHeight(56);
            // The record follows each change of the text, because take() handles line edits only
            // and would not pick up a memo at saving.
            connect(memo, &QPlainTextEdit::textChanged, this, [this, name, memo] {
                if (m_follow)
                    m_follow->set(name, memo->toPlainText());
            });
            w = memo;
            h->addWidget(memo, 1);
            break;
        }
        default: {
            auto* box = new QLineEdit(holder);
            // A PickedDate can be changed only through its calendar button; take() leaves
            // read-only boxes alone.
            box->setReadOnly(f.entry == Shown || f.entry == PickedDate);
            if (f.entry == Digits)
                box->setInputMask(QStringLiteral("999999"));
            connect(box, &QLineEdit::editingFinished, this, [this, name] { take(name); });
            // The filter reports focus entering the box, which leads to entered().
            box->installEventFilter(this);
            w = box;
            h->addWidget(box, 1);
            if (f.entry == Date || f.entry == PickedDate) {
                auto* cal = new QPushButton(QStringLiteral("..."), holder);
                cal->setObjectName(QStringLiteral("cale_") + name);
                cal->setToolTip(QStringLiteral("萬年曆"));
                cal->setFixedWidth(32);
                connect(cal, &QPushButton::clicked, this, [this, name] {
                    if (!m_follow)
                        return;
                    // The calendar opens on the recorded date. If there is none, today is put into
                    // the record at once, so it remains even when the calendar is closed without a
                    // choice.
                    QDate start = m_follow->value(name).toDate();
                    if (!start.isValid()) {
                        start = g()._xtoday;
                        m_follow->set(name, start);
                    }
                    const QDate picked = pickDate(this, start);
                    dateChosen(name, picked.isValid() ? picked : start);
                });
                h->addWidget(cal);
            }
            break;
        }
        }
        // The field name is the key that ties the widget to the record: the handlers, show() and
        // save() find the widget by it.
        w->setObjectName(name);
        m_fields.insert(name, w);
        place(holder, f.span);
    }
    auto* buttons = new QHBoxLayout;
    if (messages) {
        auto* history = new QPushButton(QStringLiteral("留言記錄"), this);
        history->setObjectName(QStringLiteral("historybtn"));
        history->setToolTip(QStringLiteral("依客戶名稱參考服務記錄"));
        connect(history, &QPushButton::clicked, this, &FollowUpEditor::history);
        buttons->addWidget(history);
    }
    buttons->addStretch(1);
    auto* saveButton = new QPushButton(QStringLiteral("存檔"), this);
    saveButton->setObjectName(QStringLiteral("savebtn"));
    connect(saveButton, &QPushButton::clicked, this, [this] { (void)save(); });  // shown
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelbtn"));
    connect(cancelButton, &QPushButton::clicked, this, &FollowUpEditor::cancel);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    outer->addLayout(buttons);
    resize(1000, 620);
}

const QList<HeaderField>& FollowUpEditor::fields() const { return m_messages ? kMessageEditor : kTodoEditor; }

void FollowUpEditor::afterStart(const QVariantList& args)
{
    // Always editing, whatever the argument.
    setMode(framework::ScreenMode::Editing);
    m_saved = false;
    // The record is the second argument; the first is not looked at. Without a record the fields
    // are shown blank and the handlers do nothing. The editor does not own the object.
    m_follow = args.size() >= 2 ? args.at(1).value<FollowUp*>() : nullptr;
    show();
}

// Copies the record into the widgets. It is called after each step that may change more than one
// field, so text not yet taken into the record is overwritten.
void FollowUpEditor::show()
{
    for (const HeaderField& f : fields()) {
        const QString name = QLatin1String(f.field);
        QWidget* w = m_fields.value(name);
        const QVariant v = m_follow ? m_follow->value(name) : QVariant();
        // Without the block, filling a spin box or memo would send its change signal and write the
        // shown value straight back into the record.
        const QSignalBlocker block(w);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(v.typeId() == QMetaType::QDate ? g().dateText(v.toDate()) : v.toString().trimmed());
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(v.toInt() == 1);
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(v.toInt());
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(v.toString());
    }
    for (auto it = m_names.begin(); it != m_names.end(); ++it)
        it.value()->setText(m_follow ? staffName(env().store, m_follow->value(it.key()).toString()) : QString());
}

// Moves a line edit's text into the record. Read-only boxes are skipped, so a merely displayed
// value never overwrites the stored one; ticks, numbers and memos are skipped too, having their
// own handlers.
void FollowUpEditor::take(const QString& field)
{
    auto* e = qobject_cast<QLineEdit*>(m_fields.value(field));
    if (!m_follow || !e || e->isReadOnly())
        return;
    // The type of the value already in the record decides how the text is read: where a date
    // stands, the text is parsed as a date, otherwise it is stored trimmed.
    const QVariant old = m_follow->value(field);
    if (old.typeId() == QMetaType::QDate)
        m_follow->set(field, g().dateFromText(e->text()));
    else
        m_follow->set(field, e->text().trimmed());
}

// Runs when a code box reports its text validated. A customer or supplier code refills the
// record's party fields and redraws the whole form, even after a failed refill, whose message is
// shown first. A staff code only changes the name beside it.
void FollowUpEditor::codeLeft(const QString& field)
{
    auto* e = qobject_cast<QLineEdit*>(m_fields.value(field));
    if (!m_follow || !e)
        return;
    m_follow->set(field, e->text().trimmed());
    if (field == u"ctmno" || field == u"supno") {
        const store::Status s = m_follow->refill(env().store, field == u"ctmno" ? PartyKind::Customer : PartyKind::Supplier, e->text());
        if (!s)
            core::msgbox(g(), QStringLiteral("W") + s.message());
        show();
    } else if (QLabel* l = m_names.value(field)) {
        l->setText(staffName(env().store, e->text()));
    }
}

void FollowUpEditor::entered(const QString& field)
{
    if (!m_follow)
        return;
    // The text is taken first, since show() below would otherwise put the record's older value
    // back over it. enter() gets the working date and the current time to apply to the field.
    take(field);
    m_follow->enter(field, g()._xtoday, QTime::currentTime());
    show();
}

// The filter runs before the box handles its own focus event, so the record and the display are
// updated by then. The event is passed on, not consumed.
bool FollowUpEditor::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
            if (it.value() == watched)
                entered(it.key());
    return StdForms::eventFilter(watched, e);
}

void FollowUpEditor::ticked(bool on)
{
    if (!m_follow)
        return;
    m_follow->setClosed(on, g()._xtoday);
    // Closing or reopening may change other fields than the mark, so the whole form is redrawn.
    show();
}

// Sets the record directly instead of going through take(), which would refuse the read-only date
// boxes.
void FollowUpEditor::dateChosen(const QString& field, const QDate& date)
{
    if (!m_follow)
        return;
    m_follow->set(field, date);
    show();
}

void FollowUpEditor::customerQuery()
{
    if (!m_follow || !env().registry || !env().registry->contains(QStringLiteral("ctmsfmt")))
        return;
    const QString code = env().registry->openModal(env(), QStringLiteral("ctmsfmt")).toString();
    // A blank answer, or one starting with NOSHOW, counts as no choice and leaves the record as it
    // was.
    if (!code.trimmed().isEmpty() && code.left(6) != u"NOSHOW") {
        if (auto* e = qobject_cast<QLineEdit*>(m_fields.value(QStringLiteral("ctmno"))))
            e->setText(code.trimmed());
        m_follow->set(QStringLiteral("ctmno"), code.trimmed());
    }
    // The focus returns to the code box whether or not a customer was chosen. The other customer
    // fields are not filled here; codeLeft() does that when the box signals that it was validated.
    if (QWidget* w = m_fields.value(QStringLiteral("ctmno")))
        w->setFocus();
}

void FollowUpEditor::history()
{
    if (!m_follow)
        return;
    // A name still being typed is taken first, so the history is searched by what the box shows.
    take(QStringLiteral("ctmname"));
    (void)showHistory(*this, QStringLiteral("name"), m_follow->value(QStringLiteral("ctmname")).toString(), QStringLiteral("S 無此留言記錄"));  // shown
}

// Answers true when the editor closes and false when it stays open with the entry kept. The order
// is: codes checked and fields taken, the right checked, the record stored. Without a record it
// simply closes.
bool FollowUpEditor::save()
{
    if (!m_follow) {
        release();
        return true;
    }
    for (const HeaderField& f : fields()) {
        // A code typed must be on file.
        if (auto* code = qobject_cast<framework::LookupEdit*>(m_fields.value(QLatin1String(f.field))); code && !code->valid())
            return false;
        // The box that still has the focus may not have reported its end of editing, so the line
        // edits are taken once more. A bad code further down stops the loop after earlier fields
        // were taken, but nothing has been stored by then.
        take(QLatin1String(f.field));
    }
    // The write needs the edit right of the record's own form.
    const framework::MenuPosition form = m_messages ? framework::MenuPosition{16, 33} : framework::MenuPosition{16, 45};
    if (passwordsOn()) {
        const QString right = core::functionRight(g(), form.pad, form.bar);
        // The first character stands for the form as a whole and the fourth for editing: "0111" is
        // refused by the first test, "1110" by the second, and "1111" passes.
        if (right.startsWith(u'0') || (right.size() > 3 && right.at(3) == u'0')) {
            core::msgbox(g(), QStringLiteral("W您沒有修改資料的權限"));
            return false;
        }
    }
    // Read before saving, so the answer does not depend on what save() does to the list. An
    // unchanged record still goes through save(); only the closing message is left out.
    const bool changed = !m_follow->changedFields().isEmpty();
    if (store::Status s = m_follow->save(env().store, g()); !s) {
        core::msgbox(g(), QStringLiteral("W") + s.message());
        return false;
    }
    // Set only once the store has accepted the record, and before the window is released.
    m_saved = true;
    if (changed)
        core::msgbox(g(), QStringLiteral("S 處理完成"));
    release();
    return true;
}

// Closes without storing. What was typed remains only in the caller's FollowUp object.
void FollowUpEditor::cancel() { release(); }

// Gives the staff name displayed beside a code, or an empty string for a field that has no name
// label.
QString FollowUpEditor::nameShown(const QString& staffField) const
{
    QLabel* l = m_names.value(staffField);
    return l ? l->text() : QString();
}

} // namespace vn::addons
